#include "cl_printer.h"

#include "cl_fpu.h"
#include "cl_threads.h"

namespace {

const char kPrinting[] = "Printing in progress";
const char kNotPrinting[] = "Printer is not currently printing";
const char kJobNotHandedOver[] =
    "The print job could not be handed to the printer: the print service is not running or "
    "refuses jobs. Nothing was printed.";
const char kInvalidPrinter[] = "Printer selected is not valid";
const char kIndexOutOfRange[] = "Printer index out of range";

// The instance Printer() returns, which the abort procedure also consults.
TPrinter* thePrinter = nullptr;

// Owns an OpenPrinterA handle and closes it on destruction. It holds null on failure and converts
// to HANDLE for the API calls, and it cannot be copied, so the handle is closed once.
class PrinterHandle {
public:
    explicit PrinterHandle(const AnsiString& name) {
        if (!OpenPrinterA(const_cast<char*>(name.c_str()), &handle_, nullptr)) handle_ = nullptr;
    }
    ~PrinterHandle() {
        if (handle_) ClosePrinter(handle_);
    }
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;
    operator HANDLE() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

AnsiString DefaultPrinterName() {
    char name[512] = "";
    DWORD size = sizeof name;
    if (GetDefaultPrinterA(name, &size)) return name;
    // Falls back to the profile's device entry, "name,driver,port", and keeps the text before the
    // first comma.
    GetProfileStringA("windows", "device", "", name, sizeof name);
    const char* comma = strchr(name, ',');
    return comma ? AnsiString(name, static_cast<int>(comma - name)) : AnsiString(name);
}

// What the application's messages raise stays with them: the job goes on.
void PumpApplicationMessages() {
    try {
        if (PrinterMessagePump) PrinterMessagePump();
    } catch (...) {
    }
}

BOOL CALLBACK PrinterAbortProc(HDC, int) {
    PumpApplicationMessages();
    // Returning FALSE tells the system to cancel the job, which happens once Aborted() reports
    // true or when no printer instance exists.
    return thePrinter && !thePrinter->Aborted();
}

}  // namespace

std::function<void()> PrinterMessagePump = [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Posts the quit request again and stops, so the application's own loop still receives it.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    CheckSynchronize();
};

// The printer's canvas: bound to the printer DC on first use, its font at the printer's
// resolution.
class TPrinter::TPrinterCanvas : public TCanvas {
public:
    explicit TPrinterCanvas(TPrinter* printer) : printer_(printer) {}

protected:
    void CreateHandle() override {
        // Handle() binds this canvas when it creates the DC; if the DC already existed, the
        // binding happens here instead.
        printer_->Handle();
        if (!HandleAllocated()) printer_->BindCanvas();
    }

private:
    TPrinter* printer_;
};

TPrinter::TPrinter() : printers_(new TStringList) {
    if (Hooks().CreatePrinterStandIn) {
        standIn_ = std::make_unique<TPrinterStandIn>(Hooks().CreatePrinterStandIn());
    }
}

TPrinter::~TPrinter() {
    if (printing_) Abort();
    // The canvas is deleted and nulled before FreeDC, so FreeDC does not touch a deleted canvas.
    delete canvas_;
    canvas_ = nullptr;
    FreeDC();
}

void TPrinter::LoadPrinters() {
    // Runs once per instance; later printer changes go unseen.
    if (loaded_) return;
    loaded_ = true;
    if (standIn_) {
        devices_.push_back({standIn_->Name, "", ""});
        printers_->Add(standIn_->Name);
        index_ = 0;
        return;
    }
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    // The first call only reports the buffer size the second call needs.
    EnumPrintersA(flags, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    if (needed && EnumPrintersA(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            devices_.push_back({info[i].pPrinterName, info[i].pDriverName ? info[i].pDriverName : "",
                                info[i].pPortName ? info[i].pPortName : ""});
            printers_->Add(info[i].pPrinterName);
        }
    }
    const int defaultIndex = printers_->IndexOf(DefaultPrinterName());
    // Starts at the default printer, else the first one, or -1 when none exists, which
    // CheckPrinter rejects.
    index_ = defaultIndex >= 0 ? defaultIndex : (devices_.empty() ? -1 : 0);
}

TStrings* TPrinter::Printers() {
    LoadPrinters();
    return printers_.get();
}

int TPrinter::PrinterIndex() {
    LoadPrinters();
    return index_;
}

void TPrinter::SetPrinterIndex(int index) {
    CheckNotPrinting();
    LoadPrinters();
    // -1 means the default printer; it throws when that printer is not in the list.
    if (index == -1) {
        index = printers_->IndexOf(DefaultPrinterName());
        if (index < 0) throw EPrinter(SNoDefaultPrinter);
    }
    if (index < 0 || index >= static_cast<int>(devices_.size())) throw EPrinter(kIndexOutOfRange);
    SelectPrinter(index, nullptr);
}

void TPrinter::CheckPrinter() {
    if (PrinterIndex() == -1) throw EPrinter(SNoDefaultPrinter);
}

void TPrinter::CheckNotPrinting() {
    if (printing_) throw EPrinter(kPrinting);
}

void TPrinter::SelectPrinter(int index, const DEVMODEA* deviceMode) {
    // Drops the DC and the old mode first, so the next Handle() builds a DC for the new choice.
    FreeDC();
    index_ = index;
    devMode_.clear();
    if (standIn_) return;
    const AnsiString& name = devices_[index].name;
    PrinterHandle printer(name);
    char* device = const_cast<char*>(name.c_str());
    const LONG size = printer ? DocumentPropertiesA(nullptr, printer, device, nullptr, nullptr, 0) : 0;
    if (size > 0) {
        devMode_.assign(static_cast<size_t>(size), 0);
        auto* out = reinterpret_cast<DEVMODEA*>(devMode_.data());
        // Fills the buffer with the driver's settings, merged with deviceMode when one is given.
        const DWORD mode = DM_OUT_BUFFER | (deviceMode ? DM_IN_BUFFER : 0);
        if (DocumentPropertiesA(nullptr, printer, device, out, const_cast<DEVMODEA*>(deviceMode),
                                mode) < 0) {
            devMode_.clear();
        }
    }
    if (devMode_.empty() && deviceMode) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(deviceMode);
        // When the driver cannot supply a mode, the given one is copied raw, including its
        // driver-specific bytes.
        devMode_.assign(bytes, bytes + deviceMode->dmSize + deviceMode->dmDriverExtra);
    }
}

DEVMODEA* TPrinter::DevMode() {
    if (devMode_.empty() && !standIn_) SelectPrinter(index_, nullptr);
    // Points into devMode_; edits through it take effect at the next DC creation, and
    // SelectPrinter invalidates the pointer.
    return devMode_.empty() ? nullptr : reinterpret_cast<DEVMODEA*>(devMode_.data());
}

void TPrinter::FreeDC() {
    if (canvas_ && !standIn_) canvas_->SetHandle(nullptr);
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
}

HDC TPrinter::Handle() {
    CheckPrinter();
    if (standIn_) return Canvas()->Handle();
    if (!dc_) {
        const Device& device = devices_[index_];
        TFPUControlGuard driverCall;
        dc_ = CreateDCA(device.driver.c_str(), device.name.c_str(), nullptr, DevMode());
        if (!dc_) throw EPrinter(kInvalidPrinter);
        if (canvas_) BindCanvas();
    }
    return dc_;
}

void TPrinter::BindCanvas() {
    canvas_->SetHandle(dc_);
    canvas_->AdoptFontResolution(GetDeviceCaps(dc_, LOGPIXELSY));
}

TCanvas* TPrinter::Canvas() {
    CheckPrinter();
    if (!canvas_) {
        if (standIn_) {
            canvas_ = standIn_->CreateCanvas ? standIn_->CreateCanvas(standIn_->Caps) : new TCanvas;
            canvas_->AdoptFontResolution(standIn_->Caps.LogPixelsY);
        } else {
            canvas_ = new TPrinterCanvas(this);
            // Handle() binds only when it creates the DC, so the explicit BindCanvas covers a DC
            // that already existed.
            Handle();
            BindCanvas();
        }
    }
    return canvas_;
}

int TPrinter::DeviceCaps(int index) {
    CheckPrinter();
    if (!standIn_) return GetDeviceCaps(Handle(), index);
    const TPrinterDeviceCaps& caps = standIn_->Caps;
    switch (index) {
    case LOGPIXELSX: return caps.LogPixelsX;
    case LOGPIXELSY: return caps.LogPixelsY;
    case PHYSICALWIDTH: return caps.PhysicalWidth;
    case PHYSICALHEIGHT: return caps.PhysicalHeight;
    case PHYSICALOFFSETX: return caps.PhysicalOffsetX;
    case PHYSICALOFFSETY: return caps.PhysicalOffsetY;
    case HORZRES: return caps.HorzRes;
    case VERTRES: return caps.VertRes;
    default: return GetDeviceCaps(Canvas()->Handle(), index);
    }
}

TPrinterOrientation TPrinter::Orientation() {
    CheckPrinter();
    if (standIn_) return standInOrientation_;
    const DEVMODEA* mode = DevMode();
    // Landscape only when the mode marks the orientation field as valid.
    return mode && (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE
               ? poLandscape
               : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
    // Setting the current orientation is allowed even during a job; only a change is refused.
    if (orientation == Orientation()) return;
    CheckNotPrinting();
    if (standIn_) {
        standInOrientation_ = orientation;
        return;
    }
    if (DEVMODEA* mode = DevMode()) {
        mode->dmOrientation = orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        mode->dmFields |= DM_ORIENTATION;
        // The DC is freed so the next one is created with the new orientation.
        FreeDC();
    }
}

int TPrinter::Copies() {
    CheckPrinter();
    const DEVMODEA* mode = DevMode();
    return mode && (mode->dmFields & DM_COPIES) ? mode->dmCopies : 1;
}

void TPrinter::SetCopies(int copies) {
    CheckPrinter();
    CheckNotPrinting();
    if (DEVMODEA* mode = DevMode()) {
        // Truncated to short, the DEVMODE field's type.
        mode->dmCopies = static_cast<short>(copies);
        mode->dmFields |= DM_COPIES;
        FreeDC();
    }
}

// The job runs from before StartDoc on: the abort procedure already lets the application's
// messages run inside it, and what they start must see a job running (a second BeginDoc on the
// same device context, a command that would change what the job prints).
void TPrinter::BeginDoc() {
    CheckNotPrinting();
    CheckPrinter();
    // The canvas, and with it the DC, is obtained before the job is flagged, so a failure there
    // leaves no job marked as running.
    TCanvas* canvas = Canvas();
    printing_ = true;
    aborted_ = false;
    pageNumber_ = 1;
    if (!standIn_) {
        try {
            StartJob();
        } catch (...) {
            // A failed start undoes the job state before the exception leaves.
            printing_ = false;
            pageNumber_ = 0;
            throw;
        }
    }
    canvas->Refresh();
}

void TPrinter::StartJob() {
    HDC dc = Handle();
    // The abort procedure is installed before StartDocA so the system can call it while the job
    // starts.
    SetAbortProc(dc, PrinterAbortProc);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title_.c_str();
    TFPUControlGuard driverCall;
    if (StartDocA(dc, &doc) <= 0) throw EPrinter("Printing could not be started");
    // Opens page 1, which NewPage or EndDoc will end.
    StartPage(dc);
}

// The system calls the abort procedure only as the job starts (Wine does): the end of every
// page lets the application's messages run too, so that the window repaints during a long job
// and the commands chosen meanwhile meet the running job (which refuses them) rather than run
// after it. A message that ended the job leaves no page to end.
void TPrinter::EndPageAfterMessages() {
    if (!printing_) throw EPrinter(kNotPrinting);
    PumpApplicationMessages();
    // Checked again because a message handler may have called Abort or EndDoc.
    if (!printing_) throw EPrinter(kNotPrinting);
}

void TPrinter::NewPage() {
    EndPageAfterMessages();
    if (!standIn_) {
        TFPUControlGuard driverCall;
        ::EndPage(dc_);
        StartPage(dc_);
    }
    ++pageNumber_;
    canvas_->Refresh();
}

// The spooler hands the job to the print service only at the end of the document: a service
// that is gone or refuses jobs fails here, and the job is lost, so that is reported.
void TPrinter::EndDoc() {
    EndPageAfterMessages();
    bool handedOver = true;
    if (!standIn_) {
        TFPUControlGuard driverCall;
        ::EndPage(dc_);
        if (!aborted_) handedOver = ::EndDoc(dc_) > 0;
    }
    // The state is reset before any throw, so the printer can start a new job even when hand-over
    // failed.
    printing_ = false;
    aborted_ = false;
    pageNumber_ = 0;
    if (!handedOver) throw EPrinter(kJobNotHandedOver);
}

void TPrinter::Abort() {
    if (!printing_) throw EPrinter(kNotPrinting);
    if (!standIn_) {
        TFPUControlGuard driverCall;
        // Cancels the spooled job; aborted_ stays set until the next BeginDoc.
        AbortDoc(dc_);
    }
    aborted_ = true;
    printing_ = false;
    pageNumber_ = 0;
}

void TPrinter::GetPrinter(char* device, char* driver, char* port, HGLOBAL& deviceMode) {
    CheckPrinter();
    const Device& current = devices_[index_];
    // Copies at most 128 characters plus the terminator, so each buffer needs 129 bytes.
    lstrcpynA(device, current.name.c_str(), 129);
    lstrcpynA(driver, current.driver.c_str(), 129);
    lstrcpynA(port, current.port.c_str(), 129);
    deviceMode = nullptr;
    if (const DEVMODEA* mode = DevMode()) {
        // The mode goes into a new zero-filled movable block that the caller then owns; it stays
        // null when no mode exists.
        deviceMode = GlobalAlloc(GHND, devMode_.size());
        if (void* target = GlobalLock(deviceMode)) {
            memcpy(target, mode, devMode_.size());
            GlobalUnlock(deviceMode);
        }
    }
}

void TPrinter::SetPrinter(const char* device, const char* driver, const char* port,
                          HGLOBAL deviceMode) {
    CheckNotPrinting();
    LoadPrinters();
    int index = printers_->IndexOf(device);
    if (index < 0) {
        // An unknown device becomes a new entry, and its list index matches its place in devices_.
        devices_.push_back({device, driver ? driver : "", port ? port : ""});
        index = printers_->Add(device);
    }
    const auto* mode = deviceMode ? static_cast<const DEVMODEA*>(GlobalLock(deviceMode)) : nullptr;
    SelectPrinter(index, mode);
    // SelectPrinter copies the mode, so the block is unlocked right after.
    if (mode) GlobalUnlock(deviceMode);
}

TPrinter* Printer() {
    if (!thePrinter) thePrinter = new TPrinter;
    return thePrinter;
}

TPrinter* SetPrinter(TPrinter* printer) {
    TPrinter* previous = thePrinter;
    // Ownership of both instances stays with the caller; nothing here deletes the previous one.
    thePrinter = printer;
    return previous;
}
