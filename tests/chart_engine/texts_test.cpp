// The chart message texts: set at start-up, composed from the file extension, reassignable,
// and put back in English.
#include <gtest/gtest.h>

#include "PlotErrors.h"
#include "Plotconst.h"
#include "Plotproco.h"
#include "chart_test_support.h"

namespace {

TEST(ChartTexts, EngineTextsAreSetAtStartUp) {
    using namespace Plotconst;
    const struct {
        const AnsiString& text;
        const char* expected;
    } cases[] = {
        {PlotMsg_AxisMaxMin, "Axis Maximum Value must be >= Minimum"},
        {PlotMsg_AxisMinMax, "Axis Minimum Value must be <= Maximum"},
        {PlotMsg_DefValueFormat, "#,##0.###"},
        {PlotMsg_DefPercentFormat, "##0.## %"},
        {PlotMsg_DefaultPercentOf2, "%s\rof %s"},
        {PlotMsg_SeriesDelete, "Series Delete: ValueIndex %d out of bounds (0 to %d)."},
        {PlotMsg_DefaultFontName, "Arial"},
        {PlotMsg_DefaultFontSize, "8"},
        {PlotMsg_GalleryHorizBar, "Horizontal\rBar"},
        {PlotMsg_InvalidPlotFile, "Invalid Chart in *.plt file"},
        {PlotMsg_WrongPlotFileFormat, "Wrong *.plt file format"},
        {PlotMsg_EmptyPlotFile, "Empty *.plt file"},
        {PlotMsg_MarksDrawEvery, "Marks DrawEvery must be greater than zero"},
        {PlotMsg_InvalidSeriesData, "Invalid series data: %s"},
        {PlotMsg_PeriodNoPoints, "Function Period must hold at least one point"},
        {PlotMsg_PeriodNoRange, "Function Period is too small for the range of values"},
        {Plotconst::PlotMsg_PeriodRange, "Period range"},
        {Plotproco::PlotMsg_PeriodRange, "Period must be >= 0"},
        {Plotproco::PlotMsg_CursorTool, "Cursor"},
        {Plotproco::PlotMsg_GallerySamples, "Other"},
        {Plotproco::PlotMsg_PageNumber, "Page Number"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
    EXPECT_EQ(PlotDefaultFilterExtension(), "(*.plt)|*.plt");
    // A caption, a blank, then the filter part.
    const AnsiString filterPart = " (*.plt)|*.plt";
    ASSERT_GT(PlotMsg_NativeFilter.Length(), filterPart.Length());
    EXPECT_EQ(PlotMsg_NativeFilter.SubString(PlotMsg_NativeFilter.Length() - filterPart.Length() + 1,
                                             filterPart.Length()),
              filterPart);
    EXPECT_EQ(PlotLanguage, 0);
    EXPECT_EQ(PlotEnglishLanguage, 0);
    EXPECT_FALSE(PlotLanguageHotKeyAtEnd);
    EXPECT_TRUE(PlotLanguageCanUpper);
}

TEST(ChartTexts, EveryTextTheChartCodeReadsHasItsEnglishWording) {
    const struct {
        const AnsiString& text;
        const char* expected;
    } cases[] = {
        {Plotconst::PlotMsg_AxisMinMax, "Axis Minimum Value must be <= Maximum"},
        {Plotconst::PlotMsg_AxisMaxMin, "Axis Maximum Value must be >= Minimum"},
        {Plotconst::PlotMsg_AxisIncrementNeg, "Axis increment must be >= 0"},
        {Plotconst::PlotMsg_AxisLabelSep, "Labels Separation % must be greater than 0"},
        {Plotconst::PlotMsg_AxisLogBase, "Axis Logarithmic Base should be <> 1 and > 0"},
        {Plotconst::PlotMsg_AxisLogDateTime, "DateTime Axis cannot be Logarithmic"},
        {Plotconst::PlotMsg_AxisLogNotPositive, "Logarithmic Axis Min and Max values should be >= 0"},
        {Plotconst::PlotMsg_DefValueFormat, "#,##0.###"},
        {Plotconst::PlotMsg_DefPercentFormat, "##0.## %"},
        {Plotconst::PlotMsg_DefaultPercentOf, "%s of %s"},
        {Plotconst::PlotMsg_DefaultPercentOf2, "%s\rof %s"},
        {Plotconst::PlotMsg_ValuesX, "X"},
        {Plotconst::PlotMsg_ValuesY, "Y"},
        {Plotconst::PlotMsg_SeriesDelete, "Series Delete: ValueIndex %d out of bounds (0 to %d)."},
        {Plotconst::PlotMsg_Series, "Series"},
        {Plotconst::PlotMsg_SeriesSetDataSource, "No ParentChart to validate DataSource"},
        {Plotconst::PlotMsg_SeriesInvDataSource, "No valid DataSource: %s"},
        {Plotconst::PlotMsg_FunctionPeriod, "Function Period should be >= 0"},
        {Plotconst::PlotMsg_FillSample, "FillSampleValues NumValues must be > 0"},
        {Plotconst::PlotMsg_Normal, "Normal"},
        {Plotconst::PlotMsg_MaxPointsPerPage, "MaxPointsPerPage must be >= 0"},
        {Plotconst::PlotMsg_CircularSeries, "Circular Series dependences are not allowed"},
        {Plotconst::PlotMsg_3dPercent, "3D effect percent must be between %d and %d"},
        {Plotconst::PlotMsg_CheckPointerSize, "Pointer size must be greater than zero"},
        {Plotconst::PlotMsg_DefaultFontName, "Arial"},
        {Plotconst::PlotMsg_DefaultFontSize, "8"},
        {Plotconst::PlotMsg_PlotExtension, "plt"},
        {Plotproco::PlotMsg_AnnotationTool, "Annotation"},
        {Plotproco::PlotMsg_AxisArrowTool, "Axis Arrows"},
        {Plotproco::PlotMsg_AxisScrollTool, "Axis Scroll"},
        {Plotconst::PlotMsg_BottomAxis, "Bottom Axis"},
        {Plotconst::PlotMsg_Circle, "Circle"},
        {Plotproco::PlotMsg_ClipSeries, "Clip Series"},
        {Plotproco::PlotMsg_ColorBandTool, "Color Band"},
        {Plotproco::PlotMsg_ColorLineTool, "Color Line"},
        {Plotconst::PlotMsg_Colors, "Colors"},
        {Plotconst::PlotMsg_Cross, "Cross"},
        {Plotproco::PlotMsg_CursorTool, "Cursor"},
        {Plotconst::PlotMsg_DarkPen, "Dark Border"},
        {Plotconst::PlotMsg_DepthAxis, "Depth Right"},
        {Plotconst::PlotMsg_DepthTopAxis, "Depth Top"},
        {Plotconst::PlotMsg_Diamond, "Diamond"},
        {Plotconst::PlotMsg_Dotted, "Dotted"},
        {Plotconst::PlotMsg_DownTri, "Down Tri."},
        {Plotproco::PlotMsg_DragMarksTool, "Drag Marks"},
        {Plotproco::PlotMsg_DrawLineTool, "Draw Line"},
        {Plotconst::PlotMsg_Ellipse, "Ellipse"},
        {Plotconst::PlotMsg_Exploded, "Exploded"},
        {Plotconst::PlotMsg_GalleryArea, "Area"},
        {Plotconst::PlotMsg_GalleryBar, "Bar"},
        {Plotproco::PlotMsg_GalleryBarJoin, "Bar Join"},
        {Plotconst::PlotMsg_GalleryFastLine, "Fast Line"},
        {Plotconst::PlotMsg_GalleryHorizArea, "Horizontal\rArea"},
        {Plotconst::PlotMsg_GalleryHorizBar, "Horizontal\rBar"},
        {Plotconst::PlotMsg_GalleryHorizLine, "Horizontal\rLine"},
        {Plotconst::PlotMsg_GalleryLine, "Line"},
        {Plotproco::PlotMsg_GalleryLinePoint, "Line Point"},
        {Plotconst::PlotMsg_GalleryPie, "Pie"},
        {Plotconst::PlotMsg_GalleryPoint, "Point"},
        {Plotproco::PlotMsg_GallerySamples, "Other"},
        {Plotconst::PlotMsg_GalleryStandard, "Standard"},
        {Plotconst::PlotMsg_Gradient, "Gradient"},
        {Plotproco::PlotMsg_GridBandTool, "Grid Band"},
        {Plotconst::PlotMsg_Height, "Height"},
        {Plotconst::PlotMsg_Hollow, "Hollow"},
        {Plotproco::PlotMsg_ImageTool, "Image"},
        {Plotconst::PlotMsg_InvPyramid, "Inv. Pyramid"},
        {Plotconst::PlotMsg_LeftAxis, "Left Axis"},
        {Plotconst::PlotMsg_LegendFirstValue, "First Legend Value must be > 0"},
        {Plotconst::PlotMsg_Marks, "Marks"},
        {Plotproco::PlotMsg_MarksTipTool, "Mark Tips"},
        {Plotproco::PlotMsg_NearestTool, "Nearest Point"},
        {Plotconst::PlotMsg_NoBorder, "No Border"},
        {Plotconst::PlotMsg_NoLines, "No Lines"},
        {Plotconst::PlotMsg_Outline, "Outline"},
        {Plotproco::PlotMsg_PageNumber, "Page Number"},
        {Plotconst::PlotMsg_PageOfPages, "Page %d of %d"},
        {Plotconst::PlotMsg_Patterns, "Patterns"},
        {Plotconst::PlotMsg_PieOther, "Other"},
        {Plotconst::PlotMsg_PieSample1, "Cars"},
        {Plotconst::PlotMsg_PieSample2, "Phones"},
        {Plotconst::PlotMsg_PieSample3, "Tables"},
        {Plotconst::PlotMsg_PieSample4, "Monitors"},
        {Plotconst::PlotMsg_PieSample5, "Lamps"},
        {Plotconst::PlotMsg_PieSample6, "Keyboards"},
        {Plotconst::PlotMsg_PieSample7, "Bikes"},
        {Plotconst::PlotMsg_PieSample8, "Chairs"},
        {Plotconst::PlotMsg_Point2D, "Point 2D"},
        {Plotconst::PlotMsg_Points, "Points"},
        {Plotconst::PlotMsg_Pyramid, "Pyramid"},
        {Plotproco::PlotMsg_RectangleTool, "Rectangle"},
        {Plotconst::PlotMsg_RightAxis, "Right Axis"},
        {Plotproco::PlotMsg_RotateTool, "Rotate"},
        {Plotconst::PlotMsg_SelfStack, "Self Stacked"},
        {Plotconst::PlotMsg_SemiPie, "Semi Pie"},
        {Plotproco::PlotMsg_SeriesAnimTool, "Series Animation"},
        {Plotconst::PlotMsg_Shadow, "Shadow"},
        {Plotconst::PlotMsg_SideAll, "Side All"},
        {Plotconst::PlotMsg_Sides, "Sides"},
        {Plotconst::PlotMsg_Stack, "Stack"},
        {Plotconst::PlotMsg_Stack100, "Stack 100%"},
        {Plotconst::PlotMsg_Stairs, "Stairs"},
        {Plotconst::PlotMsg_Star, "Star"},
        {Plotconst::PlotMsg_TopAxis, "Top Axis"},
        {Plotconst::PlotMsg_Triangle, "Triangle"},
        {Plotconst::PlotMsg_ValuesAngle, "Angle"},
        {Plotconst::PlotMsg_ValuesBar, "Bar"},
        {Plotconst::PlotMsg_ValuesPie, "Pie"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.expected;
}

// Reassigning a text changes the wording the engine raises at once, and PlotSetEnglish puts back
// both the texts and the language settings.
TEST(ChartTexts, ReassignedTextsHoldUntilEnglishIsPutBack) {
    AxisPanelPtr panel(new TestAxisPanel);
    // Sets the bottom axis maximum one below its minimum, which should raise AxisException, and
    // returns that exception's message. If nothing is raised it returns a marker string, so the
    // comparison fails with a readable value instead of the test passing silently.
    auto maximumError = [&] {
        try {
            panel->BottomAxis->SetMaximum(panel->BottomAxis->Minimum() - 1);
        } catch (const AxisException& e) {
            return e.Message();
        }
        return AnsiString("(nothing raised)");
    };
    // The exception reads the global text when it is raised, so the new wording appears in the
    // very next error.
    Plotconst::PlotMsg_AxisMaxMin = "Maximum too small";
    EXPECT_EQ(maximumError(), "Maximum too small");
    // A text of the second unit, so the reset below is shown to cover both units.
    Plotproco::PlotCommanMsg_Zoom = "Zoomen";
    // The language and both flags other than English first, so that each check can fail.
    Plotconst::PlotLanguage = Plotconst::PlotEnglishLanguage + 1;
    Plotconst::PlotLanguageCanUpper = false;
    Plotconst::PlotLanguageHotKeyAtEnd = true;
    // Changing the language index and flags alone restores nothing: the reassigned wording holds
    // until PlotSetEnglish runs.
    EXPECT_EQ(Plotconst::PlotMsg_AxisMaxMin, "Maximum too small");
    // Called through Plotproco, yet it resets Plotconst's texts as well as Plotproco's own.
    Plotproco::PlotSetEnglish();
    EXPECT_EQ(Plotconst::PlotMsg_AxisMaxMin, "Axis Maximum Value must be >= Minimum");
    // After the reset, the raised message follows the English text again, so the exception has
    // kept no copy of the replaced wording.
    EXPECT_EQ(maximumError(), "Axis Maximum Value must be >= Minimum");
    EXPECT_EQ(Plotproco::PlotCommanMsg_Zoom, "Zoom");
    // All three settings return to their start-up values, the ones the first test checks.
    EXPECT_EQ(Plotconst::PlotLanguage, Plotconst::PlotEnglishLanguage);
    EXPECT_TRUE(Plotconst::PlotLanguageCanUpper);
    EXPECT_FALSE(Plotconst::PlotLanguageHotKeyAtEnd);
}

// Start and end calls are counted. Start-up has already made one start, so both starts here nest
// inside it, and neither start nor end touches the texts.
TEST(ChartTexts, NestedStartAndEndKeepTheTextsUntilTheLastEnd) {
    Plotconst::PlotconstInitialize();
    Plotconst::PlotMsg_Legend = "changed";
    Plotconst::PlotconstInitialize();  // not the first start: nothing is reassigned
    // The second start left the reassigned wording in place.
    EXPECT_EQ(Plotconst::PlotMsg_Legend, "changed");
    // These two ends match the two starts above, so the count returns to the start-up level and
    // nothing is released.
    Plotconst::PlotconstFinalize();
    Plotconst::PlotconstFinalize();
    EXPECT_EQ(Plotconst::PlotMsg_Legend, "changed");
    // PlotSetConstants assigns the English texts directly, whatever the start count, and leaves
    // Legend in its English wording for the tests that follow.
    Plotconst::PlotSetConstants();
    EXPECT_EQ(Plotconst::PlotMsg_Legend, "Legend");
}

// The end that matches the program's start releases every text of the unit, the extension too;
// a start after it sets them all again.
TEST(ChartTexts, TheLastEndReleasesTheTextsAndANewStartSetsThemAgain) {
    // Every earlier start has been matched by an end, so these ends match the program's own
    // start-up. They bring the count to zero and release the texts. The test depends on that
    // balance.
    Plotconst::PlotconstFinalize();
    Plotproco::PlotprocoFinalize();
    // Copies taken while the texts are released, so they keep those values after the starts below
    // set the globals again.
    const AnsiString released[] = {Plotconst::PlotMsg_Legend, Plotconst::PlotMsg_InvalidPlotFile,
                                   Plotconst::PlotMsg_ChartWizard, Plotconst::PlotMsg_PlotExtension,
                                   Plotproco::PlotMsg_PeriodRange,
                                   Plotproco::PlotMsg_FunctionDownSampling};
    // The first start after the release, which assigns every text again and leaves the state as it
    // was for any test that runs later.
    Plotconst::PlotconstInitialize();
    Plotproco::PlotprocoInitialize();
    // Checked after the restart to show that the copies were taken empty, and that their emptiness
    // does not come from reading the live globals.
    for (const AnsiString& text : released) EXPECT_EQ(text, "");
    EXPECT_EQ(Plotconst::PlotMsg_Legend, "Legend");
    EXPECT_EQ(Plotconst::PlotMsg_PlotExtension, "plt");
    EXPECT_EQ(Plotconst::PlotMsg_InvalidPlotFile, "Invalid Chart in *.plt file");
    EXPECT_EQ(Plotproco::PlotMsg_PeriodRange, "Period must be >= 0");
}

}  // namespace
