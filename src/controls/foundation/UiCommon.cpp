/*
 * Collects small helpers the controls share: string-table text, identifier lists that name enum
 * and set values for streaming, property descriptors, set-to-text conversion, a query for the
 * framing-notification interface, and readers that skip retired stream properties. Blinking runs
 * through one TUiBlinkingControlsList, created on demand behind the BlinkingControls pointer.
 * Controls register and unregister with it, and one timer flips a shared on/off state and sends
 * CM_BLINK to each listed control that answers CM_GETBLINKING with 1. The list frees itself once
 * it is empty, waiting first for any running tick to finish.
 */
#include "UiCommon.h"

#include <algorithm>

#include "cl_actions.h"
#include "cl_controls.h"
#include "cl_extctrls.h"
#include "cl_filer.h"

AnsiString StringTableText(UINT id) {
    char buffer[256];
    // LoadStringA returns the number of characters copied, or 0 when the id has no string, so a
    // missing entry yields an empty string; longer texts are cut to fit the 256-byte buffer and
    // its terminator.
    const int length = LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    return AnsiString(buffer, length);
}

int IncrementalSearchResetDelay = 1500;

const std::vector<AnsiString>& AlignmentIdents() {
    // Each list is built once on first call. Where a list goes through BitSetText or
    // BitSetFromText, position i stands for bit i, so entries must keep their order.
    static const std::vector<AnsiString> names = {"taLeftJustify", "taRightJustify", "taCenter"};
    return names;
}

const std::vector<AnsiString>& ButtonLayoutIdents() {
    static const std::vector<AnsiString> names = {"blGlyphLeft", "blGlyphRight", "blGlyphTop",
                                                  "blGlyphBottom"};
    return names;
}

const std::vector<AnsiString>& TextStyleIdents() {
    static const std::vector<AnsiString> names = {"tsNormal", "tsRaised", "tsRecessed",
                                                  "tsShadow"};
    return names;
}

const std::vector<AnsiString>& VisualStyleIdents() {
    static const std::vector<AnsiString> names = {"vsClassic", "vsWinXP", "vsGradient"};
    return names;
}

const std::vector<AnsiString>& GradientColorStyleIdents() {
    static const std::vector<AnsiString> names = {"gcsSystem", "gcsMSOffice", "gcsCustom"};
    return names;
}

const std::vector<AnsiString>& FrameControllerPropertyNames() {
    static const std::vector<AnsiString> names = {
        "fcpColor",          "fcpFocusColor",    "fcpDisabledColor",   "fcpReadOnlyColor",
        "fcpReadOnlyColorOnFocus", "fcpParentColor", "fcpFlatButtonColor", "fcpFlatButtons",
        "fcpFrameColor",     "fcpFrameHotColor", "fcpFrameHotTrack",   "fcpFrameHotStyle",
        "fcpFrameSides",     "fcpFrameStyle",    "fcpFrameVisible",    "fcpFramingPreference"};
    return names;
}

const std::vector<AnsiString>& AlignIdents() {
    static const std::vector<AnsiString> names = {"alNone",  "alTop",    "alBottom", "alLeft",
                                                  "alRight", "alClient", "alCustom"};
    return names;
}

const std::vector<AnsiString>& AlignmentVerticalIdents() {
    static const std::vector<AnsiString> names = {"avTop", "avCenter", "avBottom"};
    return names;
}

const std::vector<AnsiString>& FrameStyleExIdents() {
    static const std::vector<AnsiString> names = {
        "fsNone",     "fsFlat",   "fsGroove", "fsBump",     "fsLowered",    "fsButtonDown",
        "fsRaised",   "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold", "fsFlatRounded"};
    return names;
}

const std::vector<AnsiString>& GradientDirectionIdents() {
    static const std::vector<AnsiString> names = {
        "gdDiagonalUp",   "gdDiagonalDown", "gdHorizontalEnd", "gdHorizontalCenter",
        "gdHorizontalBox", "gdVerticalEnd", "gdVerticalCenter", "gdVerticalBox",
        "gdSquareBox",    "gdBigSquareBox"};
    return names;
}

const std::vector<AnsiString>& SideNames() {
    static const std::vector<AnsiString> names = {"sdLeft", "sdTop", "sdRight", "sdBottom"};
    return names;
}

TPropertyInfo AboutProperty() {
    TPropertyInfo info;
    info.Name = "About";
    info.Kind = pkString;
    // A placeholder property: it reads as empty, ignores writes and is never stored.
    info.GetText = [](TObject*) { return AnsiString(); };
    info.SetText = [](TObject*, const AnsiString&) {};
    info.IsStored = [](TObject*) { return false; };
    return info;
}

TPropertyInfo ControlColorProperty(TColor def) {
    TPropertyInfo info =
        OrdinalProperty<TControl>("Color", pkColor, &TControl::Color, &TControl::SetColor, def);
    // The colour is stored only when the control does not take its parent's, so an inherited
    // colour is never saved.
    info.IsStored = [](TObject* o) { return !static_cast<TControl*>(o)->ParentColor(); };
    return info;
}

AnsiString BitSetText(unsigned bits, const std::vector<AnsiString>& names) {
    AnsiString text;
    // Names are joined with commas in list order, and bits at or past the list's length are
    // ignored. Example: bits 5 with SideNames give "sdLeft,sdRight".
    for (size_t i = 0; i < names.size(); ++i)
        if (bits & (1u << i)) text += (text.IsEmpty() ? "" : ",") + names[i];
    return text;
}

unsigned BitSetFromText(const AnsiString& text, const std::vector<AnsiString>& names) {
    unsigned bits = 0;
    // ReadSetText is given EReadError as the error type for text it cannot read; each recognised
    // name sets the bit at its position.
    ReadSetText<EReadError>(text, names, [&](size_t i) { bits |= 1u << i; });
    return bits;
}
const IID IID_IUiCustomFramingNotification = {
    0x64B1C9EA, 0xC954, 0x428A, {0x95, 0xC4, 0x4E, 0xA2, 0xEB, 0x0F, 0x1E, 0x16}};

HRESULT STDMETHODCALLTYPE TUiCustomFramingNotifier::QueryInterface(REFIID iid, void** object) {
    // A null out pointer is refused. Both accepted IIDs answer with the same interface pointer and
    // add a reference; any other IID clears the out pointer.
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IUiCustomFramingNotification) {
        *object = static_cast<IUiCustomFramingNotification*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// Every COM object derives from IUnknown: a component that is none answers no interface.
IUiCustomFramingNotification* FramingNotificationOf(TComponent* component) {
    auto* unknown = dynamic_cast<IUnknown*>(component);
    void* answer = nullptr;
    if (!unknown || FAILED(unknown->QueryInterface(IID_IUiCustomFramingNotification, &answer)))
        return nullptr;
    // A successful query has added a reference, which the caller now holds.
    return static_cast<IUiCustomFramingNotification*>(answer);
}

TUiBlinkingControlsList* BlinkingControls = nullptr;

// The timer has no owner and is freed by the destructor; it starts with the off interval and runs
// from construction, before any control is added.
TUiBlinkingControlsList::TUiBlinkingControlsList() : timer_(new TTimer(nullptr)) {
    timer_->SetInterval(BlinkIntervalOff);
    timer_->SetEnabled(true);
    timer_->SetOnTimer([this](TObject* sender) { TimerFired(sender); });
}

TUiBlinkingControlsList::~TUiBlinkingControlsList() { timer_->Free(); }

// Duplicates are allowed and Remove drops only the first match, so a control added twice needs two
// removals.
void TUiBlinkingControlsList::Add(TControl* control) { controls_.push_back(control); }

void TUiBlinkingControlsList::Remove(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it != controls_.end()) controls_.erase(it);
}

bool TUiBlinkingControlsList::IsListed(TControl* control) const {
    return std::find(controls_.begin(), controls_.end(), control) != controls_.end();
}

void TUiBlinkingControlsList::TimerFired(TObject*) {
    // The state flips on every tick, and the next interval is read from the public fields at this
    // point, so a change made through the shared setters applies from the next tick.
    if (state_ == bsOff) {
        state_ = bsOn;
        timer_->SetInterval(BlinkIntervalOff);
    } else {
        state_ = bsOff;
        timer_->SetInterval(BlinkIntervalOn);
    }
    // A control may be destroyed by what it does on CM_BLINK: the round works on a copy and
    // skips whatever has left the list since. A list given up meanwhile goes when the
    // outermost tick ends (a tick may run inside another's message loop).
    const std::vector<TControl*> round = controls_;
    ++firing_;
    for (TControl* control : round) {
        if (retireAfterTick_ || !IsListed(control)) continue;
        // Only controls that answer CM_GETBLINKING with 1 are sent the new state.
        if (control->Perform(CM_GETBLINKING) == 1) control->Perform(CM_BLINK, state_);
    }
    // Only the outermost tick frees a list retired while ticks were running; after Free nothing of
    // this object may be touched.
    if (--firing_ == 0 && retireAfterTick_) Free();
}

uint16_t SharedBlinkIntervalOff() {
    // Without a list the getters report 500, and the setters keep the value nowhere.
    return BlinkingControls ? BlinkingControls->BlinkIntervalOff : 500;
}

void SetSharedBlinkIntervalOff(uint16_t value) {
    if (BlinkingControls) BlinkingControls->BlinkIntervalOff = value;
}

uint16_t SharedBlinkIntervalOn() {
    return BlinkingControls ? BlinkingControls->BlinkIntervalOn : 500;
}

void SetSharedBlinkIntervalOn(uint16_t value) {
    if (BlinkingControls) BlinkingControls->BlinkIntervalOn = value;
}

void FreeBlinkingControlsListIfEmpty() {
    // The global is cleared before the list is freed or retired, so a control registering during
    // the rest of a tick gets a fresh list.
    TUiBlinkingControlsList* list = BlinkingControls;
    if (!list || list->GetCount() > 0) return;
    BlinkingControls = nullptr;
    if (list->firing_ > 0)
        list->retireAfterTick_ = true;
    else
        list->Free();
}

void RegisterBlinkingControl(TControl* control) {
    if (!BlinkingControls) BlinkingControls = new TUiBlinkingControlsList;
    BlinkingControls->Add(control);
}

void UnregisterBlinkingControl(TControl* control) {
    if (!BlinkingControls) return;
    BlinkingControls->Remove(control);
    // Each removal may end the list if it leaves it empty.
    FreeBlinkingControlsListIfEmpty();
}

void RunRepeatedClick(const TComponent* button, TTimer* timer, const std::function<void()>& click) {
    // The watch tells whether the click destroyed the button. The timer is stopped only for a
    // button still alive when the click throws, and the exception is rethrown either way.
    const TLifeline::TWatch watch = button->Watch();
    try {
        click();
    } catch (...) {
        if (!watch.Ended()) timer->SetEnabled(false);
        throw;
    }
}

bool TakesTheMouseAway(const TWinControl* control, const TMessage& message) {
    switch (message.Msg) {
    // The capture the control gives up itself, the button up, while it handles the release is no
    // loss.
    case WM_CAPTURECHANGED:
        // LParam holds the window gaining capture; another window taking it while the left button
        // is held down counts as taking the mouse.
        return reinterpret_cast<HWND>(message.LParam) != control->WindowHandle() &&
               control->ControlState.count(csLButtonDown);
    case WM_CANCELMODE:
        return true;
    case CM_CANCELMODE:
        // A CM_CANCELMODE that names this control itself does not count.
        return message.Control() != control;
    default:
        return false;
    }
}

bool ActionSupplies(TControl* control, bool (TActionLink::*linked)() const) {
    // Returns false when the control has no link, when the link is not a TActionLink, or when the
    // given member answers false.
    auto* link = dynamic_cast<TActionLink*>(control->ActionLink());
    return link && (link->*linked)();
}

TColor ReadLegacyColor(TReader* reader) {
    // A legacy colour was streamed either as an identifier, resolved by StringToColor, or as a
    // plain integer.
    if (reader->NextValue() == vaIdent) return StringToColor(reader->ReadIdent());
    return reader->ReadInteger();
}

// Each reader consumes and discards a value of its kind, so streams that still hold retired
// properties load; WriteOldProp writes nothing, so those properties disappear on the next save.
void TUiOldPropReader::ReadOldBooleanProp(TReader* reader) { reader->ReadBoolean(); }
void TUiOldPropReader::ReadOldEnumProp(TReader* reader) { reader->ReadIdent(); }
void TUiOldPropReader::ReadOldIdentProp(TReader* reader) { reader->ReadIdent(); }
void TUiOldPropReader::ReadOldIntegerProp(TReader* reader) { reader->ReadInteger(); }
void TUiOldPropReader::ReadOldSetProp(TReader* reader) { reader->ReadSet(); }
void TUiOldPropReader::ReadOldStringProp(TReader* reader) { reader->ReadString(); }
void TUiOldPropReader::WriteOldProp(TWriter*) {}
