#include <gtest/gtest.h>

#include <vector>

#include "lists_fixture.h"
#include "UiComboBox.h"
#include "UiCommon.h"
#include "UiUtils.h"
#include "framed_defaults.h"
#include "../controls_edits/owner_draw_states.h"

namespace {

// Starts the application once for every test of the program.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

class ComboTest : public ListsFormTest {
protected:
    TUiComboBox* MakeCombo(TComboBoxStyle style, std::initializer_list<const char*> items) {
        auto* combo = Add<TUiComboBox>(10, 10, 150, 21);
        combo->SetStyle(style);
        for (const char* item : items) combo->Items()->Add(item);
        combo->SetBeepOnInvalidKey(false);
        combo->OnChange = [this](TObject*) { ++changes; };
        Focus(combo);
        return combo;
    }
    static void TypeInto(HWND window, const char* text) {
        PostChars(window, text);
        Pump();
    }
    static void Wheel(TUiComboBox* combo, int delta) {
        SendMessageA(combo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(20, 20));
        Pump();
    }
    int changes = 0;
};

TEST_F(ComboTest, ANewComboBoxHasTheDocumentedSettings) {
    auto* c = Add<TUiComboBox>(10, 10, 150, 21);
    EXPECT_TRUE(c->AllowEdit());
    EXPECT_TRUE(c->AutoComplete());
    EXPECT_TRUE(c->BeepOnInvalidKey());
    EXPECT_EQ(c->ReadOnlyColor(), clInfoBk);
    EXPECT_FALSE(c->ReadOnlyColorOnFocus());
    EXPECT_EQ(c->DropDownWidth(), 0);
    EXPECT_FALSE(c->FlatButtons());
    EXPECT_EQ(c->FlatButtonColor(), clBtnFace);
    EXPECT_FALSE(c->KeepSearchCase());
    EXPECT_FALSE(c->ReadOnly());
    EXPECT_FALSE(c->TabOnEnter());
    EXPECT_EQ(c->DropDownCount(), 8);
    EXPECT_EQ(c->Values()->Count(), 0);
    ExpectFramedDefaults(c);
}

TEST_F(ComboTest, ListStyleSearchesTypedPrefixIgnoringCase) {
    struct Case {
        const char* typed;
        int index;
        const char* search;
    } cases[] = {{"be", 1, "be"}, {"BEN", 2, "BEN"}, {"g", 3, "g"}, {"bex", 1, "be"},
                 {"z", -1, ""},   {"a\b", 0, ""},    {"bet\b", 1, "be"}};
    for (const Case& c : cases) {
        auto* combo = MakeCombo(csDropDownList, {"Alpha", "beta", "Bench", "Gamma"});
        TypeInto(combo->Handle(), c.typed);
        EXPECT_EQ(c.index, combo->ItemIndex()) << c.typed;
        EXPECT_STREQ(c.search, combo->SearchText().c_str()) << c.typed;
        combo->Free();
    }
}

TEST_F(ComboTest, ChangeFiresForUserChangesOnly) {
    auto* combo = MakeCombo(csDropDownList, {"Alpha", "beta", "Gamma"});
    combo->SetItemIndex(2);
    EXPECT_EQ(0, changes);
    TypeInto(combo->Handle(), "b");
    EXPECT_EQ(1, combo->ItemIndex());
    EXPECT_EQ(1, changes);
    TypeInto(combo->Handle(), "\x1b");  // Escape with the list closed selects item 0
    EXPECT_EQ(0, combo->ItemIndex());
    EXPECT_EQ(2, changes);
}

TEST_F(ComboTest, SearchStartsAfreshOnceTheDelayPassed) {
    const int saved = IncrementalSearchResetDelay;
    IncrementalSearchResetDelay = 50;
    auto* combo = MakeCombo(csDropDownList, {"Alpha", "beta", "Gamma"});
    TypeInto(combo->Handle(), "b");
    const DWORD until = GetTickCount() + 300;
    while (GetTickCount() < until) Pump();
    TypeInto(combo->Handle(), "g");
    EXPECT_EQ(2, combo->ItemIndex());
    IncrementalSearchResetDelay = saved;
}

TEST_F(ComboTest, EditStyleCompletesTypedText) {
    for (bool keepCase : {false, true}) {
        auto* combo = MakeCombo(csDropDown, {"Xyz", "Abcdef"});
        int matches = 0;
        combo->OnMatch = [&](TObject*) { ++matches; };
        combo->SetKeepSearchCase(keepCase);
        TypeInto(combo->EditHandle(), "ab");
        EXPECT_STREQ(keepCase ? "abcdef" : "Abcdef", combo->GetText().c_str());
        EXPECT_EQ(2, combo->SelStart());
        EXPECT_EQ(4, combo->SelLength());
        EXPECT_EQ(keepCase ? 0 : 1, matches);
        combo->Free();
    }
}

TEST_F(ComboTest, EditStyleWithoutAllowEditRefusesUnlistedText) {
    auto* combo = MakeCombo(csDropDown, {"Abcdef"});
    combo->SetAllowEdit(false);
    TypeInto(combo->EditHandle(), "x");
    EXPECT_STREQ("", combo->GetText().c_str());
    combo->SetAllowEdit(true);
    TypeInto(combo->EditHandle(), "x");
    EXPECT_STREQ("x", combo->GetText().c_str());
}

TEST_F(ComboTest, WheelStepsThroughItems) {
    auto* combo = MakeCombo(csDropDownList, {"a", "b", "c"});
    Wheel(combo, -WHEEL_DELTA);
    EXPECT_EQ(0, combo->ItemIndex());
    Wheel(combo, -WHEEL_DELTA);
    Wheel(combo, -WHEEL_DELTA);
    Wheel(combo, -WHEEL_DELTA);  // on the last item: nothing
    EXPECT_EQ(2, combo->ItemIndex());
    EXPECT_EQ(3, changes);
    Wheel(combo, WHEEL_DELTA);
    EXPECT_EQ(1, combo->ItemIndex());
    combo->SetReadOnly(true);
    Wheel(combo, WHEEL_DELTA);
    Key(combo, VK_DOWN);
    TypeInto(combo->Handle(), "a");
    EXPECT_EQ(1, combo->ItemIndex());
}

// The top indexes the dropped list was asked for while the hook was set.
HWND droppedCombo;
std::vector<int> topIndexRequests;
LRESULT CALLBACK RecordTopIndex(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->hwnd == droppedCombo && sent->message == CB_SETTOPINDEX)
        topIndexRequests.push_back(static_cast<int>(sent->wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A notch moves the dropped list by the system's lines, or by the rows it shows when the setting
// is a screen at a time.
TEST_F(ComboTest, WheelOnTheDroppedListMovesByTheLinesOrAScreen) {
    auto* combo = MakeCombo(csDropDownList, {});
    for (int i = 0; i < 400; ++i) combo->Items()->Add(IntToStr(i));
    combo->SetItemIndex(200);
    combo->SetDroppedDown(true);
    Pump();
    ASSERT_TRUE(combo->DroppedDown());
    droppedCombo = combo->Handle();
    const int top = static_cast<int>(SendMessageA(droppedCombo, CB_GETTOPINDEX, 0, 0));
    ASSERT_GE(top, combo->DropDownCount());
    UINT saved = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &RecordTopIndex, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const int rows = combo->DropDownCount();
    const struct {
        UINT setting;
        int step;
    } cases[] = {{3, 3}, {65535, rows}, {static_cast<UINT>(WHEEL_PAGESCROLL), rows}};
    for (const auto& c : cases) {
        SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, c.setting, nullptr, 0);
        topIndexRequests.clear();
        std::vector<int> expected;
        for (int notch : {-WHEEL_DELTA, WHEEL_DELTA}) {
            const int now = static_cast<int>(SendMessageA(droppedCombo, CB_GETTOPINDEX, 0, 0));
            expected.push_back(notch < 0 ? now + c.step : now - c.step);
            SendMessageA(droppedCombo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(notch)),
                         MAKELPARAM(20, 20));
        }
        EXPECT_EQ(topIndexRequests, expected) << c.setting;
    }
    UnhookWindowsHookEx(hook);
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
    combo->SetDroppedDown(false);
}

TEST_F(ComboTest, ValuesStandForItems) {
    auto* combo = MakeCombo(csDropDownList, {});
    combo->AddItemValue("Bq/m3", "0");
    combo->AddItemValue("pCi/l", "");
    EXPECT_STREQ("pCi/l", combo->GetItemValue(1).c_str());
    combo->SetValue("0");
    EXPECT_EQ(0, combo->ItemIndex());
    combo->SetValue("pCi/l");
    EXPECT_EQ(1, combo->ItemIndex());
    combo->SetValue("none");
    EXPECT_EQ(-1, combo->ItemIndex());
    EXPECT_EQ(0, changes);
    TypeInto(combo->Handle(), "b");
    EXPECT_STREQ("0", combo->Value().c_str());
}

TEST_F(ComboTest, ForceTextAndDropDownWidth) {
    auto* combo = MakeCombo(csDropDown, {"abcdef"});
    combo->ForceText("abc");
    EXPECT_STREQ("abc", combo->GetText().c_str());
    EXPECT_TRUE(combo->AutoComplete());
    combo->SetDropDownWidth(300);
    combo->SetSorted(true);
    EXPECT_EQ(300, SendMessageA(combo->Handle(), CB_GETDROPPEDWIDTH, 0, 0));
}

TEST_F(ComboTest, ReadOnlyButtonShowsNoArrow) {
    auto* combo = MakeCombo(csDropDownList, {"a"});
    combo->SetColor(clWhite);
    combo->SetReadOnly(true);
    WindowShot shot(combo);
    const int buttonMiddleX = combo->Width() - GetSystemMetrics(SM_CXVSCROLL) / 2 - 2;
    for (int y = 4; y < combo->Height() - 4; ++y)
        EXPECT_EQ(clWhite, shot.At(buttonMiddleX, y)) << y;
}

TEST_F(ComboTest, MouseChoiceInTheListIsAUserChange) {
    auto* combo = MakeCombo(csDropDownList, {"Alpha", "beta", "Gamma"});
    combo->SetItemIndex(0);
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    HWND list = combo->ListHandle();
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    const int x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
    PostMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Pump();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(2, combo->ItemIndex());
    EXPECT_EQ(1, changes);
}

TEST_F(ComboTest, EditStyleBackspaceShortensTheSearch) {
    auto* combo = MakeCombo(csDropDown, {"Xyz", "Abcdef", "Abxy"});
    TypeInto(combo->EditHandle(), "abx");
    EXPECT_STREQ("Abxy", combo->GetText().c_str());
    TypeInto(combo->EditHandle(), "\b");
    EXPECT_STREQ("Abcdef", combo->GetText().c_str());
    EXPECT_STREQ("ab", combo->SearchText().c_str());
    EXPECT_EQ(2, combo->SelStart());
    EXPECT_EQ(4, combo->SelLength());
    TypeInto(combo->EditHandle(), "\b\b");
    EXPECT_EQ(-1, combo->ItemIndex());
    EXPECT_STREQ("", combo->SearchText().c_str());
}

// Backspace on a selection inside typed text that names no item cuts only the selection.
TEST_F(ComboTest, EditStyleBackspaceOnASelectionInsideCutsOnlyIt) {
    auto* combo = MakeCombo(csDropDown, {"Xyz", "Abcdef", "Abxy"});
    TypeInto(combo->EditHandle(), "hello");
    ASSERT_STREQ(combo->GetText().c_str(), "hello");
    combo->SetSelStart(1);
    combo->SetSelLength(2);
    TypeInto(combo->EditHandle(), "\b");
    EXPECT_STREQ(combo->GetText().c_str(), "hlo");
    EXPECT_STREQ(combo->SearchText().c_str(), "hlo");
    EXPECT_EQ(combo->SelStart(), 1);
    EXPECT_EQ(combo->SelLength(), 0);
    TypeInto(combo->EditHandle(), "\b");
    EXPECT_STREQ(combo->GetText().c_str(), "lo") << "then the character before the caret";
}

TEST_F(ComboTest, EditStyleWithoutAllowEditKeepsTheText) {
    auto* combo = MakeCombo(csDropDown, {"Abcdef"});
    combo->SetAllowEdit(false);
    TypeInto(combo->EditHandle(), "ab");
    ASSERT_STREQ("Abcdef", combo->GetText().c_str());
    combo->SetSelStart(1);
    combo->SetSelLength(2);
    Key(combo, VK_DELETE);
    EXPECT_STREQ("Abcdef", combo->GetText().c_str());
    Clipboard()->SetAsText("zz");
    TypeInto(combo->EditHandle(), "\x16\x18");  // Ctrl+V, Ctrl+X
    EXPECT_STREQ("Abcdef", combo->GetText().c_str());
    combo->SelectAll();
    PostKey(combo->EditHandle(), VK_DELETE);
    Pump();
    EXPECT_STREQ("", combo->GetText().c_str());
}

// A character refused without AllowEdit puts the search text back as it was before the key, less
// the selection the key would have replaced: Backspace then shortens what is left.
TEST_F(ComboTest, ARefusedCharacterLeavesTheSearchTextLessItsSelection) {
    auto* combo = MakeCombo(csDropDown, {"Abcdef"});
    combo->SetAllowEdit(false);
    TypeInto(combo->EditHandle(), "ab");
    ASSERT_STREQ(combo->GetText().c_str(), "Abcdef");
    PostKey(combo->EditHandle(), VK_END);
    Pump();
    SetModifiers(true, false);
    for (int i = 0; i < 3; ++i) PostKey(combo->EditHandle(), VK_LEFT);
    Pump();
    SetModifiers(false, false);
    ASSERT_EQ(combo->SelStart(), 3);
    ASSERT_EQ(combo->SelLength(), 3);
    TypeInto(combo->EditHandle(), "q");
    EXPECT_STREQ(combo->SearchText().c_str(), "Abc");
    EXPECT_STREQ(combo->GetText().c_str(), "Abcdef") << "the refused character is not inserted";
    TypeInto(combo->EditHandle(), "\b");
    EXPECT_STREQ(combo->SearchText().c_str(), "Ab");
    EXPECT_STREQ(combo->GetText().c_str(), "Abcdef");
    EXPECT_EQ(combo->SelStart(), 2);
    EXPECT_EQ(combo->SelLength(), 4);
}

TEST_F(ComboTest, OwnerDrawnRowsGetTheSelectionColours) {
    auto* combo = MakeCombo(csOwnerDrawFixed, {"one", "two"});
    std::vector<std::pair<int, bool>> drawn;
    combo->OnDrawItem = [&](TObject* sender, int index, TRect rect, TOwnerDrawState state) {
        auto* canvas = static_cast<TUiComboBox*>(sender)->Canvas();
        const bool selected = state.count(odSelected) != 0;
        EXPECT_EQ(selected ? clHighlight : combo->Color(), canvas->Brush()->Color());
        drawn.emplace_back(index, selected);
        canvas->FillRect(rect);
    };
    combo->SetItemIndex(1);
    WindowShot shot(combo);
    EXPECT_NE(drawn.end(), std::find(drawn.begin(), drawn.end(), std::make_pair(1, true)));
    combo->SetItemHeight(30);
    EXPECT_EQ(30, combo->ItemHeight());
    auto* plain = MakeCombo(csDropDownList, {"x"});
    const int height = plain->ItemHeight();
    plain->SetItemHeight(height + 10);
    EXPECT_EQ(height, plain->ItemHeight());
}

// An owner-drawn row's state holds the member of every bit of the low word of the system's state.
TEST_F(ComboTest, AnOwnerDrawnRowGetsEveryStateOfItsLowWord) {
    auto* combo = MakeCombo(csOwnerDrawFixed, {"one"});
    TOwnerDrawState seen;
    combo->OnDrawItem = [&](TObject*, int, TRect, TOwnerDrawState state) { seen = state; };
    for (const OwnerDrawStateCase& c : OwnerDrawStateCases) {
        SCOPED_TRACE(c.bits);
        seen.clear();
        SendRowDrawRequest(combo, ODT_COMBOBOX, c.bits);
        EXPECT_EQ(seen, c.state);
    }
    combo->OnDrawItem = nullptr;
}

// The flat button sits at the right, at the left under right-to-left layout: raised while the
// control is hot, in the control's colour while cold; a click there opens the list.
TEST_F(ComboTest, HotFlatButtonIsRaisedOnItsSide) {
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        SCOPED_TRACE(mode);
        auto* combo = MakeCombo(csDropDownList, {"a"});
        combo->SetBiDiMode(mode);
        Focus(combo);
        combo->SetFlatButtons(true);
        const int buttonLeft = mode == bdRightToLeft ? 2 : combo->Width() - width - 2;
        combo->SetFlatButtonColor(clBtnFace);
        WindowShot hot(combo);  // focused: hot
        const int middle = combo->Height() / 2;
        EXPECT_EQ(ColorToRGB(clBtnHighlight), hot.At(buttonLeft, middle));
        EXPECT_EQ(ColorToRGB(clBtnShadow), hot.At(buttonLeft + width - 1, middle));
        EXPECT_EQ(ColorToRGB(clBtnFace), hot.At(buttonLeft + 2, 5));
        combo->SetFlatButtonColor(clYellow);
        WindowShot colored(combo);
        EXPECT_EQ(clYellow, colored.At(buttonLeft + 4, 5));
        auto* other = MakeCombo(csDropDownList, {"b"});  // takes the focus: the first is cold
        combo->SetColor(clWhite);
        WindowShot cold(combo);
        EXPECT_EQ(clWhite, cold.At(buttonLeft, middle));
        EXPECT_EQ(clWhite, cold.At(buttonLeft + 4, 5));
        PostClick(combo->Handle(), buttonLeft + width / 2, middle);
        Pump();
        EXPECT_TRUE(combo->DroppedDown());
        SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
        other->Free();
        combo->Free();
    }
}

// The mouse coming over a box without hot frame repaints the button's strip on the side the
// button is, and only that strip.
TEST_F(ComboTest, TheMouseComingOverRepaintsTheButtonOnItsSide) {
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        SCOPED_TRACE(mode);
        auto* combo = MakeCombo(csDropDownList, {"a"});
        combo->SetBiDiMode(mode);
        combo->SetFlatButtons(true);
        combo->SetFlatButtonColor(clYellow);
        auto* other = Add<TUiComboBox>(10, 60, 150, 21);
        Focus(other);  // the first box is cold
        const int buttonLeft = mode == bdRightToLeft ? 2 : combo->Width() - width - 2;
        const int textX = mode == bdRightToLeft ? combo->Width() - 10 : 10;
        ASSERT_NE(WindowShot(combo).At(buttonLeft + 4, 5), clYellow);
        HDC dc = GetWindowDC(combo->Handle());
        const RECT whole{0, 0, combo->Width(), combo->Height()};
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &whole, magenta);
        DeleteObject(magenta);
        ReleaseDC(combo->Handle(), dc);
        combo->Perform(CM_MOUSEENTER, 0, 0);
        UpdateWindow(combo->Handle());
        EXPECT_EQ(PixelAsShown(combo, buttonLeft + 4, 5), clYellow) << "the hot button";
        EXPECT_EQ(PixelAsShown(combo, textX, 5), static_cast<TColor>(RGB(255, 0, 255)))
            << "the text band is left as it was";
        combo->Perform(CM_MOUSELEAVE, 0, 0);
        other->Free();
        combo->Free();
    }
}

// The frame is painted in the client area: showing it drops the 3-D look, not the window.
TEST_F(ComboTest, FrameVisibleKeepsTheWindowAndItsChoice) {
    auto* combo = MakeCombo(csDropDownList, {"a", "b"});
    combo->SetItemIndex(1);
    HWND window = combo->Handle();
    combo->SetFrameVisible(true);
    EXPECT_EQ(combo->Handle(), window);
    EXPECT_FALSE(combo->Ctl3D());
    EXPECT_FALSE(combo->ParentCtl3D());
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SetFrameVisible(false);
    EXPECT_EQ(combo->Handle(), window);
    EXPECT_TRUE(combo->Ctl3D());
}

TEST_F(ComboTest, ReadOnlyEditStyleKeepsItsListClosedAndCopies) {
    auto* combo = MakeCombo(csDropDown, {"abc", "abd"});
    combo->ForceText("abc");
    combo->SetReadOnly(true);
    HWND edit = combo->EditHandle();
    PostKey(edit, VK_F4);
    PostMessageA(edit, WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
    PostMessageA(edit, WM_SYSKEYUP, VK_DOWN, 0xE0000001);
    TypeInto(edit, "x\b");
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_STREQ("abc", combo->GetText().c_str());
    Clipboard()->SetAsText("");
    combo->SelectAll();
    TypeInto(edit, "\x03");  // Ctrl+C
    EXPECT_STREQ("abc", Clipboard()->AsText().c_str());
}

// The edit part of a read-only box is read-only whenever its window is made: read-only set
// before the window, and kept across a new one.
TEST_F(ComboTest, TheEditPartIsReadOnlyInEveryWindow) {
    auto* combo = new TUiComboBox(form);
    combo->SetVisible(false);
    combo->SetParent(form);
    combo->SetStyle(csDropDown);
    combo->SetReadOnly(true);
    ASSERT_FALSE(combo->HandleAllocated());
    combo->SetVisible(true);
    Pump();
    auto editReadOnly = [combo] {
        return (GetWindowLongA(combo->EditHandle(), GWL_STYLE) & ES_READONLY) != 0;
    };
    EXPECT_TRUE(editReadOnly()) << "set before the window";
    combo->SetSorted(true);  // a new window
    EXPECT_TRUE(editReadOnly()) << "across a new window";
    combo->SetReadOnly(false);
    EXPECT_FALSE(editReadOnly());
}

// Leaving an edit-style box with text that names no item tells so; the list's own choice is
// confirmed by Enter and cancelled by Escape, which only closes a dropped list.
TEST_F(ComboTest, LeavingAndEndingTheListTellWhatHappened) {
    auto* combo = MakeCombo(csDropDown, {"abc"});
    auto* other = MakeCombo(csDropDownList, {"x"});
    int notInList = 0;
    combo->OnNotInList = [&](TObject*) { ++notInList; };
    for (const char* text : {"xyz", "abc", ""}) {
        Focus(combo);
        combo->ForceText(text);
        Focus(other);
        EXPECT_EQ(notInList, 1) << text;
    }
    auto* list = MakeCombo(csDropDownList, {"Alpha", "beta", "Gamma"});
    std::vector<AnsiString> ends;
    list->OnSelEndOk = [&](TObject*) { ends.push_back("ok"); };
    list->OnSelEndCancel = [&](TObject*) { ends.push_back("cancel"); };
    list->SetItemIndex(2);
    ChooseInList(list, 2, false);  // Escape, its key and its character
    EXPECT_FALSE(list->DroppedDown());
    EXPECT_EQ(list->ItemIndex(), 2) << "Escape on a dropped list keeps the choice";
    ChooseInList(list, 1, true);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(ends, (std::vector<AnsiString>{"cancel", "ok"}));
}

// A combo box that counts the keys it refuses.
class TRefusalCountingCombo : public TUiComboBox {
public:
    explicit TRefusalCountingCombo(TComponent* owner) : TUiComboBox(owner) {}
    int refusals = 0;
    void InvalidKeyPressed() override { ++refusals; }
};

TEST_F(ComboTest, KeyPressHandlingOfTheEditStyle) {
    auto* combo = Add<TRefusalCountingCombo>(10, 10, 150, 21);
    auto* next = MakeCombo(csDropDownList, {"x"});
    combo->SetStyle(csDropDown);
    combo->SetMaxLength(3);
    Focus(combo);
    TypeInto(combo->EditHandle(), "abcd");
    EXPECT_STREQ(combo->GetText().c_str(), "abc");
    EXPECT_EQ(combo->refusals, 1) << "a character past MaxLength";
    combo->SetTabOnEnter(true);
    PostKey(combo->EditHandle(), VK_RETURN);  // the loop's translation makes its character
    EXPECT_TRUE(PumpUntil([&] { return next->Focused(); }, 30000)) << "Enter moves on like Tab";
    EXPECT_STREQ(combo->GetText().c_str(), "abc");
}

// One typed character fires OnKeyPress once, whether the search matches it or the edit takes it.
TEST_F(ComboTest, ATypedCharacterIsPressedOnce) {
    for (const char* typed : {"a", "z"}) {
        auto* combo = MakeCombo(csDropDown, {"Abcdef"});
        int presses = 0;
        combo->OnKeyPress = [&](TObject*, char&) { ++presses; };
        TypeInto(combo->EditHandle(), typed);
        EXPECT_EQ(presses, 1) << typed;
        EXPECT_EQ(combo->GetText().SubString(1, 1).LowerCase(), AnsiString(typed)) << typed;
        combo->Free();
    }
}

// With AutoDropDown a key the search takes opens the list; Backspace does not, nor a key the
// search refuses (it never reaches the key handling).
TEST_F(ComboTest, AutoDropDownOpensTheListOnTypedKeys) {
    auto* combo = MakeCombo(csDropDownList, {"Alpha", "beta"});
    combo->SetAutoDropDown(true);
    TypeInto(combo->Handle(), "\b");
    EXPECT_FALSE(combo->DroppedDown()) << "Backspace";
    TypeInto(combo->Handle(), "b");
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 1);
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    TypeInto(combo->Handle(), "z");
    EXPECT_FALSE(combo->DroppedDown()) << "a key without a match";
}

// Escape in the edit part of a closed box drops the choice and the search.
TEST_F(ComboTest, EscapeInTheEditStyleDropsTheChoice) {
    auto* combo = MakeCombo(csDropDown, {"Xyz", "Abcdef"});
    TypeInto(combo->EditHandle(), "ab");
    ASSERT_EQ(combo->ItemIndex(), 1);
    changes = 0;
    PostKey(combo->EditHandle(), VK_ESCAPE);  // with its character
    Pump();
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_STREQ(combo->SearchText().c_str(), "");
    EXPECT_GE(changes, 1);
}

// The colours go by the focus the box saw come and go: a box whose form went to the background
// still shows, and takes, its focus colour; a focus or read-only colour set applies while the
// box is focused or read-only, whatever state colour shows.
TEST_F(ComboTest, ColoursFollowTheBoxsOwnFocusAndReadOnly) {
    auto* combo = MakeCombo(csDropDownList, {"a"});
    combo->SetFocusColor(clLime);
    ASSERT_EQ(combo->Color(), clLime);
    auto* other = new TForm(nullptr);
    other->SetBounds(250, 250, 200, 100);
    other->Show();
    SetForegroundWindow(other->Handle());
    other->SetFocus();
    Pump();
    ASSERT_NE(GetFocus(), combo->Handle());
    ASSERT_TRUE(combo->Focused());
    combo->SetFocusColor(clAqua);
    EXPECT_EQ(combo->Color(), clAqua) << "the focus colour set";
    combo->Perform(CM_MOUSEENTER, 0, 0);
    combo->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(combo->Color(), clAqua) << "the colours applied again";
    other->Free();
    Focus(combo);
    combo->SetReadOnly(true);
    combo->SetColor(clRed);  // the user's colour, shown until the state colours apply again
    ASSERT_EQ(combo->Color(), clRed);
    combo->SetReadOnlyColor(clYellow);
    EXPECT_EQ(combo->Color(), clAqua) << "read-only: the colours applied again";
}

// A character typed into the edit part is in the search text when the match's events run.
TEST_F(ComboTest, ATypedMatchIsTheSearchTextWhileItsEventsRun) {
    auto* combo = MakeCombo(csDropDown, {"Abcdef"});
    std::vector<AnsiString> seen;
    combo->OnChange = [&](TObject*) { seen.push_back(combo->SearchText()); };
    TypeInto(combo->EditHandle(), "ab");
    EXPECT_EQ(seen, (std::vector<AnsiString>{"a", "ab"}));
    EXPECT_STREQ(combo->SearchText().c_str(), "ab");
}

// The search after a paste is made only while AutoComplete is still on: an OnChange that
// switches it off keeps the pasted text as it is.
TEST_F(ComboTest, APasteIsCompletedOnlyWhileAutoCompleteStaysOn) {
    for (bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff);
        auto* combo = MakeCombo(csDropDown, {"Abcdef"});
        combo->OnChange = [combo, switchOff](TObject*) {
            if (switchOff) combo->SetAutoComplete(false);
        };
        Clipboard()->SetAsText("ab");
        TypeInto(combo->EditHandle(), "\x16");  // Ctrl+V
        EXPECT_STREQ(combo->GetText().c_str(), switchOff ? "ab" : "Abcdef");
        combo->Free();
    }
}

// Text given to a box whose window is not made yet is completed all the same (the window is
// made for the search); a box without a parent keeps it as given.
TEST_F(ComboTest, TextSetBeforeTheWindowIsCompleted) {
    auto* combo = new TUiComboBox(form);
    combo->SetVisible(false);
    combo->SetParent(form);
    combo->SetStyle(csDropDown);
    combo->Items()->Add("Abcdef");
    ASSERT_FALSE(combo->HandleAllocated());
    combo->SetText("ab");
    combo->SetVisible(true);
    Pump();
    EXPECT_STREQ(combo->GetText().c_str(), "Abcdef");
    EXPECT_EQ(combo->ItemIndex(), 0);
    auto* alone = new TUiComboBox(form);
    alone->SetStyle(csDropDown);
    alone->Items()->Add("Abcdef");
    EXPECT_NO_THROW(alone->SetText("ab"));
    EXPECT_FALSE(alone->HandleAllocated());
}

// Text given to an edit-style box is completed from the first item it begins.
TEST_F(ComboTest, TextSetInTheEditStyleIsCompleted) {
    auto* combo = MakeCombo(csDropDown, {"Xyz", "Abcdef"});
    combo->SetText("ab");
    EXPECT_STREQ(combo->GetText().c_str(), "Abcdef");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->SelStart(), 2);
    EXPECT_EQ(combo->SelLength(), 4);
    combo->SetAutoComplete(false);
    combo->SetText("ab");
    EXPECT_STREQ(combo->GetText().c_str(), "ab");
}

// Answers the empty text with the first item, as a platform whose prefix search takes every
// item to begin with it does.
class TEmptyFindsFirstCombo : public TUiComboBox {
public:
    explicit TEmptyFindsFirstCombo(TComponent* owner) : TUiComboBox(owner) {}
    int FindClosest(const AnsiString& s) override {
        return s.IsEmpty() && Items()->Count() > 0 ? 0 : TUiComboBox::FindClosest(s);
    }
};

// Emptying an edit-style box leaves it empty, whatever the search answers for the empty text.
TEST_F(ComboTest, AnEmptiedEditStyleBoxIsNotFilledAgain) {
    auto* combo = Add<TEmptyFindsFirstCombo>(10, 10, 150, 21);
    combo->SetStyle(csDropDown);
    for (const char* item : {"Xyz", "Abcdef"}) combo->Items()->Add(item);
    combo->SetText("ab");
    ASSERT_STREQ(combo->GetText().c_str(), "Abcdef");
    combo->SetText("");
    EXPECT_STREQ(combo->GetText().c_str(), "");
}

// At design time the text given stays as it is.
TEST_F(ComboTest, TextSetAtDesignTimeIsNotCompleted) {
    auto* combo = MakeCombo(csDropDown, {"Xyz", "Abcdef"});
    combo->IncludeState(csDesigning);
    combo->SetText("ab");
    combo->ExcludeState(csDesigning);
    EXPECT_STREQ(combo->GetText().c_str(), "ab");
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ComboTest, DeletedRowsHandTheirDataToTheEvent) {
    auto* combo = MakeCombo(csOwnerDrawFixed, {});
    TObject tagA, tagB;
    combo->AddObject("a", &tagA);
    combo->AddObject("b", &tagB);
    combo->Add("plain");
    std::vector<void*> deleted;
    combo->OnDeleteItem = [&](TObject*, void* data) { deleted.push_back(data); };
    combo->Delete(1);
    combo->Delete(1);
    EXPECT_EQ(deleted, std::vector<void*>{&tagB}) << "a row without data is not reported";
    combo->ClearItems();
    EXPECT_EQ(deleted, (std::vector<void*>{&tagB, &tagA}));
    combo->OnDeleteItem = nullptr;
}

// The frame is painted over a two-pixel ring in the control's colour; the sides it leaves out
// show that colour, not the box's own border.
TEST_F(ComboTest, TheFramePaintsItsSidesOverARingOfTheControlsColour) {
    auto* combo = MakeCombo(csDropDownList, {"a"});
    auto* other = MakeCombo(csDropDownList, {"b"});
    combo->SetFramingPreference(fpCustomFraming);
    combo->SetFrameVisible(true);
    combo->SetColor(clYellow);
    combo->SetFrameColor(clRed);
    combo->SetFrameHotColor(clBlue);
    combo->SetFrameSides(SideBit(sdBottom));
    Focus(other);
    {
        WindowShot shot(combo);
        const int middle = combo->Height() / 2;
        EXPECT_EQ(shot.At(0, middle), clYellow);
        EXPECT_EQ(shot.At(1, middle), clYellow);
        EXPECT_EQ(shot.At(20, 0), clYellow);
        EXPECT_EQ(shot.At(20, combo->Height() - 1), clRed);
        EXPECT_EQ(shot.At(20, combo->Height() - 2), clYellow) << "a one-pixel flat line";
    }
    combo->SetFrameHotTrack(true);  // all four sides again
    Focus(combo);
    {
        WindowShot shot(combo);
        EXPECT_EQ(shot.At(0, combo->Height() / 2), clBlue) << "focused: the hot frame";
        EXPECT_EQ(shot.At(1, combo->Height() / 2), clBlue) << "two pixels wide";
    }
}

TEST_F(ComboTest, AReadOnlyBoxOpensNoListOnAClick) {
    auto* combo = MakeCombo(csDropDownList, {"a", "b"});
    combo->SetReadOnly(true);
    PostClick(combo->Handle(), 20, combo->Height() / 2);
    PostClick(combo->Handle(), combo->Width() - 8, combo->Height() / 2);
    Pump();
    EXPECT_FALSE(combo->DroppedDown());
    combo->SetReadOnly(false);
    PostClick(combo->Handle(), combo->Width() - 8, combo->Height() / 2);
    Pump();
    EXPECT_TRUE(combo->DroppedDown());
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace

// The search texts' Backspace in a double-byte code page (932), where the trail byte of "\x82\x9F"
// looks like a lead byte: a character's start is found from the text's beginning. Wine's edit
// and list report positions in characters and match no half character, so the walk is asked
// directly with the byte positions the control works in.
TEST(ComboSearchText, BackspaceTakesAWholeDoubleByteCharacter) {
    if (GetACP() != 932) {
        if (getenv("LISTS_TESTS_DOUBLE_BYTE")) FAIL() << "code page " << GetACP() << ", not 932";
        GTEST_SKIP() << "needs the Japanese code page";
    }
    const AnsiString small("\x82\x9F"), big("\x88\x9F");  // two characters with a lead-like trail
    const struct {
        AnsiString text, rest;
    } cases[] = {{small + "a", small},  {small + small, small}, {"a" + small, "a"},
                 {small, ""},           {"ab", "a"},            {small + big + "b", small + big}};
    for (const auto& c : cases)
        EXPECT_STREQ(WithoutLastChar(c.text).c_str(), c.rest.c_str()) << c.text.c_str();
    const AnsiString text = small + "ab";
    EXPECT_EQ(PrevCharStart(text, 3), 2) << "the character before a caret after the a";
    EXPECT_EQ(PrevCharStart(text, 2), 0);
    EXPECT_EQ(PrevCharStart(small + big, 4), 2);
}
