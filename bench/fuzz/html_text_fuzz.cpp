// The chart's HTML text from any text: drawn into a bitmap and measured, with image hooks that
// give every source a small bitmap. The walk may raise its parser error, its two FONT messages
// and conversion errors; nothing else may leave it.
#include "FuzzDriver.h"
#include "PlotCanvas3D.h"
#include "PlotHtml.h"
#include "cl_graphics.h"
#include "cl_streams.h"
#include "cl_except.h"

namespace {

// A 2 x 2 bitmap file.
const std::string& SmallBitmapFile() {
    // The bytes are built once, on first use, and kept for the process, so every download hook
    // call writes the same 2 x 2 file without making a bitmap or stream per input.
    static const std::string bytes = [] {
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(2, 2);
        TMemoryStream stream;
        bitmap.SaveToStream(&stream);
        return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
    }();
    return bytes;
}

// Pos answers 1 only when the message starts with the FONT text, so any FONT message that begins
// that way passes, as do the parser's own exception and EConvertError.
bool IsWalkError(const Exception& e) {
    return dynamic_cast<const HtmlParserException*>(&e) || dynamic_cast<const EConvertError*>(&e) ||
           e.Message().Pos("Unknown field in FONT") == 1;
}

}  // namespace

int main(int argc, char** argv) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(400, 200);
    TPlotCanvas3D* canvas = new TPlotCanvas3D;
    canvas->SetUseBuffer(false);
    // The canvas draws straight into the 400 x 200 bitmap, with no buffer of its own.
    canvas->InitWindow(bitmap.Canvas(), nullptr, clWhite, false, Rect(0, 0, 400, 200));
    // The compare is case-sensitive: only ".BMP" gets a picture class, and every other extension
    // gets nullptr.
    GraphicFileExtension = [](const AnsiString& extension) -> TGraphic* {
        return extension == ".BMP" ? new TBitmap : nullptr;
    };
    // Every source, whatever its name, gets the small bitmap file, and the hook answers 0.
    GraphicDownload = [](const AnsiString&, TMemoryStream* stream) {
        stream->WriteBuffer(SmallBitmapFile().data(), static_cast<int>(SmallBitmapFile().size()));
        return 0;
    };
    TFuzzTarget target;
    target.Run = [canvas](const uint8_t* data, size_t size) {
        const AnsiString text(std::string(reinterpret_cast<const char*>(data), size));
        // The font is reset before each pass, so a FONT change left by the drawing pass, or by one
        // cut short by an exception, does not carry into the measuring pass.
        for (bool draw : {true, false}) {
            canvas->Font()->SetName("Arial");
            canvas->Font()->SetSize(10);
            canvas->Font()->SetStyle({});
            try {
                if (draw)
                    HtmlTextOut(canvas, 5, 7, text);
                else
                    HtmlTextExtent(canvas, text);
            } catch (const Exception& e) {
                // Any other exception leaves Run, where the driver counts it by type and message.
                if (!IsWalkError(e)) throw;
            }
        }
    };
    target.Dictionary = {"<FONT ", "size=", "name=", "color=", "weight=", "<IMG ", "src=a.bmp ",
                         "width=", "height=", ">", "</>", "</FONT>", "<BIG>", "<SMALL>",
                         "<SUB>", "</SUB>", "<SUPER>", "</SUPER>", "<H1>", "<BR>", "<HR>",
                         "<CENTER>", "<PRE>", "<B>", "</B>", "&lt;", "&amp;", "\r\n", "+", "-",
                         "\"", "#FF00FF", "clRed", "$FF"};
    return RunFuzzer(argc, argv, "html_text", target);
}
