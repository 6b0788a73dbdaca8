/*
 * Provides editing aids for chart editors. The first is a colour dialog whose custom colours are
 * kept between calls in a global list that is freed when the unit is torn down. The second is a
 * button linked to an object and one of its properties: it forgets the object when that component
 * is freed, and it paints a symbol over its own face after each WM_PAINT. The colour button builds
 * on it, reading and writing an ordinal colour property through the property info. The last is a
 * drop-down list that paints over its 3D frame while it is neither hovered nor focused. Dialogs
 * and events can free their object mid-call, so these paths hold lifeline watches and return early
 * once the watch has ended.
 */
#include "PlotEditors.h"

#include "PlotCanvas3D.h"
#include "cl_lists.h"

// Stays null until the first dialog is accepted.
TStringList* PlotCustomEditColors = nullptr;

namespace {

struct EditorsUnit {
    // Frees the list when the static object is destroyed at unit teardown.
    ~EditorsUnit() { FreeAndNil(PlotCustomEditColors); }
} editorsUnit;

// A class-library canvas over a window's DC for as long as it lives.
class WindowCanvas {
public:
    // window_ and dc_ are declared before canvas_, so the DC exists when the constructor body
    // binds the canvas to it.
    explicit WindowCanvas(HWND window) : window_(window), dc_(GetDC(window)) {
        canvas_.SetHandle(dc_);
    }
    ~WindowCanvas() {
        // The canvas is detached before the DC is released, so it never holds a released handle.
        canvas_.SetHandle(nullptr);
        ReleaseDC(window_, dc_);
    }
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;
    TCanvas* Canvas() { return &canvas_; }

private:
    HWND window_;
    HDC dc_;
    TCanvas canvas_;
};

}  // namespace

TColor EditColor(TComponent* owner, TColor color) {
    TOwnedPtr<TColorDialog> dialog(new TColorDialog(owner));
    if (PlotCustomEditColors) dialog->CustomColors()->Assign(PlotCustomEditColors);
    dialog->SetColor(color);
    // What runs while the dialog is up may free its owner, and the dialog with it: then the
    // dialog counts as cancelled.
    const TLifeline::TWatch dialogAlive = dialog->Watch();
    const bool chosen = dialog->Execute();
    if (dialogAlive.Ended()) {
        (void)dialog.release();
        return color;
    }
    if (!chosen) return color;
    // The list is created only once a colour has been accepted.
    if (!PlotCustomEditColors) PlotCustomEditColors = new TStringList;
    PlotCustomEditColors->Assign(dialog->CustomColors());
    return dialog->Color();
}

bool EditColorDialog(TComponent* owner, TColor& color) {
    // A cancelled dialog hands back the same colour, so StoreChanged reports no change.
    return StoreChanged(color, EditColor(owner, color));
}

// ---------------------------------------------------------------------------------------------
// TPlotButton

TPlotButton::TPlotButton(TComponent* owner) : TButton(owner) { SetBounds(Left(), Top(), 75, 25); }

// A linked component that is freed is forgotten (Notification), so that painting and clicking
// never reach it.
void TPlotButton::LinkProperty(TObject* instance, const AnsiString& propertyName) {
    // Drops the free notification from the previously linked component. Objects that are not
    // components are never registered.
    if (auto* old = dynamic_cast<TComponent*>(instance_)) old->RemoveFreeNotification(this);
    instance_ = instance;
    // The property is looked up by name on the new object.
    if (instance) info_ = propertyName.IsEmpty() ? nullptr : FindProperty(instance, propertyName);
    if (auto* component = dynamic_cast<TComponent*>(instance)) component->FreeNotification(this);
    // Repaints the face so that the new object's symbol shows.
    Invalidate();
}

void TPlotButton::Notification(TComponent* component, TOperation operation) {
    TButton::Notification(component, operation);
    // Only the removal of the linked component clears the link. Other notifications only reach the
    // base class.
    if (operation != opRemove || component != instance_) return;
    instance_ = nullptr;
    info_ = nullptr;
    Invalidate();
}

void TPlotButton::PaintSymbol() {
    // Without a linked object or a window handle, nothing is drawn.
    if (!instance_ || !HandleAllocated()) return;
    WindowCanvas window(Handle());
    TPlotCanvas3D canvas;
    canvas.SetCanvas(window.Canvas());
    DrawSymbol(&canvas);
}

void TPlotButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            // The button paints itself first, so the symbol lands on top.
            TButton::Dispatch(message);
            PaintSymbol();
            return;
        case CM_TEXTCHANGED:
            TButton::Dispatch(message);
            Invalidate();
            return;
        case CM_ENABLEDCHANGED:
            TButton::Dispatch(message);
            // An enable change repaints at once, because symbols can depend on Enabled.
            Repaint();
            return;
        default:
            TButton::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TButtonColor

TColor TButtonColor::GetPlotColor() {
    // A set callback wins over the linked property.
    if (GetColorProc) return GetColorProc();
    // ColorToRGB turns system colours into plain RGB. A property without a getter reads as clNone.
    if (Instance() && Info() && Info()->GetOrd) return ColorToRGB(Info()->GetOrd(Instance()));
    return clNone;
}

void TButtonColor::SetPlotColor(TColor color) {
    // A property without a setter leaves the colour unchanged.
    if (Instance() && Info() && Info()->SetOrd) Info()->SetOrd(Instance(), color);
}

void TButtonColor::Click() {
    if (Instance()) {
        const TLifeline::TWatch self = Watch();
        TColor color = GetPlotColor();
        // The button itself owns the dialog, so freeing the button while the dialog is up also
        // frees the dialog.
        const bool changed = EditColorDialog(this, color);
        // Freed while its dialog was up: nothing of it is left to write or click.
        if (self.Ended()) return;
        if (changed) {
            SetPlotColor(color);
            Repaint();
        }
    }
    // The base Click runs even when no object is linked.
    TPlotButton::Click();
}

void TButtonColor::DrawSymbol(TPlotCanvas3D* canvas) {
    const TColor color = GetPlotColor();
    if (color == clNone) return;
    // For a 75 by 25 button, q is 6 and the box spans x 56 to 69 and y 7 to 19: right-aligned and
    // centred vertically.
    const int q = Height() / 4;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    // A disabled button draws its colour box without an outline.
    if (!Enabled()) canvas->Pen()->SetStyle(psClear);
    canvas->Rectangle(Width() - 19, Height() - 3 * q, Width() - 6, Height() - q);
}

// ---------------------------------------------------------------------------------------------
// TComboFlat

TComboFlat::TComboFlat(TComponent* owner) : TComboBox(owner) {
    SetStyle(csDropDownList);
    SetItemHeight(13);
    SetBounds(Left(), Top(), Width(), 21);
}

void TComboFlat::PaintFlat() {
    // The flat look is drawn only while the box is neither hovered nor focused.
    if (mouseInside_ || Focused() || !HandleAllocated()) return;
    WindowCanvas window(Handle());
    TCanvas* canvas = window.Canvas();
    const TRect client = ClientRect();
    canvas->Brush()->SetStyle(bsClear);
    // With a clear brush, the two rectangles cover the two outer pixel rings with the button-face
    // colour, hiding the 3D border.
    canvas->Pen()->SetColor(clBtnFace);
    canvas->Rectangle(client);
    canvas->Rectangle(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1);
    // The drop-down button area is SM_CXSIZE plus 2 pixels wide from the right.
    const int buttonLeft = client.Right - GetSystemMetrics(SM_CXSIZE) - 2;
    canvas->Pen()->SetColor(clWindow);
    canvas->Rectangle(buttonLeft, client.Top + 1, client.Right - 1, client.Bottom - 1);
    canvas->MoveTo(client.Right - 2, client.Top);
    canvas->LineTo(client.Right - 2, client.Bottom);
}

void TComboFlat::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case WM_PAINT:
            TComboBox::Dispatch(message);
            PaintFlat();
            return;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE:
        case CM_ENTER:
        case CM_EXIT: {
            // The events these run (mouse enter and leave, OnEnter, OnExit) may free the box.
            const TLifeline::TWatch self = Watch();
            TComboBox::Dispatch(message);
            if (self.Ended()) return;
            // Only CM_MOUSEENTER counts as inside. CM_ENTER clears the flag, but focus alone
            // already stops the flat painting.
            mouseInside_ = message.Msg == CM_MOUSEENTER;
            Repaint();
            return;
        }
        default:
            TComboBox::Dispatch(message);
    }
}
