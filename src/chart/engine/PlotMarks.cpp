/*
 * Keeps and draws the marks of a chart series: the box, optional callout, symbol and text shown at
 * each point. TSeriesMarksPositions holds one record per point index; UsePosition fills it while
 * drawing unless the user fixed it, and AntiOverlap and Clicked read it back. TMarksItems holds an
 * optional per-point shape that replaces the marks' own look for its index, streamed as the binary
 * "Items" property. The callout and symbol are made on first use and freed when set to null. The
 * last block registers the published properties with their defaults.
 */
#include "PlotMarks.h"

#include <cmath>

#include "PlotAxisPanel.h"
#include "PlotPointer.h"
#include "PlotPublished.h"
#include "Plotconst.h"
#include "cl_filer.h"

namespace {

// Grey, size 1, also as the values that are not stored.
void InitMarksShadow(TPlotShadow* shadow) {
    shadow->SetColor(clGray);
    shadow->SetSize(1);
    shadow->ColorDefault = clGray;
    shadow->SizeDefault = 1;
}

bool Overlap(const TRect& a, const TRect& b) {
    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    return Max(a.Left, b.Left) < Min(a.Right, b.Right) &&
           Max(a.Top, b.Top) < Min(a.Bottom, b.Bottom);
}

}  // namespace

// The remainder after each separator starts one character past its position and keeps at most
// restLimit characters. Empty pieces between two separators are kept, while an empty last piece,
// or an empty text, adds nothing.
std::vector<AnsiString> SplitMarkLines(const AnsiString& text, int restLimit) {
    std::vector<AnsiString> lines;
    AnsiString rest = text;
    const AnsiString separator(PlotLineSeparator);
    for (int p = rest.Pos(separator); p > 0; p = rest.Pos(separator)) {
        lines.push_back(rest.SubString(1, p - 1));
        rest = rest.SubString(p + 1, restLimit);
    }
    if (!rest.IsEmpty()) lines.push_back(rest);
    return lines;
}

// ---------------------------------------------------------------------------------------------
// Positions

void TSeriesMarkPosition::Assign(const TSeriesMarkPosition& other) {
    // IsCustom and DataPointFixed are not copied: Put sets IsCustom itself, and UsePosition keeps
    // the caller's DataPointFixed.
    DataPoint = other.DataPoint;
    MarkPoint = other.MarkPoint;
    BoxOrigin = other.BoxOrigin;
    BoxWidth = other.BoxWidth;
    BoxHeight = other.BoxHeight;
}

TRect TSeriesMarkPosition::Bounds() const {
    return {BoxOrigin.X, BoxOrigin.Y, BoxOrigin.X + BoxWidth, BoxOrigin.Y + BoxHeight};
}

TSeriesMarkPosition* TSeriesMarksPositions::Ensure(int index) {
    // The list grows to any index past its end, but a negative one lies before its storage.
    if (index < 0) ListIndexError(index);
    // New slots hold null; a record is made only for the index asked, and the list owns it until
    // Clear or Delete.
    if (index >= Count()) items_.resize(static_cast<size_t>(index) + 1, nullptr);
    if (!items_[index]) items_[index] = new TSeriesMarkPosition;
    return items_[index];
}

void TSeriesMarksPositions::Put(int index, const TSeriesMarkPosition& position) {
    TSeriesMarkPosition* record = Ensure(index);
    // A custom record replaces the computed position at every later draw, until Automatic or
    // ResetPositions clears the flag.
    record->IsCustom = true;
    record->Assign(position);
}

TSeriesMarkPosition* TSeriesMarksPositions::Get(int index) const {
    // Null both out of range and for a slot not yet made.
    return index >= 0 && index < Count() ? items_[index] : nullptr;
}

void TSeriesMarksPositions::Automatic(int index) {
    if (TSeriesMarkPosition* record = Get(index)) record->IsCustom = false;
}

bool TSeriesMarksPositions::ExistCustom() const {
    for (TSeriesMarkPosition* record : items_)
        if (record && record->IsCustom) return true;
    return false;
}

void TSeriesMarksPositions::Clear() {
    for (TSeriesMarkPosition* record : items_) delete record;
    items_.clear();
}

void TSeriesMarksPositions::Delete(int index) { Delete(index, 1); }

void TSeriesMarksPositions::Delete(int start, int quantity) {
    if (start < 0 || start >= Count() || quantity < 1) return;
    // Measured from the end, so that a quantity up to the largest int cannot overflow.
    const int end = quantity > Count() - start ? Count() : start + quantity;
    // With 10 records, Delete(8, 5) removes indexes 8 and 9.
    for (int i = start; i < end; ++i) delete items_[i];
    // Later records move down, so their indexes drop by the number removed.
    items_.erase(items_.begin() + start, items_.begin() + end);
}

// ---------------------------------------------------------------------------------------------
// Items, gradient and symbol

TMarksItem::TMarksItem(TCustomPlotPanel* parent) : TPlotCustomShape(parent) {
    // The same clInfoBk is passed for TMarksItem in the registration at the end.
    SetColor(clInfoBk);
    InitMarksShadow(Shadow());
}

TMarksItems::~TMarksItems() {
    for (TMarksItem* item : items_) TObject::Free(item);
}

TMarksItem* TMarksItems::Get(int index) {
    // The list grows to any index past its end, but a negative one lies before its storage.
    if (index < 0) ListIndexError(index);
    if (index >= Count()) items_.resize(static_cast<size_t>(index) + 1, nullptr);
    // Items are made only here: reading past the end fills the slots up to index with null and
    // makes one item at index, parented to the marks' chart.
    if (!items_[index]) items_[index] = new TMarksItem(Marks->Parent());
    return items_[index];
}

TMarksItem* TMarksItems::ItemIfAny(int index) const {
    return index >= 0 && index < Count() ? items_[index] : nullptr;
}

void TMarksItems::Clear() {
    for (TMarksItem* item : items_) TObject::Free(item);
    items_.clear();
    // Clear repaints the marks, while Delete does not.
    Marks->Repaint();
}

void TMarksItems::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    TObject::Free(items_[index]);
    // Later items move down one index.
    items_.erase(items_.begin() + index);
}

TSeriesMarksGradient::TSeriesMarksGradient(const TNotifyEvent& onChange) : TPlotGradient() {
    // These three settings are the same as the defaults registered for TSeriesMarksGradient at the
    // end.
    SetDirection(gdRightLeft);
    SetStartColor(clSilver);
    SetEndColor(clWhite);
    OnChange = onChange;
}

TCustomPlotGradient* TSeriesMarksGradient::Create(const TNotifyEvent& onChange) {
    // The factory that GetGradientClass hands out.
    return new TSeriesMarksGradient(onChange);
}

TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomPlotPanel* parent) : TPlotCustomShape(parent) {
    // Hidden unless turned on, with hidden recorded as the default too.
    SetVisible(false);
    VisibleDefault = false;
    SetTransparent(false);
    Shadow()->SetSize(1);
    Shadow()->SizeDefault = 1;
}

// ---------------------------------------------------------------------------------------------
// TSeriesMarks

TSeriesMarks::TSeriesMarks(TChartSeries* series)
    : TPlotCustomShape(series->ParentChart()), Series(series), items_(this) {
    // items_ is given this marks object, from which new items take their chart.
    SetVisible(false);
    VisibleDefault = false;
    SetColor(clInfoBk);
    InitShadow(Shadow());
}

TSeriesMarks::~TSeriesMarks() {
    // The callout and symbol made on demand are owned here; items_ frees its own items.
    TObject::Free(symbol_);
    TObject::Free(callout_);
}

TPlotGradientClass TSeriesMarks::GetGradientClass() const { return TSeriesMarksGradient::Create; }

void TSeriesMarks::InitShadow(TPlotShadow* shadow) { InitMarksShadow(shadow); }

void TSeriesMarks::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TSeriesMarks*>(source)) {
        angle_ = other->angle_;
        // SetCallout and SetSymbol copy into this object's own callout or symbol, or free it when
        // the source has none.
        SetCallout(other->callout_);
        clip_ = other->clip_;
        drawEvery_ = other->drawEvery_;
        style_ = other->style_;
        multiLine_ = other->multiLine_;
        SetSymbol(other->symbol_);
        // Items are rebuilt to the source's count: each index gets a new item, copied from the
        // source's item where the source made one, otherwise left at its defaults. Clear also
        // repaints.
        items_.Clear();
        for (int i = 0; i < other->items_.Count(); ++i) {
            TMarksItem* item = items_.Get(i);
            if (TMarksItem* from = other->items_.ItemIfAny(i)) item->Assign(from);
        }
    }
    // The base Assign runs for any source, after the marks' own fields.
    TPlotCustomShape::Assign(source);
}

void TSeriesMarks::SetParent(TCustomPlotPanel* parent) {
    TPlotCustomShape::SetParent(parent);
    if (callout_) callout_->SetParent(parent);
    if (symbol_) symbol_->SetParent(parent);
    // The per-point items too: they would repaint, and draw on, the chart the series left.
    for (int i = 0; i < items_.Count(); ++i)
        if (TMarksItem* item = items_.ItemIfAny(i)) item->SetParent(parent);
}

void TSeriesMarks::Clear() {
    // Every position goes, custom ones included; items stay when they were read from a stream
    // (ItemsLoaded).
    positions_.Clear();
    if (!items_.ItemsLoaded) items_.Clear();
}

void TSeriesMarks::ResetPositions() {
    // Records stay but lose IsCustom, so the next draw overwrites them with computed positions.
    for (int i = 0; i < positions_.Count(); ++i) positions_.Automatic(i);
    Series->Repaint();
}

TPlotCustomShape* TSeriesMarks::MarkItem(int index) {
    // An index below the item count gets that item, made on the spot if its slot is empty; any
    // other draws with the marks' own shape. A negative index reaches Get, which raises.
    if (index < items_.Count()) return items_.Get(index);
    return this;
}

TMarksCallout* TSeriesMarks::GetCallout() {
    if (!callout_) {
        // Reading any arrow setting through the accessors below also makes the callout.
        callout_ = new TMarksCallout(Series);
        callout_->SetParent(Parent());
    }
    return callout_;
}

void TSeriesMarks::SetCallout(TMarksCallout* callout) {
    if (callout)
        GetCallout()->Assign(callout);
    else
        FreeAndNil(callout_);
}

TChartPen* TSeriesMarks::GetArrowPen() { return GetCallout()->Arrow(); }

void TSeriesMarks::SetArrowPen(TChartPen* pen) { GetCallout()->Arrow()->Assign(pen); }

int TSeriesMarks::GetArrowLength() { return GetCallout()->Length(); }

void TSeriesMarks::SetArrowLength(int value) { GetCallout()->SetLength(value); }

void TSeriesMarks::ApplyArrowLength(TSeriesMarkPosition* position) {
    // Without a callout the position is left as it is.
    if (callout_) callout_->ApplyArrowLength(position);
}

TSeriesMarksSymbol* TSeriesMarks::GetSymbol() {
    if (!symbol_) symbol_ = new TSeriesMarksSymbol(Parent());
    return symbol_;
}

void TSeriesMarks::SetSymbol(TSeriesMarksSymbol* symbol) {
    if (symbol)
        GetSymbol()->Assign(symbol);
    else
        FreeAndNil(symbol_);
}

void TSeriesMarks::SetAngle(int value) { Series->SetIntegerProperty(angle_, value); }

void TSeriesMarks::SetClip(bool value) { Series->SetBooleanProperty(clip_, value); }

void TSeriesMarks::SetDrawEvery(int value) {
    // Refused below 1: the marks' drawing and hit test divide point indexes by it.
    if (value < 1) throw ChartException(Plotconst::PlotMsg_MarksDrawEvery);
    Series->SetIntegerProperty(drawEvery_, value);
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle value) {
    // Repaints only when StoreChanged reports a change.
    if (StoreChanged(style_, value)) Series->Repaint();
}

void TSeriesMarks::SetMultiLine(bool value) { Series->SetBooleanProperty(multiLine_, value); }

// ---------------------------------------------------------------------------------------------
// Drawing

void TSeriesMarks::UsePosition(int index, TSeriesMarkPosition& position) {
    // Every drawn index gets a record, which Clicked and AntiOverlap look up later.
    TSeriesMarkPosition* record = positions_.Ensure(index);
    if (!record->IsCustom) {
        record->Assign(position);
        return;
    }
    // A custom record's box and mark point win; when the computed position has DataPointFixed, its
    // own data point stays, and the callout is drawn from that.
    const TPoint dataPoint = position.DataPoint;
    position.Assign(*record);
    if (position.DataPointFixed) position.DataPoint = dataPoint;
}

void TSeriesMarks::InternalDraw(int index, TColor color, const AnsiString& text,
                                TSeriesMarkPosition& position) {
    UsePosition(index, position);
    TPlotCustomShape* item = MarkItem(index);
    TPlotCanvas3D* canvas = Parent()->InternalCanvas;
    // The callout is drawn before the box, which is painted over it; it is drawn when either the
    // callout or its arrow is visible.
    if (callout_ && (callout_->Visible() || callout_->Arrow()->Visible()))
        callout_->Draw(color, position.DataPoint, position.MarkPoint, ZPosition);
    if (item->Transparent()) {
        canvas->Brush()->SetStyle(bsClear);
        canvas->SetBackMode(cbmTransparent);
    } else {
        canvas->AssignBrush(item->Brush(), item->Color());
    }
    if (item->Pen()->Visible()) canvas->AssignVisiblePen(item->Pen());
    // The box origin is moved into 2D before the bounds are taken, so box, symbol and text share
    // the shift.
    ConvertTo2D(position.MarkPoint, position.BoxOrigin);
    const TRect bounds = position.Bounds();
    // The angle is reduced modulo 360 for the box and symbol, so 450 draws as 90; DrawText gets
    // angle_ as it is.
    item->DrawRectRotated(bounds, angle_ % 360, ZPosition + 1);
    // Under a font less than 5 pixels high the symbol's width is below 0: whether it was drawn
    // is kept apart from its width.
    bool symbolDrawn = false;
    int symbolWidth = 0;
    if (symbol_ && symbol_->ShouldDraw()) {
        symbol_->SetColor(Series->GetValueColor(index));
        symbol_->SetTransparent(false);
        const int h = canvas->FontHeight();
        // With a font 16 high the symbol runs from Left+4 to Left+15, 11 wide, and the text then
        // starts at Left+17; a font 4 high gives a width of -1.
        const TRect r(bounds.Left + 4, bounds.Top + 3, bounds.Left + h - 1, bounds.Top + h - 2);
        symbol_->DrawRectRotated(r, angle_ % 360, ZPosition + 1);
        symbolWidth = r.Width();
        symbolDrawn = true;
    }
    // The text goes on top with a clear brush, centred on its rectangle.
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    canvas->SetTextAlign(kTextAlignCenter);
    TRect textRect = bounds;
    textRect.Left += 2;
    if (symbolDrawn) textRect.Left += symbolWidth + 4;
    DrawText(textRect, text);
}

void TSeriesMarks::DrawText(const TRect& rect, const AnsiString& text) {
    TPlotCanvas3D* canvas = Parent()->InternalCanvas;
    const TPoint c = RectCenter(rect);
    // HTML text goes to the canvas in one call, centred at the top; the split into lines applies
    // only to plain text.
    if (TextFormat() == ttfHtml) {
        canvas->TextOut(c.X, rect.Top, text, true);
        return;
    }
    const std::vector<AnsiString> lines = SplitMarkLines(text, MarkRestLimit);
    const int h = canvas->FontHeight();
    const bool text3D = canvas->GetSupports3DText();
    for (size_t i = 0; i < lines.size(); ++i) {
        int x, y;
        if (angle_ == 0) {
            x = c.X;
            // Unrotated lines stack down from the top, one font height each, below the frame's pen
            // width.
            y = rect.Top + static_cast<int>(i) * h;
            if (Pen()->Visible()) y += Pen()->Width();
        } else {
            // a is the line's distance along the rotated axis, starting half the box's height
            // before the centre: in a box 40 high with 16-pixel lines, the first line gets -20 and
            // the second -4.
            const int a = static_cast<int>(i) * h - (rect.Bottom - c.Y);
            const double t = angle_ * PlotPiStep;
            x = c.X + PlotRound(a * std::sin(t));
            y = c.Y + PlotRound(a * std::cos(t));
            if (angle_ == 90) x += 2;
        }
        // A canvas able to draw 3D text takes the Z position; others draw flat.
        if (text3D) {
            if (angle_ != 0)
                canvas->RotateLabel3D(x, y, ZPosition, lines[i], angle_);
            else
                canvas->TextOut3D(x, y, ZPosition, lines[i]);
        } else if (angle_ != 0) {
            canvas->RotateLabel(x, y, lines[i], angle_);
        } else {
            canvas->TextOut(x, y, lines[i]);
        }
    }
}

void TSeriesMarks::ConvertTo2D(const TPoint& point, TPoint& corner) {
    TCustomPlotPanel* chart = Parent();
    // Only in 3D, when the canvas cannot place text in 3D itself; otherwise the corner stays.
    if (!chart || !chart->View3D() || chart->InternalCanvas->GetSupports3DText()) return;
    const TPoint projected =
        chart->InternalCanvas->Calculate3DPosition(point.X, point.Y, ZPosition);
    // A mark point (100, 50) projected to (110, 42) moves the corner by +10 and -8.
    corner.X += projected.X - point.X;
    corner.Y += projected.Y - point.Y;
}

TRect TSeriesMarks::CoveredRect(int index, const TSeriesMarkPosition& position) {
    TRect r = position.Bounds();
    TPlotCustomShape* item = MarkItem(index);
    // The pen widens the right and bottom edges; a shadow widens the side it falls on, so a
    // horizontal size of -3 moves the left edge 3 to the left.
    if (item->Pen()->Visible()) {
        r.Right += item->Pen()->Width();
        r.Bottom += item->Pen()->Width();
    }
    if (TPlotShadow* shadow = item->Shadow()) {
        const int h = shadow->HorizSize(), v = shadow->VertSize();
        (h > 0 ? r.Right : r.Left) += h;
        (v > 0 ? r.Bottom : r.Top) += v;
    }
    TPoint corner = r.TopLeft();
    ConvertTo2D(position.MarkPoint, corner);
    return {corner.X, corner.Y, corner.X + r.Width(), corner.Y + r.Height()};
}

void TSeriesMarks::AntiOverlap(int first, int index, TSeriesMarkPosition& position) {
    const TRect r = CoveredRect(index, position);
    // Each record from first up to the one before index is compared with this mark's covered
    // rectangle as first computed; on overlap only this mark moves, with its mark point, by d.
    for (int k = first; k < index; ++k) {
        TSeriesMarkPosition* other = positions_.Get(k);
        if (!other) continue;
        const TRect rk = CoveredRect(k, *other);
        if (!Overlap(r, rk)) continue;
        // When the other lies lower, d is the overlap and this mark rises to touch it: r from 10
        // to 30 against 25 to 45 gives d = 5. Otherwise d is negative and the mark drops below the
        // other: r from 20 to 40 against 10 to 30 gives d = -10, moving it to 30 to 50.
        const int d = rk.Top > r.Top ? r.Bottom - rk.Top : r.Top - rk.Bottom;
        position.BoxOrigin.Y -= d;
        position.MarkPoint.Y -= d;
    }
}

int TSeriesMarks::TextWidth(int index) {
    TPlotCanvas3D* canvas = Series->ParentChart()->InternalCanvas;
    int widest = 0;
    // The text is split as in DrawText, so the width is that of its widest line.
    for (const AnsiString& line : SplitMarkLines(Series->GetMarkText(index), MarkRestLimit))
        widest = Max(widest, canvas->TextWidth(line));
    return widest;
}

int TSeriesMarks::Clicked(int x, int y) {
    // The click is passed through Calculate2DPosition at the marks' depth before it is compared
    // with the stored boxes.
    if (Parent()) Parent()->InternalCanvas->Calculate2DPosition(x, y, ZPosition);
    for (int i = 0; i < positions_.Count(); ++i) {
        // Only indexes that DrawEvery draws can be hit: with DrawEvery 3, indexes 0, 3, 6 and so
        // on. The first match wins, and -1 means none.
        if (i % drawEvery_ != 0) continue;
        TSeriesMarkPosition* record = positions_.Get(i);
        if (record && PointInRect(record->Bounds(), x, y)) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Streaming

void TSeriesMarks::DefineProperties(TFiler* filer) {
    TPlotCustomShape::DefineProperties(filer);
    // "Items" is written only when items exist.
    filer->DefineBinaryProperty(
        "Items", [this](TStream* stream) { ReadItems(stream); },
        [this](TStream* stream) { WriteItems(stream); }, items_.Count() > 0);
}

void TSeriesMarks::WriteItems(TStream* stream) {
    // The count goes first as four bytes, low byte first (300 is 2C 01 00 00); each item's
    // properties follow between list markers.
    const uint32_t count = static_cast<uint32_t>(items_.Count());
    const uint8_t countBytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                                   static_cast<uint8_t>(count >> 16),
                                   static_cast<uint8_t>(count >> 24)};
    stream->WriteBuffer(countBytes, 4);
    TWriter writer(stream, 1024);
    for (int i = 0; i < items_.Count(); ++i) {
        writer.WriteListBegin();
        writer.WriteProperties(items_.Get(i));
        writer.WriteListEnd();
    }
}

void TSeriesMarks::ReadItems(TStream* stream) {
    uint8_t countBytes[4];
    stream->ReadBuffer(countBytes, 4);
    // Rebuilt low byte first; a set top bit gives a negative count, which like 0 loads no items.
    const int32_t count = static_cast<int32_t>(countBytes[0] | countBytes[1] << 8 |
                                               countBytes[2] << 16 |
                                               static_cast<uint32_t>(countBytes[3]) << 24);
    // ItemsLoaded marks items that came from a stream, so Clear keeps them.
    items_.ItemsLoaded = count > 0;
    if (count < 1) return;
    TReader reader(stream, 1024);
    for (int i = 0; i < count; ++i) {
        // Items are made in order through Get, and each reads properties until its list ends.
        TMarksItem* item = items_.Get(i);
        reader.ReadListBegin();
        while (!reader.EndOfList()) reader.ReadProperty(item);
        reader.ReadListEnd();
    }
}

namespace {

// The published properties of the marks, their items and their symbol, for the component
// streams.
const bool marksPropertiesRegistered = [] {
    // The lambda runs once during static initialization; the flag only holds its result.
    PublishShape(TMarksItem::StaticClass(),
                 {"Bevel", "BevelWidth", "Color", "Font", "Gradient", "Shadow", "ShapeStyle",
                  "Transparency", "Transparent"},
                 {clInfoBk});
    PublishShape(TSeriesMarksSymbol::StaticClass(),
                 {"Bevel", "BevelWidth", "Brush", "Frame", "Gradient", "Pen", "Shadow",
                  "ShapeStyle", "Transparency", "Visible"});

    using M = TSeriesMarks;
    const TMetaClass* marks = M::StaticClass();
    // Angle defaults to 0, DrawEvery to 1, and Clip and MultiLine to false.
    RegisterProperty(marks, OrdinalProperty<M>("Angle", pkInteger, &M::Angle, &M::SetAngle, 0));
    // Arrow and Callout are stored only when a callout exists; reading Arrow makes one.
    RegisterProperty(marks, LazySubObjectProperty<M>(
                                "Arrow", [](M* m) { return m->GetArrowPen(); },
                                [](M* m) { return m->CalloutIfAny() != nullptr; }));
    // ArrowLength and BackColor can be read and set but are never stored.
    RegisterProperty(marks, StoredWhen<M>(OrdinalProperty<M>("ArrowLength", pkInteger,
                                                             &M::GetArrowLength,
                                                             &M::SetArrowLength),
                                          [](M*) { return false; }));
    RegisterProperty(marks, LazySubObjectProperty<M>(
                                "Callout", [](M* m) { return m->GetCallout(); },
                                [](M* m) { return m->CalloutIfAny() != nullptr; }));
    RegisterProperty(marks, StoredWhen<M>(OrdinalProperty<M>("BackColor", pkColor,
                                                             &M::BackColor, &M::SetBackColor),
                                          [](M*) { return false; }));
    PublishShape(marks, {"Bevel", "BevelWidth", "Brush"});
    RegisterProperty(marks, OrdinalProperty<M>("Clip", pkBool, &M::Clip, &M::SetClip, 0));
    PublishShape(marks, {"Color"}, {clInfoBk});
    RegisterProperty(marks, OrdinalProperty<M>("DrawEvery", pkInteger, &M::DrawEvery,
                                               &M::SetDrawEvery, 1));
    PublishShape(marks, {"Font", "Frame", "Gradient"});
    RegisterProperty(marks, OrdinalProperty<M>("MultiLine", pkBool, &M::MultiLine,
                                               &M::SetMultiLine, 0));
    PublishShape(marks, {"Shadow", "ShapeStyle"});
    RegisterProperty(marks, EnumProperty<M>("Style", &M::Style, &M::SetStyle,
                                            {"smsValue", "smsPercent", "smsLabel",
                                             "smsLabelPercent", "smsLabelValue", "smsLegend",
                                             "smsPercentTotal", "smsLabelPercentTotal",
                                             "smsXValue", "smsXY"},
                                            smsLabel));
    // Symbol is stored only when the symbol has been made.
    RegisterProperty(marks, LazySubObjectProperty<M>(
                                "Symbol", [](M* m) { return m->GetSymbol(); },
                                [](M* m) { return m->SymbolIfAny() != nullptr; }));
    PublishShape(marks, {"Transparency", "Transparent", "Visible"}, {clInfoBk});
    // The same three defaults that the TSeriesMarksGradient constructor sets.
    PublishGradient(TSeriesMarksGradient::StaticClass(), {"Direction", "EndColor", "StartColor"},
                    {gdRightLeft, clSilver, clWhite});
    return true;
}();

}  // namespace
