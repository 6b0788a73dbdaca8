// The shell dialogs' common part: defaults, modal runs that carry the form's geometry to the
// next run, the guard against running twice, and the state in streams and the registry.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiShellDialogs.h"
#include "cl_except.h"
#include "cl_settings.h"
#include "cl_streams.h"
#include "cl_sys.h"
#include "freed_object_guard.h"
#include "shown_form.h"

namespace {

// Registers the application environment with gtest, which takes ownership of it; the variable
// exists only so the call runs at static initialisation.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// A dialog over a plain form of 400 x 300; `During` runs once the form is shown and decides how
// the run ends.
class TProbeDialog : public TUiShellDialog {
    CL_CLASS(TProbeDialog, TUiShellDialog)

    explicit TProbeDialog(TComponent* owner) : TUiShellDialog(owner) {}

    // Runs from the form's OnShow, so the form is already up; it must end the modal run, for
    // example with CloseWith, or Execute does not return.
    std::function<void(TForm*)> During;
    // Runs last in InitForm, after OnShow is wired; a throw here stands for a set-up that fails.
    std::function<void(TForm*)> AfterInit;
    // Counts SaveFormSettings calls, so tests can tell whether a run saved the geometry: it stays
    // 0 at design time and after a failed set-up.
    int SaveCount = 0;

protected:
    // The form is owned by Application, so Application->ComponentCount before and after a run
    // shows whether the form was freed. The 400 x 300 size is what the geometry tests measure
    // against.
    TForm* CreateForm() override {
        TForm* form = new TForm(Application);
        form->SetBounds(0, 0, 400, 300);
        return form;
    }
    // Applies the dialog's stored position and size to the form; assigning OnShow here replaces
    // any handler the form had.
    void InitForm(TForm* form) override {
        InitFormPosition(form);
        InitFormSize(form);
        form->OnShow = [this, form](TObject*) {
            if (During) During(form);
        };
        if (AfterInit) AfterInit(form);
    }
    // SaveFormGeometry carries the form's bounds and window state back into FormLeft, FormTop,
    // FormWidth, FormHeight and FormWindowState, as the geometry tests read them after a run.
    void SaveFormSettings(TForm* form) override {
        ++SaveCount;
        SaveFormGeometry(form);
    }
    // The modal result decides what Execute returns: mrOk gives true and mrCancel gives false in
    // the tests below.
    bool DoExecute() override { return RunForm(); }
};

// A file dialog whose runs are not wanted here.
class TProbeFileDialog : public TUiFileDialog {
    CL_CLASS(TProbeFileDialog, TUiFileDialog)

    explicit TProbeFileDialog(TComponent* owner) : TUiFileDialog(owner) {}

protected:
    // No form is ever made; only the file dialog's properties and state streams are exercised
    // through this class.
    TForm* CreateForm() override { return nullptr; }
    void InitForm(TForm*) override {}
    void SaveFormSettings(TForm*) override {}
    bool DoExecute() override { return false; }
};

// Folds a set of enum options into a mask with bit n for the enumerator of value n, so {0, 2}
// gives 1 | 4 = 5.
template <class E>
unsigned Bits(const std::set<E>& options) {
    unsigned bits = 0;
    for (E option : options) bits |= 1u << option;
    return bits;
}

// Reads the window rectangle from Windows rather than from the form's properties, so it shows
// where the system really placed the window.
TRect WindowBounds(TForm* form) {
    RECT r;
    GetWindowRect(form->WindowHandle(), &r);
    return TRect(r.left, r.top, r.right, r.bottom);
}

// The posted WM_NULL gives the form's message loop a message to process after the result is set,
// so the loop can see the result and end the run.
void CloseWith(TForm* form, TModalResult result) {
    form->SetModalResult(result);
    PostMessageA(form->WindowHandle(), WM_NULL, 0, 0);
}

// Copies exactly Size() bytes starting at the stream's memory.
std::vector<uint8_t> StateBytes(TUiShellDialog* dialog) {
    TMemoryStream stream;
    dialog->WriteStateToStream(&stream);
    const auto* p = static_cast<const uint8_t*>(stream.Memory());
    return std::vector<uint8_t>(p, p + stream.Size());
}

// Empty input writes nothing, leaving an empty stream. The position is reset so that reading
// starts at byte 0 after the write.
void ReadState(TUiShellDialog* dialog, const std::vector<uint8_t>& bytes) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    dialog->ReadStateFromStream(&stream);
}

// gtest builds a fresh fixture for each test, so each test gets new dialogs. TearDown frees them
// and then processes messages so that nothing posted during the test is left in the queue.
class ShellDialogTest : public ::testing::Test {
protected:
    void TearDown() override {
        TObject::Free(dialog);
        TObject::Free(fileDialog);
        Application->ProcessMessages();
    }
    // Both dialogs are created in member initialisers, before SetUp and the test body run.
    TProbeDialog* dialog = new TProbeDialog(nullptr);
    TProbeFileDialog* fileDialog = new TProbeFileDialog(nullptr);
};

TEST_F(ShellDialogTest, NewDialogsHoldTheirDefaults) {
    EXPECT_EQ(dialog->FormPosition(), poScreenCenter);
    EXPECT_EQ(dialog->FormLeft(), -1);
    EXPECT_EQ(dialog->FormTop(), -1);
    EXPECT_EQ(dialog->FormWidth(), -1);
    EXPECT_EQ(dialog->FormHeight(), -1);
    EXPECT_EQ(dialog->FormWindowState(), wsNormal);
    EXPECT_EQ(dialog->RunningForm(), nullptr);
    const TUiShellDialogLook& look = dialog->Look;
    EXPECT_EQ(look.FrameColor, clBtnShadow);
    EXPECT_EQ(look.FrameStyle, fsFlat);
    EXPECT_EQ(look.FramingPreference, fpXPThemes);
    EXPECT_EQ(GetRValue(look.HotTrackColor), 0xF0);
    EXPECT_EQ(GetGValue(look.HotTrackColor), 0x9B);
    EXPECT_EQ(GetBValue(look.HotTrackColor), 0x14);
    EXPECT_EQ(look.HotTrackColorType, htctActual);
    EXPECT_EQ(look.ToolBtnSelectionFrameColor, cl3DDkShadow);
    EXPECT_EQ(look.ToolBtnVisualStyle, vsWinXP);

    EXPECT_EQ(fileDialog->FilterIndex(), 1);
    EXPECT_EQ(fileDialog->FormSplitterPos(), -1);
    EXPECT_TRUE(fileDialog->Options().empty());
    EXPECT_EQ(fileDialog->GetFilename(), "");
}

// SetFilename replaces the whole Files list with its single entry, so the count drops from 2 to 1.
TEST_F(ShellDialogTest, ChosenFileIsTheFirstOfTheFiles) {
    fileDialog->Files()->Add("C:\\a.txt");
    fileDialog->Files()->Add("C:\\b.txt");
    EXPECT_EQ(fileDialog->GetFilename(), "C:\\a.txt");
    fileDialog->SetFilename("C:\\c.txt");
    EXPECT_EQ(fileDialog->Files()->Count(), 1);
    EXPECT_EQ(fileDialog->GetFilename(), "C:\\c.txt");
}

// Clearing the caller's list afterwards leaves the dialog's history with its one entry, so
// SetHistoryList keeps the strings in its own list.
TEST_F(ShellDialogTest, HistoryListIsCopied) {
    TStringList history;
    history.Add("C:\\old.txt");
    fileDialog->SetHistoryList(&history);
    history.Clear();
    ASSERT_EQ(fileDialog->HistoryList()->Count(), 1);
    EXPECT_EQ(fileDialog->HistoryList()->Strings(0), "C:\\old.txt");
}

// The first run centres the 400-wide form: on a 1920-pixel screen, Left = (1920 - 400) / 2 = 760.
// The move to 10,20 at 500 x 350 is stored, but FormPosition stays poScreenCenter. The second run
// therefore opens at 500 x 350 and centres it again, with Left = (1920 - 500) / 2 = 710.
TEST_F(ShellDialogTest, ResizedFormOpensWithThatSizeNextTimeStillCentred) {
    TRect first, second;
    dialog->During = [&](TForm* form) {
        first = WindowBounds(form);
        SetWindowPos(form->WindowHandle(), nullptr, 10, 20, 500, 350, SWP_NOZORDER);
        CloseWith(form, mrOk);
    };
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->SaveCount, 1);
    EXPECT_EQ(first.Width(), 400);
    EXPECT_EQ(first.Left, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2);
    EXPECT_EQ(dialog->FormLeft(), 10);
    EXPECT_EQ(dialog->FormTop(), 20);
    EXPECT_EQ(dialog->FormWidth(), 500);
    EXPECT_EQ(dialog->FormHeight(), 350);
    EXPECT_EQ(dialog->FormPosition(), poScreenCenter);

    dialog->During = [&](TForm* form) {
        second = WindowBounds(form);
        CloseWith(form, mrCancel);
    };
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(second.Width(), 500);
    EXPECT_EQ(second.Height(), 350);
    EXPECT_EQ(second.Left, (GetSystemMetrics(SM_CXSCREEN) - 500) / 2);
    EXPECT_EQ(second.Top, (GetSystemMetrics(SM_CYSCREEN) - 350) / 2);
}

// With poDesigned, the stored left and top are used as they are. FormWidth is still -1, so the
// form keeps its own width of 400.
TEST_F(ShellDialogTest, DesignedPositionUsesTheStoredEdges) {
    dialog->SetFormPosition(poDesigned);
    dialog->SetFormLeft(33);
    dialog->SetFormTop(44);
    TRect shown;
    dialog->During = [&](TForm* form) {
        shown = WindowBounds(form);
        CloseWith(form, mrOk);
    };
    dialog->Execute();
    EXPECT_EQ(shown.Left, 33);
    EXPECT_EQ(shown.Top, 44);
    EXPECT_EQ(shown.Width(), 400);
}

// The bounds are set before maximising, so the stored edges are the restored bounds 50, 60, 420 x
// 310 and not the maximised ones, while FormWindowState records wsMaximized.
TEST_F(ShellDialogTest, FormClosedMaximisedKeepsItsRestoredBounds) {
    dialog->During = [&](TForm* form) {
        SetWindowPos(form->WindowHandle(), nullptr, 50, 60, 420, 310, SWP_NOZORDER);
        ShowWindow(form->WindowHandle(), SW_MAXIMIZE);
        CloseWith(form, mrOk);
    };
    dialog->Execute();
    EXPECT_EQ(dialog->FormWindowState(), wsMaximized);
    EXPECT_EQ(dialog->FormLeft(), 50);
    EXPECT_EQ(dialog->FormTop(), 60);
    EXPECT_EQ(dialog->FormWidth(), 420);
    EXPECT_EQ(dialog->FormHeight(), 310);

    bool maximisedAgain = false;
    // The second run checks IsZoomed from OnCloseQuery, while the window still exists; posting
    // WM_CLOSE ends that run.
    dialog->During = [&](TForm* form) {
        form->OnCloseQuery = [&maximisedAgain, form](TObject*, bool&) {
            maximisedAgain = IsZoomed(form->WindowHandle()) != FALSE;
        };
        PostMessageA(form->WindowHandle(), WM_CLOSE, 0, 0);
    };
    dialog->Execute();
    EXPECT_TRUE(maximisedAgain);
}

TEST_F(ShellDialogTest, RunningTwiceIsRefusedAndTheRunEndsCleanly) {
    AnsiString refusal;
    bool executingDuring = false;
    TForm* running = nullptr;
    // Each starting value is the opposite of what the test expects, so the checks fail if
    // OnInitialized or During never runs.
    TCursor cursorDuring = crHourGlass, cursorSettingUp = crDefault;
    int initialized = 0;
    dialog->OnInitialized = [&](TObject*) {
        ++initialized;
        cursorSettingUp = Screen->Cursor();
    };
    const TCursor before = Screen->Cursor();
    dialog->During = [&](TForm* form) {
        executingDuring = dialog->Executing();
        running = dialog->RunningForm();
        cursorDuring = Screen->Cursor();
        // A nested Execute made while the form is up must throw, and the exception's message is
        // kept; the outer run still closes with mrOk and returns true.
        try {
            dialog->Execute();
        } catch (const Exception& e) {
            refusal = e.Message();
        }
        CloseWith(form, mrOk);
    };
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(refusal, "TProbeDialog already executing");
    EXPECT_TRUE(executingDuring);
    EXPECT_NE(running, nullptr);
    // The hourglass covers the set-up; the user works in the form with the default cursor.
    EXPECT_EQ(cursorSettingUp, crHourGlass);
    EXPECT_EQ(cursorDuring, crDefault);
    EXPECT_EQ(initialized, 1);
    EXPECT_FALSE(dialog->Executing());
    EXPECT_EQ(dialog->RunningForm(), nullptr);
    EXPECT_EQ(Screen->Cursor(), before);
}

// A throw from InitForm ends the run at once, leaving no form owned by Application, no saved
// settings, no running form and the default cursor. The dialog can then run again normally.
TEST_F(ShellDialogTest, FailingSetUpFreesTheFormAndAllowsTheNextRun) {
    const int formsBefore = Application->ComponentCount();
    dialog->AfterInit = [](TForm*) { throw Exception("no form today"); };
    EXPECT_THROW(dialog->Execute(), Exception);
    EXPECT_FALSE(dialog->Executing());
    EXPECT_EQ(dialog->RunningForm(), nullptr);
    EXPECT_EQ(dialog->SaveCount, 0);
    EXPECT_EQ(Application->ComponentCount(), formsBefore);
    EXPECT_EQ(Screen->Cursor(), crDefault);

    dialog->AfterInit = nullptr;
    dialog->During = [](TForm* form) { CloseWith(form, mrOk); };
    EXPECT_TRUE(dialog->Execute());
}

// With csDesigning set, moving and resizing the form saves nothing, so FormWidth keeps its -1.
TEST_F(ShellDialogTest, DesignTimeRunsLeaveTheSettingsAlone) {
    dialog->IncludeState(csDesigning);
    dialog->During = [](TForm* form) {
        SetWindowPos(form->WindowHandle(), nullptr, 10, 20, 500, 350, SWP_NOZORDER);
        CloseWith(form, mrOk);
    };
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->SaveCount, 0);
    EXPECT_EQ(dialog->FormWidth(), -1);
}

// ---------------------------------------------------------------------------------------------
TEST_F(ShellDialogTest, StateStreamsAreLittleEndianWithoutHeader) {
    // Expected layout, 18 bytes: FormLeft 0x01020304 as 4,3,2,1; -2 as FE FF FF FF; width 500 =
    // 0x1F4 as F4 01 00 00; height 350 = 0x15E as 5E 01 00 00; then one byte for the window state
    // and one for the position.
    dialog->SetFormLeft(0x01020304);
    dialog->SetFormTop(-2);
    dialog->SetFormWidth(500);
    dialog->SetFormHeight(350);
    dialog->SetFormWindowState(wsMaximized);
    dialog->SetFormPosition(poDesigned);
    const std::vector<uint8_t> expected = {4, 3, 2, 1,    0xFE, 0xFF, 0xFF, 0xFF, 0xF4,
                                           1, 0, 0, 0x5E, 1,    0,    0,    2,    0};
    EXPECT_EQ(StateBytes(dialog), expected);

    // The file dialog's 23 bytes are 18 of the same kind followed by one tree byte and the
    // splitter as four bytes, 210 as D2 00 00 00. Both tree options are set, yet a single flag
    // byte of 1 is written.
    fileDialog->SetOptions({osoShowTree, osoAllowTree});
    fileDialog->SetFormSplitterPos(210);
    const std::vector<uint8_t> file = StateBytes(fileDialog);
    ASSERT_EQ(file.size(), 23u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16, file.end()),
              (std::vector<uint8_t>{0, 4, 1, 210, 0, 0, 0}));
}

// Reading merges into the reader's options: only osoShowTree comes from the state, set or cleared,
// while osoAllowTree and osoHideReadOnly stay as the reader had them.
TEST_F(ShellDialogTest, FileStateCarriesOnlyTheTreeOptionAndTheSplitter) {
    fileDialog->SetFormWidth(600);
    fileDialog->SetFormSplitterPos(180);
    fileDialog->SetOptions({osoShowTree});
    const std::vector<uint8_t> withTree = StateBytes(fileDialog);
    fileDialog->SetOptions({});
    const std::vector<uint8_t> withoutTree = StateBytes(fileDialog);

    TOwnedPtr<TProbeFileDialog> other(new TProbeFileDialog(nullptr));
    other->SetOptions({osoAllowTree, osoHideReadOnly});
    ReadState(other.get(), withTree);
    EXPECT_EQ(other->Options(), (TUiOpenSaveOptions{osoAllowTree, osoHideReadOnly, osoShowTree}));
    EXPECT_EQ(other->FormWidth(), 600);
    EXPECT_EQ(other->FormSplitterPos(), 180);
    ReadState(other.get(), withoutTree);
    EXPECT_EQ(other->Options(), (TUiOpenSaveOptions{osoAllowTree, osoHideReadOnly}));
}

// Bytes 16 and 17 hold the window state and the position, so writing 3 and 8 there puts each out
// of range. The 18-byte prefix is a whole folder-dialog state but too short for a file dialog.
// Every case must raise and leave the width and splitter at -1.
TEST_F(ShellDialogTest, DamagedStatesRaiseAndChangeNothing) {
    fileDialog->SetFormWidth(321);
    fileDialog->SetFormSplitterPos(99);
    std::vector<uint8_t> state = StateBytes(fileDialog);
    fileDialog->SetFormWidth(-1);
    fileDialog->SetFormSplitterPos(-1);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badWindowState = state;
    badWindowState[16] = 3;
    std::vector<uint8_t> badPosition = state;
    badPosition[17] = 8;
    const Case cases[] = {{"empty", {}},
                          {"folder dialog's 18 bytes", {state.begin(), state.begin() + 18}},
                          {"one byte short", {state.begin(), state.end() - 1}},
                          {"window state out of range", badWindowState},
                          {"position out of range", badPosition}};
    for (const Case& c : cases) {
        EXPECT_THROW(ReadState(fileDialog, c.bytes), EReadError) << c.what;
        EXPECT_EQ(fileDialog->FormWidth(), -1) << c.what;
        EXPECT_EQ(fileDialog->FormSplitterPos(), -1) << c.what;
    }
    // After all the failed reads, the intact state still reads into the same dialog.
    ReadState(fileDialog, state);
    EXPECT_EQ(fileDialog->FormWidth(), 321);
}

// ---------------------------------------------------------------------------------------------
class ShellDialogRegistryTest : public ShellDialogTest {
protected:
    // The child key goes first, because RegDeleteKeyA cannot delete a key that has subkeys.
    void TearDown() override {
        RegDeleteKeyA(HKEY_CURRENT_USER, (AnsiString(Base) + "\\Dialogs").c_str());
        RegDeleteKeyA(HKEY_CURRENT_USER, Base);
        ShellDialogTest::TearDown();
    }
    // RegCreateKeyA opens the key or creates it, so a test can plant a value of any type and
    // length.
    void PutValue(DWORD type, const std::vector<uint8_t>& data) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, Key, &key), ERROR_SUCCESS);
        RegSetValueExA(key, "State", 0, type, data.data(), static_cast<DWORD>(data.size()));
        RegCloseKey(key);
    }
    static constexpr const char* Base = "Software\\ShellDialogsTest";
    static constexpr const char* Key = "Software\\ShellDialogsTest\\Dialogs";
};

// The value is stored as REG_BINARY with the same 23 bytes as the stream form; a folder dialog
// writes 18.
TEST_F(ShellDialogRegistryTest, StateRoundTripsThroughABinaryValue) {
    fileDialog->SetFormLeft(12);
    fileDialog->SetFormHeight(480);
    fileDialog->SetFormWindowState(wsMaximized);
    fileDialog->SetOptions({osoShowTree});
    fileDialog->SetFormSplitterPos(222);
    fileDialog->WriteStateToRegistry(HKEY_CURRENT_USER, Key, "State");

    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(registry.OpenKeyReadOnly(Key));
    EXPECT_EQ(registry.GetDataType("State"), rdBinary);
    EXPECT_EQ(registry.GetDataSize("State"), 23);
    registry.CloseKey();

    TOwnedPtr<TProbeFileDialog> other(new TProbeFileDialog(nullptr));
    other->ReadStateFromRegistry(HKEY_CURRENT_USER, Key, "State");
    EXPECT_EQ(other->FormLeft(), 12);
    EXPECT_EQ(other->FormHeight(), 480);
    EXPECT_EQ(other->FormWindowState(), wsMaximized);
    EXPECT_TRUE(other->Options().count(osoShowTree));
    EXPECT_EQ(other->FormSplitterPos(), 222);

    dialog->WriteStateToRegistry(HKEY_CURRENT_USER, Key, "Folder");
    ASSERT_TRUE(registry.OpenKeyReadOnly(Key));
    EXPECT_EQ(registry.GetDataSize("Folder"), 18);
}

// A missing key, a missing value or a value that is too short raise EReadError. A binary value of
// 129 bytes and a string value raise ERegistryException instead. None of these reads changes
// FormWidth.
TEST_F(ShellDialogRegistryTest, UnusableValuesRaise) {
    EXPECT_THROW(dialog->ReadStateFromRegistry(HKEY_CURRENT_USER, Key, "State"), EReadError)
        << "missing key";
    PutValue(REG_BINARY, std::vector<uint8_t>(4, 0));
    EXPECT_THROW(dialog->ReadStateFromRegistry(HKEY_CURRENT_USER, Key, "Other"), EReadError)
        << "missing value";
    EXPECT_THROW(dialog->ReadStateFromRegistry(HKEY_CURRENT_USER, Key, "State"), EReadError)
        << "short value";
    PutValue(REG_BINARY, std::vector<uint8_t>(129, 0));
    EXPECT_THROW(dialog->ReadStateFromRegistry(HKEY_CURRENT_USER, Key, "State"),
                 ERegistryException);
    PutValue(REG_SZ, {'a', 'b', 0});
    EXPECT_THROW(dialog->ReadStateFromRegistry(HKEY_CURRENT_USER, Key, "State"),
                 ERegistryException);
    EXPECT_EQ(dialog->FormWidth(), -1);
}

TEST(ShellFolderDialog, StartsWithMenusIconsAndHiddenFoldersAndCopiesLocators) {
    // Overrides every form hook so that no form is built; only defaults and setters are exercised.
    struct Probe : TUiCustomSelectFolderDialog {
        explicit Probe() : TUiCustomSelectFolderDialog(nullptr) {}
        TForm* CreateForm() override { return nullptr; }
        void InitForm(TForm*) override {}
        void SaveFormSettings(TForm*) override {}
        bool DoExecute() override { return false; }
    };
    TOwnedPtr<Probe> probe(new Probe);
    // The default options are compared as one mask built by Bits.
    EXPECT_EQ(Bits(probe->Options()), 706u);

    char buffer[MAX_PATH];
    GetTempPathA(MAX_PATH, buffer);
    const AnsiString temp = ExcludeTrailingPathDelimiter(buffer);
    probe->SetSelectedPathName(temp);
    EXPECT_TRUE(SameText(probe->GetSelectedPathName(), temp));
    TUiShellLocator drives;
    drives.SetCSIDL(csidlDrives);
    probe->SetBaseFolder(&drives);
    // After SetBaseFolder, the locator passed in is changed to csidlDesktop, and the dialog still
    // answers csidlDrives.
    drives.SetCSIDL(csidlDesktop);
    EXPECT_EQ(probe->BaseFolder()->GetCSIDL(), csidlDrives);
}

// A dialog freed by a handler while it runs (as its set-up ends, or while its form is up) is
// left alone; its form is still freed and the cursor given back.
TEST(ShellDialogFreed, ADialogFreedWhileItRunsIsLeftAlone) {
    // Assigns OnShow directly on the form, replacing the handler InitForm set, so the run closes
    // with mrOk as soon as the form shows.
    const auto closeOnShow = [](TForm* form) {
        form->OnShow = [form](TObject*) { CloseWith(form, mrOk); };
    };
    struct Case {
        const char* name;
        bool whileShown;
    } const cases[] = {{"by OnInitialized", false}, {"while its form is up", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int formsBefore = Application->ComponentCount();
        const TCursor before = Screen->Cursor();
        TProbeDialog* dialog = new TGuarded<TProbeDialog>(nullptr);
        if (c.whileShown) {
            dialog->During = [dialog](TForm* form) {
                dialog->Free();
                CloseWith(form, mrOk);
            };
        } else {
            // The dialog frees itself through the sender of its own OnInitialized, while its
            // set-up is still running; closeOnShow still ends the run with mrOk.
            dialog->OnInitialized = [](TObject* sender) { sender->Free(); };
            dialog->AfterInit = closeOnShow;
        }
        TFreedObjectGuard guard;
        bool confirmed = false;
        // Execute must return true although the dialog is gone. The guard must count exactly one
        // free and no access to the freed dialog, the form must be gone and the cursor must be
        // back as before.
        EXPECT_NO_THROW(confirmed = dialog->Execute());
        EXPECT_TRUE(confirmed);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed dialog";
        EXPECT_EQ(Application->ComponentCount(), formsBefore);
        EXPECT_EQ(Screen->Cursor(), before);
    }
}

}  // namespace
