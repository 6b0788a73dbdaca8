// The open and save dialogs run modally over a test folder, driven step by step, with the
// message boxes of the open/save form answered from the script.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "UiShellDialogs.h"
#include "UiShellOpenForm.h"
#include "shell_dialog_fixture.h"

// The open and save dialogs run the form modally over a folder holding Sub, a.txt and b.dat.
class FileDialogTest
    : public ShellFormDialogTest<TUiFileDialog, TUiShellOpenSaveForm, TUiOpenDialog> {
protected:
    void SetUp() override {
        ShellFormDialogTest::SetUp();
        dialog->SetInitialDir(root);
    }
    std::function<bool()> ListFilled(int count) {
        return [this, count] { return form && form->ShellList->Items()->Count() == count; };
    }
    std::function<bool()> Type(const AnsiString& text) {
        return [this, text] {
            form->edtFileName->SetText(text);
            return true;
        };
    }
    // Answers the message box shown by the form with the button (IDOK, IDYES, IDNO) and keeps
    // its text.
    std::function<bool()> Answer(int button) {
        return [this, button] {
            HWND box = nullptr;
            EnumThreadWindows(GetCurrentThreadId(), FindMessageBox, reinterpret_cast<LPARAM>(&box));
            if (!box) return false;
            char text[512] = "";
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            messages.push_back(text);
            PostMessageA(box, WM_COMMAND, button, 0);
            return true;
        };
    }
    // Whether the form is still open, with no message box over it.
    std::function<bool()> StillOpen() {
        return [this] { return form->Visible() && form->Showing(); };
    }

    static BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
        char name[16] = "";
        GetClassNameA(window, name, sizeof name);
        if (strcmp(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }

    std::vector<AnsiString> messages;
};

