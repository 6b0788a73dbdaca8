// The pages of an input PDF handed to the caller one by one through its callback, and the
// caller's requests for the text or the picture of the page in hand.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "PePDFEngine.h"

namespace pdfengine {

// Reads the PDF file within the engine's input limits, reports the count of its pages that can
// be loaded (callback code 2) and hands over each page's record (code 3) until the caller sets
// the record's stop request. With `withText` each record's text capacity holds the page's whole
// text. Returns why the file or a page cannot be read, or an empty text when all went well.
std::string DeliverInputPages(const std::string& fileName, bool withText,
                              pepdf::Callback callback, void* sender);

// For the record in hand, while the callback has it: copies up to `length` characters of the
// page's text into `buffer` (when given) and draws the page on `dc` at `resolution` dots per
// inch (when given). Returns the characters copied; 0 for any other record. A page whose text
// or picture passes its budget answers -1 and ends the reading once the callback returns.
int32_t ProcessInputPage(void* record, char* buffer, int32_t length, HDC dc, int32_t resolution);

}  // namespace pdfengine
