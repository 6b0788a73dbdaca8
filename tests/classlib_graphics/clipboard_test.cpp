// The clipboard: text and pictures put on it and read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cl_clipboard.h"
#include "graphics_support.h"

namespace {

TEST(Clipboard, TextRoundTripsAsItStands) {
    // The system clipboard is shared by the whole session, so each test puts its own contents
    // there before reading. Line feeds and tabs come back unchanged.
    const AnsiString text = "Radon\n12.5\tpCi/L\nline three";
    Clipboard()->SetAsText(text);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->AsText(), text);
    char buffer[6];
    // The buffer size counts the terminating null, so a 6-byte buffer takes five characters.
    EXPECT_EQ(Clipboard()->GetTextBuf(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Radon");
    // After Clear no text format remains, and AsText gives an empty string.
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->AsText(), "");
}

TEST(Clipboard, BitmapRoundTrips) {
    auto bitmap = FilledBitmap(16, 9, clWhite);
    bitmap->Canvas()->Brush()->SetColor(clRed);
    bitmap->Canvas()->FillRect(Rect(0, 0, 8, 4));
    // The red block and the single blue pixel in the far corner (15,8) check orientation and full
    // size. TBitmap and TPicture both read the pasted bitmap back pixel for pixel.
    bitmap->Canvas()->SetPixels(15, 8, clBlue);
    Clipboard()->Assign(bitmap.get());
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));

    TBitmap pasted;
    pasted.Assign(Clipboard());
    EXPECT_EQ(MaxDifference(PixelsOf(&pasted), PixelsOf(bitmap.get())), 0);

    TPicture picture;
    picture.Assign(Clipboard());
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(MaxDifference(PixelsOf(picture.Bitmap()), PixelsOf(bitmap.get())), 0);
}

TEST(Clipboard, MetafileRoundTripsThroughAPicture) {
    TMetafile metafile;
    {
        TMetafileCanvas recorder(&metafile, nullptr);
        recorder.Brush()->SetColor(clNavy);
        recorder.FillRect(Rect(0, 0, 10, 10));
    }
    TPicture source;
    // The metafile goes onto the clipboard by way of a TPicture holding it. It comes back through
    // CF_ENHMETAFILE into a plain TMetafile.
    source.SetGraphic(&metafile);
    Clipboard()->Assign(&source);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_ENHMETAFILE));
    TMetafile pasted;
    pasted.Assign(Clipboard());
    ASSERT_FALSE(pasted.Empty());
    auto target = FilledBitmap(10, 10, clWhite);
    target->Canvas()->StretchDraw(Rect(0, 0, 10, 10), &pasted);
    EXPECT_EQ(target->Canvas()->Pixels(5, 5), clNavy);
}

TEST(Clipboard, TextIsNoPicture) {
    Clipboard()->SetAsText("no picture here");
    TPicture picture;
    try {
        // A picture cannot be taken from text. Assign raises EInvalidGraphic with this message and
        // leaves the picture without a graphic.
        picture.Assign(Clipboard());
        ADD_FAILURE() << "text read as a picture";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Unsupported clipboard format");
    }
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(Clipboard, OpeningNestsAndHandlesAreReadWhileOpen) {
    Clipboard()->SetAsText("held");
    Clipboard()->Open();
    // Open nests: after two Opens, one Close leaves the clipboard open, so GetAsHandle can still
    // read the text handle. The second Close then closes it.
    Clipboard()->Open();
    Clipboard()->Close();
    HANDLE data = Clipboard()->GetAsHandle(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "held");
    GlobalUnlock(data);
    Clipboard()->Close();
    EXPECT_GE(Clipboard()->FormatCount(), 1);
    UINT custom = RegisterClipboardFormatA("Radon Test Format");
    HGLOBAL blob = GlobalAlloc(GMEM_MOVEABLE, 4);
    *static_cast<uint32_t*>(GlobalLock(blob)) = 0xC0FFEE;
    GlobalUnlock(blob);
    // Putting the custom-format handle on the clipboard replaces what was there, so the text
    // format is gone.
    Clipboard()->SetAsHandle(custom, blob);
    EXPECT_TRUE(Clipboard()->HasFormat(custom));
    EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
}

// The formats are listed by index from 0; an index outside them raises the lists' index error.
TEST(Clipboard, FormatsOutsideTheListRaiseTheListIndexError) {
    Clipboard()->SetAsText("listed");
    const int count = Clipboard()->FormatCount();
    ASSERT_GE(count, 1);
    bool textListed = false;
    for (int i = 0; i < count; ++i) textListed |= Clipboard()->Formats(i) == CF_TEXT;
    EXPECT_TRUE(textListed);
    // Both -1 and count fall outside the indexes 0 to count - 1. Each must raise EListError, and
    // the message must name the index.
    for (int index : {-1, count}) {
        try {
            Clipboard()->Formats(index);
            ADD_FAILURE() << index << " read";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message().str(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

}  // namespace
