// Comparisons that are no order at all, as a comparison that fails or changes its answers gives
// them: each answer (negative, 0 or positive) comes without a look at what is compared.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TNoOrderComparison {
    std::string name;
    std::function<int()> answer;
};

inline std::vector<TNoOrderComparison> NoOrderComparisons() {
    return {
        {"every item less than every other", [] { return -1; }},
        {"a rare greater among long runs of less",
         [calls = 0]() mutable { return calls++ % 16 == 0 ? 1 : -1; }},
        {"answers that go round", [calls = 0]() mutable { return calls++ % 3 - 1; }},
    };
}
