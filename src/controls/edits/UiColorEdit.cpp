/*
 * Provides an edit control drawn as a colour swatch that drops down a colour picker in a popup
 * panel, and registers its streamed properties at static initialisation. DisplayColorPicker copies
 * every setting into a new picker. When the popup ends with a choice, it copies the selection,
 * custom colour and custom colours back and fires Change. WndProc drops key and right-button
 * messages except Alt+Down, so the text never changes. Dispatch treats the whole control as the
 * hit area and paints the face itself instead of the edit's text.
 */
#include "UiColorEdit.h"

#include "UiColorPicker.h"
#include "UiPopupPanel.h"
#include "cl_forms.h"
#include "cl_filer.h"

namespace {

const bool colorEditPropertiesRegistered = [] {
    using C = TUiColorEdit;
    const TMetaClass* meta = C::StaticClass();
    // SelectedColor defaults to clNone, which PaintFace draws as a hatch.
    RegisterProperty(meta, OrdinalProperty<C>("SelectedColor", pkColor, &C::SelectedColor,
                                              &C::SetSelectedColor, clNone));
    RegisterProperty(meta, OrdinalProperty<C>("CustomColor", pkColor, &C::CustomColor,
                                              &C::SetCustomColor, clWhite));
    RegisterProperty(meta, ComponentProperty<C, TUiCustomColors>("CustomColors", &C::CustomColors,
                                                                 &C::SetCustomColors));
    RegisterProperty(meta, ColorDlgOptionsProperty<C>());
    RegisterProperty(meta, OrdinalField("DefaultColor", pkColor, &C::DefaultColor, clHighlight));
    RegisterProperty(meta, StringField("CustomColorCaption", &C::CustomColorCaption));
    RegisterProperty(meta, StringField("DefaultColorCaption", &C::DefaultColorCaption));
    RegisterProperty(meta, StringField("NoColorCaption", &C::NoColorCaption));
    RegisterProperty(meta, OrdinalField("ShowColorHints", pkBool, &C::ShowColorHints, true));
    RegisterProperty(meta, OrdinalField("ShowNoColor", pkBool, &C::ShowNoColor, false));
    RegisterProperty(meta, OrdinalField("ShowCustomColor", pkBool, &C::ShowCustomColor, false));
    RegisterProperty(meta, OrdinalField("ShowDefaultColor", pkBool, &C::ShowDefaultColor, false));
    RegisterProperty(meta, OrdinalField("ShowSystemColors", pkBool, &C::ShowSystemColors, false));
    RegisterProperty(meta, BoolProperty<C>("DropButtonVisible", &C::DropButtonVisible,
                                           &C::SetDropButtonVisible, true));
    PublishProperties(meta, {"FlatButtons", "FlatButtonColor", "BorderStyle"});
    // The face is a swatch, not a text.
    HideProperties(meta, {"Text", "Alignment", "AutoSelect", "MaxLength", "PasswordChar",
                          "OEMConvert", "HideSelection", "Ctl3D", "ParentCtl3D"});
    RegisterClass(meta);
    return true;
}();

}  // namespace

TUiColorEdit::TUiColorEdit(TComponent* owner) : TUiCustomEdit(owner) {
    // Without csDoubleClicks, two quick clicks arrive as two single clicks.
    ControlStyle.erase(csDoubleClicks);
    SetParentColor(false);
    SetDropButtonVisible(true);
}

void TUiColorEdit::SetSelectedColor(TColor value) {
    if (StoreChanged(selectedColor_, value)) Invalidate();
}

void TUiColorEdit::SetCustomColors(TUiCustomColors* value) {
    // FreeNotification lets Notification clear the pointer when the custom colours component is
    // freed. A null value clears the link without registering.
    if (StoreChanged(customColors_, value) && value) value->FreeNotification(this);
}

void TUiColorEdit::Notification(TComponent* component, TOperation operation) {
    TUiCustomEdit::Notification(component, operation);
    if (operation == opRemove && component == customColors_) customColors_ = nullptr;
}

void TUiColorEdit::DropDown() {
    // The base drop-down may free the control through a handler. A read-only edit shows no picker.
    if (!Survives([this] { TUiCustomEdit::DropDown(); })) return;
    if (!ReadOnly()) DisplayColorPicker();
}

void TUiColorEdit::DisplayColorPicker() {
    TCustomForm* form = GetParentForm(this);
    // Without a parent form there is nowhere to place the panel.
    if (!form) return;
    WithDropDownPanel(this, [&](TUiPopupPanel* panel) {
        auto* picker = new TUiColorPicker(panel);
        // The picker stays hidden while its settings are copied in.
        picker->SetVisible(false);
        panel->SetParent(form);
        panel->Font()->SetName(Font()->Name());
        picker->SetNoColorCaption(NoColorCaption);
        picker->SetShowNoColor(ShowNoColor);
        picker->SetCustomColorCaption(CustomColorCaption);
        picker->SetDefaultColorCaption(DefaultColorCaption);
        picker->SetShowCustomColor(ShowCustomColor);
        picker->SetShowDefaultColor(ShowDefaultColor);
        picker->SetShowSystemColors(ShowSystemColors);
        picker->SetShowColorHints(ShowColorHints);
        picker->SetCustomColor(customColor_);
        picker->SetDefaultColor(DefaultColor);
        picker->SetSelectedColor(selectedColor_);
        picker->SetCustomColors(customColors_);
        picker->SetColorDlgOptions(colorDlgOptions_);
        // Flat frames carry over: a flat frame without themes, or a bold flat frame, gives the
        // picker a flat outer border in the frame colour.
        if ((FrameVisible() && !UseThemes() && FrameStyle() == fsFlat) || FrameStyle() == fsFlatBold) {
            picker->SetBorderOuter(fsFlat);
            picker->SetFlatColor(FrameColor());
        }
        PlaceInPopupPanel(panel, picker);
        // A click in the picker closes the panel.
        picker->OnClick = Bind(panel, &TUiPopupPanel::Close);
        // When Popup returns false, nothing is copied back and no change is told.
        if (!panel->Popup(this)) return;
        SetSelectedColor(picker->SelectedColor());
        // The custom colour goes straight into the field rather than through SetCustomColor.
        customColor_ = picker->CustomColor();
        SetCustomColors(picker->CustomColors());
        Change();
    });
}

void TUiColorEdit::WndProc(TMessage& message) {
    // Alt+Down is a system key-down of the down arrow with the Alt context bit set and neither
    // Shift nor Control held; GetKeyState is negative while a key is down.
    const bool altDown = message.Msg == WM_SYSKEYDOWN && message.WParam == VK_DOWN &&
                         (message.LParam & 0x20000000) && GetKeyState(VK_SHIFT) >= 0 &&
                         GetKeyState(VK_CONTROL) >= 0;
    // Key messages from WM_KEYFIRST up to 0x108 are all swallowed except Alt+Down, so typing
    // cannot edit the text.
    const bool key = message.Msg >= WM_KEYFIRST && message.Msg <= 0x108;
    // The edit's own text menu (on the right button's release) has nothing to act on.
    if ((key && !altDown) || message.Msg == WM_RBUTTONDOWN || message.Msg == WM_CONTEXTMENU)
        return;
    // The base handler may free the control; if it did, nothing after it runs.
    if (!Survives([&] { TUiCustomEdit::WndProc(message); })) return;
    if (message.Msg == WM_LBUTTONDOWN && !InState(csDesigning) && HandleAllocated()) {
        // After a left press the edit shows no caret and keeps no mouse capture.
        HideCaret(Handle());
        if (GetCapture() == Handle()) ReleaseCapture();
    }
}

void TUiColorEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_NCHITTEST:
        // The whole control is the button, its border too: the point is taken as over the
        // button and in the client area, so that a left click anywhere drops the picker down.
        TUiCustomEdit::Dispatch(message);
        SetMouseOverButton(true);
        message.Result = HTCLIENT;
        return;
    case WM_SETFOCUS:
        if (!Survives([&] { TUiCustomEdit::Dispatch(message); })) return;  // OnEnter freed it
        // The caret is hidden and the face repainted so the focus rectangle shows.
        HideCaret(Handle());
        return Invalidate();
    case WM_KILLFOCUS:
        TUiCustomEdit::Dispatch(message);
        // While dropped down the face stays drawn as active, so it is not repainted.
        if (!DroppedDown()) Invalidate();
        return;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // A DC passed in WParam is painted directly; BeginPaint and EndPaint are called only
        // without one.
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        if (!dc) dc = BeginPaint(Handle(), &paint);
        PaintFace(dc);
        if (!message.WParam) EndPaint(Handle(), &paint);
        // A Result of 0 marks the message handled, so the edit's own text painting never runs.
        message.Result = 0;
        return;
    }
    default:
        TUiCustomEdit::Dispatch(message);
    }
}

void TUiColorEdit::PaintFace(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.Font()->Assign(Font());
    canvas.Brush()->Assign(Brush());
    TRect client = ClientRect();
    canvas.FillRect(client);  // the margin round the face: the edit's own painting does not run
    TRect face(client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2);
    // The face draws as active while the control is focused or dropped down.
    const bool active = Focused() || DroppedDown();
    // clNone draws a diagonal hatch, darker when active.
    if (selectedColor_ == clNone) {
        const TColor hatch = active ? clBtnShadow : clBtnFace;
        canvas.Pen()->SetColor(hatch);
        canvas.Brush()->SetColor(hatch);
        canvas.Brush()->SetStyle(bsBDiagonal);
        canvas.Rectangle(face);
        canvas.Brush()->SetStyle(bsSolid);
    } else {
        RECT r = {face.Left, face.Top, face.Right, face.Bottom};
        // BF_ADJUST shrinks r to the inside of the raised edge, so the fill leaves the edge
        // visible.
        DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT | BF_FLAT | BF_ADJUST);
        canvas.Brush()->SetColor(selectedColor_);
        canvas.FillRect(TRect(r.left, r.top, r.right, r.bottom));
    }
    if (active) canvas.DrawFocusRect(face);
    // Detaching the DC keeps the canvas from holding on to the caller's or BeginPaint's DC after
    // it returns.
    canvas.SetHandle(nullptr);
}
