/*
 * Implements bitmap buttons whose stock kinds bring a preset caption, default and cancel roles,
 * modal result and a resource glyph, plus a menu button that drops a popup menu below itself. The
 * KindPresets table drives both SetKind, which applies a row, and GetKind, which turns a stock
 * button into bkCustom once any preset value no longer matches. The caption and glyph rectangles
 * are laid out from margin, spacing and layout, and the menu button narrows them to make room for
 * its arrow. Property registration runs during static initialization, and preset-governed
 * properties are stored only for custom buttons. TDropDownPress swallows the click that follows a
 * drop-down, and a second press within 100 ms closes the menu without opening it again.
 */
#include "UiBitBtn.h"

#include <memory>

#include "UiGrafx.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"
#include "cl_actions.h"
#include "cl_forms.h"
#include "cl_imagelist.h"
#include "cl_menus.h"

namespace {

// One row per kind: the caption, the modal result, whether the button is default or cancel, and
// the resource name of its glyph.
struct TKindPreset {
    const char* Caption;
    TModalResult Result;
    bool IsDefault, IsCancel;
    const char* Resource;
};

// Indexed by TBitBtnKind. bkCustom has no stock glyph: its resource, named by the same rule,
// is not in the executable, and asking for it is the class library's resource error.
const TKindPreset KindPresets[] = {
    {"", mrNone, false, false, "UICOMMON_CUSTOM"},
    {"OK", mrOk, true, false, "UICOMMON_OK"},
    {"Cancel", mrCancel, false, true, "UICOMMON_CANCEL"},
    {"&Help", mrNone, false, false, "UICOMMON_HELP"},
    {"&Yes", mrYes, true, false, "UICOMMON_YES"},
    {"&No", mrNo, false, true, "UICOMMON_NO"},
    {"&Close", mrNone, false, false, "UICOMMON_CLOSE"},
    {"Abort", mrAbort, false, false, "UICOMMON_ABORT"},
    {"&Retry", mrRetry, false, false, "UICOMMON_RETRY"},
    {"&Ignore", mrIgnore, false, false, "UICOMMON_IGNORE"},
    {"&All", mrAll, false, false, "UICOMMON_ALL"},
};

// Holds at most one loaded glyph per kind, indexed by kind up to bkAll, and owns it for the life
// of the program.
std::unique_ptr<TBitmap> GlyphCache[bkAll + 1];

// DT_CALCRECT makes DrawTextA measure instead of draw and return the height of the caption wrapped
// to the rectangle's width.
constexpr UINT CaptionMeasureFlags =
    DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_VCENTER | DT_CENTER;

// A stock kind brings its own glyph, default and cancel roles and modal result.
bool IsCustom(TObject* button) { return static_cast<TUiBitBtn*>(button)->GetKind() == bkCustom; }

// Runs once during static initialization. The flag exists only so that the lambda is called.
const bool bitBtnPropertiesRegistered = [] {
    using C = TUiBitBtn;
    const TMetaClass* meta = C::StaticClass();
    TPropertyInfo caption = StringProperty<TControl>("Caption", &TControl::GetText,
                                                     &TControl::SetText);
    // A stock button's own caption is not written: bkOK captioned "OK" is skipped, while "Okay" or
    // any bkCustom caption is stored.
    caption.IsStored = [](TObject* o) {
        auto* button = static_cast<C*>(o);
        return button->GetKind() == bkCustom ||
               button->Caption() != KindPresets[button->GetKind()].Caption;
    };
    RegisterProperty(meta, caption);
    TPropertyInfo defaultButton =
        OrdinalProperty<C>("Default", pkBool, &C::Default, &C::SetDefault, 0);
    TPropertyInfo cancel = OrdinalProperty<C>("Cancel", pkBool, &C::Cancel, &C::SetCancel, 0);
    TPropertyInfo modalResult = OrdinalProperty<C>("ModalResult", pkInteger, &C::ModalResult,
                                                   &C::SetModalResult, mrNone);
    TPropertyInfo glyph = SubObjectProperty<C>("Glyph", &C::Glyph);
    TPropertyInfo numGlyphs = SubrangeProperty<TIntSubrange<1, 4>, C>(
        "NumGlyphs", &C::NumGlyphs, &C::SetNumGlyphs, 1);
    // These five are stored only for bkCustom, because SetKind supplies them again for any stock
    // kind that is read back.
    for (TPropertyInfo* info : {&defaultButton, &cancel, &modalResult, &glyph, &numGlyphs}) {
        info->IsStored = IsCustom;
        RegisterProperty(meta, *info);
    }
    RegisterProperty(meta, EnumProperty<C>("Kind", &C::GetKind, &C::SetKind,
                                           {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes",
                                            "bkNo", "bkClose", "bkAbort", "bkRetry", "bkIgnore",
                                            "bkAll"},
                                           bkCustom));
    RegisterProperty(meta, EnumProperty<C>("Layout", &C::Layout, &C::SetLayout,
                                           ButtonLayoutIdents(), blGlyphLeft));
    RegisterProperty(meta, OrdinalProperty<C>("Margin", pkInteger, &C::Margin, &C::SetMargin, 2));
    RegisterProperty(meta, OrdinalProperty<C>("Spacing", pkInteger, &C::Spacing, &C::SetSpacing,
                                              4));
    RegisterProperty(meta, ComponentProperty<C, TCustomImageList>("Images", &C::Images,
                                                                  &C::SetImages));
    RegisterProperty(meta, OrdinalProperty<C>("ImageIndex", pkInteger, &C::ImageIndex,
                                              &C::SetImageIndex, -1));
    RegisterProperty(meta, OrdinalProperty<C>("DisabledIndex", pkInteger, &C::DisabledIndex,
                                              &C::SetDisabledIndex, -1));
    using M = TUiMenuButton;
    RegisterProperty(M::StaticClass(), ComponentProperty<M, TPopupMenu>(
                                           "DropDownMenu", &M::DropDownMenu, &M::SetDropDownMenu));
    RegisterProperty(M::StaticClass(), OrdinalProperty<M>("ShowArrow", pkBool, &M::ShowArrow,
                                                          &M::SetShowArrow, 1));
    RegisterClasses({TUiBitBtn::StaticClass(), TUiMenuButton::StaticClass()});
    return true;
}();

}  // namespace

// The first call for a kind loads its bitmap; later calls return the same cached object, which
// callers must not free. If loading throws, as it does for bkCustom, the temporary is destroyed
// and the slot stays empty, so the next call tries again.
TBitmap* GetBitBtnGlyph(TBitBtnKind kind) {
    std::unique_ptr<TBitmap>& glyph = GlyphCache[kind];
    if (!glyph) {
        auto loaded = std::make_unique<TBitmap>();
        loaded->LoadFromResourceName(GetModuleHandleA(nullptr), KindPresets[kind].Resource);
        glyph = std::move(loaded);
    }
    return glyph.get();
}

// Returns the widest top-level item caption in the screen's menu font plus a fixed 56 pixels. A
// widest caption of 80 gives 136.
int MenuWidth(TControl* control, TPopupMenu* menu) {
    TControlCanvas canvas;
    canvas.SetControl(control);
    canvas.SetFont(Screen->MenuFont());
    int widest = 0;
    TMenuItem* items = menu->Items();
    for (int i = 0; i < items->Count(); ++i)
        widest = std::max(widest, canvas.TextWidth(items->Items(i)->Caption()));
    return widest + 56;
}

// Anchors the menu at the control's bottom-left corner in screen coordinates, or at the
// bottom-right for right-to-left. If the menu would pass the right edge of the work area, its
// right edge is lined up with the control's instead. Example: width 110, menu 150, p.X 1800 and
// right edge 1920 give 1950 > 1920, so p.X becomes 1760 and the menu ends at 1910, which is the
// control's right edge.
void PopupMenuBelow(TControl* control, TPopupMenu* menu) {
    const int width = control->Width();
    TPoint p = control->ClientToScreen(
        TPoint{control->UseRightToLeftAlignment() ? width : 0, control->Height()});
    HMONITOR monitor = MonitorFromPoint(POINT{p.X, p.Y}, MONITOR_DEFAULTTONULL);
    TWinControl* parent = control->Parent();
    // With no monitor under the point, the width of the active work area is used as the right
    // edge.
    const int right = monitor ? GetMonitorWorkArea(monitor).Right
                              : GetActiveWorkAreaWidth(parent ? parent->Handle() : nullptr);
    const int menuWidth = MenuWidth(control, menu);
    if (right < p.X + menuWidth) p.X -= menuWidth - width;
    menu->SetPopupComponent(control);
    menu->Popup(p.X, p.Y);
}

// Draws a filled downward triangle with its tip at (x, y) and a base 6 pixels wide, 3 pixels
// higher. It is grey when disabled.
void DrawDropDownArrow(TCanvas* canvas, int x, int y, bool enabled) {
    const TColor color = enabled ? clWindowText : clBtnShadow;
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    const TPoint arrow[] = {{x, y}, {x - 3, y - 3}, {x + 3, y - 3}};
    canvas->Polygon(arrow, 3);
}

bool TDropDownPress::Press(const std::function<void()>& dropDown) {
    // A press within 100 ms of the last drop-down is taken as the press that closes the menu. It
    // opens nothing, swallows the click that follows and resets the timer, so a third press opens
    // the menu again. Zero means no drop-down has been recorded.
    if (lastDropDown_ != 0 && GetTickCount() - lastDropDown_ < 100) {
        skipNextClick_ = true;
        lastDropDown_ = 0;
        ReleaseCapture();
        return true;
    }
    // If Survives reports false, the call may have freed the owner, so no member is touched
    // afterwards.
    if (!button_.Survives(dropDown)) return false;
    skipNextClick_ = true;
    lastDropDown_ = GetTickCount();
    return true;
}

// A one-shot flag: reading it clears it.
bool TDropDownPress::SkipsClick() {
    const bool skip = skipNextClick_;
    skipNextClick_ = false;
    return skip;
}

// ---------------------------------------------------------------------------------------------
TUiBitBtn::TUiBitBtn(TComponent* owner)
    : TUiButton(owner), glyph_(new TBitmap()), imageChangeLink_(new TChangeLink()) {
    // Any change to the glyph recounts its cells and repaints the button.
    glyph_->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
    imageChangeLink_->OnChange = [this](TObject* sender) { ImageListChanged(sender); };
}

TUiBitBtn::~TUiBitBtn() {
    // The button leaves the image list's change notifications before the link is freed, so the
    // list is left with no reference to a freed link.
    if (images_) images_->UnRegisterChanges(imageChangeLink_);
    imageChangeLink_->Free();
    glyph_->Free();
}

void TUiBitBtn::SetGlyph(TBitmap* value) {
    glyph_->Assign(value);
    // Only this path marks the glyph as modified, which makes GetKind drop a stock kind. SetKind
    // assigns the glyph directly and does not.
    glyphModified_ = true;
}

void TUiBitBtn::GlyphChanged(TObject*) {
    const int w = glyph_->Width(), h = glyph_->Height();
    // The cell count is read from a strip of square cells: 64×16 gives 4 and 80×16 gives 5, which
    // falls back to 1. 50×16 is not a multiple of the height, so numGlyphs_ keeps its value.
    if (h > 0 && w % h == 0) {
        const int count = w / h;
        numGlyphs_ = count >= 1 && count <= 4 ? count : 1;
    }
    Invalidate();
}

void TUiBitBtn::ImageListChanged(TObject*) {
    Update();
}

void TUiBitBtn::SetNumGlyphs(int value) {
    // The value is clamped into 1..4: 7 becomes 4 and 0 becomes 1.
    value = std::max(1, std::min(4, value));
    if (StoreChanged(numGlyphs_, value)) Invalidate();
}

void TUiBitBtn::SetLayout(TButtonLayout value) {
    if (StoreChanged(layout_, value)) Invalidate();
}

void TUiBitBtn::SetMargin(int value) {
    // -1 means centred. Anything below -1 is ignored.
    if (value >= -1 && StoreChanged(margin_, value)) Invalidate();
}

void TUiBitBtn::SetSpacing(int value) {
    if (StoreChanged(spacing_, value)) Invalidate();
}

void TUiBitBtn::SetImages(TCustomImageList* value) {
    if (RelinkImageList(this, images_, value, imageChangeLink_)) Invalidate();
}

void TUiBitBtn::SetImageIndex(int value) {
    if (StoreChanged(imageIndex_, value)) Invalidate();
}

void TUiBitBtn::SetDisabledIndex(int value) {
    if (StoreChanged(disabledIndex_, value)) Invalidate();
}

void TUiBitBtn::SetKind(TBitBtnKind value) {
    if (value == kind_) return;
    // Switching to bkCustom keeps every current value and changes only the kind.
    if (value == bkCustom) {
        kind_ = value;
        Invalidate();
        return;
    }
    const TKindPreset& preset = KindPresets[value];
    SetDefault(preset.IsDefault);
    SetCancel(preset.IsCancel);
    // While loading, a caption already read from the form is kept, and the preset caption is used
    // only when the caption is empty.
    if (!InState(csLoading) || Caption().IsEmpty()) SetCaption(preset.Caption);
    SetModalResult(preset.Result);
    glyph_->Assign(GetBitBtnGlyph(value));
    // Stock glyph strips are read as two cells, so a disabled button draws the second one.
    numGlyphs_ = 2;
    glyphModified_ = false;
    // kind_ is set last, after glyphModified_ has been cleared, so GetKind finds every preset
    // value matching.
    kind_ = value;
    Invalidate();
}

TBitBtnKind TUiBitBtn::GetKind() {
    if (kind_ != bkCustom) {
        const TKindPreset& preset = KindPresets[kind_];
        // The caption is not compared, so only the roles, the modal result or a glyph set through
        // SetGlyph demote the kind. bkOK followed by SetDefault(false) makes the next GetKind
        // return bkCustom for good.
        if (Default() != preset.IsDefault || Cancel() != preset.IsCancel ||
            ModalResult() != preset.Result || glyphModified_)
            kind_ = bkCustom;
    }
    return kind_;
}

void TUiBitBtn::Notification(TComponent* component, TOperation operation) {
    TUiButton::Notification(component, operation);
    // Drops the image list reference when that list is freed.
    if (operation == opRemove && component == images_) SetImages(nullptr);
}

// -1 is no distance but "centred": scaled it would become a margin the setter refuses, and the
// form would read the default back in its place.
void TUiBitBtn::ChangeScale(int multiplier, int divider) {
    TUiButton::ChangeScale(multiplier, divider);
    if (margin_ != -1) margin_ = MulDiv(margin_, multiplier, divider);
    // Spacing is always scaled. At 144/96, 4 becomes 6.
    spacing_ = MulDiv(spacing_, multiplier, divider);
}

void TUiBitBtn::ActionChange(TObject* sender, bool checkDefaults) {
    TUiButton::ActionChange(sender, checkDefaults);
    // The action's image index is taken unless checking defaults and an index is already set.
    if (auto* action = dynamic_cast<TCustomAction*>(sender))
        if (!checkDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
}

HPALETTE TUiBitBtn::GetPalette() { return glyph_->Palette(); }

TSize TUiBitBtn::GetImageSize() {
    if (images_ && imageIndex_ != -1) return {images_->Width(), images_->Height()};
    // Without a usable image list this is one cell of the glyph strip: 64×16 with 4 cells gives
    // 16×16.
    return {glyph_->Width() / numGlyphs_, glyph_->Height()};
}

bool TUiBitBtn::HasPicture() {
    return (images_ && imageIndex_ != -1) || !glyph_->Empty();
}

int TUiBitBtn::CaptionHeight() {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    RECT r = ToRECT(TUiButton::GetCaptionRect());
    const AnsiString text = Caption();
    return DrawTextA(canvas->Handle(), text.c_str(), -1, &r, CaptionMeasureFlags);
}

TRect TUiBitBtn::GetCaptionRect() {
    TRect r = TUiButton::GetCaptionRect();
    if (!HasPicture()) return r;
    const TSize size = GetImageSize();
    const int w = size.cx, h = size.cy;
    // With a fixed margin the caption gives up margin + spacing + picture size on the picture's
    // side. For left layout, margin 2, spacing 4 and width 16 give Left += 22.
    if (margin_ >= 0) {
        const int room = margin_ + spacing_;
        switch (layout_) {
        case blGlyphLeft: r.Left += room + w; break;
        case blGlyphRight: r.Right -= room + w; break;
        case blGlyphTop: r.Top += room + h; break;
        case blGlyphBottom: r.Bottom -= room + h; break;
        }
        return r;
    }
    const int th = CaptionHeight();
    // In centred mode, d is half the height left over by picture, spacing and text. Height 60, h
    // 16, th 13 and spacing 4 give d = 13, so for top layout the caption runs from Top + 29 to Top
    // + 42.
    const int d = (Height() - (h + th + spacing_)) / 2;
    switch (layout_) {
    case blGlyphLeft: r.Left += w + spacing_ - 1; break;
    case blGlyphRight: r.Right -= w + spacing_ - 1; break;
    case blGlyphTop:
        r.Top += d + h;
        r.Bottom = r.Top + th;
        break;
    case blGlyphBottom:
        r.Top += d;
        r.Bottom = r.Top + th;
        break;
    }
    return r;
}

TRect TUiBitBtn::GetGlyphRect() {
    const bool themed = Themed();
    TRect r = TUiButton::GetCaptionRect();
    // A pressed button's base rectangle moves one pixel left, and also one up when unthemed,
    // before the layout is applied. The shift at the end moves it back the other way.
    if (ShowPressed()) r = MovedRect(r, -1, themed ? 0 : -1);
    const TSize size = GetImageSize();
    const int w = size.cx, h = size.cy;
    if (margin_ >= 0) {
        switch (layout_) {
        case blGlyphLeft: r.Left += margin_; break;
        case blGlyphRight: r.Left = r.Right - margin_ - w; break;
        case blGlyphTop: r.Top += margin_; break;
        case blGlyphBottom: r.Top = r.Bottom - margin_ - h; break;
        }
    } else {
        const int th = CaptionHeight();
        const int d = (Height() - (h + th + spacing_)) / 2;
        switch (layout_) {
        case blGlyphLeft: break;
        case blGlyphRight: r.Left = r.Right - w; break;
        case blGlyphTop: r.Top = d; break;
        case blGlyphBottom: r.Top += th + d; break;
        }
    }
    // Centred across the other axis, with the odd pixel rounding down-right: a 20-pixel band and a
    // 16-pixel glyph give an offset of 2.
    if (layout_ == blGlyphLeft || layout_ == blGlyphRight)
        r.Top += (r.Bottom - r.Top - h + 1) / 2;
    else
        r.Left += (r.Right - r.Left - w + 1) / 2;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    if (ShowPressed()) r = MovedRect(r, themed ? 2 : 1, themed ? 0 : 1);
    return r;
}

void TUiBitBtn::DrawGlyph(TCanvas* canvas, const TRect& rect) {
    const int w = rect.Width(), h = rect.Height();
    // A strip narrower than its cell count has cells of no width: there is nothing to draw.
    if (w <= 0 || h <= 0) return;
    int cell = 0;
    // Cell 3 is the exclusive cell of a four-cell strip, cell 2 is pressed (needs three or more
    // cells) and cell 1 is disabled (needs two or more). Otherwise cell 0 is used.
    if (numGlyphs_ == 4 && State() == bsExclusive) cell = 3;
    else if (numGlyphs_ >= 3 && (State() == bsDown || ShowPressed())) cell = 2;
    else if (numGlyphs_ >= 2 && !Enabled()) cell = 1;
    // The background under the rectangle is copied into a work bitmap first, so the glyph's
    // transparent pixels show the button face when the result is drawn back.
    TBitmap work;
    work.SetSize(w, h);
    work.Canvas()->Brush()->SetColor(Color());
    work.Canvas()->CopyRect(TRect(0, 0, w, h), canvas, rect);
    DrawFullTransparentBitmap(work.Canvas(), glyph_, TRect(0, 0, w, h),
                              TRect(cell * w, 0, cell * w + w, h), glyph_->TransparentColor());
    canvas->Draw(rect.Left, rect.Top, &work);
}

void TUiBitBtn::DrawImage(TCanvas* canvas, const TRect& rect) {
    if (!images_) return;
    // Without a disabled index, the list draws imageIndex_ itself in its disabled style. With one,
    // that index is drawn normally while the button is disabled.
    if (disabledIndex_ == -1) {
        if (imageIndex_ != -1) images_->Draw(canvas, rect.Left, rect.Top, imageIndex_, Enabled());
        return;
    }
    const int index = Enabled() ? imageIndex_ : disabledIndex_;
    if (index != -1) images_->Draw(canvas, rect.Left, rect.Top, index, true);
}

void TUiBitBtn::DrawButtonContent(TCanvas* canvas) {
    TUiButton::DrawButtonContent(canvas);
    // Only a custom button uses its image list. A stock kind draws its glyph, and this GetKind
    // call may demote it first.
    if (GetKind() == bkCustom && images_ && imageIndex_ != -1)
        DrawImage(canvas, GetGlyphRect());
    else if (!glyph_->Empty())
        DrawGlyph(canvas, GetGlyphRect());
}

// ---------------------------------------------------------------------------------------------
TUiMenuButton::TUiMenuButton(TComponent* owner) : TUiBitBtn(owner) {
    // Without double clicks, a quick second click reaches MouseDown as an ordinary press.
    ControlStyle.erase(csDoubleClicks);
    SetDragMode(dmManual);
    SetWidth(110);
}

void TUiMenuButton::SetDropDownMenu(TPopupMenu* value) {
    dropDownMenu_ = value;
    // Registers for a free notification so that Notification can clear the pointer when the menu
    // is freed.
    if (value) value->FreeNotification(this);
}

void TUiMenuButton::SetShowArrow(bool value) {
    if (StoreChanged(showArrow_, value)) Invalidate();
}

void TUiMenuButton::Notification(TComponent* component, TOperation operation) {
    TUiBitBtn::Notification(component, operation);
    if (operation == opRemove && component == dropDownMenu_) dropDownMenu_ = nullptr;
}

void TUiMenuButton::DropDown() {
    if (OnDropDown) OnDropDown(dropDownMenu_);
}

void TUiMenuButton::DoDropDown() {
    if (!dropDownMenu_) return;
    // OnDropDown may free the button or take its menu away.
    if (Survives([this] { DropDown(); }) && dropDownMenu_) PopupMenuBelow(this, dropDownMenu_);
}

void TUiMenuButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiBitBtn::MouseDown(button, shift, x, y); })) return;
    // Only the left button, with no other shift state, opens the menu.
    if (!dropDownMenu_ || shift != TShiftState{ssLeft}) return;
    bool survived;
    {
        TLifeline::TFlagGuard lent(Lifeline(), mouseLent_);
        survived = press_.Press([this] { DoDropDown(); });
    }
    // The button is released through TUiCustomButton's MouseUp directly rather than through this
    // class's chain.
    if (survived) TUiCustomButton::MouseUp(button, shift, x, y);
}

void TUiMenuButton::Click() {
    // Swallows the click that follows a drop-down. With no menu, or when EnterClick() holds, the
    // button clicks normally. Otherwise it behaves like a left press.
    if (press_.SkipsClick()) return;
    if (!dropDownMenu_ || EnterClick()) return TUiBitBtn::Click();
    MouseDown(mbLeft, TShiftState{ssLeft}, 0, 0);
}

void TUiMenuButton::WndProc(TMessage& message) {
    // Leave tracking is requested once and requested again after each WM_MOUSELEAVE.
    if (message.Msg == WM_MOUSEMOVE && !trackingLeave_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, WindowHandle(), HOVER_DEFAULT};
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
    } else if (message.Msg == WM_MOUSELEAVE) {
        trackingLeave_ = false;
        // The class library tells the control it knows under the mouse itself, and one it has
        // told already is no longer inside: telling either again would fire OnMouseLeave twice.
        if (MouseInControl() && MouseControl() != this) Perform(CM_MOUSELEAVE);
    } else if (message.Msg == WM_KEYDOWN && message.WParam == VK_F4) {
        if (!Survives([this] { DoDropDown(); })) return;  // the menu's command freed it
        // F4 opens the menu, and the click that may follow is swallowed.
        press_.SkipNextClick();
    }
    TUiBitBtn::WndProc(message);
}

TRect TUiMenuButton::GetCaptionRect() {
    TRect r = TUiBitBtn::GetCaptionRect();
    if (showArrow_) {
        // 14 pixels are kept free for the arrow, on the left for right-to-left and on the right
        // otherwise.
        if (UseRightToLeftAlignment()) r.Left += 14;
        else r.Right -= 14;
    }
    return r;
}

TRect TUiMenuButton::GetGlyphRect() {
    TRect r = TUiBitBtn::GetGlyphRect();
    if (!showArrow_) return r;
    // A right-hand glyph moves clear of the arrow, and a top or bottom glyph moves half that
    // distance, so it stays centred in the narrowed caption area.
    if (Layout() == blGlyphRight) return MovedRect(r, -14, 0);
    if (Layout() == blGlyphTop || Layout() == blGlyphBottom) return MovedRect(r, -7, 0);
    return r;
}

void TUiMenuButton::Paint() {
    TUiBitBtn::Paint();
    if (!showArrow_) return;
    const int shift = ShowPressed() ? 1 : 0;
    // The arrow's tip sits 12 pixels from the right edge, or 8 from the left for right-to-left,
    // just below the vertical centre. It moves one pixel right and down while the button is
    // pressed.
    const int x = (UseRightToLeftAlignment() ? 8 : ClientWidth() - 12) + shift;
    const int y = ClientHeight() / 2 + 2 + shift;
    DrawDropDownArrow(Canvas(), x, y, Enabled());
}
