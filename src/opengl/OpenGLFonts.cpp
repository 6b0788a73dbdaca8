/*
 * Builds OpenGL display lists for a range of character codes from a Windows font. Each Create
 * function reserves the lists, selects a copy of the font into the DC and has the system fill one
 * list per glyph. The list record remembers the context current when it was made, so its
 * destructor deletes the lists there. Drawing offsets the list base by the first glyph so that
 * character codes index the lists directly, and measuring sums the glyph metrics.
 */
#include "OpenGLFonts.h"

#include <algorithm>

#include "OpenGLContext.h"

namespace {

// A GDI copy of the font selected into the DC for the guard's life.
class SelectedFontCopy {
public:
    // copy_ is declared before selected_, so the font copy exists before it is selected, and the
    // selection ends before the copy is destroyed, since members are destroyed in reverse order.
    SelectedFontCopy(HDC dc, TFont* font) : copy_(CreateCopy(font)), selected_(dc, copy_) {}

private:
    static HGDIOBJ CreateCopy(TFont* font) {
        LOGFONTA logFont{};
        GetObjectA(font->Handle(), sizeof(logFont), &logFont);
        return CreateFontIndirectA(&logFont);
    }
    OwnedGdiObject copy_;
    SelectedObject selected_;
};

const GLubyte* TextBytes(const AnsiString& text) {
    return reinterpret_cast<const GLubyte*>(text.c_str());
}

}  // namespace

// Both Create functions construct the record right after glGenLists, so the DC and context
// captured here are the ones holding the lists.
OpenGLFontLists::OpenGLFontLists(int firstGlyph, int glyphCount, GLuint listBase)
    : FirstGlyph(firstGlyph), GlyphCount(glyphCount), ListBase(listBase),
      ownerDC_(wglGetCurrentDC()), ownerRC_(wglGetCurrentContext()) {}

OpenGLFontLists::~OpenGLFontLists() {
    CurrentGLContext owner(ownerDC_, ownerRC_);
    // When the owning context cannot be made current, nothing is deleted; otherwise the same list
    // numbers would be deleted in another context.
    if (owner.Holds(ownerRC_)) glDeleteLists(ListBase, GlyphCount);
}

bool OpenGLFontLists::Covers(const AnsiString& text) const {
    for (int i = 1; i <= text.Length(); ++i) {
        // The cast to unsigned char keeps codes above 127 positive. With FirstGlyph 32 and
        // GlyphCount 96, codes 32 to 127 are covered and code 233 is not.
        const int code = static_cast<unsigned char>(text[i]);
        if (code < FirstGlyph || code >= FirstGlyph + GlyphCount) return false;
    }
    return true;
}

std::unique_ptr<OpenGLFont3D> Create3DFont(HDC dc, TFont* font, int first, int count,
                                           float deviation, float extrusion, int format) {
    if (!font || count <= 0) return nullptr;
    const GLuint base = glGenLists(count);
    if (base == 0) return nullptr;
    auto result = std::make_unique<OpenGLFont3D>(first, count, base, extrusion);
    SelectedFontCopy selected(dc, font);
    // Metrics was sized to glyphCount in the constructor, so the system writes exactly one entry
    // per glyph.
    wglUseFontOutlinesA(dc, first, count, base, deviation, extrusion, format,
                        result->Metrics.data());
    return result;
}

std::unique_ptr<OpenGLFont2D> Create2DFont(HDC dc, TFont* font, int first, int count) {
    if (!font || count <= 0) return nullptr;
    const GLuint base = glGenLists(count);
    if (base == 0) return nullptr;
    auto result = std::make_unique<OpenGLFont2D>(first, count, base);
    SelectedFontCopy selected(dc, font);
    wglUseFontBitmapsA(dc, first, count, base);
    return result;
}

void Draw3DText(const OpenGLFont3D* font, const AnsiString& text) {
    if (!font || text.IsEmpty() || !font->Covers(text)) return;
    GLint winding = GL_CCW;
    glPushAttrib(GL_LIST_BIT);
    // The front-face winding is not part of GL_LIST_BIT, so it is saved and restored separately
    // from the pushed list base.
    glGetIntegerv(GL_FRONT_FACE, &winding);
    // Character code c calls list ListBase + c - FirstGlyph. With base 1000 and first 32, 'A' (65)
    // calls list 1033.
    glListBase(font->ListBase - font->FirstGlyph);
    glCallLists(text.Length(), GL_UNSIGNED_BYTE, TextBytes(text));
    glFrontFace(static_cast<GLenum>(winding));
    glPopAttrib();
}

void Draw2DText(const OpenGLFont2D* font, const AnsiString& text) {
    if (!font || text.IsEmpty() || !font->Covers(text)) return;
    glPushAttrib(GL_LIST_BIT);
    glListBase(font->ListBase - font->FirstGlyph);
    glCallLists(text.Length(), GL_UNSIGNED_BYTE, TextBytes(text));
    glPopAttrib();
}

void Get3DTextSize(const OpenGLFont3D* font, const AnsiString& text, OpenGLTextSize* size) {
    if (!font || !size || text.IsEmpty()) return;
    if (!font->Covers(text)) {
        *size = OpenGLTextSize{};
        return;
    }
    double widthSum = 0, widthMax = 0, heightSum = 0, heightMax = 0;
    for (int i = 1; i <= text.Length(); ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        // Covers was checked above, so code - FirstGlyph is always within Metrics.
        const GLYPHMETRICSFLOAT& glyph = font->Metrics[code - font->FirstGlyph];
        // Advancing glyphs add their advance: two glyphs of 0.6 give 1.2. The extent of a
        // non-advancing glyph only counts through the maximum.
        if (glyph.gmfCellIncX > 0)
            widthSum += glyph.gmfCellIncX;
        else
            widthMax = std::max<double>(widthMax, glyph.gmfBlackBoxX + glyph.gmfptGlyphOrigin.x);
        if (glyph.gmfCellIncY > 0)
            heightSum += glyph.gmfCellIncY;
        else
            heightMax = std::max<double>(heightMax, glyph.gmfBlackBoxY);
    }
    *size = {widthSum + widthMax, heightSum + heightMax, font->Extrusion};
}
