/*
 * Defines a class-library font with the chart's default name, size, colour and charset, plus
 * inter-character spacing and an optional outline pen, shadow and gradient. Each of those three
 * parts is made on first access and reports its changes through SubObjectChanged to the font's
 * OnChange. Assign mirrors the source by copying each part the source has and freeing each part it
 * lacks. A registration run at static initialisation publishes the properties with their
 * stored-when conditions.
 */
#include "PlotFont.h"

#include "PlotPublished.h"

#include "PlotSystem.h"

TPlotFont::TPlotFont(const TNotifyEvent& onChange) {
    // The caller's OnChange is attached only after these defaults are set. Charset and size are
    // set only when they differ from the defaults.
    SetColor(clBlack);
    if (Charset() != DEFAULT_CHARSET) SetCharset(DEFAULT_CHARSET);
    SetName(GetDefaultFontName());
    if (Size() != GetDefaultFontSize()) SetSize(GetDefaultFontSize());
    OnChange = onChange;
}

TPlotFont::~TPlotFont() {
    TObject::Free(outline_);
    TObject::Free(shadow_);
    TObject::Free(gradient_);
}

void TPlotFont::SubObjectChanged(TObject*) {
    if (OnChange) OnChange(this);
}

void TPlotFont::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TPlotFont*>(source)) {
        // A part the source lacks is freed here too, so it is not streamed.
        if (other->gradient_)
            GetGradient()->Assign(other->gradient_);
        else
            FreeAndNil(gradient_);
        if (other->outline_)
            GetOutLine()->Assign(other->outline_);
        else
            FreeAndNil(outline_);
        if (other->shadow_)
            GetShadow()->Assign(other->shadow_);
        else
            FreeAndNil(shadow_);
        interCharSize_ = other->interCharSize_;
    }
    // The base font fields are copied from any source. A source that is not a chart font leaves
    // the chart parts untouched.
    TFont::Assign(source);
}

void TPlotFont::SetInterCharSize(int value) {
    // OnChange fires only when the spacing actually changes.
    if (StoreChanged(interCharSize_, value) && OnChange) OnChange(this);
}

TChartHiddenPen* TPlotFont::GetOutLine() {
    // The part's change callback captures this font and forwards to its OnChange.
    if (!outline_) outline_ = new TChartHiddenPen([this](TObject* s) { SubObjectChanged(s); });
    return outline_;
}

TPlotShadow* TPlotFont::GetShadow() {
    if (!shadow_) shadow_ = new TPlotShadow([this](TObject* s) { SubObjectChanged(s); });
    return shadow_;
}

TPlotFontGradient* TPlotFont::GetGradient() {
    if (!gradient_) gradient_ = new TPlotFontGradient([this](TObject* s) { SubObjectChanged(s); });
    return gradient_;
}

void TPlotFont::SetOutLine(TChartHiddenPen* value) {
    // A non-null value is copied into the font's own part, so the caller keeps ownership of it.
    // Null frees the part.
    if (value)
        GetOutLine()->Assign(value);
    else
        FreeAndNil(outline_);
}

void TPlotFont::SetShadow(TPlotShadow* value) {
    if (value)
        GetShadow()->Assign(value);
    else
        FreeAndNil(shadow_);
}

void TPlotFont::SetGradient(TPlotFontGradient* value) {
    if (value)
        GetGradient()->Assign(value);
    else
        FreeAndNil(gradient_);
}

// Height is stored whenever Size differs from the default size.
bool TPlotFont::IsHeightStored() const { return Size() != GetDefaultFontSize(); }

bool TPlotFont::IsNameStored() const { return Name() != GetDefaultFontName(); }

namespace {

// The chart font's published properties (the class library font's with the chart's defaults),
// for the component streams.
const bool plotFontPropertiesRegistered = [] {
    using F = TPlotFont;
    const TMetaClass* font = F::StaticClass();
    // The last argument is the default that the stream compares against.
    RegisterProperty(font, OrdinalProperty<TFont>("Charset", pkInteger, &TFont::Charset,
                                                  &TFont::SetCharset, 1));
    RegisterProperty(font, StoredWhen<F>(OrdinalProperty<TFont>("Color", pkColor, &TFont::Color,
                                                                &TFont::SetColor),
                                         [](F* f) { return f->IsColorStored(); }));
    // The gradient is stored only when it already exists, while its getter creates it on demand.
    RegisterProperty(font, LazySubObjectProperty<F>(
                               "Gradient", [](F* f) { return f->GetGradient(); },
                               [](F* f) { return f->GradientIfAny() != nullptr; }));
    RegisterProperty(font, StoredWhen<F>(OrdinalProperty<TFont>("Height", pkInteger,
                                                                &TFont::Height,
                                                                &TFont::SetHeight),
                                         [](F* f) { return f->IsHeightStored(); }));
    // The default spacing is 0.
    RegisterProperty(font, OrdinalProperty<F>("InterCharSize", pkInteger, &F::InterCharSize,
                                              &F::SetInterCharSize, 0));
    RegisterProperty(font, StoredWhen<F>(StringProperty<TFont>("Name", &TFont::Name,
                                                               &TFont::SetName),
                                         [](F* f) { return f->IsNameStored(); }));
    RegisterProperty(font, LazySubObjectProperty<F>(
                               "OutLine", [](F* f) { return f->GetOutLine(); },
                               [](F* f) { return f->OutLineIfAny() != nullptr; }));
    RegisterProperty(font, LazySubObjectProperty<F>(
                               "Shadow", [](F* f) { return f->GetShadow(); },
                               [](F* f) { return f->ShadowIfAny() != nullptr; }));
    // The owner's StyleDefault alone decides: an empty style is stored where bold is usual.
    TPropertyInfo style = StoredWhen<F>(
        SetProperty<TFont, TFontStyle>("Style", &TFont::Style, &TFont::SetStyle,
                                       {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}),
        [](F* f) { return f->IsStyleStored(); });
    style.DefaultText = "-";
    RegisterProperty(font, style);
    // Returning true lets the registration run once, while the namespace-scope constant is
    // initialised.
    return true;
}();

}  // namespace
