// The glow-button face: two glowing halves, border, focus mark, caption, notes, glyph and drop-down
// arrow, drawn through the anti-aliased layer and the canvas; and the colour routines around it.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/TextLayout.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/ImageList.h"
#include "ui/drawing/KvxGlowButton.h"

namespace ui {

using plat::TColor;
using plat::TPoint;
using plat::TRect;

namespace {

// TColor keeps red in the low byte, then green, then blue, so shifts 0, 8 and 16 fetch the three
// channels in the order FromChannels takes them. The mask drops whatever lies above the channel.
int Channel(TColor c, int shift) {
    return (c >> shift) & 0xFF;
}

TColor FromChannels(int r, int g, int b) {
    return plat::RGB(r, g, b);
}

int RoundInt(double v) {
    return static_cast<int>(plat::Round(v));
}

// A negative percent darkens: 200 at -10 gives 200 * 90 / 100 = 180. A positive one cannot
// brighten a non-zero channel, since the factor is capped at 100, but it lifts a zero channel to
// the percent itself, so 0 at 20 becomes 20. Keep percent at -100 or above, or the result turns
// negative.
int DarkenChannel(int c, int percent) {
    if (c == 0)
        return std::max(0, percent);
    return RoundInt(c * std::min(100, 100 + percent) / 100.0);
}

} // namespace

// Percent is the share of Color1: at 25, channels 200 and 100 give 0.25 * 200 + 0.75 * 100 = 125.
// At or beyond 0 and 100 one input is returned untouched. The channels are read straight from the
// values, without the ColorToRGB step that DarkenColorRGB has, so pass plain RGB colours.
TColor MixColors(TColor Color1, TColor Color2, int Percent) {
    if (Percent >= 100)
        return Color1;
    if (Percent <= 0)
        return Color2;
    const double p = Percent / 100.0;
    auto mix = [&](int shift) {
        return RoundInt(p * Channel(Color1, shift) + (1 - p) * Channel(Color2, shift));
    };
    return FromChannels(mix(0), mix(8), mix(16));
}

TColor DarkenColorRGB(TColor Color, int PercentR, int PercentG, int PercentB) {
    // System colours have to be resolved to real RGB first, because their raw values hold an index
    // and not channels.
    const TColor c = plat::ColorToRGB(Color);
    return FromChannels(DarkenChannel(plat::GetRValue(c), PercentR),
                        DarkenChannel(plat::GetGValue(c), PercentG),
                        DarkenChannel(plat::GetBValue(c), PercentB));
}

TColor DarkenColor(TColor Color, int Percent) {
    return DarkenColorRGB(Color, Percent, Percent, Percent);
}

// Paints Steps solid bands side by side, from the left or the top. The canvas pen and brush keep
// the last band's colour afterwards.
void FillBandGradient(plat::TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R,
                      bool Horizontal) {
    if (Steps <= 0)
        Steps = 1;
    const TColor from = plat::ColorToRGB(FromColor), to = plat::ColorToRGB(ToColor);
    const int extent = Horizontal ? R.Width() : R.Height();
    for (int i = 0; i < Steps; ++i) {
        // The offset is i / Steps of the difference, so the first band has exactly FromColor and
        // the last stops one step short of ToColor. From 0 to 100 in 4 steps the channel runs 0,
        // 25, 50, 75. A falling channel works too, as the difference is signed.
        auto band = [&](int shift) {
            return Channel(from, shift) +
                   RoundInt(double(i) * (Channel(to, shift) - Channel(from, shift)) / Steps);
        };
        const TColor c = FromChannels(band(0), band(8), band(16));
        // Rectangle outlines with the pen and fills with the brush, so both need the band's colour
        // or each band would show a frame.
        Canvas->Pen()->SetColor(c);
        Canvas->Brush()->SetColor(c);
        const int start = RoundInt(double(i) * extent / Steps);
        // The extra pixel makes neighbouring bands overlap, so rounding leaves no gap between
        // them. With an extent of 100 and 4 steps the first band spans 0 to 26 and the second,
        // starting at 25, paints over the overlap.
        const int end = start + RoundInt(double(extent) / Steps) + 1;
        if (Horizontal)
            Canvas->Rectangle(R.Left + start, R.Top, R.Left + end, R.Bottom);
        else
            Canvas->Rectangle(R.Left, R.Top + start, R.Right, R.Top + end);
    }
}

// P is the top left corner of the arrow, which is 5 by 3 pixels pointing down and 3 by 5 pointing
// sideways, without the shadow pixels. LineTo leaves out its end point, so the lines are 5 and 3
// pixels long and SetPixels adds the tip.
void DrawDropDownArrow(plat::TCanvas* Canvas, TPoint P, TColor Color, bool Down, TColor ShadowColor) {
    const int x = P.X, y = P.Y;
    Canvas->Pen()->SetColor(Color);
    if (Down) {
        Canvas->MoveTo(x, y);
        Canvas->LineTo(x + 5, y);
        Canvas->MoveTo(x + 1, y + 1);
        Canvas->LineTo(x + 4, y + 1);
        Canvas->SetPixels(x + 2, y + 2, Color);
        for (TPoint s : {TPoint(x, y + 1), TPoint(x + 4, y + 1), TPoint(x + 1, y + 2), TPoint(x + 3, y + 2),
                         TPoint(x + 2, y + 3)})
            Canvas->SetPixels(s.X, s.Y, ShadowColor);
    } else {
        Canvas->MoveTo(x, y);
        Canvas->LineTo(x, y + 5);
        Canvas->MoveTo(x + 1, y + 1);
        Canvas->LineTo(x + 1, y + 4);
        Canvas->SetPixels(x + 2, y + 2, Color);
        for (TPoint s : {TPoint(x + 2, y + 1), TPoint(x + 1, y + 4), TPoint(x + 3, y + 2)})
            Canvas->SetPixels(s.X, s.Y, ShadowColor);
    }
}

// Paints one half of the face. For an upper half Color1 is the edge and Color2 the glow's centre;
// for a lower half the roles swap, which is why the caller passes the mirror colours with the "To"
// colour first. The linear kinds ignore Upper and run from Color1 to Color2.
void DrawGlowEllipse(TGPGraphics& Graphics, const TRect& P, TColor Color1, TColor Color2, TGDIPGradient Kind,
                     bool Upper) {
    const int w = P.Width(), h = P.Height();
    // A path gradient paints nothing outside its path, so the corners beyond the ellipse show this
    // fill. It has the same colour as the glow's surround, which hides the ellipse's edge.
    TGPSolidBrush base(MakeGdipColor(Upper ? Color1 : Color2));
    Graphics.FillRectangle(&base, float(P.Left), float(P.Top), float(w), float(h));
    // The box is given by P's right and bottom rather than its size, which for an upper half at the origin
    // centres the glow just below the top edge and lets the lower one reach past the bottom.
    TGPGraphicsPath path;
    path.AddEllipse(float(P.Left), float(Upper ? P.Top - h / 2 + 2 : P.Top), float(P.Right), float(P.Bottom));
    if (Kind == ggRadial) {
        TGPPathGradientBrush glow(&path);
        glow.SetCenterPoint(MakeGdipPoint(P.Left + w / 2, Upper ? P.Top : P.Bottom));
        glow.SetCenterColor(MakeGdipColor(Upper ? Color2 : Color1));
        TGPColor surround = MakeGdipColor(Upper ? Color1 : Color2);
        int count = 1;
        glow.SetSurroundColors(&surround, count);
        Graphics.FillRectangle(&glow, float(P.Left), float(P.Top), float(w), float(h));
    } else {
        // For kinds other than ggRadial the enum's value is passed on as the linear gradient mode,
        // so the values of TGDIPGradient must stay in step with those modes.
        TGPLinearGradientBrush linear(MakeGdipRectF(float(P.Left), float(P.Top), float(w), float(h)),
                                      MakeGdipColor(Color1), MakeGdipColor(Color2), int(Kind));
        Graphics.FillRectangle(&linear, float(P.Left), float(P.Top), float(w), float(h));
    }
}

namespace {

// The rounded outline of the border and of the focus mark; with Radius 0 the arcs have no size.
void AddRoundRect(TGPGraphicsPath& path, float X, float Y, float W, float H, float r) {
    const float d = 2 * r;
    // The straight pieces may stop short of the arcs, because a path joins each new piece to the
    // last one with a line. With X 0, W 100 and r 3 this line ends at 94 and the arc starts at 97;
    // the path fills in the stretch between. The order of the pieces therefore matters: they go
    // clockwise from the top left.
    path.AddLine(X + r, Y, X + W - d, Y);
    path.AddArc(X + W - d, Y, d, d, 270, 90);
    path.AddLine(X + W, Y + r, X + W, Y + H - d);
    path.AddArc(X + W - d, Y + H - d, d, d, 0, 90);
    path.AddLine(X + W - d, Y + H, X + r, Y + H);
    path.AddArc(X, Y + H - d, d, d, 90, 90);
    path.AddLine(X, Y + H - d, X, Y + r);
    path.AddArc(X, Y, d, d, 180, 90);
    path.CloseFigure();
}

} // namespace

// W and H are the distances to the far edges, so the outline touches X + W and Y + H and covers
// one pixel more than W by H. A caller that wants to stay inside its area passes the size less
// one.
void DrawGlowRoundRect(TGPGraphics& Graphics, TColor Color, int X, int Y, int W, int H, int Radius) {
    TGPPen pen(MakeGdipColor(Color), 1);
    if (Radius == 0) {
        Graphics.DrawRectangle(&pen, float(X), float(Y), float(W), float(H));
        return;
    }
    TGPGraphicsPath path;
    AddRoundRect(path, float(X), float(Y), float(W), float(H), float(Radius));
    Graphics.DrawPath(&pen, &path);
}

void DrawGlowFocusRect(TGPGraphics& Graphics, TColor Color, int X, int Y, int W, int H, int Radius) {
    TGPPen pen(MakeGdipColor(Color), 1);
    pen.SetDashStyle(plat::aadsDot);
    TGPGraphicsPath path;
    AddRoundRect(path, float(X), float(Y), float(W), float(H), float(Radius));
    Graphics.DrawPath(&pen, &path);
}

namespace {

void DrawSideEdge(TGPGraphics& g, TColor Color, int X, int Y, int Hb, bool HotOrDown) {
    if (HotOrDown) {
        TGPPen pen(MakeGdipColor(DarkenColor(Color, -5)), 1);
        g.DrawLine(&pen, float(X), float(Y), float(X), float(Y + Hb));
    } else {
        TGPPen pen(MakeGdipColor(DarkenColor(0xFFFFFF, -10)), 1);
        g.DrawLine(&pen, float(X), float(Y + 2), float(X), float(Y + Hb - 2));
    }
}

// Full-height right edge, a little darker than the border, shared by the left and middle buttons.
void DrawRightEdge(TGPGraphics& g, TColor Color, int X, int Y, int Wb, int Hb) {
    TGPPen pen(MakeGdipColor(DarkenColor(Color, -5)), 1);
    g.DrawLine(&pen, float(X + Wb), float(Y), float(X + Wb), float(Y + Hb));
}

} // namespace

// The path starts at the bottom right, runs round the two rounded left corners and ends at the top
// right. It is left open on purpose of the right side, which DrawRightEdge draws in its own darker
// colour; closing the figure would put a second line there.
void DrawLeftButtonBorder(TGPGraphics& Graphics, TColor Color, int X, int Y, int Wb, int Hb, int Radius) {
    const float r = float(Radius), d = 2 * r;
    TGPGraphicsPath path;
    path.AddLine(float(X + Wb), float(Y + Hb), X + r, float(Y + Hb));
    path.AddArc(float(X), Y + Hb - d, d, d, 90, 90);
    path.AddLine(float(X), Y + Hb - r, float(X), Y + r);
    path.AddArc(float(X), float(Y), d, d, 180, 90);
    path.AddLine(X + r, float(Y), float(X + Wb), float(Y));
    TGPPen pen(MakeGdipColor(Color), 1);
    Graphics.DrawPath(&pen, &path);
    DrawRightEdge(Graphics, Color, X, Y, Wb, Hb);
}

void DrawMiddleButtonBorder(TGPGraphics& Graphics, TColor Color, int X, int Y, int Wb, int Hb,
                            bool HotOrDown) {
    TGPPen pen(MakeGdipColor(Color), 1);
    // The top and bottom lines start one pixel left of the button, so they meet the border of the
    // neighbour on that side.
    Graphics.DrawLine(&pen, float(X - 1), float(Y + Hb), float(X + Wb), float(Y + Hb));
    Graphics.DrawLine(&pen, float(X - 1), float(Y), float(X + Wb), float(Y));
    DrawRightEdge(Graphics, Color, X, Y, Wb, Hb);
    DrawSideEdge(Graphics, Color, X, Y, Hb, HotOrDown);
}

// Mirror image of the left button: the path runs from the top left round the right corners to the
// bottom left and stays open there, because DrawSideEdge draws that side according to HotOrDown.
void DrawRightButtonBorder(TGPGraphics& Graphics, TColor Color, int X, int Y, int Wb, int Hb, int Radius,
                           bool HotOrDown) {
    const float r = float(Radius), d = 2 * r;
    TGPGraphicsPath path;
    path.AddLine(float(X), float(Y), X + Wb - d, float(Y));
    path.AddArc(X + Wb - d, float(Y), d, d, 270, 90);
    path.AddLine(float(X + Wb), Y + r, float(X + Wb), Y + Hb - d);
    path.AddArc(X + Wb - d, Y + Hb - d, d, d, 0, 90);
    path.AddLine(X + Wb - r, float(Y + Hb), float(X), float(Y + Hb));
    TGPPen pen(MakeGdipColor(Color), 1);
    Graphics.DrawPath(&pen, &path);
    DrawSideEdge(Graphics, Color, X, Y, Hb, HotOrDown);
}

void DrawGDIPPictureRect(plat::TCanvas* Canvas, const TRect& R, TGDIPPicture* Picture) {
    std::unique_ptr<TGPImage> image = Picture->CreateImage();
    if (!image)
        return;
    // Memory bitmaps are loaded again as a canvas bitmap, since that class can treat one colour as
    // transparent and stretch the result. Other formats go through the layer's own DrawImageRect.
    if (image->GetFormat() == rfMemoryBMP) {
        plat::TBitmap bitmap;
        plat::TMemoryStream bytes;
        bytes.Write(Picture->Data().data(), static_cast<int64_t>(Picture->Data().size()));
        // Writing leaves the stream at its end, so it has to be rewound before LoadFromStream can
        // read the data.
        bytes.SetPosition(0);
        bitmap.LoadFromStream(bytes);
        bitmap.SetTransparentMode(plat::tmAuto);
        bitmap.SetTransparent(true);
        Canvas->StretchDraw(R, &bitmap);
        return;
    }
    TGPGraphics g(*Canvas);
    g.DrawImageRect(image.get(), R.Left, R.Top, R.Width(), R.Height());
}

namespace {

enum TTextMode { tmGdi, tmGdiPlus };

// Joins the lines with a break between them and none at the end. A null list, an empty list and a
// list with one empty line all give an empty string, which the face treats as having no notes.
std::string NotesText(plat::TStrings* Notes) {
    std::string text;
    if (!Notes)
        return text;
    for (int i = 0; i < Notes->Count(); ++i) {
        if (i)
            text += '\n';
        text += Notes->Strings(i);
    }
    return text;
}

// Bold 1, italic 2, underline 4; strike-out is not passed on.
int FontStyleBits(const plat::TFont* Font) {
    return Font->Style() & (plat::fsBold | plat::fsItalic | plat::fsUnderline);
}

// Both sides must be positive; a size with just one side set counts as not set, and the picture's
// own size is used.
bool GlyphSizeSet(TPoint s) {
    return s.X > 0 && s.Y > 0;
}

// An image list entry at (X, Y); with a fixed glyph size that differs from the list's, scaled to that size
// through a list of that size, which keeps the list's greyed look for a disabled button.
void DrawListGlyph(plat::TCanvas* Canvas, plat::TCustomImageList& Images, int Index, int X, int Y,
                   TPoint GlyphSize, bool Enabled) {
    if (!GlyphSizeSet(GlyphSize) || (GlyphSize.X == Images.Width() && GlyphSize.Y == Images.Height())) {
        Images.Draw(Canvas, X, Y, Index, Enabled);
        return;
    }
    const plat::TPixelImage picture = Images.GetImage(Index);
    if (picture.Empty())
        return;
    plat::TImageList scaled(nullptr);
    scaled.SetWidth(GlyphSize.X);
    scaled.SetHeight(GlyphSize.Y);
    scaled.AddImage(picture);
    scaled.Draw(Canvas, X, Y, 0, Enabled);
}

} // namespace

// Returns the size the content needs: the glyph's size when there is no caption, otherwise glyph,
// text, notes and spacing together. MeasureOnly returns once that is known, before caption, glyph
// and arrow are drawn. The background, border and focus mark come earlier and follow their own
// flags, so a caller that wants no painting has to turn those off as well.
TPoint DrawGlowButtonFace(plat::TCanvas* Canvas, const TGlowFaceParams& P) {
    const TRect& R = P.R;
    TPoint Size(0, 0);
    TGPGraphics g(*Canvas);

    // Zones.
    TRect R2 = R;
    TRect DDR = P.DropDownPosition == dpRight ? TRect(R.Right - 13, R.Top, R.Right, R.Bottom)
                                              : TRect(R.Left, R.Bottom - 13, R.Right, R.Bottom);
    // R2 is the face without the 13 pixel drop-down strip. W and H are taken from it, so caption
    // and glyph are placed in the main part, while background and border still use the whole of R.
    if (P.DropDownButton) {
        if (P.DropDownPosition == dpRight)
            R2.Right = DDR.Left;
        else
            R2.Bottom = DDR.Top;
    }
    const std::string notes = NotesText(P.Notes);
    const bool hasNotes = !notes.empty();
    // Notes force the left-adjusted layout whatever P.Layout says. The code below relies on it: in
    // the other layouts the notes' width and height are zero.
    const TButtonLayout layout = hasNotes ? blGlyphLeftAdjusted : P.Layout;
    const int H2 = R.Height() / 2;
    int W = R2.Width(), H = R2.Height();
    const int radius = P.Rounded ? 3 : 0;
    const TGlowLook& L = P.Look;

    // Background.
    if (!P.SkipBackground) {
        auto upper = [&](const TRect& part, bool darker, bool radial) {
            DrawGlowEllipse(g, part, darker ? DarkenColor(L.Color, -10) : L.Color,
                            darker ? DarkenColor(L.ColorTo, -10) : L.ColorTo, radial ? ggRadial : L.Gradient,
                            true);
        };
        auto lower = [&](const TRect& part, bool darker) {
            DrawGlowEllipse(g, part, darker ? DarkenColor(L.ColorMirrorTo, -10) : L.ColorMirrorTo,
                            darker ? DarkenColor(L.ColorMirror, -10) : L.ColorMirror, L.GradientMirror,
                            false);
        };
        // The split face is painted as two parts, and one of them is always 10 percent darker: the
        // drop-down part while DropDownState is 2, the main part otherwise. The drop-down's upper
        // half gets a radial glow while it is not the darker one.
        if (P.DropDownButton && P.SplitLook && P.DropDownSplit) {
            const bool dropHot = P.DropDownState == 2;
            if (P.DropDownPosition == dpRight) {
                lower(TRect(R.Left, R.Top + H2 - 1, R.Right - 12, R.Bottom), !dropHot);
                upper(TRect(R.Left, R.Top, R.Right - 12, R.Bottom - H2), !dropHot, false);
                upper(TRect(R.Right - 12, R.Top, R.Right, R.Bottom - H2), dropHot, !dropHot);
                lower(TRect(R.Right - 12, R.Top + H2 - 1, R.Right, R.Bottom), dropHot);
            } else {
                // With the drop-down below, the main part is 12 pixels shorter and is halved anew.
                // At a height of 42, D is 15: the lower half covers 14 to 30, the upper one 0 to
                // 15, and the strip 30 to 42 is painted as a single upper half.
                const int D = (R.Height() - 12) / 2;
                lower(TRect(R.Left, R.Top + D - 1, R.Right, R.Bottom - 12), !dropHot);
                upper(TRect(R.Left, R.Top, R.Right, R.Bottom - 12 - D), !dropHot, false);
                upper(TRect(R.Left, R.Bottom - 12, R.Right, R.Bottom), dropHot, !dropHot);
            }
        } else {
            // The lower half starts one row early and the upper half is painted over it, so no gap
            // is left at the seam. At a height of 30 the lower covers 14 to 30 and the upper 0 to
            // 15; at 31 they are 14 to 31 and 0 to 16.
            lower(TRect(R.Left, R.Top + H2 - 1, R.Right, R.Bottom), false);
            upper(TRect(R.Left, R.Top, R.Right, R.Bottom - H2), false, false);
        }
    }

    // Smoothing from here on.
    g.SetSmoothingMode(plat::aasmAntiAlias);

    // Border.
    const int X = R.Left, Y = R.Top, Wb = R.Right - 1, Hb = R.Bottom - 1;
    if (!P.SkipBackground && P.SingleBorder) {
        switch (P.Position) {
        case bpStandalone:
            DrawGlowRoundRect(g, L.BorderColor, X, Y, Wb, Hb, radius);
            break;
        case bpLeft:
            DrawLeftButtonBorder(g, L.BorderColor, X, Y, Wb, Hb, radius);
            break;
        case bpMiddle:
            DrawMiddleButtonBorder(g, L.BorderColor, X, Y, Wb, Hb, P.Hot || P.Down);
            break;
        case bpRight:
            DrawRightButtonBorder(g, L.BorderColor, X, Y, Wb, Hb, radius, P.Hot || P.Down);
            break;
        }
    }

    // Focus mark.
    if (P.FocusBorder) {
        // The two marks nest inside the border, one pixel further in each time. For a face 100
        // wide at the origin the border runs from 0 to 99, the solid line from 1 to 98 and the
        // dotted one from 2 to 97.
        DrawGlowRoundRect(g, 0xE4AD89, X + 1, Y + 1, R.Right - 3, R.Bottom - 3, radius);
        DrawGlowFocusRect(g, 0x808080, X + 2, Y + 2, R.Right - 5, R.Bottom - 5, radius);
    }

    // Fonts and glyph size.
    plat::TFont* font = P.Font ? P.Font : Canvas->Font();
    plat::TFont* notesFont = P.NotesFont ? P.NotesFont : font;
    auto family = CreateGdipFontFamily(font->Name());
    auto notesFamily = CreateGdipFontFamily(notesFont->Name());
    int GlyphW = 0, GlyphH = 0;
    // One glyph source is chosen, in the order overlay, picture, image list. An overlay of one
    // pixel in either direction counts as none, so the picture gets its turn.
    const bool overlayUsed =
        P.Overlay && !P.Overlay->Empty() && P.Overlay->Width() > 1 && P.Overlay->Height() > 1;
    const bool pictureUsed = !overlayUsed && P.Picture && !P.Picture->Empty();
    if (overlayUsed || pictureUsed) {
        if (overlayUsed) {
            GlyphW = P.Overlay->Width();
            GlyphH = P.Overlay->Height();
        } else {
            // The picture's width and height are read only after this call has measured it.
            P.Picture->MeasureImage();
            GlyphW = P.Picture->Width();
            GlyphH = P.Picture->Height();
        }
        if (GlyphSizeSet(P.GlyphSize)) {
            GlyphW = P.GlyphSize.X;
            GlyphH = P.GlyphSize.Y;
        }
    } else if (P.ImageIndex > -1 && P.Images) {
        GlyphW = P.Images->Width();
        GlyphH = P.Images->Height();
        // A fixed glyph size (the smaller size states) holds for list images too: a larger list's picture
        // is drawn scaled down, and the button measured with the size it shows.
        if (GlyphSizeSet(P.GlyphSize)) {
            GlyphW = P.GlyphSize.X;
            GlyphH = P.GlyphSize.Y;
        }
    }
    const int glyphW = GlyphW, glyphH = GlyphH; // without the spacing, for a glyph drawn alone
    std::string caption = P.Caption;
    const bool hasCaption = !P.Caption.empty() || !P.WideCaption.empty();
    if (P.DrawCaption && hasCaption) {
        // For the left and top layouts the gap to the text is made part of the glyph, so the
        // formulas below need not add it. A glyph 16 wide with a spacing of 4 counts as 20 from
        // here on.
        if (GlyphW > 0 && (layout == blGlyphLeft || layout == blGlyphLeftAdjusted))
            GlyphW += P.Spacing;
        if (GlyphH > 0 && (layout == blGlyphTop || layout == blGlyphTopAdjusted))
            GlyphH += P.Spacing;
    }
    Size = TPoint(GlyphW, GlyphH);

    int GX = 0, GY = 0;
    double MidY = 0;
    if (hasCaption) {
        // Caption set-up and measuring. A line break stands for the two characters unless the glyph
        // has a fixed size, where the caption stays on one line.
        caption = plat::StringReplace(caption, "\\n", GlyphSizeSet(P.GlyphSize) ? " " : "\n",
                                      plat::rfReplaceAll | plat::rfIgnoreCase);
        // WideCaption is used only if Caption is empty, and it is taken as it stands, without the
        // line break replacement above.
        const std::string& text = caption.empty() ? P.WideCaption : caption;
        Canvas->Font()->SetName(font->Name());
        // Every font of the platform is an outline font; one whose family the layer cannot find takes
        // the GDI path, which maps it itself.
        const bool outline = TGPFontFamily(font->Name()).GetLastStatus() == TGPStatus::Ok;
        const TTextMode mode = P.AntiAlias != aaNone && outline ? tmGdiPlus : tmGdi;
        TGPFont gpFont(family.get(), float(font->Size()), FontStyleBits(font), plat::aauPoint);
        TGdipRectF LR = MakeGdipRectF(float(R.Left), float(R.Top), float(W), float(H));
        // When measuring, the box is made large so that the button's present size doesn't wrap or
        // trim the text.
        if (P.MeasureOnly)
            LR.Width = LR.Height = 4096;
        TGPStringFormat format(P.WordWrap ? 0 : plat::aasfNoWrap);
        // Layouts other than the adjusted ones centre the text in both directions. The DrawText
        // flags further down do the same for the GDI path, so a change here needs its counterpart
        // there.
        format.SetAlign(layout == blGlyphLeftAdjusted    ? plat::aasaNear
                        : layout == blGlyphRightAdjusted ? plat::aasaFar
                                                         : plat::aasaCenter);
        format.SetLineAlign(layout == blGlyphTopAdjusted      ? plat::aasaNear
                            : layout == blGlyphBottomAdjusted ? plat::aasaFar
                                                              : plat::aasaCenter);
        format.SetHotkeyPrefix(plat::aahpShow);
        format.SetTrimming(P.Trimming);
        TGPSolidBrush textBrush(MakeGdipColor(P.Enabled ? font->Color() : TColor(0x808080)));
        ApplyAntiAlias(g, P.AntiAlias);

        double TX = 0, TY = 0, TextW = 0, TextH = 0, NotesW = 0, NotesH = 0;
        if (mode == tmGdi) {
            Canvas->Font()->Assign(font);
            // DT_CALCRECT widens a single line from the 2 pixels given here to the width of the
            // text. Wrapped text is broken at the given width, hence the wide start.
            TRect TR(RoundInt(LR.X), RoundInt(LR.Y), RoundInt(LR.X) + (P.WordWrap ? 4096 : 2),
                     RoundInt(LR.Y));
            const int ret =
                plat::DrawText(*Canvas->Handle(), text, TR,
                               plat::DT_CALCRECT | (P.WordWrap ? plat::DT_WORDBREAK : plat::DT_SINGLELINE));
            TextW = TR.Width();
            TextH = ret - TR.Top;
            // The bottom of a caption centred in the height: text 14 high in a height of 30 gives
            // 22. The drop-down arrow is placed from it, and the other path sets it to the
            // measured bottom for the same use.
            MidY = (ret + RoundInt(LR.Height)) / 2;
            if (hasNotes) {
                Canvas->Font()->Assign(notesFont);
                TRect NR(RoundInt(LR.X), RoundInt(LR.Y), RoundInt(LR.X) + 2, RoundInt(LR.Y));
                const int nret =
                    plat::DrawText(*Canvas->Handle(), notes, NR, plat::DT_CALCRECT | plat::DT_WORDBREAK);
                NotesW = NR.Width();
                NotesH = nret - NR.Top;
                Canvas->Font()->Assign(font);
            }
            if (layout == blGlyphLeft) {
                // Centres glyph and text as one group. With W 100, text 40 and GlyphW 20 the group
                // starts at 20, so the glyph goes there and the text to 40.
                TX = (W - TextW - GlyphW) / 2;
                TY = TR.Top;
            } else if (layout == blGlyphTop) {
                TX = TR.Left;
                TY = (H - int(TextH) - GlyphH - 2) / 2;
            } else {
                TX = TR.Left;
                TY = TR.Top;
            }
            TX = std::trunc(TX);
        } else {
            TGdipRectF box;
            g.MeasureString(text, -1, &gpFont, LR, &format, box);
            // The measured box already reflects the alignment in LR, so TX and TY are where the
            // text would stand if there were no glyph.
            TX = box.X;
            TY = box.Y;
            TextW = box.Width;
            TextH = box.Height;
            MidY = RoundInt(TY + TextH);
            if (hasNotes) {
                TGPFont nf(notesFamily.get(), float(notesFont->Size()), FontStyleBits(notesFont),
                           plat::aauPoint);
                TGdipRectF nbox;
                g.MeasureString(notes, -1, &nf, LR, &format, nbox);
                NotesW = nbox.Width;
                NotesH = nbox.Height;
            }
        }

        const int Sp = P.Spacing;
        const int tw = RoundInt(TextW), th = RoundInt(TextH), nw = RoundInt(NotesW), nh = RoundInt(NotesH);
        // Stacked layouts take the wider of glyph and text and add the heights; side-by-side ones
        // do the reverse. Sp is added on top of a gap already inside GlyphW or GlyphH, as an outer
        // margin: text 50 wide with a glyph of 16 and a spacing of 4 needs 50 + 20 + 4 = 74 in a
        // left layout.
        switch (layout) {
        case blGlyphTop:
        case blGlyphBottom:
        case blGlyphTopAdjusted:
        case blGlyphBottomAdjusted:
            Size = TPoint(std::max(GlyphW + Sp, tw + Sp), th + GlyphH + Sp);
            break;
        case blGlyphLeftAdjusted:
            Size = TPoint(std::max(tw, nw) + GlyphW + Sp, std::max(GlyphH + Sp, th + Sp + nh));
            break;
        case blGlyphLeft:
        case blGlyphRight:
        case blGlyphRightAdjusted:
            // Both branches give the same size, since notes never occur in these layouts and nw
            // and nh are zero.
            if (mode == tmGdi)
                Size = TPoint(tw + GlyphW + Sp, std::max(GlyphH + Sp, th + Sp));
            else
                Size = TPoint(std::max(tw, nw) + GlyphW + Sp, std::max(GlyphH + Sp, th + Sp + nh));
            break;
        }
        if (P.MeasureOnly)
            return Size;

        // Caption rectangle and glyph position.
        const int vCentre = R.Top + std::max(0, (H - GlyphH) / 2);
        const int hCentre = R.Left + std::max(0, (W - GlyphW) / 2);
        switch (layout) {
        case blGlyphLeft:
        case blGlyphLeftAdjusted:
            if (layout == blGlyphLeft && mode == tmGdi) {
                LR.X = float(TX + GlyphW);
                GX = std::max(2, RoundInt(TX));
            } else {
                // The text is aligned in the space right of the glyph, which moves centred text
                // right by about half of GlyphW, so the glyph goes the same half left of TX. With
                // W 100, text 40 and GlyphW 20, TX is 30, the glyph lands at 20 and the text at
                // 41. In the adjusted layout TX is near the left edge and the limit of 2 applies.
                LR.X = float(R.Left + 2 + GlyphW);
                GX = std::max(2, RoundInt(TX - GlyphW / 2));
            }
            LR.Width = float(W - 2 - GlyphW);
            GY = vCentre;
            break;
        case blGlyphTop:
        case blGlyphTopAdjusted:
            LR.Y = float(R.Top + GlyphH);
            LR.Height = float(H - 2 - GlyphH);
            GX = hCentre;
            // Puts the glyph directly above the centred text. With H 60, GlyphH 20 and text 14
            // high the text area starts at 20 and is 38 high, so the text stands 12 lower at 32
            // and the glyph at 12, or at 8 in the GDI path.
            if (layout == blGlyphTop)
                GY = std::max(0, RoundInt(LR.Height - TextH) / 2) + RoundInt(LR.Y) - GlyphH -
                     (mode == tmGdi ? 4 : 0);
            else
                GY = R.Top;
            GY = std::max(2, GY);
            break;
        case blGlyphRight:
        case blGlyphRightAdjusted:
            LR.X = 2;
            LR.Width = float(W - 4 - GlyphW);
            if (layout == blGlyphRightAdjusted) {
                GX = W - GlyphW - 2;
            } else {
                // Follows the centred text by a small gap. With W 100, GlyphW 16 and text 40 the
                // area is 80 wide, the text runs from 22 to 62 and the glyph starts at 64. If it
                // would pass the right edge, it is pulled back to 2 pixels from it.
                GX = std::max(0, RoundInt(LR.Width - TextW) / 2) + RoundInt(TextW) + 4;
                if (GX > W - GlyphW)
                    GX = W - GlyphW - 2;
            }
            GY = vCentre;
            break;
        case blGlyphBottom:
            LR.Y = 2;
            LR.Height = float(H - 2 - GlyphH);
            GX = hCentre;
            // Text centred in its area, then the glyph under it: H 60, GlyphH 16 and text 14 give
            // 14 + 14 + 2 = 30, or 33 in the GDI path. The check below keeps the glyph on the
            // face.
            GY = std::max(0, RoundInt(LR.Height - TextH) / 2) + RoundInt(TextH + (mode == tmGdi ? 5 : 2));
            if (GY > H - GlyphH)
                GY = H - GlyphH - 2;
            break;
        case blGlyphBottomAdjusted:
            LR.Y = 2;
            GX = hCentre;
            if (mode == tmGdi) {
                LR.Height = float(H - 4 - GlyphH);
                GY = H - GlyphH - 2;
            } else {
                LR.Height = float(H - 2 - GlyphH);
                GY = std::max(0, H / 2) + RoundInt(TextH + 2);
                if (GY > H - GlyphH)
                    GY = H - GlyphH - 2;
            }
            break;
        }
        // Here the caption takes the whole face and lies over the glyph, so the overlay has to be
        // drawn now, before the text. The glyph step further down is skipped in this mode.
        if (P.CaptionOverFace) {
            LR = MakeGdipRectF(float(R.Left), float(R.Top), float(R.Right), float(R.Bottom));
            if (P.DrawGlyph && overlayUsed)
                Canvas->Draw(GX, GY, P.Overlay);
        }

        // Caption and notes.
        if (P.DrawCaption) {
            if (mode == tmGdi) {
                TRect TR(RoundInt(LR.X), RoundInt(LR.Y), RoundInt(LR.X) + RoundInt(LR.Width),
                         RoundInt(LR.Y) + RoundInt(LR.Height));
                Canvas->Brush()->SetStyle(plat::bsClear);
                const uint32_t base = P.WordWrap ? plat::DT_WORDBREAK : plat::DT_SINGLELINE;
                uint32_t flags = base;
                switch (layout) {
                case blGlyphLeft:
                    flags |= plat::DT_VCENTER | plat::DT_LEFT;
                    break;
                case blGlyphLeftAdjusted:
                    TR.Left += 2;
                    // Caption and notes are centred as one block, so the caption must not be
                    // centred by itself. In a height of 60, with 14 for the caption and 26 for the
                    // notes, the block starts at 10 and the notes at 24.
                    if (hasNotes)
                        TR.Top = (TR.Height() - th - nh) / 2;
                    else
                        flags |= plat::DT_VCENTER;
                    break;
                case blGlyphTop:
                case blGlyphRight:
                case blGlyphBottom:
                    flags |= plat::DT_CENTER | plat::DT_VCENTER;
                    break;
                case blGlyphTopAdjusted:
                    flags |= plat::DT_CENTER;
                    break;
                case blGlyphRightAdjusted:
                    flags |= plat::DT_VCENTER | plat::DT_RIGHT;
                    break;
                case blGlyphBottomAdjusted:
                    flags |= plat::DT_BOTTOM | plat::DT_CENTER;
                    break;
                }
                Canvas->Font()->Assign(font);
                if (!P.Enabled)
                    Canvas->Font()->SetColor(0x808080);
                TRect DR = TR;
                // DrawText honours DT_VCENTER and DT_BOTTOM for single lines only, so wrapped text
                // is measured and its top set by hand. The measuring works on a copy because
                // DT_CALCRECT overwrites the rectangle.
                if (P.WordWrap) {
                    TRect calc = TR;
                    const int h = plat::DrawText(*Canvas->Handle(), text, calc, flags | plat::DT_CALCRECT);
                    switch (layout) {
                    case blGlyphTop:
                        DR.Top = GY + GlyphH;
                        DR.Top += (DR.Bottom - DR.Top - h) / 2;
                        break;
                    case blGlyphTopAdjusted:
                        break;
                    case blGlyphBottomAdjusted:
                        DR.Top = DR.Bottom - h;
                        break;
                    default:
                        DR.Top = (DR.Bottom - DR.Top - h) / 2;
                        break;
                    }
                }
                plat::DrawText(*Canvas->Handle(), text, DR, flags);
                if (hasNotes) {
                    DR.Top += th;
                    DR.Bottom = DR.Top + nh;
                    Canvas->Font()->Assign(notesFont);
                    plat::DrawText(*Canvas->Handle(), notes, DR, flags);
                }
            } else {
                if (hasNotes) {
                    // The block of caption and notes is centred by moving LR, so each text must
                    // start at the top of its rectangle; centred line alignment would shift it a
                    // second time.
                    format.SetLineAlign(plat::aasaNear);
                    LR.Y += (LR.Height - th - nh) / 2;
                }
                g.DrawString(text, -1, &gpFont, LR, &format, &textBrush);
                if (hasNotes) {
                    LR.Y += th;
                    TGPFont nf(notesFamily.get(), float(notesFont->Size()), FontStyleBits(notesFont),
                               plat::aauPoint);
                    // Unlike the caption, the notes keep their font's colour when the button is
                    // disabled; the GDI path does the same.
                    TGPSolidBrush nb(MakeGdipColor(notesFont->Color()));
                    g.DrawString(notes, -1, &nf, LR, &format, &nb);
                }
            }
        }
    } else if (P.MeasureOnly) {
        return Size;
    }

    // Glyph.
    if (P.DrawGlyph && !P.CaptionOverFace) {
        // Moves the centre of a glyph without caption 4 pixels further from the arrow. With a
        // caption GX and GY are already fixed, so the smaller W or H has no effect.
        if (P.DropDownButton) {
            if (P.DropDownPosition == dpRight)
                W -= 8;
            else
                H -= 8;
        }
        if (!hasCaption) {
            GX = R.Left + std::max(0, (W - glyphW) / 2);
            GY = R.Top + std::max(0, (H - glyphH) / 2);
        }
        if (overlayUsed) {
            if (GlyphSizeSet(P.GlyphSize)) {
                P.Overlay->SetTransparent(true);
                Canvas->StretchDraw(plat::Bounds(GX, GY, P.GlyphSize.X, P.GlyphSize.Y), P.Overlay);
            } else {
                Canvas->Draw(GX, GY, P.Overlay);
            }
        } else if (pictureUsed) {
            if (GlyphSizeSet(P.GlyphSize))
                DrawGDIPPictureRect(Canvas, plat::Bounds(GX, GY, P.GlyphSize.X, P.GlyphSize.Y), P.Picture);
            else
                Canvas->Draw(GX, GY, P.Picture);
        } else if (P.Images && P.ImageIndex != -1) {
            DrawListGlyph(Canvas, *P.Images, P.ImageIndex, GX, GY, P.GlyphSize, P.EnabledImage);
        }
    }

    // Drop-down part.
    if (P.DropDownButton) {
        Canvas->Brush()->SetStyle(plat::bsClear);
        if (P.SplitLook && P.DropDownSplit) {
            Canvas->Pen()->SetColor(L.BorderColor);
            Canvas->MoveTo(DDR.Left, DDR.Top);
            if (P.DropDownPosition == dpRight)
                Canvas->LineTo(DDR.Left, DDR.Bottom);
            else
                Canvas->LineTo(DDR.Right, DDR.Top);
        }
        // Centres the 5 pixel arrow in the strip: 4 pixels in from the left of the 13 pixel strip.
        const int ax = DDR.Left + (DDR.Width() - 5) / 2;
        // Beside a caption the arrow sits 8 pixels above the caption's bottom; otherwise it is
        // centred in its strip. For a face 30 high with text 14 high in the GDI path both ways
        // give 14.
        const int ay = P.DropDownPosition == dpBottom || !hasCaption ? DDR.Top + (DDR.Height() - 3) / 2 + 1
                                                                     : int(MidY) - 8;
        DrawDropDownArrow(Canvas, TPoint(ax, ay), P.Enabled ? plat::clBlack : TColor(0x808080), P.ArrowDown,
                          plat::clWhite);
    }
    return Size;
}

} // namespace ui
