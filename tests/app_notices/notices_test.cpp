// The notices window against the monitor simulator: which texts a read shows for each notice
// byte pattern, clearing, failures that keep the shown notices, and the log file's bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ErrorCodes.h"
#include "Radon.h"
#include "UiBitBtn.h"
#include "UiGroupBox.h"
#include "UiMemo.h"
#include "UiPageControl.h"
#include "cl_datetime.h"
#include "cl_lists.h"
#include "monitor_simulator.h"
#include "test_pump.h"

namespace {

// Registers the shared controls environment before any test runs.
const auto* environment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

using Lines = std::vector<std::string>;

// The expected memo lines are built from Monitor's own texts, indexed by bit number, rather than
// from fixed wording.
std::string NoticeText(int bit) { return Monitor->Errors[bit].c_str(); }

class NoticesWindow : public ::testing::Test {
protected:
    // The boxes and the log file are cleared before the form exists, so each test counts only its
    // own boxes and starts without a log.
    void SetUp() override {
        Boxes().clear();
        DeleteFileA(TErrorCodesForm::LogFileName().c_str());
        form = new TErrorCodesForm(nullptr);
    }
    void TearDown() override {
        // The box hook is restored first, since the wrapper captures this fixture's cursor vector.
        // The form, Monitor and simulator are torn down after it, and the log is removed last.
        restoreBoxHook();
        form->Free();
        TObject::Free(Monitor);
        Monitor = nullptr;
        if (sim) sim->Stop();
        DeleteFileA(TErrorCodesForm::LogFileName().c_str());
    }

    void Connect(std::vector<uint8_t> notices) {
        // Each call replaces both ends: the old simulator is stopped and the old Monitor freed
        // before new ones start with the given notice bytes. Because ASSERT_TRUE sits in a void
        // helper, a failure there returns only from Connect, not from the test.
        if (sim) sim->Stop();
        TObject::Free(Monitor);
        testsupport::SimMonitor config;
        std::copy(notices.begin(), notices.end(), config.notices);
        sim = std::make_unique<testsupport::MonitorSimulator>(6, config);
        sim->Start();
        Monitor = new TRadon(nullptr);
        Monitor->SetBaud(57600);
        Monitor->SetPortA(5);
        Monitor->ComInit();
        ASSERT_TRUE(Monitor->Open());
    }

    Lines MemoLines() const {
        Lines lines;
        TStrings* memo = form->ErrorMemo->Lines();
        for (int i = 0; i < memo->Count(); ++i) lines.push_back(memo->Strings(i).c_str());
        return lines;
    }

    // The log is read in binary, so CRLF line ends are compared byte for byte; a missing file
    // reads as an empty string.
    static std::string LogBytes() {
        std::ifstream file(TErrorCodesForm::LogFileName().c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // The expected first log line is today's date followed by CRLF, so the log checks hold on any
    // day.
    static std::string DateLine() { return std::string(DateToStr(Date()).c_str()) + "\r\n"; }

    // The screen cursor at the moment each message box came up, from now on.
    std::vector<TCursor>& RecordCursorsAtBoxes() {
        // The new hook records the cursor and then calls the previous hook, so Boxes() still
        // collects every box. restoreBoxHook puts the previous hook back.
        const auto record = Hooks().ShowMessageBox;
        Hooks().ShowMessageBox = [this, record](const AnsiString& text, const AnsiString& caption,
                                                unsigned flags) {
            cursorsAtBoxes.push_back(Screen->Cursor());
            return record(text, caption, flags);
        };
        restoreBoxHook = [record] { Hooks().ShowMessageBox = record; };
        return cursorsAtBoxes;
    }

    TErrorCodesForm* form = nullptr;
    std::unique_ptr<testsupport::MonitorSimulator> sim;
    std::vector<TCursor> cursorsAtBoxes;
    // This defaults to a no-op, so TearDown can call it whether or not a test installed the hook.
    std::function<void()> restoreBoxHook = [] {};
};

TEST_F(NoticesWindow, ReadShowsTheTextOfEverySetBitEachFollowedByAnEmptyLine) {
    struct Case {
        std::vector<uint8_t> notices;
        Lines shown;
        bool found;
    };
    // This first connection exists only so that Monitor is there for NoticeText; each case
    // reconnects.
    Connect({0, 0, 0, 0});
    const std::string t0 = NoticeText(0), t1 = NoticeText(1), t9 = NoticeText(9),
                      t23 = NoticeText(23), t31 = NoticeText(31);
    // Bytes are read low bit first, four bytes for bits 0 to 31. Byte 3 = 0x80 is bit 3*8+7 = 31,
    // byte 1 = 0x02 is bit 9, and byte 2 = 0x80 is bit 23. Each set bit adds its text and an empty
    // line.
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x00}, {"No Notices Found."}, false},
        {{0x01, 0x00, 0x00, 0x80}, {t0, "", t31, ""}, true},
        {{0x03, 0x00, 0x00, 0x00}, {t0, "", t1, ""}, true},
        {{0x00, 0x02, 0x80, 0x00}, {t9, "", t23, ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.notices));
        Connect(c.notices);
        form->ReadCodesButton->Click();
        EXPECT_EQ(MemoLines(), c.shown);
        EXPECT_EQ(form->NoticesFound, c.found);
        // Every read leaves NoticeIndex at 32, one past the last of the 32 bits it stepped over.
        EXPECT_EQ(form->NoticeIndex, 32);
        EXPECT_EQ(Screen->Cursor(), crDefault);
        // Connect made a new simulator, so Requests holds only this read's exchange.
        ASSERT_EQ(sim->Requests().size(), 1u);
        EXPECT_EQ(sim->Requests()[0].command, 64);
        EXPECT_EQ(sim->Requests()[0].subCode, 0x99);
        EXPECT_TRUE(sim->Requests()[0].payload.empty());
    }
    EXPECT_TRUE(Boxes().empty());
}

// The running index is public and a read leaves it at 32: a set bit at an index outside the 32
// texts raises the lists' index error, after the texts of the bits below it.
TEST_F(NoticesWindow, ASetBitAtAnIndexOutsideTheTextsRaisesTheListsIndexError) {
    struct Case {
        int32_t index;
        uint8_t noticeByte;
        Lines added;
        const char* error;  // nullptr: none
    };
    Connect({0, 0, 0, 0});
    const std::string t30 = NoticeText(30), t31 = NoticeText(31);
    // The index advances once per bit, whether the bit is set or not. From -8 with 0x80, bits 0 to
    // 6 pass indices -8 to -2, and bit 7 reads -1 and raises. From 30 with 0x07, indices 30 and 31
    // add their texts, then 32 raises. From 24 with 0x80, bit 7 lands on 31, which is valid.
    const Case cases[] = {
        {32, 0x01, {}, "List index out of bounds (32)"},
        {-1, 0x01, {}, "List index out of bounds (-1)"},
        {-8, 0x80, {}, "List index out of bounds (-1)"},
        {30, 0x07, {t30, "", t31, ""}, "List index out of bounds (32)"},
        {24, 0x80, {t31, ""}, nullptr},
        {32, 0x00, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.noticeByte));
        // Because the running index is public, each case clears the lines and sets its own start
        // without reconnecting.
        form->NoticeLines->Clear();
        form->NoticeIndex = c.index;
        std::string raised;
        try {
            // AddNoticeTexts returns true exactly when the byte is non-zero; the return is checked
            // only when nothing was thrown.
            EXPECT_EQ(form->AddNoticeTexts(c.noticeByte), c.noticeByte != 0);
        } catch (const EListError& e) {
            raised = e.Message().c_str();
        }
        EXPECT_EQ(raised, c.error ? c.error : "");
        Lines added;
        for (int i = 0; i < form->NoticeLines->Count(); ++i)
            added.push_back(form->NoticeLines->Strings(i).c_str());
        EXPECT_EQ(added, c.added);
    }
}

TEST_F(NoticesWindow, ClearingTellsTheUserAndLeavesTheShownNoticesUntilTheNextRead) {
    Connect({0x01, 0x00, 0x00, 0x80});
    form->ReadCodesButton->Click();
    const Lines before = MemoLines();
    // Requests are cleared so that only the clear's exchange is counted.
    sim->ClearRequests();
    const std::vector<TCursor>& cursors = RecordCursorsAtBoxes();

    form->ClearCodesButton->Click();
    EXPECT_EQ(cursors, std::vector<TCursor>{crDefault}) << "the hourglass gone before the box";
    ASSERT_EQ(sim->Requests().size(), 1u);
    EXPECT_EQ(sim->Requests()[0].command, 65);
    EXPECT_EQ(sim->Requests()[0].subCode, 0x99);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Errors in the monitor have been cleared.");
    EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONINFORMATION));
    // Clearing leaves the memo and NoticesFound alone; only the next read, answered by the
    // simulator with no notices, replaces them.
    EXPECT_EQ(MemoLines(), before);
    EXPECT_TRUE(form->NoticesFound);

    form->ReadCodesButton->Click();
    EXPECT_EQ(MemoLines(), Lines{"No Notices Found."});
    EXPECT_FALSE(form->NoticesFound);
}

TEST_F(NoticesWindow, AFailedExchangeShowsMonitorErrorAndKeepsWhatWasShown) {
    Connect({0x01, 0x00, 0x00, 0x80});
    form->ReadCodesButton->Click();
    const Lines before = MemoLines();
    // With the port closed, both buttons' exchanges fail.
    Monitor->ComClose();
    const std::vector<TCursor>& cursors = RecordCursorsAtBoxes();

    for (TUiBitBtn* button : {form->ReadCodesButton, form->ClearCodesButton}) {
        Boxes().clear();
        button->Click();
        ASSERT_EQ(Boxes().size(), 1u) << button->Name().c_str();
        EXPECT_EQ(Boxes()[0].caption, "Monitor Error");
        EXPECT_NE(Boxes()[0].text.Pos("Could not find the device"), 0);
        // The flags are compared whole, so the box carries MB_OK and no icon.
        EXPECT_EQ(Boxes()[0].flags, static_cast<unsigned>(MB_OK));
        EXPECT_EQ(MemoLines(), before);
        EXPECT_TRUE(form->NoticesFound);
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
    EXPECT_EQ(cursors, (std::vector<TCursor>{crDefault, crDefault}))
        << "the hourglass gone before the box";

    Boxes().clear();
    form->SaveToLogButton->Click();
    // A failed exchange changes nothing shown, so the save still writes the earlier read: the date
    // line, then each text and an empty line.
    EXPECT_EQ(LogBytes(), DateLine() + NoticeText(0) + "\r\n\r\n" + NoticeText(31) + "\r\n\r\n");
}

TEST_F(NoticesWindow, LogHoldsTheDateAndTheShownTextWithPlainLineEndsAndIsOverwritten) {
    Connect({0x03, 0x00, 0x00, 0x00});
    form->ReadCodesButton->Click();
    form->SaveToLogButton->Click();
    // Each memo line ends in CRLF, so a text followed by an empty line becomes the text and then
    // "\r\n\r\n".
    EXPECT_EQ(LogBytes(), DateLine() + NoticeText(0) + "\r\n\r\n" + NoticeText(1) + "\r\n\r\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Errors have been saved in a log file.");
    EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));

    form->ErrorMemo->SetText("Edited\r\nby hand");
    form->SaveToLogButton->Click();
    // The edited memo has no trailing line end, and the file holds only the new date line and
    // text, so a save replaces the file rather than appending.
    EXPECT_EQ(LogBytes(), DateLine() + "Edited\r\nby hand");
}

TEST_F(NoticesWindow, NothingIsSavedWhenTheLastReadFoundNoNotices) {
    Connect({0, 0, 0, 0});
    // Saving before any read and after a read that found nothing both give the same box, and no
    // file is created.
    form->SaveToLogButton->Click();
    form->ReadCodesButton->Click();
    form->SaveToLogButton->Click();
    ASSERT_EQ(Boxes().size(), 2u);
    for (const ShownBox& box : Boxes()) EXPECT_EQ(box.text, "No errors were found in the monitor.");
    EXPECT_EQ(GetFileAttributesA(TErrorCodesForm::LogFileName().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(NoticesWindow, ALogThatCannotBeWrittenIsReportedAndNeverCalledSaved) {
    Connect({0x01, 0x00, 0x00, 0x00});
    form->ReadCodesButton->Click();
    const AnsiString log = TErrorCodesForm::LogFileName();
    // A directory at the log's path makes the write fail. It is removed right after the click, so
    // TearDown and later tests find the path free.
    ASSERT_TRUE(CreateDirectoryA(log.c_str(), nullptr));
    form->SaveToLogButton->Click();
    RemoveDirectoryA(log.c_str());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.Pos("could not be saved"), 0);
    EXPECT_NE(Boxes()[0].text.Pos("ErrorLog.txt"), 0);
    EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
}

TEST_F(NoticesWindow, ShowingAgainEmptiesTheMemoButKeepsTheSaveGateAndCloseEndsTheModalLoop) {
    Connect({0x00, 0x00, 0x00, 0x80});
    form->ReadCodesButton->Click();
    ASSERT_FALSE(MemoLines().empty());
    // The click is queued before ShowModal, so the modal loop picks it up and ends with mrOk.
    PostClick(form->CloseButton->Handle());
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(MemoLines().empty());
    EXPECT_TRUE(form->NoticesFound);
    // Showing again emptied the memo but kept NoticesFound, so the save writes only the date line.
    form->SaveToLogButton->Click();
    EXPECT_EQ(LogBytes(), DateLine());
}

TEST_F(NoticesWindow, LaidOutWithTheFourButtonsLeftToRight) {
    EXPECT_EQ(form->Caption(), "Notices From Monitor");
    EXPECT_EQ(form->Width(), 649);
    EXPECT_EQ(form->Height(), 436);
    EXPECT_EQ(form->Position(), poMainFormCenter);
    EXPECT_EQ(form->UiGroupBox5->Caption(), "Notices From The Monitor");
    EXPECT_EQ(form->UiGroupBox5->GroupStyle(), gsBanner);
    EXPECT_EQ(form->UiGroupBox5->Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(form->UiGroupBox5->Font()->Height(), -13);
    EXPECT_EQ(form->UiGroupBox5->BorderSides(), SideBit(sdBottom));
    EXPECT_FALSE(form->MonitorSheet->TabVisible());
    TUiBitBtn* const buttons[] = {form->ReadCodesButton, form->ClearCodesButton,
                                  form->SaveToLogButton, form->CloseButton};
    const char* captions[] = {"Read Notices From Monitor", "Clear Notices From Monitor",
                              "Save To Log", "Close"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->Caption(), captions[i]);
        // Each button must start at or beyond the right edge of the one before it.
        if (i > 0) {
            EXPECT_GE(buttons[i]->Left(), buttons[i - 1]->Left() + buttons[i - 1]->Width());
        }
    }
    EXPECT_EQ(form->CloseButton->ModalResult(), mrOk);
}

}  // namespace
