/*
 * Turns a TUiTabGeometry into shapes. TabOutline gives a tab's corner points in strip coordinates,
 * and TabFaceRect shrinks a mapped tab rectangle to the room left for image and caption.
 * AddTabOutlineCommands and AddCardFrameCommands append pen strokes for a tab's outline and for a
 * card's frame. Commands go into TUiTabCommands as one flat integer list: tcFrameColor stands
 * alone, and every other code is followed by an X and a Y, so any reader steps by one or by three.
 * Card frames branch first on whether the active tab opens them, then on the round-corner style,
 * then on orientation.
 */
#include "UiTabShapes.h"

#include <initializer_list>

namespace {

TPoint Moved(TPoint p, int dx, int dy) { return {p.X + dx, p.Y + dy}; }

// Positive amounts grow the rectangle on both sides of each axis, and negative amounts shrink it;
// the face functions pass negatives.
void Inflate(TRect& r, int dx, int dy) {
    r.Left -= dx;
    r.Right += dx;
    r.Top -= dy;
    r.Bottom += dy;
}

void Offset(TRect& r, int dx, int dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

// A sequence of pen commands written as "M p" and "L p" steps.
struct TStep {
    int Code;
    TPoint P;
};
void AddSteps(TUiTabCommands& commands, std::initializer_list<TStep> steps) {
    for (const TStep& s : steps) commands.AddCommandPt(s.Code, s.P);
}
// M moves the pen and L draws to the point. Dark and Light shade from the pen position to the
// point, which ProcessCommands blends over the parent image by 30 and 15.
TStep M(TPoint p) { return {tcMoveTo, p}; }
TStep L(TPoint p) { return {tcLineTo, p}; }
TStep Dark(TPoint p) { return {tcDarkShadow, p}; }
TStep Light(TPoint p) { return {tcLightShadow, p}; }

// The rectangle's corners clockwise from the top-left: K0 top-left, K1 top-right, K2 bottom-right,
// K3 bottom-left.
struct TCorners {
    TPoint K0, K1, K2, K3;
    explicit TCorners(const TRect& r)
        : K0{r.Left, r.Top}, K1{r.Right, r.Top}, K2{r.Right, r.Bottom}, K3{r.Left, r.Bottom} {}
};

// Darkens the two pixel lines the shadowed frame leaves free at the right and bottom.
void AddShadow(TUiTabCommands& commands, const TCorners& k, bool draw) {
    if (!draw) return;
    // The dark pass covers column Right-1 from Top+1 down, then row Bottom-1 back to Left. The
    // light pass covers column Right from Top down, then row Bottom back to Left. These are the
    // two lines that a shadowed frame, drawn only to Right-2 and Bottom-2, leaves free.
    AddSteps(commands, {M(Moved(k.K1, -1, 1)), Dark(Moved(k.K2, -1, -1)), Dark(Moved(k.K3, 0, -1)),
                        M(Moved(k.K1, -1, 0)), Light(k.K1), Light(k.K2), Light(k.K3),
                        Light(Moved(k.K3, 0, -1))});
}

void AddPlainFrame(TUiTabCommands& c, const TCorners& k, const TUiCardFrame& f) {
    // A shadowed frame closes two pixels inside the right and bottom edges and lets AddShadow fill
    // them. A frame that is not Full keeps only its top edge.
    if (f.Shadowed) {
        AddSteps(c, {M(k.K0), L(Moved(k.K1, -2, 0)), L(Moved(k.K2, -2, -2)), L(Moved(k.K3, 0, -2)),
                     L(k.K0)});
        AddShadow(c, k, f.DrawShadow);
        return;
    }
    AddSteps(c, {M(k.K0), L(k.K1)});
    if (f.Full) AddSteps(c, {L(k.K2), L(k.K3), L(k.K0)});
}

void AddOpenFrame(TUiTabCommands& c, TUiTabOrientation orientation, const TCorners& k,
                  const TUiCardFrame& f) {
    // A and B are where the active tab's base meets the card. Each case strokes up to A, lifts the
    // pen and resumes at B, so the tab and the card read as one shape. Frames that are not Full
    // draw only the edge facing the tabs, one pixel outward for bottom, left and right tabs.
    const TPoint a = f.A, b = f.B;
    switch (orientation) {
    case toTop:
        if (f.Shadowed) {
            AddSteps(c, {M(k.K0), L(a), M(b), L(Moved(k.K1, -2, 0)), L(Moved(k.K2, -2, -2)),
                         L(Moved(k.K3, 0, -2)), L(Moved(k.K0, 0, -1))});
            AddShadow(c, k, f.DrawShadow);
        } else if (f.Full) {
            AddSteps(c, {M(k.K0), L(a), M(b), L(k.K1), L(k.K2), L(k.K3), L(k.K0)});
        } else {
            AddSteps(c, {M(k.K0), L(a), M(b), L(Moved(k.K1, 1, 0))});
        }
        break;
    case toBottom:
        if (f.Full)
            AddSteps(c, {M(k.K0), L(k.K1), L(k.K2), L({b.X - 1, b.Y}), M({a.X - 1, b.Y}), L(k.K3),
                         L(k.K0)});
        else
            AddSteps(c, {M(Moved(k.K2, 0, 1)), L({b.X - 1, b.Y + 1}), M({a.X - 1, b.Y + 1}),
                         L(Moved(k.K3, -1, 1))});
        break;
    case toLeft:
        if (f.Full)
            AddSteps(c, {M(k.K0), L(k.K1), L(k.K2), L(k.K3), L(a), M(b), L(k.K0)});
        else
            AddSteps(c, {M(Moved(k.K3, -1, 0)), L(Moved(a, -1, 0)), M(Moved(b, -1, 0)),
                         L(Moved(k.K0, -1, -1))});
        break;
    case toRight:
        if (f.Full)
            AddSteps(c, {M(k.K0), L(k.K1), L(a), M(b), L(k.K2), L(k.K3), L(k.K0)});
        else
            AddSteps(c, {M(Moved(k.K1, 1, 0)), L(Moved(a, 1, 0)), M(Moved(b, 1, 0)),
                         L(Moved(k.K2, 1, 1))});
        break;
    }
}

// Round-corner frames start and end at corners other than K0. toBottom moves both A and B one
// pixel left before use, and toRight moves A one pixel up.
void AddOpenRoundFrame(TUiTabCommands& c, TUiTabOrientation orientation, const TCorners& k,
                       const TUiCardFrame& f) {
    TPoint a = f.A, b = f.B;
    switch (orientation) {
    case toTop:
        if (f.Shadowed) {
            AddSteps(c, {M(Moved(k.K3, 0, -2)), L(k.K0), L(a), M(b), L(Moved(k.K1, -2, 0)),
                         L(Moved(k.K2, -2, -2)), L(Moved(k.K3, -1, -2))});
            AddShadow(c, k, f.DrawShadow);
            c.AddCommand(tcFrameColor);
        } else if (f.Full) {
            AddSteps(c, {M(k.K3), L(k.K0), L(a), M(b), L(k.K1), L(k.K2), L(Moved(k.K3, -1, 0))});
        } else {
            AddSteps(c, {M(k.K0), L(a), M(b), L(Moved(k.K1, 1, 0))});
        }
        // Every top-tab variant ends with a stroke from B to the pixel after it, so the pixel at B
        // itself is drawn.
        AddSteps(c, {M(b), L(Moved(b, 1, 0))});
        break;
    case toBottom:
        a = Moved(a, -1, 0);
        b = Moved(b, -1, 0);
        if (f.Full)
            AddSteps(c, {M(k.K3), L(k.K0), L(k.K1), L(k.K2), L(b), M(a), L(k.K3)});
        else
            AddSteps(c, {M(Moved(k.K2, 0, 1)), L(Moved(b, 0, 1)), M({a.X, b.Y + 1}),
                         L(Moved(k.K3, -1, 1))});
        break;
    case toLeft:
        if (f.Full)
            AddSteps(c, {M(k.K3), L(a), M(b), L(k.K0), L(k.K1), L(k.K2), L(Moved(k.K3, -1, 0))});
        else
            AddSteps(c, {M(Moved(k.K3, -1, 0)), L(Moved(a, -1, 0)), M(Moved(b, -1, 0)),
                         L(Moved(k.K0, -1, 0))});
        break;
    case toRight:
        a = Moved(a, 0, -1);
        if (f.Full)
            AddSteps(c, {M(k.K3), L(k.K0), L(Moved(k.K1, 1, 0)), M(k.K1), L(Moved(a, 0, 1)), M(b),
                         L(k.K2), L(Moved(k.K3, -1, 0))});
        else
            AddSteps(c, {M(Moved(k.K1, 1, 0)), L(Moved(a, 1, 1)), M(Moved(b, 1, 0)),
                         L(Moved(k.K2, 1, 1))});
        break;
    }
}

// Strips the slanted end from the face. The rectangle shrinks by one and loses 2·Offset+2 on the
// slant's end: the right end for single slant, the left end for back slant. It then moves 3 pixels
// away from the slant and gives up 2 more on the tab's outer side. Example: a top single slant at
// 0,0,60,20 has Offset(20)=10; Left becomes 1 and Right 59−22=37, shifted to 4..40, and Top
// becomes 1+2=3.
void FaceOfSlant(const TUiTabGeometry& g, TRect& f, int w, int h, bool back) {
    const int sign = back ? -1 : 1;
    Inflate(f, -1, -1);
    if (g.Horizontal()) {
        if (back)
            f.Left += 2 * g.Offset(h) + 2;
        else
            f.Right -= 2 * g.Offset(h) + 2;
        Offset(f, 3 * sign, 0);
        if (g.Orientation == toTop)
            f.Top += 2;
        else
            f.Bottom -= 2;
        if (g.Orientation == toBottom) Offset(f, 0, sign);
        return;
    }
    // Vertical tabs lose the slant at the top when the tab is on the left and not back-slanted, or
    // on the right and back-slanted.
    const bool shortenTop = (g.Orientation == toLeft) != back;
    if (shortenTop) {
        f.Top += 2 * g.Offset(w) + 2;
        Offset(f, 0, -2);
    } else {
        f.Bottom -= 2 * g.Offset(w) + 2;
        Offset(f, 0, 2);
    }
    Offset(f, 0, sign);
    if (g.Orientation == toLeft)
        f.Left += 2;
    else
        f.Right -= 2;
    if (g.Orientation == toRight) Offset(f, 1, 0);
}

// Double slants first widen the rectangle by one pixel a side, then take Offset(h)=h from both
// ends. Example: 100×20 at 0,0 gives Left −1+20=19 and Right 101−20=81, shifted to 20..82.
void FaceOfDoubleSlant(const TUiTabGeometry& g, TRect& f, int w, int h) {
    if (g.Horizontal()) {
        Inflate(f, 1, -1);
        Inflate(f, -g.Offset(h), 0);
        Offset(f, 1, 0);
        if (g.Orientation == toTop)
            f.Top += 2;
        else
            f.Bottom -= 2;
        if (g.Orientation == toBottom) Offset(f, 0, 1);
        return;
    }
    Inflate(f, -1, 1);
    Inflate(f, 0, -g.Offset(w));
    f.Bottom += 2;
    Offset(f, 0, 1);
    if (g.Orientation == toLeft)
        f.Left += 2;
    else
        f.Right -= 2;
    if (g.Orientation == toRight) Offset(f, 1, 0);
}

// With text running along the tab (horizontal text on top or bottom tabs, vertical text on left or
// right tabs), the cut corner's room c+3 comes off both ends. Otherwise the corner's room comes
// off the outer side instead: c+3 on top and bottom tabs, c+5 on left and right tabs.
void FaceOfCutCorner(const TUiTabGeometry& g, TRect& f) {
    const int c = g.CutCornerSize;
    if (g.Horizontal()) {
        const int inset = g.VerticalText ? c + 3 : 3;
        Inflate(f, g.VerticalText ? -4 : -(c + 3), -1);
        if (g.Orientation == toTop)
            f.Top += inset;
        else
            f.Bottom -= inset;
        if (g.Orientation == toBottom) Offset(f, 0, 1);
        return;
    }
    const int inset = g.VerticalText ? 5 : c + 5;
    Inflate(f, -1, g.VerticalText ? -(c + 3) : -4);
    if (g.Orientation == toLeft)
        f.Left += inset;
    else
        f.Right -= inset;
    if (g.Orientation == toRight) Offset(f, 1, 0);
}

}  // namespace

// Single and back slants use half the length, and the double slant uses the whole length, as it
// slants at both ends. Every other style uses TabOverlap.
int TUiTabGeometry::Offset(int length) const {
    switch (Style) {
    case tsSingleSlant:
    case tsBackSlant: return length / 2;
    case tsDoubleSlant: return length;
    default: return TabOverlap;
    }
}

// Must match, case by case, the size of the list TabOutline returns; CalcTabDrawCommands raises
// SUiTabShapePoints when they differ.
int TabOutlinePointCount(const TUiTabGeometry& g) {
    switch (g.Style) {
    case tsSingleSlant: return g.SoftCorners ? 6 : 5;
    case tsDoubleSlant: return g.SoftCorners ? 6 : 4;
    case tsCutCorner: return 5;
    case tsRoundCorners: return 6;
    case tsBackSlant: return g.SoftCorners ? 6 : 5;
    }
    return 0;
}

// H is the tab depth, so a plain slant runs H pixels along the strip. Example: a single slant at
// 0,0,60,20 gives (0,20),(0,2),(2,0),(40,0),(60,20), with a two-pixel bevel at the top-left. Soft
// corners replace the sharp top of a slant with two points a few pixels apart.
std::vector<TPoint> TabOutline(const TUiTabGeometry& g, const TRect& r) {
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom, H = B - T, C = g.CutCornerSize;
    const bool soft = g.SoftCorners;
    switch (g.Style) {
    case tsSingleSlant:
        if (soft) return {{L, B}, {L, T + 2}, {L + 2, T}, {R - H - 4, T}, {R - H + 2, T + 2}, {R, B}};
        return {{L, B}, {L, T + 2}, {L + 2, T}, {R - H, T}, {R, B}};
    case tsDoubleSlant:
        if (soft)
            return {{L, B}, {L + H - 2, T + 2}, {L + H + 4, T}, {R - H - 4, T}, {R - H + 2, T + 2}, {R, B}};
        return {{L, B}, {L + H, T}, {R - H, T}, {R, B}};
    case tsCutCorner: return {{L, B}, {L, T}, {R - C, T}, {R, T + C}, {R, B}};
    case tsRoundCorners: return {{L, B}, {L, T + 2}, {L + 2, T}, {R - 2, T}, {R, T + 2}, {R, B}};
    case tsBackSlant:
        if (soft) return {{L, B}, {L + H - 2, T + 2}, {L + H + 4, T}, {R - 2, T}, {R, T + 2}, {R, B}};
        return {{L, B}, {L + H, T}, {R - 2, T}, {R, T + 2}, {R, B}};
    }
    return {};
}

TRect TabFaceRect(const TUiTabGeometry& g, const TRect& rect) {
    TRect f = rect;
    const int w = rect.Width(), h = rect.Height();
    switch (g.Style) {
    case tsSingleSlant: FaceOfSlant(g, f, w, h, false); break;
    case tsBackSlant: FaceOfSlant(g, f, w, h, true); break;
    case tsDoubleSlant: FaceOfDoubleSlant(g, f, w, h); break;
    case tsCutCorner: FaceOfCutCorner(g, f); break;
    case tsRoundCorners:
        if (g.VerticalText)
            Inflate(f, -2, -4);
        else
            Inflate(f, -4, -2);
        break;
    }
    // A last one-pixel shrink for every style leaves a pixel between the face and the outline.
    Inflate(f, -1, -1);
    return f;
}

bool TUiTabCommands::HasShadow() const {
    // Steps by one over lone codes and by three over codes with a point, so an X or Y that equals
    // a shadow code is never taken for one.
    for (size_t i = 0; i < items_.size(); i += items_[i] < tcElement ? 1 : 3)
        if (items_[i] == tcDarkShadow || items_[i] == tcLightShadow) return true;
    return false;
}

void AddTabOutlineCommands(TUiTabCommands& commands, const TUiTabGeometry& g,
                           const std::vector<TPoint>& q) {
    // Styles beyond tsBackSlant add nothing, not even the frame colour.
    if (g.Style > tsBackSlant) return;
    commands.AddCommand(tcFrameColor);
    if (g.Style != tsRoundCorners) {
        commands.AddCommandPt(tcMoveTo, q[0]);
        for (size_t i = 1; i < q.size(); ++i) commands.AddCommandPt(tcLineTo, q[i]);
        return;
    }
    // Round tabs are stroked from the corner point next to one base end. Left tabs go from q[1]
    // down to q[0], then over the top to q[5]. All other tabs go from q[4] to q[5], then back over
    // the top to q[0].
    if (g.Orientation == toLeft)
        AddSteps(commands, {M(q[1]), L(q[0]), M(q[1]), L(q[2]), L(q[3]), L(q[4]), L(q[5])});
    else
        AddSteps(commands, {M(q[4]), L(q[5]), M(q[4]), L(q[3]), L(q[2]), L(q[1]), L(q[0])});
}

void AddCardFrameCommands(TUiTabCommands& commands, const TUiTabGeometry& g,
                          const TUiCardFrame& frame) {
    const TCorners k(frame.Card);
    commands.AddCommand(tcFrameColor);
    // The frame colour is set before any stroke. A card that no tab opens gets the plain frame
    // whatever the orientation.
    if (!frame.Open)
        AddPlainFrame(commands, k, frame);
    else if (g.Style == tsRoundCorners)
        AddOpenRoundFrame(commands, g.Orientation, k, frame);
    else
        AddOpenFrame(commands, g.Orientation, k, frame);
}
