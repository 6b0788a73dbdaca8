// The chart's text blocks and walls.
#include "ChartTitles.h"

#include "Chart.h"
#include "PlotBlend.h"
#include "PlotGeometry.h"
#include "PlotPublished.h"

// Gap between a title block and the chart rectangle.
int PlotTitleFootDistance = 5;

// ---------------------------------------------------------------------------------------------
// TPlotCustomShapePosition

void TPlotCustomShapePosition::Assign(TPersistent* source) {
    // The flag is copied before the edges, and the edges only when the source keeps its own
    // position, because SetLeft and SetTop switch the flag on: copying them from a chart-placed
    // source would make the copy custom. The base class's Assign then runs for every source,
    // matching or not.
    if (auto* other = dynamic_cast<TPlotCustomShapePosition*>(source)) {
        SetCustomPosition(other->customPosition_);
        if (customPosition_) {
            SetLeft(other->GetLeft());
            SetTop(other->GetTop());
        }
    }
    TPlotCustomShape::Assign(source);
}

void TPlotCustomShapePosition::SetCustomPosition(bool value) {
    if (StoreChanged(customPosition_, value)) Repaint();
}

void TPlotCustomShapePosition::SetLeft(int value) {
    // The flag is set before the edge, so a Left or Top read back from a stream also restores the
    // custom position. Only the left edge moves: with bounds 10..60, SetLeft(20) leaves Right at
    // 60 and the shape 10 pixels narrower.
    SetCustomPosition(true);
    if (StoreChanged(ShapeBounds.Left, value)) Repaint();
}

void TPlotCustomShapePosition::SetTop(int value) {
    SetCustomPosition(true);
    if (StoreChanged(ShapeBounds.Top, value)) Repaint();
}

// For example 25 % of 640 is 25.0 * 640 * 0.01 = 160; a negative percent gives a negative offset.
int PercentOfPixels(int percent, int size) { return PlotRound(double(percent) * size * 0.01); }

// ---------------------------------------------------------------------------------------------
// Title lines

AnsiString FirstTitleLine(TStrings* lines) {
    return lines->Count() > 0 ? lines->Strings(0) : AnsiString();
}

void SetTitleCaption(TStrings* lines, const AnsiString& caption) {
    lines->BeginUpdate();
    lines->Clear();
    // An empty caption leaves no lines at all, so DrawTitle skips the title and takes no room from
    // the chart.
    if (!caption.IsEmpty()) lines->Add(caption);
    lines->EndUpdate();
}

int WidestTitleLine(TPlotCanvas* canvas, TStrings* lines) {
    int widest = 0;
    for (int i = 0; i < lines->Count(); ++i)
        widest = Max(widest, canvas->TextWidth(lines->Strings(i)));
    return widest;
}

// With box Left 0 and Right 200, a 50-pixel line and wideW 10: left-justified starts at 5,
// right-justified at 200 - 50 - 5 = 145, and centred at 100 - 25 = 75. Integer halving drops odd
// pixels.
int TitleLineLeft(TAlignment alignment, const TRect& box, int width, int wideW) {
    if (alignment == taLeftJustify) return box.Left + wideW / 2;
    if (alignment == taRightJustify) return box.Right - width - wideW / 2;
    return (box.Left + box.Right) / 2 - width / 2;
}

// ---------------------------------------------------------------------------------------------
// TChartTitle

TChartTitle::TChartTitle(TCustomPlotPanel* parent)
    : TPlotCustomShapePosition(parent), text_(new TStringList) {
    // Every edit of the lines, whether from SetCaption, SetText or Assign, repaints through this
    // handler; the list belongs to the title and is deleted in its destructor.
    text_->OnChange = [this](TObject*) { Repaint(); };
    SetTransparent(true);
    TransparentDefault = true;
    Font()->SetColor(clBlue);
    Font()->ColorDefault = clBlue;
}

TChartTitle::~TChartTitle() { delete text_; }

void TChartTitle::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TChartTitle*>(source)) {
        // Fields are written directly, without their setters' repaints; the text's Assign repaints
        // through its change handler.
        adjustFrame_ = other->adjustFrame_;
        alignment_ = other->alignment_;
        text_->Assign(other->text_);
    }
    TPlotCustomShapePosition::Assign(source);
}

AnsiString TChartTitle::Caption() const { return FirstTitleLine(text_); }

void TChartTitle::SetCaption(const AnsiString& value) { SetTitleCaption(text_, value); }

void TChartTitle::SetAlignment(TAlignment value) {
    if (StoreChanged(alignment_, value)) Repaint();
}

void TChartTitle::SetAdjustFrame(bool value) {
    if (StoreChanged(adjustFrame_, value)) Repaint();
}

bool TChartTitle::Clicked(int x, int y) const {
    // Tests the bounds that DrawTitle last laid out, or that SetLeft and SetTop wrote for a custom
    // position; a hidden title is never hit.
    return Visible() && PointInRect(ShapeBounds, x, y);
}

TCustomChart* TChartTitle::Chart() const { return static_cast<TCustomChart*>(Parent()); }

int TChartTitle::FrameWidth() {
    // A bevel wins over the pen. The pen counts only when it is visible and its colour is not
    // clDefault, so a visible black pen of width 2 with no bevel gives 2.
    if (Bevel() != bvNone) return BevelWidth();
    return Pen()->Visible() && Pen()->Color() != clDefault ? Pen()->Width() : 0;
}

void TChartTitle::DrawTitle() {
    const int lines = text_->Count();
    // An invisible or empty title neither draws nor reduces the chart rectangle.
    if (!Visible() || lines == 0) return;
    TCustomChart* chart = Chart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const int frame = FrameWidth();
    TRect& r = ShapeBounds;
    const bool custom = CustomPosition();
    // A chart-placed title starts from the current chart rectangle, which a title drawn before may
    // have reduced. A top title starts one frame lower, so after the widening below, the box's top
    // lands on the chart rectangle's top.
    if (!custom) {
        r = chart->ChartRect;
        if (titleOnTop_) r.Top += frame;
    }
    canvas->AssignFont(Font());
    canvas->SetTextAlign(TA_LEFT);
    const int fontHeight = canvas->FontHeight();
    // The box is one font height per line: top and custom titles grow down from Top, foot titles
    // up from Bottom.
    if (titleOnTop_ || custom)
        r.Bottom = r.Top + lines * fontHeight;
    else
        r.Top = r.Bottom - lines * fontHeight;
    // Only a chart-placed box grows by the frame on all four sides; a custom box keeps its stored
    // edges.
    if (!custom) r = {r.Left - frame, r.Top - frame, r.Right + frame, r.Bottom + frame};
    const int wideW = canvas->TextWidth("W");
    // With AdjustFrame the box shrinks to the text: a = wideW + frame + widest line, e.g. 10 + 1 +
    // 80 = 91. Left- and right-justified boxes keep their aligned edge. A centred box on a chart
    // rectangle 0..400 gets centre 200 and edges 155..245. A custom one first gets Right = Left +
    // 91, so its centre is Left + 45 and it keeps its Left, ending 90 wide after the integer
    // halving.
    if (adjustFrame_) {
        const int a = wideW + frame + WidestTitleLine(canvas, text_);
        if (alignment_ == taLeftJustify) {
            r.Right = r.Left + a;
        } else if (alignment_ == taRightJustify) {
            r.Left = r.Right - a;
        } else {
            if (custom) r.Right = r.Left + a;
            const int centre = (r.Left + r.Right) / 2;
            r.Left = centre - a / 2;
            r.Right = centre + a / 2;
        }
    }
    Draw();
    DrawLines(frame, fontHeight, wideW);
    if (custom) return;
    int distance = PlotTitleFootDistance + frame;
    // An opaque title's shadow adds its vertical size to the gap; a transparent title's does not.
    if (!Transparent() && Shadow()) distance += Shadow()->VertSize();
    // Foot example: chart bottom 400, frame 1, two 12-pixel lines and gap 5 give r.Bottom 401 and
    // distance 6, so the chart rectangle's bottom becomes 401 - 6 - 24 = 371.
    if (titleOnTop_)
        chart->ChartRect.Top = r.Bottom + distance;
    else
        chart->ChartRect.Bottom = r.Bottom - distance - lines * fontHeight;
    chart->ReCalcWidthHeight();
}

void TChartTitle::DrawLines(int frame, int fontHeight, int wideW) {
    TPlotCanvas3D* canvas = Chart()->InternalCanvas;
    const TRect& r = ShapeBounds;
    canvas->SetBackMode(cbmTransparent);
    auto y = [&](int p) { return titleOnTop_ ? r.Top + p : r.Bottom - fontHeight - p; };
    // HTML text is drawn in one call from half a "W" in, ignoring Alignment.
    if (TextFormat() == ttfHtml) {
        canvas->TextOut(r.Left + wideW / 2, y(frame), text_->Text(), true);
        return;
    }
    for (int i = 0; i < text_->Count(); ++i) {
        const AnsiString line = text_->Strings(i);
        const int x = TitleLineLeft(alignment_, r, canvas->TextWidth(line), wideW);
        canvas->TextOut(x, y(i * fontHeight + frame), line);
    }
}

TChartFootTitle::TChartFootTitle(TCustomPlotPanel* parent) : TChartTitle(parent) {
    titleOnTop_ = false;
    Font()->SetColor(clRed);
    Font()->ColorDefault = clRed;
    Font()->SetStyle({fsItalic});
    Font()->StyleDefault = {fsItalic};
}

// ---------------------------------------------------------------------------------------------
// Walls

TCustomChartWall::TCustomChartWall(TCustomPlotPanel* parent) : TPlotCustomShape(parent) {}

TCustomChart* TCustomChartWall::Chart() const { return static_cast<TCustomChart*>(Parent()); }

void TCustomChartWall::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TCustomChartWall*>(source)) {
        autoHide_ = other->autoHide_;
        dark3D_ = other->dark3D_;
        size_ = other->size_;
    }
    TPlotCustomShape::Assign(source);
}

void TCustomChartWall::SetAutoHide(bool value) { Parent()->SetBooleanProperty(autoHide_, value); }
void TCustomChartWall::SetDark3D(bool value) { Parent()->SetBooleanProperty(dark3D_, value); }
void TCustomChartWall::SetSize(int value) { Parent()->SetIntegerProperty(size_, value); }

void TCustomChartWall::InitColor(TColor color) {
    // Colour and default are set together, so IsColorStored stays false until the colour is
    // changed again; the wall constructors choose each starting colour this way.
    SetColor(color);
    defaultColor_ = color;
}

bool TCustomChartWall::ApplyDark3D() {
    return dark3D_ && Brush()->Style() != bsClear && !Brush()->ImageIfAny();
}

bool TCustomChartWall::HasGradient() const {
    return GradientIfAny() && GradientIfAny()->Visible();
}

bool TCustomChartWall::ShouldDraw() {
    return Chart()->View3DWalls() && Visible() && !autoHide_;
}

TPlotBlend* TCustomChartWall::TryDrawWall(int x, int bottom) {
    TCustomChart* chart = Chart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const int top = chart->ChartRect.Top;
    return TryDrawWall({canvas->Calculate3DPosition(x, top, 0),
                        canvas->Calculate3DPosition(x, top, chart->DepthWidth),
                        canvas->Calculate3DPosition(x, bottom, chart->DepthWidth),
                        canvas->Calculate3DPosition(x, bottom, 0)});
}

TPlotBlend* TCustomChartWall::TryDrawWall(const TFourPoints& corners) {
    // A transparent wall draws nothing and returns null, so there is no blend for the caller to
    // end.
    if (Transparent()) return nullptr;
    TPlotCanvas3D* canvas = Chart()->InternalCanvas;
    TPlotBlend* blend = nullptr;
    // A blend is opened only for a positive Transparency, over the bounding rectangle of the four
    // corners.
    if (Transparency() > 0)
        blend = canvas->BeginBlending(RectFromPolygon(corners.data(), 4), Transparency());
    // A gradient that fails ends the blend here: the caller, who ends it otherwise, never gets
    // it.
    return canvas->DrawInOpenBlend(blend, [&] {
        if (!HasGradient()) return;
        TFourPoints points = corners;
        GradientIfAny()->Draw(canvas, points);
        // After a gradient the brush is cleared, so a later fill with this canvas brush does not
        // cover it.
        canvas->Brush()->SetStyle(bsClear);
    });
}

TChartBackWall::TChartBackWall(TCustomPlotPanel* parent) : TChartWall(parent) {
    InitColor(clSilver);
    SetTransparent(true);
    TransparentDefault = true;
}

TChartRightWall::TChartRightWall(TCustomPlotPanel* parent) : TChartWall(parent) {
    InitColor(clSilver);
    SetVisible(false);
    VisibleDefault = false;
}

TChartWalls::TChartWalls(TCustomChart* chart)
    : Back(new TChartBackWall(chart)),
      Bottom(new TChartWall(chart)),
      Left(new TChartWall(chart)),
      Right(new TChartRightWall(chart)),
      chart_(chart) {
    Left->InitColor(RGB(255, 255, 128));
    Bottom->InitColor(clWhite);
}

TChartWalls::~TChartWalls() {
    TObject::Free(Back);
    TObject::Free(Bottom);
    TObject::Free(Left);
    TObject::Free(Right);
}

void TChartWalls::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TChartWalls*>(source);
    // Any other source goes to TPersistent::Assign; a matching one is copied wall by wall.
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    Back->Assign(other->Back);
    Bottom->Assign(other->Bottom);
    Left->Assign(other->Left);
    Right->Assign(other->Right);
}

// Visibility keeps no state here: it reads and writes the chart's View3DWalls.
bool TChartWalls::Visible() const { return chart_->View3DWalls(); }
void TChartWalls::SetVisible(bool value) { chart_->SetView3DWalls(value); }

void TChartWalls::SetSize(int value) {
    for (TCustomChartWall* wall : {static_cast<TCustomChartWall*>(Back),
                                   static_cast<TCustomChartWall*>(Bottom),
                                   static_cast<TCustomChartWall*>(Left),
                                   static_cast<TCustomChartWall*>(Right)})
        wall->SetSize(value);
}

// ---------------------------------------------------------------------------------------------
// Published properties

void PublishShapePosition(const TMetaClass* shapeClass) {
    using P = TPlotCustomShapePosition;
    RegisterProperty(shapeClass, OrdinalProperty<P>("CustomPosition", pkBool, &P::CustomPosition,
                                                    &P::SetCustomPosition, 0));
    // Left and Top are stored only for a custom position: reading them back calls SetLeft and
    // SetTop, which would make a chart-placed shape custom.
    const auto custom = [](P* shape) { return shape->CustomPosition(); };
    RegisterProperty(shapeClass,
                     StoredWhen<P>(OrdinalProperty<P>("Left", pkInteger, &P::GetLeft, &P::SetLeft),
                                   custom));
    RegisterProperty(shapeClass,
                     StoredWhen<P>(OrdinalProperty<P>("Top", pkInteger, &P::GetTop, &P::SetTop),
                                   custom));
}

namespace {

const std::vector<AnsiString> kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};

void PublishTitle(const TMetaClass* title) {
    using T = TChartTitle;
    TPropertyInfo text;
    text.Name = "Text";
    text.Kind = pkString;
    // Text is streamed as the list's whole text and read back through SetText on the same list, so
    // its change handler repaints.
    text.GetText = [](TObject* o) { return static_cast<T*>(o)->Text()->Text(); };
    text.SetText = [](TObject* o, const AnsiString& v) { static_cast<T*>(o)->Text()->SetText(v); };
    RegisterProperty(title, text);
    RegisterProperty(title, EnumProperty<T>("Alignment", &T::Alignment, &T::SetAlignment,
                                            kAlignmentNames, taCenter));
    RegisterProperty(title, OrdinalProperty<T>("AdjustFrame", pkBool, &T::AdjustFrame,
                                               &T::SetAdjustFrame, 1));
    PublishShape(title, {"Bevel", "BevelWidth", "Brush", "Color", "Font", "Frame", "Gradient",
                         "Shadow", "ShapeStyle", "Transparency", "Transparent", "Visible"});
    PublishShapePosition(title);
    using S = TPlotCustomShape;
    RegisterProperty(title, EnumProperty<S>("TextFormat", &S::TextFormat, &S::SetTextFormat,
                                            {"ttfNormal", "ttfHtml"}, ttfNormal));
}

void PublishWall(const TMetaClass* wall) {
    using W = TCustomChartWall;
    RegisterProperty(wall, OrdinalProperty<W>("AutoHide", pkBool, &W::AutoHide, &W::SetAutoHide,
                                              0));
    // Colour is stored only when it differs from the default set by InitColor.
    RegisterProperty(wall, StoredWhen<W>(OrdinalProperty<W>("Color", pkColor, &W::Color,
                                                            &W::SetColor),
                                         [](W* w) { return w->IsColorStored(); }));
    RegisterProperty(wall, OrdinalProperty<W>("Dark3D", pkBool, &W::Dark3D, &W::SetDark3D, 1));
    RegisterProperty(wall, OrdinalProperty<W>("Size", pkInteger, &W::Size, &W::SetSize, 0));
    PublishShape(wall, {"Brush", "Gradient", "Pen", "Transparency", "Transparent", "Visible"});
}

// The titles' and walls' published properties, for the component streams.
const bool titlePropertiesRegistered = [] {
    PublishTitle(TChartTitle::StaticClass());
    PublishWall(TChartWall::StaticClass());
    return true;
}();

}  // namespace
