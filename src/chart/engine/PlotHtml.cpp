/*
 * Draws or measures a chart text written in a small HTML subset, one token at a time. HtmlTextOut
 * and HtmlTextExtent each build a fresh HtmlWalk, which cuts the text into tags and plain runs,
 * changes the canvas font, moves a pen position and records the rightmost and lowest pixel it
 * reaches. A font is saved as the text of a FONT tag made by FontTag, and restored by parsing that
 * text back through ApplyFontTag and ParseAttributes. Images come only through the two installable
 * hooks; without them every IMG with a source draws as a broken-image box.
 */
#include "PlotHtml.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cl_number.h"
#include "cl_sys.h"

std::function<TGraphic*(const AnsiString&)> GraphicFileExtension;
std::function<int(const AnsiString&, TMemoryStream*)> GraphicDownload;

namespace {

// A line break inside a text; a token may start or end with one.
const char* const kCrLf = "\r\n";
// The largest font size a text may ask for, in points either way (a negative size gives the
// character cell's height): far larger sizes only take long to draw.
constexpr int kMaxFontSize = 400;

// Holds a size in [-400, 400]: 1000 becomes 400 and -999 becomes -400.
int SaneFontSize(int size) { return std::clamp(size, -kMaxFontSize, kMaxFontSize); }

// The largest image size a text may ask for, in pixels either way.
constexpr int kMaxImageSize = 10000;

// StrToInt raises on a value that is no number, so a bad WIDTH or HEIGHT leaves the walk with that
// error; negative sizes pass the clamp.
int SaneImageSize(const AnsiString& value) {
    return std::clamp(StrToInt(value), -kMaxImageSize, kMaxImageSize);
}

// Sets the size that `change` gives the font's present size, both held to the sane range.
template <class Change> void ChangeFontSize(TFont* font, Change change) {
    font->SetSize(SaneFontSize(change(SaneFontSize(font->Size()))));
}

struct HtmlAttribute {
    AnsiString name;  // upper case
    AnsiString value;
};

// Drops one pair of enclosing double quotes, only when the value both starts and ends with one; a
// lone quote character, length 1, stays. AnsiString indexes from 1.
AnsiString Unquoted(const AnsiString& value) {
    const int n = value.Length();
    if (n >= 2 && value[1] == '"' && value[n] == '"') return value.SubString(2, n - 2);
    return value;
}

// Name=value pairs counted by their "=" signs. A value runs to the last space before the next
// "=" (so it may hold spaces), the last one to the end; without such a space it is empty.
std::vector<HtmlAttribute> ParseAttributes(const std::string& body) {
    std::vector<size_t> equals;
    for (size_t i = 0; i < body.size(); ++i)
        if (body[i] == '=') equals.push_back(i);
    std::vector<HtmlAttribute> attributes;
    size_t nameStart = 0;
    // For "name=COURIER NEW" the single "=" gives NAME = "COURIER NEW"; for "name=Arial size=12"
    // the space before "size" ends the first value, giving NAME = "Arial" and SIZE = "12".
    for (size_t i = 0; i < equals.size(); ++i) {
        const size_t valueStart = equals[i] + 1;
        size_t valueEnd = body.size();
        size_t nextNameStart = body.size();
        if (i + 1 < equals.size()) {
            const size_t space = body.rfind(' ', equals[i + 1]);
            // With no space between this "=" and the next, the value is empty and the next name
            // starts right after this "=", taking in the text that followed: "a=1b=2" gives A = ""
            // and 1B = "2".
            valueEnd = space != std::string::npos && space >= valueStart ? space : valueStart;
            nextNameStart = valueEnd == valueStart ? valueStart : space + 1;
        }
        const AnsiString name = body.substr(nameStart, equals[i] - nameStart);
        const AnsiString value = body.substr(valueStart, valueEnd - valueStart);
        // Names are upper-cased for the comparisons in ApplyFontTag and Image; values are trimmed
        // and unquoted but keep their case.
        attributes.push_back({UpperCase(Trim(name)), Unquoted(Trim(value))});
        nameStart = nextNameStart;
    }
    return attributes;
}

// Tried in turn: the named colours, then "#RRGGBB", then whatever StringToColor reads, such as the
// decimal numbers FontTag writes. The table keeps red in the low byte and blue in the high one.
TColor ParseHtmlColor(const AnsiString& text) {
    const AnsiString value = UpperCase(Trim(text));
    static const struct {
        const char* name;
        TColor color;
    } kNames[] = {{"BLACK", 0x000000}, {"RED", 0x0000FF},    {"BLUE", 0xFF0000},
                  {"YELLOW", 0x00FFFF}, {"WHITE", 0xFFFFFF}, {"GREEN", 0x008000},
                  {"LIME", 0x00FF00}};
    for (const auto& entry : kNames)
        if (value == entry.name) return entry.color;
    if (value.Length() > 0 && value[1] == '#') {
        // The six hex digits are read as one number with red in the high byte, and the next line
        // swaps the red and blue bytes: "#FF8000" reads as 0xFF8000 and becomes 0x0080FF.
        const auto rgb = static_cast<uint32_t>(StringToColor("$" + value.SubString(2, 6)));
        return static_cast<TColor>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    return StringToColor(value);
}

TFontStyles ParseWeight(const AnsiString& value) {
    TFontStyles styles;
    std::string rest = value.str();
    while (true) {
        const size_t comma = rest.find(',');
        // Words are split at commas and trimmed, so "bold, italic" gives bold and italic. NORMAL
        // adds nothing, and any other word, an empty one included, raises.
        const AnsiString word = UpperCase(Trim(AnsiString(rest.substr(0, comma))));
        if (word == "BOLD")
            styles.insert(fsBold);
        else if (word == "ITALIC")
            styles.insert(fsItalic);
        else if (word == "UNDERLINE")
            styles.insert(fsUnderline);
        else if (word == "STRIKE")
            styles.insert(fsStrikeOut);
        else if (word != "NORMAL")
            throw Exception("Unknown field in FONT WEIGHT=" + value);
        if (comma == std::string::npos) break;
        rest.erase(0, comma + 1);
    }
    return styles;
}

// The FONT tag that restores the font as it is.
AnsiString FontTag(TFont* font) {
    static const struct {
        TFontStyle style;
        const char* word;
    } kWords[] = {{fsBold, "BOLD"}, {fsItalic, "ITALIC"}, {fsUnderline, "UNDERLINE"},
                  {fsStrikeOut, "STRIKE"}};
    AnsiString words;
    // Styles are joined in the table's order, so a bold italic font writes "BOLD, ITALIC".
    for (const auto& entry : kWords) {
        if (!font->Style().count(entry.style)) continue;
        if (!words.IsEmpty()) words += ", ";
        words += entry.word;
    }
    if (words.IsEmpty()) words = "NORMAL";
    // Weight is the last attribute, so its value, which may hold spaces, runs to the end of the
    // tag body; a font name with spaces also survives, since its value runs to the last space
    // before "color". The colour is written as its decimal number.
    return "<FONT size=" + IntToStr(font->Size()) + " name=" + font->Name() +
           " color=" + IntToStr(static_cast<int>(font->Color())) + " weight=" + words + ">";
}

AnsiString ReplaceEntities(AnsiString text) {
    text = StringReplace(text, "&lt;", "<", rfReplaceAll);
    text = StringReplace(text, "&gt;", ">", rfReplaceAll);
    // "&amp;" is replaced after "&lt;" and "&gt;", so "&amp;lt;" ends as the literal "&lt;" and
    // not as "<".
    text = StringReplace(text, "&amp;", "&", rfReplaceAll);
    return StringReplace(text, "&quot;", "\"", rfReplaceAll);
}

bool StartsWith(const AnsiString& text, const char* prefix) {
    // Compares only the text's first characters; a prefix longer than the text does not match.
    return text.str().compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool EndsWithCrLf(const AnsiString& text) {
    const std::string& s = text.str();
    return s.size() >= 2 && s.compare(s.size() - 2, 2, kCrLf) == 0;
}

// One walk over one text: pen position, line bookkeeping and the tag and font stacks. The
// stacks belong to the one call, so that tags one text leaves open cannot reach the next
// (nothing empties them otherwise: "</B>" pops no tag). The extent is the right and the bottom
// of all that is drawn, on every line: text, rules and images.
class HtmlWalk {
public:
    // lineHeight_ starts at the font height, so the first line's text draws at y itself; after a
    // line break it is 0, and the next text first steps down one font height.
    HtmlWalk(TPlotCanvas* canvas, int x, int y, bool draw)
        : canvas_(canvas), left_(x), x_(x), y_(y), draw_(draw),
          lineHeight_(canvas->FontHeight()) {}

    void Run(AnsiString rest) {
        while (!rest.IsEmpty()) HandleToken(NextToken(rest));
    }
    TSize Extent() const { return {right_, bottom_}; }

private:
    // A token is either a tag, from "<" through the first ">", or the text up to the next "<" or
    // the end: "ab<B>c" gives "ab", "<B>" and "c". A "<" with no ">" after it raises.
    static AnsiString NextToken(AnsiString& rest) {
        const int open = rest.Pos("<");
        int length = rest.Length();
        if (open == 1) {
            length = rest.Pos(">");
            if (length == 0) throw HtmlParserException("Missing > at " + rest.SubString(2, rest.Length()));
        } else if (open > 1) {
            length = open - 1;
        }
        const AnsiString token = rest.SubString(1, length);
        rest.Delete(1, length);
        return token;
    }

    void HandleToken(AnsiString token) {
        // A text token may begin with the line break that followed the previous tag; the line
        // breaks before the rest of the token is handled.
        if (StartsWith(token, kCrLf)) {
            BreakLine();
            token.Delete(1, 2);
            if (token.IsEmpty()) return;
        }
        // pushedFont_ records whether this token saved a font. It is copied to previousPushed_
        // only for tags, so a "</>" after a text run still sees the last tag.
        pushedFont_ = false;
        if (!HandleTag(token, token.UpperCase())) {
            OutputText(token);
            return;
        }
        previousPushed_ = pushedFont_;
    }

    // False when the token is no known tag (it is then drawn as text). FONT and IMG tags are
    // read from the token as written.
    bool HandleTag(const AnsiString& token, const AnsiString& tag) {
        TFont* font = canvas_->Font();
        if (tag == "<BR>" || tag == "<P>") {
            BreakLine();
        } else if (tag == "<BIG>" || tag == "<SMALL>") {
            SaveFont();
            ChangeFontSize(font, [&](int size) { return size + (tag == "<BIG>" ? 2 : -2); });
        } else if (tag == "<SUB>" || tag == "<SUPER>") {
            SaveFont();
            ChangeFontSize(font, [](int size) { return size / 2; });
            // The shift uses the halved font's height: a subscript drops by it and a superscript
            // rises by half of it. The closing tags move back by the height of the restored font.
            y_ += tag == "<SUB>" ? canvas_->FontHeight() : -(canvas_->FontHeight() / 2);
        } else if (tag == "</SUB>") {
            RestoreFont();
            y_ -= canvas_->FontHeight();
        } else if (tag == "</SUPER>") {
            RestoreFont();
            y_ += canvas_->FontHeight() / 2;
        } else if (tag.Length() == 4 && StartsWith(tag, "<H") && tag[3] >= '1' && tag[3] <= '6' &&
                   tag[4] == '>') {
            // H1 to H6 give 48 down to 8 points. The tag must be exactly four characters, so
            // "<H7>" or "<H1 x>" is no heading.
            static const int kSizes[] = {48, 36, 24, 18, 12, 8};
            SaveFont();
            font->SetSize(kSizes[tag[3] - '1']);
        } else if (tag == "<PRE>") {
            SaveFont();
            // The name goes through the same path as a written FONT tag; its value runs to the
            // end, so the space in the name stays.
            ApplyFontTag("<FONT name=COURIER NEW>");
        } else if (tag == "</PRE>" || StartsWith(tag, "</FONT")) {
            // "</PRE>" and any tag starting with "</FONT" pop one saved font, whichever tag saved
            // it.
            RestoreFont();
        } else if (tag == "<CENTER>" || tag == "</CENTER>") {
            // Centring holds for every text piece that follows until "</CENTER>", each piece
            // centred on its own.
            centre_ = tag == "<CENTER>";
        } else if (StartsWith(tag, "<FONT ")) {
            SaveFont();
            ApplyFontTag(token);
        } else if (tag == "</>") {
            CloseLast();
        } else if (tag == "<HR>") {
            Rule();
        } else if (StartsWith(tag, "<IMG ")) {
            Image(token);
        } else {
            return HandleStyleTag(tag);
        }
        return true;
    }

    bool HandleStyleTag(const AnsiString& tag) {
        static const struct {
            const char* name;
            TFontStyle style;
        } kStyles[] = {{"B", fsBold},   {"BOLD", fsBold},      {"STRONG", fsBold},
                       {"I", fsItalic}, {"U", fsUnderline}, {"STRIKE", fsStrikeOut}};
        TFont* font = canvas_->Font();
        for (const auto& entry : kStyles) {
            TFontStyles styles = font->Style();
            // An opening style tag is remembered for "</>"; the matching closing tag only clears
            // the style. Style tags save no font, so the font stack is left alone.
            if (tag == AnsiString("<") + entry.name + ">") {
                styles.insert(entry.style);
                font->SetStyle(styles);
                tagStack_.push_back(tag);
                return true;
            }
            if (tag == AnsiString("</") + entry.name + ">") {
                styles.erase(entry.style);
                font->SetStyle(styles);
                return true;
            }
        }
        return false;
    }

    // "</>": restores the font the previous tag saved, else closes the last opened style tag.
    void CloseLast() {
        // previousPushed_ is set when the last tag saved a font (BIG, SMALL, SUB, SUPER, a
        // heading, PRE or FONT), and "</>" then undoes that tag.
        if (previousPushed_) {
            RestoreFont();
            return;
        }
        AnsiString last;
        if (!tagStack_.empty()) {
            last = tagStack_.back();
            tagStack_.pop_back();
        }
        // "<B>" becomes "</B>" and is handled as if written. With no open style tag the built
        // token is "</", which matches no tag and so is drawn as text.
        HandleToken("</" + last.SubString(2, last.Length()));
    }

    void SaveFont() {
        fontStack_.push_back(FontTag(canvas_->Font()));
        pushedFont_ = true;
    }

    void RestoreFont() {
        // An unmatched closing tag finds the stack empty and changes nothing.
        if (fontStack_.empty()) return;
        const AnsiString tag = fontStack_.back();
        fontStack_.pop_back();
        ApplyFontTag(tag);
    }

    void ApplyFontTag(const AnsiString& tag) {
        TFont* font = canvas_->Font();
        // Skips "<FONT " (six characters) and drops the last character, the ">" that closes the
        // tag.
        const AnsiString body = tag.SubString(7, tag.Length() - 7);
        for (const HtmlAttribute& attribute : ParseAttributes(body.str())) {
            const AnsiString& value = attribute.value;
            if (attribute.name == "NAME" || attribute.name == "FAMILY")
                font->SetName(value);
            else if (attribute.name == "SIZE")
                ChangeFontSize(font, [&](int size) {
                    // A value signed with "+" or "-" changes the present size, any other sets it:
                    // on a 10-point font "+4" gives 14 and "12" gives 12.
                    const int asked = SaneFontSize(StrToInt(value));
                    return StartsWith(value, "+") || StartsWith(value, "-") ? size + asked : asked;
                });
            else if (attribute.name == "COLOR")
                font->SetColor(ParseHtmlColor(value));
            else if (attribute.name == "WEIGHT")
                font->SetStyle(ParseWeight(value));
            else
                throw Exception("Unknown field in FONT: " + attribute.name);
        }
    }

    void BreakLine() {
        x_ = left_;
        lineHeight_ = 0;
        // The step uses the present font, and lineHeight_ 0 makes the next text step down once
        // more.
        y_ += canvas_->FontHeight();
    }

    void Inked(int left, int top, int right, int bottom) {
        // Left and top count too, so a box with a negative width or height still reaches its
        // farther edge.
        right_ = std::max(right_, std::max(left, right));
        bottom_ = std::max(bottom_, std::max(top, bottom));
    }

    void OutputText(const AnsiString& token) {
        AnsiString text = ReplaceEntities(token);
        // A trailing line break ends the line after this text: x returns to the left, while y
        // moves only when the next text arrives.
        const bool lineBreak = EndsWithCrLf(text);
        if (lineBreak) text.SetLength(text.Length() - 2);
        if (!text.IsEmpty()) {
            const int width = canvas_->TextWidth(text);
            // The piece is centred on the canvas window, not on the starting x.
            if (centre_) x_ = (canvas_->WindowRect.Left + canvas_->WindowRect.Right) / 2 - width / 2;
            const int height = canvas_->TextHeight(text);
            if (lineHeight_ == 0) {
                lineHeight_ = canvas_->FontHeight();
                y_ += lineHeight_;
            } else if (height < lineHeight_) {
                y_ += lineHeight_ - height - 1;
            }
            if (draw_) canvas_->TextOut(x_, y_, text);
            Inked(x_, y_, x_ + width, y_ + height);
            x_ += width;
            lineHeight_ = std::max(lineHeight_, height);
        }
        if (lineBreak) {
            lineHeight_ = 0;
            x_ = left_;
        }
    }

    void Rule() {
        // The rule starts at the left edge, is 100 pixels long, grey and one pixel wide; the pen
        // then moves down one font height.
        x_ = left_;
        if (draw_) {
            TPen* pen = canvas_->Pen();
            pen->SetStyle(psSolid);
            pen->SetWidth(1);
            pen->SetColor(static_cast<TColor>(0x808080));
            canvas_->Line(x_, y_, x_ + 100, y_);
        }
        Inked(x_, y_, x_ + 100, y_ + 1);
        y_ += canvas_->FontHeight();
    }

    void Image(const AnsiString& tag) {
        // Skips "<IMG " (five characters); a line break right after it and the closing ">" are
        // removed before parsing.
        AnsiString body = tag.SubString(6, tag.Length());
        if (StartsWith(body, kCrLf)) body.Delete(1, 2);
        if (body.Length() > 0 && body[body.Length()] == '>') body.SetLength(body.Length() - 1);
        int width = 0, height = 0;
        AnsiString source;
        bool hasSource = false;
        for (const HtmlAttribute& attribute : ParseAttributes(body.str())) {
            if (attribute.name == "WIDTH") width = SaneImageSize(attribute.value);
            if (attribute.name == "HEIGHT") height = SaneImageSize(attribute.value);
            if (attribute.name == "SRC") {
                source = Unquoted(Trim(attribute.value));
                hasSource = true;
            }
        }
        // An IMG with no SRC draws nothing and adds nothing to the extent.
        if (!hasSource) return;
        // A size not given becomes 40 pixels for the broken box, while a drawn image takes its own
        // size instead.
        if (!DrawImage(source, width, height)) BrokenImage(width ? width : 40, height ? height : 40);
    }

    // False when the image cannot be had or read. Each installed hook is asked before their
    // answers are judged.
    bool DrawImage(const AnsiString& source, int width, int height) {
        // The graphic from the hook is freed with TObject::Free when the function returns, on
        // every path.
        std::unique_ptr<TGraphic, void (*)(TGraphic*)> graphic(
            GraphicFileExtension ? GraphicFileExtension(UpperCase(ExtractFileExt(source)))
                                 : nullptr,
            [](TGraphic* g) { TObject::Free(g); });
        TMemoryStream stream;
        // No download hook, a failing download or an empty stream all count as no image.
        const bool downloaded = GraphicDownload && GraphicDownload(source, &stream) == 0;
        if (!graphic || !downloaded || stream.Size() == 0) return false;
        try {
            stream.SetPosition(0);
            // A read or draw error gives false, and the broken box is drawn instead.
            graphic->LoadFromStream(&stream);
            if (width == 0) width = graphic->Width();
            if (height == 0) height = graphic->Height();
            if (draw_) {
                // Drawn at natural size when the asked size matches it, else stretched into the
                // asked box.
                if (width == graphic->Width() && height == graphic->Height())
                    canvas_->Draw(x_, y_, graphic.get());
                else
                    canvas_->StretchDraw(Rect(x_, y_, x_ + width, y_ + height), graphic.get());
            }
        } catch (const Exception&) {
            return false;
        }
        Inked(x_, y_, x_ + width, y_ + height);
        // Both coordinates advance, so the next piece starts below and to the right of the image.
        x_ += width;
        y_ += height;
        return true;
    }

    void BrokenImage(int width, int height) {
        // The box counts toward the extent even when only measuring; it has a red frame and white
        // fill, crossed corner to corner.
        Inked(x_, y_, x_ + width, y_ + height);
        if (!draw_) return;
        TPen* pen = canvas_->Pen();
        pen->SetStyle(psSolid);
        pen->SetWidth(1);
        pen->SetColor(static_cast<TColor>(0x0000FF));
        canvas_->Brush()->SetStyle(bsSolid);
        canvas_->Brush()->SetColor(clWhite);
        canvas_->Rectangle(x_, y_, x_ + width, y_ + height);
        canvas_->Line(x_, y_, x_ + width - 1, y_ + height - 1);
        canvas_->Line(x_, y_ + height - 1, x_ + width - 1, y_);
    }

    TPlotCanvas* canvas_;
    int left_, x_, y_;
    bool draw_;
    int lineHeight_;
    bool centre_ = false;
    bool pushedFont_ = false;
    bool previousPushed_ = false;
    // right_ and bottom_ start at 0, so the extent never goes below 0.
    int right_ = 0, bottom_ = 0;
    std::vector<AnsiString> tagStack_;
    std::vector<AnsiString> fontStack_;
};

}  // namespace

void HtmlTextOut(TPlotCanvas* canvas, int x, int y, const AnsiString& text) {
    // The walk and its stacks end with the call.
    HtmlWalk(canvas, x, y, true).Run(text);
}

TSize HtmlTextExtent(TPlotCanvas* canvas, const AnsiString& text) {
    // Measuring runs the same walk without drawing, starting from (0, 0), so the extent is a size
    // measured from the text's origin.
    HtmlWalk walk(canvas, 0, 0, false);
    walk.Run(text);
    return walk.Extent();
}
