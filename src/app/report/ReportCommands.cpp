// The report's commands: Test Results, Print Preview and the hidden Print to PDF paint the
// report for the preview first, then again for the printer or a PDF file at the user's choice.
#include "Preferences.h"
#include "PreviewDialog.h"
#include "PePDFR1.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "ReportPainter.h"
#include "cl_dialogs.h"
#include "cl_printer.h"

namespace {

const char* const NoDataText = "There is no data in the monitor to view";
const char* const PrintingText = "Cannot print now. Printing in process.";

bool TestLoaded() {
    if (Monitor->CF1 != 0) return true;
    Application->MessageBox(NoDataText, "Message", MB_OK);
    return false;
}

// Where a PDF page would be cut short, the file is not written: the paper's size is said.
void RefusePaperLargerThanAPdfPage(double inchesAcross, double inchesDown) {
    const double mostInches = pepdf::MaxWrittenPagePoints / 72;
    if (inchesAcross <= mostInches && inchesDown <= mostInches) return;
    throw EPaperRefused(Format("The paper is %.2f by %.2f inches, and a PDF page is at most %.0f "
                               "inches on a side: the report is not written to a PDF file on it. "
                               "Choose a smaller paper in File > Print Setup.",
                               inchesAcross, inchesDown, mostInches));
}

// A paper the report cannot be put on refuses the command with the reason, captioned as the
// program's other refusals; the application's title and error icon stay for unexpected errors.
template <class Command> void RefusingUnfitPaper(Command&& command) {
    try {
        command();
    } catch (const EPaperRefused& refusal) {
        Application->MessageBox(refusal.Message(), "Message", MB_OK | MB_ICONWARNING);
    }
}

// The name the user chose, ending in exactly ".pdf".
AnsiString WithPdfExtension(const AnsiString& fileName) {
    const int length = fileName.Length();
    if (length >= 4 && fileName.SubString(length - 3, 4) == ".pdf") return fileName;
    return fileName + ".pdf";
}

}  // namespace

void TRadonMainForm::TestResults1Click(TObject*) {
    if (!TestLoaded() || !CheckDefaultPrinter() || !PrintDialog->Execute()) return;
    if (!PrinterFree("Warning", MB_ICONEXCLAMATION)) return;
    Printer()->SetTitle("Radon Report");
    RefusingUnfitPaper([this] { PreviewReport(); });
}

void TRadonMainForm::PrintPreview1Click(TObject*) {
    if (!TestLoaded() || !PrinterFree("Warning", MB_ICONEXCLAMATION)) return;
    Printer()->SetOrientation(poPortrait);
    RefusingUnfitPaper([this] { PreviewReport(); });
}

// Hidden in the menu; checks as the preview's PDF button path does.
void TRadonMainForm::PrinttoPDF1Click(TObject*) {
    if (!TestLoaded() || !PrinterFree("Message", 0)) return;
    Printer()->SetOrientation(poPortrait);
    frmPrintPreview->PDFSpeedButtonClick(nullptr);
    if (!frmPrintPreview->PrintToPDF) return;
    PictureFailureNotices.StartCommand();
    UsePrintFactor();
    RefusingUnfitPaper([this] { PrintReportToPdf(); });
}

void TRadonMainForm::PrintSetup1Click(TObject*) { PrinterSetupDialog->Execute(); }

bool TRadonMainForm::PrinterFree(const char* caption, UINT icon) {
    if (!Printer()->Printing()) return true;
    Application->MessageBox(PrintingText, caption, MB_OK | icon);
    return false;
}

bool TRadonMainForm::CheckDefaultPrinter() {
    if (Printer()->PrinterIndex() != -1) return true;
    MessageDlg("No Default Printer", mtInformation, {mbOK}, 0);
    return false;
}

// The preview shows the pictures at their size on paper: the printer's scale, in screen
// pixels, rather than one screen pixel per picture pixel.
void TRadonMainForm::PreviewReport() {
    PictureFailureNotices.StartCommand();
    frmPrintPreview->SetupPreviewTarget(ReportTarget);
    ReportScale = frmPreferences->PrintFactor * frmPrintPreview->ScreenPerPrinterX;
    ReportScaleDown = frmPreferences->PrintFactor * frmPrintPreview->ScreenPerPrinterY;
    PaintReport();
    frmPrintPreview->AddLastPage();
    // The preview's zooms paint the same report on targets of its own, at the preview's scale.
    frmPrintPreview->PaintReportAgain = [this](const TReportTarget& target) {
        const TReportTarget preview = ReportTarget;
        ReportTarget = target;
        try {
            PaintReport();
        } catch (...) {
            ReportTarget = preview;
            throw;
        }
        ReportTarget = preview;
    };
    if (!frmPrintPreview->Execute()) return;
    UsePrintFactor();
    if (frmPrintPreview->PrintToPDF)
        PrintReportToPdf();
    else
        PrintReportOnPrinter();
}

void TRadonMainForm::UsePrintFactor() {
    ReportScale = ReportScaleDown = frmPreferences->PrintFactor;
}

// A failure while painting gives the job up, so that the printer takes the next one.
void TRadonMainForm::PrintReportOnPrinter() {
    frmPrintPreview->SetupPrinterTarget(ReportTarget);
    TPrinter* printer = Printer();
    printer->BeginDoc();
    try {
        PaintReport();
    } catch (...) {
        if (printer->Printing()) printer->Abort();
        throw;
    }
    printer->EndDoc();
}

// A failure before the last page is closed gives the document up, writing nothing; a failed
// save ends the document inside EndDoc. The component's failures say what failed, the engine's
// message why (a failed BeginDoc says no more than "Error in BeginDoc!"): the user sees both.
void TRadonMainForm::PrintReportToPdf() {
    PdfEngineReason = AnsiString();
    try {
        try {
            SetupPdfTarget();
            PaintReport();
            PePDFPrinter->EndPage();
        } catch (...) {
            PePDFPrinter->AbandonDocument();
            throw;
        }
        PePDFPrinter->EndDoc();
    } catch (Exception& failure) {
        if (!PdfEngineReason.IsEmpty() && failure.Message().Pos(PdfEngineReason) == 0)
            failure.SetMessage(failure.Message() + "\n" + PdfEngineReason);
        throw;
    }
}

void TRadonMainForm::PePDFPrinterError(TObject*, int, const AnsiString& text) {
    PdfEngineReason = text;
}

// A PDF page is the printer's whole sheet at the printer's resolution.
void TRadonMainForm::SetupPdfTarget() {
    TPrinter* printer = Printer();
    PrinterDpiX = printer->DeviceCaps(LOGPIXELSX);
    PrinterDpiY = printer->DeviceCaps(LOGPIXELSY);
    PhysicalWidth = static_cast<float>(printer->DeviceCaps(PHYSICALWIDTH));
    PhysicalHeight = static_cast<float>(printer->DeviceCaps(PHYSICALHEIGHT));
    RefusePaperLargerThanAPdfPage(PhysicalWidth / PrinterDpiX, PhysicalHeight / PrinterDpiY);
    RefusePageTooShortForTheReport(static_cast<int>(PhysicalHeight), PrinterDpiY);
    PePDFPrinter->SetFilename(WithPdfExtension(frmPrintPreview->SaveDialog->FileName()));
    PePDFPrinter->CanvasReference = perefPrinter;
    PePDFPrinter->BeginDoc();
    ReportTarget.PageWidth = static_cast<int>(PhysicalWidth);
    ReportTarget.PageHeight = static_cast<int>(PhysicalHeight);
    ReportTarget.NewPage = [this] { PdfNewPage(); };
    PePDFPrinter->StartPage(ReportTarget.PageWidth, ReportTarget.PageHeight, PrinterDpiX,
                            PrinterDpiY, 0);
    ReportTarget.Canvas = PePDFPrinter->GetCanvas();
}

void TRadonMainForm::PdfNewPage() {
    PePDFPrinter->EndPage();
    PePDFPrinter->StartPage(ReportTarget.PageWidth, ReportTarget.PageHeight, PrinterDpiX,
                            PrinterDpiY, 0);
    ReportTarget.Canvas = PePDFPrinter->GetCanvas();
}
