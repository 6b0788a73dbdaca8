/*
 * A graphic control that only reserves room in a row of controls. When Grooved is set it draws a
 * two-tone or themed separator line across its middle. When it is not grooved, it draws a dotted
 * outline in the designer and nothing at run time. Turning it with Orientation swaps its width and
 * height. Grooved and Orientation are registered as streamed properties when the program starts.
 */
#include "UiSpacer.h"

#include "UiPanel.h"
#include "UiThemeSrv.h"

namespace {
// The lambda runs once during static initialisation, so the properties and class are registered
// before any form is read. The bool exists only to hold its result.
const bool spacerPropertiesRegistered = [] {
    using C = TUiSpacer;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, OrdinalProperty<C>("Grooved", pkBool, &C::Grooved, &C::SetGrooved, false));
    RegisterProperty(meta, EnumProperty<C>("Orientation", &C::Orientation, &C::SetOrientation,
                                           OrientationIdents(), orHorizontal));
    RegisterClass(meta);
    return true;
}();
}  // namespace

// The default size is 8 wide and 25 high: a narrow upright strip, as a horizontal toolbar row
// expects.
TUiSpacer::TUiSpacer(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 8, 25); }

void TUiSpacer::SetGrooved(bool value) {
    // Repaints only when StoreChanged reports a new value, as SetOrientation relies on.
    if (StoreChanged(grooved_, value)) Invalidate();
}

// Only a turn swaps the sides: a spacer told the orientation it has (as a turning toolbar tells
// every spacer) would otherwise lie across its row.
void TUiSpacer::SetOrientation(TOrientation orientation) {
    if (!StoreChanged(orientation_, orientation)) return;
    // Turned, the spacer realigns its toolbar, whose OnResize may free the toolbar and the spacer.
    if (!InState(csLoading) && !Survives([this] { SetBounds(Left(), Top(), Height(), Width()); }))
        return;
    Invalidate();
}

void TUiSpacer::Paint() {
    TCanvas* canvas = Canvas();
    const TRect r = ClientRect();
    // The line runs along the longer side. For example, a 40 by 8 spacer draws a horizontal line.
    const bool wide = r.Width() > r.Height();
    if (!grooved_) {
        // Without a groove, nothing is painted at run time. Only the designer gets an outline, so
        // the spacer can still be seen and selected.
        if (!InState(csDesigning)) return;
        canvas->Pen()->SetStyle(psDot);
        canvas->Pen()->SetColor(clBlack);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(r);
        return;
    }
    if (ThemeServices()->GetThemesEnabled()) {
        const TThemedToolBar part = wide ? ttbSeparatorVertNormal : ttbSeparatorNormal;
        ThemeServices()->DrawElement(canvas->Handle(), TThemeServices::GetElementDetails(part), r);
        return;
    }
    canvas->Pen()->SetStyle(psSolid);
    if (wide) {
        // Shadow and highlight rows sit just above and at the centre. For example, a height of 8
        // from top 0 gives y = 3, so the lines are drawn on rows 3 and 4.
        const int y = (r.Bottom - r.Top) / 2 + r.Top - 1;
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->MoveTo(r.Left + 1, y);
        canvas->LineTo(r.Right, y);
        canvas->Pen()->SetColor(clBtnHighlight);
        canvas->MoveTo(r.Left + 1, y + 1);
        canvas->LineTo(r.Right, y + 1);
    } else {
        // This is the same centring along x: a width of 8 from left 0 puts the lines at columns 3
        // and 4.
        const int x = (r.Right - r.Left) / 2 + r.Left - 1;
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->MoveTo(x, r.Top + 1);
        canvas->LineTo(x, r.Bottom);
        canvas->Pen()->SetColor(clBtnHighlight);
        canvas->MoveTo(x + 1, r.Top + 1);
        canvas->LineTo(x + 1, r.Bottom);
    }
}
