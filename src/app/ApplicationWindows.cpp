#include "ApplicationWindows.h"

#include "ErrorCodes.h"
#include "MonitorErrorDisplay.h"
#include "Preferences.h"
#include "PreviewDialog.h"
#include "RadonMainForm.h"
#include "cl_forms.h"
#include "cl_printer.h"

namespace {

// A print job runs the application's messages as the message loop does: keys go through the
// application's key handling (Tab, Enter, Esc) and its OnMessage sees them.
void InstallPrinterMessagePump() {
    PrinterMessagePump = [] { Application->ProcessMessages(); };
}

}  // namespace

void CreateApplicationWindows() {
    InstallMonitorErrorDisplay();
    InstallPrinterMessagePump();
    Application->CreateForm(RadonMainForm);
    Application->CreateForm(frmPrintPreview);
    Application->CreateForm(frmPreferences);
    Application->CreateForm(ErrorCodesForm);
}
