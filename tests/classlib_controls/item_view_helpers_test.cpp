// What the list and tree views read from a hit test's flags: every flag of the table that is
// set, and "on the item" for any part of an item.
#include <gtest/gtest.h>

#include "cl_itemviews.h"

namespace {

struct HitTestCase {
    UINT flags;
    THitTests expected;
};

TEST(HitTestsOfTest, ReadsEveryFlagOfTheTable) {
    // The tree view's flags: one bit each.
    const std::initializer_list<std::pair<UINT, THitTest>> tree = {
        {TVHT_ABOVE, htAbove},         {TVHT_NOWHERE, htNowhere},
        {TVHT_ONITEMICON, htOnIcon},   {TVHT_ONITEMLABEL, htOnLabel},
        {TVHT_ONITEMRIGHT, htOnRight}, {TVHT_TOLEFT, htToLeft}};
    const HitTestCase cases[] = {
        {0, {}},
        {TVHT_NOWHERE, {htNowhere}},
        {TVHT_ONITEMLABEL, {htOnLabel, htOnItem}},
        {TVHT_ONITEMICON | TVHT_ONITEMLABEL, {htOnIcon, htOnLabel, htOnItem}},
        {TVHT_ONITEMRIGHT, {htOnRight}},
        {TVHT_ABOVE | TVHT_TOLEFT, {htAbove, htToLeft}},
        // A flag outside the table counts only as part of an item.
        {TVHT_ONITEMSTATEICON, {htOnItem}},
    };
    for (const HitTestCase& c : cases)
        EXPECT_EQ(HitTestsOf(c.flags, tree, TVHT_ONITEM), c.expected) << "flags " << c.flags;
}

TEST(HitTestsOfTest, FlagsSharingABitAnswerTogether) {
    // The list view's state icon and "above" are the same bit.
    const std::initializer_list<std::pair<UINT, THitTest>> list = {
        {LVHT_ABOVE, htAbove}, {LVHT_ONITEMSTATEICON, htOnStateIcon}};
    EXPECT_EQ(HitTestsOf(LVHT_ONITEMSTATEICON, list, LVHT_ONITEM),
              (THitTests{htAbove, htOnStateIcon, htOnItem}));
}

}  // namespace
