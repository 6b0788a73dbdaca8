// Label increments, the label style, the label value sequences, label texts and sizes.
#include <cmath>

#include "PlotAxes.h"
#include "PlotAxisPanel.h"
#include "PlotProcs.h"
#include "cl_datetime.h"
#include "cl_number.h"

namespace {

// Most values a label sequence steps through, against values that stop changing.
constexpr int kMaxLabelSteps = 100000;
// Bounds the OnGetNextAxisLabel loop in EventLabels: the index runs from 0 to this value
// inclusive, so the handler is called at most 2001 times.
constexpr int kMaxEventLabels = 2000;
// Above this many value labels a column is sized by its end labels only.
constexpr int kMaxMeasuredLabels = 1000;

// The next value of the 1-2-5 sequence above a positive finite value, as far as it can be
// represented.
double OneTwoFiveStep(double value) {
    // The value is scaled by tens into 1 .. 10, stepped, then scaled back. The result is strictly
    // above the input: 37 becomes 50, 0.3 becomes 0.5, and 2 becomes 5.
    if (value >= 10) return OneTwoFiveStep(value * 0.1) * 10;
    if (value < 1) return OneTwoFiveStep(value * 10) * 0.1;
    if (value < 2) return 2;
    if (value < 5) return 5;
    return 10;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Increments

// The label text handler may free the axis while the end labels are measured: nothing of it is
// touched after that (the answer is then 0).
double TChartAxis::CalcIncrement() {
    const TLifeline::TWatch self(lifeline_);
    auto sizeOf = [this](double value) {
        return horizontal_ ? LabelWidth(value) : LabelHeight(value);
    };
    // Both end labels are measured, because either one may be the longer text.
    const int atMaximum = sizeOf(ScaleMaximum);
    if (self.Ended()) return 0;
    const int atMinimum = sizeOf(ScaleMinimum);
    if (self.Ended()) return 0;
    const int size = Max(atMaximum, atMinimum);
    double increment = CalcXYIncrement(size);
    // Alternating labels double the label density: 10 becomes 5 on a linear axis, and 100 becomes
    // 10 with base 10.
    if (labelsAlternate_) increment = logarithmic_ ? increment / logarithmicBase_ : increment * 0.5;
    return increment;
}

double TChartAxis::CalcXYIncrement(int labelSize) {
    int maxLabels = 1;
    if (labelSize > 0) {
        // labelsSeparation_ is a percentage of the label size. For example, size 40 with
        // separation 10 gives 44, and 440 axis pixels then give 10 labels. A size of 0 or less
        // leaves a single label.
        if (labelsSeparation_ > 0) labelSize += PlotRound(labelsSeparation_ * 0.01 * labelSize);
        maxLabels = PlotRound(static_cast<double>(AxisPixels) / labelSize);
    }
    return CalcLabelsIncrement(maxLabels);
}

// True as soon as one active series on this axis, with YIsMandatory equal to horizontal_, has no
// more points than maxLabels.
bool TChartAxis::AnySeriesWithinLabels(int maxLabels) {
    for (int i = 0; i < parentChart_->SeriesCount(); ++i) {
        TChartSeries* series = parentChart_->GetSeries(i);
        if (series->Active() && series->AssociatedToAxis(this) &&
            series->YIsMandatory == horizontal_ && series->Count() <= maxLabels)
            return true;
    }
    return false;
}

double TChartAxis::CalcLabelsIncrement(int maxLabels) {
    // No room for any label yields the smallest allowed step.
    if (maxLabels < 1) return IsDateTimeScale ? DateTimeStep[dtOneMicroSecond] : MinAxisIncrement;
    if (IsDateTimeScale) return CalcDateTimeIncrement(maxLabels);
    // One slot more than labels divides the range, so range 100 with 9 labels gives 10.
    int count = maxLabels + 1;
    double increment;
    if (increment_ > 0) {
        increment = increment_;
    } else if (ScaleRange == 0) {
        increment = 1;
    } else {
        increment = std::fabs(ScaleRange) / count;
        if (logarithmic_) increment = RoundLogPower(increment);
        // When a series fits within the labels, fractional steps are avoided on ranges of at least
        // 1.
        if (ScaleRange >= 1 && increment < 1 && AnySeriesWithinLabels(maxLabels)) increment = 1;
    }
    auto grow = [this](double value) {
        return logarithmic_ ? value * logarithmicBase_ : NextIncrementStep(value);
    };
    // Without a separation the raw quotient stays, with no rounding to 1-2-5 steps. With a
    // separation, the step grows until the label count fits: range 100, step 10, 4 labels goes 10,
    // 20, 50 and stops at 2 labels.
    if (labelsSeparation_ > 0) {
        double previous;
        int steps = 0;
        do {
            previous = increment;
            const double quotient = ScaleRange / increment;
            // PlotRound yields an int, so quotients outside its range just grow the step.
            if (std::fabs(quotient) < 2147483647.0) {
                count = PlotRound(quotient);
                if (count > maxLabels) increment = grow(increment);
            } else {
                increment = grow(increment);
            }
            // A step that stopped growing (zero, no number, a base of at most 1) ends it too.
        } while (count > maxLabels && increment > previous && increment <= ScaleRange &&
                 !std::isinf(increment) && ++steps < kMaxLabelSteps);
    }
    // An infinite step falls back to one label span over the whole range.
    if (std::isinf(increment)) return ScaleRange;
    return Max(MinAxisIncrement, increment);
}

double TChartAxis::NextIncrementStep(double value) {
    // Zero, a negative step, no number or infinity have no next step (the tenfold search would
    // never reach the 1 .. 10 decade): they stay, and the increment search stops on them.
    if (!(value > 0) || std::isinf(value)) return value;
    // For example, 3 becomes 5 and 7 becomes 10.
    const double step = OneTwoFiveStep(value);
    // Among the denormal numbers the 1-2-5 values are not representable: the step doubles.
    return step > value ? step : value * 2;
}

double TChartAxis::CalcDateTimeIncrement(int maxLabels) {
    const double smallest = DateTimeStep[dtOneMicroSecond];
    // An increment that is no number chooses freely, as on a value axis.
    double increment = increment_ > smallest ? increment_ : smallest;
    if (increment > 0 && maxLabels > 0) {
        // Capping the ratio at a million keeps the growth loop short on wide ranges.
        if (ScaleRange / increment > 1000000) increment = ScaleRange / 1000000;
        for (int steps = 0; maxLabels < PlotRound(ScaleRange / increment) && steps < kMaxLabelSteps;
             ++steps) {
            const double previous = increment;
            // Steps of 365 or more double, steps from one second upward follow NextDateTimeStep,
            // and smaller ones follow the 1-2-5 series.
            if (increment >= 365)
                increment *= 2;
            else if (increment >= DateTimeStep[dtOneSecond])
                increment = NextDateTimeStep(increment);
            else
                increment = NextIncrementStep(increment);
            // A step that fails to grow ends the search rather than looping on it.
            if (!(increment > previous)) break;
        }
    }
    return Max(smallest, increment);
}

double TChartAxis::RoundLogPower(double value) {
    // Rounds to the nearest integer power of the base: 300 in base 10 has a logarithm of about
    // 2.48, so the result is 100.
    return std::pow(logarithmicBase_, PlotRound(std::log(value) / std::log(logarithmicBase_)));
}

void TChartAxis::IncDecDateTime(bool increment, double& value, double stepLength,
                                TDateTimeStep step) {
    // Calendar-exact stepping applies only to exact date-time scales with steps of half a month or
    // more. Other steps use the plain length.
    PlotDateTimeIncrement(exactDateTime_ && IsDateTimeScale && step >= dtHalfMonth, increment,
                          value, stepLength, step);
}

// ---------------------------------------------------------------------------------------------
// Style

bool TChartAxis::IsDateTime() {
    // The first active series that has a value list for this axis decides, and later series are
    // not consulted. With none, the answer is false.
    for (int i = 0; i < parentChart_->SeriesCount(); ++i) {
        TChartSeries* series = parentChart_->GetSeries(i);
        if (!series->Active()) continue;
        if (TChartValueList* list = series->ValueListOfAxis(this)) return list->DateTime();
    }
    return false;
}

TAxisLabelStyle TChartAxis::CalcLabelStyle() {
    // Only talAuto is resolved from the series. Any other style is returned as set.
    return labelStyle_ == talAuto ? InternalCalcLabelStyle() : labelStyle_;
}

TAxisLabelStyle TChartAxis::InternalCalcLabelStyle() {
    // The result is talNone with no active associated series, and talValue with any. talText is
    // returned at once for a qualifying series whose first label is non-empty, and only label 0 is
    // checked.
    TAxisLabelStyle result = talNone;
    for (int i = 0; i < parentChart_->SeriesCount(); ++i) {
        TChartSeries* series = parentChart_->GetSeries(i);
        if (!series->Active() || !series->AssociatedToAxis(this)) continue;
        result = talValue;
        if (!series->OwnZValues && series->YIsMandatory == horizontal_ &&
            series->LabelList.Count() > 0 && !series->LabelList.GetLabel(0).IsEmpty())
            return talText;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Texts and sizes

AnsiString TChartAxis::LabelValue(double value) {
    AnsiString text;
    if (IsDateTimeScale) {
        // A negative date-time value gets empty text, which the handler may still fill.
        if (value >= 0) {
            const AnsiString format =
                dateTimeFormat_.IsEmpty() ? DateTimeDefaultFormat(ScaleRange) : dateTimeFormat_;
            DateTimeToString(text, format, value);
        }
    } else {
        text = FormatFloat(axisValuesFormat_, value);
    }
    // Read before the handler, which may free the axis.
    const bool multiLine = labelsMultiLine_;
    // Series null and index -1 mark a value label for the handler.
    AskLabelText(nullptr, -1, text);
    // Spaces become line breaks, so each word takes its own line.
    if (multiLine) text = ReplaceChar(text, ' ', PlotLineSeparator);
    return text;
}

bool TChartAxis::AskLabelText(TChartSeries* series, int index, AnsiString& text) {
    // Run from a copy: the handler may free the chart, and itself with it.
    const TAxisOnGetLabel handler = parentChart_->OnGetAxisLabel;
    // The result is true without a handler. With one, it is false when the axis did not survive
    // the call.
    return !handler || lifeline_.Survives([&] { handler(this, series, index, text); });
}

int TChartAxis::InternalLabelSize(double value, bool isWidth) {
    const TLifeline::TWatch self(lifeline_);
    const AnsiString text = LabelValue(value);
    if (self.Ended()) return 0;
    int lines = 0;
    const int width = parentChart_->MultiLineTextWidth(text, lines);
    const bool upright = labelsAngle_ == 90 || labelsAngle_ == 270;
    const bool flat = labelsAngle_ == 0 || labelsAngle_ == 180;
    // Upright labels are as wide as their lines are tall, and flat ones as tall. Every other case,
    // including slanted angles, uses the text width.
    if (isWidth ? upright : flat) return parentChart_->InternalCanvas->FontHeight() * lines;
    return width;
}

int TChartAxis::MaxLabelsWidth() {
    if (!keepLabelsWidth_) return MeasureLabelsWidth();
    // A negative kept width means no width has been measured yet, so the first call measures and
    // stores it.
    if (keptLabelsWidth_ < 0) keptLabelsWidth_ = MeasureLabelsWidth();
    return keptLabelsWidth_;
}

int TChartAxis::MeasureLabelsWidth() {
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    if (HasCustomLabels()) {
        int widest = 0;
        for (int i = 0; i < LabelItems->Count(); ++i) {
            TAxisItem* item = LabelItems->Get(i);
            // Each custom label is measured in its own font. The canvas keeps the font of the last
            // item afterwards.
            canvas->AssignFont(item->Font());
            widest = Max(widest, canvas->TextWidth(item->Text()));
        }
        return widest;
    }
    switch (CalcLabelStyle()) {
        case talValue: {
            double low = ScaleMinimum, high = ScaleMaximum;
            const double increment = CalcIncrement();
            // Ends are rounded down to multiples of the step, as the drawn first label would be.
            if (((IsDateTimeScale && exactDateTime_) || roundFirstLabel_) && increment != 0) {
                low = std::trunc(low / increment) * increment;
                high = std::trunc(high / increment) * increment;
            }
            // The handler is cleared while measuring, and this guard restores it on every exit
            // from the block.
            struct KeepEvent {
                TAxisOnGetLabel& event;
                TAxisOnGetLabel saved;
                ~KeepEvent() { event = saved; }
            } keep{parentChart_->OnGetAxisLabel, parentChart_->OnGetAxisLabel};
            parentChart_->OnGetAxisLabel = nullptr;
            int lines = 0;
            auto widthOf = [&](double value) {
                return parentChart_->MultiLineTextWidth(LabelValue(value), lines);
            };
            int width = Max(widthOf(low), widthOf(high));
            // A label between the ends may be the widest ("4.8" between "0" and "5").
            const double steps = increment > 0 ? (high - low) / increment : 0;
            // Interior labels are scanned only for linear axes with fewer than 1000 steps.
            // Otherwise only the end labels count.
            if (!logarithmic_ && steps > 1 && steps < kMaxMeasuredLabels)
                for (int i = 1; i < steps; ++i) width = Max(width, widthOf(high - i * increment));
            // One space width is added as margin.
            return width + canvas->TextWidth(" ");
        }
        case talMark:
            return parentChart_->MaxMarkWidth();
        case talText:
            return parentChart_->MaxTextWidth();
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Label sequences

bool TChartAxis::HasCustomLabels() const { return LabelItems->Count() > 0; }

bool TChartAxis::EmitLabel(double value) {
    const int pixel = CalcPosValue(value);
    // Values off the axis are skipped, but as success, unless labels may sit on the axis ends.
    // Only pixels strictly between StartPixel and EndPixel count as inside.
    if (!labelsOnAxis_ && !(pixel > StartPixel && pixel < EndPixel)) return true;
    // The tick is recorded even when labels are hidden.
    if (!tickOnLabelsOnly_) TickPixels.push_back(pixel);
    if (!Labels()) return true;
    const TLifeline::TWatch self(lifeline_);
    const AnsiString text = LabelValue(value);
    // The result is false only when the axis is freed or PlaceLabel refuses the label.
    return !self.Ended() && PlaceLabel(pixel, text, nullptr);
}

bool TChartAxis::DrawAxisLabels() {
    const TAxisLabelStyle style = CalcLabelStyle();
    if (style == talNone) return true;
    parentChart_->InternalCanvas->AssignFont(LabelsFont());
    const TLifeline::TWatch self(lifeline_);
    const double increment = CalcIncrement();
    // False tells the caller the axis is gone, and nothing of it may be used.
    if (self.Ended()) return false;
    TDateTimeStep step = dtNone;
    // The step named by increment_ is raised until it covers the computed increment, stopping at
    // one year.
    if (IsDateTimeScale && exactDateTime_ && increment_ != 0) {
        step = FindDateTimeStep(increment_);
        if (step != dtNone)
            while (increment > DateTimeStep[step] && step != dtOneYear)
                step = static_cast<TDateTimeStep>(step + 1);
    }
    const bool calendarStep = step >= dtHalfMonth && step <= dtOneYear;
    // A reversed scale, or a step that is neither positive nor a calendar step, draws nothing and
    // still succeeds.
    if (!(increment > 0 || calendarStep) || ScaleMaximum < ScaleMinimum) return true;
    if (style == talValue) {
        // A next-label handler takes precedence. Automatic logarithmic axes use powers of the
        // base, and every other case steps linearly.
        if (parentChart_->OnGetNextAxisLabel) return EventLabels(increment, step);
        if (!logarithmic_ || increment_ != 0) return LinearLabels(increment, step);
        return LogarithmicLabels();
    }
    if (IsDepthAxis && style == talText) return DrawDepthTextLabels();
    return DrawSeriesLabels(style);
}

bool TChartAxis::LinearLabels(double increment, TDateTimeStep step) {
    // Ranges needing 10000 or more labels draw none.
    if (std::fabs(ScaleRange / increment) >= 10000) return true;
    double value;
    // Labels run downwards from the top. With roundFirstLabel_, a maximum of 97 and a step of 10
    // start at 90.
    if (IsDateTimeScale && exactDateTime_ && step >= dtOneDay && step <= dtOneYear)
        value = PlotRoundDate(ScaleMaximum, step);
    else if (FloatToStr(ScaleMinimum) != FloatToStr(ScaleMaximum) && roundFirstLabel_)
        value = std::trunc(ScaleMaximum / increment) * increment;
    else
        value = ScaleMaximum;
    // Reports false when the value did not decrease, so the walks below cannot stall.
    auto stepDown = [&]() {
        const double before = value;
        IncDecDateTime(false, value, increment, step);
        return value < before;
    };
    // A date-time axis labels nothing past the last day a date can hold.
    const double last = IsDateTimeScale ? Min(ScaleMaximum, LastLabelDate) : ScaleMaximum;
    // Values above the last allowed one are stepped past without labels.
    for (int i = 0; value > last && i < kMaxLabelSteps; ++i)
        if (!stepDown()) return true;
    // A zero range, or a step too small to change the printed value, gives a single label.
    if (RangeIsZero || std::fabs(ScaleMaximum - ScaleMinimum) < 1e-10 ||
        FloatToStr(value) == FloatToStr(value - increment))
        return EmitLabel(value);
    // For a non-negative minimum the limit sits slightly below it, so a minimum reached with
    // rounding error is still labelled.
    const double limit = ScaleMinimum >= 0
                             ? (ScaleMinimum - MinAxisIncrement) / (1 + MinAxisIncrement)
                             : ScaleMinimum;
    for (int i = 0; value >= limit && i < kMaxLabelSteps; ++i) {
        if (!EmitLabel(value)) return false;
        if (!stepDown()) return true;
    }
    return true;
}

bool TChartAxis::LogarithmicLabels() {
    if (ScaleMinimum == ScaleMaximum) return true;
    double first;
    if (ScaleMinimum > 0) {
        first = RoundLogPower(ScaleMinimum);
    } else {
        // This overwrites ScaleMinimum: 0 becomes 0.1, and a negative minimum becomes the power of
        // the base nearest MinAxisRange.
        ScaleMinimum = ScaleMinimum == 0 ? 0.1 : RoundLogPower(MinAxisRange);
        first = ScaleMinimum;
    }
    const bool minorGrid = minorGrid_->Visible();
    if (minorGrid) {
        // With the minor grid shown, a tick one power below the first label lets minor lines fill
        // the start.
        const double below = first >= ScaleMinimum ? ScaleMinimum / logarithmicBase_ : first;
        if (below < ScaleMinimum) TickPixels.push_back(CalcPosValue(below));
    }
    // Bases of 1 or less cannot step through powers, so no labels are emitted.
    if (logarithmicBase_ > 1) {
        bool emitted = false;
        int i = 0;
        for (double v = first; v <= ScaleMaximum && std::isfinite(v) && i < kMaxLabelSteps;
             v *= logarithmicBase_, ++i)
            if (v >= ScaleMinimum) {
                if (!EmitLabel(v)) return false;
                emitted = true;
            }
        // When no power falls in range, linear steps of first divided by the base are used. Range
        // 20 .. 80 in base 10 has first 10, so it labels 20, 21, … 80.
        if (!emitted) {
            const double step = first / logarithmicBase_;
            i = 0;
            for (double v = first; v <= ScaleMaximum && i < kMaxLabelSteps; v += step, ++i)
                if (v >= ScaleMinimum && !EmitLabel(v)) return false;
        }
    }
    // With the minor grid shown, a first power above the maximum still gets a tick.
    if (minorGrid && first > ScaleMaximum) TickPixels.push_back(CalcPosValue(first));
    return true;
}

bool TChartAxis::EventLabels(double increment, TDateTimeStep step) {
    // Run from a copy: the handler may free the chart, and itself with it.
    const TAxisOnGetNextLabel handler = parentChart_->OnGetNextAxisLabel;
    double value = ScaleMinimum;
    // stop starts true and is not reset, so the handler must clear it for each label it supplies.
    bool stop = true;
    for (int index = 0; index <= kMaxEventLabels; ++index) {
        if (!lifeline_.Survives([&] { handler(this, index, value, stop); })) return false;
        if (stop) {
            // A handler that stops at index 0 gives no labels of its own, so the default sequence
            // is drawn instead.
            if (index > 0) return true;
            if (!logarithmic_ || increment_ != 0) return LinearLabels(increment, step);
            return LogarithmicLabels();
        }
        // A value more than 1e-7 outside the scale ends the sequence without error.
        if (value < ScaleMinimum - 1e-7 || value > ScaleMaximum + 1e-7) return true;
        if (!EmitLabel(value)) return false;
    }
    return true;
}
