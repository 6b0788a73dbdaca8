// The folder dialog: browse flags, shell display names, selecting a folder without the browser,
// and the real browser answered OK (it opens at the current path) and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "FolderDialog.h"
#include "cl_lists.h"
#include "cl_sys.h"
#include "test_pump.h"

#include <commctrl.h>

namespace {

using Texts = std::vector<std::string>;

// Each case sets the whole option set, so the flags come from that set alone; together the cases
// tie bfOnlyDirs to 0x0001, bfComputer to 0x1000, bfPrinter to 0x2000 and the domain and ancestor
// pair to 0x000A, while bfStatusText adds no bit: 0x1000 + 0x2000 + 0x000A + 0x0001 gives the
// 0x300B of the last case.
TEST(FolderDialogFlags, EachOptionSetsItsShellFlagAndStatusTextNone) {
    struct Case {
        TBrowseFolderOptions options;
        UINT flags;
    };
    const Case cases[] = {
        {{}, 0},
        {{bfStatusText}, 0},
        {{bfOnlyDirs}, 0x0001},
        {{bfComputer, bfOnlyDirs}, 0x1001},
        {{bfPrinter}, 0x2000},
        {{bfNotBelowDomain, bfFSAncestors}, 0x000A},
        {{bfComputer, bfPrinter, bfNotBelowDomain, bfFSAncestors, bfOnlyDirs, bfStatusText},
         0x300B},
    };
    TOwnedPtr<TFolderDialog> dialog(new TFolderDialog(nullptr));
    // A new dialog's options are bfOnlyDirs alone, so it already yields 0x0001 before any
    // SetOptions call.
    EXPECT_EQ(dialog->BuildBrowseFlags(), 0x0001u);
    for (const Case& c : cases) {
        dialog->SetOptions(c.options);
        EXPECT_EQ(dialog->BuildBrowseFlags(), c.flags) << c.flags;
    }
}

TEST(FolderDialogNames, DisplayNamesOfEveryKindAndAnUnknownKind) {
    STRRET inline_{};
    inline_.uType = STRRET_CSTR;
    lstrcpyA(inline_.cStr, "C:\\Inline");
    EXPECT_EQ(StrRetText(inline_, nullptr), "C:\\Inline");

    // The offset kind reads its text from the id list passed as the second argument, counted
    // uOffset bytes from its start; the bytes before that offset are never read as text.
    const char idList[] = "\x08\x00xyC:\\Offset";
    STRRET offset{};
    offset.uType = STRRET_OFFSET;
    offset.uOffset = 4;
    EXPECT_EQ(StrRetText(offset, reinterpret_cast<LPCITEMIDLIST>(idList)), "C:\\Offset");

    STRRET wide{};
    wide.uType = STRRET_WSTR;
    const wchar_t text[] = L"C:\\Wide";
    wide.pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof text));
    memcpy(wide.pOleStr, text, sizeof text);
    EXPECT_EQ(StrRetText(wide, nullptr), "C:\\Wide");
    // For the wide kind StrRetText takes over the task-memory buffer and clears pOleStr, so the
    // caller must not free it again.
    EXPECT_EQ(wide.pOleStr, nullptr);

    STRRET unknown{};
    // A kind outside the three known ones yields a message naming the number rather than failing.
    unknown.uType = 7;
    EXPECT_EQ(StrRetText(unknown, nullptr), "Unrecognized uType: 7");
}

// A folder with two files and a sub-folder, removed again at the end.
class FolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id in the folder name keeps test processes that run at the same time apart.
        folder = ExcludeTrailingPathDelimiter(temp) + "\\folder dialog " +
                 IntToStr(static_cast<int>(GetCurrentProcessId()));
        other = folder + "\\sub";
        ASSERT_TRUE(ForceDirectories(other));
        for (const char* name : {"\\b.dat", "\\a.txt", "\\sub\\c.txt"}) {
            const AnsiString path = folder + name;
            WriteFileWhole(path, "x", 1);
        }
        dialog = new TFolderDialog(nullptr);
    }
    void TearDown() override {
        // The dialog is freed before its files are removed, and the sub-folder goes before its
        // parent because RemoveDirectoryA only removes an empty directory.
        dialog->Free();
        for (const char* name : {"\\b.dat", "\\a.txt", "\\sub\\c.txt"})
            DeleteFileA((folder + name).c_str());
        RemoveDirectoryA(other.c_str());
        RemoveDirectoryA(folder.c_str());
    }

    Texts Items() const {
        Texts items;
        for (int i = 0; i < dialog->Items()->Count(); ++i)
            items.push_back(dialog->Items()->Strings(i).c_str());
        // Sorting makes the comparison independent of the order in which the dialog lists files;
        // FilesOf keeps the order given, so callers pass names already sorted.
        std::sort(items.begin(), items.end());
        return items;
    }
    Texts FilesOf(const AnsiString& dir, std::initializer_list<const char*> names) const {
        Texts files;
        for (const char* name : names) files.push_back((dir + "\\" + name).c_str());
        return files;
    }

    AnsiString folder, other;
    TFolderDialog* dialog = nullptr;
};

TEST_F(FolderDialogTest, NewDialogHasItsDefaults) {
    EXPECT_EQ(dialog->Path(), "");
    EXPECT_EQ(dialog->Title(), "");
    EXPECT_EQ(dialog->RootDir(), "");
    EXPECT_EQ(dialog->Items()->Count(), 0);
    EXPECT_EQ(dialog->Options(), TBrowseFolderOptions{bfOnlyDirs});
    dialog->SetControlVersion("2.0");
    // The control version is fixed: setting it has no effect.
    EXPECT_EQ(dialog->ControlVersion(), "1.00.00");
}

TEST_F(FolderDialogTest, SetPathListsTheFilesOnlyAndAFolderThatIsNotThereChangesNothing) {
    dialog->SetPath(folder);
    EXPECT_EQ(dialog->Path(), folder);
    // The sub-folder is not listed, only the two files.
    EXPECT_EQ(Items(), FilesOf(folder, {"a.txt", "b.dat"}));

    dialog->SetPath(other);
    EXPECT_EQ(dialog->Path(), other);
    EXPECT_EQ(Items(), FilesOf(other, {"c.txt"}));

    // A folder that does not exist leaves both the path and the listed files from the previous
    // call.
    dialog->SetPath(folder + "\\no such folder");
    EXPECT_EQ(dialog->Path(), other);
    EXPECT_EQ(Items(), FilesOf(other, {"c.txt"}));
}

TEST_F(FolderDialogTest, SetRootKeepsTheFolderTextAndAnEmptyTextLeavesTheText) {
    dialog->SetRoot(folder);
    EXPECT_EQ(dialog->RootDir(), folder);
    dialog->SetRoot("");
    EXPECT_EQ(dialog->RootDir(), folder);
    dialog->SetRoot(folder + "\\no such folder");
    EXPECT_EQ(dialog->RootDir(), folder + "\\no such folder");
}

// Answers the first dialog box the GUI thread shows with `button`, after noting its texts and
// the texts of its folder tree's top item and selected item. The box fills its tree after it
// shows: the answer waits for the tree's top item, and for a selected item when one is awaited.
class BrowserAnswerer {
public:
    // A loaded machine shows the box and fills its tree late; the waits end as soon as they can.
    static constexpr ULONGLONG Patience = 60000;

    // guiThread_ is the thread that builds the answerer, which must be the one that then calls
    // Execute; thread_ is declared last, so the other members are set before Run starts on it.
    explicit BrowserAnswerer(int button, bool awaitSelection = false)
        : guiThread_(GetCurrentThreadId()),
          awaitSelection_(awaitSelection),
          thread_([this, button] { Run(button); }) {}
    // Joining here means a scope holding the answerer ends only after the answer thread has
    // finished writing the texts it noted.
    ~BrowserAnswerer() { thread_.join(); }
    bool Answered() const { return answered_; }
    const Texts& Shown() const { return shown_; }
    const std::string& TopFolder() const { return topFolder_; }
    const std::string& SelectedFolder() const { return selectedFolder_; }

private:
    void Run(int button) {
        const ULONGLONG deadline = GetTickCount64() + Patience;
        // Polls every 20 ms until a visible dialog box shows on the GUI thread; if none shows by
        // the deadline, nothing is posted and Answered stays false.
        while (!answered_ && GetTickCount64() < deadline) {
            Sleep(20);
            HWND browser = FindBrowser();
            if (!browser) continue;
            AwaitTree(browser);
            EnumChildWindows(browser, &BrowserAnswerer::NoteText, reinterpret_cast<LPARAM>(this));
            NoteTree(FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr));
            // The button id is sent as a command, as if that button had been pressed, and the post
            // does not wait for the dialog.
            PostMessageA(browser, WM_COMMAND, button, 0);
            answered_ = true;
        }
    }
    void AwaitTree(HWND browser) const {
        const ULONGLONG deadline = GetTickCount64() + Patience;
        while (GetTickCount64() < deadline) {
            HWND tree = FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr);
            // On timeout the wait simply returns, and the texts are noted from whatever the tree
            // holds then.
            if (tree && Item(tree, TVGN_ROOT) && (!awaitSelection_ || Item(tree, TVGN_CARET))) {
                if (!awaitSelection_) Sleep(500);  // time for a selection that should not come
                return;
            }
            Sleep(20);
        }
    }
    static HTREEITEM Item(HWND tree, UINT which) {
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, which, 0));
    }
    HWND FindBrowser() const {
        HWND found = nullptr;
        EnumThreadWindows(guiThread_, &BrowserAnswerer::NoteBrowser,
                          reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // Matches the standard dialog box class and only a visible window; returning FALSE stops the
    // enumeration at the first match.
    static BOOL CALLBACK NoteBrowser(HWND window, LPARAM data) {
        char name[16] = {};
        GetClassNameA(window, name, sizeof name);
        if (lstrcmpA(name, "#32770") || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    void NoteTree(HWND tree) {
        if (!tree) return;
        topFolder_ = ItemText(tree, TVGN_ROOT);
        selectedFolder_ = ItemText(tree, TVGN_CARET);
    }
    // With no such item the buffer stays empty, which is how a missing selection shows as an empty
    // string.
    static std::string ItemText(HWND tree, UINT which) {
        char text[MAX_PATH] = {};
        TVITEMA item{};
        item.mask = TVIF_TEXT;
        item.hItem = Item(tree, which);
        item.pszText = text;
        item.cchTextMax = sizeof text;
        if (item.hItem) SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // Every child with non-empty text is kept, so the title label shown in the box appears among
    // these texts.
    static BOOL CALLBACK NoteText(HWND child, LPARAM data) {
        char text[256] = {};
        GetWindowTextA(child, text, sizeof text);
        if (*text) reinterpret_cast<BrowserAnswerer*>(data)->shown_.push_back(text);
        return TRUE;
    }

    DWORD guiThread_;
    bool awaitSelection_;
    std::atomic<bool> answered_{false};
    Texts shown_;
    std::string topFolder_;
    std::string selectedFolder_;
    std::thread thread_;
};

TEST_F(FolderDialogTest, BrowserOpensAtThePathAndOkReturnsItWithItsFiles) {
    dialog->SetTitle("Choose the pictures folder");
    dialog->SetPath(other);
    bool chosen = false;
    Texts shown;
    std::string selected;
    {
        // Awaiting the selection lets the box finish selecting the current path before OK is sent;
        // the block makes the answerer join before the dialog's state is checked.
        BrowserAnswerer answerer(IDOK, true);
        chosen = dialog->Execute();
        EXPECT_TRUE(answerer.Answered());
        shown = answerer.Shown();
        selected = answerer.SelectedFolder();
    }
    EXPECT_TRUE(chosen);
    // The tree shows the last part of the path, so "sub" proves the browser opened at the path set
    // before.
    EXPECT_EQ(selected, "sub");
    EXPECT_EQ(dialog->Path(), other);
    EXPECT_EQ(Items(), FilesOf(other, {"c.txt"}));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Choose the pictures folder"), shown.end());
}

TEST_F(FolderDialogTest, CancelAfterAnEarlierChoiceEmptiesThePath) {
    dialog->SetPath(folder);
    {
        BrowserAnswerer answerer(IDCANCEL);
        EXPECT_FALSE(dialog->Execute());
        EXPECT_TRUE(answerer.Answered());
    }
    // Cancel clears the path even though one was set before the browser opened.
    EXPECT_EQ(dialog->Path(), "");
}

// A folder the shell cannot open drops the earlier selection, though the path text stays.
TEST_F(FolderDialogTest, AfterAFolderThatIsNotThereTheBrowserOpensWithoutASelection) {
    dialog->SetPath(other);
    dialog->SetPath(folder + "\\no such folder");
    EXPECT_EQ(dialog->Path(), other);
    BrowserAnswerer answerer(IDCANCEL);
    EXPECT_FALSE(dialog->Execute());
    EXPECT_TRUE(answerer.Answered());
    // Without the awaited selection the answerer still waits half a second, so an empty text here
    // means no item was selected in that time.
    EXPECT_EQ(answerer.SelectedFolder(), "");
}

// The browser's tree starts at the root folder; an empty root, or one the shell cannot open,
// starts it at the desktop.
TEST_F(FolderDialogTest, TheBrowserStartsAtTheRootFolder) {
    struct Case {
        const char* root;
        const char* top;
    };
    // The tree's top item shows only the last part of the root path, e.g. "folder dialog 1234" for
    // a root ending in that folder.
    const std::string folderName = folder.SubString(folder.LastDelimiter("\\") + 1,
                                                    folder.Length()).c_str();
    const AnsiString missing = folder + "\\no such folder";
    const std::pair<AnsiString, std::string> cases[] = {
        {folder, folderName}, {"", "Desktop"}, {missing, "Desktop"}, {other, "sub"}};
    for (const auto& [root, top] : cases) {
        dialog->SetRoot(root);
        BrowserAnswerer answerer(IDCANCEL);
        EXPECT_FALSE(dialog->Execute());
        EXPECT_TRUE(answerer.Answered());
        EXPECT_EQ(answerer.TopFolder(), top) << root.c_str();
    }
    // An empty root leaves the text unchanged, so after the last case the root text is the
    // sub-folder.
    EXPECT_EQ(dialog->RootDir(), other);
}

}  // namespace
