/*
 * Gives a framed panel that is a docking site a caption bar for each docked control in place of
 * the base dock tree's grabber. The constructor requires the site to be a TUiCustomPanel, makes
 * the two 8-point fonts, and outside design time chains the panel's WindowProc through
 * WindowProcHook; the destructor puts the previous procedure back only when it hooked it.
 * AdjustDockRect reserves the grabber strip and PaintDockFrame draws it on the same edge: the left
 * edge when the site is aligned top or bottom, the top edge otherwise. With the panel's
 * ShowDockClientCaptions off, the base frame is painted instead.
 */
#include "UiPanelDockManager.h"

#include "UiPanel.h"
#include "UiUtils.h"

namespace {
constexpr int PanelGrabberSize = 14;

// Raising instead of returning null means panel_ is never null once construction completes.
TUiCustomPanel* CheckedPanel(TWinControl* site) {
    auto* panel = dynamic_cast<TUiCustomPanel*>(site);
    if (!panel) throw EInvalidCast("Invalid class typecast");
    return panel;
}

TFont* NewFont(const char* name) {
    auto* font = new TFont();
    font->SetName(name);
    font->SetSize(8);
    return font;
}
}  // namespace

TUiPanelDockManager::TUiPanelDockManager(TWinControl* dockSite)
    : TDockTree(dockSite), panel_(CheckedPanel(dockSite)), captionFont_(NewFont("Verdana")),
      closeFont_(NewFont("Marlett")) {
    grabberSize_ = PanelGrabberSize;
    // At design time the window procedure is left as it is and hooked_ stays false, so the
    // destructor restores nothing.
    if (panel_->InState(csDesigning)) return;
    previousWindowProc_ = panel_->WindowProc;
    // The lambda captures this, so the hook must be taken out before the manager goes; the
    // destructor does that.
    panel_->WindowProc = [this](TMessage& message) { WindowProcHook(message); };
    hooked_ = true;
}

TUiPanelDockManager::~TUiPanelDockManager() {
    if (hooked_) panel_->WindowProc = previousWindowProc_;
    delete captionFont_;
    delete closeFont_;
}

void TUiPanelDockManager::WindowProcHook(TMessage& message) {
    // The repaint is requested before the message is passed on, so the grabbers are redrawn with
    // the focus that the message brings.
    if (message.Msg == WM_COMMAND || message.Msg == WM_MOUSEACTIVATE) panel_->Invalidate();
    previousWindowProc_(message);
}

bool TUiPanelDockManager::SiteAlignedHorizontally() const {
    return panel_->Align() == alTop || panel_->Align() == alBottom;
}

// The control is not used: every docked control loses GrabberSize pixels on the edge where
// PaintDockFrame draws its strip.
void TUiPanelDockManager::AdjustDockRect(TControl*, TRect& rect) {
    if (SiteAlignedHorizontally())
        rect.Left += GrabberSize();
    else
        rect.Top += GrabberSize();
}

void TUiPanelDockManager::DrawVertTitle(TCanvas* canvas, const AnsiString& text, const TRect& rect) {
    HDC dc = canvas->Handle();
    // With a baseline reference point and a font turned 90 degrees, the text starts 3 pixels above
    // the bottom and runs upward along a baseline 2 pixels in from the right edge; the old
    // alignment is put back at the end.
    const UINT savedAlign = SetTextAlign(dc, TA_BASELINE);
    OwnedGdiObject font(RotateFont(captionFont_, 90));
    SelectedObject selected(dc, font);
    SetTextColor(dc, ColorToRGB(clCaptionText));
    const RECT clip = ToRECT(rect);
    ExtTextOutA(dc, rect.Right - 2, rect.Bottom - 3, ETO_CLIPPED, &clip, text.c_str(),
                text.Length(), nullptr);
    SetTextAlign(dc, savedAlign);
}

void TUiPanelDockManager::DrawGrabber(TCanvas* canvas, TControl* control, const TRect& strip,
                                      bool vertical, const TRect& closeBox) {
    canvas->Font()->Assign(captionFont_);
    auto* windowed = dynamic_cast<TWinControl*>(control);
    // A control that is not windowed cannot hold focus, so it is always drawn in the active
    // caption colours.
    const bool active = !windowed || windowed->Focused();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(active ? clActiveCaption : clInactiveCaption);
    canvas->Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
    const AnsiString caption = control->Caption();
    if (vertical) {
        // The rotated caption paints only the cells of its letters; the band is filled first so
        // that it shows as one caption bar, as the horizontal caption's clipped text fills it.
        canvas->FillRect(strip);
        DrawVertTitle(canvas, caption, strip);
    } else {
        canvas->TextRect(strip, strip.Left + 2, strip.Top, caption);
    }
    // Only the face changes, so the close glyph keeps the size and caption colour set above.
    canvas->Font()->SetName(closeFont_->Name());
    canvas->TextRect(closeBox, closeBox.Left, closeBox.Top, "r");
}

void TUiPanelDockManager::PaintDockFrame(TCanvas* canvas, TControl* control, const TRect& rect) {
    if (!panel_->ShowDockClientCaptions()) {
        TDockTree::PaintDockFrame(canvas, control, rect);
        return;
    }
    // For a site aligned top or bottom the strip is the left 14 pixels with an 11 by 11 close box
    // 1 pixel in from the top left; otherwise the strip is the top 14 pixels and the close box
    // runs from 15 to 2 pixels in from the right, 1 to 12 pixels down.
    if (SiteAlignedHorizontally())
        DrawGrabber(canvas, control,
                    TRect(rect.Left, rect.Top, rect.Left + PanelGrabberSize, rect.Bottom), true,
                    TRect(rect.Left + 1, rect.Top + 1, rect.Left + 12, rect.Top + 12));
    else
        DrawGrabber(canvas, control,
                    TRect(rect.Left, rect.Top, rect.Right, rect.Top + PanelGrabberSize), false,
                    TRect(rect.Right - 15, rect.Top + 1, rect.Right - 2, rect.Top + 12));
}
