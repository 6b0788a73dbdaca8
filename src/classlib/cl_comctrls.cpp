/*
 * Wraps four system common controls (date-time picker, hot-key field, header and rich edit) as
 * TWinControl subclasses. The picker, hot-key field and header keep their settings in fields while
 * no window exists; CreateParams turns some into style bits, and CreateWnd sends the rest once the
 * window is made. Setters tied to a style bit call RecreateWnd, and the other setters send a
 * message only when a handle exists. DestroyWnd reads back what the user changed (the picker's
 * value, the hot key, the section widths) so it survives re-creation. Notifications arrive through
 * Dispatch as CN_NOTIFY or CN_COMMAND, and each handler is copied before it is called.
 */
#include "cl_comctrls.h"

#include <richedit.h>

#include <algorithm>

namespace {

// Breaks the value into fields and narrows each one to WORD; wDayOfWeek stays 0 from the
// value-initialisation.
SYSTEMTIME ToSystemTime(TDateTime value) {
    int year, month, day, hour, minute, second, msec;
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    time.wMilliseconds = static_cast<WORD>(msec);
    return time;
}

// Rebuilds a TDateTime from the fields the control reports; wDayOfWeek is not read.
TDateTime FromSystemTime(const SYSTEMTIME& time) {
    return EncodeDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                          time.wSecond, time.wMilliseconds);
}

// Trunc drops the fraction, which is the time of day: 45000.75 gives 45000 here, and TimePart
// gives 0.75 (18:00).
TDateTime DatePart(TDateTime value) { return static_cast<TDateTime>(Trunc(value)); }
TDateTime TimePart(TDateTime value) { return value - DatePart(value); }

// The picker's value (its date and its time of day apart), range, look and calendar.
void RegisterDateTimePickerProperties() {
    using C = TDateTimePicker;
    const TMetaClass* meta = C::StaticClass();
    // The names follow the enum's order; the defaults given here match the fields' initialisers in
    // the class.
    RegisterProperty(meta, EnumProperty<C>("Kind", &C::Kind, &C::SetKind, {"dtkDate", "dtkTime"},
                                           dtkDate));
    RegisterProperty(meta, EnumProperty<C>("DateMode", &C::DateMode, &C::SetDateMode,
                                           {"dmComboBox", "dmUpDown"}, dmComboBox));
    RegisterProperty(meta, EnumProperty<C>("DateFormat", &C::DateFormat, &C::SetDateFormat,
                                           {"dfShort", "dfLong"}, dfShort));
    RegisterProperty(meta, StringProperty<C>("Format", &C::Format, &C::SetFormat));
    RegisterProperty(meta, FloatProperty<C>("Date", &C::Date, &C::SetDate));
    RegisterProperty(meta, FloatProperty<C>("Time", &C::Time, &C::SetTime));
    // A default of 0 matches the rule that 0 means no limit.
    RegisterProperty(meta, FloatProperty<C>("MinDate", &C::MinDate, &C::SetMinDate, 0));
    RegisterProperty(meta, FloatProperty<C>("MaxDate", &C::MaxDate, &C::SetMaxDate, 0));
    RegisterProperty(meta, BoolProperty<C>("ParseInput", &C::ParseInput, &C::SetParseInput,
                                           false));
    RegisterProperty(meta, EnumProperty<C>("CalAlignment", &C::CalAlignment, &C::SetCalAlignment,
                                           {"dtaLeft", "dtaRight"}, dtaLeft));
    // The eight names follow TCalDayOfWeek in order, so their positions match the values 0 to 7.
    RegisterProperty(meta, EnumProperty<C>("FirstDayOfWeek", &C::FirstDayOfWeek,
                                           &C::SetFirstDayOfWeek,
                                           {"dowMonday", "dowTuesday", "dowWednesday",
                                            "dowThursday", "dowFriday", "dowSaturday",
                                            "dowSunday", "dowLocaleDefault"},
                                           dowLocaleDefault));
}

// The hot key and the rules for combinations the field does not take.
void RegisterHotKeyProperties() {
    using C = THotKey;
    const TMetaClass* meta = C::StaticClass();
    // The default scNone matches the initialiser of hotKey_.
    RegisterProperty(meta, OrdinalProperty<C>("HotKey", pkInteger, &C::HotKey, &C::SetHotKey,
                                              scNone));
    TPropertyInfo invalidKeys = SetProperty<C, THKInvalidKey>(
        "InvalidKeys", &C::InvalidKeys, &C::SetInvalidKeys,
        {"hcNone", "hcShift", "hcCtrl", "hcAlt", "hcShiftCtrl", "hcShiftAlt", "hcCtrlAlt",
         "hcShiftCtrlAlt"});
    // This text must stay in step with the initialiser {hcNone, hcShift} of invalidKeys_.
    invalidKeys.DefaultText = "hcNone,hcShift";
    RegisterProperty(meta, invalidKeys);
    TPropertyInfo modifiers = SetProperty<C, THKModifier>(
        "Modifiers", &C::Modifiers, &C::SetModifiers, {"hkShift", "hkCtrl", "hkAlt", "hkExt"});
    // This text must stay in step with the initialiser {hkAlt} of modifiers_.
    modifiers.DefaultText = "hkAlt";
    RegisterProperty(meta, modifiers);
}

// Runs both registrations once, during dynamic initialisation of this file; the bool exists only
// to make that call.
const bool commonControlPropertiesRegistered = [] {
    RegisterDateTimePickerProperties();
    RegisterHotKeyProperties();
    return true;
}();

}  // namespace

// Each CDIS_ bit found in itemState adds its state item, and bits not in the table are ignored.
// For example, CDIS_SELECTED | CDIS_FOCUS gives {cdsSelected, cdsFocused}.
TCustomDrawState CustomDrawStateOf(UINT itemState) {
    static const std::pair<UINT, TCustomDrawStateItem> kFlags[] = {
        {CDIS_SELECTED, cdsSelected}, {CDIS_GRAYED, cdsGrayed},     {CDIS_DISABLED, cdsDisabled},
        {CDIS_CHECKED, cdsChecked},   {CDIS_FOCUS, cdsFocused},     {CDIS_DEFAULT, cdsDefault},
        {CDIS_HOT, cdsHot},           {CDIS_MARKED, cdsMarked},     {CDIS_INDETERMINATE, cdsIndeterminate},
    };
    TCustomDrawState state;
    for (const auto& flag : kFlags)
        if (itemState & flag.first) state.insert(flag.second);
    return state;
}

// value_ starts at Now(), so a new picker shows the current date and time.
TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner), value_(Now()) {
    SetBounds(0, 0, 186, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

// Style bits are read only here, which is why the Kind, DateMode, DateFormat, ParseInput and
// CalAlignment setters recreate the window. With dtkTime, dateFormat_ and dateMode_ add no style.
void TDateTimePicker::CreateParams(TCreateParams& params) {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_DATE_CLASSES};
    InitCommonControlsEx(&classes);
    TWinControl::CreateParams(params);
    CreateSubClass(params, DATETIMEPICK_CLASSA);
    if (kind_ == dtkTime)
        params.Style |= DTS_TIMEFORMAT;
    else
        params.Style |= (dateFormat_ == dfLong ? DTS_LONGDATEFORMAT : DTS_SHORTDATEFORMAT) |
                        (dateMode_ == dmUpDown ? DTS_UPDOWN : 0);
    if (parseInput_) params.Style |= DTS_APPCANPARSE;
    if (calAlignment_ == dtaRight) params.Style |= DTS_RIGHTALIGN;
}

// Once the window exists, this pushes the format (a null pointer when it is empty, for the
// system's format), then the colours, then the range, then the value.
void TDateTimePicker::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = WindowHandle();
    SendMessageA(window, DTM_SETFORMATA, 0,
                 reinterpret_cast<LPARAM>(format_.IsEmpty() ? nullptr : format_.c_str()));
    // Six is the size of calColors_, and i is sent as the colour index. Only colours set away from
    // clDefault are sent.
    for (int i = 0; i < 6; ++i)
        if (calColors_[i] != clDefault)
            SendMessageA(window, DTM_SETMCCOLOR, i, ColorToRGB(calColors_[i]));
    SendRange();
    SendValue();
}

// DateTime() copies the window's current value into value_ before the window goes, so the user's
// choice survives RecreateWnd.
void TDateTimePicker::DestroyWnd() {
    value_ = DateTime();
    TWinControl::DestroyWnd();
}

// Always sends GDT_VALID. Without a handle the value waits in value_ until CreateWnd sends it.
void TDateTimePicker::SendValue() {
    if (!HandleAllocated()) return;
    SYSTEMTIME time = ToSystemTime(value_);
    SendMessageA(WindowHandle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void TDateTimePicker::SendRange() {
    if (!HandleAllocated()) return;
    // Both entries are filled even when a limit is 0, and the flags tell the control which ones to
    // use. For example, minDate_ = 0 with a nonzero maxDate_ sends GDTR_MAX only.
    SYSTEMTIME range[2] = {ToSystemTime(minDate_), ToSystemTime(maxDate_)};
    WPARAM flags = (minDate_ != 0 ? GDTR_MIN : 0) | (maxDate_ != 0 ? GDTR_MAX : 0);
    SendMessageA(WindowHandle(), DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range));
}

// This getter also refreshes the cached value_. It does so only when the control answers
// GDT_VALID; otherwise the cached value is returned.
TDateTime TDateTimePicker::DateTime() {
    if (HandleAllocated()) {
        SYSTEMTIME time{};
        if (SendMessageA(WindowHandle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) ==
            GDT_VALID)
            value_ = FromSystemTime(time);
    }
    return value_;
}

void TDateTimePicker::SetDateTime(TDateTime value) {
    value_ = value;
    SendValue();
}

TDateTime TDateTimePicker::Date() { return DatePart(DateTime()); }

// Keeps the current time of day. With a value of 45000.75, SetDate(45100.2) gives 45100 + 0.75.
void TDateTimePicker::SetDate(TDateTime date) { SetDateTime(DatePart(date) + TimePart(DateTime())); }

TDateTime TDateTimePicker::Time() { return TimePart(DateTime()); }

// Keeps the current date and replaces only the fraction.
void TDateTimePicker::SetTime(TDateTime time) { SetDateTime(DatePart(DateTime()) + TimePart(time)); }

void TDateTimePicker::SetMinDate(TDateTime date) {
    // Drops the time, so the limit starts at midnight of that day.
    minDate_ = DatePart(date);
    SendRange();
}

void TDateTimePicker::SetMaxDate(TDateTime date) {
    // Moves the limit to the last millisecond of its day so that the whole day can be chosen. For
    // example, 45000.3 becomes 45000 plus 23:59:59.999, while 0 stays 0, meaning no limit.
    maxDate_ = DatePart(date) + (date != 0 ? EncodeTime(23, 59, 59, 999) : 0);
    SendRange();
}

void TDateTimePicker::SetKind(TDateTimeKind kind) {
    // When StoreChanged returns true, the window is rebuilt so that CreateParams can apply the new
    // style.
    if (StoreChanged(kind_, kind)) RecreateWnd();
}

void TDateTimePicker::SetDateMode(TDTDateMode mode) {
    if (StoreChanged(dateMode_, mode)) RecreateWnd();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat format) {
    if (StoreChanged(dateFormat_, format)) RecreateWnd();
}

// Sends the same message as CreateWnd, with null for an empty format. Without a handle the text is
// kept for CreateWnd.
void TDateTimePicker::SetFormat(const AnsiString& format) {
    format_ = format;
    if (HandleAllocated())
        SendMessageA(WindowHandle(), DTM_SETFORMATA, 0,
                     reinterpret_cast<LPARAM>(format_.IsEmpty() ? nullptr : format_.c_str()));
}

void TDateTimePicker::SetParseInput(bool value) {
    if (StoreChanged(parseInput_, value)) RecreateWnd();
}

// which both indexes calColors_ and is sent as the colour index. Setting clDefault sends nothing,
// so the window's colour changes back only when the window is next created.
void TDateTimePicker::SetCalColor(TMonthCalColor which, TColor color) {
    calColors_[which] = color;
    if (HandleAllocated() && color != clDefault)
        SendMessageA(WindowHandle(), DTM_SETMCCOLOR, which, ColorToRGB(color));
}

void TDateTimePicker::SetCalAlignment(TDTCalAlignment alignment) {
    if (StoreChanged(calAlignment_, alignment)) RecreateWnd();
}

// Null when there is no handle; otherwise the picker's answer, which is null when no calendar is
// dropped down.
HWND TDateTimePicker::MonthCalHandle() {
    if (!HandleAllocated()) return nullptr;
    return reinterpret_cast<HWND>(SendMessageA(WindowHandle(), DTM_GETMONTHCAL, 0, 0));
}

// The picker's handlers run from a copy: a handler may free the picker.
void TDateTimePicker::Change() {
    if (const TNotifyEvent handler = OnChange) handler(this);
}

// Monday = 0 to Sunday = 6 in the enum, and the same numbers are sent to the calendar. For the
// locale default, only the first digit of the locale text is used, and a missing or out-of-range
// digit gives 0. For example, "6" gives 6.
void TDateTimePicker::SendFirstDayOfWeek() {
    int day = firstDayOfWeek_;
    if (firstDayOfWeek_ == dowLocaleDefault) {
        char text[4] = {};
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, text, sizeof text);
        day = text[0] >= '0' && text[0] <= '6' ? text[0] - '0' : 0;
    }
    // Sends nothing unless the calendar is shown, which is why this runs at DTN_DROPDOWN.
    if (HWND calendar = MonthCalHandle()) SendMessageA(calendar, MCM_SETFIRSTDAYOFWEEK, 0, day);
}

void TDateTimePicker::HandleNotify(TMessage& message) {
    switch (message.NMHdr()->code) {
    case DTN_DATETIMECHANGE: {
        auto* change = reinterpret_cast<NMDATETIMECHANGE*>(message.LParam);
        // A flag other than GDT_VALID leaves value_ as it was, but Change still fires.
        if (change->dwFlags == GDT_VALID) value_ = FromSystemTime(change->st);
        Change();
        return;
    }
    case DTN_DROPDOWN:
        // Applied at each drop-down, before OnDropDown runs.
        SendFirstDayOfWeek();
        if (const TNotifyEvent handler = OnDropDown) handler(this);
        return;
    case DTN_CLOSEUP:
        if (const TNotifyEvent handler = OnCloseUp) handler(this);
        return;
    default:
        return;
    }
}

// CN_NOTIFY is handled here in full and never reaches the base Dispatch.
void TDateTimePicker::Dispatch(TMessage& message) {
    if (message.Msg == CN_NOTIFY) return HandleNotify(message);
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------
// THotKey

THotKey::THotKey(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 19);
    SetTabStop(true);
    SetColor(clWindow);
}

void THotKey::CreateParams(TCreateParams& params) {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&classes);
    TWinControl::CreateParams(params);
    // The hot-key window class with a sunken client edge.
    CreateSubClass(params, HOTKEY_CLASSA);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Rules first, then the stored hot key. SetHotKey writes hotKey_ back to itself and then sends it.
void THotKey::CreateWnd() {
    TWinControl::CreateWnd();
    SendRules();
    SetHotKey(hotKey_);
}

// Saves the combination the user typed before the window goes, so it survives re-creation.
void THotKey::DestroyWnd() {
    hotKey_ = HotKey();
    TWinControl::DestroyWnd();
}

// The low byte of the reply is the virtual key and the high byte is the HOTKEYF_ flags. Only
// Shift, Ctrl and Alt are mapped, so HOTKEYF_EXT is not kept. For example, Ctrl+A gives
// ShortCut(0x41, {ssCtrl}).
TShortCut THotKey::HotKey() {
    if (!HandleAllocated()) return hotKey_;
    const LRESULT value = SendMessageA(WindowHandle(), HKM_GETHOTKEY, 0, 0);
    const BYTE flags = HIBYTE(LOWORD(value));
    TShiftState shift;
    if (flags & HOTKEYF_SHIFT) shift.insert(ssShift);
    if (flags & HOTKEYF_CONTROL) shift.insert(ssCtrl);
    if (flags & HOTKEYF_ALT) shift.insert(ssAlt);
    return ShortCut(LOBYTE(LOWORD(value)), shift);
}

void THotKey::SetHotKey(TShortCut hotKey) {
    // Stored first, so that a value set before the window exists is sent by CreateWnd.
    hotKey_ = hotKey;
    if (!HandleAllocated()) return;
    uint16_t key;
    TShiftState shift;
    ShortCutToKey(hotKey, key, shift);
    // HOTKEYF_EXT is never set from a shortcut.
    const BYTE flags = (shift.count(ssShift) ? HOTKEYF_SHIFT : 0) |
                       (shift.count(ssCtrl) ? HOTKEYF_CONTROL : 0) |
                       (shift.count(ssAlt) ? HOTKEYF_ALT : 0);
    SendMessageA(WindowHandle(), HKM_SETHOTKEY, MAKEWORD(key, flags), 0);
}

void THotKey::SetModifiers(const THKModifiers& modifiers) {
    modifiers_ = modifiers;
    SendRules();
}

void THotKey::SetInvalidKeys(const THKInvalidKeys& keys) {
    invalidKeys_ = keys;
    SendRules();
}

// The enum values index the two tables, so kInvalid must follow THKInvalidKey and kModifiers must
// follow THKModifier. The defaults give HKCOMB_NONE | HKCOMB_S and HOTKEYF_ALT, and empty sets
// send 0.
void THotKey::SendRules() {
    if (!HandleAllocated()) return;
    static const WPARAM kInvalid[] = {HKCOMB_NONE, HKCOMB_S, HKCOMB_C, HKCOMB_A,
                                      HKCOMB_SC, HKCOMB_SA, HKCOMB_CA, HKCOMB_SCA};
    static const WORD kModifiers[] = {HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT, HOTKEYF_EXT};
    WPARAM invalid = 0;
    for (THKInvalidKey key : invalidKeys_) invalid |= kInvalid[key];
    WORD modifiers = 0;
    for (THKModifier modifier : modifiers_) modifiers |= kModifiers[modifier];
    SendMessageA(WindowHandle(), HKM_SETRULES, invalid, MAKELPARAM(modifiers, 0));
}

void THotKey::Dispatch(TMessage& message) {
    // Every CN_COMMAND stops here, and only EN_CHANGE fires OnChange.
    if (message.Msg == CN_COMMAND) {
        // From a copy: the handler may free the control, and with it OnChange.
        if (HIWORD(message.WParam) == EN_CHANGE)
            if (const TNotifyEvent handler = OnChange) handler(this);
        return;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------
// Header

void THeaderSection::SetText(const AnsiString& text) {
    text_ = text;
    // UpdateSection does nothing without a handle, or when Index() is -1 because the section is
    // not in its owner.
    owner_->Header()->UpdateSection(Index(), HDI_TEXT);
}

// Reads the live width from the window, which takes in any width the user dragged; without a
// handle it returns the stored width_.
int THeaderSection::Width() const {
    THeaderControl* header = owner_->Header();
    if (!header->HandleAllocated()) return width_;
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    SendMessageA(header->WindowHandle(), HDM_GETITEMA, Index(), reinterpret_cast<LPARAM>(&item));
    return item.cxy;
}

void THeaderSection::SetWidth(int width) {
    width_ = width;
    owner_->Header()->UpdateSection(Index(), HDI_WIDTH);
}

// A linear search by pointer; -1 if the section is not in the list.
int THeaderSection::Index() const { return owner_->IndexOf(this); }

THeaderSections::~THeaderSections() {
    // The collection owns its sections and frees each one.
    for (THeaderSection* section : items_) delete section;
}

THeaderSection* THeaderSections::Add(const AnsiString& text, int width) {
    // Appended first, so that InsertSection(Count() - 1) finds the new section. Without a handle,
    // CreateWnd inserts it later.
    items_.push_back(new THeaderSection(this, text, width));
    header_->InsertSection(Count() - 1);
    return items_.back();
}

void THeaderSections::Delete(int index) {
    // Removed from the list and freed before the window's item at the same index is deleted.
    THeaderSection* section = Items(index);
    items_.erase(items_.begin() + index);
    delete section;
    if (header_->HandleAllocated())
        SendMessageA(header_->WindowHandle(), HDM_DELETEITEM, index, 0);
}

void THeaderSections::Clear() {
    while (!items_.empty()) Delete(Count() - 1);
}

int THeaderSections::IndexOf(const THeaderSection* section) const {
    auto it = std::find(items_.begin(), items_.end(), section);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

THeaderControl::THeaderControl(TComponent* owner)
    : TWinControl(owner), sections_(new THeaderSections(this)) {
    SetBounds(0, 0, 170, 17);
}

void THeaderControl::BeforeDestruction() {
    TWinControl::BeforeDestruction();
    // Frees the sections after the base BeforeDestruction and nulls the pointer.
    delete sections_;
    sections_ = nullptr;
}

void THeaderControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, WC_HEADERA);
    // HDS_BUTTONS makes the sections behave like buttons; HDS_HORZ lays them out side by side.
    params.Style |= HDS_BUTTONS | HDS_HORZ;
}

void THeaderControl::CreateWnd() {
    TWinControl::CreateWnd();
    // Re-inserts every section, in order, from the stored text and width_.
    for (int i = 0; i < sections_->Count(); ++i) InsertSection(i);
}

void THeaderControl::InsertSection(int index) {
    if (!HandleAllocated()) return;
    THeaderSection* section = sections_->Items(index);
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char*>(section->Text().c_str());
    // Uses width_, not Width(), which would ask the window for an item not yet inserted. pszText
    // points into the section's text only for the length of the send.
    item.cxy = section->width_;
    item.fmt = HDF_LEFT | HDF_STRING;
    SendMessageA(WindowHandle(), HDM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
}

void THeaderControl::UpdateSection(int index, UINT mask) {
    if (!HandleAllocated() || index < 0) return;
    THeaderSection* section = sections_->Items(index);
    HDITEMA item{};
    // Both text and width are filled, but mask decides which of them the window takes.
    item.mask = mask;
    item.pszText = const_cast<char*>(section->Text().c_str());
    item.cxy = section->width_;
    SendMessageA(WindowHandle(), HDM_SETITEMA, index, reinterpret_cast<LPARAM>(&item));
}

void THeaderControl::DestroyWnd() {
    // Copies each live width into width_ while the handle still exists, so dragged widths survive
    // re-creation.
    for (int i = 0; i < sections_->Count(); ++i)
        sections_->Items(i)->width_ = sections_->Items(i)->Width();
    TWinControl::DestroyWnd();
}

void THeaderControl::Dispatch(TMessage& message) {
    if (message.Msg == CN_NOTIFY) {
        const UINT code = message.NMHdr()->code;
        // From a copy: the handler may free the header, and with it OnSectionResize.
        if (code == HDN_ENDTRACKA || code == HDN_ENDTRACKW)
            if (const TNotifyEvent handler = OnSectionResize) handler(this);
        return;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------
// TCustomRichEdit

void TCustomRichEdit::CreateParams(TCreateParams& params) {
    // static: the library is loaded once, at the first creation, and stays loaded. A failed load
    // is kept, so every later creation throws.
    static const HMODULE library = LoadLibraryA("riched20.dll");
    if (!library) throw EOutOfResources("The rich edit library is not available");
    TCustomMemo::CreateParams(params);
    CreateSubClass(params, RICHEDIT_CLASSA);
}

void TCustomRichEdit::CreateWnd() {
    TCustomMemo::CreateWnd();
    // Asks the rich edit to send change and selection-change notifications, which Dispatch uses
    // for EN_SELCHANGE.
    SendMessageA(WindowHandle(), EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_SELCHANGE);
    ApplyBackground();
}

void TCustomRichEdit::ApplyBackground() {
    // Sets the rich edit's own background to Color(), with system colours turned into RGB.
    if (HandleAllocated())
        SendMessageA(WindowHandle(), EM_SETBKGNDCOLOR, 0, ColorToRGB(Color()));
}

// Runs from a copy: the handler may free the edit.
void TCustomRichEdit::SelectionChange() {
    if (const TNotifyEvent handler = OnSelectionChange) handler(this);
}

void TCustomRichEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_NOTIFY:
        // Other CN_NOTIFY codes are dropped without reaching the base.
        if (message.NMHdr()->code == EN_SELCHANGE) SelectionChange();
        return;
    case CM_COLORCHANGED:
        // The base handles the colour change first, then the new Color() is pushed to the window.
        TCustomMemo::Dispatch(message);
        ApplyBackground();
        return;
    default:
        TCustomMemo::Dispatch(message);
    }
}
