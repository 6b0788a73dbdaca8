/*
 * Checks the shell string helpers: splitting a command line into parameters, trimming the right
 * end, copying one character by position, and positional inserts. Parameters copies the
 * TStringList that ParametizeCmdLineDB fills into a std::vector, so a whole result compares in one
 * EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include "UiShellStrings.h"
#include "cl_except.h"

namespace {

std::vector<std::string> Parameters(const char* commandLine) {
    TStringList list;
    ParametizeCmdLineDB(commandLine, &list);
    std::vector<std::string> result;
    for (int i = 0; i < list.Count(); ++i) result.push_back(list[i].c_str());
    return result;
}

TEST(ParametizeCmdLineDB, QuotesGroupBlanksAndEmptyParametersAreDropped) {
    using P = std::vector<std::string>;
    EXPECT_EQ((P{"plain", "two words", "last"}), Parameters("plain \"two words\" last"));
    EXPECT_EQ((P{"a", "b c"}), Parameters("a \"b c   \""));
    EXPECT_EQ((P{"x", "y"}), Parameters("x \"\" y"));
    // A quote starts a new parameter even with no blank before it, so "word" and "quoted" come
    // apart.
    EXPECT_EQ((P{"word", "quoted"}), Parameters("word\"quoted\""));
    EXPECT_EQ((P{"tab", "sep"}), Parameters("\ttab\t sep  "));
    // A quote left open runs to the end of the line and still makes a parameter.
    EXPECT_EQ((P{"unclosed quote"}), Parameters("\"unclosed quote"));
    EXPECT_EQ(P{}, Parameters("   "));
}

TEST(TrimRightDB, DropsTrailingBlanksAndControlCharacters) {
    EXPECT_STREQ("word", TrimRightDB("word \t ").c_str());
    EXPECT_STREQ("", TrimRightDB("   ").c_str());
    EXPECT_STREQ(" in", TrimRightDB(" in\r\n").c_str());
}

TEST(CopyCharDB, CopiesOneCharacterAndSteps) {
    AnsiString copied;
    int position = 2;
    // Position 2 picks 'b', so positions count from 1, and the call moves the position past the
    // copied character.
    CopyCharDB(position, "abc", copied);
    EXPECT_STREQ("b", copied.c_str());
    EXPECT_EQ(3, position);
}

TEST(FormatStrPos, InsertsByPosition) {
    EXPECT_STREQ("b then a", FormatStrPos("%2 then %1", {"a", "b"}).c_str());
    EXPECT_STREQ("", FormatStrPos("", {"a"}).c_str());
    // Each "\n" in the format comes out as "\r\n".
    EXPECT_STREQ("Unable to create the folder 'X'\r\n\r\nDenied",
                 FormatStrPos("Unable to create the folder '%2'\n\n%1", {"Denied", "X"}).c_str());
}

// Inserts the format names past the strings given insert nothing, up to the last one a format
// can name.
TEST(FormatStrPos, InsertsBeyondTheStringsGivenAreEmpty) {
    EXPECT_STREQ("a|||.", FormatStrPos("%1|%2|%3|%99.", {"a"}).c_str());
    EXPECT_STREQ("[]", FormatStrPos("[%50]", {}).c_str());
}

TEST(FormatStrPos, TakesAtMostFiftyStrings) {
    std::vector<AnsiString> strings(50, "s");
    strings[49] = "last";
    EXPECT_STREQ("last", FormatStrPos("%50", strings).c_str());
    // A 51st string makes FormatStrPos throw before any insert is made.
    strings.push_back("one too many");
    try {
        FormatStrPos("%1", strings);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ("FormatStrPos: Too many substitution strings", e.Message().c_str());
    }
}

}  // namespace
