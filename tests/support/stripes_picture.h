// A small picture of four upright stripes, 10 by 20 pixels each: red, lime, blue, black.
#pragma once

#include <memory>

#include "cl_graphics.h"

inline std::unique_ptr<TBitmap> StripesPicture() {
    auto stripes = std::make_unique<TBitmap>();
    stripes->SetPixelFormat(pf24bit);
    stripes->SetSize(40, 20);
    const TColor colours[] = {clRed, clLime, clBlue, clBlack};
    for (int i = 0; i < 4; ++i) {
        stripes->Canvas()->Brush()->SetColor(colours[i]);
        stripes->Canvas()->FillRect(TRect(i * 10, 0, i * 10 + 10, 20));
    }
    return stripes;
}
