// The balloon hints in form streams: the hint pauses they publish are the application's.
#include <gtest/gtest.h>

#include "UiBalloonHint.h"
#include "stream_checks.h"

const TMetaClass* BalloonHintsClass() { return TUiBalloonHints::StaticClass(); }

namespace {

// The hint pauses of the balloon hints are the application's: a form read later sets them again.
TEST(FoundationPublished, BalloonHintsReadFromAFormSetTheApplicationsHintPauses) {
    const int pause = Application->HintPause(), shortPause = Application->HintShortPause();
    TOwnedPtr<TForm> form(new TForm(nullptr));
    auto* hints = new TUiBalloonHints(form.get());
    hints->SetName("Hints");
    hints->SetHintPause(321);
    hints->SetHintShortPause(43);
    TMemoryStream stream;
    WriteComponentToStream(&stream, form.get());
    form.reset();
    Application->SetHintPause(pause);
    Application->SetHintShortPause(shortPause);
    stream.SetPosition(0);
    TOwnedPtr<TForm> copy(new TForm(nullptr));
    ReadComponentFromStream(&stream, copy.get());
    EXPECT_EQ(Application->HintPause(), 321);
    EXPECT_EQ(Application->HintShortPause(), 43);
    copy.reset();
    Application->SetHintPause(pause);
    Application->SetHintShortPause(shortPause);
}

}  // namespace
