// The chart editors' flat combo box, drawn flat on screen while it has neither the mouse nor
// the focus.
#include <gtest/gtest.h>

#include "PlotEditors.h"
#include "cl_forms.h"

namespace {

TEST(ComboFlat, TheDropDownButtonIsOutlinedAtTheCaptionButtonsWidth) {
    Application->Initialize();
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    auto* form = new TForm(owner.get());
    form->SetBounds(30, 30, 300, 120);
    auto* edit = new TEdit(owner.get());
    edit->SetParent(form);
    edit->SetBounds(10, 10, 100, 21);
    auto* combo = new TComboFlat(owner.get());
    combo->SetParent(form);
    combo->SetBounds(10, 50, 150, 21);
    combo->SetColor(clYellow);
    SetCursorPos(1000, 900);
    form->Show();
    edit->SetFocus();
    Application->ProcessMessages();
    combo->Invalidate();
    UpdateWindow(combo->Handle());
    ASSERT_FALSE(combo->MouseInside());
    ASSERT_FALSE(combo->Focused());
    const TRect client = combo->ClientRect();
    const int y = (client.Top + client.Bottom) / 2;
    const int left = client.Right - GetSystemMetrics(SM_CXSIZE) - 2;
    HDC dc = GetDC(combo->Handle());
    const COLORREF edge = GetPixel(dc, left, y), before = GetPixel(dc, left - 1, y);
    ReleaseDC(combo->Handle(), dc);
    EXPECT_EQ(edge, COLORREF(ColorToRGB(clWindow)));
    EXPECT_EQ(before, COLORREF(clYellow));
}

}  // namespace
