// Quoted literals ('text' or "text") in the date-time and number format strings, which both
// formatters copy through as they stand.
#pragma once

#include <string>

inline bool IsQuote(char c) { return c == '\'' || c == '"'; }

// The text of the quoted literal that starts at `at` (up to the end when it is not closed);
// `at` moves past it.
inline std::string QuotedText(const std::string& s, size_t& at) {
    const size_t close = s.find(s[at], at + 1);
    const size_t end = close == std::string::npos ? s.size() : close;
    std::string text = s.substr(at + 1, end - at - 1);
    at = close == std::string::npos ? s.size() : close + 1;
    return text;
}
