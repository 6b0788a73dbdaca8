/*
 * Registers the persisted properties of chart pens, brushes, shapes and gradients with the
 * property system, each with the default or stored test that decides whether it is written. The
 * name tables for the enumerations are built once and shared. Shape and gradient classes choose
 * their properties by name: PublishShape and PublishGradient pass each name to a private factory
 * that builds the matching description, then register the results in the order given. Pens and
 * brushes get the base properties for any class passed in, and the chart-only extras only for the
 * exact chart pen or brush class.
 */
#include "PlotPublished.h"

#include <algorithm>

#include "PlotShape.h"

// A function-local static, built on the first call; every caller gets the same vector.
const std::vector<AnsiString>& PenStyleNames() {
    static const std::vector<AnsiString> names = {"psSolid",   "psDash",       "psDot",
                                                  "psDashDot", "psDashDotDot", "psClear",
                                                  "psInsideFrame"};
    return names;
}

const std::vector<AnsiString>& PenModeNames() {
    static const std::vector<AnsiString> names = {
        "pmBlack",       "pmWhite",      "pmNop",         "pmNot",        "pmCopy",
        "pmNotCopy",     "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen",
        "pmMerge",       "pmNotMerge",   "pmMask",        "pmNotMask",    "pmXor",
        "pmNotXor"};
    return names;
}

const std::vector<AnsiString>& BrushStyleNames() {
    static const std::vector<AnsiString> names = {"bsSolid",    "bsClear",     "bsHorizontal",
                                                  "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                                  "bsCross",    "bsDiagCross"};
    return names;
}

const std::vector<AnsiString>& BevelCutNames() {
    static const std::vector<AnsiString> names = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
    return names;
}

const std::vector<AnsiString>& GradientDirectionNames() {
    static const std::vector<AnsiString> names = {
        "gdTopBottom",   "gdBottomTop",      "gdLeftRight", "gdRightLeft",  "gdFromCenter",
        "gdFromTopLeft", "gdFromBottomLeft", "gdRadial",    "gdDiagonalUp", "gdDiagonalDown"};
    return names;
}

// The four TPen properties are registered on whichever class is passed, with the caller's
// defaults; the chart-pen extras follow only for TChartPen itself.
void PublishChartPen(const TMetaClass* penClass, TColor color, TPenStyle style, int width,
                     TPenMode mode) {
    RegisterProperty(penClass, OrdinalProperty<TPen>("Color", pkColor, &TPen::Color,
                                                     &TPen::SetColor, color));
    RegisterProperty(penClass, EnumProperty<TPen>("Mode", &TPen::Mode, &TPen::SetMode,
                                                  PenModeNames(), mode));
    RegisterProperty(penClass, EnumProperty<TPen>("Style", &TPen::Style, &TPen::SetStyle,
                                                  PenStyleNames(), style));
    RegisterProperty(penClass, OrdinalProperty<TPen>("Width", pkInteger, &TPen::Width,
                                                     &TPen::SetWidth, width));
    // The comparison is by exact class, so a class derived from TChartPen that is passed here gets
    // only the four base properties.
    if (penClass != TChartPen::StaticClass()) return;
    // The owner's DefaultEndStyle alone decides: a round end is stored where flat is usual.
    TPropertyInfo endStyle = StoredWhen<TChartPen>(
        EnumProperty<TChartPen>("EndStyle", &TChartPen::EndStyle, &TChartPen::SetEndStyle,
                                {"esRound", "esSquare", "esFlat"}, esRound),
        [](TChartPen* pen) { return pen->IsEndStored(); });
    endStyle.DefaultText = "-";
    RegisterProperty(penClass, endStyle);
    RegisterProperty(penClass, OrdinalProperty<TChartPen>("SmallDots", pkBool,
                                                           &TChartPen::SmallDots,
                                                           &TChartPen::SetSmallDots, 0));
    // Visible is given no default value; IsVisibleStored alone decides whether it is written.
    RegisterProperty(penClass,
                     StoredWhen<TChartPen>(OrdinalProperty<TChartPen>("Visible", pkBool,
                                                                      &TChartPen::Visible,
                                                                      &TChartPen::SetVisible),
                                           [](TChartPen* pen) { return pen->IsVisibleStored(); }));
}

void PublishChartBrush(const TMetaClass* brushClass, TColor color, TBrushStyle style) {
    RegisterProperty(brushClass, OrdinalProperty<TBrush>("Color", pkColor, &TBrush::Color,
                                                         &TBrush::SetColor, color));
    RegisterProperty(brushClass, EnumProperty<TBrush>("Style", &TBrush::Style, &TBrush::SetStyle,
                                                      BrushStyleNames(), style));
    // Only TChartBrush itself gets the image property, matched by exact class as for pens.
    if (brushClass != TChartBrush::StaticClass()) return;
    // The stored test goes through ImageIfAny rather than GetImage, so the image is written only
    // when the brush already has one.
    RegisterProperty(brushClass, LazySubObjectProperty<TChartBrush>(
                                     "Image", [](TChartBrush* b) { return b->GetImage(); },
                                     [](TChartBrush* b) { return b->ImageIfAny() != nullptr; }));
}

namespace {

using Shape = TPlotCustomShape;

// Maps one property name to its description, matching names exactly. Only Color takes its default
// from defaults; the other properties have fixed defaults.
TPropertyInfo ShapeProperty(const AnsiString& name, const TShapeDefaults& defaults) {
    if (name == "Bevel")
        return EnumProperty<Shape>("Bevel", &Shape::Bevel, &Shape::SetBevel, BevelCutNames(),
                                   bvNone);
    if (name == "BevelWidth")
        return OrdinalProperty<Shape>("BevelWidth", pkInteger, &Shape::BevelWidth,
                                      &Shape::SetBevelWidth, 2);
    if (name == "Brush") return SubObjectProperty<Shape>("Brush", &Shape::Brush);
    if (name == "Color")
        return OrdinalProperty<Shape>("Color", pkColor, &Shape::Color, &Shape::SetColor,
                                      defaults.Color);
    if (name == "Font") return SubObjectProperty<Shape>("Font", &Shape::Font);
    // Both names read the same Pen getter; only the published name differs.
    if (name == "Frame" || name == "Pen") {
        TPropertyInfo info = SubObjectProperty<Shape>("Pen", &Shape::Pen);
        info.Name = name;
        return info;
    }
    if (name == "Gradient")
        return LazySubObjectProperty<Shape>(
            "Gradient", [](Shape* shape) { return shape->GetGradient(); },
            [](Shape* shape) { return shape->GradientIfAny() != nullptr; });
    if (name == "Shadow") return SubObjectProperty<Shape>("Shadow", &Shape::Shadow);
    if (name == "ShapeStyle")
        return EnumProperty<Shape>("ShapeStyle", &Shape::ShapeStyle, &Shape::SetShapeStyle,
                                   {"fosRectangle", "fosRoundRectangle"}, fosRectangle);
    if (name == "Transparency")
        return OrdinalProperty<Shape>("Transparency", pkInteger, &Shape::Transparency,
                                      &Shape::SetTransparency, 0);
    if (name == "Transparent")
        return StoredWhen<Shape>(OrdinalProperty<Shape>("Transparent", pkBool,
                                                        &Shape::Transparent,
                                                        &Shape::SetTransparent),
                                 [](Shape* shape) { return shape->IsTranspStored(); });
    if (name == "Visible")
        return StoredWhen<Shape>(OrdinalProperty<Shape>("Visible", pkBool, &Shape::Visible,
                                                        &Shape::SetVisible),
                                 [](Shape* shape) { return shape->IsVisibleStored(); });
    // An unknown or misspelt name throws, so a mistake in a class's list shows up when that class
    // is published.
    throw EComponentError("No shape property " + name);
}

}  // namespace

void PublishShape(const TMetaClass* shapeClass, std::initializer_list<const char*> names,
                  const TShapeDefaults& defaults) {
    // Looks for "Frame" among the names by comparing text, not pointers.
    const bool hasFrame = std::find_if(names.begin(), names.end(), [](const char* name) {
                              return AnsiString(name) == "Frame";
                          }) != names.end();
    // Names are registered in the order given; if one is unknown, the exception leaves the earlier
    // ones already registered.
    for (const char* name : names) {
        TPropertyInfo info = ShapeProperty(name, defaults);
        // The frame pen published twice is written once, as "Frame".
        if (hasFrame && info.Name == "Pen") info.IsStored = [](TObject*) { return false; };
        RegisterProperty(shapeClass, info);
    }
}

namespace {

using Gradient = TCustomPlotGradient;

// One description per name, as for shapes. StartColor, EndColor, Direction and Visible take their
// defaults from defaults, while Balance, MidColor and the radial offsets have fixed defaults (50,
// clNone and 0).
TPropertyInfo GradientProperty(const AnsiString& name, const TGradientDefaults& defaults) {
    if (name == "Balance")
        return OrdinalProperty<Gradient>("Balance", pkInteger, &Gradient::Balance,
                                         &Gradient::SetBalance, 50);
    if (name == "Direction")
        return EnumProperty<Gradient>("Direction", &Gradient::Direction, &Gradient::SetDirection,
                                      GradientDirectionNames(),
                                      defaults.DirectionAlwaysStored ? -1 : defaults.Direction);
    if (name == "EndColor")
        return OrdinalProperty<Gradient>("EndColor", pkColor, &Gradient::EndColor,
                                         &Gradient::SetEndColor, defaults.EndColor);
    if (name == "MidColor")
        return OrdinalProperty<Gradient>("MidColor", pkColor, &Gradient::GetMidColor,
                                         &Gradient::SetMidColor, clNone);
    if (name == "RadialX")
        return OrdinalProperty<Gradient>("RadialX", pkInteger, &Gradient::RadialX,
                                         &Gradient::SetRadialX, 0);
    if (name == "RadialY")
        return OrdinalProperty<Gradient>("RadialY", pkInteger, &Gradient::RadialY,
                                         &Gradient::SetRadialY, 0);
    if (name == "StartColor")
        return OrdinalProperty<Gradient>("StartColor", pkColor, &Gradient::StartColor,
                                         &Gradient::SetStartColor, defaults.StartColor);
    if (name == "Visible")
        return BoolProperty<Gradient>("Visible", &Gradient::Visible, &Gradient::SetVisible,
                                      defaults.Visible);
    throw EComponentError("No gradient property " + name);
}

}  // namespace

// Each name goes through GradientProperty; an unknown name throws after the earlier names are
// registered.
void PublishGradient(const TMetaClass* gradientClass, std::initializer_list<const char*> names,
                     const TGradientDefaults& defaults) {
    for (const char* name : names)
        RegisterProperty(gradientClass, GradientProperty(name, defaults));
}
