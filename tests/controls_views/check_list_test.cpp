// The check list: its text form (and the refusal of malformed lines, all or nothing), toggling
// by Space and by clicks, vetoes, enabling, re-creation, groups and tab stops, and the drawn rows.
#include "UiCheckList.h"
#include "cl_except.h"
#include "cl_streams.h"
#include "stream_checks.h"
#include "view_fixture.h"

namespace {

// Fixture for check list tests: AddList places a list on the form, stores it in list and pumps
// messages so the window exists before the test uses it.
class CheckListTest : public EditFormTest {
protected:
    TUiCheckList* AddList() {
        list = Add<TUiCheckList>(10, 10, 200, 150);
        Pump();
        return list;
    }
    // Returns the list's text form exactly as SaveToStream writes it.
    AnsiString Saved() {
        TMemoryStream stream;
        list->SaveToStream(&stream);
        return AnsiString(static_cast<const char*>(stream.Memory()), static_cast<int>(stream.Size()));
    }
    // Reads text through LoadFromStream; a malformed line makes it throw, as tested below.
    void Load(const AnsiString& text) {
        TStringStream stream(text);
        list->LoadFromStream(&stream);
    }
    TUiCheckList* list = nullptr;
};

// Each saved line is "&", the enabled flag, a blank, the state (0 unchecked, 1 checked, 2 grayed),
// a blank and the text, ended by CRLF.
TEST_F(CheckListTest, TextFormCarriesStatesBothWays) {
    AddList();
    list->AddEx("A", true, true);
    list->AddEx("B", false, false);
    list->Items()->Add("C");
    list->SetItemState(2, cbGrayed);
    const AnsiString text = Saved();
    EXPECT_EQ(text, "&1 1 A\r\n&0 0 B\r\n&1 2 C\r\n");

    // The appended text checks loading: a line without "&" becomes an enabled, unchecked item; "&1
    // 1 " followed by a bare CR is a checked item with empty text; the last line has no line end
    // and keeps its inner and trailing blanks; LF, CR and CRLF all end a line.
    Load(text + "plain line\n&1 1 \r&0 2 with  blanks ");
    ASSERT_EQ(list->Items()->Count(), 6);
    const struct {
        const char* text;
        TCheckBoxState state;
        bool enabled;
    } expected[] = {{"A", cbChecked, true},       {"B", cbUnchecked, false},
                    {"C", cbGrayed, true},        {"plain line", cbUnchecked, true},
                    {"", cbChecked, true},        {"with  blanks ", cbGrayed, false}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list->Items()->Strings(i), expected[i].text) << i;
        EXPECT_EQ(list->GetItemState(i), expected[i].state) << i;
        EXPECT_EQ(list->GetItemEnabled(i), expected[i].enabled) << i;
    }
}

TEST_F(CheckListTest, AMalformedLineRefusesTheWholeLoad) {
    AddList();
    list->AddEx("kept", true, true);
    // Each line is malformed in its own way: no blank and text after the state, a lone "&", a
    // state of 3, a letter or a minus sign as the state, and digits with no blanks.
    const char* bad[] = {"&1 1", "&", "&1 3 Three", "&1 x Letter", "&1 - Minus", "&11"};
    for (const char* line : bad) {
        // The good first and last lines around each bad one must not be kept either: the load
        // fails as a whole, and the list still holds only its earlier item with its check.
        EXPECT_THROW(Load(AnsiString("&0 0 first\r\n") + line + "\r\n&0 0 last\r\n"),
                     EConvertError)
            << line;
        ASSERT_EQ(list->Items()->Count(), 1) << line;
        EXPECT_EQ(list->Items()->Strings(0), "kept");
        EXPECT_TRUE(list->GetItemChecked(0));
    }
    try {
        Load("ok\n&1 9 Nine\n");
        ADD_FAILURE() << "a state digit past 2 was taken";
    } catch (const EConvertError& error) {
        EXPECT_EQ(AnsiString(error.Message()), "Line 2 is no check list item: \"&1 9 Nine\"");
    }
}

// Assigning text-form lines through SetItems parses them like a load, while "&File" does not have
// the item shape and stays plain text.
TEST_F(CheckListTest, AssignedLinesKeepTheirStatesAndOtherTextStaysText) {
    AddList();
    TStringList source;
    source.Add("&1 1 Checked");
    source.Add("&File");
    list->SetItems(&source);
    EXPECT_TRUE(list->GetItemChecked(0));
    EXPECT_EQ(list->Items()->Strings(1), "&File");
    EXPECT_EQ(list->GetItemState(1), cbUnchecked);

    auto* other = Add<TUiCheckList>(220, 10, 150, 100);
    // Assigning from another check list's items carries the states across and does not copy the
    // "&1 1 " prefix into the text.
    other->SetItems(list->Items());
    EXPECT_EQ(other->Items()->Strings(0), "Checked");
    EXPECT_TRUE(other->GetItemChecked(0));
    other->Items()->Exchange(0, 1);
    EXPECT_TRUE(other->GetItemChecked(1)) << "states move with their texts";
    other->Items()->Move(1, 0);
    EXPECT_TRUE(other->GetItemChecked(0));
}

// A move or an exchange to a place outside the list raises the list's index error and leaves
// the items, their states and the window's drawing as they were.
TEST_F(CheckListTest, AMoveOrExchangeOutsideTheListChangesNothing) {
    AddList();
    list->AddEx("a", true, true);
    list->AddEx("b", false, true);
    list->AddEx("c", false, false);
    // With three items, index 3 is one past the end, and -1 is before the start.
    EXPECT_THROW(list->Items()->Move(0, 3), EStringListError);
    EXPECT_THROW(list->Items()->Exchange(1, 3), EStringListError);
    EXPECT_THROW(list->Items()->Exchange(-1, 0), EStringListError);
    // The failed operations must leave no update open, since an open update would keep the list
    // from being redrawn.
    EXPECT_EQ(list->Items()->UpdateCount(), 0) << "the list would never be drawn again";
    ASSERT_EQ(list->Items()->Count(), 3);
    EXPECT_EQ(list->Items()->Text(), "a\r\nb\r\nc\r\n");
    EXPECT_TRUE(list->GetItemChecked(0));
    EXPECT_FALSE(list->GetItemEnabled(2));
}

// With grayed allowed, each Space steps unchecked, grayed, checked, unchecked; the typed blank
// sent after each key must neither toggle a second time nor start an incremental search.
TEST_F(CheckListTest, SpaceCyclesThroughGrayedWhenAllowed) {
    AddList();
    list->Items()->Add("one");
    list->Items()->Add("two");
    list->SetAllowGrayed(true);
    Focus(list);
    list->SetItemIndex(1);
    std::vector<TCheckBoxState> states;
    for (int i = 0; i < 3; ++i) {
        Key(list, VK_SPACE);
        Type(list, " ");
        states.push_back(list->GetItemState(1));
    }
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
    EXPECT_EQ(list->ItemIndex(), 1) << "a typed blank does not search";
    list->SetItemEnabled(1, false);
    Key(list, VK_SPACE);
    EXPECT_EQ(list->GetItemState(1), cbUnchecked) << "a disabled item does not toggle";
}

TEST_F(CheckListTest, ClicksToggleOnTheBoxOrAnywhereWhenAsked) {
    AddList();
    list->Items()->Add("one");
    list->Items()->Add("two");
    Focus(list);
    // Left + 8 lies on the box at the row's left edge; Left + 60 lies on the text.
    const TRect item = list->ItemRect(1);
    const int y = (item.Top + item.Bottom) / 2;
    PostClick(list->Handle(), item.Left + 8, y);
    Pump();
    EXPECT_TRUE(list->GetItemChecked(1)) << "on the box";
    PostClick(list->Handle(), item.Left + 60, y);
    Pump();
    EXPECT_TRUE(list->GetItemChecked(1)) << "the text does not toggle";
    list->SetToggleOnItemClick(true);
    PostClick(list->Handle(), item.Left + 60, y);
    Pump();
    EXPECT_FALSE(list->GetItemChecked(1)) << "with ToggleOnItemClick it does";
    // The press on the box followed by a release below the client area must not toggle the item,
    // which stays unchecked from the click before.
    LeftPress(list, item.Left + 8, y);
    LeftRelease(list, item.Left + 8, list->ClientHeight() + 20);
    EXPECT_FALSE(list->GetItemChecked(1)) << "released outside the list";
}

// OnChanging receives the index and the proposed new state; clearing allow leaves the state as it
// was and no OnChange is raised.
TEST_F(CheckListTest, AVetoKeepsTheStateAndReportsNothing) {
    AddList();
    list->Items()->Add("one");
    list->SetItemIndex(0);
    int changes = 0;
    list->OnChange = [&](TObject*, int, TCheckBoxState) { ++changes; };
    list->OnChanging = [&](TObject*, int index, TCheckBoxState state, bool& allow) {
        EXPECT_EQ(index, 0);
        EXPECT_EQ(state, cbChecked);
        allow = false;
    };
    list->ToggleCheckState();
    EXPECT_FALSE(list->GetItemChecked(0));
    EXPECT_EQ(changes, 0);
    list->OnChanging = nullptr;
    list->ToggleCheckState();
    EXPECT_EQ(changes, 1);
}

// Disabling the control disables every item, and enabling it enables every item, including "a",
// which was added disabled, so per-item flags are overwritten both ways.
TEST_F(CheckListTest, EnablingTheControlSetsEveryItemAndRecreationKeepsStates) {
    AddList();
    list->AddEx("a", true, false);
    list->AddEx("b", false, true);
    list->SetItemIndex(1);
    list->SetEnabled(false);
    EXPECT_FALSE(list->GetItemEnabled(0));
    EXPECT_FALSE(list->GetItemEnabled(1));
    list->SetEnabled(true);
    EXPECT_TRUE(list->GetItemEnabled(0));
    EXPECT_TRUE(list->GetItemEnabled(1));
    list->CheckAll();
    EXPECT_EQ(list->ItemsChecked(), 2);
    list->SetItemChecked(1, false);
    // Recreating the window must restore the current item and each box state.
    list->RecreateWnd();
    Pump();
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->GetItemChecked(0));
    EXPECT_FALSE(list->GetItemChecked(1));
}

// A new window shows the rows it showed: the same top row and the same current item.
TEST_F(CheckListTest, RecreationKeepsTheTopRowAndTheCurrentItem) {
    AddList();
    // Every third item is checked, so item 12 is checked, since 12 % 3 is 0.
    for (int i = 0; i < 40; ++i) list->AddEx("item " + IntToStr(i), i % 3 == 0, true);
    list->SetTopIndex(10);
    list->SetItemIndex(12);
    ASSERT_EQ(list->TopIndex(), 10);
    list->RecreateWnd();
    Pump();
    EXPECT_EQ(list->TopIndex(), 10);
    EXPECT_EQ(list->ItemIndex(), 12);
    EXPECT_TRUE(list->GetItemChecked(12));
}

// Replacing an item's text keeps its box, its enabled flag, its object and the current item.
TEST_F(CheckListTest, ReplacingATextKeepsTheItemsStateAndTheCurrentItem) {
    AddList();
    // Any non-null value serves as the item's object here; it is only compared, never used as an
    // object.
    TObject* object = reinterpret_cast<TObject*>(static_cast<UINT_PTR>(0x5A));
    list->AddEx("a", false, true);
    list->AddItem("b", object);
    list->AddEx("c", false, true);
    list->SetItemState(1, cbGrayed);
    list->SetItemEnabled(1, false);
    list->SetItemIndex(2);
    // Put replaces only the text of item 1; the grayed state, disabled flag, object and the
    // current item 2 must stay.
    list->Items()->Put(1, "bee");
    EXPECT_EQ(list->Items()->CommaText(), "a,bee,c");
    EXPECT_EQ(list->GetItemState(1), cbGrayed);
    EXPECT_FALSE(list->GetItemEnabled(1));
    EXPECT_EQ(list->Items()->Objects(1), object);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->GetItemState(2), cbUnchecked);
}

// Sorting takes each item's state and enabled flag along with its text: in a window that sorts
// its items anew, and in a list sorted before its window exists, also for an item inserted
// into the sorted list (which the window, made later or again, puts in order).
TEST_F(CheckListTest, SortingKeepsEachStateWithItsItem) {
    const struct {
        const char* text;
        TCheckBoxState state;
        bool enabled;
    } expected[] = {{"a", cbGrayed, true},
                    {"ab", cbUnchecked, true},
                    {"b", cbUnchecked, false},
                    {"c", cbChecked, true}};
    for (const bool windowMade : {true, false}) {
        SCOPED_TRACE(windowMade ? "with its window" : "before its window");
        // Each pass makes a new list owned by the form; the pass without a window gives it a
        // parent only after the insert.
        list = new TUiCheckList(form);
        if (windowMade) list->SetParent(form);
        list->AddEx("c", true, true);
        list->Items()->Add("a");
        list->SetItemState(1, cbGrayed);
        list->AddEx("b", false, false);
        list->SetSorted(true);
        EXPECT_EQ(list->Items()->CommaText(), "a,b,c");
        // Insert puts "ab" at 0 even in a sorted list; the window made again, or made for the
        // first time, puts it into order as "a,ab,b,c", unchecked and enabled.
        list->Items()->Insert(0, "ab");
        if (windowMade)
            list->RecreateWnd();
        else
            list->SetParent(form);
        Pump();
        ASSERT_EQ(list->Items()->CommaText(), "a,ab,b,c");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(list->GetItemState(i), expected[i].state) << expected[i].text;
            EXPECT_EQ(list->GetItemEnabled(i), expected[i].enabled) << expected[i].text;
        }
    }
}

// Counts its repaint requests.
class TCountingCheckList : public TUiCheckList {
public:
    using TUiCheckList::TUiCheckList;
    // Counts every repaint request, then passes it on to the list's own Invalidate.
    void Invalidate() override {
        ++invalidations;
        TUiCheckList::Invalidate();
    }
    int invalidations = 0;

protected:
    // The protected destructor keeps delete out of reach; the instance below is freed with the
    // form that owns it.
    ~TCountingCheckList() override = default;
};

// Once loaded, a check list holding items repaints at design time; without items, or at run
// time, it repaints no more than the list box it is.
TEST_F(CheckListTest, LoadedWithItemsAtDesignTimeItRepaints) {
    auto* counting = new TCountingCheckList(form);
    counting->SetParent(form);
    Pump();
    // Fills the list with the given number of items, sets or clears the design state, sets
    // csLoading as during a read, resets the counter, calls Loaded through the TComponent base and
    // returns the repaints it asked for.
    const auto repaintsOnLoading = [&](bool designing, int items) {
        counting->Items()->Clear();
        for (int i = 0; i < items; ++i) counting->Items()->Add("item");
        if (designing)
            counting->IncludeState(csDesigning);
        else
            counting->ExcludeState(csDesigning);
        counting->IncludeState(csLoading);
        counting->invalidations = 0;
        static_cast<TComponent*>(counting)->Loaded();
        return counting->invalidations;
    };
    // At design time with items, Loaded asks for exactly one repaint more than at run time; with
    // no items it asks for the same number.
    EXPECT_EQ(repaintsOnLoading(true, 2), repaintsOnLoading(false, 2) + 1);
    EXPECT_EQ(repaintsOnLoading(true, 0), repaintsOnLoading(false, 0));
    // The design state is cleared so the list goes on as a run-time control.
    counting->ExcludeState(csDesigning);
}

// An item added through the list box's own operation gets its state beside it like any other.
TEST_F(CheckListTest, AnItemAddedAsTheListBoxGetsAState) {
    AddList();
    list->AddEx("first", true, false);
    TObject tag;
    // The cast reaches the list box's own AddItem rather than the check list's operation of that
    // name.
    static_cast<TCustomListBox*>(list)->AddItem("second", &tag);
    ASSERT_EQ(list->Items()->Count(), 2);
    EXPECT_EQ(list->Items()->Strings(1), "second");
    EXPECT_EQ(list->Items()->Objects(1), &tag);
    EXPECT_EQ(list->GetItemState(1), cbUnchecked);
    EXPECT_TRUE(list->GetItemEnabled(1));
    list->SetItemChecked(1, true);
    // "first" was added checked and disabled, hence "&0 1", and "second" has just been checked and
    // is enabled, hence "&1 1".
    EXPECT_EQ(Saved(), "&0 1 first\r\n&1 1 second\r\n");
}

// The list box's own Clear leaves no state behind for a new item or an index past the items.
TEST_F(CheckListTest, TheListBoxsClearLeavesNoStatesBehind) {
    AddList();
    list->AddEx("a", true, false);
    list->AddEx("b", true, false);
    // The cast reaches the list box's own Clear.
    static_cast<TCustomListBox*>(list)->Clear();
    list->Items()->Add("c");
    EXPECT_FALSE(list->GetItemChecked(0));
    EXPECT_TRUE(list->GetItemEnabled(0));
    // Only one item is left, so index 1 is out of range and raises the index error.
    EXPECT_THROW(list->GetItemChecked(1), EStringListError);
}

// Items come back from a written form with their states and enabled flags; item texts in the
// text form's shape stay plain text; an empty list stores no items.
TEST_F(CheckListTest, ItemsAndTheirStatesSurviveAFormStream) {
    RegisterClass(TUiCheckList::StaticClass());
    // A fresh, empty list must write no property left at its default and no item strings.
    ExpectDefaultsNotWritten(AddList());
    EXPECT_FALSE(WritesProperty(WrittenProperties(list), "Items.Strings"));
    list->SetName("Choices");
    list->AddEx("radon", true, true);
    // This text has the shape of a text-form line but is stored and read as plain text, unchecked
    // and disabled as added.
    list->AddEx("&0 2 thoron", false, false);
    list->AddEx("humidity", false, true);
    list->SetItemState(2, cbGrayed);
    list->SetAllowGrayed(true);
    list->SetToggleOnItemClick(true);
    list->SetShowGroups(false);
    list->SetTransparentColor(clFuchsia);
    list->SetHighlightColor(clRed);
    list->SetItemFillColor(clYellow);
    list->SetItemFocusColor(clAqua);
    list->SetItemFrameColor(clNavy);
    TBitmap glyphs;
    // A 60 by 10 green strip serves as the custom glyphs; the read list reports a glyph width of
    // 10.
    glyphs.SetSize(6 * 10, 10);
    glyphs.Canvas()->Brush()->SetColor(clGreen);
    glyphs.Canvas()->FillRect(TRect(0, 0, 60, 10));
    list->SetCustomGlyphs(&glyphs);
    TForm* copy = CopyOfForm(form);
    auto* read = static_cast<TUiCheckList*>(copy->FindComponent("Choices"));
    ASSERT_NE(read, nullptr);
    ExpectSameProperties(list, read);
    EXPECT_TRUE(read->UseCustomGlyphs());
    EXPECT_EQ(read->GlyphWidth(), 10);
    ASSERT_EQ(read->Items()->Count(), 3);
    const struct {
        const char* text;
        TCheckBoxState state;
        bool enabled;
    } items[] = {{"radon", cbChecked, true},
                 {"&0 2 thoron", cbUnchecked, false},
                 {"humidity", cbGrayed, true}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->Items()->Strings(i), items[i].text) << i;
        EXPECT_EQ(read->GetItemState(i), items[i].state) << i;
        EXPECT_EQ(read->GetItemEnabled(i), items[i].enabled) << i;
    }
    // The copied form comes from CopyOfForm and is freed here.
    copy->Free();
}

// A stored state of 3 lies outside the three box states.
TEST_F(CheckListTest, AStoredStateOutsideTheThreeStatesIsRefused) {
    AddList();
    list->Items()->Add("radon");
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WritePropName("Items.ItemState");
        writer.WriteListBegin();
        writer.WriteInteger(3);
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    // Reading the property raises a read error and leaves the item's state unchanged.
    EXPECT_THROW(reader.ReadProperty(list), EReadError);
    EXPECT_EQ(list->GetItemState(0), cbUnchecked);
}

TEST_F(CheckListTest, BoxesAreDrawnInTheFrameAndCheckColours) {
    AddList();
    list->AddEx("checked", true, true);
    list->AddEx("unchecked", false, true);
    list->SetItemFrameColor(clRed);
    list->SetHighlightColor(clBlue);
    WindowShot shot(list);
    // The shot covers the whole window, so client coordinates are shifted by half the difference
    // between the window width and the client width, taken as the border width.
    const int border = (list->Width() - list->ClientWidth()) / 2;
    // Counts pixels of one colour in the indent column of a row, where the box is drawn; shot is
    // captured by reference, so it reads whichever picture shot holds.
    auto count = [&](int index, TColor colour) {
        const TRect r = list->ItemRect(index);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Left + list->OwnerDrawItemIndent(); ++x)
                n += shot.At(border + x, border + y) == colour;
        return n;
    };
    EXPECT_GT(count(0, clRed), 20) << "a framed box";
    EXPECT_GT(count(1, clRed), 20);
    EXPECT_GT(count(0, clBlue), 5) << "a check mark";
    EXPECT_EQ(count(1, clBlue), 0);
    EXPECT_EQ(count(1, clYellow), 0);

    list->SetDisabledColor(clYellow);
    list->SetItemEnabled(1, false);
    WindowShot disabled(list);
    // Assigning the new picture to shot makes count read the redrawn window.
    shot = disabled;
    EXPECT_GT(count(1, clYellow), 20) << "a disabled item's box in the control's disabled colour";
    EXPECT_EQ(count(0, clYellow), 0);
}

// Group rows "First" (0) and "Second" (3), each followed by two items.
class CheckListGroupTest : public CheckListTest {
protected:
    void AddGroups() {
        AddList();
        list->AddGroup("First");
        list->AddItemToGroup(0, "a");
        list->AddItemToGroup(0, "b");
        list->AddGroup("Second");
        list->AddItemToGroup(1, "c");
        list->AddItemToGroup(1, "d");
    }
    std::vector<TCheckBoxState> States() {
        std::vector<TCheckBoxState> states;
        for (int i = 0; i < list->Items()->Count(); ++i) states.push_back(list->GetItemState(i));
        return states;
    }
    std::vector<bool> Enabled() {
        std::vector<bool> enabled;
        for (int i = 0; i < list->Items()->Count(); ++i) enabled.push_back(list->GetItemEnabled(i));
        return enabled;
    }
};

TEST_F(CheckListGroupTest, GroupOperationsReachExactlyTheGroupsItems) {
    AddGroups();
    ASSERT_EQ(list->Items()->Count(), 6);
    const TCheckBoxState o = cbUnchecked, x = cbChecked, g = cbGrayed;
    // Checking group 0 reaches rows 1 and 2 only, not the group row itself.
    list->CheckGroup(0);
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{o, x, x, o, o, o}));
    EXPECT_EQ(list->ItemsChecked(), 2);
    list->SetGroupState(1, cbGrayed);
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{o, x, x, o, g, g}));
    list->UncheckGroup(0);
    list->CheckGroup(1);
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{o, o, o, o, x, x}));
    // No items lie above the first group row, so group numbers 2 and -1 change nothing here.
    list->CheckGroup(2);
    list->CheckGroup(-1);
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{o, o, o, o, x, x})) << "no such group";

    list->DisableGroup(1);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true, false, false}));
    list->DisableGroup(0);
    list->EnableGroup(1);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, false, false, true, true, true}));

    // Checking the group row 0 leaves the count at 2, the items c and d.
    list->SetItemChecked(0, true);
    EXPECT_EQ(list->ItemsChecked(), 2) << "a group row is not counted";
}

// A group that does not exist starts at the top: its items are those above the first group row.
TEST_F(CheckListGroupTest, AMissingGroupReachesTheItemsAboveTheFirstGroupRow) {
    AddList();
    list->Items()->Add("loose 1");
    list->Items()->Add("loose 2");
    list->AddGroup("First");
    list->AddItemToGroup(0, "a");
    const TCheckBoxState o = cbUnchecked, x = cbChecked, g = cbGrayed;
    // Only group 0 exists, so groups 1, -1 and 5 all reach the two loose rows above it.
    list->CheckGroup(1);
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{x, x, o, o}));
    list->UncheckGroup(-1);
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{o, o, o, o}));
    list->SetGroupState(5, cbGrayed);
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{g, g, o, o}));
    list->DisableGroup(1);
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true, true}));
    list->EnableGroup(1);
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true, true}));
    list->CheckGroup(0);
    // Group 0 reaches row 3 "a" alone, leaving the grayed loose rows as they were.
    EXPECT_EQ(States(), (std::vector<TCheckBoxState>{g, g, o, x})) << "an existing group";
}

TEST_F(CheckListGroupTest, DisabledItemsAndGroupRowsRefuseToggles) {
    AddGroups();
    list->DisableGroup(0);
    Focus(list);
    int changes = 0;
    list->OnChange = [&](TObject*, int, TCheckBoxState) { ++changes; };
    // Rows 0 and 3 are group rows and row 1 is a disabled item of group 0; neither Space nor a
    // click on the box may toggle them, and no change may be reported.
    for (int row : {0, 1, 3}) {
        list->SetItemIndex(row);
        Key(list, VK_SPACE);
        EXPECT_EQ(list->GetItemState(row), cbUnchecked) << row;
        const TRect item = list->ItemRect(row);
        PostClick(list->Handle(), item.Left + 8, (item.Top + item.Bottom) / 2);
        Pump();
        EXPECT_EQ(list->GetItemState(row), cbUnchecked) << row;
    }
    EXPECT_EQ(changes, 0);
    list->SetItemIndex(4);
    Key(list, VK_SPACE);
    EXPECT_TRUE(list->GetItemChecked(4)) << "an enabled item of the other group toggles";

    // After deleting "a", inserting at position 0 of group 0 puts "new" on row 1, so the disabled
    // "b" moves to row 2 and the checked "c" stays on row 4.
    list->Delete(1);
    list->InsertItemIntoGroup(0, 0, "new");
    EXPECT_EQ(list->Items()->Strings(1), "new");
    EXPECT_TRUE(list->GetItemEnabled(1)) << "states stay beside their texts";
    EXPECT_FALSE(list->GetItemEnabled(2));
    EXPECT_TRUE(list->GetItemChecked(4));
}

TEST_F(CheckListGroupTest, AGroupRowIsDrawnWithoutABoxInTheGroupLook) {
    AddGroups();
    list->SetUseGradients(false);
    list->SetGroupColor(clYellow);
    list->GroupFont()->SetColor(clBlue);
    list->SetItemFrameColor(clRed);
    WindowShot shot(list);
    const int border = (list->Width() - list->ClientWidth()) / 2;
    auto count = [&](int index, TColor colour, int from, int to) {
        const TRect r = list->ItemRect(index);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left + from; x < r.Left + to; ++x)
                n += shot.At(border + x, border + y) == colour;
        return n;
    };
    const int indent = list->OwnerDrawItemIndent();
    const int width = list->ClientWidth();
    // A group row has no box in the indent column, while an item row does.
    EXPECT_EQ(count(0, clRed, 0, indent), 0) << "no box on a group row";
    EXPECT_GT(count(1, clRed, 0, indent), 20) << "a box on an item";
    // The yellow group fill must cover more than half of the group row's area.
    EXPECT_GT(count(0, clYellow, 0, width), width * list->ItemHeight() / 2) << "group fill";
    EXPECT_EQ(count(1, clYellow, 0, width), 0);
    // The group caption starts in the indent column and does not reach the right half of the row.
    EXPECT_GT(count(0, clBlue, 0, indent), 5) << "the caption starts at the left edge";
    EXPECT_EQ(count(0, clBlue, width / 2, width), 0);
}

TEST_F(CheckListTest, CellsAreDrawnAtTheTabStops) {
    AddList();
    list->Items()->Add("x\tx");
    list->SetItemIndex(0);
    list->TabStops()->Add(20);
    // The tab stop of 20 is in character units, so its pixel position is 20 times the list's
    // character unit.
    const int stop = 20 * list->CharUnit();
    WindowShot shot(list);
    const int border = (list->Width() - list->ClientWidth()) / 2;
    const TRect r = list->ItemRect(0);
    // The item is selected, so its text is drawn in the highlight text colour; only pixels of that
    // colour between from and to are counted.
    auto textPixels = [&](int from, int to) {
        int n = 0;
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int x = from; x < to; ++x)
                n += shot.At(border + x, border + y) == ColorToRGB(clHighlightText);
        return n;
    };
    const int indent = list->OwnerDrawItemIndent();
    EXPECT_GT(textPixels(indent, indent + 12), 0) << "the first cell";
    EXPECT_EQ(textPixels(indent + 12, stop - 2), 0) << "nothing between the cells";
    EXPECT_GT(textPixels(stop - 2, stop + 12), 0) << "the second cell at the stop";
}

}  // namespace
