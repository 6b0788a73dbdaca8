// The PDF export component: the engine library's binding, the document settings and the
// document and page protocol (the page canvases and drawing operations are in PePDFR2).
#include "PePDFR1.h"

#include <shellapi.h>

#include "cl_fpu.h"
#include "cl_printer.h"
#include "cl_sys.h"

// These are the messages of the exceptions raised below. The ones with %s take the library or
// output file name.
const char* const SPeDLLNotFound = "DLL \"%s\" was not found. PDF Export is not possible.";
const char* const SPeDLLNotCompatible = "DLL \"%s\" is not compatible. PDF Export is not possible.";
const char* const SPeDLLInUse = "DLL is in use. Cannot unload it";
const char* const SPeNoFilename = "No filename or InMemoryMode was specified!";
const char* const SPeInitFailed = "Initialization of PDF Engine failed";
const char* const SPeBeginDocFailed = "Error in BeginDoc!";
const char* const SPeStartPageOutsideDoc = "StartPage is only allowed within StartDoc and EndDoc!";
const char* const SPeSaveFailed = "The PDF file \"%s\" could not be written.";
const char* const SPeCopyFailed = "The PDF document could not be copied to the stream.";
const char* const SPeCannotConvert = "Cannot convert ";

// This is a global hook run by LaunchViewer after a document is written. It may change the launch
// flag and the component's file name.
TPeAfterPDFCreationEvent PeAfterPDFCreation;

namespace {

const char* const DefaultDLLName = "PEPDF200.DLL";
const char* const Banner = "Radon Monitor PDF engine 2.0 - radon-monitor.example/pdf";

// A function-local static is built on first use, so the name does not depend on the order in which
// statics are initialized. One name is shared by every component.
AnsiString& SharedDLLName() {
    static AnsiString name = DefaultDLLName;
    return name;
}

// Packs a set into bit flags, where value n sets bit n and values at or above `width` are dropped.
// For example, {0, 3} gives 9. `width` must stay at or below 32 for the shift.
template <class E> int32_t Bits(const std::set<E>& set, int width) {
    uint32_t bits = 0;
    for (E e : set) {
        if (static_cast<int>(e) < width) bits |= 1u << static_cast<int>(e);
    }
    return static_cast<int32_t>(bits);
}

// Writes "D:" and then the year, with month, day, hour, minute and second as two digits each.
// Milliseconds and any time zone are left out.
AnsiString PdfDate(TDateTime value) {
    int year, month, day, hour, minute, second, msec;
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    AnsiString text;
    text.sprintf("D:%d%.2d%.2d%.2d%.2d%.2d", year, month, day, hour, minute, second);
    return text;
}

// The library's file: a bare or relative name is looked for in the program's folder only,
// never in the current folder or along the search path.
AnsiString LibraryPath(const AnsiString& fileName) {
    // A name counts as absolute when it has a drive part or starts with a backslash. AnsiString
    // indexes from 1, so `fileName[1]` is the first character, and the length test guards an empty
    // name.
    const bool absolute = !ExtractFileDrive(fileName).IsEmpty() ||
                          (fileName.Length() > 0 && fileName[1] == '\\');
    return absolute ? fileName : ExtractFilePath(ExeFileName()) + fileName;
}

// Keeps system error boxes away while the library loads, and puts the previous error mode back
// when the scope ends.
class ErrorModeGuard {
public:
    ErrorModeGuard() : mode_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~ErrorModeGuard() { SetErrorMode(mode_); }

private:
    UINT mode_;
};

// Leaves `proc` null when the export is absent.
template <class F> bool BindEntry(HMODULE library, const char* name, F& proc) {
    proc = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return proc != nullptr;
}

}  // namespace

// ---- document information ----

TPePDFExportInfo::TPePDFExportInfo() : strings_(new TStringList) {}

TPePDFExportInfo::~TPePDFExportInfo() { delete strings_; }

void TPePDFExportInfo::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TPePDFExportInfo*>(source);
    if (!other) return;
    Author = other->Author;
    Producer = other->Producer;
    Title = other->Title;
    Subject = other->Subject;
    Keywords = other->Keywords;
    CreationDate = other->CreationDate;
    ModDate = other->ModDate;
    strings_->Assign(other->strings_);
}

// ---- the component ----

TPeCustomPDFExport::TPeCustomPDFExport(TComponent* owner)
    : TComponent(owner),
      watermarkKeys_(new TStringList),
      info_(new TPePDFExportInfo),
      excludedFonts_(new TStringList) {
    info_->Producer = Banner;
    info_->CreationDate = Now();
    info_->ModDate = info_->CreationDate;
}

TPeCustomPDFExport::~TPeCustomPDFExport() {
    UpdateReferenceCanvas(false);
    delete watermarkKeys_;
    delete excludedFonts_;
    delete info_;
    FinalizeEnvironment();
    DropCanvas();
    UnLoadDLL();
}

void TPeCustomPDFExport::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TPeCustomPDFExport*>(source);
    if (!other) {
        TComponent::Assign(source);
        return;
    }
    info_->Assign(other->info_);
    excludedFonts_->Assign(other->excludedFonts_);
    CanvasReference = other->CanvasReference;
    EncodeStreamMethod = other->EncodeStreamMethod;
    CompressStreamMethod = other->CompressStreamMethod;
    InputfileMode = other->InputfileMode;
    OnGetWatermark = other->OnGetWatermark;
    InputFile = other->InputFile;
    DefaultXRes = other->DefaultXRes;
    DefaultYRes = other->DefaultYRes;
    Encryption = other->Encryption;
    Security = other->Security;
    modes_ = other->modes_;
    options_ = other->options_;
    UserPassword = other->UserPassword;
    OwnerPassword = other->OwnerPassword;
    PageMode = other->PageMode;
    ZoomMode = other->ZoomMode;
    FontMode = other->FontMode;
    CreateThumbnails = other->CreateThumbnails;
    CreateOutlines = other->CreateOutlines;
    AutoLaunch = other->AutoLaunch;
    DebugMode = other->DebugMode;
    DebugMetafilePath = other->DebugMetafilePath;
    PDFReadMode = other->PDFReadMode;
    jpegQuality_ = other->jpegQuality_;
    PageRecordValue = other->PageRecordValue;
    BeforeBeginDoc = other->BeforeBeginDoc;
    AfterBeginDoc = other->AfterBeginDoc;
    BeforeEndDoc = other->BeforeEndDoc;
    AfterEndDoc = other->AfterEndDoc;
    OnError = other->OnError;
    ExtraMessages = other->ExtraMessages;
    mergeStart_ = other->mergeStart_;
    OnMergeText = other->OnMergeText;
}

// ---- the engine library ----

bool TPeCustomPDFExport::LoadDLL(const AnsiString& fileName) {
    // An already loaded library is kept, so a new name only takes effect after UnLoadDLL, which is
    // what SetDLLName does.
    if (library_) return true;
    HMODULE library;
    {
        ErrorModeGuard quiet;
        TFPUControlGuard engineCall;
        // With a full path, LOAD_WITH_ALTERED_SEARCH_PATH makes Windows resolve the library's own
        // dependencies from the library's folder.
        library = LoadLibraryExA(LibraryPath(fileName).c_str(), nullptr,
                                 LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    if (!library) throw Exception(SPeDLLNotFound, fileName);
    Engine engine;
    pepdf::PetExecProc petExec = nullptr;
    // This uses bitwise & rather than &&, so every lookup runs even after one fails. The result is
    // true only when all seven are found. ProcessPDF is looked up separately and is optional, and
    // petExec is required but not kept.
    const bool complete = BindEntry(library, "PEPDF_Initialize", engine.Initialize) &
                          BindEntry(library, "PEPDF_Finalize", engine.Finalize) &
                          BindEntry(library, "PEPDF_SetSProp", engine.SetSProp) &
                          BindEntry(library, "PEPDF_SetIProp", engine.SetIProp) &
                          BindEntry(library, "PEPDF_Action", engine.Action) &
                          BindEntry(library, "PEPDF_InitializePage", engine.InitializePage) &
                          BindEntry(library, "_PEPDF_PETEXEC", petExec);
    BindEntry(library, "PEPDF_ProcessPDF", engine.ProcessPDF);
    // A partly bound library is released before the exception, so `library_` stays null and a
    // later BeginDoc tries again.
    if (!complete) {
        FreeLibrary(library);
        throw Exception(SPeDLLNotCompatible, fileName);
    }
    library_ = library;
    engine_ = engine;
    // `useCount_` counts the documents open on this library. BeginDoc raises it and
    // FinishEngineSide lowers it.
    useCount_ = 0;
    return true;
}

// A document still open on the library is given up first, so that nothing calls into the
// library once it is gone.
void TPeCustomPDFExport::UnLoadDLL() {
    if (!library_) return;
    if (printing_) {
        AbandonDocument();
    } else {
        FinalizeEnvironment();
    }
    FreeLibrary(library_);
    library_ = nullptr;
    // Clears the entry points, so none is kept into the freed library.
    engine_ = Engine();
}

AnsiString TPeCustomPDFExport::GetDLLName() { return SharedDLLName(); }

void TPeCustomPDFExport::StoreDLLName(const AnsiString& name) { SharedDLLName() = name; }

// The name is shared by all components, but only this component's library is unloaded here. The
// next BeginDoc loads the library under the new name.
void TPeCustomPDFExport::SetDLLName(const AnsiString& name) {
    if (name == SharedDLLName()) return;
    if (useCount_ > 0) throw Exception(SPeDLLInUse);
    UnLoadDLL();
    StoreDLLName(name);
}

// ---- engine calls ----

void __stdcall EngineCallback(void* sender, int32_t code, INT_PTR num, void* data) {
    // `sender` is the `this` that BeginDoc passed to Initialize.
    if (!sender) return;
    auto* self = static_cast<TPeCustomPDFExport*>(sender);
    // Exceptions must not unwind through the engine's own frames, so they are caught here and
    // raised later from RethrowCallbackFailure.
    try {
        self->HandleEngineCallback(code, num, data);
    } catch (...) {
        // Raised again once the engine call in progress has returned; a failed page ends the
        // reading of the input.
        if (!self->callbackFailure_) self->callbackFailure_ = std::current_exception();
        if (code == pepdf::cbInputPage && data) static_cast<pepdf::InputPageRec*>(data)->Stop = 1;
    }
}

// Runs after each engine call returns. The stored failure is cleared before it is thrown, so it is
// raised once.
void TPeCustomPDFExport::RethrowCallbackFailure() {
    if (!callbackFailure_) return;
    std::exception_ptr failure = callbackFailure_;
    callbackFailure_ = nullptr;
    std::rethrow_exception(failure);
}

void TPeCustomPDFExport::InitializeEnginePage(int width, int height, int extra) {
    // The record is filled even when the engine is not live, so it still holds the current page's
    // values. Only the engine call is skipped.
    initRec_ = pepdf::InitRec();
    initRec_.Width = width;
    initRec_.Height = height;
    initRec_.XRes = xRes_;
    initRec_.YRes = yRes_;
    initRec_.Extra = extra;
    initRec_.PageRecordValue = static_cast<int32_t>(PageRecordValue);
    initRec_.CreateThumbnails = CreateThumbnails ? 1 : 0;
    if (!EngineLive()) return;
    TFPUControlGuard engineCall;
    engine_.InitializePage(env_, 0, &initRec_);
    RethrowCallbackFailure();
}

int32_t TPeCustomPDFExport::Action(int32_t code, INT_PTR param, void* data) {
    // Answers -1 without an engine. Callers such as BeginDoc and SaveDocument treat any non-zero
    // result as failure.
    if (!EngineLive()) return -1;
    TFPUControlGuard engineCall;
    const int32_t result = engine_.Action(env_, code, param, data);
    RethrowCallbackFailure();
    return result;
}

void TPeCustomPDFExport::SetIProp(int32_t id, int32_t value) {
    if (!EngineLive()) return;
    TFPUControlGuard engineCall;
    engine_.SetIProp(env_, id, value);
    RethrowCallbackFailure();
}

void TPeCustomPDFExport::SetSProp(int32_t id, const AnsiString& text) {
    if (!EngineLive()) return;
    TFPUControlGuard engineCall;
    engine_.SetSProp(env_, id, text.c_str());
    RethrowCallbackFailure();
}

int TPeCustomPDFExport::InternEngineCommand(int command, const AnsiString& text) {
    if (!EngineLive()) return -1;
    // The interface takes a non-const pointer, hence the const_cast.
    return Action(command, 0, const_cast<char*>(text.c_str()));
}

void TPeCustomPDFExport::FinalizeEnvironment() {
    const pepdf::Environment env = env_;
    // `env_` is cleared before Finalize, so nothing run during it sees an environment. A pending
    // callback failure is dropped so that a later, unrelated call does not raise it.
    env_ = 0;
    callbackFailure_ = nullptr;
    if (!library_ || !env) return;
    TFPUControlGuard engineCall;
    engine_.Finalize(env);
}

void TPeCustomPDFExport::Report(int num, const AnsiString& text) {
    if (OnError) OnError(this, num, text);
}

void TPeCustomPDFExport::HandleEngineCallback(int32_t code, INT_PTR num, void* data) {
    switch (code) {
        case pepdf::cbMessage:
            // Kept so that BeginDoc can carry the engine's last message in its error.
            engineMessage_ = data ? static_cast<const char*>(data) : "";
            Report(static_cast<int>(num), engineMessage_);
            break;
        case pepdf::cbInputPageCount:
            // StartPage uses this count to choose input pages as watermarks.
            inputPageCount_ = static_cast<int>(num);
            break;
        case pepdf::cbInputPage:
            if (data) ReadInputPage(static_cast<pepdf::InputPageRec*>(data));
            break;
        case pepdf::cbMergeText:
            MergeText(static_cast<const char*>(data));
            break;
        default:
            break;
    }
}

// The reply goes back to the engine from inside its own call.
void TPeCustomPDFExport::MergeText(const char* text) {
    // Without a handler, the engine gets no reply.
    if (!OnMergeText) return;
    AnsiString merged = text ? text : "";
    OnMergeText(this, merged);
    if (!library_ || !env_) return;
    TFPUControlGuard engineCall;
    // This calls the engine directly rather than through SetSProp, so no stored failure is
    // rethrown inside the callback. Any failure is raised once the outer engine call returns.
    engine_.SetSProp(env_, pepdf::spMergeReply, merged.c_str());
}

// ---- settings that reach a live engine at once ----

void TPeCustomPDFExport::SetModes(const TPeDevModes& modes) {
    TPeDevModes next = modes;
    // A newly added peNeverHighResPDF wins; otherwise peAlwaysHighResPDF wins. For example, with
    // {} held and {Always, Never} given, the result is {Never}. With {Never} held and the same set
    // given, the result is {Always}.
    if (next.count(peNeverHighResPDF) && !modes_.count(peNeverHighResPDF)) {
        next.erase(peAlwaysHighResPDF);
    }
    if (next.count(peAlwaysHighResPDF)) next.erase(peNeverHighResPDF);
    modes_ = next;
    // Sent at once to a live engine. BeginDoc sends it again through HandOverProperties.
    SetIProp(pepdf::ipModes, Bits(modes_, 16));
}

void TPeCustomPDFExport::SetOptions(const TPePDFOptions& options) {
    options_ = options;
    SetIProp(pepdf::ipOptions, Bits(options_, 8));
}

void TPeCustomPDFExport::SetJPEGQuality(TPeJPEGQuality quality) {
    jpegQuality_ = quality;
    SetIProp(pepdf::ipJPEGQuality, quality);
}

void TPeCustomPDFExport::SetMergeStart(const AnsiString& text) {
    mergeStart_ = text;
    SetSProp(pepdf::spMergeStart, text);
}

// ---- the document ----

void TPeCustomPDFExport::HandOverProperties() {
    using namespace pepdf;
    // Any read mode other than standard forces input-file mode 2.
    const int32_t inputMode = PDFReadMode != pepdfStandard ? 2 : InputfileMode;
    const std::pair<int32_t, int32_t> integers[] = {
        {ipEncodeStream, EncodeStreamMethod}, {ipCompressStream, CompressStreamMethod},
        {ipPageMode, PageMode}, {ipZoomMode, ZoomMode}, {ipFontMode, FontMode},
        {ipConvertJPEG, ConvertJPEGData ? 1 : 0}, {ipEncryption, Bits(Encryption, 32)},
        {ipSecurity, Security}, {ipJPEGQuality, jpegQuality_},
        {ipThumbnails, CreateThumbnails ? 1 : 0}, {ipModes, Bits(modes_, 16)},
        {ipOptions, Bits(options_, 8)}, {ipReadMode, PDFReadMode}, {ipInputFileMode, inputMode},
        {ipExtraMessages, ExtraMessages.count(peOnEmbedFonts) ? 1 : 0}};
    for (const auto& [id, value] : integers) SetIProp(id, value);

    const std::pair<int32_t, AnsiString> strings[] = {
        {spAuthor, info_->Author}, {spCreationDate, PdfDate(info_->CreationDate)},
        {spModDate, PdfDate(info_->ModDate)}, {spProducer, info_->Producer},
        {spTitle, info_->Title}, {spSubject, info_->Subject}, {spKeywords, info_->Keywords},
        {spExcludedFonts, excludedFonts_->CommaText()}, {spUserPassword, UserPassword},
        {spOwnerPassword, OwnerPassword}, {spInputFile, InputFile}, {spMergeStart, mergeStart_}};
    for (const auto& [id, text] : strings) SetSProp(id, text);
    TStrings* lines = info_->GetAdditionalStrings();
    // The extra info lines are joined with CRLF. With no lines, the property is not sent at all.
    if (lines->Count() > 0) {
        AnsiString text = lines->Strings(0);
        for (int i = 1; i < lines->Count(); ++i) text += "\r\n" + lines->Strings(i);
        SetSProp(spInfoStrings, text);
    }
}

void TPeCustomPDFExport::BeginDoc() {
    // A healthy open document stays as it is, its open page included (also its resolution);
    // one left behind by a failure is given up below.
    if (printing_ && !documentFailed_) return;
    inputPageCount_ = 0;
    xRes_ = DefaultXRes;
    yRes_ = DefaultYRes;
    // A file name is required in standard mode unless InMemoryMode is set, even when a Stream is
    // given.
    if (filename_.IsEmpty() && !InMemoryMode && PDFReadMode == pepdfStandard) {
        throw Exception(SPeNoFilename);
    }
    // A document left behind by a failure is given up before the library is loaded and a fresh
    // environment is made.
    AbandonDocument();
    LoadDLL(SharedDLLName());
    FinalizeEnvironment();
    {
        TFPUControlGuard engineCall;
        // `this` is passed as the sender, so EngineCallback can reach this component.
        env_ = engine_.Initialize(0, 0, 0, 1, EngineCallback, this);
    }
    if (!env_) throw Exception(SPeInitFailed);
    pageCount_ = 0;
    watermarkKeys_->Clear();
    if (OnUpdateGauge) {
        const TPePDFUpdateGaugeEvent gauge = OnUpdateGauge;  // goes with a freed component
        // When the handler freed the component, Survives answers false and BeginDoc returns
        // without touching any member.
        if (!Survives([&] { gauge(this, 0); })) return;
    }
    // An empty output hands the engine a null name. The document then goes to the stream or memory
    // at EndDoc.
    const AnsiString output = (Stream || InMemoryMode) ? AnsiString() : filename_;
    if (!RunDocumentEvent(BeforeBeginDoc)) return;
    HandOverProperties();
    // The interface version is set after every other property.
    SetIProp(pepdf::ipInterfaceVersion, 200);
    engineMessage_ = AnsiString();
    readProblem_ = AnsiString();
    // The reason, the engine's last message or why an input page could not be read, has been
    // told through OnError already; the error keeps it for a caller without a handler.
    if (Action(pepdf::acBeginDoc, 0,
               output.IsEmpty() ? nullptr : const_cast<char*>(output.c_str())) != 0 ||
        !readProblem_.IsEmpty()) {
        throw EPeBeginDocError(!readProblem_.IsEmpty() ? readProblem_ : engineMessage_);
    }
    abort_ = false;
    initRec_ = pepdf::InitRec();
    // The base PreparePage only clears `pagePrepared_`. The record's last two fields are set after
    // it, so they hold whatever PreparePage wrote.
    PreparePage(-1, initRec_, DefaultXRes, DefaultYRes);
    initRec_.PageRecordValue = static_cast<int32_t>(PageRecordValue);
    initRec_.CreateThumbnails = CreateThumbnails ? 1 : 0;
    // The document state is set only after acBeginDoc succeeded and no input page failed to read.
    printing_ = true;
    documentFailed_ = false;
    pageOpen_ = false;
    // This is paired with the decrement in FinishEngineSide. SetDLLName refuses a new name while
    // the count is above zero.
    ++useCount_;
    UpdateReferenceCanvas(true);
    if (!RunDocumentEvent(AfterBeginDoc)) return;
    // The engine is told of a page only if `pagePrepared_` is still set once AfterBeginDoc has
    // run.
    if (pagePrepared_) {
        TFPUControlGuard engineCall;
        engine_.InitializePage(env_, 0, &initRec_);
        RethrowCallbackFailure();
    }
}

void TPeCustomPDFExport::PreparePage(int, pepdf::InitRec&, int, int) { pagePrepared_ = false; }

// Answers true when there is no handler, and false when the handler freed the component.
bool TPeCustomPDFExport::RunDocumentEvent(const TNotifyEvent& event) {
    if (!event) return true;
    const TNotifyEvent handler = event;  // the member goes with a component the handler frees
    return Survives([&] { handler(this); });
}

void TPeCustomPDFExport::UpdateReferenceCanvas(bool value) {
    // Any earlier reference DC is deleted first, so at most one is held.
    if (referenceDC_) DeleteDC(referenceDC_);
    referenceDC_ = nullptr;
    if (!value || CanvasReference != perefPrinter) return;
    try {
        TPrinter* printer = Printer();
        if (printer->Printers()->Count() == 0) return;
        char device[129] = "", driver[129] = "", port[129] = "";
        HGLOBAL deviceMode = nullptr;
        printer->GetPrinter(device, driver, port, deviceMode);
        // The device-mode handle that GetPrinter returns is freed at once. The DC is built from
        // the driver and device names only.
        if (deviceMode) GlobalFree(deviceMode);
        referenceDC_ = CreateDCA(driver, device[0] ? device : nullptr, nullptr, nullptr);
    } catch (...) {
        referenceDC_ = nullptr;
    }
}

void TPeCustomPDFExport::StartPage(int width, int height, int xRes, int yRes, int extra) {
    pageWidth_ = width;
    pageHeight_ = height;
    xRes_ = xRes;
    yRes_ = yRes;
    // Cleared while a page or form starts; left alone when the watermark's handler freed the
    // component.
    const TLifeline::TValueGuard<bool> prepared(Lifeline(), pagePrepared_, false);
    // The resolution and size are stored even when this throws.
    if (!printing_) throw Exception(SPeStartPageOutsideDoc);
    try {
        const TLifeline::TWatch watch = Watch();
        const AnsiString form = PrepareWatermark(width, height, xRes, yRes);
        // The watermark handler freed the component, so no member may be touched after this point.
        if (watch.Ended()) return;
        pageOpen_ = true;
        // A resolution of zero is taken as 72 dots per inch.
        if (xRes_ == 0) xRes_ = 72;
        if (yRes_ == 0) yRes_ = 72;
        InitializeEnginePage(width, height, extra);
        ++pageCount_;
        Action(pepdf::acStartPage);
        if (inputPageCount_ > 0 && InputfileMode == peUseInputAsWatermark) {
            // Output page n uses input page n, and the last input page is reused for any later
            // pages. For example, with 3 input pages, output page 5 uses "inpage3".
            const int inputPage = pageCount_ < inputPageCount_ ? pageCount_ : inputPageCount_;
            UseWatermark("inpage" + IntToStr(inputPage));
        }
        DropCanvas();
        if (!form.IsEmpty()) UseWatermark(form);
    } catch (...) {
        // This marks the document so that a later BeginDoc gives it up instead of keeping it.
        documentFailed_ = true;
        throw;
    }
}

// The page is ended on every path. A failure of ending it is raised like one of handing the
// page over; when the hand-over failed already, that first failure is the one raised.
void TPeCustomPDFExport::EndPage() {
    std::exception_ptr failure;
    try {
        CloseCanvas();
    } catch (...) {
        failure = std::current_exception();
    }
    // The page counts as closed even when closing the canvas failed.
    pageOpen_ = false;
    try {
        Action(pepdf::acEndPage);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (!failure) return;
    documentFailed_ = true;
    std::rethrow_exception(failure);
}

// Only sets the flag; nothing is stopped here.
void TPeCustomPDFExport::Abort() { abort_ = true; }

// A save or copy the engine could not make is raised, not passed over as a written document.
void TPeCustomPDFExport::SaveDocument() {
    // Any non-zero result counts as a failed save, including the -1 returned without an engine.
    if (Action(pepdf::acSaveToFile, 0, const_cast<char*>(filename_.c_str())) != 0) {
        throw Exception(SPeSaveFailed, filename_);
    }
}

void TPeCustomPDFExport::CopyDocumentToStream() {
    // The first call, with no buffer, asks for the size, and the second fills the buffer. For
    // example, a size of 5000 must come back as 5000 from the second call.
    const int32_t size = Action(pepdf::acDocumentCopy);
    if (size <= 0) throw Exception(SPeCopyFailed);
    // A memory stream receives the bytes straight into its own memory. Any other stream is written
    // through a temporary buffer.
    if (auto* memory = dynamic_cast<TMemoryStream*>(Stream)) {
        memory->Clear();
        memory->SetSize(size);
        if (Action(pepdf::acDocumentCopy, size, memory->Memory()) != size) {
            throw Exception(SPeCopyFailed);
        }
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(size));
    if (Action(pepdf::acDocumentCopy, size, buffer.data()) != size) throw Exception(SPeCopyFailed);
    Stream->WriteBuffer(buffer.data(), size);
}

// The hook may change the file name, or free the component: then the name it was handed is opened.
void TPeCustomPDFExport::LaunchViewer() {
    bool launch = AutoLaunch;
    const AnsiString handed = filename_;
    // The hook is copied, so the one read here is the one that runs.
    const auto hook = PeAfterPDFCreation;
    const TLifeline::TWatch watch = Watch();
    if (hook) hook(this, handed, launch);
    const AnsiString fileName = watch.Ended() ? handed : filename_;
    // "open" starts whatever program is associated with the file.
    if (launch && !fileName.IsEmpty())
        ShellExecuteA(nullptr, "open", fileName.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Closes the engine's document and environment; used on every way out of a document.
void TPeCustomPDFExport::FinishEngineSide() {
    // A failure to close is swallowed, so the state below is always reset.
    try {
        Action(pepdf::acCloseDoc);
    } catch (...) {
    }
    printing_ = false;
    pageOpen_ = false;
    --useCount_;
    DropCanvas();
    FinalizeEnvironment();
}

void TPeCustomPDFExport::EndDoc() {
    // Does nothing without an open document and environment.
    if (!printing_ || !env_) return;
    try {
        // When BeforeEndDoc freed the component, this returns at once and nothing is closed.
        if (!RunDocumentEvent(BeforeEndDoc)) return;
        Action(pepdf::acFinishDoc);
        UpdateReferenceCanvas(false);
        // The stream copy comes before the file save, and both run when a stream and a file name
        // are set. Retrieve modes write neither.
        if (Stream && PDFReadMode == pepdfStandard) CopyDocumentToStream();
        if (!filename_.IsEmpty() && PDFReadMode == pepdfStandard) SaveDocument();
    } catch (...) {
        // On any failure the engine side is still closed, the resolutions go back to 72 and
        // AfterEndDoc runs. Then the failure is raised again.
        FinishEngineSide();
        DefaultXRes = DefaultYRes = 72;
        RunDocumentEvent(AfterEndDoc);
        throw;
    }
    FinishEngineSide();
    DefaultXRes = DefaultYRes = 72;
    // A component freed by the handler offers its file to no viewer: the hook's sender is gone.
    if (!RunDocumentEvent(AfterEndDoc)) return;
    if (PDFReadMode == pepdfStandard) LaunchViewer();
}

// Gives up a document with no end-of-document events, no save and no viewer.
void TPeCustomPDFExport::AbandonDocument() {
    if (!printing_) return;
    UpdateReferenceCanvas(false);
    FinishEngineSide();
    DefaultXRes = DefaultYRes = 72;
}

void TPeCustomPDFExport::SetPrinting(bool value) {
    // Setting the value it already has does nothing, so an open document is not begun again.
    if (value == printing_) return;
    if (value) {
        BeginDoc();
    } else {
        EndDoc();
    }
}

// ---- published properties ----

namespace {

// Registers the five info strings, each with its field as both the read and the write target, and
// the additional lines as a sub-object.
void PublishInfo() {
    using I = TPePDFExportInfo;
    const TMetaClass* meta = I::StaticClass();
    for (auto [name, field] : {std::pair{"Author", &I::Author}, {"Producer", &I::Producer},
                               {"Title", &I::Title}, {"Subject", &I::Subject},
                               {"Keywords", &I::Keywords}}) {
        RegisterProperty(meta, StringProperty<I>(name, field, field));
    }
    RegisterProperty(meta, SubObjectProperty<I>("Strings", &I::GetAdditionalStrings));
}

void PublishExportProperties(const TMetaClass* meta) {
    using C = TPeCustomPDFExport;
    RegisterProperty(meta, StringProperty<C>("Filename", &C::Filename, &C::SetFilename));
    RegisterProperty(meta, OrdinalProperty<C>("InMemoryMode", pkBool, &C::InMemoryMode,
                                              &C::InMemoryMode, 0));
    RegisterProperty(meta, EnumProperty<C>("PDFReadMode", &C::PDFReadMode, &C::PDFReadMode,
                                           {"pepdfStandard", "pepdfRetrieveASCII",
                                            "pepdfRetrieveEMF", "pepdfRetrieveBMP"},
                                           pepdfStandard));
    RegisterProperty(meta, EnumProperty<C>("CanvasReference", &C::CanvasReference,
                                           &C::CanvasReference, {"perefScreen", "perefPrinter"},
                                           perefScreen));
    RegisterProperty(meta, OrdinalProperty<C>("AutoLaunch", pkBool, &C::AutoLaunch,
                                              &C::AutoLaunch, 0));
    RegisterProperty(meta, EnumProperty<C>("EncodeStreamMethod", &C::EncodeStreamMethod,
                                           &C::EncodeStreamMethod,
                                           {"peEncodeNone", "peASCII85Encode", "peASCIIHexEncode"},
                                           peEncodeNone));
    RegisterProperty(meta, EnumProperty<C>("CompressStreamMethod", &C::CompressStreamMethod,
                                           &C::CompressStreamMethod,
                                           {"peCompressNone", "peCompressFlate",
                                            "peCompressRunlength", "peCompressFastFlate"},
                                           peCompressNone));
    RegisterProperty(meta, SubObjectProperty<C>("Info", &C::Info));
    RegisterProperty(meta, OrdinalProperty<C>("CreateThumbnails", pkBool, &C::CreateThumbnails,
                                              &C::CreateThumbnails, 0));
    RegisterProperty(meta, OrdinalProperty<C>("CreateOutlines", pkBool, &C::CreateOutlines,
                                              &C::CreateOutlines, 0));
    // The name list gives the text of each set member. The default is set as text below.
    TPropertyInfo modes = SetProperty<C, TPeDevMode>(
        "Modes", &C::Modes, &C::SetModes,
        {"peNoBITBLTFillRect", "peNeverFill", "peWhiteBrushIsTransparent",
         "peExactTextPositioning", "peNoTextRectClipping", "peClipRectSupport",
         "peDontStackWorldModifications", "peDontAdjustTextSpacing", "peDontCropBitmaps",
         "peAllowTransparentBit", "peAlwaysHighResPDF", "peNeverHighResPDF",
         "peUseFontWidthArgument", "peNoTextScaling"});
    modes.DefaultText = "peClipRectSupport";
    RegisterProperty(meta, modes);
    RegisterProperty(meta, SetProperty<C, TPePDFOption>("Options", &C::Options, &C::SetOptions,
                                                        {"peCreateAutoLinks"}));
    RegisterProperty(meta, SubObjectProperty<C>("ExcludedFonts", &C::ExcludedFonts));
    RegisterProperty(meta, EnumProperty<C>("PageMode", &C::PageMode, &C::PageMode,
                                           {"pwUseNone", "peUseOutlines", "peUseThumbs",
                                            "peFullScreen"},
                                           pwUseNone));
    RegisterProperty(meta, EnumProperty<C>("ZoomMode", &C::ZoomMode, &C::ZoomMode,
                                           {"pwZoomDefault", "pwZoomFitPage", "pwZoomFitVertical",
                                            "pwZoomFitHorizontal"},
                                           pwZoomDefault));
    RegisterProperty(meta, EnumProperty<C>("FontMode", &C::FontMode, &C::FontMode,
                                           {"peUseTrueTypeFonts", "peEmbedTrueTypeFonts",
                                            "peEmbedSymbolTrueTypeFonts", "peUseBase14Type1Fonts",
                                            "peEmbedSubsetTrueType_Charsets",
                                            "peEmbedSubsetTrueType_UsedChar"},
                                           peUseTrueTypeFonts));
    RegisterProperty(meta, SetProperty<C, TPePDFEncryptionOption>(
                               "Encryption", &C::Encryption, &C::Encryption,
                               {"peEncryptFile", "peEnablePrinting", "peEnableChanging",
                                "peEnableCopying", "peEnableForms", "peLowQualityPrintOnly"}));
    RegisterProperty(meta, EnumProperty<C>("Security", &C::Security, &C::Security,
                                           {"pep40bit", "pep128bit"}, pep40bit));
    RegisterProperty(meta, StringProperty<C>("UserPassword", &C::UserPassword, &C::UserPassword));
    RegisterProperty(meta,
                     StringProperty<C>("OwnerPassword", &C::OwnerPassword, &C::OwnerPassword));
    RegisterProperty(meta, StringProperty<C>("MergeStart", &C::MergeStart, &C::SetMergeStart));
    RegisterProperty(meta, EnumProperty<C>("JPEGQuality", &C::JPEGQuality, &C::SetJPEGQuality,
                                           {"peNoJPEG", "peJPEG_10", "peJPEG_25", "peJPEG_50",
                                            "peJPEG_75", "peJPEG_100"},
                                           peNoJPEG));
    RegisterProperty(meta, SetProperty<C, TPeExtraMessage>("ExtraMessages", &C::ExtraMessages,
                                                           &C::ExtraMessages, {"peOnEmbedFonts"}));
    RegisterProperty(meta, EnumProperty<C>("InputfileMode", &C::InputfileMode, &C::InputfileMode,
                                           {"pwIgnoreInput", "pwAppendToInput",
                                            "peConvertInputToWatermark", "peUseInputAsWatermark"},
                                           pwIgnoreInput));
    RegisterProperty(meta, StringProperty<C>("InputFile", &C::InputFile, &C::InputFile));
}

// The printer publishes three more that the custom component keeps public.
void PublishPrinterProperties(const TMetaClass* meta) {
    using C = TPeCustomPDFExport;
    RegisterProperty(meta, OrdinalProperty<C>("ConvertJPEGData", pkBool, &C::ConvertJPEGData,
                                              &C::ConvertJPEGData, 0));
    RegisterProperty(meta, OrdinalProperty<C>("DebugMode", pkBool, &C::DebugMode,
                                              &C::DebugMode, 0));
    RegisterProperty(meta, StringProperty<C>("DebugMetafilePath", &C::DebugMetafilePath,
                                             &C::DebugMetafilePath));
}

// The lambda runs once while the module's statics are initialized. It registers the properties of
// both classes and the printer class itself.
const bool exportPropertiesRegistered = [] {
    PublishInfo();
    PublishExportProperties(TPeCustomPDFExport::StaticClass());
    PublishPrinterProperties(TPePDFPrinter::StaticClass());
    RegisterClass(TPePDFPrinter::StaticClass());
    return true;
}();

}  // namespace
