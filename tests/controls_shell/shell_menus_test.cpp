/*
 * Exercises the shell-menu and drag-and-drop helpers of the shell controls against fakes and the
 * real shell. The context-menu tests drive FindVerbCommand, InvokeItemCommand, RunItemMenuCommand
 * and the Handle* message functions with TFakeContextMenu, checking which commands and messages
 * reach the menu. The SendToTest fixture plants files in the user's Send To folder in SetUp and
 * removes them in TearDown, so the owner-drawn Send To submenu can be filled, measured, drawn and
 * typed into. TBlockDataObject serves one raw block and TKeyRecordingDropTarget logs every call,
 * to check formats, drop effects and the key state passed on at a drop. The last tests split id
 * lists and register COM malloc spies that fail chosen allocations, expecting EOutOfMemory rather
 * than a missing list.
 */
#include "UiShellDataTransfer.h"
#include "UiShellDropState.h"
#include "UiShellLocator.h"
#include "UiShellMenus.h"
#include "fake_context_menu.h"
#include "freed_memory_watch.h"
#include "shell_fixture.h"
#include "shown_form.h"

#include <commctrl.h>

namespace {

// The verb is matched without regard to case: "COPY" finds offset 1 in the fake menu, "open"
// offset 0, and an unknown verb gives kNoVerbCommand.
TEST(ShellContextMenus, VerbsFindAndInvokeTheirCommands) {
    TFakeContextMenu menu(false);
    EXPECT_EQ(1u, FindVerbCommand(&menu, "COPY"));
    EXPECT_EQ(0u, FindVerbCommand(&menu, "open"));
    EXPECT_EQ(kNoVerbCommand, FindVerbCommand(&menu, "nosuchverb"));
    // This handle is only compared: the invoke record must carry it unchanged in hwnd.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(S_OK, InvokeItemCommand(owner, &menu, "copy"));
    // A numeric command is taken as an offset and invoked as given, so 7 is recorded as 7.
    EXPECT_EQ(S_OK, InvokeItemCommand(owner, &menu, 7u));
    // A verb given as a small number is an offset too.
    EXPECT_EQ(S_OK, InvokeItemCommand(owner, &menu, MAKEINTRESOURCEA(9)));
    // The fake records each invocation by offset: "copy" resolved to 1, then 7 and 9 as passed.
    EXPECT_EQ((std::vector<UINT>{1, 7, 9}), menu.invoked);
    // The fake keeps only the last invoke record: no mask flags, a normal show state, and neither
    // parameters nor a directory.
    EXPECT_EQ(sizeof(CMINVOKECOMMANDINFO), menu.lastInvoke.cbSize);
    EXPECT_EQ(0u, menu.lastInvoke.fMask);
    EXPECT_EQ(owner, menu.lastInvoke.hwnd);
    EXPECT_EQ(SW_SHOWNORMAL, menu.lastInvoke.nShow);
    EXPECT_EQ(nullptr, menu.lastInvoke.lpParameters);
    EXPECT_EQ(nullptr, menu.lastInvoke.lpDirectory);
}

// A verb the menu lacks runs nothing: Wine's item menus have no "paste", and the command at
// offset 0 is not run in its place.
TEST(ShellContextMenus, AMissingVerbRunsNothing) {
    TFakeContextMenu menu(false);
    EXPECT_EQ(kNoVerbCommand, FindVerbCommand(&menu, "paste"));
    // S_FALSE tells "nothing run" apart from both success and a failure code, and the fake records
    // no invocation.
    EXPECT_EQ(S_FALSE, InvokeItemCommand(nullptr, &menu, "paste"));
    EXPECT_TRUE(menu.invoked.empty());
}

// The shell's rename command (offset 18) starts label editing, whatever its verb; other
// commands of the shell are invoked, a verb "rename" elsewhere too; the control's own are Send
// To items.
TEST(ShellContextMenus, TheChosenCommandRenamesAtTheShellsRenameOffset) {
    // Each case gives the fake's verbs, the chosen command id, and what must follow: a rename, the
    // shell offsets invoked, and the Send To index reached (-1 for none).
    struct Case {
        std::vector<const char*> Verbs;
        UINT Command;
        bool Renames;
        std::vector<UINT> Invoked;
        int SendTo;
    };
    // Ids from kShellFirstCommand up are the shell's: offset 0 is invoked; offset 18 renames
    // although no verb is "rename"; offset 1, whose verb is "rename", is invoked, not renamed;
    // offset 17 is invoked. Id 3 lies below kShellFirstCommand and goes to the Send To action as
    // index 2.
    const Case cases[] = {{{"open", "copy"}, kShellFirstCommand, false, {0}, -1},
                          {{"open", "copy"}, kShellFirstCommand + 18, true, {}, -1},
                          {{"open", "rename"}, kShellFirstCommand + 1, false, {1}, -1},
                          {{"open", "copy"}, kShellFirstCommand + 17, false, {17}, -1},
                          {{"open", "copy"}, 3, false, {}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        TFakeContextMenu menu(false);
        menu.verbs = c.Verbs;
        bool renamed = false;
        int invoked = 0, sentTo = -1;
        // The actions are rename, invoke and Send To, in that order; the invoke action must run
        // once per offset the fake records.
        const TUiItemMenuActions actions{[&] { renamed = true; }, [&] { ++invoked; },
                                         [&](int index) { sentTo = index; }};
        RunItemMenuCommand(nullptr, &menu, c.Command, actions);
        EXPECT_EQ(renamed, c.Renames);
        EXPECT_EQ(menu.invoked, c.Invoked);
        EXPECT_EQ(invoked, static_cast<int>(c.Invoked.size()));
        EXPECT_EQ(sentTo, c.SendTo);
    }
}

// A drop target may keep the format enumerator after it released the data object: the
// enumerator keeps the object, and with it the formats, until it is released itself.
TEST(ShellDataObject, TheFormatEnumeratorKeepsItsDataObject) {
    PidlHolder item(MakeIdList({{1, 2, 3}}));
    // The object gets one item with the path C:\a.txt, which is where its CF_HDROP format comes
    // from.
    auto* data = new TUiShellDataObject(nullptr, {item.Get()}, {"C:\\a.txt"});
    data->AddRef();
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(S_OK, data->EnumFormatEtc(DATADIR_GET, &formats));
    // While the watch lives, freed blocks keep their memory filled with a pattern; Kept and
    // Untouched below show that at least two blocks were freed and their pattern stayed intact.
    TFreedMemoryWatch watch;
    // This drops the test's only reference; the enumerator must still hold the object so its
    // formats stay readable.
    data->Release();
    FORMATETC records[4] = {};
    ULONG fetched = 0;
    // Four records are asked for but only two formats exist, so the answer is S_FALSE with two
    // fetched; the second is CF_HDROP.
    EXPECT_EQ(S_FALSE, formats->Next(4, records, &fetched));
    ASSERT_EQ(2u, fetched);
    EXPECT_EQ(CF_HDROP, records[1].cfFormat);
    // Releasing the enumerator releases the object last, which frees its blocks under the watch.
    formats->Release();
    EXPECT_GE(watch.Kept(), 2);
    EXPECT_TRUE(watch.Untouched());
}

// Items the shell gives no path are left out of the file list, which would end at an empty name;
// with none left there is no file list at all.
TEST(ShellDataObject, ItemsWithoutAPathLeaveNoGapInTheFileList) {
    PidlHolder a(MakeIdList({{1}})), b(MakeIdList({{2}})), c(MakeIdList({{3}}));
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The middle item has an empty path, standing where a gap would end the file list early.
    auto* data = new TUiShellDataObject(nullptr, {a, b, c}, {"C:\\a.txt", "", "C:\\c.txt"});
    data->AddRef();
    STGMEDIUM medium{};
    // The CF_HDROP block holds only the two items with paths, so index 1 is c.txt and not an empty
    // name.
    ASSERT_EQ(S_OK, data->GetData(&format, &medium));
    auto drop = static_cast<HDROP>(medium.hGlobal);
    // DragQueryFileA with index 0xFFFFFFFF answers the number of files rather than a name.
    EXPECT_EQ(2u, DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0));
    char name[MAX_PATH] = {};
    DragQueryFileA(drop, 1, name, MAX_PATH);
    EXPECT_STREQ("C:\\c.txt", name);
    ReleaseStgMedium(&medium);
    // Release answering 0 shows nothing else holds the object once the medium is released.
    EXPECT_EQ(0u, data->Release());

    auto* pathless = new TUiShellDataObject(nullptr, {b}, {""});
    pathless->AddRef();
    // With no path left at all, CF_HDROP is not offered: QueryGetData answers DV_E_FORMATETC.
    EXPECT_EQ(DV_E_FORMATETC, pathless->QueryGetData(&format));
    EXPECT_EQ(0u, pathless->Release());
}

// A failing HRESULT from the folder is returned with both outputs left null, while a failing
// QueryContextMenu of the menu raises EOleSysError.
TEST(ShellContextMenus, FailuresOfTheFolderAreAnsweredThoseOfTheMenuRaised) {
    // With no uiObject set, this folder answers E_NOTIMPL for the menu request.
    TColumnsFolder folder;
    PidlHolder item(MakeIdList({{1}}));
    LPCITEMIDLIST items[] = {item};
    IContextMenu_NRC* contextMenu = nullptr;
    HMENU menu = nullptr;
    EXPECT_EQ(E_NOTIMPL, CreateItemContextMenu(nullptr, &folder, 1, items, contextMenu, menu,
                                               CMF_NORMAL, kShellFirstCommand));
    EXPECT_EQ(nullptr, contextMenu);
    EXPECT_EQ(nullptr, menu);

    TFakeContextMenu failing(false);
    failing.failQuery = true;
    folder.uiObject = &failing;
    EXPECT_THROW(CreateItemContextMenu(nullptr, &folder, 1, items, contextMenu, menu, CMF_NORMAL,
                                       kShellFirstCommand),
                 EOleSysError);
    // After the throw the failing menu is back at one reference, so the helper released what it
    // had taken.
    EXPECT_EQ(1u, failing.References());
    // FindVerbCommand raises on the same failing menu as well.
    EXPECT_THROW(FindVerbCommand(&failing, "copy"), EOleSysError);

    TFakeContextMenu working(false);
    folder.uiObject = &working;
    // On success the helper answers the fake's own success code, not S_OK.
    ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2),
              CreateItemContextMenu(nullptr, &folder, 1, items, contextMenu, menu, CMF_NORMAL,
                                    kShellFirstCommand));
    EXPECT_EQ(&working, contextMenu);
    // The popup holds the fake's three items; the third carries offset 1 above kShellFirstCommand.
    EXPECT_EQ(3, GetMenuItemCount(menu));
    EXPECT_EQ(kShellFirstCommand + 1, GetMenuItemID(menu, 2));
    DestroyMenu(menu);
    // Releasing the returned interface brings the fake back to one reference: the helper kept none
    // beyond the one it handed out.
    contextMenu->Release();
    EXPECT_EQ(1u, working.References());
}

TEST(ShellContextMenus, MenusWithTheSecondInterfaceGetTheMessages) {
    // Built with true, the fake offers the second menu interface, and each Handle* call below
    // forwards its message to it, in the order sent.
    TFakeContextMenu menu(true);
    HMENU popup = CreatePopupMenu();
    // A single grayed item is the shape a Send To fill replaces; here it stays, as the count check
    // below shows.
    AppendMenuA(popup, MF_GRAYED, 1, "(empty)");
    // The list variable starts null and is still null at the end: no Send To list is built when
    // the shell takes the popup.
    TStringList* sendToList = nullptr;
    TMessage init{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0};
    HandleInitMenuPopup(init, &menu, sendToList);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    TMessage drawMessage{WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)};
    HandleDrawItem(drawMessage, &menu, nullptr, sendToList);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    TMessage measureMessage{WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)};
    HandleMeasureItem(measureMessage, &menu, sendToList);
    TMessage menuChar{WM_MENUCHAR, MAKEWPARAM('q', MF_POPUP), reinterpret_cast<LPARAM>(popup)};
    HandleMenuChar(menuChar, &menu, sendToList);
    // The selection goes to the shell too, and still gives the control's hint.
    TObject control;
    std::vector<std::string> hints;
    TMessage select{WM_MENUSELECT, MAKEWPARAM(1001, 0), 0};
    HandleMenuSelect(select, &menu, &control,
                     [&](TObject*, const AnsiString& hint) { hints.push_back(hint.c_str()); });
    EXPECT_EQ((std::vector<UINT>{WM_INITMENUPOPUP, WM_DRAWITEM, WM_MEASUREITEM, WM_MENUCHAR,
                                 WM_MENUSELECT}),
              menu.forwarded);
    // The hint for command 1001 is the shell's help text, given to the control's callback.
    EXPECT_EQ(std::vector<std::string>{"Copies it"}, hints);
    EXPECT_EQ(1, GetMenuItemCount(popup));  // the placeholder is the shell's business
    EXPECT_EQ(nullptr, sendToList);
    DestroyMenu(popup);
}

// Measuring and typed letters read the Send To list they are given.
TEST(ShellContextMenus, SendToEntriesComeFromTheListGiven) {
    TFakeContextMenu menu(false);
    TStringList given;
    // Sorting keeps Alpha at index 0 and the long name at 1, which the item data 1 below selects.
    given.SetSorted(true);
    for (const char* name : {"Alpha.txt", "Beta of a long name.lnk"})
        given.AddObject(name, reinterpret_cast<TObject*>(static_cast<INT_PTR>(-1)));
    // The expected width comes from the menu font's extent of the name without its .lnk extension.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    ScreenDC screen;
    HGDIOBJ font = CreateFontIndirectA(&metrics.lfMenuFont);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE extent{};
    GetTextExtentPoint32A(screen, "Beta of a long name", 19, &extent);
    SelectObject(screen, old);
    DeleteObject(font);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemData = 1;
    TMessage measureMessage{WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)};
    HandleMeasureItem(measureMessage, &menu, &given);
    // The measured width is that text extent plus 32.
    EXPECT_EQ(static_cast<UINT>(extent.cx + 32), measure.itemWidth);

    HMENU popup = CreatePopupMenu();
    for (int i = 0; i < given.Count(); ++i)
        AppendMenuA(popup, MF_OWNERDRAW, static_cast<UINT_PTR>(i) + 1,
                    reinterpret_cast<LPCSTR>(static_cast<INT_PTR>(i)));
    TMessage typed{WM_MENUCHAR, MAKEWPARAM('b', MF_POPUP), reinterpret_cast<LPARAM>(popup)};
    HandleMenuChar(typed, &menu, &given);
    // Only "Beta…" starts with 'b', so its position, 1, is executed.
    EXPECT_EQ(MAKELRESULT(1, MNC_EXECUTE), typed.Result);
    DestroyMenu(popup);
}

TEST(ShellContextMenus, MenuSelectionGivesTheShellsHelpAsHint) {
    TFakeContextMenu menu(false);
    std::vector<std::string> hints;
    TObject* sender = nullptr;
    TObject control;
    const TUiShPopupHintEvent onHint = [&](TObject* s, const AnsiString& hint) {
        sender = s;
        hints.push_back(hint.c_str());
    };
    // Ids 1000 and 1001 carry the fake's help texts, with or without the highlight flag; id 5, the
    // popup flag, or id 1009 give an empty hint, which is still reported.
    const std::pair<WPARAM, const char*> cases[] = {
        {MAKEWPARAM(1001, 0), "Copies it"},
        {MAKEWPARAM(1000, MF_HILITE), "Opens it"},
        {MAKEWPARAM(5, 0), ""},
        {MAKEWPARAM(1001, MF_POPUP), ""},
        {MAKEWPARAM(1009, 0), ""},
    };
    for (const auto& c : cases) {
        TMessage select{WM_MENUSELECT, c.first, 0};
        HandleMenuSelect(select, &menu, &control, onHint);
    }
    EXPECT_EQ((std::vector<std::string>{"Copies it", "Opens it", "", "", ""}), hints);
    // The hint's sender is the control passed in, not the menu.
    EXPECT_EQ(&control, sender);
    TMessage select{WM_MENUSELECT, MAKEWPARAM(1001, 0), 0};
    // Without a menu or without a handler nothing is reported: the count stays at five.
    HandleMenuSelect(select, nullptr, &control, onHint);
    HandleMenuSelect(select, &menu, &control, nullptr);
    EXPECT_EQ(5u, hints.size());
}

// Files of the user's Send To folder made for a test and removed after it.
class SendToTest : public ShellTreeTest {
protected:
    void SetUp() override {
        ShellTreeTest::SetUp();
        // The planted files go into the real Send To folder, so the folder path must be known
        // before anything is written.
        sendTo = ShellGetSpecialFolderPath(nullptr, csidlSendTo);
        ASSERT_FALSE(sendTo.IsEmpty());
        ForceDirectories(sendTo);
        // Qx2 is written before Qx1 so the sorted order of the list can be told from the writing
        // order.
        for (const char* name : {"Qx2.txt", "Qx1.txt", "Jz.txt", "Hidden.txt"})
            WriteTextFile(sendTo + "\\" + name, "x");
        // A hidden file and a subfolder are planted so the list can be shown to leave both out.
        SetFileAttributesA((sendTo + "\\Hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        ForceDirectories(sendTo + "\\ShellTestTarget");
    }
    void TearDown() override {
        for (const char* name : {"Qx2.txt", "Qx1.txt", "Jz.txt", "Hidden.txt"}) {
            SetFileAttributesA((sendTo + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((sendTo + "\\" + name).c_str());
        }
        // The target folder is removed with its contents, since a drop in the send tests may place
        // something in it.
        RemoveTree(sendTo + "\\ShellTestTarget");
        ShellTreeTest::TearDown();
    }
    // The Send To submenu filled from its placeholder.
    HMENU FilledSendToMenu(IContextMenu_NRC* menu) {
        // The popup is filled through the fixture's shared list variable, so SendToList() reads
        // the same entries afterwards.
        HMENU popup = CreatePopupMenu();
        AppendMenuA(popup, MF_GRAYED, 1, "(empty)");
        TMessage init{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0};
        HandleInitMenuPopup(init, menu, SendToListVariable());
        return popup;
    }
    // TStringList::IndexOf answers -1 for a name that is absent.
    int IndexOf(const char* name) const { return SendToList()->IndexOf(name); }

    AnsiString sendTo;
};

TEST_F(SendToTest, PlaceholderBecomesOneOwnerDrawnItemPerVisibleFile) {
    TFakeContextMenu menu(false);
    HMENU popup = FilledSendToMenu(&menu);
    TStringList* list = SendToList();
    ASSERT_NE(nullptr, list);
    ASSERT_GE(IndexOf("Jz.txt"), 0);
    EXPECT_LT(IndexOf("Qx1.txt"), IndexOf("Qx2.txt"));
    EXPECT_LT(IndexOf("Hidden.txt"), 0);
    EXPECT_LT(IndexOf("ShellTestTarget"), 0);
    // One menu item per list entry, so a menu position and a list index coincide.
    ASSERT_EQ(list->Count(), GetMenuItemCount(popup));
    for (int i = 0; i < list->Count(); ++i) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE;
        ASSERT_TRUE(GetMenuItemInfoA(popup, i, TRUE, &info));
        // Each item has id index plus one, item data equal to its index, and the owner-drawn type.
        EXPECT_EQ(static_cast<UINT>(i + 1), info.wID);
        EXPECT_EQ(static_cast<ULONG_PTR>(i), info.dwItemData);
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    }
    // The object kept for Jz.txt is a non-negative number.
    EXPECT_GE(reinterpret_cast<INT_PTR>(list->Objects(IndexOf("Jz.txt"))), 0);
    DestroyMenu(popup);

    // A popup with more than the single placeholder is left alone and keeps its two items.
    HMENU full = CreatePopupMenu();
    AppendMenuA(full, MF_GRAYED, 1, "one");
    AppendMenuA(full, MF_STRING, 2, "two");
    TMessage init{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(full), 0};
    HandleInitMenuPopup(init, &menu, SendToListVariable());
    EXPECT_EQ(2, GetMenuItemCount(full));
    DestroyMenu(full);

    // A Send To list variable of its own is made and filled from the same folder.
    TStringList* own = nullptr;
    HMENU placeholder = CreatePopupMenu();
    AppendMenuA(placeholder, MF_GRAYED, 1, "(empty)");
    TMessage ownInit{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(placeholder), 0};
    // Given a null variable of its own, HandleInitMenuPopup makes a new list and fills it; the
    // caller owns it and deletes it below.
    HandleInitMenuPopup(ownInit, &menu, own);
    ASSERT_NE(nullptr, own);
    EXPECT_NE(list, own);
    EXPECT_GE(own->IndexOf("Jz.txt"), 0);
    EXPECT_EQ(own->Count(), GetMenuItemCount(placeholder));
    DestroyMenu(placeholder);
    delete own;
}

TEST_F(SendToTest, EntriesAreMeasuredAndDrawnWithoutTheirExtension) {
    TFakeContextMenu menu(false);
    // Only the filled shared list is needed, so the popup is destroyed at once.
    DestroyMenu(FilledSendToMenu(&menu));
    const int jz = IndexOf("Jz.txt");

    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemData = static_cast<ULONG_PTR>(jz);
    TMessage measureMessage{WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)};
    HandleMeasureItem(measureMessage, &menu, SendToList());
    // The expected width uses the menu font's extent of "Jz": the .txt extension is not measured.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HDC screen = GetDC(nullptr);
    HGDIOBJ font = CreateFontIndirectA(&metrics.lfMenuFont);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE extent{};
    GetTextExtentPoint32A(screen, "Jz", 2, &extent);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    // Width is the extent plus 32 and height the menu bar height plus 2.
    EXPECT_EQ(static_cast<UINT>(extent.cx + 32), measure.itemWidth);
    EXPECT_EQ(static_cast<UINT>(GetSystemMetrics(SM_CYMENU) + 2), measure.itemHeight);

    MEASUREITEMSTRUCT own{};
    own.CtlType = ODT_MENU;
    // Item data 1000 is not answered as a Send To entry, so its width stays at zero.
    own.itemData = 1000;
    TMessage ownMessage{WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&own)};
    HandleMeasureItem(ownMessage, &menu, SendToList());
    EXPECT_EQ(0u, own.itemWidth);

    HDC dc = CreateCompatibleDC(nullptr);
    // A 200 by 24, 32-bit bitmap gives the draw a surface whose pixels can be read back.
    HBITMAP bitmap = CreateBitmap(200, 24, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    for (bool selected : {true, false}) {
        DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
        draw.itemID = static_cast<UINT>(jz + 1);
        draw.itemData = static_cast<ULONG_PTR>(jz);
        draw.itemState = selected ? ODS_SELECTED : 0;
        draw.hDC = dc;
        draw.rcItem = {0, 0, 200, 24};
        TMessage drawMessage{WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)};
        HandleDrawItem(drawMessage, &menu, ShellGetSystemImageList(iszSmall), SendToList());
        // The pixel at (2, 22) must show the highlight color when selected and the menu color
        // otherwise.
        const COLORREF expected = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
        EXPECT_EQ(expected, GetPixel(dc, 2, 22)) << selected;
        bool text = false;
        // The scan starts at x 32, where the 32 extra pixels of the measured width end, and looks
        // for any pixel differing from the background.
        for (int x = 32; x < 60 && !text; ++x)
            for (int y = 2; y < 20 && !text; ++y) text = GetPixel(dc, x, y) != expected;
        EXPECT_TRUE(text) << selected;
    }
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(SendToTest, TypedLettersSelectOrExecuteEntries) {
    TFakeContextMenu menu(false);
    HMENU popup = FilledSendToMenu(&menu);
    const int q1 = IndexOf("Qx1.txt"), q2 = IndexOf("Qx2.txt"), jz = IndexOf("Jz.txt");
    // AnsiString indexing starts at 1, so [1] is the first letter; no other entry may start with Q
    // or J, so the answers below depend only on the planted files.
    for (int i = 0; i < SendToList()->Count(); ++i)
        if (i != q1 && i != q2 && i != jz) {
            ASSERT_NE('Q', toupper((*SendToList())[i][1]));
            ASSERT_NE('J', toupper((*SendToList())[i][1]));
        }
    // Flags default to MF_POPUP; with other flags the message is left unanswered.
    const auto typed = [&](char c, WORD flags = MF_POPUP) {
        TMessage message{WM_MENUCHAR, MAKEWPARAM(c, flags), reinterpret_cast<LPARAM>(popup)};
        HandleMenuChar(message, &menu, SendToList());
        return message.Result;
    };
    const auto highlight = [&](int position) {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STATE;
        info.fState = MFS_HILITE;
        SetMenuItemInfoA(popup, position, TRUE, &info);
    };
    // A letter matching one entry executes it at once: 'j' gives Jz.txt's position.
    EXPECT_EQ(MAKELRESULT(jz, MNC_EXECUTE), typed('j'));
    // A letter matching nothing closes the menu.
    EXPECT_EQ(MAKELRESULT(0, MNC_CLOSE), typed('7'));
    // Without MF_POPUP in the flags the answer is 0, leaving the key to the system.
    EXPECT_EQ(0, typed('j', 0));
    highlight(q1);
    // With Qx1 highlighted, 'q' selects the next match, Qx2, rather than executing, since two
    // entries match.
    EXPECT_EQ(MAKELRESULT(q2, MNC_SELECT), typed('q'));
    MENUITEMINFOA plain{};
    plain.cbSize = sizeof(plain);
    plain.fMask = MIIM_STATE;
    // The highlight on Qx1 is cleared so only Qx2 is highlighted next.
    SetMenuItemInfoA(popup, q1, TRUE, &plain);
    highlight(q2);
    // From Qx2 the search wraps to Qx1, and an upper-case 'Q' matches like a lower-case one.
    EXPECT_EQ(MAKELRESULT(q1, MNC_SELECT), typed('Q'));
    DestroyMenu(popup);

    // Other popups of the item menu are left to the system: a Send To index is no position in
    // them, and executing one could run the shell's command there ("Delete").
    HMENU itemMenu = CreatePopupMenu();
    const char* commands[] = {"Open", "Cut", "Copy", "Delete", "Properties"};
    for (UINT i = 0; i < 5; ++i) AppendMenuA(itemMenu, MF_STRING, 1000 + i, commands[i]);
    AppendMenuA(itemMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "Send To");
    popup = itemMenu;
    // Every letter answers 0 in this popup, even ones that match Send To entries.
    for (char c : {'j', 'q', '7'}) EXPECT_EQ(0, typed(c)) << c;
    DestroyMenu(itemMenu);
}

// Reinterprets the vector's storage for calls that take a non-const LPCITEMIDLIST array.
LPCITEMIDLIST* ItemArray(std::vector<LPITEMIDLIST>& items) {
    return const_cast<LPCITEMIDLIST*>(reinterpret_cast<const LPCITEMIDLIST*>(items.data()));
}

// The shell's data object of items of the tree's folder.
IDataObject_NRC* ItemsData(IShellFolder_NRC* folder, std::initializer_list<const wchar_t*> names,
                           std::vector<LPITEMIDLIST>& items) {
    for (const wchar_t* name : names) {
        // ParseDisplayName takes a writable string, so each name is copied into a buffer of its
        // own.
        std::wstring text = name;
        LPITEMIDLIST item = nullptr;
        ULONG eaten = 0;
        folder->ParseDisplayName(nullptr, nullptr, &text[0], &eaten, &item, nullptr);
        items.push_back(item);
    }
    IDataObject_NRC* data = nullptr;
    // The object comes from the folder's GetUIObjectOf over all parsed items; the caller releases
    // it and frees each item.
    folder->GetUIObjectOf(nullptr, static_cast<UINT>(items.size()), ItemArray(items),
                          IID_IDataObject, nullptr, reinterpret_cast<void**>(&data));
    return data;
}

TEST_F(SendToTest, SendingItemsReachesTheTargetsDropTarget) {
    PidlHolder pidl(Parse(Path()));
    IShellFolder_NRC* folder = nullptr;
    ASSERT_EQ(S_OK, ShellGetFolderFromIdList(pidl, folder));
    std::vector<LPITEMIDLIST> items;
    IDataObject_NRC* data = ItemsData(folder, {L"a.txt"}, items);
    ASSERT_NE(nullptr, data);
    // Wine's folder drop targets take the drop without copying: only the road is checked.
    EXPECT_NO_THROW(SendToTarget("ShellTestTarget", data));
    // A target name not in the Send To folder raises EOleSysError.
    EXPECT_THROW(SendToTarget("NoSuchTarget", data), EOleSysError);
    data->Release();
    for (LPITEMIDLIST item : items) ShellMemFree(item);
    folder->Release();
}

// A data object that serves one global block in the "Shell IDList Array" format.
class TBlockDataObject : public IDataObject_NRC {
public:
    // The object owns the block and frees it on destruction.
    explicit TBlockDataObject(HGLOBAL block) : block_(block) {}
    ~TBlockDataObject() { GlobalFree(block_); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts keep references taken by the code under test from ever destroying this stack
    // object.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // Each GetData hands out a copy, so the receiver may free the medium without touching
        // block_.
        medium->hGlobal = CopyGlobalBlock(block_);
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        // A null block offers no format at all, so such an object looks empty.
        return block_ && format->cfFormat == ShellControlsUnit().ShellIdListFormat
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    HGLOBAL block_;
};

HGLOBAL BytesBlock(const std::vector<BYTE>& bytes) {
    // An empty vector gives a zero-size block, which serves as one of the malformed cases.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// An item's drop target as the controls play it: the calls it gets, with their keys and effects.
class TKeyRecordingDropTarget : public IDropTarget_NRC {
public:
    // Starts at one reference, the test's own, so the final counts show whether the code under
    // test released what it took.
    ULONG references = 1;
    std::vector<std::string> calls;
    std::vector<DWORD> keys, effects;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD keyState, POINTL,
                                        DWORD* effect) override {
        return Record("enter", keyState, effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL, DWORD* effect) override {
        return Record("over", keyState, effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        calls.push_back("leave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD keyState, POINTL, DWORD* effect) override {
        Record("drop", keyState, effect);
        // Answering DRAGDROP_S_DROP lets the test see that Drop returns the target's result.
        return DRAGDROP_S_DROP;
    }

private:
    // Logs the call with its key state and offered effect, then answers DROPEFFECT_LINK so the
    // next offer shows what was passed on.
    HRESULT Record(const char* call, DWORD keyState, DWORD* effect) {
        calls.push_back(call);
        keys.push_back(keyState);
        effects.push_back(*effect);
        *effect = DROPEFFECT_LINK;
        return S_OK;
    }
};

// At the drop the buttons are up: the item's target gets the left and right buttons the drag
// entered with, sees the drag enter and move first with the allowed effects, and takes the
// drop; the drag ends whatever the target.
TEST(ShellDropState, TheDropReachesTheItemWithTheButtonsTheDragEnteredWith) {
    TBlockDataObject data(nullptr);
    TKeyRecordingDropTarget target;
    TUiShellDropState state;
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    const TComponent& control = *owner;
    // The drag enters with the right and middle buttons and Ctrl; at the drop only Shift is
    // reported.
    state.Enter(&data, MK_RBUTTON | MK_MBUTTON | MK_CONTROL);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    bool dropped = false, unhighlighted = false;
    const HRESULT result = state.Drop(
        control, &data, MK_SHIFT, POINTL{5, 5}, effect,
        [&] {
            target.AddRef();
            return &target;
        },
        [&] { dropped = true; }, [&] { unhighlighted = true; });
    EXPECT_EQ(DRAGDROP_S_DROP, result);
    EXPECT_EQ((std::vector<std::string>{"enter", "over", "drop"}), target.calls);
    // Only the entered left and right buttons are added to the drop's keys: middle and Ctrl are
    // not.
    const DWORD keys = MK_SHIFT | MK_RBUTTON;
    EXPECT_EQ((std::vector<DWORD>{keys, keys, keys}), target.keys);
    const DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Enter sees the allowed effects, over sees the LINK the target answered at enter, and the
    // drop gets the allowed effects again.
    EXPECT_EQ((std::vector<DWORD>{allowed, DROPEFFECT_LINK, allowed}), target.effects);
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(unhighlighted);
    // Back at one reference: the state released the reference the callback added.
    EXPECT_EQ(1u, target.references);

    state.Enter(&data, MK_LBUTTON);
    unhighlighted = dropped = false;
    effect = DROPEFFECT_COPY;
    state.Drop(
        control, &data, 0, POINTL{5, 5}, effect, [] { return static_cast<IDropTarget_NRC*>(nullptr); },
        [&] { dropped = true; }, [&] { unhighlighted = true; });
    // With no target the effect becomes DROPEFFECT_NONE and the drop callback is skipped, yet the
    // unhighlight still runs.
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(unhighlighted);

    // A refresh that fails after the drop still ends the drag; the target, which has taken the
    // drop, is not told that the drag left it.
    TKeyRecordingDropTarget taking;
    state.Enter(&data, MK_LBUTTON);
    unhighlighted = false;
    effect = DROPEFFECT_COPY;
    EXPECT_THROW(state.Drop(
                     control, &data, 0, POINTL{5, 5}, effect,
                     [&] {
                         taking.AddRef();
                         return &taking;
                     },
                     [] { throw Exception("refresh failed"); }, [&] { unhighlighted = true; }),
                 Exception);
    // No "leave" follows the drop, although the refresh callback threw afterwards.
    EXPECT_EQ((std::vector<std::string>{"enter", "over", "drop"}), taking.calls);
    EXPECT_TRUE(unhighlighted);
    EXPECT_EQ(1u, taking.references);
}

TEST_F(ShellTreeTest, DropEffectsFollowTheDraggedItems) {
    PidlHolder pidl(Parse(Path()));
    IShellFolder_NRC* folder = nullptr;
    ASSERT_EQ(S_OK, ShellGetFolderFromIdList(pidl, folder));
    std::vector<LPITEMIDLIST> items;
    IDataObject_NRC* data = ItemsData(folder, {L"a.txt", L"Sub"}, items);
    ASSERT_NE(nullptr, data);
    // GetAttributesOf keeps only the requested bits that hold for every item.
    ULONG attributes = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
    folder->GetAttributesOf(2, ItemArray(items), &attributes);
    // SFGAO_CANCOPY, CANMOVE and CANLINK share the values 1, 2 and 4 with DROPEFFECT_COPY, MOVE
    // and LINK, so masking with 7 gives the expected effects.
    EXPECT_EQ(attributes & 7, GetDataObjectDropEffects(data));
    data->Release();

    // Our own block of the same items.
    HGLOBAL block = nullptr;
    // The block is built relative to the tree's folder list and must give the same effects as the
    // shell's data object.
    ASSERT_EQ(S_OK, BuildIdListArrayBlock(pidl, {items[0], items[1]}, block));
    TBlockDataObject ours(block);
    EXPECT_EQ(attributes & 7, GetDataObjectDropEffects(&ours));
    for (LPITEMIDLIST item : items) ShellMemFree(item);
    folder->Release();

    TBlockDataObject none(nullptr);
    // An object without the format allows all three effects.
    EXPECT_EQ(7u, GetDataObjectDropEffects(&none));
    const std::vector<std::vector<BYTE>> malformed{
        {},
        {1, 0, 0},
        {9, 0, 0, 0, 12, 0, 0, 0},
        {1, 0, 0, 0, 12, 0, 0, 0, 200, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 12, 0, 0, 0, 14, 0, 0, 0, 0, 0, 5, 0},
    };
    // Each malformed block also allows all three effects rather than failing.
    for (const auto& bytes : malformed) {
        TBlockDataObject bad(BytesBlock(bytes));
        EXPECT_EQ(7u, GetDataObjectDropEffects(&bad)) << bytes.size();
    }
}

TEST_F(ShellTreeTest, ItemsSplitIntoFolderParentAndLastElement) {
    PidlHolder sub(Parse(Path("Sub")));
    PidlHolder tree(Parse(Path()));
    IShellFolder_NRC* folder = nullptr;
    LPITEMIDLIST parent = nullptr, last = nullptr;
    // An item in a folder splits into its parent folder's interface, the parent's absolute list,
    // and its own last element.
    ASSERT_EQ(S_OK, SplitItemIdList(sub, folder, parent, last));
    EXPECT_EQ(0, CompareAbsIdLists(tree, parent));
    EXPECT_STREQ(Path("Sub").c_str(),
                 ShellGetFriendlyNameFromIdList(folder, last, fnForParsing).c_str());
    folder->Release();
    ShellMemFree(parent);
    ShellMemFree(last);

    PidlHolder drives;
    ASSERT_EQ(S_OK, ShellGetSpecialFolderIdList(nullptr, csidlDrives, drives.Out()));
    ASSERT_EQ(S_OK, SplitItemIdList(drives, folder, parent, last));
    // For an item right on the desktop the parent comes back null and the last element is the
    // whole list.
    EXPECT_EQ(nullptr, parent);
    EXPECT_EQ(IdListBytes(drives), IdListBytes(last));
    EXPECT_EQ(0, CompareAbsIdLists(drives, last));
    folder->Release();
    ShellMemFree(last);

    PidlHolder desktop(MakeIdList({}));
    ASSERT_EQ(S_OK, SplitItemIdList(desktop, folder, parent, last));
    // An empty list splits so that joining parent and last again names the desktop directory's
    // path.
    PidlHolder joined(ConcatIdLists(nullptr, parent, last));
    EXPECT_STREQ(ShellGetSpecialFolderPath(nullptr, csidlDesktop).c_str(),
                 ShellGetPathFromIdList(joined).c_str());
    folder->Release();
    ShellMemFree(parent);
    ShellMemFree(last);

    // SplitDesktopDirectory gives the same list as the empty list's split.
    SplitDesktopDirectory(parent, last);
    PidlHolder desktopDirectory(ConcatIdLists(nullptr, parent, last));
    EXPECT_EQ(0, CompareAbsIdLists(joined, desktopDirectory));
    ShellMemFree(parent);
    ShellMemFree(last);
}

// Memory running out while a split copies its lists raises the out-of-memory error: a split
// never answers with a missing list, which would stand for the desktop. Each row names the
// allocations of the lists the split makes, counted from the first (from the last, below 0), and
// fails them one at a time.
TEST_F(ShellTreeTest, ASplitThatCannotCopyItsListsRaisesTheOutOfMemoryError) {
    PidlHolder sub(Parse(Path("Sub")));
    PidlHolder drives;
    ASSERT_EQ(S_OK, ShellGetSpecialFolderIdList(nullptr, csidlDrives, drives.Out()));
    // Each closure splits and frees everything, ignoring the result; under a failing spy the split
    // must throw instead.
    const auto splitItem = [](LPCITEMIDLIST pidl) {
        return [pidl] {
            IShellFolder_NRC* folder = nullptr;
            LPITEMIDLIST parent = nullptr, last = nullptr;
            SplitItemIdList(pidl, folder, parent, last);
            if (folder) folder->Release();
            ShellMemFree(parent);
            ShellMemFree(last);
        };
    };
    const struct {
        const char* what;
        std::function<void()> split;
        std::vector<int> copies;
    } cases[] = {
        {"an item in a folder", splitItem(sub), {1, 2, 3, 4}},
        {"an item on the desktop", splitItem(drives), {1}},
        {"the desktop directory",
         [] {
             LPITEMIDLIST parent = nullptr, last = nullptr;
             SplitDesktopDirectory(parent, last);
             ShellMemFree(parent);
             ShellMemFree(last);
         },
         {-4, -3, -2, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.split();  // whatever the shell keeps for later is made before the counting
        // Counts the allocations of the second, warmed-up split, so the numbers below refer to it.
        TCountingMallocSpy counting;
        ASSERT_EQ(S_OK, CoRegisterMallocSpy(&counting));
        c.split();
        ASSERT_EQ(S_OK, CoRevokeMallocSpy());
        for (int copy : c.copies) {
            SCOPED_TRACE(copy);
            // Positive entries count from the first allocation; others count back from the last:
            // with 10 allocations, -1 fails the 10th and -4 the 7th.
            TFailingMallocSpy failing(copy > 0 ? copy : counting.allocations + 1 + copy);
            ASSERT_EQ(S_OK, CoRegisterMallocSpy(&failing));
            EXPECT_THROW(c.split(), EOutOfMemory);
            ASSERT_EQ(S_OK, CoRevokeMallocSpy());
        }
    }
}

TEST_F(ShellTreeTest, DropTargetsOfItemsAndTheDesktop) {
    PidlHolder sub(Parse(Path("Sub")));
    IDropTarget_NRC* target = nullptr;
    ASSERT_EQ(S_OK, GetItemDropTarget(sub, IID_IDropTarget, reinterpret_cast<void**>(&target)));
    ASSERT_NE(nullptr, target);
    target->Release();
    ASSERT_EQ(S_OK, GetDesktopDropTarget(target));
    ASSERT_NE(nullptr, target);
    target->Release();
}

TEST_F(ShellTreeTest, CopyVerbOfAFilesContextMenuPutsItOnTheClipboard) {
    PidlHolder pidl(Parse(Path()));
    IShellFolder_NRC* folder = nullptr;
    ASSERT_EQ(S_OK, ShellGetFolderFromIdList(pidl, folder));
    std::vector<LPITEMIDLIST> items;
    ItemsData(folder, {L"a.txt"}, items)->Release();
    IContextMenu_NRC* contextMenu = nullptr;
    HMENU menu = nullptr;
    const HRESULT result = CreateItemContextMenu(nullptr, folder, 1, ItemArray(items), contextMenu,
                                                 menu, CMF_NORMAL, kShellFirstCommand);
    ASSERT_TRUE(SUCCEEDED(result));
    ASSERT_NE(nullptr, contextMenu);
    ASSERT_NE(nullptr, menu);
    EXPECT_GT(GetMenuItemCount(menu), 0);
    // Verbs match regardless of case; copy and Delete must both be found, at different offsets
    // above 0.
    const UINT copy = FindVerbCommand(contextMenu, "copy");
    const UINT del = FindVerbCommand(contextMenu, "Delete");
    EXPECT_GT(copy, 0u);
    EXPECT_GT(del, 0u);
    EXPECT_NE(copy, del);

    // Invoking copy must leave the file on the OLE clipboard as CF_HDROP.
    ASSERT_EQ(S_OK, InvokeItemCommand(nullptr, contextMenu, "copy"));
    IDataObject_NRC* clipboard = nullptr;
    ASSERT_EQ(S_OK, OleGetClipboard(&clipboard));
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(S_OK, clipboard->GetData(&format, &medium));
    char name[MAX_PATH] = {};
    DragQueryFileA(static_cast<HDROP>(medium.hGlobal), 0, name, MAX_PATH);
    EXPECT_STREQ(Path("a.txt").c_str(), name);
    ReleaseStgMedium(&medium);
    // The clipboard's object allows copy, move and link.
    EXPECT_EQ(7u, GetDataObjectDropEffects(clipboard));
    clipboard->Release();
    // OleSetClipboard with null empties the clipboard, so no later test finds this file on it.
    OleSetClipboard(nullptr);
    DestroyMenu(menu);
    contextMenu->Release();
    for (LPITEMIDLIST item : items) ShellMemFree(item);
    folder->Release();
}

}  // namespace
