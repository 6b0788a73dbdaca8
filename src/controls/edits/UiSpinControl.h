// What the spin edit and the spinner share about stepping their value: the range, the steps of a
// click and of a page, the OnChanging veto and the mouse wheel.
#pragma once

#include <functional>

#include "UiValueRange.h"
#include "cl_controls.h"

template <class Base, class T> class TUiSpinControl : public Base {
public:
    explicit TUiSpinControl(TComponent* owner) : Base(owner) {}

    T Min() const { return range_.Min; }
    // A changed bound sets the value again, so that it lands in the range, and repaints.
    virtual void SetMin(T value) {
        if (range_.SetMin(value)) BoundChanged();
    }
    T Max() const { return range_.Max; }
    virtual void SetMax(T value) {
        if (range_.SetMax(value)) BoundChanged();
    }
    bool CheckRange() const { return range_.CheckRange; }
    virtual void SetCheckRange(bool value) {
        if (StoreChanged(range_.CheckRange, value)) RefitValue();
    }
    T Increment() const { return increment_; }
    void SetIncrement(T value) { increment_ = value; }
    T PageSize() const { return pageSize_; }
    void SetPageSize(T value) { pageSize_ = value; }

    std::function<void(TObject* sender, T newValue, bool& allowChange)> OnChanging;

protected:
    ~TUiSpinControl() override = default;

    virtual void IncValue(T amount) = 0;
    virtual void DecValue(T amount) = 0;
    // Sets the value again, so that it lands in the range.
    virtual void RefitValue() = 0;
    virtual bool CanChange(T newValue) { return AskAllowed(OnChanging, this, newValue); }
    // A notch steps by Increment, by PageSize with Ctrl held; not when the wheel's handler freed
    // the control.
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override {
        if (this->Survives([&] { Base::DoMouseWheelDown(shift, mousePos); }))
            DecValue(shift.count(ssCtrl) ? pageSize_ : increment_);
        return true;
    }
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override {
        if (this->Survives([&] { Base::DoMouseWheelUp(shift, mousePos); }))
            IncValue(shift.count(ssCtrl) ? pageSize_ : increment_);
        return true;
    }

    TUiValueRange<T> range_{0, 100};
    T increment_ = 1;
    T pageSize_ = 10;

private:
    void BoundChanged() {
        if (this->Survives([this] { RefitValue(); })) this->Invalidate();  // OnChange
    }
};
