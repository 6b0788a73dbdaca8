/*
 * Implements the GIF items and their lists, the colour tables and the file header. Items and
 * tables send warnings to the image that owns them, and lists own their items and free them. A
 * colour map keeps up to 256 colours in a vector whose size follows its capacity. The global and
 * local maps differ only in which frames they count and remap and whose palette they drop on
 * Changed. The header owns the global map and the seven logical-screen bytes, and writes
 * signature, version, screen and table in that order. The extension list reads extensions until an
 * image separator or the trailer.
 */
#include "gif_colormap.h"

#include <algorithm>
#include <cstring>

#include "gif_dib.h"
#include "gif_error.h"
#include "gif_extensions.h"
#include "gif_image.h"

namespace {

const char* const sInvalidColorIndex = "Invalid color index";
const char* const sColorTableOverflow = "Color table overflow";

}  // namespace

// Without an owning image the warning is dropped.
void TGIFItem::Warning(TGIFSeverity severity, const AnsiString& message)
{
    if (OwnerImage)
        OwnerImage->Warning(this, severity, message);
}

// Saved into memory first: a save that fails half-way (a pixel outside its table) leaves the
// file as it was instead of a truncated picture.
void TGIFItem::SaveToFile(const AnsiString& fileName)
{
    TMemoryStream stream;
    SaveToStream(&stream);
    stream.SaveToFile(fileName);
}

void TGIFItem::LoadFromFile(const AnsiString& fileName)
{
    // The file cannot be written by others while the item is loaded from it.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

TGIFList::~TGIFList()
{
    Clear();
}

void TGIFList::Warning(TGIFSeverity severity, const AnsiString& message)
{
    if (OwnerImage)
        OwnerImage->Warning(this, severity, message);
}

// Items are written in list order, each item writing its own bytes.
void TGIFList::SaveToStream(TStream* stream)
{
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->SaveToStream(stream);
}

// The items leave the list together and are then freed first to last. Deleting item 0 while
// items remain took time in the square of their number: each deletion moved the rest of the
// list, and each item's destructor then searched it for itself (a refused picture of a hundred
// thousand extensions took seconds to free).
void TGIFList::Clear()
{
    const std::vector<void*> items(ItemList.List(), ItemList.List() + ItemList.Count());
    ItemList.Clear();
    for (void* item : items)
        TObject::Free(static_cast<TGIFItem*>(item));
}

// The item leaves the list before it is freed, as Clear does.
void TGIFList::Delete(int index)
{
    TGIFItem* item = GetItem(index);
    ItemList.Delete(index);
    TObject::Free(item);
}

// Capacity drops to 0 with the entries, so the next SetCapacity grows from nothing. Changed is not
// called here.
void TGIFColorMap::Clear()
{
    Entries.clear();
    EntryCount = 0;
    EntryCapacity = 0;
    SortedByUse = false;
}

// Never shrinks. 16 or fewer entries give 16; larger counts round up to a multiple of 32, capped
// at 256: 17 gives 32, 40 gives 64, 250 gives 256. New slots are black and existing colours are
// kept.
void TGIFColorMap::SetCapacity(int n)
{
    if (n < EntryCapacity)
        return;
    int capacity = n <= 16 ? 16 : (n + 31) / 32 * 32;
    capacity = std::min(capacity, 256);
    EntryCapacity = capacity;
    Entries.resize(capacity, TGIFColor{0, 0, 0});
}

// A negative count would leave the table counting entries it does not have: it is refused
// as the lists refuse one, before anything changes.
void TGIFColorMap::LoadFromStream(TStream* stream, int n)
{
    if (n < 0) ListCountError(n);
    // Raised before Clear, so an oversized count leaves the table as it was.
    if (n > 256)
        RaiseGIFError(sColorTableOverflow);
    Clear();
    SetCapacity(n);
    TGIFStreamAdapter adapter(stream);
    ReadExactly(adapter, Entries.data(), 3 * n);
    // Set only after the read succeeds, so a short stream leaves the table cleared with no entries
    // counted.
    EntryCount = n;
}

void TGIFColorMap::SaveToStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    WriteColorTable(adapter, Colors());
}

// When sorted by use, the search runs first to last so the most used duplicate wins; otherwise it
// runs last to first so the newest wins. Red at 2 and 5 gives 2 sorted and 5 unsorted.
int TGIFColorMap::IndexOf(const TGIFColor& color) const
{
    if (SortedByUse) {
        for (int i = 0; i < EntryCount; ++i)
            if (Entries[i] == color)
                return i;
        return -1;
    }
    for (int i = EntryCount - 1; i >= 0; --i)
        if (Entries[i] == color)
            return i;
    return -1;
}

// At 16 of 16 entries, SetCapacity(17) grows the table to 32. The new colour breaks any use order,
// so the sort flag drops and Changed clears the owner's palette.
int TGIFColorMap::Add(const TGIFColor& color)
{
    if (EntryCount >= 256)
        RaiseGIFError(sColorTableOverflow);
    if (EntryCount >= EntryCapacity)
        SetCapacity(EntryCount + 1);
    const int index = EntryCount++;
    Entries[index] = color;
    SortedByUse = false;
    Changed();
    return index;
}

// An existing colour adds nothing and calls no Changed.
int TGIFColorMap::AddUnique(const TGIFColor& color)
{
    const int index = IndexOf(color);
    return index >= 0 ? index : Add(color);
}

// Changed runs after the clear so the owner drops a palette built from these colours.
void TGIFColorMap::BeforeDestruction()
{
    Clear();
    Changed();
    TPersistent::BeforeDestruction();
}

void TGIFColorMap::CheckIndex(int index) const
{
    if (index < 0 || index >= EntryCount)
        RaiseGIFError(sInvalidColorIndex);
}

// Later colours move down one index. The black filler keeps the vector as long as the capacity.
void TGIFColorMap::Delete(int index)
{
    CheckIndex(index);
    Entries.erase(Entries.begin() + index);
    Entries.push_back(TGIFColor{0, 0, 0});
    --EntryCount;
    SortedByUse = false;
    Changed();
}

// The warning's handler may free the table (with its frame or its image): the table is then
// read no more, and the call answers from what it held before the warning.
TColor TGIFColorMap::GetColor(int index)
{
    // An index out of range warns and answers entry 0: with 3 colours, index 7 gives colour 0.
    if (index >= 0 && index < EntryCount)
        return RGB2Color(Entries[index]);
    const int countBefore = EntryCount;
    const TGIFColor firstBefore = countBefore > 0 ? Entries[0] : TGIFColor{0, 0, 0};
    // The watch reports whether the table ended while the warning's handler ran.
    const TLifeline::TWatch watch(lifeline_);
    Warning(gsWarning, sInvalidColorIndex);
    const bool freed = watch.Ended();
    if ((freed ? countBefore : EntryCount) == 0)
        RaiseGIFError("Color table is empty");
    return RGB2Color(freed ? firstBefore : Entries[0]);
}

// Unlike GetColor, a bad index raises instead of warning.
void TGIFColorMap::SetColor(int index, TColor color)
{
    CheckIndex(index);
    Entries[index] = Color2RGB(color);
    Changed();
}

void TGIFColorMap::ImportPalette(HPALETTE palette)
{
    Clear();
    const std::vector<TGIFColor> colors = PaletteColors(palette);
    // An empty palette leaves the table cleared without a Changed call.
    if (colors.empty())
        return;
    SetCapacity(static_cast<int>(colors.size()));
    std::copy(colors.begin(), colors.end(), Entries.begin());
    EntryCount = static_cast<int>(colors.size());
    Changed();
}

void TGIFColorMap::ImportColorMap(const TGIFColor* table, int n)
{
    n = std::min(n, 256);
    // The copy is taken before Clear: a table pointing into this map's own entries would be
    // overwritten with black when they are resized. Counts are capped at 256 and negative ones
    // count as none.
    const std::vector<TGIFColor> copy(table, table + std::max(n, 0));
    Clear();
    if (n <= 0)
        return;
    SetCapacity(n);
    std::copy(copy.begin(), copy.end(), Entries.begin());
    EntryCount = n;
    Changed();
}

void TGIFColorMap::ImportColorTable(const RGBQUAD* quads, int n)
{
    Clear();
    n = std::min(n, 256);
    if (n <= 0)
        return;
    SetCapacity(n);
    for (int i = 0; i < n; ++i)
        Entries[i] = TGIFColor{quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue};
    EntryCount = n;
    Changed();
}

void TGIFColorMap::ImportDIBColors(HDC dc)
{
    Clear();
    RGBQUAD quads[256];
    // Reads up to 256 entries of the colour table of the DIB selected into the device context; 0
    // entries leaves the table empty.
    const UINT n = GetDIBColorTable(dc, 0, 256, quads);
    ImportColorTable(quads, static_cast<int>(n));
    Changed();
}

HPALETTE TGIFColorMap::ExportPalette() const
{
    if (EntryCount == 0)
        return nullptr;
    // PC_NOCOLLAPSE asks GDI not to match these entries to existing system palette colours.
    return CreateColorPalette(Colors(), PC_NOCOLLAPSE);
}

std::vector<TGIFColor> TGIFColorMap::FullTable() const
{
    // Always 256 entries: the used colours, then black.
    std::vector<TGIFColor> table(256, TGIFColor{0, 0, 0});
    std::copy(Entries.begin(), Entries.begin() + EntryCount, table.begin());
    return table;
}

void TGIFColorMap::Assign(TPersistent* source)
{
    auto* other = dynamic_cast<TGIFColorMap*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Clearing first would empty a map assigned to itself.
    if (other == this)
        return;
    Clear();
    // Capacity and sort flag are copied with the colours, so the copy sorts and grows as the
    // source does.
    EntryCapacity = other->EntryCapacity;
    EntryCount = other->EntryCount;
    SortedByUse = other->SortedByUse;
    Entries.assign(EntryCapacity, TGIFColor{0, 0, 0});
    std::copy(other->Entries.begin(), other->Entries.begin() + EntryCount, Entries.begin());
    Changed();
}

namespace {

// Quicksort by descending use count: items above the pivot go left. It recurses on the left part
// and loops on the right. Equal counts may swap places.
void SortByUse(TUsageCount* entries, int lo, int hi)
{
    while (lo < hi) {
        int i = lo, j = hi;
        const int pivot = entries[(lo + hi) / 2].UseCount;
        while (i <= j) {
            while (entries[i].UseCount > pivot)
                ++i;
            while (entries[j].UseCount < pivot)
                --j;
            if (i <= j)
                std::swap(entries[i++], entries[j--]);
        }
        if (lo < j)
            SortByUse(entries, lo, j);
        lo = i;
    }
}

}  // namespace

// Orders the table by use, most used first, remaps every pixel and drops unused trailing colours.
// Only 0 or 1 entries answer false.
bool TGIFColorMap::DoOptimize()
{
    if (EntryCount <= 1)
        return false;
    // Set before anything else, so even a table already in order is marked sorted, which makes the
    // header write version 89a and the sort bit.
    SortedByUse = true;
    TUsageCount histogram[256];
    BuildHistogram(histogram);
    SortByUse(histogram, 0, EntryCount - 1);
    bool inOrder = true;
    for (int k = 0; k < EntryCount; ++k)
        inOrder = inOrder && histogram[k].SourceIndex == k;
    // Already in order: no remapping and no Changed call.
    if (inOrder)
        return true;
    int map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = 0;
    for (int k = 0; k < EntryCount; ++k)
        map[histogram[k].SourceIndex] = k;
    MapImages(map);
    // The old colours are copied first because the permutation overwrites entries still to be
    // read.
    const std::vector<TGIFColor> old = Entries;
    for (int i = 0; i < EntryCount; ++i)
        Entries[map[i]] = old[i];
    // Counts are descending, so every entry after the first unused one is unused too; the count is
    // cut there. With 2, 9, 0 it becomes 2.
    for (int k = 0; k < EntryCount; ++k) {
        if (histogram[k].UseCount == 0) {
            EntryCount = k;
            break;
        }
    }
    Changed();
    return true;
}

namespace {

// Counts the pixels of a frame into the histogram; values beyond the table count nowhere.
void CountFrame(TGIFSubImage* frame, TUsageCount* histogram, int entries)
{
    const uint8_t* pixels = frame->Data();
    for (int i = 0; i < frame->DataSize(); ++i)
        if (pixels[i] < entries)
            ++histogram[pixels[i]].UseCount;
}

// Rewrites pixel bytes in place, and the transparent index with them, then drops the frame's
// bitmap and mask, which hold the old indexes.
void MapFrame(TGIFSubImage* frame, const int* map, int entries)
{
    uint8_t* pixels = frame->Data();
    for (int i = 0; i < frame->DataSize(); ++i)
        if (pixels[i] < entries)
            pixels[i] = static_cast<uint8_t>(map[pixels[i]]);
    if (frame->TransparentFlag && frame->GraphicControlExtension()) {
        const int index = frame->GraphicControlExtension()->TransparentColorIndex();
        if (index < entries)
            frame->GraphicControlExtension()->ControlBlock[4] = static_cast<uint8_t>(map[index]);
    }
    frame->FreeBitmap();
    frame->FreeMask();
}

void InitHistogram(TUsageCount* histogram)
{
    // Each slot starts at count 0 with its own index as source.
    for (int i = 0; i < 256; ++i)
        histogram[i] = TUsageCount{0, i};
}

}  // namespace

void TGIFGlobalColorMap::Warning(TGIFSeverity severity, const AnsiString& message)
{
    if (OwnerHeader && OwnerHeader->Image())
        OwnerHeader->Image()->Warning(this, severity, message);
}

// Only frames drawing with this global table are counted; frames with their own local table are
// skipped.
void TGIFGlobalColorMap::BuildHistogram(TUsageCount* histogram)
{
    InitHistogram(histogram);
    TGIFImage* image = OwnerHeader->Image();
    for (int i = 0; image && i < image->FrameCount(); ++i)
        if (image->Frame(i)->ActiveColorMap() == this)
            CountFrame(image->Frame(i), histogram, EntryCount);
}

void TGIFGlobalColorMap::MapImages(const int* map)
{
    TGIFImage* image = OwnerHeader->Image();
    for (int i = 0; image && i < image->FrameCount(); ++i)
        if (image->Frame(i)->ActiveColorMap() == this)
            MapFrame(image->Frame(i), map, EntryCount);
}

bool TGIFGlobalColorMap::Optimize()
{
    TGIFImage* image = OwnerHeader->Image();
    // Without an image or any frame there are no pixels to count, and the table stays as it is.
    if (!image || image->FrameCount() == 0)
        return false;
    return DoOptimize();
}

// The image's palette was built from these colours, so it is dropped.
void TGIFGlobalColorMap::Changed()
{
    if (OwnerHeader && OwnerHeader->Image())
        OwnerHeader->Image()->SetPalette(nullptr);
}

void TGIFLocalColorMap::Warning(TGIFSeverity severity, const AnsiString& message)
{
    if (Frame && Frame->Image())
        Frame->Image()->Warning(this, severity, message);
}

void TGIFLocalColorMap::BuildHistogram(TUsageCount* histogram)
{
    InitHistogram(histogram);
    CountFrame(Frame, histogram, EntryCount);
}

void TGIFLocalColorMap::MapImages(const int* map)
{
    MapFrame(Frame, map, EntryCount);
}

bool TGIFLocalColorMap::Optimize()
{
    return DoOptimize();
}

void TGIFLocalColorMap::Changed()
{
    if (Frame)
        Frame->SetPalette(nullptr);
}

// The map is created before Clear, which reaches into it.
TGIFHeader::TGIFHeader(TGIFImage* image) : TGIFItem(image), GlobalMap(new TGIFGlobalColorMap(this))
{
    Clear();
}

void TGIFHeader::BeforeDestruction()
{
    // FreeAndNil nulls the pointer, so the destructor's delete then frees nothing.
    FreeAndNil(GlobalMap);
    TGIFItem::BeforeDestruction();
}

// Deleted as its image goes, the header takes its table along without a word: the image drops
// its palette itself.
TGIFHeader::~TGIFHeader()
{
    delete GlobalMap;
}

void TGIFHeader::Clear()
{
    GlobalMap->Clear();
    // Zeroing all seven bytes also clears the global-table flag.
    std::memset(LogicalScreen.Bytes, 0, sizeof LogicalScreen.Bytes);
}

void TGIFHeader::Assign(TPersistent* source)
{
    if (auto* header = dynamic_cast<TGIFHeader*>(source)) {
        GlobalMap->Assign(header->GlobalMap);
        LogicalScreen = header->LogicalScreen;
    } else if (auto* map = dynamic_cast<TGIFColorMap*>(source)) {
        // A bare colour map clears the screen bytes, then becomes the global table.
        Clear();
        GlobalMap->Assign(map);
    } else {
        TPersistent::Assign(source);
    }
}

TGIFVersion TGIFHeader::GetVersion()
{
    // The sort flag and aspect ratio exist only in GIF89a, so either one forces that version.
    return GlobalMap->SortedByUse || GetAspectRatio() != 0 ? gv89a : gv87a;
}

void TGIFHeader::SetWidth(int width)
{
    // Little-endian 16 bits: 300 gives bytes 0x2C, 0x01.
    LogicalScreen.Bytes[0] = static_cast<uint8_t>(width);
    LogicalScreen.Bytes[1] = static_cast<uint8_t>(width >> 8);
}

void TGIFHeader::SetHeight(int height)
{
    LogicalScreen.Bytes[2] = static_cast<uint8_t>(height);
    LogicalScreen.Bytes[3] = static_cast<uint8_t>(height >> 8);
}

TColor TGIFHeader::GetBackgroundColor()
{
    return GlobalMap->GetColor(GetBackgroundColorIndex());
}

// A colour added to the table changes the image, whose handlers may free it with the header.
void TGIFHeader::SetBackgroundColor(TColor color)
{
    int index = 0;
    // The index is stored only if the header outlives adding the colour.
    if (Survives([&] { index = GlobalMap->AddUnique(Color2RGB(color)); }))
        SetBackgroundColorIndex(index);
}

void TGIFHeader::SetBackgroundColorIndex(int index)
{
    // An index past an empty table is stored as it is. Past a non-empty one it warns and falls
    // back to 0: with 4 colours, index 9 stores 0.
    if (GlobalMap->Count() > 0 && index >= GlobalMap->Count()) {
        if (!Survives([&] { Warning(gsWarning, sInvalidColorIndex); }))
            return;
        index = 0;
    }
    LogicalScreen.Bytes[5] = static_cast<uint8_t>(index);
}

void TGIFHeader::Prepare()
{
    uint8_t packed = 0;
    if (GlobalMap->Count() > 0)
        packed = GlobalMap->SortedByUse ? 0x88 : 0x80;
    const int resolution = OwnerImage ? OwnerImage->GetColorResolution() : GetColorResolution();
    const int bits = OwnerImage ? OwnerImage->GetBitsPerPixel() : GetBitsPerPixel();
    // The resolution goes in bits 4 to 6 and bits minus one in bits 0 to 2. Resolution 7 and 8
    // bits give 0x77, or 0xF7 with an unsorted table.
    packed += ((resolution * 16) & 0x70) + ((bits - 1) & 7);
    LogicalScreen.Bytes[4] = packed;
}

void TGIFHeader::SaveToStream(TStream* stream)
{
    // An unknown version raises before any byte is written.
    const TGIFVersion version = OwnerImage ? OwnerImage->GetVersion() : GetVersion();
    if (version == gvUnknown)
        RaiseGIFError("Unsupported GIF version");
    Prepare();
    TGIFStreamAdapter adapter(stream);
    adapter.WriteBuffer("GIF", 3);
    adapter.WriteBuffer(GIFVersions[version], 3);
    adapter.WriteBuffer(LogicalScreen.Bytes, 7);
    // The size field follows the frame that needs the most bits, so a local table larger
    // than the global one makes the global table longer than its colours: pad it with black.
    if (LogicalScreen.HasGlobalTable())
        WriteColorTable(adapter, GlobalMap->Colors(), LogicalScreen.GlobalTableSize());
}

void TGIFHeader::LoadFromStream(TStream* stream)
{
    TGIFStreamAdapter adapter(stream);
    ReadGIFSignature(adapter);
    ReadExactly(adapter, LogicalScreen.Bytes, 7);
    // The size is checked before the table is read.
    CheckImageSize(LogicalScreen.Width(), LogicalScreen.Height());
    if (LogicalScreen.HasGlobalTable())
        GlobalMap->LoadFromStream(stream, LogicalScreen.GlobalTableSize());
    else
        GlobalMap->Clear();
}

TGIFExtension* TGIFExtensionList::GetExtension(int index) const
{
    return static_cast<TGIFExtension*>(GetItem(index));
}

void TGIFExtensionList::SetExtension(int index, TGIFExtension* extension)
{
    SetItem(index, extension);
}

namespace {

// The largest extension object with its place in the list.
constexpr int64_t kExtensionRecordBytes = 128;

}  // namespace

// Reads extensions until an image separator (0x2C) or trailer (0x3B). It leaves the stream on the
// byte that stopped it, so the next reader sees it. The end of the stream returns quietly. The
// parent is passed on only when it is a frame.
void TGIFExtensionList::LoadFromStream(TStream* stream, TObject* parent)
{
    auto* frame = dynamic_cast<TGIFSubImage*>(parent);
    TGIFStreamAdapter adapter(stream);
    uint8_t byte = 0;
    if (!TryReadStreamByte(adapter, byte))
        return;
    while (byte != 0x2C && byte != 0x3B) {
        if (byte != 0x21) {
            // A stray byte only warns and stops the loop, but an unrecognised extension label
            // raises.
            Warning(gsWarning, sBadExtensionIntroducer);
            break;
        }
        const TGIFExtensionClass* extensionClass = TGIFExtension::FindExtension(adapter);
        if (!extensionClass)
            RaiseGIFError(sUnknownExtension);
        adapter.Skip(-1);
        // The image is charged for the object before it is created.
        if (OwnerImage)
            OwnerImage->ChargeRecordBytes(kRecordOverhead + kExtensionRecordBytes);
        TGIFExtension* extension = extensionClass->Create(frame);
        try {
            extension->LoadFromStream(stream);
        } catch (...) {
            // Not yet in the list, the extension would otherwise never be freed.
            TObject::Free(extension);
            throw;
        }
        Add(extension);
        if (!TryReadStreamByte(adapter, byte))
            return;
    }
    adapter.Skip(-1);
}
