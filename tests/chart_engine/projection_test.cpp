// The GDI chart canvas's drawing cycle (buffer, showing, redrawing), its three projections and
// their inverse, and clip regions that nest.
#include <gtest/gtest.h>

#include <functional>

#include "PlotView3D.h"
#include "chart_test_support.h"

namespace {

TEST(ChartBuffer, BufferedDrawingHappensAtTheOriginAndIsShownAtTheRectangle) {
    auto destination = FilledBitmap(120, 80, clWhite);
    TPlotCanvas3D canvas;
    // With buffering, InitWindow hands back a rectangle of the same 100 by 50 size but at the
    // origin, and drawing goes to the buffer's canvas.
    const TRect drawn =
        canvas.InitWindow(destination->Canvas(), nullptr, clWhite, false, Rect(10, 20, 110, 70));
    EXPECT_EQ(drawn, Rect(0, 0, 100, 50));
    ASSERT_NE(canvas.Buffer(), nullptr);
    EXPECT_EQ(canvas.TargetCanvas(), canvas.Buffer()->Canvas());
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(drawn);
    // ShowImage copies the buffer into the rectangle on the destination and returns drawing to the
    // destination canvas.
    canvas.ShowImage(destination->Canvas(), destination->Canvas(), Rect(10, 20, 110, 70));
    EXPECT_TRUE(AllPixels(destination.get(), Rect(10, 20, 110, 70), clRed));
    EXPECT_EQ(PixelOf(destination.get(), 9, 19), clWhite);
    // Right and bottom edges are exclusive, so 110, 70 stays white, like 9, 19.
    EXPECT_EQ(PixelOf(destination.get(), 110, 70), clWhite);
    EXPECT_EQ(canvas.TargetCanvas(), destination->Canvas());

    // A valid buffer repaints without drawing; a stale one does not.
    auto window = FilledBitmap(120, 80, clWhite);
    canvas.SetCanvas(window->Canvas());
    // ReDrawBitmap repaints the kept buffer onto the new canvas, over the buffer's 100 by 50 from
    // the window's origin, and returns true.
    EXPECT_TRUE(canvas.ReDrawBitmap());
    EXPECT_TRUE(AllPixels(window.get(), Rect(0, 0, 100, 50), clRed));
    // After Invalidate the buffer no longer counts as valid: ReDrawBitmap returns false and paints
    // nothing.
    canvas.Invalidate();
    auto other = FilledBitmap(120, 80, clWhite);
    canvas.SetCanvas(other->Canvas());
    EXPECT_FALSE(canvas.ReDrawBitmap());
    EXPECT_TRUE(AllPixels(other.get(), Rect(0, 0, 120, 80), clWhite));

    // A buffer freed after it was shown holds no image to repaint from.
    canvas.InitWindow(destination->Canvas(), nullptr, clWhite, false, Rect(10, 20, 110, 70));
    canvas.ShowImage(destination->Canvas(), other->Canvas(), Rect(10, 20, 110, 70));
    // DeleteBitmap frees the buffer after it was shown, leaving nothing to repaint.
    canvas.DeleteBitmap();
    EXPECT_FALSE(canvas.ReDrawBitmap());
    EXPECT_TRUE(AllPixels(other.get(), Rect(0, 0, 120, 80), clWhite));
}

TEST(ChartBuffer, UnbufferedDrawingGoesStraightToTheTarget) {
    auto destination = FilledBitmap(40, 40, clWhite);
    TPlotCanvas3D canvas;
    // With buffering off, InitWindow returns the rectangle unchanged, draws straight on the
    // destination and keeps no buffer.
    canvas.SetUseBuffer(false);
    EXPECT_EQ(canvas.InitWindow(destination->Canvas(), nullptr, clWhite, false, Rect(5, 5, 30, 30)),
              Rect(5, 5, 30, 30));
    EXPECT_EQ(canvas.TargetCanvas(), destination->Canvas());
    EXPECT_EQ(canvas.Buffer(), nullptr);
}

// One projection case: the view angle and zoom, a point in depth, and where that point should land
// on screen.
struct ObliqueCase {
    int angle;
    int zoom;
    TPoint3D point;
    TPoint expected;
};

TEST(ChartProjection, ObliqueDepthGoesOffAtTheAngle) {
    // At 45 degrees a depth of 10 moves the point 10 right and 10 up, from 20, 30 to 30, 20; at
    // 135 it moves left instead, to 10, 20; at zoom 200 the point 30, 20 doubles its distance from
    // the centre: 50 + 2·(30 − 50) = 10 and 50 + 2·(20 − 50) = −10.
    const ObliqueCase cases[] = {
        {45, 100, {20, 30, 10}, {30, 20}},
        {135, 100, {20, 30, 10}, {10, 20}},
        {45, 100, {20, 30, 0}, {20, 30}},
        {45, 200, {20, 30, 10}, {10, -10}},  // about the centre (50, 50)
        {90, 100, {20, 30, 10}, {30, 20}},   // the cosine is below 0.01: rise 1
    };
    auto bitmap = FilledBitmap(100, 100, clWhite);
    for (const ObliqueCase& c : cases) {
        TView3DOptions options(nullptr);
        options.SetOrthoAngle(c.angle);
        options.SetZoom(c.zoom);
        TPlotCanvas3D canvas;
        canvas.InitWindow(bitmap->Canvas(), &options, clWhite, true, Rect(0, 0, 100, 100));
        canvas.Projection(0, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
        EXPECT_EQ(canvas.Calculate3DPosition(c.point), c.expected) << c.angle << " " << c.zoom;
        int x = c.expected.X, y = c.expected.Y;
        // Calculate2DPosition works the other way: from the screen point and the depth it gives
        // back the original x and y.
        canvas.Calculate2DPosition(x, y, c.point.Z);
        EXPECT_EQ(Point(x, y), Point(c.point.X, c.point.Y)) << c.angle << " " << c.zoom;
    }
}

TEST(ChartProjection, FlatDrawingsIgnoreDepth) {
    auto bitmap = FilledBitmap(100, 100, clWhite);
    TView3DOptions options(nullptr);
    options.SetZoom(300);
    TPlotCanvas3D canvas;
    // InitWindow's fourth argument is false here and the drawing is flat, so neither the zoom of
    // 300 nor any depth moves a point or a rectangle.
    canvas.InitWindow(bitmap->Canvas(), &options, clWhite, false, Rect(0, 0, 100, 100));
    canvas.Projection(40, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
    EXPECT_EQ(canvas.Calculate3DPosition(17, 83, 25), Point(17, 83));
    EXPECT_EQ(canvas.CalcRect3D(Rect(1, 2, 3, 4), 9), Rect(1, 2, 3, 4));
}

TEST(ChartProjection, RotationTurnsDepthIntoWidth) {
    auto bitmap = FilledBitmap(200, 200, clWhite);
    TView3DOptions options(nullptr);
    options.SetOrthogonal(false);
    options.SetElevation(0);
    options.SetRotation(270);
    options.SetPerspective(0);
    TPlotCanvas3D canvas;
    canvas.InitWindow(bitmap->Canvas(), &options, clWhite, true, Rect(0, 0, 200, 200));
    canvas.Projection(40, Rect(0, 0, 200, 200), Rect(0, 0, 200, 200));
    // A Projection depth of 40 puts CenterZ at half of it.
    ASSERT_EQ(canvas.CenterZ, 20);
    // Turned a quarter about the vertical axis, a point's x comes from its depth.
    EXPECT_EQ(canvas.Calculate3DPosition(30, 70, 20), Point(100, 70));
    // Screen x follows 100 + (z − 20), with y unchanged and the point's own x unused: depth 35
    // gives 115 and depth 0 gives 80.
    EXPECT_EQ(canvas.Calculate3DPosition(180, 70, 35), Point(115, 70));
    EXPECT_EQ(canvas.Calculate3DPosition(0, 10, 0), Point(80, 10));
}

TEST(ChartProjection, RotatedPointsComeBackThroughTheInverse) {
    auto bitmap = FilledBitmap(300, 300, clWhite);
    TView3DOptions options(nullptr);
    options.SetOrthogonal(false);
    options.SetPerspective(0);
    options.SetTilt(10);
    options.SetElevation(330);
    options.SetRotation(20);
    TPlotCanvas3D canvas;
    canvas.InitWindow(bitmap->Canvas(), &options, clWhite, true, Rect(0, 0, 300, 300));
    // Projection works on the inner 20..280 square of the 300 wide window.
    canvas.Projection(60, Rect(0, 0, 300, 300), Rect(20, 20, 280, 280));
    for (const TPoint3D& p :
         {TPoint3D{150, 150, 30}, TPoint3D{40, 200, 10}, TPoint3D{260, 30, 55}}) {
        const TPoint screen = canvas.Calculate3DPosition(p);
        int x = screen.X, y = screen.Y;
        canvas.Calculate2DPosition(x, y, p.Z);
        // Rounding to whole pixels on the way out and back allows up to 2 pixels of drift.
        EXPECT_NEAR(x, p.X, 2) << p.X << "," << p.Y;
        EXPECT_NEAR(y, p.Y, 2) << p.X << "," << p.Y;
    }
}

TEST(ChartProjection, PerspectiveHoldsOnlyAfterProjection) {
    auto bitmap = FilledBitmap(100, 100, clWhite);
    TView3DOptions options(nullptr);
    options.SetOrthogonal(false);
    TPlotCanvas3D canvas;
    canvas.InitWindow(bitmap->Canvas(), &options, clWhite, true, Rect(0, 0, 100, 100));
    // Perspective stays off before Projection, even with the free view chosen.
    EXPECT_FALSE(canvas.PerspectiveOn);
    canvas.Projection(0, Rect(0, 0, 100, 100), Rect(0, 0, 150, 100));
    EXPECT_TRUE(canvas.PerspectiveOn);
    // The expected factor is 15 divided twice by 150, the width of the second rectangle.
    EXPECT_NEAR(canvas.PerspectiveFactor, 15 * 1.0 / 150 / 150, 1e-12);
}

TEST(ChartClipping, FlatClipCubeLeavesTheFrameEdgesOut) {
    BitmapCanvas target(110, 110);
    target.canvas->ClipCube(Rect(0, 0, 100, 100), 0, 10);
    target.canvas->Brush()->SetColor(clRed);
    target.canvas->FillRect(Rect(0, 0, 110, 110));
    target.canvas->UnClipRectangle();
    // Columns 1 to 99 and rows 1 to 98 are filled, 99 by 98 pixels, so the first row and column
    // and the last row are left out.
    EXPECT_EQ(CountPixels(target.bitmap.get(), Rect(0, 0, 110, 110), clRed), 99 * 98);
    EXPECT_EQ(target.At(1, 1), clRed);
    EXPECT_EQ(target.At(99, 98), clRed);
    EXPECT_EQ(target.At(0, 0), clWhite);
    EXPECT_EQ(target.At(99, 99), clWhite);
}

// The free forms clip through the canvas' own operations (an ellipse not inverted).
TEST(ChartClipping, FreeFormsClipToTheirShape) {
    const struct {
        const char* shape;
        std::function<void(TPlotCanvas3D*)> clip;
        // Each case gives the shape's name, how to clip to it, a point inside the shape and one
        // inside its bounding box but outside the shape.
        TPoint inside, outside;
    } cases[] = {
        {"ellipse", [](TPlotCanvas3D* c) { ClipEllipse(c, Rect(10, 10, 90, 90)); }, {50, 12},
         {14, 14}},
        {"round rectangle",
         [](TPlotCanvas3D* c) { ClipRoundRectangle(c, Rect(10, 10, 90, 90), 40); }, {50, 11},
         {12, 12}},
        {"polygon",
         [](TPlotCanvas3D* c) {
             TPoint triangle[3] = {{10, 10}, {90, 10}, {10, 90}};
             ClipPolygon(c, triangle, 3);
         },
         {20, 20}, {80, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        BitmapCanvas target(100, 100);
        c.clip(target.canvas.get());
        target.canvas->Brush()->SetColor(clRed);
        target.canvas->FillRect(Rect(0, 0, 100, 100));
        target.canvas->UnClipRectangle();
        EXPECT_EQ(target.At(c.inside.X, c.inside.Y), clRed);
        EXPECT_EQ(target.At(c.outside.X, c.outside.Y), clWhite);
        // Points 5, 50 and 95, 95 lie outside every shape's bounding box.
        EXPECT_EQ(target.At(5, 50), clWhite);
        EXPECT_EQ(target.At(95, 95), clWhite);
    }
}

TEST(ChartClipping, AnInnerUnclipKeepsTheOuterClip) {
    BitmapCanvas target(100, 100);
    TPlotCanvas3D& canvas = *target.canvas;
    // The outer clip is set on the target canvas directly, apart from the chart canvas's own clip
    // calls.
    ClipCanvas(canvas.TargetCanvas(), Rect(10, 10, 60, 60));  // e.g. a report's chart area
    canvas.ClipRectangle(Rect(30, 30, 90, 90));
    canvas.ClipEllipse(Rect(0, 0, 20, 20), true);
    // The two unclips pair with the two clips made on the chart canvas and bring back the outer
    // 10..60 clip rather than no clip.
    canvas.UnClipRectangle();
    canvas.UnClipRectangle();
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 100, 100));
    // Only the outer 50 by 50 square gets painted.
    EXPECT_EQ(CountPixels(target.bitmap.get(), Rect(0, 0, 100, 100), clRed), 50 * 50);
    // With the outer clip removed, the whole bitmap fills.
    UnClipCanvas(canvas.TargetCanvas());
    canvas.Brush()->SetColor(clBlue);
    canvas.FillRect(Rect(0, 0, 100, 100));
    EXPECT_TRUE(AllPixels(target.bitmap.get(), Rect(0, 0, 100, 100), clBlue));
}

TEST(ChartClipping, NestedClipsIntersect) {
    BitmapCanvas target(100, 100);
    TPlotCanvas3D& canvas = *target.canvas;
    canvas.ClipRectangle(Rect(10, 10, 60, 60));
    TPoint triangle[3] = {{0, 0}, {100, 0}, {0, 100}};
    // The triangle's long side runs along x + y = 100, and this clip narrows the rectangle clip
    // rather than replacing it.
    canvas.ClipPolygon(triangle, 3);
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 100, 100));
    canvas.UnClipRectangle();
    canvas.UnClipRectangle();
    EXPECT_EQ(target.At(20, 20), clRed);
    EXPECT_EQ(target.At(55, 55), clWhite);  // inside the rectangle, outside the triangle
    EXPECT_EQ(target.At(5, 5), clWhite);    // inside the triangle, outside the rectangle
}

TEST(ChartDepthForms, FlatDrawingDrawsTheFlatShapes) {
    BitmapCanvas depth(60, 60), flat(60, 60);
    for (BitmapCanvas* target : {&depth, &flat}) {
        target->canvas->Brush()->SetColor(clBlue);
        target->canvas->Pen()->SetColor(clRed);
    }
    // EllipseWithZ over 5, 5, 40, 30 matches Ellipse over 5, 5, 41, 31: the depth form includes
    // its right and bottom coordinates, while the flat form excludes them.
    depth.canvas->EllipseWithZ(5, 5, 40, 30, 17);
    flat.canvas->Ellipse(5, 5, 41, 31);
    depth.canvas->RectangleWithZ(Rect(10, 40, 50, 55), 9);
    const TPoint quad[4] = {{10, 40}, {50, 40}, {50, 55}, {10, 55}};
    // The depth rectangle matches the polygon through its four corners.
    flat.canvas->Polygon(quad, 4);
    depth.canvas->LineWithZ(0, 58, 59, 58, 3);
    flat.canvas->Line(0, 58, 59, 58);
    // The depths 17, 9 and 3 leave no trace in the pixels.
    EXPECT_TRUE(SameImage(depth.bitmap.get(), flat.bitmap.get()));
}

TEST(ChartDepthForms, PictureInDepthLeavesTheCallersBitmapAlone) {
    BitmapCanvas target(40, 40);
    TBitmap picture;
    picture.SetPixelFormat(pf32bit);
    picture.SetSize(2, 2);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(Rect(0, 0, 2, 2));
    picture.Canvas()->SetPixels(1, 1, clBlue);
    // StretchDraw at depth 5 stretches the 2 by 2 picture over 10..30, so each source pixel covers
    // 10 by 10: 12, 12 is red and 27, 27 blue.
    target.canvas->StretchDraw(Rect(10, 10, 30, 30), &picture, 5);
    // The picture keeps its 32-bit pixel format after it is drawn.
    EXPECT_EQ(picture.PixelFormat(), pf32bit);
    EXPECT_EQ(target.At(12, 12), clRed);
    EXPECT_EQ(target.At(27, 27), clBlue);
    EXPECT_EQ(target.At(9, 9), clWhite);
    EXPECT_EQ(target.At(30, 30), clWhite);
}

// The picture's pixels are filled without outlines: the pen is cleared first, also when there
// is no picture to draw.
TEST(ChartDepthForms, PictureInDepthClearsThePenFirst) {
    BitmapCanvas target(20, 20);
    TBitmap empty;
    target.canvas->Pen()->SetStyle(psDash);
    // An empty picture paints nothing, yet the pen still ends up psClear.
    target.canvas->StretchDraw(Rect(2, 2, 10, 10), &empty, 3);
    EXPECT_EQ(target.canvas->Pen()->Style(), psClear);
    EXPECT_TRUE(AllPixels(target.bitmap.get(), Rect(0, 0, 20, 20), clWhite));
    target.canvas->Pen()->SetStyle(psDash);
    // A null picture behaves the same way.
    target.canvas->StretchDraw(Rect(2, 2, 10, 10), nullptr, 3);
    EXPECT_EQ(target.canvas->Pen()->Style(), psClear);
    EXPECT_TRUE(AllPixels(target.bitmap.get(), Rect(0, 0, 20, 20), clWhite));
}

TEST(ChartDepthForms, WidePixelsIgnoreTheColour) {
    BitmapCanvas target(20, 20);
    target.canvas->Pen()->SetColor(clBlue);
    target.canvas->SetPixel3D(5, 5, 0, clRed);
    // At width 1 the pixel takes the colour passed, not the pen's blue.
    EXPECT_EQ(target.At(5, 5), clRed);
    target.canvas->Pen()->SetWidth(3);
    target.canvas->SetPixel3D(12, 12, 0, clRed);
    // At width 3 the second call adds no red, so the count stays at the first pixel.
    EXPECT_EQ(CountPixels(target.bitmap.get(), Rect(0, 0, 20, 20), clRed), 1);
}

}  // namespace
