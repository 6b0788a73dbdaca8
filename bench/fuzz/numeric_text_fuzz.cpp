// The numeric edit's text from any input: the first line is a display format, the rest the
// text. The text is read as a number whatever it holds (EvaluateNumericText, with '.' or ','
// as the decimal separator), the value shown again through the format, and the class
// library's conversions tried on the text; only those conversions may raise, EConvertError.
#include "FuzzDriver.h"
#include "UiNumericEdit.h"
#include "cl_except.h"
#include "cl_number.h"

int main(int argc, char** argv) {
    TFuzzTarget target;
    target.Run = [](const uint8_t* data, size_t size) {
        const std::string input(reinterpret_cast<const char*>(data), size);
        const size_t line = input.find('\n');
        const AnsiString format = input.substr(0, line);
        const AnsiString text = line == std::string::npos ? "" : input.substr(line + 1);
        for (char separator : {'.', ','}) {
            const Extended value = EvaluateNumericText(text, separator);
            FormatFloat(format, value);
            FormatFloat(",0;(,0)", value);
            FloatToStrF(value, ffNumber, 15, 2);
            FloatToStr(value);
        }
        try {
            const Extended value = StrToFloat(text);
            FloatToStrF(value, static_cast<TFloatFormat>(size % 4), 1 + size % 18, size % 19);
        } catch (const EConvertError&) {
        }
        try {
            StrToInt64(text);
        } catch (const EConvertError&) {
        }
    };
    target.Dictionary = {"0", "#", ",", ".", ";", "E+", "E-", "e", "\"", "'", "(", ")", "-", "+",
                         "$", "%", "\n"};
    return RunFuzzer(argc, argv, "numeric_text", target);
}
