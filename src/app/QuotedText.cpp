#include "QuotedText.h"

#include <windows.h>

namespace {

// The character boundary at or before the byte count `bytes` (at or after it when `after`),
// found from the start: a byte's place in double-byte text shows only from there.
int CharacterBoundary(const AnsiString& text, int bytes, bool after) {
    int boundary = 0;
    while (boundary < text.Length()) {
        const int next = boundary + (IsDBCSLeadByte(static_cast<BYTE>(text[boundary + 1])) ? 2 : 1);
        if (next > bytes) return after && boundary < bytes ? next : boundary;
        boundary = next;
    }
    return boundary;
}

}  // namespace

AnsiString CutAtTheEnd(const AnsiString& text) {
    if (text.Length() <= QuotedTextLength) return text;
    return text.SubString(1, CharacterBoundary(text, QuotedTextLength, false)) + "...";
}

AnsiString CutInTheMiddle(const AnsiString& text) {
    if (text.Length() <= QuotedTextLength) return text;
    const int half = QuotedTextLength / 2;
    const int head = CharacterBoundary(text, half, false);
    const int tail = CharacterBoundary(text, text.Length() - half, true);
    return text.SubString(1, head) + "..." + text.SubString(tail + 1, text.Length() - tail);
}
