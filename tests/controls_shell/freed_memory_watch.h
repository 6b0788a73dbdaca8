// Use-after-free checks without a sanitizer: while a watch lives, blocks freed through the
// program's operator delete are not given back but kept, filled with a pattern. A write into a
// freed block changes its pattern; a read finds the pattern instead of what the block held.
#pragma once

class TFreedMemoryWatch {
public:
    TFreedMemoryWatch();
    // Gives the kept blocks back.
    ~TFreedMemoryWatch();
    TFreedMemoryWatch(const TFreedMemoryWatch&) = delete;
    TFreedMemoryWatch& operator=(const TFreedMemoryWatch&) = delete;

    // How many blocks were freed while watching, and whether every one still holds the pattern.
    int Kept() const;
    bool Untouched() const;
    // Whether `block` was freed while watching.
    bool Freed(const void* block) const;
};
