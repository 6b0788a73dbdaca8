// Makes one allocation through the program's operator new fail, as when memory runs out:
// while a failure lives, the `nth` allocation made on this thread throws std::bad_alloc.
#pragma once

class TAllocationFailure {
public:
    explicit TAllocationFailure(int nth);
    ~TAllocationFailure();
    TAllocationFailure(const TAllocationFailure&) = delete;
    TAllocationFailure& operator=(const TAllocationFailure&) = delete;
};
