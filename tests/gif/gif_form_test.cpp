// GIF pictures shown on a form as the Pictures tab shows them: a TImage on a shown window.
#include <gtest/gtest.h>

#include <set>

#include "GIFImage.h"
#include "cl_extctrls.h"
#include "gif_corpus.h"
#include "shown_form.h"

namespace {

const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

const TGIFColor kFrameColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// Three 8 x 8 frames of red, green and blue, looping for ever 36 ms apart and drawn over each
// other; the top left pixel of each is transparent, so every frame is drawn through its mask.
Bytes TransparentAnimation()
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    for (const TGIFColor& colour : kFrameColours)
        image->GetColorMap()->Add(colour);
    image->GetColorMap()->Add(TGIFColor{0, 0, 0});
    for (int f = 0; f < 3; ++f) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        frame->SetBounds(3, 8);
        frame->SetBounds(4, 8);
        std::fill(frame->Data(), frame->Data() + frame->DataSize(), static_cast<uint8_t>(f));
        frame->Data()[0] = 3;
        if (f == 0) {
            auto* loop = new TGIFAppExtNSLoop(frame);
            frame->Extensions()->Add(loop);
        }
        auto* control = new TGIFGraphicControlExtension(frame);
        frame->Extensions()->Add(control);
        control->SetTransparentColorIndex(3);
        control->SetTransparent(true);
        control->SetDelay(3);
    }
    TMemoryStream stream;
    image->SaveToStream(&stream);
    const auto* data = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(data, data + stream.Size());
}

class GIFOnAFormTest : public ShownFormTest {};

// The painter draws each frame into the picture's composite bitmap through the frame's mask;
// the picture tells its owner of every frame, so each one reaches the screen.
TEST_F(GIFOnAFormTest, EveryFrameOfATransparentAnimationReachesTheScreen)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string file = std::string(folder) + "transparent_animation.gif";
    WriteFileBytes(file, TransparentAnimation());
    TImage* slot = Add<TImage>(20, 20, 64, 64);
    slot->SetStretch(true);
    slot->Picture()->LoadFromFile(file.c_str());
    DeleteFileA(file.c_str());
    ASSERT_EQ(static_cast<TGIFImage*>(slot->Picture()->Graphic())->FrameCount(), 3);

    std::set<COLORREF> seen;
    auto allSeen = [&] {
        HDC dc = GetDC(form->Handle());
        seen.insert(GetPixel(dc, 60, 60));
        ReleaseDC(form->Handle(), dc);
        return seen.count(RGB(255, 0, 0)) && seen.count(RGB(0, 255, 0)) && seen.count(RGB(0, 0, 255));
    };
    EXPECT_TRUE(PumpUntil(allSeen, 60000)) << seen.size() << " colours seen";
}

}  // namespace
