#include "PreviewDialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "FormParts.h"
#include "OversampledTextCanvas.h"
#include "PreviewPageImage.h"
#include "ReportPainter.h"
#include "UiBitBtn.h"
#include "UiComboBox.h"
#include "UiEdit.h"
#include "UiLabel.h"
#include "UiPanel.h"
#include "UiSpacer.h"
#include "cl_dialogs.h"
#include "cl_except.h"
#include "cl_extctrls.h"
#include "cl_imagelist.h"
#include "cl_number.h"
#include "cl_printer.h"
#include "cl_sys.h"

TfrmPrintPreview* frmPrintPreview = nullptr;

namespace {

constexpr int ToolbarHeight = 31;
constexpr int ButtonTop = 3;
constexpr int ButtonHeight = 25;
const char* const ZoomItems[] = {"200%", "150%", "100%", "75%", "50%"};
constexpr int HundredPercent = 2;
// The preview holds each page as a bitmap of the page's size, four bytes a pixel: at most 64 MB
// a page (a sheet of letter width 200 inches long at 96 pixels per inch, the longest a PDF
// page is), so that the pages of a whole report still fit in a 32-bit program.
constexpr double MostPreviewPagePixels = 1 << 24;

// Printer pixels in screen pixels, truncated. The product is taken exactly (in double): in
// single precision 5100 x 0.16f rounds up to 816 where it lies just below.
int ScreenPixels(float screenPerPrinter, int printerPixels) {
    return static_cast<int>(static_cast<double>(screenPerPrinter) * printerPixels);
}

// The page bitmap's size: the printer's printable page at screen resolution.
TSize PreviewPageSize(TPrinter* printer, float screenPerPrinterX, float screenPerPrinterY) {
    return TSize(ScreenPixels(screenPerPrinterX, printer->PageWidth()),
                 ScreenPixels(screenPerPrinterY, printer->PageHeight()));
}

// A page larger than the preview holds is refused before anything is allocated; the page
// measured is the one the bitmap would get.
void RefusePageLargerThanThePreviewHolds(TPrinter* printer, const TSize& page,
                                         double screenPerPrinterX, double screenPerPrinterY) {
    if (static_cast<double>(page.cx) * page.cy <= MostPreviewPagePixels) return;
    const double squareInches = MostPreviewPagePixels / (screenPerPrinterX * screenPerPrinterY *
                                                         printer->DeviceCaps(LOGPIXELSX) *
                                                         printer->DeviceCaps(LOGPIXELSY));
    throw EPaperRefused(Format("The paper is %.2f by %.2f inches, and a page of the preview is at "
                               "most %.0f square inches: the report is not previewed on it. "
                               "Choose a smaller paper in File > Print Setup.",
                               static_cast<double>(printer->DeviceCaps(PHYSICALWIDTH)) /
                                   printer->DeviceCaps(LOGPIXELSX),
                               static_cast<double>(printer->DeviceCaps(PHYSICALHEIGHT)) /
                                   printer->DeviceCaps(LOGPIXELSY),
                               std::floor(squareInches)));
}

void FillWhite(TCanvas* canvas, const TRect& area) {
    canvas->Brush()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(area);
}

// Drawing in page coordinates of `logical` size lands on the whole of `page`, whatever its size.
void MapPageCoordinates(TBitmap& page, const TSize& logical) {
    HDC dc = page.Canvas()->Handle();
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, logical.cx, logical.cy, nullptr);
    SetViewportExtEx(dc, page.Width(), page.Height(), nullptr);
}

// Paints the pages that `paint` draws in page coordinates of `logical` size on a bitmap of
// `shown` size, its letters drawn in `quality`, and hands each page to `take` as it ends. On a
// page smaller than its coordinates the texts that the system draws solid there are drawn
// larger and shrunk.
void PaintShownPages(const std::function<void(const TReportTarget&)>& paint,
                     const TSize& logical, const TSize& shown, TFontQuality quality,
                     const std::function<void(TBitmap& page)>& take) {
    const TRect whole(0, 0, logical.cx, logical.cy);
    TBitmap page;
    page.SetPixelFormat(pf32bit);
    page.SetSize(shown.cx, shown.cy);
    std::unique_ptr<TOversampledTextCanvas> shrunk;
    if (shown.cx < logical.cx) shrunk = std::make_unique<TOversampledTextCanvas>(page);
    TCanvas* canvas = shrunk ? shrunk.get() : page.Canvas();
    canvas->Font()->SetQuality(quality);
    auto startPage = [&] {
        MapPageCoordinates(page, logical);
        FillWhite(canvas, whole);
    };
    auto endPage = [&] {
        take(page);
        startPage();
    };
    startPage();
    paint(TReportTarget{logical.cx, logical.cy, endPage, canvas});
    endPage();
}

// A letter's pixel a quarter inked or more shows in full ink. A letter so small that none of
// its pixels is inked that much (the chart's texts at 50 %, three pixels high) shows its most
// inked pixel in full ink and the others in proportion, up to LetterMostInkGain times: the
// pixels within LetterReach of a pixel are taken as its letter's.
constexpr int LetterInkGain = 4;
constexpr int LetterMostInkGain = 16;
constexpr int LetterReach = 1;

// The ink of each pixel of `smooth` that differs from `solid`, 0 for the others.
std::vector<int> LetterInk(TBitmap& smooth, TBitmap& solid) {
    const int width = smooth.Width();
    std::vector<int> ink(static_cast<size_t>(width) * smooth.Height());
    for (int y = 0; y < smooth.Height(); ++y) {
        const auto* pixels = static_cast<const uint8_t*>(smooth.ScanLine(y));
        const auto* solidPixels = static_cast<const uint8_t*>(solid.ScanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = pixels + 4 * x;
            if (std::equal(pixel, pixel + 3, solidPixels + 4 * x)) continue;
            ink[static_cast<size_t>(y) * width + x] = 255 - *std::min_element(pixel, pixel + 3);
        }
    }
    return ink;
}

// The most of `values` (rows of `width`) within LetterReach of each, across and down.
std::vector<int> MostNearby(const std::vector<int>& values, int width) {
    const int height = static_cast<int>(values.size()) / width;
    std::vector<int> across(values.size()), most(values.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int last = std::min(width - 1, x + LetterReach);
            for (int i = std::max(0, x - LetterReach); i <= last; ++i)
                across[y * width + x] = std::max(across[y * width + x], values[y * width + i]);
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int last = std::min(height - 1, y + LetterReach);
            for (int j = std::max(0, y - LetterReach); j <= last; ++j)
                most[y * width + x] = std::max(most[y * width + x], across[j * width + x]);
        }
    return most;
}

// The pixels in which `smooth` differs from `solid`, the same page with its letters in solid
// ink (both of one size, 32 bits a pixel), are the letters' own: pictures, rules and the chart's
// lines are the same in both. Their ink, pale where a stroke is thinner than a pixel, is
// multiplied by LetterInkGain, or more for a faint letter, up to full.
void DarkenSmoothedLetters(TBitmap& smooth, TBitmap& solid) {
    const int width = smooth.Width();
    const std::vector<int> ink = LetterInk(smooth, solid);
    const std::vector<int> most = MostNearby(ink, width);
    for (int y = 0; y < smooth.Height(); ++y) {
        auto* pixels = static_cast<uint8_t*>(smooth.ScanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            if (ink[at] == 0) continue;
            const double gain = std::clamp(255.0 / most[at], double{LetterInkGain},
                                           double{LetterMostInkGain});
            for (uint8_t* channel = pixels + 4 * x; channel < pixels + 4 * x + 3; ++channel)
                *channel = static_cast<uint8_t>(
                    255 - std::min(255.0, std::round((255 - *channel) * gain)));
        }
    }
}

// The page number in the edit. Typed digits are a number however many there are, and one
// beyond the integers lies above the page count as any large number does: it shows the last
// page, where reading it as an integer would call it no number. Text pasted into the edit is
// read as numbers are, and one that is no number raises the conversion error.
int TypedPageNumber(const AnsiString& text) {
    const std::string typed = text.c_str();
    const bool digitsOnly = std::all_of(typed.begin(), typed.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
    const size_t firstFigure = typed.find_first_not_of('0');
    if (digitsOnly && firstFigure != std::string::npos && typed.size() - firstFigure > 9)
        return INT_MAX;
    return StrToInt(text);
}

}  // namespace

TfrmPrintPreview::TfrmPrintPreview(TComponent* owner) : TForm(owner) {
    BeginLoading(this);
    SetName("frmPrintPreview");
    SetCaption("Print Preview");
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 938, 738);
    SaveDialog = new TSaveDialog(this);
    SaveDialog->SetName("SaveDialog");
    SaveDialog->SetOptions({ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
    CreateToolbar();
    CreatePageArea();
    OnDestroy = Bind(this, &TfrmPrintPreview::FormDestroy);
    OnResize = Bind(this, &TfrmPrintPreview::FormResize);
    OnMouseWheel = Bind(this, &TfrmPrintPreview::FormMouseWheel);
    EndLoading(this);
}

void TfrmPrintPreview::CreateToolbar() {
    UiPanel1 = PlaceControl<TUiPanel>(this, this, "UiPanel1", 0, 0, 938, ToolbarHeight);
    UiPanel1->SetAlign(alTop);
    UiPanel1->SetCaption("");
    UiPanel1->SetBorderOuter(fsFlat);
    UiPanel1->SetVisualStyle(vsGradient);
    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    int x = 4;
    auto button = [&](const char* name, const char* caption, const char* hint, int width,
                      void (TfrmPrintPreview::*click)(TObject*)) {
        auto* b = PlaceControl<TUiBitBtn>(this, UiPanel1, name, x, ButtonTop, width, ButtonHeight);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        b->SetImages(ImageList1);
        b->OnClick = Bind(this, click);
        x += width + 2;
        return b;
    };
    auto spacer = [&](const char* name) {
        auto* s = PlaceControl<TUiSpacer>(this, UiPanel1, name, x, ButtonTop, 10, ButtonHeight);
        s->SetGrooved(true);
        x += 12;
        return s;
    };
    auto label = [&](const char* name, const char* caption, int width) {
        TUiLabel* l = MakeLabel(this, UiPanel1, name, caption, x, ButtonTop + 5, width);
        x += width + 2;
        return l;
    };
    using F = TfrmPrintPreview;
    PrintSpeedButton = button("PrintSpeedButton", "Print", "Print To The Printer", 60,
                              &F::PrintSpeedButtonClick);
    UiSpacer1 = spacer("UiSpacer1");
    PDFSpeedButton = button("PDFSpeedButton", "Print to PDF", "Print To PDF File", 90,
                            &F::PDFSpeedButtonClick);
    UiSpacer2 = spacer("UiSpacer2");
    FirstPageSpeedButton = button("FirstPageSpeedButton", "|<", "First Page", 28,
                                  &F::FirstPageSpeedButtonClick);
    PrevPageSpeedButton = button("PrevPageSpeedButton", "<", "Previous Page", 28,
                                 &F::PrevPageSpeedButtonClick);
    UiLabel1 = label("UiLabel1", "Page", 30);
    CurrPageEdit = PlaceControl<TUiEdit>(this, UiPanel1, "CurrPageEdit", x, ButtonTop + 2, 36, 21);
    CurrPageEdit->OnKeyPress = Bind(this, &F::CurrPageEditKeyPress);
    x += 40;
    UiLabel2 = label("UiLabel2", "of", 14);
    TotalPagesLabel = label("TotalPagesLabel", "0", 28);
    NextPageSpeedButton = button("NextPageSpeedButton", ">", "Next Page", 28,
                                 &F::NextPageSpeedButtonClick);
    LastPageSpeedButton = button("LastPageSpeedButton", ">|", "Last Page", 28,
                                 &F::LastPageSpeedButtonClick);
    UiSpacer3 = spacer("UiSpacer3");
    ZoomOutSpeedButton = button("ZoomOutSpeedButton", "-", "Zoom Out", 28,
                                &F::ZoomOutSpeedButtonClick);
    ZoomInSpeedButton = button("ZoomInSpeedButton", "+", "Zoom In", 28,
                               &F::ZoomInSpeedButtonClick);
    UiSpacer4 = spacer("UiSpacer4");
    ZoomComboBox = PlaceControl<TUiComboBox>(this, UiPanel1, "ZoomComboBox", x, ButtonTop + 1,
                                             70, 21);
    ZoomComboBox->SetStyle(csDropDownList);
    for (const char* item : ZoomItems) ZoomComboBox->Items()->Add(item);
    ZoomComboBox->SetItemIndex(HundredPercent);
    ZoomComboBox->OnChange = Bind(this, &F::ZoomComboBoxChange);
    x += 74;
    UiSpacer5 = spacer("UiSpacer5");
    CloseSpeedButton = button("CloseSpeedButton", "Close", "Close Print Preview", 60,
                              &F::CloseSpeedButtonClick);
    CurrPrinterLabel = PlaceControl<TLabel>(this, UiPanel1, "CurrPrinterLabel", x + 8,
                                            ButtonTop + 5, 922 - x - 16, 15);
    CurrPrinterLabel->SetAlignment(taRightJustify);
    CurrPrinterLabel->SetAnchors({akTop, akRight});
}

void TfrmPrintPreview::CreatePageArea() {
    ScrollBox1 = PlaceControl<TScrollBox>(this, this, "ScrollBox1", 0, ToolbarHeight, 938, 600);
    ScrollBox1->SetAlign(alClient);
    pnlPage = PlaceControl<TPanel>(this, ScrollBox1, "pnlPage", 0, 0, 100, 100);
    pnlPage->SetCaption("");
    pnlPage->SetBevelOuter(bvNone);
    pnlPage->SetColor(clWhite);
    pageImage_ = PlaceControl<TPreviewPageImage>(this, pnlPage, "imgPage", 0, 0, 100, 100);
    imgPage = pageImage_;
    imgPage->SetStretch(true);
}

void TfrmPrintPreview::FormDestroy(TObject*) { ClearPages(); }

void TfrmPrintPreview::FormResize(TObject*) { CenterPage(); }

// Whichever control has the focus, the wheel comes here through its parents. A notch scrolls
// the system's lines per notch, a line being one of the report's at the zoom shown, or a view.
void TfrmPrintPreview::FormMouseWheel(TObject*, TShiftState shift, int wheelDelta, TPoint,
                                      bool& handled) {
    const bool across = shift.count(ssShift) != 0;
    TControlScrollBar* bar = across ? ScrollBox1->HorzScrollBar() : ScrollBox1->VertScrollBar();
    const int notch = Mouse->IsWheelPageScroll()
                          ? (across ? ScrollBox1->ClientWidth() : ScrollBox1->ClientHeight())
                          : static_cast<int>(Mouse->WheelScrollLines()) *
                                std::max(1, pnlPage->Height() / ReportLinesPerPage);
    bar->SetPosition(bar->Position() - MulDiv(wheelDelta, notch, WHEEL_DELTA));
    handled = true;
}

TBitmap* TfrmPrintPreview::PageBitmap() { return imgPage->Picture()->Bitmap(); }

void TfrmPrintPreview::ClearPage() {
    TBitmap* page = PageBitmap();
    FillWhite(page->Canvas(), TRect(0, 0, page->Width(), page->Height()));
}

void TfrmPrintPreview::ClearPages() {
    pageImage_->SetPaintedPage(nullptr);
    Pages.clear();
    zoomedPages_.clear();
    zoomedAt_ = 0;
}

// The sheet is the printer's paper at screen resolution, each axis by its own resolution; the
// page inside it is the printable area, placed at the paper's unprintable margins.
void TfrmPrintPreview::SetupPreviewTarget(TReportTarget& target) {
    TPrinter* printer = Printer();
    const float fx = static_cast<long double>(ScreenPixelsPerInch()) / printer->DeviceCaps(LOGPIXELSX);
    const float fy = static_cast<long double>(ScreenPixelsPerInch()) / printer->DeviceCaps(LOGPIXELSY);
    const TSize page = PreviewPageSize(printer, fx, fy);
    RefusePageLargerThanThePreviewHolds(printer, page, fx, fy);
    ScreenPerPrinterX = fx;
    ScreenPerPrinterY = fy;
    BasePanelWidth = ScreenPixels(fx, printer->DeviceCaps(PHYSICALWIDTH));
    BasePanelHeight = ScreenPixels(fy, printer->DeviceCaps(PHYSICALHEIGHT));
    pnlPage->SetBounds(pnlPage->Left(), pnlPage->Top(), BasePanelWidth, BasePanelHeight);
    PageBitmap()->SetSize(page.cx, page.cy);
    BaseImageLeft = ScreenPixels(fx, printer->DeviceCaps(PHYSICALOFFSETX));
    BaseImageTop = ScreenPixels(fy, printer->DeviceCaps(PHYSICALOFFSETY));
    imgPage->SetBounds(BaseImageLeft, BaseImageTop, PageBitmap()->Width(), PageBitmap()->Height());
    ClearPages();
    ClearPage();
    RefusePageTooShortForTheReport(printer->PageHeight(), printer->DeviceCaps(LOGPIXELSY));
    PaintReportAgain = nullptr;
    target.NewPage = [this] { AddPage(); };
    target.PageWidth = PageBitmap()->Width();
    target.PageHeight = PageBitmap()->Height();
    target.Canvas = PageBitmap()->Canvas();
}

void TfrmPrintPreview::SetupPrinterTarget(TReportTarget& target) {
    TPrinter* printer = Printer();
    RefusePageTooShortForTheReport(printer->PageHeight(), printer->DeviceCaps(LOGPIXELSY));
    target.Canvas = printer->Canvas();
    target.NewPage = [printer] { printer->NewPage(); };
    target.PageWidth = printer->PageWidth();
    target.PageHeight = printer->PageHeight();
}

void TfrmPrintPreview::AddPage() {
    auto page = std::make_unique<TBitmap>();
    page->Assign(PageBitmap());
    Pages.push_back(std::move(page));
    ClearPage();
}

void TfrmPrintPreview::AddLastPage() { AddPage(); }

// The first page opens at its top left corner, wherever the last showing left the scroll bars.
bool TfrmPrintPreview::Execute() {
    PageIndex = 0;
    ScrollBox1->VertScrollBar()->SetPosition(0);
    ScrollBox1->HorzScrollBar()->SetPosition(0);
    ShowCurrentPage();
    CenterPage();
    PrintToPDF = false;
    UpdateNavButtons();
    CurrPageEdit->SetReadOnly(Pages.size() < 2);
    return ShowModal() == mrOk;
}

void TfrmPrintPreview::ShowCurrentPage() {
    TPrinter* printer = Printer();
    CurrPrinterLabel->SetCaption("Current Printer:" +
                                 printer->Printers()->Strings(printer->PrinterIndex()));
    TotalPagesLabel->SetCaption(IntToStr(static_cast<int>(Pages.size())));
    CurrPageEdit->SetText(IntToStr(PageIndex + 1));
    PageBitmap()->Assign(ListItem(Pages, PageIndex).get());
    ZoomComboBoxChange(ZoomComboBox);
    imgPage->Invalidate();
}

// A sheet wider than the view starts where the scrolled width starts, which lies left of the
// view by the scroll position.
void TfrmPrintPreview::CenterPage() {
    // The scroll box shows its bars only with its window: without one (before the first showing)
    // its client width would leave out the bar that the sheet is about to need.
    ScrollBox1->HandleNeeded();
    const int clientWidth = ScrollBox1->ClientWidth();
    const int left = clientWidth > pnlPage->Width() ? (clientWidth - pnlPage->Width()) / 2
                                                    : -ScrollBox1->HorzScrollBar()->Position();
    pnlPage->SetBounds(left, pnlPage->Top(), pnlPage->Width(), pnlPage->Height());
}

void TfrmPrintPreview::ShowPage(int index) {
    PageIndex = index;
    ShowCurrentPage();
    UpdateNavButtons();
}

void TfrmPrintPreview::FirstPageSpeedButtonClick(TObject*) { ShowPage(0); }

void TfrmPrintPreview::PrevPageSpeedButtonClick(TObject*) {
    ShowPage(PageIndex > 0 ? PageIndex - 1 : PageIndex);
}

void TfrmPrintPreview::NextPageSpeedButtonClick(TObject*) {
    const int count = static_cast<int>(Pages.size());
    ShowPage(PageIndex + 1 != count ? PageIndex + 1 : PageIndex);
}

void TfrmPrintPreview::LastPageSpeedButtonClick(TObject*) {
    ShowPage(static_cast<int>(Pages.size()) - 1);
}

void TfrmPrintPreview::UpdateNavButtons() {
    const int count = static_cast<int>(Pages.size());
    const bool back = count > 1 && PageIndex > 0;
    const bool forward = count > 1 && PageIndex < count - 1;
    FirstPageSpeedButton->SetEnabled(back);
    PrevPageSpeedButton->SetEnabled(back);
    NextPageSpeedButton->SetEnabled(forward);
    LastPageSpeedButton->SetEnabled(forward);
}

// Digits and editing keys type; Enter shows the typed page, held within the pages.
void TfrmPrintPreview::CurrPageEditKeyPress(TObject*, char& key) {
    if (key == 8 || key == 127 || (key >= '0' && key <= '9')) return;
    if (key != 13) {
        key = 0;
        return;
    }
    key = 0;
    const AnsiString text = CurrPageEdit->GetText();
    int number = text.IsEmpty() ? PageIndex + 1 : TypedPageNumber(text);
    const int count = static_cast<int>(Pages.size());
    if (number < 1) number = 1;
    if (number > count) number = count;
    ShowPage(number - 1);
}

void TfrmPrintPreview::ZoomComboBoxChange(TObject*) {
    const AnsiString item = ZoomComboBox->Items()->Strings(ZoomComboBox->ItemIndex());
    const double zoom = StrToFloat(item.SubString(1, item.Length() - 1)) * 0.01;
    TBitmap* page = PageBitmap();
    imgPage->SetBounds(static_cast<int>(BaseImageLeft * zoom), static_cast<int>(BaseImageTop * zoom),
                       static_cast<int>(page->Width() * zoom),
                       static_cast<int>(page->Height() * zoom));
    pnlPage->SetBounds(pnlPage->Left(), pnlPage->Top(), static_cast<int>(BasePanelWidth * zoom),
                       static_cast<int>(BasePanelHeight * zoom));
    // Above 100 % the pages painted for 100 % are enlarged.
    const double painting = std::min(zoom, 1.0);
    if (zoomedAt_ != painting) PaintPagesAt(painting);
    const bool painted = PageIndex >= 0 && PageIndex < static_cast<int>(zoomedPages_.size());
    pageImage_->SetPaintedPage(painted ? zoomedPages_[PageIndex].get() : nullptr);
    CenterPage();
    UpdateZoomButtons();
}

// A page shrunk from its bitmap, or painted larger and reduced, keeps each text as it lies on
// the larger page: a decimal point lands half a pixel from its digits, and a figure reads wrong.
// Up to 100 % the report is painted again in the same page coordinates onto bitmaps of the
// zoom's size, so that every text is laid out at the size shown, each letter on whole pixels.
// At small sizes the system's solid letters lose strokes thinner than a pixel ("F" reads "I");
// its smoothed ones keep them, in pale grey: so do the chart's small texts even at 100 %, where
// it is drawn flatter than on the screen (under a letter head). So the pages are painted
// smoothed, then once more in solid ink, and the pixels in which the two differ, the letters',
// are darkened. Where a font asks for solid letters at a size below 100 %, the texts are drawn
// larger and shrunk (TOversampledTextCanvas), alike in both paintings.
void TfrmPrintPreview::PaintPagesAt(double zoom) {
    pageImage_->SetPaintedPage(nullptr);
    zoomedPages_.clear();
    zoomedAt_ = zoom;
    if (!PaintReportAgain) return;
    const TSize logical(PageBitmap()->Width(), PageBitmap()->Height());
    const TSize shown(static_cast<int>(logical.cx * zoom), static_cast<int>(logical.cy * zoom));
    std::vector<std::unique_ptr<TBitmap>> smooth;
    PaintShownPages(PaintReportAgain, logical, shown, fqAntialiased, [&](TBitmap& page) {
        smooth.push_back(std::make_unique<TBitmap>());
        smooth.back()->Assign(&page);
    });
    size_t index = 0;
    PaintShownPages(PaintReportAgain, logical, shown, fqNonAntialiased, [&](TBitmap& solid) {
        if (index < smooth.size()) DarkenSmoothedLetters(*smooth[index], solid);
        ++index;
    });
    zoomedPages_ = std::move(smooth);
}

void TfrmPrintPreview::ZoomInSpeedButtonClick(TObject*) {
    if (ZoomComboBox->ItemIndex() > 0) {
        ZoomComboBox->SetItemIndex(ZoomComboBox->ItemIndex() - 1);
        ZoomComboBoxChange(ZoomComboBox);
    }
    UpdateZoomButtons();
}

void TfrmPrintPreview::ZoomOutSpeedButtonClick(TObject*) {
    if (ZoomComboBox->ItemIndex() < ZoomComboBox->Items()->Count() - 1) {
        ZoomComboBox->SetItemIndex(ZoomComboBox->ItemIndex() + 1);
        ZoomComboBoxChange(ZoomComboBox);
    }
    UpdateZoomButtons();
}

void TfrmPrintPreview::UpdateZoomButtons() {
    const int index = ZoomComboBox->ItemIndex();
    ZoomInSpeedButton->SetEnabled(index != 0);
    ZoomOutSpeedButton->SetEnabled(index != ZoomComboBox->Items()->Count() - 1);
}

void TfrmPrintPreview::PrintSpeedButtonClick(TObject*) { SetModalResult(mrOk); }

void TfrmPrintPreview::PDFSpeedButtonClick(TObject*) {
    PrintToPDF = false;
    SaveDialog->SetFilter("PDF files (*.pdf)|*.PDF");
    if (!SaveDialog->Execute()) return;
    PrintToPDF = true;
    SetModalResult(mrOk);
}

void TfrmPrintPreview::CloseSpeedButtonClick(TObject*) { SetModalResult(mrCancel); }
