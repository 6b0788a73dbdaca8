/*
 * Reads and writes the GIF extension blocks that go with a frame (graphic control, plain text,
 * comment and application blocks) and the trailer byte. Each block reads and writes through a
 * TGIFStreamAdapter, starting from the 0x21 introducer and its label. Two registries are built on
 * first use. FindExtension peeks at a block's label, takes the latest class registered for it and
 * lets that class's FindSubExtension narrow the choice, then puts the stream back where it was.
 * Graphic control blocks keep the owning frame's ControlExtension and TransparentFlag in step, and
 * they drop its bitmap and mask whenever transparency changes. Colour setters add colours to the
 * frame's active map through Survives and stop if the extension was freed along the way.
 */
#include "gif_extensions.h"

#include <algorithm>
#include <cstring>

#include "gif_dib.h"
#include "gif_error.h"
#include "gif_frame.h"
#include "gif_image.h"

namespace {

struct LabelEntry {
    uint8_t Label;
    const TGIFExtensionClass* Class;
};
struct AppEntry {
    TGIFApplicationRec Id;
    const TGIFExtensionClass* Class;
};

// Plain pointers, without destructors of their own: the unit's end, itself run among the
// static destructors in an order the language leaves open, is the one place that frees them.
// A smart pointer's destructor could free them first, and the unit's end then a second time.
std::vector<LabelEntry>* labelRegistry = nullptr;
std::vector<AppEntry>* appRegistry = nullptr;

// Built on first call with the four built-in labels. RegisterExtension appends to this list, and
// FindExtension searches it from the end, so a later registration of a label overrides a built-in
// one.
std::vector<LabelEntry>& Labels()
{
    if (!labelRegistry)
        labelRegistry = new std::vector<LabelEntry>{{0x01, &TGIFTextExtension::Class},
                                                    {0xF9, &TGIFGraphicControlExtension::Class},
                                                    {0xFE, &TGIFCommentExtension::Class},
                                                    {0xFF, &TGIFApplicationExtension::Class}};
    return *labelRegistry;
}

// Copies exactly sizeof rec bytes, the 8 identifier and 3 authentication chars, so "NETSCAPE2.0"
// fills the record and its terminating NUL is left out.
TGIFApplicationRec AppRec(const char* text)
{
    TGIFApplicationRec rec;
    std::memcpy(&rec, text, sizeof rec);
    return rec;
}

// Both identifiers map to the looping class. Entries added later are searched first.
std::vector<AppEntry>& AppIds()
{
    if (!appRegistry)
        appRegistry = new std::vector<AppEntry>{{AppRec("NETSCAPE2.0"), &TGIFAppExtNSLoop::Class},
                                                {AppRec("ANIMEXTS1.0"), &TGIFAppExtNSLoop::Class}};
    return *appRegistry;
}

// One creator per class. Each creator only constructs the object for the frame; reading its bytes
// is left to LoadFromStream.
template <class T> TGIFExtension* CreateExtension(TGIFSubImage* frame) { return new T(frame); }

// Each string's size plus overhead goes to ChargeRecordBytes as the string is read, when there is
// an owning image. The list is cleared only after every string has been read, so if the read
// throws, the old lines stay.
void ReadLines(TGIFByteStream& stream, TStringList* lines, TGIFImage* image)
{
    std::vector<AnsiString> read;
    ReadStringBlocks(stream, read, [image](int size) {
        if (image)
            image->ChargeRecordBytes(kRecordOverhead + sizeof(AnsiString) + size);
    });
    lines->Clear();
    for (const AnsiString& line : read)
        lines->Add(line);
}

void WriteLines(TGIFByteStream& stream, TStringList* lines)
{
    std::vector<AnsiString> text;
    for (int i = 0; i < lines->Count(); ++i)
        text.push_back(lines->Strings(i));
    WriteStringBlocks(stream, text);
}

// Cuts to length and then pads with spaces: "AB" at 3 gives "AB ", and "ABCDEFGHIJ" at 8 gives
// "ABCDEFGH". This keeps the memcpy callers from reading past the string.
AnsiString Padded(const AnsiString& text, int length)
{
    AnsiString result = text.SubString(1, length);
    while (result.Length() < length)
        result += ' ';
    return result;
}

}  // namespace

const TGIFExtensionClass TGIFGraphicControlExtension::Class{
    "TGIFGraphicControlExtension", &CreateExtension<TGIFGraphicControlExtension>, nullptr};
const TGIFExtensionClass TGIFTextExtension::Class{"TGIFTextExtension",
                                                  &CreateExtension<TGIFTextExtension>, nullptr};
const TGIFExtensionClass TGIFCommentExtension::Class{
    "TGIFCommentExtension", &CreateExtension<TGIFCommentExtension>, nullptr};
// The application base class is abstract, since SaveData and LoadData are pure, so its creator
// makes an unknown-application extension, which keeps the data blocks as read.
const TGIFExtensionClass TGIFApplicationExtension::Class{
    "TGIFApplicationExtension", &CreateExtension<TGIFUnknownAppExtension>,
    &TGIFApplicationExtension::FindSubExtension};
const TGIFExtensionClass TGIFUnknownAppExtension::Class{
    "TGIFUnknownAppExtension", &CreateExtension<TGIFUnknownAppExtension>, nullptr};
const TGIFExtensionClass TGIFAppExtNSLoop::Class{"TGIFAppExtNSLoop",
                                                 &CreateExtension<TGIFAppExtNSLoop>, nullptr};

// After this runs, a later Labels() or AppIds() call rebuilds a list that holds only the built-in
// entries.
void FreeExtensionRegistries()
{
    delete labelRegistry;
    labelRegistry = nullptr;
    delete appRegistry;
    appRegistry = nullptr;
}

void TGIFTrailer::SaveToStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    // 0x3B is the byte that LoadFromStream below expects as the trailer.
    WriteStreamByte(adapter, 0x3B);
}

// A missing byte at the end of the stream is accepted silently. A wrong byte only warns.
void TGIFTrailer::LoadFromStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    uint8_t byte = 0;
    if (TryReadStreamByte(adapter, byte) && byte != 0x3B)
        Warning(gsWarning, "Invalid Image trailer");
}

// A null frame gives an extension with no owner image and no owner frame. The methods that reach
// OwnerFrame unchecked need a frame.
TGIFExtension::TGIFExtension(TGIFSubImage* frame)
    : TGIFItem(frame ? frame->Image() : nullptr), OwnerFrame(frame)
{
}

TGIFExtension::~TGIFExtension()
{
    // Removes itself from the frame's list so the list never keeps a pointer to a freed extension.
    if (OwnerFrame)
        OwnerFrame->Extensions()->Remove(this);
}

// Duplicates are allowed, and the latest registration of a label wins in FindExtension.
void TGIFExtension::RegisterExtension(uint8_t label, const TGIFExtensionClass* extensionClass)
{
    Labels().push_back(LabelEntry{label, extensionClass});
}

const TGIFExtensionClass* TGIFExtension::FindExtension(TGIFByteStream& stream)
{
    // The label and any bytes read by FindSubExtension are consumed only to choose the class. The
    // position is restored at the end so LoadFromStream reads the header again.
    const int64_t start = stream.GetPosition();
    uint8_t label = 0;
    if (!TryReadStreamByte(stream, label))
        return nullptr;
    const TGIFExtensionClass* found = nullptr;
    const std::vector<LabelEntry>& labels = Labels();
    // The search runs from the end, so registered classes take precedence over the built-in ones.
    for (auto entry = labels.rbegin(); entry != labels.rend(); ++entry) {
        if (entry->Label == label) {
            found = entry->Class;
            break;
        }
    }
    // Narrow the class while it names a sub-class of its own. Registered classes that name each
    // other would narrow for ever; no chain of sub-classes is eight long.
    for (int depth = 0; found && found->FindSubExtension && depth < 8; ++depth) {
        const TGIFExtensionClass* sub = found->FindSubExtension(stream);
        // The application class answers itself for block sizes it does not narrow, and this ends
        // the loop at once.
        if (sub == found)
            break;
        found = sub;
    }
    stream.SetPosition(start);
    return found;
}

// A colour added to the frame's table changes the image, whose handlers may free it with the
// frame and this extension.
bool TGIFExtension::AddToFrameColors(TColor color, int& index)
{
    // AddUnique yields the existing index of an equal colour or appends the colour, so setting the
    // same colour twice does not grow the map.
    return Survives([&] { index = OwnerFrame->ActiveColorMap()->AddUnique(Color2RGB(color)); });
}

void TGIFExtension::ReadExtensionHeader(TGIFByteStream& stream)
{
    uint8_t header[2];
    ReadExactly(stream, header, 2);
    if (header[0] != 0x21)
        RaiseGIFError(sBadExtensionIntroducer);
    // A mismatched label means the caller created the wrong class for these bytes, so this raises
    // rather than warns.
    if (header[1] != GetExtensionType())
        RaiseGIFError("Internal error: Extension Instance does not match Extension Label");
}

void TGIFExtension::WriteExtensionHeader(TGIFByteStream& stream)
{
    const uint8_t header[2] = {0x21, GetExtensionType()};
    stream.WriteBuffer(header, 2);
}

// Only the first control block made for a frame becomes its ControlExtension. Later ones stay in
// the list without replacing it.
TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* frame)
    : TGIFExtension(frame)
{
    if (frame && !frame->ControlExtension)
        frame->ControlExtension = this;
}

// The frame's own block is the first of its list. When it goes, the next control block left in
// the list becomes the frame's own, as it does when the saved file is read again; without one, a
// frame still marked transparent by a later block would take its transparent colour as index 0
// in memory and the later block's index once saved and read again.
// Likewise a frame is transparent while any of its control blocks is, as the file reads back:
// a transparent block going clears the frame's transparency only when no other one remains.
TGIFGraphicControlExtension::~TGIFGraphicControlExtension()
{
    if (!OwnerFrame)
        return;
    // The flag is recomputed from the blocks that remain, not simply cleared.
    if (Transparent())
        OwnerFrame->TransparentFlag = OtherControlBlock(true) != nullptr;
    if (OwnerFrame->ControlExtension == this)
        OwnerFrame->ControlExtension = OtherControlBlock(false);
    DropFrameRendering();
}

// The frame's bitmap and mask are made from its transparency: they go with every change of it.
void TGIFGraphicControlExtension::DropFrameRendering()
{
    if (!OwnerFrame)
        return;
    OwnerFrame->FreeBitmap();
    OwnerFrame->FreeMask();
}

// A linear scan in list order. The dynamic_cast skips extensions of other kinds.
TGIFGraphicControlExtension* TGIFGraphicControlExtension::OtherControlBlock(bool transparent) const
{
    TGIFExtensionList* list = OwnerFrame->Extensions();
    for (int i = 0; list && i < list->GetCount(); ++i) {
        auto* control = dynamic_cast<TGIFGraphicControlExtension*>(list->GetExtension(i));
        if (control && control != this && (!transparent || control->Transparent()))
            return control;
    }
    return nullptr;
}

void TGIFGraphicControlExtension::SaveToStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    WriteExtensionHeader(adapter);
    // The six bytes are the size byte, the packed flags, the delay low and high bytes, the
    // transparent index and a zero terminator, as the default {4,0,0,0,0,0} shows.
    adapter.WriteBuffer(ControlBlock, 6);
}

void TGIFGraphicControlExtension::LoadFromStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    ReadExtensionHeader(adapter);
    // A short read warns and returns before the frame is marked transparent.
    if (adapter.Read(ControlBlock, 6) != 6) {
        Warning(gsWarning, sPrematureEnd);
        return;
    }
    CheckControlBlockSize(ControlBlock[0], [this](TGIFSeverity severity, const AnsiString& message) {
        Warning(severity, message);
    });
    // This only ever sets the flag. Clearing it is left to the setter and the destructor, because
    // another block may still be transparent.
    if (Transparent() && OwnerFrame)
        OwnerFrame->TransparentFlag = true;
}

void TGIFGraphicControlExtension::SetTransparent(bool transparent)
{
    // Bit 0 is transparency. Changing it also sets the frame's flag and frees the rendering that
    // was made from the old value.
    ControlBlock[1] = static_cast<uint8_t>((ControlBlock[1] & ~1) | (transparent ? 1 : 0));
    if (OwnerFrame)
        OwnerFrame->TransparentFlag = transparent;
    DropFrameRendering();
}

void TGIFGraphicControlExtension::SetUserInput(bool userInput)
{
    // Bit 1 is the user-input flag.
    ControlBlock[1] = static_cast<uint8_t>((ControlBlock[1] & ~2) | (userInput ? 2 : 0));
}

void TGIFGraphicControlExtension::SetDisposal(int disposal)
{
    // The disposal takes bits 2 to 4: disposal 2 gives 0x08, and 9 is masked to 1 and gives 0x04.
    ControlBlock[1] = static_cast<uint8_t>((ControlBlock[1] & ~0x1C) | ((disposal & 7) << 2));
}

void TGIFGraphicControlExtension::SetDelay(int delay)
{
    // Little-endian 16-bit: a delay of 300 stores 0x2C and then 0x01. Values above 65535 lose
    // their high bits.
    ControlBlock[2] = static_cast<uint8_t>(delay);
    ControlBlock[3] = static_cast<uint8_t>(delay >> 8);
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int index)
{
    TGIFColorMap* map = OwnerFrame ? OwnerFrame->ActiveColorMap() : nullptr;
    // This is checked only when there is a non-empty map. For example, with 16 colours, index 20
    // warns and becomes 0. With no frame or an empty map, the index is stored as given, cut to a
    // byte.
    if (map && map->Count() > 0 && index >= map->Count()) {
        // If a warning handler freed this extension, nothing more may be touched.
        if (!Survives([&] { Warning(gsWarning, "Invalid color index"); }))
            return;
        index = 0;
    }
    ControlBlock[4] = static_cast<uint8_t>(index);
    DropFrameRendering();
}

TColor TGIFGraphicControlExtension::TransparentColor()
{
    // This needs an owner frame.
    return OwnerFrame->ActiveColorMap()->GetColor(TransparentColorIndex());
}

// This sets only the index. It does not set the transparent bit.
void TGIFGraphicControlExtension::SetTransparentColor(TColor color)
{
    int index = 0;
    if (!AddToFrameColors(color, index))
        return;
    ControlBlock[4] = static_cast<uint8_t>(index);
    DropFrameRendering();
}

TGIFTextExtension::TGIFTextExtension(TGIFSubImage* frame)
    : TGIFExtension(frame), TextLines(new TStringList)
{
}

TGIFTextExtension::~TGIFTextExtension()
{
    TObject::Free(TextLines);
}

void TGIFTextExtension::SaveToStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    WriteExtensionHeader(adapter);
    // The 13 bytes are a size byte of 12 followed by the grid, cell and colour fields that the
    // accessors below index.
    adapter.WriteBuffer(TextBlock, 13);
    WriteLines(adapter, TextLines);
}

void TGIFTextExtension::LoadFromStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    ReadExtensionHeader(adapter);
    ReadExactly(adapter, TextBlock, 13);
    ReadLines(adapter, TextLines, OwnerImage);
}

// Index n is the little-endian pair at bytes 2n-1 and 2n: index 1 is bytes 1 and 2, and index 4 is
// bytes 7 and 8.
int TGIFTextExtension::GetBounds(int index) const
{
    if (index < 1 || index > 4)
        return 0;
    return TextBlock[2 * index - 1] | (TextBlock[2 * index] << 8);
}

void TGIFTextExtension::SetBounds(int index, int value)
{
    if (index < 1 || index > 4)
        return;
    TextBlock[2 * index - 1] = static_cast<uint8_t>(value);
    TextBlock[2 * index] = static_cast<uint8_t>(value >> 8);
}

int TGIFTextExtension::GetCharacter(int index) const
{
    // Index 1 is byte 9 and index 2 is byte 10.
    return index == 1 || index == 2 ? TextBlock[8 + index] : 0;
}

void TGIFTextExtension::SetCharacter(int index, int value)
{
    if (index == 1 || index == 2)
        TextBlock[8 + index] = static_cast<uint8_t>(value);
}

int TGIFTextExtension::GetColorIndex(int index) const
{
    // Index 1 is byte 11 and index 2 is byte 12.
    return index == 1 || index == 2 ? TextBlock[10 + index] : 0;
}

void TGIFTextExtension::SetColorIndex(int index, int value)
{
    if (index == 1 || index == 2)
        TextBlock[10 + index] = static_cast<uint8_t>(value);
}

TColor TGIFTextExtension::ForegroundColor()
{
    // This needs an owner frame, because it reads that frame's active map.
    return OwnerFrame->ActiveColorMap()->GetColor(GetColorIndex(1));
}

void TGIFTextExtension::SetForegroundColor(TColor color)
{
    int index = 0;
    if (AddToFrameColors(color, index))
        SetColorIndex(1, index);
}

TColor TGIFTextExtension::BackgroundColor()
{
    return OwnerFrame->ActiveColorMap()->GetColor(GetColorIndex(2));
}

void TGIFTextExtension::SetBackgroundColor(TColor color)
{
    int index = 0;
    if (AddToFrameColors(color, index))
        SetColorIndex(2, index);
}

TGIFCommentExtension::TGIFCommentExtension(TGIFSubImage* frame)
    : TGIFExtension(frame), TextLines(new TStringList)
{
}

TGIFCommentExtension::~TGIFCommentExtension()
{
    TObject::Free(TextLines);
}

void TGIFCommentExtension::SaveToStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    WriteExtensionHeader(adapter);
    // A comment has no fixed part. Only the header and the text sub-blocks follow.
    WriteLines(adapter, TextLines);
}

void TGIFCommentExtension::LoadFromStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    ReadExtensionHeader(adapter);
    ReadLines(adapter, TextLines, OwnerImage);
}

void TGIFApplicationExtension::SaveToStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    WriteExtensionHeader(adapter);
    // An 11 is always written, so a block read with size 10 comes back with size 11 and a zero
    // final byte from the memset at load.
    WriteStreamByte(adapter, 11);
    adapter.WriteBuffer(&AppId, 11);
    SaveData(adapter);
}

void TGIFApplicationExtension::LoadFromStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    ReadExtensionHeader(adapter);
    const uint8_t size = ReadStreamByte(adapter);
    // A size-10 identifier is read into a zeroed record. Bytes beyond 11 are skipped, but never
    // more than the stream holds. Sizes below 10 raise.
    if (size == 10) {
        std::memset(&AppId, 0, sizeof AppId);
        ReadExactly(adapter, &AppId, 10);
    } else if (size >= 11) {
        ReadExactly(adapter, &AppId, 11);
        adapter.Skip(std::min<int64_t>(size - 11, adapter.Remaining()));
    } else {
        RaiseGIFError("Unsupported Application Extension block size");
    }
    LoadData(adapter);
}

void TGIFApplicationExtension::SetIdentifier(const AnsiString& identifier)
{
    // The identifier is padded or cut to exactly 8 bytes. SetAuthentication does the same with 3.
    std::memcpy(AppId.Identifier, Padded(identifier, 8).c_str(), 8);
}

void TGIFApplicationExtension::SetAuthentication(const AnsiString& authentication)
{
    std::memcpy(AppId.Authentication, Padded(authentication, 3).c_str(), 3);
}

void TGIFApplicationExtension::RegisterExtension(const TGIFApplicationRec& id,
                                                 const TGIFExtensionClass* extensionClass)
{
    // Appended. FindSubExtension searches from the end, so the latest registration for an
    // identifier wins.
    AppIds().push_back(AppEntry{id, extensionClass});
}

// A size-10 block and an unregistered identifier are unknown application extensions; a block
// of another size stays an application extension, which is read as an unknown one (so that
// every application block has a data reader). Without the size byte, or the ten bytes of a
// size-10 block, there is no class.
const TGIFExtensionClass* TGIFApplicationExtension::FindSubExtension(TGIFByteStream& stream)
{
    const int64_t start = stream.GetPosition();
    uint8_t size = 0;
    if (!TryReadStreamByte(stream, size))
        return nullptr;
    TGIFApplicationRec id{};
    if (size == 10)
        return stream.Read(&id, 10) == 10 ? &TGIFUnknownAppExtension::Class : nullptr;
    if (size == 11 && stream.Read(&id, 11) == 11) {
        const std::vector<AppEntry>& ids = AppIds();
        // All 11 bytes must match, authentication included.
        for (auto entry = ids.rbegin(); entry != ids.rend(); ++entry)
            if (std::memcmp(&entry->Id, &id, 11) == 0)
                return entry->Class;
        return &TGIFUnknownAppExtension::Class;
    }
    // Any other size, or an 11-byte identifier cut short, puts the stream back before the size
    // byte.
    stream.SetPosition(start);
    return &TGIFApplicationExtension::Class;
}

void TGIFBlock::SaveToStream(TGIFByteStream& stream)
{
    // The size byte comes first. Blocks made by LoadData hold at most 255 bytes, because their
    // size came from one byte.
    WriteStreamByte(stream, static_cast<uint8_t>(BlockData.size()));
    stream.WriteBuffer(BlockData.data(), static_cast<int>(BlockData.size()));
}

void TGIFBlock::LoadFromStream(TGIFByteStream& stream)
{
    // The block is filled to the size it was constructed with, and the read raises when fewer
    // bytes remain.
    ReadExactly(stream, BlockData.data(), static_cast<int>(BlockData.size()));
}

TGIFUnknownAppExtension::~TGIFUnknownAppExtension()
{
    FreeBlocks();
}

void TGIFUnknownAppExtension::FreeBlocks()
{
    // BlockList owns its blocks.
    for (TGIFBlock* block : BlockList)
        TObject::Free(block);
    BlockList.clear();
}

void TGIFUnknownAppExtension::SaveData(TGIFByteStream& stream)
{
    for (TGIFBlock* block : BlockList)
        block->SaveToStream(stream);
    // The zero-size block ends the sub-block chain.
    WriteStreamByte(stream, 0);
}

void TGIFUnknownAppExtension::LoadData(TGIFByteStream& stream)
{
    // Blocks from an earlier load are freed first, so loading twice does not append.
    FreeBlocks();
    uint8_t size = 0;
    // Reading stops at a zero size or at the end of the stream. A missing terminator is not an
    // error here.
    while (TryReadStreamByte(stream, size) && size != 0) {
        if (OwnerImage)
            OwnerImage->ChargeRecordBytes(2 * kRecordOverhead + sizeof(TGIFBlock) + size);
        auto* block = new TGIFBlock(size);
        // The block is not yet in BlockList, so it must be freed here before the error goes on.
        try {
            block->LoadFromStream(stream);
        } catch (...) {
            TObject::Free(block);
            throw;
        }
        BlockList.push_back(block);
    }
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* frame) : TGIFApplicationExtension(frame)
{
    // A newly made looping extension already carries its identifier, so it can be saved without
    // SetIdentifier.
    std::memcpy(&AppId, "NETSCAPE2.0", 11);
}

void TGIFAppExtNSLoop::SaveData(TGIFByteStream& stream)
{
    // Sub-block 1, with size 3, kind 1 and the count low byte first, is always written, even for
    // the default count 0.
    const uint8_t loop[4] = {3, 1, static_cast<uint8_t>(LoopCount), static_cast<uint8_t>(LoopCount >> 8)};
    stream.WriteBuffer(loop, 4);
    // Sub-block 2, with size 5, kind 2 and a 32-bit little-endian length, is written only when a
    // buffer length is set.
    if (BufferLength != 0) {
        const uint8_t buffer[6] = {5, 2, static_cast<uint8_t>(BufferLength),
                                   static_cast<uint8_t>(BufferLength >> 8),
                                   static_cast<uint8_t>(BufferLength >> 16),
                                   static_cast<uint8_t>(BufferLength >> 24)};
        stream.WriteBuffer(buffer, 6);
    }
    WriteStreamByte(stream, 0);
}

void TGIFAppExtNSLoop::LoadData(TGIFByteStream& stream)
{
    uint8_t size = 0, kind = 0;
    // A size byte with no kind byte after it ends the loop quietly.
    while (TryReadStreamByte(stream, size) && size != 0 && TryReadStreamByte(stream, kind)) {
        // This counts the bytes after the kind byte. For example, size 5 with kind 1 reads the 2
        // count bytes and then skips the 2 left over.
        int remaining = size - 1;
        uint8_t field[4];
        // Only the low three bits of the kind are compared. Other kinds read nothing and are
        // skipped whole.
        if ((kind & 7) == 1) {
            if (remaining < 2)
                RaiseGIFError("Invalid GIF data");
            ReadExactly(stream, field, 2);
            LoopCount = static_cast<uint16_t>(field[0] | (field[1] << 8));
            remaining -= 2;
        } else if ((kind & 7) == 2) {
            if (remaining < 4)
                RaiseGIFError("Invalid GIF data");
            ReadExactly(stream, field, 4);
            BufferLength = field[0] | (field[1] << 8) | (field[2] << 16) | (static_cast<uint32_t>(field[3]) << 24);
            remaining -= 4;
        }
        // The skip is clamped to what the stream still holds.
        stream.Skip(std::min<int64_t>(remaining, stream.Remaining()));
    }
}
