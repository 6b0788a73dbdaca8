// The test data file from any text. A file is read whole or refused with ETestFileError naming
// its line; a file that opens saves a file that opens again, and then the same file again,
// as Save and Open do. The raw-data text the user copies is built from every opened test too.
#include <memory>
#include <stdexcept>

#include "FuzzDriver.h"
#include "RawDataText.h"
#include "cl_lists.h"
#include "TestDataFile.h"

namespace {

std::unique_ptr<TLoadedTest> Open(const AnsiString& text) {
    auto test = std::make_unique<TLoadedTest>();
    TStringStream stream(text);
    ReadTestDataFile(stream, *test);
    return test;
}

AnsiString Saved(const TLoadedTest& test) {
    return TestDataFileText(test.Record, test.Window, "1.2.0.0");
}

// The first line where the two texts differ, as "<line> -> <line>".
std::string FirstDifference(const AnsiString& before, const AnsiString& after) {
    TStringList a, b;
    a.SetText(before);
    b.SetText(after);
    int line = 0;
    while (line < a.Count() && line < b.Count() && a[line] == b[line]) ++line;
    auto at = [line](const TStringList& list) { return line < list.Count() ? list[line].str() : "(end)"; };
    return "line " + std::to_string(line + 1) + ": '" + at(a) + "' -> '" + at(b) + "'";
}

}  // namespace

int main(int argc, char** argv) {
    TFuzzTarget target;
    target.Run = [](const uint8_t* data, size_t size) {
        std::unique_ptr<TLoadedTest> test;
        try {
            test = Open(std::string(reinterpret_cast<const char*>(data), size));
        } catch (const ETestFileError&) {
            return;
        }
        RawDataText(test->Record, true, "1.2.0.0");
        // A value read from a line without a TAB keeps its blanks, which the next reading
        // trims: from the second saving on, the file stays the same.
        AnsiString saved = Saved(*test);
        for (int generation = 0; generation < 2; ++generation) {
            std::unique_ptr<TLoadedTest> reopened;
            try {
                reopened = Open(saved);
            } catch (const ETestFileError& e) {
                throw std::runtime_error("a saved file does not open: " + e.Message().str());
            }
            const AnsiString again = Saved(*reopened);
            if (generation == 1 && again != saved)
                throw std::runtime_error("a saved file opens as another test: " +
                                         FirstDifference(saved, again));
            saved = again;
        }
    };
    target.Dictionary = {"\t", "\r\n", "\n", "Date:\t ", "M", " ", "6915", "6916", "01/31/2026",
                         "12:30", "24:00", "02/30/2026", "-3.4028E+38", "1e39", "720", "721"};
    target.MaxLength = 64 * 1024;
    return RunFuzzer(argc, argv, "test_file", target);
}
