/*
 * Implements a container control that forms one page of a tabbed pager: the pager draws the tab,
 * the page paints its own body. Property changes are stored here and turned into repaint requests
 * for the pager, the page or both, with button and scroller updates where the tab layout may
 * shift. Membership runs through SetPager, which leaves the old pager and joins the new one;
 * streaming and SetParent lead there too, while FReparentGuard keeps nested parent changes from
 * starting over. Painting and showing a key tip take their geometry from FPager and do nothing
 * without it.
 */
#include <algorithm>
#include <iterator>

#include "platform/gfx/GdiTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Filer.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timer.h"
#include "ui/office/KvxOfficePager.h"

namespace ui::pager {

using namespace plat;
using tabpaint::MixColors;

TKvxOfficePage::TKvxOfficePage(TComponent* AOwner)
    : TCustomControl(AOwner), FTabAppearance(std::make_unique<TTabAppearance>()),
      FPageAppearance(std::make_unique<TVistaBackground>()) {
    SetControlStyle((ControlStyle() | csAcceptsControls) & ~csOpaque);
    SetDoubleBuffered(true);
    FPicture->OnChange = [this](TObject*) { RepaintBoth(); };
    FDisabledPicture->OnChange = [this](TObject*) { RepaintBoth(); };
    FTabAppearance->OnChange = [this](TObject*) { RepaintBoth(); };
    // The page appearance does not affect the tab, so only the page is repainted, unlike the three
    // handlers above.
    FPageAppearance->OnChange = [this](TObject*) { Invalidate(); };
}

// The key tip goes first because HideShortCutHint needs FPager to take the window off the pager's
// list. The change handlers are cleared last, so that nothing still changing during teardown calls
// into a page that is going away.
TKvxOfficePage::~TKvxOfficePage() {
    HideShortCutHint();
    if (FPager)
        FPager->RemovePage(this);
    FPicture->OnChange = nullptr;
    FDisabledPicture->OnChange = nullptr;
    FTabAppearance->OnChange = nullptr;
    FPageAppearance->OnChange = nullptr;
}

// The key tip window is owned by the pager and can be freed by it. Dropping the pointer here keeps
// HideShortCutHint from freeing it a second time.
void TKvxOfficePage::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FShortCutHintWindow)
        FShortCutHintWindow = nullptr;
}

void TKvxOfficePage::RepaintBoth() {
    if (FPager)
        FPager->Invalidate();
    Invalidate();
}

// A new caption can change the tab's width. That shifts the close button when it sits on this
// active tab, and may change whether the tabs need scrolling, so both are updated after the
// repaint request.
void TKvxOfficePage::SetCaption(const std::string& Value) {
    if (!tabpaint::StoreChanged(FCaption, Value))
        return;
    Invalidate();
    if (!FPager)
        return;
    FPager->Invalidate();
    if (FPager->CloseOnTab() && FPager->ActivePage() == this)
        FPager->UpdateTabButtons();
    FPager->UpdateTabScroller();
}

void TKvxOfficePage::SetWideCaption(const std::string& Value) {
    if (!tabpaint::StoreChanged(FWideCaption, Value))
        return;
    Invalidate();
    // The wide caption counts for the tab only while the plain caption is empty; otherwise the
    // pager has nothing to update.
    if (!FPager || !FCaption.empty())
        return;
    FPager->Invalidate();
    if (FPager->CloseOnTab() && FPager->ActivePage() == this)
        FPager->UpdateTabButtons();
    FPager->UpdateTabScroller();
}

void TKvxOfficePage::SetImageIndex(int Value) {
    FImageIndex = Value;
    if (FPager)
        FPager->Invalidate();
}

// Showing or hiding a tab moves its neighbours, so the pager's buttons, content and scroller are
// all brought up to date, not just this page.
void TKvxOfficePage::SetTabVisible(bool Value) {
    if (!tabpaint::StoreChanged(FTabVisible, Value))
        return;
    if (FPager) {
        if (FPager->CloseOnTab())
            FPager->UpdateTabButtons();
        FPager->RepaintContent();
        FPager->Invalidate();
        FPager->UpdateTabScroller();
    }
    Invalidate();
}

void TKvxOfficePage::SetTabEnabled(bool Value) {
    if (tabpaint::StoreChanged(FTabEnabled, Value))
        RepaintBoth();
}

void TKvxOfficePage::SetShowClose(bool Value) {
    if (!tabpaint::StoreChanged(FShowClose, Value))
        return;
    if (FPager) {
        FPager->UpdateTabButtons();
        FPager->Invalidate();
    }
    Invalidate();
}

// Gives -1 while the page belongs to no pager. The cast is there because IndexOfPage takes a
// non-const page; nothing is changed through it.
int TKvxOfficePage::PageIndex() const {
    return FPager ? FPager->IndexOfPage(const_cast<TKvxOfficePage*>(this)) : -1;
}

// An index outside 0 to PageCount() - 1 is ignored, not clamped.
void TKvxOfficePage::SetPageIndex(int Value) {
    if (!FPager || Value < 0 || Value >= FPager->PageCount())
        return;
    FPager->MovePage(PageIndex(), Value);
    RepaintBoth();
}

void TKvxOfficePage::SetUseTabAppearance(bool Value) {
    if (tabpaint::StoreChanged(FUseTabAppearance, Value))
        RepaintBoth();
}

void TKvxOfficePage::SetUsePageAppearance(bool Value) {
    if (tabpaint::StoreChanged(FUsePageAppearance, Value))
        Invalidate();
}

// Moves the page between pagers; null just takes it out of the current one. The order is leave,
// change parent, join. The guard covers the parent change, so a nested call to SetParent goes
// straight to the base class.
void TKvxOfficePage::SetPager(TKvxOfficePager* Value) {
    if (Value == FPager)
        return;
    if (FPager)
        FPager->RemovePage(this);
    {
        const TemporaryChange guard(FReparentGuard, true);
        TCustomControl::SetParent(Value);
    }
    if (Value)
        Value->AddPage(this);
}

// A page read from a stream joins the pager that the reader names as its parent, since setting the
// parent alone does not add it to the pager's pages.
void TKvxOfficePage::ReadState(TReader& Reader) {
    TCustomControl::ReadState(Reader);
    if (auto* pager = dynamic_cast<TKvxOfficePager*>(Reader.Parent()))
        SetPager(pager);
}

// Accepts a pager, or another page, which means that page's pager and that page's position. Other
// parents, guarded calls and pages without a pager take the plain base path. For example, page 3
// given page 1 as its parent ends in MovePage(3, 1), and its real parent remains the pager.
void TKvxOfficePage::SetParent(TWinControl* NewParent) {
    auto* newPage = dynamic_cast<TKvxOfficePage*>(NewParent);
    auto* newPager = dynamic_cast<TKvxOfficePager*>(NewParent);
    if (!(newPage || newPager) || FReparentGuard || !FPager) {
        TCustomControl::SetParent(NewParent);
        return;
    }
    TKvxOfficePager* target = newPage ? newPage->Pager() : newPager;
    if (target != FPager && target) {
        const TemporaryChange guard(FReparentGuard, true);
        SetPager(target);
    }
    // Also catches a target page that has no pager: target is then null while FPager is not.
    if (FPager != target)
        throw Exception("Invalid Parent");
    if (newPage) {
        // Read after SetPager, so both indexes refer to the pager the page belongs to now.
        const int from = PageIndex(), to = FPager->IndexOfPage(newPage);
        if (from < 0 || from >= FPager->PageCount() || to < 0 || to >= FPager->PageCount())
            throw Exception("Invalid Parent " + std::to_string(from) + ":" + std::to_string(to));
        FPager->MovePage(from, to);
    }
    FPager->Invalidate();
    Invalidate();
    // The parent can still differ from the pager even though the page belongs to it; the guard
    // lets this correction pass without another round of checks.
    if (Parent() != target) {
        const TemporaryChange guard(FReparentGuard, true);
        TCustomControl::SetParent(target);
    }
}

// Keeps aligned children off the drawn border: a 200 by 100 area becomes 2, 2 to 198, 98 before
// the base class adjusts it.
void TKvxOfficePage::AdjustClientRect(TRect& Rect) const {
    InflateRect(Rect, -2, -2);
    TCustomControl::AdjustClientRect(Rect);
}

void TKvxOfficePage::WndProc(TMessage& Message) {
    TCustomControl::WndProc(Message);
    // OnShow fires only on the change from hidden to showing. FWasShowing holds the last state, so
    // a repeated message while the page already shows does not fire it again.
    if (Message.Msg == CM_SHOWINGCHANGED) {
        const bool showing = Showing();
        if (showing && !FWasShowing && OnShow)
            OnShow(this);
        FWasShowing = showing;
    }
}

// ---- Painting --------------------------------------------------------------------------------------------

void TKvxOfficePage::Paint() {
    if (!FPager || !FPager->CurrentStyler())
        return;
    TCustomKvxOfficePagerStyler& styler = *FPager->CurrentStyler();
    // The page's own appearance is used only when FUsePageAppearance is set, otherwise the
    // styler's. The control's colour follows it, but is set only when different, so that an
    // ordinary paint changes no property.
    const TVistaBackground& A = FUsePageAppearance ? *FPageAppearance : *styler.PageAppearance();
    if (A.Color() != Color())
        SetColor(A.Color());
    TCanvas& canvas = *Canvas();
    const int W = Width(), H = Height();
    const TTabPosition pos = FPager->TabPosition();
    tabpaint::TFaceColors f{A.Color(),       A.ColorTo(),  A.ColorMirror(),   A.ColorMirrorTo(),
                            A.BorderColor(), A.Gradient(), A.GradientMirror()};
    tabpaint::TFaceOptions options;
    options.GdipBackground = true;
    options.Rotated = true;
    tabpaint::PaintTabFace(canvas, TRect(0, 0, W, H), f, std::string(), Font(),
                           FPager->TabSettings()->ImagePosition(), Enabled(), false, FPager->AntiAlias(),
                           styler.RoundedPageCorners(), pos, options);

    canvas.Pen()->SetStyle(psSolid);
    canvas.Pen()->SetWidth(1);
    // An inner edge line runs one pixel inside the border on three sides and is left out on the
    // side that faces the tabs.
    canvas.Pen()->SetColor(MixColors(0xFFFFFF, A.BorderColor(), styler.PageEdgeBlendPercent()));
    // Rounded corners need the side lines to start one pixel further in. LineTo leaves out its end
    // point, so with tabs on top, rounded corners and a height of 100, the left line covers rows 3
    // to 97.
    const int K = styler.RoundedPageCorners() ? 3 : 2;
    auto line = [&canvas](int x1, int y1, int x2, int y2) {
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    };
    switch (pos) {
    case tpTop:
        line(1, K, 1, H - 2), line(W - 2, K, W - 2, H - 2), line(3, H - 2, W - 2, H - 2);
        break;
    case tpBottom:
        line(1, 2, 1, H - K), line(W - 2, 2, W - 2, H - K), line(3, 1, W - 2, 1);
        break;
    case tpLeft:
        line(K, 1, W - 2, 1), line(K, H - 2, W - 2, H - 2), line(W - 2, 3, W - 2, H - 2);
        break;
    case tpRight:
        line(2, 1, W - K, 1), line(2, H - 2, W - K, H - 2), line(1, 3, 1, H - 2);
        break;
    }
    // Must come after the face and the edge lines, because it paints over part of the border.
    if (FPager->ActivePage() == this && FPager->TabSettings()->Height() > 0)
        PaintJoin(A);
    if (styler.RoundedPageCorners() && FPager->PageMargin() > 0)
        PaintCorners();
}

// Draws the page's colour over the border where the active tab touches it, so tab and page look
// like one surface. The span runs along the tab side, in page coordinates.
void TKvxOfficePage::PaintJoin(const TVistaBackground& A) {
    const TRect T = FPager->GetPageTabRect(this);
    // A rectangle with -1 for both Left and Right means there is no tab to join.
    if (T.Left == -1 && T.Right == -1)
        return;
    const TRect B = FPager->GetButtonsRect();
    const TTabPosition pos = FPager->TabPosition();
    const bool horz = pos == tpTop || pos == tpBottom;
    const int M = FPager->PageMargin();
    const int R2 = FPager->TabSettings()->Rounding() / 2;
    // Subtracting the page margin turns pager coordinates into page coordinates. The end is cut
    // off at the pager's buttons so that the gap does not run on beneath them.
    int start = (horz ? T.Left : T.Top) - M;
    int end = std::min((horz ? T.Right : T.Bottom) - M, horz ? B.Left : B.Top);
    if (!FPager->HasPlainTabShape()) {
        const TKvxTabShape shape = FPager->TabSettings()->Shape();
        // Start and end inset per position and shape; the ramps leave the page edge further in.
        struct TInset {
            int Start, End;
        };
        static constexpr TInset kInsets[4][4] = {
            // tsRectangle, tsLeftRamp, tsRightRamp, tsLeftRightRamp; R2 multiples are added below.
            {{1, 0}, {2, 0}, {1, -1}, {2, -1}}, // tpTop
            {{1, 0}, {2, 0}, {1, 0}, {1, 0}},   // tpBottom
            {{1, 0}, {1, -1}, {2, 0}, {2, -1}}, // tpLeft
            {{1, 0}, {1, 0}, {1, -1}, {2, -1}}, // tpRight
        };
        static constexpr bool kStartRounds[4][4] = {{false, true, false, true},
                                                    {false, true, false, true},
                                                    {false, false, true, true},
                                                    {false, true, false, true}};
        static constexpr bool kEndRounds[4][4] = {{false, false, true, true},
                                                  {false, false, true, true},
                                                  {false, true, false, true},
                                                  {false, false, true, true}};
        static_assert(std::size(kInsets) == plat::tpRight + 1 &&
                      std::size(kInsets[0]) == tsLeftRightRamp + 1);
        static_assert(std::size(kStartRounds) == std::size(kInsets) &&
                      std::size(kEndRounds) == std::size(kInsets));
        // For tabs on top with ramps on both sides, rounding 8 and margin 4, a tab from 20 to 100
        // gives start 16 + 2 + 4 = 22 and end 96 - 1 - 4 = 91, provided the buttons begin further
        // right. The tables are indexed by the enum values, so a reordered enum needs reordered
        // rows.
        const TInset in = kInsets[pos][shape];
        start += in.Start + (kStartRounds[pos][shape] ? R2 : 0);
        end += in.End - (kEndRounds[pos][shape] ? R2 : 0);
    }
    TCanvas& canvas = *Canvas();
    canvas.Pen()->SetColor(A.Color());
    const int W = Width(), H = Height();
    switch (pos) {
    case tpTop:
        canvas.MoveTo(start, 0), canvas.LineTo(end, 0);
        break;
    case tpBottom:
        canvas.MoveTo(start, H - 1), canvas.LineTo(end, H - 1);
        break;
    case tpLeft:
        canvas.MoveTo(0, start - 1), canvas.LineTo(0, end - 1);
        break;
    case tpRight:
        canvas.MoveTo(W - 1, start - 1), canvas.LineTo(W - 1, end - 1);
        break;
    }
}

// Makes the corners look rounded by copying the pager's colour from just outside the page onto the
// corner pixels. Sources are in pager coordinates, targets in page coordinates. A page at 4, 30
// sized 200 by 100 takes the pixel at 204, 130 for its bottom right corner and writes it to 199,
// 99 and the two pixels beside it.
void TKvxOfficePage::PaintCorners() {
    TCanvas& canvas = *Canvas();
    TCanvas& pagerCanvas = *FPager->Canvas();
    const int l = Left(), t = Top(), w = Width(), h = Height(), W = w, H = h;
    // A point outside the pager holds no colour: its page pixels keep theirs.
    auto sample = [&](int x, int y, bool& Valid) -> TColor {
        Valid = false;
        if (x < 0 || y < 0 || x >= FPager->Width() || y >= FPager->Height())
            return clNone;
        const TColor c = pagerCanvas.Pixels(x, y);
        Valid = c != CLR_INVALID;
        return c;
    };
    struct TCorner {
        int SourceX, SourceY;
        TPoint Pixels[3];
        int Count;
    };
    const TCorner corners[] = {
        {l - 1, t - 1, {{0, 0}}, 1},
        {l + 1, t - 1, {{1, 0}}, 1},
        {l - 1, t, {{0, 1}}, 1},
        {l - 1, t + h, {{0, H - 1}, {1, H - 1}, {0, H - 2}}, 3},
        {l + w, t, {{W - 1, 0}, {W - 2, 0}, {W - 1, 1}}, 3},
        {l + w, t + h, {{W - 1, H - 1}, {W - 2, H - 1}, {W - 1, H - 2}}, 3},
    };
    for (const TCorner& c : corners) {
        bool valid = false;
        const TColor color = sample(c.SourceX, c.SourceY, valid);
        if (!valid)
            continue;
        for (int i = 0; i < c.Count; ++i)
            canvas.SetPixels(c.Pixels[i].X, c.Pixels[i].Y, color);
    }
}

// ---- Key tips --------------------------------------------------------------------------------------------

void TKvxOfficePage::ShowShortCutHint() {
    if (!FPager)
        return;
    // The window is created on first use and then reused. The pager owns it, the page asks to hear
    // of its removal, and the pager's list lets the pager reach it.
    if (!FShortCutHintWindow) {
        FShortCutHintWindow = new TShortCutHintWindow(FPager);
        FShortCutHintWindow->SetParent(FPager);
        FShortCutHintWindow->FreeNotification(this);
        FPager->FShortCutHintWindows.push_back(FShortCutHintWindow);
    }
    TShortCutHintWindow& w = *FShortCutHintWindow;
    // Hidden while caption and position change, so it does not appear at its old place first.
    w.SetVisible(false);
    w.SetCaption(ShortCutHint);
    const TRect T = FPager->GetPageTabRect(this);
    const TPoint S = FPager->ClientToScreen(TPoint(T.Left, T.Top));
    const int ww = w.Width(), wh = w.Height(), tw = T.Width(), th = T.Height();
    TPoint p(w.Left(), w.Top());
    // The tip is centred on the chosen edge of the tab, half of it overlapping. With shpTop, a tab
    // 80 wide and a tip of 20 by 16, it lands 30 right of the tab's corner and 8 above it.
    switch (ShortCutHintPos) {
    case shpLeft:
        p = TPoint(S.X - ww / 2, S.Y + (th - wh) / 2);
        break;
    case shpTop:
        p = TPoint(S.X + (tw - ww) / 2, S.Y - wh / 2);
        break;
    case shpRight:
        p = TPoint(S.X + tw - ww / 2, S.Y + (th - wh) / 2);
        break;
    case shpBottom:
        p = TPoint(S.X + (tw - ww) / 2, S.Y + th - wh / 2);
        break;
    default:
        break;
    }
    // The window is a child of the pager: the screen point goes back into its coordinates.
    const TPoint c = FPager->ScreenToClient(p);
    w.SetBounds(c.X, c.Y, ww, wh);
    w.SetVisible(true);
}

void TKvxOfficePage::HideShortCutHint() {
    // The field is emptied before anything else, so a second call, or a removal notice during
    // Free, finds nothing left to do.
    TShortCutHintWindow* w = std::exchange(FShortCutHintWindow, nullptr);
    if (!w)
        return;
    w->SetVisible(false);
    if (FPager) {
        auto& list = FPager->FShortCutHintWindows;
        // The pager's list holds bare pointers, so the entry has to go before the window is freed.
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    }
    w->RemoveFreeNotification(this);
    w->Free();
}

} // namespace ui::pager
