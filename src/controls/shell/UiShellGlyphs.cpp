/*
 * Draws the shell dialogs' 16 by 16 button pictures with canvas lines, boxes and polygons instead
 * of loading bitmaps. For each requested glyph, AddShellGlyphs paints a fresh bitmap in the mask
 * colour, draws the glyph over it, and adds it to the image list masked on that colour, so the
 * untouched background turns transparent. Glyphs enter the list in the order asked for, which
 * fixes their image indexes.
 */
#include "UiShellGlyphs.h"

#include "cl_graphics.h"
#include "cl_imagelist.h"

namespace {

// The transparent colour; any pixel a glyph draws in it would vanish too.
constexpr TColor GlyphMask = clOlive;
constexpr TColor FolderEdge = static_cast<TColor>(0x00307090);
constexpr TColor FolderFill = static_cast<TColor>(0x0060D0F8);
constexpr TColor Spark = static_cast<TColor>(0x000080FF);
constexpr TColor Cross = static_cast<TColor>(0x000000C0);
constexpr TColor Arrow = static_cast<TColor>(0x00008000);
constexpr TColor ScreenFill = static_cast<TColor>(0x00C08000);
constexpr TColor ItemFill = static_cast<TColor>(0x00F0C090);

void DrawLine(TCanvas* canvas, int x1, int y1, int x2, int y2) {
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

// Rectangle outlines with the pen and fills with the brush, using whatever pen width earlier calls
// left on the canvas.
void DrawBox(TCanvas* canvas, const TRect& box, TColor edge, TColor fill) {
    canvas->Pen()->SetColor(edge);
    canvas->Brush()->SetColor(fill);
    canvas->Rectangle(box);
}

// A folder whose tab starts at (left, top) and whose body ends at (right, bottom).
void DrawFolder(TCanvas* canvas, int left, int top, int right, int bottom, bool enabled) {
    // A disabled folder is drawn in grey and silver instead of its own colours.
    const TColor edge = enabled ? FolderEdge : clGray;
    const TColor fill = enabled ? FolderFill : clSilver;
    // The tab spans top to top + 3 and the body starts at top + 2, so the two overlap by one row.
    DrawBox(canvas, TRect(left, top, left + 6, top + 3), edge, fill);
    DrawBox(canvas, TRect(left, top + 2, right, bottom), edge, fill);
}

// A folder with a spark on its corner.
void DrawNewFolder(TCanvas* canvas, bool enabled) {
    DrawFolder(canvas, 1, 3, 13, 14, enabled);
    canvas->Pen()->SetColor(enabled ? Spark : clGray);
    DrawLine(canvas, 12, 0, 12, 6);
    DrawLine(canvas, 9, 3, 16, 3);
}

void DrawDelete(TCanvas* canvas, bool enabled) {
    canvas->Pen()->SetColor(enabled ? Cross : clGray);
    // The width-2 pen stays on this canvas only; each glyph gets a fresh bitmap, so it never
    // carries over to the next glyph.
    canvas->Pen()->SetWidth(2);
    DrawLine(canvas, 3, 3, 13, 13);
    DrawLine(canvas, 13, 3, 3, 13);
}

// A folder with an arrow rising from it to the left.
void DrawUpOneLevel(TCanvas* canvas) {
    DrawFolder(canvas, 4, 5, 16, 15, true);
    canvas->Pen()->SetColor(Arrow);
    canvas->Pen()->SetWidth(2);
    DrawLine(canvas, 4, 12, 4, 2);
    DrawLine(canvas, 4, 12, 9, 12);
    // Width goes back to 1 so the arrowhead's outline stays thin.
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetColor(Arrow);
    const TPoint head[] = {TPoint(0, 5), TPoint(4, 0), TPoint(8, 5)};
    canvas->Polygon(head, 3);
}

// A screen on its stand.
void DrawDesktop(TCanvas* canvas) {
    DrawBox(canvas, TRect(1, 1, 15, 12), clBlack, ScreenFill);
    canvas->Pen()->SetColor(clGray);
    DrawLine(canvas, 7, 12, 7, 14);
    DrawLine(canvas, 8, 12, 8, 14);
    DrawLine(canvas, 4, 14, 12, 14);
}

// Three nodes joined by the lines of a tree.
void DrawTree(TCanvas* canvas) {
    canvas->Pen()->SetColor(clGray);
    DrawLine(canvas, 3, 5, 3, 12);
    DrawLine(canvas, 3, 7, 7, 7);
    DrawLine(canvas, 3, 12, 7, 12);
    DrawFolder(canvas, 0, 0, 7, 6, true);
    DrawFolder(canvas, 7, 4, 14, 10, true);
    DrawFolder(canvas, 7, 9, 14, 15, true);
}

// Rows of small items with a line of text each, in `columns` columns.
void DrawItemRows(TCanvas* canvas, int columns, int rows, int textLength) {
    // Integer division spaces the items: 2 columns sit 8 pixels apart, 3 rows land at y 1, 5 and
    // 9, and 4 rows at y 1, 4, 7 and 10.
    const int columnWidth = 16 / columns;
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const int x = column * columnWidth;
            const int y = 1 + row * (14 / rows);
            DrawBox(canvas, TRect(x, y, x + 3, y + 3), clNavy, ItemFill);
            canvas->Pen()->SetColor(clBlack);
            // The text line starts one pixel right of the item box and is textLength pixels long.
            DrawLine(canvas, x + 4, y + 1, x + 4 + textLength, y + 1);
        }
    }
}

void DrawGlyph(TCanvas* canvas, TUiShellGlyph glyph) {
    // The switch has no default, so a value outside these cases leaves the bitmap all mask colour,
    // which adds a fully transparent image.
    switch (glyph) {
    case sgNewFolder: return DrawNewFolder(canvas, true);
    case sgNewFolderDisabled: return DrawNewFolder(canvas, false);
    case sgDelete: return DrawDelete(canvas, true);
    case sgDeleteDisabled: return DrawDelete(canvas, false);
    case sgUpOneLevel: return DrawUpOneLevel(canvas);
    case sgDesktop: return DrawDesktop(canvas);
    case sgTree: return DrawTree(canvas);
    case sgList: return DrawItemRows(canvas, 2, 3, 3);
    case sgDetails: return DrawItemRows(canvas, 1, 4, 11);
    }
}

}  // namespace

void AddShellGlyphs(TImageList* images, std::initializer_list<TUiShellGlyph> glyphs) {
    images->SetSize(16, 16);
    for (TUiShellGlyph glyph : glyphs) {
        TBitmap image;
        image.SetSize(16, 16);
        TCanvas* canvas = image.Canvas();
        canvas->Brush()->SetColor(GlyphMask);
        canvas->FillRect(TRect(0, 0, 16, 16));
        DrawGlyph(canvas, glyph);
        images->AddMasked(&image, GlyphMask);
    }
}
