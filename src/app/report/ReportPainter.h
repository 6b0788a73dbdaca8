// The inspection report painted in one pass on the main window's page target: cover, first
// page with the chart, data table, closing block, risk and protocol texts and pictures.
#pragma once

#include <memory>
#include <vector>

#include "ReportPicture.h"
#include "cl_graphics.h"

class TRadonMainForm;
class TRadon;
class TfrmPreferences;

// The text lines of a page: the line pitch is the page's height divided by them.
inline constexpr int ReportLinesPerPage = 60;

// Refuses, with the reason and before anything is drawn, paper whose page the report's lines do
// not fit: a page `pixelsHigh` printer pixels high at `pixelsPerInch`.
void RefusePageTooShortForTheReport(int pixelsHigh, int pixelsPerInch);

// Printed for the monitor's clock and firmware when the test was opened from a file.
inline constexpr const char* NotAvailableText = "Not Available";

// One painting: reads the shown test, the preferences and the main window's fields, and draws
// on ReportTarget, asking it for the canvas at every use. Leaves the last page open.
class TReportPainter {
public:
    explicit TReportPainter(TRadonMainForm& form);
    ~TReportPainter();
    void Paint();
    // The pictures left out of the painting, each once.
    const std::vector<TPictureFailure>& Failures() const { return failures_; }

private:
    // Page flow and the pieces every page shares (ReportPainter.cpp).
    TCanvas* Canvas() const;
    void StartWithNewCanvasTools();
    void ClearTextBackground();
    void NewPage();
    int X(double fraction) const;
    int XF(float fraction) const;
    int Y(int line) const;
    int LinesOfLetterHead() const { return letterHead_ / pitch_; }
    void Text(double fraction, const AnsiString& text);
    void TextF(float fraction, const AnsiString& text);
    // Draws `text` at `x`, or one space after a text drawn before it on the line at `y` that
    // reaches past `x`.
    void PlaceText(int x, int y, const AnsiString& text);
    void SetFont(int size, const TFontStyles& style);
    void SetStyle(const TFontStyles& style);
    // The pages' plain and bold type, and their numbers: `value` in fixed-point notation with
    // `digits` decimals of `precision` significant digits.
    static inline const TFontStyles Plain{};
    static inline const TFontStyles Bold{fsBold};
    static AnsiString Fixed(double value, int precision, int digits);
    void RuleAt(int y);
    void DrawLogo();
    void DrawPageNumber();
    // The picture stretched into `rect`, through a bitmap of the part of `rect` on the page;
    // a picture that fails to draw is left out and noted as `name`.
    void DrawPicture(TPicture* picture, const TRect& rect, const AnsiString& name);
    // A picture scaled by the report scale, drawn when its page is done: where it would cover
    // a text, the chart, the footer or run off the page, it is shrunk toward its anchor.
    void PlaceScaledPicture(TPicture* picture, const TPicturePlace& place, const AnsiString& name);
    void DrawPlacedPictures();
    void Take(const TRect& rect) { taken_.push_back(rect); }
    // False when `picture` holds nothing to draw, and, noted as left out, when the print factor
    // gives it no size on paper or one beyond any page; with `spansItsPlace` its width is a span
    // of the page and only its height is scaled. `name` is how the user knows it.
    bool DrawnOnPaper(TPicture* picture, bool spansItsPlace, const AnsiString& name);
    // A side of a picture drawn on paper, in target pixels: `pictureSide` times `scale`.
    static double ScaledSide(int pictureSide, double scale);
    void NoteLeftOut(const AnsiString& name, const AnsiString& reason);
    bool RiskOrProtocols() const;
    bool AnyPictureChecked() const;

    // Cover and first page (ReportFirstPage.cpp).
    void PaintCoverPage();
    void PaintCoverCompany();
    void PaintFirstPage();
    // The letter head's space in page pixels; 0, noted as left out, when it would leave the
    // chart too little room.
    int LetterHeadOffset();
    bool LetterHeadLeavesTheChartItsRoom(float space);
    // The line of the first page's last text, laid out as painted, nothing drawn.
    int FirstPageLastLine();
    void PaintFirstPageTexts();
    void PaintHeaderImage();
    void PaintIdentity();
    void PaintCompanyColumn(int& line);
    void PaintCustomerColumns(int& line);
    void PaintSiteConditions();
    void PaintTestSummary();
    void PaintFirstPageSignature();
    void PaintChart();

    // Data table, closing block, risk and protocol texts, pictures (ReportDataPages.cpp).
    void PaintDataTable();
    void PaintDayHeader(int reading);
    void PaintReading(int reading);
    void PaintClosingBlock();
    void PaintClosingSignature(int signatureY);
    void PaintRiskAndProtocols();
    void PaintRiskInformation();
    void PaintProtocols();
    void PaintPictures();

    // A text drawn on the current page: its line, its start and the end of its last word
    // followed by a space, where the next text of the line may start.
    struct TPlacedText {
        int Y, Left, Next;
    };
    struct TScaledPicture {
        TPicture* Picture;
        TPicturePlace Place;
        AnsiString Name;
    };

    TRadonMainForm& form_;
    TRadon& monitor_;
    TfrmPreferences& prefs_;
    std::unique_ptr<TBitmap> logo_;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 1;
    int letterHead_ = 0;
    // While set, texts are laid out on their lines but not drawn.
    bool layingOut_ = false;
    int line_ = 1;
    int page_ = 1;
    double intervalDays_ = 0;
    double totalHours_ = 0;
    double readingTime_ = 0;
    int lastHeaderDay_ = 0;
    std::vector<TPlacedText> placed_;
    // What the current page shows where no picture may go: texts, chart, logo, pictures.
    std::vector<TRect> taken_;
    std::vector<TScaledPicture> scaledPictures_;
    std::vector<TPictureFailure> failures_;
};
