/*
 * Extends the class library's tree view with an outline pen for the selection, an AutoSelect mode
 * that selects nodes as they expand or collapse, wheel scrolling by lines or pages,
 * backslash-separated node paths and per-node context menus. A right click arrives as an NM_RCLICK
 * notification; the clicked node is kept in rightClickedNode_ while its handler and menu run.
 * menuHandled_ then makes the WM_RBUTTONUP and WM_CONTEXTMENU that follow skip a second menu.
 * Handlers that run user code go through Survives or a lifeline watch, because a menu command or
 * an event may free the control, and after that no field is touched.
 */
#include "UiTreeView.h"

#include "UiShellUtils.h"
#include "UiUtils.h"
#include "cl_forms.h"
#include "cl_hourglass.h"

namespace {

// Registers the selection pen's Color with clBtnShadow as its default, the same colour the
// TUiSelectionPen constructor sets, then the tree view's properties and class, once as the
// module's statics are initialised.
const bool treeViewPropertiesRegistered = [] {
    RegisterProperty(TUiSelectionPen::StaticClass(),
                     OrdinalProperty<TPen>("Color", pkColor, &TPen::Color, &TPen::SetColor,
                                           clBtnShadow));
    RegisterTreeViewProperties<TUiTreeView>();
    RegisterClass(TUiTreeView::StaticClass());
    return true;
}();

}  // namespace

TUiSelectionPen::TUiSelectionPen() { SetColor(clBtnShadow); }

// The control owns selectionPen_ and deletes it in the destructor; any change to the pen repaints
// the control through SelectionPenChanged.
TUiCustomTreeView::TUiCustomTreeView(TComponent* owner)
    : TUiFramedControl<TCustomTreeView>(owner), selectionPen_(new TUiSelectionPen) {
    selectionPen_->OnChange = Bind(this, &TUiCustomTreeView::SelectionPenChanged);
    SetTabStop(true);
    SetParentColor(false);
}

TUiCustomTreeView::~TUiCustomTreeView() { delete selectionPen_; }

// The pen is unhooked first, so a pen change during the rest of the teardown no longer calls
// Invalidate on a control being destroyed.
void TUiCustomTreeView::BeforeDestruction() {
    selectionPen_->OnChange = nullptr;
    TUiFramedControl<TCustomTreeView>::BeforeDestruction();
}

void TUiCustomTreeView::SelectionPenChanged(TObject*) { Invalidate(); }

// Copies the value's settings into the owned pen; the caller keeps its own pen.
void TUiCustomTreeView::SetSelectionPen(TPen* value) {
    selectionPen_->Assign(value);
    Invalidate();
}

// AutoSelect and AutoExpand exclude each other: switching AutoSelect on turns AutoExpand off, and
// SetAutoExpand clears autoSelect_ whenever the base ends up with AutoExpand on. Switching
// AutoSelect off leaves AutoExpand as it is.
void TUiCustomTreeView::SetAutoSelect(bool value) {
    if (StoreChanged(autoSelect_, value) && value) SetAutoExpand(false);
}

void TUiCustomTreeView::SetAutoExpand(bool value) {
    TCustomTreeView::SetAutoExpand(value);
    if (TCustomTreeView::AutoExpand()) autoSelect_ = false;
}

void TUiCustomTreeView::CreateParams(TCreateParams& params) {
    TUiFramedControl<TCustomTreeView>::CreateParams(params);
    // On Windows NT with a common-controls library older than 4.72, the window is made without
    // item tooltips.
    if (IsWinNT() && COMCTL32_VER.High < ModuleVersionHigh(4, 72)) params.Style |= TVS_NOTOOLTIPS;
}

// ---------------------------------------------------------------------------------------------
// Paths and node display

AnsiString TUiCustomTreeView::PathFromNode(TTreeNode* node) {
    // Built from the node upwards, each text put in front: for B under A, B gives "B\" and A then
    // makes it "A\B\".
    AnsiString path;
    for (; node; node = node->Parent()) path = node->Text() + "\\" + path;
    return path;
}

TTreeNode* TUiCustomTreeView::NodeFromPath(AnsiString path) {
    // The hourglass shows for the whole search; each candidate's full path is rebuilt from its
    // ancestors, so the cost grows with depth times the number of siblings tried.
    THourglass hourglass;
    if (LastChar(path) != '\\') path = path + "\\";
    path = UpperCase(path);
    TTreeNode* found = nullptr;
    const int levels = CountChar('\\', path);
    // Each level searches only the children of the node matched so far, starting from the
    // top-level nodes; the first sibling whose path matches is taken, so of two siblings with the
    // same text only the first can be reached.
    for (int k = 1; k <= levels; ++k) {
        const AnsiString prefix = CopyEx(path, 1, '\\', k);
        TTreeNode* child = found ? found->GetFirstChild() : Items()->GetFirstNode();
        while (child && UpperCase(PathFromNode(child)) != prefix) child = child->GetNextSibling();
        // A level without a match ends the search with null.
        if (!child) return nullptr;
        found = child;
    }
    return found;
}

void TUiCustomTreeView::SelectByPath(const AnsiString& path) {
    if (TTreeNode* node = NodeFromPath(path)) SetSelected(node);
}

void TUiCustomTreeView::UpdateStateIndexDisplay(TTreeNode* node) {
    // Needs a window and an item handle; a negative StateIndex is sent as state image 0, which
    // shows no state image.
    if (!node || !HandleAllocated() || !node->ItemId()) return;
    TVITEMA item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = node->ItemId();
    item.stateMask = TVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(node->StateIndex() < 0 ? 0 : node->StateIndex());
    SendMessageA(WindowHandle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // Recurses into every descendant, one TVM_SETITEMA per node.
    for (TTreeNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        UpdateStateIndexDisplay(child);
}

void TUiCustomTreeView::InvalidateNode(TTreeNode* node, bool textOnly, bool erase) {
    if (!node || !HandleAllocated()) return;
    // Only the node's rectangle is repainted, its text rectangle when textOnly; erase asks for the
    // background to be erased too.
    const RECT r = ToRECT(node->DisplayRect(textOnly));
    InvalidateRect(WindowHandle(), &r, erase);
}

TTreeNode* TUiCustomTreeView::GetSelected() {
    if (!HandleAllocated()) return nullptr;
    // While a right-clicked node is recorded and RightClickSelect is on, that node is reported as
    // the selection, so node-menu handlers and commands see the node that was clicked.
    if (rightClickedNode_ && RightClickSelect()) return rightClickedNode_;
    return TCustomTreeView::GetSelected();
}

// ---------------------------------------------------------------------------------------------
// Expanding, wheel, keys

// OnExpanded, and OnChange of the node selected, may free the tree view.
void TUiCustomTreeView::Expand(TTreeNode* node) {
    if (!Survives([&] { TCustomTreeView::Expand(node); })) return;
    // With AutoSelect, expanding a node also selects it, but only if the expansion handlers left
    // the control alive.
    if (autoSelect_) SetSelected(node);
}

void TUiCustomTreeView::Collapse(TTreeNode* node) {
    // With AutoSelect the node is selected before it collapses; if the selection's OnChange frees
    // the control, the collapse is skipped.
    if (autoSelect_ && !Survives([&] { SetSelected(node); })) return;
    TCustomTreeView::Collapse(node);
}

// A menu command may delete the node its menu was opened for: the node is forgotten with it, or
// Selected would hand out a freed node until the menu is over.
void TUiCustomTreeView::Delete(TTreeNode* node) {
    if (node == rightClickedNode_) rightClickedNode_ = nullptr;
    TUiFramedControl<TCustomTreeView>::Delete(node);
}

void TUiCustomTreeView::FullExpand() {
    // autoSelect_ is false for the base call and set back afterwards; otherwise the Expand
    // override would select each node the base expands, one after another.
    const TLifeline::TValueGuard<bool> off(Lifeline(), autoSelect_, false);
    TCustomTreeView::FullExpand();
}

void TUiCustomTreeView::FullCollapse() {
    // Likewise the Collapse override would otherwise select each node as it collapses.
    const TLifeline::TValueGuard<bool> off(Lifeline(), autoSelect_, false);
    TCustomTreeView::FullCollapse();
}

void TUiCustomTreeView::ScrollByWheel(int lines) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    // When the scroll position cannot be read, nothing scrolls.
    if (!GetScrollInfo(Handle(), SB_VERT, &info)) return;
    // Clamped at the top only: position 1 with lines -3 gives 0. The tree scrolls through
    // WM_VSCROLL to the new position, then the scroll bar is set to match.
    info.nPos = std::max(0, info.nPos + lines);
    SendMessageA(WindowHandle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, info.nPos), 0);
    SetScrollInfo(WindowHandle(), SB_VERT, &info, TRUE);
}

// The page setting taken as a count of lines would wrap round and scroll the other way.
int TUiCustomTreeView::WheelLines() {
    // Normally the system's lines per notch; in page mode the number of fully visible rows, at
    // least 1, so a view showing no whole row still scrolls.
    if (!WheelScrollsPages()) return static_cast<int>(Mouse->WheelScrollLines());
    return Max(1, static_cast<int>(SendMessageA(Handle(), TVM_GETVISIBLECOUNT, 0, 0)));
}

bool TUiCustomTreeView::DoMouseWheelDown(TShiftState, TPoint) {
    // Returning true marks the wheel message handled, so the base does not scroll as well.
    ScrollByWheel(WheelLines());
    return true;
}

bool TUiCustomTreeView::DoMouseWheelUp(TShiftState, TPoint) {
    ScrollByWheel(-WheelLines());
    return true;
}

void TUiCustomTreeView::KeyDown(uint16_t& key, TShiftState shift) {
    // The menu key alone or exactly Shift+F10 opens the node menu from the keyboard; key is zeroed
    // so the base ignores the keystroke.
    if ((key == VK_APPS && shift.empty()) || (key == VK_F10 && shift == TShiftState{ssShift})) {
        key = 0;
        if (!Survives([this] { DoPreNodeContextMenu(); })) return;  // the command freed it
    }
    TUiFramedControl<TCustomTreeView>::KeyDown(key, shift);
}

// ---------------------------------------------------------------------------------------------
// Node menus

void TUiCustomTreeView::NodeContextMenu(TTreeNode* node, TPoint& pos, TPopupMenu*& menu) {
    // The handler may move pos and swap menu, or set menu to null to show none.
    if (OnNodeContextMenu) OnNodeContextMenu(this, node, pos, menu);
}

void TUiCustomTreeView::ShowMenu(TPopupMenu* menu, TPoint clientPos) {
    const TPoint screen = ClientToScreen(clientPos);
    // SendCancelMode ends any mouse capture or drag before the menu takes the mouse;
    // PopupComponent then names the tree as the menu's source.
    SendCancelMode(this);
    menu->SetPopupComponent(this);
    menu->Popup(screen.X, screen.Y);
}

void TUiCustomTreeView::DoNodeContextMenu(TTreeNode* node, TPoint pos) {
    TPopupMenu* menu = PopupMenu();
    if (!Survives([&] { NodeContextMenu(node, pos, menu); })) return;
    // A menu swapped by the handler counts as handled, so the following right-button-up does not
    // pop up PopupMenu as well.
    if (menu != PopupMenu()) menuHandled_ = true;
    if (menu) ShowMenu(menu, pos);
}

void TUiCustomTreeView::DoPreNodeContextMenu() {
    if (TTreeNode* node = Selected())
        DoNodeContextMenu(node, CentreOf(node->DisplayRect(true)));
    else if (PopupMenu())
        ShowMenu(PopupMenu(), TPoint(0, 0));
}

void TUiCustomTreeView::HandleRightClick() {
    // Runs for NM_RCLICK. The node under the cursor, else the selection, becomes rightClickedNode_
    // for the handler and the menu; with neither, nothing happens.
    if (InState(csDesigning)) return;
    const TPoint pos = ScreenToClient(Mouse->CursorPos());
    TTreeNode* node = GetNodeAt(pos.X, pos.Y);
    rightClickedNode_ = node ? node : Selected();
    if (!rightClickedNode_) return;
    const TLifeline::TWatch watch = Watch();  // the menu's command may free the tree view
    try {
        TPoint menuPos = pos;
        TPopupMenu* menu = PopupMenu();
        NodeContextMenu(rightClickedNode_, menuPos, menu);
        // The menu is shown only if the handler left the control alive.
        if (menu && !watch.Ended()) ShowMenu(menu, menuPos);
    } catch (...) {
        // On an exception the fields are reset only while the control lives, and the exception
        // then goes on.
        if (watch.Ended()) throw;
        rightClickedNode_ = nullptr;
        menuHandled_ = true;
        throw;
    }
    if (watch.Ended()) return;
    // Afterwards the node is forgotten, and menuHandled_ tells the WM_RBUTTONUP and WM_CONTEXTMENU
    // that follow that the menu has been dealt with.
    rightClickedNode_ = nullptr;
    menuHandled_ = true;
}

void TUiCustomTreeView::ContextMenuMessage(TMessage& message) {
    // Opens a menu only when nothing is selected and no node menu was handled. (-1, -1) marks a
    // keyboard request; any other point is in screen coordinates and opens the menu there with no
    // node.
    if (InState(csDesigning) || Selected() || menuHandled_) return;
    // Signed shorts keep coordinates on a monitor left of or above the primary one negative.
    const int x = static_cast<short>(LOWORD(message.LParam));
    const int y = static_cast<short>(HIWORD(message.LParam));
    if (x == -1 && y == -1)
        DoPreNodeContextMenu();
    else
        DoNodeContextMenu(nullptr, ScreenToClient(TPoint(x, y)));
}

void TUiCustomTreeView::RightButtonUp(TMessage& message) {
    TPopupMenu* menu = PopupMenu();
    // Without a handled menu, or without PopupMenu, the message goes to the base unchanged.
    if (!menuHandled_ || !menu) return TUiFramedControl<TCustomTreeView>::Dispatch(message);
    const bool autoPopup = menu->AutoPopup();
    // AutoPopup is off while the base handles the button-up, so PopupMenu cannot open a second
    // time; restore puts it back and clears menuHandled_, after an exception too, unless the
    // control was freed meanwhile.
    menu->SetAutoPopup(false);
    const TLifeline::TWatch watch = Watch();
    const auto restore = [&] {
        if (watch.Ended()) return;
        menu->SetAutoPopup(autoPopup);
        menuHandled_ = false;
    };
    try {
        TUiFramedControl<TCustomTreeView>::Dispatch(message);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---------------------------------------------------------------------------------------------
// Painting and messages

// On the DC the paint message brings (the tree painted into an image); without one the system
// painted on a DC of its own, released by now, and the window's DC stands for it.
void TUiCustomTreeView::PaintSelectionOutline(HDC dc) {
    TTreeNode* node = Selected();
    // Drawn only when selections stay shown, the control is unfocused and a node is selected; the
    // outline goes round the node's text with a clear brush, so the text shows through.
    if (HideSelection() || Focused() || !node) return;
    TCanvasBinding binding(canvas_, dc);
    canvas_->Pen()->Assign(selectionPen_);
    canvas_->Brush()->SetStyle(bsClear);
    canvas_->Rectangle(node->DisplayRect(true));
    // The pen's width and style go back to 1 and solid for the canvas's next user.
    canvas_->Pen()->SetWidth(1);
    canvas_->Pen()->SetStyle(psSolid);
}

void TUiCustomTreeView::Dispatch(TMessage& message) {
    using Base = TUiFramedControl<TCustomTreeView>;
    switch (message.Msg) {
    case WM_PAINT:
        // The base paints first, so the outline lies on top of the tree.
        Base::Dispatch(message);
        return PaintSelectionOutline(reinterpret_cast<HDC>(message.WParam));
    case CN_NOTIFY:
        // A right click that frees the control ends the message here; otherwise the base still
        // gets NM_RCLICK.
        if (message.NMHdr()->code == static_cast<UINT>(NM_RCLICK) &&
            !Survives([this] { HandleRightClick(); }))
            return;
        return Base::Dispatch(message);
    case WM_RBUTTONUP:
        return RightButtonUp(message);
    case WM_CONTEXTMENU:
        return ContextMenuMessage(message);
    default:
        Base::Dispatch(message);
    }
}
