// A window-less control that only draws an inner and an outer border on chosen sides and
// reports the area inside them as its client rectangle; the base of the LED display and meter.
#pragma once

#include "UiBorderSettings.h"
#include "cl_controls.h"

class TUiBorder : public TGraphicControl, public TUiSidedBorderSettings {
    CL_COMPONENT_CLASS(TUiBorder, TGraphicControl)

    explicit TUiBorder(TComponent* owner);

    // The interior: inside BorderWidth and both border styles on the sides drawn.
    TRect GetClientRect() override;
    virtual void AdjustClientRect(TRect& rect);
    void Notification(TComponent* component, TOperation operation) override;
    void Dispatch(TMessage& message) override;
    void BeforeDestruction() override;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    ~TUiBorder() override = default;
    void Paint() override;
    // The colour handed to the border drawing for the interior.
    virtual TColor InteriorColor() const { return 0x00FFFF; }
};
