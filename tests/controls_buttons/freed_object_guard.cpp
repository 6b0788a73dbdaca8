/*
 * Catches reads and writes of freed objects. Each guarded object gets pages of its own, and while
 * a guard lives, releasing the object makes those pages inaccessible instead of freeing them. One
 * process-wide state holds the vectored handler and the list of retired regions. The guard's
 * constructor installs the handler, and Release records regions. The handler marks a region
 * touched on its first access, and the destructor removes the handler and releases every recorded
 * page.
 */
#include "freed_object_guard.h"

#include <windows.h>

#include <new>
#include <vector>

namespace {

struct TFreedRegion {
    char* start;
    std::size_t size;
    bool touched;
};

struct TGuardState {
    PVOID handler = nullptr;
    std::vector<TFreedRegion> regions;
};

TGuardState& State() {
    static TGuardState state;
    return state;
}

// The committed size of the block at `block`.
std::size_t RegionSize(void* block) {
    MEMORY_BASIC_INFORMATION info = {};
    VirtualQuery(block, &info, sizeof info);
    return info.RegionSize;
}

// Handles only access violations whose address falls inside a retired region. The region is marked
// and made read-write again so the faulting instruction can be retried. Later accesses to it then
// no longer trap, so `Touched` counts regions, not accesses.
LONG CALLBACK OnAccessViolation(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    char* address = reinterpret_cast<char*>(record->ExceptionInformation[1]);
    for (TFreedRegion& region : State().regions) {
        if (address < region.start || address >= region.start + region.size) continue;
        region.touched = true;
        DWORD old;
        VirtualProtect(region.start, region.size, PAGE_READWRITE, &old);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

TFreedObjectGuard::TFreedObjectGuard() {
    // The first argument 1 places this handler ahead of other vectored handlers.
    State().handler = AddVectoredExceptionHandler(1, OnAccessViolation);
}

TFreedObjectGuard::~TFreedObjectGuard() {
    TGuardState& state = State();
    RemoveVectoredExceptionHandler(state.handler);
    state.handler = nullptr;
    for (const TFreedRegion& region : state.regions) VirtualFree(region.start, 0, MEM_RELEASE);
    state.regions.clear();
}

int TFreedObjectGuard::Freed() const { return static_cast<int>(State().regions.size()); }

int TFreedObjectGuard::Touched() const {
    int touched = 0;
    for (const TFreedRegion& region : State().regions) touched += region.touched;
    return touched;
}

bool TFreedObjectGuard::InFreedObject(const void* address) {
    const char* byte = static_cast<const char*>(address);
    for (const TFreedRegion& region : State().regions)
        if (byte >= region.start && byte < region.start + region.size) return true;
    return false;
}

void* TFreedObjectGuard::Allocate(std::size_t size) {
    // `VirtualAlloc` works in whole pages, so no other object shares this block's pages. Failure
    // throws like the standard `operator new`.
    void* block = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!block) throw std::bad_alloc();
    return block;
}

void TFreedObjectGuard::Release(void* block) {
    TGuardState& state = State();
    // With no live guard, nothing records the block, so it is released at once.
    if (!state.handler) {
        VirtualFree(block, 0, MEM_RELEASE);
        return;
    }
    const std::size_t size = RegionSize(block);
    DWORD old;
    VirtualProtect(block, size, PAGE_NOACCESS, &old);
    state.regions.push_back({static_cast<char*>(block), size, false});
}
