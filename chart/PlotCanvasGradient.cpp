// Gradients: the settings object, its rectangle, radial and plane fills, and the band painter of the
// drawing surface.
#include <algorithm>
#include <cmath>

#include "chart/PlotCanvas.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

// Holds the settings of a colour gradient and paints it as bands, diagonal lines or nested
// ellipses. Setters report a real change through Changed to OnChange. FillRectangle is the way in:
// it sends a radial gradient to FillRadial and the rest to TPlotCanvas3D::GradientFill, in two
// halves when a middle colour applies. GradientFill takes the colour of each step from TBandColors
// and paints through TBandPainter or the pen; for a radial direction it goes back through a
// temporary gradient object. The painters put back the pen and brush settings they save and
// release the clips they set.
PLAT_CLASS_INFO(TCustomPlotGradient, TPersistent)
PLAT_CLASS_INFO(TPlotGradient, TCustomPlotGradient)
PLAT_CLASS_INFO(TPlotFontGradient, TPlotGradient)

const char* const kGradientDirectionNames[10] = {
    "gdTopBottom",   "gdBottomTop",      "gdLeftRight", "gdRightLeft",  "gdFromCenter",
    "gdFromTopLeft", "gdFromBottomLeft", "gdRadial",    "gdDiagonalUp", "gdDiagonalDown"};

// A name belongs to a direction by its position, so the order must follow the enum. This check
// catches a missing or extra name, but not two that are swapped.
static_assert(std::size(kGradientDirectionNames) == gdDiagonalDown + 1);

namespace {

struct TChannels {
    int R = 0, G = 0, B = 0;
};

TChannels ChannelsOf(TColor c) {
    // ColorToRGB resolves system colours to real ones; the mask then drops the top byte.
    TColor rgb = ColorToRGB(c) & 0xFFFFFF;
    return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

// Keeps a channel within a byte before RGB packs it. A balance below about -33 makes the exponent
// negative, the curve then exceeds 1, and a channel can leave 0 to 255.
int ClampByte(int v) {
    return std::clamp(v, 0, 255);
}

// The grey a monochrome surface shows for a colour.
TColor GreyOf(TColor c) {
    TChannels ch = ChannelsOf(c);
    // A plain average without weights: 255, 128, 0 adds up to 383 and gives grey 127.
    int a = (ch.R + ch.G + ch.B) / 3;
    return RGB(a, a, a);
}

// Colour i out of S steps from C0 by D; Balance 50 is linear, others bend the curve.
class TBandColors {
public:
    TBandColors(TColor c1, TColor c2, int balance) : FBalance(balance) {
        FC0 = ChannelsOf(c1);
        TChannels c = ChannelsOf(c2);
        // Differences are signed: a channel fading from 200 to 50 has -150 here.
        FD = {c.R - FC0.R, c.G - FC0.G, c.B - FC0.B};
        // Balance 0 gives exponent 0.5 and 100 gives 2.0. Balance 50 would give 1.25, which is not
        // a straight line, so At handles 50 on its own.
        FExponent = 0.5 + 0.015 * balance;
    }
    TColor At(int i, int S) const {
        if (S <= 0)
            S = 1;
        // Step 0 is exactly the first colour and step S exactly the second. Multiplying before
        // dividing keeps the precision: from 0 to 200 with S 100, step 25 gives 50.
        if (FBalance == 50)
            return RGB(ClampByte(FC0.R + i * FD.R / S), ClampByte(FC0.G + i * FD.G / S),
                       ClampByte(FC0.B + i * FD.B / S));
        // The added ones keep the base above zero for step 0. Step S reaches the second colour
        // exactly, but step 0 is already on its way: with S 255 and exponent 0.5, f is 1/16.
        double f = std::pow((i + 1.0) / (S + 1.0), FExponent);
        return RGB(ClampByte(RoundToInt(FC0.R + FD.R * f)), ClampByte(RoundToInt(FC0.G + FD.G * f)),
                   ClampByte(RoundToInt(FC0.B + FD.B * f)));
    }

private:
    int FBalance;
    double FExponent;
    TChannels FC0, FD;
};

// Paints with a solid brush per colour, skipping repeats, and puts the device's brush back at the end.
class TBandPainter {
public:
    explicit TBandPainter(TDeviceContext* dc) : FDc(dc), FOld(dc->CurrentBrush()) {}
    ~TBandPainter() { FDc->SelectBrush(FOld); }
    void Fill(int x, int y, int w, int h, TColor c) {
        if (w <= 0 || h <= 0)
            return;
        // FLast starts as 0, which is also black. Without FHasColor a first black band would be
        // painted with whatever brush the device had.
        if (!FHasColor || c != FLast) {
            FDc->SelectBrush(CreateSolidBrush(c));
            FLast = c;
            FHasColor = true;
        }
        FDc->PatBlt(x, y, w, h, PATCOPY);
    }

private:
    TDeviceContext* FDc;
    HBRUSH FOld;
    TColor FLast = 0;
    bool FHasColor = false;
};

} // namespace

// ---- TCustomPlotGradient ----

TCustomPlotGradient::TCustomPlotGradient(TNotifyEvent ChangeHandler) : OnChange(std::move(ChangeHandler)) {}

void TCustomPlotGradient::Changed() {
    // The handler may be unset, as it is for the temporary gradient in GradientFill.
    if (OnChange)
        OnChange(this);
}

void TCustomPlotGradient::SetBalance(int Value) {
    if (Value != FBalance) {
        FBalance = Value;
        Changed();
    }
}

void TCustomPlotGradient::SetDirection(TGradientDirection Value) {
    if (Value != FDirection) {
        FDirection = Value;
        Changed();
    }
}

void TCustomPlotGradient::SetEndColor(TColor Value) {
    if (Value != FEndColor) {
        FEndColor = Value;
        Changed();
    }
}

void TCustomPlotGradient::SetStartColor(TColor Value) {
    if (Value != FStartColor) {
        FStartColor = Value;
        Changed();
    }
}

void TCustomPlotGradient::SetRadialX(int Value) {
    if (Value != FRadialX) {
        FRadialX = Value;
        Changed();
    }
}

void TCustomPlotGradient::SetRadialY(int Value) {
    if (Value != FRadialY) {
        FRadialY = Value;
        Changed();
    }
}

void TCustomPlotGradient::SetVisible(bool Value) {
    if (Value != FVisible) {
        FVisible = Value;
        Changed();
    }
}

// Passing clNone switches the middle colour off but keeps FMidColor, so EnableMidColor can bring
// it back. A real colour passed while it is off switches it on and reports a change, even if it
// equals the stored one.
void TCustomPlotGradient::SetMidColor(TColor Value) {
    if (FUseMiddle) {
        if (Value == clNone) {
            FUseMiddle = false;
            Changed();
        } else if (Value != FMidColor) {
            FMidColor = Value;
            Changed();
        }
    } else if (Value != clNone) {
        FUseMiddle = true;
        FMidColor = Value;
        Changed();
    }
}

void TCustomPlotGradient::EnableMidColor() {
    if (!FUseMiddle) {
        FUseMiddle = true;
        Changed();
    }
}

// Writes the fields directly, so Changed is not called and the target keeps its own OnChange; a
// caller that needs a repaint must ask for it. A null or unrelated source falls through to the
// base class.
void TCustomPlotGradient::Assign(TPersistent* Source) {
    if (auto* g = dynamic_cast<TCustomPlotGradient*>(Source)) {
        FBalance = g->FBalance;
        FDirection = g->FDirection;
        FEndColor = g->FEndColor;
        FMidColor = g->FMidColor;
        FRadialX = g->FRadialX;
        FRadialY = g->FRadialY;
        FStartColor = g->FStartColor;
        FVisible = g->FVisible;
        FUseMiddle = g->FUseMiddle;
        return;
    }
    TPersistent::Assign(Source);
}

// The round clip set here is released on the last line, so a return added in between would leave
// the canvas clipped.
void TCustomPlotGradient::FillRectangle(TPlotCanvas& Canvas, const TRect& Rect, int RoundSize) {
    const bool mono = Canvas.GetMonochrome();
    TColor mid = GetMidColor(), start = FStartColor, end = FEndColor;
    if (mono) {
        mid = GreyOf(mid);
        start = GreyOf(start);
        end = GreyOf(end);
    }
    if (RoundSize > 0)
        Canvas.ClipRoundRectangle(Rect, RoundSize);
    if (FDirection == gdRadial) {
        FillRadial(Canvas, Rect);
    } else if (FUseMiddle && FDirection != gdDiagonalUp && FDirection != gdDiagonalDown) {
        // Both halves share the midpoint, so they meet without a gap: Top 10 and Bottom 21 give cy
        // 15, with 10 to 15 above and 15 to 21 below.
        const int cy = (Rect.Top + Rect.Bottom) / 2, cx = (Rect.Left + Rect.Right) / 2;
        const TRect upper(Rect.Left, Rect.Top, Rect.Right, cy), lower(Rect.Left, cy, Rect.Right, Rect.Bottom);
        const TRect left(Rect.Left, Rect.Top, cx, Rect.Bottom), right(cx, Rect.Top, Rect.Right, Rect.Bottom);
        switch (FDirection) {
        case gdTopBottom:
            // For gdTopBottom, GradientFill starts with its first colour at the bottom. The end
            // colour therefore lands at the top, the middle colour on both sides of cy and the
            // start colour at the bottom. The halves use balance 50, not FBalance.
            Canvas.GradientFill(upper, mid, end, FDirection, 50);
            Canvas.GradientFill(lower, start, mid, FDirection, 50);
            break;
        case gdBottomTop:
            // GradientFill swaps the two colours for this direction, so the pairs are mirrored:
            // start at the top, middle at cy, end at the bottom.
            Canvas.GradientFill(upper, start, mid, FDirection, 50);
            Canvas.GradientFill(lower, mid, end, FDirection, 50);
            break;
        case gdLeftRight:
            Canvas.GradientFill(left, mid, end, FDirection, 50);
            Canvas.GradientFill(right, start, mid, FDirection, 50);
            break;
        case gdRightLeft:
            Canvas.GradientFill(left, start, mid, FDirection, 50);
            Canvas.GradientFill(right, mid, end, FDirection, 50);
            break;
        default:
            // The directions that start from the centre or a corner have no halves to split into;
            // they run straight from start to end.
            Canvas.GradientFill(Rect, start, end, FDirection, 50);
            break;
        }
    } else {
        Canvas.GradientFill(Rect, start, end, FDirection, FBalance);
    }
    if (RoundSize > 0)
        Canvas.UnClip();
}

void TCustomPlotGradient::FillRadial(TPlotCanvas& Canvas, const TRect& Rect) {
    const TRect r = OrderRect(Rect);
    int W = 0, H = 0;
    GetRectExtent(r, W, H);
    // An empty area has nothing to paint (and no ring size to divide by).
    if (W <= 0 || H <= 0)
        return;
    // Set after the empty check, so that early return has no clip to undo. RadialX and RadialY can
    // move the centre, and the ellipses would otherwise spill over the edges.
    Canvas.ClipRectangle(r);
    // One ring per pixel of the longer side, up to 255. For 200 by 100, N is 200, and at balance
    // 50 ring 100 has radii 50 and 25 and the colour halfway.
    int N = std::min(255, std::max(W, H));
    const double K = 1.0 / N;
    const TChannels s = ChannelsOf(FStartColor), e = ChannelsOf(FEndColor);
    const double dr = e.R - s.R, dg = e.G - s.G, db = e.B - s.B;

    TPen* pen = Canvas.Pen();
    TBrush* brush = Canvas.Brush();
    const TPenStyle oldStyle = pen->Style();
    const TColor oldColor = brush->Color();
    struct TRestore {
        TPlotCanvas& Canvas;
        TPenStyle Style;
        TColor Color;
        // Runs on every way out of the method, which keeps the clip set above paired with its
        // release.
        ~TRestore() {
            Canvas.Pen()->SetStyle(Style);
            Canvas.Brush()->SetColor(Color);
            Canvas.UnClip();
        }
    } restore{Canvas, oldStyle, oldColor};

    pen->SetStyle(psClear);
    brush->SetColor(FEndColor);
    // Covers what the ellipses do not reach: the corners, and the strip left bare when the centre
    // is shifted.
    Canvas.FillRect(r);
    if (W % 2 == 1 || H % 2 == 1)
        --N;
    const double cx = FRadialX + 1 + (r.Left + r.Right) * 0.5;
    const double cy = FRadialY + 1 + (r.Top + r.Bottom) * 0.5;
    const double exponent = 0.5 + 0.015 * FBalance;
    // Goes from the largest ellipse to the smallest, each covering the middle of the one before.
    // In the other order the largest would hide the rest.
    for (int i = N; i >= 0; --i) {
        TColor c;
        if (FBalance == 50) {
            c = RGB(ClampByte(RoundToInt(s.R + K * dr * i)), ClampByte(RoundToInt(s.G + K * dg * i)),
                    ClampByte(RoundToInt(s.B + K * db * i)));
        } else {
            double f = std::pow((i + 1.0) / (N + 1.0), exponent);
            c = RGB(ClampByte(RoundToInt(s.R + dr * f)), ClampByte(RoundToInt(s.G + dg * f)),
                    ClampByte(RoundToInt(s.B + db * f)));
        }
        brush->SetColor(c);
        const double rx = K * W * 0.5 * i, ry = K * H * 0.5 * i;
        Canvas.Ellipse(RoundToInt(cx - rx), RoundToInt(cy - ry), RoundToInt(cx + rx), RoundToInt(cy + ry));
    }
}

void TPlotFontGradient::SetOutline(bool Value) {
    if (Value != FOutline) {
        FOutline = Value;
        Changed();
    }
}

// Fills the bounding rectangle of the four projected corners and lets the polygon clip cut it to
// the shape. Points must hold four corners in order around the edge.
void TPlotGradient::FillPlane(TCanvas3D& Canvas, const TPoint* Points, int Z) {
    TPoint logical[4];
    for (int i = 0; i < 4; ++i)
        logical[i] = Canvas.CalcPoint3D(Points[i], Z);
    // The clip works on device points; the painted area stays in logical ones, so a mapped (printer)
    // device gets the gradient where the plane is.
    TPoint device[4] = {logical[0], logical[1], logical[2], logical[3]};
    Canvas.ClipPolygon(device, 4);
    FillRectangle(Canvas, PolygonBounds(logical, 4), 0);
    Canvas.UnClip();
}

// Returns this gradient when it already ends in Color; otherwise overwrites Copy and returns it.
// The result may point to Copy, so Copy must live as long as the result is used.
TPlotGradient* TPlotGradient::EndingIn(TColor Color, TPlotGradient& Copy) {
    if (Color == FEndColor)
        return this;
    Copy.Assign(this);
    Copy.SetEndColor(Color);
    return &Copy;
}

PLAT_PROPERTIES(TPlotGradient) {
    props.Integer("Balance", &TCustomPlotGradient::Balance, &TCustomPlotGradient::SetBalance, 50);
    props.Enum("Direction", &TCustomPlotGradient::Direction, &TCustomPlotGradient::SetDirection,
               kGradientDirectionNames, gdTopBottom);
    props.Color("EndColor", &TCustomPlotGradient::EndColor, &TCustomPlotGradient::SetEndColor, clYellow);
    props.Color("MidColor", &TCustomPlotGradient::GetMidColor, &TCustomPlotGradient::SetMidColor, clNone);
    props.Integer("RadialX", &TCustomPlotGradient::RadialX, &TCustomPlotGradient::SetRadialX, 0);
    props.Integer("RadialY", &TCustomPlotGradient::RadialY, &TCustomPlotGradient::SetRadialY, 0);
    props.Color("StartColor", &TCustomPlotGradient::StartColor, &TCustomPlotGradient::SetStartColor, clWhite);
    props.Boolean("Visible", &TCustomPlotGradient::Visible, &TCustomPlotGradient::SetVisible, false);
}

PLAT_PROPERTIES(TPlotFontGradient) {
    props.Boolean("Outline", &TPlotFontGradient::Outline, &TPlotFontGradient::SetOutline, false);
}

// ---- The band painter ----

void TPlotCanvas3D::GradientFill(const TRect& Rect, TColor Colour1, TColor Colour2,
                                 TGradientDirection Direction, int Balance) {
    const TRect r = OrderRect(Rect);
    const int W = r.Right - r.Left, H = r.Bottom - r.Top;
    if (Direction == gdRadial) {
        TCustomPlotGradient g;
        g.SetDirection(gdRadial);
        g.SetStartColor(Colour1);
        g.SetEndColor(Colour2);
        // FillRectangle hands a radial gradient to FillRadial, which paints by itself, so the call
        // does not come back here.
        g.FillRectangle(*this, r, 0);
        return;
    }
    // Painting starts at the bottom, the right edge, the outer frame or the corner. After the swap
    // Colour2 is the colour found there for these directions.
    if (Direction == gdBottomTop || Direction == gdRightLeft || Direction == gdFromCenter ||
        Direction == gdFromTopLeft || Direction == gdFromBottomLeft)
        std::swap(Colour1, Colour2);
    const TBandColors colors(Colour1, Colour2, Balance);

    if (Direction == gdDiagonalUp || Direction == gdDiagonalDown) {
        TPen* pen = FPen;
        const int oldWidth = pen->Width();
        const TPenStyle oldStyle = pen->Style();
        const TPenMode oldMode = pen->Mode();
        const TColor oldColor = pen->Color();
        struct TRestore {
            TPen* Pen;
            int Width;
            TPenStyle Style;
            TPenMode Mode;
            TColor Color;
            ~TRestore() {
                Pen->SetWidth(Width);
                Pen->SetStyle(Style);
                Pen->SetMode(Mode);
                Pen->SetColor(Color);
            }
        } restore{pen, oldWidth, oldStyle, oldMode, oldColor};
        pen->SetWidth(1);
        pen->SetStyle(psSolid);
        pen->SetMode(pmCopy);
        const int N = W + H;
        const int S = std::max(1, std::min(255, N - 1));
        const bool up = Direction == gdDiagonalUp;
        const int lowest = up ? r.Bottom : r.Bottom - 1;
        // Lines stop before their end point: both start just outside the rectangle (below it going up,
        // above it going down), so every row of it gets painted.
        TPoint P = up ? TPoint(r.Left, r.Bottom) : TPoint(r.Left, r.Top - 1);
        TPoint Q = P;
        for (int b = 0; b < N; ++b) {
            pen->SetColor(colors.At(static_cast<int>(int64_t(b) * S / N), S));
            LineBetween(P, Q);
            // Q runs right along the bottom and then up the right side, while P runs up the left
            // side and then right along the top. Both move one pixel per line, so the lines stay
            // at 45 degrees.
            if (up) {
                if (Q.X < r.Right)
                    ++Q.X;
                else if (Q.Y > r.Top)
                    --Q.Y;
                if (P.Y > r.Top)
                    --P.Y;
                else if (P.X < r.Right)
                    ++P.X;
            } else {
                // The mirror image: Q goes right and then down, P goes down and then right.
                if (Q.X < r.Right)
                    ++Q.X;
                else if (Q.Y < lowest)
                    ++Q.Y;
                if (P.Y < lowest)
                    ++P.Y;
                else if (P.X < r.Right)
                    ++P.X;
            }
        }
        return;
    }

    TBandPainter paint(DC());
    switch (Direction) {
    // Each band but the last reaches a pixel into the next one, which paints over it: in a metafile
    // opened by a program that smooths the edges of what it fills, bands that only touched would let
    // the background show through along every edge they share.
    case gdTopBottom:
    case gdBottomTop: {
        const int N = std::min(H, 256), S = N - 1;
        if (S <= 0)
            break;
        for (int i = 0; i < N; ++i) {
            // Cumulative division spreads the rounding over the bands. With H 1000 and N 256, band
            // 0 covers the lowest 3 rows plus 1 of overlap, and band 1 starts right above those 3.
            // The last band ends exactly at the top.
            const int y0 = r.Bottom - (i + 1) * H / N - (i + 1 < N), y1 = r.Bottom - i * H / N;
            paint.Fill(r.Left, y0, W, y1 - y0, colors.At(i, S));
        }
        break;
    }
    case gdLeftRight:
    case gdRightLeft: {
        const int N = std::min(W, 256), S = N - 1;
        if (S <= 0)
            break;
        for (int i = 0; i < N; ++i) {
            const int x0 = r.Right - (i + 1) * W / N - (i + 1 < N), x1 = r.Right - i * W / N;
            paint.Fill(x0, r.Top, x1 - x0, H, colors.At(i, S));
        }
        break;
    }
    case gdFromCenter: {
        if (W <= 0 || H <= 0)
            break;
        const int A = W / 2, B = H / 2, S = std::max(1, A + B);
        int c = 0, d = 0;
        // Paints frames one pixel thick from the outside in. For 100 by 60, A is 50, B is 30 and S
        // is 80, so frame 10 uses step 20. Testing at the end lets a single pixel get its frame
        // too.
        do {
            const TColor col = colors.At(c + d, S);
            const int rows = H - 2 * c, cols = W - 2 * d;
            if (rows > 0 && cols > 0) {
                paint.Fill(r.Left + d, r.Top + c, 1, rows, col);
                paint.Fill(r.Right - d - 1, r.Top + c, 1, rows, col);
                paint.Fill(r.Left + d, r.Top + c, cols, 1, col);
                paint.Fill(r.Left + d, r.Bottom - c - 1, cols, 1, col);
            }
            if (c < B)
                ++c;
            if (d < A)
                ++d;
        } while (!(c >= B && d >= A));
        break;
    }
    case gdFromTopLeft:
    case gdFromBottomLeft: {
        if (W <= 0 || H <= 0)
            break;
        // Step k owns the pixels whose larger distance from the starting corner is k, so a run of steps
        // sharing one colour is one corner band: painted as two rectangles instead of two per step.
        const int S = std::max(1, W + H), steps = std::max(W, H);
        const bool fromTop = Direction == gdFromTopLeft;
        // Beyond the shorter side just the longer one still counts: for 300 by 200, step 250 gives
        // 250 + 200 = 450 of 500.
        auto colourAt = [&](int k) { return colors.At(std::min(k, W) + std::min(k, H), S); };
        auto rows = [&](int y0, int y1) {
            return fromTop ? TRect(0, r.Top + y0, 0, r.Top + y1) : TRect(0, r.Bottom - y1, 0, r.Bottom - y0);
        };
        int k0 = 0;
        while (k0 < steps) {
            const TColor col = colourAt(k0);
            int k1 = k0 + 1;
            while (k1 < steps && colourAt(k1) == col)
                ++k1;
            // The two rectangles form an L without overlap. For steps 10 and 11 from the top left,
            // the first takes columns 10 and 11 over rows 0 to 11, the second rows 10 and 11 over
            // columns 0 to 9.
            if (k0 < W) {
                const TRect band = rows(0, std::min(k1, H));
                paint.Fill(r.Left + k0, band.Top, std::min(k1, W) - k0, band.Bottom - band.Top, col);
            }
            if (k0 < H) {
                const TRect band = rows(k0, std::min(k1, H));
                paint.Fill(r.Left, band.Top, std::min(k0, W), band.Bottom - band.Top, col);
            }
            k0 = k1;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace chart
