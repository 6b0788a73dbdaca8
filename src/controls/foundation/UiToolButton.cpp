/*
 * A graphic tool button that can follow its parent toolbar's size, button layout, caption
 * visibility and visual style, latch as part of a button group, or open a popup menu as a
 * drop-down. Properties are registered once at static initialization, with IsStored predicates so
 * that values the toolbar or a linked action supplies are not streamed. Toolbar changes arrive as
 * CM_TOOLBAR* messages through Dispatch. Each direct setter clears the matching Use flag, and each
 * toolbar handler sets it back after applying the toolbar's value. The mouse handlers drive state_
 * together with mouseTracking_ and mouseInControl_, and Paint reads them to choose the border,
 * arrow, image and caption; calls that can run user handlers go through Survives, and the code
 * stops if the button was freed.
 */
#include "UiToolButton.h"

#include <algorithm>

#include "UiBitBtn.h"
#include "UiButton.h"
#include "UiColors.h"
#include "UiDrawing.h"
#include "UiGrafx.h"
#include "UiThemeSrv.h"
#include "UiToolbar.h"
#include "UiUtils.h"
#include "cl_bitmaps.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_imagelist.h"
#include "cl_menus.h"

namespace {

// Width of the arrow part of a drop-down button: it is added to or taken from the width when the
// style changes, and used for hit testing, the content area and the arrow drawing.
constexpr int ArrowPartWidth = 14;
// Shared by the measuring pass in GetImageAndCaptionRects (with DT_CALCRECT) and the drawing pass
// in DrawCaption, so measured and drawn text wrap the same way.
constexpr UINT CaptionFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_VCENTER | DT_CENTER;

// bsDown is a press still in progress and bsExclusive a latched group button; both draw with the
// pressed look.
bool PressedState(TButtonState state) { return state == bsDown || state == bsExclusive; }

// The toolbar gives the size: a button of exactly the toolbar's button size keeps none of its own.
bool SizeIsStored(TObject* object) {
    auto* button = static_cast<TUiToolButton*>(object);
    auto* toolbar = dynamic_cast<TUiToolbar*>(button->Parent());
    // False only when every part holds, so a button outside a toolbar always stores its size.
    // Example: toolbar buttons 23x22 and a following button of 23x22 store nothing, while one of
    // 30x22 stores its size.
    return !(button->UseToolbarButtonSize() && toolbar &&
             button->Width() == toolbar->ButtonWidth() &&
             button->Height() == toolbar->ButtonHeight());
}

// The lambda runs once during static initialization; the bool exists only to force that run, and
// the class itself is registered after its properties.
const bool toolButtonPropertiesRegistered = [] {
    using C = TUiToolButton;
    const TMetaClass* meta = C::StaticClass();
    TPropertyInfo width = OrdinalProperty<C>("Width", pkInteger, &C::GetWidth, &C::SetWidth);
    TPropertyInfo height = OrdinalProperty<C>("Height", pkInteger, &C::GetHeight, &C::SetHeight);
    // Width and Height share one predicate, since the toolbar sets both together.
    width.IsStored = height.IsStored = SizeIsStored;
    RegisterProperty(meta, width);
    RegisterProperty(meta, height);
    RegisterFlags<C>(
        meta,
        {{"UseToolbarButtonSize", &C::UseToolbarButtonSize, &C::SetUseToolbarButtonSize, true},
         {"UseToolbarButtonLayout", &C::UseToolbarButtonLayout, &C::SetUseToolbarButtonLayout,
          true},
         {"UseToolbarShowCaption", &C::UseToolbarShowCaption, &C::SetUseToolbarShowCaption, true},
         {"UseToolbarVisualStyle", &C::UseToolbarVisualStyle, &C::SetUseToolbarVisualStyle, true},
         {"Flat", &C::Flat, &C::SetFlat, true},
         {"Transparent", &C::Transparent, &C::SetTransparent, true},
         {"AllowAllUp", &C::AllowAllUp, &C::SetAllowAllUp, false}});
    // Each of these follows the toolbar unless the button keeps its own value.
    TPropertyInfo layout = EnumProperty<C>("Layout", &C::Layout, &C::SetLayout,
                                           ButtonLayoutIdents(), blGlyphLeft);
    // Layout is written only when the button keeps its own; a following button gets it back from
    // the toolbar in Loaded.
    layout.IsStored = [](TObject* o) { return !static_cast<C*>(o)->UseToolbarButtonLayout(); };
    TPropertyInfo caption = OrdinalProperty<C>("ShowCaption", pkBool, &C::ShowCaption,
                                               &C::SetShowCaption, 0);
    caption.IsStored = [](TObject* o) { return !static_cast<C*>(o)->UseToolbarShowCaption(); };
    TPropertyInfo style = EnumProperty<C>("VisualStyle", &C::VisualStyle, &C::SetVisualStyle,
                                          VisualStyleIdents(), vsWinXP);
    TPropertyInfo gradient = EnumProperty<C>("GradientColorStyle", &C::GradientColorStyle,
                                             &C::SetGradientColorStyle,
                                             GradientColorStyleIdents(), gcsSystem);
    // One predicate for both, because ToolbarVisualStyleChanged sets the style and the gradient
    // colour source together from the toolbar.
    style.IsStored = gradient.IsStored = [](TObject* o) {
        return !static_cast<C*>(o)->UseToolbarVisualStyle();
    };
    for (const TPropertyInfo* info : {&layout, &caption, &style, &gradient})
        RegisterProperty(meta, *info);
    RegisterProperty(meta, OrdinalProperty<C>("SelectionColorStart", pkColor,
                                              &C::SelectionColorStart,
                                              &C::SetSelectionColorStart, clBtnFace));
    RegisterProperty(meta, OrdinalProperty<C>("SelectionColorStop", pkColor,
                                              &C::SelectionColorStop, &C::SetSelectionColorStop,
                                              clBtnShadow));
    RegisterProperty(meta, OrdinalProperty<C>("SelectionFrameColor", pkColor,
                                              &C::SelectionFrameColor,
                                              &C::SetSelectionFrameColor, cl3DDkShadow));
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           AlignmentIdents(), taCenter));
    RegisterProperty(meta, ComponentProperty<C, TCustomImageList>("Images", &C::Images,
                                                                  &C::SetImages));
    TPropertyInfo imageIndex = OrdinalProperty<C>("ImageIndex", pkInteger, &C::ImageIndex,
                                                  &C::SetImageIndex, -1);
    // Not stored while the action supplies it; with this button's link that also needs the
    // button's index to equal the action's.
    imageIndex.IsStored = [](TObject* o) {
        return !ActionSupplies(static_cast<C*>(o), &TActionLink::IsImageIndexLinked);
    };
    RegisterProperty(meta, imageIndex);
    RegisterProperty(meta, OrdinalProperty<C>("DownIndex", pkInteger, &C::DownIndex,
                                              &C::SetDownIndex, -1));
    RegisterProperty(meta, OrdinalProperty<C>("DisabledIndex", pkInteger, &C::DisabledIndex,
                                              &C::SetDisabledIndex, -1));
    RegisterProperty(meta, OrdinalProperty<C>("HotIndex", pkInteger, &C::HotIndex,
                                              &C::SetHotIndex, -1));
    // The style before the group: a drop-down button has none.
    RegisterProperty(meta, EnumProperty<C>("ToolStyle", &C::ToolStyle, &C::SetToolStyle,
                                           {"tsButton", "tsDropDown"}, tsButton));
    // SetToolStyle sets groupIndex_ to 0 and SetGroupIndex forces 0 for a drop-down, so GroupIndex
    // must come after ToolStyle for a grouped button to keep its group.
    RegisterProperty(meta, OrdinalProperty<C>("GroupIndex", pkInteger, &C::GroupIndex,
                                              &C::SetGroupIndex, 0));
    // Down, like ImageIndex, is skipped while the linked action's Checked matches it.
    TPropertyInfo down = OrdinalProperty<C>("Down", pkBool, &C::Down, &C::SetDown, 0);
    down.IsStored = [](TObject* o) {
        return !ActionSupplies(static_cast<C*>(o), &TActionLink::IsCheckedLinked);
    };
    RegisterProperty(meta, down);
    RegisterProperty(meta, ComponentProperty<C, TPopupMenu>("DropDownMenu", &C::DropDownMenu,
                                                            &C::SetDropDownMenu));
    // These inherited properties are hidden from the streaming and inspection lists for this
    // class.
    HideProperties(meta, {"Align", "Anchors", "Constraints", "ParentColor", "ParentFont",
                          "ParentShowHint", "ShowHint", "BiDiMode", "ParentBiDiMode",
                          "DragCursor", "DragKind", "DragMode"});
    RegisterClass(TUiToolButton::StaticClass());
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
TUiToolButtonActionLink::TUiToolButtonActionLink(TControl* client) : TControlActionLink(client) {
    // Even if the base constructor calls AssignClient, that call cannot reach this override, so it
    // is repeated here to set button_.
    AssignClient(client);
}

void TUiToolButtonActionLink::AssignClient(TControl* client) {
    TControlActionLink::AssignClient(client);
    // button_ is null for a client that is not a tool button, and every use below checks it.
    button_ = dynamic_cast<TUiToolButton*>(client);
}

// Linked only while the button already agrees with the action. Example: action Checked true and
// button Down false gives false, so SetChecked leaves the button alone.
bool TUiToolButtonActionLink::IsCheckedLinked() const {
    auto* action = dynamic_cast<TCustomAction*>(Action());
    return TControlActionLink::IsCheckedLinked() && button_ && action &&
           button_->Down() == action->Checked();
}

bool TUiToolButtonActionLink::IsImageIndexLinked() const {
    auto* action = dynamic_cast<TCustomAction*>(Action());
    return TControlActionLink::IsImageIndexLinked() && button_ && action &&
           button_->ImageIndex() == action->ImageIndex();
}

void TUiToolButtonActionLink::SetChecked(bool checked) {
    if (IsCheckedLinked()) button_->SetDown(checked);
}

void TUiToolButtonActionLink::SetImageIndex(int index) {
    if (IsImageIndexLinked()) button_->SetImageIndex(index);
}

// ---------------------------------------------------------------------------------------------
TUiToolButton::TUiToolButton(TComponent* owner)
    : TGraphicControl(owner), imageChangeLink_(new TChangeLink()) {
    // Mouse capture is the only control style, and a new button starts at 25x25 on the button face
    // colour.
    ControlStyle = {csCaptureMouse};
    SetBounds(0, 0, 25, 25);
    SetColor(clBtnFace);
    SetDragMode(dmManual);
    // The change link calls ImageListChanged whenever the registered image list changes.
    imageChangeLink_->OnChange = [this](TObject* sender) { ImageListChanged(sender); };
}

TUiToolButton::~TUiToolButton() {
    // The link is unregistered before it is freed, so the image list is left holding no link to
    // freed memory.
    if (images_) images_->UnRegisterChanges(imageChangeLink_);
    imageChangeLink_->Free();
}

// Each generated setter repaints only when StoreChanged reports that the stored value really
// changed.
#define UI_TOOL_SETTER(Name, Type, field)             \
    void TUiToolButton::Set##Name(Type value) {       \
        if (StoreChanged(field, value)) Invalidate(); \
    }

UI_TOOL_SETTER(SelectionColorStart, TColor, selectionColorStart_)
UI_TOOL_SETTER(SelectionColorStop, TColor, selectionColorStop_)
UI_TOOL_SETTER(SelectionFrameColor, TColor, selectionFrameColor_)
UI_TOOL_SETTER(Alignment, TAlignment, alignment_)
UI_TOOL_SETTER(Transparent, bool, transparent_)
UI_TOOL_SETTER(ImageIndex, int, imageIndex_)
UI_TOOL_SETTER(DownIndex, int, downIndex_)
UI_TOOL_SETTER(DisabledIndex, int, disabledIndex_)
UI_TOOL_SETTER(HotIndex, int, hotIndex_)
#undef UI_TOOL_SETTER

void TUiToolButton::SetWidth(int value) {
    // A size set by code or the designer stops the button following the toolbar's size; while
    // loading, the streamed UseToolbarButtonSize flag is kept as read.
    if (!InState(csLoading)) useToolbarButtonSize_ = false;
    TGraphicControl::SetWidth(value);
}

void TUiToolButton::SetHeight(int value) {
    if (!InState(csLoading)) useToolbarButtonSize_ = false;
    TGraphicControl::SetHeight(value);
}

void TUiToolButton::SetLayout(TButtonLayout value) {
    // Setting layout, caption visibility or visual style directly stops following the toolbar; the
    // toolbar handlers call these setters and then set the flag back.
    useToolbarButtonLayout_ = false;
    if (StoreChanged(layout_, value)) Invalidate();
}

void TUiToolButton::SetShowCaption(bool value) {
    useToolbarShowCaption_ = false;
    if (StoreChanged(showCaption_, value)) Invalidate();
}

void TUiToolButton::SetVisualStyle(TUiVisualStyle value) {
    useToolbarVisualStyle_ = false;
    if (StoreChanged(visualStyle_, value)) Invalidate();
}

// Unlike VisualStyle, the gradient's colour source leaves the toolbar's style in use.
void TUiToolButton::SetGradientColorStyle(TUiGradientColorStyle value) {
    if (StoreChanged(gradientColorStyle_, value)) Invalidate();
}

void TUiToolButton::SetUseToolbarButtonSize(bool value) {
    useToolbarButtonSize_ = value;
    // Turning a Use flag on applies the toolbar's value at once through Dispatch; while reading,
    // Loaded does it, and turning a flag off keeps the current value.
    if (value && Parent() && !InState(csReading)) Perform(CM_TOOLBARBUTTONSIZECHANGED);
}

void TUiToolButton::SetUseToolbarButtonLayout(bool value) {
    useToolbarButtonLayout_ = value;
    if (value && Parent() && !InState(csReading)) Perform(CM_TOOLBARBUTTONLAYOUTCHANGED);
}

void TUiToolButton::SetUseToolbarShowCaption(bool value) {
    useToolbarShowCaption_ = value;
    if (value && Parent() && !InState(csReading)) Perform(CM_TOOLBARSHOWCAPTIONCHANGED);
}

void TUiToolButton::SetUseToolbarVisualStyle(bool value) {
    useToolbarVisualStyle_ = value;
    if (value && Parent() && !InState(csReading)) Perform(CM_TOOLBARVISUALSTYLECHANGED);
}

void TUiToolButton::SetFlat(bool value) {
    // Repaint draws at once, whereas the other setters only invalidate.
    if (StoreChanged(flat_, value)) Repaint();
}

// The minimum size runs OnResize, which may free the button.
void TUiToolButton::SetImages(TCustomImageList* value) {
    if (!RelinkImageList(this, images_, value, imageChangeLink_)) return;
    // Invalidate runs only when the button survived the resize.
    if (Survives([this] { EnforceMinimumSize(); })) Invalidate();
}

void TUiToolButton::ImageListChanged(TObject*) {
    if (Survives([this] { EnforceMinimumSize(); })) Invalidate();
}

void TUiToolButton::EnforceMinimumSize() {
    if (!images_) return;
    // The button grows to hold one image and never shrinks. Example: a 20x20 button with 24x16
    // images becomes 24x20.
    const int w = std::max(Width(), images_->Width()), h = std::max(Height(), images_->Height());
    if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
}

void TUiToolButton::SetGroupIndex(int value) {
    // A drop-down button never belongs to a group.
    groupIndex_ = toolStyle_ == tsDropDown ? 0 : value;
    // The broadcast lets the group's other buttons release and adopt this button's AllowAllUp.
    UpdateExclusive();
}

void TUiToolButton::SetAllowAllUp(bool value) {
    allowAllUp_ = value;
    UpdateExclusive();
}

// Only a button of a group can be down: while the form is read, the group may still follow.
void TUiToolButton::SetDown(bool value) {
    // While loading, the value is kept and applied in Loaded, once GroupIndex and AllowAllUp,
    // which the checks below read, have been read.
    if (InState(csLoading)) return pendingDown_.Keep(value);
    // An ungrouped button cannot latch, so a request to go down stores false.
    if (groupIndex_ == 0) value = false;
    // A down button in a group without AllowAllUp stays down; only ButtonPressed from another
    // member releases it. The short circuit also keeps down_ unchanged in that case.
    if ((down_ && !allowAllUp_) || !StoreChanged(down_, value)) return;
    if (value) {
        // From a press in progress (bsDown) nothing is invalidated here, because MouseUp repaints
        // after calling SetDown.
        if (state_ == bsUp) Invalidate();
        state_ = bsExclusive;
        // Going down broadcasts so the group's other down buttons come up.
        UpdateExclusive();
    } else {
        state_ = bsUp;
        Repaint();
    }
}

void TUiToolButton::SetToolStyle(TUiToolStyle value) {
    if (!StoreChanged(toolStyle_, value)) return;
    // Either change of style leaves the button without a group.
    groupIndex_ = 0;
    if (!InState(csLoading)) {
        const bool useToolbarSize = useToolbarButtonSize_;
        // Example: a 25-wide button switched to tsDropDown becomes 39 wide, and switched back
        // becomes 25 again.
        const int width = Width() + (value == tsDropDown ? ArrowPartWidth : -ArrowPartWidth);
        // The new width runs OnResize, which may free the button.
        if (!Survives([&] { SetBounds(Left(), Top(), width, Height()); })) return;
        // The flag is put back after the resize, so changing the style alone does not stop the
        // button following the toolbar's size.
        useToolbarButtonSize_ = useToolbarSize;
    }
    Invalidate();
}

void TUiToolButton::SetDropDownMenu(TPopupMenu* value) {
    dropDownMenu_ = value;
    if (value) value->FreeNotification(this);
}

// References to freed components are dropped; the image list goes through SetImages, so its change
// link is unregistered as well.
void TUiToolButton::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == images_) SetImages(nullptr);
    if (component == dropDownMenu_) dropDownMenu_ = nullptr;
}

// Old property names are mapped onto current properties for reading only; each writer is null, so
// none of them is ever written.
void TUiToolButton::DefineProperties(TFiler* filer) {
    TGraphicControl::DefineProperties(filer);
    // GradientColorDefault and ThemeAware are read by ReadOldBooleanProp, and nothing on the
    // button is set from them here.
    filer->DefineProperty("GradientColorDefault", &TUiOldPropReader::ReadOldBooleanProp, nullptr,
                          false);
    filer->DefineProperty("ThemeAware", &TUiOldPropReader::ReadOldBooleanProp, nullptr, false);
    filer->DefineProperty("GradientColorStart", [this](TReader* reader) {
        SetSelectionColorStart(ReadLegacyColor(reader));
    }, nullptr, false);
    filer->DefineProperty("GradientColorStop", [this](TReader* reader) {
        SetSelectionColorStop(ReadLegacyColor(reader));
    }, nullptr, false);
    filer->DefineProperty("FrameColor", [this](TReader* reader) {
        SetSelectionFrameColor(ReadLegacyColor(reader));
    }, nullptr, false);
    filer->DefineProperty("UseGradients", [this](TReader* reader) {
        // A true value selects the gradient style, which also stops following the toolbar's style;
        // false leaves the style as it is.
        if (reader->ReadBoolean()) SetVisualStyle(vsGradient);
    }, nullptr, false);
}

TUiToolbar* TUiToolButton::Toolbar() const { return dynamic_cast<TUiToolbar*>(Parent()); }

TCustomImageList* TUiToolButton::ImageList() const {
    // The button's own images come before the toolbar's.
    if (images_) return images_;
    TUiToolbar* toolbar = Toolbar();
    return toolbar ? toolbar->Images() : nullptr;
}

void TUiToolButton::SetParent(TWinControl* parent) {
    TGraphicControl::SetParent(parent);
    // During loading this is left to Loaded.
    if (!InState(csLoading)) PickupToolbarStyles();
}

void TUiToolButton::Loaded() {
    TGraphicControl::Loaded();
    // The kept Down value is applied now that the group properties are known, and only after that
    // are the toolbar styles picked up.
    pendingDown_.Settle([this](bool down) { SetDown(down); });
    PickupToolbarStyles();
}

// A style that sizes the button runs OnResize, which may free it.
void TUiToolButton::PickupToolbarStyles() {
    if (!Parent()) return;
    // Caption and layout come before size, because ToolbarButtonSizeChanged measures using
    // showCaption_ and layout_.
    for (const UINT message : {CM_TOOLBARSHOWCAPTIONCHANGED, CM_TOOLBARBUTTONLAYOUTCHANGED,
                               CM_TOOLBARBUTTONSIZECHANGED, CM_TOOLBARVISUALSTYLECHANGED})
        if (!Survives([&] { Perform(message); })) return;
}

void TUiToolButton::ToolbarShowCaptionChanged() {
    TUiToolbar* toolbar = Toolbar();
    if (!useToolbarShowCaption_ || !toolbar) return;
    // SetShowCaption clears the flag, so it is set back on the next line; the other toolbar
    // handlers do the same.
    SetShowCaption(toolbar->ShowButtonCaptions());
    useToolbarShowCaption_ = true;
}

void TUiToolButton::ToolbarButtonLayoutChanged() {
    TUiToolbar* toolbar = Toolbar();
    if (!useToolbarButtonLayout_ || !toolbar) return;
    SetLayout(toolbar->ButtonLayout());
    useToolbarButtonLayout_ = true;
}

void TUiToolButton::ToolbarVisualStyleChanged() {
    TUiToolbar* toolbar = Toolbar();
    if (!useToolbarVisualStyle_ || !toolbar) return;
    SetVisualStyle(toolbar->VisualStyle());
    SetGradientColorStyle(toolbar->GradientColorStyle());
    useToolbarVisualStyle_ = true;
}

void TUiToolButton::ToolbarButtonSizeChanged() {
    TUiToolbar* toolbar = Toolbar();
    if (!useToolbarButtonSize_ || !toolbar) return;
    int w = toolbar->ButtonWidth();
    // A shown caption can widen the button beyond the toolbar width. Example: toolbar width 23,
    // 16-pixel images and 40-pixel text give max(23, 16+40+12) = 68 with the glyph at the side, or
    // max(23, 40+8) = 48 with the glyph above or below.
    if (showCaption_) {
        TBitmap measure;
        measure.Canvas()->SetFont(Font());
        const int textWidth = measure.Canvas()->TextWidth(Caption());
        if (layout_ == blGlyphLeft || layout_ == blGlyphRight)
            w = std::max(w, GetImageSize().cx + textWidth + 12);
        else
            w = std::max(w, textWidth + 8);
    }
    // The arrow part is added after the caption rule, so a drop-down is always 14 wider than its
    // face.
    if (toolStyle_ == tsDropDown) w += ArrowPartWidth;
    // OnResize may free the button.
    if (Survives([&] { SetBounds(Left(), Top(), w, toolbar->ButtonHeight()); }))
        useToolbarButtonSize_ = true;
}

void TUiToolButton::UpdateExclusive() {
    // An ungrouped or parentless button sends nothing.
    if (groupIndex_ == 0 || !Parent()) return;
    // WParam carries the group index and LParam the sending control.
    TMessage message{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_),
                     reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
    Parent()->Broadcast(message);
}

void TUiToolButton::ButtonPressed(TMessage& message) {
    // Speed buttons broadcast the same message; only a tool button's state is read.
    auto* sender = dynamic_cast<TUiToolButton*>(message.Control());
    // The button ignores its own broadcast, broadcasts from other groups and senders that are not
    // tool buttons.
    if (!sender || sender == this || static_cast<int>(message.WParam) != groupIndex_) return;
    // The member is released directly rather than through SetDown, whose AllowAllUp check would
    // keep a down button down.
    if (sender->Down() && down_) {
        down_ = false;
        state_ = bsUp;
        Invalidate();
    }
    // Every member takes the sender's AllowAllUp, so the group shares one setting.
    allowAllUp_ = sender->AllowAllUp();
}

// Any style other than classic tracks the pointer, and so does a flat classic button.
bool TUiToolButton::HotTracking() const { return visualStyle_ != vsClassic || flat_; }

bool TUiToolButton::SplitButton() const {
    // A drop-down with a click target (OnClick or an action) splits into face and arrow; without
    // one, the whole button opens the menu.
    return toolStyle_ == tsDropDown && (OnClick || Action());
}

bool TUiToolButton::WholeDropDown() const { return toolStyle_ == tsDropDown && !SplitButton(); }

bool TUiToolButton::InArrowPart(int x) const {
    // The arrow part is on the left under right-to-left alignment. Example: a 39-wide button in
    // left-to-right alignment has its arrow part at x >= 25.
    return UseRightToLeftAlignment() ? x < ArrowPartWidth : x >= Width() - ArrowPartWidth;
}

bool TUiToolButton::InClient(int x, int y) const {
    return x >= 0 && x < Width() && y >= 0 && y < Height();
}

bool TUiToolButton::ThemedStyle() const {
    return visualStyle_ == vsWinXP && ThemeServices()->GetThemesEnabled();
}

void TUiToolButton::UpdateTracking() {
    if (!HotTracking() || !Enabled()) return;
    // The control under the cursor decides whether an enter or a leave is sent.
    const bool over = FindDragTarget(Mouse->CursorPos(), true) == this;
    Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE);
}

void TUiToolButton::MouseEnterLeave(TMessage& message, bool inside) {
    // While the menu is open, a leave does not clear mouseInControl_, so the button still looks
    // hot under its menu.
    if (inside || !inDropDown_) mouseInControl_ = inside;
    TGraphicControl::Dispatch(message);
    const TNotifyEvent& handler = inside ? OnMouseEnter : OnMouseLeave;
    // The repaint is skipped if the user handler freed the button.
    if (handler && !Survives([&] { handler(this); })) return;
    if (HotTracking()) Repaint();
}

void TUiToolButton::DialogChar(TMessage& message) {
    const bool accel = IsAccel(static_cast<uint16_t>(message.WParam), Caption());
    // A character that is not this caption's accelerator, or a button that cannot be reached, goes
    // to the base handling.
    if (!accel || !Enabled() || !Visible() || !Parent() || !Parent()->Showing()) {
        TGraphicControl::Dispatch(message);
        return;
    }
    if (WholeDropDown()) DoDropDown();
    else Click();
    // A result of 1 marks the character as handled.
    message.Result = 1;
}

void TUiToolButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
        return MouseEnterLeave(message, true);
    case CM_MOUSELEAVE:
        return MouseEnterLeave(message, false);
    case CM_DIALOGCHAR:
        return DialogChar(message);
    case CM_TEXTCHANGED:
        TGraphicControl::Dispatch(message);
        // A new caption can change the measured width, so the toolbar styles are applied again.
        if (Survives([this] { PickupToolbarStyles(); })) Invalidate();
        return;
    case CM_BUTTONPRESSED:
        return ButtonPressed(message);
    case CM_CANCELMODE:
        // A press whose release will not come ends here: the face comes up as it was.
        if (mouseTracking_) {
            mouseTracking_ = false;
            state_ = down_ ? bsExclusive : bsUp;
            Repaint();
        }
        return TGraphicControl::Dispatch(message);
    case CM_TOOLBARSHOWCAPTIONCHANGED:
        return ToolbarShowCaptionChanged();
    case CM_TOOLBARBUTTONLAYOUTCHANGED:
        return ToolbarButtonLayoutChanged();
    case CM_TOOLBARBUTTONSIZECHANGED:
        return ToolbarButtonSizeChanged();
    case CM_TOOLBARVISUALSTYLECHANGED:
        return ToolbarVisualStyleChanged();
    default:
        TGraphicControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
void TUiToolButton::PressButton() {
    // Only an up button or a latched one takes the pressed face here; tracking lets MouseMove and
    // MouseUp follow the press.
    if (!down_ || state_ == bsExclusive) {
        state_ = bsDown;
        Invalidate();
    }
    mouseTracking_ = true;
}

void TUiToolButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The base handler may run OnMouseDown, which may free the button.
    if (!Survives([&] { TGraphicControl::MouseDown(button, shift, x, y); })) return;
    if (toolStyle_ == tsButton) {
        if (button == mbLeft && Enabled()) PressButton();
        return;
    }
    // The menu opens only for a plain left press, either on the arrow part or anywhere on a whole
    // drop-down.
    const bool dropRequested = dropDownMenu_ && shift == TShiftState{ssLeft} &&
                               (InArrowPart(x) || WholeDropDown());
    if (dropRequested) {
        // A request within 100 ms of the last drop's return does not open the menu again: the
        // timer is reset and capture is released. Unsigned tick arithmetic keeps the difference
        // right across wraparound.
        if (lastDropTime_ != 0 && GetTickCount() - lastDropTime_ < 100) {
            normalPressAllowed_ = true;
            lastDropTime_ = 0;
            ReleaseCapture();
        } else {
            state_ = bsDropped;
            Repaint();
            if (!Survives([this] { DoDropDown(); })) return;  // the menu's command freed it
            // The next plain press is swallowed at the check below, and Click ignores it, until
            // normalPressAllowed_ is set again.
            normalPressAllowed_ = false;
            lastDropTime_ = GetTickCount();
        }
        // MouseUp is called directly to bring the face back up and update tracking.
        MouseUp(button, shift, x, y);
        return;
    }
    // The first press after a drop that is not a drop request only sets normalPressAllowed_ again
    // and does nothing else.
    if (!normalPressAllowed_) {
        normalPressAllowed_ = true;
        return;
    }
    if (button == mbLeft && Enabled()) {
        // A latched button keeps bsExclusive and is only invalidated.
        if (!down_) state_ = bsDown;
        Invalidate();
        mouseTracking_ = true;
    }
}

void TUiToolButton::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TGraphicControl::MouseMove(shift, x, y); })) return;
    if (!mouseTracking_) {
        // When not tracking a press, hot tracking is checked only while the pointer is not already
        // counted as inside.
        if (!mouseInControl_) UpdateTracking();
        return;
    }
    // Inside the bounds the face shows pressed, outside it shows the idle face. Example: an up
    // button dragged out shows bsUp and shows bsDown again when dragged back.
    const TButtonState idle = down_ ? bsExclusive : bsUp;
    const TButtonState shown = InClient(x, y) ? (down_ ? bsExclusive : bsDown) : idle;
    if (StoreChanged(state_, shown)) Invalidate();
}

void TUiToolButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TGraphicControl::MouseUp(button, shift, x, y); })) return;
    if (mouseTracking_) {
        mouseTracking_ = false;
        const bool inside = InClient(x, y);
        bool click = inside;
        // An ungrouped button always comes back up and clicks when released inside.
        if (groupIndex_ == 0) {
            state_ = bsUp;
            mouseInControl_ = false;
            if (inside) Repaint();
        } else {
            if (inside) {
                const bool wasDown = down_;
                SetDown(!down_);
                // The click happens only when the toggle took effect; a group member without
                // AllowAllUp that is already down stays down and does not click.
                click = down_ != wasDown;
            }
            // A button that is not down goes back up even when released outside with no move
            // since its press: it would otherwise keep the pressed look while up.
            state_ = down_ ? bsExclusive : bsUp;
            Repaint();
        }
        // The click's handler, and OnMouseEnter or OnMouseLeave, may free the button.
        if (click && !Survives([this] { Click(); })) return;
        if (!Survives([this] { UpdateTracking(); })) return;
    }
    // After any release of a drop-down, the face is reset; a pointer outside the bounds lets the
    // next plain press through.
    if (toolStyle_ == tsDropDown) {
        if (!InClient(ScreenToClient(Mouse->CursorPos()).X, ScreenToClient(Mouse->CursorPos()).Y))
            normalPressAllowed_ = true;
        state_ = bsUp;
        Repaint();
        UpdateTracking();
    }
}

void TUiToolButton::Click() {
    // A drop-down clicks only while normalPressAllowed_ is set, which swallows the press that
    // follows a drop.
    if (toolStyle_ == tsButton || normalPressAllowed_) TGraphicControl::Click();
}

void TUiToolButton::DropDown() {
    // OnDropDown receives the menu that is about to be shown.
    if (OnDropDown) OnDropDown(dropDownMenu_);
}

void TUiToolButton::DoDropDown() {
    if (!dropDownMenu_) return;
    const TLifeline::TWatch watch = Watch();
    {
        // The guard ties inDropDown_ to this block, which MouseEnterLeave reads.
        TLifeline::TFlagGuard guard(Lifeline(), inDropDown_);
        DropDown();
        // OnDropDown may free the button, or take its menu away.
        if (!watch.Ended() && dropDownMenu_) PopupMenuBelow(this, dropDownMenu_);
    }
    // A grouped button that is not down also clicks after its menu, which latches it through the
    // click path.
    if (!watch.Ended() && groupIndex_ > 0 && !down_) Click();
}

void TUiToolButton::AssignTo(TPersistent* dest) {
    auto* action = dynamic_cast<TCustomAction*>(dest);
    if (!action) return TGraphicControl::AssignTo(dest);
    // An action takes the button's Down and ImageIndex; any other destination goes to the base.
    action->SetChecked(down_);
    action->SetImageIndex(imageIndex_);
}

void TUiToolButton::ActionChange(TObject* sender, bool checkDefaults) {
    TGraphicControl::ActionChange(sender, checkDefaults);
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    // With checkDefaults, only values still at their defaults (Down false, ImageIndex -1) are
    // taken from the action.
    if (!checkDefaults || !down_) SetDown(action->Checked());
    if (!checkDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
}

// The returned factory makes links of this class, which compare the button's Down and ImageIndex
// with the action.
TControlActionLinkClass TUiToolButton::GetActionLinkClass() {
    return [](TControl* client) -> TControlActionLinkBase* {
        return new TUiToolButtonActionLink(client);
    };
}

// ---------------------------------------------------------------------------------------------
bool TUiToolButton::Hot(bool countDropped) const {
    // Pressed and latched faces always count as hot, a dropped face only when asked, plus an
    // enabled face under the pointer and any button at design time.
    return state_ == bsDown || state_ == bsExclusive || (countDropped && state_ == bsDropped) ||
           (mouseInControl_ && state_ != bsDisabled) || InState(csDesigning);
}

void TUiToolButton::SelectionColors(TColor& frame, TColor& start, TColor& stop) const {
    // Custom takes the three selection colour properties; every other style derives all three
    // colours from the style.
    if (gradientColorStyle_ == gcsCustom) {
        frame = selectionFrameColor_;
        start = selectionColorStart_;
        stop = selectionColorStop_;
    } else {
        GetGradientSelectionColors(gradientColorStyle_, frame, start, stop);
    }
}

// A split face leaves out the arrow part, which DrawArrow draws.
TRect ThemedFaceRect(TRect rect, bool split, bool rightToLeft) {
    if (!split) return rect;
    if (rightToLeft)
        rect.Left += ArrowPartWidth;
    else
        rect.Right -= ArrowPartWidth;
    return rect;
}

void TUiToolButton::DrawThemedFace(const TRect& rect, bool hot) {
    TThemedElementDetails details;
    if (flat_) {
        const bool split = SplitButton();
        const TRect r = ThemedFaceRect(rect, split, UseRightToLeftAlignment());
        int element = split ? ttbSplitButtonNormal : ttbButtonNormal;
        if (hot) {
            // The offset moves a button element to its split-button counterpart by the distance
            // between the two normal elements.
            const int offset = split ? ttbSplitButtonNormal - ttbButtonNormal : 0;
            // A dropped whole drop-down draws pressed, while a dropped split button keeps a hot
            // face.
            if (state_ == bsDown || (state_ == bsDropped && !split))
                element = ttbButtonPressed + offset;
            else if (state_ == bsExclusive)
                element = (mouseInControl_ ? ttbButtonCheckedHot : ttbButtonChecked) + offset;
            else
                element = ttbButtonHot + offset;
        }
        details = TThemeServices::GetElementDetails(static_cast<TThemedToolBar>(element));
        ThemeServices()->DrawElement(Canvas()->Handle(), details, r);
        return;
    }
    // A button that is not flat uses the push-button theme parts instead.
    TThemedButton element = tbPushButtonNormal;
    if (!Enabled()) element = tbPushButtonDisabled;
    else if (PressedState(state_)) element = tbPushButtonPressed;
    else if (hot) element = tbPushButtonHot;
    details = TThemeServices::GetElementDetails(element);
    ThemeServices()->DrawElement(Canvas()->Handle(), details, rect);
}

void TUiToolButton::DrawGradientFace(TRect& rect, bool hot) {
    TCanvas* canvas = Canvas();
    TColor frame, start, stop;
    SelectionColors(frame, start, stop);
    // At design time only the frame's corners are drawn, one pixel in, and no fill follows.
    if (InState(csDesigning)) {
        rect = InflatedRect(rect, -1, -1);
        rect = DrawBoxCorners(canvas, rect, frame, 4);
    } else {
        rect = DrawBox(canvas, rect, frame);
    }
    // The fill runs only for a hot face at run time: pressed or dropped runs stop to start,
    // latched under the pointer depends on down_, latched elsewhere starts 40 darker, and hot
    // alone runs start to stop.
    if (!hot || InState(csDesigning)) return;
    if (state_ == bsDown || state_ == bsDropped)
        PaintGradient(canvas, rect, gdHorizontalEnd, stop, start);
    else if (state_ == bsExclusive && mouseInControl_)
        PaintGradient(canvas, rect, gdHorizontalEnd, down_ ? stop : start, down_ ? start : stop);
    else if (state_ == bsExclusive)
        PaintGradient(canvas, rect, gdHorizontalEnd, DarkerColor(stop, 40), start);
    else
        PaintGradient(canvas, rect, gdHorizontalEnd, start, stop);
}

void TUiToolButton::DrawBtnBorder(TRect& rect) {
    if (ThemedStyle()) {
        // For a flat button a dropped state also counts as hot.
        return DrawThemedFace(rect, Hot(flat_));
    }
    // Without hot tracking, the classic 3D border is always drawn, lowered while pressed.
    if (!HotTracking()) {
        rect = DrawBorder(Canvas(), rect, PressedState(state_) ? fsLowered : fsButtonUp);
        return;
    }
    // A hot-tracked face draws nothing while idle.
    if (!Hot(false)) return;
    if (visualStyle_ == vsGradient) return DrawGradientFace(rect, true);
    rect = DrawBorder(Canvas(), rect, PressedState(state_) ? fsStatus : fsPopup);
}

void TUiToolButton::DrawArrow() {
    TCanvas* canvas = Canvas();
    const bool rtl = UseRightToLeftAlignment();
    const bool split = SplitButton();
    const bool pressed = state_ == bsDown || state_ == bsDropped;
    // The gradient style does not shift contents while pressed.
    const bool shiftDown = pressed && visualStyle_ != vsGradient;
    const TRect client(0, 0, Width(), Height());
    // A themed split button gets its arrow part from the theme and returns before the triangle is
    // drawn.
    if (ThemedStyle() && split) {
        int element = ttbSplitButtonDropDownNormal;
        if (!Enabled()) element = ttbSplitButtonDropDownDisabled;
        else if (pressed) element = ttbSplitButtonDropDownPressed;
        else if (Hot(flat_)) element = ttbSplitButtonDropDownHot;
        const TRect part = rtl ? TRect(0, 0, ArrowPartWidth, Height())
                               : TRect(Width() - ArrowPartWidth, 0, Width(), Height());
        ThemeServices()->DrawElement(
            canvas->Handle(),
            TThemeServices::GetElementDetails(static_cast<TThemedToolBar>(element)), part);
        return;
    }
    // A dropped face that is not themed gets a sunken or gradient box over the arrow part, or over
    // the whole button when not split; otherwise a split button may get a separator line.
    if (!ThemedStyle() && state_ == bsDropped) {
        TRect r = client;
        if (split) {
            // The gradient box over the arrow part is 15 wide, one more than the arrow part.
            const int w = visualStyle_ == vsGradient ? 15 : ArrowPartWidth;
            r = rtl ? TRect(0, 0, w, Height()) : TRect(Width() - w, 0, Width(), Height());
        }
        if (visualStyle_ == vsGradient) {
            TColor frame, start, stop;
            SelectionColors(frame, start, stop);
            r = DrawBox(canvas, r, frame);
            PaintGradient(canvas, r, gdHorizontalEnd, stop, start);
        } else {
            DrawBorder(canvas, r, fsStatus);
        }
    } else if (!ThemedStyle() && split && Enabled() && (!HotTracking() || mouseInControl_)) {
        // The separator sits at the arrow boundary, one pixel to the right while pressed in
        // non-gradient styles; it shows when hot tracking is off or the pointer is over the
        // button.
        int x = (rtl ? ArrowPartWidth : Width() - ArrowPartWidth) + (state_ == bsDown && visualStyle_ != vsGradient ? 1 : 0);
        if (visualStyle_ == vsGradient) {
            TColor frame, start, stop;
            GetGradientSelectionColors(gradientColorStyle_, frame, start, stop);
            canvas->Pen()->SetColor(frame);
            canvas->MoveTo(x - 1, 0);
            canvas->LineTo(x - 1, Height());
        } else {
            // The highlight line is drawn only while not pressed, which gives the separator a
            // raised edge.
            if (state_ != bsDown) {
                canvas->Pen()->SetColor(clBtnHighlight);
                canvas->MoveTo(x, 0);
                canvas->LineTo(x, Height());
            }
            canvas->Pen()->SetColor(clBtnShadow);
            canvas->MoveTo(x - 1, 0);
            canvas->LineTo(x - 1, Height());
        }
    }
    // The triangle's tip is at (x, y) and its base is 2 pixels above and 4 wide. Example: a
    // 25-wide left-to-right button gives x = 17 and y = Height()/2 + 2.
    const int x = (rtl ? 6 : Width() - 8) + (shiftDown ? 1 : 0);
    const int y = Height() / 2 + 2 + (shiftDown ? 1 : 0);
    const TColor color = Enabled() ? clWindowText : clBtnShadow;
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    const TPoint arrow[] = {{x, y}, {x - 2, y - 2}, {x + 2, y - 2}};
    canvas->Polygon(arrow, 3);
}

TSize TUiToolButton::GetImageSize() {
    TCustomImageList* list = ImageList();
    // Without an image index or a list the size is zero, so the caption gets the whole area.
    if (imageIndex_ == -1 || !list) return {0, 0};
    return {list->Width(), list->Height()};
}

void TUiToolButton::GetImageAndCaptionRects(TRect& imageRect, TRect& captionRect) {
    // The content area leaves out the arrow part and is then inset by 2 on every side.
    TRect a(0, 0, Width(), Height());
    if (toolStyle_ == tsDropDown) {
        if (UseRightToLeftAlignment()) a.Left += ArrowPartWidth;
        else a.Right -= ArrowPartWidth;
    }
    a = InflatedRect(a, -2, -2);
    const TSize size = GetImageSize();
    const int w = size.cx, h = size.cy, aw = a.Width(), ah = a.Height();
    int shift;
    if (showCaption_ && !Caption().IsEmpty()) {
        TRect room = a;
        switch (layout_) {
        case blGlyphLeft: room.Left += w; break;
        case blGlyphRight: room.Right -= w; break;
        case blGlyphTop: room.Top += h; break;
        case blGlyphBottom: room.Bottom -= h; break;
        }
        TCanvas* canvas = Canvas();
        canvas->SetFont(Font());
        RECT measured = ToRECT(room);
        const AnsiString text = Caption();
        // DT_CALCRECT only measures, wrapping within the room left after the glyph.
        DrawTextA(canvas->Handle(), text.c_str(), -1, &measured, CaptionFlags | DT_CALCRECT);
        const int tw = measured.right - measured.left, th = measured.bottom - measured.top;
        int ix, iy, cx, cy;
        switch (layout_) {
        case blGlyphLeft:
        case blGlyphRight: {
            // The image, a 4-pixel gap and the text are centred as one block. Example: aw 60, w
            // 16, tw 20 give t = 10, so the image starts 10 in and the text 20 further.
            const int t = (aw - (w + 4 + tw)) / 2;
            ix = layout_ == blGlyphLeft ? a.Left + t : a.Right - w - t;
            iy = a.Top + (ah - h) / 2;
            cx = layout_ == blGlyphLeft ? ix + w + 4 : ix - tw - 4;
            cy = a.Top + (ah - th) / 2;
            // shift is the offset used by left or right alignment below.
            shift = w > 0 ? ix - 4 : ix;
            break;
        }
        default: {
            const int t = (ah - (h + 4 + th)) / 2;
            ix = a.Left + (aw - w) / 2;
            cx = a.Left + (aw - tw) / 2;
            iy = layout_ == blGlyphTop ? a.Top + t : a.Bottom - h - t;
            cy = layout_ == blGlyphTop ? iy + h + 4 : iy - th - 4;
            shift = std::min(ix, cx) - 4;
            break;
        }
        }
        imageRect = TRect(ix, iy, ix + w, iy + h);
        captionRect = TRect(cx, cy, cx + tw, cy + th);
    } else {
        imageRect = CenterRect(a, w, h);
        captionRect = TRect();
        shift = imageRect.Left - 4;
    }
    // Left alignment moves the contents left by shift and right alignment moves them right.
    // Example: with a.Left 2 and the image at 12, shift is 8, and left alignment moves the image
    // to 4.
    if (alignment_ == taLeftJustify) shift = -shift;
    if (alignment_ != taCenter) {
        imageRect = MovedRect(imageRect, shift, 0);
        captionRect = MovedRect(captionRect, shift, 0);
    }
    // Pressed contents move one pixel right, and one down unless themed; the gradient style does
    // not move them.
    const bool pressed = PressedState(state_) || (state_ == bsDropped && WholeDropDown());
    if (pressed && visualStyle_ != vsGradient) {
        const int dy = ThemedStyle() ? 0 : 1;
        imageRect = MovedRect(imageRect, 1, dy);
        captionRect = MovedRect(captionRect, 1, dy);
    }
}

void TUiToolButton::DrawImage(const TRect& rect) {
    TCustomImageList* list = ImageList();
    if (!list || imageIndex_ == -1) return;
    const bool pressed = PressedState(state_) || (state_ == bsDropped && WholeDropDown());
    // The down image replaces the others while the button is pressed.
    if (pressed && downIndex_ != -1) {
        list->Draw(Canvas(), rect.Left, rect.Top, downIndex_, true);
        return;
    }
    const bool hot = hotIndex_ != -1 && mouseInControl_ && Enabled();
    // Without a disabled index, Enabled() is passed to the list, which then draws the disabled
    // look itself.
    if (disabledIndex_ == -1) {
        list->Draw(Canvas(), rect.Left, rect.Top, hot ? hotIndex_ : imageIndex_, Enabled());
        return;
    }
    const int index = !Enabled() ? disabledIndex_ : hot ? hotIndex_ : imageIndex_;
    list->Draw(Canvas(), rect.Left, rect.Top, index, true);
}

void TUiToolButton::DrawCaption(const TRect& rect) {
    if (!showCaption_) return;
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(Font());
    TColor color = Font()->Color();
    // Pressed text uses the highlight colour, and a disabled button overrides that with the shadow
    // colour.
    if (state_ == bsDown && visualStyle_ != vsGradient) color = clHighlightText;
    if (!Enabled()) color = clBtnShadow;
    const HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(color));
    RECT r = ToRECT(rect);
    const AnsiString text = Caption();
    DrawTextA(dc, text.c_str(), -1, &r,
              CaptionFlags | (UseRightToLeftReading() ? DT_RTLREADING : 0));
    // The brush goes back to solid, as the other drawing code expects.
    canvas->Brush()->SetStyle(bsSolid);
}

void TUiToolButton::Paint() {
    // The disabled state is set here while disabled and cleared on the first paint once enabled
    // again, latched if still down in a group.
    if (!Enabled()) {
        state_ = bsDisabled;
        mouseTracking_ = false;
    } else if (state_ == bsDisabled) {
        state_ = down_ && groupIndex_ != 0 ? bsExclusive : bsUp;
    }
    TCanvas* canvas = Canvas();
    TRect r(0, 0, Width(), Height());
    // The border comes first and shrinks r to the interior that the fill covers; the themed path
    // leaves r as it was.
    DrawBtnBorder(r);
    if (!transparent_) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
    }
    const bool styleInUse = ThemedStyle();
    // The latched pattern is left out while a flat button is hot, hot meaning the pointer is
    // over it: by the face's count every latched button is hot, and a flat one would never show
    // its pattern.
    if (visualStyle_ != vsGradient && !styleInUse && state_ == bsExclusive &&
        !(flat_ && mouseInControl_)) {
        // The latched look is a checked pattern brush, made from the button face colours when
        // transparent and from the control's colour otherwise.
        canvas->Brush()->SetBitmap(transparent_
                                       ? AllocPatternBitmap(clBtnFace, clBtnHighlight)
                                       : AllocPatternBitmap(Color(), LighterColor(Color(), 20)));
        canvas->FillRect(r);
        canvas->Brush()->SetBitmap(nullptr);
    }
    // The arrow is drawn before the image and caption, which are then drawn over the face.
    if (toolStyle_ == tsDropDown) DrawArrow();
    TRect imageRect, captionRect;
    GetImageAndCaptionRects(imageRect, captionRect);
    DrawImage(imageRect);
    DrawCaption(captionRect);
}
