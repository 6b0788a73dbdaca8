// The header and signature pictures, which the printer's picture scale sizes: the preview shows
// each at its size on paper, no picture covers a text, the chart or the footer of its page, and
// a picture that fails while the report draws is told to the user once per command. Whether a
// picture, and the letter head that makes room for the header, is used is decided on paper, the
// same for every target of a command.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>

#include "PreviewDialog.h"
#include "ReportPicture.h"
#include "cl_hooks.h"
#include "cl_number.h"
#include "cl_printer.h"
#include "report_fixture.h"
#include "test_pump.h"

namespace {

// Print Preview, closed again (`print` false) or printed.
void Preview(bool print = false) {
    WhileModal([print] {
        if (print)
            frmPrintPreview->PrintSpeedButtonClick(nullptr);
        else
            frmPrintPreview->CloseSpeedButtonClick(nullptr);
    });
    RadonMainForm->PrintPreview1Click(nullptr);
}

constexpr TColor HeaderColour = clYellow, SignatureColour = clAqua;

// Header and signature pictures of the sizes given, on the first page and in the closing block.
void UsePictures(int headerWidth, int headerHeight, int signatureWidth, int signatureHeight) {
    TfrmPreferences& p = *frmPreferences;
    p.HeaderImage = SolidPicture("report_header.bmp", headerWidth, headerHeight, HeaderColour);
    p.DigitalSignature =
        SolidPicture("report_signature.bmp", signatureWidth, signatureHeight, SignatureColour);
    p.ImageHeaderImage->Picture()->LoadFromFile(p.HeaderImage);
    p.ImageDigitalSignature->Picture()->LoadFromFile(p.DigitalSignature);
    p.PrintSignatureOnFirstPage = true;
}

void NoPictures() {
    frmPreferences->HeaderImage = frmPreferences->DigitalSignature = "";
}

// The dark pixels of `page` (text, rules, the chart's ink) inside `box`, as "x,y" texts.
std::vector<std::string> InkInside(const std::vector<std::string>& page, const TRect& box) {
    std::vector<std::string> ink;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            const auto* pixel = reinterpret_cast<const uint8_t*>(page[y].data()) + 3 * x;
            if (pixel[0] + pixel[1] + pixel[2] < 3 * 160)
                ink.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    return ink;
}

std::vector<std::vector<std::string>> PreviewPages() {
    std::vector<std::vector<std::string>> pages;
    for (const auto& page : frmPrintPreview->Pages) pages.push_back(PixelRows(page.get()));
    return pages;
}

class ReportPictures : public ::testing::Test {
protected:
    void SetUp() override {
        DefaultReportPreferences();
        Boxes().clear();
        // A4 on a 300-dpi queue: the default picture scale of 6.5 printer pixels per picture
        // pixel makes pictures about twice as large as on the screen.
        InstallPrinter({"A4", 8.27, 11.69}, 300, 300);
        ShownTestSpec spec;
        spec.Model = "6916";
        spec.Count = 20;  // the closing block follows the table on its page
        ShowTest(spec);
        FeedShownTest();
    }
    void TearDown() override {
        NoPictures();
        InstallPrinter({"Letter", 8.5, 11});
    }
};

// A 600 x 150 header and a 300 x 160 signature at 6.5 printer pixels per pixel on 300 dpi are
// 13 x 3.3 and 6.5 x 3.5 inches (and larger than their places at a screen pixel per pixel as
// well). Shrunk, each leaves every text, the chart and the footer of its page as the report
// without pictures shows them.
TEST_F(ReportPictures, PicturesTooLargeForTheirPlacesCoverNoInkOfThePreviewPage) {
    frmPreferences->LetterHeadSpace = 1;
    NoPictures();
    Preview();
    const std::vector<std::vector<std::string>> bare = PreviewPages();
    UsePictures(600, 150, 300, 160);
    Preview();
    const std::vector<std::vector<std::string>> pictured = PreviewPages();
    ASSERT_EQ(pictured.size(), bare.size());
    ASSERT_GE(pictured.size(), 2u);
    struct Seen {
        const char* what;
        size_t page;
        TColor colour;
    } const pictures[] = {{"the header", 0, HeaderColour},
                          {"the first page's signature", 0, SignatureColour},
                          {"the closing signature", 1, SignatureColour}};
    for (const Seen& seen : pictures) {
        SCOPED_TRACE(seen.what);
        TRect box = ColourBox(pictured[seen.page], seen.colour);
        if (seen.page == 0 && seen.colour == SignatureColour) {
            // The first page's signature lies right of the middle, the header above it.
            EXPECT_GT(box.Left, static_cast<int>(pictured[0][0].size() / 3 / 2));
        }
        EXPECT_GT(box.Width(), 20);
        EXPECT_GT(box.Height(), 5);
        const std::vector<std::string> covered = InkInside(bare[seen.page], box);
        EXPECT_TRUE(covered.empty()) << covered.size() << " inked pixels under the picture, the first at "
                                     << covered[0];
        const int pageWidth = static_cast<int>(bare[seen.page][0].size() / 3);
        EXPECT_LE(box.Right, pageWidth) << "on the page";
    }
}

// The same pictures on paper: the printer's page, painted at the printer's picture scale, has
// no picture rectangle over a text's, the chart's or the logo's.
TEST_F(ReportPictures, OnPaperNoPictureRectangleMeetsATextOrTheChart) {
    frmPreferences->LetterHeadSpace = 1;
    UsePictures(400, 100, 300, 80);
    TPrinter* printer = Printer();
    const int width = printer->PageWidth(), height = printer->PageHeight();
    TRecordingCanvas canvas(width, height, 300);
    const std::vector<PaintedPage> pages =
        PaintPagesOn(canvas, width, height, frmPreferences->PrintFactor);
    int pictures = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<TRect> texts;
        std::vector<TRect> drawn;
        for (const TCanvasCall& call : pages[p].Calls) {
            if (call.Name == "TextOut") {
                canvas.Font()->SetHeight(call.FontHeight);
                canvas.Font()->SetName(call.FontName.c_str());
                canvas.Font()->SetStyle(call.FontStyle);
                const TSize size = canvas.TextExtent(AnsiString(call.Text.c_str()).TrimRight());
                texts.push_back(TRect(call.Args[0], call.Args[1], call.Args[0] + size.cx,
                                      call.Args[1] + size.cy));
            } else if (call.Name == "StretchDraw" && call.Text == "TBitmap") {
                drawn.push_back(TRect(call.Args[0], call.Args[1], call.Args[2], call.Args[3]));
            }
        }
        for (const TRect& picture : drawn) {
            pictures += picture.Right != width - static_cast<int>(0.02 * width);  // not the logo
            EXPECT_GE(picture.Left, 0);
            EXPECT_GE(picture.Top, 0);
            EXPECT_LE(picture.Right, width);
            EXPECT_LE(picture.Bottom, height);
            for (const TRect& text : texts) {
                const bool meet = picture.Left < text.Right && text.Left < picture.Right &&
                                  picture.Top < text.Bottom && text.Top < picture.Bottom;
                EXPECT_FALSE(meet) << "page " << p + 1 << ": picture " << picture.Left << ","
                                   << picture.Top << "-" << picture.Right << "," << picture.Bottom
                                   << " over a text at " << text.Left << "," << text.Top;
            }
        }
    }
    EXPECT_EQ(pictures, 3) << "the header and the two signatures";
}

// Pictures that fit their places keep the size the picture scale gives them on paper, and the
// preview shows them at that size: its pixels per inch are the screen's, each axis by its own
// resolution on a printer whose two differ.
TEST_F(ReportPictures, ThePreviewShowsEachPictureAtItsSizeOnPaper) {
    frmPreferences->LetterHeadSpace = 1;
    for (const auto& [dpiX, dpiY] : {std::pair{300, 300}, std::pair{600, 300}}) {
        SCOPED_TRACE(std::to_string(dpiX) + " x " + std::to_string(dpiY));
        InstallPrinter({"A4", 8.27, 11.69}, dpiX, dpiY);
        UsePictures(60, 20, 48, 16);
        Preview();
        const std::vector<std::vector<std::string>> pages = PreviewPages();
        ASSERT_GE(pages.size(), 2u);
        const double screen = ScreenPixelsPerInch();
        const double factor = frmPreferences->PrintFactor;
        const TRect header = ColourBox(pages[0], HeaderColour);
        EXPECT_NEAR(header.Width() / screen, 60 * factor / dpiX, 1.5 / screen);
        EXPECT_NEAR(header.Height() / screen, 20 * factor / dpiY, 1.5 / screen);
        const TRect signature = ColourBox(pages[0], SignatureColour);
        EXPECT_NEAR(signature.Width() / screen, 48 * factor / dpiX, 1.5 / screen);
        EXPECT_NEAR(signature.Height() / screen, 16 * factor / dpiY, 1.5 / screen);
        const TRect closing = ColourBox(pages[1], SignatureColour);
        EXPECT_NEAR(closing.Height() / screen, 16 * factor / dpiY, 1.5 / screen);
    }
}

// A print factor entered by hand is kept, and one that gives the header and the signatures no
// size (0, below 0, too small for a pixel) or one beyond any page is told, once for the preview
// and the printing after it, naming the factor. The Pictures tab's slots, stretched into their
// places, are drawn at any factor.
TEST_F(ReportPictures, APrintFactorThatGivesAPictureNoSizeIsToldOncePerCommand) {
    UsePictures(60, 20, 48, 16);
    RadonMainForm->Image2->Picture()->LoadFromFile(
        SolidPicture("report_slot.bmp", 30, 20, clFuchsia));
    RadonMainForm->cbPrintImage2->SetChecked(true);
    for (double factor : {0.0, -1.0, 0.001, 1e-300, 1e300}) {
        SCOPED_TRACE(factor);
        frmPreferences->PrintFactor = factor;
        Boxes().clear();
        Preview(true);
        const std::string why = "At the print factor " + std::string(FloatToStr(factor).c_str()) +
                                " (settings file, section \"Print\", key \"PrintFactor\") it " +
                                (factor > 1 ? "is too large for any page." : "has no size on the page.");
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[0].text.c_str(),
                  FilePictureName(frmPreferences->HeaderImage).str() + " cannot be drawn:\n" + why +
                      "\nThe report is printed without it.");
        EXPECT_EQ(Boxes()[1].text.c_str(),
                  FilePictureName(frmPreferences->DigitalSignature).str() + " cannot be drawn:\n" +
                      why + "\nThe report is printed without it.");
        EXPECT_EQ(frmPreferences->PrintFactor, factor);
        const std::vector<std::vector<std::string>> pages = PreviewPages();
        EXPECT_GT(ColourBox(pages.back(), clFuchsia).Width(), 100) << "the slot's picture";
    }
    RadonMainForm->cbPrintImage2->SetChecked(false);
    RadonMainForm->Image2->Picture()->SetGraphic(nullptr);
    frmPreferences->PrintFactor = 6.5;
}

// Whether a letter-head space is used is decided once for the command, on the printer's page:
// the preview and the printed job agree. On A4 at 300 dpi the printer's page (3433 pixels:
// lines 57 apart, 293 pixels an inch) leaves the chart its room up to 2.7815 inches; the
// preview's page of 1098 pixels (lines 18 apart, 93 an inch) alone would take up to 2.7849.
// 2.78 inches is used on both; 2.783 is told once and left out of both.
TEST_F(ReportPictures, OneCommandUsesOrLeavesOutTheLetterHeadOnEveryTarget) {
    NoPictures();
    auto* printed = dynamic_cast<TRecordingCanvas*>(Printer()->Canvas());
    ASSERT_TRUE(printed);
    const auto printedTitleY = [printed] {
        for (const TCanvasCall& call : printed->Calls())
            if (call.Name == "TextOut" && call.Text == "Continuous Radon Monitor") return call.Args[1];
        return -1;
    };
    frmPreferences->LetterHeadSpace = 0;
    Preview();
    const std::vector<std::string> bare = PreviewPages().at(0);
    for (const auto& [inches, used] : {std::pair{2.78f, true}, std::pair{2.783f, false}}) {
        SCOPED_TRACE(inches);
        frmPreferences->LetterHeadSpace = inches;
        Boxes().clear();
        printed->Clear();
        Preview(true);
        EXPECT_EQ(PreviewPages().at(0) != bare, used) << "the preview's first page";
        EXPECT_EQ(printedTitleY(), 57 + (used ? static_cast<int>(293 * static_cast<double>(inches)) : 0));
        EXPECT_EQ(Boxes().size(), used ? 0u : 1u);
        if (Boxes().size() == 1u) {
            EXPECT_EQ(Boxes()[0].text, "The letter head space of 2.783"
                                           " inches cannot be used:\nIt would leave the chart on "
                                           "the first page too little room.\nThe report is "
                                           "printed without it.");
        }
    }
    frmPreferences->LetterHeadSpace = 0;
}

// A 1 x 1 header and signature at a print factor of 2 are 2 printer pixels on paper: every
// target draws them. The preview, where they are 0.64 of its pixels, shows each as one pixel
// and tells nothing; the printed job has them 2 x 2, the closing signature 2 high.
TEST_F(ReportPictures, APictureOfAFewPrinterPixelsIsDrawnOnEveryTarget) {
    UsePictures(1, 1, 1, 1);
    frmPreferences->PrintFactor = 2;
    auto* printed = dynamic_cast<TRecordingCanvas*>(Printer()->Canvas());
    ASSERT_TRUE(printed);
    printed->Clear();
    Preview(true);
    frmPreferences->PrintFactor = 6.5;
    EXPECT_TRUE(Boxes().empty());
    const std::vector<std::vector<std::string>> pages = PreviewPages();
    ASSERT_GE(pages.size(), 2u);
    for (const TColor colour : {HeaderColour, SignatureColour}) {
        const TRect box = ColourBox(pages[0], colour);
        EXPECT_EQ(box.Width(), 1);
        EXPECT_EQ(box.Height(), 1);
    }
    EXPECT_EQ(ColourBox(pages[1], SignatureColour).Height(), 1) << "the closing signature";
    std::vector<std::pair<int, int>> sizes;
    for (const TCanvasCall* call : printed->CallsNamed("StretchDraw"))
        if (call->Text == "TBitmap" && call->Args[3] - call->Args[1] == 2)
            sizes.emplace_back(call->Args[2] - call->Args[0], call->Args[3] - call->Args[1]);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], std::make_pair(2, 2));
    EXPECT_EQ(sizes[1], std::make_pair(2, 2));
    EXPECT_GT(sizes[2].first, 2) << "across its span";
}

// A signature GIF of navy ink on a transparent ground: inside the ink's frame, the ground shows
// the paper on the preview's first page (the signature beside the test summary) and on the
// closing block's page.
TEST_F(ReportPictures, ATransparentGroundShowsThePaper) {
    TfrmPreferences& p = *frmPreferences;
    p.DigitalSignature = AnsiString("Z:") + COMMANDS_FIXTURE_DIR + "/signature_ink.gif";
    p.ImageDigitalSignature->Picture()->LoadFromFile(p.DigitalSignature);
    p.PrintSignatureOnFirstPage = true;
    Preview();
    const std::vector<std::vector<std::string>> pages = PreviewPages();
    ASSERT_GE(pages.size(), 2u);
    for (size_t page : {0u, 1u}) {
        SCOPED_TRACE(page == 0 ? "first page" : "closing block");
        const TRect ink = ColourBox(pages[page], clNavy);
        ASSERT_GT(ink.Width(), 20);
        ASSERT_GT(ink.Height(), 10);
        int ground = 0, notPaper = 0;
        for (int y = ink.Top; y < ink.Bottom; ++y)
            for (int x = ink.Left; x < ink.Right; ++x) {
                const auto* pixel = reinterpret_cast<const uint8_t*>(pages[page][y].data()) + 3 * x;
                if (pixel[0] == 128 && pixel[1] == 0 && pixel[2] == 0) continue;
                ++ground;
                notPaper += pixel[0] != 255 || pixel[1] != 255 || pixel[2] != 255;
            }
        EXPECT_GT(ground, ink.Width() * ink.Height() / 3);
        EXPECT_EQ(notPaper, 0) << "of " << ground << " pixels of the ground";
    }
}

// A picture that fails to draw (here: one whose graphic raises) is left out and told as one
// that fails to load; the preview and the printing after it tell it once.
class TFailingPicture : public TGraphic {
    CL_CREATABLE_CLASS(TFailingPicture, TGraphic)

    bool Empty() const override { return false; }
    int Width() const override { return 40; }
    int Height() const override { return 20; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void LoadFromStream(TStream*) override {}
    void SaveToStream(TStream*) override {}
    void Assign(TPersistent* source) override { CheckedCast<TFailingPicture>(source); }

protected:
    void Draw(TCanvas*, const TRect&) override { throw EInvalidGraphic("Bad frame data"); }
};

TEST_F(ReportPictures, APictureThatFailsWhileTheReportDrawsIsToldOncePerCommand) {
    UsePictures(60, 20, 48, 16);
    TFailingPicture failing;
    frmPreferences->ImageDigitalSignature->Picture()->SetGraphic(&failing);
    RadonMainForm->Image3->Picture()->SetGraphic(&failing);
    RadonMainForm->cbPrintImage3->SetChecked(true);
    Preview(true);
    const std::string signature =
        FilePictureName(frmPreferences->DigitalSignature).str() +
        " cannot be drawn:\nBad frame data\nThe report is printed without it.";
    const std::string slot =
        "Picture 3 of the Pictures tab cannot be drawn:\nBad frame data\nThe report is printed without it.";
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text.c_str(), signature);
    EXPECT_EQ(Boxes()[1].text.c_str(), slot);
    for (const ShownBox& box : Boxes()) {
        EXPECT_EQ(box.caption, "Message");
        EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
    }
    EXPECT_GT(ColourBox(PixelRows(frmPrintPreview->Pages[0].get()), HeaderColour).Width(), 0)
        << "the header is drawn";
    Boxes().clear();
    Preview();
    EXPECT_EQ(Boxes().size(), 2u) << "a new command tells again";
    RadonMainForm->cbPrintImage3->SetChecked(false);
    RadonMainForm->Image3->Picture()->SetGraphic(nullptr);
}

}  // namespace
