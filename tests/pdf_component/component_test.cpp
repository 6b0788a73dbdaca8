// The export component as the engine sees it: a recording stand-in engine logs every call, and
// the tests compare the calls with the engine protocol, including its failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PePDFR2.h"
#include "cl_datetime.h"
#include "cl_fpu.h"
#include "cl_sys.h"
#include "freed_object_guard.h"
#include "raised_by.h"
#include "recording_engine.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// A global, because the recorder calls a plain function pointer that cannot carry a capture.
std::vector<std::string> lines;

// The recorder passes one formatted line for each call made to the engine.
void Record(const char* line) { lines.push_back(line); }

// The folder comes back with its trailing separator, so a file name can be appended directly.
std::string ProgramFolder() { return ExtractFilePath(ExeFileName()).c_str(); }

// Keeps the recording engine loaded for the whole test and scripts its answers.
class Recorder {
public:
    // Every key is given a value at construction. Since the fixture builds a new Recorder for
    // every test, values scripted by one test do not leak into the next.
    Recorder() {
        module_ = LoadLibraryA((ProgramFolder() + "PEPDFREC.DLL").c_str());
        attach_ = reinterpret_cast<RecorderAttachProc>(
            reinterpret_cast<void*>(GetProcAddress(module_, "Recorder_Attach")));
        script_ = reinterpret_cast<RecorderScriptProc>(
            reinterpret_cast<void*>(GetProcAddress(module_, "Recorder_Script")));
        const int defaults[rkCount] = {7, 0, 0, 5, 0, 0, 0, 0, 0};
        for (int key = 0; key < rkCount; ++key) script_(key, defaults[key]);
        attach_(Record);
    }
    // Detaching before FreeLibrary means no engine call can reach Record once the module is gone.
    ~Recorder() {
        attach_(nullptr);
        FreeLibrary(module_);
    }
    void Script(RecorderKey key, int value) { script_(key, value); }

private:
    HMODULE module_;
    RecorderAttachProc attach_;
    RecorderScriptProc script_;
};

// A page-sized background picture: a circle in a Letter page.
void DrawBackground(TMetafile& background) {
    background.SetMMWidth(21590);
    background.SetMMHeight(27940);
    TMetafileCanvas canvas(&background, nullptr);
    canvas.Ellipse(0, 0, 50, 50);
}

std::string TempPath(const std::string& name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + name + std::to_string(GetCurrentProcessId());
}

class PdfComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        lines.clear();
        // Makes the component load the recorder; TearDown sets the class-wide name back.
        TPeCustomPDFExport::StoreDLLName("PEPDFREC.DLL");
        pdf = new TPePDFPrinter(nullptr);
        pdf->SetFilename("C:\\out\\report.pdf");
        // Fixed times, so the logged creation and modification strings are predictable.
        pdf->Info()->CreationDate = EncodeDateTime(2026, 3, 4, 5, 6, 7, 0);
        pdf->Info()->ModDate = EncodeDateTime(2001, 2, 3, 4, 5, 6, 0);
    }
    void TearDown() override {
        TObject::Free(pdf);
        TPeCustomPDFExport::StoreDLLName("PEPDF200.DLL");
    }
    // The lines logged since the last call.
    std::vector<std::string> Take() {
        // Swapping empties `lines`, so the next Take returns only the calls made after this one.
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }
    // Looks without consuming, unlike Take.
    bool Logged(const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Declared before `pdf`, so the recorder is loaded and scripted before SetUp creates the
    // component.
    Recorder recorder;
    TPeCustomPDFExport* pdf = nullptr;
};

TEST_F(PdfComponentTest, WritesADocumentInTheEngineProtocol) {
    pdf->Info()->Author = "Inspector";
    pdf->Info()->Title = "Radon report";
    pdf->Info()->GetAdditionalStrings()->Add("Site=Main St");
    pdf->Info()->GetAdditionalStrings()->Add("Unit=pCi/l");
    pdf->BeginDoc();
    pdf->StartPage(2100, 2970, 254, 254, 0);
    TCanvas* canvas = pdf->GetCanvas();
    // The canvas is one object for the whole page, not a new one for each call.
    EXPECT_EQ(canvas, pdf->GetCanvas());
    canvas->TextOut(100, 100, "Radon");
    pdf->EndPage();
    pdf->EndDoc();

    // The resolution in the drawing line is the screen's, so it is computed here instead of
    // written down.
    const std::string ppi = std::to_string(ScreenPixelsPerInch());
    const std::string banner = pdf->Info()->Producer.c_str();
    // Unset info strings are still sent, empty. The additional strings are joined with CR LF into
    // one string.
    EXPECT_THAT(Take(), ElementsAreArray(std::vector<std::string>{
        "Initialize 0 0 0 1",
        "I 1 0", "I 2 0", "I 3 0", "I 14 0", "I 4 0", "I 6 0", "I 7 0", "I 15 0", "I 12 0",
        "I 25 0", "I 26 32", "I 27 0", "I 9 0", "I 8 0", "I 21 0",
        "S 1 Inspector", "S 2 D:20260304050607", "S 3 D:20010203040506", "S 4 " + banner,
        "S 5 Radon report", "S 6 ", "S 7 ", "S 9 ", "S 11 ", "S 10 ", "S 12 ", "S 14 ",
        "S 16 Site=Main St\r\nUnit=pCi/l",
        "I 10 200", "A 4533 C:\\out\\report.pdf",
        "Page 0 2100 2970 254 254 0 2147483664 0", "A 4535",
        "A 4544 0 0 0 0 " + ppi + " " + ppi + " frame 21000x29700", "A 4536",
        "A 4534", "A 4538 C:\\out\\report.pdf", "A 4539", "Finalize 7"}));
    // Printing is true only between BeginDoc and EndDoc.
    EXPECT_FALSE(pdf->Printing());
}

TEST_F(PdfComponentTest, PageMetafileMeasuresThePaper) {
    struct Case {
        int width, height, xRes, yRes;
        std::string page, frame;
    };
    // The frame is the page in hundredths of millimetres: 2100 dots at 254 per inch is 8.2677
    // inches, which is 21000. 612 at 72 is 8.5 inches, 21590. 4960 at 600 is 20997.3, giving
    // 20997. A resolution of 0 is logged as 72.
    const Case cases[] = {
        {2100, 2970, 254, 254, "Page 0 2100 2970 254 254", "frame 21000x29700"},
        {612, 792, 72, 72, "Page 0 612 792 72 72", "frame 21590x27940"},
        {612, 792, 0, 0, "Page 0 612 792 72 72", "frame 21590x27940"},
        {4960, 7016, 600, 600, "Page 0 4960 7016 600 600", "frame 20997x29701"},
    };
    pdf->BeginDoc();
    for (const Case& c : cases) {
        Take();
        pdf->StartPage(c.width, c.height, c.xRes, c.yRes, 0);
        pdf->GetCanvas()->Rectangle(0, 0, 10, 10);
        pdf->EndPage();
        const std::vector<std::string> calls = Take();
        // Each page logs exactly four calls: the page record, one call, the drawing with its
        // frame, and one more.
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_THAT(calls[0], HasSubstr(c.page)) << c.width;
        EXPECT_THAT(calls[2], HasSubstr(c.frame)) << c.width;
    }
}

TEST_F(PdfComponentTest, OutputGoesToMemoryOrAStreamAndTheFileIsStillSaved) {
    pdf->InMemoryMode = true;
    TMemoryStream stream;
    pdf->Stream = &stream;
    pdf->BeginDoc();
    pdf->EndDoc();
    // In memory mode the engine opens no file, yet the file name is still saved at the end.
    EXPECT_TRUE(Logged("A 4533 (none)"));
    EXPECT_TRUE(Logged("A 4537 0"));
    EXPECT_TRUE(Logged("A 4537 5 buffer"));
    EXPECT_TRUE(Logged("A 4538 C:\\out\\report.pdf"));
    // The recorder's document is the five bytes "PPPPP", which must end up in the memory stream.
    ASSERT_EQ(stream.Size(), 5);
    EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), 5), "PPPPP");
}

// A stream of another kind gets the copy the engine made into a buffer of the size it gave.
TEST_F(PdfComponentTest, AStreamThatIsNoMemoryStreamIsWrittenFromABuffer) {
    TStringStream stream;
    pdf->Stream = &stream;
    pdf->BeginDoc();
    Take();
    pdf->EndDoc();
    EXPECT_THAT(Take(), ElementsAre("A 4534", "A 4537 0", "A 4537 5 buffer",
                                    "A 4538 C:\\out\\report.pdf", "A 4539", "Finalize 7"));
    EXPECT_EQ(std::string(stream.DataString().c_str()), "PPPPP");
}

TEST_F(PdfComponentTest, SecondBeginDocOnAHealthyDocumentDoesNothing) {
    pdf->BeginDoc();
    Take();
    // A second BeginDoc on an open document leaves the engine alone and the document open.
    pdf->BeginDoc();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(pdf->Printing());
}

TEST_F(PdfComponentTest, FailuresRaiseTheirTexts) {
    // StartPage outside a document raises before any engine call.
    EXPECT_EQ(RaisedBy([&] { pdf->StartPage(612, 792, 72, 72, 0); }),
              "StartPage is only allowed within StartDoc and EndDoc!");
    pdf->SetFilename("");
    EXPECT_EQ(RaisedBy([&] { pdf->BeginDoc(); }), "No filename or InMemoryMode was specified!");
    // A missing file name is refused before the library is even initialised.
    EXPECT_TRUE(Take().empty());
    pdf->SetFilename("C:\\out\\report.pdf");

    // An initialisation result of 0 fails BeginDoc; the default is restored right after so the
    // later steps initialise normally.
    recorder.Script(rkInitResult, 0);
    EXPECT_EQ(RaisedBy([&] { pdf->BeginDoc(); }), "Initialization of PDF Engine failed");
    recorder.Script(rkInitResult, 7);

    recorder.Script(rkBeginResult, 3);
    // A failed begin leaves Printing false.
    EXPECT_EQ(RaisedBy([&] { pdf->BeginDoc(); }), "Error in BeginDoc!");
    EXPECT_FALSE(pdf->Printing());
    // Why goes to the error event, and stays with the error; the text is the same.
    std::vector<std::string> told;
    pdf->OnError = [&](TObject*, int num, const AnsiString& text) {
        told.push_back(std::to_string(num) + " " + text.c_str());
    };
    // Makes the engine send a message while it performs the begin action. The handler gets number
    // 42 with the text "engine note", and the raised EPeBeginDocError carries the same text as its
    // Reason.
    recorder.Script(rkMessageOnAction, pepdf::acBeginDoc);
    try {
        pdf->BeginDoc();
        ADD_FAILURE() << "BeginDoc raised nothing";
    } catch (const EPeBeginDocError& failure) {
        EXPECT_EQ(failure.Message(), "Error in BeginDoc!");
        EXPECT_EQ(failure.Reason(), "engine note");
    }
    EXPECT_THAT(told, ElementsAre("42 engine note"));
    recorder.Script(rkMessageOnAction, 0);
    pdf->OnError = nullptr;
    recorder.Script(rkBeginResult, 0);
    Take();
    pdf->BeginDoc();
    const std::vector<std::string> calls = Take();
    ASSERT_FALSE(calls.empty());
    // The environment left by the failed begins is finalised first, before this BeginDoc
    // initialises anew.
    EXPECT_EQ(calls[0], "Finalize 7");
    EXPECT_TRUE(pdf->Printing());
}

TEST_F(PdfComponentTest, MissingOrIncompatibleLibraryIsNamed) {
    struct Case {
        const char* name;
        const char* text;
    };
    // A library that is absent and one that is present but refused are reported with different
    // texts. In both cases no document is left open.
    const Case cases[] = {
        {"NOSUCH.DLL", "DLL \"NOSUCH.DLL\" was not found. PDF Export is not possible."},
        {"PEPDFBAD.DLL", "DLL \"PEPDFBAD.DLL\" is not compatible. PDF Export is not possible."},
    };
    for (const Case& c : cases) {
        TPeCustomPDFExport::StoreDLLName(c.name);
        EXPECT_EQ(RaisedBy([&] { pdf->BeginDoc(); }), c.text);
        EXPECT_FALSE(pdf->Printing());
    }
}

TEST_F(PdfComponentTest, LibraryIsLoadedFromTheProgramsFolderOnly) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "pdf_cwd_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string copy = folder + "\\PEPDFCWD.DLL";
    // A working copy of the recorder sits in the current directory under another name; being told
    // it was not found shows the current directory is not searched.
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "PEPDFREC.DLL").c_str(), copy.c_str(), FALSE));
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    SetCurrentDirectoryA(folder.c_str());
    TPeCustomPDFExport::StoreDLLName("PEPDFCWD.DLL");
    const std::string raised = RaisedBy([&] { pdf->BeginDoc(); });
    // RaisedBy catches the failure, so the directory is restored and the copy removed before the
    // expectation is checked.
    SetCurrentDirectoryA(previous);
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
    EXPECT_EQ(raised, "DLL \"PEPDFCWD.DLL\" was not found. PDF Export is not possible.");
}

// A save or a copy the engine could not make is raised once the engine side is closed; the
// viewer is not offered the file.
TEST_F(PdfComponentTest, AFailedSaveOrCopyIsRaisedAfterTheEngineSideIsClosed) {
    struct Case {
        RecorderKey key;
        int value;
        bool toStream;
        std::string raised;
    };
    // A save result of 1 fails writing the file. A document size of 0 fails the copy to the
    // stream.
    const Case cases[] = {
        {rkSaveResult, 1, false, "The PDF file \"C:\\out\\report.pdf\" could not be written."},
        {rkDocumentSize, 0, true, "The PDF document could not be copied to the stream."},
    };
    bool launched = false;
    // A global hook; it must stay uncalled because a failed document is not offered to the viewer.
    PeAfterPDFCreation = [&](TPeCustomPDFExport*, const AnsiString&, bool&) { launched = true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raised);
        recorder.Script(c.key, c.value);
        TMemoryStream stream;
        pdf->Stream = c.toStream ? &stream : nullptr;
        bool afterEndDoc = false;
        pdf->AfterEndDoc = [&](TObject*) { afterEndDoc = true; };
        pdf->BeginDoc();
        Take();
        EXPECT_EQ(RaisedBy([&] { pdf->EndDoc(); }), c.raised);
        EXPECT_TRUE(Logged("A 4539"));
        EXPECT_TRUE(Logged("Finalize 7"));
        // AfterEndDoc still runs, and the component is left with no open document and a use count
        // of 0.
        EXPECT_TRUE(afterEndDoc);
        EXPECT_FALSE(pdf->Printing());
        EXPECT_EQ(pdf->UseCount(), 0);
        pdf->Stream = nullptr;
        // Restores the defaults, so the next case fails only by its own key.
        recorder.Script(rkSaveResult, 0);
        recorder.Script(rkDocumentSize, 5);
    }
    PeAfterPDFCreation = nullptr;
    EXPECT_FALSE(launched);
}

// Calls the hook with what it asks and leaves no hook behind.
class ViewerHook {
public:
    ViewerHook() {
        // A global hook, which is why the destructor must clear it.
        PeAfterPDFCreation = [this](TPeCustomPDFExport* sender, const AnsiString& name,
                                    bool& launch) {
            calls.push_back(std::string(sender ? "sender " : "none ") + name.c_str() +
                            (launch ? " launch" : " stay"));
            launch = false;  // nothing is opened in a test
        };
    }
    ~ViewerHook() { PeAfterPDFCreation = nullptr; }
    std::vector<std::string> calls;
};

// A written document is offered to the hook with the launch flag starting at AutoLaunch; a
// document that only read an input PDF is not.
TEST_F(PdfComponentTest, AWrittenDocumentIsOfferedToTheViewerHook) {
    ViewerHook hook;
    // The launch flag the hook receives starts as AutoLaunch: true on the first round, false on
    // the second.
    for (bool launch : {true, false}) {
        pdf->AutoLaunch = launch;
        pdf->BeginDoc();
        pdf->EndDoc();
    }
    // A document that only reads the input PDF is not offered to the hook, so exactly two calls
    // are expected.
    pdf->PDFReadMode = pepdfRetrieveASCII;
    pdf->BeginDoc();
    pdf->EndDoc();
    EXPECT_THAT(hook.calls, ElementsAre("sender C:\\out\\report.pdf launch",
                                        "sender C:\\out\\report.pdf stay"));
}

// A handler that frees the component from a document or page event, or the viewer hook that
// frees it, ends that call there: the component is not touched again (the destructor gives the
// open document up).
TEST_F(PdfComponentTest, AComponentFreedByItsOwnEventIsLeftAlone) {
    using Hook = void (*)(TPeCustomPDFExport*, const std::function<void()>&);
    struct Case {
        const char* name;
        Hook hook;
        bool open;  // the document is begun before the hook is set
    };
    const Case cases[] = {
        {"OnUpdateGauge", [](TPeCustomPDFExport* p, const std::function<void()>& free) {
             p->OnUpdateGauge = [free](TObject*, int) { free(); };
         }, false},
        {"BeforeBeginDoc", [](TPeCustomPDFExport* p, const std::function<void()>& free) {
             p->BeforeBeginDoc = [free](TObject*) { free(); };
         }, false},
        {"AfterBeginDoc", [](TPeCustomPDFExport* p, const std::function<void()>& free) {
             p->AfterBeginDoc = [free](TObject*) { free(); };
         }, false},
        {"OnGetWatermark", [](TPeCustomPDFExport* p, const std::function<void()>& free) {
             p->OnGetWatermark = [free](TObject*, int, HENHMETAFILE&, AnsiString&) { free(); };
         }, true},
        {"BeforeEndDoc", [](TPeCustomPDFExport* p, const std::function<void()>& free) {
             p->BeforeEndDoc = [free](TObject*) { free(); };
         }, true},
        {"AfterEndDoc", [](TPeCustomPDFExport* p, const std::function<void()>& free) {
             p->AfterEndDoc = [free](TObject*) { free(); };
         }, true},
        {"the viewer hook", [](TPeCustomPDFExport*, const std::function<void()>& free) {
             PeAfterPDFCreation = [free](TPeCustomPDFExport*, const AnsiString&, bool& launch) {
                 free();
                 launch = true;
             };
         }, true},
    };
    ViewerHook hook;  // the last case sets a hook of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guard counts frees of TGuarded objects and any access to one after it was freed;
        // Touched() must stay 0.
        TFreedObjectGuard guard;
        TPeCustomPDFExport* guarded = new TGuarded<TPePDFPrinter>(nullptr);
        guarded->InMemoryMode = true;  // no file is written, so none is opened
        // Open cases start the document before the handler exists, so the begin events do not fire
        // for them.
        if (c.open)
            guarded->BeginDoc();
        bool freed = false;
        c.hook(guarded, [&] {
            freed = true;
            TObject::Free(guarded);
        });
        // StartPage fires OnGetWatermark. If the handler freed the component there, the test
        // stops; otherwise EndPage and EndDoc reach the end-of-document events and the viewer
        // hook.
        if (c.open) {
            guarded->StartPage(612, 792, 72, 72, 0);
            if (!freed) {
                guarded->EndPage();
                guarded->EndDoc();
            }
        } else {
            // Closed cases fire OnUpdateGauge, BeforeBeginDoc or AfterBeginDoc during BeginDoc.
            guarded->BeginDoc();
        }
        EXPECT_TRUE(freed);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
    }
    // The last case replaced ViewerHook's lambda with its own, and no other case reached the
    // viewer before its component was freed.
    EXPECT_TRUE(hook.calls.empty());
}

TEST_F(PdfComponentTest, SecondBeginDocWithAPageOpenDoesNothingAndThePageIsKept) {
    pdf->BeginDoc();
    pdf->StartPage(612, 792, 72, 72, 0);
    pdf->GetCanvas()->TextOut(10, 10, "page in progress");
    Take();
    pdf->BeginDoc();
    // The page in progress survives: one drawing call at EndPage and the file saved at EndDoc.
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(pdf->Printing());
    EXPECT_EQ(pdf->PageCount(), 1);
    pdf->EndPage();
    pdf->EndDoc();
    const std::vector<std::string> calls = Take();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& l) { return l.rfind("A 4544", 0) == 0; }),
              1);
    EXPECT_THAT(calls, ::testing::Contains("A 4538 C:\\out\\report.pdf"));
}

TEST_F(PdfComponentTest, DocumentLeftBehindByAFailureIsGivenUpAtTheNextBeginDoc) {
    // The engine's message during the page's hand-over reaches a handler that raises.
    recorder.Script(rkMessageOnDraw, 1);
    pdf->OnError = [](TObject*, int, const AnsiString&) { throw Exception("handler failed"); };
    pdf->BeginDoc();
    pdf->StartPage(612, 792, 72, 72, 0);
    pdf->GetCanvas()->TextOut(10, 10, "failed page");
    EXPECT_EQ(RaisedBy([&] { pdf->EndPage(); }), "handler failed");
    Take();
    pdf->BeginDoc();
    const std::vector<std::string> calls = Take();
    ASSERT_GE(calls.size(), 3u);
    // The next BeginDoc first gives up the document left behind, then initialises a fresh one,
    // with no pages and a use count of 1.
    EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 3),
                ElementsAre("A 4539", "Finalize 7", "Initialize 0 0 0 1"));
    EXPECT_EQ(pdf->PageCount(), 0);
    EXPECT_EQ(pdf->UseCount(), 1);
}

TEST_F(PdfComponentTest, AbandonedDocumentIsClosedWithoutSavingAndOnlyOnce) {
    pdf->BeginDoc();
    pdf->StartPage(612, 792, 72, 72, 0);
    pdf->GetCanvas()->TextOut(10, 10, "half a report");
    Take();
    pdf->AbandonDocument();
    EXPECT_THAT(Take(), ElementsAre("A 4539", "Finalize 7"));
    EXPECT_FALSE(pdf->Printing());
    EXPECT_EQ(pdf->UseCount(), 0);
    // A second abandon finds nothing open and logs nothing.
    pdf->AbandonDocument();
    EXPECT_THAT(Take(), ElementsAre());
    EXPECT_EQ(pdf->UseCount(), 0);
}

TEST_F(PdfComponentTest, NothingCallsTheLibraryOnceItIsUnloaded) {
    pdf->BeginDoc();
    pdf->StartPage(612, 792, 72, 72, 0);
    Take();
    pdf->UnLoadDLL();
    // Unloading with a page open ends the engine side, just as abandoning does.
    EXPECT_THAT(Take(), ElementsAre("A 4539", "Finalize 7"));
    EXPECT_FALSE(pdf->Printing());
    // Every call after the unload is a no-op for the engine. DrawJPEG answers -1, and even freeing
    // the component logs nothing.
    pdf->GetCanvas()->LineTo(5, 5);
    pdf->EndPage();
    char data[4] = {1, 2, 3, 4};
    EXPECT_EQ(pdf->DrawJPEG(0, 0, 1, 1, 1, 1, data, 4, peRGBjpeg), -1);
    pdf->EnlargeFontWidth(3);
    pdf->InitDC();
    pdf->SetModes({peAlwaysHighResPDF});
    pdf->EndDoc();
    TObject::Free(pdf);
    pdf = nullptr;
    EXPECT_TRUE(Take().empty());
}

TEST_F(PdfComponentTest, LibraryNameChangesOnlyWithoutAnOpenDocument) {
    pdf->BeginDoc();
    // Setting the name already in use is accepted while a document is open; only a different name
    // raises.
    pdf->SetDLLName("PEPDFREC.DLL");
    EXPECT_EQ(RaisedBy([&] { pdf->SetDLLName("OTHER.DLL"); }), "DLL is in use. Cannot unload it");
    // The name belongs to the class, not to the instance.
    EXPECT_EQ(TPeCustomPDFExport::GetDLLName(), "PEPDFREC.DLL");
    pdf->EndDoc();
    pdf->SetDLLName("OTHER.DLL");
    EXPECT_EQ(TPeCustomPDFExport::GetDLLName(), "OTHER.DLL");
}

TEST_F(PdfComponentTest, ModesKeepOnlyTheResolutionChoiceAddedLast) {
    struct Case {
        TPeDevModes before, assigned, after;
    };
    // Of the two resolution modes, the one not held before wins when both are assigned. With
    // neither held, the never mode is kept.
    const Case cases[] = {
        {{peAlwaysHighResPDF}, {peAlwaysHighResPDF, peNeverHighResPDF}, {peNeverHighResPDF}},
        {{}, {peAlwaysHighResPDF, peNeverHighResPDF}, {peNeverHighResPDF}},
        {{peNeverHighResPDF}, {peAlwaysHighResPDF, peNeverHighResPDF}, {peAlwaysHighResPDF}},
        {{peNeverHighResPDF}, {peAlwaysHighResPDF}, {peAlwaysHighResPDF}},
    };
    for (const Case& c : cases) {
        pdf->SetModes(c.before);
        pdf->SetModes(c.assigned);
        EXPECT_EQ(pdf->Modes(), c.after);
    }
    pdf->BeginDoc();
    Take();
    pdf->SetModes({peClipRectSupport, peNoTextScaling});
    // Once a document is open, a mode change is sent at once as one integer: (1 << 5) | (1 << 13)
    // = 32 + 8192 = 8224.
    EXPECT_THAT(Take(), ElementsAre("I 26 " + std::to_string((1 << 5) | (1 << 13))));
}

TEST_F(PdfComponentTest, BackgroundFormIsMadeOnceAndPlacedOnEveryPage) {
    TMetafile background;
    DrawBackground(background);
    std::vector<int> asked;
    // The handler is asked once per page, numbered from 1. Handing back the same metafile keeps
    // the form made for the first page.
    pdf->OnGetWatermark = [&](TObject*, int page, HENHMETAFILE& handle, AnsiString&) {
        asked.push_back(page);
        handle = background.Handle();
    };
    pdf->BeginDoc();
    Take();
    pdf->StartPage(612, 792, 72, 72, 0);
    pdf->EndPage();
    const std::vector<std::string> first = Take();
    pdf->StartPage(612, 792, 72, 72, 0);
    const std::vector<std::string> second = Take();
    EXPECT_THAT(asked, ElementsAre(1, 2));
    ASSERT_EQ(first.size(), 8u);
    EXPECT_THAT(first[0], HasSubstr("Page 0 612 792 72 72 0"));
    // The first page draws the form XPEF0 between the two calls around the metafile drawing, then
    // places it. The second page only places it.
    EXPECT_EQ(first[1], "A 4545 0 0 612 792 0 name XPEF0 dest ");
    EXPECT_THAT(first[2], HasSubstr("A 4544 0 0 0 0 0 0 frame 21590x27940"));
    EXPECT_EQ(first[3], "A 4546");
    EXPECT_EQ(first[5], "A 4535");
    EXPECT_EQ(first[6], "A 4547 0 0 612 792 0 name XPEF0 dest ");
    EXPECT_THAT(second, ElementsAre(HasSubstr("Page 0 612 792"), "A 4535",
                                    "A 4547 0 0 612 792 0 name XPEF0 dest "));
}

// A background form is drawn once for many pages, each of which places its own input page: the
// form places none of its own.
TEST_F(PdfComponentTest, ABackgroundFormHoldsNoInputPage) {
    recorder.Script(rkInputPages, 3);
    pdf->InputFile = "C:\\in\\letterhead.pdf";
    pdf->InputfileMode = peUseInputAsWatermark;
    TMetafile background;
    DrawBackground(background);
    pdf->OnGetWatermark = [&](TObject*, int, HENHMETAFILE& handle, AnsiString&) {
        handle = background.Handle();
    };
    pdf->BeginDoc();
    Take();
    pdf->StartPage(612, 792, 72, 72, 0);
    // The form's drawing has no input page in it. The page itself places inpage1, and then the
    // form on top.
    EXPECT_THAT(Take(), ElementsAre(HasSubstr("Page 0 612 792 72 72 0"),
                                    "A 4545 0 0 612 792 0 name XPEF0 dest ",
                                    HasSubstr("A 4544 0 0 0 0 0 0 frame 21590x27940"), "A 4546",
                                    HasSubstr("Page 0 612 792 72 72 0"), "A 4535",
                                    "A 4547 0 0 612 792 0 name inpage1 dest ",
                                    "A 4547 0 0 612 792 0 name XPEF0 dest "));
    pdf->EndPage();
    pdf->EndDoc();
}

// The input's pages become the backgrounds of the pages of the same number; pages past the
// input's end repeat its last page.
TEST_F(PdfComponentTest, InputPagesAreBackgroundsPageByPageAndTheLastRepeats) {
    recorder.Script(rkInputPages, 3);
    pdf->InputFile = "C:\\in\\letterhead.pdf";
    pdf->InputfileMode = peUseInputAsWatermark;
    pdf->BeginDoc();
    // Three input pages are reported to the engine when the document begins.
    EXPECT_TRUE(Logged("I 8 3"));
    Take();
    // The fourth page has no input page of its own and reuses inpage3.
    for (const char* form : {"inpage1", "inpage2", "inpage3", "inpage3"}) {
        pdf->StartPage(612, 792, 72, 72, 0);
        EXPECT_THAT(Take(), ElementsAre(HasSubstr("Page 0 612 792"), "A 4535",
                                        std::string("A 4547 0 0 612 792 0 name ") + form +
                                            " dest "));
        pdf->EndPage();
        Take();
    }
    // Changing the mode mid-document takes effect at the next page.
    pdf->InputfileMode = pwAppendToInput;
    pdf->StartPage(612, 792, 72, 72, 0);
    EXPECT_THAT(Take(), ElementsAre(HasSubstr("Page 0 612 792"), "A 4535"))
        << "other input modes place no background";
    pdf->EndPage();
    pdf->EndDoc();
}

TEST_F(PdfComponentTest, EngineCallbacksReachTheHandlersDuringTheEngineCall) {
    recorder.Script(rkMessageOnDraw, 1);
    recorder.Script(rkMergeOnDraw, 1);
    std::vector<std::string> messages;
    pdf->OnError = [&](TObject*, int num, const AnsiString& text) {
        messages.push_back(std::to_string(num) + " " + text.c_str());
    };
    pdf->OnMergeText = [&](TObject*, AnsiString& text) {
        // Text sent for merging is replaced in the handler, and the engine receives the
        // replacement as a string setting.
        if (text == "MERGE:name") text = "Mr Smith";
    };
    pdf->BeginDoc();
    pdf->StartPage(612, 792, 72, 72, 0);
    pdf->GetCanvas()->TextOut(1, 1, "x");
    Take();
    pdf->EndPage();
    EXPECT_THAT(Take(), ElementsAre(HasSubstr("A 4544"), "S 15 Mr Smith", "merge done", "A 4536"));
    EXPECT_THAT(messages, ElementsAre("42 engine note"));

    pdf->OnError = [](TObject*, int, const AnsiString&) { throw Exception("handler failed"); };
    pdf->StartPage(612, 792, 72, 72, 0);
    pdf->GetCanvas()->TextOut(1, 1, "x");
    // A raising handler fails EndPage, yet the page is still ended.
    EXPECT_EQ(RaisedBy([&] { pdf->EndPage(); }), "handler failed");
    EXPECT_TRUE(Logged("A 4536"));
}

// Ending the page is an engine call as handing it over is: a handler that raises during either
// fails EndPage, which still ends the page; when both raise, the first failure is the one told.
TEST_F(PdfComponentTest, AFailureWhileThePageEndsIsRaised) {
    struct Case {
        bool handOverFails;
        int handlerCalls;
    };
    // When the hand-over also raises, the handler runs twice, once per engine call. The text
    // raised is that of the first call.
    for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.handOverFails);
        recorder.Script(rkMessageOnDraw, c.handOverFails ? 1 : 0);
        recorder.Script(rkMessageOnAction, pepdf::acEndPage);
        int calls = 0;
        pdf->OnError = [&](TObject*, int, const AnsiString&) {
            throw Exception("failure " + IntToStr(++calls));
        };
        pdf->BeginDoc();
        pdf->StartPage(612, 792, 72, 72, 0);
        pdf->GetCanvas()->TextOut(1, 1, "x");
        Take();
        EXPECT_EQ(RaisedBy([&] { pdf->EndPage(); }), "failure 1");
        EXPECT_EQ(calls, c.handlerCalls);
        EXPECT_TRUE(Logged("A 4536"));
        // Clears the failed document so the next case begins clean.
        pdf->AbandonDocument();
    }
}

TEST_F(PdfComponentTest, EngineCallsLeaveTheFloatingPointControlWordsAsTheyWere) {
    // The recorder changes the floating point control words during its calls.
    recorder.Script(rkUpsetFPU, 1);
    const uint16_t x87 = GetX87ControlWord();
    // The low six bits of MXCSR are the sticky exception flags, which may change legitimately, so
    // only the control bits are compared.
    const uint32_t sse = GetSSEControlWord() & ~0x3Fu;
    pdf->BeginDoc();
    pdf->StartPage(2100, 2970, 254, 254, 0);
    EXPECT_EQ(GetX87ControlWord(), x87);
    EXPECT_EQ(GetSSEControlWord() & ~0x3Fu, sse);
    pdf->GetCanvas()->TextOut(100, 100, "Radon");
    pdf->EndPage();
    pdf->EndDoc();
    EXPECT_EQ(GetX87ControlWord(), x87);
    EXPECT_EQ(GetSSEControlWord() & ~0x3Fu, sse);
}

TEST_F(PdfComponentTest, ImagesAndNavigationReachTheEngineOnlyInADocument) {
    // A document the engine could not begin leaves its environment alive and no document open.
    recorder.Script(rkBeginResult, 3);
    EXPECT_EQ(RaisedBy([&] { pdf->BeginDoc(); }), "Error in BeginDoc!");
    recorder.Script(rkBeginResult, 0);
    Take();
    char jpeg[3] = {1, 2, 3};
    // Without a document, JPEG drawing answers -1, DrawBitmap 0, the clone gives back the id it
    // was passed, and outlines 0, all without an engine call.
    EXPECT_EQ(pdf->DrawJPEG(0, 0, 10, 10, 4, 4, jpeg, 0, peRGBjpeg), -1);
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    EXPECT_EQ(pdf->DrawBitmap(1, 2, 3, 4, bitmap.Handle()), 0);
    EXPECT_EQ(pdf->DrawBitmapClone(1, 2, 3, 4, 100), 100);
    EXPECT_EQ(pdf->SetOutlineXY("Outside", 0, 0, 1, 0), 0);
    EXPECT_TRUE(Take().empty());

    pdf->BeginDoc();
    pdf->StartPage(612, 792, 72, 72, 0);
    Take();
    // Inside a document, image ids are handed out in order from 100, and a clone reuses the id
    // passed in.
    EXPECT_EQ(pdf->DrawBitmap(1, 2, 3, 4, bitmap.Handle()), 100);
    EXPECT_EQ(pdf->DrawBitmapClone(5, 6, 7, 8, 100), 100);
    EXPECT_EQ(pdf->DrawJPEG(1, 2, 3, 4, 16, 8, jpeg, 3, peGrayjpeg), 101);
    EXPECT_EQ(pdf->DrawCCITT(1, 2, 3, 4, 16, 8, peCCITT_42D, jpeg, 3), 102);
    pdf->SetBookmark("Chart", 10, 20);
    pdf->SetLinkArea("Chart", TRect(1, 2, 11, 22));
    EXPECT_EQ(pdf->SetOutlineXY("Data", 5, 6, 3, 0), 9);
    EXPECT_EQ(pdf->SetOutline("Risk", "Chart", 0, 2), 9);
    EXPECT_EQ(pdf->SetOutlineW(L"Wide", L"Chart", 1, 0), 9);
    EXPECT_THAT(Take(), ElementsAre(
        "A 4549 1 2 3 4 id 0 bitmap yes dib no data 0 format 0 image 0x0",
        "A 4549 0 0 0 0 id 100 bitmap no dib no data 0 format 0 image 0x0",
        "A 4549 5 6 7 8 id 100 bitmap no dib no data 0 format 0 image 0x0",
        "A 4549 1 2 3 4 id 0 bitmap no dib no data 3 format 7 image 16x8",
        "A 4549 1 2 3 4 id 0 bitmap no dib no data 3 format 5 image 16x8",
        "A 4542 10 20 0 0 0 name  dest Chart", "A 4541 1 2 10 20 0 name  dest Chart",
        "A 4543 5 6 name Data dest  kind 5 3 text 0 ",
        "A 4543 0 0 name Risk dest Chart kind 4 2 text 0 ",
        "A 4543 0 0 name Wide dest Chart kind 5 1 text 2 Wide"));

    TIcon icon;
    // A graphic that is neither a metafile nor a bitmap raises.
    EXPECT_EQ(RaisedBy([&] { pdf->DrawTGraphic(0, 0, 1, 1, &icon); }), "Cannot convert TIcon");
}

// A graphic goes to the engine as what it is: a metafile at the size asked, an old-style one
// asked at no size at its own size in page dots, a bitmap as a bitmap with its identifier.
TEST_F(PdfComponentTest, GraphicsAreDrawnAsMetafilesOrBitmaps) {
    TMetafile enhanced;
    DrawBackground(enhanced);
    // 2540 by 1270 hundredths of a millimetre is 1 by 0.5 inch, so at the page's 300 dots per inch
    // the old-style metafile's own size is 300 x 150.
    enhanced.SetMMWidth(2540);
    enhanced.SetMMHeight(1270);
    TMetafile oldStyle;
    oldStyle.Assign(&enhanced);
    oldStyle.SetEnhanced(false);
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    struct Case {
        TGraphic* graphic;
        int width, height, result;
        std::string line;
    };
    const Case cases[] = {
        {&oldStyle, 0, 0, -1, "A 4544 10 20 300 150 0 0 "},
        {&oldStyle, 40, 0, -1, "A 4544 10 20 40 0 0 0 "},
        {&enhanced, 0, 0, -1, "A 4544 10 20 0 0 0 0 "},
        {&enhanced, 40, 50, -1, "A 4544 10 20 40 50 0 0 "},
        {&bitmap, 40, 50, 100, "A 4549 10 20 40 50 id 0 bitmap yes dib no"},
        {nullptr, 40, 50, -1, ""},
    };
    pdf->BeginDoc();
    pdf->StartPage(2550, 3300, 300, 300, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Take();
        EXPECT_EQ(pdf->DrawTGraphic(10, 20, c.width, c.height, c.graphic), c.result);
        const std::vector<std::string> calls = Take();
        if (c.line.empty()) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].rfind(c.line, 0), 0u) << calls[0];
        }
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    // A 1 x 1, 24-bit DIB; its single row takes 3 bytes padded to 4, hence the 4-byte `bits`
    // array.
    header.biWidth = header.biHeight = header.biPlanes = 1;
    header.biBitCount = 24;
    const uint8_t bits[4] = {};
    EXPECT_EQ(pdf->DrawDIBBitmap(1, 2, 3, 4, reinterpret_cast<const BITMAPINFO*>(&header), bits),
              101);
    EXPECT_THAT(Take(), ElementsAre(HasSubstr("A 4549 1 2 3 4 id 0 bitmap no dib yes")));
}

// A picture file of any registered format is loaded and drawn as its graphic is.
TEST_F(PdfComponentTest, PictureFilesAreDrawnAsTheirGraphics) {
    const std::string base = TempPath("pdf_picture_");
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    bitmap.SaveToFile((base + ".bmp").c_str());
    TMetafile metafile;
    DrawBackground(metafile);
    metafile.SaveToFile((base + ".emf").c_str());
    TIcon icon;
    icon.SetHandle(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION)));
    icon.SaveToFile((base + ".ico").c_str());
    pdf->BeginDoc();
    pdf->StartPage(612, 792, 72, 72, 0);
    Take();
    // The bitmap file is drawn as a bitmap with an id, the metafile file as a metafile with -1,
    // and the icon raises as an icon graphic does.
    EXPECT_EQ(pdf->DrawGraphicFile(1, 2, 3, 4, (base + ".bmp").c_str()), 100);
    EXPECT_EQ(pdf->DrawGraphicFile(1, 2, 3, 4, (base + ".emf").c_str()), -1);
    EXPECT_EQ(RaisedBy([&] { pdf->DrawGraphicFile(1, 2, 3, 4, (base + ".ico").c_str()); }),
              "Cannot convert TIcon");
    EXPECT_THAT(Take(), ElementsAre(HasSubstr("A 4549 1 2 3 4 id 0 bitmap yes"),
                                    HasSubstr("A 4544 1 2 3 4 0 0 frame 21590x27940")));
    for (const char* extension : {".bmp", ".emf", ".ico"}) DeleteFileA((base + extension).c_str());
}

// Forms are placed where they are asked, a background at the page's size where no size is
// given, and an input page only when the input has it.
TEST_F(PdfComponentTest, FormsArePlacedAtTheirPlacesAndSizes) {
    recorder.Script(rkInputPages, 3);
    pdf->UseXForm("Logo", 1, 2, 3, 4);
    // Without a document, placing a form makes no engine call.
    EXPECT_TRUE(Take().empty()) << "no document";
    pdf->BeginDoc();
    pdf->StartPage(612, 792, 72, 72, 0);
    Take();
    pdf->UseXForm("Logo", 1, 2, 3, 4);
    pdf->UseXFormEx("Logo", 1, 2, 3, 4, 9);
    pdf->UseWatermarkEx("Mark", 0, 0, 5);
    // A watermark's width or height of 0 takes the page's 612 or 792.
    pdf->UseWatermarkEx("Mark", 100, 0, 0);
    pdf->UseWatermarkEx("Mark", 0, 200, 0);
    // With 3 input pages, only pages 2 and 3 are placed; 0, 4 and -1 fall outside and log nothing.
    for (int page : {0, 2, 3, 4, -1}) pdf->UsePDFWatermark(page);
    EXPECT_THAT(Take(), ElementsAre("A 4547 1 2 3 4 0 name Logo dest ",
                                    "A 4547 1 2 3 4 9 name Logo dest ",
                                    "A 4547 0 0 612 792 5 name Mark dest ",
                                    "A 4547 0 0 100 792 0 name Mark dest ",
                                    "A 4547 0 0 612 200 0 name Mark dest ",
                                    "A 4547 0 0 612 792 0 name inpage2 dest ",
                                    "A 4547 0 0 612 792 0 name inpage3 dest "));
}

// A copy of every page's metafile; one that cannot be written (a file stands where its folder
// would have to be) is reported as a problem, and the document goes on.
TEST_F(PdfComponentTest, DebugModeWritesACopyOfEveryPageOrSaysItCouldNot) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string base = std::string(temp) + "pdf_debug_" + std::to_string(GetCurrentProcessId());
    const std::string blocker = base + "_file";
    // A file named like the would-be folder, so nothing can be created beneath it.
    CloseHandle(CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    struct Case { std::string folder, message; bool written; };
    const Case cases[] = {{base + "\\pages", "0 Wrote debug file:", true},
                          {blocker + "\\pages", "0 Problem while writing debug file:", false}};
    pdf->DebugMode = true;
    std::vector<std::string> messages;
    pdf->OnError = [&](TObject*, int num, const AnsiString& text) {
        messages.push_back(std::to_string(num) + " " + text.c_str());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        messages.clear();
        lines.clear();
        pdf->DebugMetafilePath = c.folder.c_str();
        pdf->BeginDoc();
        pdf->StartPage(612, 792, 72, 72, 0);
        pdf->GetCanvas()->Rectangle(10, 10, 100, 100);
        pdf->EndPage();
        pdf->EndDoc();
        const std::string copy = c.folder + "\\Page1.EMF";
        // The message is sent with number 0 and the copy's full path, and the document is saved
        // either way.
        EXPECT_THAT(messages, ElementsAre(c.message + copy));
        EXPECT_TRUE(Logged("A 4538 C:\\out\\report.pdf"));
        HENHMETAFILE written = GetEnhMetaFileA(copy.c_str());
        EXPECT_EQ(written != nullptr, c.written);
        if (written) DeleteEnhMetaFile(written);
        DeleteFileA(copy.c_str());
    }
    RemoveDirectoryA((base + "\\pages").c_str());
    RemoveDirectoryA(base.c_str());
    DeleteFileA(blocker.c_str());
}

// A descendant that prepares the document's first page record: the engine is given it as soon as
// the document is open, after AfterBeginDoc.
class PreparingExport : public TPeCustomPDFExport {
public:
    explicit PreparingExport(TComponent* owner) : TPeCustomPDFExport(owner) {}
    // The engine is asked for page -1 with the default resolutions. `pagePrepared_` is what makes
    // the prepared record reach the engine.
    void PreparePage(int pageNumber, pepdf::InitRec& record, int xRes, int yRes) override {
        asked = std::to_string(pageNumber) + " " + std::to_string(xRes) + "x" + std::to_string(yRes);
        record.Width = 300;
        record.Height = 400;
        record.XRes = xRes;
        record.YRes = yRes;
        pagePrepared_ = true;
    }
    std::string asked;
};

TEST_F(PdfComponentTest, APreparedFirstPageRecordReachesTheEngineAtBeginDoc) {
    TOwnedPtr<PreparingExport> preparing(new PreparingExport(nullptr));
    preparing->SetFilename("C:\\out\\prepared.pdf");
    preparing->DefaultXRes = 150;
    preparing->DefaultYRes = 100;
    preparing->CreateThumbnails = true;
    preparing->AfterBeginDoc = [](TObject*) { Record("after begin"); };
    preparing->BeginDoc();
    EXPECT_EQ(preparing->asked, "-1 150x100");
    const std::vector<std::string> taken = Take();
    ASSERT_GE(taken.size(), 2u);
    // The prepared record is handed over after AfterBeginDoc, as the last call of BeginDoc.
    EXPECT_EQ(taken[taken.size() - 2], "after begin");
    EXPECT_EQ(taken.back(), "Page 0 300 400 150 100 0 2147483664 1");
    preparing->EndDoc();
}

TEST_F(PdfComponentTest, PrintingOpensAndClosesTheDocumentOnlyWhenItChanges) {
    pdf->SetPrinting(false);
    pdf->EnlargeFontWidth(3);
    pdf->SetOutlineCharset(2);
    pdf->InitDC();
    // Without an engine these calls are dropped, not queued.
    EXPECT_TRUE(Take().empty()) << "no engine to call yet";
    EXPECT_EQ(pdf->InternEngineCommand(4548, "ignored"), -1) << "no engine yet";
    pdf->SetPrinting(true);
    EXPECT_TRUE(pdf->Printing());
    EXPECT_TRUE(Logged("A 4533 C:\\out\\report.pdf"));
    Take();
    // Setting the same value again neither opens nor closes anything.
    pdf->SetPrinting(true);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(pdf->InternEngineCommand(4548, "zoom"), 0);
    pdf->EnlargeFontWidth(3);
    pdf->SetOutlineCharset(2);
    pdf->InitDC();
    EXPECT_THAT(Take(), ElementsAre("A 4548 0 zoom", "I 22 3", "I 24 2", "A 4551"));
    pdf->SetPrinting(false);
    EXPECT_FALSE(pdf->Printing());
    EXPECT_TRUE(Logged("A 4539"));
}

// Assigning copies the document's settings and events, never its output: the file name, the
// memory mode, the stream, the JPEG conversion and the gauge stay the target's own.
TEST_F(PdfComponentTest, AssigningCopiesTheSettingsButNotTheOutput) {
    TOwnedPtr<TPePDFPrinter> source(new TPePDFPrinter(nullptr));
    source->SetFilename("C:\\other.pdf");
    source->InMemoryMode = true;
    source->ConvertJPEGData = true;
    TMemoryStream stream;
    source->Stream = &stream;
    source->OnUpdateGauge = [](TObject*, int) {};
    source->Info()->Title = "Copied title";
    source->ExcludedFonts()->Add("Symbol");
    source->CanvasReference = perefPrinter;
    source->SetModes({peNeverHighResPDF});
    source->SetJPEGQuality(peJPEG_75);
    source->SetMergeStart("<<");
    source->PageRecordValue = 5;
    source->DefaultXRes = 300;
    source->DebugMetafilePath = "C:\\dbg";
    source->OnError = [](TObject*, int, const AnsiString&) {};
    pdf->Assign(source.get());
    EXPECT_EQ(pdf->Info()->Title, "Copied title");
    EXPECT_EQ(pdf->ExcludedFonts()->CommaText(), "Symbol");
    EXPECT_EQ(pdf->CanvasReference, perefPrinter);
    EXPECT_EQ(pdf->Modes(), TPeDevModes{peNeverHighResPDF});
    EXPECT_EQ(pdf->JPEGQuality(), peJPEG_75);
    EXPECT_EQ(pdf->MergeStart(), "<<");
    EXPECT_EQ(pdf->PageRecordValue, 5u);
    EXPECT_EQ(pdf->DefaultXRes, 300);
    EXPECT_EQ(pdf->DebugMetafilePath, "C:\\dbg");
    EXPECT_TRUE(static_cast<bool>(pdf->OnError));
    // The target keeps its own file name, memory mode, JPEG conversion, stream and gauge handler.
    EXPECT_EQ(pdf->Filename(), "C:\\out\\report.pdf");
    EXPECT_FALSE(pdf->InMemoryMode);
    EXPECT_FALSE(pdf->ConvertJPEGData);
    EXPECT_EQ(pdf->Stream, nullptr);
    EXPECT_FALSE(static_cast<bool>(pdf->OnUpdateGauge));
    TStringList notAnExport;
    // Only another export can be assigned; anything else raises EConvertError.
    EXPECT_THROW(pdf->Assign(&notAnExport), EConvertError);
}

// Background files are keyed by their names without regard to letter case; a file that cannot
// be loaded ends the form it began and leaves its page without a background.
TEST_F(PdfComponentTest, BackgroundFilesDifferingInLetterCaseShareOneForm) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string file =
        std::string(temp) + "PdfBackground" + std::to_string(GetCurrentProcessId()) + ".emf";
    {
        TMetafile background;
        DrawBackground(background);
        background.SaveToFile(file.c_str());
    }
    std::string shouted = file;
    for (char& c : shouted) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    const std::string names[] = {file, shouted, std::string(temp) + "NoSuchBackground.emf"};
    pdf->OnGetWatermark = [&](TObject*, int page, HENHMETAFILE&, AnsiString& name) {
        // Pages are numbered from 1, so each page gets its own name: the file, the same file in
        // capitals, and a file that does not exist.
        name = names[page - 1].c_str();
    };
    pdf->BeginDoc();
    std::vector<std::vector<std::string>> pages;
    for (int page = 0; page < 3; ++page) {
        Take();
        pdf->StartPage(612, 792, 72, 72, 0);
        pages.push_back(Take());
        pdf->EndPage();
    }
    pdf->EndDoc();
    DeleteFileA(file.c_str());
    ASSERT_EQ(pages[0].size(), 7u);
    // Page 1 draws the form XPEF0 from the file, and page 2 reuses it under the capitalised name.
    // Page 3 begins XPEF1, closes it when its file cannot be loaded, and places nothing.
    EXPECT_EQ(pages[0][1], "A 4545 0 0 612 792 0 name XPEF0 dest ");
    EXPECT_THAT(pages[0][2], HasSubstr("A 4544 0 0 0 0 0 0 frame 21590x27940"));
    EXPECT_EQ(pages[0][3], "A 4546");
    EXPECT_EQ(pages[0][6], "A 4547 0 0 612 792 0 name XPEF0 dest ");
    EXPECT_THAT(pages[1], ElementsAre(HasSubstr("Page 0 612 792"), "A 4535",
                                      "A 4547 0 0 612 792 0 name XPEF0 dest "));
    EXPECT_THAT(pages[2], ElementsAre(HasSubstr("Page 0 612 792"),
                                      "A 4545 0 0 612 792 0 name XPEF1 dest ", "A 4546",
                                      HasSubstr("Page 0 612 792"), "A 4535"));
}

int CALLBACK CollectTextReference(HDC, HANDLETABLE*, const ENHMETARECORD* record, int,
                                  LPARAM data) {
    // The ANSI and wide records share one layout up to `emrtext`, so reading either through the
    // ANSI struct gives the right reference point.
    if (record->iType == EMR_EXTTEXTOUTA || record->iType == EMR_EXTTEXTOUTW) {
        const auto* text = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
        reinterpret_cast<std::vector<POINTL>*>(data)->push_back(text->emrtext.ptlReference);
    }
    // Returning nonzero continues the enumeration through all records.
    return 1;
}

// The reference points of the texts a metafile file draws, in logical units.
std::vector<POINTL> TextReferencePoints(const std::string& file) {
    std::vector<POINTL> points;
    HENHMETAFILE metafile = GetEnhMetaFileA(file.c_str());
    EnumEnhMetaFile(nullptr, metafile, CollectTextReference, &points, nullptr);
    DeleteEnhMetaFile(metafile);
    return points;
}

// Aligned rotated text is moved along its angle by the distance to the box's aligned place;
// left-aligned text only down by half the box height left over, and only in a box with height.
TEST_F(PdfComponentTest, RotatedTextIsPlacedByItsAlignmentAndAngle) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder =
        std::string(temp) + "pdf_rotated_" + std::to_string(GetCurrentProcessId());
    pdf->DebugMode = true;
    pdf->DebugMetafilePath = folder.c_str();
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-20);
    const AnsiString text = "Radon level";
    pdf->BeginDoc();
    pdf->StartPage(612, 792, 72, 72, 0);
    HDC dc = pdf->GetCanvas()->Handle();
    // The same face, height and character set as `font`, measured on the page's own DC, so the
    // extent matches what the component measures.
    HFONT measuring = CreateFontA(-20, 0, 0, 0, 0, 0, 0, 0, font.Charset(), OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    HGDIOBJ previous = SelectObject(dc, measuring);
    SIZE extent{};
    GetTextExtentPointA(dc, text.c_str(), text.Length(), &extent);
    SelectObject(dc, previous);
    DeleteObject(measuring);
    ASSERT_GT(extent.cx, 0);
    pdf->DrawRotatedText(text, 0, 100, 100, 200, 40, taLeftJustify, &font);
    pdf->DrawRotatedText(text, 0, 100, 300, 200, 40, taCenter, &font);
    pdf->DrawRotatedText(text, 90, 100, 500, 200, 40, taRightJustify, &font);
    pdf->DrawRotatedText(text, 30, 100, 700, 200, 0, taCenter, &font);
    pdf->EndPage();
    pdf->EndDoc();

    const std::string copy = folder + "\\Page1.EMF";
    const std::vector<POINTL> points = TextReferencePoints(copy);
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
    // For example, with extent 100 x 23: down = 8.5, and a centred box leaves across = 50, so
    // along = sqrt(2500 + 72.25) = 50.72, rounded to 51.
    const double down = (40 - extent.cy) / 2.0;
    const auto along = [&](double across) {
        return static_cast<int>(std::nearbyint(std::sqrt(across * across + down * down)));
    };
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 100);
    // Unrotated left-aligned text only moves down, by the integer half of the box height left
    // over.
    EXPECT_EQ(points[0].y, 100 + (40 - extent.cy) / 2);
    EXPECT_EQ(points[1].x, 100 + along((200 - extent.cx) / 2.0));
    EXPECT_EQ(points[1].y, 300);
    EXPECT_EQ(points[2].x, 100);
    // At 90 degrees, moving along the angle is moving down the page.
    EXPECT_EQ(points[2].y, 500 + along(200 - extent.cx));
    EXPECT_EQ(points[3].x, 100);
    // A box without height moves the text nowhere, even centred.
    EXPECT_EQ(points[3].y, 700);
}

// The handler of the input's pages is told the page's number from 1 with its text, but the
// engine's own index from 0 with a picture.
TEST_F(PdfComponentTest, InputPagesAreNumberedFromOneAsTextAndFromZeroAsPictures) {
    recorder.Script(rkInputPages, 2);
    struct Case {
        TPePDFReadMode mode;
        std::vector<int> numbers;
    };
    // Text mode numbers the input's pages from 1; the two picture modes give the engine's index
    // from 0.
    const Case cases[] = {{pepdfRetrieveASCII, {1, 2}},
                          {pepdfRetrieveEMF, {0, 1}},
                          {pepdfRetrieveBMP, {0, 1}}};
    for (const Case& c : cases) {
        std::vector<int> numbers;
        pdf->OnReadInputPDF = [&](TObject*, int page, const AnsiString&, TObject*&) {
            numbers.push_back(page);
        };
        pdf->PDFReadMode = c.mode;
        pdf->BeginDoc();
        pdf->EndDoc();
        EXPECT_EQ(numbers, c.numbers) << c.mode;
    }
}

// The page's picture is as wide as its width in points takes at the resolution, rounded from the
// exact product: 18.18 points at 200 dots per inch are 50.5000008 dots, so 51, where the product
// kept in single precision would be 3636 and give a tie, rounded to 50.
TEST_F(PdfComponentTest, InputPagePicturesAreSizedFromTheExactProduct) {
    recorder.Script(rkInputPages, 1);
    // 18180 sets the input page's width of 18.18 points.
    recorder.Script(rkInputPageWidth, 18180);
    int width = 0;
    pdf->OnReadInputPDF = [&](TObject*, int, const AnsiString&, TObject*& object) {
        if (auto* bitmap = dynamic_cast<TBitmap*>(object)) width = bitmap->Width();
    };
    pdf->PDFReadMode = pepdfRetrieveBMP;
    pdf->ImportBitmapResolution = 200;
    pdf->BeginDoc();
    pdf->EndDoc();
    EXPECT_EQ(width, 51);
}

class PdfImportTest : public PdfComponentTest {};

TEST_F(PdfImportTest, KeepsTheAskedPagesAndStopsTheEngineAfterThem) {
    recorder.Script(rkInputPages, 6);
    TOwnedPtr<TPePDFPagesImport> import(new TPePDFPagesImport(nullptr));
    import->PDFFile = "C:\\in\\scan.pdf";
    import->FromPage = 3;
    import->ToPage = 4;
    // The engine is stopped once page 4 is read. The recorder numbers page texts from 0, hence
    // "text of page 2" for page 3.
    EXPECT_TRUE(import->Execute());
    ASSERT_EQ(import->GetPageCount(), 2);
    EXPECT_EQ(import->GetPage(0)->PageNumber, 3);
    EXPECT_EQ(import->GetPage(0)->Text, "text of page 2");
    EXPECT_EQ(import->GetPage(1)->PageNumber, 4);
    EXPECT_EQ(import->GetPage(1)->Text, "text of page 3");
    EXPECT_TRUE(Logged("I 9 1"));
    EXPECT_TRUE(Logged("I 8 2"));
    EXPECT_TRUE(Logged("S 12 C:\\in\\scan.pdf"));
    EXPECT_TRUE(Logged("A 4533 (none)"));
    EXPECT_TRUE(Logged("stopped at 4"));
    EXPECT_TRUE(Logged("Finalize 7"));
    // An import saves no output file.
    EXPECT_FALSE(Logged("A 4538 (none)"));

    import->FromPage = 10;
    import->ToPage = 0;
    // A range that starts past the six pages imports nothing, and Execute answers false.
    EXPECT_FALSE(import->Execute());
    EXPECT_EQ(import->GetPageCount(), 0);
}

TEST_F(PdfImportTest, MetafilePagesCarryTheirSizeInTwips) {
    recorder.Script(rkInputPages, 1);
    TOwnedPtr<TPePDFPagesImport> import(new TPePDFPagesImport(nullptr));
    import->Mode = pepdfReadMetafile;
    EXPECT_TRUE(import->Execute());
    ASSERT_EQ(import->GetPageCount(), 1);
    TPePDFImportedPage* page = import->GetPage(0);
    // Twips are twentieths of a point: 612 points x 20 = 12240.
    EXPECT_EQ(page->Width(), 612 * 20);
    EXPECT_EQ(page->Height(), 792 * 20);
    EXPECT_EQ(import->MaxWidth(), 612 * 20);
    ASSERT_NE(page->Graphic(), nullptr);
    EXPECT_EQ(page->Graphic()->ClassName(), "TMetafile");
    EXPECT_TRUE(Logged("ProcessPDF 0 0 dc " + std::to_string(ScreenPixelsPerInch())));
}

}  // namespace
