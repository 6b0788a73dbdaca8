// The edit-mask engine from any input: the first line is a mask, the rest a text. Every edit
// text made has one character for each place of the mask, conforming is stable, and the place
// queries stay in their range; AddressSanitizer and UndefinedBehaviorSanitizer watch the rest.
#include <cstdint>
#include <string>

#include "cl_mask.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t line = input.find('\n');
    const AnsiString mask = input.substr(0, line);
    const AnsiString text = line == std::string::npos ? "" : input.substr(line + 1);
    const TMaskRules rules(mask);
    const AnsiString editText = rules.EditTextFor(text);
    Check(editText.Length() == rules.Count());
    Check(rules.ConformEditText(editText) == editText);
    const AnsiString conformed = rules.ConformEditText(text);
    Check(conformed.Length() == rules.Count());
    Check(rules.ConformEditText(conformed) == conformed);
    rules.TextFor(editText);
    rules.TextFor(text);
    const int invalid = rules.FirstInvalidPlace(text);
    Check(invalid == -1 || (invalid >= 0 && invalid < rules.Count()));
    rules.FirstInvalidPlace(editText);
    for (int place = 0; place <= rules.Count() + 1; ++place) {
        const int next = rules.NextDataPlace(place), previous = rules.PreviousDataPlace(place);
        Check(next >= 0 && next <= rules.Count());
        Check(previous >= -1 && previous < rules.Count());
        if (place >= 0 && place < rules.Count() && !text.IsEmpty())
            rules.Accept(place, text[1 + place % text.Length()]);
    }
    FormatMaskText(mask, text);
    return 0;
}
