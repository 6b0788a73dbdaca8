// Shortcut texts, menus over system menus (structure, live updates, command routing,
// shortcuts, owner draw, popups), image lists, the common dialogs answered through the test
// hook, and the message dialogs' captions, flags and results.
#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cl_dialogs.h"
#include "cl_extctrls.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_graphics.h"
#include "cl_imagelist.h"
#include "cl_menus.h"
#include "cl_streams.h"
#include "test_pump.h"

namespace {

// Each row pairs a shortcut, built from a key and a set of shift keys, with its text, and the loop
// checks both directions. For example, VK_INSERT with Ctrl and Alt must print as "Ctrl+Alt+Ins"
// and parse back to the same value. In the text, Shift comes before Ctrl ("Shift+Ctrl+7") and Ctrl
// comes before Alt.
TEST(ShortCuts, TextsUseEnglishKeyNamesAndReadBack) {
    const std::pair<TShortCut, const char*> table[] = {
        {ShortCut('S', {ssCtrl}), "Ctrl+S"},
        {ShortCut(VK_F1, {}), "F1"},
        {ShortCut(VK_DELETE, {ssShift}), "Shift+Del"},
        {ShortCut(VK_INSERT, {ssCtrl, ssAlt}), "Ctrl+Alt+Ins"},
        {ShortCut(VK_BACK, {ssAlt}), "Alt+BkSp"},
        {ShortCut(VK_RETURN, {}), "Enter"},
        {ShortCut(VK_NEXT, {ssCtrl}), "Ctrl+PgDn"},
        {ShortCut('7', {ssShift, ssCtrl}), "Shift+Ctrl+7"},
        {ShortCut(VK_F12, {}), "F12"},
    };
    for (const auto& [shortCut, text] : table) {
        EXPECT_EQ(ShortCutToText(shortCut), text);
        // Streaming the text names the row that failed, since the loop otherwise gives no row
        // number.
        EXPECT_EQ(TextToShortCut(text), shortCut) << text;
    }
    // A shortcut is the virtual key ORed with modifier bits, so Ctrl+S equals 'S' | scCtrl.
    EXPECT_EQ(ShortCut('S', {ssCtrl}), 'S' | scCtrl);
    // Parsing ignores the case of both the modifier and the key name.
    EXPECT_EQ(TextToShortCut("ctrl+s"), ShortCut('S', {ssCtrl}));
    // An unknown key name makes the whole text fail as scNone, not a Ctrl-only shortcut, and
    // scNone prints as empty text.
    EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
    EXPECT_EQ(ShortCutToText(scNone), "");
    // The key starts at zero, so the check below shows that ShortCutToKey wrote it through its out
    // parameter.
    uint16_t key = 0;
    TShiftState shift;
    ShortCutToKey(ShortCut(VK_F5, {ssAlt}), key, shift);
    EXPECT_EQ(key, VK_F5);
    EXPECT_EQ(shift, TShiftState{ssAlt});
}

// A single ampersand marks the hotkey and is dropped; a doubled "&&" is a literal ampersand and
// collapses to one; text without marks is unchanged.
TEST(MenuTexts, HotkeyMarksAreStripped) {
    EXPECT_EQ(StripHotkey("&File"), "File");
    EXPECT_EQ(StripHotkey("Save && Close"), "Save & Close");
    EXPECT_EQ(StripHotkey("Plain"), "Plain");
}

// Builds a bar of File (Open with Ctrl+O, a separator, Exit) and View (a checked Toolbar); the
// tests below rely on these positions and states.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The owner owns the form, the menu and every item, so freeing it in TearDown destroys
        // them all at once.
        owner = new TComponent(nullptr);
        form = new TForm(owner);
        form->SetBounds(80, 80, 300, 200);
        menu = new TMainMenu(owner);
        file = Item("&File");
        // File is added first and sits at position 0 of the bar, View at position 1.
        menu->Items()->Add(file);
        open = Item("&Open");
        open->SetShortCut(ShortCut('O', {ssCtrl}));
        file->Add(open);
        // The caption "-" makes a separator, which shows as MF_SEPARATOR in the system menu and as
        // IsLine in the item tree.
        file->Add(Item("-"));
        exitItem = Item("E&xit");
        file->Add(exitItem);
        view = Item("&View");
        menu->Items()->Add(view);
        toolbar = Item("&Toolbar");
        toolbar->SetChecked(true);
        view->Add(toolbar);
        // The menu is attached before the form is shown; after Show the window's menu bar must be
        // this menu's handle.
        form->SetMenu(menu);
    }
    void TearDown() override {
        TObject::Free(owner);
        // Messages still pending after the windows are destroyed are handled here, so they do not
        // reach the next test.
        Application->ProcessMessages();
    }
    TMenuItem* Item(const char* caption) {
        auto* item = new TMenuItem(owner);
        item->SetCaption(caption);
        // Each item made here records its caption on click, hotkey ampersand included, which is
        // why tests compare against "&Toolbar".
        item->OnClick = [this](TObject* sender) {
            clicked.push_back(static_cast<TMenuItem*>(sender)->Caption());
        };
        return item;
    }
    // The buffer is zeroed, so a failed lookup yields an empty string; text over 63 characters
    // would come back cut.
    static std::string MenuText(HMENU menu, int position) {
        char text[64] = {};
        GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
        return text;
    }
    TComponent* owner = nullptr;
    TForm* form = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem *file = nullptr, *open = nullptr, *exitItem = nullptr, *view = nullptr,
              *toolbar = nullptr;
    std::vector<AnsiString> clicked;
};

TEST_F(MenuTest, TheSystemMenuMirrorsTheItemTreeAndItsChanges) {
    form->Show();
    Application->ProcessMessages();
    // The window's menu bar must be the very handle the TMainMenu holds, and the menu reports the
    // form's window as its own.
    HMENU bar = GetMenu(form->WindowHandle());
    ASSERT_EQ(bar, menu->Handle());
    EXPECT_EQ(menu->WindowHandle(), form->WindowHandle());
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(MenuText(bar, 0), "&File");
    HMENU fileMenu = GetSubMenu(bar, 0);
    ASSERT_EQ(fileMenu, file->Handle());
    ASSERT_EQ(GetMenuItemCount(fileMenu), 3);
    // The system text is the caption, a tab, then the shortcut text: "&Open" with Ctrl+O shows as
    // "&Open\tCtrl+O".
    EXPECT_EQ(MenuText(fileMenu, 0), "&Open\tCtrl+O");
    EXPECT_TRUE(GetMenuState(fileMenu, 1, MF_BYPOSITION) & MF_SEPARATOR);
    HMENU viewMenu = GetSubMenu(bar, 1);
    // Lookups use the item's command ID rather than a position, so they stay valid when hidden
    // items shift positions.
    EXPECT_TRUE(GetMenuState(viewMenu, toolbar->Command(), MF_BYCOMMAND) & MF_CHECKED);
    toolbar->SetChecked(false);
    EXPECT_FALSE(GetMenuState(viewMenu, toolbar->Command(), MF_BYCOMMAND) & MF_CHECKED);
    exitItem->SetEnabled(false);
    EXPECT_TRUE(GetMenuState(fileMenu, exitItem->Command(), MF_BYCOMMAND) & MF_GRAYED);
    // Hiding removes the system item (3 to 2) while the item tree keeps all three, so system
    // positions and tree indexes can differ.
    open->SetVisible(false);
    EXPECT_EQ(GetMenuItemCount(fileMenu), 2);
    EXPECT_EQ(file->Count(), 3);
    open->SetVisible(true);
    // After Open is shown again it is back at position 0, and the caption change reaches the
    // system text with the shortcut suffix kept.
    open->SetCaption("&Open...");
    EXPECT_EQ(MenuText(fileMenu, 0), "&Open...\tCtrl+O");
    // Freeing Exit removes it from both the tree and the system menu: Open and the separator
    // remain, 2 each.
    exitItem->Free();
    EXPECT_EQ(GetMenuItemCount(fileMenu), 2);
    EXPECT_EQ(file->Count(), 2);
}

TEST_F(MenuTest, MenuCommandsAndShortCutsRunTheItemsOnClick) {
    form->Show();
    Application->ProcessMessages();
    // A posted WM_COMMAND carrying Toolbar's command ID must reach Toolbar's OnClick; PumpUntil
    // runs messages until the click is recorded.
    PostMessageA(form->WindowHandle(), WM_COMMAND, MAKEWPARAM(toolbar->Command(), 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return clicked.size() == 1; }));
    EXPECT_EQ(clicked.back(), "&Toolbar");
    // IsShortCut runs the matching item's OnClick at once and returns true; wrong modifiers or a
    // disabled item give false.
    EXPECT_TRUE(menu->IsShortCut(ShortCut('O', {ssCtrl})));
    EXPECT_EQ(clicked.back(), "&Open");
    EXPECT_FALSE(menu->IsShortCut(ShortCut('O', {ssAlt})));
    open->SetEnabled(false);
    EXPECT_FALSE(menu->IsShortCut(ShortCut('O', {ssCtrl})));
    // FindItem reaches nested items by command, and GetParentMenu walks up to the menu. Find
    // matches "open" to "&Open", ignoring case and the hotkey mark.
    EXPECT_EQ(menu->FindItem(exitItem->Command()), exitItem);
    EXPECT_EQ(exitItem->GetParentMenu(), menu);
    EXPECT_EQ(file->Find("open"), open);
    EXPECT_TRUE(file->IsTopLevel());
    EXPECT_FALSE(open->IsTopLevel());
}

// Small and Large share group 2 as radio items, so checking Large unchecks Small. Toolbar is no
// radio item and stays checked.
TEST_F(MenuTest, RadioItemsOfAGroupExcludeEachOther) {
    TMenuItem* small = Item("Small");
    TMenuItem* large = Item("Large");
    for (TMenuItem* item : {small, large}) {
        item->SetRadioItem(true);
        item->SetGroupIndex(2);
        view->Add(item);
    }
    small->SetChecked(true);
    large->SetChecked(true);
    EXPECT_FALSE(small->Checked());
    EXPECT_TRUE(toolbar->Checked());
}

TEST_F(MenuTest, OwnerDrawItemsAreMeasuredAndDrawnThroughTheItem) {
    menu->SetOwnerDraw(true);
    form->Show();
    Application->ProcessMessages();
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    // FALSE selects lookup by command, not by position.
    GetMenuItemInfoA(file->Handle(), open->Command(), FALSE, &info);
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);

    // The fields are CtlType, CtlID, itemID, itemWidth, itemHeight and itemData; itemID and
    // itemData both carry Open's command.
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, open->Command(), 0, 0, open->Command()};
    ASSERT_TRUE(DispatchMenuMeasureItem(measure));
    const UINT plain = measure.itemWidth;
    EXPECT_GT(plain, 20u);
    EXPECT_GT(measure.itemHeight, 8u);
    // The handler gets the width already measured and adds to it, so a plain width of 60 would
    // come back as 91 on the second dispatch.
    open->OnMeasureItem = [](TObject*, TCanvas*, int& width, int&) { width += 31; };
    ASSERT_TRUE(DispatchMenuMeasureItem(measure));
    EXPECT_EQ(measure.itemWidth, plain + 31);

    TBitmap target;
    target.SetSize(120, 20);
    TOwnerDrawState seen;
    TRect seenRect;
    open->OnAdvancedDrawItem = [&](TObject*, TCanvas* canvas, TRect rect, TOwnerDrawState state) {
        seen = state;
        seenRect = rect;
        canvas->Brush()->SetColor(clLime);
        canvas->FillRect(rect);
    };
    // The fields are CtlType, CtlID, itemID, itemAction, itemState, hwndItem, hDC, rcItem and
    // itemData; the hDC is the bitmap's canvas, so painting lands in the bitmap.
    DRAWITEMSTRUCT draw{ODT_MENU, 0, open->Command(), ODA_DRAWENTIRE, ODS_SELECTED | ODS_CHECKED,
                        nullptr, target.Canvas()->Handle(), {0, 0, 120, 20}, open->Command()};
    ASSERT_TRUE(DispatchMenuDrawItem(draw));
    // ODS_SELECTED and ODS_CHECKED arrive as odSelected and odChecked, and the rectangle is passed
    // on unchanged.
    EXPECT_EQ(seen, (TOwnerDrawState{odSelected, odChecked}));
    EXPECT_EQ(seenRect, Rect(0, 0, 120, 20));
    // The lime centre pixel shows that the handler painted into the DC given in the struct.
    EXPECT_EQ(target.Canvas()->Pixels(60, 10), clLime);

    // Without a handler the library draws the item itself: selected items on the highlight.
    exitItem->OnAdvancedDrawItem = nullptr;
    // The same struct now names Exit, selected only, so the built-in drawing is used.
    draw.itemData = exitItem->Command();
    draw.itemState = ODS_SELECTED;
    ASSERT_TRUE(DispatchMenuDrawItem(draw));
    // A pixel near the right edge of the row is in the highlight colour, so the whole row
    // rectangle was filled, not just the text.
    EXPECT_EQ(target.Canvas()->Pixels(118, 1), ColorToRGB(clHighlight));
    // A control type other than ODT_MENU is not handled, and the dispatcher reports false.
    MEASUREITEMSTRUCT notMenu{ODT_LISTBOX, 0, 0, 0, 0, open->Command()};
    EXPECT_FALSE(DispatchMenuMeasureItem(notMenu));
}

// Popup blocks while the menu's own loop runs, and OnPopup fires before that loop starts.
TEST_F(MenuTest, PopupReturnsAfterTheChosenItemsOnClick) {
    auto* popup = new TPopupMenu(owner);
    TMenuItem* first = Item("First");
    TMenuItem* second = Item("Second");
    popup->Items()->Add(first);
    popup->Items()->Add(second);
    bool popped = false;
    popup->OnPopup = [&](TObject*) {
        popped = true;
        // Keys queued now are read by the menu's own loop once it runs.
        PostKey(Application->Handle(), VK_DOWN);
        PostKey(Application->Handle(), VK_DOWN);
        PostKey(Application->Handle(), VK_RETURN);
    };
    form->Show();
    Application->ProcessMessages();
    // Popup returns only after the chosen item's OnClick has run, so clicked is checked without
    // pumping.
    popup->Popup(120, 120);
    EXPECT_TRUE(popped);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], "Second");
}

TEST_F(MenuTest, ContextMenuOfAControlPopsItsPopupMenu) {
    auto* popup = new TPopupMenu(owner);
    popup->Items()->Add(Item("Copy"));
    // With a single item, one VK_DOWN highlights Copy before Enter chooses it.
    popup->OnPopup = [](TObject*) {
        PostKey(Application->Handle(), VK_DOWN);
        PostKey(Application->Handle(), VK_RETURN);
    };
    auto* child = new TForm(owner);
    child->SetBounds(100, 100, 120, 80);
    child->SetPopupMenu(popup);
    child->Show();
    Application->ProcessMessages();
    // WM_CONTEXTMENU carries the window in wParam and screen coordinates 130,130 in lParam;
    // handling it pops the form's popup menu.
    PostMessageA(child->WindowHandle(), WM_CONTEXTMENU,
                 reinterpret_cast<WPARAM>(child->WindowHandle()), MAKELPARAM(130, 130));
    EXPECT_TRUE(PumpUntil([&] { return clicked.size() == 1; }));
    // PopupComponent records the control whose popup menu was shown.
    EXPECT_EQ(popup->PopupComponent(), child);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], "Copy");
}

// A form's menu bar and popup menu written to a form stream and read into a new form: the item
// tree in its order, the items' settings, the popup's and the form's references.
TEST(MenuStreams, MenusComeBackWithTheirItemTreeAndSettings) {
    // Registering the classes lets the stream reader create these kinds of components from their
    // class names.
    RegisterClasses({TMainMenu::StaticClass(), TPopupMenu::StaticClass(),
                     TMenuItem::StaticClass()});
    auto* form = new TForm(nullptr);
    form->SetName("MenuForm");
    auto* bar = new TMainMenu(form);
    bar->SetName("Bar");
    auto* popup = new TPopupMenu(form);
    popup->SetName("Popup");
    popup->SetAlignment(paRight);
    popup->SetAutoPopup(false);
    // Each item is owned by the form but placed under `parent` in the menu tree; ownership and
    // tree position are set separately.
    auto item = [&](const char* name, const char* caption, TMenuItem* parent) {
        auto* created = new TMenuItem(form);
        created->SetName(name);
        created->SetCaption(caption);
        parent->Add(created);
        return created;
    };
    TMenuItem* file = item("File", "&File", bar->Items());
    item("Open", "&Open", file)->SetShortCut(ShortCut('O', {ssCtrl}));
    item("Line", "-", file);
    TMenuItem* recent = item("Recent", "&Recent", file);
    // Recent1 sits two levels below the bar and is disabled, checking that nested submenus and the
    // enabled state come back.
    item("Recent1", "test1.dat", recent)->SetEnabled(false);
    TMenuItem* view = item("View", "&View", bar->Items());
    TMenuItem* toolbar = item("ShowToolbar", "&Toolbar", view);
    toolbar->SetChecked(true);
    toolbar->SetHint("Shows the toolbar");
    // The popup's only item is hidden, checking that Visible is kept too.
    item("Copy", "Copy", popup->Items())->SetVisible(false);
    form->SetMenu(bar);

    TMemoryStream stream;
    WriteComponentToStream(&stream, form);
    // The stream must be rewound before reading, or the reader starts at its end.
    stream.SetPosition(0);
    auto* copy = new TForm(nullptr);
    ReadComponentFromStream(&stream, copy);

    auto* copyBar = dynamic_cast<TMainMenu*>(copy->FindComponent("Bar"));
    ASSERT_TRUE(copyBar);
    // The copy's Menu must point to the copy's own bar, not to the original form's.
    EXPECT_EQ(copy->Menu(), copyBar);
    ASSERT_EQ(copyBar->Items()->Count(), 2);
    TMenuItem* copyFile = copyBar->Items()->Items(0);
    EXPECT_EQ(copyFile->Name(), "File");
    ASSERT_EQ(copyFile->Count(), 3);
    EXPECT_EQ(copyFile->Items(0)->ShortCut(), ShortCut('O', {ssCtrl}));
    EXPECT_TRUE(copyFile->Items(1)->IsLine());
    ASSERT_EQ(copyFile->Items(2)->Count(), 1);
    EXPECT_EQ(copyFile->Items(2)->Items(0)->Caption(), "test1.dat");
    EXPECT_FALSE(copyFile->Items(2)->Items(0)->Enabled());
    TMenuItem* copyToolbar = copyBar->Items()->Items(1)->Items(0);
    EXPECT_TRUE(copyToolbar->Checked());
    EXPECT_EQ(copyToolbar->Hint(), "Shows the toolbar");
    auto* copyPopup = dynamic_cast<TPopupMenu*>(copy->FindComponent("Popup"));
    ASSERT_TRUE(copyPopup);
    EXPECT_EQ(copyPopup->Alignment(), paRight);
    EXPECT_FALSE(copyPopup->AutoPopup());
    ASSERT_EQ(copyPopup->Items()->Count(), 1);
    EXPECT_FALSE(copyPopup->Items()->Items(0)->Visible());
    // Each form owns its menus and items, so freeing the two forms frees everything the test made.
    copy->Free();
    form->Free();
}

// ---------------------------------------------------------------------------------------------
TBitmap* Filled(int width, int height, TColor color) {
    // The caller owns the returned bitmap.
    auto* bitmap = new TBitmap;
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
    return bitmap;
}

TEST(ImageList, AddsDrawsMaskedAndGreyedImagesAndReportsChanges) {
    auto* owner = new TComponent(nullptr);
    auto* images = new TImageList(owner);
    int changes = 0;
    // The link is registered before any change, so every Add, Delete and size change below counts.
    TChangeLink link;
    link.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, images);
        ++changes;
    };
    images->RegisterChanges(&link);
    TOwnedPtr<TBitmap> red(Filled(16, 16, clRed));
    // Add returns the new image's index; a null mask leaves every pixel opaque.
    EXPECT_EQ(images->Add(red.get(), nullptr), 0);
    TOwnedPtr<TBitmap> framed(Filled(16, 16, clFuchsia));
    framed->Canvas()->Brush()->SetColor(clBlue);
    framed->Canvas()->FillRect(Rect(4, 4, 12, 12));
    // AddMasked treats fuchsia as transparent, leaving only the blue square from 4 to 12 opaque.
    EXPECT_EQ(images->AddMasked(framed.get(), clFuchsia), 1);
    EXPECT_EQ(images->Count(), 2);
    EXPECT_EQ(changes, 2);

    TOwnedPtr<TBitmap> target(Filled(48, 16, clWhite));
    TCanvas* canvas = target->Canvas();
    // Images are 16 wide, so x = 16 and x = 32 place the masked image in the second and third
    // cells. The last call passes false to draw it greyed.
    images->Draw(canvas, 0, 0, 0);
    images->Draw(canvas, 16, 0, 1);
    images->Draw(canvas, 32, 0, 1, false);
    EXPECT_EQ(canvas->Pixels(8, 8), clRed);
    // Local point (8,8) of image 1 is inside the blue square, while local (1,1) is fuchsia and
    // lets the white background show.
    EXPECT_EQ(canvas->Pixels(24, 8), clBlue);
    EXPECT_EQ(canvas->Pixels(17, 1), clWhite);
    // Drawn greyed, the opaque part turns clBtnShadow and the transparent part stays transparent.
    EXPECT_EQ(canvas->Pixels(40, 8), ColorToRGB(clBtnShadow));
    EXPECT_EQ(canvas->Pixels(33, 1), clWhite);

    // Delete and SetWidth each report one change (2 to 4), and changing the width drops all
    // images.
    images->Delete(0);
    EXPECT_EQ(images->Count(), 1);
    images->SetWidth(24);
    EXPECT_EQ(images->Count(), 0);
    EXPECT_EQ(changes, 4);
    // Freeing the owner destroys the list, and the stack-held link's Sender is cleared to nullptr.
    owner->Free();
    EXPECT_EQ(link.Sender(), nullptr);
}

// ---------------------------------------------------------------------------------------------
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Boxes() collects the message boxes shown, so each test starts from an empty record.
        Boxes().clear();
        owner = new TComponent(nullptr);
    }
    void TearDown() override {
        // The hook and the canned answer are reset so the next test gets the real dialogs and
        // IDOK.
        Hooks().ExecuteDialog = nullptr;
        Answer() = IDOK;
        owner->Free();
    }
    TComponent* owner = nullptr;
};

TEST_F(DialogTest, FileDialogsAreAnsweredThroughTheHook) {
    auto* save = new TSaveDialog(owner);
    save->SetFileName("report.pdf");
    save->SetFilter("PDF files (*.pdf)|*.pdf");
    save->SetOptions({ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
    std::vector<AnsiString> offered;
    // The hook stands in for the system dialog: it receives the dialog, may change its fields, and
    // its return value becomes Execute's result.
    Hooks().ExecuteDialog = [&](TCommonDialog& dialog) {
        auto& file = dynamic_cast<TSaveDialog&>(dialog);
        offered.push_back(file.FileName());
        file.SetFileName("C:\\out\\chosen.pdf");
        return true;
    };
    EXPECT_TRUE(save->Execute());
    EXPECT_EQ(save->FileName(), "C:\\out\\chosen.pdf");
    // The second run starts from the name chosen in the first, as offered shows.
    EXPECT_TRUE(save->Execute());
    EXPECT_EQ(offered, (std::vector<AnsiString>{"report.pdf", "C:\\out\\chosen.pdf"}));
    Hooks().ExecuteDialog = [](TCommonDialog&) { return false; };
    EXPECT_FALSE(save->Execute());
    // OptionFlags maps the three options to their OFN flags and adds OFN_EXPLORER.
    EXPECT_EQ(TOpenDialog::OptionFlags(save->Options()),
              static_cast<DWORD>(OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY |
                                 OFN_ENABLESIZING));
    auto* print = new TPrintDialog(owner);
    // The hook serves every common dialog, not only file dialogs.
    Hooks().ExecuteDialog = [&](TCommonDialog& dialog) { return &dialog == print; };
    EXPECT_TRUE(print->Execute());
}

// EnumThreadWindows callback: "#32770" is the system dialog class. Returning FALSE stops the walk
// at the first visible dialog, whose handle goes out through the LPARAM pointer.
BOOL CALLBACK FindDialogWindow(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Runs `execute` with a timer that presses the shown dialog's OK button, after typing `typed`
// into a file dialog's name box when it is given, as a user does.
bool ExecuteAndPressOk(TComponent* owner, const std::function<bool()>& execute,
                       const std::string& typed = "") {
    // The timer ticks every 200 ms during Execute's modal loop; ticks before any dialog appears do
    // nothing, so it keeps retrying.
    auto* closer = new TTimer(owner);
    closer->SetInterval(200);
    closer->SetOnTimer([typed](TObject*) {
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindDialogWindow,
                          reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        if (!typed.empty())
            SetDlgItemTextA(dialog, GetDlgItem(dialog, edt1) ? edt1 : cmb13, typed.c_str());
        // A WM_COMMAND with IDOK and a zero lParam acts like pressing OK.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    const bool result = execute();
    // The timer is freed right after Execute, so it cannot press OK in a later dialog.
    closer->Free();
    return result;
}

TEST_F(DialogTest, SystemDialogsRunAndReturnTheUsersChoice) {
    auto* color = new TColorDialog(owner);
    color->SetColor(clRed);
    // Custom colours are name=value strings; an entry not set, such as ColorP, comes back as
    // FFFFFF.
    color->CustomColors()->Add("ColorA=00FF00");
    EXPECT_TRUE(ExecuteAndPressOk(owner, [&] { return color->Execute(); }));
    EXPECT_EQ(color->Color(), clRed);
    EXPECT_EQ(color->CustomColors()->Values("ColorA"), "00FF00");
    EXPECT_EQ(color->CustomColors()->Values("ColorP"), "FFFFFF");

    auto* font = new TFontDialog(owner);
    font->Font()->SetName("Arial");
    font->Font()->SetSize(12);
    EXPECT_TRUE(ExecuteAndPressOk(owner, [&] { return font->Execute(); }));
    EXPECT_EQ(font->Font()->Name(), "Arial");
    EXPECT_EQ(font->Font()->Size(), 12);

    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    // win.ini exists in the Windows directory, so ofFileMustExist lets OK through with it.
    const AnsiString existing = AnsiString(windows) + "\\win.ini";
    auto* open = new TOpenDialog(owner);
    open->SetFilter("Settings (*.ini)|*.ini|All files|*.*");
    // Filter indexes start at 1, so 2 selects "All files".
    open->SetFilterIndex(2);
    open->SetFileName(existing);
    open->SetOptions({ofFileMustExist, ofHideReadOnly});
    EXPECT_TRUE(ExecuteAndPressOk(owner, [&] { return open->Execute(); }));
    EXPECT_TRUE(SameText(open->FileName(), existing)) << open->FileName().c_str();
    EXPECT_EQ(open->Files()->Count(), 1);
    EXPECT_EQ(open->FilterIndex(), 2);
}

// The dialog starts with the name chosen before; the system writes the new, shorter one over
// it, and what follows its end is the old name's tail, no list of further files.
TEST_F(DialogTest, ASecondFileDialogReturnsTheShorterNameTyped) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = temp;
    const std::string longName = folder + "dialog_first_name_much_longer.txt",
                      shortName = folder + "t2.txt";
    for (const std::string& name : {longName, shortName}) {
        // Each stream creates an empty file and closes it at the end of its scope.
        TFileStream file(name.c_str(), fmCreate);
    }
    struct Case {
        const char* kind;
        TOpenDialog* dialog;
    };
    // TSaveDialog is held as a TOpenDialog*, so the loop treats both kinds alike through FileName
    // and Files.
    const Case cases[] = {{"open", new TOpenDialog(owner)}, {"save", new TSaveDialog(owner)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.dialog->SetFilter("Text files (*.txt)|*.txt");
        // The long name is typed first, so the second run writes the shorter name over a buffer
        // still holding the longer one.
        for (const std::string& typed : {longName, shortName}) {
            ASSERT_TRUE(ExecuteAndPressOk(owner, [&] { return c.dialog->Execute(); }, typed));
            EXPECT_TRUE(SameText(c.dialog->FileName(), typed.c_str()))
                << c.dialog->FileName().c_str();
            ASSERT_EQ(c.dialog->Files()->Count(), 1);
            // Files must hold exactly the one full name, without entries made from the old tail.
            EXPECT_EQ(c.dialog->Files()->Strings(0), c.dialog->FileName());
        }
    }

    auto* several = new TOpenDialog(owner);
    several->SetOptions({ofAllowMultiSelect, ofHideReadOnly});
    several->SetInitialDir(folder.c_str());
    // The quoted names are relative to InitialDir and come back as full paths; their order is not
    // fixed, hence the sort.
    ASSERT_TRUE(ExecuteAndPressOk(owner, [&] { return several->Execute(); },
                                  "\"dialog_first_name_much_longer.txt\" \"t2.txt\""));
    ASSERT_EQ(several->Files()->Count(), 2);
    std::vector<std::string> chosen = {several->Files()->Strings(0).c_str(),
                                       several->Files()->Strings(1).c_str()};
    std::sort(chosen.begin(), chosen.end());
    EXPECT_TRUE(SameText(chosen[0].c_str(), longName.c_str())) << chosen[0];
    EXPECT_TRUE(SameText(chosen[1].c_str(), shortName.c_str())) << chosen[1];
    for (const std::string& name : {longName, shortName}) DeleteFileA(name.c_str());
}

// Each buffer holds strings ended by nulls; listOffset is where the first file name starts.
TEST_F(DialogTest, FileListsSplitIntoFullPaths) {
    struct Case {
        std::string buffer;
        size_t listOffset;
        std::vector<std::string> files;
    };
    using namespace std::string_literals;
    // Case 2: "C:\data" is 7 characters plus its null, so offset 8 starts the names, each joined
    // to the folder with a backslash. Case 3: "C:\" already ends in a backslash and gets none
    // added. Cases 4 and 5: the offset lands inside the first string, so it is the one full name.
    const Case cases[] = {
        {"C:\\data\\one.txt\0\0"s, 8, {"C:\\data\\one.txt"}},
        {"C:\\data\0a.txt\0b.txt\0\0"s, 8, {"C:\\data\\a.txt", "C:\\data\\b.txt"}},
        {"C:\\\0a.txt\0\0"s, 4, {"C:\\a.txt"}},
        // A shorter name over a longer one: the longer one's tail is no list.
        {"C:\\t2.txt\0ng_name.txt\0"s, 3, {"C:\\t2.txt"}},
        {"C:\\t2.txt\0ng_name.txt\0"s, 0, {"C:\\t2.txt"}},
        {"\0"s, 0, {}},
    };
    for (const Case& c : cases) {
        TStringList files;
        TOpenDialog::ParseFileList(c.buffer.c_str(), c.listOffset, &files);
        std::vector<std::string> got;
        for (int i = 0; i < files.Count(); ++i) got.push_back(files[i].c_str());
        EXPECT_EQ(got, c.files) << c.buffer;
    }
}

TEST_F(DialogTest, PictureDialogOffersTheRegisteredFormats) {
    auto* dialog = new TOpenPictureDialog(owner);
    // Pos counts from 1 and returns 0 when the text is missing; LowerCase makes the match ignore
    // case.
    EXPECT_NE(LowerCase(dialog->Filter()).Pos("*.bmp"), 0);
}

TEST_F(DialogTest, MessageDialogsCarryTheirTypesCaptionAndButtons) {
    struct Case {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        const char* caption;
        UINT flags;
    };
    const Case cases[] = {
        {mtWarning, {mbOK}, "Warning", MB_OK | MB_ICONWARNING},
        {mtError, {mbOK}, "Error", MB_OK | MB_ICONERROR},
        {mtInformation, {mbOK}, "Information", MB_OK | MB_ICONINFORMATION},
        {mtConfirmation, {mbYes, mbNo}, "Confirmation", MB_YESNO | MB_ICONQUESTION},
        {mtWarning, mbYesNoCancel, "Warning", MB_YESNOCANCEL | MB_ICONWARNING},
        {mtCustom, mbOKCancel, "Controls Tests", MB_OKCANCEL},
        {mtError, mbAbortRetryIgnore, "Error", MB_ABORTRETRYIGNORE | MB_ICONERROR},
        {mtInformation, {mbOK, mbHelp}, "Information", MB_OK | MB_ICONINFORMATION | MB_HELP},
    };
    for (const Case& c : cases) {
        Boxes().clear();
        // The last argument is the help context.
        MessageDlg("text", c.type, c.buttons, 0);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, c.caption);
        // The modality bits are masked off, so only the buttons, icon and help flags are compared.
        // mtCustom has no icon and the caption "Controls Tests", which ShowMessage uses below.
        EXPECT_EQ(Boxes()[0].flags & ~MB_TASKMODAL & ~MB_APPLMODAL, c.flags) << c.caption;
        EXPECT_EQ(MsgDlgCaption(c.type), c.caption);
    }
}

TEST_F(DialogTest, MessageDialogAnswersAreModalResults) {
    // Answer() sets the system result the recorded box returns; IDYES becomes mrYes and IDNO mrNo.
    Answer() = IDYES;
    EXPECT_EQ(MessageDlg("Com5 is connected", mtConfirmation, {mbYes, mbNo}, 0), mrYes);
    Answer() = IDNO;
    // The sixth argument replaces the caption that mtWarning would give.
    EXPECT_EQ(MessageDlg("Overwrite?", mtWarning, {mbYes, mbNo}, 0, "Select Folder"), mrNo);
    EXPECT_EQ(Boxes().back().caption, "Select Folder");
    EXPECT_EQ(Boxes().back().text, "Overwrite?");
    Answer() = IDOK;
    ShowMessage("Hello");
    EXPECT_EQ(Boxes().back().caption, "Controls Tests");
    EXPECT_EQ(Boxes().back().flags & MB_ICONINFORMATION, static_cast<unsigned>(MB_ICONINFORMATION));
}

TEST(DialogButtons, HaveTheStandardCaptions) {
    const std::vector<std::pair<TMsgDlgBtn, const char*>> cases = {
        {mbYes, "&Yes"},        {mbNo, "&No"},         {mbOK, "OK"},
        {mbCancel, "Cancel"},   {mbAbort, "Abort"},    {mbRetry, "&Retry"},
        {mbIgnore, "&Ignore"},  {mbAll, "&All"},       {mbNoToAll, "N&o to All"},
        {mbYesToAll, "Yes to &All"}, {mbHelp, "&Help"}};
    // An ampersand marks a button's hotkey; OK, Cancel and Abort have none.
    for (const auto& c : cases) EXPECT_EQ(MsgDlgButtonCaption(c.first).str(), c.second);
    EXPECT_STREQ(SCloseButton, "&Close");
}

}  // namespace
