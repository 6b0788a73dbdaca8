// The chart panel's output through shared resources: the clipboard, metafile files and the
// printer (a stand-in printer whose page is a DIB section, so that the printed chart can be read
// back, and a real queue that refuses jobs where the machine has one).
#include <gtest/gtest.h>

#include "../controls_shell/freed_memory_watch.h"
#include "cl_clipboard.h"
#include "cl_hooks.h"
#include "chart_test_support.h"
#include "raised_by.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// A printer page in memory: a 24-bit DIB section selected into a memory DC.
class PageCanvas : public TCanvas {
public:
    PageCanvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        PatBlt(dc_, 0, 0, width, height, WHITENESS);
    }
    ~PageCanvas() override {
        SetHandle(nullptr);
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    TColor At(int x, int y) { return static_cast<TColor>(GetPixel(dc_, x, y)); }

protected:
    void CreateHandle() override { SetHandle(dc_); }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

// The metafile played back onto a blue bitmap of `width` x `height`.
std::unique_ptr<TBitmap> PlayedBack(HENHMETAFILE metafile, int width, int height) {
    auto played = FilledBitmap(width, height, clBlue);
    const RECT area{0, 0, width, height};
    EXPECT_TRUE(PlayEnhMetaFile(played->Canvas()->Handle(), metafile, &area));
    return played;
}

// A file name in the temporary folder, removed with the object.
struct TempFile {
    explicit TempFile(const char* name) {
        char folder[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, folder);
        path = AnsiString(folder) + "chart_output_" +
               IntToStr(static_cast<int>(GetCurrentProcessId())) + "_" + name;
        DeleteFileA(path.c_str());
    }
    ~TempFile() { DeleteFileA(path.c_str()); }
    AnsiString path;
};

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = MakePanel();
        panel->SetColor(clWhite);
        panel->SetBevelOuter(bvNone);
        // The chart's body: its chart rectangle in red.
        panel->Body = [this](const TRect&) {
            panel->InternalCanvas->Brush()->SetColor(clRed);
            panel->InternalCanvas->FillRect(panel->ChartRect);
        };
    }
    void TearDown() override {
        delete SetPrinter(nullptr);
        Hooks().CreatePrinterStandIn = nullptr;
    }
    void InstallPrinter(int width, int height, int dpiX, int dpiY) {
        Hooks().CreatePrinterStandIn = [=] {
            TPrinterStandIn standIn;
            standIn.Caps.HorzRes = width;
            standIn.Caps.VertRes = height;
            standIn.Caps.LogPixelsX = dpiX;
            standIn.Caps.LogPixelsY = dpiY;
            standIn.CreateCanvas = [this](const TPrinterDeviceCaps& caps) {
                page = new PageCanvas(caps.HorzRes, caps.VertRes);
                return page;
            };
            return standIn;
        };
        delete SetPrinter(nullptr);
    }

    // A chart of five points, two to a page: three pages, printed without proportional margins.
    static AxisPanelPtr PagedChart() {
        AxisPanelPtr chart(new TestAxisPanel);
        chart->PrintProportional = false;
        auto* series = new TestLineSeries(chart.get());
        chart->AddSeries(series);
        for (int i = 0; i < 5; ++i) series->AddXY(i, i);
        chart->SetMaxPointsPerPage(2);
        return chart;
    }

    PanelPtr panel;
    PageCanvas* page = nullptr;
};

TEST_F(OutputTest, ChartCopiedToTheClipboardAsABitmap) {
    panel->CopyToClipboardBitmap();
    TBitmap pasted;
    Clipboard()->AssignTo(&pasted);
    ASSERT_EQ(pasted.Width(), 400);
    ASSERT_EQ(pasted.Height(), 250);
    EXPECT_EQ(PixelOf(&pasted, 200, 125), clRed);
    EXPECT_EQ(PixelOf(&pasted, 11, 125), clWhite);  // left margin: 3 % of 400
    EXPECT_EQ(PixelOf(&pasted, 12, 125), clRed);
    EXPECT_EQ(PixelOf(&pasted, 200, 9), clWhite);  // top margin: 4 % of 250
    EXPECT_EQ(PixelOf(&pasted, 200, 10), clRed);
}

TEST_F(OutputTest, ProportionalMarginsFollowThePage) {
    InstallPrinter(4800, 6600, 600, 600);
    EXPECT_EQ(panel->CalcProportionalMargins(), Rect(15, 34, 15, 34));
    panel->SetBounds(0, 0, 250, 400);
    const TRect upright = panel->CalcProportionalMargins();
    EXPECT_EQ(upright.Top, 15);
    EXPECT_EQ(upright.Left, upright.Right);
    // Each margin is that percentage of the page.
    panel->PrintProportional = false;
    EXPECT_EQ(panel->ChartPrintRect(), Rect(720, 990, 4080, 5610));
}

// A panel of no size has no proportion: it takes 0 for W / H and fills the page between the
// side margins.
TEST_F(OutputTest, ProportionalMarginsOfAPanelOfNoSize) {
    InstallPrinter(4800, 6600, 600, 600);
    panel->SetBounds(0, 0, 0, 0);
    EXPECT_EQ(panel->CalcProportionalMargins(), Rect(50, 15, 50, 15));
}

TEST_F(OutputTest, PrintingPutsTheChartInsideThePageMargins) {
    InstallPrinter(800, 1000, 100, 100);
    panel->PrintProportional = false;
    for (int& margin : panel->PrintMargins) margin = 10;
    panel->Print();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Printer()->Printing());
    // The page's chart rectangle (80, 100) - (720, 900) holds the chart scaled by 1.6 x 3.2.
    EXPECT_EQ(page->At(400, 500), clRed);
    EXPECT_EQ(page->At(60, 500), clWhite);
    EXPECT_EQ(page->At(740, 500), clWhite);
    EXPECT_EQ(page->At(400, 90), clWhite);
}

TEST_F(OutputTest, AFailingPrintEndsTheJob) {
    InstallPrinter(800, 1000, 100, 100);
    panel->Body = [](const TRect&) { throw Exception("no chart"); };
    EXPECT_THROW(panel->Print(), Exception);
    EXPECT_FALSE(Printer()->Printing());
}

TEST_F(OutputTest, MetafileHoldsTheChartAtItsSize) {
    std::unique_ptr<TMetafile> metafile(panel->PlotCreateMetafile(true, Rect(0, 0, 400, 250)));
    ASSERT_NE(metafile, nullptr);
    EXPECT_TRUE(metafile->Enhanced());
    EXPECT_EQ(metafile->Width(), 400);
    EXPECT_EQ(metafile->Height(), 250);
    auto played = FilledBitmap(400, 250, clBlue);
    played->Canvas()->StretchDraw(Rect(0, 0, 400, 250), metafile.get());
    EXPECT_EQ(PixelOf(played.get(), 200, 125), clRed);
    EXPECT_EQ(PixelOf(played.get(), 5, 125), clWhite);  // the panel's background, not the blue
    std::unique_ptr<TMetafile> tiny(panel->PlotCreateMetafile(true, Rect(10, 10, 10, 10)));
    EXPECT_EQ(tiny->Width(), 1);
    EXPECT_EQ(tiny->Height(), 1);
}

TEST_F(OutputTest, PrintPagesPrintsEachPageOfTheRangeAndKeepsTheCurrentOne) {
    InstallPrinter(800, 1000, 100, 100);
    AxisPanelPtr chart = PagedChart();
    chart->SetName("Paged");
    chart->SetBevelOuter(bvNone);
    ASSERT_EQ(chart->NumPages(), 3);
    chart->SetPage(1);
    std::vector<std::pair<int, int>> printed;  // (chart page, printer page)
    chart->OnAfterDraw = [&](TObject*) {
        printed.push_back({chart->Page(), Printer()->PageNumber()});
    };
    chart->PrintPages(2, 0);
    EXPECT_EQ(printed, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}}));
    EXPECT_EQ(chart->Page(), 1);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_STREQ(Printer()->Title().c_str(), "Paged");
    ASSERT_NE(page, nullptr);
    // The last page's series line lies inside the page margins.
    const TRect margins = chart->ChartPrintRect();
    int drawn = 0;
    for (int y = margins.Top; y < margins.Bottom; y += 2)
        for (int x = margins.Left; x < margins.Right; x += 2) drawn += page->At(x, y) != clWhite;
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(page->At(margins.Left / 2, margins.Top / 2), clWhite);

    printed.clear();
    chart->OnAfterDraw = [](TObject*) { throw Exception("no page"); };
    EXPECT_THROW(chart->PrintPages(), Exception);
    EXPECT_EQ(chart->Page(), 1);
    EXPECT_FALSE(Printer()->Printing());
}

// Going back to the page shown runs the page-change handler; an error it raises reaches the
// caller after a finished job, while after a failed job the print error is the one reported.
TEST_F(OutputTest, PrintPagesHandsOnAnErrorOfThePageChangeBack) {
    InstallPrinter(800, 1000, 100, 100);
    AxisPanelPtr chart = PagedChart();
    chart->OnPageChange = [&](TObject*) {
        if (chart->Page() == 1) throw Exception("back on page one");
    };
    EXPECT_EQ(RaisedBy([&] { chart->PrintPages(2, 3); }), "back on page one");
    EXPECT_FALSE(Printer()->Printing());

    chart->OnAfterDraw = [](TObject*) { throw Exception("no page"); };
    EXPECT_EQ(RaisedBy([&] { chart->PrintPages(2, 3); }), "no page");
    EXPECT_EQ(chart->Page(), 1);
    EXPECT_FALSE(Printer()->Printing());
}

// A page-change handler that frees the chart ends the job with the pages printed so far; the
// chart that went is not touched, not even to show its page again.
TEST_F(OutputTest, PrintPagesEndsTheJobWhenAPageChangeFreesTheChart) {
    InstallPrinter(800, 1000, 100, 100);
    AxisPanelPtr chart = PagedChart();
    TestAxisPanel* paged = chart.get();
    int printed = 0;
    paged->OnAfterDraw = [&](TObject*) { ++printed; };
    paged->OnPageChange = [&](TObject*) {
        if (paged->Page() == 3) TObject::Free(chart.release());
    };
    const void* block = dynamic_cast<void*>(paged);
    TFreedMemoryWatch watch;
    paged->PrintPages(2, 3);
    EXPECT_TRUE(watch.Freed(block));
    EXPECT_TRUE(watch.Untouched());
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(Printer()->Printing());
}

// A before-print handler that frees the chart leaves the page blank, ends a print of pages
// there, and leaves the chart untouched.
TEST_F(OutputTest, APrintWhoseBeforePrintHandlerFreesTheChartEndsThere) {
    InstallPrinter(800, 1000, 100, 100);
    const std::pair<const char*, std::function<void(TestAxisPanel*)>> prints[] = {
        {"rectangle", [](TestAxisPanel* chart) { chart->PrintRect(TRect(0, 0, 400, 300)); }},
        {"pages", [](TestAxisPanel* chart) { chart->PrintPages(1, 3); }},
    };
    for (const auto& [name, print] : prints) {
        SCOPED_TRACE(name);
        AxisPanelPtr chart = PagedChart();
        TestAxisPanel* printed = chart.get();
        int drawn = 0;
        printed->OnAfterDraw = [&](TObject*) { ++drawn; };
        printed->OnBeforePrint = [&](TObject*, TCanvas*, const TRect&) {
            TObject::Free(chart.release());
        };
        const void* block = dynamic_cast<void*>(printed);
        TFreedMemoryWatch watch;
        print(printed);
        EXPECT_TRUE(watch.Freed(block));
        EXPECT_TRUE(watch.Untouched());
        EXPECT_EQ(drawn, 0);
        EXPECT_FALSE(Printer()->Printing());
    }
}

// A job the print service refuses fails at its end, after the job was closed: that error is
// what the caller hears, and the page shown is back.
TEST_F(OutputTest, PrintPagesReportsAJobThePrintServiceRefuses) {
    TPrinter* printer = Printer();
    const int refusing = printer->Printers()->IndexOf("Refusing");
    if (refusing < 0) GTEST_SKIP() << "this Wine prefix knows no queue \"Refusing\"";
    printer->SetPrinterIndex(refusing);
    AxisPanelPtr chart = PagedChart();
    EXPECT_NE(RaisedBy([&] { chart->PrintPages(); }).find("could not be handed to the printer"),
              std::string::npos);
    EXPECT_EQ(chart->Page(), 1);
    EXPECT_FALSE(printer->Printing());
}

// Each way of saving a metafile writes a file that plays back as the chart (the body's red on
// the panel's yellow), of the panel's size or the rectangle's, at least one pixel.
TEST_F(OutputTest, MetafileFilesPlayBackAsTheChart) {
    panel->SetColor(clYellow);
    using Save = std::function<void(TestPanel*, const AnsiString&)>;
    const struct {
        const char* name;
        Save save;
        int width, height;
    } saves[] = {
        {"SaveToMetafile", [](TestPanel* p, const AnsiString& f) { p->SaveToMetafile(f); }, 400,
         250},
        {"SaveToMetafileEnh", [](TestPanel* p, const AnsiString& f) { p->SaveToMetafileEnh(f); },
         400, 250},
        {"SaveToMetafileRect",
         [](TestPanel* p, const AnsiString& f) {
             p->SaveToMetafileRect(false, f, Rect(0, 0, 400, 250));
         },
         400, 250},
        {"SaveToMetafileRect enhanced",
         [](TestPanel* p, const AnsiString& f) {
             p->SaveToMetafileRect(true, f, Rect(0, 0, 400, 250));
         },
         400, 250},
        {"SaveToMetafileRect empty",
         [](TestPanel* p, const AnsiString& f) {
             p->SaveToMetafileRect(true, f, Rect(20, 20, 20, 20));
         },
         1, 1},
    };
    for (const auto& s : saves) {
        SCOPED_TRACE(s.name);
        TempFile file("saved.emf");
        s.save(panel.get(), file.path);
        TMetafile loaded;
        loaded.LoadFromFile(file.path);
        EXPECT_EQ(loaded.Width(), s.width);
        EXPECT_EQ(loaded.Height(), s.height);
        if (s.width == 1) continue;
        auto played = PlayedBack(loaded.Handle(), 400, 250);
        EXPECT_EQ(PixelOf(played.get(), 200, 125), clRed);
        EXPECT_EQ(PixelOf(played.get(), 5, 125), clYellow);
        EXPECT_EQ(PixelOf(played.get(), 200, 5), clYellow);
    }
}

// The clipboard receives the chart as a metafile, plain or enhanced, of at least one pixel.
TEST_F(OutputTest, ChartCopiedToTheClipboardAsAMetafile) {
    panel->SetColor(clYellow);
    const struct {
        const char* name;
        std::function<void(TestPanel*)> copy;
        int width, height;
    } copies[] = {
        {"enhanced", [](TestPanel* p) { p->CopyToClipboardMetafile(true); }, 400, 250},
        {"plain", [](TestPanel* p) { p->CopyToClipboardMetafile(false); }, 400, 250},
        {"empty rectangle",
         [](TestPanel* p) { p->CopyToClipboardMetafile(true, Rect(30, 30, 30, 30)); }, 1, 1},
    };
    for (const auto& c : copies) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        c.copy(panel.get());
        TMetafile pasted;
        ASSERT_TRUE(OpenClipboard(nullptr));
        pasted.SetHandle(
            CopyEnhMetaFileA(static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE)), nullptr));
        CloseClipboard();
        ASSERT_NE(pasted.Handle(), nullptr);
        EXPECT_EQ(pasted.Width(), c.width);
        EXPECT_EQ(pasted.Height(), c.height);
        if (c.width == 1) continue;
        auto played = PlayedBack(pasted.Handle(), 400, 250);
        EXPECT_EQ(PixelOf(played.get(), 200, 125), clRed);
        EXPECT_EQ(PixelOf(played.get(), 5, 125), clYellow);
    }
}

// Printing in an orientation turns the printer for the job only: its own orientation comes
// back, also when the job fails.
TEST_F(OutputTest, PrintingInAnOrientationKeepsThePrintersOwn) {
    InstallPrinter(800, 1000, 100, 100);
    const struct {
        const char* name;
        std::function<void(TestPanel*)> print;
        TPrinterOrientation asked;
    } prints[] = {
        {"PrintLandscape", [](TestPanel* p) { p->PrintLandscape(); }, poLandscape},
        {"PrintPortrait", [](TestPanel* p) { p->PrintPortrait(); }, poPortrait},
        {"PrintOrientation", [](TestPanel* p) { p->PrintOrientation(poLandscape); }, poLandscape},
    };
    for (const auto& p : prints) {
        for (TPrinterOrientation own : {poPortrait, poLandscape}) {
            for (bool fails : {false, true}) {
                SCOPED_TRACE(std::string(p.name) + (own == poPortrait ? " portrait" : " landscape") +
                             (fails ? " failing" : ""));
                Printer()->SetOrientation(own);
                TPrinterOrientation printed = p.asked == poPortrait ? poLandscape : poPortrait;
                panel->OnBeforePrint = [&](TObject*, TCanvas*, const TRect&) {
                    printed = Printer()->Orientation();
                    if (fails) throw Exception("no chart");
                };
                if (fails)
                    EXPECT_THROW(p.print(panel.get()), Exception);
                else
                    p.print(panel.get());
                EXPECT_EQ(printed, p.asked);
                EXPECT_EQ(Printer()->Orientation(), own);
                EXPECT_FALSE(Printer()->Printing());
            }
        }
    }
}

// On a real queue that refuses the job, the failure comes at the job's end: the printer's
// orientation is back all the same.
TEST_F(OutputTest, AJobTheServiceRefusesKeepsThePrintersOrientation) {
    TPrinter* printer = Printer();
    const int refusing = printer->Printers()->IndexOf("Refusing");
    if (refusing < 0) GTEST_SKIP() << "this Wine prefix knows no queue \"Refusing\"";
    printer->SetPrinterIndex(refusing);
    printer->SetOrientation(poPortrait);
    TPrinterOrientation printed = poPortrait;
    panel->OnBeforePrint = [&](TObject*, TCanvas*, const TRect&) {
        printed = printer->Orientation();
    };
    EXPECT_THROW(panel->PrintLandscape(), EPrinter);
    EXPECT_EQ(printed, poLandscape);
    EXPECT_EQ(printer->Orientation(), poPortrait);
    EXPECT_FALSE(printer->Printing());
}

}  // namespace
