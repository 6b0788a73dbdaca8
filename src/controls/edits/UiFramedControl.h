// What the library's edits, memos and pickers share: background colours by state (disabled,
// focused, read-only), a two-pixel frame painted in the non-client area, hot tracking.
#pragma once

#include <windows.h>

#include "UiCommon.h"
#include "UiDrawing.h"
#include "UiFrameController.h"
#include "cl_controls.h"
#include "cl_filer.h"

// The state whose colour a framed control shows.
enum TUiColorState { csDisabledState, csFocusedState, csReadOnlyState, csNormalState };

// A control canvas drawing on `dc` for a scope; with no DC the canvas fetches and releases the
// window's own.
class TCanvasBinding {
public:
    TCanvasBinding(TControlCanvas* canvas, HDC dc) : canvas_(canvas), bound_(dc != nullptr) {
        if (bound_) canvas_->BindDC(dc);
    }
    ~TCanvasBinding() {
        if (bound_)
            canvas_->BindDC(nullptr);
        else
            canvas_->FreeHandle();
    }
    TCanvasBinding(const TCanvasBinding&) = delete;
    TCanvasBinding& operator=(const TCanvasBinding&) = delete;

private:
    TControlCanvas* canvas_;
    bool bound_;
};

// The DC of the whole window, non-client area included, for a scope.
class TWindowDC {
public:
    explicit TWindowDC(HWND window) : window_(window), dc_(GetWindowDC(window)) {}
    ~TWindowDC() { ReleaseDC(window_, dc_); }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// True when the keyboard focus is on the window or one of its children.
bool HasKeyboardFocus(TWinControl* control);
// True when visual styles are in force.
bool VisualStylesEnabled();
// Paints the frame over the window's outer two pixels through `canvas`, on the window's DC.
void PaintWindowFrame(TWinControl* control, TControlCanvas* canvas, TFrameStyle style,
                      TColor frameColor, TSides sides);
// The state of an owner-drawn row: each bit of the low word of the system's item state stands for
// the member of its position (selected, grayed, ... combo-box edit).
TOwnerDrawState OwnerDrawStateOf(UINT itemState);
// The frame-style and framing-preference identifiers, in their enumerations' order.
const std::vector<AnsiString>& FrameStyleIdents();
const std::vector<AnsiString>& FramingPreferenceIdents();

template <class Base>
class TUiFramedControl : public Base {
public:
    explicit TUiFramedControl(TComponent* owner) : Base(owner), canvas_(new TControlCanvas) {
        canvas_->SetControl(this);
    }

    void BeforeDestruction() override {
        SetFrameController(nullptr);
        Base::BeforeDestruction();
        delete canvas_;
        canvas_ = nullptr;
    }

    TColor DisabledColor() const { return disabledColor_; }
    virtual void SetDisabledColor(TColor value) {
        disabledColor_ = value;
        if (ShowsColorOf(csDisabledState)) UpdateColors();
    }
    TColor FocusColor() const { return focusColor_; }
    virtual void SetFocusColor(TColor value) {
        focusColor_ = value;
        if (ShowsColorOf(csFocusedState)) UpdateColors();
    }
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    virtual void SetReadOnlyColor(TColor value) {
        readOnlyColor_ = value;
        if (ShowsColorOf(csReadOnlyState)) UpdateColors();
    }
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    void SetReadOnlyColorOnFocus(bool value) { readOnlyColorOnFocus_ = value; }
    TColor FrameColor() const { return frameColor_; }
    virtual void SetFrameColor(TColor value) { StoreAndRepaint(frameColor_, value); }
    TColor FrameHotColor() const { return frameHotColor_; }
    virtual void SetFrameHotColor(TColor value) { StoreAndRepaint(frameHotColor_, value); }
    TFrameStyle FrameHotStyle() const { return frameHotStyle_; }
    virtual void SetFrameHotStyle(TFrameStyle value) { StoreAndRepaint(frameHotStyle_, value); }
    TFrameStyle FrameStyle() const { return frameStyle_; }
    virtual void SetFrameStyle(TFrameStyle value) { StoreAndRepaint(frameStyle_, value); }
    TSides FrameSides() const { return frameSides_; }
    virtual void SetFrameSides(TSides value) { StoreAndRepaint(frameSides_, value); }
    bool FrameVisible() const { return frameVisible_; }
    virtual void SetFrameVisible(bool value) {
        if (StoreChanged(frameVisible_, value)) FrameVisibleChanged();
    }
    bool FrameHotTrack() const { return frameHotTrack_; }
    virtual void SetFrameHotTrack(bool value) {
        if (!StoreChanged(frameHotTrack_, value)) return;
        if (value) {
            SetFrameVisible(true);
            if (!this->InState(csLoading)) frameSides_ = AllSides;
        }
        RepaintFrame();
        this->Invalidate();
    }
    TFramingPreference FramingPreference() const { return framingPreference_; }
    virtual void SetFramingPreference(TFramingPreference value) {
        if (StoreChanged(framingPreference_, value) && value == fpCustomFraming) RepaintFrame();
    }
    TUiFrameController* FrameController() const { return controller_; }
    virtual void SetFrameController(TUiFrameController* value) {
        TUiFrameController::Link(this, controller_, value);
    }
    TUiFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications value) {
        notifications_ = value;
    }

    // With fpXPThemes and visual styles in force the themed border replaces the frame.
    virtual bool UseThemes() { return framingPreference_ == fpXPThemes && VisualStylesEnabled(); }
    virtual void UpdateColors() {
        if (this->InState(csLoading)) return;
        applyingColor_ = true;
        try {
            this->SetColor(StateColor(ColorState()));
        } catch (...) {
            applyingColor_ = false;
            throw;
        }
        applyingColor_ = false;
    }
    virtual void RepaintFrame() {
        if (this->HandleAllocated()) InvalidateWindowFrame(this->WindowHandle(), this->ClientRect());
    }
    // The control's colour state by the precedence disabled, focused, read-only, normal.
    TUiColorState ColorState() {
        if (!this->Enabled()) return csDisabledState;
        if (HasColorFocus())
            return ReadOnlyValue() && readOnlyColorOnFocus_ ? csReadOnlyState : csFocusedState;
        return ReadOnlyValue() ? csReadOnlyState : csNormalState;
    }
    // Whether the form stores a frame setting: not while a controller supplies it.
    bool StoresFrameSetting(TUiFrameControllerProperty property) const {
        return !controller_ || !NotificationsInclude(notifications_, property);
    }
    bool IsHot() { return frameHotTrack_ && HotCondition(); }
    // The user's colour, which Color shows in the normal state.
    TColor NormalColor() const { return normalColor_; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    ~TUiFramedControl() override = default;

    virtual bool ReadOnlyValue() { return false; }
    // Whether the control counts as focused for its colours: the keyboard focus on it or a child.
    virtual bool HasColorFocus() { return HasKeyboardFocus(this); }
    // Whether a colour just set for the state applies at once: while that state's colour shows.
    virtual bool ShowsColorOf(TUiColorState state) { return ColorState() == state; }
    // Whether showing the frame switches the 3-D border on.
    virtual bool FrameVisibleSetsCtl3D() const { return true; }
    // Whether a system colour as Color is applied again when the system colours change.
    virtual bool ReappliesSystemColor() const { return false; }
    // The frame is painted in the non-client area over the 3-D border: a new window.
    virtual void FrameVisibleChanged() {
        if (frameVisible_ && FrameVisibleSetsCtl3D()) this->SetCtl3D(true);
        this->RecreateWnd();
    }
    // Besides FrameHotTrack, what makes the frame hot.
    virtual bool HotCondition() { return inControl_ || overControl_; }
    virtual void UpdateFrame(bool byMouse, bool value) {
        (byMouse ? overControl_ : inControl_) = value;
        if (frameHotTrack_) RepaintFrame();
        UpdateColors();
    }
    // WM_NCPAINT after the default border; true when the frame was painted.
    virtual bool PaintFrame() {
        if (!frameVisible_ || !canvas_ || UseThemes()) return false;
        const bool hot = IsHot();
        PaintWindowFrame(this, canvas_, hot ? frameHotStyle_ : frameStyle_,
                         hot ? frameHotColor_ : frameColor_, frameSides_);
        return true;
    }
    virtual void EnabledChanged() { UpdateColors(); }

    void Loaded() override {
        Base::Loaded();
        UpdateColors();
        UpdateFrame(false, false);
    }
    void Notification(TComponent* component, TOperation operation) override {
        Base::Notification(component, operation);
        if (operation == opRemove && component == controller_) controller_ = nullptr;
    }
    void DefineProperties(TFiler* filer) override {
        Base::DefineProperties(filer);
        filer->DefineProperty("FrameFlat", [this](TReader* r) { ReadFrameFlat(r); }, nullptr,
                              false);
        filer->DefineProperty("FrameFocusStyle", [this](TReader* r) { ReadFrameFocusStyle(r); },
                              nullptr, false);
        filer->DefineProperty("FrameFlatStyle", &TUiOldPropReader::ReadOldIdentProp, nullptr,
                              false);
    }

    void Dispatch(TMessage& message) override {
        switch (message.Msg) {
        case CM_COLORCHANGED:
            Base::Dispatch(message);
            TrackUserColor();
            return RepaintColorFrame();
        case CM_PARENTCOLORCHANGED:
            Base::Dispatch(message);
            if (this->ParentColor()) TrackUserColor();
            return RepaintColorFrame();
        case CM_ENABLEDCHANGED:
            Base::Dispatch(message);
            return EnabledChanged();
        case CM_ENTER:
            UpdateFrame(false, true);
            return Base::Dispatch(message);
        case CM_EXIT:
            if (!this->Survives([&] { Base::Dispatch(message); })) return;  // OnExit freed it
            return UpdateFrame(false, false);
        case CM_MOUSEENTER:
            Base::Dispatch(message);
            if (OnMouseEnter && !this->Survives([this] { OnMouseEnter(this); })) return;
            return UpdateFrame(true, true);
        case CM_MOUSELEAVE:
            Base::Dispatch(message);
            if (OnMouseLeave && !this->Survives([this] { OnMouseLeave(this); })) return;
            return UpdateFrame(true, false);
        case WM_NCPAINT:
            Base::Dispatch(message);
            if (PaintFrame()) message.Result = 0;
            return;
        case WM_SIZE:
            Base::Dispatch(message);
            if (frameVisible_ && !UseThemes()) RepaintFrame();
            return;
        case CM_SYSCOLORCHANGE:
            Base::Dispatch(message);
            if (ReappliesSystemColor() && static_cast<int32_t>(this->Color()) < 0)
                this->Perform(CM_COLORCHANGED, 0, 0);
            return;
        default:
            Base::Dispatch(message);
        }
    }

    // The colour shown in a state.
    TColor StateColor(TUiColorState state) const {
        switch (state) {
        case csDisabledState: return disabledColor_;
        case csFocusedState: return focusColor_;
        case csReadOnlyState: return readOnlyColor_;
        default: return normalColor_;
        }
    }
    // The frame invalidated over (0, 0, Width, Height) in client coordinates, as the list box and
    // the views repaint it, instead of over the whole window.
    void RepaintFrameOverBounds() {
        if (this->HandleAllocated())
            InvalidateWindowFrame(this->WindowHandle(), TRect(0, 0, this->Width(), this->Height()));
    }
    virtual void TrackUserColor() {
        if (applyingColor_) return;
        if (focusColor_ == normalColor_) focusColor_ = this->Color();
        normalColor_ = this->Color();
    }
    // The frame's inner ring is painted in the control colour.
    virtual void RepaintColorFrame() {
        if (frameVisible_ && !UseThemes()) RepaintFrame();
    }

    TControlCanvas* canvas_;
    TColor normalColor_ = clWindow;
    bool applyingColor_ = false;
    bool inControl_ = false;
    bool overControl_ = false;

private:
    template <class T> void StoreAndRepaint(T& field, T value) {
        if (StoreChanged(field, value)) RepaintFrame();
    }
    void ReadFrameFlat(TReader* reader) {
        frameHotTrack_ = reader->ReadBoolean();
        if (!frameHotTrack_) return;
        frameStyle_ = fsStatus;
        frameHotStyle_ = fsLowered;
    }
    void ReadFrameFocusStyle(TReader* reader) {
        const AnsiString ident = reader->ReadIdent();
        for (size_t i = 0; i < FrameStyleIdents().size(); ++i)
            if (SameText(FrameStyleIdents()[i], ident)) frameHotStyle_ = static_cast<TFrameStyle>(i);
    }

    TColor disabledColor_ = clBtnFace;
    TColor focusColor_ = clWindow;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    TColor frameColor_ = clBtnShadow;
    TColor frameHotColor_ = clBtnShadow;
    TFrameStyle frameHotStyle_ = fsFlatBold;
    TFrameStyle frameStyle_ = fsFlat;
    TSides frameSides_ = AllSides;
    bool frameVisible_ = false;
    bool frameHotTrack_ = false;
    TFramingPreference framingPreference_ = fpXPThemes;
    TUiFrameController* controller_ = nullptr;
    TUiFrameControllerNotifications notifications_ = AllFrameControllerNotifications;
};

// Which of the shared properties a framed class publishes.
enum TUiFramedPublish : unsigned {
    fpubReadOnlyColors = 1,    // ReadOnlyColor, ReadOnlyColorOnFocus
    fpubNotifications = 2,     // FrameControllerNotifications
    fpubFramingStored = 4,     // FramingPreference stored even when a controller supplies it
};

// Publishes the framed properties of class C with the form-storing rules of a controller.
template <class C> void RegisterFramedProperties(unsigned publish) {
    const TMetaClass* meta = C::StaticClass();
    auto stored = [](TUiFrameControllerProperty p) {
        return [p](TObject* o) { return static_cast<C*>(o)->StoresFrameSetting(p); };
    };
    auto color = [&](const char* name, TColor (C::*get)() const, void (C::*set)(TColor),
                     TColor def, TUiFrameControllerProperty p) {
        TPropertyInfo info = OrdinalProperty<C>(name, pkColor, get, set, def);
        info.IsStored = stored(p);
        RegisterProperty(meta, info);
    };
    auto flag = [&](const char* name, bool (C::*get)() const, void (C::*set)(bool), bool def,
                    TUiFrameControllerProperty p) {
        TPropertyInfo info = OrdinalProperty<C>(name, pkBool, get, set, def);
        info.IsStored = stored(p);
        RegisterProperty(meta, info);
    };
    auto style = [&](const char* name, TFrameStyle (C::*get)() const,
                     void (C::*set)(TFrameStyle), TFrameStyle def, TUiFrameControllerProperty p) {
        TPropertyInfo info = EnumProperty<C>(name, get, set, FrameStyleIdents(), def);
        info.IsStored = stored(p);
        RegisterProperty(meta, info);
    };
    TPropertyInfo parentColor =
        OrdinalProperty<C>("ParentColor", pkBool, &C::ParentColor, &C::SetParentColor);
    parentColor.IsStored = [](TObject*) { return true; };
    RegisterProperty(meta, parentColor);
    // The form keeps the user's colour, whatever state colour is shown while it is written; a
    // disabled control writes it too, or its colour would be lost once it is read back.
    TPropertyInfo userColor =
        OrdinalProperty<C>("Color", pkColor, &C::NormalColor, &C::SetColor);
    userColor.IsStored = [](TObject* o) {
        auto* c = static_cast<C*>(o);
        return !c->ParentColor() && c->StoresFrameSetting(fcpColor);
    };
    RegisterProperty(meta, userColor);
    color("DisabledColor", &C::DisabledColor, &C::SetDisabledColor, clBtnFace, fcpDisabledColor);
    TPropertyInfo focus =
        OrdinalProperty<C>("FocusColor", pkColor, &C::FocusColor, &C::SetFocusColor, clWindow);
    // Told apart from the user's colour, which the form keeps as Color: a focused control shows
    // its focus colour as Color, and told apart from that the focus colour would be lost.
    focus.IsStored = [](TObject* o) {
        auto* c = static_cast<C*>(o);
        return c->StoresFrameSetting(fcpFocusColor) &&
               ColorToRGB(c->FocusColor()) != ColorToRGB(c->NormalColor());
    };
    focus.HasDefault = false;
    RegisterProperty(meta, focus);
    if (publish & fpubReadOnlyColors) {
        color("ReadOnlyColor", &C::ReadOnlyColor, &C::SetReadOnlyColor, clInfoBk,
              fcpReadOnlyColor);
        flag("ReadOnlyColorOnFocus", &C::ReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus,
             false, fcpReadOnlyColorOnFocus);
    }
    color("FrameColor", &C::FrameColor, &C::SetFrameColor, clBtnShadow, fcpFrameColor);
    color("FrameHotColor", &C::FrameHotColor, &C::SetFrameHotColor, clBtnShadow,
          fcpFrameHotColor);
    flag("FrameHotTrack", &C::FrameHotTrack, &C::SetFrameHotTrack, false, fcpFrameHotTrack);
    style("FrameHotStyle", &C::FrameHotStyle, &C::SetFrameHotStyle, fsFlatBold,
          fcpFrameHotStyle);
    style("FrameStyle", &C::FrameStyle, &C::SetFrameStyle, fsFlat, fcpFrameStyle);
    flag("FrameVisible", &C::FrameVisible, &C::SetFrameVisible, false, fcpFrameVisible);
    TPropertyInfo sides =
        BitSetProperty<C>("FrameSides", &C::FrameSides, &C::SetFrameSides, SideNames(), AllSides);
    sides.IsStored = stored(fcpFrameSides);
    RegisterProperty(meta, sides);
    TPropertyInfo framing = EnumProperty<C>("FramingPreference", &C::FramingPreference,
                                            &C::SetFramingPreference, FramingPreferenceIdents(),
                                            fpXPThemes);
    if (!(publish & fpubFramingStored)) framing.IsStored = stored(fcpFramingPreference);
    RegisterProperty(meta, framing);
    RegisterProperty(meta, ComponentProperty<C, TUiFrameController>(
                               "FrameController", &C::FrameController, &C::SetFrameController));
    if (publish & fpubNotifications)
        RegisterProperty(meta, FrameControllerNotificationsProperty<C>());
}

// Publishes the flat drop button settings of class C, stored unless a controller supplies them.
template <class C> void RegisterFlatButtonProperties() {
    TPropertyInfo flat = BoolProperty<C>("FlatButtons", &C::FlatButtons, &C::SetFlatButtons, false);
    flat.IsStored = [](TObject* o) {
        return static_cast<C*>(o)->StoresFrameSetting(fcpFlatButtons);
    };
    RegisterProperty(C::StaticClass(), flat);
    TPropertyInfo color = OrdinalProperty<C>("FlatButtonColor", pkColor, &C::FlatButtonColor,
                                             &C::SetFlatButtonColor, clBtnFace);
    color.IsStored = [](TObject* o) {
        return static_cast<C*>(o)->StoresFrameSetting(fcpFlatButtonColor);
    };
    RegisterProperty(C::StaticClass(), color);
}
