// Layout of the chart text markup: tokens, tags, entities, fonts and pictures.
#include "chart/PlotHtml.h"

#include <algorithm>
#include <cstdint>

#include "chart/PlotCanvas.h"
#include "platform/rtl/StringUtils.h"

namespace chart {

using namespace plat;

// Both hooks may be left unset. A picture tag then falls back to the placeholder box, and text and
// fonts work as usual.
TMarkupGraphicHook MarkupGraphicForExtension;
TMarkupLoadPictureHook MarkupLoadPictureData;

// Expects the extension with its dot, such as ".PNG", and compares what follows. The first format
// that wants it supplies the graphic, so the order of the list decides between formats claiming
// the same extension. No list, no dot or no match gives null.
std::unique_ptr<TGraphic> GraphicForFormatExtension(const std::string& Extension,
                                                    const std::vector<TMarkupPictureFormatClass>* Formats) {
    if (!Formats)
        return nullptr;
    if (Extension.empty() || Extension[0] != '.')
        return nullptr;
    const std::string wanted = Extension.substr(1);
    for (const TMarkupPictureFormatClass& create : *Formats) {
        std::unique_ptr<IMarkupPictureFormat> format = create ? create() : nullptr;
        if (format && format->WantsExtension(wanted))
            return format->NewGraphic();
    }
    return nullptr;
}

bool IMarkupPictureFormat::WantsExtension(const std::string& Extension) {
    return UpperCase(FileExtension()) == UpperCase(Extension);
}

// Tries the table of names first, then "#RRGGBB", then the platform's colour names, and finally a
// plain number. The number form matters inside this file as well: PushFont writes the colour as a
// decimal number, and it is read back here.
TColor MarkupColor(const std::string& Value) {
    const std::string v = UpperCase(Trim(Value));
    static const struct {
        const char* Name;
        TColor Color;
    } names[] = {{"BLACK", 0},        {"RED", 0x0000FF},   {"BLUE", 0xFF0000}, {"YELLOW", 0x00FFFF},
                 {"WHITE", 0xFFFFFF}, {"GREEN", 0x008000}, {"LIME", 0x00FF00}};
    for (const auto& n : names)
        if (v == n.Name)
            return n.Color;
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7)
            throw EConvertError("'" + Value + "' is not a valid color value");
        const int red = StrToInt("$" + v.substr(1, 2));
        const int green = StrToInt("$" + v.substr(3, 2));
        const int blue = StrToInt("$" + v.substr(5, 2));
        // The red part goes into the lowest byte, the reverse of the written order: "#FF8000"
        // gives 255 + 128 * 256 + 0 = 33023.
        return red + green * 256 + blue * 65536;
    }
    TColor c = 0;
    if (IdentToColor(v.c_str(), c))
        return c;
    return StrToInt(v);
}

namespace {

struct TAttribute {
    std::string Name;
    std::string Value;
};

// name=value pairs, one per "="; a value runs to the last blank before the next name, so it may
// hold blanks itself.
std::vector<TAttribute> SplitAttributes(const std::string& Text, bool Unquote) {
    std::vector<size_t> eq;
    for (size_t i = 0; i < Text.size(); ++i)
        if (Text[i] == '=')
            eq.push_back(i);
    std::vector<TAttribute> out;
    size_t nameStart = 0;
    for (size_t k = 0; k < eq.size(); ++k) {
        TAttribute a;
        a.Name = Trim(std::string_view(Text).substr(nameStart, eq[k] - nameStart));
        const size_t valueStart = eq[k] + 1;
        size_t valueEnd = Text.size();
        if (k + 1 < eq.size()) {
            const size_t blank = Text.find_last_of(' ', eq[k + 1]);
            // Without a blank between two "=" signs the text there is taken as the next name and
            // the value is empty: "a=b=c" gives a with nothing and b with "c".
            valueEnd = blank != std::string::npos && blank >= valueStart ? blank : valueStart;
            nameStart = valueEnd;
        }
        a.Value = Trim(std::string_view(Text).substr(valueStart, valueEnd - valueStart));
        // Quotes go only as a pair. Picture asks for the raw value and strips its quotes itself.
        if (Unquote && a.Value.size() >= 2 && a.Value.front() == '"' && a.Value.back() == '"')
            a.Value = a.Value.substr(1, a.Value.size() - 2);
        out.push_back(std::move(a));
    }
    return out;
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Continues behind the inserted text, so a replacement is not searched again: "&amp;amp;"
        // becomes "&amp;" and not "&". It also ends the loop when the new text contains the old
        // one. The searched text must not be empty.
        pos += to.size();
    }
    return s;
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

const std::string kCrLf = "\r\n";

// Sizes past these are no text or picture anyone reads on a chart; clamping them keeps a hostile text
// from costing minutes per draw. Font sizes may be negative (a height in pixels).
constexpr int kMaxFontSize = 1000;
// Applied to either sign, since a picture's width and height may be given as negative numbers.
constexpr int kMaxPictureSide = 4096;
// The layout computes in 64 bits, so no run of pictures or text overflows it; the canvas gets positions
// within this, so its own arithmetic does not overflow either.
constexpr int64_t kMaxCoordinate = 1 << 24;

// Clamps before narrowing, as a value beyond the int range would otherwise turn into an unrelated
// position.
int Coordinate(int64_t Value) {
    return static_cast<int>(std::clamp(Value, -kMaxCoordinate, kMaxCoordinate));
}

// The state of one layout call. The font and style stacks belong to the call, so an unbalanced text
// cannot leave saved fonts behind for the next one.
class TMarkupLayout {
public:
    TMarkupLayout(TPlotCanvas& Canvas, int64_t X, int64_t Y, bool Draw)
        : FCanvas(Canvas), FX(X), FY(Y), FTop(Y), FLeft(X), FDraw(Draw) {
        // Starting at the font's height, not 0, keeps the first text at Y; TextRun takes 0 as the
        // sign of a new line and moves down first.
        FLineHeight = Canvas.FontHeight();
    }

    // Cuts one token at a time off the front of the text and handles it at once, so a missing ">"
    // throws only after the tokens before it have been drawn.
    TSize Run(std::string Text) {
        while (!Text.empty()) {
            std::string token = NextToken(Text);
            if (!token.empty())
                Handle(token);
        }
        return TSize(Coordinate(FWidth), Coordinate(FHeight));
    }

private:
    // Returns either one whole tag or the text up to the next tag: "a<B>b" gives "a", "<B>" and
    // "b". Each call shortens Text by at least one character, which is what ends the loop in Run.
    static std::string NextToken(std::string& Text) {
        const size_t lt = Text.find('<');
        std::string token;
        if (lt == std::string::npos) {
            token.swap(Text);
        } else if (lt == 0) {
            const size_t gt = Text.find('>', 1);
            if (gt == std::string::npos)
                throw HtmlParserException("Missing > at " + Text.substr(1));
            token = Text.substr(0, gt + 1);
            Text.erase(0, gt + 1);
        } else {
            token = Text.substr(0, lt);
            Text.erase(0, lt);
        }
        return token;
    }

    // The tags work on the canvas's own font, when measuring as well as when drawing, because the
    // sizes of the text depend on it. Closing tags are what bring the earlier font back.
    TFont& Font() { return *FCanvas.Font(); }
    void SetFontSize(int64_t Size) {
        Font().SetSize(static_cast<int>(std::clamp<int64_t>(Size, -kMaxFontSize, kMaxFontSize)));
    }

    // Whether anything of the area between the corners falls inside the canvas; a canvas without
    // bounds shows everything.
    bool Visible(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1) const {
        const TRect& b = FCanvas.Bounds();
        if (b.Right <= b.Left || b.Bottom <= b.Top)
            return true;
        // The corners are put in order first, since a negative picture size makes the second
        // corner the smaller one. The right and bottom bounds are exclusive.
        return std::max(X0, X1) >= b.Left && std::min(X0, X1) < b.Right && std::max(Y0, Y1) >= b.Top &&
               std::min(Y0, Y1) < b.Bottom;
    }

    void LineBreak() {
        FX = FLeft;
        FLineHeight = 0;
        FY += FCanvas.FontHeight();
    }

    // Applies one token: a line break in front of it is taken off first, then a known tag changes
    // the state and the rest is text. Tags are compared in upper case, but Token keeps its own
    // spelling for font names, file names and displayed text.
    void Handle(std::string Token) {
        // PushFont sets this again if the token saves a font. At the end it is handed to
        // FPreviousPushed, which lets "</>" know what the last tag did.
        FFontPushed = false;
        if (StartsWith(Token, "\r\n")) {
            FY += FCanvas.FontHeight();
            FX = FLeft;
            FLineHeight = 0;
            Token.erase(0, 2);
            if (Token.empty())
                return;
        }
        const std::string tag = UpperCase(Token);
        if (tag == "<BR>" || tag == "<P>") {
            LineBreak();
        } else if (tag == "<BIG>" || tag == "<SMALL>") {
            PushFont();
            // Computed in 64 bits so that the step cannot overflow before SetFontSize clamps it.
            SetFontSize(int64_t(Font().Size()) + (tag == "<BIG>" ? 2 : -2));
        } else if (tag == "</BIG>" || tag == "</SMALL>" ||
                   (tag.size() == 5 && StartsWith(tag, "</H") && tag[3] >= '1' && tag[3] <= '6' &&
                    tag[4] == '>')) {
            // Closing a size tag brings back the font it saved.
            PopFont();
        } else if (tag == "<SUB>") {
            // The line's position is saved before anything moves, and while the stack holds an
            // entry TextRun leaves the script at the height set here.
            FScriptTops.push_back(FY);
            PushFont();
            SetFontSize(Font().Size() / 2);
            // Measured after the font was halved, so the script moves down by the height of the
            // small font.
            FY += FCanvas.FontHeight();
        } else if (tag == "</SUB>") {
            PopFont();
            // Counts only for a closing tag without its opening one; with a saved position
            // EndScript replaces FY right after.
            FY -= FCanvas.FontHeight();
            EndScript();
        } else if (tag == "<SUPER>") {
            FScriptTops.push_back(FY);
            PushFont();
            SetFontSize(Font().Size() / 2);
            FY -= FCanvas.FontHeight() / 2;
        } else if (tag == "</SUPER>") {
            PopFont();
            FY += FCanvas.FontHeight() / 2;
            EndScript();
        } else if (tag.size() == 4 && StartsWith(tag, "<H") && tag[2] >= '1' && tag[2] <= '6' &&
                   tag[3] == '>') {
            static const int sizes[] = {48, 36, 24, 18, 12, 8};
            PushFont();
            // The digit picks the size, so "<H1>" gives 48 and "<H3>" gives 24. The test above
            // admits only 1 to 6, which keeps the index inside the table.
            SetFontSize(sizes[tag[2] - '1']);
        } else if (tag == "<PRE>") {
            PushFont();
            // Goes through the ordinary font tag code and names only the font, so size, colour and
            // style carry on.
            ApplyFontTag("<FONT NAME=\"COURIER NEW\">");
        } else if (tag == "</PRE>") {
            PopFont();
        } else if (tag == "<CENTER>") {
            FCentered = true;
        } else if (tag == "</CENTER>") {
            FCentered = false;
        } else if (tag == "<B>" || tag == "<BOLD>" || tag == "<STRONG>") {
            // The token is remembered as well, so that "</>" can later work out which style to
            // end.
            AddStyle(fsBold, Token);
        } else if (tag == "<I>") {
            AddStyle(fsItalic, Token);
        } else if (tag == "<U>") {
            AddStyle(fsUnderline, Token);
        } else if (tag == "<STRIKE>") {
            AddStyle(fsStrikeOut, Token);
        } else if (tag == "</B>" || tag == "</BOLD>" || tag == "</STRONG>") {
            Font().SetStyle(Font().Style() & ~fsBold);
        } else if (tag == "</I>") {
            Font().SetStyle(Font().Style() & ~fsItalic);
        } else if (tag == "</U>") {
            Font().SetStyle(Font().Style() & ~fsUnderline);
        } else if (tag == "</STRIKE>") {
            Font().SetStyle(Font().Style() & ~fsStrikeOut);
        } else if (StartsWith(tag, "<IMG ")) {
            Picture(Token);
        } else if (StartsWith(tag, "</FONT")) {
            PopFont();
        } else if (StartsWith(tag, "<FONT ")) {
            PushFont();
            ApplyFontTag(Token);
        } else if (tag == "</>") {
            // Closes whatever the last tag opened: a saved font is restored directly, a style by
            // building its closing tag. A remembered "<B>" loses its first character and becomes
            // "</B>", which is handled like one in the text.
            if (FPreviousPushed) {
                PopFont();
            } else {
                std::string last;
                if (!FStyleTags.empty()) {
                    last = FStyleTags.back();
                    FStyleTags.pop_back();
                }
                if (!last.empty())
                    last.erase(0, 1);
                Handle("</" + last);
                // The nested call has already updated FPreviousPushed, so this one must not write
                // it again.
                return;
            }
        } else if (tag == "<HR>") {
            FX = FLeft;
            // Only the drawing depends on FDraw and visibility; the move down happens regardless,
            // so measuring and drawing reach the same positions.
            if (FDraw && Visible(FX, FY, FX + 100, FY)) {
                TPen* pen = FCanvas.Pen();
                pen->SetStyle(psSolid);
                pen->SetWidth(1);
                pen->SetColor(0x808080);
                FCanvas.Line(Coordinate(FX), Coordinate(FY), Coordinate(FX + 100), Coordinate(FY));
            }
            FY += FCanvas.FontHeight();
        } else {
            // A text run leaves the record alone, so "</>" after <FONT ...>text still closes the font.
            TextRun(Token);
            return;
        }
        FPreviousPushed = FFontPushed;
    }

    // The small runs of a script are moved down to the bottom of the line; the text after the script
    // goes back to where the line was, so it does not drift below it.
    void EndScript() {
        if (!FScriptTops.empty()) {
            FY = FScriptTops.back();
            FScriptTops.pop_back();
        }
    }

    void AddStyle(TFontStyle Style, const std::string& Token) {
        Font().SetStyle(Font().Style() | Style);
        FStyleTags.push_back(Token);
    }

    // Saves the current font as the text of a font tag, for example "<FONT size=12 name=Arial
    // color=255 weight=BOLD, ITALIC>", which PopFont hands to ApplyFontTag. The field names and
    // style words written here must therefore be ones that ApplyFontTag and Weight know.
    void PushFont() {
        const TFontStyles s = Font().Style();
        std::string words;
        auto add = [&](TFontStyle bit, const char* word) {
            if (s & bit)
                words += (words.empty() ? "" : ", ") + std::string(word);
        };
        add(fsBold, "BOLD");
        add(fsItalic, "ITALIC");
        add(fsUnderline, "UNDERLINE");
        add(fsStrikeOut, "STRIKE");
        // An empty list of styles has to be written as a word, because Weight throws on an empty
        // one.
        if (words.empty())
            words = "NORMAL";
        FFonts.push_back("<FONT size=" + IntToStr(Font().Size()) + " name=" + Font().Name() +
                         " color=" + IntToStr(Font().Color()) + " weight=" + words + ">");
        FFontPushed = true;
    }

    void PopFont() {
        std::string saved;
        if (!FFonts.empty()) {
            saved = FFonts.back();
            FFonts.pop_back();
        }
        // With nothing saved the tag is an empty string, which ApplyFontTag ignores, so a stray
        // closing tag leaves the font alone.
        ApplyFontTag(saved);
    }

    void ApplyFontTag(const std::string& Tag) {
        // The opening "<FONT " takes 6 characters and ">" one, so 7 or fewer hold no field. From
        // "<FONT SIZE=+2>", 14 characters long, the 7 in the middle remain.
        if (Tag.size() <= 7)
            return;
        const std::string body = Tag.substr(6, Tag.size() - 7);
        for (const TAttribute& a : SplitAttributes(body, true)) {
            const std::string name = UpperCase(a.Name);
            if (name == "NAME" || name == "FAMILY") {
                Font().SetName(a.Value);
            } else if (name == "SIZE") {
                const int v = StrToInt(a.Value);
                const bool relative = !a.Value.empty() && (a.Value[0] == '+' || a.Value[0] == '-');
                // A sign makes the size relative to the current one: at size 10, "+2" gives 12
                // while "2" gives 2. Fields apply in the order they are written.
                SetFontSize(relative ? int64_t(Font().Size()) + v : v);
            } else if (name == "COLOR") {
                Font().SetColor(MarkupColor(a.Value));
            } else if (name == "WEIGHT") {
                // Replaces the whole style, so styles missing from the list are switched off;
                // "NORMAL" alone clears them all.
                Font().SetStyle(Weight(a.Value));
            } else {
                // A misspelt field stops the layout here, whereas Picture passes over attributes
                // it does not know.
                throw Exception("Unknown field in FONT: " + a.Name);
            }
        }
    }

    static TFontStyles Weight(const std::string& Value) {
        TFontStyles style = 0;
        size_t start = 0;
        // Running up to and including the size lets the last word, which has no comma after it, be
        // read, and ends the loop once start has passed it. An empty word, as after a trailing
        // comma, counts as unknown and throws.
        while (start <= Value.size()) {
            size_t comma = Value.find(',', start);
            if (comma == std::string::npos)
                comma = Value.size();
            const std::string word = UpperCase(Trim(std::string_view(Value).substr(start, comma - start)));
            if (word == "BOLD")
                style |= fsBold;
            else if (word == "ITALIC")
                style |= fsItalic;
            else if (word == "UNDERLINE")
                style |= fsUnderline;
            else if (word == "STRIKE")
                style |= fsStrikeOut;
            else if (word != "NORMAL")
                throw Exception("Unknown field in FONT WEIGHT=" + Value);
            start = comma + 1;
        }
        return style;
    }

    void TextRun(std::string Text) {
        // Entities are decoded only now, after the tokens were cut, so "&lt;B&gt;" appears as text
        // and never acts as a tag. "&amp;" follows the angle brackets, so "&amp;lt;" shows as
        // "&lt;".
        Text = ReplaceAll(std::move(Text), "&lt;", "<");
        Text = ReplaceAll(std::move(Text), "&gt;", ">");
        Text = ReplaceAll(std::move(Text), "&amp;", "&");
        Text = ReplaceAll(std::move(Text), "&quot;", "\"");
        bool breakAfter = false;
        // A line break at the end is cut off before measuring and takes effect after the run has
        // been placed.
        if (Text.size() >= 2 && Text.compare(Text.size() - 2, 2, kCrLf) == 0) {
            Text.erase(Text.size() - 2);
            breakAfter = true;
        }
        if (!Text.empty()) {
            const int64_t w = FCanvas.TextWidth(Text), h = FCanvas.TextHeight(Text);
            if (FCentered) {
                const TRect& b = FCanvas.Bounds();
                // Each run is centred by itself on the canvas, whatever x the layout had reached:
                // between 0 and 200, a run 40 wide starts at 80.
                FX = (int64_t(b.Left) + b.Right) / 2 - w / 2;
            }
            // The first run on a new line sets the line height from the font and steps down by it,
            // so an ended line costs no height until text follows.
            if (FLineHeight == 0) {
                FLineHeight = FCanvas.FontHeight();
                FY += FLineHeight;
            } else if (h < FLineHeight && FScriptTops.empty()) {
                // Smaller text sits on the bottom of the line; sub- and superscripts keep the height
                // their tags gave them.
                FY += FLineHeight - h - 1;
            }
            if (FDraw && Visible(FX, FY, FX + w, FY + h))
                FCanvas.TextOut(Coordinate(FX), Coordinate(FY), Text);
            // Position and extent advance outside the drawing test, so hidden or merely measured
            // text counts in the size too.
            FX += w;
            FWidth = std::max(FWidth, FX);
            FLineHeight = std::max(FLineHeight, h);
            // The height covers every line drawn, not only the tallest one.
            FHeight = std::max({FHeight, FLineHeight, FY + h - FTop});
        }
        if (breakAfter) {
            // FY stays put here; the next run sees the 0 and makes the step down.
            FLineHeight = 0;
            FX = FLeft;
        }
    }

    void Picture(const std::string& Token) {
        std::string body = Token.substr(5);
        if (StartsWith(body, "\r\n"))
            body.erase(0, 2);
        if (!body.empty() && body.back() == '>')
            body.pop_back();
        // 0 stands for "not given" and is filled in later, from the picture or from the
        // placeholder's default.
        int width = 0, height = 0;
        std::string src;
        for (const TAttribute& a : SplitAttributes(body, false)) {
            const std::string name = UpperCase(a.Name);
            if (name == "WIDTH")
                width = std::clamp(StrToInt(a.Value), -kMaxPictureSide, kMaxPictureSide);
            else if (name == "HEIGHT")
                height = std::clamp(StrToInt(a.Value), -kMaxPictureSide, kMaxPictureSide);
            else if (name == "SRC")
                src = a.Value;
        }
        // A tag without a source draws nothing and moves nothing.
        if (src.empty())
            return;
        if (!src.empty() && src.front() == '"')
            src.erase(0, 1);
        if (!src.empty() && src.back() == '"')
            src.pop_back();

        std::unique_ptr<TGraphic> graphic =
            MarkupGraphicForExtension ? MarkupGraphicForExtension(UpperCase(ExtractFileExt(src))) : nullptr;
        TMemoryStream stream;
        bool shown = false;
        // The bytes are decoded only if a graphic exists for the extension, the load hook answers
        // false and the stream is not empty. Any other outcome leaves shown false and leads to the
        // placeholder.
        if (graphic && MarkupLoadPictureData && !MarkupLoadPictureData(src, stream) && stream.Size() > 0) {
            try {
                stream.SetPosition(0);
                graphic->LoadFromStream(stream);
                // Each side is settled on its own, without keeping the proportions: a picture of
                // 100 by 50 with WIDTH=200 is stretched to 200 by 50. Only the picture's own size
                // needs a cap here, as given sizes were clamped when read.
                const int w = width ? width : std::min(graphic->Width(), kMaxPictureSide);
                const int h = height ? height : std::min(graphic->Height(), kMaxPictureSide);
                if (FDraw && Visible(FX, FY, FX + w, FY + h)) {
                    const int x = Coordinate(FX), y = Coordinate(FY);
                    if (graphic->Width() == w && graphic->Height() == h)
                        FCanvas.DrawGraphic(x, y, graphic.get());
                    else
                        FCanvas.StretchDraw(TRect(x, y, x + w, y + h), graphic.get());
                }
                // The position moves only after loading and drawing have succeeded, so the
                // placeholder for a failed picture appears where the picture would have started.
                FX += w;
                FY += h;
                shown = true;
            } catch (const std::exception&) {
                shown = false;
            }
        }
        // The box is only drawn and does not move the position, so the text that follows starts at
        // the same point.
        if (!shown && FDraw)
            Placeholder(width ? width : 40, height ? height : 40);
    }

    void Placeholder(int w, int h) {
        if (!Visible(FX, FY, FX + w, FY + h))
            return;
        const int x = Coordinate(FX), y = Coordinate(FY);
        TPen* pen = FCanvas.Pen();
        pen->SetStyle(psSolid);
        pen->SetColor(0x0000FF);
        pen->SetWidth(1);
        FCanvas.Brush()->SetStyle(bsSolid);
        FCanvas.Brush()->SetColor(clWhite);
        FCanvas.Rectangle(x, y, x + w, y + h);
        // The diagonals end one pixel short of the far corner, on the last column and row of the
        // box.
        FCanvas.Line(x, y, x + w - 1, y + h - 1);
        FCanvas.Line(x, y + h - 1, x + w - 1, y);
    }

    TPlotCanvas& FCanvas;
    // FX and FY are the current position, FLeft the x each new line returns to, and FTop the start
    // from which the height is counted.
    int64_t FX, FY, FTop, FLeft;
    // The tallest text on the current line so far; 0 marks a line on which no text has been placed
    // yet.
    int64_t FLineHeight = 0;
    bool FCentered = false;
    bool FFontPushed = false;
    bool FPreviousPushed = false;
    bool FDraw;
    int64_t FWidth = 0, FHeight = 0; // reached so far
    std::vector<std::string> FStyleTags;
    // Holds complete font tags, not font objects. Size, heading, script, font and preformatted
    // tags share this one stack, so each of their closing tags restores the most recently saved
    // font, whichever tag saved it.
    std::vector<std::string> FFonts;
    std::vector<int64_t> FScriptTops;
};

} // namespace

TSize LayoutChartMarkup(TPlotCanvas& Canvas, int X, int Y, bool Draw, const std::string& Text) {
    // A new layout for each call starts with empty stacks and with centring off.
    TMarkupLayout layout(Canvas, X, Y, Draw);
    return layout.Run(Text);
}

void DrawChartMarkup(TPlotCanvas& Canvas, int X, int Y, const std::string& Text) {
    LayoutChartMarkup(Canvas, X, Y, true, Text);
}

TSize MeasureChartMarkup(TPlotCanvas& Canvas, const std::string& Text) {
    // Starting at 0, 0 makes the furthest x reached equal to the width of the text.
    return LayoutChartMarkup(Canvas, 0, 0, false, Text);
}

} // namespace chart
