// The ways a held mouse button's window loses the mouse before the release: another window takes
// the capture, the system cancels the mode, or a modal box opens.
#pragma once

#include <functional>
#include <vector>

#include "cl_forms.h"

struct TMouseLoss {
    const char* what;
    // `holder` is the window that holds the capture for the press.
    std::function<void(HWND holder)> lose;
};

inline std::vector<TMouseLoss> MouseLosses() {
    return {
        {"another window takes the capture",
         [](HWND) {
             HWND other = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                        nullptr);
             SetCapture(other);
             DestroyWindow(other);
         }},
        {"the system's cancel mode",
         [](HWND holder) { SendMessageA(holder, WM_CANCELMODE, 0, 0); }},
        {"a modal box opens",
         [](HWND) {
             auto* box = new TForm(nullptr);
             box->OnShow = [box](TObject*) { box->SetModalResult(mrOk); };
             box->ShowModal();
             box->Free();
         }},
    };
}
