/*
 * Lays the toolbars of one ribbon tab out from left to right and passes changes of the tab's
 * caption, image and visibility on to the pager. Toolbars enter FToolBars through the
 * control-change message in Dispatch; size changes run through SetBounds and Resize into the
 * layout and the shrink or grow step. FParentLock, FLayoutLock and FTransferLock keep moves
 * between pagers, layout and the lending of toolbars from re-entering themselves. While a
 * companion exists, linked both ways through FCompanion, it is the toolbars' parent and both pages
 * list them, until TakeBackToolBars returns them.
 */
#include "ui/toolbars/KvxPage.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/office/KvxTabPaint.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarDraw.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace ui {

using plat::TCanvas;
using plat::TColor;
using plat::TPoint;
using plat::TRect;

PLAT_CLASS_INFO(TKvxPageCaption, plat::TPersistent)
PLAT_CLASS_INFO_CREATABLE(TKvxPage, plat::TCustomControl)

namespace {

// Toolbars sit this far from the page's edges and from each other.
constexpr int kToolBarMargin = 3;
// The upper band of the page background.
constexpr int kPageUpperBand = 22;
constexpr int kPageCornerRadius = 3;

} // namespace

// ---- TKvxPageCaption ----

void TKvxPageCaption::Assign(plat::TPersistent* Source) {
    auto* from = dynamic_cast<TKvxPageCaption*>(Source);
    if (!from) {
        plat::TPersistent::Assign(Source);
        return;
    }
    // Written before the setters run, so an OnChange handler fired by one of them already reads
    // the new Caption and Height.
    FCaption = from->FCaption;
    FHeight = from->FHeight;
    SetVisible(from->FVisible);
    SetIndent(from->FIndent);
    SetMinWidth(from->FMinWidth);
}

// The defaults given here equal the field initializers in the class (true, 27, 100, 100); change
// the two together.
PLAT_PROPERTIES(TKvxPageCaption) {
    using C = TKvxPageCaption;
    props.Boolean("Visible", &C::Visible, &C::SetVisible, true);
    props.Integer("Height", &C::Height, &C::SetHeight, 27);
    props.String("Caption", &C::Caption, &C::SetCaption);
    props.Integer("Indent", &C::Indent, &C::SetIndent, 100);
    props.Integer("MinWidth", &C::MinWidth, &C::SetMinWidth, 100);
}

// ---- Construction ----

TKvxPage::TKvxPage(plat::TComponent* AOwner) : plat::TCustomControl(AOwner) {
    // The page gives up the opaque flag because it cannot promise to cover its area: Paint draws
    // nothing while there is no styler.
    SetControlStyle((ControlStyle() & ~plat::csOpaque) | plat::csAcceptsControls);
    SetDoubleBuffered(true);
    FOfficeHint = std::make_unique<TKvxHintInfo>();
    // Starts equal to the current width, so a Resize that comes before any change of width leaves
    // the toolbars alone.
    FPreviousWidth = Width();
}

TKvxPage::~TKvxPage() {
    // A companion freed with its window (the pager going while minimized) gives the toolbars back to its
    // page first; a page going with its companion still open takes them back and frees it.
    if (FIsCompanion) {
        if (FCompanion)
            FCompanion->TakeBackToolBars();
    } else {
        // Must run while the page is still whole: the toolbars get this page as parent again
        // before the companion is freed.
        DestroyCompanionPage();
    }
    // A companion is no page of the pager's list, and may go while the pager itself is being destroyed.
    if (FPager && !FIsCompanion)
        FPager->RemovePage(this);
    FPager = nullptr;
}

bool TKvxPage::Loading() const {
    return (ComponentState() & plat::csLoading) != 0;
}

bool TKvxPage::Designing() const {
    return (ComponentState() & plat::csDesigning) != 0;
}

std::string TKvxPage::Version() const {
    return VersionText(PackVersion(3, 1, 1, 0));
}

TCustomKvxToolBarStyler* TKvxPage::PageStyler() const {
    return FPager ? FPager->CurrentToolBarStyler() : nullptr;
}

// ---- Published setters ----

void TKvxPage::SetAutoPosition(bool Value) {
    if (FAutoPosition == Value)
        return;
    FAutoPosition = Value;
    ArrangePageToolBars();
}

void TKvxPage::PagerTabsChanged(bool Remeasure, bool Fit) {
    if (!FPager)
        return;
    // Measuring comes before fitting, so that the fit works with the new caption widths. The
    // caption setters ask for both, a new image only for measuring, and showing or hiding the tab
    // only for the fit.
    if (Remeasure)
        FPager->RemeasureTabs();
    if (Fit) {
        FPager->FitTabs();
        FPager->ResetTabScroll();
    }
    FPager->Invalidate();
}

void TKvxPage::SetCaption(const std::string& Value) {
    if (FCaption == Value)
        return;
    FCaption = Value;
    PagerTabsChanged(true, true);
    Invalidate();
}

void TKvxPage::SetPageWideCaption(const std::string& Value) {
    if (FWideCaption == Value)
        return;
    FWideCaption = Value;
    PagerTabsChanged(true, true);
    Invalidate();
}

void TKvxPage::SetImageIndex(int Value) {
    FImageIndex = Value;
    PagerTabsChanged(true, false);
}

void TKvxPage::SetTabVisible(bool Value) {
    if (FTabVisible == Value)
        return;
    FTabVisible = Value;
    if (!Value)
        HideCompactWindows();
    if (FPager) {
        // A refit can move the active tab. The active page draws its connecting line at that tab's
        // position, so it has to repaint as well, even when it is not this page.
        PagerTabsChanged(false, true);
        if (TKvxPage* active = FPager->ActivePage())
            active->Invalidate();
    }
    Invalidate();
}

void TKvxPage::HideCompactWindows() {
    for (TKvxToolBar* t : FToolBars)
        t->HideCompactWindow();
}

void TKvxPage::SetTabEnabled(bool Value) {
    if (FTabEnabled == Value)
        return;
    FTabEnabled = Value;
    Invalidate();
    if (FPager)
        FPager->Invalidate();
}

int TKvxPage::PageIndex() const {
    return FPager ? FPager->IndexOfPage(this) : -1;
}

void TKvxPage::SetPageIndex(int Value) {
    if (!FPager || Value < 0 || Value >= FPager->PageCount())
        return;
    FPager->MovePage(PageIndex(), Value);
    FPager->Invalidate();
    Invalidate();
}

// ---- Pager membership ----

void TKvxPage::AssignPager(TKvxToolBarPager* Value) {
    if (FPager == Value)
        return;
    if (FPager)
        FPager->RemovePage(this);
    // The parent changes before the page joins the new pager's list. When SetParent itself started
    // this move, FParentLock sends the nested call straight to the base class instead of round the
    // same path again.
    SetParent(Value);
    if (Value)
        Value->InsertPage(this);
}

void TKvxPage::ReadState(plat::TReader& Reader) {
    // Joins the pager before the base class reads on, so property setters run by the reading
    // already find FPager set.
    if (auto* pager = dynamic_cast<TKvxToolBarPager*>(Reader.Parent()))
        AssignPager(pager);
    plat::TCustomControl::ReadState(Reader);
}

void TKvxPage::SetParent(plat::TWinControl* AParent) {
    if (dynamic_cast<TKvxDockPanel*>(AParent) || dynamic_cast<TKvxCustomToolBar*>(AParent))
        throw plat::Exception("Invalid Parent");
    auto* targetPage = dynamic_cast<TKvxPage*>(AParent);
    auto* targetPager = dynamic_cast<TKvxToolBarPager*>(AParent);
    // Two cases need no pager work: a parent that is neither page nor pager, such as the popup
    // window of a companion, and the nested call made by AssignPager below.
    if ((!targetPage && !targetPager) || FParentLock) {
        plat::TCustomControl::SetParent(AParent);
        return;
    }
    // Another page as parent stands for a place in that page's pager: this page goes to the
    // target's index and becomes the pager's child, not the child of the target page.
    TKvxToolBarPager* target = targetPage ? targetPage->Pager() : targetPager;
    if (FPager && target) {
        if (target != FPager) {
            FParentLock = true;
            const plat::ScopeGuard unlock([this] { FParentLock = false; });
            AssignPager(target);
        }
        // Confirms that the move took effect before any index is used, since PageIndex and
        // MovePage below work on FPager.
        if (FPager != target)
            throw plat::Exception("Invalid Parent");
        if (targetPage) {
            const int from = PageIndex(), to = targetPage->PageIndex();
            if (from < 0 || from >= FPager->PageCount() || to < 0 || to >= FPager->PageCount())
                throw plat::Exception("Invalid Parent " + std::to_string(from) + ":" + std::to_string(to));
            FPager->MovePage(from, to);
        }
        FPager->Invalidate();
        Invalidate();
    }
    plat::TCustomControl::SetParent(target ? target : AParent);
}

// ---- Toolbars ----

int TKvxPage::AddPageToolBar(TKvxToolBar* ToolBar) {
    // Refusing a toolbar already listed also ends the recursion: SetParent below can send a
    // control-change message that leads back here. While FTransferLock is set, a change of parent
    // is a loan between page and companion, not a new toolbar.
    if (!ToolBar || FTransferLock ||
        std::find(FToolBars.begin(), FToolBars.end(), ToolBar) != FToolBars.end())
        return -1;
    // While loading or designing, the toolbar keeps its own handle, caption and styler settings;
    // the ribbon look is forced on it only when it is added at run time.
    const bool quiet = Loading() || Designing();
    if (!quiet) {
        ToolBar->SetShowRightHandle(false);
        ToolBar->SetShowCaption(true);
        ToolBar->SetCaptionPosition(toolbar::cpBottom);
        ToolBar->SetCaptionAlignment(plat::taCenter);
    }
    // Listed before it is given its parent, so that the nested call from Dispatch finds it and
    // returns -1 instead of adding it twice.
    FToolBars.push_back(ToolBar);
    ToolBar->FreeNotification(this);
    const int index = static_cast<int>(FToolBars.size()) - 1;
    if (ToolBar->Parent() != this)
        ToolBar->SetParent(this);
    if (!quiet && !ToolBar->ToolBarStyler())
        ToolBar->SetParentStyler(true);
    ArrangePageToolBars();
    // A toolbar streamed in is marked by its own loading; one taken at run time may compact from now on.
    if (!quiet && !(ComponentState() & plat::csReading))
        ToolBar->SetPageLoaded(true);
    return index;
}

void TKvxPage::RemovePageToolBar(TKvxToolBar* ToolBar) {
    if (FTransferLock)
        return;
    const auto it = std::find(FToolBars.begin(), FToolBars.end(), ToolBar);
    if (it == FToolBars.end())
        return;
    // Taken off the list before its parent is cleared, so the removal message that follows finds
    // nothing to do. A toolbar already being destroyed is not given a new parent, as its
    // destructor is detaching it.
    FToolBars.erase(it);
    ToolBar->RemoveFreeNotification(this);
    if (ToolBar->Parent() == this && !(ToolBar->ComponentState() & plat::csDestroying))
        ToolBar->SetParent(nullptr);
}

TKvxToolBar* TKvxPage::GetPageToolBar(int Index) const {
    if (Index < 0 || Index >= ToolBarCount())
        return nullptr;
    return FToolBars[static_cast<size_t>(Index)];
}

TKvxToolBar* TKvxPage::FirstPageToolBar(bool VisibleOnly) const {
    for (TKvxToolBar* t : FToolBars)
        if (!VisibleOnly || t->Visible())
            return t;
    return nullptr;
}

void TKvxPage::InvalidatePageToolBars() {
    if (!Visible())
        return;
    for (TKvxToolBar* t : FToolBars)
        t->Invalidate();
}

void TKvxPage::ArrangePageToolBars() {
    // Placing a toolbar can make the page realign its children, and AlignControls calls back here;
    // FLayoutLock turns that call into a no-op. Nothing is placed while loading, because Loaded
    // first sorts the list by the streamed positions.
    if (!FAutoPosition || FLayoutLock || Loading())
        return;
    FLayoutLock = true;
    const plat::ScopeGuard unlock([this] { FLayoutLock = false; });
    // A companion's toolbars are shown in the minimized pager's popup, whose height differs from the
    // page's: their compact buttons and clones follow the new height.
    const bool companion = FIsCompanion;
    int x = kToolBarMargin;
    for (TKvxToolBar* t : FToolBars) {
        // Hidden toolbars take no room at run time, but at design time they are placed too, so
        // that they can still be reached.
        if (!t->Visible() && !Designing())
            continue;
        // For a page 100 high with toolbars 120 and 80 wide, the first goes to x = 3 and the
        // second to 3 + 120 + 3 = 126, both 100 - 6 = 94 high.
        t->SetBounds(x, kToolBarMargin, t->Width(), Height() - 2 * kToolBarMargin);
        // The width is read again after SetBounds, so a toolbar that adjusts its own width there
        // still gets a neighbour that does not overlap it.
        x += t->Width() + kToolBarMargin;
        if (!companion)
            continue;
        for (plat::TControl* c : {static_cast<plat::TControl*>(t->CompactButton()),
                                  static_cast<plat::TControl*>(t->CloneToolBar())})
            if (c)
                c->SetBounds(c->Left(), c->Top(), c->Width(), t->Height());
    }
}

void TKvxPage::Loaded() {
    // The base class goes first because it ends the loading state; until then ArrangePageToolBars
    // returns at once.
    plat::TCustomControl::Loaded();
    // The list is built anew from the children, since the order in which toolbars were streamed in
    // need not be their order on screen.
    FToolBars.clear();
    for (int i = 0; i < ControlCount(); ++i) {
        auto* t = dynamic_cast<TKvxToolBar*>(Controls(i));
        if (!t)
            continue;
        // Inserts before the first toolbar lying further right, so equal positions keep child
        // order: Left values of 126, 3, 126 give 3, then the first 126, then the second.
        const auto after = std::find_if(FToolBars.begin(), FToolBars.end(),
                                        [t](const TKvxToolBar* o) { return o->Left() > t->Left(); });
        FToolBars.insert(after, t);
        t->FreeNotification(this);
    }
    ArrangePageToolBars();
    FitPageToolBars();
}

void TKvxPage::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    plat::TCustomControl::Notification(AComponent, Operation);
    // A toolbar being freed is no longer a TKvxToolBar when its parent hears of its removal; and while a
    // companion holds it, the page is not its parent at all. The free notification reaches both lists.
    if (Operation == plat::opRemove)
        std::erase_if(FToolBars, [AComponent](const TKvxToolBar* t) { return t == AComponent; });
}

void TKvxPage::Dispatch(plat::TMessage& Message) {
    if (Message.Msg == plat::CM_CONTROLCHANGE) {
        plat::TCustomControl::Dispatch(Message);
        // WParam carries the control and LParam tells the direction: non-zero when it was
        // inserted, zero when it is being removed. Children that are not toolbars are ignored.
        if (auto* t = dynamic_cast<TKvxToolBar*>(reinterpret_cast<plat::TControl*>(Message.WParam))) {
            if (Message.LParam)
                AddPageToolBar(t);
            else
                RemovePageToolBar(t);
        }
        return;
    }
    plat::TCustomControl::Dispatch(Message);
}

// ---- Tab layout values ----

int TKvxPage::PageTabWidth() const {
    // Without a pager there are no margins to add, so the bare caption width is returned.
    if (!FPager)
        return FCaptionWidth;
    if (PageInTabGroup())
        return FCaptionWidth + FPager->GroupedLeftMargin() + FPager->GroupedRightMargin();
    return FCaptionWidth + FPager->PlainLeftMargin() + FPager->PlainRightMargin();
}

bool TKvxPage::PageInTabGroup() const {
    return FPager && FPager->GroupOfTab(PageIndex()) >= 0;
}

// ---- Bounds ----

void TKvxPage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Must be noted before the base class changes the width, because Resize compares the two to
    // find the direction: going from 800 to 600 stores 800, and 600 < 800 shrinks the toolbars.
    if (AWidth != Width())
        FPreviousWidth = Width();
    plat::TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    ArrangePageToolBars();
}

void TKvxPage::AlignControls(plat::TControl* AControl, plat::TRect& Rect) {
    plat::TCustomControl::AlignControls(AControl, Rect);
    ArrangePageToolBars();
}

void TKvxPage::Resize() {
    plat::TCustomControl::Resize();
    if (Width() == FPreviousWidth)
        return;
    if (Width() < FPreviousWidth)
        ShrinkPageToolBars();
    else
        GrowPageToolBars();
    // Runs after the toolbars have shrunk or grown, so the scroll state is reset against their new
    // widths.
    ResetPageScroll();
}

// ---- Painting ----

void TKvxPage::Paint() {
    TCustomKvxToolBarStyler* styler = PageStyler();
    // A styler can only come from a pager, so past this check FPager is known to be set and is
    // used unguarded.
    if (!styler)
        return;
    toolbar::TVistaPageBackground* page = styler->PageAppearance();
    // Set only when it differs, because changing a control's colour asks for another repaint, and
    // doing so on every Paint would keep the page repainting.
    if (Color() != page->Color())
        SetColor(page->Color());
    const TRect R = ClientRect();
    plat::TBitmap bmp;
    bmp.SetWidth(R.Width());
    bmp.SetHeight(R.Height());
    TCanvas* B = bmp.Canvas();
    TCanvas* C = Canvas();
    const int index = PageIndex();
    const int group = FPager->GroupOfTab(index);
    TColor connection;
    // The plain page look serves inactive pages and tabs outside a group. The active page of a
    // grouped tab takes its group's look instead: the styler's shared one or the group's own,
    // depending on DefaultAppearance.
    if (FPager->ActivePage() != this || group < 0) {
        toolbar::DrawVistaGradient(*B, R, kPageUpperBand, page->Color(), page->ColorTo(), page->ColorMirror(),
                                   page->ColorMirrorTo(), page->BorderColor(), kPageCornerRadius);
        C->Draw(0, 0, &bmp);
        C->Pen()->SetColor(page->ShadowColor());
        C->MoveTo(R.Left + 2, R.Bottom - 1);
        C->LineTo(R.Right - 2, R.Bottom - 1);
        C->Pen()->SetColor(page->HighLightColor());
        C->MoveTo(R.Left + 1, R.Top + 10);
        C->LineTo(R.Left + 1, R.Bottom - 2);
        C->MoveTo(R.Right - 2, R.Top + 10);
        C->LineTo(R.Right - 2, R.Bottom - 2);
        C->MoveTo(R.Left + 3, R.Bottom - 2);
        C->LineTo(R.Right - 2, R.Bottom - 2);
        // Remembers the colour of the face just painted, so the line under the active tab blends
        // into it in either branch.
        connection = page->Color();
    } else {
        toolbar::TTabGroupItem* item = FPager->TabGroups()->Items(group);
        toolbar::TVistaPageBackground* look = item->DefaultAppearance()
                                                  ? styler->GroupAppearance()->PageAppearance()
                                                  : item->GroupAppearance()->PageAppearance();
        tabpaint::PaintTabFace(*B, R, look->FaceColors(), std::string(), Font(), tabpaint::ipLeft, Enabled(),
                               false, FPager->AntiAlias(), styler->RoundedFrame(), plat::tpTop);
        C->Draw(0, 0, &bmp);
        connection = look->Color();
    }
    if (FPager->ActivePage() == this)
        PaintTabConnection(C, connection);
}

void TKvxPage::PaintTabConnection(TCanvas* C, TColor Color) {
    TRect tab = FPager->ClippedTabRect(PageIndex());
    // A tab without a usable rectangle, for instance one scrolled out of sight, gets no connecting
    // line, and the corners then stay as painted too.
    if (tab.Left <= 0 || tab.Right <= 0)
        return;
    if (FPager->TabSettings()->Height() > 0) {
        // Moves the tab's edges from the pager's coordinates to the page's. With a left margin of
        // 2 the shift is 6, so a tab from 50 to 110 gives a line from 44 to 104 along the page's
        // top row.
        const int shift = FPager->PageLeftMargin() + 4;
        C->Pen()->SetColor(Color);
        C->MoveTo(tab.Left - shift, 0);
        C->LineTo(tab.Right - shift, 0);
    }
    // PageStyler is not checked here: Paint is the only caller and has already returned when there
    // is none.
    if (PageStyler()->RoundedFrame())
        CutCorners(C);
}

void TKvxPage::CutCorners(TCanvas* C) {
    // The pager's own pixels around the page replace the page's corner pixels. A page at the pager's edge
    // has no pixel beyond it to take: those corners stay as painted.
    TCanvas* P = FPager->Canvas();
    const int L = Left(), T = Top(), W = Width(), H = Height();
    const int right = ClientWidth(), bottom = ClientHeight();
    // X and Y name the page pixel to replace, PX and PY the pager pixel whose colour it takes.
    const auto copy = [&](int X, int Y, int PX, int PY) {
        TColor c;
        if (FPager->ReadCanvasPixel(*P, PX, PY, c))
            C->SetPixels(X, Y, c);
    };
    // Three pixels are replaced in each corner: the corner itself and its two neighbours along the
    // edges. For a page at (2, 25) sized 400 by 90, the top left corner reads the pager at (1,
    // 24), the bottom left at (1, 115) and the bottom right at (403, 115).
    copy(0, 0, L - 1, T - 1);
    copy(1, 0, L + 1, T - 1);
    copy(0, 1, L - 1, T);
    copy(0, bottom - 1, L - 1, T + H);
    copy(1, bottom - 1, L - 1, T + H);
    copy(0, bottom - 2, L - 1, T + H);
    copy(right - 1, 0, L + W + 1, T);
    copy(right - 2, 0, L + W + 1, T);
    copy(right - 1, 1, L + W + 1, T);
    copy(right - 1, bottom - 1, L + W + 1, T + H);
    copy(right - 2, bottom - 1, L + W + 1, T + H);
    copy(right - 1, bottom - 2, L + W + 1, T + H);
}

// ---- Mouse ----

void TKvxPage::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    plat::TCustomControl::MouseDown(Button, Shift, X, Y);
    if (FKeyTipMode)
        ExitPageKeyTips();
}

// ---- Tab glow ----

void TKvxPage::PageTabGlowTick(plat::TObject*) {
    tabpaint::TTabRow::StepGlow(FGlow, FPager, PageIndex(), -1);
}

// ---- Key tips ----

void TKvxPage::ShowPageShortCutHint() {
    if (!FPager || !FTabEnabled || !FTabVisible)
        return;
    // Created on first use and kept until HidePageShortCutHint, so showing the tip again reuses
    // the same window.
    if (!FKeyTipWindow)
        FKeyTipWindow = FPager->CreateKeyTipWindow(this);
    if (!FKeyTipWindow)
        return;
    FKeyTipWindow->ReleaseHandle();
    FKeyTipWindow->SetColor(plat::clWhite);
    if (TCustomKvxToolBarStyler* styler = PageStyler())
        FKeyTipWindow->SetColorTo(styler->GlowButtonAppearance()->Color());
    // The window's own size rules (a least width) apply before it is placed by its size.
    const TRect size = FKeyTipWindow->CalcHintRect(200, FShortCutHint, nullptr);
    FKeyTipWindow->SetBounds(FKeyTipWindow->Left(), FKeyTipWindow->Top(), size.Width(), size.Height());
    // Read back from the window rather than taken from the calculated size, because the window may
    // have enlarged itself.
    const int W = FKeyTipWindow->Width(), H = FKeyTipWindow->Height();
    const TRect R = FPager->TabRect(PageIndex());
    const TPoint P = FPager->ClientToScreen(TPoint(R.Left, R.Top));
    TPoint at(FKeyTipWindow->Left(), FKeyTipWindow->Top());
    // Each case centres the tip on one edge of the tab, half inside and half outside. For a 60 by
    // 20 tab at screen (100, 50) and a 20 by 16 tip, shpBottom gives x = 100 + 40 / 2 = 120 and y
    // = 50 + 20 - 8 = 62, so the tip spans the tab's lower edge at 70.
    switch (FShortCutHintPos) {
    case shpLeft:
        at = TPoint(P.X - W / 2, P.Y + (R.Height() - H) / 2);
        break;
    case shpTop:
        at = TPoint(P.X + (R.Width() - W) / 2, P.Y - H / 2);
        break;
    case shpRight:
        at = TPoint(P.X + R.Width() - W / 2, P.Y + (R.Height() - H) / 2);
        break;
    case shpBottom:
        at = TPoint(P.X + (R.Width() - W) / 2, P.Y + R.Height() - H / 2);
        break;
    default:
        break;
    }
    FKeyTipWindow->ActivateHint(plat::Bounds(at.X, at.Y, W, H), FShortCutHint);
}

void TKvxPage::HidePageShortCutHint() {
    if (!FKeyTipWindow || !FPager)
        return;
    FKeyTipWindow->ReleaseHandle();
    // The pager takes the window back, and the field is cleared in the same step, so no later call
    // can reach a window that was given up.
    FPager->FreeKeyTipWindow(std::exchange(FKeyTipWindow, nullptr));
}

void TKvxPage::EnterPageKeyTips() {
    // With the mouse captured, a click outside the page also arrives in MouseDown, which ends
    // key-tip mode. Entering again while the mode is on, to show the tips afresh, does not capture
    // twice.
    if (!FKeyTipMode)
        SetMouseCapture(true);
    ForEachVisibleToolBar([](TKvxToolBar* t) {
        if (t->Enabled())
            t->ShowKeyTips();
        // Answering false keeps the walk going; true would stop it at the first toolbar.
        return false;
    });
    FKeyTipMode = true;
    FKeyTipInput.clear();
}

void TKvxPage::ExitPageKeyTips() {
    if (MouseCapture())
        SetMouseCapture(false);
    ForEachVisibleToolBar([](TKvxToolBar* t) {
        t->HideKeyTips();
        return false;
    });
    FKeyTipMode = false;
    FKeyTipInput.clear();
}

bool TKvxPage::MatchPageKeyTip(const std::string& Typed) {
    // Shared by the toolbars of one pass. If it is still 0 after all of them have been asked, no
    // tip can be completed from the typed text.
    int partial = 0;
    if (ForEachVisibleToolBar([&](TKvxToolBar* t) { return t->MatchKeyTip(Typed, partial); }))
        return true;
    if (partial == 0) {
        // Only the flag is dropped here. Hiding the tips, releasing the mouse and clearing the
        // typed text are the work of ExitPageKeyTips.
        FKeyTipMode = false;
        plat::MessageBeep(0);
    }
    return false;
}

bool TKvxPage::ForEachVisibleToolBar(const std::function<bool(TKvxToolBar*)>& Action) const {
    // Walks the child controls, not FToolBars: while a companion holds the toolbars they are still
    // listed here but are children of the companion, so its key tips find them and this page's do
    // not.
    for (int i = 0; i < ControlCount(); ++i) {
        auto* t = dynamic_cast<TKvxToolBar*>(Controls(i));
        if (t && t->Visible() && Action(t))
            return true;
    }
    return false;
}

// ---- Companion page ----

TKvxPage* TKvxPage::CreateCompanionPage(TMinimizedRibbonWindow* Window) {
    if (!Window || !FPager)
        return nullptr;
    // Must come before the next line: taking toolbars back from an earlier companion restores
    // FAutoPosition, which would otherwise be saved as the false set for that companion.
    DestroyCompanionPage();
    FSavedAutoPosition = FAutoPosition;
    // Off while the toolbars are lent out, so resizing this page does not move toolbars that are
    // showing in the popup.
    SetAutoPosition(false);
    // The window owns the companion and frees it when it goes itself; the destructor then hands
    // the toolbars back.
    auto* companion = new TKvxPage(Window);
    companion->SetParent(Window);
    Window->SetPage(companion);
    FCompanion = companion;
    companion->FCompanion = this;
    companion->FIsCompanion = true;
    // Set directly instead of through AssignPager, so the companion can use the pager's styler and
    // measures without becoming one of its pages or getting a tab.
    companion->FPager = FPager;
    companion->FAutoPosition = false;
    companion->FCaption = FCaption;
    companion->FWideCaption = FWideCaption;
    companion->SetShowHint(ShowHint());
    companion->FOfficeHint->Assign(FOfficeHint.get());
    companion->FShortCutHintPos = FShortCutHintPos;
    companion->OnMouseDown = OnMouseDown;
    companion->OnMouseMove = OnMouseMove;
    companion->OnMouseUp = OnMouseUp;
    // With an expanded height of 150 and tabs 26 high this gives 150 - 26 - 5 = 119; a visible
    // caption of 27 lowers it to 92.
    int height = FPager->ExpandedHeight() - FPager->TabSettings()->Height() - 5;
    if (FPager->Caption()->Visible())
        height -= FPager->Caption()->Height();
    companion->SetBounds(0, 0, Width(), height);
    {
        companion->FTransferLock = true;
        const plat::ScopeGuard unlock([companion] { companion->FTransferLock = false; });
        // Both pages hold the same toolbars in the same order during the loan; TakeBackToolBars
        // goes through this page's list to return them.
        companion->FToolBars = FToolBars;
        for (TKvxToolBar* t : FToolBars) {
            // Registers the companion as well, so a toolbar freed during the loan drops out of
            // both lists.
            t->FreeNotification(companion);
            // Without this lock the change of parent would make RemovePageToolBar erase from
            // FToolBars while the loop is still running over it.
            FTransferLock = true;
            const plat::ScopeGuard unlockPage([this] { FTransferLock = false; });
            t->SetParent(companion);
        }
    }
    companion->SetAutoPosition(true);
    companion->ArrangePageToolBars();
    return companion;
}

void TKvxPage::DestroyCompanionPage() {
    // The toolbars leave first, because freeing a parent control also frees the children it still
    // has.
    if (TKvxPage* companion = TakeBackToolBars())
        companion->Free();
}

TKvxPage* TKvxPage::TakeBackToolBars() {
    // Cleared at the start, so a second call, or one made when there is no companion, returns null
    // and changes nothing.
    TKvxPage* companion = std::exchange(FCompanion, nullptr);
    if (!companion)
        return nullptr;
    {
        // Both pages ignore the insert and remove messages caused by the moves below, so neither
        // list changes under the loop.
        FTransferLock = companion->FTransferLock = true;
        const plat::ScopeGuard unlock(
            [this, companion] { FTransferLock = companion->FTransferLock = false; });
        const size_t count = std::min(FToolBars.size(), companion->FToolBars.size());
        for (size_t i = 0; i < count; ++i)
            FToolBars[i]->SetParent(this);
        companion->FToolBars.clear();
        // Cuts the link back, so the companion's destructor does not ask this page for the
        // toolbars a second time.
        companion->FCompanion = nullptr;
    }
    SetAutoPosition(FSavedAutoPosition);
    // The toolbars were laid out for the companion: the page places them again.
    SetBounds(Left(), Top(), Width() - 1, Height());
    // Resize acts only on a changed width, hence the step of one pixel there and back: a page 800
    // wide goes to 799 and shrinks its toolbars, then returns to 800 and grows them.
    SetBounds(Left(), Top(), Width() + 1, Height());
    return companion;
}

PLAT_PROPERTIES(TKvxPage) {
    using P = TKvxPage;
    props.Boolean("AutoPosition", &P::AutoPosition, &P::SetAutoPosition, true);
    props.String("Caption", &P::Caption, &P::SetCaption);
    props.Integer("ImageIndex", &P::ImageIndex, &P::SetImageIndex, -1);
    props.String("TabHint", &P::TabHint, &P::SetTabHint);
    props.Boolean("TabVisible", &P::TabVisible, &P::SetTabVisible, true);
    props.Boolean("TabEnabled", &P::TabEnabled, &P::SetTabEnabled, true);
    props.Object("OfficeHint", &P::OfficeHint, &P::SetOfficeHint);
    // Not stored, because the index follows from the page's place in the pager's list.
    props.Integer("PageIndex", &P::PageIndex, &P::SetPageIndex).Stored(false);
    props.String("ShortCutHint", &P::ShortCutHint, &P::SetShortCutHint);
    props.Enum("ShortCutHintPos", &P::ShortCutHintPos, &P::SetShortCutHintPos, kShortCutHintPosNames,
               shpBottom);
    props.String("Version", &P::Version, &P::SetVersion).Stored(false);
}

} // namespace ui
