// Controls of the class library's tests placed on a parent, and the window class their windows
// are made of.
#pragma once

#include <windows.h>

#include <string>

#include "cl_controls.h"

// A new control of class T owned by `owner`, on `parent` at (x, y), w by h.
template <class T> T* Place(TComponent* owner, TWinControl* parent, int x, int y, int w, int h) {
    T* control = new T(owner);
    control->SetParent(parent);
    control->SetBounds(x, y, w, h);
    return control;
}

// The window's class name in capitals.
inline std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return CharUpperA(name);
}
