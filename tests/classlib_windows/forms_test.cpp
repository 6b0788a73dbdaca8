// A form with child controls driven by posted messages: lazy handles, clicks through the
// reflected notification, keys and key preview, focus and Tab order, Enter/Esc to the default
// and cancel buttons, the modal loop, exceptions from handlers, freeing with the owner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cl_actions.h"
#include "cl_hooks.h"
#include "test_controls.h"

namespace {

// One record per message box routed through the hook: its text, caption and style flags.
struct Box {
    AnsiString text, caption;
    unsigned flags;
};
// Shared by every test in the file; each test that checks it clears it first.
std::vector<Box> boxes;

class WindowsEnvironment : public ::testing::Environment {
public:
    // The title is the caption exception boxes are expected to carry. The hook records each box
    // and answers IDOK, so no real box waits for a user.
    void SetUp() override {
        Application->Initialize();
        Application->SetTitle("Window Tests");
        Hooks().ShowMessageBox = [](const AnsiString& text, const AnsiString& caption,
                                    unsigned flags) {
            boxes.push_back({text, caption, flags});
            return IDOK;
        };
    }
};
const auto* environment = ::testing::AddGlobalTestEnvironment(new WindowsEnvironment);

// A dialog-like form: two edits, OK (default) and Cancel buttons, all in tab order.
class TDialogForm : public TForm {
public:
    // Every control is owned and parented by the form and goes with it. Creation order gives the
    // tab order First, Second, Ok, CancelButton. Ok is Default, so Enter clicks it; CancelButton
    // is Cancel, so Esc does; each button's ModalResult becomes the form's when it is clicked.
    explicit TDialogForm(TComponent* owner) : TForm(owner) {
        SetCaption("Dialog");
        SetBorderStyle(bsDialog);
        SetClientWidth(260);
        SetClientHeight(120);
        SetPosition(poScreenCenter);
        First = new TTestEdit(this);
        First->SetParent(this);
        First->SetBounds(10, 10, 120, 21);
        Second = new TTestEdit(this);
        Second->SetParent(this);
        Second->SetBounds(10, 40, 120, 21);
        Ok = new TTestButton(this);
        Ok->SetParent(this);
        Ok->SetCaption("OK");
        Ok->SetBounds(90, 85, 75, 25);
        Ok->Default = true;
        Ok->ModalResult = mrOk;
        CancelButton = new TTestButton(this);
        CancelButton->SetParent(this);
        CancelButton->SetCaption("Cancel");
        CancelButton->SetBounds(175, 85, 75, 25);
        CancelButton->Cancel = true;
        CancelButton->ModalResult = mrCancel;
    }
    TTestEdit* First;
    TTestEdit* Second;
    TTestButton* Ok;
    TTestButton* CancelButton;

protected:
    // Protected, so code outside the class cannot delete the form directly; it is freed through
    // its owner or Release.
    ~TDialogForm() override = default;
};

class FormTest : public ::testing::Test {
protected:
    // boxes is cleared and a fresh owner and dialog made for each test.
    void SetUp() override {
        boxes.clear();
        owner = new TComponent(nullptr);
        form = new TDialogForm(owner);
    }
    // Freeing owner frees the dialog and anything else the test created with it; pumping drains
    // messages the destroyed windows left.
    void TearDown() override {
        TObject::Free(owner);
        Application->ProcessMessages();
    }
    void ShowAndSettle() {
        form->Show();
        Application->ProcessMessages();
    }
    TComponent* owner = nullptr;
    TDialogForm* form = nullptr;
};

TEST(MessageNumbers, FixedNumbersHoldTheirValues) {
    // CN_NOTIFY and CN_COMMAND are CN_BASE plus WM_NOTIFY (0x4E) and WM_COMMAND (0x111, 273):
    // 0xBC00 is 48128, and 48128 + 273 = 48401.
    const std::pair<UINT, UINT> table[] = {
        {CM_BASE, 0xB000},          {CM_DEACTIVATE, 0xB001},   {CM_CANCELMODE, 0xB004},
        {CM_DIALOGCHAR, 0xB006},    {CM_ENABLEDCHANGED, 0xB00C}, {CM_COLORCHANGED, 0xB00D},
        {CM_FONTCHANGED, 0xB00E},   {CM_MOUSEENTER, 0xB013},   {CM_MOUSELEAVE, 0xB014},
        {CM_SHOWINGCHANGED, 0xB019}, {CN_BASE, 0xBC00},        {CN_NOTIFY, 0xBC4E},
        {CN_COMMAND, 48401},
    };
    for (const auto& [actual, expected] : table) EXPECT_EQ(actual, expected);
}

// No window exists until Show, yet the ClientWidth set in the constructor reads 260 before and
// after. Once shown, the edit's window is a child of the form's, FindControl maps Ok's handle back
// to it, and its window class contains "BUTTON".
TEST_F(FormTest, HandlesAreCreatedOnlyWhenTheFormShows) {
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_FALSE(form->First->HandleAllocated());
    EXPECT_EQ(form->ClientWidth(), 260);
    ShowAndSettle();
    ASSERT_TRUE(form->First->HandleAllocated());
    EXPECT_EQ(GetParent(form->First->WindowHandle()), form->WindowHandle());
    EXPECT_EQ(FindControl(form->Ok->WindowHandle()), form->Ok);
    EXPECT_TRUE(IsWindowVisible(form->WindowHandle()));
    EXPECT_EQ(form->ClientWidth(), 260);
    EXPECT_EQ(form->ClientHeight(), 120);
    char className[64];
    GetClassNameA(form->Ok->WindowHandle(), className, sizeof(className));
    EXPECT_NE(std::string(className).find("BUTTON"), std::string::npos);
    EXPECT_EQ(form->Ok->Caption(), "OK");
}

// Changes made while the form is hidden, including Second hidden then shown again, are what appear
// when it shows; First stays hidden until made visible again.
TEST_F(FormTest, ControlsHiddenOrShownWhileTheFormIsHiddenKeepThatStateWhenItShows) {
    ShowAndSettle();
    form->Hide();
    form->First->SetVisible(false);
    form->Second->SetVisible(false);
    form->Second->SetVisible(true);
    ShowAndSettle();
    EXPECT_FALSE(IsWindowVisible(form->First->WindowHandle()));
    EXPECT_TRUE(IsWindowVisible(form->Second->WindowHandle()));
    form->Hide();
    form->First->SetVisible(true);
    ShowAndSettle();
    EXPECT_TRUE(IsWindowVisible(form->First->WindowHandle()));
}

// One pixel either way allows for rounding the halves.
TEST_F(FormTest, ScreenCenterPositionsTheFormWhenShown) {
    ShowAndSettle();
    EXPECT_NEAR(form->Left() + form->Width() / 2, Screen->Width() / 2, 1);
    EXPECT_NEAR(form->Top() + form->Height() / 2, Screen->Height() / 2, 1);
}

// The click reaches the form as WM_COMMAND and comes back to the button, whose OnClick gets the
// button as sender; the button's ModalResult is then the form's.
TEST_F(FormTest, ButtonClickArrivesThroughTheReflectedCommand) {
    int clicks = 0;
    form->Ok->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, form->Ok);
        ++clicks;
    };
    ShowAndSettle();
    PostClick(form->Ok->WindowHandle());
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    EXPECT_EQ(form->ModalResult(), mrOk);
}

// VK_F2 is 113 and VK_F3 114. With KeyPreview the form's OnKeyDown sees each key before the edit;
// F2 reaches both, but the form zeroes F3, so the edit never sees it. The edit's OnKeyPress zeroes
// 'q', so only "ab" is typed.
TEST_F(FormTest, KeysReachTheEditAndKeyPreviewSeesThemFirst) {
    std::string order;
    form->SetKeyPreview(true);
    form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        order += "form:" + std::to_string(key) + ";";
        if (key == VK_F3) key = 0;
    };
    form->First->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        order += "edit:" + std::to_string(key) + ";";
    };
    form->First->OnKeyPress = [&](TObject*, char& key) {
        if (key == 'q') key = 0;
    };
    ShowAndSettle();
    HWND edit = form->First->WindowHandle();
    PostMessageA(edit, WM_KEYDOWN, VK_F2, 1);
    PostMessageA(edit, WM_KEYDOWN, VK_F3, 1);
    PostMessageA(edit, WM_CHAR, 'a', 1);
    PostMessageA(edit, WM_CHAR, 'q', 1);
    PostMessageA(edit, WM_CHAR, 'b', 1);
    Application->ProcessMessages();
    EXPECT_EQ(order, "form:113;edit:113;form:114;");
    EXPECT_EQ(form->First->Text(), "ab");
}

TEST_F(FormTest, FocusMovesInTabOrderWithEnterAndExitEvents) {
    std::string events;
    // Returns a handler that appends what to events; events is captured by reference and the
    // string pointer copied into the handler.
    auto log = [&](const char* what) { return [&events, what](TObject*) { events += what; }; };
    form->First->OnEnter = log("enter1;");
    form->First->OnExit = log("exit1;");
    form->Second->OnEnter = log("enter2;");
    // Order becomes Second, First, Ok, CancelButton, so Tab from First lands on Ok; Ok has no
    // OnEnter, so only exit1 is logged.
    form->Second->SetTabOrder(0);
    ShowAndSettle();
    form->First->SetFocus();
    Application->ProcessMessages();
    EXPECT_TRUE(form->First->Focused());
    EXPECT_EQ(form->ActiveControl(), form->First);
    events.clear();
    PostKey(form->First->WindowHandle(), VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return form->Ok->Focused(); }));
    EXPECT_EQ(events, "exit1;");
    EXPECT_EQ(form->ActiveControl(), form->Ok);
    form->Second->SetFocus();
    Application->ProcessMessages();
    EXPECT_EQ(events, "exit1;enter2;");
}

// Both keys go to the focused edit and the form clicks the Default and Cancel buttons in posting
// order, so ModalResult ends as the Cancel button's.
TEST_F(FormTest, EnterClicksTheDefaultButtonAndEscTheCancelButton) {
    std::vector<std::string> clicks;
    form->Ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
    form->CancelButton->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
    ShowAndSettle();
    form->First->SetFocus();
    PostKey(form->First->WindowHandle(), VK_RETURN);
    PostKey(form->First->WindowHandle(), VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return clicks.size() == 2; }));
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel"}));
    EXPECT_EQ(form->ModalResult(), mrCancel);
}

TEST_F(FormTest, ShowModalEndsWithAPostedCloseAsCancel) {
    // The window is made before ShowModal so WM_CLOSE can be posted ahead; it waits in the queue
    // until the modal loop handles it and ends the form with mrCancel.
    form->HandleNeeded();
    PostMessageA(form->WindowHandle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(IsWindowVisible(form->WindowHandle()));
}

// OnCloseQuery refuses the first close and allows later ones. Both clicks are posted from OnShow,
// inside the modal loop: the first click's close is refused, the second ends it with mrOk. other,
// disabled while the form was modal, is enabled again afterwards.
TEST_F(FormTest, ShowModalReturnsTheButtonsResultAndHonoursCloseQuery) {
    int queries = 0;
    form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++queries > 1; };
    form->OnShow = [&](TObject*) {
        PostClick(form->Ok->WindowHandle());
        PostClick(form->Ok->WindowHandle());
    };
    TForm* other = new TForm(owner);
    other->Show();
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(IsWindowEnabled(other->WindowHandle()));
}

// Read from OnShow, while the modal loop runs; the posted close then ends it.
TEST_F(FormTest, ModalLoopDisablesTheOtherWindows) {
    TForm* other = new TForm(owner);
    other->Show();
    bool otherEnabledDuringModal = true;
    form->OnShow = [&](TObject*) {
        otherEnabledDuringModal = IsWindowEnabled(other->WindowHandle()) != FALSE;
        PostMessageA(form->WindowHandle(), WM_CLOSE, 0, 0);
    };
    form->ShowModal();
    EXPECT_FALSE(otherEnabledDuringModal);
}

// Five clicks, one per attempt: the Exception shows its text with the application's title and
// MB_OK|MB_ICONSTOP; EAbort shows nothing; std::runtime_error shows its what() text; the int shows
// empty text; the fifth click throws nothing. That makes three boxes, and the loop keeps going
// through attempt five.
TEST_F(FormTest, ExceptionsFromHandlersAreShownAndTheProgramGoesOn) {
    int attempt = 0;
    form->Ok->OnClick = [&](TObject*) {
        ++attempt;
        if (attempt == 1) throw Exception("Comport Unavailable.");
        if (attempt == 2) throw EAbort("silent");
        if (attempt == 3) throw std::runtime_error("standard");
        if (attempt == 4) throw 42;
    };
    ShowAndSettle();
    for (int i = 0; i < 5; ++i) PostClick(form->Ok->WindowHandle());
    EXPECT_TRUE(PumpUntil([&] { return attempt == 5; }));
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Comport Unavailable.");
    EXPECT_EQ(boxes[0].caption, "Window Tests");
    EXPECT_EQ(boxes[0].flags, static_cast<unsigned>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(boxes[1].text, "standard");
    EXPECT_EQ(boxes[2].text, "");
}

// A thrown type derived from neither Exception nor std::exception, so only OnTranslateException
// can give it text.
struct ForeignError {
    const char* text;
};

TEST_F(FormTest, ForeignExceptionsGoThroughTheTranslationHook) {
    // The hook receives the exception as an exception_ptr, and rethrowing it is how its type is
    // inspected; true with text supplies the box's message, false hands anything else back to the
    // usual handling.
    Application->OnTranslateException = [](std::exception_ptr error, AnsiString& text) {
        try {
            std::rethrow_exception(error);
        } catch (ForeignError& e) {
            text = e.text;
            return true;
        } catch (...) {
            return false;
        }
    };
    form->Ok->OnClick = [&](TObject*) { throw ForeignError{"Checksum error"}; };
    ShowAndSettle();
    PostClick(form->Ok->WindowHandle());
    EXPECT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    // Reset because Application is shared across tests.
    Application->OnTranslateException = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Checksum error");
}

TEST_F(FormTest, OnExceptionReplacesTheBox) {
    AnsiString seen;
    // With OnException set the handler receives the exception and no box appears.
    Application->OnException = [&](TObject*, Exception* e) { seen = e->Message(); };
    form->Ok->OnClick = [&](TObject*) { throw Exception("handled elsewhere"); };
    ShowAndSettle();
    PostClick(form->Ok->WindowHandle());
    EXPECT_TRUE(PumpUntil([&] { return !seen.IsEmpty(); }));
    Application->OnException = nullptr;
    EXPECT_TRUE(boxes.empty());
}

// The class library's indexed lists of windows raise the lists' index error for an index
// outside them: a form's controls and dock clients, the screen's forms, an action list's actions.
TEST_F(FormTest, IndexesOutsideTheListsOfWindowsRaiseTheListIndexError) {
    auto* actions = new TActionList(owner);
    (new TAction(owner))->SetActionList(actions);
    // Each case pairs an access with the index its message must show: ControlCount and FormCount
    // are one past the last entry, -1 is before the first, the form has no dock clients so 0 is
    // already outside, and the list holds one action so 1 is past it.
    const struct {
        const char* what;
        std::function<void()> access;
        int index;
    } cases[] = {
        {"a control", [&] { form->Controls(form->ControlCount()); }, form->ControlCount()},
        {"a control before the first", [&] { form->Controls(-1); }, -1},
        {"a dock client", [&] { form->DockClients(0); }, 0},
        {"a form", [&] { Screen->Forms(Screen->FormCount()); }, Screen->FormCount()},
        {"an action", [&] { actions->Actions(1); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.access();
            ADD_FAILURE() << "answered";
        } catch (const EListError& e) {
            // An access that returns fails the case, and the message must be "List index out of
            // bounds (N)" with the index used.
            EXPECT_EQ(e.Message().str(), "List index out of bounds (" + std::to_string(c.index) + ")");
        }
    }
}

// OnDestroy runs while the children's windows still exist; after owner is freed both windows are
// gone and the screen lists one form fewer.
TEST_F(FormTest, FreeingTheOwnerDestroysTheFormAndItsWindows) {
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) {
        destroyed = true;
        EXPECT_TRUE(form->First->HandleAllocated());
    };
    form->DoCreate();
    ShowAndSettle();
    HWND formWindow = form->WindowHandle(), editWindow = form->First->WindowHandle();
    const int forms = Screen->FormCount();
    TObject::Free(owner);
    // Nulled so TearDown does not touch the freed owner.
    owner = nullptr;
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(IsWindow(formWindow));
    EXPECT_FALSE(IsWindow(editWindow));
    EXPECT_EQ(Screen->FormCount(), forms - 1);
}

// As a docked form is: a frameless child window on its parent, a framed window of its own again
// when taken off.
TEST_F(FormTest, AFormOnAParentIsAChildWindowThere) {
    // Parented to host, the form's window becomes a WS_CHILD without a caption under host and its
    // children go along; SetParent(nullptr) makes it a captioned top-level window again, still
    // showing, with the children under it.
    ShowAndSettle();
    auto* host = new TForm(owner);
    host->SetBounds(50, 50, 400, 300);
    host->Show();
    form->SetParent(host);
    Application->ProcessMessages();
    HWND window = form->Handle();
    EXPECT_EQ(GetParent(window), host->WindowHandle());
    LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(form->Showing());
    EXPECT_EQ(GetParent(form->First->Handle()), window) << "the children move along";
    form->SetParent(nullptr);
    Application->ProcessMessages();
    // Read again after unparenting rather than reusing the handle taken while parented.
    window = form->Handle();
    style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(form->Showing());
    EXPECT_EQ(GetParent(form->First->Handle()), window);
}

// Release does not destroy the form at once; it is freed when the message loop next runs, which
// PumpUntil provides.
TEST_F(FormTest, ReleaseFreesTheFormFromTheMessageLoop) {
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->DoCreate();
    ShowAndSettle();
    form->Release();
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(PumpUntil([&] { return destroyed; }));
}

// caNone from OnClose keeps the form on screen; caHide hides it.
TEST_F(FormTest, CloseHidesAndOnCloseChoosesTheAction) {
    TCloseAction next = caNone;
    form->OnClose = [&](TObject*, TCloseAction& action) { action = next; };
    ShowAndSettle();
    form->Close();
    EXPECT_TRUE(form->Visible());
    next = caHide;
    form->Close();
    EXPECT_FALSE(form->Visible());
}

// HelpContext(1073) reaches the form's OnHelp as command 1 with data 1073; the form sets callHelp
// false for 1073, so nothing else runs. For HelpCommand(11, 1000) the form sets callHelp true, so
// the application events' OnHelp runs after it.
TEST_F(FormTest, HelpGoesToTheFirstHandlerThatTakesIt) {
    std::vector<std::string> calls;
    auto* events = new TApplicationEvents(owner);
    form->OnHelp = [&](uint16_t command, int data, bool& callHelp) {
        calls.push_back("form " + std::to_string(command) + " " + std::to_string(data));
        callHelp = data != 1073;
        return true;
    };
    events->OnHelp = [&](uint16_t, int, bool& callHelp) {
        calls.push_back("events");
        callHelp = false;
        return true;
    };
    ShowAndSettle();
    EXPECT_TRUE(Application->HelpContext(1073));
    EXPECT_TRUE(Application->HelpCommand(11, 1000));
    EXPECT_EQ(calls, (std::vector<std::string>{"form 1 1073", "form 11 1000", "events"}));
}

// First follows the form's font; with ParentColor set by hand its colour and brush follow the
// form's colour too. Giving Second a font name of its own clears ParentFont, so a later change to
// the form's font skips it.
TEST_F(FormTest, ParentFontAndColourFollowTheForm) {
    form->Font()->SetName("Arial");
    EXPECT_EQ(form->First->Font()->Name(), "Arial");
    form->First->SetParentColor(true);
    form->SetColor(clYellow);
    EXPECT_EQ(form->First->Color(), clYellow);
    EXPECT_EQ(form->First->Brush()->Color(), clYellow);
    form->Second->Font()->SetName("Courier New");
    EXPECT_FALSE(form->Second->ParentFont());
    form->Font()->SetName("Tahoma");
    EXPECT_EQ(form->Second->Font()->Name(), "Courier New");
}

// First, with ParentBiDiMode, takes the form's right-to-left mode, and its window is made again
// with WS_EX_LEFTSCROLLBAR. DrawTextBiDiModeFlags adds DT_RTLREADING and swaps the side: DT_LEFT
// becomes DT_RIGHT, DT_RIGHT becomes DT_LEFT, which is zero, and DT_CENTER stays. Second's own
// mode survives the form's change back until ParentBiDiMode is set again.
TEST_F(FormTest, RightToLeftModeFollowsTheFormUntilSetByHand) {
    ShowAndSettle();
    form->SetBiDiMode(bdRightToLeft);
    EXPECT_FALSE(form->ParentBiDiMode());
    TTestEdit* edit = form->First;
    EXPECT_EQ(edit->BiDiMode(), bdRightToLeft);
    EXPECT_TRUE(edit->ParentBiDiMode());
    EXPECT_TRUE(edit->UseRightToLeftAlignment());
    EXPECT_NE(GetWindowLongPtrA(edit->WindowHandle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR, 0)
        << "the window is made again with the mode's styles";
    EXPECT_EQ(edit->DrawTextBiDiModeFlags(DT_LEFT), static_cast<UINT>(DT_RIGHT | DT_RTLREADING));
    EXPECT_EQ(edit->DrawTextBiDiModeFlags(DT_RIGHT), static_cast<UINT>(DT_RTLREADING));
    EXPECT_EQ(edit->DrawTextBiDiModeFlags(DT_CENTER), static_cast<UINT>(DT_CENTER | DT_RTLREADING));
    // Reading-only mode reverses the reading order but not the alignment.
    form->Second->SetBiDiMode(bdRightToLeftReadingOnly);
    form->SetBiDiMode(bdLeftToRight);
    EXPECT_EQ(edit->BiDiMode(), bdLeftToRight);
    EXPECT_EQ(form->Second->BiDiMode(), bdRightToLeftReadingOnly);
    EXPECT_FALSE(form->Second->UseRightToLeftAlignment());
    EXPECT_TRUE(form->Second->UseRightToLeftReading());
    form->Second->SetParentBiDiMode(true);
    EXPECT_EQ(form->Second->BiDiMode(), bdLeftToRight);
}

TEST_F(FormTest, ChildNotificationsAreReflectedAndTheChildAnswers) {
    ShowAndSettle();
    TTestEdit* edit = form->First;
    std::vector<UINT> reflected;
    // Kept so unhandled messages still reach the edit and the hook can be undone at the end.
    auto original = edit->WindowProc;
    edit->WindowProc = [&](TMessage& message) {
        // CN_CTLCOLOREDIT is let through so the colour query gets the edit's own answer, which the
        // second half checks.
        if (message.Msg >= CN_BASE && message.Msg != CN_CTLCOLOREDIT) {
            reflected.push_back(message.Msg);
            message.Result = 77;
            return;
        }
        original(message);
    };
    HWND parent = form->WindowHandle(), child = edit->WindowHandle();
    // hwndFrom names the child, idFrom 1 and code 0; the parent finds the target through hwndFrom.
    NMHDR header{child, 1, 0};
    // 77 is the Result set by the replaced window procedure, returned through the parent.
    EXPECT_EQ(SendMessageA(parent, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header)), 77);
    EXPECT_EQ(SendMessageA(parent, WM_COMMAND, MAKEWPARAM(1, EN_CHANGE),
                           reinterpret_cast<LPARAM>(child)), 77);
    EXPECT_EQ(reflected, (std::vector<UINT>{CN_NOTIFY, CN_COMMAND}));

    edit->SetColor(clYellow);
    edit->Font()->SetColor(clRed);
    HDC dc = GetDC(child);
    // The edit answers with its brush handle and sets the DC's background to its yellow Color and
    // its text colour to the font's red.
    const LRESULT brush = SendMessageA(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(child));
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(edit->Brush()->Handle()));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 0));
    EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
    ReleaseDC(child, dc);
    edit->WindowProc = original;
}

// Runs on the worker thread and leaves the answer through the pointer for the test thread to read
// after the wait.
DWORD WINAPI AskFromWorker(void* result) {
    *static_cast<int*>(result) =
        Application->MessageBox("Checksum Error!", "Radon", MB_OK | MB_ICONWARNING);
    return 0;
}

TEST(ApplicationMessageBox, WorkerThreadsGoThroughTheHookToo) {
    boxes.clear();
    int answer = 0;
    // Waits up to five seconds for the worker.
    HANDLE thread = CreateThread(nullptr, 0, AskFromWorker, &answer, 0, nullptr);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    EXPECT_EQ(answer, IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Radon");
    EXPECT_EQ(boxes[0].flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
}

// What a message box shows, measured while it is up, before a click on its OK button.
struct ShownMessageBox {
    // Pixel widths: the whole box, its client area, the caption text in the caption font, the OK
    // button's centre in box client coordinates, and the system's caption button width.
    int width = 0, clientWidth = 0, captionText = 0, buttonCentre = 0;
    int closeButton = 0;
};
// Written by the timer callback while the box is up, read by the test after MessageBox returns.
ShownMessageBox shownBox;

// "#32770" is the system dialog window class; returning FALSE stops the enumeration at the first
// visible one, whose handle is stored.
BOOL CALLBACK FindShownDialog(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The timer fires inside MessageBox's own message loop. Until a box is visible it returns and
// waits for the next tick; then it kills the timer so it measures once, measures the caption with
// the caption font from the non-client metrics, and posts IDOK so MessageBox returns IDOK.
void CALLBACK MeasureAndCloseMessageBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShownDialog, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    KillTimer(nullptr, timer);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    char caption[256];
    const int length = GetWindowTextA(box, caption, sizeof caption);
    HDC dc = GetDC(box);
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, caption, length, &size);
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(box, dc);
    RECT outer, client, button;
    GetWindowRect(box, &outer);
    GetClientRect(box, &client);
    GetWindowRect(GetDlgItem(box, IDOK), &button);
    // The RECT is passed as two POINTs so both corners are mapped into the box's client
    // coordinates.
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
    shownBox = {outer.right - outer.left, client.right, size.cx, (button.left + button.right) / 2,
                metrics.iCaptionWidth};
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// A caption longer than the text still shows whole: the box is as wide as the frame, the
// caption's text and its close button, and its button stays in the middle of the box, where
// the box put it.
TEST(ApplicationMessageBox, ABoxIsWideEnoughForItsCaption) {
    // The recording hook is set aside so a real box appears, and put back afterwards. The frame is
    // the outer width less the client width; the box must be wide enough for frame, caption text
    // and close button, with OK centred within one pixel.
    const auto recorder = Hooks().ShowMessageBox;
    Hooks().ShowMessageBox = nullptr;
    shownBox = {};
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, MeasureAndCloseMessageBox);
    EXPECT_EQ(Application->MessageBox("No.", "QMC Continuous Radon Monitor: a long caption",
                                      MB_OK | MB_ICONSTOP),
              IDOK);
    KillTimer(nullptr, timer);
    Hooks().ShowMessageBox = recorder;
    ASSERT_GT(shownBox.width, 0) << "no message box was shown";
    const int frame = shownBox.width - shownBox.clientWidth;
    EXPECT_GE(shownBox.width, frame + shownBox.captionText + shownBox.closeButton);
    EXPECT_NEAR(shownBox.buttonCentre, shownBox.width / 2, 1);
}

// SetCursor changes the system cursor at once, and crHourGlass maps to the system wait cursor; the
// screen also reports 96 pixels per inch.
TEST(ScreenCursor, IsAppliedAtOnce) {
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(GetCursor(), Screen->Cursors(crHourGlass));
    EXPECT_EQ(Screen->Cursors(crHourGlass), LoadCursorA(nullptr, IDC_WAIT));
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    EXPECT_GT(Screen->Width(), 0);
}

// The handler's Result is what SendMessage returns; an exception thrown inside it is shown through
// the message box hook instead of leaving SendMessage, and other messages go to DefWindowProc.
TEST(UtilityWindow, HandlerRunsInsideTheExceptionBarrier) {
    boxes.clear();
    UINT seen = 0;
    HWND window = nullptr;
    // window is captured by reference and holds the handle once AllocateHWnd returns.
    window = AllocateHWnd([&](TMessage& message) {
        if (message.Msg == WM_USER + 1) {
            seen = message.Msg;
            message.Result = 5;
            return;
        }
        if (message.Msg == WM_USER + 2) throw Exception("timer failed");
        message.Result = DefWindowProcA(window, message.Msg, message.WParam, message.LParam);
    });
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 5);
    EXPECT_EQ(seen, static_cast<UINT>(WM_USER + 1));
    SendMessageA(window, WM_USER + 2, 0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "timer failed");
    DeallocateHWnd(window);
    EXPECT_FALSE(IsWindow(window));
}

// WM_ACTIVATEAPP with FALSE clears Active at once and posts CM_DEACTIVATE to the application
// window, peeked here without removing it; OnDeactivate runs once when the message is processed.
TEST(ApplicationWindow, DeactivationIsPostedAsCmDeactivate) {
    int deactivations = 0;
    Application->OnDeactivate = [&](TObject*) { ++deactivations; };
    SendMessageA(Application->Handle(), WM_ACTIVATEAPP, FALSE, 0);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, Application->Handle(), CM_DEACTIVATE, CM_DEACTIVATE,
                             PM_NOREMOVE));
    EXPECT_FALSE(Application->Active());
    Application->ProcessMessages();
    Application->OnDeactivate = nullptr;
    EXPECT_EQ(deactivations, 1);
}

// An ampersand marks the character after it, case ignored; "&&" is a literal ampersand that marks
// nothing, and a trailing ampersand marks no key.
TEST(Accelerators, AmpersandMarksTheKeyCaseInsensitively) {
    const struct {
        char key;
        const char* caption;
        bool expected;
    } cases[] = {
        {'S', "&Save", true}, {'s', "&Save", true}, {'A', "S&ave", true},
        {'S', "Save", false}, {'S', "&&Save", false}, {'A', "&&S&ave", true},
        {'X', "Exit&", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsAccel(c.key, c.caption), c.expected) << c.caption;
}

// Run ends the process's message loop for good, so it runs in a child process.
class TLoggingForm : public TForm {
public:
    explicit TLoggingForm(TComponent* owner) : TForm(owner) {
        // Appends the caption as each form is destroyed, so log holds the destruction order.
        OnDestroy = [this](TObject*) { log += Caption().c_str() + std::string(";"); };
    }
    // Static so it outlives the forms whose destruction it records.
    static std::string log;

protected:
    ~TLoggingForm() override = default;
};
std::string TLoggingForm::log;

// The exit code tells what failed: 1 if the first CreateForm did not become the main form or
// second is visible before Run, 2 if Run did not show main or the application is not terminated
// after the close, 3 if the forms were not freed second then main, 0 otherwise. main closes itself
// by posting WM_CLOSE from OnShow.
int RunApplicationOnce() {
    TLoggingForm* main = nullptr;
    TLoggingForm* second = nullptr;
    Application->CreateForm(main);
    main->SetCaption("main");
    Application->CreateForm(second);
    second->SetCaption("second");
    bool shownByRun = false;
    main->OnShow = [&](TObject*) {
        shownByRun = true;
        PostMessageA(main->WindowHandle(), WM_CLOSE, 0, 0);
    };
    if (Application->MainForm() != main || second->Visible()) return 1;
    Application->Run();
    Application->ProcessMessages();
    if (!shownByRun || !Application->Terminated()) return 2;
    return TLoggingForm::log == "second;main;" ? 0 : 3;
}

TEST(ApplicationRun, ShowsTheMainFormAndFreesTheFormsInReverseOrderWhenItCloses) {
    // The threadsafe style starts the test binary anew for the child and runs only this test
    // there; EXPECT_EXIT passes when that child exits with 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RunApplicationOnce()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
