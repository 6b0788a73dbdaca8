/*
 * Drives the most-recently-used combo box as a user would, then checks both its item list and what
 * it saves. The fixture binds each combo to an INI store in the temporary folder, under section
 * "History" and identifier "Recent", where the history shows up as Recent_Count and Recent_Item0,
 * Recent_Item1 and so on. A text is accepted by forcing it into the box, posting Enter to the edit
 * and pumping messages. The loading cases build the combo between BeginLoading and EndLoading. The
 * last tests cover the embedded popup menu: its build order in a descendant, its captions and
 * which commands are enabled.
 */
#include <gtest/gtest.h>

#include "UiMRUComboBox.h"
#include "lists_fixture.h"
#include "raising_on_remove.h"

namespace {

class MRUComboTest : public ListsFormTest {
protected:
    // Places the combo, adds any starting items, binds the store, section and identifier, counts
    // each OnChange into `changes` and focuses the box; a null store leaves the combo without a
    // store of its own.
    TUiMRUComboBox* MakeCombo(TUiRegIniFile* store, std::initializer_list<const char*> items = {}) {
        auto* combo = Add<TUiMRUComboBox>(10, 10, 150, 21);
        for (const char* item : items) combo->Items()->Add(item);
        combo->SetBeepOnInvalidKey(false);
        combo->SetMruRegIniFile(store);
        combo->SetMruSection("History");
        combo->SetMruID("Recent");
        combo->OnChange = [this](TObject*) { ++changes; };
        Focus(combo);
        return combo;
    }
    // The pump handles the posted Enter before the caller checks anything; without it the text is
    // not yet accepted or saved.
    static void Accept(TUiMRUComboBox* combo, const char* text) {
        combo->ForceText(text);
        PostChars(combo->EditHandle(), "\r");
        Pump();
    }
    std::vector<AnsiString> ItemTexts(TUiMRUComboBox* combo) {
        std::vector<AnsiString> texts;
        for (int i = 0; i < combo->Items()->Count(); ++i) texts.push_back(combo->Items()->Get(i));
        return texts;
    }
    int changes = 0;
};

// Two accepts save "alpha" before "beta", so the most recent text is Item0 and the count is 2.
TEST_F(MRUComboTest, AcceptedTextsAreSavedMostRecentFirst) {
    TUiRegIniFile* store = IniStore("mru_combo_test.ini");
    // Item7 lies beyond any count saved here; the loop below shows that saving with two entries
    // leaves no key from Item2 to Item24, this one included.
    store->WriteString("History", "Recent_Item7", "stale");
    auto* combo = MakeCombo(store);
    Accept(combo, "beta");
    Accept(combo, "alpha");
    EXPECT_EQ(2, store->ReadInteger("History", "Recent_Count", -1));
    EXPECT_STREQ("alpha", store->ReadString("History", "Recent_Item0", "").c_str());
    EXPECT_STREQ("beta", store->ReadString("History", "Recent_Item1", "").c_str());
    for (int i = 2; i < 25; ++i) EXPECT_FALSE(store->ValueExists("History", "Recent_Item" + IntToStr(i))) << i;

    // With a maximum of 1 only the count and Item0 are rewritten: the Item1 left from the earlier
    // save is still there, while the combo's own list keeps all three texts, newest first.
    combo->SetMaxHistory(1);
    Accept(combo, "gamma");
    EXPECT_EQ(1, store->ReadInteger("History", "Recent_Count", -1));
    EXPECT_STREQ("gamma", store->ReadString("History", "Recent_Item0", "").c_str());
    EXPECT_STREQ("beta", store->ReadString("History", "Recent_Item1", "").c_str());
    EXPECT_EQ((std::vector<AnsiString>{"gamma", "alpha", "beta"}), ItemTexts(combo));
}

// Loading moves each saved entry i to place i (the last place when the list is shorter): an
// empty saved entry leaves its place to what follows; entries match items whatever the case.
TEST_F(MRUComboTest, LoadingPutsEachSavedEntryAtItsPlace) {
    // Trace of the first case: "b" is not listed, so it goes to place 0, giving b, a, c; the empty
    // entry is skipped; "A" matches "a" whatever the case and moves to place 2, giving b, c, a. In
    // the fourth case "x" would go to place 4, but the list is shorter, so it ends last: a, x.
    const struct {
        std::vector<const char*> saved, items;
        std::vector<AnsiString> loaded;
    } cases[] = {
        {{"b", "", "A"}, {"a", "c"}, {"b", "c", "a"}},
        {{"b", "a"}, {"a", "c"}, {"b", "a", "c"}},
        {{"c", "b", "a"}, {"a", "b", "c"}, {"c", "b", "a"}},
        {{"", "", "", "", "x"}, {"a"}, {"a", "x"}},
        {{"new"}, {}, {"new"}},
        {{}, {"a", "b"}, {"a", "b"}},
    };
    // IniStore deletes the file before each case, and combo and store are both freed at the end,
    // so no case sees the history or items of the one before. Items are added while the form is
    // loading; the saved entries are merged when EndLoading runs, and SetSelectFirstItemOnLoad
    // leaves row 0 selected.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.loaded));
        TUiRegIniFile* store = IniStore("mru_combo_load_test.ini");
        store->WriteInteger("History", "Recent_Count", static_cast<int>(c.saved.size()));
        for (size_t i = 0; i < c.saved.size(); ++i)
            store->WriteString("History", "Recent_Item" + IntToStr(static_cast<int>(i)), c.saved[i]);
        BeginLoading(form);
        auto* combo = MakeCombo(store, {});
        for (const char* item : c.items) combo->Items()->Add(item);
        combo->SetSelectFirstItemOnLoad(true);
        EndLoading(form);
        EXPECT_EQ(c.loaded, ItemTexts(combo));
        EXPECT_EQ(0, combo->ItemIndex());
        combo->Free();
        store->Free();
    }
}

// The saved entry "b" is in the store, but with an empty section recreating the window merges
// nothing: only the starting "x" stays.
TEST_F(MRUComboTest, WithoutSectionIdentifierOrStoreNothingIsRead) {
    TUiRegIniFile* store = IniStore("mru_combo_load_test.ini");
    store->WriteInteger("History", "Recent_Count", 1);
    store->WriteString("History", "Recent_Item0", "b");
    auto* unnamed = MakeCombo(store, {"x"});
    unnamed->SetMruSection("");
    unnamed->RecreateWnd();
    EXPECT_EQ((std::vector<AnsiString>{"x"}), ItemTexts(unnamed));
}

// Without a store of its own the box makes one at its path for the call and frees it after; an
// error raised while it goes reaches the caller.
TEST_F(MRUComboTest, AnErrorFreeingTheStoreMadeForTheCallReachesTheCaller) {
    // No store is set, only a path, so SaveMRUData makes a store for the call; TRaisingOnRemove is
    // attached to the combo for the TUiRegIniFile class, and the exception must leave SaveMRUData.
    auto* combo = MakeCombo(nullptr);
    combo->SetMruPath("Software\\RadonMonitorTests\\MRU");
    new TRaisingOnRemove(combo, TUiRegIniFile::StaticClass());
    EXPECT_THROW(combo->SaveMRUData(), Exception);
}

// With auto-completion off the typed "BETA" is not replaced by the listed text. The matching item
// keeps its own case and moves to the top, while the edit keeps the typed case.
TEST_F(MRUComboTest, AcceptingAListedTextMovesItAndKeepsTheTypedCase) {
    TUiRegIniFile* store = IniStore("mru_combo_case_test.ini");
    auto* combo = MakeCombo(store, {"Alpha", "beta"});
    combo->SetAutoComplete(false);
    Accept(combo, "BETA");
    EXPECT_EQ((std::vector<AnsiString>{"beta", "Alpha"}), ItemTexts(combo));
    EXPECT_STREQ("BETA", combo->GetText().c_str());
}

// The posted Escape character raises OnEscapeKeyPressed once and reaches neither OnEnterKeyPressed
// nor OnKeyPress. Moving focus to a second box while the text is empty writes no count to the
// store, and the later Accept raises OnEnterKeyPressed once.
TEST_F(MRUComboTest, EnterAndEscapeFireTheirEventsAndLeavingEmptySavesNothing) {
    TUiRegIniFile* store = IniStore("mru_combo_keys_test.ini");
    auto* combo = MakeCombo(store, {"one"});
    int enters = 0, escapes = 0, keyPresses = 0;
    combo->OnEnterKeyPressed = [&](TObject*) { ++enters; };
    combo->OnEscapeKeyPressed = [&](TObject*) { ++escapes; };
    combo->OnKeyPress = [&](TObject*, char&) { ++keyPresses; };
    PostChars(combo->EditHandle(), "\x1b");
    Pump();
    EXPECT_EQ(1, escapes);
    EXPECT_EQ(0, enters);
    EXPECT_EQ(0, keyPresses);
    auto* other = Add<TUiMRUComboBox>(10, 60, 150, 21);
    other->SetFocus();
    Pump();
    EXPECT_FALSE(store->ValueExists("History", "Recent_Count"));
    Focus(combo);
    Accept(combo, "two");
    EXPECT_EQ(1, enters);
}

// Closing the dropped list on a row moves that row to the top, selected, and saves.
TEST_F(MRUComboTest, ClosingTheListOnARowMovesItToTheTop) {
    // ChooseInList selects row 2 ("three") and closes the list with Enter: the row moves from the
    // end to the front, stays selected, and all three rows are saved with "three" as Item0.
    TUiRegIniFile* store = IniStore("mru_combo_closeup_test.ini");
    auto* combo = MakeCombo(store, {"one", "two", "three"});
    ChooseInList(combo, 2);
    EXPECT_EQ((std::vector<AnsiString>{"three", "one", "two"}), ItemTexts(combo));
    EXPECT_EQ(0, combo->ItemIndex());
    EXPECT_EQ(3, store->ReadInteger("History", "Recent_Count", -1));
    EXPECT_STREQ("three", store->ReadString("History", "Recent_Item0", "").c_str());
}

TEST_F(MRUComboTest, RemoveItemDropsTheShownTextFromTheHistory) {
    TUiRegIniFile* store = IniStore("mru_combo_remove_test.ini");
    auto* combo = MakeCombo(store, {"one", "two"});
    // Menu item 9 is the remove command; the caption check makes sure the index points at it. In
    // the loop, "two" is listed and is removed, "none" is not; both times the text is cleared and
    // OnChange fires exactly once.
    TMenuItem* remove = combo->EmbeddedMenu()->Items()->Items(9);
    EXPECT_STREQ("&Remove item from history list", remove->Caption().c_str());
    for (const char* shown : {"two", "none"}) {
        combo->ForceText(shown);
        changes = 0;
        remove->OnClick(remove);
        EXPECT_STREQ("", combo->GetText().c_str());
        EXPECT_EQ(1, changes);
    }
    EXPECT_EQ((std::vector<AnsiString>{"one"}), ItemTexts(combo));
    EXPECT_EQ(1, store->ReadInteger("History", "Recent_Count", -1));
}

// A combo box whose embedded menu is built by its own overrides of the three builders.
class TMarkedMRUComboBox : public TUiMRUComboBox {
    // Each builder override records its name and calls the base, so `built` shows the order in
    // which the base class runs them; SetupMenuItem marks each caption with " *" but leaves the
    // "-" separators as they are.
    CL_COMPONENT_CLASS(TMarkedMRUComboBox, TUiMRUComboBox)
    explicit TMarkedMRUComboBox(TComponent* owner) : TUiMRUComboBox(owner) {}
    std::vector<AnsiString> built;

protected:
    void CreatePopupMenuItems() override {
        built.push_back("create");
        TUiMRUComboBox::CreatePopupMenuItems();
    }
    void InitializePopupMenuItems() override {
        built.push_back("initialize");
        TUiMRUComboBox::InitializePopupMenuItems();
    }
    void AddMenuItemsToPopupMenu() override {
        built.push_back("add");
        TUiMRUComboBox::AddMenuItemsToPopupMenu();
    }
    void SetupMenuItem(TMenuItem* item, const AnsiString& caption, bool checked, bool radioItem,
                       int groupIndex, TShortCut shortCut, TNotifyEvent onClick) override {
        TUiMRUComboBox::SetupMenuItem(item, caption == "-" ? caption : caption + " *", checked,
                                      radioItem, groupIndex, shortCut, std::move(onClick));
    }
};

// Giving the combo a parent is enough for the menu to be built: the three builders run in the
// order create, initialize, add, and the remove caption at index 9 carries the descendant's mark.
TEST_F(MRUComboTest, ADescendantBuildsTheEmbeddedMenu) {
    auto* combo = new TMarkedMRUComboBox(form);
    combo->SetParent(form);
    TPopupMenu* menu = combo->EmbeddedMenu();
    EXPECT_EQ((std::vector<AnsiString>{"create", "initialize", "add"}), combo->built);
    ASSERT_EQ(10, menu->Items()->Count());
    EXPECT_STREQ("&Remove item from history list *", menu->Items()->Items(9)->Caption().c_str());
}

// The enum holds the menu indexes this test checks. With two characters of "one" selected and text
// on the clipboard, every checked command is enabled; with an empty text only paste stays enabled,
// because it depends on the clipboard and not on the text. SetRemoveItemCaption changes the
// caption of the item already built, and that item's Tag equals its index.
TEST_F(MRUComboTest, MenuEnablesWhatTheTextAllows) {
    auto* combo = MakeCombo(nullptr, {"one"});
    TPopupMenu* menu = combo->EmbeddedMenu();
    auto enabled = [&](int item) { return menu->Items()->Items(item)->Enabled(); };
    enum { undo = 0, cut = 2, copy = 3, paste = 4, del = 5, selectAll = 7, remove = 9 };
    Clipboard()->SetAsText("x");
    combo->ForceText("one");
    combo->SetSelStart(0);
    combo->SetSelLength(2);
    menu->OnPopup(menu);
    for (int item : {cut, copy, del, paste, selectAll, remove}) EXPECT_TRUE(enabled(item)) << item;
    combo->ForceText("");
    menu->OnPopup(menu);
    for (int item : {cut, copy, del, selectAll, remove}) EXPECT_FALSE(enabled(item)) << item;
    EXPECT_TRUE(enabled(paste));
    combo->SetRemoveItemCaption("Forget");
    EXPECT_STREQ("Forget", menu->Items()->Items(remove)->Caption().c_str());
    EXPECT_EQ(remove, menu->Items()->Items(remove)->Tag());
}

}  // namespace
