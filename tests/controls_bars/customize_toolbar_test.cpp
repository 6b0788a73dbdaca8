// The toolbar's customisation form: its lines and texts, the move buttons, check boxes and text
// options driven by real messages, dragging lines, list icons, placing and the modal run.
#include <functional>
#include <vector>

#include "../controls_buttons/form_fixture.h"
#include "UiButton.h"
#include "UiCheckList.h"
#include "UiComboBox.h"
#include "UiFrmCustomizeToolbar.h"
#include "UiLabel.h"
#include "UiSpacer.h"
#include "UiToolButton.h"
#include "UiToolbar.h"
#include "UiUtils.h"
#include "cl_extctrls.h"
#include "cl_imagelist.h"
#include "raised_by.h"

namespace {

// Fixture that builds a 400-pixel toolbar on the test form and opens the customisation form for
// it. The helpers add controls, read the list's lines and the toolbar's order back, and drive the
// list either through posted mouse messages or by calling its drag handlers directly.
class CustomizeTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        // The form owns the toolbar and parents it, so the form's teardown disposes of it together
        // with every control added below.
        toolbar = new TUiToolbar(form);
        toolbar->SetName("Bar");
        toolbar->SetParent(form);
        toolbar->SetWidth(400);
    }
    void TearDown() override {
        // The dialog is created with no owner, so nothing else frees it. Tests that free it
        // themselves reset the field to null, which keeps it from being freed twice here.
        if (dialog) dialog->Free();
        FormTest::TearDown();
    }
    // The form owns the button and the toolbar parents it. The toolbar lists its controls in the
    // order they are added, which the Order checks rely on.
    TUiToolButton* AddButton(const AnsiString& name, const AnsiString& caption) {
        auto* button = new TUiToolButton(form);
        button->SetName(name);
        button->SetCaption(caption);
        button->SetParent(toolbar);
        return button;
    }
    TUiSpacer* AddSpacer(const AnsiString& name, bool grooved) {
        auto* spacer = new TUiSpacer(form);
        spacer->SetName(name);
        spacer->SetGrooved(grooved);
        spacer->SetParent(toolbar);
        return spacer;
    }
    // Open, Spacer1 (grooved), Save, Print.
    void AddStandardControls() {
        AddButton("Open", "Open");
        AddSpacer("Spacer1", true);
        AddButton("Save", "Save");
        AddButton("Print", "Print");
    }
    // The toolbar and its owner are set before UpdateControls and Reposition because the placing
    // code reads both. Without an owner, Reposition leaves the form where it is. Pumping messages
    // after Show lets the form settle before a test posts clicks or keys to it.
    TUiFrmCustomizeToolbar* OpenDialog(bool showTextOptions = true) {
        dialog = new TUiFrmCustomizeToolbar(nullptr);
        dialog->SetToolbar(toolbar);
        dialog->SetToolbarOwner(form);
        // With showTextOptions false, the label and combo box are hidden and the form ends 8
        // pixels below the list.
        dialog->UpdateControls(toolbar->CustomizeCaptions(), showTextOptions);
        dialog->Reposition();
        dialog->Show();
        Application->ProcessMessages();
        return dialog;
    }
    // Returns the list's line texts top to bottom, to compare against the toolbar's order from
    // Order.
    std::vector<AnsiString> Lines() {
        std::vector<AnsiString> lines;
        for (int i = 0; i < dialog->LstControls->Items()->Count(); ++i)
            lines.push_back(dialog->LstControls->Items()->Get(i));
        return lines;
    }
    // Returns the toolbar's own control order by name, which the move buttons and dragging
    // rearrange.
    std::vector<AnsiString> Order() {
        std::vector<AnsiString> names;
        for (int i = 0; i < toolbar->ToolbarControls()->Count(); ++i)
            names.push_back(toolbar->ToolbarControls()->Get(i)->Control->Name());
        return names;
    }
    TControl* Listed(int index) { return toolbar->ToolbarControls()->Get(index)->Control; }
    void ClickButton(TWinControl* button) {
        // A posted press and release only acts once messages are pumped. A disabled button ignores
        // it, as MoveButtonsMoveLineAndToolbarControl checks.
        PostClick(button->WindowHandle());
        Application->ProcessMessages();
    }
    // A press and release on the check box of line `index`.
    void ClickCheckBox(int index) {
        // Five pixels from the line's left edge, at mid-height, lands on the check box, so the
        // click toggles the check rather than only selecting the line.
        const TRect item = dialog->LstControls->ItemRect(index);
        PostClick(dialog->LstControls->WindowHandle(), item.Left + 5, item.Top + item.Height() / 2);
        Application->ProcessMessages();
    }
    TPoint LineCentre(int index) {
        const TRect item = dialog->LstControls->ItemRect(index);
        // Sixty pixels in is clear of the check box, so this point names the line without touching
        // its check. It serves as the drag target.
        return TPoint(item.Left + 60, item.Top + item.Height() / 2);
    }
    void DragOver(TObject* source, TPoint p, bool& accept) {
        // The over handler is called directly with a move state. It reports through `accept`
        // whether a drop at `p` would be taken.
        dialog->LstControlsDragOver(dialog->LstControls, source, p.X, p.Y, dsDragMove, accept);
    }
    // Press on line `from`, move over line `to` and drop there, as the drag machinery calls.
    bool DragLine(int from, int to) {
        // The drag starts from the selected line, so `from` is selected before the press. The
        // press position itself is fixed at (5, 5).
        dialog->LstControls->SetItemIndex(from);
        dialog->LstControlsMouseDown(dialog->LstControls, mbLeft, {}, 5, 5);
        bool accept = false;
        DragOver(dialog->LstControls, LineCentre(to), accept);
        // A drop is only delivered when the over handler accepted, as the drag machinery would do.
        if (accept) {
            const TPoint p = LineCentre(to);
            dialog->LstControlsDragDrop(dialog->LstControls, dialog->LstControls, p.X, p.Y);
        }
        // EndDrag always runs last, accepted or not. It also stops the scroll timer, which
        // DraggingNearAnEdgeScrollsTheList checks.
        dialog->LstControlsEndDrag(dialog->LstControls, dialog->LstControls, 0, 0);
        return accept;
    }

    TUiToolbar* toolbar = nullptr;
    TUiFrmCustomizeToolbar* dialog = nullptr;
};

TEST_F(CustomizeTest, FormLayoutAndLines) {
    AddButton("Open", "Open");
    // A button with no caption is listed by its hint.
    AddButton("Blank", "")->SetHint("Blank hint");
    // With neither caption nor hint, the line falls back to the control's name.
    AddButton("Nameless", "");
    // Any spacer is listed as "Spacer" whatever its name.
    AddSpacer("Spacer1", false);
    // A control that is not a tool button is still listed, by its name.
    auto* other = Add<TButton>(0, 0, 40, 20);
    other->SetName("Other");
    other->SetParent(toolbar);
    // A hidden control gets a line too, but its check is cleared. Only the sixth line, index 5, is
    // unchecked below.
    AddButton("Hidden", "Hidden")->SetVisible(false);
    TUiCustomizeCaptions captions;
    const char* texts[] = {"Leiste", "Abwählen", "Schließen", "Hoch", "Runter", "Text",
                           "Ohne", "Mit", "Rechts"};
    // Caption slots 1 to 9 feed, in turn: the form's caption, the hint label, Close, Up, Down, the
    // text label and the three combo lines.
    for (int i = 0; i < 9; ++i) captions.SetCaption(i + 1, texts[i]);
    toolbar->SetCustomizeCaptions(&captions);
    OpenDialog();

    // These are the fixed client size and font of the form while its text options are shown.
    EXPECT_EQ(dialog->ClientWidth(), 337);
    EXPECT_EQ(dialog->ClientHeight(), 280);
    EXPECT_EQ(dialog->Font()->Name(), "Verdana");
    // The form is built from the control library's own label, button and combo box.
    auto placed = [this](const char* name) { return dialog->FindComponent(name); };
    for (const char* label : {"LblHint", "LblTextOptions"})
        EXPECT_NE(dynamic_cast<TUiLabel*>(placed(label)), nullptr) << label;
    for (const char* button : {"BtnClose", "BtnMoveUp", "BtnMoveDown"})
        EXPECT_NE(dynamic_cast<TUiButton*>(placed(button)), nullptr) << button;
    EXPECT_NE(dynamic_cast<TUiComboBox*>(placed("CbxTextOptions")), nullptr);
    EXPECT_EQ(dialog->LstControls->ItemHeight(), 20);
    EXPECT_EQ(dialog->Caption(), "Leiste");
    EXPECT_EQ(dialog->LblHint->Caption(), "Abwählen");
    EXPECT_EQ(dialog->BtnClose->Caption(), "Schließen");
    EXPECT_EQ(dialog->BtnMoveUp->Caption(), "Hoch");
    EXPECT_EQ(dialog->BtnMoveDown->Caption(), "Runter");
    EXPECT_EQ(dialog->LblTextOptions->Caption(), "Text");
    TStrings* options = dialog->CbxTextOptions->Items();
    ASSERT_EQ(options->Count(), 3);
    EXPECT_EQ(options->Get(0), "Ohne");
    EXPECT_EQ(options->Get(2), "Rechts");

    EXPECT_EQ(Lines(), (std::vector<AnsiString>{"Open", "Blank hint", "Nameless", "Spacer",
                                                "Other", "Hidden"}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dialog->LstControls->GetItemChecked(i), i != 5) << i;
    // The first line starts selected, so only Down can act.
    EXPECT_EQ(dialog->LstControls->ItemIndex(), 0);
    EXPECT_FALSE(dialog->BtnMoveUp->Enabled());
    EXPECT_TRUE(dialog->BtnMoveDown->Enabled());
}

TEST_F(CustomizeTest, TextOptionLineAndFormHeight) {
    AddStandardControls();
    // Each text option selects its combo line: none 0, shown 1, selective on the right 2. The
    // custom option has no line and leaves the combo at -1. Hiding the options keeps the selection
    // but hides both controls.
    const struct {
        TUiToolbarTextOptions options;
        bool showTextOptions;
        int line;
    } cases[] = {{ttoNoTextLabels, true, 0},         {ttoShowTextLabels, true, 1},
                 {ttoSelectiveTextOnRight, true, 2}, {ttoCustom, true, -1},
                 {ttoShowTextLabels, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        toolbar->SetTextOptions(c.options);
        OpenDialog(c.showTextOptions);
        EXPECT_EQ(dialog->CbxTextOptions->ItemIndex(), c.line);
        EXPECT_EQ(dialog->CbxTextOptions->Visible(), c.showTextOptions);
        EXPECT_EQ(dialog->LblTextOptions->Visible(), c.showTextOptions);
        const int listBottom = dialog->LstControls->Top() + dialog->LstControls->Height();
        EXPECT_EQ(dialog->ClientHeight(), c.showTextOptions ? 280 : listBottom + 8);
        // Each case opens a fresh form. Nulling the field keeps TearDown from freeing this one
        // again.
        dialog->Free();
        dialog = nullptr;
    }
}

TEST_F(CustomizeTest, MoveButtonsFollowTheSelection) {
    // For example, four controls with the last selected enable only Up. With no controls there is
    // no selection, and with a single control neither move makes sense.
    const struct {
        int controls;
        int selected;
        bool up, down;
    } cases[] = {{0, -1, false, false}, {1, 0, false, false}, {4, 0, false, true},
                 {4, 2, true, true},    {4, 3, true, false}};
    const char* names[] = {"A", "B", "C", "D"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controls * 10 + c.selected);
        for (int i = 0; i < c.controls; ++i) AddButton(names[i], names[i]);
        OpenDialog();
        if (c.selected > 0) {
            // A click on the line selects it as the user would.
            const TRect item = dialog->LstControls->ItemRect(c.selected);
            // The press lands 60 pixels in, clear of the check box, so it selects the line without
            // toggling its check.
            PostClick(dialog->LstControls->WindowHandle(), item.Left + 60, item.Top + 5);
            Application->ProcessMessages();
        }
        EXPECT_EQ(dialog->LstControls->ItemIndex(), c.selected);
        EXPECT_EQ(dialog->BtnMoveUp->Enabled(), c.up);
        EXPECT_EQ(dialog->BtnMoveDown->Enabled(), c.down);
        dialog->Free();
        dialog = nullptr;
        while (toolbar->ControlCount() > 0) toolbar->Controls(0)->Free();
    }
}

TEST_F(CustomizeTest, MoveButtonsMoveLineAndToolbarControl) {
    AddStandardControls();
    OpenDialog();
    ClickButton(dialog->BtnMoveDown);
    ClickButton(dialog->BtnMoveDown);
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Spacer1", "Save", "Open", "Print"}));
    EXPECT_EQ(Lines(), (std::vector<AnsiString>{"Spacer", "Save", "Open", "Print"}));
    EXPECT_EQ(dialog->LstControls->ItemIndex(), 2);
    // The toolbar placed its controls again: Open now follows the spacer and Save.
    EXPECT_EQ(Listed(2)->Left(), 4 + Listed(0)->Width() + Listed(1)->Width());
    ClickButton(dialog->BtnMoveDown);
    EXPECT_EQ(dialog->LstControls->ItemIndex(), 3);
    EXPECT_FALSE(dialog->BtnMoveDown->Enabled());
    EXPECT_TRUE(dialog->BtnMoveUp->Enabled());
    // A disabled button sends nothing; the order stays.
    ClickButton(dialog->BtnMoveDown);
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Spacer1", "Save", "Print", "Open"}));
    // Three Ups bring Open from the last place back to the first, where Up turns disabled.
    for (int i = 0; i < 3; ++i) ClickButton(dialog->BtnMoveUp);
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Open", "Spacer1", "Save", "Print"}));
    EXPECT_EQ(Listed(0)->Left(), 4);
    EXPECT_FALSE(dialog->BtnMoveUp->Enabled());
    // Checks travel with their lines.
    EXPECT_TRUE(dialog->LstControls->GetItemChecked(0));
}

TEST_F(CustomizeTest, CheckBoxesHideAndShowControls) {
    AddStandardControls();
    OpenDialog();
    // The two controls are kept by pointer because their positions in the toolbar stay the same
    // here.
    TControl* save = Listed(2);
    TControl* print = Listed(3);
    const int printLeft = print->Left();
    // Unchecking Save hides it, and the toolbar closes the gap: Print moves left by exactly Save's
    // width. Checking it again restores both.
    ClickCheckBox(2);
    EXPECT_FALSE(save->Visible());
    EXPECT_FALSE(dialog->LstControls->GetItemChecked(2));
    EXPECT_EQ(print->Left(), printLeft - save->Width());
    ClickCheckBox(2);
    EXPECT_TRUE(save->Visible());
    EXPECT_EQ(print->Left(), printLeft);
}

TEST_F(CustomizeTest, ChoosingATextOptionAppliesItsPreset) {
    AddStandardControls();
    toolbar->SetTextOptions(ttoCustom);
    OpenDialog();
    HWND combo = dialog->CbxTextOptions->WindowHandle();
    // Starting from the custom option, which has no line, each Down key moves the combo one line
    // on and applies that preset at once: 25×25 without captions, then 60×40 with captions, then
    // 60×25 with captions.
    const struct {
        TUiToolbarTextOptions options;
        int width, height;
        bool captions;
    } steps[] = {{ttoNoTextLabels, 25, 25, false},
                 {ttoShowTextLabels, 60, 40, true},
                 {ttoSelectiveTextOnRight, 60, 25, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.options);
        // The combo takes the focus before each key, so the Down key is handled by it.
        SetFocus(combo);
        PostKey(combo, VK_DOWN);
        Application->ProcessMessages();
        EXPECT_EQ(toolbar->TextOptions(), step.options);
        EXPECT_EQ(toolbar->ButtonWidth(), step.width);
        EXPECT_EQ(toolbar->RowHeight(), step.height);
        EXPECT_EQ(toolbar->ShowButtonCaptions(), step.captions);
    }
}

TEST_F(CustomizeTest, DraggingALineMovesItsControl) {
    AddStandardControls();
    OpenDialog();
    EXPECT_TRUE(DragLine(0, 2));
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Spacer1", "Save", "Open", "Print"}));
    EXPECT_EQ(Lines(), (std::vector<AnsiString>{"Spacer", "Save", "Open", "Print"}));
    EXPECT_EQ(dialog->LstControls->ItemIndex(), 2);
    EXPECT_TRUE(dialog->BtnMoveUp->Enabled());
    EXPECT_EQ(Listed(2)->Left(), 4 + Listed(0)->Width() + Listed(1)->Width());
    EXPECT_TRUE(DragLine(3, 0));
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Print", "Spacer1", "Save", "Open"}));
    EXPECT_FALSE(dialog->BtnMoveUp->Enabled());

    // Onto itself: nothing moves.
    EXPECT_TRUE(DragLine(1, 1));
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Print", "Spacer1", "Save", "Open"}));
    EXPECT_EQ(Lines(), (std::vector<AnsiString>{"Print", "Spacer", "Save", "Open"}));
}

TEST_F(CustomizeTest, OnlyTheListsOwnLinesAreAccepted) {
    AddStandardControls();
    OpenDialog();
    bool accept = true;
    // Only drags that start from the list itself are accepted; the Close button as a source is
    // refused.
    DragOver(dialog->BtnClose, LineCentre(1), accept);
    EXPECT_FALSE(accept);
    // Below the last line there is no target.
    accept = true;
    // The four 20-pixel lines end 80 pixels down. A point 40 below half the list's height lies
    // under them, where no line can take the drop.
    DragOver(dialog->LstControls, TPoint(60, dialog->LstControls->ClientHeight() / 2 + 40), accept);
    EXPECT_FALSE(accept);
    dialog->LstControls->SetItemIndex(0);
    dialog->LstControlsMouseDown(dialog->LstControls, mbLeft, {}, 5, 5);
    const TPoint p = LineCentre(2);
    // Neither this drop from a foreign source nor the drop below the last line moves anything, as
    // the unchanged order shows.
    dialog->LstControlsDragDrop(dialog->LstControls, dialog->BtnClose, p.X, p.Y);
    dialog->LstControlsDragDrop(dialog->LstControls, dialog->LstControls, 60,
                                dialog->LstControls->ClientHeight() - 2);
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Open", "Spacer1", "Save", "Print"}));
}

TEST_F(CustomizeTest, DraggingNearAnEdgeScrollsTheList) {
    // Thirty lines are more than the list shows at once, so it has room to scroll.
    for (int i = 0; i < 30; ++i) AddButton("B" + IntToStr(i), "Button " + IntToStr(i));
    OpenDialog();
    TUiCheckList* list = dialog->LstControls;
    // A point 3 pixels above the bottom edge lies in the zone that arms the scroll timer.
    const int bottom = list->ClientHeight() - 3;
    bool accept = false;
    DragOver(list, TPoint(60, bottom), accept);
    EXPECT_TRUE(dialog->Timer1->Enabled());
    int ticks = 0;
    // Each tick scrolls one line down while the timer runs. The cap of 100 ticks ends the loop
    // even if the timer never stops itself.
    while (dialog->Timer1->Enabled() && ticks < 100) {
        const int top = list->TopIndex();
        dialog->Timer1Timer(dialog->Timer1);
        if (dialog->Timer1->Enabled()) {
            EXPECT_EQ(list->TopIndex(), top + 1);
        }
        ++ticks;
    }
    // The list scrolled to its end and the timer stopped there.
    EXPECT_FALSE(dialog->Timer1->Enabled());
    // Once the last line is in view the timer disables itself. The top index is then past 15, and
    // the top plus the number of visible lines reaches all 30.
    EXPECT_GT(list->TopIndex(), 15);
    EXPECT_GE(list->TopIndex() + list->ClientHeight() / list->ItemHeight(), 30);

    // Moving to the middle of the list disarms the timer.
    DragOver(list, TPoint(60, list->ClientHeight() / 2), accept);
    EXPECT_FALSE(dialog->Timer1->Enabled());
    // Near the top edge the timer starts again, and the line at the top becomes the selected one.
    DragOver(list, TPoint(60, 3), accept);
    EXPECT_TRUE(dialog->Timer1->Enabled());
    EXPECT_EQ(list->ItemIndex(), list->TopIndex());
    for (ticks = 0; dialog->Timer1->Enabled() && ticks < 100; ++ticks)
        dialog->Timer1Timer(dialog->Timer1);
    EXPECT_EQ(list->TopIndex(), 0);
    EXPECT_FALSE(dialog->Timer1->Enabled());

    DragOver(list, TPoint(60, bottom), accept);
    // Ending the drag with no target stops the armed timer.
    dialog->LstControlsEndDrag(list, nullptr, 0, 0);
    EXPECT_FALSE(dialog->Timer1->Enabled());
}

// Draws line `index` into a bitmap through the form's drawing handler.
TBitmap* DrawLine(TUiFrmCustomizeToolbar* dialog, int index, TBitmap* row) {
    // The handler draws into a 200×20 bitmap. The list's canvas is bound to the bitmap's device
    // context for the call and unbound afterwards.
    row->SetSize(200, 20);
    auto* canvas = static_cast<TControlCanvas*>(dialog->LstControls->Canvas());
    canvas->BindDC(row->Canvas()->Handle());
    canvas->Font()->Assign(dialog->LstControls->Font());
    // The text is fixed to black on white so that the pixel counts below have known colours to
    // count.
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetColor(clWhite);
    dialog->ListBoxDrawItem(dialog->LstControls, index, TRect(0, 0, 200, 20), {});
    canvas->BindDC(nullptr);
    return row;
}

TColor Pixel(TBitmap* bitmap, int x, int y) {
    // GetPixel returns an RGB value, so callers compare it with ColorToRGB of a colour.
    return static_cast<TColor>(GetPixel(bitmap->Canvas()->Handle(), x, y));
}

// Counts the pixels of colour `color` inside `r`, with Right and Bottom excluded.
int CountPixels(TBitmap* bitmap, const TRect& r, TColor color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += Pixel(bitmap, x, y) == ColorToRGB(color);
    return n;
}

TEST_F(CustomizeTest, LinesShowTheControlsIcons) {
    auto* images = new TCustomImageList(form, 16, 16);
    TBitmap red;
    red.SetSize(16, 16);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 16, 16));
    // The toolbar's image list holds a single all-red 16×16 image at index 0.
    images->Add(&red, nullptr);
    toolbar->SetImages(images);
    AddButton("Imaged", "Imaged")->SetImageIndex(0);
    AddButton("Plain", "Plain");
    // A speed button with a blue first and a lime second cell on a fuchsia background.
    auto* speed = new TSpeedButton(form);
    speed->SetName("Speed");
    TBitmap glyph;
    glyph.SetSize(24, 12);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(TRect(0, 0, 24, 12));
    glyph.Canvas()->Brush()->SetColor(clBlue);
    // An 8×8 blue square sits in the first 12-pixel cell of the glyph, and an 8×8 lime square in
    // the second.
    glyph.Canvas()->FillRect(TRect(2, 0, 10, 8));
    glyph.Canvas()->Brush()->SetColor(clLime);
    glyph.Canvas()->FillRect(TRect(14, 0, 22, 8));
    speed->SetGlyph(&glyph);
    speed->SetNumGlyphs(2);
    speed->SetParent(toolbar);
    AddSpacer("Gap", false);
    AddSpacer("Groove", true);
    OpenDialog();

    // Icons are drawn at (2, 2) and measure 16×16, so a full icon covers 256 pixels.
    const TRect icon(2, 2, 18, 18);
    TBitmap row;
    DrawLine(dialog, 0, &row);
    EXPECT_EQ(CountPixels(&row, icon, clRed), 256);
    EXPECT_EQ(Pixel(&row, 1, 1), ColorToRGB(clWhite));
    // The caption starts 30 pixels in.
    EXPECT_EQ(CountPixels(&row, TRect(18, 0, 30, 20), clBlack), 0);
    EXPECT_GT(CountPixels(&row, TRect(30, 0, 60, 20), clBlack), 10);

    DrawLine(dialog, 1, &row);
    EXPECT_EQ(CountPixels(&row, icon, clRed), 0);
    // A button without an image leaves all 28 × 20 pixels left of the caption white.
    EXPECT_EQ(CountPixels(&row, TRect(0, 0, 28, 20), clWhite), 28 * 20);

    DrawLine(dialog, 2, &row);
    // Only the first glyph cell is drawn: its 8×8 blue square gives 64 pixels. The lime second
    // cell and the fuchsia background do not appear.
    EXPECT_EQ(CountPixels(&row, TRect(0, 0, 28, 20), clBlue), 64);
    EXPECT_EQ(CountPixels(&row, TRect(0, 0, 28, 20), clLime), 0);
    EXPECT_EQ(CountPixels(&row, TRect(0, 0, 28, 20), clFuchsia), 0);

    // Plain and grooved spacers have icons of their own, drawn without their background.
    DrawLine(dialog, 3, &row);
    TBitmap plain;
    plain.Assign(&row);
    DrawLine(dialog, 4, &row);
    EXPECT_EQ(CountPixels(&plain, icon, clOlive), 0);
    EXPECT_EQ(CountPixels(&row, icon, clOlive), 0);
    // The plain spacer's icon is more than half white but not all white. The grooved one differs
    // from it in more than 8 pixels.
    EXPECT_GT(CountPixels(&plain, icon, clWhite), 16 * 16 / 2);
    EXPECT_LT(CountPixels(&plain, icon, clWhite), 16 * 16);
    int differing = 0;
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x) differing += Pixel(&plain, x, y) != Pixel(&row, x, y);
    EXPECT_GT(differing, 8);
    // Each icon strip holds a normal and a disabled glyph of 16 by 16.
    for (TSpeedButton* holder : {dialog->BtnSpacer, dialog->BtnGrooveSpacer}) {
        // A width of 32 holds the two 16-pixel cells.
        EXPECT_EQ(holder->Glyph()->Width(), 32);
        EXPECT_EQ(holder->Glyph()->Height(), 16);
        EXPECT_EQ(holder->NumGlyphs(), 2);
        EXPECT_FALSE(holder->Visible());
    }
}

class RepositionTest : public CustomizeTest {
protected:
    // The form opens 15 pixels right of and 25 pixels below the anchor, measured in screen
    // coordinates, and never left of or above 0.
    TPoint Expected(TPoint anchor) {
        const TPoint screen = form->ClientToScreen(anchor);
        return TPoint(std::max(screen.X + 15, 0), std::max(screen.Y + 25, 0));
    }
    TPoint Placed() { return TPoint(dialog->Left(), dialog->Top()); }
};

TEST_F(RepositionTest, BesideTheToolbarBySideItFaces) {
    AddStandardControls();
    form->SetBounds(200, 200, 500, 400);
    OpenDialog();
    const int w = dialog->Width(), h = dialog->Height();
    const struct {
        TAlign align;
        std::function<TPoint(const TRect&)> anchor;
    } cases[] = {
        {alTop, [](const TRect& b) { return TPoint(b.Left, b.Bottom); }},
        {alNone, [](const TRect& b) { return TPoint(b.Left, b.Bottom); }},
        {alCustom, [](const TRect& b) { return TPoint(b.Left, b.Bottom); }},
        {alBottom, [h](const TRect& b) { return TPoint(b.Left, b.Top - h - 5); }},
        {alLeft, [](const TRect& b) { return TPoint(b.Right, b.Top); }},
        {alRight, [w](const TRect& b) { return TPoint(b.Left - w - 5, b.Top); }},
        {alClient, [](const TRect& b) { return TPoint(b.Left, b.Top); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        toolbar->SetAlign(c.align);
        // Unaligned and custom-aligned toolbars keep whatever bounds they had, so they are given
        // explicit ones.
        if (c.align == alNone || c.align == alCustom) toolbar->SetBounds(30, 40, 200, 50);
        Application->ProcessMessages();
        dialog->Reposition();
        EXPECT_EQ(Placed(), Expected(c.anchor(toolbar->BoundsRect())));
    }
}

TEST_F(RepositionTest, StaysOnTheDesktop) {
    AddStandardControls();
    OpenDialog();
    const TRect desktop = GetDesktopClientRect();
    const int w = dialog->Width(), h = dialog->Height();
    // A right-aligned toolbar near the screen's left edge: the anchor lies off screen.
    form->SetBounds(0, 0, 300, 300);
    toolbar->SetAlign(alRight);
    Application->ProcessMessages();
    // A right toolbar of a form at the screen's left edge puts the anchor off screen to the left;
    // the left edge is clamped to 0.
    dialog->Reposition();
    EXPECT_EQ(dialog->Left(), 0);
    // A top toolbar of a window near the bottom right corner.
    form->SetBounds(desktop.Right - 100, desktop.Bottom - 60, 300, 300);
    toolbar->SetAlign(alTop);
    Application->ProcessMessages();
    dialog->Reposition();
    // Near the bottom-right corner, the form is pulled back so that it ends at the desktop's right
    // and bottom edges.
    EXPECT_EQ(Placed(), TPoint(desktop.Right - w, desktop.Bottom - h));
}

// A toolbar on a panel of the window: its bounds count from the panel, not from the owner.
TEST_F(RepositionTest, FromTheToolbarsOwnParent) {
    AddStandardControls();
    form->SetBounds(100, 100, 500, 400);
    auto* holder = new TPanel(form);
    holder->SetParent(form);
    holder->SetBounds(50, 60, 420, 200);
    toolbar->SetParent(holder);
    Application->ProcessMessages();
    OpenDialog();
    const TRect b = toolbar->BoundsRect();
    // The anchor is converted through the panel, the toolbar's parent. Placing it from the form,
    // as Expected does, would be off by the panel's offset.
    const TPoint anchor = holder->ClientToScreen(TPoint(b.Left, b.Bottom));
    EXPECT_EQ(Placed(), TPoint(anchor.X + 15, anchor.Y + 25));
    EXPECT_NE(Placed(), Expected(TPoint(b.Left, b.Bottom)));
}

TEST_F(RepositionTest, NeedsAToolbarAndAnOwner) {
    AddStandardControls();
    OpenDialog();
    dialog->SetBounds(7, 9, dialog->Width(), dialog->Height());
    // Without an owner, Reposition leaves the form where it was put.
    dialog->SetToolbarOwner(nullptr);
    dialog->Reposition();
    EXPECT_EQ(Placed(), TPoint(7, 9));
}

// Runs Customize and answers the modal form once it is up.
class ModalCustomizeTest : public CustomizeTest {
protected:
    // Customize runs the form modally and returns only once it closes. A 10 ms timer looks among
    // the screen's forms for a visible customisation form, runs `check` on it once and clicks
    // Close. The timer is disabled before `check` runs, and `answered` also guards the loop, so a
    // check that pumps messages cannot answer twice.
    void Customize(bool showTextOptions, const std::function<void(TUiFrmCustomizeToolbar*)>& check) {
        auto* timer = new TTimer(form);
        timer->SetInterval(10);
        bool answered = false;
        timer->SetOnTimer([&](TObject*) {
            for (int i = 0; i < Screen->FormCount() && !answered; ++i) {
                auto* open = dynamic_cast<TUiFrmCustomizeToolbar*>(Screen->Forms(i));
                if (!open || !open->Visible()) continue;
                answered = true;
                timer->SetEnabled(false);
                check(open);
                PostClick(open->BtnClose->WindowHandle());
            }
        });
        timer->SetEnabled(true);
        // This call blocks until the timer's posted Close click ends the modal run.
        toolbar->Customize(showTextOptions);
        timer->Free();
        EXPECT_TRUE(answered);
    }
};

TEST_F(ModalCustomizeTest, OpensBelowTheToolbarAndAppliesAtOnce) {
    AddStandardControls();
    const int forms = Screen->FormCount();
    bool showed = false;
    Customize(true, [&](TUiFrmCustomizeToolbar* open) {
        showed = true;
        EXPECT_EQ(open->Caption(), "Customize Toolbar");
        EXPECT_EQ(open->Left(), form->ClientToScreen(TPoint(0, 0)).X + 15);
        // The default caption is used, and the form is placed at the top toolbar's bottom-left
        // corner plus the offsets 15 and 25.
        EXPECT_EQ(open->Top(), form->ClientToScreen(TPoint(0, toolbar->Height())).Y + 25);
        EXPECT_EQ(open->ClientHeight(), 280);
        // One Down moves Open below Spacer1. The toolbar keeps that order after the form closes.
        PostClick(open->BtnMoveDown->WindowHandle());
        Application->ProcessMessages();
    });
    EXPECT_TRUE(showed);
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Spacer1", "Open", "Save", "Print"}));
    // The form is freed on closing, so the count of screen forms falls back to where it was.
    EXPECT_EQ(Screen->FormCount(), forms);
}

TEST_F(ModalCustomizeTest, WithoutTextOptionsTheFormEndsBelowTheList) {
    AddStandardControls();
    toolbar->SetAlign(alBottom);
    Application->ProcessMessages();
    Customize(false, [&](TUiFrmCustomizeToolbar* open) {
        // The list starts 24 pixels down and is 205 pixels high, and the form ends 8 pixels below
        // it.
        EXPECT_EQ(open->ClientHeight(), 24 + 205 + 8);
        EXPECT_FALSE(open->CbxTextOptions->Visible());
        // Placed above the bottom toolbar at the form's final height.
        const TPoint top = form->ClientToScreen(TPoint(0, toolbar->Top()));
        // Above a bottom toolbar the anchor is the toolbar's top minus the form's height and a
        // 5-pixel gap, then the 25-pixel offset applies and the result is clamped to 0.
        EXPECT_EQ(open->Top(), std::max(top.Y - open->Height() - 5 + 25, 0));
    });
}

// The form is freed when it closes; an error raised while it is freed reaches the caller.
TEST_F(ModalCustomizeTest, AnErrorFreeingTheFormReachesTheCaller) {
    AddStandardControls();
    TUiFrmCustomizeToolbar* shown = nullptr;
    // RaisedBy is expected to yield the message of the error that the destroy handler raises while
    // Customize frees the form.
    EXPECT_EQ(RaisedBy([&] {
                  Customize(true, [&](TUiFrmCustomizeToolbar* open) {
                      shown = open;
                      open->OnDestroy = [](TObject*) { throw Exception("Cannot close"); };
                  });
              }),
              "Cannot close");
    ASSERT_NE(shown, nullptr);
    // Once the error has been seen, the throwing handler is cleared and the test frees the form
    // itself.
    shown->OnDestroy = nullptr;
    shown->Free();
}

}  // namespace
