/*
 * Draws and manages a small strip of buttons on a pager, either as a compact band or at full size.
 * When a child control arrives, the strip sorts its items by left edge, sizes itself, places them
 * in a row and moves those that don't fit to a waiting list, whose items a chevron button shows in
 * a separate window. FItems holds the row and FOverflow the waiting items. FArrangeLock and
 * FSizeLock stop the strip's own moves from starting another layout. Colours come from the pager's
 * styler, and without one the strip paints nothing of its own.
 */
#include "ui/toolbars/KvxQuickAccessToolBar.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ParentBackground.h"
#include "platform/ui/Screen.h"
#include "ui/toolbars/KvxOptionWindow.h"
#include "ui/toolbars/KvxPage.h"
#include "ui/toolbars/KvxPageScrollButton.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarDraw.h"
#include "ui/toolbars/KvxToolBarPager.h"
#include "ui/toolbars/KvxToolBarStylers.h"

namespace ui {

using plat::TColor;
using plat::TControl;
using plat::TPoint;
using plat::TRect;

// ---- TKvxVistaButton ----

PLAT_CLASS_INFO(TKvxVistaButton, plat::TGraphicControl)

TKvxVistaButton::TKvxVistaButton(plat::TComponent* AOwner)
    : TGraphicControl(AOwner), FAppearance(std::make_unique<TGlowButtonAppearance>()) {
    SetBounds(0, 0, 23, 22);
    SetControlStyle(plat::csCaptureMouse | plat::csDoubleClicks);
    SetParentFont(true);
    Font()->SetName("Tahoma");
    SetShowHint(false);
    // The button owns its appearance, so a callback that captures the button is tied to the same
    // lifetime. A change reported by the appearance becomes a repaint.
    FAppearance->OnChange = [this](plat::TObject*) { Invalidate(); };
}

TKvxVistaButton::~TKvxVistaButton() = default;

void TKvxVistaButton::SetCornerShape(uint8_t Value) {
    FCornerShape = Value;
}

void TKvxVistaButton::SetVistaGlyph(uint8_t Value) {
    FGlyph = Value;
    Invalidate();
}

void TKvxVistaButton::SetVistaGlyphVariant(uint8_t Value) {
    if (Value == FGlyphVariant)
        return;
    FGlyphVariant = Value;
    Invalidate();
}

// Keeps the pressed look while no mouse button is down. The strip sets it while its overflow
// window or drop-down menu is open; FDown, in contrast, follows the mouse.
void TKvxVistaButton::SetVistaHeldDown(bool Value) {
    if (Value == FHeldDown)
        return;
    FHeldDown = Value;
    Invalidate();
}

bool TKvxVistaButtonDesigning(const TKvxVistaButton* B) {
    return B->ComponentState() & plat::csDesigning;
}

void TKvxVistaButton::Dispatch(plat::TMessage& Message) {
    switch (Message.Msg) {
    case plat::CM_MOUSEENTER:
        // FHot makes the events come in pairs: a second enter message without a leave in between
        // does nothing. A disabled or held-down button skips the repaint, but its handler still
        // runs.
        if (!TKvxVistaButtonDesigning(this) && !FHot) {
            FHot = true;
            if (Enabled() && !FHeldDown)
                Invalidate();
            if (OnMouseEnter)
                OnMouseEnter(this);
        }
        break;
    case plat::CM_MOUSELEAVE:
        if (!TKvxVistaButtonDesigning(this) && FHot) {
            FHot = false;
            if (Enabled() && !FHeldDown)
                Invalidate();
            if (OnMouseLeave)
                OnMouseLeave(this);
        }
        break;
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

void TKvxVistaButton::MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    if (Button == plat::mbLeft && Enabled() && !TKvxVistaButtonDesigning(this)) {
        FDown = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TKvxVistaButton::MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (TKvxVistaButtonDesigning(this))
        return;
    Invalidate();
    // Cleared before Click, because a click handler may stay inside a popup menu for some time.
    // During that time FHeldDown alone keeps the button looking pressed.
    FDown = false;
    if (Enabled())
        Click();
}

void TKvxVistaButton::Paint() {
    plat::TCanvas& C = *Canvas();
    const bool down = FDown || FHeldDown;
    // The look is worked out even when no face is drawn, since DrawGlyph takes its border colour
    // for the arrow.
    const TGlowLook look = toolbar::SmallButtonLook(*FAppearance, Enabled(), down, FHot, FCornerShape);
    // In the normal state the strip shows through.
    if (!Enabled() || down || FHot)
        toolbar::DrawSmallButtonFace(C, ClientRect(), look, Font(), Enabled(), FCornerShape);
    DrawGlyph(C, look.BorderColor);
}

void TKvxVistaButton::DrawGlyph(plat::TCanvas& C, TColor Border) {
    // A left arrow goes to the shared arrow code whatever its variant. A right arrow does so for
    // one variant and otherwise falls through to the double chevron below.
    if (FGlyph == kGlyphLeftArrow || (FGlyph == kGlyphRightArrow && FGlyphVariant == kVariantArrow)) {
        toolbar::DrawSmallButtonArrow(C, Width(), Height(), FGlyph, Border);
        return;
    }
    const TRect r = ClientRect();
    auto line = [&C](int X1, int Y1, int X2, int Y2) {
        C.MoveTo(X1, Y1);
        C.LineTo(X2, Y2);
    };
    C.Pen()->SetWidth(1);
    C.Pen()->SetStyle(plat::psSolid);
    if (FGlyph == kGlyphRightArrow) {
        // LineTo leaves out its end point, so a black chevron is three pixels high with one more
        // pixel at its tip. With a right edge of 12 and T at 6, column 6 gets rows 11 to 13 and
        // column 7 gets row 12; the second chevron stands four pixels further left. The white
        // strokes are shifted right and down, so they lie beside the black pixels and not over
        // them.
        const int T = r.Top + 6, Rt = r.Right;
        C.Pen()->SetColor(plat::clBlack);
        line(Rt - 6, T + 5, Rt - 6, T + 8);
        line(Rt - 6, T + 6, Rt - 4, T + 6);
        line(Rt - 10, T + 5, Rt - 10, T + 8);
        line(Rt - 10, T + 6, Rt - 8, T + 6);
        C.Pen()->SetColor(plat::clWhite);
        line(Rt - 5, T + 7, Rt - 5, T + 9);
        line(Rt - 5, T + 7, Rt - 3, T + 7);
        line(Rt - 9, T + 7, Rt - 9, T + 9);
        line(Rt - 9, T + 7, Rt - 7, T + 7);
    } else if (FGlyph == kGlyphCustomize) {
        // A bar five pixels wide stands above a triangle that points down, made of rows of five,
        // three and one pixels. Positions count from the right and bottom edges, so the glyph
        // stays in that corner when the button grows.
        const int Rt = r.Right, Bm = r.Bottom - 4;
        C.Pen()->SetColor(plat::clBlack);
        line(Rt - 9, Bm - 9, Rt - 4, Bm - 9);
        line(Rt - 9, Bm - 7, Rt - 4, Bm - 7);
        line(Rt - 8, Bm - 6, Rt - 5, Bm - 6);
        C.SetPixels(Rt - 7, Bm - 5, plat::clBlack);
    }
}

// ---- TKvxCustomQuickAccessToolBar ----

PLAT_CLASS_INFO(TKvxCustomQuickAccessToolBar, plat::TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TKvxQuickAccessToolBar, TKvxCustomQuickAccessToolBar)

TKvxCustomQuickAccessToolBar::TKvxCustomQuickAccessToolBar(plat::TComponent* AOwner)
    : TCustomControl(AOwner) {
    // Not opaque, because the compact band has curved ends and leaves room beside it where the
    // pager's background must show through.
    SetControlStyle((ControlStyle() & ~plat::csOpaque) | plat::csAcceptsControls);
    SetDoubleBuffered(true);
}

// Items in the waiting list can outlive the strip. Without this they would later report their own
// removal to an object that is gone.
TKvxCustomQuickAccessToolBar::~TKvxCustomQuickAccessToolBar() {
    for (TControl* c : FOverflow)
        c->RemoveFreeNotification(this);
}

void TKvxCustomQuickAccessToolBar::BeforeDestruction() {
    // Items lent to the overflow window come home before the window and its panel go, or they would be
    // left on a panel that no longer exists.
    for (TControl* c : std::vector<TControl*>(FOverflow))
        if (c->Parent() != this) {
            // The lock keeps the parent change from starting a layout in the middle of the return.
            // The loop walks a copy, so a change to FOverflow can't upset it.
            plat::TemporaryChange<bool> lock(FArrangeLock, true);
            c->SetParent(this);
        }
    TCustomControl::BeforeDestruction();
}

bool TKvxCustomQuickAccessToolBar::Loading() const {
    return ComponentState() & plat::csLoading;
}

bool TKvxCustomQuickAccessToolBar::Designing() const {
    return ComponentState() & plat::csDesigning;
}

// Null while the strip has no parent, so callers test the result before they use it.
TKvxToolBarPager* TKvxCustomQuickAccessToolBar::Pager() const {
    return dynamic_cast<TKvxToolBarPager*>(Parent());
}

TCustomKvxToolBarStyler* TKvxCustomQuickAccessToolBar::QATStyler() const {
    TKvxToolBarPager* pager = Pager();
    return pager ? pager->CurrentToolBarStyler() : nullptr;
}

// Null is let through, since that is how a control is taken off its parent. The test comes before
// the inherited call, so a refused parent leaves the strip where it was.
void TKvxCustomQuickAccessToolBar::SetParent(plat::TWinControl* AParent) {
    if (AParent && !dynamic_cast<TKvxToolBarPager*>(AParent))
        throw plat::Exception("Invalid Parent");
    TCustomControl::SetParent(AParent);
}

// ---- Geometry ----

int TKvxCustomQuickAccessToolBar::QATLeftMargin() const {
    // The compact band has a curve cut out of its left end, and the first item must stand clear of
    // it. A client height of 26 gives 26 / 2 + 2 = 15, against a plain 4 in full size.
    return FFullSize ? 4 : ClientHeight() / 2 + 2;
}

int TKvxCustomQuickAccessToolBar::QATRightMargin() const {
    return FFullSize ? 4 : 12;
}

// The area painted as the band. In compact form it leaves out three rows at the top and the room
// for the end button on the right, so that button stands on the pager's own background.
TRect TKvxCustomQuickAccessToolBar::QATBackgroundRect() const {
    TRect r = ClientRect();
    if (!FFullSize) {
        r.Top += 3;
        r.Right -= kButtonWidth + kButtonGap;
    }
    return r;
}

// The room for the items; its Right is the limit that UpdateQATOverflow tests them against. A
// compact strip 26 high gives a Top of 3 and a Bottom of 25, so 22 rows, of which QATButtonHeight
// uses 21.
TRect TKvxCustomQuickAccessToolBar::QATContentRect() const {
    TRect r = QATBackgroundRect();
    r.Left = QATLeftMargin();
    r.Right -= QATRightMargin();
    r.Bottom -= 1;
    return r;
}

TRect TKvxCustomQuickAccessToolBar::QATButtonRect() const {
    return TRect(Width() - kButtonWidth, 1, Width(), Height());
}

int TKvxCustomQuickAccessToolBar::QATButtonHeight() const {
    return std::max(1, QATContentRect().Height() - 1);
}

// ---- Items ----

bool TKvxCustomQuickAccessToolBar::IsOwnPart(const TControl* Control) const {
    // These parts are told from items by pointer alone. A new button must therefore be stored in
    // its field before it gets its parent, or the layout started by the parent change would count
    // it as an item.
    return Control == FCustomizeButton || Control == FOverflowButton ||
           Control == static_cast<const TControl*>(FOverflowWindow) ||
           Control == static_cast<const TControl*>(FOverflowPanel);
}

bool TKvxCustomQuickAccessToolBar::InOverflow(const TControl* Control) const {
    return std::find(FOverflow.begin(), FOverflow.end(), Control) != FOverflow.end();
}

// The order of the child list says nothing about places, so the row is sorted by left edge. A
// control goes in before the first one with a greater Left, which keeps equal ones in child order:
// lefts of 40, 10 and 10 become 10, 10, 40. Code that adds an item to the row must therefore set
// its Left first.
void TKvxCustomQuickAccessToolBar::RebuildQATItems() {
    FItems.clear();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if ((!c->Visible() && !Designing()) || IsOwnPart(c) || InOverflow(c))
            continue;
        auto at =
            std::find_if(FItems.begin(), FItems.end(), [c](TControl* o) { return o->Left() > c->Left(); });
        FItems.insert(at, c);
    }
}

// Waiting items count too, or a strip that had shrunk would not ask for the room to take them
// back. The margins match those that QATContentRect removes, so at this width the row just fits:
// at a height of 26, three items of 21 run from 15 to 78, and the content ends at 78 as well.
int TKvxCustomQuickAccessToolBar::QATNeededWidth() const {
    int width = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if ((c->Visible() || Designing()) && !IsOwnPart(c) && !InOverflow(c))
            width += c->Width();
    }
    for (TControl* c : FOverflow)
        width += c->Width();
    return width + QATLeftMargin() + QATRightMargin() + kButtonWidth + kButtonGap;
}

void TKvxCustomQuickAccessToolBar::FitQATGlowButton(TControl* Control) const {
    auto* glow = dynamic_cast<TKvxCustomGlowButton*>(Control);
    if (!glow)
        return;
    // Square for a picture alone; a caption it shows widens it as its label size does.
    const int h = QATButtonHeight();
    // With a height of 21, a label size of 60 gives a width of 60 and one of 15 gives 21, so the
    // button is never narrower than it is high.
    int w = h;
    if (glow->ShowCaption() && !(glow->Caption().empty() && glow->WideCaption().empty()))
        w = std::max(h, glow->CalcSizeForState(bsLabel).X);
    if (glow->Width() != w || glow->Height() != h)
        glow->SetBounds(glow->Left(), glow->Top(), w, h);
}

void TKvxCustomQuickAccessToolBar::ItemJoined(TControl* Control) {
    if (Loading() || Designing() || IsOwnPart(Control) || InOverflow(Control))
        return;
    // Sizing and placing the newcomer must not start a layout yet, as that would sort it by a
    // place it doesn't have so far.
    plat::TemporaryChange<bool> lock(FArrangeLock, true);
    FitQATGlowButton(Control);
    // A control read from a layout comes with its place; one made in code (at 0, 0) goes last, behind the
    // items already waiting in the overflow list when there are some.
    if (Control->Left() != 0 || Control->Top() != 0)
        return;
    // Adding the newcomer to the row here would let it overtake items that were there first. The
    // free notification asked for here is taken back when the item returns to the row or the strip
    // is destroyed.
    if (!FOverflow.empty()) {
        Control->FreeNotification(this);
        FOverflow.push_back(Control);
        return;
    }
    // The search starts at the left of the content, which is where the first item of an empty
    // strip goes. Otherwise the furthest right edge wins, so the next sort puts the new item last.
    int end = QATContentRect().Left;
    for (TControl* c : FItems)
        end = std::max(end, c->Left() + c->Width());
    Control->SetLeft(end);
}

// The order matters: the sorted row is needed for placing, the width decides where the content
// ends, and the overflow test reads the places that ArrangeQATItems has just set.
void TKvxCustomQuickAccessToolBar::Relayout() {
    RebuildQATItems();
    UpdateQATBounds();
    ArrangeQATItems(false);
    UpdateQATOverflow();
}

// While the strip is loading, ArrangeQATItems and UpdateQATOverflow return at once, so the layout
// put off until now is done here. The inherited call comes first for the same reason.
void TKvxCustomQuickAccessToolBar::Loaded() {
    TCustomControl::Loaded();
    Relayout();
    ApplyQATStyle();
}

void TKvxCustomQuickAccessToolBar::AlignControls(TControl* AControl, TRect& Rect) {
    TCustomControl::AlignControls(AControl, Rect);
    // Under the lock the strip is moving its own children. A layout here would change FItems while
    // ArrangeQATItems is still walking it.
    if (FArrangeLock)
        return;
    Relayout();
    if (!Loading())
        ApplyQATStyle();
}

void TKvxCustomQuickAccessToolBar::Dispatch(plat::TMessage& Message) {
    switch (Message.Msg) {
    case plat::WM_ERASEBKGND:
        Message.Result = 1;
        break;
    default:
        break;
    }
    TCustomControl::Dispatch(Message);
    // A control joining is placed before the strip aligns it (which lays the items out by their places).
    if (Message.Msg == plat::CM_CONTROLLISTCHANGE && Message.LParam && !FArrangeLock)
        ItemJoined(reinterpret_cast<TControl*>(Message.WParam));
    if (Message.Msg != plat::CM_CONTROLCHANGE)
        return;
    auto* control = reinterpret_cast<TControl*>(Message.WParam);
    if (control == static_cast<TControl*>(FOverflowWindow) ||
        control == static_cast<TControl*>(FOverflowPanel))
        return;
    // A toolbar button on the strip takes its colours and images from here.
    if (FArrangeLock)
        return;
    Relayout();
    if (!Loading())
        ApplyQATStyle();
}

void TKvxCustomQuickAccessToolBar::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != plat::opRemove)
        return;
    if (AComponent == FCustomizeButton)
        FCustomizeButton = nullptr;
    if (AComponent == FOverflowButton)
        FOverflowButton = nullptr;
    if (AComponent == FOverflowWindow) {
        // The window owns the panel and takes it along, so both pointers are dropped together.
        FOverflowWindow = nullptr;
        FOverflowPanel = nullptr;
    }
    if (AComponent == FOverflowPanel)
        FOverflowPanel = nullptr;
    if (AComponent == FDropDownPopupMenu)
        FDropDownPopupMenu = nullptr;
    // Done even while the strip is being destroyed, because its destructor still walks FOverflow
    // and would otherwise call a control that is gone. The image fields below need a repaint as
    // well, which a dying strip can do without.
    std::erase(FItems, AComponent);
    std::erase(FOverflow, AComponent);
    if (ComponentState() & plat::csDestroying)
        return;
    if (AComponent == FImages) {
        FImages = nullptr;
        Invalidate();
    }
    if (AComponent == FDisabledImages) {
        FDisabledImages = nullptr;
        Invalidate();
    }
}

// The given size is a first step: with a pager, UpdateQATBounds normally replaces it with the
// pager's area. The overflow test follows, since a new width moves the limit for the items.
void TKvxCustomQuickAccessToolBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    UpdateQATBounds();
    UpdateQATOverflow();
}

// The two forms have different margins, so the items are placed anew before their edges are tested
// for overflow. At a height of 26, for instance, the row starts at 15 in compact form and at 4 in
// full size.
void TKvxCustomQuickAccessToolBar::SetQATFullSize(bool Value) {
    if (Value == FFullSize)
        return;
    FFullSize = Value;
    RebuildQATItems();
    UpdateQATBounds();
    ArrangeQATItems(false);
    UpdateQATOverflow();
    ArrangeQATItems(false);
}

void TKvxCustomQuickAccessToolBar::UpdateQATBounds() {
    TKvxToolBarPager* pager = Pager();
    if (!pager || FSizeLock)
        return;
    const TRect area = pager->QATArea();
    int width;
    if (FFullSize) {
        width = std::max(area.Width(), QATMinWidth);
    } else {
        // Without a caption bar the strip keeps its size and place.
        if (!pager->Caption()->Visible())
            return;

        // The strip takes what it needs, up to what the pager offers. In an area 300 wide, a need
        // of 180 gives 180, while a need of 400 gives 300 and the last items go to the waiting
        // list. QATMinWidth wins over both when it is larger.
        width = std::max(std::min(area.Width(), QATNeededWidth()), QATMinWidth);
    }
    // SetBounds calls this method again. The lock ends that inner call at once, and holds back the
    // overflow test until the new size is in place.
    plat::TemporaryChange<bool> lock(FSizeLock, true);
    SetBounds(area.Left, area.Top, width, area.Height());
}

// Walks FItems from left to right, each item starting where the one before it ended. Waiting items
// that are still children of the strip are moved above it, a height of 21 giving a top of -23.
// That hides them without touching their Visible property, which stays as the application set it.
void TKvxCustomQuickAccessToolBar::ArrangeQATItems(bool UpdateSize) {
    if (FArrangeLock || Loading())
        return;
    {
        plat::TemporaryChange<bool> lock(FArrangeLock, true);
        const TRect r = QATContentRect();
        int x = r.Left;
        for (TControl* c : FItems) {
            FitQATGlowButton(c);
            c->SetLeft(x);
            if (!InOverflow(c))
                c->SetTop(r.Top + (r.Height() - c->Height()) / 2);
            x += c->Width();
        }
        // Overflow members still on the strip wait out of sight above it.
        for (TControl* c : FOverflow)
            if (c->Parent() == this)
                c->SetTop(-c->Height() - 2);
        // In full size the end button follows the last item; in compact form it stands at the
        // right end of the strip. Whether FOverflow is empty decides which of the two buttons is
        // placed, so they don't end up on the same spot.
        auto place = [&](TKvxVistaButton* b) {
            b->SetBounds(FFullSize ? x : QATButtonRect().Left, r.Top, b->Width(), r.Height());
        };
        if (FCustomizeButton && FCustomizeButton->Visible() && FOverflow.empty())
            place(FCustomizeButton);
        if (FOverflowButton && FOverflowButton->Visible() && !FOverflow.empty())
            place(FOverflowButton);
    }
    if (UpdateSize)
        UpdateQATBounds();
}

// Moves items between the row and the waiting list. FOverflow keeps the order of the row: its
// front is the item that stood furthest left and the first to come back. The method must not run
// in the middle of an arrange pass, when some items still have old places.
void TKvxCustomQuickAccessToolBar::UpdateQATOverflow() {
    if (!Pager() || FSizeLock || FArrangeLock || Loading())
        return;
    const TRect r = QATContentRect();
    // With a limit of 100 and right edges at 40, 80 and 120, the third item is the first to go. An
    // item that ends exactly on the limit still fits.
    auto first = std::find_if(FItems.begin(), FItems.end(),
                              [&r](TControl* c) { return c->Left() + c->Width() > r.Right; });
    bool changed = false;
    if (first == FItems.end()) {
        // Members that went away while they waited leave the list as well: a chevron with nothing
        // behind it must go then too.
        const bool chevronShown = FOverflowButton && FOverflowButton->Visible();
        if (FOverflow.empty() && !chevronShown)
            return;
        // Bring back as many waiting items as the free room at the end of the row takes.
        int x = FItems.empty() ? r.Left : FItems.back()->Left() + FItems.back()->Width();
        // If the row ends at 60 and the limit is 100, 40 pixels are free. Of two waiting items 22
        // wide, the first comes back and leaves 18, so the second stays.
        int free = r.Right - x;
        {
            plat::TemporaryChange<bool> lock(FArrangeLock, true);
            for (size_t n = FOverflow.size(); n > 0 && !FOverflow.empty(); --n) {
                TControl* c = FOverflow.front();
                if (free <= 0 || free < c->Width())
                    break;
                // An item lent to the overflow panel has a place that belongs to the panel. It
                // gets the end of the row as its Left, so that RebuildQATItems sorts it behind the
                // items already there.
                if (c->Parent() != this) {
                    c->SetParent(this);
                    c->SetLeft(x);
                    x += c->Width();
                }
                c->RemoveFreeNotification(this);
                FOverflow.erase(FOverflow.begin());
                free -= c->Width();
                changed = true;
            }
        }
        if (FOverflow.empty()) {
            changed = changed || chevronShown;
            SetQATOverflowButtonVisible(false);
            // The customize button may have gone into the overflow window: make it again on the strip.
            if (FShowCustomizeOption &&
                (!FCustomizeButton || FCustomizeButton->Parent() != this || !FCustomizeButton->Visible())) {
                // Switching off and on runs the code that gives the button back its parent, its
                // size and its visibility. The setter returns at once for an unchanged value, so a
                // single call with true would do nothing.
                SetShowCustomizeOption(false);
                SetShowCustomizeOption(true);
            }
        }
    } else {
        plat::TemporaryChange<bool> lock(FArrangeLock, true);
        SetQATOverflowButtonVisible(true);
        // Taking items from the back and putting each at the front keeps their order. With A, B, C
        // and D in the row, E waiting and C the first that doesn't fit, D goes in before E and
        // then C before D, which gives C, D, E.
        for (auto it = FItems.end(); it != first;) {
            --it;
            (*it)->FreeNotification(this);
            FOverflow.insert(FOverflow.begin(), *it);
        }
        // The chevron takes this button's place. While items are waiting, the customize button is
        // offered in the overflow window.
        if (FCustomizeButton && FCustomizeButton->Visible() && FCustomizeButton->Parent() == this)
            FCustomizeButton->Hide();
        changed = true;
    }
    // FItems still holds items that have just gone to the waiting list and lacks those that came
    // back, so it is rebuilt before the row is arranged.
    RebuildQATItems();
    // Items that came back or went away take their places now, not at the next layout.
    if (changed)
        ArrangeQATItems(false);
}

// ---- Buttons ----

void TKvxCustomQuickAccessToolBar::SetQATOverflowButtonVisible(bool Value) {
    // A button that doesn't exist counts as hidden. Past this test, a Value of false therefore
    // means that there is a button to hide.
    if ((FOverflowButton && FOverflowButton->Visible()) == Value)
        return;
    if (!Value) {
        FOverflowButton->Hide();
        return;
    }
    if (!FOverflowButton) {
        FOverflowButton = new TKvxVistaButton(this);
        FOverflowButton->SetParent(this);
        FOverflowButton->SetVistaGlyph(TKvxVistaButton::kGlyphRightArrow);
        FOverflowButton->SetVistaGlyphVariant(TKvxVistaButton::kVariantChevrons);
        FOverflowButton->SetBounds(0, 0, kButtonWidth, Height());
        FOverflowButton->OnMouseDown = [this](plat::TObject* Sender, plat::TMouseButton Button,
                                              plat::TShiftState Shift, int X, int Y) {
            QATOverflowButtonMouseDown(Sender, Button, Shift, X, Y);
        };
    }
    const TRect r = QATButtonRect();
    FOverflowButton->SetBounds(r.Left, r.Top, FOverflowButton->Width(), FOverflowButton->Height());
    if (TCustomKvxToolBarStyler* styler = QATStyler())
        FOverflowButton->Appearance()->Assign(styler->GlowButtonAppearance());
    FOverflowButton->Show();
}

void TKvxCustomQuickAccessToolBar::QATOverflowButtonMouseDown(plat::TObject*, plat::TMouseButton,
                                                              plat::TShiftState, int, int) {
    // The button stays pressed while the window is open. QATOverflowWindowHidden, which the window
    // calls when it hides, lets it up again.
    FOverflowButton->SetVistaHeldDown(true);
    ShowQATOverflowWindow();
}

void TKvxCustomQuickAccessToolBar::QATOverflowWindowHidden(plat::TObject*) {
    if (FOverflowButton)
        FOverflowButton->SetVistaHeldDown(false);
}

void TKvxCustomQuickAccessToolBar::SetShowCustomizeOption(bool Value) {
    if (Value == FShowCustomizeOption)
        return;
    FShowCustomizeOption = Value;
    if (Value) {
        if (FCustomizeButton) {
            FCustomizeButton->Hide();
            // Switching the option off sets the size to 0 by 0, and ArrangeQATItems keeps a
            // button's own width, so the width has to be given back here.
            FCustomizeButton->SetBounds(FCustomizeButton->Left(), FCustomizeButton->Top(), kButtonWidth,
                                        Height());
        } else {
            FCustomizeButton = new TKvxVistaButton(this);
            FCustomizeButton->SetParent(this);
            FCustomizeButton->SetVistaGlyph(TKvxVistaButton::kGlyphCustomize);
            FCustomizeButton->SetBounds(0, 0, kButtonWidth, Height());
            FCustomizeButton->OnClick = [this](plat::TObject* Sender) { CustomizeButtonClick(Sender); };
            FCustomizeButton->SetHint(FCustomizeHint);
        }
        if (FCustomizeButton->Parent() != this)
            FCustomizeButton->SetParent(this);
        if (TCustomKvxToolBarStyler* styler = QATStyler())
            FCustomizeButton->Appearance()->Assign(styler->GlowButtonAppearance());
        FCustomizeButton->Show();
    } else if (FCustomizeButton) {
        FCustomizeButton->Hide();
        FCustomizeButton->SetBounds(FCustomizeButton->Left(), FCustomizeButton->Top(), 0, 0);
    }
    // The same three steps as in Relayout, without the sort: the button is not an item, so the
    // order of the row hasn't changed.
    UpdateQATBounds();
    ArrangeQATItems(false);
    UpdateQATOverflow();
}

void TKvxCustomQuickAccessToolBar::CustomizeButtonClick(plat::TObject*) {
    if (OnCustomizeClick)
        OnCustomizeClick(this);
    // Tested after the handler has run, so a menu that the handler assigns is used for this very
    // click.
    if (!FDropDownPopupMenu || !FCustomizeButton)
        return;
    FCustomizeButton->SetVistaHeldDown(true);
    // Lets the button up on each way out of the method, an exception included. The pointer is
    // tested again because a command chosen in the menu may have led to the button's removal.
    plat::ScopeGuard release([this] {
        if (FCustomizeButton)
            FCustomizeButton->SetVistaHeldDown(false);
    });
    const TPoint p = FCustomizeButton->ClientToScreen(TPoint(0, FCustomizeButton->Height()));
    FDropDownPopupMenu->Popup(p.X, p.Y);
}

void TKvxCustomQuickAccessToolBar::SetCustomizeHint(const std::string& Value) {
    // Kept in the field as well, because the button may not exist yet and takes its hint from
    // there when it is made.
    FCustomizeHint = Value;
    if (FCustomizeButton)
        FCustomizeButton->SetHint(Value);
}

void TKvxCustomQuickAccessToolBar::SetDropDownPopupMenu(plat::TPopupMenu* Value) {
    if (Value == FDropDownPopupMenu)
        return;
    if (FDropDownPopupMenu)
        FDropDownPopupMenu->RemoveFreeNotification(this);
    FDropDownPopupMenu = Value;
    // With this the strip hears when the menu is destroyed, and Notification then clears the
    // pointer.
    if (Value)
        Value->FreeNotification(this);
}

// ---- Overflow window ----

void TKvxCustomQuickAccessToolBar::BuildQATOverflowWindow() {
    if (Designing())
        return;
    if (!FOverflowWindow) {
        // Made on first use and kept for later openings. The strip owns the window and the window
        // owns the panel, so neither needs to be deleted by hand.
        FOverflowWindow = new TOptionSelectorWindow(this);
        FOverflowWindow->SetAutoScroll(false);
        FOverflowWindow->SetBounds(0, 0, 10, 10);
        FOverflowWindow->OnHide = [this](plat::TObject* Sender) { QATOverflowWindowHidden(Sender); };
        FOverflowPanel = new TControlSelectorPanel(FOverflowWindow);
        FOverflowPanel->SetParent(FOverflowWindow);
    }
    TControlSelectorPanel* panel = FOverflowPanel;
    panel->SetShowAddRemove(false);
    panel->SetOptionMenu(nullptr);
    panel->SetAddRemoveCaption("");
    panel->SetOptionsCaption("");
    panel->SetCustomizer(nullptr);
    panel->SetKvxToolBar(nullptr);
    // Read at each opening, so a change of style made while the window was closed shows the next
    // time.
    if (TCustomKvxToolBarStyler* styler = QATStyler()) {
        const toolbar::TButtonAppearance* a = styler->ButtonAppearance();
        panel->SetColors(a->ColorDown(), a->ColorDownTo(), a->ColorHot(), a->ColorHotTo(),
                         a->CaptionTextColor(), a->CaptionTextColorHot(), a->CaptionTextColorDown());
        panel->SetWindowBorderColor(styler->QATAppearance()->FullSizeBorderColor());
        const TColor back = styler->TabAppearance()->BackGround()->Color();
        panel->SetColor(back);
        panel->SetColorTo(back);
    }
    FOverflowWindow->SetOptionsPanel(panel);
    panel->ClearControls();
    {
        // Handing items to the panel takes them off the strip. Without the lock, the layout that
        // follows could change FOverflow while this loop is walking it.
        plat::TemporaryChange<bool> lock(FArrangeLock, true);
        for (TControl* c : FOverflow)
            panel->AddControl(c);
        if (FShowCustomizeOption && FCustomizeButton) {
            // UpdateQATOverflow hid this button when the chevron appeared, so it must be shown
            // again before it joins the panel.
            FCustomizeButton->Show();
            panel->AddControl(FCustomizeButton);
        }
    }
    panel->Arrange();
    FOverflowWindow->SizeToPanel();
}

void TKvxCustomQuickAccessToolBar::ShowQATOverflowWindow(int X, int Y, bool UseGivenPlace) {
    // Comes first because it also sizes the window, and the tests against the screen edges below
    // need that size.
    BuildQATOverflowWindow();
    if (!FOverflowWindow)
        return;
    if (!UseGivenPlace) {
        const TPoint p = Parent()
                             ? Parent()->ClientToScreen(TPoint(Left() + Width() - 12, Top() + Height() + 1))
                             : ClientToScreen(TPoint(Width() - 12, Height() + 1));
        X = p.X;
        Y = p.Y;
        // Keeps the window on the screen. With a work area that ends at 1040, a window 60 high and
        // Y at 1000, the bottom would be at 1060, so Y becomes 1040 - 60 - 2 = 978. A place given
        // by the caller is used as it is.
        const TRect work = plat::Screen->WorkAreaRect();
        if (Y + FOverflowWindow->Height() > work.Bottom - 2)
            Y = work.Bottom - FOverflowWindow->Height() - 2;
        if (X + FOverflowWindow->Width() > plat::Screen->Width())
            X = plat::Screen->Width() - FOverflowWindow->Width();
    }
    // A window that isn't shown won't report that it was hidden, so the chevron is let up here
    // directly.
    if (FOverflowPanel->IsEmpty()) {
        QATOverflowWindowHidden(FOverflowWindow);
        return;
    }
    FOverflowWindow->SetBounds(X, Y, FOverflowWindow->Width(), FOverflowWindow->Height());
    FOverflowWindow->Show();
}

void TKvxCustomQuickAccessToolBar::HideQATOverflowWindow() {
    if (FOverflowWindow && FOverflowWindow->Visible())
        FOverflowWindow->Hide();
}

// ---- Styles and images ----

void TKvxCustomQuickAccessToolBar::ApplyQATStyle() {
    TCustomKvxToolBarStyler* styler = QATStyler();
    if (!styler)
        return;
    auto* styleable = dynamic_cast<IStyleable*>(styler);
    // Glow buttons take the styler's appearance in any case. A ready-made style is passed on only
    // when the styler is itself styleable and its child style isn't tsCustom.
    auto apply = [&](TControl* c) {
        if (auto* glow = dynamic_cast<TKvxCustomGlowButton*>(c))
            glow->SetAppearance(styler->GlowButtonAppearance());
        if (styleable && styler->ChildStyle() != tsCustom)
            if (auto* s = dynamic_cast<IStyleable*>(c))
                s->ApplyStyle(styler->ChildStyle());
    };
    // The first loop reaches the children of the strip, among them waiting items that are still on
    // it. The second reaches those lent to the overflow window, and its parent test keeps an item
    // from being styled twice.
    for (int i = 0; i < ControlCount(); ++i)
        if (!IsOwnPart(Controls(i)))
            apply(Controls(i));
    for (TControl* c : FOverflow)
        if (c->Parent() != this)
            apply(c);
    if (FCustomizeButton)
        FCustomizeButton->Appearance()->Assign(styler->GlowButtonAppearance());
}

void TKvxCustomQuickAccessToolBar::QATStylerChanged(int Kind) {
    // A Kind of 0 stands for a change of everything and passes both tests. The range test relies
    // on the order of the constants from scPagerTabs to scQuickAccess, so a new one put between
    // them would cause a repaint too.
    if (Kind == 0 || (Kind >= toolbar::scPagerTabs && Kind <= toolbar::scQuickAccess))
        Invalidate();
    if (Kind == 0 || Kind == toolbar::scColors || Kind == toolbar::scGlowButtons)
        ApplyQATStyle();
}

void TKvxCustomQuickAccessToolBar::SetDisabledImages(plat::TCustomImageList* Value) {
    if (Value == FDisabledImages)
        return;
    if (FDisabledImages)
        FDisabledImages->RemoveFreeNotification(this);
    FDisabledImages = Value;
    if (Value)
        Value->FreeNotification(this);
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* c = dynamic_cast<TKvxCustomToolBarControl*>(Controls(i)))
            c->CalcSize();
    Invalidate();
}

void TKvxCustomQuickAccessToolBar::SetImages(plat::TCustomImageList* Value) {
    if (Value == FImages)
        return;
    plat::TCustomImageList* old = FImages;
    if (old) {
        // The height changes only when an earlier list is replaced or removed, by the difference
        // between the two. Going from 16 to 24 asks for 8 more rows; a first list leaves the
        // height alone.
        old->RemoveFreeNotification(this);
        // The strip grows or shrinks with the height of the images it shows.
        SetBounds(Left(), Top(), Width(), Height() + (Value ? Value->Height() : 0) - old->Height());
    }
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    auto resizeItems = [this] {
        for (int i = 0; i < ControlCount(); ++i)
            if (auto* c = dynamic_cast<TKvxCustomToolBarControl*>(Controls(i)))
                c->CalcSize();
    };
    {
        // Under the lock the items can change size one after another without a layout for each.
        // The single pass comes after the block, as ArrangeQATItems would return at once while the
        // lock is held.
        plat::TemporaryChange<bool> lock(FArrangeLock, true);
        resizeItems();
    }
    ArrangeQATItems(true);
    if (old) {
        resizeItems();
        for (int i = 0; i < ControlCount(); ++i)
            if (auto* b = dynamic_cast<TKvxCustomToolBarButton*>(Controls(i)))
                b->BuildShadowGlyph();
    }
    Invalidate();
}

// ---- Key tips ----

namespace {

// The glow buttons of the strip in the order the key tips go through them.
template <class F> void ForEachGlowItem(const std::vector<TControl*>& Items, F&& Action) {
    // An Action that returns true ends the walk. Waiting items are not in FItems, so key tips work
    // on the visible row and not on what the overflow window holds.
    for (TControl* c : Items)
        if (auto* glow = dynamic_cast<TKvxCustomGlowButton*>(c))
            if (Action(glow))
                return;
}

} // namespace

void TKvxCustomQuickAccessToolBar::ShowQATKeyTips() {
    ForEachGlowItem(FItems, [this](TKvxCustomGlowButton* b) {
        // A button without a key tip letter has nothing to show: an empty box would only mislead.
        if (b->Enabled() && b->Visible() && b->Parent() == this && !b->ShortCutHint().empty())
            b->ShowShortCutHint();
        return false;
    });
}

void TKvxCustomQuickAccessToolBar::HideQATKeyTips() {
    ForEachGlowItem(FItems, [](TKvxCustomGlowButton* b) {
        b->HideShortCutHint();
        return false;
    });
}

// Handles the key tip text typed so far. With tips 01, 02 and 1, the text 0 hides the third and
// adds 2 to Counter, for the two that can still match; the text 02 then hides the first and clicks
// the second. Counter is added to and not reset, so the caller sets its starting value.
bool TKvxCustomQuickAccessToolBar::MatchQATKeyTip(const std::string& Text, int& Counter) {
    bool matched = false;
    ForEachGlowItem(FItems, [&](TKvxCustomGlowButton* b) {
        const std::string& tip = b->ShortCutHint();
        if (plat::SameText(tip, Text)) {
            if (b->Enabled() && b->Visible()) {
                if (b->CanFocus())
                    b->SetFocus();
                b->Invalidate();
                b->ClickFromKeyboard();
            }
            // A disabled or hidden button still counts as a match, although it isn't clicked.
            matched = true;
            // Ends the walk right after the click, without another look at FItems, since the click
            // handler may have changed the row.
            return true;
        }
        if (!tip.empty() && !plat::SameText(tip.substr(0, Text.size()), Text))
            b->HideShortCutHint();
        else if (!tip.empty())
            ++Counter;
        return false;
    });
    return matched;
}

// ---- Painting ----

void TKvxCustomQuickAccessToolBar::Paint() {
    TCustomKvxToolBarStyler* styler = QATStyler();
    // PaintFullSize and PaintCaptionBar use the styler without a test of their own, so they must
    // not be reached when there is none.
    if (!styler)
        return;
    if (FFullSize)
        PaintFullSize(*Canvas());
    else
        PaintCaptionBar(*Canvas());
}

void TKvxCustomQuickAccessToolBar::PaintFullSize(plat::TCanvas& C) {
    const toolbar::TQATAppearance& q = *QATStyler()->QATAppearance();
    const TRect b = QATBackgroundRect();
    C.Brush()->SetStyle(plat::bsSolid);
    C.Brush()->SetColor(q.FullSizeColor());
    C.Pen()->SetColor(q.BorderColor());
    C.Pen()->SetWidth(1);
    // No second colour means a plain bar: one filled rectangle with a single border and none of
    // the lighter lines below.
    if (q.FullSizeColorTo() == plat::clNone) {
        C.Rectangle(b);
        return;
    }
    toolbar::DrawBandGradient(C, q.FullSizeColor(), q.FullSizeColorTo(), 80, b, false);
    C.Brush()->SetStyle(plat::bsClear);
    const int L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
    auto line = [&C](int X1, int Y1, int X2, int Y2) {
        C.MoveTo(X1, Y1);
        C.LineTo(X2, Y2);
    };
    C.Pen()->SetColor(q.FullSizeBorderColor());
    // The lines stop short of the corners, which makes the frame look slightly rounded. The top
    // line, for example, starts at L + 1 and the left one at T + 1, so the pixel at L, T keeps the
    // gradient.
    line(L + 1, T, R - 1, T);
    line(R - 1, T + 1, R - 1, B - 2);
    line(L + 1, B - 2, R - 1, B - 2);
    line(L, T + 1, L, B - 2);
    C.Pen()->SetColor(toolbar::BlendColor(plat::clWhite, q.FullSizeColor(), 50));
    line(L + 1, T + 1, R - 1, T + 1);
    line(R, T, R, B - 1);
    line(L + 1, B - 1, R, B - 1);
    line(L + 1, T + 1, L + 1, B - 2);
}

void TKvxCustomQuickAccessToolBar::PaintCaptionBar(plat::TCanvas& C) {
    TCustomKvxToolBarStyler* styler = QATStyler();
    const toolbar::TQATAppearance& q = *styler->QATAppearance();
    const int W = Width(), H = Height();
    if (W <= 0 || H <= 0)
        return;
    // The band is drawn over exactly what the pager shows behind the strip.
    plat::TBitmap work;
    // The band is put together off screen, so that parts of it can be copied back before the
    // result reaches the strip in one draw.
    work.SetSize(W, H);
    plat::DrawParentBackground(this, work.Canvas()->Handle());

    TRect r = QATBackgroundRect();
    r.Bottom -= 1;
    // The curves scale with the height. For a strip 26 high, t is 8 and the left ellipse starts at
    // 8 - 26 + 2 = -16. It is 27 wide, so it reaches to 11 and ends before the first item at 15.
    const int t = H / 3;
    const float rightX = static_cast<float>(r.Right - H - 6), top = static_cast<float>(r.Top);
    const float leftX = static_cast<float>(r.Left + t - H + 2);
    plat::TBitmap saved;
    {
        TGPGraphics g(*work.Canvas());
        g.SetSmoothingMode(4);
        // The clip: a rectangle with a rounded right end, less the curve where the pager's caption
        // begins at the left.
        TGPRegion clip(TGdipRectF{static_cast<float>(r.Left), top - 1,
                                  static_cast<float>(r.Right - H / 2 - r.Left),
                                  static_cast<float>(r.Height() + 2)});
        TGPGraphicsPath rightEnd;
        rightEnd.AddEllipse(rightX, top - 2, static_cast<float>(H + 4), static_cast<float>(H - 1));
        TGPRegion rightRegion(&rightEnd);
        clip.UnionRegion(&rightRegion);
        TGPGraphicsPath leftCurve;
        leftCurve.AddEllipse(leftX, top, static_cast<float>(H + 1), static_cast<float>(H + t + 3));
        clip.ExcludePath(&leftCurve);
        g.SetClipRegion(&clip, 0);

        const TGdipRectF fill{static_cast<float>(r.Left + 1), top, static_cast<float>(r.Width() - 1),
                              static_cast<float>(r.Height() - 1)};
        TGPLinearGradientBrush brush(fill, MakeGdipColor(q.Color()), MakeGdipColor(q.ColorTo()), 1);
        g.FillRectF(&brush, fill);
        // Taken between the fill and the outlines, so it holds the finished band without any
        // border. The middle part is restored from it below.
        saved.Assign(&work);

        TGPPen border(MakeGdipColor(q.BorderColor()), 1);
        // Both outlines are drawn as full ellipses, so they also run through the band where the
        // items stand. Copying the middle back removes that part.
        toolbar::DrawArcPath(g, border, static_cast<int>(rightX), r.Top - 2, H + 3, H - 1, 0, 360, true);
        toolbar::DrawArcPath(g, border, static_cast<int>(leftX), r.Top, H + 2, H + t + 4, 0, 360, true);
    }
    // Only the ends of the two outlines stay: the run between them comes back from before.
    const TRect middle(QATLeftMargin() - 1, r.Top, r.Right - H / 2, r.Bottom);
    work.Canvas()->CopyRect(middle, saved.Canvas(), middle);
    {
        // A new graphics object, because the clip set on the first one must not apply to the lines
        // along the top and bottom.
        TGPGraphics g(*work.Canvas());
        g.SetSmoothingMode(4);
        const toolbar::TVistaTextBackground& caption = *styler->PagerCaption();
        TGPPen upper(MakeGdipColor(toolbar::BlendColor(caption.Color(), q.BorderColor(), 60)), 1);
        toolbar::DrawLinePath(g, upper, r.Left, r.Top - 1, r.Width() - 10, 0);
        TGPPen lower(MakeGdipColor(toolbar::BlendColor(caption.ColorMirror(), q.BorderColor(), 40)), 1);
        // Starts just past the left curve: at a height of 26 that is 8 + 4 = 12, while the curve
        // ends at 11. Since r.Bottom was lowered by one above, the line lies on the last row of
        // the strip.
        toolbar::DrawLinePath(g, lower, r.Left + t + 4, r.Bottom, r.Width() - 20, 0);
    }
    C.Draw(0, 0, &work);
}

// The base class publishes no properties, so a class derived from it chooses which ones to offer.
PLAT_PROPERTIES(TKvxCustomQuickAccessToolBar) {}

// Values go through the setters, so their side effects apply here too. Setting ShowCustomizeOption
// makes the button even while the strip is loading, and Loaded then does the layout.
PLAT_PROPERTIES(TKvxQuickAccessToolBar) {
    using Q = TKvxQuickAccessToolBar;
    props.String("CustomizeHint", &Q::CustomizeHint, &Q::SetCustomizeHint);
    props.Component("DisabledImages", &Q::DisabledImages, &Q::SetDisabledImages);
    props.Component("Images", &Q::Images, &Q::SetImages);
    props.Boolean("ShowCustomizeOption", &Q::ShowCustomizeOption, &Q::SetShowCustomizeOption);
    props.Component("DropDownPopupMenu", &Q::DropDownPopupMenu, &Q::SetDropDownPopupMenu);
    props.Event("OnCustomizeClick", &Q::OnCustomizeClick);
}

} // namespace ui
