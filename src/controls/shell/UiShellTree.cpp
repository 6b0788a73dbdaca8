/*
 * Shows the shell namespace below a base folder as a tree whose nodes carry TUiShellTreeData that
 * the tree creates, tracks in ownData_ and frees in Delete. FillItems builds the root, ExpandNode
 * fills a level on its first expansion, and RefreshNodes reconciles loaded levels with fresh
 * enumerations. The selection and selectedFolder_ follow each other through Change and
 * DoSetSelectedIdList, with ignoreChanges_ stopping the echo, and the linked list and combo are
 * told at once or after a timer. Change notices, device changes, drags, drops, menus, keys and
 * renames end in refreshes or selection updates, each checking the tree's lifeline since handlers
 * may free it.
 */
#include "UiShellTree.h"

#include <optional>
#include <utility>

#include "UiShellCombo.h"
#include "UiShellDrives.h"
#include "UiShellList.h"
#include "UiShellPidls.h"
#include "UiShellUtils.h"
#include "cl_forms.h"
#include "cl_hourglass.h"
#include "cl_itemviews.h"
#include "cl_sys.h"

// The same set as the Options property's DefaultText; stoDesignInteractive and
// stoIncludeNonFolders are off by default.
const TUiShellTreeOptions DefaultShellTreeOptions = {
    stoAutoFill,  stoVirtualFolders, stoDefaultKeyHandling, stoContextMenus, stoDynamicRefresh,
    stoOleDrag,   stoOleDrop,        stoShowHidden};

namespace {

// Work kept in the timer's tag: Change queues twUpdateList, ChangeNotify queues twRefresh, and
// TimerElapsed runs whichever was queued last.
enum TTimerWork { twIdle, twUpdateList, twRefresh };

// The attribute bits asked of each enumerated item in AddNewShellNode, together with
// StreamAttribute.
constexpr ULONG kNodeAttributeQuery = 0xF20B0000;
constexpr DWORD kWatchFolders = FILE_NOTIFY_CHANGE_DIR_NAME;
// Watches report file name changes too only with stoIncludeNonFolders; otherwise only folder name
// changes.
constexpr DWORD kWatchFoldersAndFiles = FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_FILE_NAME;

const std::vector<AnsiString> kTreeOptionNames = {
    "stoAutoFill",     "stoVirtualFolders",    "stoDesignInteractive", "stoDefaultKeyHandling",
    "stoContextMenus", "stoDynamicRefresh",    "stoIncludeNonFolders", "stoOleDrag",
    "stoOleDrop",      "stoShowHidden"};

// SFGAO_STREAM joins the attribute query only when shell32's major version is at least 6;
// otherwise the zero adds no bit.
ULONG StreamAttribute() { return SHELL32_VER.High >= ModuleVersionHigh(6, 0) ? SFGAO_STREAM : 0; }

// Runs once, as the initializer of a namespace-scope constant, to register the published
// properties, their defaults and the hidden inherited ones before any tree is streamed.
const bool shellTreePropertiesRegistered = [] {
    using C = TUiShellTree;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, SubObjectProperty<C>("BaseFolder", &C::BaseFolder));
    TPropertyInfo options = SetProperty<C, TUiShellTreeOption>("Options", &C::Options,
                                                               &C::SetOptions, kTreeOptionNames);
    options.DefaultText = "stoAutoFill,stoVirtualFolders,stoDefaultKeyHandling,stoContextMenus,"
                          "stoDynamicRefresh,stoOleDrag,stoOleDrop,stoShowHidden";
    RegisterProperty(meta, options);
    RegisterProperty(meta, OrdinalProperty<C>("ShowRoot", pkBool, &C::ShowRoot, &C::SetShowRoot,
                                              0));
    RegisterProperty(meta, ComponentProperty<C, TUiCustomShellList>("ShellList", &C::ShellList,
                                                                    &C::SetShellList));
    RegisterFramedProperties<C>(fpubNotifications);
    RegisterFlags<C>(meta, {{"AutoSelect", &C::AutoSelect, &C::SetAutoSelect, false},
                            {"AutoExpand", &C::GetAutoExpand, &C::SetAutoExpand, false}});
    RegisterProperty(meta, SubObjectProperty<C>("SelectionPen", &C::SelectionPen));
    // The nodes are the shell's folders, shown with the system's icons.
    HideProperties(meta, {"Images", "Items"});
    RegisterClasses({TUiShellTree::StaticClass()});
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and links

TUiCustomShellTree::TUiCustomShellTree(TComponent* owner)
    : TUiCustomTreeView(owner),
      baseFolder_(new TUiShellLocator),
      selectedFolder_(new TUiShellLocator),
      timer_(new TTimer(this)),
      images_(new TCustomImageList(this)) {
    // The timer stays off until StartTimer queues work; the locators' OnChange handlers tie a new
    // base to a refill and a new selected folder to a tree walk.
    timer_->SetEnabled(false);
    timer_->SetOnTimer(Bind(this, &TUiCustomShellTree::TimerElapsed));
    baseFolder_->OnChange = Bind(this, &TUiCustomShellTree::BaseFolderChanged);
    selectedFolder_->OnChange = Bind(this, &TUiCustomShellTree::SelectedFolderChanged);
    SetShowRoot(false);
    // The system image list is shared, not owned, so freeing images_ leaves the system list alone.
    images_->SetShareImages(true);
    images_->SetHandle(ShellGetSystemImageList(iszSmall));
    SetImages(images_);
    // Registered for device changes here and removed in BeforeDestruction, the pair that keeps the
    // handler from reaching a freed tree.
    UiDeviceChangeHandler()->Add(DeviceChangeMethod<&TUiCustomShellTree::DeviceChangeDetected>(this));
    SetBounds(Left(), Top(), 150, 150);
}

TUiCustomShellTree::~TUiCustomShellTree() {
    // Only the locators are deleted here; the timer and image list are owned components freed with
    // the tree.
    delete selectedFolder_;
    delete baseFolder_;
}

void TUiCustomShellTree::BeforeDestruction() {
    // Every source of callbacks (device changes, the change worker, drops, the timer) is cut
    // before the base's teardown, which then deletes nodes under ignoreChanges_ so their changes
    // reach neither the linked controls nor the reselection walk.
    UiDeviceChangeHandler()->Remove(
        DeviceChangeMethod<&TUiCustomShellTree::DeviceChangeDetected>(this));
    StopChangeWorker();
    drop_.Revoke(this);
    timer_->SetEnabled(false);
    {
        TNestingGuard ignore(this, ignoreChanges_);
        TUiCustomTreeView::BeforeDestruction();
    }
}

// FreeAndNil leaves the pointer null, so the next watch request creates a fresh worker.
void TUiCustomShellTree::StopChangeWorker() { FreeAndNil(changeWorker_); }

void TUiCustomShellTree::SetShellList(TUiCustomShellList* list) {
    // An old list is unlinked only when it is replaced; setting the same list again just relinks
    // it and hands it the folder anew, and null leaves the tree unlinked.
    if (shellList_ && list != shellList_) {
        shellList_->SetShellTree(nullptr);
        shellList_->RemoveFreeNotification(this);
    }
    shellList_ = list;
    if (!shellList_) return;
    shellList_->SetShellTree(this);
    shellList_->FreeNotification(this);
    shellList_->SetFolder(selectedFolder_);
}

void TUiCustomShellTree::SetShellCombo(TUiCustomShellCombo* combo) {
    shellCombo_ = combo;
    // Only the free notification is taken, so Notification clears the pointer when the combo goes.
    if (combo) combo->FreeNotification(this);
}

void TUiCustomShellTree::Notification(TComponent* component, TOperation operation) {
    TUiCustomTreeView::Notification(component, operation);
    // Clearing the pointers of freed links keeps the tree from calling into a dead list or combo.
    if (operation != opRemove) return;
    if (component == shellList_) shellList_ = nullptr;
    if (component == shellCombo_) shellCombo_ = nullptr;
}

void TUiCustomShellTree::SetOptions(const TUiShellTreeOptions& options) {
    const TUiShellTreeOptions old = options_;
    options_ = options;
    // Without a window the options are only stored; CreateParams and CreateWnd apply them when the
    // window is made.
    if (!HandleAllocated()) return;
    if (old.count(stoOleDrop) != options_.count(stoOleDrop)) {
        if (HasOption(stoOleDrop))
            drop_.Register(this);
        else
            drop_.Revoke(this);
    }
    // TVS_DISABLEDRAGDROP is set only when neither OLE drag nor automatic drag mode wants the
    // tree's drag notices.
    ChangeWindowStyle(WindowHandle(), TVS_DISABLEDRAGDROP,
                      !HasOption(stoOleDrag) && DragMode() != dmAutomatic);
    const bool refreshWas = old.count(stoDynamicRefresh) != 0;
    if (refreshWas == HasOption(stoDynamicRefresh)) return;
    // Turning dynamic refresh off removes the watches but keeps the worker; turning it on watches
    // every local drive, except at design time.
    if (!HasOption(stoDynamicRefresh)) {
        if (changeWorker_) changeWorker_->RemoveAllWatches();
    } else if (!InState(csDesigning)) {
        InstallChangeHandlersForAllLocalDrives();
    }
}

HWND TUiCustomShellTree::GetParentHWND() {
    // While ignoreErrors_ is raised (during a hover expansion) the shell gets no owner window,
    // which it takes as a request to show no UI.
    return ignoreErrors_ > 0 ? nullptr : GetTopFormHandle(this);
}

// ---------------------------------------------------------------------------------------------
// Node data

TUiShellTreeData* TUiCustomShellTree::GetDataFromNode(TTreeNode* node) const {
    if (!node) return nullptr;
    auto* data = static_cast<TUiShellTreeData*>(node->Data());
    // Only data the tree made counts: a node the program added with its own Data yields null, and
    // every shell operation passes it over.
    return ownData_.count(data) ? data : nullptr;
}

TUiShellTreeData* TUiCustomShellTree::GetShellTreeData(int index) {
    return GetDataFromNode(Items()->Item(index));
}

TUiShellTreeData* TUiCustomShellTree::GetSelectedItem() { return GetDataFromNode(Selected()); }

TTreeNode* TUiCustomShellTree::GetFirstRootLevelShellNode() const {
    // Root items without shell data are skipped, so a program-added root never stands for the base
    // folder.
    for (int i = 0; i < Items()->RootCount(); ++i)
        if (NodeHasData(Items()->RootItem(i))) return Items()->RootItem(i);
    return nullptr;
}

AnsiString TUiCustomShellTree::GetSelectedPathName() {
    TUiShellTreeData* data = GetSelectedItem();
    return data ? data->GetPathName() : AnsiString();
}

void TUiCustomShellTree::SetSelectedPathName(const AnsiString& path) {
    // During a selection change in progress the path is not taken, so the locator cannot start a
    // walk of its own.
    if (ignoreChanges_ <= 0) selectedFolder_->SetPathName(path);
}

void TUiCustomShellTree::SetSelectedFolder(TUiShellLocator* locator) {
    // While loading or nested the locator is kept and the list just gets the current folder again;
    // otherwise Assign fires SelectedFolderChanged, which walks the tree to the new folder.
    if (InState(csLoading) || ignoreChanges_ > 0) {
        if (shellList_) shellList_->SetFolder(selectedFolder_);
        return;
    }
    selectedFolder_->Assign(locator);
}

void TUiCustomShellTree::SetBaseFolder(TUiShellLocator* locator) {
    // Ignored while loading; otherwise Assign fires BaseFolderChanged.
    if (!InState(csLoading)) baseFolder_->Assign(locator);
}

void TUiCustomShellTree::BaseFolderChanged(TObject*) {
    if (InState(csLoading)) return;
    // A new base drops the old selection; with AutoFill the tree refills, and quickSelect_ makes
    // the first selection tell the linked controls at once instead of after the timer.
    selectedFolder_->Clear();
    if (!HasOption(stoAutoFill)) return;
    quickSelect_ = true;
    FillItems();
}

void TUiCustomShellTree::SelectedFolderChanged(TObject*) {
    // With no nodes yet the locator is only kept; FillItems selects it once the root exists.
    if (Items()->Count() > 0) DoSetSelectedIdList(selectedFolder_->GetIdList());
}

// ---------------------------------------------------------------------------------------------
// Filling

void TUiCustomShellTree::FillStart() {
    if (OnFillStart) OnFillStart(this);
}

void TUiCustomShellTree::FillComplete() {
    if (OnFillComplete) OnFillComplete(this);
}

void TUiCustomShellTree::DoOnInsertItem(TTreeNode* node) {
    // lastNode_ lets DoSetSelectedIdList find the node AddNewShellNode just made, as that call
    // returns only an HRESULT.
    lastNode_ = node;
    if (OnInsertItem) OnInsertItem(this, node);
}

void TUiCustomShellTree::DeleteAllNodes() {
    // Clearing the selection and nodes under ignoreChanges_ keeps their changes from moving
    // selectedFolder_'s followers or the linked controls.
    TNestingGuard ignore(this, ignoreChanges_);
    SetSelected(nullptr);
    Items()->Clear();
}

// The handlers of the deletion, the fill, the selection and the linked controls may free the
// tree: each step goes on only while it lives.
void TUiCustomShellTree::FillItems() {
    // While a drag or menu defers refreshes, or a label is edited, the fill is only flagged; the
    // flag later runs RefreshNodes, which fills an empty tree.
    if (deferRefresh_ || IsEditing()) {
        refreshDeferred_ = true;
        return;
    }
    const TLifeline::TWatch tree = Watch();
    THourglass hourglass;
    DeleteAllNodes();
    if (tree.Ended()) return;
    TUiInterfaceGuard<IShellFolder_NRC> folder;
    const HRESULT bound = ShellGetFolderFromIdList(baseFolder_->GetIdList(), folder.Out());
    // A base folder that cannot be bound raises, leaving the tree empty.
    if (FAILED(bound)) RaiseSysError(bound);
    FillTree(folder.Get(), nullptr);
    if (tree.Ended()) return;
    try {
        // The stored folder is walked to if there is one, else the first node is selected; a
        // failure still runs any pending timer work before the exception goes on.
        if (selectedFolder_->GetIdList())
            DoSetSelectedIdList(selectedFolder_->GetIdList());
        else if (TTreeNode* first = Items()->GetFirstNode())
            SetSelected(first);
    } catch (...) {
        if (!tree.Ended()) Synchronize(false);
        throw;
    }
    // Synchronize(false) runs any timer work queued by the selection now, then watches are
    // installed for dynamic refresh.
    if (tree.Ended() || !Survives([this] { Synchronize(false); })) return;
    if (HasOption(stoDynamicRefresh) && !InState(csDesigning))
        InstallChangeHandlersForAllLocalDrives();
}

void TUiCustomShellTree::FillTree(IShellFolder_NRC* folder, TTreeNode* node) {
    // FillStart and FillComplete always come as a pair while the tree lives, an exception from the
    // level included.
    const TLifeline::TWatch tree = Watch();
    FillStart();
    if (tree.Ended()) return;
    try {
        FillLevel(folder, node);
    } catch (...) {
        if (!tree.Ended()) FillComplete();
        throw;
    }
    if (!tree.Ended()) FillComplete();
}

// The error mode comes back, and the lists and the enumerator go, before the fill is complete.
void TUiCustomShellTree::FillLevel(IShellFolder_NRC* folder, TTreeNode* node) {
    // Given no node, the level makes the root for the base folder itself, with a data object that
    // has no parent and holds the bound folder; given a node, the enumeration runs for that node's
    // absolute list.
    const TLifeline::TWatch tree = Watch();
    TQuietErrorMode quiet;
    TUiPidlGuard parentList;
    TUiInterfaceGuard<IEnumIDList_NRC> enumerator;
    const bool makeRoot = !node;
    if (makeRoot) {
        parentList.Out() = CopyIdList(nullptr, baseFolder_->GetIdList());
        TUiShellTreeData* data = NewNodeData();
        data->SetData(nullptr, parentList.Get());
        data->SetThisIShf(folder);
        node = Items()->AddObject(nullptr,
                                  ShellGetFriendlyNameForLastIdListElement(parentList.Get()),
                                  data);
        node->SetImageIndex(ShellGetIconIndex(parentList.Get(), SHGFI_SMALLICON));
        node->SetSelectedIndex(
            ShellGetIconIndex(parentList.Get(), SHGFI_SMALLICON | SHGFI_OPENICON));
        DoOnInsertItem(node);
        if (tree.Ended()) return;
    } else {
        parentList.Out() = CopyIdList(nullptr, GetDataFromNode(node)->GetAbsPidl());
    }
    if (FAILED(folder->EnumObjects(GetParentHWND(), EnumFlags(), &enumerator.Out())) ||
        !enumerator.Get()) {
        // A folder that cannot be enumerated keeps its expand button and ends the fill with a
        // silent Abort.
        node->SetHasChildren(true);
        Abort();
    }
    HRESULT next;
    LPITEMIDLIST item = nullptr;
    ULONG fetched = 0;
    // Each enumerated item is held by a guard for its iteration; an item AddNewShellNode fails on
    // raises through OleCheck.
    while ((next = enumerator->Next(1, &item, &fetched)) == S_OK) {
        TUiPidlGuard itemGuard(item);
        OleCheck(AddNewShellNode(folder, parentList.Get(), node, item));
        if (tree.Ended()) return;
    }
    // A level with no accepted items loses its expand button before any enumeration error is
    // handled.
    if (node->Count() == 0) node->SetHasChildren(false);
    // S_FALSE ends a normal enumeration; E_FAIL aborts silently, and any other code raises a
    // system error.
    if (next != S_FALSE) {
        if (next == E_FAIL) Abort();
        RaiseSysError(next);
    }
    SortNode(node);
    // Only the root is expanded here; deeper levels were expanded by the user or a walk.
    if (makeRoot) node->Expand(false);
}

DWORD TUiCustomShellTree::EnumFlags() const {
    // Folders are always listed; e.g. with only stoShowHidden set the flags are SHCONTF_FOLDERS |
    // SHCONTF_INCLUDEHIDDEN.
    return SHCONTF_FOLDERS | (HasOption(stoIncludeNonFolders) ? SHCONTF_NONFOLDERS : 0) |
           (HasOption(stoShowHidden) ? SHCONTF_INCLUDEHIDDEN : 0);
}

HRESULT TUiCustomShellTree::AddNewShellNode(IShellFolder_NRC* parentFolder,
                                            LPCITEMIDLIST parentAbsIdList, TTreeNode* parentNode,
                                            LPCITEMIDLIST itemRelIdList) {
    // A null item adds no node and counts as success.
    if (!itemRelIdList) return S_OK;
    ULONG attributes = kNodeAttributeQuery | StreamAttribute();
    LPCITEMIDLIST items[] = {itemRelIdList};
    const HRESULT asked = parentFolder->GetAttributesOf(1, items, &attributes);
    // A failed attribute query is returned: FillLevel raises on it, RefreshNode passes the item
    // over.
    if (FAILED(asked)) return asked;
    // Without stoVirtualFolders only file-system items and their ancestors are offered to
    // OnAddItem.
    const bool considered = HasOption(stoVirtualFolders) ||
                            (attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR));
    // OnAddItem may free the tree; the caller then sees it gone.
    bool add = false;
    const auto ask = [&] {
        add = CanAdd(parentFolder, parentAbsIdList, itemRelIdList, attributes);
    };
    // A refused item, or a handler that freed the tree, adds nothing yet returns S_OK; callers see
    // the freed tree through their own watch.
    if (!considered || !Survives(ask) || !add) return S_OK;
    AnsiString text;
    GetItemDisplayName(parentFolder, itemRelIdList, SHGDN_INFOLDER, text);
    TUiShellTreeData* data = NewNodeData();
    data->SetData(GetDataFromNode(parentNode), itemRelIdList);
    TTreeNode* node = parentNode ? Items()->AddChildObject(parentNode, text, data)
                                 : Items()->AddObject(nullptr, text, data);
    // Index 0 stands for an icon not yet looked up; GetImageIndex and GetSelectedIndex ask the
    // shell for it when the node is drawn.
    node->SetImageIndex(0);
    node->SetSelectedIndex(0);
    const bool folder = UiShIsFolder(attributes, false);
    const bool subfolders = (attributes & SFGAO_HASSUBFOLDER) != 0;
    // With non-folders shown, any folder or item with subfolders can expand; otherwise only a
    // folder that has subfolders can.
    node->SetHasChildren(HasOption(stoIncludeNonFolders) ? folder || subfolders
                                                         : folder && subfolders);
    // A share overlay wins over a link overlay; hidden items are drawn as cut.
    if (attributes & SFGAO_SHARE)
        node->SetOverlayIndex(0);
    else if (attributes & SFGAO_LINK)
        node->SetOverlayIndex(1);
    if (attributes & SFGAO_HIDDEN) node->SetCut(true);
    DoOnInsertItem(node);
    return S_OK;
}

TUiShellTreeData* TUiCustomShellTree::NewNodeData() {
    auto* data = new TUiShellTreeData(this);
    // Recording the data in ownData_ is what makes GetDataFromNode accept it; Delete removes and
    // frees it.
    ownData_.insert(data);
    return data;
}

bool TUiCustomShellTree::CanAdd(IShellFolder_NRC* parentFolder, LPCITEMIDLIST parentAbsIdList,
                                LPCITEMIDLIST itemRelIdList, ULONG attributes) {
    bool allow = true;
    if (OnAddItem)
        OnAddItem(this, parentFolder, parentAbsIdList, itemRelIdList, attributes, allow);
    return allow;
}

bool TUiCustomShellTree::CanExpand(TTreeNode* node) {
    // While Loaded runs the base's loading, every expansion is refused.
    if (eatExpand_) return false;
    // OnExpanding may free the tree.
    bool allowed = false;
    // The node is filled only after the inherited check, with OnExpanding, allows it and the tree
    // survives.
    if (!Survives([&] { allowed = TUiCustomTreeView::CanExpand(node); }) || !allowed) return false;
    ExpandNode(node);
    return true;
}

void TUiCustomShellTree::ExpandNode(TTreeNode* node) {
    TUiShellTreeData* data = GetDataFromNode(node);
    // Only a node with data, an expand button and no children yet is filled, so each level is
    // enumerated once until a refresh.
    if (!data || !node->HasChildren() || node->Count() > 0) return;
    IShellFolder_NRC* folder = data->GetThisIShf();
    if (!folder) return;
    THourglass hourglass;
    FillTree(folder, node);
}

void TUiCustomShellTree::SortNode(TTreeNode* node) {
    // Siblings are ordered by their parent folder's CompareIDs on column 0; a node without shell
    // data, or without a parent folder, compares equal to any other.
    const TTVCompare compare = [this](TTreeNode* a, TTreeNode* b) {
        TUiShellTreeData* first = GetDataFromNode(a);
        TUiShellTreeData* second = GetDataFromNode(b);
        if (!first || !second) return 0;
        IShellFolder_NRC* folder = first->GetParentIShf();
        if (!folder) return 0;
        return CompareIdsOrder(folder->CompareIDs(0, first->RelPidl(), second->RelPidl()));
    };
    // A null node sorts the root level.
    if (node)
        node->CustomSort(compare);
    else
        Items()->CustomSort(compare);
}

// ---------------------------------------------------------------------------------------------
// Icons

void TUiCustomShellTree::GetImageIndex(TTreeNode* node) {
    // A resolved icon replaces the placeholder 0 set by AddNewShellNode; FillLevel gives the root
    // its icons at creation.
    if (node->ImageIndex() == 0)
        if (TUiShellTreeData* data = GetDataFromNode(node))
            node->SetImageIndex(ShellGetIconIndex(data->GetAbsPidl(), SHGFI_SMALLICON));
    TUiCustomTreeView::GetImageIndex(node);
}

void TUiCustomShellTree::GetSelectedIndex(TTreeNode* node) {
    if (node->SelectedIndex() == 0)
        if (TUiShellTreeData* data = GetDataFromNode(node))
            node->SetSelectedIndex(
                ShellGetIconIndex(data->GetAbsPidl(), SHGFI_SMALLICON | SHGFI_OPENICON));
    TUiCustomTreeView::GetSelectedIndex(node);
}

// ---------------------------------------------------------------------------------------------
// Selection and the linked controls

void TUiCustomShellTree::Change(TTreeNode* node) {
    // While nested or loading, selectedFolder_ just follows the node silently and nothing else is
    // told.
    TUiShellTreeData* data = GetDataFromNode(node);
    if (ignoreChanges_ > 0 || InState(csLoading)) {
        if (data) selectedFolder_->SetIdList(data->GetAbsPidl());
        return;
    }
    // OnChange, and the linked controls' handlers, may free the tree.
    if (!Survives([&] { TUiCustomTreeView::Change(node); }) || !data) return;
    // A quick selection, or one with no list linked, tells the linked controls now; otherwise they
    // hear after 500 ms, so moving through nodes quickly updates the list only once. quickSelect_
    // is cleared only if the tree survived telling them.
    if (quickSelect_ || !shellList_) {
        if (Survives([&] { TellLinkedControls(node); })) quickSelect_ = false;
    } else {
        StartTimer(twUpdateList, 500);
    }
}

void TUiCustomShellTree::TellLinkedControls(TTreeNode* node) {
    // The node must have shell data; the guard stops the locator's change from walking the tree
    // back to the node.
    TNestingGuard ignore(this, ignoreChanges_);
    selectedFolder_->SetIdList(GetDataFromNode(node)->GetAbsPidl());
    if (shellList_ && !Survives([&] { shellList_->TreeChanged(node); })) return;
    if (shellCombo_) shellCombo_->TreeChanged(node);
}

void TUiCustomShellTree::StartTimer(int tag, unsigned interval) {
    // Disabling first restarts the interval, and the new tag replaces queued work; e.g. a refresh
    // queued during a pending list update replaces that update.
    timer_->SetEnabled(false);
    timer_->SetTag(tag);
    timer_->SetInterval(interval);
    timer_->SetEnabled(true);
}

// The tag goes back to idle before the work, not after it: the work runs handlers (a refresh's,
// the linked controls') that may start the timer again, whose new work keeps its tag.
void TUiCustomShellTree::TimerElapsed(TObject*) {
    // Disabled first so the work runs once; Synchronize also calls this directly to run pending
    // work early.
    timer_->SetEnabled(false);
    const int work = timer_->Tag();
    timer_->SetTag(twIdle);
    if (work == twUpdateList) {
        TTreeNode* node = Selected();
        if (NodeHasData(node)) TellLinkedControls(node);
    } else if (work == twRefresh) {
        RefreshNodes();
    }
}

// The linked controls' refreshes run handlers that may free the tree.
void TUiCustomShellTree::Synchronize(bool all) {
    // With all set the list and combo refresh first; in every case pending timer work then runs
    // now instead of later.
    if (all && shellList_ && !Survives([this] { shellList_->Synchronize(false); })) return;
    if (all && shellCombo_ && !Survives([this] { shellCombo_->Synchronize(false); })) return;
    if (timer_->Enabled()) TimerElapsed(timer_);
}

TTreeNode* TUiCustomShellTree::FindNodeWithIdList(TTreeNode* parentNode, LPCITEMIDLIST relIdList) {
    // A null parent stands for the base folder, found as the first root with data.
    if (!parentNode) return GetFirstRootLevelShellNode();
    TUiShellTreeData* parentData = GetDataFromNode(parentNode);
    IShellFolder_NRC* folder = parentData ? parentData->GetThisIShf() : nullptr;
    if (!folder) return nullptr;
    for (TTreeNode* child = parentNode->GetFirstChild(); child; child = child->GetNextSibling()) {
        TUiShellTreeData* data = GetDataFromNode(child);
        if (!data) continue;
        // Children are matched through the parent folder's identity test, not by their text.
        if (SameItemInFolder(folder, data->RelPidl(), relIdList)) return child;
    }
    return nullptr;
}

// Expanding, adding and selecting run handlers (OnExpanding, the fill's, OnAddItem, OnChange and
// the linked controls') that may free the tree: the walk stops when it went.
void TUiCustomShellTree::DoSetSelectedIdList(LPCITEMIDLIST absIdList) {
    // Nested changes do not walk; quickSelect_ makes the final selection tell the linked controls
    // at once.
    if (ignoreChanges_ > 0) return;
    quickSelect_ = true;
    const TLifeline::TWatch tree = Watch();
    TUiIdListArray base(baseFolder_->GetIdList());
    TUiIdListArray target(absIdList);
    WithinUpdate(*Items(), [&] {
        TTreeNode* node = GetFirstRootLevelShellNode();
        if (!node) return;
        // The desktop, or any target no deeper than the base, selects the root; e.g. base of 1
        // element and target of 3 walk target elements 1 and 2 below the root.
        if (IsDesktopIdList(absIdList)) return SetSelected(node);
        if (target.GetCount() <= base.GetCount()) {
            SetSelected(node);
            if (!tree.Ended()) node->Expand(false);
            return;
        }
        node->Expand(false);
        if (tree.Ended()) return;
        const bool expandLast =
            shellList_ && shellList_->HasOption(sloHideFoldersWhenLinkedToTree);
        for (int i = base.GetCount(); i < target.GetCount(); ++i) {
            TUiPidlGuard element(CopyIdList(nullptr, target.GetItem(i)));
            TTreeNode* child = FindNodeWithIdList(node, element.Get());
            if (!child) {
                TUiShellTreeData* data = GetDataFromNode(node);
                IShellFolder_NRC* folder = data ? data->GetThisIShf() : nullptr;
                // An item the add-item event refuses adds no node; the node inserted last
                // before it (a sibling from the parent's filling) must not stand in for it.
                lastNode_ = nullptr;
                const bool added =
                    folder &&
                    SUCCEEDED(AddNewShellNode(folder, data->GetAbsPidl(), node, element.Get()));
                if (tree.Ended()) return;
                if (added) child = lastNode_;
                if (!child) {
                    MessageBeep(static_cast<UINT>(-1));
                    break;
                }
            }
            // Every node on the way is expanded; the final one only when the list has
            // sloHideFoldersWhenLinkedToTree.
            if (i < target.GetCount() - 1 || expandLast) child->Expand(false);
            if (tree.Ended()) return;
            node = child;
        }
        SetSelected(node);
    });
    if (tree.Ended()) return;
    // The selected node is scrolled into view once the update ends.
    if (TTreeNode* selected = Selected()) selected->MakeVisible();
}

void TUiCustomShellTree::GoUp(int levels) {
    TTreeNode* node = Selected();
    // At a root nothing happens; more levels than the depth stop at the root, e.g. 5 levels from
    // depth 2.
    if (!node || !node->Parent()) return;
    for (int i = 0; i < levels && node->Parent(); ++i) node = node->Parent();
    quickSelect_ = true;
    SetSelected(node);
}

// ---------------------------------------------------------------------------------------------
// Refresh

void TUiCustomShellTree::RefreshNodes() {
    if (deferRefresh_ || IsEditing()) {
        refreshDeferred_ = true;
        return;
    }
    // An empty tree gets a full fill instead of a reconcile.
    if (Items()->Count() == 0) return FillItems();
    // The refresh's handlers (the fill's, the nodes' deletion and insertion, the selection's)
    // may free the tree: from then on it is left alone.
    const TLifeline::TWatch tree = Watch();
    std::optional<THourglass> hourglass(std::in_place);
    FillStart();
    if (tree.Ended()) return;
    TTreeNode* remembered = nullptr;
    // finish lowers ignoreChanges_ before reselecting, so the remembered node's selection reaches
    // the linked controls, and FillComplete comes after the hourglass ends; if the tree is freed,
    // nothing of it is touched.
    auto finish = [&] {
        if (tree.Ended()) return;
        --ignoreChanges_;
        if (remembered) {
            quickSelect_ = true;
            if (!Survives([&] { SetSelected(remembered); })) return;
        }
        hourglass.reset();
        FillComplete();
    };
    ++ignoreChanges_;
    try {
        // The selection is cleared during the reconcile so that deleting nodes does not move it;
        // RefreshNode retargets remembered when its node goes.
        remembered = Selected();
        SetSelected(nullptr);
        WithinUpdate(*Items(), [&] {
            if (TTreeNode* root = GetFirstRootLevelShellNode()) RefreshNode(root, remembered);
        });
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

bool TUiCustomShellTree::RefreshNode(TTreeNode* node, TTreeNode*& remembered) {
    // A node with a button but no children was never expanded and is left to fill on its first
    // expansion.
    if (node->HasChildren() && node->Count() == 0) return true;
    TUiShellTreeData* data = GetDataFromNode(node);
    IShellFolder_NRC* folder = data ? data->GetThisIShf() : nullptr;
    if (!folder) return true;
    const TLifeline::TWatch tree = Watch();
    TUiPidlList shown;
    shown.SetShellFolder(folder);
    for (TTreeNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        if (TUiShellTreeData* childData = GetDataFromNode(child))
            shown.AddObject(const_cast<LPITEMIDLIST>(childData->RelPidl()), child);
    TUiPidlList found;
    // After the match, the entries left in shown are deleted as gone and those in found are added
    // as new.
    MatchFolderEnumeration(folder, nullptr, EnumFlags(), shown, found);
    for (int i = shown.GetCount() - 1; i >= 0; --i) {
        auto* gone = static_cast<TTreeNode*>(shown.GetObject(i));
        // A selection on a deleted node, or below it, moves to the node being refreshed.
        if (remembered && (remembered == gone || remembered->HasAsParent(gone))) remembered = node;
        Items()->Delete(gone);
        if (tree.Ended()) return false;
    }
    // An item that cannot be added (gone again, or refused) is left out; the others still are.
    const int kept = node->Count();
    for (int i = 0; i < found.GetCount(); ++i) {
        AddNewShellNode(folder, data->GetAbsPidl(), node, found.GetPIDL(i));
        if (tree.Ended()) return false;
    }
    // Sorting happens only when a node was added; deletions keep the order.
    if (node->Count() > kept) SortNode(node);
    for (TTreeNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        if (!RefreshNode(child, remembered)) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Watching drives

void TUiCustomShellTree::InstallChangeHandler(const AnsiString& path) {
    // The worker is made on first need and posts AM_CHANGENOTIFY to the window; an empty path
    // clears every watch.
    if (!changeWorker_) changeWorker_ = new TChangeHandlerThread(Handle(), AM_CHANGENOTIFY);
    if (path.IsEmpty()) return changeWorker_->RemoveAllWatches();
    int slot = -1;
    // The whole drive is watched from its root; e.g. C:\Windows watches C:\.
    changeWorker_->AddWatch(ExtractFileDrive(path) + "\\",
                            HasOption(stoIncludeNonFolders) ? kWatchFoldersAndFiles : kWatchFolders,
                            slot, true);
}

void TUiCustomShellTree::InstallChangeHandlersForAllLocalDrives() {
    if (!changeWorker_) changeWorker_ = new TChangeHandlerThread(Handle(), AM_CHANGENOTIFY);
    changeWorker_->RemoveAllWatches();
    // Each of the 26 bits of the drive mask stands for a letter from A; fixed disks, RAM disks and
    // connected network drives are watched, other types not.
    const DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(drives & (1u << i))) continue;
        const char letter = static_cast<char>('A' + i);
        const AnsiString root = AnsiString(letter) + ":\\";
        const UINT type = GetDriveTypeA(root.c_str());
        if (type == DRIVE_FIXED || type == DRIVE_RAMDISK ||
            (type == DRIVE_REMOTE && IsNetworkDriveConnected(letter)))
            InstallChangeHandler(root);
    }
}

void TUiCustomShellTree::ChangeNotify(TMessage&) {
    // One notice after the tree's own new folder or rename is dropped, as is any notice while
    // refreshes are deferred; both cases clear the one-time flag.
    if (ignoreNextChangeNotification_ || deferRefresh_) {
        ignoreNextChangeNotification_ = false;
        return;
    }
    // Each notice restarts the timer, so a burst of changes gives one refresh, 400 ms after the
    // last while focused and 2000 ms otherwise.
    StartTimer(twRefresh, Focused() ? 400 : 2000);
}

void TUiCustomShellTree::DeviceChangeDetected(TObject*, TMessage& message) {
    RefreshAfterDriveChange(message, [this] { RefreshNodes(); });
}

bool TUiCustomShellTree::CreateNewFolder(bool) {
    // The refresh below replaces the refresh this creation's notice would start.
    ignoreNextChangeNotification_ = true;
    AnsiString name;
    // The only false result is a folder the shell did not create.
    if (!UiShCreateNewFolder(GetSelectedPathName(), name)) return false;
    WaitWithHourglass(IsDesktopIdList(selectedFolder_->GetIdList()) ? 2100 : 1000);
    // The refresh's handlers, and the opening's, may free the tree; the folder is made all the
    // same.
    if (!Survives([this] { RefreshNodes(); })) return true;
    // The new folder is found by name among the selected node's children and opened for renaming.
    if (TTreeNode* selected = Selected()) {
        if (!Survives([&] { ExpandNode(selected); }) ||
            !Survives([&] { selected->Expand(false); }))
            return true;
        for (TTreeNode* child = selected->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->Text() == name) {
                child->EditText();
                break;
            }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Window life cycle

void TUiCustomShellTree::CreateParams(TCreateParams& params) {
    TUiCustomTreeView::CreateParams(params);
    // Removes the style bit the base may set, so the tree sends the drag notices BeginDragNotify
    // handles.
    if (HasOption(stoOleDrag)) params.Style &= ~TVS_DISABLEDRAGDROP;
}

void TUiCustomShellTree::CreateWnd() {
    TUiCustomTreeView::CreateWnd();
    // Drops are registered outside design time; later option changes go through SetOptions.
    if (!InState(csDesigning) && HasOption(stoOleDrop)) drop_.Register(this);
    if (InState(csLoading)) return;
    // The fill is posted instead of run, and AM_DEFERREDFILL runs it only if the tree is still
    // empty; while loading, Loaded handles filling.
    if (HasOption(stoAutoFill) && Items()->Count() == 0)
        PostMessageA(WindowHandle(), AM_DEFERREDFILL, 0, 0);
    if (shellList_) shellList_->SetFolder(selectedFolder_);
}

void TUiCustomShellTree::Loaded() {
    // With a combo linked, the fill is left to the combo.
    if (HasOption(stoAutoFill) && !shellCombo_) {
        if (Items()->Count() == 0) FillItems();
        if (shellList_) shellList_->SetFolder(selectedFolder_);
    }
    // Expansions asked for during the base's loading are refused by CanExpand; the flag is cleared
    // on every path.
    eatExpand_ = true;
    try {
        TUiCustomTreeView::Loaded();
    } catch (...) {
        eatExpand_ = false;
        throw;
    }
    eatExpand_ = false;
}

void TUiCustomShellTree::DestroyWnd() {
    // deletingNodes_ makes WM_PAINT and WM_WINDOWPOSCHANGED skip the tree's own handling while the
    // nodes go; within SetParent the update bracket is left out.
    deletingNodes_ = true;
    if (!settingParent_) Items()->BeginUpdate();
    try {
        DeleteAllNodes();
        TUiCustomTreeView::DestroyWnd();
    } catch (...) {
        if (!settingParent_) Items()->EndUpdate();
        deletingNodes_ = false;
        throw;
    }
    if (!settingParent_) Items()->EndUpdate();
    deletingNodes_ = false;
}

void TUiCustomShellTree::SetParent(TWinControl* parent) {
    // The flag tells DestroyWnd that the window is being recreated for a new parent, and is
    // cleared on every path.
    settingParent_ = true;
    try {
        TUiCustomTreeView::SetParent(parent);
    } catch (...) {
        settingParent_ = false;
        throw;
    }
    settingParent_ = false;
}

// OnDeleteItem tells of a node whose shell data goes with it; a node the program added has none
// and goes unannounced, as every shell operation passes it over.
void TUiCustomShellTree::Delete(TTreeNode* node) {
    if (TUiShellTreeData* data = GetDataFromNode(node)) {
        // A handler that frees the tree leaves the node and its data to the tree's end.
        if (OnDeleteItem && !Survives([&] { OnDeleteItem(this, node, data); })) return;
        // The data is detached before the base deletes the node, and lastNode_ is cleared so a
        // walk cannot use a deleted node.
        node->SetData(nullptr);
        ownData_.erase(data);
        delete data;
    }
    if (lastNode_ == node) lastNode_ = nullptr;
    TUiCustomTreeView::Delete(node);
}

bool TUiCustomShellTree::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    // The base's handler comes first; the scroll runs only when it did not handle the wheel.
    return TUiCustomTreeView::DoMouseWheelDown(shift, mousePos) ||
           ::ScrollByWheel(this, SB_VERT, SB_LINEDOWN, SB_PAGEDOWN);
}

bool TUiCustomShellTree::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    return TUiCustomTreeView::DoMouseWheelUp(shift, mousePos) ||
           ::ScrollByWheel(this, SB_VERT, SB_LINEUP, SB_PAGEUP);
}

void TUiCustomShellTree::DesignHitTest(TMessage& message) {
    message.Result = 0;
    if (!HasOption(stoDesignInteractive)) return;
    // The coordinates are cast through short so points left of or above the client area stay
    // negative.
    const int x = static_cast<short>(LOWORD(message.LParam));
    const int y = static_cast<short>(HIWORD(message.LParam));
    const THitTests hits = GetHitTestInfoAt(x, y);
    // At design time only with stoDesignInteractive does the tree take the mouse, and then only
    // over an item, its button, the space to its right, or beyond the client width.
    if (hits.count(htOnItem) || hits.count(htOnButton) || hits.count(htToRight) ||
        x > ClientWidth())
        message.Result = 1;
}

void TUiCustomShellTree::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case AM_CHANGENOTIFY:
        return ChangeNotify(message);
    case AM_DEFERREDFILL:
        // Only a still-empty tree is filled, so a fill already done by then is not repeated.
        if (Items()->Count() == 0) FillItems();
        return;
    case AM_DEFERREDREFRESH:
        // std::exchange clears the flag as the refresh runs; while a label is still edited the
        // flag stays set.
        if (!IsEditing() && std::exchange(refreshDeferred_, false)) RefreshNodes();
        return;
    case CM_DESIGNHITTEST:
        return DesignHitTest(message);
    case TVM_DELETEITEM: {
        // The nodes on their way out, selected one after the other, tell no one.
        if (!DeletesAllItems(message)) return TUiCustomTreeView::Dispatch(message);
        TNestingGuard ignore(this, ignoreChanges_);
        return TUiCustomTreeView::Dispatch(message);
    }
    case CN_NOTIFY:
        switch (message.NMHdr()->code) {
        case TVN_BEGINDRAGA:
        case TVN_BEGINDRAGW:
            return BeginDragNotify(message, mbLeft);
        case TVN_BEGINRDRAGA:
        case TVN_BEGINRDRAGW:
            return BeginDragNotify(message, mbRight);
        case static_cast<UINT>(NM_CLICK):
            // A click selects at once instead of waiting for the timer, then goes on to the base.
            quickSelect_ = true;
            break;
        case TVN_ENDLABELEDITA:
            // The editor still exists while its end is reported, so a refresh run from here
            // would only be held back again and lost; it runs once the editor is gone, also
            // after a cancelled edit.
            if (!Survives([&] { TUiCustomTreeView::Dispatch(message); })) return;
            if (refreshDeferred_) PostMessageA(WindowHandle(), AM_DEFERREDREFRESH, 0, 0);
            return;
        default:
            break;
        }
        return TUiCustomTreeView::Dispatch(message);
    case CM_WANTSPECIALKEY:
        TUiCustomTreeView::Dispatch(message);
        // While a label is edited the tree claims special keys so the editor receives them.
        if (IsEditing()) message.Result = 1;
        return;
    case WM_INITMENUPOPUP:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_MENUCHAR:
    case WM_MENUSELECT:
        TUiCustomTreeView::Dispatch(message);
        // Menu drawing and selection messages go on to the shell's active context menu after the
        // base sees them.
        return HandleContextMenuMessage(message, activeContextMenu_, this, OnPopupHint);
    case WM_PAINT: {
        if (deletingNodes_) return TUiCustomTreeView::Dispatch(message);
        // During the paint both image lists get the tree's own colour as their background.
        const COLORREF colour = ColorToRGB(Color());
        TImageListBackground icons(ShellGetSystemImageList(iszSmall), colour);
        TImageListBackground states(TreeView_GetImageList(WindowHandle(), TVSIL_STATE), colour);
        return TUiCustomTreeView::Dispatch(message);
    }
    case WM_WINDOWPOSCHANGED:
        if (!deletingNodes_) TUiCustomTreeView::Dispatch(message);
        return;
    case WM_NCHITTEST:
        // Hit testing goes to the default handler, bypassing the base's dispatch.
        return DefaultHandler(message);
    case WM_NCDESTROY: {
        {
            // Drops and change watches end with the window, under ignoreChanges_ like the rest of
            // the teardown.
            TNestingGuard ignore(this, ignoreChanges_);
            drop_.Revoke(this);
            StopChangeWorker();
        }
        return TUiCustomTreeView::Dispatch(message);
    }
    default:
        TUiCustomTreeView::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

TDataObject_shtv::TDataObject_shtv(TUiCustomShellTree* tree, TTreeNode* node) {
    // A node without shell data builds nothing; otherwise one item is built with its parent's
    // absolute list, its relative list and its parsing path.
    TUiShellTreeData* data = tree->GetDataFromNode(node);
    if (!data) return;
    IShellFolder_NRC* parentFolder = data->GetParentIShf();
    // A root stands in the folder its absolute list leads through. A failed copy of that list
    // raises: taken for the desktop, it would hand out the root as an item of the desktop.
    TUiPidlGuard rootParent;
    LPCITEMIDLIST parent;
    if (TUiShellTreeData* parentData = data->ParentData()) {
        parent = parentData->GetAbsPidl();
    } else {
        rootParent.Out() = CopyIdListOrRaise(TUiIdListArray(data->GetAbsPidl()).GoUp(1));
        parent = rootParent.Get();
    }
    AnsiString path;
    // Without a parent folder the path stays empty.
    if (parentFolder) GetItemDisplayName(parentFolder, data->RelPidl(), SHGDN_FORPARSING, path);
    Build(parent, {data->RelPidl()}, {path});
}

void TUiCustomShellTree::BeginDragNotify(TMessage& message, TMouseButton button) {
    // Without OLE drag the base handles the notice itself.
    if (!HasOption(stoOleDrag)) return TUiCustomTreeView::Dispatch(message);
    const auto* info = reinterpret_cast<const NMTREEVIEWA*>(message.LParam);
    // The dragged node is highlighted as drop target for the drag; only a node with data that is
    // not a root starts an OLE drag.
    dragNode_ = Items()->GetNode(info->itemNew.hItem);
    SetDropTarget(dragNode_);
    // The refresh after the drag runs handlers that may free the tree.
    const TLifeline::TWatch watch = Watch();
    // end clears the drag state on every path, unless the drag freed the tree.
    auto end = [&] {
        if (watch.Ended()) return;
        dragNode_ = nullptr;
        SetDropTarget(nullptr);
    };
    try {
        if (NodeHasData(dragNode_) && dragNode_->Parent()) OleBeginDrag(button);
    } catch (...) {
        end();
        throw;
    }
    end();
}

IDropSource_NRC* TUiCustomShellTree::CreateIDropSource(TMouseButton button, IDataObject_NRC*) {
    return NewDropSource(button);
}

DWORD TUiCustomShellTree::GetDragDropAttributesForNode(TTreeNode* node) {
    // When the effects cannot be learned, all three are allowed; SFGAO_CANCOPY, SFGAO_CANMOVE and
    // SFGAO_CANLINK share the DROPEFFECT bits, so masking the attributes gives the effects
    // directly.
    constexpr DWORD kAll = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    TUiShellTreeData* data = GetDataFromNode(node);
    if (!data) return kAll;
    ULONG attributes = kAll;
    if (node->Parent()) {
        IShellFolder_NRC* folder = data->GetParentIShf();
        LPCITEMIDLIST items[] = {data->RelPidl()};
        if (!folder || FAILED(folder->GetAttributesOf(1, items, &attributes))) return kAll;
        return attributes & kAll;
    }
    // A root's attributes are asked of the parent that SplitDesktopDirectory gives, about its last
    // element.
    TUiPidlGuard parent;
    TUiPidlGuard last;
    SplitDesktopDirectory(parent.Out(), last.Out());
    TUiInterfaceGuard<IShellFolder_NRC> folder;
    LPCITEMIDLIST items[] = {last.Get()};
    if (FAILED(ShellGetFolderFromIdList(parent.Get(), folder.Out())) ||
        FAILED(folder->GetAttributesOf(1, items, &attributes)))
        return kAll;
    return attributes & kAll;
}

void TUiCustomShellTree::OleBeginDrag(TMouseButton button) {
    const bool refresh = RunOwnDrag(
        this, new TDataObject_shtv(this, dragNode_), dragData_, deferRefresh_, refreshDeferred_,
        [this] { return GetDragDropAttributesForNode(dragNode_); },
        [&](IDataObject_NRC* data) { return CreateIDropSource(button, data); });
    // RunOwnDrag's true result asks for a refresh once the drag is over.
    if (refresh) RefreshNodes();
}

TTreeNode* TUiCustomShellTree::NodeAtScreen(POINTL point, TPoint& clientPoint) {
    // Returns the node under a screen point and hands back the point in client coordinates.
    clientPoint = ScreenToClient(TPoint(point.x, point.y));
    return GetNodeAt(clientPoint.X, clientPoint.Y);
}

void TUiCustomShellTree::HighlightDropNode(TTreeNode* node) { SetDropTarget(node); }

IDropTarget_NRC* TUiCustomShellTree::NodeDropTarget(TTreeNode* node) {
    TUiShellTreeData* data = GetDataFromNode(node);
    if (!data) return nullptr;
    IDropTarget_NRC* target = nullptr;
    return SUCCEEDED(data->GetIDropTarget(GetParentHWND(), target)) ? target : nullptr;
}

HRESULT TUiCustomShellTree::OnDropTarget_DragEnter(IDataObject_NRC* data, DWORD keyState,
                                                   POINTL point, DWORD& effect) {
    drop_.Enter(data, keyState);
    TTreeNode* node = NodeAtScreen(point, hoverPoint_);
    // The hover wait starts at the entry: a time left from an earlier drag would open the folder
    // under the pointer at the first move, without its being held still there.
    hoverTick_ = GetTickCount();
    // Outside a node with data, or over a root, the dragged node stays highlighted and no drop is
    // offered.
    if (!GetDataFromNode(node) || !node->Parent()) {
        HighlightDropNode(dragNode_);
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    HighlightDropNode(node);
    TUiInterfaceGuard<IDropTarget_NRC> target;
    target.Out() = NodeDropTarget(node);
    return drop_.ProbeEnter(target.Get(), keyState, point, effect);
}

HRESULT TUiCustomShellTree::OnDropTarget_DragOver(DWORD keyState, POINTL point, DWORD& effect) {
    TTreeNode* highlighted = DropTarget();
    TPoint client;
    TTreeNode* node = NodeAtScreen(point, client);
    HRESULT result = S_OK;
    // Unlike the entry, the move probes any node with data, a root included.
    if (GetDataFromNode(node)) {
        HighlightDropNode(node);
        TUiInterfaceGuard<IDropTarget_NRC> target;
        target.Out() = NodeDropTarget(node);
        result = drop_.ProbeOver(target.Get(), keyState, point, effect);
    } else {
        effect = DROPEFFECT_NONE;
        HighlightDropNode(dragNode_);
    }
    // A folder the hover opens runs the expansion's handlers, which may free the tree.
    if (!Survives([&] { DoDropTargetAutoscroll(client); })) return result;
    effect |= DROPEFFECT_SCROLL;
    if (DropTarget() != highlighted) Update();
    return result;
}

HRESULT TUiCustomShellTree::OnDropTarget_DragLeave() {
    drop_.Leave();
    HighlightDropNode(nullptr);
    return S_OK;
}

HRESULT TUiCustomShellTree::OnDropTarget_Drop(IDataObject_NRC* data, DWORD keyState, POINTL point,
                                              DWORD& effect) {
    TPoint client;
    TTreeNode* node = NodeAtScreen(point, client);
    // The drop resolves its target node lazily and is given the refresh and the unhighlighting to
    // run.
    return drop_.Drop(
        *this, data, keyState, point, effect, [&] { return NodeDropTarget(node); },
        [this] { RefreshNodes(); }, [this] { HighlightDropNode(nullptr); });
}

void TUiCustomShellTree::DoDropTargetAutoscroll(TPoint clientPoint) {
    const DWORD now = GetTickCount();
    // An autoscroll restarts the hover wait, so scrolling never counts as holding still.
    if (drop_.Autoscroll(this, clientPoint, now)) hoverTick_ = now;
    const TUiShellControlsUnit& unit = ShellControlsUnit();
    const int width = static_cast<int>(unit.MouseHoverWidth);
    const int height = static_cast<int>(unit.MouseHoverHeight);
    // The hover box reaches half its size before the hover point and its full size after it; e.g.
    // width 4 at x 100 covers 98 to 103.
    const bool inside = clientPoint.X >= hoverPoint_.X - width / 2 &&
                        clientPoint.X < hoverPoint_.X + width &&
                        clientPoint.Y >= hoverPoint_.Y - height / 2 &&
                        clientPoint.Y < hoverPoint_.Y + height;
    // The DWORD subtraction still measures correctly across a GetTickCount wrap.
    if (inside && now - hoverTick_ <= unit.MouseHoverTime) return;
    if (inside) {
        TTreeNode* node = GetNodeAt(hoverPoint_.X, hoverPoint_.Y);
        // A node still to be filled is expanded with no shell UI; a failed fill removes its button
        // instead of raising.
        if (node && node->HasChildren() && node->Count() == 0) {
            const TLifeline::TWatch watch = Watch();
            TNestingGuard quiet(this, ignoreErrors_);
            try {
                node->Expand(false);
            } catch (...) {
                if (!watch.Ended()) node->SetHasChildren(false);
            }
            if (watch.Ended()) return;
        }
    }
    // Moving out of the box, or an expansion, starts a new wait at the current point.
    hoverPoint_ = clientPoint;
    hoverTick_ = now;
}

// ---------------------------------------------------------------------------------------------
// Context menu and commands

void TUiCustomShellTree::NodeContextMenu(TTreeNode* node, TPoint& pos, TPopupMenu*& menu) {
    // OnNodeContextMenu may free the tree.
    if (!Survives([&] { TUiCustomTreeView::NodeContextMenu(node, pos, menu); })) return;
    // The shell's menu replaces any popup: menu is cleared so the base shows none.
    if (!HasOption(stoContextMenus) || InState(csDesigning) || !node) return;
    ProcessMenu(node, pos);
    menu = nullptr;
}

void TUiCustomShellTree::ProcessMenu(TTreeNode* node, TPoint clientPoint) {
    TUiShellTreeData* data = GetDataFromNode(node);
    // No menu is built for the desktop or for a node without a parent folder.
    if (!data || IsDesktopIdList(data->GetAbsPidl())) return;
    IShellFolder_NRC* parent = data->GetParentIShf();
    if (!parent) return;
    // Rename edits the label, a refresh request only sets the flag, and Send To gets the node as
    // data.
    const TUiItemMenuActions actions{
        [node] { node->EditText(); },
        [this] { refreshDeferred_ = true; },
        [this, node](int index) { ProcessSendTo(node, index); }};
    // On every path, a failure too: the deferred refresh runs and leaves no flag behind; unless
    // a handler run from the menu freed the tree.
    const TLifeline::TWatch watch = Watch();
    auto closed = [this, &watch] {
        if (watch.Ended()) return;
        deferRefresh_ = false;
        if (std::exchange(refreshDeferred_, false)) RefreshNodes();
    };
    try {
        TUiItemContextMenu menu;
        LPCITEMIDLIST items[] = {data->RelPidl()};
        const bool built = menu.Create(GetParentHWND(), parent, 1, items,
                                       CMF_EXPLORE | (ReadOnly() ? 0 : CMF_CANRENAME));
        // Refreshes asked for while the menu is open are held until closed runs.
        deferRefresh_ = true;
        if (built)
            TrackItemContextMenu(this, GetParentHWND(), menu, clientPoint, activeContextMenu_,
                                 actions);
    } catch (...) {
        closed();
        throw;
    }
    closed();
}

void TUiCustomShellTree::ProcessSendTo(TTreeNode* node, int index) {
    SendToListEntry(index, [this, node] { return new TDataObject_shtv(this, node); });
}

HRESULT TUiCustomShellTree::DoCommandForNode(TTreeNode* node, const char* verb) {
    TUiShellTreeData* data = GetDataFromNode(node);
    // S_FALSE means nothing was run: no shell data, a root, or no parent folder; a context menu
    // that cannot be made raises.
    if (!data || !node->Parent()) return S_FALSE;
    IShellFolder_NRC* parent = data->GetParentIShf();
    if (!parent) return S_FALSE;
    TUiInterfaceGuard<IContextMenu_NRC> contextMenu;
    LPCITEMIDLIST items[] = {data->RelPidl()};
    OleCheck(parent->GetUIObjectOf(GetParentHWND(), 1, items, IID_IContextMenu, nullptr,
                                   contextMenu.OutVoid()));
    // The shell may ask first: its dialog's messages may run a handler that frees the tree.
    const HWND owner = GetParentHWND();
    HRESULT result = S_OK;
    if (!Survives([&] { result = InvokeItemCommand(owner, contextMenu.Get(), verb); }))
        return result;
    // The tree refreshes after the command unless its handlers freed it.
    RefreshNodes();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Keys and renaming

void TUiCustomShellTree::KeyDown(uint16_t& key, TShiftState shift) {
    // OnKeyDown, or the node menu the menu key shows, may free the tree.
    if (!Survives([&] { TUiCustomTreeView::KeyDown(key, shift); })) return;
    // Default keys run only outside editing and design time, and with stoDefaultKeyHandling.
    if (IsEditing() || InState(csDesigning) || !HasOption(stoDefaultKeyHandling)) return;
    InitDefaultKeys();
    RunKeyCommand(ShortCut(key, shift), key);
}

void TUiCustomShellTree::RunKeyCommand(TShortCut code, uint16_t& key) {
    const uint16_t received = key;
    // A handled key is zeroed so nothing else acts on it; an unmatched key is put back.
    key = 0;
    TTreeNode* selected = Selected();
    if (code == DefaultKeys[dkRename].ShortCut) {
        if (selected) selected->EditText();
    } else if (code == DefaultKeys[dkRefresh].ShortCut) {
        RefreshNodes();
    } else if (code == DefaultKeys[dkCut].ShortCut) {
        DoCommandForNode(selected, "cut");
    } else if (code == DefaultKeys[dkCopy].ShortCut) {
        DoCommandForNode(selected, "copy");
    } else if (code == DefaultKeys[dkPaste].ShortCut) {
        DoCommandForNode(selected, "paste");
    } else if (code == DefaultKeys[dkDelete].ShortCut ||
               (code & ~scShift) == DefaultKeys[dkDelete].ShortCut) {
        DoCommandForNode(selected, "delete");
    } else {
        key = received;
    }
}

bool TUiCustomShellTree::CanEdit(TTreeNode* node) {
    TUiShellTreeData* data = GetDataFromNode(node);
    // Nodes without shell data follow the base's rules alone.
    if (!data) return TUiCustomTreeView::CanEdit(node);
    // OnEditing may free the tree.
    bool inherited = false;
    // A node whose data is not editable is refused without running OnEditing.
    if (data->GetEditable() && !Survives([&] { inherited = TUiCustomTreeView::CanEdit(node); }))
        return false;
    const bool allowed = inherited && !InState(csDesigning);
    if (allowed) {
        AnsiString name;
        if (IShellFolder_NRC* parent = data->GetParentIShf())
            GetItemDisplayName(parent, data->RelPidl(), SHGDN_INFOLDER | SHGDN_FOREDITING, name);
        // The editor starts with the name the shell gives for editing, which may differ from the
        // shown text.
        if (HWND edit = EditHandle()) SetWindowTextA(edit, name.c_str());
    }
    return allowed;
}

void TUiCustomShellTree::Edit(const TVITEMA& item) {
    TTreeNode* node = NodeOfItem(item);
    TUiShellTreeData* data = GetDataFromNode(node);
    if (!data) return TUiCustomTreeView::Edit(item);
    // The typed name is trimmed before OnEdited and the shell see it.
    AnsiString text = Trim(AnsiString(item.pszText));
    // OnEdited may free the tree.
    if (OnEdited && !Survives([&] { OnEdited(this, node, text); })) return;
    THourglass hourglass;
    // The rename's own change notice is dropped; the node is updated here instead.
    ignoreNextChangeNotification_ = true;
    TUiPidlGuard newList;
    {
        TNestingGuard ignore(this, ignoreChanges_);
        IShellFolder_NRC* parent = data->GetParentIShf();
        const std::wstring wide = ShellWideText(text, MAX_PATH);
        // The shell may show a dialog while it renames, whose messages may run a handler that
        // frees the tree: the new name is then nobody's to show.
        const TLifeline::TWatch tree = Watch();
        const HRESULT renamed =
            parent ? parent->SetNameOf(GetParentHWND(), data->RelPidl(), wide.c_str(),
                                       kRenameFlags, &newList.Out())
                   : E_FAIL;
        if (tree.Ended()) return;
        if (SUCCEEDED(renamed)) {
            if (newList.Get()) {
                // When the shell hands back a new list, each descendant's data is flushed, then
                // the node takes the new list and its name.
                for (TTreeNode* below = node->GetFirstChild(); below && below->HasAsParent(node);
                     below = below->GetNext())
                    if (TUiShellTreeData* belowData = GetDataFromNode(below)) belowData->Flush();
                node->SetText(ShellGetFriendlyNameFromIdList(parent, newList.Get(), fnInFolder));
                data->SetRelPidl(newList.Get());
            } else {
                node->SetText(ShellGetFriendlyNameFromIdList(parent, data->RelPidl(), fnInFolder));
            }
        }
        // The linked controls follow a renamed node only when it is the selected one: another
        // node's new name must not move them, or SelectedFolder, away from the selection.
        // Their handlers may free the tree.
        if (SUCCEEDED(renamed) && newList.Get() && node->Selected() &&
            !Survives([&] { TellLinkedControls(node); }))
            return;
        // A renamed child is sorted among its siblings; a root stays where it is.
        if (SUCCEEDED(renamed) && node->Parent()) SortNode(node->Parent());
    }
}
