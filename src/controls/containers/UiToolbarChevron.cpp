/*
 * Drops down the tool buttons that do not fit on a toolbar. TUiToolbarPopupButton is the chevron.
 * Pressing it arms it and captures the mouse, and releasing it while still over it calls
 * DisplayButtons. DisplayButtons builds a popup panel that holds an overflow toolbar styled like
 * the owner, filled with TUiPopupToolButton copies of the hidden buttons. Clicking a copy passes
 * its source button to the chevron through Choose and clicks the overflow toolbar, whose OnClick
 * closes the panel. Once the panel is freed, the chosen original button is clicked. Free
 * notifications null the chosen and source pointers when those buttons go away before that.
 */
#include "UiToolbarChevron.h"

#include "UiColors.h"
#include "UiDrawing.h"
#include "UiGrafx.h"
#include "UiPopupPanel.h"
#include "UiThemeSrv.h"
#include "UiToolbar.h"
#include "cl_forms.h"

TUiToolbarPopupButton::TUiToolbarPopupButton(TComponent* owner)
    : TCustomControl(owner), toolbar_(dynamic_cast<TUiToolbar*>(owner)) {
    // Default size of 14 by 25 pixels until the toolbar places it.
    SetBounds(0, 0, 14, 25);
}

void TUiToolbarPopupButton::SetFrameColor(TColor color) {
    // Repaints only when StoreChanged reports a different colour.
    if (StoreChanged(frameColor_, color)) Invalidate();
}

void TUiToolbarPopupButton::Dispatch(TMessage& message) {
    // Paint covers the whole client area itself, so the default erase is skipped by reporting it
    // done.
    if (message.Msg == WM_ERASEBKGND) {
        message.Result = 1;
        return;
    }
    // A press whose release will not reach the chevron (another window takes the mouse, or the
    // system cancels the mode) ends here: left armed, the chevron would show pressed under a
    // later move and drop down on a release that belongs to no press of its own.
    if (pressed_ && TakesTheMouseAway(this, message)) Disarm();
    TCustomControl::Dispatch(message);
}

void TUiToolbarPopupButton::Disarm() {
    // Clearing down_ through SetDown also makes a stray later MouseUp return before
    // DisplayButtons, since that call needs down_.
    pressed_ = false;
    SetDown(false);
}

// A chosen button freed before the drop-down's end (a timer's handler runs in its loop) is not
// clicked.
void TUiToolbarPopupButton::Choose(TUiToolButton* button) {
    ChosenButton = button;
    // Registers for the button's removal so Notification can null ChosenButton before
    // DisplayButtons would click a freed button.
    if (button) button->FreeNotification(this);
}

void TUiToolbarPopupButton::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == opRemove && component == ChosenButton) ChosenButton = nullptr;
}

void TUiToolbarPopupButton::SetDown(bool down) {
    // Repaint rather than Invalidate, so the pressed look follows the pointer at once while the
    // mouse is held.
    if (StoreChanged(down_, down)) Repaint();
}

void TUiToolbarPopupButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The inherited handler runs OnMouseDown, which may free the chevron; nothing of it is touched
    // after that.
    if (!Survives([&] { TCustomControl::MouseDown(button, shift, x, y); })) return;
    pressed_ = true;
    // Set directly and repainted unconditionally, so every press draws pressed even when down_ was
    // already set.
    down_ = true;
    Repaint();
    // Capture keeps MouseMove and MouseUp coming while the pointer is outside the chevron.
    SetMouseCapture(true);
}

void TUiToolbarPopupButton::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomControl::MouseMove(shift, x, y); })) return;
    // Down only while the pointer is inside the client area: with Width 14, x = 13 is inside and x
    // = 14 is already out.
    if (pressed_) SetDown(x >= 0 && y >= 0 && x < Width() && y < Height());
}

void TUiToolbarPopupButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomControl::MouseUp(button, shift, x, y); })) return;
    SetMouseCapture(false);
    pressed_ = false;
    // A release away from the chevron only ends the press; nothing drops down.
    if (!down_) return;
    down_ = false;
    // The chosen button's click may free the toolbar, and this chevron with it.
    if (Survives([this] { DisplayButtons(); })) Repaint();
}

TUiToolbar* TUiToolbarPopupButton::CreateOverflowToolbar(TComponent* owner) {
    auto* overflow = new TUiToolbar(owner);
    overflow->SetBorderOuter(fsFlat);
    overflow->SetBorderSides(AllSides);
    overflow->SetAlign(alNone);
    // Three buttons wide plus 8 pixels for the frame: a ButtonWidth of 23 gives 77.
    overflow->SetWidth(3 * toolbar_->ButtonWidth() + 8);
    overflow->SetBackground(toolbar_->Background());
    overflow->SetBiDiMode(toolbar_->BiDiMode());
    overflow->SetButtonHeight(toolbar_->ButtonHeight());
    overflow->SetButtonLayout(toolbar_->ButtonLayout());
    overflow->SetButtonWidth(toolbar_->ButtonWidth());
    overflow->SetGradientColorStart(toolbar_->GradientColorStart());
    overflow->SetGradientColorStop(toolbar_->GradientColorStop());
    overflow->SetGradientColorStyle(toolbar_->GradientColorStyle());
    overflow->SetGradientDirection(toolbar_->GradientDirection());
    overflow->SetImages(toolbar_->Images());
    overflow->SetRowHeight(toolbar_->RowHeight());
    overflow->SetShowButtonCaptions(toolbar_->ShowButtonCaptions());
    overflow->SetShowHint(toolbar_->ShowHint());
    overflow->SetTextOptions(toolbar_->TextOptions());
    overflow->SetVisualStyle(toolbar_->VisualStyle());
    // With the gradient style the overflow toolbar's colour is clWindow, otherwise the owner's
    // colour.
    overflow->SetColor(toolbar_->VisualStyle() == vsGradient ? clWindow : toolbar_->Color());
    return overflow;
}

void TUiToolbarPopupButton::CopyHiddenButtons(TUiToolbar* overflow) {
    TUiToolbarControlList* controls = toolbar_->ToolbarControls();
    // A button counts as hidden when its right edge passes this limit: with Width 200 and Margin 4
    // the limit is 196, so a button at Left 180 and Width 23 (right edge 203) is copied, and one
    // ending at 196 is not.
    const int limit = toolbar_->Width() - toolbar_->Margin();
    for (int i = 0; i < controls->Count(); ++i) {
        auto* button = dynamic_cast<TUiToolButton*>(controls->Get(i)->Control);
        // Controls that are not tool buttons, and invisible buttons, are never copied.
        if (!button || !button->Visible() || button->Left() + button->Width() <= limit) continue;
        // Owned by the overflow toolbar, so each copy is freed with it and with the panel.
        auto* copy = new TUiPopupToolButton(overflow);
        // Set before the copy can be clicked, so its Click reports to this chevron.
        copy->SetChevron(this);
        copy->Assign(button);
        copy->OnClick = button->OnClick;
        copy->SetParent(overflow);
        // Listed among the overflow toolbar's controls as well as parented on it, so the toolbar
        // lays it out.
        overflow->ToolbarControls()->AddControl(copy);
    }
}

void TUiToolbarPopupButton::DisplayButtons() {
    TCustomForm* form = GetParentForm(this);
    // Without a toolbar to copy from, or a form to parent the panel on, nothing drops down.
    if (!toolbar_ || !form) return;
    // Taken before the panel pops up: its loop may run handlers that free the chevron.
    const TLifeline::TWatch watch = Watch();
    // Owned by the chevron, so a chevron freed during the drop-down takes the panel along.
    auto* panel = new TUiPopupPanel(this);
    // Freed before the chosen button runs, whatever that click does to the toolbar, and freed
    // explicitly on every path: freeing runs handlers and notifications that may raise, which a
    // destructor must not. A chevron freed meanwhile took its panel with it.
    TryFinally(
        [&] {
            // Owned by the panel, so the overflow toolbar and its copies go when the panel is
            // freed.
            TUiToolbar* overflow = CreateOverflowToolbar(panel);
            overflow->SetParent(panel);
            CopyHiddenButtons(overflow);
            panel->SetParent(form);
            panel->Font()->SetName(Font()->Name());
            panel->Font()->SetColor(Font()->Color());
            overflow->HandleNeeded();
            overflow->SetVisible(true);
            // A copy's Click calls this toolbar's Click, so choosing any copy closes the panel.
            overflow->OnClick = Bind(panel, &TUiPopupPanel::Close);
            // Clears an earlier choice, so only a copy clicked during this drop-down leads to a
            // click afterwards.
            Choose(nullptr);
            // Popup returns once the panel closes; copies clicked meanwhile have set ChosenButton
            // through Choose.
            panel->Popup(this);
        },
        [&] {
            // A chevron freed meanwhile has already freed its panel, so it is freed here only
            // while the chevron lives.
            if (!watch.Ended()) TObject::Free(panel);
        });
    // The original button is clicked last, after the panel is gone; a chosen button freed
    // meanwhile was nulled by Notification.
    if (!watch.Ended() && ChosenButton) ChosenButton->Click();
}

void TUiToolbarPopupButton::Paint() {
    if (!toolbar_) return;
    const TRect rect = ClientRect();
    DrawBackground(rect, down_);
    // With themes the background element already draws the chevron, so no glyph is painted over
    // it.
    const bool themed =
        toolbar_->VisualStyle() == vsWinXP && ThemeServices()->GetThemesEnabled();
    if (!themed) DrawChevron(rect);
}

void TUiToolbarPopupButton::DrawBackground(const TRect& rect, bool isDown) {
    TCanvas* canvas = Canvas();
    const TUiVisualStyle style = toolbar_->VisualStyle();
    if (style == vsWinXP && ThemeServices()->GetThemesEnabled()) {
        ThemeServices()->DrawElement(canvas->Handle(),
                                     TThemeServices::GetElementDetails(trRebarRoot), rect);
        ThemeServices()->DrawElement(
            canvas->Handle(),
            TThemeServices::GetElementDetails(isDown ? trChevronPressed : trChevronNormal), rect);
        return;
    }
    // DrawBox frames the rectangle in frameColor_; the fill or gradient goes into the inner
    // rectangle it returns.
    const TRect inside = DrawBox(canvas, rect, frameColor_);
    if (style != vsGradient) {
        canvas->Brush()->SetStyle(bsSolid);
        // Pressed, the toolbar colour is darkened by DarkerColor with 20.
        canvas->Brush()->SetColor(isDown ? DarkerColor(toolbar_->Color(), 20) : toolbar_->Color());
        canvas->FillRect(inside);
        return;
    }
    TColor start, stop;
    toolbar_->GetGradientColors(start, stop);
    // Pressed, the gradient runs in reverse.
    if (isDown) std::swap(start, stop);
    PaintGradient(canvas, inside, toolbar_->GradientDirection(), start, stop);
}

namespace {
// The glyph colour of visual styles: the arrow's colour in the combo box's drop-down button, or a
// dark shadow when that is too close to the window colour to be seen.
TColor ThemedGlyphColor() {
    TBitmap sample;
    // The bitmap is one pixel larger each way than the 16 by 20 element drawn into it, so the
    // sampled pixel is always inside the drawing.
    sample.SetWidth(17);
    sample.SetHeight(21);
    ThemeServices()->DrawElement(sample.Canvas()->Handle(),
                                 TThemeServices::GetElementDetails(tcDropDownButtonNormal),
                                 TRect(0, 0, 16, 20));
    // Samples the middle of the drawn drop-down button, where its arrow lies.
    const TColor color = sample.Canvas()->Pixels(8, 10);
    return ColorsTooClose(color, clWindow) ? cl3DDkShadow : color;
}
}  // namespace

void TUiToolbarPopupButton::DrawChevron(const TRect& rect) {
    TCanvas* canvas = Canvas();
    // The brush colour is restored at the end, and the pen goes back to solid, so later drawing on
    // the canvas is unaffected.
    const TColor saved = canvas->Brush()->Color();
    const bool themed = ThemeServices()->GetThemesEnabled();
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(themed ? ThemedGlyphColor() : clBlack);
    // Horizontal centre: a client rectangle from 0 to 14 gives x = 7.
    const int x = rect.Left + (rect.Right - rect.Left) / 2;
    // The glyph sits one pixel lower while pressed: with Bottom 25, y is 21 normally and 22 when
    // down.
    const int y = down_ ? rect.Bottom - 3 : rect.Bottom - 4;
    if (themed) {
        canvas->FillRect(TRect(x - 3, y - 6, x + 4, y - 5));
        canvas->Polygon(std::vector<TPoint>{
            {x, y}, {x - 3, y - 4}, {x, y - 4}, {x, y - 3}, {x + 1, y - 4}, {x + 4, y - 4}});
    } else {
        // Unthemed glyph: a 7-pixel bar, then a downward triangle of rows 7, 5, 3 and 1 pixels
        // wide (half goes 3, 2, 1, 0, and each row spans x - half to x + half + 1).
        canvas->FillRect(TRect(x - 3, y - 5, x + 4, y - 4));
        for (int row = 0; row < 4; ++row) {
            const int half = 3 - row;
            canvas->FillRect(TRect(x - half, y - 3 + row, x + half + 1, y - 2 + row));
        }
    }
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetColor(saved);
}

namespace {
TUiToolbar* CheckedToolbar(TComponent* owner) {
    auto* toolbar = dynamic_cast<TUiToolbar*>(owner);
    // Every copy needs its overflow toolbar, so any other owner raises before the copy exists.
    if (!toolbar) throw EInvalidCast("Invalid class typecast");
    return toolbar;
}
}  // namespace

TUiPopupToolButton::TUiPopupToolButton(TComponent* owner)
    : TUiToolButton(owner), toolbar_(CheckedToolbar(owner)) {}

void TUiPopupToolButton::Assign(TPersistent* source) {
    auto* button = dynamic_cast<TUiToolButton*>(source);
    if (!button) {
        TUiToolButton::Assign(source);
        return;
    }
    // Only a tool button source is remembered; other sources keep sourceButton_ as it was.
    sourceButton_ = button;
    // The source may be freed while the drop-down is up: this copy then stands for nothing.
    button->FreeNotification(this);
    SetAlignment(button->Alignment());
    SetAllowAllUp(button->AllowAllUp());
    SetBiDiMode(button->BiDiMode());
    SetCaption(button->Caption());
    SetColor(button->Color());
    SetDisabledIndex(button->DisabledIndex());
    SetDownIndex(button->DownIndex());
    SetDropDownMenu(button->DropDownMenu());
    SetEnabled(button->Enabled());
    SetFlat(button->Flat());
    Font()->Assign(button->Font());
    SetGradientColorStyle(button->GradientColorStyle());
    SetGroupIndex(button->GroupIndex());
    // After the group: a button outside a group cannot stay down.
    SetDown(button->Down());
    SetHeight(button->Height());
    SetHint(button->Hint());
    SetHotIndex(button->HotIndex());
    SetImageIndex(button->ImageIndex());
    SetImages(button->Images());
    SetLayout(button->Layout());
    SetParentBiDiMode(button->ParentBiDiMode());
    SetParentFont(button->ParentFont());
    SetParentShowHint(button->ParentShowHint());
    SetSelectionColorStart(button->SelectionColorStart());
    SetSelectionColorStop(button->SelectionColorStop());
    SetSelectionFrameColor(button->SelectionFrameColor());
    SetShowCaption(button->ShowCaption());
    SetShowHint(button->ShowHint());
    SetTag(button->Tag());
    SetToolStyle(button->ToolStyle());
    SetTransparent(button->Transparent());
    SetUseToolbarButtonLayout(button->UseToolbarButtonLayout());
    SetUseToolbarButtonSize(button->UseToolbarButtonSize());
    SetUseToolbarShowCaption(button->UseToolbarShowCaption());
    SetUseToolbarVisualStyle(button->UseToolbarVisualStyle());
    SetVisible(button->Visible());
    SetVisualStyle(button->VisualStyle());
    SetWidth(button->Width());
}

void TUiPopupToolButton::Click() {
    // A copy without a chevron only closes the drop-down; a freed source gives Choose(nullptr),
    // which clears the choice.
    if (chevron_) chevron_->Choose(sourceButton_);
    // The overflow toolbar's Click, bound by DisplayButtons to closing the panel.
    toolbar_->Click();
}

void TUiPopupToolButton::Notification(TComponent* component, TOperation operation) {
    TUiToolButton::Notification(component, operation);
    if (operation == opRemove && component == sourceButton_) sourceButton_ = nullptr;
}
