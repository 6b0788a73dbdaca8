// The buffered paint box: rendering is asked for only when the size changed, the buffer's
// pixels reach the window, the colour without a handler, the design-time outline and the
// arrow keys.
#include <gtest/gtest.h>

#include "BufferedPaintBox.h"
#include "freed_object_guard.h"
#include "test_pump.h"

namespace {

// Registers the shared controls environment during static initialisation, before any test runs;
// gtest takes ownership of the object, and the pointer is kept only so the call has somewhere to
// go.
const auto* environment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

class PaintBoxTest : public ::testing::Test {
protected:
    // Each test gets a fresh form and a 120 by 80 box at (20, 10). The box is created with the
    // form as its owner and parent, and TearDown frees only the form.
    void SetUp() override {
        form = new TForm(nullptr);
        form->SetBounds(10, 10, 300, 200);
        box = new TBufferedPaintBox(form);
        box->SetParent(form);
        box->SetBounds(20, 10, 120, 80);
    }
    void TearDown() override { form->Free(); }

    // Draws a red buffer with a blue square at (10, 10)-(30, 30) and counts the requests.
    void RenderSquare() {
        // The handler fills the whole buffer at whatever size it has when called, so after a
        // resize the red covers the new area. It also checks that the box passes itself as the
        // sender.
        box->OnNeedRender = [this](TObject* sender) {
            EXPECT_EQ(sender, box);
            ++renders;
            TCanvas* canvas = box->Buffer()->Canvas();
            canvas->Brush()->SetColor(clRed);
            canvas->FillRect(TRect(0, 0, box->Buffer()->Width(), box->Buffer()->Height()));
            canvas->Brush()->SetColor(clBlue);
            canvas->FillRect(TRect(10, 10, 30, 30));
        };
    }
    // Paints the control into a bitmap of its size filled with `background` and returns it.
    TOwnedPtr<TBitmap> Snapshot(TColor background = clWhite) {
        // The picture is filled with `background` first, so any pixel the box leaves unpainted
        // keeps that colour. PaintTo then draws the control at the picture's origin.
        TOwnedPtr<TBitmap> picture(new TBitmap);
        picture->SetSize(box->Width(), box->Height());
        picture->Canvas()->Brush()->SetColor(background);
        picture->Canvas()->FillRect(TRect(0, 0, box->Width(), box->Height()));
        box->PaintTo(picture->Canvas()->Handle(), 0, 0);
        return picture;
    }
    // Invalidate followed by UpdateWindow makes the paint happen synchronously instead of waiting
    // in the queue. ProcessMessages then drains whatever the Show posted.
    void ShowAndPaint() {
        form->Show();
        box->Invalidate();
        UpdateWindow(box->Handle());
        Application->ProcessMessages();
    }

    TForm* form = nullptr;
    TBufferedPaintBox* box = nullptr;
    int renders = 0;
};

TEST_F(PaintBoxTest, NewBoxIsOpaqueWithAnEmptyBufferAndWantsTheArrowKeys) {
    EXPECT_EQ(box->Version(), "1.00.00");
    EXPECT_TRUE(box->ControlStyle.count(csOpaque));
    EXPECT_EQ(box->Color(), clWindow);
    EXPECT_TRUE(box->Buffer()->Empty());
    // The dialog code must be exactly DLGC_WANTARROWS, with no other flag set.
    EXPECT_EQ(SendMessageA(box->Handle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(PaintBoxTest, FirstPaintRendersOnceAndTheBufferReachesTheScreen) {
    RenderSquare();
    ShowAndPaint();
    // One request, although Show and the forced paint could both paint: a second paint at an
    // unchanged size does not ask again.
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(box->Buffer()->Width(), 120);
    EXPECT_EQ(box->Buffer()->Height(), 80);

    HDC screen = GetDC(box->Handle());
    // These are read straight from the window: (5, 5) lies outside the square, (20, 20) inside it,
    // and (119, 79) is the last pixel of the 120 by 80 area, so the whole buffer was copied.
    EXPECT_EQ(GetPixel(screen, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 20, 20), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(screen, 119, 79), RGB(255, 0, 0));
    ReleaseDC(box->Handle(), screen);

    auto picture = Snapshot();
    // The snapshot reuses the buffer, so the count stays at 1. FillRect excludes the right and
    // bottom edges, which is why (29, 29) is blue and (30, 30) is red.
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(picture->Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(picture->Canvas()->Pixels(10, 10), clBlue);
    EXPECT_EQ(picture->Canvas()->Pixels(29, 29), clBlue);
    EXPECT_EQ(picture->Canvas()->Pixels(30, 30), clRed);
}

TEST_F(PaintBoxTest, OwnerDrawingShowsAfterInvalidateWithoutAnotherRequest) {
    RenderSquare();
    ShowAndPaint();
    // This draws into the buffer without a request. The lime pixel at (55, 45) then shows in the
    // snapshot while renders stays at 1, so a paint at the same size copies the buffer as it
    // stands.
    box->Buffer()->Canvas()->Brush()->SetColor(clLime);
    box->Buffer()->Canvas()->FillRect(TRect(50, 40, 60, 50));
    auto picture = Snapshot();
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(picture->Canvas()->Pixels(55, 45), clLime);
    EXPECT_EQ(picture->Canvas()->Pixels(20, 20), clBlue);
}

TEST_F(PaintBoxTest, ResizingAsksForRenderingAgainAtTheNewSize) {
    RenderSquare();
    ShowAndPaint();
    // Growing the box to 200 by 150 makes the next paint resize the buffer and ask again. Red at
    // (199, 149) shows that the handler filled the full new size.
    box->SetBounds(20, 10, 200, 150);
    ShowAndPaint();
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(box->Buffer()->Width(), 200);
    EXPECT_EQ(box->Buffer()->Height(), 150);
    auto picture = Snapshot();
    EXPECT_EQ(picture->Canvas()->Pixels(199, 149), clRed);
    EXPECT_EQ(renders, 2);
}

TEST_F(PaintBoxTest, WithoutAHandlerTheBoxShowsItsColour) {
    box->SetColor(clYellow);
    auto picture = Snapshot();
    EXPECT_EQ(box->Buffer()->Width(), 120);
    EXPECT_EQ(picture->Canvas()->Pixels(0, 0), clYellow);
    EXPECT_EQ(picture->Canvas()->Pixels(119, 79), clYellow);
}

TEST_F(PaintBoxTest, WhileDesignedOnlyADashedOutlineIsDrawn) {
    RenderSquare();
    box->SetColor(clYellow);
    // In design mode the handler set by RenderSquare is never called, and the buffer stays empty
    // even though the box was painted.
    box->IncludeState(csDesigning);
    auto picture = Snapshot(clAqua);
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(box->Buffer()->Empty());
    // The outline leaves the inside as it was: the snapshot's colour, not the box's.
    EXPECT_EQ(picture->Canvas()->Pixels(60, 40), clAqua);
    // This counts black pixels along the top row (y 0) and the bottom row (y 79). More than 40 but
    // fewer than 110 of the 120 means a line is drawn but broken into dashes.
    for (int y : {0, 79}) {
        int dashes = 0;
        for (int x = 0; x < 120; ++x) dashes += picture->Canvas()->Pixels(x, y) == clBlack;
        EXPECT_GT(dashes, 40) << y;
        EXPECT_LT(dashes, 110) << y;
    }
}

// The owner may free the box from its rendering handler: the paint then leaves the box alone.
TEST_F(PaintBoxTest, ARenderingHandlerThatFreesTheBoxEndsItsPaint) {
    // A second, guarded box in the same form; its handler frees the box on the first request. The
    // local `renders` shadows the fixture's counter.
    auto* guarded = new TGuarded<TBufferedPaintBox>(form);
    guarded->SetParent(form);
    guarded->SetBounds(150, 10, 100, 60);
    int renders = 0;
    guarded->OnNeedRender = [&renders](TObject* sender) {
        // Only the first call frees the box, so a further request would show up as renders 2
        // rather than as a second free.
        if (renders++ == 0) sender->Free();
    };
    TFreedObjectGuard guard;
    ShowAndPaint();
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed box";
}

}  // namespace
