// Tab records and their list, the colour sets' repaint on change, and the region and
// caption-extent caches with their eviction and ownership rules.
#include <gtest/gtest.h>

#include <functional>

#include "../controls_shell/freed_memory_watch.h"
#include "UiTabData.h"
#include "UiTabs.h"

namespace {

// A region handle is alive while GDI still knows its type.
bool Alive(HRGN region) { return GetObjectType(region) == OBJ_REGION; }
// Each call makes a new 5 by 5 region, which the tests then watch with Alive.
HRGN NewRegion() { return CreateRectRgn(0, 0, 5, 5); }

// Assign copies the descriptive fields only. LayoutRect and RowIndex keep their zero defaults.
TEST(TabData, AssignCopiesTheDescriptionButNotTheLayout) {
    TUiTabData source;
    source.Caption = "Graph";
    source.Color = clRed;
    source.DisabledIndex = 3;
    source.Enabled = false;
    source.Hint = "Chart";
    source.ImageIndex = 2;
    source.Visible = false;
    source.LayoutRect = TRect(1, 2, 3, 4);
    source.RowIndex = 2;
    TUiTabData copy;
    copy.Assign(&source);
    EXPECT_EQ(copy.Caption, "Graph");
    EXPECT_EQ(copy.Color, clRed);
    EXPECT_EQ(copy.DisabledIndex, 3);
    EXPECT_FALSE(copy.Enabled);
    EXPECT_EQ(copy.Hint, "Chart");
    EXPECT_EQ(copy.ImageIndex, 2);
    EXPECT_FALSE(copy.Visible);
    EXPECT_EQ(copy.LayoutRect, TRect(0, 0, 0, 0));
    EXPECT_EQ(copy.RowIndex, 0);
}

TEST(TabData, ListMovesRemovesAndCopies) {
    TUiTabDataList list;
    TUiTabData* tabs[3];
    for (int i = 0; i < 3; ++i) {
        tabs[i] = new TUiTabData;
        tabs[i]->Caption = AnsiString("T") + AnsiString(std::to_string(i).c_str());
        list.Add(tabs[i]);
    }
    // Moving an item onto its own index changes nothing. Moving index 0 to 2 turns [T0,T1,T2] into
    // [T1,T2,T0].
    list.Move(1, 1);
    EXPECT_EQ(list.GetItem(1), tabs[1]);
    list.Move(0, 2);
    EXPECT_EQ(list.First(), tabs[1]);
    EXPECT_EQ(list.Last(), tabs[0]);

    TUiTabData stranger;
    // A record not in the list gives -1 and leaves the count alone. Remove returns the removed
    // record's index, and tabs[2] stood at 1 after the moves.
    EXPECT_EQ(list.Remove(&stranger), -1);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Remove(tabs[2]), 1);

    TUiTabDataList copy;
    // The copy holds new records with the same captions in the same order, [T1,T0].
    copy.Assign(&list);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.First(), list.First());
    EXPECT_EQ(copy.First()->Caption, "T1");
    EXPECT_EQ(copy.Last()->Caption, "T0");
}

// Setting a record in place of another frees the one replaced; setting a record where it
// already stands keeps it.
TEST(TabData, SetItemFreesOnlyARecordItReplaces) {
    TUiTabDataList list;
    auto* first = new TUiTabData;
    first->Caption = "Inspection";
    list.Add(first);
    // The watch is created before SetItem so it sees any free that SetItem does.
    TFreedMemoryWatch watch;
    list.SetItem(0, list.GetItem(0));
    ASSERT_FALSE(watch.Freed(first));
    ASSERT_EQ(list.GetItem(0), first);
    EXPECT_EQ(first->Caption, "Inspection");
    auto* second = new TUiTabData;
    list.SetItem(0, second);
    EXPECT_TRUE(watch.Freed(first));
    EXPECT_EQ(list.GetItem(0), second);
}

// A tab control that counts the repaints its colour sets ask for.
class RepaintCounter : public TUiCustomTabControl {
public:
    RepaintCounter() : TUiCustomTabControl(nullptr) {}
    // Repaint requests are counted instead of invalidating a window.
    void InvalidateControl() override { ++Repaints; }
    int Repaints = 0;
};

TEST(TabColors, OnlyAChangedColourRepaintsTheControl) {
    auto* control = new RepaintCounter;
    TUiTabColors* tab = control->TabColors();
    TUiTextColors* text = control->TextColors();
    const struct {
        const char* name;
        TColor initial;
        // Each entry pairs a colour set's setter with the colour the control already starts with.
        std::function<void(TColor)> set;
    } colours[] = {
        {"HighlightBar", clHighlight, [tab](TColor c) { tab->SetHighlightBar(c); }},
        {"Shadow", clBtnFace, [tab](TColor c) { tab->SetShadow(c); }},
        {"Unselected", clWindow, [tab](TColor c) { tab->SetUnselected(c); }},
        {"DisabledHighlight", clBtnHighlight, [text](TColor c) { text->SetDisabledHighlight(c); }},
        {"DisabledShadow", clBtnShadow, [text](TColor c) { text->SetDisabledShadow(c); }},
        {"Selected", clBtnText, [text](TColor c) { text->SetSelected(c); }},
        {"text Unselected", clBtnText, [text](TColor c) { text->SetUnselected(c); }},
    };
    for (const auto& colour : colours) {
        control->Repaints = 0;
        // Setting the colour already held asks for no repaint. A new colour asks for one. Setting
        // the same new colour again asks for none.
        colour.set(colour.initial);
        EXPECT_EQ(control->Repaints, 0) << colour.name << ": the colour it has";
        colour.set(clRed);
        EXPECT_EQ(control->Repaints, 1) << colour.name;
        colour.set(clRed);
        EXPECT_EQ(control->Repaints, 1) << colour.name << ": set twice";
    }
    control->Free();
}

TEST(TabRegionCache, DefaultCapacityKeepsOnlyTheLastRegion) {
    TUiTabRegionCache cache;
    HRGN first = NewRegion(), second = NewRegion();
    // The default capacity holds one item, so adding a second rectangle evicts the first and
    // deletes its region.
    cache.Add(TRect(0, 0, 10, 10), first);
    cache.Add(TRect(0, 0, 20, 10), second);
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(cache.Find(TRect(0, 0, 10, 10)), nullptr);
    EXPECT_FALSE(Alive(first)) << "the evicted region is deleted";
    EXPECT_EQ(cache.Find(TRect(0, 0, 20, 10)), second);
}

TEST(TabRegionCache, AddingAKnownRectangleLeavesTheOfferedRegionAlone) {
    HRGN kept = NewRegion(), offered = NewRegion();
    {
        TUiTabRegionCache cache;
        // A capacity of -1 keeps every region.
        cache.SetCapacity(-1);
        cache.Add(TRect(0, 0, 10, 10), kept);
        cache.Add(TRect(1, 1, 10, 10), NewRegion());
        // A rectangle already held keeps its first region, so the count stays 2 and the offered
        // handle is not taken.
        cache.Add(TRect(0, 0, 10, 10), offered);
        EXPECT_EQ(cache.GetCount(), 2);
        EXPECT_EQ(cache.Find(TRect(0, 0, 10, 10)), kept);
        // Shrinking to one item keeps only the front item and evicts the (1,1) entry.
        cache.SetCapacity(1);
        EXPECT_EQ(cache.Find(TRect(0, 0, 10, 10)), kept) << "moved to the front, so it stays";
    }
    // Destroying the cache deletes the regions it holds.
    EXPECT_FALSE(Alive(kept));
    EXPECT_TRUE(Alive(offered)) << "a handle the cache does not keep is not its to delete";
    DeleteObject(offered);
}

// A rectangle that is held without a region is not found, so a region offered for it is kept in
// a new item at the front, and owned.
TEST(TabRegionCache, ARectangleHeldWithoutARegionTakesTheRegionOffered) {
    HRGN offered = NewRegion();
    {
        TUiTabRegionCache cache;
        cache.SetCapacity(-1);
        // The rectangle is stored with a null region. A null region counts as not found, so the
        // next Add makes a second item instead of filling this one.
        cache.Add(TRect(0, 0, 10, 10), nullptr);
        ASSERT_EQ(cache.Find(TRect(0, 0, 10, 10)), nullptr);
        cache.Add(TRect(0, 0, 10, 10), offered);
        EXPECT_EQ(cache.GetCount(), 2);
        EXPECT_EQ(cache.Find(TRect(0, 0, 10, 10)), offered);
    }
    EXPECT_FALSE(Alive(offered)) << "the cache kept it, so it deletes it";
}

TEST(TabRegionCache, CapacityRules) {
    TUiTabRegionCache cache;
    cache.SetCapacity(-1);
    // Five rectangles are added, differing only in Left, from 0 to 4.
    for (int i = 0; i < 5; ++i) cache.Add(TRect(i, 0, 10, 10), NewRegion());
    EXPECT_EQ(cache.GetCount(), 5) << "unlimited keeps everything";
    // Shrinking to two keeps the two most recently added rectangles, those with Left 4 and 3.
    cache.SetCapacity(2);
    EXPECT_EQ(cache.GetCount(), 2);
    EXPECT_NE(cache.Find(TRect(4, 0, 10, 10)), nullptr);
    EXPECT_NE(cache.Find(TRect(3, 0, 10, 10)), nullptr);
    // A capacity of 0 or -2 is rejected with EUiTabControlError, and the capacity stays 2.
    for (int bad : {0, -2}) {
        try {
            cache.SetCapacity(bad);
            ADD_FAILURE() << bad;
        } catch (const EUiTabControlError& e) {
            EXPECT_STREQ(e.what(), "Capacity must be -1 (to cache all regions) or > 0");
        }
    }
    EXPECT_EQ(cache.Capacity(), 2);
}

TEST(TextExtentCache, FindsTheExactTextOnly) {
    TUiTextExtentCache cache;
    cache.Add("Graph", TSize{40, 13});
    // A second Add for text already held does not replace its extent, so 40 is still found.
    cache.Add("Graph", TSize{1, 1});
    TSize extent{};
    ASSERT_TRUE(cache.Find("Graph", extent));
    EXPECT_EQ(extent.cx, 40);
    // The lookup is case-sensitive, and Clear empties the cache.
    EXPECT_FALSE(cache.Find("graph", extent));
    cache.Clear();
    EXPECT_FALSE(cache.Find("Graph", extent));
}

}  // namespace
