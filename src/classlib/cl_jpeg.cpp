#include "cl_jpeg.h"

#include <csetjmp>
#include <cstdio>

#include "cl_streams.h"

// jpeglib.h first: its configuration decides which of jerror.h's codes exist.
#include <jpeglib.h>
#include <jerror.h>

namespace {

// Where decoded rows go. Both callbacks must not throw: they run inside the libjpeg barrier.
struct JpegTarget {
    void* owner;
    bool (*allocate)(void* owner, int width, int height) noexcept;
    uint8_t* (*row)(void* owner, int y) noexcept;
};

// Everything the decode needs across libjpeg's longjmp lives here, in memory the jump does not
// invalidate.
struct JpegSession {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jmp_buf jump;
    int code;
    char message[JMSG_LENGTH_MAX];
    bool grayscale;
    unsigned width, height;  // as the header declares them
    // The image data is being read: bytes skipped before a marker are data the decoder left.
    bool decoding;
    // The file ended before its end marker: its code and text, kept until the decode shows
    // whether every pixel was there.
    int endedCode;
    char endedMessage[JMSG_LENGTH_MAX];
};

const int kAllocationFailed = -1;
const int kTooLarge = -2;

// Leaves the decode through the barrier with `code` and `message`.
[[noreturn]] void LeaveDecode(JpegSession* session, int code, const char* message) {
    session->code = code;
    if (message != session->message) std::snprintf(session->message, JMSG_LENGTH_MAX, "%s", message);
    longjmp(session->jump, 1);
}

extern "C" void JpegErrorExit(j_common_ptr info) {
    auto* session = reinterpret_cast<JpegSession*>(info->client_data);
    (*info->err->format_message)(info, session->message);
    LeaveDecode(session, info->err->msg_code, session->message);
}

// The warnings that say pixels are missing or wrong: the data is corrupt, or ends inside the
// image data, and libjpeg would fill the rest grey or garbled. Bytes skipped before a marker
// once the image data is read are data the decoder did not take, as after a damaged bit; before
// it they only lie between segments. The other warnings (an unreadable colour profile) leave
// every pixel as the file has it.
bool MeansDamagedPixels(int code, const JpegSession& session) {
    switch (code) {
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_BOGUS_PROGRESSION:
            return true;
        case JWRN_EXTRANEOUS_DATA:
            return session.decoding;
        default:
            return false;
    }
}

// A damaged picture is refused like one cut in its header. The end of the file alone is
// weighed after the decode (EveryPixelDecoded); when damage follows it, the early end is what
// the user is told.
extern "C" void JpegEmitMessage(j_common_ptr info, int level) {
    auto* session = reinterpret_cast<JpegSession*>(info->client_data);
    if (level >= 0) return;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF && !session->endedCode) {
        session->endedCode = code;
        (*info->err->format_message)(info, session->endedMessage);
        return;
    }
    if (!MeansDamagedPixels(code, *session)) return;
    if (session->endedCode) LeaveDecode(session, session->endedCode, session->endedMessage);
    JpegErrorExit(info);
}

// Whether a file that ended before its end marker still gave every pixel: a single Huffman-coded
// scan that never ran short of data (that is warned as damage), or progressive scans that
// refined every coefficient fully. An arithmetic-coded scan reads zeros past its end without a
// warning, and the scans of other multi-scan files cannot be counted, so those are refused.
bool EveryPixelDecoded(j_decompress_ptr info) {
    if (info->arith_code) return false;
    if (!info->progressive_mode) return !jpeg_has_multiple_scans(info);
    for (int c = 0; c < info->num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (info->coef_bits[c][k] != 0) return false;
    return true;
}

void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int c = inverted ? cmyk[0] : 255 - cmyk[0];
        const int m = inverted ? cmyk[1] : 255 - cmyk[1];
        const int y = inverted ? cmyk[2] : 255 - cmyk[2];
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        bgr[0] = static_cast<uint8_t>(y * k / 255);
        bgr[1] = static_cast<uint8_t>(m * k / 255);
        bgr[2] = static_cast<uint8_t>(c * k / 255);
    }
}

// The C-style barrier around libjpeg: no object with a destructor lives in this frame, so the
// error exit's longjmp back to it is safe. Returns 0, a libjpeg message code, or
// kAllocationFailed, or kTooLarge for a picture beyond JPEGMaximumPixels (nothing allocated for
// its pixels yet).
int DecodeJpeg(const uint8_t* data, size_t size, const JpegTarget* target, JpegSession* s) {
    s->info.err = jpeg_std_error(&s->errors);
    s->errors.error_exit = JpegErrorExit;
    s->errors.emit_message = JpegEmitMessage;
    s->info.client_data = s;
    s->code = 0;
    s->decoding = false;
    s->endedCode = 0;
    jpeg_create_decompress(&s->info);
    if (setjmp(s->jump)) {
        jpeg_destroy_decompress(&s->info);
        return s->code ? s->code : JERR_UNKNOWN_MARKER;
    }
    jpeg_mem_src(&s->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&s->info, TRUE);
    s->width = s->info.image_width;
    s->height = s->info.image_height;
    if (static_cast<int64_t>(s->width) * s->height > JPEGMaximumPixels) {
        jpeg_destroy_decompress(&s->info);
        return kTooLarge;
    }
    const bool cmyk = s->info.jpeg_color_space == JCS_CMYK || s->info.jpeg_color_space == JCS_YCCK;
    s->grayscale = s->info.jpeg_color_space == JCS_GRAYSCALE;
    s->info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    s->decoding = true;
    jpeg_start_decompress(&s->info);
    const int width = static_cast<int>(s->info.output_width);
    if (!target->allocate(target->owner, width, static_cast<int>(s->info.output_height))) {
        jpeg_destroy_decompress(&s->info);
        return kAllocationFailed;
    }
    JSAMPARRAY cmykRow = cmyk ? (*s->info.mem->alloc_sarray)(
                                    reinterpret_cast<j_common_ptr>(&s->info), JPOOL_IMAGE,
                                    s->info.output_width * 4, 1)
                              : nullptr;
    while (s->info.output_scanline < s->info.output_height) {
        uint8_t* row = target->row(target->owner, static_cast<int>(s->info.output_scanline));
        if (cmyk) {
            jpeg_read_scanlines(&s->info, cmykRow, 1);
            CmykToBgr(cmykRow[0], row, width, s->info.saw_Adobe_marker);
        } else {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&s->info, rows, 1);
        }
    }
    // Progressive scans were all read by the start; their state goes with the finish.
    const bool whole = EveryPixelDecoded(&s->info);
    jpeg_finish_decompress(&s->info);
    jpeg_destroy_decompress(&s->info);
    if (s->endedCode && !whole) {
        s->code = s->endedCode;
        std::snprintf(s->message, JMSG_LENGTH_MAX, "%s", s->endedMessage);
    }
    return s->code;
}

bool AllocateBitmap(void* owner, int width, int height) noexcept {
    try {
        auto* bitmap = static_cast<TBitmap*>(owner);
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(width, height);
        return !bitmap->Empty();
    } catch (...) {
        return false;
    }
}

uint8_t* BitmapRow(void* owner, int y) noexcept {
    return static_cast<uint8_t*>(static_cast<TBitmap*>(owner)->ScanLine(y));
}

}  // namespace

const int64_t JPEGMaximumPixels = int64_t(1) << 24;

TJPEGImage::~TJPEGImage() { delete bitmap_; }

void TJPEGImage::Clear() {
    delete bitmap_;
    bitmap_ = nullptr;
    data_.clear();
    grayscale_ = false;
}

int TJPEGImage::Width() const { return bitmap_ ? bitmap_->Width() : 0; }
int TJPEGImage::Height() const { return bitmap_ ? bitmap_->Height() : 0; }

void TJPEGImage::LoadFromStream(TStream* stream) {
    const int64_t length = stream->Size() - stream->Position();
    if (length < 0 || length > 0x7FFFFFFF) throw EInvalidGraphic("JPEG image is too large");
    std::vector<uint8_t> data(static_cast<size_t>(length));
    if (length) stream->ReadBuffer(data.data(), static_cast<int>(length));
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    const JpegTarget target{bitmap.get(), AllocateBitmap, BitmapRow};
    auto session = std::make_unique<JpegSession>();
    const int code = DecodeJpeg(data.data(), data.size(), &target, session.get());
    if (code == kAllocationFailed) throw EOutOfResources(SOutOfResources);
    if (code == kTooLarge)
        throw EInvalidGraphic(Format("JPEG image of %u x %u pixels is larger than a picture may "
                                     "be (%d pixels)",
                                     session->width, session->height, JPEGMaximumPixels));
    if (code != 0) {
        throw EInvalidGraphic(Format(SJpegError, code) + ": " + session->message);
    }
    Clear();
    bitmap_ = bitmap.release();
    data_ = std::move(data);
    grayscale_ = session->grayscale;
    Changed(this);
}

void TJPEGImage::SaveToStream(TStream* stream) {
    if (!data_.empty()) stream->WriteBuffer(data_.data(), static_cast<int>(data_.size()));
}

void TJPEGImage::Assign(TPersistent* source) {
    auto* jpeg = dynamic_cast<TJPEGImage*>(source);
    if (!source || jpeg) {
        if (jpeg == this) return;
        Clear();
        if (jpeg && jpeg->bitmap_) {
            bitmap_ = new TBitmap;
            bitmap_->Assign(jpeg->bitmap_);
            data_ = jpeg->data_;
            grayscale_ = jpeg->grayscale_;
        }
        Changed(this);
        return;
    }
    TGraphic::Assign(source);
}

void TJPEGImage::AssignTo(TPersistent* dest) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        bitmap->Assign(bitmap_);
        return;
    }
    TGraphic::AssignTo(dest);
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& rect) { canvas->StretchDraw(rect, bitmap_); }
