/*
 * Implements a colour-grid control that paints itself from a shared table of 70 named colours, 40
 * standard and 30 system, plus optional "None", "Default" and "More Colors..." rows. Layout()
 * turns the client rectangle and font height into row, grid and cell rectangles, and Paint,
 * HitTest and GetCellRect all work from it, so clicks and hints land on the cells as drawn. The
 * selection is an index, selIndex_: a value of 0 or more is a table cell and the negative cpi
 * constants are buttons. SetSelectedColor maps a colour to that index, but while a form loads it
 * holds the colour until Loaded resolves it. Calls into handlers that may free the picker go
 * through Survives, and the caller returns at once if the picker is gone.
 */
#include "UiColorPicker.h"

#include <cstdlib>

#include "UiColors.h"
#include "UiDrawing.h"
#include "UiThemeSrv.h"
#include "cl_forms.h"

namespace {

// Pairs a cell's colour with the name its hint shows.
struct TNamedColor {
    TColor Color;
    const char* Name;
};

// A table position is the cell index used by selIndex_, highlightIndex_ and HitTest. The first
// PickerStandardColors entries fill the 5 standard rows of 8, and the rest fill the system rows
// shown only with ShowSystemColors. The dimension is fixed by PickerColorCount, so extra
// initialisers fail to compile, and missing ones would leave zeroed entries with a null name.
const TNamedColor PickerColors[PickerColorCount] = {
    {0x000000, "Black"}, {0x003399, "Brown"}, {0x003333, "Olive Green"},
    {0x003300, "Dark Green"}, {0x663300, "Dark Teal"}, {0x800000, "Dark Blue"},
    {0x993333, "Indigo"}, {0x333333, "Gray 80%"}, {0x000080, "Dark Red"},
    {0x0066FF, "Orange"}, {0x008080, "Dark Yellow"}, {0x008000, "Green"},
    {0x808000, "Teal"}, {0xFF0000, "Blue"}, {0x996666, "Blue Gray"},
    {0x808080, "Gray 50%"}, {0x0000FF, "Red"}, {0x0099FF, "Light Orange"},
    {0x00CC99, "Lime"}, {0x669933, "Sea Green"}, {0x999933, "Aqua"},
    {0xFF6633, "Light Blue"}, {0x800080, "Violet"}, {0x999999, "Gray 40%"},
    {0xFF00FF, "Pink"}, {0x00CCFF, "Gold"}, {0x00FFFF, "Yellow"},
    {0x00FF00, "Bright Green"}, {0xFFFF00, "Turquoise"}, {0xFFCC00, "Sky Blue"},
    {0x663399, "Plum"}, {0xC0C0C0, "Gray 25%"}, {0xCC99FF, "Rose"},
    {0x99CCFF, "Tan"}, {0x99FFFF, "Light Yellow"}, {0xCCFFCC, "Light Green"},
    {0xFFFFCC, "Light Turquoise"}, {0xFFCC99, "Pale Blue"}, {0xFF99CC, "Lavender"},
    {0xFFFFFF, "White"},
    {clScrollBar, "Scroll Bar"}, {clBackground, "Background"},
    {clActiveCaption, "Active Caption"}, {clInactiveCaption, "Inactive Caption"},
    {clMenu, "Menu"}, {clWindow, "Window"}, {clWindowFrame, "Window Frame"},
    {clMenuText, "Menu Text"}, {clWindowText, "Window Text"},
    {clCaptionText, "Caption Text"}, {clActiveBorder, "Active Border"},
    {clInactiveBorder, "Inactive Border"}, {clAppWorkSpace, "App WorkSpace"},
    {clHighlight, "Highlight"}, {clHighlightText, "Highlight Text"},
    {clBtnFace, "Button Face"}, {clBtnShadow, "Button Shadow"}, {clGrayText, "Gray Text"},
    {clBtnText, "Button Text"}, {clInactiveCaptionText, "Inactive Caption Text"},
    {clBtnHighlight, "Button Highlight"}, {cl3DDkShadow, "3D Dark Shadow"},
    {cl3DLight, "3D Light"}, {clInfoText, "Info Text"}, {clInfoBk, "Info Background"},
    {clHotLight, "Hot Light"}, {clGradientActiveCaption, "Gradient Active Caption"},
    {clGradientInactiveCaption, "Gradient Inactive Caption"},
    {clMenuHighlight, "Menu Highlight"}, {clMenuBar, "Menu Bar"},
};

// Fallbacks that CaptionOr uses when the matching caption property is empty.
const char* const SNoneCaption = "None";
const char* const SDefaultCaption = "Default";
const char* const SMoreColorsCaption = "More Colors...";

// The last row of system colours holds six.
constexpr int SystemColorCount = PickerColorCount - PickerStandardColors;

// Works on a copy, so one cell rectangle can yield several derived rectangles without being
// changed.
TRect Shrunk(TRect rect, int by) {
    Shrink(rect, by);
    return rect;
}

// Painting draws each part and then removes it from the clip region. Paint ends by filling the
// whole client area with Color(), and only the excluded areas escape that fill.
void ExcludeFromClip(TCanvas* canvas, const TRect& rect) {
    ExcludeClipRect(canvas->Handle(), rect.Left, rect.Top, rect.Right, rect.Bottom);
}

// Runs once during static initialisation, and the bool exists only to force it. The defaults given
// here match the field initialisers and the constructor: clBtnFace, clWhite, clHighlight, clNone
// for an unset selection, hints on, border width 2 and clWindow.
const bool colorPickerPropertiesRegistered = [] {
    using C = TUiColorPicker;
    const TMetaClass* meta = C::StaticClass();
    RegisterColors<C>(meta, {{"ButtonColor", &C::ButtonColor, &C::SetButtonColor, clBtnFace},
                             {"CustomColor", &C::CustomColor, &C::SetCustomColor, clWhite},
                             {"DefaultColor", &C::DefaultColor, &C::SetDefaultColor, clHighlight},
                             {"SelectedColor", &C::SelectedColor, &C::SetSelectedColor, clNone}});
    // The member-pointer types must match the caption getters and setters exactly, so the three
    // string properties can register in one loop.
    const struct {
        const char* name;
        const AnsiString& (C::*get)() const;
        void (C::*set)(const AnsiString&);
    } captions[] = {{"CustomColorCaption", &C::CustomColorCaption, &C::SetCustomColorCaption},
                    {"DefaultColorCaption", &C::DefaultColorCaption, &C::SetDefaultColorCaption},
                    {"NoColorCaption", &C::NoColorCaption, &C::SetNoColorCaption}};
    for (const auto& p : captions) RegisterProperty(meta, StringProperty<C>(p.name, p.get, p.set));
    RegisterProperty(meta, ComponentProperty<C, TUiCustomColors>("CustomColors", &C::CustomColors,
                                                                 &C::SetCustomColors));
    RegisterProperty(meta, ColorDlgOptionsProperty<C>());
    RegisterFlags<C>(meta,
                     {{"ShowColorHints", &C::ShowColorHints, &C::SetShowColorHints, true},
                      {"ShowNoColor", &C::ShowNoColor, &C::SetShowNoColor, false},
                      {"ShowCustomColor", &C::ShowCustomColor, &C::SetShowCustomColor, false},
                      {"ShowDefaultColor", &C::ShowDefaultColor, &C::SetShowDefaultColor, false},
                      {"ShowSystemColors", &C::ShowSystemColors, &C::SetShowSystemColors, false}});
    RegisterProperty(meta, OrdinalProperty<C>("BorderWidth", pkInteger, &C::BorderWidth,
                                              &C::SetBorderWidth, 2));
    RegisterProperty(meta, OrdinalProperty<C>("BorderColor", pkColor, &C::BorderColor,
                                              &C::SetBorderColor, clWindow));
    RegisterProperty(meta, OrdinalProperty<C>("FlatColorAdjustment", pkInteger,
                                              &C::FlatColorAdjustment, &C::SetFlatColorAdjustment,
                                              0));
    PublishProperties(meta, {"ParentColor", "Font", "ParentFont"});
    RegisterProperty(meta, ControlColorProperty(clWindow));
    RegisterProperty(meta, BoolProperty<C>("AutoSize", &C::AutoSize, &C::SetAutoSize, true));
    // The class is registered only after all of its properties.
    RegisterClass(meta);
    return true;
}();

}  // namespace

// CheckListIndex raises for anything outside 0 .. 69 before the table is read, so a negative
// button index never reaches the array.
TColor PickerColor(int index) {
    CheckListIndex(index, PickerColorCount);
    return PickerColors[index].Color;
}

AnsiString PickerColorName(int index) {
    CheckListIndex(index, PickerColorCount);
    return PickerColors[index].Name;
}

// CanAutoSize measures from ClientRect, so AutoSize is turned on last, after the border settings
// are in place. With themes the border is flat in the theme's edit-border colour; without themes
// it is lowered.
TUiColorPicker::TUiColorPicker(TComponent* owner) : TUiBorder(owner) {
    ControlStyle.insert(csOpaque);
    SetBorderWidth(2);
    SetBorderColor(clWindow);
    SetColor(clWindow);
    SetParentColor(false);
    SetFlatColorAdjustment(0);
    if (ThemeServices()->GetThemesEnabled())
        ApplyThemedBorder();
    else
        SetBorderOuter(fsLowered);
    SetAutoSize(true);
}

// Drops the free notification registered on the custom-colours component before the picker goes.
void TUiColorPicker::BeforeDestruction() {
    SetCustomColors(nullptr);
    TUiBorder::BeforeDestruction();
}

// Keeps the theme colour in themeBorderColor_ and resets the adjustment, so the flat border shows
// that colour unchanged.
void TUiColorPicker::ApplyThemedBorder() {
    themeBorderColor_ = GetXPThemeColor(xptcEditBorder);
    SetBorderOuter(fsFlat);
    SetFlatColor(themeBorderColor_);
    SetFlatColorAdjustment(0);
}

// The selection read waited for the switches and colours it depends on, and tells nobody.
void TUiColorPicker::Loaded() {
    TUiBorder::Loaded();
    // Properties read from the form may have replaced the themed border set by the constructor, so
    // it is applied again.
    if (ThemeServices()->GetThemesEnabled()) ApplyThemedBorder();
    // The colour is resolved only now because it depends on other properties. A SelectedColor
    // equal to DefaultColor, read before ShowDefaultColor, would otherwise miss cpiDefault and
    // become the custom swatch.
    pendingSelection_.Settle([this](TColor color) { selIndex_ = SelectionOf(color); });
    // Reshape skips resizing while loading, so the one resize happens here.
    AdjustSize();
}

void TUiColorPicker::Notification(TComponent* component, TOperation operation) {
    TUiBorder::Notification(component, operation);
    // Clearing the pointer here means later uses see null instead of a freed component.
    if (operation == opRemove && component == customColors_) customColors_ = nullptr;
}

// The old component is unregistered before the switch. FreeNotification on the new one is what
// lets Notification clear the pointer when it is freed.
void TUiColorPicker::SetCustomColors(TUiCustomColors* value) {
    if (customColors_) customColors_->RemoveFreeNotification(this);
    customColors_ = value;
    if (value) value->FreeNotification(this);
}

// The custom colour is drawn only in the custom row. SelectedColor also returns it for the custom
// indexes, yet a change here raises no OnChange.
void TUiColorPicker::SetCustomColor(TColor value) {
    customColor_ = value;
    if (showCustomColor_) Invalidate();
}

// The default colour is drawn only in the "Default" row; OnChange is not raised.
void TUiColorPicker::SetDefaultColor(TColor value) {
    defaultColor_ = value;
    if (showDefaultColor_) Invalidate();
}

// While a form is read, AutoSize may still follow; Loaded sizes the picker once.
void TUiColorPicker::Reshape(bool& field, bool value) {
    // An unchanged value changes neither the size nor the painting.
    if (!StoreChanged(field, value)) return;
    // The new size runs OnResize, which may free the picker.
    if (AutoSize() && !InState(csLoading) && !Survives([this] { AdjustSize(); })) return;
    // Reached when AutoSize is off, while loading, or after a resize the picker survived.
    Invalidate();
}

// TUiBorder fills its interior with the control's own Color.
TColor TUiColorPicker::InteriorColor() const { return Color(); }

// std::abs takes the font height's size whatever its sign. For a height of -11 a row is 23 pixels.
int TUiColorPicker::Margin() { return std::abs(Font()->Height()) + 12; }

// Ignores the size passed in and always succeeds. The grid takes 144 wide and 90 high for 5 rows,
// and 80 more for the system rows. The None and Default rows add a Margin plus 1 each, and the
// custom row adds a Margin. With a margin of 23, all options on and a 3-pixel inset, the result is
// 150 by 6+90+80+24+24+23 = 247.
bool TUiColorPicker::CanAutoSize(int& newWidth, int& newHeight) {
    const TRect client = ClientRect();
    const int margin = Margin();
    newWidth = 2 * client.Left + 144;
    newHeight = 2 * client.Top + 90 + (showSystemColors_ ? 80 : 0) +
                (showNoColor_ ? margin + 1 : 0) + (showDefaultColor_ ? margin + 1 : 0) +
                (showCustomColor_ ? margin : 0);
    return true;
}

void TUiColorPicker::UpdateBounds() {
    int width = Width(), height = Height();
    // CanAutoSize overwrites both values, so the current size is only a starting value.
    CanAutoSize(width, height);
    SetBounds(Left(), Top(), width, height);
}

TRect TUiColorPicker::TLayout::Caption(const TRect& row) const {
    return TRect(row.Left, row.Top, Split, row.Bottom);
}

TRect TUiColorPicker::TLayout::Swatch(const TRect& row) const {
    return TRect(Split, row.Top, row.Right, row.Bottom);
}

// The None and Default rows stack down from the top and the custom row sits at the bottom; the
// grid takes what is left, and std::max keeps its height from going negative. In the 247 example
// the client runs from 3 to 244, so the grid spans 49 .. 221, 172 high. Cells are 144/8 = 18 wide
// and (172-8)/9 = 18 high, and Split is 144-23 = 121.
TUiColorPicker::TLayout TUiColorPicker::Layout() {
    const TRect client = ClientRect();
    const int margin = Margin();
    TLayout layout{};
    int top = client.Top;
    if (showNoColor_) {
        layout.None = TRect(client.Left, top, client.Right, top + margin);
        top += margin;
    }
    if (showDefaultColor_) {
        layout.Default = TRect(client.Left, top, client.Right, top + margin);
        top += margin;
    }
    int bottom = client.Bottom;
    if (showCustomColor_) {
        layout.Custom = TRect(client.Left, bottom - margin, client.Right, bottom);
        bottom -= margin;
    }
    layout.Grid = TRect(client.Left, top, client.Right, std::max(top, bottom));
    const int height = layout.Grid.Height();
    layout.CellWidth = client.Width() / 8;
    layout.Split = client.Width() - margin;
    // With system colours the grid holds 9 rows, 5 standard and 4 system, plus 8 pixels of gap for
    // the separator. Otherwise it holds 5 rows.
    layout.CellHeight = showSystemColors_ ? (height - 8) / 9 : height / 5;
    return layout;
}

TRect TUiColorPicker::CellRect(const TLayout& layout, int index) const {
    // Standard cells count down from the grid's top, 8 to a row. System cells count from 4 rows
    // above the grid's bottom, so leftover height falls in the gap between the two blocks. Index
    // 45 is system cell 5: column 5 in the first system row.
    const int w = layout.CellWidth, h = layout.CellHeight;
    if (index >= 0 && index < PickerStandardColors)
        return Bounds(layout.Grid.Left + w * (index % 8), layout.Grid.Top + h * (index / 8), w, h);
    // A system index while system colours are hidden, or any other index, gets the zero rectangle.
    if (index >= PickerStandardColors && index < PickerColorCount && showSystemColors_) {
        const int system = index - PickerStandardColors;
        return Bounds(layout.Grid.Left + w * (system % 8),
                      layout.Grid.Bottom - 4 * h + h * (system / 8), w, h);
    }
    return TRect(0, 0, 0, 0);
}

// The cell as painted (see HitTest), so a colour hint sits under the cell it names.
TRect TUiColorPicker::GetCellRect(int index) { return CellRect(Layout(), index); }

// Found on the layout the picker paints, so a click lands on the cell drawn under it: counted
// from the control's corner with rows a pixel taller than drawn, the lower pixels of each cell
// would select the cell below, and a click on the border would select "None" even when it is
// not shown. Off every cell and button nothing is selected.
int TUiColorPicker::HitTest(int x, int y) {
    // The button rows do not overlap the grid, and each is tested only when shown.
    const TLayout layout = Layout();
    if (showNoColor_ && layout.None.Contains(x, y)) return cpiNone;
    if (showDefaultColor_ && layout.Default.Contains(x, y)) return cpiDefault;
    if (showCustomColor_ && layout.Custom.Contains(x, y))
        return layout.Caption(layout.Custom).Contains(x, y) ? cpiMoreColors : cpiCustomSwatch;
    // Hidden system cells are skipped, so they cannot be hit.
    const int last = showSystemColors_ ? PickerColorCount : PickerStandardColors;
    for (int index = 0; index < last; ++index)
        if (CellRect(layout, index).Contains(x, y)) return index;
    return cpiNothing;
}

TColor TUiColorPicker::GetSelectedColor() const {
    // During loading a read returns the colour last set, even though no index exists for it yet.
    if (pendingSelection_.Pending()) return pendingSelection_.Value();
    if (selIndex_ >= 0 && selIndex_ < PickerColorCount) return PickerColors[selIndex_].Color;
    switch (selIndex_) {
    case cpiDefault: return defaultColor_;
    case cpiMoreColors:
    case cpiCustomSwatch: return customColor_;
    // cpiNone and cpiNothing both read as clNone.
    default: return clNone;
    }
}

// While a form is read, the switches and colours that decide the cell may still follow.
void TUiColorPicker::SetSelectedColor(TColor value) {
    // The colour is kept and later resolved by Loaded.
    if (InState(csLoading)) return pendingSelection_.Keep(value);
    SetSelColorIndex(SelectionOf(value));
}

int TUiColorPicker::SelectionOf(TColor value) {
    // clNone selects cpiNone even when the None row is hidden.
    if (value == clNone) return cpiNone;
    const TColor rgb = ColorToRGB(value);
    // Both sides are compared as resolved RGB, so a system colour given as the default matches the
    // same RGB passed as a plain value.
    if (showDefaultColor_ && rgb == ColorToRGB(defaultColor_)) return cpiDefault;
    // System cells are matched on the unresolved value, so only that exact system colour selects
    // its cell.
    if (showSystemColors_)
        for (int index = PickerStandardColors; index < PickerColorCount; ++index)
            if (PickerColors[index].Color == value) return index;
    // Standard cells are matched on the resolved RGB. With system colours hidden, clWindow selects
    // cell 39, White, if it currently resolves to that RGB.
    for (int index = 0; index < PickerStandardColors; ++index)
        if (PickerColors[index].Color == rgb) return index;
    // An unmatched colour is stored as the custom colour without a repaint. The repaint comes from
    // SetSelColorIndex.
    customColor_ = rgb;
    return cpiCustomSwatch;
}

void TUiColorPicker::SetSelColorIndex(int value) {
    // Choosing the custom swatch again still runs. A new colour from the dialog keeps the same
    // index, and the change must still be reported.
    if (value == selIndex_ && value != cpiCustomSwatch) return;
    selIndex_ = value;
    Invalidate();
    // OnChange may free the picker.
    if (Survives([this] { ColorChanged(); }) && value == cpiCustomSwatch) Click();
}

// Repaints only when the highlight actually moves.
void TUiColorPicker::SetHighlightColorIndex(int value) { Change(highlightIndex_, value); }

void TUiColorPicker::ColorChanged() {
    if (OnChange) OnChange(this);
}

// The dialog is owned by the picker, so freeing the picker frees the dialog too. The watch starts
// before anything can run a handler.
void TUiColorPicker::PickCustomColor() {
    auto* dialog = new TColorDialog(this);
    const TLifeline::TWatch watch = Watch();
    // The dialog goes on every way out, unless it went with the picker (a handler freed it);
    // freeing runs notifications, which may raise, so no destructor does it.
    TryFinally(
        [&] {
            // The dialog opens on the current selection, the shared custom colours and the
            // picker's options.
            dialog->SetColor(SelectedColor());
            if (customColors_) dialog->CustomColors()->Assign(customColors_->Colors());
            dialog->SetOptions(colorDlgOptions_);
            bool chosen = false;
            // Execute runs a modal loop whose handlers may free the picker. A cancel leaves
            // everything unchanged.
            if (!Survives([&] { chosen = dialog->Execute(); }) || !chosen) return;
            // The custom colours are written back before the selection changes, so OnChange and
            // OnClick already see them.
            if (customColors_) customColors_->SetColors(dialog->CustomColors());
            SetCustomColor(dialog->Color());
            // cpiCustomSwatch always passes SetSelColorIndex's check, so OnChange and Click run
            // even when the custom swatch was already selected.
            SetSelColorIndex(cpiCustomSwatch);
        },
        [&] {
            if (!watch.Ended()) TObject::Free(dialog);
        });
}

void TUiColorPicker::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        const int hit = HitTest(x, y);
        // Choosing the custom colour clicks by itself; the button's release must not click
        // again.
        if (hit == cpiMoreColors || hit == cpiCustomSwatch) ControlState.erase(csClicked);
        // Choosing runs OnChange and OnClick, which may free the picker.
        const bool survived = Survives([&] {
            if (hit == cpiMoreColors) {
                // The hot look is dropped before the modal dialog takes the mouse.
                SetHighlightColorIndex(cpiNoHighlight);
                PickCustomColor();
            } else if (hit != cpiNothing) {
                SetSelColorIndex(hit);
            }
        });
        // The base handler must not run on a freed picker.
        if (!survived) return;
    }
    TUiBorder::MouseDown(button, shift, x, y);
}

void TUiColorPicker::MouseMove(TShiftState shift, int x, int y) {
    // Hints update before the highlight, whether or not a button is held.
    if (showColorHints_) DoHint(x, y);
    const int hit = HitTest(x, y);
    // Moving without the left button only moves the highlight. Dragging with it selects each cell
    // passed over, except "More Colors...", so a drag never opens the dialog.
    if (!shift.count(ssLeft))
        SetHighlightColorIndex(hit);
    else if (hit != cpiMoreColors && !Survives([&] { SetSelColorIndex(hit); }))
        return;
    TUiBorder::MouseMove(shift, x, y);
}

void TUiColorPicker::Dispatch(TMessage& message) {
    // The mouse's entry and exit run OnMouseEnter and OnMouseLeave, which may free the picker.
    if (!Survives([&] { TUiBorder::Dispatch(message); })) return;
    // These run only after the base handling, and only if the picker survived it.
    switch (message.Msg) {
    case CM_MOUSEENTER:
        if (showColorHints_) {
            // On entry the hint comes from the cursor's current position, since no mouse-move
            // coordinates come with the message.
            const TPoint cursor = ScreenToClient(Mouse->CursorPos());
            DoHint(cursor.X, cursor.Y);
        }
        break;
    case CM_MOUSELEAVE:
        SetHighlightColorIndex(cpiNoHighlight);
        ReleaseHintWindow();
        break;
    // Margins and captions depend on the font, so it repaints. The size is left as it is.
    case CM_FONTCHANGED:
        Invalidate();
        break;
    }
}

void TUiColorPicker::ReleaseHintWindow() {
    // Destroys only the hint's window handle. The object stays for reuse and goes with the picker,
    // its owner.
    if (hintWindow_) hintWindow_->ReleaseHandle();
}

THintWindow* TUiColorPicker::HintWindow() {
    if (!hintWindow_) {
        hintWindow_ = new THintWindow(this);
        hintWindow_->SetColor(Application->HintColor());
    }
    return hintWindow_;
}

TRect TUiColorPicker::CalcHintRect(int index) {
    // The name is looked up first, so an invalid index raises before the hint window is made.
    const AnsiString name = PickerColorName(index);
    THintWindow* hint = HintWindow();
    hint->Font()->Assign(Font());
    const TRect size = hint->CalcHintRect(Screen->Width(), name, nullptr);
    const TRect cell = GetCellRect(index);
    const TPoint at = ClientToScreen(TPoint(cell.Left + 4, cell.Bottom + 12));
    return Bounds(at.X, at.Y, size.Width(), size.Height());
}

void TUiColorPicker::DoHint(int x, int y) {
    const int hit = HitTest(x, y);
    const bool foreground = GetForegroundWindow() && Application->Active();
    // Buttons, empty space, design time, points outside the client area and an inactive
    // application all hide the hint instead of showing one.
    if (InState(csDesigning) || hit < 0 || !ClientRect().Contains(x, y) || !foreground) {
        ReleaseHintWindow();
        Invalidate();
        return;
    }
    const TRect rect = CalcHintRect(hit);
    // Past the check above, hit is a cell index from 0 to 69.
    const AnsiString name = PickerColors[hit].Name;
    const HWND handle = hintWindow_->HandleAllocated() ? hintWindow_->WindowHandle() : nullptr;
    // A hint already showing the same name at the same place is left alone, so moving within one
    // cell does not call ActivateHint again.
    if (handle && IsWindowVisible(handle) && hintWindow_->Caption() == name &&
        hintWindow_->Left() == rect.Left && hintWindow_->Top() == rect.Top)
        return;
    hintWindow_->ActivateHint(rect, name);
}

AnsiString TUiColorPicker::CaptionOr(const AnsiString& caption, const char* fallback) const {
    // An empty caption shows the fallback, so a cleared caption property brings back the built-in
    // text.
    return caption.IsEmpty() ? AnsiString(fallback) : caption;
}

void TUiColorPicker::DrawHotEdge(TCanvas* canvas, const TRect& rect, UINT flags) {
    RECT r = {rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::DrawEdge(canvas->Handle(), &r, BDR_RAISEDOUTER, flags);
}

// The brush is cleared so the text lies over the face already drawn. It is then set back to solid,
// because later FillRect calls rely on a solid brush.
void TUiColorPicker::DrawCaptionText(TCanvas* canvas, const TRect& rect,
                                     const AnsiString& caption) {
    canvas->Brush()->SetStyle(bsClear);
    RECT r = {rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::DrawTextA(canvas->Handle(), caption.c_str(), -1, &r,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    canvas->Brush()->SetStyle(bsSolid);
}

// A selected cell gets a window-coloured fill and the checked look, and a hot one gets the hot
// look. The swatch sits 4 pixels inside the cell with a 1-pixel frame. The whole cell is excluded
// only when its background was drawn; otherwise only the framed swatch is, and Paint's final fill
// covers the rest.
void TUiColorPicker::DrawCell(TCanvas* canvas, const TRect& cell, TColor color, bool selected,
                              bool hot, UINT hotEdge) {
    const bool themed = ThemeServices()->GetThemesEnabled();
    if (selected) {
        canvas->Brush()->SetColor(clWindow);
        canvas->FillRect(cell);
        if (themed)
            ThemeServices()->DrawElement(
                canvas->Handle(), TThemeServices::GetElementDetails(ttbButtonChecked), cell);
        else
            DrawBox(canvas, cell, clHighlight);
    } else if (hot) {
        if (themed)
            ThemeServices()->DrawElement(canvas->Handle(),
                                         TThemeServices::GetElementDetails(ttbButtonHot), cell);
        else
            DrawHotEdge(canvas, cell, hotEdge);
    }
    const TRect swatch = Shrunk(cell, 4);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(swatch);
    DrawHotEdge(canvas, Shrunk(swatch, -1), BF_RECT | BF_FLAT);
    ExcludeFromClip(canvas, selected || hot ? cell : Shrunk(swatch, -1));
}

void TUiColorPicker::DrawCaptionButton(TCanvas* canvas, const TRect& part,
                                       const AnsiString& caption, bool selected, bool hot) {
    // The button sits 3 pixels inside its row part.
    const TRect button = Shrunk(part, 3);
    const bool themed = ThemeServices()->GetThemesEnabled();
    if (selected) {
        canvas->Brush()->SetColor(clWindow);
        canvas->FillRect(button);
        if (themed)
            ThemeServices()->DrawElement(
                canvas->Handle(), TThemeServices::GetElementDetails(ttbButtonChecked), button);
        else
            DrawBox(canvas, button, clHighlight);
    } else if (hot) {
        if (themed)
            ThemeServices()->DrawElement(
                canvas->Handle(), TThemeServices::GetElementDetails(ttbButtonHot), button);
        else
            DrawHotEdge(canvas, button, BF_RECT | BF_MIDDLE | BF_SOFT | BF_FLAT);
    } else {
        // In the plain state the face inside the FlatColor box is filled with ButtonColor.
        const TRect face = DrawBox(canvas, button, FlatColor());
        canvas->Brush()->SetColor(buttonColor_);
        canvas->FillRect(face);
    }
    DrawCaptionText(canvas, button, caption);
    ExcludeFromClip(canvas, button);
}

void TUiColorPicker::DrawRowCaption(TCanvas* canvas, const TRect& row, const TRect& part,
                                    const AnsiString& caption, bool hot) {
    // Themed, the hot element spans the whole row while the text stays in the caption part; only
    // the button is excluded here. Paint excludes the hot row itself.
    if (hot && ThemeServices()->GetThemesEnabled()) {
        ThemeServices()->DrawElement(canvas->Handle(),
                                     TThemeServices::GetElementDetails(ttbButtonHot), row);
        const TRect button = Shrunk(part, 3);
        DrawCaptionText(canvas, button, caption);
        ExcludeFromClip(canvas, button);
        return;
    }
    // Without themes the hot edge goes on the row and a plain button is drawn inside it. Paint
    // then excludes the row, so the final fill keeps the edge.
    if (hot) DrawHotEdge(canvas, row, BF_RECT | BF_SOFT | BF_FLAT);
    DrawCaptionButton(canvas, part, caption, false, false);
}

void TUiColorPicker::Paint() {
    TUiBorder::Paint();
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(bsSolid);
    const TLayout layout = Layout();
    // SaveDC and RestoreDC bracket all the clip exclusions, so they do not outlast this paint.
    const int saved = SaveDC(canvas->Handle());
    if (showNoColor_)
        DrawCaptionButton(canvas, layout.None, CaptionOr(noColorCaption_, SNoneCaption),
                          selIndex_ == cpiNone, highlightIndex_ == cpiNone);
    if (showDefaultColor_) {
        const bool hot = highlightIndex_ == cpiDefault;
        DrawRowCaption(canvas, layout.Default, layout.Caption(layout.Default),
                       CaptionOr(defaultColorCaption_, SDefaultCaption), hot);
        // The default's swatch shows whether it is selected but is never hot; the row caption
        // carries the hot look.
        DrawCell(canvas, layout.Swatch(layout.Default), defaultColor_,
                 selIndex_ == cpiDefault, false);
        if (hot) ExcludeFromClip(canvas, layout.Default);
    }
    if (showCustomColor_) {
        const TRect captionPart = layout.Caption(layout.Custom);
        const bool hot = highlightIndex_ == cpiMoreColors;
        DrawRowCaption(canvas, captionPart, captionPart,
                       CaptionOr(customColorCaption_, SMoreColorsCaption), hot);
        if (hot) ExcludeFromClip(canvas, captionPart);
        // The custom swatch has its own hot index, cpiCustomSwatch, with a softer edge.
        DrawCell(canvas, layout.Swatch(layout.Custom), customColor_, selIndex_ == cpiCustomSwatch,
                 highlightIndex_ == cpiCustomSwatch, BF_RECT | BF_MIDDLE | BF_SOFT | BF_FLAT);
    }
    const int last = showSystemColors_ ? PickerColorCount : PickerStandardColors;
    for (int index = 0; index < last; ++index)
        DrawCell(canvas, CellRect(layout, index), PickerColors[index].Color, selIndex_ == index,
                 highlightIndex_ == index);
    if (showSystemColors_) {
        // The separator lies 4 pixels below the 5 standard rows. In the 247 example standard cells
        // end at 139 and system cells start at 221 - 72 = 149, so the line sits at 143 in that
        // 10-pixel gap.
        const int y = layout.Grid.Top + 5 * layout.CellHeight + 4;
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->MoveTo(layout.Grid.Left + 3, y);
        // The line ends at the interior's width, counted from the control's left.
        const int end = ClientRect().Width();
        canvas->LineTo(end, y);
        ExcludeFromClip(canvas, TRect(layout.Grid.Left + 3, y, end, y + 1));
    }
    // Only the background left unexcluded is filled, so the cells, buttons and line drawn above
    // stay visible.
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    RestoreDC(canvas->Handle(), saved);
}
