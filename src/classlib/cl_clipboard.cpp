/*
 * Wraps the Windows clipboard in one shared TClipboard. Open and Close are counted, so nested
 * operations open it only once. Each operation here opens it through a scoped guard, with a hidden
 * message-only window, made on first use, as owner. Text goes in and out as CF_TEXT global memory.
 * Graphics and pictures use their clipboard-format load and save, with a palette beside them when
 * one exists.
 */
#include "cl_clipboard.h"

#include <cstring>

namespace {

TClipboard* theClipboard = nullptr;
const char kOwnerClass[] = "ClassLibClipboardOwner";

// Open and Close around one clipboard operation.
class OpenedClipboard {
public:
    // If Open throws, the guard is never built and Close is not called.
    explicit OpenedClipboard(TClipboard* clipboard) : clipboard_(clipboard) { clipboard_->Open(); }
    ~OpenedClipboard() { clipboard_->Close(); }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;

private:
    TClipboard* clipboard_;
};

}  // namespace

TClipboard::~TClipboard() {
    // The owner window exists only after OwnerWindow has run.
    if (window_) DestroyWindow(window_);
}

HWND TClipboard::OwnerWindow() {
    if (!window_) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kOwnerClass;
        // The result is ignored: a second TClipboard registers the same class again, and window
        // creation uses the class already there.
        RegisterClassA(&windowClass);
        // HWND_MESSAGE gives a message-only window, never shown, that only serves as clipboard
        // owner.
        window_ = CreateWindowExA(0, kOwnerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, nullptr);
    }
    return window_;
}

void TClipboard::Open() {
    if (openCount_ == 0) {
        HWND owner = OwnerWindow();
        bool opened = false;
        // Another program may hold the clipboard: up to 10 attempts 10 ms apart, about 100 ms,
        // before throwing.
        for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
            opened = OpenClipboard(owner) != 0;
            if (!opened) Sleep(10);
        }
        if (!opened) throw Exception("Cannot open clipboard");
    }
    ++openCount_;
}

void TClipboard::Close() {
    // An unmatched Close is ignored, so the count never drops below zero.
    if (openCount_ == 0) return;
    if (--openCount_ == 0) CloseClipboard();
}

void TClipboard::Clear() {
    OpenedClipboard opened(this);
    EmptyClipboard();
}

bool TClipboard::HasFormat(UINT format) const { return IsClipboardFormatAvailable(format) != 0; }

int TClipboard::FormatCount() { return CountClipboardFormats(); }

UINT TClipboard::Formats(int index) {
    OpenedClipboard opened(this);
    // The count is taken while open; an out-of-range index is rejected before enumeration.
    CheckListIndex(index, FormatCount());
    UINT format = 0;
    for (int i = 0; i <= index; ++i) {
        // Enumeration starts from the first format each time: index 2 takes three calls.
        format = EnumClipboardFormats(format);
        if (!format) ListIndexError(index);
    }
    return format;
}

AnsiString TClipboard::AsText() {
    OpenedClipboard opened(this);
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (!text) return AnsiString();
    // strnlen bounds the text by the block size, so a block without a terminator is not read past
    // its end.
    const AnsiString result(text, static_cast<int>(strnlen(text, GlobalSize(data))));
    GlobalUnlock(data);
    return result;
}

void TClipboard::SetAsText(const AnsiString& text) {
    // One extra byte holds the terminator copied from c_str.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.Length() + 1);
    if (!data) throw EOutOfMemory("Out of memory");
    std::memcpy(GlobalLock(data), text.c_str(), text.Length() + 1);
    GlobalUnlock(data);
    // The handle goes to SetClipboardData and is not freed here.
    SetAsHandle(CF_TEXT, data);
}

int TClipboard::GetTextBuf(char* buffer, int size) {
    if (size <= 0) return 0;
    const AnsiString text = AsText();
    // lstrcpynA copies at most size-1 characters and terminates, so the returned length is below
    // size.
    lstrcpynA(buffer, text.c_str(), size);
    return static_cast<int>(strlen(buffer));
}

HANDLE TClipboard::GetAsHandle(UINT format) {
    OpenedClipboard opened(this);
    return GetClipboardData(format);
}

void TClipboard::SetAsHandle(UINT format, HANDLE data) {
    OpenedClipboard opened(this);
    // Emptying first leaves this format the only one on the clipboard.
    EmptyClipboard();
    SetClipboardData(format, data);
}

// The clipboard is open and empty while the graphic fills in its format: a graphic may place
// further formats of its own beside the one it hands back.
void TClipboard::AssignGraphic(TGraphic* graphic) {
    OpenedClipboard opened(this);
    EmptyClipboard();
    UINT format = 0;
    HANDLE data = nullptr;
    HPALETTE palette = nullptr;
    graphic->SaveToClipboardFormat(format, data, palette);
    SetClipboardData(format, data);
    // The palette travels as its own CF_PALETTE entry.
    if (palette) SetClipboardData(CF_PALETTE, palette);
}

void TClipboard::Assign(TPersistent* source) {
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        // A picture with no graphic has nothing to copy.
        if (!picture->Graphic()) throw EInvalidGraphic(SUnknownClipboardFormat);
        AssignGraphic(picture->Graphic());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        AssignGraphic(graphic);
    } else {
        TPersistent::Assign(source);
    }
}

void TClipboard::AssignTo(TPersistent* dest) {
    auto* picture = dynamic_cast<TPicture*>(dest);
    auto* graphic = dynamic_cast<TGraphic*>(dest);
    if (!picture && !graphic) {
        TPersistent::AssignTo(dest);
        return;
    }
    OpenedClipboard opened(this);
    // The palette is read once and passed to whichever format loads.
    HPALETTE palette = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        if (!TPicture::SupportsClipboardFormat(format)) continue;
        HANDLE data = GetClipboardData(format);
        if (picture) {
            // A picture takes the first supported format and lets its errors through; a graphic
            // instead moves on when a format throws EInvalidGraphic.
            picture->LoadFromClipboardFormat(format, data, palette);
            return;
        }
        try {
            graphic->LoadFromClipboardFormat(format, data, palette);
            return;
        } catch (const EInvalidGraphic&) {
        }
    }
    // No supported format was found, or none that the graphic could load.
    throw EInvalidGraphic(SUnknownClipboardFormat);
}

TClipboard* Clipboard() {
    // Created on first use. SetClipboard can swap it and returns the previous one without freeing
    // it.
    if (!theClipboard) theClipboard = new TClipboard;
    return theClipboard;
}

TClipboard* SetClipboard(TClipboard* clipboard) {
    TClipboard* previous = theClipboard;
    theClipboard = clipboard;
    return previous;
}
