/*
 * Implements a panel drawn as nested bevel frames around a filled face and caption, an image that
 * places a picture in its client area, a bevel drawing boxes or lines, a timer driven by a hidden
 * window, and a speed button with grouped down states and an action link. Frame3D and DrawCaption
 * are the drawing helpers the panel, bevel and button share. Setters store through StoreChanged
 * and repaint, realign or recreate only on a real change. Event handlers run from copies or
 * through Survives, because a handler may free the control that called it.
 */
#include "cl_extctrls.h"

#include <algorithm>

#include "cl_forms.h"
#include "cl_graphics.h"
#include "cl_imagelist.h"

namespace {


// Enabled text is drawn once in the DC's current text colour, which the caller sets. Disabled text
// is embossed: a highlight copy offset one pixel down and right, then a shadow copy at the
// original place. The rect is shifted back afterwards, so the caller's rect ends unchanged.
void DrawCaption(HDC dc, const AnsiString& text, RECT& rect, UINT flags, bool enabled) {
    SetBkMode(dc, TRANSPARENT);
    if (enabled) {
        DrawTextA(dc, text.c_str(), -1, &rect, flags);
        return;
    }
    OffsetRect(&rect, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawTextA(dc, text.c_str(), -1, &rect, flags);
    OffsetRect(&rect, -1, -1);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
    DrawTextA(dc, text.c_str(), -1, &rect, flags);
}

}  // namespace

// Draws `width` nested one-pixel frames, top and left in topColor, bottom and right in
// bottomColor, moving in one pixel each round; on return rect is the area inside them. The first
// decrement puts the right and bottom lines on the last pixels inside the exclusive edges. The
// bottom line runs to Left - 1 so that the corner pixel is drawn, since GDI leaves a line's end
// point out. Example: (0,0,10,10) with width 2 draws at 0/9 and 1/8 and returns (2,2,8,8). A width
// of 0 or less draws nothing and leaves rect as it was.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    --rect.Bottom;
    --rect.Right;
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    for (; width > 0; --width) {
        canvas->Pen()->SetColor(topColor);
        canvas->Polyline({{rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}});
        canvas->Pen()->SetColor(bottomColor);
        canvas->Polyline({{rect.Right, rect.Top},
                          {rect.Right, rect.Bottom},
                          {rect.Left - 1, rect.Bottom}});
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
    ++rect.Bottom;
    ++rect.Right;
}

// ---------------------------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                    csDoubleClicks, csReplicatable};
    // The default size is 185 by 41.
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
    SetUseDockManager(true);
}

void TCustomPanel::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Without full repaint the CS_HREDRAW and CS_VREDRAW class styles are removed, so Windows does
    // not redraw the whole window on every width or height change.
    if (!fullRepaint_) params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
    AddSingleBorder(params, borderStyle_, Ctl3D());
}

void TCustomPanel::SetBevelOuter(TBevelCut bevel) {
    // Bevels change the client rect that AdjustClientRect computes, so children are realigned
    // before the repaint.
    if (!StoreChanged(bevelOuter_, bevel)) return;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut bevel) {
    if (!StoreChanged(bevelInner_, bevel)) return;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int width) {
    if (!StoreChanged(bevelWidth_, width)) return;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle borderStyle) {
    // The border style goes into CreateParams, so it only takes effect on a new window.
    if (StoreChanged(borderStyle_, borderStyle)) RecreateWnd();
}

void TCustomPanel::SetAlignment(TAlignment alignment) {
    if (StoreChanged(alignment_, alignment)) Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
    TCustomControl::AdjustClientRect(rect);
    // Each bevel that is not bvNone takes bevelWidth_ from every side: a raised outer and a
    // lowered inner bevel with width 2 shrink the client rect by 4 on each side.
    int bevel = (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
    rect = {rect.Left + bevel, rect.Top + bevel, rect.Right - bevel, rect.Bottom - bevel};
}

void TCustomPanel::BevelColors(TBevelCut bevel, TColor& topColor, TColor& bottomColor) {
    switch (bevel) {
    case bvLowered:
        topColor = clBtnShadow;
        bottomColor = clBtnHighlight;
        return;
    case bvRaised:
        topColor = clBtnHighlight;
        bottomColor = clBtnShadow;
        return;
    // bvNone, and any other value, yields the face colour twice, so a frame drawn with it blends
    // into the panel.
    default:
        topColor = bottomColor = Color();
    }
}

// Painting goes from the outside inward: outer bevel, a BorderWidth frame in the face colour, then
// inner bevel. Each Frame3D call shrinks rect, so the fill and the caption cover only what is
// left.
void TCustomPanel::Paint() {
    TCanvas* canvas = Canvas();
    TRect rect = ClientRect();
    TColor top, bottom;
    if (bevelOuter_ != bvNone) {
        BevelColors(bevelOuter_, top, bottom);
        Frame3D(canvas, rect, top, bottom, bevelWidth_);
    }
    Frame3D(canvas, rect, Color(), Color(), BorderWidth());
    if (bevelInner_ != bvNone) {
        BevelColors(bevelInner_, top, bottom);
        Frame3D(canvas, rect, top, bottom, bevelWidth_);
    }
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    AnsiString caption = Caption();
    if (!caption.IsEmpty()) {
        canvas->Font()->Assign(Font());
        HDC dc = canvas->Handle();
        // DrawCaption's enabled path uses the DC's text colour, so the font colour is set on the
        // DC here.
        SetTextColor(dc, ColorToRGB(Font()->Color()));
        RECT r = ToRECT(rect);
        DrawCaption(dc, caption, r,
                    DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE | AlignmentDrawTextFlags[alignment_],
                    Enabled());
    }
    // OnPaint runs after the default drawing, so a handler draws over it.
    if (OnPaint) OnPaint(this);
}

void TCustomPanel::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_TEXTCHANGED:
        // The caption is part of the painted face, so a text change needs a repaint.
        Invalidate();
        return;
    case CM_MOUSEENTER:
        if (const TNotifyEvent handler = OnMouseEnter) handler(this);
        return;
    case CM_MOUSELEAVE:
        // From a copy: the handler may free the panel, and itself with it.
        if (const TNotifyEvent handler = OnMouseLeave) handler(this);
        return;
    default:
        TCustomControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(new TPicture) {
    ControlStyle.insert(csReplicatable);
    // Each picture change goes through PictureChanged, which syncs transparency, applies AutoSize
    // and repaints.
    picture_->OnChange = [this](TObject* sender) { PictureChanged(sender); };
    SetBounds(0, 0, 105, 105);
}

void TImage::BeforeDestruction() {
    TGraphicControl::BeforeDestruction();
    delete picture_;
    picture_ = nullptr;
}

// Copies the given picture's contents into the image's own picture; picture_ stays owned by the
// image.
void TImage::SetPicture(TPicture* picture) { picture_->Assign(picture); }

// Hides the control's own canvas with the picture bitmap's canvas, so drawing modifies the picture
// itself. A graphic that is not a bitmap raises EInvalidOperation. Paint reaches the control's
// canvas through TGraphicControl::Canvas.
TCanvas* TImage::Canvas() {
    TGraphic* graphic = picture_->Graphic();
    if (graphic && !dynamic_cast<TBitmap*>(graphic))
        throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    return picture_->Bitmap()->Canvas();
}

void TImage::SetStretch(bool value) {
    if (StoreChanged(stretch_, value)) Invalidate();
}

void TImage::SetCenter(bool value) {
    if (StoreChanged(center_, value)) Invalidate();
}

void TImage::SetProportional(bool value) {
    if (StoreChanged(proportional_, value)) Invalidate();
}

void TImage::SetTransparent(bool value) {
    // Goes through PictureChanged so that the graphic's own transparency follows the new value.
    if (StoreChanged(transparent_, value)) PictureChanged(this);
}

void TImage::SetAutoSize(bool value) {
    TGraphicControl::SetAutoSize(value);
    // Reruns PictureChanged so that turning AutoSize on takes the picture's size at once.
    PictureChanged(this);
}

// Proportional wins over stretch when both picture sides are positive, and it only shrinks a
// picture that is too big. Example: 200x100 in a 100x100 client gives aspect 2, and 100/2 = 50 <=
// 100, so the result is 100x50. A 100x300 picture instead fails that test and becomes 33x100. With
// neither option set, the picture keeps its natural size at the top left.
TRect TImage::DestRect() {
    int width = picture_->Width(), height = picture_->Height();
    const int clientWidth = ClientWidth(), clientHeight = ClientHeight();
    const bool tooBig = width > clientWidth || height > clientHeight;
    if (proportional_ && width > 0 && height > 0) {
        if (tooBig) {
            const double aspect = static_cast<double>(width) / height;
            if (clientWidth / aspect <= clientHeight) {
                width = clientWidth;
                height = static_cast<int>(clientWidth / aspect);
            } else {
                height = clientHeight;
                width = static_cast<int>(clientHeight * aspect);
            }
        }
    } else if (stretch_) {
        width = clientWidth;
        height = clientHeight;
    }
    TRect rect = Bounds(0, 0, width, height);
    // Centring a picture larger than the client gives negative offsets, which crop it evenly on
    // both sides.
    if (center_) rect = Bounds((clientWidth - width) / 2, (clientHeight - height) / 2, width, height);
    return rect;
}

void TImage::Paint() {
    TGraphic* graphic = picture_->Graphic();
    if (!graphic || graphic->Empty()) return;
    // The picture is always drawn through StretchDraw; at its natural size that is a one-to-one
    // copy.
    TGraphicControl::Canvas()->StretchDraw(DestRect(), graphic);
}

void TImage::PictureChanged(TObject*) {
    TGraphic* graphic = picture_->Graphic();
    // Metafiles are left out of the transparency sync.
    if (graphic && !dynamic_cast<TMetafile*>(graphic) && graphic->Transparent() != transparent_)
        graphic->SetTransparent(transparent_);
    // Taking the picture's size runs OnResize, which may free the image.
    if (AutoSize() && !proportional_ && Align() == alNone && picture_->Width() > 0 &&
        picture_->Height() > 0 &&
        !Survives([this] { SetBounds(Left(), Top(), picture_->Width(), picture_->Height()); }))
        return;
    // Reached only when the image still exists, whether or not it was resized.
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    ControlStyle.insert(csReplicatable);
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape shape) {
    if (StoreChanged(shape_, shape)) Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
    if (StoreChanged(style_, style)) Invalidate();
}

void TBevel::Paint() {
    // A spacer only takes space and draws nothing.
    if (shape_ == bsSpacer) return;
    TCanvas* canvas = Canvas();
    // A lowered style draws shadow before highlight; any other style draws highlight first.
    const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
    const int w = Width(), h = Height();
    TRect rect = ClientRect();
    auto line = [canvas](TColor color, int x1, int y1, int x2, int y2) {
        canvas->Pen()->SetColor(color);
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    };
    switch (shape_) {
    case bsBox:
        Frame3D(canvas, rect, first, second, 1);
        return;
    case bsFrame: {
        // Two one-pixel rectangles offset by one pixel: the outer one spans 0..w-2 in the first
        // colour, the inner one spans 1..w-1 in the second. Frame3D trims the right and bottom
        // edges, which gives an etched outline.
        TRect outer = Rect(0, 0, w - 1, h - 1);
        TRect inner = Rect(1, 1, w, h);
        Frame3D(canvas, outer, first, first, 1);
        Frame3D(canvas, inner, second, second, 1);
        return;
    }
    case bsTopLine:
        // LineTo leaves out the end point, so an x2 of w covers columns 0 through w-1.
        line(first, 0, 0, w, 0);
        line(second, 0, 1, w, 1);
        return;
    case bsBottomLine:
        line(first, 0, h - 2, w, h - 2);
        line(second, 0, h - 1, w, h - 1);
        return;
    case bsLeftLine:
        line(first, 0, 0, 0, h);
        line(second, 1, 0, 1, h);
        return;
    case bsRightLine:
        line(first, w - 2, 0, w - 2, h);
        line(second, w - 1, 0, w - 1, h);
        return;
    case bsSpacer:
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner) {
    // Timer messages arrive through a hidden window routed to HandleMessage; the timer always uses
    // id 1 on that window.
    window_ = AllocateHWnd([this](TMessage& message) { HandleMessage(message); });
}

void TTimer::BeforeDestruction() {
    // The timer belongs to the window, so it is killed before the window is deallocated.
    if (active_) KillTimer(window_, 1);
    active_ = false;
    DeallocateHWnd(window_);
    window_ = nullptr;
    TComponent::BeforeDestruction();
}

void TTimer::HandleMessage(TMessage& message) {
    if (message.Msg != WM_TIMER) {
        message.Result = DefWindowProcA(window_, message.Msg, message.WParam, message.LParam);
        return;
    }
    // The watch is taken before the handler runs, so after an error it can tell whether the timer
    // was freed. HandleException then gets nullptr instead of a dangling pointer, and no exception
    // leaves the window procedure.
    const TLifeline::TWatch watch = Watch();
    try {
        Timer();
    } catch (...) {
        if (Application) Application->HandleException(watch.Ended() ? nullptr : this);
    }
}

void TTimer::UpdateTimer() {
    // Any running timer is always killed first, so a change of interval restarts the countdown.
    if (active_) KillTimer(window_, 1);
    active_ = false;
    // No timer runs while disabled, with interval 0, or without a handler.
    if (!enabled_ || interval_ == 0 || !onTimer_) return;
    // If SetTimer fails, active_ stays false and EOutOfResources is raised.
    if (!SetTimer(window_, 1, interval_, nullptr))
        throw EOutOfResources("Not enough timers available");
    active_ = true;
}

void TTimer::SetEnabled(bool enabled) {
    if (StoreChanged(enabled_, enabled)) UpdateTimer();
}

void TTimer::SetInterval(unsigned interval) {
    if (StoreChanged(interval_, interval)) UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    // Runs UpdateTimer even for an unchanged handler, so assigning one can start the timer and
    // clearing it stops it.
    UpdateTimer();
}

void TTimer::Timer() {
    // A WM_TIMER message may already be queued when the timer is disabled or its handler cleared,
    // so both are checked again here.
    if (!enabled_ || !onTimer_) return;
    // A copy runs: the handler may free the timer, and its own handler with it.
    const TNotifyEvent handler = onTimer_;
    handler(this);
}

// ---------------------------------------------------------------------------------------------
// TSpeedButtonActionLink

TSpeedButtonActionLink::TSpeedButtonActionLink(TSpeedButton* client) : TControlActionLink(client) {
    // Sets button_ here, because a virtual call made from the base constructor would not reach
    // this override.
    AssignClient(client);
}

void TSpeedButtonActionLink::AssignClient(TControl* client) {
    TControlActionLink::AssignClient(client);
    // Any client that is not a speed button leaves button_ null, which makes IsCheckedLinked
    // false.
    button_ = dynamic_cast<TSpeedButton*>(client);
}

bool TSpeedButtonActionLink::IsCheckedLinked() const {
    return button_ && TControlActionLink::IsCheckedLinked();
}

void TSpeedButtonActionLink::SetChecked(bool checked) {
    if (IsCheckedLinked()) button_->SetDown(checked);
}

// ---------------------------------------------------------------------------------------------
// TSpeedButton

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), glyph_(new TBitmap) {
    ControlStyle = {csCaptureMouse, csDoubleClicks, csReplicatable};
    // Any change to the glyph bitmap repaints the button.
    glyph_->OnChange = [this](TObject*) { Invalidate(); };
    SetBounds(0, 0, 23, 22);
    SetParentColor(true);
}

void TSpeedButton::BeforeDestruction() {
    TGraphicControl::BeforeDestruction();
    delete glyph_;
    glyph_ = nullptr;
}

TControlActionLinkClass TSpeedButton::GetActionLinkClass() {
    return [](TControl* client) -> TControlActionLinkBase* {
        return new TSpeedButtonActionLink(static_cast<TSpeedButton*>(client));
    };
}

void TSpeedButton::SetGlyph(TBitmap* glyph) {
    glyph_->Assign(glyph);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int count) {
    // Clamps to 1..4, so 0 becomes 1 and 7 becomes 4; this also keeps GlyphSize's divisor from
    // being zero.
    count = Max(1, Min(count, 4));
    if (StoreChanged(numGlyphs_, count)) Invalidate();
}

void TSpeedButton::SetDown(bool down) {
    // An ungrouped button can never stay down.
    if (groupIndex_ == 0) down = false;
    if (down == down_) return;
    // With allowAllUp_ off, a down button cannot be raised this way. Example: group 1, down,
    // SetDown(false) changes nothing.
    if (down_ && !allowAllUp_) return;
    down_ = down;
    if (down) {
        state_ = bsExclusive;
        // Going down tells the rest of the group, and any of its buttons that is down comes up.
        UpdateExclusive();
    } else {
        state_ = bsUp;
    }
    Invalidate();
}

void TSpeedButton::SetGroupIndex(int groupIndex) {
    // Rebroadcasting makes the other buttons of the group take this button's AllowAllUp and
    // release if both are down.
    if (StoreChanged(groupIndex_, groupIndex)) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool value) {
    if (StoreChanged(allowAllUp_, value)) UpdateExclusive();
}

void TSpeedButton::SetFlat(bool flat) {
    if (StoreChanged(flat_, flat)) Invalidate();
}

void TSpeedButton::SetMargin(int margin) {
    if (StoreChanged(margin_, margin)) Invalidate();
}

void TSpeedButton::SetSpacing(int spacing) {
    if (StoreChanged(spacing_, spacing)) Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout layout) {
    if (StoreChanged(layout_, layout)) Invalidate();
}

// Tells the other buttons of the group (same parent, same GroupIndex) about this one.
void TSpeedButton::UpdateExclusive() {
    if (groupIndex_ == 0 || !Parent()) return;
    // WParam carries the group index and LParam the sender as a TControl pointer, which Dispatch
    // reads back through message.Control().
    TMessage message{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_),
                     reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
    Parent()->Broadcast(message);
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Survives is false when the base handler freed the button; no member is then touched.
    if (!Survives([&] { TGraphicControl::MouseDown(button, shift, x, y); })) return;
    if (button != mbLeft || !Enabled()) return;
    // A button that is already down keeps its exclusive face; only an up button shows as pressed.
    if (!down_) {
        state_ = bsDown;
        Repaint();
    }
    // Set only for an enabled left press; MouseMove and MouseUp react only while it is set.
    dragging_ = true;
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TGraphicControl::MouseMove(shift, x, y); })) return;
    if (!dragging_) return;
    const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
    // While dragging, a down button stays exclusive; otherwise the face follows the pointer in and
    // out.
    TButtonState newState = down_ ? bsExclusive : (inside ? bsDown : bsUp);
    if (newState != state_) {
        state_ = newState;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TGraphicControl::MouseUp(button, shift, x, y); })) return;
    if (!dragging_) return;
    dragging_ = false;
    const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
    // Releasing inside toggles a grouped button, subject to SetDown's rules, and Click runs only
    // for a release inside, after the state and repaint are settled.
    if (inside && groupIndex_ != 0) SetDown(!down_);
    state_ = down_ ? bsExclusive : bsUp;
    Invalidate();
    if (inside) Click();
}

TSize TSpeedButton::GlyphSize() const {
    if (glyph_->Empty()) return {0, 0};
    // The glyph is a strip of numGlyphs_ equal frames: 64 pixels wide with 4 glyphs gives 16x
    // height frames.
    return {glyph_->Width() / numGlyphs_, glyph_->Height()};
}

void TSpeedButton::DrawGlyph(HDC dc, int x, int y, TButtonState state) {
    TSize size = GlyphSize();
    if (size.cx == 0) return;
    // The state's value picks the frame; a value at or past numGlyphs_ falls back to the first
    // frame.
    int index = state < numGlyphs_ ? state : 0;
    HDC source = glyph_->Canvas()->Handle();
    // TransparentBlt leaves the glyph's transparent colour unpainted.
    TransparentBlt(dc, x, y, size.cx, size.cy, source, index * size.cx, 0, size.cx, size.cy,
                   static_cast<UINT>(ColorToRGB(glyph_->TransparentColor())));
}

void TSpeedButton::Paint() {
    TCanvas* canvas = TGraphicControl::Canvas();
    TRect client = ClientRect();
    TButtonState state = Enabled() ? state_ : bsDisabled;
    // A disabled state wins, and a down enabled button always paints exclusive.
    if (down_ && Enabled()) state = bsExclusive;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
    HDC dc = canvas->Handle();
    RECT frame{client.Left, client.Top, client.Right, client.Bottom};
    const bool pressed = state == bsDown || state == bsExclusive;
    // A flat button shows an edge only when pressed or hovered while enabled; any other button is
    // always framed.
    if (!flat_ || pressed || (mouseInControl_ && Enabled()))
        DrawEdge(dc, &frame, pressed ? (flat_ ? BDR_SUNKENOUTER : EDGE_SUNKEN)
                                     : (flat_ ? BDR_RAISEDINNER : EDGE_RAISED),
                 BF_RECT);
    // Pressed content shifts one pixel down and right.
    const int offset = pressed ? 1 : 0;
    TSize glyph = GlyphSize();
    AnsiString caption = Caption();
    canvas->Font()->Assign(Font());
    TSize text = caption.IsEmpty() ? TSize{0, 0} : canvas->TextExtent(StripHotkey(caption));
    const bool horizontal = layout_ == blGlyphLeft || layout_ == blGlyphRight;
    // The spacing applies only when both glyph and text are present.
    const int gap = (glyph.cx > 0 && text.cx > 0) ? spacing_ : 0;
    const int total = horizontal ? glyph.cx + gap + text.cx : glyph.cy + gap + text.cy;
    const int extent = horizontal ? client.Width() : client.Height();
    // A negative margin centres the content. Example: client width 100, glyph 16, text 40, spacing
    // 4 gives total 60 and start 20; glyph left puts the glyph at 20 and the text at 40, glyph
    // right puts the text at 20 and the glyph at 64.
    int start = margin_ >= 0 ? margin_ : (extent - total) / 2;
    int glyphX, glyphY, textX, textY;
    if (horizontal) {
        glyphY = (client.Height() - glyph.cy) / 2;
        textY = (client.Height() - text.cy) / 2;
        glyphX = layout_ == blGlyphLeft ? start : start + text.cx + gap;
        textX = layout_ == blGlyphLeft ? start + glyph.cx + gap : start;
    } else {
        glyphX = (client.Width() - glyph.cx) / 2;
        textX = (client.Width() - text.cx) / 2;
        glyphY = layout_ == blGlyphTop ? start : start + text.cy + gap;
        textY = layout_ == blGlyphTop ? start + glyph.cy + gap : start;
    }
    DrawGlyph(dc, glyphX + offset, glyphY + offset, state);
    if (!caption.IsEmpty()) {
        SetTextColor(dc, ColorToRGB(Font()->Color()));
        RECT r{textX + offset, textY + offset, textX + offset + text.cx,
               textY + offset + text.cy};
        DrawCaption(dc, caption, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, Enabled());
    }
}

void TSpeedButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_BUTTONPRESSED: {
        // Other buttons of a group broadcast the same message; only a speed button's state is read.
        auto* sender = dynamic_cast<TSpeedButton*>(message.Control());
        // Only another button of the same group counts. If both it and this one are down, this one
        // comes up, and AllowAllUp is copied so the group shares it.
        if (sender && sender != this && static_cast<int>(message.WParam) == groupIndex_) {
            if (sender->Down() && down_) {
                down_ = false;
                state_ = bsUp;
                Invalidate();
            }
            allowAllUp_ = sender->AllowAllUp();
        }
        return;
    }
    case CM_DIALOGCHAR:
        // When IsAccel matches the key against the caption, the button clicks and Result 1 marks
        // the key as handled.
        if (Enabled() && Visible() && IsAccel(static_cast<uint16_t>(message.WParam), Caption())) {
            Click();
            message.Result = 1;
        }
        return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        return;
    case CM_CANCELMODE:
        // The mouse was taken away from a press, whose release will not come: the face comes up
        // as it was, and the pointer no longer presses it.
        if (dragging_) {
            dragging_ = false;
            state_ = down_ ? bsExclusive : bsUp;
            Invalidate();
        }
        return TGraphicControl::Dispatch(message);
    case CM_MOUSEENTER:
        // A flat button's edge depends on hovering, so entering and leaving repaint it.
        mouseInControl_ = true;
        if (flat_ && Enabled()) Invalidate();
        return;
    case CM_MOUSELEAVE:
        mouseInControl_ = false;
        if (flat_ && Enabled()) Invalidate();
        return;
    default:
        TGraphicControl::Dispatch(message);
    }
}
