// The preview window over a painted report (paging, page number entry, zoom, the one-page
// case) and the report commands' outputs: nothing without a test or after a cancelled dialog,
// the PDF file's name and contents, and a painting failure that leaves printer and PDF free.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "PePDFR1.h"
#include "PreviewDialog.h"
#include "UiBitBtn.h"
#include "UiComboBox.h"
#include "UiEdit.h"
#include "UiLabel.h"
#include "UiPageControl.h"
#include "UiPanel.h"
#include "UiToolButton.h"
#include "cl_dialogs.h"
#include "cl_extctrls.h"
#include "cl_hooks.h"
#include "cl_printer.h"
#include "report_fixture.h"
#include "test_pump.h"
#include "text_ink.h"

namespace {

std::string FileStart(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string start(5, '\0');
    file.read(&start[0], 5);
    return file ? start : "";
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The text of the one box a refused command showed, with the program's caption and warning icon
// (never the application's title and error icon of an unexpected error).
AnsiString RefusalShown() {
    EXPECT_EQ(Boxes().size(), 1u);
    if (Boxes().empty()) return "";
    EXPECT_EQ(Boxes()[0].caption, "Message");
    EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
    return Boxes()[0].text;
}

class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        DefaultReportPreferences();
        // The chart filled from the default test, whatever an earlier test left in it.
        ShowTest(ShownTestSpec{});
        FeedShownTest();
        Boxes().clear();
        Hooks().ExecuteDialog = [this](TCommonDialog& dialog) {
            ++dialogs_;
            auto* save = dynamic_cast<TSaveDialog*>(&dialog);
            if (save && !pdfAnswer_.empty()) save->SetFileName(pdfAnswer_.c_str());
            return save ? !pdfAnswer_.empty() : printDialogAnswer_;
        };
        preview_ = frmPrintPreview;
        preview_->ZoomComboBox->SetItemIndex(2);
    }
    void TearDown() override { Hooks().ExecuteDialog = nullptr; }

    // The report of a shown test painted into the preview, as the commands' first pass does.
    void PaintPreview(uint16_t count) {
        ShownTestSpec spec;
        spec.Count = count;
        ShowTest(spec);
        preview_->SetupPreviewTarget(RadonMainForm->ReportTarget);
        RadonMainForm->ReportScale = RadonMainForm->ReportScaleDown = 1.0;
        RadonMainForm->PaintReport();
        preview_->AddLastPage();
    }
    // The zooms below 100 % painted again as the preview command has them painted.
    void PaintZoomsAsTheCommandDoes() {
        preview_->PaintReportAgain = [](const TReportTarget& target) {
            RadonMainForm->ReportTarget = target;
            RadonMainForm->PaintReport();
        };
    }
    void Enter(const char* text) {
        preview_->CurrPageEdit->SetText(text);
        char key = 13;
        preview_->CurrPageEditKeyPress(preview_->CurrPageEdit, key);
    }
    std::vector<bool> NavEnabled() const {
        return {preview_->FirstPageSpeedButton->Enabled(), preview_->PrevPageSpeedButton->Enabled(),
                preview_->NextPageSpeedButton->Enabled(), preview_->LastPageSpeedButton->Enabled()};
    }

    TfrmPrintPreview* preview_ = nullptr;
    int dialogs_ = 0;
    std::string pdfAnswer_;
    bool printDialogAnswer_ = true;
};

TEST_F(Preview, PagesThroughTheReportByButtonsAndTypedNumbers) {
    PaintPreview(101);
    const int count = static_cast<int>(preview_->Pages.size());
    ASSERT_GE(count, 4);
    ASSERT_LT(count, 9);
    bool ran = false;
    WhileModal([&] {
        ran = true;
        TfrmPrintPreview& p = *preview_;
        EXPECT_EQ(p.PageIndex, 0);
        EXPECT_EQ(p.CurrPageEdit->GetText(), "1");
        EXPECT_EQ(p.TotalPagesLabel->Caption(), IntToStr(count));
        EXPECT_EQ(p.CurrPrinterLabel->Caption(), "Current Printer:Test Printer");
        EXPECT_FALSE(p.CurrPageEdit->ReadOnly());
        EXPECT_EQ(NavEnabled(), (std::vector<bool>{false, false, true, true}));
        p.PrevPageSpeedButtonClick(nullptr);
        EXPECT_EQ(p.PageIndex, 0);
        p.NextPageSpeedButtonClick(nullptr);
        EXPECT_EQ(p.PageIndex, 1);
        EXPECT_EQ(NavEnabled(), (std::vector<bool>{true, true, true, true}));
        p.LastPageSpeedButtonClick(nullptr);
        p.NextPageSpeedButtonClick(nullptr);
        EXPECT_EQ(p.PageIndex, count - 1);
        EXPECT_EQ(NavEnabled(), (std::vector<bool>{true, true, false, false}));
        Enter("0");
        EXPECT_EQ(p.PageIndex, 0);
        Enter("9");
        EXPECT_EQ(p.PageIndex, count - 1);
        EXPECT_EQ(p.CurrPageEdit->GetText(), IntToStr(count));
        p.PrevPageSpeedButtonClick(nullptr);
        Enter("");
        EXPECT_EQ(p.PageIndex, count - 2);
        p.FirstPageSpeedButtonClick(nullptr);
        EXPECT_NO_THROW(Enter("99999999999")) << "typed digits beyond the integers";
        EXPECT_EQ(p.PageIndex, count - 1);
        Enter("00000000000000000002");
        EXPECT_EQ(p.PageIndex, 1);
        char letter = 'x', digit = '7';
        p.CurrPageEditKeyPress(p.CurrPageEdit, letter);
        p.CurrPageEditKeyPress(p.CurrPageEdit, digit);
        EXPECT_EQ(letter, 0);
        EXPECT_EQ(digit, '7');
        const int shown = p.PageIndex;
        EXPECT_THROW(Enter("1x"), EConvertError) << "a pasted text that is no number";
        EXPECT_EQ(p.PageIndex, shown);
        p.CloseSpeedButtonClick(nullptr);
    });
    EXPECT_FALSE(preview_->Execute()) << "Close prints nothing";
    EXPECT_TRUE(ran);
}

// The first preview paints on a fresh page, a later one on the page that the report before
// left in its first page's serif face.
TEST_F(Preview, TheCoverPageLooksTheSameInEveryPreview) {
    frmPreferences->CreateCoverPage = true;
    PaintPreview(10);
    ASSERT_GE(preview_->Pages.size(), 2u);
    const std::vector<std::string> first = PixelRows(preview_->Pages[0].get());
    PaintPreview(10);
    const std::vector<std::string> second = PixelRows(preview_->Pages[0].get());
    ASSERT_EQ(first.size(), second.size());
    int differing = 0;
    for (size_t y = 0; y < first.size(); ++y) differing += first[y] != second[y];
    EXPECT_EQ(differing, 0) << "rows of the cover page that differ";
}

TEST_F(Preview, ZoomsBetween200And50PercentAndCentresANarrowSheet) {
    PaintPreview(10);
    WhileModal([&] {
        TfrmPrintPreview& p = *preview_;
        TBitmap* page = p.imgPage->Picture()->Bitmap();
        for (int i = 0; i < 3; ++i) p.ZoomInSpeedButtonClick(nullptr);
        EXPECT_EQ(p.ZoomComboBox->ItemIndex(), 0);
        EXPECT_FALSE(p.ZoomInSpeedButton->Enabled());
        EXPECT_TRUE(p.ZoomOutSpeedButton->Enabled());
        EXPECT_EQ(p.imgPage->Width(), page->Width() * 2);
        EXPECT_EQ(p.imgPage->Left(), p.BaseImageLeft * 2);
        EXPECT_EQ(p.pnlPage->Width(), p.BasePanelWidth * 2);
        EXPECT_EQ(p.pnlPage->Left(), 0) << "a sheet wider than the window starts at the left";
        for (int i = 0; i < 5; ++i) p.ZoomOutSpeedButtonClick(nullptr);
        EXPECT_EQ(p.ZoomComboBox->ItemIndex(), 4);
        EXPECT_TRUE(p.ZoomInSpeedButton->Enabled());
        EXPECT_FALSE(p.ZoomOutSpeedButton->Enabled());
        EXPECT_EQ(p.imgPage->Height(), page->Height() / 2);
        EXPECT_EQ(p.pnlPage->Width(), p.BasePanelWidth / 2);
        EXPECT_EQ(p.pnlPage->Left(), (p.ScrollBox1->ClientWidth() - p.pnlPage->Width()) / 2);
        EXPECT_GT(p.pnlPage->Left(), 0);
        EXPECT_EQ(page->Width(), RadonMainForm->ReportTarget.PageWidth) << "the bitmap keeps its size";
        p.CloseSpeedButtonClick(nullptr);
    });
    preview_->Execute();
    EXPECT_EQ(preview_->ZoomComboBox->ItemIndex(), 4) << "the zoom stays for the next preview";
}

// Scrolls the preview's page area as its scroll bars do (SB_TOP, SB_BOTTOM, ...).
void Scroll(TfrmPrintPreview& p, UINT message, WPARAM where) {
    SendMessageA(p.ScrollBox1->Handle(), message, where, 0);
}

bool ScrollBarShown(TfrmPrintPreview& p, LONG bar) {
    return (GetWindowLongA(p.ScrollBox1->Handle(), GWL_STYLE) & bar) != 0;
}

// The whole sheet can be reached: scrolled to the top and left its corner is in the view's
// corner, scrolled to the bottom its bottom edge is the view's, and a bar is shown exactly
// where the sheet is larger than the view.
void ExpectTheWholeSheetReachable(TfrmPrintPreview& p) {
    TPanel* sheet = p.pnlPage;
    TScrollBox* box = p.ScrollBox1;
    const bool taller = sheet->Height() > box->ClientHeight();
    const bool wider = sheet->Width() > box->ClientWidth();
    EXPECT_EQ(ScrollBarShown(p, WS_VSCROLL), taller);
    EXPECT_EQ(ScrollBarShown(p, WS_HSCROLL), wider);
    Scroll(p, WM_VSCROLL, SB_TOP);
    Scroll(p, WM_HSCROLL, SB_TOP);
    EXPECT_EQ(sheet->Top(), 0) << "the top of the sheet";
    EXPECT_EQ(sheet->Left(), wider ? 0 : (box->ClientWidth() - sheet->Width()) / 2);
    Scroll(p, WM_VSCROLL, SB_BOTTOM);
    Scroll(p, WM_HSCROLL, SB_BOTTOM);
    EXPECT_EQ(sheet->Top() + sheet->Height(), taller ? box->ClientHeight() : sheet->Height());
    if (wider) {
        EXPECT_EQ(sheet->Left() + sheet->Width(), box->ClientWidth());
    }
}

// Each paper is previewed while the one before is still scrolled to its bottom right corner at
// the zoom left last; each zoom and page is left scrolled the same way for the next.
TEST_F(Preview, ScrollingReachesTheWholeSheetAfterEveryPaperAndZoomChange) {
    const Paper papers[] = {{"A4", 8.27, 11.69}, {"Letter", 8.5, 11}, {"A4", 8.27, 11.69},
                            {"Legal", 8.5, 14}};
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.Name);
        InstallPrinter(paper);
        PaintPreview(30);
        WhileModal([&] {
            TfrmPrintPreview& p = *preview_;
            for (int zoom : {0, 1, 2, 3, 4, 2, 0}) {
                SCOPED_TRACE(p.ZoomComboBox->Items()->Strings(zoom).c_str());
                p.ZoomComboBox->SetItemIndex(zoom);
                p.ZoomComboBoxChange(p.ZoomComboBox);
                ExpectTheWholeSheetReachable(p);
                p.NextPageSpeedButtonClick(nullptr);
                ExpectTheWholeSheetReachable(p);
                p.FirstPageSpeedButtonClick(nullptr);
            }
            p.CloseSpeedButtonClick(nullptr);
        });
        preview_->Execute();
    }
    InstallPrinter({"Letter", 8.5, 11});
}

// The sheet as the preview shows it now, painted into a bitmap of its size.
std::vector<std::string> ShownSheet(TfrmPrintPreview& p) {
    TBitmap shot;
    shot.SetPixelFormat(pf24bit);
    shot.SetSize(p.pnlPage->Width(), p.pnlPage->Height());
    p.pnlPage->PaintTo(shot.Canvas()->Handle(), 0, 0);
    return PixelRows(&shot);
}

int Brightness(const std::vector<std::string>& rows, int x, int y) {
    const auto* pixel = reinterpret_cast<const uint8_t*>(rows.at(y).data()) + 3 * x;
    return pixel[0] + pixel[1] + pixel[2];
}

// The dark pixels of `box` on the page (a stroke's ink) whose place on the sheet shrunk to
// `percent` shows no ink at all, as "x,y" texts. A page pixel's place there is its own times
// the zoom. The shown page is the page's size at the zoom, truncated: on a page of odd size its
// scale lies a hair below the zoom, and the painting, which rounds each place to a whole pixel,
// still puts it at the zoom's place, where the ratio of the two sizes, truncated, falls a pixel
// short of every even place.
std::vector<std::string> LostInk(const std::vector<std::string>& page, const TRect& box,
                                 const std::vector<std::string>& sheet, const TRect& shown,
                                 int percent) {
    std::vector<std::string> lost;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            if (Brightness(page, x, y) >= 3 * 96) continue;
            const int sx = shown.Left + x * percent / 100;
            const int sy = shown.Top + y * percent / 100;
            if (Brightness(sheet, sx, sy) >= 3 * 235)
                lost.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    return lost;
}

// The report painted into the preview as the commands' first pass does, with the ink of every
// text drawn on the preview's page bitmap recorded.
struct InkedPreview {
    TTextInkRecorder Recorder;
    HDC PageDc = nullptr;
    // The record's size at the end of each page.
    std::vector<size_t> PageEnds;

    explicit InkedPreview(TfrmPrintPreview& preview) {
        TRadonMainForm& form = *RadonMainForm;
        preview.SetupPreviewTarget(form.ReportTarget);
        PageDc = preview.imgPage->Picture()->Bitmap()->Canvas()->Handle();
        const std::function<void()> addPage = form.ReportTarget.NewPage;
        form.ReportTarget.NewPage = [this, addPage] {
            PageEnds.push_back(Recorder.Inks().size());
            addPage();
        };
        form.ReportScale = form.ReportScaleDown = 1.0;
        form.PaintReport();
        preview.AddLastPage();
        PageEnds.push_back(Recorder.Inks().size());
    }
    // The texts of page `page` (from 0) that left ink on the preview's page.
    std::vector<TTextInk> OnPage(size_t page) const {
        std::vector<TTextInk> inks;
        for (size_t i = page == 0 ? 0 : PageEnds[page - 1]; i < PageEnds[page]; ++i)
            if (Recorder.Inks()[i].Dc == PageDc) inks.push_back(Recorder.Inks()[i]);
        return inks;
    }
};

// At 50 % each screen pixel stands for four of the page: a stroke one pixel wide (the 4 of
// "42", the cover's rule) must leave grey there, never vanish with the rows and columns left out.
TEST_F(Preview, At50PercentEveryStrokeOfTheTextsAndTheCoverRuleStaysVisible) {
    frmPreferences->CreateCoverPage = true;
    ShowTest(ShownTestSpec{});
    RadonMainForm->SiteEdits()[1]->SetText("42 Elm Street");
    TRadonMainForm& form = *RadonMainForm;
    const InkedPreview painted(*preview_);
    ASSERT_GE(preview_->Pages.size(), 2u);
    const int height = form.ReportTarget.PageHeight, width = form.ReportTarget.PageWidth;
    const int ruleY = static_cast<int>(static_cast<int>(0.03 * height) + 0.35 * height) + 5;
    WhileModal([&] {
        TfrmPrintPreview& p = *preview_;
        p.ZoomComboBox->SetItemIndex(4);
        p.ZoomComboBoxChange(p.ZoomComboBox);
        for (int page = 0; page < 2; ++page) {
            SCOPED_TRACE(page == 0 ? "cover page" : "first page");
            const std::vector<std::string> full = PixelRows(p.Pages[page].get());
            const std::vector<std::string> sheet = ShownSheet(p);
            const TRect shown = p.imgPage->BoundsRect();
            std::vector<TTextInk> marks = painted.OnPage(page);
            if (page == 0)
                marks.push_back({"the rule", TRect(width / 10, ruleY, width * 9 / 10, ruleY + 1),
                                 painted.PageDc});
            ASSERT_GT(marks.size(), 10u);
            for (const TTextInk& mark : marks) {
                const std::vector<std::string> lost = LostInk(full, mark.Box, sheet, shown, 50);
                EXPECT_TRUE(lost.empty()) << "\"" << mark.Text << "\" loses " << lost.size()
                                          << " inked pixels, the first at " << lost[0];
            }
            p.NextPageSpeedButtonClick(nullptr);
        }
        p.CloseSpeedButtonClick(nullptr);
    });
    preview_->Execute();
    ASSERT_TRUE(std::any_of(painted.Recorder.Inks().begin(), painted.Recorder.Inks().end(),
                            [](const TTextInk& ink) { return ink.Text == "42 Elm Street"; }));
}

// The runs of adjoining columns of `box` that hold ink (darker than half) on `page`, each by the
// box of its ink.
std::vector<TRect> InkRuns(const std::vector<std::string>& page, const TRect& box) {
    std::vector<TRect> runs;
    for (int x = box.Left; x < box.Right; ++x) {
        int top = INT_MAX, bottom = INT_MIN;
        for (int y = box.Top; y < box.Bottom; ++y)
            if (Brightness(page, x, y) < 3 * 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        if (top == INT_MAX) continue;
        if (!runs.empty() && runs.back().Right == x)
            runs.back() = TRect(runs.back().Left, std::min(runs.back().Top, top), x + 1,
                                std::max(runs.back().Bottom, bottom));
        else
            runs.push_back(TRect(x, top, x + 1, bottom));
    }
    return runs;
}

// The decimal points of a figure drawn in `box`: marks no more than 2 pixels across and down
// that stand on the text's lower half, apart from the marks on either side.
std::vector<TRect> DecimalPoints(const std::vector<std::string>& page, const TRect& box) {
    const std::vector<TRect> runs = InkRuns(page, box);
    std::vector<TRect> points;
    for (size_t i = 1; i + 1 < runs.size(); ++i)
        if (runs[i].Width() <= 2 && runs[i].Height() <= 2 &&
            2 * runs[i].Top >= box.Top + box.Bottom)
            points.push_back(runs[i]);
    return points;
}

bool IsFigure(const std::string& text) {
    for (size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '.' && isdigit(static_cast<unsigned char>(text[i - 1])) &&
            isdigit(static_cast<unsigned char>(text[i + 1])))
            return true;
    return false;
}

// Whether `sheet` shows a decimal point near `at`, where the page's point lands give or take
// the letters' fitting at the smaller size: a dark mark of at most 2 x 2 pixels with no ink
// right above or below it and none on at least one side, so that no digit takes it in.
bool ShowsAPointNear(const std::vector<std::string>& sheet, TPoint at) {
    auto light = [&](int x, int y) { return Brightness(sheet, x, y) > 3 * 192; };
    for (int top = at.Y - 2; top <= at.Y + 2; ++top)
        for (int left = at.X - 3; left <= at.X + 3; ++left)
            for (int width = 1; width <= 2; ++width)
                for (int height = 1; height <= 2; ++height) {
                    bool dark = false, apart = true;
                    for (int x = left; x < left + width; ++x) {
                        apart = apart && light(x, top - 1) && light(x, top + height);
                        for (int y = top; y < top + height; ++y)
                            dark = dark || Brightness(sheet, x, y) < 3 * 128;
                    }
                    bool leftFree = true, rightFree = true;
                    for (int y = top; y < top + height; ++y) {
                        leftFree = leftFree && light(left - 1, y);
                        rightFree = rightFree && light(left + width, y);
                    }
                    if (dark && apart && (leftFree || rightFree)) return true;
                }
    return false;
}

// Below 100 % a figure reads as it prints: every decimal point of the first page's and the data
// table's figures that stands apart on the page shows as a dark mark of its own.
TEST_F(Preview, Below100PercentEveryDecimalPointOfAFigureStaysADarkMarkOfItsOwn) {
    ShowTest(ShownTestSpec{});
    TRadonMainForm& form = *RadonMainForm;
    const InkedPreview painted(*preview_);
    ASSERT_GE(preview_->Pages.size(), 2u);
    PaintZoomsAsTheCommandDoes();
    WhileModal([&] {
        TfrmPrintPreview& p = *preview_;
        for (int zoom : {3, 4}) {
            SCOPED_TRACE(p.ZoomComboBox->Items()->Strings(zoom).c_str());
            p.ZoomComboBox->SetItemIndex(zoom);
            p.FirstPageSpeedButtonClick(nullptr);
            for (int page = 0; page < 2; ++page) {
                SCOPED_TRACE(page == 0 ? "first page" : "data table");
                const std::vector<std::string> full = PixelRows(p.Pages[page].get());
                const std::vector<std::string> sheet = ShownSheet(p);
                const TRect shown = p.imgPage->BoundsRect();
                const int width = static_cast<int>(full[0].size() / 3);
                const int height = static_cast<int>(full.size());
                int points = 0;
                for (const TTextInk& ink : painted.OnPage(page)) {
                    if (!IsFigure(ink.Text)) continue;
                    for (const TRect& point : DecimalPoints(full, ink.Box)) {
                        ++points;
                        const TPoint at(shown.Left + point.Left * shown.Width() / width,
                                        shown.Top + point.Top * shown.Height() / height);
                        EXPECT_TRUE(ShowsAPointNear(sheet, at))
                            << "the point of \"" << ink.Text << "\" at " << point.Left << ","
                            << point.Top << " fades or touches its digits";
                    }
                }
                EXPECT_GT(points, 3);
                p.NextPageSpeedButtonClick(nullptr);
            }
        }
        p.CloseSpeedButtonClick(nullptr);
    });
    preview_->Execute();
    WhileModal([&] {
        EXPECT_TRUE(preview_->PaintReportAgain) << "the preview command paints its zooms";
        preview_->CloseSpeedButtonClick(nullptr);
    });
    form.PrintPreview1Click(nullptr);
}

// Whether `sheet` shows the strokes of an "F" in `area`: a stem as high as the letter, an arm
// along its top that reaches two pixels past the stem, and one across its middle, all dark. An
// "I" has the stem alone.
bool ShowsAnF(const std::vector<std::string>& sheet, const TRect& area) {
    auto dark = [&](int x, int y) { return Brightness(sheet, x, y) < 3 * 128; };
    int top = INT_MAX, bottom = INT_MIN;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (dark(x, y)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (bottom - top < 2) return false;
    int stem = INT_MIN;
    for (int x = area.Left; x < area.Right; ++x) {
        bool whole = true;
        for (int y = top; y <= bottom; ++y) whole = whole && dark(x, y);
        if (whole) stem = x;
    }
    if (stem == INT_MIN || !dark(stem + 1, top) || !dark(stem + 2, top)) return false;
    for (int y = top + 1; y < bottom; ++y)
        if (dark(stem + 1, y)) return true;
    return false;
}

// Whether the first two letters of the text whose ink lies in `box` on the page `page` stay
// apart on `sheet`, where `onSheet` places a page pixel: no bridge of solid ink (7/8 of black
// or more, 4-connected) runs from the first letter's columns to the second's. The letters are
// the first two runs of inked columns on the page. Letters joined by solid ink read as another
// ("Hags" for "Flags"); a grey touch where they lie less than a pixel apart does not.
bool FirstLettersApart(const std::vector<std::string>& page, const TRect& box,
                       const std::vector<std::string>& sheet,
                       const std::function<TPoint(int x, int y)>& onSheet) {
    auto inked = [&](int x) {
        for (int y = box.Top; y < box.Bottom; ++y)
            if (Brightness(page, x, y) < 3 * 128) return true;
        return false;
    };
    int x = box.Left;
    auto past = [&](bool ink) {
        while (x < box.Right && inked(x) == ink) ++x;
        return x;
    };
    const int firstLetter = past(false), gap = past(true), secondLetter = past(false);
    const int end = past(true);
    if (secondLetter == box.Right) return false;
    const TPoint topLeft = onSheet(firstLetter, box.Top), bottomRight = onSheet(end, box.Bottom);
    const int firstEnd = onSheet(gap, box.Top).X, secondStart = onSheet(secondLetter, box.Top).X;
    const TRect area(topLeft.X - 1, topLeft.Y - 1, bottomRight.X + 1, bottomRight.Y + 2);
    auto solid = [&](int x, int y) { return Brightness(sheet, x, y) < 3 * 32; };
    std::vector<TPoint> reached;
    std::vector<std::vector<bool>> seen(area.Height(), std::vector<bool>(area.Width()));
    auto reach = [&](int x, int y) {
        if (x < area.Left || x >= area.Right || y < area.Top || y >= area.Bottom) return;
        if (seen[y - area.Top][x - area.Left] || !solid(x, y)) return;
        seen[y - area.Top][x - area.Left] = true;
        reached.push_back(TPoint(x, y));
    };
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < firstEnd; ++x) reach(x, y);
    for (size_t i = 0; i < reached.size(); ++i) {
        const TPoint at = reached[i];
        if (at.X > secondStart) return false;
        reach(at.X + 1, at.Y);
        reach(at.X - 1, at.Y);
        reach(at.X, at.Y + 1);
        reach(at.X, at.Y - 1);
    }
    return true;
}

// The rows of `sheet` in `area` as text, a hexadecimal digit a pixel: its ink from 0 (white) to
// F (black).
std::string Drawing(const std::vector<std::string>& sheet, const TRect& area) {
    static const char levels[] = " 123456789ABCDEF";
    std::string drawing;
    for (int y = area.Top; y < area.Bottom; ++y) {
        drawing += "\n|";
        for (int x = area.Left; x < area.Right; ++x)
            drawing += levels[(3 * 255 - Brightness(sheet, x, y)) * 15 / (3 * 255)];
    }
    return drawing;
}

// Below 100 % the column heads of the data table read as they print, on every paper: the unit
// "F" under "Temp" and the first letter of "Flags" keep the arms of their F, where the system's
// solid letters of 50 % leave its stem alone ("I", "I lags"); at 75 % the F and l of "Flags"
// and the P and r of "Pressure" stay apart, where its solid letters of that size join them
// ("Hags", "Iressure"). At 50 % the bold heads are four pixels high and their letters less
// than half a pixel apart: there they keep their strokes.
TEST_F(Preview, Below100PercentTheColumnHeadsKeepEveryLetterWhole) {
    ShownTestSpec spec;
    spec.Model = "6916";
    ShowTest(spec);
    const struct {
        int Zoom;  // index in the zoom list
        bool LettersApart;
    } zooms[] = {{3, true}, {4, false}};
    const Paper papers[] = {{"A4", 8.27, 11.69}, {"Letter", 8.5, 11}, {"Legal", 8.5, 14}};
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.Name);
        InstallPrinter(paper);
        const InkedPreview painted(*preview_);
        ASSERT_GE(preview_->Pages.size(), 2u);
        PaintZoomsAsTheCommandDoes();
        const std::vector<TTextInk> inks = painted.OnPage(1);
        auto unit = std::find_if(inks.begin(), inks.end(),
                                 [](const TTextInk& ink) { return ink.Text == "F"; });
        ASSERT_NE(unit, inks.end());
        const int letterWidth = unit->Box.Width();
        const std::vector<std::string> page = PixelRows(preview_->Pages[1].get());
        WhileModal([&] {
            TfrmPrintPreview& p = *preview_;
            for (const auto& zoom : zooms) {
                SCOPED_TRACE(p.ZoomComboBox->Items()->Strings(zoom.Zoom).c_str());
                p.ZoomComboBox->SetItemIndex(zoom.Zoom);
                p.FirstPageSpeedButtonClick(nullptr);
                p.NextPageSpeedButtonClick(nullptr);
                const std::vector<std::string> sheet = ShownSheet(p);
                const TRect shown = p.imgPage->BoundsRect();
                const int width = p.Pages[1]->Width(), height = p.Pages[1]->Height();
                const std::function<TPoint(int, int)> onSheet = [&](int x, int y) {
                    return TPoint(shown.Left + x * shown.Width() / width,
                                  shown.Top + y * shown.Height() / height);
                };
                for (const char* head : {"F", "Flags", "Pressure"}) {
                    int found = 0;
                    for (const TTextInk& ink : inks) {
                        if (ink.Text != head) continue;
                        ++found;
                        const TPoint from = onSheet(ink.Box.Left, ink.Box.Top);
                        const TPoint to = onSheet(ink.Box.Right, ink.Box.Bottom);
                        const TRect area(from.X - 1, from.Y - 1, to.X + 1, to.Y + 1);
                        const std::string where = std::string("\"") + head + "\" at " +
                                                  std::to_string(ink.Box.Left) + "," +
                                                  std::to_string(ink.Box.Top) +
                                                  Drawing(sheet, area);
                        if (head[0] == 'F') {
                            const TPoint end = onSheet(ink.Box.Left + letterWidth, ink.Box.Bottom);
                            EXPECT_TRUE(ShowsAnF(sheet, TRect(area.Left, area.Top, end.X + 1,
                                                              area.Bottom)))
                                << "the F of " << where;
                        }
                        if (zoom.LettersApart && head[1] != 0) {
                            EXPECT_TRUE(FirstLettersApart(page, ink.Box, sheet, onSheet))
                                << "the first two letters of " << where;
                        }
                    }
                    EXPECT_GE(found, 2) << head;
                }
            }
            p.CloseSpeedButtonClick(nullptr);
        });
        preview_->Execute();
    }
    InstallPrinter({"Letter", 8.5, 11});
}

// The darkest pixel (the sum of its three channels) that each text of the chart leaves on the
// sheet of the first page, shown at zoom `zoom` (index in the zoom list) with a letter head of
// `inches`, in drawing order with its text. The chart's texts are those drawn after the page
// number, the chart coming last on its page. The chart lays itself out anew at each size, and
// a text may lie a pixel off the place of its box at 100 %: a pixel around it is looked at too.
std::vector<std::pair<std::string, int>> ChartTextDarkness(TfrmPrintPreview& preview, int zoom,
                                                           float inches) {
    frmPreferences->LetterHeadSpace = inches;
    const InkedPreview painted(preview);
    preview.PaintReportAgain = [](const TReportTarget& target) {
        RadonMainForm->ReportTarget = target;
        RadonMainForm->PaintReport();
    };
    std::vector<TTextInk> chart = painted.OnPage(0);
    const auto number = std::find_if(chart.begin(), chart.end(),
                                     [](const TTextInk& ink) { return ink.Text == "1"; });
    if (number == chart.end()) return {};
    chart.erase(chart.begin(), number + 1);
    std::vector<std::pair<std::string, int>> darkest;
    WhileModal([&] {
        preview.ZoomComboBox->SetItemIndex(zoom);
        preview.FirstPageSpeedButtonClick(nullptr);
        const std::vector<std::string> sheet = ShownSheet(preview);
        const TRect shown = preview.imgPage->BoundsRect();
        const int width = preview.Pages[0]->Width(), height = preview.Pages[0]->Height();
        for (const TTextInk& ink : chart) {
            int least = 3 * 255;
            for (int y = ink.Box.Top * shown.Height() / height - 1;
                 y <= (ink.Box.Bottom - 1) * shown.Height() / height + 1; ++y)
                for (int x = ink.Box.Left * shown.Width() / width - 1;
                     x <= (ink.Box.Right - 1) * shown.Width() / width + 1; ++x)
                    least = std::min(least, Brightness(sheet, shown.Left + x, shown.Top + y));
            darkest.emplace_back(ink.Text, least);
        }
        preview.CloseSpeedButtonClick(nullptr);
    });
    preview.Execute();
    frmPreferences->LetterHeadSpace = 0;
    return darkest;
}

// Every text of the chart is as dark in the preview as on paper, with or without a letter head:
// its darkest pixel on the sheet is as dark as that of the same text at 100 % without a letter
// head, where the system draws them solid. A 2-inch letter head draws the chart flatter and its
// texts smaller, pale at 100 % and above, which show the page of 100 % enlarged. The axis
// titles, which the chart turns and smooths, are among the texts. (At 50 % under a letter head
// the axis numbers are less than three pixels high, and the system draws some of them not at
// all: that row is not asked.)
TEST_F(Preview, EveryTextOfTheChartIsAsDarkAtEveryZoomWithOrWithoutALetterHead) {
    ShownTestSpec spec;
    spec.Model = "6916";
    spec.Count = 49;
    ShowTest(spec);
    FeedShownTest();
    const auto solid = ChartTextDarkness(*preview_, 2, 0);
    ASSERT_GE(solid.size(), 10u);
    const struct {
        int Zoom;  // index in the zoom list
        float Inches;
    } rows[] = {{3, 0}, {4, 0}, {0, 2}, {2, 2}, {3, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(preview_->ZoomComboBox->Items()->Strings(row.Zoom).c_str()) +
                     ", letter head of " + std::to_string(row.Inches) + " in");
        const auto shown = ChartTextDarkness(*preview_, row.Zoom, row.Inches);
        ASSERT_EQ(shown.size(), solid.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            ASSERT_EQ(shown[i].first, solid[i].first);
            EXPECT_LE(shown[i].second, solid[i].second + 3 * 48)
                << "\"" << shown[i].first << "\" is pale: its darkest pixel " << shown[i].second
                << " against " << solid[i].second;
        }
    }
}

// At 50 % only the letters are darkened: a header picture of a pale colour keeps its colour,
// over half its width and height at 100 %.
TEST_F(Preview, At50PercentAPaleHeaderPictureKeepsItsColour) {
    const TColor pale = RGB(160, 200, 230);
    TfrmPreferences& prefs = *frmPreferences;
    prefs.HeaderImage = SolidPicture("preview_header.bmp", 80, 30, pale);
    prefs.ImageHeaderImage->Picture()->LoadFromFile(prefs.HeaderImage);
    PaintPreview(10);
    PaintZoomsAsTheCommandDoes();
    const TRect full = ColourBox(PixelRows(preview_->Pages[0].get()), pale);
    ASSERT_GE(full.Width(), 40);
    WhileModal([&] {
        TfrmPrintPreview& p = *preview_;
        p.ZoomComboBox->SetItemIndex(4);
        p.FirstPageSpeedButtonClick(nullptr);
        const TRect half = ColourBox(ShownSheet(p), pale);
        EXPECT_GE(half.Width(), full.Width() / 2 - 1);
        EXPECT_GE(half.Height(), full.Height() / 2 - 1);
        p.CloseSpeedButtonClick(nullptr);
    });
    preview_->Execute();
    prefs.HeaderImage = "";
}

// Paper whose 60 lines are closer than the report's 10-point type (label paper; under 60 pixels
// of height there is no line pitch at all) is refused with a message before anything is drawn:
// the preview's page stays white and the test stays loaded. A5, the smallest sheet that holds
// the lines apart, is previewed. The stand-in printer keeps 1/8 inch margins.
TEST_F(Preview, PaperTooSmallForTheReportIsRefusedBeforeAnythingIsDrawn) {
    const Paper labels[] = {{"Label 2 x 0.5 in", 2, 0.5},   {"Label 1 x 0.25 in", 1, 0.25},
                            {"Label 2 x 0.6 in", 2, 0.6},   {"Label 2 x 0.625 in", 2, 0.625},
                            {"Label 4 x 1 in", 4, 1},       {"Label 4 x 6 in", 4, 6}};
    ShowTest(ShownTestSpec{});
    for (const Paper& paper : labels) {
        SCOPED_TRACE(paper.Name);
        InstallPrinter(paper);
        Boxes().clear();
        RadonMainForm->PrintPreview1Click(nullptr);
        const AnsiString text = RefusalShown();
        EXPECT_EQ(text.Pos("The paper is too small for the report: its page is "), 1) << text.c_str();
        EXPECT_NE(text.Pos("need at least 7.50 inches. Choose a larger paper in File > Print Setup."),
                  0)
            << text.c_str();
        EXPECT_TRUE(preview_->Pages.empty());
        for (const std::string& row : PixelRows(preview_->imgPage->Picture()->Bitmap()))
            ASSERT_EQ(row.find_first_not_of('\xFF'), std::string::npos) << "drawn on the page";
        EXPECT_NE(Monitor->CF1, 0) << "the test stays";
    }
    InstallPrinter({"A5", 5.83, 8.27});
    PaintPreview(10);
    EXPECT_EQ(preview_->Pages.size(), 2u);
    InstallPrinter({"Letter", 8.5, 11});
}

// A printer page just short of the report's 7.5 inches of lines (4499 pixels at 600 per inch,
// 7.498 inches): the message's figures differ, the page's height cut down to hundredths.
TEST_F(Preview, AlmostLongEnoughPaperIsRefusedWithFiguresThatDiffer) {
    ShowTest(ShownTestSpec{});
    InstallPrinter({"Almost 7.5 in", 5.83, 7.7495});
    RadonMainForm->ReportScale = RadonMainForm->ReportScaleDown = 6.5;
    try {
        RadonMainForm->PrintReportOnPrinter();
        ADD_FAILURE() << "printed";
    } catch (const Exception& e) {
        const std::string text = e.Message().c_str();
        const std::string page = "its page is ", need = "need at least ";
        const size_t at = text.find(page), needAt = text.find(need);
        ASSERT_NE(at, std::string::npos) << text;
        ASSERT_NE(needAt, std::string::npos) << text;
        const double high = std::stod(text.substr(at + page.size(), 4));
        const double needed = std::stod(text.substr(needAt + need.size(), 4));
        EXPECT_LT(high, needed) << text;
        EXPECT_EQ(text.substr(needAt + need.size(), 4), "7.50") << text;
    }
    InstallPrinter({"Letter", 8.5, 11});
}

// The printer pass measures its own page: a label printer behind a preview of another paper
// refuses too, and gives its job up.
TEST_F(Preview, APrinterPageTooSmallIsRefusedAndItsJobGivenUp) {
    PaintPreview(10);
    InstallPrinter({"Label 4 x 1 in", 4, 1});
    RadonMainForm->ReportScale = RadonMainForm->ReportScaleDown = 6.5;
    EXPECT_THROW(RadonMainForm->PrintReportOnPrinter(), Exception);
    EXPECT_FALSE(Printer()->Printing());
    InstallPrinter({"Letter", 8.5, 11});
}

// A PDF page holds at most 200 inches on a side: on longer paper the file is not written,
// and the message says why.
TEST_F(Preview, PaperLongerThanAPdfPageWritesNoFileAndSaysSo) {
    PaintPreview(10);
    const std::string file = TempFile("report_long_paper.pdf");
    DeleteFileA(file.c_str());
    pdfAnswer_ = file;
    InstallPrinter({"Roll 1000 in", 8.5, 1000});
    RadonMainForm->PrinttoPDF1Click(nullptr);
    EXPECT_EQ(RefusalShown(), "The paper is 8.50 by 1000.00 inches, and a PDF page is at most 200 "
                              "inches on a side: the report is not written to a PDF file on it. "
                              "Choose a smaller paper in File > Print Setup.");
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(RadonMainForm->PePDFPrinter->Printing());
    InstallPrinter({"Roll 200 in", 8.5, 200});
    RadonMainForm->PrinttoPDF1Click(nullptr);
    EXPECT_EQ(FileStart(file), "%PDF-");
    DeleteFileA(file.c_str());
    InstallPrinter({"Letter", 8.5, 11});
}

// The preview holds every page as a bitmap: a page of 1000-inch paper is refused before any is
// made, with the paper's size; one of 200 inches, the longest PDF page, is previewed.
TEST_F(Preview, PaperLongerThanThePreviewHoldsIsRefusedBeforeAnythingIsMade) {
    PaintPreview(10);
    TBitmap* page = preview_->imgPage->Picture()->Bitmap();
    const int width = page->Width(), height = page->Height();
    InstallPrinter({"Roll 1000 in", 8.5, 1000});
    RadonMainForm->PrintPreview1Click(nullptr);
    const AnsiString text = RefusalShown();
    EXPECT_EQ(text.Pos("The paper is 8.50 by 1000.00 inches, and a page of the preview is at most "),
              1)
        << text.c_str();
    EXPECT_NE(text.Pos(" square inches: the report is not previewed on it. Choose a smaller paper "
                       "in File > Print Setup."),
              0)
        << text.c_str();
    EXPECT_EQ(page->Width(), width);
    EXPECT_EQ(page->Height(), height);
    EXPECT_NE(Monitor->CF1, 0) << "the test stays";
    InstallPrinter({"Roll 200 in", 8.5, 200});
    WhileModal([] { frmPrintPreview->CloseSpeedButtonClick(nullptr); });
    RadonMainForm->PrintPreview1Click(nullptr);
    EXPECT_GE(preview_->Pages.size(), 2u);
    EXPECT_GT(preview_->Pages[0]->Height(), 190 * ScreenPixelsPerInch());
    preview_->ClearPages();
    InstallPrinter({"Letter", 8.5, 11});
}

// A 600-dpi printer whose page, without margins, is `width` x `height` printer pixels.
void InstallMarginlessPrinter(int width, int height) {
    Hooks().CreatePrinterStandIn = [=] {
        TPrinterStandIn standIn;
        TPrinterDeviceCaps& caps = standIn.Caps;
        caps.PhysicalOffsetX = caps.PhysicalOffsetY = 0;
        caps.PhysicalWidth = caps.HorzRes = width;
        caps.PhysicalHeight = caps.VertRes = height;
        standIn.CreateCanvas = [](const TPrinterDeviceCaps&) { return new TRecordingCanvas; };
        return standIn;
    };
    delete SetPrinter(nullptr);
}

// On a screen of 96 pixels per inch a 600-dpi printer's pixel is 0.16f of a screen pixel, a
// little less than 0.16: 25601 printer pixels are 4096 on the screen (25600 only 4095), and
// 25607 are 4097. A page of 4096 x 4096 fills the preview's 2^24 pixels; one pixel more across
// or down is refused.
TEST_F(Preview, APageOfThePreviewHoldsNoMorePixelsThanItsCeiling) {
    ASSERT_EQ(ScreenPixelsPerInch(), 96);
    struct Case {
        int Width, Height;  // printer pixels
        bool Previewed;
    };
    for (const Case& paper : {Case{25601, 25607, false}, Case{25607, 25601, false},
                              Case{25601, 25601, true}}) {
        SCOPED_TRACE(std::to_string(paper.Width) + " x " + std::to_string(paper.Height));
        InstallMarginlessPrinter(paper.Width, paper.Height);
        ASSERT_EQ(Printer()->DeviceCaps(LOGPIXELSX), 600);
        ASSERT_EQ(Printer()->DeviceCaps(LOGPIXELSY), 600);
        TReportTarget target;
        if (!paper.Previewed) {
            EXPECT_THROW(preview_->SetupPreviewTarget(target), Exception)
                << "a page of " << target.PageWidth << " x " << target.PageHeight;
            continue;
        }
        preview_->SetupPreviewTarget(target);
        EXPECT_EQ(target.PageWidth, 4096);
        EXPECT_EQ(target.PageHeight, 4096);
    }
    InstallPrinter({"Letter", 8.5, 11});
    PaintPreview(10);
}

// The report's 60 lines need 7.50 inches of page, measured on the paper in the printer's own
// pixels, the same for every target: 4500 pixels at 600 per inch hold them, in the preview too,
// whose page is 719 screen pixels high (4500 x 0.16f lies just below 720, 7.49 inches at 96 per
// inch); 4494 pixels, 7.49 inches, do not, neither in the preview nor in the PDF file.
TEST_F(Preview, TheReportsMinimumPaperIsMeasuredOnThePaperForThePreviewAndThePdf) {
    const struct {
        const char* What;
        int PrinterPixelsHigh;
        bool Pdf, Taken;
    } rows[] = {{"7.50 in, preview", 4500, false, true},
                {"7.49 in, preview", 4494, false, false},
                {"7.50 in, PDF", 4500, true, true},
                {"7.49 in, PDF", 4494, true, false}};
    ShowTest(ShownTestSpec{});
    const std::string file = TempFile("report_minimum_paper.pdf");
    preview_->SaveDialog->SetFileName(file.c_str());
    TRadonMainForm& form = *RadonMainForm;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        InstallMarginlessPrinter(5100, row.PrinterPixelsHigh);
        DeleteFileA(file.c_str());
        preview_->ClearPages();
        std::string refusal;
        try {
            if (row.Pdf) {
                form.ReportScale = form.ReportScaleDown = 6.5;
                form.PrintReportToPdf();
            } else {
                preview_->SetupPreviewTarget(form.ReportTarget);
                form.ReportScale = form.ReportScaleDown = 1.0;
                form.PaintReport();
                preview_->AddLastPage();
            }
        } catch (const EPaperRefused& refused) {
            refusal = refused.Message().c_str();
        }
        if (!row.Taken) {
            EXPECT_EQ(refusal.rfind("The paper is too small for the report: its page is 7.4", 0),
                      0u)
                << refusal;
            EXPECT_FALSE(Exists(file));
            continue;
        }
        EXPECT_EQ(refusal, "");
        if (row.Pdf) {
            EXPECT_EQ(FileStart(file), "%PDF-");
        } else {
            EXPECT_EQ(form.ReportTarget.PageHeight, 719);
            EXPECT_GE(preview_->Pages.size(), 2u);
        }
    }
    DeleteFileA(file.c_str());
    InstallPrinter({"Letter", 8.5, 11});
}

// A preview closed scrolled to the bottom of a later page at 200 % opens again, on another
// paper, at the top of its first page.
TEST_F(Preview, AReopenedPreviewOpensAtTheTopOfItsFirstPage) {
    PaintPreview(101);
    ASSERT_GE(preview_->Pages.size(), 3u);
    WhileModal([&] {
        TfrmPrintPreview& p = *preview_;
        p.ZoomComboBox->SetItemIndex(0);
        p.ZoomComboBoxChange(p.ZoomComboBox);
        p.NextPageSpeedButtonClick(nullptr);
        p.NextPageSpeedButtonClick(nullptr);
        Scroll(p, WM_VSCROLL, SB_BOTTOM);
        Scroll(p, WM_HSCROLL, SB_BOTTOM);
        EXPECT_LT(p.pnlPage->Top(), 0);
        EXPECT_LT(p.pnlPage->Left(), 0);
        p.CloseSpeedButtonClick(nullptr);
    });
    preview_->Execute();
    InstallPrinter({"A4", 8.27, 11.69});
    PaintPreview(101);
    WhileModal([&] {
        TfrmPrintPreview& p = *preview_;
        EXPECT_EQ(p.PageIndex, 0);
        EXPECT_EQ(p.ScrollBox1->VertScrollBar()->Position(), 0);
        EXPECT_EQ(p.ScrollBox1->HorzScrollBar()->Position(), 0);
        EXPECT_EQ(p.pnlPage->Top(), 0);
        EXPECT_EQ(p.pnlPage->Left(), 0) << "a sheet wider than the window starts at its left";
        p.CloseSpeedButtonClick(nullptr);
    });
    preview_->Execute();
    InstallPrinter({"Letter", 8.5, 11});
}

// The X server's pointer moved and clicked by xdotool, as a user's mouse does; the program keeps
// handling its messages meanwhile.
class RealMouse {
public:
    ~RealMouse() {
        if (process_) CloseHandle(process_);
    }
    // Runs "xdotool `arguments`" without waiting for it.
    void Run(const std::string& arguments) {
        ASSERT_FALSE(Running());
        std::string command = "xdotool " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(CreateProcessA("Z:\\usr\\bin\\xdotool", &command[0], nullptr, nullptr, FALSE,
                                   0, nullptr, nullptr, &startup, &info))
            << "xdotool cannot be started (Debian package xdotool)";
        CloseHandle(info.hThread);
        process_ = info.hProcess;
    }
    void ClickAt(TPoint screen) {
        Run("mousemove " + std::to_string(screen.X) + " " + std::to_string(screen.Y) +
            " sleep 1.5 click 1");
    }
    bool Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

private:
    HANDLE process_ = nullptr;
};

TPoint ScreenCentre(TControl* control) {
    return control->ClientToScreen(TPoint(control->Width() / 2, control->Height() / 2));
}

// The check that PollInEveryLoop runs.
std::function<bool()>& PendingPoll() {
    static std::function<bool()> poll;
    return poll;
}

void CALLBACK RunPendingPoll(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!PendingPoll() || PendingPoll()()) {
        KillTimer(nullptr, timer);
        PendingPoll() = nullptr;
    }
}

// Runs `poll` every 50 ms in whichever message loop runs (a modal window's too) until it holds.
void PollInEveryLoop(std::function<bool()> poll) {
    PendingPoll() = std::move(poll);
    SetTimer(nullptr, 0, 50, RunPendingPoll);
}

// Runs the application's message loop, idle time included, until `done` holds, at most for
// `seconds`.
bool PumpUntil(const std::function<bool()>& done, int seconds) {
    const DWORD start = GetTickCount();
    const UINT_PTR wake = SetTimer(nullptr, 0, 20, nullptr);
    bool held = true;
    while (!done()) {
        if (GetTickCount() - start > static_cast<DWORD>(seconds) * 1000) {
            held = false;
            break;
        }
        Application->HandleMessage();
    }
    KillTimer(nullptr, wake);
    return held;
}

// Real mouse clicks: the main window's Print Preview button opens the preview, its Close button
// closes it over another button of the main window's toolbar, and one click there, at once or
// after moving to a third button, runs that button's command once.
TEST_F(Preview, AfterCloseOneClickOnTheToolbarUnderTheMouseIsOneCommand) {
    ShowTest(ShownTestSpec{});
    TRadonMainForm& form = *RadonMainForm;
    form.SetBounds(0, 0, form.Width(), form.Height());
    form.BringToFront();
    SetForegroundWindow(form.Handle());
    Application->ProcessMessages();
    int underClose = 0, beside = 0;
    // The two buttons count their clicks while the test runs.
    struct Counting {
        TUiToolButton* Button;
        TNotifyEvent Command;
        Counting(TUiToolButton* button, int& clicks) : Button(button), Command(button->OnClick) {
            button->OnClick = [&clicks](TObject*) { ++clicks; };
        }
        ~Counting() { Button->OnClick = Command; }
    } copyChart(form.ToolButtonCopyChart, underClose), help(form.ToolButtonHelp, beside);
    RealMouse mouse;
    bool closeClicked = false;
    // Once the preview shows, the main window moves its Copy Chart button under Close.
    const std::function<void()> closeOverCopyChart = [&] {
        const TPoint close = ScreenCentre(preview_->CloseSpeedButton);
        const TPoint button = ScreenCentre(form.ToolButtonCopyChart);
        form.SetBounds(form.Left() + close.X - button.X, form.Top() + close.Y - button.Y,
                       form.Width(), form.Height());
        closeClicked = true;
        mouse.ClickAt(close);
    };
    // A Close that the mouse missed is clicked in code, so that the test goes on.
    const DWORD start = GetTickCount();
    PollInEveryLoop([&] {
        if (!preview_->Visible() || mouse.Running()) return false;
        if (!closeClicked) {
            closeOverCopyChart();
            return false;
        }
        if (GetTickCount() - start < 60000) return false;
        ADD_FAILURE() << "Close did not close the preview";
        preview_->CloseSpeedButtonClick(nullptr);
        return true;
    });
    mouse.ClickAt(ScreenCentre(form.ToolButtonPrintPreview));
    EXPECT_TRUE(PumpUntil([&] { return closeClicked && !preview_->Visible() && !mouse.Running(); },
                          90))
        << "the preview opened and closed";
    PendingPoll() = nullptr;
    mouse.Run("mousemove_relative 2 1 sleep 1.5 click 1");
    EXPECT_TRUE(PumpUntil([&] { return underClose > 0 && !mouse.Running(); }, 15))
        << "the click under the mouse";
    mouse.ClickAt(ScreenCentre(form.ToolButtonHelp));
    EXPECT_TRUE(PumpUntil([&] { return beside > 0 && !mouse.Running(); }, 15))
        << "the click on the next button";
    PumpUntil([] { return false; }, 1);
    EXPECT_EQ(underClose, 1);
    EXPECT_EQ(beside, 1);
}

// The window as it is made: 938 x 738 pixels, "Print Preview"; the tool bar along the top, 31
// pixels high, holds its buttons, labels, page edit and zoom list in their order from left to
// right, with their captions and hints; the zoom list holds its five sizes, "100%" chosen.
TEST(PreviewWindow, IsMadeWithItsToolBarInOrderAndItsFiveZooms) {
    auto* window = new TfrmPrintPreview(nullptr);
    EXPECT_EQ(window->Caption(), "Print Preview");
    EXPECT_EQ(window->Width(), 938);
    EXPECT_EQ(window->Height(), 738);
    EXPECT_EQ(window->UiPanel1->Height(), 31);
    EXPECT_EQ(window->UiPanel1->Top(), 0);
    std::vector<TControl*> bar;
    for (int i = 0; i < window->UiPanel1->ControlCount(); ++i)
        bar.push_back(window->UiPanel1->Controls(i));
    std::sort(bar.begin(), bar.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    std::vector<std::string> order;
    for (TControl* control : bar) order.push_back(control->Name().c_str());
    EXPECT_EQ(order, (std::vector<std::string>{
                         "PrintSpeedButton", "UiSpacer1", "PDFSpeedButton", "UiSpacer2",
                         "FirstPageSpeedButton", "PrevPageSpeedButton", "UiLabel1", "CurrPageEdit",
                         "UiLabel2", "TotalPagesLabel", "NextPageSpeedButton", "LastPageSpeedButton",
                         "UiSpacer3", "ZoomOutSpeedButton", "ZoomInSpeedButton", "UiSpacer4",
                         "ZoomComboBox", "UiSpacer5", "CloseSpeedButton", "CurrPrinterLabel"}));
    const std::pair<TControl*, const char*> hints[] = {
        {window->PrintSpeedButton, "Print To The Printer"},
        {window->PDFSpeedButton, "Print To PDF File"},
        {window->FirstPageSpeedButton, "First Page"},
        {window->PrevPageSpeedButton, "Previous Page"},
        {window->NextPageSpeedButton, "Next Page"},
        {window->LastPageSpeedButton, "Last Page"},
        {window->ZoomOutSpeedButton, "Zoom Out"},
        {window->ZoomInSpeedButton, "Zoom In"},
        {window->CloseSpeedButton, "Close Print Preview"}};
    for (const auto& [control, hint] : hints) EXPECT_EQ(control->Hint(), hint) << control->Name().c_str();
    EXPECT_EQ(window->PrintSpeedButton->Caption(), "Print");
    EXPECT_EQ(window->PDFSpeedButton->Caption(), "Print to PDF");
    EXPECT_EQ(window->CloseSpeedButton->Caption(), "Close");
    EXPECT_EQ(window->UiLabel1->Caption(), "Page");
    EXPECT_EQ(window->UiLabel2->Caption(), "of");
    std::vector<std::string> zooms;
    for (int i = 0; i < window->ZoomComboBox->Items()->Count(); ++i)
        zooms.push_back(window->ZoomComboBox->Items()->Strings(i).c_str());
    EXPECT_EQ(zooms, (std::vector<std::string>{"200%", "150%", "100%", "75%", "50%"}));
    EXPECT_EQ(window->ZoomComboBox->ItemIndex(), 2);
    window->Free();
}

// A PDF file dialog cancelled in the shown preview leaves it open with no PDF chosen; closed
// then, the preview writes and prints nothing.
TEST_F(Preview, APdfDialogCancelledInTheShownWindowKeepsItOpen) {
    PaintPreview(10);
    pdfAnswer_ = "";
    bool shownAfterCancel = false;
    WhileModal([&] {
        preview_->PDFSpeedButtonClick(nullptr);
        EXPECT_EQ(dialogs_, 1);
        EXPECT_FALSE(preview_->PrintToPDF);
        EXPECT_EQ(preview_->ModalResult(), mrNone);
        Application->ProcessMessages();
        shownAfterCancel = preview_->Visible();
        preview_->CloseSpeedButtonClick(nullptr);
    });
    EXPECT_FALSE(preview_->Execute());
    EXPECT_TRUE(shownAfterCancel);
    EXPECT_FALSE(preview_->PrintToPDF);
}

// The wheel scrolls the sheet from whichever control has the focus (Windows hands the message
// on to the parents): down and back up, and across with Shift.
TEST_F(Preview, TheMouseWheelScrollsTheSheet) {
    PaintPreview(10);
    WhileModal([&] {
        TfrmPrintPreview& p = *preview_;
        p.ZoomComboBox->SetItemIndex(0);
        p.ZoomComboBoxChange(p.ZoomComboBox);
        auto wheel = [](HWND window, int delta, WPARAM keys) {
            SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)),
                         MAKELPARAM(300, 300));
        };
        for (HWND window : {p.CloseSpeedButton->Handle(), p.pnlPage->Handle()}) {
            const int top = p.pnlPage->Top(), left = p.pnlPage->Left();
            wheel(window, -WHEEL_DELTA, 0);
            EXPECT_LT(p.pnlPage->Top(), top) << "down";
            EXPECT_GT(p.ScrollBox1->VertScrollBar()->Position(), 0);
            wheel(window, WHEEL_DELTA, 0);
            EXPECT_EQ(p.pnlPage->Top(), top) << "back up";
            wheel(window, -WHEEL_DELTA, MK_SHIFT);
            EXPECT_LT(p.pnlPage->Left(), left) << "across";
            wheel(window, WHEEL_DELTA, MK_SHIFT);
            EXPECT_EQ(p.pnlPage->Left(), left);
        }
        p.CloseSpeedButtonClick(nullptr);
    });
    preview_->Execute();
}

// A preview window shown for the first time centres its sheet in the view as it shows, beside
// the vertical bar that a sheet taller than the view needs.
TEST_F(Preview, TheFirstShowingCentresTheSheetBesideTheVerticalBar) {
    auto* window = new TfrmPrintPreview(nullptr);
    TReportTarget target;
    window->SetupPreviewTarget(target);
    window->AddLastPage();
    bool shown = false;
    WhileModal([window, &shown] {
        shown = true;
        TScrollBox* box = window->ScrollBox1;
        EXPECT_NE(GetWindowLongA(box->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
        EXPECT_EQ(window->pnlPage->Left(), (box->ClientWidth() - window->pnlPage->Width()) / 2);
        window->CloseSpeedButtonClick(nullptr);
    });
    window->Execute();
    EXPECT_TRUE(shown);
    window->Free();
}

TEST_F(Preview, AOnePageReportDisablesPagingAndTheNumberEntry) {
    PaintPreview(10);
    preview_->ClearPages();
    preview_->AddPage();
    WhileModal([&] {
        EXPECT_EQ(NavEnabled(), (std::vector<bool>{false, false, false, false}));
        EXPECT_TRUE(preview_->CurrPageEdit->ReadOnly());
        preview_->CloseSpeedButtonClick(nullptr);
    });
    preview_->Execute();
}

// The page shown is the stored page at the page index: an index outside the stored pages (one
// before the first, one past the last, any when none is stored) raises the lists' index error.
// The zoom reads no page: it applies whatever the index.
TEST_F(Preview, APageIndexOutsideTheStoredPagesRaisesTheListIndexError) {
    PaintPreview(10);
    PaintZoomsAsTheCommandDoes();
    const int count = static_cast<int>(preview_->Pages.size());
    for (int index : {-1, count}) {
        preview_->PageIndex = index;
        EXPECT_THROW(preview_->ShowCurrentPage(), EListError) << index;
        EXPECT_NO_THROW(preview_->ZoomComboBoxChange(preview_->ZoomComboBox)) << index;
    }
    preview_->ClearPages();
    preview_->PageIndex = 0;
    EXPECT_THROW(preview_->ShowCurrentPage(), EListError) << "no page stored";
}

// The preview's sheet and the PDF page keep the paper's proportions when the printer's
// resolutions differ: each axis is scaled by its own.
TEST_F(Preview, TheSheetKeepsThePaperProportionsAndShowsItsMargins) {
    const double screen = ScreenPixelsPerInch();
    for (const auto& [dpiX, dpiY] : {std::pair{600, 600}, std::pair{600, 300}, std::pair{300, 600}}) {
        SCOPED_TRACE(std::to_string(dpiX) + " x " + std::to_string(dpiY));
        InstallPrinter({"Letter", 8.5, 11}, dpiX, dpiY);
        PaintPreview(10);
        EXPECT_NEAR(preview_->BasePanelWidth, 8.5 * screen, 1);
        EXPECT_NEAR(preview_->BasePanelHeight, 11 * screen, 1);
        EXPECT_NEAR(preview_->BaseImageLeft, screen / 8, 1);
        EXPECT_NEAR(preview_->BaseImageTop, screen / 8, 1);
        EXPECT_NEAR(RadonMainForm->ReportTarget.PageWidth, 8.25 * screen, 1);
        EXPECT_NEAR(RadonMainForm->ReportTarget.PageHeight, 10.75 * screen, 1);
        // Each size is the printer's pixels times the 32-bit factor, the exact product
        // truncated: at 96 and 600 dpi, 5100 x 0.16f lies just below 816 and gives 815. (The
        // stand-in's margins are whole pixels: at 300 dpi 37, and its page 2476 wide.)
        TPrinter* printer = Printer();
        const float fx = static_cast<float>(screen / dpiX), fy = static_cast<float>(screen / dpiY);
        const auto exact = [](float factor, int printerPixels) {
            return static_cast<int>(static_cast<long double>(factor) * printerPixels);
        };
        EXPECT_EQ(preview_->BasePanelWidth, exact(fx, printer->DeviceCaps(PHYSICALWIDTH)));
        EXPECT_EQ(preview_->BasePanelHeight, exact(fy, printer->DeviceCaps(PHYSICALHEIGHT)));
        EXPECT_EQ(preview_->BaseImageLeft, exact(fx, printer->DeviceCaps(PHYSICALOFFSETX)));
        EXPECT_EQ(preview_->BaseImageTop, exact(fy, printer->DeviceCaps(PHYSICALOFFSETY)));
        EXPECT_EQ(RadonMainForm->ReportTarget.PageWidth, exact(fx, printer->PageWidth()));
        EXPECT_EQ(RadonMainForm->ReportTarget.PageHeight, exact(fy, printer->PageHeight()));
        EXPECT_EQ(preview_->BasePanelWidth, 815) << "8.5 inches, just below 816 pixels";

        preview_->SaveDialog->SetFileName(TempFile("report_resolution.pdf").c_str());
        RadonMainForm->PrintReportToPdf();
        EXPECT_EQ(RadonMainForm->ReportTarget.PageWidth, static_cast<int>(8.5 * dpiX));
        EXPECT_EQ(RadonMainForm->ReportTarget.PageHeight, 11 * dpiY);
        EXPECT_EQ(RadonMainForm->PrinterDpiX, dpiX);
        EXPECT_EQ(RadonMainForm->PrinterDpiY, dpiY);
    }
    DeleteFileA(TempFile("report_resolution.pdf").c_str());
    InstallPrinter({"Letter", 8.5, 11});
}

TEST_F(Preview, CommandsWithoutATestShowTheMessageAndOpenNoDialog) {
    PaintPreview(10);
    Monitor->CF1 = 0;
    for (auto command : {&TRadonMainForm::TestResults1Click, &TRadonMainForm::PrintPreview1Click,
                         &TRadonMainForm::PrinttoPDF1Click}) {
        Boxes().clear();
        (RadonMainForm->*command)(nullptr);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "There is no data in the monitor to view");
        EXPECT_EQ(Boxes()[0].caption, "Message");
    }
    EXPECT_EQ(dialogs_, 0);
}

// While a print job runs, each report command refuses with its message and paints nothing; Test
// Results asks after its print dialog.
TEST_F(Preview, CommandsRefuseWhileAPrintJobRuns) {
    PaintPreview(10);
    preview_->ClearPages();
    Printer()->BeginDoc();
    struct Refusal {
        void (TRadonMainForm::*Command)(TObject*);
        const char* Caption;
        unsigned Icon;
        int Dialogs;
    };
    const Refusal refusals[] = {
        {&TRadonMainForm::TestResults1Click, "Warning", MB_ICONEXCLAMATION, 1},
        {&TRadonMainForm::PrintPreview1Click, "Warning", MB_ICONEXCLAMATION, 0},
        {&TRadonMainForm::PrinttoPDF1Click, "Message", 0, 0}};
    for (const Refusal& refusal : refusals) {
        Boxes().clear();
        dialogs_ = 0;
        (RadonMainForm->*refusal.Command)(nullptr);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "Cannot print now. Printing in process.");
        EXPECT_EQ(Boxes()[0].caption, refusal.Caption);
        EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, refusal.Icon);
        EXPECT_EQ(dialogs_, refusal.Dialogs);
        EXPECT_TRUE(preview_->Pages.empty());
    }
    Printer()->Abort();
    EXPECT_FALSE(Printer()->Printing());
}

// The messages that a print job lets run at its page ends are the application's: a key goes
// through the application's handling of keys, so Tab moves the focus in the window as it does
// at any other time.
TEST_F(Preview, APrintJobLetsTheApplicationHandleTheWindowsKeys) {
    PaintPreview(30);
    TRadonMainForm& form = *RadonMainForm;
    form.UiPageControl1->SetActivePage(form.InspectionSheet);
    const HWND name = form.CustomerNameEdit->Handle();
    auto pressTab = [&form, name] {
        form.CustomerNameEdit->SetFocus();
        PostMessageA(name, WM_KEYDOWN, VK_TAB, 0);
    };
    pressTab();
    Application->ProcessMessages();
    ASSERT_NE(GetFocus(), name) << "Tab moves the focus outside a job";
    pressTab();
    form.ReportScale = form.ReportScaleDown = 6.5;
    form.PrintReportOnPrinter();
    EXPECT_NE(GetFocus(), name) << "Tab during the job moved nothing";
    MSG left;
    EXPECT_FALSE(PeekMessageA(&left, name, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        << "the key waited for the job to end";
}

TEST_F(Preview, TestResultsWithTheDialogCancelledPaintsNothing) {
    PaintPreview(10);
    const size_t before = preview_->Pages.size();
    PaintPreview(101);
    preview_->ClearPages();
    printDialogAnswer_ = false;
    RadonMainForm->TestResults1Click(nullptr);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(preview_->Pages.empty());
    EXPECT_GT(before, 0u);
}

// Test Results closed with Close in its preview prints nothing; a Print Preview after it holds
// its own report's pages only, painted afresh.
TEST_F(Preview, CloseAfterTestResultsPrintsNothingAndTheNextPreviewHoldsFreshPagesOnly) {
    InstallPrinter({"Letter", 8.5, 11});
    auto* paper = dynamic_cast<TRecordingCanvas*>(Printer()->Canvas());
    ASSERT_TRUE(paper);
    ShownTestSpec spec;
    spec.Count = 101;
    ShowTest(spec);
    WhileModal([] { frmPrintPreview->CloseSpeedButtonClick(nullptr); });
    RadonMainForm->TestResults1Click(nullptr);
    EXPECT_EQ(dialogs_, 1) << "the print dialog";
    EXPECT_GE(preview_->Pages.size(), 4u);
    EXPECT_TRUE(paper->Calls().empty()) << "drawn on the printer";
    EXPECT_FALSE(Printer()->Printing());

    spec.Count = 10;
    ShowTest(spec);
    WhileModal([] { frmPrintPreview->CloseSpeedButtonClick(nullptr); });
    RadonMainForm->PrintPreview1Click(nullptr);
    EXPECT_EQ(preview_->Pages.size(), 2u) << "the first page and one table page";
    EXPECT_TRUE(paper->Calls().empty());
}

TEST_F(Preview, PrintToPdfFromThePreviewWritesTheChosenFileWithItsExtension) {
    const std::string name = TempFile("report_preview"), file = name + ".pdf";
    DeleteFileA(file.c_str());
    pdfAnswer_ = name;
    PaintPreview(30);
    Printer()->SetOrientation(poLandscape);
    WhileModal([&] { preview_->PDFSpeedButtonClick(nullptr); });
    RadonMainForm->PrintPreview1Click(nullptr);
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_TRUE(preview_->PrintToPDF);
    EXPECT_EQ(FileStart(file), "%PDF-");
    EXPECT_EQ(RadonMainForm->ReportScale, frmPreferences->PrintFactor);
    EXPECT_EQ(RadonMainForm->ReportScaleDown, frmPreferences->PrintFactor);
    EXPECT_EQ(RadonMainForm->ReportTarget.PageWidth, 5100) << "a PDF page is the whole sheet";
    DeleteFileA(file.c_str());
}

TEST_F(Preview, TheHiddenPrintToPdfWritesNothingAfterACancelledDialog) {
    PaintPreview(10);
    const std::string upper = TempFile("report_hidden.PDF"), written = upper + ".pdf";
    DeleteFileA(written.c_str());
    RadonMainForm->ReportScale = RadonMainForm->ReportScaleDown = 1.0;
    pdfAnswer_ = "";
    RadonMainForm->PrinttoPDF1Click(nullptr);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_FALSE(preview_->PrintToPDF);
    EXPECT_FALSE(Exists(written));

    pdfAnswer_ = upper;
    RadonMainForm->PrinttoPDF1Click(nullptr);
    EXPECT_EQ(FileStart(written), "%PDF-") << "upper-case PDF still gets .pdf";
    EXPECT_EQ(RadonMainForm->ReportScale, frmPreferences->PrintFactor);
    EXPECT_EQ(RadonMainForm->ReportScaleDown, frmPreferences->PrintFactor);
    DeleteFileA(written.c_str());
}

TEST_F(Preview, AFailedPaintingLeavesPrinterAndPdfReadyForTheNextReport) {
    PaintPreview(10);
    Monitor->IntervalIndex = 99;
    EXPECT_THROW(RadonMainForm->PrintReportOnPrinter(), EConvertError);
    EXPECT_FALSE(Printer()->Printing());
    const std::string file = TempFile("report_retry.pdf");
    DeleteFileA(file.c_str());
    preview_->SaveDialog->SetFileName(file.c_str());
    EXPECT_THROW(RadonMainForm->PrintReportToPdf(), EConvertError);
    EXPECT_FALSE(Exists(file));

    Monitor->IntervalIndex = HourInterval;
    EXPECT_NO_THROW(RadonMainForm->PrintReportOnPrinter());
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_NO_THROW(RadonMainForm->PrintReportToPdf());
    EXPECT_EQ(FileStart(file), "%PDF-");
    DeleteFileA(file.c_str());
}

}  // namespace
