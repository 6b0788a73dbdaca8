/*
 * Keeps one set of frame and colour settings and writes them, by published property name, into
 * every control registered with it. Controls join through Link or AddControl, which push every
 * setting at once. Each setter stores its value and pushes only that property to all controls,
 * unless a BeginUpdate is open, in which case the matching EndUpdate pushes everything. A control
 * can narrow what it takes through its FrameControllerNotifications, or receive one
 * CustomFramingChanged call instead of any property writes. Settings also come from component
 * streams, including older property names read in DefineProperties, and from a settings store
 * through Load and Save.
 */
#include "UiFrameController.h"

#include <algorithm>

#include "UiRegIniFile.h"
#include "cl_controls.h"
#include "cl_filer.h"

namespace {

// Indexed by the property value in WriteProperty, so the names must stay in the order of the
// property enumeration; fcpAll has no entry and is never looked up.
const char* const PropertyNames[] = {
    "Color", "FocusColor", "DisabledColor", "ReadOnlyColor", "ReadOnlyColorOnFocus",
    "ParentColor", "FlatButtonColor", "FlatButtons", "FrameColor", "FrameHotColor",
    "FrameHotTrack", "FrameHotStyle", "FrameSides", "FrameStyle", "FrameVisible",
    "FramingPreference"};

// Indexed by TFrameStyle, both when a style is pushed as text and when the stream registration and
// FrameFocusStyle translate names; the order must follow the enumeration.
const char* const FrameStyleNames[] = {"fsNone",      "fsFlat",    "fsGroove",   "fsBump",
                                       "fsLowered",   "fsButtonDown", "fsRaised", "fsButtonUp",
                                       "fsStatus",    "fsPopup",   "fsFlatBold"};
// Indexed by TFramingPreference: fpCustomFraming first, fpXPThemes second.
const char* const FramingNames[] = {"fpCustomFraming", "fpXPThemes"};

// The order in which a full push writes the settings.
const TUiFrameControllerPropertyConnection FullPushOrder[] = {
    fcpParentColor, fcpColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus,
    fcpFocusColor, fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor,
    fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible,
    fcpFramingPreference};

}  // namespace

// Only the colours are set here; the flags, styles and sides take their field initialisers, and
// all of these match the defaults registered for streaming at the end of this file.
TUiFrameController::TUiFrameController(TComponent* owner)
    : TComponent(owner), color_(clWindow), flatButtonColor_(clBtnFace), disabledColor_(clBtnFace),
      readOnlyColor_(clInfoBk), focusColor_(clWindow), frameColor_(clBtnShadow),
      frameHotColor_(clBtnShadow) {}

// The old controller forgets the control before the slot changes, so it never writes to a control
// that has moved on.
void TUiFrameController::Link(TComponent* control, TUiFrameController*& slot,
                              TUiFrameController* value) {
    if (slot) {
        slot->RemoveControl(control);
        slot->RemoveFreeNotification(control);
    }
    slot = value;
    // The free notification comes first, so the slot is cleared if the new controller is destroyed
    // while the first push is running.
    if (slot) {
        slot->FreeNotification(control);
        slot->AddControl(control);
    }
}

// A newly registered control receives everything at once through UpdateControlFrame, which ignores
// any open BeginUpdate.
void TUiFrameController::AddControl(TComponent* component) {
    if (std::find(controls_.begin(), controls_.end(), component) != controls_.end()) return;
    controls_.push_back(component);
    UpdateControlFrame(component, fcpAll);
}

void TUiFrameController::RemoveControl(TComponent* component) {
    auto it = std::find(controls_.begin(), controls_.end(), component);
    if (it != controls_.end()) controls_.erase(it);
    // Releases the list's storage once the last control has left.
    if (controls_.empty()) controls_.shrink_to_fit();
}

// Each call undoes one BeginUpdate; the full push runs only when the count falls to zero. An
// unmatched call also pushes and resets the count to zero rather than leaving it negative, so a
// later BeginUpdate still holds.
void TUiFrameController::EndUpdate() {
    if (--updateCount_ > 0) return;
    updateCount_ = 0;
    UpdateFrames(fcpAll);
}

// While an update is open the change is dropped, not queued; the full push from EndUpdate carries
// it.
void TUiFrameController::UpdateFrames(TUiFrameControllerProperty property) {
    if (updateCount_ > 0) return;
    // A control told of the change may free or unregister another: the round works on a copy
    // and skips whatever has left the list since.
    const std::vector<TComponent*> round = controls_;
    for (TComponent* control : round)
        if (std::find(controls_.begin(), controls_.end(), control) != controls_.end())
            UpdateControlFrame(control, property);
}

// The control's own published property decides; without one, or without a getter for it, every
// property is admitted.
TUiFrameControllerNotifications TUiFrameController::GetNotifications(TComponent* component) {
    const TPropertyInfo* info = FindProperty(component, "FrameControllerNotifications");
    if (!info || !info->GetOrd) return AllFrameControllerNotifications;
    return static_cast<TUiFrameControllerNotifications>(info->GetOrd(component));
}

void TUiFrameController::UpdateControlFrame(TComponent* component,
                                            TUiFrameControllerProperty property) {
    // Components that are not controls stay registered but receive nothing.
    if (!dynamic_cast<TControl*>(component)) return;
    const TUiFrameControllerNotifications notifications = GetNotifications(component);
    // A control with the framing notification redraws itself from the controller and gets no
    // property writes at all.
    if (IUiCustomFramingNotification* framed = FramingNotificationOf(component)) {
        // CustomFramingChanged may destroy the component; the watch reports that, and Release runs
        // only while the component still lives.
        const TLifeline::TWatch watch = component->Watch();
        framed->CustomFramingChanged();
        if (!watch.Ended()) framed->Release();
        return;
    }
    auto admitted = [&](TUiFrameControllerPropertyConnection p) {
        return NotificationsInclude(notifications, p);
    };
    // A single-property push obeys the control's notification set just as the full push does.
    if (property != fcpAll) {
        if (admitted(property)) WriteProperty(component, property);
        return;
    }
    for (TUiFrameControllerPropertyConnection p : FullPushOrder) {
        // While ParentColor is on, the control keeps its parent's colour, matching the stream,
        // where Color is stored only when ParentColor is off.
        if (p == fcpColor && parentColor_) continue;
        if (admitted(p)) WriteProperty(component, p);
    }
}

// Writes nothing when the control has no property of that name or lacks the needed setter, so
// controls may publish any subset of these properties.
void TUiFrameController::WriteProperty(TComponent* control, TUiFrameControllerProperty property) {
    const TPropertyInfo* info = FindProperty(control, PropertyNames[property]);
    if (!info) return;
    auto ordinal = [&](int value) {
        if (info->SetOrd) info->SetOrd(control, value);
    };
    auto text = [&](const AnsiString& value) {
        if (info->SetText) info->SetText(control, value);
    };
    switch (property) {
    case fcpColor: ordinal(color_); break;
    case fcpFocusColor: ordinal(focusColor_); break;
    case fcpDisabledColor: ordinal(disabledColor_); break;
    case fcpReadOnlyColor: ordinal(readOnlyColor_); break;
    case fcpReadOnlyColorOnFocus: ordinal(readOnlyColorOnFocus_); break;
    case fcpParentColor: ordinal(parentColor_); break;
    case fcpFlatButtonColor: ordinal(flatButtonColor_); break;
    case fcpFlatButtons: ordinal(flatButtons_); break;
    case fcpFrameColor: ordinal(frameColor_); break;
    case fcpFrameHotColor: ordinal(frameHotColor_); break;
    case fcpFrameHotTrack: ordinal(frameHotTrack_); break;
    // The sides go out only as set text; a control whose FrameSides has no text setter receives
    // nothing.
    case fcpFrameSides: text(BitSetText(frameSides_, SideNames())); break;
    case fcpFrameHotStyle:
        // Styles go out as names when the control takes text, otherwise as their ordinal, so
        // controls with either kind of property get the same style.
        if (info->SetText) text(FrameStyleNames[frameHotStyle_]); else ordinal(frameHotStyle_);
        break;
    case fcpFrameStyle:
        if (info->SetText) text(FrameStyleNames[frameStyle_]); else ordinal(frameStyle_);
        break;
    case fcpFrameVisible: ordinal(frameVisible_); break;
    case fcpFramingPreference:
        if (info->SetText) text(FramingNames[framingPreference_]); else ordinal(framingPreference_);
        break;
    case fcpAll: break;
    }
}

// Focus colour follows the normal colour while the two are equal: with both clWindow, setting
// clYellow makes both clYellow. Any explicit colour turns ParentColor off without pushing
// ParentColor separately.
void TUiFrameController::SetColor(TColor value) {
    if (value == color_) return;
    if (color_ == focusColor_) focusColor_ = value;
    color_ = value;
    parentColor_ = false;
    UpdateFrames(fcpColor);
}

void TUiFrameController::SetParentColor(bool value) {
    if (!StoreChanged(parentColor_, value)) return;
    UpdateFrames(fcpParentColor);
    // Turning ParentColor off also pushes Color, giving the controls the controller's own colour
    // back.
    if (!value) UpdateFrames(fcpColor);
}

// Each generated setter stores the new value and pushes that single property only when
// StoreChanged reports a change; setting the same value again pushes nothing.
#define UI_FRAME_SETTER(Name, Type, field, property)            \
    void TUiFrameController::Set##Name(Type value) {            \
        if (StoreChanged(field, value)) UpdateFrames(property); \
    }
UI_FRAME_SETTER(FlatButtonColor, TColor, flatButtonColor_, fcpFlatButtonColor)
UI_FRAME_SETTER(FlatButtons, bool, flatButtons_, fcpFlatButtons)
UI_FRAME_SETTER(DisabledColor, TColor, disabledColor_, fcpDisabledColor)
UI_FRAME_SETTER(ReadOnlyColor, TColor, readOnlyColor_, fcpReadOnlyColor)
UI_FRAME_SETTER(ReadOnlyColorOnFocus, bool, readOnlyColorOnFocus_, fcpReadOnlyColorOnFocus)
UI_FRAME_SETTER(FocusColor, TColor, focusColor_, fcpFocusColor)
UI_FRAME_SETTER(FrameColor, TColor, frameColor_, fcpFrameColor)
UI_FRAME_SETTER(FrameHotColor, TColor, frameHotColor_, fcpFrameHotColor)
UI_FRAME_SETTER(FrameSides, TSides, frameSides_, fcpFrameSides)
UI_FRAME_SETTER(FrameVisible, bool, frameVisible_, fcpFrameVisible)
UI_FRAME_SETTER(FramingPreference, TFramingPreference, framingPreference_, fcpFramingPreference)
#undef UI_FRAME_SETTER

namespace {

// The frame styles stop at fsFlatBold; the wider border styles (fsFlatRounded) are refused.
TFrameStyle CheckedFrameStyle(TFrameStyle value) {
    // The check runs before StoreChanged, so a refused style leaves the stored style and the
    // controls as they were.
    if (value < fsNone || value > fsFlatBold)
        throw EOutOfRange("Frame style out of range (" + IntToStr(int(fsNone)) + ".." +
                          IntToStr(int(fsFlatBold)) + "): " + IntToStr(int(value)));
    return value;
}

}  // namespace

void TUiFrameController::SetFrameStyle(TFrameStyle value) {
    if (StoreChanged(frameStyle_, CheckedFrameStyle(value))) UpdateFrames(fcpFrameStyle);
}

void TUiFrameController::SetFrameHotStyle(TFrameStyle value) {
    if (StoreChanged(frameHotStyle_, CheckedFrameStyle(value))) UpdateFrames(fcpFrameHotStyle);
}

// Turning hot tracking on also shows the frame through its setter and, outside loading, restores
// all four sides; while a stream loads, the FrameSides it reads stays as read.
void TUiFrameController::SetFrameHotTrack(bool value) {
    if (!StoreChanged(frameHotTrack_, value)) return;
    if (value) {
        SetFrameVisible(true);
        if (!InState(csLoading)) frameSides_ = AllSides;
    }
    UpdateFrames(fcpFrameHotTrack);
}

// The store is held by reference only; Notification clears it when the store is destroyed, after
// which Load and Save raise ENoRegIniFile.
void TUiFrameController::SetRegIniFile(TUiRegIniFile* store) {
    if (store == regIniFile_) return;
    SetComponentReference(this, regIniFile_, store);
}

void TUiFrameController::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == regIniFile_) regIniFile_ = nullptr;
}

// After the stream has set every property, all registered controls receive the full set once.
void TUiFrameController::Loaded() {
    TComponent::Loaded();
    UpdateControls();
}

void TUiFrameController::DefineProperties(TFiler* filer) {
    TComponent::DefineProperties(filer);
    // Read-only legacy entries: no writer, and the final false keeps them from being written back.
    // A true FrameFlat becomes hot tracking with the status style, hot style fsLowered.
    filer->DefineProperty("FrameFlat", [this](TReader* reader) {
        const bool flat = reader->ReadBoolean();
        SetFrameHotTrack(flat);
        if (flat) {
            SetFrameStyle(fsStatus);
            SetFrameHotStyle(fsLowered);
        }
    }, nullptr, false);
    // The name is matched case-insensitively against the style names; a name that matches none
    // leaves the hot style unchanged.
    filer->DefineProperty("FrameFocusStyle", [this](TReader* reader) {
        const AnsiString name = reader->ReadIdent();
        for (int style = fsNone; style < FrameStyleCount; ++style)
            if (SameText(name, FrameStyleNames[style]))
                SetFrameHotStyle(static_cast<TFrameStyle>(style));
    }, nullptr, false);
    filer->DefineProperty("FrameFlatStyle", &TUiOldPropReader::ReadOldIdentProp, nullptr, false);
}

// Fields are copied directly, bypassing the setters: no range check, no focus-follows-colour, no
// hot-track side effects. The store and the list of registered controls stay this controller's
// own.
void TUiFrameController::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TUiFrameController*>(source);
    if (!other) {
        TComponent::Assign(source);
        return;
    }
    BeginUpdate();
    color_ = other->color_;
    disabledColor_ = other->disabledColor_;
    readOnlyColor_ = other->readOnlyColor_;
    readOnlyColorOnFocus_ = other->readOnlyColorOnFocus_;
    flatButtonColor_ = other->flatButtonColor_;
    flatButtons_ = other->flatButtons_;
    focusColor_ = other->focusColor_;
    frameColor_ = other->frameColor_;
    frameHotColor_ = other->frameHotColor_;
    frameHotStyle_ = other->frameHotStyle_;
    frameHotTrack_ = other->frameHotTrack_;
    frameSides_ = other->frameSides_;
    frameStyle_ = other->frameStyle_;
    frameVisible_ = other->frameVisible_;
    framingPreference_ = other->framingPreference_;
    parentColor_ = other->parentColor_;
    // Pushes everything once, unless the caller holds its own BeginUpdate, in which case the push
    // waits for that one's EndUpdate.
    EndUpdate();
}

namespace {

// A stored ordinal is taken only when the type holds it: the controller and its controls index
// their name and colour tables with these values, so a stray number in the store (edited by hand,
// or written by another program) would read past them. An ordinal outside keeps the current style.
TFrameStyle StoredStyle(int value, TFrameStyle current) {
    return value >= fsNone && value < FrameStyleCount ? static_cast<TFrameStyle>(value) : current;
}

// Likewise for the framing preference: 0 is custom framing, any other number the themes, which are
// also what a missing key gives.
TFramingPreference StoredFraming(int value) {
    return value == fpCustomFraming ? fpCustomFraming : fpXPThemes;
}

}  // namespace

// Fields are written directly between BeginUpdate and EndUpdate, so the controls receive one full
// push at the end, also when reading fails part way, with whatever had been read by then.
void TUiFrameController::Load(const AnsiString& section) {
    BeginUpdate();
    try {
        // Thrown inside the try, so the catch still balances the BeginUpdate above.
        if (!regIniFile_) throw ENoRegIniFile(StringTableText(IDS_NO_REG_INI_FILE_FRAME_LOAD));
        TUiRegIniFile* s = regIniFile_;
        color_ = s->ReadInteger(section, "Color", clWindow);
        flatButtonColor_ = s->ReadInteger(section, "FlatButtonColor", clBtnFace);
        flatButtons_ = s->ReadBool(section, "FlatButtons", true);
        disabledColor_ = s->ReadInteger(section, "DisabledColor", clWindow);
        readOnlyColor_ = s->ReadInteger(section, "ReadOnlyColor", clInfoBk);
        readOnlyColorOnFocus_ = s->ReadBool(section, "ReadOnlyColorOnFocus", false);
        focusColor_ = s->ReadInteger(section, "FocusColor", clWindow);
        frameColor_ = s->ReadInteger(section, "FrameColor", clBtnShadow);
        frameHotColor_ = s->ReadInteger(section, "FrameHotColor", clBtnShadow);
        frameHotStyle_ =
            StoredStyle(s->ReadInteger(section, "FrameHotStyle", fsFlatBold), frameHotStyle_);
        frameHotTrack_ = s->ReadBool(section, "FrameHotTrack", false);
        // Every side key defaults to true: a section without them gives all four sides. The keys
        // are listed in the order of sdLeft to sdBottom.
        TSides sides = 0;
        const char* const keys[] = {"FrameSides_Left", "FrameSides_Top", "FrameSides_Right",
                                    "FrameSides_Bottom"};
        for (int side = sdLeft; side <= sdBottom; ++side)
            if (s->ReadBool(section, keys[side], true)) sides |= SideBit(static_cast<TSide>(side));
        frameSides_ = sides;
        frameStyle_ = StoredStyle(s->ReadInteger(section, "FrameStyle", fsFlat), frameStyle_);
        frameVisible_ = s->ReadBool(section, "FrameVisible", false);
        framingPreference_ =
            StoredFraming(s->ReadInteger(section, "FramingPreference", fpXPThemes));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// The enumerations are written as plain ordinals, which Load range-checks on the way back; the
// sides go out as four separate booleans.
void TUiFrameController::Save(const AnsiString& section) {
    if (!regIniFile_) throw ENoRegIniFile(StringTableText(IDS_NO_REG_INI_FILE_FRAME_SAVE));
    TUiRegIniFile* s = regIniFile_;
    s->WriteInteger(section, "Color", color_);
    s->WriteInteger(section, "FlatButtonColor", flatButtonColor_);
    s->WriteBool(section, "FlatButtons", flatButtons_);
    s->WriteInteger(section, "DisabledColor", disabledColor_);
    s->WriteInteger(section, "ReadOnlyColor", readOnlyColor_);
    s->WriteBool(section, "ReadOnlyColorOnFocus", readOnlyColorOnFocus_);
    s->WriteInteger(section, "FocusColor", focusColor_);
    s->WriteInteger(section, "FrameColor", frameColor_);
    s->WriteInteger(section, "FrameHotColor", frameHotColor_);
    s->WriteInteger(section, "FrameHotStyle", frameHotStyle_);
    s->WriteBool(section, "FrameHotTrack", frameHotTrack_);
    s->WriteBool(section, "FrameSides_Left", HasSide(frameSides_, sdLeft));
    s->WriteBool(section, "FrameSides_Top", HasSide(frameSides_, sdTop));
    s->WriteBool(section, "FrameSides_Right", HasSide(frameSides_, sdRight));
    s->WriteBool(section, "FrameSides_Bottom", HasSide(frameSides_, sdBottom));
    s->WriteInteger(section, "FrameStyle", frameStyle_);
    s->WriteBool(section, "FrameVisible", frameVisible_);
    s->WriteInteger(section, "FramingPreference", framingPreference_);
}

namespace {

// The controller's published properties, for the component streams.
const bool frameControllerPropertiesRegistered = [] {
    using C = TUiFrameController;
    // Runs once during static initialisation, when frameControllerPropertiesRegistered is set, and
    // registers the properties before the class itself.
    const TMetaClass* meta = C::StaticClass();
    const std::vector<AnsiString> styles(std::begin(FrameStyleNames), std::end(FrameStyleNames));
    TPropertyInfo color = OrdinalProperty<C>("Color", pkColor, &C::Color, &C::SetColor, clWindow);
    // Color is left out of the stream while ParentColor is on, so loading a form does not turn
    // ParentColor back off through SetColor.
    color.IsStored = [](TObject* o) { return !static_cast<C*>(o)->ParentColor(); };
    RegisterProperty(meta, color);
    RegisterProperty(meta, OrdinalProperty<C>("ParentColor", pkBool, &C::ParentColor,
                                              &C::SetParentColor, 0));
    RegisterProperty(meta, OrdinalProperty<C>("FlatButtonColor", pkColor, &C::FlatButtonColor,
                                              &C::SetFlatButtonColor, clBtnFace));
    RegisterProperty(meta, OrdinalProperty<C>("FlatButtons", pkBool, &C::FlatButtons,
                                              &C::SetFlatButtons, 1));
    RegisterProperty(meta, OrdinalProperty<C>("DisabledColor", pkColor, &C::DisabledColor,
                                              &C::SetDisabledColor, clBtnFace));
    RegisterProperty(meta, OrdinalProperty<C>("ReadOnlyColor", pkColor, &C::ReadOnlyColor,
                                              &C::SetReadOnlyColor, clInfoBk));
    RegisterProperty(meta, OrdinalProperty<C>("ReadOnlyColorOnFocus", pkBool,
                                              &C::ReadOnlyColorOnFocus,
                                              &C::SetReadOnlyColorOnFocus, 0));
    RegisterProperty(meta, OrdinalProperty<C>("FocusColor", pkColor, &C::FocusColor,
                                              &C::SetFocusColor, clWindow));
    RegisterProperty(meta, OrdinalProperty<C>("FrameColor", pkColor, &C::FrameColor,
                                              &C::SetFrameColor, clBtnShadow));
    RegisterProperty(meta, OrdinalProperty<C>("FrameHotColor", pkColor, &C::FrameHotColor,
                                              &C::SetFrameHotColor, clBtnShadow));
    RegisterProperty(meta, OrdinalProperty<C>("FrameHotTrack", pkBool, &C::FrameHotTrack,
                                              &C::SetFrameHotTrack, 0));
    // The style properties stream by the same names WriteProperty sends to the controls.
    RegisterProperty(meta, EnumProperty<C>("FrameHotStyle", &C::FrameHotStyle,
                                           &C::SetFrameHotStyle, styles, fsFlatBold));
    RegisterProperty(meta, BitSetProperty<C>("FrameSides", &C::FrameSides, &C::SetFrameSides,
                                             SideNames(), AllSides));
    RegisterProperty(meta, EnumProperty<C>("FrameStyle", &C::FrameStyle, &C::SetFrameStyle,
                                           styles, fsFlat));
    RegisterProperty(meta, OrdinalProperty<C>("FrameVisible", pkBool, &C::FrameVisible,
                                              &C::SetFrameVisible, 0));
    RegisterProperty(meta, EnumProperty<C>("FramingPreference", &C::FramingPreference,
                                           &C::SetFramingPreference,
                                           {"fpCustomFraming", "fpXPThemes"}, fpXPThemes));
    // Streams as a component reference; SetRegIniFile does the linking.
    RegisterProperty(meta, ComponentProperty<C, TUiRegIniFile>("RegIniFile", &C::RegIniFile,
                                                                &C::SetRegIniFile));
    RegisterClass(TUiFrameController::StaticClass());
    return true;
}();

}  // namespace
