/*
 * Implements a clock-face time-of-day picker shown as popup content: a left press or drag on the
 * face sets the hour, a right one the minute (Ctrl or RestrictMinutes snaps it to
 * RestrictMinutesBy steps), and the AM/PM radio choices and an optional Set button sit in a row
 * along the bottom. Every change goes through SetTime, which keeps only hour and minute, sets pm_
 * and fires OnChange. Handlers may free the picker, so Survives and Watch guard each call that
 * could run one. CalcRects computes every rectangle from the current size and font, and each hit
 * test or paint calls it first. A one-second timer keeps the how-to-use hint in step with the
 * pointer.
 */
#include "UiTimePicker.h"

#include <algorithm>
#include <cmath>

#include "UiColors.h"
#include "UiCommon.h"
#include "UiDrawing.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"

namespace {

// Fallback captions, used wherever the matching caption property is empty.
const char* const SCaptionAM = "AM";
const char* const SCaptionPM = "PM";
const char* const SCaptionSet = "Set";
// The %d takes restrictMinutesBy_; this text is shown only while HowToUseMsg is empty.
const char* const SHowToUse =
    "Left-click to set Hour\rRight-click to set Minute\r    Ctrl key restricts to %d minutes";
// The %d takes the rejected value.
const char* const SBadRestriction = "RestrictMinutesBy must divide 60: %d";
constexpr double HalfTurn = static_cast<double>(Pi);

// The nearest integer, an exact half going to the even one. A sine or cosine of a multiple of
// 30 degrees, or a decimal factor, comes out a last bit off, which would put a product meant to
// be a half just beside it and decide the rounding: such a product is taken as the half.
int RoundEvenNearHalves(double value) {
    // Example: 2.4999999999 gives halves 5 and a gap under 1e-9, so value becomes 2.5, which
    // nearbyint under the default rounding mode takes to 2; 3.5 goes to 4.
    const double halves = std::round(value * 2);
    if (std::fabs(value * 2 - halves) < 1e-9) value = halves / 2;
    return static_cast<int>(std::nearbyint(value));
}

// The point at `degrees` from 12 o'clock, clockwise, and `length` from the centre.
TPoint AtAngle(TPoint centre, double degrees, double length) {
    // The -90 turns 12 o'clock into the screen's zero angle; because Y grows downward, larger
    // degrees go clockwise. Example: centre (80,90), 90 degrees, length 52 gives phi 0 and the
    // point (132,90).
    const double phi = (degrees - 90) * HalfTurn / 180;
    return TPoint(centre.X + RoundEvenNearHalves(std::cos(phi) * length),
                  centre.Y + RoundEvenNearHalves(std::sin(phi) * length));
}

void DecodeHourMinute(TDateTime value, int& hour, int& minute) {
    int second, msec;
    // The floor drops the date part, so any day, including the one AdjustHour adds, leaves the
    // same time of day; seconds and milliseconds are discarded.
    DecodeTime(value - std::floor(value), hour, minute, second, msec);
}

// Runs once during static initialisation and registers the published properties in this order,
// with the clock-face colour names, then the class itself.
const bool timePickerPropertiesRegistered = [] {
    using C = TUiTimePicker;
    const TMetaClass* meta = C::StaticClass();
    PublishPopupContentProperties(meta);
    RegisterProperty(meta, FloatProperty<C>("Time", &C::Time, &C::SetTime));
    const struct {
        const char* name;
        const AnsiString& (C::*get)() const;
        void (C::*set)(const AnsiString&);
    } texts[] = {{"Format", &C::Format, &C::SetFormat},
                 {"CaptionAM", &C::CaptionAM, &C::SetCaptionAM},
                 {"CaptionPM", &C::CaptionPM, &C::SetCaptionPM},
                 {"CaptionSet", &C::CaptionSet, &C::SetCaptionSet},
                 {"HowToUseMsg", &C::HowToUseMsg, &C::SetHowToUseMsg}};
    for (const auto& p : texts) RegisterProperty(meta, StringProperty<C>(p.name, p.get, p.set));
    RegisterFlags<C>(meta,
                     {{"ShowTime", &C::ShowTime, &C::SetShowTime, true},
                      {"ShowSetButton", &C::ShowSetButton, &C::SetShowSetButton, false},
                      {"RestrictMinutes", &C::RestrictMinutes, &C::SetRestrictMinutes, false},
                      {"ShowHowToUseHint", &C::ShowHowToUseHint, &C::SetShowHowToUseHint, true},
                      {"ThemeAware", &C::ThemeAware, &C::SetThemeAware, true}});
    RegisterProperty(meta, OrdinalProperty<C>("RestrictMinutesBy", pkInteger,
                                              &C::RestrictMinutesBy, &C::SetRestrictMinutesBy, 5));
    PublishPopupButtonColors(meta);
    RegisterProperty(meta, SubObjectProperty<C>("ClockFaceColors", &C::ClockFaceColors));
    TUiClockFaceColors::PublishColors({"Face", "Hands", "Numbers", "HourTicks", "MinuteTicks"});
    RegisterClass(TUiTimePicker::StaticClass());
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------

TUiClockFaceColors::TUiClockFaceColors(TUiTimePicker* picker)
    : TUiPanelColors(picker, {clBtnFace, clWindowText, clWindowText, clBtnShadow, clWindowText}) {}

// ---------------------------------------------------------------------------------------------

TUiTimePicker::TUiTimePicker(TComponent* owner)
    : TUiPopupContent(owner), colors_(new TUiClockFaceColors(this)) {
    // 160 by 190 is the size before AutoSize replaces it with the one CanAutoSize computes from
    // the font.
    SetBounds(Left(), Top(), 160, 190);
    // Measured here so that CanAutoSize has character sizes before any window exists.
    CalcFontSize();
    hintTimer_ = new TTimer(this);
    // The timer starts only when DoHint shows the hint, and it checks the pointer once a second.
    hintTimer_->SetEnabled(false);
    hintTimer_->SetInterval(1000);
    hintTimer_->SetOnTimer(Bind(this, &TUiTimePicker::CheckHintWindowHandler));
    SetAutoSize(true);
}

void TUiTimePicker::BeforeDestruction() {
    TUiPopupContent::BeforeDestruction();
    // Freed only after the inherited teardown has run; colors_ is null afterwards.
    delete colors_;
    colors_ = nullptr;
}

// --- properties ------------------------------------------------------------------------------

void TUiTimePicker::SetTime(TDateTime value) {
    // Any other time of day is a change, even within the minute held.
    if (Frac(value) == time_) return;
    // Only the hour and minute are kept; for example 14:07:45 is stored as 14:07:00 with pm_ true.
    int hour, minute;
    DecodeHourMinute(value, hour, minute);
    time_ = EncodeTime(hour, minute, 0, 0);
    pm_ = hour >= 12;
    // OnChange may free the picker (under a press, a drag, a key or AM and PM).
    if (!Survives([this] { Changed(); })) return;
    Invalidate();
}

void TUiTimePicker::SetFormat(const AnsiString& value) {
    if (StoreChanged(format_, value)) Invalidate();
}

void TUiTimePicker::SetShowTime(bool value) {
    if (StoreChanged(showTime_, value)) Invalidate();
}

void TUiTimePicker::SetShowSetButton(bool value) {
    if (StoreChanged(showSetButton_, value)) Invalidate();
}

void TUiTimePicker::SetCaptionAM(const AnsiString& value) {
    if (StoreChanged(captionAM_, value)) AdjustForFont();
}

void TUiTimePicker::SetCaptionPM(const AnsiString& value) {
    if (StoreChanged(captionPM_, value)) AdjustForFont();
}

void TUiTimePicker::SetCaptionSet(const AnsiString& value) {
    if (StoreChanged(captionSet_, value)) AdjustForFont();
}

void TUiTimePicker::SetRestrictMinutesBy(int value) {
    // Example: 15 divides 60 and is stored, 7 raises; nothing is stored on a raise, so the old
    // step stays.
    if (value < 1 || value > 60 || 60 % value != 0) throw EInvalidOperation(SBadRestriction, value);
    restrictMinutesBy_ = value;
}

AnsiString TUiTimePicker::HowToUseText() const {
    return howToUseMsg_.IsEmpty() ? ::Format(SHowToUse, restrictMinutesBy_) : howToUseMsg_;
}

AnsiString TUiTimePicker::Caption(const AnsiString& caption, const char* fallback) const {
    return caption.IsEmpty() ? AnsiString(fallback) : caption;
}

// --- time arithmetic -------------------------------------------------------------------------

// An hour of 24 or a minute of 60 and more, past what the two take, goes round its clock
// instead of failing to make a time.
void TUiTimePicker::SetHour(int hour) {
    // The hour given is on the 12-hour dial of the current half-day: under PM 3 becomes 15 and 12
    // stays noon, under AM 12 becomes 0. ChangeToAM and ChangeToPM set pm_ first, so their 0..11
    // and 12..23 values pass through unchanged.
    if (pm_ && hour < 12) hour += 12;
    if (!pm_ && hour == 12) hour = 0;
    int oldHour, minute;
    DecodeHourMinute(time_, oldHour, minute);
    SetTime(EncodeTime(hour % 24, minute, 0, 0));
}

void TUiTimePicker::SetMinutes(int minutes) {
    int hour, oldMinute;
    DecodeHourMinute(time_, hour, oldMinute);
    SetTime(EncodeTime(hour, minutes % 60, 0, 0));
}

void TUiTimePicker::AdjustHour(long long count) {
    // Today's date keeps the sum positive when a step goes back past midnight, and
    // DecodeHourMinute drops the day again: 00:30 stepped back one hour comes out as 23:30.
    SetTime(Trunc(Now()) + time_ + static_cast<double>(count) / 24);
}

void TUiTimePicker::AdjustMinute(long long count) {
    SetTime(Trunc(Now()) + time_ + static_cast<double>(count) / 1440);
}

void TUiTimePicker::ChangeToAM() {
    if (!pm_) return;
    int hour, minute;
    DecodeHourMinute(time_, hour, minute);
    pm_ = false;
    SetHour(hour - 12);
}

void TUiTimePicker::ChangeToPM() {
    if (pm_) return;
    int hour, minute;
    DecodeHourMinute(time_, hour, minute);
    pm_ = true;
    SetHour(hour + 12);
}

// The hour steps when the hand passes 12 o'clock, in the direction it went: a step between the
// minutes on either side of 12 (not only onto 0 exactly, which a quick drag may skip) and never
// when the hand passes 6 o'clock, where the half-hour mark would wrongly move the hour back.
void TUiTimePicker::DragMinuteTo(int minute) {
    // Example: from 58 to 2, forward is 4 and the minute fell, so the hour goes up one; from 2 to
    // 58, forward is 56, so it goes down one; from 25 to 35, forward is 10 but the minute rose, so
    // the hour stays.
    const int forward = (minute - lastMinute_ + 60) % 60;
    const TLifeline::TWatch watch = Watch();
    if (forward > 0 && forward < 30 && minute < lastMinute_)
        AdjustHour(1);
    else if (forward > 30 && minute > lastMinute_)
        AdjustHour(-1);
    // AdjustHour may have run OnChange and freed the picker, so no member may be touched after
    // that.
    if (watch.Ended()) return;
    lastMinute_ = minute;
    SetMinutes(minute);
}

// --- geometry --------------------------------------------------------------------------------

double TUiTimePicker::NormalizedArcTan(double y, double x) {
    // Gives the screen angle in [0, 2π) from the positive X axis, turning clockwise since Y points
    // down; callers handle x == 0 first so the division never has a zero divisor.
    double angle = std::atan(y / x);
    if (x > 0 && y < 0) angle += 2 * HalfTurn;
    if (x < 0) angle += HalfTurn;
    return angle;
}

int TUiTimePicker::GetHourFromXY(int x, int y) {
    CalcRects();
    const int dx = x - centre_.X, dy = y - centre_.Y;
    if (dx == 0) return dy > 0 ? 6 : 12;
    // Adding 90 moves 12 o'clock to 360, giving degrees in [90, 450). Example: the 1 o'clock
    // direction, screen angle 300, gives 390 degrees, 13 after rounding and 1 after the modulo.
    const double degrees = NormalizedArcTan(dy, dx) * 180 / HalfTurn + 90;
    const int hour = static_cast<int>(std::floor(degrees / 30 + 0.5)) % 12;
    // A result of 0 is the 12 o'clock position and is shown as 12.
    return hour == 0 ? 12 : hour;
}

int TUiTimePicker::GetMinuteFromXY(int x, int y, bool restrict) {
    CalcRects();
    const int dx = x - centre_.X, dy = y - centre_.Y;
    int minute;
    if (dx == 0) {
        minute = dy > 0 ? 30 : 0;
    } else {
        const double degrees = NormalizedArcTan(dy, dx) * 180 / HalfTurn + 90;
        // The half step rounds to the nearest mark, and the modulo takes the range [15, 75) back
        // into 0..59.
        minute = static_cast<int>(std::floor(degrees / 6 + 0.5)) % 60;
    }
    if (restrictMinutes_ || restrict) {
        // Snaps to the nearest multiple of the step, ties to the even step. Example with step 5:
        // 37 gives 7.4, so 35; 58 gives 11.6, so 12 steps, which wraps to 0. With step 2, minute 3
        // gives 1.5 and 4, and minute 1 gives 0.5 and 0.
        const int steps = RoundEvenNearHalves(minute / 60.0 * (60 / restrictMinutesBy_));
        minute = steps * restrictMinutesBy_ % 60;
    }
    return minute;
}

void TUiTimePicker::CalcFontSize() {
    // Uses the screen's context, so no window handle is needed; the canvas lets go of the handle
    // before it is released.
    HDC dc = GetDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Font()->Assign(Font());
    charWidth_ = canvas.TextWidth("0");
    charHeight_ = canvas.TextHeight("0");
    canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
}

bool TUiTimePicker::CanAutoSize(int& newWidth, int& newHeight) {
    // Example with 7 by 13 pixel characters: height 190, and width the larger of 13*13=169 and,
    // for a three-letter Set caption, (6+16)*7=154, giving 169.
    newHeight = 14 * charHeight_ + 8;
    const int captionWidth = captionSet_.IsEmpty()
                                 ? 24 * charWidth_
                                 : (2 * captionSet_.Length() + 16) * charWidth_;
    newWidth = std::max(13 * (charWidth_ + 6), captionWidth);
    return true;
}

void TUiTimePicker::CalcRects() {
    const int fontHeight = GetMinFontHeight(Font());
    timeRect_ = ClientRect();
    AdjustClientRect(timeRect_);
    // Bottom is an absolute coordinate rather than one relative to Top; without the time band the
    // band has zero height and the face moves up.
    timeRect_.Bottom = showTime_ ? fontHeight + 4 : timeRect_.Top;
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    const int top = Height() - fontHeight - 9;
    const int amWidth = canvas->TextWidth(Caption(captionAM_, SCaptionAM)) + 14;
    amRect_ = TRect(5, top, 5 + amWidth, top + fontHeight + 4);
    const int pmWidth = canvas->TextWidth(Caption(captionPM_, SCaptionPM)) + 14;
    pmRect_ = TRect(amRect_.Right + 5, top, amRect_.Right + 5 + pmWidth, top + fontHeight + 4);
    // The Set button starts one third of the way across the room to the right of PM and ends 5
    // pixels from the right edge.
    setRect_ = TRect(pmRect_.Right + (Width() - 5 - pmRect_.Right) / 3, top, Width() - 5,
                     pmRect_.Bottom);
    const int space = amRect_.Top - timeRect_.Bottom - 10;
    // Example: width 160, height 190 and a 13-pixel font give a time band bottom of 17, button top
    // 168, space 141, centre (80,90) and radius min(75,70)=70.
    centre_ = TPoint((Width() - 10) / 2 + 5, timeRect_.Bottom + 3 + space / 2);
    radius_ = std::min((Width() - 10) / 2, space / 2);
    faceRect_ = TRect(centre_.X - radius_, centre_.Y - radius_, centre_.X + radius_,
                      centre_.Y + radius_);
}

TRect TUiTimePicker::FaceRect() {
    CalcRects();
    return faceRect_;
}

TRect TUiTimePicker::AMRect() {
    CalcRects();
    return amRect_;
}

TRect TUiTimePicker::PMRect() {
    CalcRects();
    return pmRect_;
}

TRect TUiTimePicker::SetRect() {
    CalcRects();
    return setRect_;
}

// --- painting --------------------------------------------------------------------------------

void TUiTimePicker::Paint() {
    CalcRects();
    TCanvas* canvas = Canvas();
    PaintBackground();
    if (showTime_) {
        PaintBand(timeRect_);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(ButtonFontColor());
        // An empty Format falls back to a 12-hour pattern with an AM/PM marker.
        DrawLine(canvas, timeRect_,
                 FormatDateTime(format_.IsEmpty() ? AnsiString("h:mm ampm") : format_, time_),
                 DT_CENTER);
    }
    DrawClock(faceRect_, centre_, radius_);
    // The separator runs 5 pixels above the AM/PM and Set row.
    const int separator = amRect_.Top - 5;
    if (Themed()) {
        ThemeServices()->DrawElement(canvas->Handle(),
                                     TThemeServices::GetElementDetails(ttbSeparatorVertNormal),
                                     TRect(5, separator - 1, Width() - 5, separator + 2));
    } else {
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetColor(FlatColor());
        canvas->MoveTo(5, separator);
        canvas->LineTo(Width() - 5, separator);
    }
    const TUiGlyphColors glyph = {FlatColor(), clHighlight, clWindow, clWindow,
                                  clBtnFace,   clNone,      clNone,   clWindow};
    const struct {
        const TRect& rect;
        AnsiString caption;
        bool selected;
    } choices[] = {{amRect_, Caption(captionAM_, SCaptionAM), !pm_},
                   {pmRect_, Caption(captionPM_, SCaptionPM), pm_}};
    for (const auto& choice : choices) {
        // The 13-pixel glyph is centred vertically in the choice; the caption is centred in the
        // rest of the rectangle, to the right of the glyph.
        const int glyphTop = choice.rect.Top + (choice.rect.Height() - 13) / 2;
        DrawRadioButton(canvas, TRect(choice.rect.Left, glyphTop, choice.rect.Left + 13,
                                      glyphTop + 13),
                        choice.selected, bdsNormal, false, htsFrame, glyph, Color(), false,
                        Color(), false, false);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(Font()->Color());
        DrawLine(canvas,
                 TRect(choice.rect.Left + 14, choice.rect.Top, choice.rect.Right,
                       choice.rect.Bottom),
                 choice.caption, DT_CENTER);
    }
    if (showSetButton_)
        PaintButton(setRect_, Caption(captionSet_, SCaptionSet), setPressed_ && leftDown_);
}

void TUiTimePicker::DrawClock(const TRect& face, TPoint centre, int radius) {
    TCanvas* canvas = Canvas();
    // Every size on the face is a fraction of the radius; for radius 70, r(0.75)=52 and
    // r(0.25)=17.5, which rounds to 18.
    const auto r = [radius](double k) { return RoundEvenNearHalves(radius * k); };
    const TColor faceColor = colors_->Face();
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(Focused() ? DarkerColor(faceColor, 40) : faceColor);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(faceColor);
    canvas->Ellipse(face.Left, face.Top, face.Right, face.Bottom);

    canvas->Font()->Assign(Font());
    canvas->Font()->SetStyle({fsBold});
    canvas->Font()->SetHeight(-r(0.2));
    canvas->Font()->SetColor(colors_->Numbers());
    canvas->Brush()->SetStyle(bsClear);
    // Numbers are aligned to their top centre and then raised by half the text height, which
    // centres each one on its point at 0.75 of the radius.
    const UINT oldAlign = SetTextAlign(canvas->Handle(), TA_CENTER | TA_TOP);
    const int lift = canvas->TextHeight("0") / 2;
    for (int n = 1; n <= 12; ++n) {
        const TPoint at = AtAngle(centre, n * 30, r(0.75));
        canvas->TextOut(at.X, at.Y - lift, IntToStr(n));
    }
    SetTextAlign(canvas->Handle(), oldAlign);

    const int half = r(0.02);
    for (int i = 1; i <= 60; ++i) {
        const TPoint at = AtAngle(centre, i * 6, r(0.92));
        // Every fifth tick marks an hour and is drawn as a filled square 2*half+1 pixels wide; the
        // others are single pixels.
        if (i % 5 == 0) {
            canvas->Pen()->SetColor(colors_->HourTicks());
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(colors_->HourTicks());
            canvas->Rectangle(at.X - half, at.Y - half, at.X + half + 1, at.Y + half + 1);
        } else {
            canvas->SetPixels(at.X, at.Y, colors_->MinuteTicks());
        }
    }

    int hour, minute;
    DecodeHourMinute(time_, hour, minute);
    const int w = r(0.04);
    const auto hand = [&](double degrees, int baseLength, int tipLength) {
        const double phi = degrees * HalfTurn / 180;
        // phi lacks the -90 shift that AtAngle applies, so this offset is perpendicular to the
        // hand and gives the hand its width of w on each side of its base.
        const TPoint side(RoundEvenNearHalves(std::cos(phi) * w),
                          RoundEvenNearHalves(std::sin(phi) * w));
        const TPoint base = AtAngle(centre, degrees, baseLength);
        const TPoint points[4] = {centre, TPoint(base.X - side.X, base.Y - side.Y),
                                  AtAngle(centre, degrees, tipLength),
                                  TPoint(base.X + side.X, base.Y + side.Y)};
        canvas->Pen()->SetColor(colors_->Hands());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(colors_->Hands());
        canvas->Polygon(points, 4);
    };
    hand(minute * 6.0, r(0.25), r(0.8));
    // The hour hand moves half a degree a minute: 3:30 points at 105 degrees.
    hand((hour % 12) * 30.0 + minute * 0.5, r(0.15), r(0.5));
}

// --- mouse -----------------------------------------------------------------------------------

void TUiTimePicker::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The inherited handler runs OnMouseDown, which may free the picker. Focus is taken only at
    // run time and only outside a popup.
    if (!Survives([&] { TUiPopupContent::MouseDown(button, shift, x, y); })) return;
    if (!InState(csDesigning) && !IsPopup && !Survives([this] { SetFocus(); })) return;
    CalcRects();
    if (button == mbLeft) {
        leftDown_ = true;
        if (amRect_.Contains(x, y))
            amPressed_ = true;
        else if (pmRect_.Contains(x, y))
            pmPressed_ = true;
        else if (showSetButton_ && setRect_.Contains(x, y))
            setPressed_ = true;
        else if (faceRect_.Contains(x, y)) {
            facePressed_ = true;
            // A left press on the face sets the hour at once; later moves and the release go on
            // setting it.
            if (!Survives([&] { SetHour(GetHourFromXY(x, y)); })) return;
        }
        Invalidate();
    } else if (button == mbRight) {
        rightDown_ = true;
        if (faceRect_.Contains(x, y)) {
            facePressed_ = true;
            // Stored before it is set, so that a right drag measures its steps from the minute
            // where the press began.
            lastMinute_ = GetMinuteFromXY(x, y, shift.count(ssCtrl) != 0);
            if (!Survives([this] { SetMinutes(lastMinute_); })) return;
        }
    }
    // A handler of the press (OnMouseDown, OnChange) that took the mouse leaves a press whose
    // release never comes here.
    if (GetCapture() != WindowHandle()) EndPress();
}

void TUiTimePicker::MouseMove(TShiftState shift, int x, int y) {
    if (showHowToUseHint_) DoHint(x, y);
    if (!Survives([&] { TUiPopupContent::MouseMove(shift, x, y); })) return;
    // Only a press that began on the face drags, and only while the pointer is still on the face;
    // the hint is updated on every move, pressed or not.
    if (!facePressed_ || !faceRect_.Contains(x, y)) return;
    if (leftDown_)
        SetHour(GetHourFromXY(x, y));
    else if (rightDown_)
        DragMinuteTo(GetMinuteFromXY(x, y, shift.count(ssCtrl) != 0));
}

// The press ends on every path of the release, also where a handler raises, unless a handler
// (OnMouseUp, OnChange, OnSetBtnClick, OnSetTime) freed the picker.
void TUiTimePicker::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const TLifeline::TWatch watch = Watch();
    // The finally part clears the press flags even if a handler raises, so a later move cannot
    // drag the hands.
    TryFinally([&] { ReleasePress(button, shift, x, y, watch); },
               [&] {
                   if (!watch.Ended()) EndPress();
               });
}

// The release's own work: the inherited handling, then the choice the press began.
void TUiTimePicker::ReleasePress(TMouseButton button, TShiftState shift, int x, int y,
                                 const TLifeline::TWatch& watch) {
    // The inherited handler runs OnMouseUp, which may free the picker.
    TUiPopupContent::MouseUp(button, shift, x, y);
    if (watch.Ended()) return;
    CalcRects();
    // A choice happens only where the press began in that rectangle and the release falls in the
    // same one.
    if (button == mbLeft && leftDown_) {
        if (amPressed_ && amRect_.Contains(x, y)) {
            ChangeToAM();
        } else if (pmPressed_ && pmRect_.Contains(x, y)) {
            ChangeToPM();
        } else if (setPressed_ && setRect_.Contains(x, y)) {
            SetBtnClick();
        } else if (facePressed_ && faceRect_.Contains(x, y)) {
            // OnSetTime fires only after the hour has been set and the picker still exists.
            if (Survives([&] { SetHour(GetHourFromXY(x, y)); }) && OnSetTime) OnSetTime(this);
        }
    } else if (button == mbRight && rightDown_ && facePressed_ && faceRect_.Contains(x, y)) {
        // The minute is set as a drag's last step sets it: a release past 12 o'clock that no
        // move reported still steps the hour.
        const int minute = GetMinuteFromXY(x, y, shift.count(ssCtrl) != 0);
        if (Survives([&] { DragMinuteTo(minute); }) && OnSetTime) OnSetTime(this);
    }
}

void TUiTimePicker::EndPress() {
    leftDown_ = rightDown_ = false;
    // Clearing every flag stops MouseMove from dragging, and the repaint draws the Set button
    // unpressed.
    amPressed_ = pmPressed_ = setPressed_ = facePressed_ = false;
    Invalidate();
}

// A press of either button (TakesTheMouseAway knows the left one only): another window takes the
// capture, the system cancels the mode or another control is pressed.
bool TUiTimePicker::TakesThePressAway(const TMessage& message) const {
    if (message.Msg == WM_CAPTURECHANGED)
        return reinterpret_cast<HWND>(message.LParam) != WindowHandle();
    return TakesTheMouseAway(this, message);
}

// --- keyboard and messages -------------------------------------------------------------------

void TUiTimePicker::KeyDown(uint16_t& key, TShiftState shift) {
    if (!Survives([&] { TUiPopupContent::KeyDown(key, shift); })) return;
    switch (key) {
    case VK_RETURN:
        // Enter acts as the Set button only while that button is shown.
        if (showSetButton_) SetBtnClick();
        break;
    // Page Up and Page Down step the hour, Up and Down step the minute, each going past midnight
    // as AdjustHour and AdjustMinute do.
    case VK_PRIOR: AdjustHour(1); break;
    case VK_NEXT: AdjustHour(-1); break;
    case VK_UP: AdjustMinute(1); break;
    case VK_DOWN: AdjustMinute(-1); break;
    default: break;
    }
}

void TUiTimePicker::Changed() {
    if (OnChange) OnChange(this);
}

void TUiTimePicker::SetBtnClick() {
    if (OnSetBtnClick) OnSetBtnClick(this);
}

void TUiTimePicker::Dispatch(TMessage& message) {
    // A press whose release will not reach the picker ends where it loses the mouse: the hands
    // would go on following a pointer that no button holds.
    if ((leftDown_ || rightDown_) && TakesThePressAway(message)) EndPress();
    switch (message.Msg) {
    case CM_DIALOGCHAR: {
        const auto key = static_cast<uint16_t>(message.WParam);
        if (!Enabled()) break;
        // An accelerator of a caption triggers that choice; the result 1 marks the character as
        // handled, and a key matching none passes to the inherited handler.
        if (IsAccel(key, captionAM_)) {
            ChangeToAM();
        } else if (IsAccel(key, captionPM_)) {
            ChangeToPM();
        } else if (IsAccel(key, captionSet_)) {
            SetBtnClick();
        } else {
            break;
        }
        message.Result = 1;
        return;
    }
    // OnMouseEnter and OnMouseLeave may free the picker.
    case CM_MOUSEENTER:
        if (!Survives([&] { TUiPopupContent::Dispatch(message); })) return;
        if (showHowToUseHint_ && HandleAllocated()) {
            POINT p;
            GetCursorPos(&p);
            ::ScreenToClient(Handle(), &p);
            // A pointer that enters the face shows the hint at once, without waiting for a move.
            DoHint(p.x, p.y);
        }
        return;
    case CM_MOUSELEAVE:
        if (!Survives([&] { TUiPopupContent::Dispatch(message); })) return;
        return ReleaseHintWindow();
    case WM_GETDLGCODE:
        // Asks the dialog to leave the arrow keys to the picker, so Up and Down reach KeyDown.
        message.Result = DLGC_WANTARROWS;
        return;
    default:
        break;
    }
    TUiPopupContent::Dispatch(message);
}

// --- how-to-use hint -------------------------------------------------------------------------

void TUiTimePicker::DoHint(int x, int y) {
    CalcRects();
    // Hides the hint and stops polling while designing, off the face or while the application is
    // inactive.
    if (InState(csDesigning) || !faceRect_.Contains(x, y) || !Application->Active()) {
        hintTimer_->SetEnabled(false);
        ReleaseHintWindow();
        Invalidate();
        return;
    }
    if (!hintWindow_) {
        // Created once and kept; ReleaseHintWindow only drops its window handle.
        hintWindow_ = new THintWindow(this);
        hintWindow_->SetColor(Application->HintColor());
    }
    const AnsiString text = HowToUseText();
    TRect rect = hintWindow_->CalcHintRect(Screen->Width(), text, nullptr);
    const TPoint corner = ClientToScreen(TPoint(0, Height()));
    // The hint keeps its computed size and is placed at the picker's bottom-left corner in screen
    // coordinates.
    rect = TRect(corner.X, corner.Y, corner.X + rect.Width(), corner.Y + rect.Height());
    RECT shown = {};
    const bool visible =
        hintWindow_->HandleAllocated() && IsWindowVisible(hintWindow_->Handle());
    if (visible) GetWindowRect(hintWindow_->Handle(), &shown);
    // Reshown only when hidden or moved, so a move within the face leaves a visible hint as it is.
    if (!visible || shown.left != rect.Left || shown.top != rect.Top)
        hintWindow_->ActivateHint(rect, text);
    hintTimer_->SetEnabled(true);
}

void TUiTimePicker::CheckHintWindowHandler(TObject*) {
    if (!HandleAllocated()) return;
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    CalcRects();
    // Polling catches a pointer that left the face without a MouseMove reporting it; DoHint then
    // hides the hint and stops the timer.
    if (!faceRect_.Contains(p.x, p.y)) DoHint(p.x, p.y);
}

void TUiTimePicker::ReleaseHintWindow() {
    // Only the window handle goes; the hint object stays, so DoHint can show it again.
    if (hintWindow_ && hintWindow_->HandleAllocated()) hintWindow_->ReleaseHandle();
}
