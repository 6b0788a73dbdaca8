// The bitmaps Poppler's JBIG2 decoder makes for an image before it decodes a bit of it, read
// from the segments' headers alone: a bitmap for each page information segment (a striped page
// grows as far down as the regions placed on it at once reach) and for each region segment,
// and the table of each segment's referred-to segments.
#pragma once

class Dict;
class Stream;

namespace pdfengine {

// Whether a stream's filters, as its dictionary names them, decode it as JBIG2 data.
bool IsJbig2Coded(Dict* stream);

// The pixels (bits) of those bitmaps for an image stream decoded by a JBIG2 filter anywhere in
// its chain, with its global segments; 0 for any other stream. Unbounded when a segment's length
// is left unknown, as nothing after it can be told without decoding it.
double Jbig2Pixels(Stream* image);

// The same for segments on their own, globals (if any) first.
double Jbig2Pixels(Stream* globals, Stream* segments);

}  // namespace pdfengine
