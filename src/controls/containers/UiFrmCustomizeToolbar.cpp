/*
 * A dialog for showing, hiding and reordering a toolbar's controls and for choosing its text-label
 * option. SetToolbar and SetToolbarOwner ask for free notifications, so Notification can clear
 * either pointer, and every handler checks toolbar_ before using it. UpdateControls fills the
 * check list with one line per toolbar-control entry, in the same order, so a list index is also
 * an index into ToolbarControls. MoveLine keeps the two in step when the buttons or drag and drop
 * reorder lines. While a drag stays near the list's top or bottom edge, Timer1 scrolls the list
 * one line per tick.
 */
#include "UiFrmCustomizeToolbar.h"

#include <algorithm>

#include "UiButton.h"
#include "UiCheckList.h"
#include "UiComboBox.h"
#include "UiLabel.h"
#include "UiSpacer.h"
#include "UiToolButton.h"
#include "UiUtils.h"
#include "cl_imagelist.h"

namespace {

constexpr int IconSize = 16;
// Text starts 28 pixels into each line, which leaves room for a 16-pixel icon drawn 2 pixels in.
constexpr int IconTextIndent = 28;
// Fills the spacer strips. DrawIcon takes the strip's bottom-left pixel, which is always this
// background, as the transparent colour.
constexpr TColor IconBackground = clOlive;

// One 16-by-16 spacer icon at `left` of the strip: two button edges with the gap between them,
// outlined by dots (plain) or crossed by a groove.
void DrawSpacerGlyph(TCanvas* canvas, int left, bool grooved, bool disabled) {
    const TColor face = disabled ? clSilver : clBtnFace;
    const TColor edge = disabled ? clSilver : clGray;
    const TColor mark = disabled ? clGray : clBlack;
    canvas->Pen()->SetColor(edge);
    canvas->Brush()->SetColor(face);
    // Two 4-by-10 button edges at columns 0–3 and 12–15 of the cell. Columns 4–11 form the gap.
    canvas->Rectangle(TRect(left, 3, left + 4, 13));
    canvas->Rectangle(TRect(left + 12, 3, left + 16, 13));
    if (grooved) {
        // A groove is a shadow column at offset 7 beside a white column at offset 8, on rows 2 to
        // 13.
        for (int y = 2; y < 14; ++y) {
            canvas->SetPixels(left + 7, y, disabled ? clGray : clBtnShadow);
            canvas->SetPixels(left + 8, y, clWhite);
        }
        return;
    }
    // The plain outline: dots at offsets 5, 7 and 9 on rows 2 and 13, then at offsets 5 and 10 on
    // every second row from 4 to 12.
    for (int i = 0; i < 6; i += 2) {
        canvas->SetPixels(left + 5 + i, 2, mark);
        canvas->SetPixels(left + 5 + i, 13, mark);
    }
    for (int y = 4; y < 13; y += 2) {
        canvas->SetPixels(left + 5, y, mark);
        canvas->SetPixels(left + 10, y, mark);
    }
}

void MakeSpacerIcons(TBitmap* strip, bool grooved) {
    // A 32-by-16 strip of two cells: enabled at x 0 and disabled at x 16, which matches
    // SetNumGlyphs(2).
    strip->SetSize(2 * IconSize, IconSize);
    TCanvas* canvas = strip->Canvas();
    canvas->Brush()->SetColor(IconBackground);
    canvas->FillRect(TRect(0, 0, 2 * IconSize, IconSize));
    DrawSpacerGlyph(canvas, 0, grooved, false);
    DrawSpacerGlyph(canvas, IconSize, grooved, true);
}

TColor BottomLeftPixel(TBitmap* bitmap) { return bitmap->Canvas()->Pixels(0, bitmap->Height() - 1); }

// The first cell of a glyph strip at (x, y), `transparent` showing the canvas's brush.
void DrawFirstCell(TCanvas* canvas, int x, int y, TBitmap* glyph, int cells, TColor transparent) {
    if (glyph->Empty()) return;
    // For example, a 32-pixel glyph of 2 cells gives a 16-pixel cell. Max(cells, 1) keeps a glyph
    // count of zero from dividing by zero.
    const int width = glyph->Width() / std::max(cells, 1), height = glyph->Height();
    canvas->BrushCopy(TRect(x, y, x + width, y + height), glyph, TRect(0, 0, width, height),
                      transparent);
}

}  // namespace

TUiFrmCustomizeToolbar::TUiFrmCustomizeToolbar(TComponent* owner) : TForm(owner) {
    BeginLoading(this);
    SetName("UiFrmCustomizeToolbar");
    SetBorderStyle(bsDialog);
    SetPosition(poDesigned);
    SetShowHint(true);
    Font()->SetName("Verdana");
    Font()->SetSize(8);
    SetClientWidth(337);
    SetClientHeight(280);
    CreateControls();
    EndLoading(this);
    // These follow CreateControls, because LstControls and the spacer buttons exist only after it.
    LstControls->SetItemHeight(20);
    DrawSpacerIcons();
}

void TUiFrmCustomizeToolbar::CreateControls() {
    LblHint = PlaceControl<TUiLabel>(this, this, "LblHint", 8, 8, 225, 13);
    LblHint->SetAutoSize(true);
    LstControls = PlaceControl<TUiCheckList>(this, this, "LstControls", 8, 24, 225, 205);
    // Dragging starts by itself. LstControlsMouseDown records the line the drag starts from.
    LstControls->SetDragMode(dmAutomatic);
    LstControls->OnClick = Bind(this, &TUiFrmCustomizeToolbar::LstControlsClick);
    LstControls->OnChange = Bind(this, &TUiFrmCustomizeToolbar::LstControlsChange);
    LstControls->OnMouseDown = Bind(this, &TUiFrmCustomizeToolbar::LstControlsMouseDown);
    LstControls->OnDragOver = Bind(this, &TUiFrmCustomizeToolbar::LstControlsDragOver);
    LstControls->OnDragDrop = Bind(this, &TUiFrmCustomizeToolbar::LstControlsDragDrop);
    LstControls->OnEndDrag = Bind(this, &TUiFrmCustomizeToolbar::LstControlsEndDrag);
    LstControls->OnDrawItem = Bind(this, &TUiFrmCustomizeToolbar::ListBoxDrawItem);
    BtnClose = PlaceControl<TUiButton>(this, this, "BtnClose", 244, 24, 85, 25);
    // Clicking Close ends a modal showing with mrOk.
    BtnClose->SetModalResult(mrOk);
    BtnMoveUp = PlaceControl<TUiButton>(this, this, "BtnMoveUp", 244, 84, 85, 25);
    BtnMoveUp->OnClick = Bind(this, &TUiFrmCustomizeToolbar::BtnMoveUpClick);
    BtnMoveDown = PlaceControl<TUiButton>(this, this, "BtnMoveDown", 244, 116, 85, 25);
    BtnMoveDown->OnClick = Bind(this, &TUiFrmCustomizeToolbar::BtnMoveDownClick);
    LblTextOptions = PlaceControl<TUiLabel>(this, this, "LblTextOptions", 8, 236, 225, 13);
    LblTextOptions->SetAutoSize(true);
    CbxTextOptions = PlaceControl<TUiComboBox>(this, this, "CbxTextOptions", 8, 252, 225, 21);
    CbxTextOptions->SetStyle(csDropDownList);
    CbxTextOptions->OnClick = Bind(this, &TUiFrmCustomizeToolbar::CbxTextOptionsClick);
    // Both spacer buttons sit outside the 337-pixel client width and stay hidden. They exist to
    // hold the spacer glyphs that DrawIcon copies.
    BtnSpacer = PlaceControl<TSpeedButton>(this, this, "BtnSpacer", 344, 8, 23, 22);
    BtnSpacer->SetHint("Add a Spacer");
    BtnSpacer->SetVisible(false);
    BtnGrooveSpacer = PlaceControl<TSpeedButton>(this, this, "BtnGrooveSpacer", 344, 36, 23, 22);
    BtnGrooveSpacer->SetHint("Add a Grooved Spacer");
    BtnGrooveSpacer->SetVisible(false);
    // Starts disabled. LstControlsDragOver turns it on near an edge, and it ticks every 100 ms.
    Timer1 = new TTimer(this);
    Timer1->SetName("Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
    Timer1->SetOnTimer(Bind(this, &TUiFrmCustomizeToolbar::Timer1Timer));
}

void TUiFrmCustomizeToolbar::DrawSpacerIcons() {
    for (TSpeedButton* button : {BtnSpacer, BtnGrooveSpacer}) {
        TBitmap strip;
        MakeSpacerIcons(&strip, button == BtnGrooveSpacer);
        button->SetGlyph(&strip);
        button->SetNumGlyphs(2);
    }
}

void TUiFrmCustomizeToolbar::Notification(TComponent* component, TOperation operation) {
    TForm::Notification(component, operation);
    if (operation != opRemove) return;
    // Clearing the pointers turns each later toolbar_ check into a guard against a freed toolbar.
    if (component == toolbar_) toolbar_ = nullptr;
    if (component == toolbarOwner_) toolbarOwner_ = nullptr;
}

void TUiFrmCustomizeToolbar::SetToolbar(TUiToolbar* toolbar) {
    toolbar_ = toolbar;
    if (toolbar) toolbar->FreeNotification(this);
}

void TUiFrmCustomizeToolbar::SetToolbarOwner(TComponent* owner) {
    toolbarOwner_ = owner;
    if (owner) owner->FreeNotification(this);
}

void TUiFrmCustomizeToolbar::Reposition() {
    // Without both the toolbar and its owner, the form stays where it is.
    if (!toolbar_ || !toolbarOwner_) return;
    const TRect b = toolbar_->BoundsRect();
    TPoint anchor;
    switch (toolbar_->Align()) {
    // For a bottom toolbar, the form's bottom edge ends 5 pixels above the toolbar. Right toolbars
    // mirror this to the left, and left toolbars open at the toolbar's right edge.
    case alBottom: anchor = TPoint(b.Left, b.Top - Height() - 5); break;
    case alLeft: anchor = TPoint(b.Right, b.Top); break;
    case alRight: anchor = TPoint(b.Left - Width() - 5, b.Top); break;
    // A client toolbar may reach the bottom of its window: the form opens over its top corner.
    case alClient: anchor = TPoint(b.Left, b.Top); break;
    default: anchor = TPoint(b.Left, b.Bottom); break;
    }
    // The bounds are in the parent's client coordinates, whoever owns the toolbar: taken from
    // the owner they would misplace the form of a toolbar that sits on a panel.
    if (TWinControl* parent = toolbar_->Parent()) anchor = parent->ClientToScreen(anchor);
    // The form opens 15 pixels right and 25 down from the anchor, not above or left of 0, and is
    // pulled back inside the desktop. For example, x 900 for a 345-wide form on a desktop ending
    // at 1024 becomes 679.
    int x = std::max(anchor.X + 15, 0), y = std::max(anchor.Y + 25, 0);
    const TRect desktop = GetDesktopClientRect();
    if (x + Width() > desktop.Right) x = desktop.Right - Width();
    if (y + Height() > desktop.Bottom) y = desktop.Bottom - Height();
    SetBounds(x, y, Width(), Height());
}

AnsiString TUiFrmCustomizeToolbar::LineText(TControl* control, const AnsiString& name) const {
    // A line with no control shows the name stored in the toolbar's list. Otherwise the order is:
    // a tool button's caption, "Spacer", the hint, then the control's name.
    if (!control) return name;
    if (auto* button = dynamic_cast<TUiToolButton*>(control)) {
        const AnsiString caption = button->Caption();
        if (!caption.IsEmpty()) return caption;
    }
    if (dynamic_cast<TUiSpacer*>(control)) return "Spacer";
    if (!control->Hint().IsEmpty()) return control->Hint();
    return control->Name();
}

void TUiFrmCustomizeToolbar::UpdateControls(TUiCustomizeCaptions* captions, bool showTextOptions) {
    SetCaption(captions->Title());
    LblHint->SetCaption(captions->Hint());
    BtnClose->SetCaption(captions->Close());
    BtnMoveUp->SetCaption(captions->MoveUp());
    BtnMoveDown->SetCaption(captions->MoveDown());
    LblTextOptions->SetCaption(captions->TextOptions());
    TStrings* options = CbxTextOptions->Items();
    options->Clear();
    options->Add(captions->NoTextLabels());
    options->Add(captions->ShowTextLabels());
    options->Add(captions->SelectiveTextOnRight());
    // Combo lines are added in the order of the TUiToolbarTextOptions values, so a value is its
    // own line index; CbxTextOptionsClick relies on this in reverse. ttoCustom has no line and
    // leaves nothing selected.
    const TUiToolbarTextOptions current = toolbar_ ? toolbar_->TextOptions() : ttoCustom;
    CbxTextOptions->SetItemIndex(current == ttoCustom ? -1 : static_cast<int>(current));
    if (!showTextOptions) {
        CbxTextOptions->SetVisible(false);
        LblTextOptions->SetVisible(false);
        // The form then ends 8 pixels below the list: 24 + 205 + 8 = 237.
        SetClientHeight(LstControls->Top() + LstControls->Height() + 8);
    }
    LstControls->Items()->Clear();
    if (toolbar_) {
        TUiToolbarControlList* list = toolbar_->ToolbarControls();
        for (int i = 0; i < list->Count(); ++i) {
            TControl* control = list->Get(i)->Control;
            // A line is checked only for a control that exists and is visible.
            LstControls->AddEx(LineText(control, list->Get(i)->Name), control && control->Visible(),
                               true);
        }
    }
    const int lines = LstControls->Items()->Count();
    // With no lines, both move buttons stay disabled. Otherwise the first line is selected, and
    // EnableMoveButtons disables Up for it.
    BtnMoveUp->SetEnabled(lines > 0);
    BtnMoveDown->SetEnabled(lines > 0);
    if (lines == 0) return;
    LstControls->SetItemIndex(0);
    EnableMoveButtons(0);
}

void TUiFrmCustomizeToolbar::EnableMoveButtons(int index) {
    BtnMoveUp->SetEnabled(index > 0);
    // With 5 lines, index 0 disables Up and index 4 disables Down.
    BtnMoveDown->SetEnabled(index < LstControls->Items()->Count() - 1);
}

void TUiFrmCustomizeToolbar::MoveLine(int from, int to) {
    if (!toolbar_) return;
    // The list line and the toolbar entry move together so their indexes stay aligned. EndUpdate
    // runs on both the normal and the exception path.
    LstControls->Items()->BeginUpdate();
    try {
        LstControls->Items()->Move(from, to);
        toolbar_->ToolbarControls()->Move(from, to);
        toolbar_->PositionControls();
        LstControls->SetItemIndex(to);
    } catch (...) {
        LstControls->Items()->EndUpdate();
        throw;
    }
    LstControls->Items()->EndUpdate();
    LstControls->Invalidate();
    EnableMoveButtons(to);
}

void TUiFrmCustomizeToolbar::BtnMoveUpClick(TObject*) {
    const int index = LstControls->ItemIndex();
    if (index > 0) MoveLine(index, index - 1);
}

void TUiFrmCustomizeToolbar::BtnMoveDownClick(TObject*) {
    const int index = LstControls->ItemIndex();
    if (index >= 0 && index < LstControls->Items()->Count() - 1) MoveLine(index, index + 1);
}

void TUiFrmCustomizeToolbar::LstControlsClick(TObject*) { EnableMoveButtons(LstControls->ItemIndex()); }

void TUiFrmCustomizeToolbar::LstControlsChange(TObject*, int index, TCheckBoxState newState) {
    // An index outside the toolbar's list, or an entry without a control, changes nothing.
    if (!toolbar_ || index < 0 || index >= toolbar_->ToolbarControls()->Count()) return;
    TControl* control = toolbar_->ToolbarControls()->Get(index)->Control;
    if (!control) return;
    // Only cbChecked shows the control; unchecked and grayed both hide it.
    control->SetVisible(newState == cbChecked);
    // Shown or hidden, the control realigns the toolbar, whose OnResize may have freed it.
    if (toolbar_) toolbar_->PositionControls();
}

void TUiFrmCustomizeToolbar::CbxTextOptionsClick(TObject*) {
    const int index = CbxTextOptions->ItemIndex();
    // No selection (-1) or an index past the last option leaves the toolbar unchanged.
    if (toolbar_ && index >= 0 && index <= ttoSelectiveTextOnRight)
        toolbar_->SetTextOptions(static_cast<TUiToolbarTextOptions>(index));
}

void TUiFrmCustomizeToolbar::LstControlsMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // DragOver moves the selection under the mouse, so DragDrop needs this saved starting line.
    dragSource_ = LstControls->ItemIndex();
}

void TUiFrmCustomizeToolbar::LstControlsDragOver(TObject*, TObject* source, int x, int y,
                                                 TDragState, bool& accept) {
    // The final true makes ItemAtPos return a negative index off the lines, and such a target
    // refuses the drop. The scroll zones are one line high: with 20-pixel lines and a 205-pixel
    // client, y of 185 or more scrolls down and y below 20 scrolls up.
    const int target = LstControls->ItemAtPos(TPoint(x, y), true);
    accept = source == LstControls && target >= 0;
    const int edge = LstControls->ItemHeight();
    if (y >= LstControls->ClientHeight() - edge)
        scrollDirection_ = 1;
    else if (y < edge)
        scrollDirection_ = -1;
    else
        scrollDirection_ = 0;
    Timer1->SetEnabled(scrollDirection_ != 0);
    // The selection follows the mouse to mark the drop line.
    if (target >= 0) LstControls->SetItemIndex(target);
}

void TUiFrmCustomizeToolbar::Timer1Timer(TObject*) {
    const int top = LstControls->TopIndex();
    const int last = LstControls->Items()->Count() - 1;
    // Scrolling up from the top line clamps to 0. Scrolling down may leave TopIndex unchanged once
    // the list is full.
    LstControls->SetTopIndex(std::max(top + scrollDirection_, 0));
    const int now = LstControls->TopIndex();
    // The list stops short of its last line when the lines below fill it.
    const bool atEnd = scrollDirection_ < 0 ? now <= 0 : now >= last || now == top;
    if (atEnd) Timer1->SetEnabled(false);
}

void TUiFrmCustomizeToolbar::LstControlsEndDrag(TObject*, TObject*, int, int) {
    // The timer stops whether the drag was dropped or cancelled.
    Timer1->SetEnabled(false);
}

void TUiFrmCustomizeToolbar::LstControlsDragDrop(TObject*, TObject* source, int x, int y) {
    const int target = LstControls->ItemAtPos(TPoint(x, y), true);
    // The drop needs a line from this list, a line under the mouse, and a recorded start that
    // still exists.
    if (source != LstControls || target < 0 || dragSource_ < 0 ||
        dragSource_ >= LstControls->Items()->Count())
        return;
    MoveLine(dragSource_, target);
}

void TUiFrmCustomizeToolbar::DrawIcon(TControl* control, int x, int y) {
    TCanvas* canvas = LstControls->Canvas();
    if (auto* button = dynamic_cast<TUiToolButton*>(control)) {
        TCustomImageList* images = button->Images();
        // A tool button without its own images uses the toolbar's.
        if (!images && toolbar_) images = toolbar_->Images();
        const int image = button->ImageIndex();
        if (images && image >= 0 && image < images->Count()) images->Draw(canvas, x, y, image);
    } else if (auto* speed = dynamic_cast<TSpeedButton*>(control)) {
        TBitmap* glyph = speed->Glyph();
        if (!glyph->Empty())
            DrawFirstCell(canvas, x, y, glyph, speed->NumGlyphs(), BottomLeftPixel(glyph));
    } else if (auto* spacer = dynamic_cast<TUiSpacer*>(control)) {
        TBitmap* icon = (spacer->Grooved() ? BtnGrooveSpacer : BtnSpacer)->Glyph();
        // The transparent colour is read from BtnSpacer's strip. Both strips share IconBackground,
        // so it fits either glyph.
        DrawFirstCell(canvas, x, y, icon, 2, BottomLeftPixel(BtnSpacer->Glyph()));
    }
}

void TUiFrmCustomizeToolbar::ListBoxDrawItem(TObject*, int index, TRect rect, TOwnerDrawState) {
    TCanvas* canvas = LstControls->Canvas();
    // The whole line is cleared with the canvas brush before the icon and text are drawn.
    canvas->FillRect(rect);
    // Lines past the end of the toolbar's list, or any line when there is no toolbar, get text
    // only.
    if (toolbar_ && index < toolbar_->ToolbarControls()->Count())
        DrawIcon(toolbar_->ToolbarControls()->Get(index)->Control, rect.Left + 2, rect.Top + 2);
    TRect text = rect;
    text.Left += IconTextIndent;
    // Centres the text in the line: with 20-pixel lines and text 13 pixels high, it starts 3
    // pixels down.
    const int y = rect.Top + (LstControls->ItemHeight() - canvas->TextHeight("Pp")) / 2;
    // The text starts 2 pixels past the indent and is clipped to the part of the line right of the
    // icon.
    canvas->TextRect(text, text.Left + 2, y, LstControls->Items()->Get(index));
}
