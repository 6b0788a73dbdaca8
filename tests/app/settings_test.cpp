// The settings file: defaults of a missing file, decimal and "0x" ports, Booleans and floats
// that do not convert, and the reading and writing orders of the report preferences.
#include <gtest/gtest.h>

#include <windows.h>

#include <cfloat>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Radon.h"
#include "SettingsFile.h"
#include "cl_except.h"
#include "cl_forms.h"
#include "cl_number.h"
#include "cl_sys.h"
#include "test_pump.h"

namespace {

// Tests the settings-file readers and writers against a real INI file in the temp folder. The
// fixture gives each test a path unique to the process; SetUp and TearDown delete that path, so
// every test starts with no file. Write puts raw CRLF text at the path, a TIniFile opened on it
// does the reading, and Lines lists the key=value lines in file order so a test can check where
// keys were placed. Findings objects collect values that are present but unusable, and
// UnusableSettingsText turns them into the user's message. The last test works on the program's
// own settings file and the global Monitor, and puts back the previous monitor when it ends.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GetTempPathA fills the buffer with the temp folder ending in a backslash, so the name
        // can be appended directly.
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        // The process id in the name keeps test processes that run at the same time from sharing
        // one file.
        path = std::string(folder) + "settings_test_" + std::to_string(GetCurrentProcessId()) +
               ".INI";
        // Removed before every test: MissingFileGivesEveryDefault and FreshFileGetsTheWritingOrder
        // depend on the file being absent.
        DeleteFileA(path.c_str());
    }
    void TearDown() override { DeleteFileA(path.c_str()); }
    // Binary mode writes each "\r\n" exactly as given. The temporary stream is closed at the end
    // of the statement, so the TIniFile built next sees the whole text.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // The "key=value" lines of the file in file order.
    std::vector<std::string> Lines() {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // Keeps a trailing carriage return out of the compared text, so a line compares as
            // "Port=4" and not "Port=4\r".
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Section headers and blank lines hold no '=', so only entries remain and each is
            // compared without its section.
            if (line.find('=') != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    // Full path of this test's INI file; every helper and every TIniFile in the fixture uses it.
    std::string path;
};

TEST_F(SettingsFileTest, MissingFileGivesEveryDefault) {
    TIniFile ini(path.c_str());
    // With no file, the port reads as 1.
    EXPECT_EQ(ReadPort(ini), 1);
    const TPrintSettings s = ReadPrintSettings(ini);
    EXPECT_EQ(s.InspectorName, "");
    EXPECT_TRUE(s.PrintAtomosphericConditions && s.PrintWind && s.PrintMonitorLocation &&
                s.PrintStructureType && s.PrintYearBuilt && s.PrintSQFT &&
                s.PrintOverallAverage && s.PrintEPAAverage && s.DisplayDataOnChart);
    EXPECT_FALSE(s.CreateCoverPage || s.PrintRiskInformation || s.PrintUnderstandingResults ||
                 s.PrintSignatureOnFirstPage);
    EXPECT_EQ(s.LetterHeadSpace, 0.0f);
    EXPECT_EQ(s.ActionLevel, 4.0);
    EXPECT_EQ(s.HeaderImageAlignment, 1);
    EXPECT_EQ(s.PrintFactor, 6.5);
    // INVALID_FILE_ATTRIBUTES means the file still does not exist, so reading the defaults never
    // creates it.
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SettingsFileTest, PortIsDecimalOrHexAndAnythingElseIsTheDefault) {
    const struct {
        const char* text;
        int port;
    } cases[] = {{"3", 3}, {"0x3", 3}, {"0X0a", 10}, {"three", 1}, {"", 1}, {"$3", 1},
                 {"7 ", 7}};
    for (const auto& c : cases) {
        // Each case rewrites the whole file, so only that case's Port line is present.
        Write(std::string("[ComPort]\r\nPort=") + c.text + "\r\n");
        TIniFile ini(path.c_str());
        // The quoted text is printed with a failure so an empty or space-ended case can be told
        // apart.
        EXPECT_EQ(ReadPort(ini), c.port) << "'" << c.text << "'";
    }
    // Opened over the last case's file, which still holds "Port=7 ".
    TIniFile ini(path.c_str());
    WritePort(ini, 4);
    // WritePort replaces the existing value rather than adding a second Port line, and writes the
    // number in decimal.
    EXPECT_EQ(Lines(), std::vector<std::string>({"Port=4"}));
}

TEST_F(SettingsFileTest, BadValuesReadAsDefaultsAndBoolsAsAnyNonZero) {
    // PrintWind=2 tests "any non-zero is true". CreateCoverPage=yes is no whole number, so it
    // keeps its default, false. PrintSQFT=0 turns off a flag whose default is on. Level is empty
    // and Space is not a number.
    Write("[Print]\r\nPrintWind=2\r\nCreateCoverPage=yes\r\nPrintSQFT=0\r\nPrintFactor=7.25\r\n"
          "HeaderImageAlignment=0x2\r\n[ActionLevel]\r\nLevel=\r\n[LetterHeadSpace]\r\n"
          "Space=abc\r\n[Inspector]\r\nName=Ann Smith\r\n");
    TIniFile ini(path.c_str());
    const TPrintSettings s = ReadPrintSettings(ini);
    EXPECT_TRUE(s.PrintWind);
    // "yes" gives the key's default, not true; PrintWind=yes in a later test reads true only
    // because that key's default is 1.
    EXPECT_FALSE(s.CreateCoverPage);
    EXPECT_FALSE(s.PrintSQFT);
    EXPECT_EQ(s.ActionLevel, 4.0);
    EXPECT_EQ(s.LetterHeadSpace, 0.0f);
    EXPECT_EQ(s.PrintFactor, 7.25);
    // The alignment takes "0x2" as hex, like the port.
    EXPECT_EQ(s.HeaderImageAlignment, 2);
    // A value with an inner space is read whole.
    EXPECT_EQ(s.InspectorName, "Ann Smith");
}

// Every number that converts reads as it stands, whatever its range; the letter-head space,
// held as a 32-bit float, reads as its default beyond that type's range. Texts that are no
// finite number read as the defaults.
TEST_F(SettingsFileTest, NumbersThatConvertReadAsTheyStand) {
    // Each text is written to all three keys. The two doubles take anything that converts to a
    // finite double. "1e309" overflows, and NAN and INF are not finite, so those give 6.5 and 4.
    // The float letter-head space gives 0 for 1e308 and 1e39, which are beyond a float's range,
    // and 0 also for 1e-300. -0.5 converts for all three.
    const struct {
        const char* text;
        double printFactor, letterHeadSpace, actionLevel;
    } cases[] = {{"1e308", 1e308, 0, 1e308},     {"-1e308", -1e308, 0, -1e308},
                 {"NAN", 6.5, 0, 4},             {"INF", 6.5, 0, 4},
                 {"1e309", 6.5, 0, 4},           {"-0.5", -0.5, -0.5, -0.5},
                 {"0", 0, 0, 0},                 {"2", 2, 2, 2},
                 {"2.5", 2.5, 2.5, 2.5},         {"1e7", 1e7, 1e7, 1e7},
                 {"1e-300", 1e-300, 0, 1e-300},  {"1e39", 1e39, 0, 1e39},
                 {"16385", 16385, 16385, 16385}, {"-16384", -16384, -16384, -16384}};
    for (const auto& c : cases) {
        // Three sections in one file, so one read covers all three keys for a case.
        Write(std::string("[Print]\r\nPrintFactor=") + c.text + "\r\n[LetterHeadSpace]\r\nSpace=" +
              c.text + "\r\n[ActionLevel]\r\nLevel=" + c.text + "\r\n");
        TIniFile ini(path.c_str());
        const TPrintSettings s = ReadPrintSettings(ini);
        EXPECT_EQ(s.PrintFactor, c.printFactor) << c.text;
        // The expectation is cast to float so it rounds the way the stored value does; 2.5, 1e7,
        // 16385 and -16384 are exact in a float.
        EXPECT_EQ(s.LetterHeadSpace, static_cast<float>(c.letterHeadSpace)) << c.text;
        EXPECT_EQ(s.ActionLevel, c.actionLevel) << c.text;
    }
}

// A value that is there but that the program cannot use is listed with what is used in its
// place; an empty value is no value and reads as the default without a word.
TEST_F(SettingsFileTest, ValuesTheProgramCannotUseAreListedByTheirKeys) {
    // Texts that are present but unusable are listed: PrintWind "yes", HeaderImageAlignment
    // "left", PrintFactor "NaN", Space "1e39". The empty PrintSQFT and Level are not listed.
    // CreateCoverPage "0x1" reads as true because hex is accepted.
    Write("[Print]\r\nPrintWind=yes\r\nPrintSQFT=\r\nCreateCoverPage=0x1\r\n"
          "HeaderImageAlignment=left\r\nPrintFactor=NaN\r\n[ActionLevel]\r\nLevel=\r\n"
          "[LetterHeadSpace]\r\nSpace=1e39\r\n");
    TIniFile ini(path.c_str());
    TPrintSettingsFindings findings;
    // The findings pointer is optional. Without it, as in the earlier tests, the same defaults
    // apply and nothing is collected.
    const TPrintSettings s = ReadPrintSettings(ini, &findings);
    EXPECT_TRUE(s.PrintWind);
    EXPECT_TRUE(s.CreateCoverPage);
    EXPECT_EQ(s.HeaderImageAlignment, 1);
    EXPECT_EQ(s.PrintFactor, 6.5);
    EXPECT_EQ(s.LetterHeadSpace, 0.0f);
    // The order is compared exactly. It follows the reader's key order, not the file's: Space is
    // listed second although the file holds it last.
    const std::vector<std::vector<std::string>> expected = {
        {"Print", "PrintWind", "yes", "is not a whole number; the default, 1, is used."},
        {"LetterHeadSpace", "Space", "1e39",
         "is beyond the range of a letter-head space; the default, 0, is used."},
        {"Print", "HeaderImageAlignment", "left",
         "is not a whole number; the default, 1, is used."},
        {"Print", "PrintFactor", "NaN", "is not a number; the default, 6.5, is used."}};
    std::vector<std::vector<std::string>> listed;
    for (const TUnusableSetting& u : findings.Unusable)
        listed.push_back({u.Section.c_str(), u.Key.c_str(), u.Text.c_str(), u.Instead.c_str()});
    EXPECT_EQ(listed, expected);
    // The raw PrintFactor and ActionLevel texts are kept beside the list; an empty value is kept
    // as "".
    EXPECT_EQ(findings.PrintFactorText, "NaN");
    EXPECT_EQ(findings.ActionLevelText, "");

    const struct {
        const char *text, *instead;
    } spaces[] = {{"INF", "is not a number; the default, 0, is used."},
                  {"-1e40", "is beyond the range of a letter-head space; the default, 0, is used."},
                  {"1e309", "is beyond the range of a letter-head space; the default, 0, is used."},
                  {"-0.5", "is below 0; the report leaves no room for a letter head."},
                  {"0.5", nullptr},
                  {"0", nullptr}};
    for (const auto& c : spaces) {
        Write(std::string("[LetterHeadSpace]\r\nSpace=") + c.text + "\r\n");
        TIniFile again(path.c_str());
        TPrintSettingsFindings found;
        ReadPrintSettings(again, &found);
        // ASSERT ends the test before Unusable[0] is read when the count is wrong.
        ASSERT_EQ(found.Unusable.size(), c.instead ? 1u : 0u) << c.text;
        if (c.instead) {
            EXPECT_EQ(found.Unusable[0].Instead, c.instead) << c.text;
        }
    }
    // A header line naming the file, then one line per finding in list order, joined by "\n", with
    // no newline after the last line.
    EXPECT_EQ(UnusableSettingsText("C:\\p\\R.INI", findings.Unusable).str(),
              "The settings file C:\\p\\R.INI holds values that the program cannot use:\n"
              "Section \"Print\", key \"PrintWind\": \"yes\" is not a whole number; the "
              "default, 1, is used.\n"
              "Section \"LetterHeadSpace\", key \"Space\": \"1e39\" is beyond the range of a "
              "letter-head space; the default, 0, is used.\n"
              "Section \"Print\", key \"HeaderImageAlignment\": \"left\" is not a whole number; "
              "the default, 1, is used.\n"
              "Section \"Print\", key \"PrintFactor\": \"NaN\" is not a number; the default, "
              "6.5, is used.");
    // A long text is cut, so that the message fits on the screen.
    const AnsiString longText = AnsiString("2.5x") + std::string(40000, '0').c_str();
    // A 40004-character text is quoted as its first 64 characters ("2.5x" and 60 zeros) followed
    // by "...".
    EXPECT_EQ(UnusableSettingsText("R.INI", {{"Print", "PrintFactor", longText, "is not a number."}})
                  .str(),
              "The settings file R.INI holds values that the program cannot use:\n"
              "Section \"Print\", key \"PrintFactor\": \"2.5x" + std::string(60, '0') +
                  "...\" is not a number.");
}

// The numbers the user left as they were go back as the file held them.
TEST_F(SettingsFileTest, KeptNumberTextsAreWrittenAsTheyStand) {
    TIniFile ini(path.c_str());
    TPrintSettingsEntry entry;
    entry.LetterHeadSpaceText = "0.00";
    entry.ActionLevelText = "0.00";
    // A Kept text takes precedence over the typed text: "NaN" is written although
    // LetterHeadSpaceText is "0.00". Kept texts are written verbatim even when they would not read
    // back as the number shown.
    entry.KeptLetterHeadSpace = "NaN";
    entry.KeptActionLevel = "4.9e-324";
    // This is DBL_MAX as the file held it, written back character for character.
    entry.KeptPrintFactor = "1.7976931348623157E308";
    WritePrintSettings(ini, entry);
    EXPECT_EQ(ini.ReadString("LetterHeadSpace", "Space", ""), "NaN");
    EXPECT_EQ(ini.ReadString("ActionLevel", "Level", ""), "4.9e-324");
    EXPECT_EQ(ini.ReadString("Print", "PrintFactor", ""), "1.7976931348623157E308");
    // An empty kept text counts as nothing kept, so the typed "148" is written on the next write.
    entry.KeptActionLevel = "";
    entry.ActionLevelText = "148";
    WritePrintSettings(ini, entry);
    EXPECT_EQ(ini.ReadString("ActionLevel", "Level", ""), "148");
}

TEST_F(SettingsFileTest, WritesEveryKeyInOrderAndKeepsAHandEnteredPrintFactor) {
    // An existing [Print] section holding two keys, and a second section that the writer must
    // leave where it is.
    Write("[Print]\r\nPrintFactor=0.25\r\nPrintWind=2\r\n[Other]\r\nKeep=me\r\n");
    TIniFile ini(path.c_str());
    TPrintSettingsEntry entry;
    // The flags come from the file, so PrintWind is true (read from "2") and is written back as
    // "1".
    entry.Flags = ReadPrintSettings(ini);
    entry.Flags.InspectorName = "Ann";
    entry.Flags.PrintSignatureOnFirstPage = true;
    entry.Flags.DigitalSignature = "C:\\sig.bmp";
    entry.LetterHeadSpaceText = "1.5";
    entry.ActionLevelText = "148";
    // Expected result: PrintFactor and PrintWind keep their first two places; the other Print keys
    // follow in writing order; [Other] stays after [Print]; the three new sections are appended
    // after it.
    WritePrintSettings(ini, entry);
    // Keys already present keep their place; the rest follow in the writing order.
    const std::vector<std::string> expected = {
        "PrintFactor=0.25", "PrintWind=1", "PrintAtomosphericConditions=1",
        "PrintMonitorLocation=1", "PrintStructureType=1", "PrintYearBuilt=1", "PrintSQFT=1",
        "PrintOverallAverage=1", "CreateCoverPage=0", "PrintEPAAverage=1",
        "PrintRiskInformation=0", "PrintUnderstandingResults=0", "DisplayDataOnChart=1",
        "PrintSignatureOnFirstPage=1", "DigitalSignature=C:\\sig.bmp", "HeaderImage=",
        "HeaderImageAlignment=1", "Keep=me", "Name=Ann", "Space=1.5", "Level=148"};
    EXPECT_EQ(Lines(), expected);
    // PrintFactor still reads as 0.25 after the write.
    EXPECT_EQ(ReadPrintSettings(ini).PrintFactor, 0.25);
}

TEST_F(SettingsFileTest, FreshFileGetsTheWritingOrder) {
    TIniFile ini(path.c_str());
    TPrintSettingsEntry entry;
    entry.LetterHeadSpaceText = "0";
    entry.ActionLevelText = "4";
    WritePrintSettings(ini, entry);
    std::vector<std::string> keys;
    // Keeps only the key, the text before '='.
    for (const std::string& line : Lines()) keys.push_back(line.substr(0, line.find('=')));
    // In a fresh file the Inspector, LetterHeadSpace and ActionLevel sections come before [Print],
    // and PrintFactor comes last in [Print].
    const std::vector<std::string> expected = {
        "Name", "Space", "Level", "PrintAtomosphericConditions", "PrintWind",
        "PrintMonitorLocation", "PrintStructureType", "PrintYearBuilt", "PrintSQFT",
        "PrintOverallAverage", "CreateCoverPage", "PrintEPAAverage", "PrintRiskInformation",
        "PrintUnderstandingResults", "DisplayDataOnChart", "PrintSignatureOnFirstPage",
        "DigitalSignature", "HeaderImage", "HeaderImageAlignment", "PrintFactor"};
    EXPECT_EQ(keys, expected);
}

// An alignment outside 0 to 2 is kept, as the report places it right, and listed; so is a port
// that is no whole number, which reads as port 1.
TEST_F(SettingsFileTest, AlignmentsOutside0To2AndPortsThatAreNoNumberAreListed) {
    const char* const placedRight = "is not 0, 1 or 2; the header picture is placed right.";
    const char* const noWholeNumber = "is not a whole number; the default, 1, is used.";
    const struct {
        const char* text;
        int alignment;
        const char* instead;
    } alignments[] = {{"3", 3, placedRight},
                      {"99", 99, placedRight},
                      {"-1", -1, placedRight},
                      {"2147483647", INT_MAX, placedRight},
                      {"-2147483648", INT_MIN, placedRight},
                      {"2147483648", 1, noWholeNumber},
                      {"0", 0, nullptr},
                      {"2", 2, nullptr},
                      {"0x2", 2, nullptr}};
    for (const auto& c : alignments) {
        Write(std::string("[Print]\r\nHeaderImageAlignment=") + c.text + "\r\n");
        TIniFile ini(path.c_str());
        TPrintSettingsFindings findings;
        EXPECT_EQ(ReadPrintSettings(ini, &findings).HeaderImageAlignment, c.alignment) << c.text;
        // The raw alignment text is kept for every case, listed or not.
        EXPECT_EQ(findings.HeaderImageAlignmentText, c.text);
        ASSERT_EQ(findings.Unusable.size(), c.instead ? 1u : 0u) << c.text;
        // Unlisted cases are done here; the rest check every field of the one finding.
        if (!c.instead) continue;
        EXPECT_EQ(findings.Unusable[0].Section, "Print");
        EXPECT_EQ(findings.Unusable[0].Key, "HeaderImageAlignment");
        EXPECT_EQ(findings.Unusable[0].Text, c.text);
        EXPECT_EQ(findings.Unusable[0].Instead, c.instead) << c.text;
    }

    const struct {
        const char* text;
        int port;
        bool listed;
    } ports[] = {{"abc", 1, true}, {"1.5", 1, true}, {"COM1", 1, true},
                 {"3", 3, false},  {"0x3", 3, false}, {"", 1, false}};
    for (const auto& c : ports) {
        Write(std::string("[ComPort]\r\nPort=") + c.text + "\r\n");
        TIniFile ini(path.c_str());
        std::vector<TUnusableSetting> unusable;
        // ReadPort takes an optional vector and appends a finding to it.
        EXPECT_EQ(ReadPort(ini, &unusable), c.port) << c.text;
        ASSERT_EQ(unusable.size(), c.listed ? 1u : 0u) << c.text;
        if (!c.listed) continue;
        EXPECT_EQ(UnusableSettingsText("R.INI", unusable),
                  AnsiString("The settings file R.INI holds values that the program cannot use:\n"
                             "Section \"ComPort\", key \"Port\": \"") +
                      c.text + "\" is not a whole number; the default, 1, is used.");
    }
}

// The alignment the user left alone goes back as the file's text; a text longer than a key
// holds, as the alignment in force.
TEST_F(SettingsFileTest, AKeptAlignmentIsWrittenAsTheFileHeldIt) {
    TIniFile ini(path.c_str());
    TPrintSettingsEntry entry;
    entry.LetterHeadSpaceText = "0";
    entry.ActionLevelText = "4";
    // The alignment in force is 2; it is written whenever the kept text is empty or too long.
    entry.Flags.HeaderImageAlignment = 2;
    const struct {
        std::string kept, written;
    } cases[] = {{"99", "99"},
                 {"-1", "-1"},
                 {"", "2"},
                 {std::string(32766, '0'), std::string(32766, '0')},
                 {std::string(32767, '0'), "2"}};
    for (const auto& c : cases) {
        entry.KeptHeaderImageAlignment = c.kept.c_str();
        WritePrintSettings(ini, entry);
        // On failure only the length is printed, not the 32-thousand-character text.
        EXPECT_TRUE(ini.ReadString("Print", "HeaderImageAlignment", "") == c.written.c_str())
            << c.kept.size() << " characters";
    }
}

// Every number goes to the file in a form that reads back as the number held: FloatToStr's
// fifteen digits where they do, more where they do not; a 32-bit float by its fewest digits.
TEST_F(SettingsFileTest, NumbersAreWrittenInFormsThatReadBackAsTheNumbersHeld) {
    const struct {
        double value;
        const char* text;
    } doubles[] = {{6.5, "6.5"},
                   {0.1, "0.1"},
                   {1e300, "1E300"},
                   {0.1 + 0.2, "0.30000000000000004"},
                   {4.000000000000001, "4.000000000000001"},
                   {DBL_MAX, "1.7976931348623157E308"}};
    for (const auto& c : doubles) EXPECT_EQ(NumberText(c.value), c.text) << c.text;
    const struct {
        float value;
        const char* text;
    } singles[] = {{0.0f, "0"},    {6.6f, "6.6"},           {2.783f, "2.783"},
                   {1e30f, "1E30"}, {16777216.0f, "16777216"}, {-0.01f, "-0.01"}};
    for (const auto& c : singles) EXPECT_EQ(SingleNumberText(c.value), c.text) << c.text;

    // The largest action level typed goes back whole; in fifteen digits it would read back as
    // no number at all.
    TIniFile ini(path.c_str());
    TPrintSettingsEntry entry;
    entry.LetterHeadSpaceText = "0.00";
    // The typed lowercase exponent is written in NumberText's own form, with an uppercase E.
    entry.ActionLevelText = "1.7976931348623157e308";
    WritePrintSettings(ini, entry);
    EXPECT_EQ(ini.ReadString("ActionLevel", "Level", ""), "1.7976931348623157E308");
    TPrintSettingsFindings findings;
    // The written text reads back as DBL_MAX exactly, and nothing is listed.
    EXPECT_EQ(ReadPrintSettings(ini, &findings).ActionLevel, DBL_MAX);
    EXPECT_TRUE(findings.Unusable.empty());
}

TEST_F(SettingsFileTest, ANonNumericLevelWritesNothing) {
    TIniFile ini(path.c_str());
    TPrintSettingsEntry entry;
    entry.LetterHeadSpaceText = "0.5";
    entry.ActionLevelText = "four";
    // "four" cannot be converted, so WritePrintSettings throws.
    EXPECT_THROW(WritePrintSettings(ini, entry), Exception);
    // No key was written, so the conversion fails before anything reaches the file.
    EXPECT_TRUE(Lines().empty());
}

// The program's own settings file: its port reaches the closed monitor object, which writes its
// current port back. A port that is no number is told by file, section and key, once.
TEST(SettingsFilePort, TheStoredPortReachesTheMonitorObjectAndItsPortIsWrittenBack) {
    // The global monitor is saved and a fresh one installed; both are put back at the end.
    TRadon* const previous = Monitor;
    Monitor = new TRadon(nullptr);
    const AnsiString file = SettingsFileName();
    EXPECT_EQ(file, ChangeFileExt(Application->ExeName(), ".INI"));
    const struct {
        const char* contents;
        uint32_t port;
        const char* told;
    } cases[] = {{nullptr, 1, nullptr},
                 {"[ComPort]\r\nPort=0x3\r\n", 3, nullptr},
                 {"[ComPort]\r\nPort=three\r\n", 1, "three"},
                 {"[ComPort]\r\nPort=6\r\n", 6, nullptr},
                 {"[ComPort]\r\nPort=COM2\r\n", 1, "COM2"},
                 {"[ComPort]\r\nPort=COM2\r\n", 1, nullptr}};
    for (const auto& c : cases) {
        // Each case starts from a deleted file; the no-file case writes nothing back.
        DeleteFileA(file.c_str());
        if (c.contents) std::ofstream(file.c_str(), std::ios::binary) << c.contents;
        // The port is set to 9 before each read, so the expected port can only come from the file
        // or its default.
        Monitor->SetPortA(9);
        // Boxes() records the message boxes shown; clearing it makes the count per case.
        Boxes().clear();
        ReadPortSetting(nullptr);
        EXPECT_EQ(Monitor->Port(), c.port) << (c.contents ? c.contents : "no file");
        ASSERT_EQ(Boxes().size(), c.told ? 1u : 0u) << (c.contents ? c.contents : "no file");
        if (!c.told) continue;
        EXPECT_EQ(Boxes()[0].text,
                  "The settings file " + file +
                      " holds values that the program cannot use:\nSection \"ComPort\", key "
                      "\"Port\": \"" +
                      c.told + "\" is not a whole number; the default, 1, is used.");
        // The message box caption is "Message".
        EXPECT_EQ(Boxes()[0].caption, "Message");
    }
    Monitor->SetPortA(7);
    // WritePortSetting writes the monitor's current port, 7, in decimal.
    WritePortSetting();
    {
        // The reader lives in its own block, so it is gone before the file is deleted.
        TIniFile ini(file);
        EXPECT_EQ(ini.ReadString("ComPort", "Port", ""), "7");
    }
    DeleteFileA(file.c_str());
    // The test's own monitor is freed before the saved one is put back.
    Monitor->Free();
    Monitor = previous;
}

}  // namespace
