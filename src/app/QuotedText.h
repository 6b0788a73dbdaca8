// Texts that the program's messages quote from the user's files (a settings value, a picture's
// path): a long one is cut, so that the box stays within the screen and what follows stays read.
#pragma once

#include "cl_string.h"

// How many characters of a long text a message quotes.
constexpr int QuotedTextLength = 64;

// The text, or its first QuotedTextLength characters followed by "...".
AnsiString CutAtTheEnd(const AnsiString& text);
// The text, or its first and last QuotedTextLength / 2 characters with "..." between them: a
// path keeps its drive and its file's name.
AnsiString CutInTheMiddle(const AnsiString& text);
