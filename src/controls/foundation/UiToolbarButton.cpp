/*
 * Implements two speed buttons. The first swaps in a hot glyph while the mouse is over it and
 * keeps its caption aside while that caption is hidden. The second, a subclass, drops a popup menu
 * down from a 15-pixel arrow part. Property registration runs once, at static initialisation. The
 * glyph swap lives in the enter and leave handling: on enter the normal glyph and its count are
 * saved into standardGlyph_ and standardNumGlyphs_, and on leave they are put back. In the menu
 * button, a left press on the arrow part runs DoDropDown through press_, and mouseLent_ stops the
 * menu's capture from cancelling that press.
 */
#include "UiToolbarButton.h"

#include "UiUtils.h"
#include "cl_actions.h"
#include "cl_filer.h"
#include "cl_imagelist.h"
#include "cl_menus.h"

namespace {

// Runs once, at static initialisation, through the initialiser of this constant. The last argument
// of each registration is the default value: HotNumGlyphs is limited to the subrange 1 to 4, and
// Margin defaults to 2, as set in the menu button's constructor.
const bool toolbarButtonPropertiesRegistered = [] {
    using C = TUiToolbarButton;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, StringProperty<C>("Caption", &C::GetCaption, &C::SetCaption));
    RegisterProperty(meta, SubObjectProperty<C>("HotGlyph", &C::HotGlyph));
    RegisterProperty(meta, SubrangeProperty<TIntSubrange<1, 4>, C>(
                               "HotNumGlyphs", &C::HotNumGlyphs, &C::SetHotNumGlyphs, 1));
    RegisterProperty(meta, OrdinalProperty<C>("UseHotGlyph", pkBool, &C::UseHotGlyph,
                                              &C::SetUseHotGlyph, 0));
    RegisterProperty(meta, OrdinalProperty<C>("IgnoreActionCaption", pkBool,
                                              &C::IgnoreActionCaption,
                                              &C::SetIgnoreActionCaption, 0));
    RegisterProperty(meta, OrdinalProperty<C>("ShowCaption", pkBool, &C::ShowCaption,
                                              &C::SetShowCaption, 1));
    RegisterProperty(meta, OrdinalProperty<C>("Flat", pkBool, &C::Flat, &C::SetFlat, 1));
    using M = TUiMenuToolbarButton;
    meta = M::StaticClass();
    RegisterProperty(meta, ComponentProperty<M, TPopupMenu>("DropDownMenu", &M::DropDownMenu,
                                                            &M::SetDropDownMenu));
    RegisterProperty(meta, OrdinalProperty<M>("ShowArrow", pkBool, &M::ShowArrow,
                                              &M::SetShowArrow, 1));
    RegisterProperty(meta, OrdinalProperty<M>("Margin", pkInteger, &M::Margin, &M::SetMargin, 2));
    RegisterClasses({TUiToolbarButton::StaticClass(), TUiMenuToolbarButton::StaticClass()});
    return true;
}();

}  // namespace

// Refusing the link makes the action leave the button's caption alone. Any other client falls back
// to the speed-button rule.
bool TUiToolbarButtonActionLink::IsCaptionLinked() const {
    auto* button = dynamic_cast<TUiToolbarButton*>(Client());
    if (button && button->IgnoreActionCaption()) return false;
    return TSpeedButtonActionLink::IsCaptionLinked();
}

// ---------------------------------------------------------------------------------------------
TUiToolbarButton::TUiToolbarButton(TComponent* owner)
    : TSpeedButton(owner), hotGlyph_(new TBitmap()), standardGlyph_(new TBitmap()) {
    // The OnChange hook means every Assign into hotGlyph_ recomputes hotNumGlyphs_ through
    // HotGlyphChanged.
    SetFlat(true);
    hotGlyph_->OnChange = [this](TObject* sender) { HotGlyphChanged(sender); };
}

void TUiToolbarButton::DefineProperties(TFiler* filer) {
    TSpeedButton::DefineProperties(filer);
    // The final argument means SaveCaption is written only while the caption is hidden, which is
    // the only time saveCaption_ holds the real text.
    filer->DefineProperty("SaveCaption", [this](TReader* reader) {
        saveCaption_ = reader->ReadString();
    }, [this](TWriter* writer) { writer->WriteString(saveCaption_); }, !showCaption_);
}

TUiToolbarButton::~TUiToolbarButton() {
    // Both bitmaps were created in the constructor and belong to the button alone.
    standardGlyph_->Free();
    hotGlyph_->Free();
}

void TUiToolbarButton::SetHotGlyph(TBitmap* value) {
    // The Assign fires hotGlyph_'s OnChange, so the glyph count is already recomputed when
    // UseHotGlyph is switched on.
    hotGlyph_->Assign(value);
    useHotGlyph_ = true;
}

void TUiToolbarButton::HotGlyphChanged(TObject*) {
    // The count is guessed from the width-to-height ratio, and only when the width is an exact
    // multiple of the height. For example, 64x16 gives 4, 80x16 gives 5 and falls back to 1, and
    // 50x16 keeps the old count. A height of 0 also leaves the count unchanged.
    const int w = hotGlyph_->Width(), h = hotGlyph_->Height();
    if (h > 0 && w % h == 0) hotNumGlyphs_ = w / h >= 5 ? 1 : std::max(1, w / h);
    Invalidate();
}

void TUiToolbarButton::SetHotNumGlyphs(int value) {
    // Clamped to the registered range 1..4, so 0 becomes 1 and 7 becomes 4.
    hotNumGlyphs_ = std::max(1, std::min(4, value));
    Invalidate();
}

// While hidden, the text kept is the one given: the text shown then is empty, and keeping that
// would lose the caption set.
void TUiToolbarButton::SetCaption(const AnsiString& value) {
    if (showCaption_) {
        SetText(value);
    } else {
        saveCaption_ = value;
        SetText("");
    }
}

// Hiding keeps the caption shown until then: one set while it was shown would otherwise be lost
// when it comes back.
void TUiToolbarButton::SetShowCaption(bool value) {
    if (value == showCaption_) return;
    if (!value) saveCaption_ = Caption();
    showCaption_ = value;
    SetText(value ? saveCaption_ : AnsiString());
    Invalidate();
}

void TUiToolbarButton::MouseEnterLeave(TMessage& message, bool inside) {
    // The flag is set before the base handler runs, so OnMouseEnter already sees the mouse as
    // inside. On leave it is cleared only after OnMouseLeave has run.
    if (inside) mouseInControl_ = true;
    TSpeedButton::Dispatch(message);
    const TNotifyEvent& handler = inside ? OnMouseEnter : OnMouseLeave;
    // If the handler freed the button, Survives is false and no member may be touched after this
    // point.
    if (handler && !Survives([&] { handler(this); })) return;
    if (!inside) mouseInControl_ = false;
    if (inside) {
        if (!useHotGlyph_ || !Enabled()) return;
        // When the flag is already set on entry, as MouseDown leaves it, it is only cleared and no
        // glyph is swapped.
        if (hotGlyphActive_) {
            hotGlyphActive_ = false;
        } else {
            standardGlyph_->Assign(Glyph());
            standardNumGlyphs_ = NumGlyphs();
            SetGlyph(hotGlyph_);
            SetNumGlyphs(hotNumGlyphs_);
            hotGlyphActive_ = true;
        }
    } else {
        // A count of 0 marks that no normal glyph is saved, so a leave without an earlier swap
        // restores nothing.
        if (standardNumGlyphs_ > 0) {
            SetGlyph(standardGlyph_);
            SetNumGlyphs(standardNumGlyphs_);
            standardNumGlyphs_ = 0;
        }
        hotGlyphActive_ = false;
    }
    Repaint();
}

void TUiToolbarButton::DialogChar(TMessage& message) {
    const bool accel = IsAccel(static_cast<uint16_t>(message.WParam), Caption());
    // The accelerator is matched against the caption now shown, so a hidden caption, which is
    // empty, never matches.
    if (!accel || !Enabled() || !Visible() || !Parent() || !Parent()->Showing()) {
        TSpeedButton::Dispatch(message);
        return;
    }
    // A grouped button toggles its latch before Click runs, just as a mouse press would.
    if (GroupIndex() > 0) {
        SetDown(!Down());
        if (Down()) Repaint();
    }
    Click();
    // A result of 1 tells the sender that the character was used.
    message.Result = 1;
}

void TUiToolbarButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
        return MouseEnterLeave(message, true);
    case CM_MOUSELEAVE:
        return MouseEnterLeave(message, false);
    case CM_DIALOGCHAR:
        return DialogChar(message);
    case CM_BUTTONPRESSED:
        // Tool buttons broadcast the same message; only a speed button is read as one.
        if (!dynamic_cast<TSpeedButton*>(message.Control())) return;
        return TSpeedButton::Dispatch(message);
    default:
        TSpeedButton::Dispatch(message);
    }
}

void TUiToolbarButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The base MouseDown may run handlers that free the button, so the flag is set only if the
    // button survived.
    if (!Survives([&] { TSpeedButton::MouseDown(button, shift, x, y); })) return;
    if (useHotGlyph_) hotGlyphActive_ = true;
}

void TUiToolbarButton::ActionChange(TObject* sender, bool checkDefaults) {
    // The caption is read before the base handler can overwrite it with the action's caption, so
    // it can be put back when IgnoreActionCaption is set.
    const AnsiString caption = Caption();
    TSpeedButton::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    TCustomImageList* images = action->ActionList() ? action->ActionList()->Images() : nullptr;
    const int index = action->ImageIndex();
    // The glyph is drawn only for an index inside the list's range. It is rendered onto a
    // clFuchsia-filled bitmap of the list's image size.
    if (images && index >= 0 && index < images->Count()) {
        TBitmap glyph;
        glyph.SetSize(images->Width(), images->Height());
        glyph.Canvas()->Brush()->SetColor(clFuchsia);
        glyph.Canvas()->FillRect(TRect(0, 0, images->Width(), images->Height()));
        images->Draw(glyph.Canvas(), 0, 0, index);
        SetGlyph(&glyph);
    }
    if (ignoreActionCaption_) SetText(caption);
    // With checkDefaults, a button that is already down is not pushed up by an unchecked action.
    if (!checkDefaults || !Down()) SetDown(action->Checked());
}

TControlActionLinkClass TUiToolbarButton::GetActionLinkClass() {
    // The factory makes actions link through TUiToolbarButtonActionLink, which is the class that
    // honours IgnoreActionCaption.
    return [](TControl* client) -> TControlActionLinkBase* {
        return new TUiToolbarButtonActionLink(static_cast<TSpeedButton*>(client));
    };
}

// ---------------------------------------------------------------------------------------------
TUiMenuToolbarButton::TUiMenuToolbarButton(TComponent* owner) : TUiToolbarButton(owner) {
    // Without double-click style, a quick second press arrives as an ordinary press rather than a
    // double click.
    ControlStyle.erase(csDoubleClicks);
    SetMargin(2);
    // A width of 40 leaves room for the 15-pixel arrow part that Paint and MouseDown use.
    SetWidth(40);
}

void TUiMenuToolbarButton::SetDropDownMenu(TPopupMenu* value) {
    dropDownMenu_ = value;
    // Registering for the free notification lets Notification clear the pointer when the menu is
    // destroyed.
    if (value) value->FreeNotification(this);
}

void TUiMenuToolbarButton::SetShowArrow(bool value) {
    if (StoreChanged(showArrow_, value)) Invalidate();
}

void TUiMenuToolbarButton::Notification(TComponent* component, TOperation operation) {
    TUiToolbarButton::Notification(component, operation);
    if (operation == opRemove && component == dropDownMenu_) dropDownMenu_ = nullptr;
}

void TUiMenuToolbarButton::DoDropDown() {
    if (!dropDownMenu_) return;
    const TLifeline::TWatch watch = Watch();
    // The handler receives the menu as its sender.
    if (OnDropDown) OnDropDown(dropDownMenu_);
    // OnDropDown, or the menu's command, may free the button; OnDropDown may take the menu.
    if (watch.Ended() || !dropDownMenu_) return;
    PopupMenuBelow(this, dropDownMenu_);
    // After the menu closes, a grouped button that is not down is clicked, provided the button
    // still exists.
    if (!watch.Ended() && GroupIndex() > 0 && !Down()) Click();
}

void TUiMenuToolbarButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiToolbarButton::MouseDown(button, shift, x, y); })) return;
    // Only a press with the left button alone drops the menu. With the arrow shown, the press must
    // fall in the last 15 pixels, for example x of 25 or more on a 40-pixel button; with no arrow,
    // any point counts.
    if (!dropDownMenu_ || shift != TShiftState{ssLeft} || (showArrow_ && x < Width() - 15))
        return;
    bool survived;
    {
        // The guard holds mouseLent_ set only for the duration of the press, so Dispatch ignores
        // the CM_CANCELMODE sent while the menu holds the mouse.
        TLifeline::TFlagGuard lent(Lifeline(), mouseLent_);
        survived = press_.Press([this] { DoDropDown(); });
    }
    // The press is ended here, with the speed button's own MouseUp, once the menu has closed and
    // only if the button survived.
    if (survived) TSpeedButton::MouseUp(button, shift, x, y);
}

void TUiMenuToolbarButton::Dispatch(TMessage& message) {
    // The menu the press drops down takes the mouse while it is open: that ends no press, whose
    // release follows as the menu closes.
    if (message.Msg == CM_CANCELMODE && mouseLent_) return;
    TUiToolbarButton::Dispatch(message);
}

void TUiMenuToolbarButton::Click() {
    // press_ decides whether this click is dropped.
    if (!press_.SkipsClick()) TUiToolbarButton::Click();
}

void TUiMenuToolbarButton::Paint() {
    TUiToolbarButton::Paint();
    if (!showArrow_) return;
    TCanvas* canvas = Canvas();
    const bool rtl = UseRightToLeftAlignment();
    const bool pressed = State() == bsDown;
    // The separator sits 15 pixels from the right edge, or from the left edge in right-to-left
    // layout. On a 40-pixel button it is at x = 25.
    const int x = rtl ? 15 : Width() - 15;
    // The separator is drawn only on a hot, enabled button or on a non-flat one.
    if ((MouseControl() == this && Enabled()) || !Flat()) {
        if (!pressed) {
            canvas->Pen()->SetColor(clBtnHighlight);
            canvas->MoveTo(x, 0);
            canvas->LineTo(x, Height());
        }
        canvas->Pen()->SetColor(clBtnShadow);
        // When raised, a highlight line on x with a shadow line just left of it gives a groove.
        // When pressed, only the shadow on x is drawn.
        const int shadowX = pressed ? x : x - 1;
        canvas->MoveTo(shadowX, 0);
        canvas->LineTo(shadowX, Height());
    }
    const int shift = pressed ? 1 : 0;
    // The arrow is centred 8 pixels in from the edge and 2 pixels below the middle. A press moves
    // it 1 pixel right and down, matching the pressed face.
    const int ax = (rtl ? 8 : ClientWidth() - 8) + shift;
    const int ay = ClientHeight() / 2 + 2 + shift;
    DrawDropDownArrow(canvas, ax, ay, Enabled());
}
