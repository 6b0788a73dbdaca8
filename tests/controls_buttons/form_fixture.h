// The shown form of the control tests with a mouse move, a snapshot of the form's painted
// pixels, guarded controls placed on a form and a glyph bitmap to give them.
#pragma once

#include "freed_object_guard.h"
#include "shown_form.h"

// The form's client area as the form paints it now, read pixel by pixel.
class Snapshot : public PixelGrid {
public:
    explicit Snapshot(TWinControl* form) {
        HDC screen = GetDC(nullptr);
        Capture(screen, form->ClientWidth(), form->ClientHeight(),
                [form](HDC dc) { form->PaintTo(dc, 0, 0); });
        ReleaseDC(nullptr, screen);
    }
    // Pixels of `color` inside the rectangle.
    int Count(const TRect& r, TColor color) const {
        const TColor rgb = ColorToRGB(color);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += At(x, y) == rgb;
        return n;
    }
};

class FormTest : public ShownFormTest {
protected:
    void MoveMouse(int x, int y) {
        PostMessageA(form->WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        Application->ProcessMessages();
    }
};

// A guarded control of class T on the form at (10, 10), of the size.
template <class T> T* Placed(TForm* form, int width, int height) {
    auto* control = new TGuarded<T>(form);
    control->SetParent(form);
    control->SetBounds(10, 10, width, height);
    return control;
}

// A 60 x 40 olive bitmap with a red disc from (4, 4) to (56, 36).
inline void DrawDisc(TBitmap& bitmap) {
    bitmap.SetSize(60, 40);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clOlive);
    canvas->FillRect(TRect(0, 0, 60, 40));
    canvas->Brush()->SetColor(clRed);
    canvas->Pen()->SetColor(clRed);
    canvas->Ellipse(4, 4, 57, 37);
}
