/*
 * Builds the folder-picking dialog in code: a shell tree, OK and Cancel on a bottom panel, a
 * status bar showing the selected path, and two hidden tool buttons for creating and deleting
 * folders. The owner configures it through SetOptions, which maps dialog options onto tree options
 * and button state, and through the Init methods for looks. On showing, the form lays itself out,
 * turns on the tree's autofill and fills it; each selection change then shortens the path into the
 * status bar, enables the buttons and raises OnSelChange. Dispatch keeps the window from being
 * dragged below its minimum size.
 */
#include "UiShellFolderForm.h"

#include <string>

#include "UiBitBtn.h"
#include "UiShellFormLook.h"
#include "UiShellGlyphs.h"
#include "UiShellTree.h"
#include "UiStatusBar.h"
#include "UiToolButton.h"
#include "cl_extctrls.h"
#include "cl_imagelist.h"
#include "cl_treeview.h"

namespace {

// The smallest outer size the user may drag the window to, passed to LimitTrackSize.
constexpr int FolderFormMinWidth = 366;
constexpr int FolderFormMinHeight = 340;

// The marker that stands in for dropped folder levels, trailing separator included.
const std::string Ellipsis = "...\\";

// One folder level less behind "...\": "\A\B\" becomes "\...\B\", "\...\B\" becomes "\...\".
std::string ShortenDirectory(std::string directory) {
    // The root alone cannot lose a level, so it shortens to nothing.
    if (directory == "\\") return std::string();
    const bool rooted = !directory.empty() && directory[0] == '\\';
    if (rooted) directory.erase(0, 1);
    // An existing marker is removed first so the next level, not the marker, is the one dropped;
    // e.g. "...\" alone becomes empty, since nothing follows it.
    if (directory.compare(0, Ellipsis.size(), Ellipsis) == 0) directory.erase(0, Ellipsis.size());
    const std::string::size_type separator = directory.find('\\');
    directory =
        separator == std::string::npos ? std::string() : Ellipsis + directory.substr(separator + 1);
    return rooted ? "\\" + directory : directory;
}

}  // namespace

TUiSelectFolderForm::TUiSelectFolderForm(TComponent* owner) : TForm(owner) {
    BeginLoading(this);
    SetName("UiSelectFolderForm");
    SetClientWidth(358);
    SetClientHeight(325);
    SetPosition(poScreenCenter);
    SetBorderIcons({biSystemMenu, biMaximize});
    SetColor(clBtnFace);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    OnCreate = Bind(this, &TUiSelectFolderForm::FormCreate);
    OnResize = Bind(this, &TUiSelectFolderForm::FormResize);
    CreateControls();
    EndLoading(this);
}

void TUiSelectFolderForm::CreateControls() {
    ShellTree = PlaceControl<TUiShellTree>(this, this, "ShellTree", 8, 32, 341, 241);
    ShellTree->SetDragMode(dmAutomatic);
    ShellTree->SetHideSelection(false);
    ShellTree->SetIndent(19);
    // Starts with no options; SetOptions later sets or clears each mapped one.
    ShellTree->SetOptions({});
    ShellTree->SetTabOrder(0);
    ShellTree->OnChange = Bind(this, &TUiSelectFolderForm::ShellTreeChange);
    ButtonPanel = PlaceControl<TPanel>(this, this, "ButtonPanel", 0, 277, 358, 29);
    ButtonPanel->SetAlign(alBottom);
    ButtonPanel->SetBevelOuter(bvNone);
    ButtonPanel->SetParentColor(true);
    btnOk = PlaceControl<TUiBitBtn>(this, ButtonPanel, "btnOk", 12, 2, 75, 23);
    btnOk->SetDefault(true);
    btnOk->SetModalResult(mrOk);
    btnOk->SetCaption("OK");
    btnOk->SetHotTrack(true);
    btnCancel = PlaceControl<TUiBitBtn>(this, ButtonPanel, "btnCancel", 92, 2, 75, 23);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCaption("Cancel");
    btnCancel->SetHotTrack(true);
    UiStatusBar1 = PlaceControl<TUiStatusBar>(this, this, "UiStatusBar1", 0, 306, 358, 19);
    UiStatusBar1->SetAlign(alBottom);
    UiStatusBar1->SetSimpleStatus(true);
    UiStatusBar1->SetSimpleFrameStyle(fsNone);
    UiStatusBar1->SetBorderOuter(fsNone);
    UiStatusBar1->SetBorderInner(fsNone);
    UiStatusBar1->SetVisualStyle(vsWinXP);
    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    // The order fixes the image indexes 0 to 3 used by the tool buttons here and in SetOptions.
    AddShellGlyphs(ImageList1, {sgNewFolder, sgNewFolderDisabled, sgDelete, sgDeleteDisabled});
    CreateToolButtons();
}

void TUiSelectFolderForm::CreateToolButtons() {
    btnNewFolder = PlaceControl<TUiToolButton>(this, this, "btnNewFolder", 8, 4, 121, 24);
    btnNewFolder->SetImageIndex(0);
    btnNewFolder->SetDisabledIndex(1);
    btnNewFolder->SetCaption("Create Folder");
    btnNewFolder->OnClick = Bind(this, &TUiSelectFolderForm::CreateBtnClick);
    btnDeleteFolder = PlaceControl<TUiToolButton>(this, this, "btnDeleteFolder", 137, 4, 92, 24);
    btnDeleteFolder->SetImageIndex(2);
    btnDeleteFolder->SetDisabledIndex(3);
    btnDeleteFolder->SetCaption("&Delete");
    btnDeleteFolder->OnClick = Bind(this, &TUiSelectFolderForm::DeleteBtnClick);
    for (TUiToolButton* button : {btnNewFolder, btnDeleteFolder}) {
        button->SetImages(ImageList1);
        button->SetShowCaption(true);
        button->SetFlat(true);
        button->SetVisualStyle(vsWinXP);
        button->SetGradientColorStyle(gcsSystem);
        button->SetShowHint(true);
        // Both stay hidden until SetOptions is given sfdoCreateDeleteButtons.
        button->SetVisible(false);
    }
}

void TUiSelectFolderForm::SetOptions(const TUiSelectFolderDialogOptions& options) {
    options_ = options;
    const struct {
        TUiSelectFolderDialogOption option;
        TUiShellTreeOption treeOption;
    } mapping[] = {{sfdoContextMenus, stoContextMenus},
                   {sfdoIncludeNonFolders, stoIncludeNonFolders},
                   {sfdoOleDrag, stoOleDrag},
                   {sfdoOleDrop, stoOleDrop},
                   {sfdoVirtualFolders, stoVirtualFolders},
                   {sfdoShowHidden, stoShowHidden}};
    // Starts from the tree's current options, so options outside the mapping, such as stoAutoFill,
    // are kept while each mapped one is set or cleared.
    TUiShellTreeOptions treeOptions = ShellTree->Options();
    for (const auto& m : mapping) {
        if (options.count(m.option))
            treeOptions.insert(m.treeOption);
        else
            treeOptions.erase(m.treeOption);
    }
    ShellTree->SetOptions(treeOptions);
    const bool buttons = options.count(sfdoCreateDeleteButtons) != 0;
    btnNewFolder->SetVisible(buttons);
    btnDeleteFolder->SetVisible(buttons);
    const bool createIcon = options.count(sfdoCreateFolderIcon) != 0;
    const bool deleteIcon = options.count(sfdoDeleteFolderIcon) != 0;
    // An image index of -1 shows no picture, leaving the button with its caption only.
    btnNewFolder->SetImageIndex(createIcon ? 0 : -1);
    btnDeleteFolder->SetImageIndex(deleteIcon ? 2 : -1);
    ShellTree->SetReadOnly(options.count(sfdoReadOnly) != 0);
    if (!createIcon || !deleteIcon) {
        btnNewFolder->SetFlat(false);
        btnDeleteFolder->SetFlat(false);
    }
}

void TUiSelectFolderForm::InitFraming(TColor frameColor, TFrameStyle frameStyle, bool frameVisible,
                                      TFramingPreference framingPreference) {
    ApplyFraming(ShellTree, frameColor, frameStyle, frameVisible, framingPreference);
}

void TUiSelectFolderForm::InitHotTracking(TColor buttonColor, bool hotTrack, TColor highlightColor,
                                          TColor hotTrackColor,
                                          TUiHotTrackColorType hotTrackColorType) {
    for (TUiBitBtn* button : {btnOk, btnCancel}) {
        button->SetColor(buttonColor);
        ApplyHotTracking(button, hotTrack, highlightColor, hotTrackColor, hotTrackColorType);
    }
}

void TUiSelectFolderForm::InitShowButtonGlyphs(bool show) {
    // Passing false leaves glyphs already set in place.
    if (!show) return;
    const struct {
        TUiBitBtn* button;
        const char* resource;
    } glyphs[] = {{btnOk, "UICOMMON_OK"}, {btnCancel, "UICOMMON_CANCEL"}};
    for (const auto& g : glyphs) {
        TBitmap glyph;
        // Both bitmaps are loaded from the resources of the running executable.
        glyph.LoadFromResourceName(GetModuleHandleA(nullptr), g.resource);
        g.button->SetGlyph(&glyph);
    }
}

void TUiSelectFolderForm::InitToolButtons(TUiGradientColorStyle gradientStyle,
                                          TColor selectionStart, TColor selectionStop,
                                          TColor selectionFrame, TUiVisualStyle visualStyle) {
    for (TUiToolButton* button : {btnNewFolder, btnDeleteFolder})
        ApplyToolButtonLook(button, gradientStyle, selectionStart, selectionStop, selectionFrame,
                            visualStyle);
    UiStatusBar1->SetVisualStyle(visualStyle);
}

AnsiString TUiSelectFolderForm::GetSelectedPathname() { return ShellTree->GetSelectedPathName(); }

void TUiSelectFolderForm::SetSelectedPathname(const AnsiString& path) {
    ShellTree->SetSelectedPathName(path);
}

AnsiString TUiSelectFolderForm::GetStatus() const { return UiStatusBar1->SimpleCaption(); }

void TUiSelectFolderForm::SetStatus(const AnsiString& status) {
    UiStatusBar1->SetSimpleCaption(status);
}

bool TUiSelectFolderForm::GetOkEnabled() const { return btnOk->Enabled(); }

void TUiSelectFolderForm::SetOkEnabled(bool enabled) { btnOk->SetEnabled(enabled); }

void TUiSelectFolderForm::CreateBtnClick(TObject*) { ShellTree->CreateNewFolder(false); }

void TUiSelectFolderForm::DeleteBtnClick(TObject*) {
    ShellTree->DoCommandForNode(ShellTree->Selected(), "delete");
}

void TUiSelectFolderForm::FormCreate(TObject*) {
    ShellTree->SetShowRoot(true);
    UiStatusBar1->SetTop(Height());
}

void TUiSelectFolderForm::FormResize(TObject*) {
    // The tree starts 4 pixels below whichever tool button is visible, else at 8; with the buttons
    // at top 4 and height 24 that gives 32, the tree's initial top.
    const int top = btnNewFolder->Visible() ? btnNewFolder->Top() + btnNewFolder->Height() + 4
                    : btnDeleteFolder->Visible()
                        ? btnDeleteFolder->Top() + btnDeleteFolder->Height() + 4
                        : 8;
    const int left = ShellTree->Left();
    // The tree's bottom stays 4 pixels above the button panel, however tall the form grows.
    ShellTree->SetBounds(left, top, Width() - 24, ButtonPanel->Top() - 4 - top);
    const int clientWidth = ClientWidth();
    // Right-aligns the pair: with a client width of 358 and 75-wide buttons, Cancel goes to 275
    // and OK to 192.
    btnCancel->SetLeft(clientWidth - 8 - btnCancel->Width());
    btnOk->SetLeft(btnCancel->Left() - 8 - btnOk->Width());
    // The status bar's width has changed, so the shown path is shortened again.
    if (TTreeNode* node = ShellTree->Selected()) ShowPathOf(node);
}

void TUiSelectFolderForm::ShowPathOf(TTreeNode* node) {
    TUiShellTreeData* data = ShellTree->GetDataFromNode(node);
    if (!data) return;
    // Measured on the form's canvas in the font the status bar draws the text with.
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(UiStatusBar1->Font());
    // Twenty pixels are kept back from the bar's width as a margin.
    SetStatus(
        ShortenPathToWidth(data->GetPathName(), UiStatusBar1->Width() - 20,
                           [canvas](const AnsiString& text) { return canvas->TextWidth(text); }));
}

void TUiSelectFolderForm::ShellTreeChange(TObject*, TTreeNode* node) {
    TUiShellTreeData* data = ShellTree->GetDataFromNode(node);
    if (!data) return;
    ShowPathOf(node);
    // A node with an empty path cannot take a new folder; delete is also refused on the tree's
    // first node.
    const bool hasPath = !data->GetPathName().IsEmpty();
    btnNewFolder->SetEnabled(hasPath);
    btnDeleteFolder->SetEnabled(hasPath && node->AbsoluteIndex() != 0);
    // Listeners receive the selected node's absolute PIDL.
    if (OnSelChange) OnSelChange(this, data->GetAbsPidl());
}

// Showing and hiding run handlers (the form's own, and OnSelChange when the tree fills) that may
// free the form: nothing more is then done with it.
void TUiSelectFolderForm::DoShow() {
    if (!Survives([this] { TForm::DoShow(); })) return;
    // The window shows at the size it was created with: lay it out for the options set since.
    FormResize(this);
    Font()->SetName("MS Sans Serif");
    TUiShellTreeOptions treeOptions = ShellTree->Options();
    // Autofill is switched on only now, just before the explicit fill.
    treeOptions.insert(stoAutoFill);
    ShellTree->SetOptions(treeOptions);
    if (!Survives([this] { ShellTree->FillItems(); })) return;
    // Captions are reset after filling; the form caption gets its default only when the owner left
    // it empty.
    DoTranslation();
    if (OnFormShow) OnFormShow(this);
}

void TUiSelectFolderForm::DoHide() {
    if (!Survives([this] { TForm::DoHide(); })) return;
    if (OnFormClose) OnFormClose(this);
}

void TUiSelectFolderForm::DoTranslation() {
    btnOk->SetCaption("OK");
    btnCancel->SetCaption("Cancel");
    btnNewFolder->SetCaption("Create Folder");
    btnDeleteFolder->SetCaption("Delete");
    if (Caption().IsEmpty()) SetCaption("Browse for Folder");
}

void TUiSelectFolderForm::Dispatch(TMessage& message) {
    // The base answer comes first; LimitTrackSize then only raises its minimum, never lowers it.
    TForm::Dispatch(message);
    LimitTrackSize(message, FolderFormMinWidth, FolderFormMinHeight);
}

AnsiString ShortenPathToWidth(const AnsiString& path, int limit,
                              const std::function<int(const AnsiString&)>& textWidth) {
    // Splits "C:\A\B\f" into drive "C:", directory "\A\B\" and name "f"; the name is never
    // shortened.
    std::string rest = path.str();
    std::string drive;
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    const std::string::size_type lastSeparator = rest.rfind('\\');
    std::string directory =
        lastSeparator == std::string::npos ? std::string() : rest.substr(0, lastSeparator + 1);
    const std::string name = rest.substr(directory.size());
    // Each pass drops one level until the text fits or nothing but the name is left, so the result
    // may still be wider than limit.
    while (textWidth(AnsiString(drive + directory + name)) > limit &&
           (!drive.empty() || !directory.empty())) {
        // Trace: "C:\A\B\f" gives "C:\...\B\f", then "C:\...\f", then "...\f", then "f"; this
        // branch drops the drive and the root together.
        if (directory == "\\" + Ellipsis) {
            drive.clear();
            directory = Ellipsis;
        } else if (!directory.empty()) {
            directory = ShortenDirectory(directory);
        } else {
            // Only a drive is left before the name, so the drive goes.
            drive.clear();
        }
    }
    return AnsiString(drive + directory + name);
}
