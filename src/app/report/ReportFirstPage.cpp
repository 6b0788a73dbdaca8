// The report's optional cover page and its first page: identity, company, billing and site
// columns, site conditions, test summary, signature, footer and the chart.
#include <cmath>

#include "Preferences.h"
#include "Radon.h"
#include "RadonAverages.h"
#include "RadonMainForm.h"
#include "ReportPainter.h"
#include "SettingsFile.h"
#include "TestDataFile.h"
#include "UiCheckBox.h"
#include "UiComboBox.h"
#include "UiEdit.h"
#include "UiRadioGroup.h"
#include "cl_datetime.h"
#include "cl_number.h"
#include "cl_printer.h"
#include "cl_sys.h"

namespace {

const TFontStyles BoldItalic{fsBold, fsItalic};
constexpr int CompanyHeadingLine = 6;

bool IsNone(const AnsiString& text) { return text.Trim() == "None"; }

AnsiString Trimmed(TUiEdit* edit) { return edit->GetText().Trim(); }

bool Present(TUiEdit* edit) { return !Trimmed(edit).IsEmpty(); }

// The chosen item of a drop-down list; the list keeps it before it has a window, its text
// does not.
AnsiString ChosenItem(TUiComboBox* list) {
    const int index = list->ItemIndex();
    return index < 0 ? AnsiString() : list->Items()->Strings(index);
}

// "city, state-zip" of an address, the state and zip only when the state is present.
AnsiString CityLine(const TAddressEdits& edits) {
    AnsiString line = Trimmed(edits[3]);
    if (Present(edits[4])) line += ", " + Trimmed(edits[4]) + "-" + Trimmed(edits[5]);
    return line;
}

// A time of the test in `format`; "Not Available" for a test opened from a file without
// readings, which holds no start.
AnsiString TestTimeText(const TRadonMainForm& form, const TRadon& monitor, TDateTime time,
                        const char* format) {
    return StartTimeKnown(monitor, form.TestFromMonitor) ? FormatDateTime(format, time)
                                                         : AnsiString(NotAvailableText);
}

// An average with its unit, or "n/a" as on the screen when the test cannot give it.
AnsiString AverageWithUnit(double value, bool known, const AnsiString& unit) {
    return known ? AverageText(value, true) + " " + unit : AverageText(value, false);
}

// The chart's top, `chartLine` two lines below the exposure time, on a page `height` high with
// lines `pitch` apart below a letter head of `letterHead`: the line's top, or where that lies
// above 48 % of the page, four lines lower without the letter head.
double ChartTop(int chartLine, double letterHead, int pitch, int height) {
    const double top = static_cast<double>(chartLine) * pitch + letterHead;
    return top / height < 0.48 ? static_cast<double>(chartLine + 4) * pitch : top;
}

// The letter head's offset on a page `height` pixels high, measured on the printer's paper for
// every target, in double precision: the float space times the pixels per inch may lie just
// below a whole number that single precision rounds up to.
double LetterHeadPixels(int height, double space) {
    TPrinter* printer = Printer();
    const double paperInches =
        static_cast<double>(printer->DeviceCaps(PHYSICALHEIGHT)) / printer->DeviceCaps(LOGPIXELSY);
    return std::trunc(std::trunc(height / paperInches) * space);
}

AnsiString CompanyCityLine(const TRadon& monitor) {
    AnsiString line = monitor.City.Trim();
    if (!IsNone(monitor.State)) line += ", " + monitor.State.Trim() + "-" + monitor.Zip.Trim();
    return line;
}

}  // namespace

void TReportPainter::PaintCoverPage() {
    Canvas()->Font()->SetSize(10);
    const int top = static_cast<int>(0.03 * height_);
    const int bottom = static_cast<int>(top + 0.35 * height_);
    DrawPicture(form_.Image1->Picture(), TRect(X(0.2), top, X(0.8), bottom), SlotPictureName(1));
    Canvas()->MoveTo(X(0.1), bottom + 5);
    Canvas()->LineTo(X(0.9), bottom + 5);

    line_ = 30;
    SetFont(11, Bold);
    Text(0.1, "Site Address:");
    SetStyle(Plain);
    const TAddressEdits site = form_.SiteEdits();
    for (TUiEdit* address : {site[1], site[2]}) {
        if (!Present(address)) continue;
        ++line_;
        Text(0.1, Trimmed(address));
    }
    AnsiString cityLine = Trimmed(site[3]);
    if (Present(site[4])) cityLine += ", " + Trimmed(site[4]);
    if (Present(site[5])) cityLine += "-" + Trimmed(site[5]);
    ++line_;
    Text(0.1, cityLine);

    line_ += 2;
    SetStyle(Bold);
    Text(0.1, "Inspection Date:");
    SetStyle(Plain);
    ++line_;
    Text(0.1, TestTimeText(form_, monitor_, monitor_.StartTime + totalHours_ * OneHour,
                           "mmmm dd, yyyy"));

    line_ += 2;
    if (Present(form_.CustomerNameEdit)) {
        SetStyle(Bold);
        Text(0.1, "Report Prepared For:");
        SetStyle(Plain);
        ++line_;
        Text(0.1, Trimmed(form_.CustomerNameEdit));
    }
    line_ += 2;
    PaintCoverCompany();
}

void TReportPainter::PaintCoverCompany() {
    SetStyle(Bold);
    Text(0.1, "Report Prepared By:");
    SetStyle(Plain);
    auto next = [this](const AnsiString& text) {
        ++line_;
        Text(0.1, text);
    };
    if (!IsNone(monitor_.CompanyName)) next(monitor_.CompanyName);
    if (!IsNone(monitor_.Address1))
        next(monitor_.Address1.Trim() + " " + monitor_.Address2.Trim());
    next(CompanyCityLine(monitor_));
    if (!IsNone(monitor_.PhoneNumber)) next("Phone Number: " + monitor_.PhoneNumber.Trim());

    line_ += 2;
    SetStyle(Bold);
    Text(0.1, "Inspector:");
    SetStyle(Plain);
    AnsiString inspector;
    if (!prefs_.InspectorName.Trim().IsEmpty()) inspector = prefs_.InspectorName + ":";
    next(inspector + " #" + monitor_.LicenseNumber.Trim());
}

void TReportPainter::PaintFirstPage() {
    TFont* font = Canvas()->Font();
    font->SetSize(10);
    font->SetName("Times New Roman");
    font->SetColor(clBlack);
    font->SetPitch(fpFixed);
    letterHead_ = LetterHeadOffset();
    PaintHeaderImage();
    PaintFirstPageTexts();
    PaintFirstPageSignature();
    DrawLogo();
    DrawPageNumber();
    PaintChart();
}

// A space entered by hand in the settings file is kept as entered. Where it would squeeze the
// chart (down to nothing, or upside down below the footer), the chart would be lost without a
// word: such a space is told and the report laid out without it.
int TReportPainter::LetterHeadOffset() {
    const float space = prefs_.LetterHeadSpace;
    if (!(space > 0)) return 0;
    if (LetterHeadLeavesTheChartItsRoom(space))
        return static_cast<int>(LetterHeadPixels(height_, space));
    // Named by its fewest digits: the double of the 32-bit float would show 6.6 as
    // 6.59999990463257.
    failures_.push_back({"The letter head space of " + SingleNumberText(space) + " inches",
                         "It would leave the chart on the first page too little room.", "used"});
    return 0;
}

// The chart keeps at least the height it has without a letter head less what the largest space
// the preferences take (2 inches) takes. Decided on the printer's printable page, the printed
// job's, whatever the target: the preview, the PDF file and the printed job of one command meet
// the same printer, preferences and test, and so the same decision. With the chart its room,
// every text of the report also stays on its page.
bool TReportPainter::LetterHeadLeavesTheChartItsRoom(float space) {
    const int height = Printer()->PageHeight();
    const int pitch = height / ReportLinesPerPage;
    const int chartLine = FirstPageLastLine() + 2;
    const double lowestTop = ChartTop(chartLine, 0, pitch, height) +
                             LetterHeadPixels(height, MaxLetterHeadSpace);
    return ChartTop(chartLine, LetterHeadPixels(height, space), pitch, height) <= lowestTop;
}

int TReportPainter::FirstPageLastLine() {
    layingOut_ = true;
    PaintFirstPageTexts();
    layingOut_ = false;
    return line_;
}

// Title, identity, the company, billing and site columns, site conditions and test summary.
void TReportPainter::PaintFirstPageTexts() {
    line_ = 1;
    SetFont(12, BoldItalic);
    TextF(0.1f, "Continuous Radon Monitor");
    SetFont(10, Plain);
    PaintIdentity();

    line_ = CompanyHeadingLine;
    SetStyle(BoldItalic);
    TextF(0.1f, "Inspection Company");
    Text(0.45, "Billing Information");
    Text(0.7, "Site Information");
    SetStyle(Plain);
    int companyLine = line_, customerLine = line_;
    PaintCompanyColumn(companyLine);
    PaintCustomerColumns(customerLine);
    line_ = std::max(companyLine, customerLine);
    PaintSiteConditions();
    PaintTestSummary();
}

// At the top of the page, by its alignment; shrunk toward the top edge's point that the
// alignment keeps where it would cover a text.
void TReportPainter::PaintHeaderImage() {
    if (!FileExists(prefs_.HeaderImage)) return;
    TPicture* picture = prefs_.ImageHeaderImage->Picture();
    const AnsiString name = FilePictureName(prefs_.HeaderImage);
    if (!DrawnOnPaper(picture, false, name)) return;
    const double w = ScaledSide(picture->Width(), form_.ReportScale);
    const double h = ScaledSide(picture->Height(), form_.ReportScaleDown);
    const double top = static_cast<int>(0.01 * height_);
    TPicturePlace place{0, top, 0, std::trunc(h + top), 0, 0};
    switch (prefs_.HeaderImageAlignment) {
        case 0:
            place.Left = X(0.05);
            place.Right = std::trunc(w + place.Left);
            break;
        case 1:
            place.Left = std::trunc(0.5 * width_ - 0.5 * w);
            place.Right = std::trunc(w + place.Left);
            place.AnchorX = 0.5;
            break;
        default:
            place.Left = std::trunc(0.95 * width_ - w);
            place.Right = X(0.95);
            place.AnchorX = 1;
    }
    PlaceScaledPicture(picture, place, name);
}

// Model, serial number, calibration and the monitor's clock; a test opened from a file has
// no clock reading, so that line says so.
void TReportPainter::PaintIdentity() {
    line_ = 2;
    TextF(0.1f, "Model Number: ");
    TextF(0.23f, monitor_.ModelNumber);
    Text(0.45, "Serial Number: " + monitor_.SerialNumber);
    line_ = 3;
    TextF(0.1f, "Calibration Date: ");
    TextF(0.23f, monitor_.CalibrationDate);
    AnsiString factors = "CF: " + Fixed(monitor_.CF1, 3, 2);
    if (monitor_.ModelNumber == "6916") factors += ", " + Fixed(monitor_.CF2, 3, 2);
    Text(0.45, factors);
    line_ = 4;
    TextF(0.1f, "Monitor Time: ");
    const uint16_t* clock = monitor_.SystemTime;
    TextF(0.23f, !form_.TestFromMonitor
                     ? AnsiString(NotAvailableText)
                     : IntToStr(clock[1]) + "/" + IntToStr(clock[2]) + "/" + IntToStr(clock[0]) +
                           " " + IntToStr(clock[3]) + ":" + IntToStr(clock[4]));
}

void TReportPainter::PaintCompanyColumn(int& line) {
    auto next = [&](const AnsiString& text, bool floatColumn = true) {
        ++line;
        PlaceText(floatColumn ? XF(0.1f) : X(0.1), Y(line), text);
    };
    const AnsiString inspector = prefs_.InspectorName.Trim();
    if (!inspector.IsEmpty()) next(inspector);
    if (!IsNone(monitor_.CompanyName)) next(monitor_.CompanyName.Trim());
    if (!IsNone(monitor_.Address1)) next(monitor_.Address1.Trim());
    if (!IsNone(monitor_.Address2) && !monitor_.Address2.Trim().IsEmpty())
        next(monitor_.Address2.Trim());
    if (!IsNone(monitor_.City)) next(CompanyCityLine(monitor_));
    if (!IsNone(monitor_.PhoneNumber)) next("Phone Number: " + monitor_.PhoneNumber, false);
    if (!IsNone(monitor_.LicenseNumber)) next("License Number: " + monitor_.LicenseNumber, false);
}

// Rows of billing and site side by side; a row is drawn when its billing value is present.
void TReportPainter::PaintCustomerColumns(int& line) {
    const TAddressEdits billing = form_.BillingEdits(), site = form_.SiteEdits();
    auto row = [&](TUiEdit* present, const AnsiString& billingText, const AnsiString& siteText) {
        if (!Present(present)) return;
        ++line;
        PlaceText(X(0.45), Y(line), billingText);
        PlaceText(X(0.7), Y(line), siteText);
    };
    for (int field = 0; field < 3; ++field)
        row(billing[field], Trimmed(billing[field]), Trimmed(site[field]));
    row(billing[3], CityLine(billing), CityLine(site));
    row(billing[6], "Phone: " + Trimmed(billing[6]), "Phone: " + Trimmed(site[6]));
}

void TReportPainter::PaintSiteConditions() {
    const bool mitigation = prefs_.PrintMitigationSystemInstalledchk->GetChecked();
    if (!(prefs_.PrintAtomosphericConditions || prefs_.PrintWind || prefs_.PrintMonitorLocation ||
          prefs_.PrintStructureType || prefs_.PrintYearBuilt || prefs_.PrintSQFT || mitigation))
        return;
    line_ += 2;
    SetStyle(BoldItalic);
    Text(0.1, "Site & Condition");
    SetStyle(Plain);
    ++line_;
    if (prefs_.PrintWind) {
        Text(0.1, "Wind: ");
        Text(0.2, ChosenItem(prefs_.WindDirCB) + " " + ChosenItem(prefs_.WindSpeedCB));
    }
    if (prefs_.PrintAtomosphericConditions) {
        Text(0.45, "Atmospheric Condition: ");
        Text(0.62, ChosenItem(prefs_.AtomosphericConditionsCB));
    }
    ++line_;
    if (prefs_.PrintYearBuilt) {
        Text(0.1, "Year Built: ");
        Text(0.2, prefs_.YearBuildEdit->GetText());
    }
    if (prefs_.PrintStructureType) {
        Text(0.45, "Structure Type: ");
        Text(0.62, prefs_.StructureTypeEdit->GetText());
    }
    ++line_;
    Text(0.1, "Mitigation System: ");
    Text(0.24, !mitigation ? "Not Installed"
               : prefs_.radioMitigationWorking->ItemIndex() == 0 ? "Installed and working"
                                                                  : "Installed but not working");
    if (prefs_.PrintMonitorLocation) {
        Text(0.45, "Monitor Location: ");
        Text(0.62, prefs_.LocationEdit->GetText());
    }
    ++line_;
    if (prefs_.PrintSQFT) {
        Text(0.1, "SqFt: ");
        Text(0.2, prefs_.SqftEdit->GetText());
    }
}

void TReportPainter::PaintTestSummary() {
    line_ += 2;
    SetStyle(BoldItalic);
    Text(0.1, "Test Summary");
    if (prefs_.PrintSignatureOnFirstPage && FileExists(prefs_.DigitalSignature))
        Text(0.7, "Inspector Signature");
    SetStyle(Plain);
    const AnsiString unit = monitor_.UnitsIndex2String();
    const double endTime = monitor_.StartTime + totalHours_ * OneHour;
    const TRadonAverages known = ComputeRadonAverages(monitor_, form_.IntervalHours);
    ++line_;
    Text(0.1, "Start Time: ");
    Text(0.2, TestTimeText(form_, monitor_, monitor_.StartTime, "mm/dd/yyyy hh:nn"));
    if (prefs_.PrintOverallAverage) {
        Text(0.45, "Overall Avg: ");
        Text(0.54, AverageWithUnit(form_.OverallAverage, known.HasOverall, unit));
    }
    ++line_;
    Text(0.1, "End Time: ");
    Text(0.2, TestTimeText(form_, monitor_, endTime, "mm/dd/yyyy hh:nn"));
    if (prefs_.PrintEPAAverage) {
        Text(0.45, "EPA Avg: ");
        Text(0.54, AverageWithUnit(form_.EpaAverage, known.HasEpa, unit));
    }
    ++line_;
    Text(0.1, "Measurement Interval(hr): ");
    Text(0.31, monitor_.IntervalIndex2String());
    ++line_;
    const int days = static_cast<int>(totalHours_ * (1.0L / 24));
    const int hours = static_cast<int>(totalHours_ - days * 24.0);
    Text(0.1, "Exposure Time: ");
    Text(0.21, IntToStr(days) + " Days  " + IntToStr(hours) + " hrs");
}

// Right of the test summary, its bottom edge on the top of the line after the exposure time;
// shrunk toward its bottom left corner where it would cover a text or run off the page.
void TReportPainter::PaintFirstPageSignature() {
    if (!prefs_.PrintSignatureOnFirstPage || !FileExists(prefs_.DigitalSignature)) return;
    TPicture* picture = prefs_.ImageDigitalSignature->Picture();
    const AnsiString name = FilePictureName(prefs_.DigitalSignature);
    if (!DrawnOnPaper(picture, false, name)) return;
    const double w = ScaledSide(picture->Width(), form_.ReportScale);
    const double h = ScaledSide(picture->Height(), form_.ReportScaleDown);
    const double left = X(0.7);
    const double top = std::trunc(Y(line_ + 1) - h);
    PlaceScaledPicture(picture, {left, top, std::trunc(w + left), std::trunc(h + top), 0, 1}, name);
}

void TReportPainter::PaintChart() {
    line_ += 2;
    const int top = static_cast<int>(ChartTop(line_, letterHead_, pitch_, height_));
    const TRect chart(X(0.05), top, X(0.95), static_cast<int>(0.95 * height_));
    form_.PrintChart(Canvas(), chart);
    Take(chart);
}
