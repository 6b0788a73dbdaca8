// The test chart of the main window: the feeding of a device record into its series (units,
// left-axis maximum, title, motion points, zoom scales of an earlier test), the overlays drawn
// after each paint (action level, summary row, motion markers, an unknown interval), the legend
// click of a 6915, Copy Chart and the chart printed into a rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Chart.h"
#include "LineSeries.h"
#include "PlotCanvas3D.h"
#include "PlotPageNumTool.h"
#include "Preferences.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "RadonTexts.h"
#include "UiPageControl.h"
#include "cl_datetime.h"
#include "monitor_simulator.h"
#include "test_pump.h"

namespace {

// The chart's own canvas, recording the texts and lines drawn on it.
class RecordingPlotCanvas : public TPlotCanvas3D {
public:
    struct Text {
        std::string text;
        int x, y;
    };
    struct Segment {
        int x0, y0, x1, y1;
        TColor color;
        int width;
    };
    void TextOut(int x, int y, const AnsiString& text) override {
        texts.push_back({text.c_str(), x, y});
        TPlotCanvas3D::TextOut(x, y, text);
    }
    void Line(int x0, int y0, int x1, int y1) override {
        lines.push_back({x0, y0, x1, y1, Pen()->Color(), Pen()->Width()});
        TPlotCanvas3D::Line(x0, y0, x1, y1);
    }
    void Polygon(const TPoint* points, int count) override {
        polygons.emplace_back(points, points + count);
        TPlotCanvas3D::Polygon(points, count);
    }
    // The polygons drawn as diamonds: left, top, right and bottom corners about one centre.
    int Diamonds() const {
        int count = 0;
        for (const std::vector<TPoint>& p : polygons)
            count += p.size() == 4 && p[0].Y == p[2].Y && p[1].X == p[3].X && p[0].X < p[1].X &&
                     p[1].X < p[2].X && p[1].Y < p[0].Y && p[0].Y < p[3].Y;
        return count;
    }
    const Text* FindExactText(const std::string& text) const {
        for (const Text& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    const Text* FindText(const std::string& prefix) const {
        for (const Text& t : texts)
            if (t.text.compare(0, prefix.size(), prefix) == 0) return &t;
        return nullptr;
    }
    std::vector<Segment> LinesOf(TColor color, int width) const {
        std::vector<Segment> found;
        for (const Segment& s : lines)
            if (s.color == color && s.width == width) found.push_back(s);
        return found;
    }

    std::vector<Text> texts;
    std::vector<Segment> lines;
    std::vector<std::vector<TPoint>> polygons;
};

const double Start = EncodeDate(2026, 12, 1);

class TestChart : public ::testing::Test {
protected:
    void SetUp() override {
        form = RadonMainForm;
        chart = form->RadonChart;
        canvas = new RecordingPlotCanvas;
        chart->SetInternalCanvas(canvas);
        frmPreferences->ActionLevel = 4.0;
        frmPreferences->DisplayDataOnChart = true;
        form->ActionLevelSeries->SetActive(true);
        form->UiPageControl1->SetActivePage(form->ChartSheet);
        Boxes().clear();
    }
    void TearDown() override { form->UiPageControl1->SetActivePage(form->InspectionSheet); }

    // A record of `n` records (reading 0 included) with `counts0` and `counts1` in each reading.
    void Load(const char* model, int n, float cf, uint32_t units, double hours, int counts0,
              int counts1 = 0) {
        TRadon& r = *Monitor;
        r.ModelNumber = model;
        r.SerialNumber = "SN00042";
        r.NumMeasurements = static_cast<uint16_t>(n);
        r.CF1 = r.CF2 = cf;
        r.UnitsIndex = units;
        r.IntervalIndex = hours == 2 ? 1 : 0;
        r.StartTime = Start;
        for (int i = 0; i < n; ++i) {
            r.Measurements[i] = TMeasurement{};
            r.Measurements[i].Alpha0Counts = static_cast<uint16_t>(counts0);
            r.Measurements[i].Alpha1Counts = static_cast<uint16_t>(counts1);
            r.Measurements[i].Temperature = 20;
            r.Measurements[i].Pressure = 30;
            r.Measurements[i].Humidity = 40;
        }
        form->IntervalHours = hours;
        form->MotionDetected = false;
        form->ShowSensorSeries(std::string(model) == "6916");
    }
    void Feed(bool retrievalView = true) {
        form->FeedChart(retrievalView);
        form->TestShown = true;
    }
    void Paint() {
        canvas->texts.clear();
        canvas->lines.clear();
        canvas->polygons.clear();
        chart->Invalidate();
        Application->ProcessMessages();
        UpdateWindow(chart->Handle());
    }
    // Presses "Retrieve Data From Monitor" with `config` served on COM6; false when the test
    // was not shown within a minute.
    bool RetrieveFromTheMonitor(const testsupport::SimMonitor& config) {
        testsupport::MonitorSimulator sim(6, config);
        sim.Start();
        if (!form->ButtonRetrive->OnClick)
            form->ButtonRetrive->OnClick = Bind(form, &TRadonMainForm::ButtonRetriveClick);
        form->TestShown = false;
        PostClick(form->ButtonRetrive->WindowHandle());
        const bool shown = PumpUntil([&] { return form->TestShown; }, 60000);
        Application->ProcessMessages();
        return shown;
    }
    int ActionRow() { return chart->LeftAxis->CalcPosValue(frmPreferences->ActionLevel); }
    // The red line of width 3 across the chart rectangle, or null.
    bool ActionLineDrawn() {
        for (const auto& s : canvas->LinesOf(clRed, 3))
            if (s.x0 == chart->ChartRect.Left && s.x1 == chart->ChartRect.Right &&
                s.y0 == ActionRow() && s.y1 == ActionRow())
                return true;
        return false;
    }
    // A red line of width 3 across the chart rectangle at any height (the action level's
    // legend symbol is a short one).
    bool AnyActionLineDrawn() {
        for (const auto& s : canvas->LinesOf(clRed, 3))
            if (s.x0 == chart->ChartRect.Left && s.x1 == chart->ChartRect.Right) return true;
        return false;
    }

    TRadonMainForm* form = nullptr;
    TChart* chart = nullptr;
    RecordingPlotCanvas* canvas = nullptr;
};

// The chart as the form designs it: radon readings drawn with diamond pointers; the right axis
// with automatic scaling and automatic minimum off (the form's stream sets "Automatic" while
// loading, which leaves the maximum automatic) and an increment of 10; the bottom axis' labels
// at least 50 pixels apart with an increment of 1; an inactive page-number tool.
TEST_F(TestChart, TheChartAsDesigned) {
    Load("6915", 10, 1.0f, 1, 1, 3);
    Feed();
    Paint();
    EXPECT_TRUE(form->RadonSeries->Pointer()->Visible());
    EXPECT_EQ(form->RadonSeries->Pointer()->Style(), psDiamond);
    EXPECT_GE(canvas->Diamonds(), 9) << "one at each reading";
    const TChartAxis* right = chart->RightAxis;
    EXPECT_FALSE(right->Automatic());
    EXPECT_FALSE(right->AutomaticMinimum());
    EXPECT_TRUE(right->AutomaticMaximum());
    EXPECT_EQ(right->Minimum(), 0);
    EXPECT_EQ(right->Increment(), 10);
    EXPECT_EQ(chart->BottomAxis->Increment(), 1);
    EXPECT_EQ(chart->BottomAxis->LabelsSeparation(), 50);
    ASSERT_EQ(chart->Tools->Count(), 1);
    auto* pageNumber = dynamic_cast<TPageNumTool*>(chart->Tools->Get(0));
    ASSERT_TRUE(pageNumber);
    EXPECT_FALSE(pageNumber->Active());
    EXPECT_EQ(pageNumber->Text(), "Page %d of %d");
}

TEST_F(TestChart, ConcentrationsAndTitlesFollowTheUnitTable) {
    struct Case {
        const char* model;
        uint32_t units;
        int counts0, counts1;
        double hours, expected;
        const char* title;
    } cases[] = {
        {"6915", 1, 10, 0, 1, 4.0, "Radon pCi/l"},
        {"6915", 0, 10, 0, 1, 148.0, "Radon Bq/m3"},
        {"6916", 1, 10, 30, 2, 4.0, "Radon pCi/l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " units " + std::to_string(c.units));
        Load(c.model, 49, 2.5f, c.units, c.hours, c.counts0, c.counts1);
        Feed();
        ASSERT_EQ(form->RadonSeries->Count(), 48);
        for (int i = 0; i < 48; ++i) EXPECT_NEAR(form->RadonSeries->GetyValue(i), c.expected, 1e-6);
        EXPECT_NEAR(form->RadonSeries->GetxValue(0), Start + c.hours * OneHour, 1e-9);
        EXPECT_NEAR(form->RadonSeries->GetxValue(47), Start + 48 * c.hours * OneHour, 1e-9);
        EXPECT_EQ(form->RadonSeries->Title(), c.title);
    }
}

// Each reading is plotted as its counts per hour times the inverse of its factor (for a 6916
// the mean of both detectors), then times 37 in Bq/m3; the peak in pCi/l times 37 sets the left
// axis. One unrounded conversion factor per unit would put some points an ulp away.
TEST_F(TestChart, EachReadingIsItsCountsPerHourTimesTheInverseFactor) {
    struct Case {
        const char* model;
        uint32_t units;
        float cf;
        double hours;
        int counts0, counts1;
    } cases[] = {
        {"6915", 0, 3.0f, 1, 1, 0},
        {"6915", 0, 2.5f, 2, 19, 0},
        {"6916", 0, 2.5f, 2, 1, 9},
        {"6916", 1, 3.0f, 1, 7, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " units " + std::to_string(c.units) + " counts " +
                     std::to_string(c.counts0));
        Load(c.model, 4, c.cf, c.units, c.hours, c.counts0, c.counts1);
        Feed();
        const double c0 = c.counts0 / c.hours * (1.0 / c.cf);
        const double c1 = c.counts1 / c.hours * (1.0 / c.cf);
        const double picocuries = std::string(c.model) == "6916" ? (c0 + c1) * 0.5 : c0;
        const double shown = c.units ? picocuries : picocuries * 37;
        ASSERT_EQ(form->RadonSeries->Count(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(form->RadonSeries->GetyValue(i), shown);
        const double peak = c.units ? picocuries : picocuries * 37;
        EXPECT_EQ(chart->LeftAxis->Maximum(),
                  peak * 1.05 > frmPreferences->ActionLevel ? peak * 1.05
                                                            : frmPreferences->ActionLevel + 1);
    }
}

TEST_F(TestChart, SensorSeriesOfA6916InBothUnits) {
    struct Case {
        uint32_t units;
        double temperature, pressure;
        const char *temperatureTitle, *pressureTitle;
    } cases[] = {{1, 68, 30, "Temp F", "Press inHg"}, {0, 20, 101.55, "Temp C", "Press kPa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        Load("6916", 5, 2.5f, c.units, 1, 10, 10);
        Feed();
        ASSERT_EQ(form->TemperatureSeries->Count(), 4);
        EXPECT_NEAR(form->TemperatureSeries->GetyValue(3), c.temperature, 1e-4);
        EXPECT_NEAR(form->PressureSeries->GetyValue(3), c.pressure, 1e-4);
        EXPECT_NEAR(form->HumiditySeries->GetyValue(3), 40, 1e-9);
        EXPECT_EQ(form->TemperatureSeries->Title(), c.temperatureTitle);
        EXPECT_EQ(form->PressureSeries->Title(), c.pressureTitle);
        EXPECT_EQ(form->HumiditySeries->Title(), "Rel % Humidity");
        EXPECT_NEAR(form->AvgTemperature, c.temperature, 1e-4);
    }
    // A loaded test keeps the sensor averages; a 6915 feeds no sensor points.
    form->AvgTemperature = -1;
    Load("6915", 5, 2.5f, 1, 1, 10);
    Feed(false);
    EXPECT_EQ(form->AvgTemperature, -1);
    EXPECT_EQ(form->TemperatureSeries->Count(), 0);
    EXPECT_FALSE(form->TemperatureSeries->Active());
}

TEST_F(TestChart, LeftAxisMaximumFromPeakAndActionLevel) {
    struct Case {
        int n, counts;
        uint32_t units;
        double expected;
    } cases[] = {
        {10, 3, 1, 5.0},     // 3.0 × 1.05 below the action level 4.0: action level + 1
        {10, 10, 1, 10.5},   // peak 10.0 × 1.05
        {1, 10, 1, 5.0},     // no readings
        {10, 4, 0, 155.4},   // 4.0 pCi/l = 148 Bq/m3, × 1.05
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Load("6915", c.n, 1.0f, c.units, 1, c.counts);
        Feed();
        EXPECT_FALSE(chart->LeftAxis->Automatic());
        EXPECT_FALSE(chart->LeftAxis->AutomaticMaximum());
        EXPECT_NEAR(chart->LeftAxis->Maximum(), c.expected, 1e-9);
    }
}

// A caller that feeds a test without a usable calibration factor or interval gets no radon
// points and a left axis on the action level, never one that runs to infinity; the sensors of
// a 6916 are still plotted.
TEST_F(TestChart, NoRadonIsPlottedWithoutAUsableFactorOrInterval) {
    struct Case {
        const char* model;
        float cf1, cf2;
        double hours;
    } cases[] = {
        {"6915", 0.0f, 0.0f, 1},       {"6915", -2.5f, 1.0f, 1},
        {"6915", NAN, 1.0f, 1},        {"6915", INFINITY, 1.0f, 1},
        {"6916", 1.0f, 0.0f, 1},       {"6915", 1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " CF1 " + std::to_string(c.cf1) + " CF2 " +
                     std::to_string(c.cf2) + " hours " + std::to_string(c.hours));
        Load(c.model, 10, 1.0f, 1, 1, 10, 10);
        Monitor->CF1 = c.cf1;
        Monitor->CF2 = c.cf2;
        form->IntervalHours = c.hours;
        Feed();
        EXPECT_EQ(form->RadonSeries->Count(), 0);
        EXPECT_EQ(chart->LeftAxis->Maximum(), 5.0);
        EXPECT_EQ(form->TemperatureSeries->Count(), std::string(c.model) == "6916" ? 9 : 0);
    }
}

TEST_F(TestChart, TitleNamesTheModelAndSerialNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"6916", "Continuous Radon Monitor Model 6916 S/N: SN00042"},
        {"6915", "Continuous Radon Monitor Model 6915 S/N: SN00042"},
        {"7000", "Continuous Radon Monitor Model 6915 S/N: SN00042"}};
    for (const auto& [model, title] : cases) {
        Load(model, 3, 2.5f, 1, 1, 10, 10);
        Feed();
        ASSERT_EQ(chart->Title()->Text()->Count(), 1);
        EXPECT_EQ(chart->Title()->Text()->Strings(0), title);
    }
}

TEST_F(TestChart, ReadingsWithMotionBecomePointsAndMarkerLines) {
    Load("6915", 10, 2.5f, 1, 2, 10);
    Monitor->Measurements[3].Flags = 0x10;
    Monitor->Measurements[7].Flags = 0x01;
    Feed();
    EXPECT_TRUE(form->MotionDetected);
    ASSERT_EQ(form->MotionErrorSeries->Count(), 2);
    EXPECT_NEAR(form->MotionErrorSeries->GetxValue(0), Start + 3 * 2 * OneHour, 1e-9);
    EXPECT_NEAR(form->MotionErrorSeries->GetxValue(1), Start + 7 * 2 * OneHour, 1e-9);
    EXPECT_EQ(form->MotionErrorSeries->GetyValue(0), 15.0);

    Paint();
    const auto markers = canvas->LinesOf(clMaroon, 1);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].x0, chart->BottomAxis->CalcPosValue(Start + 6 * OneHour));
    EXPECT_EQ(markers[0].y0, chart->ChartRect.Top);
    EXPECT_EQ(markers[0].y1, chart->ChartRect.Bottom);
}

TEST_F(TestChart, ANewFeedForgetsTheZoomOfTheEarlierTest) {
    Load("6915", 10, 1.0f, 1, 1, 20);
    Feed();
    Paint();
    chart->ZoomPercent(150);
    ASSERT_TRUE(chart->ScalesSaved);
    Load("6915", 10, 1.0f, 1, 1, 3);
    Feed();
    EXPECT_FALSE(chart->ScalesSaved);
    EXPECT_EQ(chart->LeftAxis->Minimum(), 0);
    EXPECT_NEAR(chart->LeftAxis->Maximum(), 5.0, 1e-9);
    EXPECT_TRUE(chart->BottomAxis->Automatic());
    chart->UndoZoom();
    EXPECT_NEAR(chart->LeftAxis->Maximum(), 5.0, 1e-9);
}

TEST_F(TestChart, ActionLevelLineAndItsLabel) {
    Load("6915", 10, 1.0f, 1, 1, 3);
    Feed();
    Paint();
    const int y = ActionRow();
    ASSERT_GE(y, chart->ChartRect.Top);
    ASSERT_LE(y, chart->ChartRect.Bottom);
    EXPECT_TRUE(ActionLineDrawn());
    const auto* action = canvas->FindExactText("Action");
    const auto* level = canvas->FindExactText("Level");
    ASSERT_TRUE(action && level);
    // At the outer edge of the left axis' title column, left of the title.
    TChartAxis* left = chart->LeftAxis;
    const int column = left->TitlePos - left->TitleSize();
    EXPECT_EQ(action->x, column);
    EXPECT_EQ(action->y, y - 8);
    EXPECT_EQ(level->x, column);
    EXPECT_EQ(level->y, y + 2);
    EXPECT_GT(column, 0);
    EXPECT_LT(column, left->TitlePos - chart->InternalCanvas->TextWidth("Action"));

    form->ActionLevelSeries->SetActive(false);
    Paint();
    EXPECT_FALSE(AnyActionLineDrawn());
    EXPECT_FALSE(canvas->FindExactText("Action"));
    form->ActionLevelSeries->SetActive(true);

    chart->LeftAxis->SetMaximum(3.0);  // the action level above the axis
    Paint();
    EXPECT_FALSE(AnyActionLineDrawn());
    EXPECT_FALSE(canvas->FindExactText("Level"));
}

TEST_F(TestChart, SummaryRowAboveTheLegend) {
    Load("6916", 10, 1.0f, 1, 1, 3, 3);
    Feed();
    form->OverallAverage = 3.04;
    Paint();
    TChartLegend* legend = chart->Legend();
    const int width = legend->GetWidth();
    const int x = legend->GetLeft() + 4, y = legend->GetTop() - legend->GetHeight() + 4;
    const std::vector<std::pair<std::string, int>> expected = {
        {"Overall Avg: ", x},
        {"No Motion Detected", x + width / 6},
        {"Avg Temp: ", x + width / 6 + 2 * (width / 6)},
        {"Avg Press: ", x + 2 * (width / 6) + 2 * (width / 6)},
        {"Avg Humd: ", x + 3 * (width / 6) + 2 * (width / 6)}};
    for (const auto& [prefix, left] : expected) {
        const auto* text = canvas->FindText(prefix);
        ASSERT_TRUE(text) << prefix;
        EXPECT_EQ(text->x, left) << prefix;
        EXPECT_EQ(text->y, y) << prefix;
    }
    EXPECT_EQ(canvas->FindText("Overall Avg: ")->text.substr(13, 1), "3");
    EXPECT_EQ(canvas->FindText("Avg Temp: ")->text.substr(10), "68 F");

    Load("6915", 10, 1.0f, 1, 1, 3);
    Monitor->Measurements[2].Flags = 0x10;
    Feed();
    Paint();
    // The legend of a 6915 holds fewer entries: its place and width are its own.
    ASSERT_TRUE(canvas->FindText("Motion Detected"));
    EXPECT_EQ(canvas->FindText("Motion Detected")->x,
              legend->GetLeft() + 4 + legend->GetWidth() / 3);
    EXPECT_FALSE(canvas->FindText("Avg Temp: "));

    frmPreferences->DisplayDataOnChart = false;
    Paint();
    EXPECT_FALSE(canvas->FindText("Overall Avg: "));
    EXPECT_TRUE(ActionLineDrawn());
    EXPECT_EQ(canvas->LinesOf(clMaroon, 1).size(), 1u);
}

// An average of 10,000 or more is written in E-notation, longer than a sixth of the legend: a
// text that the one before reaches into starts one space after its end; every other text keeps
// its own place in the row, however far the texts before it were moved.
TEST_F(TestChart, TheSummaryRowsTextsKeepTheirPlacesUnlessTheTextBeforeReachesIntoThem) {
    const struct {
        const char* model;
        double overall, temperature, pressure;
    } cases[] = {
        {"6916", -1.23456789e250, 68, 30},  // only "Motion Detected" is moved
        {"6916", 123456789.0, -123456789.0, 987654321.0},
        {"6915", 123456789.0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.temperature));
        Load(c.model, 10, 0.001f, 1, 1, 60000, 60000);
        Monitor->Measurements[3].Flags = 0x10;
        Feed();
        form->MotionDetected = true;
        form->OverallAverage = c.overall;
        form->AvgTemperature = c.temperature;
        form->AvgPressure = c.pressure;
        form->AvgHumidity = 40;
        Paint();
        TPlotCanvas3D* measure = chart->InternalCanvas;
        measure->AssignFont(chart->Legend()->Font());
        measure->Font()->SetStyle({});
        const int width = chart->Legend()->GetWidth();
        const bool sensors = std::string(c.model) == "6916";
        const int x0 = chart->Legend()->GetLeft() + 4;
        // Each text's own place in the row, as the row lays them out.
        const std::vector<std::pair<const char*, int>> places = {
            {"Overall Avg: ", x0},
            {"Motion Detected", x0 + (sensors ? width / 6 : width / 3)},
            {"Avg Temp: ", x0 + width / 6 + 2 * (width / 6)},
            {"Avg Press: ", x0 + 4 * (width / 6)},
            {"Avg Humd: ", x0 + 5 * (width / 6)}};
        const size_t count = sensors ? 5 : 2;
        int end = x0;  // where the text before ends, with a space
        bool moved = false;
        for (size_t i = 0; i < places.size(); ++i) {
            const auto* text = canvas->FindText(places[i].first);
            ASSERT_EQ(text != nullptr, i < count) << places[i].first;
            if (!text) continue;
            const int expected = std::max(places[i].second, end);
            EXPECT_EQ(text->x, expected) << text->text;
            moved = moved || expected != places[i].second;
            end = text->x + measure->TextWidth((text->text + " ").c_str());
        }
        EXPECT_NE(canvas->FindText("Overall Avg: ")->text.find('E'), std::string::npos);
        EXPECT_TRUE(moved) << "a text of the row meets the one before";
        if (sensors && c.temperature == 68) {
            EXPECT_EQ(canvas->FindText("Avg Temp: ")->x, places[2].second)
                << "meets nothing: stays in its place";
        }
    }
}

// The action level is any number the settings file holds: the chart is drawn whatever it is,
// its line only where it lies on the left axis, which ends above it.
TEST_F(TestChart, AnyActionLevelDrawsTheChart) {
    for (double level : {1e300, -1e300, 1e308, -5.0, 1e-300, 0.0}) {
        SCOPED_TRACE(level);
        frmPreferences->ActionLevel = level;
        Load("6915", 10, 1.0f, 1, 1, 3);
        Feed();
        Paint();
        EXPECT_TRUE(canvas->FindText("Overall Avg: "));
        EXPECT_EQ(AnyActionLineDrawn(), level >= 0);
    }
    frmPreferences->ActionLevel = 4.0;
}

// The summary row of a legend that wraps into rows (a narrow window) lies in the gap right
// above the legend: below the plot and the bottom axis' labels, clear of the legend itself.
TEST_F(TestChart, TheSummaryRowOverAWrappedLegendKeepsClearOfTheAxisLabels) {
    Load("6916", 49, 1.0f, 1, 1, 3, 3);  // two days: the bottom axis has labels
    Feed();
    const int formWidth = form->Width();
    form->SetWidth(420);
    Paint();
    TChartLegend* legend = chart->Legend();
    EXPECT_GT(legend->RowCount, 1) << "the legend wraps";
    const auto* overall = canvas->FindText("Overall Avg: ");
    ASSERT_TRUE(overall);
    const auto heightOf = [](TFont* font) {
        TBitmap bitmap;
        bitmap.SetSize(8, 8);
        bitmap.Canvas()->Font()->Assign(font);
        return bitmap.Canvas()->TextHeight("0");
    };
    const int rowHeight = heightOf(legend->Font());
    EXPECT_GT(overall->y, chart->ChartRect.Bottom) << "below the plot";
    EXPECT_LE(overall->y + rowHeight, legend->GetTop());
    const int labelHeight = heightOf(chart->BottomAxis->LabelsFont());
    const auto inSummaryRow = [](const std::string& text) {
        for (const char* prefix : {"Overall Avg: ", "No Motion", "Avg "})
            if (text.compare(0, std::strlen(prefix), prefix) == 0) return true;
        return false;
    };
    int labels = 0;
    for (const auto& text : canvas->texts) {
        if (text.y <= chart->ChartRect.Bottom || text.y >= legend->GetTop()) continue;
        if (inSummaryRow(text.text)) continue;
        ++labels;
        const bool apart = text.y + labelHeight <= overall->y || overall->y + rowHeight <= text.y;
        EXPECT_TRUE(apart) << text.text << " at " << text.y << ", summary at " << overall->y;
    }
    EXPECT_GT(labels, 0) << "the bottom axis' labels";
    form->SetWidth(formWidth);
    Paint();
}

// What the test cannot give reads "n/a" in the summary row, as on the Inspection sheet: a
// sensor average over a reading that is no number, an average of too few readings.
TEST_F(TestChart, TheSummaryRowShowsNotAvailableForWhatTheTestCannotGive) {
    Load("6916", 10, 1.0f, 1, 1, 3, 3);
    Monitor->Measurements[4].Humidity = NAN;
    Monitor->Measurements[5].Pressure = -INFINITY;
    Feed();
    Paint();
    ASSERT_TRUE(canvas->FindText("Avg Humd: "));
    EXPECT_EQ(canvas->FindText("Avg Humd: ")->text, "Avg Humd: n/a %");
    EXPECT_EQ(canvas->FindText("Avg Press: ")->text, "Avg Press: n/a inHg");
    EXPECT_EQ(canvas->FindText("Avg Temp: ")->text, "Avg Temp: 68 F");
    EXPECT_EQ(form->AvgHumidity, 0) << "stored as a number";

    Load("6915", 2, 1.0f, 1, 1, 3);
    Monitor->NumMeasurements = 1;  // no reading: no overall average
    Feed();
    form->ComputeAverages();
    Paint();
    ASSERT_TRUE(canvas->FindText("Overall Avg: "));
    EXPECT_EQ(canvas->FindText("Overall Avg: ")->text, "Overall Avg: n/a");
}

// A test whose readings end on one of the last days that a test may reach, up to 12/30/9999,
// is drawn like any other with every interval, long and short, on the screen and in a rectangle
// of any size: the bottom axis' labels stop at the last day a date can hold.
TEST_F(TestChart, ATestEndingOnTheLastDaysItMayReachIsDrawn) {
    for (uint32_t index = 0; index <= 8; ++index) {
        const double hours = IntervalIndexHours(index);
        for (const int records : {MaxMeasurements, 400}) {
            for (const int lastDay : {28, 29, 30}) {
                SCOPED_TRACE(Format("%g hours, %d records, ending 12/%d/9999", hours, records,
                                    lastDay).c_str());
                Load("6916", records, 1.0f, 1, hours, 3, 3);
                Monitor->IntervalIndex = index;
                Monitor->StartTime = EncodeDate(9999, 12, lastDay) + EncodeTime(23, 59, 0, 0) -
                                     (records - 1) * hours * OneHour;
                ASSERT_FALSE(ReadingsRunPastTheLastDay(*Monitor));
                Feed();
                for (const int width : {200, 765, 5000}) {
                    TBitmap bitmap;
                    bitmap.SetSize(width, width / 2);
                    EXPECT_NO_THROW(
                        form->PrintChart(bitmap.Canvas(), TRect(0, 0, width, width / 2)));
                }
                Paint();
                EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0].text.c_str());
                Boxes().clear();
                EXPECT_TRUE(canvas->FindText("Overall Avg: "));
            }
        }
    }
}

TEST_F(TestChart, AnUnknownIntervalDrawsNoMarkersAndRaisesNothing) {
    Load("6915", 10, 1.0f, 1, 1, 3);
    Monitor->Measurements[2].Flags = 0x10;
    Feed();
    Monitor->IntervalIndex = 99;
    Paint();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(canvas->LinesOf(clMaroon, 1).empty());
    EXPECT_TRUE(ActionLineDrawn());
    EXPECT_TRUE(canvas->FindText("Overall Avg: "));
}

TEST_F(TestChart, NoTestDrawsNoActionLevelNorSummary) {
    Load("6915", 10, 1.0f, 1, 1, 3);
    Feed();
    Monitor->CF1 = 0;
    Paint();
    EXPECT_FALSE(ActionLineDrawn());
    EXPECT_FALSE(canvas->FindText("Overall Avg: "));
}

TEST_F(TestChart, LegendClickOfA6915HidesTheSensorSeries) {
    const AnsiString model = frmPreferences->ModelNumber;
    frmPreferences->ModelNumber = "6915";
    form->ShowSensorSeries(true);
    form->RadonChartClickLegend(chart, mbLeft, {}, 0, 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "This feature is available only for Model 6916.");
    EXPECT_EQ(Boxes()[0].caption, "Message");
    for (TLineSeries* s : {form->TemperatureSeries, form->HumiditySeries, form->PressureSeries}) {
        EXPECT_FALSE(s->Active());
        EXPECT_FALSE(s->ShowInLegend());
    }
    form->RadonChartClickLegend(chart, mbLeft, {}, 0, 0);  // nothing left to hide
    EXPECT_EQ(Boxes().size(), 1u);

    frmPreferences->ModelNumber = "6916";
    form->ShowSensorSeries(true);
    form->RadonChartClickLegend(chart, mbLeft, {}, 0, 0);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(form->TemperatureSeries->Active());
    frmPreferences->ModelNumber = model;
}

TEST_F(TestChart, CopyChartPutsABitmapOnTheClipboardAndTheReportGetsTheChart) {
    Load("6915", 10, 1.0f, 1, 1, 3);
    Feed();
    form->submnuCopyChartClick(nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    CloseClipboard();

    TBitmap page;
    page.SetSize(1000, 700);
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, 1000, 700));
    canvas->texts.clear();
    TCanvas* pageCanvas = page.Canvas();
    pageCanvas->Font()->SetName("Courier New");
    pageCanvas->Font()->SetSize(10);
    pageCanvas->Pen()->SetColor(clBlack);
    form->PrintChart(pageCanvas, TRect(100, 100, 900, 600));
    EXPECT_TRUE(canvas->FindExactText("Action"));  // the overlays come along
    // The page goes on with its own font and pen.
    EXPECT_STREQ(pageCanvas->Font()->Name().c_str(), "Courier New");
    EXPECT_EQ(pageCanvas->Font()->Size(), 10);
    EXPECT_EQ(pageCanvas->Pen()->Color(), clBlack);
    int inked = 0, outside = 0;
    for (int y = 0; y < 700; y += 5)
        for (int x = 0; x < 1000; x += 5) {
            const bool dark = (GetPixel(page.Canvas()->Handle(), x, y) & 0xFFFFFF) != 0xFFFFFF;
            const bool inside = x >= 100 && x < 900 && y >= 100 && y < 600;
            (inside ? inked : outside) += dark;
        }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(outside, 0);
}

// The page's font, pen and brush come back on every way out of the chart's printing: a page whose
// font refuses every change fails the printing, and that failure reaches the caller.
TEST_F(TestChart, AFailureWhileTheChartPrintsReachesTheCallerWithThePageToolsBack) {
    Load("6915", 10, 1.0f, 1, 1, 3);
    Feed();
    TBitmap page;
    page.SetSize(400, 300);
    TCanvas* pageCanvas = page.Canvas();
    pageCanvas->Pen()->SetColor(clBlack);
    pageCanvas->Font()->OnChange = [](TObject*) { throw Exception("The font refused"); };
    AnsiString error;
    try {
        form->PrintChart(pageCanvas, TRect(0, 0, 400, 300));
    } catch (const Exception& e) {
        error = e.Message();
    }
    EXPECT_EQ(error, AnsiString("The font refused"));
    EXPECT_EQ(pageCanvas->Pen()->Color(), clBlack);
}

// Saves the window as it is on screen as a bitmap file.
void SaveWindowPicture(HWND window, const char* fileName) {
    RECT r;
    GetWindowRect(window, &r);
    TBitmap picture;
    picture.SetSize(r.right - r.left, r.bottom - r.top);
    HDC screen = GetDC(nullptr);
    BitBlt(picture.Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left,
           r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    picture.SaveToFile(fileName);
}

// A failure while the retrieved test is shown ends the display: the test stays shown, as far as
// it got, and the error goes to the application's exception box.
TEST_F(TestChart, AFailureWhileFeedingARetrievedTestEndsTheDisplayWithTheTestShown) {
    testsupport::SimMonitor config;
    testsupport::FillTest(config, 25);
    form->RadonSeries->OnAfterAdd = [](TChartSeries*, int) { throw Exception("No room"); };
    Hooks().Now = [] { return EncodeDate(2009, 6, 1); };  // no calibration reminder
    const bool shown = RetrieveFromTheMonitor(config);
    form->RadonSeries->OnAfterAdd = nullptr;
    Hooks().Now = nullptr;

    ASSERT_TRUE(shown);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, Application->Title());
    EXPECT_EQ(Boxes()[0].text, "No room");
    EXPECT_TRUE(form->TestFromMonitor);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(Monitor->NumMeasurements, 25);
}

// A 6916 test retrieved from the simulator on COM6 fills the chart; with CHART_SHEET_PICTURE
// set, the main window showing the Chart sheet is saved there as a bitmap.
TEST_F(TestChart, ARetrievalFromTheMonitorFeedsTheChart) {
    testsupport::SimMonitor config;
    testsupport::FillTest(config, 25);
    ASSERT_TRUE(RetrieveFromTheMonitor(config));

    EXPECT_EQ(form->RadonSeries->Count(), 24);
    EXPECT_EQ(form->TemperatureSeries->Count(), 24);
    EXPECT_TRUE(form->TemperatureSeries->Active());
    int flagged = 0;
    for (int k = 1; k < 25; ++k) flagged += config.records[k].flags != 0;
    ASSERT_GT(flagged, 0);
    EXPECT_EQ(form->MotionErrorSeries->Count(), flagged);
    const auto& r = config.records[1];
    EXPECT_NEAR(form->RadonSeries->GetyValue(0), (r.alpha0 / config.cf1 + r.alpha1 / config.cf2) / 2,
                1e-3);
    Paint();
    EXPECT_EQ(canvas->LinesOf(clMaroon, 1).size(), static_cast<size_t>(flagged));
    EXPECT_TRUE(canvas->FindText("Avg Humd: "));
    if (const char* picture = std::getenv("CHART_SHEET_PICTURE"))
        SaveWindowPicture(form->Handle(), picture);
}

// The chart window as it is on screen.
std::unique_ptr<TBitmap> ChartOnScreen(TChart* chart) {
    RECT r;
    GetWindowRect(chart->Handle(), &r);
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(r.right - r.left, r.bottom - r.top);
    HDC screen = GetDC(nullptr);
    BitBlt(picture->Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left,
           r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return picture;
}

TColor PixelAt(TBitmap* picture, int x, int y) {
    if (x < 0 || y < 0 || x >= picture->Width() || y >= picture->Height()) return clNone;
    return GetPixel(picture->Canvas()->Handle(), x, y) & 0xFFFFFF;
}

// The pixels of the colour within the legend's item `index`.
int LegendItemPixels(TChart* chart, TBitmap* picture, int index, TColor color) {
    TChartLegend* legend = chart->Legend();
    const TRect area = legend->ShapeBounds;
    int count = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            count += PixelAt(picture, x, y) == color && legend->Clicked(x, y) == index;
    return count;
}

// What lies along a series' joining lines, sampled pixel by pixel between its points (the
// points themselves left out): how many samples show the colour within a pixel across the path
// (a line two pixels wide), and how many are black there and show no colour.
struct Stroke {
    int samples = 0, coloured = 0, black = 0;
};

Stroke StrokeOf(TBitmap* picture, TChartSeries* series, TColor color) {
    Stroke stroke;
    for (int i = 1; i < series->Count(); ++i) {
        const int x0 = series->CalcXPos(i - 1), y0 = series->CalcYPos(i - 1);
        const int x1 = series->CalcXPos(i), y1 = series->CalcYPos(i);
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int s = 3; s <= steps - 3; ++s) {
            const int x = x0 + (x1 - x0) * s / steps, y = y0 + (y1 - y0) * s / steps;
            const bool flat = std::abs(x1 - x0) >= std::abs(y1 - y0);
            bool coloured = false, black = false;
            for (int d = -1; d <= 1; ++d) {
                const TColor pixel = flat ? PixelAt(picture, x, y + d) : PixelAt(picture, x + d, y);
                coloured |= pixel == color;
                black |= pixel == clBlack;
            }
            ++stroke.samples;
            stroke.coloured += coloured;
            stroke.black += black && !coloured;
        }
    }
    return stroke;
}

// The sensor lines of a retrieved 6916 test on screen: each in its own colour and dashed, not
// in the black of the canvas pen; their legend symbols in their colours.
TEST_F(TestChart, TheSensorLinesOfARetrievedTestAreDrawnInTheirOwnPens) {
    testsupport::SimMonitor config;
    testsupport::FillTest(config, 25);
    // Counts of a few pCi/l, so that the sensor lines stand apart on the right axis.
    for (auto& r : config.records) {
        r.alpha0 = static_cast<uint16_t>(5 + r.recordNumber % 4);
        r.alpha1 = static_cast<uint16_t>(6 + r.recordNumber % 3);
    }
    Hooks().Now = [] { return EncodeDate(2009, 6, 1); };  // no calibration reminder
    const bool shown = RetrieveFromTheMonitor(config);
    Hooks().Now = nullptr;
    ASSERT_TRUE(shown);
    Paint();
    std::unique_ptr<TBitmap> picture = ChartOnScreen(chart);
    const std::pair<TLineSeries*, TColor> sensors[] = {{form->TemperatureSeries, clRed},
                                                       {form->PressureSeries, clLime},
                                                       {form->HumiditySeries, clBlue}};
    for (const auto& [series, color] : sensors) {
        SCOPED_TRACE(series->Title().c_str());
        const Stroke stroke = StrokeOf(picture.get(), series, color);
        ASSERT_GT(stroke.samples, 100);
        EXPECT_GT(stroke.coloured, stroke.samples / 2);
        EXPECT_LT(stroke.coloured, stroke.samples * 19 / 20) << "dashed, with gaps";
        EXPECT_LT(stroke.black, stroke.samples / 20);
        EXPECT_GT(LegendItemPixels(chart, picture.get(), chart->SeriesList->IndexOf(series), color),
                  4)
            << "legend symbol";
    }
}

}  // namespace
