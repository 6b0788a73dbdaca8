// The range that the spin edit, the spinner and the numeric edit keep their value in: its bounds
// never cross, and a range whose bounds are equal limits nothing unless it is checked.
#pragma once

#include "cl_types.h"

template <class T> struct TUiValueRange {
    T Min;
    T Max;
    bool CheckRange = false;

    bool Limits() const { return Min != Max || CheckRange; }
    // The value moved inside the range where the range limits it.
    T Clamp(T value) const {
        if (!Limits()) return value;
        return value < Min ? Min : value > Max ? Max : value;
    }
    // Each stores a bound, the other following when they would cross; false when unchanged.
    bool SetMin(T value) {
        if (!StoreChanged(Min, value)) return false;
        if (Max < Min) Max = Min;
        return true;
    }
    bool SetMax(T value) {
        if (!StoreChanged(Max, value)) return false;
        if (Min > Max) Min = Max;
        return true;
    }
};
