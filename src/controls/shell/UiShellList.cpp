/*
 * A list view showing the items of one shell folder, where the user opens, renames, drags, drops
 * and runs shell commands on them. The locator folder_ names the folder; its change handler moves
 * the linked tree or combo there and refills the list, which binds the folder, enumerates its
 * items into TUiShellListData records registered in ownData_, filters them and adds each as an
 * item whose texts and icons come on demand through LVN_GETDISPINFOA. currentFolder_ and
 * currentFolderList_ hold the folder shown; a fill switches them and puts the old ones back if it
 * fails. busy_ and refreshPending_ hold refreshes back while a drag, a menu or an edit runs, and
 * change notifications start a timer whose refresh compares the shown items with a new
 * enumeration. Since event handlers may free the list, calls into user code go through Survives or
 * a watch and stop touching members once the list is gone.
 */
#include "UiShellList.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "UiShellCombo.h"
#include "UiShellDrives.h"
#include "UiShellLinks.h"
#include "UiShellPidls.h"
#include "UiShellTree.h"
#include "UiShellUtils.h"
#include "cl_dialogs.h"
#include "cl_forms.h"
#include "cl_hourglass.h"
#include "cl_itemviews.h"
#include "cl_sys.h"

// Every option except sloDesignInteractive, sloDontChangeFolder, sloDontGoBelowBase and
// sloHideFoldersWhenLinkedToTree; the Options property's DefaultText below names the same ten.
const TUiShellListOptions DefaultShellListOptions = {
    sloAutoFill,  sloNonFilesystemAncestors, sloDefaultKeyHandling, sloContextMenus,
    sloDynamicRefresh, sloOleDrag, sloOleDrop, sloFolderContextMenu, sloShowHidden,
    sloFilesCanBeFolders};

namespace {

// Answered by GetIShellBrowser through Dispatch.
constexpr UINT WM_GETISHELLBROWSER = WM_USER + 7;
// Treated like S_FALSE in FillList: the enumeration ends without error.
constexpr HRESULT kNoMoreItems = static_cast<HRESULT>(0x80070103);
// The attribute bits asked of each item in ShouldInclude; GetAttributesOf answers in the same
// variable.
constexpr ULONG kIncludeQuery = 0x40000000 | 0x20000000 | 0x10000000 | 0x02000000 | 0x00080000 |
                                0x00020000 | 0x00010000;
// The list view's allocation step outside fills; fills and refreshes set it to their item count
// and RefreshItems puts this back afterwards.
constexpr int kDefaultAllocBy = 256;
// Passed as the attribute query in the drag-drop methods; the shell's SFGAO_CANCOPY, SFGAO_CANMOVE
// and SFGAO_CANLINK bits share these values, so the answer masked with them is an effect set.
constexpr DWORD kAllEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

const std::vector<AnsiString> kListOptionNames = {
    "sloAutoFill",     "sloNonFilesystemAncestors", "sloDesignInteractive",
    "sloDefaultKeyHandling", "sloContextMenus",     "sloDontChangeFolder",
    "sloDontGoBelowBase", "sloDynamicRefresh",      "sloHideFoldersWhenLinkedToTree",
    "sloOleDrag",      "sloOleDrop",                "sloFolderContextMenu",
    "sloShowHidden",   "sloFilesCanBeFolders"};

// The column widths every shell list shares, and the last "DirectoryCols" value read.
struct TColumnWidthStore {
    // Widths saved by the last list that saved, in column order.
    std::vector<int> Widths;
    // True until any list saves; restoring is skipped while it holds.
    bool Empty = true;
    // Compared with a fresh read in InitColumns, so the shared widths apply to the fixed columns
    // only while the Explorer's value is unchanged.
    std::vector<BYTE> DirectoryCols;
};

// A function-local static, created on first use and shared by every shell list.
TColumnWidthStore& WidthStore() {
    static TColumnWidthStore store;
    return store;
}

// The widths of the fixed columns when the Explorer stores none: 200, 60, 100, 120 and 50.
const std::vector<BYTE> kDefaultDirectoryCols = {200, 0, 60, 0, 100, 0, 120, 0, 50, 0};

// The Explorer's fixed column widths (16-bit, little-endian): the stored value when it fits,
// else the defaults.
std::vector<BYTE> ReadDirectoryCols() {
    // Every failure to open or read, and any type other than REG_BINARY, yields the defaults.
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
                      0, KEY_READ, &key) != ERROR_SUCCESS)
        return kDefaultDirectoryCols;
    BYTE bytes[22];
    DWORD size = sizeof(bytes);
    DWORD type = 0;
    // A stored value longer than 22 bytes makes the query fail, which yields the defaults; a
    // shorter one comes back with size holding the bytes written.
    const LONG read = RegQueryValueExA(key, "DirectoryCols", nullptr, &type, bytes, &size);
    // Closed before the checks, so every path after the open closes the key.
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_BINARY) return kDefaultDirectoryCols;
    return std::vector<BYTE>(bytes, bytes + size);
}

// Runs once during static initialisation; the flag only gives the lambda a place to run.
const bool shellListPropertiesRegistered = [] {
    using C = TUiShellList;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, StringProperty<C>("FileFilter", &C::FileFilter, &C::SetFileFilter));
    TPropertyInfo folder = SubObjectProperty<C>("Folder", &C::Folder);
    // Folder is streamed only when IsFolderStored says so.
    folder.IsStored = [](TObject* o) { return static_cast<C*>(o)->IsFolderStored(); };
    RegisterProperty(meta, folder);
    TPropertyInfo options = SetProperty<C, TUiShellListOption>("Options", &C::Options,
                                                               &C::SetOptions, kListOptionNames);
    // Names the same ten options as DefaultShellListOptions, in this text form.
    options.DefaultText =
        "sloAutoFill,sloNonFilesystemAncestors,sloDefaultKeyHandling,sloContextMenus,"
        "sloDynamicRefresh,sloOleDrag,sloOleDrop,sloFolderContextMenu,sloShowHidden,"
        "sloFilesCanBeFolders";
    RegisterProperty(meta, options);
    // The last field of each flag is its default: AutoArrange true and FillLastColumn false, as
    // the constructor sets them.
    RegisterFlags<C>(meta, {{"AutoArrange", &C::AutoArrange, &C::SetAutoArrange, true},
                            {"FillLastColumn", &C::FillLastColumn, &C::SetFillLastColumn, false}});
    // The columns, items and icons are the folder's, in the shell's order.
    HideProperties(meta, {"Columns", "Items", "LargeImages", "SmallImages", "OwnerData",
                          "SortType"});
    RegisterClasses({TUiShellList::StaticClass()});
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and links

TUiCustomShellList::TUiCustomShellList(TComponent* owner)
    : TUiCustomListView(owner),
      folder_(new TUiShellLocator),
      refreshTimer_(new TTimer(this)),
      smallImages_(new TCustomImageList(this)),
      largeImages_(new TCustomImageList(this)) {
    SetFillLastColumn(false);
    // Every change of folder_ runs HandleOnFolderChanged, which follows the linked control and
    // refills.
    folder_->OnChange = Bind(this, &TUiCustomShellList::HandleOnFolderChanged);
    // Idle until ChangeNotify arms it.
    refreshTimer_->SetEnabled(false);
    refreshTimer_->SetOnTimer(Bind(this, &TUiCustomShellList::TimerElapsed));
    // Both image lists borrow the system image lists' handles, so item image indexes are system
    // icon indexes.
    InitImageLists();
    SetAutoArrange(true);
    SetAllocBy(kDefaultAllocBy);
    // Removed in BeforeDestruction with an equal method value.
    UiDeviceChangeHandler()->Add(DeviceChangeMethod<&TUiCustomShellList::DeviceChangeDetected>(this));
}

// folder_ and filterNames_ have no owner; the timer and image lists are owned by the list and
// freed with it.
TUiCustomShellList::~TUiCustomShellList() {
    delete folder_;
    delete filterNames_;
}

// The order stops outside work before the window goes: no more device or timer callbacks, the
// change thread freed, the drop target revoked, then the inherited teardown, and the shell folder
// and its list last.
void TUiCustomShellList::BeforeDestruction() {
    UiDeviceChangeHandler()->Remove(
        DeviceChangeMethod<&TUiCustomShellList::DeviceChangeDetected>(this));
    refreshTimer_->SetEnabled(false);
    FreeAndNil(changeWorker_);
    drop_.Revoke(this);
    TUiCustomListView::BeforeDestruction();
    ReleaseFolder();
    ShellMemFree(currentFolderList_);
    currentFolderList_ = nullptr;
}

// Leaves currentFolderList_ alone; clearing detailsFetched_ lets GetCurrentFolderIShellDetails ask
// the next folder again.
void TUiCustomShellList::ReleaseFolder() {
    if (details_) details_->Release();
    details_ = nullptr;
    detailsFetched_ = false;
    if (currentFolder_) currentFolder_->Release();
    currentFolder_ = nullptr;
}

void TUiCustomShellList::InitImageLists() {
    // Shared, so the image lists do not destroy the system lists' handles.
    smallImages_->SetShareImages(true);
    smallImages_->SetHandle(ShellGetSystemImageList(iszSmall));
    largeImages_->SetShareImages(true);
    largeImages_->SetHandle(ShellGetSystemImageList(iszLarge));
    SetSmallImages(smallImages_);
    SetLargeImages(largeImages_);
}

// FreeNotification makes Notification clear the pointer when the tree is freed; SetShellCombo does
// the same for the combo.
void TUiCustomShellList::SetShellTree(TUiCustomShellTree* tree) {
    shellTree_ = tree;
    if (tree) tree->FreeNotification(this);
}

void TUiCustomShellList::SetShellCombo(TUiCustomShellCombo* combo) {
    shellCombo_ = combo;
    if (combo) combo->FreeNotification(this);
}

void TUiCustomShellList::Notification(TComponent* component, TOperation operation) {
    TUiCustomListView::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == shellTree_) shellTree_ = nullptr;
    if (component == shellCombo_) shellCombo_ = nullptr;
}

void TUiCustomShellList::TreeChanged(TTreeNode* node) {
    // Only the selected node moves the list; loading, a missing tree or a node without data do
    // nothing.
    if (!node || !node->Selected() || InState(csLoading) || !shellTree_) return;
    if (TUiShellTreeData* data = shellTree_->GetDataFromNode(node))
        folder_->SetIdList(data->GetAbsPidl());
}

void TUiCustomShellList::SetFolder(TUiShellLocator* locator) { folder_->Assign(locator); }

// The linked controls' refreshes may free the list.
void TUiCustomShellList::Synchronize(bool all) {
    if (all && shellCombo_ && !Survives([this] { shellCombo_->Synchronize(false); })) return;
    if (all && shellTree_ && !Survives([this] { shellTree_->Synchronize(false); })) return;
    // A refresh waiting on the timer runs now; TimerElapsed stops the timer first, so this does
    // not run it twice.
    if (refreshTimer_->Enabled()) TimerElapsed(refreshTimer_);
}

void TUiCustomShellList::GoUp(int levels) {
    if (HasOption(sloDontChangeFolder)) return;
    // A linked tree or combo makes the move, so its own selection follows.
    if (shellTree_) return shellTree_->GoUp(levels);
    if (shellCombo_) return shellCombo_->GoUp(levels);
    TUiIdListArray chain(folder_->GetIdList());
    // An empty chain has no level above it.
    if (chain.GetCount() < 1) return;
    // At most as many levels as the chain has: GoUp(5) on a chain of 3 goes up 3.
    const int up = std::min(levels, chain.GetCount());
    // A failed copy raises: taken for the desktop, it would move the list there.
    TUiPidlGuard parent(CopyIdListOrRaise(chain.GoUp(up)));
    folder_->SetIdList(parent.Get());
}

void TUiCustomShellList::SetFileFilter(const AnsiString& filter) {
    // An unchanged filter does nothing.
    if (!StoreChanged(fileFilter_, filter)) return;
    filterPatterns_.clear();
    AnsiString rest = filter;
    // Splits on semicolons and drops empty pieces: "*.txt;;*.doc;" gives "*.txt" and "*.doc".
    while (!rest.IsEmpty()) {
        const int semicolon = rest.Pos(";");
        const AnsiString piece = semicolon ? rest.SubString(1, semicolon - 1) : rest;
        rest = semicolon ? rest.SubString(semicolon + 1, rest.Length()) : AnsiString();
        if (!piece.IsEmpty()) filterPatterns_.push_back(piece);
    }
    // While loading, the refill is left to the deferred fill after creation.
    if (!InState(csLoading) && HasOption(sloAutoFill)) FillItems();
}

void TUiCustomShellList::SetOptions(const TUiShellListOptions& options) {
    const TUiShellListOptions old = options_;
    options_ = options;
    // The set is stored at once; without a window or while loading, the changes reach the list
    // through CreateWnd and the next fill instead.
    if (InState(csLoading) || !HandleAllocated()) return;
    auto changed = [&](TUiShellListOption option) {
        return old.count(option) != options_.count(option);
    };
    if (changed(sloDynamicRefresh) && !InState(csDesigning)) {
        // Turning dynamic refresh off keeps the worker thread and only drops its watches;
        // InstallChangeHandler reuses it.
        if (HasOption(sloDynamicRefresh))
            InstallChangeHandler();
        else if (changeWorker_)
            changeWorker_->RemoveAllWatches();
    }
    if (changed(sloOleDrop)) {
        if (HasOption(sloOleDrop))
            drop_.Register(this);
        else
            drop_.Revoke(this);
    }
    // Both change which items pass ShouldInclude, so the shown set is compared with the folder
    // again.
    if (changed(sloHideFoldersWhenLinkedToTree) || changed(sloShowHidden)) RefreshItems();
}

// ---------------------------------------------------------------------------------------------
// Item data

TUiShellListData* TUiCustomShellList::GetDataFromItem(TListItem* item) const {
    // Item data may be any pointer; only records this list created and still holds in ownData_
    // come back, others give nullptr.
    if (!item) return nullptr;
    auto* data = static_cast<TUiShellListData*>(item->Data());
    return ownData_.count(data) ? data : nullptr;
}

TUiShellListData* TUiCustomShellList::NewItemData(LPITEMIDLIST relIdList) {
    auto* data = new TUiShellListData(this);
    // The record is registered in ownData_ until Delete or a failed fill frees it.
    data->SetData(relIdList);
    ownData_.insert(data);
    return data;
}

TUiShellListData* TUiCustomShellList::GetSelectedItem() { return GetDataFromItem(Selected()); }

TUiShellListData* TUiCustomShellList::GetShellListData(int index) {
    TUiShellListData* data = GetDataFromItem(Items()->Item(index));
    // An item without a record of this list raises EInvalidCast.
    if (!data) throw EInvalidCast(SInvalidCast);
    return data;
}

int TUiCustomShellList::ShellSelCount() {
    int count = 0;
    for (TListItem* item = GetNextItem(nullptr, TSearchDirection::sdAll, {isSelected}); item;
         item = GetNextItem(item, TSearchDirection::sdAll, {isSelected}))
        if (ItemHasData(item)) ++count;
    return count;
}

void TUiCustomShellList::SelectAll() {
    // One update of the items around the selection, so the changes draw once.
    WithinUpdate(*Items(), [this] { TUiCustomListView::SelectAll(); });
}

IShellDetails_NRC* TUiCustomShellList::GetCurrentFolderIShellDetails() {
    // Asked of each folder once: a null answer is remembered too, until the fetched flag is
    // cleared.
    if (!detailsFetched_ && currentFolder_) {
        details_ = GetFolderShellDetails(currentFolder_);
        detailsFetched_ = true;
    }
    return details_;
}

bool TUiCustomShellList::IsFolderNetworkShare() {
    // True for a UNC path such as \\server\share; commands run there refresh the list afterwards.
    return folder_->GetPathName().SubString(1, 2) == "\\\\";
}

void TUiCustomShellList::InsertItem(TListItem* item) {
    // AddShellItem puts the record in pendingData_ before Items()->Add, and this override, run
    // inside that add, attaches it and clears it; items added any other way pass through
    // untouched.
    if (TUiShellListData* data = pendingData_) {
        item->SetData(data);
        // The share overlay wins over the link overlay when both attributes are set; ghosted items
        // draw as cut.
        if (pendingAttributes_ & SFGAO_SHARE)
            item->SetOverlayIndex(0);
        else if (pendingAttributes_ & SFGAO_LINK)
            item->SetOverlayIndex(1);
        if (pendingAttributes_ & SFGAO_GHOSTED) item->SetCut(true);
        // An empty sub-item for each details column after the first, or 3 for the fixed Size, Type
        // and Modified columns; DisplayInfo fills them on demand.
        const int extra = details_ ? std::max(0, Columns()->Count() - 1) : 3;
        for (int i = 0; i < extra; ++i) item->SubItems()->Add(AnsiString());
        pendingData_ = nullptr;
    }
    TUiCustomListView::InsertItem(item);
}

void TUiCustomShellList::Delete(TListItem* item) {
    TUiShellListData* data = GetDataFromItem(item);
    // Items without a record of this list take the inherited deletion only.
    if (!data) return TUiCustomListView::Delete(item);
    // A handler that frees the list leaves the item and its data to the list's end.
    if (OnDeleteItem && !Survives([&] { OnDeleteItem(this, item, data); })) return;
    // Detached before the inherited deletion and freed after it, leaving ownData_ without it.
    item->SetData(nullptr);
    TUiCustomListView::Delete(item);
    ownData_.erase(data);
    delete data;
}

// ---------------------------------------------------------------------------------------------
// Filling

void TUiCustomShellList::FillStart() {
    if (OnFillStart) OnFillStart(this);
}

void TUiCustomShellList::FillComplete() {
    if (OnFillComplete) OnFillComplete(this);
}

void TUiCustomShellList::FolderChanged() {
    if (OnFolderChanged) OnFolderChanged(this);
}

bool TUiCustomShellList::DblClickOpen() {
    bool handled = false;
    if (OnDblClickOpen) OnDblClickOpen(this, handled);
    // True unless the handler set handled: the default opening goes on only then.
    return !handled;
}

DWORD TUiCustomShellList::EnumFlags() const {
    // Folders and files always; hidden items only with sloShowHidden.
    return SHCONTF_FOLDERS | SHCONTF_NONFOLDERS |
           (HasOption(sloShowHidden) ? SHCONTF_INCLUDEHIDDEN : 0);
}

void TUiCustomShellList::FillItems() {
    // Without a window there is nothing to fill; the deferred fill after CreateWnd comes later.
    if (!HandleAllocated()) return;
    // While busy or editing the fill becomes a pending refresh, run when the menu, drag or edit
    // ends.
    if (busy_ || IsEditing()) {
        refreshPending_ = true;
        return;
    }
    // The handlers of the selection, the deletion and the fill may free the list: each step goes
    // on only while it lives.
    const TLifeline::TWatch list = Watch();
    {
        THourglass hourglass;
        // The items go before the folder is bound, so a folder that fails to bind leaves the list
        // empty and raises.
        if (!Survives([this] { ClearSelection(); }) || !Survives([this] { Items()->Clear(); }))
            return;
        WithinUpdate(*Items(), [&] {
            TUiInterfaceGuard<IShellFolder_NRC> folder;
            const HRESULT bound = ShellGetFolderFromIdList(folder_->GetIdList(), folder.Out());
            if (FAILED(bound)) RaiseSysError(bound);
            // The name set is built before the fill and freed after it on both paths, unless the
            // list is gone.
            FilterPreApply();
            try {
                FillList(folder.Get(), folder_->GetIdList());
            } catch (...) {
                if (!list.Ended()) FilterPostApply();
                throw;
            }
            if (!list.Ended()) FilterPostApply();
        });
    }
    // Sorting, focusing the first item and scrolling to the top-left in icon views each go on only
    // while the list lives; the change watch for the new folder comes last.
    if (list.Ended() || !Survives([this] { SortList(); })) return;
    if (Items()->Count() > 0 && !Survives([this] { Items()->Item(0)->SetFocused(true); })) return;
    if (ViewStyle() == vsIcon || ViewStyle() == vsSmallIcon) {
        SendMessageA(WindowHandle(), WM_VSCROLL, SB_TOP, 0);
        SendMessageA(WindowHandle(), WM_HSCROLL, SB_LEFT, 0);
    }
    if (HasOption(sloDynamicRefresh) && !InState(csDesigning)) InstallChangeHandler();
}

void TUiCustomShellList::FillList(IShellFolder_NRC* folder, LPCITEMIDLIST folderIdList) {
    // OnFillStart, OnAddItem and the items' insertion may free the list: from then on only what
    // is this fill's own is touched (the lists of the folder shown before, once switched, and
    // the items not taken).
    const TLifeline::TWatch list = Watch();
    Items()->BeginUpdate();
    // Quiet error mode for the enumeration; finish resets the optional to restore the mode.
    std::optional<TQuietErrorMode> quiet(std::in_place);
    IShellFolder_NRC* oldFolder = currentFolder_;
    LPITEMIDLIST oldList = currentFolderList_;
    bool switched = false;
    std::vector<TUiShellListData*> collected;
    std::vector<TListItem*> added;
    // Frees the folder shown before: on success, or on failure when the list is gone and nothing
    // is restored into it.
    auto dropOld = [&] {
        ShellMemFree(oldList);
        if (oldFolder) oldFolder->Release();
    };
    // On every path, in this order: the update ends, the error mode comes back, the items not
    // taken go, and the fill is complete.
    auto finish = [&] {
        const bool gone = list.Ended();
        if (!gone) Items()->EndUpdate();
        quiet.reset();
        for (TUiShellListData* data : collected) {
            if (!gone) ownData_.erase(data);
            delete data;
        }
        collected.clear();
        if (!gone) FillComplete();
    };
    try {
        FillStart();
        if (list.Ended()) return finish();
        // From here the list names the new folder; switched tells the catch that the old one must
        // be restored or dropped.
        currentFolderList_ = CopyIdList(nullptr, folderIdList);
        // The caller's guard releases its own reference, so the list takes one of its own.
        folder->AddRef();
        currentFolder_ = folder;
        switched = true;
        if (details_) details_->Release();
        details_ = nullptr;
        detailsFetched_ = false;
        // Columns are rebuilt before any item is added, so InsertItem prepares sub-items for the
        // new column count.
        InitColumns(GetCurrentFolderIShellDetails());
        {
            TUiInterfaceGuard<IEnumIDList_NRC> enumerator;
            // A failed enumeration or a null enumerator aborts without a message; the catch
            // restores the old folder.
            if (FAILED(folder->EnumObjects(GetTopFormHandle(this), EnumFlags(),
                                           &enumerator.Out())) ||
                !enumerator.Get())
                Abort();
            collected.reserve(500);
            HRESULT next;
            LPITEMIDLIST item = nullptr;
            ULONG fetched = 0;
            // Each fetched list becomes a record at once, so everything enumerated is owned and
            // finish frees what no item took.
            while ((next = enumerator->Next(1, &item, &fetched)) == S_OK)
                collected.push_back(NewItemData(item));
            // E_FAIL aborts without a message; any other result than the two end markers raises as
            // a system error.
            if (next == E_FAIL) Abort();
            if (next != S_FALSE && next != kNoMoreItems) RaiseSysError(next);
        }
        SetAllocBy(static_cast<int>(collected.size()));
        // A record handed to an item is nulled in collected, so finish frees only the records no
        // item holds.
        for (TUiShellListData*& data : collected) {
            ULONG attributes = 0;
            // ShouldInclude runs OnAddItem, which may free the list, so the check comes before its
            // answer is used.
            const bool include = ShouldInclude(folderIdList, data->RelPidl(), attributes);
            if (list.Ended()) break;
            if (!include) continue;
            TUiShellListData* adding = data;
            // Cleared before the call because AddShellItem frees the record itself when the add
            // throws.
            data = nullptr;
            added.push_back(AddShellItem(adding, attributes));
            if (list.Ended()) break;
        }
        collected.erase(std::remove(collected.begin(), collected.end(), nullptr),
                        collected.end());
    } catch (...) {
        // The folder shown before stays in force, its list and its folder alike. The items
        // this fill added go first, while their relative lists still resolve in the folder they
        // came from: kept, they would name same-named items of the old folder.
        if (switched && list.Ended()) {
            dropOld();
        } else if (switched) {
            // Newest first, each by its current index and only while still in the list; Delete
            // frees their records.
            for (auto item = added.rbegin(); item != added.rend(); ++item) {
                const int index = Items()->IndexOf(*item);
                if (index >= 0) Items()->Delete(index);
            }
            ShellMemFree(currentFolderList_);
            currentFolderList_ = oldList;
            // Releases the reference taken at the switch.
            currentFolder_->Release();
            currentFolder_ = oldFolder;
            if (details_) details_->Release();
            details_ = nullptr;
            detailsFetched_ = false;
        }
        finish();
        throw;
    }
    // Success: the old folder's list and reference go.
    dropOld();
    finish();
}

TListItem* TUiCustomShellList::AddShellItem(TUiShellListData* data, ULONG attributes) {
    // InsertItem takes these during the add below.
    pendingData_ = data;
    pendingAttributes_ = attributes;
    try {
        return Items()->Add();
    } catch (...) {
        // Still set only if the add threw before InsertItem took the record; once taken, it is
        // null and nothing is freed here.
        if (pendingData_) {
            ownData_.erase(pendingData_);
            delete pendingData_;
        }
        pendingData_ = nullptr;
        throw;
    }
}

bool TUiCustomShellList::ShouldInclude(LPCITEMIDLIST parentAbsIdList, LPCITEMIDLIST itemRelIdList,
                                       ULONG& attributes) {
    // attributes goes in as the query and comes back as the answer; SFGAO_STREAM is asked only of
    // shell32 6.0 and later.
    attributes = kIncludeQuery | (SHELL32_VER.High >= ModuleVersionHigh(6, 0) ? SFGAO_STREAM : 0);
    LPCITEMIDLIST items[] = {itemRelIdList};
    currentFolder_->GetAttributesOf(1, items, &attributes);
    // Without sloNonFilesystemAncestors, items that are neither file-system items nor their
    // ancestors are left out.
    if (!HasOption(sloNonFilesystemAncestors) &&
        !(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)))
        return false;
    // With a linked tree and sloHideFoldersWhenLinkedToTree, file-system folders are left to the
    // tree.
    if (HasOption(sloHideFoldersWhenLinkedToTree) && shellTree_ &&
        (attributes & SFGAO_FOLDER) && (attributes & SFGAO_FILESYSTEM))
        return false;
    return CanAdd(currentFolder_, parentAbsIdList, itemRelIdList, attributes);
}

bool TUiCustomShellList::CanAdd(IShellFolder_NRC* folder, LPCITEMIDLIST parentAbsIdList,
                                LPCITEMIDLIST itemRelIdList, ULONG attributes) {
    bool allow = true;
    // The name filter applies only when a name set exists and the item is not a folder by
    // UiShIsFolder.
    if (filterNames_ && !UiShIsFolder(attributes, HasOption(sloFilesCanBeFolders))) {
        AnsiString name;
        GetItemDisplayName(folder, itemRelIdList, SHGDN_FORPARSING, name);
        allow = FilterApply(ExtractFileName(name), attributes);
    }
    // OnAddItem sees the verdict and may change it, but is not called for items the filter
    // refused.
    if (allow && OnAddItem)
        OnAddItem(this, folder, currentFolderList_, itemRelIdList, attributes, allow);
    (void)parentAbsIdList;
    return allow;
}

void TUiCustomShellList::FilterPreApply() {
    // Frees any set left from before.
    FilterPostApply();
    const AnsiString path = folder_->GetPathName();
    // No set for a virtual folder (empty path) or a filter matching everything, so CanAdd lets
    // every item through.
    if (path.IsEmpty() || fileFilter_.IsEmpty() || fileFilter_ == "*" || fileFilter_ == "*.*")
        return;
    filterNames_ = new TStringList;
    filterNames_->SetSorted(true);
    filterNames_->SetDuplicates(dupIgnore);
    // Each pattern is searched in the folder on disk; for "*.txt" in a folder holding a.txt and
    // B.TXT the set holds A.TXT and B.TXT, sorted, duplicates across patterns kept once.
    TQuietErrorMode quiet;
    for (const AnsiString& pattern : filterPatterns_) {
        WIN32_FIND_DATAA found;
        HANDLE search =
            FindFirstFileA((IncludeTrailingPathDelimiter(path) + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            // A pattern matching nothing is skipped; any other search error stops the collecting,
            // keeping the names found so far.
            if (GetLastError() == ERROR_FILE_NOT_FOUND) continue;
            break;
        }
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                filterNames_->Add(UpperCase(AnsiString(found.cFileName)));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
}

bool TUiCustomShellList::FilterApply(const AnsiString& name, ULONG attributes) {
    // Folders always pass; files pass when their upper-cased name is in the set, so matching
    // ignores case.
    if (UiShIsFolder(attributes, HasOption(sloFilesCanBeFolders))) return true;
    int index = 0;
    return filterNames_->Find(UpperCase(name), index);
}

void TUiCustomShellList::FilterPostApply() { FreeAndNil(filterNames_); }

// ---------------------------------------------------------------------------------------------
// Columns and sorting

void TUiCustomShellList::SaveColumnWidths() {
    // Shared by every list: the last list to save sets the widths the next one restores.
    TColumnWidthStore& store = WidthStore();
    store.Widths.clear();
    for (int i = 0; i < Columns()->Count(); ++i) store.Widths.push_back(Column(i)->Width());
    store.Empty = false;
}

void TUiCustomShellList::RestoreColumnWidths() {
    const TColumnWidthStore& store = WidthStore();
    // As many widths as both the store and the columns have.
    const int count = std::min(static_cast<int>(store.Widths.size()), Columns()->Count());
    for (int i = 0; i < count; ++i) Column(i)->SetWidth(store.Widths[i]);
}

void TUiCustomShellList::InitColumns(IShellDetails_NRC* details) {
    // The widths of the columns being replaced are saved first when they belong to a remembered
    // layout.
    if (Columns()->Count() > 0 && rememberWidths_) SaveColumnWidths();
    TColumnWidthStore& store = WidthStore();
    Columns()->Clear();
    if (details) {
        // One column per index until GetDetailsOf fails, each 7 average characters wide: cxChar 20
        // gives 140.
        for (UINT i = 0;; ++i) {
            TShColInfo info{};
            if (FAILED(details->GetDetailsOf(nullptr, i, &info))) break;
            TListColumn* column = Columns()->Add();
            column->SetCaption(StrretToString(nullptr, info.str));
            StrretFree(info.str);
            column->SetWidth(7 * info.cxChar);
            column->SetAlignment(info.fmt == LVCFMT_RIGHT    ? taRightJustify
                                 : info.fmt == LVCFMT_CENTER ? taCenter
                                                             : taLeftJustify);
        }
        // Only folders with a path take the shared widths.
        rememberWidths_ = !folder_->GetPathName().IsEmpty();
        if (rememberWidths_ && !store.Empty) RestoreColumnWidths();
    } else {
        static const char* const kCaptions[] = {"Name", "Size", "Type", "Modified"};
        int widths[] = {200, 60, 100, 120, 50};
        const std::vector<BYTE> read = ReadDirectoryCols();
        // Every two bytes make one width, low byte first, for at most five: bytes 0x2C, 0x01 give
        // 300. A shorter value leaves the remaining defaults.
        for (size_t i = 0; i + 1 < read.size() && i / 2 < 5; i += 2)
            widths[i / 2] = read[i] | (read[i + 1] << 8);
        for (int i = 0; i < 4; ++i) {
            TListColumn* column = Columns()->Add();
            column->SetCaption(kCaptions[i]);
            column->SetWidth(widths[i]);
            if (i == 1) column->SetAlignment(taRightJustify);
        }
        // Compared before the new value is stored, so the shared widths apply only while the
        // Explorer's value has not changed since the last list.
        if (read == store.DirectoryCols && !store.Empty) RestoreColumnWidths();
        store.DirectoryCols = read;
        rememberWidths_ = true;
    }
    SetHeaderODStyle();
    // A descending sort by a column this folder lacks falls back to the first column as an
    // ascending one does: it would order the list by a column the list does not show.
    SetSortColumn(Columns()->Count() < std::abs(sortColumn_) ? 1 : sortColumn_);
}

void TUiCustomShellList::SetSortColumn(int column) {
    // The column is 1-based and signed: 0 sorts by caption with no header column marked, 3 sorts
    // by the third column with the header showing descending, -3 by the same column with the
    // header showing ascending.
    SetHeaderSortColumn(std::abs(column) - 1);
    SetHeaderSortDirection(column >= 0 ? sdDescending : sdAscending);
    // Tells ColClick that a handler already chose a sort.
    sortSet_ = true;
    // The list is sorted again only when the value changed.
    if (StoreChanged(sortColumn_, column)) SortList();
}

void TUiCustomShellList::SortList() {
    // Column 0 orders by caption.
    if (sortColumn_ == 0) {
        AlphaSort();
        return;
    }
    const int column = std::abs(sortColumn_) - 1;
    const int sign = sortColumn_ < 0 ? -1 : 1;
    // CompareIDs gets the 0-based column as its lParam; its result through CompareIdsOrder is
    // multiplied by the sign. Items without a record, or no folder, compare equal.
    CustomSort([this, column, sign](TListItem* a, TListItem* b) {
        TUiShellListData* first = GetDataFromItem(a);
        TUiShellListData* second = GetDataFromItem(b);
        if (!first || !second || !currentFolder_) return 0;
        return sign * CompareIdsOrder(currentFolder_->CompareIDs(
                          static_cast<LPARAM>(column), first->RelPidl(), second->RelPidl()));
    });
}

void TUiCustomShellList::ColClick(TListColumn* column) {
    sortSet_ = false;
    // OnColumnClick may free the list.
    if (!Survives([&] { TUiCustomListView::ColClick(column); }) || sortSet_) return;
    // A click on the sorted column flips its sign, another column sorts by it positive: with
    // sortColumn_ 2, clicking column index 1 gives -2, column index 3 gives 4.
    const int index = column->Index() + 1;
    SetSortColumn(std::abs(sortColumn_) == index ? -sortColumn_ : index);
}

// ---------------------------------------------------------------------------------------------
// Texts and icons on demand

void TUiCustomShellList::DisplayInfo(TMessage& message) {
    // Answers the list view's requests for the text, image and indent of item iItem; a request
    // outside the items gets no answer.
    LVITEMA& request = reinterpret_cast<NMLVDISPINFOA*>(message.LParam)->item;
    if (request.iItem < 0 || request.iItem >= Items()->Count()) return;
    TListItem* item = Items()->Item(request.iItem);
    TUiShellListData* data = GetDataFromItem(item);
    if (request.mask & LVIF_TEXT) {
        AnsiString text;
        if (request.iSubItem == 0) {
            // The caption is asked of the record once and kept on the item.
            if (item->Caption().IsEmpty() && data) item->SetCaption(data->GetDisplayName());
            text = item->Caption();
        } else if (request.iSubItem <= item->SubItems()->Count()) {
            text = item->SubItems()->Strings(request.iSubItem - 1);
            // Sub-item texts are not stored, so an empty one is asked of the record on every
            // request; an index beyond the sub-items gives an empty text.
            if (text.IsEmpty() && data) text = data->GetColText(request.iSubItem);
        }
        // lstrcpynA cuts the text to cchTextMax - 1 characters plus the terminator.
        if (request.pszText && request.cchTextMax > 0)
            lstrcpynA(request.pszText, text.c_str(), request.cchTextMax);
    }
    if ((request.mask & LVIF_IMAGE) && request.iSubItem == 0) {
        GetImageIndex(item);
        int image = item->ImageIndex();
        // An index of 0 or less falls back to the small system icon of the item's absolute list.
        if (image <= 0 && data) image = ShellGetIconIndex(data->GetAbsoluteIdList(), SHGFI_SMALLICON);
        request.iImage = image;
    }
    if (request.mask & LVIF_INDENT) request.iIndent = item->Indent();
}

// ---------------------------------------------------------------------------------------------
// Refresh

void TUiCustomShellList::RefreshItems() {
    // While busy or editing the refresh waits for the menu, drag or edit to end.
    if (busy_ || IsEditing()) {
        refreshPending_ = true;
        return;
    }
    // An empty list fills instead of comparing.
    if (Items()->Count() == 0) return FillItems();
    // Items the program added to a list that never filled have no folder to compare with.
    if (!currentFolder_) return;
    // The refresh's handlers (the fill's, OnAddItem, the items' deletion and insertion) may free
    // the list: from then on it is left alone.
    const TLifeline::TWatch list = Watch();
    THourglass hourglass;
    FillStart();
    if (list.Ended()) return;
    FilterPreApply();
    TUiPidlList shown;
    // Virtual folders compare their items themselves; file-system items compare as bytes.
    if (folder_->GetPathName().IsEmpty()) shown.SetShellFolder(currentFolder_);
    for (int i = 0; i < Items()->Count(); ++i)
        if (TUiShellListData* data = GetDataFromItem(Items()->Item(i)))
            shown.AddObject(const_cast<LPITEMIDLIST>(data->RelPidl()), Items()->Item(i));
    TUiPidlList found;
    // The items still in shown after MatchFolderEnumeration are deleted below, and the item lists
    // in found are added.
    MatchFolderEnumeration(currentFolder_, GetTopFormHandle(this), EnumFlags(), shown, found);
    auto finish = [&] {
        if (list.Ended()) return;
        FilterPostApply();
        // The allocation step goes back only when FillComplete's handler did not free the list.
        if (Survives([this] { FillComplete(); })) SetAllocBy(kDefaultAllocBy);
    };
    try {
        WithinUpdate(*Items(), [&] {
            // From the last entry, each item deleted by its current index.
            for (int i = shown.GetCount() - 1; i >= 0; --i) {
                Items()->Delete(static_cast<TListItem*>(shown.GetObject(i))->Index());
                if (list.Ended()) return;
            }
            SetAllocBy(found.GetCount());
            for (int i = 0; i < found.GetCount(); ++i) {
                ULONG attributes = 0;
                const bool include =
                    ShouldInclude(currentFolderList_, found.GetPIDL(i), attributes);
                if (list.Ended()) return;
                if (!include) continue;
                // The list is taken out of found before the record takes it, so found no longer
                // holds it.
                LPITEMIDLIST taken = found.GetPIDL(i);
                found.SetPIDL(i, nullptr);
                try {
                    AddShellItem(NewItemData(taken), attributes);
                } catch (...) {
                    ShowMessage("Exception in AddNewShellItem");
                    throw;
                }
                if (list.Ended()) return;
            }
        });
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// ---------------------------------------------------------------------------------------------
// Folder changes and navigation

// The linked control's and the fill's handlers may free the list.
void TUiCustomShellList::HandleOnFolderChanged(TObject*) {
    // folderChangeGuard_ above 0 while a TNestingGuard on it is held (FollowFolder, TimerElapsed,
    // DestroyWnd): the list then neither follows nor fills, but OnFolderChanged still fires.
    if (folderChangeGuard_ <= 0 && !Survives([this] { FollowFolder(); })) return;
    FolderChanged();
}

void TUiCustomShellList::FollowFolder() {
    // The guard keeps the folder changes this causes from running FollowFolder again.
    TNestingGuard guard(this, folderChangeGuard_);
    const bool alive = shellTree_    ? Survives([this] { shellTree_->SetSelectedFolder(folder_); })
                       : shellCombo_ ? Survives([this] { shellCombo_->SetSelectedFolder(folder_); })
                                     : true;
    // The fill runs only if the linked control's handlers left the list alive.
    if (alive) FillItems();
}

void TUiCustomShellList::NavigateTo(LPCITEMIDLIST absIdList) {
    if (HasOption(sloDontChangeFolder)) return;
    // The selection's and the deletion's handlers may free the list.
    if (!Survives([this] { ClearSelection(); }) || !Survives([this] { Items()->Clear(); }))
        return;
    // With a linked control its folder is set instead of folder_.
    if (shellTree_)
        shellTree_->SelectedFolder()->SetIdList(absIdList);
    else if (shellCombo_)
        shellCombo_->GetSelectedFolder()->SetIdList(absIdList);
    else
        folder_->SetIdList(absIdList);
}

void TUiCustomShellList::RunDefaultCommand(IShellFolder_NRC* folder, const TUiPidlList& items) {
    std::vector<LPCITEMIDLIST> lists;
    for (int i = 0; i < items.GetCount(); ++i) lists.push_back(items.GetPIDL(i));
    TUiItemContextMenu menu;
    // The items' context menu in explore mode, built only to find and invoke its default item.
    if (!menu.Create(GetTopFormHandle(this), folder, static_cast<UINT>(lists.size()), lists.data(),
                     CMF_EXPLORE))
        return;
    const UINT command = GetMenuDefaultItem(menu.Popup(), FALSE, 0);
    // Nothing runs when the menu has no default (-1) or the default lies below the shell's command
    // range; the id is offset back by kShellFirstCommand.
    if (command != static_cast<UINT>(-1) && command >= kShellFirstCommand)
        InvokeItemCommand(GetTopFormHandle(this), menu.Get(), command - kShellFirstCommand);
}

// The double-click handler may refill the list or move it to another folder: the default
// command runs on copies of the items' lists, in the folder they were shown in.
void TUiCustomShellList::OpenWithDefaultCommand(const std::vector<LPCITEMIDLIST>& items) {
    if (!currentFolder_) return;
    TUiInterfaceGuard<IShellFolder_NRC> folder;
    // The guard takes the reference added on the next line.
    folder.Out() = currentFolder_;
    currentFolder_->AddRef();
    TUiPidlList copies;
    copies.SetMalloc(ShellIMalloc());
    for (LPCITEMIDLIST item : items) copies.Add(CopyIdList(nullptr, item));
    // A handler that frees the list takes the opening with it: no command runs for a list gone.
    bool goOn = false;
    if (Survives([&] { goOn = DblClickOpen(); }) && goOn) RunDefaultCommand(folder.Get(), copies);
}

// The synchronisation runs refreshes that were waiting, here and in the linked controls; they
// may remove the item or show another folder: false then, and the item is not touched again.
bool TUiCustomShellList::StillShownAfterSynchronizing(TListItem* item) {
    TUiShellListData* data = GetDataFromItem(item);
    // Copies are taken first, since the synchronisation may free both currentFolderList_ and the
    // record.
    TUiPidlGuard folder(currentFolderList_ ? CopyIdList(nullptr, currentFolderList_) : nullptr);
    TUiPidlGuard shown(data ? CopyIdList(nullptr, data->RelPidl()) : nullptr);
    if (!Survives([this] { Synchronize(true); }) || Items()->IndexOf(item) < 0) return false;
    // An item without a record only needs to be in the list.
    if (!shown.Get()) return true;
    data = GetDataFromItem(item);
    // Compared by bytes: the record must name the same item in the same folder as before.
    return data && CompareIdListBytes(shown.Get(), data->RelPidl()) == 0 &&
           CompareIdListBytes(folder.Get(), currentFolderList_) == 0;
}

void TUiCustomShellList::OpenItem(TListItem* item) {
    // After this the item and its record are the ones shown before the synchronisation.
    if (!StillShownAfterSynchronizing(item)) return;
    TUiShellListData* data = GetDataFromItem(item);
    // A record-less item only runs the double-click event.
    if (!data) {
        DblClickOpen();
        return;
    }
    THourglass hourglass;
    TUiPidlGuard absolute(ConcatIdLists(nullptr, currentFolderList_, data->RelPidl()));
    // Folders navigate in the list.
    if (data->IsFolder()) return NavigateTo(absolute.Get());
    // A shortcut whose target is an existing directory navigates there, resolved without any user
    // interface; any other shortcut, and a failed resolve, takes the default command.
    if (data->IsLnkShortcut()) {
        TLinkData link;
        link.NoUI = true;
        if (SUCCEEDED(ResolveShortcut(data->GetPathName(), link, false)) &&
            DirectoryExists(link.PathName)) {
            TUiPidlGuard target;
            if (SUCCEEDED(ShellGetIdListFromPath(link.PathName, target.Out())))
                return NavigateTo(target.Get());
        }
    }
    OpenWithDefaultCommand({data->RelPidl()});
}

void TUiCustomShellList::OpenSelectedItems() {
    // The synchronisation's handlers may free the list.
    if (!Survives([this] { Synchronize(true); })) return;
    std::vector<LPCITEMIDLIST> selected;
    for (TListItem* item = GetNextItem(nullptr, TSearchDirection::sdAll, {isSelected}); item;
         item = GetNextItem(item, TSearchDirection::sdAll, {isSelected}))
        if (TUiShellListData* data = GetDataFromItem(item)) selected.push_back(data->RelPidl());
    // None or one selected record opens through OpenItem, which can navigate; two or more run one
    // default command together and never navigate.
    if (selected.size() < 2) {
        if (TListItem* item = Selected()) OpenItem(item);
        return;
    }
    OpenWithDefaultCommand(selected);
}

void TUiCustomShellList::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // OnMouseDown may free the list.
    if (!Survives([&] { TUiCustomListView::MouseDown(button, shift, x, y); })) return;
    // A left double-click opens the selection after the inherited handling.
    if (button == mbLeft && shift.count(ssDouble)) OpenSelectedItems();
}

void TUiCustomShellList::KeyPress(char& key) {
    // OnKeyPress may free the list.
    if (!Survives([&] { TUiCustomListView::KeyPress(key); })) return;
    if (!HasOption(sloDefaultKeyHandling) || IsEditing() || InState(csDesigning)) return;
    // Backspace goes up one level and Enter opens the selection; key is zeroed so the list view
    // does not also handle them.
    if (key == VK_BACK) {
        key = 0;
        GoUp(1);
    } else if (key == VK_RETURN) {
        key = 0;
        OpenSelectedItems();
    }
}

// ---------------------------------------------------------------------------------------------
// Change notifications

void TUiCustomShellList::InstallChangeHandler() {
    // Any timer refresh waiting for the old folder is dropped.
    refreshTimer_->SetEnabled(false);
    if (changeWorker_)
        changeWorker_->RemoveAllWatches();
    else
        changeWorker_ = new TChangeHandlerThread(Handle(), AM_CHANGENOTIFY);
    const AnsiString path = folder_->GetPathName();
    // Only folders with a path are watched, for file and directory name changes.
    if (path.IsEmpty()) return;
    int slot = -1;
    changeWorker_->AddWatch(path, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, slot,
                            false);
}

void TUiCustomShellList::ChangeNotify(TMessage&) {
    // After a rename or new folder, the next notification is dropped; while busy all are dropped,
    // not held.
    if (skipNextNotification_ || busy_) {
        skipNextNotification_ = false;
        return;
    }
    // Each notification restarts the timer, so a burst ends in one refresh 400 ms after the last
    // while focused, 2000 ms otherwise.
    refreshTimer_->SetEnabled(false);
    refreshTimer_->SetInterval(Focused() ? 400 : 2000);
    refreshTimer_->SetEnabled(true);
}

void TUiCustomShellList::TimerElapsed(TObject*) {
    // Stopped first, which also keeps Synchronize from calling back here.
    refreshTimer_->SetEnabled(false);
    bool alive = false;
    {
        // Folder changes the synchronisation causes do not refill; the in-place refresh follows.
        TNestingGuard guard(this, folderChangeGuard_);
        alive = Survives([this] { Synchronize(true); });
    }
    if (alive) RefreshItems();
}

void TUiCustomShellList::DeviceChangeDetected(TObject*, TMessage& message) {
    // The drives folder counts whether it was designated as the special folder or by its list.
    RefreshAfterDriveChange(message, [this] {
        if (folder_->GetCSIDL() == csidlDrives ||
            ShellCSIDLEqualsIdList(folder_->GetIdList(), csidlDrives))
            FillItems();
    });
}

// ---------------------------------------------------------------------------------------------
// Window life cycle and messages

void TUiCustomShellList::CreateWnd() {
    // inCreateWnd_ tells Loaded that CreateWnd will post the fill itself.
    inCreateWnd_ = true;
    try {
        TUiCustomListView::CreateWnd();
    } catch (...) {
        inCreateWnd_ = false;
        throw;
    }
    inCreateWnd_ = false;
    if (!InState(csDesigning) && HasOption(sloOleDrop)) drop_.Register(this);
    // Posted, so the fill runs after creation returns; items the program added suppress it.
    if (HasOption(sloAutoFill) && Items()->Count() == 0)
        PostMessageA(WindowHandle(), AM_DEFERREDFILL, 0, 0);
}

// Only a list that has its window already posts the deferred fill: a window made later posts it
// from CreateWnd, and making one here would not fill the list any sooner.
void TUiCustomShellList::Loaded() {
    // csLoading still holds here because the inherited Loaded, which ends it, runs after.
    if (InState(csLoading) && !inCreateWnd_ && HandleAllocated() && HasOption(sloAutoFill) &&
        Items()->Count() == 0)
        PostMessageA(WindowHandle(), AM_DEFERREDFILL, 0, 0);
    TUiCustomListView::Loaded();
}

void TUiCustomShellList::DestroyWnd() {
    // Swallows WM_WINDOWPOSCHANGED while the items and window go.
    inDestroyWnd_ = true;
    try {
        {
            // The selection clears under the folder guard, and the items go before the window.
            TNestingGuard guard(this, folderChangeGuard_);
            ClearSelection();
        }
        Items()->Clear();
        TUiCustomListView::DestroyWnd();
    } catch (...) {
        inDestroyWnd_ = false;
        throw;
    }
    inDestroyWnd_ = false;
}

void TUiCustomShellList::DeferredFill(TMessage&) {
    // Skipped if items appeared between posting and arrival.
    if (Items()->Count() == 0) FillItems();
}

void TUiCustomShellList::WantSpecialKey(TMessage& message) {
    TUiCustomListView::Dispatch(message);
    // Result 1 claims the key for the list: every key while editing, and Enter on a selected
    // folder so KeyPress can open it.
    if (IsEditing()) {
        message.Result = 1;
        return;
    }
    TUiShellListData* data = GetSelectedItem();
    if (message.WParam == VK_RETURN && data && data->IsFolder()) message.Result = 1;
}

void TUiCustomShellList::DesignHitTest(TMessage& message) {
    // Signed 16-bit coordinates; at design time clicks reach the list only over an item and with
    // sloDesignInteractive.
    const int x = static_cast<short>(LOWORD(message.LParam));
    const int y = static_cast<short>(HIWORD(message.LParam));
    message.Result = HasOption(sloDesignInteractive) && GetItemAt(x, y) ? 1 : 0;
}

void TUiCustomShellList::GetIShellBrowser(TMessage& message) {
    // Result is an IShellBrowser holding a reference the receiver owns, or 0; the explorer
    // instance's reference is released here.
    message.Result = 0;
    IUnknown* explorer = nullptr;
    if (FAILED(SHGetInstanceExplorer(&explorer)) || !explorer) return;
    void* browser = nullptr;
    if (SUCCEEDED(explorer->QueryInterface(IID_IShellBrowser, &browser)))
        message.Result = reinterpret_cast<LRESULT>(browser);
    explorer->Release();
}

void TUiCustomShellList::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case AM_CHANGENOTIFY:
        return ChangeNotify(message);
    case AM_DEFERREDFILL:
        return DeferredFill(message);
    case AM_DEFERREDEDIT:
        return DeferredEdit(message);
    case AM_DEFERREDREFRESH:
        // Runs the refresh held back during editing once; exchange clears the flag, so a second
        // message does nothing.
        if (!IsEditing() && std::exchange(refreshPending_, false)) RefreshItems();
        return;
    case WM_RBUTTONUP:
        // While an own drag runs, right-button releases skip the list view's handling.
        if (dragData_) return DefaultHandler(message);
        return TUiCustomListView::Dispatch(message);
    case WM_INITMENUPOPUP:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_MENUCHAR:
        // The inherited handling first, then the context menu open in activeContextMenu_ sees the
        // message.
        TUiCustomListView::Dispatch(message);
        return HandleContextMenuMessage(message, activeContextMenu_, this, OnPopupHint);
    case WM_MENUSELECT:
        DefaultHandler(message);
        return HandleContextMenuMessage(message, activeContextMenu_, this, OnPopupHint);
    case WM_GETISHELLBROWSER:
        return GetIShellBrowser(message);
    case CM_DESIGNHITTEST:
        return DesignHitTest(message);
    case CM_WANTSPECIALKEY:
        return WantSpecialKey(message);
    case CN_NOTIFY:
        switch (message.NMHdr()->code) {
        case LVN_GETDISPINFOA:
            return DisplayInfo(message);
        case LVN_BEGINDRAG:
            if (HasOption(sloOleDrag)) OleBeginDrag(mbLeft);
            return;
        case LVN_BEGINRDRAG:
            if (HasOption(sloOleDrag)) OleBeginDrag(mbRight);
            return;
        case LVN_ENDLABELEDITA:
            // The editor still exists while its end is reported, so a refresh run from here
            // would only be held back again and lost; it runs once the editor is gone, also
            // after a cancelled edit.
            // OnEdited may free the list.
            if (!Survives([&] { TUiCustomListView::Dispatch(message); })) return;
            if (refreshPending_) PostMessageA(WindowHandle(), AM_DEFERREDREFRESH, 0, 0);
            return;
        default:
            return TUiCustomListView::Dispatch(message);
        }
    case WM_DESTROY:
        // Widths are saved before the columns go; the change thread, which posts to this window,
        // and the drop target go with it.
        if (Columns()->Count() > 0 && rememberWidths_) SaveColumnWidths();
        FreeAndNil(changeWorker_);
        drop_.Revoke(this);
        return TUiCustomListView::Dispatch(message);
    case WM_WINDOWPOSCHANGED:
        // Skipped while DestroyWnd runs.
        if (!inDestroyWnd_) TUiCustomListView::Dispatch(message);
        return;
    case WM_NCHITTEST:
        return DefaultHandler(message);
    default:
        TUiCustomListView::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// Shell objects and commands of items

TDataObject_shlv::TDataObject_shlv(TUiCustomShellList* list) {
    // The selected records' relative lists and parsing names, in selection order, built over the
    // folder's list.
    std::vector<LPCITEMIDLIST> items;
    std::vector<AnsiString> paths;
    for (TListItem* item = list->GetNextItem(nullptr, TSearchDirection::sdAll, {isSelected}); item;
         item = list->GetNextItem(item, TSearchDirection::sdAll, {isSelected})) {
        TUiShellListData* data = list->GetDataFromItem(item);
        if (!data) continue;
        items.push_back(data->RelPidl());
        AnsiString path;
        GetItemDisplayName(list->CurrentFolder(), data->RelPidl(), SHGDN_FORPARSING, path);
        paths.push_back(path);
    }
    Build(list->CurrentFolderIdList(), items, paths);
}

std::vector<LPCITEMIDLIST> TUiCustomShellList::SelectedIdLists() {
    // The lists belong to the records and stay valid only while the items do.
    std::vector<LPCITEMIDLIST> items;
    for (TListItem* item = GetNextItem(nullptr, TSearchDirection::sdAll, {isSelected}); item;
         item = GetNextItem(item, TSearchDirection::sdAll, {isSelected}))
        if (TUiShellListData* data = GetDataFromItem(item)) items.push_back(data->RelPidl());
    return items;
}

HRESULT TUiCustomShellList::GetUIObjectForItem(TListItem* item, REFIID iid, void** object) {
    *object = nullptr;
    TUiShellListData* data = GetDataFromItem(item);
    if (!data || !currentFolder_) return E_INVALIDARG;
    LPCITEMIDLIST items[] = {data->RelPidl()};
    return currentFolder_->GetUIObjectOf(GetTopFormHandle(this), 1, items, iid, nullptr, object);
}

HRESULT TUiCustomShellList::GetUIObjectForAllSelected(REFIID iid, void** object) {
    *object = nullptr;
    std::vector<LPCITEMIDLIST> items = SelectedIdLists();
    // E_FAIL with no selected record or no folder.
    if (items.empty() || !currentFolder_) return E_FAIL;
    return currentFolder_->GetUIObjectOf(GetTopFormHandle(this), static_cast<UINT>(items.size()),
                                         items.data(), iid, nullptr, object);
}

// A command's dialogs pump messages, whose handlers may free the list: it is left alone then.
void TUiCustomShellList::DoCommandForItem(TListItem* item, const char* verb) {
    TUiInterfaceGuard<IContextMenu_NRC> menu;
    // A missing menu object ends the command without a message; only a network-share folder is
    // refreshed afterwards.
    if (FAILED(GetUIObjectForItem(item, IID_IContextMenu, menu.OutVoid())) || !menu.Get()) return;
    const HWND owner = GetTopFormHandle(this);
    if (Survives([&] { InvokeItemCommand(owner, menu.Get(), verb); }) && IsFolderNetworkShare())
        RefreshItems();
}

void TUiCustomShellList::DoCommandForAllSelected(const char* verb) {
    TUiInterfaceGuard<IContextMenu_NRC> menu;
    if (FAILED(GetUIObjectForAllSelected(IID_IContextMenu, menu.OutVoid())) || !menu.Get()) return;
    const HWND owner = GetTopFormHandle(this);
    if (Survives([&] { InvokeItemCommand(owner, menu.Get(), verb); }) && IsFolderNetworkShare())
        RefreshItems();
}

void TUiCustomShellList::DoCommandForFolder(const char* verb) {
    // Unlike the item commands, failures raise through OleCheck; the menu is the folder's own,
    // from its list.
    TUiInterfaceGuard<IContextMenu_NRC> menu;
    OleCheck(GetItemDropTarget(currentFolderList_, IID_IContextMenu, menu.OutVoid()));
    OleCheck(InvokeItemCommand(GetTopFormHandle(this), menu.Get(), verb));
}

DWORD TUiCustomShellList::GetDragDropAttributesForItem(TListItem* item) {
    TUiShellListData* data = GetDataFromItem(item);
    if (!data || !currentFolder_) return 0;
    // Goes in holding the three effects asked and comes back with those the item allows.
    ULONG attributes = kAllEffects;
    LPCITEMIDLIST items[] = {data->RelPidl()};
    OleCheck(currentFolder_->GetAttributesOf(1, items, &attributes));
    return attributes & kAllEffects;
}

DWORD TUiCustomShellList::GetDragDropAttributesForAllSelected() {
    std::vector<LPCITEMIDLIST> items = SelectedIdLists();
    if (items.empty() || !currentFolder_) return 0;
    // Goes in holding the three effects asked and comes back with those every selected item
    // allows.
    ULONG attributes = kAllEffects;
    OleCheck(currentFolder_->GetAttributesOf(static_cast<UINT>(items.size()), items.data(),
                                             &attributes));
    return attributes & kAllEffects;
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

IDropSource_NRC* TUiCustomShellList::CreateIDropSource(TMouseButton button, IDataObject_NRC*) {
    return NewDropSource(button);
}

void TUiCustomShellList::OleBeginDrag(TMouseButton button) {
    // The data object covers the selection at the start; dragData_, busy_ and refreshPending_ go
    // by reference to RunOwnDrag, and a true answer runs a refresh here.
    const bool refresh = RunOwnDrag(
        this, new TDataObject_shlv(this), dragData_, busy_, refreshPending_,
        [this] { return GetDragDropAttributesForAllSelected(); },
        [&](IDataObject_NRC* data) { return CreateIDropSource(button, data); });
    if (refresh) RefreshItems();
}

IDropTarget_NRC* TUiCustomShellList::FolderDropTarget() {
    IDropTarget_NRC* target = nullptr;
    // The desktop's own target is its directory's, which the split of its empty list yields.
    const HRESULT found =
        GetItemDropTarget(currentFolderList_, IID_IDropTarget, reinterpret_cast<void**>(&target));
    return SUCCEEDED(found) ? target : nullptr;
}

IDropTarget_NRC* TUiCustomShellList::DropTargetAt(TPoint clientPoint, TListItem*& highlight) {
    // Over an item with a record, its own target, highlighted, if it gives one, else the folder's.
    highlight = nullptr;
    TListItem* item = GetItemAt(clientPoint.X, clientPoint.Y);
    if (ItemHasData(item)) {
        IDropTarget_NRC* target = nullptr;
        if (SUCCEEDED(GetUIObjectForItem(item, IID_IDropTarget, reinterpret_cast<void**>(&target))) &&
            target) {
            highlight = item;
            return target;
        }
        return FolderDropTarget();
    }
    // Over space or a record-less item the folder's target, except during the list's own drag,
    // where nothing is offered.
    return dragData_ ? nullptr : FolderDropTarget();
}

bool TUiCustomShellList::OwnRightDragOverSpace(TPoint clientPoint) {
    // Such a drag is accepted with copy in DragEnter and DragOver and dropped on the folder's
    // target without move.
    return dragData_ && (drop_.EnterKeyState() & MK_RBUTTON) &&
           !GetItemAt(clientPoint.X, clientPoint.Y);
}

HRESULT TUiCustomShellList::OnDropTarget_DragEnter(IDataObject_NRC* data, DWORD keyState,
                                                   POINTL point, DWORD& effect) {
    // Enter keeps the data and key state for the later probes.
    drop_.Enter(data, keyState);
    const TPoint client = ScreenToClient(TPoint(point.x, point.y));
    if (OwnRightDragOverSpace(client)) {
        effect = DROPEFFECT_COPY;
        return S_OK;
    }
    TListItem* highlight = nullptr;
    TUiInterfaceGuard<IDropTarget_NRC> target;
    target.Out() = DropTargetAt(client, highlight);
    const HRESULT result = drop_.ProbeEnter(target.Get(), keyState, point, effect);
    // The highlight is set only when the target accepts some effect.
    if (effect != DROPEFFECT_NONE) SetDropTarget(highlight);
    return result;
}

HRESULT TUiCustomShellList::OnDropTarget_DragOver(DWORD keyState, POINTL point, DWORD& effect) {
    const TPoint client = ScreenToClient(TPoint(point.x, point.y));
    TListItem* under = GetItemAt(client.X, client.Y);
    // Record-less items and own right drags over space accept copy without asking a target.
    if ((under && !ItemHasData(under)) || OwnRightDragOverSpace(client)) {
        effect = DROPEFFECT_COPY;
        SetDropTarget(nullptr);
        return S_OK;
    }
    TListItem* before = DropTarget();
    TListItem* highlight = nullptr;
    TUiInterfaceGuard<IDropTarget_NRC> target;
    target.Out() = DropTargetAt(client, highlight);
    const HRESULT result = drop_.ProbeOver(target.Get(), keyState, point, effect);
    if (effect == DROPEFFECT_NONE)
        SetDropTarget(nullptr);
    else if (highlight != before)
        SetDropTarget(highlight);
    // Scroll is added to the effects on every pass; Update repaints only when the highlight
    // changed.
    drop_.Autoscroll(this, client, GetTickCount());
    effect |= DROPEFFECT_SCROLL;
    if (DropTarget() != before) Update();
    return result;
}

HRESULT TUiCustomShellList::OnDropTarget_DragLeave() {
    drop_.Leave();
    SetDropTarget(nullptr);
    return S_OK;
}

HRESULT TUiCustomShellList::OnDropTarget_Drop(IDataObject_NRC* data, DWORD keyState, POINTL point,
                                              DWORD& effect) {
    const TPoint client = ScreenToClient(TPoint(point.x, point.y));
    auto findTarget = [&]() -> IDropTarget_NRC* {
        TListItem* highlight = nullptr;
        if (!OwnRightDragOverSpace(client)) return DropTargetAt(client, highlight);
        IDropTarget_NRC* folder = FolderDropTarget();
        // The items already are in that folder, so move is removed from the effects.
        effect &= ~static_cast<DWORD>(DROPEFFECT_MOVE);
        return folder;
    };
    return drop_.Drop(
        *this, data, keyState, point, effect, findTarget, [this] { RefreshItems(); },
        [this] { SetDropTarget(nullptr); });
}

// ---------------------------------------------------------------------------------------------
// Context menus

void TUiCustomShellList::ItemContextMenu(TListItem* item, TPoint& pos, TPopupMenu*& menu) {
    // OnItemContextMenu may free the list.
    if (!Survives([&] { TUiCustomListView::ItemContextMenu(item, pos, menu); })) return;
    // The shell's menu replaces the VCL popup, which menu = nullptr suppresses; only with
    // sloContextMenus, not at design time and not while busy.
    if (!HasOption(sloContextMenus) || InState(csDesigning) || busy_) return;
    ProcessMenuForAllSelected(pos);
    menu = nullptr;
}

void TUiCustomShellList::RunMenu(const std::function<HRESULT(IContextMenu_NRC*&)>& obtain,
                                 UINT flags, const std::function<void()>& rename,
                                 TPoint clientPoint, bool busyWhileOpen) {
    // A pending flag set before opening is cleared, so only refreshes asked for while the menu is
    // open run when it closes.
    if (busyWhileOpen) {
        busy_ = true;
        refreshPending_ = false;
    }
    // The rename, the refresh after a command, and Send To, as the menu's actions.
    const TUiItemMenuActions actions{
        rename,
        [this] {
            if (IsFolderNetworkShare()) RefreshItems();  // only noted while busy
        },
        [this](int index) { ProcessSendTo(index); }};
    // A refresh held back while the menu was open runs when it closes, also after a failure;
    // unless a handler run while it was open freed the list.
    const TLifeline::TWatch list = Watch();
    auto closed = [&] {
        if (!busyWhileOpen || list.Ended()) return;
        busy_ = false;
        if (std::exchange(refreshPending_, false)) RefreshItems();
    };
    try {
        TUiItemContextMenu menu;
        if (menu.Create(obtain, flags))
            TrackItemContextMenu(this, GetTopFormHandle(this), menu, clientPoint,
                                 activeContextMenu_, actions);
    } catch (...) {
        closed();
        throw;
    }
    closed();
}

// The selection's menu runs without busy: a fill or refresh inside its loop may free the items,
// so the rename command takes the item focused when it arrives.
void TUiCustomShellList::ProcessMenuForAllSelected(TPoint clientPoint) {
    TUiShellListData* data = GetDataFromItem(ItemFocused());
    // Rename is offered only for a focused record with a file-system path in a list that is not
    // read-only.
    const bool canRename = data && !data->GetPathName().IsEmpty() && !ReadOnly();
    RunMenu(
        [this](IContextMenu_NRC*& menu) {
            return GetUIObjectForAllSelected(IID_IContextMenu, reinterpret_cast<void**>(&menu));
        },
        CMF_EXPLORE | (canRename ? CMF_CANRENAME : 0),
        [this] {
            if (TListItem* focused = ItemFocused()) EditItemCaption(focused);
        },
        clientPoint, false);
}

// Unlike the selection's menu, an item's menu holds fills, refreshes and change notifications
// off while it is open; a refresh asked for meanwhile runs when it closes. Its rename command
// edits the item it was opened for, which nothing frees while the menu is busy.
void TUiCustomShellList::ProcessMenu(TListItem* item, TPoint clientPoint) {
    // Record-less items get no shell menu.
    if (!ItemHasData(item)) return;
    RunMenu(
        [this, item](IContextMenu_NRC*& menu) {
            return GetUIObjectForItem(item, IID_IContextMenu, reinterpret_cast<void**>(&menu));
        },
        CMF_EXPLORE | (ReadOnly() ? 0 : CMF_CANRENAME), [this, item] { EditItemCaption(item); },
        clientPoint, true);
}

void TUiCustomShellList::ProcessSendTo(int index) {
    // The data object is built of the selection at the time the entry is chosen.
    SendToListEntry(index, [this] { return new TDataObject_shlv(this); });
}

// ---------------------------------------------------------------------------------------------
// Keys, renaming and new folders

void TUiCustomShellList::KeyDown(uint16_t& key, TShiftState shift) {
    // OnKeyDown, or the item menu the menu key shows, may free the list.
    if (!Survives([&] { TUiCustomListView::KeyDown(key, shift); })) return;
    if (!HasOption(sloDefaultKeyHandling) || IsEditing() || InState(csDesigning)) return;
    InitDefaultKeys();
    // Shortcuts are matched with the shift state folded in; InitDefaultKeys prepares the table
    // first.
    RunKeyCommand(ShortCut(key, shift), key);
}

void TUiCustomShellList::RunKeyCommand(TShortCut code, uint16_t& key) {
    const uint16_t received = key;
    // Zeroed for each matched shortcut, restored otherwise.
    key = 0;
    if (code == DefaultKeys[dkSelectAll].ShortCut) {
        SelectAll();
    } else if (code == DefaultKeys[dkRefresh].ShortCut) {
        FillItems();
    } else if (code == DefaultKeys[dkCopy].ShortCut) {
        DoCommandForAllSelected("copy");
    } else if (code == DefaultKeys[dkCut].ShortCut) {
        DoCommandForAllSelected("cut");
    } else if (code == DefaultKeys[dkPaste].ShortCut) {
        // Paste and delete change the folder, so they refresh afterwards unless the command freed
        // the list.
        if (Survives([this] { DoCommandForFolder("paste"); })) RefreshItems();
    } else if (code == DefaultKeys[dkRename].ShortCut) {
        if (TListItem* focused = ItemFocused()) EditItemCaption(focused);
    } else if (code == DefaultKeys[dkDelete].ShortCut ||
               (code & ~scShift) == DefaultKeys[dkDelete].ShortCut) {
        if (Survives([this] { DoCommandForAllSelected("delete"); })) RefreshItems();
    } else {
        key = received;
    }
}

bool TUiCustomShellList::CanEdit(TListItem* item) {
    TUiShellListData* data = GetDataFromItem(item);
    // Items without a record take the inherited answer.
    if (!data) return TUiCustomListView::CanEdit(item);
    // OnEditing may free the list.
    bool inherited = false;
    // A record that is not editable is refused without asking OnEditing.
    if (data->GetEditable() && !Survives([&] { inherited = TUiCustomListView::CanEdit(item); }))
        return false;
    const bool allowed = inherited && !InState(csDesigning);
    if (allowed) {
        AnsiString name;
        // The editor gets the shell's editing form of the name rather than the caption.
        GetItemDisplayName(currentFolder_, data->RelPidl(), SHGDN_INFOLDER | SHGDN_FOREDITING,
                           name);
        if (HWND edit = EditHandle()) SetWindowTextA(edit, name.c_str());
    }
    return allowed;
}

void TUiCustomShellList::Edit(const LVITEMA& item) {
    TListItem* listItem =
        (item.mask & LVIF_PARAM) && item.lParam ? reinterpret_cast<TListItem*>(item.lParam)
                                                 : Items()->Item(item.iItem);
    TUiShellListData* data = GetDataFromItem(listItem);
    // A null text (a cancelled edit) and record-less items take the inherited handling.
    if (!data || !item.pszText) return TUiCustomListView::Edit(item);
    AnsiString text = Trim(AnsiString(item.pszText));
    // OnEdited may free the list.
    if (OnEdited && !Survives([&] { OnEdited(this, listItem, text); })) return;
    {
        THourglass hourglass;
        // The rename's own change notification is skipped; the caption is set here instead.
        skipNextNotification_ = true;
        LPITEMIDLIST newList = nullptr;
        const std::wstring wide = ShellWideText(text, MAX_PATH);
        // The shell may show a dialog while it renames, whose messages may run a handler that
        // frees the list: the new name is then nobody's to show.
        const TLifeline::TWatch list = Watch();
        const HRESULT renamed = currentFolder_->SetNameOf(GetTopFormHandle(this), data->RelPidl(),
                                                          wide.c_str(), kRenameFlags, &newList);
        if (list.Ended()) {
            ShellMemFree(newList);
            return;
        }
        if (SUCCEEDED(renamed)) {
            // On success the record takes the list the shell returned, and the caption is the
            // friendly name read back, not the text typed.
            if (newList) data->SetData(newList);
            listItem->SetCaption(
                ShellGetFriendlyNameFromIdList(currentFolder_, data->RelPidl(), fnInFolder));
        }
    }
}

bool TUiCustomShellList::CreateNewFolder(bool editName) {
    // The new folder's change notification is skipped; the list refreshes directly below.
    skipNextNotification_ = true;
    AnsiString name;
    if (!UiShCreateNewFolder(folder_->GetPathName(), name)) return false;
    // On the desktop the refresh waits first, through WaitWithHourglass.
    if (IsDesktopIdList(folder_->GetIdList())) WaitWithHourglass(2100);
    // The refresh's handlers may free the list; the folder is made all the same.
    if (!Survives([this] { RefreshItems(); })) return true;
    if (editName) {
        // Posted so the edit runs after the refresh's messages; DeferredEdit finds the item by its
        // display name.
        newFolderName_ = name;
        PostMessageA(Handle(), AM_DEFERREDEDIT, 0, 0);
    }
    return true;
}

void TUiCustomShellList::DeferredEdit(TMessage&) {
    // The first item whose display name equals the new folder's is edited; with none, nothing
    // happens.
    for (int i = 0; i < Items()->Count(); ++i) {
        TListItem* item = Items()->Item(i);
        TUiShellListData* data = GetDataFromItem(item);
        if (!data || data->GetDisplayName() != newFolderName_) continue;
        // OnEnter may free the list.
        if (Survives([this] { SetFocus(); })) EditItemCaption(item);
        return;
    }
}
