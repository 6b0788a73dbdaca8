// The message of the class library's exception that an action raises.
#pragma once

#include <functional>
#include <string>

#include "cl_except.h"

inline std::string RaisedBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.Message().c_str();
    }
    return "(nothing raised)";
}
