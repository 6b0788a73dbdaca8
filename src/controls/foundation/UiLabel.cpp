/*
 * Implements a label that adds sided borders, blinking, raised, recessed or shadowed text, flat or
 * curved rotation, caption condensing and a fly-by colour, plus a URL label that opens its target
 * through the shell. A static initializer registers the published properties of both classes.
 * Painting runs from Paint through DrawBorders and an optional fill to PaintCurvedText, or to
 * PaintText, which either hands off to PaintFlatText or draws each pass via PlaceVertically and
 * DrawPass. Passes supplies one ordered list of colour and offset layers to all three paths.
 * Setters that may trigger OnResize run that work inside Survives and stop if the label is gone.
 */
#include "UiLabel.h"

#include <shellapi.h>

#include <cmath>

#include "UiDrawing.h"
#include "UiUtils.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_sys.h"

namespace {

// Runs once during static initialization, registering the published properties of TUiLabel and
// TUiURLLabel with their metadata.
const bool labelPropertiesRegistered = [] {
    using C = TUiLabel;
    const TMetaClass* meta = C::StaticClass();
    PublishBorderProperties<C>(meta, fsNone);
    RegisterIntegers<C>(meta, {{"Angle", &C::Angle, &C::SetAngle, 0},
                               {"ShadowDepth", &C::ShadowDepth, &C::SetShadowDepth, 2},
                               {"TextMargin", &C::TextMargin, &C::SetTextMargin, 0}});
    // The intervals of the one list every blinking control shares: never stored in a label.
    TPropertyInfo intervalOff = OrdinalProperty<C>("BlinkIntervalOff", pkInteger,
                                                   &C::GetBlinkIntervalOff,
                                                   &C::SetBlinkIntervalOff, 500);
    TPropertyInfo intervalOn = OrdinalProperty<C>("BlinkIntervalOn", pkInteger,
                                                  &C::GetBlinkIntervalOn, &C::SetBlinkIntervalOn,
                                                  500);
    intervalOff.IsStored = intervalOn.IsStored = [](TObject*) { return false; };
    RegisterProperty(meta, intervalOff);
    RegisterProperty(meta, intervalOn);
    RegisterFlags<C>(meta, {{"Blinking", &C::Blinking, &C::SetBlinking, false},
                            {"FlyByEnabled", &C::FlyByEnabled, &C::SetFlyByEnabled, false},
                            {"LightTextStyle", &C::LightTextStyle, &C::SetLightTextStyle, false}});
    RegisterColors<C>(
        meta, {{"BlinkColor", &C::BlinkColor, &C::SetBlinkColor, clHighlight},
               {"FlyByColor", &C::FlyByColor, &C::SetFlyByColor, clHighlight},
               {"HighlightColor", &C::HighlightColor, &C::SetHighlightColor, clBtnHighlight},
               {"ShadowColor", &C::ShadowColor, &C::SetShadowColor, clBtnShadow}});
    RegisterProperty(meta, EnumProperty<C>("CondenseCaption", &C::CondenseCaption,
                                           &C::SetCondenseCaption,
                                           {"ccNone", "ccAtEnd", "ccWithinPath"}, ccNone));
    RegisterProperty(meta, EnumProperty<C>("CenterPoint", &C::CenterPoint, &C::SetCenterPoint,
                                           {"cpUpperLeft", "cpUpperCenter", "cpUpperRight",
                                            "cpLeftCenter", "cpCenter", "cpRightCenter",
                                            "cpLowerLeft", "cpLowerCenter", "cpLowerRight"},
                                           cpCenter));
    RegisterProperty(meta, EnumProperty<C>("Layout", &C::GetLayout, &C::SetLayout,
                                           {"tlTop", "tlCenter", "tlBottom"}, tlTop));
    RegisterProperty(meta, EnumProperty<C>("Rotation", &C::Rotation, &C::SetRotation,
                                           {"roNone", "roFlat", "roCurve"}, roNone));
    RegisterProperty(meta, EnumProperty<C>("TextStyle", &C::TextStyle, &C::SetTextStyle,
                                           TextStyleIdents(), tsNormal));
    RegisterProperty(meta, AboutProperty());
    // The URL label's font class publishes highlight colour and underline, the same values its
    // constructor sets.
    PublishFontDefaults(TUiURLLabelFont::StaticClass(), clHighlight, {fsUnderline});
    using U = TUiURLLabel;
    PublishParentFontDefault(U::StaticClass(), false);
    RegisterProperty(U::StaticClass(), StringProperty<U>("URL", &U::URL, &U::SetURL));
    RegisterProperty(U::StaticClass(), OrdinalProperty<U>("Visited", pkBool, &U::Visited,
                                                          &U::SetVisited, false));
    RegisterProperty(U::StaticClass(), OrdinalProperty<U>("UnvisitedColor", pkColor,
                                                          &U::UnvisitedColor,
                                                          &U::SetUnvisitedColor, clHighlight));
    RegisterProperty(U::StaticClass(), OrdinalProperty<U>("VisitedColor", pkColor,
                                                          &U::VisitedColor, &U::SetVisitedColor,
                                                          clPurple));
    RegisterProperty(U::StaticClass(), OrdinalProperty<U>("Cursor", pkInteger, &U::Cursor,
                                                          &U::SetCursor, crUiHandPoint));
    // Both classes are registered together once their properties are in place.
    RegisterClasses({meta, U::StaticClass()});
    return true;
}();

}  // namespace

TUiLabel::TUiLabel(TComponent* owner)
    : TLabel(owner), TUiSidedBorderSettings(this, fsNone), TUiBlinkSettings(this) {
    // The label paints its whole area. It starts in button-face colour but follows its parent's
    // colour, and records the font colour as both its normal and shown text colour for blinking.
    ControlStyle.insert(csOpaque);
    SetColor(clBtnFace);
    SetParentColor(true);
    normalTextColor_ = currentTextColor_ = Font()->Color();
    RegisterBlinkingControl(this);
}

void TUiLabel::BeforeDestruction() {
    // The frame controller is detached and the label leaves the shared blinking list before the
    // inherited teardown runs.
    SetFrameController(nullptr);
    UnregisterBlinkingControl(this);
    TLabel::BeforeDestruction();
}

void TUiLabel::SwitchToTrueTypeFont() {
    // The Verdana switch is skipped while loading; Loaded makes the same switch once loading ends.
    if (!InState(csLoading) && !IsTrueTypeFont(Font())) Font()->SetName("Verdana");
}

void TUiLabel::SetAngle(int value) {
    // Negative angles wrap once: -90 becomes 270, and 450 becomes 90.
    value = value < 0 ? 360 + value : value % 360;
    if (!StoreChanged(angle_, value)) return;
    // The new font and the new size run OnResize, which may free the label.
    if (angle_ != 0 && !Survives([this] { SwitchToTrueTypeFont(); })) return;
    // A non-zero angle with no rotation mode selects flat rotation.
    if (angle_ != 0 && rotation_ == roNone) rotation_ = roFlat;
    // Invalidate runs only if the label survives resizing.
    if (Survives([this] { AdjustBounds(); })) Invalidate();
}

// A form holds the angle and the centre point as they were set after the rotation.
void TUiLabel::SetRotation(TRotation value) {
    if (value == rotation_) return;
    // The new font runs OnResize, which may free the label.
    if (value != roNone && !Survives([this] { SwitchToTrueTypeFont(); })) return;
    rotation_ = value;
    // While loading, the streamed angle and centre point are kept. Otherwise any mode but roCurve
    // clears the angle, and roFlat recentres.
    if (!InState(csLoading)) {
        if (value != roCurve) angle_ = 0;
        if (value == roFlat) centerPoint_ = cpCenter;
    }
    Invalidate();
}

void TUiLabel::BlinkingStopped() {
    // Restores the normal colour so blinking never ends on the blink colour.
    currentTextColor_ = normalTextColor_;
    Invalidate();
}

void TUiLabel::SetCondenseCaption(TUiCondenseCaption value) {
    if (!StoreChanged(condenseCaption_, value)) return;
    // An ellipsis needs a fixed width to shorten against, so auto-size is turned off.
    if (value != ccNone) SetAutoSize(false);
    Invalidate();
}

void TUiLabel::SetFlyByEnabled(bool value) {
    if (!StoreChanged(flyByEnabled_, value)) return;
    if (!flyByEnabled_) {
        flyByShown_ = false;
        // Before the mouse ever entered nothing was saved: the font keeps the user's colour
        // rather than turning black.
        if (savedFlyByColor_) Font()->SetColor(*savedFlyByColor_);
    }
    Invalidate();
}

void TUiLabel::Notification(TComponent* component, TOperation operation) {
    TLabel::Notification(component, operation);
    // Each removed component is passed on so a frame controller being removed is noticed.
    if (operation == opRemove) FrameControllerRemoved(component);
}

// Older form files stored the sides of a frame the label no longer has.
void TUiLabel::DefineProperties(TFiler* filer) {
    TLabel::DefineProperties(filer);
    // Registered with a reader only and stored false, so old values are read and never written
    // back.
    filer->DefineProperty("FrameSides", &TUiOldPropReader::ReadOldSetProp, nullptr, false);
}

void TUiLabel::Loaded() {
    TLabel::Loaded();
    // Mirrors SetAngle for streamed values, then makes the TrueType switch skipped during loading.
    if (rotation_ == roNone && angle_ != 0) rotation_ = roFlat;
    if (rotation_ != roNone && !IsTrueTypeFont(Font()) &&
        !Survives([this] { Font()->SetName("Verdana"); }))
        return;
    normalTextColor_ = currentTextColor_ = Font()->Color();
    if (InState(csDesigning)) Invalidate();
}

void TUiLabel::Blink(TBlinkState state) {
    // bsOff shows BlinkColor and bsOn the normal colour. Refresh repaints at once rather than
    // waiting.
    currentTextColor_ = state == bsOff ? BlinkColor() : normalTextColor_;
    Refresh();
}

void TUiLabel::FollowFontColor() {
    if (InState(csLoading)) return;
    // While blinking, the shown colour is left to Blink.
    if (!Blinking()) normalTextColor_ = currentTextColor_ = Font()->Color();
    // Only TrueType fonts rotate here, so another font clears the angle.
    if (angle_ != 0 && !IsTrueTypeFont(Font())) angle_ = 0;
}

void TUiLabel::MouseEntered(bool entered) {
    if (!flyByEnabled_) return;
    // The colour is saved on entry. On leaving, the saved colour is restored, or the current one
    // is kept if nothing was saved.
    if (entered) savedFlyByColor_ = Font()->Color();
    flyByShown_ = entered;
    Font()->SetColor(entered ? flyByColor_ : savedFlyByColor_.value_or(Font()->Color()));
}

// The label is written with its own font colour, the colour shown given back after; the font's
// change notices run outside any destructor.
void TUiLabel::WriteState(TWriter* writer) {
    if (!flyByShown_) return TLabel::WriteState(writer);
    const TColor shown = Font()->Color();
    // savedFlyByColor_ always holds a value here, since MouseEntered saves it before flyByShown_
    // becomes true.
    Font()->SetColor(*savedFlyByColor_);
    TryFinally([&] { TLabel::WriteState(writer); }, [&] { Font()->SetColor(shown); });
}

void TUiLabel::Dispatch(TMessage& message) {
    // Blink messages are handled before any other dispatch.
    if (DispatchBlink(message)) return;
    switch (message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        MouseEntered(message.Msg == CM_MOUSEENTER);
        break;
    // The inherited handling sizes the label to its text: OnResize may free it.
    case CM_FONTCHANGED:
        if (!Survives([&] { TLabel::Dispatch(message); })) return;
        FollowFontColor();
        Invalidate();
        return;
    case CM_TEXTCHANGED:
        if (Survives([&] { TLabel::Dispatch(message); })) Invalidate();
        return;
    }
    TLabel::Dispatch(message);
}

void TUiLabel::FixClientRect(TRect& rect, bool withBorderWidth) {
    DeflateByBorders(rect, withBorderWidth);
}

void TUiLabel::AdjustForBorders(TRect& rect) {
    const int perSide = BorderPixelsPerSide();
    // Each bordered side adds BorderPixelsPerSide. With left and right borders of 2 pixels each,
    // the width grows by 4.
    for (TSide side : {sdLeft, sdRight})
        if (HasSide(borderSides_, side)) rect.Right += perSide;
    for (TSide side : {sdTop, sdBottom})
        if (HasSide(borderSides_, side)) rect.Bottom += perSide;
    if (rotation_ == roNone && textStyle_ == tsShadow) {
        rect.Right += shadowDepth_;
        rect.Bottom += shadowDepth_;
    }
    // The result is the bounding box of the rotated text. At 45° a 100×20 box becomes
    // RoundEven(120·0.707) = 85 pixels square. At 90° and 270°, a is π/2, so width and height
    // swap.
    if (rotation_ == roFlat && angle_ != 0 && angle_ != 180) {
        if (textStyle_ == tsShadow) {
            rect.Right += shadowDepth_ / 2;
            rect.Bottom += shadowDepth_ / 2;
        }
        const double w = rect.Right, h = rect.Bottom;
        double a = (angle_ % 90) * Pi / 180;
        if (angle_ == 90 || angle_ == 270) a += Pi / 2;
        rect.Right = RoundEven(w * std::cos(a) + h * std::sin(a));
        rect.Bottom = RoundEven(h * std::cos(a) + w * std::sin(a));
    }
}

UINT TUiLabel::CondenseFlag() const {
    // Maps the condense mode to DrawText's ellipsis flag, or 0 for none.
    return condenseCaption_ == ccAtEnd        ? DT_END_ELLIPSIS
           : condenseCaption_ == ccWithinPath ? DT_PATH_ELLIPSIS
                                              : 0;
}

void TUiLabel::AdjustBounds() {
    // No resizing while auto-size is off or while reading.
    if (!AutoSize() || InState(csReading)) return;
    TRect rect = ClientRect();
    FixClientRect(rect, true);
    // The rect is rebased to the origin with the inner size, then grown by the text.
    rect = TRect(0, 0, rect.Right - rect.Left, rect.Bottom - rect.Top);
    auto* canvas = static_cast<TControlCanvas*>(Canvas());
    ScreenDC dc;
    // The canvas is bound to a screen DC just for measuring and unbound on both the normal and the
    // exception path.
    canvas->BindDC(dc);
    try {
        // With DT_CALCRECT, the text's extent is written into rect rather than drawn.
        DoDrawText(rect, DT_CALCRECT | DT_EXPANDTABS | (WordWrap() ? DT_WORDBREAK : 0) |
                             CondenseFlag());
    } catch (...) {
        canvas->BindDC(nullptr);
        throw;
    }
    canvas->BindDC(nullptr);
    AdjustForBorders(rect);
    // A label whose text stands at the right keeps its right edge.
    const TAlignment alignment = Alignment();
    const bool right = UseRightToLeftAlignment() ? alignment == taLeftJustify
                                                 : alignment == taRightJustify;
    int left = Left();
    // A right-aligned label at left 10 and width 100 that shrinks to 80 moves to left 30, keeping
    // its right edge at 110.
    if (right) left += Width() - rect.Right;
    SetBounds(left, Top(), rect.Right, rect.Bottom);
}

void TUiLabel::Paint() {
    TCanvas* canvas = Canvas();
    const TRect inner =
        DrawBorders(canvas, TRect(0, 0, Width(), Height()), Color(), Transparent(), false);
    if (!Transparent()) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(inner);
    }
    // A clear brush keeps the text passes from painting backgrounds.
    canvas->Brush()->SetStyle(bsClear);
    if (rotation_ == roCurve)
        PaintCurvedText();
    else
        PaintText();
}

// Right to left, the alignment is mirrored when the control's alignment runs right to left
// (UseRightToLeftAlignment), and DT_RTLREADING follows the reading order (UseRightToLeftReading),
// as for every control's text: the two differ only for the BiDi modes that read right to left
// without mirroring, which keep the alignment as set.
UINT TUiLabel::DrawFlags() const {
    return DrawTextBiDiModeFlags(DrawTextAlignments[Alignment()]) | DT_EXPANDTABS |
           (WordWrap() ? DT_WORDBREAK : 0) | (ShowAccelChar() ? 0 : DT_NOPREFIX) | CondenseFlag();
}

// Layers are painted in order, with the caption last. Raised draws shadow at +1,+1 and then
// highlight at −1,−1, without the shadow in light style. Disabled text ends in an etched highlight
// at +1,+1 under button shadow at 0,0. stylesWhenDisabled keeps the style layers before those.
std::vector<TUiLabel::Pass> TUiLabel::Passes(int shadowOffset, int captionOffset,
                                             bool stylesWhenDisabled) const {
    std::vector<Pass> passes;
    if (Enabled() || stylesWhenDisabled) {
        switch (textStyle_) {
        case tsRaised:
            if (!lightTextStyle_) passes.push_back({shadowColor_, 1, 1});
            passes.push_back({highlightColor_, -1, -1});
            break;
        case tsRecessed:
            passes.push_back({highlightColor_, 1, 1});
            if (!lightTextStyle_) passes.push_back({shadowColor_, -1, -1});
            break;
        case tsShadow:
            passes.push_back({shadowColor_, shadowOffset, shadowOffset});
            break;
        case tsNormal:
            break;
        }
    }
    if (Enabled()) {
        // With shadowDepth 4, flat text passes e = 2: shadow at +2,+2 and caption at −2,−2.
        const int offset = textStyle_ == tsShadow ? -captionOffset : 0;
        passes.push_back({currentTextColor_, offset, offset});
    } else {
        passes.push_back({clBtnHighlight, 1, 1});
        passes.push_back({clBtnShadow, 0, 0});
    }
    return passes;
}

void TUiLabel::PaintText() {
    TRect rect = ClientRect();
    FixClientRect(rect, true);
    // The margin shrinks all four sides.
    InflateRect(reinterpret_cast<RECT*>(&rect), -textMargin_, -textMargin_);
    const UINT flags = DrawFlags();
    Canvas()->Font()->Assign(Font());
    if (rotation_ == roFlat) {
        PaintFlatText(rect, flags);
        return;
    }
    for (const Pass& pass : Passes(shadowDepth_, 0, false)) {
        // Each pass works on its own copy of the rect, placed vertically and then offset.
        TRect q = rect;
        PlaceVertically(q, flags);
        OffsetRect(reinterpret_cast<RECT*>(&q), pass.Dx, pass.Dy);
        DrawPass(q, flags, pass.Color);
    }
}

void TUiLabel::DrawPass(TRect rect, UINT flags, TColor color) {
    TCanvas* canvas = Canvas();
    canvas->Font()->SetColor(color);
    const HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(color));
    const AnsiString text = GetLabelText();
    RECT r = ToRECT(rect);
    DrawTextA(dc, text.c_str(), -1, &r, flags);
}

void TUiLabel::PlaceVertically(TRect& rect, UINT flags) {
    // For tlCenter or tlBottom, the text height is measured. With a 50-pixel rect and 20-pixel
    // text, the spare is 30, so the text moves down 15 or 30.
    if (GetLayout() != tlTop) {
        const AnsiString text = GetLabelText();
        RECT measured = ToRECT(rect);
        DrawTextA(Canvas()->Handle(), text.c_str(), -1, &measured, flags | DT_CALCRECT);
        const int spare = rect.Height() - (measured.bottom - measured.top);
        OffsetRect(reinterpret_cast<RECT*>(&rect), 0, GetLayout() == tlBottom ? spare : spare / 2);
    }
    // Shadowed text is pulled left when right-aligned, and up at the bottom, so the shadow stays
    // inside.
    if ((flags & DT_RIGHT) && textStyle_ == tsShadow)
        OffsetRect(reinterpret_cast<RECT*>(&rect), -shadowDepth_, 0);
    if (GetLayout() == tlBottom && textStyle_ == tsShadow)
        OffsetRect(reinterpret_cast<RECT*>(&rect), 0, -shadowDepth_);
}

// Picks the drawing point and text alignment for rotated text. At 0° it uses top-left or centre
// alignment; other angles align on the baseline.
TPoint TUiLabel::FlatReferencePoint(const TRect& r, int e, UINT& textAlign) {
    TCanvas* canvas = Canvas();
    const int textHeight = canvas->TextHeight("Pp");
    const int w = canvas->TextWidth(GetLabelText()) + e;
    const int h = textHeight + e;
    const double q = textHeight / 4.0;
    const double t = (angle_ + 90) * Pi / 180;
    const TAlignment alignment = Alignment();
    TPoint p(Width() / 2, Height() / 2);
    const int turnedX = p.X - RoundEven(std::cos(t) * q);
    textAlign = TA_BASELINE;
    switch (angle_) {
    case 0:
        p.X = alignment == taCenter ? p.X : alignment == taRightJustify ? r.Right - w - e : r.Left + e;
        p.Y -= h / 2;
        textAlign = alignment == taCenter ? TA_CENTER : TA_LEFT | TA_TOP;
        break;
    case 90:
        p.X = turnedX;
        p.Y = alignment == taCenter ? r.Bottom - (r.Bottom - w) / 2
              : alignment == taRightJustify ? r.Top + w + e
                                            : r.Bottom - e;
        break;
    case 180:
        p.X = alignment == taCenter ? r.Right - (r.Right - w) / 2
              : alignment == taRightJustify ? r.Left + w
                                            : r.Right - e;
        p.Y -= h / 4;
        break;
    case 270:
        p.X = turnedX;
        p.Y = alignment == taCenter ? (r.Bottom - w) / 2
              : alignment == taRightJustify ? r.Bottom - w - e
                                            : r.Top + e;
        break;
    default:
        // For other angles, the point sits a quarter text height off centre along angle + 90°. At
        // 45° with 16-pixel text, q = 4, giving +3,+3.
        p.X = turnedX;
        p.Y += RoundEven(std::sin(t) * q);
        textAlign = TA_BASELINE | TA_CENTER;
    }
    return p;
}

void TUiLabel::PaintFlatText(const TRect& rect, UINT) {
    TCanvas* canvas = Canvas();
    // In shadow style, e is half the shadow depth and pads both the extent and the offsets.
    const int e = textStyle_ == tsShadow ? shadowDepth_ / 2 : 0;
    UINT textAlign;
    const TPoint p = FlatReferencePoint(rect, e, textAlign);
    canvas->Font()->SetHandle(RotateFont(Font(), angle_));
    const HDC dc = canvas->Handle();
    // The previous alignment is kept and restored after the passes.
    const UINT oldAlign = SetTextAlign(dc, textAlign);
    const AnsiString text = GetLabelText();
    for (const Pass& pass : Passes(e, e, false)) {
        // The passes one pixel off clip to R moved with them, read by their offset: so do the
        // shadow and the caption when e is 1.
        const bool nudge = (pass.Dx == 1 || pass.Dx == -1) && pass.Dx == pass.Dy;
        TRect clip = rect;
        if (nudge) OffsetRect(reinterpret_cast<RECT*>(&clip), pass.Dx, pass.Dy);
        canvas->Font()->SetColor(pass.Color);
        // TextRect clips to clip while drawing at the reference point plus the pass offset.
        canvas->TextRect(clip, p.X + pass.Dx, p.Y + pass.Dy, text);
    }
    SetTextAlign(dc, oldAlign);
}

void TUiLabel::PaintCurvedText() {
    // The centre comes from a 3×3 grid of border-inset positions indexed by centerPoint_. The
    // radii shrink to half the size on the middle row or column. For 200×100 with border 1 and
    // cpCenter, c = (100, 50), rx = 98 and ry = 48.
    const int bw = BorderWidth(), d = 2 * bw, w = Width(), h = Height();
    static const int centreX[] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    static const int centreY[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    const int xs[] = {bw, w / 2, w - bw};
    const int ys[] = {bw, h / 2, h - bw};
    const TPoint c(xs[centreX[centerPoint_]], ys[centreY[centerPoint_]]);
    int rx = w - d, ry = h - d;
    if (centerPoint_ == cpCenter || centerPoint_ == cpLeftCenter || centerPoint_ == cpRightCenter)
        ry = h / 2 - d;
    if (centerPoint_ == cpCenter || centerPoint_ == cpUpperCenter || centerPoint_ == cpLowerCenter)
        rx = w / 2 - d;
    // No arc to lay the characters on.
    if (rx <= 0) return;

    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    const int lineHeight = canvas->TextHeight("Yy");
    // Each character advances by the width of "w" plus 2 pixels of arc, in radians. With an
    // 8-pixel "w" and rx 98, that is about 0.10.
    const double step = (canvas->TextWidth("w") + 2.0) / rx;
    const HDC dc = canvas->Handle();
    const UINT oldAlign = SetTextAlign(dc, TA_BASELINE | TA_CENTER);
    const std::vector<Pass> passes = Passes(shadowDepth_, 0, true);
    const AnsiString text = GetLabelText();
    double a = angle_ * Pi / 180;
    LOGFONTA description = {};
    GetObjectA(Font()->Handle(), sizeof description, &description);
    for (int i = 1; i <= text.Length(); ++i) {
        // Characters sit one line height inside the ellipse. As a decreases, x grows, so the text
        // runs clockwise from the angle.
        const int x = c.X - RoundEven(std::sin(a) * (rx - lineHeight));
        const int y = c.Y - RoundEven(std::cos(a) * (ry - lineHeight));
        // lfEscapement is in tenths of a degree, so π/2 gives 900.
        description.lfEscapement = RoundEven(a * 1800 / Pi);
        canvas->Font()->SetHandle(CreateFontIndirectA(&description));
        const AnsiString character = text.SubString(i, 1);
        // Every layer is drawn for a character before the next one.
        for (const Pass& pass : passes) {
            canvas->Font()->SetColor(pass.Color);
            canvas->TextOut(x + pass.Dx, y + pass.Dy, character);
        }
        a -= step;
    }
    SetTextAlign(canvas->Handle(), oldAlign);
}

TUiURLLabelFont::TUiURLLabelFont() {
    SetColor(clHighlight);
    SetStyle({fsUnderline});
}

TUiURLLabel::TUiURLLabel(TComponent* owner) : TUiLabel(owner) {
    SetTextStyle(tsNormal);
    UseFont(new TUiURLLabelFont);
    HCURSOR hand = nullptr;
    // The resource cursor is tried only on the platforms RunningUnder reports; otherwise, or on
    // failure, the system hand is used. Either is installed in Screen under crUiHandPoint.
    if (RunningUnder(Win95) || RunningUnder(WinNT))
        hand = LoadCursorA(static_cast<HINSTANCE>(HInstance), "UICOMMON_HANDCURSOR");
    if (!hand) hand = LoadCursor(nullptr, IDC_HAND);
    if (Screen) Screen->SetCursors(crUiHandPoint, hand);
    SetCursor(crUiHandPoint);
}

// A form stores the font's colour of its own: read, the visited state leaves it alone.
void TUiURLLabel::UpdateFontColor() {
    if (InState(csLoading)) return;
    // Changing the font colour shows the visited state.
    Font()->SetColor(visited_ ? visitedColor_ : unvisitedColor_);
    Invalidate();
}

void TUiURLLabel::SetVisited(bool value) {
    if (StoreChanged(visited_, value)) UpdateFontColor();
}

void TUiURLLabel::SetUnvisitedColor(TColor value) {
    if (StoreChanged(unvisitedColor_, value)) UpdateFontColor();
}

void TUiURLLabel::SetVisitedColor(TColor value) {
    if (StoreChanged(visitedColor_, value)) UpdateFontColor();
}

void TUiURLLabel::Click() {
    // The inherited click may free the label, so the shell is not touched afterwards.
    if (!Survives([this] { TUiLabel::Click(); })) return;
    // The URL is used unless blank, then the caption. If both are blank, nothing opens.
    const AnsiString target = Trim(url_).IsEmpty() ? Caption() : url_;
    if (Trim(target).IsEmpty()) return;
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // Shell error dialogs are suppressed. Success marks the label visited, which recolours it.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_FLAG_DDEWAIT;
    info.lpVerb = "Open";
    info.lpFile = target.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExA(&info)) {
        SetVisited(true);
        return;
    }
    // Only an ".htm" target, in any case, falls back to the open-with dialog; ".html" and other
    // failures end silently.
    if (UpperCase(ExtractFileExt(target)) != ".HTM") return;
    // The open-with dialog of the system's own RunDLL32, never one found on the search path.
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    // The full system path is quoted so spaces in it survive.
    const AnsiString command = "\"" + AnsiString(system) + "\\RunDLL32.exe\" Shell32.dll,OpenAs_RunDLL *.htm";
    WinExec(command.c_str(), SW_SHOWNORMAL);
}
