// The INI file through the system's profile functions: value forms as read and written,
// sections, and a refused write; the registry and its INI view.
#include "cl_settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cl_lists.h"
#include "cl_locale.h"
#include "cl_streams.h"
#include "cl_sys.h"
#include "temp_folder.h"

namespace {

// The text is read back through TStringList, so every line in the returned text ends with CRLF.
std::string FileText(const AnsiString& name) {
    TStringList lines;
    lines.LoadFromFile(name);
    return lines.Text().str();
}

class IniFileTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so folder must come before name, which is
    // built from it.
    TempFolder folder;
    AnsiString name = folder.Path("RADON.INI");

    // Writes the exact bytes given, bypassing TIniFile, to set up a file for the reads.
    void WriteRaw(const char* text) { WriteFileWhole(name, text, std::strlen(text)); }
};

// Accepted forms are a signed decimal with surrounding blanks, or hex after 0x or 0X. Words, '$',
// trailing letters, empty or bare "0x", out-of-range values and more than eight hex digits all
// yield the default, 1. Eight hex digits are taken as a 32-bit signed int, so "0xFFFFFFFF" reads
// as -1.
TEST_F(IniFileTest, IntegersAreDecimalOrHexAfter0x) {
    WriteRaw(
        "[Port]\r\n"
        "hex=0x3\r\nupperhex=0X1f\r\nword=three\r\nempty=\r\ndollar=$3\r\n"
        "decimal=12\r\nnegative=-5\r\nblanks=  7  \r\ntrailing=12abc\r\nhuge=99999999999\r\n"
        "bare=0x\r\nfullhex=0xFFFFFFFF\r\nlonghex=0x123456789\r\nplus=+4\r\n");
    struct Case {
        const char* ident;
        int expected;
    };
    const Case cases[] = {
        {"hex", 3},       {"upperhex", 31},  {"word", 1},     {"empty", 1},     {"dollar", 1},
        {"decimal", 12},  {"negative", -5},  {"blanks", 7},   {"trailing", 1},  {"huge", 1},
        {"bare", 1},      {"fullhex", -1},   {"longhex", 1},  {"plus", 4},      {"missing", 1},
    };
    TIniFile ini(name);
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadInteger("Port", c.ident, 1), c.expected) << c.ident;
    EXPECT_EQ(ini.ReadInteger("NoSection", "hex", 9), 9);
}

TEST_F(IniFileTest, FloatsAndBoolsFallBackToTheDefault) {
    // The expected text is built with the locale's DecimalSeparator, so "Good" reads as 2.5
    // whatever that separator is.
    const AnsiString good = AnsiString("Good=2") + DecimalSeparator + "5\r\n";
    WriteRaw(("[Cal]\r\nLevel=\r\nFactor=abc\r\n" + good + "Exp=1E3\r\n"
              "[Flags]\r\nTwo=2\r\nZero=0\r\nYes=yes\r\nHex=0x0\r\n").c_str());
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadFloat("Cal", "Level", 4.0), 4.0);
    EXPECT_EQ(ini.ReadFloat("Cal", "Factor", 0.0), 0.0);
    EXPECT_EQ(ini.ReadFloat("Cal", "Good", 0.0), 2.5);
    EXPECT_EQ(ini.ReadFloat("Cal", "Exp", 0.0), 1000.0);
    // ReadBool reads an integer and treats non-zero as true. A value that is not an integer, such
    // as "yes", returns the given default, whichever it is. "0x0" reads as 0 and so as false.
    EXPECT_TRUE(ini.ReadBool("Flags", "Two", false));
    EXPECT_FALSE(ini.ReadBool("Flags", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("Flags", "Yes", true));
    EXPECT_FALSE(ini.ReadBool("Flags", "Yes", false));
    EXPECT_FALSE(ini.ReadBool("Flags", "Hex", true));
    EXPECT_TRUE(ini.ReadBool("Flags", "Missing", true));
}

TEST_F(IniFileTest, WritesGoStraightToTheFileInTheirTextForms) {
    EXPECT_FALSE(FileExists(name));
    {
        TIniFile ini(name);
        ini.WriteInteger("Port", "Number", -12);
        ini.WriteBool("Port", "Open", true);
        ini.WriteBool("Port", "Busy", false);
        ini.WriteFloat("Cal", "Factor", 0.1);
        ini.WriteFloat("Cal", "Third", 1.0 / 3.0);
        ini.WriteString("Report", "Title", "Radon Report");
    }
    const AnsiString point(DecimalSeparator);
    // Bools are written as 1 and 0. Floats are written to 15 significant digits with the locale's
    // separator. Sections and keys appear in the order they were first written.
    EXPECT_EQ(FileText(name), ("[Port]\r\nNumber=-12\r\nOpen=1\r\nBusy=0\r\n[Cal]\r\nFactor=0" +
                               point + "1\r\nThird=0" + point +
                               "333333333333333\r\n[Report]\r\nTitle=Radon Report\r\n")
                                  .str());
    TIniFile again(name);
    // Section and key lookups ignore case. The float reads back equal to the 15-digit literal, not
    // to 1.0/3.0, because it was rounded when written.
    EXPECT_EQ(again.ReadString("report", "title", ""), "Radon Report");
    EXPECT_EQ(again.ReadFloat("Cal", "Third", 0), 0.333333333333333);
}

TEST_F(IniFileTest, StringsComeBackWithoutSurroundingQuotesOrBlanks) {
    WriteRaw("[S]\r\nquoted=\"  padded  \"\r\nblank=   x y   \r\n");
    TIniFile ini(name);
    // Surrounding double quotes are removed while the spaces inside them are kept. A value without
    // quotes is trimmed of its outer blanks.
    EXPECT_EQ(ini.ReadString("S", "quoted", "?"), "  padded  ");
    EXPECT_EQ(ini.ReadString("S", "blank", "?"), "x y");
    EXPECT_EQ(ini.ReadString("S", "none", "default"), "default");
}

TEST_F(IniFileTest, LongValuesAreReadWhole) {
    const std::string longValue(5000, 'v');
    TIniFile ini(name);
    ini.WriteString("Long", "Value", longValue);
    EXPECT_EQ(ini.ReadString("Long", "Value", "").Length(), 5000);
}

TEST_F(IniFileTest, SectionsAndKeys) {
    WriteRaw("[A]\r\none=1\r\ntwo=2\r\n[B]\r\nthree=3\r\n[Empty]\r\n");
    TIniFile ini(name);
    TStringList list;
    // Empty sections are listed. SectionExists is false for a section with no keys, and
    // ValueExists ignores case.
    ini.ReadSections(&list);
    EXPECT_EQ(list.CommaText(), "A,B,Empty");
    ini.ReadSection("A", &list);
    EXPECT_EQ(list.CommaText(), "one,two");
    ini.ReadSectionValues("A", &list);
    EXPECT_EQ(list.CommaText(), "one=1,two=2");
    EXPECT_TRUE(ini.SectionExists("B"));
    EXPECT_FALSE(ini.SectionExists("Empty"));
    EXPECT_FALSE(ini.SectionExists("C"));
    EXPECT_TRUE(ini.ValueExists("a", "TWO"));
    EXPECT_FALSE(ini.ValueExists("A", "three"));

    ini.DeleteKey("A", "one");
    ini.EraseSection("B");
    ini.UpdateFile();
    ini.ReadSections(&list);
    EXPECT_EQ(list.CommaText(), "A,Empty");
    ini.ReadSection("A", &list);
    EXPECT_EQ(list.CommaText(), "two");
}

TEST_F(IniFileTest, DatesAndBinaryValuesRoundTrip) {
    TIniFile ini(name);
    const TDateTime when = EncodeDate(2026, 3, 14) + EncodeTime(15, 9, 26, 0);
    ini.WriteDate("D", "Date", when);
    ini.WriteTime("D", "Time", when);
    ini.WriteDateTime("D", "Both", when);
    // ReadDate returns only the date part. Times are compared within a tolerance because their
    // text form is rounded.
    EXPECT_EQ(ini.ReadDate("D", "Date", 0), EncodeDate(2026, 3, 14));
    EXPECT_NEAR(ini.ReadTime("D", "Time", 0), EncodeTime(15, 9, 26, 0), 1e-9);
    EXPECT_NEAR(ini.ReadDateTime("D", "Both", 0), when, 1e-9);
    EXPECT_EQ(ini.ReadDate("D", "Missing", 7.0), 7.0);

    TStringStream bytes(std::string("\x01\xAB\x00\xFF", 4));
    ini.WriteBinaryStream("D", "Blob", &bytes);
    // Binary data is stored as two uppercase hex digits per byte, including the zero byte, so 4
    // bytes become 8 characters. ReadBinaryStream returns the byte count.
    EXPECT_EQ(ini.ReadString("D", "Blob", ""), "01AB00FF");
    TMemoryStream back;
    EXPECT_EQ(ini.ReadBinaryStream("D", "Blob", &back), 4);
    EXPECT_EQ(std::string(static_cast<char*>(back.Memory()), 4), std::string("\x01\xAB\x00\xFF", 4));
}

// FAIL() returns from this helper, so a write that succeeds is reported. Only EIniFileException is
// caught, and its message must name the file.
void ExpectUnableToWrite(TIniFile& ini, const AnsiString& name) {
    try {
        ini.WriteString("Port", "Baud", "9600");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + name);
    }
}

TEST_F(IniFileTest, ReadOnlyFileRefusesWritesWithTheFileName) {
    TIniFile ini(name);
    ini.WriteString("Port", "Number", "3");
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
    // If this account can still open the read-only file for writing, the refusal cannot be shown.
    // In that case the attribute is cleared and the test is skipped.
    HANDLE probe = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "this account writes read-only files (root under Wine)";
    }
    ExpectUnableToWrite(ini, name);
    // The attribute is cleared before the read that checks the earlier key was kept.
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ini.ReadString("Port", "Number", ""), "3");
}

TEST_F(IniFileTest, RefusedWriteRaisesAndKeepsEarlierKeys) {
    TIniFile ini(name);
    ini.WriteString("Port", "Number", "3");
    // Another program holds the file open without sharing it.
    HANDLE holder = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    ExpectUnableToWrite(ini, name);
    CloseHandle(holder);
    EXPECT_EQ(ini.ReadString("Port", "Number", ""), "3");
    EXPECT_EQ(ini.ReadString("Port", "Baud", "none"), "none");

    // The folder in this path does not exist, so the write fails with the same message naming the
    // full path.
    TIniFile nowhere(folder.Path("missing\\RADON.INI"));
    try {
        nowhere.WriteInteger("Port", "Number", 3);
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message(), "Unable to write to " + folder.Path("missing\\RADON.INI"));
    }
}

class RegistryTest : public ::testing::Test {
protected:
    const AnsiString base = "\\Software\\RadonClassLibTest";
    // Deletes base after each test so that the next one starts without it.
    void TearDown() override {
        TRegistry registry;
        registry.DeleteKey(base);
    }
};

TEST_F(RegistryTest, WritesReadsAndTypesValues) {
    TRegistry registry;
    // OpenKey with false does not create the key, so it fails until the call with true creates it.
    ASSERT_FALSE(registry.OpenKey(base + "\\Options", false));
    ASSERT_TRUE(registry.OpenKey(base + "\\Options", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\RadonClassLibTest\\Options");
    registry.WriteString("Name", "Radon");
    registry.WriteInteger("Count", -7);
    registry.WriteBool("Enabled", true);
    const unsigned char blob[] = {1, 2, 3};
    registry.WriteBinaryData("Blob", blob, sizeof(blob));

    EXPECT_EQ(registry.ReadString("Name"), "Radon");
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_EQ(registry.ReadInteger("Count"), -7);
    EXPECT_TRUE(registry.ReadBool("Enabled"));
    EXPECT_EQ(registry.GetDataType("Name"), rdString);
    EXPECT_EQ(registry.GetDataType("Count"), rdInteger);
    EXPECT_EQ(registry.GetDataType("Blob"), rdBinary);
    EXPECT_EQ(registry.GetDataSize("Blob"), 3);
    EXPECT_EQ(registry.GetDataSize("Missing"), -1);
    // ReadInteger raises on a value stored as text and on a missing value, while ReadString
    // returns "" for a missing one.
    EXPECT_THROW(registry.ReadInteger("Name"), ERegistryException);
    EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryException);

    unsigned char small[2], big[8];
    // The read is refused when the buffer is smaller than the data or when the value is not
    // binary. Otherwise it returns the size, 3.
    EXPECT_THROW(registry.ReadBinaryData("Blob", small, sizeof(small)), ERegistryException);
    EXPECT_THROW(registry.ReadBinaryData("Name", big, sizeof(big)), ERegistryException);
    EXPECT_EQ(registry.ReadBinaryData("Blob", big, sizeof(big)), 3);
    EXPECT_EQ(big[2], 3);

    TStringList names;
    registry.GetValueNames(&names);
    // The shown code fixes no order for the value names, so they are sorted before comparison.
    names.SetSorted(true);
    EXPECT_EQ(names.CommaText(), "Blob,Count,Enabled,Name");
    EXPECT_TRUE(registry.DeleteValue("Blob"));
    EXPECT_FALSE(registry.ValueExists("Blob"));

    registry.CloseKey();
    EXPECT_TRUE(registry.KeyExists(base + "\\Options"));
    ASSERT_TRUE(registry.OpenKeyReadOnly(base));
    EXPECT_TRUE(registry.HasSubKeys());
    registry.GetKeyNames(&names);
    EXPECT_EQ(names.CommaText(), "Options");
}

// A negative size names no data: it is refused with the registry's error and nothing is written.
TEST_F(RegistryTest, BinaryDataOfANegativeSizeIsRefused) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(base + "\\Options", true));
    const unsigned char blob[] = {1, 2, 3};
    // Sizes of -1, -3 and the smallest int must each raise ERegistryException without creating the
    // value.
    for (const int size : {-1, -3, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(registry.WriteBinaryData("Blob", blob, size), ERegistryException);
        EXPECT_FALSE(registry.ValueExists("Blob"));
    }
}

TEST_F(RegistryTest, IniViewMapsSectionsToSubkeys) {
    {
        // Sections become subkeys of base and idents become values. The block closes this writer
        // before the read-only view opens.
        TRegistryIniFile ini(base);
        ini.WriteString("ThemeManager", "ColorName", "NormalColor");
        ini.WriteInteger("Sizes", "Width", 640);
        ini.WriteBool("Sizes", "Visible", true);
    }
    TRegistryIniFile ini(base, KEY_READ);
    EXPECT_EQ(ini.ReadString("ThemeManager", "ColorName", ""), "NormalColor");
    EXPECT_EQ(ini.ReadString("ThemeManager", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("NoSection", "ColorName", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("Sizes", "Width", 0), 640);
    // An integer value reads back as its text, while ReadInteger on a text value returns the
    // default, 5.
    EXPECT_EQ(ini.ReadString("Sizes", "Width", ""), "640");
    EXPECT_TRUE(ini.ReadBool("Sizes", "Visible", false));
    EXPECT_EQ(ini.ReadInteger("ThemeManager", "ColorName", 5), 5);
    TStringList list;
    ini.ReadSections(&list);
    list.SetSorted(true);
    EXPECT_EQ(list.CommaText(), "Sizes,ThemeManager");

    TRegistryIniFile writer(base);
    // Here DeleteKey removes a value, and EraseSection removes the section's subkey.
    writer.DeleteKey("Sizes", "Width");
    EXPECT_FALSE(writer.ValueExists("Sizes", "Width"));
    writer.EraseSection("Sizes");
    EXPECT_FALSE(writer.SectionExists("Sizes"));
}

}  // namespace
