// Reads of freed objects without a sanitizer. An object of class TGuarded<T> lives on pages of
// its own; freeing it while a TFreedObjectGuard lives makes those pages inaccessible, and every
// later touch of them is counted (then let through, so that the program goes on).
#pragma once

#include <cstddef>

class TFreedObjectGuard {
public:
    TFreedObjectGuard();
    // Gives the pages of the objects freed meanwhile back.
    ~TFreedObjectGuard();
    TFreedObjectGuard(const TFreedObjectGuard&) = delete;
    TFreedObjectGuard& operator=(const TFreedObjectGuard&) = delete;

    // How many guarded objects were freed, and how many of them were touched after.
    int Freed() const;
    int Touched() const;
    // Whether `address` lies in a guarded object freed meanwhile.
    static bool InFreedObject(const void* address);

    static void* Allocate(std::size_t size);
    static void Release(void* block);
};

template <class T> class TGuarded : public T {
public:
    using T::T;
    static void* operator new(std::size_t size) { return TFreedObjectGuard::Allocate(size); }
    static void operator delete(void* block) { TFreedObjectGuard::Release(block); }
};
