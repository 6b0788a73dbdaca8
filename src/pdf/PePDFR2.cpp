// The export component's page canvases and drawing operations (metafiles, images, rotated
// text, navigation, background forms, debug copies) and the reading of an existing PDF.
#include "PePDFR2.h"

#include <cmath>
#include <cstring>

#include "cl_fpu.h"
#include "cl_sys.h"

namespace {

// A resolution of zero stands for 72, the same divisor that PixelsAt uses for points. So
// Resolution(0) gives 72 and Resolution(300) gives 300.
int Resolution(int dpi) { return dpi != 0 ? dpi : 72; }

// An action record placed at (x, y), with the size of what the action places there.
pepdf::ActionRec PlacedRecord(int x, int y, int width = 0, int height = 0) {
    // Value-initialised, so every field not set below starts at zero. That includes Extra1,
    // Extra2, the outline fields and both text buffers, which start as empty strings.
    pepdf::ActionRec rec{};
    rec.X = x;
    rec.Y = y;
    rec.Width = width;
    rec.Height = height;
    return rec;
}

void CopyText(char (&field)[256], const AnsiString& text) {
    // Text longer than 255 bytes is cut off. The field always ends with a terminator: a
    // 300-character name keeps its first 255 bytes and sets field[255] to zero.
    const size_t length = std::min<size_t>(static_cast<size_t>(text.Length()), 255);
    std::memcpy(field, text.c_str(), length);
    field[length] = '\0';
}

AnsiString Narrow(const std::wstring& text) {
    // Empty text returns at once, so the sizing call below never receives a zero length.
    if (text.empty()) return AnsiString();
    // The first call only measures the size in bytes in the system ANSI code page. The second call
    // fills a string of exactly that size.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &result[0], size,
                        nullptr, nullptr);
    return AnsiString(std::move(result));
}

// Owns a GDI font and deletes it when the scope ends. Copying is disabled, so the font is deleted
// exactly once. In DrawRotatedText the font is deselected first, because the destructor runs after
// the closing SelectObject.
class FontHandle {
public:
    explicit FontHandle(HFONT font) : font_(font) {}
    ~FontHandle() {
        if (font_) DeleteObject(font_);
    }
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;
    operator HFONT() const { return font_; }

private:
    HFONT font_;
};

// A length in points as pixels at `dpi`, rounded from the product in double precision: in the
// points' own single precision it can land on a tie that the exact product is past.
int PixelsAt(int dpi, float points) {
    // For example, 595 points at 96 dpi gives 96 × 595 / 72 = 793.33, which becomes 793 pixels.
    return static_cast<int>(Round(dpi * static_cast<double>(points) / 72.0));
}

}  // namespace

// ---- page canvas ----

TCanvas* TPeCustomPDFExport::GetCanvas() {
    // The canvas is made once and then reused by every drawing call on the page, until DropCanvas
    // or CloseCanvas frees it.
    if (canvas_) return canvas_;
    const int xRes = Resolution(xRes_), yRes = Resolution(yRes_);
    metafile_ = new TMetafile;
    metafile_->SetEnhanced(true);
    // The metafile's frame is in hundredths of a millimetre: pixels ÷ dpi gives inches, and × 2540
    // converts them. A 1700-pixel width at 200 dpi is 8.5 inches, which gives 21590.
    metafile_->SetMMWidth(static_cast<int>(Round(static_cast<double>(pageWidth_) / xRes * 2540)));
    metafile_->SetMMHeight(static_cast<int>(Round(static_cast<double>(pageHeight_) / yRes * 2540)));
    canvas_ = new TMetafileCanvas(metafile_, referenceDC_);
    // Font sizes are converted at the page's vertical resolution, not the reference device's. This
    // makes a given point size occupy the intended number of logical units.
    canvas_->Font()->SetPixelsPerInch(yRes);
    canvas_->Brush()->SetStyle(bsClear);
    HDC dc = canvas_->Handle();
    const int deviceX = GetDeviceCaps(dc, LOGPIXELSX), deviceY = GetDeviceCaps(dc, LOGPIXELSY);
    // Anisotropic mapping makes xRes logical units span one inch of device pixels. At xRes 200 on
    // a 96 dpi device, 200 units map to 96 pixels. Page coordinates are therefore in the export's
    // own resolution.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, xRes, yRes, nullptr);
    SetViewportExtEx(dc, deviceX, deviceY, nullptr);
    // Both origins are zero, so logical (0, 0) is the top-left of the page.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    return canvas_;
}

// Discards whatever was recorded without drawing it, unlike CloseCanvas.
void TPeCustomPDFExport::DropCanvas() {
    FreeAndNil(canvas_);
    FreeAndNil(metafile_);
}

void TPeCustomPDFExport::CloseCanvas() {
    // Frees the metafile on every exit path: the early return, the normal end, and an exception
    // from DrawMetafileEx.
    struct MetafileFreer {
        TMetafile*& metafile;
        ~MetafileFreer() { FreeAndNil(metafile); }
    } freer{metafile_};
    if (!canvas_) return;
    HDC dc = canvas_->Handle();
    // The device resolution must be read before the canvas is freed, because the handle goes with
    // it.
    const int deviceX = GetDeviceCaps(dc, LOGPIXELSX), deviceY = GetDeviceCaps(dc, LOGPIXELSY);
    // Freeing the canvas finishes the recording, so the metafile handle below refers to the
    // complete page.
    FreeAndNil(canvas_);
    // The reference device's resolution travels as Extra1 and Extra2, with zero width and height.
    if (metafile_) DrawMetafileEx(0, 0, 0, 0, metafile_->Handle(), deviceX, deviceY);
}

// ---- metafiles and debug copies ----

void TPeCustomPDFExport::DrawMetafile(int x, int y, HENHMETAFILE metafile) {
    // Zero size and zero resolutions.
    DrawMetafileEx(x, y, 0, 0, metafile, 0, 0);
}

void TPeCustomPDFExport::DrawMetafileEx(int x, int y, int width, int height,
                                        HENHMETAFILE metafile, int xRes, int yRes) {
    // Outside a document nothing is sent, and no debug copy is written either.
    if (!printing_) return;
    pepdf::ActionRec rec = PlacedRecord(x, y, width, height);
    rec.Extra1 = xRes;
    rec.Extra2 = yRes;
    Action(pepdf::acDrawMetafile, reinterpret_cast<INT_PTR>(metafile), &rec);
    if (DebugMode) WriteDebugCopy(metafile);
}

// A copy the system could not make is reported as a problem, whether or not anything raised.
void TPeCustomPDFExport::WriteDebugCopy(HENHMETAFILE metafile) {
    // With no path set, copies go to a Debug folder beside the executable.
    const AnsiString folder = !DebugMetafilePath.IsEmpty()
                                  ? DebugMetafilePath
                                  : ExtractFileDir(ExeFileName()) + "\\Debug";
    ForceDirectories(folder);
    // The name depends only on the page count, so every metafile drawn on one page shares one file
    // name.
    const AnsiString path = folder + "\\Page" + IntToStr(pageCount_) + ".EMF";
    bool written = false;
    try {
        // Only the handle of the copy is released here. The copy itself stays on disk as the file.
        if (HENHMETAFILE copy = CopyEnhMetaFileA(metafile, path.c_str())) {
            DeleteEnhMetaFile(copy);
            written = true;
        }
    } catch (...) {
    }
    // The report names the path whether or not the copy succeeded.
    Report(0, (written ? "Wrote debug file:" : "Problem while writing debug file:") + path);
}

// ---- images ----

int TPeCustomPDFExport::DrawGraphic(pepdf::GraphicDef& graphic) {
    // The identifier is read from the record after the action, so the returned value is whatever
    // Id holds once the engine has been called.
    Action(pepdf::acDrawGraphic, 0, &graphic);
    return graphic.Id;
}

int TPeCustomPDFExport::InternDrawBitmap(int x, int y, int width, int height,
                                         pepdf::GraphicDef& graphic) {
    // Outside a document the record is left untouched and its Id (zero for a fresh record) is
    // returned as it is.
    if (printing_) {
        graphic.X = x;
        graphic.Y = y;
        graphic.Width = width;
        graphic.Height = height;
        DrawGraphic(graphic);
    }
    return graphic.Id;
}

int TPeCustomPDFExport::DrawBitmap(int x, int y, int width, int height, HBITMAP bitmap) {
    // Zeroed, so Id starts at 0 and only the bitmap handle is set.
    pepdf::GraphicDef graphic{};
    graphic.Bitmap = bitmap;
    return InternDrawBitmap(x, y, width, height, graphic);
}

int TPeCustomPDFExport::DrawDIBBitmap(int x, int y, int width, int height,
                                      const BITMAPINFO* header, const void* bits) {
    pepdf::GraphicDef graphic{};
    graphic.DIBHeader = header;
    graphic.DIBBits = bits;
    return InternDrawBitmap(x, y, width, height, graphic);
}

// Outside a document a clone calls nothing, as every drawing not named as reaching the engine
// whatever the state, and answers the identifier it was given.
int TPeCustomPDFExport::DrawBitmapClone(int x, int y, int width, int height, int id) {
    pepdf::GraphicDef graphic{};
    graphic.Id = id;
    // While printing, the engine receives the record twice. The first time it carries only the
    // identifier with zero placement. The second time it comes from InternDrawBitmap with the
    // placement filled in.
    if (printing_) DrawGraphic(graphic);
    return InternDrawBitmap(x, y, width, height, graphic);
}

// Compressed data goes to the engine whether or not a document is open; without a live
// engine nothing is called.
int TPeCustomPDFExport::DrawCompressed(int x, int y, int width, int height, int imageWidth,
                                       int imageHeight, const void* data, int length,
                                       int format) {
    // An empty or negative length, or an engine that isn't live, gives -1 without any call.
    if (length < 1 || !EngineLive()) return -1;
    pepdf::GraphicDef graphic{};
    graphic.X = x;
    graphic.Y = y;
    graphic.Width = width;
    graphic.Height = height;
    graphic.Data = data;
    graphic.DataLength = length;
    graphic.Format = format;
    graphic.ImageWidth = imageWidth;
    graphic.ImageHeight = imageHeight;
    return DrawGraphic(graphic);
}

int TPeCustomPDFExport::DrawJPEG(int x, int y, int width, int height, int imageWidth,
                                 int imageHeight, const void* data, int length,
                                 TPeJPEGColorMode mode) {
    // The colour mode indexes this table directly, so only the three modes 0 to 2 select a format.
    static const int formats[] = {pepdf::gfJpegRGB, pepdf::gfJpegGray, pepdf::gfJpegCMYK};
    return DrawCompressed(x, y, width, height, imageWidth, imageHeight, data, length,
                          formats[mode]);
}

int TPeCustomPDFExport::DrawCCITT(int x, int y, int width, int height, int imageWidth,
                                  int imageHeight, TPeCCITTMode mode, const void* data,
                                  int length) {
    // The mode is added as an offset to gfCCITT31D, so mode 0 gives gfCCITT31D itself.
    return DrawCompressed(x, y, width, height, imageWidth, imageHeight, data, length,
                          pepdf::gfCCITT31D + mode);
}

int TPeCustomPDFExport::DrawTGraphic(int x, int y, int width, int height, TGraphic* graphic) {
    // A null graphic, like any metafile, answers -1; only bitmaps return an identifier.
    if (!graphic) return -1;
    if (auto* metafile = dynamic_cast<TMetafile*>(graphic)) {
        // Only a non-enhanced metafile with no requested size gets a size from its frame. A frame
        // of 21590 hundredths of a millimetre at 200 dpi gives MulDiv(21590, 200, 2540) = 1700.
        // Enhanced metafiles keep the size given, even zero.
        if (!metafile->Enhanced() && width == 0 && height == 0) {
            width = MulDiv(metafile->MMWidth(), Resolution(xRes_), 2540);
            height = MulDiv(metafile->MMHeight(), Resolution(yRes_), 2540);
        }
        DrawMetafileEx(x, y, width, height, metafile->Handle(), 0, 0);
        return -1;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
        return DrawBitmap(x, y, width, height, bitmap->Handle());
    }
    // Any other kind of graphic raises an exception that names its class.
    throw Exception(AnsiString(SPeCannotConvert) + graphic->ClassName());
}

int TPeCustomPDFExport::DrawGraphicFile(int x, int y, int width, int height,
                                        const AnsiString& fileName) {
    // The picture is local, so the loaded graphic is freed when this returns, after it has been
    // drawn. Load failures propagate to the caller.
    TPicture picture;
    picture.LoadFromFile(fileName);
    return DrawTGraphic(x, y, width, height, picture.Graphic());
}

// ---- text and engine settings ----

void TPeCustomPDFExport::DrawRotatedText(const AnsiString& text, int angle, int x, int y,
                                         int boxWidth, int boxHeight, TAlignment alignment,
                                         TFont* font) {
    const TFontStyles& style = font->Style();
    // The escapement is in tenths of a degree, so an angle of 90 becomes 900. The font's height
    // and style flags are copied from the VCL font.
    FontHandle rotated(CreateFontA(font->Height(), 0, angle * 10, 0,
                                   style.count(fsBold) ? FW_BOLD : 0, style.count(fsItalic),
                                   style.count(fsUnderline), style.count(fsStrikeOut),
                                   font->Charset(), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH, font->Name().c_str()));
    // If no font can be made, nothing is drawn and no error is raised.
    if (!rotated) return;
    // GetCanvas makes the page canvas if none exists yet.
    HDC dc = GetCanvas()->Handle();
    HGDIOBJ previous = SelectObject(dc, rotated);
    SIZE extent{};
    GetTextExtentPointA(dc, text.c_str(), text.Length(), &extent);
    // By default the text is centred vertically only. With a box height of 100 and text height of
    // 20, dy is 40. A box height of zero or less gives no offset.
    int dx = 0, dy = boxHeight > 0 ? (boxHeight - extent.cy) / 2 : 0;
    // For right or centre alignment in a non-empty box, the horizontal gap (halved when centring)
    // and the vertical centring offset form one vector. Its length is turned along the text's
    // angle. For a 200×40 box, 100×20 text, centring: across is 50, down is 10, r is about 50.99.
    // At 0° that gives dx = 51, dy = 0; at 90° it gives dx = 0, dy = 51.
    if (alignment != taLeftJustify && boxWidth != 0 && boxHeight != 0) {
        double across = boxWidth - extent.cx;
        if (alignment == taCenter) across /= 2;
        const double down = boxHeight > 0 ? (boxHeight - extent.cy) / 2.0 : 0.0;
        const double r = std::sqrt(across * across + down * down);
        const double a = angle / 180.0 * Pi;
        dx = static_cast<int>(Round(std::cos(a) * r));
        dy = static_cast<int>(Round(std::sin(a) * r));
    }
    TextOutA(dc, x + dx, y + dy, text.c_str(), text.Length());
    // The previous font is put back before the FontHandle destructor deletes the rotated one.
    SelectObject(dc, previous);
}

void TPeCustomPDFExport::Command(const AnsiString& text, INT_PTR param) {
    // The text's buffer is passed as the action's data pointer; the engine is handed a non-const
    // pointer to it.
    if (printing_) Action(pepdf::acCommand, param, const_cast<char*>(text.c_str()));
}

// These three reach the engine whatever the document's state, but only a live engine: with no
// library loaded or no environment there is nothing to call.
void TPeCustomPDFExport::EnlargeFontWidth(int value) { SetIProp(pepdf::ipEnlargeFontWidth, value); }

void TPeCustomPDFExport::SetOutlineCharset(int value) { SetIProp(pepdf::ipOutlineCharset, value); }

// Sent without checking whether a document is open.
void TPeCustomPDFExport::InitDC() { Action(pepdf::acInitDC); }

// ---- navigation ----

void TPeCustomPDFExport::SetBookmark(const AnsiString& name, int x, int y) {
    if (!printing_) return;
    pepdf::ActionRec rec = PlacedRecord(x, y);
    // A bookmark's name goes in the Destination field, not in Name.
    CopyText(rec.Destination, name);
    Action(pepdf::acBookmark, 0, &rec);
}

void TPeCustomPDFExport::SetLinkArea(const AnsiString& destination, const TRect& rect) {
    if (!printing_) return;
    pepdf::ActionRec rec =
        PlacedRecord(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
    CopyText(rec.Destination, destination);
    Action(pepdf::acLinkArea, 0, &rec);
}

namespace {

// Chooses between an outline entry placed by level and one placed under a parent, and stores the
// matching number.
void SetKind(pepdf::ActionRec& rec, bool byLevel, int level, int parent) {
    rec.OutlineKind = byLevel ? pepdf::okLevel : pepdf::okParent;
    rec.OutlineValue = byLevel ? level : parent;
}

}  // namespace

int TPeCustomPDFExport::SetOutlineXY(const AnsiString& caption, int x, int y, int first,
                                     int second) {
    if (!printing_) return 0;
    pepdf::ActionRec rec = PlacedRecord(x, y);
    CopyText(rec.Name, caption);
    // A non-zero second argument places the entry by that level; otherwise the first argument is
    // the parent. For example, (5, 0) gives parent 5.
    SetKind(rec, second != 0, second, first);
    return Action(pepdf::acOutline, 0, &rec);
}

int TPeCustomPDFExport::SetOutline(const AnsiString& caption, const AnsiString& destination,
                                   int first, int second) {
    if (!printing_) return 0;
    pepdf::ActionRec rec{};
    CopyText(rec.Name, caption);
    CopyText(rec.Destination, destination);
    // Here the rule differs from SetOutlineXY: a zero first argument places the entry by the level
    // in second. For example, (0, 2) gives level 2, while (7, 2) gives parent 7.
    SetKind(rec, first == 0, second, first);
    return Action(pepdf::acOutline, 0, &rec);
}

int TPeCustomPDFExport::SetOutlineXYW(const wchar_t* caption, int x, int y, int first,
                                      int second) {
    if (!printing_) return 0;
    pepdf::ActionRec rec = PlacedRecord(x, y);
    SetKind(rec, second != 0, second, first);
    rec.TextKind = pepdf::tkWide;
    // Only the caller's pointer is stored, so the caption must stay valid for the duration of the
    // Action call.
    rec.WideCaption = caption;
    return Action(pepdf::acOutline, 0, &rec);
}

int TPeCustomPDFExport::SetOutlineW(const std::wstring& caption, const std::wstring& destination,
                                    int first, int second) {
    if (!printing_) return 0;
    pepdf::ActionRec rec{};
    // The narrowed copies fill Name and Destination, and the wide caption is passed alongside
    // them. The wide pointer stays valid because the argument outlives the call.
    CopyText(rec.Name, Narrow(caption));
    CopyText(rec.Destination, Narrow(destination));
    SetKind(rec, first == 0, second, first);
    rec.TextKind = pepdf::tkWide;
    rec.WideCaption = caption.c_str();
    return Action(pepdf::acOutline, 0, &rec);
}

// ---- background forms ----

// A form begins as a page does, but places no page of the input PDF: the form is drawn once and
// placed on many pages, each of which places its own input page, and an input page inside the
// form (the one of the page before, as a form does not count as a page) would cover theirs.
void TPeCustomPDFExport::StartWatermark(const AnsiString& name, int width, int height,
                                        int xRes, int yRes) {
    if (!printing_) return;
    TValueScope<bool> prepared(pagePrepared_, false);  // cleared while a page or form starts
    pageWidth_ = width;
    pageHeight_ = height;
    // Zero resolutions are stored as 72, so the form's canvas and its size conversions use the
    // normalised values.
    xRes_ = Resolution(xRes);
    yRes_ = Resolution(yRes);
    InitializeEnginePage(width, height, 0);
    pepdf::ActionRec rec = PlacedRecord(0, 0, width, height);
    CopyText(rec.Name, name);
    Action(pepdf::acBeginForm, 0, &rec);
    // Drops any canvas left from the page before, so the form's first drawing makes a fresh canvas
    // at the form's size and resolution.
    DropCanvas();
}

void TPeCustomPDFExport::EndWatermark() {
    if (!printing_) return;
    // Freeing the canvas finishes the recording before the metafile is drawn into the form.
    FreeAndNil(canvas_);
    if (metafile_) {
        try {
            // A failure while drawing is swallowed, so acEndForm below is still sent and the
            // begin/end pair stays matched.
            DrawMetafile(0, 0, metafile_->Handle());
        } catch (...) {
        }
    }
    FreeAndNil(metafile_);
    Action(pepdf::acEndForm);
}

void TPeCustomPDFExport::UseXForm(const AnsiString& name, int x, int y, int width, int height) {
    UseXFormEx(name, x, y, width, height, 0);
}

void TPeCustomPDFExport::UseXFormEx(const AnsiString& name, int x, int y, int width, int height,
                                    int extra) {
    if (!printing_) return;
    pepdf::ActionRec rec = PlacedRecord(x, y, width, height);
    rec.Extra1 = extra;
    CopyText(rec.Name, name);
    Action(pepdf::acPlaceForm, 0, &rec);
}

void TPeCustomPDFExport::UseWatermark(const AnsiString& name) {
    UseXForm(name, 0, 0, pageWidth_, pageHeight_);
}

void TPeCustomPDFExport::UseWatermarkEx(const AnsiString& name, int width, int height,
                                        int extra) {
    // A width or height of zero falls back to the page's.
    UseXFormEx(name, 0, 0, width != 0 ? width : pageWidth_, height != 0 ? height : pageHeight_,
               extra);
}

void TPeCustomPDFExport::UsePDFWatermark(int inputPage) {
    // Input pages are forms named "inpage" plus their 1-based number. Numbers outside
    // 1..inputPageCount_ do nothing, so page 3 of a two-page input is ignored.
    if (inputPage > 0 && inputPage <= inputPageCount_) UseWatermark("inpage" + IntToStr(inputPage));
}

void TPeCustomPDFExport::DrawWatermarkFile(const AnsiString& fileName) {
    // Load errors propagate; PrepareWatermark catches them on the file path.
    TMetafile metafile;
    metafile.LoadFromFile(fileName);
    DrawMetafile(0, 0, metafile.Handle());
}

AnsiString TPeCustomPDFExport::PrepareWatermark(int width, int height, int xRes, int yRes) {
    // Without a handler there is no watermark, and the answer is an empty name.
    if (!OnGetWatermark) return AnsiString();
    HENHMETAFILE handle = nullptr;
    AnsiString fileName;
    const TPePDFReadWatermarkMeta handler = OnGetWatermark;  // goes with a freed component
    // When Survives answers false, an empty name is returned without touching any member.
    if (!Survives([&] { handler(this, pageCount_ + 1, handle, fileName); })) return AnsiString();
    // A handle is keyed by its numeric value, anything else by its file name. The same handle or
    // file on later pages therefore reuses one form.
    const AnsiString key =
        handle ? IntToStr(static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(handle)))
               : fileName;
    if (key.IsEmpty()) return AnsiString();
    const int index = watermarkKeys_->IndexOf(key);
    // Form names follow the list order: with keys A and B stored, B again gives "XPEF1", and a new
    // key C becomes "XPEF2".
    if (index >= 0) return "XPEF" + IntToStr(index);
    AnsiString name = "XPEF" + IntToStr(watermarkKeys_->Count());
    StartWatermark(name, width, height, xRes, yRes);
    try {
        if (handle) {
            DrawMetafile(0, 0, handle);
            // The key is recorded only after the drawing returns. A file that fails to load leaves
            // no key and gives an empty name, so a later page tries that file again. The begun
            // form is still ended.
            watermarkKeys_->Add(key);
        } else {
            try {
                DrawWatermarkFile(fileName);
                watermarkKeys_->Add(fileName);
            } catch (...) {
                name = AnsiString();
            }
        }
    } catch (...) {
        // Any other failure still ends the form before it is rethrown.
        EndWatermark();
        throw;
    }
    EndWatermark();
    return name;
}

// ---- reading an input PDF ----

void TPeCustomPDFExport::ReadInputPage(pepdf::InputPageRec* page) {
    // An internal handler replaces the normal reading entirely, including the check for abort_
    // below.
    if (OnInternalPage) {
        OnInternalPage(this, page);
        return;
    }
    if (!OnReadInputPDF) return;
    if (PDFReadMode == pepdfRetrieveASCII) {
        ReadInputPageAsText(page);
    } else if (PDFReadMode == pepdfRetrieveEMF || PDFReadMode == pepdfRetrieveBMP) {
        ReadInputPageAsGraphic(page);
    }
    // A component-level abort is turned into a stop request to the engine.
    if (abort_) page->Stop = 1;
}

void TPeCustomPDFExport::FailReading(pepdf::InputPageRec* page, const AnsiString& problem) {
    // Every failure stops the reading. Only the first problem is kept and reported; later ones are
    // dropped.
    page->Stop = 1;
    if (!readProblem_.IsEmpty()) return;
    readProblem_ = problem + " (" + InputFile + ")";
    Report(0, readProblem_);
}

namespace {

AnsiString PageNotRead(const pepdf::InputPageRec* page, const std::exception& failure) {
    return "Page " + IntToStr(page->PageIndex + 1) + " could not be read: " + failure.what();
}

}  // namespace

void TPeCustomPDFExport::ReadInputPageAsText(pepdf::InputPageRec* page) {
    if (!engine_.ProcessPDF) return;
    // A negative capacity is treated as zero. The buffer has one extra byte so it is terminated
    // even when full.
    const int capacity = std::max(page->TextCapacity, 0);
    AnsiString text;
    try {
        std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\0');
        TFPUControlGuard engineCall;
        const int32_t length = engine_.ProcessPDF(page, buffer.data(), capacity, nullptr, 0);
        if (length < 0) {  // the engine ends the reading with its reason
            page->Stop = 1;
            return;
        }
        // A length beyond the capacity is cut to it. With capacity 100 and length 150, 100
        // characters are kept.
        text = AnsiString(buffer.data(), std::min(length, capacity));
    } catch (const std::exception& failure) {
        FailReading(page, PageNotRead(page, failure));
        return;
    }
    // Text pages have no size, so the imported page size reads zero for them.
    importedWidth_ = 0;
    importedHeight_ = 0;
    TObject* object = nullptr;
    // The handler receives the 1-based page number. Whatever object it leaves in `object` is freed
    // afterwards, even if the handler raises.
    TryFinally([&] { OnReadInputPDF(this, page->PageIndex + 1, text, object); },
               [&] { TObject::Free(object); });
}

// The page drawn by the engine into a new metafile (at the screen's resolution) or monochrome
// bitmap (at `dpi`); none when the engine could not draw it, which ends the reading.
TGraphic* TPeCustomPDFExport::DrawInputPage(pepdf::InputPageRec* page, int dpi) {
    // The owned pointers free the graphic and canvas if anything throws before the graphic is
    // released to the caller.
    TOwnedPtr<TGraphic> graphic;
    HDC dc;
    TOwnedPtr<TMetafileCanvas> canvas;
    if (PDFReadMode == pepdfRetrieveEMF) {
        auto* metafile = new TMetafile;
        graphic.reset(metafile);
        metafile->SetWidth(PixelsAt(dpi, page->Width));
        metafile->SetHeight(PixelsAt(dpi, page->Height));
        canvas.reset(new TMetafileCanvas(metafile, nullptr));
        dc = canvas->Handle();
    } else {
        auto* bitmap = new TBitmap;
        graphic.reset(bitmap);
        // Bitmaps are 1 bit per pixel, sized at dpi: 612 × 792 points at 200 dpi gives 1700 ×
        // 2200.
        bitmap->SetPixelFormat(pf1bit);
        bitmap->SetSize(PixelsAt(dpi, page->Width), PixelsAt(dpi, page->Height));
        dc = bitmap->Canvas()->Handle();
    }
    int32_t drawn;
    {
        TFPUControlGuard engineCall;
        drawn = engine_.ProcessPDF(page, nullptr, 0, dc, dpi);
    }
    // Freeing the metafile canvas finishes the recording before the metafile is returned. For
    // bitmaps this pointer is empty.
    canvas.reset();
    if (drawn < 0) {  // the engine ends the reading with its reason
        page->Stop = 1;
        return nullptr;
    }
    return graphic.release();
}

// A page whose picture would pass the raster ceiling, or that the class library cannot make,
// ends the reading with the reason.
void TPeCustomPDFExport::ReadInputPageAsGraphic(pepdf::InputPageRec* page) {
    if (!engine_.ProcessPDF) return;
    // Metafiles are drawn at the screen's resolution, bitmaps at the import resolution.
    const int dpi =
        PDFReadMode == pepdfRetrieveEMF ? ScreenPixelsPerInch() : ImportBitmapResolution;
    const std::string problem =
        pepdf::PageRasterProblem(page->PageIndex + 1, page->Width, page->Height, dpi);
    // An empty problem string means the page fits; anything else stops the reading with that
    // message.
    if (!problem.empty()) {
        FailReading(page, problem.c_str());
        return;
    }
    TObject* object = nullptr;
    try {
        object = DrawInputPage(page, dpi);
    } catch (const std::exception& failure) {
        FailReading(page, PageNotRead(page, failure));
        return;
    }
    // A null graphic means the engine already set Stop, so nothing further is done.
    if (!object) return;
    // Points are converted to twips: a 612-point width becomes 12240.
    importedWidth_ = static_cast<int>(Round(page->Width * 20.0));
    importedHeight_ = static_cast<int>(Round(page->Height * 20.0));
    TryFinally([&] { OnReadInputPDF(this, page->PageIndex, AnsiString(), object); },
               [&] { TObject::Free(object); });
}

// ---- the page import ----

TPePDFImportedPage::~TPePDFImportedPage() { TObject::Free(graphic_); }

TGraphic* TPePDFImportedPage::GetGraphicAndNil() {
    TGraphic* graphic = graphic_;
    // Clearing the field keeps the destructor from freeing a graphic the caller now owns.
    graphic_ = nullptr;
    return graphic;
}

TPePDFPagesImport::~TPePDFPagesImport() {
    Clear();
    TObject::Free(exporter_);
}

void TPePDFPagesImport::Clear() {
    // Pages own their graphics, so deleting them also frees any picture not yet taken out.
    for (TPePDFImportedPage* page : pages_) delete page;
    pages_.clear();
    maxWidth_ = 0;
    maxHeight_ = 0;
}

void TPePDFPagesImport::EndExport() {
    // The exporter is freed even if EndDoc raises, so the next Execute builds a fresh one.
    TryFinally([this] { exporter_->EndDoc(); }, [this] { FreeAndNil(exporter_); });
}

bool TPePDFPagesImport::Execute() {
    // Made on first use or after EndExport freed it.
    if (!exporter_) exporter_ = new TPeCustomPDFExport(this);
    Clear();
    // Each page read calls ExtractPDFPage.
    exporter_->OnReadInputPDF = Bind(this, &TPePDFPagesImport::ExtractPDFPage);
    exporter_->InputFile = PDFFile;
    exporter_->ImportBitmapResolution = BitmapResolution;
    static const TPePDFReadMode modes[] = {pepdfRetrieveASCII, pepdfRetrieveBMP,
                                           pepdfRetrieveEMF};
    // The import modes map in order to ASCII, bitmap and metafile reading. Mode must be 0 to 2.
    exporter_->PDFReadMode = modes[Mode];
    // Page numbers are counted from 1 by this counter, not taken from the event's arguments.
    counter_ = 1;
    // A reading that fails keeps the pages it read before, as a finished one does.
    TryFinally([this] { exporter_->BeginDoc(); }, [this] { EndExport(); });
    // True only when at least one page was imported.
    return !pages_.empty();
}

void TPePDFPagesImport::ExtractPDFPage(TObject*, int, const AnsiString& text, TObject*& obj) {
    const int page = counter_++;
    // With FromPage 2 and ToPage 4, page 1 is skipped, pages 2 to 4 are imported, and page 5
    // aborts. A ToPage of zero or less means no upper limit.
    bool import = page >= FromPage && (ToPage <= 0 || page <= ToPage);
    bool abort = ToPage > 0 && page > ToPage;
    // The handler may override both decisions for this page.
    if (BeforeReadPage) BeforeReadPage(this, page, abort, import);
    if (abort) {
        // The page that triggers the abort is not imported.
        exporter_->Abort();
        return;
    }
    if (!import) return;
    auto* imported = new TPePDFImportedPage(exporter_->ImportedPageWidth(),
                                            exporter_->ImportedPageHeight());
    // The maxima cover imported pages only.
    maxWidth_ = std::max(maxWidth_, imported->Width());
    maxHeight_ = std::max(maxHeight_, imported->Height());
    // A graphic is taken over and obj is cleared, so the exporter's cleanup frees nothing. Any
    // other kind of object stays with the exporter to be freed.
    if (auto* graphic = dynamic_cast<TGraphic*>(obj)) {
        imported->SetGraphic(graphic);
        obj = nullptr;
    }
    imported->Text = text;
    imported->PageNumber = page;
    pages_.push_back(imported);
}

void TPePDFPagesImport::SetDLLName(const AnsiString& name) {
    // Setting the current name again does nothing.
    if (name == TPeCustomPDFExport::GetDLLName()) return;
    if (exporter_) {
        // A library in use cannot be swapped: the call raises and the stored name stays unchanged.
        if (exporter_->UseCount() > 0) throw Exception(SPeDLLInUse);
        exporter_->UnLoadDLL();
    }
    TPeCustomPDFExport::StoreDLLName(name);
}

namespace {

// Runs once at static initialisation. The registered defaults match the field initialisers: ASCII
// mode, 200 for BitmapResolution, and zero for both page limits.
const bool importPropertiesRegistered = [] {
    using C = TPePDFPagesImport;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, EnumProperty<C>("Mode", &C::Mode, &C::Mode,
                                           {"pepdfReadASCII", "pepdfReadBitmap",
                                            "pepdfReadMetafile"},
                                           pepdfReadASCII));
    RegisterProperty(meta, OrdinalProperty<C>("BitmapResolution", pkInteger, &C::BitmapResolution,
                                              &C::BitmapResolution, 200));
    RegisterProperty(meta, StringProperty<C>("PDFFile", &C::PDFFile, &C::PDFFile));
    RegisterProperty(meta,
                     OrdinalProperty<C>("FromPage", pkInteger, &C::FromPage, &C::FromPage, 0));
    RegisterProperty(meta, OrdinalProperty<C>("ToPage", pkInteger, &C::ToPage, &C::ToPage, 0));
    RegisterClass(meta);
    return true;
}();

}  // namespace
