/*
 * Turns the default key texts into shortcuts by stripping modifier prefixes and matching what
 * remains against the names of key codes. It creates new folders by trying numbered names in two
 * passes and reports every failure to the user, so callers only see true or false. It also wraps a
 * few Win32 calls for the folder test, style bits, scrolling, top-form handles, item display names
 * and image-list backgrounds. InitDefaultKeys must run before any ShortCut field of DefaultKeys is
 * read.
 */
#include "UiShellHelpers.h"

#include <commctrl.h>

#include "UiShellStrings.h"
#include "UiShellUtils.h"
#include "cl_dialogs.h"
#include "cl_forms.h"
#include "cl_hourglass.h"
#include "cl_sys.h"

const char* const SUiShNewFolder = "New Folder";
const char* const SUiShUnableToCreateFolder = "Unable to create the folder '%2'\n\n%1";

// Indexed by TUiShellDefaultKey, so the entries must stay in that enum's order.
TUiShellControlDefKeyRec DefaultKeys[dkCount] = {
    {"Ctrl+A"}, {"Del"}, {"Ctrl+C"}, {"Ctrl+X"}, {"Ctrl+V"}, {"F5"}, {"F2"}};

namespace {

// Set by the first InitDefaultKeys, so later calls leave the parsed shortcuts as they are.
bool defaultKeysParsed = false;

struct TKeyPrefix {
    const char* text;
    TShortCut bit;
};
// Tried in this order at the start of the text, ignoring case, and the first match wins; "^" is a
// short form of "Ctrl+".
constexpr TKeyPrefix kKeyPrefixes[] = {
    {"Shift+", scShift}, {"^", scCtrl}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};

constexpr int kFirstKeyCode = 8;
constexpr int kLastKeyCode = 0x255;

// Only the low byte names the key, so modifier bits in code are ignored. For example, VK_F5 gives
// "F5", VK_NUMPAD3 gives "3", and 186, which falls in no range below, gives "#186".
AnsiString KeyName(int code) {
    const int key = code & 0xFF;
    static const char* const kNavigation[] = {"Space", "PgUp", "PgDn",  "End", "Home",
                                              "Left",  "Up",   "Right", "Down"};
    switch (key) {
        case VK_BACK: return "BkSp";
        case VK_TAB: return "Tab";
        case VK_RETURN: return "Enter";
        case VK_ESCAPE: return "Esc";
        case VK_INSERT: return "Ins";
        case VK_DELETE: return "Del";
        default: break;
    }
    // VK_SPACE through VK_DOWN are the nine consecutive codes 0x20 to 0x28, matching the names in
    // order.
    if (key >= VK_SPACE && key <= VK_DOWN) return kNavigation[key - VK_SPACE];
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return AnsiString(static_cast<char>(key));
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return AnsiString(static_cast<char>('0' + key - VK_NUMPAD0));
    if (key >= VK_F1 && key <= VK_F24) return "F" + IntToStr(key - VK_F1 + 1);
    return "#" + IntToStr(key);
}

// Strips one leading prefix and ORs its bit into modifiers. It answers false when no prefix
// matches, which ends the caller's loop; a repeated prefix such as "Ctrl+^" only sets the same bit
// again.
bool StripKeyPrefix(AnsiString& rest, TShortCut& modifiers) {
    for (const TKeyPrefix& prefix : kKeyPrefixes) {
        const int length = static_cast<int>(strlen(prefix.text));
        if (SameText(rest.SubString(1, length), prefix.text)) {
            modifiers |= prefix.bit;
            rest = rest.SubString(length + 1, rest.Length());
            return true;
        }
    }
    return false;
}

void WarnFolderNotCreated(DWORD error, const AnsiString& name) {
    MessageDlg(FormatStrPos(SUiShUnableToCreateFolder, {SysErrorMessage(error), name}),
               mtWarning, {mbOK}, 0);
}

enum class TFolderAttempt { Created, AllTaken, Failed };

// Tries the pass's 50 names in the folder; another error than "already exists" is shown and
// ends the attempt.
template <class NameOf>
TFolderAttempt TryFolderNames(const AnsiString& folder, NameOf nameOf, AnsiString& name) {
    for (int i = 1; i <= 50; ++i) {
        name = nameOf(i);
        if (CreateDirectoryA((folder + name).c_str(), nullptr)) return TFolderAttempt::Created;
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS) continue;
        WarnFolderNotCreated(error, name);
        return TFolderAttempt::Failed;
    }
    return TFolderAttempt::AllTaken;
}

}  // namespace

TShortCut ShellKeyTextToShortCut(const AnsiString& text) {
    AnsiString rest = text;
    TShortCut modifiers = 0;
    // Strips every leading prefix, so "Ctrl+Shift+F5" leaves "F5" with scCtrl and scShift set.
    while (StripKeyPrefix(rest, modifiers)) {
    }
    if (rest.IsEmpty()) return 0;
    // Codes are scanned upward and the first matching name wins, so "3" gives '3' rather than
    // VK_NUMPAD3. For example, "Ctrl+F5" gives scCtrl | VK_F5.
    for (int code = kFirstKeyCode; code <= kLastKeyCode; ++code)
        if (SameText(KeyName(code), rest)) return static_cast<TShortCut>(modifiers | code);
    return 0;
}

void InitDefaultKeys() {
    if (defaultKeysParsed) return;
    for (TUiShellControlDefKeyRec& key : DefaultKeys)
        key.ShortCut = ShellKeyTextToShortCut(key.Text);
    defaultKeysParsed = true;
}

// An error other than "already exists" ends the whole operation after its warning: the second
// pass would fail alike, and the final warning would blame a folder that exists.
bool UiShCreateNewFolder(const AnsiString& path, AnsiString& name) {
    // The trailing backslash lets each tried name be appended directly.
    const AnsiString folder = EnsureTrailingCharDB(path.IsEmpty() ? GetCurrentDir() : path, '\\');
    // The first pass tries "New Folder", "New Folder (2)" up to "New Folder (50)"; only if all 50
    // are taken does the second try "fldr", "fldr2" up to "fldr50".
    TFolderAttempt attempt = TryFolderNames(
        folder,
        [](int i) {
            return i == 1 ? AnsiString(SUiShNewFolder) : SUiShNewFolder + Format(" (%d)", i);
        },
        name);
    if (attempt == TFolderAttempt::AllTaken)
        attempt = TryFolderNames(
            folder, [](int i) { return i == 1 ? AnsiString("fldr") : "fldr" + IntToStr(i); },
            name);
    if (attempt == TFolderAttempt::Created) return true;
    // Reached only when all 100 names exist. A Failed attempt has already shown its own warning.
    if (attempt == TFolderAttempt::AllTaken)
        WarnFolderNotCreated(ERROR_ALREADY_EXISTS, SUiShNewFolder);
    // TryFolderNames left the last tried name here, so it is cleared on every failure.
    name = AnsiString();
    return false;
}

bool UiShIsFolder(ULONG attributes, bool includeStreamFolders) {
    if (!(attributes & SFGAO_FOLDER)) return false;
    // Below shell version 6.0 the stream bit is not consulted, so every folder counts.
    if (includeStreamFolders || SHELL32_VER.High < ModuleVersionHigh(6, 0)) return true;
    return !(attributes & SFGAO_STREAM);
}

void RaiseSysError(DWORD code) { throw Exception(SysErrorMessage(code)); }

LONG ChangeWindowStyle(HWND window, LONG bits, bool set) {
    if (!window) return 0;
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG changed = set ? (style | bits) : (style & ~bits);
    if (changed != style) SetWindowLongA(window, GWL_STYLE, changed);
    return style;
}

bool ScrollOneStep(TWinControl* control, int bar, WORD code) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    HWND window = control->Handle();
    if (!GetScrollInfo(window, bar, &info)) return false;
    // Nothing to scroll when the range is no larger than the page: nMin 0, nMax 99 and nPage 100
    // give -1.
    if (info.nMax - info.nMin - static_cast<int>(info.nPage) <= 0) return false;
    SendMessageA(window, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, code, 0);
    const int before = info.nPos;
    // Only the position is fetched again and compared with the one from before the message.
    info.fMask = SIF_POS;
    GetScrollInfo(window, bar, &info);
    return info.nPos != before;
}

bool ScrollByWheel(TWinControl* control, int bar, WORD lineCode, WORD pageCode) {
    if (Mouse->IsWheelPageScroll()) {
        ScrollOneStep(control, bar, pageCode);
        return true;
    }
    // The wheel-lines setting applies only to the vertical bar; the horizontal bar scrolls one
    // line per call.
    const UINT lines = bar == SB_VERT ? Mouse->WheelScrollLines() : 1;
    for (UINT i = 0; i < lines; ++i) ScrollOneStep(control, bar, lineCode);
    return true;
}

void WaitWithHourglass(DWORD milliseconds) {
    // The hourglass shows only while the thread is blocked in Sleep, and its destructor restores
    // the cursor.
    THourglass hourglass;
    Sleep(milliseconds);
}

HWND GetTopFormHandle(TControl* control) {
    TControl* top = control;
    while (top && top->Parent()) top = top->Parent();
    auto* form = dynamic_cast<TCustomForm*>(top);
    return form ? form->Handle() : nullptr;
}

void GetItemDisplayName(IShellFolder_NRC* folder, LPCITEMIDLIST item, DWORD flags,
                        AnsiString& text) {
    TStrRet name{};
    text = AnsiString();
    // The text stays empty when the folder gives no name.
    if (FAILED(folder->GetDisplayNameOf(item, flags, &name))) return;
    text = StrretToString(item, name);
    // The STRRET is freed only after it has been converted, since the text may live in memory it
    // owns.
    StrretFree(name);
}

TImageListBackground::TImageListBackground(HIMAGELIST images, COLORREF colour)
    : images_(images), previous_(images ? ImageList_SetBkColor(images, colour) : CLR_NONE) {}

TImageListBackground::~TImageListBackground() {
    if (images_) ImageList_SetBkColor(images_, previous_);
}
