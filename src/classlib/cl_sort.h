// The sort behind the library's sorts over a caller's comparison (lists, string lists, list and
// tree views): stable, and safe whatever the comparison answers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Sorts `items` by `less`, keeping the order of equal items. A comparison need not be an order
// at all: one that fails, or answers "less" both ways, or changes its answers, still leaves the
// same items, once each, in some order. (A quicksort's or an insertion sort's scans rely on the
// comparison to stop them and run past the items when it does not; merging two runs reads each
// run only up to its end.) Each pass merges into a second vector that takes the items' place only
// when whole, so a comparison that throws leaves the items too.
template <typename T, typename Less> void SortWithinBounds(std::vector<T>& items, Less less) {
    const size_t count = items.size();
    std::vector<T> merged(count);
    for (size_t run = 1; run < count; run *= 2) {
        for (size_t left = 0; left < count; left += 2 * run) {
            const size_t middle = std::min(left + run, count);
            const size_t end = std::min(middle + run, count);
            size_t a = left, b = middle, out = left;
            while (a < middle && b < end)
                merged[out++] = less(items[b], items[a]) ? items[b++] : items[a++];
            while (a < middle) merged[out++] = items[a++];
            while (b < end) merged[out++] = items[b++];
        }
        items.swap(merged);
    }
}
