// The frame and colour settings every framed control starts with, checked in one place for each
// control's "a new control has its documented settings" test.
#pragma once

#include <gtest/gtest.h>

#include "UiCommon.h"

template <class Framed> void ExpectFramedDefaults(Framed* c) {
    EXPECT_EQ(c->DisabledColor(), clBtnFace);
    EXPECT_EQ(c->FocusColor(), clWindow);
    EXPECT_EQ(c->FrameColor(), clBtnShadow);
    EXPECT_EQ(c->FrameHotColor(), clBtnShadow);
    EXPECT_FALSE(c->FrameHotTrack());
    EXPECT_EQ(c->FrameHotStyle(), fsFlatBold);
    EXPECT_EQ(c->FrameStyle(), fsFlat);
    EXPECT_EQ(c->FrameSides(), AllSides);
    EXPECT_FALSE(c->FrameVisible());
    EXPECT_EQ(c->FramingPreference(), fpXPThemes);
    EXPECT_EQ(c->FrameController(), nullptr);
    EXPECT_EQ(c->FrameControllerNotifications(), AllFrameControllerNotifications);
}
