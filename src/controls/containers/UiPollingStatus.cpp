/*
 * Drives every polling status pane from one shared TUiPollingList: the first pane creates it, each
 * pane adds itself, and each tick of the list's single timer calls TimerExpired on each visible
 * pane. Active and Interval on any pane read and write the shared list, so setting them on one
 * pane affects all. The clock, key and resource panes override TimerExpired to refresh their text
 * or state and then call the base, which runs OnTimerExpired. When the last pane goes while its
 * list is in a tick, the list is retired and freed later from a thread timer. A static initializer
 * registers the panes' streamed properties and classes.
 */
#include "UiPollingStatus.h"

#include <algorithm>
#include <iterator>

#include "UiPanel.h"
#include "UiSysRes.h"
#include "cl_except.h"
#include "cl_extctrls.h"
#include "cl_filer.h"
#include "cl_number.h"
#include "cl_string.h"
#include "cl_sys.h"

namespace {

// Null while no polling pane exists.
TUiPollingList* pollingList = nullptr;
// Lists given up during their own tick; each is freed once its timer callback has returned.
std::vector<TUiPollingList*> retiredLists;

void ScheduleFreeingRetiredLists();

// Lists still inside a tick are kept at the front and wait for a later pass; only the rest are
// freed and dropped.
void FreeRetiredLists() {
    const auto idle = std::stable_partition(retiredLists.begin(), retiredLists.end(),
                                            [](TUiPollingList* list) { return list->Firing(); });
    for (auto it = idle; it != retiredLists.end(); ++it) (*it)->Free();
    retiredLists.erase(idle, retiredLists.end());
}

void CALLBACK FreeRetiredListsLater(HWND, UINT, UINT_PTR timer, DWORD) {
    // The zero-interval timer is killed first so each scheduling runs once; a new one is set only
    // while some list is still firing.
    KillTimer(nullptr, timer);
    FreeRetiredLists();
    if (!retiredLists.empty()) ScheduleFreeingRetiredLists();
}

// A thread timer runs once the message loop is back, after the tick that retired the list.
void ScheduleFreeingRetiredLists() { SetTimer(nullptr, 0, 0, FreeRetiredListsLater); }

// Indexed by TUiToggleKey, so the order must match the key identifiers registered for the Key
// property.
const int KeyCodes[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT};

// The low bit of GetKeyState is the key's toggle state, not whether it is held down.
bool KeyToggled(TUiToggleKey key) { return (GetKeyState(KeyCodes[key]) & 1) != 0; }

// Reports page-file figures in KB: shifting by 10 divides bytes by 1024, so 2,147,483,648 bytes
// become 2,097,152 KB.
TUiMemoryReading SystemMemory() {
    MEMORYSTATUS status = {};
    status.dwLength = sizeof(status);
    GlobalMemoryStatus(&status);
    return {static_cast<uint64_t>(status.dwAvailPageFile) >> 10,
            static_cast<uint64_t>(status.dwTotalPageFile) >> 10};
}

// A text of a strings object by its index, for the form streams.
template <class C>
TPropertyInfo IndexedText(const char* name, int index) {
    // Reading and writing go through the class's Get and Set, so a form being read triggers the
    // same change notification as code does.
    TPropertyInfo info;
    info.Name = name;
    info.Kind = pkString;
    info.GetText = [index](TObject* o) { return static_cast<C*>(o)->Get(index); };
    info.SetText = [index](TObject* o, const AnsiString& v) { static_cast<C*>(o)->Set(index, v); };
    return info;
}

// The lambda runs once during static initialisation; the flag only forces it to run.
const bool pollingPropertiesRegistered = [] {
    using P = TUiPollingStatus;
    RegisterProperty(P::StaticClass(),
                     OrdinalProperty<P>("Active", pkBool, &P::GetActive, &P::SetActive, true));
    RegisterProperty(P::StaticClass(), OrdinalProperty<P>("Interval", pkInteger, &P::GetInterval,
                                                          &P::SetInterval, 500));
    RegisterProperty(TUiClockStatus::StaticClass(),
                     StringProperty<TUiClockStatus>("Format", &TUiClockStatus::Format,
                                                    &TUiClockStatus::SetFormat));
    const char* const keyTexts[] = {"CapsLock", "NumLock", "ScrollLock", "Insert", "Overwrite"};
    // Five texts: the four keys plus the overwrite text, which only the Insert key shows.
    for (int i = 0; i < 5; ++i)
        RegisterProperty(TUiKeyStrings::StaticClass(), IndexedText<TUiKeyStrings>(keyTexts[i], i));
    using K = TUiKeyStatus;
    RegisterProperty(K::StaticClass(), EnumProperty<K>("Key", &K::Key, &K::SetKey,
                                                       {"tkCapsLock", "tkNumLock", "tkScrollLock",
                                                        "tkInsert"},
                                                       tkCapsLock));
    RegisterProperty(K::StaticClass(),
                     EnumProperty<K>("KeyOffAppearance", &K::KeyOffAppearance,
                                     &K::SetKeyOffAppearance, {"koaBlank", "koaDimmed"}, koaBlank));
    RegisterProperty(K::StaticClass(),
                     EnumProperty<K>("InsertState", &K::InsertState, &K::SetInitInsertState,
                                     {"isInsert", "isOverwrite"}, isInsert));
    RegisterProperty(K::StaticClass(), EnumProperty<K>("Alignment", &K::Alignment, &K::SetAlignment,
                                                       AlignmentIdents(), taCenter));
    TPropertyInfo keyStrings = SubObjectProperty<K>("KeyStrings", &K::KeyStrings);
    // The key texts are written to a form only after one of them has been changed.
    keyStrings.IsStored = [](TObject* o) { return static_cast<K*>(o)->KeyStringsChanged(); };
    RegisterProperty(K::StaticClass(), keyStrings);
    for (int i = 0; i < 2; ++i)
        RegisterProperty(TUiResourceStrings::StaticClass(),
                         IndexedText<TUiResourceStrings>(i == 0 ? "System" : "Memory", i));
    using R = TUiResourceStatus;
    const TMetaClass* meta = R::StaticClass();
    RegisterColors<R>(meta,
                      {{"BarColor", &R::BarColor, &R::SetBarColor, clHighlight},
                       {"BarColorStop", &R::BarColorStop, &R::SetBarColorStop, clHotLight},
                       {"BackColor", &R::BackColor, &R::SetBackColor, clBtnFace},
                       {"BackColorStop", &R::BackColorStop, &R::SetBackColorStop, clBtnFace}});
    RegisterProperty(meta, EnumProperty<R>("BarStyle", &R::BarStyle, &R::SetBarStyle,
                                           {"bsTraditional", "bsLED", "bsGradient"},
                                           bsTraditional));
    RegisterProperty(meta, EnumProperty<R>("DisplayStyle", &R::DisplayStyle, &R::SetDisplayStyle,
                                           {"dsBar", "dsText"}, dsBar));
    RegisterProperty(meta, EnumProperty<R>("Orientation", &R::Orientation, &R::SetOrientation,
                                           OrientationIdents(), orHorizontal));
    RegisterProperty(meta, EnumProperty<R>("GradientDirection", &R::GradientDirection,
                                           &R::SetGradientDirection, GradientDirectionIdents(),
                                           gdHorizontalCenter));
    RegisterProperty(meta, OrdinalProperty<R>("NumSegments", pkInteger, &R::NumSegments,
                                              &R::SetNumSegments, 15));
    RegisterProperty(meta, OrdinalProperty<R>("ShowPercent", pkBool, &R::ShowPercent,
                                              &R::SetShowPercent, false));
    TPropertyInfo texts = SubObjectProperty<R>("ResourceStrings", &R::ResourceStrings);
    texts.IsStored = [](TObject* o) { return static_cast<R*>(o)->ResourceStringsChanged(); };
    RegisterProperty(meta, texts);
    // Inherited properties are published per class: the key pane leaves out Alignment, which it
    // registers itself with taCenter as default, and CaptionOffset; the resource pane leaves out
    // AutoSize and DefaultWidth.
    PublishProperties(TUiClockStatus::StaticClass(),
                      {"Alignment", "AutoSize", "Blinking", "BlinkColor", "BlinkIntervalOff",
                       "BlinkIntervalOn", "CaptionOffset", "DefaultWidth"});
    PublishProperties(K::StaticClass(), {"AutoSize", "Blinking", "BlinkColor", "BlinkIntervalOff",
                                         "BlinkIntervalOn", "DefaultWidth"});
    PublishProperties(meta, {"Alignment", "Blinking", "BlinkColor", "BlinkIntervalOff",
                             "BlinkIntervalOn", "CaptionOffset"});
    RegisterClasses({TUiClockStatus::StaticClass(), K::StaticClass(), meta});
    return true;
}();

}  // namespace

TUiPollingList* PollingList() { return pollingList; }

// The timer has no owner and is freed by the destructor; its 500 ms matches the Interval default
// registered for the panes.
TUiPollingList::TUiPollingList() : timer_(new TTimer(nullptr)) {
    timer_->SetInterval(500);
    timer_->SetOnTimer([this](TObject* sender) { TimerFired(sender); });
}

TUiPollingList::~TUiPollingList() { timer_->Free(); }

// Blanked entries left by a removal during a tick are not counted, so a list can report 0 while it
// still holds entries.
int TUiPollingList::GetCount() const {
    return static_cast<int>(std::count_if(panes_.begin(), panes_.end(),
                                          [](TUiPollingStatus* pane) { return pane != nullptr; }));
}

bool TUiPollingList::GetActive() const { return timer_->Enabled(); }

void TUiPollingList::SetActive(bool value) {
    if (value != GetActive()) timer_->SetEnabled(value);
}

// The interval is kept to 16 bits in both directions.
uint16_t TUiPollingList::GetInterval() const { return static_cast<uint16_t>(timer_->Interval()); }

void TUiPollingList::SetInterval(uint16_t value) {
    if (value != GetInterval()) timer_->SetInterval(value);
}

void TUiPollingList::Add(TUiPollingStatus* pane) { panes_.push_back(pane); }

// A pane that is not in the list is ignored.
void TUiPollingList::Remove(TUiPollingStatus* pane) {
    auto it = std::find(panes_.begin(), panes_.end(), pane);
    if (it == panes_.end()) return;
    // During a tick the entry only goes blank, so the round's positions stay valid.
    if (firing_)
        *it = nullptr;
    else
        panes_.erase(it);
}

// The flag ends the current tick's loop before the next pane, and the stopped timer brings no
// further ticks.
void TUiPollingList::Retire() {
    retireAfterTick_ = true;
    timer_->SetEnabled(false);
}

void TUiPollingList::TimerFired(TObject*) {
    // A handler that pumps messages (a modal box) lets the timer tick again: that tick is
    // dropped. Run there it would refresh the pane whose handler is still running, and its
    // tidying would shrink the list under the tick that is going on.
    if (firing_) return;
    {
        TFlagGuard firing(firing_);
        // The round covers only the entries present when it starts, so a pane created by a handler
        // waits for the next tick.
        const size_t count = panes_.size();
        for (size_t i = 0; i < count && !retireAfterTick_; ++i) {
            TUiPollingStatus* pane = panes_[i];
            if (pane && pane->Visible()) pane->TimerExpired();
        }
    }
    // Once the round is over, entries blanked during it are removed in one pass.
    panes_.erase(std::remove(panes_.begin(), panes_.end(), nullptr), panes_.end());
}

// The first pane of all, or the first after the last one went, creates the list, which starts with
// the 500 ms interval.
TUiPollingStatus::TUiPollingStatus(TComponent* owner) : TUiCustomStatusPane(owner) {
    if (!pollingList) pollingList = new TUiPollingList;
    pollingList->Add(this);
}

// A list still inside its tick cannot be freed here, because TimerFired is on the stack and reads
// it after this handler returns; it is retired and freed from the message loop. pollingList is
// cleared in both cases so the next pane starts a new list.
void TUiPollingStatus::BeforeDestruction() {
    TUiPollingList* list = pollingList;
    list->Remove(this);
    if (list->GetCount() == 0) {
        pollingList = nullptr;
        if (list->Firing()) {
            list->Retire();
            retiredLists.push_back(list);
            ScheduleFreeingRetiredLists();
        } else {
            list->Free();
        }
    }
    TUiCustomStatusPane::BeforeDestruction();
}

// pollingList is not null here, because the pane itself is in the list until BeforeDestruction.
bool TUiPollingStatus::GetActive() const { return pollingList->GetActive(); }

void TUiPollingStatus::SetActive(bool value) { pollingList->SetActive(value); }

uint16_t TUiPollingStatus::GetInterval() const { return pollingList->GetInterval(); }

void TUiPollingStatus::SetInterval(uint16_t value) { pollingList->SetInterval(value); }

void TUiPollingStatus::TimerExpired() {
    if (OnTimerExpired) OnTimerExpired(this);
}

// New clock panes are 150 pixels wide.
TUiClockStatus::TUiClockStatus(TComponent* owner) : TUiPollingStatus(owner) {
    SetBounds(Left(), Top(), 150, Height());
}

// Taking the time runs OnGetDateTime, and the new text resizes the pane (OnResize): either
// handler may free the pane.
void TUiClockStatus::SetFormat(const AnsiString& value) {
    // Invalidate runs only when the pane still exists after the update.
    if (!StoreChanged(format_, value)) return;
    if (Survives([this] { SetCurrentDateTimeStr(); })) Invalidate();
}

void TUiClockStatus::Loaded() {
    TUiPollingStatus::Loaded();
    // The caption is set and the bounds adjusted only while the pane survives each step.
    if (Survives([this] { SetCurrentDateTimeStr(); }) && Survives([this] { SetCaption(text_); }))
        AdjustBounds();
}

void TUiClockStatus::TimerExpired() {
    if (Survives([this] { SetCurrentDateTimeStr(); })) TUiPollingStatus::TimerExpired();
}

// OnGetDateTime takes now by reference and may replace it. An empty format uses DateTimeToStr; an
// unchanged text returns early, so a format without seconds causes no repaint or resize on most
// ticks.
void TUiClockStatus::SetCurrentDateTimeStr() {
    TDateTime now = Now();
    if (OnGetDateTime && !Survives([&] { OnGetDateTime(this, now); })) return;
    const AnsiString text = format_.IsEmpty() ? DateTimeToStr(now) : FormatDateTime(format_, now);
    if (!StoreChanged(text_, text)) return;
    Invalidate();
    if (Survives([this] { SetCaption(text_); })) AdjustBounds();
}

void TUiClockStatus::Paint() {
    // The caption is set again from text_ on every paint.
    SetCaption(text_);
    TUiPollingStatus::Paint();
}

TRect TUiClockStatus::GetCaptionRect() {
    TRect rect = TUiPollingStatus::GetCaptionRect();
    // The caption loses 12 pixels on the right when the pane lies under the size grip.
    if (UnderSizeGrip(ClientRect())) rect.Right -= 12;
    return rect;
}

// Any other source goes to the base Assign; all five texts are copied through Set, so only those
// that differ mark the pane changed.
void TUiKeyStrings::Assign(TPersistent* source) {
    auto* strings = dynamic_cast<TUiKeyStrings*>(source);
    if (!strings) return TPersistent::Assign(source);
    for (int i = 0; i < 5; ++i) Set(i, strings->Get(i));
}

const AnsiString& TUiKeyStrings::Get(int index) const {
    // Valid indices are 0 to 4.
    CheckListIndex(index, static_cast<int>(std::size(texts_)));
    return texts_[index];
}

void TUiKeyStrings::Set(int index, const AnsiString& value) {
    // Setting the same text neither marks the strings changed nor repaints.
    if (value == Get(index)) return;
    texts_[index] = value;
    pane_->KeyStringChanged();
}

TUiKeyStatus::TUiKeyStatus(TComponent* owner)
    : TUiPollingStatus(owner), keyStrings_(new TUiKeyStrings(this)) {
    SetBounds(Left(), Top(), 45, Height());
    SetAlignment(taCenter);
    // The Insert state is shown relative to the toggle bit recorded here, as TimerExpired compares
    // with it.
    startInsertToggle_ = KeyToggled(tkInsert);
}

void TUiKeyStatus::BeforeDestruction() {
    delete keyStrings_;
    keyStrings_ = nullptr;
    TUiPollingStatus::BeforeDestruction();
}

void TUiKeyStatus::KeyStringChanged() {
    keyStringsChanged_ = true;
    Invalidate();
}

// Sets both the stored and the shown state, and takes the key's present toggle bit as the one that
// means this state.
void TUiKeyStatus::SetInitInsertState(TUiInsertState value) {
    insertState_ = currentInsertState_ = value;
    startInsertToggle_ = KeyToggled(tkInsert);
    Invalidate();
}

// With the start toggle off and InsertState isInsert, one press of Insert turns the bit on, which
// differs from the start, so isOverwrite is shown; a second press shows isInsert again. At design
// time the Insert state is not followed.
void TUiKeyStatus::TimerExpired() {
    const bool toggled = KeyToggled(key_);
    if (key_ == tkInsert) {
        if (!InState(csDesigning)) {
            const TUiInsertState other = insertState_ == isInsert ? isOverwrite : isInsert;
            SetCurrentInsertState(toggled == startInsertToggle_ ? insertState_ : other);
        }
    } else {
        SetState(toggled ? tsOn : tsOff);
    }
    TUiPollingStatus::TimerExpired();
}

// For the Insert key the caption is the insert or overwrite text. Otherwise koaBlank shows the
// key's text only while on, in the saved font colour, and koaDimmed always shows it, grey while
// off.
void TUiKeyStatus::Paint() {
    if (key_ == tkInsert) {
        SetCaption(currentInsertState_ == isInsert ? keyStrings_->Insert()
                                                   : keyStrings_->Overwrite());
    } else if (keyOffAppearance_ == koaBlank) {
        SetCaptionColor(SavedFontColor());
        SetCaption(state_ == tsOn ? keyStrings_->Get(key_) : AnsiString());
    } else {
        SetCaption(keyStrings_->Get(key_));
        SetCaptionColor(state_ == tsOn ? SavedFontColor() : clGrayText);
    }
    TUiPollingStatus::Paint();
}

void TUiResourceStrings::Assign(TPersistent* source) {
    auto* strings = dynamic_cast<TUiResourceStrings*>(source);
    if (!strings) return TPersistent::Assign(source);
    for (int i = 0; i < 2; ++i) Set(i, strings->Get(i));
}

const AnsiString& TUiResourceStrings::Get(int index) const {
    CheckListIndex(index, static_cast<int>(std::size(texts_)));
    return texts_[index];
}

void TUiResourceStrings::Set(int index, const AnsiString& value) {
    if (value == Get(index)) return;
    texts_[index] = value;
    pane_->ResourceStringChanged();
}

// The old User and GDI texts are read from older forms with no writer given and the stored flag
// false, so they are never written back.
void TUiResourceStrings::DefineProperties(TFiler* filer) {
    TPersistent::DefineProperties(filer);
    filer->DefineProperty("User", &TUiOldPropReader::ReadOldStringProp, nullptr, false);
    filer->DefineProperty("GDI", &TUiOldPropReader::ReadOldStringProp, nullptr, false);
}

// When set, replaces the GlobalMemoryStatus reading for memory panes; empty by default.
std::function<TUiMemoryReading()> TUiResourceStatus::ReadMemory;

TUiResourceStatus::TUiResourceStatus(TComponent* owner)
    : TUiPollingStatus(owner),
      resourceStrings_(new TUiResourceStrings(this)),
      resourceType_(Win32Platform == VER_PLATFORM_WIN32_NT ? rtMemory : rtSystem) {
    SetShowHint(true);
}

void TUiResourceStatus::BeforeDestruction() {
    delete resourceStrings_;
    resourceStrings_ = nullptr;
    TUiPollingStatus::BeforeDestruction();
}

// ResourceType from older forms is read with no writer given and the stored flag false, so it is
// never written back; the type comes from the platform.
void TUiResourceStatus::DefineProperties(TFiler* filer) {
    TUiPollingStatus::DefineProperties(filer);
    filer->DefineProperty("ResourceType", &TUiOldPropReader::ReadOldEnumProp, nullptr, false);
}

// A new style shows no percentage, unless it is read from a form with the setting.
void TUiResourceStatus::SetBarStyle(TBarStyle value) {
    if (!StoreChanged(barStyle_, value)) return;
    if (!InState(csLoading)) showPercent_ = false;
    Invalidate();
}

void TUiResourceStatus::SetNumSegments(int value) {
    // The segment count is kept between 1 and 100: 0 becomes 1 and 250 becomes 100.
    Change(numSegments_, std::clamp(value, 1, 100));
}

void TUiResourceStatus::UpdateHint() {
    // The hint is the resource's name, a colon and the percentage, such as a name followed by ":
    // 42%".
    const AnsiString& name =
        resourceType_ == rtSystem ? resourceStrings_->System() : resourceStrings_->Memory();
    SetHint(::Format("%s: %d%%", name, percent_));
}

void TUiResourceStatus::ResourceStringChanged() {
    stringsChanged_ = true;
    UpdateHint();
    Invalidate();
}

// freeKB_ stays 0 for system resources. With 512,000 KB available of 2,048,000 KB, percent_
// becomes 25. The hint and a repaint follow only a change in the percentage.
void TUiResourceStatus::TimerExpired() {
    freeKB_ = 0;
    const int old = percent_;
    if (resourceType_ == rtSystem) {
        percent_ = GetFreeSystemResources(gfsr_SystemResources);
    } else {
        const TUiMemoryReading reading = ReadMemory ? ReadMemory() : SystemMemory();
        freeKB_ = reading.availableKB;
        // A system that reports no page file has nothing free to show.
        percent_ = reading.totalKB == 0
                       ? 0
                       : static_cast<int>(Round(reading.availableKB * 100.0L / reading.totalKB));
    }
    if (percent_ != old) {
        UpdateHint();
        Invalidate();
    }
    TUiPollingStatus::TimerExpired();
}

// Text style shows free KB with thousands separators for memory, or the percentage otherwise,
// through the base paint. Bar style draws the border itself and fills the caption rectangle less 1
// pixel at top and bottom.
void TUiResourceStatus::Paint() {
    if (displayStyle_ == dsText) {
        SetCaption(resourceType_ == rtMemory
                       ? FloatToStrF(static_cast<Extended>(freeKB_), ffNumber, 10, 0) + " KB"
                       : ::Format("%u%%", percent_));
        TUiPollingStatus::Paint();
        return;
    }
    DrawStatusBorder();
    Canvas()->SetFont(Font());
    TRect bar = GetCaptionRect();
    bar.Top += 1;
    bar.Bottom -= 1;
    const TUiStatusBarLook look = {barStyle_,          orientation_,  barColor_,
                                   barColorStop_,      backColor_,    backColorStop_,
                                   gradientDirection_, numSegments_,  showPercent_};
    DrawStatusPercentBar(Canvas(), bar, look, static_cast<unsigned>(percent_));
}
