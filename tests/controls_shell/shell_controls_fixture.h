// A shown form over the test's folder tree, for the shell tree, list and combo controls.
#pragma once

#include "UiShellLinks.h"
#include "UiShellMenus.h"
#include "shell_fixture.h"
#include "shown_form.h"

class ShellControlsTest : public ShellTreeTest {
protected:
    void SetUp() override {
        ShellTreeTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(30, 30, 760, 420);
        form->SetColor(clBtnFace);
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        form->Free();
        Application->ProcessMessages();
        ShellTreeTest::TearDown();
    }
    template <class T> T* AddControl(int left, int top, int width, int height) {
        T* control = new T(form);
        control->SetParent(form);
        control->SetBounds(left, top, width, height);
        return control;
    }
    TForm* form = nullptr;
};

inline AnsiString PidlPath(LPCITEMIDLIST pidl) { return ShellGetPathFromIdList(pidl); }

// The popup menu being tracked, or none while it is not up yet.
inline HWND TrackedMenuWindow() {
    for (HWND window = FindWindowExA(nullptr, nullptr, "#32768", nullptr); window;
         window = FindWindowExA(nullptr, window, "#32768", nullptr))
        if (IsWindowVisible(window)) return window;
    return nullptr;
}

// Chooses a command in the popup menu being tracked, as the user would: the command is put
// first in the menu, then selected and run with the keys.
inline void ChooseTrackedMenuCommand(UINT command) {
    HWND menuWindow = TrackedMenuWindow();
    auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, command, "Chosen");
    PostKey(menuWindow, VK_DOWN);
    PostKey(menuWindow, VK_RETURN);
}

// A timer's callback that chooses the shell's rename command in the menu a control tracks.
inline void CALLBACK ChooseRename(HWND, UINT, UINT_PTR id, DWORD) {
    if (!TrackedMenuWindow()) return;  // not up yet: the timer comes again
    KillTimer(nullptr, id);
    ChooseTrackedMenuCommand(kShellFirstCommand + kShellRenameOffset);
}

// A Send To entry that the Send To folder does not have: sending to it fails.
inline int MissingSendToEntry() {
    static const AnsiString folder = [] {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        const AnsiString made = ExcludeTrailingPathDelimiter(AnsiString(temp)) + "\\SendToGone";
        ForceDirectories(made);
        WriteTextFile(made + "\\Gone target.txt", "x");
        return made;
    }();
    ScanSendToFolder(folder, {"Gone target.txt"});
    return SendToList()->IndexOf("Gone target.txt");
}
