/*
 * Implements the per-item data of the shell tree, list and combo. Each keeps shell-allocated
 * PIDLs, freed through Replace or ShellMemFree, and binds folders lazily, caching them until
 * Flush, SetData or destruction. A tree child derives its absolute PIDL and folders from its
 * parent's data, so the parent's data must outlive it. List data read the folder and its PIDL from
 * their owner, and they cache the display name and the size, type and modified texts until Flush.
 */
#include "UiShellItemData.h"

#include "UiShellHelpers.h"
#include "UiShellMenus.h"
#include "UiShellPidls.h"
#include "UiShellUtils.h"
#include "cl_datetime.h"
#include "cl_locale.h"
#include "cl_sys.h"

const char* const SUiShSystemFolder = "System Folder";
const char* const SUiShSizeKB = "%sKB";

namespace {

constexpr ULONG kTreeAttributeQuery = 0xF00F0037;
constexpr ULONG kListAttributeQuery = 0x700F0037;
// Sent to GetAttributesOf as it is, without AttributeQuery's adjustments.
constexpr ULONG kEditableQuery = 0x40000177;

// Frees the old list before storing the new one; target takes over ownership of value.
void Replace(LPITEMIDLIST& target, LPITEMIDLIST value) {
    ShellMemFree(target);
    target = value;
}

// Leaves the pointer null, so the cache reads as empty and is bound again on demand.
void ReleaseFolder(IShellFolder_NRC*& folder) {
    if (folder) folder->Release();
    folder = nullptr;
}

// The lead-byte test keeps a double-byte first character from being read as a drive letter.
bool IsDriveRoot(const AnsiString& path) {
    return (path.Length() == 2 || path.Length() == 3) &&
           !IsDBCSLeadByte(static_cast<BYTE>(path[1])) && path[2] == ':';
}

// The attribute query for an item at the path: removable drive roots are not asked whether
// they are read-only, which would wake the drive.
ULONG AttributeQuery(ULONG query, const AnsiString& path) {
    // Shells from 6.0 on are also asked for SFGAO_STREAM, which UiShIsFolder reads.
    if (SHELL32_VER.High >= ModuleVersionHigh(6, 0)) query |= SFGAO_STREAM;
    if (IsDriveRoot(path) && GetDriveTypeA(IncludeTrailingPathDelimiter(path).c_str()) ==
                                 DRIVE_REMOVABLE)
        query &= ~SFGAO_READONLY;
    return query;
}

// An item whose folder cannot be had is one nothing can be done with: it has no attributes.
ULONG AttributesOf(IShellFolder_NRC* folder, LPCITEMIDLIST item, ULONG query) {
    if (!folder) return 0;
    LPCITEMIDLIST items[] = {item};
    // The query is both input and output: the shell answers in the same bits it was asked about.
    folder->GetAttributesOf(1, items, &query);
    return query;
}

// "1,234KB": kilobytes, a started one counting whole.
AnsiString SizeText(const WIN32_FIND_DATAA& found) {
    const unsigned long long bytes =
        (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    // Rounds up: 1 byte and 1024 bytes both give 1KB, 1025 bytes give 2KB, and an empty file gives
    // 0KB.
    const double kilobytes = static_cast<double>((bytes + 1023) / 1024);
    return Format(SUiShSizeKB, Format("%.0n", kilobytes));
}

}  // namespace

AnsiString ModifiedColumnText(const WIN32_FIND_DATAA& found) {
    FILETIME stamp = found.ftLastWriteTime;
    if (stamp.dwLowDateTime == 0 && stamp.dwHighDateTime == 0) stamp = found.ftCreationTime;
    FILETIME local;
    SYSTEMTIME time;
    // If either conversion fails, the column is left empty.
    if (!FileTimeToLocalFileTime(&stamp, &local) || !FileTimeToSystemTime(&local, &time))
        return AnsiString();
    // A file stamped past what a date holds (file times reach the year 30827) shows no date
    // rather than failing every paint of its row.
    if (time.wYear > 9999) return AnsiString();
    const TDateTime value = EncodeDateTime(time.wYear, time.wMonth, time.wDay, time.wHour,
                                           time.wMinute, time.wSecond, time.wMilliseconds);
    return FormatDateTime(ShortDateFormat + " " + ShortTimeFormat, value);
}

// ---------------------------------------------------------------------------------------------
TUiShellTreeData::~TUiShellTreeData() {
    ReleaseThisFolder();
    ReleaseFolder(parentFolder_);
    FreeLists();
}

void TUiShellTreeData::FreeLists() {
    Replace(rel_, nullptr);
    Replace(abs_, nullptr);
}

void TUiShellTreeData::ReleaseThisFolder() { ReleaseFolder(thisFolder_); }

// A child copies pidl as its relative list and leaves abs_ null until GetAbsPidl builds it. A root
// copies pidl whole into abs_ and keeps its last element onward as rel_; an empty list is copied
// as is.
void TUiShellTreeData::SetData(TUiShellTreeData* parentData, LPCITEMIDLIST pidl) {
    FreeLists();
    ReleaseThisFolder();
    parent_ = parentData;
    if (parent_) {
        rel_ = CopyIdList(nullptr, pidl);
        return;
    }
    TUiIdListArray items(pidl);
    const int count = items.GetCount();
    rel_ = CopyIdList(nullptr, count ? items.GetItem(count - 1) : pidl);
    abs_ = CopyIdList(nullptr, pidl);
}

void TUiShellTreeData::SetRelPidl(LPCITEMIDLIST pidl) {
    // A root keeps the folder it lies in: only its last element changes. A failed copy of the
    // folder's list raises: taken for the desktop, it would move the item there.
    LPITEMIDLIST base = parent_ ? CopyIdListOrRaise(parent_->GetAbsPidl())
                                : CopyIdListOrRaise(TUiIdListArray(abs_).GoUp(1));
    // The base is copied first because FreeLists frees abs_, which a root's base comes from.
    FreeLists();
    ReleaseThisFolder();
    rel_ = CopyIdList(nullptr, pidl);
    abs_ = ConcatIdLists(nullptr, base, pidl);
    ShellMemFree(base);
}

void TUiShellTreeData::Flush() {
    // A root's absolute PIDL is where it stands, not a cache: it is kept.
    if (parent_) Replace(abs_, nullptr);
    ReleaseThisFolder();
}

LPCITEMIDLIST TUiShellTreeData::GetAbsPidl() {
    // Each level caches its own concatenation, so a chain is rebuilt only below a Flush.
    if (!abs_)
        abs_ = parent_ ? ConcatIdLists(nullptr, parent_->GetAbsPidl(), rel_)
                       : CopyIdList(nullptr, rel_);
    return abs_;
}

IShellFolder_NRC* TUiShellTreeData::GetThisIShf() {
    if (thisFolder_) return thisFolder_;
    // The empty list is the desktop itself, like null: it has no parent to bind it through
    // (SplitItemIdList would stand the desktop's file-system directory in for it, whose folder
    // lacks the desktop's other items, such as My Computer).
    if (IsDesktopIdList(GetAbsPidl())) {
        OleCheck(ShellGetDesktopFolder(thisFolder_));
        return thisFolder_;
    }
    // A failed bind stores null explicitly, so the next call tries again instead of reading a
    // stale value.
    IShellFolder_NRC* parent = GetParentIShf();
    if (parent &&
        FAILED(parent->BindToObject(rel_, nullptr, IID_IShellFolder,
                                    reinterpret_cast<void**>(&thisFolder_))))
        thisFolder_ = nullptr;
    return thisFolder_;
}

void TUiShellTreeData::SetThisIShf(IShellFolder_NRC* folder) {
    if (folder) folder->AddRef();
    ReleaseThisFolder();
    thisFolder_ = folder;
}

IShellFolder_NRC* TUiShellTreeData::GetParentIShf() {
    if (parent_) return parent_->GetThisIShf();
    // A root splits its absolute list again on each call, releasing the folder from the previous
    // split. The guards free the parent list and last element, and only the folder is kept.
    ReleaseFolder(parentFolder_);
    TUiPidlGuard parentList;
    TUiPidlGuard last;
    if (FAILED(SplitItemIdList(GetAbsPidl(), parentFolder_, parentList.Out(), last.Out())))
        parentFolder_ = nullptr;
    return parentFolder_;
}

ULONG TUiShellTreeData::GetAttributes() {
    return AttributesOf(GetParentIShf(), rel_, AttributeQuery(kTreeAttributeQuery, GetPathName()));
}

bool TUiShellTreeData::GetEditable() {
    // Roots, and any node standing for the desktop, are never offered for renaming.
    if (IsDesktopIdList(GetAbsPidl()) || !parent_) return false;
    IShellFolder_NRC* folder = GetParentIShf();
    if (!folder) return false;
    ULONG attributes = kEditableQuery;
    LPCITEMIDLIST items[] = {rel_};
    return SUCCEEDED(folder->GetAttributesOf(1, items, &attributes)) &&
           (attributes & SFGAO_CANRENAME);
}

AnsiString TUiShellTreeData::GetPathName() { return ShellGetPathFromIdList(GetAbsPidl()); }

HRESULT TUiShellTreeData::GetIDropTarget(HWND owner, IDropTarget_NRC*& target) {
    target = nullptr;
    // A child asks its parent node's folder for the target. A root asks through its absolute list,
    // and the desktop through the desktop's own target.
    if (parent_) {
        IShellFolder_NRC* folder = parent_->GetThisIShf();
        if (!folder) return E_FAIL;
        LPCITEMIDLIST items[] = {rel_};
        return folder->GetUIObjectOf(owner, 1, items, IID_IDropTarget, nullptr,
                                     reinterpret_cast<void**>(&target));
    }
    if (IsDesktopIdList(GetAbsPidl())) return GetDesktopDropTarget(target);
    return GetItemDropTarget(GetAbsPidl(), IID_IDropTarget, reinterpret_cast<void**>(&target));
}

bool TUiShellTreeData::IsRootDir() { return IsDriveRoot(GetPathName()); }

// ---------------------------------------------------------------------------------------------
TUiShellListData::~TUiShellListData() {
    ShellMemFree(abs_);
    ShellMemFree(rel_);
}

// Takes ownership of pidl, frees the old one, and drops every cache that was derived from it.
void TUiShellListData::SetData(LPITEMIDLIST pidl) {
    Replace(rel_, pidl);
    Flush();
}

void TUiShellListData::Flush() {
    Replace(abs_, nullptr);
    displayName_ = AnsiString();
    displayNameValid_ = false;
    extraDataValid_ = false;
}

LPCITEMIDLIST TUiShellListData::GetAbsoluteIdList() {
    // The owner's folder list at the first call is built in and kept until Flush.
    if (!abs_) abs_ = ConcatIdLists(nullptr, owner_->CurrentFolderIdList(), rel_);
    return abs_;
}

ULONG TUiShellListData::GetAttributes() {
    return AttributesOf(owner_->CurrentFolder(), rel_,
                        AttributeQuery(kListAttributeQuery, GetPathName()));
}

bool TUiShellListData::IsFolder() {
    return UiShIsFolder(GetAttributes(), owner_->FilesCanBeFolders());
}

bool TUiShellListData::IsFileSystem() { return GetAttributes() & SFGAO_FILESYSTEM; }

bool TUiShellListData::GetEditable() { return GetAttributes() & SFGAO_CANRENAME; }

bool TUiShellListData::IsValid() {
    IShellFolder_NRC* folder = owner_->CurrentFolder();
    if (!folder) return false;
    ULONG attributes = SFGAO_VALIDATE;
    LPCITEMIDLIST items[] = {rel_};
    // Only success matters: SFGAO_VALIDATE has the shell check that the item still exists.
    return SUCCEEDED(folder->GetAttributesOf(1, items, &attributes));
}

bool TUiShellListData::IsLnkShortcut() { return SameText(ExtractFileExt(GetPathName()), ".lnk"); }

AnsiString TUiShellListData::GetDisplayName() {
    if (!displayNameValid_) {
        displayName_ = ShellGetFriendlyNameFromIdList(owner_->CurrentFolder(), rel_, fnNormal);
        displayNameValid_ = true;
    }
    return displayName_;
}

AnsiString TUiShellListData::GetPathName() { return ShellGetPathFromIdList(GetAbsoluteIdList()); }

AnsiString TUiShellListData::GetFilename() { return ExtractFileName(GetPathName()); }

AnsiString TUiShellListData::GetColText(int column) {
    // With a column-details source, every column but 0 comes from it. Without one, columns 1 to 3
    // fall back to size, type and modified texts, and other columns are empty.
    if (column == 0) return AnsiString();
    if (IShellDetails_NRC* details = owner_->CurrentFolderDetails()) {
        TShColInfo info{};
        HRESULT result;
        {
            // The quiet error mode covers only the shell call, which may touch a drive.
            TQuietErrorMode quiet;
            result = details->GetDetailsOf(rel_, static_cast<UINT>(column), &info);
        }
        if (FAILED(result)) return AnsiString();
        const AnsiString text = StrretToString(rel_, info.str);
        StrretFree(info.str);
        return text;
    }
    switch (column) {
        case 1: return GetSize();
        case 2: return GetFileType();
        case 3: return GetModified();
        default: return AnsiString();
    }
}

void TUiShellListData::GetExtraData() {
    if (extraDataValid_) return;
    size_ = type_ = modified_ = AnsiString();
    const AnsiString path = GetPathName();
    // Paths of three characters or fewer, such as "C:\" or the empty path of an item without a
    // file-system path, are not searched.
    if (path.Length() > 3) {
        TQuietErrorMode quiet;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(path.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            // Only the first match's data is needed, so the search handle is closed at once.
            FindClose(search);
            // Directories show no size but still show a date.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) size_ = SizeText(found);
            modified_ = ModifiedColumnText(found);
        }
    }
    // Items outside the file system are typed as system folders. Others ask the shell for a type
    // name; SHGFI_PIDL makes the first argument an absolute PIDL.
    if (!(GetAttributes() & SFGAO_FILESYSTEM)) {
        type_ = SUiShSystemFolder;
    } else {
        SHFILEINFOA info{};
        if (SHGetFileInfoA(reinterpret_cast<const char*>(GetAbsoluteIdList()), 0, &info,
                           sizeof(info), SHGFI_TYPENAME | SHGFI_PIDL))
            type_ = info.szTypeName;
    }
    // Set even when the search found nothing, so the texts are not sought again until Flush.
    extraDataValid_ = true;
}

AnsiString TUiShellListData::GetSize() {
    GetExtraData();
    return size_;
}

AnsiString TUiShellListData::GetFileType() {
    GetExtraData();
    return type_;
}

AnsiString TUiShellListData::GetModified() {
    GetExtraData();
    return modified_;
}

// ---------------------------------------------------------------------------------------------
TUiShellComboData::~TUiShellComboData() { Clear(); }

void TUiShellComboData::Clear() {
    ReleaseFolder(thisFolder_);
    ReleaseFolder(parentFolder_);
    Replace(parentList_, nullptr);
    Replace(rel_, nullptr);
    Replace(abs_, nullptr);
}

void TUiShellComboData::SetData(IShellFolder_NRC* parentFolder, LPCITEMIDLIST parentPidl,
                                LPCITEMIDLIST pidl) {
    // The reference is added before Clear, so passing the folder this data already holds cannot
    // release it before it is stored.
    if (parentFolder) parentFolder->AddRef();
    Clear();
    parentFolder_ = parentFolder;
    parentList_ = CopyIdList(nullptr, parentPidl);
    rel_ = CopyIdList(nullptr, pidl);
    abs_ = ConcatIdLists(nullptr, parentList_, rel_);
}

// The empty list is the desktop itself, like null: the desktop row's data is made without lists
// and holds the empty one, which the desktop cannot bind as an item of its own.
IShellFolder_NRC* TUiShellComboData::GetThisIShf() {
    if (thisFolder_) return thisFolder_;
    // Unlike the tree's data, a failed bind raises through OleCheck instead of answering null.
    if (IsDesktopIdList(abs_))
        OleCheck(ShellGetDesktopFolder(thisFolder_));
    else
        OleCheck(parentFolder_->BindToObject(rel_, nullptr, IID_IShellFolder,
                                             reinterpret_cast<void**>(&thisFolder_)));
    return thisFolder_;
}
