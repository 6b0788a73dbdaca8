// A shown form with a list box on it, counted clicks and matches, rows clicked by the mouse, text
// widths as a screen DC measures them, and group-row gradients read in both directions.
#pragma once

#include "../controls_edits/edit_fixture.h"
#include "UiListBox.h"

class ListBoxTest : public EditFormTest {
protected:
    template <class T = TUiListBox> T* MakeList(std::initializer_list<const char*> items) {
        auto* list = Add<T>(10, 10, 150, 120);
        for (const char* item : items) list->Items()->Add(item);
        list->SetBeepOnInvalidKey(false);
        list->OnClick = [this](TObject*) { ++clicks; };
        list->OnMatch = [this](TObject*) { ++matches; };
        Focus(list);
        return list;
    }
    static TPoint RowCentre(TCustomListBox* list, int index) {
        const TRect r = list->ItemRect(index);
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    static void ClickRow(TCustomListBox* list, int index) {
        const TPoint p = RowCentre(list, index);
        PostClick(list->Handle(), p.X, p.Y);
        Pump();
    }
    static int TextWidth(TFont* font, const AnsiString& text) {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font->Handle());
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), text.Length(), &size);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return size.cx;
    }
    // Where the client area starts in the window (the frame's width).
    static int FrameWidth(TWinControl* control) {
        RECT window;
        GetWindowRect(control->Handle(), &window);
        return control->ClientToScreen(TPoint(0, 0)).X - window.left;
    }
    // A group row's gradient runs from red at its start to white at its end, the start being the
    // right end in right-to-left reading; y is a line of the row in client coordinates.
    static void ExpectRedToWhiteInBothDirections(TCustomListBox* list, const TRect& row, int y) {
        const int frame = FrameWidth(list);
        for (bool rightToLeft : {false, true}) {
            SCOPED_TRACE(rightToLeft);
            list->SetBiDiMode(rightToLeft ? bdRightToLeft : bdLeftToRight);
            WindowShot shot(list);
            const TColor left = shot.At(frame + row.Left + 1, frame + y);
            const TColor right = shot.At(frame + row.Right - 2, frame + y);
            const TColor red = rightToLeft ? right : left, white = rightToLeft ? left : right;
            EXPECT_GT(GetRValue(red), 0xE0);
            EXPECT_LT(GetGValue(red), 0x30);
            EXPECT_GT(GetGValue(white), 0xE0);
            EXPECT_GT(GetBValue(white), 0xE0);
        }
    }
    int clicks = 0;
    int matches = 0;
};

