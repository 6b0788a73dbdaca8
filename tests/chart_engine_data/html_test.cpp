// The HTML-subset renderer: entities, style and font tags with their closing forms, line
// breaks, centring, rules, images and the two error texts, drawn on a canvas that records the
// font of every piece.
#include <gtest/gtest.h>

#include <algorithm>

#include "PlotHtml.h"
#include "chart_test_support.h"

namespace {

// One recorded TextOut call: where it was drawn, the text, and the font size, name, style and
// colour the canvas held at that moment.
struct Piece {
    int x, y;
    std::string text;
    int size;
    std::string name;
    TFontStyles style;
    TColor color;
};

// Records every TextOut, Line and Rectangle call and then passes it on to the base canvas, so the
// bitmap is still painted; the extent test below scans those pixels.
class HtmlCanvas : public TPlotCanvas3D {
    CL_CLASS(HtmlCanvas, TPlotCanvas3D)

    using TPlotCanvas3D::Line;
    using TPlotCanvas3D::Rectangle;
    using TPlotCanvas3D::TextOut;
    // The font fields are read from Font() at the time of the call, so each piece shows the font
    // the renderer had set for it.
    void TextOut(int x, int y, const AnsiString& text) override {
        pieces.push_back({x, y, text.str(), Font()->Size(), Font()->Name().str(), Font()->Style(),
                          Font()->Color()});
        TPlotCanvas3D::TextOut(x, y, text);
    }
    // The pen colour is pushed alongside each line, so lines and lineColors share their indices.
    void Line(int x0, int y0, int x1, int y1) override {
        lines.push_back(Rect(x0, y0, x1, y1));
        lineColors.push_back(Pen()->Color());
        TPlotCanvas3D::Line(x0, y0, x1, y1);
    }
    void Rectangle(int x0, int y0, int x1, int y1) override {
        rectangles.push_back(Rect(x0, y0, x1, y1));
        TPlotCanvas3D::Rectangle(x0, y0, x1, y1);
    }
    // The lists grow across Draw calls until a test clears them, which is why tests that draw more
    // than once clear them or index from the back.
    std::vector<Piece> pieces;
    std::vector<TRect> lines;
    std::vector<TColor> lineColors;
    std::vector<TRect> rectangles;
};

class HtmlTest : public ::testing::Test {
protected:
    // The canvas draws straight onto the 400 x 200 bitmap without a buffer, so the window's middle
    // is x = 200. The font is reset to Arial 10 in black, and the expected sizes below are
    // measured from that 10.
    void SetUp() override {
        canvas->SetUseBuffer(false);
        canvas->InitWindow(bitmap->Canvas(), nullptr, clWhite, false, Rect(0, 0, 400, 200));
        canvas->Font()->SetName("Arial");
        canvas->Font()->SetSize(10);
        canvas->Font()->SetColor(clBlack);
    }
    // The image hooks are globals, and some capture this fixture or a test's locals, so they are
    // cleared before the next test runs.
    void TearDown() override {
        GraphicFileExtension = nullptr;
        GraphicDownload = nullptr;
    }
    // Text starts at (5, 7), which is where the 5s and 7s in the expected positions come from. The
    // returned reference is the canvas's own list, so a later Draw appends to it.
    const std::vector<Piece>& Draw(const AnsiString& text) {
        HtmlTextOut(canvas.get(), 5, 7, text);
        return canvas->pieces;
    }
    // Returns the message of an Exception thrown while drawing, or "no error" if nothing was
    // thrown.
    std::string ErrorOf(const AnsiString& text) {
        try {
            Draw(text);
        } catch (const Exception& e) {
            return e.what();
        }
        return "no error";
    }
    // The image hooks give "pic.bmp" an 8 x 6 bitmap, and no other source.
    void ServePicture() {
        // The bitmap is saved once into picture; each download of "pic.bmp" copies that stream
        // into the renderer's stream.
        FilledBitmap(8, 6, clRed)->SaveToStream(&picture);
        // Only the upper-case ".BMP" gets a graphic; the test at the rule-and-mark section shows
        // the renderer asks with the extension in upper case.
        GraphicFileExtension = [](const AnsiString& extension) -> TGraphic* {
            return extension == ".BMP" ? new TBitmap : nullptr;
        };
        // The hook returns 0 when it delivers the picture and 1 for any other source.
        GraphicDownload = [this](const AnsiString& source, TMemoryStream* stream) {
            if (source != "pic.bmp") return 1;
            stream->LoadFromStream(&picture);
            return 0;
        };
    }
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(400, 200, clWhite);
    TOwnedPtr<HtmlCanvas> canvas{new HtmlCanvas};
    TMemoryStream picture;
};

TEST_F(HtmlTest, EntitiesAreReplacedOnceAndInOrder) {
    // "&amp;lt;" ends as "&lt;", not "<", so each entity is replaced only once. "&QUOT;" is left
    // as it is, so entity names are matched case-sensitively. The whole line is one piece at (5,
    // 7).
    const auto& pieces = Draw("a &lt;b&gt; &amp; c &amp;lt; &QUOT; &quot;x&quot;");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, "a <b> & c &lt; &QUOT; \"x\"");
    EXPECT_EQ(pieces[0].x, 5);
    EXPECT_EQ(pieces[0].y, 7);
}

TEST_F(HtmlTest, StyleTagsAndTheirClosingForms) {
    // The letters a to g each become one piece. "</b>" closes "<B>" regardless of case, and STRONG
    // gives bold. The "</>" after e closes U, leaving f bold; the next "</>" closes STRONG, so g
    // is plain.
    const auto& pieces = Draw("<B>a</b>b<i>c</>d<STRONG><U>e</>f</>g");
    ASSERT_EQ(pieces.size(), 7u);
    EXPECT_EQ(pieces[0].style, TFontStyles{fsBold});
    EXPECT_EQ(pieces[1].style, TFontStyles{});
    EXPECT_EQ(pieces[2].style, TFontStyles{fsItalic});
    // "</>" after text closes the last opened style tag.
    EXPECT_EQ(pieces[3].style, TFontStyles{});
    EXPECT_EQ(pieces[4].style, (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(pieces[5].style, TFontStyles{fsBold});
    EXPECT_EQ(pieces[6].style, TFontStyles{});
    // Pieces follow each other on the line.
    EXPECT_EQ(pieces[1].x, pieces[0].x + canvas->TextWidth("a"));
}

TEST_F(HtmlTest, FontTagsSaveAndRestoreTheWholeFont) {
    // size=+2 adds to the current 10, giving 12. In the second tag, SIZE=12 is absolute, the
    // quoted name keeps its spaces, and the weight list "BOLD, ITALIC" sets both styles.
    const auto& pieces = Draw(
        "<FONT color=red size=+2>a</>b<font SIZE=12 name=\"Times New Roman\" weight=BOLD, ITALIC>"
        "c<BIG>d</FONT>e</font>f<font color=#102030>g</><FONT color=clBlue>h</FONT>"
        "<PRE>i</PRE>j");
    ASSERT_EQ(pieces.size(), 10u);
    EXPECT_EQ(pieces[0].color, TColor(0x0000FF));
    EXPECT_EQ(pieces[0].size, 12);
    // The FONT tag set the previous-pushed flag and the text did not clear it.
    EXPECT_EQ(pieces[1].color, clBlack);
    EXPECT_EQ(pieces[1].size, 10);
    EXPECT_EQ(pieces[2].size, 12);
    EXPECT_EQ(pieces[2].name, "Times New Roman");
    EXPECT_EQ(pieces[2].style, (TFontStyles{fsBold, fsItalic}));
    // BIG adds 2, so 12 becomes 14. BIG also saves the font, so the first </FONT> after it brings
    // back the 12-point Times font, not Arial.
    EXPECT_EQ(pieces[3].size, 14);
    // Restoring the saved bold italic font gives bold italic again.
    EXPECT_EQ(pieces[4].size, 12);
    EXPECT_EQ(pieces[4].style, (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(pieces[4].name, "Times New Roman");
    EXPECT_EQ(pieces[5].size, 10);
    EXPECT_EQ(pieces[5].name, "Arial");
    EXPECT_EQ(pieces[5].style, TFontStyles{});
    // The hex text "#102030" comes out as TColor 0x302010, with its byte pairs in reverse order.
    EXPECT_EQ(pieces[6].color, TColor(0x302010));
    EXPECT_EQ(pieces[7].color, clBlue);
    // PRE switches to the name "COURIER NEW", and </PRE> restores the font from before it.
    EXPECT_EQ(pieces[8].name, "COURIER NEW");
    EXPECT_EQ(pieces[9].name, "Arial");
}

// BIG and SMALL move the size by 2 from 10, and the headings set fixed sizes. A lower-case "<h1>"
// is accepted. In each case the generic "</>" brings the size back to 10.
TEST_F(HtmlTest, SizeTagsHaveNoClosingTagsOfTheirOwn) {
    const struct {
        const char* text;
        int size;
    } cases[] = {{"<BIG>", 12}, {"<SMALL>", 8}, {"<h1>", 48}, {"<H2>", 36}, {"<H3>", 24},
                 {"<H4>", 18},  {"<H5>", 12},   {"<H6>", 8}};
    for (const auto& c : cases) {
        // Draw appends to the same list, so it is emptied before each case.
        canvas->pieces.clear();
        const auto& pieces = Draw(AnsiString(c.text) + "a</>b");
        ASSERT_EQ(pieces.size(), 2u) << c.text;
        EXPECT_EQ(pieces[0].size, c.size) << c.text;
        EXPECT_EQ(pieces[1].size, 10) << c.text;
    }
    canvas->pieces.clear();
    // "</H1>" is not a closing tag. It is drawn as text, still at 48 points.
    const auto& pieces = Draw("<H1>a</H1>");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].text, "</H1>");
    EXPECT_EQ(pieces[1].size, 48);
}

// Sizes are held to 400 points either way before anything is added to them.
TEST_F(HtmlTest, FontSizesStayInASaneRange) {
    const struct {
        const char* text;
        int size;
    } cases[] = {{"<FONT size=+2147483647>a", 400},
                 {"<FONT size=2147483647><FONT size=+2147483647>a", 400},
                 {"<FONT size=99999><BIG>a", 400},
                 {"<FONT size=-2147483648><FONT size=-2147483648>a", -400},
                 {"<FONT size=-2147483648><FONT size=-9><SMALL>a", -400},
                 {"<FONT size=+390>a", 400}};
    for (const auto& c : cases) {
        // Each case sets the size back to 10 itself, so no case depends on what the previous
        // case's open FONT tags left on the canvas.
        canvas->Font()->SetSize(10);
        canvas->pieces.clear();
        const auto& pieces = Draw(c.text);
        ASSERT_EQ(pieces.size(), 1u) << c.text;
        EXPECT_EQ(pieces[0].size, c.size) << c.text;
    }
}

TEST_F(HtmlTest, UnknownTagsAreDrawnAsText) {
    // This gives four pieces: "<blink>", "a", "<FONT>" and "< B>". An unknown tag, a FONT tag with
    // no attributes, and a tag with a space after "<" are all drawn as text.
    const auto& pieces = Draw("<blink>a<FONT>< B>");
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].text, "<blink>");
    EXPECT_EQ(pieces[2].text, "<FONT>");
    EXPECT_EQ(pieces[3].text, "< B>");
}

TEST_F(HtmlTest, ErrorTexts) {
    // The message repeats the text after the unclosed "<". Unknown attribute names are reported in
    // upper case.
    EXPECT_EQ(ErrorOf("ab<cde"), "Missing > at cde");
    EXPECT_EQ(ErrorOf("<FONT face=Arial>x"), "Unknown field in FONT: FACE");
    EXPECT_EQ(ErrorOf("<FONT weight=BOLD, HEAVY>x"), "Unknown field in FONT WEIGHT=BOLD, HEAVY");
    // A size that is not a number and a colour name that is not known fail in the conversion
    // itself, with EConvertError rather than a renderer message.
    EXPECT_THROW(Draw("<FONT size=big>x"), EConvertError);
    EXPECT_THROW(Draw("<FONT color=mauve>x"), EConvertError);
    EXPECT_THROW(Draw("<x"), HtmlParserException);
}

TEST_F(HtmlTest, AttributeWithoutSeparatingSpaceStaysInsideTheText) {
    // "name=a=b": no space before the second "=", so "a" cannot be split off as a name.
    EXPECT_EQ(ErrorOf("<FONT name=a=b>x"), "Unknown field in FONT: A");
    // With nothing before "=", the attribute name is empty, and the message ends after ": ".
    EXPECT_EQ(ErrorOf("<FONT =1>x"), "Unknown field in FONT: ");
}

TEST_F(HtmlTest, StacksBelongToOneCall) {
    // This leaves bold and a 20-point font open. The canvas font is reset by hand before the
    // second text is drawn.
    Draw("<B><FONT size=20>a");
    canvas->Font()->SetSize(10);
    canvas->Font()->SetStyle({});
    canvas->pieces.clear();
    // Nothing is left from the earlier text to close or restore.
    const auto& pieces = Draw("x</FONT>y</>");
    // "</FONT>" is consumed without restoring anything, so y stays at 10 points. The unmatched
    // "</>" is not consumed as a tag: the third piece's text is "</".
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].size, 10);
    EXPECT_EQ(pieces[2].text, "</");
}

TEST_F(HtmlTest, LineBreaksMoveToTheNextLine) {
    const int h = canvas->FontHeight();
    // A CR LF inside the text does not break the line; it stays in the piece "c\r\nd". Each of
    // <BR> and <p> moves down two font heights, giving 7 + 2h and then 7 + 4h.
    const auto& pieces = Draw("ab<BR>c\r\nd<p>e");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].y, 7);
    // The break moves y by the font height, the first text of the new line once more.
    EXPECT_EQ(pieces[1].x, 5);
    EXPECT_EQ(pieces[1].y, 7 + 2 * h);
    EXPECT_EQ(pieces[1].text, "c\r\nd");
    EXPECT_EQ(pieces[2].x, 5);
    EXPECT_EQ(pieces[2].y, 7 + 4 * h);
}

TEST_F(HtmlTest, TextEndingInCrLfStartsANewLineAtTheNextText) {
    const int h = canvas->FontHeight();
    // A trailing CR LF is dropped from the drawn text "ab". The next text starts at x = 5, only
    // one font height lower, unlike the two heights after <BR>.
    const auto& pieces = Draw("ab\r\n<B>cd");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].text, "ab");
    EXPECT_EQ(pieces[1].x, 5);
    EXPECT_EQ(pieces[1].y, 7 + h);
}

// The extent reaches the right and the bottom of what the same text draws from (0, 0): text
// cells (painted opaque here), rules and images, on every line.
TEST_F(HtmlTest, ExtentIsTheBoxOfWhatIsDrawn) {
    // Serving the picture lets "pic.bmp" resolve, while "a.gif" still ends in a broken-image mark.
    ServePicture();
    const char* const texts[] = {"abc",
                                 "abc<BR>wwwwww",
                                 "a<P>b",
                                 "ab\r\ncd",
                                 "a\r\n<B>b\r\n<B>c",
                                 "<BIG>a</>b<BR>c",
                                 "<H1>x</><BR>y",
                                 "a<SUB>b</SUB>",
                                 "a<SUPER>b</SUPER>c",
                                 "ab<HR>",
                                 "a<HR>b",
                                 "<IMG src=pic.bmp>x",
                                 "x<IMG src=pic.bmp width=30 height=40>",
                                 "x<IMG src=a.gif>",
                                 "<CENTER>abc"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Unclosed tags such as <BIG> and <B> change the canvas font. The font is reset before
        // measuring and again before drawing, so both start from the same font.
        canvas->Font()->SetSize(10);
        canvas->Font()->SetStyle({});
        const TSize extent = HtmlTextExtent(canvas.get(), text);
        canvas->Font()->SetSize(10);
        canvas->Font()->SetStyle({});
        bitmap->Canvas()->Brush()->SetColor(clWhite);
        bitmap->Canvas()->FillRect(Rect(0, 0, 400, 200));
        // An opaque black background paints each whole text cell, so the pixel scan sees the cells
        // and not just the ink of the glyphs.
        canvas->SetBackMode(cbmOpaque);
        canvas->SetBackColor(clBlack);
        HtmlTextOut(canvas.get(), 0, 0, text);
        int right = 0, bottom = 0;
        // right and bottom are one past the last non-white pixel, so they compare directly with
        // the extent's width and height from (0, 0).
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (PixelOf(bitmap.get(), x, y) != clWhite) {
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
        EXPECT_EQ(extent.cx, right);
        EXPECT_EQ(extent.cy, bottom);
    }
}

TEST_F(HtmlTest, CentredPiecesAreCentredOnTheWindow) {
    // The middle of the 400-pixel window is 200, so "abc" starts half its width to the left of
    // 200. After </CENTER>, "d" follows on from the end of "abc"; it does not return to x = 5.
    const auto& pieces = Draw("<CENTER>abc</CENTER>d");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].x, 200 - canvas->TextWidth("abc") / 2);
    EXPECT_EQ(pieces[1].x, pieces[0].x + canvas->TextWidth("abc"));
}

TEST_F(HtmlTest, SubAndSuperMoveTheLine) {
    // The 10-point font gives a 5-point subscript. A larger y puts it lower than "a", and after
    // </SUB> the size is 10 again.
    const auto& pieces = Draw("a<SUB>b</SUB>c");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].size, 5);
    EXPECT_GT(pieces[1].y, pieces[0].y);
    EXPECT_EQ(pieces[2].size, 10);
}

TEST_F(HtmlTest, RuleIsAGreyLineOfAHundredPixels) {
    // The rule starts at the line's left edge (5), not after "ab", and runs 100 pixels to x = 105
    // at y = 7.
    Draw("ab<HR>");
    ASSERT_EQ(canvas->lines.size(), 1u);
    EXPECT_EQ(canvas->lines[0], Rect(5, 7, 105, 7));
    EXPECT_EQ(canvas->lineColors[0], TColor(0x808080));
}

TEST_F(HtmlTest, ImagesWithoutAGraphicDrawABrokenImageMark) {
    // An IMG with no src draws nothing at all.
    Draw("<IMG width=20>");
    EXPECT_TRUE(canvas->rectangles.empty());
    // With no hooks installed, the mark is a 40 x 40 box at the pen, (5, 7) to (45, 47). Its two
    // diagonals end one pixel inside the right and bottom edges.
    Draw("<IMG src=\"a.gif\">");
    ASSERT_EQ(canvas->rectangles.size(), 1u);
    EXPECT_EQ(canvas->rectangles[0], Rect(5, 7, 45, 47));
    ASSERT_EQ(canvas->lines.size(), 2u);
    EXPECT_EQ(canvas->lines[0], Rect(5, 7, 44, 46));
    EXPECT_EQ(canvas->lines[1], Rect(5, 46, 44, 7));
    EXPECT_EQ(canvas->lineColors[0], TColor(0x0000FF));

    AnsiString asked;
    GraphicFileExtension = [&](const AnsiString& extension) -> TGraphic* {
        asked = extension;
        return new TBitmap;
    };
    GraphicDownload = [](const AnsiString&, TMemoryStream*) { return 0; };
    // The download reports success but writes nothing, so the graphic stays empty and the mark
    // uses the given 10 x 30 size. The "x" after it is still at 5, so the mark did not move the
    // pen.
    Draw("<IMG src=pic.bmp width=10 height=30>x");
    EXPECT_EQ(asked, ".BMP");
    ASSERT_EQ(canvas->rectangles.size(), 2u);
    EXPECT_EQ(canvas->rectangles[1], Rect(5, 7, 15, 37));
    EXPECT_EQ(canvas->pieces.back().x, 5);
}

TEST_F(HtmlTest, ImagesAreDrawnAndMoveThePen) {
    ServePicture();
    // The spaces around " pic.bmp " are trimmed. The 8-pixel-wide picture moves the pen from 5 to
    // 13; width=16 overrides the picture's own width for the second image. No rectangle means no
    // broken-image mark was drawn.
    const auto& pieces = Draw("<IMG src=\" pic.bmp \">x<IMG src=pic.bmp width=16>y");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].x, 13);
    EXPECT_EQ(pieces[1].x, 13 + canvas->TextWidth("x") + 16);
    EXPECT_TRUE(canvas->rectangles.empty());
}

// The source loses its spaces, then one pair of quotes, after the attribute lost its own pair.
TEST_F(HtmlTest, AnImageSourceIsTrimmedThenUnquoted) {
    ServePicture();
    // The attribute value loses its outer quotes, leaving ` "pic.bmp" `. Trimming leaves
    // "pic.bmp", and one more unquoting leaves pic.bmp, which the hook serves, so the pen moves to
    // 13.
    const auto& pieces = Draw("<IMG src=\" \"pic.bmp\" \">x");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].x, 13);
    EXPECT_TRUE(canvas->rectangles.empty());
}

// Each hook installed is asked before their answers are judged: the download runs also for an
// extension without a graphic, and the extension is asked also when no download hook is there.
TEST_F(HtmlTest, EveryInstalledImageHookIsAskedBeforeTheMarkIsDrawn) {
    int extensions = 0, downloads = 0;
    GraphicFileExtension = [&](const AnsiString&) -> TGraphic* {
        ++extensions;
        return nullptr;
    };
    GraphicDownload = [&](const AnsiString&, TMemoryStream*) {
        ++downloads;
        return 0;
    };
    // The extension hook returns no graphic, yet the download hook is still called once.
    Draw("<IMG src=a.xyz>");
    EXPECT_EQ(extensions, 1);
    EXPECT_EQ(downloads, 1);
    GraphicDownload = nullptr;
    // Without a download hook, the extension hook is still asked. The rectangle list now holds one
    // mark from each Draw.
    Draw("<IMG src=a.xyz>");
    EXPECT_EQ(extensions, 2);
    EXPECT_EQ(canvas->rectangles.size(), 2u) << "a broken-image mark each time";
}

// Image sizes are held to 10000 pixels either way before they are drawn or added to the pen.
TEST_F(HtmlTest, ImageSizesStayInASaneRange) {
    ServePicture();
    // The first image is 20 wide, so "x" is at 5 + 20 = 25. The second image's width of 2147483647
    // is held to 10000 before it is added to the pen.
    const auto& pieces = Draw("<IMG src=pic.bmp width=20 height=-2147483648>x"
                              "<IMG src=pic.bmp width=2147483647 height=1>y");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].x, 25);
    EXPECT_EQ(pieces[1].x, 25 + canvas->TextWidth("x") + 10000);
    // On the broken-image mark the limits apply to negative sizes too: the box runs from x = 5 to
    // 5 - 10000, and down to 7 + 10000.
    Draw("<IMG src=a.gif width=-2147483648 height=2147483647>");
    ASSERT_EQ(canvas->rectangles.size(), 1u);
    EXPECT_EQ(canvas->rectangles[0], Rect(5, 7, 5 - 10000, 7 + 10000));
}

}  // namespace
