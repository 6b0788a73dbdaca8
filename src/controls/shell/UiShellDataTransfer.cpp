/*
 * Implements OLE data transfer for the shell controls. A FORMATETC list comes with a
 * reference-counted enumerator, and builders pack item lists and file names into movable global
 * blocks, with a reader that checks an item-list array block against its size. A data object
 * builds both blocks once when it is constructed and hands a fresh copy to each GetData. A drop
 * source follows one mouse button. Every block goes through NewBlock and TGlobalLock: allocation
 * zero-fills, the lock ends with its scope, and a failure leaves the handle null. The enumerator,
 * drop source and data object each delete themselves when their count reaches zero.
 */
#include "UiShellDataTransfer.h"

#include <algorithm>
#include <cstring>

#include "UiShellLocator.h"
#include "UiShellMenus.h"
#include "UiShellUtils.h"
#include "cl_except.h"
#include "cl_hourglass.h"

namespace {

// The three mouse buttons; XOR with the drag button leaves the two buttons whose press cancels a
// drag.
constexpr DWORD kMouseButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

// A locked global block, unlocked with the guard.
class TGlobalLock {
public:
    // bytes_ is null when GlobalLock fails, and the destructor then skips GlobalUnlock.
    explicit TGlobalLock(HGLOBAL block)
        : block_(block), bytes_(static_cast<BYTE*>(GlobalLock(block))) {}
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;
    ~TGlobalLock() {
        if (bytes_) GlobalUnlock(block_);
    }
    BYTE* Bytes() const { return bytes_; }

private:
    HGLOBAL block_;
    BYTE* bytes_;
};

// Whether a whole list, up to its terminator, lies in the block at the offset. The offset is
// compared with what is left of the block, never summed first: a sum would wrap for an offset
// near the top of a 32-bit size and point before the block.
bool IsListAt(const BYTE* bytes, SIZE_T size, SIZE_T offset) {
    // Each entry starts with a USHORT byte count that includes the count itself. For example, with
    // size 20 and offset 10, a count of 6 moves to 16, and at 16 a zero count within the 4
    // remaining bytes ends the list: true.
    while (offset < size && size - offset >= sizeof(USHORT)) {
        const USHORT count = *reinterpret_cast<const USHORT*>(bytes + offset);
        if (count == 0) return true;
        // A count of 0 or 1 cannot cover its own field, and offset would not pass it, so the list
        // is rejected instead of looping.
        if (count < sizeof(USHORT)) return false;
        offset += count;
    }
    return false;
}

// A new movable, zero-filled block with the bytes `fill` writes; E_OUTOFMEMORY leaves it null.
template <class Fill> HRESULT NewBlock(SIZE_T size, HGLOBAL& block, Fill fill) {
    // Zero fill supplies every byte `fill` leaves unwritten, such as the final terminators of the
    // file-drop list.
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return E_OUTOFMEMORY;
    TGlobalLock lock(block);
    // The handle is freed on lock failure, so a caller never receives a block it cannot use.
    if (!lock.Bytes()) {
        GlobalFree(block);
        block = nullptr;
        return E_OUTOFMEMORY;
    }
    // `fill` runs while the block is locked; the guard unlocks it on return.
    fill(lock.Bytes());
    return S_OK;
}

}  // namespace

void TUiFormatEtcList::Add(const std::vector<CLIPFORMAT>& formats) {
    for (CLIPFORMAT format : formats)
        records_.push_back(FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
}

const FORMATETC& TUiFormatEtcList::Items(int index) const {
    if (index < 0 || index >= Count()) ListIndexError(index);
    return records_[static_cast<size_t>(index)];
}

HRESULT TUiFormatEtcList::QueryGetData(const FORMATETC& format) const {
    // Only the content aspect is ever offered.
    if (format.dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
    HRESULT result = DV_E_FORMATETC;
    // A record with the right format but no shared medium gives DV_E_TYMED, for example HGLOBAL
    // held and ISTREAM asked. A later record that shares a medium still returns S_OK.
    for (const FORMATETC& record : records_) {
        if (record.cfFormat != format.cfFormat) continue;
        if (record.tymed & format.tymed) return S_OK;
        result = DV_E_TYMED;
    }
    return result;
}

IEnumFormatEtc_NRC* TUiFormatEtcList::GetEnumerator(IUnknown* owner) {
    // The enumerator starts at position 0 with no reference of its own; its constructor takes one
    // on `owner`.
    return new TUiFormatEtcList_IEnumFormatEtc(this, 0, owner);
}

HRESULT STDMETHODCALLTYPE TUiFormatEtcList_IEnumFormatEtc::QueryInterface(REFIID iid,
                                                                          void** object) {
    if (iid == IID_IUnknown || iid == IID_IEnumFORMATETC) {
        *object = static_cast<IEnumFormatEtc_NRC*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TUiFormatEtcList_IEnumFormatEtc::AddRef() {
    return InterlockedIncrement(&references_);
}

ULONG STDMETHODCALLTYPE TUiFormatEtcList_IEnumFormatEtc::Release() {
    const LONG count = InterlockedDecrement(&references_);
    // The destructor releases the owner, so the owner can go only after its last enumerator.
    if (count == 0) delete this;
    return count;
}

HRESULT STDMETHODCALLTYPE TUiFormatEtcList_IEnumFormatEtc::Next(ULONG count, FORMATETC* records,
                                                                ULONG* fetched) {
    ULONG copied = 0;
    // Copies at most `count` records. With 3 records at position 2, Next(2) copies one, sets
    // *fetched to 1 and returns S_FALSE.
    while (copied < count && position_ < list_->Count())
        records[copied++] = list_->Items(position_++);
    // `fetched` may be null when the caller does not need the count.
    if (fetched) *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TUiFormatEtcList_IEnumFormatEtc::Skip(ULONG count) {
    const ULONG remaining = static_cast<ULONG>(list_->Count() - position_);
    // Skipping past the end stops at the end and reports S_FALSE. For example, Skip(5) with 2
    // records left lands on Count().
    if (remaining < count) {
        position_ = list_->Count();
        return S_FALSE;
    }
    position_ += static_cast<int>(count);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TUiFormatEtcList_IEnumFormatEtc::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TUiFormatEtcList_IEnumFormatEtc::Clone(IEnumFORMATETC** clone) {
    // The clone shares the list and owner and starts at the same position; its constructor adds
    // its own reference to the owner.
    auto* copy = new TUiFormatEtcList_IEnumFormatEtc(list_, position_, owner_);
    // The one reference handed to the caller.
    copy->AddRef();
    *clone = copy;
    return S_OK;
}

HRESULT BuildHDropBlock(const std::vector<AnsiString>& names, HGLOBAL& block) {
    // MAX_PATH bytes a name, and a longer name its own length: it is carried whole instead of
    // running past the block.
    SIZE_T size = sizeof(DROPFILES) + 1;
    for (const AnsiString& name : names)
        size += std::max<SIZE_T>(MAX_PATH, static_cast<SIZE_T>(name.Length()) + 1);
    return NewBlock(size, block, [&](BYTE* bytes) {
        auto* header = reinterpret_cast<DROPFILES*>(bytes);
        // Only pFiles is set; fWide stays zero from the fill, so the names are read as 8-bit text.
        header->pFiles = sizeof(DROPFILES);
        char* text = reinterpret_cast<char*>(bytes + sizeof(DROPFILES));
        for (const AnsiString& name : names) {
            std::memcpy(text, name.c_str(), name.Length() + 1);
            text += name.Length() + 1;
        }
    });
}

HRESULT BuildIdListArrayBlock(LPCITEMIDLIST parent, const std::vector<LPCITEMIDLIST>& items,
                              HGLOBAL& block) {
    const LPCITEMIDLIST folder = OrDesktop(parent);
    const UINT count = static_cast<UINT>(items.size());
    // The CIDA layout is a 4-byte cidl plus count+1 four-byte offsets, that is 4*count+8 bytes
    // before the first list. For example, two items give a 16-byte header, and the folder list
    // starts at offset 16.
    SIZE_T size = IdListLen(folder) + 4 * count + 8;
    for (LPCITEMIDLIST item : items) size += IdListLen(item);
    return NewBlock(size, block, [&](BYTE* bytes) {
        auto* header = reinterpret_cast<CIDA*>(bytes);
        header->cidl = count;
        UINT offset = 4 * count + 8;
        // Records where the list starts, copies IdListLen(list) bytes there and moves the write
        // offset past them.
        const auto place = [&](UINT index, LPCITEMIDLIST list) {
            header->aoffset[index] = offset;
            std::memcpy(bytes + offset, list, IdListLen(list));
            offset += IdListLen(list);
        };
        // Offset 0 is always the parent folder, and the items take offsets 1 to count in their
        // order.
        place(0, folder);
        for (UINT i = 0; i < count; ++i) place(i + 1, items[i]);
    });
}

bool ReadIdListArrayBlock(const BYTE* bytes, SIZE_T size, LPCITEMIDLIST& parent,
                          std::vector<LPCITEMIDLIST>& items) {
    parent = nullptr;
    items.clear();
    // There is not even room for the count field.
    if (size < sizeof(UINT)) return false;
    const UINT count = *reinterpret_cast<const UINT*>(bytes);
    // Needs the count field and count+1 offsets, (count+2)*4 bytes; the 64-bit product cannot wrap
    // for a huge count. For example, count 3 needs at least 20 bytes.
    if (sizeof(UINT) * (2 + static_cast<unsigned long long>(count)) > size) return false;
    std::vector<LPCITEMIDLIST> lists;
    for (UINT i = 0; i <= count; ++i) {
        const UINT offset = reinterpret_cast<const UINT*>(bytes)[i + 1];
        // Any bad offset returns false before parent or items are set, so both stay empty.
        if (!IsListAt(bytes, size, offset)) return false;
        // The lists point into the caller's bytes and are valid only while those bytes are.
        lists.push_back(reinterpret_cast<LPCITEMIDLIST>(bytes + offset));
    }
    parent = lists[0];
    items.assign(lists.begin() + 1, lists.end());
    return true;
}

HGLOBAL CopyGlobalBlock(HGLOBAL block) {
    const SIZE_T size = GlobalSize(block);
    TGlobalLock source(block);
    if (!source.Bytes()) return nullptr;
    HGLOBAL copy = nullptr;
    // NewBlock's result is not needed: on failure `copy` stays null and is returned as such.
    NewBlock(size, copy, [&](BYTE* bytes) { std::memcpy(bytes, source.Bytes(), size); });
    return copy;
}

TDropSource_shlvtv::TDropSource_shlvtv(TMouseButton button)
    : dragButton_(button == mbRight ? MK_RBUTTON : button == mbMiddle ? MK_MBUTTON : MK_LBUTTON) {}

HRESULT STDMETHODCALLTYPE TDropSource_shlvtv::QueryInterface(REFIID iid, void** object) {
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
        *object = static_cast<IDropSource_NRC*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TDropSource_shlvtv::AddRef() { return InterlockedIncrement(&references_); }

ULONG STDMETHODCALLTYPE TDropSource_shlvtv::Release() {
    const LONG count = InterlockedDecrement(&references_);
    if (count == 0) delete this;
    return count;
}

HRESULT STDMETHODCALLTYPE TDropSource_shlvtv::QueryContinueDrag(BOOL escapePressed,
                                                               DWORD keyState) {
    // For example, in a right-button drag a left press sets MK_LBUTTON, which lies in the mask of
    // other buttons, so the drag is cancelled.
    if (escapePressed || (keyState & (kMouseButtons ^ dragButton_))) return DRAGDROP_S_CANCEL;
    // The drag continues while its button is held, and releasing it drops.
    return (keyState & dragButton_) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT STDMETHODCALLTYPE TDropSource_shlvtv::GiveFeedback(DWORD) {
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

IDropSource_NRC* NewDropSource(TMouseButton button) {
    auto* source = new TDropSource_shlvtv(button);
    // The caller receives the one reference.
    source->AddRef();
    return source;
}

// ---------------------------------------------------------------------------------------------
TUiShellDataObject::TUiShellDataObject(LPCITEMIDLIST parent,
                                       const std::vector<LPCITEMIDLIST>& items,
                                       const std::vector<AnsiString>& paths) {
    Build(parent, items, paths);
}

void TUiShellDataObject::Build(LPCITEMIDLIST parent, const std::vector<LPCITEMIDLIST>& items,
                               const std::vector<AnsiString>& paths) {
    std::vector<CLIPFORMAT> offered;
    // The item-list format is offered only for a non-empty item set whose block was built, and it
    // comes first in formats_.
    if (!items.empty() && SUCCEEDED(BuildIdListArrayBlock(parent, items, idListArray_)))
        offered.push_back(static_cast<CLIPFORMAT>(ShellControlsUnit().ShellIdListFormat));
    // An item the shell gives no parsing name has no file to drop: in the file-drop list an
    // empty name would end the list there and lose the names after it.
    std::vector<AnsiString> names;
    for (const AnsiString& path : paths)
        if (!path.IsEmpty()) names.push_back(path);
    // Both formats go into one Add, so the enumeration order is item lists, then file drop.
    if (!names.empty() && SUCCEEDED(BuildHDropBlock(names, dropFiles_))) offered.push_back(CF_HDROP);
    formats_.Add(offered);
}

TUiShellDataObject::~TUiShellDataObject() {
    // Only this object's own blocks are freed; receivers hold copies from GetData.
    if (dropFiles_) GlobalFree(dropFiles_);
    if (idListArray_) GlobalFree(idListArray_);
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::QueryInterface(REFIID iid, void** object) {
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        *object = static_cast<IDataObject_NRC*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TUiShellDataObject::AddRef() { return ++references_; }

ULONG STDMETHODCALLTYPE TUiShellDataObject::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    // A format that was not offered returns the list's error unchanged.
    const HRESULT offered = QueryGetData(format);
    if (FAILED(offered)) return offered;
    HGLOBAL block;
    // A format is offered only when its block was built, so the block chosen here is never null.
    if (format->cfFormat == ShellControlsUnit().ShellIdListFormat)
        block = idListArray_;
    else if (format->cfFormat == CF_HDROP)
        block = dropFiles_;
    else
        return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->pUnkForRelease = nullptr;
    // Each call gives a fresh copy that the receiver frees (pUnkForRelease is null), leaving this
    // object's blocks untouched.
    medium->hGlobal = CopyGlobalBlock(block);
    return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::QueryGetData(FORMATETC* format) {
    return formats_.QueryGetData(*format);
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    // out->ptd is cleared even though the call reports E_NOTIMPL.
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::EnumFormatEtc(DWORD direction,
                                                            IEnumFORMATETC** enumerator) {
    // Formats are offered for reading only.
    if (direction != DATADIR_GET) {
        *enumerator = nullptr;
        return E_NOTIMPL;
    }
    *enumerator = formats_.GetEnumerator(static_cast<IDataObject_NRC*>(this));
    (*enumerator)->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE TUiShellDataObject::EnumDAdvise(IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT DeliverDrop(IDropTarget_NRC* target, IDataObject_NRC* data, DWORD keyState, POINTL point,
                    DWORD& effect) {
    // DragEnter and DragOver work on a copy, so what they write cannot narrow the effect given to
    // Drop; their results are ignored.
    DWORD probe = effect;
    target->DragEnter(data, keyState, point, &probe);
    target->DragOver(keyState, point, &probe);
    // The effect handed to Drop is narrowed to what the data object itself allows.
    effect &= GetDataObjectDropEffects(data);
    THourglass hourglass;
    return target->Drop(data, keyState, point, &effect);
}
