#include "UiDateTimeEdit.h"

#include <cctype>

#include "UiDateTimeParse.h"
#include "cl_except.h"
#include "cl_forms.h"
#include "cl_locale.h"
#include "cl_sys.h"

const char* const SDateOutOfRange = "Date is beyond valid date range";

namespace {

// The text's date or time; false for a text that names none. Only the reading is guarded (a
// number too long for an integer raises there): an error of an OnDateTimeChange handler still
// reaches the caller.
bool ReadDateTime(const AnsiString& text, bool time, TDateTime& value) {
    try {
        return time ? StrToTimeEx(text, value) : StrToDateEx(text, value);
    } catch (const Exception&) {
        return false;
    }
}

const bool dateTimeEditPropertiesRegistered = [] {
    using C = TUiDateTimeEdit;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, EnumProperty<C>("EditType", &C::EditType, &C::SetEditType,
                                           {"etDate", "etTime"}, etDate));
    TPropertyInfo date = FloatProperty<C>("Date", &C::GetDate, &C::SetDate);
    date.IsStored = [](TObject* o) { return static_cast<C*>(o)->IsDate(); };
    RegisterProperty(meta, date);
    TPropertyInfo time = FloatProperty<C>("Time", &C::GetTime, &C::SetTime);
    time.IsStored = [](TObject* o) { return static_cast<C*>(o)->IsTime(); };
    RegisterProperty(meta, time);
    RegisterProperty(meta, FloatProperty<C>("MinDate", &C::MinDate, &C::SetMinDate));
    RegisterProperty(meta, FloatProperty<C>("MaxDate", &C::MaxDate, &C::SetMaxDate));
    RegisterProperty(meta, StringProperty<C>("Format", &C::Format, &C::SetFormat));
    RegisterProperty(meta, BoolProperty<C>("DropButtonVisible", &C::DropButtonVisible,
                                           &C::SetDropButtonVisible, true));
    PublishProperties(meta, {"BeepOnInvalidKey", "FlatButtons", "FlatButtonColor", "BorderStyle"});
    // The text is the value's, written in the edit's format.
    HideProperties(meta, {"Text", "Ctl3D", "ParentCtl3D"});
    // What the drop-down calendar and time picker get.
    RegisterProperty(meta, CalendarElementsProperty<C>("CalendarElements", &C::CalendarElements,
                                                       &C::SetCalendarElements));
    RegisterProperty(meta, SubObjectProperty<C>("CalendarColors", &C::CalendarColors));
    RegisterProperty(meta, SubObjectProperty<C>("ClockFaceColors", &C::ClockFaceColors));
    const struct {
        const char* name;
        AnsiString C::*field;
    } captions[] = {{"CaptionTodayBtn", &C::CaptionTodayBtn}, {"CaptionClearBtn", &C::CaptionClearBtn},
                    {"CaptionAM", &C::CaptionAM},             {"CaptionPM", &C::CaptionPM},
                    {"CaptionSet", &C::CaptionSet},           {"HowToUseMsg", &C::HowToUseMsg}};
    for (const auto& p : captions) RegisterProperty(meta, StringField(p.name, p.field));
    RegisterProperty(meta, EnumProperty<C>("FirstDayOfWeek", &C::FirstDayOfWeek,
                                           &C::SetFirstDayOfWeek,
                                           FirstDayOfWeekIdents(),
                                           fdowLocale));
    RegisterProperty(meta, OrdinalField("RestrictMinutes", pkBool, &C::RestrictMinutes, false));
    RegisterProperty(meta, OrdinalField("ShowHowToUseHint", pkBool, &C::ShowHowToUseHint, true));
    RegisterProperty(meta, OrdinalField("PopupButtonColor", pkColor, &C::PopupButtonColor,
                                        clBtnFace));
    RegisterProperty(meta, OrdinalField("PopupButtonFontColor", pkColor, &C::PopupButtonFontColor,
                                        clWindowText));
    RegisterClass(meta);
    return true;
}();

}  // namespace

TUiDateTimeEdit::TUiDateTimeEdit(TComponent* owner)
    : TUiCustomEdit(owner),
      calendarColors_(new TUiCalendarColors(nullptr)),
      clockFaceColors_(new TUiClockFaceColors(nullptr)) {
    SetDropButtonVisible(true);
}

void TUiDateTimeEdit::BeforeDestruction() {
    TUiCustomEdit::BeforeDestruction();
    delete calendarColors_;
    calendarColors_ = nullptr;
    delete clockFaceColors_;
    clockFaceColors_ = nullptr;
}

void TUiDateTimeEdit::RaiseOutOfRange(int side) const {
    if (side > 0) throw EUiCalendarError(SDateExceedsMaximum, ShortDate(maxDate_));
    throw EUiCalendarError(SDateBelowMinimum, ShortDate(minDate_));
}

int TUiDateTimeEdit::DateInRange(TDateTime date) const {
    if (maxDate_ != 0 && date > maxDate_) return 1;
    if (minDate_ != 0 && date < minDate_) return -1;
    return 0;
}

void TUiDateTimeEdit::SetDate(TDateTime value) {
    TLifeline::TFlagGuard setting(Lifeline(), settingDate_);
    if (!movingIntoRange_)
        if (const int side = DateInRange(value)) RaiseOutOfRange(side);
    value_ = value;
    dateHasValue_ = true;
    if (!Survives([this] { SetEditType(etDate); })) return;  // the rewritten text's OnChange
    if (CheckDateTimeChange()) UpdateText();
}

void TUiDateTimeEdit::SetTime(TDateTime value) {
    TLifeline::TFlagGuard setting(Lifeline(), settingTime_);
    value_ = value;
    timeHasValue_ = true;
    if (!Survives([this] { SetEditType(etTime); })) return;  // the rewritten text's OnChange
    if (CheckDateTimeChange()) UpdateText();
}

void TUiDateTimeEdit::SetMinDate(TDateTime value) {
    value = static_cast<TDateTime>(Trunc(value));
    if (value != 0 && maxDate_ != 0 && value > maxDate_) RaiseOutOfRange(1);
    if (value == minDate_) return;
    if (!Survives([&] { SetRange(maxDate_, value); })) return;  // the date's change handlers
    minDate_ = value;
}

void TUiDateTimeEdit::SetMaxDate(TDateTime value) {
    value = static_cast<TDateTime>(Trunc(value));
    if (value != 0 && minDate_ != 0 && value < minDate_) RaiseOutOfRange(-1);
    if (value == maxDate_) return;
    if (!Survives([&] { SetRange(value, minDate_); })) return;  // the date's change handlers
    maxDate_ = value;
}

void TUiDateTimeEdit::SetRange(TDateTime maximum, TDateTime minimum) {
    const TDateTime day = static_cast<TDateTime>(Trunc(value_));
    if (editType_ != etDate || day == 0) return;
    // Steps and typing do not check the range, so the date may lie outside the range being
    // replaced: the move to the new limit is not checked against it.
    TLifeline::TValueGuard<bool> moving(Lifeline(), movingIntoRange_, true);
    if (minimum != 0 && day < minimum && !Survives([&] { SetDate(minimum); })) return;
    if (maximum != 0 && day > maximum) SetDate(maximum);
}

void TUiDateTimeEdit::SetEditType(TUiDTEditType value) {
    if (StoreChanged(editType_, value)) ReformatDateTime();
}

void TUiDateTimeEdit::SetFormat(const AnsiString& value) {
    if (value == format_) return;
    if (!Survives([this] { SetDateTime(); })) return;
    format_ = value;
    UpdateText();
}

void TUiDateTimeEdit::Clear() {
    {
        // The control empties its own text: no typed change, so the only notice is the value's.
        // The text's OnChange may free the edit.
        TLifeline::TValueGuard<bool> rewriting(Lifeline(), rewriting_, true);
        if (!Survives([this] { SetText(""); })) return;
    }
    value_ = 0;
    if (!CheckDateTimeChange()) return;
    timeHasValue_ = dateHasValue_ = false;
    UpdateText();
}

void TUiDateTimeEdit::DateTimeChange() {
    if (OnDateTimeChange) OnDateTimeChange(this, value_);
}

bool TUiDateTimeEdit::CheckDateTimeChange() {
    const bool changed = editType_ == etTime
                             ? value_ - Trunc(value_) != lastNotified_ - Trunc(lastNotified_)
                             : Trunc(value_) != Trunc(lastNotified_);
    if (!changed) return true;
    if (!Survives([this] { DateTimeChange(); })) return false;
    lastNotified_ = value_;
    return true;
}

bool TUiDateTimeEdit::SetDateTime() {
    if (!HandleAllocated() || !Modified()) return true;
    const bool time = editType_ == etTime;
    bool& hasValue = time ? timeHasValue_ : dateHasValue_;
    const AnsiString text = GetText();
    TDateTime parsed = 0;
    if (Trim(text).IsEmpty()) {
        value_ = 0;
        hasValue = false;
    } else if (ReadDateTime(text, time, parsed)) {
        value_ = parsed;
        hasValue = true;
    } else {
        return false;
    }
    SetModified(false);
    CheckDateTimeChange();  // a handler that frees the edit is seen by the caller's watch
    return true;
}

void TUiDateTimeEdit::UpdateText() {
    TLifeline::TValueGuard<bool> rewriting(Lifeline(), rewriting_, true);
    const bool time = editType_ == etTime;
    const AnsiString format = !format_.IsEmpty() ? format_ : time ? "t" : "ddddd";
    const bool setting = time ? settingTime_ : settingDate_;
    const bool hasValue = time ? timeHasValue_ : dateHasValue_;
    const bool chosen = time ? timeChosen_ : dateChosen_;
    const bool empty = value_ == 0 && (!hasValue || (GetText().IsEmpty() && !chosen));
    const AnsiString text = !setting && empty ? AnsiString() : FormatDateTime(format, value_);
    if (Survives([&] { SetText(text); }) && HandleAllocated()) SetModified(false);  // OnChange
}

void TUiDateTimeEdit::ReformatDateTime() {
    if (!Survives([this] { SetDateTime(); })) return;
    const TDateTime day = static_cast<TDateTime>(Trunc(value_));
    if (editType_ == etDate && day != 0)
        if (const int side = DateInRange(day)) RaiseOutOfRange(side);
    UpdateText();
}

void TUiDateTimeEdit::AdjustDate(int months, int days) {
    if (value_ == 0) value_ = static_cast<TDateTime>(Trunc(Now()));
    value_ = IncMonth(value_, months) + days;
    if (CheckDateTimeChange()) UpdateText();
}

void TUiDateTimeEdit::AdjustTime(double days) {
    if (value_ == 0) value_ = Now();
    value_ += days;
    if (value_ < 0) value_ += 1;
    if (CheckDateTimeChange()) UpdateText();
}

void TUiDateTimeEdit::Change() {
    if (!rewriting_) {
        // Told once more, so that a typed change is told also when the value stays the same.
        // Either notice may free the edit.
        if (!Survives([this] { SetDateTime(); }) || !Survives([this] { DateTimeChange(); }))
            return;
    }
    TUiCustomEdit::Change();
}

void TUiDateTimeEdit::KeyDown(uint16_t& key, TShiftState shift) {
    if (!Survives([&] { TUiCustomEdit::KeyDown(key, shift); })) return;
    const bool date = editType_ == etDate;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
        const int step = key == VK_PRIOR ? 1 : -1;
        if (!date)
            AdjustHour(step);
        else if (shift.count(ssShift))
            AdjustYear(step);
        else
            AdjustMonth(step);
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        const int step = key == VK_UP ? 1 : -1;
        if (date)
            AdjustDay(step);
        else
            AdjustMinute(step);
        break;
    }
    default: break;
    }
}

void TUiDateTimeEdit::KeyPress(char& key) {
    const bool time = editType_ == etTime;
    const bool control = key == '\b' || key == '\r' || key == 27;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (time && !control && IsCharAlphaA(key) && upper != 'A' && upper != 'M' && upper != 'P') {
        key = 0;
        return InvalidKeyPressed();
    }
    const char separator = time ? TimeSeparator : DateSeparator;
    if (key != separator && (key == '+' || key == '=' || key == '-' || key == '_')) {
        const int step = key == '+' || key == '=' ? 1 : -1;
        if (time)
            AdjustHour(step);
        else
            AdjustDay(step);
        key = 0;
        return;
    }
    TUiCustomEdit::KeyPress(key);
}

void TUiDateTimeEdit::DropDown() {
    if (ReadOnly()) return;
    try {
        if (!Survives([this] { TUiCustomEdit::DropDown(); })) return;
        // Given back on every path, unless a handler of the choice freed the edit.
        const TLifeline::TValueGuard<TNotifyEvent> enter(Lifeline(), OnEnter, nullptr);
        const TLifeline::TValueGuard<TNotifyEvent> exit(Lifeline(), OnExit, nullptr);
        if (editType_ == etDate)
            DisplayCalendar();
        else
            DisplayTimePicker();
    } catch (const std::exception&) {
    }
}

void TUiDateTimeEdit::PreparePopupPanel(TUiPopupPanel* panel, TCustomForm* form) {
    panel->SetParent(form);
    panel->Font()->SetName(Font()->Name());
    panel->Font()->SetColor(Font()->Color());
}

bool TUiDateTimeEdit::FlatPopup() {
    return (FrameVisible() && !UseThemes() && FrameStyle() == fsFlat) ||
           FrameStyle() == fsFlatBold;
}

namespace {

// AutoSelect off for the life of the guard, unless a handler of the choice freed the edit.
struct TAutoSelectOff {
    explicit TAutoSelectOff(TUiCustomEdit* edit)
        : edit_(edit), watch_(edit->Watch()), old_(edit->AutoSelect()) {
        edit->SetAutoSelect(false);
    }
    ~TAutoSelectOff() {
        if (!watch_.Ended()) edit_->SetAutoSelect(old_);
    }
    TUiCustomEdit* edit_;
    TLifeline::TWatch watch_;
    bool old_;
};

// The calendar or time picker of one drop-down, hidden until placed, in the edit's colours.
template <class Popup>
Popup* NewPopupChild(TUiPopupPanel* panel, const TUiDateTimeEdit* edit) {
    auto* child = new Popup(panel);
    child->SetVisible(false);
    child->IsPopup = true;
    child->SetColor(edit->Color());
    child->SetButtonColor(edit->PopupButtonColor);
    child->SetButtonFontColor(edit->PopupButtonFontColor);
    return child;
}

}  // namespace

void TUiDateTimeEdit::DisplayCalendar() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    TAutoSelectOff autoSelect(this);
    WithDropDownPanel(this, [&](TUiPopupPanel* panel) {
        PreparePopupPanel(panel, form);
        auto* calendar = NewPopupChild<TUiCalendar>(panel, this);
        calendar->SetElements(calendarElements_);
        calendar->SetFirstDayOfWeek(firstDayOfWeek_);
        calendar->SetCaptionClearBtn(CaptionClearBtn);
        calendar->SetCaptionTodayBtn(CaptionTodayBtn);
        calendar->OnGetBoldDays = OnGetBoldDays;
        calendar->OnGetDayFormat = OnGetDayFormat;
        calendar->OnGetWeekNumber = OnGetWeekNumber;
        calendar->OnViewDateChange = OnViewDateChange;
        PlaceInPopupPanel(panel, calendar);
        calendar->HandleNeeded();
        calendar->SetMinDate(minDate_);
        calendar->SetMaxDate(maxDate_);
        TDateTime date = GetDate();
        if (date == 0) {
            // An empty edit starts on today, or on the nearest limit when today lies outside the
            // range: setting today there would raise, the drop-down swallow it and the button open
            // nothing.
            TDateTime today = static_cast<TDateTime>(Trunc(Now()));
            if (const int side = DateInRange(today)) today = side > 0 ? maxDate_ : minDate_;
            SetDate(today);
            date = GetDate();
        }
        if (const int side = DateInRange(date)) date = side > 0 ? maxDate_ : minDate_;
        calendar->SetDateProperty(date);
        if (FlatPopup()) {
            calendar->SetBorderOuter(fsFlat);
            calendar->SetFlatColor(FrameColor());
        }
        calendar->SetCalendarColors(calendarColors_);
        calendar->OnClick = Bind(panel, &TUiPopupPanel::Close);
        bool chosen;
        {
            TLifeline::TFlagGuard busy(Lifeline(), busy_);
            chosen = panel->Popup(this);
        }
        if (!chosen) return;
        // OnDateTimeChange may free the edit.
        TLifeline::TFlagGuard choosing(Lifeline(), dateChosen_);
        if (calendar->ClearClicked)
            Clear();
        else
            SetDate(calendar->Date());
    });
}

void TUiDateTimeEdit::DisplayTimePicker() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    TAutoSelectOff autoSelect(this);
    WithDropDownPanel(this, [&](TUiPopupPanel* panel) {
        PreparePopupPanel(panel, form);
        auto* picker = NewPopupChild<TUiTimePicker>(panel, this);
        picker->SetCaptionAM(CaptionAM);
        picker->SetCaptionPM(CaptionPM);
        picker->SetCaptionSet(CaptionSet);
        PlaceInPopupPanel(panel, picker);
        picker->HandleNeeded();
        picker->SetTime(GetTime());
        if (FlatPopup()) {
            picker->SetBorderOuter(fsFlat);
            picker->SetFlatColor(FrameColor());
        }
        picker->SetClockFaceColors(clockFaceColors_);
        picker->SetFormat(format_);
        picker->SetShowSetButton(true);
        picker->SetShowHowToUseHint(ShowHowToUseHint);
        picker->SetHowToUseMsg(HowToUseMsg);
        picker->SetRestrictMinutes(RestrictMinutes);
        picker->OnSetBtnClick = Bind(panel, &TUiPopupPanel::Close);
        bool chosen;
        {
            // The flag names the calendar's popup; the clock takes the focus from the edit just
            // the same, and the focus-loss check must not judge the text while it is up.
            TLifeline::TFlagGuard busy(Lifeline(), busy_);
            chosen = panel->Popup(this);
        }
        if (!chosen) return;
        TLifeline::TFlagGuard choosing(Lifeline(), timeChosen_);
        SetTime(picker->Time());
    });
}

void TUiDateTimeEdit::CheckFocusLoss() {
    TCustomForm* form = GetParentForm(this);
    // An edit goes with its form's windows also where the form does not own it: no check then.
    if (busy_ || InState(csDestroying) || (form && form->InState(csDestroying))) return;
    // OnDateTimeChange, or what runs while a message box is up, may free the edit.
    TLifeline::TFlagGuard busy(Lifeline(), busy_);
    const AnsiString text = GetText();
    bool read = false;
    if (!Survives([&] { read = SetDateTime(); })) return;
    if (!read) {
        // The old value would silently take the place of what was typed: the text stays and
        // the user is told.
        const AnsiString message = ::Format(editType_ == etTime ? SInvalidTime : SInvalidDate, text);
        return TellAndRefocus(message);
    }
    try {
        ReformatDateTime();
    } catch (const Exception&) {
        TellAndRefocus(SDateOutOfRange);
    }
}

void TUiDateTimeEdit::TellAndRefocus(const AnsiString& message) {
    if (Survives([&] { Application->MessageBox(message, Application->Title(), MB_ICONERROR); }))
        SetFocus();
}

void TUiDateTimeEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_SETFOCUS:
        // OnEnter and OnExit may free the edit.
        if (!Survives([&] { TUiCustomEdit::Dispatch(message); })) return;
        // A text that could not be taken in stays for the user to mend.
        if (!HandleAllocated() || !Modified()) UpdateText();
        return;
    case WM_KILLFOCUS:
        if (!Survives([&] { TUiCustomEdit::Dispatch(message); })) return;
        return CheckFocusLoss();
    case WM_GETDLGCODE:
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    default:
        TUiCustomEdit::Dispatch(message);
    }
}
