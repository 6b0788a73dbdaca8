/*
 * Finds where each text drawn through TextOutA or ExtTextOutA lands, by patching the executable's
 * own gdi32 import slots so that those calls go to the Recorded wrappers. Each wrapper packs its
 * arguments and hands Record a callback that redraws the text. Record copies the target DC's text
 * state onto a private white page the size of the target bitmap, replays the text there, takes the
 * box of non-white pixels, and then the wrapper draws for real. The wrappers reach the recorder
 * and the original functions only through file-scope pointers, which the constructor sets and the
 * destructor clears.
 */
#include "text_ink.h"

#include <algorithm>
#include <cstring>

namespace {

using TextOutAFunction = BOOL(WINAPI*)(HDC, int, int, LPCSTR, int);
using ExtTextOutAFunction = BOOL(WINAPI*)(HDC, int, int, UINT, const RECT*, LPCSTR, UINT,
                                          const INT*);

// Hold what the import slots contained before patching; the wrappers and replay callbacks call
// through these so that they reach GDI rather than themselves.
TextOutAFunction realTextOutA = nullptr;
ExtTextOutAFunction realExtTextOutA = nullptr;
// Non-null only while a recorder is installed; otherwise the wrappers just forward the call.
TTextInkRecorder* recorder = nullptr;

// Arguments packed behind a const void* so that a captureless lambda, convertible to a plain
// function pointer, can replay the call.
struct TextOutCall {
    int X, Y;
    LPCSTR Text;
    int Count;
};

struct ExtTextOutCall {
    int X, Y;
    UINT Options;
    const RECT* Rect;
    LPCSTR Text;
    UINT Count;
    const INT* Dx;
};

// Null text or a non-positive count is forwarded unrecorded; the string takes exactly count bytes,
// so the text need not be nul-terminated.
BOOL WINAPI RecordedTextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    if (recorder && text && count > 0) {
        // Lives on this stack frame, which is enough because Record calls the callback before it
        // returns.
        const TextOutCall call{x, y, text, count};
        recorder->Record(dc, std::string(text, count),
                         [](HDC scratch, const void* c) {
                             const auto& t = *static_cast<const TextOutCall*>(c);
                             realTextOutA(scratch, t.X, t.Y, t.Text, t.Count);
                         },
                         &call);
    }
    return realTextOutA(dc, x, y, text, count);
}

BOOL WINAPI RecordedExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect,
                                LPCSTR text, UINT count, const INT* dx) {
    if (recorder && text && count > 0) {
        const ExtTextOutCall call{x, y, options, rect, text, count, dx};
        recorder->Record(dc, std::string(text, count),
                         [](HDC scratch, const void* c) {
                             const auto& t = *static_cast<const ExtTextOutCall*>(c);
                             // The glyphs only: an opaque box is the background's, not ink.
                             realExtTextOutA(scratch, t.X, t.Y, t.Options & ~ETO_OPAQUE, t.Rect,
                                             t.Text, t.Count, t.Dx);
                         },
                         &call);
    }
    return realExtTextOutA(dc, x, y, options, rect, text, count, dx);
}

// The program's import slot of `function` from gdi32.dll, found by name.
void** ImportSlot(const char* function) {
    // Only the main executable's import table is walked, so gdi32 calls made from inside other
    // modules are not redirected.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The descriptor array ends with an entry whose Name is zero.
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name; ++module) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "gdi32.dll") != 0)
            continue;
        // OriginalFirstThunk lists the imported names and FirstThunk the parallel slots the loader
        // filled, so both advance together.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // Imports by ordinal carry no name to match.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&slots->u1.Function);
        }
    }
    // Null when gdi32 does not supply this function by name.
    return nullptr;
}

void* Exchange(const char* function, void* replacement) {
    void** slot = ImportSlot(function);
    if (!slot) return nullptr;
    DWORD protection;
    // Import slots may be read-only, so the slot is made writable for the write and its old
    // protection put back.
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
    void* previous = *slot;
    *slot = replacement;
    VirtualProtect(slot, sizeof(void*), protection, &protection);
    // The displaced pointer is returned so that the destructor can write it back.
    return previous;
}

// The scratch DC takes the drawing state of `dc` that decides where the glyphs land.
void CopyTextState(HDC dc, HDC scratch) {
    // Font, alignment, spacing, transform, mapping, origins, current position and clip all move or
    // cut the glyphs, so each is copied.
    SelectObject(scratch, GetCurrentObject(dc, OBJ_FONT));
    SetTextAlign(scratch, GetTextAlign(dc));
    SetTextCharacterExtra(scratch, GetTextCharacterExtra(dc));
    SetGraphicsMode(scratch, GetGraphicsMode(dc));
    XFORM transform;
    if (GetGraphicsMode(dc) == GM_ADVANCED && GetWorldTransform(dc, &transform))
        SetWorldTransform(scratch, &transform);
    SetMapMode(scratch, GetMapMode(dc));
    SIZE size;
    POINT point;
    GetWindowExtEx(dc, &size);
    SetWindowExtEx(scratch, size.cx, size.cy, nullptr);
    GetViewportExtEx(dc, &size);
    SetViewportExtEx(scratch, size.cx, size.cy, nullptr);
    GetWindowOrgEx(dc, &point);
    SetWindowOrgEx(scratch, point.x, point.y, nullptr);
    GetViewportOrgEx(dc, &point);
    SetViewportOrgEx(scratch, point.x, point.y, nullptr);
    GetCurrentPositionEx(dc, &point);
    MoveToEx(scratch, point.x, point.y, nullptr);
    // GetClipRgn returns 1 only when dc has a clip region; otherwise the scratch DC is left
    // unclipped.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(dc, clip) == 1)
        SelectClipRgn(scratch, clip);
    else
        SelectClipRgn(scratch, nullptr);
    DeleteObject(clip);
    // Black glyphs on a white page, with no background fill, so that any pixel the text touches
    // shows as non-white.
    SetTextColor(scratch, RGB(0, 0, 0));
    SetBkColor(scratch, RGB(255, 255, 255));
    SetBkMode(scratch, TRANSPARENT);
}

}  // namespace

TTextInkRecorder::TTextInkRecorder() {
    scratch_ = CreateCompatibleDC(nullptr);
    recorder = this;
    // recorder is set before the slots change, so a wrapper never sees it null after installation.
    realTextOutA = reinterpret_cast<TextOutAFunction>(
        Exchange("TextOutA", reinterpret_cast<void*>(RecordedTextOutA)));
    realExtTextOutA = reinterpret_cast<ExtTextOutAFunction>(
        Exchange("ExtTextOutA", reinterpret_cast<void*>(RecordedExtTextOutA)));
}

TTextInkRecorder::~TTextInkRecorder() {
    // The slots are restored before recorder is cleared, so no further call reaches the wrappers.
    if (realTextOutA) Exchange("TextOutA", reinterpret_cast<void*>(realTextOutA));
    if (realExtTextOutA) Exchange("ExtTextOutA", reinterpret_cast<void*>(realExtTextOutA));
    recorder = nullptr;
    SelectObject(scratch_, GetStockObject(SYSTEM_FONT));
    if (page_) {
        SelectObject(scratch_, oldPage_);
        DeleteObject(page_);
    }
    DeleteDC(scratch_);
}

bool TTextInkRecorder::FitPage(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // The page is reused while the bitmap size stays the same.
    if (page_ && width == width_ && height == height_) return true;
    if (page_) {
        SelectObject(scratch_, oldPage_);
        DeleteObject(page_);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y begins at bits_ + y * width, as InkBox
    // assumes; 32-bit pixels leave no row padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    page_ = CreateDIBSection(scratch_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                             nullptr, 0);
    oldPage_ = SelectObject(scratch_, page_);
    width_ = width;
    height_ = height;
    return page_ != nullptr;
}

TRect TTextInkRecorder::InkBox() const {
    // Waits for queued GDI drawing to reach the DIB bits before they are read.
    GdiFlush();
    // The box starts inverted: with width 40, left is 40 and right is 0, and one ink pixel at x =
    // 3 makes left 3 and right 4. A page with no ink keeps right ≤ left and yields an empty TRect.
    int left = width_, top = height_, right = 0, bottom = 0;
    for (int y = 0; y < height_; ++y) {
        const DWORD* row = bits_ + static_cast<size_t>(y) * width_;
        for (int x = 0; x < width_; ++x)
            if ((row[x] & 0xFFFFFFu) != 0xFFFFFFu) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    }
    return right > left ? TRect(left, top, right, bottom) : TRect();
}

void TTextInkRecorder::Record(HDC dc, const std::string& text,
                              void (*draw)(HDC scratch, const void* call), const void* call) {
    BITMAP bitmap{};
    HGDIOBJ target = GetCurrentObject(dc, OBJ_BITMAP);
    // Only DCs with a selected bitmap are measured; the page matches that bitmap's size.
    if (!target || !GetObjectA(target, sizeof(bitmap), &bitmap)) return;
    if (!FitPage(bitmap.bmWidth, bitmap.bmHeight)) return;
    std::fill(bits_, bits_ + static_cast<size_t>(width_) * height_, 0xFFFFFFu);
    // SaveDC and RestoreDC undo the copied state, so each text starts from a clean scratch DC.
    const int saved = SaveDC(scratch_);
    CopyTextState(dc, scratch_);
    draw(scratch_, call);
    RestoreDC(scratch_, saved);
    const TRect box = InkBox();
    // Texts that leave no ink, such as spaces or clipped-out text, are dropped.
    if (box.Width() > 0) inks_.push_back({text, box, dc});
}

// Compares every pair on the same DC; edges are exclusive, so boxes that merely touch (a.Right 10,
// b.Left 10) do not count, and the later text is named first.
std::vector<std::string> OverlappingTexts(const std::vector<TTextInk>& inks) {
    std::vector<std::string> overlaps;
    for (size_t i = 0; i < inks.size(); ++i)
        for (size_t j = i + 1; j < inks.size(); ++j) {
            const TRect& a = inks[i].Box;
            const TRect& b = inks[j].Box;
            if (inks[i].Dc == inks[j].Dc && a.Left < b.Right && b.Left < a.Right &&
                a.Top < b.Bottom && b.Top < a.Bottom)
                overlaps.push_back("\"" + inks[j].Text + "\" over \"" + inks[i].Text + "\"");
        }
    return overlaps;
}
