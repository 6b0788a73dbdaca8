/*
 * Keeps each node's check state in the node's state-image index and draws the four matching check
 * images, either from the theme or as drawn boxes. A click on the check strip of the selected node
 * arms a toggle, and the mouse-up on that same node fires it; a Space key-up does the same. A
 * toggle first sets the node through SetNodeCheckState, which asks OnStateChanging and then
 * reports OnStateChange. With CascadeChecks on, it then pushes the node's state down through
 * RecurseChildren, recomputes each ancestor with StateFromChildren, and ends with
 * OnCascadeComplete. The cascade steps hold a lifeline watch and stop once a handler has freed the
 * tree. TUiCheckTreeStrings exposes the nodes as indented lines, and its stream form adds state,
 * image and selected-image fields.
 */
#include "UiCheckTree.h"

#include "UiDrawing.h"
#include "UiThemeSrv.h"
#include "cl_except.h"
#include "cl_number.h"

namespace {

const char* const kInvalidAssignment = "Invalid item level assignment";
const char* const kInvalidLevel = "Invalid level (%d) for item \"%s\"";

TUiCheckState StateOf(TTreeNode* node) { return static_cast<TUiCheckState>(node->StateIndex()); }

// The state a parent takes from its children, `excluded` not counted: partial as soon as one
// child is partial or checked and unchecked ones meet; unknown children count as neither.
TUiCheckState StateFromChildren(TTreeNode* parent, TTreeNode* excluded) {
    // Example: the children checked, unknown, checked give checked; checked then unchecked give
    // partial at the second child; no children, or only unknown ones, give unchecked.
    int checked = 0, unchecked = 0;
    for (TTreeNode* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child == excluded) continue;
        const int state = child->StateIndex();
        if (state == csPartiallyChecked) return csPartiallyChecked;
        checked += state == csChecked;
        unchecked += state == csUnchecked;
        if (checked > 0 && unchecked > 0) return csPartiallyChecked;
    }
    return checked > 0 ? csChecked : csUnchecked;
}

// Leading tabs and blanks, each one level; they are removed from `text`.
int TakeLevel(AnsiString& text) {
    // AnsiString indexes from 1, hence level + 1. Example: "\t\tAb" answers 2 and leaves "Ab"; a
    // line of blanks only answers its length and leaves an empty text.
    int level = 0;
    while (level < text.Length() && (text[level + 1] == '\t' || text[level + 1] == ' ')) ++level;
    text = text.SubString(level + 1, text.Length() - level);
    return level;
}

// The integer before the first '|', removed with it; -1 when there is no '|'.
int TakeField(AnsiString& text) {
    // Pos answers a 1-based position, or 0 when the text has no '|'. Example: "2|5|5|Root" answers
    // 2 and leaves "5|5|Root", so bars later in the text survive the three fields.
    const int bar = text.Pos("|");
    if (bar == 0) return -1;
    const int value = StrToInt(text.SubString(1, bar - 1));
    text = text.SubString(bar + 1, text.Length() - bar);
    return value;
}

// A loaded state the check states cannot hold (its state-image bits would even overflow from
// 524,288 on) is taken as no state given, which the next paint shows unchecked.
int LoadedState(int state) {
    // Example: 3 stays 3, while 4 or -5 become -1.
    return state >= csUnknown && state <= csPartiallyChecked ? state : -1;
}

// The ancestor of `node` (or the node itself) at `level`.
TTreeNode* AncestorAt(TTreeNode* node, int level) {
    while (node && node->Level() > level) node = node->Parent();
    // A level deeper than the node's own answers the node itself; a negative level walks past the
    // roots and answers null.
    return node;
}

// Runs once during static initialization. The defaults named here agree with the constructor's
// SetReadOnly(true) and the fields' initial values.
const bool checkTreePropertiesRegistered = [] {
    using C = TUiCheckTree;
    const TMetaClass* meta = C::StaticClass();
    RegisterTreeViewProperties<C>();
    HideProperties(meta, {"ToolTips"});
    // The nodes' texts are not edited in place unless the program asks.
    RegisterProperty(meta, BoolProperty<C>("ReadOnly", &C::ReadOnly, &C::SetReadOnly, true));
    RegisterProperty(meta, OrdinalProperty<C>("CascadeChecks", pkBool, &C::CascadeChecks,
                                              &C::SetCascadeChecks, 1));
    RegisterProperty(meta, OrdinalProperty<C>("HighlightColor", pkColor, &C::HighlightColor,
                                              &C::SetHighlightColor, clHighlight));
    RegisterClass(TUiCheckTree::StaticClass());
    return true;
}();

}  // namespace

TUiCheckTree::TUiCheckTree(TComponent* owner)
    : TUiCustomTreeView(owner), checkImages_(new TImageList(this)) {
    checkImages_->SetName("CheckImages");
    // Read before any image is added; InCheckStrip uses it as the strip's width.
    checkImageWidth_ = checkImages_->Width();
    SetReadOnly(true);
    SetStateImages(checkImages_);
}

void TUiCheckTree::AfterConstruction() {
    TUiCustomTreeView::AfterConstruction();
    // Drawn here and not in the constructor: in a constructor a virtual call reaches only this
    // class's InitStateImages, not a derived override.
    InitStateImages();
}

void TUiCheckTree::CreateWnd() {
    FinishConstruction();  // the window shows the state images made after construction
    TUiCustomTreeView::CreateWnd();
}

void TUiCheckTree::BeforeDestruction() {
    Destroying();  // announced before the item view takes the nodes away
    SetStateImages(nullptr);
    TUiCustomTreeView::BeforeDestruction();
}

void TUiCheckTree::Loaded() {
    TUiCustomTreeView::Loaded();
    // Refreshed once all properties are in. InCheckStrip subtracts it to find the strip left of
    // the node's image.
    UpdateImageWidth();
}

// With no image list the strip sits directly left of the text.
void TUiCheckTree::UpdateImageWidth() { imageWidth_ = Images() ? Images()->Width() : 0; }

void TUiCheckTree::SetImages(TCustomImageList* images) {
    TUiCustomTreeView::SetImages(images);
    UpdateImageWidth();
}

void TUiCheckTree::SetHighlightColor(TColor value) {
    // Only a changed color rebuilds the images, since the drawn boxes use it.
    if (!StoreChanged(highlightColor_, value)) return;
    InitStateImages();
    Invalidate();
}

void TUiCheckTree::SetFrameColor(TColor value) {
    if (value == FrameColor()) return;
    TUiCustomTreeView::SetFrameColor(value);
    InitStateImages();
    Invalidate();
}

void TUiCheckTree::InitStateImages() {
    checkImages_->Clear();
    TBitmap box;
    box.SetSize(16, 16);
    if (ThemeServices()->GetThemesEnabled()) {
        // Four images in TUiCheckState order; image 0, the csUnknown slot, repeats the unchecked
        // box.
        for (TThemedButton part : {tbCheckBoxUncheckedNormal, tbCheckBoxUncheckedNormal,
                                   tbCheckBoxCheckedNormal, tbCheckBoxMixedNormal}) {
            // Each element on a clean ground: where a part leaves pixels alone, the box drawn
            // before it would show through.
            box.Canvas()->Brush()->SetColor(clWindow);
            box.Canvas()->FillRect(TRect(0, 0, 16, 16));
            ThemeServices()->DrawElement(box.Canvas()->Handle(),
                                         TThemeServices::GetElementDetails(part),
                                         TRect(0, 0, 16, 16));
            checkImages_->Add(&box, nullptr);
        }
        return;
    }
    TBitmap scratch;
    scratch.SetSize(16, 16);
    const TUiGlyphColors colors{FrameColor(), highlightColor_, clWindow, clLime,
                                DisabledColor(), clLime, clRed, clWindow};
    for (TCheckBoxState state : {cbUnchecked, cbUnchecked, cbChecked, cbGrayed}) {
        box.Canvas()->Brush()->SetColor(clOlive);
        box.Canvas()->FillRect(TRect(0, 0, 16, 16));
        scratch.Canvas()->Brush()->SetColor(clOlive);
        scratch.Canvas()->FillRect(TRect(0, 0, 16, 16));
        // The 13-pixel box is drawn at the origin of the scratch bitmap and copied to offset 2,
        // leaving a 2-pixel margin top and left and 1 pixel bottom and right. The olive ground
        // then becomes transparent through the mask.
        DrawCheckBox(scratch.Canvas(), TRect(0, 0, 13, 13), state, bdsNormal, false, htsInterior,
                     colors, false, false);
        box.Canvas()->CopyRect(TRect(2, 2, 15, 15), scratch.Canvas(), TRect(0, 0, 13, 13));
        checkImages_->AddMasked(&box, clOlive);
    }
}

// ---------------------------------------------------------------------------------------------
// One node's state

bool TUiCheckTree::CanChangeState(TTreeNode* node, TUiCheckState newState) {
    return AskAllowed(OnStateChanging, this, node, newState);
}

void TUiCheckTree::StateChange(TTreeNode* node, TUiCheckState newState) {
    if (OnStateChange) OnStateChange(this, node, newState);
}

void TUiCheckTree::CascadeComplete(TTreeNode* node) {
    if (OnCascadeComplete) OnCascadeComplete(this, node);
}

void TUiCheckTree::SetNodeCheckState(TTreeNode* node, TUiCheckState state) {
    const TLifeline::TWatch watch = Watch();
    // The watch is taken before the changing handler runs: if that handler frees the tree, the
    // node is not touched.
    if (!CanChangeState(node, state) || watch.Ended()) return;
    node->SetStateIndex(state);
    StateChange(node, state);
}

void TUiCheckTree::ForceCheckState(TTreeNode* node, TUiCheckState state) {
    if (StateOf(node) == state) return;
    node->SetStateIndex(state);
    StateChange(node, state);
}

void TUiCheckTree::ChangeNodeCheckState(TTreeNode* node, TUiCheckState state) {
    // Disarms a toggle pending from a mouse-down, so the next mouse-up does not flip the node
    // again.
    toggleArmed_ = false;
    const TLifeline::TWatch watch = Watch();
    if (StateOf(node) != state) SetNodeCheckState(node, state);
    if (watch.Ended() || !cascadeChecks_) return;
    // Cascades from the state the node ended with, so a vetoed change still pushes the old state
    // down and recomputes the ancestors. Any state other than checked, partial included, pushes
    // unchecked. No OnCascadeComplete here.
    UpdateChildren(node, StateOf(node) == csChecked);
    if (watch.Ended()) return;
    UpdateParents(node);
}

// A handler of the state events may free the tree (a toggle by the mouse or Space runs them):
// the toggle and its cascade stop where one did.
void TUiCheckTree::ToggleCheckState(TTreeNode* node) {
    toggleArmed_ = false;
    if (!node || StateOf(node) == csUnknown) return;
    const TLifeline::TWatch watch = Watch();
    // Every state but checked becomes checked, so a partial node toggles to checked.
    SetNodeCheckState(node, StateOf(node) == csChecked ? csUnchecked : csChecked);
    if (watch.Ended()) return;
    if (cascadeChecks_) {
        UpdateChildren(node, StateOf(node) == csChecked);
        if (watch.Ended()) return;
        UpdateParents(node);
        if (watch.Ended()) return;
    }
    // Fires even when cascading is off or the change was vetoed.
    CascadeComplete(node);
}

// The index counts every node in tree order, expanded or not.
TUiCheckState TUiCheckTree::GetItemState(int index) { return StateOf(Items()->Item(index)); }

void TUiCheckTree::SetItemState(int index, TUiCheckState state) {
    TTreeNode* node = Items()->Item(index);
    if (StateOf(node) != state) ChangeNodeCheckState(node, state);
}

// ---------------------------------------------------------------------------------------------
// Cascades

void TUiCheckTree::RecurseChildren(TTreeNode* node, bool checked) {
    const TLifeline::TWatch watch = Watch();
    for (; node; node = node->GetNextSibling()) {
        // Each node is asked even if it already has the state. A vetoed node's children still get
        // the requested state.
        SetNodeCheckState(node, checked ? csChecked : csUnchecked);
        if (watch.Ended()) return;
        RecurseChildren(node->GetFirstChild(), checked);
        if (watch.Ended()) return;
    }
}

void TUiCheckTree::UpdateChildren(TTreeNode* node, bool checked) {
    const TLifeline::TWatch watch = Watch();
    RecurseChildren(node->GetFirstChild(), checked);
    // Fires once for the whole subtree, after the last node.
    if (!watch.Ended() && OnUpdateChildren) OnUpdateChildren(this);
}

void TUiCheckTree::UpdateParents(TTreeNode* node, bool) {
    const TLifeline::TWatch watch = Watch();
    for (TTreeNode* parent = node->Parent(); parent; parent = parent->Parent()) {
        // Example: a leaf becomes checked while its siblings are unchecked, so its parent turns
        // partial. Every ancestor above then turns partial too, because one partial child
        // suffices. A vetoed ancestor's own parent is still computed from actual states.
        SetNodeCheckState(parent, StateFromChildren(parent, nullptr));
        if (watch.Ended()) return;
    }
}

void TUiCheckTree::UpdateCascadingStates(TTreeNode* node) {
    if (!cascadeChecks_) return;
    const TUiCheckState state = StateOf(node);
    // A partial or unknown node has no single state to push down.
    if (state != csChecked && state != csUnchecked) return;
    const TLifeline::TWatch watch = Watch();
    UpdateChildren(node, state == csChecked);
    if (watch.Ended()) return;
    UpdateParents(node);
}

void TUiCheckTree::UpdateChildrenCascadingStates(TTreeNode* node) {
    if (!node || !cascadeChecks_) return;
    // Only childless nodes cascade, so the inner nodes end up following their leaves.
    // OnUpdateChildren still fires once per leaf.
    if (!node->GetFirstChild()) return UpdateCascadingStates(node);
    const TLifeline::TWatch watch = Watch();
    for (TTreeNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetFirstChild())
            UpdateChildrenCascadingStates(child);
        else
            UpdateCascadingStates(child);
        if (watch.Ended()) return;
    }
}

void TUiCheckTree::UpdateStateFromChildren(TTreeNode* parent, TTreeNode* excluded) {
    if (!cascadeChecks_) return;
    const TLifeline::TWatch watch = Watch();
    // Example: when the checked one of two children (checked, unchecked) is leaving, the parent
    // becomes unchecked and then pushes unchecked to all its children, the leaving one included. A
    // parent left with no other child becomes unchecked.
    SetNodeCheckState(parent, StateFromChildren(parent, excluded));
    if (watch.Ended()) return;
    const TUiCheckState state = StateOf(parent);
    if (state != csChecked && state != csUnchecked) return;
    UpdateChildren(parent, state == csChecked);
    if (watch.Ended()) return;
    UpdateParents(parent);
}

void TUiCheckTree::SetAllChildren(TTreeNode* node, TUiCheckState state) {
    for (; node; node = node->GetNextSibling()) {
        // No events and no veto.
        node->SetStateIndex(state);
        SetAllChildren(node->GetFirstChild(), state);
    }
}

void TUiCheckTree::SetAllNodes(TUiCheckState state) { SetAllChildren(Items()->GetFirstNode(), state); }

// A node leaving the tree: its parent's state follows the remaining children. Not while the
// tree itself is being destroyed: the state events would reach handlers of a form that may be
// half gone. A state handler may free the tree while a node leaves it: the tree's end took the
// node with it, and nothing more is done.
void TUiCheckTree::Delete(TTreeNode* node) {
    TTreeNode* parent = node->Parent();
    // A top-level node has no parent to recompute.
    if (cascadeChecks_ && parent && !InState(csDestroying) &&
        !Survives([&] { UpdateStateFromChildren(parent, node); }))
        return;
    TUiCustomTreeView::Delete(node);
}

// ---------------------------------------------------------------------------------------------
// Mouse, keys, painting

bool TUiCheckTree::InCheckStrip(TTreeNode* node, int x, int y) {
    const TRect text = node->DisplayRect(true);
    // Example: with text.Left 60 and both widths 16, the strip is x from 29 to 44 inclusive,
    // within the text's rows.
    return x > text.Left - checkImageWidth_ - imageWidth_ && x <= text.Left - imageWidth_ &&
           y >= text.Top && y <= text.Bottom;
}

void TUiCheckTree::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Selected() is read before the base handler moves the selection. A first click on another
    // node's box therefore only selects that node and arms nothing.
    TTreeNode* node = Selected();
    if (node && button == mbLeft && InCheckStrip(node, x, y)) {
        toggleArmed_ = true;
        armedIndex_ = node->AbsoluteIndex();
    }
    TUiCustomTreeView::MouseDown(button, shift, x, y);
}

void TUiCheckTree::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        TTreeNode* node = Selected();
        // The toggle needs the armed node still selected, compared by absolute index, and the
        // release inside the client area; dragging out cancels it.
        if (toggleArmed_ && node && node->AbsoluteIndex() == armedIndex_ &&
            x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight() &&
            !Survives([&] { ToggleCheckState(node); }))
            return;
        // Every other left release disarms.
        toggleArmed_ = false;
    }
    TUiCustomTreeView::MouseUp(button, shift, x, y);
}

void TUiCheckTree::KeyUp(uint16_t& key, TShiftState shift) {
    // The toggle waits for key-up and is skipped while a node's text is being edited.
    if (key == VK_SPACE && !IsEditing() && Selected() &&
        !Survives([this] { ToggleCheckState(Selected()); }))
        return;
    TUiCustomTreeView::KeyUp(key, shift);
}

void TUiCheckTree::GiveStatesToNewNodes() {
    for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext())
        if (node->StateIndex() == -1) node->SetStateIndex(csUnchecked);
}

void TUiCheckTree::Dispatch(TMessage& message) {
    // Space's character message never reaches the tree view; KeyUp does the toggle instead.
    if (message.Msg == WM_CHAR && message.WParam == ' ') return;
    // Before each paint, nodes with no state given (-1), such as new ones or loaded ones with a
    // bad state, become unchecked. Each paint walks the whole tree.
    if (message.Msg == WM_PAINT) GiveStatesToNewNodes();
    TUiCustomTreeView::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------
// Files and streams

void TUiCheckTree::SaveToStream(TStream* stream) {
    TUiCheckTreeStrings strings(Items());
    strings.SaveToStream(stream);
}

void TUiCheckTree::LoadFromStream(TStream* stream) {
    TUiCheckTreeStrings strings(Items());
    try {
        strings.LoadFromStream(stream);
    } catch (...) {
        // A load that fails has already cleared the tree and may have added some lines; the
        // repaint shows that before the error goes on.
        Invalidate();
        throw;
    }
}

void TUiCheckTree::SaveToFile(const AnsiString& fileName) {
    // fmCreate creates the file or empties an existing one.
    TFileStream stream(fileName, fmCreate);
    SaveToStream(&stream);
}

void TUiCheckTree::LoadFromFile(const AnsiString& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

// ---------------------------------------------------------------------------------------------
// TUiCheckTreeStrings

TTreeNode* TUiCheckTreeStrings::Node(int index) const {
    if (TreeGone()) ListIndexError(index);
    return nodes_->Item(index);
}

AnsiString TUiCheckTreeStrings::Get(int index) const {
    TTreeNode* node = Node(index);
    // Only the level and the text; the states appear only in SaveToStream's form.
    return StringOfChar('\t', node->Level()) + node->Text();
}

int TUiCheckTreeStrings::GetCount() const { return TreeGone() ? 0 : nodes_->Count(); }

TObject* TUiCheckTreeStrings::GetObject(int index) const {
    return static_cast<TObject*>(Node(index)->Data());
}

void TUiCheckTreeStrings::PutObject(int index, TObject* object) {
    if (!TreeGone()) Node(index)->SetData(object);
}

void TUiCheckTreeStrings::Clear() {
    if (!TreeGone()) nodes_->Clear();
}

void TUiCheckTreeStrings::Delete(int index) {
    if (!TreeGone()) Node(index)->Delete();
}

void TUiCheckTreeStrings::Insert(int index, const AnsiString& s) {
    if (!TreeGone()) nodes_->Insert(Node(index), s);
}

int TUiCheckTreeStrings::Add(const AnsiString& s) {
    if (TreeGone()) return 0;
    const int count = nodes_->Count();
    // A lone Ctrl-Z character is skipped and adds nothing.
    if (s.Length() == 1 && s[1] == '\x1A') return count;
    AnsiString text = s;
    // Blanks count like tabs, so a text that itself begins with a blank reads one level deeper.
    const int level = TakeLevel(text);
    if (count == 0) {
        // An empty tree takes a first line of level 0 or 1 as a top-level node.
        if (level > 1) throw ETreeViewError(kInvalidAssignment);
        nodes_->Add(nullptr, text);
        return count;
    }
    TTreeNode* last = nodes_->Item(count - 1);
    if (level > last->Level() + 1) throw ETreeViewError(kInvalidAssignment);
    // Example: after a node at level 2, a line with one tab goes under the top-level ancestor, at
    // level 1. The new node always lands last in tree order, so count is its absolute index.
    if (level == last->Level() + 1)
        nodes_->AddChild(last, text);
    else if (level == 0)
        nodes_->Add(nullptr, text);
    else
        nodes_->AddChild(AncestorAt(last, level - 1), text);
    return count;
}

void TUiCheckTreeStrings::SaveToStream(TStream* stream) const {
    if (TreeGone()) return;
    AnsiString text;
    for (TTreeNode* node = nodes_->GetFirstNode(); node; node = node->GetNext())
        text += StringOfChar('\t', node->Level()) + IntToStr(node->StateIndex()) + "|" +
                IntToStr(node->ImageIndex()) + "|" + IntToStr(node->SelectedIndex()) + "|" +
                node->Text() + "\r\n";
    // A state, image or selected index of -1 is written as "-1". Example line: "\t2|0|0|Leaf".
    if (text.Length() > 0) stream->WriteBuffer(text.c_str(), text.Length());
}

void TUiCheckTreeStrings::LoadFromStream(TStream* stream) {
    if (TreeGone()) return;
    TStringList lines;
    TCustomTreeView* tree = nodes_->Owner();
    WithinUpdate(*nodes_, [&] {
        // Clearing runs the deletion handlers, which may free the tree; then nothing is read.
        if (!tree->Survives([this] { nodes_->Clear(); })) return;
        lines.LoadFromStream(stream);
        TTreeNode* previous = nullptr;
        for (int i = 0; i < lines.Count(); ++i) {
            AnsiString text = lines[i];
            const int level = TakeLevel(text);
            // A line with no '|' leaves its text whole and gives -1 for each field. Its state then
            // shows unchecked after the next paint.
            const int state = TakeField(text);
            const int image = TakeField(text);
            const int selected = TakeField(text);
            TTreeNode* node;
            // The first line becomes a top-level node whatever its level.
            if (!previous) {
                node = nodes_->Add(nullptr, text);
            } else if (level == previous->Level() + 1) {
                node = nodes_->AddChild(previous, text);
            } else if (level > previous->Level() + 1) {
                // A line more than one level below the previous one raises ETreeViewError; the
                // lines before it stay loaded.
                throw ETreeViewError(Format(kInvalidLevel, level, text));
            } else {
                // Adds a sibling of the previous line's ancestor at this level, which lands at the
                // end of that sibling group.
                node = nodes_->Add(AncestorAt(previous, level), text);
            }
            // The states are taken as written, with no events and no cascade.
            node->SetStateIndex(LoadedState(state));
            node->SetImageIndex(image);
            node->SetSelectedIndex(selected);
            previous = node;
        }
    });
}

void TUiCheckTreeStrings::SetUpdateState(bool updating) {
    if (TreeGone()) return;
    TCustomTreeView* tree = nodes_->Owner();
    if (!tree->HandleAllocated()) return;
    // While updating, the window is told not to redraw; at the end it repaints once. Without a
    // window nothing is done.
    SendMessageA(tree->WindowHandle(), WM_SETREDRAW, !updating, 0);
    if (!updating) tree->Refresh();
}
