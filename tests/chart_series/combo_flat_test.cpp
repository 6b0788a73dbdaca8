// The chart editors' controls on screen: the flat combo box, drawn flat while it has neither the
// mouse nor the focus, and the colour button's box of its colour.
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

// The colour button paints a box of its colour at its right, from (width - 19, height - 3q) to
// (width - 6, height - q) with q a quarter of its height; disabled, without the outline.
TEST(ColourButton, TheSymbolIsABoxOfTheColourAtTheRight) {
    Application->Initialize();
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    auto* form = new TForm(owner.get());
    form->SetBounds(30, 30, 300, 120);
    auto* button = new TButtonColor(owner.get());
    button->SetParent(form);
    button->SetBounds(10, 10, 100, 40);
    button->LinkProperty(form, "");
    button->GetColorProc = [] { return clLime; };
    SetCursorPos(1000, 900);
    form->Show();
    Application->ProcessMessages();
    auto pixel = [button](int x, int y) {
        UpdateWindow(button->Handle());
        HDC dc = GetDC(button->Handle());
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(button->Handle(), dc);
        return colour;
    };
    EXPECT_EQ(pixel(87, 20), COLORREF(clLime));
    EXPECT_EQ(pixel(81, 10), COLORREF(clBlack)) << "the outline";
    EXPECT_EQ(pixel(93, 29), COLORREF(clBlack));
    EXPECT_NE(pixel(80, 20), COLORREF(clLime));
    EXPECT_NE(pixel(87, 9), COLORREF(clLime));
    EXPECT_NE(pixel(87, 30), COLORREF(clLime));
    button->SetEnabled(false);
    EXPECT_EQ(pixel(81, 10), COLORREF(clLime)) << "no outline";
    EXPECT_EQ(pixel(87, 20), COLORREF(clLime));
}

}  // namespace
