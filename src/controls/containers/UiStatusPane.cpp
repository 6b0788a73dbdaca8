/*
 * Implements the status panes: window-less controls that paint a frame and a caption, and the
 * glyph pane, which adds a bitmap cell or an image-list image at one end. A one-time initializer
 * registers the streamed properties with their defaults, hides the caption, sizing and blinking
 * settings on the custom classes and publishes them again on the two plain ones. Paint runs
 * DrawStatusBorder and then DrawCaption, and both ask the parent status bar for its visual style
 * and themed background; the glyph pane paints the base first and then puts its picture into the
 * space its GetCaptionRect leaves free. Setters that change the needed width call AdjustBounds,
 * which sets the width from GetMinWidth when AutoSize is on and the pane is not being read.
 */
#include "UiStatusPane.h"

#include <algorithm>
#include <cstdlib>

#include "UiDrawing.h"
#include "UiFrameController.h"
#include "UiStatusBar.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"
#include "cl_actions.h"
#include "cl_imagelist.h"

namespace {

// The strip left of the status bar's client right edge that answers for the size grip.
constexpr int GripStrip = 12;

// A canvas on the screen's device context, for measuring text outside painting.
class TScreenCanvas {
public:
    // Borrows the screen DC for the object's lifetime; the destructor detaches the handle from the
    // canvas before releasing the DC, so the canvas is not left holding a released handle.
    TScreenCanvas() : dc_(GetDC(nullptr)) { canvas_.SetHandle(dc_); }
    ~TScreenCanvas() {
        canvas_.SetHandle(nullptr);
        ReleaseDC(nullptr, dc_);
    }
    TCanvas* operator->() { return &canvas_; }

private:
    HDC dc_;
    TCanvas canvas_;
};

// Runs once during static initialization; the returned true only gives the lambda a value to
// store. The last value in each entry is the default given for that property.
const bool panePropertiesRegistered = [] {
    using C = TUiCustomStatusPane;
    const TMetaClass* meta = C::StaticClass();
    RegisterIntegers<C>(
        meta, {{"BorderWidth", &C::BorderWidth, &C::SetBorderWidth, 1},
               {"FlatColorAdjustment", &C::FlatColorAdjustment, &C::SetFlatColorAdjustment, 30},
               {"CaptionOffset", &C::CaptionOffset, &C::SetCaptionOffset, 2},
               {"DefaultWidth", &C::DefaultWidth, &C::SetDefaultWidth, 40}});
    RegisterFlags<C>(meta, {{"ParentFillColor", &C::ParentFillColor, &C::SetParentFillColor, true},
                            {"Transparent", &C::Transparent, &C::SetTransparent, true},
                            {"AutoHint", &C::AutoHint, &C::SetAutoHint, false},
                            {"AutoSize", &C::AutoSize, &C::SetAutoSize, false},
                            {"Blinking", &C::Blinking, &C::SetBlinking, false}});
    RegisterProperty(meta, OrdinalProperty<C>("FlatColor", pkColor, &C::FlatColor,
                                              &C::SetFlatColor, clBtnShadow));
    RegisterProperty(meta, OrdinalProperty<C>("BlinkColor", pkColor, &C::BlinkColor,
                                              &C::SetBlinkColor, clHighlight));
    // FillColor gets no default here; the IsStored test below writes it only while ParentFillColor
    // is off, because otherwise ColorChanged keeps it equal to Color.
    TPropertyInfo fill = OrdinalProperty<C>("FillColor", pkColor, &C::FillColor, &C::SetFillColor);
    fill.IsStored = [](TObject* o) { return !static_cast<C*>(o)->ParentFillColor(); };
    RegisterProperty(meta, fill);
    RegisterProperty(meta, OrdinalProperty<C>("BlinkIntervalOn", pkInteger, &C::GetBlinkIntervalOn,
                                              &C::SetBlinkIntervalOn, 500));
    RegisterProperty(meta, OrdinalProperty<C>("BlinkIntervalOff", pkInteger,
                                              &C::GetBlinkIntervalOff, &C::SetBlinkIntervalOff,
                                              500));
    RegisterProperty(meta, EnumProperty<C>("FrameStyle", &C::FrameStyle, &C::SetFrameStyle,
                                           {"fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered",
                                            "fsButtonDown", "fsRaised", "fsButtonUp", "fsStatus",
                                            "fsPopup", "fsFlatBold"},
                                           fsFlat));
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           {"taLeftJustify", "taRightJustify", "taCenter"},
                                           taLeftJustify));
    RegisterProperty(meta, ComponentProperty<C, TUiFrameController>(
                               "FrameController", &C::FrameController, &C::SetFrameController));
    RegisterProperty(meta, FrameControllerNotificationsProperty<C>());
    // Panes publish these of the class library's as they are, and each its own choice of the
    // caption and blinking settings.
    HideProperties(meta, {"Action", "BiDiMode", "ParentBiDiMode"});
    HideProperties(meta, {"Alignment", "AutoHint", "AutoSize", "Blinking", "BlinkColor",
                          "BlinkIntervalOn", "BlinkIntervalOff", "Caption", "CaptionOffset",
                          "DefaultWidth"});
    // TUiStatusPane and TUiGlyphStatus publish the ten settings hidden just above, while
    // TUiCustomStatusPane and TUiCustomGlyphStatus keep them hidden.
    for (const TMetaClass* plain : {TUiStatusPane::StaticClass(), TUiGlyphStatus::StaticClass()})
        PublishProperties(plain, {"Alignment", "AutoHint", "AutoSize", "Blinking", "BlinkColor",
                                  "BlinkIntervalOn", "BlinkIntervalOff", "Caption",
                                  "CaptionOffset", "DefaultWidth"});
    using G = TUiCustomGlyphStatus;
    const TMetaClass* glyph = G::StaticClass();
    RegisterProperty(glyph, SubObjectProperty<G>("Glyph", &G::Glyph));
    RegisterProperty(glyph, OrdinalProperty<G>("NumGlyphs", pkInteger, &G::NumGlyphs,
                                               &G::SetNumGlyphs, 1));
    RegisterProperty(glyph, EnumProperty<G>("GlyphAlignment", &G::GlyphAlignment,
                                            &G::SetGlyphAlignment, {"gaLeft", "gaRight"}, gaLeft));
    RegisterProperty(glyph, OrdinalProperty<G>("GlyphOffset", pkInteger, &G::GlyphOffset,
                                               &G::SetGlyphOffset, 2));
    RegisterProperty(glyph, OrdinalProperty<G>("ShowGlyph", pkBool, &G::ShowGlyph,
                                               &G::SetShowGlyph, true));
    RegisterProperty(glyph, ComponentProperty<G, TCustomImageList>("Images", &G::Images,
                                                                   &G::SetImages));
    RegisterProperty(glyph, OrdinalProperty<G>("ImageIndex", pkInteger, &G::ImageIndex,
                                               &G::SetImageIndex, -1));
    RegisterProperty(glyph, OrdinalProperty<G>("DisabledIndex", pkInteger, &G::DisabledIndex,
                                               &G::SetDisabledIndex, -1));
    RegisterClasses({TUiStatusPane::StaticClass(), TUiGlyphStatus::StaticClass()});
    return true;
}();

}  // namespace

TUiCustomStatusPane::TUiCustomStatusPane(TComponent* owner)
    : TGraphicControl(owner), TUiFrameSettings(this), TUiBlinkSettings(this) {
    // Starts 100 by 20 at the current position and follows the parent's colour. The fill and
    // caption colours are copied from the current colour and font. The blink registration made
    // here is undone in BeforeDestruction.
    SetBounds(Left(), Top(), 100, 20);
    SetParentColor(true);
    fillColor_ = Color();
    savedFontColor_ = captionColor_ = Font()->Color();
    RegisterBlinkingControl(this);
}

void TUiCustomStatusPane::BeforeDestruction() {
    // Drops the frame controller link and the blink registration that the constructor made, before
    // the base teardown runs.
    SetFrameController(nullptr);
    UnregisterBlinkingControl(this);
    TGraphicControl::BeforeDestruction();
}

void TUiCustomStatusPane::Loaded() {
    TGraphicControl::Loaded();
    // The font colour is read again after streaming, because FontChanged ignores changes while
    // loading.
    savedFontColor_ = captionColor_ = Font()->Color();
    // A pane whose Color was streamed, meaning ParentColor is off, is made opaque. AdjustBounds
    // then applies AutoSize, which the setters skipped while reading.
    if (!ParentColor()) SetTransparent(false);
    AdjustBounds();
}

void TUiCustomStatusPane::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // Every removed component is passed to FrameControllerRemoved unfiltered.
    if (operation == opRemove) FrameControllerRemoved(component);
}

void TUiCustomStatusPane::SetAlignment(TAlignment value) { Change(alignment_, value); }

void TUiCustomStatusPane::SetAutoSize(bool value) {
    if (value == AutoSize()) return;
    TGraphicControl::SetAutoSize(value);
    // Last: the new width runs OnResize, which may free the pane.
    Invalidate();
    AdjustBounds();
}

// Negative widths are stored as 0.
void TUiCustomStatusPane::SetBorderWidth(int value) { Change(borderWidth_, Max(0, value)); }

void TUiCustomStatusPane::SetCaptionOffset(int value) {
    if (!StoreChanged(captionOffset_, value)) return;
    Invalidate();
    AdjustBounds();
}

void TUiCustomStatusPane::SetDefaultWidth(int value) {
    if (!StoreChanged(defaultWidth_, value)) return;
    Invalidate();
    AdjustBounds();
}

void TUiCustomStatusPane::SetFillColor(TColor value) {
    if (!StoreChanged(fillColor_, value)) return;
    // Giving an explicit fill colour detaches it from the parent colour, so ColorChanged stops
    // overwriting it.
    parentFillColor_ = false;
    Invalidate();
}

void TUiCustomStatusPane::SetParentFillColor(bool value) {
    if (!StoreChanged(parentFillColor_, value)) return;
    // With a parent and outside reading, the message goes through Dispatch to ColorChanged, which
    // copies Color into the fill when the flag is now on. While reading, or without a parent, only
    // a repaint is requested.
    if (Parent() && !InState(csReading))
        Perform(CM_PARENTCOLORCHANGED);
    else
        Invalidate();
}

void TUiCustomStatusPane::SetTransparent(bool value) {
    if (!StoreChanged(transparent_, value)) return;
    // csOpaque tells the framework that the pane paints its whole rectangle; a transparent pane
    // drops the flag so that whatever lies behind it shows through.
    if (value)
        ControlStyle.erase(csOpaque);
    else
        ControlStyle.insert(csOpaque);
    Invalidate();
}

void TUiCustomStatusPane::AdjustBounds() {
    // Does nothing while reading; Loaded calls it again once streaming ends.
    if (InState(csReading) || !AutoSize()) return;
    SetWidth(GetMinWidth());
}

int TUiCustomStatusPane::MeasureText(const AnsiString& text) {
    // An empty text returns 0 without taking a DC.
    if (text.IsEmpty()) return 0;
    TScreenCanvas canvas;
    canvas->SetFont(Font());
    RECT rect = {0, 0, Width(), Height()};
    // DT_CALCRECT draws nothing and only sets the rect's extent, starting from the pane's own
    // size. The screen DC lets this run outside painting.
    DrawTextA(canvas->Handle(), text.c_str(), text.Length(), &rect,
              DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
    return rect.right - rect.left;
}

int TUiCustomStatusPane::GetMinWidth() {
    const AnsiString caption = Caption();
    // An empty caption gives DefaultWidth.
    if (caption.IsEmpty()) return defaultWidth_;
    // Both borders, the text, the offset and 6 pixels: with BorderWidth 1, CaptionOffset 2 and
    // text 50 wide, 2 + 50 + 2 + 6 = 60.
    return 2 * borderWidth_ + MeasureText(caption) + captionOffset_ + 6;
}

int TUiCustomStatusPane::FrameAllowance() const {
    // fsNone and fsFlatRounded take no pixels; fsFlat, fsStatus and fsPopup take one; every other
    // style takes two.
    switch (frameStyle_) {
    case fsNone:
    case fsFlatRounded: return 0;
    case fsFlat:
    case fsStatus:
    case fsPopup: return 1;
    default: return 2;
    }
}

TRect TUiCustomStatusPane::GetCaptionRect() {
    TRect rect = ClientRect();
    // Insets every side by BorderWidth plus the frame allowance: a 100×20 pane with border 1 and
    // fsFlat gives (2, 2, 98, 18).
    const int inset = borderWidth_ + FrameAllowance();
    InflateRect(reinterpret_cast<RECT*>(&rect), -inset, -inset);
    return rect;
}

TUiStatusBar* TUiCustomStatusPane::StatusBar() const {
    // Null when the parent is not a TUiStatusBar, and also when there is no parent.
    return dynamic_cast<TUiStatusBar*>(Parent());
}

bool TUiCustomStatusPane::StatusBarThemed() const {
    TUiStatusBar* bar = StatusBar();
    return bar && bar->VisualStyle() == vsWinXP && ThemeServices()->GetThemesEnabled();
}

void TUiCustomStatusPane::CopyThemedBackground(TCanvas* canvas, const TRect& rect,
                                               const TRect& target) {
    // The bar is used without a null check, so callers test StatusBarThemed first.
    TUiStatusBar* bar = StatusBar();
    TBitmap background;
    background.SetSize(bar->Width(), bar->Height());
    ThemeServices()->DrawElement(background.Canvas()->Handle(),
                                 TThemeServices::GetElementDetails(tsStatusRoot),
                                 TRect(0, 0, bar->Width(), bar->Height()));
    // Renders the bar's whole themed root into a bitmap the size of the bar, then copies the part
    // under the pane. Adding the pane's Left and Top turns rect into bar coordinates.
    BitBlt(canvas->Handle(), target.Left, target.Top, target.Width(), target.Height(),
           background.Canvas()->Handle(), rect.Left + Left(), rect.Top + Top(), SRCCOPY);
}

bool TUiCustomStatusPane::UnderSizeGrip(const TRect& rect) {
    TUiStatusBar* bar = StatusBar();
    // True when the grip is shown and the right edge of rect, in bar coordinates, reaches the
    // bar's client right edge. Whether the grip is usable at the moment is not checked here.
    return bar && bar->ShowSizeGrip() && Left() + rect.Right >= bar->GetClientRect().Right;
}

void TUiCustomStatusPane::DrawCaption(const AnsiString& caption) {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    canvas->Font()->SetColor(captionColor_);
    const TRect rect = GetCaptionRect();
    // The SetTextAlignments table, indexed by alignment, makes x the text's left edge, right edge
    // or centre, and x is chosen below to match. With a caption rect from 2 to 98 and offset 2,
    // left gives 5, right gives 95 and centre gives 50.
    SetTextAlign(canvas->Handle(), SetTextAlignments[alignment_]);
    int x = rect.Left + captionOffset_ + 1;
    if (alignment_ == taRightJustify) x = rect.Right - captionOffset_ - 1;
    if (alignment_ == taCenter) x = rect.Left + rect.Width() / 2;
    // Centred vertically on the height of "Pp", which covers both ascenders and descenders.
    const int y = rect.Top + (rect.Height() - canvas->TextHeight("Pp")) / 2;
    // On a themed bar the bar's background under the caption rect is copied first and the text is
    // drawn without a background. Otherwise the brush decides whether TextRect fills the rect with
    // FillColor.
    if (StatusBarThemed()) {
        CopyThemedBackground(canvas, rect, rect);
        canvas->Brush()->SetStyle(bsClear);
    } else if (transparent_) {
        canvas->Brush()->SetStyle(bsClear);
    } else {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(fillColor_);
    }
    // A disabled caption is drawn twice: a highlight copy one pixel down and to the right, then
    // the shadow colour on top with a clear brush so the first pass stays visible.
    if (!Enabled()) {
        canvas->Font()->SetColor(clBtnHighlight);
        canvas->TextRect(rect, x + 1, y + 1, caption);
        canvas->Font()->SetColor(clBtnShadow);
        canvas->Brush()->SetStyle(bsClear);
    }
    canvas->TextRect(rect, x, y, caption);
    // Restores left alignment so the pane's setting does not carry over to later text output on
    // this canvas.
    SetTextAlign(canvas->Handle(), TA_LEFT);
}

void TUiCustomStatusPane::DrawStatusBorder() {
    TCanvas* canvas = Canvas();
    // A themed bar draws the pane element over the client rect and skips the fill and the frame.
    if (StatusBarThemed()) {
        ThemeServices()->DrawElement(canvas->Handle(), TThemeServices::GetElementDetails(tsPane),
                                     ClientRect());
        return;
    }
    TRect r(0, 0, Width(), Height());
    // An opaque pane is filled with Color here. DrawCaption later fills the caption rect with
    // FillColor.
    if (!transparent_) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
    }
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    InflateRect(reinterpret_cast<RECT*>(&r), -borderWidth_, -borderWidth_);
    TUiStatusBar* bar = StatusBar();
    if (bar && bar->VisualStyle() == vsGradient) {
        // On a gradient bar a pane draws only a one-pixel divider at its left inset, in the
        // divider colour, and draws none when its Left is not beyond the bar's BorderWidth.
        if (bar->BorderWidth() >= Left()) return;
        TColor first, second, divider;
        GetGradientStatusBarColors(bar->GradientColorStyle(), first, second, divider);
        canvas->Pen()->SetColor(divider);
        canvas->MoveTo(r.Left, r.Top + 1);
        canvas->LineTo(r.Left, r.Bottom - 1);
    } else if (frameStyle_ == fsFlat) {
        // fsFlat uses the softened flat colour, and every other style uses the standard border
        // drawing.
        DrawSoftFlatBorder(canvas, r, AdjustedFlatColor());
    } else {
        DrawBorder(canvas, r, frameStyle_);
    }
}

void TUiCustomStatusPane::Paint() {
    DrawStatusBorder();
    DrawCaption(Caption());
}

void TUiCustomStatusPane::SetBlinking(bool value) {
    if (value == Blinking()) return;
    TUiBlinkSettings::SetBlinking(value);
    Invalidate();
}

void TUiCustomStatusPane::Blink(TBlinkState state) {
    // savedFontColor_ holds the real font colour, so that the on phase can put it back.
    captionColor_ = state == bsOff ? BlinkColor() : savedFontColor_;
    Repaint();
}

bool TUiCustomStatusPane::ExecuteAction(TBasicAction* action) {
    auto* hint = dynamic_cast<THintAction*>(action);
    // With AutoHint on, any hint action is consumed: its hint becomes the caption and the action
    // is reported as handled without reaching the base.
    if (autoHint_ && hint) {
        SetCaption(hint->Hint());
        return true;
    }
    return TGraphicControl::ExecuteAction(action);
}

void TUiCustomStatusPane::FontChanged() {
    // Ignored while loading, because Loaded reads the colour then. While the pane blinks only the
    // saved colour changes, and the next on phase shows it.
    if (InState(csLoading)) return;
    savedFontColor_ = Font()->Color();
    if (!Blinking()) captionColor_ = savedFontColor_;
    AdjustBounds();
}

void TUiCustomStatusPane::ColorChanged() {
    // Runs for both the pane's own colour changes and its parent's; with ParentFillColor on, the
    // fill follows Color.
    if (parentFillColor_) fillColor_ = Color();
    Invalidate();
}

void TUiCustomStatusPane::HitTest(TMessage& message) {
    TUiStatusBar* bar = StatusBar();
    if (!bar || !UnderSizeGrip(ClientRect())) return;
    const TPoint point(message.XPos(), message.YPos());
    const int gripEdge = bar->GetClientRect().Right - Left();
    // Only the last GripStrip pixels left of the bar's client right edge are passed to the bar.
    // With that edge at bar x 300 and the pane at Left 200, gripEdge is 100, so x 88 to 99 asks
    // the bar. Elsewhere the result is left as the base handler set it.
    if (point.X < gripEdge - GripStrip || point.X >= gripEdge) return;
    // The bar answers for the grip in screen coordinates, as for its own pixels.
    const TPoint screen = ClientToScreen(point);
    message.Result = bar->Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y));
}

void TUiCustomStatusPane::Dispatch(TMessage& message) {
    // Blink timer messages stop here. Everything else reaches the pane's own handling only after
    // the base handler has run.
    if (DispatchBlink(message)) return;
    TGraphicControl::Dispatch(message);
    switch (message.Msg) {
    case CM_FONTCHANGED:
        // Last: the new width runs OnResize, which may free the pane.
        Invalidate();
        FontChanged();
        break;
    case CM_TEXTCHANGED:
        Invalidate();
        AdjustBounds();
        break;
    case CM_COLORCHANGED:
    case CM_PARENTCOLORCHANGED: ColorChanged(); break;
    case CM_HITTEST: HitTest(message); break;
    case CM_MOUSEENTER:
        // The pane raises its own enter and leave events from the framework's mouse messages.
        if (OnMouseEnter) OnMouseEnter(this);
        break;
    case CM_MOUSELEAVE:
        if (OnMouseLeave) OnMouseLeave(this);
        break;
    }
}

TUiCustomGlyphStatus::TUiCustomGlyphStatus(TComponent* owner)
    : TUiCustomStatusPane(owner), glyph_(new TBitmap), imageChangeLink_(new TChangeLink) {
    // Both objects belong to the pane and are deleted in its destructor. Bitmap changes run
    // GlyphChanged, and image-list changes only repaint.
    glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
    imageChangeLink_->OnChange = [this](TObject*) { Repaint(); };
}

TUiCustomGlyphStatus::~TUiCustomGlyphStatus() {
    delete glyph_;
    delete imageChangeLink_;
}

void TUiCustomGlyphStatus::BeforeDestruction() {
    // Unhooks the bitmap's change handler and detaches the image list before the base teardown
    // runs.
    glyph_->OnChange = nullptr;
    SetImages(nullptr);
    TUiCustomStatusPane::BeforeDestruction();
}

void TUiCustomGlyphStatus::Notification(TComponent* component, TOperation operation) {
    TUiCustomStatusPane::Notification(component, operation);
    // Forgets an image list that is being removed, so Paint no longer uses it.
    if (operation == opRemove && component == images_) images_ = nullptr;
}

// Copies value into the owned bitmap rather than keeping the pointer.
void TUiCustomGlyphStatus::SetGlyph(TBitmap* value) { glyph_->Assign(value); }

// A strip of square cells tells its count, unless it is read with the count from a form.
void TUiCustomGlyphStatus::GlyphChanged() {
    const int width = glyph_->Width(), height = glyph_->Height();
    // A 64×16 strip gives 4 cells, while an 80×16 strip (5 cells) falls back to 1. A 60×16 strip
    // leaves the count unchanged, because 60 is not a multiple of 16.
    if (height != 0 && width % height == 0 && !InState(csLoading))
        numGlyphs_ = width / height <= 4 ? width / height : 1;
    Invalidate();
    AdjustBounds();
}

void TUiCustomGlyphStatus::SetNumGlyphs(int value) {
    // Clamped to 1 through 4, the same range GlyphChanged keeps; DrawGlyph uses a second cell,
    // when there is one, for the disabled look.
    Change(numGlyphs_, std::clamp(value, 1, 4));
}

void TUiCustomGlyphStatus::SetGlyphOffset(int value) {
    if (!StoreChanged(glyphOffset_, value)) return;
    Invalidate();
    AdjustBounds();
}

void TUiCustomGlyphStatus::SetShowGlyph(bool value) {
    if (!StoreChanged(showGlyph_, value)) return;
    Invalidate();
    AdjustBounds();
}

void TUiCustomGlyphStatus::SetImages(TCustomImageList* value) {
    TCustomImageList* old = images_;
    // When RelinkImageList returns false nothing else happens; otherwise the previous list's free
    // notification is dropped and the pane repaints.
    if (!RelinkImageList(this, images_, value, imageChangeLink_)) return;
    if (old) old->RemoveFreeNotification(this);
    Invalidate();
}

// Once a list and an index are both set, the image list is used instead of the glyph bitmap.
bool TUiCustomGlyphStatus::UsesImages() const { return images_ && imageIndex_ != -1; }

TSize TUiCustomGlyphStatus::PictureSize() const {
    if (UsesImages()) return TSize{images_->Width(), images_->Height()};
    // A glyph cell is the bitmap's width divided by NumGlyphs: a 64×16 strip with 4 glyphs gives
    // 16×16.
    if (!glyph_->Empty()) return TSize{glyph_->Width() / numGlyphs_, glyph_->Height()};
    return TSize{0, 0};
}

int TUiCustomGlyphStatus::GetMinWidth() {
    // GlyphOffset is added whether or not the glyph is shown, and the picture width only when it
    // is shown. Continuing the caption example, a 16-pixel cell and offset 2 give 60 + 2 + 16 =
    // 78.
    int width = TUiCustomStatusPane::GetMinWidth() + glyphOffset_;
    if (showGlyph_) width += UsesImages() ? images_->Width() : glyph_->Width() / numGlyphs_;
    return width;
}

TRect TUiCustomGlyphStatus::GetCaptionRect() {
    TRect rect = TUiCustomStatusPane::GetCaptionRect();
    if (!showGlyph_) return rect;
    // Reserves the picture width plus GlyphOffset on the glyph's side: a base rect of (2, 2, 98,
    // 18) with a 16-wide picture and offset 2 becomes (20, 2, 98, 18) for gaLeft.
    const int shift = PictureSize().cx + glyphOffset_;
    if (glyphAlignment_ == gaLeft)
        rect.Left += shift;
    else
        rect.Right -= shift;
    return rect;
}

void TUiCustomGlyphStatus::Paint() {
    TUiCustomStatusPane::Paint();
    if (!showGlyph_) return;
    const TSize size = PictureSize();
    const TRect captionRect = GetCaptionRect();
    const int height = Min<int>(size.cy, captionRect.Height());
    // A left glyph sits GlyphOffset plus the border from the left edge; a right glyph mirrors that
    // with 2 extra pixels. Both are then shifted by the frame allowance.
    int x = glyphAlignment_ == gaLeft ? glyphOffset_ + BorderWidth()
                                      : Width() - (glyphOffset_ + size.cx + BorderWidth() + 2);
    x += FrameAllowance();
    // The picture is clipped to the caption rect's height and centred below the border: Height 20,
    // border 1 and a 16-high picture give y = 1 + |20 − 16 − 1 − 1| / 2 = 2.
    const int y = BorderWidth() + std::abs(Height() - height - BorderWidth() - 1) / 2;
    const TRect picture(x, y, x + size.cx, y + height);
    // DrawCaption filled only the shifted caption rect, so the strip from the base rect's left
    // edge to the caption rect's left edge is filled with FillColor here. Themed and transparent
    // panes leave the background showing there.
    if (!StatusBarThemed() && !Transparent()) {
        const TRect baseRect = TUiCustomStatusPane::GetCaptionRect();
        Canvas()->Brush()->SetStyle(bsSolid);
        Canvas()->Brush()->SetColor(FillColor());
        Canvas()->FillRect(TRect(baseRect.Left, baseRect.Top, captionRect.Left, baseRect.Bottom));
    }
    if (UsesImages())
        DrawImage(picture);
    else if (!glyph_->Empty())
        DrawGlyph(picture);
}

void TUiCustomGlyphStatus::DrawImage(const TRect& rect) {
    // Without a DisabledIndex the list draws ImageIndex in its own enabled or disabled look; with
    // one, a disabled pane draws that index instead.
    if (disabledIndex_ == -1)
        images_->Draw(Canvas(), rect.Left, rect.Top, imageIndex_, Enabled());
    else
        images_->Draw(Canvas(), rect.Left, rect.Top, Enabled() ? imageIndex_ : disabledIndex_);
}

void TUiCustomGlyphStatus::DrawGlyph(const TRect& rect) {
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0) return;
    // The first cell is the enabled look. The second is used only when the pane is disabled and
    // NumGlyphs is at least 2.
    const TRect source = numGlyphs_ < 2 || Enabled() ? TRect(0, 0, w, h) : TRect(w, 0, 2 * w, h);
    TBitmap cell;
    cell.SetSize(w, h);
    // Copies what is already painted under the picture into the cell, draws the glyph over it with
    // its transparent colour, then puts the cell back, so the background shows around the glyph.
    BitBlt(cell.Canvas()->Handle(), 0, 0, w, h, Canvas()->Handle(), rect.Left, rect.Top, SRCCOPY);
    DrawFullTransparentBitmap(cell.Canvas(), glyph_, TRect(0, 0, w, h), source,
                              glyph_->TransparentColor());
    Canvas()->Draw(rect.Left, rect.Top, &cell);
}
