/*
 * Holds a chart's 3-D view settings. The shown setters go through SetIntegerProperty or
 * SetBooleanProperty, which store a value and invalidate the owner control only if it changed. The
 * offsets also raise OnScrolled, and zoom asks OnChangedZoom before storing. CalcOrthoRatio turns
 * the orthogonal angle into a sine-over-cosine ratio, and the registration block at the end
 * publishes the settings for streaming.
 */
#include "PlotView3D.h"

#include "PlotHandlers.h"
#include "PlotPublished.h"

#include <cmath>

#include "cl_controls.h"

TView3DOptions::TView3DOptions(TWinControl* ownerControl) : ownerControl_(ownerControl) {}

void TView3DOptions::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TView3DOptions*>(source);
    // A source of another class is ignored; the copy neither repaints nor raises events.
    if (!other) return;
    elevation_ = other->elevation_;
    fontZoom_ = other->fontZoom_;
    horizOffset_ = other->horizOffset_;
    orthogonal_ = other->orthogonal_;
    orthoAngle_ = other->orthoAngle_;
    perspective_ = other->perspective_;
    rotation_ = other->rotation_;
    tilt_ = other->tilt_;
    vertOffset_ = other->vertOffset_;
    zoom_ = other->zoom_;
    zoomText_ = other->zoomText_;
}

void TView3DOptions::Repaint() {
    // An options object without an owner control only stores its values.
    if (ownerControl_) ownerControl_->Invalidate();
}

double TView3DOptions::CalcOrthoRatio() const {
    if (!orthogonal_) return 1.0;
    int angle = orthoAngle_;
    // Without orthogonal view the ratio is 1; angles past 90 are folded back, so 120 is taken as
    // 60 and 150 as 30.
    if (angle > 90) angle = 180 - angle;
    const double radians = angle * PlotPiStep;
    return std::sin(radians) / std::cos(radians);
}

bool TView3DOptions::SetIntegerProperty(int& field, int value) {
    // Returns whether the value changed, so callers raise their events only on a real change.
    if (!StoreChanged(field, value)) return false;
    Repaint();
    return true;
}

bool TView3DOptions::SetBooleanProperty(bool& field, bool value) {
    if (!StoreChanged(field, value)) return false;
    Repaint();
    return true;
}

void TView3DOptions::SetHorizOffset(int value) {
    // OnScrolled gets true for the horizontal offset and false for the vertical one.
    if (SetIntegerProperty(horizOffset_, value)) RunHandler(this, OnScrolled, true);
}

void TView3DOptions::SetVertOffset(int value) {
    if (SetIntegerProperty(vertOffset_, value)) RunHandler(this, OnScrolled, false);
}

void TView3DOptions::SetZoom(int value) {
    // An unchanged zoom never reaches the handler; a new one is stored only when OnChangedZoom,
    // run through RunHandler, gives true.
    if (value == zoom_) return;
    if (RunHandler(this, OnChangedZoom, value)) SetIntegerProperty(zoom_, value);
}

namespace {

// The 3-D view's published properties, for the component streams.
const bool view3DPropertiesRegistered = [] {
    using V = TView3DOptions;
    const TMetaClass* view = V::StaticClass();
    RegisterProperty(view, OrdinalProperty<V>("Elevation", pkInteger, &V::Elevation,
                                              &V::SetElevation, 345));
    RegisterProperty(view, OrdinalProperty<V>("FontZoom", pkInteger, &V::FontZoom,
                                              &V::SetFontZoom, 100));
    RegisterProperty(view, OrdinalProperty<V>("HorizOffset", pkInteger, &V::HorizOffset,
                                              &V::SetHorizOffset, 0));
    RegisterProperty(view, OrdinalProperty<V>("Orthogonal", pkBool, &V::Orthogonal,
                                              &V::SetOrthogonal, 1));
    RegisterProperty(view, OrdinalProperty<V>("OrthoAngle", pkInteger, &V::OrthoAngle,
                                              &V::SetOrthoAngle, 45));
    RegisterProperty(view, OrdinalProperty<V>("Perspective", pkInteger, &V::Perspective,
                                              &V::SetPerspective, 15));
    RegisterProperty(view, OrdinalProperty<V>("Rotation", pkInteger, &V::Rotation,
                                              &V::SetRotation, 345));
    RegisterProperty(view, OrdinalProperty<V>("Tilt", pkInteger, &V::Tilt, &V::SetTilt, 0));
    RegisterProperty(view, OrdinalProperty<V>("VertOffset", pkInteger, &V::VertOffset,
                                              &V::SetVertOffset, 0));
    RegisterProperty(view, OrdinalProperty<V>("Zoom", pkInteger, &V::Zoom, &V::SetZoom, 100));
    RegisterProperty(view, OrdinalProperty<V>("ZoomText", pkBool, &V::ZoomText, &V::SetZoomText,
                                              1));
    return true;
}();

}  // namespace
