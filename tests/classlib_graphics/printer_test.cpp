// The printer without any printer installed, and with the test stand-in that replaces it.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "cl_printer.h"
#include "recording_canvas.h"

namespace {

// The exact message EPrinter carries when a query or a job start finds no printer; the first test
// compares against it character for character.
const char kNoPrinter[] = "There is no default printer currently selected";

class PrinterTest : public ::testing::Test {
protected:
    void TearDown() override {
        delete SetPrinter(nullptr);
        Hooks().CreatePrinterStandIn = nullptr;
    }
};

TEST_F(PrinterTest, WithoutAPrinterQueriesRaiseTheNoDefaultPrinterError) {
    TPrinter* printer = Printer();
    EXPECT_EQ(printer->PrinterIndex(), -1);
    EXPECT_EQ(printer->Printers()->Count(), 0);
    // Each query sits in its own lambda so that one raising does not skip the rest. A query that
    // returns normally is a failure, and an exception of another type escapes the loop and fails
    // the test.
    const std::function<void()> queries[] = {
        [printer] { printer->Canvas(); },
        [printer] { printer->Handle(); },
        [printer] { printer->PageWidth(); },
        [printer] { printer->DeviceCaps(LOGPIXELSY); },
        [printer] { printer->SetOrientation(poPortrait); },
        [printer] { printer->BeginDoc(); },
    };
    for (const auto& query : queries) {
        try {
            query();
            ADD_FAILURE() << "no error";
        } catch (const EPrinter& e) {
            EXPECT_EQ(e.Message(), kNoPrinter);
        }
    }
    // Printing() answers false instead of raising, and NewPage raises EPrinter, but its message is
    // not compared here.
    EXPECT_FALSE(printer->Printing());
    EXPECT_THROW(printer->NewPage(), EPrinter);
}

TEST_F(PrinterTest, StandInReplacesTheSystemPrinter) {
    TRecordingCanvas* recorder = nullptr;
    // The hook sets only the name and a canvas factory, so the page sizes and resolution checked
    // below come from TPrinterStandIn's own defaults; the factory stores the canvas it makes in
    // recorder so the test can compare it with Canvas().
    Hooks().CreatePrinterStandIn = [&recorder] {
        TPrinterStandIn standIn;
        standIn.Name = "Recording Printer";
        // The factory receives the device caps but ignores them; the canvas still reports 600
        // pixels per inch, as checked after BeginDoc.
        standIn.CreateCanvas = [&recorder](const TPrinterDeviceCaps&) {
            recorder = new TRecordingCanvas;
            return recorder;
        };
        return standIn;
    };
    TPrinter* printer = Printer();
    EXPECT_EQ(printer->PrinterIndex(), 0);
    EXPECT_EQ(printer->Printers()->Strings(0), "Recording Printer");
    EXPECT_EQ(printer->PageWidth(), 4950);
    EXPECT_EQ(printer->PageHeight(), 6450);
    EXPECT_EQ(printer->DeviceCaps(LOGPIXELSY), 600);
    EXPECT_EQ(printer->DeviceCaps(PHYSICALWIDTH), 5100);

    printer->SetTitle("Radon Report");
    printer->BeginDoc();
    // An ASSERT, because every later step dereferences recorder.
    ASSERT_EQ(printer->Canvas(), recorder);
    EXPECT_EQ(recorder->Font()->PixelsPerInch(), 600);
    EXPECT_EQ(recorder->Font()->Size(), 8);
    recorder->Font()->SetName("Times New Roman");
    recorder->Font()->SetSize(10);
    printer->Canvas()->TextOut(100, 200, "page one");
    const std::function<void()> newPage = [printer] { printer->NewPage(); };
    newPage();
    EXPECT_EQ(printer->PageNumber(), 2);
    // NewPage keeps the same canvas object, so the font set before page one still applies on page
    // two; the loop below relies on this.
    EXPECT_EQ(printer->Canvas(), recorder);
    printer->Canvas()->TextOut(100, 200, "page two");
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing());
    const auto texts = recorder->CallsNamed("TextOut");
    ASSERT_EQ(texts.size(), 2u);
    // Each recorded call keeps the font as it stood at that call, and both show the font set
    // before page one.
    for (const TCanvasCall* text : texts) {
        EXPECT_EQ(text->FontName, "Times New Roman");
        EXPECT_EQ(text->FontSize, 10);
    }
    EXPECT_EQ(texts[0]->ToString(), "TextOut(100,200,\"page one\")");
    EXPECT_EQ(texts[1]->ToString(), "TextOut(100,200,\"page two\")");
    // Height is minus the pixel height, -MulDiv(10, 600, 72) = -(6000 / 72) = -83.33, which MulDiv
    // rounds to -83.
    EXPECT_EQ(recorder->Font()->Height(), -83);
}

// What a window's messages see when the job lets them run: the page posted on, the page then
// being printed and whether the job runs.
struct HandledMessage {
    // A WPARAM, so the message's wParam is stored without conversion and compares directly with
    // the pages the test posts.
    WPARAM postedOnPage;
    int page;
    bool printing;
    bool operator==(const HandledMessage& o) const {
        return postedOnPage == o.postedOnPage && page == o.page && printing == o.printing;
    }
};
std::ostream& operator<<(std::ostream& out, const HandledMessage& m) {
    return out << "posted on page " << m.postedOnPage << ", handled on page " << m.page
               << (m.printing ? " while printing" : " after the job");
}
// Global because the window procedure has no other place to put what it sees; the test clears it
// before posting.
std::vector<HandledMessage> handledMessages;

// Only WM_APP is recorded. Every other message goes to DefWindowProcA, so the messages sent while
// the window is created do not enter the list.
LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP) return DefWindowProcA(window, message, wParam, lParam);
    handledMessages.push_back({wParam, Printer()->PageNumber(), Printer()->Printing()});
    return 0;
}

// The job lets the application's messages run at the end of every page, so that a window
// repaints and its commands meet the running job: a message posted while a page is drawn is
// handled before that page ends, on the stand-in as on a printer. A job that a message ended
// has no page left to end.
TEST_F(PrinterTest, AMessagePostedOnAPageIsHandledBeforeThatPageEnds) {
    Hooks().CreatePrinterStandIn = [] { return TPrinterStandIn(); };
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PrinterTestRecorder";
    RegisterClassA(&windowClass);
    // HWND_MESSAGE gives a message-only window: nothing is shown, yet a posted message still
    // reaches RecordingWindowProc once the queue is pumped.
    const HWND window = CreateWindowA("PrinterTestRecorder", "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, windowClass.hInstance, nullptr);
    ASSERT_TRUE(window);
    handledMessages.clear();
    TPrinter* printer = Printer();
    printer->BeginDoc();
    // Page 3 gets no NewPage, so its message has to be handled inside EndDoc; the expected {3, 3,
    // true} shows that it runs while the job still counts as printing.
    for (WPARAM page = 1; page <= 3; ++page) {
        PostMessageA(window, WM_APP, page, 0);
        if (page < 3) printer->NewPage();
    }
    printer->EndDoc();
    EXPECT_EQ(handledMessages,
              (std::vector<HandledMessage>{{1, 1, true}, {2, 2, true}, {3, 3, true}}));

    // The original pump is kept so it can be put back after each swap; leaving the aborting pump
    // in place would abort every later job in the process.
    const std::function<void()> pump = PrinterMessagePump;
    for (const auto& end : std::vector<std::function<void()>>{[printer] { printer->NewPage(); },
                                                               [printer] { printer->EndDoc(); }}) {
        printer->BeginDoc();
        // The pump aborts the job from inside NewPage or EndDoc. That call must then raise
        // EPrinter and leave no job running and the page number at 0.
        PrinterMessagePump = [printer] { printer->Abort(); };
        EXPECT_THROW(end(), EPrinter);
        PrinterMessagePump = pump;
        EXPECT_FALSE(printer->Printing());
        EXPECT_EQ(printer->PageNumber(), 0);
    }
    DestroyWindow(window);
    // Drains the thread's queue so that no message left from this test is handled during a later
    // one.
    MSG leftOver;
    while (PeekMessageA(&leftOver, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST_F(PrinterTest, AJobCannotStartTwiceAndAbortEndsIt) {
    Hooks().CreatePrinterStandIn = [] { return TPrinterStandIn(); };
    TPrinter* printer = Printer();
    printer->BeginDoc();
    // While a job runs, a second BeginDoc and a change of orientation both raise. Abort sets
    // Aborted, and the next BeginDoc clears it.
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    EXPECT_THROW(printer->SetOrientation(poLandscape), EPrinter);
    printer->Abort();
    EXPECT_TRUE(printer->Aborted());
    EXPECT_FALSE(printer->Printing());
    printer->BeginDoc();
    EXPECT_FALSE(printer->Aborted());
    printer->EndDoc();
}

}  // namespace
