/*
 * Implements a self-painted check box and radio button on a shared glyph-button base, registers
 * their streamed properties, and links an action's Checked state to them. Each Paint builds an
 * off-screen bitmap in layers: first a cached background (the parent's image when transparent,
 * else the control colour), then the glyph that the subclass's SelectGlyph draws and that
 * ComposeGlyph and DrawGlyph mask, then the caption and focus border. The finished bitmap is
 * copied to the control in one step. Message handlers and setters mark that cached background
 * stale and invalidate. Each subclass keeps its own checked state, and clicksSuppressed_, which
 * the action link sets around SetChecked, keeps those state changes from running Click.
 */
#include "UiCheckBox.h"

#include "UiColors.h"
#include "UiDrawing.h"
#include "UiFrameController.h"
#include "UiGrafx.h"
#include "UiThemeSrv.h"
#include "cl_filer.h"
#include "cl_forms.h"

namespace {

// Repaints only when StoreChanged returns true, so setting the same colour again costs no paint.
void SetColorField(TControl* control, TColor& field, TColor value) {
    if (StoreChanged(field, value)) control->Invalidate();
}

// Clears the flag on every way out.
class TClicksSuppressedGuard {
public:
    explicit TClicksSuppressedGuard(TUiCustomGlyphButton* button) : button_(button) {
        // The flag stays on for the guard's lifetime, so a SetChecked run inside it skips Click in
        // both subclasses.
        button_->SetClicksSuppressed(true);
    }
    ~TClicksSuppressedGuard() { button_->SetClicksSuppressed(false); }

private:
    TUiCustomGlyphButton* button_;
};

// Runs once while this file's statics are initialised and registers the streamed properties of the
// glyph button and its subclasses with their defaults. These defaults match the field initialisers
// in the header and the constructors, so change both together.
const bool glyphButtonPropertiesRegistered = [] {
    using C = TUiCustomGlyphButton;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, EnumProperty<C>("AlignmentVertical", &C::AlignmentVertical,
                                           &C::SetAlignmentVertical,
                                           {"avTop", "avCenter", "avBottom"}, avTop));
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           AlignmentIdents(), taRightJustify));
    TPropertyInfo checked = OrdinalProperty<C>("Checked", pkBool, &C::GetChecked,
                                               &C::SetChecked, 0);
    // Checked is left out of the stream while the linked action supplies it, so a loaded form does
    // not carry a value the action already gives.
    checked.IsStored = [](TObject* o) {
        return !ActionSupplies(static_cast<C*>(o), &TActionLink::IsCheckedLinked);
    };
    RegisterProperty(meta, checked);
    RegisterProperty(meta, SubObjectProperty<C>("CustomGlyphs", &C::CustomGlyphs));
    RegisterColors<C>(
        meta, {{"FillColor", &C::FillColor, &C::SetFillColor, clWindow},
               {"FocusColor", &C::FocusColor, &C::SetFocusColor, clWindow},
               {"FrameColor", &C::FrameColor, &C::SetFrameColor, clBtnShadow},
               {"DisabledColor", &C::DisabledColor, &C::SetDisabledColor, clBtnFace},
               {"ReadOnlyColor", &C::ReadOnlyColor, &C::SetReadOnlyColor, clInfoBk},
               {"TransparentColor", &C::TransparentColor, &C::SetTransparentColor, 0x008080},
               {"WinMaskColor", &C::WinMaskColor, &C::SetWinMaskColor, 0x00FF00}});
    RegisterFlags<C>(meta, {{"UseCustomGlyphs", &C::UseCustomGlyphs, &C::SetUseCustomGlyphs, false},
                            {"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false},
                            {"ReadOnlyColorOnFocus", &C::ReadOnlyColorOnFocus,
                             &C::SetReadOnlyColorOnFocus, false},
                            {"TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter, false},
                            {"Transparent", &C::Transparent, &C::SetTransparent, false}});
    RegisterProperty(meta, EnumProperty<C>("HotTrackStyle", &C::HotTrackStyle, &C::SetHotTrackStyle,
                                           {"htsInterior", "htsFrame"}, htsInterior));
    RegisterProperty(meta, ComponentProperty<C, TUiFrameController>(
                               "FrameController", &C::FrameController, &C::SetFrameController));
    RegisterProperty(meta, FrameControllerNotificationsProperty<C>());
    RegisterProperty(meta, BoolProperty<C>("ParentColor", &C::ParentColor, &C::SetParentColor,
                                           true));
    RegisterProperty(meta, AboutProperty());
    using R = TUiRadioButton;
    // The radio button's TabStop default is false, matching its constructor; SetChecked turns it
    // on for the checked button.
    RegisterProperty(R::StaticClass(),
                     BoolProperty<R>("TabStop", &R::TabStop, &R::SetTabStop, false));
    using B = TUiCustomCheckBox;
    RegisterProperty(B::StaticClass(), OrdinalProperty<B>("AllowGrayed", pkBool, &B::AllowGrayed,
                                                          &B::SetAllowGrayed, 0));
    RegisterProperty(B::StaticClass(), EnumProperty<B>("State", &B::State, &B::SetState,
                                                       {"cbUnchecked", "cbChecked", "cbGrayed"},
                                                       cbUnchecked));
    RegisterClasses({TUiRadioButton::StaticClass(), TUiCheckBox::StaticClass()});
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
TUiCheckedActionLink::TUiCheckedActionLink(TControl* client) : TControlActionLink(client) {
    // Virtual calls made while TControlActionLink is being constructed cannot reach this override,
    // so this explicit call is what fills button_.
    AssignClient(client);
}

void TUiCheckedActionLink::AssignClient(TControl* client) {
    TControlActionLink::AssignClient(client);
    // Null when the client is not a glyph button; the methods below then do nothing for it.
    button_ = dynamic_cast<TUiCustomGlyphButton*>(client);
}

// True only when the base reports Checked as linked, the client is a glyph button, the action is a
// TCustomAction, and the button's current check already equals the action's Checked.
bool TUiCheckedActionLink::IsCheckedLinked() const {
    auto* action = dynamic_cast<TCustomAction*>(Action());
    return TControlActionLink::IsCheckedLinked() && button_ && action &&
           button_->GetChecked() == action->Checked();
}

// Does nothing when IsCheckedLinked is false. Otherwise it sets the button's check with clicks
// suppressed, so the change does not run the button's Click.
void TUiCheckedActionLink::SetChecked(bool checked) {
    if (!button_ || !IsCheckedLinked()) return;
    TClicksSuppressedGuard guard(button_);
    button_->SetChecked(checked);
}

// ---------------------------------------------------------------------------------------------
TUiCustomGlyphButton::TUiCustomGlyphButton(TComponent* owner)
    : TUiCustomButton(owner), customGlyphs_(new TBitmap()), background_(new TBitmap()) {
    // Changes the bitmap reports through OnChange go to CustomGlyphsChanged, which recomputes the
    // glyph size and rebuilds the background.
    customGlyphs_->OnChange = [this](TObject* sender) { CustomGlyphsChanged(sender); };
    SetParentColor(true);
}

TUiCustomGlyphButton::~TUiCustomGlyphButton() {
    // Unlinks from the frame controller before the bitmaps are freed, while the button is still
    // whole.
    SetFrameController(nullptr);
    background_->Free();
    customGlyphs_->Free();
}

void TUiCustomGlyphButton::SetAlignment(TAlignment value) {
    // taCenter is ignored and the previous alignment stays: the glyph sits on one side only, and
    // GlyphRect and Paint test only for taRightJustify.
    if (value != taCenter && StoreChanged(alignment_, value)) Invalidate();
}

void TUiCustomGlyphButton::SetCustomGlyphs(TBitmap* value) { customGlyphs_->Assign(value); }

void TUiCustomGlyphButton::CustomGlyphsChanged(TObject*) {
    // A non-empty strip turns custom glyphs on and sizes the glyph from it; an empty one returns
    // to the 13 x 13 built-in glyph.
    SetUseCustomGlyphs(!customGlyphs_->Empty());
    backgroundStale_ = true;
    Invalidate();
}

void TUiCustomGlyphButton::SetUseCustomGlyphs(bool value) {
    useCustomGlyphs_ = value;
    if (value) {
        // The strip holds glyphStateCount_ cells side by side. A 78-pixel strip gives a 13-pixel
        // glyph for the radio button's 6 cells, and a 117-pixel strip gives the same for the check
        // box's 9. Turning this on with an empty strip gives a zero width, and DrawGlyph then
        // draws nothing.
        glyphWidth_ = customGlyphs_->Width() / glyphStateCount_;
        glyphHeight_ = customGlyphs_->Height();
    } else {
        glyphWidth_ = glyphHeight_ = 13;
    }
    Invalidate();
}

void TUiCustomGlyphButton::SetFillColor(TColor value) { SetColorField(this, fillColor_, value); }
void TUiCustomGlyphButton::SetFocusColor(TColor value) { SetColorField(this, focusColor_, value); }
void TUiCustomGlyphButton::SetFrameColor(TColor value) { SetColorField(this, frameColor_, value); }
void TUiCustomGlyphButton::SetDisabledColor(TColor value) {
    SetColorField(this, disabledColor_, value);
}
void TUiCustomGlyphButton::SetReadOnlyColor(TColor value) {
    SetColorField(this, readOnlyColor_, value);
}
void TUiCustomGlyphButton::SetTransparentColor(TColor value) {
    SetColorField(this, transparentColor_, value);
}
void TUiCustomGlyphButton::SetWinMaskColor(TColor value) {
    SetColorField(this, winMaskColor_, value);
}

void TUiCustomGlyphButton::SetReadOnly(bool value) {
    if (StoreChanged(readOnly_, value)) Invalidate();
}

void TUiCustomGlyphButton::SetReadOnlyColorOnFocus(bool value) {
    if (StoreChanged(readOnlyColorOnFocus_, value)) Invalidate();
}

void TUiCustomGlyphButton::SetHotTrackStyle(TUiButtonHotTrackStyle value) {
    if (StoreChanged(hotTrackStyle_, value)) Invalidate();
}

void TUiCustomGlyphButton::SetTransparent(bool value) {
    TUiCustomButton::SetTransparent(value);
    // The cached background is either the parent's image or a plain fill, so switching
    // transparency forces Paint to rebuild it.
    backgroundStale_ = true;
}

void TUiCustomGlyphButton::SetFrameController(TUiFrameController* value) {
    TUiFrameController::Link(this, frameController_, value);
}

void TUiCustomGlyphButton::DefineProperties(TFiler* filer) {
    TUiCustomButton::DefineProperties(filer);
    // Only a reader is given, so older form files with Flat still load into HotTrack, while Flat
    // is never written back.
    filer->DefineProperty("Flat", [this](TReader* reader) {
        SetHotTrack(reader->ReadBoolean());
    }, nullptr, false);
}

void TUiCustomGlyphButton::Notification(TComponent* component, TOperation operation) {
    TUiCustomButton::Notification(component, operation);
    // Drops the pointer when the controller goes away, so CustomFramingChanged and the
    // destructor's unlinking do not reach a removed controller.
    if (operation == opRemove && component == frameController_) frameController_ = nullptr;
}

void TUiCustomGlyphButton::CustomFramingChanged() {
    // Takes nothing while no controller is set or its frame is hidden. Otherwise it turns hot
    // tracking on and copies each setting the notifications admit.
    if (!frameController_ || !frameController_->FrameVisible()) return;
    auto admitted = [this](TUiFrameControllerPropertyConnection p) {
        return NotificationsInclude(notifications_, p);
    };
    SetHotTrack(true);
    // Fields are written directly rather than through their setters, so the whole update ends in
    // the single Invalidate below.
    if (admitted(fcpColor)) fillColor_ = frameController_->Color();
    if (admitted(fcpFrameColor)) frameColor_ = frameController_->FrameColor();
    if (admitted(fcpFocusColor)) focusColor_ = frameController_->FocusColor();
    if (admitted(fcpDisabledColor)) disabledColor_ = frameController_->DisabledColor();
    if (admitted(fcpReadOnlyColor)) readOnlyColor_ = frameController_->ReadOnlyColor();
    if (admitted(fcpReadOnlyColorOnFocus))
        readOnlyColorOnFocus_ = frameController_->ReadOnlyColorOnFocus();
    if (admitted(fcpFrameHotTrack))
        hotTrackStyle_ = frameController_->FrameHotTrack() ? htsFrame : htsInterior;
    // The hot colour is taken only for frame hot tracking, tested after the line above may have
    // changed the style.
    if (admitted(fcpFrameHotColor) && hotTrackStyle_ == htsFrame)
        SetHotTrackColor(frameController_->FrameHotColor());
    Invalidate();
}

// Right to left, the glyph and the caption swap sides when the control's alignment runs right to
// left (UseRightToLeftAlignment); the BiDi modes that only read right to left keep them in place.
TRect TUiCustomGlyphButton::GlyphRect() {
    // Left to right with taRightJustify gives false == true, so the glyph sits at x = 0 with the
    // caption to its right. Right to left with the same alignment puts it at Width - 13, for
    // example 87 in a 100-pixel button.
    const bool right = UseRightToLeftAlignment() == (alignment_ == taRightJustify);
    const int x = right ? Width() - glyphWidth_ : 0;
    int y = 2;
    // Top and bottom keep a 2-pixel margin. In a 17-pixel-high button all three placements give y
    // = 2, since (17 - 13) / 2 = 2 and 17 - 13 - 2 = 2.
    if (AlignmentVertical() == avCenter) y = (Height() - glyphHeight_) / 2;
    else if (AlignmentVertical() == avBottom) y = Height() - glyphHeight_ - 2;
    return TRect(x, y, x + glyphWidth_, y + glyphHeight_);
}

TAlignment TUiCustomGlyphButton::GetControlsAlignment() const {
    // Reports taLeftJustify only for right-to-left alignment with taRightJustify; every other
    // case, left to right with taLeftJustify included, reports taRightJustify.
    return UseRightToLeftAlignment() && alignment_ == taRightJustify ? taLeftJustify
                                                                     : taRightJustify;
}

TUiButtonDisplayState TUiCustomGlyphButton::DisplayState() const {
    // The tests run in order of precedence: a disabled button never shows as pressed or hot, and a
    // pressed one never shows as hot.
    if (!Enabled()) return bdsDisabled;
    if (ShowPressed()) return bdsDown;
    if (MouseInControl()) return bdsHot;
    return bdsNormal;
}

TUiGlyphColors TUiCustomGlyphButton::GlyphColors() const {
    TUiGlyphColors colors;
    colors.Frame = frameColor_;
    colors.Check = HighlightColor();
    colors.Fill = fillColor_;
    colors.Focus = focusColor_;
    colors.Disabled = disabledColor_;
    HotColors(colors.HotLight, colors.Hot);
    colors.ReadOnly = readOnlyColor_;
    return colors;
}

void TUiCustomGlyphButton::ExtractGlyph(int index, TBitmap* destination, TBitmap* source,
                                        int width, int height) {
    // Copies one cell of a horizontal strip: with width 13, index 2 takes source columns 26 to 39.
    destination->SetSize(width, height);
    destination->Canvas()->CopyRect(TRect(0, 0, width, height), source->Canvas(),
                                    TRect(index * width, 0, (index + 1) * width, height));
}

void TUiCustomGlyphButton::ComposeGlyph(TCanvas* canvas, TBitmap* glyph, TBitmap* work,
                                        const TRect& place) {
    const TRect r(0, 0, glyphWidth_, glyphHeight_);
    work->SetSize(glyphWidth_, glyphHeight_);
    // When transparent, what is already painted under the glyph's place is copied into work, and
    // the glyph is drawn over it without its key colour. That key is clBtnFace under visual
    // styles, else transparentColor_.
    if (Transparent()) {
        work->Canvas()->CopyRect(r, canvas, place);
        const TColor key = ThemeServices()->GetThemesEnabled() ? clBtnFace : transparentColor_;
        DrawFullTransparentBitmap(work->Canvas(), glyph, r, r, key);
    } else {
        // When opaque, BrushCopy draws the glyph with its transparentColor_ pixels replaced by the
        // control colour.
        work->Canvas()->Brush()->SetColor(Color());
        work->Canvas()->BrushCopy(r, glyph, r, transparentColor_);
    }
}

void TUiCustomGlyphButton::DrawGlyph(TCanvas* canvas) {
    if (!canvas) canvas = Canvas();
    // A zero size, as with an empty custom strip, draws nothing.
    if (glyphWidth_ <= 0 || glyphHeight_ <= 0) return;
    const TRect place = GlyphRect();
    TBitmap glyph, work, window;
    glyph.SetSize(glyphWidth_, glyphHeight_);
    SelectGlyph(&glyph);
    ComposeGlyph(canvas, &glyph, &work, place);
    TBitmap* shown = &work;
    // Custom strips get a second pass that turns their winMaskColor_ pixels into clWindow.
    if (useCustomGlyphs_) {
        const TRect r(0, 0, glyphWidth_, glyphHeight_);
        window.SetSize(glyphWidth_, glyphHeight_);
        window.Canvas()->Brush()->SetColor(clWindow);
        window.Canvas()->BrushCopy(r, &work, r, winMaskColor_);
        shown = &window;
    }
    // The base does nothing here; the radio button blends its circle's edge into the frame colour.
    if (Transparent()) BlendButtonFrame(shown);
    canvas->Draw(place.Left, place.Top, shown);
}

void TUiCustomGlyphButton::Paint() {
    // Nothing is painted while the control is being destroyed.
    if (InState(csDestroying)) return;
    const int w = Width(), h = Height();
    TBitmap offscreen;
    offscreen.SetSize(w, h);
    TCanvas* canvas = offscreen.Canvas();
    canvas->SetFont(Font());
    canvas->Brush()->SetColor(Color());
    // The background is rebuilt only after something marked it stale: an erase, resize, colour,
    // enabled or transparency change, or new glyphs. Otherwise the saved copy is reused on each
    // paint.
    if (backgroundStale_) {
        background_->SetSize(w, h);
        if (Transparent()) {
            background_->Canvas()->CopyRect(TRect(0, 0, w, h), Canvas(), TRect(0, 0, w, h));
        } else {
            background_->Canvas()->Brush()->SetColor(Color());
            background_->Canvas()->FillRect(TRect(0, 0, w, h));
        }
        backgroundStale_ = false;
    }
    canvas->Draw(0, 0, background_);
    DrawGlyph(canvas);
    // Mirrored as the glyph's place is; DT_RTLREADING comes with Draw3DText.
    const bool rtl = UseRightToLeftAlignment();
    const bool glyphRight = rtl == (alignment_ == taRightJustify);
    TRect caption = InflatedRect(GetClientRect(), -1, -1);
    // In a 100-pixel button with the glyph on the left, the caption runs from x = 1 + 13 + 4 = 18
    // to 99.
    if (glyphRight) caption.Right -= glyphWidth_ + 4;
    else caption.Left += glyphWidth_ + 4;
    Draw3DText(canvas, caption, DT_WORDBREAK | DT_EXPANDTABS | (rtl ? DT_RIGHT : 0));
    // The focus border is drawn only with a non-empty caption. When the trimmed text plus 3 is
    // narrower, the border is cut to that width on the reading side. It always spans the full
    // height.
    if (Focused() && !Caption().IsEmpty()) {
        TRect focus = InflatedRect(caption, 1, 1);
        canvas->SetFont(Font());
        const int textWidth = canvas->TextWidth(Caption().Trim()) + 3;
        if (textWidth < focus.Width()) {
            if (rtl) focus.Left = focus.Right - textWidth;
            else focus.Right = focus.Left + textWidth;
        }
        focus.Top = 0;
        focus.Bottom = h;
        DrawFocusBorder(canvas, focus);
    }
    // The finished image reaches the screen in one copy, so the layers never show one by one.
    Canvas()->Draw(0, 0, &offscreen);
}

void TUiCustomGlyphButton::Dispatch(TMessage& message) {
    // A press whose release will not come is over: the focus may come by the keyboard again.
    if (mouseDriven_ && TakesTheMouseAway(this, message)) mouseDriven_ = false;
    switch (message.Msg) {
    // A nonzero Result tells Windows the background is erased; the next Paint rebuilds the cache
    // from what the base drew.
    case WM_ERASEBKGND:
        TUiCustomButton::Dispatch(message);
        backgroundStale_ = true;
        message.Result = 1;
        return;
    case WM_SIZE:
        backgroundStale_ = true;
        return TUiCustomButton::Dispatch(message);
    case CM_ENABLEDCHANGED:
    case CM_PARENTCOLORCHANGED:
    case CM_COLORCHANGED:  // the background is filled with the colour, the button's own as well
        backgroundStale_ = true;
        TUiCustomButton::Dispatch(message);
        Invalidate();
        return;
    default:
        TUiCustomButton::Dispatch(message);
    }
}

// A transparent button shows the parent's image, which Paint then takes as its background.
void TUiCustomGlyphButton::PaintBackground(HDC dc) {
    if (Transparent()) DrawParentImage(this, dc);
}

// After the base takes the action's other settings, Checked comes from the action unless defaults
// are being checked and the button is already checked.
void TUiCustomGlyphButton::ActionChange(TObject* sender, bool checkDefaults) {
    TUiCustomButton::ActionChange(sender, checkDefaults);
    if (auto* action = dynamic_cast<TCustomAction*>(sender))
        if (!checkDefaults || !GetChecked()) SetChecked(action->Checked());
}

// Every action link made for this button is a TUiCheckedActionLink, so the action's Checked
// reaches the button without a click.
TControlActionLinkClass TUiCustomGlyphButton::GetActionLinkClass() {
    return [](TControl* client) -> TControlActionLinkBase* {
        return new TUiCheckedActionLink(client);
    };
}

void TUiCustomGlyphButton::KeyPress(char& key) {
    // With TabOnEnter, Enter is swallowed and a Tab key-down is posted, so focus moves on as if
    // Tab were pressed once the queue reaches it.
    if (tabOnEnter_ && key == '\r') {
        key = 0;
        PostMessageA(WindowHandle(), WM_KEYDOWN, VK_TAB, 0);
        return;
    }
    TUiCustomButton::KeyPress(key);
}

void TUiCustomGlyphButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Marks the press as mouse-driven before the base handles it. The radio button's WM_SETFOCUS
    // then does not treat the focus this press brings as keyboard focus, and the check box's
    // ChangeState can ignore read-only clicks.
    mouseDriven_ = true;
    TUiCustomButton::MouseDown(button, shift, x, y);
}

void TUiCustomGlyphButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The flag is cleared only when Survives returns true for the base MouseUp, whose handlers may
    // free the button.
    if (Survives([&] { TUiCustomButton::MouseUp(button, shift, x, y); })) mouseDriven_ = false;
}

// ---------------------------------------------------------------------------------------------
TUiRadioButton::TUiRadioButton(TComponent* owner) : TUiCustomGlyphButton(owner) {
    glyphStateCount_ = 6;
    SetAlignmentVertical(avTop);
    // Not a tab stop until checked; SetChecked gives the tab stop to the checked button.
    SetTabStop(false);
}

void TUiRadioButton::SetChecked(bool value) {
    // Repeated values stop here, which also ends the recursion from the sibling loop. An unchecked
    // sibling returns at once, and a checked one repaints and then returns without a click because
    // value is false.
    if (!StoreChanged(checked_, value)) return;
    SetTabStop(value);
    Repaint();
    if (!value) return;
    // Only TUiRadioButton siblings in the same parent are unchecked, so each parent forms its own
    // group.
    if (TWinControl* parent = Parent()) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* sibling = dynamic_cast<TUiRadioButton*>(parent->Controls(i));
            if (sibling && sibling != this) sibling->SetChecked(false);
        }
    }
    // OnClick runs only for the button that became checked, and not while the action link is
    // setting it.
    if (!ClicksSuppressed()) Click();
}

void TUiRadioButton::SetReadOnly(bool value) {
    TUiCustomGlyphButton::SetReadOnly(value);
    Repaint();
    TWinControl* parent = Parent();
    if (!parent) return;
    // Spreads the flag to every radio sibling, skipping any that already holds the value, so a
    // sibling's own spreading stops instead of coming back here. With buttons A, B and C, setting
    // A makes B and C follow, and their loops find the others already set.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        auto* sibling = dynamic_cast<TUiRadioButton*>(parent->Controls(i));
        if (sibling && sibling != this && sibling->ReadOnly() != value)
            sibling->SetReadOnly(value);
    }
}

void TUiRadioButton::ChangeState() {
    // A click on a checked or read-only radio button changes nothing; a button becomes unchecked
    // only when a sibling is checked.
    if (!checked_ && !ReadOnly()) SetChecked(true);
}

void TUiRadioButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_SETFOCUS:
        // Focus that did not come from a mouse press checks the button unless it is read-only; a
        // mouse press is left to the click.
        if (!Survives([&] { TUiCustomGlyphButton::Dispatch(message); })) return;
        if (!mouseDriven_ && !ReadOnly()) SetChecked(true);
        return;
    case CM_DIALOGCHAR:
        // Read as the check box's rule: the accelerator is the button's only while it can take
        // the focus (a disabled or hidden one would refuse it), else it goes on to the others.
        if (IsAccel(static_cast<uint16_t>(message.WParam), Caption()) && CanFocus()) {
            SetFocus();
            message.Result = 1;
            return;
        }
        return TUiCustomGlyphButton::Dispatch(message);
    case CM_DIALOGKEY:
        // Down with no shift key on a focusable button runs Click and claims the key; other keys
        // go to the base.
        if (message.WParam == VK_DOWN && KeyDataToShiftState(message.LParam).empty() &&
            CanFocus()) {
            if (!ClicksSuppressed()) Click();
            message.Result = 1;
            return;
        }
        return TUiCustomGlyphButton::Dispatch(message);
    case WM_LBUTTONDBLCLK:
        // The press runs OnMouseDown first, which may free the button.
        if (Survives([&] { TUiCustomGlyphButton::Dispatch(message); }) && OnDblClick)
            OnDblClick(this);
        return;
    case BM_GETCHECK:
        // Answers the standard button query from checked_.
        message.Result = checked_ ? BST_CHECKED : BST_UNCHECKED;
        return;
    default:
        TUiCustomGlyphButton::Dispatch(message);
    }
}

void TUiRadioButton::SelectGlyph(TBitmap* glyph) {
    const TRect r(0, 0, GlyphWidth(), GlyphHeight());
    TCanvas* canvas = glyph->Canvas();
    const TUiButtonDisplayState display = DisplayState();
    if (UseCustomGlyphs()) {
        // Cells run 0 unchecked and 1 checked, then +2 for pressed and +4 for disabled, so a
        // disabled checked button takes cell 5, the last of six.
        int cell = checked_ ? 1 : 0;
        if (!Enabled()) cell += 4;
        else if (ShowPressed()) cell += 2;
        ExtractGlyph(cell, glyph, CustomGlyphs(), GlyphWidth(), GlyphHeight());
    } else if (ThemeServices()->GetThemesEnabled()) {
        const int base = checked_ ? tbRadioButtonCheckedNormal : tbRadioButtonUncheckedNormal;
        // Offsets from the normal detail are 0 normal, 1 hot, 2 pressed and 3 disabled, which the
        // code takes as consecutive theme values.
        const int step = display == bdsDisabled ? 3 : display == bdsDown ? 2 : display == bdsHot ? 1 : 0;
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
        ThemeServices()->DrawElement(
            canvas->Handle(),
            TThemeServices::GetElementDetails(static_cast<TThemedButton>(base + step)), r);
    } else if (HotTrack()) {
        DrawRadioButton(canvas, r, checked_, display, Focused(), HotTrackStyle(), GlyphColors(),
                        Color(), Transparent(), TransparentColor(), ReadOnly(),
                        ReadOnlyColorOnFocus());
    } else {
        // The classic circle is drawn over transparentColor_, which ComposeGlyph then leaves out
        // or replaces with the control colour.
        canvas->Brush()->SetColor(TransparentColor());
        canvas->FillRect(r);
        UINT state = DFCS_BUTTONRADIO | DFCS_TRANSPARENT;
        if (checked_) state |= DFCS_CHECKED;
        if (ShowPressed()) state |= DFCS_PUSHED;
        if (!Enabled()) state |= DFCS_INACTIVE;
        RECT rc = ToRECT(r);
        DrawFrameControl(canvas->Handle(), &rc, DFC_BUTTON, state);
    }
}

// The blended points are those of the 13 x 13 circle: a custom glyph of another size has edges
// of its own, which they would not fit, and is left as drawn.
void TUiRadioButton::BlendButtonFrame(TBitmap* glyph) {
    if (GlyphWidth() != 13 || GlyphHeight() != 13) return;
    static const TPoint strong[] = {{4, 0},  {8, 0},  {2, 1},  {10, 1}, {1, 2},  {11, 2},
                                    {0, 4},  {12, 4}, {0, 8},  {12, 8}, {1, 10}, {11, 10},
                                    {2, 11}, {10, 11}, {4, 12}, {8, 12}};
    static const TPoint faint[] = {{3, 0}, {9, 0}, {0, 3}, {12, 3},
                                   {0, 9}, {12, 9}, {3, 12}, {9, 12}};
    TCanvas* canvas = glyph->Canvas();
    for (const TPoint& p : strong)
        canvas->SetPixels(p.X, p.Y, BlendColors(FrameColor(), canvas->Pixels(p.X, p.Y), 128));
    for (const TPoint& p : faint)
        canvas->SetPixels(p.X, p.Y, BlendColors(FrameColor(), canvas->Pixels(p.X, p.Y), 40));
}

// ---------------------------------------------------------------------------------------------
TUiCustomCheckBox::TUiCustomCheckBox(TComponent* owner) : TUiCustomGlyphButton(owner) {
    // Nine strip cells: each of the three states as normal, pressed and disabled.
    glyphStateCount_ = 9;
    SetAlignmentVertical(avTop);
}

void TUiCustomCheckBox::SetState(TCheckBoxState value) {
    // Equal states stop here, so neither a repaint nor OnClick follows.
    if (!StoreChanged(state_, value)) return;
    Repaint();
    if (!ClicksSuppressed()) Click();
}

void TUiCustomCheckBox::InitState(TCheckBoxState value) {
    state_ = value;
    Repaint();
}

// Checking or unchecking, even from grayed, goes through SetState, so OnClick runs unless clicks
// are suppressed.
void TUiCustomCheckBox::SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }

void TUiCustomCheckBox::ChangeState() {
    // A mouse click on a read-only box changes nothing; the keyboard paths test ReadOnly
    // themselves before calling here.
    if (mouseDriven_ && ReadOnly()) return;
    SetState(NextCheckBoxState(state_, allowGrayed_));
}

void TUiCustomCheckBox::KeyDown(uint16_t& key, TShiftState shift) {
    // The base handler may free the control, and then nothing below runs.
    if (!Survives([&] { TUiCustomGlyphButton::KeyDown(key, shift); })) return;
    if (ReadOnly() || (key != VK_ESCAPE && key != VK_SPACE)) return;
    // Space arms the toggle and shows the box pressed. Escape disarms it and lifts the press, so
    // the later Space release toggles nothing.
    spaceArmed_ = showPressed_ = key == VK_SPACE;
    Repaint();
}

void TUiCustomCheckBox::KeyUp(uint16_t& key, TShiftState shift) {
    if (!Survives([&] { TUiCustomGlyphButton::KeyUp(key, shift); })) return;
    if (key != VK_SPACE || ReadOnly()) return;
    showPressed_ = false;
    // The state changes only when this Space release follows an armed press, and the repaint runs
    // only if the control survives that change's handlers.
    if (spaceArmed_ && !Survives([this] { ChangeState(); })) return;
    Repaint();
}

void TUiCustomCheckBox::DoExit() {
    if (!Survives([this] { TUiCustomGlyphButton::DoExit(); })) return;
    // Losing focus in the middle of a press lifts the pressed look, so it is not left drawn.
    showPressed_ = false;
    Repaint();
}

void TUiCustomCheckBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<uint16_t>(message.WParam), Caption()) && CanFocus()) {
            // The accelerator is claimed even when focus does not arrive or the box is read-only;
            // only a box that ends up focused and editable toggles.
            message.Result = 1;
            if (!Survives([this] { SetFocus(); }) || !Focused() || ReadOnly()) return;
            if (Survives([this] { ChangeState(); })) Repaint();
            return;
        }
        return TUiCustomGlyphButton::Dispatch(message);
    case BM_GETCHECK:
        // Answers with the state's ordinal, in the order the State property lists cbUnchecked,
        // cbChecked and cbGrayed.
        message.Result = state_;
        return;
    default:
        TUiCustomGlyphButton::Dispatch(message);
    }
}

void TUiCustomCheckBox::SelectGlyph(TBitmap* glyph) {
    const TRect r(0, 0, GlyphWidth(), GlyphHeight());
    TCanvas* canvas = glyph->Canvas();
    const TUiButtonDisplayState display = DisplayState();
    if (UseCustomGlyphs()) {
        // Cells run in state order, then +3 for pressed and +6 for disabled: a disabled grayed box
        // takes cell 2 + 6 = 8, the last of nine.
        int cell = state_;
        if (!Enabled()) cell += 6;
        else if (ShowPressed()) cell += 3;
        ExtractGlyph(cell, glyph, CustomGlyphs(), GlyphWidth(), GlyphHeight());
    } else if (ThemeServices()->GetThemesEnabled()) {
        static const TThemedButton bases[] = {tbCheckBoxUncheckedNormal, tbCheckBoxCheckedNormal,
                                              tbCheckBoxMixedNormal};
        const int step = display == bdsDisabled ? 3 : display == bdsDown ? 2 : display == bdsHot ? 1 : 0;
        const TThemedElementDetails details =
            TThemeServices::GetElementDetails(static_cast<TThemedButton>(bases[state_] + step));
        // The parent's background is painted behind the themed box only once a window handle
        // exists.
        if (HandleAllocated())
            ThemeServices()->DrawParentBackground(WindowHandle(), canvas->Handle(), &details, true);
        ThemeServices()->DrawElement(canvas->Handle(), details, r);
    } else if (HotTrack()) {
        DrawCheckBox(canvas, r, state_, display, Focused(), HotTrackStyle(), GlyphColors(),
                     ReadOnly(), ReadOnlyColorOnFocus());
    } else {
        UINT frame = DFCS_BUTTONCHECK;
        if (state_ == cbChecked) frame |= DFCS_CHECKED;
        // Grayed is drawn as a checked three-state box.
        if (state_ == cbGrayed) frame |= DFCS_CHECKED | DFCS_BUTTON3STATE;
        if (ShowPressed()) frame |= DFCS_PUSHED;
        if (!Enabled()) frame |= DFCS_INACTIVE;
        RECT rc = ToRECT(r);
        DrawFrameControl(canvas->Handle(), &rc, DFC_BUTTON, frame);
    }
}
