// Windows can be created, shown and painted on the test display.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Display, ShowsAWindowAndReadsBackItsPixels) {
    HWND window = CreateWindowExA(0, "STATIC", "probe", WS_POPUP | WS_VISIBLE, 10, 10, 40, 30,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT area{0, 0, 40, 30};
    FillRect(dc, &area, red);
    GdiFlush();
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
    DeleteObject(red);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

// The face the system gives for a font asked for by name and character set.
std::string FaceGiven(const char* name, BYTE charset) {
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, charset, 0, 0, 0, 0, name);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
    return face;
}

// Wine draws caption buttons with its font "Marlett" and lays out message boxes in its "Tahoma":
// the session's prefix has both, so a close button is a cross, not the letter "r".
TEST(Display, HasWinesOwnCaptionAndDialogFonts) {
    EXPECT_EQ(FaceGiven("Marlett", SYMBOL_CHARSET), "Marlett");
    EXPECT_EQ(FaceGiven("Tahoma", DEFAULT_CHARSET), "Tahoma");

    const int size = 32;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT button{0, 0, size, size};
    DrawFrameControl(dc, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    GdiFlush();
    // A cross has ink near all four corners of its middle square, a letter "r" not at its foot
    // on the right.
    const auto* pixels = static_cast<const uint32_t*>(bits);
    auto inkIn = [&](int left, int top) {
        for (int y = top; y < top + size / 4; ++y)
            for (int x = left; x < left + size / 4; ++x)
                if ((pixels[y * size + x] & 0xFFFFFF) == 0) return true;
        return false;
    };
    const int inner = size / 4, outer = size / 2;
    EXPECT_TRUE(inkIn(inner, inner) && inkIn(outer, inner));
    EXPECT_TRUE(inkIn(inner, outer) && inkIn(outer, outer));
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

}  // namespace
