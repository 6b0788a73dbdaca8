// The check tree: cascades down and up, vetoes, deletion, toggling by mouse and keyboard, the
// text form and its errors, and the look of the boxes.
#include <algorithm>

#include "UiCheckTree.h"
#include "cl_except.h"
#include "view_fixture.h"

namespace {

class CheckTreeTest : public EditFormTest {
protected:
    // Root { A { A1, A2 }, B }, all unchecked.
    TUiCheckTree* AddTree() {
        // The tree is placed on the form at these bounds; the tests below take node rectangles
        // from it, so its size decides where the boxes are drawn.
        tree = Add<TUiCheckTree>(10, 10, 220, 200);
        TTreeNodes* n = tree->Items();
        root = n->Add(nullptr, "Root");
        nodeA = n->AddChild(root, "A");
        a1 = n->AddChild(nodeA, "A1");
        a2 = n->AddChild(nodeA, "A2");
        nodeB = n->AddChild(root, "B");
        // Every node is expanded so each has a display rectangle, which the mouse test needs for
        // A.
        tree->FullExpand();
        // The nodes are set unchecked explicitly so every test starts from the same known states.
        tree->SetAllNodes(csUnchecked);
        Pump();
        return tree;
    }
    // Reads a node's state index as a check state, so expectations can compare against the named
    // states.
    static TUiCheckState S(TTreeNode* node) { return static_cast<TUiCheckState>(node->StateIndex()); }
    TUiCheckTree* tree = nullptr;
    TTreeNode *root = nullptr, *nodeA = nullptr, *a1 = nullptr, *a2 = nullptr, *nodeB = nullptr;
};

// A check tree that draws its own state images.
class TOwnBoxesTree : public TUiCheckTree {
    CL_COMPONENT_CLASS(TOwnBoxesTree, TUiCheckTree)
    explicit TOwnBoxesTree(TComponent* owner) : TUiCheckTree(owner) {}
    // Counts the calls to InitStateImages, so the test can see that the base class went through
    // this override.
    int ownBuilds = 0;

protected:
    // Counts the call and then hands on to the base, which still builds the images; without the
    // call to the base the list would stay empty.
    void InitStateImages() override {
        ++ownBuilds;
        TUiCheckTree::InitStateImages();
    }
};

// Creating the handle builds the state images once, through the descendant's override, and the
// base still supplies four images.
TEST_F(CheckTreeTest, ADescendantMakesTheStateImages) {
    auto* own = Add<TOwnBoxesTree>(10, 10, 100, 100);
    own->HandleNeeded();
    EXPECT_EQ(1, own->ownBuilds);
    EXPECT_EQ(4, own->StateImages()->Count());
}

// Toggling A (unchecked) checks it and cascades to A1 and A2; upwards Root sees A checked and B
// unchecked, so it turns partial. Checking B then makes every child of Root checked.
TEST_F(CheckTreeTest, TogglesCascadeDownAndUp) {
    AddTree();
    tree->ToggleCheckState(nodeA);
    EXPECT_EQ(S(a1), csChecked);
    EXPECT_EQ(S(a2), csChecked);
    EXPECT_EQ(S(root), csPartiallyChecked) << "B is still unchecked";
    tree->ToggleCheckState(nodeB);
    EXPECT_EQ(S(root), csChecked);
    // Unchecking A1 leaves A with one checked and one unchecked child, so A turns partial, and so
    // does Root; clearing A2 and B later leaves both unchecked.
    tree->ToggleCheckState(a1);
    EXPECT_EQ(S(nodeA), csPartiallyChecked);
    EXPECT_EQ(S(root), csPartiallyChecked);
    tree->ToggleCheckState(a2);
    tree->ToggleCheckState(nodeB);
    EXPECT_EQ(S(nodeA), csUnchecked) << "its last checked child went";
    EXPECT_EQ(S(root), csUnchecked);

    // Only checked or unchecked is handed down; a partial state leaves the children unchecked.
    tree->ChangeNodeCheckState(nodeA, csPartiallyChecked);
    EXPECT_EQ(S(a1), csUnchecked) << "a partial state sends unchecked down";
    // Absolute index 0 is Root, so setting it by index cascades checked into all four descendants.
    tree->SetItemState(root->AbsoluteIndex(), csChecked);
    for (TTreeNode* n : {nodeA, a1, a2, nodeB}) EXPECT_EQ(S(n), csChecked);
}

// An unknown node is left out when its parent's state is worked out, is not changed by a toggle
// and fires no event.
TEST_F(CheckTreeTest, UnknownNodesCountAsNeitherAndCannotBeToggled) {
    AddTree();
    a2->SetStateIndex(csUnknown);
    tree->ToggleCheckState(a1);
    EXPECT_EQ(S(nodeA), csChecked) << "checked and unknown children give checked";

    int changes = 0, completes = 0;
    tree->OnStateChange = [&](TObject*, TTreeNode*, TUiCheckState) { ++changes; };
    tree->OnCascadeComplete = [&](TObject*, TTreeNode*) { ++completes; };
    tree->ToggleCheckState(a2);
    EXPECT_EQ(S(a2), csUnknown);
    EXPECT_EQ(changes + completes, 0) << "an unknown node fires nothing";

    // A toggle of a partial node gives checked, as for an unchecked one.
    tree->ChangeNodeCheckState(nodeA, csPartiallyChecked);
    tree->ToggleCheckState(nodeA);
    EXPECT_EQ(S(nodeA), csChecked) << "partial toggles to checked";
}

// With cascading off, the toggle changes only the node itself, yet OnCascadeComplete still fires
// once, with the toggled node.
TEST_F(CheckTreeTest, WithoutCascadingOneNodeChangesAndTheCascadeStillCompletes) {
    AddTree();
    tree->SetCascadeChecks(false);
    std::vector<TTreeNode*> completed;
    tree->OnCascadeComplete = [&](TObject*, TTreeNode* node) { completed.push_back(node); };
    tree->ToggleCheckState(nodeA);
    EXPECT_EQ(S(nodeA), csChecked);
    EXPECT_EQ(S(a1), csUnchecked);
    EXPECT_EQ(S(root), csUnchecked);
    EXPECT_EQ(completed, std::vector<TTreeNode*>{nodeA});
}

// Setting one node: SetNodeCheckState asks and reports even for the state it has; forcing
// neither asks nor reports an unchanged state; neither cascades. Pushing the leaves' states
// upwards again makes the ancestors follow them.
TEST_F(CheckTreeTest, OneNodesStateAndTheLeavesPushedUpwards) {
    AddTree();
    int asked = 0, reported = 0;
    tree->OnStateChanging = [&](TObject*, TTreeNode*, TUiCheckState, bool&) { ++asked; };
    tree->OnStateChange = [&](TObject*, TTreeNode*, TUiCheckState) { ++reported; };
    // A1 is already unchecked, yet the call asks once and reports once.
    tree->SetNodeCheckState(a1, csUnchecked);
    EXPECT_EQ(1, asked);
    EXPECT_EQ(1, reported);
    // Forcing skips OnStateChanging but reports the change from unchecked to checked.
    tree->ForceCheckState(a1, csChecked);
    EXPECT_EQ(1, asked) << "forcing does not ask";
    EXPECT_EQ(2, reported);
    tree->ForceCheckState(a1, csChecked);
    EXPECT_EQ(2, reported) << "nothing when the node has the state";
    EXPECT_EQ(S(nodeA), csUnchecked) << "no cascade";
    // Pushing up from Root: A gets partial (A1 checked, A2 unchecked), then Root gets partial (A
    // partial, B unchecked); the leaves keep their states.
    tree->UpdateChildrenCascadingStates(root);
    EXPECT_EQ(S(nodeA), csPartiallyChecked);
    EXPECT_EQ(S(root), csPartiallyChecked);
    EXPECT_EQ(S(a2), csUnchecked);
}

TEST_F(CheckTreeTest, FilesCarryTheTreeAndAMissingFileLeavesItAlone) {
    AddTree();
    tree->ToggleCheckState(nodeB);
    // The file goes in the system temp folder, which GetTempPathA writes into the zeroed buffer.
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    const AnsiString file = AnsiString(folder) + "check_tree_test.txt";
    tree->SaveToFile(file);
    auto* copy = Add<TUiCheckTree>(240, 10, 150, 200);
    copy->LoadFromFile(file);
    // The file is removed right after the first load, so the second load below has nothing to
    // open.
    DeleteFileA(file.c_str());
    ASSERT_EQ(copy->Items()->Count(), 5);
    // Absolute order is Root, A, A1, A2, B, so index 4 is B, and the checked state set before
    // saving comes back with it.
    EXPECT_EQ(copy->Items()->Item(4)->Text(), "B");
    EXPECT_EQ(copy->Items()->Item(4)->StateIndex(), csChecked);
    // A missing file raises EFOpenError, and the five loaded nodes stay.
    EXPECT_THROW(copy->LoadFromFile(file), EFOpenError);
    EXPECT_EQ(copy->Items()->Count(), 5);
}

// Every OnStateChanging call refuses. The walk still asks A1, then A, then Root in that order,
// never B. No state changes and nothing is reported, but the cascade still completes once.
TEST_F(CheckTreeTest, AVetoKeepsEveryStateButTheWalkStillAsksEveryAncestor) {
    AddTree();
    std::vector<TTreeNode*> asked;
    int reported = 0, completed = 0;
    tree->OnStateChanging = [&](TObject*, TTreeNode* node, TUiCheckState, bool& allow) {
        asked.push_back(node);
        allow = false;
    };
    tree->OnStateChange = [&](TObject*, TTreeNode*, TUiCheckState) { ++reported; };
    tree->OnCascadeComplete = [&](TObject*, TTreeNode*) { ++completed; };
    tree->ToggleCheckState(a1);
    for (TTreeNode* n : {root, nodeA, a1, a2, nodeB}) EXPECT_EQ(S(n), csUnchecked);
    EXPECT_EQ(asked, (std::vector<TTreeNode*>{a1, nodeA, root}));
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(completed, 1);
}

// A node leaving the tree: its parent follows the remaining children, and a parent that comes
// out checked or unchecked hands that state to all its descendants, the leaving subtree too.
TEST_F(CheckTreeTest, DeletingAChildUpdatesTheParentAndTheLeavingSubtree) {
    AddTree();
    // A11 gives A1 a descendant, so deleting A1 takes a whole subtree out.
    TTreeNode* a11 = tree->Items()->AddChild(a1, "A11");
    // Toggling A1 checks A11 through the cascade and makes A partial, since A2 is still unchecked.
    tree->ToggleCheckState(a1);
    ASSERT_EQ(S(a11), csChecked);
    ASSERT_EQ(S(nodeA), csPartiallyChecked);
    std::vector<std::pair<AnsiString, TUiCheckState>> reported;
    TUiCheckState a11WhenGoing = csUnknown;
    tree->OnStateChange = [&](TObject*, TTreeNode* node, TUiCheckState state) {
        reported.emplace_back(node->Text(), state);
        if (node == a11) a11WhenGoing = state;
    };
    // With A1 gone, A keeps only the unchecked A2 and becomes unchecked. That state is handed
    // down, so A1 and A11 are reported unchecked before they leave.
    a1->Delete();
    EXPECT_EQ(S(nodeA), csUnchecked) << "its only checked child is gone";
    EXPECT_EQ(S(root), csUnchecked);
    EXPECT_EQ(a11WhenGoing, csUnchecked) << "the removed subtree is unchecked before it goes";
    EXPECT_NE(std::find(reported.begin(), reported.end(),
                        std::make_pair(AnsiString("A1"), csUnchecked)),
              reported.end());

    // B checked and A deleted leave Root with a single, checked child, so Root becomes checked.
    tree->ToggleCheckState(nodeB);
    nodeA->Delete();
    EXPECT_EQ(S(root), csChecked) << "B alone remains, checked";
}

// Freeing the tree takes its nodes without a word: the handlers may belong to a form that is
// going too.
TEST_F(CheckTreeTest, ATreeBeingFreedCascadesNowhere) {
    AddTree();
    tree->ToggleCheckState(a1);
    bool called = false;
    tree->OnStateChanging = [&](TObject*, TTreeNode*, TUiCheckState, bool&) { called = true; };
    tree->OnStateChange = [&](TObject*, TTreeNode*, TUiCheckState) { called = true; };
    // Freeing the tree takes its nodes without asking or reporting through either handler.
    tree->Free();
    EXPECT_FALSE(called);
}

TEST_F(CheckTreeTest, TextFormRoundTripsStructureStatesAndImages) {
    AddTree();
    tree->ToggleCheckState(a1);
    a2->SetImageIndex(3);
    a2->SetSelectedIndex(4);
    nodeB->SetText("B|with|bars ");
    TMemoryStream stream;
    tree->SaveToStream(&stream);
    const AnsiString text(static_cast<const char*>(stream.Memory()),
                          static_cast<int>(stream.Size()));
    // Each line is one tab per level, then state, image and selected index separated by bars, then
    // the text as it stands, bars and trailing space included, and CR LF. The states read 3 for
    // partial, 2 for checked and 1 for unchecked, and -1 marks an image not set.
    EXPECT_EQ(text,
              "3|-1|-1|Root\r\n\t3|-1|-1|A\r\n\t\t2|-1|-1|A1\r\n\t\t1|3|4|A2\r\n"
              "\t1|-1|-1|B|with|bars \r\n");

    auto* copy = Add<TUiCheckTree>(240, 10, 150, 200);
    // The stream is rewound because saving leaves its position at the end.
    stream.SetPosition(0);
    copy->LoadFromStream(&stream);
    ASSERT_EQ(copy->Items()->Count(), 5);
    for (int i = 0; i < 5; ++i) {
        TTreeNode* from = tree->Items()->Item(i);
        TTreeNode* to = copy->Items()->Item(i);
        EXPECT_EQ(to->Text(), from->Text());
        EXPECT_EQ(to->Level(), from->Level());
        EXPECT_EQ(to->StateIndex(), from->StateIndex());
        EXPECT_EQ(to->ImageIndex(), from->ImageIndex());
        EXPECT_EQ(to->SelectedIndex(), from->SelectedIndex());
    }
}

TEST_F(CheckTreeTest, LoadingRefusesLevelJumpsAndNonNumbersAndDropsStatesItCannotHold) {
    tree = Add<TUiCheckTree>(10, 10, 200, 200);
    auto load = [&](const char* text) {
        TStringStream stream{AnsiString(text)};
        tree->LoadFromStream(&stream);
    };
    // The first line comes in as top-level whatever its tabs, and the next line is measured from
    // it. A line without bars keeps its whole text and gets state -1.
    load("\t\t2|0|1|Top\n\t1|-1|-1|Child\nplain text\n");
    ASSERT_EQ(tree->Items()->Count(), 3);
    EXPECT_EQ(tree->Items()->Item(0)->Level(), 0) << "the first line is top-level";
    EXPECT_EQ(tree->Items()->Item(1)->Level(), 1);
    EXPECT_EQ(tree->Items()->Item(2)->StateIndex(), -1);
    EXPECT_EQ(tree->Items()->Item(2)->Text(), "plain text");
    // States outside the check states load as no state given, shown unchecked.
    load("3|-1|-1|Top\n7|-1|-1|Odd\n-2|0|0|Low\n524288|0|0|High\n2147483647|0|0|Top bits\n"
         "0|0|0|Unknown\n");
    ASSERT_EQ(tree->Items()->Count(), 6);
    const int loaded[] = {csPartiallyChecked, -1, -1, -1, -1, csUnknown};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tree->Items()->Item(i)->StateIndex(), loaded[i]) << i;
    tree->Repaint();
    // After repainting, the node loaded with -1 reads unchecked through GetItemState.
    EXPECT_EQ(tree->GetItemState(3), csUnchecked) << "painted as unchecked";

    try {
        // The first line is top-level despite its two tabs, so four tabs on the next line ask for
        // level 4 under a level-0 node, and loading throws ETreeViewError with that level and the
        // text in the message.
        load("\t\t1|-1|-1|Top\n\t\t\t\t1|-1|-1|Deep\n");
        ADD_FAILURE() << "a jump of three levels was taken";
    } catch (const ETreeViewError& error) {
        EXPECT_EQ(AnsiString(error.Message()), "Invalid level (4) for item \"Deep\"");
    }
    EXPECT_EQ(tree->Items()->Count(), 1) << "the nodes made before the line stay";
    // A state field that is not a number throws EConvertError; the loaded tree ends with the one
    // good line before it.
    EXPECT_THROW(load("1|0|0|Good\nx|0|0|Bad\n"), EConvertError);
    EXPECT_EQ(tree->Items()->Count(), 1);
}

TEST_F(CheckTreeTest, AddingLinesFollowsTheirIndentation) {
    tree = Add<TUiCheckTree>(10, 10, 200, 200);
    // The lines view works on the tree's nodes: each line is one tab per level followed by the
    // node's text.
    TUiCheckTreeStrings strings(tree->Items());
    // On an empty tree, a line two levels deep has no parent and throws.
    EXPECT_THROW(strings.Add("\t\tDeep"), ETreeViewError);
    // A leading space is not indentation, so " One" becomes top-level node 0, keeping the space.
    EXPECT_EQ(strings.Add(" One"), 0);
    strings.Add("\tTwo");
    strings.Add("\t\tThree");
    strings.Add("\tFour");
    strings.Add("Five");
    // This line holds only a control character and adds no node: the count below stays at five.
    strings.Add("\x1A");
    // Six would sit two levels under the top-level Five, so it throws and nothing is added.
    EXPECT_THROW(strings.Add("\t\tSix"), ETreeViewError);
    ASSERT_EQ(strings.Count(), 5);
    EXPECT_EQ(strings[3], "\tFour");
    // Four, one tab deep after Three at level 2, goes back up to become a child of One.
    EXPECT_EQ(tree->Items()->Item(3)->Parent(), tree->Items()->Item(0));
    EXPECT_EQ(strings[4], "Five");
    // The new node takes Three's level, 2, so reading the line back gives two tabs of level plus
    // the tab in its own text.
    strings.Insert(2, "\tNew");  // before Three, as its sibling, the text as it stands
    EXPECT_EQ(strings[2], "\t\t\tNew");
    EXPECT_EQ(tree->Items()->Item(2)->Text(), "\tNew");
    int data = 0;
    // PutObject stores the pointer as the node's Data; index 4 is Four after the insert.
    strings.PutObject(4, reinterpret_cast<TObject*>(&data));
    EXPECT_EQ(tree->Items()->Item(4)->Data(), &data);
    // Deleting One takes Two, New, Three and Four with it, leaving only Five.
    strings.Delete(0);  // with its subtree
    ASSERT_EQ(strings.Count(), 1);
    EXPECT_EQ(strings[0], "Five");
}

TEST_F(CheckTreeTest, MouseTogglesOnlyOnTheBoxWithPressAndReleaseInside) {
    AddTree();
    Focus(tree);
    tree->SetSelected(nodeA);
    const TRect text = nodeA->DisplayRect(true);
    // The box lies left of the text, so 8 pixels left of the text's left edge, at mid-height, is a
    // point on A's box.
    const int boxX = text.Left - 8, y = (text.Top + text.Bottom) / 2;
    LeftPress(tree, boxX, y);
    LeftRelease(tree, boxX, y);
    EXPECT_EQ(S(nodeA), csChecked);
    LeftPress(tree, text.Left + 4, y);
    LeftRelease(tree, text.Left + 4, y);
    EXPECT_EQ(S(nodeA), csChecked) << "a click on the text does not toggle";

    // A press on the box followed by a release outside the window toggles nothing.
    LeftPress(tree, boxX, y);
    LeftRelease(tree, boxX, tree->ClientHeight() + 30);
    EXPECT_EQ(S(nodeA), csChecked) << "released outside the window";
    // The next text click does not toggle either, so the earlier press on the box was not kept as
    // pending.
    LeftPress(tree, text.Left + 4, y);
    LeftRelease(tree, text.Left + 4, y);
    EXPECT_EQ(S(nodeA), csChecked) << "the dropped press is not remembered";
}

TEST_F(CheckTreeTest, SpaceTogglesTheSelectedNodeAndDoesNotSearch) {
    AddTree();
    Focus(tree);
    tree->SetSelected(nodeB);
    // The key toggles B once; the space character that follows neither toggles again nor moves the
    // selection by searching.
    Key(tree, VK_SPACE);
    Type(tree, " ");
    EXPECT_EQ(S(nodeB), csChecked);
    EXPECT_EQ(tree->Selected(), nodeB);
    Key(tree, VK_SPACE);
    EXPECT_EQ(S(nodeB), csUnchecked);
}

TEST_F(CheckTreeTest, NewNodesShowUncheckedBoxesInTheFrameColour) {
    // The two nodes below are added without SetAllNodes, so Fresh has no state until painting.
    tree = Add<TUiCheckTree>(10, 10, 200, 120);
    TTreeNode* fresh = tree->Items()->Add(nullptr, "Fresh");
    TTreeNode* done = tree->Items()->Add(nullptr, "Done");
    done->SetStateIndex(csChecked);
    tree->SetFrameColor(clRed);
    // Taking the shot paints the tree, which gives Fresh the unchecked state.
    WindowShot shot(tree);
    EXPECT_EQ(fresh->StateIndex(), csUnchecked) << "given a state before painting";
    // The shot covers the whole window, so client coordinates are shifted by half the difference
    // between the outer and client widths.
    const int border = (tree->Width() - tree->ClientWidth()) / 2;
    const TRect d = fresh->DisplayRect(true);
    bool redFrame = false;
    // The 16 pixels left of the text are scanned on rows 2 and 3, where the top edge of the box is
    // looked for in red.
    for (int x = d.Left - 16; x < d.Left; ++x)
        redFrame |= shot.At(border + x, border + d.Top + 2) == clRed ||
                    shot.At(border + x, border + d.Top + 3) == clRed;
    EXPECT_TRUE(redFrame) << "the box is drawn in FrameColor";
}

}  // namespace
