// Start-up without a settings file: the four windows exist with their captions and the main
// window opens on the Inspection sheet with its layout; a stored port that is missing gives 0.
#include <gtest/gtest.h>

#include "ApplicationWindows.h"
#include "DynamicHTMLHelp.h"
#include "ErrorCodes.h"
#include "Preferences.h"
#include "PreviewDialog.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "SettingsFile.h"
#include "UiBalloonHint.h"
#include "UiPageControl.h"
#include "UiPanel.h"
#include "UiProgressStatus.h"
#include "UiStatusBar.h"
#include "UiToolbar.h"
#include "cl_sys.h"
#include "stream_checks.h"
#include "test_pump.h"

namespace {

// Tests start-up. The first test deletes the settings file and calls CreateApplicationWindows,
// then checks the global windows (RadonMainForm, frmPreferences, frmPrintPreview, ErrorCodesForm)
// and the Monitor object. Later tests use those globals as this test left them;
// TheWindowsReadBackFromAFormStream creates them if they are missing. A main window built on its
// own installs a monitor it owns and frees, so the tests that build one save and restore the
// global. Form streaming is checked by copying each window and matching its components by name,
// class and parent.
TEST(StartUpTest, FreshStartWithoutSettingsOrPortOpensOnTheInspectionSheet) {
    DeleteFileA(SettingsFileName().c_str());
    CreateApplicationWindows();
    EXPECT_EQ(Application->MainForm(), RadonMainForm);
    ASSERT_NE(Monitor, nullptr);
    // This machine may have a COM1: the port stays open only when it exists.
    EXPECT_EQ(Monitor->Port(), Monitor->Open() ? 1u : 0u);
    EXPECT_EQ(Monitor->Baud(), 57600u);
    EXPECT_EQ(Monitor->DtrControl(), dtrDisable);
    EXPECT_EQ(Monitor->RtsControl(), rtsDisable);
    EXPECT_TRUE(static_cast<bool>(Monitor->OnPacketReceived));
    EXPECT_EQ(Monitor->Owner(), RadonMainForm);
    EXPECT_FALSE(RadonMainForm->TestShown);

    RadonMainForm->UiPageControl1->SetActivePage(RadonMainForm->TabSheet1);
    RadonMainForm->Show();
    Application->ProcessMessages();
    EXPECT_EQ(RadonMainForm->Caption(), "Continuous Radon Monitor");
    EXPECT_EQ(RadonMainForm->Width(), 892);
    EXPECT_EQ(RadonMainForm->Height(), 758);
    EXPECT_EQ(RadonMainForm->UiPageControl1->ActivePage(), RadonMainForm->InspectionSheet);
    EXPECT_EQ(RadonMainForm->ChartSheet->Caption(), " Chart ");
    EXPECT_EQ(RadonMainForm->UiPageControl1->PageCount(), 4);
    EXPECT_EQ(RadonMainForm->Toolbar->Height(), 44);
    EXPECT_EQ(RadonMainForm->Toolbar->ButtonWidth(), 60);
    EXPECT_EQ(RadonMainForm->StatusBar->Height(), 19);
    EXPECT_EQ(RadonMainForm->ProgressStatus->Percent(), 100);
    EXPECT_EQ(RadonMainForm->ExeDirectory, ExtractFilePath(Application->ExeName()));
    EXPECT_EQ(RadonMainForm->DynamicHTMLHelp->htmlHelpFile(),
              ExtractFilePath(Application->ExeName()) + "Duvor Idiv.ede");
    EXPECT_EQ(frmPreferences->ActionLevel, 4.0);
    EXPECT_EQ(frmPrintPreview->Caption(), "Print Preview");
    EXPECT_EQ(frmPrintPreview->UiPanel1->Height(), 31);
    EXPECT_EQ(frmPrintPreview->UiPanel1->BorderOuter(), fsFlat);
    EXPECT_EQ(frmPrintPreview->UiPanel1->VisualStyle(), vsGradient);
    EXPECT_EQ(frmPreferences->Caption(), "Preferences");
    EXPECT_EQ(ErrorCodesForm->Caption(), "Notices From Monitor");
    // Start-up does not create a settings file.
    EXPECT_EQ(GetFileAttributesA(SettingsFileName().c_str()), INVALID_FILE_ATTRIBUTES);

    // IncProgress adds to the percent with no cap at 100: 100 + 7 gives 107.
    RadonMainForm->IncProgress(7);
    EXPECT_EQ(RadonMainForm->ProgressStatus->Percent(), 107);
    RadonMainForm->Hide();
    Application->ProcessMessages();
}

// The main window's shared fields lie in the order they are declared in.
TEST(StartUpTest, TheSharedFieldsOfTheMainWindowAreDeclaredInTheirOrder) {
    ASSERT_NE(RadonMainForm, nullptr);
    const TRadonMainForm& f = *RadonMainForm;
    const void* const inOrder[] = {
        &f.PrinterDpiX, &f.PrinterDpiY, &f.PhysicalWidth, &f.PhysicalHeight,
        &f.ExeDirectory, &f.CalibrationDateFields, &f.ReportTarget, &f.OverallAverage,
        &f.AvgHumidity, &f.AvgPressure, &f.AvgTemperature, &f.MotionDetected,
        &f.EpaAverage, &f.IntervalHours, &f.CustomerText, &f.ReportScale,
        &f.TestFromMonitor, &f.TestShown};
    // Each field's address must be above the one before it, which holds only when they are
    // declared in this order under the same access.
    for (size_t i = 1; i < std::size(inOrder); ++i)
        EXPECT_LT(static_cast<const char*>(inOrder[i - 1]), static_cast<const char*>(inOrder[i]))
            << "field " << i;
}

// The main window's balloon hints style every hint window the application makes from now on.
TEST(StartUpTest, EveryHintIsABalloonInTheMainWindowsStyle) {
    ASSERT_NE(RadonMainForm, nullptr);
    TUiBalloonHints* balloons = RadonMainForm->UiBalloonHints1;
    ASSERT_NE(balloons, nullptr);
    EXPECT_EQ(balloons->Corner(), hcLowerRight);
    EXPECT_EQ(balloons->CaptionWidth(), 110);
    EXPECT_EQ(balloons->FrameColor(), cl3DDkShadow);
    EXPECT_EQ(Application->HintPause(), 50);
    EXPECT_EQ(balloons->Bitmaps()->TransparentColor(), clOlive);
    // HintWindowClass makes a new hint window of the class the application now uses; it is freed
    // at the end of the test.
    THintWindow* window = HintWindowClass(Application);
    // The dynamic_cast succeeds only if the balloon class has replaced the default hint class.
    auto* balloon = dynamic_cast<TUiCustomHintWindow*>(window);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->Component, balloons);
    EXPECT_TRUE(balloon->ShowBalloon);
    EXPECT_EQ(balloon->Corner, hcLowerRight);
    EXPECT_EQ(balloon->CaptionWidth, 110);
    EXPECT_EQ(balloon->FrameColor, cl3DDkShadow);
    EXPECT_EQ(balloon->Font()->Name(), "Tahoma");
    EXPECT_EQ(balloon->Font()->Height(), -11);
    EXPECT_EQ(balloon->Font()->Color(), clInfoText);
    window->Free();
}

TEST(StartUpTest, AStoredPortThatCannotBeOpenedLeavesPortZero) {
    {
        // The reader is in its own block, so port 9 is on disk before the window reads it.
        TIniFile ini(SettingsFileName());
        WritePort(ini, 9);
    }
    TRadon* const previous = Monitor;
    // The new window reads port 9, which cannot be opened here, so Port() stays 0.
    auto* window = new TRadonMainForm(nullptr);
    EXPECT_FALSE(Monitor->Open());
    EXPECT_EQ(Monitor->Port(), 0u);
    EXPECT_FALSE(window->TestShown);
    EXPECT_EQ(Monitor->Owner(), window);
    window->Free();
    // Freeing the window frees its monitor and sets the global to null, so the saved one must be
    // restored.
    EXPECT_EQ(Monitor, nullptr) << "the monitor object goes with its window";
    Monitor = previous;
    DeleteFileA(SettingsFileName().c_str());
}

// Every component of the program's windows goes into a form stream and comes back under the
// same parent (menu items under their menu or item, series' charts and controls' panels alike):
// its class is found by name and every property it writes reads again.
TEST(StartUpTest, TheWindowsReadBackFromAFormStream) {
    // Creates the windows only when this test runs without the first one.
    if (!RadonMainForm) CreateApplicationWindows();
    for (TForm* window : std::initializer_list<TForm*>{frmPreferences, frmPrintPreview,
                                                      ErrorCodesForm, RadonMainForm}) {
        SCOPED_TRACE(window->Name().c_str());
        // Every component class is registered first, so reading the stream can find each class by
        // its name.
        for (int i = 0; i < window->ComponentCount(); ++i)
            RegisterClass(window->Components(i)->ClassType());
        TForm* copy = nullptr;
        try {
            // On a streaming error the failure is recorded and the other windows are still
            // checked.
            copy = CopyOfForm(window);
        } catch (Exception& e) {
            ADD_FAILURE() << e.Message().c_str();
            continue;
        }
        for (int i = 0; i < window->ComponentCount(); ++i) {
            TComponent* original = window->Components(i);
            // Unnamed components cannot be found by name in the copy, so they are skipped.
            if (original->Name().IsEmpty()) continue;
            TComponent* twin = copy->FindComponent(original->Name());
            ASSERT_TRUE(twin && twin->ClassType() == original->ClassType())
                << original->Name().c_str();
            TComponent* parent = original->GetParentComponent();
            TComponent* twinParent = twin->GetParentComponent();
            // The original and its copy must both have a parent or both have none; when they have
            // one, the names must match.
            ASSERT_EQ(parent == nullptr, twinParent == nullptr) << original->Name().c_str();
            if (parent) {
                EXPECT_EQ(parent->Name(), twinParent->Name()) << original->Name().c_str();
            }
        }
        copy->Free();
    }
}

}  // namespace
