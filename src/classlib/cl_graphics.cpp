/*
 * Wraps GDI for drawing. It provides colour names and string conversion, font, pen and brush
 * objects whose handles are built on first use, a canvas that selects them into a DC only when a
 * drawing call needs them, and graphics (a bitmap kept as a bottom-up DIB section, an icon, an
 * enhanced metafile) plus a picture holding one graphic chosen by class name, file extension or
 * clipboard format. Before each change, a font, pen or brush tells its owning canvas, which
 * deselects it from the DC; the canvas records in state_ which of the three are selected and
 * reselects the missing ones at the next drawing call. Drawing calls are bracketed by Changing and
 * Changed. A bitmap's canvas forwards Changed to its bitmap, which drops its mask and raises
 * OnChange, and a picture relays the OnChange of its graphic. Every swap of a bitmap's pixels,
 * whether loaded, resized, converted or adopted, ends in Replace.
 */
#include "cl_graphics.h"

#include <algorithm>
#include <cstring>
#include <climits>
#include <memory>
#include <unordered_map>

#include "cl_filer.h"
#include "cl_jpeg.h"
#include "cl_streams.h"

namespace {

struct ColorName {
    TColor color;
    const char* name;
};

// Searched linearly in both directions, so ColorToIdent answers with the first entry of a given
// value and IdentToColor with the first entry of a given name.
const ColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuBar, "clMenuBar"}, {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// Messages of the EInvalidGraphic and EInvalidGraphicOperation exceptions raised by the icon,
// metafile and canvas code below.
const char kInvalidIcon[] = "Icon image is not valid";
const char kInvalidMetafile[] = "Metafile is not valid";
const char kNoCanvasDrawing[] = "Canvas does not allow drawing";

// A memory DC for the duration of a scope, with one bitmap selected into it.
static_assert(sizeof(TPoint) == sizeof(POINT), "TPoint must match POINT");
// Hands TPoint arrays straight to the GDI polyline and polygon calls without copying, which relies
// on TPoint having POINT's layout; the static_assert above checks it by size.
const POINT* ToPOINTs(const TPoint* points) { return reinterpret_cast<const POINT*>(points); }

}  // namespace

// ---- colours ----

TColor ColorToRGB(TColor color) {
    // clNone and clDefault are markers rather than colours, so they pass through unchanged for
    // callers to recognise.
    if (color == clNone || color == clDefault) return color;
    // A set high bit marks a system colour whose low byte is the GetSysColor index, so 0x80000005
    // becomes GetSysColor(5); any other value keeps only its low three bytes, so 0x12FF8040
    // becomes 0x00FF8040.
    if (static_cast<uint32_t>(color) & 0x80000000u) {
        return static_cast<TColor>(GetSysColor(color & 0xFF));
    }
    return color & 0x00FFFFFF;
}

// Fills ident and returns true only for a colour listed in kColorNames; otherwise ident is left
// untouched.
bool ColorToIdent(TColor color, AnsiString& ident) {
    for (const ColorName& entry : kColorNames) {
        if (entry.color == color) {
            ident = entry.name;
            return true;
        }
    }
    return false;
}

// Names match case-insensitively, so "CLRED" gives clRed; color is left untouched when nothing
// matches.
bool IdentToColor(const AnsiString& ident, TColor& color) {
    for (const ColorName& entry : kColorNames) {
        if (SameText(ident, entry.name)) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

// Unnamed colours are written as "$" plus eight hex digits, a form StringToColor reads back.
AnsiString ColorToString(TColor color) {
    AnsiString name;
    if (ColorToIdent(color, name)) return name;
    return "$" + IntToHex(static_cast<uint32_t>(color), 8);
}

// Accepts a colour name, "$" with 1 to 8 hex digits, or a decimal number with an optional leading
// "-" and 1 to 10 digits; an empty string, a lone "$" and anything else throw EConvertError.
TColor StringToColor(const AnsiString& text) {
    TColor color;
    if (IdentToColor(text, color)) return color;
    const std::string& s = text.str();
    const bool hex = !s.empty() && s[0] == '$';
    // start skips the "$" or "-", so the digit check and the length limit see only the digits.
    const size_t start = hex ? 1 : (!s.empty() && s[0] == '-' ? 1 : 0);
    const bool digitsOnly =
        s.size() > start && s.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789",
                                                start) == std::string::npos;
    // The length limit keeps stoll from overflowing before the range check below: "12345678901"
    // (11 digits) is rejected here.
    if (!digitsOnly || s.size() - start > (hex ? 8u : 10u)) {
        throw EConvertError(Format(SInvalidColor, text));
    }
    // The decimal substring keeps its "-", so "-1" parses as -1 and becomes 0xFFFFFFFF through the
    // uint32_t cast.
    const long long value = std::stoll(s.substr(hex ? 1 : 0), nullptr, hex ? 16 : 10);
    // Only values that fit 32 bits, signed or unsigned, are accepted; "4294967296" passes the
    // length check but fails here.
    if (value > 0xFFFFFFFFLL || value < -0x80000000LL) {
        throw EConvertError(Format(SInvalidColor, text));
    }
    return static_cast<TColor>(static_cast<uint32_t>(value));
}

// Measured once from the screen DC and cached for the life of the process, so fonts and metafile
// sizes never see a later change of the screen's resolution.
int ScreenPixelsPerInch() {
    static const int pixelsPerInch = [] {
        ScreenDC screen;
        return GetDeviceCaps(screen, LOGPIXELSY);
    }();
    return pixelsPerInch;
}

// ---- graphics objects ----

TGraphicsObject::~TGraphicsObject() { ReleaseHandle(); }

// The owning canvas hears of every change first and deselects this object from its DC, and only
// then may the handle be deleted. Calls that pass false keep the handle, because what they change
// (a colour, a pen mode, a resolution) either goes to the DC separately or does not enter the
// handle.
void TGraphicsObject::Changing(bool handleStale) {
    if (ownerCanvas_) ownerCanvas_->ObjectChanging(this);
    if (handleStale) ReleaseHandle();
}

// Runs after the new value is stored, so handlers see the changed object.
void TGraphicsObject::Changed() {
    if (OnChange) OnChange(this);
}

// Clears the cached handle so the next Handle() call rebuilds it from the current properties.
void TGraphicsObject::ReleaseHandle() {
    if (handle_) DeleteObject(handle_);
    handle_ = nullptr;
}

namespace {

// Owners' fonts are published from other units' start-up code: the names are made on first use.
const std::vector<AnsiString>& FontStyleNames() {
    static const std::vector<AnsiString> names = {"fsBold", "fsItalic", "fsUnderline",
                                                  "fsStrikeOut"};
    return names;
}

// The style with `defaultText` as its default, the elements' names joined by commas.
TPropertyInfo FontStyleProperty(const AnsiString& defaultText) {
    // A set property over TFont::Style. The value of each TFontStyle element indexes
    // FontStyleNames, so the element order must match that list.
    TPropertyInfo style = SetProperty<TFont, TFontStyle>("Style", &TFont::Style, &TFont::SetStyle,
                                                         FontStyleNames());
    style.DefaultText = defaultText;
    return style;
}

}  // namespace

// Registers Color, Style and Charset of fontClass with the given values as defaults; font classes
// call this to publish defaults of their own.
void PublishFontDefaults(const TMetaClass* fontClass, TColor color, const TFontStyles& style,
                         TFontCharset charset) {
    RegisterProperty(fontClass, OrdinalProperty<TFont>("Color", pkColor, &TFont::Color,
                                                       &TFont::SetColor, color));
    AnsiString styleText;
    // The default text joins the element names in the set's order, so a bold italic default reads
    // "fsBold,fsItalic" and an empty set reads "".
    for (TFontStyle element : style)
        styleText += (styleText.IsEmpty() ? "" : ",") + FontStyleNames()[element];
    RegisterProperty(fontClass, FontStyleProperty(styleText));
    RegisterProperty(fontClass, OrdinalProperty<TFont>("Charset", pkInteger, &TFont::Charset,
                                                       &TFont::SetCharset, charset));
}

// Registers the same three properties with no default value, for font classes whose values have no
// fixed default.
void PublishFontWithoutDefaults(const TMetaClass* fontClass) {
    RegisterProperty(fontClass, OrdinalProperty<TFont>("Color", pkColor, &TFont::Color,
                                                       &TFont::SetColor));
    // No style reads as "-": every style is written, the empty one too.
    RegisterProperty(fontClass, FontStyleProperty("-"));
    RegisterProperty(fontClass, OrdinalProperty<TFont>("Charset", pkInteger, &TFont::Charset,
                                                       &TFont::SetCharset));
}

namespace {

// The font's and the pen's published properties, for the component streams.
const bool fontPropertiesRegistered = [] {
    // Runs while this unit's statics are initialised. Name and Height get no default; the rest
    // come from PublishFontDefaults, with clWindowText as the colour default and that function's
    // remaining argument defaults.
    const TMetaClass* font = TFont::StaticClass();
    RegisterProperty(font, StringProperty<TFont>("Name", &TFont::Name, &TFont::SetName));
    RegisterProperty(font, OrdinalProperty<TFont>("Height", pkInteger, &TFont::Height,
                                                  &TFont::SetHeight));
    PublishFontDefaults(font, clWindowText);
    return true;
}();

const bool penPropertiesRegistered = [] {
    // The Mode names must follow the TPenMode order, the order PenModeToRop2's table also depends
    // on; Color defaults to clBlack, Style to psSolid and Width to 1.
    const TMetaClass* pen = TPen::StaticClass();
    RegisterProperty(pen, OrdinalProperty<TPen>("Color", pkColor, &TPen::Color, &TPen::SetColor,
                                                clBlack));
    RegisterProperty(pen, EnumProperty<TPen>("Mode", &TPen::Mode, &TPen::SetMode,
                                             {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy",
                                              "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
                                              "pmMergeNotPen", "pmMaskNotPen", "pmMerge",
                                              "pmNotMerge", "pmMask", "pmNotMask", "pmXor",
                                              "pmNotXor"},
                                             pmCopy));
    RegisterProperty(pen, EnumProperty<TPen>("Style", &TPen::Style, &TPen::SetStyle,
                                             {"psSolid", "psDash", "psDot", "psDashDot",
                                              "psDashDotDot", "psClear", "psInsideFrame"},
                                             psSolid));
    RegisterProperty(pen, OrdinalProperty<TPen>("Width", pkInteger, &TPen::Width, &TPen::SetWidth,
                                                1));
    return true;
}();

}  // namespace

// The resolution comes from the screen when the font is made, and the starting height is 8 points
// at that resolution: at 96 pixels per inch, -MulDiv(8, 96, 72) gives -11. A negative height
// requests the character height without internal leading, as LOGFONT defines it.
TFont::TFont() : pixelsPerInch_(ScreenPixelsPerInch()) {
    height_ = -MulDiv(8, pixelsPerInch_, 72);
}

// Copies every property except quality, converting the height when the two fonts' resolutions
// differ; a non-font source goes to the base class.
void TFont::Assign(TPersistent* source) {
    auto* font = dynamic_cast<TFont*>(source);
    if (!font) {
        TGraphicsObject::Assign(source);
        return;
    }
    if (font == this) return;
    // When resolutions differ the height passes through the point size: -11 at 96 pixels per inch
    // is 8 points, stored here as -MulDiv(8, 120, 72) = -13 at 120.
    const int height = font->pixelsPerInch_ == pixelsPerInch_
                           ? font->height_
                           : -MulDiv(font->Size(), pixelsPerInch_, 72);
    // An equal font keeps its handle: making it anew costs the system a font realisation.
    if (name_ == font->name_ && charset_ == font->charset_ && color_ == font->color_ &&
        style_ == font->style_ && pitch_ == font->pitch_ && orientation_ == font->orientation_ &&
        height_ == height)
        return;
    Changing();
    name_ = font->name_;
    charset_ = font->charset_;
    color_ = font->color_;
    style_ = font->style_;
    pitch_ = font->pitch_;
    orientation_ = font->orientation_;
    height_ = height;
    Changed();
}

// Built only on first use after a change. Escapement and orientation both take one value, the only
// weights produced are FW_BOLD and FW_NORMAL, and a face name longer than LF_FACESIZE - 1
// characters is cut.
HFONT TFont::Handle() {
    if (!CachedHandle()) {
        LOGFONTA log{};
        log.lfHeight = height_;
        log.lfEscapement = orientation_;
        log.lfOrientation = orientation_;
        log.lfWeight = style_.count(fsBold) ? FW_BOLD : FW_NORMAL;
        log.lfItalic = style_.count(fsItalic) ? 1 : 0;
        log.lfUnderline = style_.count(fsUnderline) ? 1 : 0;
        log.lfStrikeOut = style_.count(fsStrikeOut) ? 1 : 0;
        log.lfCharSet = charset_;
        log.lfOutPrecision = OUT_DEFAULT_PRECIS;
        log.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        log.lfQuality = static_cast<BYTE>(quality_);
        log.lfPitchAndFamily = pitch_ == fpFixed      ? FIXED_PITCH
                               : pitch_ == fpVariable ? VARIABLE_PITCH
                                                      : DEFAULT_PITCH;
        lstrcpynA(log.lfFaceName, name_.c_str(), LF_FACESIZE);
        SetCachedHandle(CreateFontIndirectA(&log));
        // Marks the handle as made here, so TCanvas::TextExtent may measure through its cache.
        handleAdopted_ = false;
    }
    return static_cast<HFONT>(CachedHandle());
}

// Adopts a handle made elsewhere and reads its LOGFONT back into the properties. Quality and
// resolution are not read, and a handle GetObjectA cannot read leaves the properties as they were.
void TFont::SetHandle(HFONT handle) {
    Changing();
    LOGFONTA log{};
    if (handle && GetObjectA(handle, sizeof log, &log)) {
        name_ = log.lfFaceName;
        height_ = log.lfHeight;
        orientation_ = log.lfEscapement;
        charset_ = log.lfCharSet;
        style_.clear();
        // Any weight of FW_BOLD or heavier counts as bold, so a semibold font loses its extra
        // weight once a later change rebuilds the handle.
        if (log.lfWeight >= FW_BOLD) style_.insert(fsBold);
        if (log.lfItalic) style_.insert(fsItalic);
        if (log.lfUnderline) style_.insert(fsUnderline);
        if (log.lfStrikeOut) style_.insert(fsStrikeOut);
        // The low two bits of lfPitchAndFamily hold the pitch.
        const int pitch = log.lfPitchAndFamily & 3;
        pitch_ = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
    }
    SetCachedHandle(handle);
    // TCanvas::TextExtent measures an adopted handle with GDI directly rather than through the
    // canvas's cache.
    handleAdopted_ = handle != nullptr;
    Changed();
}

void TFont::SetName(const AnsiString& name) {
    // An empty name is ignored, so the face in use never becomes blank.
    if (name.IsEmpty() || name == name_) return;
    Changing();
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height) {
    if (height == height_) return;
    Changing();
    height_ = height;
    Changed();
}

// Converts the pixel height back to points with rounding: a height of -11 at 96 pixels per inch
// gives 8, and a positive height gives a negative size.
int TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

// For example, SetSize(10) at 96 pixels per inch stores a height of -13.
void TFont::SetSize(int size) { SetHeight(-MulDiv(size, pixelsPerInch_, 72)); }

// Keeps the pixel height, so the point size changes instead; TCanvas::AdoptFontResolution saves
// the size before this call and reapplies it after.
void TFont::SetPixelsPerInch(int pixelsPerInch) {
    if (pixelsPerInch <= 0 || pixelsPerInch == pixelsPerInch_) return;
    Changing(false);
    pixelsPerInch_ = pixelsPerInch;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == color_) return;
    Changing(false);
    color_ = color;
    Changed();
}

void TFont::SetStyle(const TFontStyles& style) {
    if (style == style_) return;
    Changing();
    style_ = style;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == pitch_) return;
    Changing();
    pitch_ = pitch;
    Changed();
}

void TFont::SetQuality(TFontQuality quality) {
    if (quality == quality_) return;
    Changing();
    quality_ = quality;
    Changed();
}

void TFont::SetCharset(TFontCharset charset) {
    if (charset == charset_) return;
    Changing();
    charset_ = charset;
    Changed();
}

void TFont::SetOrientation(int orientation) {
    if (orientation == orientation_) return;
    Changing();
    orientation_ = orientation;
    Changed();
}

// Indexed by TPenMode, so the table must keep the order of the pen mode names registered above.
int PenModeToRop2(TPenMode mode) {
    static const int rop2[] = {R2_BLACK,       R2_WHITE,       R2_NOP,        R2_NOT,
                               R2_COPYPEN,     R2_NOTCOPYPEN,  R2_MERGEPENNOT, R2_MASKPENNOT,
                               R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,   R2_NOTMERGEPEN,
                               R2_MASKPEN,     R2_NOTMASKPEN,  R2_XORPEN,     R2_NOTXORPEN};
    return rop2[mode];
}

// Copies colour, width, style and mode; a non-pen source goes to the base class.
void TPen::Assign(TPersistent* source) {
    auto* pen = dynamic_cast<TPen*>(source);
    if (!pen) {
        TGraphicsObject::Assign(source);
        return;
    }
    if (pen == this) return;
    Changing();
    color_ = pen->color_;
    width_ = pen->width_;
    style_ = pen->style_;
    mode_ = pen->mode_;
    Changed();
}

// Mode is not part of the handle: the canvas applies it with SetROP2 when it selects the pen.
HPEN TPen::Handle() {
    if (!CachedHandle()) SetCachedHandle(CreatePen(style_, width_, ColorToRGB(color_)));
    return static_cast<HPEN>(CachedHandle());
}

void TPen::SetHandle(HPEN handle) {
    Changing();
    SetCachedHandle(handle);
    Changed();
}

void TPen::SetColor(TColor color) {
    if (color == color_) return;
    Changing();
    color_ = color;
    Changed();
}

void TPen::SetWidth(int width) {
    // Negative widths are ignored; a width of 0 is kept, and GDI draws it one pixel wide.
    if (width < 0 || width == width_) return;
    Changing();
    width_ = width;
    Changed();
}

void TPen::SetStyle(TPenStyle style) {
    if (style == style_) return;
    Changing();
    style_ = style;
    Changed();
}

void TPen::SetMode(TPenMode mode) {
    if (mode == mode_) return;
    Changing(false);
    mode_ = mode;
    Changed();
}

// Copies the bitmap pointer, so both brushes then refer to the same TBitmap.
void TBrush::Assign(TPersistent* source) {
    auto* brush = dynamic_cast<TBrush*>(source);
    if (!brush) {
        TGraphicsObject::Assign(source);
        return;
    }
    if (brush == this) return;
    Changing();
    color_ = brush->color_;
    style_ = brush->style_;
    bitmap_ = brush->bitmap_;
    Changed();
}

// A non-empty pattern bitmap takes precedence over colour and style. Otherwise bsSolid gives a
// solid brush, bsClear a hollow one, and every other style a hatch whose index is its distance
// from bsHorizontal, so the hatch styles must follow bsHorizontal in the system's hatch order.
HBRUSH TBrush::Handle() {
    if (!CachedHandle()) {
        if (bitmap_ && !bitmap_->Empty()) {
            SetCachedHandle(CreatePatternBrush(bitmap_->Handle()));
        } else {
            LOGBRUSH log{};
            log.lbColor = ColorToRGB(color_);
            log.lbStyle = style_ == bsSolid ? BS_SOLID : style_ == bsClear ? BS_HOLLOW : BS_HATCHED;
            log.lbHatch = style_ >= bsHorizontal ? style_ - bsHorizontal : 0;
            SetCachedHandle(CreateBrushIndirect(&log));
        }
    }
    return static_cast<HBRUSH>(CachedHandle());
}

void TBrush::SetHandle(HBRUSH handle) {
    Changing();
    SetCachedHandle(handle);
    Changed();
}

void TBrush::SetColor(TColor color) {
    // On a clear brush, setting a colour always takes effect and turns the brush solid, even with
    // the same colour, so assigning a colour makes the brush paint.
    if (color == color_ && style_ != bsClear) return;
    Changing();
    color_ = color;
    if (style_ == bsClear) style_ = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == style_) return;
    Changing();
    style_ = style;
    Changed();
}

void TBrush::SetBitmap(TBitmap* bitmap) {
    if (bitmap == bitmap_) return;
    Changing();
    bitmap_ = bitmap;
    Changed();
}

// ---- canvas ----

TCanvas::TCanvas() : font_(new TFont), pen_(new TPen), brush_(new TBrush) {
    InitializeCriticalSection(&lock_);
    // Links each object back to this canvas, so a change to it deselects it from the DC before its
    // handle goes away.
    font_->ownerCanvas_ = this;
    pen_->ownerCanvas_ = this;
    brush_->ownerCanvas_ = this;
}

TCanvas::~TCanvas() {
    // The DC is let go first: Deselect selects stock objects back in, so the font, pen and brush
    // are no longer in the DC when they are deleted.
    SetHandle(nullptr);
    delete font_;
    delete pen_;
    delete brush_;
    DeleteCriticalSection(&lock_);
}

// Returns the DC with font, pen and brush all selected, for callers that draw through GDI
// directly.
HDC TCanvas::Handle() {
    RequireHandle();
    RequireState(stPen | stBrush | stFont);
    return dc_;
}

// The old DC first gets stock objects back. A new DC holds none of this canvas's objects, so
// state_ restarts at zero, and the cached text extents, measured on the old DC, are dropped.
void TCanvas::SetHandle(HDC dc) {
    if (dc == dc_) return;
    if (dc_) Deselect(stPen | stBrush | stFont);
    dc_ = dc;
    state_ = 0;
    extents_.Clear();
}

// CreateHandle lets a subclass make its DC on demand; a canvas that still has no DC cannot draw,
// so it throws.
void TCanvas::RequireHandle() {
    if (!dc_) CreateHandle();
    if (!dc_) throw EInvalidGraphicOperation(kNoCanvasDrawing);
}

// state_ holds the stFont, stPen and stBrush bits of the objects now in the DC. Only the missing
// objects are selected, so repeated drawing calls cost nothing until an object changes.
void TCanvas::RequireState(int bits) {
    RequireHandle();
    const int missing = bits & ~state_;
    if (missing & stFont) {
        SelectObject(dc_, font_->Handle());
        SetTextColor(dc_, ColorToRGB(font_->Color()));
    }
    if (missing & stPen) {
        SelectObject(dc_, pen_->Handle());
        SetROP2(dc_, PenModeToRop2(pen_->Mode()));
    }
    if (missing & stBrush) {
        HBRUSH brush = brush_->Handle();
        // UnrealizeObject resets the brush origin, so patterns line up with the DC's current
        // origin.
        UnrealizeObject(brush);
        SelectObject(dc_, brush);
        // A solid brush draws on an opaque background of its own colour. Other styles draw
        // transparently, with the background colour set to the complement of the brush colour
        // (0x0000FF gives 0xFFFF00).
        if (brush_->Style() == bsSolid) {
            SetBkColor(dc_, ColorToRGB(brush_->Color()));
            SetBkMode(dc_, OPAQUE);
        } else {
            SetBkColor(dc_, ~ColorToRGB(brush_->Color()) & 0xFFFFFF);
            SetBkMode(dc_, TRANSPARENT);
        }
    }
    state_ |= missing;
}

// Only objects now selected are touched. Selecting stock objects frees this canvas's handles for
// deletion, and the cleared bits make RequireState select them again.
void TCanvas::Deselect(int bits) {
    const int selected = bits & state_;
    if (!dc_ || !selected) return;
    if (selected & stFont) SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    if (selected & stPen) SelectObject(dc_, GetStockObject(BLACK_PEN));
    if (selected & stBrush) SelectObject(dc_, GetStockObject(HOLLOW_BRUSH));
    state_ &= ~selected;
}

// Reached through TGraphicsObject::Changing; any object that is neither the font nor the pen is
// taken to be the brush.
void TCanvas::ObjectChanging(TGraphicsObject* object) {
    Deselect(object == font_ ? stFont : object == pen_ ? stPen : stBrush);
}

// Forces all three objects to be selected again at the next drawing call, for when something else
// has changed what the DC holds.
void TCanvas::Refresh() { Deselect(stPen | stBrush | stFont); }

// Keeps the point size while the resolution changes: an 8-point font moved from 96 to 600 pixels
// per inch gets height -MulDiv(8, 600, 72) = -67.
void TCanvas::AdoptFontResolution(int pixelsPerInch) {
    if (pixelsPerInch <= 0 || pixelsPerInch == font_->PixelsPerInch()) return;
    const int size = font_->Size();
    font_->SetPixelsPerInch(pixelsPerInch);
    font_->SetSize(size);
}

// Changing and Changed bracket each drawing call, so listeners such as a bitmap's canvas can react
// before and after the pixels change.
void TCanvas::Changing() {
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

// Reads the DC's current position, which MoveTo, LineTo and TextOut move.
TPoint TCanvas::PenPos() {
    RequireHandle();
    POINT p{};
    GetCurrentPositionEx(dc_, &p);
    return {p.x, p.y};
}

// Needs only a DC, not the drawing objects, and raises no change events because no pixels change.
void TCanvas::MoveTo(int x, int y) {
    RequireHandle();
    MoveToEx(dc_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
    Changing();
    // Shapes are outlined with the pen and filled with the brush, so both must be selected; the ::
    // prefix reaches the GDI function that this member's name hides.
    RequireState(stPen | stBrush);
    ::LineTo(dc_, x, y);
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Changing();
    RequireState(stPen | stBrush);
    ::Rectangle(dc_, x1, y1, x2, y2);
    Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
    Changing();
    RequireState(stPen | stBrush);
    ::RoundRect(dc_, x1, y1, x2, y2, w, h);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Changing();
    RequireState(stPen | stBrush);
    ::Ellipse(dc_, x1, y1, x2, y2);
    Changed();
}

// The x3..y4 points give the start and end radials, as in the GDI call; Chord and Pie take them
// the same way.
void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Changing();
    RequireState(stPen | stBrush);
    ::Arc(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Changing();
    RequireState(stPen | stBrush);
    ::Chord(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Changing();
    RequireState(stPen | stBrush);
    ::Pie(dc_, x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

// count comes straight from the caller; the vector overload passes the vector's size.
void TCanvas::Polyline(const TPoint* points, int count) {
    Changing();
    RequireState(stPen | stBrush);
    ::Polyline(dc_, ToPOINTs(points), count);
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    Polyline(points.data(), static_cast<int>(points.size()));
}

void TCanvas::Polygon(const TPoint* points, int count) {
    Changing();
    RequireState(stPen | stBrush);
    ::Polygon(dc_, ToPOINTs(points), count);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    Polygon(points.data(), static_cast<int>(points.size()));
}

void TCanvas::FillRect(const TRect& r) {
    Changing();
    // ::FillRect is given the brush handle directly, but RequireState still ensures a DC exists
    // and that the brush handle is current.
    RequireState(stBrush);
    const RECT rc = ToRECT(r);
    ::FillRect(dc_, &rc, brush_->Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect& r) {
    Changing();
    RequireState(stBrush);
    const RECT rc = ToRECT(r);
    ::FrameRect(dc_, &rc, brush_->Handle());
    Changed();
}

// The focus rectangle is drawn with XOR, so drawing the same rectangle again removes it.
void TCanvas::DrawFocusRect(const TRect& r) {
    Changing();
    RequireState(stBrush);
    const RECT rc = ToRECT(r);
    ::DrawFocusRect(dc_, &rc);
    Changed();
}

// With surface true the fill covers the area of `color`; with false it spreads until it meets a
// border of `color`.
void TCanvas::FloodFill(int x, int y, TColor color, bool surface) {
    Changing();
    RequireState(stBrush);
    ExtFloodFill(dc_, x, y, ColorToRGB(color), surface ? FLOODFILLSURFACE : FLOODFILLBORDER);
    Changed();
}

// GdiFlush completes batched drawing so the read sees it. The result is the DC's raw COLORREF, or
// CLR_INVALID for a point outside the clip region.
TColor TCanvas::Pixels(int x, int y) {
    RequireHandle();
    GdiFlush();
    return static_cast<TColor>(GetPixel(dc_, x, y));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    Changing();
    RequireHandle();
    SetPixel(dc_, x, y, ColorToRGB(color));
    Changed();
}

// Text background follows the brush differently from RequireState: only bsClear draws
// transparently, and every other style, hatched ones included, draws opaque in the brush colour.
void TCanvas::PrepareText() {
    RequireState(stFont | stBrush);
    SetTextColor(dc_, ColorToRGB(font_->Color()));
    if (brush_->Style() == bsClear) {
        SetBkMode(dc_, TRANSPARENT);
    } else {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, ColorToRGB(brush_->Color()));
    }
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    Changing();
    PrepareText();
    ExtTextOutA(dc_, x, y, textFlags_, nullptr, text.c_str(), text.Length(), nullptr);
    // Moves the current position to the end of the text, so a following LineTo starts there.
    MoveToEx(dc_, x + TextWidth(text), y, nullptr);
    Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text) {
    Changing();
    PrepareText();
    const RECT rc = ToRECT(rect);
    // ETO_CLIPPED keeps the text inside rect; ETO_OPAQUE also fills rect with the brush colour
    // unless the brush is clear.
    const UINT options = ETO_CLIPPED | textFlags_ | (brush_->Style() == bsClear ? 0 : ETO_OPAQUE);
    ExtTextOutA(dc_, x, y, options, &rc, text.c_str(), text.Length(), nullptr);
    Changed();
}

TSize TCanvas::TextExtent(const AnsiString& text) {
    RequireState(stFont);
    SIZE size{};
    // Adopted fonts are measured with GDI directly; fonts built by TFont go through extents_,
    // which SetHandle clears whenever the DC changes.
    if (font_->HandleAdopted())
        GetTextExtentPoint32A(dc_, text.c_str(), text.Length(), &size);
    else
        size = extents_.Extent(dc_, *font_, text.c_str(), text.Length());
    return {size.cx, size.cy};
}

// Draws at the graphic's own size by building the rectangle from x, y and its width and height; a
// null or empty graphic draws nothing and raises no change.
void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    StretchDraw(Bounds(x, y, graphic->Width(), graphic->Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    Changing();
    // All three objects are selected so the graphic's Draw gets a DC ready for any GDI call.
    RequireState(stPen | stBrush | stFont);
    graphic->Draw(this, rect);
    Changed();
}

// True for enhanced or old-style metafile DCs and for raster printers, where CopyRect and
// TBitmap::Draw send DIB bits instead of blitting from a memory DC.
bool TCanvas::IsRecordingOrPrinting() {
    RequireHandle();
    const DWORD type = GetObjectType(dc_);
    return type == OBJ_ENHMETADC || type == OBJ_METADC ||
           GetDeviceCaps(dc_, TECHNOLOGY) == DT_RASPRINTER;
}

namespace {

// The BITMAPINFO (header and colour table) of a DIB section; empty when `bitmap` is not one.
std::vector<uint8_t> DIBSectionInfo(HBITMAP bitmap, const void** bits) {
    // GetObjectA fills a whole DIBSECTION only for a DIB section; a device-dependent bitmap fills
    // less and yields an empty result.
    DIBSECTION section{};
    if (GetObjectA(bitmap, sizeof section, &section) != sizeof section) return {};
    // Depths up to 8 bits carry a full table (256 entries at 8 bits), and BI_BITFIELDS adds three
    // masks ahead of it.
    const int colors = section.dsBmih.biBitCount <= 8 ? 1 << section.dsBmih.biBitCount : 0;
    const int masks = section.dsBmih.biCompression == BI_BITFIELDS ? 3 : 0;
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + (masks + colors) * sizeof(RGBQUAD));
    std::memcpy(info.data(), &section.dsBmih, sizeof(BITMAPINFOHEADER));
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    if (masks) std::memcpy(table, section.dsBitfields, sizeof section.dsBitfields);
    if (colors) {
        // The colour table is read through a memory DC with the bitmap selected.
        MemoryDC dc(bitmap);
        GetDIBColorTable(dc, 0, colors, table);
    }
    *bits = section.dsBm.bmBits;
    return info;
}

// Sends part of a DIB section to `dest` as DIB bits (for printers and metafiles).
bool StretchDIBSection(HDC dest, const TRect& destRect, HBITMAP bitmap, const TRect& sourceRect,
                       DWORD rop) {
    const void* bits = nullptr;
    const std::vector<uint8_t> info = DIBSectionInfo(bitmap, &bits);
    if (info.empty()) return false;
    // Pending GDI drawing must reach the section's memory before its bits are sent.
    GdiFlush();
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // StretchDIBits counts source rows from the bottom for a bottom-up DIB: with height 100, a
    // source rect from 10 to 30 starts at row 70.
    const int sourceY = header->biHeight > 0 ? height - sourceRect.Bottom : sourceRect.Top;
    StretchDIBits(dest, destRect.Left, destRect.Top, destRect.Width(), destRect.Height(),
                  sourceRect.Left, sourceY, sourceRect.Width(), sourceRect.Height(), bits,
                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, rop);
    return true;
}

}  // namespace

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
    Changing();
    RequireState(stBrush | stFont);
    HDC sourceDC = source->Handle();
    // The DIB route is tried only when drawing into a metafile or a printer and only when the
    // source DC holds a DIB section; otherwise StretchBlt copies the rectangle.
    const bool sentAsDIB =
        IsRecordingOrPrinting() &&
        StretchDIBSection(dc_, dest, static_cast<HBITMAP>(GetCurrentObject(sourceDC, OBJ_BITMAP)),
                          sourceRect, copyMode_);
    if (!sentAsDIB) {
        StretchBlt(dc_, dest.Left, dest.Top, dest.Width(), dest.Height(), sourceDC,
                   sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height(),
                   copyMode_);
    }
    Changed();
}

// Copies source to dest with every pixel of `color` replaced by the canvas's brush; a null or
// empty bitmap draws nothing and raises no change.
void TCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color) {
    if (!bitmap || bitmap->Empty()) return;
    Changing();
    RequireState(stBrush);
    const int w = source.Width(), h = source.Height();
    HDC sourceDC = bitmap->Canvas()->Handle();
    // mask is monochrome, and work takes the destination's format so the result can be stretched
    // into dc_.
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    HBITMAP work = CreateCompatibleBitmap(dc_, w, h);
    {
        MemoryDC maskDC(mask), workDC(work);
        // With the background colour set to `color`, the copy to monochrome turns matching pixels
        // white and all others black.
        SetBkColor(sourceDC, ColorToRGB(color));
        BitBlt(maskDC, 0, 0, w, h, sourceDC, source.Left, source.Top, SRCCOPY);
        BitBlt(workDC, 0, 0, w, h, sourceDC, source.Left, source.Top, SRCCOPY);
        HGDIOBJ oldBrush = SelectObject(workDC, brush_->Handle());
        SetBkColor(workDC, RGB(255, 255, 255));
        SetTextColor(workDC, RGB(0, 0, 0));
        const DWORD patternWhereSourceSet = 0x00E20746;
        // As the constant's name says, the brush pattern goes where the mask is set, and the
        // source pixels stay everywhere else.
        BitBlt(workDC, 0, 0, w, h, maskDC, 0, 0, patternWhereSourceSet);
        SelectObject(workDC, oldBrush);
        StretchBlt(dc_, dest.Left, dest.Top, dest.Width(), dest.Height(), workDC, 0, 0, w, h,
                   copyMode_);
    }
    // The memory DCs are gone by this point, so the bitmaps are no longer selected and can be
    // deleted.
    DeleteObject(work);
    DeleteObject(mask);
    Changed();
}

// The DC's clip box, in logical coordinates.
TRect TCanvas::ClipRect() {
    RequireHandle();
    RECT rc{};
    GetClipBox(dc_, &rc);
    return {rc.left, rc.top, rc.right, rc.bottom};
}

// A critical section is reentrant, so one thread may nest Lock calls; lockCount_ counts them, and
// every Lock or successful TryLock needs one Unlock.
void TCanvas::Lock() {
    EnterCriticalSection(&lock_);
    ++lockCount_;
}

bool TCanvas::TryLock() {
    if (!TryEnterCriticalSection(&lock_)) return false;
    ++lockCount_;
    return true;
}

void TCanvas::Unlock() {
    --lockCount_;
    LeaveCriticalSection(&lock_);
}

// ---- graphic ----

void TGraphic::SetTransparent(bool transparent) {
    if (StoreChanged(transparent_, transparent)) Changed(this);
}

// Setting true goes through Changed, so OnChange fires; setting false only clears the flag, with
// no event.
void TGraphic::SetModified(bool modified) {
    if (modified) {
        Changed(this);
    } else {
        modified_ = false;
    }
}

// Any change marks the graphic modified; the sender is ignored, and OnChange receives this
// graphic.
void TGraphic::Changed(TObject*) {
    modified_ = true;
    if (OnChange) OnChange(this);
}

void TGraphic::Progress(TObject* sender, TProgressStage stage, uint8_t percentDone,
                        bool redrawNow, const TRect& r, const AnsiString& msg) {
    if (OnProgress) OnProgress(sender, stage, percentDone, redrawNow, r, msg);
}

void TGraphic::LoadFromFile(const AnsiString& fileName) {
    // Others may open the file for reading at the same time, but none may write it while it loads.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const AnsiString& fileName) {
    // The whole graphic is written to memory first, so a SaveToStream that throws leaves the file
    // untouched.
    TMemoryStream stream;
    SaveToStream(&stream);
    stream.SaveToFile(fileName);
}

// The base class knows no clipboard format; subclasses that do override both methods.
void TGraphic::LoadFromClipboardFormat(UINT, HANDLE, HPALETTE) {
    throw EInvalidGraphic(SUnknownClipboardFormat);
}

void TGraphic::SaveToClipboardFormat(UINT&, HANDLE&, HPALETTE&) {
    throw EInvalidGraphic(SUnknownClipboardFormat);
}

void TGraphic::DefineProperties(TFiler* filer) {
    auto* ancestor = dynamic_cast<TGraphic*>(filer->Ancestor());
    // "Data" is written only for a non-empty graphic that differs from the ancestor's, so an
    // inherited form stores no copy of an unchanged graphic. Reading goes through LoadFromStream,
    // writing through WriteData.
    filer->DefineBinaryProperty(
        "Data", [this](TStream* stream) { LoadFromStream(stream); },
        [this](TStream* stream) { WriteData(stream); },
        !Empty() && !(ancestor && Equals(ancestor)));
}

// Two graphics are equal when they share a class and are either both empty or save to identical
// bytes; both are saved in full, so each comparison costs two serialisations.
bool TGraphic::Equals(TGraphic* other) {
    if (!other || other->ClassType() != ClassType()) return false;
    if (Empty() || other->Empty()) return Empty() == other->Empty();
    TMemoryStream mine, theirs;
    SaveToStream(&mine);
    other->SaveToStream(&theirs);
    return mine.Size() == theirs.Size() &&
           std::memcmp(mine.Memory(), theirs.Memory(), static_cast<size_t>(mine.Size())) == 0;
}

// ---- bitmap ----

// The canvas of a bitmap: a memory DC with the bitmap's DIB section selected.
class TBitmapCanvas : public TCanvas {
    CL_CLASS(TBitmapCanvas, TCanvas)

    explicit TBitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
    // The DC is freed before the canvas goes, so the DIB and palette are deselected and the DC
    // deleted.
    ~TBitmapCanvas() override { FreeDC(); }

    // Called before the bitmap's DIB or palette changes or is deleted. The drawing objects are
    // deselected first, then the objects the DC started with are put back, so the bitmap's own DIB
    // and palette are free before the DC is deleted.
    void FreeDC() {
        if (!dc_) return;
        HDC dc = dc_;
        SetHandle(nullptr);
        if (oldBitmap_) SelectObject(dc, oldBitmap_);
        if (oldPalette_) SelectPalette(dc, oldPalette_, TRUE);
        DeleteDC(dc);
        dc_ = nullptr;
        oldBitmap_ = nullptr;
        oldPalette_ = nullptr;
    }

protected:
    // Made at the first drawing call: a screen-compatible memory DC with the DIB and any palette
    // selected and realised, keeping the objects they replaced for FreeDC.
    void CreateHandle() override {
        dc_ = CreateCompatibleDC(nullptr);
        if (bitmap_->dib_) oldBitmap_ = SelectObject(dc_, bitmap_->dib_);
        if (bitmap_->palette_) {
            oldPalette_ = SelectPalette(dc_, bitmap_->palette_, TRUE);
            RealizePalette(dc_);
        }
        SetHandle(dc_);
    }
    // Each drawing call on the canvas marks the bitmap changed, which also drops its cached mask.
    void Changed() override {
        TCanvas::Changed();
        bitmap_->Changed(this);
    }

private:
    TBitmap* bitmap_;
    HDC dc_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HPALETTE oldPalette_ = nullptr;
};

// Any format not listed, such as pfDevice or pfCustom, gives 0, which BitCountOf reads as "follow
// the screen"; 15-bit pixels take 16 bits.
int PixelFormatBits(TPixelFormat format) {
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
    }
}

// Depths without a DIB form become 32: a 16-bit screen gives 16, and an unusual depth such as 2
// gives 32.
int DIBBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ? bits : 32;
}

namespace {

// pfDevice takes the screen's bits per pixel times its planes.
int BitCountOf(TPixelFormat format) {
    if (const int bits = PixelFormatBits(format)) return bits;
    ScreenDC screen;
    return DIBBitCount(GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES));
}

// Rows are padded to whole 32-bit words: width 10 at 24 bits gives 32 bytes, and width 3 at 1 bit
// gives 4.
int Stride(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// The default colour tables: black and white; the 16 VGA colours; a 6x6x6 cube and 40 greys.
std::vector<RGBQUAD> DefaultColorTable(int bitCount) {
    // Entries are pushed blue, green, red, the order of RGBQUAD's fields; depths above 8 bits get
    // an empty table.
    std::vector<RGBQUAD> table;
    auto add = [&table](int r, int g, int b) {
        table.push_back({static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0});
    };
    if (bitCount == 1) {
        add(0, 0, 0);
        add(255, 255, 255);
    } else if (bitCount == 4) {
        static const TColor vga[16] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple,
                                       clTeal, clGray, clSilver, clRed, clLime, clYellow,
                                       clBlue, clFuchsia, clAqua, clWhite};
        for (TColor c : vga) add(GetRValue(c), GetGValue(c), GetBValue(c));
    } else if (bitCount == 8) {
        // 6 x 6 x 6 = 216 cube colours in steps of 51 plus 40 greys fill exactly 256 entries; grey
        // i is i * 255 / 39, so grey 39 is white.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
        for (int i = 0; i < 40; ++i) add(i * 255 / 39, i * 255 / 39, i * 255 / 39);
    }
    return table;
}

// Header, masks and colour table of a bottom-up DIB in our layout.
std::vector<uint8_t> MakeDIBInfo(int width, int height, TPixelFormat format,
                                 const std::vector<RGBQUAD>& colors) {
    // The header's height is positive, so rows are stored bottom-up, the layout ScanLine and
    // SaveToStream rely on.
    const int bitCount = BitCountOf(format);
    // pf16bit, or pfDevice on a 16-bit screen, is stored as BI_BITFIELDS with the masks
    // PixelFormatOf reads back as pf16bit; other 16-bit formats stay BI_RGB.
    const bool bitfields = format == pf16bit || (format == pfDevice && bitCount == 16);
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) +
                              (bitfields ? 3 * sizeof(DWORD) : colors.size() * sizeof(RGBQUAD)));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(bitCount);
    header->biCompression = bitfields ? BI_BITFIELDS : BI_RGB;
    // For 10 x 4 pixels at 8 bits the stride is 12 and the image 48 bytes, and with the default
    // table info is 40 + 256 * 4 = 1064 bytes.
    header->biSizeImage = static_cast<DWORD>(Stride(width, bitCount) * height);
    header->biClrUsed = static_cast<DWORD>(colors.size());
    uint8_t* tail = info.data() + sizeof(BITMAPINFOHEADER);
    if (bitfields) {
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(tail, masks, sizeof masks);
    } else if (!colors.empty()) {
        std::memcpy(tail, colors.data(), colors.size() * sizeof(RGBQUAD));
    }
    return info;
}

// Reads a full table of 2^bitCount entries, so info must hold one; MakeDIBInfo fed by
// DefaultColorTable or by ParseDIB's padded colours supplies one. Deeper formats give an empty
// table.
std::vector<RGBQUAD> ColorTableOf(const std::vector<uint8_t>& info) {
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
    if (header->biBitCount > 8) return {};
    const auto* table = reinterpret_cast<const RGBQUAD*>(info.data() + header->biSize);
    return std::vector<RGBQUAD>(table, table + (1 << header->biBitCount));
}

// bits receives the section's own pixel memory, which lives as long as the section; failure throws
// EOutOfResources.
HBITMAP CreateDIB(const std::vector<uint8_t>& info, void** bits) {
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                   DIB_RGB_COLORS, bits, nullptr, 0);
    if (!dib) throw EOutOfResources(SOutOfResources);
    return dib;
}

// 16-bit pixels are pf16bit only when the green mask is 0x07E0, and without masks they are
// pf15bit; 32 bits and any other depth give pf32bit.
TPixelFormat PixelFormatOf(const BITMAPINFOHEADER& header, const DWORD* masks) {
    switch (header.biBitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return masks && masks[1] == 0x07E0 ? pf16bit : pf15bit;
    case 24: return pf24bit;
    default: return pf32bit;
    }
}

// A parsed packed DIB: its header in BITMAPINFOHEADER form, masks, colour table and bits.
struct ParsedDIB {
    // bits points into the caller's buffer, which must stay alive until LoadParsedDIB has copied
    // the pixels.
    BITMAPINFOHEADER header{};
    DWORD masks[3] = {0, 0, 0};
    std::vector<RGBQUAD> colors;
    const uint8_t* bits = nullptr;
    size_t bitsSize = 0;
};

// Little-endian reads from a byte buffer, independent of alignment.
uint32_t ReadU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// `bitsOffset` is where the pixels start, counted from `data` (0: right after the colours).
bool ParseDIB(const uint8_t* data, size_t size, size_t bitsOffset, ParsedDIB& dib) {
    // Twelve bytes hold the smallest header accepted, the core one.
    if (size < 12) return false;
    const uint32_t headerSize = ReadU32(data);
    size_t tableOffset = headerSize;
    int entrySize = 4;
    BITMAPINFOHEADER& h = dib.header;
    // Core header: unsigned 16-bit width and height, no compression, and three-byte colour
    // entries.
    if (headerSize == 12) {
        h.biWidth = ReadU16(data + 4);
        h.biHeight = ReadU16(data + 6);
        h.biPlanes = ReadU16(data + 8);
        h.biBitCount = ReadU16(data + 10);
        h.biCompression = BI_RGB;
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= size) {
        std::memcpy(&h, data, sizeof h);
        if (h.biCompression == BI_BITFIELDS) {
            if (headerSize == 40) tableOffset += 12;
            if (tableOffset > size || 40 + 12 > size) return false;
            std::memcpy(dib.masks, data + 40, sizeof dib.masks);
        }
    } else {
        return false;
    }
    h.biSize = sizeof(BITMAPINFOHEADER);
    const int bitCount = h.biBitCount;
    const bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                            bitCount == 24 || bitCount == 32;
    const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    // Rejects unknown depths, planes other than 1, widths that are not positive, a height of zero
    // and sides over 65535; a negative (top-down) height is allowed.
    if (!knownDepth || h.biPlanes != 1 || h.biWidth <= 0 || height == 0 || h.biWidth > 65535 ||
        height > 65535) {
        return false;
    }
    // Run-length data is accepted only at its own depth, and masks only at 16 or 32 bits.
    const bool rle = (h.biCompression == BI_RLE8 && bitCount == 8) ||
                     (h.biCompression == BI_RLE4 && bitCount == 4);
    const bool plain = h.biCompression == BI_RGB ||
                       (h.biCompression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32));
    if (!rle && !plain) return false;
    if (bitCount <= 8) {
        // A biClrUsed of 0, or one larger than the depth allows, means a full table. At 8 bits
        // with biClrUsed 16, 16 entries are read and the table is padded to 256 with black; the
        // reserved byte is always 0.
        const uint32_t count = h.biClrUsed && h.biClrUsed <= (1u << bitCount) ? h.biClrUsed
                                                                               : 1u << bitCount;
        if (tableOffset + count * entrySize > size) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = data + tableOffset + i * entrySize;
            dib.colors.push_back({e[0], e[1], e[2], 0});
        }
        dib.colors.resize(1u << bitCount, RGBQUAD{0, 0, 0, 0});
        tableOffset += count * entrySize;
    } else if (headerSize >= 40) {
        tableOffset += static_cast<size_t>(h.biClrUsed) * 4;
    }
    // An offset to the pixels taken from a file header wins over the computed one.
    const size_t offset = bitsOffset ? bitsOffset : tableOffset;
    if (offset > size) return false;
    dib.bits = data + offset;
    dib.bitsSize = size - offset;
    // Plain pixels must fill every row (10 x 4 at 24 bits needs 128 bytes); run-length data needs
    // at least one byte, and no fewer than biSizeImage when that is set.
    const size_t needed = static_cast<size_t>(Stride(h.biWidth, bitCount)) * height;
    if (plain && dib.bitsSize < needed) return false;
    if (rle && (dib.bitsSize == 0 || (h.biSizeImage && h.biSizeImage > dib.bitsSize))) return false;
    // From here on biClrUsed counts the padded table.
    h.biClrUsed = static_cast<DWORD>(dib.colors.size());
    return true;
}

// Writes the pixels of `source` into `bits` as indices of the nearest colours of the table in
// `info` (GDI's own mapping to palettes is approximate).
void MapToColorTable(HBITMAP source, int width, int height, const std::vector<uint8_t>& info,
                     void* bits) {
    // Reads the source as 32-bit pixels, bottom-up like the output, so row y of both is the same
    // image row.
    BITMAPINFOHEADER wide{};
    wide.biSize = sizeof wide;
    wide.biWidth = width;
    wide.biHeight = height;
    wide.biPlanes = 1;
    wide.biBitCount = 32;
    wide.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    {
        ScreenDC screen;
        GetDIBits(screen, source, 0, height, pixels.data(),
                  reinterpret_cast<BITMAPINFO*>(&wide), DIB_RGB_COLORS);
    }
    const std::vector<RGBQUAD> table = ColorTableOf(info);
    const int bitCount = reinterpret_cast<const BITMAPINFOHEADER*>(info.data())->biBitCount;
    const int stride = Stride(width, bitCount);
    std::unordered_map<uint32_t, uint8_t> nearest;
    // Picks the nearest colour by squared RGB distance and remembers it per pixel value; on a tie
    // the earlier table entry wins.
    auto indexOf = [&](uint32_t pixel) {
        auto found = nearest.find(pixel);
        if (found != nearest.end()) return found->second;
        const int b = pixel & 0xFF, g = (pixel >> 8) & 0xFF, r = (pixel >> 16) & 0xFF;
        int best = 0, bestDistance = INT_MAX;
        for (size_t i = 0; i < table.size(); ++i) {
            const int db = table[i].rgbBlue - b, dg = table[i].rgbGreen - g,
                      dr = table[i].rgbRed - r;
            const int distance = db * db + dg * dg + dr * dr;
            if (distance < bestDistance) {
                best = static_cast<int>(i);
                bestDistance = distance;
            }
        }
        return nearest[pixel] = static_cast<uint8_t>(best);
    };
    auto* out = static_cast<uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = out + static_cast<size_t>(y) * stride;
        // Each row is cleared first because the indices are OR-ed in.
        std::memset(row, 0, stride);
        for (int x = 0; x < width; ++x) {
            const int index = indexOf(pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF);
            const int bit = x * bitCount;
            // Indices pack from the high bits: at 4 bits, x=0 goes in the high nibble and x=1 in
            // the low one; at 1 bit, x=3 is shifted left by 4.
            row[bit / 8] |= static_cast<uint8_t>(index << (8 - bitCount - bit % 8));
        }
    }
}

// The .ico file of one 32-bit image, colour (with alpha) and AND mask, read back from a colour
// icon's bitmaps.
std::vector<uint8_t> IconFileOf(HICON icon, int width, int height) {
    // GetIconInfo returns copies of the icon's bitmaps that the caller must delete, on the error
    // path too; a monochrome icon has no colour bitmap and is rejected.
    ICONINFO parts{};
    if (!GetIconInfo(icon, &parts)) throw EInvalidGraphic(kInvalidIcon);
    if (!parts.hbmColor) {
        DeleteObject(parts.hbmMask);
        throw EInvalidGraphic(kInvalidIcon);
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::vector<uint8_t> color(static_cast<size_t>(width) * height * 4);
    const int maskStride = Stride(width, 1);
    std::vector<uint8_t> mask(static_cast<size_t>(maskStride) * height);
    {
        ScreenDC screen;
        BITMAPINFOHEADER request = header;
        GetDIBits(screen, parts.hbmColor, 0, height, color.data(),
                  reinterpret_cast<BITMAPINFO*>(&request), DIB_RGB_COLORS);
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];
        } monochrome{header, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
        monochrome.header.biBitCount = 1;
        GetDIBits(screen, parts.hbmMask, 0, height, mask.data(),
                  reinterpret_cast<BITMAPINFO*>(&monochrome), DIB_RGB_COLORS);
    }
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    // When no pixel carries alpha, alpha is made from the mask: a set mask bit means transparent
    // and gives 0, and every other pixel gets 255.
    bool hasAlpha = false;
    for (size_t i = 3; i < color.size() && !hasAlpha; i += 4) hasAlpha = color[i] != 0;
    // The outer condition skips the whole loop once the scan above has found alpha.
    for (int y = 0; y < height && !hasAlpha; ++y)
        for (int x = 0; x < width; ++x) {
            const bool transparent = mask[y * maskStride + x / 8] & (0x80 >> (x % 8));
            color[(static_cast<size_t>(y) * width + x) * 4 + 3] = transparent ? 0 : 255;
        }
    // The image height counts colour and mask stacked, as the icon format stores them.
    header.biHeight = height * 2;
    const uint32_t imageSize = static_cast<uint32_t>(sizeof header + color.size() + mask.size());
    // One 6-byte file header and one 16-byte directory entry come before the image.
    const size_t imageOffset = 6 + 16;
    std::vector<uint8_t> file(imageOffset + imageSize);
    auto put16 = [&file](size_t at, uint16_t v) { std::memcpy(&file[at], &v, 2); };
    auto put32 = [&file](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
    put16(2, 1);
    put16(4, 1);
    // A side of 256 or more is written as 0, which LoadFromStream reads back as 256.
    file[6] = static_cast<uint8_t>(width < 256 ? width : 0);
    file[7] = static_cast<uint8_t>(height < 256 ? height : 0);
    put16(10, 1);
    put16(12, 32);
    // For 32 x 32: colour is 4096 bytes, the mask 4 x 32 = 128 bytes, the image 40 + 4096 + 128 =
    // 4264 bytes and the file 4286 bytes.
    put32(14, imageSize);
    put32(18, imageOffset);
    uint8_t* image = file.data() + imageOffset;
    std::memcpy(image, &header, sizeof header);
    std::memcpy(image + sizeof header, color.data(), color.size());
    std::memcpy(image + sizeof header + color.size(), mask.data(), mask.size());
    return file;
}

// Converts compressed or unusually masked pixels into `dib` through GDI.
bool DecodeInto(HBITMAP dib, const ParsedDIB& parsed, int height) {
    // Room for three masks and the colour table is always reserved, whichever of them is used.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD) +
                              parsed.colors.size() * sizeof(RGBQUAD));
    BITMAPINFOHEADER header = parsed.header;
    const bool rle = header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4;
    // GDI needs the compressed size of run-length data; for plain pixels 0 lets it work the size
    // out.
    header.biSizeImage = rle ? static_cast<DWORD>(parsed.bitsSize) : 0;
    std::memcpy(info.data(), &header, sizeof header);
    uint8_t* tail = info.data() + sizeof header;
    if (header.biCompression == BI_BITFIELDS) {
        std::memcpy(tail, parsed.masks, sizeof parsed.masks);
    } else if (!parsed.colors.empty()) {
        std::memcpy(tail, parsed.colors.data(), parsed.colors.size() * sizeof(RGBQUAD));
    }
    ScreenDC screen;
    // GDI converts the source pixels into the section's own format; false means GDI could not
    // decode them.
    return SetDIBits(screen, dib, 0, height, parsed.bits,
                     reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS) != 0;
}

}  // namespace

TBitmap::TBitmap() = default;

// The canvas goes first, so its DC lets go of the DIB and palette before they are deleted.
TBitmap::~TBitmap() {
    delete canvas_;
    FreeMask();
    if (dib_) DeleteObject(dib_);
    if (palette_) DeleteObject(palette_);
}

// Made on first use and kept; its DC is made only when a drawing call needs one.
TCanvas* TBitmap::Canvas() {
    if (!canvas_) canvas_ = new TBitmapCanvas(this);
    return canvas_;
}

void TBitmap::ReleaseCanvasDC() {
    if (canvas_) canvas_->FreeDC();
}

void TBitmap::FreeMask() {
    if (mask_) DeleteObject(mask_);
    mask_ = nullptr;
}

// Frees only the DC; the DIB keeps the pixels, and the next drawing call makes a new DC.
void TBitmap::Dormant() { ReleaseCanvasDC(); }

// Any change, drawing included, makes the cached transparency mask stale.
void TBitmap::Changed(TObject* sender) {
    FreeMask();
    TGraphic::Changed(sender);
}

// The change is reported once the new picture is whole: its header and its pixels in place.
void TBitmap::Replace(HBITMAP dib, int width, int height, TPixelFormat format,
                      std::vector<uint8_t> info, void* bits) {
    // The DC is released first because the old DIB and palette may be selected into it. The old
    // palette is deleted because it was built from the old table, and Palette() builds a new one
    // on demand. A null dib empties the bitmap but keeps the pixel format.
    ReleaseCanvasDC();
    FreeMask();
    if (dib_) DeleteObject(dib_);
    if (palette_) DeleteObject(palette_);
    palette_ = nullptr;
    dib_ = dib;
    width_ = dib ? width : 0;
    height_ = dib ? height : 0;
    pixelFormat_ = format;
    info_ = dib ? std::move(info) : std::vector<uint8_t>();
    bits_ = dib ? bits : nullptr;
    Changed(this);
}

// Points into info_, so any later Replace invalidates it.
const BITMAPINFO* TBitmap::Info() { return reinterpret_cast<const BITMAPINFO*>(info_.data()); }

// Negative sizes clamp to 0, and either side at 0 empties the bitmap.
void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    if (width == 0 || height == 0) {
        Replace(nullptr, 0, 0, pixelFormat_);
        return;
    }
    // An existing table is kept so indexed pixels keep their colours; a new bitmap gets its
    // format's default table.
    const std::vector<RGBQUAD> colors =
        dib_ ? ColorTableOf(info_) : DefaultColorTable(BitCountOf(pixelFormat_));
    std::vector<uint8_t> info = MakeDIBInfo(width, height, pixelFormat_, colors);
    void* bits = nullptr;
    HBITMAP dib = CreateDIB(info, &bits);
    if (dib_) {
        ReleaseCanvasDC();
        MemoryDC from(dib_), to(dib);
        // The overlapping top-left part is copied: resizing 100 x 50 to 80 x 60 keeps 80 x 50
        // pixels.
        BitBlt(to, 0, 0, std::min(width, width_), std::min(height, height_), from, 0, 0, SRCCOPY);
    }
    Replace(dib, width, height, pixelFormat_, std::move(info), bits);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    // pfCustom cannot be requested, and an empty bitmap only records the format for its next
    // SetSize.
    if (format == pixelFormat_ || format == pfCustom) return;
    if (!dib_) {
        pixelFormat_ = format;
        return;
    }
    std::vector<uint8_t> info =
        MakeDIBInfo(width_, height_, format, DefaultColorTable(BitCountOf(format)));
    void* bits = nullptr;
    HBITMAP dib = CreateDIB(info, &bits);
    ReleaseCanvasDC();
    GdiFlush();
    // Indexed targets get the nearest colours of the default table through MapToColorTable; for
    // deeper targets GDI converts the old bits as they are written into the new section's DC.
    // Replace drops any palette the bitmap had.
    if (BitCountOf(format) <= 8) {
        MapToColorTable(dib_, width_, height_, info, bits);
    } else {
        MemoryDC to(dib);
        SetDIBitsToDevice(to, 0, 0, width_, height_, 0, 0, 0, height_, bits_, Info(),
                          DIB_RGB_COLORS);
    }
    Replace(dib, width_, height_, format, std::move(info), bits);
}

void TBitmap::SetMonochrome(bool monochrome) {
    // Turning monochrome off gives pfDevice, not the format used before.
    if (monochrome != Monochrome()) SetPixelFormat(monochrome ? pf1bit : pfDevice);
}

// Uses the bit count stored in info_, and 0 for an empty bitmap.
int TBitmap::BytesPerScanLine() const {
    if (info_.empty()) return 0;
    return Stride(width_, reinterpret_cast<const BITMAPINFOHEADER*>(info_.data())->biBitCount);
}

// Row 0 is the top, and rows are stored bottom-up, so with height 50 row 0 is memory row 49.
// GdiFlush finishes pending drawing before the caller touches the pixels, and the pointer holds
// only until the DIB is replaced.
void* TBitmap::ScanLine(int row) {
    if (!dib_ || row < 0 || row >= height_) throw EInvalidGraphicOperation(SScanLine);
    GdiFlush();
    return static_cast<uint8_t*>(bits_) +
           static_cast<size_t>(height_ - 1 - row) * BytesPerScanLine();
}

// Made on first request from an indexed bitmap's colour table, then owned and cached by the bitmap
// until Replace or SetPalette; deeper formats return no palette. 0x300 is the version LOGPALETTE
// requires.
HPALETTE TBitmap::Palette() {
    if (!palette_ && dib_ && BitCountOf(pixelFormat_) <= 8) {
        const std::vector<RGBQUAD> colors = ColorTableOf(info_);
        std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
        log->palVersion = 0x300;
        log->palNumEntries = static_cast<WORD>(colors.size());
        for (size_t i = 0; i < colors.size(); ++i) {
            log->palPalEntry[i] = {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
        }
        palette_ = CreatePalette(log);
    }
    return palette_;
}

// The bitmap takes ownership of `palette`. For an indexed bitmap its entries overwrite the colour
// table in info_ and in the DIB, so pixel indices stay and their colours change; only as many
// entries as both hold are copied.
void TBitmap::SetPalette(HPALETTE palette) {
    if (palette == palette_) return;
    ReleaseCanvasDC();
    if (palette_) DeleteObject(palette_);
    palette_ = palette;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(info_.data());
    if (palette && dib_ && header->biBitCount <= 8) {
        std::vector<PALETTEENTRY> entries(1u << header->biBitCount);
        const UINT count = GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()),
                                             entries.data());
        auto* table = reinterpret_cast<RGBQUAD*>(info_.data() + header->biSize);
        for (UINT i = 0; i < count; ++i) {
            table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
        }
        MemoryDC dc(dib_);
        SetDIBColorTable(dc, 0, count, table);
    }
    Changed(this);
}

// tmFixed, or an empty bitmap, returns the stored colour; otherwise the bottom-left pixel is the
// transparent colour.
TColor TBitmap::TransparentColor() {
    if (transparentMode_ == tmFixed || !dib_) return transparentColor_;
    return Canvas()->Pixels(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
    transparentColor_ = color;
    // clDefault switches to automatic mode, and any other colour fixes the mode.
    transparentMode_ = color == clDefault ? tmAuto : tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
    if (mode == transparentMode_) return;
    if (mode == tmAuto) {
        SetTransparentColor(clDefault);
    } else {
        // Switching to fixed keeps the colour the automatic mode picks right now.
        SetTransparentColor(TransparentColor());
    }
}

// Built on first request and cached until the next change: pixels equal to the transparent colour
// come out white (set) in the monochrome copy, and all others black.
HBITMAP TBitmap::MaskHandle() {
    if (!mask_ && dib_) {
        mask_ = CreateBitmap(width_, height_, 1, 1, nullptr);
        HDC source = Canvas()->Handle();
        MemoryDC mask(mask_);
        SetBkColor(source, ColorToRGB(TransparentColor()));
        BitBlt(mask, 0, 0, width_, height_, source, 0, 0, SRCCOPY);
    }
    return mask_;
}

// The bitmap takes ownership of `handle` and deletes it after copying, and null empties the
// bitmap. A device-dependent bitmap is converted into a pfDevice DIB section.
void TBitmap::SetHandle(HBITMAP handle) {
    if (handle == dib_) return;
    if (!handle) {
        Replace(nullptr, 0, 0, pixelFormat_);
        return;
    }
    const void* bits = nullptr;
    std::vector<uint8_t> info = DIBSectionInfo(handle, &bits);
    if (info.empty()) {
        BITMAP ddb{};
        GetObjectA(handle, sizeof ddb, &ddb);
        std::vector<uint8_t> converted =
            MakeDIBInfo(ddb.bmWidth, ddb.bmHeight, pfDevice, DefaultColorTable(BitCountOf(pfDevice)));
        void* newBits = nullptr;
        HBITMAP dib = CreateDIB(converted, &newBits);
        {
            MemoryDC from(handle), to(dib);
            BitBlt(to, 0, 0, ddb.bmWidth, ddb.bmHeight, from, 0, 0, SRCCOPY);
        }
        DeleteObject(handle);
        Replace(dib, ddb.bmWidth, ddb.bmHeight, pfDevice, std::move(converted), newBits);
        return;
    }
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
    const auto* masks = header->biCompression == BI_BITFIELDS
                            ? reinterpret_cast<const DWORD*>(info.data() + sizeof(BITMAPINFOHEADER))
                            : nullptr;
    const int width = header->biWidth;
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    const TPixelFormat format = PixelFormatOf(*header, masks);
    // Copied into a DIB of our own: the system does not tell a top-down section from a
    // bottom-up one, and ScanLine and the BMP writer need bottom-up rows.
    reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biHeight = height;
    void* rows = nullptr;
    HBITMAP upright = CreateDIB(info, &rows);
    {
        ScreenDC screen;
        // GetDIBits may change the BITMAPINFO it is given, so it gets a copy and info stays as
        // built.
        std::vector<uint8_t> request = info;
        GetDIBits(screen, handle, 0, height, rows, reinterpret_cast<BITMAPINFO*>(request.data()),
                  DIB_RGB_COLORS);
    }
    DeleteObject(handle);
    Replace(upright, width, height, format, std::move(info), rows);
}

// The caller owns the returned DIB. dib_ is cleared first so Replace does not delete it, and the
// bitmap is left empty.
HBITMAP TBitmap::ReleaseHandle() {
    ReleaseCanvasDC();
    HBITMAP handle = dib_;
    dib_ = nullptr;
    Replace(nullptr, 0, 0, pixelFormat_);
    return handle;
}

void TBitmap::Assign(TPersistent* source) {
    // A null source empties the bitmap and keeps its pixel format.
    if (!source) {
        Replace(nullptr, 0, 0, pixelFormat_);
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        if (bitmap == this) return;
        // Transparency settings are copied before the pixels, even when the source is empty.
        transparentColor_ = bitmap->transparentColor_;
        transparentMode_ = bitmap->transparentMode_;
        TGraphic::SetTransparent(bitmap->Transparent());
        if (bitmap->Empty()) {
            Replace(nullptr, 0, 0, bitmap->pixelFormat_);
            return;
        }
        // Pending drawing on the source is flushed, then header and pixels are copied into a
        // section of this bitmap's own.
        GdiFlush();
        std::vector<uint8_t> info = bitmap->info_;
        void* bits = nullptr;
        HBITMAP dib = CreateDIB(info, &bits);
        std::memcpy(bits, bitmap->bits_,
                    static_cast<size_t>(bitmap->BytesPerScanLine()) * bitmap->height_);
        Replace(dib, bitmap->width_, bitmap->height_, bitmap->pixelFormat_, std::move(info),
                bits);
        return;
    }
    // Any other graphic is drawn at its own size onto a white background, which shows through its
    // transparent parts.
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetSize(graphic->Width(), graphic->Height());
        if (Empty()) return;
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->Brush()->SetStyle(bsSolid);
        Canvas()->FillRect(Rect(0, 0, width_, height_));
        Canvas()->Draw(0, 0, graphic);
        return;
    }
    TGraphic::Assign(source);
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
    HDC dest = canvas->Handle();
    // The bitmap's palette, if it has one, is selected and realised into the destination for the
    // draw and put back afterwards.
    HPALETTE oldPalette = palette_ ? SelectPalette(dest, palette_, TRUE) : nullptr;
    if (palette_) RealizePalette(dest);
    // Colour bitmaps stretch with COLORONCOLOR, which drops rows and columns rather than blending
    // them; monochrome ones keep the destination's mode, and a 0 here means there is nothing to
    // restore.
    const int oldStretchMode =
        Monochrome() ? 0 : SetStretchBltMode(dest, COLORONCOLOR);
    const TRect whole = Rect(0, 0, width_, height_);
    // A transparent bitmap leaves every pixel of the transparent colour undrawn. Otherwise the DIB
    // bits go straight into a metafile or printer, with StretchBlt from the bitmap's canvas in the
    // destination's copy mode as the fallback.
    if (Transparent()) {
        HDC source = Canvas()->Handle();
        TransparentBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0,
                       width_, height_, static_cast<UINT>(ColorToRGB(TransparentColor())));
    } else if (!canvas->IsRecordingOrPrinting() ||
               !StretchDIBSection(dest, rect, dib_, whole, canvas->CopyMode())) {
        HDC source = Canvas()->Handle();
        StretchBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, width_,
                   height_, canvas->CopyMode());
    }
    if (oldStretchMode) SetStretchBltMode(dest, oldStretchMode);
    if (oldPalette) SelectPalette(dest, oldPalette, TRUE);
}

// A packed DIB is header, colour table and pixels with no file header, as in bitmap resources and
// CF_DIB data.
void TBitmap::LoadFromDIB(const void* packedDIB, size_t size) {
    ParsedDIB parsed;
    if (!ParseDIB(static_cast<const uint8_t*>(packedDIB), size, 0, parsed)) {
        throw EInvalidGraphic(SInvalidBitmap);
    }
    LoadParsedDIB(&parsed);
}

void TBitmap::LoadParsedDIB(const void* parsedDIB) {
    const ParsedDIB& parsed = *static_cast<const ParsedDIB*>(parsedDIB);
    const BITMAPINFOHEADER& h = parsed.header;
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const bool rle = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
    const DWORD* m = parsed.masks;
    // Masks matching a layout the section formats can hold (5-6-5, 5-5-5 or 8-8-8) are copied
    // directly; any other mask layout is converted by GDI into a pf32bit section.
    const bool standardMasks = h.biCompression != BI_BITFIELDS ||
                              (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F) ||
                              (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F) ||
                              (m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF);
    const TPixelFormat format =
        standardMasks ? PixelFormatOf(h, h.biCompression == BI_BITFIELDS ? m : nullptr) : pf32bit;
    std::vector<uint8_t> info = MakeDIBInfo(width, height, format, parsed.colors);
    void* bits = nullptr;
    HBITMAP dib = CreateDIB(info, &bits);
    // The stride follows the source's depth, which equals the section's for every standard-mask
    // format.
    const size_t stride = static_cast<size_t>(Stride(width, h.biBitCount));
    if (!rle && standardMasks) {
        for (int row = 0; row < height; ++row) {
            // Top-down sources are flipped into bottom-up rows: with height 3, row 0 of the
            // section takes source row 2.
            const int sourceRow = h.biHeight > 0 ? row : height - 1 - row;
            std::memcpy(static_cast<uint8_t*>(bits) + row * stride,
                        parsed.bits + sourceRow * stride, stride);
        }
    } else if (!DecodeInto(dib, parsed, height)) {
        // The section has not reached Replace yet, so it is deleted here before the throw.
        DeleteObject(dib);
        throw EInvalidGraphic(SInvalidBitmap);
    }
    Replace(dib, width, height, format, std::move(info), bits);
}

// Reads from the current position to the end of the stream.
void TBitmap::LoadFromStream(TStream* stream) {
    BITMAPFILEHEADER fileHeader{};
    const int64_t available = stream->Size() - stream->Position();
    if (available < static_cast<int64_t>(sizeof fileHeader)) throw EInvalidGraphic(SInvalidBitmap);
    stream->ReadBuffer(&fileHeader, sizeof fileHeader);
    const int64_t rest = available - static_cast<int64_t>(sizeof fileHeader);
    // Requires the bitmap file type word, some data after the file header, a length that fits an
    // int, and a pixel offset not inside the file header.
    if (fileHeader.bfType != 0x4D42 || rest <= 0 || rest > 0x7FFFFFFF ||
        fileHeader.bfOffBits < sizeof fileHeader) {
        throw EInvalidGraphic(SInvalidBitmap);
    }
    const int64_t declared = static_cast<int64_t>(fileHeader.bfSize) - sizeof fileHeader;
    // bfSize is used only when it is positive and no larger than what the stream holds; otherwise
    // the rest of the stream is read.
    const int64_t length = declared > 0 && declared <= rest ? declared : rest;
    std::vector<uint8_t> data(static_cast<size_t>(length));
    stream->ReadBuffer(data.data(), static_cast<int>(length));
    ParsedDIB parsed;
    // bfOffBits counts from the start of the file, but ParseDIB counts from the end of the file
    // header, so an offset of 54 becomes 40.
    if (!ParseDIB(data.data(), data.size(), fileHeader.bfOffBits - sizeof fileHeader, parsed)) {
        throw EInvalidGraphic(SInvalidBitmap);
    }
    LoadParsedDIB(&parsed);
}

// An empty bitmap writes nothing. For 10 x 4 pixels at 24 bits the info is 40 bytes, the pixels
// start at offset 54 and fill 128 bytes, and the file size is 182.
void TBitmap::SaveToStream(TStream* stream) {
    if (!dib_) return;
    GdiFlush();
    const size_t imageSize = static_cast<size_t>(BytesPerScanLine()) * height_;
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42;
    fileHeader.bfOffBits = static_cast<DWORD>(sizeof fileHeader + info_.size());
    fileHeader.bfSize = static_cast<DWORD>(fileHeader.bfOffBits + imageSize);
    stream->WriteBuffer(&fileHeader, sizeof fileHeader);
    stream->WriteBuffer(info_.data(), static_cast<int>(info_.size()));
    stream->WriteBuffer(bits_, static_cast<int>(imageSize));
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const AnsiString& name) {
    LoadFromResource(instance, name.c_str(), name);
}

void TBitmap::LoadFromResourceID(HINSTANCE instance, int id) {
    LoadFromResource(instance, MAKEINTRESOURCEA(id), IntToStr(id));
}

// RT_BITMAP resources hold packed DIBs; shownName is used only in the message of EResNotFound.
void TBitmap::LoadFromResource(HINSTANCE instance, const char* name, const AnsiString& shownName) {
    HRSRC found = FindResourceA(instance, name, reinterpret_cast<LPCSTR>(RT_BITMAP));
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) throw EResNotFound("Resource " + shownName + " not found");
    LoadFromDIB(data, SizeofResource(instance, found));
}

// The caller owns the device-dependent copy in data and any palette returned; an empty bitmap
// gives null data with format CF_BITMAP.
void TBitmap::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) {
    format = CF_BITMAP;
    data = nullptr;
    palette = nullptr;
    if (!dib_) return;
    GdiFlush();
    ScreenDC screen;
    // The copy takes the screen's format, made by writing the DIB's bits into it.
    HBITMAP copy = CreateCompatibleBitmap(screen, width_, height_);
    {
        MemoryDC to(copy);
        SetDIBitsToDevice(to, 0, 0, width_, height_, 0, 0, 0, height_, bits_, Info(),
                          DIB_RGB_COLORS);
    }
    data = copy;
    if (Palette()) {
        PALETTEENTRY entries[256];
        // The clipboard gets a palette of its own, copied from the bitmap's cached one.
        const UINT count = GetPaletteEntries(palette_, 0, 256, entries);
        std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(buffer.data());
        log->palVersion = 0x300;
        log->palNumEntries = static_cast<WORD>(count);
        std::memcpy(log->palPalEntry, entries, count * sizeof(PALETTEENTRY));
        palette = CreatePalette(log);
    }
}

void TBitmap::LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE) {
    if (format == CF_DIB && data) {
        // The global memory is unlocked even when parsing throws.
        const void* packed = GlobalLock(data);
        const SIZE_T size = GlobalSize(data);
        try {
            LoadFromDIB(packed, size);
        } catch (...) {
            GlobalUnlock(data);
            throw;
        }
        GlobalUnlock(data);
        return;
    }
    // CF_BITMAP data stays the caller's: it is copied into a pfDevice section and not deleted,
    // unlike a handle given to SetHandle.
    BITMAP ddb{};
    if (format != CF_BITMAP || !data || !GetObjectA(data, sizeof ddb, &ddb)) {
        throw EInvalidGraphic(SUnknownClipboardFormat);
    }
    std::vector<uint8_t> info =
        MakeDIBInfo(ddb.bmWidth, ddb.bmHeight, pfDevice, DefaultColorTable(BitCountOf(pfDevice)));
    void* bits = nullptr;
    HBITMAP dib = CreateDIB(info, &bits);
    {
        MemoryDC from(data), to(dib);
        BitBlt(to, 0, 0, ddb.bmWidth, ddb.bmHeight, from, 0, 0, SRCCOPY);
    }
    Replace(dib, ddb.bmWidth, ddb.bmHeight, pfDevice, std::move(info), bits);
}

// ---- icon ----

TIcon::~TIcon() { Clear(); }

// The cached file bytes go with the icon, so a new icon is saved from its handle.
void TIcon::Clear() {
    if (icon_) DestroyIcon(icon_);
    icon_ = nullptr;
    fileBytes_.clear();
}

// Width and height can be set only while there is no icon; once there is one, its handle decides
// the size.
void TIcon::SetWidth(int width) {
    if (!icon_) width_ = width;
}

void TIcon::SetHeight(int height) {
    if (!icon_) height_ = height;
}

// The object takes ownership of `icon`. The size comes from the colour bitmap or, for a monochrome
// icon, from half the height of the mask, which holds both masks stacked; the bitmaps from
// GetIconInfo are deleted.
void TIcon::SetHandle(HICON icon) {
    if (icon == icon_) return;
    Clear();
    icon_ = icon;
    ICONINFO info{};
    if (icon && GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        width_ = bitmap.bmWidth;
        height_ = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    Changed(this);
}

// The caller owns the returned icon. icon_ is cleared before Clear so the icon is not destroyed,
// and width and height keep their values.
HICON TIcon::ReleaseHandle() {
    HICON icon = icon_;
    icon_ = nullptr;
    Clear();
    Changed(this);
    return icon;
}

void TIcon::Assign(TPersistent* source) {
    if (!source) {
        SetHandle(nullptr);
        return;
    }
    // The target gets its own copy of the icon; the file bytes are set after SetHandle, whose
    // Clear would erase them, so both save the same file.
    if (auto* icon = dynamic_cast<TIcon*>(source)) {
        if (icon == this) return;
        const std::vector<uint8_t> bytes = icon->fileBytes_;
        SetHandle(icon->icon_ ? CopyIcon(icon->icon_) : nullptr);
        fileBytes_ = bytes;
        return;
    }
    TGraphic::Assign(source);
}

void TIcon::LoadFromStream(TStream* stream) {
    const int64_t length = stream->Size() - stream->Position();
    // Reads the rest of the stream, which must hold at least a file header and one directory
    // entry.
    if (length < 6 + 16 || length > 0x7FFFFFFF) throw EInvalidGraphic(kInvalidIcon);
    std::vector<uint8_t> data(static_cast<size_t>(length));
    stream->ReadBuffer(data.data(), static_cast<int>(length));
    const int count = ReadU16(data.data() + 4);
    // Requires a reserved word of 0, a type of 1 and at least one entry, with every entry inside
    // the data.
    if (ReadU16(data.data()) != 0 || ReadU16(data.data() + 2) != 1 || count == 0 ||
        6 + 16 * static_cast<size_t>(count) > data.size()) {
        throw EInvalidGraphic(kInvalidIcon);
    }
    // The largest image, and of those the deepest.
    int best = -1, bestArea = -1, bestDepth = -1;
    // Given entries of 16 x 16 at 32 bits, 32 x 32 at 8 bits and 32 x 32 at 32 bits, the third is
    // picked; a side byte of 0 counts as 256.
    for (int i = 0; i < count; ++i) {
        const uint8_t* entry = data.data() + 6 + 16 * i;
        const int w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
        const int depth = ReadU16(entry + 6);
        if (w * h > bestArea || (w * h == bestArea && depth > bestDepth)) {
            best = i;
            bestArea = w * h;
            bestDepth = depth;
        }
    }
    const uint8_t* entry = data.data() + 6 + 16 * best;
    const uint32_t size = ReadU32(entry + 8), offset = ReadU32(entry + 12);
    // The chosen image must lie inside the data; the check is written so that offset plus size
    // cannot overflow.
    if (offset >= data.size() || size > data.size() - offset) throw EInvalidGraphic(kInvalidIcon);
    const int w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
    HICON icon = CreateIconFromResourceEx(data.data() + offset, size, TRUE, 0x00030000, w, h,
                                          LR_DEFAULTCOLOR);
    if (!icon) throw EInvalidGraphic(kInvalidIcon);
    SetHandle(icon);
    // The whole file is kept, so saving writes every image, not only the one shown.
    fileBytes_ = std::move(data);
}

void TIcon::SaveToStream(TStream* stream) {
    if (!icon_) return;
    // Without saved bytes, a one-image 32-bit file is built from the handle and kept for later
    // saves.
    if (fileBytes_.empty()) fileBytes_ = IconFileOf(icon_, width_, height_);
    stream->WriteBuffer(fileBytes_.data(), static_cast<int>(fileBytes_.size()));
}

// DrawIconEx stretches the icon to fill rect.
void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
    DrawIconEx(canvas->Handle(), rect.Left, rect.Top, icon_, rect.Width(), rect.Height(), 0,
               nullptr, DI_NORMAL);
}

// ---- metafile ----

TMetafile::~TMetafile() { Clear(); }

void TMetafile::Clear() {
    if (handle_) DeleteEnhMetaFile(handle_);
    handle_ = nullptr;
}

// Sizes are kept in 0.01 mm, 2540 to the inch, so an mmWidth of 2540 is 96 pixels at 96 pixels per
// inch.
int TMetafile::Width() const { return MulDiv(mmWidth_, ScreenPixelsPerInch(), 2540); }
int TMetafile::Height() const { return MulDiv(mmHeight_, ScreenPixelsPerInch(), 2540); }
// Converts pixels back to 0.01 mm at the screen's resolution.
void TMetafile::SetWidth(int width) { SetMMWidth(MulDiv(width, 2540, ScreenPixelsPerInch())); }
void TMetafile::SetHeight(int height) { SetMMHeight(MulDiv(height, 2540, ScreenPixelsPerInch())); }

void TMetafile::SetMMWidth(int mmWidth) {
    if (StoreChanged(mmWidth_, mmWidth)) Changed(this);
}

void TMetafile::SetMMHeight(int mmHeight) {
    if (StoreChanged(mmHeight_, mmHeight)) Changed(this);
}

// Takes ownership of `handle`; the size comes from the header's frame in 0.01 mm, and a header
// that cannot be read leaves the old size.
void TMetafile::SetHandle(HENHMETAFILE handle) {
    if (handle == handle_) return;
    Clear();
    handle_ = handle;
    ENHMETAHEADER header{};
    if (handle && GetEnhMetaFileHeader(handle, sizeof header, &header)) {
        mmWidth_ = header.rclFrame.right - header.rclFrame.left;
        mmHeight_ = header.rclFrame.bottom - header.rclFrame.top;
    }
    Changed(this);
}

// Used when a recording ends: a size set before recording is kept, otherwise the frame GDI
// recorded is taken.
void TMetafile::TakeRecording(HENHMETAFILE handle) {
    const bool framed = mmWidth_ > 0 && mmHeight_ > 0;
    Clear();
    handle_ = handle;
    ENHMETAHEADER header{};
    if (!framed && handle && GetEnhMetaFileHeader(handle, sizeof header, &header)) {
        mmWidth_ = header.rclFrame.right - header.rclFrame.left;
        mmHeight_ = header.rclFrame.bottom - header.rclFrame.top;
    }
}

// The caller owns the returned handle, and the size stays as it was.
HENHMETAFILE TMetafile::ReleaseHandle() {
    HENHMETAFILE handle = handle_;
    handle_ = nullptr;
    Changed(this);
    return handle;
}

void TMetafile::Assign(TPersistent* source) {
    if (!source) {
        SetHandle(nullptr);
        return;
    }
    if (auto* metafile = dynamic_cast<TMetafile*>(source)) {
        if (metafile == this) return;
        // The target gets its own copy of the handle; size and enhanced_ are then copied over the
        // values read from the header.
        SetHandle(metafile->handle_ ? CopyEnhMetaFileA(metafile->handle_, nullptr) : nullptr);
        mmWidth_ = metafile->mmWidth_;
        mmHeight_ = metafile->mmHeight_;
        enhanced_ = metafile->enhanced_;
        return;
    }
    TGraphic::Assign(source);
}

void TMetafile::LoadFromStream(TStream* stream) {
    const int64_t length = stream->Size() - stream->Position();
    // Shorter data cannot hold any of the headers checked below.
    if (length < 18 || length > 0x7FFFFFFF) throw EInvalidGraphic(kInvalidMetafile);
    std::vector<uint8_t> data(static_cast<size_t>(length));
    stream->ReadBuffer(data.data(), static_cast<int>(length));
    HENHMETAFILE handle = nullptr;
    const uint32_t placeableKey = 0x9AC6CDD7;
    // Three forms are recognised: an enhanced metafile by its header record and signature, a
    // placeable metafile whose 22-byte header precedes a plain one, and a plain metafile by its
    // header-size word. Plain ones are converted to enhanced, so SaveToStream always writes an
    // enhanced metafile.
    if (data.size() >= 88 && ReadU32(data.data()) == EMR_HEADER &&
        ReadU32(data.data() + 40) == ENHMETA_SIGNATURE) {
        handle = SetEnhMetaFileBits(static_cast<UINT>(data.size()), data.data());
    } else if (data.size() > 22 + 18 && ReadU32(data.data()) == placeableKey) {
        const int16_t left = static_cast<int16_t>(ReadU16(data.data() + 6));
        const int16_t top = static_cast<int16_t>(ReadU16(data.data() + 8));
        const int16_t right = static_cast<int16_t>(ReadU16(data.data() + 10));
        const int16_t bottom = static_cast<int16_t>(ReadU16(data.data() + 12));
        // The placeable bounds become the picture's extent in 0.01 mm: 1440 units at 1440 units
        // per inch give 2540.
        const int unitsPerInch = ReadU16(data.data() + 14);
        METAFILEPICT picture{MM_ANISOTROPIC, 0, 0, nullptr};
        if (unitsPerInch > 0) {
            picture.xExt = MulDiv(right - left, 2540, unitsPerInch);
            picture.yExt = MulDiv(bottom - top, 2540, unitsPerInch);
        }
        handle = SetWinMetaFileBits(static_cast<UINT>(data.size() - 22), data.data() + 22,
                                    nullptr, &picture);
    } else if (ReadU16(data.data() + 2) == 9) {
        handle = SetWinMetaFileBits(static_cast<UINT>(data.size()), data.data(), nullptr, nullptr);
    }
    if (!handle) throw EInvalidGraphic(kInvalidMetafile);
    SetHandle(handle);
}

void TMetafile::SaveToStream(TStream* stream) {
    if (!handle_) return;
    // The first call asks for the size, and the second fills the buffer.
    const UINT size = GetEnhMetaFileBits(handle_, 0, nullptr);
    std::vector<uint8_t> data(size);
    GetEnhMetaFileBits(handle_, size, data.data());
    stream->WriteBuffer(data.data(), static_cast<int>(size));
}

// The clipboard data is a copy owned by the caller; an empty metafile gives null data.
void TMetafile::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) {
    format = CF_ENHMETAFILE;
    data = handle_ ? CopyEnhMetaFileA(handle_, nullptr) : nullptr;
    palette = nullptr;
}

void TMetafile::LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE) {
    if (format != CF_ENHMETAFILE || !data) throw EInvalidGraphic(SUnknownClipboardFormat);
    // The clipboard keeps its handle, and the metafile takes a copy.
    SetHandle(CopyEnhMetaFileA(static_cast<HENHMETAFILE>(data), nullptr));
}

// PlayEnhMetaFile scales the picture to fill rect.
void TMetafile::Draw(TCanvas* canvas, const TRect& rect) {
    const RECT rc = ToRECT(rect);
    PlayEnhMetaFile(canvas->Handle(), handle_, &rc);
}

// A size already set on the metafile becomes the recording frame; without one GDI works out the
// frame from what is drawn. A null referenceDC records for the screen.
TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, HDC referenceDC) : metafile_(metafile) {
    const RECT frame{0, 0, metafile->MMWidth(), metafile->MMHeight()};
    const bool framed = frame.right > 0 && frame.bottom > 0;
    recordingDC_ = CreateEnhMetaFileA(referenceDC, nullptr, framed ? &frame : nullptr, nullptr);
    if (!recordingDC_) throw EOutOfResources(SOutOfResources);
    SetHandle(recordingDC_);
    // The font's resolution follows the reference device, so point sizes come out at the right
    // pixel height.
    if (referenceDC) {
        AdoptFontResolution(GetDeviceCaps(referenceDC, LOGPIXELSY));
    } else {
        AdoptFontResolution(ScreenPixelsPerInch());
    }
}

// The DC first gets stock objects back, then the closed recording passes to the metafile, which
// owns it; the metafile gets the recording only when this canvas is destroyed.
TMetafileCanvas::~TMetafileCanvas() {
    SetHandle(nullptr);
    metafile_->TakeRecording(CloseEnhMetaFile(recordingDC_));
}

// ---- picture ----

namespace {

// A registered file extension (stored lower case), the text shown in dialog filters, and the
// graphic class that loads it.
struct FileFormat {
    AnsiString extension;
    AnsiString description;
    const TMetaClass* graphicClass;
};

struct ClipboardFormat {
    UINT format;
    const TMetaClass* graphicClass;
};

// Registries made on first use and changed by RegisterFileFormat, RegisterClipboardFormat and
// UnregisterGraphicClass.
std::vector<FileFormat>& FileFormats() {
    static std::vector<FileFormat> formats = {
        {"bmp", "Bitmaps", TBitmap::StaticClass()},
        {"jpg", "JPEG Image File", TJPEGImage::StaticClass()},
        {"jpeg", "JPEG Image File", TJPEGImage::StaticClass()},
        {"ico", "Icons", TIcon::StaticClass()},
        {"emf", "Enhanced Metafiles", TMetafile::StaticClass()},
        {"wmf", "Metafiles", TMetafile::StaticClass()},
    };
    return formats;
}

std::vector<ClipboardFormat>& ClipboardFormats() {
    static std::vector<ClipboardFormat> formats = {
        {CF_BITMAP, TBitmap::StaticClass()},
        {CF_DIB, TBitmap::StaticClass()},
        {CF_ENHMETAFILE, TMetafile::StaticClass()},
    };
    return formats;
}

// The first matching entry, or null for an unregistered format.
const TMetaClass* ClipboardFormatClass(UINT format) {
    for (const ClipboardFormat& entry : ClipboardFormats()) {
        if (entry.format == format) return entry.graphicClass;
    }
    return nullptr;
}

// Creates an instance of graphicClass through its metaclass; the caller owns it.
TGraphic* NewGraphic(const TMetaClass* graphicClass) {
    return static_cast<TGraphic*>(graphicClass->Create());
}

// A graphic class by name: one of the picture formats, else one in the class registry.
const TMetaClass* GraphicClassNamed(const AnsiString& name) {
    // Matches the class name that TPicture writes in front of a graphic's data.
    for (const FileFormat& entry : FileFormats())
        if (SameText(entry.graphicClass->ClassName(), name)) return entry.graphicClass;
    for (const ClipboardFormat& entry : ClipboardFormats())
        if (SameText(entry.graphicClass->ClassName(), name)) return entry.graphicClass;
    const TMetaClass* found = GetClass(name);
    return found && found->InheritsFrom(TGraphic::StaticClass()) ? found : nullptr;
}

}  // namespace

// The picture owns its graphic.
TPicture::~TPicture() { delete graphic_; }

// Takes ownership of `graphic` and deletes the old one. The new graphic's handlers capture this
// picture and forward its change and progress events; the graphic is deleted with the picture.
void TPicture::Replace(TGraphic* graphic) {
    delete graphic_;
    graphic_ = graphic;
    if (graphic_) {
        graphic_->OnChange = [this](TObject* sender) { Changed(sender); };
        graphic_->OnProgress = [this](TObject* sender, TProgressStage stage, uint8_t percent,
                                      bool redraw, const TRect& r, const AnsiString& msg) {
            if (OnProgress) OnProgress(sender, stage, percent, redraw, r, msg);
        };
    }
    Changed(this);
}

// From a copy: the handler may free the picture's owner, and the picture with it.
void TPicture::Changed(TObject*) {
    if (const TNotifyEvent handler = OnChange) handler(this);
}

void TPicture::SetGraphic(TGraphic* graphic) {
    // The picture never keeps the caller's graphic: it stores a copy of the same class, and
    // TOwnedPtr frees that copy if Assign throws.
    if (graphic == graphic_) return;
    if (!graphic) {
        Replace(nullptr);
        return;
    }
    TOwnedPtr<TGraphic> copy(NewGraphic(graphic->ClassType()));
    copy->Assign(graphic);
    Replace(copy.release());
}

// Any other graphic is discarded and replaced by an empty bitmap, so callers always get a bitmap
// to draw on.
TBitmap* TPicture::Bitmap() {
    if (!dynamic_cast<TBitmap*>(graphic_)) Replace(new TBitmap);
    return static_cast<TBitmap*>(graphic_);
}

// Assigning a picture copies its graphic, and a picture without one clears this one.
void TPicture::Assign(TPersistent* source) {
    if (!source) {
        SetGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
        SetGraphic(picture->graphic_);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(source);
    }
}

void TPicture::DefineProperties(TFiler* filer) {
    auto* ancestor = dynamic_cast<TPicture*>(filer->Ancestor());
    // The graphic is stored only when it is non-empty and differs from the ancestor's.
    const bool stored = graphic_ && !graphic_->Empty() &&
                        !(ancestor && ancestor->graphic_ && graphic_->Equals(ancestor->graphic_));
    filer->DefineBinaryProperty(
        "Data",
        [this](TStream* stream) {
            // The stream holds one length byte, the graphic's class name, then the graphic's data;
            // an unknown class name throws EReadError.
            uint8_t length = 0;
            stream->ReadBuffer(&length, 1);
            std::string name(length, '\0');
            if (length) stream->ReadBuffer(&name[0], length);
            const TMetaClass* graphicClass = GraphicClassNamed(name.c_str());
            if (!graphicClass) throw EReadError(Format(SUnknownPictureClass, AnsiString(name.c_str())));
            TOwnedPtr<TGraphic> graphic(NewGraphic(graphicClass));
            graphic->LoadFromStream(stream);
            Replace(graphic.release());
        },
        [this](TStream* stream) {
            // GraphicClassNamed looks up the class name written here when the stream is read.
            const AnsiString name = graphic_->ClassName();
            const uint8_t length = static_cast<uint8_t>(name.Length());
            stream->WriteBuffer(&length, 1);
            stream->WriteBuffer(name.c_str(), length);
            graphic_->WriteData(stream);
        },
        stored);
}

// When the target is a graphic, it is assigned from this picture's graphic directly; other targets
// go to the base class.
void TPicture::AssignTo(TPersistent* dest) {
    if (graphic_ && dynamic_cast<TGraphic*>(dest)) {
        dest->Assign(graphic_);
        return;
    }
    TPersistent::AssignTo(dest);
}

void TPicture::LoadFromFile(const AnsiString& fileName) {
    // The extension counts only when the last delimiter is a dot, so "C:\a.b\file" has none, while
    // "photo.JPG" gives "JPG", which is matched case-insensitively.
    const int dot = fileName.LastDelimiter(".\\/:");
    const AnsiString extension =
        dot > 0 && fileName[dot] == '.' ? fileName.SubString(dot + 1, fileName.Length()) : "";
    const TMetaClass* graphicClass = FileFormatClass(extension);
    if (!graphicClass) {
        throw EInvalidGraphic(Format(SUnknownExtension, extension));
    }
    TOwnedPtr<TGraphic> graphic(NewGraphic(graphicClass));
    // EInvalidGraphic passes through, and other failures such as a missing file are rethrown as
    // EInvalidGraphic with the same message; on any failure the picture keeps its old graphic.
    try {
        graphic->LoadFromFile(fileName);
    } catch (const EInvalidGraphic&) {
        throw;
    } catch (const Exception& error) {
        throw EInvalidGraphic(error.Message());
    }
    Replace(graphic.release());
}

void TPicture::SaveToFile(const AnsiString& fileName) {
    // Without a graphic nothing is written.
    if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette) {
    // The registered class decides which graphic reads the data, and the picture keeps it only
    // when loading succeeds.
    const TMetaClass* graphicClass = ClipboardFormatClass(format);
    if (!graphicClass) throw EInvalidGraphic(SUnknownClipboardFormat);
    TOwnedPtr<TGraphic> graphic(NewGraphic(graphicClass));
    graphic->LoadFromClipboardFormat(format, data, palette);
    Replace(graphic.release());
}

void TPicture::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) {
    // A picture without a graphic has nothing to put on the clipboard.
    if (!graphic_) throw EInvalidGraphic(SUnknownClipboardFormat);
    graphic_->SaveToClipboardFormat(format, data, palette);
}

// True when some class is registered for format.
bool TPicture::SupportsClipboardFormat(UINT format) { return ClipboardFormatClass(format); }

// Extensions are stored lower case, and registering one again replaces its entry.
void TPicture::RegisterFileFormat(const AnsiString& extension, const AnsiString& description,
                                  const TMetaClass* graphicClass) {
    const AnsiString key = LowerCase(extension);
    for (FileFormat& entry : FileFormats()) {
        if (entry.extension == key) {
            entry = {key, description, graphicClass};
            return;
        }
    }
    FileFormats().push_back({key, description, graphicClass});
}

// Registering a format again hands it to the new class.
void TPicture::RegisterClipboardFormat(UINT format, const TMetaClass* graphicClass) {
    for (ClipboardFormat& entry : ClipboardFormats()) {
        if (entry.format == format) {
            entry.graphicClass = graphicClass;
            return;
        }
    }
    ClipboardFormats().push_back({format, graphicClass});
}

// Removes graphicClass and every class derived from it from both registries.
void TPicture::UnregisterGraphicClass(const TMetaClass* graphicClass) {
    auto& files = FileFormats();
    files.erase(std::remove_if(files.begin(), files.end(),
                               [graphicClass](const FileFormat& entry) {
                                   return entry.graphicClass->InheritsFrom(graphicClass);
                               }),
                files.end());
    auto& clips = ClipboardFormats();
    clips.erase(std::remove_if(clips.begin(), clips.end(),
                               [graphicClass](const ClipboardFormat& entry) {
                                   return entry.graphicClass->InheritsFrom(graphicClass);
                               }),
                clips.end());
}

// The first match, compared case-insensitively; null when the extension is unknown.
const TMetaClass* TPicture::FileFormatClass(const AnsiString& extension) {
    for (const FileFormat& entry : FileFormats()) {
        if (SameText(entry.extension, extension)) return entry.graphicClass;
    }
    return nullptr;
}

// Builds a file dialog filter from the extensions whose classes derive from graphicClass. With
// only bmp and ico it gives "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons
// (*.ico)|*.ico", and with no match it gives "".
AnsiString TPicture::GraphicFilter(const TMetaClass* graphicClass) {
    AnsiString all, entries;
    for (const FileFormat& entry : FileFormats()) {
        if (!entry.graphicClass->InheritsFrom(graphicClass)) continue;
        const AnsiString mask = "*." + entry.extension;
        all += all.IsEmpty() ? mask : ";" + mask;
        entries += "|" + entry.description + " (" + mask + ")|" + mask;
    }
    if (all.IsEmpty()) return "";
    return "All (" + all + ")|" + all + entries;
}
