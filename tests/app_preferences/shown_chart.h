// The main window's test chart as text, for comparing what two displays left on it; apart from
// the tests because the chart's headers and the controls' cannot share a source file.
#pragma once

#include <string>
#include <vector>

// Each series of the test chart: whether it is active, how many points it holds and their values.
std::vector<std::string> ShownChart();
