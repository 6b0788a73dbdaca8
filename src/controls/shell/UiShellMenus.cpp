/*
 * Builds and runs the shell's context menus for items, finds and invokes their commands by verb or
 * offset, and answers the owner-draw messages those menus raise. Command ids are split in two: ids
 * from kShellFirstCommand up are the shell's commands, and ids from 1 up to just below that are
 * Send To entries, each id being its list index + 1. While TrackItemContextMenu holds a menu open,
 * the menu's interface sits in the caller's `active` slot, so a message handler reading that slot
 * can pass menu messages to HandleContextMenuMessage. That function forwards them to
 * IContextMenu2, or else fills and draws the process-wide Send To submenu itself. The file also
 * sends data to a Send To target through a simulated drop, splits PIDLs into parent folder and
 * last item for drop targets, and reads the drop effects a data object allows.
 */
#include "UiShellMenus.h"

#include <commctrl.h>

#include "UiShellDataTransfer.h"
#include "UiShellLocator.h"
#include "UiShellPidls.h"
#include "UiShellUtils.h"
#include "cl_graphics.h"
#include "cl_hourglass.h"
#include "cl_sys.h"

namespace {

// These are the three effects a drop can carry. They are also the answer whenever a data object's
// items can't be inspected.
constexpr DWORD kAllDropEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// The process's Send To list, freed when the program ends.
struct TSendToHolder {
    TSendToHolder() = default;
    TSendToHolder(const TSendToHolder&) = delete;
    TSendToHolder& operator=(const TSendToHolder&) = delete;
    // The holder is a function-local static in SendToListVariable, so the list is freed once, at
    // program exit.
    ~TSendToHolder() { delete list; }
    TStringList* list = nullptr;
};

// Sorted, a name already present is not added again.
void RequireSendToList(TStringList*& list) {
    // The list is created on first need. Because it is sorted with dupIgnore, it only grows: a
    // later scan of the same folder adds the names not seen before and skips the rest.
    if (list) return;
    list = new TStringList;
    list->SetSorted(true);
    list->SetDuplicates(dupIgnore);
}

// The folder's files matching the patterns that are neither folders nor hidden, added to the
// list with their small system icon indexes.
void ScanFolderInto(TStringList* list, const AnsiString& folder,
                    const std::vector<AnsiString>& patterns) {
    // Each pattern is searched on its own, and a pattern with no match is skipped. The icon index
    // is stored in the entry's object slot as an integer, -1 when the file's ID list can't be
    // made; SendToIconIndex reads it back.
    for (const AnsiString& pattern : patterns) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN))
                continue;
            TUiPidlGuard pidl;
            int icon = -1;
            if (SUCCEEDED(ShellGetIdListFromPath(folder + "\\" + found.cFileName, pidl.Out())))
                icon = ShellGetIconIndex(pidl.Get(), SHGFI_SMALLICON);
            list->AddObject(found.cFileName,
                            reinterpret_cast<TObject*>(static_cast<INT_PTR>(icon)));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
}

// The context menu's second interface, when it has one.
class TContextMenu2 : public TUiInterfaceGuard<IContextMenu2_NRC> {
public:
    // With no menu, or a menu without IContextMenu2, the guard stays empty and Forward declines.
    explicit TContextMenu2(IContextMenu_NRC* contextMenu) {
        if (contextMenu) contextMenu->QueryInterface(IID_IContextMenu2, OutVoid());
    }
    // Passes the message to the shell; false when the menu has no second interface.
    bool Forward(TMessage& message) {
        // A true answer ends the caller's own handling, because the message has already gone to
        // the shell's menu.
        if (!Get()) return false;
        Get()->HandleMenuMsg(message.Msg, message.WParam, message.LParam);
        return true;
    }
};

// A popup menu destroyed with the guard.
class TMenuGuard {
public:
    TMenuGuard() : menu_(CreatePopupMenu()) {}
    TMenuGuard(const TMenuGuard&) = delete;
    TMenuGuard& operator=(const TMenuGuard&) = delete;
    ~TMenuGuard() {
        if (menu_) DestroyMenu(menu_);
    }
    HMENU Get() const { return menu_; }
    // Hands the menu to the caller, who must then destroy it; the guard's destructor does nothing
    // afterwards.
    HMENU Release() {
        HMENU menu = menu_;
        menu_ = nullptr;
        return menu;
    }

private:
    HMENU menu_;
};

// Whether the shell names the command at the offset by the verb (any letter case).
bool CommandHasVerb(IContextMenu_NRC* contextMenu, UINT offset, const AnsiString& verb) {
    // A command whose verb can't be read never matches.
    char text[MAX_PATH] = {};
    return SUCCEEDED(contextMenu->GetCommandString(offset, GCS_VERBA, nullptr, text, MAX_PATH)) &&
           SameText(text, verb);
}

// The menu font of the system's non-client metrics.
HFONT CreateMenuFont() {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    // Returns null when the metrics can't be read; TMenuCanvas then keeps the canvas's own font.
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return nullptr;
    return CreateFontIndirectA(&metrics.lfMenuFont);
}

// A canvas on the DC with the menu font, for as long as the guard lives.
class TMenuCanvas {
public:
    // The DC is borrowed. The destructor body detaches it first, and then canvas_ and font_ are
    // destroyed in reverse order of declaration.
    explicit TMenuCanvas(HDC dc) : font_(CreateMenuFont()) {
        canvas_.SetHandle(dc);
        if (font_.Get()) canvas_.Font()->SetHandle(static_cast<HFONT>(font_.Get()));
    }
    ~TMenuCanvas() { canvas_.SetHandle(nullptr); }
    TCanvas* Canvas() { return &canvas_; }

private:
    OwnedGdiObject font_;
    TCanvas canvas_;
};

AnsiString NameWithoutExtension(const AnsiString& name) { return ChangeFileExt(name, ""); }

// Whether an owner-drawn item is one of the Send To entries of the list.
bool IsSendToItem(const TStringList* list, UINT controlType, ULONG_PTR itemData) {
    // Send To entries carry their list index as item data, and that index is always below
    // kShellFirstCommand. Item data in the shell's command range, or past the current list, is not
    // taken as an entry.
    return controlType == ODT_MENU && itemData < kShellFirstCommand && list &&
           itemData < static_cast<ULONG_PTR>(list->Count());
}

AnsiString SendToName(const TStringList* list, ULONG_PTR itemData) {
    return NameWithoutExtension((*list)[static_cast<int>(itemData)]);
}

int SendToIconIndex(const TStringList* list, int index) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(list->Objects(index)));
}

// The grayed placeholder at position 0 is removed, and every file in the Send To folder is scanned
// into the list. One owner-drawn item is then appended per entry, with command i + 1 and the index
// i passed as owner-draw data in place of a string.
void FillSendToMenu(HMENU popup, TStringList*& list) {
    RequireSendToList(list);
    DeleteMenu(popup, 0, MF_BYPOSITION);
    ScanFolderInto(list, ShellGetSpecialFolderPath(nullptr, csidlSendTo), {"*"});
    for (int i = 0; i < list->Count(); ++i)
        AppendMenuA(popup, MF_OWNERDRAW, static_cast<UINT_PTR>(i) + 1,
                    reinterpret_cast<LPCSTR>(static_cast<INT_PTR>(i)));
}

// Whether the popup is the Send To submenu as FillSendToMenu filled it from the list: one
// owner-drawn item per entry, with the entry's index as data and that index + 1 as command.
bool IsFilledSendToMenu(HMENU popup, const TStringList* list) {
    // Every item is checked, so a popup of the same length from some other source is not taken for
    // the Send To submenu.
    const int count = GetMenuItemCount(popup);
    if (count <= 0 || count != list->Count()) return false;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
        if (!GetMenuItemInfoA(popup, i, TRUE, &info) || !(info.fType & MFT_OWNERDRAW) ||
            info.wID != static_cast<UINT>(i) + 1 || info.dwItemData != static_cast<ULONG_PTR>(i))
            return false;
    }
    return true;
}

// A submenu holding a single grayed item is taken as the Send To placeholder that has not been
// filled yet.
bool IsSendToPlaceholder(HMENU popup) {
    return GetMenuItemCount(popup) == 1 && (GetMenuState(popup, 0, MF_BYPOSITION) & MF_GRAYED);
}

// Falls back to 0 when nothing is highlighted, so MenuCharResult then starts at position 1 and
// reaches entry 0 last.
int HighlightedPosition(HMENU popup) {
    const int count = GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i)
        if (GetMenuState(popup, i, MF_BYPOSITION) & MF_HILITE) return i;
    return 0;
}

// AnsiString indexes from 1; the first letter is compared upper-cased.
bool BeginsWith(const AnsiString& name, char upper) {
    return !name.IsEmpty() && AnsiString(name[1]).UpperCase()[1] == upper;
}

// The search goes once round the list, starting after the highlighted entry. With entries Desktop,
// Documents and Mail, Desktop highlighted and 'd' typed, step 1 lands on Documents. Two entries
// start with D, so MNC_SELECT only moves the highlight there. Typing 'm' finds Mail, the only
// match, so MNC_EXECUTE runs it. When nothing matches, the answer is MNC_CLOSE.
LRESULT MenuCharResult(HMENU popup, const TStringList* list, char typed) {
    const char upper = AnsiString(typed).UpperCase()[1];
    const int count = list->Count();
    const int start = HighlightedPosition(popup);
    int found = -1;
    for (int step = 1; step <= count && found < 0; ++step) {
        const int i = (start + step) % count;
        if (BeginsWith((*list)[i], upper)) found = i;
    }
    if (found < 0) return MAKELRESULT(0, MNC_CLOSE);
    int matches = 0;
    for (int i = 0; i < count; ++i)
        if (BeginsWith((*list)[i], upper)) ++matches;
    return MAKELRESULT(found, matches > 1 ? MNC_SELECT : MNC_EXECUTE);
}

// Returns an empty string when the shell has no help text for the command.
AnsiString CommandHelpText(IContextMenu_NRC* contextMenu, UINT offset) {
    char text[MAX_PATH] = {};
    if (FAILED(contextMenu->GetCommandString(offset, GCS_HELPTEXTA, nullptr, text, MAX_PATH)))
        return AnsiString();
    return AnsiString(text);
}

// A storage medium released with the guard, its global block locked while it lives.
class TLockedMedium {
public:
    TLockedMedium() = default;
    TLockedMedium(const TLockedMedium&) = delete;
    TLockedMedium& operator=(const TLockedMedium&) = delete;
    // The block is unlocked before the medium is released, and each step happens only if the
    // matching acquisition took place.
    ~TLockedMedium() {
        if (bytes_) GlobalUnlock(medium_.hGlobal);
        if (got_) ReleaseStgMedium(&medium_);
    }
    // Returns true only for an HGLOBAL medium that locked. A medium of another type is still
    // released by the destructor.
    bool Get(IDataObject_NRC* data, FORMATETC& format) {
        got_ = SUCCEEDED(data->GetData(&format, &medium_));
        if (got_ && medium_.tymed == TYMED_HGLOBAL)
            bytes_ = static_cast<const BYTE*>(GlobalLock(medium_.hGlobal));
        return bytes_ != nullptr;
    }
    const BYTE* Bytes() const { return bytes_; }
    SIZE_T Size() const { return GlobalSize(medium_.hGlobal); }

private:
    STGMEDIUM medium_{};
    bool got_ = false;
    const BYTE* bytes_ = nullptr;
};

}  // namespace

// Both outputs are cleared first, so a failure leaves nothing to free. On success the caller owns
// the interface and the popup.
HRESULT CreateItemContextMenu(HWND owner, IShellFolder_NRC* folder, UINT count,
                              LPCITEMIDLIST* items, IContextMenu_NRC*& contextMenu, HMENU& menu,
                              UINT flags, UINT firstCommand) {
    contextMenu = nullptr;
    menu = nullptr;
    IContextMenu_NRC* created = nullptr;
    const HRESULT result = folder->GetUIObjectOf(owner, count, items, IID_IContextMenu, nullptr,
                                                 reinterpret_cast<void**>(&created));
    if (FAILED(result)) return result;
    return FillItemContextMenu(created, contextMenu, menu, flags, firstCommand);
}

// Takes over the reference in `created`, which is released on every failure. A popup that can't be
// made returns the system error, and a failed QueryContextMenu raises through OleCheck after the
// release. On success the result is QueryContextMenu's own, whose code carries how many command
// ids the shell used.
HRESULT FillItemContextMenu(IContextMenu_NRC* created, IContextMenu_NRC*& contextMenu,
                            HMENU& menu, UINT flags, UINT firstCommand) {
    contextMenu = nullptr;
    menu = nullptr;
    TMenuGuard popup;
    if (!popup.Get()) {
        created->Release();
        return HRESULT_FROM_WIN32(GetLastError());
    }
    const HRESULT result =
        created->QueryContextMenu(popup.Get(), 0, firstCommand, kShellLastCommand, flags);
    if (FAILED(result)) {
        created->Release();
        OleCheck(result);
    }
    contextMenu = created;
    menu = popup.Release();
    return result;
}

// The menu owns what Create filled in: one interface reference and the popup.
TUiItemContextMenu::~TUiItemContextMenu() {
    if (contextMenu_) contextMenu_->Release();
    if (popup_) DestroyMenu(popup_);
}

bool TUiItemContextMenu::Create(HWND owner, IShellFolder_NRC* folder, UINT count,
                                LPCITEMIDLIST* items, UINT flags) {
    const HRESULT built = CreateItemContextMenu(owner, folder, count, items, contextMenu_, popup_,
                                                flags, kShellFirstCommand);
    return SUCCEEDED(built) && contextMenu_;
}

// Works like the first form, except that `obtain` supplies the interface. Returns false when
// `obtain` fails or gives null, or when the menu can't be filled.
bool TUiItemContextMenu::Create(const std::function<HRESULT(IContextMenu_NRC*&)>& obtain,
                                UINT flags) {
    IContextMenu_NRC* obtained = nullptr;
    if (FAILED(obtain(obtained)) || !obtained) return false;
    const HRESULT built =
        FillItemContextMenu(obtained, contextMenu_, popup_, flags, kShellFirstCommand);
    return SUCCEEDED(built) && contextMenu_;
}

void TrackItemContextMenu(TWinControl* control, HWND owner, const TUiItemContextMenu& menu,
                          TPoint clientPoint, IContextMenu_NRC*& active,
                          const TUiItemMenuActions& actions) {
    // The slot is set for as long as the menu is up, so menu messages reach this interface. It is
    // cleared on every way out unless the control is gone.
    active = menu.Get();
    // A handler run while the menu is up (a hint) or by its command (a label edit's start) may
    // free the control: nothing of it is touched after, and a command chosen meanwhile, whose
    // item went with the control, is not carried out.
    const TLifeline::TWatch watch = control->Watch();
    try {
        const TPoint screen = control->ClientToScreen(clientPoint);
        // TPM_RETURNCMD makes the chosen id come back instead of being posted. A dismissed menu
        // returns 0, which RunItemMenuCommand ignores.
        const UINT command =
            static_cast<UINT>(TrackPopupMenu(menu.Popup(), TPM_RETURNCMD | TPM_RIGHTBUTTON,
                                             screen.X, screen.Y, 0, control->WindowHandle(),
                                             nullptr));
        // The shell's command may pump messages (its dialogs) whose handlers free the control.
        const TUiItemMenuActions guarded{actions.Rename,
                                         [&] {
                                             if (!watch.Ended()) actions.Invoked();
                                         },
                                         actions.SendTo};
        if (!watch.Ended()) RunItemMenuCommand(owner, menu.Get(), command, guarded);
    } catch (...) {
        if (!watch.Ended()) active = nullptr;
        throw;
    }
    if (!watch.Ended()) active = nullptr;
}

void RunItemMenuCommand(HWND owner, IContextMenu_NRC* contextMenu, UINT command,
                        const TUiItemMenuActions& actions) {
    // Ids from kShellFirstCommand up become offsets into the shell's commands; the rename offset
    // goes to actions.Rename instead of the shell. Ids from 1 up below that are Send To entries,
    // so id 4 sends to entry 3. Id 0, a dismissed menu, does nothing.
    if (command >= kShellFirstCommand) {
        const UINT offset = command - kShellFirstCommand;
        if (offset == kShellRenameOffset) {
            actions.Rename();
        } else {
            InvokeItemCommand(owner, contextMenu, offset);
            actions.Invoked();
        }
    } else if (command >= 1) {
        actions.SendTo(static_cast<int>(command) - 1);
    }
}

// A verb that no top-level command carries answers kNoVerbCommand rather than offset 0: the
// command there is another one (often "open" or "delete"), and running it for a missing
// "copy" would do what nobody asked.
UINT FindVerbCommand(IContextMenu_NRC* contextMenu, const AnsiString& verb) {
    // A fresh popup is queried with CMF_EXPLORE for this search alone and destroyed with the
    // guard; a failed query raises. Only top-level items are scanned, and submenus (-1) and ids
    // below the shell's range are skipped.
    TMenuGuard popup;
    OleCheck(contextMenu->QueryContextMenu(popup.Get(), 0, kShellFirstCommand,
                                           kShellLastCommand, CMF_EXPLORE));
    const int count = GetMenuItemCount(popup.Get());
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(popup.Get(), i);
        if (id == static_cast<UINT>(-1) || id < kShellFirstCommand) continue;
        if (CommandHasVerb(contextMenu, id - kShellFirstCommand, verb)) return id - kShellFirstCommand;
    }
    return kNoVerbCommand;
}

// The offset is passed as an integer resource, which the shell reads as an offset from the first
// command id.
HRESULT InvokeItemCommand(HWND owner, IContextMenu_NRC* contextMenu, UINT offset) {
    TCMInvokeCommandInfo info{};
    info.cbSize = sizeof(info);
    info.hwnd = owner;
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.nShow = SW_SHOWNORMAL;
    return contextMenu->InvokeCommand(&info);
}

HRESULT InvokeItemCommand(HWND owner, IContextMenu_NRC* contextMenu, const char* verb) {
    // An integer verb is already an offset. A text verb is looked up first, and one the menu lacks
    // returns S_FALSE, a success code, without running anything.
    if (IS_INTRESOURCE(verb))
        return InvokeItemCommand(owner, contextMenu, static_cast<UINT>(LOWORD(verb)));
    const UINT offset = FindVerbCommand(contextMenu, verb);
    return offset == kNoVerbCommand ? S_FALSE : InvokeItemCommand(owner, contextMenu, offset);
}

void HandleInitMenuPopup(TMessage& message, IContextMenu_NRC* contextMenu,
                         TStringList*& sendToList) {
    // Without an active menu nothing is done. Exceptions are swallowed here and in the other
    // menu-message handlers, so none of them leaves the message processing.
    if (!contextMenu) return;
    try {
        TContextMenu2 menu2(contextMenu);
        if (menu2.Forward(message)) return;
        const auto popup = reinterpret_cast<HMENU>(message.WParam);
        // Only the placeholder is filled; a Send To submenu that was filled earlier is left as it
        // is when opened again.
        if (IsSendToPlaceholder(popup)) FillSendToMenu(popup, sendToList);
    } catch (...) {
    }
}

// The message is forwarded first. Otherwise only Send To items are drawn here: the text starts 32
// pixels in and the small system icon 8 pixels in, both 2 pixels down. An itemID below zero gets
// only its background, and a Result of TRUE tells Windows the item was drawn.
void HandleDrawItem(TMessage& message, IContextMenu_NRC* contextMenu, HIMAGELIST images,
                    const TStringList* sendToList) {
    try {
        TContextMenu2 menu2(contextMenu);
        if (menu2.Forward(message)) return;
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
        if (!IsSendToItem(sendToList, item->CtlType, item->itemData)) return;
        TMenuCanvas menuCanvas(item->hDC);
        TCanvas* canvas = menuCanvas.Canvas();
        const bool selected =
            static_cast<int>(item->itemID) >= 0 && (item->itemState & ODS_SELECTED);
        canvas->Brush()->SetColor(selected ? clHighlight : clMenu);
        canvas->Font()->SetColor(selected ? clHighlightText : clMenuText);
        const TRect rect = ToTRect(item->rcItem);
        if (static_cast<int>(item->itemID) < 0) {
            canvas->FillRect(rect);
            return;
        }
        canvas->TextRect(rect, rect.Left + 32, rect.Top + 2,
                         SendToName(sendToList, item->itemData));
        const int icon = SendToIconIndex(sendToList, static_cast<int>(item->itemData));
        if (icon >= 0)
            ImageList_Draw(images, icon, item->hDC, rect.Left + 8, rect.Top + 2, ILD_TRANSPARENT);
        message.Result = TRUE;
    } catch (...) {
    }
}

// The width is the entry's text in the menu font plus the 32 pixels of the icon column. The height
// is the system menu height plus 2, which matches the 2-pixel offset used in HandleDrawItem.
void HandleMeasureItem(TMessage& message, IContextMenu_NRC* contextMenu,
                       const TStringList* sendToList) {
    try {
        TContextMenu2 menu2(contextMenu);
        if (menu2.Forward(message)) return;
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
        if (!IsSendToItem(sendToList, item->CtlType, item->itemData)) return;
        ScreenDC screen;
        TMenuCanvas menuCanvas(screen);
        item->itemWidth =
            menuCanvas.Canvas()->TextWidth(SendToName(sendToList, item->itemData)) + 32;
        item->itemHeight = GetSystemMetrics(SM_CYMENU) + 2;
        message.Result = TRUE;
    } catch (...) {
    }
}

void HandleMenuChar(TMessage& message, IContextMenu_NRC* contextMenu,
                    const TStringList* sendToList) {
    try {
        TContextMenu2 menu2(contextMenu);
        if (menu2.Forward(message)) return;
        // LOWORD of WParam is the typed character, HIWORD holds its flags, and LParam is the
        // popup.
        if (!sendToList || !(HIWORD(message.WParam) & MF_POPUP)) return;
        // Only the Send To submenu is answered: the result is a position among its entries, and
        // in another popup of the item menu (the shell's commands) it would select or run the
        // shell's command at that position instead.
        const auto popup = reinterpret_cast<HMENU>(message.LParam);
        if (!IsFilledSendToMenu(popup, sendToList)) return;
        message.Result =
            MenuCharResult(popup, sendToList, static_cast<char>(LOWORD(message.WParam)));
    } catch (...) {
    }
}

// As the four other menu messages, the selection goes to a second interface's HandleMenuMsg;
// the control's hint, which is not the shell's, is given all the same.
void HandleMenuSelect(TMessage& message, IContextMenu_NRC* contextMenu, TObject* control,
                      const TUiShPopupHintEvent& onPopupHint) {
    // Unlike the other handlers, a forward does not end this one, so the control's hint is asked
    // for on every selection. Submenus, the system menu and Send To ids get an empty hint.
    if (!contextMenu) return;
    try {
        TContextMenu2(contextMenu).Forward(message);
        if (!onPopupHint) return;
        const UINT id = LOWORD(message.WParam);
        const UINT flags = HIWORD(message.WParam);
        AnsiString hint;
        if (id >= kShellFirstCommand && !(flags & (MF_POPUP | MF_SYSMENU)))
            hint = CommandHelpText(contextMenu, id - kShellFirstCommand);
        onPopupHint(control, hint);
    } catch (...) {
    }
}

void HandleContextMenuMessage(TMessage& message, IContextMenu_NRC* contextMenu, TObject* control,
                              const TUiShPopupHintEvent& onPopupHint) {
    // WM_INITMENUPOPUP gets the list's variable because it may create the list. The other messages
    // only read it, and a null list makes them skip Send To handling.
    switch (message.Msg) {
    case WM_INITMENUPOPUP:
        return HandleInitMenuPopup(message, contextMenu, SendToListVariable());
    case WM_DRAWITEM:
        return HandleDrawItem(message, contextMenu, ShellGetSystemImageList(iszSmall),
                              SendToList());
    case WM_MEASUREITEM:
        return HandleMeasureItem(message, contextMenu, SendToList());
    case WM_MENUCHAR:
        return HandleMenuChar(message, contextMenu, SendToList());
    case WM_MENUSELECT:
        return HandleMenuSelect(message, contextMenu, control, onPopupHint);
    default:
        return;
    }
}

// The list is created on first call and freed at program exit. Returning a reference lets
// RequireSendToList create the list in place.
TStringList*& SendToListVariable() {
    static TSendToHolder holder;
    return holder.list;
}

TStringList* SendToList() { return SendToListVariable(); }

// Adds entries from the given folder and patterns to the same process-wide list that the menu
// shows.
void ScanSendToFolder(const AnsiString& folder, const std::vector<AnsiString>& patterns) {
    TStringList*& list = SendToListVariable();
    RequireSendToList(list);
    ScanFolderInto(list, folder, patterns);
}

// The name is resolved inside the Send To folder. That item's drop target then receives DragEnter,
// DragOver and Drop in turn, as a left-button copy at the origin. The effect is set back to copy
// before each call, since each call may change it. Every step up to getting the target raises on
// failure; the results of the three drag calls are not checked.
void SendToTarget(const AnsiString& fileName, IDataObject_NRC* data) {
    TUiPidlGuard sendTo;
    OleCheck(ShellGetSpecialFolderIdList(nullptr, csidlSendTo, sendTo.Out()));
    TUiInterfaceGuard<IShellFolder_NRC> folder;
    OleCheck(ShellGetFolderFromIdList(sendTo.Get(), folder.Out()));
    std::wstring name = ShellWideText(fileName, MAX_PATH);
    TUiPidlGuard item;
    ULONG eaten = 0;
    OleCheck(folder->ParseDisplayName(nullptr, nullptr, &name[0], &eaten, &item.Out(), nullptr));
    LPCITEMIDLIST items[] = {item.Get()};
    TUiInterfaceGuard<IDropTarget_NRC> target;
    OleCheck(folder->GetUIObjectOf(nullptr, 1, items, IID_IDropTarget, nullptr, target.OutVoid()));
    const POINTL origin{0, 0};
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(data, MK_LBUTTON, origin, &effect);
    effect = DROPEFFECT_COPY;
    target->DragOver(MK_LBUTTON, origin, &effect);
    THourglass hourglass;
    effect = DROPEFFECT_COPY;
    target->Drop(data, MK_LBUTTON, origin, &effect);
}

// An index outside the current list is ignored, and the data is made only for a valid entry.
void SendToListEntry(int index, const std::function<IDataObject_NRC*()>& makeData) {
    TStringList* targets = SendToList();
    if (!targets || index < 0 || index >= targets->Count()) return;
    TUiInterfaceGuard<IDataObject_NRC> data;
    data.Out() = makeData();
    data->AddRef();
    SendToTarget(targets->Strings(index), data.Get());
}

namespace {

// The folder bound for the chain's parent list, with copies of that list and of the last element.
HRESULT SplitBelowDesktop(TUiIdListArray& chain, IShellFolder_NRC*& folder,
                          LPITEMIDLIST& parent, LPITEMIDLIST& last) {
    if (chain.GetCount() == 0) return E_FAIL;  // the desktop has no parent to split off
    // A failed copy raises: a null parent would stand the item in the desktop.
    TUiPidlGuard parentCopy(CopyIdListOrRaise(chain.GoUp(1)));
    TUiPidlGuard lastCopy(CopyIdListOrRaise(chain.GetItem(chain.GetCount() - 1)));
    // Both copies go to the caller even when binding the folder fails. For the chain [A, B, C],
    // parent is A/B, last is C, and the folder is bound to A/B.
    const HRESULT result = ShellGetFolderFromIdList(parentCopy.Get(), folder);
    parent = parentCopy.Release();
    last = lastCopy.Release();
    return result;
}

}  // namespace

// All outputs are cleared first. A one-item list has no parent list, so parent stays null, the
// folder is the desktop and last is a copy of the list. Longer lists split at their last item. The
// caller frees parent and last and releases the folder.
HRESULT SplitItemIdList(LPCITEMIDLIST pidl, IShellFolder_NRC*& folder, LPITEMIDLIST& parent,
                        LPITEMIDLIST& last) {
    folder = nullptr;
    parent = nullptr;
    last = nullptr;
    TUiIdListArray chain(pidl);
    if (chain.GetCount() == 0) {
        // The desktop itself stands for its file-system directory, which lies below it.
        TUiPidlGuard desktopDirectory;
        const HRESULT result = ShellGetIdListFromPath(
            ShellGetSpecialFolderPath(nullptr, csidlDesktop), desktopDirectory.Out());
        if (FAILED(result)) return result;
        TUiIdListArray directoryChain(desktopDirectory.Get());
        return SplitBelowDesktop(directoryChain, folder, parent, last);
    }
    if (chain.GetCount() == 1) {
        last = CopyIdListOrRaise(pidl);  // null would be the desktop itself
        return ShellGetDesktopFolder(folder);
    }
    return SplitBelowDesktop(chain, folder, parent, last);
}

// The folder, parent and last copies are freed by their guards. `object` is set only by a
// successful GetUIObjectOf.
HRESULT GetItemDropTarget(LPCITEMIDLIST pidl, REFIID iid, void** object) {
    *object = nullptr;
    TUiInterfaceGuard<IShellFolder_NRC> folder;
    TUiPidlGuard parent;
    TUiPidlGuard last;
    const HRESULT result = SplitItemIdList(pidl, folder.Out(), parent.Out(), last.Out());
    if (FAILED(result)) return result;
    LPCITEMIDLIST items[] = {last.Get()};
    return folder->GetUIObjectOf(nullptr, 1, items, iid, nullptr, object);
}

// The target belongs to the desktop's file-system directory, reached through that directory's
// parent folder.
HRESULT GetDesktopDropTarget(IDropTarget_NRC*& target) {
    target = nullptr;
    TUiPidlGuard desktopDirectory;
    const HRESULT result = ShellGetIdListFromPath(
        ShellGetSpecialFolderPath(nullptr, csidlDesktop), desktopDirectory.Out());
    if (FAILED(result)) return result;
    return GetItemDropTarget(desktopDirectory.Get(), IID_IDropTarget,
                             reinterpret_cast<void**>(&target));
}

// A path that doesn't resolve leaves both outputs null without raising, while a failed copy
// raises.
void SplitDesktopDirectory(LPITEMIDLIST& parent, LPITEMIDLIST& last) {
    parent = nullptr;
    last = nullptr;
    TUiPidlGuard desktopDirectory;
    if (FAILED(ShellGetIdListFromPath(ShellGetSpecialFolderPath(nullptr, csidlDesktop),
                                      desktopDirectory.Out())))
        return;
    TUiIdListArray chain(desktopDirectory.Get());
    // A failed copy raises: null lists would stand for the desktop.
    TUiPidlGuard parentCopy(CopyIdListOrRaise(chain.GoUp(1)));
    last = CopyIdListOrRaise(chain.GetItem(chain.GetCount() - 1));
    parent = parentCopy.Release();
}

// A data object without a readable shell ID list block in global memory allows all three effects.
DWORD GetDataObjectDropEffects(IDataObject_NRC* data) {
    FORMATETC format{static_cast<CLIPFORMAT>(ShellControlsUnit().ShellIdListFormat), nullptr,
                     DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Only S_OK offers the format: S_FALSE is the data object's "not this one" too.
    if (data->QueryGetData(&format) != S_OK) return kAllDropEffects;
    TLockedMedium medium;
    if (!medium.Get(data, format)) return kAllDropEffects;
    LPCITEMIDLIST parent = nullptr;
    std::vector<LPCITEMIDLIST> items;
    if (!ReadIdListArrayBlock(medium.Bytes(), medium.Size(), parent, items))
        return kAllDropEffects;
    TUiInterfaceGuard<IShellFolder_NRC> folder;
    OleCheck(ShellGetFolderFromIdList(parent, folder.Out()));
    // Seeding the attributes with the three effects asks GetAttributesOf for just those bits. The
    // shell's copy, move and link attributes share their values with the drop effects, so the
    // answer holds only the effects every item allows: if one of two items can't be moved, MOVE
    // drops out.
    ULONG attributes = kAllDropEffects;
    OleCheck(folder->GetAttributesOf(static_cast<UINT>(items.size()), items.data(), &attributes));
    return kAllDropEffects & attributes;
}
