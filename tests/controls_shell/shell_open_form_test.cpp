// The open/save form's handling of typed names: combining with the current folder, checking,
// wildcards, filters and the default extension.
#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>

#include "UiBitBtn.h"
#include "UiComboBox.h"
#include "UiEdit.h"
#include "UiShellLinks.h"
#include "UiShellList.h"
#include "UiShellOpenForm.h"
#include "UiShellTree.h"
#include "UiUtils.h"
#include "open_form_fixture.h"

namespace {

// Going by the expected values, a trailing backslash on the folder is optional and each dot past
// the first climbs one folder, stopping at the root: "...." from D:\Work\Data goes up three to
// D:\, then adds x. A doubled backslash ends the name ("Sub\\ignored" keeps Sub). A leading
// backslash starts at the folder's drive or share root, and a drive or UNC name replaces the
// folder. An empty name gives an empty result.
TEST(ShellOpenFormNames, TypedNamesCombineWithTheCurrentFolder) {
    // folder is the current folder, name is what the user typed, and combined is the full path
    // expected back.
    struct Case {
        const char* folder;
        const char* name;
        const char* combined;
    } const cases[] = {
        {"D:\\Work\\Data\\", "a.txt", "D:\\Work\\Data\\a.txt"},
        {"D:\\Work\\Data", "Sub\\a.txt", "D:\\Work\\Data\\Sub\\a.txt"},
        {"D:\\Work\\Data", ".", "D:\\Work\\Data"},
        {"D:\\Work\\Data", "..", "D:\\Work"},
        {"D:\\Work\\Data", "...", "D:\\"},
        {"D:\\Work\\Data", "....\\x", "D:\\x"},
        {"D:\\Work\\Data", "..\\Other\\b.txt", "D:\\Work\\Other\\b.txt"},
        {"D:\\Work\\Data", "Sub\\\\ignored", "D:\\Work\\Data\\Sub"},
        {"D:\\", "a.txt", "D:\\a.txt"},
        {"D:\\Work\\Data", "\\Root", "D:\\Root"},
        {"D:\\Work", "C:", "C:\\"},
        {"D:\\Work", "C:\\x\\y.txt", "C:\\x\\y.txt"},
        {"D:\\Work", "\\\\server\\share\\f", "\\\\server\\share\\f"},
        {"\\\\server\\share\\dir", "..\\..\\f", "\\\\server\\share\\f"},
        {"\\\\server\\share\\dir", "\\top", "\\\\server\\share\\top"},
        {"D:\\Work", "", ""},
    };
    // Each failure message names both inputs, so the broken row can be found in the table.
    for (const Case& c : cases)
        EXPECT_EQ(CombineFolderAndName(c.folder, c.name), c.combined)
            << c.folder << " + " << c.name;
}

// The rejected names hold a forward slash, an angle bracket, a pipe or a doubled backslash inside
// a path. A UNC path, a path with spaces and the empty string all pass.
TEST(ShellOpenFormNames, InvalidNamesAndWildcardsAreRecognised) {
    for (const char* bad : {"a/b", "a<b", "a>b", "a|b", "C:\\a\\\\b"})
        EXPECT_FALSE(IsValidFileNameText(bad)) << bad;
    for (const char* good : {"a.txt", "\\\\server\\share\\a", "C:\\a b\\c.txt", ""})
        EXPECT_TRUE(IsValidFileNameText(good)) << good;
    // HasWildcards is true for either * or ? anywhere in the name.
    EXPECT_TRUE(HasWildcards("*.txt"));
    EXPECT_TRUE(HasWildcards("a?.log"));
    EXPECT_FALSE(HasWildcards("plain.txt"));
}

// In a double-byte code page a character's trail byte may be 0x5C, the backslash: such names
// are combined and checked whole. Run with the Japanese code page by the _ja_JP test.
TEST(ShellOpenFormNames, DoubleByteNamesStayWhole) {
    // Outside code page 932 the test skips. When SHELL_TESTS_DOUBLE_BYTE is set, the run is meant
    // to be in that page, so any other page fails instead of skipping quietly.
    if (GetACP() != 932) {
        if (getenv("SHELL_TESTS_DOUBLE_BYTE")) FAIL() << "code page " << GetACP() << ", not 932";
        GTEST_SKIP() << "needs the Japanese code page";
    }
    // "\x95\x5C" is one character, its trail byte a backslash's.
    const AnsiString character("\x95\x5C");
    // The character is appended as one name, so its trail byte is not taken as a separator that is
    // already there.
    EXPECT_EQ(CombineFolderAndName("C:\\data", character), "C:\\data\\" + character);
    // ".." drops the whole character as the last folder, leaving C:\a, not a cut lead byte.
    EXPECT_EQ(CombineFolderAndName("C:\\a\\" + character, ".."), "C:\\a");
    // The real trailing backslash after the character is recognised, so only one separator comes
    // before b.
    EXPECT_EQ(CombineFolderAndName("C:\\a\\" + character + "\\", "b"),
              "C:\\a\\" + character + "\\b");
    // The trail byte followed by a real backslash is not read as a doubled backslash, so the name
    // passes; two real backslashes after the character still fail.
    EXPECT_TRUE(IsValidFileNameText(character + "\\a"));
    EXPECT_FALSE(IsValidFileNameText(character + "\\\\a"));
}

// ParseFilter splits on | into description and pattern pairs. A final description with no pattern
// ("Dangling") is dropped, so five fields give two pairs. Semicolon-separated patterns stay one
// string.
TEST(ShellOpenFormNames, FiltersSplitIntoDescriptionAndPattern) {
    const auto pairs = ParseFilter("Text files (*.txt)|*.txt|Logs|*.log;*.old|Dangling");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, "Text files (*.txt)");
    EXPECT_EQ(pairs[0].second, "*.txt");
    EXPECT_EQ(pairs[1].second, "*.log;*.old");
    EXPECT_TRUE(ParseFilter("").empty());
}

// The registration check given to ApplyDefaultExt: only .txt counts as registered, compared
// ignoring case, so ".TXT" counts too.
bool OnlyTxtRegistered(const AnsiString& extension) { return SameText(extension, ".txt"); }

// In the rows, a name without an extension takes the last extension in the type's patterns
// ("*.txt;*.log" gives a.log). An empty pattern or "*.*" takes the default instead. A trailing dot
// is not doubled ("a." becomes a.txt), and a dot in a folder ("v1.2") is not an extension. An
// empty default leaves the name alone with Keep.
TEST(ShellOpenFormNames, DefaultExtensionFollowsTheFileType) {
    using R = TDefaultExtResult;
    struct Case {
        const char* name;
        const char* defaultExt;
        const char* pattern;
        const char* result;
        // The expected ExtensionDifferent value, typed from R::Keep so the table uses
        // TDefaultExtResult's own enumeration.
        decltype(R::Keep) different;
    } const cases[] = {
        {"a", "txt", "*.log", "a.log", R::Set},
        {"a", "txt", "", "a.txt", R::Clear},
        {"a.", "txt", "", "a.txt", R::Clear},
        {"a", "txt", "*.txt", "a.txt", R::Clear},
        {"a", "txt", "*.*", "a.txt", R::Clear},
        {"a", "txt", "*.txt;*.log", "a.log", R::Set},
        {"a", "log", "*.txt;*.log", "a.log", R::Clear},
        {"a.log", "txt", "*.log", "a.log", R::Keep},
        {"a.TXT", "log", "*.log", "a.TXT", R::Set},
        {"a.txt", "txt", "*.log", "a.txt", R::Clear},
        {"a.TXT", "txt", "", "a.TXT", R::Clear},
        {"a", "", "*.log", "a", R::Keep},
        {"D:\\v1.2\\a", "txt", "", "D:\\v1.2\\a.txt", R::Clear},
    };
    // Each result carries both the finished name and the ExtensionDifferent verdict, and both are
    // checked per row.
    for (const Case& c : cases) {
        const R r = ApplyDefaultExt(c.name, c.defaultExt, c.pattern, OnlyTxtRegistered);
        EXPECT_EQ(r.Name, c.result) << c.name << " " << c.pattern;
        EXPECT_EQ(r.ExtensionDifferent, c.different) << c.name << " " << c.pattern;
    }
}

// This needs write access to HKEY_CLASSES_ROOT. The first check assumes no key of that name is
// left from an earlier run, because the key is removed only when the test reaches its last line.
TEST(ShellOpenFormNames, RegisteredExtensionsAreKeysOfTheClassesRoot) {
    const char* const key = ".shelldialogtest";
    EXPECT_FALSE(IsRegisteredExtension(".shelldialogtest"));
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, key, &created), ERROR_SUCCESS);
    RegCloseKey(created);
    EXPECT_TRUE(IsRegisteredExtension(".shelldialogtest"));
    RegDeleteKeyA(HKEY_CLASSES_ROOT, key);
}

// The current user's places-bar policy, removed after each test.
class ShellPlacesTest : public ::testing::Test {
protected:
    // Deleting the policy key after every test keeps values written by one test from reaching the
    // next.
    void TearDown() override { RegDeleteKeyA(HKEY_CURRENT_USER, Key); }
    // PutPlace creates the key when absent and writes one named value of the given registry type
    // and byte size.
    void PutPlace(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, Key, &key), ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    static constexpr const char* Key =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Comdlg32\\Placesbar";
};

// The key is deleted first so the test sees the no-policy case even if the key existed. With no
// policy, every place comes from a folder number and none has a path.
TEST_F(ShellPlacesTest, WithoutThePolicyTheFiveStandardFoldersShow) {
    RegDeleteKeyA(HKEY_CURRENT_USER, Key);
    const std::vector<TUiPlaceData> places = ReadPlaces();
    ASSERT_EQ(places.size(), 5u);
    const TCSIDL expected[] = {csidlRecent, csidlDesktop, csidlPersonal, csidlDrives, csidlNetwork};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(places[i].CSIDL, expected[i]) << i;
        EXPECT_TRUE(places[i].Path.IsEmpty()) << i;
    }
    // Index 1 is the desktop place, which must still get a caption from the shell.
    EXPECT_FALSE(places[1].Caption.IsEmpty());
}

// Place0 and Place2 are read and Place1's gap is skipped, but Place7 is not read, since the first
// count is two. Adding Place4 then gives a third place. A DWORD becomes a folder number, and
// string values become paths, with REG_EXPAND_SZ expanded.
TEST_F(ShellPlacesTest, PolicyValuesPresentBecomeThePlacesInOrder) {
    const DWORD drives = csidlDrives;
    PutPlace("Place0", REG_DWORD, &drives, sizeof drives);
    const char path[] = "%SystemRoot%\\system32";
    // sizeof counts the terminating zero, so the stored string ends with its terminator.
    PutPlace("Place2", REG_EXPAND_SZ, path, sizeof path);
    const char root[] = "C:\\";
    PutPlace("Place7", REG_SZ, root, sizeof root);
    const std::vector<TUiPlaceData> places = ReadPlaces();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].CSIDL, csidlDrives);
    // A path place carries csidlNone, and its caption is the last folder of the expanded path.
    EXPECT_EQ(places[1].CSIDL, csidlNone);
    EXPECT_TRUE(SameText(places[1].Path, ExpandEnvironmentVariables("%SystemRoot%\\system32")));
    EXPECT_TRUE(SameText(places[1].Caption, "system32"));

    PutPlace("Place4", REG_SZ, root, sizeof root);
    const std::vector<TUiPlaceData> withRoot = ReadPlaces();
    ASSERT_EQ(withRoot.size(), 3u);
    // A drive root has no last folder name, yet it still gets a non-empty caption.
    EXPECT_EQ(withRoot[2].Path, "C:\\");
    EXPECT_FALSE(withRoot[2].Caption.IsEmpty());
}

// A folder number that the shell does not resolve makes no place; the others are read all the
// same, and nothing is raised.
TEST_F(ShellPlacesTest, AFolderNumberTheShellDoesNotKnowMakesNoPlace) {
    // ReadPlaces must drop the Place0 value the shell cannot resolve without throwing, and still
    // return the Place1 drives place.
    const DWORD unassigned = 0x7E, drives = csidlDrives;
    PutPlace("Place0", REG_DWORD, &unassigned, sizeof unassigned);
    PutPlace("Place1", REG_DWORD, &drives, sizeof drives);
    std::vector<TUiPlaceData> places;
    ASSERT_NO_THROW(places = ReadPlaces());
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].CSIDL, csidlDrives);
}

// While the form shows itself the hourglass is on the screen and on the form; the user then
// works with the default cursors.
TEST_F(FileDialogTest, ATypedNameIsChosenWhenTheUserConfirms) {
    // Both values start as crDefault, so the crHourGlass checks can pass only if the show handler
    // saw the hourglass.
    TCursor screenAtShow = crDefault, formAtShow = crDefault;
    // The show handler also records the form, which the later steps use.
    dialog->OnFormShow = [&](TObject* sender) {
        form = static_cast<TUiShellOpenSaveForm*>(sender);
        screenAtShow = Screen->Cursor();
        formAtShow = form->Cursor();
    };
    // These start as the hourglass, so the crDefault checks prove the cursors were reset, not left
    // untouched.
    TCursor screen = crHourGlass, own = crHourGlass;
    auto cursorShown = [&] {
        screen = Screen->Cursor();
        own = form->Cursor();
        return true;
    };
    // Run takes its steps in order, waiting for the list to hold three items before the cursors
    // are read. Across this file, runs ended with mrOk give true and runs ended with mrCancel give
    // false.
    EXPECT_TRUE(Run({ListFilled(3), cursorShown, Type("a.txt"), Press(mrOk)}));
    EXPECT_EQ(crHourGlass, screenAtShow);
    EXPECT_EQ(crHourGlass, formAtShow);
    EXPECT_EQ(crDefault, screen);
    EXPECT_EQ(crDefault, own);
    ASSERT_EQ(dialog->Files()->Count(), 1);
    // The typed name is combined with the fixture folder, so the chosen file is a full path.
    EXPECT_TRUE(SameText(dialog->GetFilename(), Path("a.txt"))) << dialog->GetFilename().c_str();
}

TEST_F(FileDialogTest, AFileSelectedInTheListFillsTheEditAndIsChosen) {
    // Only the item whose data path is b.dat is selected. Items without data are skipped.
    auto selectB = [this] {
        for (int i = 0; i < form->ShellList->Items()->Count(); ++i) {
            TListItem* item = form->ShellList->Items()->Item(i);
            TUiShellListData* data = form->ShellList->GetDataFromItem(item);
            if (data && SameText(data->GetPathName(), Path("b.dat"))) item->SetSelected(true);
        }
        return true;
    };
    // Run waits for the selection to reach the edit before OK is pressed.
    auto editFilled = [this] { return !form->edtFileName->Text().IsEmpty(); };
    EXPECT_TRUE(Run({ListFilled(3), selectB, editFilled, Press(mrOk)}));
    EXPECT_TRUE(SameText(dialog->GetFilename(), Path("b.dat"))) << dialog->GetFilename().c_str();
}

// OK on a folder name moves the list into Sub, which holds one item, instead of closing. The run
// then ends by cancel, so no file is chosen.
TEST_F(FileDialogTest, TypingAFolderMovesIntoItAndKeepsTheFormOpen) {
    auto inSub = [this] {
        return SameText(form->ShellList->Folder()->GetPathName(), Path("Sub"));
    };
    EXPECT_FALSE(Run({ListFilled(3), Type("Sub"), Press(mrOk), inSub, ListFilled(1),
                      Press(mrCancel)}));
    EXPECT_EQ(dialog->Files()->Count(), 0);
}

// The folder part of a typed pattern is parsed too, an empty one included: the files chosen by
// an earlier parse are dropped.
TEST_F(FileDialogTest, AWildcardListsOnlyMatchingFilesAndKeepsThePattern) {
    // After OK on *.txt, the edit must still show the pattern, and the list narrows from three
    // entries to two.
    auto patternKept = [this] { return form->edtFileName->Text() == "*.txt"; };
    // Parsing a.txt first leaves a chosen file that the wildcard parse must then drop.
    auto parsed = [this] { return form->ParseInputstring(Path("a.txt")); };
    // The placeholder "?" makes sure the empty result really came from GetFilename.
    AnsiString chosen = "?";
    auto noneChosen = [&] {
        chosen = form->GetFilename();
        return true;
    };
    EXPECT_FALSE(Run({ListFilled(3), parsed, Type("*.txt"), Press(mrOk), patternKept,
                      ListFilled(2), noneChosen, Press(mrCancel)}));
    EXPECT_EQ(chosen, "");
}

// Everything the dialog holds is in the form by the time the dialog reports it initialised,
// before the form shows.
TEST_F(FileDialogTest, TheDialogsSettingsAreInTheFormBeforeItShows) {
    // Each setting gets a value the form would not have unless it were copied over.
    const TUiOpenSaveOptions options = {osoAllowTree, osoShowHelp, osoOverwritePrompt};
    const TUiShAddItemEvent allowAll = [](TObject*, IShellFolder_NRC*, LPCITEMIDLIST,
                                          LPCITEMIDLIST, ULONG, bool&) {};
    const TNotifyEvent noticed = [](TObject*) {};
    dialog->SetTitle("Pick a file");
    dialog->SetFilename("a.txt");
    dialog->SetDefaultExt("txt");
    dialog->SetOptions(options);
    dialog->SetFilter("Text files|*.txt|All files|*.*");
    dialog->SetFilterIndex(2);
    dialog->SetFormSplitterPos(123);
    dialog->SetHelpContext(77);
    dialog->SetOnAddListItem(allowAll);
    dialog->SetOnAddTreeItem(allowAll);
    dialog->SetOnAddComboItem(allowAll);
    dialog->OnFormClose = dialog->OnTypeChanged = dialog->OnFolderChanged =
        dialog->OnSelectionChanged = noticed;
    dialog->OnHelp = [](uint16_t, int, bool&) { return true; };
    bool checked = false;
    // RunningForm returns the form being built. Visible is expected false here, so the handler
    // runs before show.
    dialog->OnInitialized = [&](TObject*) {
        auto* set = static_cast<TUiShellOpenSaveForm*>(dialog->RunningForm());
        ASSERT_NE(nullptr, set);
        EXPECT_FALSE(set->Visible());
        EXPECT_TRUE(set->ShellList->OnAddItem && set->ShellTree->OnAddItem);
        EXPECT_TRUE(set->GetOnAddListItem() && set->GetOnAddTreeItem());
        // The look-in combo takes no add-item event.
        EXPECT_FALSE(set->GetOnAddComboItem());
        EXPECT_TRUE(set->OnFormClose && set->OnTypeChanged && set->OnFolderChanged &&
                    set->OnSelectionChanged && set->OnHelp);
        // root is the fixture's initial folder, where the list must already be.
        EXPECT_TRUE(SameText(set->ShellList->Folder()->GetPathName(), root));
        EXPECT_EQ(set->edtFileName->Text(), "a.txt");
        EXPECT_EQ(set->DefaultExt, "txt");
        EXPECT_TRUE(set->Options() == options);
        EXPECT_TRUE(set->btnHelp->Visible());
        EXPECT_EQ(set->cbxFileTypes->Items()->Count(), 2);
        EXPECT_EQ(set->GetFilterIndex(), 2);
        EXPECT_EQ(set->GetFormSplitterPos(), 123);
        EXPECT_EQ(set->lblLookIn->Caption(), "Look &in:");
        EXPECT_EQ(set->lblFilesOfType->Caption(), "Files of &type:");
        EXPECT_EQ(set->HelpContext(), 77);
        EXPECT_EQ(set->Caption(), "Pick a file");
        checked = true;
    };
    // checked proves the handler ran; without it, the asserts inside could be skipped without
    // notice.
    Run({ListFilled(3), Press(mrCancel)});
    EXPECT_TRUE(checked);
}

// A filter index out of range shows the first file type, and the list lists by it.
TEST_F(FileDialogTest, AFilterIndexOutOfRangeListsByTheFirstType) {
    dialog->SetFilter("Text files|*.txt|All files|*.*");
    dialog->SetFilterIndex(5);
    AnsiString filter;
    int index = 0;
    auto look = [&] {
        // FileFilter is the list's own filter, so this checks what is listed, not only the combo.
        filter = form->ShellList->FileFilter();
        index = form->GetFilterIndex();
        return true;
    };
    Run({ListFilled(2), look, Press(mrCancel)});
    EXPECT_EQ(filter, "*.txt");
    // Index 5 with only two pairs reads back as 1.
    EXPECT_EQ(index, 1);
}

TEST_F(FileDialogTest, OpenAndSaveDialogsCaptionTheirFormAndButton) {
    AnsiString caption, button;
    auto look = [&] {
        caption = form->Caption();
        button = form->btnOpen->Caption();
        return true;
    };
    Run({ListFilled(3), look, Press(mrCancel)});
    EXPECT_EQ(caption, "Open");
    EXPECT_EQ(button, "&Open");
    // The open dialog is freed and replaced by a save dialog. The new one needs its initial folder
    // and show handler set again.
    dialog->Free();
    dialog = new TUiSaveDialog(nullptr);
    dialog->SetInitialDir(root);
    dialog->OnFormShow = [this](TObject* sender) {
        form = static_cast<TUiShellOpenSaveForm*>(sender);
    };
    // form is cleared so it is filled only by the new dialog's show handler.
    form = nullptr;
    Run({ListFilled(3), look, Press(mrCancel)});
    EXPECT_EQ(caption, "Save As");
    EXPECT_EQ(button, "&Save");
}

TEST_F(FileDialogTest, CancellingStillTakesTheFilterIndexAndTheTreeSwitch) {
    dialog->SetFilter("Text files|*.txt|All files|*.*");
    dialog->SetFilterIndex(2);
    auto onlyText = [this] {
        // Calling the combo's selection-end handler directly applies the type as a user's pick
        // would.
        form->cbxFileTypes->SetItemIndex(0);
        form->cbxFileTypesSelEndOk(form->cbxFileTypes);
        form->ShowTree(true);
        return true;
    };
    // Showing the tree links it to the list, so the tree drives the list.
    auto treeLinked = [this] { return form->ShellTree->ShellList() == form->ShellList; };
    EXPECT_FALSE(Run({ListFilled(3), onlyText, treeLinked, Press(mrCancel)}));
    // Although the run was cancelled, the dialog took filter index 1 and the osoShowTree option
    // from the form.
    EXPECT_EQ(dialog->FilterIndex(), 1);
    EXPECT_EQ(dialog->Options().count(osoShowTree), 1u);
    form = nullptr;
    auto treeHidden = [this] {
        form->ShowTree(false);
        // Hiding the tree unlinks it and removes osoShowTree, which the dialog again takes on
        // cancel.
        return form->ShellTree->ShellList() == nullptr && !form->Options().count(osoShowTree);
    };
    EXPECT_FALSE(Run({ListFilled(2), treeHidden, Press(mrCancel)}));
    EXPECT_EQ(dialog->Options().count(osoShowTree), 0u);
}

TEST_F(FileDialogTest, F12SwitchesTheTreeOnlyWhenTheTreeIsAllowed) {
    bool shownAfterF12 = false;
    // FormKeyDown is called with no shift state. shownAfterF12 is rewritten on each run, so the
    // second check reflects only the second run.
    auto pressF12 = [&] {
        uint16_t key = VK_F12;
        form->FormKeyDown(form, key, {});
        shownAfterF12 = form->Options().count(osoShowTree) != 0;
        return true;
    };
    Run({ListFilled(3), pressF12, Press(mrCancel)});
    EXPECT_TRUE(shownAfterF12);
    TUiOpenSaveOptions options = dialog->Options();
    // Both options are removed, so the second F12 must leave the tree hidden; it is not merely
    // already shown.
    options.erase(osoAllowTree);
    options.erase(osoShowTree);
    dialog->SetOptions(options);
    form = nullptr;
    Run({ListFilled(3), pressF12, Press(mrCancel)});
    EXPECT_FALSE(shownAfterF12);
}

TEST_F(FileDialogTest, SeveralSelectedFilesAreQuotedAndAllChosenInOrder) {
    // With c.txt added the list holds four entries, and only the non-folder ones are selected.
    WriteTextFile(Path("c.txt"), "gamma");
    TUiOpenSaveOptions options = dialog->Options();
    options.insert(osoAllowMultiselect);
    dialog->SetOptions(options);
    auto selectFiles = [this] {
        for (int i = 0; i < form->ShellList->Items()->Count(); ++i) {
            TListItem* item = form->ShellList->Items()->Item(i);
            if (!form->ShellList->GetDataFromItem(item)->IsFolder()) item->SetSelected(true);
        }
        return true;
    };
    AnsiString typed;
    auto editFilled = [&] {
        typed = form->edtFileName->Text();
        return typed.Pos("c.txt") > 0;
    };
    EXPECT_TRUE(Run({ListFilled(4), selectFiles, editFilled, Press(mrOk)}));
    // The edit shows each name quoted and separated by single spaces, in list order. Files then
    // holds the full paths in that same order.
    EXPECT_EQ(typed, "\"a.txt\" \"b.dat\" \"c.txt\"");
    ASSERT_EQ(dialog->Files()->Count(), 3);
    EXPECT_TRUE(SameText(dialog->Files()->Strings(0), Path("a.txt")));
    EXPECT_TRUE(SameText(dialog->Files()->Strings(1), Path("b.dat")));
    EXPECT_TRUE(SameText(dialog->Files()->Strings(2), Path("c.txt")));
}

TEST_F(FileDialogTest, AShortcutTypedInTheEditGivesItsTarget) {
    // The list shows four entries once link.lnk exists. Confirming the typed shortcut chooses its
    // target, not the .lnk file.
    ASSERT_TRUE(SUCCEEDED(CreateQuickShortcut(Path("link.lnk"), Path("b.dat"))));
    EXPECT_TRUE(Run({ListFilled(4), Type("link.lnk"), Press(mrOk)}));
    EXPECT_TRUE(SameText(dialog->GetFilename(), Path("b.dat"))) << dialog->GetFilename().c_str();
}

// The shell's link object as a stand-in: the shortcut it loads leads to `target`; it notes the
// owner window and flags it is resolved with.
class TResolvingLink : public IShellLinkA, public IPersistFile {
public:
    // target_ is the path GetPath hands back for any loaded shortcut.
    explicit TResolvingLink(const AnsiString& target) : target_(target) {}
    HWND resolveOwner = nullptr;
    // All bits set at first, so a recorded 0 can only come from a Resolve call.
    DWORD resolveFlags = 0xFFFFFFFF;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        // IUnknown and IShellLinkA share one pointer. Any other interface clears the out pointer
        // and fails.
        if (iid == IID_IUnknown || iid == IID_IShellLinkA)
            *object = static_cast<IShellLinkA*>(this);
        else if (iid == IID_IPersistFile)
            *object = static_cast<IPersistFile*>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        return S_OK;
    }
    // Fixed counts, because the object lives on the test's stack and is never freed through
    // Release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // lstrcpynA truncates the target to size characters, terminator included. Find data and flags
    // are ignored.
    HRESULT STDMETHODCALLTYPE GetPath(LPSTR path, int size, WIN32_FIND_DATAA*, DWORD) override {
        lstrcpynA(path, target_.c_str(), size);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDList(PIDLIST_ABSOLUTE* pidl) override {
        *pidl = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetIDList(PCIDLIST_ABSOLUTE) override { return E_NOTIMPL; }
    // Getters for text write an empty string. The matching setters refuse with E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetDescription(LPSTR text, int) override { return Empty(text); }
    HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPSTR text, int) override { return Empty(text); }
    HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetArguments(LPSTR text, int) override { return Empty(text); }
    HRESULT STDMETHODCALLTYPE SetArguments(LPCSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetHotkey(WORD* key) override { return *key = 0, S_OK; }
    HRESULT STDMETHODCALLTYPE SetHotkey(WORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetShowCmd(int* show) override { return *show = SW_SHOWNORMAL, S_OK; }
    HRESULT STDMETHODCALLTYPE SetShowCmd(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIconLocation(LPSTR text, int, int* index) override {
        *index = 0;
        return Empty(text);
    }
    HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetRelativePath(LPCSTR, DWORD) override { return E_NOTIMPL; }
    // Resolve only records its arguments and succeeds, so the target stays as given.
    HRESULT STDMETHODCALLTYPE Resolve(HWND owner, DWORD flags) override {
        resolveOwner = owner;
        resolveFlags = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPath(LPCSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override { return *clsid = CLSID_ShellLink, S_OK; }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    // Load succeeds for any name, so moved.lnk, which this test never writes, still loads and
    // leads to the target.
    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* name) override {
        *name = nullptr;
        return E_NOTIMPL;
    }

private:
    // Empty writes only a terminator, so each caller's buffer must hold at least one character.
    static HRESULT Empty(LPSTR text) { return *text = 0, S_OK; }
    AnsiString target_;
};

// Hands out the one stand-in link for every shell link the process makes while it lives.
class TResolvingLinkFactory : public IClassFactory {
public:
    // Registering for CLSID_ShellLink with multiple use sends every in-process shell-link creation
    // to link_. The cookie lets the destructor revoke the registration.
    explicit TResolvingLinkFactory(TResolvingLink* link) : link_(link) {
        CoRegisterClassObject(CLSID_ShellLink, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &cookie_);
    }
    ~TResolvingLinkFactory() { CoRevokeClassObject(cookie_); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return *object = nullptr, E_NOINTERFACE;
        *object = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The outer object is ignored, and every request is answered by the one link's QueryInterface.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID iid, void** object) override {
        return link_->QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    TResolvingLink* link_;
    DWORD cookie_ = 0;
};

// A typed shortcut is resolved as the user would open it: with the shell's own help for a
// target that moved (flags 0), shown over the form.
TEST_F(FileDialogTest, ATypedShortcutResolvesWithTheShellsHelpOverTheForm) {
    // COM is started before the factory registers its class object.
    ShellComStartup();
    TResolvingLink link(Path("b.dat"));
    // Declared after link, the factory is destroyed first, so the registration is revoked while
    // the link still exists.
    TResolvingLinkFactory factory(&link);
    HWND formWindow = nullptr;
    auto typeShortcut = [&] {
        // The form's handle is kept to compare with the owner window Resolve receives.
        formWindow = form->Handle();
        form->edtFileName->SetText("moved.lnk");
        return true;
    };
    EXPECT_TRUE(Run({ListFilled(3), typeShortcut, Press(mrOk)}));
    EXPECT_TRUE(SameText(dialog->GetFilename(), Path("b.dat"))) << dialog->GetFilename().c_str();
    EXPECT_EQ(0u, link.resolveFlags);
    EXPECT_EQ(formWindow, link.resolveOwner);
}

}  // namespace

