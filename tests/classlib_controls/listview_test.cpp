// The list view over the system's control: items and columns filled before and after the
// window exists and kept across its re-creation, texts and images through the callbacks,
// owner data, label editing, sorting, hit tests, column clicks, change vetoes, custom draw,
// the header child and nested updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cl_listview.h"
#include "cl_number.h"
#include "no_order_comparisons.h"
#include "test_pump.h"

namespace {

// Passes each message, insert, delete, column click and item draw on to TListView unchanged, and
// records it on the way so the tests can check what the list view did and in what order.
class TRecordingList : public TListView {
public:
    using TListView::TListView;
    // Entries read "Insert <caption>", "Delete <caption> at <index>" or "ColClick <caption>"; the
    // tests clear the vector between checks.
    std::vector<std::string> Calls;
    int ItemDraws = 0;
    // Holds the handle of the last child window created inside the list, so a test can compare it
    // with the header's handle.
    HWND CreatedChild = nullptr;

    void Dispatch(TMessage& message) override {
        // A WM_PARENTNOTIFY whose low word of WParam is WM_CREATE carries the new child's handle
        // in LParam.
        if (message.Msg == WM_PARENTNOTIFY && LOWORD(message.WParam) == WM_CREATE)
            CreatedChild = reinterpret_cast<HWND>(message.LParam);
        TListView::Dispatch(message);
    }

protected:
    void InsertItem(TListItem* item) override {
        // The caption is read at insertion time, and Add inserts before AddItem sets the caption,
        // so the recorded entry is "Insert " with nothing after it.
        Calls.push_back("Insert " + item->Caption().str());
        TListView::InsertItem(item);
    }
    void Delete(TListItem* item) override {
        // Caption and index are read before the base class removes the item, so the entry names
        // the item and the position it had, e.g. "Delete chart.gif at 1".
        Calls.push_back("Delete " + item->Caption().str() + " at " + std::to_string(item->Index()));
        TListView::Delete(item);
    }
    void ColClick(TListColumn* column) override {
        Calls.push_back("ColClick " + column->Caption().str());
        TListView::ColClick(column);
    }
    bool CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage) override {
        ++ItemDraws;
        return TListView::CustomDrawItem(item, state, stage);
    }
};

// Asks the control itself with LVM_GETITEMTEXTA instead of the model, so tests compare the window
// against the model. The zero-filled 64-char buffer means a column the item lacks, such as 5,
// reads back as "".
std::string WindowText(TCustomListView* list, int index, int column) {
    char text[64] = {};
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list->Handle(), LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<std::string> WindowColumn(TCustomListView* list, int column) {
    std::vector<std::string> texts;
    // The count comes from the window, so the vector lists exactly what the window holds, in its
    // order.
    const int count = static_cast<int>(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) texts.push_back(WindowText(list, i, column));
    return texts;
}

class ListViewTest : public ::testing::Test {
protected:
    // Every test starts with three 100-wide columns in report view and three items, all set up
    // before the form is shown.
    void SetUp() override {
        owner = new TComponent(nullptr);
        form = new TForm(owner);
        form->SetBounds(40, 40, 420, 300);
        list = PlaceControl<TRecordingList>(owner, form, "List", 10, 10, 380, 240);
        list->SetViewStyle(vsReport);
        for (const char* caption : {"Name", "Size", "Kind"}) {
            TListColumn* column = list->Columns()->Add();
            column->SetCaption(caption);
            column->SetWidth(100);
        }
        AddItem("radon.txt", "12", "Text");
        AddItem("chart.gif", "300", "Picture");
        AddItem("ErrorLog.txt", "7", "Text");
    }
    void TearDown() override {
        // Frees the owner the components here were created with; pumping afterwards lets messages
        // left by the destroyed windows drain before the next test.
        TObject::Free(owner);
        Application->ProcessMessages();
    }
    TListItem* AddItem(const char* caption, const char* size, const char* kind) {
        // Add appends the item first; the two sub-items fill the Size and Kind columns.
        TListItem* item = list->Items()->Add();
        item->SetCaption(caption);
        item->SubItems()->Add(size);
        item->SubItems()->Add(kind);
        return item;
    }
    void Show() {
        form->Show();
        Application->ProcessMessages();
    }

    TComponent* owner = nullptr;
    TForm* form = nullptr;
    TRecordingList* list = nullptr;
};

TEST_F(ListViewTest, ItemsAndColumnsFilledBeforeAndAfterTheWindowSurviveItsRecreation) {
    // A selection made before the form is shown must still appear once the window is up.
    list->Items()->Item(1)->SetSelected(true);
    Show();
    EXPECT_EQ(WindowColumn(list, 0),
              (std::vector<std::string>{"radon.txt", "chart.gif", "ErrorLog.txt"}));
    EXPECT_EQ(WindowColumn(list, 2), (std::vector<std::string>{"Text", "Picture", "Text"}));
    EXPECT_EQ(list->Selected(), list->Items()->Item(1));
    // These changes happen after the window exists and must reach it right away.
    AddItem("notes.doc", "1", "Document");
    list->Items()->Item(0)->SubItems()->Put(0, "13");
    EXPECT_EQ(WindowText(list, 0, 1), "13");
    EXPECT_EQ(WindowText(list, 3, 0), "notes.doc");
    EXPECT_EQ(WindowText(list, 3, 5), "");
    TListColumn* extra = list->Columns()->Add();
    extra->SetCaption("Modified");
    char caption[32] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT;
    column.pszText = caption;
    column.cchTextMax = sizeof caption;
    SendMessageA(list->Handle(), LVM_GETCOLUMNA, 3, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ(caption, "Modified");
    // A width set in the window (as by the user) is read back and kept.
    SendMessageA(list->Handle(), LVM_SETCOLUMNWIDTH, 1, 64);
    EXPECT_EQ(list->Column(1)->Width(), 64);
    list->Items()->Item(2)->SetChecked(true);
    HWND before = list->Handle();
    // Switching multi-select re-creates the window, as the changed handle shows; the checks that
    // follow confirm that the count, width, selection, check mark and sub-item text all carried
    // over.
    list->SetMultiSelect(true);
    EXPECT_NE(list->Handle(), before);
    EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(list->Column(1)->Width(), 64);
    // Views without a header keep the widths the report view had.
    for (TViewStyle view : {vsIcon, vsList, vsReport}) {
        list->SetViewStyle(view);
        EXPECT_EQ(list->Column(1)->Width(), 64) << view;
    }
    EXPECT_EQ(list->Selected(), list->Items()->Item(1));
    EXPECT_TRUE(list->Items()->Item(2)->Checked());
    EXPECT_EQ(WindowText(list, 0, 1), "13");
    // Of the four columns, three remain in the header.
    list->Columns()->Delete(0);
    EXPECT_EQ(SendMessageA(list->HeaderHandle(), HDM_GETITEMCOUNT, 0, 0), 3);
    // Only indexes 0 to 3 exist after notes.doc was added.
    EXPECT_THROW(list->Items()->Item(4), EListError);
}

TEST_F(ListViewTest, CaptionsAreEditedThroughTheEvents) {
    Show();
    // The handler may rewrite the accepted text; here "renamed.txt" becomes "RENAMED.TXT".
    list->OnEdited = [](TObject*, TListItem*, AnsiString& text) { text = text.UpperCase(); };
    TListItem* item = list->Items()->Item(0);
    ASSERT_TRUE(item->EditCaption());
    HWND editor = list->EditHandle();
    ASSERT_NE(editor, nullptr);
    SetWindowTextA(editor, "renamed.txt");
    // The key is posted, so it takes effect only through the message loop, hence the pump.
    PostKey(editor, VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !list->IsEditing(); }));
    EXPECT_EQ(item->Caption(), "RENAMED.TXT");
    EXPECT_EQ(WindowText(list, 0, 0), "RENAMED.TXT");
    ASSERT_TRUE(item->EditCaption());
    SetWindowTextA(list->EditHandle(), "ignored");
    // Cancelling drops "ignored" and keeps the caption from the first edit.
    item->CancelEdit();
    EXPECT_FALSE(list->IsEditing());
    EXPECT_EQ(item->Caption(), "RENAMED.TXT");
    // Vetoes editing of the item at index 1 only; afterwards read-only refuses every item.
    list->OnEditing = [](TObject*, TListItem* edited, bool& allow) { allow = edited->Index() != 1; };
    EXPECT_FALSE(list->Items()->Item(1)->EditCaption());
    list->OnEditing = nullptr;
    list->SetReadOnly(true);
    EXPECT_FALSE(list->Items()->Item(0)->EditCaption());
}

TEST_F(ListViewTest, SortingOrdersTheModelAndTheWindowAlike) {
    Show();
    ASSERT_TRUE(list->AlphaSort());
    EXPECT_EQ(WindowColumn(list, 0),
              (std::vector<std::string>{"chart.gif", "ErrorLog.txt", "radon.txt"}));
    EXPECT_EQ(list->Items()->Item(0)->Caption(), "chart.gif");
    // By size, as numbers, through a custom comparison.
    list->CustomSort([](TListItem* a, TListItem* b) {
        return StrToInt(a->SubItems()->Strings(0)) - StrToInt(b->SubItems()->Strings(0));
    });
    EXPECT_EQ(WindowColumn(list, 1), (std::vector<std::string>{"7", "12", "300"}));
    EXPECT_EQ(list->Items()->Item(2)->Caption(), "chart.gif");
    // With stText the list re-sorts on its own: a.bmp lands first, and renaming radon.txt (index 3
    // after the sort) to b.bmp moves it to index 1.
    list->SetSortType(stText);
    AddItem("a.bmp", "5", "Picture");
    list->Items()->Item(3)->SetCaption("b.bmp");
    EXPECT_EQ(WindowColumn(list, 0),
              (std::vector<std::string>{"a.bmp", "b.bmp", "chart.gif", "ErrorLog.txt"}));
    // A whole-caption search that ignores case and includes the start index.
    EXPECT_EQ(list->FindCaption(0, "ERRORLOG.TXT", false, true, false), list->Items()->Item(3));
    // A partial search starting after index 3 finds nothing there and wraps round to b.bmp; the
    // next line, without wrapping, finds nothing.
    EXPECT_EQ(list->FindCaption(3, "b.", true, false, true), list->Items()->Item(1));
    EXPECT_EQ(list->FindCaption(3, "b.", true, false, false), nullptr);
}

// A comparison that is no order at all still leaves every item once, the window in the
// model's order.
TEST_F(ListViewTest, ACustomSortThatIsNoOrderKeepsEveryItemOnce) {
    // 33 items in all, so an inconsistent comparison has room to scramble them.
    for (int i = 0; i < 30; ++i) AddItem(("more" + std::to_string(i)).c_str(), "1", "Text");
    Show();
    std::vector<std::string> captions = WindowColumn(list, 0);
    std::sort(captions.begin(), captions.end());
    for (const TNoOrderComparison& comparison : NoOrderComparisons()) {
        SCOPED_TRACE(comparison.name);
        // The answer ignores both items, so the comparison may contradict itself; the model must
        // still hold every caption once and match the window row for row.
        list->CustomSort([&comparison](TListItem*, TListItem*) { return comparison.answer(); });
        std::vector<std::string> model;
        for (int i = 0; i < list->Items()->Count(); ++i)
            model.push_back(list->Items()->Item(i)->Caption().str());
        EXPECT_EQ(WindowColumn(list, 0), model);
        std::sort(model.begin(), model.end());
        EXPECT_EQ(model, captions);
    }
}

TEST_F(ListViewTest, HitTestsFindTheItemUnderAPoint) {
    Show();
    TListItem* second = list->Items()->Item(1);
    const TRect label = second->DisplayRect(drLabel);
    ASSERT_GT(label.Width(), 0);
    // The centre of the second item's label.
    const int x = (label.Left + label.Right) / 2, y = (label.Top + label.Bottom) / 2;
    EXPECT_EQ(list->GetItemAt(x, y), second);
    const THitTests hit = list->GetHitTestInfoAt(x, y);
    EXPECT_TRUE(hit.count(htOnItem) && hit.count(htOnLabel));
    // y = 200 lies below the three rows but still inside the list.
    EXPECT_EQ(list->GetItemAt(x, 200), nullptr);
    EXPECT_TRUE(list->GetHitTestInfoAt(x, 200).count(htNowhere));
    const TRect bounds = second->DisplayRect(drBounds);
    EXPECT_LE(bounds.Left, label.Left);
    // Rows lie edge to edge in report view.
    EXPECT_EQ(list->Items()->Item(2)->DisplayRect(drBounds).Top, bounds.Bottom);
}

TEST_F(ListViewTest, NotificationsReachTheVirtualsAndTheVetoes) {
    Show();
    // Each item joins the list as Add makes it, before its caption is set.
    EXPECT_EQ(list->Calls, (std::vector<std::string>{"Insert ", "Insert ", "Insert "}));
    list->Calls.clear();
    // The header is the list's child; a click on a column header reaches ColClick.
    HWND header = list->HeaderHandle();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(GetParent(header), list->Handle());
    EXPECT_EQ(list->CreatedChild, header);
    RECT second{};
    SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    // Clicks the middle of column 1's header rectangle; the click is posted, so the test pumps
    // until ColClick records it.
    PostClick(header, (second.left + second.right) / 2, (second.top + second.bottom) / 2);
    ASSERT_TRUE(PumpUntil([&] { return !list->Calls.empty(); }));
    EXPECT_EQ(list->Calls[0], "ColClick Size");
    // A veto keeps the selection; OnSelectItem reports the changes that happen.
    std::vector<std::string> selections;
    list->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
        selections.push_back(item->Caption().str() + (selected ? " on" : " off"));
    };
    // Any change to the item at index 2 is refused, so only radon.txt's selection is reported.
    list->OnChanging = [](TObject*, TListItem* item, TItemChange, bool& allow) {
        allow = item->Index() != 2;
    };
    list->SetSelected(list->Items()->Item(0));
    list->Items()->Item(2)->SetSelected(true);
    EXPECT_FALSE(list->Items()->Item(2)->Selected());
    EXPECT_EQ(list->Selected(), list->Items()->Item(0));
    EXPECT_EQ(selections, (std::vector<std::string>{"radon.txt on"}));
    list->OnChanging = nullptr;
    list->Calls.clear();
    list->Items()->Delete(1);
    EXPECT_EQ(list->Calls, (std::vector<std::string>{"Delete chart.gif at 1"}));
    EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 2);
    // With a handler assigned, repainting reaches CustomDrawItem for the two items left.
    list->OnCustomDrawItem = [](TCustomListView*, TListItem*, TCustomDrawState, bool&) {};
    list->Invalidate();
    ASSERT_TRUE(PumpUntil([&] { return list->ItemDraws >= 2; }));
}

TEST_F(ListViewTest, OwnerDataTakesItsTextsFromOnData) {
    // With owner data the list keeps no items of its own; OnData fills in each one the control
    // asks about.
    list->SetOwnerData(true);
    EXPECT_EQ(list->Items()->Count(), 0);
    int requests = 0;
    list->OnData = [&](TObject*, TListItem* item) {
        ++requests;
        item->SetCaption("Row " + IntToStr(item->Index()));
        item->SubItems()->Add(IntToStr(item->Index() * 10));
    };
    list->Items()->SetCount(1000);
    Show();
    EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 1000);
    EXPECT_EQ(WindowText(list, 999, 0), "Row 999");
    // Row 42's sub-item is 42 * 10.
    EXPECT_EQ(WindowText(list, 42, 1), "420");
    EXPECT_EQ(list->Items()->Item(7)->Caption(), "Row 7");
    EXPECT_GT(requests, 0);
    // Under owner data, items are made only through SetCount.
    EXPECT_THROW(list->Items()->Add(), EListError);
    list->Items()->SetCount(3);
    EXPECT_EQ(SendMessageA(list->Handle(), LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(ListViewTest, ImagesComeThroughTheCallbackAndUpdatesNest) {
    auto* images = new TImageList(owner);
    TOwnedPtr<TBitmap> glyph(new TBitmap);
    glyph->SetSize(16, 16);
    images->Add(glyph.get(), nullptr);
    list->SetSmallImages(images);
    int requests = 0;
    // The index comes only from this callback, so reading item 1 back from the window shows it was
    // used.
    list->OnGetImageIndex = [&](TObject*, TListItem* item) {
        ++requests;
        item->SetImageIndex(0);
    };
    Show();
    ASSERT_TRUE(PumpUntil([&] { return requests > 0; }));
    LVITEMA item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    SendMessageA(list->Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iImage, 0);
    // Updates nest: the count goes to 2 and each EndUpdate lowers it by one; late.txt must reach
    // the window once it is back at 0.
    list->Items()->BeginUpdate();
    list->Items()->BeginUpdate();
    AddItem("late.txt", "1", "Text");
    list->Items()->EndUpdate();
    EXPECT_EQ(list->Items()->UpdateCount(), 1);
    list->Items()->EndUpdate();
    EXPECT_EQ(list->Items()->UpdateCount(), 0);
    EXPECT_EQ(WindowText(list, 3, 0), "late.txt");
}

}  // namespace
