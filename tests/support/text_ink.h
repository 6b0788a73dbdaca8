// Where each text drawn on a bitmap leaves its ink. While a recorder lives, every text that the
// program draws with TextOutA or ExtTextOutA is drawn a second time, alone, on a white page of
// the bitmap's size with the same font, alignment, mapping and clipping, and the pixels that it
// darkens there give the text's box in the bitmap's pixels.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "cl_graphics.h"

struct TTextInk {
    std::string Text;
    TRect Box;  // right and bottom exclusive
    HDC Dc;     // the device context drawn on
};

class TTextInkRecorder {
public:
    TTextInkRecorder();
    ~TTextInkRecorder();
    TTextInkRecorder(const TTextInkRecorder&) = delete;
    TTextInkRecorder& operator=(const TTextInkRecorder&) = delete;

    // The texts drawn so far that left ink, in drawing order.
    const std::vector<TTextInk>& Inks() const { return inks_; }
    void Clear() { inks_.clear(); }
    // Called by the text functions while the recorder is installed.
    void Record(HDC dc, const std::string& text, void (*draw)(HDC scratch, const void* call),
                const void* call);

private:
    std::vector<TTextInk> inks_;
    HDC scratch_ = nullptr;
    HBITMAP page_ = nullptr;
    HGDIOBJ oldPage_ = nullptr;
    DWORD* bits_ = nullptr;
    int width_ = 0, height_ = 0;

    bool FitPage(int width, int height);
    TRect InkBox() const;
};

// The pairs of texts whose boxes share pixels, as "\"a\" over \"b\"" lines.
std::vector<std::string> OverlappingTexts(const std::vector<TTextInk>& inks);
