// A bar control that keeps where its drag feedback is on the screen now: each drawing inverts,
// so a second drawing at the same position takes it off again.
#pragma once

#include <set>

template <class Bar> class FeedbackKept : public Bar {
public:
    using Bar::Bar;
    std::set<int> shown;

protected:
    void DrawMask(int position) override {
        Bar::DrawMask(position);
        if (!shown.erase(position)) shown.insert(position);
    }
};
