/*
 * Replaces the application's hint windows with balloon-shaped ones while a TUiBalloonHints
 * component exists: its constructor installs NewBalloonWindow as HintWindowClass, and
 * BeforeDestruction puts the previous class back. A TUiCustomHintWindow owned by the application
 * becomes the application's OnShowHint handler and links itself to the balloon-hints components on
 * the application's forms; each link breaks the one it replaces, so a window has one component and
 * a component one window. The linked component mirrors its colour, frame, corner, alignment,
 * width, bitmaps, font and events onto the window as they change. The window places itself so its
 * tail points at the cursor, flips the corner to stay on screen, and paints either a drawn box
 * with a tail or a corner bitmap before wrapping the text.
 */
#include "UiBalloonHint.h"

#include <algorithm>

#include "UiDrawing.h"
#include "UiGrafx.h"
#include "cl_filer.h"

namespace {

// Height of the band above or below the body that holds the tail.
constexpr int TailBand = 20;
// No balloon window is made narrower than this, whatever the text or OnSetHintWinSize asks for.
constexpr int MinimumWidth = 55;

// hcNone passes none of the three tests, so it moves no bounds and takes the right-side,
// below-the-anchor placement.
bool LowerCorner(TUiHintCorner corner) { return corner == hcLowerRight || corner == hcLowerLeft; }

bool UpperCorner(TUiHintCorner corner) { return corner == hcUpperLeft || corner == hcUpperRight; }

bool LeftCorner(TUiHintCorner corner) { return corner == hcLowerLeft || corner == hcUpperLeft; }

// The application's show-hint handler while a balloon window exists; recognisable, so the
// window can take it away again.
struct TShowHintRelay {
    // Compared in BeforeDestruction: a window clears OnShowHint only while the handler still
    // relays to that window.
    TUiCustomHintWindow* Window;
    void operator()(AnsiString& hintStr, bool& canShow, THintInfo& hintInfo) const {
        Window->DoShowHint(hintStr, canShow, hintInfo);
    }
};

// Installed as HintWindowClass; a window the application makes through it, owned by the
// application, connects as it is constructed.
THintWindow* NewBalloonWindow(TComponent* owner) { return new TUiCustomHintWindow(owner); }

// HintPause and HintShortPause go through GetHintPause and GetHintShortPause, so at run time they
// read and write the application's own pauses rather than a stored field.
const bool balloonHintsPropertiesRegistered = [] {
    using B = TUiBalloonBitmaps;
    const TMetaClass* bitmaps = B::StaticClass();
    RegisterProperty(bitmaps, SubObjectProperty<B>("LowerRight", &B::LowerRight));
    RegisterProperty(bitmaps, SubObjectProperty<B>("LowerLeft", &B::LowerLeft));
    RegisterProperty(bitmaps, SubObjectProperty<B>("UpperLeft", &B::UpperLeft));
    RegisterProperty(bitmaps, SubObjectProperty<B>("UpperRight", &B::UpperRight));
    RegisterProperty(bitmaps, OrdinalProperty<B>("TransparentColor", pkColor, &B::TransparentColor,
                                                 &B::SetTransparentColor, clOlive));
    PublishFontDefaults(TUiBalloonHintsFont::StaticClass(), clInfoText);
    using C = TUiBalloonHints;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           AlignmentIdents(), taLeftJustify));
    RegisterProperty(meta, SubObjectProperty<C>("Bitmaps", &C::Bitmaps));
    RegisterProperty(meta, OrdinalProperty<C>("CaptionWidth", pkInteger, &C::CaptionWidth,
                                              &C::SetCaptionWidth, 100));
    RegisterProperty(meta, OrdinalProperty<C>("Color", pkColor, &C::Color, &C::SetColor,
                                              clInfoBk));
    // Not written when it is the constructor's colour: a form then reads back what it held.
    RegisterProperty(meta, OrdinalProperty<C>("FrameColor", pkColor, &C::FrameColor,
                                              &C::SetFrameColor, cl3DDkShadow));
    RegisterProperty(meta, EnumProperty<C>("Corner", &C::Corner, &C::SetCorner,
                                           {"hcLowerRight", "hcLowerLeft", "hcUpperLeft",
                                            "hcUpperRight", "hcNone"},
                                           hcUpperRight));
    RegisterProperty(meta, SubObjectProperty<C>("Font", &C::Font));
    RegisterProperty(meta, OrdinalProperty<C>("HintPause", pkInteger, &C::GetHintPause,
                                              &C::SetHintPause, 500));
    RegisterProperty(meta, OrdinalProperty<C>("HintShortPause", pkInteger, &C::GetHintShortPause,
                                              &C::SetHintShortPause));
    RegisterProperty(meta, OrdinalProperty<C>("ShowBalloon", pkBool, &C::ShowBalloon,
                                              &C::SetShowBalloon, true));
    RegisterProperty(meta, AboutProperty());
    RegisterClass(meta);
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
// TUiBalloonBitmaps

TUiBalloonBitmaps::TUiBalloonBitmaps() {
    // Each slot gets its own empty bitmap, so Picture never hands out null and AnyPicture can test
    // Empty on every slot.
    for (TBitmap*& picture : pictures_) picture = new TBitmap;
}

TUiBalloonBitmaps::~TUiBalloonBitmaps() {
    for (TBitmap* picture : pictures_) delete picture;
}

TBitmap* TUiBalloonBitmaps::Picture(TUiHintCorner corner) const {
    // The corner is range-checked against four slots before indexing, so hcNone cannot fetch a
    // picture.
    CheckListIndex(corner, 4);
    return pictures_[corner];
}

// True when at least one corner has a picture; DrawHint then draws the bitmap balloon instead of
// the drawn box.
bool TUiBalloonBitmaps::AnyPicture() const {
    return std::any_of(std::begin(pictures_), std::end(pictures_),
                       [](TBitmap* picture) { return !picture->Empty(); });
}

// The picture is copied into the slot's own bitmap, then OnChange reports it.
void TUiBalloonBitmaps::SetPicture(TUiHintCorner corner, TBitmap* value) {
    pictures_[corner]->Assign(value);
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TUiBalloonHints

TUiBalloonHintsFont::TUiBalloonHintsFont() {
    // clInfoText matches the colour published as the font's default.
    SetName("Tahoma");
    SetSize(8);
    SetColor(clInfoText);
}

TUiBalloonHints::TUiBalloonHints(TComponent* owner)
    : TComponent(owner), bitmaps_(new TUiBalloonBitmaps), font_(new TUiBalloonHintsFont) {
    // A font change reaches the linked window through FontChanged.
    font_->OnChange = [this](TObject*) { FontChanged(); };
    // At design time or without an application, the component changes nothing global, and the
    // pause getters and setters then use the fields.
    if (InState(csDesigning) || !Application) return;
    // The present hint class is kept in previousClass_ for BeforeDestruction to put back.
    previousShowHint_ = Application->ShowHint();
    previousClass_ = HintWindowClass;
    hintPause_ = Application->HintPause();
    hintShortPause_ = Application->HintShortPause();
    // ShowHint goes off and back on around the class change, so the application's hint window is
    // made again from NewBalloonWindow; the program's ShowHint setting ends as it was.
    Application->SetShowHint(false);
    HintWindowClass = NewBalloonWindow;
    Application->SetShowHint(previousShowHint_);
}

void TUiBalloonHints::BeforeDestruction() {
    // Marked first: the window made below for the hint class in force must not connect here.
    Destroying();
    // Skipped while the application itself is being destroyed; the hint class then stays as it is.
    if (!InState(csDesigning) && Application && !Application->InState(csDestroying)) {
        // ShowHint comes back as it is now, which the program may have changed since the
        // component was made.
        const bool showHint = Application->ShowHint();
        Application->SetShowHint(false);
        HintWindowClass = previousClass_;
        Application->SetShowHint(showHint);
    }
    // The window is unlinked before the bitmaps are deleted, so a window still linked here no
    // longer points at them.
    ReleaseWindow();
    delete bitmaps_;
    bitmaps_ = nullptr;
    delete font_;
    font_ = nullptr;
    TComponent::BeforeDestruction();
}

void TUiBalloonHints::DefineProperties(TFiler* filer) {
    TComponent::DefineProperties(filer);
    // These properties of older streams are read and dropped; with no writer and false they are
    // never written.
    filer->DefineProperty("BalloonStyle", &TUiOldPropReader::ReadOldEnumProp, nullptr, false);
    filer->DefineProperty("Shadow", &TUiOldPropReader::ReadOldBooleanProp, nullptr, false);
}

// A window styles one component and a component one window: each link lets go of the link it
// replaces, since a window that goes tells only the component it holds.
void TUiBalloonHints::MakeConnection(TUiCustomHintWindow* window) {
    // A different window replaces the current one, which is unlinked first; a window linked to
    // another component makes that component break its link.
    if (window_ != window) ReleaseWindow();
    if (window->Component && window->Component != this) window->Component->BreakConnection();
    window_ = window;
    // Bitmaps is shared rather than copied: the window draws from the component's own
    // TUiBalloonBitmaps, which is why it is cleared on release.
    window->CaptionWidth = captionWidth_;
    window->SetColor(color_);
    window->FrameColor = frameColor_;
    window->Corner = corner_;
    window->ShowBalloon = showBalloon_;
    window->Alignment = alignment_;
    window->Bitmaps = bitmaps_;
    window->OnSetHintWinSize = onSetHintWinSize_;
    window->OnSetHintRect = onSetHintRect_;
    window->Component = this;
    window->SetFont(font_);
}

void TUiBalloonHints::ReleaseWindow() {
    if (!window_) return;
    // The window's back-links are cleared only while it still points here; another component may
    // have taken it over since.
    if (window_->Component == this) {
        window_->Component = nullptr;
        window_->Bitmaps = nullptr;
    }
    window_ = nullptr;
}

void TUiBalloonHints::FontChanged() {
    if (window_) window_->SetFont(font_);
}

// Copies into the owned font; the component keeps owning it.
void TUiBalloonHints::SetFont(TFont* value) { font_->Assign(value); }

template <class T>
void TUiBalloonHints::Mirror(T& field, const T& value, T TUiCustomHintWindow::*windowField) {
    // Stores the component's field and, when a window is linked, the same value into the window
    // member named by windowField; e.g. SetCorner(hcLowerLeft) sets both corner_ and
    // window_->Corner.
    field = value;
    if (window_) window_->*windowField = value;
}

void TUiBalloonHints::SetAlignment(TAlignment value) {
    Mirror(alignment_, value, &TUiCustomHintWindow::Alignment);
}

void TUiBalloonHints::SetCaptionWidth(int value) {
    Mirror(captionWidth_, value, &TUiCustomHintWindow::CaptionWidth);
}

void TUiBalloonHints::SetColor(TColor value) {
    // The colour goes through the window's SetColor rather than Mirror, since it is set through a
    // method, not a plain member.
    color_ = value;
    if (window_) window_->SetColor(value);
}

void TUiBalloonHints::SetFrameColor(TColor value) {
    Mirror(frameColor_, value, &TUiCustomHintWindow::FrameColor);
}

void TUiBalloonHints::SetCorner(TUiHintCorner value) {
    Mirror(corner_, value, &TUiCustomHintWindow::Corner);
}

void TUiBalloonHints::SetShowBalloon(bool value) {
    Mirror(showBalloon_, value, &TUiCustomHintWindow::ShowBalloon);
}

void TUiBalloonHints::SetOnSetHintWinSize(TSetHintWinSizeEvent value) {
    Mirror(onSetHintWinSize_, value, &TUiCustomHintWindow::OnSetHintWinSize);
}

void TUiBalloonHints::SetOnSetHintRect(TSetHintRectEvent value) {
    Mirror(onSetHintRect_, value, &TUiCustomHintWindow::OnSetHintRect);
}

int TUiBalloonHints::GetHintPause() const {
    // At run time the component holds no pause of its own: the application's value is read
    // directly.
    return InState(csDesigning) || !Application ? hintPause_ : Application->HintPause();
}

void TUiBalloonHints::SetHintPause(int value) {
    if (InState(csDesigning) || !Application)
        hintPause_ = value;
    else
        Application->SetHintPause(value);
}

int TUiBalloonHints::GetHintShortPause() const {
    return InState(csDesigning) || !Application ? hintShortPause_
                                                : Application->HintShortPause();
}

void TUiBalloonHints::SetHintShortPause(int value) {
    if (InState(csDesigning) || !Application)
        hintShortPause_ = value;
    else
        Application->SetHintShortPause(value);
}

// ---------------------------------------------------------------------------------------------
// TUiCustomHintWindow

// Tahoma by its right name: a misspelt face would leave the font mapper to pick any font.
TUiCustomHintWindow::TUiCustomHintWindow(TComponent* owner) : THintWindow(owner) {
    Font()->SetName("Tahoma");
    Font()->SetSize(8);
    // Only windows owned by the application at run time connect; any other hint window stays
    // without a component and without OnShowHint.
    if (owner && owner == Application && !InState(csDesigning)) Connect();
}

void TUiCustomHintWindow::Connect() {
    application_ = Application;
    // Takes over OnShowHint from whatever handler was set.
    application_->OnShowHint = TShowHintRelay{this};
    // Every live balloon-hints component on a form the application owns is linked in turn; since
    // each link breaks the one before, the last one found keeps the window.
    for (int i = 0; i < application_->ComponentCount(); ++i) {
        auto* form = dynamic_cast<TCustomForm*>(application_->Components(i));
        if (!form) continue;
        for (int j = 0; j < form->ComponentCount(); ++j)
            if (auto* hints = dynamic_cast<TUiBalloonHints*>(form->Components(j)))
                if (!hints->InState(csDestroying)) hints->MakeConnection(this);
    }
}

void TUiCustomHintWindow::BeforeDestruction() {
    // The component is told to drop its link first. OnShowHint is then cleared only if it still
    // holds this window's relay; target returns null when it holds any other kind of handler.
    if (Component) Component->BreakConnection();
    Component = nullptr;
    if (application_) {
        const auto* relay = application_->OnShowHint.target<TShowHintRelay>();
        if (relay && relay->Window == this) application_->OnShowHint = nullptr;
    }
    THintWindow::BeforeDestruction();
}

// CanShow and the maximum width are the component's settings, set with its colour: without a
// connected component the hint keeps what the class library decided, as its colour does.
void TUiCustomHintWindow::DoShowHint(AnsiString& hintStr, bool& canShow, THintInfo& hintInfo) {
    if (Component) {
        // The component's colour and width are set, and CanShow forced true, before its OnShowHint
        // handler runs, so that handler sees them and may still change any of them.
        hintInfo.HintColor = Component->Color();
        canShow = true;
        hintInfo.HintMaxWidth = Component->CaptionWidth();
        if (Component->OnShowHint) Component->OnShowHint(hintStr, canShow, hintInfo);
    }
    // Applied with or without a component: the hint control is watched, the hint information kept
    // for placing the balloon, and the window takes the hint's colour.
    FollowHintControl(hintInfo.HintControl);
    hintInfo_ = hintInfo;
    SetColor(hintInfo.HintColor);
}

// The hint's control may be freed while its balloon is up: the window then forgets it rather
// than place the balloon or pass the mouse on through a freed control.
void TUiCustomHintWindow::FollowHintControl(TControl* control) {
    // Moves the free notification from the control held in hintInfo_ to the new one; hintInfo_
    // itself is updated by DoShowHint right afterwards.
    if (hintInfo_.HintControl == control) return;
    if (hintInfo_.HintControl) hintInfo_.HintControl->RemoveFreeNotification(this);
    if (control) control->FreeNotification(this);
}

void TUiCustomHintWindow::Notification(TComponent* component, TOperation operation) {
    THintWindow::Notification(component, operation);
    // The freed control is dropped, so AnchorPoint falls back to the window's position and mouse
    // messages are no longer forwarded.
    if (operation == opRemove && component == hintInfo_.HintControl)
        hintInfo_.HintControl = nullptr;
}

void TUiCustomHintWindow::AdjustBoundsForPointer(TRect& rect, bool body) const {
    // Plain boxes keep their bounds. body true takes the tail band out of a rectangle and body
    // false adds it, at the top for a lower corner and at the bottom for an upper one; e.g.
    // (0,0,100,60) with hcUpperRight and body true gives bottom 40.
    if (!ShowBalloon) return;
    const int d = body ? TailBand : -TailBand;
    if (LowerCorner(cornerInUse_)) rect.Top += d;
    if (UpperCorner(cornerInUse_)) rect.Bottom -= d;
}

TPoint TUiCustomHintWindow::AnchorPoint() {
    // The cursor position within the hint control, in screen coordinates; without a control, the
    // window's top-left.
    if (hintInfo_.HintControl) return hintInfo_.HintControl->ClientToScreen(hintInfo_.CursorPos);
    return TPoint(Left(), Top());
}

void TUiCustomHintWindow::FitToScreen(int& x, int& y, int x0, int y0, int w, int h) {
    // Checks the primary screen's size only, vertically first. Each overflow flips cornerInUse_ to
    // the other side and places the window against the anchor (x0, y0) instead; e.g. y0 740, h 50
    // on a 768-high screen with hcLowerRight gives y 790, past the bottom, so the corner becomes
    // hcUpperRight and y 690.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    TUiHintCorner& c = cornerInUse_;
    if (y < 0) {
        if (c == hcUpperRight) c = hcLowerRight;
        if (c == hcUpperLeft) c = hcLowerLeft;
        y = y0;
    }
    if (y + h > screenHeight) {
        if (c == hcLowerRight) c = hcUpperRight;
        if (c == hcLowerLeft) c = hcUpperLeft;
        y = y0 - h;
    }
    if (x + w > screenWidth) {
        if (c == hcLowerRight) c = hcLowerLeft;
        if (c == hcUpperRight) c = hcUpperLeft;
        x = x0 - w - 1;
    }
    if (x < 0) {
        if (c == hcLowerLeft) c = hcLowerRight;
        if (c == hcUpperLeft) c = hcUpperRight;
        x = x0 + 1;
    }
}

// Whatever owns the window now (it may have been made before the application had its own
// window), a shown balloon belongs to the application's window.
void TUiCustomHintWindow::BelongToApplication() {
    HWND application = Application ? Application->Handle() : nullptr;
    // Setting GWLP_HWNDPARENT on a top-level window changes its owner.
    if (application && GetWindow(WindowHandle(), GW_OWNER) != application)
        SetWindowLongPtrA(WindowHandle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(application));
}

void TUiCustomHintWindow::ActivateHint(TRect rect, const AnsiString& hint) {
    // The corner starts from Corner on every show; FitToScreen may change it for this show only.
    cornerInUse_ = Corner;
    SetCaption(hint);
    // OnSetHintRect may alter rect and cornerInUse_ before anything is sized.
    if (OnSetHintRect) OnSetHintRect(this, Canvas(), rect, hint, cornerInUse_);
    SetBoundsRect(rect);
    const bool tail = ShowBalloon && Corner != hcNone;
    // The text rectangle grows by 4 pixels on each side for a tailed balloon and by 2 otherwise,
    // then by the tail band when ShowBalloon is on.
    const int grow = tail ? 4 : 2;
    InflateRect(reinterpret_cast<RECT*>(&rect), grow, grow);
    AdjustBoundsForPointer(rect, false);
    // A tailed balloon keeps only its size, its top-left moved to the anchor.
    if (tail) {
        const TPoint anchor = AnchorPoint();
        rect = Bounds(anchor.X, anchor.Y, rect.Width(), rect.Height());
    }
    int w = std::max(rect.Width(), MinimumWidth);
    int h = rect.Height();
    if (OnSetHintWinSize) {
        OnSetHintWinSize(this, Canvas(), w, h, hint, cornerInUse_);
        w = std::max(w, MinimumWidth);
    }
    // A plain box is always placed as a lower-right one: below the anchor, starting 10 pixels left
    // of it.
    if (!ShowBalloon) cornerInUse_ = hcLowerRight;
    const int x0 = rect.Left, y0 = rect.Top;
    // The 10-pixel offsets put the tail tip on the anchor: for hcLowerRight x is x0 - 10, and the
    // tip lies 10 pixels in from the body's left, so at x0; for left corners the tip lies 10 in
    // from the right edge. Upper corners put the window above the anchor.
    int x = LeftCorner(cornerInUse_) ? x0 - w + 10 : x0 - 10;
    int y = UpperCorner(cornerInUse_) ? y0 - h : y0;
    FitToScreen(x, y, x0, y0, w, h);
    HandleNeeded();
    BelongToApplication();
    SetBounds(x, y, w, h);
    // Shown topmost without taking activation; SWP_FRAMECHANGED makes the frame be recalculated,
    // so WM_NCCALCSIZE widens a balloon's client area.
    SetWindowPos(WindowHandle(), HWND_TOPMOST, x, y, w, h,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // A balloon is clipped to GetHintRegion, while a plain box drops any region; the system then
    // owns the region.
    SetWindowRgn(WindowHandle(), ShowBalloon ? GetHintRegion() : nullptr, TRUE);
    Invalidate();
    Update();
    // active_ lets later mouse moves end the hint once the pointer leaves the anchor.
    active_ = true;
}

void TUiCustomHintWindow::GetPointerCoordinates(const TRect& a, const TRect& b, TPoint& p1,
                                                TPoint& p2, TPoint& p3, TRect& joint) const {
    // a is the whole client rectangle and b the body: p1 and p3 lie 20 pixels apart on the body's
    // edge, and p2, straight out from p1 on the window's edge, is the tip. joint covers the body's
    // frame between them. With hcNone the outputs stay unset, so callers test hcNone first.
    switch (cornerInUse_) {
    case hcLowerRight:
        p1 = {b.Left + 10, b.Top + 1};
        p2 = {b.Left + 10, a.Top + 1};
        p3 = {b.Left + 30, b.Top + 1};
        joint = TRect(b.Left + 10, b.Top + 1, b.Left + 31, b.Top + 2);
        break;
    case hcLowerLeft:
        p1 = {b.Right - 10, b.Top + 1};
        p2 = {b.Right - 10, a.Top + 1};
        p3 = {b.Right - 30, b.Top + 1};
        joint = TRect(b.Right - 30, b.Top + 1, b.Right - 9, b.Top + 2);
        break;
    case hcUpperLeft:
        p1 = {b.Right - 10, b.Bottom - 2};
        p2 = {b.Right - 10, a.Bottom - 2};
        p3 = {b.Right - 30, b.Bottom - 2};
        joint = TRect(b.Right - 30, b.Bottom - 3, b.Right - 9, b.Bottom - 1);
        break;
    case hcUpperRight:
        p1 = {b.Left + 10, b.Bottom - 2};
        p2 = {b.Left + 10, a.Bottom - 2};
        p3 = {b.Left + 30, b.Bottom - 2};
        joint = TRect(b.Left + 10, b.Bottom - 3, b.Left + 31, b.Bottom - 1);
        break;
    case hcNone:
        break;
    }
}

HRGN TUiCustomHintWindow::GetHintRegion() {
    // The body is the union of four rectangles, each inset differently, which cuts its corners
    // back by up to four pixels into a rounded outline.
    const TRect whole = ClientRect();
    TRect b = whole;
    AdjustBoundsForPointer(b, true);
    HRGN region = CreateRectRgn(b.Left, b.Top + 4, b.Right, b.Bottom - 4);
    auto add = [region](HRGN part) {
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    };
    add(CreateRectRgn(b.Left + 4, b.Top, b.Right - 4, b.Bottom));
    add(CreateRectRgn(b.Left + 2, b.Top + 1, b.Right - 2, b.Bottom - 1));
    add(CreateRectRgn(b.Left + 1, b.Top + 2, b.Right - 1, b.Bottom - 2));
    if (cornerInUse_ == hcNone) return region;
    TPoint p1, p2, p3;
    TRect joint;
    GetPointerCoordinates(whole, b, p1, p2, p3, joint);
    // The tail points shift by one pixel, differently per corner, before the polygon region is
    // made; the default case is hcUpperRight.
    switch (cornerInUse_) {
    case hcLowerRight: p2.Y -= 1; p3.X += 1; break;
    case hcLowerLeft: p1.X += 1; p2.X += 1; p2.Y -= 1; break;
    case hcUpperLeft: p1.X += 1; p2.X += 1; p2.Y += 1; break;
    default: p2.Y += 1; p3.X += 1; break;
    }
    const POINT tail[] = {{p1.X, p1.Y}, {p2.X, p2.Y}, {p3.X, p3.Y}};
    // Each part is deleted once combined; the returned region goes to SetWindowRgn.
    add(CreatePolygonRgn(tail, 3, WINDING));
    return region;
}

void TUiCustomHintWindow::Paint() {
    TCanvas* canvas = Canvas();
    // Brush, pen and font are prepared for DrawHint, which gets the whole client rectangle.
    canvas->Brush()->SetColor(Color());
    canvas->Pen()->SetColor(clBlack);
    canvas->Pen()->SetWidth(1);
    canvas->Font()->Assign(Font());
    DrawHint(canvas, ClientRect());
}

void TUiCustomHintWindow::NCPaint(HDC dc) {
    // Only the plain box gets a frame here, one pixel in FrameColor round the whole window; a
    // balloon draws its outline in DrawHint.
    if (ShowBalloon) return;
    RECT r;
    GetWindowRect(WindowHandle(), &r);
    OffsetRect(&r, -r.left, -r.top);
    OwnedGdiObject brush(CreateSolidBrush(ColorToRGB(FrameColor)));
    FrameRect(dc, &r, static_cast<HBRUSH>(brush.Get()));
}

void TUiCustomHintWindow::DrawHint(TCanvas* canvas, const TRect& rect) {
    TRect b = rect;
    AdjustBoundsForPointer(b, true);
    // OnSetHintRect may alter the body rectangle used for drawing.
    if (OnSetHintRect) OnSetHintRect(this, canvas, b, Caption(), cornerInUse_);
    // Any picture replaces the drawn box and tail entirely; the text is then drawn over the
    // bitmap.
    if (Bitmaps && Bitmaps->AnyPicture()) {
        DrawBitmapBalloon(canvas);
        DrawHintText(canvas, b);
        return;
    }
    if (ShowBalloon) {
        canvas->Pen()->SetColor(FrameColor);
        canvas->Brush()->SetColor(Color());
        DrawBox(canvas, b, FrameColor);
        const int l = b.Left, t = b.Top, r = b.Right, bt = b.Bottom;
        // Sixteen pixels, four per corner, carry the outline round the corners that the region
        // cuts back.
        const TPoint corners[] = {{l + 1, t + 3},  {l + 1, t + 2},  {l + 2, t + 1},
                                  {l + 3, t + 1},  {r - 4, t + 1},  {r - 3, t + 1},
                                  {r - 2, t + 2},  {r - 2, t + 3},  {r - 2, bt - 4},
                                  {r - 2, bt - 3}, {r - 3, bt - 2}, {r - 4, bt - 2},
                                  {l + 3, bt - 2}, {l + 2, bt - 2}, {l + 1, bt - 3},
                                  {l + 1, bt - 4}};
        const COLORREF frame = ColorToRGB(FrameColor);
        for (const TPoint& p : corners) SetPixel(canvas->Handle(), p.X, p.Y, frame);
        if (cornerInUse_ != hcNone) {
            TPoint p1, p2, p3;
            TRect joint;
            GetPointerCoordinates(rect, b, p1, p2, p3, joint);
            canvas->Pen()->SetColor(FrameColor);
            canvas->Brush()->SetColor(Color());
            const TPoint tail[] = {p1, p2, p3};
            // The tail is filled in the body colour and outlined; filling joint then covers the
            // body's frame where the tail joins it.
            canvas->Polygon(tail, 3);
            canvas->FillRect(joint);
        }
    }
    // Without ShowBalloon only the text is drawn, and NCPaint frames the box.
    DrawHintText(canvas, b);
}

void TUiCustomHintWindow::DrawHintText(TCanvas* canvas, TRect rect) {
    const bool tail = ShowBalloon && cornerInUse_ != hcNone;
    // The text moves clear of the outline: 8 across and 4 down with a tail, 2 each way without;
    // right alignment moves it left. When CaptionWidth is less than the rectangle's width, the
    // text area is cut to CaptionWidth from its aligned side; e.g. width 200, CaptionWidth 100,
    // left-aligned with a tail gives left + 8 and right = left + 100.
    const bool narrower = CaptionWidth < rect.Width();
    int dx = 0;
    if (Alignment == taLeftJustify) dx = tail ? 8 : 2;
    if (Alignment == taRightJustify) dx = tail ? -8 : -2;
    if (Alignment == taCenter && tail && narrower) dx = 8;
    OffsetRect(reinterpret_cast<RECT*>(&rect), dx, tail ? 4 : 2);
    if (narrower) {
        if (Alignment == taRightJustify)
            rect.Left = rect.Right - CaptionWidth;
        else
            rect.Right = rect.Left + CaptionWidth;
    }
    const HDC dc = canvas->Handle();
    // A transparent background lets the balloon show behind the text; the old mode is restored
    // afterwards.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
    const AnsiString text = Caption();
    RECT r = {rect.Left, rect.Top, rect.Right, rect.Bottom};
    // DT_NOPREFIX shows ampersands as they are; lines wrap at word breaks.
    DrawTextA(dc, text.c_str(), -1, &r,
              DrawTextAlignments[Alignment] | DT_WORDBREAK | DT_NOPREFIX |
                  DrawTextBiDiModeFlagsReadingOnly());
    SetBkMode(dc, oldMode);
}

void TUiCustomHintWindow::DrawBitmapBalloon(TCanvas* canvas) {
    // Without a tail corner, no bitmap is drawn.
    if (cornerInUse_ == hcNone) return;
    TBitmap* picture = Bitmaps->Picture(cornerInUse_);
    bool mirrorX = false, mirrorY = false;
    // A missing picture is borrowed from the first corner that has one, in the order upper right,
    // upper left, lower right, lower left; it is mirrored across when its side differs and upside
    // down when its upper or lower position differs. DrawHint calls here only when some picture
    // exists.
    if (picture->Empty()) {
        for (TUiHintCorner corner : {hcUpperRight, hcUpperLeft, hcLowerRight, hcLowerLeft}) {
            if (Bitmaps->Picture(corner)->Empty()) continue;
            picture = Bitmaps->Picture(corner);
            mirrorX = LeftCorner(corner) != LeftCorner(cornerInUse_);
            mirrorY = UpperCorner(corner) != UpperCorner(cornerInUse_);
            break;
        }
    }
    const int w = picture->Width(), h = picture->Height();
    // Mirroring comes from a source rectangle that runs backwards on that axis.
    const TRect source(mirrorX ? w - 1 : 0, mirrorY ? h - 1 : 0, mirrorX ? 0 : w, mirrorY ? 0 : h);
    const HDC dc = canvas->Handle();
    canvas->SetCopyMode(SRCCOPY);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, 0xFFFFFF);
    // Drawn over the whole client rectangle, leaving out pixels of TransparentColor.
    DrawTransparentBitmap(canvas, picture, ClientRect(), source, Bitmaps->TransparentColor());
}

void TUiCustomHintWindow::TextChanged() {
    // Measures the text wrapped to CaptionWidth on a screen DC with the window's font, without
    // drawing; the DC is released before the events run.
    TRect rect(0, 0, CaptionWidth, 0);
    const AnsiString text = Caption();
    {
        ScreenDC dc;
        SelectedObject font(dc, Font()->Handle());
        RECT r = {0, 0, CaptionWidth, 0};
        DrawTextA(dc, text.c_str(), -1, &r,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
        rect = TRect(r.left, r.top, r.right, r.bottom);
    }
    if (OnSetHintRect) OnSetHintRect(this, Canvas(), rect, text, cornerInUse_);
    int w = std::max(rect.Width(), MinimumWidth);
    int h = rect.Height();
    if (OnSetHintWinSize) {
        OnSetHintWinSize(this, Canvas(), w, h, text, cornerInUse_);
        w = std::max(w, MinimumWidth);
    }
    // The result, at least MinimumWidth wide, becomes the window's size.
    SetHeight(h);
    SetWidth(w);
}

void TUiCustomHintWindow::ForwardToHintControl(TMessage& message) {
    TControl* control = hintInfo_.HintControl;
    // With no hint control, the message is dropped.
    if (!control) return;
    // The point moves from this window's client area into the control's.
    const TPoint screen = ClientToScreen(message.Pos());
    const TPoint local = control->ScreenToClient(screen);
    TMessage forwarded = message;
    forwarded.LParam = MAKELPARAM(local.X, local.Y);
    control->Dispatch(forwarded);
    // The control's result becomes this message's result.
    message.Result = forwarded.Result;
}

void TUiCustomHintWindow::WndProc(TMessage& message) {
    switch (message.Msg) {
    // WParam names the window that lost the focus, so the focus goes straight back and the hint
    // never keeps it.
    case WM_SETFOCUS:
        ::SetFocus(reinterpret_cast<HWND>(message.WParam));
        return;
    case WM_MOUSEMOVE:
        // While active, a pointer that leaves the 5-by-5 pixel box round the anchor cancels the
        // hint once; the move still goes to the control.
        if (active_) {
            const TPoint at = ScreenToClient(AnchorPoint());
            const TRect box(at.X - 2, at.Y - 2, at.X + 3, at.Y + 3);
            const TPoint p = message.Pos();
            if (p.X < box.Left || p.X >= box.Right || p.Y < box.Top || p.Y >= box.Bottom) {
                active_ = false;
                if (application_) application_->CancelHint();
            }
        }
        ForwardToHintControl(message);
        return;
    }
    // The left, right and middle button messages all go to the hint control instead of the hint
    // window.
    if (message.Msg >= WM_LBUTTONDOWN && message.Msg <= WM_MBUTTONDBLCLK)
        return ForwardToHintControl(message);
    THintWindow::WndProc(message);
}

void TUiCustomHintWindow::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_NCCALCSIZE:
        THintWindow::Dispatch(message);
        // A balloon's client area is widened by one pixel on each side after the base has computed
        // it.
        if (ShowBalloon) InflateRect(reinterpret_cast<RECT*>(message.LParam), 1, 1);
        return;
    case CM_TEXTCHANGED:
        THintWindow::Dispatch(message);
        // A new caption resizes the window to the measured text.
        TextChanged();
        return;
    }
    THintWindow::Dispatch(message);
}
