/*
 * Checks the shell helpers one at a time: key texts parsed into shortcuts, a clipboard format list
 * and the enumerator it hands out, the drag source's answers, the global memory blocks built for
 * file drops and item-list arrays, new-folder naming, the folder attribute test, display names,
 * system errors and window scrolling services. Each built block is copied out through BlockBytes,
 * compared byte by byte, then freed by the test that made it. NewFolderTest swaps the message-box
 * hook in SetUp and clears it in TearDown, so warnings are recorded rather than shown.
 * TCountedOwner lives on the stack, so its Release only counts.
 */
#include "UiShellDataTransfer.h"
#include "UiShellHelpers.h"
#include "cl_hooks.h"
#include "cl_stdctrls.h"
#include "shell_fixture.h"
#include "shown_form.h"

namespace {

TEST(ShellKeys, KeyTextsConvertToShortcuts) {
    // Each row pairs a key text with the shortcut it must give: modifier names in either case
    // ("ctrl+a" and "Ctrl+A" agree), the caret shorthand, named keys such as BkSp and Space, and
    // '#' with a decimal key code (186 comes through unchanged); an unknown name, a modifier with
    // no key and the empty string all give 0.
    const std::pair<const char*, TShortCut> cases[] = {
        {"Ctrl+Shift+F5", 0x6074}, {"^F5", 0x4074},  {"ctrl+a", 0x4041}, {"Ctrl+A", 0x4041},
        {"Alt+Del", 0x802E},       {"BkSp", 0x0008}, {"#186", 186},      {"Space", 0x20},
        {"NoSuchKey", 0},          {"Shift+", 0},    {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, ShellKeyTextToShortCut(c.first)) << c.first;

    // InitDefaultKeys fills the global DefaultKeys table, so it runs before the loop reads it.
    InitDefaultKeys();
    // One expected shortcut per default key index, in the order of the dk constants up to dkCount.
    const TShortCut expected[dkCount] = {0x4041, 0x002E, 0x4043, 0x4058, 0x4056, 0x0074, 0x0071};
    for (int i = 0; i < dkCount; ++i) EXPECT_EQ(expected[i], DefaultKeys[i].ShortCut) << i;
    // Ties the refresh entry to plain F5 built through ShortCut with an empty modifier set,
    // independently of the table above.
    EXPECT_EQ(DefaultKeys[dkRefresh].ShortCut, ShortCut(VK_F5, {}));
}

// Builds a query record with no target device and lindex -1, the values the list's own items
// carry, so only format, aspect and medium decide the answer.
FORMATETC Format(CLIPFORMAT format, DWORD tymed, DWORD aspect = DVASPECT_CONTENT) {
    return FORMATETC{format, nullptr, aspect, -1, tymed};
}

TEST(FormatEtcList, AnswersWhetherItOffersAFormat) {
    TUiFormatEtcList list;
    // Adding bare clipboard formats fills in the rest of each record: medium TYMED_HGLOBAL and
    // lindex -1, as the next checks read from the second item.
    list.Add({CF_HDROP, CF_TEXT});
    ASSERT_EQ(2, list.Count());
    EXPECT_EQ(TYMED_HGLOBAL, list.Items(1).tymed);
    EXPECT_EQ(-1, list.Items(1).lindex);
    // The query succeeds when its medium mask includes HGLOBAL, even with other bits set; a
    // matching format with only other media gives DV_E_TYMED, while an unknown format or another
    // aspect gives DV_E_FORMATETC.
    EXPECT_EQ(S_OK, list.QueryGetData(Format(CF_TEXT, TYMED_HGLOBAL | TYMED_ISTREAM)));
    EXPECT_EQ(DV_E_TYMED, list.QueryGetData(Format(CF_TEXT, TYMED_ISTREAM)));
    EXPECT_EQ(DV_E_FORMATETC, list.QueryGetData(Format(CF_BITMAP, TYMED_HGLOBAL)));
    EXPECT_EQ(DV_E_FORMATETC, list.QueryGetData(Format(CF_TEXT, TYMED_HGLOBAL, DVASPECT_ICON)));
    // The index below zero and the one equal to Count are both outside; each must throw EListError
    // whose message carries the bad index, and a read that returns counts as a failure.
    for (int index : {-1, 2}) {
        try {
            list.Items(index);
            ADD_FAILURE() << index << " was read";
        } catch (const EListError& e) {
            EXPECT_EQ(std::string(e.Message().c_str()),
                      "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

// The owner of a format list, counting the references its enumerators hold.
class TCountedOwner : public IUnknown {
public:
    // Starts at 1 for the test's own hold, so the enumerator's hold on its owner shows as 2 and
    // drops back to 1 after its release.
    ULONG references = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Only counts down: the object lives on the stack and must outlive every enumerator.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

TEST(FormatEtcList, EnumeratorStepsThroughTheList) {
    TUiFormatEtcList list;
    list.Add({CF_HDROP, CF_TEXT});
    TCountedOwner owner;
    IEnumFORMATETC* formats = nullptr;
    // The reference from this QueryInterface is the only one the test holds on the enumerator,
    // which is why the last Release returns 0.
    ASSERT_EQ(S_OK, list.GetEnumerator(&owner)->QueryInterface(IID_IEnumFORMATETC,
                                                          reinterpret_cast<void**>(&formats)));
    FORMATETC records[3] = {};
    // Seeded with 9 so the check proves Next writes the count instead of leaving it.
    ULONG fetched = 9;
    // Asking for 3 with 2 left copies both and answers S_FALSE; at the end a further Next copies
    // none and still answers S_FALSE.
    EXPECT_EQ(S_FALSE, formats->Next(3, records, &fetched));
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ(CF_HDROP, records[0].cfFormat);
    EXPECT_EQ(CF_TEXT, records[1].cfFormat);
    EXPECT_EQ(S_FALSE, formats->Next(1, records, &fetched));
    EXPECT_EQ(0u, fetched);

    EXPECT_EQ(S_OK, formats->Reset());
    // After Reset and Skip(1) the cursor is on the second item; the clone starts at that same
    // position, so its first Next yields CF_TEXT.
    EXPECT_EQ(S_OK, formats->Skip(1));
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(S_OK, formats->Clone(&clone));
    // A null fetched pointer is accepted when one item is asked for.
    EXPECT_EQ(S_OK, clone->Next(1, records, nullptr));
    EXPECT_EQ(CF_TEXT, records[0].cfFormat);
    // The clone holds a single reference of its own, so this Release destroys it.
    EXPECT_EQ(0u, clone->Release());

    // Skipping past the end answers S_FALSE and leaves nothing for Next until Reset.
    EXPECT_EQ(S_FALSE, formats->Skip(5));
    EXPECT_EQ(S_FALSE, formats->Next(1, records, &fetched));
    EXPECT_EQ(S_OK, formats->Reset());
    EXPECT_EQ(S_OK, formats->Next(2, records, &fetched));
    IUnknown* unknown = nullptr;
    // Asking for IUnknown adds a reference, so releasing it returns to 1 rather than destroying
    // the enumerator.
    EXPECT_EQ(S_OK, formats->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(1u, unknown->Release());
    // Seeded with a non-null address so the check proves a failed query clears the out pointer.
    void* other = &list;
    EXPECT_EQ(E_NOINTERFACE, formats->QueryInterface(IID_IDataObject, &other));
    EXPECT_EQ(nullptr, other);
    // While the enumerator lives the owner holds 2: the test's 1 and the enumerator's.
    EXPECT_EQ(2u, owner.references);
    EXPECT_EQ(0u, formats->Release());
    EXPECT_EQ(1u, owner.references);
}

TEST(DropSource, DragButtonDecidesBetweenGoingOnDroppingAndCancelling) {
    struct Case {
        TMouseButton button;
        BOOL escape;
        DWORD keys;
        HRESULT expected;
    };
    // Left and right drags go on while their own button is held, Ctrl not mattering; a second
    // mouse button or Escape cancels; once the drag's button is up the source drops, even with
    // Shift held during a middle-button drag.
    const Case cases[] = {
        {mbLeft, FALSE, MK_LBUTTON, S_OK},
        {mbLeft, FALSE, MK_LBUTTON | MK_CONTROL, S_OK},
        {mbLeft, FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
        {mbLeft, FALSE, 0, DRAGDROP_S_DROP},
        {mbLeft, TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {mbRight, FALSE, MK_RBUTTON, S_OK},
        {mbRight, FALSE, MK_RBUTTON | MK_MBUTTON, DRAGDROP_S_CANCEL},
        {mbMiddle, FALSE, MK_SHIFT, DRAGDROP_S_DROP},
    };
    for (const Case& c : cases) {
        // Each source is made fresh and taken by one AddRef, so the Release below returning 0
        // shows it starts with no references.
        auto* source = new TDropSource_shlvtv(c.button);
        source->AddRef();
        EXPECT_EQ(c.expected, source->QueryContinueDrag(c.escape, c.keys))
            << c.button << " " << c.keys;
        // For a copy effect the source leaves the cursors to the system defaults.
        EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source->GiveFeedback(DROPEFFECT_COPY));
        EXPECT_EQ(0u, source->Release());
    }
}

// Copies the whole block as GlobalSize reports it, which can be larger than the size asked for, so
// the tests allow trailing bytes.
std::vector<BYTE> BlockBytes(HGLOBAL block) {
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
    std::vector<BYTE> result(bytes, bytes + GlobalSize(block));
    GlobalUnlock(block);
    return result;
}

TEST(TransferBlocks, FileDropBlockHoldsTheNamesAfterItsHeader) {
    // A name over MAX_PATH characters checks that the block does not cut names to a fixed width.
    const AnsiString longName = "C:\\" + AnsiString::StringOfChar('x', 300);
    HGLOBAL block = nullptr;
    ASSERT_EQ(S_OK, BuildHDropBlock({"C:\\a.txt", longName}, block));
    const std::vector<BYTE> bytes = BlockBytes(block);
    // MAX_PATH bytes for the short name, the long one's own length, and the closing zero.
    ASSERT_GE(bytes.size(), 20u + MAX_PATH + longName.Length() + 2);
    // The file names start after the 20-byte DROPFILES header, each ending in a zero, with one
    // more zero closing the list; any bytes after that must be zero.
    const std::string names(reinterpret_cast<const char*>(bytes.data()) + 20, bytes.size() - 20);
    const std::string listed = std::string("C:\\a.txt\0", 9) + longName.c_str() + '\0';
    EXPECT_EQ(listed, names.substr(0, listed.size()));
    EXPECT_EQ(std::string::npos, names.find_first_not_of('\0', listed.size()));
    // The header's first field, the offset of the names, must point just past the 20-byte header.
    EXPECT_EQ(20u, *reinterpret_cast<const DWORD*>(bytes.data()));

    auto drop = static_cast<HDROP>(block);
    // Reading the block back through the shell's own DragQueryFileA confirms the layout:
    // 0xFFFFFFFF asks for the count, and the second name comes back whole.
    EXPECT_EQ(2u, DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0));
    char name[400];
    DragQueryFileA(drop, 1, name, sizeof(name));
    EXPECT_STREQ(longName.c_str(), name);

    // CopyGlobalBlock must give a separate block with the same bytes; the test frees both.
    HGLOBAL copy = CopyGlobalBlock(block);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(block, copy);
    EXPECT_EQ(bytes, BlockBytes(copy));
    GlobalFree(copy);
    GlobalFree(block);
}

TEST(TransferBlocks, ItemListArrayBlockHoldsParentAndItems) {
    // As the sizes below show, each item takes two size bytes plus its data and a list ends in two
    // zero bytes: parent 3 + 3 + 2 = 8, first 4 + 2 = 6, second 3 + 2 = 5.
    PidlHolder parent(MakeIdList({{1}, {2}}));
    PidlHolder first(MakeIdList({{3, 3}}));
    PidlHolder second(MakeIdList({{4}}));
    HGLOBAL block = nullptr;
    ASSERT_EQ(S_OK, BuildIdListArrayBlock(parent, {first, second}, block));
    const std::vector<BYTE> bytes = BlockBytes(block);
    // The CIDA header: the 4-byte count, then one 4-byte offset for the parent and one per item.
    const UINT header = 4 + 3 * 4;
    // 16 header bytes plus 8, 6 and 5 give 35: the lists are packed back to back with no padding.
    ASSERT_EQ(header + 8 + 6 + 5, bytes.size());
    const auto* cida = reinterpret_cast<const CIDA*>(bytes.data());
    EXPECT_EQ(2u, cida->cidl);
    // Offsets follow from the packing: parent at 16, first at 16 + 8 = 24, second at 16 + 14 = 30.
    EXPECT_EQ(header, cida->aoffset[0]);
    EXPECT_EQ(header + 8, cida->aoffset[1]);
    EXPECT_EQ(header + 14, cida->aoffset[2]);
    const auto at = [&](UINT offset) {
        return IdListBytes(reinterpret_cast<LPCITEMIDLIST>(bytes.data() + offset));
    };
    EXPECT_EQ(IdListBytes(parent), at(cida->aoffset[0]));
    EXPECT_EQ(IdListBytes(first), at(cida->aoffset[1]));
    EXPECT_EQ(IdListBytes(second), at(cida->aoffset[2]));
    GlobalFree(block);

    ASSERT_EQ(S_OK, BuildIdListArrayBlock(nullptr, {}, block));
    // With no parent and no items the block is the zero count, one offset of 8, and an empty
    // two-byte list standing for the parent, 10 bytes in all.
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0, 8, 0, 0, 0, 0, 0}), BlockBytes(block));
    GlobalFree(block);
}

TEST(TransferBlocks, ItemListArrayBlocksAreReadWithinTheirBytes) {
    PidlHolder parent(MakeIdList({{1}, {2}}));
    PidlHolder first(MakeIdList({{3, 3}}));
    HGLOBAL block = nullptr;
    ASSERT_EQ(S_OK, BuildIdListArrayBlock(parent, {first}, block));
    const std::vector<BYTE> bytes = BlockBytes(block);
    GlobalFree(block);
    LPCITEMIDLIST readParent = nullptr;
    std::vector<LPCITEMIDLIST> items;
    // The reader takes the byte count apart from the pointer, so every offset and list can be
    // checked against it.
    ASSERT_TRUE(ReadIdListArrayBlock(bytes.data(), bytes.size(), readParent, items));
    EXPECT_EQ(IdListBytes(parent), IdListBytes(readParent));
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(IdListBytes(first), IdListBytes(items[0]));

    // Each block follows two zero bytes, an empty list if it were read from before its start.
    const std::vector<std::vector<BYTE>> malformed{
        {},
        {1, 0, 0},
        {9, 0, 0, 0, 12, 0, 0, 0},
        {0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF},
        {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
        {1, 0, 0, 0, 12, 0, 0, 0, 200, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 12, 0, 0, 0, 14, 0, 0, 0, 0, 0, 5, 0},
        {0, 0, 0, 0, 8, 0, 0, 0, 0xFF, 0xFF},
    };
    for (const auto& bad : malformed) {
        std::vector<BYTE> placed{0, 0};
        placed.insert(placed.end(), bad.begin(), bad.end());
        EXPECT_FALSE(ReadIdListArrayBlock(placed.data() + 2, bad.size(), readParent, items))
            << bad.size();
        // readParent and items still hold the good result from above when the first row runs, so
        // these checks show that a failed read also clears both outputs.
        EXPECT_EQ(nullptr, readParent);
        EXPECT_TRUE(items.empty());
    }
}

// Message boxes answered OK and recorded.
class NewFolderTest : public ShellTreeTest {
protected:
    void SetUp() override {
        ShellTreeTest::SetUp();
        // The lambda captures this, so the hook must be cleared before the fixture goes away.
        Hooks().ShowMessageBox = [this](const AnsiString& text, const AnsiString&, unsigned) {
            warnings.push_back(text.c_str());
            return IDOK;
        };
    }
    void TearDown() override {
        // Cleared before the base teardown so no later message box reaches a destroyed fixture.
        Hooks().ShowMessageBox = nullptr;
        ShellTreeTest::TearDown();
    }
    std::vector<std::string> warnings;
};

// With 'New Folder' and 'New Folder (2)' taken, the next free name is 'New Folder (3)'.
TEST_F(NewFolderTest, TakesTheFirstFreeName) {
    CreateDirectoryA(Path("New Folder").c_str(), nullptr);
    CreateDirectoryA(Path("New Folder (2)").c_str(), nullptr);
    AnsiString name;
    ASSERT_TRUE(UiShCreateNewFolder(Path(), name));
    EXPECT_STREQ("New Folder (3)", name.c_str());
    EXPECT_TRUE(DirectoryExists(Path("New Folder (3)")));

    const AnsiString saved = GetCurrentDir();
    // An empty parent path means the current directory, so Sub is made current for the call and
    // the old directory is put back afterwards.
    SetCurrentDir(Path("Sub"));
    ASSERT_TRUE(UiShCreateNewFolder("", name));
    SetCurrentDir(saved);
    EXPECT_STREQ("New Folder", name.c_str());
    EXPECT_TRUE(DirectoryExists(Path("Sub\\New Folder")));
    // Neither success showed a warning.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(NewFolderTest, FallsBackToShortNamesAndWarnsWhenAllAreTaken) {
    CreateDirectoryA(Path("New Folder").c_str(), nullptr);
    // Takes 'New Folder' and '(2)' through '(50)', so every numbered name is in use.
    for (int i = 2; i <= 50; ++i)
        CreateDirectoryA(Path(("New Folder (" + std::to_string(i) + ")").c_str()).c_str(), nullptr);
    AnsiString name;
    ASSERT_TRUE(UiShCreateNewFolder(Path(), name));
    // With every numbered name taken it falls back to the short name 'fldr'.
    EXPECT_STREQ("fldr", name.c_str());
    for (int i = 2; i <= 50; ++i)
        CreateDirectoryA(Path(("fldr" + std::to_string(i)).c_str()).c_str(), nullptr);
    // Once 'fldr' and 'fldr2' to 'fldr50' exist too it gives up, returning false and warning once;
    // the warning names the first long name and gives the system text for an existing file.
    EXPECT_FALSE(UiShCreateNewFolder(Path(), name));
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(("Unable to create the folder 'New Folder'\r\n\r\n" +
               SysErrorMessage(ERROR_ALREADY_EXISTS))
                  .c_str(),
              warnings[0]);
}

TEST_F(NewFolderTest, AnotherErrorIsShownOnceWithItsOwnText) {
    AnsiString name;
    // A missing parent folder fails with path not found, and the single warning carries that
    // error's own text rather than the text for an existing file.
    EXPECT_FALSE(UiShCreateNewFolder(Path("NoSuchFolder"), name));
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(("Unable to create the folder 'New Folder'\r\n\r\n" +
               SysErrorMessage(ERROR_PATH_NOT_FOUND))
                  .c_str(),
              warnings[0]);
}

TEST(UiShIsFolder, StreamFoldersCountOnlyWhenAskedFor) {
    // Stream folders are handled only with shell32 6.0 or later, so the test stops here on an
    // older shell.
    ASSERT_GE(SHELL32_VER.High, ModuleVersionHigh(6, 0));
    const ULONG zip = SFGAO_FOLDER | SFGAO_STREAM;
    // An item that is both folder and stream counts as a folder only when the second argument
    // allows stream folders; a plain folder counts even when they are not allowed, and a stream
    // without the folder bit does not count even when they are.
    EXPECT_FALSE(UiShIsFolder(zip, false));
    EXPECT_TRUE(UiShIsFolder(zip, true));
    EXPECT_TRUE(UiShIsFolder(SFGAO_FOLDER, false));
    EXPECT_FALSE(UiShIsFolder(SFGAO_STREAM, true));
}

TEST_F(ShellTreeTest, ItemDisplayNames) {
    PidlHolder pidl(Parse(Path()));
    IShellFolder_NRC* folder = nullptr;
    ASSERT_EQ(S_OK, ShellGetFolderFromIdList(pidl, folder));
    LPITEMIDLIST item = nullptr;
    ULONG eaten = 0;
    wchar_t sub[] = L"Sub";
    // The relative item for Sub comes from the folder's own parser; the text is seeded with 'old'
    // to show it gets replaced.
    ASSERT_EQ(S_OK, folder->ParseDisplayName(nullptr, nullptr, sub, &eaten, &item, nullptr));
    PidlHolder relative(item);
    AnsiString text = "old";
    GetItemDisplayName(folder, relative, SHGDN_INFOLDER, text);
    EXPECT_STREQ("Sub", text.c_str());
    // For parsing, the same relative item gives the full path.
    GetItemDisplayName(folder, relative, SHGDN_FORPARSING, text);
    EXPECT_STREQ(Path("Sub").c_str(), text.c_str());
    folder->Release();
}

TEST(RaiseSysError, RaisesTheSystemsText) {
    try {
        // The raised exception's message must be exactly the system's text for the code.
        RaiseSysError(ERROR_ACCESS_DENIED);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(SysErrorMessage(ERROR_ACCESS_DENIED).c_str(), e.Message().c_str());
    }
}

class ShellWindowServicesTest : public ShownFormTest {};

TEST_F(ShellWindowServicesTest, StylesTopFormsAndScrolling) {
    auto* list = Add<TListBox>(10, 10, 150, 100);
    for (int i = 0; i < 50; ++i) list->Items()->Add("line " + IntToStr(i));
    // Messages are pumped so the list box has its window and scroll bars before the handle is
    // read.
    Application->ProcessMessages();
    HWND window = list->Handle();

    // With no window the call reports 0 as the old style.
    EXPECT_EQ(0, ChangeWindowStyle(nullptr, WS_BORDER, true));
    const LONG before = GetWindowLongA(window, GWL_STYLE);
    // The call returns the style from before the change, so clearing and then setting WS_VSCROLL
    // gets back the exact original style.
    EXPECT_EQ(before, ChangeWindowStyle(window, WS_VSCROLL, false));
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL);
    ChangeWindowStyle(window, WS_VSCROLL, true);
    EXPECT_EQ(before, GetWindowLongA(window, GWL_STYLE));

    // The top form handle is the form's for a child control and for the form itself; a list box
    // owned by the form but never given a parent gets none.
    EXPECT_EQ(form->Handle(), GetTopFormHandle(list));
    EXPECT_EQ(form->Handle(), GetTopFormHandle(form));
    TListBox* loose = new TListBox(form);
    EXPECT_EQ(nullptr, GetTopFormHandle(loose));

    // One line down moves the list to position 1; the list box has no horizontal bar, so a
    // sideways step reports false.
    EXPECT_TRUE(ScrollOneStep(list, SB_VERT, SB_LINEDOWN));
    EXPECT_EQ(1, GetScrollPos(window, SB_VERT));
    EXPECT_FALSE(ScrollOneStep(list, SB_HORZ, SB_LINERIGHT));
    EXPECT_TRUE(ScrollByWheel(list, SB_VERT, SB_LINEDOWN, SB_PAGEDOWN));
    const int lines = static_cast<int>(Mouse->WheelScrollLines());
    // From position 1 a wheel notch adds either a page, 100 / ItemHeight items, or the user's
    // wheel lines, depending on the system setting.
    EXPECT_EQ(Mouse->IsWheelPageScroll() ? 1 + 100 / list->ItemHeight() : 1 + lines,
              GetScrollPos(window, SB_VERT));
}

// The wheel setting for the test's length, the user's setting back afterwards.
class TWheelSetting {
public:
    explicit TWheelSetting(UINT lines) {
        // saved_ keeps its default of 3 if reading the current setting fails.
        SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &saved_, 0);
        SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0);
    }
    // Put back in the destructor, so the user's setting returns even when an assertion ends the
    // block early.
    ~TWheelSetting() { SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, saved_, nullptr, 0); }
    // Not copyable, so the setting is put back exactly once.
    TWheelSetting(const TWheelSetting&) = delete;
    TWheelSetting& operator=(const TWheelSetting&) = delete;

private:
    UINT saved_ = 3;
};

// A notch scrolls the wheel's lines down, a page when the setting is a page per notch, and one
// step sideways whatever the setting.
TEST_F(ShellWindowServicesTest, WheelScrollsLinesPagesOrOneStepSideways) {
    auto* memo = Add<TMemo>(10, 10, 150, 100);
    memo->SetWordWrap(false);
    memo->SetScrollBars(ssBoth);
    for (int i = 0; i < 60; ++i)
        memo->Lines()->Add("line " + IntToStr(i) + AnsiString::StringOfChar('x', 200));
    Application->ProcessMessages();
    HWND window = memo->Handle();
    auto position = [window](int bar) { return GetScrollPos(window, bar); };
    auto home = [&] {
        SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
        SendMessageA(window, WM_HSCROLL, SB_LEFT, 0);
    };
    // A page step and a sideways line step are measured first with ScrollOneStep, so the wheel
    // checks compare against the memo's own sizes; home returns to the top left between measures.
    ASSERT_TRUE(ScrollOneStep(memo, SB_VERT, SB_PAGEDOWN));
    const int page = position(SB_VERT);
    home();
    ASSERT_TRUE(ScrollOneStep(memo, SB_HORZ, SB_LINERIGHT));
    const int sideStep = position(SB_HORZ);
    ASSERT_GT(page, 1);
    ASSERT_GT(sideStep, 0);
    home();
    {
        TWheelSetting setting(2);
        // With 2 lines per notch the memo moves down 2 lines.
        EXPECT_TRUE(ScrollByWheel(memo, SB_VERT, SB_LINEDOWN, SB_PAGEDOWN));
        EXPECT_EQ(2, position(SB_VERT));
        // Sideways a notch moves one line step, the same as ScrollOneStep, not the 2 lines the
        // setting gives.
        EXPECT_TRUE(ScrollByWheel(memo, SB_HORZ, SB_LINERIGHT, SB_PAGERIGHT));
        EXPECT_EQ(sideStep, position(SB_HORZ));
    }
    home();
    {
        TWheelSetting setting(WHEEL_PAGESCROLL);
        // With a page per notch, one notch moves as far as the page step.
        EXPECT_TRUE(ScrollByWheel(memo, SB_VERT, SB_LINEDOWN, SB_PAGEDOWN));
        EXPECT_EQ(page, position(SB_VERT));
    }
}

TEST_F(ShellWindowServicesTest, HourglassWaitRestoresTheCursor) {
    // A cursor other than the default shows that the wait restores the previous cursor, not
    // crDefault; the last line resets the screen cursor for the tests that follow.
    Screen->SetCursor(crCross);
    WaitWithHourglass(10);
    EXPECT_EQ(crCross, Screen->Cursor());
    Screen->SetCursor(crDefault);
}

}  // namespace
