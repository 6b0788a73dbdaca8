// Printing the panel's picture on a stand-in printer whose page is a bitmap: where it lands and
// how big it is by PrintScale; and a printer that cannot print reported through OnError.
#include <windows.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string>

#include "OpenGLPanel.h"
#include "cl_printer.h"
#include "panel_test_helpers.h"
#include "recording_canvas.h"
#include "shown_form.h"

namespace {

class PrintPanelTest : public ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        Hooks().CreatePrinterStandIn = [this] {
            TPrinterStandIn standIn;
            standIn.Caps.LogPixelsX = standIn.Caps.LogPixelsY = 300;
            standIn.Caps.HorzRes = 1000;
            standIn.Caps.VertRes = 800;
            standIn.CreateCanvas = [this](const TPrinterDeviceCaps& caps) {
                // The canvas is 1000 x 800 dots at 300 per inch. The fixture keeps only the
                // pointer and never deletes it; the printer's deletion is what ends it.
                page = new TRecordingCanvas(caps.HorzRes, caps.VertRes, caps.LogPixelsY);
                return page;
            };
            return standIn;
        };
        // Deletes whatever printer SetPrinter hands back, so the panel's first print goes through
        // the hook above.
        delete SetPrinter(nullptr);
        // 200 x 100: red, the lower left quarter blue.
        panel = new TOpenGLPanel(form);
        panel->SetBounds(10, 10, 200, 100);
        panel->OnPaint = [](TObject*) {
            // The viewport and the projection both span the panel's 200 x 100 pixels, so one unit
            // is one pixel. Since y grows upwards in OpenGL, glRecti(0, 0, 100, 50) is the lower
            // left quarter.
            glViewport(0, 0, 200, 100);
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0, 200, 0, 100, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glColor3f(0, 0, 1);
            glRecti(0, 0, 100, 50);
        };
        // Any printing failure lands here as the panel's ErrorText, which is why each print checks
        // that `errors` stayed empty.
        panel->OnError = [this](TObject*) { errors.push_back(panel->ErrorText().c_str()); };
        panel->SetParent(form);
        // Asking for the handle creates the window and its rendering context before any test
        // prints.
        panel->Handle();
    }
    void TearDown() override {
        delete SetPrinter(nullptr);
        Hooks().CreatePrinterStandIn = nullptr;
        ShownFormTest::TearDown();
    }
    // GetPixel returns the colour in blue-green-red order, which is why Red is 0x0000FF and Blue
    // 0xFF0000.
    TColor PageAt(int x, int y) { return GetPixel(page->Handle(), x, y); }

    TOpenGLPanel* panel = nullptr;
    TRecordingCanvas* page = nullptr;
    std::vector<std::string> errors;
};

TEST_F(PrintPanelTest, PictureLandsAtTheMarginInTheScalesSize) {
    struct Case {
        TOpenGLPrintScale scale;
        int pixelsPerInch;
        int right, bottom;  // the picture's far edges on the page; it starts at (53, 53)
    } cases[] = {
        {pglNone, 96, 253, 153},
        {pglProportional, 100, 53 + 600, 53 + 300},
        {pglPrintToFit, 96, 53 + 800, 53 + 400},  // 894 x 694 inside the margins: 4 times
    };
    // Proportional at 100 per inch: 200 / 100 * 300 = 600 dots wide and 100 / 100 * 300 = 300
    // high. Fit: 894 / 200 allows 4 times, 694 / 100 allows 6, so the smaller factor 4 gives 800 x
    // 400.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        panel->SetPrintScale(c.scale);
        panel->SetPixelsPerInch(c.pixelsPerInch);
        panel->PrintOpenGLPanel();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(errors.empty());
        const int width = c.right - 53, height = c.bottom - 53;
        // The two pixels just left of and above the corner must stay white paper.
        EXPECT_EQ(PageAt(52, 60), clWhite);
        EXPECT_EQ(PageAt(60, 52), clWhite);
        EXPECT_EQ(PageAt(53, 53), Red);
        EXPECT_EQ(PageAt(c.right - 1, c.bottom - height / 2 - 1), Red);
        // The page's y grows downwards, so the blue quarter is at the bottom left. Its right edge
        // lies between width / 2 - 1 and width / 2 + 1.
        EXPECT_EQ(PageAt(53, c.bottom - 1), Blue);
        EXPECT_EQ(PageAt(53 + width / 2 - 1, c.bottom - 1), Blue);
        EXPECT_EQ(PageAt(53 + width / 2 + 1, c.bottom - 1), Red);
        EXPECT_EQ(PageAt(c.right, c.bottom - 1), clWhite);
        EXPECT_EQ(PageAt(53, c.bottom), clWhite);
        // A new printer for each case, and `page` nulled so the ASSERT proves this print made one.
        delete SetPrinter(nullptr);
        page = nullptr;
    }
}

TEST_F(PrintPanelTest, ProportionalScaleTakes96ForAResolutionBelowOne) {
    // The fixture never sets a scale, so this uses the panel's default, which the test's name
    // expects to be proportional.
    panel->SetPixelsPerInch(0);
    panel->PrintOpenGLPanel();
    EXPECT_EQ(panel->PixelsPerInch(), 96);
    EXPECT_EQ(PageAt(53 + 624, 53 + 311), Red);  // 200 x 100 at 96 dpi is 625 x 312 dots
    EXPECT_EQ(PageAt(53 + 626, 53 + 311), clWhite);
    // The other scales leave the resolution as it is.
    for (TOpenGLPrintScale scale : {pglNone, pglPrintToFit}) {
        delete SetPrinter(nullptr);
        page = nullptr;
        panel->SetPrintScale(scale);
        panel->SetPixelsPerInch(0);
        panel->PrintOpenGLPanel();
        ASSERT_NE(page, nullptr);
        // The panel keeps reporting 0, so the replacement by 96 applies to the proportional scale
        // only.
        EXPECT_EQ(panel->PixelsPerInch(), 0) << scale;
    }
}

}  // namespace
