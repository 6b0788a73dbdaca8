#include "allocation_failure.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations left before the failing one; 0 when none is to fail.
thread_local int allocationsBeforeFailure = 0;

}  // namespace

// Blocks come from malloc: the program's operator delete gives them back with free.
void* operator new(size_t size) {
    if (allocationsBeforeFailure > 0 && --allocationsBeforeFailure == 0) throw std::bad_alloc();
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

TAllocationFailure::TAllocationFailure(int nth) { allocationsBeforeFailure = nth; }

TAllocationFailure::~TAllocationFailure() { allocationsBeforeFailure = 0; }
