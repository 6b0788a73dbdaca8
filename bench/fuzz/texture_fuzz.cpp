// Targa files and texture packages from any bytes: ParseTGA, LoadTGA through a file now and
// then, and ParseTexturePackage by the name of the package's first entry and by another name.
// Readers answer with a status or no texture; nothing may leave them.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

#include "FuzzDriver.h"
#include "OpenGLPanel.h"
#include "OpenGLTextures.h"

namespace {

// A loaded image must hold 4 bytes a pixel, for example 24 bytes for 3 x 2; a refused one must
// keep no pixels.
void CheckTarga(int status, const TargaImage& image) {
    if (status == tgaLoaded && image.Pixels.size() != size_t(image.Width) * image.Height * 4)
        throw std::logic_error("pixels of another size than width x height x 4");
    if (status != tgaLoaded && !image.Pixels.empty())
        throw std::logic_error("pixels kept for a refused file");
}

// The file name carries the process ID, so harness processes running side by side write separate
// files; each call writes over the last input.
void LoadThroughAFile(const uint8_t* data, size_t size) {
    static const std::string file = [] {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        return std::string(folder) + "texture_fuzz_" + std::to_string(GetCurrentProcessId()) + ".tga";
    }();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> pixels;
    int width = -1, height = -1, bits = 0;
    const int status = TOpenGLPanel::LoadTGA(file.c_str(), pixels, &width, &height, bits);
    // The size check runs only for tgaLoaded, so the starting -1 width and height are never
    // multiplied for a refused file.
    if (status == tgaLoaded && pixels.size() != size_t(width) * height * 4)
        throw std::logic_error("LoadTGA: pixels of another size than width x height x 4");
}

}  // namespace

int main(int argc, char** argv) {
    TFuzzTarget target;
    target.Run = [](const uint8_t* data, size_t size) {
        static unsigned inputs = 0;
        TargaImage image;
        CheckTarga(ParseTGA(data, size, image), image);
        // The counter lives across calls, so only every 64th input also goes through the slower
        // path of writing and reading a file.
        if (++inputs % 64 == 0) LoadThroughAFile(data, size);
        // The name is at most 8 bytes from offset 4 and stops at the first zero; with fewer than
        // 12 bytes the name stays empty.
        const AnsiString first =
            size >= 12 ? AnsiString(std::string(reinterpret_cast<const char*>(data) + 4,
                                                strnlen(reinterpret_cast<const char*>(data) + 4, 8)))
                       : AnsiString();
        // Packages are checked at 3 bytes a pixel, while Targa images use 4.
        for (const AnsiString& name : {first, AnsiString("FLOOR")})
            if (auto texture = ParseTexturePackage(data, size, name))
                if (texture->TexPixels.size() != size_t(texture->TexWidth) * texture->TexHeight * 3)
                    throw std::logic_error("package: pixels of another size than width x height x 3");
    };
    target.Dictionary = {std::string("\x02\0", 2), std::string("\x0A\0", 2), "\x18", " ",
                         "\xFF\xFF", std::string("\x80\0", 2), "\x81", "\xFF"};
    target.MaxLength = 1 << 16;
    return RunFuzzer(argc, argv, "texture", target);
}
