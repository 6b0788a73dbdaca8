/*
 * A windowed control holding two TUiControlButton children that repeat their clicks. They are made
 * after construction through the overridable CreateButton. Clicks go to OnUpRightClick or
 * OnDownLeftClick, and a left press first moves the focus. Direction picks the drawn arrows unless
 * a button has a custom glyph. Orientation decides whether AdjustDimensions stacks the buttons or
 * places them side by side; it runs on SetBounds, WM_SIZE and Loaded. Flat, color, enabled and the
 * delays are written to both buttons, while the getters read the up/right one.
 */
#include "UiSpinButtons.h"

#include "cl_except.h"

namespace {

// A custom glyph and its cell count go with the form; the drawn arrows need neither.
bool UpRightIsCustom(TObject* o) {
    return !static_cast<TUiSpinButtons*>(o)->GetUpRightGlyph()->Empty();
}
bool DownLeftIsCustom(TObject* o) {
    return !static_cast<TUiSpinButtons*>(o)->GetDownLeftGlyph()->Empty();
}

const bool spinButtonsPropertiesRegistered = [] {
    using C = TUiSpinButtons;
    const TMetaClass* meta = C::StaticClass();
    // These inherited properties are kept out of the published list; Enabled and Color are
    // re-registered below with setters that also reach the buttons.
    HideProperties(meta, {"Action", "BiDiMode", "Caption", "Font", "ParentBiDiMode",
                          "ParentFont", "PopupMenu", "Visible", "Ctl3D", "ParentCtl3D",
                          "ImeMode", "ImeName"});
    RegisterProperty(meta, OrdinalProperty<C>("ParentColor", pkBool, &C::ParentColor,
                                              &C::SetParentColor, 1));
    TPropertyInfo color = OrdinalProperty<C>("Color", pkColor, &C::GetColor, &C::SetColor);
    // Color goes with the form only when it is not taken from the parent.
    color.IsStored = [](TObject* o) { return !static_cast<C*>(o)->ParentColor(); };
    RegisterProperty(meta, color);
    // Enabled maps to SetAllEnabled, so the control and both buttons change together.
    RegisterProperty(meta, OrdinalProperty<C>("Enabled", pkBool, &C::GetAllEnabled,
                                              &C::SetAllEnabled, 1));
    // The direction first: a new one drops custom glyphs.
    RegisterProperty(meta, EnumProperty<C>("Direction", &C::Direction, &C::SetDirection,
                                           {"sdUpDown", "sdLeftRight"}, sdUpDown));
    RegisterProperty(meta, EnumProperty<C>("Orientation", &C::Orientation, &C::SetOrientation,
                                           {"orHorizontal", "orVertical"}, orVertical));
    RegisterProperty(meta, OrdinalProperty<C>("Flat", pkBool, &C::Flat, &C::SetFlat, 0));
    // The 0..65535 subrange matches the uint16_t taken by SetDelay and SetInitialDelay.
    RegisterProperty(meta, SubrangeProperty<TIntSubrange<0, 65535>, C>("Delay", &C::Delay,
                                                                       &C::SetDelay, 100));
    RegisterProperty(meta, SubrangeProperty<TIntSubrange<0, 65535>, C>(
                               "InitialDelay", &C::InitialDelay, &C::SetInitialDelay, 400));
    TPropertyInfo upGlyph = SubObjectProperty<C>("GlyphUpRight", &C::GetUpRightGlyph);
    TPropertyInfo upCells = SubrangeProperty<TIntSubrange<1, 4>, C>(
        "NumGlyphsUpRight", &C::GetUpRightNumGlyphs, &C::SetUpRightNumGlyphs, 2);
    upCells.IsStored = UpRightIsCustom;
    TPropertyInfo downGlyph = SubObjectProperty<C>("GlyphDownLeft", &C::GetDownLeftGlyph);
    TPropertyInfo downCells = SubrangeProperty<TIntSubrange<1, 4>, C>(
        "NumGlyphsDownLeft", &C::GetDownLeftNumGlyphs, &C::SetDownLeftNumGlyphs, 2);
    downCells.IsStored = DownLeftIsCustom;
    // Each glyph is registered just before its cell count.
    for (const TPropertyInfo* info : {&upGlyph, &upCells, &downGlyph, &downCells})
        RegisterProperty(meta, *info);
    RegisterProperty(meta, ComponentProperty<C, TWinControl>("FocusControl", &C::FocusControl,
                                                             &C::SetFocusControl));
    RegisterClass(TUiSpinButtons::StaticClass());
    return true;
}();

}  // namespace

TUiSpinButtons::TUiSpinButtons(TComponent* owner) : TWinControl(owner) {
    // The buttons do not exist yet: upRight_ and downLeft_ stay null until AfterConstruction.
    ControlStyle.erase(csAcceptsControls);
    ControlStyle.erase(csSetCaption);
    SetTabStop(false);
    SetParentColor(true);
    // This runs the class's own SetBounds, whose AdjustDimensions returns at once while the button
    // pointers are null.
    SetBounds(0, 0, 16, 25);
}

// The buttons come from CreateButton, which a descendant may override: they are made once the
// object is whole.
void TUiSpinButtons::AfterConstruction() {
    TWinControl::AfterConstruction();
    // The first button made becomes up/right; BtnClickHandler tells the two apart by this pointer.
    upRight_ = CreateButton();
    downLeft_ = CreateButton();
    UpdateStyles();
    // Lays the new buttons out in the current size, which the constructor set to 16 by 25.
    AdjustDimensions(Width(), Height());
}

TUiControlButton* TUiSpinButtons::UpRightButton() const {
    // The const_cast lets a const getter run the pending step that creates the buttons.
    const_cast<TUiSpinButtons*>(this)->FinishConstruction();
    return upRight_;
}

TUiControlButton* TUiSpinButtons::DownLeftButton() const {
    const_cast<TUiSpinButtons*>(this)->FinishConstruction();
    return downLeft_;
}

TUiControlButton* TUiSpinButtons::CreateButton() {
    // Each button is owned and parented by the spin buttons, so it is freed along with them.
    auto* button = new TUiControlButton(this);
    button->SetParent(this);
    button->SetVisible(true);
    button->SetEnabled(true);
    button->SetRepeatClicks(true);
    button->SetNumGlyphs(2);
    button->OnClick = [this](TObject* sender) { BtnClickHandler(sender); };
    button->OnMouseDown = [this](TObject* sender, TMouseButton b, TShiftState shift, int x,
                                 int y) { BtnMouseDownHandler(sender, b, shift, x, y); };
    TBitmap* glyph = button->Glyph();
    // The glyph's existing OnChange handler is kept and called first, so the button's own reaction
    // to a glyph change still runs before the custom flags are updated.
    TNotifyEvent repaint = glyph->OnChange;
    glyph->OnChange = [this, repaint](TObject* sender) {
        if (repaint) repaint(sender);
        BtnGlyphChangeHandler(sender);
    };
    return button;
}

void TUiSpinButtons::BtnClickHandler(TObject* sender) {
    // Any sender other than upRight_ counts as the down/left button.
    if (sender == upRight_)
        UpRightClick();
    else
        DownLeftClick();
}

void TUiSpinButtons::BtnMouseDownHandler(TObject*, TMouseButton button, TShiftState, int, int) {
    // Only the left mouse button moves the focus.
    if (button != mbLeft) return;
    TWinControl* focused = nullptr;
    // FocusControl is preferred when it can take the focus and does not have it yet; otherwise the
    // spin buttons take the focus themselves, but only when they are a tab stop.
    if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() &&
        !focusControl_->Focused())
        focused = focusControl_;
    else if (TabStop() && !Focused() && CanFocus())
        focused = this;
    if (!focused) return;
    // OnEnter may free the control given the focus, and with an edit the buttons with it.
    const TLifeline::TWatch watch = focused->Watch();
    ::SetFocus(focused->Handle());
    // When the focus did not arrive and the control still exists, Abort abandons the press.
    if (!watch.Ended() && !focused->Focused()) Abort();
}

void TUiSpinButtons::BtnGlyphChangeHandler(TObject* sender) {
    // A custom flag is true while its glyph holds a picture; UpdateStyles then drops the drawn
    // arrow for that button.
    if (sender == upRight_->Glyph()) upRightCustom_ = !upRight_->Glyph()->Empty();
    if (sender == downLeft_->Glyph()) downLeftCustom_ = !downLeft_->Glyph()->Empty();
    UpdateStyles();
}

void TUiSpinButtons::UpdateStyles() {
    const bool upDown = direction_ == sdUpDown;
    // A custom glyph gets cbsNone, so nothing is drawn over it. Otherwise sdLeftRight gives
    // cbsRight here and cbsLeft below.
    UpRightButton()->SetStyle(upRightCustom_ ? cbsNone : upDown ? cbsUp : cbsRight);
    DownLeftButton()->SetStyle(downLeftCustom_ ? cbsNone : upDown ? cbsDown : cbsLeft);
}

void TUiSpinButtons::SetUpRightGlyph(TBitmap* value) {
    // A null or empty bitmap passes null to the button and brings the drawn arrow back.
    upRightCustom_ = value && !value->Empty();
    UpRightButton()->SetGlyph(upRightCustom_ ? value : nullptr);
    UpdateStyles();
}

void TUiSpinButtons::SetDownLeftGlyph(TBitmap* value) {
    downLeftCustom_ = value && !value->Empty();
    DownLeftButton()->SetGlyph(downLeftCustom_ ? value : nullptr);
    UpdateStyles();
}

void TUiSpinButtons::SetDirection(TSpinDirection value) {
    if (!StoreChanged(direction_, value)) return;
    SetUpRightGlyph(nullptr);
    SetDownLeftGlyph(nullptr);
    Invalidate();
}

void TUiSpinButtons::SetOrientation(TOrientation value) {
    if (!StoreChanged(orientation_, value)) return;
    // The new width runs OnResize, which may free the buttons.
    if (!InState(csLoading) &&
        !Survives([&] { SetWidth(value == orVertical ? Width() / 2 : Width() * 2); }))
        return;
    Invalidate();
}

void TUiSpinButtons::SetFlat(bool value) {
    // Flat, color, enabled and both delays are written to both buttons; the getters read only the
    // up/right one, which stays correct because the two are kept equal.
    UpRightButton()->SetFlat(value);
    DownLeftButton()->SetFlat(value);
}

void TUiSpinButtons::SetColor(TColor value) {
    TWinControl::SetColor(value);
    UpRightButton()->SetColor(value);
    DownLeftButton()->SetColor(value);
}

void TUiSpinButtons::SetAllEnabled(bool value) {
    SetEnabled(value);
    UpRightButton()->SetEnabled(value);
    DownLeftButton()->SetEnabled(value);
}

void TUiSpinButtons::SetDelay(uint16_t value) {
    UpRightButton()->SetDelay(value);
    DownLeftButton()->SetDelay(value);
}

void TUiSpinButtons::SetInitialDelay(uint16_t value) {
    UpRightButton()->SetInitialDelay(value);
    DownLeftButton()->SetInitialDelay(value);
}

void TUiSpinButtons::SetFocusControl(TWinControl* value) {
    focusControl_ = value;
    // The free notification lets Notification clear focusControl_ when that control goes away.
    if (value) value->FreeNotification(this);
}

void TUiSpinButtons::AdjustDimensions(int width, int height) {
    // While loading, the layout waits for Loaded, which calls this method again.
    if (!upRight_ || !downLeft_ || InState(csLoading)) return;
    if (orientation_ == orVertical) {
        // An odd height gives the extra pixel to the lower button: a height of 25 gives up/right
        // 12 pixels and down/left 13.
        upRight_->SetBounds(0, 0, width, height / 2);
        downLeft_->SetBounds(0, height / 2, width, height - height / 2);
    } else {
        // Side by side, down/left is on the left. A width of 33 gives it 16 pixels and gives
        // up/right 17, starting at x 16.
        downLeft_->SetBounds(0, 0, width / 2, height);
        upRight_->SetBounds(width / 2, 0, width - width / 2, height);
    }
}

void TUiSpinButtons::SetBounds(int left, int top, int width, int height) {
    // OnResize may free the buttons.
    if (!Survives([&] { TWinControl::SetBounds(left, top, width, height); })) return;
    AdjustDimensions(width, height);
}

void TUiSpinButtons::UpRightClick() {
    if (OnUpRightClick) OnUpRightClick(this);
}

void TUiSpinButtons::DownLeftClick() {
    if (OnDownLeftClick) OnDownLeftClick(this);
}

void TUiSpinButtons::Loaded() {
    TWinControl::Loaded();
    AdjustDimensions(Width(), Height());
}

void TUiSpinButtons::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TUiSpinButtons::KeyDown(uint16_t& key, TShiftState shift) {
    // The click's handler may free the spin buttons.
    if (key == VK_UP && !Survives([this] { UpRightButton()->Click(); })) return;
    if (key == VK_DOWN && !Survives([this] { DownLeftButton()->Click(); })) return;
    TWinControl::KeyDown(key, shift);
}

void TUiSpinButtons::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_SIZE:
        // The inherited handler runs first, so Width and Height already hold the new size.
        TWinControl::Dispatch(message);
        AdjustDimensions(Width(), Height());
        return;
    case WM_GETDLGCODE: message.Result = DLGC_WANTARROWS; return;
    default: TWinControl::Dispatch(message);
    }
}
