// The select-folder dialog and form: a folder chosen in a modal run, the status bar and its
// path shortening, the tool buttons, the layout.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiBitBtn.h"
#include "UiShellFolderForm.h"
#include "UiShellTree.h"
#include "UiToolButton.h"
#include "cl_except.h"
#include "cl_extctrls.h"
#include "cl_treeview.h"
#include "freeing_paths.h"
#include "shell_dialog_fixture.h"
#include "raised_by.h"
#include "shown_form.h"

namespace {

// Measures width in characters, so every limit below is a character count.
int CharCount(const AnsiString& text) { return text.Length(); }

// Each step drops one more leading folder after the drive as "...", then drops the drive, then the
// "...\", leaving only the name.
TEST(ShellFolderFormPath, LeadingFoldersGoFirstThenTheDriveThenAllButTheName) {
    const AnsiString path = "C:\\Program Files\\Common\\Shared\\readme.txt";
    const char* const steps[] = {"C:\\Program Files\\Common\\Shared\\readme.txt",
                                 "C:\\...\\Common\\Shared\\readme.txt",
                                 "C:\\...\\Shared\\readme.txt",
                                 "C:\\...\\readme.txt",
                                 "...\\readme.txt",
                                 "readme.txt"};
    for (const char* step : steps) {
        const int limit = AnsiString(step).Length();
        EXPECT_EQ(ShortenPathToWidth(path, limit, CharCount), step) << limit;
        // One character more gives the same result, because each longer step is more than one
        // character longer.
        EXPECT_EQ(ShortenPathToWidth(path, limit + 1, CharCount), step) << limit + 1;
    }
    // The name itself is never cut, even for a limit of 0.
    EXPECT_EQ(ShortenPathToWidth(path, 0, CharCount), "readme.txt");
}

TEST(ShellFolderFormPath, PathsWithoutDriveOrFoldersShortenAsFarAsTheyCan) {
    // "C:\Windows" is 10 characters, so limit 9 drops the backslash: "C:Windows". Limit 2 falls
    // back to "Windows" although it is still too wide. A name alone stays whole. For the UNC path,
    // limit 17 fits "\...\share\folder" at exactly 1+3+1+5+1+6 = 17, and limit 10 fits
    // "...\folder".
    struct Case {
        const char* path;
        int limit;
        const char* shown;
    } const cases[] = {{"C:\\", 1, ""},
                       {"C:\\Windows", 9, "C:Windows"},
                       {"C:\\Windows", 2, "Windows"},
                       {"readme.txt", 3, "readme.txt"},
                       {"\\\\server\\share\\folder", 17, "\\...\\share\\folder"},
                       {"\\\\server\\share\\folder", 10, "...\\folder"},
                       {"\\\\server\\share\\folder", 6, "folder"}};
    for (const Case& c : cases)
        EXPECT_EQ(ShortenPathToWidth(c.path, c.limit, CharCount), c.shown) << c.path;
}

class SelectFolderDialogTest
    : public ShellFormDialogTest<TUiSelectFolderDialog, TUiSelectFolderForm> {
protected:
    // The step sets the form's path and succeeds only if the form reports the same path back,
    // compared ignoring case.
    std::function<bool()> Select(const AnsiString& path) {
        return [this, path] {
            form->SetSelectedPathname(path);
            return SameText(form->GetSelectedPathname(), path);
        };
    }
};

// An OK run keeps the chosen folder and returns true; a Cancel run returns false and keeps the
// folder chosen before.
TEST_F(SelectFolderDialogTest, ChosenFolderIsKeptAndCancelKeepsThePreviousOne) {
    dialog->SetSelectedPathName(Path("Sub"));
    std::vector<AnsiString> changes;
    dialog->OnSelChange = [&](TObject*, LPCITEMIDLIST pidl) {
        changes.push_back(ShellGetPathFromIdList(pidl));
    };
    AnsiString shownFirst, status, caption;
    // Starts at the hourglass so that equality with crDefault proves the step ran and found the
    // default cursor.
    TCursor cursor = crHourGlass;
    EXPECT_TRUE(Run({[&] {
                         shownFirst = form->GetSelectedPathname();
                         caption = form->Caption();
                         cursor = Screen->Cursor();
                         return true;
                     },
                     Select(Path("Sub\\Inner")),
                     [&] {
                         status = form->GetStatus();
                         return true;
                     },
                     Press(mrOk)}));
    EXPECT_TRUE(SameText(shownFirst, Path("Sub")));
    // The caption without a title set; the second run shows that a set title replaces it.
    EXPECT_EQ(caption, "Browse for Folder");
    EXPECT_EQ(cursor, crDefault);
    EXPECT_TRUE(SameText(dialog->GetSelectedPathName(), Path("Sub\\Inner")));
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(SameText(changes.back(), Path("Sub\\Inner")));
    // Pos returns 0 when the text is absent, so this checks that the status bar mentions the
    // chosen folder.
    EXPECT_NE(status.Pos("Inner"), 0) << status.c_str();

    dialog->SetTitle("Pick one");
    EXPECT_FALSE(Run({[&] {
                          caption = form->Caption();
                          return true;
                      },
                      Select(Path("Sub")), Press(mrCancel)}));
    EXPECT_EQ(caption, "Pick one");
    EXPECT_TRUE(SameText(dialog->GetSelectedPathName(), Path("Sub\\Inner")));
}

TEST_F(SelectFolderDialogTest, StatusAndOkButtonReachTheRunningForm) {
    // The inner catch checks the message and then rethrows, so EXPECT_THROW still sees the
    // exception.
    EXPECT_THROW(
        {
            try {
                dialog->GetOkEnabled();
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "TUiSelectFolderDialog form not active");
                throw;
            }
        },
        Exception);
    EXPECT_THROW(dialog->SetOkEnabled(false), Exception);
    dialog->SetStatus("Where to?");
    AnsiString shownStatus, laterStatus;
    bool okEnabled = true;
    // During a run, status and OK-enabled set on the dialog reach the form, and the dialog's
    // getter reads back from the form's button.
    Run({[&] {
             shownStatus = form->GetStatus();
             dialog->SetStatus("Somewhere");
             laterStatus = form->GetStatus();
             dialog->SetOkEnabled(false);
             okEnabled = form->btnOk->Enabled() && dialog->GetOkEnabled();
             return true;
         },
         Press(mrCancel)});
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(laterStatus, "Somewhere");
}

// With default options the create and delete buttons are hidden and flat, and the tree starts 8
// pixels down. With sfdoCreateDeleteButtons they show, are not flat, and push the tree to 4 + 24 +
// 4 = 32.
TEST_F(SelectFolderDialogTest, ToolButtonsFollowTheOptionsAndTheSelection) {
    bool visible = true, flat = false;
    int treeTop = 0;
    Run({[&] {
             visible = form->btnNewFolder->Visible() || form->btnDeleteFolder->Visible();
             flat = form->btnNewFolder->Flat() && form->btnDeleteFolder->Flat();
             treeTop = form->ShellTree->Top();
             return true;
         },
         Press(mrCancel)});
    EXPECT_FALSE(visible);
    EXPECT_TRUE(flat);
    EXPECT_EQ(treeTop, 8);

    // The selections checked below: a folder in the tree allows both buttons, Drives (which has no
    // file-system path) allows neither, and the first node allows create but not delete.
    dialog->SetOptions({sfdoCreateDeleteButtons, sfdoCreateFolderIcon});
    TUiShellLocator drives;
    drives.SetCSIDL(csidlDrives);
    struct State {
        bool create, remove;
    } onFolder{}, onDrives{}, onFirst{};
    int deleteImage = 0;
    auto buttons = [this](State& state) {
        return [this, &state] {
            state = {form->btnNewFolder->Enabled(), form->btnDeleteFolder->Enabled()};
            return true;
        };
    };
    Run({[&] {
             visible = form->btnNewFolder->Visible() && form->btnDeleteFolder->Visible();
             flat = form->btnNewFolder->Flat() || form->btnDeleteFolder->Flat();
             treeTop = form->ShellTree->Top();
             deleteImage = form->btnDeleteFolder->ImageIndex();
             return true;
         },
         Select(Path("Sub")), buttons(onFolder),
         [&] {
             // The step succeeds only once a node is selected and it has an empty path name.
             form->ShellTree->SetSelectedFolder(&drives);
             return form->ShellTree->Selected() && form->ShellTree->GetSelectedPathName().IsEmpty();
         },
         buttons(onDrives),
         [&] {
             // Collapsing first makes the first node's absolute index 0, which the step checks
             // before reading the buttons.
             form->ShellTree->Selected()->Collapse(true);
             form->ShellTree->Items()->GetFirstNode()->SetSelected(true);
             return form->ShellTree->Selected()->AbsoluteIndex() == 0;
         },
         buttons(onFirst), Press(mrCancel)});
    EXPECT_TRUE(visible);
    EXPECT_FALSE(flat);
    EXPECT_EQ(deleteImage, -1);
    EXPECT_EQ(treeTop, form ? 4 + 24 + 4 : 0);
    EXPECT_TRUE(onFolder.create && onFolder.remove);
    EXPECT_FALSE(onDrives.create || onDrives.remove);
    EXPECT_TRUE(onFirst.create);
    EXPECT_FALSE(onFirst.remove);
}

TEST_F(SelectFolderDialogTest, CreateButtonMakesAFolderInTheSelectedOne) {
    dialog->SetOptions({sfdoCreateDeleteButtons});
    dialog->SetSelectedPathName(Path("Sub\\Inner"));
    Run({[&] {
             form->btnNewFolder->Click();
             return true;
         },
         [&] {
             // Ends any label edit the click started, so the folder is left on disk before Cancel.
             if (form->ShellTree->IsEditing()) form->ShellTree->Selected()->EndEdit(true);
             return true;
         },
         Press(mrCancel)});
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((Path("Sub\\Inner") + "\\*").c_str(), &found);
    int folders = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Skips "." and "..". Inner starts empty, so exactly one folder means the click made
            // one.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.')
                ++folders;
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    EXPECT_EQ(folders, 1);
}

// Answers the shell's confirmation of a delete with Yes.
void CALLBACK ConfirmShellQuestion(HWND, UINT, UINT_PTR, DWORD) {
    // FindDialogBox matches the thread's visible standard dialog box; IDYES is posted so that the
    // shell's modal loop handles it.
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialogBox, reinterpret_cast<LPARAM>(&box));
    if (box) PostMessageA(box, WM_COMMAND, IDYES, 0);
}

TEST_F(SelectFolderDialogTest, DeleteButtonRemovesTheSelectedFolder) {
    dialog->SetOptions({sfdoCreateDeleteButtons});
    dialog->SetSelectedPathName(Path("Sub\\Inner"));
    Run({[&] {
             // The timer has no window, so it fires from the modal loop the shell runs during the
             // click. It is set before the click because the click does not return until the
             // question is answered, and it is killed after.
             const UINT_PTR confirmer = SetTimer(nullptr, 0, 50, ConfirmShellQuestion);
             form->btnDeleteFolder->Click();
             KillTimer(nullptr, confirmer);
             return true;
         },
         [&] { return !DirectoryExists(Path("Sub\\Inner")); }, Press(mrCancel)});
    EXPECT_FALSE(DirectoryExists(Path("Sub\\Inner")));
}

TEST_F(SelectFolderDialogTest, FormKeepsItsLayoutAndMinimumSize) {
    TRect treeBounds, okBounds, cancelBounds;
    int clientWidth = 0, panelTop = 0;
    MINMAXINFO limits = {};
    dialog->SetFormWidth(600);
    dialog->SetFormHeight(500);
    Run({[&] {
             // Sent directly so that the form's own handler fills in its minimum track size.
             SendMessageA(form->WindowHandle(), WM_GETMINMAXINFO, 0,
                          reinterpret_cast<LPARAM>(&limits));
             treeBounds = form->ShellTree->BoundsRect();
             okBounds = form->btnOk->BoundsRect();
             cancelBounds = form->btnCancel->BoundsRect();
             clientWidth = form->ClientWidth();
             panelTop = form->ButtonPanel->Top();
             return true;
         },
         Press(mrOk)});
    // The form's minimum tracking size is 366 by 340.
    EXPECT_EQ(limits.ptMinTrackSize.x, 366);
    EXPECT_EQ(limits.ptMinTrackSize.y, 340);
    // The tree is 24 pixels narrower than the 600-pixel form, ends 4 above the button panel, and
    // the buttons sit 8 apart with Cancel 8 from the right edge.
    EXPECT_EQ(treeBounds.Width(), 600 - 24);
    EXPECT_EQ(treeBounds.Bottom, panelTop - 4);
    EXPECT_EQ(cancelBounds.Right, clientWidth - 8);
    EXPECT_EQ(okBounds.Right, cancelBounds.Left - 8);
    // The size set on the dialog is still reported after the run.
    EXPECT_EQ(dialog->FormWidth(), 600);
    EXPECT_EQ(dialog->FormHeight(), 500);
}

// The form is freed after its run; an error raised while it is freed reaches the caller.
TEST_F(SelectFolderDialogTest, AnErrorFreeingTheFormReachesTheCaller) {
    // Captured by the step because the error escapes Run, and the form must still be reached
    // afterwards.
    TUiSelectFolderForm* shown = nullptr;
    const auto failOnDestroy = [&] {
        shown = form;
        form->OnDestroy = [](TObject*) { throw Exception("Cannot close"); };
        return true;
    };
    EXPECT_EQ(RaisedBy([&] { Run({failOnDestroy, Press(mrCancel)}); }), "Cannot close");
    // Stops the test before the dereference if the step never ran.
    ASSERT_NE(shown, nullptr);
    shown->OnDestroy = nullptr;
    shown->Free();
}

// The form freed by a handler of its own events: showing (the class library's event or the
// form's own, also modally), hiding, and a selection in its tree, the first one included.
TEST(SelectFolderFormFreed, AFormFreedByItsOwnEventIsLeftAlone) {
    using Arm = std::function<void(TUiSelectFolderForm*, const TNotifyEvent&)>;
    // Builds each path's form with no owner, shown first or not, and arms the given event with the
    // handler that frees it.
    const auto form = [](bool shown, Arm arm) {
        return [shown, arm](TForm*, const TNotifyEvent& free) -> TControl* {
            auto* created = new TGuarded<TUiSelectFolderForm>(nullptr);
            if (shown) created->Show();
            arm(created, free);
            return created;
        };
    };
    const auto showing = [&form](const char* name, Arm arm, bool modally) {
        // Showing paths start from a hidden form and then show it, modally or not.
        return FreeingPath{name, form(false, arm), ShowsTheForm(modally)};
    };
    const auto hiding = [&form](const char* name, Arm arm) {
        // Hiding paths show the form on creation, so the hide is what fires the armed event.
        return FreeingPath{name, form(true, arm), [](TControl* c) { c->Hide(); }};
    };
    const Arm onShow = [](TUiSelectFolderForm* f, const TNotifyEvent& free) { f->OnShow = free; };
    const Arm onFormShow = [](TUiSelectFolderForm* f, const TNotifyEvent& free) {
        f->OnFormShow = free;
    };
    const Arm onSelChange = [](TUiSelectFolderForm* f, const TNotifyEvent& free) {
        // Adapts the selection event to the freeing handler, passing only the sender and dropping
        // the identifier list.
        f->OnSelChange = [free](TObject* sender, LPCITEMIDLIST) { free(sender); };
    };
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The temporary folder without its trailing backslash is the path the last case selects on a
    // form that is already shown.
    const AnsiString tempDir = ExcludeTrailingPathDelimiter(temp);
    const std::vector<FreeingPath> paths = {
        showing("OnShow", onShow, false),
        showing("OnFormShow", onFormShow, false),
        showing("OnShow, modally", onShow, true),
        showing("OnFormShow, modally", onFormShow, true),
        hiding("OnHide", [](TUiSelectFolderForm* f, const TNotifyEvent& free) { f->OnHide = free; }),
        hiding("OnFormClose",
               [](TUiSelectFolderForm* f, const TNotifyEvent& free) { f->OnFormClose = free; }),
        showing("OnSelChange as the tree fills", onSelChange, false),
        FreeingPath{"OnSelChange on a new selection", form(true, onSelChange),
                    [tempDir](TControl* c) {
                        static_cast<TUiSelectFolderForm*>(c)->SetSelectedPathname(tempDir);
                    }},
    };
    TOwnedPtr<TForm> host(new TForm(nullptr));
    ExpectFreedControlsLeftAlone(host.get(), paths);
}

}  // namespace
