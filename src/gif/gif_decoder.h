// The LZW decoder of GIF table-based image data: minimum code size, data sub-blocks and
// variable-length codes of at most 12 bits, turned into one palette index per pixel.
#pragma once

#include <cstdint>

#include "gif_io.h"
#include "gif_types.h"

struct TGIFPixelTarget {
    uint8_t* Pixels;   // Width x Height bytes, rows top to bottom, already holding the fill value
    int Width;
    int Height;
    bool Interlaced;
};

// Decodes the image data at the stream's position into target. Pixels the data does not reach
// keep their value. Damaged tables and code sizes above 11 raise GIFException; truncated data,
// data that ends before the last pixel and codes the table cannot hold warn through warning and
// return normally. Answers false when the stream ended before every
// pixel was decoded (the file is cut inside the data), true otherwise, also when the data itself
// ended early with its end code or its terminator.
bool DecompressImageData(TGIFByteStream& stream, const TGIFPixelTarget& target,
                         const TGIFWarningSink& warning);
// The frame readers' refusal of a file cut inside a frame's image data: "Premature end of data".
void RefuseCutImageData();

extern const char* const sCircularTable;
extern const char* const sBadCodeSize;
extern const char* const sBitUnderrun;
extern const char* const sEarlyEndCode;
extern const char* const sCodeBeyondTable;
extern const char* const sNoFirstPixel;
