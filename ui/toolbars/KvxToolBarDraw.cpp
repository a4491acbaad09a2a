/*
 * Paints the parts of a toolbar on a canvas: colour arithmetic, banded gradients, window glyphs,
 * outlines, captions and button faces, plus a filter for a list of controls. The drawing splits
 * into plain canvas calls for bands, glyphs and flat fills, and GDI+ objects for anti-aliased
 * outlines and text. Colours are resolved to RGB before their channels are taken apart, and
 * fractional results are rounded through one helper. The functions keep no state between calls,
 * but they leave pen, brush and font settings behind on the canvas, so a caller sets what it needs
 * before its own next drawing.
 */
#include "ui/toolbars/KvxToolBarDraw.h"

#include <algorithm>
#include <array>

#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Screen.h"

namespace ui::toolbar {

using namespace plat;

namespace {

int Rnd(double V) {
    return static_cast<int>(plat::Round(V));
}

// Red sits in the lowest byte, green above it and blue on top: 0xE4AD89 has red 0x89, green 0xAD
// and blue 0xE4.
int RedOf(TColor C) {
    return static_cast<int>(C & 0xFF);
}
int GreenOf(TColor C) {
    return static_cast<int>((C >> 8) & 0xFF);
}
int BlueOf(TColor C) {
    return static_cast<int>((C >> 16) & 0xFF);
}
// Clamping keeps one channel from spilling into the next: a green of 256 shifted by 8 would
// otherwise turn up as a blue of 1.
TColor MakeColor(int R, int G, int B) {
    const auto clamp = [](int V) { return static_cast<TColor>(std::clamp(V, 0, 255)); };
    return clamp(R) | (clamp(G) << 8) | (clamp(B) << 16);
}

// System colours are indexes rather than channel values, so they are resolved before Channel sees
// them. Channel may return a value out of range, since MakeColor clamps it.
template <class F> TColor PerChannel(TColor C, F Channel) {
    const TColor rgb = ColorToRGB(C);
    return MakeColor(Channel(RedOf(rgb)), Channel(GreenOf(rgb)), Channel(BlueOf(rgb)));
}

// The GDI+ font of a TFont, falling back to Arial for a family the system lacks.
struct TGdipFont {
    // Strike-out is opt-in: DrawGdipCaption asks for it, while the wide caption and the button
    // face leave it out even when the font has it.
    TGdipFont(const TFont& Font, bool StrikeOut) : Family(CreateGdipFontFamily(Font.Name())) {
        int style = 0;
        if (Font.Style() & fsBold)
            style |= 1;
        if (Font.Style() & fsItalic)
            style |= 2;
        if (Font.Style() & fsUnderline)
            style |= 4;
        if (StrikeOut && (Font.Style() & fsStrikeOut))
            style |= 8;
        Object = std::make_unique<TGPFont>(Family.get(), static_cast<float>(Font.Size()), style, 3);
    }
    // Declared ahead of Object so that it is destroyed after the font built from it.
    std::unique_ptr<TGPFontFamily> Family;
    std::unique_ptr<TGPFont> Object;
};

// Also used for the vertical sense of GDI+ alignment values, where 1 is the middle; a value
// outside the two cases counts as left.
int StringAlignment(TAlignment Alignment) {
    switch (Alignment) {
    case taRightJustify:
        return 2;
    case taCenter:
        return 1;
    default:
        return 0;
    }
}

// Rounds the size apart from the position, so a width does not change with where the box lies. X
// 10.4 with width 20.4 gives 10 to 30, though the true right edge, 30.8, would round to 31.
TRect RoundBox(const TGdipRectF& Box) {
    const int left = Rnd(Box.X);
    const int top = Rnd(Box.Y);
    return {left, top, left + Rnd(Box.Width), top + Rnd(Box.Height)};
}

// Drops the last whole character of UTF-8 text.
void PopCharacter(std::string& Text) {
    while (!Text.empty()) {
        const auto byte = static_cast<unsigned char>(Text.back());
        Text.pop_back();
        // Bytes of the form 10xxxxxx continue a character, so popping goes on until the lead byte
        // is gone. For C3 A9 the first pass removes A9 and goes on, the second removes C3 and
        // stops.
        if ((byte & 0xC0) != 0x80)
            return;
    }
}

// Counts bytes, with At on a lead byte. The result is at least 1, so a loop that advances by it
// always moves on, even over malformed text.
size_t CharacterLength(const std::string& Text, size_t At) {
    size_t n = 1;
    while (At + n < Text.size() && (static_cast<unsigned char>(Text[At + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// LineTo stops short of its end point, as GDI lines do, so callers give an end one pixel past the
// last one they want painted.
void Stroke(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) {
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
}

} // namespace

// ---- Colours --------------------------------------------------------------------------------------------

TColor BlendColor(TColor Color1, TColor Color2, int Percent) {
    // At either end the colour comes back as it was passed, so a system colour stays one; in
    // between the result is plain RGB.
    if (Percent >= 100)
        return Color1;
    if (Percent <= 0)
        return Color2;
    const TColor c1 = ColorToRGB(Color1);
    const TColor c2 = ColorToRGB(Color2);
    const double p = Percent / 100.0;
    // Percent is the share of Color1: at 25, channels of 200 and 100 mix to 50 + 75 = 125.
    const auto mix = [p](int A, int B) { return Rnd(p * A + (1 - p) * B); };
    return MakeColor(mix(RedOf(c1), RedOf(c2)), mix(GreenOf(c1), GreenOf(c2)), mix(BlueOf(c1), BlueOf(c2)));
}

// Each channel keeps 100 - Percent of its value: 200 darkened by 20 gives 160. Above 100 percent
// the product turns negative and is clamped to black.
TColor DarkenColor(TColor Color, int Percent) {
    return PerChannel(Color, [Percent](int C) { return Rnd(C * (100 - Percent) / 100.0); });
}

TColor AdjustBrightness(TColor Color, int Amount) {
    // Scaling cannot move a channel off 0, so such a channel takes a positive Amount directly: 0
    // with 40 gives 40. The others are scaled by 100 + Amount percent, capped at 100: 200 with -30
    // gives 140.
    return PerChannel(Color, [Amount](int C) {
        if (C == 0)
            return std::max(0, Amount);
        return Rnd(C * std::min(100, 100 + Amount) / 100.0);
    });
}

// ---- Classic drawing ------------------------------------------------------------------------------------

void DrawBandGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R,
                      bool Horizontal) {
    // One pixel is held back along the gradient because each band below is drawn one pixel longer
    // than its rounded size.
    TRect r = R;
    if (Horizontal)
        --r.Right;
    else
        --r.Bottom;
    // A negative count would paint nothing at all; one band is the nearest sound reading.
    Steps = std::max(Steps, 1);
    const TColor from = ColorToRGB(FromColor);
    const TColor to = ColorToRGB(ToColor);
    // The difference is divided by Steps and the last band has index Steps - 1, so ToColor itself
    // is not quite reached: from 0 to 200 in 40 steps the channel grows by 5 and ends at 195.
    const double dr = (RedOf(to) - RedOf(from)) / static_cast<double>(Steps);
    const double dg = (GreenOf(to) - GreenOf(from)) / static_cast<double>(Steps);
    const double db = (BlueOf(to) - BlueOf(from)) / static_cast<double>(Steps);
    const double band = (Horizontal ? r.Right - r.Left : r.Bottom - r.Top) / static_cast<double>(Steps);
    Canvas.Pen()->SetStyle(psSolid);
    Canvas.Brush()->SetStyle(bsSolid);
    for (int i = 0; i < Steps; ++i) {
        const TColor c =
            MakeColor(RedOf(from) + Rnd(i * dr), GreenOf(from) + Rnd(i * dg), BlueOf(from) + Rnd(i * db));
        // Rectangle outlines with the pen and fills with the brush, so both need the band's colour
        // or each band would show a frame.
        Canvas.Pen()->SetColor(c);
        Canvas.Brush()->SetColor(c);
        // The offset is rounded from the exact product, so rounding errors do not add up. For a
        // height of 100 and 40 steps a band is 99 / 40 = 2.475; the last starts at 97 and ends at
        // 97 + 2 + 1 = 100, the bottom edge.
        const int offset = Rnd(i * band);
        if (Horizontal)
            Canvas.Rectangle(r.Left + offset, r.Top, r.Left + offset + Rnd(band) + 1, R.Bottom);
        else
            Canvas.Rectangle(r.Left, r.Top + offset, R.Right, r.Top + offset + Rnd(band) + 1);
    }
}

// Split is the distance from R.Top to the start of the mirror part, not a canvas coordinate. A
// BorderColor of clNone leaves out the outline.
void DrawVistaGradient(TCanvas& Canvas, const TRect& R, int Split, TColor ColorFrom, TColor ColorTo,
                       TColor MirrorFrom, TColor MirrorTo, TColor BorderColor, int Radius) {
    // The upper part reaches one row into the lower one, which is painted second and covers that
    // row, so no gap can show at the split.
    DrawBandGradient(Canvas, ColorFrom, ColorTo, 40, TRect(R.Left, R.Top, R.Right, R.Top + Split + 1), false);
    DrawBandGradient(Canvas, MirrorFrom, MirrorTo, 40, TRect(R.Left, R.Top + Split, R.Right, R.Bottom),
                     false);
    if (BorderColor == clNone)
        return;
    TGPGraphics g(Canvas);
    g.SetSmoothingMode(4);
    TGPPen pen(MakeGdipColor(BorderColor), 1);
    if (Radius > 0)
        DrawRoundRectPath(g, pen, R.Left, R.Top, R.Width() - 1, R.Height() - 1, Radius);
    else
        DrawRectPath(g, pen, R.Left, R.Top, R.Width() - 1, R.Height() - 1);
}

// Adding the size before halving yields the right and bottom edges: 0 to 100 with Width 20 gives
// 60, hence 40 to 60. A size larger than R is not cut and sticks out on both sides.
void CenterRect(TRect& R, int Width, int Height) {
    const int cx = (R.Left + R.Right + Width) / 2;
    const int cy = (R.Top + R.Bottom + Height) / 2;
    R = TRect(cx - Width, cy - Height, cx, cy);
}

// Outlines a narrow box around the line, two sides in each colour; Raised swaps the colours. The
// position across the line comes from P1 alone: P2.X is not read for a vertical grip, nor P2.Y for
// a horizontal one.
void DrawGripLine(TCanvas& Canvas, TPoint P1, TPoint P2, bool Raised, bool Vertical) {
    const TColor first = Raised ? clWhite : clBtnShadow;
    const TColor second = Raised ? clBtnShadow : clWhite;
    Canvas.Pen()->SetColor(first);
    if (Vertical) {
        const int x = P1.X;
        Canvas.MoveTo(x - 1, P1.Y - 1);
        Canvas.LineTo(x - 1, P2.Y);
        Canvas.LineTo(x + 1, P2.Y);
        Canvas.Pen()->SetColor(second);
        // Starts on the corner where the first colour's last line ended, which that line left
        // unpainted.
        Canvas.MoveTo(x + 1, P2.Y);
        Canvas.LineTo(x + 1, P1.Y);
        Canvas.LineTo(x - 1, P1.Y);
    } else {
        const int y = P1.Y;
        Canvas.MoveTo(P1.X - 1, y + 1);
        Canvas.LineTo(P1.X - 1, y - 1);
        Canvas.LineTo(P2.X + 1, y - 1);
        Canvas.Pen()->SetColor(second);
        Canvas.MoveTo(P2.X + 1, y - 1);
        Canvas.LineTo(P2.X + 1, y + 1);
        Canvas.LineTo(P1.X, y + 1);
    }
}

void DrawHotkeyText(TCanvas& Canvas, const std::string& Text, TPoint P) {
    // Where the hotkey lands in the stripped text: "&&" stands for one "&", the last "&x" marks x, and a
    // trailing "&" marks nothing.
    size_t visible = 0;
    // A byte offset into the stripped text. In "A&&B&C" the count is 1 after A, 2 after the
    // doubled sign and 3 after B, so the mark lands on C, at index 3 of "A&BC".
    size_t hotAt = std::string::npos;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] == '&') {
            if (i + 1 < Text.size() && Text[i + 1] == '&') {
                ++visible;
                i += 2;
                continue;
            }
            if (i + 1 < Text.size())
                hotAt = visible;
            ++i;
            continue;
        }
        // Steps over whole characters, so the offset cannot land inside a multi-byte one.
        const size_t n = CharacterLength(Text, i);
        visible += n;
        i += n;
    }
    const std::string shown = StripHotkey(Text);
    Canvas.TextOut(P.X, P.Y, shown);
    // StripHotkey does its own parsing, so the offset is checked against its result; substr throws
    // when it starts beyond the end.
    if (hotAt == std::string::npos || hotAt >= shown.size())
        return;
    const int h = Canvas.TextHeight(shown);
    // Text widths become distances down the canvas and the height a distance to the left, which
    // fits a font that runs downwards. The font's angle is not set here; it has to be on the
    // canvas already.
    const int a = Canvas.TextWidth(shown.substr(0, hotAt));
    const int b = Canvas.TextWidth(shown.substr(hotAt, CharacterLength(shown, hotAt)));
    Canvas.Pen()->SetColor(Canvas.Font()->Color());
    Stroke(Canvas, P.X - h + 1, P.Y + a, P.X - h + 1, P.Y + a + b);
}

void DrawCrossGlyph(TCanvas& Canvas, const TRect& R, TColor Color, int Size) {
    // A third of the spare room goes before the glyph, not half: a width of 20 and a Size of 8 put
    // it 4 pixels in, with 8 left over.
    const int x0 = R.Left + (R.Width() - Size) / 3;
    const int y0 = R.Top + (R.Height() - Size) / 3;
    Canvas.Pen()->SetColor(Color);
    // Each diagonal is drawn twice, the second stroke starting one pixel further right, to make it
    // thicker.
    Stroke(Canvas, x0, y0 + Size, x0 + Size + 1, y0);
    Stroke(Canvas, x0 + 1, y0 + Size, x0 + Size, y0);
    Stroke(Canvas, x0, y0 + 1, x0 + Size + 1, y0 + Size + 1);
    Stroke(Canvas, x0 + 1, y0 + 1, x0 + Size, y0 + Size);
}

// The unnamed flag is not read, here or in the two glyphs below; the bar is two rows thick and
// starts at mid-height.
void DrawMinimizeGlyph(TCanvas& Canvas, const TRect& R, TColor Color, bool) {
    const int x0 = R.Left + (R.Width() - 8) / 3 - 6;
    const int y = R.Top + R.Height() / 2;
    Canvas.Pen()->SetColor(Color);
    Stroke(Canvas, x0, y, x0 + 6, y);
    Stroke(Canvas, x0, y + 1, x0 + 6, y + 1);
}

void DrawMaximizeGlyph(TCanvas& Canvas, const TRect& R, TColor Color, bool) {
    const int x0 = R.Left + (R.Width() - 8) / 3;
    const int y0 = R.Top + (R.Height() - 8) / 3;
    Canvas.Pen()->SetColor(Color);
    Stroke(Canvas, x0, y0 + 1, x0 + 9, y0 + 1);
    Stroke(Canvas, x0, y0 + 2, x0 + 9, y0 + 2);
    // The frame is open at the top, where the two strokes above close it. They run to x0 + 9 so
    // that the pixel at x0 + 8, over the right side, is painted.
    const std::array<TPoint, 4> frame{TPoint(x0, y0 + 2), TPoint(x0, y0 + 8), TPoint(x0 + 8, y0 + 8),
                                      TPoint(x0 + 8, y0 + 2)};
    Canvas.Polyline(frame);
}

void DrawRestoreGlyph(TCanvas& Canvas, const TRect& R, TColor Color, bool) {
    const int x0 = R.Left + (R.Width() - 8) / 3;
    const int y0 = R.Top + (R.Height() - 8) / 3;
    Canvas.Pen()->SetColor(Color);
    // Only the top and right side of the rear window are drawn, as the front window hides the
    // rest.
    Stroke(Canvas, x0 + 2, y0, x0 + 8, y0);
    Stroke(Canvas, x0 + 2, y0 + 1, x0 + 8, y0 + 1);
    Stroke(Canvas, x0 + 8, y0, x0 + 8, y0 + 6);
    Stroke(Canvas, x0, y0 + 3, x0 + 7, y0 + 3);
    Stroke(Canvas, x0, y0 + 4, x0 + 7, y0 + 4);
    const std::array<TPoint, 4> front{TPoint(x0, y0 + 4), TPoint(x0, y0 + 8), TPoint(x0 + 6, y0 + 8),
                                      TPoint(x0 + 6, y0 + 4)};
    Canvas.Polyline(front);
}

// ---- Anti-aliased outlines ------------------------------------------------------------------------------

void DrawLinePath(TGPGraphics& Graphics, const TGPPen& Pen, int X, int Y, int DX, int DY) {
    TGPGraphicsPath path;
    path.AddLine(X, Y, X + DX, Y + DY);
    path.CloseFigure();
    Graphics.DrawPath(&Pen, &path);
}

void DrawArcPath(TGPGraphics& Graphics, const TGPPen& Pen, int X, int Y, int W, int H, float StartAngle,
                 float SweepAngle, bool Close) {
    TGPGraphicsPath path;
    path.AddArc(X, Y, W, H, StartAngle, SweepAngle);
    // Closing joins the two ends of the arc with a straight line.
    if (Close)
        path.CloseFigure();
    Graphics.DrawPath(&Pen, &path);
}

// With a one-pixel pen the outline covers W + 1 by H + 1 pixels, which is why callers pass the
// width and height less one.
void DrawRectPath(TGPGraphics& Graphics, const TGPPen& Pen, int X, int Y, int W, int H) {
    TGPGraphicsPath path;
    path.AddLine(X, Y, X + W, Y);
    path.AddLine(X + W, Y, X + W, Y + H);
    path.AddLine(X + W, Y + H, X, Y + H);
    path.AddLine(X, Y + H, X, Y);
    path.CloseFigure();
    Graphics.DrawPath(&Pen, &path);
}

void DrawRoundRectPath(TGPGraphics& Graphics, const TGPPen& Pen, int X, int Y, int W, int H, int Radius) {
    const int r = Radius;
    const int d = 2 * r;
    TGPGraphicsPath path;
    // The straight edges stop a whole diameter short of the far corner, though the arc begins one
    // radius short of it; GDI+ joins the gap with a line. With W 19 and Radius 3 the edge ends at
    // X + 13 and the arc starts at X + 16.
    path.AddLine(X + r, Y, X + W - d, Y);
    path.AddArc(X + W - d, Y, d, d, 270, 90);
    path.AddLine(X + W, Y + r, X + W, Y + H - d);
    path.AddArc(X + W - d, Y + H - d, d, d, 0, 90);
    path.AddLine(X + W - d, Y + H, X + r, Y + H);
    path.AddArc(X, Y + H - d, d, d, 90, 90);
    path.AddLine(X, Y + H - d, X, Y + r);
    path.AddArc(X, Y, d, d, 180, 90);
    path.CloseFigure();
    Graphics.DrawPath(&Pen, &path);
}

// ---- Captions and faces ---------------------------------------------------------------------------------

bool IsVectorScreenFont(TCanvas* Canvas) {
    // Whatever cannot be confirmed counts as no, which sends DrawGdipCaption to plain GDI text.
    if (!Canvas)
        return false;
    TTextMetric tm;
    if (!Canvas->Handle()->GetTextMetrics(tm))
        return false;
    // Bit 2 marks a vector font and bit 8 a device font; GDI+ needs the first without the second.
    if (!(tm.tmPitchAndFamily & 2) || (tm.tmPitchAndFamily & 8))
        return false;
    return Screen && Screen->Fonts()->IndexOf(Canvas->Font()->Name()) >= 0;
}

void DrawGdipCaption(TCanvas& Canvas, TAlignment Alignment, uint32_t Format, const TRect& R, std::string Text,
                     TFont& Font, bool Enabled, bool RealDraw, TAntiAlias AntiAlias, bool Ellipsis,
                     bool WordWrap, TRect& TextRect) {
    // Cleared first, so an empty caption reports an empty box.
    TextRect = TRect(0, 0, 0, 0);
    if (Text.empty())
        return;
    // IsVectorScreenFont judges the font selected on the canvas, so the name has to be set before
    // it is asked. Size and style are not carried over, and the name stays changed afterwards.
    Canvas.Font()->SetName(Font.Name());
    if (AntiAlias == aaNone || !IsVectorScreenFont(&Canvas)) {
        // This box is measured from 0, 0, so it gives a size, while the GDI+ path below measures
        // from R. Here Format alone governs the drawing; Alignment, Enabled, Ellipsis and WordWrap
        // have no effect.
        TextRect = TRect(0, 0, 1000, 100);
        DrawText(*Canvas.Handle(), Text, TextRect, DT_CALCRECT | DT_SINGLELINE);
        if (RealDraw) {
            TRect r = R;
            DrawText(*Canvas.Handle(), Text, r, Format);
        }
        return;
    }
    TGPGraphics g(Canvas);
    g.SetSmoothingMode(4);
    const TGdipFont font(Font, true);
    const TGdipRectF layout = MakeGdipRectF(R.Left, R.Top, R.Width(), R.Height());
    const TGdipRectF wide = MakeGdipRectF(R.Left, R.Top, 1000, R.Height());
    TGPStringFormat format(0);
    format.SetAlign(StringAlignment(Alignment));
    format.SetLineAlign(1);
    format.SetHotkeyPrefix(1);
    TGPSolidBrush brush(MakeGdipColor(Enabled ? Font.Color() : TColor(0x808080)));
    ApplyAntiAlias(g, AntiAlias);

    // Ellipsis wins over WordWrap.
    const bool singleLine = Ellipsis || !WordWrap;
    TGdipRectF box;
    // A single line about to be drawn is measured in a rectangle 1000 wide. Measured in the layout
    // it would wrap there, and the overflow test below could not see how long it really is.
    g.MeasureString(Text, -1, font.Object.get(), RealDraw && singleLine ? wide : layout, &format, box);
    // Taken before any shortening, so it describes the full caption.
    TextRect = RoundBox(box);
    if (!RealDraw)
        return;
    if (box.Width > layout.Width && singleLine) {
        const std::string suffix = Ellipsis ? "..." : "";
        // Each pass drops at least one byte, so size + 1 passes are enough to get down to empty
        // text and measure that too: "abc" is tried as abc, ab, a and nothing. If not even the
        // suffix fits, the suffix alone is drawn.
        for (size_t tries = Text.size() + 1; tries > 0; --tries) {
            g.MeasureString(Text + suffix, -1, font.Object.get(), wide, &format, box);
            if (box.Width <= layout.Width || Text.empty())
                break;
            PopCharacter(Text);
        }
        Text += suffix;
    }
    g.DrawString(Text, -1, font.Object.get(), layout, &format, &brush);
}

void DrawGdipWideCaption(TCanvas& Canvas, TAlignment Alignment, const TRect& R, const std::string& Text,
                         const std::string& WideText, TFont& Font, bool Enabled, bool RealDraw,
                         TAntiAlias AntiAlias, TRect& TextRect, bool Mnemonics) {
    // TextRect is left untouched here, unlike in DrawGdipCaption, so the caller has to give it a
    // value beforehand.
    if (Text.empty() && WideText.empty())
        return;
    const std::string& shown = Text.empty() ? WideText : Text;
    TGPGraphics g(Canvas);
    g.SetSmoothingMode(4);
    const TGdipFont font(Font, false);
    const TGdipRectF layout = MakeGdipRectF(R.Left, R.Top, R.Width(), R.Height());
    // One line, cut with an ellipsis: a narrow band must not break the caption letter by letter into
    // lines that spill past it.
    TGPStringFormat format(plat::aasfNoWrap);
    format.SetAlign(StringAlignment(Alignment));
    format.SetLineAlign(1);
    format.SetHotkeyPrefix(Mnemonics ? 1 : 0);
    format.SetTrimming(StringTrimmingEllipsisCharacter);
    TGPSolidBrush brush(MakeGdipColor(Enabled ? Font.Color() : TColor(0x808080)));
    ApplyAntiAlias(g, AntiAlias);

    // Without mnemonics both paths must show "&" as an ordinary character; this flag does for GDI
    // what the hotkey prefix of 0 does for GDI+.
    const uint32_t prefix = Mnemonics ? 0u : static_cast<uint32_t>(DT_NOPREFIX);
    TGdipRectF box;
    if (AntiAlias == aaNone) {
        // The calculation widens this two-pixel rectangle to the text, and the height comes from
        // the return value. The box therefore starts at the top left of R whatever the alignment.
        TRect calc(Rnd(layout.X), Rnd(layout.Y), Rnd(layout.X) + 2, Rnd(layout.Y));
        const int height = DrawText(*Canvas.Handle(), shown, calc, DT_CALCRECT | DT_SINGLELINE | prefix);
        box = MakeGdipRectF(calc.Left, calc.Top, calc.Width(), height);
    } else {
        g.MeasureString(shown, -1, font.Object.get(), layout, &format, box);
    }
    TextRect = RoundBox(box);
    if (!RealDraw)
        return;
    // The GDI path draws with the font and colour already on the canvas; Font and Enabled reach
    // only the GDI+ path, so the caller sets the canvas up first.
    if (AntiAlias == aaNone) {
        uint32_t flags = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | prefix;
        if (Alignment == taRightJustify)
            flags |= DT_RIGHT;
        else if (Alignment == taCenter)
            flags |= DT_CENTER;
        TRect r = R;
        // Transparent mode keeps the text from painting a box over the face, and the old mode is
        // put back for the caller.
        const int mode = Canvas.Handle()->SetBkMode(TRANSPARENT);
        DrawText(*Canvas.Handle(), shown, r, flags);
        Canvas.Handle()->SetBkMode(mode);
    } else {
        g.DrawString(shown, -1, font.Object.get(), layout, &format, &brush);
    }
}

void DrawVistaButtonFace(TCanvas& Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TColor BorderColor, TGDIPGradient Gradient,
                         TGDIPGradient GradientMirror, const std::string& Caption, TFont& Font, bool Enabled,
                         bool Focus, TAntiAlias AntiAlias, bool RoundEdges) {
    const int W = R.Width();
    const int H = R.Height();
    const int H2 = H / 2;
    const int W2 = W / 2;
    TGPGraphics g(Canvas);
    g.SetSmoothingMode(4);

    // A radial half glows from the middle of its outer edge; the others run as linear gradients.
    const auto half = [&](TColor From, TColor To, TGDIPGradient Kind, const TGdipRectF& Ellipse,
                          TGdipPoint Centre, const TGdipRectF& Linear, const TGdipRectF& Fill) {
        // From colours the rim of the ellipse and To its centre point.
        if (Kind == ggRadial) {
            TGPGraphicsPath path;
            path.AddEllipse(Ellipse.X, Ellipse.Y, Ellipse.Width, Ellipse.Height);
            TGPPathGradientBrush brush(&path);
            brush.SetCenterPoint(Centre);
            brush.SetCenterColor(MakeGdipColor(To));
            TGPColor surround = MakeGdipColor(From);
            int count = 1;
            brush.SetSurroundColors(&surround, count);
            g.FillRectF(&brush, Fill);
        } else {
            // The enum value is handed on as the GDI+ gradient mode, so the order of the
            // non-radial values must match that of the library.
            TGPLinearGradientBrush brush(Linear, MakeGdipColor(From), MakeGdipColor(To),
                                         static_cast<int>(Kind));
            g.FillRectF(&brush, Fill);
        }
    };

    // The gradient fills start one pixel in from the left, so this flat colour is what shows along
    // that edge.
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(ColorMirror);
    Canvas.FillRect(TRect(R.Left, R.Top + H2, R.Right, R.Bottom));
    // The ellipse is as tall as the whole button and hangs half out of it, which puts its middle
    // on the bottom edge. With H 20 it runs from 10 to 30 below the top, and the glow sits at 20.
    half(ColorMirror, ColorMirrorTo, GradientMirror, MakeGdipRectF(R.Left, R.Top + H2, W, H),
         MakeGdipPoint(R.Left + W2, R.Bottom), MakeGdipRectF(R.Left, R.Top + H2, W, H2),
         GradientMirror == ggRadial ? MakeGdipRectF(R.Left + 1, R.Top + H2, W - 1, H2 + 1)
                                    : MakeGdipRectF(R.Left + 1, R.Top + H2 + 1, W - 1, H2 + 1));

    Canvas.Brush()->SetColor(Color);
    Canvas.FillRect(TRect(R.Left, R.Top, R.Right, R.Top + H2));
    // Taking off the odd row makes the upper gradient end where the mirror begins: for H 21 the
    // split is at 10, upper is 11, and a height of 9 from row 1 ends at 10.
    const int upper = H2 + (H % 2);
    // A vertical gradient spans the upper half, so it reaches ColorTo at the split; the other
    // linear kinds are laid over the full height.
    half(Color, ColorTo, Gradient, MakeGdipRectF(R.Left, R.Top - H2, W, H), MakeGdipPoint(R.Left + W2, R.Top),
         Gradient == ggVertical ? MakeGdipRectF(R.Left, R.Top, W, H2) : MakeGdipRectF(R.Left, R.Top, W, H),
         MakeGdipRectF(R.Left + 1, R.Top + 1, W - 1, H - upper - 1));

    if (BorderColor != clNone) {
        TGPPen pen(MakeGdipColor(BorderColor), 1);
        if (RoundEdges)
            DrawRoundRectPath(g, pen, R.Left, R.Top, W - 1, H - 1, 3);
        else
            DrawRectPath(g, pen, R.Left, R.Top, W - 1, H - 1);
    }
    // The two rings lie one and two pixels inside the border and are rounded even when the border
    // is square.
    if (Focus) {
        TGPPen outer(MakeGdipColor(0xE4AD89), 1);
        DrawRoundRectPath(g, outer, R.Left + 1, R.Top + 1, W - 3, H - 3, 3);
        TGPPen inner(MakeGdipColor(0x808080), 1);
        inner.SetDashStyle(aadsDot);
        DrawRoundRectPath(g, inner, R.Left + 2, R.Top + 2, W - 5, H - 5, 3);
    }
    if (!Caption.empty()) {
        // Only the colour is taken from Font here; typeface and size are those already on the
        // canvas.
        if (AntiAlias == aaNone) {
            TRect r = R;
            Canvas.Brush()->SetStyle(bsClear);
            Canvas.Font()->SetColor(Enabled ? Font.Color() : TColor(0x808080));
            Canvas.TextRect(r, Caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            const TGdipFont font(Font, false);
            TGPStringFormat format(0);
            format.SetAlign(1);
            format.SetLineAlign(1);
            format.SetHotkeyPrefix(1);
            TGPSolidBrush brush(MakeGdipColor(Enabled ? Font.Color() : TColor(0x808080)));
            ApplyAntiAlias(g, AntiAlias);
            g.DrawString(Caption, -1, font.Object.get(), MakeGdipRectF(R.Left, R.Top, W, H), &format, &brush);
        }
    }
    // The brush is left clear on every path, so whoever fills next must set a solid style, as
    // PaintButtonFace does.
    Canvas.Brush()->SetStyle(bsClear);
}

// ---- Button looks ---------------------------------------------------------------------------------------

TButtonFace ButtonFaceOf(const TButtonAppearance& A, TButtonFaceLook Look) {
    // The normal look doubles as the fallback: a look without a case of its own is painted as
    // normal.
    switch (Look) {
    case flHot:
        return {A.ColorHot(), A.ColorHotTo(), A.BorderHotColor(), A.CaptionTextColorHot(),
                A.GradientDirectionHot()};
    case flDown:
        return {A.ColorDown(), A.ColorDownTo(), A.BorderDownColor(), A.CaptionTextColorDown(),
                A.GradientDirectionDown()};
    case flChecked:
        return {A.ColorChecked(), A.ColorCheckedTo(), A.BorderCheckedColor(), A.CaptionTextColorChecked(),
                A.GradientDirectionChecked()};
    case flNormal:
        break;
    }
    return {A.Color(), A.ColorTo(), A.BorderColor(), A.CaptionTextColor(), A.GradientDirection()};
}

void PaintButtonFace(TCanvas& Canvas, const TRect& R, const TButtonFace& Face, int Steps) {
    // Without a first colour nothing is filled, even if ColorTo is set; with only the first colour
    // the fill is flat and Steps is ignored.
    if (Face.Color != clNone) {
        if (Face.ColorTo != clNone) {
            DrawBandGradient(Canvas, Face.Color, Face.ColorTo, Steps, R, Face.Direction == gdHorizontal);
        } else {
            Canvas.Brush()->SetStyle(bsSolid);
            Canvas.Brush()->SetColor(Face.Color);
            Canvas.FillRect(R);
        }
    }
    if (Face.Border != clNone) {
        // The brush is set again because the fill above left its own colour in it; the frame goes
        // on last so that the fill cannot cover it.
        Canvas.Brush()->SetStyle(bsSolid);
        Canvas.Brush()->SetColor(Face.Border);
        Canvas.FrameRect(R);
    }
}

// ---- Keyboard navigation --------------------------------------------------------------------------------

void RemoveUnfocusableControls(TDbgList<TControl>* List) {
    if (!List)
        return;
    // The index moves on only when nothing was deleted, since a deletion shifts the next entry
    // into the current place.
    for (int i = 0; i < List->Count();) {
        TControl* c = (*List)[i];
        auto* windowed = dynamic_cast<TWinControl*>(c);
        // Null entries stay, as do controls without a window unless one of the first two tests
        // names them; CanFocus is asked of windowed controls alone.
        const bool drop = c && (dynamic_cast<THintWindow*>(c) || IsOfClassNamed(c, "TKvxToolBarContainer") ||
                                (windowed && !windowed->CanFocus()));
        if (drop)
            List->Delete(i);
        else
            ++i;
    }
}

} // namespace ui::toolbar
