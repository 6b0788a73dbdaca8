// The report's page flow: geometry, fonts, footer with logo and page number, picture drawing,
// and the order of the pages.
#include "ReportPainter.h"

#include <algorithm>
#include <cmath>

#include "Preferences.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "RadonTexts.h"
#include "ReportPicture.h"
#include "UiCheckBox.h"
#include "cl_number.h"
#include "cl_sys.h"

namespace {

constexpr int LogoResource = 1000;
// The report's lines carry 10-point type, whose letters reach about 9 points from ascenders to
// descenders: lines closer than that print over each other.
constexpr double MinLinePoints = 9;

}  // namespace

// Paper under 60 pixels high gives no line pitch at all, and label paper one whose lines
// overlap. The paper is measured itself, in the printer's pixels: the preview's page, the
// printer's page at screen resolution, is a truncated product that lies just below the paper's
// size (7.50 inches of paper make a page of 7.49), and would refuse paper that prints.
void RefusePageTooShortForTheReport(int pixelsHigh, int pixelsPerInch) {
    const double inches = static_cast<double>(pixelsHigh) / pixelsPerInch;
    const double neededInches = MinLinePoints * ReportLinesPerPage / 72;
    if (inches >= neededInches && pixelsHigh >= ReportLinesPerPage) return;
    // The page's height is cut down to hundredths, the need (7.5 inches) is whole hundredths:
    // a page of 7.499 inches does not read as high as it needs to be.
    throw EPaperRefused(Format("The paper is too small for the report: its page is %.2f inches "
                               "high, and the report's %d lines of text need at least %.2f "
                               "inches. Choose a larger paper in File > Print Setup.",
                               std::floor(inches * 100) / 100, ReportLinesPerPage, neededInches));
}

void TRadonMainForm::PaintReport() {
    TReportPainter painter(*this);
    painter.Paint();
    PictureFailureNotices.Tell(painter.Failures());
}

TReportPainter::TReportPainter(TRadonMainForm& form)
    : form_(form), monitor_(*Monitor), prefs_(*frmPreferences) {}

TReportPainter::~TReportPainter() = default;

AnsiString TReportPainter::Fixed(double value, int precision, int digits) {
    return FloatToStrF(value, ffFixed, precision, digits);
}

void TReportPainter::Paint() {
    width_ = form_.ReportTarget.PageWidth;
    height_ = form_.ReportTarget.PageHeight;
    pitch_ = height_ / ReportLinesPerPage;
    logo_ = std::make_unique<TBitmap>();
    logo_->LoadFromResourceID(static_cast<HINSTANCE>(HInstance), LogoResource);
    const double hours = IntervalIndexHours(monitor_.IntervalIndex);
    totalHours_ = monitor_.NumMeasurements == 0 ? 0 : hours * (monitor_.NumMeasurements - 1);
    intervalDays_ = hours * OneHour;
    StartWithNewCanvasTools();
    if (prefs_.CreateCoverPage) {
        PaintCoverPage();
        NewPage();
    }
    PaintFirstPage();
    NewPage();
    PaintDataTable();
    DrawPageNumber();
    PaintClosingBlock();
    if (RiskOrProtocols()) {
        NewPage();
        line_ = 1;
        PaintRiskAndProtocols();
        DrawPageNumber();
        DrawLogo();
    }
    if (AnyPictureChecked()) {
        NewPage();
        Canvas()->Font()->SetSize(10);
        DrawLogo();
        line_ = 1;
        PaintPictures();
        DrawPageNumber();
    }
    DrawPlacedPictures();
}

TCanvas* TReportPainter::Canvas() const { return form_.ReportTarget.Canvas; }

// The font and pen of a new canvas: a canvas painted on before (the preview's page) still
// holds the first page's face and the risk text's pen, which the cover page would take over.
void TReportPainter::StartWithNewCanvasTools() {
    TFont font;
    TPen pen;
    Canvas()->Font()->Assign(&font);
    Canvas()->Pen()->Assign(&pen);
    ClearTextBackground();
}

// Texts are drawn without filling their cells: on paper whose lines lie closer than a cell is
// high (A5), each line's background would wipe out the descenders of the line above. A new page
// may come with a canvas of its own or a filled brush.
void TReportPainter::ClearTextBackground() { Canvas()->Brush()->SetStyle(bsClear); }

// The PDF file hands out a new canvas for every page, whose font and pen are the defaults: the
// next page is given the font and pen of the page before, so that the report's face holds on
// every page of every target, as the preview shows it.
void TReportPainter::NewPage() {
    DrawPlacedPictures();
    TFont font;
    font.SetPixelsPerInch(Canvas()->Font()->PixelsPerInch());
    font.Assign(Canvas()->Font());
    TPen pen;
    pen.Assign(Canvas()->Pen());
    form_.ReportTarget.NewPage();
    Canvas()->Font()->Assign(&font);
    Canvas()->Pen()->Assign(&pen);
    ClearTextBackground();
    placed_.clear();
    taken_.clear();
}

int TReportPainter::X(double fraction) const { return static_cast<int>(fraction * width_); }

int TReportPainter::XF(float fraction) const {
    return static_cast<int>(static_cast<double>(fraction) * width_);
}

int TReportPainter::Y(int line) const { return line * pitch_ + letterHead_; }

void TReportPainter::Text(double fraction, const AnsiString& text) {
    PlaceText(X(fraction), Y(line_), text);
}

void TReportPainter::TextF(float fraction, const AnsiString& text) {
    PlaceText(XF(fraction), Y(line_), text);
}

// The page's font decides the widths: a fixed-pitch face may be wider than the columns allow.
void TReportPainter::PlaceText(int x, int y, const AnsiString& text) {
    if (layingOut_) return;
    const int column = x;
    for (const TPlacedText& before : placed_)
        if (before.Y == y && before.Left <= column) x = std::max(x, before.Next);
    TCanvas* canvas = Canvas();
    canvas->TextOut(x, y, text);
    placed_.push_back({y, x, x + canvas->TextWidth(text.TrimRight() + " ")});
    const AnsiString ink = text.TrimRight();
    if (!ink.IsEmpty()) Take(TRect(x, y, x + canvas->TextWidth(ink), y + canvas->TextHeight(ink)));
}

void TReportPainter::SetFont(int size, const TFontStyles& style) {
    Canvas()->Font()->SetSize(size);
    Canvas()->Font()->SetStyle(style);
}

void TReportPainter::SetStyle(const TFontStyles& style) { Canvas()->Font()->SetStyle(style); }

void TReportPainter::RuleAt(int y) {
    Canvas()->MoveTo(X(0.1), y);
    Canvas()->LineTo(X(0.9), y);
}

// Lower right corner, an eighth of the page's width wide, in the bitmap's proportions.
void TReportPainter::DrawLogo() {
    const int right = width_ - X(0.02);
    const int bottom = height_ - static_cast<int>(0.02 * height_);
    const int left = right - right / 8;
    const int top = static_cast<int>(bottom - static_cast<double>(logo_->Height()) /
                                                  logo_->Width() * (right - left));
    const TRect rect(left, top, right, bottom);
    Canvas()->StretchDraw(rect, logo_.get());
    Take(rect);
}

void TReportPainter::DrawPageNumber() {
    const int bottom = height_ - static_cast<int>(0.02 * height_);
    const AnsiString number = IntToStr(page_);
    TCanvas* canvas = Canvas();
    canvas->Font()->SetSize(10);
    canvas->TextOut(X(0.5), bottom + 5, number);
    Take(TRect(X(0.5), bottom + 5, X(0.5) + canvas->TextWidth(number),
               bottom + 5 + canvas->TextHeight(number)));
    ++page_;
}

void TReportPainter::DrawPicture(TPicture* picture, const TRect& rect, const AnsiString& name) {
    const AnsiString reason =
        DrawReportPicture(Canvas(), picture, rect, TRect(0, 0, width_, height_));
    if (!reason.IsEmpty()) NoteLeftOut(name, reason);
}

void TReportPainter::NoteLeftOut(const AnsiString& name, const AnsiString& reason) {
    for (const TPictureFailure& failure : failures_)
        if (failure.Picture == name) return;
    failures_.push_back({name, reason});
}

// The print factor is the user's to enter by hand and is kept as entered: one that gives a
// picture no size on paper (0, below 0, or so small that the picture is less than a printer
// pixel) or one beyond any page would leave the picture out without a word. The paper decides
// for every target, so that the preview, the PDF file and the printed job of one command agree.
bool TReportPainter::DrawnOnPaper(TPicture* picture, bool spansItsPlace, const AnsiString& name) {
    if (picture->Graphic() == nullptr || picture->Graphic()->Empty()) return false;
    const double width = spansItsPlace ? 1 : picture->Width() * prefs_.PrintFactor;
    const double height = picture->Height() * prefs_.PrintFactor;
    const bool noSize = !(width >= 1 && height >= 1);
    if (!noSize && width <= MaxPlacedPictureSide && height <= MaxPlacedPictureSide) return true;
    NoteLeftOut(name, "At the print factor " + FloatToStr(prefs_.PrintFactor) +
                          " (settings file, section \"Print\", key \"PrintFactor\") it " +
                          (noSize ? "has no size on the page." : "is too large for any page."));
    return false;
}

// A picture drawn on paper takes at least a pixel of a coarser target (the preview's screen).
double TReportPainter::ScaledSide(int pictureSide, double scale) {
    return std::max(1.0, pictureSide * scale);
}

void TReportPainter::PlaceScaledPicture(TPicture* picture, const TPicturePlace& place,
                                        const AnsiString& name) {
    scaledPictures_.push_back({picture, place, name});
}

// Drawn after the page's texts, as they cover nothing of each other the order does not show.
void TReportPainter::DrawPlacedPictures() {
    for (const TScaledPicture& scaled : scaledPictures_) {
        const TRect rect = FitPicture(scaled.Place, taken_, TRect(0, 0, width_, height_));
        DrawPicture(scaled.Picture, rect, scaled.Name);
        Take(rect);
    }
    scaledPictures_.clear();
}

bool TReportPainter::RiskOrProtocols() const {
    return prefs_.PrintRiskInformation || prefs_.PrintUnderstandingResults;
}

bool TReportPainter::AnyPictureChecked() const {
    for (TUiCheckBox* box : {form_.cbPrintImage1, form_.cbPrintImage2, form_.cbPrintImage3,
                             form_.cbPrintImage4, form_.cbPrintImage5, form_.cbPrintImage6})
        if (box->GetChecked()) return true;
    return false;
}
