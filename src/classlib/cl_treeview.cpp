/*
 * Keeps the tree's nodes as a model of TTreeNode objects and mirrors them into a Windows tree-view
 * control whenever the window exists. Each node owns its children; each control item stores its
 * node in lParam, and each node keeps its item's handle in itemId_. While there is no window,
 * expansion, selection and indent live in fields; CreateWnd pushes them into a new control and
 * DestroyWnd copies them back before the control goes. Control notifications pass through Dispatch
 * and HandleNotify and become events. Because a handler may free the tree, code that runs handlers
 * checks a lifeline watch before touching the tree again. Nodes are streamed as a flat pre-order
 * list of level, text and image-index rows.
 */
#include "cl_treeview.h"

#include <algorithm>
#include <cstring>

#include "cl_filer.h"
#include "cl_sort.h"

namespace {

// Timer id for a delayed OnChange after keyboard selection; Dispatch turns WM_TIMER with this id
// into DoChange.
constexpr UINT_PTR kChangeTimer = 1;
// TVIS_FOCUSED, which the headers leave out.
constexpr UINT kFocusedState = 0x0001;
const char* const SInvalidIndex = "Tree view index out of range (%d)";

// Appends in pre-order, parents before their children, which is the order GetNext walks and the
// order ReadNodes needs to rebuild parents first.
void CollectTree(const std::vector<TTreeNode*>& nodes, std::vector<TTreeNode*>& out) {
    for (TTreeNode* node : nodes) {
        out.push_back(node);
        for (int i = 0; i < node->Count(); ++i) CollectTree({node->Item(i)}, out);
    }
}

// The published properties of the tree view, for the component streams.
const bool treeViewPropertiesRegistered = [] {
    using C = TCustomTreeView;
    // Runs during static initialisation. Items is registered on TCustomTreeView but hidden there,
    // then published only on TTreeView.
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, OrdinalProperty<C>("ChangeDelay", pkInteger, &C::ChangeDelay,
                                              &C::SetChangeDelay, 0));
    RegisterProperty(meta, BoolProperty<C>("HideSelection", &C::HideSelection,
                                           &C::SetHideSelection, true));
    RegisterProperty(meta, BoolProperty<C>("HotTrack", &C::HotTrack, &C::SetHotTrack, false));
    RegisterProperty(meta, ComponentProperty<C, TCustomImageList>("Images", &C::Images,
                                                                  &C::SetImages));
    RegisterProperty(meta, OrdinalProperty<C>("Indent", pkInteger, &C::Indent, &C::SetIndent,
                                              19));
    RegisterProperty(meta, BoolProperty<C>("MultiSelect", &C::MultiSelect, &C::SetMultiSelect,
                                           false));
    TPropertyInfo multiSelectStyle = SetProperty<C, TMultiSelectStyles>(
        "MultiSelectStyle", &C::MultiSelectStyle, &C::SetMultiSelectStyle,
        {"msControlSelect", "msShiftSelect", "msVisibleOnly", "msSiblingOnly"});
    multiSelectStyle.DefaultText = "msControlSelect";
    RegisterProperty(meta, multiSelectStyle);
    RegisterProperty(meta, BoolProperty<C>("ReadOnly", &C::ReadOnly, &C::SetReadOnly, false));
    RegisterProperty(meta, BoolProperty<C>("RightClickSelect", &C::RightClickSelect,
                                           &C::SetRightClickSelect, false));
    RegisterProperty(meta, BoolProperty<C>("RowSelect", &C::RowSelect, &C::SetRowSelect, false));
    RegisterProperty(meta, BoolProperty<C>("ShowButtons", &C::ShowButtons, &C::SetShowButtons,
                                           true));
    RegisterProperty(meta, BoolProperty<C>("ShowLines", &C::ShowLines, &C::SetShowLines, true));
    RegisterProperty(meta, BoolProperty<C>("ShowRoot", &C::ShowRoot, &C::SetShowRoot, true));
    RegisterProperty(meta, EnumProperty<C>("SortType", &C::SortType, &C::SetSortType,
                                           {"stNone", "stData", "stText", "stBoth"}, stNone));
    RegisterProperty(meta, ComponentProperty<C, TCustomImageList>(
                               "StateImages", &C::StateImages, &C::SetStateImages));
    RegisterProperty(meta, BoolProperty<C>("ToolTips", &C::ToolTips, &C::SetToolTips, true));
    // The nodes, which the tree views that build their own leave out.
    RegisterProperty(meta, SubObjectProperty<C>("Items", &C::Items));
    HideProperties(meta, {"Items"});
    PublishProperties(TTreeView::StaticClass(), {"Items"});
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
// TTreeNode

TTreeNode::~TTreeNode() {
    // Frees the subtree directly. This raises no OnDeletion and removes no control items;
    // TTreeNodes::Delete does both.
    for (TTreeNode* child : children_) delete child;
}

TCustomTreeView* TTreeNode::TreeView() const { return owner_->Owner(); }

// Both checks are needed: a node keeps its item handle only while the control exists, and
// DestroyWnd clears the handles after the window is gone.
bool TTreeNode::HasWindowItem() const { return itemId_ && TreeView()->HandleAllocated(); }

std::vector<TTreeNode*>& TTreeNode::Siblings() const { return owner_->ChildList(parent_); }

// Without a window item this only returns; the fields already hold the new values, and
// CreateWindowItem applies them when the item is made. Image indexes are sent as callbacks, so the
// control asks HandleDisplayInfo for them. overlayIndex_ is zero-based while the overlay mask
// counts from 1, so 0 becomes mask 1 and -1 means no overlay; a negative state index becomes 0.
void TTreeNode::UpdateItem(UINT mask) {
    if (!HasWindowItem()) return;
    TVITEMA item{};
    item.mask = mask | TVIF_HANDLE;
    item.hItem = itemId_;
    item.pszText = const_cast<char*>(text_.c_str());
    item.iImage = I_IMAGECALLBACK;
    item.iSelectedImage = I_IMAGECALLBACK;
    item.cChildren = HasChildren() ? 1 : 0;
    item.lParam = reinterpret_cast<LPARAM>(this);
    item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK | TVIS_CUT;
    item.state = INDEXTOSTATEIMAGEMASK(std::max(0, stateIndex_)) |
                 (overlayIndex_ >= 0 ? INDEXTOOVERLAYMASK(overlayIndex_ + 1) : 0) |
                 (cut_ ? TVIS_CUT : 0);
    SendMessageA(TreeView()->WindowHandle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

UINT TTreeNode::ItemState(UINT mask) const {
    if (!HasWindowItem()) return 0;
    return static_cast<UINT>(SendMessageA(TreeView()->WindowHandle(), TVM_GETITEMSTATE,
                                          reinterpret_cast<WPARAM>(itemId_), mask));
}

// Goes through the setters, so the control item and the sort order follow. HasChildren is copied
// only when it was set explicitly, so otherwise it keeps being worked out from the children; the
// children themselves are copied by TTreeNodes::Assign.
void TTreeNode::Assign(TPersistent* source) {
    auto* node = dynamic_cast<TTreeNode*>(source);
    if (!node) return TPersistent::Assign(source);
    SetText(node->text_);
    SetData(node->data_);
    SetImageIndex(node->imageIndex_);
    SetSelectedIndex(node->selectedIndex_);
    SetStateIndex(node->stateIndex_);
    SetOverlayIndex(node->overlayIndex_);
    if (node->hasChildrenSet_) SetHasChildren(node->hasChildren_);
}

// When the sort type uses text, the node's siblings are sorted again.
void TTreeNode::SetText(const AnsiString& text) {
    text_ = text;
    UpdateItem(TVIF_TEXT);
    TSortType sort = TreeView()->SortType();
    if (sort == stText || sort == stBoth) TreeView()->ResortNode(this);
}

void TTreeNode::SetData(void* data) {
    data_ = data;
    TSortType sort = TreeView()->SortType();
    if (sort == stData || sort == stBoth) TreeView()->ResortNode(this);
}

void TTreeNode::SetImageIndex(int index) {
    if (StoreChanged(imageIndex_, index)) UpdateItem(TVIF_IMAGE);
}

void TTreeNode::SetSelectedIndex(int index) {
    if (StoreChanged(selectedIndex_, index)) UpdateItem(TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetStateIndex(int index) {
    stateIndex_ = index;
    UpdateItem(TVIF_STATE);
}

void TTreeNode::SetOverlayIndex(int index) {
    overlayIndex_ = index;
    UpdateItem(TVIF_STATE);
}

// An explicit SetHasChildren overrides the real child count, which lets a node show a button
// before its children are added.
bool TTreeNode::HasChildren() const { return hasChildrenSet_ ? hasChildren_ : !children_.empty(); }

void TTreeNode::SetHasChildren(bool value) {
    hasChildren_ = value;
    hasChildrenSet_ = true;
    UpdateItem(TVIF_CHILDREN);
}

bool TTreeNode::Expanded() const {
    // The control knows the true state when the item exists; otherwise the cached flag is used.
    if (!HasWindowItem()) return expanded_;
    return (ItemState(TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

void TTreeNode::SetExpanded(bool value) {
    if (value)
        Expand(false);
    else
        Collapse(false);
}

// Asks OnExpanding through CanExpand and reports OnExpanded through tree->Expand itself.
// HandleNotify ignores expand notifications while manualNotify_ is set, so the handlers run once.
// The recursion walks a copy of the children because handlers may add or remove nodes, and it
// descends even when this node was already expanded.
void TTreeNode::Expand(bool recurse) {
    TCustomTreeView* tree = TreeView();
    // OnExpanding and OnExpanded may free the tree, and this node with it.
    const TLifeline::TWatch watch = tree->Watch();
    if (!Expanded() && tree->CanExpand(this)) {
        if (watch.Ended()) return;
        if (HasWindowItem()) {
            TManualNotify manual(tree->manualNotify_);
            SendMessageA(tree->WindowHandle(), TVM_EXPAND, TVE_EXPAND,
                         reinterpret_cast<LPARAM>(itemId_));
        }
        // A node with no children and no explicit HasChildren stays marked collapsed, even though
        // OnExpanded still fires.
        expanded_ = !children_.empty() || (hasChildrenSet_ && hasChildren_);
        tree->Expand(this);
    }
    if (watch.Ended()) return;
    if (recurse)
        for (TTreeNode* child : std::vector<TTreeNode*>(children_)) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    TCustomTreeView* tree = TreeView();
    // Children are collapsed before their parent, so the tree closes from the deepest level up.
    if (recurse)
        for (TTreeNode* child : std::vector<TTreeNode*>(children_)) child->Collapse(true);
    if (!Expanded() || !tree->CanCollapse(this)) return;
    if (HasWindowItem()) {
        TManualNotify manual(tree->manualNotify_);
        SendMessageA(tree->WindowHandle(), TVM_EXPAND, TVE_COLLAPSE,
                     reinterpret_cast<LPARAM>(itemId_));
    }
    expanded_ = false;
    tree->Collapse(this);
}

bool TTreeNode::Selected() const {
    TCustomTreeView* tree = TreeView();
    // Without a window the cached selection is the answer; with one, the control's caret item is.
    if (!tree->HandleAllocated()) return tree->selected_ == this;
    return itemId_ && reinterpret_cast<HTREEITEM>(SendMessageA(tree->WindowHandle(),
                                                               TVM_GETNEXTITEM, TVGN_CARET, 0)) ==
                          itemId_;
}

// Clearing only acts when this node is the current selection, so it never takes the selection away
// from another node.
void TTreeNode::SetSelected(bool value) {
    if (value)
        TreeView()->SetSelected(this);
    else if (Selected())
        TreeView()->SetSelected(nullptr);
}

bool TTreeNode::Focused() const { return (ItemState(kFocusedState) & kFocusedState) != 0; }

bool TTreeNode::DropTarget() const { return TreeView()->DropTarget() == this; }

void TTreeNode::SetDropTarget(bool value) {
    if (value)
        TreeView()->SetDropTarget(this);
    else if (DropTarget())
        TreeView()->SetDropTarget(nullptr);
}

bool TTreeNode::Cut() const { return cut_; }

void TTreeNode::SetCut(bool value) {
    cut_ = value;
    UpdateItem(TVIF_STATE);
}

int TTreeNode::Level() const {
    int level = 0;
    // Top-level nodes are at level 0.
    for (TTreeNode* node = parent_; node; node = node->parent_) ++level;
    return level;
}

int TTreeNode::Index() const {
    const auto& siblings = Siblings();
    // Linear search; a node missing from its sibling list gives the list's size.
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Counts the nodes before this one in pre-order, so the cost grows with the tree's size; a node
// that is not found gives the total count.
int TTreeNode::AbsoluteIndex() const {
    int index = 0;
    for (TTreeNode* node = owner_->GetFirstNode(); node && node != this; node = node->GetNext())
        ++index;
    return index;
}

TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count()) throw ETreeViewError(SInvalidIndex, index);
    return children_[index];
}

bool TTreeNode::HasAsParent(TTreeNode* node) const {
    for (TTreeNode* p = parent_; p; p = p->parent_)
        if (p == node) return true;
    return false;
}

TTreeNode* TTreeNode::GetFirstChild() const { return children_.empty() ? nullptr : children_.front(); }

TTreeNode* TTreeNode::GetLastChild() const { return children_.empty() ? nullptr : children_.back(); }

TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& siblings = Siblings();
    const int next = Index() + 1;
    return next < static_cast<int>(siblings.size()) ? siblings[next] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
    const int index = Index();
    return index > 0 ? Siblings()[index - 1] : nullptr;
}

// Pre-order: the first child if there is one, otherwise the next sibling of the nearest ancestor
// that has one. For roots A(B, C) and D, GetNext(B) is C and GetNext(C) is D.
TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty()) return children_.front();
    for (const TTreeNode* node = this; node; node = node->parent_)
        if (TTreeNode* sibling = node->GetNextSibling()) return sibling;
    return nullptr;
}

// The reverse of GetNext: the deepest last descendant of the previous sibling, or the parent. For
// roots A(B, C) and D, GetPrev(D) is C.
TTreeNode* TTreeNode::GetPrev() const {
    TTreeNode* node = GetPrevSibling();
    if (!node) return parent_;
    while (!node->children_.empty()) node = node->children_.back();
    return node;
}

TTreeNode* TTreeNode::GetNextChild(TTreeNode* child) const {
    return child ? child->GetNextSibling() : nullptr;
}

// True when every ancestor is expanded, whatever the scroll position is.
bool TTreeNode::IsVisible() const {
    for (TTreeNode* p = parent_; p; p = p->parent_)
        if (!p->Expanded()) return false;
    return true;
}

TTreeNode* TTreeNode::GetNextVisible() const {
    if (!IsVisible()) return nullptr;
    // Enters the children only when this node is expanded. Since a visible node's ancestors are
    // all expanded, their next siblings are visible too.
    if (!children_.empty() && Expanded()) return children_.front();
    for (const TTreeNode* node = this; node; node = node->parent_)
        if (TTreeNode* sibling = node->GetNextSibling()) return sibling;
    return nullptr;
}

TTreeNode* TTreeNode::GetPrevVisible() const {
    if (!IsVisible()) return nullptr;
    TTreeNode* node = GetPrevSibling();
    if (!node) return parent_;
    while (!node->children_.empty() && node->Expanded()) node = node->children_.back();
    return node;
}

TRect TTreeNode::DisplayRect(bool textOnly) const {
    if (!HasWindowItem()) return TRect();
    RECT r{};
    // TVM_GETITEMRECT reads the item handle from the first bytes of the RECT on input, so it is
    // copied there. The message fails for an item the control is not showing, which gives an empty
    // TRect.
    std::memcpy(&r, &itemId_, sizeof itemId_);
    if (!SendMessageA(TreeView()->WindowHandle(), TVM_GETITEMRECT, textOnly,
                      reinterpret_cast<LPARAM>(&r)))
        return TRect();
    return ToTRect(r);
}

void TTreeNode::MakeVisible() {
    if (HasWindowItem()) {
        SendMessageA(TreeView()->WindowHandle(), TVM_ENSUREVISIBLE, 0,
                     reinterpret_cast<LPARAM>(itemId_));
        return;
    }
    // Without a window, expanding the ancestors is all that can be done; each one runs the
    // expansion events.
    for (TTreeNode* p = parent_; p; p = p->parent_) p->Expand(false);
}

bool TTreeNode::EditText() {
    if (!HasWindowItem()) return false;
    TCustomTreeView* tree = TreeView();
    SetFocus(tree->WindowHandle());
    // Label editing starts only if the control returns an edit window; TVN_BEGINLABELEDITA then
    // asks CanEdit.
    return SendMessageA(tree->WindowHandle(), TVM_EDITLABELA, 0,
                        reinterpret_cast<LPARAM>(itemId_)) != 0;
}

void TTreeNode::EndEdit(bool cancel) {
    TCustomTreeView* tree = TreeView();
    if (!tree->HandleAllocated()) return;
    // TVN_ENDLABELEDITA reads this flag to send the result to OnCancelEdit instead of Edit; it is
    // reset only if the tree still exists afterwards.
    tree->cancellingEdit_ = cancel;
    // The end's handlers may free the tree.
    const TLifeline::TWatch alive = tree->Watch();
    SendMessageA(tree->WindowHandle(), TVM_ENDEDITLABELNOW, cancel, 0);
    if (!alive.Ended()) tree->cancellingEdit_ = false;
}

bool TTreeNode::AlphaSort(bool recurse) {
    return owner_->SortList(this, TreeView()->TextCompare(), recurse);
}

bool TTreeNode::CustomSort(const TTVCompare& compare, bool recurse) {
    // A null comparer falls back to the tree's text order.
    return owner_->SortList(this, compare ? compare : TreeView()->TextCompare(), recurse);
}

void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode) {
    // Moving a node onto itself or into its own subtree would make a cycle, so those moves are
    // ignored.
    if (destination == this || (destination && destination->HasAsParent(this))) return;
    TCustomTreeView* tree = TreeView();
    const bool wasSelected = Selected();
    if (HasWindowItem()) {
        TManualNotify manual(tree->manualNotify_);
        // Deleting the control item also removes its subtree from the control. The item handles
        // are then cleared so Attach can create fresh items for the whole subtree. No OnDeletion
        // fires, because TTreeNodes::Delete is bypassed.
        SendMessageA(tree->WindowHandle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(itemId_));
    }
    std::vector<TTreeNode*> subtree;
    CollectTree({this}, subtree);
    owner_->ForgetWindowItems(subtree);
    owner_->Detach(this);
    owner_->Attach(this, destination, mode);
    // Removing the control item loses the selection, so it is set again on the moved node.
    if (wasSelected) tree->SetSelected(this);
}

void TTreeNode::Delete() { owner_->Delete(this); }

void TTreeNode::DeleteChildren() {
    const TLifeline::TWatch tree = TreeView()->Watch();
    while (!tree.Ended() && !children_.empty()) owner_->Delete(children_.back());
}

// ---------------------------------------------------------------------------------------------
// TTreeNodes

TTreeNodes::~TTreeNodes() {
    for (TTreeNode* node : roots_) delete node;
}

int TTreeNodes::Count() const {
    int count = 0;
    // Walks every node in pre-order, so the cost grows with the tree's size.
    for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++count;
    return count;
}

// The index counts nodes in pre-order: for roots A(B, C) and D, Item(3) is D. A negative index or
// one past the end throws.
TTreeNode* TTreeNodes::Item(int index) const {
    TTreeNode* node = index >= 0 ? GetFirstNode() : nullptr;
    for (int i = 0; node && i < index; ++i) node = node->GetNext();
    if (!node) throw ETreeViewError(SInvalidIndex, index);
    return node;
}

// Reads back the lParam that CreateWindowItem stored. A null item, a missing window or a failed
// query gives null.
TTreeNode* TTreeNodes::GetNode(HTREEITEM item) const {
    if (!item || !owner_->HandleAllocated()) return nullptr;
    TVITEMA data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    if (!SendMessageA(owner_->WindowHandle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)))
        return nullptr;
    return reinterpret_cast<TTreeNode*>(data.lParam);
}

TTreeNode* TTreeNodes::AddNode(TTreeNode* relative, const AnsiString& text, void* data,
                               TNodeAttachMode mode) {
    auto* node = new TTreeNode(this);
    // Text and data are set directly rather than through the setters, so nothing is sorted before
    // the node is attached; OnAddition then sees the node in its final place.
    node->text_ = text;
    node->data_ = data;
    try {
        Attach(node, relative, mode);
    } catch (...) {
        delete node;
        throw;
    }
    owner_->Added(node);
    return node;
}

// Add and AddFirst put the node at the end or start of sibling's level (the top level when sibling
// is null), Insert puts it before sibling, and the Child modes use their argument as the parent.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const AnsiString& text) {
    return AddNode(sibling, text, nullptr, naAdd);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const AnsiString& text, void* data) {
    return AddNode(sibling, text, data, naAdd);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const AnsiString& text) {
    return AddNode(sibling, text, nullptr, naAddFirst);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& text) {
    return AddNode(parent, text, nullptr, naAddChild);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const AnsiString& text, void* data) {
    return AddNode(parent, text, data, naAddChild);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const AnsiString& text) {
    return AddNode(parent, text, nullptr, naAddChildFirst);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const AnsiString& text) {
    return AddNode(sibling, text, nullptr, naInsert);
}

TTreeNode* TTreeNodes::InsertObject(TTreeNode* sibling, const AnsiString& text, void* data) {
    return AddNode(sibling, text, data, naInsert);
}

void TTreeNodes::Attach(TTreeNode* node, TTreeNode* relative, TNodeAttachMode mode) {
    const bool child = mode == naAddChild || mode == naAddChildFirst;
    // Sibling modes take the relative's parent, or the top level when there is no relative.
    TTreeNode* parent = child ? relative : (relative ? relative->parent_ : nullptr);
    std::vector<TTreeNode*>& list = ChildList(parent);
    auto position = list.end();
    if (mode == naAddFirst || mode == naAddChildFirst)
        position = list.begin();
    else if (mode == naInsert && relative)
        position = std::find(list.begin(), list.end(), relative);
    position = list.insert(position, node);
    node->parent_ = parent;
    // A parent whose HasChildren was explicitly set to false would hide the new child, so the flag
    // is turned on.
    if (parent && parent->hasChildrenSet_ && !parent->hasChildren_) parent->SetHasChildren(true);
    // A control item is made only when the parent already has one. The control item goes right
    // after the previous sibling's item, or first, so it keeps the model's order, and the node's
    // existing children are recreated below it.
    if (owner_->HandleAllocated() && (!parent || parent->itemId_)) {
        const HTREEITEM after =
            position == list.begin() ? TVI_FIRST : (*(position - 1))->itemId_;
        CreateWindowItem(node, after);
        CreateWindowItems(node->children_);
    }
    const TSortType sort = owner_->SortType();
    // Only text-based sort types resort on insertion.
    if (sort == stText || sort == stBoth) SortList(parent, owner_->TextCompare(), false);
}

// Only unlinks the node from the model; any control item is left for the caller to remove.
void TTreeNodes::Detach(TTreeNode* node) {
    std::vector<TTreeNode*>& list = ChildList(node->parent_);
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
    node->parent_ = nullptr;
}

void TTreeNodes::CreateWindowItem(TTreeNode* node, HTREEITEM insertAfter) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = node->parent_ ? node->parent_->itemId_ : TVI_ROOT;
    insert.hInsertAfter = insertAfter;
    TVITEMA& item = insert.item;
    // cChildren is applied only when HasChildren was set explicitly; otherwise the control decides
    // from the child items it has.
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE |
                (node->hasChildrenSet_ ? TVIF_CHILDREN : 0);
    item.pszText = const_cast<char*>(node->text_.c_str());
    item.iImage = I_IMAGECALLBACK;
    item.iSelectedImage = I_IMAGECALLBACK;
    item.cChildren = node->hasChildren_ ? 1 : 0;
    item.lParam = reinterpret_cast<LPARAM>(node);
    item.stateMask = TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK | TVIS_CUT;
    item.state = INDEXTOSTATEIMAGEMASK(std::max(0, node->stateIndex_)) |
                 (node->overlayIndex_ >= 0 ? INDEXTOOVERLAYMASK(node->overlayIndex_ + 1) : 0) |
                 (node->cut_ ? TVIS_CUT : 0);
    // The control item's lParam points back at the node, which is how GetNode and the
    // notifications find it.
    node->itemId_ = reinterpret_cast<HTREEITEM>(
        SendMessageA(owner_->WindowHandle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!node->itemId_) throw ETreeViewError("Tree view item could not be inserted");
}

// Appends in list order so the control matches the model. Each node's children are created before
// the node is expanded, and the expansion is sent with manualNotify_ set so that restoring state
// fires no events.
void TTreeNodes::CreateWindowItems(const std::vector<TTreeNode*>& nodes) {
    for (TTreeNode* node : nodes) {
        CreateWindowItem(node, TVI_LAST);
        CreateWindowItems(node->children_);
        if (node->expanded_) {
            TManualNotify manual(owner_->manualNotify_);
            SendMessageA(owner_->WindowHandle(), TVM_EXPAND, TVE_EXPAND,
                         reinterpret_cast<LPARAM>(node->itemId_));
        }
    }
}

void TTreeNodes::ForgetWindowItems(const std::vector<TTreeNode*>& nodes) {
    // Called once the control items are gone, so HasWindowItem turns false and no message uses a
    // stale handle.
    for (TTreeNode* node : nodes) node->itemId_ = nullptr;
}

// The tree's deletion handling runs handlers that may free the tree, and these nodes with it.
void TTreeNodes::Delete(TTreeNode* node) {
    if (!node) return;
    const TLifeline::TWatch watch = owner_->Watch();
    // HandleNotify ignores selection changes that involve a node being deleted, so OnChanging
    // cannot veto its removal.
    node->deleting_ = true;
    while (!node->children_.empty()) {
        // Children go first, last to first, so OnDeletion reaches every descendant before its
        // parent.
        Delete(node->children_.back());
        if (watch.Ended()) return;
    }
    owner_->Delete(node);
    if (watch.Ended()) return;
    // The tree's cached references to the node are cleared before it is freed.
    if (owner_->selected_ == node) owner_->selected_ = nullptr;
    if (owner_->rightClickNode_ == node) owner_->rightClickNode_ = nullptr;
    if (owner_->pendingChange_ == node) owner_->pendingChange_ = nullptr;
    if (node->HasWindowItem()) {
        TManualNotify manual(owner_->manualNotify_);
        SendMessageA(owner_->WindowHandle(), TVM_DELETEITEM, 0,
                     reinterpret_cast<LPARAM>(node->itemId_));
    }
    Detach(node);
    delete node;
}

// The control treats both a null item and TVI_ROOT as a request to delete every item.
bool DeletesAllItems(const TMessage& message) {
    return message.Msg == TVM_DELETEITEM &&
           (message.LParam == 0 || reinterpret_cast<HTREEITEM>(message.LParam) == TVI_ROOT);
}

void TTreeNodes::Clear() {
    // Goes through Perform so that Dispatch catches the whole-tree delete and runs DeleteAll,
    // which raises OnDeletion for each node.
    owner_->Perform(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void TTreeNodes::DeleteAll() {
    const TLifeline::TWatch tree = owner_->Watch();
    // Deletes the roots from last to first inside one update, and stops if a handler freed the
    // tree.
    WithinUpdate(*this, [this, &tree] {
        while (!tree.Ended() && !roots_.empty()) Delete(roots_.back());
    });
}

void TTreeNodes::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TTreeNodes*>(source);
    if (!other) return TPersistent::Assign(source);
    WithinUpdate(*this, [this, other] {
        // If a handler frees the tree during Clear, the copy is abandoned.
        if (!owner_->Survives([this] { Clear(); })) return;
        std::function<void(TTreeNode*, TTreeNode*)> copy = [&](TTreeNode* from, TTreeNode* to) {
            // Children are added under the copy before the node's own attributes are copied, so an
            // explicit HasChildren from the source ends up on top.
            for (TTreeNode* child : from->children_) copy(child, AddChild(to, child->text_));
            to->Assign(from);
        };
        for (TTreeNode* root : other->roots_) copy(root, Add(nullptr, root->text_));
    });
}

void TTreeNodes::DefineProperties(TFiler* filer) {
    filer->DefineProperty(
        "Nodes", [this](TReader* reader) { ReadNodes(reader); },
        [this](TWriter* writer) { WriteNodes(writer); }, !roots_.empty());
}

void TTreeNodes::WriteNodes(TWriter* writer) {
    // Each node becomes one row of level, text and its four image indexes, in pre-order: roots
    // A(B) and C give (0, A), (1, B), (0, C). Data, expansion, cut state and explicit HasChildren
    // are not written.
    std::vector<TTreeNode*> nodes;
    CollectTree(roots_, nodes);
    writer->WriteListBegin();
    for (TTreeNode* node : nodes) {
        writer->WriteListBegin();
        writer->WriteInteger(node->Level());
        writer->WriteString(node->text_);
        for (int index : {node->imageIndex_, node->selectedIndex_, node->stateIndex_,
                          node->overlayIndex_})
            writer->WriteInteger(index);
        writer->WriteListEnd();
    }
    writer->WriteListEnd();
}

// A node's level is at most one below the node before it; the first is a top-level node.
void TTreeNodes::ReadNodes(TReader* reader) {
    struct TNodeRow {
        int Level;
        AnsiString Text;
        int Indexes[4];
    };
    // Every row is read and checked before the tree is touched, so a malformed stream throws while
    // the existing nodes are still intact. After a row at level 1, the next row may be at level 0,
    // 1 or 2.
    std::vector<TNodeRow> rows;
    reader->ReadListBegin();
    while (!reader->EndOfList()) {
        TNodeRow row;
        reader->ReadListBegin();
        row.Level = reader->ReadInteger();
        row.Text = reader->ReadString();
        for (int& index : row.Indexes) index = reader->ReadInteger();
        reader->ReadListEnd();
        if (row.Level < 0 || row.Level > (rows.empty() ? 0 : rows.back().Level + 1))
            throw EReadError("Invalid level %d of tree node \"%s\"", row.Level, row.Text);
        rows.push_back(row);
    }
    reader->ReadListEnd();
    WithinUpdate(*this, [this, &rows] {
        if (!owner_->Survives([this] { Clear(); })) return;
        std::vector<TTreeNode*> path;
        for (const TNodeRow& row : rows) {
            // path[k] holds the latest node at level k, and cutting it to the row's level leaves
            // the parent at the back. For rows (0, A), (1, B), (2, C), (1, D), the path becomes
            // [A] for D, so D is added under A.
            path.resize(row.Level);
            TTreeNode* node =
                path.empty() ? Add(nullptr, row.Text) : AddChild(path.back(), row.Text);
            node->SetImageIndex(row.Indexes[0]);
            node->SetSelectedIndex(row.Indexes[1]);
            node->SetStateIndex(row.Indexes[2]);
            node->SetOverlayIndex(row.Indexes[3]);
            path.push_back(node);
        }
    });
}

// Calls nest through updateCount_; CreateWnd turns redraw back on only when the count is 0.
void TTreeNodes::BeginUpdate() { BeginRedrawLock(owner_, updateCount_); }

void TTreeNodes::EndUpdate() { EndRedrawLock(owner_, updateCount_); }

bool TTreeNodes::AlphaSort(bool recurse) { return SortList(nullptr, owner_->TextCompare(), recurse); }

bool TTreeNodes::CustomSort(const TTVCompare& compare, bool recurse) {
    return SortList(nullptr, compare ? compare : owner_->TextCompare(), recurse);
}

bool TTreeNodes::SortList(TTreeNode* parent, const TTVCompare& compare, bool recurse) {
    std::vector<TTreeNode*>& list = ChildList(parent);
    // The three-way comparer, where negative means a comes first, is turned into a less-than test
    // for the model sort.
    SortWithinBounds(list, [&compare](TTreeNode* a, TTreeNode* b) { return compare(a, b) < 0; });
    bool sorted = true;
    // The control's items are then reordered to match, using CompareByModelIndex as the callback.
    // The result is false if any control sort fails, and the recursion goes on regardless.
    if (owner_->HandleAllocated() && (!parent || parent->itemId_)) {
        TVSORTCB sort{};
        sort.hParent = parent ? parent->itemId_ : TVI_ROOT;
        sort.lpfnCompare = CompareByModelIndex<TTreeNode>;
        sorted = SendMessageA(owner_->WindowHandle(), TVM_SORTCHILDRENCB, 0,
                              reinterpret_cast<LPARAM>(&sort)) != 0;
    }
    if (recurse)
        for (TTreeNode* child : list)
            if (!child->children_.empty()) sorted = SortList(child, compare, true) && sorted;
    return sorted;
}

// ---------------------------------------------------------------------------------------------
// TCustomTreeView

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TCustomItemView(owner, 121, 97),
      items_(new TTreeNodes(this)),
      imageChangeLink_(new TChangeLink),
      stateChangeLink_(new TChangeLink) {
    // Both image lists lead to the same handler, which sends both lists to the control again.
    imageChangeLink_->OnChange = Bind(this, &TCustomTreeView::ImageListChange);
    stateChangeLink_->OnChange = Bind(this, &TCustomTreeView::ImageListChange);
}

TCustomTreeView::~TCustomTreeView() {
    delete stateChangeLink_;
    delete imageChangeLink_;
    delete items_;
}

void TCustomTreeView::ClearItems() { items_->Clear(); }

void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
    TCustomItemView::Notification(component, operation);
    // Drops references to image lists that are being removed.
    if (operation != opRemove) return;
    if (component == images_) SetImages(nullptr);
    if (component == stateImages_) SetStateImages(nullptr);
}

void TCustomTreeView::CreateParams(TCreateParams& params) {
    // Some styles are inverted: editing is on unless ReadOnly, the selection stays visible unless
    // HideSelection, tooltips are off only when ToolTips is false, and drag and drop is disabled
    // unless DragMode is dmAutomatic.
    CreateViewParams(
        params, ICC_TREEVIEW_CLASSES, WC_TREEVIEWA,
        (showButtons_ ? TVS_HASBUTTONS : 0) | (showLines_ ? TVS_HASLINES : 0) |
            (showRoot_ ? TVS_LINESATROOT : 0) | (readOnly_ ? 0 : TVS_EDITLABELS) |
            (hideSelection_ ? 0 : TVS_SHOWSELALWAYS) | (hotTrack_ ? TVS_TRACKSELECT : 0) |
            (rowSelect_ ? TVS_FULLROWSELECT : 0) | (toolTips_ ? 0 : TVS_NOTOOLTIPS) |
            (autoExpand_ ? TVS_SINGLEEXPAND : 0) |
            (DragMode() == dmAutomatic ? 0 : TVS_DISABLEDRAGDROP));
}

void TCustomTreeView::CreateWnd() {
    TCustomItemView::CreateWnd();
    HWND window = WindowHandle();
    ApplyColors();
    ApplyImages();
    SendMessageA(window, TVM_SETINDENT, indent_, 0);
    // Redraw stays off while the model is rebuilt into the control. destroyingWindow_ makes
    // HandleNotify ignore the selection and expansion notifications this causes, and the cached
    // selection is then selected in the new control.
    SendMessageA(window, WM_SETREDRAW, FALSE, 0);
    destroyingWindow_ = true;
    try {
        items_->CreateWindowItems(items_->roots_);
        if (selected_ && selected_->itemId_)
            SendMessageA(window, TVM_SELECTITEM, TVGN_CARET,
                         reinterpret_cast<LPARAM>(selected_->itemId_));
    } catch (...) {
        destroyingWindow_ = false;
        throw;
    }
    destroyingWindow_ = false;
    if (items_->updateCount_ == 0) SendMessageA(window, WM_SETREDRAW, TRUE, 0);
}

void TCustomTreeView::DestroyWnd() {
    std::vector<TTreeNode*> nodes;
    CollectTree(items_->roots_, nodes);
    // The control's expansion, indent and selection are copied back into the fields before the
    // window goes, so CreateWnd can restore them.
    for (TTreeNode* node : nodes) node->expanded_ = node->Expanded();
    indent_ = Indent();
    selected_ = GetSelected();
    // Keeps HandleNotify from turning the control's own teardown notifications into events.
    destroyingWindow_ = true;
    try {
        TCustomItemView::DestroyWnd();
    } catch (...) {
        destroyingWindow_ = false;
        throw;
    }
    destroyingWindow_ = false;
    items_->ForgetWindowItems(nodes);
}

TTreeNode* TCustomTreeView::GetSelected() {
    // While a RightClickSelect context menu is open, the clicked node counts as the selection.
    if (rightClickSelect_ && rightClickNode_) return rightClickNode_;
    if (!HandleAllocated()) return selected_;
    return items_->GetNode(reinterpret_cast<HTREEITEM>(
        SendMessageA(WindowHandle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TCustomTreeView::SetSelected(TTreeNode* node) {
    if (!HandleAllocated()) {
        selected_ = node;
        return;
    }
    // A node without a control item selects nothing, which clears the selection; the control's
    // change notifications then run OnChanging and OnChange.
    SendMessageA(WindowHandle(), TVM_SELECTITEM, TVGN_CARET,
                 reinterpret_cast<LPARAM>(node ? node->itemId_ : nullptr));
}

TTreeNode* TCustomTreeView::TopItem() {
    if (!HandleAllocated()) return items_->GetFirstNode();
    return items_->GetNode(reinterpret_cast<HTREEITEM>(
        SendMessageA(WindowHandle(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

void TCustomTreeView::SetTopItem(TTreeNode* node) {
    // Scrolls so that the node is the first one shown.
    if (HandleAllocated() && node && node->itemId_)
        SendMessageA(WindowHandle(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                     reinterpret_cast<LPARAM>(node->itemId_));
}

TTreeNode* TCustomTreeView::DropTarget() {
    if (!HandleAllocated()) return nullptr;
    return items_->GetNode(reinterpret_cast<HTREEITEM>(
        SendMessageA(WindowHandle(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)));
}

void TCustomTreeView::SetDropTarget(TTreeNode* node) {
    if (HandleAllocated())
        SendMessageA(WindowHandle(), TVM_SELECTITEM, TVGN_DROPHILITE,
                     reinterpret_cast<LPARAM>(node ? node->itemId_ : nullptr));
}

void TCustomTreeView::SetImages(TCustomImageList* images) {
    SwapImageList(this, images_, images, imageChangeLink_);
    ApplyImages();
}

void TCustomTreeView::SetStateImages(TCustomImageList* images) {
    SwapImageList(this, stateImages_, images, stateChangeLink_);
    ApplyImages();
}

void TCustomTreeView::ImageListChange(TObject*) { ApplyImages(); }

void TCustomTreeView::ApplyImages() {
    if (!HandleAllocated()) return;
    SendMessageA(WindowHandle(), TVM_SETIMAGELIST, TVSIL_NORMAL,
                 reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
    SendMessageA(WindowHandle(), TVM_SETIMAGELIST, TVSIL_STATE,
                 reinterpret_cast<LPARAM>(stateImages_ ? stateImages_->Handle() : nullptr));
}

void TCustomTreeView::SendColors(COLORREF background, COLORREF text) {
    SendMessageA(WindowHandle(), TVM_SETBKCOLOR, 0, background);
    SendMessageA(WindowHandle(), TVM_SETTEXTCOLOR, 0, text);
}

int TCustomTreeView::Indent() {
    if (!HandleAllocated()) return indent_;
    return static_cast<int>(SendMessageA(WindowHandle(), TVM_GETINDENT, 0, 0));
}

void TCustomTreeView::SetIndent(int indent) {
    indent_ = indent;
    if (HandleAllocated()) SendMessageA(WindowHandle(), TVM_SETINDENT, indent, 0);
}

void TCustomTreeView::SetAutoExpand(bool value) { SetStyleFlag(autoExpand_, value); }

void TCustomTreeView::SetSortType(TSortType value) {
    // stNone keeps the current order; any other type resorts the whole tree.
    if (!StoreChanged(sortType_, value)) return;
    if (value != stNone) items_->SortList(nullptr, TextCompare(), true);
}

TTVCompare TCustomTreeView::TextCompare() {
    return TextOrder(this, OnCompare, &TTreeNode::Text);
}

void TCustomTreeView::ResortNode(TTreeNode* node) {
    // Only the node's siblings are sorted; nothing below them changes.
    items_->SortList(node->parent_, TextCompare(), false);
}

// x and y are client coordinates; a point outside every item gives null.
TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) {
    if (!HandleAllocated()) return nullptr;
    TVHITTESTINFO info{};
    info.pt = {x, y};
    SendMessageA(WindowHandle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    return items_->GetNode(info.hItem);
}

THitTests TCustomTreeView::GetHitTestInfoAt(int x, int y) {
    if (!HandleAllocated()) return THitTests();
    TVHITTESTINFO info{};
    info.pt = {x, y};
    SendMessageA(WindowHandle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    return HitTestsOf(info.flags,
                      {{TVHT_ABOVE, htAbove}, {TVHT_BELOW, htBelow}, {TVHT_NOWHERE, htNowhere},
                       {TVHT_ONITEMBUTTON, htOnButton}, {TVHT_ONITEMICON, htOnIcon},
                       {TVHT_ONITEMINDENT, htOnIndent}, {TVHT_ONITEMLABEL, htOnLabel},
                       {TVHT_ONITEMRIGHT, htOnRight}, {TVHT_ONITEMSTATEICON, htOnStateIcon},
                       {TVHT_TOLEFT, htToLeft}, {TVHT_TORIGHT, htToRight}},
                      TVHT_ONITEM);
}

void TCustomTreeView::FullExpand() {
    items_->BeginUpdate();
    // Expansion runs over a copy of the roots inside one update, since handlers may change the
    // list.
    for (TTreeNode* node : std::vector<TTreeNode*>(items_->roots_)) node->Expand(true);
    items_->EndUpdate();
}

void TCustomTreeView::FullCollapse() {
    items_->BeginUpdate();
    for (TTreeNode* node : std::vector<TTreeNode*>(items_->roots_)) node->Collapse(true);
    items_->EndUpdate();
}

bool TCustomTreeView::AlphaSort(bool recurse) { return items_->AlphaSort(recurse); }

bool TCustomTreeView::CustomSort(const TTVCompare& compare, bool recurse) {
    return items_->CustomSort(compare, recurse);
}

HWND TCustomTreeView::EditHandle() {
    if (!HandleAllocated()) return nullptr;
    return reinterpret_cast<HWND>(SendMessageA(WindowHandle(), TVM_GETEDITCONTROL, 0, 0));
}

bool TCustomTreeView::IsEditing() { return EditHandle() != nullptr; }

TTreeNode* TCustomTreeView::NodeOfItem(const TVITEMA& item) const {
    // Uses the node carried in lParam when the item has it, and otherwise looks the item up by its
    // handle.
    if ((item.mask & TVIF_PARAM) && item.lParam) return reinterpret_cast<TTreeNode*>(item.lParam);
    return items_->GetNode(item.hItem);
}

// ---------------------------------------------------------------------------------------------
// Notifications

bool TCustomTreeView::CanChange(TTreeNode* node) {
    return AskAllowed(OnChanging, this, node);
}

// The tree's handlers run from a copy: a handler may free the tree.
void TCustomTreeView::Change(TTreeNode* node) {
    if (const TTVChangedEvent handler = OnChange) handler(this, node);
}

bool TCustomTreeView::CanExpand(TTreeNode* node) {
    return AskAllowed(OnExpanding, this, node);
}

void TCustomTreeView::Expand(TTreeNode* node) {
    if (const TTVExpandedEvent handler = OnExpanded) handler(this, node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* node) {
    return AskAllowed(OnCollapsing, this, node);
}

void TCustomTreeView::Collapse(TTreeNode* node) {
    if (const TTVExpandedEvent handler = OnCollapsed) handler(this, node);
}

bool TCustomTreeView::CanEdit(TTreeNode* node) {
    // Editing is allowed unless ReadOnly; OnEditing may change that either way.
    bool allow = !readOnly_;
    if (const TTVEditingEvent handler = OnEditing) handler(this, node, allow);
    return allow;
}

void TCustomTreeView::Edit(const TVITEMA& item) {
    TTreeNode* node = NodeOfItem(item);
    // A null text means the edit was cancelled.
    if (!node || !item.pszText) return;
    AnsiString text = item.pszText;
    // OnEdited may free the tree, and the node with it; it runs from a copy.
    const TTVEditedEvent handler = OnEdited;
    if (handler && !Survives([&] { handler(this, node, text); })) return;
    // The text is set after the handler, through SetText, so the control item and the sort order
    // follow.
    node->SetText(text);
}

void TCustomTreeView::Delete(TTreeNode* node) {
    if (OnDeletion) OnDeletion(this, node);
}

void TCustomTreeView::Added(TTreeNode* node) {
    if (OnAddition) OnAddition(this, node);
}

void TCustomTreeView::GetImageIndex(TTreeNode* node) {
    if (OnGetImageIndex) OnGetImageIndex(this, node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* node) {
    if (OnGetSelectedIndex) OnGetSelectedIndex(this, node);
}

bool TCustomTreeView::IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) {
    // Custom drawing is requested only for the pre-paint stage.
    if (stage != cdPrePaint) return false;
    return target == dtControl ? static_cast<bool>(OnCustomDraw)
                               : static_cast<bool>(OnCustomDrawItem);
}

bool TCustomTreeView::CustomDraw(const TRect& rect, TCustomDrawStage stage) {
    bool defaultDraw = true;
    if (stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, rect, defaultDraw);
    return defaultDraw;
}

bool TCustomTreeView::CustomDrawItem(TTreeNode* node, TCustomDrawState state,
                                     TCustomDrawStage stage, bool&) {
    bool defaultDraw = true;
    if (stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, node, state, defaultDraw);
    return defaultDraw;
}

void TCustomTreeView::DoChange(TTreeNode* node) {
    // Cancelling the timer here makes a delayed change fire once, whether the timer or a direct
    // change gets there first.
    pendingChange_ = nullptr;
    if (HandleAllocated()) KillTimer(WindowHandle(), kChangeTimer);
    Change(node);
}

void TCustomTreeView::HandleNotify(TMessage& message) {
    const NMHDR* header = message.NMHdr();
    auto* tree = reinterpret_cast<NMTREEVIEWA*>(message.LParam);
    switch (header->code) {
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGINGW: {
        TTreeNode* old = items_->GetNode(tree->itemOld.hItem);
        // Setting the result to nonzero vetoes the change.
        if (destroyingWindow_ || (old && old->Deleting())) return;
        message.Result = !CanChange(items_->GetNode(tree->itemNew.hItem));
        return;
    }
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW: {
        TTreeNode* node = items_->GetNode(tree->itemNew.hItem);
        if (destroyingWindow_ || (node && node->Deleting())) return;
        selected_ = node;
        // A keyboard move with a ChangeDelay defers OnChange. Setting the timer again with the
        // same id restarts it, so arrowing quickly across five nodes with a delay of 300 fires one
        // OnChange, for the last node. Mouse selection fires at once.
        if (changeDelay_ > 0 && tree->action == TVC_BYKEYBOARD) {
            pendingChange_ = node;
            SetTimer(WindowHandle(), kChangeTimer, changeDelay_, nullptr);
        } else {
            DoChange(node);
        }
        return;
    }
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
        // Expansions started by Expand or Collapse have already asked the handlers, and rebuilding
        // the window should raise no events.
        if (manualNotify_ || destroyingWindow_) return;
        TTreeNode* node = items_->GetNode(tree->itemNew.hItem);
        if (!node) return;
        const bool allow = (tree->action & TVE_EXPAND) ? CanExpand(node) : CanCollapse(node);
        message.Result = !allow;
        return;
    }
    case TVN_ITEMEXPANDEDA:
    case TVN_ITEMEXPANDEDW: {
        if (manualNotify_ || destroyingWindow_) return;
        TTreeNode* node = items_->GetNode(tree->itemNew.hItem);
        if (!node) return;
        // Keeps the cached state in step with the control, so Expanded stays right after
        // DestroyWnd.
        node->expanded_ = (tree->action & TVE_EXPAND) != 0;
        if (node->expanded_)
            Expand(node);
        else
            Collapse(node);
        return;
    }
    case TVN_BEGINLABELEDITA: {
        auto* info = reinterpret_cast<NMTVDISPINFOA*>(message.LParam);
        TTreeNode* node = NodeOfItem(info->item);
        // OnEditing may free the tree.
        bool allowed = false;
        // TRUE cancels the edit; it is set first so the edit stays cancelled if OnEditing frees
        // the tree.
        message.Result = TRUE;
        if (!Survives([&] { allowed = node && CanEdit(node); })) return;
        // Remembers that this edit was allowed; an end notification without it is ignored.
        labelEditing_ = allowed;
        message.Result = !labelEditing_;
        return;
    }
    case TVN_ENDLABELEDITA: {
        auto* info = reinterpret_cast<NMTVDISPINFOA*>(message.LParam);
        // FALSE stops the control from taking the edited text itself; Edit puts the text in
        // through SetText instead.
        message.Result = FALSE;
        if (!labelEditing_) return;
        labelEditing_ = false;
        if (info->item.pszText && !cancellingEdit_) {
            Edit(info->item);
        } else if (OnCancelEdit) {
            if (TTreeNode* node = NodeOfItem(info->item)) OnCancelEdit(this, node);
        }
        return;
    }
    case TVN_GETDISPINFOA:
    case TVN_GETDISPINFOW:
        return HandleDisplayInfo(message);
    case NM_CUSTOMDRAW:
        return HandleCustomDraw(message);
    case NM_RCLICK:
        return HandleRightClick(message);
    default:
        return;
    }
}

// The control asks for image indexes when it draws, so OnGetImageIndex and OnGetSelectedIndex can
// set the node's index just before it is read.
void TCustomTreeView::HandleDisplayInfo(TMessage& message) {
    TVITEMA& item = reinterpret_cast<NMTVDISPINFOA*>(message.LParam)->item;
    TTreeNode* node = NodeOfItem(item);
    if (!node) return;
    if (item.mask & TVIF_IMAGE) {
        GetImageIndex(node);
        item.iImage = node->imageIndex_;
    }
    if (item.mask & TVIF_SELECTEDIMAGE) {
        GetSelectedIndex(node);
        item.iSelectedImage = node->selectedIndex_;
    }
}

void TCustomTreeView::HandleCustomDraw(TMessage& message) {
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(message.LParam);
    NMCUSTOMDRAW& custom = draw->nmcd;
    // The default is set first so that stages this code does not handle keep the control's normal
    // drawing.
    message.Result = CDRF_DODEFAULT;
    switch (custom.dwDrawStage) {
    case CDDS_PREPAINT:
        message.Result = PrePaintAnswer(
            this, canvas_, custom,
            [this](TCustomDrawTarget target) { return IsCustomDrawn(target, cdPrePaint); },
            [this](const TRect& rect) { return CustomDraw(rect, cdPrePaint); });
        return;
    case CDDS_ITEMPREPAINT: {
        // The node comes from the lParam that CreateWindowItem stored.
        auto* node = reinterpret_cast<TTreeNode*>(custom.lItemlParam);
        if (!node) return;
        bool paintImages = true;
        const bool defaultDraw = DrawItemWithCanvas(
            this, canvas_, Font(), custom.hdc, draw->clrText, draw->clrTextBk, [&] {
                return CustomDrawItem(node, CustomDrawStateOf(custom.uItemState), cdPrePaint,
                                      paintImages);
            });
        // CDRF_NEWFONT lets the control draw with the font and colours set on the canvas;
        // CDRF_SKIPDEFAULT means the handler drew the item itself.
        message.Result = defaultDraw ? CDRF_NEWFONT : CDRF_SKIPDEFAULT;
        return;
    }
    default:
        return;
    }
}

void TCustomTreeView::HandleRightClick(TMessage& message) {
    if (!rightClickSelect_) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    const TPoint local = ScreenToClient({cursor.x, cursor.y});
    // The node under the cursor stands in as the selection while WM_CONTEXTMENU is handled, and is
    // cleared afterwards even if that handling throws.
    rightClickNode_ = GetNodeAt(local.X, local.Y);
    try {
        Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(WindowHandle()),
                MAKELPARAM(cursor.x, cursor.y));
    } catch (...) {
        rightClickNode_ = nullptr;
        throw;
    }
    rightClickNode_ = nullptr;
    // A nonzero result tells the control the click was handled, so it does no default processing
    // of its own.
    message.Result = 1;
}

void TCustomTreeView::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_NOTIFY:
        return HandleNotify(message);
    case WM_TIMER:
        if (message.WParam != kChangeTimer) return TCustomItemView::Dispatch(message);
        // Uses the node saved when the timer was set; if that node was deleted meanwhile, the
        // current selection is reported instead.
        return DoChange(pendingChange_ ? pendingChange_ : GetSelected());
    case TVM_DELETEITEM:
        // The whole tree goes node by node, so that every node's deletion is handled; a single
        // item is the window's to delete.
        if (!DeletesAllItems(message)) return TCustomItemView::Dispatch(message);
        items_->DeleteAll();
        message.Result = TRUE;
        return;
    default:
        TCustomItemView::Dispatch(message);
    }
}
