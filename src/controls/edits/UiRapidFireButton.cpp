/*
 * A speed button that keeps clicking while it is held down. A press enables a timer at
 * InitialDelay; each expiry switches the interval to Delay and clicks again while the button stays
 * down and holds the mouse capture; a release disables the timer. With a ScrollStyle other than
 * scsNone, the glyph is a piece cut from a system-drawn scroll arrow. The properties and the class
 * are registered once, at static initialisation.
 */
#include "UiRapidFireButton.h"

namespace {

// The part of a 17 by 17 scroll-arrow face that each style keeps as the glyph.
struct TArrowCut {
    UINT state;
    TRect part;
};
// Indexed by scrollStyle_, so the rows must follow the order of the style names registered below,
// scsNone first. The scsNone row is never read, because SetScrollStyle builds no arrow for it.
const TArrowCut ArrowCuts[] = {
    {0, TRect()},
    {DFCS_SCROLLLEFT, Bounds(4, 4, 9, 9)},
    {DFCS_SCROLLUP, Bounds(4, 5, 9, 6)},
    {DFCS_SCROLLRIGHT, Bounds(6, 4, 9, 9)},
    {DFCS_SCROLLDOWN, Bounds(4, 6, 9, 6)},
};

const bool rapidFirePropertiesRegistered = [] {
    using C = TUiRapidFireButton;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, OrdinalProperty<C>("InitialDelay", pkInteger, &C::InitialDelay,
                                              &C::SetInitialDelay, 400));
    RegisterProperty(meta, OrdinalProperty<C>("Delay", pkInteger, &C::Delay, &C::SetDelay, 100));
    RegisterProperty(meta, EnumProperty<C>("ScrollStyle", &C::ScrollStyle, &C::SetScrollStyle,
                                           {"scsNone", "scsLeft", "scsUp", "scsRight", "scsDown"},
                                           scsNone));
    RegisterProperty(meta, AboutProperty());
    RegisterClass(TUiRapidFireButton::StaticClass());
    return true;
}();

}  // namespace

void TUiRapidFireButton::SetScrollStyle(TUiScrollStyle value) {
    // An unchanged style leaves the glyph and the painting as they are.
    if (!StoreChanged(scrollStyle_, value)) return;
    TBitmap empty;
    // The old glyph is cleared first, so switching to scsNone leaves the button with no arrow.
    SetGlyph(&empty);
    if (value != scsNone) BuildArrowGlyph();
    Invalidate();
}

void TUiRapidFireButton::BuildArrowGlyph() {
    const TArrowCut& cut = ArrowCuts[scrollStyle_];
    TBitmap face;
    face.SetSize(17, 17);
    UINT state = cut.state;
    // The pushed and inactive looks are taken from the state at the moment the glyph is built.
    if (Down()) state |= DFCS_PUSHED;
    if (!Enabled()) state |= DFCS_INACTIVE;
    RECT r{0, 0, 17, 17};
    DrawFrameControl(face.Canvas()->Handle(), &r, DFC_SCROLL, state);
    TBitmap glyph;
    glyph.SetSize(cut.part.Width(), cut.part.Height());
    // Only the cut's rectangle of the full face is copied into the glyph bitmap.
    BitBlt(glyph.Canvas()->Handle(), 0, 0, cut.part.Width(), cut.part.Height(),
           face.Canvas()->Handle(), cut.part.Left, cut.part.Top, SRCCOPY);
    SetGlyph(&glyph);
}

void TUiRapidFireButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // If the inherited handler freed the button, it must not be touched again.
    if (!Survives([&] { TSpeedButton::MouseDown(button, shift, x, y); })) return;
    // The timer is made on the first press only and is owned by the button; later presses reuse
    // it.
    if (!timer_) {
        timer_ = new TTimer(this);
        timer_->SetOnTimer([this](TObject* sender) { TimerExpired(sender); });
    }
    timer_->SetInterval(initialDelay_);
    timer_->SetEnabled(true);
}

void TUiRapidFireButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TSpeedButton::MouseUp(button, shift, x, y); })) return;
    if (timer_) timer_->SetEnabled(false);
}

void TUiRapidFireButton::TimerExpired(TObject*) {
    // The first expiry comes after initialDelay_, and every later one after delay_.
    timer_->SetInterval(delay_);
    if (State() == bsDown && MouseCapture()) RunRepeatedClick(this, timer_, [this] { Click(); });
}
