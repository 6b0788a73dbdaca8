// The chart editors' controls on screen: the flat combo box, drawn flat while it has neither the
// mouse nor the focus, and the colour button's box of its colour.
#include <gtest/gtest.h>

#include "PlotEditors.h"
#include "cl_forms.h"

namespace {

// A form for the controls, shown with the mouse far away from it.
struct ScreenForm {
    ScreenForm() {
        Application->Initialize();
        form->SetBounds(30, 30, 300, 120);
    }
    template <class T> T* Place(int left, int top, int width, int height) {
        auto* control = new T(owner.get());
        control->SetParent(form);
        control->SetBounds(left, top, width, height);
        return control;
    }
    void Show() {
        SetCursorPos(1000, 900);
        form->Show();
    }
    TOwnedPtr<TComponent> owner{new TComponent(nullptr)};
    TForm* form = new TForm(owner.get());
};

TEST(ComboFlat, TheDropDownButtonIsOutlinedAtTheCaptionButtonsWidth) {
    ScreenForm screen;
    auto* edit = screen.Place<TEdit>(10, 10, 100, 21);
    auto* combo = screen.Place<TComboFlat>(10, 50, 150, 21);
    combo->SetColor(clYellow);
    screen.Show();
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
    ScreenForm screen;
    auto* button = screen.Place<TButtonColor>(10, 10, 100, 40);
    button->LinkProperty(screen.form, "");
    button->GetColorProc = [] { return clLime; };
    screen.Show();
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
