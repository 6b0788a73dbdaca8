/*
 * Replaces the global operator delete so that, while a TFreedMemoryWatch lives, each freed block
 * is filled with 0xDD and parked in a fixed table instead of going back to the heap. Constructing
 * a watch turns parking on, and destroying it turns parking off and frees every parked block.
 * Untouched scans the parked bytes for any change from the pattern, and Freed looks a pointer up
 * among them. All of this state lives in one function-local static, and a critical section guards
 * each change to it.
 */
#include "freed_memory_watch.h"

#include <windows.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr unsigned char kPattern = 0xDD;
// Once 4096 blocks are parked, later deletes go straight to free even while watching, so Kept
// stops growing at this count.
constexpr int kMaxKept = 4096;

struct TKeptBlocks {
    TKeptBlocks() { InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    bool watching = false;
    int count = 0;
    void* blocks[kMaxKept];
    size_t sizes[kMaxKept];
};

// As a function-local static, the table and its critical section are built on first use, even when
// that use is a delete during static initialisation.
TKeptBlocks& KeptBlocks() {
    static TKeptBlocks kept;
    return kept;
}

// Keeps the block when watching (and room is left); answers whether it was kept.
bool Keep(void* block) {
    TKeptBlocks& kept = KeptBlocks();
    EnterCriticalSection(&kept.lock);
    const bool keep = kept.watching && kept.count < kMaxKept;
    if (keep) {
        // _msize gives the block's usable size, which may exceed what was asked for, so the whole
        // region is filled and its size recorded for Untouched to check.
        const size_t size = _msize(block);
        std::memset(block, kPattern, size);
        kept.blocks[kept.count] = block;
        kept.sizes[kept.count++] = size;
    }
    LeaveCriticalSection(&kept.lock);
    return keep;
}

}  // namespace

void operator delete(void* block) noexcept {
    if (block && !Keep(block)) std::free(block);
}

// The sized form forwards to the unsized one, so both kinds of delete pass through Keep.
void operator delete(void* block, size_t) noexcept { operator delete(block); }

TFreedMemoryWatch::TFreedMemoryWatch() {
    TKeptBlocks& kept = KeptBlocks();
    EnterCriticalSection(&kept.lock);
    kept.watching = true;
    LeaveCriticalSection(&kept.lock);
}

TFreedMemoryWatch::~TFreedMemoryWatch() {
    TKeptBlocks& kept = KeptBlocks();
    EnterCriticalSection(&kept.lock);
    kept.watching = false;
    // std::free is called directly, not through delete, so the parked blocks do not go back into
    // Keep.
    for (int i = 0; i < kept.count; ++i) std::free(kept.blocks[i]);
    kept.count = 0;
    LeaveCriticalSection(&kept.lock);
}

int TFreedMemoryWatch::Kept() const { return KeptBlocks().count; }

bool TFreedMemoryWatch::Untouched() const {
    TKeptBlocks& kept = KeptBlocks();
    EnterCriticalSection(&kept.lock);
    bool untouched = true;
    for (int i = 0; i < kept.count && untouched; ++i) {
        const auto* bytes = static_cast<const unsigned char*>(kept.blocks[i]);
        for (size_t b = 0; b < kept.sizes[i] && untouched; ++b) untouched = bytes[b] == kPattern;
    }
    LeaveCriticalSection(&kept.lock);
    return untouched;
}

bool TFreedMemoryWatch::Freed(const void* block) const {
    TKeptBlocks& kept = KeptBlocks();
    EnterCriticalSection(&kept.lock);
    bool freed = false;
    // Only addresses are compared; nothing is dereferenced.
    for (int i = 0; i < kept.count && !freed; ++i) freed = kept.blocks[i] == block;
    LeaveCriticalSection(&kept.lock);
    return freed;
}
