/*
 * Breaks a document's paragraphs into lines that fit a width, caches them per paragraph and stacks
 * them from top to bottom. Changes only mark what is out of date. Update then lays out the invalid
 * paragraphs and renumbers everything from the first dirty one, and it must run before lines are
 * looked up, hit-tested or drawn. Cached lines count positions and tops from the start of their
 * paragraph, so an edit further up moves them without a new layout. Line adds the paragraph's
 * position and top to give document values.
 */
#include "platform/ui/RichEditLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/FontManager.h"
#include "platform/rtl/StringUtils.h"

namespace plat {

namespace {
bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}
} // namespace

// Offsets are measured from Left and begin with 0, so a position outside the line gives the
// nearest end. Offsets points into the cached line, so a TRichLine must not outlive the next
// layout.
int TRichLine::XOf(int Pos) const {
    int k = std::clamp(Pos - Start, 0, static_cast<int>(Offsets->size()) - 1);
    return Left + (*Offsets)[k];
}

TRichLayout::TRichLayout(const TRichDocument& Doc, int PixelsPerInch)
    : FDoc(Doc), FPpi(PixelsPerInch > 0 ? PixelsPerInch : 96) {
    FParas.resize(Doc.ParagraphCount());
}

TRichLayout::~TRichLayout() = default;

void TRichLayout::SetWidth(int Width, bool Wrap) {
    Width = std::max(1, Width);
    if (Width == FWidth && Wrap == FWrap)
        return;
    FWidth = Width;
    FWrap = Wrap;
    InvalidateAll();
}

void TRichLayout::InvalidateAll() {
    FParas.assign(FDoc.ParagraphCount(), TParaLayout());
    FMetrics.clear();
    FFirstDirty = 0;
}

// Takes the range that the document reports and puts fresh entries in its place. With First 4,
// OldCount 1 and NewCount 3, paragraphs 4 to 6 are new, 3 and 7 are laid out again, and the dirty
// mark falls to 3 unless it was already lower.
void TRichLayout::ParagraphsChanged(int First, int OldCount, int NewCount) {
    First = std::clamp(First, 0, static_cast<int>(FParas.size()));
    OldCount = std::clamp(OldCount, 0, static_cast<int>(FParas.size()) - First);
    FParas.erase(FParas.begin() + First, FParas.begin() + First + OldCount);
    FParas.insert(FParas.begin() + First, NewCount, TParaLayout());
    // Neighbours can change too: the height of an empty last paragraph follows the text before it.
    if (First > 0)
        FParas[First - 1].Valid = false;
    if (First + NewCount < static_cast<int>(FParas.size()))
        FParas[First + NewCount].Valid = false;
    FFirstDirty = std::min(FFirstDirty, std::max(0, First - 1));
}

void TRichLayout::SelectFont(TCanvas& Canvas, const TCharFormat& Format, int PixelsPerInch) {
    TFont* font = Canvas.Font();
    font->SetName(Format.Name);
    // Half points are 1/144 inch, so 16 of them at 96 pixels per inch give 10.67, rounded to 11.
    // The minus sign asks for a character height instead of a cell height, and the minimum of 1
    // avoids 0, which would mean a default size.
    font->SetHeight(-std::max(1, static_cast<int>(std::lround(Format.HalfPoints * PixelsPerInch / 144.0))));
    font->SetStyle(Format.Style);
    font->SetColor(Format.Color);
    font->SetCharset(Format.Charset);
}

const TRichLayout::TFontMetrics& TRichLayout::Metrics(TCanvas& Canvas, const TCharFormat& Format) {
    TCharFormat key = Format;
    // Colour has no effect on the metrics, so formats that differ only in colour share an entry. A
    // miss selects this key into the canvas, so callers have to select their own font afterwards.
    key.Color = clBlack;
    auto it = FMetrics.find(key);
    if (it != FMetrics.end())
        return it->second;
    SelectFont(Canvas, key, FPpi);
    TTextMetric tm;
    Canvas.Handle()->GetTextMetrics(tm);
    return FMetrics.emplace(key, TFontMetrics{tm.tmAscent, tm.tmDescent}).first->second;
}

void TRichLayout::LayoutParagraph(int Para, TCanvas& Canvas) {
    TParaLayout& out = FParas[Para];
    out = TParaLayout();
    out.Valid = true;
    int s = FDoc.ParagraphStart(Para), e = FDoc.ParagraphEnd(Para);
    int n = e - s;
    // ParagraphEnd gives Length() for the last paragraph, so an end before that is the position of
    // a real break.
    bool hasBreak = e < FDoc.Length();
    const std::u32string& chars = FDoc.Chars();
    const TParaFormat& pf = FDoc.ParaFormat(Para);

    // Advance of every character, measured a run of one format at a time.
    std::vector<int> advance(n, 0);
    std::vector<TShapedGlyph> glyphs;
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && FDoc.FormatIdAt(s + j) == FDoc.FormatIdAt(s + i))
            ++j;
        SelectFont(Canvas, FDoc.FormatAt(s + i), FPpi);
        std::string utf8;
        // The shaper reports clusters as byte offsets, and this maps them back to characters.
        // Bytes inside a character hold -1: "aéb" gives 0, 1, -1, 2.
        std::vector<int> byteToChar;
        for (int k = i; k < j; ++k) {
            size_t before = utf8.size();
            // A tab is shaped as a space only to keep the text whole. Its real width depends on
            // where it stands and is worked out during line breaking.
            AppendUtf8(utf8, chars[s + k] == '\t' ? U' ' : chars[s + k]);
            byteToChar.resize(utf8.size(), -1);
            byteToChar[before] = k;
        }
        glyphs.clear();
        Canvas.Handle()->RealizedFont()->Shape(utf8, glyphs);
        for (const TShapedGlyph& g : glyphs) {
            int c = g.Cluster >= 0 && g.Cluster < static_cast<int>(byteToChar.size()) ? byteToChar[g.Cluster]
                                                                                      : -1;
            // A cluster that points inside a character is walked back to the byte where that
            // character starts.
            for (int b = g.Cluster; c < 0 && b > 0; --b)
                c = byteToChar[b - 1];
            if (c >= 0)
                advance[c] += g.Advance;
        }
        i = j;
    }

    // Tab stops are half an inch apart, 48 pixels at 96 per inch.
    int tabStop = std::max(1, FPpi / 2);
    int right = Px(pf.RightIndent);
    int top = 0;
    int lineStart = 0;
    while (true) {
        bool first = lineStart == 0;
        int indent = Px(pf.LeftIndent + (first ? pf.FirstIndent : 0));
        int avail = std::max(1, FWidth - indent - right);
        TParaLine line;
        line.Start = lineStart;
        line.Offsets.push_back(0);
        int x = 0;
        int i = lineStart;
        int blankEnd = -1; // a wrap may fall after a run of blanks
        int wrapAt = -1;
        while (i < n) {
            char32_t c = chars[s + i];
            // Stops are counted from the edge of the text area, indent included. With an indent of
            // 10, x at 50 and stops 48 apart, the tab is 48 - 12 = 36 wide.
            int w = c == '\t' ? tabStop - ((indent + x) % tabStop) : advance[i];
            // A line takes at least one character even if it is too wide, or the outer loop would
            // never advance. Blanks do not cause a wrap but hang over the edge.
            if (FWrap && i > lineStart && !IsBlank(c) && x + w > avail) {
                // Wraps after the last run of blanks, or inside the word if the line has none.
                // With 10 pixels a character and 50 available, "abc defg" overflows at "e" and
                // wraps at 4, before "d".
                wrapAt = blankEnd > lineStart ? blankEnd : i;
                break;
            }
            x += w;
            line.Offsets.push_back(x);
            ++i;
            if (IsBlank(c))
                blankEnd = i;
        }
        if (wrapAt >= 0) {
            // Drops the offsets of characters that move to the next line. A wrap at 4 keeps five
            // offsets, for positions 0 to 4.
            line.Offsets.resize(wrapAt - lineStart + 1);
            line.End = line.Next = wrapAt;
        } else {
            line.End = n;
            // Next steps over the break, which belongs to no line's text. The extra offset is the
            // position behind the break, one break width further on.
            line.Next = hasBreak ? n + 1 : n;
            line.Offsets.push_back(line.Offsets.back() + BreakWidth());
        }
        int visibleEnd = line.End;
        // Trailing blanks stay in the line but not in its width, so right and centred alignment go
        // by the visible text.
        while (visibleEnd > line.Start && IsBlank(chars[s + visibleEnd - 1]))
            --visibleEnd;
        line.Width = line.Offsets[visibleEnd - line.Start];
        int ascent = 0, descent = 0;
        // Mixed formats share one baseline: the line takes the largest ascent and the largest
        // descent, which may come from different runs.
        for (int k = line.Start; k < line.End;) {
            int j = k + 1;
            while (j < line.End && FDoc.FormatIdAt(s + j) == FDoc.FormatIdAt(s + k))
                ++j;
            const TFontMetrics& m = Metrics(Canvas, FDoc.FormatAt(s + k));
            ascent = std::max(ascent, m.Ascent);
            descent = std::max(descent, m.Descent);
            k = j;
        }
        if (line.End == line.Start) {
            // An empty line is as high as its break, or as the text typed there.
            const TFontMetrics& m =
                Metrics(Canvas, hasBreak ? FDoc.FormatAt(e) : FDoc.FormatForInsertAt(FDoc.Length()));
            ascent = m.Ascent;
            descent = m.Descent;
        }
        line.Top = top;
        line.Height = std::max(1, ascent + descent);
        line.Baseline = ascent;
        // Negative when a single character is wider than the space; the line then stays at its
        // indent whatever the alignment.
        int slack = avail - line.Width;
        line.Left = indent;
        if (slack > 0 && pf.Alignment == taRightJustify)
            line.Left += slack;
        else if (slack > 0 && pf.Alignment == taCenter)
            line.Left += slack / 2;
        top += line.Height;
        int next = line.Next;
        out.Lines.push_back(std::move(line));
        if (wrapAt < 0)
            break;
        lineStart = next;
    }
    out.Height = top;
}

void TRichLayout::Update(TCanvas& Measure) {
    int count = FDoc.ParagraphCount();
    // A different count means the cached entries no longer match the paragraphs one to one, so
    // everything is laid out again.
    if (static_cast<int>(FParas.size()) != count) {
        FParas.assign(count, TParaLayout());
        FFirstDirty = 0;
    }
    if (FFirstDirty >= count && static_cast<int>(FParaTop.size()) == count)
        return;
    // What lies before the first change stays as it is: appending costs only what was appended.
    int from = std::min({FFirstDirty, count, static_cast<int>(FParaTop.size())});
    FParaTop.resize(count);
    FParaFirstLine.resize(count);
    FWidestUpTo.resize(count);
    if (from == 0)
        FIndex.clear();
    else
        FIndex.resize(FParaFirstLine[from - 1] + FParas[from - 1].Lines.size());
    int top = from > 0 ? FParaTop[from - 1] + FParas[from - 1].Height : 0;
    int widest = from > 0 ? FWidestUpTo[from - 1] : 0;
    for (int p = from; p < count; ++p) {
        // A paragraph that is still valid keeps its lines; only its top and first line number are
        // set again.
        if (!FParas[p].Valid)
            LayoutParagraph(p, Measure);
        FParaTop[p] = top;
        FParaFirstLine[p] = static_cast<int>(FIndex.size());
        const TParaLayout& pl = FParas[p];
        int right = Px(FDoc.ParaFormat(p).RightIndent);
        for (int l = 0; l < static_cast<int>(pl.Lines.size()); ++l) {
            FIndex.emplace_back(p, l);
            widest = std::max(widest, pl.Lines[l].Left + pl.Lines[l].Width + right);
        }
        // The widest line up to and including each paragraph is stored, so a later update can
        // resume from any paragraph without looking at the earlier ones.
        FWidestUpTo[p] = widest;
        top += pl.Height;
    }
    FHeight = top;
    FContentWidth = widest;
    FFirstDirty = kClean;
}

TRichLine TRichLayout::Line(int Index) const {
    // Needs at least one line, which Update ensures: a document has at least one paragraph and
    // each paragraph gets at least one line.
    Index = std::clamp(Index, 0, LineCount() - 1);
    auto [p, l] = FIndex[Index];
    const TParaLine& pl = FParas[p].Lines[l];
    int base = FDoc.ParagraphStart(p);
    TRichLine r;
    r.Para = p;
    r.Start = base + pl.Start;
    r.End = base + pl.End;
    r.Next = base + pl.Next;
    r.Top = FParaTop[p] + pl.Top;
    r.Height = pl.Height;
    r.Baseline = pl.Baseline;
    r.Left = pl.Left;
    r.Width = pl.Width;
    r.Offsets = &pl.Offsets;
    r.LastOfPara = l + 1 == static_cast<int>(FParas[p].Lines.size());
    return r;
}

int TRichLayout::LineOfPos(int Pos) const {
    int p = FDoc.ParagraphOf(Pos);
    int rel = Pos - FDoc.ParagraphStart(p);
    const auto& lines = FParas[p].Lines;
    int l = 0;
    // A position where a line wraps belongs to the line that starts there: with lines starting at
    // 0 and 4, position 4 is on the second.
    while (l + 1 < static_cast<int>(lines.size()) && lines[l + 1].Start <= rel)
        ++l;
    return FParaFirstLine[p] + l;
}

int TRichLayout::LineAtY(int Y) const {
    if (FIndex.empty())
        return 0;
    // Finds the last paragraph whose top is not below Y. A Y above the text gives the first line
    // and one below it the last.
    auto it = std::upper_bound(FParaTop.begin(), FParaTop.end(), Y);
    int p = std::max(0, static_cast<int>(it - FParaTop.begin()) - 1);
    const auto& lines = FParas[p].Lines;
    int l = 0;
    while (l + 1 < static_cast<int>(lines.size()) && FParaTop[p] + lines[l + 1].Top <= Y)
        ++l;
    return FParaFirstLine[p] + l;
}

int TRichLayout::PosAt(int LineIndex, int X) const {
    TRichLine line = Line(LineIndex);
    // A wrapped line's own positions stop before the wrap, which is where the next line starts.
    int last = line.LastOfPara ? line.End : std::max(line.Start, line.Next - 1);
    int best = line.Start;
    for (int pos = line.Start + 1; pos <= last; ++pos) {
        // The caret goes to the nearer side of a character. Between edges at 10 and 20 the middle
        // is 15, so X 14 stays before the character and X 15 goes after it.
        int mid = (line.XOf(pos - 1) + line.XOf(pos) + 1) / 2;
        if (X < mid)
            break;
        best = pos;
    }
    return best;
}

void TRichLayout::DrawLine(TCanvas& Canvas, int LineIndex, int OriginX, int OriginY, int SelStart, int SelEnd,
                           const TDrawColors& Colors) {
    TRichLine line = Line(LineIndex);
    int y = OriginY + line.Top;
    const std::u32string& chars = FDoc.Chars();
    int a = std::max(SelStart, line.Start);
    int b = std::min(SelEnd, line.End);
    // A selection that runs past the line's end covers its break too, shown as a strip one break
    // width wide. This lets a selected empty line be seen.
    bool breakSelected = line.HasBreak() && SelStart <= line.End && SelEnd > line.End;
    if (a < b || breakSelected) {
        int x1 = OriginX + line.XOf(a);
        int x2 = OriginX + (breakSelected ? line.XOf(line.End) + BreakWidth() : line.XOf(b));
        Canvas.Brush()->SetStyle(bsSolid);
        Canvas.Brush()->SetColor(Colors.SelectionBack);
        Canvas.FillRect(TRect(x1, y, x2, y + line.Height));
    }
    Canvas.Brush()->SetStyle(bsClear);
    for (int k = line.Start; k < line.End;) {
        bool selected = k >= SelStart && k < SelEnd;
        int j = k + 1;
        // A piece ends where the format changes, at an edge of the selection or at a tab. Tabs are
        // not drawn: the next piece starts at its own offset, which leaves the gap.
        while (j < line.End && FDoc.FormatIdAt(j) == FDoc.FormatIdAt(k) &&
               (j >= SelStart && j < SelEnd) == selected && chars[j] != '\t' && chars[k] != '\t')
            ++j;
        if (chars[k] != '\t') {
            const TCharFormat& f = FDoc.FormatAt(k);
            // Selected text takes the selection colour even when disabled. A Disabled of clNone
            // means that characters keep their own colours.
            TColor color = selected                    ? Colors.SelectionText
                           : Colors.Disabled != clNone ? Colors.Disabled
                                                       : f.Color;
            // Asked for before SelectFont, because Metrics may leave another font selected in the
            // canvas.
            int ascent = Metrics(Canvas, f).Ascent;
            SelectFont(Canvas, f, FPpi);
            Canvas.Font()->SetColor(color);
            std::string text = Utf8Encode(std::u32string_view(chars).substr(k, j - k));
            // Text is placed by its top, so each piece is lowered by the difference in ascents to
            // share the baseline: with a baseline of 15, a piece of ascent 11 starts 4 pixels
            // down.
            Canvas.TextOut(OriginX + line.XOf(k), y + line.Baseline - ascent, text);
        }
        k = j;
    }
    Canvas.Brush()->SetStyle(bsSolid);
}

} // namespace plat
