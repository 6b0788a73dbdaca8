/*
 * Parses an edit mask into places, one per character of the edit text, each either a literal or a
 * data place with its kind, required flag and letter case. It then converts between the saved text
 * and the edit text. The constructor is the only writer of places_, saveLiterals_, blank_ and
 * fillFromEnd_; every other method only reads them. EditTextFor and ConformEditText build or
 * repair the edit text, TextFor turns an edit text back into the saved text, and FirstInvalidPlace
 * checks it. AnsiString indexes from 1 while places count from 0, so place p is edit-text
 * character p+1.
 */
#include "cl_mask.h"

#include <algorithm>

#include "cl_locale.h"

namespace {

// ASCII letters count as letters, and so does any byte from 0xC0 up other than 0xD7 and 0xF7. The
// char is widened to unsigned first so that those high bytes compare as large values rather than
// negative ones.
bool IsMaskLetter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
           (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

bool IsMaskDigit(char c) { return c >= '0' && c <= '9'; }

char ApplyCase(char c, TMaskCase letterCase) {
    // Only ASCII letters change case; accepted high bytes keep the case they were typed in.
    if (letterCase == mcUpper && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (letterCase == mcLower && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

// Literal cases leave Kind at its default mkLiteral. ':' and '/' take the separators' values at
// the moment the mask is parsed.
TMaskPlace DataPlace(char c, TMaskCase letterCase) {
    TMaskPlace place;
    place.Case = letterCase;
    switch (c) {
    case 'L': place.Kind = mkLetter; place.Required = true; break;
    case 'l': place.Kind = mkLetter; break;
    case 'A': place.Kind = mkAlphaNumeric; place.Required = true; break;
    case 'a': place.Kind = mkAlphaNumeric; break;
    case 'C': place.Kind = mkAnyChar; place.Required = true; break;
    case 'c': place.Kind = mkAnyChar; break;
    case '0': place.Kind = mkDigit; place.Required = true; break;
    case '9': place.Kind = mkDigit; break;
    case '#': place.Kind = mkDigitOrSign; break;
    case ':': place.Literal = TimeSeparator; break;
    case '/': place.Literal = DateSeparator; break;
    case '_': place.Literal = ' '; break;
    default: place.Literal = c; break;
    }
    return place;
}

}  // namespace

// For "(000) 000;0;*" the loop stops at the first ';' after nine places. ++i steps past it, '0'
// clears saveLiterals_, and the character after the next ';' makes '*' the blank. An empty second
// field, as in "000;;*", leaves saveLiterals_ true. A backslash as the last character falls
// through to DataPlace and becomes a literal backslash.
TMaskRules::TMaskRules(const TEditMask& mask) {
    TMaskCase letterCase = mcAsTyped;
    int i = 1;
    for (; i <= mask.Length() && mask[i] != ';'; ++i) {
        const char c = mask[i];
        if (c == '\\' && i < mask.Length()) {
            TMaskPlace literal;
            literal.Literal = mask[++i];
            places_.push_back(literal);
        } else if (c == '<' && i < mask.Length() && mask[i + 1] == '>') {
            // '<>' is tested before the lone '<' and '>', so the pair restores typed case instead
            // of setting lower case.
            letterCase = mcAsTyped;
            ++i;
        } else if (c == '>') {
            letterCase = mcUpper;
        } else if (c == '<') {
            letterCase = mcLower;
        } else if (c == '!') {
            fillFromEnd_ = true;
        } else {
            places_.push_back(DataPlace(c, letterCase));
        }
    }
    if (++i <= mask.Length() && mask[i] != ';') saveLiterals_ = mask[i++] != '0';
    if (i <= mask.Length() && mask[i] == ';' && i < mask.Length()) blank_ = mask[i + 1];
}

// Out-of-range and literal places take nothing. After a '>' in the mask, an 'L' place given 'b'
// answers 'B'.
char TMaskRules::Accept(int index, char c) const {
    if (index < 0 || index >= Count() || IsLiteral(index)) return '\0';
    const TMaskPlace& place = places_[index];
    bool accepted = false;
    switch (place.Kind) {
    case mkLetter: accepted = IsMaskLetter(c); break;
    case mkAlphaNumeric: accepted = IsMaskLetter(c) || IsMaskDigit(c); break;
    case mkAnyChar: accepted = static_cast<unsigned char>(c) >= ' '; break;
    case mkDigit: accepted = IsMaskDigit(c); break;
    case mkDigitOrSign: accepted = IsMaskDigit(c) || c == '+' || c == '-'; break;
    case mkLiteral: break;
    }
    return accepted ? ApplyCase(c, place.Case) : '\0';
}

// When literals are saved, the text is walked beside the places. A data place takes the next
// character whatever it is, and a literal place consumes one only when it matches. So mask "00-00"
// yields 1,2,3,4 for both "12-34" and "1234".
std::vector<char> TMaskRules::DataOf(const AnsiString& text) const {
    std::vector<char> data;
    if (!saveLiterals_) {
        for (int i = 1; i <= text.Length(); ++i) data.push_back(text[i]);
        return data;
    }
    int next = 1;
    for (int place = 0; place < Count() && next <= text.Length(); ++place) {
        if (!IsLiteral(place)) {
            data.push_back(text[next++]);
        } else if (text[next] == places_[place].Literal) {
            ++next;
        }
    }
    return data;
}

AnsiString TMaskRules::EditTextFor(const AnsiString& text) const {
    std::vector<char> data = DataOf(text);
    int dataPlaces = 0;
    for (int place = 0; place < Count(); ++place)
        if (!IsLiteral(place)) ++dataPlaces;
    // For mask "!999" and text "7", two spaces go in front, so the edit text becomes "__7" with
    // the default blank.
    if (fillFromEnd_ && static_cast<int>(data.size()) < dataPlaces)
        data.insert(data.begin(), dataPlaces - data.size(), ' ');
    AnsiString editText;
    size_t next = 0;
    for (int place = 0; place < Count(); ++place) {
        if (IsLiteral(place)) {
            editText += places_[place].Literal;
            continue;
        }
        const char c = next < data.size() ? data[next++] : ' ';
        // Spaces and the blank itself count as empty; a refused character also shows as the blank.
        const char accepted = c == ' ' || c == blank_ ? '\0' : Accept(place, c);
        editText += accepted ? accepted : blank_;
    }
    return editText;
}

AnsiString TMaskRules::ConformEditText(const AnsiString& editText) const {
    // A string whose length differs cannot be matched place by place, so it is rebuilt as if it
    // were a saved text.
    if (editText.Length() != Count()) return EditTextFor(editText);
    AnsiString conformed = editText;
    for (int place = 0; place < Count(); ++place) {
        char& c = conformed[place + 1];
        if (IsLiteral(place))
            c = places_[place].Literal;
        else if (c != blank_)
            c = Accept(place, c) ? Accept(place, c) : blank_;
    }
    return conformed;
}

AnsiString TMaskRules::TextFor(const AnsiString& editText) const {
    AnsiString text;
    for (int place = 0; place < Count() && place < editText.Length(); ++place) {
        const char c = editText[place + 1];
        if (IsLiteral(place)) {
            if (saveLiterals_) text += c;
        } else {
            // Blanks come back as spaces in the saved text.
            text += c == blank_ ? ' ' : c;
        }
    }
    return text;
}

int TMaskRules::FirstInvalidPlace(const AnsiString& editText) const {
    for (int place = 0; place < Count(); ++place) {
        if (IsLiteral(place)) continue;
        // Places past the end of a short edit text count as blank.
        const char c = place < editText.Length() ? editText[place + 1] : blank_;
        const bool empty = c == blank_ || c == ' ';
        // A filled place fails when Accept would store something else. For example, a typed 'b' in
        // an upper-case place fails because Accept answers 'B'.
        if (empty ? places_[place].Required : Accept(place, c) != c) return place;
    }
    return -1;
}

// A negative index starts the search at place 0.
int TMaskRules::NextDataPlace(int index) const {
    while (index < Count() && (index < 0 || IsLiteral(index))) ++index;
    return std::min(index, Count());
}

int TMaskRules::PreviousDataPlace(int index) const {
    for (index = std::min(index, Count()) - 1; index >= 0 && IsLiteral(index); --index) {}
    return index;
}

// A mask with no places, such as one holding only '!' or case marks, leaves the value untouched.
AnsiString FormatMaskText(const TEditMask& mask, const AnsiString& value) {
    const TMaskRules rules(mask);
    return rules.IsEmpty() ? value : rules.EditTextFor(value);
}
