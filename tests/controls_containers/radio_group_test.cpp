// Radio groups: refused changes from a click, a key and from code, OnClick for a change from
// code, mnemonics, a group that refuses modification and the items' enabled states across
// disabling the group; and, written once for the radio and the check group, the column
// layout with clamped columns, scaling, enabling the group again and Enter moving on.
#include <string>
#include <vector>

#include "UiCheckGroup.h"
#include "UiRadioGroup.h"
#include "cl_stdctrls.h"
#include "form_fixture.h"

namespace {

class RadioGroupTest : public FormTest {
protected:
    TUiRadioGroup* AddGroup(int items, int width = 398) {
        auto* group = Add<TUiRadioGroup>(5, 5, width, 120);
        for (int i = 0; i < items; ++i) group->Items()->Add("Item " + IntToStr(i));
        return group;
    }
    void ClickButton(TUiGroupButton* button) {
        const HWND handle = button->Handle();
        SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        SendMessageA(handle, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        Application->ProcessMessages();
    }
};

TEST_F(RadioGroupTest, RefusedChangesKeepTheOldSelection) {
    TUiRadioGroup* group = AddGroup(3);
    Application->ProcessMessages();
    int clicks = 0;
    bool allow = true;
    group->OnClick = [&](TObject*) { ++clicks; };
    group->OnChanging = [&](TObject*, int, bool& allowChange) { allowChange = allow; };
    group->SetItemIndex(1);
    EXPECT_EQ(clicks, 1);
    allow = false;
    group->SetItemIndex(2);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->GetButtons(1)->GetChecked());
    EXPECT_FALSE(group->GetButtons(2)->GetChecked());
    ClickButton(group->GetButtons(0));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->GetButtons(1)->GetChecked());
    EXPECT_FALSE(group->GetButtons(0)->GetChecked());
    EXPECT_EQ(clicks, 1);
    allow = true;
    ClickButton(group->GetButtons(0));
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_FALSE(group->GetButtons(1)->GetChecked());
    EXPECT_EQ(clicks, 2);
}

// A refused click marks the selected item again also where that item cannot take the focus.
TEST_F(RadioGroupTest, ARefusedClickMarksTheSelectionAgainWhereItCannotTakeTheFocus) {
    TUiRadioGroup* group = AddGroup(3);
    Application->ProcessMessages();
    group->SetItemIndex(1);
    group->SetItemEnabled(1, false);
    group->OnChanging = [](TObject*, int, bool& allowChange) { allowChange = false; };
    ClickButton(group->GetButtons(2));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_TRUE(group->GetButtons(1)->GetChecked());
    EXPECT_FALSE(group->GetButtons(2)->GetChecked());
}

// A new selection, by a click or from code, sends the group its changed notification before
// OnClick; a refused one sends nothing.
TEST_F(RadioGroupTest, ANewSelectionNotifiesTheChangeBeforeOnClick) {
    TUiRadioGroup* group = AddGroup(3);
    Application->ProcessMessages();
    std::vector<std::string> events;
    auto previous = group->WindowProc;
    group->WindowProc = [&, previous](TMessage& message) {
        if (message.Msg == CM_CHANGED)
            events.push_back(message.LParam == reinterpret_cast<LPARAM>(group) ? "changed"
                                                                              : "changed?");
        previous(message);
    };
    bool allow = true;
    group->OnClick = [&](TObject*) { events.push_back("click"); };
    group->OnChanging = [&](TObject*, int, bool& allowChange) { allowChange = allow; };
    ClickButton(group->GetButtons(1));
    group->SetItemIndex(2);
    EXPECT_EQ(events, (std::vector<std::string>{"changed", "click", "changed", "click"}));
    events.clear();
    allow = false;
    ClickButton(group->GetButtons(0));
    group->SetItemIndex(1);
    EXPECT_TRUE(events.empty());
}

// Arrows and item mnemonics select through the window messages and OnChanging may refuse them;
// the caption's mnemonic brings the focus to the selected item without changing it.
TEST_F(RadioGroupTest, KeysSelectAndRefusalsHold) {
    auto* edit = Add<TEdit>(5, 140, 100, 21);
    auto* group = Add<TUiRadioGroup>(5, 5, 398, 120);
    group->SetCaption("&Alignment");
    for (const char* item : {"&Left", "&Center", "&Right"}) group->Items()->Add(item);
    group->SetItemIndex(0);
    int clicks = 0;
    bool allow = true;
    group->OnClick = [&](TObject*) { ++clicks; };
    group->OnChanging = [&](TObject*, int, bool& allowChange) { allowChange = allow; };
    group->GetButtons(0)->SetFocus();
    Application->ProcessMessages();
    auto focusedItem = [&] {
        for (int i = 0; i < 3; ++i)
            if (group->GetButtons(i)->Focused()) return i;
        return -1;
    };
    auto expectSelected = [&](int index) {
        EXPECT_EQ(group->ItemIndex(), index);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(group->GetButtons(i)->GetChecked(), i == index) << i;
    };
    PostKey(GetFocus(), VK_DOWN);
    Application->ProcessMessages();
    expectSelected(1);
    EXPECT_EQ(focusedItem(), 1);
    PostChars(GetFocus(), "r");
    Application->ProcessMessages();
    expectSelected(2);
    EXPECT_EQ(clicks, 2);

    allow = false;
    for (UINT key : {UINT(VK_UP), UINT(VK_LEFT)}) {
        PostKey(GetFocus(), key);
        Application->ProcessMessages();
        expectSelected(2);
        EXPECT_EQ(focusedItem(), 2);
    }
    PostChars(GetFocus(), "l");
    Application->ProcessMessages();
    expectSelected(2);
    EXPECT_EQ(focusedItem(), 2);
    EXPECT_EQ(clicks, 2);

    allow = true;
    edit->SetFocus();
    Application->ProcessMessages();
    PostMessageA(edit->Handle(), WM_SYSCHAR, 'a', 0x20000000);
    Application->ProcessMessages();
    EXPECT_EQ(focusedItem(), 2);
    expectSelected(2);
    EXPECT_EQ(clicks, 2);
}

// A group that refuses modification ignores the mouse; code still selects.
TEST_F(RadioGroupTest, GroupThatRefusesModificationIgnoresTheMouse) {
    struct TLockedRadioGroup : TUiRadioGroup {
        explicit TLockedRadioGroup(TComponent* owner) : TUiRadioGroup(owner) {}
        bool CanModify() override { return false; }
    };
    auto* group = Add<TLockedRadioGroup>(5, 5, 398, 120);
    for (const char* item : {"Yes", "No"}) group->Items()->Add(item);
    Application->ProcessMessages();
    ClickButton(group->GetButtons(1));
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(group->GetButtons(1)->GetChecked());
    group->SetItemIndex(1);
    EXPECT_TRUE(group->GetButtons(1)->GetChecked());
}

TEST_F(RadioGroupTest, DeletingTheSelectedLastLineSelectsTheNewLast) {
    TUiRadioGroup* group = AddGroup(3);
    group->SetItemIndex(2);
    group->Items()->Delete(2);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(group->ItemCount(), 2);
}

// An item set while the group is disabled is its button's state at once; enabling the group
// then enables every item.
TEST_F(RadioGroupTest, ItemEnabledSetWhileTheGroupIsDisabledGivesWayToTheGroup) {
    TUiRadioGroup* group = AddGroup(3);
    group->SetEnabled(false);
    group->SetItemEnabled(1, true);
    group->SetItemEnabled(2, false);
    EXPECT_TRUE(group->GetButtons(1)->Enabled());
    EXPECT_FALSE(group->GetButtons(2)->Enabled());
    group->SetEnabled(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(group->GetItemEnabled(i)) << i;
}

// The cases the radio and check groups share, written once for both.
TUiGroupButton* ItemOf(TUiRadioGroup* group, int index) { return group->GetButtons(index); }
TUiGroupCheck* ItemOf(TUiCheckGroup* group, int index) { return group->GetChecks(index); }

template <class Group>
class ItemGroupTest : public FormTest {
protected:
    Group* AddGroup(int items) {
        auto* group = this->template Add<Group>(5, 5, 398, 120);
        for (int i = 0; i < items; ++i) group->Items()->Add("Item " + IntToStr(i));
        Application->ProcessMessages();
        return group;
    }
};

using ItemGroups = ::testing::Types<TUiRadioGroup, TUiCheckGroup>;
TYPED_TEST_SUITE(ItemGroupTest, ItemGroups);

TYPED_TEST(ItemGroupTest, LaysOutItemsInColumnsTopToBottom) {
    TypeParam* group = this->AddGroup(7);
    group->SetColumns(3);
    group->SetStartPos(1, 30);
    group->SetSpaceEvenly(true);
    const int columnLefts[] = {30, 149, 268};
    const int columnOf[] = {0, 0, 0, 1, 1, 1, 2};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(ItemOf(group, i)->Left(), columnLefts[columnOf[i]]) << i;
        EXPECT_EQ(ItemOf(group, i)->Width(), 119) << i;
        EXPECT_EQ(ItemOf(group, i)->Top(), ItemOf(group, i % 3)->Top()) << i;
        EXPECT_TRUE(ItemOf(group, i)->Visible()) << i;
    }
    EXPECT_EQ(ItemOf(group, 1)->Top() - ItemOf(group, 0)->Top(), 17 + 3);
    group->SetSpaceEvenly(false);
    EXPECT_EQ(ItemOf(group, 0)->Left(), 30);
    EXPECT_GT(ItemOf(group, 3)->Left(), ItemOf(group, 0)->Left() + 13 + 12);
    group->Items()->Delete(6);
    EXPECT_EQ(group->ItemCount(), 6);
    group->SetColumns(0);
    EXPECT_EQ(group->Columns(), 1);
    group->SetColumns(20);
    EXPECT_EQ(group->Columns(), 16);
}

TYPED_TEST(ItemGroupTest, ScalingKeepsTheFirstColumnButScalesTheRows) {
    TypeParam* group = this->AddGroup(2);
    group->ChangeScale(3, 2);
    EXPECT_EQ(group->ItemHeight(), 26);
    EXPECT_EQ(group->VerticalSpacing(), 5);
    EXPECT_EQ(group->StartYPos(), 3);
    EXPECT_EQ(group->StartXPos(), 8);
    EXPECT_EQ(ItemOf(group, 0)->Left(), 8);
    EXPECT_EQ(ItemOf(group, 1)->Top() - ItemOf(group, 0)->Top(), 26 + 5);
}

// The item font set on its own scales by its point size: 8 points become 12 (a height of -11
// scaled as pixels would give -17, that is 13 points).
TYPED_TEST(ItemGroupTest, ScalingScalesTheItemFontSetOnItsOwnByItsSize) {
    TypeParam* group = this->AddGroup(2);
    TFont font;
    font.SetName("Arial");
    font.SetSize(8);
    group->SetItemFont(&font);
    ASSERT_TRUE(group->ItemFontSetOnItsOwn());
    ASSERT_EQ(group->ItemFont()->Height(), -11);
    group->ChangeScale(3, 2);
    EXPECT_EQ(group->ItemFont()->Size(), 12);
    EXPECT_EQ(ItemOf(group, 0)->Font()->Size(), 12);
}

// Disabling and enabling the group sets every item to the group's state: an item disabled on
// its own comes back enabled.
TYPED_TEST(ItemGroupTest, EnablingTheGroupAgainEnablesEveryItem) {
    TypeParam* group = this->AddGroup(3);
    group->SetItemEnabled(1, false);
    EXPECT_FALSE(ItemOf(group, 1)->Enabled());
    group->SetEnabled(false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ItemOf(group, i)->Enabled()) << i;
        EXPECT_FALSE(group->GetItemEnabled(i)) << i;
    }
    group->SetEnabled(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(group->GetItemEnabled(i)) << i;
}

TYPED_TEST(ItemGroupTest, EnterOnAnItemMovesOnWithTabOnEnter) {
    for (bool tabOnEnter : {true, false}) {
        SCOPED_TRACE(tabOnEnter);
        TypeParam* group = this->AddGroup(2);
        group->SetTabOnEnter(tabOnEnter);
        for (int item : {0, 1}) {
            SendMessageA(ItemOf(group, item)->Handle(), WM_CHAR, '\r', 0);
            MSG message;
            const bool posted =
                PeekMessageA(&message, group->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) != FALSE;
            EXPECT_EQ(posted, tabOnEnter) << item;
            if (posted) {
                EXPECT_EQ(message.wParam, static_cast<WPARAM>(VK_TAB)) << item;
            }
        }
        group->Free();
    }
}

}  // namespace
