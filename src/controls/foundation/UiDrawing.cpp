/*
 * Paints borders, bevels, small glyphs, progress-style bars and shadows onto a TCanvas, and
 * invalidates windows or child controls so they get repainted. Most border routines draw one-pixel
 * rings working inward and return the rectangle left inside, so they can be chained. DrawSides is
 * the basic step: DrawBevel repeats it, TwoRings and Groove build 3-D edges from it,
 * DrawBorderSides and DrawColorBorderSides choose among them by frame style, and
 * DrawInnerOuterBorders stacks an outer style, a solid band and an inner style. Glyphs get their
 * colour from GlyphColor, their anchor from GlyphCentre, and are filled through WithGlyphBrush.
 * Many routines change the pen or brush and do not restore it, so callers should set canvas state
 * before each call.
 */
#include "UiDrawing.h"

#include <algorithm>
#include <cmath>

#include "UiColors.h"
#include "UiGrafx.h"
#include "UiThemeSrv.h"
#include "cl_controls.h"
#include "cl_string.h"

// Upper-left line colour for each TFrameStyleEx value, indexed by the style itself. A clNone entry
// makes DrawSides skip the left and top lines while still insetting past them. DrawBorderSides
// reads it for fsFlat, fsStatus, fsPopup, fsFlatBold, fsGroove and fsBump, and reads index fsFlat
// in its default branch.
const TColor ULFrameColor[FrameStyleCount] = {
    clWindow, cl3DDkShadow, clBtnShadow, clBtnHighlight, clBtnShadow, clNone,
    cl3DDkShadow, clNone, clBtnShadow, clBtnHighlight, clBtnShadow};
// Lower-right counterpart of ULFrameColor, with the same indexing. Both tables must keep
// FrameStyleCount entries in the enum's order.
const TColor LRFrameColor[FrameStyleCount] = {
    clWindow, cl3DDkShadow, clBtnHighlight, clBtnShadow, clBtnHighlight, clNone,
    clBtnFace, clNone, clBtnHighlight, clBtnShadow, clBtnShadow};

namespace {

// Moves the pen and draws one segment. The pen position is left at (x2, y2).
void Line(TCanvas* canvas, int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// The two rings of a 3-D border.
TRect TwoRings(TCanvas* canvas, const TRect& rect, TColor outerUL, TColor outerLR, TColor innerUL,
               TColor innerLR, TSides sides) {
    // The outer ring's returned inset rectangle bounds the inner ring, so the inner ring lies
    // directly inside the outer one on every side that is drawn.
    const TRect r = DrawSides(canvas, rect, outerUL, outerLR, sides);
    return DrawSides(canvas, r, innerUL, innerLR, sides);
}

// Draws an etched two-pixel line on each drawn side and returns the rectangle inset by 2 on those
// sides. For example, (0,0,10,10) with all sides gives (2,2,8,8).
TRect Groove(TCanvas* canvas, const TRect& rect, TColor ul, TColor lr, TSides sides) {
    const bool left = HasSide(sides, sdLeft), top = HasSide(sides, sdTop);
    const bool right = HasSide(sides, sdRight), bottom = HasSide(sides, sdBottom);
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    // Single corner pixels are coloured according to which neighbouring side is also drawn, so the
    // ends of a side without a neighbour get their own colours.
    if (right) canvas->SetPixels(r - 1, t, lr);
    if (top && !right) canvas->SetPixels(r - 1, t, ul);
    if (bottom) canvas->SetPixels(l, b - 1, lr);
    if (left && !bottom) canvas->SetPixels(l, b - 1, ul);
    if (top && !left) canvas->SetPixels(l, t + 1, lr);
    if (left && !top) canvas->SetPixels(l + 1, t, lr);
    if (bottom && !right) canvas->SetPixels(r - 1, b - 2, ul);
    if (right && !bottom) canvas->SetPixels(r - 2, b - 1, ul);
    // The lr ring is drawn first, shifted one pixel towards the bottom-right. The ul ring is then
    // drawn one pixel smaller at the original origin. Left and top end up as ul outside with lr
    // inside; right and bottom as ul at r-2 or b-2 with lr at r-1 or b-1. Where lines cross, the
    // later ul pass overwrites.
    DrawSides(canvas, TRect(l + 1, t + 1, r, b), lr, lr, sides);
    DrawSides(canvas, TRect(l, t, r - 1, b - 1), ul, ul, sides);
    return TRect(l + (left ? 2 : 0), t + (top ? 2 : 0), r - (right ? 2 : 0), b - (bottom ? 2 : 0));
}

}  // namespace

// Draws one ring: left at x=l and top at y=t in ulColor, then right at x=r-1 and bottom at y=b-1
// in lrColor, with Right and Bottom treated as exclusive. Because lrColor is drawn second, it wins
// at pixels the two colours share. clNone skips the drawing for that pair, but the inset still
// happens.
TRect DrawSides(TCanvas* canvas, const TRect& rect, TColor ulColor, TColor lrColor, TSides sides) {
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    if (ulColor != clNone) {
        canvas->Pen()->SetColor(ulColor);
        if (HasSide(sides, sdLeft)) Line(canvas, l, t, l, b);
        if (HasSide(sides, sdTop)) Line(canvas, l, t, r, t);
    }
    if (lrColor != clNone) {
        canvas->Pen()->SetColor(lrColor);
        if (HasSide(sides, sdRight)) Line(canvas, r - 1, t, r - 1, b);
        if (HasSide(sides, sdBottom)) Line(canvas, l, b - 1, r, b - 1);
    }
    // Each HasSide result counts as 0 or 1, so only the drawn sides move inward. For example,
    // (0,0,10,10) with left and top gives (1,1,10,10).
    return TRect(l + HasSide(sides, sdLeft), t + HasSide(sides, sdTop),
                 r - HasSide(sides, sdRight), b - HasSide(sides, sdBottom));
}

// Draws `width` nested rings and returns what is left inside. A width of zero or less draws
// nothing and returns rect unchanged. The pen width is forced to 1 so that each ring matches
// DrawSides' one-pixel inset.
TRect DrawBevel(TCanvas* canvas, const TRect& rect, TColor ulColor, TColor lrColor, int width,
                TSides sides) {
    canvas->Pen()->SetWidth(1);
    TRect r = rect;
    for (int i = 0; i < width; ++i) r = DrawSides(canvas, r, ulColor, lrColor, sides);
    return r;
}

// One ring in a single colour on all four sides.
TRect DrawBox(TCanvas* canvas, const TRect& rect, TColor color) {
    return DrawSides(canvas, rect, color, color, AllSides);
}

// Draws an L-shaped three-point polyline at each corner, with arms about `size` pixels long. For
// example, l=t=0 and size=4 give (0,3)->(0,0)->(4,0) at the top-left. The return is inset by 1
// whatever `size` is.
TRect DrawBoxCorners(TCanvas* canvas, const TRect& rect, TColor color, int size) {
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    canvas->Pen()->SetColor(color);
    const TPoint corners[4][3] = {{{l, t + size - 1}, {l, t}, {l + size, t}},
                                  {{r - size, t}, {r - 1, t}, {r - 1, t + size}},
                                  {{r - 1, b - size}, {r - 1, b - 1}, {r - 1 - size, b - 1}},
                                  {{l + size - 1, b - 1}, {l, b - 1}, {l, b - 1 - size}}};
    for (const auto& corner : corners) canvas->Polyline(corner, 3);
    return TRect(l + 1, t + 1, r - 1, b - 1);
}

// The clear brush keeps Rectangle from filling the interior. Afterwards the brush goes back to
// bsSolid rather than its previous style, and the pen is left at psDot, so the next caller must
// reset it.
TRect DrawDashedBorder(TCanvas* canvas, const TRect& rect, TColor color) {
    canvas->Pen()->SetStyle(psDot);
    canvas->Pen()->SetColor(color);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(rect);
    canvas->Brush()->SetStyle(bsSolid);
    return TRect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
}

// Sets every second pixel on the four edges to colour value 0, starting one pixel in from the
// corner. For example, with (0,0,6,4) the left column gets y=1 and y=3, and the top row gets x=1,
// 3 and 5. The return is inset by 1.
TRect DrawFocusBorder(TCanvas* canvas, const TRect& rect) {
    for (int y = rect.Top + 1; y < rect.Bottom; y += 2) {
        canvas->SetPixels(rect.Left, y, 0);
        canvas->SetPixels(rect.Right - 1, y, 0);
    }
    for (int x = rect.Left + 1; x < rect.Right; x += 2) {
        canvas->SetPixels(x, rect.Top, 0);
        canvas->SetPixels(x, rect.Bottom - 1, 0);
    }
    return TRect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
}

// Shortens each straight side by 2 at any end where another drawn side meets it, then adds one
// diagonal pixel at each such corner, giving cut corners. A side with no neighbour at an end runs
// to that end. The return is inset by 2 on each drawn side.
TRect DrawRoundedFlatBorder(TCanvas* canvas, const TRect& rect, TColor color, TSides sides) {
    const bool left = HasSide(sides, sdLeft), top = HasSide(sides, sdTop);
    const bool right = HasSide(sides, sdRight), bottom = HasSide(sides, sdBottom);
    const int el = left ? 2 : 0, et = top ? 2 : 0, er = right ? 2 : 0, eb = bottom ? 2 : 0;
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    canvas->Pen()->SetColor(color);
    if (left) Line(canvas, l, t + et, l, b - eb);
    if (top) Line(canvas, l + el, t, r - er, t);
    if (right) Line(canvas, r - 1, t + et, r - 1, b - eb);
    if (bottom) Line(canvas, l + el, b - 1, r - er, b - 1);
    if (left && top) canvas->SetPixels(l + 1, t + 1, color);
    if (top && right) canvas->SetPixels(r - 2, t + 1, color);
    if (right && bottom) canvas->SetPixels(r - 2, b - 2, color);
    if (left && bottom) canvas->SetPixels(l + 1, b - 2, color);
    return TRect(l + el, t + et, r - er, b - eb);
}

// Always draws all four sides, each one pixel short at both ends, so the four corner pixels stay
// untouched. The return is inset by 1.
TRect DrawSoftFlatBorder(TCanvas* canvas, const TRect& rect, TColor color) {
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    canvas->Pen()->SetColor(color);
    Line(canvas, l, t + 1, l, b - 1);
    Line(canvas, l + 1, t, r - 1, t);
    Line(canvas, r - 1, t + 1, r - 1, b - 1);
    Line(canvas, l + 1, b - 1, r - 1, b - 1);
    return TRect(l + 1, t + 1, r - 1, b - 1);
}

TRect DrawCtl3DBorder(TCanvas* canvas, const TRect& rect, bool sunken) {
    return DrawCtl3DBorderSides(canvas, rect, sunken, AllSides);
}

// Sunken puts shadow and highlight on the outer ring and dark shadow and light on the inner ring.
// Raised reverses the light and dark roles. Both return the rectangle inset by 2 on each drawn
// side.
TRect DrawCtl3DBorderSides(TCanvas* canvas, const TRect& rect, bool sunken, TSides sides) {
    if (sunken)
        return TwoRings(canvas, rect, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight, sides);
    return TwoRings(canvas, rect, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow, sides);
}

TRect DrawButtonBorder(TCanvas* canvas, const TRect& rect, bool down) {
    return DrawButtonBorderSides(canvas, rect, down, AllSides);
}

// A down button uses one colour per ring on all sides, so there is no light and dark split. An up
// button uses highlight and light at the top-left against dark shadow and shadow at the
// bottom-right.
TRect DrawButtonBorderSides(TCanvas* canvas, const TRect& rect, bool down, TSides sides) {
    if (down)
        return TwoRings(canvas, rect, clBtnText, clBtnText, clBtnShadow, clBtnShadow, sides);
    return TwoRings(canvas, rect, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow, sides);
}

TRect DrawColorButtonBorder(TCanvas* canvas, const TRect& rect, TColor color, bool down) {
    return DrawColorButtonBorderSides(canvas, rect, color, down, AllSides);
}

// Shades come from `color` through DarkerColor and LighterColor instead of system colours. A down
// button uses only darker shades.
TRect DrawColorButtonBorderSides(TCanvas* canvas, const TRect& rect, TColor color, bool down,
                                 TSides sides) {
    if (down)
        return TwoRings(canvas, rect, DarkerColor(color, 100), DarkerColor(color, 100),
                        DarkerColor(color, 50), DarkerColor(color, 50), sides);
    return TwoRings(canvas, rect, LighterColor(color, 100), DarkerColor(color, 100),
                    LighterColor(color, 40), DarkerColor(color, 50), sides);
}

TRect DrawBorder(TCanvas* canvas, const TRect& rect, TFrameStyleEx style) {
    return DrawBorderSides(canvas, rect, style, AllSides);
}

// fsNone returns rect without drawing. fsFlat, fsStatus and fsPopup draw one ring from the tables;
// fsFlatBold draws two rings. The 3-D and button styles delegate with `sunken` or `down` set, and
// fsGroove and fsBump use the etched Groove.
TRect DrawBorderSides(TCanvas* canvas, const TRect& rect, TFrameStyleEx style, TSides sides) {
    switch (style) {
    case fsNone: return rect;
    case fsFlat:
    case fsStatus:
    case fsPopup:
        return DrawSides(canvas, rect, ULFrameColor[style], LRFrameColor[style], sides);
    case fsFlatBold:
        return DrawBevel(canvas, rect, ULFrameColor[style], LRFrameColor[style], 2, sides);
    case fsLowered: return DrawCtl3DBorderSides(canvas, rect, true, sides);
    case fsRaised: return DrawCtl3DBorderSides(canvas, rect, false, sides);
    case fsButtonDown: return DrawButtonBorderSides(canvas, rect, true, sides);
    case fsButtonUp: return DrawButtonBorderSides(canvas, rect, false, sides);
    case fsGroove:
    case fsBump: return Groove(canvas, rect, ULFrameColor[style], LRFrameColor[style], sides);
    default:
        // Past the colour tables: the rounded flat line in the flat style's colour.
        return DrawRoundedFlatBorder(canvas, rect, ULFrameColor[fsFlat], sides);
    }
}

TRect DrawColorBorder(TCanvas* canvas, const TRect& rect, TColor color, TFrameStyleEx style) {
    return DrawColorBorderSides(canvas, rect, color, style, AllSides);
}

// Mirrors DrawBorderSides, but every shade is derived from `color`. dark50 and light100 are
// computed once because most cases use them.
TRect DrawColorBorderSides(TCanvas* canvas, const TRect& rect, TColor color, TFrameStyleEx style,
                           TSides sides) {
    const TColor dark50 = DarkerColor(color, 50), light100 = LighterColor(color, 100);
    switch (style) {
    case fsNone: return rect;
    case fsFlat: return DrawSides(canvas, rect, dark50, dark50, sides);
    case fsFlatBold: return DrawBevel(canvas, rect, dark50, dark50, 2, sides);
    case fsStatus: return DrawSides(canvas, rect, dark50, light100, sides);
    case fsPopup: return DrawSides(canvas, rect, light100, dark50, sides);
    case fsLowered:
        return TwoRings(canvas, rect, dark50, light100, DarkerColor(color, 100),
                        LighterColor(color, 50), sides);
    case fsRaised:
        return TwoRings(canvas, rect, LighterColor(color, 50), DarkerColor(color, 100), light100,
                        dark50, sides);
    case fsButtonDown:
    case fsButtonUp:
        return DrawColorButtonBorderSides(canvas, rect, color, style == fsButtonDown, sides);
    case fsGroove: return Groove(canvas, rect, dark50, light100, sides);
    // Every style not listed, fsBump included, draws the groove with light and dark swapped
    // relative to fsGroove.
    default: return Groove(canvas, rect, light100, dark50, sides);
    }
}

// Draws in a fixed order: outer style, then a solid borderColor band borderWidth rings thick, then
// the inner style. Each step consumes the rectangle returned by the one before. fsPopup and
// fsStatus use highlightColor, shadowColor and bevelWidth here instead of the frame tables. Any
// other style goes to DrawBorderSides.
TRect DrawInnerOuterBorders(TCanvas* canvas, const TRect& rect, TFrameStyleEx outer,
                            TFrameStyleEx inner, int borderWidth, TSides sides, int bevelWidth,
                            TColor borderColor, TColor highlightColor, TColor shadowColor,
                            TColor flatColor, int flatColorAdjustment, TColor color,
                            TColor parentColor, bool transparent, bool softInnerFlat) {
    // The flat styles use flatColor after adjustment by flatColorAdjustment.
    const TColor c = AdjustColor(flatColor, flatColorAdjustment);
    // Records whether anything is drawn inside the outer border. This decides whether the ring
    // under the outer rounded corners takes borderColor or the fill colour.
    const bool ringInBorder = borderWidth > 0 || inner != fsNone;
    TRect r = rect;
    switch (outer) {
    case fsFlat: r = DrawBevel(canvas, r, c, c, 1, sides); break;
    case fsFlatBold: r = DrawBevel(canvas, r, c, c, 2, sides); break;
    // Before the rounded line is drawn, the two rings beneath it are painted so the cut corner
    // pixels show parentColor outside and the border or fill colour inside. The rounded line then
    // insets r by 2.
    case fsFlatRounded: {
        TRect second = r;
        if (!transparent) {
            second = DrawBevel(canvas, r, parentColor, parentColor, 1, sides);
            const TColor ring = ringInBorder ? borderColor : color;
            DrawBevel(canvas, second, ring, ring, 1, sides);
        } else if (ringInBorder) {
            // DrawSides with clNone draws nothing and only insets by 1. The borderColor ring
            // therefore lands on the second ring, and the outermost ring is left untouched when
            // transparent.
            DrawBevel(canvas, DrawSides(canvas, r, clNone, clNone, sides), borderColor, borderColor,
                      1, sides);
        }
        r = DrawRoundedFlatBorder(canvas, r, c, sides);
        break;
    }
    case fsPopup:
        r = DrawBevel(canvas, r, highlightColor, shadowColor, bevelWidth, sides);
        break;
    case fsStatus:
        r = DrawBevel(canvas, r, shadowColor, highlightColor, bevelWidth, sides);
        break;
    default: r = DrawBorderSides(canvas, r, outer, sides); break;
    }
    // The solid band sits between the outer and inner styles, and is skipped when borderWidth is
    // zero.
    if (borderWidth > 0) r = DrawBevel(canvas, r, borderColor, borderColor, borderWidth, sides);
    switch (inner) {
    case fsFlat:
        // The soft variant draws all four sides whatever `sides` holds.
        r = softInnerFlat ? DrawSoftFlatBorder(canvas, r, c) : DrawBevel(canvas, r, c, c, 1, sides);
        break;
    case fsFlatBold: r = DrawBevel(canvas, r, c, c, 2, sides); break;
    case fsFlatRounded: {
        // Under an inner rounded line, the first ring gets borderColor and the second gets the
        // fill colour, the latter only when the control is opaque.
        const TRect second = DrawBevel(canvas, r, borderColor, borderColor, 1, sides);
        if (!transparent) DrawBevel(canvas, second, color, color, 1, sides);
        r = DrawRoundedFlatBorder(canvas, r, c, sides);
        break;
    }
    case fsPopup:
        r = DrawBevel(canvas, r, highlightColor, shadowColor, bevelWidth, sides);
        break;
    case fsStatus:
        r = DrawBevel(canvas, r, shadowColor, highlightColor, bevelWidth, sides);
        break;
    default: r = DrawBorderSides(canvas, r, inner, sides); break;
    }
    return r;
}

// Works in a frame-local rectangle starting at (0,0). Unless skipFill is set, two rings of `color`
// are painted first, covering only the band the frame itself will occupy. Flat styles use
// frameColor. Other styles use the system-colour tables only when color is clWindow, and otherwise
// use shades derived from color.
void DrawFrame(TCanvas* canvas, int width, int height, TFrameStyle style, TColor color,
               TColor frameColor, TSides sides, bool skipFill) {
    const TRect rect(0, 0, width, height);
    if (!skipFill) DrawBevel(canvas, rect, color, color, 2, AllSides);
    if (style == fsFlat)
        DrawSides(canvas, rect, frameColor, frameColor, sides);
    else if (style == fsFlatBold)
        DrawBevel(canvas, rect, frameColor, frameColor, 2, sides);
    else if (color == clWindow)
        DrawBorderSides(canvas, rect, style, sides);
    else
        DrawColorBorderSides(canvas, rect, color, style, sides);
}

// With the XP visual style and themes enabled, draws the themed explorer-bar root and stops. The
// classic style, or a display without full colour, draws nothing. Otherwise a gradient is painted.
// gcsCustom keeps the caller's start and stop colours; other styles first pass them through
// GetGradientGroupBarColors.
void DrawGroupBarBackground(TCanvas* canvas, const TRect& rect, TUiVisualStyle visualStyle,
                            TUiGradientColorStyle colorStyle, TUiGroupBarGradientPath path,
                            TColor start, TColor stop) {
    TThemeServices* themes = ThemeServices();
    if (visualStyle == vsWinXP && themes->GetThemesEnabled()) {
        themes->DrawElement(canvas->Handle(), TThemeServices::GetElementDetails(tebExplorerBarRoot),
                            rect);
        return;
    }
    if (visualStyle == vsClassic || !FullColorSupported) return;
    if (colorStyle != gcsCustom) GetGradientGroupBarColors(colorStyle, start, stop);
    // Swapping the ends reverses the gradient for bottom-to-top bars.
    if (path == gpBottomToTop) std::swap(start, stop);
    PaintGradient(canvas, rect, gdHorizontalEnd, start, stop);
}

void DrawLEDBar(TCanvas* canvas, const TRect& rect, TOrientation orientation, TColor barColor,
                TColor backColor, int segments, int percent, bool themeAware, bool transparent) {
    // Beyond 0..100 the lit segments (or the themed chunk) would run past the bar's ends.
    percent = std::clamp(percent, 0, 100);
    // With themes, draws one chunk element scaled to percent inside a rectangle inset by 1. For
    // example, an inner width of 100 at 37 percent gives a chunk 37 pixels wide. Without themes,
    // it draws discrete segments.
    const bool vertical = orientation == orVertical;
    TThemeServices* themes = ThemeServices();
    if (themeAware && themes->GetThemesEnabled()) {
        TRect r(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
        if (!vertical) {
            r.Right = r.Left + RoundEven(r.Width() * percent / 100.0);
            themes->DrawElement(canvas->Handle(), TThemeServices::GetElementDetails(tpChunk), r);
        } else {
            // The vertical chunk is rendered into a bitmap and flipped, then drawn with its top at
            // r.Top, so it grows upward from the bottom edge.
            r.Top = r.Bottom - RoundEven(r.Height() * percent / 100.0);
            TBitmap chunk;
            // The height is held to at least 1 so the bitmap gets a non-zero size at 0 percent.
            chunk.SetSize(r.Width(), std::max(r.Height(), 1));
            themes->DrawElement(chunk.Canvas()->Handle(),
                                TThemeServices::GetElementDetails(tpChunkVert),
                                TRect(0, 0, chunk.Width(), chunk.Height()));
            FlipBitmap(&chunk);
            canvas->Draw(r.Left, r.Top, &chunk);
        }
        return;
    }
    const int length = vertical ? rect.Height() : rect.Width();
    // The length is divided by the count: no segments at all draw as one.
    int n = std::max(segments, 1);
    int seg = length / n;
    // Short bars are capped at 10 segments. For example, length 60 with 20 segments gives n=10 and
    // seg=6.
    if (length <= 80 && n > 10) {
        n = 10;
        seg = length / 10;
    }
    // Leftover length becomes extra segments. For example, length 100 with 30 segments gives
    // seg=3, extra=(100-90)/3=3, n=33 and margin 0. When seg is 0 (a bar shorter than its count),
    // the guard avoids dividing by zero and the whole length becomes margin.
    const int extra = seg > 0 ? (length - n * seg) / seg : 0;
    if (extra > 0) n += extra;
    // Half of whatever is left over pads each end. For example, length 100 with 7 segments gives
    // seg 14, no extra, and margin 1.
    const int margin = (length - n * seg) / 2;
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    // When opaque, the end margins are filled with backColor under a clear pen.
    if (!transparent) {
        canvas->Pen()->SetStyle(psClear);
        canvas->Brush()->SetColor(backColor);
        if (vertical) {
            canvas->Rectangle(l, t, r + 1, t + margin + 1);
            canvas->Rectangle(l, b - margin - 1, r + 1, b + 1);
        } else {
            canvas->Rectangle(l, t, l + margin + 1, b + 1);
            canvas->Rectangle(r - margin - 1, t, r + 1, b + 1);
        }
    }
    // A transparent bar draws segments with no outline. An opaque bar outlines each segment in
    // backColor, which separates neighbouring segments.
    if (transparent) {
        canvas->Pen()->SetStyle(psClear);
    } else {
        canvas->Pen()->SetColor(backColor);
        canvas->Pen()->SetStyle(psSolid);
    }
    // Segments are numbered from 1. Horizontal segments run left to right from the margin, and
    // vertical segments from the bottom up. A transparent segment loses its top-left pixel row and
    // column.
    auto segment = [&](int i) {
        TRect s = vertical ? TRect(l, t + (n - i) * seg + margin, r, 0)
                           : TRect(l + (i - 1) * seg + margin, t, 0, b);
        if (vertical)
            s.Bottom = s.Top + seg;
        else
            s.Right = s.Left + seg;
        if (transparent) {
            ++s.Left;
            ++s.Top;
        }
        canvas->Rectangle(s);
    };
    // The lit count is truncated. For example, 37 percent of 7 segments gives 259/100 = 2.
    const int lit = percent * n / 100;
    canvas->Brush()->SetColor(barColor);
    for (int i = 1; i <= lit; ++i) segment(i);
    if (!transparent) {
        canvas->Brush()->SetColor(backColor);
        for (int i = lit + 1; i <= n; ++i) segment(i);
    }
    // Restores the pen style cleared for transparent drawing, but only to psSolid.
    if (transparent) canvas->Pen()->SetStyle(psSolid);
}

namespace {

// The filled part of a percent bar and the rest of the rectangle.
void SplitBar(const TRect& rect, TOrientation orientation, unsigned percent, TRect& bar,
              TRect& rest) {
    // At 100 or more, bar keeps the whole rectangle and rest becomes empty. Vertical bars fill
    // from the bottom. For example, width 200 at 25 percent gives bar.Right = Left + 50.
    bar = rect;
    if (percent < 100) {
        if (orientation == orVertical)
            bar.Top = rect.Bottom - RoundEven(rect.Height() * percent / 100.0);
        else
            bar.Right = rect.Left + RoundEven(rect.Width() * percent / 100.0);
    }
    rest = orientation == orVertical ? TRect(rect.Left, rect.Top, rect.Right, bar.Top)
                                     : TRect(bar.Right, rect.Top, rect.Right, rect.Bottom);
}

AnsiString PercentText(unsigned percent, bool show) {
    // Returns an empty string when hidden; otherwise gives for example "42%". A value above 100 is
    // printed as given, even though SplitBar caps the bar.
    return show ? Format("%u%%", percent) : AnsiString();
}

}  // namespace

void DrawPercentBar(TCanvas* canvas, const TRect& rect, TOrientation orientation,
                    TColor barColor, TColor backColor, unsigned percent, bool showPercent,
                    bool transparent) {
    // No separate fill is made. The bar and rest colours come only from the brush set before each
    // TextRect call. The text is drawn twice, clipped to each part, in swapped colours so it
    // contrasts with the part beneath it.
    const AnsiString text = PercentText(percent, showPercent);
    TRect bar, rest;
    SplitBar(rect, orientation, percent, bar, rest);
    canvas->Font()->SetColor(backColor);
    canvas->Brush()->SetColor(barColor);
    HDC dc = canvas->Handle();
    // The TA_CENTER alignment stays set on the device context after return.
    SetTextAlign(dc, TA_CENTER);
    const int y = rect.Top + (rect.Height() - canvas->TextHeight("X")) / 2;
    // x is rect.Right / 2, which is the horizontal centre when rect.Left is 0. With TA_CENTER, the
    // text is centred on it.
    const int x = rect.Right / 2;
    canvas->TextRect(bar, x, y, text);
    canvas->Font()->SetColor(barColor);
    if (transparent)
        canvas->Brush()->SetStyle(bsClear);
    else
        canvas->Brush()->SetColor(backColor);
    // The rest part is skipped when it is empty, which happens at 100 percent or more.
    if ((rest.Width() > 0 && rest.Height() > 0)) canvas->TextRect(rest, x, y, text);
    // Restores the brush style only to bsSolid.
    if (transparent) canvas->Brush()->SetStyle(bsSolid);
}

void DrawGradientPercentBar(TCanvas* canvas, const TRect& rect, TOrientation orientation,
                            TColor barColor, TColor barStopColor, TColor backColor,
                            TColor backStopColor, TGradientDirection direction, unsigned percent,
                            bool showPercent, bool transparent) {
    const AnsiString text = PercentText(percent, showPercent);
    TRect bar, rest;
    SplitBar(rect, orientation, percent, bar, rest);
    SetTextAlign(canvas->Handle(), TA_CENTER);
    const int y = rect.Top + (rect.Height() - canvas->TextHeight("X")) / 2;
    const int x = rect.Right / 2;
    // The bar gradient is painted first, so the bar text drawn with a clear brush sits on top of
    // it. The rest gradient is painted only when opaque, and its text follows it.
    PaintGradient(canvas, bar, direction, barColor, barStopColor);
    canvas->Brush()->SetStyle(bsClear);
    if (!text.IsEmpty()) {
        canvas->Font()->SetColor(backColor);
        canvas->TextRect(bar, x, y, text);
    }
    if (!transparent) PaintGradient(canvas, rest, direction, backColor, backStopColor);
    if (!text.IsEmpty() && (rest.Width() > 0 && rest.Height() > 0)) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(barColor);
        canvas->TextRect(rest, x, y, text);
    }
    canvas->Brush()->SetStyle(bsSolid);
}

// Draws `depth` bands below and to the right of rect, each blending shadowColor into the existing
// pixels. For example, depth 4 gives a step of 128/4=32 and weights 128, 96, 64 and 32 for i=1..4.
// A depth of 0 draws nothing.
void DrawDropShadow(TCanvas* canvas, const TRect& rect, int depth, TColor shadowColor) {
    for (int i = 1; i <= depth; ++i) {
        const uint8_t w = static_cast<uint8_t>(128 - (i - 1) * (128 / depth));
        auto blend = [&](int x, int y) {
            canvas->SetPixels(x, y, BlendColors(shadowColor, canvas->Pixels(x, y), w));
        };
        // Band i lies i-1 pixels beyond the exclusive Bottom and Right edges. Its start is offset
        // from Left or Top by 2*depth-i, so each outer band starts one pixel earlier. Neither loop
        // reaches the (column, row) corner pixel.
        const int row = rect.Bottom - 1 + i, column = rect.Right - 1 + i;
        for (int x = rect.Left + 2 * depth - i; x < column; ++x) blend(x, row);
        for (int y = rect.Top + 2 * depth - i; y < row; ++y) blend(column, y);
    }
}

namespace {

// A disabled glyph uses clBtnShadow and the Windows 95 style uses clBlack. Otherwise a themed
// drop-down button is rendered into a scratch bitmap on each call, and its pixel at (8,10) is
// sampled. If that colour is too close to clWindow, cl3DDkShadow is used instead.
TColor GlyphColor(TUiUIStyle style, bool enabled) {
    if (!enabled) return clBtnShadow;
    if (style == uiWindows95) return clBlack;
    TBitmap sample;
    sample.SetSize(17, 21);
    ThemeServices()->DrawElement(sample.Canvas()->Handle(),
                                 TThemeServices::GetElementDetails(tcDropDownButtonNormal),
                                 TRect(0, 0, 16, 20));
    const TColor color = sample.Canvas()->Pixels(8, 10);
    return ColorsTooClose(color, clWindow) ? cl3DDkShadow : color;
}

// For an even height the centre moves up one pixel. For example, height 10 and height 9 both give
// Top + 4.
TPoint GlyphCentre(const TRect& rect) {
    const int h = rect.Height();
    return TPoint(rect.Left + rect.Width() / 2, rect.Top + h / 2 - (h % 2 == 0 ? 1 : 0));
}

// Draws with a null pen and the glyph colour, then restores the brush colour.
template <class F> void WithGlyphBrush(TCanvas* canvas, TColor color, F draw) {
    // The brush colour is restored, but the pen goes back to psSolid rather than to its previous
    // style.
    const TColor saved = canvas->Brush()->Color();
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetColor(color);
    draw();
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetColor(saved);
}

// Both ends are inclusive. Nothing is drawn when x1 > x2.
void PixelRow(TCanvas* canvas, int x1, int x2, int y, TColor color) {
    for (int x = x1; x <= x2; ++x) canvas->SetPixels(x, y, color);
}

}  // namespace

void DrawDropDownArrow(TCanvas* canvas, const TRect& rect, TUiUIStyle style, bool down,
                       bool enabled) {
    const TColor color = GlyphColor(style, enabled);
    TPoint c = GlyphCentre(rect);
    // The anchor is lowered by 4 for XP and by 2 otherwise. Pressing moves it one pixel right and
    // down, enabled or not.
    c.Y += style == uiWindowsXP ? 4 : 2;
    if (down) {
        ++c.X;
        ++c.Y;
    }
    WithGlyphBrush(canvas, color, [&] {
        if (style == uiWindowsXP) {
            const TPoint p[] = {{c.X, c.Y},         {c.X - 4, c.Y - 5}, {c.X - 3, c.Y - 7},
                                {c.X, c.Y - 3},     {c.X + 3, c.Y - 7}, {c.X + 5, c.Y - 5}};
            canvas->Polygon(p, 6);
        } else {
            // The classic arrow is made of rows 1, 3, 5 and 7 pixels wide, widening upward, so the
            // tip is at c.Y.
            for (int k = 0; k <= 3; ++k) PixelRow(canvas, c.X - k, c.X + k, c.Y - k, color);
        }
    });
}

void DrawSpinArrow(TCanvas* canvas, const TRect& rect, TUiUIStyle style, TDirection direction,
                   bool down, bool enabled) {
    const TColor color = GlyphColor(style, enabled);
    TPoint c = GlyphCentre(rect);
    if (style == uiWindowsXP) {
        // These offsets and the shapes table below are indexed by the direction's ordinal value,
        // so their rows must follow TDirection's order.
        const int dx[] = {0, 0, -1, -3}, dy[] = {4, 2, 0, 0};
        c.X += dx[direction];
        c.Y += dy[direction];
    } else if (direction == dirUp || direction == dirDown) {
        c.Y += 1;
    } else {
        c.X -= 2;
    }
    if (down && enabled) {
        ++c.X;
        ++c.Y;
    }
    WithGlyphBrush(canvas, color, [&] {
        if (style == uiWindowsXP) {
            const int x = c.X, y = c.Y;
            const TPoint shapes[4][6] = {
                {{x, y - 5}, {x + 4, y}, {x + 1, y}, {x, y - 2}, {x - 1, y}, {x - 4, y}},
                {{x, y}, {x - 3, y - 4}, {x, y - 4}, {x, y - 3}, {x + 1, y - 4}, {x + 4, y - 4}},
                {{x, y}, {x + 4, y - 4}, {x + 4, y - 1}, {x + 3, y}, {x + 4, y + 1},
                 {x + 4, y + 4}},
                {{x + 4, y}, {x, y + 4}, {x, y + 1}, {x + 1, y}, {x, y - 1}, {x, y - 4}}};
            canvas->Polygon(shapes[direction], 6);
            return;
        }
        // Classic triangles are built from 1-, 3-, 5- and 7-pixel rows or columns. Up and left put
        // the tip at the start; down and right put it at the far end.
        for (int k = 0; k <= 3; ++k) {
            switch (direction) {
            case dirUp: PixelRow(canvas, c.X - k, c.X + k, c.Y - 3 + k, color); break;
            case dirDown: PixelRow(canvas, c.X - k, c.X + k, c.Y - k, color); break;
            case dirLeft:
                for (int y = c.Y - k; y <= c.Y + k; ++y) canvas->SetPixels(c.X + k, y, color);
                break;
            case dirRight:
                for (int y = c.Y - k; y <= c.Y + k; ++y) canvas->SetPixels(c.X + 3 - k, y, color);
                break;
            }
        }
    });
}

// The style only changes the colour; the shape is the same 16-point polygon. It moves one pixel
// when pressed and enabled.
void DrawCloseX(TCanvas* canvas, const TRect& rect, TUiUIStyle style, bool down, bool enabled) {
    const TColor color = GlyphColor(style, enabled);
    TPoint c = GlyphCentre(rect);
    if (down && enabled) {
        ++c.X;
        ++c.Y;
    }
    const int x = c.X, y = c.Y;
    const TPoint p[] = {{x, y - 1},     {x + 3, y - 4}, {x + 5, y - 4}, {x + 5, y - 3},
                        {x + 2, y},     {x + 5, y + 4}, {x + 5, y + 5}, {x + 3, y + 5},
                        {x, y + 1},     {x - 3, y + 5}, {x - 4, y + 5}, {x - 4, y + 3},
                        {x - 1, y},     {x - 4, y - 3}, {x - 4, y - 4}, {x - 3, y - 5}};
    WithGlyphBrush(canvas, color, [&] { canvas->Polygon(p, 16); });
}

void DrawHighlightBox(TCanvas* canvas, const TRect& rect, TGradientDirection direction,
                      TColor start, TColor stop) {
    if (!FullColorSupported) return;
    HDC dc = canvas->Handle();
    // With the interior inset by 2 removed from the clip, the gradient paints only a two-pixel
    // frame. Resetting the clip afterwards removes any clip region the caller had set.
    ExcludeClipRect(dc, rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2);
    PaintGradient(canvas, rect, direction, start, stop);
    SelectClipRgn(dc, nullptr);
}

namespace {

// Down uses Focus darkened by 20 whether focused or not. When focused, ReadOnly wins only if
// readOnlyColorOnFocus is set.
TColor GlyphFill(TUiButtonDisplayState display, bool focused, const TUiGlyphColors& colors,
                 bool readOnly, bool readOnlyColorOnFocus) {
    switch (display) {
    case bdsDown: return DarkerColor(colors.Focus, 20);
    case bdsDisabled: return colors.Disabled;
    default:
        if (focused) return readOnly && readOnlyColorOnFocus ? colors.ReadOnly : colors.Focus;
        return readOnly ? colors.ReadOnly : colors.Fill;
    }
}

}  // namespace

void DrawCheckBox(TCanvas* canvas, const TRect& rect, TCheckBoxState state,
                  TUiButtonDisplayState display, bool focused, TUiButtonHotTrackStyle hotStyle,
                  const TUiGlyphColors& colors, bool readOnly, bool readOnlyColorOnFocus) {
    const bool hot = display == bdsHot;
    // A hot frame draws the outer ring in Hot. The later branch adds a second Hot ring inside it
    // for any hot style other than htsInterior.
    const TRect inside =
        DrawBox(canvas, rect, hot && hotStyle == htsFrame ? colors.Hot : colors.Frame);
    TColor check = display == bdsDisabled ? clBtnShadow : colors.Check;
    canvas->Brush()->SetColor(GlyphFill(display, focused, colors, readOnly, readOnlyColorOnFocus));
    canvas->FillRect(inside);
    if (state == cbChecked) {
        // The check mark is 7 columns, each 3 pixels tall, starting at Left+3. Each column's top
        // offset comes from this list, placed at fixed pixels relative to rect.
        const int tops[] = {5, 6, 7, 6, 5, 4, 3};
        for (int i = 0; i < 7; ++i)
            for (int dy = 0; dy < 3; ++dy)
                canvas->SetPixels(rect.Left + 3 + i, rect.Top + tops[i] + dy, check);
    } else if (state == cbGrayed) {
        canvas->Brush()->SetColor(check);
        canvas->FillRect(
            TRect(inside.Left + 2, inside.Top + 2, inside.Right - 2, inside.Bottom - 2));
    }
    if (hot) {
        if (hotStyle == htsInterior)
            DrawHighlightBox(canvas, inside, gdDiagonalDown, colors.HotLight, colors.Hot);
        else
            DrawBox(canvas, inside, colors.Hot);
    }
}

// Builds the glyph in a 24-bit bitmap the size of rect, then copies it to the canvas at rect's
// top-left. All pixel coordinates run from 0 to 12. Layers go on in order: fill, hot effect,
// outside corners, edge blends, frame pixels, inner shading, then the check dot. Each later put
// overwrites earlier ones.
void DrawRadioButton(TCanvas* canvas, const TRect& rect, bool checked,
                     TUiButtonDisplayState display, bool focused, TUiButtonHotTrackStyle hotStyle,
                     const TUiGlyphColors& colors, TColor color, bool transparent,
                     TColor transparentColor, bool readOnly, bool readOnlyColorOnFocus) {
    const bool full = FullColorSupported;
    const bool hotFrame = display == bdsHot && hotStyle == htsFrame;
    const TColor f = hotFrame ? colors.Hot : colors.Frame;
    const TColor outside = transparent ? transparentColor : color;
    // An empty rectangle has no room for the glyph's bitmap.
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    TBitmap glyph;
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(rect.Width(), rect.Height());
    TCanvas* g = glyph.Canvas();
    g->Brush()->SetColor(GlyphFill(display, focused, colors, readOnly, readOnlyColorOnFocus));
    g->FillRect(TRect(0, 0, glyph.Width(), glyph.Height()));
    const TColor l = full ? LighterColor(f, 10) : f;
    auto put = [&](std::initializer_list<std::pair<int, int>> points, TColor c) {
        for (const auto& p : points) g->SetPixels(p.first, p.second, c);
    };
    auto blend = [&](std::initializer_list<std::pair<int, int>> points, uint8_t w) {
        for (const auto& p : points)
            g->SetPixels(p.first, p.second, BlendColors(f, g->Pixels(p.first, p.second), w));
    };
    if (display == bdsHot && full) {
        if (hotStyle == htsFrame) {
            put({{5, 1}, {6, 1}, {7, 1}, {5, 11}, {6, 11}, {7, 11}, {1, 5}, {1, 6}, {1, 7},
                 {11, 5}, {11, 6}, {11, 7}}, l);
            put({{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}, f);
        } else {
            // The gradient spans the whole bitmap; the centre and its crosses keep the fill.
            HDC dc = g->Handle();
            // These three exclusions keep the centre square and its cross-shaped extensions out of
            // the hot gradient, so those pixels keep the fill.
            ExcludeClipRect(dc, 4, 4, 9, 9);
            ExcludeClipRect(dc, 5, 3, 8, 10);
            ExcludeClipRect(dc, 3, 5, 10, 8);
            PaintGradient(g, TRect(0, 0, glyph.Width(), glyph.Height()), gdDiagonalDown,
                          colors.HotLight, colors.Hot);
            SelectClipRgn(dc, nullptr);
        }
    }
    // Pixels outside the round outline get the background colour, which is transparentColor when
    // transparent.
    put({{0, 0}, {1, 0}, {2, 0}, {10, 0}, {11, 0}, {12, 0}, {0, 1}, {1, 1}, {11, 1}, {12, 1},
         {0, 2}, {12, 2}, {0, 10}, {12, 10}, {0, 11}, {1, 11}, {11, 11}, {12, 11}, {0, 12},
         {1, 12}, {2, 12}, {10, 12}, {11, 12}, {12, 12}}, outside);
    // a1 and a2 soften the outline against `color`. Without full colour they are plain f and
    // color; when transparent, both become the outside colour.
    TColor a1 = f, a2 = color;
    if (transparent)
        a1 = a2 = outside;
    else if (full)
        a1 = BlendColors(f, color, 128), a2 = BlendColors(f, color, 40);
    put({{4, 0}, {8, 0}, {2, 1}, {10, 1}, {1, 2}, {11, 2}, {0, 4}, {12, 4}, {0, 8}, {12, 8},
         {1, 10}, {11, 10}, {2, 11}, {10, 11}, {4, 12}, {8, 12}}, a1);
    put({{3, 0}, {9, 0}, {0, 3}, {12, 3}, {0, 9}, {12, 9}, {3, 12}, {9, 12}}, a2);
    put({{6, 0}, {3, 1}, {9, 1}, {1, 3}, {11, 3}, {0, 6}, {12, 6}, {1, 9}, {11, 9}, {3, 11},
         {9, 11}, {6, 12}}, f);
    put({{5, 0}, {7, 0}, {2, 2}, {10, 2}, {0, 5}, {12, 5}, {0, 7}, {12, 7}, {2, 10}, {10, 10},
         {5, 12}, {7, 12}}, l);
    if (full && hotFrame) {
        // With full colour, the inner ring is blended from frame colour f into what is already
        // there. A hot frame uses weights 150 and 80; otherwise the weights are 128, 80 and 40.
        // Without full colour, fixed f and clSilver pixels are used instead.
        blend({{3, 2}, {9, 2}, {2, 3}, {10, 3}, {2, 9}, {10, 9}, {3, 10}, {9, 10}}, 150);
        blend({{4, 2}, {8, 2}, {2, 4}, {10, 4}, {2, 8}, {10, 8}, {4, 10}, {8, 10}}, 80);
    } else if (full) {
        blend({{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}, 128);
        blend({{5, 1}, {7, 1}, {3, 2}, {9, 2}, {2, 3}, {10, 3}, {1, 5}, {11, 5}, {1, 7}, {11, 7},
               {2, 9}, {10, 9}, {3, 10}, {9, 10}, {5, 11}, {7, 11}}, 80);
        blend({{6, 1}, {1, 6}, {11, 6}, {6, 11}}, 40);
    } else {
        put({{4, 1}, {8, 1}, {1, 4}, {11, 4}, {1, 8}, {11, 8}, {4, 11}, {8, 11}}, f);
        put({{5, 1}, {7, 1}, {3, 2}, {9, 2}, {2, 3}, {10, 3}, {1, 5}, {11, 5}, {1, 7}, {11, 7},
             {2, 9}, {10, 9}, {3, 10}, {9, 10}, {5, 11}, {7, 11}}, clSilver);
    }
    if (checked) {
        const TColor d = display == bdsDisabled ? clBtnShadow : colors.Check;
        // Pixel (4,4) lies outside every hot-gradient exclusion, so it still holds the fill, and
        // the check dot's edge pixels blend the check colour with that fill.
        const TColor e = full ? BlendColors(d, g->Pixels(4, 4), 153) : d;
        g->Brush()->SetColor(d);
        g->FillRect(TRect(5, 5, 8, 8));
        put({{6, 4}, {4, 6}, {8, 6}, {6, 8}}, d);
        put({{5, 4}, {7, 4}, {4, 5}, {8, 5}, {4, 7}, {8, 7}, {5, 8}, {7, 8}}, e);
    }
    canvas->Draw(rect.Left, rect.Top, &glyph);
}

void InvalidateWindowFrame(HWND window, const TRect& rect) {
    // The window DC is used only to test the clip box, and it is released before redrawing. An
    // error result or an empty region skips the invalidation.
    HDC dc = GetWindowDC(window);
    RECT clip;
    const int region = GetClipBox(dc, &clip);
    ReleaseDC(window, dc);
    if (region == ERROR || region == NULLREGION) return;
    const RECT r = ToRECT(rect);
    // RDW_FRAME includes the non-client frame along with the given area.
    RedrawWindow(window, &r, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void InvalidateControls(TWinControl* container) {
    // Only direct children are visited. Each is invalidated only if it has a bool property named
    // Transparent with a getter that returns true.
    for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* control = container->Controls(i);
        const TPropertyInfo* info = FindProperty(control, "Transparent");
        if (info && info->Kind == pkBool && info->GetOrd && info->GetOrd(control))
            control->Invalidate();
    }
}
