// A coverage-guided mutation fuzzer for readers that build only for Windows: it runs under Wine
// through the real units. The units under test are compiled with
// -fsanitize-coverage=trace-pc, whose callback (in FuzzDriver.cpp) marks the edges each input
// reaches; inputs that reach new ones join the corpus. The run stops at the first crash, slow
// input (10 s of processor time, or 120 s of wall time) or runaway memory (a working set above
// 2 GB), writing the input into the output folder; exceptions that leave the target are counted
// by type and message, each first input kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TFuzzTarget {
    // Feeds one input to the reader and catches what the reader may raise for a malformed one.
    std::function<void(const uint8_t* data, size_t size)> Run;
    // Inputs to start from, besides the files of the seed folders.
    std::vector<std::string> Seeds;
    // Pieces of the format that mutations insert or write over the input.
    std::vector<std::string> Dictionary;
    size_t MaxLength = 4096;
};

// Usage: <harness>.exe <seconds> <output folder> [seed folder...]. Prints a progress line every
// 15 s and a summary line; answers 0 when the run ended clean. With -check-memory <output
// folder> it touches ever more memory until the watchdog ends it, with -check-timeout it waits
// and then computes until the watchdog ends it (checks of the watchdog).
int RunFuzzer(int argc, char** argv, const char* name, const TFuzzTarget& target);
