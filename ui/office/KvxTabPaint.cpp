/*
 * Draws the parts of a tab on a canvas: gradient face, shaped outline, caption, image, light and
 * shadow lines. PaintTabFace fills a content record for PaintMirrorFace, which lays the two-part
 * face, border and focus rings first and then places image, caption and drop-down arrow over them.
 * PaintTabShape clips the same two-part face to the outline from BuildTabPath, and
 * PaintShapeInBitmap runs it on a colour-keyed bitmap. The caption functions meet in PaintCaption,
 * which measures and, if asked, draws, through GDI+ when anti-aliased and through GDI otherwise.
 * PlaceTabImage has to run before the caption is laid out, since it takes the image's strip from
 * the content, and AlignImageToCaption after the text has been measured. Nothing is kept between
 * calls, but the canvas is left with the pen and brush last set.
 */
#include "ui/office/KvxTabPaint.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ImageList.h"

namespace ui::tabpaint {

using namespace plat;

namespace {

constexpr const char* kEllipsis = "...";
constexpr TColor kDisabledText = 0x808080;
// A TColor holds red in its lowest byte, so this is red 0x89, green 0xAD, blue 0xE4.
constexpr TColor kFocusRing = 0xE4AD89;
constexpr TColor kFocusDots = 0x808080;
// Pixels cut from the right or the bottom edge of a face for the drop-down arrow.
constexpr int kDropDownZone = 13;
constexpr int kBorderRadius = 3;

// Halves go to the even neighbour.
int RoundHalfEven(double V) {
    // 2.5 gives 2 and 3.5 gives 4, so a halved odd size may go down or up.
    return static_cast<int>(Round(V));
}

// The channel readers expect plain colour bytes. A system colour holds an index there, so the
// colour functions below pass through ColorToRGB before they read a channel.
uint8_t R(TColor C) {
    return C & 0xFF;
}
uint8_t G(TColor C) {
    return (C >> 8) & 0xFF;
}
uint8_t B(TColor C) {
    return (C >> 16) & 0xFF;
}

// On these tabs the tab's length runs down the rectangle, so the callers swap width and height.
bool IsSide(TTabPosition P) {
    return P == tpLeft || P == tpRight;
}

// DT_CALCRECT draws nothing and resizes CR to the text, so the caller's rectangle is changed. The
// width CR comes in with is the wrapping limit when Flags has DT_WORDBREAK.
int TextHeightGdi(TCanvas& Canvas, const std::string& Text, TRect& CR, uint32_t Flags) {
    Canvas.TextRect(CR, Text, Flags | DT_CALCRECT);
    return CR.Bottom - CR.Top;
}

// Builds the GDI+ style bits: bold and underline together give 1 + 4 = 5. No font gives 0, the
// regular style.
int StringStyle(TFont* Font) {
    if (!Font)
        return 0;
    int style = 0;
    if (Font->Style() & fsBold)
        style |= 1;
    if (Font->Style() & fsItalic)
        style |= 2;
    if (Font->Style() & fsUnderline)
        style |= 4;
    return style;
}

} // namespace

// GDI+ wants alpha, red, green, blue from the top byte down, the reverse of TColor's channel
// order. The colour 0xE4AD89 becomes 0xFF89ADE4, fully opaque.
TGPColor MakeGdipColor(TColor Color) {
    const TColor c = ColorToRGB(Color);
    return 0xFF000000u + (uint32_t(R(c)) << 16) + (uint32_t(G(c)) << 8) + B(c);
}

// Percent is the share of Color1. At 100 and above or 0 and below, the colour is returned as it
// was given, so a system colour stays one; in between, the result is plain RGB. Black with white
// at 50 gives 127.5 per channel, rounded to the even 128, so 0x808080.
TColor MixColors(TColor Color1, TColor Color2, int Percent) {
    if (Percent >= 100)
        return Color1;
    if (Percent <= 0)
        return Color2;
    const TColor c1 = ColorToRGB(Color1), c2 = ColorToRGB(Color2);
    const double x = Percent / 100.0;
    auto mix = [x](int a, int b) { return RoundHalfEven(x * a + (1 - x) * b) & 0xFF; };
    return TColor(mix(R(c1), R(c2)) + (mix(G(c1), G(c2)) << 8) + (mix(B(c1), B(c2)) << 16));
}

// Paints the gradient as Steps flat bands. The last band uses step Steps - 1, so ToColor itself is
// not reached: 0 to 255 in 5 steps ends at 4 * 51 = 204. Zero steps paint one band of FromColor
// and a negative count paints nothing.
void DrawSteppedGradient(TCanvas& Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& Rect,
                         bool Horizontal) {
    if (Steps < 0)
        return;
    // The length is cut by one pixel because each band is drawn one pixel longer than its share. A
    // width of 100 in 10 steps gives bands of 9.9, the last at 89 and 11 long, which ends at 100,
    // the original edge.
    TRect r = Rect;
    if (Horizontal)
        --r.Right;
    else
        --r.Bottom;
    if (Steps == 0)
        Steps = 1;
    const TColor from = ColorToRGB(FromColor), to = ColorToRGB(ToColor);
    const double dr = (R(to) - R(from)) / double(Steps), dg = (G(to) - G(from)) / double(Steps),
                 db = (B(to) - B(from)) / double(Steps);
    const double band = (Horizontal ? r.Right - r.Left : r.Bottom - r.Top) / double(Steps);
    // The extra pixel makes neighbours overlap, so rounding the positions leaves no gaps. The next
    // band covers the overlap.
    const int bandLen = RoundHalfEven(band) + 1;
    for (int i = 0; i < std::min(Steps, 65536); ++i) {
        // Each colour is worked out from the start colour, not from the previous band, so rounding
        // errors don't add up.
        const int red = R(from) + RoundHalfEven(i * dr), green = G(from) + RoundHalfEven(i * dg),
                  blue = B(from) + RoundHalfEven(i * db);
        const TColor c = TColor(red + (green << 8) + (blue << 16));
        // Rectangle outlines with the pen, so the pen must match the brush or lines would show
        // between the bands.
        Canvas.Pen()->SetColor(c);
        Canvas.Brush()->SetColor(c);
        const int pos = RoundHalfEven(i * band) % 65536;
        if (Horizontal)
            Canvas.Rectangle(r.Left + pos, r.Top, r.Left + pos + bandLen, r.Bottom);
        else
            Canvas.Rectangle(r.Left, r.Top + pos, r.Right, r.Top + pos + bandLen);
    }
}

// The path runs from X to X + W inclusive, so a one-pixel pen covers W + 1 columns. A caller that
// wants to stay inside a rectangle passes its width and height less one.
void DrawRectPath(TGPGraphics& Graphics, const TGPPen& Pen, int X, int Y, int W, int H) {
    TGPGraphicsPath path(0);
    path.AddLine(X, Y, X + W, Y);
    path.AddLine(X + W, Y, X + W, Y + H);
    path.AddLine(X + W, Y + H, X, Y + H);
    path.AddLine(X, Y + H, X, Y);
    path.CloseFigure();
    Graphics.DrawPath(&Pen, &path);
}

void DrawRoundRectPath(TGPGraphics& Graphics, const TGPPen& Pen, int X, int Y, int W, int H, int Radius) {
    // The straight lines stop a diameter, not a radius, short of the far corners, and GDI+ joins
    // the rest when the arc is added. With W 20 and Radius 3 the top line ends at X + 14, the arc
    // starts at X + 17, and the joining segment lies on the same edge.
    const int d = 2 * Radius;
    TGPGraphicsPath path(0);
    path.AddLine(X + Radius, Y, X + W - d, Y);
    // Angles run clockwise from the right, so 270 is the top of the circle. The corners must be
    // added in clockwise order, because the path joins each piece to the end of the one before it.
    path.AddArc(X + W - d, Y, d, d, 270, 90);
    path.AddLine(X + W, Y + Radius, X + W, Y + H - d);
    path.AddArc(X + W - d, Y + H - d, d, d, 0, 90);
    path.AddLine(X + W - d, Y + H, X + Radius, Y + H);
    path.AddArc(X, Y + H - d, d, d, 90, 90);
    path.AddLine(X, Y + H - d, X, Y + Radius);
    path.AddArc(X, Y, d, d, 180, 90);
    path.CloseFigure();
    Graphics.DrawPath(&Pen, &path);
}

// Drops characters from the end until the text with its suffix is narrower than the tab is long.
// When not even one character fits, the bare suffix comes back, which may still be too wide.
// UseGdip decides whether Graphics or Canvas measures; if that one is null the width counts as 0,
// so the caption stays whole wherever there is any room.
std::string TruncateCaption(const std::string& Caption, const TRect& Rect, bool UseGdip,
                            TGPGraphics* Graphics, TCanvas* Canvas, const TGPFont* Font, bool Ellipsis,
                            TTabPosition TabPosition) {
    const std::string suffix = Ellipsis ? kEllipsis : "";
    int avail = IsSide(TabPosition) ? Rect.Bottom - Rect.Top : Rect.Right - Rect.Left;
    std::unique_ptr<TGPStringFormat> format;
    if (UseGdip) {
        format = std::make_unique<TGPStringFormat>(0);
        // GDI+ text gets two pixels less room: in a rectangle 100 wide, a text measuring 98 no
        // longer fits, since 98 > 98 fails.
        avail -= 2;
    }
    auto width = [&](const std::string& s) -> double {
        if (UseGdip) {
            if (!Graphics)
                return 0;
            TGdipRectF box;
            // The box is 1000 wide whatever the tab's size. Measured in the tab's own width, a
            // long caption would be wrapped or cut there and could seem to fit.
            Graphics->MeasureString(s, -1, Font,
                                    MakeGdipRectF(Rect.Left, Rect.Top, 1000, Rect.Bottom - Rect.Top),
                                    format.get(), box);
            return box.Width;
        }
        if (!Canvas)
            return 0;
        TRect r(0, 0, 1000, 100);
        Canvas->TextRect(r, s, DT_CALCRECT | DT_SINGLELINE);
        // The rectangle starts at 0, so its right edge is the width.
        return r.Right;
    };
    if (avail > width(Caption))
        return Caption;
    std::string caption = Caption;
    // Each pass removes at least one byte, so the count is enough to empty the caption. The empty
    // test comes first and keeps the size() - 1 below from wrapping.
    for (size_t n = 0; n <= Caption.size(); ++n) {
        if (caption.empty() || avail > width(caption + suffix))
            break;
        // Whole characters only: a UTF-8 continuation byte goes with the byte that leads it.
        size_t cut = caption.size() - 1;
        // With a last character of 0xC3 0xA9, cut starts on 0xA9, steps back to 0xC3, and both
        // bytes are erased together.
        while (cut > 0 && (static_cast<uint8_t>(caption[cut]) & 0xC0) == 0x80)
            --cut;
        caption.erase(cut);
    }
    return caption + suffix;
}

namespace {

// The caption painter of both units; Pager selects the pager's placement without anti-aliasing.
void PaintCaption(TCanvas& Canvas, TAlignment Alignment, const TRect& Rect, std::string Caption, TFont* Font,
                  bool Enabled, bool DoDraw, TAntiAlias AntiAlias, TTabPosition TabPosition, bool Ellipsis,
                  TRect& TextRect, bool Pager) {
    // An empty caption leaves TextRect as the caller set it, so the caller must give it a value
    // first.
    if (Caption.empty())
        return;
    const TGdipRectF L = MakeGdipRectF(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
    TGdipRectF box;
    if (AntiAlias != aaNone) {
        TGPGraphics graphics(Canvas);
        std::unique_ptr<TGPFontFamily> family = CreateGdipFontFamily(Font ? Font->Name() : "Arial");
        // The size is in points (unit 3). Without a font, Arial at 8 points is used.
        TGPFont font(family.get(), Font ? float(Font->Size()) : 8.0f, 0, 3);
        graphics.SetSmoothingMode(4);
        // Flag 2 makes the text run downwards. It is set only when drawing on a right-hand tab, so
        // a call that just measures gets the size of the horizontal text.
        TGPStringFormat format(DoDraw && TabPosition == tpRight ? 2 : 0);
        // A missing font gives the disabled grey too, even on an enabled tab, because there is no
        // font colour to take.
        TGPSolidBrush brush(MakeGdipColor(Enabled && Font ? Font->Color() : kDisabledText));
        // Near, centre and far are 0, 1 and 2 in GDI+, so an alignment that is neither left nor
        // right is centred.
        format.SetAlign(Alignment == taLeftJustify ? 0 : Alignment == taRightJustify ? 2 : 1);
        format.SetLineAlign(1);
        // An ampersand is not shown but underlines the character after it.
        format.SetHotkeyPrefix(1);
        ApplyAntiAlias(graphics, AntiAlias);
        // Shortening comes before MeasureString, so TextRect fits the text that is shown. With
        // DoDraw false the whole caption is measured, even if Ellipsis is set.
        if (DoDraw && Ellipsis)
            Caption = TruncateCaption(Caption, Rect, true, &graphics, nullptr, &font, true, TabPosition);
        graphics.MeasureString(Caption, -1, &font, L, &format, box);
        if (DoDraw)
            graphics.DrawString(Caption, -1, &font, L, &format, &brush);
    } else {
        // The rectangle starts two pixels wide with no height, and the measuring below grows it.
        // It takes its corner from Rect, but not its size.
        TRect cr(RoundHalfEven(L.X), RoundHalfEven(L.Y), RoundHalfEven(L.X) + 2, RoundHalfEven(L.Y));
        const uint32_t flags = Ellipsis ? DT_END_ELLIPSIS : DT_WORDBREAK;
        if (DoDraw && Ellipsis)
            Caption = TruncateCaption(Caption, Rect, false, nullptr, &Canvas, nullptr, true, TabPosition);
        const int h = TextHeightGdi(Canvas, Caption, cr, flags);
        // The pager reports the text at the top of Rect, the tab set in the middle: in a rectangle
        // from 0 to 24 with text 14 high, top is 0 for the pager and 5 for the tab set.
        const int top = Pager ? Rect.Top : Rect.Top + (Rect.Bottom - Rect.Top - h) / 2;
        box = MakeGdipRectF(cr.Left, top, cr.Right - cr.Left, h);
    }
    // This is set whether or not the text is drawn, so a caller can lay out an image from a first
    // call with DoDraw false. The far edges are rounded as sums, not as position plus rounded
    // size.
    TextRect = TRect(RoundHalfEven(box.X), RoundHalfEven(box.Y), RoundHalfEven(box.X + box.Width),
                     RoundHalfEven(box.Y + box.Height));
    // The GDI text is drawn here, apart from its measuring, since it is laid out in the whole of
    // Rect and not in the measured box.
    if (DoDraw && AntiAlias == aaNone) {
        // A clear brush lets the face show behind the letters; a solid one would fill the text's
        // background.
        Canvas.Brush()->SetStyle(bsClear);
        // The shift moves both edges, so the pager's text starts three pixels in and keeps the
        // full width, reaching three pixels past Rect's right edge.
        const int shift = Pager ? 3 : 0;
        TRect r(RoundHalfEven(L.X) + shift, RoundHalfEven(L.Y),
                RoundHalfEven(L.X) + shift + RoundHalfEven(L.Width),
                RoundHalfEven(L.Y) + RoundHalfEven(L.Height));
        uint32_t flags = DT_SINGLELINE | DT_VCENTER;
        if (Alignment == taRightJustify)
            flags |= DT_RIGHT;
        else if (Alignment == taCenter)
            flags |= DT_CENTER;
        Canvas.TextRect(r, Caption, flags);
    }
}

} // namespace

// Draws the caption turned along a side tab and returns the length in pixels of the text shown.
// Only Left and Right of TextRect are set; Top and Bottom stay the caller's.
int DrawSideCaption(TCanvas& Canvas, const TRect& R, const std::string& Caption, TTabPosition TabPosition,
                    TRect& TextRect) {
    // The sample has an ascender and a descender, so the line height doesn't depend on the
    // caption. With R 24 wide and a height of 14, the text starts 5 pixels in.
    const int th = Canvas.TextHeight("gh");
    TextRect.Left = R.Left + (R.Width() - th) / 2;
    TextRect.Right = TextRect.Left + th;
    const std::string shown =
        TruncateCaption(Caption, R, false, nullptr, &Canvas, nullptr, true, TabPosition);
    // Both the shortening and this width need the upright font, so they must come before the
    // orientation changes.
    const int length = Canvas.TextWidth(shown);
    TFont upright;
    upright.Assign(Canvas.Font());
    // The guard puts the upright font back on every way out, an exception included. The copy is
    // declared before the guard, so it is still alive when the guard runs.
    const ScopeGuard restore([&] { Canvas.Font()->Assign(&upright); });
    // The angle is in tenths of a degree, counter-clockwise: 900 reads upwards, 2700 downwards.
    Canvas.Font()->SetOrientation(TabPosition == tpLeft ? 900 : 2700);
    // TextOut places the corner where the text begins. Upward text therefore starts at the bottom
    // left; downward text has its top facing right, so it starts at the top with x at the right
    // side of the text.
    if (TabPosition == tpLeft)
        Canvas.TextOut(TextRect.Left, R.Bottom, shown);
    else
        Canvas.TextOut(R.Right - (R.Width() - th) / 2, R.Top, shown);
    return length;
}

// The tab set's placement: the GDI text is reported centred in height and drawn without a shift.
void DrawTabCaption(TCanvas& Canvas, TAlignment Alignment, const TRect& Rect, std::string Caption,
                    TFont* Font, bool Enabled, bool DoDraw, TAntiAlias AntiAlias, TTabPosition TabPosition,
                    bool Ellipsis, TRect& TextRect) {
    PaintCaption(Canvas, Alignment, Rect, std::move(Caption), Font, Enabled, DoDraw, AntiAlias, TabPosition,
                 Ellipsis, TextRect, false);
}

// The pager's placement. WideCaption is used only when Caption is empty, and if both are empty
// nothing is drawn or measured.
void DrawTabCaptionW(TCanvas& Canvas, TAlignment Alignment, const TRect& Rect, const std::string& Caption,
                     const std::string& WideCaption, TFont* Font, bool Enabled, bool DoDraw,
                     TAntiAlias AntiAlias, TTabPosition TabPosition, bool Ellipsis, TRect& TextRect) {
    PaintCaption(Canvas, Alignment, Rect, Caption.empty() ? WideCaption : Caption, Font, Enabled, DoDraw,
                 AntiAlias, TabPosition, Ellipsis, TextRect, true);
}

// Size is cleared first, so a null DC returns false with a size of 0 by 0.
bool TextExtentW(TDeviceContext* DC, const std::string& S, TSize& Size) {
    Size = TSize();
    return DC && DC->GetTextExtentPoint(S, Size);
}

bool CanvasTextExtentW(TCanvas& Canvas, const std::string& S, TSize& Size) {
    Size = TSize();
    // The canvas's own measuring makes its handle and font valid first.
    Size = Canvas.TextExtent(S);
    // The result says whether the canvas has a handle, which can only be asked after the measuring
    // above has had its chance to create one.
    return Canvas.HandleAllocated();
}

int CanvasTextWidthW(TCanvas& Canvas, const std::string& S) {
    TSize size;
    CanvasTextExtentW(Canvas, S, size);
    return size.cx;
}

// ---- Faces -----------------------------------------------------------------------------------------------

namespace {

// One half of a face, with the rectangles for every way of filling it. FacePartsFor fills the
// record by position, so the order of the fields must match its tables; two swapped rectangles
// would still compile.
struct TPartGeometry {
    TRect GdiBack;      // left, top, right, bottom
    TGdipRectF Back;    // x, y, w, h
    // The boundary of the radial gradient. It mostly spans twice the part, so that half of it
    // falls inside and the colour fades from the part's edge.
    TGdipRectF Ellipse; // E
    TGdipPoint Center;  // P
    TGdipRectF RadialFill;
    // The box the gradient's colours run across. It is kept apart from LinearFill, the area
    // painted, so the fill can be moved or trimmed without shifting the colours.
    TGdipRectF Linear;         // G for ggVertical
    TGdipRectF LinearDiagonal; // G for the diagonals
    bool Reversed = false;     // colour 2 to colour 1
    TGdipRectF LinearFill;
    // Chooses the mirror colours and the mirror gradient for this half instead of the main ones.
    bool Mirror = false;
};

TGdipRectF F(int X, int Y, int W, int H) {
    return MakeGdipRectF(X, Y, W, H);
}

// The two parts of a face in painting order.
void FacePartsFor(const TRect& R, TTabPosition P, TPartGeometry Parts[2]) {
    // The halves use integer division, and the odd pixel goes to the lower or right GDI rectangle
    // of a top tab: with H 25, H2 is 12, so the upper part has 12 rows and the lower 13.
    const int x0 = R.Left, y0 = R.Top, x1 = R.Right, y1 = R.Bottom;
    const int W = x1 - x0, H = y1 - y0, W2 = W / 2, H2 = H / 2;
    switch (P) {
    case tpTop:
        // The mirror half is the lower one, next to the page. It is painted first, so where the
        // two fills overlap by a row the outer half wins.
        Parts[0] = {TRect(x0, y0 + H2, x1, y1),
                    F(x0, y0 + H2, W, H2),
                    F(x0, y0 + H2, W, H),
                    {x0 + W2, y1},
                    F(x0 + 1, y0 + H2, W - 1, H2 + 1),
                    F(x0, y0 + H2, W, H2),
                    F(x0, y0 + H2, W, H2),
                    false,
                    F(x0 + 1, y0 + H2 + 1, W - 1, H2 + 1),
                    true};
        Parts[1] = {TRect(x0, y0, x1, y0 + H2),
                    F(x0, y0, W, H2),
                    F(x0, y0 - H2, W, H),
                    {x0 + W2, y0},
                    F(x0 + 1, y0 + 1, W - 1, H - H2 - 1),
                    F(x0, y0, W, H2 + 1),
                    F(x0, y0, W, H),
                    false,
                    F(x0 + 1, y0 + 1, W - 1, H2),
                    false};
        break;
    case tpBottom:
        // For a bottom tab the page is above, so the mirror half is the upper one, and the colours
        // run reversed to keep the same look seen from the page.
        Parts[0] = {TRect(x0, y0, x1, y0 + H2),
                    F(x0, y0, W, H2),
                    F(x0, y0, W, H2),
                    {x0 + W2, y0},
                    F(x0 + 1, y0, W - 1, H2 + 1),
                    F(x0, y0, W, H2),
                    F(x0, y0, W, H2),
                    true,
                    F(x0 + 1, y0 + 1, W - 1, H2 + 1),
                    true};
        Parts[1] = {TRect(x0, y0 + H2, x1, y1),
                    F(x0, y0 + H2, W, H2),
                    F(x0, y1 - H2, W, H),
                    {x0 + W2, y1},
                    F(x0 + 1, y0 + H2 + 1, W - 1, H2 - 1),
                    F(x0, y0 + H2 - 1, W, H2),
                    F(x0, y0 + H2, W, H),
                    true,
                    F(x0 + 1, y0 + H2, W - 1, H2 - 1),
                    false};
        break;
    case tpLeft:
        // The mirror half is on the right, next to the page.
        Parts[0] = {TRect(x0 + W2, y0, x1, y1),
                    F(x0 + W2, y0, W2, H),
                    F(x0 + W2, y0, W, H),
                    {x1, y0 + H2},
                    F(x0 + W2, y0, W2 + 1, H - 1),
                    F(x0 + W2, y0, W2, H),
                    F(x0 + W2, y0, W2, H),
                    false,
                    F(x0 + W2 + 1, y0, W2 + 1, H - 1),
                    true};
        Parts[1] = {TRect(x0, y0, x0 + W2, y1),
                    F(x0, y0, W2, H),
                    F(x0 - W2, y0, W, H),
                    {x0, y0 + H2},
                    F(x0 + 1, y0 + 1, W2 - 1, H - 1),
                    F(x0, y0, W2, H),
                    F(x0, y0, W, H),
                    false,
                    F(x0 + 1, y0 + 1, W2 - 1, H - 1),
                    false};
        break;
    case tpRight:
        // Here the outer half comes first and the mirror half second, unlike the other positions.
        // The mirror's fill is two pixels wider than its half and has to cover the start of this
        // one, so swapping the parts would move the seam.
        Parts[0] = {TRect(x1 - W2, y0, x1, y1),
                    F(x1 - W2, y0, W2, H),
                    F(x1 - W2, y0, W, H),
                    {x1, y0 + H2},
                    F(x1 - W2 + 1, y0 + 1, W2 - 1, H - 1),
                    F(x1 - W2, y0, W2, H),
                    F(x1 - W2, y0, W, H),
                    true,
                    F(x1 - W2, y0 + 1, W2, H - 1),
                    false};
        Parts[1] = {TRect(x0, y0, x0 + W2, y1), F(x0, y0, W2, H),
                    F(x0 - W2, y0, W, H),       {x0, y0 + H2},
                    F(x0, y0, W2 + 1, H - 1),   F(x0, y0, W2 + 2, H),
                    F(x0, y0, W2, H),           true,
                    F(x0, y0, W2 + 2, H - 1),   true};
        break;
    }
}

// Lays a flat coat of the first colour on each half and the gradient over it. The coat stays
// visible where a gradient doesn't reach, as along the one-pixel rim many of the fills leave.
void PaintTwoPartFace(TCanvas& Canvas, TGPGraphics& Graphics, const TRect& R, const TFaceColors& C,
                      TTabPosition P, bool GdipBackground, bool Rotated) {
    TPartGeometry parts[2];
    FacePartsFor(R, P, parts);
    const int H2 = (R.Bottom - R.Top) / 2;
    for (TPartGeometry& part : parts) {
        const TColor c1 = part.Mirror ? C.ColorMirror : C.Color;
        const TColor c2 = part.Mirror ? C.ColorMirrorTo : C.ColorTo;
        const TGDIPGradient kind = part.Mirror ? C.GradientMirror : C.Gradient;
        // The GDI+ fill obeys a clip set on Graphics, and the canvas fill does not. PaintTabShape
        // relies on this and asks for the GDI+ one, or the coat would cover the corners outside
        // the tab's outline.
        if (GdipBackground) {
            TGPSolidBrush back(MakeGdipColor(c1));
            Graphics.FillRectF(&back, part.Back);
        } else {
            Canvas.Brush()->SetStyle(bsSolid);
            Canvas.Brush()->SetColor(c1);
            Canvas.FillRect(part.GdiBack);
        }
        TGPGraphicsPath ellipse(0);
        ellipse.AddEllipse(part.Ellipse.X, part.Ellipse.Y, part.Ellipse.Width, part.Ellipse.Height);
        // The radial brush goes from the second colour at the centre to the first at the ellipse
        // and paints nothing outside it, so there the flat coat shows in the same first colour.
        if (kind == ggRadial) {
            TGPPathGradientBrush brush(&ellipse);
            brush.SetCenterPoint(part.Center);
            brush.SetCenterColor(MakeGdipColor(c2));
            TGPColor surround = MakeGdipColor(c1);
            int count = 1;
            brush.SetSurroundColors(&surround, count);
            Graphics.FillRectF(&brush, part.RadialFill);
        } else {
            int mode = 1;
            // The modes are 0 across, 1 down, 2 and 3 the two diagonals. A vertical gradient turns
            // to run across on side tabs, so it still goes between the outer edge and the page. A
            // kind not named here is drawn as the second diagonal.
            if (kind == ggVertical)
                mode = IsSide(P) ? 0 : 1;
            else
                mode = kind == ggDiagonalForward ? 2 : 3;
            const TGdipRectF g = kind == ggVertical ? part.Linear : part.LinearDiagonal;
            TGPLinearGradientBrush brush(g, MakeGdipColor(part.Reversed ? c2 : c1),
                                         MakeGdipColor(part.Reversed ? c1 : c2), mode);
            TGdipRectF fill = part.LinearFill;
            // Keeps the lower half of an upright top tab inside R. With H 24 the fill starts at
            // row 13; the table's height of H2 + 1 = 13 would end at 26, while 11 ends at 24.
            if (GdipBackground && !Rotated && P == tpTop && part.Mirror)
                fill.Height = H2 - 1;
            Graphics.FillRectF(&brush, fill);
        }
    }
}

// Draws a solid ring one pixel inside the face and a dotted one inside that. For W 20 the solid
// ring runs from column 1 to 18 and the dotted one from 2 to 17, so they touch but don't overlap.
void DrawFocusRings(TGPGraphics& Graphics, const TRect& R) {
    const int W = R.Right - R.Left, H = R.Bottom - R.Top;
    Graphics.SetSmoothingMode(4);
    TGPPen solid(MakeGdipColor(kFocusRing), 1);
    DrawRoundRectPath(Graphics, solid, R.Left + 1, R.Top + 1, W - 3, H - 3, kBorderRadius);
    TGPPen dots(MakeGdipColor(kFocusDots), 1);
    dots.SetDashStyle(2);
    DrawRoundRectPath(Graphics, dots, R.Left + 2, R.Top + 2, W - 5, H - 5, kBorderRadius);
}

} // namespace

// The order of the steps is the stacking order: face, border, focus rings, image and caption,
// arrow. The face and border take the whole of R, drop-down strip included.
void PaintMirrorFace(TCanvas& Canvas, const TRect& R, const TFaceColors& Colors, const TFaceContent& Content,
                     TTabPosition TabPosition, const TFaceOptions& Options) {
    const int x0 = R.Left, y0 = R.Top, x1 = R.Right, y1 = R.Bottom;
    const int W = x1 - x0, H = y1 - y0;
    const TRect dr =
        Content.DropDownBelow ? TRect(x0, y1 - kDropDownZone, x1, y1) : TRect(x1 - kDropDownZone, y0, x1, y1);
    // The area for image and caption, without the drop-down strip. Its size is used below only
    // when there is a caption.
    TRect c = R;
    if (Content.DropDown) {
        if (Content.DropDownBelow)
            c.Bottom = dr.Top;
        else
            c.Right = dr.Left;
    }
    const int CW = c.Right - c.Left, CH = c.Bottom - c.Top;

    TGPGraphics graphics(Canvas);
    PaintTwoPartFace(Canvas, graphics, R, Colors, TabPosition, Options.GdipBackground, Options.Rotated);

    graphics.SetSmoothingMode(4);
    if (Colors.BorderColor != clNone) {
        // The path includes its last row and column, so the size is one less to keep the border
        // within R.
        TGPPen pen(MakeGdipColor(Colors.BorderColor), 1);
        if (Content.Rounded)
            DrawRoundRectPath(graphics, pen, x0, y0, W - 1, H - 1, kBorderRadius);
        else
            DrawRectPath(graphics, pen, x0, y0, W - 1, H - 1);
    }
    if (Content.Focused)
        DrawFocusRings(graphics, R);

    const std::string fontName = Content.Font ? Content.Font->Name() : "Arial";
    std::unique_ptr<TGPFontFamily> family =
        Options.ArialFallback ? CreateGdipFontFamily(fontName) : std::make_unique<TGPFontFamily>(fontName);

    // The sizes stay 0 when there is no image, and the layout below tests iw for that. A picture
    // goes before the image list.
    int iw = 0, ih = 0;
    if (Content.Picture && !Content.Picture->Empty() && Content.Picture->MeasureImage()) {
        iw = Content.Picture->Width();
        ih = Content.Picture->Height();
    } else if (Content.ImageIndex > -1 && Content.Images) {
        iw = Content.Images->Width();
        ih = Content.Images->Height();
    }

    int ix = 0, iy = 0;
    if (!Content.Caption.empty()) {
        TGPFont font(family.get(), Content.Font ? float(Content.Font->Size()) : 8.0f,
                     StringStyle(Content.Font), 3);
        // Starts as the whole content area. The image's strip is taken off below, after the text
        // has been measured in the full area, because the image is placed from that first
        // measurement.
        TGdipRectF L = MakeGdipRectF(x0, y0, CW, CH);
        TGPStringFormat format(0);
        format.SetAlign(1);
        format.SetLineAlign(1);
        format.SetHotkeyPrefix(1);
        TGPSolidBrush brush(
            MakeGdipColor(Content.Enabled && Content.Font ? Content.Font->Color() : kDisabledText));
        ApplyAntiAlias(graphics, Content.AntiAlias);
        TGdipRectF T;
        if (Content.AntiAlias != aaNone) {
            graphics.MeasureString(Content.Caption, -1, &font, L, &format, T);
        } else {
            TRect cr(RoundHalfEven(L.X), RoundHalfEven(L.Y), RoundHalfEven(L.X) + 2, RoundHalfEven(L.Y));
            const int th = TextHeightGdi(Canvas, Content.Caption, cr, DT_WORDBREAK);
            T = MakeGdipRectF(cr.Left, cr.Top, cr.Right - cr.Left, th);
        }
        if (iw > 0) {
            switch (Content.ImagePosition) {
            case ipLeft:
                L.X = x0 + 2 + iw;
                L.Width = CW - 2 - iw;
                // Half the image's width left of the centred text is about where the image ends up
                // touching it. In an area 100 wide with an image of 16 and text of 40, T.X is 30
                // and the image takes 22 to 38; the text, centred in the 82 left from 18, starts
                // at 39. Without anti-aliasing T starts at the area's left edge, so the image sits
                // two pixels in.
                ix = std::max(RoundHalfEven(T.X - iw / 2), x0 + 2);
                iy = y0 + std::max(0, (CH - ih) / 2);
                break;
            case ipTop:
                L.Y = y0 + ih;
                L.Height = CH - 2 - ih;
                ix = x0 + std::max(0, (CW - iw) / 2);
                // Image and text are centred as one block: with CH 60, an image 16 high and text
                // 14 high, L is 42 high, so the image takes 14 to 30 and the text starts at 30. A
                // tall caption leaves the image at least two pixels below the top.
                iy = std::max(y0 + std::max(0, RoundHalfEven(L.Height - T.Height) / 2), y0 + 2);
                break;
            case ipRight:
                L.X = x0 + 2;
                L.Width = CW - 4 - iw;
                // With CW 100, an image of 16 and text of 40, the text is centred at 22 to 62 and
                // the image goes to 20 + 40 + 4 = 64.
                ix = x0 + std::max(0, RoundHalfEven(L.Width - T.Width) / 2) + RoundHalfEven(T.Width) + 4;
                // A long caption would push the image out of the area, so it is held two pixels
                // from the right edge and may then lie over the text's end.
                if (ix > x0 + CW - iw)
                    ix = x0 + CW - iw - 2;
                iy = y0 + std::max(0, (CH - ih) / 2);
                break;
            case ipBottom:
                L.Y = y0 + 2;
                L.Height = CH - 2 - ih;
                ix = x0 + std::max(0, (CW - iw) / 2);
                // With CH 60, an image 16 high and text 14 high, the text takes 16 to 30 and the
                // image starts at 14 + 16 = 30. The test below holds it two pixels above the
                // bottom.
                iy = y0 + std::max(0, RoundHalfEven(L.Height - T.Height) / 2) + RoundHalfEven(T.Height + 2);
                if (iy > y0 + CH - ih)
                    iy = y0 + CH - ih - 2;
                break;
            }
        }
        if (Content.AntiAlias != aaNone) {
            graphics.DrawString(Content.Caption, -1, &font, L, &format, &brush);
        } else {
            Canvas.Brush()->SetStyle(bsClear);
            TRect r(RoundHalfEven(L.X), RoundHalfEven(L.Y), RoundHalfEven(L.X) + RoundHalfEven(L.Width),
                    RoundHalfEven(L.Y) + RoundHalfEven(L.Height));
            Canvas.TextRect(r, Content.Caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    } else {
        // An image alone is centred with 8 pixels kept for the arrow, not the full strip of 13, so
        // it sits a little nearer the arrow. For W 50 and an image of 16, ix is (42 - 16) / 2 =
        // 13.
        const int w = Content.DropDown && !Content.DropDownBelow ? W - 8 : W;
        const int h = Content.DropDown && Content.DropDownBelow ? H - 8 : H;
        ix = x0 + std::max(0, (w - iw) / 2);
        iy = y0 + std::max(0, (h - ih) / 2);
    }
    // The same precedence as for the sizes: the image list is used only when there is no picture
    // to draw.
    if (Content.Picture && !Content.Picture->Empty())
        Canvas.Draw(ix, iy, Content.Picture);
    else if (Content.ImageIndex >= 0 && Content.Images)
        Content.Images->Draw(&Canvas, ix, iy, Content.ImageIndex, Content.ImageEnabled);

    Canvas.Brush()->SetStyle(bsClear);
    if (Content.DropDown) {
        // The line between the button and its arrow, along the strip's top or left edge.
        if (Content.DropDownSplit) {
            Canvas.Pen()->SetColor(Colors.BorderColor);
            Canvas.MoveTo(dr.Left, dr.Top);
            if (Content.DropDownBelow)
                Canvas.LineTo(dr.Right, dr.Top);
            else
                Canvas.LineTo(dr.Left, dr.Bottom);
        }
        // The arrow is three rows of 5, 3 and 1 pixels, centred in the strip: 13 pixels wide puts
        // it 4 from the left. LineTo leaves out its end point, so ax to ax + 5 draws five pixels.
        const int ax = dr.Left + (dr.Right - dr.Left - 5) / 2;
        const int ay = dr.Top + (dr.Bottom - dr.Top - 3) / 2 + 1;
        const TColor arrow = Content.Enabled ? TColor(0x000000) : kDisabledText;
        Canvas.Pen()->SetColor(arrow);
        Canvas.MoveTo(ax, ay);
        Canvas.LineTo(ax + 5, ay);
        Canvas.MoveTo(ax + 1, ay + 1);
        Canvas.LineTo(ax + 4, ay + 1);
        Canvas.SetPixels(ax + 2, ay + 2, arrow);
    }
}

// The short form for a face with text alone. The image and drop-down fields keep the defaults of
// TFaceContent.
void PaintTabFace(TCanvas& Canvas, const TRect& R, const TFaceColors& Colors, const std::string& Caption,
                  TFont* Font, TImagePosition ImagePosition, bool Enabled, bool Focused, TAntiAlias AntiAlias,
                  bool Rounded, TTabPosition TabPosition, const TFaceOptions& Options) {
    TFaceContent content;
    content.Caption = Caption;
    content.Font = Font;
    content.ImagePosition = ImagePosition;
    content.Enabled = Enabled;
    content.Focused = Focused;
    content.AntiAlias = AntiAlias;
    content.Rounded = Rounded;
    PaintMirrorFace(Canvas, R, Colors, content, TabPosition, Options);
}

// Builds the tab's closed outline inside R. With Rounding 0 the points of each curve fall
// together, which gives square corners. An unknown shape or position returns an empty path, not
// null.
std::unique_ptr<TGPGraphicsPath> BuildTabPath(const TRect& R, TKvxTabShape Shape, TTabRounding Rounding,
                                              bool RotateTabLeftRight, TTabPosition TabPosition) {
    auto path = std::make_unique<TGPGraphicsPath>(0);
    const int x0 = R.Left, y0 = R.Top, x1 = R.Right, y1 = R.Bottom;
    const int Rn = Rounding, Rh = Rounding / 2;
    // A third of the tab's thickness, which is its width for turned side tabs and its height
    // otherwise. A tab 24 high with Rounding 2 has a third of 8 and I = 10, so a ramp meets the
    // outer edge 10 + 4 = 14 pixels along.
    const int third = IsSide(TabPosition) && RotateTabLeftRight ? (x1 - x0) / 3 : (y1 - y0) / 3;
    const int I = Rn + third;
    TGPGraphicsPath& p = *path;
    auto line = [&p](int ax, int ay, int bx, int by) { p.AddLine(ax, ay, bx, by); };
    // The spline passes through all three points, so the middle one sets how round the corner is.
    // With Rn 2 the top left corner goes through (0, 6), (2, 2) and (6, 0).
    auto curve = [&p](int ax, int ay, int bx, int by, int cx, int cy) {
        const TGdipPoint pts[3] = {{ax, ay}, {bx, by}, {cx, cy}};
        p.AddCurve(pts, 3, 0.8f);
    };
    // The curve touches only its two ends; the inner points pull it into the S form of a ramp.
    auto bezier = [&p](int ax, int ay, int bx, int by, int cx, int cy, int dx, int dy) {
        p.AddBezierPoints({ax, ay}, {bx, by}, {cx, cy}, {dx, dy});
    };
    // Each shape: the rounded corners of a rectangle take the full rounding, the corner across from a ramp
    // half of it; a ramp spans I + 2Rn along the edge.
    switch (Shape) {
    // Each outline starts and ends at the page, and CloseFigure adds the edge along it. The pieces
    // must follow one another end to end, since the path joins whatever is added next with a
    // straight line.
    case tsRectangle:
        switch (TabPosition) {
        case tpTop:
            line(x0, y1, x0, y0 + 3 * Rn);
            curve(x0, y0 + 3 * Rn, x0 + Rn, y0 + Rn, x0 + 3 * Rn, y0);
            line(x0 + 3 * Rn, y0, x1 - 3 * Rn, y0);
            curve(x1 - 3 * Rn, y0, x1 - Rn, y0 + Rn, x1, y0 + 3 * Rn);
            line(x1, y0 + 3 * Rn, x1, y1);
            break;
        case tpBottom:
            line(x0, y0, x0, y1 - 3 * Rn);
            curve(x0, y1 - 3 * Rn, x0 + Rn, y1 - Rn, x0 + 3 * Rn, y1);
            line(x0 + 3 * Rn, y1, x1 - 3 * Rn, y1);
            curve(x1 - 3 * Rn, y1, x1 - Rn, y1 - Rn, x1, y1 - 3 * Rn);
            line(x1, y1 - 3 * Rn, x1, y0);
            break;
        case tpLeft:
            line(x1, y0, x0 + 3 * Rn, y0);
            curve(x0 + 3 * Rn, y0, x0 + Rn, y0 + Rn, x0, y0 + 3 * Rn);
            line(x0, y0 + 3 * Rn, x0, y1 - 3 * Rn);
            curve(x0, y1 - 3 * Rn, x0 + Rn, y1 - Rn, x0 + 3 * Rn, y1);
            line(x0 + 3 * Rn, y1, x1, y1);
            break;
        case tpRight:
            line(x0, y0, x1 - 3 * Rn, y0);
            curve(x1 - 3 * Rn, y0, x1 - Rn, y0 + Rn, x1, y0 + 3 * Rn);
            line(x1, y0 + 3 * Rn, x1, y1 - 3 * Rn);
            curve(x1, y1 - 3 * Rn, x1 - Rn, y1 - Rn, x1 - 3 * Rn, y1);
            line(x1 - 3 * Rn, y1, x0, y1);
            break;
        default:
            return path;
        }
        break;
    case tsLeftRamp:
        switch (TabPosition) {
        case tpTop:
            bezier(x0, y1, x0 + 3 * Rn, y1 - Rn, x0 + I - Rn, y0 + Rn, x0 + I + 2 * Rn, y0);
            line(x0 + I + 2 * Rn, y0, x1 - 3 * Rh, y0);
            curve(x1 - 3 * Rh, y0, x1 - Rh, y0 + Rh, x1, y0 + 3 * Rh);
            line(x1, y0 + 3 * Rh, x1, y1);
            break;
        case tpBottom:
            // This outline starts at the outer edge and adds the page edge itself, so the line
            // that CloseFigure draws is the outer edge along the bottom.
            bezier(x0 + I + 2 * Rn, y1, x0 + I - Rn, y1 - Rn, x0 + 3 * Rn, y0 + Rn, x0, y0);
            line(x0, y0, x1, y0);
            line(x1, y0, x1, y1 - 3 * Rh);
            curve(x1, y1 - 3 * Rh, x1 - Rh, y1 - Rh, x1 - 3 * Rh, y1);
            break;
        // A side tab is shaped like a top tab turned to the side, so the left ramp ends up at the
        // bottom of a left tab and at the top of a right one. The right ramp is the other way
        // round.
        case tpLeft:
            line(x1, y0, x0 + 3 * Rh, y0);
            curve(x0 + 3 * Rh, y0, x0 + Rh, y0 + Rh, x0, y0 + 3 * Rh);
            line(x0, y0 + 3 * Rh, x0, y1 - I - 2 * Rn);
            bezier(x0, y1 - I - 2 * Rn, x0 + Rn, y1 - I + Rn, x1 - Rn, y1 - 3 * Rn, x1, y1);
            break;
        case tpRight:
            bezier(x0, y0, x0 + Rn, y0 + 3 * Rn, x1 - Rn, y0 + I - Rn, x1, y0 + I + 2 * Rn);
            line(x1, y0 + I + 2 * Rn, x1, y1 - 3 * Rh);
            curve(x1, y1 - 3 * Rh, x1 - Rh, y1 - Rh, x1 - 3 * Rh, y1);
            line(x1 - 3 * Rh, y1, x0, y1);
            break;
        default:
            return path;
        }
        break;
    case tsRightRamp:
        switch (TabPosition) {
        case tpTop:
            line(x0, y1, x0, y0 + 3 * Rh);
            curve(x0, y0 + 3 * Rh, x0 + Rh, y0 + Rh, x0 + 3 * Rh, y0);
            line(x0 + 3 * Rh, y0, x1 - I - 2 * Rn, y0);
            bezier(x1 - I - 2 * Rn, y0, x1 - I + Rn, y0 + Rn, x1 - 3 * Rn, y1 - Rn, x1, y1);
            line(x0, y1, x1, y1);
            break;
        case tpBottom:
            line(x0, y0, x0, y1 - 3 * Rh);
            curve(x0, y1 - 3 * Rh, x0 + Rh, y1 - Rh, x0 + 3 * Rh, y1);
            line(x0 + 3 * Rh, y1, x1 - I - 2 * Rn, y1);
            bezier(x1 - I - 2 * Rn, y1, x1 - I + Rn, y1 - Rn, x1 - 3 * Rn, y0 + Rn, x1, y0);
            line(x0, y0, x1, y0);
            break;
        case tpLeft:
            bezier(x1, y0, x1 - Rn, y0 + 3 * Rn, x0 + Rn, y0 + I - Rn, x0, y0 + I + 2 * Rn);
            line(x0, y0 + I + 2 * Rn, x0, y1 - 3 * Rh);
            curve(x0, y1 - 3 * Rh, x0 + Rh, y1 - Rh, x0 + 3 * Rh, y1);
            line(x0 + 3 * Rh, y1, x1, y1);
            break;
        case tpRight:
            line(x0, y0, x1 - 3 * Rh, y0);
            curve(x1 - 3 * Rh, y0, x1 - Rh, y0 + Rh, x1, y0 + 3 * Rh);
            line(x1, y0 + 3 * Rh, x1, y1 - I - 2 * Rn);
            bezier(x1, y1 - I - 2 * Rn, x1 - Rn, y1 - I + Rn, x0 + Rn, y1 - 3 * Rn, x0, y1);
            break;
        default:
            return path;
        }
        break;
    case tsLeftRightRamp:
        switch (TabPosition) {
        case tpTop:
            // Two ramps leave an outer edge of the width less twice I + 2Rn. With I 10 and Rn 2
            // that is the width less 28, so in a narrower tab the ramps would cross.
            bezier(x0, y1, x0 + 3 * Rn, y1 - Rn, x0 + I - Rn, y0 + Rn, x0 + I + 2 * Rn, y0);
            line(x0 + I + 2 * Rn, y0, x1 - I - 2 * Rn, y0);
            bezier(x1 - I - 2 * Rn, y0, x1 - I + Rn, y0 + Rn, x1 - 3 * Rn, y1 - Rn, x1, y1);
            break;
        case tpBottom:
            bezier(x0 + I + 2 * Rn, y1, x0 + I - Rn, y1 - Rn, x0 + 3 * Rn, y0 + Rn, x0, y0);
            line(x0, y0, x1, y0);
            bezier(x1, y0, x1 - 3 * Rn, y0 + Rn, x1 - I + Rn, y1 - Rn, x1 - I - 2 * Rn, y1);
            line(x1 - I - 2 * Rn, y1, x0 + I + 2 * Rn, y1);
            break;
        case tpLeft:
            bezier(x1, y0, x1 - Rn, y0 + 3 * Rn, x0 + Rn, y0 + I - Rn, x0, y0 + I + 2 * Rn);
            line(x0, y0 + I + 2 * Rn, x0, y1 - I - 2 * Rn);
            bezier(x0, y1 - I - 2 * Rn, x0 + Rn, y1 - I + Rn, x1 - Rn, y1 - 3 * Rn, x1, y1);
            break;
        case tpRight:
            bezier(x0, y0, x0 + Rn, y0 + 3 * Rn, x1 - Rn, y0 + I - Rn, x1, y0 + I + 2 * Rn);
            line(x1, y0 + I + 2 * Rn, x1, y1 - I - 2 * Rn);
            bezier(x1, y1 - I - 2 * Rn, x1 - Rn, y1 - I + Rn, x0 + Rn, y1 - 3 * Rn, x0, y1);
            break;
        default:
            return path;
        }
        break;
    default:
        return path;
    }
    p.CloseFigure();
    return path;
}

void PaintTabShape(TCanvas& Canvas, const TRect& R, const TFaceColors& Colors, TKvxTabShape Shape,
                   bool Focused, TTabRounding Rounding, bool RotateTabLeftRight, TTabPosition TabPosition) {
    TGPGraphics graphics(Canvas);
    std::unique_ptr<TGPGraphicsPath> path = BuildTabPath(R, Shape, Rounding, RotateTabLeftRight, TabPosition);
    TTabPosition facePosition = TabPosition;
    // An upright side tab is shaded like a top tab, from top to bottom, while its outline still
    // follows the real position.
    if (IsSide(TabPosition) && !RotateTabLeftRight)
        facePosition = tpTop;
    TGPRegion region(path.get());
    // Mode 0 replaces any earlier clip. The face is painted as plain rectangles, and this region
    // is what gives it the tab's shape.
    graphics.SetClipRegion(&region, 0);
    PaintTwoPartFace(Canvas, graphics, R, Colors, facePosition, true, RotateTabLeftRight);
    graphics.SetSmoothingMode(4);
    if (Colors.BorderColor != clNone) {
        // The pen straddles the outline, so the clip must go first or the outer half of the border
        // would be cut off. Without a border the clip stays, and the focus rings are held within
        // the shape.
        graphics.ResetClip();
        TGPPen pen(MakeGdipColor(Colors.BorderColor), 1.6f);
        graphics.DrawPath(&pen, path.get());
    }
    if (Focused)
        DrawFocusRings(graphics, R);
}

// ---- The pieces of a tab the tab set and the pager both draw ---------------------------------------------

namespace {

// The end point is not drawn: a line from L + 3 to Rt - 3 has its last pixel at Rt - 4.
void Line(plat::TCanvas& Canvas, int X1, int Y1, int X2, int Y2) {
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
}

} // namespace

// Paints the shape on a ground of one key colour and then makes that colour transparent, so only
// the tab shows when the bitmap is drawn. The bitmap must have its size already. D is a copy, so
// the trimming below doesn't reach the caller.
void PaintShapeInBitmap(plat::TBitmap& Bmp, plat::TRect D, const TFaceColors& Colors, TKvxTabShape Shape,
                        TTabRounding Rounding, bool RotateTabLeftRight, plat::TTabPosition TabPosition) {
    using namespace plat;
    // The key is halfway between the border and white, so the smoothed pixels where the border
    // meets the ground stay near the border's own tone. A missing border counts as black, which
    // gives 0x808080.
    const TColor key = MixColors(Colors.BorderColor == clNone ? TColor(0) : Colors.BorderColor, 0xFFFFFF, 50);
    TCanvas& bc = *Bmp.Canvas();
    bc.Brush()->SetStyle(bsSolid);
    bc.Brush()->SetColor(key);
    bc.FillRect(TRect(0, 0, Bmp.Width(), Bmp.Height()));
    // The outline is drawn on D's far edges: in a bitmap 80 wide, an edge at column 80 would be
    // lost and one at 79 shows. The page side of a top or left tab is not trimmed.
    switch (TabPosition) {
    case tpTop:
        D.Right -= 1;
        break;
    case tpBottom:
        D.Right -= 1, D.Bottom -= 1;
        break;
    case tpLeft:
        D.Bottom -= 1;
        break;
    case tpRight:
        D.Right -= 1, D.Bottom -= 2;
        break;
    }
    PaintTabShape(bc, D, Colors, Shape, false, Rounding, RotateTabLeftRight, TabPosition);
    Bmp.SetTransparentColor(key);
    Bmp.SetTransparent(true);
}

void DrawTabLight(plat::TCanvas& Canvas, const plat::TRect& R, plat::TTabPosition TabPosition,
                  plat::TColor Color, bool Rotated, bool PagerEdges) {
    using namespace plat;
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    Canvas.Pen()->SetStyle(psSolid);
    Canvas.Pen()->SetWidth(1);
    Canvas.Pen()->SetColor(Color);
    if (TabPosition == tpTop || TabPosition == tpBottom) {
        // The line lies just inside the outer edge and stops three pixels short of each end. On a
        // bottom tab the pager's is one row lower: with B 24, row 21 against row 20.
        const int y = TabPosition == tpTop ? T + 3 : B - (PagerEdges ? 3 : 4);
        Line(Canvas, L + 3, y, Rt - 3, y);
    } else if (!Rotated) {
        // An upright side tab is lit along its top, not its outer edge. The end toward the page
        // stops five pixels short, the outer end three.
        Line(Canvas, TabPosition == tpLeft ? L + 3 : L + 5, T + 3, TabPosition == tpLeft ? Rt - 5 : Rt - 3,
             T + 3);
    } else {
        const int x = TabPosition == tpLeft ? L + 3 : Rt - 3;
        Line(Canvas, x, T + 3, x, B - 3);
    }
}

// Draws two lines just outside R, since its right and bottom edges are exclusive, so the canvas
// needs two free pixels there. The outer line starts one pixel later in most positions, which
// rounds the shadow's corner.
void DrawTabShadow(plat::TCanvas& Canvas, const plat::TRect& R, plat::TTabPosition TabPosition,
                   plat::TColor Shadow, plat::TColor Outer, bool Rotated, bool PagerEdges) {
    using namespace plat;
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    // The pager runs its side shadows to the tab's end and starts its bottom one a row lower.
    const int sideEnd = PagerEdges ? Rt : Rt - 4, bottomStart = PagerEdges ? T + 4 : T + 3;
    TPoint a1, a2, b1, b2;
    switch (TabPosition) {
    case tpTop:
        a1 = {Rt, T + 3}, a2 = {Rt, B - 4}, b1 = {Rt + 1, T + 4}, b2 = {Rt + 1, B - 4};
        break;
    case tpBottom:
        a1 = {Rt, bottomStart}, a2 = {Rt, B - 2}, b1 = {Rt + 1, bottomStart}, b2 = {Rt + 1, B - 3};
        break;
    case tpLeft: {
        // The shadow follows the tab's right side. On a left tab turned to read upwards that side
        // faces up, so the lines go above, at T - 1 and T - 2; upright they go below, at B and B +
        // 1.
        const int y = Rotated ? T - 1 : B, dy = Rotated ? -1 : 1;
        a1 = {L + 3, y}, a2 = {sideEnd, y}, b1 = {L + 4, y + dy}, b2 = {sideEnd, y + dy};
        break;
    }
    case tpRight:
        a1 = {PagerEdges ? L + 3 : L, B}, a2 = {Rt - 3, B}, b1 = {PagerEdges ? L + 4 : L, B + 1},
        b2 = {Rt - 4, B + 1};
        break;
    }
    Canvas.Pen()->SetColor(Shadow);
    Line(Canvas, a1.X, a1.Y, a2.X, a2.Y);
    Canvas.Pen()->SetColor(Outer);
    Line(Canvas, b1.X, b1.Y, b2.X, b2.Y);
}

// Draws a softened line inside the outer edge, four parts face to one part border colour, and then
// the highlight inside both flanks. The flank lines stop short of the page so they don't run into
// its border.
void DrawTabHighlight(plat::TCanvas& Canvas, const plat::TRect& R, plat::TTabPosition TabPosition,
                      const TFaceColors& Face, plat::TColor HighLight) {
    using namespace plat;
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    Canvas.Pen()->SetColor(MixColors(Face.Color, Face.BorderColor, 80));
    switch (TabPosition) {
    case tpTop:
        Line(Canvas, L + 3, T + 1, Rt - 3, T + 1);
        break;
    case tpBottom:
        Line(Canvas, L + 3, B - 2, Rt - 3, B - 2);
        break;
    case tpLeft:
        Line(Canvas, L + 1, T + 3, L + 1, B - 3);
        break;
    case tpRight:
        Line(Canvas, Rt - 2, T + 3, Rt - 2, B - 3);
        break;
    }
    Canvas.Pen()->SetColor(HighLight);
    switch (TabPosition) {
    case tpTop:
        Line(Canvas, L + 1, T + 3, L + 1, B - 5);
        Line(Canvas, Rt - 2, T + 3, Rt - 2, B - 5);
        break;
    case tpBottom:
        Line(Canvas, L + 1, B - 3, L + 1, T + 5);
        Line(Canvas, Rt - 2, B - 3, Rt - 2, T + 5);
        break;
    case tpLeft:
        Line(Canvas, L + 3, T + 1, Rt - 5, T + 1);
        Line(Canvas, L + 3, B - 2, Rt - 5, B - 2);
        break;
    case tpRight:
        Line(Canvas, L + 5, T + 1, Rt - 3, T + 1);
        Line(Canvas, L + 5, B - 2, Rt - 3, B - 2);
        break;
    }
}

// Returns the image's top left corner and takes its strip off Content, so the caption laid out
// afterwards stays clear of it. Positions follow the reading direction: on a turned tab, left
// means where the text begins.
plat::TPoint PlaceTabImage(plat::TRect& Content, const plat::TRect& R, int IW, int IH,
                           TImagePosition Position, plat::TTabPosition TabPosition, bool RotatedSide,
                           int RightMargin, bool PagerEdges) {
    using namespace plat;
    TRect& c = Content;
    // Across the strip the image is centred in the whole tab, not in what is left of Content: 16
    // pixels in a tab 24 high start at 4.
    const int cx = R.Left + (R.Width() - IW) / 2, cy = R.Top + (R.Height() - IH) / 2;
    TPoint p;
    if (!RotatedSide) {
        switch (Position) {
        case ipLeft:
            p = {c.Left, cy}, c.Left += IW + 2;
            break;
        case ipTop:
            p = {cx, c.Top}, c.Top += IH;
            break;
        case ipRight: {
            // With Content ending at 100, an image of 16 and a margin of 4, the image starts at
            // 80. Text then ends at 80 on a horizontal tab of the tab set and at 78 elsewhere. A
            // right tab skips the margin.
            p = {c.Right - IW - (TabPosition == tpRight ? 0 : RightMargin), cy};
            const bool horizontal = TabPosition == tpTop || TabPosition == tpBottom;
            c.Right = horizontal && !PagerEdges ? p.X : p.X - 2;
            break;
        }
        case ipBottom:
            p = {cx, c.Bottom - IH}, c.Bottom -= IH;
            break;
        }
    } else if (TabPosition == tpLeft) {
        // The text reads upwards here, so left becomes the bottom, top the left, right the top and
        // bottom the right.
        switch (Position) {
        case ipLeft:
            p = {cx, c.Bottom - IH}, c.Bottom = p.Y - 2;
            break;
        case ipTop:
            p = {c.Left, cy}, c.Left += IW;
            break;
        case ipRight:
            p = {cx, c.Top + RightMargin}, c.Top = PagerEdges ? p.Y + 2 : p.Y + IH + 2;
            break;
        case ipBottom:
            p = {c.Right - IW, cy}, c.Right -= IW;
            break;
        }
    } else {
        // The text reads downwards, so left becomes the top, top the right, right the bottom and
        // bottom the left. A top or bottom tab would land here too if RotatedSide were set, so it
        // must be set for side tabs alone.
        switch (Position) {
        case ipLeft:
            p = {cx, c.Top}, c.Top += IH + 2;
            break;
        case ipTop:
            p = {c.Right - IW, cy}, c.Right -= IW;
            break;
        case ipRight:
            p = {cx, c.Bottom - IH - RightMargin}, c.Bottom = PagerEdges ? p.Y - 2 : p.Y;
            break;
        case ipBottom:
            p = {c.Left, cy}, c.Left += IW;
            break;
        }
    }
    return p;
}

// Moves an image from PlaceTabImage up to the measured text, so the two sit together instead of at
// opposite ends of the tab. Text must be the drawn or measured caption rectangle. Positions
// without a branch, the left one among them, keep the place they had.
void AlignImageToCaption(plat::TPoint& At, const plat::TRect& Text, const plat::TRect& Content, int IW,
                         int IH, TImagePosition Position, plat::TTabPosition TabPosition, bool UprightSide,
                         bool PagerEdges) {
    using namespace plat;
    if (TabPosition == tpTop || TabPosition == tpBottom) {
        const int gap = PagerEdges ? 2 : 0;
        // The floor of 4 is a canvas coordinate, not an offset from the tab: text at 18 with an
        // image 16 high and a gap of 2 gives 0, raised to 4. Below the text, the limit is
        // Content.Bottom, which PlaceTabImage has already raised by the image's height, so the
        // image stays in its strip.
        if (Position == ipTop)
            At.Y = std::max(4, Text.Top - IH - gap);
        else if (Position == ipBottom)
            At.Y = std::min(Text.Bottom + gap, Content.Bottom);
    } else if (UprightSide) {
        // On upright side tabs the gap is two pixels for the pager and the tab set alike, and an
        // image on the right also follows the text, four pixels after it.
        if (Position == ipTop)
            At.Y = std::max(4, Text.Top - IH - 2);
        else if (Position == ipBottom)
            At.Y = std::max(4, Text.Bottom + 2);
        else if (Position == ipRight)
            At.X = Text.Right + 4;
    } else if (TabPosition == tpLeft) {
        // The top of upward text faces left, so an image above the caption goes to its left and
        // one below to its right. Only X changes here.
        if (Position == ipTop)
            At.X = std::max(4, Text.Left - IW - 2);
        else if (Position == ipBottom)
            At.X = std::max(4, Text.Right + 2);
    } else {
        // Downward text faces the other way, so the two sides are swapped.
        if (Position == ipTop)
            At.X = std::max(4, Text.Right + 2);
        else if (Position == ipBottom)
            At.X = std::max(4, Text.Left - IW - 2);
    }
}

} // namespace ui::tabpaint
