// The class library's number texts from any input: the first line is a FormatFloat pattern,
// the rest a text read as integers and as a float, whose value is then written in every
// format. Only EConvertError may leave the readers; AddressSanitizer and
// UndefinedBehaviorSanitizer watch the rest.
#include <cstdint>
#include <string>

#include "cl_except.h"
#include "cl_locale.h"
#include "cl_number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t line = input.find('\n');
    const AnsiString pattern = input.substr(0, line);
    const AnsiString text = line == std::string::npos ? "" : input.substr(line + 1);
    DecimalSeparator = size % 2 ? ',' : '.';
    ThousandSeparator = size % 2 ? '.' : ',';
    Extended value = 0;
    try {
        value = StrToFloat(text);
    } catch (const EConvertError&) {
    }
    for (auto read : {+[](const AnsiString& s) { StrToInt(s); },
                      +[](const AnsiString& s) { StrToInt64(s); }}) {
        try {
            read(text);
        } catch (const EConvertError&) {
        }
    }
    for (Extended v : {value, -value, Extended(size) / 7}) {
        FormatFloat(pattern, v);
        FloatToStr(v);
        for (int format = ffGeneral; format <= ffNumber; ++format)
            FloatToStrF(v, static_cast<TFloatFormat>(format), 1 + int(size % 18), int(size % 19));
    }
    return 0;
}
