// Walking a list whose items' handlers may take items out of it, or free the list's holder:
// the walk works on a copy taken first and skips what has gone since.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "cl_lifeline.h"

// Visits, in order, each item of `items` as they were when the walk began and that `items` still
// holds when its turn comes. A visit that answers true ends the walk, which then answers true;
// with a `holder` watch the walk also ends, answering false, once the holder is gone.
template <class T, class Visit>
bool AnyStillListed(const std::vector<T*>& items, Visit&& visit,
                    const TLifeline::TWatch* holder = nullptr) {
    for (T* item : std::vector<T*>(items)) {
        if (holder && holder->Ended()) return false;
        if (std::find(items.begin(), items.end(), item) == items.end()) continue;
        if constexpr (std::is_void_v<std::invoke_result_t<Visit&, T*>>)
            visit(item);
        else if (visit(item))
            return true;
    }
    return false;
}
