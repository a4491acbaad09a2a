/*
 * Paints the pager's tab band and its tabs. Paint runs the inherited painting, then DrawTabs, then
 * the frame around the buttons; without a styler only the inherited part happens. DrawTabs fills
 * the background, keeps a copy of the area under the buttons while it is still free of tabs, and
 * calls DrawTab for each page. DrawTab works in layers: state colours, face, image, caption, and
 * last the saved button background over whatever the tab covered. The order matters, because later
 * layers use rectangles and pixels left by earlier ones.
 */
#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/ui/ImageList.h"
#include "ui/office/KvxOfficePager.h"

namespace ui::pager {

using namespace plat;
using tabpaint::MixColors;

namespace {

// A pixel of the canvas, or none where the canvas holds nothing (outside its surface).
bool ReadPixel(TCanvas& Canvas, int Width, int Height, int X, int Y, TColor& Color) {
    // Color may already be overwritten with CLR_INVALID when the result is false, so callers must
    // test the result before using it.
    if (X < 0 || Y < 0 || X >= Width || Y >= Height)
        return false;
    Color = Canvas.Pixels(X, Y);
    return Color != CLR_INVALID;
}

} // namespace

void TKvxOfficePager::Paint() {
    TCustomControl::Paint();
    DrawTabs();
    if (FCurrentStyler)
        DrawButtonsFrame(CurrentStyler()->PageAppearance()->BorderColor());
}

void TKvxOfficePager::DrawTabs() {
    if (!FCurrentStyler)
        return;
    TCanvas& canvas = *Canvas();
    TRect r = GetTabsBandRect();
    // The band rectangle is stretched to the opposite edge of the control, so the background also
    // fills the area behind the pages. With tabs on top, a band ending at 26 in a control 300 high
    // is filled down to 300.
    switch (FTabPosition) {
    case tpTop:
        r.Bottom = Height();
        break;
    case tpBottom:
        r.Top = 0;
        break;
    case tpLeft:
        r.Right = Width();
        break;
    case tpRight:
        r.Left = 0;
        break;
    }
    tabpaint::PaintBandBackground(canvas, *CurrentStyler()->TabAppearance()->BackGround(), r);
    if (ButtonsShown()) {
        const TRect b = GetButtonsRect();
        // The bitmap is created once and reused by later paints. It has to be filled here, after
        // the background and before the first tab, since DrawTab copies it back over tabs that
        // reach under the buttons. The sides are at least 1 so that an empty button rectangle
        // still gives a valid bitmap.
        if (!FButtonsBackground)
            FButtonsBackground = std::make_unique<TBitmap>();
        FButtonsBackground->SetSize(std::max(1, b.Width()), std::max(1, b.Height()));
        FButtonsBackground->Canvas()->SetCopyMode(SRCCOPY);
        FButtonsBackground->Canvas()->CopyRect(TRect(0, 0, b.Width(), b.Height()), &canvas, b);
    }
    for (int i = 0; i < PageCount(); ++i)
        DrawTab(i);
}

void TKvxOfficePager::DrawTab(int Index) {
    if (Index < 0 || Index >= PageCount() || FTabSettings->Height() <= 0 || !FCurrentStyler)
        return;
    TRect R = GetTabRect(Index);
    // Left and Right both at -1 mark a tab that has no place on the band, so there is nothing to
    // draw.
    if (R.Left == -1 && R.Right == -1)
        return;
    TCanvas& canvas = *Canvas();
    TKvxOfficePage* page = Pages(Index);
    // A page may bring its own colours, but the background used for mixing below comes from the
    // styler in either case.
    TCustomTabAppearance& A =
        page->UseTabAppearance() ? *page->TabAppearance() : *CurrentStyler()->TabAppearance();
    TGradientBackground& BG = *CurrentStyler()->TabAppearance()->BackGround();
    // Captions are cut with an ellipsis only when the tab width is set and the text may not wrap.
    const bool ellipsis = FTabSettings->Width() > 0 && !FTabSettings->WordWrap();
    const bool active = Index == FActiveIndex;
    const bool glowing = page->Glow.Running();

    // ---- State colours ----
    const tabpaint::TTabState state{.Enabled = page->TabEnabled(),
                                    .Selected = active,
                                    .Hot = Index == FHotTabIndex,
                                    .Down = Index == FDownTabIndex && !Designing(),
                                    .ShowNonSelected = FShowNonSelectedTabs,
                                    .Glowing = glowing,
                                    .GlowState = page->Glow.State,
                                    .HoverLevel = page->Glow.Level,
                                    .SelectLevel = page->Glow.ClickLevel};
    const tabpaint::TTabStateColors colors = tabpaint::TabStateColors(A, BG, state, TPagerFamily::StateRules);
    tabpaint::TFaceColors f = colors.Face;
    TColor Tc = colors.Text, HL = colors.HighLight;
    bool drawFace = colors.PaintFace, focusedActive = false;
    // Keyboard focus overrides the state colours of the active tab: it gets the hot face with the
    // selected-hot border, and its face is painted even if the state rules had asked for none.
    if (Focused() && active) {
        f = A.FaceColors(tabpaint::tfsHot);
        f.BorderColor = A.BorderColorSelectedHot();
        Tc = A.TextColorHot();
        HL = A.HighLightColorSelected();
        focusedActive = true;
        drawFace = true;
    }

    canvas.Font()->Assign(A.Font());
    canvas.Font()->SetColor(Tc);

    // ---- Face ----
    const bool plain = HasPlainTabShape();
    if (drawFace) {
        TTabPosition effectivePosition = FTabPosition;
        bool rotated = true;
        TKvxTabShape effectiveShape = FTabSettings->Shape();
        // On a side whose tabs are not rotated, the face is painted as an upright rectangular tab,
        // as if the band were on top.
        if (UnrotatedSide()) {
            effectivePosition = tpTop;
            rotated = false;
            effectiveShape = tsRectangle;
        }
        tabpaint::TFaceOptions options;
        options.GdipBackground = true;
        options.Rotated = rotated;
        // Shaped tabs stop short of the page: 3 pixels on top and left, 2 on bottom and right. A
        // top tab whose bottom is 26 is drawn down to 23. Plain tabs use the full rectangle.
        TRect shortened = R;
        switch (FTabPosition) {
        case tpTop:
            shortened.Bottom -= 3;
            break;
        case tpBottom:
            shortened.Top += 2;
            break;
        case tpLeft:
            shortened.Right -= 3;
            break;
        case tpRight:
            shortened.Left += 2;
            break;
        }
        // The active tab with a close button is composed in a bitmap of its own and copied to the
        // canvas in one go.
        if (active && FCloseOnTab && FButtonSettings->CloseButton()) {
            TBitmap bmp;
            bmp.SetSize(std::max(1, R.Width()), std::max(1, R.Height()));
            TCanvas& bc = *bmp.Canvas();
            if (plain) {
                tabpaint::PaintTabFace(bc, TRect(0, 0, R.Width(), R.Height()), f, std::string(), A.Font(),
                                       ipLeft, Enabled(), false, FAntiAlias, true, effectivePosition,
                                       options);
            } else {
                TRect d = shortened;
                // The bitmap starts at (0, 0), so the tab's origin is subtracted. A tab at (100,
                // 4, 180, 26), shortened to (100, 4, 180, 23), becomes (0, 0, 80, 19).
                OffsetRect(d, -R.Left, -R.Top);
                tabpaint::PaintShapeInBitmap(bmp, d, f, effectiveShape, FTabSettings->Rounding(),
                                             FRotateTabLeftRight, FTabPosition);
            }
            canvas.Draw(R.Left, R.Top, &bmp);
        } else if (plain) {
            tabpaint::PaintTabFace(canvas, R, f, std::string(), A.Font(), ipLeft, Enabled(), false,
                                   FAntiAlias, true, effectivePosition, options);
        } else {
            tabpaint::PaintTabShape(canvas, shortened, f, effectiveShape, false, FTabSettings->Rounding(),
                                    FRotateTabLeftRight, FTabPosition);
        }

        // These finishing touches belong to plain tabs and must follow the face, which would
        // otherwise paint over them.
        if (plain) {
            const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom, W = Width(), H = Height();
            // Corner pixels take the colour just outside the tab; a point off the canvas gives none.
            auto copyPixel = [&](int SX, int SY, std::initializer_list<TPoint> Targets) {
                TColor c = clNone;
                if (!ReadPixel(canvas, W, H, SX, SY, c))
                    return;
                for (const TPoint& p : Targets)
                    if (p.X >= 0 && p.Y >= 0 && p.X < W && p.Y < H)
                        canvas.SetPixels(p.X, p.Y, c);
            };
            switch (FTabPosition) {
            case tpTop:
                // For a tab at (10, 5, 90, 26), the pixel at (9, 4) is copied onto the corner (10,
                // 5), and the one at (91, 5) onto (89, 5), (88, 5) and (89, 6). The corners then
                // blend into what lies beside the tab and look rounded.
                copyPixel(L - 1, T - 1, {{L, T}});
                copyPixel(L + 1, T - 1, {{L + 1, T}});
                copyPixel(L - 1, T, {{L, T + 1}});
                copyPixel(Rt + 1, T, {{Rt - 1, T}, {Rt - 2, T}, {Rt - 1, T + 1}});
                break;
            case tpBottom:
                copyPixel(L - 1, B - 1, {{L, B - 2}, {L + 1, B - 1}, {L, B - 1}});
                copyPixel(Rt + 1, B, {{Rt - 1, B - 1}, {Rt - 2, B - 1}, {Rt - 1, B - 2}});
                break;
            case tpLeft:
                copyPixel(L - 1, T - 1, {{L, T}});
                copyPixel(L + 1, T - 1, {{L + 1, T}});
                copyPixel(L - 1, T, {{L, T + 1}});
                copyPixel(L - 1, B, {{L, B - 1}, {L + 1, B - 1}, {L, B - 2}});
                break;
            case tpRight:
                copyPixel(Rt + 1, T - 1, {{Rt, T}, {Rt - 1, T}});
                copyPixel(Rt + 1, T, {{Rt, T + 1}});
                copyPixel(Rt + 1, B, {{Rt, B - 1}, {Rt - 1, B - 1}, {Rt, B - 2}});
                break;
            }
            tabpaint::DrawTabLight(
                canvas, R, FTabPosition,
                MixColors(0xFFFFFF, f.Color,
                          focusedActive || (glowing && page->Glow.State == tabpaint::TTabFade::kHover) ? 20
                                                                                                       : 50),
                FRotateTabLeftRight, true);
            // A shadow or highlight colour of clNone leaves that effect out.
            if (A.ShadowColor() != clNone)
                tabpaint::DrawTabShadow(canvas, R, FTabPosition, A.ShadowColor(),
                                        MixColors(A.ShadowColor(), BG.Color(), 40), FRotateTabLeftRight,
                                        true);
            if (HL != clNone)
                tabpaint::DrawTabHighlight(canvas, R, FTabPosition, f, HL);
        }
    }

    // The handler receives a tab whose face is painted and a canvas whose font is set. Nothing
    // below runs after it, so image and caption are the handler's to draw.
    if (OnDrawTab) {
        OnDrawTab(this, Index, R);
        return;
    }

    // ---- Content rectangle ----
    if (!plain)
        SkipRoundedStart(R);
    // From here on, cr is the room left for image and caption, and it shrinks step by step, while
    // R keeps the tab's own bounds for placing the image.
    TRect cr = R;
    SkipLeftMargin(cr, 0);
    ReserveCloseRoom(cr, active, page->ShowClose());
    const int lm = FTabSettings->LeftMargin();

    // ---- Image ----
    const TTabImage image = TabImage(page->Picture(), page->DisabledPicture(), page->Enabled(),
                                     page->ImageIndex(), page->TabEnabled());
    const int w = image.Width, h = image.Height;
    const TImagePosition ip = FTabSettings->ImagePosition();
    TPoint at;
    if (image.Picture || image.List) {
        at = tabpaint::PlaceTabImage(cr, R, w, h, ip, FTabPosition, RotatedSide(),
                                     FTabSettings->RightMargin(), true);
        // An image-list image is final at this point. A picture waits until the caption is drawn,
        // because its position is adjusted to the text.
        if (image.List)
            image.List->Draw(&canvas, at.X, at.Y, page->ImageIndex(), image.ListEnabled);
    }

    // ---- Caption ----
    canvas.Brush()->SetStyle(bsClear);
    // Receives the rectangle the caption takes up. Starting from cr gives the picture a usable
    // reference even when there is no text to draw.
    TRect tr = cr;
    // Rotated captions on the left always take the DrawSideCaption path; on the right they do so
    // only without anti-aliasing. An anti-aliased right tab goes to the last branch, like top and
    // bottom tabs.
    const bool gdiRotated = RotatedSide() && (FTabPosition == tpLeft || FAntiAlias == aaNone);
    if (UnrotatedSide()) {
        TAlignment alignment = taLeftJustify;
        if (ip == ipTop || ip == ipBottom) {
            alignment = taCenter;
            // Centred text on a left tab should not be pushed aside by the margin, so the left
            // edge moves back by it; the right edge gives up the same 3 pixels as a shaped face.
            if (FTabPosition == tpLeft)
                cr.Left -= lm, cr.Right -= 3;
        }
        tabpaint::DrawTabCaptionW(canvas, alignment, cr, page->Caption(), page->WideCaption(), canvas.Font(),
                                  page->Enabled(), true, FAntiAlias, tpTop, ellipsis, tr);
    } else if (gdiRotated) {
        const std::string caption = !page->Caption().empty() ? page->Caption() : page->WideCaption();
        if (!caption.empty())
            tabpaint::DrawSideCaption(canvas, cr, caption, FTabPosition, tr);
    } else {
        const TAlignment alignment = ip == ipTop || ip == ipBottom ? taCenter : taLeftJustify;
        // Must come before the truncation below, which measures against cr. With a set tab width
        // and the close button on the right, a room of 10 to 90 becomes 10 to 72, and the caption
        // is cut to fit that.
        if (FCloseOnTab && FTabSettings->Width() != 0 && active && page->ShowClose())
            (FCloseOnTabPosition == cpLeft ? cr.Left += 18 : cr.Right -= 18);
        const std::string caption = tabpaint::TruncateCaptionW(page->Caption(), cr, false, nullptr, &canvas,
                                                               nullptr, ellipsis, FTabPosition);
        const std::string wide = page->Caption().empty()
                                     ? tabpaint::TruncateCaptionW(page->WideCaption(), cr, false, nullptr,
                                                                  &canvas, nullptr, ellipsis, FTabPosition)
                                     : page->WideCaption();
        tabpaint::DrawTabCaptionW(canvas, alignment, cr, caption, wide, canvas.Font(), page->Enabled(), true,
                                  FAntiAlias, FTabPosition, ellipsis, tr);
    }

    if (image.Picture) {
        tabpaint::AlignImageToCaption(at, tr, cr, w, h, ip, FTabPosition, UnrotatedSide(), true);
        canvas.Draw(at.X, at.Y, image.Picture);
    }

    // ---- The glow buttons' background stays clear of tabs ----
    if (ButtonsShown() && FButtonsBackground) {
        const TRect b = GetButtonsRect();
        TRect x;
        // R may have been changed by SkipRoundedStart, so the full tab rectangle is asked for
        // again.
        const TRect full = GetTabRect(Index);
        if (IntersectRect(x, full, b)) {
            canvas.SetCopyMode(SRCCOPY);
            canvas.CopyRect(x, FButtonsBackground->Canvas(), TRect(0, 0, x.Width(), x.Bottom - full.Top));
        }
    }

    // Neighbouring tabs may have painted over the active one, so it is drawn again on top. The
    // nested call has Index equal to FActiveIndex and stops there; with no active page, the range
    // check at the top returns at once.
    if (!active && TabNeighbourSide(Index) != 0)
        DrawTab(FActiveIndex);
}

} // namespace ui::pager
