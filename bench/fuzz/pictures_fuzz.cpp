// The pictures that the settings name (the report's header image and signature) from any bytes:
// loaded as the preferences load them, from a file whose extension picks the picture class (GIF,
// bitmap or JPEG, by the bytes' signature), then drawn as the report draws them on a page: the
// header at its size times the printer's scale, centred, and into a picture slot. Loading may
// refuse a file with the picture class's error; drawing raises nothing.
#include <windows.h>

#include <cctype>
#include <fstream>

#include "FuzzDriver.h"
#include "ReportPicture.h"
#include "cl_graphics.h"
#include "cl_sys.h"

namespace {

constexpr int PageWidth = 850, PageHeight = 1100;
constexpr double PrinterScale = 6.5;

const char* ExtensionOf(const uint8_t* data, size_t size) {
    auto starts = [&](const char* signature, size_t at = 0) {
        for (size_t i = 0; signature[i]; ++i)
            if (at + i >= size || std::toupper(data[at + i]) != signature[i]) return false;
        return true;
    };
    if (starts("GIF") || starts("GIF", 4)) return ".gif";
    if (starts("BM")) return ".bmp";
    return ".jpg";
}

AnsiString TempFile(const char* extension) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return AnsiString(folder) + "pictures_fuzz_" + IntToStr(int(GetCurrentProcessId())) + extension;
}

void DrawAsTheReportDoes(TPicture* picture) {
    static TBitmap* const page = [] {
        auto* bitmap = new TBitmap;
        bitmap->SetSize(PageWidth, PageHeight);
        return bitmap;
    }();
    const TRect pageRect(0, 0, PageWidth, PageHeight);
    const double w = picture->Width() * PrinterScale, h = picture->Height() * PrinterScale;
    const int left = static_cast<int>(0.5 * PageWidth - 0.5 * w);
    const int top = static_cast<int>(0.01 * PageHeight);
    DrawReportPicture(page->Canvas(), picture,
                      TRect(left, top, static_cast<int>(w + left), static_cast<int>(h + top)),
                      pageRect);
    const int slotTop = static_cast<int>(0.31 * PageHeight);
    DrawReportPicture(page->Canvas(), picture,
                      TRect(static_cast<int>(0.1 * PageWidth), slotTop,
                            static_cast<int>(0.45 * PageWidth),
                            static_cast<int>(slotTop + 0.16 * PageHeight)),
                      pageRect);
}

}  // namespace

int main(int argc, char** argv) {
    TFuzzTarget target;
    target.Run = [](const uint8_t* data, size_t size) {
        const AnsiString file = TempFile(ExtensionOf(data, size));
        std::ofstream(file.c_str(), std::ios::binary).write(reinterpret_cast<const char*>(data), size);
        TPicture picture;
        try {
            picture.LoadFromFile(file);
        } catch (const Exception&) {
            return;
        }
        DrawAsTheReportDoes(&picture);
    };
    // GIF blocks and sizes, bitmap header fields, JPEG markers.
    target.Dictionary = {"GIF89a", "GIF87a", std::string("\x21\xF9\x04", 3),
                         std::string("\x2C\0\0\0\0", 5), "NETSCAPE2.0", "\xFF\xFF",
                         std::string("\x3B", 1), "BM", std::string("\x28\0\0\0", 4),
                         std::string("\x08\0", 2), std::string("\x18\0", 2),
                         "\xFF\xD8\xFF\xE0", "\xFF\xC0", "\xFF\xC4", "\xFF\xDA", "\xFF\xD9"};
    target.MaxLength = 4096;
    return RunFuzzer(argc, argv, "pictures", target);
}
