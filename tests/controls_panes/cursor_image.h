// The image of a cursor's masks, to tell cursors apart whatever their handles.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "cl_cursorfile.h"
#include "cl_types.h"

inline std::vector<uint8_t> CursorImage(HCURSOR cursor) {
    ICONINFO info = {};
    if (!cursor || !GetIconInfo(cursor, &info)) return {};
    BITMAP bitmap = {};
    GetObjectA(info.hbmMask, sizeof bitmap, &bitmap);
    std::vector<uint8_t> bits(bitmap.bmWidthBytes * bitmap.bmHeight);
    GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), bits.data());
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return bits;
}

// The image of the cursor the control sets over its client point `point`.
template <class Control> std::vector<uint8_t> CursorSetAt(Control* control, TPoint point) {
    const TPoint screen = control->ClientToScreen(point);
    SetCursorPos(screen.X, screen.Y);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    SendMessageA(control->WindowHandle(), WM_SETCURSOR,
                 reinterpret_cast<WPARAM>(control->WindowHandle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return CursorImage(GetCursor());
}

// The image of one of the library's cursor resources.
inline std::vector<uint8_t> ResourceCursorImage(const char* name) {
    HCURSOR cursor = LoadCursorFile(GetModuleHandleA(nullptr), name);
    std::vector<uint8_t> image = CursorImage(cursor);
    if (cursor) DestroyCursor(cursor);
    return image;
}
