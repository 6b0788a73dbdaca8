/*
 * Holds the chart engine's shared state and helpers: the colour palette handed to new series, the
 * field separator, the translation hook and the hand cursor, all set up by one static unit object
 * when the program starts. The geometry hit tests rest on a private distance-to-segment routine
 * and a ray-crossing polygon test, which the triangle tests reuse. The field helpers read the
 * global separator, and their separator overloads put theirs in place through TValueScope before
 * calling the one-argument form. The rest wraps the platform: resource bitmaps, registry options,
 * clipboard and file export, and an anti-aliased copy of a panel drawn at double size.
 */
#include "PlotProcs.h"

#include <cmath>

#include "PlotPanel.h"
#include "cl_clipboard.h"
#include "cl_controls.h"
#include "cl_cursorfile.h"
#include "cl_forms.h"
#include "cl_locale.h"
#include "cl_settings.h"
#include "cl_streams.h"
#include "cl_sys.h"

// Starts empty and is filled by plotProcsUnit's constructor, which runs after this definition
// because globals of one file are initialised in the order they are defined.
std::vector<TColor> ColorPalette;
AnsiString PlotFieldsSeparator = ";";
TPlotTranslateHook PlotTranslateHook;
bool PlotClipWhenPrinting = true;
bool PlotClipWhenMetafiling = true;
bool PlotEraseBack = false;
bool PrintPlotPanel = false;

namespace {

// The twenty colours that SetDefaultColorPalette() copies in; GetDefaultColor wraps around them,
// so a series at index 20 gets the first colour again.
const TColor kDefaultPalette[] = {
    clRed,  clGreen, clYellow, clBlue,   clWhite, clGray,  clFuchsia, clTeal,   clNavy,   clMaroon,
    clLime, clOlive, clPurple, clSilver, clAqua,  clBlack, 0xC0DCC0,  0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

// The one key that every option reader and writer below opens, so all options share one flat set
// of value names.
const char* const kOptionsKey = "Software\\QMC\\Radon Monitor\\Chart Options";

// Its single static instance sets the palette and tries to register the cursor at start-up, and
// undoes both at exit. registered records whether the cursor went onto the screen, so registration
// happens once and the destructor clears only a cursor this unit set.
struct PlotProcsUnit {
    PlotProcsUnit() {
        SetDefaultColorPalette();
        PlotRegisterHandCursor();
    }
    ~PlotProcsUnit() {
        ColorPalette.clear();
        // Screen may already be gone at exit; the cursor slot is cleared only when the screen
        // still exists and this unit filled the slot.
        if (Screen && registered) Screen->SetCursors(crPlotHand, nullptr);
        PlotFieldsSeparator = AnsiString();
    }
    bool registered = false;
} plotProcsUnit;

// Projects p onto the segment. t is the position along it (0 at the first end, 1 at the second),
// and a t outside that range gives the distance to the nearer end. Example: segment (0,0)-(10,0)
// with p (5,3) gives t 0.5 and distance 3; p (14,3) gives t 1.4 and the distance to (10,0), which
// is 5.
double DistanceToSegment(const TPoint& p, int x0, int y0, int x1, int y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    // A zero-length segment is a single point; this check also keeps t from dividing by zero.
    if (length2 == 0) return std::hypot(p.X - x0, p.Y - y0);
    const double t = ((p.X - x0) * dx + (p.Y - y0) * dy) / length2;
    if (t < 0) return std::hypot(p.X - x0, p.Y - y0);
    if (t > 1) return std::hypot(p.X - x1, p.Y - y1);
    return std::hypot(p.X - (x0 + t * dx), p.Y - (y0 + t * dy));
}

// The intersection of the lines through the segments; the end of the first segment for lines
// whose slopes differ by at most 1e-15.
void CrossingBySlopes(double x1, double y1, double x2, double y2, double x3, double y3,
                      double x4, double y4, double& x, double& y) {
    // CrossingLines sends vertical segments to the determinant form, so x2 - x1 and x4 - x3 are
    // never zero here.
    const double m1 = (y2 - y1) / (x2 - x1), m2 = (y4 - y3) / (x4 - x3);
    const double b1 = y1 - m1 * x1, b2 = y3 - m2 * x3;
    x = std::fabs(m2 - m1) <= 1e-15 ? x2 : (b1 - b2) / (m2 - m1);
    y = m1 * x + b1;
}

// The same for lines of any direction; the end of the first segment for parallel lines.
void CrossingByDeterminants(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4, double& x, double& y) {
    // Zero for parallel or collinear lines, and also when either segment has zero length.
    const double denominator = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (std::fabs(denominator) <= 1e-15) {
        x = x2;
        y = y2;
        return;
    }
    const double a = x1 * y2 - y1 * x2, b = x3 * y4 - y3 * x4;
    x = (a * (x3 - x4) - (x1 - x2) * b) / denominator;
    y = (a * (y3 - y4) - (y1 - y2) * b) / denominator;
}

}  // namespace

// Returns at once when the cursor is already registered or while no screen object exists. This
// lets both the start-up call and a later call from a panel run, with the cursor registered only
// once.
void PlotRegisterHandCursor() {
    if (plotProcsUnit.registered || !Screen) return;
    Screen->SetCursors(crPlotHand, LoadCursorFile(GetModuleHandleA(nullptr), "PLOT_CURSOR_HAND"));
    plotProcsUnit.registered = true;
}

TColor GetDefaultColor(int index) {
    if (index < 0) ListIndexError(index);
    // Indexes wrap modulo the palette size: with the 20 default colours, index 21 gives colour 1.
    // A negative index is first handed to ListIndexError.
    return ColorPalette[static_cast<size_t>(index) % ColorPalette.size()];
}

void SetDefaultColorPalette() {
    ColorPalette.assign(std::begin(kDefaultPalette), std::end(kDefaultPalette));
}

void SetDefaultColorPalette(const TColor* colors, int high) {
    // No list at all (a null one, whatever its high index) has no colours to read: the default
    // ones, as for high 0.
    if (high == 0 || !colors) {
        SetDefaultColorPalette();
        return;
    }
    // A palette of no colours would leave no colour to give a series: refused, the palette in
    // use stays.
    if (high < 0) PaletteCountError(high);
    // high is the last index, not a count: high 2 copies colors[0], colors[1] and colors[2].
    ColorPalette.assign(colors, colors + high + 1);
}

void PaletteCountError(int high) { ListCountError(high + 1); }

bool PointInLine(const TPoint& p, int x0, int y0, int x1, int y1, int tolerance) {
    if ((p.X == x0 && p.Y == y0) || (p.X == x1 && p.Y == y1)) return true;
    // The allowed distance is tolerance + 1 pixels, so even tolerance 0 accepts a point one pixel
    // off the segment: with (0,0)-(10,0), the point (5,1) is at distance 1 and counts as a hit.
    return DistanceToSegment(p, x0, y0, x1, y1) <= tolerance + 1;
}

bool PointInLine(const TPoint& p, const TPoint& p0, const TPoint& p1, int tolerance) {
    return PointInLine(p, p0.X, p0.Y, p1.X, p1.Y, tolerance);
}

bool PointInLineTolerance(const TPoint& p, int x0, int y0, int x1, int y1, int tolerance) {
    return PointInLine(p, x0, y0, x1, y1, tolerance);
}

bool PointInLine(const TPoint& p, int x0, int y0, int x1, int y1) {
    return PointInLine(p, x0, y0, x1, y1, 0);
}

bool PointInLine(const TPoint& p, const TPoint& p0, const TPoint& p1) {
    return PointInLine(p, p0.X, p0.Y, p1.X, p1.Y, 0);
}

// Casts a ray from p towards larger x and flips inside at each edge the ray crosses; an odd count
// means inside. Each edge joins poly[i] to the previous vertex poly[j], and j starts at high so
// the closing edge is included. Example: for the square (0,0),(10,0),(10,10),(0,10) and p (5,5),
// only the edge at x 10 lies to the right of p, so there is one crossing and the result is true.
bool PointInPolygon(const TPoint& p, const TPoint* poly, int high) {
    if (high < 0) return false;
    bool inside = false;
    int j = high;
    for (int i = 0; i <= high; ++i) {
        const TPoint& a = poly[i];
        const TPoint& b = poly[j];
        // Half-open in y: a vertex at the ray's height counts for only one of its two edges.
        // Horizontal edges never pass this test, so the division below never has b.Y equal to a.Y.
        if ((a.Y <= p.Y && p.Y < b.Y) || (b.Y <= p.Y && p.Y < a.Y)) {
            // In 64 bits and floating point: large coordinates cannot overflow.
            const double crossX = static_cast<double>(static_cast<long long>(b.X) - a.X) *
                                      (static_cast<long long>(p.Y) - a.Y) /
                                      (static_cast<long long>(b.Y) - a.Y) +
                                  a.X;
            if (p.X < crossX) inside = !inside;
        }
        j = i;
    }
    return inside;
}

bool PointInPolygon(const TPoint& p, const TPointArray& poly) {
    // An empty array gives high -1, which the pointer overload answers with false.
    return PointInPolygon(p, poly.data(), static_cast<int>(poly.size()) - 1);
}

bool PointInTriangle(const TPoint& p, int x0, int x1, int y0, int y1) {
    // The base runs from (x0,y0) to (x1,y0), and the apex sits at the middle x on row y1.
    const TPoint t[3] = {{x0, y0}, {(x0 + x1) / 2, y1}, {x1, y0}};
    return PointInPolygon(p, t, 2);
}

bool PointInHorizTriangle(const TPoint& p, int y0, int y1, int x0, int x1) {
    const TPoint t[3] = {{x0, y0}, {x1, (y0 + y1) / 2}, {x0, y1}};
    return PointInPolygon(p, t, 2);
}

bool PointInEllipse(const TPoint& p, int left, int top, int right, int bottom) {
    // The centre and radii come from integer division. Example: rect 0,0,10,6 gives centre (5,3)
    // and squared radii 25 and 9, so the point (5,6) gives 0 + 9/9 = 1 and is inside.
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double a2 = static_cast<double>(cx - left) * (cx - left);
    const double b2 = static_cast<double>(cy - top) * (cy - top);
    // A rectangle under two pixels wide or high has a zero radius, and is treated as holding no
    // point rather than dividing by zero.
    if (a2 == 0 || b2 == 0) return false;
    const double dx = p.X - cx, dy = p.Y - cy;
    return dx * dx / a2 + dy * dy / b2 <= 1;
}

bool PointInEllipse(const TPoint& p, const TRect& rect) {
    return PointInEllipse(p, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

// Example: (0,0)-(2,2) against (0,2)-(2,0). The slopes 1 and -1 give x 1, y 1, and the ends of
// each segment fall on opposite sides of the other's line, so the result is true. x and y are set
// even when false is returned, to the point where the lines (not the segments) meet.
bool CrossingLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4, double& x, double& y) {
    // A vertical segment has no slope (it would divide by zero): its intersection comes from
    // the determinants instead.
    if (x1 == x2 || x3 == x4)
        CrossingByDeterminants(x1, y1, x2, y2, x3, y3, x4, y4, x, y);
    else
        CrossingBySlopes(x1, y1, x2, y2, x3, y3, x4, y4, x, y);
    // With c1, side1 tests the sign of the line equation of the first segment at a point: positive
    // on one side, negative on the other and zero on the line.
    const double c1 = x1 * y2 - x2 * y1;
    auto side1 = [&](double xk, double yk) { return (y2 - y1) * xk - (x2 - x1) * yk - c1 > 0; };
    const double c2 = x3 * y4 - x4 * y3;
    auto side2 = [&](double xk, double yk) { return (y4 - y3) * xk - (x4 - x3) * yk - c2 > 0; };
    auto onLine1 = [&](double xk, double yk) { return (y2 - y1) * xk - (x2 - x1) * yk - c1 == 0; };
    auto onLine2 = [&](double xk, double yk) { return (y4 - y3) * xk - (x4 - x3) * yk - c2 == 0; };
    // An end on the other line lies on neither side: segments that only touch do not cross (the
    // sign test alone would count such an end on one side, and the touch as a crossing only
    // when the free end lies on the other).
    if (onLine1(x3, y3) || onLine1(x4, y4) || onLine2(x1, y1) || onLine2(x2, y2)) return false;
    return side1(x3, y3) != side1(x4, y4) && side2(x1, y1) != side2(x2, y2);
}

AnsiString PlotStr(int value) { return IntToStr(value); }

// Tries base1, base2, and so on until the owner finds no component of that name. With no owner,
// the first candidate is returned without any check.
AnsiString PlotGetUniqueName(TComponent* owner, const AnsiString& base) {
    if (!owner) return base + "1";
    for (int n = 1;; ++n) {
        const AnsiString name = base + IntToStr(n);
        if (!owner->FindComponent(name)) return name;
    }
}

// Counts separator matches plus one, searching on past each match so that matches never overlap.
// With ";", "a;b;;c" has 4 fields and "a" has 1. An empty string has no fields, and an empty
// separator leaves the whole string as one field.
int PlotNumFields(const AnsiString& s) {
    if (s.IsEmpty()) return 0;
    const AnsiString& sep = PlotFieldsSeparator;
    int count = 1;
    for (int from = 0;;) {
        const size_t at = sep.IsEmpty() ? std::string::npos : s.str().find(sep.str(), from);
        if (at == std::string::npos) return count;
        ++count;
        from = static_cast<int>(at) + sep.Length();
    }
}

int PlotNumFields(const AnsiString& s, const AnsiString& separator) {
    // Runs the global-separator form with separator held in PlotFieldsSeparator through
    // TValueScope.
    TValueScope<AnsiString> swap(PlotFieldsSeparator, separator);
    return PlotNumFields(s);
}

// Walks field by field to the index-th field, or stops at the last field when matches run out.
// With ";", "a;b;c" at index 2 gives "b" and at index 5 gives "c". An empty string, or an index
// below 1, gives an empty string.
AnsiString PlotExtractField(const AnsiString& s, int index) {
    if (s.IsEmpty() || index < 1) return AnsiString();
    const std::string& text = s.str();
    const std::string& sep = PlotFieldsSeparator.str();
    size_t start = 0;
    for (int field = 1;; ++field) {
        const size_t at = sep.empty() ? std::string::npos : text.find(sep, start);
        if (at == std::string::npos || field == index)
            return text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        start = at + sep.size();
    }
}

AnsiString PlotExtractField(const AnsiString& s, int index, const AnsiString& separator) {
    TValueScope<AnsiString> swap(PlotFieldsSeparator, separator);
    return PlotExtractField(s, index);
}

AnsiString ReplaceChar(const AnsiString& s, char oldChar, char newChar) {
    std::string result;
    for (char c : s.str()) {
        if (c != oldChar)
            result += c;
        else if (newChar != '\0')
            result += newChar;
    }
    return result;
}

// A locale without a thousand separator (the zero character) keeps the ",", which then groups
// nothing: a zero character in the format would go into every label it formats.
AnsiString InvariantToLocalFormat(const AnsiString& format) {
    std::string result = format.str();
    for (char& c : result) {
        if (c == ',' && ThousandSeparator != '\0')
            c = ThousandSeparator;
        else if (c == '.')
            c = DecimalSeparator;
    }
    return result;
}

// The thousand separator is tested first, in the same single pass, so locales that swap the two
// marks convert both ways. With "." for thousands and "," for decimals, "#,##0.00" becomes
// "#.##0,00" and back, and no character is changed twice.
AnsiString LocalToInvariantFormat(const AnsiString& format) {
    std::string result = format.str();
    for (char& c : result) {
        if (ThousandSeparator != '\0' && c == ThousandSeparator)
            c = ',';
        else if (c == DecimalSeparator)
            c = '.';
    }
    return result;
}

// A Hoare-style partition around the element at index m. compare and swap both act on the caller's
// data by index, so the sort keeps no array of its own. i and j move towards each other past
// elements already on the correct side of the pivot, the out-of-place pair is swapped, and each
// part is then sorted by recursion.
void PlotSort(int first, int last, const std::function<int(int, int)>& compare,
              const std::function<void(int, int)>& swap) {
    int i = first, j = last, m = (first + last) / 2;
    while (i < j) {
        while (compare(i, m) < 0) ++i;
        while (compare(m, j) < 0) --j;
        if (i < j) {
            swap(i, j);
            // compare reads the pivot by its index. When a swap moves the pivot element, m follows
            // it to its new index; otherwise later comparisons would use whatever element landed
            // there.
            if (m == i)
                m = j;
            else if (m == j)
                m = i;
        }
        if (i <= j) {
            ++i;
            --j;
        }
    }
    if (first < j) PlotSort(first, j, compare, swap);
    if (i < last) PlotSort(i, last, compare, swap);
}

// Covers controls[0 .. high] and skips null entries.
void EnableControls(bool enable, TControl* const controls[], int high) {
    for (int i = 0; i <= high; ++i)
        if (controls[i]) controls[i]->SetEnabled(enable);
}

void PlotTranslateControl(TControl* control) {
    // Without a hook nothing is translated; here the excluded list is empty.
    if (PlotTranslateHook) PlotTranslateHook(control, {});
}

void PlotTranslateControl(TControl* control, TControl* const excluded[], int high) {
    // The excluded array is copied into a vector of high + 1 entries for the hook.
    if (PlotTranslateHook)
        PlotTranslateHook(control, std::vector<TControl*>(excluded, excluded + high + 1));
}

void PlotDrawCheckBox(int x, int y, TCanvas* canvas, bool checked, TColor, bool checkBox) {
    // A fixed 13-pixel square, drawn by the system's frame-control renderer on the canvas's
    // handle.
    RECT r{x, y, x + 13, y + 13};
    UINT state = checkBox ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
    if (checked) state |= DFCS_CHECKED;
    DrawFrameControl(canvas->Handle(), &r, DFC_BUTTON, state);
}

void PlotLoadBitmap(TBitmap* bitmap, const AnsiString& name, const AnsiString& name2) {
    // Searches modules in order, and within each module name before name2; the first match is
    // loaded and the function returns. If nothing matches, the bitmap is left as it was.
    for (int i = 0; i < ResourceModuleCount(); ++i) {
        auto* module = static_cast<HINSTANCE>(ResourceModule(i));
        try {
            for (const AnsiString& candidate : {name, name2}) {
                // FindResourceA is checked first, so an absent name is skipped without a load
                // attempt; an empty name is never looked up.
                if (candidate.IsEmpty() ||
                    !FindResourceA(module, candidate.c_str(), reinterpret_cast<LPCSTR>(RT_BITMAP)))
                    continue;
                bitmap->LoadFromResourceName(module, candidate);
                return;
            }
        } catch (const Exception&) {
            // This module's resource could not be read: try the next module.
        }
    }
}

void PlotGetBitmapEditor(TObject* object, TBitmap* bitmap) {
    // The object's own class name is tried first, then its parent class's, so a class without a
    // bitmap of its own shows its parent's.
    const TMetaClass* parent = object->ClassType()->ClassParent();
    PlotLoadBitmap(bitmap, object->ClassName(), parent ? parent->ClassName() : AnsiString());
}

void TPlotExportData::CopyToClipboard() { Clipboard()->SetAsText(AsString()); }

void TPlotExportData::SaveToStream(TStream* stream) {
    const AnsiString text = AsString();
    // Writes only the text's bytes, with no length prefix and no terminating zero.
    stream->WriteBuffer(text.c_str(), text.Length());
}

// Written whole or not at all: a failed write leaves no half file behind.
void TPlotExportData::SaveToFile(const AnsiString& fileName) {
    const AnsiString text = AsString();
    WriteFileWhole(fileName, text.c_str(), static_cast<size_t>(text.Length()));
}

// A missing key or value reads as the default; a value of another type raises the registry's
// error.
bool PlotReadBoolOption(const AnsiString& name, bool defaultValue) {
    TRegistry registry(KEY_READ);
    if (registry.OpenKeyReadOnly(kOptionsKey) && registry.ValueExists(name))
        return registry.ReadBool(name);
    return defaultValue;
}

int PlotReadIntegerOption(const AnsiString& name, int defaultValue) {
    TRegistry registry(KEY_READ);
    if (registry.OpenKeyReadOnly(kOptionsKey) && registry.ValueExists(name))
        return registry.ReadInteger(name);
    return defaultValue;
}

void PlotSaveBoolOption(const AnsiString& name, bool value) {
    TRegistry registry;
    // OpenKey with true creates the key when it is missing, so the first save also makes the key
    // that the readers open read-only.
    if (registry.OpenKey(kOptionsKey, true)) registry.WriteBool(name, value);
}

void PlotSaveIntegerOption(const AnsiString& name, int value) {
    TRegistry registry;
    if (registry.OpenKey(kOptionsKey, true)) registry.WriteInteger(name, value);
}

// Draws the panel into a bitmap of twice its width and height with a doubled font zoom. It then
// averages each 2 by 2 block into one pixel of a bitmap the size of the panel.
TBitmap* PlotAntiAlias(TCustomPlotPanel* panel) {
    const int w = panel->Width(), h = panel->Height();
    TOwnedPtr<TBitmap> large;
    {
        // Font zoom, buffered display and the repaint switch come back whatever happens.
        struct Restore {
            TCustomPlotPanel* panel;
            bool repaint;
            int fontZoom;
            bool buffered;
            ~Restore() {
                panel->View3DOptions()->SetFontZoom(fontZoom);
                panel->InternalCanvas->SetUseBuffer(buffered);
                panel->RepaintEnabled = repaint;
            }
        } restore{panel, panel->RepaintEnabled, panel->View3DOptions()->FontZoom(),
                  panel->GetBufferedDisplay()};
        // Repaint is switched off so that changing the font zoom and buffering does not redraw the
        // panel on screen while the large bitmap is made.
        panel->RepaintEnabled = false;
        panel->View3DOptions()->SetFontZoom(restore.fontZoom * 2);
        panel->InternalCanvas->Buffered = false;
        large.reset(panel->PlotCreateBitmap(panel->Color(), Rect(0, 0, 2 * w, 2 * h), pf24bit));
    }
    TOwnedPtr<TBitmap> small(new TBitmap);
    small->SetPixelFormat(pf24bit);
    small->SetSize(w, h);
    // The ScanLine arithmetic below counts 3 bytes per pixel, so both bitmaps are forced to 24
    // bits.
    large->SetPixelFormat(pf24bit);
    for (int y = 0; y < h; ++y) {
        const auto* top = static_cast<const uint8_t*>(large->ScanLine(2 * y));
        const auto* bottom = static_cast<const uint8_t*>(large->ScanLine(2 * y + 1));
        auto* out = static_cast<uint8_t*>(small->ScanLine(y));
        // Each output byte averages one channel of four source pixels, two from each row, with the
        // sum truncated: 10, 20, 30 and 41 give 101 / 4 = 25.
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                out[x * 3 + c] = static_cast<uint8_t>((top[x * 6 + c] + top[x * 6 + 3 + c] +
                                                       bottom[x * 6 + c] + bottom[x * 6 + 3 + c]) /
                                                      4);
    }
    // Ownership of the small bitmap passes to the caller.
    return small.release();
}
