// A canvas on a page of the print preview shown below its size: where the system would draw a
// text's letters solid at that size, the text is drawn larger and shrunk onto the page.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "cl_graphics.h"

class TScratchPage;

// Draws on `page` (32 bits a pixel) through its device context and mapping. The system draws
// the letters of a font solid at the sizes the font asks for (the report's face from 9 to 16
// pixels), where a shape finer than a pixel is either a whole pixel or none: a bowl or the gap
// between two letters closes ("Iressure", "Hags"). Such a text is drawn Oversampling times
// larger, alone, and each page pixel takes the ink of the larger pixels it covers, times
// InkGain, in the font's colour: a stroke of a third of a pixel still shows dark, a gap of most
// of one light. A text the system smooths at the page's size, and any text drawn on a brush,
// turned or aligned otherwise than at its top left corner, is drawn as by any canvas.
class TOversampledTextCanvas : public TCanvas {
public:
    static constexpr int Oversampling = 3;
    static constexpr double InkGain = 2;

    explicit TOversampledTextCanvas(TBitmap& page);
    ~TOversampledTextCanvas() override;
    TOversampledTextCanvas(const TOversampledTextCanvas&) = delete;
    TOversampledTextCanvas& operator=(const TOversampledTextCanvas&) = delete;

    void TextOut(int x, int y, const AnsiString& text) override;

private:
    // A font made for the scratch pages, deleted with the canvas.
    struct TFontHandle {
        explicit TFontHandle(const LOGFONTA& font);
        ~TFontHandle();
        TFontHandle(const TFontHandle&) = delete;
        TFontHandle& operator=(const TFontHandle&) = delete;
        HFONT Handle;
    };

    // The canvas's font in `quality`, made once.
    HFONT FontOf(BYTE quality);
    bool DrawnSolidAtItsSize();
    TScratchPage* LargePage(int width, int height);
    void DrawOversampled(int x, int y, const AnsiString& text);

    // The least scratch page made for a text drawn larger, in its pixels.
    static constexpr int LargePageLeastWidth = 1024, LargePageLeastHeight = 128;

    TBitmap& page_;
    // By the bytes of a logical font.
    std::map<std::string, std::unique_ptr<TFontHandle>> fonts_;
    std::map<std::string, bool> drawnSolid_;
    std::unique_ptr<TScratchPage> large_;
};
