/*
 * Shows one month as a calendar. It draws a header with month, year and arrows, a weekday row, a
 * six-week grid, week numbers and Today and Clear buttons, each part switched on by an element.
 * CalcAreas derives every part's rectangle from the client rectangle and the font metrics taken in
 * CalcFontSize; Paint, WM_NCHITTEST (which sets overArea_) and the mouse handlers all work from
 * it. A press records pressedArea_, where caFillDays means no press. Arrows then repeat on a
 * timer, the year opens a spinner, the month opens a menu and days select, until EndPress. date_
 * is the selected whole day (0 for none), viewDate_ the first of the shown month and firstDate_
 * the grid's first cell; SetDate and SetViewDate keep them within MinDate and MaxDate and stop
 * touching the control once a handler has freed it.
 */
#include "UiCalendar.h"

#include <algorithm>

#include "UiColors.h"
#include "UiCommon.h"
#include "UiDrawing.h"
#include "UiThemeSrv.h"
#include "cl_forms.h"
#include "cl_locale.h"

const char* const SDateExceedsMaximum = "Date exceeds maximum of %s";
const char* const SDateBelowMinimum = "Date is less than minimum of %s";

// The "ddddd" format is the locale's short date.
AnsiString ShortDate(TDateTime date) { return FormatDateTime("ddddd", date); }

namespace {

const char* const STodayCaption = "Today";
const char* const SClearCaption = "Clear";
// Identifier of the window timer that repeats arrow presses.
constexpr UINT_PTR RepeatTimer = 0;

// Trunc drops the time of day.
TDateTime WholeDay(TDateTime value) { return static_cast<TDateTime>(Trunc(value)); }

TDateTime FirstOfMonth(TDateTime value) {
    int year, month, day;
    DecodeDate(value, year, month, day);
    return EncodeDate(year, month, 1);
}

TDateTime TodayDate() { return WholeDay(Now()); }

// A canvas over the screen for measuring text in a font.
class TScreenMeasure {
public:
    // Measures against the screen's device context; no window handle is needed.
    explicit TScreenMeasure(TFont* font) : dc_(GetDC(nullptr)) {
        canvas_.SetHandle(dc_);
        canvas_.Font()->Assign(font);
    }
    ~TScreenMeasure() {
        // Detached from the canvas before release, so the canvas never holds a released context.
        canvas_.SetHandle(nullptr);
        ReleaseDC(nullptr, dc_);
    }
    TCanvas& Canvas() { return canvas_; }

private:
    HDC dc_;
    TCanvas canvas_;
};

TRect CenteredRect(const TRect& within, int width, int height) {
    // A width of 30 within 0 to 100 gives left 35.
    const int left = within.Left + (within.Width() - width) / 2;
    const int top = within.Top + (within.Height() - height) / 2;
    return TRect(left, top, left + width, top + height);
}

}  // namespace

const std::vector<AnsiString>& CalendarElementIdents() {
    static const std::vector<AnsiString> names = {"ceYear",       "ceMonth",      "ceArrows",
                                                  "ceWeekNumbers", "ceDaysOfWeek", "ceFillDays",
                                                  "ceTodayButton", "ceClearButton"};
    return names;
}

const std::vector<AnsiString>& FirstDayOfWeekIdents() {
    static const std::vector<AnsiString> names = {"fdowMonday",   "fdowTuesday", "fdowWednesday",
                                                  "fdowThursday", "fdowFriday",  "fdowSaturday",
                                                  "fdowSunday",   "fdowLocale"};
    return names;
}

// Every element but week numbers, comma-separated, matching the constructor's default set.
AnsiString DefaultCalendarElementsText() {
    AnsiString text;
    for (const AnsiString& name : CalendarElementIdents())
        if (name != "ceWeekNumbers") text += (text.IsEmpty() ? "" : ",") + name;
    return text;
}

namespace {

const bool calendarPropertiesRegistered = [] {
    using C = TUiCalendar;
    const TMetaClass* meta = C::StaticClass();
    PublishPopupContentProperties(meta);
    RegisterProperty(meta, FloatProperty<C>("Date", &C::Date, &C::SetDateProperty));
    // The limits are stored only when set.
    TPropertyInfo minDate = FloatProperty<C>("MinDate", &C::MinDate, &C::SetMinDate);
    // 0 means no limit, so only a set MinDate is written out; MaxDate below follows the same rule.
    minDate.IsStored = [](TObject* o) { return static_cast<C*>(o)->MinDate() != 0; };
    RegisterProperty(meta, minDate);
    TPropertyInfo maxDate = FloatProperty<C>("MaxDate", &C::MaxDate, &C::SetMaxDate);
    maxDate.IsStored = [](TObject* o) { return static_cast<C*>(o)->MaxDate() != 0; };
    RegisterProperty(meta, maxDate);
    RegisterProperty(meta, StringProperty<C>("CaptionClearBtn", &C::CaptionClearBtn,
                                             &C::SetCaptionClearBtn));
    RegisterProperty(meta, StringProperty<C>("CaptionTodayBtn", &C::CaptionTodayBtn,
                                             &C::SetCaptionTodayBtn));
    // Defaults: FirstDayOfWeek follows the locale, and ShowDays and ThemeAware are on.
    RegisterProperty(meta, EnumProperty<C>("FirstDayOfWeek", &C::FirstDayOfWeek,
                                           &C::SetFirstDayOfWeek,
                                           FirstDayOfWeekIdents(),
                                           fdowLocale));
    RegisterProperty(meta, OrdinalProperty<C>("ShowDays", pkBool, &C::ShowDays, &C::SetShowDays,
                                              true));
    RegisterProperty(meta, OrdinalProperty<C>("ThemeAware", pkBool, &C::ThemeAware,
                                              &C::SetThemeAware, true));
    PublishPopupButtonColors(meta);
    RegisterProperty(meta, CalendarElementsProperty<C>("Elements", &C::Elements, &C::SetElements));
    RegisterProperty(meta, SubObjectProperty<C>("CalendarColors", &C::CalendarColors));
    TUiCalendarColors::PublishColors({"Days", "FillDays", "DaysOfWeek", "Lines",
                                      "SelectedDateBack", "SelectedDateFore", "TodaysDateFrame"});
    RegisterClass(meta);
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------

TUiCalendarColors::TUiCalendarColors(TUiCalendar* calendar)
    : TUiPanelColors(calendar, {clWindowText, clBtnShadow, clWindowText, clBtnShadow, clHighlight,
                                clHighlightText, clMaroon}) {}

// ---------------------------------------------------------------------------------------------

TUiYearSpinner::TUiYearSpinner(TComponent* owner) : TUiSpinner(owner) {
    // Hidden and out of the tab order until ShowYearSpinner places it; its year range of 0 to 9999
    // is narrowed there when limits are set.
    SetTabStop(false);
    SetVisible(false);
    SetMin(0);
    SetMax(9999);
    SetShowFocusRect(false);
}

void TUiYearSpinner::CreateParams(TCreateParams& params) {
    TUiSpinner::CreateParams(params);
    // Assigned, not added: the window class keeps only CS_SAVEBITS.
    params.WindowClass.style = CS_SAVEBITS;
}

void TUiYearSpinner::Hide() {
    // Hidden through the calendar, so yearSpinnerVisible_ stays in step with the window.
    if (auto* calendar = dynamic_cast<TUiCalendar*>(Owner())) calendar->HideYearSpinner();
}

void TUiYearSpinner::KeyPress(char& key) {
    // Tab's character is dropped; Enter and Escape (27) close the spinner and are dropped too.
    if (key == '\t') {
        key = 0;
        return;
    }
    if (key == '\r' || key == 27) {
        key = 0;
        Hide();
        return;
    }
    TUiSpinner::KeyPress(key);
}

void TUiYearSpinner::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_KEYDOWN:
        // Escape is also closed here, with the key marked handled.
        if (message.WParam == VK_ESCAPE) {
            Hide();
            message.Result = 1;
            return;
        }
        if (message.WParam == 0x43) return;  // an ordinary key: no shortcut or dialog handling
        break;
    case WM_KILLFOCUS:
        // The spinner handles the focus loss first, then closes.
        TUiSpinner::Dispatch(message);
        Hide();
        return;
    case CM_CANCELMODE:
        // A cancel mode raised by the spinner itself keeps it open.
        if (reinterpret_cast<TControl*>(message.LParam) != this) Hide();
        break;  // on to the spinner: a hold of its button ends with the mouse taken away
    case CM_SHOWINGCHANGED:
        // Ignored: the calendar shows and hides the window itself through SetWindowPos.
        return;
    case CM_WANTSPECIALKEY:
        // Tab stays here (its character is swallowed below) instead of moving the focus on.
        if (message.WParam == VK_TAB) {
            message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TUiSpinner::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------

TUiCalendar::TUiCalendar(TComponent* owner)
    : TUiPopupContent(owner), colors_(new TUiCalendarColors(this)) {
    elements_ = {ceYear, ceMonth, ceArrows, ceDaysOfWeek, ceFillDays, ceTodayButton,
                 ceClearButton};
    // At design time there is no selected date.
    date_ = InState(csDesigning) ? 0 : TodayDate();
    // Starting size; with AutoSize on, CanAutoSize sets the final one.
    SetBounds(Left(), Top(), 147, 159);
    AdjustForFont();
    BuildMonthMenu();
    yearSpinner_ = new TUiYearSpinner(this);
    yearSpinner_->SetParent(this);
    // Each spinner step moves the view by whole years.
    yearSpinner_->OnIncrement = [this](TObject*, int amount) { YearSpinnerStep(amount); };
    yearSpinner_->OnDecrement = [this](TObject*, int amount) { YearSpinnerStep(-amount); };
    SetAutoSize(true);
}

void TUiCalendar::BeforeDestruction() {
    TUiPopupContent::BeforeDestruction();
    // Freed as destruction starts and the pointer nulled.
    delete colors_;
    colors_ = nullptr;
}

// --- properties ------------------------------------------------------------------------------

void TUiCalendar::SetCaptionClearBtn(const AnsiString& value) {
    // Captions, elements and ShowDays all change the layout, so each re-measures through
    // AdjustForFont.
    if (StoreChanged(captionClear_, value)) AdjustForFont();
}

void TUiCalendar::SetCaptionTodayBtn(const AnsiString& value) {
    if (StoreChanged(captionToday_, value)) AdjustForFont();
}

void TUiCalendar::SetElements(const TUiCalendarElements& value) {
    if (StoreChanged(elements_, value)) AdjustForFont();
}

void TUiCalendar::SetShowDays(bool value) {
    if (StoreChanged(showDays_, value)) AdjustForFont();
}

void TUiCalendar::SetDateProperty(TDateTime value) {
    // The property raises for a date outside the limits, while SetDate ignores it.
    if (DateInRange(value) > 0) throw EUiCalendarError(SDateExceedsMaximum, ShortDate(maxDate_));
    if (DateInRange(value) < 0) throw EUiCalendarError(SDateBelowMinimum, ShortDate(minDate_));
    SetDate(value);
}

void TUiCalendar::SetDate(TDateTime value) {
    const TDateTime day = WholeDay(value);
    // Outside internal changes, the same day or one outside the limits is ignored: with MaxDate on
    // the 10th, setting the 12th does nothing.
    if (!internalChange_ && (day == date_ || DateInRange(day) != 0)) return;
    date_ = day;
    // The month change and the change handlers may free the calendar (with the drop-down that
    // shows it): nothing of it is touched after one did.
    const TLifeline::TWatch watch = Watch();
    // Clearing the date (0) shows today's month.
    SetViewDate(day == 0 ? TodayDate() : day);
    if (watch.Ended() || !Survives([this] { Changed(); })) return;
    Invalidate();
}

void TUiCalendar::SetViewDate(TDateTime value) {
    const TDateTime first = FirstOfMonth(value);
    // Outside internal changes, the same month or one past the limits is ignored.
    if (!internalChange_ && (first == viewDate_ || !ViewMonthInRange(first))) return;
    viewDate_ = first;
    if (!Survives([this] { ViewDateChange(); })) return;
    const TDateTime last = viewDate_ - 1;
    // The grid starts on the latest firstDay_ weekday on or before the previous month's last day,
    // so at least one day before the month always shows. With DayOfWeek counting Sunday as 1 and a
    // Monday start (0), a Sunday last day gives (1 + 5) % 7 = 6 and the grid starts on the Monday
    // six days earlier.
    firstDate_ = last - (DayOfWeek(last) - firstDay_ + 5) % 7;
    Invalidate();
}

void TUiCalendar::SetMinDate(TDateTime value) {
    const TDateTime day = WholeDay(value);
    // 0 removes a limit; a minimum above a set maximum raises.
    if (day != 0 && maxDate_ != 0 && day > maxDate_)
        throw EUiCalendarError(SDateExceedsMaximum, ShortDate(maxDate_));
    if (day == minDate_) return;
    // The selected date is moved into the new range first; the limit is stored only if the
    // calendar survives that move's handlers.
    if (!Survives([&] { SetRange(day, maxDate_); })) return;  // the date's change handlers
    minDate_ = day;
}

void TUiCalendar::SetMaxDate(TDateTime value) {
    const TDateTime day = WholeDay(value);
    if (day != 0 && minDate_ != 0 && day < minDate_)
        throw EUiCalendarError(SDateBelowMinimum, ShortDate(minDate_));
    if (day == maxDate_) return;
    if (!Survives([&] { SetRange(minDate_, day); })) return;  // the date's change handlers
    maxDate_ = day;
}

void TUiCalendar::SetRange(TDateTime minValue, TDateTime maxValue) {
    // Without a selection there is nothing to move into range.
    if (date_ == 0) return;
    if (minValue != 0 && minValue > date_ && !Survives([&] { SetDate(minValue); })) return;
    if (maxValue != 0 && maxValue < date_) SetDate(maxValue);
}

// Selects a day past the range and equality checks.
void TUiCalendar::SelectInternally(TDateTime value) {
    // internalChange_ is set for this one SetDate call, so the same day, or a day outside the
    // limits, is still applied.
    const TLifeline::TFlagGuard internal(Lifeline(), internalChange_);
    SetDate(value);
}

int TUiCalendar::DateInRange(TDateTime value) const {
    // Returns 1 above the maximum, -1 below the minimum and 0 inside; a limit of 0 never applies.
    if (maxDate_ != 0 && value > maxDate_) return 1;
    if (minDate_ != 0 && value < minDate_) return -1;
    return 0;
}

bool TUiCalendar::ViewMonthInRange(TDateTime value) const {
    // Compared with the first of each limit's month, so a month only partly in range can be
    // viewed: with MinDate on 20 March, the view of 1 March is allowed.
    if (maxDate_ != 0 && value > FirstOfMonth(maxDate_)) return false;
    if (minDate_ != 0 && value < FirstOfMonth(minDate_)) return false;
    return true;
}

void TUiCalendar::SetFirstDayOfWeek(TUiFirstDayOfWeek value) {
    if (value != fdowLocale) {
        firstDay_ = value;
    } else if (HandleAllocated()) {
        // Preset to '0', so an answer that cannot be read leaves Monday; the locale gives a single
        // digit.
        char buffer[2] = {'0', 0};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buffer, 2);
        firstDay_ = std::clamp(buffer[0] - '0', 0, 6);  // one of the seven whatever the answer
    }
    firstDayOfWeek_ = value;
    // Re-selecting internally recomputes the view and firstDate_ for the new first day, even when
    // the date is unchanged.
    SelectInternally(date_);
}

void TUiCalendar::Clear() {
    const TLifeline::TWatch watch = Watch();
    // CanClear runs OnClear, which may free the calendar.
    if (!CanClear() || watch.Ended()) return;
    SelectInternally(0);
}

void TUiCalendar::Today() {
    const TLifeline::TWatch watch = Watch();
    if (!CanGoToToday() || watch.Ended()) return;
    SelectInternally(TodayDate());
}

// --- events ----------------------------------------------------------------------------------

void TUiCalendar::Changed() {
    if (OnChange) OnChange(this);
}

void TUiCalendar::GetBoldDays(uint16_t year, uint16_t month, uint32_t& bitmask) {
    if (OnGetBoldDays) OnGetBoldDays(this, year, month, bitmask);
}

bool TUiCalendar::GetDayFormat(TDateTime dayDate, uint16_t year, uint16_t month, uint16_t day,
                               TColor& dayColor, TColor& dayFontColor, TFontStyles& style) {
    if (!OnGetDayFormat) return false;
    OnGetDayFormat(this, dayDate, year, month, day, dayColor, dayFontColor, style);
    return true;
}

void TUiCalendar::ViewDateChange() {
    if (OnViewDateChange) OnViewDateChange(this, viewDate_);
}

bool TUiCalendar::CanClear() {
    return AskAllowed(OnClear, this);
}

bool TUiCalendar::CanGoToToday() {
    return AskAllowed(OnToday, this);
}

// --- size and layout -------------------------------------------------------------------------

AnsiString TUiCalendar::TodayCaption() const {
    return captionToday_.IsEmpty() ? AnsiString(STodayCaption) : captionToday_;
}

AnsiString TUiCalendar::ClearCaption() const {
    return captionClear_.IsEmpty() ? AnsiString(SClearCaption) : captionClear_;
}

bool TUiCalendar::HasButtons() const { return Has(ceTodayButton) || Has(ceClearButton); }

void TUiCalendar::CalcFontSize() {
    TScreenMeasure measure(Font());
    TCanvas& canvas = measure.Canvas();
    charWidth_ = canvas.TextWidth("0");
    charHeight_ = canvas.TextHeight("0");
    todayWidth_ = canvas.TextWidth(TodayCaption());
    clearWidth_ = canvas.TextWidth(ClearCaption());
}

bool TUiCalendar::CanAutoSize(int& newWidth, int& newHeight) {
    int height = 4;
    // For example, with charWidth_ 7 and charHeight_ 13 and the default elements, the height is 4
    // + 18 + 91 + 16 + 30 = 159.
    if (Has(ceYear) || Has(ceMonth)) height += charHeight_ + 5;
    if (showDays_) {
        height += 6 * (charHeight_ + 2) + 1;
        if (Has(ceDaysOfWeek)) height += charHeight_ + 3;
        // Seven day columns of two digits plus 5 pixels each: 7 × 19 = 133 with charWidth_ 7.
        int width = 7 * (2 * charWidth_ + 5);
        if (Has(ceWeekNumbers)) width += 2 * charWidth_ + 5;
        if (HasButtons()) {
            height += charHeight_ + 17;
            // Buttons take 34 pixels of padding plus their caption widths, and 5 more between two
            // buttons.
            const int buttons = Has(ceTodayButton) && Has(ceClearButton)
                                    ? 34 + todayWidth_ + 5 + clearWidth_
                                : Has(ceTodayButton) ? 34 + todayWidth_
                                                     : 34 + clearWidth_;
            width = std::max(width, buttons);
        }
        // With days hidden, the width is left as it is and only the height follows the header.
        newWidth = width + 4 * charWidth_;
    }
    newHeight = height;
    return true;
}

void TUiCalendar::CalcAreas(TUiCalendarAreas& areas) {
    // Reset, so elements not shown have empty rectangles that no point hits.
    for (TRect& area : areas) area = TRect();
    TRect r = ClientRect();
    AdjustClientRect(r);
    if (Has(ceYear) || Has(ceMonth)) {
        TRect header = r;
        header.Bottom = r.Top + charHeight_ + 5;
        areas[caYear] = header;
        TScreenMeasure measure(Font());
        TCanvas& canvas = measure.Canvas();
        AnsiString caption = FormatDateTime("mmmm", viewDate_);
        if (Has(ceYear)) caption += FormatDateTime(" yyyy", viewDate_);
        const int captionWidth = canvas.TextWidth(caption);
        const int captionLeft = header.Left + (header.Width() - captionWidth) / 2;
        areas[caMonth] = header;
        // The month part of the centred caption ends where the year's digits begin; the rest of
        // the header stays the year area.
        areas[caMonth].Right =
            captionLeft + captionWidth - canvas.TextWidth(FormatDateTime("yyyy", viewDate_));
        if (Has(ceArrows)) {
            areas[caLeftArrow] = header;
            areas[caLeftArrow].Right = header.Left + charHeight_ + 5;
            areas[caRightArrow] = header;
            areas[caRightArrow].Left = header.Right - charHeight_ - 5;
        }
        r.Top = header.Bottom;
    }
    if (!showDays_) return;
    r.Left += 2 * charWidth_ - 1;
    r.Right -= 2 * charWidth_ + 1;
    if (HasButtons()) {
        TRect b = r;
        b.Top = r.Bottom - charHeight_ - 18;
        if (Has(ceTodayButton)) {
            TRect today = b;
            if (Has(ceClearButton)) {
                // The two buttons share the row by caption width: with b from 10 to 150,
                // todayWidth_ 30 and clearWidth_ 28, today's part ends at 30 + (160 - 63) / 2 = 78
                // and Clear's part starts at 83.
                today.Right = todayWidth_ + (b.Left + b.Right - todayWidth_ - clearWidth_ - 5) / 2;
                b.Left = today.Right + 5;
            }
            // Each button is centred in its part, its caption width plus 17 pixels wide.
            areas[caTodayButton] = CenteredRect(today, todayWidth_ + 17, charHeight_ + 7);
        }
        if (Has(ceClearButton))
            areas[caClearButton] = CenteredRect(b, clearWidth_ + 17, charHeight_ + 7);
        r.Bottom = b.Top + 1;
    }
    if (Has(ceWeekNumbers)) {
        areas[caWeekNumbers] = r;
        areas[caWeekNumbers].Right = r.Left + 2 * charWidth_ + 10;
        r.Left += 2 * charWidth_ + 10;
    }
    const int rows = Has(ceDaysOfWeek) ? 7 : 6;
    dayWidth_ = r.Width() / 7;
    // For example, 106 pixels with 7 rows gives (106 - 7 + 5) / 7 = 14 per row.
    dayHeight_ = (r.Height() - rows + 5) / rows;
    if (Has(ceDaysOfWeek)) {
        areas[caDaysOfWeek] = r;
        areas[caDaysOfWeek].Bottom = r.Top + dayHeight_;
        // The week numbers begin under the weekday row.
        areas[caWeekNumbers].Top = areas[caDaysOfWeek].Bottom;
        r.Top = areas[caDaysOfWeek].Bottom + 2;
    }
    areas[caDays] = r;
}

int TUiCalendar::GetMaxShortDayNameLength() {
    int widest = 0;
    for (int day = 1; day <= 7; ++day)
        widest = std::max(widest, Canvas()->TextWidth(ShortDayNames[day]));
    return widest;
}

// --- window ----------------------------------------------------------------------------------

void TUiCalendar::CreateHandle() {
    TUiPopupContent::CreateHandle();
    // A new window starts with no press.
    pressedArea_ = caFillDays;
}

void TUiCalendar::CreateWnd() {
    TUiPopupContent::CreateWnd();
    // Applies the first day now that the locale can be asked.
    SetFirstDayOfWeek(firstDayOfWeek_);
}

void TUiCalendar::Dispatch(TMessage& message) {
    // A press whose release will not reach the calendar ends where it loses the mouse: a held
    // arrow would go on stepping while the pointer rests on it.
    if (pressedArea_ != caFillDays && TakesTheMouseAway(this, message)) EndPress();
    switch (message.Msg) {
    case WM_LBUTTONUP: {
        // The press ends on every path of the release, also where a handler of the click (which
        // the class library runs before MouseUp) raises, unless a handler freed the calendar.
        const TLifeline::TWatch watch = Watch();
        TryFinally([&] { TUiPopupContent::Dispatch(message); },
                   [&] {
                       if (!watch.Ended()) EndPress();
                   });
        return;
    }
    case CM_DIALOGCHAR: {
        const auto key = static_cast<uint16_t>(message.WParam);
        // The button captions' accelerators trigger Clear or Today.
        if (Enabled() && IsAccel(key, CaptionClearBtn())) {
            Clear();
            message.Result = 1;
        } else if (Enabled() && IsAccel(key, CaptionTodayBtn())) {
            Today();
            message.Result = 1;
        } else {
            TUiPopupContent::Dispatch(message);
        }
        return;
    }
    case WM_ERASEBKGND:
        message.Result = 1;
        return;
    case WM_GETDLGCODE:
        // The arrow keys reach KeyDown instead of moving the dialog focus.
        message.Result = DLGC_WANTARROWS;
        return;
    case WM_TIMER:
        return TimerExpired();
    case WM_NCHITTEST: {
        TUiPopupContent::Dispatch(message);
        POINT p = {message.XPos(), message.YPos()};
        ::ScreenToClient(Handle(), &p);
        TUiCalendarAreas areas;
        CalcAreas(areas);
        TUiCalendarArea over = caFillDays;
        // Searched from caClearButton down to caYear and stopping at the first hit, so
        // higher-numbered areas take precedence where areas overlap.
        for (int a = caClearButton; a >= caYear; --a) {
            if (a != caFillDays && areas[a].Contains(p.x, p.y)) {
                over = static_cast<TUiCalendarArea>(a);
                break;
            }
        }
        SetOverArea(over);
        return;
    }
    default:
        TUiPopupContent::Dispatch(message);
    }
}

// --- painting --------------------------------------------------------------------------------

void TUiCalendar::Paint() {
    TUiCalendarAreas areas;
    CalcAreas(areas);
    PaintBackground();
    Canvas()->Brush()->SetStyle(bsClear);
    PaintHeader(areas);
    if (!showDays_) return;
    if (Has(ceTodayButton))
        PaintButton(areas[caTodayButton], TodayCaption(), Pressed(caTodayButton));
    if (Has(ceClearButton))
        PaintButton(areas[caClearButton], ClearCaption(), Pressed(caClearButton));
    if (Has(ceDaysOfWeek)) PaintDayNames(areas);
    if (Has(ceWeekNumbers)) {
        const TRect& weeks = areas[caWeekNumbers];
        const int grow = Themed() ? 1 : 0;
        // Themed, the week-number separator reaches one pixel further at each end.
        PaintSeparator(weeks.Right - 5, weeks.Top - grow, weeks.Right - 5, weeks.Bottom + grow);
    }
    PaintGrid(areas);
    if (HasButtons()) {
        const int left = Has(ceWeekNumbers) ? areas[caWeekNumbers].Right - (Themed() ? 6 : 5)
                                            : areas[caDays].Left;
        PaintSeparator(left, areas[caDays].Bottom - 1, areas[caDays].Right,
                       areas[caDays].Bottom - 1);
    }
}

void TUiCalendar::PaintHeader(const TUiCalendarAreas& areas) {
    if (!Has(ceYear) && !Has(ceMonth)) return;
    TCanvas* canvas = Canvas();
    // The header band is painted only when the days show.
    if (showDays_) PaintBand(areas[caYear]);
    canvas->Brush()->SetStyle(bsClear);
    if (Has(ceArrows)) {
        canvas->Font()->SetName("Marlett");
        canvas->Font()->SetCharset(SYMBOL_CHARSET);
        canvas->Font()->SetSize(Font()->Size() + 4);
        canvas->Font()->SetColor(clWindowText);
        DrawLine(canvas, areas[caLeftArrow], "3", DT_CENTER);
        DrawLine(canvas, areas[caRightArrow], "4", DT_CENTER);
        // The arrows' symbol font is replaced by the control's font before the caption is drawn.
        canvas->Font()->Assign(Font());
    }
    AnsiString caption = FormatDateTime("mmmm", viewDate_);
    if (Has(ceYear)) caption += FormatDateTime(" yyyy", viewDate_);
    canvas->Font()->SetColor(ButtonFontColor());
    DrawLine(canvas, areas[caYear], caption, DT_CENTER);
}

void TUiCalendar::PaintDayNames(const TUiCalendarAreas& areas) {
    TCanvas* canvas = Canvas();
    const TRect& row = areas[caDaysOfWeek];
    canvas->Font()->SetSize(Font()->Size() - 1);
    canvas->Font()->SetColor(colors_->DaysOfWeek());
    const int widest = GetMaxShortDayNameLength();
    for (int k = 0; k < 7; ++k) {
        const int day = (firstDay_ + k) % 7;  // 0 = Monday
        // Maps the 0-is-Monday day onto ShortDayNames: Monday (0) reads entry 2 and Sunday (6)
        // reads entry 1.
        AnsiString name = ShortDayNames[(day + 1) % 7 + 1];
        const int cellWidth = dayWidth_ - 2;
        // When a cell is narrower than the widest name, names are cut to two letters, and to one
        // if two still do not fit.
        if (cellWidth < widest) {
            name = name.SubString(1, 2);
            if (canvas->TextWidth(name) > cellWidth) name = name.SubString(1, 1);
        }
        TRect cell(row.Left + k * dayWidth_, row.Top - 1, row.Left + k * dayWidth_ + cellWidth,
                   row.Top - 1 + dayHeight_);
        DrawLine(canvas, cell, name, DT_RIGHT);
    }
    canvas->Font()->Assign(Font());
    const int left = Has(ceWeekNumbers) ? areas[caWeekNumbers].Right - (Themed() ? 6 : 5)
                                        : row.Left;
    const int y = row.Top + dayHeight_ - 1;
    PaintSeparator(left, y, row.Right, y);
}

void TUiCalendar::PaintGrid(const TUiCalendarAreas& areas) {
    TCanvas* canvas = Canvas();
    int viewYear, viewMonth, viewDay;
    DecodeDate(viewDate_, viewYear, viewMonth, viewDay);
    uint32_t masks[3] = {0, 0, 0};  // previous, view and next month
    // The masks hold one bit per day (bit 0 for the 1st) for the previous, viewed and next month;
    // the adjacent months are asked only when fill days show.
    for (const int i : {1, 0, 2}) {  // the view month is asked first
        if (i != 1 && !Has(ceFillDays)) continue;
        int year, month, day;
        DecodeDate(IncMonth(viewDate_, i - 1), year, month, day);
        GetBoldDays(static_cast<uint16_t>(year), static_cast<uint16_t>(month), masks[i]);
    }
    const TDateTime today = TodayDate();
    const TRect& days = areas[caDays];
    TDateTime d = firstDate_;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 7; ++col, d += 1) {
            int year, month, day;
            DecodeDate(d, year, month, day);
            const bool inView = month == viewMonth && year == viewYear;
            if (!inView && !Has(ceFillDays)) continue;
            // Cells before the view month use the previous month's mask, cells after it the next
            // month's.
            const int which = inView ? 1 : d < viewDate_ ? 0 : 2;
            const TRect cell(days.Left + col * dayWidth_, days.Top - 1 + row * dayHeight_,
                             days.Left + col * dayWidth_ + dayWidth_ - 2,
                             days.Top - 1 + (row + 1) * dayHeight_);
            const TRect wide(cell.Left, cell.Top, cell.Right + 2, cell.Bottom);
            TColor cellColor = Color();
            TColor fontColor = inView ? colors_->Days() : colors_->FillDays();
            TFontStyles style;
            const bool bold = (masks[which] >> (day - 1)) & 1;
            // With OnGetDayFormat assigned, the handler sets the style and the bold masks are not
            // used.
            if (!GetDayFormat(d, year, month, day, cellColor, fontColor, style) && bold)
                style.insert(fsBold);
            if (ColorToRGB(cellColor) != ColorToRGB(Color())) {
                canvas->Brush()->SetStyle(bsSolid);
                canvas->Brush()->SetColor(cellColor);
                canvas->FillRect(wide);
            }
            // The selection's colours are painted over any day colour.
            if (d == date_) {
                canvas->Brush()->SetStyle(bsSolid);
                canvas->Brush()->SetColor(colors_->SelectedDateBack());
                canvas->FillRect(wide);
                fontColor = colors_->SelectedDateFore();
                if (Focused()) canvas->DrawFocusRect(wide);
            }
            canvas->Brush()->SetStyle(bsClear);
            canvas->Font()->SetColor(fontColor);
            canvas->Font()->SetStyle(style);
            DrawLine(canvas, cell, IntToStr(day), DT_RIGHT | DT_NOCLIP);
            if (d == today) {
                canvas->Pen()->SetColor(colors_->TodaysDateFrame());
                canvas->Pen()->SetStyle(psSolid);
                canvas->Rectangle(wide);
            }
        }
        if (Has(ceWeekNumbers)) {
            // After the row's inner loop d is the next row's first date, so d - 6 is this row's
            // second date.
            const TDateTime weekDate = d - 6;  // the row's second date
            int week = WeekOfTheYear(weekDate);
            if (OnGetWeekNumber) OnGetWeekNumber(this, weekDate, week);
            const TRect& weeks = areas[caWeekNumbers];
            const TRect rect(weeks.Left, weeks.Top + 1 + row * dayHeight_, weeks.Right - 5,
                             weeks.Top + 1 + (row + 1) * dayHeight_);
            canvas->Font()->SetStyle({});
            canvas->Font()->SetColor(colors_->DaysOfWeek());
            DrawLine(canvas, rect, IntToStr(week), DT_CENTER);
        }
    }
    canvas->Font()->Assign(Font());
}

void TUiCalendar::PaintSeparator(int x0, int y0, int x1, int y1) {
    TCanvas* canvas = Canvas();
    if (Themed()) {
        const bool horizontal = y0 == y1;
        const TRect rect = horizontal ? TRect(x0, y0 - 1, x1, y0 + 2) : TRect(x0 - 1, y0, x0 + 2, y1);
        ThemeServices()->DrawElement(
            canvas->Handle(),
            TThemeServices::GetElementDetails(horizontal ? ttbSeparatorVertNormal
                                                         : ttbSeparatorNormal),
            rect);
        return;
    }
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetColor(colors_->Lines());
    canvas->MoveTo(x0, y0);
    canvas->LineTo(x1, y1);
}

void TUiCalendar::InvalidateArea(TUiCalendarArea) {
    if (!HandleAllocated()) return;
    // The box noted at the press (a day grid or a button) is repainted without erasing.
    const RECT r = {pressedRect_.Left, pressedRect_.Top, pressedRect_.Right, pressedRect_.Bottom};
    InvalidateRect(Handle(), &r, FALSE);
}

// --- mouse -----------------------------------------------------------------------------------

void TUiCalendar::SetOverArea(TUiCalendarArea value) {
    if (overArea_ == value) return;
    // Entering or leaving the pressed area changes its look, so it is repainted.
    const bool touchesPressed = overArea_ == pressedArea_ || value == pressedArea_;
    overArea_ = value;
    if (touchesPressed && pressedArea_ != caFillDays) InvalidateArea(pressedArea_);
}

void TUiCalendar::SetPressedArea(TUiCalendarArea value) {
    if (StoreChanged(pressedArea_, value)) InvalidateArea(value);
}

TDateTime TUiCalendar::InternalHitTest(int x, int y, const TRect& within) {
    // A point outside `within` hits no date (0).
    if (!within.Contains(x, y)) return 0;
    TUiCalendarAreas areas;
    CalcAreas(areas);
    const TRect& days = areas[caDays];
    int viewYear, viewMonth, viewDay;
    DecodeDate(viewDate_, viewYear, viewMonth, viewDay);
    TDateTime d = firstDate_;
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 7; ++col, d += 1) {
            int year, month, day;
            DecodeDate(d, year, month, day);
            if ((month != viewMonth || year != viewYear) && !Has(ceFillDays)) continue;
            // Hit cells are the full dayWidth_ wide, 2 pixels wider than painted cells, so the
            // gaps between days still hit.
            const TRect cell(days.Left + col * dayWidth_, days.Top - 1 + row * dayHeight_,
                             days.Left + (col + 1) * dayWidth_,
                             days.Top - 1 + (row + 1) * dayHeight_);
            if (cell.Contains(x, y)) return d;
        }
    }
    return 0;
}

TDateTime TUiCalendar::HitTest(int x, int y) { return InternalHitTest(x, y, ClientRect()); }

void TUiCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiPopupContent::MouseDown(button, shift, x, y); })) return;
    // While the year spinner is up, a press anywhere only closes it.
    if (yearSpinnerVisible_) return HideYearSpinner();
    // A calendar shown by itself (not as a popup) takes the focus on a press; the focus change may
    // run handlers that free it.
    if (!InState(csDesigning) && !IsPopup && HandleAllocated() && IsWindowVisible(Handle()) &&
        !Survives([this] { SetFocus(); }))
        return;
    if (button != mbLeft) return;
    if (!ClientRect().Contains(x, y)) overArea_ = caFillDays;
    TUiCalendarAreas areas;
    CalcAreas(areas);
    // Only the day grid and the buttons keep a box; day tracking is limited to it.
    const bool boxed =
        overArea_ == caDays || overArea_ == caTodayButton || overArea_ == caClearButton;
    pressedRect_ = boxed ? areas[overArea_] : TRect();
    ignoreClick_ = false;
    SetPressedArea(overArea_);
    const TLifeline::TWatch watch = Watch();
    switch (pressedArea_) {
    case caLeftArrow:
    case caRightArrow:
        StartTimer();
        break;
    case caYear:
        ShowYearSpinner();
        break;
    case caMonth:
        DisplayMonthPopupMenu();
        break;
    default:
        UpdateHighlight(x, y);
        break;
    }
    // A handler of the press (OnMouseDown, a step's OnViewDateChange, OnChange) that took the
    // mouse leaves a press whose release never comes here.
    if (!watch.Ended() && GetCapture() != WindowHandle()) EndPress();
}

void TUiCalendar::UpdateHighlight(int x, int y) {
    if (pressedArea_ != caDays || overArea_ != caDays) return;
    const TDateTime day = InternalHitTest(x, y, pressedRect_);
    // Empty cells and days outside the limits mark the press so that Click does nothing.
    if (day == 0 || DateInRange(day) != 0) {
        ignoreClick_ = true;
        return;
    }
    if (day != date_) {
        // Set directly: the view moves to the day's month only when Click arrives.
        date_ = day;
        if (!Survives([this] { Changed(); })) return;
    }
    Invalidate();
}

void TUiCalendar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) EndPress();
    TUiPopupContent::MouseUp(button, shift, x, y);
}

void TUiCalendar::Click() {
    // A click counts only when released over the area that was pressed.
    if (pressedArea_ != overArea_) return;
    const TLifeline::TWatch watch = Watch();
    switch (pressedArea_) {
    case caClearButton:
        ClearClicked = true;
        Clear();
        break;
    case caTodayButton:
        Today();
        break;
    case caDays:
        // A date cleared meanwhile (by OnChange) has no month to bring into view.
        if (!ignoreClick_ && date_ != 0 && FirstOfMonth(date_) != viewDate_) SetViewDate(date_);
        break;
    default:
        return;
    }
    // OnClick runs only for a press not marked ignored, and only while the calendar lives.
    if (!watch.Ended() && !ignoreClick_) TUiPopupContent::Click();
}

void TUiCalendar::DblClick() {
    SetPressedArea(overArea_);
    // Double clicks pass on only over days and buttons.
    if (pressedArea_ == caDays || pressedArea_ == caTodayButton || pressedArea_ == caClearButton)
        TUiPopupContent::DblClick();
}

// --- arrows, month menu and year spinner -----------------------------------------------------

void TUiCalendar::StartTimer() {
    repeatCount_ = -1;
    // Starting from -1, the first step happens at the press. With 50 ms ticks, counts below 20
    // step every fifth tick (every 250 ms), counts up to 199 every second tick (every 100 ms), and
    // later counts every tick.
    if (Survives([this] { TimerExpired(); })) SetTimer(Handle(), RepeatTimer, 50, nullptr);
}

void TUiCalendar::StopTimer() {
    if (HandleAllocated()) KillTimer(Handle(), RepeatTimer);
}

void TUiCalendar::EndPress() {
    SetPressedArea(caFillDays);
    StopTimer();
}

void TUiCalendar::TimerExpired() {
    if (pressedArea_ != caLeftArrow && pressedArea_ != caRightArrow) return;
    const int count = ++repeatCount_;
    const bool due = count < 20 ? count % 5 == 0 : count < 200 ? count % 2 == 0 : true;
    if (!due || overArea_ != pressedArea_) return;
    int step = pressedArea_ == caLeftArrow ? -1 : 1;
    // Right to left, the arrows swap directions.
    if (UseRightToLeftAlignment()) step = -step;
    StepView(step);
}

void TUiCalendar::StepView(int months) { SetViewDate(IncMonth(viewDate_, months)); }

void TUiCalendar::BuildMonthMenu() {
    monthMenu_ = new TPopupMenu(this);
    for (int month = 1; month <= 12; ++month) {
        auto* item = new TMenuItem(monthMenu_);
        item->SetCaption(LongMonthNames[month]);
        // The tag holds the month's number, 1 to 12.
        item->SetTag(month);
        item->OnClick = Bind(this, &TUiCalendar::MonthPopupClickHandler);
        monthMenu_->Items()->Add(item);
    }
}

void TUiCalendar::DisplayMonthPopupMenu() {
    int year, month, day;
    DecodeDate(viewDate_, year, month, day);
    for (int i = 0; i < monthMenu_->Items()->Count(); ++i) {
        TMenuItem* item = monthMenu_->Items()->Items(i);
        // The shown month is checked.
        item->SetChecked(item->Tag() == month);
    }
    const TPoint at = Mouse->CursorPos();
    monthMenu_->Popup(at.X, at.Y);
}

void TUiCalendar::MonthPopupClickHandler(TObject* sender) {
    int year, month, day;
    DecodeDate(viewDate_, year, month, day);
    // Steps by the difference: choosing February while May is viewed steps -3.
    StepView(static_cast<TMenuItem*>(sender)->Tag() - month);
}

void TUiCalendar::ShowYearSpinner() {
    int year, month, day;
    DecodeDate(viewDate_, year, month, day);
    yearSpinner_->SetValue(year);
    // The spinner's range narrows to the limits' years; YearSpinnerStep clamps to the limit months
    // as well.
    if (maxDate_ != 0) {
        int maxYear, m, d;
        DecodeDate(maxDate_, maxYear, m, d);
        yearSpinner_->SetMax(maxYear);
        yearSpinner_->SetCheckRange(true);
    }
    if (minDate_ != 0) {
        int minYear, m, d;
        DecodeDate(minDate_, minYear, m, d);
        yearSpinner_->SetMin(minYear);
        yearSpinner_->SetCheckRange(true);
    }
    TUiCalendarAreas areas;
    CalcAreas(areas);
    Canvas()->Font()->Assign(Font());
    const int space = Canvas()->TextWidth(" ");
    const int buttons = yearSpinner_->ButtonWidth();
    // Placed over the year digits: it starts one space and one button width left of where the
    // month part ends, and is wide enough for the year, two spaces and two button widths.
    const int left = areas[caMonth].Right - buttons - space;
    const int right = left + 2 * space + Canvas()->TextWidth(IntToStr(year)) + 2 * buttons;
    yearSpinner_->SetBounds(left, areas[caYear].Top - 1, right - left,
                            areas[caYear].Height() + 2);
    SetWindowPos(yearSpinner_->Handle(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    yearSpinnerVisible_ = true;
    // The spinner's Visible stays off (only the calendar shows its window), so the class
    // library would not focus it: the window is given the focus directly.
    ::SetFocus(yearSpinner_->Handle());
}

void TUiCalendar::HideYearSpinner() {
    if (!yearSpinnerVisible_) return;
    yearSpinnerVisible_ = false;
    // Only a spinner that still holds the focus hands it back: one closed because the focus
    // went elsewhere must not take it from the control the user chose.
    const bool hadFocus = GetFocus() == yearSpinner_->Handle();
    SetWindowPos(yearSpinner_->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW | SWP_NOACTIVATE);
    if (hadFocus) ::SetFocus(Handle());
}

void TUiCalendar::YearSpinnerStep(int years) {
    if (!yearSpinnerVisible_) return;
    TDateTime view = IncMonth(viewDate_, 12 * years);
    // Clamped to the limits' first months: viewing June 2020 with MaxDate on 10 March 2021, one
    // year up shows March 2021.
    if (maxDate_ != 0 && view > FirstOfMonth(maxDate_)) view = FirstOfMonth(maxDate_);
    if (minDate_ != 0 && view < FirstOfMonth(minDate_)) view = FirstOfMonth(minDate_);
    SetViewDate(view);
}

// --- keyboard --------------------------------------------------------------------------------

void TUiCalendar::KeyDown(uint16_t& key, TShiftState shift) {
    if (!Survives([&] { TUiPopupContent::KeyDown(key, shift); })) return;
    // Keys with Shift, Ctrl or Alt leave the date alone.
    if (shift.count(ssShift) || shift.count(ssCtrl) || shift.count(ssAlt)) return;
    // Without a selection, keys move from today.
    const TDateTime reference = date_ != 0 ? date_ : TodayDate();
    int year, month, day;
    DecodeDate(reference, year, month, day);
    switch (key) {
    // Moves past the limits are ignored by SetDate.
    case VK_LEFT: return SetDate(reference - 1);
    case VK_RIGHT: return SetDate(reference + 1);
    case VK_UP: return SetDate(reference - 7);
    case VK_DOWN: return SetDate(reference + 7);
    case VK_HOME: return SetDate(EncodeDate(year, month, 1));
    case VK_END: return SetDate(EncodeDate(year, month, DaysInAMonth(year, month)));
    case VK_PRIOR:
        // Page Up and Page Down move by a month only when the month element shows.
        if (Has(ceMonth)) SetDate(IncMonth(reference, -1));
        return;
    case VK_NEXT:
        if (Has(ceMonth)) SetDate(IncMonth(reference, 1));
        return;
    case VK_RETURN:
        // Enter clicks, with the date as it is.
        return TUiPopupContent::Click();
    default:
        return;
    }
}
