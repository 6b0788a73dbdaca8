/*
 * Decodes a GIF byte stream into a TGIFDecodedFile (screen bytes, global table, loop count and
 * frames of palette indexes) and encodes one back. Decoding checks the signature, reads the
 * logical screen and global table, and then treats each run of extensions up to an image as one
 * frame. Every frame is charged against a TGIFReadBudget, whose limits are the GIFMaximum globals
 * read at each check. Of the extensions, the decoded form keeps only the control fields and the
 * first loop count; text and comment blocks are skipped. Encoding writes a GIF89a header, rebuilds
 * the table flags, writes a looping block when LoopCount is not negative, and then writes each
 * frame that has pixels.
 */
#include "gif_file.h"

#include <cctype>
#include <new>

#include "gif_decoder.h"
#include "gif_encoder.h"
#include "gif_error.h"

const char* const sInvalidSignature = "Invalid GIF signature";
const char* const sImageTooLarge = "Image is too large";
const char* const sTooManyFrames = "Image has too many frames";
const char* const sUnknownBlock = "Unknown GIF block type";
const char* const sUnknownExtension = "Unknown extension type";
const char* const sBadExtensionIntroducer = "Invalid extension introducer";
const char* const sBadControlBlockSize = "Invalid graphic control block size";
const char* const sExceedsScreen = "Image exceeds Logical Screen size";
const char* const sScreenTooNarrow = "Image width too small for contained frames";
const char* const sScreenTooLow = "Image height too small for contained frames";

// The limits are 16,777,216 pixels per frame (4096 by 4096 just fits), 67,108,864 pixels summed
// over all frames, and 16,777,216 charged record bytes.
int64_t GIFMaximumFramePixels = int64_t(1) << 24;
int64_t GIFMaximumImagePixels = int64_t(1) << 26;
int GIFMaximumFrames = 10000;
int64_t GIFMaximumRecordBytes = int64_t(1) << 24;

namespace {

// The letters are compared without regard to case, and the three version bytes are not checked.
bool StartsWithGIF(const uint8_t* bytes)
{
    return std::toupper(bytes[0]) == 'G' && std::toupper(bytes[1]) == 'I' &&
           std::toupper(bytes[2]) == 'F';
}

}  // namespace

void ReadGIFSignature(TGIFByteStream& stream)
{
    const int64_t start = stream.GetPosition();
    uint8_t signature[6];
    ReadExactly(stream, signature, 6);
    if (StartsWithGIF(signature))
        return;
    // When the first six bytes do not start with GIF, a signature four bytes further on is tried.
    // Only a second miss raises.
    stream.SetPosition(start + 4);
    ReadExactly(stream, signature, 6);
    if (!StartsWithGIF(signature))
        RaiseGIFError(sInvalidSignature);
}

// The six bytes are taken as they stand, also those of a block of another size: a reader of
// the blocks that follow meets the damage again where the block's true end lies elsewhere.
void CheckControlBlockSize(uint8_t blockSize, const TGIFWarningSink& warning)
{
    if (blockSize != 4)
        warning(gsWarning, sBadControlBlockSize);
}

void ReadColorTable(TGIFByteStream& stream, int count, std::vector<TGIFColor>& table)
{
    // Each entry takes three bytes, and a short stream raises in ReadExactly.
    table.resize(count);
    ReadExactly(stream, table.data(), 3 * count);
}

void CheckImageSize(int width, int height)
{
    // The product is taken in 64 bits so that 65535 by 65535 cannot overflow int. 4097 by 4096 is
    // over the limit.
    if (static_cast<int64_t>(width) * height > GIFMaximumFramePixels)
        RaiseGIFError(sImageTooLarge);
}

void TGIFReadBudget::Charge(int width, int height)
{
    const int64_t pixels = static_cast<int64_t>(width) * height;
    // Written as a subtraction so the sum is never formed. For example, with 60,000,000 already
    // charged, a frame of 4096 by 2048 (8,388,608 pixels) exceeds the 7,108,864 that remain and
    // raises.
    if (pixels > GIFMaximumImagePixels - pixels_)
        RaiseGIFError(sImageTooLarge);
    pixels_ += pixels;
}

void TGIFReadBudget::ChargeFrame()
{
    // The 10,000th frame is accepted and the 10,001st raises.
    if (frames_ >= GIFMaximumFrames)
        RaiseGIFError(sTooManyFrames);
    ++frames_;
}

void TGIFReadBudget::ChargeRecord(int64_t bytes)
{
    if (bytes > GIFMaximumRecordBytes - recordBytes_)
        RaiseGIFError(sImageTooLarge);
    recordBytes_ += bytes;
}

void AllocateFramePixels(std::vector<uint8_t>& pixels, int width, int height, uint8_t fill)
{
    CheckImageSize(width, height);
    try {
        // An allocation failure is reported as the same size error as a frame over the limit.
        pixels.assign(static_cast<size_t>(width) * height, fill);
    } catch (const std::bad_alloc&) {
        RaiseGIFError(sImageTooLarge);
    }
}

namespace {

// Only transparency, disposal, delay and index are kept. The user-input bit is dropped.
void ReadGraphicControl(TGIFByteStream& stream, TGIFDecodedFrame& frame,
                        const TGIFWarningSink& warning)
{
    uint8_t block[6];
    if (stream.Read(block, 6) != 6) {
        warning(gsWarning, sPrematureEnd);
        return;
    }
    CheckControlBlockSize(block[0], warning);
    frame.Transparent = (block[1] & 1) != 0;
    frame.Disposal = (block[1] >> 2) & 7;
    frame.Delay = block[2] | (block[3] << 8);
    frame.TransparentIndex = block[4];
}

void ReadApplication(TGIFByteStream& stream, TGIFDecodedFile& file)
{
    uint8_t size = ReadStreamByte(stream);
    uint8_t id[11] = {};
    if (size == 10) {
        ReadExactly(stream, id, 10);
    } else if (size >= 11) {
        ReadExactly(stream, id, 11);
        // This skip is not clamped to what the stream still holds.
        stream.Skip(size - 11);
    } else {
        RaiseGIFError("Unsupported Application Extension block size");
    }
    // A size-10 identifier ends in a zero byte, so only an 11-byte identifier can match.
    const bool looping = std::string(reinterpret_cast<char*>(id), 11) == "NETSCAPE2.0" ||
                         std::string(reinterpret_cast<char*>(id), 11) == "ANIMEXTS1.0";
    uint8_t block[256];
    while (TryReadStreamByte(stream, size) && size != 0) {
        ReadExactly(stream, block, size);
        // Only the low three bits of the first data byte are compared. Kind 1 needs the two count
        // bytes after it.
        if (looping && (block[0] & 7) == 1) {
            if (size < 3)
                RaiseGIFError("Invalid GIF data");
            // Only the first loop block read sets the count, and only while it is still negative.
            if (file.LoopCount < 0)
                file.LoopCount = block[1] | (block[2] << 8);
        }
    }
}

void ReadExtensions(TGIFByteStream& stream, TGIFDecodedFile& file, TGIFDecodedFrame& frame,
                    const TGIFWarningSink& warning)
{
    uint8_t byte = 0;
    if (!TryReadStreamByte(stream, byte))
        return;
    // Reading stops at an image separator (0x2C) or the trailer byte. Any byte other than the 0x21
    // introducer warns and ends the run.
    while (byte != 0x2C && byte != 0x3B) {
        if (byte != 0x21) {
            warning(gsWarning, sBadExtensionIntroducer);
            break;
        }
        const uint8_t label = ReadStreamByte(stream);
        if (label == 0xF9) {
            ReadGraphicControl(stream, frame, warning);
        } else if (label == 0xFF) {
            ReadApplication(stream, file);
        } else if (label == 0x01) {
            stream.Skip(13);
            SkipSubBlocks(stream);
        } else if (label == 0xFE) {
            SkipSubBlocks(stream);
        } else {
            // An unknown label raises, because its length cannot be known for skipping.
            RaiseGIFError(sUnknownExtension);
        }
        if (!TryReadStreamByte(stream, byte))
            return;
    }
    // Puts the stopping byte back for the caller. At the end of the stream nothing is put back.
    stream.Skip(-1);
}

// Reads one frame; answers false when only extensions were found.
bool ReadFrame(TGIFByteStream& stream, TGIFDecodedFile& file, TGIFDecodedFrame& frame,
               TGIFReadBudget& budget, const TGIFWarningSink& warning)
{
    ReadExtensions(stream, file, frame, warning);
    uint8_t byte = 0;
    if (!TryReadStreamByte(stream, byte))
        return false;
    // The byte is only peeked at. The descriptor read below includes it.
    stream.Skip(-1);
    if (!StartsImage(byte))
        return false;
    ReadExactly(stream, frame.Descriptor.Bytes, 10);
    frame.Width = frame.Descriptor.Width();
    frame.Height = frame.Descriptor.Height();
    // A zero dimension takes the screen's size and warns.
    if (frame.Width == 0 || frame.Height == 0) {
        frame.Width = file.Screen.Width();
        frame.Height = file.Screen.Height();
        warning(gsWarning, sExceedsScreen);
    }
    if (frame.Descriptor.HasLocalTable())
        ReadColorTable(stream, frame.Descriptor.LocalTableSize(), frame.LocalTable);
    CheckImageSize(frame.Width, frame.Height);
    budget.Charge(frame.Width, frame.Height);
    // When the frame is transparent its pixels start as the transparent index, otherwise as 0.
    AllocateFramePixels(frame.Pixels, frame.Width, frame.Height,
                        frame.Transparent ? frame.TransparentIndex : 0);
    if (!DecompressImageData(stream,
                             TGIFPixelTarget{frame.Pixels.data(), frame.Width, frame.Height,
                                             frame.Descriptor.Interlaced()},
                             warning))
        RefuseCutImageData();
    return true;
}

bool SkipZeroBytes(TGIFByteStream& stream, uint8_t& byte)
{
    // Skips zero bytes between blocks. Reaching the end of the stream answers false.
    while (TryReadStreamByte(stream, byte))
        if (byte != 0)
            return true;
    return false;
}

}  // namespace

void DecodeGIFFile(TGIFByteStream& stream, TGIFDecodedFile& file, const TGIFWarningSink& warning)
{
    // The file is reset first, so nothing from an earlier decode survives.
    file = TGIFDecodedFile();
    ReadGIFSignature(stream);
    ReadExactly(stream, file.Screen.Bytes, 7);
    CheckImageSize(file.Screen.Width(), file.Screen.Height());
    if (file.Screen.HasGlobalTable())
        ReadColorTable(stream, file.Screen.GlobalTableSize(), file.GlobalTable);
    TGIFReadBudget budget;
    uint8_t byte = 0;
    // A stream that ends before any block, or without a trailer, decodes quietly with the frames
    // read so far.
    if (!SkipZeroBytes(stream, byte))
        return;
    while (byte != 0x3B) {
        stream.Skip(-1);
        if (byte != 0x21 && byte != 0x2C) {
            warning(gsWarning, sUnknownBlock);
            return;
        }
        // The frame is charged before it is read, so a run of extensions without an image also
        // counts toward the frame limit.
        budget.ChargeFrame();
        TGIFDecodedFrame frame;
        // The frame is kept even when only extensions were found. Its pixels stay empty, and
        // EncodeGIFFile skips it.
        ReadFrame(stream, file, frame, budget, warning);
        file.Frames.push_back(std::move(frame));
        if (!SkipZeroBytes(stream, byte))
            return;
    }
}

void WriteColorTable(TGIFByteStream& stream, const std::vector<TGIFColor>& table)
{
    // The table is padded up to a power of two, taken from BitsForColors.
    WriteColorTable(stream, table, 1 << BitsForColors(static_cast<int>(table.size())));
}

void WriteColorTable(TGIFByteStream& stream, const std::vector<TGIFColor>& table, int entries)
{
    // An empty table writes nothing, not even padding.
    if (table.empty())
        return;
    stream.WriteBuffer(table.data(), 3 * static_cast<int>(table.size()));
    const TGIFColor black{0, 0, 0};
    // Entries past the table's size are written black. For example, five colours with eight
    // entries add three black triples.
    for (int i = static_cast<int>(table.size()); i < entries; ++i)
        stream.WriteBuffer(&black, 3);
}

namespace {

uint8_t TableSizeBits(const std::vector<TGIFColor>& table)
{
    // The packed size field n means 2^(n+1) entries, hence the minus one.
    return static_cast<uint8_t>(BitsForColors(static_cast<int>(table.size())) - 1);
}

void WriteFrame(TGIFByteStream& stream, const TGIFDecodedFile& file, const TGIFDecodedFrame& frame,
                TGIFCompression compression)
{
    // A control block is written only when a field differs from its default. Its packed byte holds
    // disposal in bits 2 to 4 and transparency in bit 0.
    if (frame.Transparent || frame.Disposal || frame.Delay) {
        const uint8_t control[8] = {0x21, 0xF9, 4,
                                    static_cast<uint8_t>((frame.Disposal & 7) << 2 | frame.Transparent),
                                    static_cast<uint8_t>(frame.Delay), static_cast<uint8_t>(frame.Delay >> 8),
                                    frame.TransparentIndex, 0};
        stream.WriteBuffer(control, 8);
    }
    TGIFDescriptorBytes descriptor = frame.Descriptor;
    descriptor.Bytes[0] = 0x2C;
    descriptor.Bytes[5] = static_cast<uint8_t>(frame.Width);
    descriptor.Bytes[6] = static_cast<uint8_t>(frame.Width >> 8);
    descriptor.Bytes[7] = static_cast<uint8_t>(frame.Height);
    descriptor.Bytes[8] = static_cast<uint8_t>(frame.Height >> 8);
    // Only the interlace bit (0x40) is kept. The local table flag and size bits are set again
    // below from LocalTable.
    descriptor.Bytes[9] &= 0x40;
    if (!frame.LocalTable.empty())
        descriptor.Bytes[9] |= 0x80 | TableSizeBits(frame.LocalTable);
    stream.WriteBuffer(descriptor.Bytes, 10);
    WriteColorTable(stream, frame.LocalTable);
    const std::vector<TGIFColor>& active = frame.LocalTable.empty() ? file.GlobalTable : frame.LocalTable;
    // With no table at all, the frame is encoded as 8-bit with 256 colours.
    const int bits = active.empty() ? 8 : BitsForColors(static_cast<int>(active.size()));
    CreateGIFEncoder(compression)->EncodeFrame(stream, bits, frame.Width, frame.Height,
                                               descriptor.Interlaced(), frame.Pixels.data(),
                                               active.empty() ? 256 : static_cast<int>(active.size()));
}

}  // namespace

void EncodeGIFFile(TGIFByteStream& stream, const TGIFDecodedFile& file,
                   TGIFCompression compression)
{
    stream.WriteBuffer("GIF89a", 6);
    TGIFLogicalScreenBytes screen = file.Screen;
    // Only the colour resolution bits (0x70) are kept. The global table flag and size are rebuilt
    // from GlobalTable.
    screen.Bytes[4] &= 0x70;
    if (!file.GlobalTable.empty())
        screen.Bytes[4] |= 0x80 | TableSizeBits(file.GlobalTable);
    stream.WriteBuffer(screen.Bytes, 7);
    WriteColorTable(stream, file.GlobalTable);
    // A negative LoopCount writes no looping block. The block is always written as the 11-byte
    // identifier with sub-block 1.
    if (file.LoopCount >= 0) {
        const uint8_t loop[19] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                  3, 1, static_cast<uint8_t>(file.LoopCount),
                                  static_cast<uint8_t>(file.LoopCount >> 8), 0};
        stream.WriteBuffer(loop, 19);
    }
    // Frames without pixels, those that held only extensions, are left out, along with their
    // control fields.
    for (const TGIFDecodedFrame& frame : file.Frames)
        if (!frame.Pixels.empty())
            WriteFrame(stream, file, frame, compression);
    WriteStreamByte(stream, 0x3B);
}
