/*
 * Implements the chart test helpers: a panel whose drawing is handed to a test callback, 24-bit
 * bitmap fill and pixel readers, canvases that record or log drawing calls and then forward them
 * to TPlotCanvas3D, and a minimal axis panel and line series. CallLogCanvas builds a "Name(args)"
 * string for each override and logs it only at depth zero through Entry, so base drawing that
 * calls back into other overrides is not logged twice. FailingCanvas counts calls by name before
 * delegating to the logging base. TestAxisPanel and TestLineSeries write hook names to a CallLog,
 * so tests can check the order of drawing steps.
 */
#include "chart_test_support.h"

void TestPanel::InternalDraw(const TRect& rect) {
    // The background comes first so Body draws over it; clearing PaintBackground leaves only the
    // body's output.
    if (PaintBackground) PanelPaint(rect);
    if (Body) Body(rect);
}

void TestPanel::Invalidate() {
    // Only calls made while RepaintEnabled is set are counted, but every call still reaches the
    // base.
    if (RepaintEnabled) ++Invalidations;
    TCustomPlotPanelExtended::Invalidate();
}

PanelPtr MakePanel() { return PanelPtr(new TestPanel); }

std::unique_ptr<TBitmap> FilledBitmap(int width, int height, TColor color) {
    auto bitmap = std::make_unique<TBitmap>();
    // The pixel format is set before the size so the rows are allocated as 24-bit, which is the
    // 3-bytes-per-pixel layout PixelOf reads.
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
    return bitmap;
}

TColor PixelOf(TBitmap* bitmap, int x, int y) {
    // Converting first keeps the x * 3 offset valid for bitmaps created in another format.
    if (bitmap->PixelFormat() != pf24bit) bitmap->SetPixelFormat(pf24bit);
    const auto* p = static_cast<const uint8_t*>(bitmap->ScanLine(y)) + x * 3;
    // Row bytes run blue, green, red, and are reassembled with red lowest: bytes 0x10, 0x20, 0x30
    // give 0x00302010 (blue 0x10, green 0x20, red 0x30).
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

int CountPixels(TBitmap* bitmap, const TRect& area, TColor color) {
    int count = 0;
    // The area is half-open, so Right and Bottom are excluded; an empty area counts 0.
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (PixelOf(bitmap, x, y) == color) ++count;
    return count;
}

bool AllPixels(TBitmap* bitmap, const TRect& area, TColor color) {
    // An empty area gives 0 == 0, so it counts as all of the colour.
    return CountPixels(bitmap, area, color) == area.Width() * area.Height();
}

bool SameImage(TBitmap* a, TBitmap* b) {
    // Sizes are compared first so the pixel loop never reads outside the smaller bitmap.
    if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x)
            if (PixelOf(a, x, y) != PixelOf(b, x, y)) return false;
    return true;
}

std::vector<double> Values(TChartValueList* list) {
    std::vector<double> values;
    for (int i = 0; i < list->Count(); ++i) values.push_back(list->GetValue(i));
    return values;
}

BitmapCanvas::BitmapCanvas(int width, int height, TColor color)
    : bitmap(FilledBitmap(width, height, color)), canvas(new TPlotCanvas3D) {
    // Unbuffered drawing goes straight to the bitmap's canvas, so pixels can be read right after a
    // call; the window covers the whole bitmap.
    canvas->SetUseBuffer(false);
    canvas->InitWindow(bitmap->Canvas(), nullptr, clWhite, false, Rect(0, 0, width, height));
}

void RecordingCanvas::Draw(int x, int y, TGraphic* graphic) {
    // The position is stored before forwarding, so it is kept even if the base draw throws.
    Draws.push_back({x, y});
    TPlotCanvas3D::Draw(x, y, graphic);
}

void RecordingCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    Stretches.push_back(rect);
    TPlotCanvas3D::StretchDraw(rect, graphic);
}

// ---------------------------------------------------------------------------------------------
// CallLogCanvas

namespace {

// Comma-separated with no leading comma; an empty list gives an empty string.
std::string Join(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) {
        if (!text.empty()) text += ',';
        text += std::to_string(v);
    }
    return text;
}

// Points are flattened as x,y pairs: (1,2),(3,4) gives "1,2,3,4".
std::string PointsText(const TPoint* points, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        text += std::to_string(points[i].X) + ',' + std::to_string(points[i].Y);
    }
    return text;
}

}  // namespace

void FailingCanvas::Count(const char* name) {
    // Because of the && short-circuit, calls_ advances only on calls of the named kind. With
    // FailAt 2 and FailOn "Line", the first Line passes and the second throws; later calls pass
    // again. A FailAt below 1 never matches.
    if (FailOn == name && ++calls_ == FailAt) throw Exception(AnsiString("no ") + name);
}

void FailingCanvas::Line(int x0, int y0, int x1, int y1) {
    // Count runs before delegating, so the failing call is neither logged nor drawn.
    Count("Line");
    CallLogCanvas::Line(x0, y0, x1, y1);
}

void FailingCanvas::Polyline(const TPoint* points, int count) {
    Count("Polyline");
    CallLogCanvas::Polyline(points, count);
}

void FailingCanvas::Rectangle(int x0, int y0, int x1, int y1) {
    Count("Rectangle");
    CallLogCanvas::Rectangle(x0, y0, x1, y1);
}

void FailingCanvas::Polygon(const TPoint* points, int count) {
    Count("Polygon");
    CallLogCanvas::Polygon(points, count);
}

void FailingCanvas::Ellipse(int x0, int y0, int x1, int y1) {
    Count("Ellipse");
    CallLogCanvas::Ellipse(x0, y0, x1, y1);
}

void FailingCanvas::RectangleWithZ(const TRect& rect, int z) {
    Count("RectangleWithZ");
    CallLogCanvas::RectangleWithZ(rect, z);
}

void FailingCanvas::RectangleY(int x0, int y, int x1, int z0, int z1) {
    Count("RectangleY");
    CallLogCanvas::RectangleY(x0, y, x1, z0, z1);
}

void FailingCanvas::RectangleZ(int x, int y0, int y1, int z0, int z1) {
    Count("RectangleZ");
    CallLogCanvas::RectangleZ(x, y0, y1, z0, z1);
}

void FailingCanvas::Cube(int left, int right, int top, int bottom, int z0, int z1,
                         bool darkSides) {
    Count("Cube");
    CallLogCanvas::Cube(left, right, top, bottom, z0, z1, darkSides);
}

void FailingCanvas::GradientFill(const TRect& rect, TColor startColor, TColor endColor,
                                 TGradientDirection direction, int balance) {
    Count("GradientFill");
    CallLogCanvas::GradientFill(rect, startColor, endColor, direction, balance);
}

void FailingCanvas::Draw(int x, int y, TGraphic* graphic) {
    Count("Draw");
    CallLogCanvas::Draw(x, y, graphic);
}

void FailingCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    Count("StretchDraw");
    CallLogCanvas::StretchDraw(rect, graphic);
}

// CallText("Line", {1,2,3,4}) gives "Line(1,2,3,4)"; no values give "Line()".
std::string CallText(const char* name, std::initializer_list<int> values) {
    return std::string(name) + '(' + Join(values) + ')';
}

CallLog CallsStartingWith(const CallLog& log, const std::string& prefix) {
    CallLog result;
    for (const std::string& entry : log)
        if (entry.compare(0, prefix.size(), prefix) == 0) result.push_back(entry);
    return result;
}

int FirstCall(const CallLog& log, const std::string& prefix, int from) {
    // Passing the previous result + 1 as from finds the next matching call; a from at or past the
    // end returns -1.
    for (int i = from; i < static_cast<int>(log.size()); ++i)
        if (log[i].compare(0, prefix.size(), prefix) == 0) return i;
    return -1;
}

CallLogCanvas::Entry::Entry(CallLogCanvas* owner, const std::string& text) : canvas(owner) {
    // The post-increment logs only the outermost call. The destructor decrements depth_, so the
    // depth returns to zero even when the base throws. With no Log the depth is still tracked.
    if (canvas->depth_++ == 0 && canvas->Log) canvas->Log->push_back(text);
}

void CallLogCanvas::Rectangle(int x0, int y0, int x1, int y1) {
    // The guard lives until the base call returns, so overrides it reaches in turn see depth_ > 0
    // and are not logged.
    Entry e(this, CallText("Rectangle", {x0, y0, x1, y1}));
    TPlotCanvas3D::Rectangle(x0, y0, x1, y1);
}

void CallLogCanvas::Ellipse(int x0, int y0, int x1, int y1) {
    Entry e(this, CallText("Ellipse", {x0, y0, x1, y1}));
    TPlotCanvas3D::Ellipse(x0, y0, x1, y1);
}

void CallLogCanvas::Polygon(const TPoint* points, int count) {
    Entry e(this, "Polygon(" + PointsText(points, count) + ")");
    TPlotCanvas3D::Polygon(points, count);
}

void CallLogCanvas::Line(int x0, int y0, int x1, int y1) {
    Entry e(this, CallText("Line", {x0, y0, x1, y1}));
    TPlotCanvas3D::Line(x0, y0, x1, y1);
}

void CallLogCanvas::DoHorizLine(int x0, int x1, int y) {
    Entry e(this, CallText("DoHorizLine", {x0, x1, y}));
    TPlotCanvas3D::DoHorizLine(x0, x1, y);
}

void CallLogCanvas::DoVertLine(int x, int y0, int y1) {
    Entry e(this, CallText("DoVertLine", {x, y0, y1}));
    TPlotCanvas3D::DoVertLine(x, y0, y1);
}

void CallLogCanvas::TextOut(int x, int y, const AnsiString& text) {
    // The text follows the coordinates unquoted: TextOut(5, 7, "A") logs "TextOut(5,7,A)".
    Entry e(this, "TextOut(" + Join({x, y}) + "," + text.str() + ")");
    TPlotCanvas3D::TextOut(x, y, text);
}

void CallLogCanvas::RotateLabel(int x, int y, const AnsiString& text, double angle) {
    // The cast truncates the angle toward zero, so 45.9 is logged as 45.
    Entry e(this, "RotateLabel(" + Join({x, y, static_cast<int>(angle)}) + "," + text.str() + ")");
    TPlotCanvas3D::RotateLabel(x, y, text, angle);
}

void CallLogCanvas::SetPixel(int x, int y, TColor color) {
    // Only the coordinates are logged; the colour is not.
    Entry e(this, CallText("SetPixel", {x, y}));
    TPlotCanvas3D::SetPixel(x, y, color);
}

void CallLogCanvas::TextOut3D(int x, int y, int z, const AnsiString& text) {
    Entry e(this, "TextOut3D(" + Join({x, y, z}) + "," + text.str() + ")");
    TPlotCanvas3D::TextOut3D(x, y, z, text);
}

void CallLogCanvas::RotateLabel3D(int x, int y, int z, const AnsiString& text, double angle) {
    Entry e(this,
            "RotateLabel3D(" + Join({x, y, z, static_cast<int>(angle)}) + "," + text.str() + ")");
    TPlotCanvas3D::RotateLabel3D(x, y, z, text, angle);
}

void CallLogCanvas::HorizLine3D(int x0, int x1, int y, int z) {
    Entry e(this, CallText("HorizLine3D", {x0, x1, y, z}));
    TPlotCanvas3D::HorizLine3D(x0, x1, y, z);
}

void CallLogCanvas::VertLine3D(int x, int y0, int y1, int z) {
    Entry e(this, CallText("VertLine3D", {x, y0, y1, z}));
    TPlotCanvas3D::VertLine3D(x, y0, y1, z);
}

void CallLogCanvas::ZLine3D(int x, int y, int z0, int z1) {
    Entry e(this, CallText("ZLine3D", {x, y, z0, z1}));
    TPlotCanvas3D::ZLine3D(x, y, z0, z1);
}

void CallLogCanvas::LineWithZ(int x0, int y0, int x1, int y1, int z) {
    Entry e(this, CallText("LineWithZ", {x0, y0, x1, y1, z}));
    TPlotCanvas3D::LineWithZ(x0, y0, x1, y1, z);
}

void CallLogCanvas::PolygonWithZ(const TPoint* points, int count, int z) {
    // The depth is appended after the points: one point (1,2) at z 3 gives "PolygonWithZ(1,2,3)".
    Entry e(this, "PolygonWithZ(" + PointsText(points, count) + "," + std::to_string(z) + ")");
    TPlotCanvas3D::PolygonWithZ(points, count, z);
}

void CallLogCanvas::RectangleWithZ(const TRect& r, int z) {
    Entry e(this, CallText("RectangleWithZ", {r.Left, r.Top, r.Right, r.Bottom, z}));
    TPlotCanvas3D::RectangleWithZ(r, z);
}

void CallLogCanvas::EllipseWithZ(int x0, int y0, int x1, int y1, int z) {
    Entry e(this, CallText("EllipseWithZ", {x0, y0, x1, y1, z}));
    TPlotCanvas3D::EllipseWithZ(x0, y0, x1, y1, z);
}

void CallLogCanvas::Cube(int left, int right, int top, int bottom, int z0, int z1, bool dark) {
    // The dark-sides flag is not part of the entry.
    Entry e(this, CallText("Cube", {left, right, top, bottom, z0, z1}));
    TPlotCanvas3D::Cube(left, right, top, bottom, z0, z1, dark);
}

void CallLogCanvas::Projection(int maxDepth, const TRect& bounds, const TRect& chartRect) {
    // Only maxDepth is logged; the two rectangles are left out.
    Entry e(this, CallText("Projection", {maxDepth}));
    TPlotCanvas3D::Projection(maxDepth, bounds, chartRect);
}

void CallLogCanvas::ClipCube(const TRect& r, int minZ, int maxZ) {
    Entry e(this, CallText("ClipCube", {r.Left, r.Top, r.Right, r.Bottom, minZ, maxZ}));
    TPlotCanvas3D::ClipCube(r, minZ, maxZ);
}

void CallLogCanvas::ClipRectangle(const TRect& r) {
    Entry e(this, CallText("ClipRectangle", {r.Left, r.Top, r.Right, r.Bottom}));
    TPlotCanvas3D::ClipRectangle(r);
}

void CallLogCanvas::UnClipRectangle() {
    Entry e(this, "UnClipRectangle()");
    TPlotCanvas3D::UnClipRectangle();
}

TPlotBlend* CallLogCanvas::BeginBlending(const TRect& r, int transparency) {
    Entry e(this, CallText("BeginBlending", {r.Left, r.Top, r.Right, r.Bottom, transparency}));
    // The base's blend is returned to the caller, who passes it back to EndBlending.
    return TPlotCanvas3D::BeginBlending(r, transparency);
}

void CallLogCanvas::EndBlending(TPlotBlend* blend) {
    Entry e(this, "EndBlending()");
    TPlotCanvas3D::EndBlending(blend);
}

// ---------------------------------------------------------------------------------------------
// TestAxisPanel

TestAxisPanel::TestAxisPanel(TComponent* owner) : TCustomAxisPanel(owner) {
    // A white background and a flat view keep the rendered output predictable for pixel checks.
    SetColor(clWhite);
    SetView3D(false);
}

void TestAxisPanel::CalcWallsRect() {
    // The hook is noted, then the wall sizes are computed before the width and height are
    // recalculated.
    Note("CalcWallsRect");
    CalcSize3DWalls();
    ReCalcWidthHeight();
}

void TestAxisPanel::DrawTitlesAndLegend(bool beforeSeries) {
    // Only the phase is noted; no titles or legend are drawn.
    Note(beforeSeries ? "DrawTitlesAndLegend(before)" : "DrawTitlesAndLegend(after)");
}

void TestAxisPanel::DrawWalls() { Note("DrawWalls"); }

AnsiString TestAxisPanel::FormattedValueLegend(TChartSeries* series, int valueIndex) {
    // Label "Jan" at index 2 gives "Jan", the column separator, then "2".
    return series->GetXLabel(valueIndex) + PlotColumnSeparator + IntToStr(valueIndex);
}

bool TestAxisPanel::IsFreeSeriesColor(TColor color, bool checkBackground, TChartSeries* series) {
    // A colour is taken if any other series uses it; the asking series is skipped so it may keep
    // its own colour. With checkBackground set, the panel colour is also refused.
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i) != series && GetSeries(i)->GetSeriesColor() == color) return false;
    return !(checkBackground && color == Color());
}

void TestAxisPanel::PanelPaint(TRect rect) {
    // The note comes before the base paint, so it precedes anything logged during painting.
    Note("PanelPaint");
    TCustomAxisPanel::PanelPaint(rect);
}

// ---------------------------------------------------------------------------------------------
// TestLineSeries

TestLineSeries::TestLineSeries(TComponent* owner)
    : TChartSeries(owner), Pointer(new TSeriesPointer(this)) {
    // The symbol starts hidden and the line pen is 2 pixels wide.
    Pointer->SetVisible(false);
    Pen()->SetWidth(2);
}

// Pointer is a raw member created in the constructor, so the series frees it itself.
TestLineSeries::~TestLineSeries() { TObject::Free(Pointer); }

void TestLineSeries::SetParentChart(TCustomAxisPanel* chart) {
    TChartSeries::SetParentChart(chart);
    // The pointer's parent follows the series whenever the series changes charts.
    Pointer->SetParent(chart);
}

void TestLineSeries::DrawValue(int index) {
    auto* chart = ParentChart();
    // Only TestAxisPanel has a log, so on other charts the point is drawn without a note.
    if (auto* panel = dynamic_cast<TestAxisPanel*>(chart))
        panel->Note("DrawValue(" + Name().str() + "," + std::to_string(index) + ")");
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const TColor color = GetValueColor(index);
    const TPoint p{CalcXPos(index), CalcYPos(index)};
    // Each point draws the segment from the previous point, so index 0 draws none and n points
    // give n-1 segments.
    if (index > 0) {
        canvas->AssignVisiblePenColor(Pen(), color);
        canvas->Line(CalcXPos(index - 1), CalcYPos(index - 1), p.X, p.Y);
    }
    // The symbol is drawn after the segment so it sits on top of the line's end.
    if (Pointer->Visible()) {
        Pointer->PrepareCanvas(canvas, color);
        Pointer->Draw(p.X, p.Y, color, Pointer->Style());
    }
}

void TestLineSeries::CalcHorizMargins(int& left, int& right) {
    // The base margins come first, then the pointer may widen them to fit its symbol.
    TChartSeries::CalcHorizMargins(left, right);
    Pointer->CalcHorizMargins(left, right);
}

void TestLineSeries::CalcVerticalMargins(int& top, int& bottom) {
    TChartSeries::CalcVerticalMargins(top, bottom);
    Pointer->CalcVerticalMargins(top, bottom);
}
