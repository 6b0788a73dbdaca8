// The settings store over an INI file and over a registry key under Wine: default locations,
// round trips of every kind of value, reopening after a change, and the registry's section
// lines; its settings in a form stream.
#include <gtest/gtest.h>

#include "UiRegIniFile.h"
#include "cl_forms.h"
#include "cl_lists.h"
#include "cl_settings.h"
#include "cl_sys.h"
#include "stream_checks.h"

namespace {

// Each test gets a new store with no owner and frees it in TearDown, so the path type, root and
// access rights set in one test never reach the next; registry keys and files do outlast the
// store, so each test deletes what it wrote.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { store = new TUiRegIniFile(nullptr); }
    void TearDown() override { store->Free(); }

    // Shared by the INI and registry tests, so both back ends must pass the same checks. It writes
    // one value of each kind to "Frame", reads each back, checks that a missing key gives its
    // default (42), and then removes a key and the section. DeleteKey runs before EraseSection so
    // that ValueExists is asked of a section that still exists.
    void RoundTrip() {
        // As an int this value is negative, so the round trip shows that the top bit survives the
        // store.
        store->WriteInteger("Frame", "Color", static_cast<int>(0x8000000F));
        store->WriteBool("Frame", "Visible", true);
        store->WriteString("Frame", "Name", "Tahoma");
        store->WriteFloat("Frame", "Ratio", 1.5);
        EXPECT_EQ(store->ReadInteger("Frame", "Color", 0), static_cast<int>(0x8000000F));
        EXPECT_TRUE(store->ReadBool("Frame", "Visible", false));
        EXPECT_EQ(store->ReadString("Frame", "Name", ""), "Tahoma");
        EXPECT_DOUBLE_EQ(store->ReadFloat("Frame", "Ratio", 0), 1.5);
        EXPECT_EQ(store->ReadInteger("Frame", "Missing", 42), 42);
        EXPECT_TRUE(store->SectionExists("Frame"));
        EXPECT_TRUE(store->ValueExists("Frame", "Name"));
        store->DeleteKey("Frame", "Name");
        EXPECT_FALSE(store->ValueExists("Frame", "Name"));
        store->EraseSection("Frame");
        EXPECT_FALSE(store->SectionExists("Frame"));
    }

    TUiRegIniFile* store = nullptr;
};

// A new store: an INI file at the default place, the current user's registry root, all access.
TEST_F(StoreTest, ANewStoreHoldsItsDefaults) {
    // An empty path means no location has been chosen yet; the next tests show that the first read
    // or write fills it in.
    EXPECT_EQ(store->Path(), "");
    EXPECT_EQ(store->PathType(), ptIniFile);
    EXPECT_EQ(store->RegKey(), hkeyCurrentUser);
    EXPECT_EQ(store->RegAccess(), 1u << keyAllAccess);
}

TEST_F(StoreTest, IniStoreDefaultsToTheExecutablesIniFile) {
    const AnsiString expected = ChangeFileExt(ExeFileName(), ".ini");
    // Deleting first means FileExists below can only pass if this write created the file.
    DeleteFileA(expected.c_str());
    store->WriteString("S", "A", "1");
    EXPECT_EQ(store->Path(), expected);
    EXPECT_TRUE(FileExists(expected));
    DeleteFileA(expected.c_str());
}

TEST_F(StoreTest, IniStoreRoundTripsValues) {
    char dir[MAX_PATH];
    // GetTempPathA returns the directory with a trailing backslash, so the file name is appended
    // directly.
    GetTempPathA(MAX_PATH, dir);
    const AnsiString file = AnsiString(dir) + "ui_store_test.ini";
    DeleteFileA(file.c_str());
    store->SetPath(file);
    RoundTrip();
    // B is written before A. The lines come back in that order, not in name order as the registry
    // store gives them. The "old" line is gone, so the INI store replaces the list's contents.
    store->WriteString("Lines", "B", "2");
    store->WriteString("Lines", "A", "1");
    TStringList lines;
    lines.Add("old");
    store->ReadSectionValues("Lines", &lines);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Strings(0), "B=2");
    EXPECT_EQ(lines.Strings(1), "A=1");
    DeleteFileA(file.c_str());
}

TEST_F(StoreTest, RegistryStoreDefaultsToTheTitleUnderSoftwareTemp) {
    // The title is global application state, so it is saved here and restored at the end for the
    // other tests.
    const AnsiString savedTitle = Application->Title();
    Application->SetTitle("Tool");
    store->SetPathType(ptRegistry);
    store->WriteString("S", "A", "x");
    EXPECT_EQ(store->Path(), "\\Software\\Temp\\Tool");
    TRegistry registry;
    // The section is a subkey of the store's path. OpenKey with false does not create the key, so
    // success shows the write made it.
    EXPECT_TRUE(registry.OpenKey("\\Software\\Temp\\Tool\\S", false));
    EXPECT_EQ(registry.ReadString("A"), "x");
    registry.CloseKey();
    registry.DeleteKey("\\Software\\Temp\\Tool");
    Application->SetTitle(savedTitle);
}

TEST_F(StoreTest, RegistryStoreRoundTripsValues) {
    store->SetPathType(ptRegistry);
    store->SetPath("\\Software\\RadonTests\\Store");
    RoundTrip();
}

// The key opens with the rights the store asks for: read rights alone read and do not write.
TEST_F(StoreTest, TheKeyOpensWithTheRightsAskedFor) {
    store->SetPathType(ptRegistry);
    store->SetPath("\\Software\\RadonTests\\Rights");
    store->WriteString("S", "A", "written");
    // The value was written under all access; from here on the key is reopened with read rights
    // only.
    store->SetRegAccess(1u << keyRead);
    EXPECT_EQ(store->ReadString("S", "A", ""), "written");
    EXPECT_THROW(store->WriteString("S", "A", "again"), ERegistryException);
    // The refused write left the stored value as it was.
    EXPECT_EQ(store->ReadString("S", "A", ""), "written");
    // The default rights come back before EraseSection, so the cleanup does not run under read
    // rights alone.
    store->SetRegAccess(DefaultRegAccess);
    store->EraseSection("S");
}

TEST_F(StoreTest, ChangingTheRootReopensTheStore) {
    store->SetPathType(ptRegistry);
    store->SetPath("\\Software\\RadonTests\\Roots");
    store->WriteString("S", "Where", "user");
    // Changing the root sends later reads and writes to the machine root, where nothing has been
    // written, so the read gives its default "none".
    store->SetRegKey(hkeyLocalMachine);
    EXPECT_EQ(store->ReadString("S", "Where", "none"), "none");
    store->WriteString("S", "Where", "machine");
    store->SetRegKey(hkeyCurrentUser);
    // Back on the user root, the user's value is untouched by the machine write: the two roots are
    // separate stores.
    EXPECT_EQ(store->ReadString("S", "Where", "none"), "user");
    // Both roots are cleaned, each after switching to it.
    store->EraseSection("S");
    store->SetRegKey(hkeyLocalMachine);
    store->EraseSection("S");
}

TEST_F(StoreTest, RegistrySectionValuesAreAppendedInNameOrder) {
    store->SetPathType(ptRegistry);
    store->SetPath("\\Software\\RadonTests\\Values");
    // Erasing first keeps values left by an earlier failed run out of the count.
    store->EraseSection("Mixed");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\RadonTests\\Values\\Mixed", true));
    const uint8_t bytes[] = {0x0A, 0xFF};
    registry.WriteBinaryData("C", bytes, 2);
    registry.WriteInteger("B", 5);
    registry.WriteString("A", "text");
    // The empty name is the key's own value; the store lists it as "Default".
    registry.WriteInteger("", 7);
    registry.CloseKey();
    TStringList lines;
    // Unlike the INI store, the registry store appends, so "kept" stays first.
    lines.Add("kept");
    store->ReadSectionValues("Mixed", &lines);
    // One kept line plus four values. They were written C, B, A and default, but come back as
    // default, A, B, C. Binary data is spelt as two hex digits and a space per byte: 0x0A, 0xFF
    // becomes "0A FF ".
    ASSERT_EQ(lines.Count(), 5);
    EXPECT_EQ(lines.Strings(0), "kept");
    EXPECT_EQ(lines.Strings(1), "Default=7") << "the key's own value, a number";
    EXPECT_EQ(lines.Strings(2), "A=text");
    EXPECT_EQ(lines.Strings(3), "B=5");
    EXPECT_EQ(lines.Strings(4), "C=0A FF ");
    TStringList none;
    // A section that does not exist adds no lines and raises nothing.
    store->ReadSectionValues("Absent", &none);
    EXPECT_EQ(none.Count(), 0);
    store->EraseSection("Mixed");
}

// Expandable strings show their text; a type the store does not know shows "Unknown Data Type".
TEST_F(StoreTest, RegistrySectionValuesOfOtherTypes) {
    store->SetPathType(ptRegistry);
    // The path ends in a backslash, yet the section still resolves to the key created below.
    store->SetPath("\\Software\\RadonTests\\Values\\");
    store->EraseSection("Other");
    HKEY key = nullptr;
    // The raw API is used because the TRegistry calls shown write only strings, integers and
    // binary data, and this test needs an expandable string and a multi-string.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\RadonTests\\Values\\Other", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char expand[] = "%TEMP%\\x";
    // sizeof includes the terminating null, so the stored string is complete.
    RegSetValueExA(key, "E", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand),
                   sizeof expand);
    // The literal's embedded nulls plus its implicit terminator give the list its double-null
    // ending, and sizeof counts them all.
    const char multi[] = "one\0two\0";
    RegSetValueExA(key, "M", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi);
    RegCloseKey(key);
    TStringList lines;
    store->ReadSectionValues("Other", &lines);
    ASSERT_EQ(lines.Count(), 2);
    // The expandable string is listed with %TEMP% left unexpanded.
    EXPECT_EQ(lines.Strings(0), "E=%TEMP%\\x");
    EXPECT_EQ(lines.Strings(1), "M=Unknown Data Type");
    store->EraseSection("Other");
}

// Without a title the registry store takes the executable's name.
TEST_F(StoreTest, RegistryStoreWithoutATitleUsesTheProgramName) {
    const AnsiString savedTitle = Application->Title();
    Application->SetTitle("");
    store->SetPathType(ptRegistry);
    // A read alone is enough to fix the store's path.
    store->ReadString("S", "A", "");
    EXPECT_EQ(store->Path(),
              "\\Software\\Temp\\" + ChangeFileExt(ExtractFileName(ExeFileName()), ""));
    TRegistry registry;
    registry.DeleteKey(store->Path());
    Application->SetTitle(savedTitle);
}

// A form that holds a store is written and read with its path, root and access rights.
TEST(StoreStream, SettingsComeBackFromAFormStream) {
    // Registered so that reading the form stream can create the store by its class name.
    RegisterClass(TUiRegIniFile::StaticClass());
    TOwnedPtr<TForm> form(new TForm(nullptr));
    // The form owns the store, so the store is written with the form and freed with it.
    auto* written = new TUiRegIniFile(form.get());
    written->SetName("Store");
    written->SetPathType(ptRegistry);
    written->SetRegKey(hkeyLocalMachine);
    // A path with no leading backslash is kept exactly as given.
    written->SetPath("Software\\Radon");
    written->SetRegAccess((1u << keyRead) | (1u << keyWrite));
    TOwnedPtr<TForm> copy(CopyOfForm(form.get()));
    auto* read = dynamic_cast<TUiRegIniFile*>(copy->FindComponent("Store"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->PathType(), ptRegistry);
    EXPECT_EQ(read->RegKey(), hkeyLocalMachine);
    EXPECT_EQ(read->Path(), "Software\\Radon");
    EXPECT_EQ(read->RegAccess(), (1u << keyRead) | (1u << keyWrite));
}

TEST(StoreMasks, AccessRightsCombine) {
    // RegAccessMask ORs the Windows masks of the rights in the set. The default set's combined
    // mask is the first number, and the query and set rights OR to 3. RegKeyRoot maps a root
    // enumerator to its predefined handle.
    EXPECT_EQ(RegAccessMask(DefaultRegAccess), 0xF003Fu);
    EXPECT_EQ(RegAccessMask((1u << keyQueryValue) | (1u << keySetValue)), 3u);
    EXPECT_EQ(RegKeyRoot(hkeyCurrentUser), HKEY_CURRENT_USER);
}

}  // namespace
