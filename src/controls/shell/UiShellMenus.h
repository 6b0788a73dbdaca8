// Shell context menus of items and their commands by verb, the Send To submenu that the
// controls fill themselves when the shell does not, and the folders and drop targets of items
// named by absolute PIDLs.
#pragma once

#include <functional>
#include <vector>

#include "UiShellIntf.h"
#include "cl_controls.h"
#include "cl_lists.h"

// The shell's commands in a context menu built here; the control's own items use 1 to 999.
constexpr UINT kShellFirstCommand = 1000;
constexpr UINT kShellLastCommand = 0x7FFF;
// The offset of the shell's own rename command in its item menus.
constexpr UINT kShellRenameOffset = 18;

using TUiShPopupHintEvent = std::function<void(TObject* sender, const AnsiString& hint)>;

// The shell's context menu of the folder's items, filled into a new popup menu. A failure of
// the folder is answered (both outputs null); a failure to fill the menu raises EOleSysError.
HRESULT CreateItemContextMenu(HWND owner, IShellFolder_NRC* folder, UINT count,
                              LPCITEMIDLIST* items, IContextMenu_NRC*& contextMenu, HMENU& menu,
                              UINT flags, UINT firstCommand);
// The same with a context menu obtained already, whose reference is taken over.
HRESULT FillItemContextMenu(IContextMenu_NRC* obtained, IContextMenu_NRC*& contextMenu,
                            HMENU& menu, UINT flags, UINT firstCommand);
// What FindVerbCommand answers when no top-level command has the verb.
constexpr UINT kNoVerbCommand = static_cast<UINT>(-1);
// The offset of the top-level command with the verb (any letter case), or kNoVerbCommand.
UINT FindVerbCommand(IContextMenu_NRC* contextMenu, const AnsiString& verb);
HRESULT InvokeItemCommand(HWND owner, IContextMenu_NRC* contextMenu, UINT offset);
// Invokes the command with the verb; S_FALSE, invoking nothing, when the menu has none (the
// shell's menus need not offer every verb: Wine's item menus have no "paste"). A verb made with
// MAKEINTRESOURCEA is a command offset.
HRESULT InvokeItemCommand(HWND owner, IContextMenu_NRC* contextMenu, const char* verb);

// The shell's context menu of a folder's items in a new popup menu (commands from
// kShellFirstCommand), released and destroyed with the guard.
class TUiItemContextMenu {
public:
    TUiItemContextMenu() = default;
    ~TUiItemContextMenu();
    TUiItemContextMenu(const TUiItemContextMenu&) = delete;
    TUiItemContextMenu& operator=(const TUiItemContextMenu&) = delete;

    // As CreateItemContextMenu; whether the menu is there.
    bool Create(HWND owner, IShellFolder_NRC* folder, UINT count, LPCITEMIDLIST* items,
                UINT flags);
    // As FillItemContextMenu: from the context menu `obtain` answers (its reference taken
    // over); a failure to obtain one leaves no menu.
    bool Create(const std::function<HRESULT(IContextMenu_NRC*&)>& obtain, UINT flags);
    IContextMenu_NRC* Get() const { return contextMenu_; }
    HMENU Popup() const { return popup_; }

private:
    IContextMenu_NRC* contextMenu_ = nullptr;
    HMENU popup_ = nullptr;
};

// What a control does with the command chosen from an item menu.
struct TUiItemMenuActions {
    // The shell's rename command: the control's own label editing instead.
    std::function<void()> Rename;
    // After any other command of the shell has run.
    std::function<void()> Invoked;
    // A Send To item, by its index in SendToList.
    std::function<void(int index)> SendTo;
};

// Tracks the menu at the control's client point, as the control's active context menu
// (`active`, cleared again on every path the control survives), and carries out the command
// chosen; the shell's commands run with the owner window.
void TrackItemContextMenu(TWinControl* control, HWND owner, const TUiItemContextMenu& menu,
                          TPoint clientPoint, IContextMenu_NRC*& active,
                          const TUiItemMenuActions& actions);
// Carries out a command chosen from the item menu: the shell's rename command starts the
// control's label editing, any other of the shell's commands is invoked, and the control's own
// commands are Send To items.
void RunItemMenuCommand(HWND owner, IContextMenu_NRC* contextMenu, UINT command,
                        const TUiItemMenuActions& actions);

// The files of the user's Send To folder seen so far (names with extension, sorted), each with
// its small system icon index (-1: none) as object; null until a Send To menu needs it.
TStringList* SendToList();
// The variable that holds SendToList, for the menu handlers that fill the Send To submenu.
TStringList*& SendToListVariable();

// The menu messages of a control whose context menu is open, with the Send To list they fill
// (the variable, created when the submenu is first filled) and draw; none lets an exception out.
void HandleInitMenuPopup(TMessage& message, IContextMenu_NRC* contextMenu,
                         TStringList*& sendToList);
void HandleDrawItem(TMessage& message, IContextMenu_NRC* contextMenu, HIMAGELIST images,
                    const TStringList* sendToList);
void HandleMeasureItem(TMessage& message, IContextMenu_NRC* contextMenu,
                       const TStringList* sendToList);
void HandleMenuChar(TMessage& message, IContextMenu_NRC* contextMenu,
                    const TStringList* sendToList);
void HandleMenuSelect(TMessage& message, IContextMenu_NRC* contextMenu, TObject* control,
                      const TUiShPopupHintEvent& onPopupHint);
// Hands one of those five messages, once the control has handled it, to its handler above
// (with SendToList, drawing with the system's small icons).
void HandleContextMenuMessage(TMessage& message, IContextMenu_NRC* contextMenu, TObject* control,
                              const TUiShPopupHintEvent& onPopupHint);

// Adds the folder's files matching the patterns that are neither folders nor hidden.
void ScanSendToFolder(const AnsiString& folder, const std::vector<AnsiString>& patterns);
// Drops the data on the Send To item of that name, as a copy. Raises EOleSysError.
void SendToTarget(const AnsiString& fileName, IDataObject_NRC* data);
// Drops a new data object that `makeData` makes on the Send To item at the index of
// SendToList, when there is one. Raises EOleSysError.
void SendToListEntry(int index, const std::function<IDataObject_NRC*()>& makeData);

// The folder holding the item, the folder's absolute PIDL (null for the desktop) and the
// item's last element; the desktop itself stands for its file-system directory. The caller
// releases the folder and frees both lists. Lists that cannot be copied raise the
// out-of-memory error.
HRESULT SplitItemIdList(LPCITEMIDLIST pidl, IShellFolder_NRC*& folder, LPITEMIDLIST& parent,
                        LPITEMIDLIST& last);
HRESULT GetItemDropTarget(LPCITEMIDLIST pidl, REFIID iid, void** object);
// The drop target of the desktop's file-system directory.
HRESULT GetDesktopDropTarget(IDropTarget_NRC*& target);
// The desktop directory's parent list and last element, for the caller to free (both null when
// the directory has no list); lists that cannot be copied raise the out-of-memory error.
void SplitDesktopDirectory(LPITEMIDLIST& parent, LPITEMIDLIST& last);
// Copy, move and link as far as the dragged shell items allow them; all three for data
// without shell items. Raises EOleSysError when the items' folder cannot be asked.
DWORD GetDataObjectDropEffects(IDataObject_NRC* data);
