// Controls freed by a handler they run: each path builds a control with the freeing handler armed
// and runs what calls it; neither the freed control nor what it owned may be touched after.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cl_forms.h"
#include "freed_memory_watch.h"
#include "freed_object_guard.h"

// One path: `make` builds the control on the form with `free` bound to the handler under test,
// `fire` runs what calls it.
struct FreeingPath {
    std::string name;
    std::function<TControl*(TForm*, const TNotifyEvent& free)> make;
    std::function<void(TControl*)> fire;
};

// The `fire` of a path that shows its form, modally (ended by cancelling) or not.
inline std::function<void(TControl*)> ShowsTheForm(bool modally) {
    return [modally](TControl* c) {
        auto* form = static_cast<TForm*>(c);
        if (modally)
            EXPECT_EQ(mrCancel, form->ShowModal());
        else
            form->Show();
    };
}

// Runs every path on the form: the handler runs once and frees the control (a TGuarded one),
// which nothing touches after, nor what it owned.
inline void ExpectFreedControlsLeftAlone(TForm* form, const std::vector<FreeingPath>& paths) {
    for (const FreeingPath& path : paths) {
        SCOPED_TRACE(path.name);
        int calls = 0;
        TControl* control = path.make(form, [&calls](TObject* sender) {
            // A second call would come from a control already freed.
            if (calls++ == 0) sender->Free();
        });
        Application->ProcessMessages();
        {
            TFreedObjectGuard guard;
            TFreedMemoryWatch watch;
            try {
                path.fire(control);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "raised " << e.what();
            }
            if (calls == 0) {
                ADD_FAILURE() << "the handler did not run";
                control->Free();
                continue;
            }
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(guard.Freed(), 1);
            EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed control";
            EXPECT_TRUE(watch.Untouched()) << "nothing wrote into what it owned";
        }
        ReleaseCapture();
        Application->ProcessMessages();
    }
}
