/*
 * Checks the caption markup engine through its results and its pixels. Most tests hand a markup
 * string to DrawMarkupText, or to Measure, which calls it with MeasureOnly set, and compare
 * widths, heights, plain text or link data with sizes taken from the same canvas font. Painting
 * tests then read the page back by colour count or by the box of non-white pixels. Two offsets
 * recur in the expected numbers: painted text starts 1 pixel in from the rectangle, and a measured
 * line is 2 pixels wider than its text.
 */
#include "ui/markup/MarkupText.h"

#include <gtest/gtest.h>

#include <climits>

#include "MarkupTestUtil.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Stream.h"
#include "ui/markup/PictureContainer.h"

using namespace plat;
using namespace ui;
using namespace markuptest;

// Hex digits are read in pairs as red, green and blue, with missing pairs zero: #12 gives red 0x12
// and nothing else. Names match in any case but need their cl prefix, so "red" falls back to black
// like any value that is not understood.
TEST(MarkupText, ColourValues) {
    struct TCase {
        const char* Value;
        TColor Expected;
    } cases[] = {
        {"#FF0000", clRed},       {"#ff0000", clRed}, {"#0000FF", clBlue}, {"#123456", RGB(0x12, 0x34, 0x56)},
        {"#12", RGB(0x12, 0, 0)}, {"clred", clRed},   {"CLNAVY", clNavy},  {"clBtnFace", clBtnFace},
        {"clInfoBk", clInfoBk},   {"", clBlack},      {"red", clBlack},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MarkupColor(c.Value), c.Expected) << c.Value;
}

// Plain text is what remains once tags are gone and entities are replaced. An unknown tag vanishes
// alone, while a tag that never closes takes the rest of the text with it. A br tag and a CR LF
// pair each give one carriage return. Text inside z is hidden on the page but still part of the
// plain text, and a tag starting with # is kept as literal text without its brackets.
TEST(MarkupText, PlainTextOfTagsEntitiesAndBrokenTags) {
    TPage page;
    struct TCase {
        const char* Markup;
        const char* Plain;
    } cases[] = {
        {"<b>bold</b> and <i>italic</i>", "bold and italic"},
        {"&euro;&trade;&sect;&copy;&reg;&para;&permil;", "€™§©®¶‰"},
        {"&EURO; &Quot;q&quot;", "€ \"q\""},
        {"a&lt;b&gt;c&nbsp;d", "a<b>c d"},
        {"a<unknown>b", "ab"},
        {"a< space>b", "ab"},
        {"a< no end", "a"},
        {"text<", "text"},
        {"text<b", "text"},
        {"see <#tag> here", "see #tag here"},
        {"one<br>two", "one\rtwo"},
        {"one\r\ntwo", "one\rtwo"},
        {"in<z>visible</z>side", "invisibleside"},
        {"ünïcödé <b>ok</b>", "ünïcödé ok"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Measure(page.Canvas(), c.Markup, TRect(0, 0, 400, 200)).PlainText, c.Plain) << c.Markup;
}

TEST(MarkupText, HiddenAndBrokenTextTakesNoWidth) {
    TPage page;
    const int ab = Measure(page.Canvas(), "ab", TRect(0, 0, 400, 200)).MaxLineWidth;
    EXPECT_EQ(ab, page.Width("ab") + 2);
    // Each of these must measure exactly like "ab". The web picture takes no room either, as no
    // picture cache is given.
    for (const char* markup : {"a<z>hidden</z>b", "a<xyz>b", "ab<", "ab<x", "a<img src=\"http://x/y.png\">b"})
        EXPECT_EQ(Measure(page.Canvas(), markup, TRect(0, 0, 400, 200)).MaxLineWidth, ab) << markup;
}

TEST(MarkupText, AmpersandsFollowPrefixRulesUnlessTheTextHasASpacedOne) {
    TPage page;
    const TRect r(0, 0, 400, 200);
    // "&amp;" becomes a doubled ampersand: one shows, unless " & " turns prefix processing off.
    EXPECT_EQ(Measure(page.Canvas(), "a&amp;b", r).MaxLineWidth, page.Width("a&b") + 2);
    // Here the pair stays doubled, so the expected text holds three ampersands where the caption
    // shows "x &" and "a&&b".
    EXPECT_EQ(Measure(page.Canvas(), "x & a&amp;b", r).MaxLineWidth, page.Width("x & a&&b") + 2);
}

TEST(MarkupText, EmptyTextAndLineHeights) {
    TPage page;
    const int gh = page.Gh();
    // An empty caption still takes one line of height, but gets no 2-pixel margin in its width.
    TMarkupResult empty = Measure(page.Canvas(), "", TRect(0, 0, 100, 100));
    EXPECT_EQ(empty.TotalHeight, gh);
    EXPECT_EQ(empty.MaxLineWidth, 0);
    EXPECT_EQ(empty.LinkCount, 0);

    TMarkupOptions spaced;
    spaced.LineSpacing = 4;
    // The spacing is added to every line, the last included, hence three times and not twice.
    EXPECT_EQ(Measure(page.Canvas(), "a<br>b<br>c", TRect(0, 0, 100, 100), spaced).TotalHeight, 3 * (gh + 4));

    // Sub- and superscript make their line deeper and taller.
    const int plain = Measure(page.Canvas(), "H2O", TRect(0, 0, 100, 100)).TotalHeight;
    EXPECT_GT(Measure(page.Canvas(), "H<SUB>2</SUB>O", TRect(0, 0, 100, 100)).TotalHeight, plain);
    EXPECT_GT(Measure(page.Canvas(), "x<SUP>2</SUP>", TRect(0, 0, 100, 100)).TotalHeight, plain);

    // A text taller than the rectangle: measuring gives all of it, painting stops before a line that
    // does not fit.
    TMarkupResult painted;
    // With lines of 16 pixels the rectangle would be 24 high: the first line ends at 16 and fits,
    // the second would end at 32 and is not painted.
    DrawMarkupText(page.Canvas(), "a<br>b<br>c", TRect(0, 0, 100, gh + gh / 2), {}, painted);
    EXPECT_EQ(painted.TotalHeight, gh);
    EXPECT_EQ(Measure(page.Canvas(), "a<br>b<br>c", TRect(0, 0, 100, gh + gh / 2)).TotalHeight, 3 * gh);
}

// Small sizes are steps, not points: 1, 3 and 5 give 8, 12 and 16 points, while 20 is taken as
// points directly.
TEST(MarkupText, FontSizes) {
    TPage page;
    // Measures a plain x on a page of its own set to that point size, so the expected height does
    // not come from the font tag under test.
    auto heightAt = [&](int points) {
        TPage other;
        other.Canvas().Font()->SetSize(points);
        return Measure(other.Canvas(), "x", TRect(0, 0, 400, 200)).TotalHeight;
    };
    struct TCase {
        const char* Markup;
        int Points;
    } cases[] = {{"<font size=\"1\">x</font>", 8},
                 {"<font size=\"3\">x</font>", 12},
                 {"<font size=\"5\">x</font>", 16},
                 {"<font size=\"20\">x</font>", 20},
                 {"<font size=3>x</font>", 12}};
    // A line is never lower than the canvas's own font makes it, so the 8-point text on this
    // 10-point page takes the page's line height. The last case shows that the quotes may be left
    // out.
    for (const TCase& c : cases)
        EXPECT_EQ(Measure(page.Canvas(), c.Markup, TRect(0, 0, 400, 200)).TotalHeight,
                  std::max(heightAt(c.Points), page.Gh()))
            << c.Markup;
}

TEST(MarkupText, WordWrapping) {
    TPage page;
    const int abc = page.Width("abc"), gh = page.Gh();
    // Room for one word, its 2-pixel margin and 2 pixels more, so the second word has to wrap.
    const TRect oneWord(0, 0, abc + 4, 200);
    TMarkupResult two = Measure(page.Canvas(), "abc def", oneWord);
    EXPECT_EQ(two.TotalHeight, 2 * gh);
    // The space at which the line was broken is not part of its width.
    EXPECT_EQ(two.MaxLineWidth, abc + 2);

    // A word split by tags stays whole; a word wider than the line stays on its line.
    const TRect narrow(0, 0, page.Width("bo"), 200);
    // The rectangle is too narrow for "bold", yet the tag inside the word is no place to break it.
    EXPECT_EQ(Measure(page.Canvas(), "<b>b</b>old", narrow).TotalHeight, gh);
    EXPECT_EQ(Measure(page.Canvas(), "enormously", TRect(0, 0, 20, 200)).TotalHeight, gh);

    // Without word wrap the line is one run, cut with an ellipsis when it is too long.
    TMarkupOptions single;
    single.WordWrap = false;
    EXPECT_EQ(Measure(page.Canvas(), "abc def ghi", oneWord, single).TotalHeight, gh);
    TPage drawn;
    DrawMarkupText(drawn.Canvas(), "abcdefghijklmnopqrstuvwxyz", TRect(0, 0, 60, 40), single);
    // The ink must end inside the 60 pixels but beyond 40: the text is shortened to the space, not
    // dropped.
    EXPECT_LE(drawn.Ink(TRect(0, 0, 400, 200)).Right, 60);
    EXPECT_GT(drawn.Ink(TRect(0, 0, 400, 200)).Right, 40);
}

TEST(MarkupText, ParagraphAlignmentCarriesToLaterLines) {
    TPage page;
    const int gh = page.Gh();
    // "two" follows the closed paragraph and starts a new line, yet keeps the right alignment
    // until the next paragraph sets another.
    DrawMarkupText(page.Canvas(), "<p align=\"right\">one</p>two<br><p align=\"center\">three",
                   TRect(0, 0, 300, 200));
    // The ink is sought out to 400, beyond the rectangle's edge at 300, so text running over the
    // edge would be seen. Each check reads a band one line high.
    EXPECT_NEAR(page.Ink(TRect(0, 0, 400, gh)).Right, 300, 3);
    EXPECT_NEAR(page.Ink(TRect(0, gh, 400, 2 * gh)).Right, 300, 3);
    const TRect centred = page.Ink(TRect(0, 2 * gh, 400, 3 * gh));
    EXPECT_NEAR((centred.Left + centred.Right) / 2, 150, 4);
}

TEST(MarkupText, ListsPutBulletsAtTheLeftAndTextTwelvePixelsIn) {
    TPage page;
    const int gh = page.Gh();
    TMarkupResult result;
    DrawMarkupText(page.Canvas(), "<ul><li>one<li>two</ul>", TRect(0, 0, 300, 200), {}, result);
    EXPECT_EQ(result.TotalHeight, 3 * gh);
    for (int line : {1, 2}) {
        // The cut at 13 is the 1-pixel start plus the 12-pixel indent: bullets lie left of it,
        // item text right of it.
        const TRect bullet = page.Ink(TRect(0, line * gh, 13, (line + 1) * gh));
        const TRect text = page.Ink(TRect(13, line * gh, 300, (line + 1) * gh));
        EXPECT_FALSE(bullet.IsEmpty()) << line;
        EXPECT_LT(bullet.Left, 8) << line;
        EXPECT_GE(text.Left, 13) << line;
        EXPECT_LT(text.Left, 17) << line;
    }
}

TEST(MarkupText, LinksUnderThePointAreFoundWithThePaintedLayout) {
    TPage page;
    const std::string markup = "go <a href=\"x://one\">first</a> and <a href=\"mailto:two\">second</a>";
    const int gh = page.Gh();
    // A point inside the second link: the 1-pixel start, the text before the link, then half the
    // width of "sec".
    const int secondX = 1 + page.Width("go first and ") + page.Width("sec") / 2;
    TMarkupOptions hit;
    // A hit test runs the layout for the point X, Y and reports the link there without painting.
    hit.NoDraw = true;
    hit.X = secondX;
    hit.Y = gh / 2;
    TMarkupResult result;
    EXPECT_TRUE(DrawMarkupText(page.Canvas(), markup, TRect(0, 0, 400, 100), hit, result));
    EXPECT_EQ(result.LinkTarget, "mailto:two");
    // Links are numbered from 1 here; -1 means that no link lies under the point.
    EXPECT_EQ(result.LinkUnderPoint, 2);
    EXPECT_EQ(result.LinkCount, 2);
    EXPECT_NEAR(result.LinkRect.Left, 1 + page.Width("go first and "), 2);
    EXPECT_NEAR(result.LinkRect.Right, 1 + page.Width("go first and second"), 2);
    EXPECT_EQ(page.Ink(TRect(0, 0, 400, 100)), TRect()) << "a hit test draws nothing";

    // The same layout centred: the link moves with it.
    TMarkupOptions centred = hit;
    // Centring moves the line right by half the free width, so the point must move as far to stay
    // on the link. A text 199 pixels wide would shift by 100.
    const int shift = (399 - page.Width(std::string("go first and second"))) / 2;
    centred.X = secondX + shift;
    TMarkupResult moved;
    EXPECT_TRUE(DrawMarkupText(page.Canvas(), "<p align=\"center\">" + markup, TRect(0, 0, 400, 100), centred,
                               moved));
    EXPECT_EQ(moved.LinkUnderPoint, 2);

    TMarkupOptions miss = hit;
    // This point is in "go", before the first link.
    miss.X = 2;
    TMarkupResult none;
    EXPECT_FALSE(DrawMarkupText(page.Canvas(), markup, TRect(0, 0, 400, 100), miss, none));
    EXPECT_EQ(none.LinkUnderPoint, -1);

    TMarkupOptions painting = hit;
    painting.NoDraw = false;
    TMarkupResult painted;
    EXPECT_FALSE(DrawMarkupText(page.Canvas(), markup, TRect(0, 0, 400, 100), painting, painted))
        << "text links are found by hit tests, not by painting";
}

TEST(MarkupText, HoverOnlyUnderlinesTheHoveredLinkAndFocusNamesItsTarget) {
    const std::string markup = "<a href=\"one\">aaaa</a> <a href=\"two\">aaaa</a>";
    // Counts the pixel rows between x0 and x1 that look like an underline. Every row from the top
    // is scanned; the three-quarter threshold keeps letter strokes out, because they leave gaps.
    // Over 40 pixels a row needs 30 blue ones.
    auto underlineRows = [&](TPage& page, int x0, int x1) {
        // Rows below the letters' baseline that hold a run of blue as wide as the word.
        int rows = 0;
        for (int y = 0; y < page.Gh() + 2; ++y)
            rows += page.Count(TRect(x0, y, x1, y + 1), clBlue) >= (x1 - x0) * 3 / 4;
        return rows;
    };
    TPage page;
    const int word = page.Width("aaaa"), gap = page.Width(" ");
    TMarkupOptions options;
    options.HoverOnly = true;
    // The hovered link is numbered from 1 and the focused one counted from 0, so this hovers "two"
    // and focuses "one".
    options.HoverLinkNumber = 2;
    options.FocusLinkIndex = 0;
    TMarkupResult result;
    DrawMarkupText(page.Canvas(), markup, TRect(0, 0, 300, 100), options, result);
    EXPECT_EQ(result.FocusTarget, "one");
    // The spans start and end a pixel inside each word, so that a neighbour's edge does not count.
    EXPECT_EQ(underlineRows(page, 2, 1 + word - 1), 0);
    EXPECT_GE(underlineRows(page, 2 + word + gap, 1 + 2 * word + gap - 1), 1);
}

TEST(MarkupText, CanvasStateIsKeptAcrossACall) {
    TPage page;
    TCanvas& c = page.Canvas();
    // A brush colour unlike the page's white, so that a brush put back to a default instead of the
    // caller's would be noticed.
    c.Brush()->SetColor(clYellow);
    const std::string fontName = c.Font()->Name();
    // The font, bold and paragraph tags are left open on purpose: the canvas must be restored at
    // the end of the call, not by closing tags.
    DrawMarkupText(c,
                   "<font face=\"Courier New\" size=\"5\" color=\"clred\" bgcolor=\"#00ff00\"><b>x<e>y</e>"
                   "<a href=\"z\">l</a><p bgcolor=\"clblue\">p",
                   TRect(0, 0, 300, 200));
    EXPECT_EQ(c.Font()->Name(), fontName);
    EXPECT_EQ(c.Font()->Size(), 10);
    EXPECT_EQ(c.Font()->Style(), 0);
    EXPECT_EQ(c.Font()->Color(), clBlack);
    EXPECT_EQ(c.Brush()->Color(), clYellow);
    EXPECT_EQ(c.Brush()->Style(), bsSolid);
}

// An angle is a turn: any angle draws as the same angle modulo 360, however many digits it has.
TEST(MarkupText, RotationAnglesOfAnySizeDrawAsTheirTurn) {
    // Returns every pixel of a fresh page, row by row, so two angles match only if their whole
    // pictures do.
    auto draw = [](const std::string& angle) {
        TPage page;
        DrawMarkupText(page.Canvas(), "<r a=\"" + angle + "\">Rotated", TRect(100, 50, 300, 150));
        std::vector<TColor> pixels;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                pixels.push_back(page.At(x, y));
        return pixels;
    };
    // 2147483647 (where longer numbers stop) is 127 modulo 360.
    EXPECT_EQ(draw("2147483647"), draw("127"));
    EXPECT_EQ(draw("99999999999999999999"), draw("127"));
    // Negative angles keep their sign when reduced: -370 is one full turn beyond -10.
    EXPECT_EQ(draw("-370"), draw("-10"));
}

// Sizes and positions of any number of digits are bounded where they become pixels, so measuring a line
// after them adds up without overflowing and the result stays on the page's scale.
TEST(MarkupText, HugeSizesAndOffsetsMeasureToBoundedLines) {
    // The cases reach the pixel arithmetic by different ways: font size of either sign, an offset
    // tag, an indent tag and a paragraph indent.
    const char* cases[] = {
        "<font size=\"2000000000\">big</font> more", "<font size=\"-2000000000\">big</font> more",
        "a<of x=\"66666666666666630\">k</a> tail",   "a<in x=\"999999999\">k tail",
        "<p indent=\"2147483647\">indented</p>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        TPage page;
        TMarkupResult measured;
        TMarkupOptions options;
        options.MeasureOnly = true;
        DrawMarkupText(page.Canvas(), text, TRect(0, 0, 300, 200), options, measured);
        EXPECT_GT(measured.MaxLineWidth, 0);
        // The bound is 3 * 32767 = 98301, far below where an int sum would overflow.
        EXPECT_LE(measured.MaxLineWidth, 3 * SHRT_MAX);
        TMarkupResult drawn;
        // Painting takes the same values through the drawing code; it has no expectation of its
        // own and only has to finish.
        DrawMarkupText(page.Canvas(), text, TRect(0, 0, 300, 200), TMarkupOptions(), drawn);
    }
}

TEST(MarkupText, BrokenAndForeignPicturesDrawAndMeasureWithoutThem) {
    // A BMP signature and four zero bytes: the file is recognised by its start but ends long
    // before any picture.
    const std::string broken = WriteFile("not_a_picture.bmp", {'B', 'M', 0, 0, 0, 0});
    THTMLPictureCache cache;
    TPictureContainer container(nullptr);
    TPictureItem* bad = container.Items()->Add();
    bad->SetName("bad");
    TMemoryStream bytes;
    // The count of 14 covers the letters without the closing zero: a GIF signature followed by
    // text.
    bytes.WriteBuffer("GIF89a garbage", 14);
    // Writing leaves the position at the end; without the rewind the load would fail for lack of
    // bytes instead of for bad content.
    bytes.SetPosition(0);
    // The item stays in the container after the failed load, so the source "bad" below finds a
    // name without a usable picture.
    EXPECT_ANY_THROW(bad->Picture()->LoadFromStream(bytes));

    TMarkupOptions options;
    options.PictureCache = &cache;
    options.PictureContainer = &container;
    TPage page;
    const int ab = page.Width("ab") + 2;
    // The sources fail in different ways: a damaged file, a missing one, a device that never ends,
    // an unknown resource, an item without a picture, an unknown name, a web address and an index
    // with no image list.
    for (std::string src :
         {"FILE://" + broken, "FILE://" + broken + ".missing", std::string("FILE:///dev/zero"),
          std::string("RES://NO_SUCH_PICTURE"), std::string("bad"), std::string("missing"),
          std::string("https://example.com/x.png"), std::string("IDX:3"), std::string("")}) {
        SCOPED_TRACE(src);
        // Each source is used both in the line and as the body background, so both ways of loading
        // have to cope with it.
        const std::string markup = "a<img src=\"" + src + "\">b<body background=\"" + src + "\">";
        EXPECT_EQ(Measure(page.Canvas(), markup, TRect(0, 0, 300, 100), options).MaxLineWidth, ab);
        // Ink adds up from one case to the next, so the page is wiped before each is painted.
        page.Clear();
        EXPECT_NO_THROW(DrawMarkupText(page.Canvas(), markup, TRect(0, 0, 300, 100), options));
        EXPECT_NEAR(page.Ink(TRect(0, 0, 300, 100)).Right, ab, 2);
    }
    // The web picture is remembered, never fetched.
    THTMLPicture* web = cache.FindPicture("https://example.com/x.png");
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->Bytes().empty());
}

TEST(MarkupText, PicturesFromFilesAndContainersTakeTheirPlace) {
    const std::string red = WriteFile("red20.bmp", BmpBytes(20, 30, clRed));
    THTMLPictureCache cache;
    TPictureContainer container(nullptr);
    TPictureItem* item = container.Items()->Add();
    // The markup asks for "green", so container names are matched without regard to case.
    item->SetName("Green");
    item->Picture()->LoadFromFile(WriteFile("green.bmp", BmpBytes(10, 10, clLime)));
    TMarkupOptions options;
    options.PictureCache = &cache;
    options.PictureContainer = &container;

    TPage page;
    const std::string markup =
        "a<img src=\"FILE://" + red + "\">b<img src=\"green\" width=\"5\" height=\"4\">";
    TMarkupResult measured = Measure(page.Canvas(), markup, TRect(0, 0, 300, 100), options);
    // The first picture keeps its own 20 pixels, the second takes the 5 its tag asks for instead
    // of its own 10.
    EXPECT_EQ(measured.MaxLineWidth, page.Width("ab") + 20 + 5 + 2);
    // The tallest thing on the line sets its height, here the 30-pixel picture.
    EXPECT_EQ(measured.TotalHeight, 30);
    DrawMarkupText(page.Canvas(), markup, TRect(0, 0, 300, 100), options);
    const int x = 1 + page.Width("a");
    // The whole 20 by 30 area must be red, all 600 pixels, so nothing may overlap or clip the
    // picture.
    EXPECT_EQ(page.Count(TRect(x, 0, x + 20, 30), clRed), 20 * 30);
    // The second picture starts after the 1-pixel margin, both letters and the first picture.
    const int g = 1 + page.Width("ab") + 20;
    EXPECT_EQ(page.Count(TRect(g, 0, g + 5, 4), clLime), 5 * 4);
    // The count stays 1 after a measuring and a painting call, and the container's picture does
    // not enter the cache.
    EXPECT_EQ(cache.Count(), 1) << "the file is read once and kept";
}

TEST(MarkupText, LinkedPictureIsFoundByPaintingAndShowsItsAltPicture) {
    const std::string red = WriteFile("red10.bmp", BmpBytes(10, 10, clRed));
    const std::string blue = WriteFile("blue10.bmp", BmpBytes(10, 10, clBlue));
    THTMLPictureCache cache;
    TMarkupOptions options;
    options.PictureCache = &cache;
    // The point lies inside the 10 by 10 picture, so painting both reports the link and shows the
    // alt picture in place of the first.
    options.X = 5;
    options.Y = 5;
    const std::string markup =
        "<a href=\"pic\"><img src=\"FILE://" + red + "\" alt=\"FILE://" + blue + "\"></a>";
    TPage page;
    TMarkupResult result;
    EXPECT_TRUE(DrawMarkupText(page.Canvas(), markup, TRect(0, 0, 100, 100), options, result));
    EXPECT_EQ(result.LinkTarget, "pic");
    EXPECT_EQ(result.LinkUnderPoint, -1) << "a picture reports its target only";
    EXPECT_EQ(page.At(5, 5), clBlue);
    options.X = 50;
    // With the point outside, the repaint covers the blue picture with the red one again and finds
    // no link.
    EXPECT_FALSE(DrawMarkupText(page.Canvas(), markup, TRect(0, 0, 100, 100), options, result));
    EXPECT_EQ(page.At(5, 5), clRed);
}

TEST(MarkupText, PaintedMarksAndBackgrounds) {
    // The highlight is a system colour; it must be turned into its real RGB value before it can
    // equal a pixel.
    const TColor highlight = ColorToRGB(clHighlight);
    // Selected text drops its own font and background colours, and blinking text is gone while
    // BlinkOn is false; those cases expect none of the colour. The other minimums leave room for
    // glyphs: the yellow body must cover 300 * 100 - 2000 = 28000 pixels, the two-line paragraph 2
    // * 280 * 14 = 7840.
    struct TCase {
        const char* Markup;
        bool Selected;
        bool BlinkOn;
        TColor Colour;
        int AtLeast; // pixels of that colour; 0: none at all
    } cases[] = {
        {"<e>mistake</e>", false, true, clRed, 10},
        {"<font color=\"clred\">red</font>", false, true, clRed, 10},
        {"<font color=\"clred\">red</font>", true, true, clRed, 0},
        {"<font bgcolor=\"#00FF00\">on green</font>", false, true, clLime, 200},
        {"<hi>marked</hi>", false, true, highlight, 200},
        {"<body bgcolor=\"clyellow\">text", false, true, clYellow, 300 * 100 - 2000},
        {"<body bgcolor=\"clyellow\">text", true, true, clYellow, 0},
        {"<p bgcolor=\"clyellow\">one<br>two</p><br>three", false, true, clYellow, 2 * 280 * 14},
        {"plain <blink>blinking</blink>", false, true, clBlack, 100},
        {"<blink>blinking</blink>", false, false, clBlack, 0},
        {"<shad>shadow</shad>", false, true, clGray, 5},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Markup);
        TPage page;
        TMarkupOptions options;
        options.Selected = c.Selected;
        options.BlinkOn = c.BlinkOn;
        options.ShadowOffset = 2;
        DrawMarkupText(page.Canvas(), c.Markup, TRect(0, 0, 300, 100), options);
        // The whole page is counted, not just the rectangle, so for the zero cases stray paint
        // outside it fails too.
        const int count = page.Count(TRect(0, 0, 400, 200), c.Colour);
        if (c.AtLeast == 0)
            EXPECT_EQ(count, 0);
        else
            EXPECT_GE(count, c.AtLeast);
    }
}

TEST(MarkupText, HiddenTextAcrossALineBreakHidesExactlyItsPart) {
    TPage page;
    // The break inside the hidden part still starts a new line. "cd" is hidden at the end of the
    // first line and "ef" at the start of the second, so the widest line shows only "ab".
    TMarkupResult r = Measure(page.Canvas(), "ab<z>cd<br>ef</z>g", TRect(0, 0, 400, 200));
    EXPECT_EQ(r.PlainText, "abcd\refg");
    EXPECT_EQ(r.MaxLineWidth, page.Width("ab") + 2);
    EXPECT_EQ(r.TotalHeight, 2 * page.Gh());
    TPage drawn;
    DrawMarkupText(drawn.Canvas(), "ab<z>cd<br>ef</z>g", TRect(0, 0, 400, 200));
    const int gh = drawn.Gh();
    EXPECT_NEAR(drawn.Ink(TRect(0, 0, 400, gh)).Right, 1 + page.Width("ab"), 2);
    // "g" stands at the very start of its line: the hidden "ef" before it leaves no gap.
    EXPECT_NEAR(drawn.Ink(TRect(0, gh, 400, 2 * gh)).Right, 1 + page.Width("g"), 2);
}
