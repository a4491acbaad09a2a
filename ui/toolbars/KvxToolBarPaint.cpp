// How a toolbar paints itself: caption strip, background, grip, right handle, corners blended into the
// dock panel and border; and the hot and pressed state of the right handle.
#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarDraw.h"

namespace ui {

using namespace toolbar;
using plat::TCanvas;
using plat::TColor;
using plat::TRect;

namespace {

// Steps bands from Color to ColorTo; solid when one of them is clNone, nothing when both are.
void FillGradient(TCanvas* C, const TRect& R, TColor Color, TColor ColorTo, int Steps, bool Horizontal) {
    if (Color == plat::clNone && ColorTo == plat::clNone)
        return;
    if (Color == plat::clNone || ColorTo == plat::clNone) {
        C->Brush()->SetStyle(plat::bsSolid);
        C->Brush()->SetColor(Color == plat::clNone ? ColorTo : Color);
        C->FillRect(R);
        return;
    }
    DrawBandGradient(*C, Color, ColorTo, Steps, R, Horizontal);
}

// Like GDI's LineTo, this leaves the end pixel undrawn: a segment from x = 10 to x = 15 on one row
// covers 10 to 14. The glyph coordinates below count on it, and their one-pixel tips are set with
// SetPixels because a segment with equal ends would draw nothing.
void Segment(TCanvas* C, int x1, int y1, int x2, int y2) {
    C->MoveTo(x1, y1);
    C->LineTo(x2, y2);
}

} // namespace

// A floating toolbar has its strip across the top whatever the caption settings say. Docked
// vertically, the caption height becomes the strip's width, and cpTop means the left side. An
// empty rectangle stands for no caption, and ContentRect relies on that.
TRect TKvxCustomToolBar::CaptionRect() const {
    const int W = Width(), H = Height(), CH = FCaptionHeight;
    if (Floating())
        return TRect(0, 0, W, CH);
    if (!FShowCaption)
        return TRect();
    if (Horizontal())
        return FCaptionPosition == cpTop ? TRect(0, 0, W, CH) : TRect(0, H - CH, W, H);
    return FCaptionPosition == cpTop ? TRect(0, 0, CH, H) : TRect(W - CH, 0, W, H);
}

// The client area less the caption strip, cut on whichever side the strip lies. With a height of
// 90 and an 18-pixel caption at the bottom, the content runs from 0 to 72; without a caption it is
// the whole client area.
TRect TKvxCustomToolBar::ContentRect() const {
    TRect r = ClientRect();
    const TRect cap = CaptionRect();
    if (cap.IsEmpty())
        return r;
    if (Floating() || (Horizontal() && FCaptionPosition == cpTop))
        r.Top = cap.Bottom;
    else if (Horizontal())
        r.Bottom = cap.Top;
    else if (FCaptionPosition == cpTop)
        r.Left = cap.Right;
    else
        r.Right = cap.Left;
    return r;
}

// Starts one pixel in from the top left, so the grip is FGripSize - 1 pixels thick. MouseDown
// tests this same rectangle, so a grip that is not drawn cannot start a drag either.
TRect TKvxCustomToolBar::GripRect() const {
    if (!GripDrawn())
        return TRect();
    return Horizontal() ? TRect(1, 1, FGripSize, Height()) : TRect(1, 1, Width(), FGripSize);
}

// Spans the full thickness of the toolbar, caption strip included. Empty means there is no handle,
// and the caption text, the far corners and the mouse handling all read it that way.
TRect TKvxCustomToolBar::RightHandleRect() const {
    if (!FShowRightHandle || Floating() || FFullSize)
        return TRect();
    const int W = Width(), H = Height();
    return Horizontal() ? TRect(W - FRightHandleSize, 0, W, H) : TRect(0, H - FRightHandleSize, W, H);
}

// Reads the dock panel's background at X, Y in the panel's own coordinates, not the toolbar's.
// Docked() is what guards the use of FDockPanel. On false, Color is left unset, so the caller must
// not use it.
bool TKvxCustomToolBar::PanelPixel(int X, int Y, TColor& Color) const {
    if (!Docked())
        return false;
    plat::TBitmap* b = FDockPanel->BackgroundBitmap();
    // A toolbar at the panel's edge asks for pixels outside it; they keep the toolbar's own colour.
    if (X < 0 || Y < 0 || X >= b->Width() || Y >= b->Height())
        return false;
    Color = b->Canvas()->Pixels(X, Y);
    return true;
}

// Works in layers: a kept picture of the parts that seldom change, then whatever depends on the
// pointer, then corners and border. Hover and press changes therefore cost one bitmap copy and a
// few small parts instead of a full rebuild.
void TKvxCustomToolBar::Paint() {
    TCanvas* C = Canvas();
    const TRect clip = C->ClipRect();
    // One factor is widened before the multiplication, so the product is formed in 64 bits and a
    // large clip cannot overflow an int.
    FPaintedArea += static_cast<int64_t>(clip.Width()) * clip.Height();
    if (!FBackground)
        FBackground = std::make_unique<plat::TBitmap>();
    // The handle at rest (with or without its chevron) belongs to the kept picture; hot or pressed it is
    // painted over it.
    const bool chevron =
        Horizontal() ? Constraints()->MaxWidth() > Width() : Constraints()->MaxHeight() > Height();
    const bool handleAtRest = !FRightHandleHot && !FRightHandleDown;
    // Only the size and the chevron are compared here. Any other change that shows in the picture,
    // such as colours, caption or grip, has to clear FBackgroundValid, or the old picture stays on
    // screen.
    if (!FBackgroundValid || FBackground->Width() != Width() || FBackground->Height() != Height() ||
        chevron != FBackgroundChevron) {
        FBackgroundChevron = chevron;
        FBackground->SetSize(Width(), Height());
        TCanvas* B = FBackground->Canvas();
        PaintCaption(B);
        PaintBackground(B);
        if (FCurrentStyler->ShowFrameBevel() && !Floating()) {
            const int W = Width(), H = Height();
            // Draws two sides of the bevel in one stroke through a corner. Dark at the top left
            // with white at the bottom right looks sunken (bevel 1); the reverse looks raised (2
            // and 3). Other values draw nothing.
            auto line = [&](TColor c, int x1, int y1, int x2, int y2, int x3, int y3) {
                B->Pen()->SetColor(c);
                B->MoveTo(x1, y1);
                B->LineTo(x2, y2);
                B->LineTo(x3, y3);
            };
            if (FCurrentStyler->FrameBevel() == 1) {
                line(plat::clBtnShadow, 1, H, 1, 1, W, 1);
                line(plat::clWhite, W - 1, 1, W - 1, H - 1, 1, H - 1);
            } else if (FCurrentStyler->FrameBevel() == 2 || FCurrentStyler->FrameBevel() == 3) {
                line(plat::clWhite, 0, H, 0, 0, W, 0);
                line(plat::clBtnShadow, W - 1, 0, W - 1, H - 1, 0, H - 1);
            }
        }
        // Grip and handle come after the bevel, so they lie over its lines where they meet.
        PaintGrip(B);
        PaintRightHandle(B, false, false);
        FBackgroundValid = true;
    }
    C->Draw(0, 0, FBackground.get());
    // The kept picture holds the handle at rest, so the hot or pressed one is laid over it on the
    // control's canvas and the picture itself stays reusable.
    if (!handleAtRest)
        PaintRightHandle(C, FRightHandleHot, FRightHandleDown);
    DrawMDIButtonsOn(C);
    if (Floating())
        PaintFloatingButtons(C);
    PaintCaptionOption(C);
    // Corners are rounded only without a bevel, whose straight lines run into the corners, and not
    // on a full-size toolbar. The same flag picks the border's shape, so corners and border agree.
    const bool rounded = FCurrentStyler->RoundedFrame() && FCurrentStyler->FrameBevel() == 0 && !FFullSize;
    if (rounded)
        PaintRoundedCorners(C);
    const TColor border = FCurrentStyler->BorderColor();
    if (border != plat::clNone && !Floating()) {
        // With a clear brush, the rectangle calls draw just the outline; a solid brush would fill
        // over everything painted so far. The solid style is put back afterwards for later
        // painting.
        C->Brush()->SetStyle(plat::bsClear);
        C->Pen()->SetColor(border);
        const TRect r = ContentRect();
        if (rounded)
            C->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 6, 6);
        else
            C->Rectangle(r);
        C->Brush()->SetStyle(plat::bsSolid);
    }
}

void TKvxCustomToolBar::PaintCaption(TCanvas* C) {
    if (Floating()) {
        PaintFloatingCaption(C);
        return;
    }
    // A docked toolbar with a hidden caption stops here, since CaptionRect would be empty.
    // Floating was handled above because its strip does not depend on FShowCaption.
    if (!FShowCaption)
        return;
    const TRect strip = CaptionRect();
    const TCaptionAppearance* a = FCurrentStyler->CaptionAppearance();
    FillGradient(C, strip, a->CaptionColor(), a->CaptionColorTo(), 80, false);
    if (a->CaptionBorderColor() != plat::clNone) {
        C->Brush()->SetColor(a->CaptionBorderColor());
        C->FrameRect(strip);
    }
    const std::string caption = Caption();
    if (caption.empty())
        return;
    if (!Horizontal()) {
        PaintVerticalCaption(C, strip, caption);
        return;
    }
    TRect text = CaptionTextRect();
    C->Font()->Assign(FCurrentStyler->CaptionFont());
    C->Font()->SetColor(a->CaptionTextColor());
    // The text must not paint a box of brush colour over the gradient strip behind it.
    C->Brush()->SetStyle(plat::bsClear);
    const uint32_t align = FCaptionAlignment == plat::taRightJustify ? plat::DT_RIGHT
                           : FCaptionAlignment == plat::taCenter     ? plat::DT_CENTER
                                                                     : plat::DT_LEFT;
    C->TextRect(text, caption, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_END_ELLIPSIS | align);
    C->Brush()->SetStyle(plat::bsSolid);
}

// The room for a horizontal caption. The handle and the option button cannot both narrow it, as
// CaptionOptionRect is empty whenever FShowRightHandle is set. With width 100, grip size 7,
// caption height 18 and an option button, the text runs from 10 to 83.
TRect TKvxCustomToolBar::CaptionTextRect() const {
    TRect text = CaptionRect();
    text.Left += 3 + (GripDrawn() ? FGripSize : 0);
    if (!RightHandleRect().IsEmpty())
        text.Right -= FRightHandleSize + 2;
    if (const TRect option = CaptionOptionRect(); !option.IsEmpty())
        text.Right = option.Left;
    return text;
}

// The toolbar width at which the caption fits uncut, or 0 where no horizontal docked caption is
// shown. It replaces the current text room by the measured text: at width 100 with text room 10 to
// 83, the rest takes 27, so a text of 60 needs 27 + 60 + 3 = 90.
int TKvxCustomToolBar::PageCaptionWidth() {
    const std::string caption = Caption();
    if (!FShowCaption || caption.empty() || Floating() || !Horizontal())
        return 0;
    // A negative width means not measured yet. The value is kept after that, so a change of
    // caption or caption font has to set it negative again.
    if (FCaptionTextWidth < 0) {
        // Measured apart from the toolbar's own canvas, which may be painting when the group is laid out.
        plat::TBitmap measure(1, 1);
        // The hotkey mark is stripped before measuring, because it is not drawn as a character and
        // would make the result too wide.
        measure.Canvas()->Font()->Assign(FCurrentStyler->CaptionFont());
        FCaptionTextWidth = measure.Canvas()->TextWidth(plat::StripHotkey(caption));
    }
    // The text's rectangle as painted, whatever the width, and after the text the inset it has before it.
    return Width() - CaptionTextRect().Width() + FCaptionTextWidth + 3;
}

// Draws the caption along the side of a vertical toolbar with a rotated font. The start point is
// worked out from the upright text width, because the text runs up from it on the left side and
// down from it on the right.
void TKvxCustomToolBar::PaintVerticalCaption(TCanvas* C, const TRect& Strip, const std::string& Caption) {
    TRect r = Strip;
    // Along a vertical strip the grip takes its room at the top and the right handle at the
    // bottom, which mirrors the left and right insets of CaptionTextRect.
    r.Top += 3 + (GripDrawn() ? FGripSize : 0);
    if (!RightHandleRect().IsEmpty())
        r.Bottom -= FRightHandleSize + 2;
    C->Font()->Assign(FCurrentStyler->CaptionFont());
    C->Font()->SetColor(FCurrentStyler->CaptionAppearance()->CaptionTextColor());
    // Measured upright: the rotated font's width runs along the strip.
    const int tw = C->TextWidth(plat::StripHotkey(Caption));
    // On the left the text reads upwards, on the right downwards, its top towards the dock's edge.
    const bool left = FPosition == daLeft;
    plat::TPoint p;
    switch (FCaptionAlignment) {
    // Right-justified means the end of the text meets the end of the strip. Reading upwards that
    // end is the top, so the text starts tw + 2 below it and finishes 2 pixels short.
    case plat::taRightJustify:
        p = left ? plat::TPoint(r.Left, r.Top + tw + 2) : plat::TPoint(r.Right, r.Bottom - tw - 5);
        break;
    case plat::taCenter:
        // In a strip from 0 to 100 with a text of 40, 30 pixels are left at each end: the upward
        // text starts at 70 and ends at 30, the downward one starts at 30 and ends at 70.
        p = left ? plat::TPoint(r.Left, r.Bottom - (r.Height() - tw) / 2)
                 : plat::TPoint(r.Right, r.Top + (r.Height() - tw) / 2);
        break;
    default:
        p = left ? plat::TPoint(r.Left, r.Bottom - 2) : plat::TPoint(r.Right, r.Top);
        break;
    }
    // Orientation counts in tenths of a degree, anticlockwise: 900 reads upwards and 2700
    // downwards.
    C->Font()->SetOrientation(left ? 900 : 2700);
    C->Brush()->SetStyle(plat::bsClear);
    // Text running past the strip is covered by the background painted next.
    DrawHotkeyText(*C, Caption, p);
    C->Brush()->SetStyle(plat::bsSolid);
    // The rotation has to be undone, or the next text drawn with this canvas font would come out
    // turned as well.
    C->Font()->SetOrientation(0);
}

// The close button at the right end of the floating caption. With a width of 200 and a caption
// height of 18 it covers 181 to 199 across and 1 to 17 down. Painting and mouse handling share it,
// and empty means no button.
TRect TKvxCustomToolBar::FloatingCloseRect() const {
    if (!Floating() || !FShowClose)
        return TRect();
    const TRect strip = CaptionRect();
    return TRect(strip.Right - FCaptionHeight - 1, strip.Top + 1, strip.Right - 1, strip.Bottom - 1);
}

TRect TKvxCustomToolBar::FloatingOptionRect() const {
    if (!Floating() || !FShowOptionIndicator)
        return TRect();
    const TRect close = FloatingCloseRect();
    // Without a close button the option button takes its place at the right end. Otherwise it sits
    // to the left with a 2-pixel gap: next to a close button starting at 181 it covers 161 to 179.
    if (close.IsEmpty()) {
        const TRect strip = CaptionRect();
        return TRect(strip.Right - FCaptionHeight - 1, strip.Top + 1, strip.Right - 1, strip.Bottom - 1);
    }
    return TRect(close.Left - FCaptionHeight - 2, close.Top, close.Left - 2, close.Bottom);
}

void TKvxCustomToolBar::SetShowClose(bool Value) {
    if (Value == FShowClose)
        return;
    FShowClose = Value;
    // The floating caption text ends where the buttons begin, and that text is part of the kept
    // picture. Repainting alone would show the old cut, so the background is reported as changed
    // too.
    BackgroundChanged();
    Invalidate();
}

void TKvxCustomToolBar::PaintFloatingCaption(TCanvas* C) {
    const TRect strip = CaptionRect();
    const TCaptionAppearance* a = FCurrentStyler->CaptionAppearance();
    FillGradient(C, strip, a->CaptionColor(), a->CaptionColorTo(), 80, false);
    if (a->CaptionBorderColor() != plat::clNone) {
        C->Brush()->SetColor(a->CaptionBorderColor());
        C->FrameRect(strip);
    }
    const std::string caption = Caption();
    if (caption.empty())
        return;
    TRect text = strip;
    text.Left += 3;
    // The option button is tested first because it lies left of the close button when both are
    // shown; the text has to stop at the leftmost one.
    if (const TRect option = FloatingOptionRect(); !option.IsEmpty())
        text.Right = option.Left;
    else if (const TRect close = FloatingCloseRect(); !close.IsEmpty())
        text.Right = close.Left;
    // A floating caption uses the toolbar's own caption font unless it follows its parent's
    // styler, whereas a docked caption takes the styler's font in either case.
    C->Font()->Assign(FParentStyler ? FCurrentStyler->CaptionFont() : FCaptionFont.get());
    C->Font()->SetColor(a->CaptionTextColor());
    C->Brush()->SetStyle(plat::bsClear);
    C->TextRect(text, caption, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_END_ELLIPSIS);
    C->Brush()->SetStyle(plat::bsSolid);
}

// These buttons are painted straight onto the control after the kept picture, so their hot and
// pressed states need no rebuild of it.
void TKvxCustomToolBar::PaintFloatingButtons(TCanvas* C) {
    const TCaptionAppearance* a = FCurrentStyler->CaptionAppearance();
    // The root item stays null without a menu styler. The hot and pressed colours come from it, so
    // in that case the buttons keep their resting look.
    const TRootItem* root = nullptr;
    if (TCustomKvxMenuStyler* menus = FCurrentStyler->CurrentMenuStyler())
        root = menus->RootItem();
    // Returns the colour the glyph is drawn in.
    auto face = [&](const TRect& r, bool hot, bool down) {
        // At rest, fill and frame both take the caption colour, so just the white glyph stands
        // out. Pressed is tested before hot because the pointer is normally over the button while
        // it is held down.
        TColor fill = a->CaptionColor(), pen = a->CaptionColor(), glyph = plat::clWhite;
        if (down && root) {
            fill = root->Color();
            pen = plat::clBlack;
        } else if (hot && root) {
            fill = root->HoverColor();
            pen = glyph = plat::clBlack;
        }
        C->Brush()->SetStyle(plat::bsSolid);
        C->Brush()->SetColor(fill);
        C->Pen()->SetColor(pen);
        C->Pen()->SetWidth(1);
        C->Rectangle(r);
        return glyph;
    };
    if (const TRect r = FloatingCloseRect(); !r.IsEmpty()) {
        // The call to face runs before the outer SetColor: it paints the button with its frame
        // colour in the pen, and the pen then changes to the glyph colour it returns.
        C->Pen()->SetColor(face(r, FFloatCloseHot, FFloatCloseDown));
        const int L = r.Left + 4, T = r.Top + 4;
        // Two diagonals, each two pixels wide.
        const int lines[4][4] = {{L, T + 7, L + 8, T},
                                 {L + 1, T + 7, L + 7, T},
                                 {L, T + 1, L + 8, T + 8},
                                 {L + 1, T + 1, L + 7, T + 8}};
        for (const auto& l : lines) {
            C->MoveTo(l[0], l[1]);
            C->LineTo(l[2], l[3]);
        }
    }
    if (const TRect r = FloatingOptionRect(); !r.IsEmpty()) {
        C->Pen()->SetColor(face(r, FFloatOptionHot, FFloatOptionDown));
        // Each row loses a pixel at both ends, giving rows of 7, 5, 3 and 1 pixels: a small
        // triangle pointing down.
        for (int i = 0; i < 4; ++i) {
            C->MoveTo(r.Left + 5 + i, r.Bottom - 10 + i);
            C->LineTo(r.Left + 12 - i, r.Bottom - 10 + i);
        }
    }
}

void TKvxCustomToolBar::PaintBackground(TCanvas* C) {
    TRect r = ContentRect();
    ++r.Right;
    ++r.Bottom;
    // A full-size toolbar takes the dock's colours so that it blends into the dock. Floating, it
    // passes clNone as the second colour, which makes FillGradient fill it solid.
    if (FFullSize) {
        const TGradientBackground* d = FCurrentStyler->DockColor();
        if (Floating())
            FillGradient(C, r, d->Color(), plat::clNone, 1, false);
        else
            FillGradient(C, r, d->Color(), d->ColorTo(), 256, d->Direction() == toolbar::gdHorizontal);
    } else {
        const TVistaGradientBackground* g = FCurrentStyler->Color();
        bool horizontal = g->Direction() == toolbar::gdHorizontal;
        // The styler's direction is meant for a horizontal toolbar. A vertical one with its own
        // styler turns it by a quarter so that the bands keep running the same way relative to the
        // toolbar; with a parent styler the direction is used as given.
        if (!Horizontal() && !FParentStyler)
            horizontal = !horizontal;
        TColor from = g->Color(), to = g->ColorTo();
        // A group on a page fades towards its hot colours under the pointer.
        if (const TVistaGradientBackground* hot = FCurrentStyler->ColorHot();
            FHoverLevel > 0 && hot->Color() != plat::clNone && OnPageOrCompactWindow()) {
            // The level is used as a percentage for the blend, so it is capped at 100.
            const int level = std::min(FHoverLevel, 100);
            from = BlendColor(hot->Color(), from, level);
            // The end colour is blended only when both sides have one. A background with a single
            // colour keeps clNone here and so stays solid while it fades.
            if (hot->ColorTo() != plat::clNone && to != plat::clNone)
                to = BlendColor(hot->ColorTo(), to, level);
        }
        FillGradient(C, r, from, to, g->Steps(), horizontal);
    }
    plat::TBitmap* picture = FCurrentStyler->BackGround();
    // This test also protects the tile loops below: they advance by the picture's width and
    // height, and a step of zero would never end.
    if (picture->Empty())
        return;
    const int W = Width(), H = Height(), w = picture->Width(), h = picture->Height();
    switch (FCurrentStyler->BackGroundDisplay()) {
    case bdCenter:
        // Centred on the whole toolbar, not on the content area. For a picture larger than the
        // toolbar the offsets turn negative and it is cropped about equally on both sides.
        C->Draw((W - w) / 2, (H - h) / 2, picture);
        break;
    case bdStretch:
        C->StretchDraw(TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2), picture);
        break;
    case bdTile:
        for (int y = 1; y < H - 2; y += h)
            for (int x = 1; x < W - 2; x += w)
                C->Draw(x, y, picture);
        break;
    }
}

void TKvxCustomToolBar::PaintGrip(TCanvas* C) {
    const TRect g = GripRect();
    if (g.IsEmpty())
        return;
    // A grip image replaces the drawn styles altogether and is stretched to fit the grip.
    if (!FCurrentStyler->DragGripImage()->Empty()) {
        C->StretchDraw(g, FCurrentStyler->DragGripImage());
        return;
    }
    const bool horizontal = Horizontal();
    const int end = horizontal ? g.Bottom : g.Right;
    // Drawn for a horizontal toolbar; a vertical one swaps the axes.
    auto box = [&](TColor c, int across, int along, int size) {
        C->Brush()->SetColor(c);
        C->FillRect(horizontal ? plat::Bounds(across, along, size, size)
                               : plat::Bounds(along, across, size, size));
    };
    auto line = [&](TColor c, int across1, int along1, int across2, int along2) {
        C->Pen()->SetColor(c);
        if (horizontal)
            Segment(C, across1, along1, across2, along2);
        else
            Segment(C, along1, across1, along2, across2);
    };
    switch (FCurrentStyler->DragGripStyle()) {
    case dsDots: {
        int room = end - 8;
        if (room < 0)
            room = end - 5;
        if (room < 4)
            break;
        // One dot takes 4 pixels along the grip. With end at 30 the room is 22, which gives 5 dots
        // at 5, 9, 13, 17 and 21. The white square goes first, one pixel further down and right,
        // so the dark one covers part of it and leaves a highlight.
        for (int k = 0, n = room / 4; k < n; ++k) {
            const int y = 5 + 4 * k;
            box(plat::clWhite, 5, y + 1, 2);
            box(plat::clBtnShadow, 4, y, 2);
        }
        break;
    }
    case dsSingleLine:
    case dsDoubleLine:
        for (int x :
             FCurrentStyler->DragGripStyle() == dsSingleLine ? std::vector<int>{5} : std::vector<int>{3, 6}) {
            // Each line is a white and a dark stroke side by side, kept 4 pixels away from both
            // ends of the grip.
            line(plat::clWhite, x, 4, x, end - 4);
            line(plat::clBtnShadow, x + 1, 4, x + 1, end - 4);
        }
        break;
    case dsFlatDots:
        // Draws short strokes on every second row. With end at 30 there are 11, from row 5 to row
        // 25; below 10 the count is zero or negative and the loop does not run.
        for (int k = 0, n = (end - 8) / 2; k < n; ++k)
            line(0xA5A5A5, 3, 2 * k + 5, 6, 2 * k + 5);
        break;
    case dsNone:
        break;
    }
}

// Paints the handle for the state passed in rather than the one in the fields, so Paint can use it
// both for the resting handle in the kept picture and for the hot or pressed one on screen.
void TKvxCustomToolBar::PaintRightHandle(TCanvas* C, bool Hot, bool Down) {
    TRect r = RightHandleRect();
    if (r.IsEmpty())
        return;
    const bool horizontal = Horizontal();
    if (horizontal) {
        ++r.Right;
        ++r.Bottom;
    }
    const bool rounded = FCurrentStyler->RoundedFrame();
    // A square handle keeps clear of the toolbar's outer edge. At 200 by 90 with a handle size of
    // 12, the enlarged rectangle 188, 0, 201, 91 becomes 187, 1, 199, 89, which leaves the last
    // column and row free.
    if (!rounded)
        r = horizontal ? TRect(r.Left - 1, r.Top + 1, r.Right - 2, r.Bottom - 2)
                       : TRect(r.Left + 1, r.Top, r.Right - 1, r.Bottom - 1);
    const toolbar::TButtonAppearance* ba = FCurrentStyler->ButtonAppearance();
    TColor from = FCurrentStyler->RightHandleColor(), to = FCurrentStyler->RightHandleColorTo();
    TColor frame = ba->BorderColor();
    // Pressed wins over hot, since both flags are normally set while the button is held over the
    // handle.
    if (Down) {
        from = FCurrentStyler->RightHandleColorDown();
        to = FCurrentStyler->RightHandleColorDownTo();
        frame = ba->BorderDownColor();
    } else if (Hot) {
        from = FCurrentStyler->RightHandleColorHot();
        to = FCurrentStyler->RightHandleColorHotTo();
        frame = ba->BorderHotColor();
    }
    // An image stands for the whole handle: gradient, frame, arrow and chevron are all skipped,
    // and it looks the same in every state.
    if (!FCurrentStyler->RightHandleImage()->Empty()) {
        C->StretchDraw(r, FCurrentStyler->RightHandleImage());
        return;
    }
    TRect body = r;
    if (horizontal)
        body.Left += 3;
    else
        body.Top += 3;
    FillGradient(C, body, from, to, 16, !horizontal);
    // The chevron shows while the toolbar is smaller than its maximum size. Paint makes the same
    // test to decide whether the kept picture is stale, so the two have to change together.
    const bool chevron =
        horizontal ? Constraints()->MaxWidth() > Width() : Constraints()->MaxHeight() > Height();
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    if (rounded) {
        auto seg = [&](TColor c, int x1, int y1, int x2, int y2) {
            C->Pen()->SetColor(c);
            Segment(C, x1, y1, x2, y2);
        };
        if (horizontal) {
            if (chevron) {
                // Two small arrowheads, each dark with a white copy one pixel right and down,
                // which gives an engraved look.
                seg(plat::clBlack, R - 6, T + 5, R - 6, T + 8);
                seg(plat::clBlack, R - 6, T + 6, R - 4, T + 6);
                seg(plat::clBlack, R - 10, T + 5, R - 10, T + 8);
                seg(plat::clBlack, R - 10, T + 6, R - 8, T + 6);
                seg(plat::clWhite, R - 5, T + 7, R - 5, T + 9);
                seg(plat::clWhite, R - 5, T + 7, R - 3, T + 7);
                seg(plat::clWhite, R - 9, T + 7, R - 9, T + 9);
                seg(plat::clWhite, R - 9, T + 7, R - 7, T + 7);
            }
            // A bar with a triangle below it: rows of 5, 3 and 1 dark pixels that end in the
            // single pixel at R - 7. The white strokes after it are the visible part of the same
            // shape, moved one pixel right and down.
            seg(plat::clBlack, R - 9, B - 11, R - 4, B - 11);
            seg(plat::clBlack, R - 9, B - 8, R - 4, B - 8);
            seg(plat::clBlack, R - 8, B - 7, R - 5, B - 7);
            C->SetPixels(R - 7, B - 6, plat::clBlack);
            seg(plat::clWhite, R - 8, B - 10, R - 3, B - 10);
            seg(plat::clWhite, R - 5, B - 7, R - 3, B - 7);
            seg(plat::clWhite, R - 6, B - 6, R - 4, B - 6);
            C->SetPixels(R - 6, B - 5, plat::clWhite);
        } else {
            if (chevron) {
                seg(plat::clBlack, L + 5, T + 5, L + 8, T + 5);
                seg(plat::clBlack, L + 6, T + 5, L + 6, T + 7);
                seg(plat::clBlack, L + 5, T + 9, L + 8, T + 9);
                seg(plat::clBlack, L + 6, T + 9, L + 6, T + 11);
                seg(plat::clWhite, L + 7, T + 6, L + 9, T + 6);
                seg(plat::clWhite, L + 7, T + 6, L + 7, T + 8);
                seg(plat::clWhite, L + 7, T + 10, L + 9, T + 10);
                seg(plat::clWhite, L + 7, T + 10, L + 7, T + 12);
            }
            // The same bar and triangle as on a horizontal toolbar, turned to point right: columns
            // of 5, 3 and 1 pixels with the tip at R - 4.
            seg(plat::clBlack, R - 9, T + 5, R - 9, T + 10);
            seg(plat::clBlack, R - 6, T + 5, R - 6, T + 10);
            seg(plat::clBlack, R - 5, T + 6, R - 5, T + 9);
            C->SetPixels(R - 4, T + 7, plat::clBlack);
            seg(plat::clWhite, R - 8, T + 6, R - 8, T + 11);
            seg(plat::clWhite, R - 5, T + 9, R - 5, T + 11);
            seg(plat::clWhite, R - 4, T + 8, R - 2, T + 8);
            C->SetPixels(R - 4, T + 9, plat::clWhite);
        }
        return;
    }
    // Only the square style is framed; the rounded one has returned by now. The frame starts 3
    // pixels in, level with the gradient body.
    if (frame != plat::clNone) {
        C->Brush()->SetColor(frame);
        C->FrameRect(horizontal ? TRect(L + 3, T, R - 1, B - 1) : TRect(L, T + 3, R, B));
    }
    C->Pen()->SetColor(plat::clBlack);
    auto poly = [&](int x1, int y1, int x2, int y2, int x3, int y3) {
        C->MoveTo(x1, y1);
        C->LineTo(x2, y2);
        C->LineTo(x3, y3);
    };
    if (horizontal) {
        if (chevron) {
            // The last point lies one step past the arrowhead because LineTo omits it. The stroke
            // goes from T + 3 out to the tip at T + 6 and back to T + 9, so both arms come out
            // equally long.
            poly(L + 8, T + 3, L + 11, T + 6, L + 7, T + 10);
            poly(L + 6, T + 3, L + 9, T + 6, L + 5, T + 10);
        }
        Segment(C, R - 9, B - 9, R - 4, B - 9);
        Segment(C, R - 9, B - 7, R - 4, B - 7);
        Segment(C, R - 8, B - 6, R - 5, B - 6);
        C->SetPixels(R - 7, B - 5, plat::clBlack);
    } else {
        if (chevron) {
            poly(L + 3, T + 6, L + 5, T + 8, L + 8, T + 5);
            poly(L + 3, T + 8, L + 5, T + 10, L + 8, T + 7);
        }
        Segment(C, R - 9, T + 6, R - 9, T + 11);
        Segment(C, R - 6, T + 6, R - 6, T + 11);
        Segment(C, R - 5, T + 7, R - 5, T + 10);
        C->SetPixels(R - 4, T + 8, plat::clBlack);
    }
}

// Makes the corners look cut off by copying nearby pixels of the dock panel's background over
// three pixels at each corner. It runs before the border, whose rounded outline then goes over the
// result.
void TKvxCustomToolBar::PaintRoundedCorners(TCanvas* C) {
    if (!Docked())
        return;
    TRect r = ContentRect();
    ++r.Right;
    ++r.Bottom;
    // ContentRect leaves out the caption, but the corners to blend are those of toolbar and
    // caption together, so the side with the caption is moved back out to the client edge.
    if (FShowCaption && !Floating()) {
        const TRect client = ClientRect();
        if (Horizontal()) {
            if (FCaptionPosition == cpTop)
                r.Top = client.Top;
            else
                r.Bottom = client.Bottom + 1;
        } else if (FCaptionPosition == cpTop) {
            r.Left = client.Left;
        } else {
            r.Right = client.Right;
        }
    }
    const int x0 = r.Left, y0 = r.Top;
    // Brings the enlarged rectangle back to the last column and row inside the toolbar.
    const int x1 = std::min(r.Right, Width()) - 1, y1 = std::min(r.Bottom, Height()) - 1;
    const int L = Left(), T = Top(), W = Width(), H = Height();
    // x and y are toolbar coordinates, px and py panel coordinates. For a toolbar at 10, 4 the
    // first call below fills pixel 0, 0 from the panel's 9, 3. Where the panel has no such pixel,
    // the toolbar's own stays.
    auto put = [&](int x, int y, int px, int py) {
        TColor c;
        if (PanelPixel(px, py, c))
            C->SetPixels(x, y, c);
    };
    put(x0, y0, L - 1, T - 1);
    put(x0 + 1, y0, L + 1, T - 1);
    put(x0, y0 + 1, L - 1, T);
    // The far end is right for a horizontal toolbar and bottom for a vertical one. With a right
    // handle there, or at full size, it stays square; the near corners are blended in either case.
    const bool farCorners = RightHandleRect().IsEmpty() && !FFullSize;
    auto topRight = [&] {
        put(x1, y0, L + W - 1, T);
        put(x1 - 1, y0, L + W - 2, T);
        put(x1, y0 + 1, L + W - 1, T);
    };
    if (Horizontal()) {
        put(x0, y1, L - 1, T + H);
        put(x0 + 1, y1, L - 1, T + H);
        put(x0, y1 - 1, L - 1, T + H);
        if (farCorners)
            topRight();
    } else {
        topRight();
        if (farCorners) {
            put(x0, y1, L + 1, T + H);
            put(x0 + 1, y1, L + 2, T + H);
            put(x0, y1 - 1, L + 1, T + H);
        }
    }
    if (farCorners) {
        put(x1, y1, L + W - 1, T + H);
        put(x1 - 1, y1, L + W - 2, T + H);
        put(x1, y1 - 1, L + W - 1, T + H);
    }
}

// ---- Hot and pressed parts ----

TRect TKvxCustomToolBar::CaptionOptionRect() const {
    // The button belongs to a docked horizontal caption and gives way to the right handle. The
    // flag is tested, not the handle's rectangle, so a full-size toolbar with the flag set has
    // neither.
    if (Floating() || !Horizontal() || !FShowCaption || !FShowOptionIndicator || FShowRightHandle)
        return TRect();
    const TRect strip = CaptionRect();
    return TRect(strip.Right - FCaptionHeight + 1, strip.Top + 2, strip.Right - 1, strip.Bottom - 1);
}

void TKvxCustomToolBar::PaintCaptionOption(TCanvas* C) {
    const TRect r = CaptionOptionRect();
    if (r.IsEmpty())
        return;
    const TGlowButtonAppearance* g = FCurrentStyler->GlowButtonAppearance();
    const TCaptionAppearance* cap = FCurrentStyler->CaptionAppearance();
    // One set of colours per state. The face to draw starts as a copy of the hot set, and the
    // fades below replace just the four fill colours, so border and gradient kinds stay those of
    // the hot state.
    struct {
        TColor Color, ColorTo, Mirror, MirrorTo, Border;
        TGDIPGradient Gradient, GradientMirror;
    } down{g->ColorDown(),       g->ColorDownTo(),  g->ColorMirrorDown(),   g->ColorMirrorDownTo(),
           g->BorderColorDown(), g->GradientDown(), g->GradientMirrorDown()},
        hot{g->ColorHot(),       g->ColorHotTo(),  g->ColorMirrorHot(),   g->ColorMirrorHotTo(),
            g->BorderColorHot(), g->GradientHot(), g->GradientMirrorHot()},
        face = hot;
    bool faced = true;
    // The order sets the priority: held down, fading out of the press, hot, at rest. While held,
    // the full pressed colours show at once, whatever FDownFade has reached.
    if (FCaptionOptionDown) {
        face = down;
    } else if (FDownStep < 0 && FDownFade > 0) {
        // Fading out of pressed: from the down colours back to the hot ones.
        face = hot;
        face.Color = BlendColor(down.Color, hot.Color, FDownFade);
        face.ColorTo = BlendColor(down.ColorTo, hot.ColorTo, FDownFade);
        face.Mirror = BlendColor(down.Mirror, hot.Mirror, FDownFade);
        face.MirrorTo = BlendColor(down.MirrorTo, hot.MirrorTo, FDownFade);
    } else if (FCaptionOptionHot) {
        face = hot;
        // A step other than 0 means a fade is running in either direction, so the hot colours are
        // mixed with the caption's. Once the fade in has finished the step is 0 and the plain hot
        // colours are used.
        if (FHotStep != 0) {
            face.Color = BlendColor(hot.Color, cap->CaptionColor(), FHotFade);
            face.ColorTo = BlendColor(hot.ColorTo, cap->CaptionColorTo(), FHotFade);
            face.Mirror = BlendColor(hot.Mirror, cap->CaptionColor(), FHotFade);
            face.MirrorTo = BlendColor(hot.MirrorTo, cap->CaptionColorTo(), FHotFade);
        }
    } else {
        // At rest the button has no face of its own, only its glyph on the caption strip.
        faced = false;
    }
    if (faced)
        DrawVistaButtonFace(*C, r, face.Color, face.ColorTo, face.Mirror, face.MirrorTo, face.Border,
                            face.Gradient, face.GradientMirror, "", *Font(), Enabled(), false, FAntiAlias,
                            true);
    if (TGDIPPicture* glyph = CaptionOptionPicture()) {
        // A glyph larger than the button starts at its top left corner instead of at a negative
        // offset. It is drawn at its own size and not scaled down.
        const int x = r.Left + std::max(0, (r.Width() - glyph->Width()) / 2);
        const int y = r.Top + std::max(0, (r.Height() - glyph->Height()) / 2);
        glyph->Draw(*C, TRect(x, y, x + glyph->Width(), y + glyph->Height()));
    }
}

// A disabled toolbar without a disabled picture falls back to the normal one. Null means there is
// nothing to draw, and the caller then leaves the glyph out.
TGDIPPicture* TKvxCustomToolBar::CaptionOptionPicture() const {
    const TOptionPictures pictures = OptionPicturesInForce();
    TGDIPPicture* glyph = !Enabled() && !pictures.Disabled->Empty() ? pictures.Disabled : pictures.Picture;
    return glyph->Empty() ? nullptr : glyph;
}

void TKvxCustomToolBar::SetParentOptionPicture(bool Value) {
    if (Value == FParentOptionPicture)
        return;
    FParentOptionPicture = Value;
    // A repaint is enough: the option glyph is painted over the kept picture and is not part of
    // it.
    Invalidate();
}

// Step is FHotStep or FDownStep, and one timer, created on first use, drives both. The fade level
// is left alone, so a fade reversed halfway carries on from where it is.
void TKvxCustomToolBar::StartFade(int& Step, int Value) {
    Step = Value;
    if (!FFadeTimer) {
        FFadeTimer = std::make_unique<plat::TPartTimer>(this);
        FFadeTimer->SetEnabled(false);
        FFadeTimer->SetInterval(static_cast<uint32_t>(FadeTimerInterval));
        FFadeTimer->OnTimer = [this](plat::TObject*) { FadeTick(); };
    }
    FFadeTimer->SetEnabled(true);
}

void TKvxCustomToolBar::FadeTick() {
    auto advance = [](int& Fade, int& Step, bool& Flag) {
        if (Step == 0)
            return;
        // The step ends when the level passes a limit, not when it reaches it. With steps of 20
        // from 0, five ticks bring it to 100 and the sixth overshoots, is set back to 100 and
        // clears the step.
        Fade += Step;
        if (Fade > 100) {
            Fade = 100;
            Step = 0;
        } else if (Fade < 0) {
            Fade = 0;
            Step = 0;
            // The flag drops only when the fade out is complete. Until then PaintCaptionOption
            // still sees the part as hot and can paint the fading colours.
            Flag = false;
        }
    };
    advance(FHotFade, FHotStep, FCaptionOptionHot);
    bool pressedFlag = FCaptionOptionDown;
    advance(FDownFade, FDownStep, pressedFlag);
    FCaptionOptionDown = pressedFlag;
    // The timer is shared, so it may stop only when neither fade is running.
    if (FHotStep == 0 && FDownStep == 0 && FFadeTimer)
        FFadeTimer->SetEnabled(false);
    InvalidatePart(CaptionOptionRect());
}

// A small part changed its state: only its rectangle is painted again.
void TKvxCustomToolBar::InvalidatePart(const TRect& R) {
    // The window test matters because Win32 takes a null handle as a request to invalidate every
    // window. Erasing is turned off since the kept picture covers the area anyway, which avoids
    // flicker.
    if (plat::HWND wnd = WindowHandle(); wnd && !R.IsEmpty())
        plat::InvalidateRect(wnd, &R, false);
}

void TKvxCustomToolBar::MouseMove(plat::TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (Designing())
        return;
    const bool hot = RightHandleRect().Contains(plat::TPoint(X, Y));
    // Each part is repainted only when the pointer enters or leaves it, not on every move across
    // it.
    if (hot != FRightHandleHot) {
        FRightHandleHot = hot;
        InvalidatePart(RightHandleRect());
    }
    MDIMouseMove(X, Y);
    const bool overClose = FloatingCloseRect().Contains(plat::TPoint(X, Y));
    if (overClose != FFloatCloseHot) {
        FFloatCloseHot = overClose;
        InvalidatePart(FloatingCloseRect());
    }
    const bool overIndicator = FloatingOptionRect().Contains(plat::TPoint(X, Y));
    if (overIndicator != FFloatOptionHot) {
        FFloatOptionHot = overIndicator;
        InvalidatePart(FloatingOptionRect());
    }
    const bool overOption = CaptionOptionRect().Contains(plat::TPoint(X, Y));
    // FCaptionOptionHot remains set during a fade out, so a negative step is checked as well:
    // coming back in that time turns the fade round. The branch below likewise starts a fade out
    // once and does not restart it on each move.
    if (overOption && (!FCaptionOptionHot || FHotStep < 0)) {
        FCaptionOptionHot = true;
        StartFade(FHotStep, 20);
    } else if (!overOption && FCaptionOptionHot && FHotStep >= 0) {
        StartFade(FHotStep, -20);
        InvalidatePart(CaptionOptionRect());
    }
}

void TKvxCustomToolBar::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    MDIMouseDown(X, Y);
    if (Designing())
        return;
    const plat::TPoint at(X, Y);
    if (!FDragging) {
        // A floating toolbar is dragged by its caption, left of the option indicator and close button.
        TRect option = FloatingOptionRect();
        // Takes the leftmost button as the limit of the drag area. With neither button shown the
        // whole caption strip can be used.
        if (option.IsEmpty())
            option = FloatingCloseRect();
        const bool byCaption =
            Floating() && CaptionRect().Contains(at) && (option.IsEmpty() || X < option.Left);
        // FLocked holds a docked toolbar in place but does not stop a floating one from being
        // moved. After DragLoop the press counts as handled and none of the buttons below see it.
        if ((Docked() && !FLocked && GripRect().Contains(at)) || byCaption) {
            DragLoop(Button, X, Y);
            return;
        }
    }
    if (Button != plat::mbLeft)
        return;
    if (Docked() && RightHandleRect().Contains(at)) {
        // The pressed state is set and its area invalidated before OptionClick, so both are in
        // place while the click is handled.
        FRightHandleDown = true;
        InvalidatePart(RightHandleRect());
        OptionClick();
    }
    if (FloatingOptionRect().Contains(at)) {
        FFloatOptionDown = true;
        InvalidatePart(FloatingOptionRect());
        OptionClick();
    }
    if (FloatingCloseRect().Contains(at)) {
        // The press only arms the close button; MouseUp decides whether to close.
        FFloatCloseDown = true;
        InvalidatePart(FloatingCloseRect());
    }
    if (CaptionOptionRect().Contains(plat::TPoint(X, Y))) {
        FCaptionOptionDown = true;
        StartFade(FDownStep, 20);
        InvalidatePart(CaptionOptionRect());
        if (OnOptionClick && Parent()) {
            // A point in the parent's coordinates, just below the right end of the toolbar. At
            // left 100, top 4 and size 80 by 90 it is 168, 95. The handler also gets it in screen
            // coordinates, which is why a parent is required.
            const plat::TPoint p(Left() + Width() - 12, Top() + Height() + 1);
            OnOptionClick(this, p, Parent()->ClientToScreen(p));
        }
    }
}

void TKvxCustomToolBar::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // The pressed flags are cleared wherever the button is released, so a part does not stay
    // pressed when the pointer has moved off it.
    if (FRightHandleDown) {
        FRightHandleDown = false;
        InvalidatePart(RightHandleRect());
    }
    MDIMouseUp(X, Y);
    if (FFloatOptionDown) {
        FFloatOptionDown = false;
        InvalidatePart(FloatingOptionRect());
    }
    if (FFloatCloseDown) {
        FFloatCloseDown = false;
        InvalidatePart(FloatingCloseRect());
        // Only a release over the button closes, as with any button.
        if (FloatingCloseRect().Contains(plat::TPoint(X, Y))) {
            // The flag is already cleared and the area invalidated at this point, and the method
            // returns straight after closing without touching the toolbar again.
            CloseFloatingToolBar();
            return;
        }
    }
    if (FCaptionOptionDown && !Designing()) {
        FCaptionOptionDown = false;
        // The fade out starts from the level reached so far. After a click too quick for a single
        // tick that level is 0, so PaintCaptionOption goes straight back to the hot or resting
        // look.
        StartFade(FDownStep, -20);
        InvalidatePart(CaptionOptionRect());
    }
}

} // namespace ui
