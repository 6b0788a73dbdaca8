// The engine's PDF document over the Haru library.
#include "PdfDocument.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hpdf_doc.h"

namespace pdfengine {

namespace {

// Called by the library with the user pointer given to HPDF_New, which the constructor sets to the
// document itself, so each error lands on the PdfDocument whose library document raised it.
void HPDF_STDCALL LibraryError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    static_cast<PdfDocument*>(user)->OnLibraryError(error, detail);
}

// Key for sharing equal images: a byte-wise xor-then-multiply hash over the width and height
// first, then the colour bytes, then the alpha bytes, so the same pixel bytes laid out in a
// different shape give a different key.
uint64_t Fingerprint(const RgbImage& image) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](const uint8_t* data, size_t size) {
        for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    };
    const int size[2] = {image.width, image.height};
    mix(reinterpret_cast<const uint8_t*>(size), sizeof(size));
    mix(image.rgb.data(), image.rgb.size());
    mix(image.alpha.data(), image.alpha.size());
    return hash;
}

}  // namespace

// HPDF_New may fail and leave doc_ null, in which case Valid() returns false.
PdfDocument::PdfDocument(Reporter report) : report_(std::move(report)) {
    doc_ = HPDF_New(LibraryError, this);
}

// Freeing the library document releases the pages, fonts, images and outlines made in it, so the
// handles kept in the maps and lists end with it.
PdfDocument::~PdfDocument() {
    if (doc_) HPDF_Free(doc_);
}

// Only records and reports: the flag stays set until TakeError clears it, so an error from any
// library call between two checks is noticed. The message gives the error code in hexadecimal and
// the detail in decimal.
void PdfDocument::OnLibraryError(HPDF_STATUS error, HPDF_STATUS detail) {
    error_ = true;
    char text[80];
    std::snprintf(text, sizeof(text), "PDF library error 0x%04X (detail %u)",
                  static_cast<unsigned>(error), static_cast<unsigned>(detail));
    if (report_) report_(text);
}

// Clears both the flag and the library's own error state, so one failure is reported once and
// later calls start afresh.
bool PdfDocument::TakeError() {
    const bool error = error_;
    error_ = false;
    if (error) HPDF_ResetError(doc_);
    return error;
}

void PdfDocument::SetCompression(bool compressContent) {
    // Images are always compressed; text and metadata streams as asked.
    HPDF_SetCompressionMode(doc_, compressContent ? HPDF_COMP_ALL : HPDF_COMP_IMAGE);
}

// An empty value leaves the attribute unset rather than writing an empty string.
void PdfDocument::SetInfo(HPDF_InfoType type, const std::string& value) {
    if (!value.empty()) HPDF_SetInfoAttr(doc_, type, value.c_str());
}

// The last ten digits are month, day, hour, minute and second, and everything between "D:" and
// them is the year. For "D:" and fourteen digits, digits holds 14 characters, the year is its
// first four and tail its last ten (MMDDhhmmss). A string shorter than 13 characters or without
// the prefix is ignored.
void PdfDocument::SetDate(HPDF_InfoType type, const std::string& date) {
    if (date.size() < 13 || date.compare(0, 2, "D:") != 0) return;
    const std::string digits = date.substr(2);
    const std::string tail = digits.substr(digits.size() - 10);
    HPDF_Date value{};
    value.year = std::atoi(digits.substr(0, digits.size() - 10).c_str());
    value.month = std::atoi(tail.substr(0, 2).c_str());
    value.day = std::atoi(tail.substr(2, 2).c_str());
    value.hour = std::atoi(tail.substr(4, 2).c_str());
    value.minutes = std::atoi(tail.substr(6, 2).c_str());
    value.seconds = std::atoi(tail.substr(8, 2).c_str());
    // A space as the time-zone mark, so no offset is written.
    value.ind = ' ';
    HPDF_SetInfoDateAttr(doc_, type, value);
}

// An owner password that is empty or equal to the user password is replaced by the user password
// followed by text built from the tick count and process identifier, so it is never empty and
// always longer than, and so unlike, the user password.
void PdfDocument::SetEncryption(const std::string& owner, const std::string& user,
                                HPDF_UINT permissions, bool strong) {
    std::string ownerPassword = owner;
    if (ownerPassword.empty() || ownerPassword == user) {
        char generated[40];
        std::snprintf(generated, sizeof(generated), "owner-%08lx-%08lx", GetTickCount(),
                      static_cast<unsigned long>(GetCurrentProcessId()));
        ownerPassword = user + generated;
    }
    HPDF_SetPassword(doc_, ownerPassword.c_str(), user.c_str());
    HPDF_SetPermission(doc_, permissions);
    // Strong encryption uses revision 3 with a 16-byte key; otherwise revision 2 with a 5-byte
    // key.
    HPDF_SetEncryptionMode(doc_, strong ? HPDF_ENCRYPT_R3 : HPDF_ENCRYPT_R2, strong ? 16 : 5);
}

void PdfDocument::SetPageMode(HPDF_PageMode mode) { HPDF_SetPageMode(doc_, mode); }

// The added page becomes the current page that bookmarks, links and point outlines attach to,
// until ClosePage or the next AddPage; the first page is kept for the opening view set in Finish.
// On failure the current page becomes null, so bookmarks and links are dropped until a page is
// added.
HPDF_Page PdfDocument::AddPage(double width, double height) {
    page_ = HPDF_AddPage(doc_);
    if (!page_) return nullptr;
    HPDF_Page_SetWidth(page_, static_cast<HPDF_REAL>(width));
    HPDF_Page_SetHeight(page_, static_cast<HPDF_REAL>(height));
    pageHeight_ = height;
    if (!firstPage_) firstPage_ = page_;
    return page_;
}

// Cached by name and encoding, with a missing encoding keyed as empty, so each font is fetched
// from the library once; a failed lookup is not cached and is tried again next time.
HPDF_Font PdfDocument::Font(const FontChoice& choice) {
    const std::string key = std::string(choice.name) + "/" + (choice.encoding ? choice.encoding : "");
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    HPDF_Font font = HPDF_GetFont(doc_, choice.name, choice.encoding);
    if (font) fonts_[key] = font;
    return font;
}

// Equal images (by Fingerprint) return the handle loaded the first time. Colour bytes load as
// 8-bit RGB and alpha bytes as an 8-bit grey image attached as a soft mask; if the mask fails, the
// image is still returned without it. A failed image is not cached.
HPDF_Image PdfDocument::Image(const RgbImage& image) {
    const uint64_t key = Fingerprint(image);
    auto found = images_.find(key);
    if (found != images_.end()) return found->second;
    HPDF_Image result = HPDF_LoadRawImageFromMem(doc_, image.rgb.data(), image.width,
                                                 image.height, HPDF_CS_DEVICE_RGB, 8);
    if (result && !image.alpha.empty()) {
        HPDF_Image mask = HPDF_LoadRawImageFromMem(doc_, image.alpha.data(), image.width,
                                                   image.height, HPDF_CS_DEVICE_GRAY, 8);
        if (mask) HPDF_Image_AddSMask(result, mask);
    }
    if (result) images_[key] = result;
    return result;
}

HPDF_Image PdfDocument::Jpeg(const void* data, size_t length) {
    return HPDF_LoadJpegImageFromMem(doc_, static_cast<const HPDF_BYTE*>(data),
                                     static_cast<HPDF_UINT>(length));
}

// The image stream is built by hand: the data is written as given and marked with the fax filter,
// so readers decode it with K, Columns and Rows from DecodeParms. Each library call returns zero
// on success, so the summed status is zero only when every step succeeded.
HPDF_Image PdfDocument::Ccitt(const void* data, size_t length, int k, int width, int height) {
    // Non-positive sizes would be cast to huge unsigned widths and heights below, so they are
    // refused first.
    if (width <= 0 || height <= 0) return nullptr;
    HPDF_Dict image = HPDF_DictStream_New(doc_->mmgr, doc_->xref);
    HPDF_Dict params = image ? HPDF_Dict_New(doc_->mmgr) : nullptr;
    HPDF_Array paramList = params ? HPDF_Array_New(doc_->mmgr) : nullptr;
    if (!paramList) return nullptr;
    image->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    // One filter, so its parameters go in a one-element list, written once with the image.
    image->filter = HPDF_STREAM_FILTER_CCITT_DECODE;
    HPDF_STATUS status = HPDF_Dict_AddName(image, "Type", "XObject");
    status += HPDF_Dict_AddName(image, "Subtype", "Image");
    status += HPDF_Dict_AddName(image, "ColorSpace", "DeviceGray");
    status += HPDF_Dict_AddNumber(image, "Width", static_cast<HPDF_UINT>(width));
    status += HPDF_Dict_AddNumber(image, "Height", static_cast<HPDF_UINT>(height));
    status += HPDF_Dict_AddNumber(image, "BitsPerComponent", 1);
    status += HPDF_Dict_AddNumber(params, "K", k);
    status += HPDF_Dict_AddNumber(params, "Columns", width);
    status += HPDF_Dict_AddNumber(params, "Rows", height);
    status += HPDF_Array_Add(paramList, params);
    status += HPDF_Dict_Add(image, "DecodeParms", paramList);
    status += HPDF_Stream_Write(image->stream, static_cast<const HPDF_BYTE*>(data),
                                static_cast<HPDF_UINT>(length));
    return status == HPDF_OK ? image : nullptr;
}

// An identifier is the list's size after the push, so the first graphic is 1; Graphic maps it back
// and returns null for 0, negatives or identifiers not yet handed out.
int PdfDocument::AddGraphic(HPDF_Image image) {
    graphics_.push_back(image);
    return static_cast<int>(graphics_.size());
}

HPDF_Image PdfDocument::Graphic(int id) const {
    return id >= 1 && id <= static_cast<int>(graphics_.size()) ? graphics_[id - 1] : nullptr;
}

// Negative coordinates are clamped to zero; the zoom is fixed at 1.
HPDF_Destination PdfDocument::Destination(HPDF_Page page, double x, double y) {
    HPDF_Destination destination = HPDF_Page_CreateDestination(page);
    if (destination) {
        HPDF_Destination_SetXYZ(destination, static_cast<HPDF_REAL>(std::max(x, 0.0)),
                                static_cast<HPDF_REAL>(std::max(y, 0.0)), 1);
    }
    return destination;
}

// A later bookmark of the same name replaces the earlier one; with no open page the bookmark is
// dropped.
void PdfDocument::SetBookmark(const std::string& name, double x, double y) {
    if (page_ && !name.empty()) bookmarks_[name] = {page_, x, y};
}

// Kept until Finish, so a link may name a bookmark set later, even on a later page.
void PdfDocument::AddLink(const std::string& name, HPDF_Rect area) {
    if (page_) links_.push_back({page_, area, name});
}

// Kind 5 makes the outline a child of the outline whose identifier is value; kind 4 takes value as
// the wanted level and hangs it under the most recent outline one level up. Any other case, or no
// such parent, gives a top-level outline at level 1. Example: with outlines at levels 1, 2, 1,
// kind 4 and value 2 pick the third as parent and give level 2.
int PdfDocument::AddOutline(const std::string& caption, int kind, int value,
                            const std::string& name, bool atPoint, double x, double y) {
    HPDF_Outline parent = nullptr;
    int level = 1;
    if (kind == 5 && value >= 1 && value <= static_cast<int>(outlines_.size())) {
        parent = outlines_[value - 1].outline;
        level = outlines_[value - 1].level + 1;
    } else if (kind == 4 && value > 1) {
        for (auto it = outlines_.rbegin(); it != outlines_.rend(); ++it) {
            if (it->level == value - 1) {
                parent = it->outline;
                level = value;
                break;
            }
        }
    }
    HPDF_Outline outline = HPDF_CreateOutline(doc_, parent, caption.c_str(), nullptr);
    if (!outline) return -1;
    HPDF_Outline_SetOpened(outline, HPDF_TRUE);
    // An unnamed outline at a point targets the current page now; a named one is joined to its
    // bookmark in Finish.
    if (name.empty() && atPoint && page_) {
        HPDF_Outline_SetDestination(outline, Destination(page_, x, y));
    }
    outlines_.push_back({outline, level, name});
    return static_cast<int>(outlines_.size());
}

// Links and named outlines are joined to their bookmarks only here, so this runs after every
// bookmark is set and before saving.
void PdfDocument::Finish() {
    for (const Link& link : links_) {
        auto target = bookmarks_.find(link.name);
        if (target == bookmarks_.end()) {
            if (report_) report_("Link to the unknown bookmark \"" + link.name + "\" left out.");
            continue;
        }
        const Bookmark& b = target->second;
        HPDF_Annotation annotation =
            HPDF_Page_CreateLinkAnnot(link.page, link.area, Destination(b.page, b.x, b.y));
        // A zero-width border leaves the link area without a visible frame.
        if (annotation) HPDF_LinkAnnot_SetBorderStyle(annotation, 0, 0, 0);
    }
    // Cleared so a second Finish does not add each link again.
    links_.clear();
    for (const Outline& outline : outlines_) {
        if (outline.name.empty()) continue;
        auto target = bookmarks_.find(outline.name);
        if (target == bookmarks_.end()) continue;
        const Bookmark& b = target->second;
        HPDF_Outline_SetDestination(outline.outline, Destination(b.page, b.x, b.y));
    }
    // Mode 1 fits the whole first page, 2 fits its height with the left edge at 0, 3 fits its
    // width with the view's top at the page's top.
    if (zoomMode_ != 0 && firstPage_) {
        HPDF_Destination open = HPDF_Page_CreateDestination(firstPage_);
        if (zoomMode_ == 1) HPDF_Destination_SetFit(open);
        if (zoomMode_ == 2) HPDF_Destination_SetFitV(open, 0);
        if (zoomMode_ == 3) HPDF_Destination_SetFitH(open, HPDF_Page_GetHeight(firstPage_));
        HPDF_SetOpenAction(doc_, open);
    }
}

// Written beside the target first and then moved over it, so that the file holds either its
// old contents or the whole document.
bool PdfDocument::SaveToFile(const std::string& fileName) {
    const std::string temporary = fileName + ".part";
    // TakeError also catches errors reported through the callback during saving, even when the
    // call itself returned success.
    if (HPDF_SaveToFile(doc_, temporary.c_str()) != HPDF_OK || TakeError()) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    // Copying is allowed so the move also works when the target lies on another volume; an
    // existing file is replaced.
    if (!MoveFileExA(temporary.c_str(), fileName.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

// Writes the whole document into the library's in-memory stream and returns its length; -1 when
// saving fails or any library error was reported.
int32_t PdfDocument::Size() {
    if (HPDF_SaveToStream(doc_) != HPDF_OK || TakeError()) return -1;
    return static_cast<int32_t>(HPDF_GetStreamSize(doc_));
}

int32_t PdfDocument::CopyTo(void* buffer, int32_t size) {
    const int32_t total = Size();
    if (total < 0 || !buffer || size < total) return -1;
    // Rewound so reading starts at the document's first byte.
    HPDF_ResetStream(doc_);
    // In: the room to read; out: the bytes actually read. Anything short of the full size gives
    // -1.
    HPDF_UINT32 read = static_cast<HPDF_UINT32>(total);
    HPDF_ReadFromStream(doc_, static_cast<HPDF_BYTE*>(buffer), &read);
    // Clears any error from the read so a later call does not report it.
    TakeError();
    return read == static_cast<HPDF_UINT32>(total) ? total : -1;
}

}  // namespace pdfengine
