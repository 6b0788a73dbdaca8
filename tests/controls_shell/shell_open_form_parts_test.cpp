// The open/save form's parts: pictures, tool buttons and view switch, the list's menu, the
// texts and layout, keys, places, typed virtual folders and the prompts when it closes.
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <vector>

#include "../controls_buttons/form_fixture.h"
#include "UiBitBtn.h"
#include "UiCheckBox.h"
#include "UiComboBox.h"
#include "UiEdit.h"
#include "UiShellCombo.h"
#include "UiShellFolderForm.h"
#include "UiShellList.h"
#include "UiShellTree.h"
#include "UiSplitter.h"
#include "UiToolButton.h"
#include "cl_imagelist.h"
#include "cl_menus.h"
#include "cl_stdctrls.h"
#include "cl_treeview.h"
#include "freed_memory_watch.h"
#include "freeing_paths.h"
#include "open_form_fixture.h"

namespace {

TEST(ShellOpenFormLook, TheDialogsLookReachesEveryFramedControlAndTheCheckBox) {
    TOwnedPtr<TUiShellOpenSaveForm> form(new TUiShellOpenSaveForm(nullptr));
    form->InitFraming(clRed, fsFlat, true, fpCustomFraming);
    EXPECT_EQ(form->ShellCombo->FrameColor(), clRed);
    EXPECT_EQ(form->ShellTree->FrameColor(), clRed);
    EXPECT_EQ(form->ShellList->FrameColor(), clRed);
    // Each Init call is checked straight after it runs, so a setting that misses one control fails
    // on that control; the first colour given to InitHotTracking comes back as the help button's
    // Color.
    EXPECT_EQ(form->edtFileName->FrameColor(), clRed);
    // Both combos must take all four framing arguments, the true flag showing as FlatButtons.
    for (TUiComboBox* combo : {form->cbxFileName, form->cbxFileTypes}) {
        EXPECT_EQ(combo->FrameColor(), clRed);
        EXPECT_TRUE(combo->FrameVisible());
        EXPECT_EQ(combo->FramingPreference(), fpCustomFraming);
        EXPECT_TRUE(combo->FlatButtons());
    }
    form->InitHotTracking(clLime, true, clBlue, clYellow, htctComplement);
    EXPECT_TRUE(form->chkReadOnly->HotTrack());
    EXPECT_EQ(form->chkReadOnly->HighlightColor(), clBlue);
    EXPECT_EQ(form->chkReadOnly->HotTrackColor(), clYellow);
    EXPECT_EQ(form->chkReadOnly->HotTrackColorType(), htctComplement);
    EXPECT_EQ(form->btnHelp->Color(), clLime);
    form->InitToolButtons(gcsCustom, clRed, clBlue, clGreen, vsGradient);
    // Of the tool-button arguments only the visual style is compared, on the four buttons listed.
    for (TUiToolButton* button : {form->btnShowDesktop, form->btnCreateNewFolder, form->btnList,
                                  form->btnDetails})
        EXPECT_EQ(button->VisualStyle(), vsGradient);
}

// A button as it paints itself.
class ButtonPicture : public Snapshot {
public:
    // The snapshot is taken of the given control; At, width_ and height_ used below come from
    // Snapshot.
    explicit ButtonPicture(TWinControl* button) : Snapshot(button) {}
    // Whether the glyph's first of two cells is drawn somewhere, its transparent colour (the
    // bottom-left pixel) left out.
    bool Shows(TBitmap* glyph) const {
        TCanvas* cell = glyph->Canvas();
        const int size = glyph->Height();
        // The glyph's height doubles as the cell's width, so the first cell is the leftmost square
        // of the bitmap.
        const TColor transparent = cell->Pixels(0, size - 1);
        for (int top = 0; top + size <= height_; ++top)
            for (int left = 0; left + size <= width_; ++left) {
                bool same = true;
                for (int y = 0; y < size && same; ++y)
                    for (int x = 0; x < size && same; ++x) {
                        const TColor pixel = cell->Pixels(x, y);
                        // A transparent glyph pixel matches whatever the button painted there,
                        // since its background shows through.
                        same = pixel == transparent || pixel == At(left + x, top + y);
                    }
                // The first offset where the whole cell matches ends the search.
                if (same) return true;
            }
        return false;
    }
};

// Sizes are compared first, so bitmaps of different sizes are unequal without reading a pixel;
// otherwise every pixel is read through both canvases and the first difference returns false.
bool SamePixels(TBitmap* a, TBitmap* b) {
    if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x)
            if (a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y)) return false;
    return true;
}

// Asked to, both forms give their buttons the module's glyphs, which the buttons show (the
// open/save form's buttons grow 20 pixels for them); not asked, the buttons stay as they are.
TEST(ShellFormLook, ButtonGlyphsComeFromTheModulesResourcesWhenAskedFor) {
    TOwnedPtr<TUiSelectFolderForm> folder(new TUiSelectFolderForm(nullptr));
    TOwnedPtr<TUiShellOpenSaveForm> file(new TUiShellOpenSaveForm(nullptr));
    // Each row pairs a button with the resource its glyph must equal and the width it must gain.
    const struct {
        TUiBitBtn* button;
        const char* resource;
        int widening;
    } buttons[] = {{folder->btnOk, "UICOMMON_OK", 0},
                   {folder->btnCancel, "UICOMMON_CANCEL", 0},
                   {file->btnOpen, "UICOMMON_OK", 20},
                   {file->btnCancel, "UICOMMON_CANCEL", 20},
                   {file->btnHelp, "UICOMMON_HELP", 20}};
    // Widths are taken before either Init call, so both the false and the true calls are measured
    // against the buttons' starting widths.
    std::vector<int> widths;
    for (const auto& b : buttons) widths.push_back(b.button->Width());
    // Asking for no glyphs comes first, while the glyphs are still empty, so the check proves the
    // false call adds nothing.
    folder->InitShowButtonGlyphs(false);
    file->InitShowButtonGlyphs(false);
    for (size_t i = 0; i < std::size(buttons); ++i) {
        EXPECT_TRUE(buttons[i].button->Glyph()->Empty()) << buttons[i].resource;
        EXPECT_EQ(widths[i], buttons[i].button->Width()) << buttons[i].resource;
    }
    folder->InitShowButtonGlyphs(true);
    file->InitShowButtonGlyphs(true);
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const auto& b = buttons[i];
        SCOPED_TRACE(b.resource);
        TBitmap resource;
        // The module handle of the running program is used, so the expected bitmap is read from
        // the same resources the forms load.
        resource.LoadFromResourceName(GetModuleHandleA(nullptr), b.resource);
        EXPECT_TRUE(SamePixels(&resource, b.button->Glyph()));
        // A button w pixels wide becomes w + 20 on the open/save form and stays w on the folder
        // form.
        EXPECT_EQ(widths[i] + b.widening, b.button->Width());
        // The button is painted into a snapshot and the glyph's first cell is looked for in it.
        EXPECT_TRUE(ButtonPicture(b.button).Shows(&resource));
    }
}

// The texts the form's resource gives, before the form shows and translates them.
TEST(ShellOpenFormTexts, TheResourceGivesTheFormsTexts) {
    TOwnedPtr<TUiShellOpenSaveForm> form(new TUiShellOpenSaveForm(nullptr));
    // The captions are read right after construction, before any showing could translate them;
    // each pair holds the actual text, then the expected one.
    const std::pair<AnsiString, const char*> texts[] = {
        {form->Caption(), "Open"},
        {form->lblLookIn->Caption(), "Look &in:"},
        {form->btnShowDesktop->Hint(), "Show Desktop"},
        {form->lblFileName->Caption(), "File &name:"},
        {form->lblFilesOfType->Caption(), "Files of &type:"},
        {form->btnOpen->Caption(), "&Open"},
        {form->btnCancel->Caption(), "Cancel"},
        {form->chkReadOnly->Caption(), "Open as &read-only"},
        {form->btnHelp->Caption(), "&Help"},
        {form->View1Mitm->Caption(), "&View"},
    };
    // The expected text is given first, so a failure prints the resource's text as the actual one.
    for (const auto& text : texts) EXPECT_STREQ(text.second, text.first.c_str());
}

// The initial folder moves the list at once, an empty one too: to what the shell makes of an
// empty path.
TEST(ShellOpenFormFolders, TheInitialFolderMovesTheListAtOnce) {
    TOwnedPtr<TUiShellOpenSaveForm> form(new TUiShellOpenSaveForm(nullptr));
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The temporary path ends in a backslash; removing it lets the list's path name, which has
    // none, compare equal.
    const AnsiString folder = ExcludeTrailingPathDelimiter(AnsiString(temp));
    form->SetInitialDir(folder);
    // The comparison ignores case, as the shell may report the folder's name in another case.
    EXPECT_TRUE(SameText(form->ShellList->Folder()->GetPathName(), folder));
    form->SetInitialDir("");
    // A locator set to an empty path shows what the shell makes of one; the two are compared by id
    // list rather than by path name.
    TUiShellLocator emptyPath;
    emptyPath.SetPathName("");
    EXPECT_EQ(0, CompareAbsIdLists(emptyPath.GetIdList(), form->ShellList->Folder()->GetIdList()))
        << form->ShellList->Folder()->GetPathName().c_str();
    // The list must also have left the temporary folder, so an unchanged list cannot pass by
    // chance.
    EXPECT_FALSE(SameText(form->ShellList->Folder()->GetPathName(), folder));
}

// Showing the tree shows its pane also when the combo already follows the tree.
TEST(ShellOpenFormFolders, ShowingTheTreeShowsItsPaneWhateverTheComboFollows) {
    TOwnedPtr<TUiShellOpenSaveForm> form(new TUiShellOpenSaveForm(nullptr));
    // The combo is made to follow the tree before the tree is shown, the case the test is about.
    form->ShellCombo->SetShellList(nullptr);
    form->ShellCombo->SetShellTree(form->ShellTree);
    // The pane must start hidden, or the check after ShowTree would prove nothing.
    ASSERT_FALSE(form->UiSplitter1->UpperLeft()->Visible());
    form->ShowTree(true);
    EXPECT_TRUE(form->UiSplitter1->UpperLeft()->Visible());
    EXPECT_TRUE(form->btnShowTree->Down());
    // Showing the tree also links it to the list.
    EXPECT_EQ(form->ShellTree->ShellList(), form->ShellList);
    form->ShowTree(false);
    EXPECT_FALSE(form->UiSplitter1->UpperLeft()->Visible());
    // Hiding the tree gives the combo back the list to follow.
    EXPECT_EQ(form->ShellCombo->ShellList(), form->ShellList);
}

// Each file type carries its own pattern, so the chosen one follows its entry wherever the
// entries are moved.
TEST(ShellOpenFormFileTypes, TheChosenPatternFollowsItsEntry) {
    TOwnedPtr<TUiShellOpenSaveForm> form(new TUiShellOpenSaveForm(nullptr));
    // The filter string alternates caption and pattern, giving two entries.
    form->SetFilter("All (*.*)|*.*|Text files|*.txt");
    TStrings* entries = form->cbxFileTypes->Items();
    // Exchange swaps each string together with its object, so each record travels with its caption
    // while the indexes change.
    entries->Exchange(0, 1);
    const struct {
        int index;
        const char* caption;
        const char* pattern;
    } cases[] = {{0, "Text files", "*.txt"}, {1, "All (*.*)", "*.*"}, {0, "Text files", "*.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Each entry's object holds the record with that entry's pattern.
        const auto* record = static_cast<TFilterItemRec*>(entries->Objects(c.index));
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->Pattern.c_str(), c.pattern);
        form->cbxFileTypes->SetItemIndex(c.index);
        // The handler is called by hand, since setting the index in code sends no selection-end
        // notification.
        form->cbxFileTypesSelEndOk(form->cbxFileTypes);
        EXPECT_STREQ(entries->Strings(c.index).c_str(), c.caption);
        EXPECT_STREQ(form->ShellList->FileFilter().c_str(), c.pattern);
    }
}

// The records of the file types, those of every filter set, are freed with the form.
TEST(ShellOpenFormFileTypes, TheRecordsAreFreedWithTheForm) {
    // The form is made with a bare new because the test frees it itself while a watch looks on.
    auto* form = new TUiShellOpenSaveForm(nullptr);
    form->SetFilter("All (*.*)|*.*|Text files|*.txt");
    form->SetFilter("Logs|*.log");
    TStrings* entries = form->cbxFileTypes->Items();
    std::vector<const TObject*> records;
    // The records are collected from the combo before the form goes, since the items are gone with
    // it.
    for (int i = 0; i < entries->Count(); ++i) records.push_back(entries->Objects(i));
    ASSERT_EQ(3u, records.size());
    // The watch is made just before Free so that the frees it sees are those of the form.
    TFreedMemoryWatch watch;
    form->Free();
    for (const TObject* record : records) EXPECT_TRUE(watch.Freed(record));
}

// Shown by a caller that holds the hourglass, the form leaves the screen and itself with the
// default cursor, also when a showing handler fails.
TEST(ShellOpenFormShowing, TheCursorsAreTheDefaultOnesOnceTheFormShows) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The same checks run with a show handler that returns and one that throws.
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "shown");
        TOwnedPtr<TUiShellOpenSaveForm> form(new TUiShellOpenSaveForm(nullptr));
        form->SetInitialDir(temp);
        TCursor screenSettingUp = crDefault;
        // The handler records the screen cursor while it runs, which must still be the caller's
        // hourglass.
        form->OnFormShow = [&screenSettingUp, failing](TObject*) {
            screenSettingUp = Screen->Cursor();
            if (failing) throw Exception("not shown");
        };
        // The caller's hourglass is put on the screen just before showing.
        Screen->SetCursor(crHourGlass);
        if (failing)
            EXPECT_THROW(form->Show(), Exception);
        else
            form->Show();
        EXPECT_EQ(crHourGlass, screenSettingUp);
        EXPECT_EQ(crDefault, Screen->Cursor());
        EXPECT_EQ(crDefault, form->Cursor());
        // The screen cursor is put back so the next round starts from the default.
        Screen->SetCursor(crDefault);
    }
}

TEST_F(FileDialogTest, ShownFormHasItsPicturesTextsGripAndLayout) {
    // The tree is allowed and the read-only box hidden, which the layout checks below depend on.
    dialog->SetOptions({osoAllowTree, osoHideReadOnly});
    // The checks run inside the shown dialog, as one step of Run, once the list has its three
    // items.
    auto look = [this] {
        // The place buttons use the system's large image list, so their indexes are system icon
        // indexes.
        EXPECT_EQ(form->imlPlaces->Handle(), ShellGetSystemImageList(iszLarge));
        // The places in order are recent, desktop, personal, drives and network; index 1, the
        // desktop, is what later tests click.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(form->btnPlace[k]->ImageIndex(),
                      ShellGetSpecialFolderIconIndex(
                          std::vector<TCSIDL>{csidlRecent, csidlDesktop, csidlPersonal,
                                              csidlDrives, csidlNetwork}[k],
                          0))
                << k;
        // Six toolbar images, the details button using the last, index 5.
        EXPECT_EQ(form->imlToolbar->Count(), 6);
        EXPECT_EQ(form->btnDetails->ImageIndex(), 5);
        EXPECT_EQ(form->btnShowTree->Hint(), "Show Tree (F12)");
        EXPECT_EQ(form->btnList->Hint(), "List|Displays items in a list.");
        EXPECT_EQ(form->Properties1Mitm->Caption(), "P&roperties");
        EXPECT_EQ(form->Paste1Mitm->Hint(),
                  "Inserts the items you have copied or cut into the selected location.");
        EXPECT_EQ(form->Font()->Name(), "MS Sans Serif");
        // CB_GETEXTENDEDUI returns TRUE when the combo has its extended keyboard interface turned
        // on.
        EXPECT_EQ(SendMessageA(form->cbxFileTypes->Handle(), CB_GETEXTENDEDUI, 0, 0), TRUE);
        // Read-only box and Help button hidden: the panel ends 8 below Cancel.
        EXPECT_EQ(form->PnlEdits->Height(), form->btnCancel->Top() + form->btnCancel->Height() + 8);
        // The right edge of the wider label: if they end at 62 and 70, both edits must start at
        // 78.
        const int labels = std::max(form->lblFileName->Left() + form->lblFileName->Width(),
                                    form->lblFilesOfType->Left() + form->lblFilesOfType->Width());
        EXPECT_EQ(form->edtFileName->Left(), labels + 8);
        EXPECT_EQ(form->cbxFileTypes->Left(), labels + 8);
        // The size grip must show and sit in the client area's bottom-right corner.
        HWND grip = form->SizeGrip();
        EXPECT_TRUE(IsWindowVisible(grip));
        RECT client{}, box{};
        GetClientRect(form->WindowHandle(), &client);
        GetWindowRect(grip, &box);
        // The grip's screen rectangle is mapped, as two points, into the form's client coordinates
        // to compare with the client rectangle.
        MapWindowPoints(nullptr, form->WindowHandle(), reinterpret_cast<POINT*>(&box), 2);
        EXPECT_EQ(box.right, client.right);
        EXPECT_EQ(box.bottom, client.bottom);
        MINMAXINFO limits{};
        // WM_GETMINMAXINFO is sent to read back the smallest size the form lets the user drag it
        // to: at least 560 by 420.
        SendMessageA(form->WindowHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
        EXPECT_GE(limits.ptMinTrackSize.x, 560);
        EXPECT_GE(limits.ptMinTrackSize.y, 420);
        EXPECT_TRUE(form->btnShowTree->Visible());
        return true;
    };
    // Run shows the dialog and takes the steps in turn, cancelling at the end.
    Run({ListFilled(3), look, Press(mrCancel)});
}

// Resized, the form keeps the splitter between the look-in row and the edits, the buttons at
// the right, the edits up to them and the grip in the corner.
TEST_F(FileDialogTest, ResizingLaysTheFormOutAgain) {
    // Help is shown so the help button takes part in the button column that is checked.
    dialog->SetOptions({osoShowHelp});
    auto resize = [this] {
        form->SetBounds(form->Left(), form->Top(), 820, 610);
        // Pending messages are handled so the resize has been laid out before the next step checks
        // it.
        Application->ProcessMessages();
        return true;
    };
    auto laidOut = [this] {
        // The splitter starts 8 pixels below the look-in combo.
        const int top = form->ShellCombo->Top() + form->ShellCombo->Height() + 8;
        EXPECT_EQ(form->PnlWork->Width(), form->ClientWidth() - form->PnlJumps->Width());
        EXPECT_EQ(form->UiSplitter1->Left(), 0);
        EXPECT_EQ(form->UiSplitter1->Top(), top);
        EXPECT_EQ(form->UiSplitter1->Width(), form->PnlWork->Width() - 8);
        EXPECT_EQ(form->UiSplitter1->Top() + form->UiSplitter1->Height(), form->PnlEdits->Top());
        // The buttons' left edge is 16 pixels plus a button's width in from the work panel's right
        // edge: a 700-wide panel with 75-wide buttons gives 609, and the edits then end at 601.
        const int x = form->PnlWork->Width() - form->btnOpen->Width() - 16;
        for (TUiBitBtn* button : {form->btnOpen, form->btnCancel, form->btnHelp})
            EXPECT_EQ(button->Left(), x) << button->Name().c_str();
        for (TWinControl* edit : std::initializer_list<TWinControl*>{
                 form->edtFileName, form->cbxFileName, form->cbxFileTypes})
            EXPECT_EQ(edit->Left() + edit->Width(), x - 8) << edit->Name().c_str();
        RECT client{}, grip{};
        GetClientRect(form->WindowHandle(), &client);
        GetWindowRect(form->SizeGrip(), &grip);
        MapWindowPoints(nullptr, form->WindowHandle(), reinterpret_cast<POINT*>(&grip), 2);
        EXPECT_EQ(grip.right, client.right);
        EXPECT_EQ(grip.bottom, client.bottom);
        return true;
    };
    Run({ListFilled(3), resize, laidOut, Press(mrCancel)});
    // The dialog keeps the width the form had when it closed.
    EXPECT_EQ(dialog->FormWidth(), 820);
}

TEST_F(FileDialogTest, WithoutTheTreeAllowedItsButtonIsHiddenAndTheViewButtonsMoveUp) {
    int treeLeft = 0, listLeft = 0, detailsLeft = 0;
    bool treeVisible = true;
    // The same step serves both runs, storing the tree button's visibility and three left edges.
    auto look = [&] {
        treeVisible = form->btnShowTree->Visible();
        treeLeft = form->btnShowTree->Left();
        listLeft = form->btnList->Left();
        detailsLeft = form->btnDetails->Left();
        return true;
    };
    Run({ListFilled(3), look, Press(mrCancel)});
    EXPECT_TRUE(treeVisible);
    // The spacing between the first two buttons with the tree allowed.
    const int step = listLeft - treeLeft;
    TUiOpenSaveOptions options = dialog->Options();
    options.erase(osoAllowTree);
    dialog->SetOptions(options);
    // The fixture's form pointer is cleared so the second Run works with the new form and its
    // changed options.
    form = nullptr;
    Run({ListFilled(3), look, Press(mrCancel)});
    EXPECT_FALSE(treeVisible);
    // Without the tree the list button takes its place, and the details button keeps the same
    // spacing after it.
    EXPECT_EQ(listLeft, treeLeft);
    EXPECT_EQ(detailsLeft - listLeft, step);
}

TEST_F(FileDialogTest, ViewButtonsAndMenuItemsSwitchTheListTogether) {
    auto details = [this] {
        // A click on the button must switch the list's view and keep the other button and both
        // menu items in step.
        form->btnDetails->Click();
        EXPECT_EQ(form->ShellList->ViewStyle(), vsReport);
        EXPECT_TRUE(form->btnDetails->Down());
        EXPECT_FALSE(form->btnList->Down());
        EXPECT_TRUE(form->Details1Mitm->Checked());
        EXPECT_FALSE(form->List1Mitm->Checked());
        return true;
    };
    auto list = [this] {
        // The menu item click must do the same from the other side, leaving the large-icons item
        // disabled and the list's popup menu the form's.
        form->List1Mitm->Click();
        EXPECT_EQ(form->ShellList->ViewStyle(), vsList);
        EXPECT_TRUE(form->btnList->Down());
        EXPECT_FALSE(form->btnDetails->Down());
        EXPECT_TRUE(form->List1Mitm->Checked());
        EXPECT_FALSE(form->LargeIcons1Mitm->Enabled());
        EXPECT_EQ(form->ShellList->PopupMenu(), form->LvPopup);
        return true;
    };
    Run({ListFilled(3), details, list, Press(mrCancel)});
}

TEST_F(FileDialogTest, DesktopAndNewFolderButtonsActOnTheList) {
    auto newFolder = [this] {
        // The button makes a new folder and starts editing its name; the next step waits until the
        // edit is open.
        form->btnCreateNewFolder->Click();
        return true;
    };
    auto editing = [this] { return form->ShellList->IsEditing(); };
    auto desktop = [this] {
        // Escape ends the name edit before the desktop button is clicked, leaving the default
        // name; the folder is checked for after Run.
        SendMessageA(form->ShellList->EditHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
        form->btnShowDesktop->Click();
        return true;
    };
    // Waits until the list shows the desktop.
    auto onDesktop = [this] { return form->ShellList->Folder()->GetCSIDL() == csidlDesktop; };
    // ListFilled(4) waits for the list to show the new folder beside the three items.
    Run({ListFilled(3), newFolder, editing, ListFilled(4), desktop, onDesktop, Press(mrCancel)});
    EXPECT_TRUE(DirectoryExists(Path("New Folder")));
}

// Clicked with the mouse: the read-only box adds its option, then removes it; the up button
// takes the list to its folder's parent; the tree button shows the tree's pane, then hides it.
TEST_F(FileDialogTest, ReadOnlyUpAndTreeClicksActOnTheForm) {
    dialog->SetOptions({osoAllowTree});
    // Sends a left press and release to the control's middle through Perform, so the real mouse is
    // not used.
    auto click = [](TControl* control) {
        const LPARAM inside = MAKELPARAM(control->Width() / 2, control->Height() / 2);
        control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, inside);
        control->Perform(WM_LBUTTONUP, 0, inside);
    };
    auto readOnly = [&] {
        click(form->chkReadOnly);
        // The first click checks the box and adds osoReadOnly; the second removes it.
        EXPECT_TRUE(form->chkReadOnly->GetChecked());
        EXPECT_EQ(form->Options().count(osoReadOnly), 1u);
        click(form->chkReadOnly);
        EXPECT_EQ(form->Options().count(osoReadOnly), 0u);
        return true;
    };
    auto up = [&] {
        click(form->btnUpOneLevel);
        return true;
    };
    auto inParent = [this] {
        // root is the fixture's folder; its parent is where the up button must lead.
        return SameText(form->ShellList->Folder()->GetPathName(), ExtractFileDir(root));
    };
    auto tree = [&] {
        click(form->btnShowTree);
        EXPECT_TRUE(form->btnShowTree->Down());
        EXPECT_TRUE(form->UiSplitter1->UpperLeft()->Visible());
        EXPECT_EQ(form->ShellTree->ShellList(), form->ShellList);
        EXPECT_EQ(form->Options().count(osoShowTree), 1u);
        click(form->btnShowTree);
        EXPECT_FALSE(form->btnShowTree->Down());
        EXPECT_FALSE(form->UiSplitter1->UpperLeft()->Visible());
        // Hiding the tree also unlinks it from the list.
        EXPECT_EQ(form->ShellTree->ShellList(), nullptr);
        EXPECT_EQ(form->Options().count(osoShowTree), 0u);
        return true;
    };
    Run({ListFilled(3), readOnly, up, inParent, tree, Press(mrCancel)});
}

TEST_F(FileDialogTest, WithTheTreeShowingAndFoldersOnlyThereTheTreeMakesTheNewFolder) {
    // With the tree shown and folders hidden from the list, a new folder is made in the tree.
    dialog->SetOptions({osoAllowTree, osoShowTree, osoHideFoldersInListWhenTreeVisible});
    // The label edit's start is recorded as it happens: the edit itself ends when another
    // program's window takes the focus on the shared display.
    AnsiString edited;
    auto newFolder = [this, &edited] {
        // The handler records the node's text when its edit starts.
        form->ShellTree->OnEditing = [&edited](TObject*, TTreeNode* node, bool&) {
            edited = node->Text();
        };
        form->btnCreateNewFolder->Click();
        return true;
    };
    // Waits until the folder exists on disk, then until the tree's edit has started on it.
    auto made = [this] { return DirectoryExists(Path("New Folder")); };
    auto inTree = [&edited] { return edited == "New Folder"; };
    Run({ListFilled(2), newFolder, made, inTree, Press(mrCancel)});
}

TEST_F(FileDialogTest, ATreeThatFailsToShowPutsItsButtonUpAgain) {
    // Every tree item added throws, so showing the tree fails.
    dialog->SetOnAddTreeItem([](TObject*, IShellFolder_NRC*, LPCITEMIDLIST, LPCITEMIDLIST, ULONG,
                                bool&) { throw Exception("tree refused"); });
    bool thrown = false, down = true, linked = true;
    auto show = [&] {
        try {
            // The exception is caught so the step can go on to read the button and the option
            // after the failure.
            form->ShowTree(true);
        } catch (const Exception&) {
            thrown = true;
        }
        down = form->btnShowTree->Down();
        linked = form->Options().count(osoShowTree) != 0;
        return true;
    };
    Run({ListFilled(3), show, Press(mrCancel)});
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(down);
    EXPECT_FALSE(linked);
}

TEST_F(FileDialogTest, HelpButtonAsksTheApplicationForTheDialogsHelpContext) {
    dialog->SetOptions({osoShowHelp});
    // The help context set on the dialog is what the application must be asked for.
    dialog->SetHelpContext(77);
    int asked = 0;
    // The handler records the data of a HELP_CONTEXT request and clears callHelp, as it answers
    // the request itself.
    dialog->OnHelp = [&](uint16_t command, int data, bool& callHelp) {
        if (command == HELP_CONTEXT) asked = data;
        callHelp = false;
        return true;
    };
    auto help = [this] {
        EXPECT_TRUE(form->btnHelp->Visible());
        form->btnHelp->Click();
        return true;
    };
    Run({ListFilled(3), help, Press(mrCancel)});
    EXPECT_EQ(asked, 77);
}

TEST_F(FileDialogTest, F4ClosesTheDroppedComboOnItsHighlightedFolder) {
    // Each step calls the form's key handler directly with no shift held; the key goes in by
    // reference, so it is copied to a local first.
    auto press = [this](uint16_t key) {
        return [this, key] {
            uint16_t k = key;
            form->FormKeyDown(form, k, {});
            return true;
        };
    };
    // Waits until the first F4 has dropped the combo down.
    auto dropped = [this] { return form->ShellCombo->DroppedDown(); };
    auto highlightDesktop = [this] {
        // Row 0, the desktop, is highlighted without closing the list.
        SendMessageA(form->ShellCombo->Handle(), CB_SETCURSEL, 0, 0);
        return true;
    };
    // The second F4 must close the combo, move the list to the highlighted row's folder and give
    // the list the focus.
    auto onDesktop = [this] {
        return !form->ShellCombo->DroppedDown() && form->ShellList->Focused() &&
               IsDesktopIdList(form->ShellList->Folder()->GetIdList());
    };
    Run({ListFilled(3), press(VK_F4), dropped, highlightDesktop, press(VK_F4), onDesktop,
         Press(mrCancel)});
}

TEST_F(FileDialogTest, F5RefreshesTheLinkedTreeToo) {
    dialog->SetOptions({osoAllowTree, osoShowTree});
    auto expandRoot = [this] {
        TTreeNode* node = form->ShellTree->Selected();
        if (!node) return false;
        // The folder is made after the node has been expanded, so the tree can only learn of it by
        // a refresh.
        node->Expand(false);
        ForceDirectories(Path("Fresh"));
        // The list has the focus when F5 is pressed, so the tree is refreshed through the list's
        // refresh.
        form->ShellList->SetFocus();
        uint16_t key = VK_F5;
        form->FormKeyDown(form, key, {});
        return true;
    };
    auto freshInTree = [this] {
        TTreeNode* node = form->ShellTree->Selected();
        // Looks among the selected node's children for the new folder.
        for (int i = 0; node && i < node->Count(); ++i)
            if (node->Item(i)->Text() == "Fresh") return true;
        return false;
    };
    Run({ListFilled(3), expandRoot, freshInTree, Press(mrCancel)});
}

// F5 refills the list unless the user is in it; a shift key held makes the form's keys do
// nothing.
TEST_F(FileDialogTest, F5LeavesTheFocusedListAloneAndShiftedKeysDoNothing) {
    int fills = 0;
    std::vector<int> seen;
    // Each press focuses the given control, then counts the list's fills caused by F5 with the
    // given shift state.
    auto press = [&](TWinControl* focus, TShiftState shift) {
        focus->SetFocus();
        fills = 0;
        uint16_t key = VK_F5;
        form->FormKeyDown(form, key, shift);
        seen.push_back(fills);
    };
    auto keys = [&] {
        // The handler is set only for these presses and cleared at the end, so other fills are not
        // counted.
        form->ShellList->OnFillComplete = [&](TObject*) { ++fills; };
        press(form->edtFileName, {});
        press(form->ShellList, {});
        press(form->edtFileName, {ssShift});
        press(form->edtFileName, {ssCtrl});
        form->ShellList->OnFillComplete = nullptr;
        return true;
    };
    Run({ListFilled(3), keys, Press(mrCancel)});
    // Only the plain press in the file-name edit refills: {1, 0, 0, 0} for the edit, the list,
    // Shift and Ctrl.
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0}), seen);
}

TEST_F(FileDialogTest, ATypedVirtualFolderIsEnteredThroughTheShell) {
    auto inDrives = [this] {
        return ShellCSIDLEqualsIdList(form->ShellList->Folder()->GetIdList(), csidlDrives);
    };
    // OK on the typed shell name must not close the form: the list enters the folder csidlDrives
    // names and the form stays open, so Run ends in Cancel and returns false.
    EXPECT_FALSE(Run({ListFilled(3), Type("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"),
                      Press(mrOk), inDrives, StillOpen(), Press(mrCancel)}));
}

TEST_F(FileDialogTest, PlaceButtonsJumpAndShowWhereTheListIs) {
    auto jump = [this] {
        // Index 1 is the desktop's place.
        form->btnPlace[1]->Click();
        return true;
    };
    auto desktopDown = [this] {
        if (!IsDesktopIdList(form->ShellList->Folder()->GetIdList())) return false;
        // Only the desktop's button is down.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(form->btnPlace[k]->Down(), k == 1) << k;
        return true;
    };
    auto elsewhere = [this] {
        // A plain subfolder is no place, so after it fills with its one item every place button
        // must be up.
        form->ShellList->Folder()->SetPathName(Path("Sub"));
        return true;
    };
    auto noneDown = [this] {
        for (int k = 0; k < 5; ++k)
            if (form->btnPlace[k]->Down()) return false;
        return true;
    };
    Run({ListFilled(3), jump, desktopDown, elsewhere, ListFilled(1), noneDown, Press(mrCancel)});
}

// A place of a path goes down in its own folder only: in another folder that is no special
// folder either, it stays up.
TEST_F(FileDialogTest, APathPlaceIsDownOnlyInItsOwnFolder) {
    // Place0 of the policy key names the Sub folder, so the first place button becomes that path.
    const char* const policy =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Comdlg32\\Placesbar";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, policy, &key), ERROR_SUCCESS);
    const AnsiString sub = Path("Sub");
    // The length passed counts the terminating null, which a REG_SZ value includes.
    RegSetValueExA(key, "Place0", 0, REG_SZ, reinterpret_cast<const BYTE*>(sub.c_str()),
                   static_cast<DWORD>(sub.Length() + 1));
    RegCloseKey(key);
    const auto moveTo = [this](const AnsiString& folder) {
        return [this, folder] {
            form->ShellList->Folder()->SetPathName(folder);
            return true;
        };
    };
    const auto placeDown = [this](bool down) {
        return [this, down] {
            EXPECT_EQ(form->btnPlace[0]->Down(), down);
            return true;
        };
    };
    // The button goes down once the list fills in Sub, and up again back in the fixture's folder.
    Run({ListFilled(3), moveTo(sub), ListFilled(1), placeDown(true), moveTo(Path()),
         ListFilled(3), placeDown(false), Press(mrCancel)});
    // The key is removed so later tests see the default places.
    RegDeleteKeyA(HKEY_CURRENT_USER, policy);
}

// The list reaches the desktop through a null list too (up from a desktop child, the combo's
// desktop row): the desktop's button goes down all the same.
TEST_F(FileDialogTest, TheDesktopButtonGoesDownForTheDesktopReachedThroughANullList) {
    auto toDesktopAsNull = [this] {
        // A null id list sets the list to the desktop.
        form->ShellList->Folder()->SetIdList(nullptr);
        return true;
    };
    auto desktopDown = [this] {
        // Waits until the list holds the null id list rather than a desktop id list.
        if (form->ShellList->Folder()->GetIdList()) return false;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(form->btnPlace[k]->Down(), k == 1) << k;
        return true;
    };
    Run({ListFilled(3), toDesktopAsNull, desktopDown, Press(mrCancel)});
}

TEST_F(FileDialogTest, AcceptedNamesMoveTheCurrentDirectoryUnlessTold) {
    char before[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, before);
    // Run returns true when the form closes on OK.
    EXPECT_TRUE(Run({ListFilled(3), Type("a.txt"), Press(mrOk)}));
    char after[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, after);
    // Accepting a name moves the current directory to the folder it was in.
    EXPECT_TRUE(SameText(after, root)) << after;
    // The directory is put back so the second run starts from the same place.
    SetCurrentDirectoryA(before);
    dialog->SetOptions({osoNoChangeDir});
    form = nullptr;
    EXPECT_TRUE(Run({ListFilled(3), Type("b.dat"), Press(mrOk)}));
    GetCurrentDirectoryA(MAX_PATH, after);
    // With osoNoChangeDir the current directory stays as it was.
    EXPECT_STREQ(after, before);
}

// What the form asks or says when OK is pressed on a typed name, and whether it then closes.
TEST_F(FileDialogTest, PromptsOnClosing) {
    // b.dat is made read-only for the osoNoReadOnlyReturn case and made normal again at the end.
    SetFileAttributesA(Path("b.dat").c_str(), FILE_ATTRIBUTE_READONLY);
    // Each case gives the options, the typed name, the answer to the message, the message expected
    // and whether the form closes.
    struct Case {
        TUiOpenSaveOptions options;
        const char* typed;
        int answer;
        AnsiString message;
        bool closes;
    } const cases[] = {
        {{osoOverwritePrompt}, "a.txt", IDNO,
         Path("a.txt") + " already exists.\nDo you want to replace it?", false},
        {{osoOverwritePrompt}, "a.txt", IDYES,
         Path("a.txt") + " already exists.\nDo you want to replace it?", true},
        {{osoFileMustExist}, "none.txt", IDOK,
         Path("none.txt") + "\nFile not found.\nPlease verify the correct file name was given.",
         false},
        {{osoCreatePrompt}, "new.txt", IDYES,
         "new.txt\nThis file does not exist.\n\nCreate the file?", true},
        {{osoCreatePrompt}, "new.txt", IDNO,
         "new.txt\nThis file does not exist.\n\nCreate the file?", false},
        {{osoNoReadOnlyReturn}, "b.dat", IDOK,
         Path("b.dat") +
             "\nThis file exists with Read Only attributes.\nPlease use a different file name.",
         false},
        {{}, "a|b", IDOK, "a|b\nThe above file name is invalid.", false},
    };
    // Each case gets a fresh form with its own options and an empty list of messages.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog->SetOptions(c.options);
        form = nullptr;
        messages.clear();
        std::vector<std::function<bool()>> steps{ListFilled(3), Type(c.typed), Press(mrOk),
                                                 Answer(c.answer)};
        // A form that stays open is checked to be open and then cancelled, so Run returns false.
        if (!c.closes) steps.insert(steps.end(), {StillOpen(), Press(mrCancel)});
        EXPECT_EQ(Run(steps), c.closes);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        // A closing form hands back the one accepted file; one that stays open hands back none.
        EXPECT_EQ(dialog->Files()->Count(), c.closes ? 1 : 0);
    }
    SetFileAttributesA(Path("b.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A handler that frees the form while one of its closing messages is up (here the script): the
// form's code after the message and the dialog that ran it leave the form alone.
TEST_F(FileDialogTest, AFormFreedUnderItsClosingMessageIsLeftAlone) {
    // The watch is made only once the message box shows, so it records what is freed from then on.
    TFreedMemoryWatch* watch = nullptr;
    auto freeUnderTheBox = [&] {
        HWND box = nullptr;
        // FindMessageBox looks for a message box among this thread's windows; the step returns
        // false, to be tried again, until one shows.
        EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box));
        if (!box) return false;
        watch = new TFreedMemoryWatch;
        // The form is freed while the box's modal loop is still running in its code, then the box
        // is closed so that code resumes.
        TObject::Free(form);
        form = nullptr;
        if (IsWindow(box)) PostMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    };
    // The invalid name raises the message; nothing closes the form by OK, so Run returns false.
    EXPECT_FALSE(Run({ListFilled(3), Type("a|b"), Press(mrOk), freeUnderTheBox}));
    ASSERT_NE(nullptr, watch);
    // At least one freed block was kept to be watched, and nothing wrote into any of them.
    EXPECT_GE(watch->Kept(), 1);
    EXPECT_TRUE(watch->Untouched()) << "nothing wrote into the freed form";
    delete watch;
    EXPECT_EQ(dialog->Files()->Count(), 0);
}

TEST_F(FileDialogTest, TwoItemsOfTheTypedNameAskTheUserToChooseInTheList) {
    auto addTwin = [this] {
        // A second item differing only in case makes two items match the typed name.
        form->ShellList->Items()->Add()->SetCaption("A.TXT");
        return true;
    };
    AnsiString selected;
    // Records the selected caption and waits until the list has the focus.
    auto firstSelected = [&] {
        if (TListItem* item = form->ShellList->Selected()) selected = item->Caption();
        return form->ShellList->Focused();
    };
    EXPECT_FALSE(Run({ListFilled(3), addTwin, Type("a.txt"), Press(mrOk), Answer(IDOK),
                      firstSelected, Press(mrCancel)}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "More than one file has the name 'a.txt'.\n\nChoose one from the list of "
                           "files.");
    // The first of the two items, the file's own, is the one selected.
    EXPECT_EQ(selected, "a.txt");
}

// A refresh while the message is shown may take the first item of the name away: the form then
// selects the item of that name that is left, and writes into no freed item.
TEST_F(FileDialogTest, TheItemToChooseIsFoundAgainAfterTheMessage) {
    auto addTwin = [this] {
        form->ShellList->Items()->Add()->SetCaption("A.TXT");
        return true;
    };
    TFreedMemoryWatch* watch = nullptr;
    // Waits for the message, then deletes the file and refreshes the list under it.
    auto refreshWhileAsked = [&] {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box));
        if (!box) return false;
        watch = new TFreedMemoryWatch;
        // Once a.txt is deleted, the hand-added A.TXT is the only item of the name that the form
        // can select after the message.
        DeleteFileA(Path("a.txt").c_str());
        form->ShellList->RefreshItems();
        return true;
    };
    AnsiString selected;
    auto chosen = [&] {
        if (TListItem* item = form->ShellList->Selected()) selected = item->Caption();
        return form->ShellList->Focused();
    };
    EXPECT_FALSE(Run({ListFilled(3), addTwin, Type("a.txt"), Press(mrOk), refreshWhileAsked,
                      Answer(IDOK), chosen, Press(mrCancel)}));
    ASSERT_NE(nullptr, watch);
    EXPECT_GE(watch->Kept(), 1);
    EXPECT_TRUE(watch->Untouched());
    delete watch;
    // The item left after the refresh is the one selected.
    EXPECT_EQ(selected, "A.TXT");
}

// The form freed by a handler of its own events: a new folder in its list (also one that OK
// moves to for a name typed there), its items added again for a file type, F5, showing (the class library's event or the form's own)
// and hiding.
TEST(ShellOpenFormFreed, AFormFreedByItsOwnEventIsLeftAlone) {
    using Arm = std::function<void(TUiShellOpenSaveForm*, const TNotifyEvent&)>;
    using Fire = std::function<void(TUiShellOpenSaveForm*)>;
    // Makes a form in the temporary folder, shows it if asked, arms one of its events to free it
    // and hands it over.
    const auto form = [](bool shown, Arm arm) {
        return [shown, arm](TForm*, const TNotifyEvent& free) -> TControl* {
            auto* created = new TGuarded<TUiShellOpenSaveForm>(nullptr);
            char temp[MAX_PATH] = {};
            GetTempPathA(MAX_PATH, temp);
            created->SetInitialDir(temp);
            if (shown) created->Show();
            arm(created, free);
            return created;
        };
    };
    // A path on a form already shown, fired by the given step.
    const auto path = [&form](const char* name, Arm arm, Fire fire) {
        return FreeingPath{name, form(true, arm),
                           [fire](TControl* c) { fire(static_cast<TUiShellOpenSaveForm*>(c)); }};
    };
    // A path where the form is freed while showing, modally or not.
    const auto showing = [&form](const char* name, Arm arm, bool modally) {
        return FreeingPath{name, form(false, arm), ShowsTheForm(modally)};
    };
    const Fire hide = [](TUiShellOpenSaveForm* f) { f->Hide(); };
    // Closed by the user while it shows modally, or (already shown) closed at once.
    const auto closing = [&form](const char* name, Arm arm, bool modally) {
        // The modal form is not shown first: WM_CLOSE is posted before ShowModal so its modal loop
        // closes it, returning mrCancel; the other is shown first and closed at once.
        return FreeingPath{name, form(!modally, arm), [modally](TControl* c) {
                               auto* f = static_cast<TUiShellOpenSaveForm*>(c);
                               if (!modally) return f->Close();
                               PostMessageA(f->Handle(), WM_CLOSE, 0, 0);
                               EXPECT_EQ(mrCancel, f->ShowModal());
                           }};
    };
    const Arm onCloseQuery = [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) {
        // The handler frees the form without touching canClose.
        f->OnCloseQuery = [free](TObject* sender, bool&) { free(sender); };
    };
    const Arm onClose = [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) {
        f->OnClose = [free](TObject* sender, TCloseAction&) { free(sender); };
    };
    const Arm onShow = [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) { f->OnShow = free; };
    const Arm onFormShow = [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) {
        f->OnFormShow = free;
    };
    const Arm onFolderChanged = [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) {
        f->OnFolderChanged = free;
    };
    // The list's items added again (on the desktop, which has some) free the form at the first.
    const auto onAddListItem = [](bool filtered) -> Arm {
        return [filtered](TUiShellOpenSaveForm* f, const TNotifyEvent& free) {
            // The desktop is used because it has items to add again.
            f->ShellList->Folder()->SetCSIDL(csidlDesktop);
            if (filtered) f->SetFilter("Text|*.txt|All|*.*");
            // The handler clears itself before freeing, so only the first item frees the form.
            f->SetOnAddListItem([f, free](TObject*, IShellFolder_NRC*, LPCITEMIDLIST,
                                          LPCITEMIDLIST, ULONG, bool&) {
                // Clearing the handler destroys this closure with its captures, so both are copied
                // to locals first.
                TUiShellOpenSaveForm* form = f;  // this handler goes before the form does
                const TNotifyEvent once = free;
                form->SetOnAddListItem(nullptr);
                once(form);
            });
        };
    };
    // OK pressed on a name typed in the Windows folder: the form moves there before it goes on.
    const auto confirm = [](const AnsiString& text, TUiShellOpenSaveForm* f) {
        // Types the text, sets the OK result and calls the close query as closing would, with
        // canClose starting true.
        f->edtFileName->SetText(text);
        f->SetModalResult(mrOk);
        bool canClose = true;
        // The handler is copied out, so the call does not run from the form's own member that
        // freeing destroys.
        const TCloseQueryEvent query = f->OnCloseQuery;
        query(f, canClose);
    };
    const auto confirmTyped = [confirm](const char* name) -> Fire {
        return [confirm, name](TUiShellOpenSaveForm* f) {
            char windows[MAX_PATH] = {};
            // The Windows folder serves as a folder other than the list's.
            GetWindowsDirectoryA(windows, MAX_PATH);
            confirm(AnsiString(windows) + "\\" + name, f);
        };
    };
    // Each path names the event that frees the form and the action that fires it.
    std::vector<FreeingPath> paths = {
        path("OnFolderChanged",
             [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) { f->OnFolderChanged = free; },
             [](TUiShellOpenSaveForm* f) { f->ShellList->Folder()->SetCSIDL(csidlDesktop); }),
        // The desktop's place: the jump changes the folder, and the buttons are set after.
        path("OnFolderChanged, from a place button",
             [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) { f->OnFolderChanged = free; },
             [](TUiShellOpenSaveForm* f) { f->btnPlace[1]->Click(); }),
        // F5 fills the list again, and its selected item goes.
        path("OnSelectionChanged",
             [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) {
                 // The desktop's first item is selected, so F5's refill takes the selection away
                 // and fires the event.
                 f->ShellList->Folder()->SetCSIDL(csidlDesktop);
                 // The desktop must have items, or there would be no selection to lose.
                 ASSERT_GT(f->ShellList->Items()->Count(), 0);
                 f->ShellList->Items()->Item(0)->SetSelected(true);
                 f->OnSelectionChanged = free;
             },
             [](TUiShellOpenSaveForm* f) {
                 uint16_t key = VK_F5;
                 f->FormKeyDown(f, key, {});
             }),
        showing("OnShow", onShow, false),
        showing("OnFormShow", onFormShow, false),
        showing("OnShow, modally", onShow, true),
        showing("OnFormShow, modally", onFormShow, true),
        path("OnHide", [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) { f->OnHide = free; },
             hide),
        path("OnFormClose",
             [](TUiShellOpenSaveForm* f, const TNotifyEvent& free) { f->OnFormClose = free; },
             hide),
        closing("OnCloseQuery", onCloseQuery, false),
        closing("OnClose", onClose, false),
        closing("OnCloseQuery, modally", onCloseQuery, true),
        closing("OnClose, modally", onClose, true),
        path("OnAddListItem, on a filter", onAddListItem(false),
             [](TUiShellOpenSaveForm* f) { f->SetFilter("Text|*.txt|All|*.*"); }),
        path("OnAddListItem, on another file type", onAddListItem(true),
             [](TUiShellOpenSaveForm* f) { f->SetFilterIndex(2); }),
        path("OnAddListItem, from OK on a pattern", onAddListItem(false),
             [confirm](TUiShellOpenSaveForm* f) { confirm("*.*", f); }),
        path("OnFolderChanged, from OK on a name typed in another folder", onFolderChanged,
             confirmTyped("nothere.txt")),
        path("OnFolderChanged, from OK on a pattern typed in another folder", onFolderChanged,
             confirmTyped("*.txt")),
    };
    // A host form is passed along with the paths; every path is run on a form made by its own
    // factory.
    TOwnedPtr<TForm> host(new TForm(nullptr));
    ExpectFreedControlsLeftAlone(host.get(), paths);
}

}  // namespace
