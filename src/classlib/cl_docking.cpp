/*
 * Lays out the controls docked in one site as equal zones, each with a grabber strip that carries
 * a close box and two raised lines, and handles clicks on those strips. Sites aligned top or
 * bottom put the zones side by side; any other alignment stacks them. TDockTree keeps the zone
 * order in zones_. Insertions, removals and EndUpdate recompute the bounds of every visible zone
 * through ResetBounds, which does nothing while updateCount_ is above zero. TFloatingDockForm is a
 * sizable tool window whose clients fill it, and it releases itself once its last client leaves.
 */
#include "cl_docking.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// TDockTree

bool TDockTree::GrabbersOnLeft() const {
    // Sites aligned to top or bottom lay the zones out left to right, with the grabber on each
    // zone's left. Any other alignment stacks them top to bottom, with the grabber on top.
    return dockSite_->Align() == alTop || dockSite_->Align() == alBottom;
}

// Zone order follows zones_. Hidden controls and the one marked replacing_ take no space, so the
// remaining zones share the site.
std::vector<TControl*> TDockTree::VisibleZones() const {
    std::vector<TControl*> visible;
    for (TControl* control : zones_)
        if (control->Visible() && control != replacing_) visible.push_back(control);
    return visible;
}

// Splits the adjusted client area evenly along the layout axis. Each edge is computed by integer
// division, so neighbouring zones meet without gaps and the last zone ends exactly at the edge.
// With width 300 and count 3, index 1 spans 100 to 200. A count of zero or less returns the whole
// client area.
TRect TDockTree::ZoneRect(int index, int count) {
    TRect client = dockSite_->ClientRect();
    dockSite_->AdjustClientRect(client);
    if (count <= 0) return client;
    if (GrabbersOnLeft()) {
        const int width = client.Width();
        return Rect(client.Left + width * index / count, client.Top,
                    client.Left + width * (index + 1) / count, client.Bottom);
    }
    const int height = client.Height();
    return Rect(client.Left, client.Top + height * index / count, client.Right,
                client.Top + height * (index + 1) / count);
}

// A call made when the count is already zero is ignored. The call that brings the count to zero
// lays everything out once.
void TDockTree::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) ResetBounds(true);
}

// Leaves rect unchanged for a control that is not a visible zone. Otherwise it gives the full
// zone, grabber strip included.
void TDockTree::GetControlBounds(TControl* control, TRect& rect) {
    const std::vector<TControl*> visible = VisibleZones();
    const auto found = std::find(visible.begin(), visible.end(), control);
    if (found == visible.end()) return;
    rect = ZoneRect(static_cast<int>(found - visible.begin()), static_cast<int>(visible.size()));
}

// Removing the control first keeps it in the list only once, even when it is only being moved. A
// left or top drop goes before dropControl and any other drop goes after it. With no known
// dropControl the control goes to the front or the end. Align is cleared so alignment does not
// override the bounds set here.
void TDockTree::InsertControl(TControl* control, TAlign insertAt, TControl* dropControl) {
    zones_.erase(std::remove(zones_.begin(), zones_.end(), control), zones_.end());
    const bool before = insertAt == alLeft || insertAt == alTop;
    auto position = std::find(zones_.begin(), zones_.end(), dropControl);
    if (position == zones_.end())
        position = before ? zones_.begin() : zones_.end();
    else if (!before)
        ++position;
    zones_.insert(position, control);
    control->SetAlign(alNone);
    ResetBounds(true);
}

void TDockTree::RemoveControl(TControl* control) {
    zones_.erase(std::remove(zones_.begin(), zones_.end(), control), zones_.end());
    ResetBounds(true);
}

// The flag is unused. Every visible zone gets its zone rect minus the grabber strip.
void TDockTree::ResetBounds(bool) {
    if (updateCount_ > 0) return;
    const std::vector<TControl*> visible = VisibleZones();
    for (size_t i = 0; i < visible.size(); ++i) {
        TRect rect = ZoneRect(static_cast<int>(i), static_cast<int>(visible.size()));
        AdjustDockRect(visible[i], rect);
        visible[i]->SetBoundsRect(rect);
    }
    dockSite_->Invalidate();
}

// Shrinks the rect by the grabber strip, on the side that GrabbersOnLeft picks.
void TDockTree::AdjustDockRect(TControl*, TRect& rect) {
    if (GrabbersOnLeft())
        rect.Left += grabberSize_;
    else
        rect.Top += grabberSize_;
}

// Reverses AdjustDockRect around the control's bounds, which gives back its zone including the
// grabber strip. With Left 20 and grabberSize_ 12, the inner Left is 32 and the frame Left is
// 2*20-32 = 8. Sides that AdjustDockRect leaves alone come out unchanged.
TRect TDockTree::FrameRect(TControl* control) {
    const TRect bounds = control->BoundsRect();
    TRect inner = bounds;
    AdjustDockRect(control, inner);
    return Rect(2 * bounds.Left - inner.Left, 2 * bounds.Top - inner.Top,
                2 * bounds.Right - inner.Right, 2 * bounds.Bottom - inner.Bottom);
}

// A square one pixel inside the grabber strip. It sits at the strip's top for a left grabber and
// at its right end for a top grabber.
TRect TDockTree::CloseBox(TControl* control) {
    const TRect frame = FrameRect(control);
    if (GrabbersOnLeft())
        return Rect(frame.Left + 1, frame.Top + 1, frame.Left + grabberSize_ - 1,
                    frame.Top + grabberSize_ - 1);
    return Rect(frame.Right - grabberSize_ + 1, frame.Top + 1, frame.Right - 1,
                frame.Top + grabberSize_ - 1);
}

// Draws the close button, then two parallel 3-pixel raised lines, three pixels apart, running
// along the strip from past the close box to the far end.
void TDockTree::PaintDockFrame(TCanvas* canvas, TControl* control, const TRect& rect) {
    HDC dc = canvas->Handle();
    RECT close = ToRECT(CloseBox(control));
    DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    RECT line;
    if (GrabbersOnLeft()) {
        const int x = rect.Left + grabberSize_ / 2 - 2;
        line = {x, close.bottom + 2, x + 3, rect.Bottom - 2};
        DrawEdge(dc, &line, BDR_RAISEDINNER, BF_RECT);
        OffsetRect(&line, 3, 0);
    } else {
        const int y = rect.Top + grabberSize_ / 2 - 2;
        line = {rect.Left + 2, y, close.left - 2, y + 3};
        DrawEdge(dc, &line, BDR_RAISEDINNER, BF_RECT);
        OffsetRect(&line, 0, 3);
    }
    DrawEdge(dc, &line, BDR_RAISEDINNER, BF_RECT);
}

// The canvas only borrows the caller's DC. The handle is detached on both the normal path and the
// exception path before the canvas goes away.
void TDockTree::PaintSite(HDC dc) {
    TCanvas canvas;
    canvas.SetHandle(dc);
    try {
        for (TControl* control : VisibleZones()) PaintDockFrame(&canvas, control, FrameRect(control));
    } catch (...) {
        canvas.SetHandle(nullptr);
        throw;
    }
    canvas.SetHandle(nullptr);
}

// Without a visible dropControl among the zones, the preview is the whole client area. Otherwise
// it is dropControl's zone halved toward dropAlign; alRight on a zone from 0 to 200 keeps 100 to
// 200. The result is in screen coordinates.
void TDockTree::PositionDockRect(TControl*, TControl* dropControl, TAlign dropAlign,
                                 TRect& dockRect) {
    TRect rect = ZoneRect(0, 1);
    const bool inZones = std::find(zones_.begin(), zones_.end(), dropControl) != zones_.end();
    if (inZones && dropControl->Visible()) {
        GetControlBounds(dropControl, rect);
        switch (dropAlign) {
        case alLeft: rect.Right = (rect.Left + rect.Right) / 2; break;
        case alRight: rect.Left = (rect.Left + rect.Right) / 2; break;
        case alTop: rect.Bottom = (rect.Top + rect.Bottom) / 2; break;
        case alBottom: rect.Top = (rect.Top + rect.Bottom) / 2; break;
        default: break;
        }
    }
    const TPoint origin = dockSite_->ClientToScreen(rect.TopLeft());
    dockRect = Bounds(origin.X, origin.Y, rect.Width(), rect.Height());
}

// A point inside the frame but outside the control's bounds lies on its grabber strip.
TControl* TDockTree::GrabberAt(TPoint point) {
    for (TControl* control : VisibleZones()) {
        if (FrameRect(control).Contains(point) && !control->BoundsRect().Contains(point))
            return control;
    }
    return nullptr;
}

// Only left presses and double clicks on a grabber are handled and consumed. The close box hides
// the control, and a double click elsewhere on the strip floats it at its current screen position.
// A plain press elsewhere on the strip is consumed with no action.
bool TDockTree::MouseMessage(TMessage& message) {
    if (message.Msg != WM_LBUTTONDOWN && message.Msg != WM_LBUTTONDBLCLK) return false;
    const TPoint point = message.Pos();
    TControl* control = GrabberAt(point);
    if (!control) return false;
    if (CloseBox(control).Contains(point)) {
        control->SetVisible(false);
    } else if (message.Msg == WM_LBUTTONDBLCLK) {
        const TPoint origin = dockSite_->ClientToScreen(control->BoundsRect().TopLeft());
        control->ManualFloat(Bounds(origin.X, origin.Y, control->Width(), control->Height()));
    }
    message.Result = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TFloatingDockForm

TFloatingDockForm::TFloatingDockForm(TComponent* owner) : TCustomForm(owner) {
    SetBorderStyle(bsSizeToolWin);
    SetDockSite(true);
}

// The client fills the floating form.
void TFloatingDockForm::DoAddDockClient(TControl* client, const TRect& rect) {
    TCustomForm::DoAddDockClient(client, rect);
    client->SetAlign(alClient);
}

// The form releases itself once its last client leaves.
void TFloatingDockForm::DoRemoveDockClient(TControl* client) {
    TCustomForm::DoRemoveDockClient(client);
    client->SetAlign(alNone);
    if (DockClientCount() == 0) Release();
}
