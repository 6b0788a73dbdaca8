/*
 * Text helpers for ANSI strings that may hold double-byte characters: a formatter for numbered
 * inserts, a right trim, a one-character copy and a command-line splitter. The double-byte helpers
 * step through the text by CharLength, so a lead byte and its trail byte are always handled as one
 * character.
 */
#include "UiShellStrings.h"

#include <windows.h>

#include "cl_except.h"

const char* const SFormatStrPosTooMany = "FormatStrPos: Too many substitution strings";

namespace {

constexpr size_t kMaxSubstitutions = 50;
constexpr size_t kMaxInserts = 99;

bool IsLeadByte(const AnsiString& text, int position) {
    return IsDBCSLeadByte(static_cast<BYTE>(text[position]));
}

int CharLength(const AnsiString& text, int position) {
    // A lead byte in the last position counts as one byte, so no step reads past the end; e.g. in
    // a text of length 5 a lead byte at 4 gives 2, at 5 gives 1.
    return IsLeadByte(text, position) && position < text.Length() ? 2 : 1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The command-line scanner's states.
enum class TScan { Between, Plain, Quoted };

// The parameter is trimmed on the right and dropped if nothing is left, so an empty or all-blank
// quoted pair adds nothing; the buffer is always emptied for the next parameter.
void AddParameter(AnsiString& parameter, TStrings* parameters) {
    const AnsiString trimmed = TrimRightDB(parameter);
    if (!trimmed.IsEmpty()) parameters->Add(trimmed);
    parameter = AnsiString();
}

}  // namespace

AnsiString FormatStrPos(const AnsiString& format, const std::vector<AnsiString>& strings) {
    if (format.IsEmpty()) return AnsiString();
    if (strings.size() > kMaxSubstitutions) throw Exception(SFormatStrPosTooMany);
    // A format may name any insert up to %99: those past the strings given insert nothing
    // instead of reading past the array.
    std::vector<DWORD_PTR> arguments(kMaxInserts, reinterpret_cast<DWORD_PTR>(""));
    for (size_t i = 0; i < strings.size(); ++i)
        arguments[i] = reinterpret_cast<DWORD_PTR>(strings[i].c_str());
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
        format.c_str(), 0, 0, reinterpret_cast<char*>(&buffer), 256,
        reinterpret_cast<va_list*>(arguments.data()));
    // A zero length or no allocated buffer gives an empty string; a buffer the call allocated is
    // freed with LocalFree in every case.
    const AnsiString result = length && buffer ? AnsiString(buffer, length) : AnsiString();
    if (buffer) LocalFree(buffer);
    return result;
}

AnsiString TrimRightDB(const AnsiString& text) {
    int end = 0;
    // end tracks the last byte of the last character that is double-byte or above a space; e.g.
    // "ab \t" ends at 2 and gives "ab", and empty or all-blank text gives "".
    for (int i = 1; i <= text.Length(); i += CharLength(text, i)) {
        const int length = CharLength(text, i);
        if (length == 2 || static_cast<BYTE>(text[i]) > 32) end = i + length - 1;
    }
    return text.SubString(1, end);
}

void CopyCharDB(int& position, const AnsiString& text, AnsiString& destination) {
    const int length = CharLength(text, position);
    destination += text.SubString(position, length);
    position += length;
}

// E.g. a "b c"d gives a, b c and d, and ab"cd" gives ab and cd, as a quote also ends a plain
// parameter; blanks and quotes count only outside double-byte characters.
void ParametizeCmdLineDB(const AnsiString& commandLine, TStrings* parameters) {
    TScan state = TScan::Between;
    AnsiString parameter;
    int i = 1;
    while (i <= commandLine.Length()) {
        const char c = commandLine[i];
        const bool lead = IsLeadByte(commandLine, i);
        if (state == TScan::Between) {
            if (!lead && IsBlank(c)) {
                ++i;
            } else if (!lead && c == '"') {
                state = TScan::Quoted;
                ++i;
            } else {
                state = TScan::Plain;
                CopyCharDB(i, commandLine, parameter);
            }
        } else if (state == TScan::Plain) {
            if (!lead && (IsBlank(c) || c == '"')) {
                AddParameter(parameter, parameters);
                state = c == '"' ? TScan::Quoted : TScan::Between;
                ++i;
            } else {
                CopyCharDB(i, commandLine, parameter);
            }
        } else if (!lead && c == '"') {
            AddParameter(parameter, parameters);
            state = TScan::Between;
            ++i;
        } else {
            CopyCharDB(i, commandLine, parameter);
        }
    }
    // The last parameter needs no closing blank or quote, and an unclosed quote still adds what it
    // gathered.
    AddParameter(parameter, parameters);
}
