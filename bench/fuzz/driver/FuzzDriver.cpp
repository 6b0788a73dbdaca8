/*
 * Runs a coverage-guided fuzzer for one TFuzzTarget. RunFuzzer reads the command line, creates the
 * output folders, installs the crash filter and starts a watchdog thread; it then replays files,
 * checks one of the watchdogs, or fuzzes for a given number of seconds. While fuzzing, Fuzzer
 * picks a corpus entry, Mutator changes a copy of it, and Execute runs the copy through the target
 * while __sanitizer_cov_trace_pc counts edges in the shared hits map. An input that puts any edge
 * into a hit-count class not seen before joins the corpus and is saved. The globals describing the
 * running input are shared with the watchdog and the crash filter, which save that input and end
 * the process.
 */
#include "FuzzDriver.h"

#include <windows.h>

#include <psapi.h>

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <random>
#include <typeinfo>

namespace {

// ---------------------------------------------------------------------------------------------
// Coverage: edges between consecutive instrumented blocks, as hit counts in a 64 KB map.

constexpr size_t kMapSize = 1 << 16;
// Edge hit counts of the current input only, since Execute clears them before each run.
uint8_t hits[kMapSize];
// The hashed id of the last block, already shifted right by one. Execute resets it to 0, so the
// first edge of every input maps the same way.
uint32_t previousBlock;

// Hit counts fall into classes (1, 2, 3, 4-7, 8-15, 16-31, 32-127, 128+); an edge seen in a
// class it was never seen in before is new coverage.
uint8_t CountClass(uint8_t count) {
    // Each class is its own bit, so seen_ can hold a set of classes per edge. For example, a count
    // of 5 gives 0x08, 3 gives 0x04, 2 gives 2, and 200 gives 0x80.
    if (count >= 128) return 0x80;
    if (count >= 32) return 0x40;
    if (count >= 16) return 0x20;
    if (count >= 8) return 0x10;
    if (count >= 4) return 0x08;
    return static_cast<uint8_t>(count == 3 ? 0x04 : count);
}

// ---------------------------------------------------------------------------------------------
// The input on the way, for the watchdog and the crash filter.

// An input may take 10 s of the processor. On a busy machine an input waits besides (for the
// processor, for the display server), so its wall time only ends it when it is far longer: an
// input that hangs without computing.
constexpr ULONGLONG kTimeoutMs = 10000;
// The wall-clock limit is 12 times the processor limit.
constexpr ULONGLONG kHangMs = 120000;
constexpr ULONGLONG kReportIntervalMs = 15000;
// 2 << 30 bytes, that is 2 GiB, of working set.
constexpr SIZE_T kMemoryLimit = SIZE_T(2) << 30;

// Set by RunFuzzer before anything is written; every saved file goes under it.
std::string outputFolder;
// Points at the input being run, so the crash filter and the watchdog can save it; null until the
// first input starts.
const std::string* currentInput = nullptr;
// The start times and the running flag are atomic because the watchdog thread reads them while the
// main thread writes them.
std::atomic<ULONGLONG> inputStarted{0};
std::atomic<ULONGLONG> inputStartedCpu{0};
std::atomic<bool> running{false};
// A real handle duplicated from the main thread's pseudo-handle, which would otherwise name
// whichever thread uses it; the watchdog needs it to read times and suspend the main thread.
HANDLE mainThread;

// The processor time the main thread, which runs the inputs, has used, in ms.
ULONGLONG MainThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(mainThread, &created, &exited, &kernel, &user)) return 0;
    const auto units = [](const FILETIME& t) {
        return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    // FILETIME counts 100 ns units, so dividing by 10000 gives ms; for example, 25,000,000 units
    // give 2500 ms. If the times cannot be read, 0 is returned.
    return (units(kernel) + units(user)) / 10000;
}

// Wrapped so that it has the same function-pointer type as MainThreadCpuMs for Since.
ULONGLONG WallMs() { return GetTickCount64(); }

// Time since `start` on `clock`; the start is read first, so that an input starting meanwhile
// gives a small time, not a wrapped one.
ULONGLONG Since(const std::atomic<ULONGLONG>& start, ULONGLONG (*clock)()) {
    const ULONGLONG from = start;
    const ULONGLONG now = clock();
    return now > from ? now - from : 0;
}

// Called before running is set, so the watchdog never measures against an earlier input's start.
void MarkInputStart() {
    inputStarted = GetTickCount64();
    inputStartedCpu = MainThreadCpuMs();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Keeps the input that ended the run and says so; the process ends after.
void SaveFatalInput(const char* what, const char* detail) {
    // The file name is fixed per kind, for example <folder>\crash-input; the process ends right
    // after, so one such file is written per run.
    const std::string path = outputFolder + "\\" + what + "-input";
    if (currentInput) WriteFile(path, *currentInput);
    std::printf("FINDING %s: %s (input saved as %s, %zu bytes)\n", what, detail, path.c_str(),
                currentInput ? currentInput->size() : 0);
    std::fflush(stdout);
}

// The exception and the return addresses on the stack above the filter, for nm or addr2line.
LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info) {
    char detail[96];
    std::snprintf(detail, sizeof detail, "exception 0x%08lX at %p",
                  info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
    SaveFatalInput("crash", detail);
    void* frames[48];
    // Frames are captured from the filter itself, so the first addresses belong to the filter and
    // to the system code that called it.
    const USHORT count = CaptureStackBackTrace(0, 48, frames, nullptr);
    std::printf("  stack:");
    for (USHORT i = 0; i < count; ++i) std::printf(" %p", frames[i]);
    std::printf("\n");
    std::fflush(stdout);
    // The process ends here with exit code 2, so the returned value is never acted on. Timeouts
    // end it with 3 and the memory limit with 4.
    TerminateProcess(GetCurrentProcess(), 2);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The memory the process has touched. Wine reports PrivateUsage as 0, but fills the working
// set from the system's resident size.
SIZE_T WorkingSetBytes() {
    // Zero-initialised, so if the query fails the size reads 0 and the memory limit does not fire.
    PROCESS_MEMORY_COUNTERS counters = {};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize;
}

// The return addresses of the stopped main thread, for nm or addr2line.
void PrintMainStack() {
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_FULL;
    // The main thread is stopped so that its registers and stack hold still during the walk; the
    // callers end the process right after, so the thread is never resumed.
    SuspendThread(mainThread);
    if (!GetThreadContext(mainThread, &context)) return;
    std::printf("  stack:");
#if defined(_M_X64) || defined(__x86_64__)
    // Walks up to 48 frames using the x64 unwind tables. Each step prints Rip, looks up the
    // function's unwind entry, and lets RtlVirtualUnwind move the context to that function's
    // caller. The walk stops when Rip becomes 0.
    for (int frame = 0; frame < 48 && context.Rip; ++frame) {
        std::printf(" %p", reinterpret_cast<void*>(context.Rip));
        DWORD64 base = 0;
        RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &base, nullptr);
        if (!function) {  // a leaf function
            // A function without an unwind entry keeps its return address at Rsp, so reading it
            // and popping 8 bytes gives the caller's frame.
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        void* handlerData;
        DWORD64 establisher;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, base, context.Rip, function, &context, &handlerData,
                         &establisher, nullptr);
    }
#else
    // On 32-bit builds only the current instruction address is printed.
    std::printf(" %p", reinterpret_cast<void*>(context.Eip));
#endif
    std::printf("\n");
    std::fflush(stdout);
}

// Checks every 100 ms and does nothing while no input runs, so the time between inputs never
// counts. The processor limit is tested before the wall limit, so an input that computes is
// reported as the 10 s case. No stack is printed for the memory limit.
DWORD WINAPI Watchdog(void*) {
    for (;;) {
        Sleep(100);
        if (!running) continue;
        if (Since(inputStartedCpu, MainThreadCpuMs) > kTimeoutMs) {
            SaveFatalInput("timeout", "one input took more than 10 s of processor time");
            PrintMainStack();
            TerminateProcess(GetCurrentProcess(), 3);
        }
        if (Since(inputStarted, WallMs) > kHangMs) {
            SaveFatalInput("timeout", "one input ran longer than 120 s");
            PrintMainStack();
            TerminateProcess(GetCurrentProcess(), 3);
        }
        if (WorkingSetBytes() > kMemoryLimit) {
            SaveFatalInput("memory", "the process took more than 2 GB");
            TerminateProcess(GetCurrentProcess(), 4);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Mutations

const char* const kNumbers[] = {"0",     "-1",          "1",         "4.9e-324", "1e308",
                                "-1e308", "NAN",        "INF",       "-INF",     "65535",
                                "65536", "2147483647",  "-2147483648", "4294967295",
                                "1e-310", "0.5",        "999999999999999999999"};
// Boundary values for fields of 1 to 8 bytes. A narrower write copies only the low bytes, which
// come first in x86 little-endian memory; for example, 0x7FFF written as one byte gives 0xFF.
const uint64_t kIntegers[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                              0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, ~0ull, 0x7FF0000000000000,
                              0x0000000000000001, 0x7FF8000000000000};

class Mutator {
public:
    // The target is kept by reference and must outlive the mutator. The generator is seeded with
    // the value that RunFuzzer prints.
    Mutator(const TFuzzTarget& target, uint64_t seed) : target_(target), random_(seed) {}

    // Applies 1 to 5 mutations to a copy, so the corpus entry itself is never changed, and then
    // cuts the result to MaxLength.
    std::string Mutate(const std::string& base, const std::vector<std::string>& corpus) {
        std::string input = base;
        const int rounds = 1 + static_cast<int>(Below(5));
        for (int i = 0; i < rounds; ++i) MutateOnce(input, corpus);
        if (input.size() > target_.MaxLength) input.resize(target_.MaxLength);
        return input;
    }
    // Returns a value uniform in 0..n-1. Below(0) gives 0, because a distribution over 0..-1 would
    // be invalid; for example, Below(5) yields 0..4, which makes the round count 1..5.
    size_t Below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(random_) : 0; }

private:
    void MutateOnce(std::string& s, const std::vector<std::string>& corpus) {
        // The position lies in 0..size, so an insertion can also go at the end. It is chosen
        // before the case and used by the insertion, copy, dictionary and crossover cases.
        const size_t at = Below(s.size() + 1);
        // The ten cases are equally likely; cases 5 and 6 both use the dictionary, which gives it
        // 2 chances in 10.
        switch (Below(10)) {
        case 0:
            if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1 << Below(8));
            break;
        case 1:
            if (!s.empty()) s[Below(s.size())] = static_cast<char>(Below(256));
            break;
        case 2:
            s.insert(at, 1 + Below(8), static_cast<char>(Below(256)));
            break;
        case 3:
            // Erases 1 to min(size, 32) bytes; std::string::erase stops at the end of the string
            // when fewer bytes remain.
            if (!s.empty()) s.erase(Below(s.size()), 1 + Below(std::min<size_t>(s.size(), 32)));
            break;
        case 4:  // a piece of the input again, elsewhere
            if (!s.empty()) {
                const size_t from = Below(s.size());
                // The copy length is bounded by size - from, so the copied piece never runs past
                // the end of the input.
                s.insert(at, s.substr(from, 1 + Below(std::min<size_t>(s.size() - from, 64))));
            }
            break;
        case 5:
        case 6:
            if (!target_.Dictionary.empty()) Put(s, at, target_.Dictionary[Below(target_.Dictionary.size())]);
            break;
        case 7:
            ReplaceNumber(s);
            break;
        case 8: {  // an integer of 1, 2, 4 or 8 bytes, little-endian
            const size_t width = size_t(1) << Below(4);
            if (s.size() < width) break;
            uint64_t value = kIntegers[Below(std::size(kIntegers))];
            if (Below(2)) value = std::uniform_int_distribution<uint64_t>()(random_);
            // The position lies in 0..size - width, so all width bytes fall inside the input.
            std::memcpy(&s[Below(s.size() - width + 1)], &value, width);
            break;
        }
        default: {  // crossing over with another input
            // Keeps s up to at and appends the other input's tail from a random point; for
            // example, "abcd" with at = 2 and "wxyz" from 1 gives "abxyz". The corpus is never
            // empty here, because Run adds an empty input when it has no seeds.
            const std::string& other = corpus[Below(corpus.size())];
            if (other.empty()) break;
            const size_t from = Below(other.size());
            s = s.substr(0, at) + other.substr(from);
        }
        }
    }

    // Inserts the piece, or writes it over the input.
    void Put(std::string& s, size_t at, const std::string& piece) {
        // Inserts half the time, and always when the piece would run past the end; otherwise
        // overwrites the same number of bytes.
        if (Below(2) || at + piece.size() > s.size())
            s.insert(at, piece);
        else
            s.replace(at, piece.size(), piece);
    }

    // A run of digits (a number written in the text) becomes a number that readers get wrong.
    void ReplaceNumber(std::string& s) {
        // Finds the first digit at or after a random offset, appending a number when there is
        // none. The run covers digits and dots, so "x=12.5;" with the digit run replaced by NAN
        // becomes "x=NAN;".
        const size_t start = s.find_first_of("0123456789", Below(s.size() + 1));
        const char* number = kNumbers[Below(std::size(kNumbers))];
        if (start == std::string::npos) {
            s += number;
            return;
        }
        size_t end = start;
        while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.'))
            ++end;
        s.replace(start, end - start, number);
    }

    const TFuzzTarget& target_;
    std::mt19937_64 random_;
};

// ---------------------------------------------------------------------------------------------
// The run

std::string Demangled(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it is freed here; if demangling fails,
    // the raw name is kept, and free(nullptr) does nothing.
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && text ? text : name;
    std::free(text);
    return result;
}

// Reads each file that is not a directory and whose name does not start with '.', whole and in
// binary; files longer than maxLength are dropped. A folder that cannot be searched gives no
// files.
std::vector<std::string> FilesOf(const std::string& folder, size_t maxLength) {
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.cFileName[0] == '.')
            continue;
        std::ifstream in(folder + "\\" + found.cFileName, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() <= maxLength) files.push_back(std::move(bytes));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

class Fuzzer {
public:
    Fuzzer(const char* name, const TFuzzTarget& target) : name_(name), target_(target) {}

    // Runs one input; true when it reached new coverage.
    bool Execute(const std::string& input) {
        // Coverage is per input: the map and the previous block are reset, and currentInput is set
        // before the run, so a crash or timeout saves this input.
        std::memset(hits, 0, sizeof hits);
        previousBlock = 0;
        currentInput = &input;
        MarkInputStart();
        running = true;
        try {
            // An exception that leaves the target is recorded and the run goes on; hardware faults
            // reach CrashFilter instead.
            target_.Run(reinterpret_cast<const uint8_t*>(input.data()), input.size());
        } catch (const std::exception& e) {
            Escaped(Demangled(typeid(e).name()) + ": " + e.what(), input);
        } catch (...) {
            Escaped("an exception of no std::exception class", input);
        }
        running = false;
        // Measured after running is cleared, so this includes the whole of Execute's call into the
        // target.
        slowest_ = std::max(slowest_, Since(inputStartedCpu, MainThreadCpuMs));
        ++executions_;
        bool fresh = false;
        // An input is fresh when some edge reaches a class whose bit seen_ lacks. For example, an
        // edge seen before only with a count of 1 (0x01) that now counts 5 adds 0x08, making seen_
        // 0x09, while edges_ stays the same.
        for (size_t i = 0; i < kMapSize; ++i) {
            if (!hits[i]) continue;
            const uint8_t seenClass = CountClass(hits[i]);
            if (seen_[i] & seenClass) continue;
            if (!seen_[i]) ++edges_;
            seen_[i] |= seenClass;
            fresh = true;
        }
        return fresh;
    }

    // Every seed joins the corpus whatever its coverage. After that, a mutated input is kept only
    // when Execute reports new coverage. Returns 1 when any exception escaped and 0 otherwise.
    int Run(double seconds, const std::vector<std::string>& seeds, uint64_t randomSeed) {
        Mutator mutator(target_, randomSeed);
        for (const std::string& seed : seeds) {
            Execute(seed);
            corpus_.push_back(seed);
        }
        if (corpus_.empty()) corpus_.push_back("");
        // A seconds value of 0, or an argument that is not a number, makes end equal start, so the
        // loop does not run.
        const ULONGLONG start = GetTickCount64(), end = start + ULONGLONG(seconds * 1000);
        ULONGLONG nextReport = start + kReportIntervalMs;
        while (GetTickCount64() < end) {
            if (GetTickCount64() >= nextReport) {
                Report("running", (GetTickCount64() - start) / 1000.0);
                // Advancing from the previous report time keeps the reports on a 15 s grid even
                // when one report comes late.
                nextReport += kReportIntervalMs;
            }
            const std::string input = mutator.Mutate(corpus_[mutator.Below(corpus_.size())], corpus_);
            if (!Execute(input)) continue;
            corpus_.push_back(input);
            // Files are named by the corpus size after the push; with 3 seeds, the first new input
            // is saved as corpus\4.
            WriteFile(outputFolder + "\\corpus\\" + std::to_string(corpus_.size()), input);
        }
        Report(escapes_.empty() ? "clean" : "FINDINGS", (GetTickCount64() - start) / 1000.0);
        for (const auto& [what, count] : escapes_)
            std::printf("  escaped %zux: %s\n", count.first, what.c_str());
        return escapes_.empty() ? 0 : 1;
    }

    // Runs each file once, as found by an earlier run.
    int Replay(char** files, int count) {
        for (int i = 0; i < count; ++i) {
            std::ifstream in(files[i], std::ios::binary);
            const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            Execute(input);
        }
        Report(escapes_.empty() ? "clean" : "FINDINGS", 0);
        for (const auto& [what, count] : escapes_)
            std::printf("  escaped %zux: %s\n", count.first, what.c_str());
        return escapes_.empty() ? 0 : 1;
    }

private:
    void Escaped(const std::string& what, const std::string& input) {
        // The key is the first 240 characters, so messages that differ only after that share one
        // entry.
        auto& entry = escapes_[what.substr(0, 240)];
        // On the first occurrence, the input is saved as escape-<n>, where n is the number of
        // distinct keys including this one.
        if (entry.first++ == 0) {
            entry.second = escapes_.size();
            WriteFile(outputFolder + "\\escape-" + std::to_string(entry.second), input);
        }
    }

    void Report(const char* state, double seconds) {
        std::printf("%s: %s after %.0f s: %llu inputs (%.0f/s), corpus %zu, edges %zu, slowest "
                    "input %llu ms of processor time\n",
                    name_, state, seconds, executions_, executions_ / std::max(seconds, 0.001),
                    corpus_.size(), edges_, slowest_);
        std::fflush(stdout);
    }

    const char* name_;
    const TFuzzTarget& target_;
    std::vector<std::string> corpus_;
    // A bitmask per edge of every hit-count class seen during the whole run.
    uint8_t seen_[kMapSize] = {};
    size_t edges_ = 0;
    unsigned long long executions_ = 0;
    ULONGLONG slowest_ = 0;
    // Per type and message: how often, and the number of the file keeping the first input.
    std::map<std::string, std::pair<size_t, size_t>> escapes_;
};

}  // namespace

// Called before every instrumented block of the units under test.
extern "C" void __sanitizer_cov_trace_pc() {
    // The return address lies inside the instrumented block that made the call, so it identifies
    // that block.
    const auto pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
    // Mixes the address and keeps the top 16 bits of the product, which gives 0..65535.
    const uint32_t block = static_cast<uint32_t>(((pc >> 4) ^ (pc << 8)) * 2654435761u) >> 16;
    ++hits[(block ^ previousBlock) & (kMapSize - 1)];
    // The shift makes an edge from A to B hash differently from B to A, and keeps an edge from a
    // block to itself from always landing at index 0.
    previousBlock = block >> 1;
}

namespace {

// Touches memory 64 MB at a time, as a runaway input would, until the watchdog ends the process;
// answers 1 when it never does.
int CheckMemoryWatchdog() {
    // The input text is what the watchdog saves when it ends the process. The blocks are filled,
    // so their pages are touched and count toward the working set. Reaching the final printf means
    // the process was not ended.
    static const std::string input = "memory watchdog check";
    currentInput = &input;
    MarkInputStart();
    running = true;
    std::vector<std::vector<char>> blocks;
    constexpr size_t kBlock = size_t(64) << 20;
    try {
        // Twice the limit is 4 GiB, that is 64 blocks.
        for (size_t total = 0; total < 2 * kMemoryLimit; total += kBlock) {
            blocks.emplace_back(kBlock, '\1');
            // The start marks are refreshed so the time limits cannot end the process before the
            // memory limit does; the 20 ms sleep gives the 100 ms watchdog time to look.
            MarkInputStart();
            Sleep(20);
        }
        Sleep(1000);
    } catch (const std::bad_alloc&) {
    }
    std::printf("the memory watchdog did not fire at %zu MB\n", size_t(WorkingSetBytes() >> 20));
    return 1;
}

// Waits 15 s, which must not count, then computes until the watchdog ends the process at 10 s
// of processor time; answers 1 when it fires early or never.
int CheckTimeoutWatchdog() {
    static const std::string input = "timeout watchdog check";
    currentInput = &input;
    MarkInputStart();
    running = true;
    // Sleeping uses no processor time, and 15 s of wall time is under the 120 s limit, so the
    // watchdog must not fire here.
    Sleep(15000);
    std::printf("waited 15 s, the watchdog let it be\n");
    std::fflush(stdout);
    // volatile makes every addition a real memory access, so the loop is not removed and keeps
    // burning processor time up to 3 times the limit.
    volatile unsigned long long sum = 0;
    while (Since(inputStartedCpu, MainThreadCpuMs) < 3 * kTimeoutMs) sum = sum + 1;
    std::printf("the timeout watchdog did not fire after %llu ms of processor time\n",
                Since(inputStartedCpu, MainThreadCpuMs));
    return 1;
}

}  // namespace

// Needs a mode or a seconds value plus the output folder, or else prints the usage and returns 2.
// CreateDirectoryA failures, such as a folder that already exists, are ignored. The error mode
// stops fault dialogs that would stall an unattended run. The main-thread handle is made before
// the watchdog starts, because the watchdog reads it.
int RunFuzzer(int argc, char** argv, const char* name, const TFuzzTarget& target) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s <seconds> <output folder> [seed folder...]\n"
                     "       %s -run <output folder> <input file...>  (each input once)\n"
                     "       %s -check-memory <output folder>  (the watchdog ends the run)\n"
                     "       %s -check-timeout <output folder>  (the watchdog ends the run)\n",
                     argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    outputFolder = argv[2];
    CreateDirectoryA(outputFolder.c_str(), nullptr);
    CreateDirectoryA((outputFolder + "\\corpus").c_str(), nullptr);
    SetUnhandledExceptionFilter(CrashFilter);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    // Static storage keeps the Fuzzer and its 64 KB seen_ array off the stack.
    static Fuzzer fuzzer(name, target);
    // Any first argument other than these modes is taken as the number of seconds.
    if (std::strcmp(argv[1], "-run") == 0) return fuzzer.Replay(argv + 3, argc - 3);
    if (std::strcmp(argv[1], "-check-memory") == 0) return CheckMemoryWatchdog();
    if (std::strcmp(argv[1], "-check-timeout") == 0) return CheckTimeoutWatchdog();
    // The seeds are the target's own plus every file, within MaxLength, from each folder named
    // after the output folder.
    std::vector<std::string> seeds = target.Seeds;
    for (int i = 3; i < argc; ++i) {
        const std::vector<std::string> files = FilesOf(argv[i], target.MaxLength);
        seeds.insert(seeds.end(), files.begin(), files.end());
    }
    // The random seed mixes the tick count with the process id and is printed with the seed count.
    const uint64_t randomSeed = GetTickCount64() ^ (uint64_t(GetCurrentProcessId()) << 32);
    std::printf("%s: %zu seeds, random seed %llu\n", name, seeds.size(),
                static_cast<unsigned long long>(randomSeed));
    return fuzzer.Run(std::atof(argv[1]), seeds, randomSeed);
}
