/*
 * Wraps the system date-time picker in the library's framed control, adding a flat drop button,
 * hot tracking, six calendar colours and options for the drop-down calendar. Property setters
 * store values in fields. Colours go to the window through TUiMonthCalColors and UpdateCalColors
 * as they change, and are sent again from CreateWnd. The format is saved in DestroyWnd and put
 * back in CreateWnd, so it survives a recreated window. Calendar style and size are applied each
 * time the calendar drops, on DTN_DROPDOWN. The flat button is painted over the system one after
 * each WM_PAINT.
 */
#include "UiDateTimePicker.h"

#include "UiThemeSrv.h"

namespace {

using TFramedPicker = TUiFramedControl<TDateTimePicker>;

// Property names by calendar colour index, paired item for item with CalColorDefaults; both tables
// must keep the order of the colours array in TUiMonthCalColors.
const char* const CalColorNames[] = {"BackColor",      "TextColor",     "TitleBackColor",
                                     "TitleTextColor", "MonthBackColor", "TrailingTextColor"};
const TColor CalColorDefaults[] = {clWindow, clWindowText, clActiveCaption,
                                   clCaptionText, clWindow, clGray};

// Runs once during static initialisation; the lambda's true only gives the registrations a place
// to run at namespace scope.
const bool pickerPropertiesRegistered = [] {
    using C = TUiDateTimePicker;
    const TMetaClass* meta = C::StaticClass();
    RegisterFramedProperties<C>(fpubFramingStored);
    RegisterProperty(meta, AboutProperty());
    RegisterProperty(meta, StringProperty<C>("Format", &C::Format, &C::SetFormat));
    RegisterFlatButtonProperties<C>();
    // DropColumns and DropRows accept 1 to 4 and default to 1, matching the fields' initial
    // values.
    RegisterProperty(meta, SubrangeProperty<TIntSubrange<1, 4>, C>(
                               "DropColumns", &C::DropColumns, &C::SetDropColumns, 1));
    RegisterProperty(meta, SubrangeProperty<TIntSubrange<1, 4>, C>("DropRows", &C::DropRows,
                                                                   &C::SetDropRows, 1));
    // The three calendar switches default to false, as their fields do.
    RegisterProperty(meta, OrdinalProperty<C>("ShowToday", pkBool, &C::ShowToday,
                                              &C::SetShowToday, 0));
    RegisterProperty(meta, OrdinalProperty<C>("ShowTodayCircle", pkBool, &C::ShowTodayCircle,
                                              &C::SetShowTodayCircle, 0));
    RegisterProperty(meta, OrdinalProperty<C>("ShowWeekNumbers", pkBool, &C::ShowWeekNumbers,
                                              &C::SetShowWeekNumbers, 0));
    RegisterProperty(meta, SubObjectProperty<C>("CalColors", &C::CalColors));
    // Each of the six colours is registered on the colours class under its index, with its default
    // taken from the table.
    for (int i = 0; i < 6; ++i)
        RegisterProperty(TUiMonthCalColors::StaticClass(),
                         IndexedColorProperty<TUiMonthCalColors>(CalColorNames[i], i,
                                                                 CalColorDefaults[i]));
    RegisterClass(TUiDateTimePicker::StaticClass());
    return true;
}();

}  // namespace

void TUiMonthCalColors::SetColor(int index, TColor value) {
    // Raises the lists' index error for an index outside 0..5 before anything is stored.
    CheckListIndex(index, 6);
    colors_[index] = value;
    // ColorToRGB turns system colours into plain RGB for the window. Without a window the colour
    // is only stored; CreateWnd sends it later through SetAllColors.
    if (owner_->HandleAllocated()) owner_->UpdateCalColors(index, ColorToRGB(value));
}

void TUiMonthCalColors::SetAllColors() {
    // Goes through SetColor, so each colour is sent only if a window exists.
    for (int i = 0; i < 6; ++i) SetColor(i, colors_[i]);
}

void TUiMonthCalColors::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TUiMonthCalColors*>(source)) {
        // Copies the six stored colours; any other kind of source falls to the base class's
        // Assign.
        std::copy(std::begin(other->colors_), std::end(other->colors_), colors_);
        return;
    }
    TPersistent::Assign(source);
}

TUiDateTimePicker::TUiDateTimePicker(TComponent* owner)
    : TFramedPicker(owner), calColors_(new TUiMonthCalColors(this)) {}

void TUiDateTimePicker::BeforeDestruction() {
    TFramedPicker::BeforeDestruction();
    // Deleted after the base class's BeforeDestruction; the pointer is then nulled.
    delete calColors_;
    calColors_ = nullptr;
}

void TUiDateTimePicker::SetFlatButtons(bool value) {
    // Repaints only when StoreChanged reports a change.
    if (StoreChanged(flatButtons_, value)) Invalidate();
}

void TUiDateTimePicker::SetFlatButtonColor(TColor value) {
    if (StoreChanged(flatButtonColor_, value)) Invalidate();
}

void TUiDateTimePicker::SetFormat(const AnsiString& format) {
    // Creates the window first, so the new format reaches the system control.
    HandleNeeded();
    TDateTimePicker::SetFormat(format);
}

bool TUiDateTimePicker::UpdateCalColors(int index, COLORREF color) {
    // Without a window there is nothing to refuse the colour, so this counts as success.
    // DTM_SETMCCOLOR returns -1 when it fails.
    if (!HandleAllocated()) return true;
    return SendMessageA(WindowHandle(), DTM_SETMCCOLOR, index, color) != -1;
}

void TUiDateTimePicker::CreateWnd() {
    TFramedPicker::CreateWnd();
    // A new window knows none of the stored colours or the earlier format, so both are sent again
    // here.
    calColors_->SetAllColors();
    if (!savedFormat_.IsEmpty()) SetFormat(savedFormat_);
}

void TUiDateTimePicker::DestroyWnd() {
    // Read before the base class destroys the window, so CreateWnd can put it back.
    savedFormat_ = Format();
    TFramedPicker::DestroyWnd();
}

bool TUiDateTimePicker::CalendarShown() {
    HWND calendar = MonthCalHandle();
    return calendar && IsWindowVisible(calendar);
}

void TUiDateTimePicker::UpdateFrame(bool byMouse, bool value) {
    // Focus and hover changes are ignored while the calendar is dropped, so the button keeps its
    // look until it closes.
    if (CalendarShown()) return;
    (byMouse ? overControl_ : inControl_) = value;
    if ((flatButtons_ || FrameHotTrack()) && HandleAllocated()) {
        TRect r = ClientRect();
        // Without a hot-tracked frame, only the button strip at the right edge is redrawn: the
        // scroll-bar width plus 2 pixels.
        if (!FrameHotTrack()) r.Left = r.Right - GetSystemMetrics(SM_CXVSCROLL) - 2;
        const RECT update = ToRECT(r);
        RedrawWindow(WindowHandle(), &update, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_FRAME);
    }
    UpdateColors();
}

void TUiDateTimePicker::PaintFlatButton() {
    const bool copying = ControlState.count(csPaintCopy) != 0;
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    // The button column is the scroll-bar width plus 2 pixels, ending 2 pixels from the right
    // edge. For example, Width 100 and scroll width 17 give left 79 and right 98. A paint copy
    // trims right and bottom by 4 instead of 2.
    const TRect r(Width() - scroll - 4, 0, Width() - (copying ? 4 : 2),
                  Height() - (copying ? 4 : 2));
    const bool hot = inControl_ || overControl_;
    const bool dropped = CalendarShown();
    TCanvas* canvas = canvas_;
    int x = r.Left + scroll / 2 - 1, y = r.Top + Height() / 2;
    // Not hot: the button is filled with the control's colour, so only the arrow stands out.
    if (!hot) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
        canvas->Pen()->SetColor(Color());
    } else {
        if (VisualStylesEnabled()) {
            ThemeServices()->DrawElement(
                canvas->Handle(),
                TThemeServices::GetElementDetails(dropped ? ttbButtonPressed : ttbButtonHot), r);
        } else {
            canvas->Brush()->SetColor(flatButtonColor_);
            TRect inside;
            // Button-face colour gets a 3D bevel, reversed while the calendar is dropped. Other
            // colours get a coloured border.
            if (flatButtonColor_ == clBtnFace)
                inside = dropped ? DrawBevel(canvas, r, clBtnShadow, clBtnHighlight, 1, AllSides)
                                 : DrawBevel(canvas, r, clBtnHighlight, clBtnShadow, 1, AllSides);
            else
                inside = DrawColorBorder(canvas, r, flatButtonColor_, dropped ? fsStatus : fsPopup);
            canvas->FillRect(inside);
        }
        canvas->Pen()->SetColor(flatButtonColor_);
        // While dropped, the arrow moves one pixel right and down to look pressed.
        x = r.Left + scroll / 2 + (dropped ? 1 : 0);
        y = r.Top + Height() / 2 + (dropped ? 1 : 0);
    }
    canvas->Brush()->SetColor(Enabled() ? clBlack : clBtnShadow);
    // A downward triangle with its tip at (x, y), 10 pixels wide and 5 high. It is grey when the
    // picker is disabled.
    canvas->Polygon({{x, y}, {x - 5, y - 5}, {x + 5, y - 5}});
}

// The calendar's first day of the week, then its style and size.
void TUiDateTimePicker::PrepareCalendar() {
    HWND calendar = MonthCalHandle();
    if (!calendar) return;
    SendFirstDayOfWeek();
    // The three style bits are set or cleared from the properties each time the calendar drops.
    LONG_PTR style = GetWindowLongPtrA(calendar, GWL_STYLE);
    auto setStyle = [&style](LONG_PTR bit, bool on) { style = on ? style | bit : style & ~bit; };
    setStyle(MCS_NOTODAY, !showToday_);
    setStyle(MCS_NOTODAYCIRCLE, !showTodayCircle_);
    setStyle(MCS_WEEKNUMBERS, showWeekNumbers_);
    SetWindowLongPtrA(calendar, GWL_STYLE, style);
    RECT bounds{};
    GetWindowRect(calendar, &bounds);
    int width = bounds.right - bounds.left + 4;
    if (showWeekNumbers_) {
        HDC dc = GetDC(calendar);
        HGDIOBJ old = SelectObject(dc, Font()->Handle());
        SIZE extent{};
        // With week numbers, the width of this sample text in the picker's font is added to the
        // calendar's width.
        GetTextExtentPoint32A(dc, " 33   ", 6, &extent);
        SelectObject(dc, old);
        ReleaseDC(calendar, dc);
        width += extent.cx;
    }
    // Several months are shown by multiplying one month's size by columns and rows. For example, a
    // 176-pixel month widened to 180, with 2 columns, gives 360.
    SetWindowPos(calendar, nullptr, 0, 0, dropColumns_ * width,
                 dropRows_ * (bounds.bottom - bounds.top), SWP_NOMOVE | SWP_NOZORDER);
}

void TUiDateTimePicker::PaintTo(HDC dc, int x, int y) {
    // Without a visible frame, or with themes, the base class paints the copy.
    if (!FrameVisible() || UseThemes()) return TFramedPicker::PaintTo(dc, x, y);
    struct TPaintCopy {
        TUiDateTimePicker* picker;
        HDC dc;
        int saved;
        // Restores the device context and clears csPaintCopy on every way out, including
        // exceptions.
        ~TPaintCopy() {
            RestoreDC(dc, saved);
            picker->ControlState.erase(csPaintCopy);
        }
    } copy{this, dc, SaveDC(dc)};
    ControlState.insert(csPaintCopy);
    SetWindowOrgEx(dc, -x, -y, nullptr);
    IntersectClipRect(dc, 0, 0, Width(), Height());
    {
        // The binding ends before the client is painted, since WM_PAINT binds the canvas to the
        // same DC again.
        TCanvasBinding binding(canvas_, dc);
        DrawFrame(canvas_, Width(), Height(), FrameStyle(), Color(), FrameColor(), FrameSides(),
                  false);
    }
    // The client is drawn 2 pixels further in, inside the frame just drawn. Its WM_PAINT also
    // draws the flat button, trimmed for the copy.
    SetWindowOrgEx(dc, -x - 2, -y - 2, nullptr);
    IntersectClipRect(dc, 0, 0, Width(), Height());
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

void TUiDateTimePicker::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_PAINT:
        TFramedPicker::Dispatch(message);
        // Only the combo-box mode has a drop button; it is drawn with the DC from WParam after the
        // system has painted.
        if (FrameVisible() && !UseThemes() && DateMode() == dmComboBox && flatButtons_ &&
            canvas_ && HandleAllocated()) {
            TCanvasBinding binding(canvas_, reinterpret_cast<HDC>(message.WParam));
            PaintFlatButton();
        }
        return;
    case CM_PARENTCOLORCHANGED:
        TFramedPicker::Dispatch(message);
        // Also when the picker keeps a colour of its own.
        if (FrameVisible()) RepaintFrame();
        return;
    case CN_NOTIFY:
        // The calendar exists once DTN_DROPDOWN arrives, so its style and size can be set before
        // it is seen.
        if (message.NMHdr()->code == DTN_DROPDOWN) PrepareCalendar();
        return TFramedPicker::Dispatch(message);
    default:
        TFramedPicker::Dispatch(message);
    }
}
