// The sort behind the library's sorts over a caller's comparison (lists, string lists, list and
// tree views): stable, and safe whatever the comparison answers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

// Merges the runs of `run` items of `from` pairwise into `to`, keeping the order of equal items.
template <typename T, typename Less>
void MergeRunsWithinBounds(const std::vector<T>& from, std::vector<T>& to, size_t run, Less& less) {
    const size_t count = from.size();
    for (size_t left = 0; left < count; left += 2 * run) {
        const size_t middle = std::min(left + run, count);
        const size_t end = std::min(middle + run, count);
        size_t a = left, b = middle, out = left;
        while (a < middle && b < end) to[out++] = less(from[b], from[a]) ? from[b++] : from[a++];
        while (a < middle) to[out++] = from[a++];
        while (b < end) to[out++] = from[b++];
    }
}

// Sorts `items` by `less`, keeping the order of equal items. A comparison need not be an order
// at all: one that fails, or answers "less" both ways, or changes its answers, still leaves the
// same items, once each, in some order. (A quicksort's or an insertion sort's scans rely on the
// comparison to stop them and run past the items when it does not; merging two runs reads each
// run only up to its end.) The passes merge back and forth between the items and a second
// vector; when the last whole pass lies in the second one it is copied back, so the items keep
// their storage and capacity (lists hand both out), also when a comparison throws.
template <typename T, typename Less> void SortWithinBounds(std::vector<T>& items, Less less) {
    static_assert(std::is_nothrow_copy_assignable<T>::value, "the copy back must not fail");
    std::vector<T> scratch(items.size());
    std::vector<T>* from = &items;
    std::vector<T>* to = &scratch;
    const auto copyBack = [&] {
        if (from != &items) std::copy(from->begin(), from->end(), items.begin());
    };
    try {
        for (size_t run = 1; run < items.size(); run *= 2) {
            MergeRunsWithinBounds(*from, *to, run, less);
            std::swap(from, to);
        }
    } catch (...) {
        copyBack();
        throw;
    }
    copyBack();
}
