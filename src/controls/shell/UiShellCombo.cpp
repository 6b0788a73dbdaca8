/*
 * Shows, as indented combo rows, the shell namespace from the desktop down to a selected folder.
 * The rows are the desktop's child folders, the children of the drives folder, and the chain of
 * folders down to the selection. The selection lives in a locator: its change refills the rows and
 * passes the folder to the one linked tree or list, and picking a row or going up sets it again. A
 * nesting counter keeps the refill from starting again through the linked control's callbacks.
 * Each row owns a shell data object, freed when the row is deleted. Rows off the selection get
 * their caption and icon only when drawn.
 */
#include "UiShellCombo.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "UiShellHelpers.h"
#include "UiShellList.h"
#include "UiShellTree.h"
#include "UiShellUtils.h"
#include "cl_forms.h"

namespace {

constexpr ULONG kComboAttributeQuery = 0xF00B0000;
constexpr ULONG kChainAttributeQuery = 0xB00B0000;
constexpr DWORD kAddressBarName = SHGDN_INFOLDER | SHGDN_FORADDRESSBAR;

// The query is in and out: GetAttributesOf narrows it to the attributes the item has, and that
// value is returned. The call's HRESULT is not read.
ULONG AttributesInFolder(IShellFolder_NRC* folder, LPCITEMIDLIST item, ULONG query) {
    LPCITEMIDLIST items[] = {item};
    folder->GetAttributesOf(1, items, &query);
    return query;
}

// OleCheck raises when binding fails. The caller owns the returned reference and hands it to a
// guard through Out().
IShellFolder_NRC* BindFolder(IShellFolder_NRC* parent, LPCITEMIDLIST item) {
    IShellFolder_NRC* folder = nullptr;
    OleCheck(parent->BindToObject(item, nullptr, IID_IShellFolder,
                                  reinterpret_cast<void**>(&folder)));
    return folder;
}

// Links the combo to a tree or a list (`link`) and the control back to it. A combo follows one
// control only: a link is refused while the other kind is linked.
template <class Control>
void LinkControl(TUiCustomShellCombo* combo, Control*& link, Control* control, bool otherLinked) {
    if (control && otherLinked) return;
    // Relinking the same control keeps its link to the combo; only a different previous control is
    // unhooked.
    if (link && link != control) link->SetShellCombo(nullptr);
    link = control;
    if (!control) return;
    // FreeNotification makes Notification clear the pointer when the control is freed, so the
    // combo never keeps a dangling link.
    control->FreeNotification(combo);
    control->SetShellCombo(combo);
}

// Runs during static initialisation. The flag only forces the lambda to run; its value is not
// read. Defaults: both options set, AutoDropDownCount on (1), ItemIndent 12, DropDownWidth 0.
const bool shellComboPropertiesRegistered = [] {
    using C = TUiShellCombo;
    const TMetaClass* meta = C::StaticClass();
    TPropertyInfo options = SetProperty<C, TUiShellComboOption>(
        "Options", &C::Options, &C::SetOptions, {"scoAutofill", "scoNonFilesystemAncestors"});
    options.DefaultText = "scoAutofill,scoNonFilesystemAncestors";
    RegisterProperty(meta, options);
    RegisterProperty(meta, OrdinalProperty<C>("AutoDropDownCount", pkBool, &C::AutoDropDownCount,
                                              &C::SetAutoDropDownCount, 1));
    RegisterProperty(meta, ComponentProperty<C, TUiCustomShellList>("ShellList", &C::ShellList,
                                                                    &C::SetShellList));
    RegisterProperty(meta, ComponentProperty<C, TUiCustomShellTree>("ShellTree", &C::ShellTree,
                                                                    &C::SetShellTree));
    RegisterProperty(meta, OrdinalProperty<C>("ItemIndent", pkInteger, &C::ItemIndent,
                                              &C::SetItemIndent, 12));
    RegisterProperty(meta, OrdinalProperty<C>("DropDownWidth", pkInteger, &C::DropDownWidth,
                                              &C::SetDropDownWidth, 0));
    // The combo fills and draws its items itself: of the combo boxes' settings it publishes the
    // framing, colours and drop-down list.
    HideProperties(meta, {"Caption", "Style", "AutoDropDown", "CharCase", "MaxLength", "Items",
                          "ItemIndex", "Text", "About", "AllowEdit", "AutoComplete",
                          "BeepOnInvalidKey", "KeepSearchCase", "ReadOnly", "TabOnEnter",
                          "ItemHeight", "Images", "AutoSizeHeight"});
    RegisterClasses({TUiShellCombo::StaticClass()});
    return true;
}();

}  // namespace

TUiCustomShellCombo::TUiCustomShellCombo(TComponent* owner)
    : TUiCustomImageComboBox(owner),
      images_(new TCustomImageList(this)),
      selectedFolder_(new TUiShellLocator) {
    images_->SetShareImages(true);
    // Row image indexes are indexes into the system small-icon list, as ShellGetIconIndex returns
    // them.
    images_->SetHandle(ShellGetSystemImageList(iszSmall));
    SetImages(images_);
    selectedFolder_->OnChange = Bind(this, &TUiCustomShellCombo::SelectedFolderChanged);
}

TUiCustomShellCombo::~TUiCustomShellCombo() { delete selectedFolder_; }

void TUiCustomShellCombo::BeforeDestruction() {
    // Detached before destruction begins, so a change reported while the combo is being torn down
    // does not call SelectedFolderChanged on a half-destroyed object.
    selectedFolder_->OnChange = nullptr;
    TUiCustomImageComboBox::BeforeDestruction();
}

TUiShellComboData* TUiCustomShellCombo::DataOf(TUiImageComboBoxItem* item) {
    // Unchecked and null-tolerant, for items that may carry no data. GetShellComboData below
    // instead raises when a row's data is not a TUiShellComboData.
    return item ? static_cast<TUiShellComboData*>(item->Data()) : nullptr;
}

TUiShellComboData* TUiCustomShellCombo::GetShellComboData(int index) {
    return CheckedCast<TUiShellComboData>(
        static_cast<TObject*>(GetImageComboBoxItem(index)->Data()));
}

// ---------------------------------------------------------------------------------------------
// Links

void TUiCustomShellCombo::SetShellList(TUiCustomShellList* list) {
    LinkControl(this, shellList_, list, shellTree_ != nullptr);
}

void TUiCustomShellCombo::SetShellTree(TUiCustomShellTree* tree) {
    LinkControl(this, shellTree_, tree, shellList_ != nullptr);
}

void TUiCustomShellCombo::Notification(TComponent* component, TOperation operation) {
    TUiCustomImageComboBox::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == shellTree_) shellTree_ = nullptr;
    if (component == shellList_) shellList_ = nullptr;
}

void TUiCustomShellCombo::TreeChanged(TTreeNode* node) {
    // Only a node that is selected moves the locator. Setting it fires SelectedFolderChanged,
    // which passes the folder back to the tree and refills the rows.
    if (!node || !node->Selected() || !shellTree_) return;
    if (TUiShellTreeData* data = shellTree_->GetDataFromNode(node))
        selectedFolder_->SetIdList(data->GetAbsPidl());
}

// The linked control's handlers may free the combo.
void TUiCustomShellCombo::SelectedFolderChanged(TObject*) {
    // A locator change made while the counter is up is ignored: the linked control or a refill is
    // already reacting to one.
    if (folderChangeGuard_ > 0) return;
    TNestingGuard guard(this, folderChangeGuard_);
    const bool alive =
        shellTree_   ? Survives([this] { shellTree_->SetSelectedFolder(selectedFolder_); })
        : shellList_ ? Survives([this] { shellList_->SetFolder(selectedFolder_); })
                     : true;
    // Survives is false when the combo was freed inside the call, and then nothing more of it may
    // be touched.
    if (alive) FillItems();
}

void TUiCustomShellCombo::Synchronize(bool all) {
    // Only a full synchronisation reaches the linked control, and it is passed on as a partial
    // one.
    if (!all) return;
    if (shellTree_) shellTree_->Synchronize(false);
    if (shellList_) shellList_->Synchronize(false);
}

// Walks back to the nearest earlier row indented at or below the target, stopping at row 0 (the
// desktop). Example: rows Desktop 0, Computer 1, C: 2, Windows 3, with Windows selected and levels
// 1: the target is 2, and row 2 (C:) becomes the folder.
void TUiCustomShellCombo::GoUp(int levels) {
    const int row = ItemIndex();
    if (row <= 0) return;
    const int target = GetImageComboBoxItem(row)->IndentLevel() - levels;
    int up = row - 1;
    while (up > 0 && GetImageComboBoxItem(up)->IndentLevel() > target) --up;
    selectedFolder_->SetIdList(GetShellComboData(up)->AbsPidl());
}

// OnSelEndOk may free the combo.
void TUiCustomShellCombo::SelEndOk() {
    if (!Survives([this] { TUiCustomImageComboBox::SelEndOk(); })) return;
    const int row = ItemIndex();
    // The chosen row's folder goes to the locator, which refills the rows and informs the linked
    // control.
    if (row >= 0) selectedFolder_->SetIdList(GetShellComboData(row)->AbsPidl());
}

// ---------------------------------------------------------------------------------------------
// Filling

void TUiCustomShellCombo::FillItems() {
    // Without a window there are no rows to fill; CreateWnd fills them once it exists.
    if (!HandleAllocated()) return;
    // OnDeleteItem of the rows cleared may free the combo.
    const TLifeline::TWatch combo = Watch();
    ItemsBeginUpdate();
    TNestingGuard guard(this, folderChangeGuard_);
    try {
        SetItemIndex(-1);
        ClearItems();
        if (combo.Ended()) return;
        // The selected folder split into its elements: element i lies at indent i + 1.
        TUiIdListArray chain(selectedFolder_->GetIdList());
        TUiInterfaceGuard<IShellFolder_NRC> desktop;
        const HRESULT got = ShellGetDesktopFolder(desktop.Out());
        if (FAILED(got)) RaiseSysError(got);
        selectedRow_ = -1;
        FillCombo(desktop.Get(), nullptr, -1, chain);
        // FillCombo sets selectedRow_ when it adds the selected folder's row. When none matched,
        // the desktop row (0) is shown.
        SetItemIndex(selectedRow_ >= 0 ? selectedRow_ : 0);
    } catch (...) {
        if (!combo.Ended()) ItemsEndUpdate();
        throw;
    }
    ItemsEndUpdate();
}

TUiImageComboBoxItem* TUiCustomShellCombo::AddShellItem(const AnsiString& caption, int image,
                                                        int indent, IShellFolder_NRC* folder,
                                                        LPCITEMIDLIST parent, LPCITEMIDLIST item,
                                                        ULONG attributes) {
    // Held by unique_ptr until the row takes it, so the data is freed if AddItem raises.
    std::unique_ptr<TUiShellComboData> data(new TUiShellComboData(this));
    data->SetData(folder, parent, item);
    TUiImageComboBoxItem* row = AddItem(caption, image, indent);
    row->SetData(data.release());
    // A shared folder shows overlay 0 even when it is also a link.
    if (attributes & SFGAO_SHARE)
        row->SetOverlayIndex(0);
    else if (attributes & SFGAO_LINK)
        row->SetOverlayIndex(1);
    return row;
}

// Accepts every folder. FillCombo asks it for each candidate, with the item's attributes and
// level.
bool TUiCustomShellCombo::CanAdd(IShellFolder_NRC*, LPCITEMIDLIST, LPCITEMIDLIST, ULONG, int) {
    return true;
}

void TUiCustomShellCombo::FillCombo(IShellFolder_NRC* folder, LPCITEMIDLIST parentAbsIdList,
                                    int level, TUiIdListArray& chain) {
    TUiPidlGuard drives;
    const HRESULT found = ShellGetSpecialFolderIdList(nullptr, csidlDrives, drives.Out());
    if (FAILED(found)) RaiseSysError(found);
    TUiPidlGuard parent(CopyIdList(nullptr, parentAbsIdList));
    // A negative level marks the top call: the desktop row goes in at indent 0, without folder or
    // ids, and its children start at level 1.
    if (level < 0) {
        AddShellItem(ShellGetFriendlyNameForLastIdListElement(nullptr),
                     ShellGetIconIndex(nullptr, SHGFI_SMALLICON), 0, folder, nullptr, nullptr, 0);
        level = 1;
    }
    TUiInterfaceGuard<IEnumIDList_NRC> enumerator;
    const HRESULT enumerated =
        folder->EnumObjects(GetTopFormHandle(this), SHCONTF_FOLDERS, &enumerator.Out());
    if (FAILED(enumerated) || !enumerator.Get()) RaiseSysError(enumerated);
    TUiPidlList items;
    items.SetMalloc(ShellIMalloc());
    HRESULT next;
    LPITEMIDLIST item = nullptr;
    ULONG fetched = 0;
    while ((next = enumerator->Next(1, &item, &fetched)) == S_OK) items.Add(item);
    if (FAILED(next)) RaiseSysError(next);
    items.SetShellFolder(folder);
    // A comparison that fails counts as equal, not as the low word of its error code: read as
    // an order, a code such as E_UNEXPECTED would make every folder less than every other.
    items.Sort(CompareIdsOrder);
    for (int i = 0; i < items.GetCount(); ++i) {
        LPCITEMIDLIST relative = items.GetPIDL(i);
        const ULONG attributes = AttributesInFolder(folder, relative, kComboAttributeQuery);
        // Unless scoNonFilesystemAncestors is set, only folders in the file system or holding
        // file-system folders are listed.
        const bool candidate = options_.count(scoNonFilesystemAncestors) ||
                               (attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR));
        if (!candidate || !CanAdd(folder, parent.Get(), relative, attributes, level)) continue;
        TUiPidlGuard absolute(ConcatIdLists(nullptr, parent.Get(), relative));
        // An item is on the chain when the chain reaches its level and the chain element at that
        // level names the same item. Example: for C:\Windows the chain is Computer, C:, Windows.
        // Computer at level 1 is on it, and Windows at level 3 ends it.
        const bool onChain = chain.GetCount() >= level &&
                             SameItemInFolder(folder, chain.GetItem(level - 1), relative);
        const bool endsHere = onChain && chain.GetCount() == level;
        if (endsHere)
            AddShellItem(ShellGetFriendlyNameFromIdList(folder, relative, fnInFolder),
                         ShellGetIconIndex(absolute.Get(), SHGFI_SMALLICON | SHGFI_OPENICON), level,
                         folder, parent.Get(), relative, attributes);
        else
            AddShellItem(AnsiString(), -1, level, folder, parent.Get(), relative, attributes);
        const bool isDrives = level == 1 && CompareAbsIdLists(absolute.Get(), drives.Get()) == 0;
        if (endsHere) selectedRow_ = Count() - 1;
        // The drives folder is checked first, so its children are always listed in full, even when
        // it is the selection. Other chain folders add only the chain below them.
        if (isDrives) {
            TUiInterfaceGuard<IShellFolder_NRC> drivesFolder;
            drivesFolder.Out() = BindFolder(folder, relative);
            FillCombo(drivesFolder.Get(), absolute.Get(), level + 1, chain);
        } else if (onChain && !endsHere) {
            TUiInterfaceGuard<IShellFolder_NRC> itemFolder;
            itemFolder.Out() = BindFolder(folder, relative);
            AddChainBelow(itemFolder.Get(), absolute.Get(), level + 1, chain);
        }
    }
}

void TUiCustomShellCombo::AddChainBelow(IShellFolder_NRC* folder, LPCITEMIDLIST parentAbsIdList,
                                        int level, TUiIdListArray& chain) {
    // The guard releases what it holds, and the caller keeps its own reference, so one extra is
    // taken here.
    folder->AddRef();
    TUiInterfaceGuard<IShellFolder_NRC> current;
    current.Out() = folder;
    TUiPidlGuard parent(CopyIdList(nullptr, parentAbsIdList));
    for (int i = level - 1; i < chain.GetCount(); ++i) {
        TUiPidlGuard element(CopyIdList(nullptr, chain.GetItem(i)));
        TUiInterfaceGuard<IShellFolder_NRC> below;
        below.Out() = BindFolder(current.Get(), element.Get());
        const ULONG attributes =
            AttributesInFolder(current.Get(), element.Get(), kChainAttributeQuery);
        TUiPidlGuard absolute(ConcatIdLists(nullptr, parent.Get(), element.Get()));
        // The last chain element gets its address-bar name and open icon, becomes the selected
        // row, and ends the walk. Earlier elements are added blank.
        if (i == chain.GetCount() - 1) {
            AnsiString name;
            GetItemDisplayName(current.Get(), element.Get(), kAddressBarName, name);
            AddShellItem(name, ShellGetIconIndex(absolute.Get(), SHGFI_SMALLICON | SHGFI_OPENICON),
                         i + 1, current.Get(), parent.Get(), element.Get(), attributes);
            selectedRow_ = Count() - 1;
            return;
        }
        AddShellItem(AnsiString(), -1, i + 1, current.Get(), parent.Get(), element.Get(),
                     attributes);
        // Moves down one level: the folder just bound becomes current, and the old one is released
        // with `below` at the end of the pass. The absolute id list passes into `parent`.
        std::swap(current.Out(), below.Out());
        parent.Reset(absolute.Release());
    }
}

void TUiCustomShellCombo::GetItemData(TUiImageComboBoxItem* item) {
    if (TUiShellComboData* data = DataOf(item)) {
        // Only rows added blank, with a parent folder and a relative id, get a name here. The
        // desktop row has neither, and has its caption already.
        if (item->Caption().IsEmpty() && data->ParentFolder() && data->RelPidl())
            item->SetCaption(
                ShellGetFriendlyNameFromIdList(data->ParentFolder(), data->RelPidl(), fnInFolder));
        if (item->ImageIndex() == -1)
            item->SetImageIndex(ShellGetIconIndex(data->AbsPidl(), SHGFI_SMALLICON));
    }
    TUiCustomImageComboBox::GetItemData(item);
}

void TUiCustomShellCombo::DeleteItem(int index, void* data) {
    // `data` is the row object itself, and its shell data is read before the inherited call may
    // free it.
    auto* item = dynamic_cast<TUiImageComboBoxItem*>(static_cast<TObject*>(data));
    // A row's data must be the combo's own: another object raises instead of being freed as one.
    TUiShellComboData* shellData =
        item ? CheckedCast<TUiShellComboData>(static_cast<TObject*>(item->Data())) : nullptr;
    TUiCustomImageComboBox::DeleteItem(index, data);  // may free the item: it is not touched again
    delete shellData;
}

// ---------------------------------------------------------------------------------------------
// Window

void TUiCustomShellCombo::CreateWnd() {
    TUiCustomImageComboBox::CreateWnd();
    // While the form loads, Loaded does the filling instead.
    if (!InState(csLoading) && options_.count(scoAutofill)) FillItems();
}

void TUiCustomShellCombo::DestroyWnd() {
    // The rows and their data go with the window. CreateWnd builds them again when scoAutofill is
    // set.
    ClearItems();
    TUiCustomImageComboBox::DestroyWnd();
}

void TUiCustomShellCombo::Loaded() {
    // Read before the inherited Loaded clears the loading state, so only the end of a load fills
    // the rows.
    const bool loading = InState(csLoading);
    TUiCustomImageComboBox::Loaded();
    if (!loading || !options_.count(scoAutofill)) return;
    // The linked control is given the folder under the guard, so a locator change it causes does
    // not trigger a second refill.
    TNestingGuard guard(this, folderChangeGuard_);
    FillItems();
    if (shellTree_) {
        shellTree_->SetSelectedFolder(selectedFolder_);
        shellTree_->RefreshNodes();
    } else if (shellList_) {
        shellList_->SetFolder(selectedFolder_);
    }
}

void TUiCustomShellCombo::DropDown() {
    // A combo without a row height yet keeps its count rather than divide by none.
    if (autoDropDownCount_ && ItemHeight() > 0) {
        const TPoint bottom = ClientToScreen(TPoint(0, Height()));
        // At least one row: a combo at the bottom edge of the screen still drops a list down.
        SetDropDownCount(std::max(1, (GetSystemMetrics(SM_CYSCREEN) - bottom.Y - 1) / ItemHeight()));
    }
    TUiCustomImageComboBox::DropDown();
}

// The inherited test answers first, then the button's strip is claimed: run after it, the
// inherited answer would take the strip back.
void TUiCustomShellCombo::DesignHitTest(TMessage& message) {
    TUiCustomImageComboBox::Dispatch(message);
    // Cast through short so that a negative coordinate keeps its sign.
    const int x = static_cast<short>(LOWORD(message.LParam));
    // The strip as wide as a vertical scroll bar at the right, where the drop-down button sits,
    // answers 1 in the designer.
    if (x >= ClientWidth() - GetSystemMetrics(SM_CXVSCROLL)) message.Result = 1;
}

void TUiCustomShellCombo::Dispatch(TMessage& message) {
    if (message.Msg == CM_DESIGNHITTEST) return DesignHitTest(message);
    if (message.Msg != WM_PAINT) return TUiCustomImageComboBox::Dispatch(message);
    // The background object is held in scope, with the system small-icon list and the combo's
    // colour as RGB, until the inherited paint below has finished.
    TImageListBackground background(ShellGetSystemImageList(iszSmall), ColorToRGB(Color()));
    TUiCustomImageComboBox::Dispatch(message);
}
