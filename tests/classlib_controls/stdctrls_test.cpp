// The standard controls on a shown form: the system windows behind them, texts, keys, the
// check box, radio button and combo box event rules, items that survive window re-creation,
// default and cancel buttons with modal results, and freeing everything with the owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cl_clipboard.h"
#include "cl_stdctrls.h"
#include "placed_controls.h"
#include "test_pump.h"

namespace {

// Registering the environment during static initialisation hands it to gtest before any test runs.
const auto* environment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

// A form with one of every plain control.
class StdControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Boxes() is emptied at the start of each test, so nothing an earlier test left in it is
        // seen.
        Boxes().clear();
        // The controls belong to a bare owner component rather than to the form, so one Free in
        // TearDown releases the form and every control.
        owner = new TComponent(nullptr);
        form = new TForm(owner);
        form->SetCaption("Standard controls");
        form->SetBounds(50, 50, 420, 360);
        label = Place<TLabel>(owner, form, 10, 10, 60, 17);
        label->SetCaption("&Name");
        edit = Place<TEdit>(owner, form, 80, 8, 120, 21);
        label->SetFocusControl(edit);
        maskEdit = Place<TMaskEdit>(owner, form, 210, 8, 100, 21);
        memo = Place<TMemo>(owner, form, 10, 40, 190, 80);
        combo = Place<TComboBox>(owner, form, 210, 40, 150, 21);
        combo->SetStyle(csDropDownList);
        listBox = Place<TListBox>(owner, form, 210, 70, 150, 80);
        check = Place<TCheckBox>(owner, form, 10, 130, 120, 17);
        check->SetCaption("Check");
        radio1 = Place<TRadioButton>(owner, form, 10, 155, 120, 17);
        radio1->SetCaption("One");
        radio2 = Place<TRadioButton>(owner, form, 10, 175, 120, 17);
        radio2->SetCaption("Two");
        staticText = Place<TStaticText>(owner, form, 210, 160, 100, 17);
        staticText->SetCaption("Static");
        ok = Place<TButton>(owner, form, 230, 290, 75, 25);
        ok->SetCaption("OK");
        // OK pairs Default with mrOk, and Cancel pairs Cancel with mrCancel. The Enter/Esc and
        // ShowModal tests rely on these pairs.
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        cancel = Place<TButton>(owner, form, 315, 290, 75, 25);
        cancel->SetCaption("Cancel");
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
    }
    void TearDown() override {
        // A test that frees the owner itself sets it to nullptr before TearDown runs.
        TObject::Free(owner);
        // Pumping after the free lets messages still queued for the destroyed windows be handled
        // before the next test starts.
        Application->ProcessMessages();
    }
    void ShowAndSettle() {
        form->Show();
        Application->ProcessMessages();
    }

    TComponent* owner = nullptr;
    TForm* form = nullptr;
    TLabel* label = nullptr;
    TEdit* edit = nullptr;
    TMaskEdit* maskEdit = nullptr;
    TMemo* memo = nullptr;
    TComboBox* combo = nullptr;
    TListBox* listBox = nullptr;
    TCheckBox* check = nullptr;
    TRadioButton* radio1 = nullptr;
    TRadioButton* radio2 = nullptr;
    TStaticText* staticText = nullptr;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
};

TEST_F(StdControlsTest, ControlsAreSubclassedSystemWindowsCreatedWhenShownAndFreedWithTheOwner) {
    // Before Show, the edit has no window; handles are made only when the form is shown.
    EXPECT_FALSE(edit->HandleAllocated());
    ShowAndSettle();
    const std::pair<TWinControl*, const char*> table[] = {
        {edit, "EDIT"},     {maskEdit, "EDIT"}, {memo, "EDIT"},      {combo, "COMBOBOX"},
        {listBox, "LISTBOX"}, {check, "BUTTON"}, {radio1, "BUTTON"}, {staticText, "STATIC"},
        {ok, "BUTTON"},
    };
    std::vector<HWND> windows;
    // ClassOf returns the class name in capitals, and find only asks that it contain the system
    // class name, so a subclass whose own name contains "EDIT" still matches. FindControl must map
    // each window back to its control.
    for (const auto& [control, className] : table) {
        ASSERT_TRUE(control->HandleAllocated()) << className;
        EXPECT_NE(ClassOf(control->WindowHandle()).find(className), std::string::npos);
        EXPECT_EQ(FindControl(control->WindowHandle()), control);
        EXPECT_TRUE(IsWindowVisible(control->WindowHandle()));
        windows.push_back(control->WindowHandle());
    }
    // The memo is an EDIT window told apart by ES_MULTILINE. OK carries BS_DEFPUSHBUTTON because
    // SetDefault was called on it.
    EXPECT_TRUE(GetWindowLongA(memo->WindowHandle(), GWL_STYLE) & ES_MULTILINE);
    EXPECT_TRUE(GetWindowLongA(ok->WindowHandle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
    // The owner is freed here and then reset. After that, none of the saved handles may still be a
    // window.
    TObject::Free(owner);
    owner = nullptr;
    for (HWND window : windows) EXPECT_FALSE(IsWindow(window));
}

TEST_F(StdControlsTest, EditTextIsWholeWhateverMaxLengthWhileTypingIsLimited) {
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    // MaxLength 3 limits typing only. SetText keeps all six characters and raises OnChange once,
    // while typing "wxyz" after Clear stops at "wxy".
    edit->SetMaxLength(3);
    ShowAndSettle();
    edit->SetText("abcdef");
    EXPECT_EQ(edit->Text(), "abcdef");
    EXPECT_EQ(changes, 1);
    edit->Clear();
    PostChars(edit->WindowHandle(), "wxyz");
    Application->ProcessMessages();
    EXPECT_EQ(edit->Text(), "wxy");
    // Read-only blocks typed characters but not SetText.
    edit->SetReadOnly(true);
    PostChars(edit->WindowHandle(), "q");
    Application->ProcessMessages();
    EXPECT_EQ(edit->Text(), "wxy");
    edit->SetText("set");
    EXPECT_EQ(edit->Text(), "set");
}

TEST_F(StdControlsTest, KeyPressSeesEveryCharacterAndZeroDiscardsIt) {
    // Setting key to 0 discards the character. Backspace is let through, so from "1a2b3" the
    // letters are dropped and "123" is left.
    edit->OnKeyPress = [](TObject*, char& key) {
        if (key != '\b' && (key < '0' || key > '9')) key = 0;
    };
    ShowAndSettle();
    PostChars(edit->WindowHandle(), "1a2b3");
    Application->ProcessMessages();
    EXPECT_EQ(edit->Text(), "123");
    edit->SelectAll();
    EXPECT_EQ(edit->SelLength(), 3);
    EXPECT_EQ(edit->SelText(), "123");
}

TEST_F(StdControlsTest, MaskEditWithoutMaskIsItsWindowText) {
    // Without a mask, MaxLength does not cut SetText; Text and EditText are both the plain window
    // text.
    maskEdit->SetMaxLength(2);
    maskEdit->SetText("12345");
    EXPECT_FALSE(maskEdit->IsMasked());
    EXPECT_EQ(maskEdit->Text(), "12345");
    ShowAndSettle();
    EXPECT_EQ(maskEdit->EditText(), "12345");
    maskEdit->SetText("x");
    char text[16] = {};
    GetWindowTextA(maskEdit->WindowHandle(), text, sizeof(text));
    EXPECT_STREQ(text, "x");
}

// Typing fills the data places only, skipping the literals; Backspace and Delete empty them;
// the text comes back without the literals when the mask does not save them.
TEST_F(StdControlsTest, MaskEditTypesIntoTheMaskPlaces) {
    // The middle field, 0, leaves the literals out of Text. Text is therefore the ten digits,
    // while EditText shows them with brackets, space and dash, and '_' marks each empty place.
    maskEdit->SetEditMask("(000) 000-0000;0;_");
    maskEdit->SetText("5551234567");
    EXPECT_EQ(maskEdit->EditText(), "(555) 123-4567");
    EXPECT_EQ(maskEdit->Text(), "5551234567");
    ShowAndSettle();
    maskEdit->SetText("");
    EXPECT_EQ(maskEdit->EditText(), "(___) ___-____");
    maskEdit->SetFocus();
    maskEdit->SetSelStart(0);
    // Typing from place 0, the "(" literal is skipped and x is refused. The three 5s fill places 1
    // to 3, and the 1 skips ") " to land at place 6, so the cursor ends at 7, the next empty
    // place.
    PostChars(maskEdit->WindowHandle(), "55x51");
    ASSERT_TRUE(PumpUntil([&] { return maskEdit->EditText() == "(555) 1__-____"; }));
    EXPECT_EQ(maskEdit->SelStart(), 7);
    // Required places are still empty, so validation throws. The selection then marks the first
    // empty place: start 7, length 1.
    EXPECT_THROW(maskEdit->ValidateEdit(), EDBEditError);
    EXPECT_EQ(maskEdit->SelStart(), 7);
    EXPECT_EQ(maskEdit->SelLength(), 1);
    maskEdit->SetSelStart(7);
    // Backspace at 7 empties place 6, the typed 1, giving "(555) ___-____".
    PostChars(maskEdit->WindowHandle(), "\b");
    ASSERT_TRUE(PumpUntil([&] { return maskEdit->EditText() == "(555) ___-____"; }));
    maskEdit->SetSelStart(2);
    // Delete at place 2 empties only the middle 5 of the area code; the literals and the other
    // places keep their positions.
    PostKey(maskEdit->WindowHandle(), VK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return maskEdit->EditText() == "(5_5) ___-____"; }));
    maskEdit->SetText("5551234567");
    EXPECT_NO_THROW(maskEdit->ValidateEdit());
    // A new mask shows the same text through itself.
    maskEdit->SetEditMask("000-000-0000;1;*");
    // With ";1" the literals are saved, so Text equals EditText. The digits typed before carry
    // over into the new mask's places.
    EXPECT_EQ(maskEdit->EditText(), "555-123-4567");
    EXPECT_EQ(maskEdit->Text(), "555-123-4567");
}

// A key pressed with Shift held, as the edit reads the shift state.
void PostShiftedKey(HWND window, UINT key) {
    // GetKeyboardState fills the thread's 256-entry key table, and a high bit of 0x80 marks Shift
    // as down. The state is set only while the key is pumped and is cleared right after, so later
    // keys are not shifted.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PostKey(window, key);
    Application->ProcessMessages();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

// Pasting by either key, undo, cut, the clipboard messages and the text setters all keep the
// text to the mask: one character for each place, the literals in their places.
TEST_F(StdControlsTest, EveryChangeOfAMaskedTextKeepsToTheMask) {
    // The mask has 31 places for '9', saves its literals and uses '_' as the blank. The TMaskRules
    // built from the same mask checks each text independently of the edit.
    const AnsiString mask = std::string(31, '9') + ";1;_";
    const TMaskRules rules(mask);
    maskEdit->SetEditMask(mask);
    ShowAndSettle();
    maskEdit->SetFocus();
    const HWND window = maskEdit->WindowHandle();
    // The text keeps to the mask when it has exactly one character per place and conforming it to
    // the rules changes nothing.
    auto keepsToTheMask = [&] {
        const AnsiString text = maskEdit->EditText();
        return text.Length() == rules.Count() && rules.ConformEditText(text) == text;
    };
    // Shift+Insert pastes "9" over the whole selection, so the first place holds 9 and the other
    // 30 are blanks.
    Clipboard()->SetAsText("9");
    maskEdit->SelectAll();
    PostShiftedKey(window, VK_INSERT);
    ASSERT_TRUE(PumpUntil([&] { return maskEdit->EditText() != rules.EditTextFor(""); }));
    EXPECT_EQ(maskEdit->EditText().str(), "9" + std::string(30, '_'));
    // Ctrl+V pastes a second 9 at the cursor, just after the first, so Text begins with "99".
    PostChars(window, "\x16");  // Ctrl+V
    ASSERT_TRUE(PumpUntil([&] { return maskEdit->Text().Pos("99") == 1; }));
    EXPECT_TRUE(keepsToTheMask());
    PostChars(window, "\x1a");  // Ctrl+Z
    Application->ProcessMessages();
    EXPECT_TRUE(keepsToTheMask()) << maskEdit->EditText().str();
    maskEdit->SelectAll();
    PostShiftedKey(window, VK_DELETE);
    EXPECT_TRUE(keepsToTheMask()) << maskEdit->EditText().str();
    EXPECT_EQ(maskEdit->EditText(), rules.EditTextFor(""));
    Clipboard()->SetAsText("x");
    // Each message goes straight to the window without any key handling. With "x" on the
    // clipboard, the paste has nothing that fits a digit place.
    for (UINT message : {WM_PASTE, WM_UNDO, EM_UNDO, WM_CUT, WM_CLEAR}) {
        SendMessageA(window, message, 0, 0);
        EXPECT_TRUE(keepsToTheMask()) << message << ": " << maskEdit->EditText().str();
    }
    maskEdit->SetSelStart(3);
    maskEdit->SetSelLength(2);
    // Places 3 and 4 are selected: 1 and 2 fill them, and the x is dropped, leaving "___12"
    // followed by 26 blanks.
    maskEdit->SetSelText("12x");
    EXPECT_EQ(maskEdit->EditText().str(), "___12" + std::string(26, '_'));
    // The texts cover one digit, nothing, no digits and 40 digits (more than the 31 places). Each
    // goes through both the edit's setter and the raw window text.
    for (const char* text : {"9", "", "abc", "1234567890123456789012345678901234567890"}) {
        maskEdit->SetEditText(text);
        EXPECT_TRUE(keepsToTheMask()) << text << ": " << maskEdit->EditText().str();
        SetWindowTextA(window, text);
        EXPECT_TRUE(keepsToTheMask()) << text << ": " << maskEdit->EditText().str();
    }
    // Typing after a paste stays inside the text.
    maskEdit->SetEditText("9");
    // Place 30 is the last place. Typing "12" there must not grow the text past 31 characters.
    maskEdit->SetSelStart(30);
    PostChars(window, "12");
    Application->ProcessMessages();
    EXPECT_TRUE(keepsToTheMask()) << maskEdit->EditText().str();
}

TEST_F(StdControlsTest, ListBoxAutoCompleteSelectsByTheTypedBeginning) {
    for (const char* item : {"Apple", "Apricot", "Banana"}) listBox->Items()->Add(item);
    int clicks = 0;
    listBox->OnClick = [&](TObject*) { ++clicks; };
    ShowAndSettle();
    listBox->SetFocus();
    // Matching ignores case. "a" and "ap" both pick Apple (index 0), and "apR" picks Apricot
    // (index 1). The pause lets the typed beginning lapse, so "b" starts a new search that finds
    // Banana. The three clicks are one per change of selection, not one per key.
    PostChars(listBox->WindowHandle(), "apR");
    ASSERT_TRUE(PumpUntil([&] { return listBox->ItemIndex() == 1; }));
    Sleep(600);
    PostChars(listBox->WindowHandle(), "b");
    ASSERT_TRUE(PumpUntil([&] { return listBox->ItemIndex() == 2; }));
    EXPECT_EQ(clicks, 3);
}

// Selecting an item outside the list box raises the lists' index error, as asking whether it is
// selected does, whether the box selects one item or several; -1 stands for none (or all).
TEST_F(StdControlsTest, SelectingOutsideTheListBoxRaisesTheListIndexError) {
    for (const char* item : {"Apple", "Banana"}) listBox->Items()->Add(item);
    ShowAndSettle();
    for (bool multiSelect : {false, true}) {
        SCOPED_TRACE(multiSelect);
        listBox->SetMultiSelect(multiSelect);
        // Index 2 is one past the last of the two items, and -2 is below the -1 that stands for
        // none.
        for (int index : {2, -2}) {
            try {
                listBox->SetSelected(index, true);
                ADD_FAILURE() << index << " selected";
            } catch (const EListError& e) {
                EXPECT_EQ(e.Message().str(), "List index out of bounds (" + std::to_string(index) + ")");
            }
        }
        listBox->SetSelected(1, true);
        EXPECT_TRUE(listBox->Selected(1));
        // Passing -1 with false clears every selection, so item 1 is no longer selected.
        listBox->SetSelected(-1, false);
        EXPECT_FALSE(listBox->Selected(1));
    }
}

// A virtual list box holds no negative count, and its items lie inside its count, before and
// after its window exists.
TEST_F(StdControlsTest, AVirtualListBoxRefusesANegativeCountAndItemsOutsideIt) {
    listBox->SetStyle(lbVirtual);
    listBox->SetCount(3);
    int asked = 0;
    listBox->OnData = [&asked](TWinControl*, int index, AnsiString& data) {
        ++asked;
        data = "item " + IntToStr(index);
    };
    // The same checks run before the window exists and again after ShowAndSettle.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        if (shown) ShowAndSettle();
        try {
            listBox->SetCount(-1);
            ADD_FAILURE() << "a count of -1 taken";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message().str(), "List count out of bounds (-1)");
        }
        EXPECT_EQ(listBox->Count(), 3);
        asked = 0;
        // Index -1 and index 3 fall outside 0..2. asked staying 0 shows that the range is checked
        // before OnData is asked. Item 2 then comes from OnData.
        for (int index : {-1, 3}) {
            try {
                listBox->Items()->Strings(index);
                ADD_FAILURE() << index << " read";
            } catch (const EStringListError& e) {
                EXPECT_EQ(e.Message().str(), "List index out of bounds (" + std::to_string(index) + ")");
            }
        }
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(listBox->Items()->Strings(2), "item 2");
    }
}

// The memo's lines behave the same before and after its window exists.
TEST_F(StdControlsTest, MemoLinesReadAndWriteTheTextWithCrLf) {
    for (bool shown : {false, true}) {
        if (shown) ShowAndSettle();
        memo->Lines()->Clear();
        EXPECT_EQ(memo->Lines()->Count(), 0);
        memo->Lines()->Add("one");
        memo->Lines()->Add("two");
        // Text ends every line with CRLF, the last one included. An empty line stays as a bare
        // CRLF.
        EXPECT_EQ(memo->Text(), "one\r\ntwo\r\n");
        EXPECT_EQ(memo->Lines()->Count(), 2);
        EXPECT_EQ(memo->Lines()->Strings(1), "two");
        TStringList source;
        source.Add("a");
        source.Add("");
        source.Add("b");
        memo->Lines()->Assign(&source);
        EXPECT_EQ(memo->Lines()->Count(), 3);
        EXPECT_EQ(memo->Text(), "a\r\n\r\nb\r\n");
        memo->Lines()->Delete(0);
        // Deleting "a" leaves "" and "b"; inserting at 1 gives "", "mid", "b".
        memo->Lines()->Insert(1, "mid");
        EXPECT_EQ(memo->Text(), "\r\nmid\r\nb\r\n");
        // Text without a trailing CRLF still splits into two lines.
        memo->SetText("x\r\ny");
        EXPECT_EQ(memo->Lines()->Count(), 2);
        EXPECT_EQ(memo->Lines()->Strings(1), "y");
    }
}

TEST_F(StdControlsTest, CheckBoxFiresOnClickWheneverItsStateChanges) {
    int clicks = 0;
    check->OnClick = [&](TObject*) { ++clicks; };
    // SetChecked raises OnClick even before the window exists. Setting the state it already has
    // raises nothing, as the count of 1 after showing shows.
    check->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    ShowAndSettle();
    EXPECT_EQ(SendMessageA(check->WindowHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    check->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    check->SetChecked(false);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(SendMessageA(check->WindowHandle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    PostClick(check->WindowHandle());
    EXPECT_TRUE(PumpUntil([&] { return clicks == 3; }));
    EXPECT_TRUE(check->Checked());

    // With AllowGrayed, each click moves unchecked to grayed, grayed to checked, and checked to
    // unchecked. Waiting for each handler before posting the next click keeps the three clicks
    // apart.
    check->SetAllowGrayed(true);
    check->SetChecked(false);
    std::vector<TCheckBoxState> states;
    check->OnClick = [&](TObject*) { states.push_back(check->State()); };
    for (int i = 0; i < 3; ++i) {
        PostClick(check->WindowHandle());
        PumpUntil([&] { return states.size() == static_cast<size_t>(i + 1); });
    }
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
}

TEST_F(StdControlsTest, RadioButtonsOfOneParentExcludeEachOther) {
    int clicks = 0;
    radio1->OnClick = [&](TObject*) { ++clicks; };
    ShowAndSettle();
    // Checking radio1 raises its click. Checking radio2 then clears radio1 in both the control and
    // its window without raising radio1's click. The user's click on radio1 makes the count 2.
    radio1->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    radio2->SetChecked(true);
    EXPECT_FALSE(radio1->Checked());
    EXPECT_EQ(SendMessageA(radio1->WindowHandle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    PostClick(radio1->WindowHandle());
    EXPECT_TRUE(PumpUntil([&] { return radio1->Checked(); }));
    EXPECT_FALSE(radio2->Checked());
    EXPECT_EQ(clicks, 2);
}

TEST_F(StdControlsTest, ComboChangeFiresForTheUserNotForItemIndex) {
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->Items()->Add("Alpha");
    combo->Items()->Add("Beta");
    combo->Items()->Add("Gamma");
    // An index set before the window exists carries over to it. Setting the index from code raises
    // no OnChange, the user's Down key raises one, and SetText("Gamma") selects the matching item
    // without raising one.
    combo->SetItemIndex(1);
    ShowAndSettle();
    EXPECT_EQ(combo->Items()->Count(), 3);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Beta");
    combo->SetItemIndex(0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(combo->Text(), "Alpha");
    PostKey(combo->WindowHandle(), VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return changes == 1; }));
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SetText("Gamma");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(StdControlsTest, ItemsObjectsAndSelectionSurviveWindowRecreation) {
    TObject marker;
    ShowAndSettle();
    combo->Items()->AddObject("Zulu", &marker);
    combo->Items()->Add("Echo");
    combo->SetItemIndex(0);
    listBox->Items()->Add("b");
    listBox->Items()->Add("a");
    listBox->SetItemIndex(1);
    HWND oldCombo = combo->WindowHandle();
    // Sorting makes a new window, so the handle changes. Sorting moves Echo to 0 and Zulu, with
    // its object, to 1, and the text of the selected Zulu is kept.
    combo->SetSorted(true);
    listBox->SetSorted(true);
    ASSERT_TRUE(combo->HandleAllocated());
    EXPECT_NE(combo->WindowHandle(), oldCombo);
    EXPECT_EQ(combo->Items()->Strings(0), "Echo");
    EXPECT_EQ(combo->Items()->Objects(1), &marker);
    EXPECT_EQ(combo->Text(), "Zulu");
    EXPECT_EQ(listBox->Items()->Strings(0), "a");
    // IndexOf ignores case, so "B" finds "b" at 1, while "c" finds nothing.
    EXPECT_EQ(listBox->Items()->IndexOf("B"), 1);
    EXPECT_EQ(listBox->Items()->IndexOf("c"), -1);
}

// Before the windows exist the items are kept aside; Add still answers each item's place.
TEST_F(StdControlsTest, AddReturnsThePlaceOfTheItemBeforeTheWindowExists) {
    ASSERT_FALSE(listBox->HandleAllocated());
    for (TStrings* items : {listBox->Items(), combo->Items()}) {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(items->Add("item " + IntToStr(i)), i);
    }
    listBox->SetSorted(true);
    ASSERT_FALSE(listBox->HandleAllocated());
    // The sorted order begins "item 0", "item 1", "item 10", so "item 10a" sorts in at place 3.
    // Sorting did not make the window either.
    EXPECT_EQ(listBox->Items()->Add("item 10a"), 3);
}

TEST_F(StdControlsTest, VirtualOwnerDrawListBoxDrawsItemsAskedFromItsCount) {
    std::vector<int> drawn;
    listBox->SetStyle(lbVirtualOwnerDraw);
    listBox->SetItemHeight(14);
    listBox->SetBorderStyle(bsNone);
    listBox->SetCount(40);
    listBox->OnDrawItem = [&](TObject*, int index, TRect rect, TOwnerDrawState) {
        EXPECT_EQ(rect.Height(), 14);
        drawn.push_back(index);
    };
    listBox->OnData = [](TWinControl*, int index, AnsiString& data) {
        data = "item " + IntToStr(index);
    };
    ShowAndSettle();
    // UpdateWindow paints at once, so OnDrawItem has run before the checks.
    UpdateWindow(listBox->WindowHandle());
    EXPECT_EQ(listBox->Count(), 40);
    EXPECT_EQ(listBox->ItemHeight(), 14);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 0);
    // Item 7 is asked from OnData, since a virtual list keeps no strings of its own.
    EXPECT_EQ(listBox->Items()->Strings(7), "item 7");
    // With rows 14 pixels high, the point (5, 31) lies 3 pixels into the third row, item 2.
    EXPECT_EQ(listBox->ItemAtPos({5, 14 * 2 + 3}, true), 2);
}

TEST_F(StdControlsTest, EnterAndEscClickTheDefaultAndCancelButtons) {
    std::vector<std::string> clicks;
    ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
    cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
    ShowAndSettle();
    edit->SetFocus();
    // Enter in the edit presses the default OK and sets mrOk; Esc, with focus still in the edit,
    // presses Cancel.
    PostKey(edit->WindowHandle(), VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return clicks.size() == 1; }));
    EXPECT_EQ(form->ModalResult(), mrOk);
    PostKey(edit->WindowHandle(), VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel"}));
    EXPECT_EQ(form->ModalResult(), mrCancel);
    // A focused button is the one Enter presses.
    cancel->SetFocus();
    PostKey(cancel->WindowHandle(), VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return clicks.size() == 3; }));
    EXPECT_EQ(clicks.back(), "cancel");
}

TEST_F(StdControlsTest, ButtonSetsTheModalResultBeforeItsOnClickAndEndsShowModal) {
    // seenInHandler starts at -1, so the check fails if the handler never runs.
    TModalResult seenInHandler = -1;
    ok->OnClick = [&](TObject*) { seenInHandler = form->ModalResult(); };
    // HandleNeeded makes the OK window exist, so the click can be posted before ShowModal.
    // ShowModal's own loop handles it, and the mrOk the click sets ends that loop.
    form->HandleNeeded();
    PostMessageA(ok->WindowHandle(), BM_CLICK, 0, 0);
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(seenInHandler, mrOk);
}

TEST_F(StdControlsTest, AcceleratorsFocusTheLabelsControlAndClickButtons) {
    int applied = 0;
    TButton* apply = Place<TButton>(owner, form, 145, 290, 75, 25);
    apply->SetCaption("&Apply");
    apply->OnClick = [&](TObject*) { ++applied; };
    ShowAndSettle();
    // With focus on OK, 'n' from "&Name" reaches the edit through the label's FocusControl, and
    // 'a' clicks "&Apply". 'z' matches no accelerator, so Perform returns 0.
    ok->SetFocus();
    EXPECT_NE(form->Perform(CM_DIALOGCHAR, 'n', 0), 0);
    EXPECT_TRUE(edit->Focused());
    EXPECT_NE(form->Perform(CM_DIALOGCHAR, 'a', 0), 0);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 'z', 0), 0);
}

TEST_F(StdControlsTest, AutoSizedLabelsFollowTheirTextAndRightAlignedOnesKeepTheirRightEdge) {
    ShowAndSettle();
    label->SetCaption("Hi");
    const int shortWidth = label->Width();
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(label->Height(), 8);
    label->SetCaption("A much longer caption");
    EXPECT_GT(label->Width(), shortWidth);
    const int right = label->Left() + label->Width();
    // Once right-justified, the shorter caption shrinks the label back to its short width while
    // Left moves, so the right edge stays where it was.
    label->SetAlignment(taRightJustify);
    label->SetCaption("Hi");
    EXPECT_EQ(label->Left() + label->Width(), right);
    EXPECT_EQ(label->Width(), shortWidth);
    staticText->SetCaption("Longer static text");
    // The static text resizes to fit its longer caption, growing past 60 pixels.
    EXPECT_GT(staticText->Width(), 60);
}

}  // namespace
