// The OpenGL panel in a shown form: its context around the handlers, buffer swaps, a known
// scene read back from the context, the window and a capture, text display lists, window
// styles, off-screen rendering and the error reports of a failed set-up.
#include <windows.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "OpenGLPanel.h"
#include "cl_sys.h"
#include "freed_object_guard.h"
#include "panel_test_helpers.h"
#include "shown_form.h"
#include "stream_checks.h"

namespace {

// Starts the application once for every test of the program.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// The scene: red all over, a blue rectangle over the lower left quarter (OpenGL's origin is
// the lower left corner).
void DrawScene(int width, int height) {
    // The viewport and the orthographic projection both span width × height, so one unit is one
    // pixel. glRecti then covers the lower left quarter: for 300 × 200 that is x 0–150, y 0–100.
    glViewport(0, 0, width, height);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0, 0, 1);
    glRecti(0, 0, width / 2, height / 2);
}

// The colour at (x, y) from the bottom of the current read buffer.
TColor ReadPixel(int x, int y) {
    // Packs red into the low byte, then green and blue, so the result compares directly with
    // TColor constants such as Red and Blue. Alpha is dropped.
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return static_cast<TColor>(rgba[0] | (rgba[1] << 8) | (rgba[2] << 16));
}

// How many pixels of the viewport are not black.
int LitPixels(int width, int height) {
    // Counts every pixel whose red, green or blue byte is non-zero; alpha is ignored.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0;
    return lit;
}

// White text on black through `draw` in the current context; the pixels it lit.
int TextPixels(int width, int height, const std::function<void()>& draw) {
    // Clears to black, sets a pixel-sized projection and white colour, then calls draw. glFinish
    // makes sure the drawing is complete before LitPixels reads it back.
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    draw();
    glFinish();
    return LitPixels(width, height);
}

// Canvas pixels count rows from the top, unlike glReadPixels, which counts from the bottom.
TColor BitmapPixel(TBitmap* bitmap, int x, int y) { return bitmap->Canvas()->Pixels(x, y); }

// The fixture builds panels on the shown form and collects each OnError text in errors. paints
// counts scene paints across all panels.
class OpenGLPanelTest : public ShownFormTest {
protected:
    // A panel whose window is made once its handlers are set by `prepare`.
    TOpenGLPanel* AddPanel(const std::function<void(TOpenGLPanel*)>& prepare = nullptr,
                           int width = 300, int height = 200) {
        // Handlers must be set before SetParent and Handle(), because making the window runs the
        // set-up and fires OnPreInit and OnInit. Every error the panel reports is appended to
        // errors.
        auto* panel = new TOpenGLPanel(form);
        panel->SetBounds(10, 10, width, height);
        panel->OnError = [this](TObject* sender) {
            errors.push_back(static_cast<TOpenGLPanel*>(sender)->ErrorText().c_str());
        };
        if (prepare) prepare(panel);
        panel->SetParent(form);
        panel->Handle();
        return panel;
    }
    // The same without the error log, on pages of its own to tell touches after it was freed.
    TOpenGLPanel* AddGuardedPanel(const std::function<void(TOpenGLPanel*)>& prepare = nullptr) {
        // TGuarded lets TFreedObjectGuard count when the panel is freed and whether it is touched
        // afterwards. No OnError is set, so tests can install their own.
        auto* panel = new TGuarded<TOpenGLPanel>(form);
        panel->SetBounds(10, 10, 300, 200);
        if (prepare) prepare(panel);
        panel->SetParent(form);
        panel->Handle();
        return panel;
    }
    // A panel that paints the scene.
    TOpenGLPanel* AddScenePanel() {
        // The panel paints the scene at its client size and counts each paint in the fixture's
        // paints.
        return AddPanel([this](TOpenGLPanel* panel) {
            panel->OnPaint = [this, panel](TObject*) {
                DrawScene(panel->ClientWidth(), panel->ClientHeight());
                ++paints;
            };
        });
    }
    // Repaint alone may leave paint messages queued; ProcessMessages runs them before the caller
    // checks.
    void PaintNow(TOpenGLPanel* panel) {
        panel->Repaint();
        Application->ProcessMessages();
    }
    std::vector<std::string> errors;
    int paints = 0;
};

// PreInit and Init both fire during AddPanel, in that order, with the context current in Init.
// Afterwards no context may stay current: it is made current only around the handlers. A paint
// under automatic swapping fires exactly one OnBufferSwap.
TEST_F(OpenGLPanelTest, ContextIsCurrentOnlyAroundTheHandlersAndBuffersAreSwapped) {
    std::vector<std::string> events;
    HGLRC currentInHandler = nullptr;
    int swaps = 0;
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->OnPreInit = [&](TObject*) { events.push_back("PreInit"); };
        p->OnInit = [&, p](TObject*) {
            events.push_back("Init");
            EXPECT_EQ(wglGetCurrentContext(), p->RenderContext());
        };
        p->OnPaint = [&, p](TObject*) {
            currentInHandler = wglGetCurrentContext();
            DrawScene(p->ClientWidth(), p->ClientHeight());
        };
        p->OnBufferSwap = [&](TObject*) { ++swaps; };
    });
    EXPECT_EQ(events, (std::vector<std::string>{"PreInit", "Init"}));
    ASSERT_NE(panel->RenderContext(), nullptr) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(panel->DeviceContext(), nullptr);
    EXPECT_EQ(panel->DeviceContext(), GetDC(panel->Handle()));  // the window's own DC, kept
    EXPECT_TRUE(panel->SwapCapable());
    EXPECT_TRUE(panel->RequestedFlags() & PFD_DOUBLEBUFFER);
    EXPECT_TRUE(panel->ActualFormat().dwFlags & PFD_SUPPORT_OPENGL);
    EXPECT_EQ(panel->GLPalette(), nullptr);  // a true-colour format needs no palette
    EXPECT_EQ(wglGetCurrentContext(), nullptr);

    swaps = 0;
    PaintNow(panel);
    EXPECT_EQ(currentInHandler, panel->RenderContext());
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_EQ(swaps, 1);

    // With manual swapping, painting alone no longer swaps. Only the handler's own SwapBuffers
    // call swaps, and that fires OnBufferSwap once.
    panel->SetGLSwapBuffers(TOpenGLSwapBuffers::Manual);
    swaps = 0;
    PaintNow(panel);
    EXPECT_EQ(swaps, 0);
    panel->OnPaint = [&](TObject*) { panel->SwapBuffers(); };
    PaintNow(panel);
    EXPECT_EQ(swaps, 1);
}

// Without the double-buffer flag the panel cannot swap. Neither painting nor an explicit
// SwapBuffers call fires OnBufferSwap.
TEST_F(OpenGLPanelTest, GdiFormatRequestsNoDoubleBufferingAndNeverSwaps) {
    int swaps = 0;
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->SetPFDFlags({f_PFD_DRAW_TO_WINDOW, f_PFD_SUPPORT_OPENGL, f_PFD_SUPPORT_GDI});
        p->OnPaint = [](TObject*) {};
        p->OnBufferSwap = [&](TObject*) { ++swaps; };
    });
    EXPECT_FALSE(panel->SwapCapable());
    EXPECT_FALSE(panel->RequestedFlags() & PFD_DOUBLEBUFFER);
    PaintNow(panel);
    panel->SwapBuffers();
    EXPECT_EQ(swaps, 0);
}

// Pixels are read inside the paint handler, while the context is current and after glFinish. The
// top right corner must be red and (10, 10) must be in the blue quarter.
TEST_F(OpenGLPanelTest, SceneReadsBackFromTheContextTheWindowAndAFile) {
    TColor corner = clNone, quarter = clNone;
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->OnPaint = [&, p](TObject*) {
            DrawScene(p->ClientWidth(), p->ClientHeight());
            glFinish();
            corner = ReadPixel(p->ClientWidth() - 2, p->ClientHeight() - 2);
            quarter = ReadPixel(10, 10);
        };
    });
    ASSERT_NE(panel->RenderContext(), nullptr);
    PaintNow(panel);
    EXPECT_EQ(corner, Red);
    EXPECT_EQ(quarter, Blue);

    // A capture is 300 × 200 with its rows top-down, so (10, 190) lies in the lower left quarter.
    // (160, 90) is 110 rows from the bottom and past x 150, so it lies outside the quarter and
    // must be red.
    TBitmap captured;
    panel->Capture(&captured);
    ASSERT_EQ(captured.Width(), 300);
    ASSERT_EQ(captured.Height(), 200);
    EXPECT_EQ(BitmapPixel(&captured, 290, 10), Red);
    EXPECT_EQ(BitmapPixel(&captured, 10, 190), Blue);  // the lower left quarter, top-down
    EXPECT_EQ(BitmapPixel(&captured, 160, 90), Red);

    // The picture is saved to a temporary file and loaded back; it must keep its size and colours.
    const AnsiString file = TempFile("openglpanel.bmp");
    panel->SaveOpenGLPanelToFile(file);
    TBitmap saved;
    saved.LoadFromFile(file);
    EXPECT_EQ(saved.Width(), 300);
    EXPECT_EQ(BitmapPixel(&saved, 10, 190), Blue);
    EXPECT_EQ(BitmapPixel(&saved, 290, 10), Red);
    DeleteFileA(file.c_str());
    EXPECT_TRUE(errors.empty());

    // Saving to a path that cannot be written reports exactly one error, and its text names the
    // file.
    panel->SaveOpenGLPanelToFile("Z:\\no\\such\\folder\\panel.bmp");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("panel.bmp"), std::string::npos) << errors[0];
}

// With manual swapping the handler presents its picture itself and may go on drawing the next
// one: a capture takes the picture the handler presented.
TEST_F(OpenGLPanelTest, ACaptureWithManualSwappingTakesThePresentedPicture) {
    // The handler clears to black after presenting its picture. Red and blue in the capture can
    // therefore only come from the presented picture, not from what was drawn next.
    TOpenGLPanel* panel = AddPanel([](TOpenGLPanel* p) {
        p->SetGLSwapBuffers(TOpenGLSwapBuffers::Manual);
        p->OnPaint = [p](TObject*) {
            DrawScene(p->ClientWidth(), p->ClientHeight());
            p->SwapBuffers();
            glClearColor(0, 0, 0, 1);  // the next picture begins
            glClear(GL_COLOR_BUFFER_BIT);
        };
    });
    ASSERT_NE(panel->RenderContext(), nullptr);
    TBitmap captured;
    panel->Capture(&captured);
    ASSERT_EQ(captured.Width(), 300);
    EXPECT_EQ(BitmapPixel(&captured, 290, 10), Red);
    EXPECT_EQ(BitmapPixel(&captured, 10, 190), Blue);
    EXPECT_TRUE(errors.empty());
}

// Changing the bounds must fire OnResize with the panel's own context current, and leave no
// context current afterwards. With the frame counter on, one paint must give a frame rate above 0.
TEST_F(OpenGLPanelTest, ResizeAndFramesPerSecondRunWithTheContext) {
    HGLRC currentInResize = nullptr;
    int resizes = 0;
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->SetFps_Enabled(true);
        p->OnPaint = [p](TObject*) { DrawScene(p->ClientWidth(), p->ClientHeight()); };
        p->OnResize = [&, p](TObject*) {
            ++resizes;
            currentInResize = wglGetCurrentContext();
            EXPECT_EQ(currentInResize, p->RenderContext());
        };
    });
    panel->SetBounds(10, 10, 240, 160);
    EXPECT_GE(resizes, 1);
    EXPECT_NE(currentInResize, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    PaintNow(panel);
    EXPECT_GT(panel->FramesPerSecond(), 0);
}

// The texts of the message box this thread shows, closed by a timer as a user would.
std::vector<std::string> messageBoxTexts;

// Collects the text of each Static child control, which is how the message box shows its message.
// Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectStaticText(HWND child, LPARAM) {
    char name[16] = {}, text[256] = {};
    GetClassNameA(child, name, sizeof(name));
    if (lstrcmpiA(name, "Static") == 0 && GetWindowTextA(child, text, sizeof(text)) > 0)
        messageBoxTexts.push_back(text);
    return TRUE;
}

// Stores the first visible window of the dialog class "#32770". Returning FALSE then stops the
// enumeration.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A thread timer callback. The message box's modal loop dispatches this thread's timer messages,
// so it runs while the box is shown. When no box is up yet it returns and tries again on the next
// tick; otherwise it collects the texts and posts IDOK to close the box.
void CALLBACK CloseMessageBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    EnumChildWindows(box, CollectStaticText, 0);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// Where the panel's context cannot be made current (none after a failed set-up, or busy on
// another thread) a resize tells the error number in a message box, and OnResize still runs,
// with no context current.
TEST_F(OpenGLPanelTest, ResizeTellsAFailedMakeCurrentAndRunsTheHandler) {
    // Asking for 8-bit colour-index pixels makes this panel's set-up fail, so it has no context at
    // all.
    TOpenGLPanel* failed = AddPanel([](TOpenGLPanel* p) {
        p->SetPixelType(f_PFD_TYPE_COLORINDEX);  // the display offers true colour only
        p->SetcColorBits(8);
    });
    ASSERT_EQ(failed->RenderContext(), nullptr);
    TOpenGLPanel* busy = AddScenePanel();
    ASSERT_NE(busy->RenderContext(), nullptr);
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // The holder thread makes busy's context current on itself and keeps it there until release is
    // set. A resize on this thread then cannot make that context current.
    std::thread holder([busy, held, release] {
        wglMakeCurrent(busy->DeviceContext(), busy->RenderContext());
        SetEvent(held);
        WaitForSingleObject(release, INFINITE);
        wglMakeCurrent(nullptr, nullptr);
    });
    WaitForSingleObject(held, INFINITE);
    // The timer has no window and a 100 ms period; it closes each message box the resizes raise.
    const UINT_PTR closer = SetTimer(nullptr, 0, 100, CloseMessageBox);
    for (TOpenGLPanel* panel : {failed, busy}) {
        SCOPED_TRACE(panel == failed ? "failed set-up" : "busy context");
        int resizes = 0;
        // The variable starts non-null, so its expectation can only pass if the handler actually
        // stored a null current context.
        HGLRC currentInResize = reinterpret_cast<HGLRC>(1);
        panel->OnResize = [&](TObject*) {
            ++resizes;
            currentInResize = wglGetCurrentContext();
        };
        messageBoxTexts.clear();
        panel->SetBounds(20, 20, 250, 150);
        // OnResize is cleared before resizes and currentInResize, which the lambda captures by
        // reference, go out of scope.
        panel->OnResize = nullptr;
        EXPECT_GE(resizes, 1);
        EXPECT_EQ(currentInResize, nullptr);
        if (messageBoxTexts.empty()) {
            ADD_FAILURE() << "no message box";
            continue;
        }
        // rfind(prefix, 0) == 0 checks that the first text starts with the prefix.
        EXPECT_EQ(messageBoxTexts.front().rfind("Resize - wglMakeCurrent:", 0), 0u)
            << messageBoxTexts.front();
    }
    KillTimer(nullptr, closer);
    // The holder thread is released before the join, or the join would wait forever.
    SetEvent(release);
    holder.join();
    CloseHandle(held);
    CloseHandle(release);
}

// The 2D font holds glyphs 32 to 127. A string with any character outside that range, whether 0x1F
// below or 0xE9 above, draws nothing at all, not even "Hello". A null font also draws nothing.
TEST_F(OpenGLPanelTest, BitmapFontDrawsOnlyTextInsideItsRange) {
    int hello = -1, outside = -1, empty = -1, given = -1, none = -1;
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->SetFont2D_Enabled(true);
        p->Font2D_Type()->SetHeight(-20);
        p->OnInit = [](TObject*) {};
        p->OnPaint = [&, p](TObject*) {
            const int w = p->ClientWidth(), h = p->ClientHeight();
            hello = TextPixels(w, h, [p] {
                glRasterPos2i(10, 10);
                p->Draw2DText("Hello");
            });
            outside = TextPixels(w, h, [p] {
                glRasterPos2i(10, 10);
                p->Draw2DText("Hello\x1F");
            });
            empty = TextPixels(w, h, [p] {
                glRasterPos2i(10, 10);
                p->Draw2DText("Hello\xE9");
            });
            given = TextPixels(w, h, [p] {
                glRasterPos2i(10, 10);
                p->Draw2DText(p->WindowFont2D(), "Hello");
            });
            none = TextPixels(w, h, [p] {
                glRasterPos2i(10, 10);
                p->Draw2DText(nullptr, "Hello");
            });
        };
    });
    // With only the 2D font enabled, WindowFont3D stays null.
    ASSERT_NE(panel->WindowFont2D(), nullptr);
    EXPECT_EQ(panel->WindowFont2D()->FirstGlyph, 32);
    EXPECT_EQ(panel->WindowFont2D()->GlyphCount, 96);
    EXPECT_EQ(panel->WindowFont3D(), nullptr);  // not enabled
    PaintNow(panel);
    EXPECT_GT(hello, 50);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(given, hello);  // the font given draws as the window's
    EXPECT_EQ(none, 0);
}

// A font record is answered whenever its display lists can be had, whether or not the system
// then builds the glyphs into them (here: on no device context); without a font or a context
// there is none.
TEST_F(OpenGLPanelTest, FontRecordsAreAnsweredWheneverTheirListsCanBeHad) {
    // Inside OnInit, a null device context still yields a font record with display lists. A null
    // font type yields none. Outside the handlers no context is current, so the same call returns
    // null.
    std::unique_ptr<OpenGLFont2D> unbuilt2D, noFont2D;
    std::unique_ptr<OpenGLFont3D> unbuilt3D, noFont3D;
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->OnInit = [&, p](TObject*) {
            unbuilt2D = p->Create2DFont(nullptr, p->Font2D_Type(), 32, 96);
            unbuilt3D = p->Create3DFont(nullptr, p->Font3D_Type(), 32, 96, 1.0f, 0.1f, 1);
            noFont2D = p->Create2DFont(p->DeviceContext(), nullptr, 32, 96);
            noFont3D = p->Create3DFont(p->DeviceContext(), nullptr, 32, 96, 1.0f, 0.1f, 1);
        };
    });
    ASSERT_NE(unbuilt2D, nullptr);
    EXPECT_EQ(unbuilt2D->FirstGlyph, 32);
    EXPECT_EQ(unbuilt2D->GlyphCount, 96);
    EXPECT_NE(unbuilt2D->ListBase, 0u);
    ASSERT_NE(unbuilt3D, nullptr);
    EXPECT_EQ(unbuilt3D->Metrics.size(), 96u);
    EXPECT_EQ(noFont2D, nullptr);
    EXPECT_EQ(noFont3D, nullptr);
    EXPECT_EQ(panel->Create2DFont(panel->DeviceContext(), panel->Font2D_Type(), 32, 96), nullptr)
        << "no context is current here";
    unbuilt2D.reset();
    unbuilt3D.reset();
}

// The outline font uses format code 1. A string with 0x80 draws nothing and measures as all zeros.
// outside starts at 1, 1, 1 so that the zeros show Get3DTextSize wrote them.
TEST_F(OpenGLPanelTest, OutlineFontDrawsAndMeasuresText) {
    int drawn = -1, refused = -1, given = -1;
    OpenGLTextSize size, sizeGiven, outside{1, 1, 1};
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->SetFont3D_Enabled(true);
        p->OnInit = [](TObject*) {};
        p->OnPaint = [&, p](TObject*) {
            const int w = p->ClientWidth(), h = p->ClientHeight();
            auto text = [p](const AnsiString& t) {
                return [p, t] {
                    // The 40× scale turns the em-sized outline glyphs into about 40 pixels, enough
                    // for the pixel-count thresholds.
                    glTranslatef(10, 50, 0);
                    glScalef(40, 40, 1);
                    p->Draw3DText(t);
                };
            };
            drawn = TextPixels(w, h, text("Hello"));
            refused = TextPixels(w, h, text("Hello\x80"));
            given = TextPixels(w, h, [p] {
                glTranslatef(10, 50, 0);
                glScalef(40, 40, 1);
                p->Draw3DText(p->WindowFont3D(), "Hello");
            });
            p->Get3DTextSize("Hello", &size);
            p->Get3DTextSize(p->WindowFont3D(), "Hello", &sizeGiven);
            p->Get3DTextSize("Hi\x80", &outside);
        };
    });
    ASSERT_NE(panel->WindowFont3D(), nullptr);
    EXPECT_EQ(panel->FontFormatCode(), 1);
    PaintNow(panel);
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(given, drawn);  // the font given draws and measures as the window's
    EXPECT_EQ(sizeGiven.Width, size.Width);
    EXPECT_GT(size.Width, 1.0);  // five glyphs of about an em's half each
    EXPECT_LT(size.Width, 5.0);
    EXPECT_GT(size.Height, 0.3);
    EXPECT_FLOAT_EQ(static_cast<float>(size.Depth), 0.1f);
    EXPECT_EQ(outside.Width, 0);
    EXPECT_EQ(outside.Height, 0);
    EXPECT_EQ(outside.Depth, 0);
}

// The first name is taken from the GL_EXTENSIONS string and then shortened by its last character.
// The shortened name must not be found, so the lookup compares whole names, not prefixes.
TEST_F(OpenGLPanelTest, ExtensionsAreLookedUpByWholeName) {
    bool first = false, prefix = true;
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->OnInit = [&](TObject*) {
            const std::string all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
            const std::string name = all.substr(0, all.find(' '));
            first = TOpenGLPanel::QueryOpenGLExtention(name.c_str());
            prefix = TOpenGLPanel::QueryOpenGLExtention(name.substr(0, name.size() - 1).c_str());
        };
    });
    ASSERT_NE(panel->RenderContext(), nullptr);
    EXPECT_TRUE(first);
    EXPECT_FALSE(prefix);
}

// One style check: the setter, the GetWindowLongA index to read, and the bits it must turn on.
struct StyleCase {
    const char* name;
    std::function<void(TOpenGLPanel*, bool)> set;
    int index;
    DWORD bits;
};

// A style set before the window exists shows only when OnInit is set. Set on an existing window,
// it turns on and off at once, and the width stays 300. ToolWindow appears twice so that both its
// style and its extended style bits are checked.
TEST_F(OpenGLPanelTest, WindowStylesApplyAtInitOrWhenSetOnAWindow) {
    const StyleCase cases[] = {
        {"Border", [](TOpenGLPanel* p, bool v) { p->SetBorder(v); }, GWL_EXSTYLE,
         WS_EX_CLIENTEDGE},
        {"ToolWindow", [](TOpenGLPanel* p, bool v) { p->SetToolWindow(v); }, GWL_STYLE,
         WS_CAPTION},
        {"ToolWindow", [](TOpenGLPanel* p, bool v) { p->SetToolWindow(v); }, GWL_EXSTYLE,
         WS_EX_TOOLWINDOW},
        {"AllowResize", [](TOpenGLPanel* p, bool v) { p->SetAllowResize(v); }, GWL_STYLE,
         WS_THICKFRAME},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto style = [&c](TOpenGLPanel* p) {
            return (static_cast<DWORD>(GetWindowLongA(p->Handle(), c.index)) & c.bits) != 0;
        };
        TOpenGLPanel* withoutInit = AddPanel([&](TOpenGLPanel* p) { c.set(p, true); });
        EXPECT_FALSE(style(withoutInit));  // set before the window existed, no OnInit
        TOpenGLPanel* withInit = AddPanel([&](TOpenGLPanel* p) {
            c.set(p, true);
            p->OnInit = [](TObject*) {};
        });
        EXPECT_TRUE(style(withInit));
        EXPECT_EQ(withInit->Width(), 300);
        c.set(withoutInit, true);
        EXPECT_TRUE(style(withoutInit));
        c.set(withoutInit, false);
        EXPECT_FALSE(style(withoutInit));
        withoutInit->Free();
        withInit->Free();
    }
    // Setting a border on an existing window makes the frame be computed again, which shrinks the
    // client width.
    TOpenGLPanel* panel = AddPanel();
    const int clientWidth = panel->ClientWidth();
    panel->SetBorder(true);
    EXPECT_LT(panel->ClientWidth(), clientWidth);  // the frame was computed again
}

// Setting a window style makes the system compute the frame again through two size changes;
// a panel freed by the first one's OnResize is left alone afterwards.
TEST_F(OpenGLPanelTest, APanelFreedByItsResizeWhileAStyleIsSetIsLeftAlone) {
    const struct {
        const char* name;
        std::function<void(TOpenGLPanel*)> set;
    } setters[] = {
        {"Border", [](TOpenGLPanel* p) { p->SetBorder(true); }},
        {"ToolWindow", [](TOpenGLPanel* p) { p->SetToolWindow(true); }},
        {"AllowResize", [](TOpenGLPanel* p) { p->SetAllowResize(true); }},
    };
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.name);
        TFreedObjectGuard guard;
        TOpenGLPanel* panel = AddGuardedPanel();
        // The handler frees the panel during the first of the two size changes that setting a
        // style causes. The guard then expects exactly one free and no touch afterwards.
        panel->OnResize = [](TObject* sender) { sender->Free(); };
        setter.set(panel);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
    }
}

// A panel freed by a handler its painting or a picture copy fires is left alone afterwards.
TEST_F(OpenGLPanelTest, APanelFreedByAPaintingHandlerIsLeftAlone) {
    // Each case frees the panel from a handler fired by painting, by a buffer swap, by the error
    // of a failed set-up, or by painting during Capture or SaveOpenGLPanelToFile.
    const auto freeSender = [](TObject* sender) { sender->Free(); };
    const auto draw = [](TObject* sender) {
        auto* panel = static_cast<TOpenGLPanel*>(sender);
        DrawScene(panel->ClientWidth(), panel->ClientHeight());
    };
    const struct {
        const char* name;
        bool failedSetUp;
        std::function<void(TOpenGLPanel*)> prepare;
        std::function<void(TOpenGLPanel*)> run;
    } cases[] = {
        {"OnPaint", false, [&](TOpenGLPanel* p) { p->OnPaint = freeSender; },
         [this](TOpenGLPanel* p) { PaintNow(p); }},
        {"OnBufferSwap", false,
         [&](TOpenGLPanel* p) {
             p->OnPaint = draw;
             p->OnBufferSwap = freeSender;
         },
         [this](TOpenGLPanel* p) { PaintNow(p); }},
        {"OnError of a failed set-up", true,
         [&](TOpenGLPanel* p) {
             p->OnPaint = draw;
             p->OnError = freeSender;
         },
         [this](TOpenGLPanel* p) { PaintNow(p); }},
        {"OnPaint while captured", false, [&](TOpenGLPanel* p) { p->OnPaint = freeSender; },
         [](TOpenGLPanel* p) {
             TBitmap bitmap;
             p->Capture(&bitmap);
         }},
        {"OnPaint while saved", false, [&](TOpenGLPanel* p) { p->OnPaint = freeSender; },
         [](TOpenGLPanel* p) { p->SaveOpenGLPanelToFile(TempFile("freed_panel.bmp")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFreedObjectGuard guard;
        TOpenGLPanel* panel = AddGuardedPanel([&](TOpenGLPanel* p) {
            p->SetFps_Enabled(true);
            // Only the failed set-up case asks for colour-index pixels, so its panel gets no
            // context.
            if (!c.failedSetUp) return;
            p->SetPixelType(f_PFD_TYPE_COLORINDEX);  // the display offers true colour only
            p->SetcColorBits(8);
        });
        ASSERT_EQ(panel->RenderContext() == nullptr, c.failedSetUp);
        c.prepare(panel);
        c.run(panel);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
        // Even when the panel disappears mid-handler, no context may be left current.
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
    }
}

// A WM_MOVING message is sent while the panel holds the mouse capture. Without AllowMoving the
// panel releases the capture, which ends the move at once; with it the capture stays.
TEST_F(OpenGLPanelTest, MovingTheCaptionedPanelEndsAtOnceUnlessAllowed) {
    TOpenGLPanel* panel = AddPanel();
    for (bool allowed : {false, true}) {
        panel->SetAllowMoving(allowed);
        SetCapture(panel->Handle());
        RECT rect{0, 0, 300, 200};
        SendMessageA(panel->Handle(), WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&rect));
        EXPECT_EQ(GetCapture() == panel->Handle(), allowed);
        ReleaseCapture();
    }
}

TEST_F(OpenGLPanelTest, OffscreenTargetRendersIntoItsBitmapAndLeavesTheWindowFontsAlone) {
    int windowText = -1;
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->SetFont2D_Enabled(true);
        p->OnInit = [](TObject*) {};
        p->OnPaint = [&, p](TObject*) {
            windowText = TextPixels(p->ClientWidth(), p->ClientHeight(), [p] {
                glRasterPos2i(10, 10);
                p->Draw2DText("Hello");
            });
        };
    });
    ASSERT_NE(panel->WindowFont2D(), nullptr);

    // Started from the window's context, which comes back at the end.
    ASSERT_TRUE(panel->MakeOpenGLPanelCurrent());
    // A target without width cannot be made: the text still goes to the window's fonts.
    EXPECT_EQ(panel->SetupPaintToDIB(0, 0, nullptr, 0), -1);
    EXPECT_FALSE(panel->PaintingToDIB());
    EXPECT_EQ(panel->DIBSection(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), panel->RenderContext());
    EXPECT_GT(TextPixels(300, 200, [panel] {
                  glRasterPos2i(10, 10);
                  panel->Draw2DText("Hello");
              }),
              20);
    // The target keeps the panel's 3:2 proportion (504/336 = 300/200) and becomes current with its
    // own context and its own fonts.
    ASSERT_EQ(panel->SetupPaintToDIB(1000, 0, nullptr, 1), 0);
    EXPECT_TRUE(panel->PaintingToDIB());
    EXPECT_EQ(panel->PrintWidth(), 504);
    EXPECT_EQ(panel->PrintHeight(), 336);
    EXPECT_EQ(wglGetCurrentContext(), panel->DIBRC());
    ASSERT_NE(panel->DIBFont2D(), nullptr);
    ASSERT_NE(panel->DIBFont3D(), nullptr);
    const auto* pixels = static_cast<const uint8_t*>(panel->DIBPixels());
    EXPECT_EQ(panel->DIBInfo().bmiHeader.biBitCount, 32);
    // The DIB starts white: all of the first pixel's colour bytes are 0xFF.
    EXPECT_EQ(pixels[0] & pixels[1] & pixels[2], 0xFF);  // white before drawing

    DrawScene(panel->PrintWidth(), panel->PrintHeight());
    glFinish();
    const int stride = panel->PrintWidth() * 4;
    // The DIB stores its rows bottom-up and its bytes as blue, green, red. Bytes 2, 1 and 0
    // therefore make the TColor, and (10, 10) counted from the bottom is blue.
    auto bgr = [&](int x, int y) {  // y from the bottom, as the DIB stores its rows
        const uint8_t* p = pixels + y * stride + x * 4;
        return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
    };
    EXPECT_EQ(bgr(10, 10), Blue);
    EXPECT_EQ(bgr(500, 330), Red);
    // Text drawn now goes through the off-screen fonts in the DIB context.
    EXPECT_GT(TextPixels(panel->PrintWidth(), panel->PrintHeight(), [panel] {
                  glRasterPos2i(10, 10);
                  panel->Draw2DText("Hello");
              }),
              50);

    // Clean-up drops the target, its context and its fonts, and makes the window's context current
    // again.
    panel->CleanupPaintToDIB();
    EXPECT_FALSE(panel->PaintingToDIB());
    EXPECT_EQ(panel->DIBDC(), nullptr);
    EXPECT_EQ(panel->DIBRC(), nullptr);
    EXPECT_EQ(panel->DIBSection(), nullptr);
    EXPECT_EQ(panel->DIBFont2D(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), panel->RenderContext());
    EXPECT_GT(TextPixels(300, 200, [panel] {  // the window's context works again at once
                  glRasterPos2i(10, 10);
                  panel->Draw2DText("Hello");
              }),
              20);
    panel->MakeOpenGLPanelNotCurrent();

    windowText = -1;
    PaintNow(panel);
    EXPECT_GT(windowText, 20);  // the off-screen fonts' lists were not the window's
}

// A set-up over a target still standing releases the first target's context with it: none
// stays current over the deleted memory DC, and none is left behind.
TEST_F(OpenGLPanelTest, ASecondSetUpReleasesTheFirstTargetsContext) {
    // A second set-up over a standing target gets a new context. The first one must already be
    // deleted, so deleting it again fails.
    TOpenGLPanel* panel = AddPanel();
    ASSERT_EQ(panel->SetupPaintToDIB(400, 0, nullptr, 0), 0);
    const HGLRC first = panel->DIBRC();
    ASSERT_EQ(panel->SetupPaintToDIB(400, 0, nullptr, 0), 0);
    EXPECT_NE(panel->DIBRC(), first);
    EXPECT_EQ(wglGetCurrentContext(), panel->DIBRC());
    panel->CleanupPaintToDIB();
    EXPECT_EQ(panel->DIBRC(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(wglDeleteContext(first)) << "the first context was left behind";
}

// A set-up that fails over a target still standing has released that target: the panel no
// longer paints off-screen, and its text goes to the window's fonts again.
TEST_F(OpenGLPanelTest, ASecondSetUpThatFailsLeavesTheTextToTheWindowsFonts) {
    // A width of 0 fails the second set-up, and that failure also releases the target still
    // standing.
    TOpenGLPanel* panel = AddPanel([](TOpenGLPanel* p) {
        p->SetFont2D_Enabled(true);
        p->OnInit = [](TObject*) {};
    });
    ASSERT_NE(panel->WindowFont2D(), nullptr);
    ASSERT_EQ(panel->SetupPaintToDIB(400, 0, nullptr, 0), 0);
    EXPECT_EQ(panel->SetupPaintToDIB(0, 0, nullptr, 0), -1);
    EXPECT_FALSE(panel->PaintingToDIB());
    EXPECT_EQ(panel->DIBSection(), nullptr);
    ASSERT_TRUE(panel->MakeOpenGLPanelCurrent());
    EXPECT_GT(TextPixels(300, 200, [panel] {
                  glRasterPos2i(10, 10);
                  panel->Draw2DText("Hello");
              }),
              20);
    panel->MakeOpenGLPanelNotCurrent();
}

// Set-ups over a target still standing keep the context that was current before the first: the
// clean-up makes it current again, and so does a set-up that fails.
TEST_F(OpenGLPanelTest, SetUpsOverAStandingTargetKeepTheContextCurrentBeforeThem) {
    // The context current before the first set-up comes back both after the clean-up and after a
    // failed set-up.
    TOpenGLPanel* panel = AddPanel();
    ASSERT_TRUE(panel->MakeOpenGLPanelCurrent());
    ASSERT_EQ(panel->SetupPaintToDIB(400, 0, nullptr, 0), 0);
    ASSERT_EQ(panel->SetupPaintToDIB(400, 0, nullptr, 0), 0);
    panel->CleanupPaintToDIB();
    EXPECT_EQ(wglGetCurrentContext(), panel->RenderContext());
    ASSERT_EQ(panel->SetupPaintToDIB(400, 0, nullptr, 0), 0);
    EXPECT_EQ(panel->SetupPaintToDIB(0, 0, nullptr, 0), -1);
    EXPECT_EQ(wglGetCurrentContext(), panel->RenderContext());
    panel->MakeOpenGLPanelNotCurrent();
}

// A failed set-up reports two errors, first ChoosePixelFormat and then the context creation, and
// OnInit never runs. Painting still calls OnPaint but reports the failed wglMakeCurrent, and
// MakeOpenGLPanelCurrent returns false with the same kind of report.
TEST_F(OpenGLPanelTest, FailedSetUpIsReportedAndPaintingStillRuns) {
    int painted = 0;
    TOpenGLPanel* panel = AddPanel([&](TOpenGLPanel* p) {
        p->SetPixelType(f_PFD_TYPE_COLORINDEX);  // the display offers true colour only
        p->SetcColorBits(8);
        p->OnInit = [](TObject*) { ADD_FAILURE() << "OnInit after a failed set-up"; };
        p->OnPaint = [&](TObject*) { ++painted; };
    });
    EXPECT_EQ(panel->RenderContext(), nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("ChoosePixelFormat:", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "Open GL Context Create Failed");
    EXPECT_EQ(panel->ErrorText(), "Open GL Context Create Failed");

    errors.clear();
    PaintNow(panel);
    EXPECT_EQ(painted, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("wglMakeCurrent:", 0), 0u) << errors[0];
    EXPECT_NE(panel->MakeCurrentError(), 0u);

    errors.clear();
    EXPECT_FALSE(panel->MakeOpenGLPanelCurrent());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("wglMakeCurrent:", 0), 0u) << errors[0];
}

// Pixel format properties are stored at once but applied only when the window is made again.
// SwapCapable stays true until RecreateWnd and Handle() run.
TEST_F(OpenGLPanelTest, PixelFormatPropertiesTakeEffectWhenTheWindowIsMadeAgain) {
    TOpenGLPanel* panel = AddScenePanel();
    ASSERT_TRUE(panel->SwapCapable());
    panel->SetPFDFlags({f_PFD_DRAW_TO_WINDOW, f_PFD_SUPPORT_OPENGL, f_PFD_SUPPORT_GDI});
    panel->SetcColorBits(16);
    EXPECT_TRUE(panel->SwapCapable());
    EXPECT_TRUE(panel->RequestedFlags() & PFD_DOUBLEBUFFER);
    panel->RecreateWnd();
    panel->Handle();
    EXPECT_FALSE(panel->SwapCapable());
    EXPECT_FALSE(panel->RequestedFlags() & PFD_DOUBLEBUFFER);
}

// Each panel has its own context. Sharing lists with null is refused. MakeOpenGLPanelCurrent
// succeeds again when the context is already current, and switching to the second panel's context
// works.
TEST_F(OpenGLPanelTest, TwoPanelsKeepTheirOwnContextsAndShareLists) {
    TOpenGLPanel* first = AddScenePanel();
    TOpenGLPanel* second = AddScenePanel();
    ASSERT_NE(first->RenderContext(), nullptr);
    ASSERT_NE(second->RenderContext(), nullptr);
    EXPECT_NE(first->RenderContext(), second->RenderContext());
    EXPECT_TRUE(first->PanelShareLists(second));
    EXPECT_FALSE(first->PanelShareLists(nullptr));
    EXPECT_TRUE(first->MakeOpenGLPanelCurrent());
    EXPECT_TRUE(first->MakeOpenGLPanelCurrent());  // already current
    EXPECT_EQ(wglGetCurrentContext(), first->RenderContext());
    EXPECT_TRUE(second->MakeOpenGLPanelCurrent());
    EXPECT_EQ(wglGetCurrentContext(), second->RenderContext());
    second->MakeOpenGLPanelNotCurrent();
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    PaintNow(first);
    PaintNow(second);
    EXPECT_GE(paints, 2);
}

// A panel freed from another panel's paint handler leaves the painting panel's context current.
TEST_F(OpenGLPanelTest, FreeingAPanelInsideAnothersHandlerKeepsThatHandlersContext) {
    // Freeing another panel inside this panel's paint handler must leave this panel's context
    // current for the rest of the handler.
    TOpenGLPanel* freed = AddScenePanel();
    HGLRC currentAfterFree = nullptr;
    TOpenGLPanel* painting = AddPanel([&](TOpenGLPanel* p) {
        p->OnPaint = [&, p](TObject*) {
            if (!freed) return;
            freed->Free();
            freed = nullptr;
            currentAfterFree = wglGetCurrentContext();
            DrawScene(p->ClientWidth(), p->ClientHeight());
        };
    });
    ASSERT_NE(painting->RenderContext(), nullptr);
    PaintNow(painting);
    EXPECT_EQ(freed, nullptr);
    EXPECT_EQ(currentAfterFree, painting->RenderContext());
}

// Defaults must not be streamed. Every own property is then changed from its default, so all are
// written and must read back equal from a copy of the form.
TEST_F(OpenGLPanelTest, PropertiesStartAtTheirDefaultsAndRoundTripThroughAFormStream) {
    Register();
    TOpenGLPanel* panel = AddPanel();
    panel->SetName("GLPanel");
    EXPECT_EQ(panel->PFDFlags(),
              (TPFDFlagSet{f_PFD_DRAW_TO_WINDOW, f_PFD_SUPPORT_OPENGL, f_PFD_DOUBLEBUFFER}));
    EXPECT_EQ(panel->cColorBits(), 32);
    EXPECT_EQ(panel->cDepthBits(), 32);
    EXPECT_EQ(panel->cAccBits(), 0);
    EXPECT_EQ(panel->PrintScale(), pglProportional);
    EXPECT_EQ(panel->Font3D_Type()->Name(), "Arial");
    EXPECT_EQ(panel->Font3D_Type()->Height(), -9);
    EXPECT_EQ(panel->Font2D_Type()->Charset(), 0);
    ExpectDefaultsNotWritten(panel);
    // The fonts' ANSI character set is their own default.
    const AnsiString written = WrittenProperties(panel);
    EXPECT_FALSE(WritesProperty(written, "Font3D_Type.Charset"));
    EXPECT_FALSE(WritesProperty(written, "Font2D_Type.Charset"));

    // An empty flag set is not stored as empty: the first one leaves only SUPPORT_GDI, and a
    // second one leaves only DOUBLEBUFFER.
    panel->SetPFDFlags({});
    EXPECT_EQ(panel->PFDFlags(), TPFDFlagSet{f_PFD_SUPPORT_GDI});
    panel->SetPFDFlags({});
    EXPECT_EQ(panel->PFDFlags(), TPFDFlagSet{f_PFD_DOUBLEBUFFER});
    panel->SetPixelType(f_PFD_TYPE_COLORINDEX);
    EXPECT_EQ(panel->PixelTypeCode(), 1);
    panel->SetFont3D_Format(f_WGL_FONT_LINES);
    EXPECT_EQ(panel->FontFormatCode(), 0);
    panel->SetcColorBits(16);
    panel->SetcDepthBits(24);
    panel->SetcAccBits(8);
    panel->SetGLSwapBuffers(TOpenGLSwapBuffers::Manual);
    panel->SetPrintScale(pglNone);
    panel->SetPixelsPerInch(150);
    panel->SetFont3D_Enabled(true);
    panel->SetFont3D_FirstGylph(48);
    panel->SetFont3D_NumGylph(10);
    panel->SetFont3D_MaxDeviation(0.5f);
    panel->SetFont3D_Extrustion(0.25f);
    panel->SetFont2D_Enabled(true);
    panel->SetFont2D_FirstGylph(65);
    panel->SetFont2D_NumGylph(26);
    panel->Font2D_Type()->SetName("Courier New");
    panel->SetFps_Enabled(true);
    panel->SetBorder(true);
    panel->SetToolWindow(true);
    panel->SetAllowResize(true);
    panel->SetAllowMoving(true);
    panel->SetAlignment(taLeftJustify);
    panel->SetDragCursor(crNoDrop);
    panel->SetDragMode(dmAutomatic);
    panel->SetParentShowHint(false);
    ExpectEveryOwnPropertyWritten(panel);

    TForm* copy = CopyOfForm(form);
    auto* copied = static_cast<TOpenGLPanel*>(copy->FindComponent("GLPanel"));
    ASSERT_NE(copied, nullptr);
    ExpectSameProperties(panel, copied);
    EXPECT_EQ(copied->cAccBits(), 8);
    copy->Free();
}

// The display depth must read 24 or 32. A depth of 3 is refused and leaves the display depth as it
// was.
TEST_F(OpenGLPanelTest, DisplayDepthIsReadAndAnImpossibleOneRefused) {
    const int depth = TOpenGLPanel::GetDisplayBPP();
    EXPECT_TRUE(depth == 24 || depth == 32) << depth;
    EXPECT_FALSE(TOpenGLPanel::SetDisplayBPP(3));
    EXPECT_EQ(TOpenGLPanel::GetDisplayBPP(), depth);
}

}  // namespace
