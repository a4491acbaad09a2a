/*
 * Lays out a row of tabs along one side of a control, scrolls them, places the scroll, list and
 * close buttons and turns mouse and keyboard messages into tab actions. Rectangles are worked out
 * afresh on each call from the band area, the strip settings and the scroll position, so a change
 * of settings has to pass through UpdateTabScroller, which measures the tabs and then places the
 * buttons. The styler supplies the buttons' appearance and keeps a list of the bands to tell about
 * changes. AttachSettings has to run before the geometry methods, which use the settings without a
 * null test.
 */
#include "ui/office/KvxTabBand.h"

#include <algorithm>

#include "platform/gfx/GdiTypes.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "ui/drawing/KvxVersion.h"

namespace ui::tabpaint {

using namespace plat;

PLAT_CLASS_INFO(TKvxTabBand, TCustomControl)

namespace {

constexpr int kButtonSize = 18;
// Stands for "not shown". Callers recognise it by testing one side for -1.
const TRect kNoRect(-1, -1, -1, -1);

// An 18-pixel button at Start along the band, across it as the buttons area dictates.
TRect ButtonAt(const TRect& B, TTabPosition P, int Start) {
    // The button sits 5 pixels inside the edge opposite the tab position: the bottom edge for top
    // tabs, the right edge for left ones. With top tabs, B.Bottom 30 and Start 100 it covers 100
    // to 118 across and 7 to 25 down.
    switch (P) {
    case tpTop:
        return TRect(Start, B.Bottom - 5 - kButtonSize, Start + kButtonSize, B.Bottom - 5);
    case tpBottom:
        return TRect(Start, B.Top + 5, Start + kButtonSize, B.Top + 5 + kButtonSize);
    case tpLeft:
        return TRect(B.Right - 5 - kButtonSize, Start, B.Right - 5, Start + kButtonSize);
    case tpRight:
        return TRect(B.Left + 5, Start, B.Left + 5 + kButtonSize, Start + kButtonSize);
    }
    return kNoRect;
}

} // namespace

TTabLook::TTabLook()
    : FPicture(std::make_unique<TGDIPPicture>()), FDisabledPicture(std::make_unique<TGDIPPicture>()),
      FOfficeHint(std::make_unique<TKvxHintInfo>()) {}

TTabLook::~TTabLook() = default;

// ---- Stylers ----------------------------------------------------------------------------------------------

TTabBandStyler::TTabBandStyler(TComponent* AOwner)
    : TComponent(AOwner), FGlowButtonAppearance(std::make_unique<TGlowButtonAppearance>()) {
    // The handler holds this styler's address, so the destructor clears it before the appearance
    // is released.
    FGlowButtonAppearance->OnChange = [this](TObject*) { NotifyStylerClients(kStylerGlowButtons); };
}

// The clients are let go while the styler is still whole, because StylerGone makes a band
// unregister from it.
TTabBandStyler::~TTabBandStyler() {
    LetClientsGo();
    FGlowButtonAppearance->OnChange = nullptr;
}

void TTabBandStyler::LetClientsGo() {
    // Set first, so that NotifyStylerClients and Notification leave the list alone while it is
    // being emptied.
    FDestroying = true;
    while (FClients.Count() > 0) {
        auto* client = static_cast<TKvxTabBand*>(FClients.Items(0));
        // Taken out before it is told, so the list also shrinks for a client that is itself being
        // destroyed and gets no call.
        FClients.Remove(client);
        if (!(client->ComponentState() & csDestroying))
            client->StylerGone(this);
    }
}

void TTabBandStyler::NotifyStylerClients(int Code) {
    if (FDestroying || (ComponentState() & csDestroying))
        return;
    // The count is taken once, so clients that join during the walk do not lengthen it.
    const int n = FClients.Count();
    // A client may leave the list while it is told; the bounds-tested read then stops the walk early.
    for (int i = 0; i < n && i < FClients.Count(); ++i)
        if (auto* client = static_cast<TKvxTabBand*>(FClients.Items(i)))
            client->StylerChanged(Code);
}

void TTabBandStyler::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The list holds untyped pointers that are cast back to TKvxTabBand. The component is
    // converted to that type first, since a class with several bases can have a different address
    // for each.
    if (Operation == opRemove && !FDestroying && !(ComponentState() & csDestroying))
        FClients.Remove(static_cast<void*>(dynamic_cast<TKvxTabBand*>(AComponent)));
}

// Makes the built-in styler current whether or not the band follows it; Follow decides just
// whether the band registers for its changes. The flag is kept so that UseStyler and LeaveStylers
// know if there is a registration to undo. Internal must not be null.
void TKvxTabBand::AdoptInternalStyler(TTabBandStyler* Internal, bool Follow) {
    FInternalStyler = Internal;
    FInternalStyler->SetName("InternalStyler");
    FCurrentStyler = Internal;
    FFollowInternalStyler = Follow;
    if (Follow)
        Internal->RegisterStylerClient(this);
}

void TKvxTabBand::UseStyler(TTabBandStyler* Value) {
    // Assigning the same styler again does nothing. Null passes even when none was assigned, which
    // puts the internal styler back and refreshes the band.
    if (Value == FAssignedStyler && Value)
        return;
    // The internal styler is left out here because its registration is handled separately below.
    if (FAssignedStyler && FAssignedStyler != FInternalStyler) {
        FAssignedStyler->UnregisterStylerClient(this);
        FAssignedStyler->RemoveFreeNotification(this);
    }
    // Dropped in each case and, if the internal styler becomes current again, renewed below, so
    // the band is not listed twice.
    if (FFollowInternalStyler && FInternalStyler)
        FInternalStyler->UnregisterStylerClient(this);
    FAssignedStyler = Value;
    FCurrentStyler = Value ? Value : FInternalStyler;
    if (FCurrentStyler && (Value || FFollowInternalStyler))
        FCurrentStyler->RegisterStylerClient(this);
    // Asks for the opRemove notice through which Notification reaches StylerGone when the styler
    // is freed.
    if (Value)
        Value->FreeNotification(this);
    // These run after FCurrentStyler is set, so ButtonAppearance already answers with the new
    // styler's appearance.
    StylerSwitched();
    StylerChanged(0);
    Invalidate();
}

// Reached from the styler's own LetClientsGo and from Notification for each removed component, so
// it acts just on a matching pointer. If both routes report the same assigned styler, the second
// finds the reference cleared.
void TKvxTabBand::StylerGone(TComponent* Styler) {
    if (FAssignedStyler == Styler)
        UseStyler(nullptr);
    if (FInternalStyler == Styler)
        FInternalStyler = nullptr;
}

// Undoes the registrations without the switch, change and repaint calls that UseStyler makes. The
// assigned reference is cleared before the styler is called, so code that runs during the call
// sees none.
void TKvxTabBand::LeaveStylers() {
    if (FAssignedStyler)
        std::exchange(FAssignedStyler, nullptr)->UnregisterStylerClient(this);
    if (FFollowInternalStyler && FInternalStyler)
        FInternalStyler->UnregisterStylerClient(this);
    FCurrentStyler = FInternalStyler;
}

// Null without a styler; UpdateTabButtons then leaves the buttons as they are.
TGlowButtonAppearance* TKvxTabBand::ButtonAppearance() const {
    return FCurrentStyler ? FCurrentStyler->GlowButtonAppearance() : nullptr;
}

std::string TKvxTabBand::Version() const {
    return VersionText(GetVersionNr());
}

// ---- Life ------------------------------------------------------------------------------------------------

TKvxTabBand::TKvxTabBand(TComponent* AOwner)
    : TCustomControl(AOwner), TTabRow(static_cast<TControl&>(*this)),
      FOfficeHint(std::make_unique<TKvxHintInfo>()) {}

TKvxTabBand::~TKvxTabBand() = default;

// Keeps the two pointers without taking ownership. A change to the strip can move the band, so it
// goes through TabSettingsChanged, while a change to the buttons needs just a new layout.
void TKvxTabBand::AttachSettings(TTabStripSettings* Strip, TTabButtonSettings* Buttons) {
    FStrip = Strip;
    FButtons = Buttons;
    FStrip->OnChange = [this](TObject*) { TabSettingsChanged(); };
    FButtons->OnChange = [this](TObject*) { Relayout(); };
}

// The handlers hold this band's address, so they must be gone before the band is if the settings
// can still be written. The pointers themselves stay set.
void TKvxTabBand::DetachSettings() {
    if (FStrip)
        FStrip->OnChange = nullptr;
    if (FButtons)
        FButtons->OnChange = nullptr;
}

bool TKvxTabBand::Designing() const {
    return (ComponentState() & csDesigning) != 0;
}

void TKvxTabBand::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove || (ComponentState() & csDestroying))
        return;
    // Clears a reference if it is the removed component and reports whether it did.
    auto forget = [AComponent](auto*& Ref) {
        if (Ref != AComponent)
            return false;
        Ref = nullptr;
        return true;
    };
    const bool images = forget(FImages);
    // The call stands to the left of the "or" so that it runs in any case: one list may serve as
    // both normal and disabled images, and both references must go.
    if (forget(FDisabledImages) || images)
        RepaintAll();
    forget(FListMenu);
    // The band owns these buttons, so freeing one from outside is also reported here. A reference
    // left behind would make PlaceButton write to a freed button.
    forget(FCloseButton);
    forget(FListButton);
    forget(FScrollPrevButton);
    forget(FScrollNextButton);
    StylerGone(AComponent);
}

// ---- Properties ----------------------------------------------------------------------------------------

void TKvxTabBand::SetAntiAlias(TAntiAlias Value) {
    FAntiAlias = Value;
    Invalidate();
}

void TKvxTabBand::RepaintAll() {
    Invalidate();
    RepaintContent();
}

// The scroller comes first because it decides which tabs and buttons show. It also places the
// buttons, so the repaint draws the finished layout.
void TKvxTabBand::Relayout() {
    UpdateTabScroller();
    RepaintAll();
}

void TKvxTabBand::SetCloseOnTab(bool Value) {
    if (FCloseOnTab == Value)
        return;
    // A close button on the tab no longer takes its 21 pixels of the buttons area, so the room for
    // tabs changes and the scroller has to be measured again.
    FCloseOnTab = Value;
    Relayout();
}

void TKvxTabBand::SetCloseOnTabPosition(TCloseOnTabPos Value) {
    if (FCloseOnTabPosition == Value)
        return;
    FCloseOnTabPosition = Value;
    // The button just moves within its tab and the buttons area keeps its size, so the scroller is
    // not measured again.
    UpdateTabButtons();
    RepaintAll();
}

void TKvxTabBand::Follow(TComponent* Value) {
    // Without this notice a freed component would leave a dangling reference. An earlier component
    // stays followed, which is harmless because Notification clears matching references only.
    if (Value)
        Value->FreeNotification(this);
}

void TKvxTabBand::SetDisabledImages(TCustomImageList* Value) {
    FDisabledImages = Value;
    Follow(Value);
    RepaintAll();
}

void TKvxTabBand::SetImages(TCustomImageList* Value) {
    FImages = Value;
    Follow(Value);
    RepaintAll();
}

void TKvxTabBand::SetListMenu(TPopupMenu* Value) {
    FListMenu = Value;
    Follow(Value);
}

void TKvxTabBand::SetRotateTabLeftRight(bool Value) {
    if (FRotateTabLeftRight == Value)
        return;
    FRotateTabLeftRight = Value;
    Relayout();
}

void TKvxTabBand::SetShowNonSelectedTabs(bool Value) {
    FShowNonSelectedTabs = Value;
    InvalidateTab(-1);
}

void TKvxTabBand::SetTabPosition(TTabPosition Value) {
    if (FTabPosition == Value)
        return;
    FTabPosition = Value;
    BandMoved();
    Relayout();
}

// BandMoved is told before the tabs are measured, the same order that SetTabPosition and WM_SIZE
// use.
void TKvxTabBand::TabSettingsChanged() {
    BandMoved();
    UpdateTabButtons();
    Relayout();
}

// ---- State -----------------------------------------------------------------------------------------------

bool TKvxTabBand::IsTabVisible(int Index) const {
    // Visible means not hidden by its own Shown fact; a tab that is scrolled out still counts. The
    // range is tested first, so TabFacts is not asked about a bad index.
    return Index >= 0 && Index < TabCount() && TabFacts(Index).Shown;
}

int TKvxTabBand::VisibleTabCount() const {
    int n = 0;
    for (int i = 0; i < TabCount(); ++i)
        if (TabFacts(i).Shown)
            ++n;
    return n;
}

// With no active tab the button setting alone decides.
bool TKvxTabBand::ActiveTabShowsClose() const {
    const bool shows = FButtons->CloseButton();
    if (FActiveIndex >= 0 && FActiveIndex < TabCount())
        return shows && TabFacts(FActiveIndex).ShowsClose;
    return shows;
}

// Gives -1 for the nearest visible tab before the active one, 1 for the nearest after it and 0
// otherwise. With tab 3 active and tab 2 hidden, tab 1 gives -1, a visible tab 4 gives 1 and tab 2
// gives 0.
int TKvxTabBand::TabNeighbourSide(int Index) const {
    if (Index < 0 || Index >= TabCount() || Index == FActiveIndex || FActiveIndex < 0)
        return 0;
    for (int i = FActiveIndex - 1; i >= 0; --i)
        if (IsTabVisible(i)) {
            if (i == Index)
                return -1;
            break;
        }
    for (int j = FActiveIndex + 1; j < TabCount(); ++j)
        if (IsTabVisible(j))
            return j == Index ? 1 : 0;
    return 0;
}

void TKvxTabBand::ShowAndSelectTab(int Index) {
    // A left side of -1 means the tab has no place at the current scroll position. The position
    // counts visible tabs, not indexes: with tab 1 hidden, showing tab 3 asks for position 2, for
    // tabs 0 and 2, capped at the scroller's maximum.
    if (Index >= 0 && Index < TabCount() && GetTabRect(Index).Left == -1) {
        int before = 0;
        for (int i = 0; i < Index; ++i)
            if (IsTabVisible(i))
                ++before;
        FScroller.SetPosition(std::min(before, FScroller.Max()));
    }
    SelectTab(Index);
    if (HandleAllocated()) {
        const TRect band = GetTabsBandRect();
        InvalidateRect(Handle(), &band, true);
    }
}

// ---- Geometry --------------------------------------------------------------------------------------------

bool TKvxTabBand::Horizontal() const {
    return FTabPosition == tpTop || FTabPosition == tpBottom;
}

bool TKvxTabBand::RotatedSide() const {
    return !Horizontal() && FRotateTabLeftRight;
}

bool TKvxTabBand::UnrotatedSide() const {
    return !Horizontal() && !FRotateTabLeftRight;
}

bool TKvxTabBand::ButtonsShown() const {
    return FScroller.Visible() || FButtons->ListButton() || (FButtons->CloseButton() && !FCloseOnTab);
}

int TKvxTabBand::ButtonsExtent() const {
    // These sums have to agree with the offsets in the button rectangles. With everything shown,
    // the scroll buttons cover 3 to 21 and 23 to 41, the list button 44 to 62 and the close button
    // 64 to 82, within an extent of 86.
    int extent = 3;
    if (FScroller.Visible())
        extent += 41;
    if (FButtons->ListButton())
        extent += 21;
    if (FButtons->CloseButton() && !FCloseOnTab)
        extent += 21;
    return extent;
}

// The whole strip including the buttons area, which the mouse handlers test first. GetTabsRect is
// the narrower part that holds tabs.
TRect TKvxTabBand::GetTabsBandRect() const {
    TRect r = BandArea();
    const int h = FStrip->Height();
    switch (FTabPosition) {
    case tpTop:
        r.Bottom = r.Top + h;
        break;
    case tpBottom:
        r.Top = r.Bottom - h;
        break;
    case tpLeft:
        r.Right = r.Left + h;
        break;
    case tpRight:
        r.Left = r.Right - h;
        break;
    }
    return r;
}

// Tabs begin after the start margin and end where the buttons area begins. FTabOffset moves them
// inwards from the control's edge: with height 26, offset 2 and an area of 0 to 200, top tabs
// cover 2 to 28 and bottom tabs 172 to 198.
TRect TKvxTabBand::GetTabsRect() const {
    const TRect c = BandArea();
    const int h = FStrip->Height();
    const int start = FStrip->StartMargin() + BandMargin();
    const TRect buttons = GetButtonsRect();
    TRect r;
    if (Horizontal()) {
        r.Top = FTabPosition == tpTop ? c.Top + FTabOffset : c.Bottom - h - FTabOffset;
        r.Bottom = r.Top + h;
        r.Left = c.Left + start;
        r.Right = buttons.Left;
    } else {
        r.Left = FTabPosition == tpLeft ? c.Left + FTabOffset : c.Right - h - FTabOffset;
        r.Right = r.Left + h;
        r.Top = c.Top + start;
        r.Bottom = buttons.Top;
    }
    return r;
}

TRect TKvxTabBand::GetScrollButtonsRect() const {
    if (!FScroller.Visible())
        return kNoRect;
    const TRect b = GetButtonsRect();
    // One 18-pixel square, stretched below to 44 for the pair: 3 before, 18, a gap of 2, 18 and 3
    // after.
    TRect r = ButtonAt(b, FTabPosition, Horizontal() ? b.Left : b.Top);
    (Horizontal() ? r.Right : r.Bottom) += 44 - kButtonSize;
    return r;
}

TRect TKvxTabBand::GetScrollPrevButtonRect() const {
    if (!FScroller.Visible())
        return kNoRect;
    const TRect s = GetScrollButtonsRect();
    return ButtonAt(GetButtonsRect(), FTabPosition, (Horizontal() ? s.Left : s.Top) + 3);
}

TRect TKvxTabBand::GetScrollNextButtonRect() const {
    if (!FScroller.Visible())
        return kNoRect;
    const TRect p = GetScrollPrevButtonRect();
    return ButtonAt(GetButtonsRect(), FTabPosition, (Horizontal() ? p.Right : p.Bottom) + 2);
}

// The button rectangles are chained: each starts from the end of the one before, in the order
// previous, next, list, close. Changing one offset moves those that follow it.
TRect TKvxTabBand::GetListButtonRect() const {
    if (!FButtons->ListButton())
        return kNoRect;
    const TRect b = GetButtonsRect();
    if (FScroller.Visible()) {
        const TRect n = GetScrollNextButtonRect();
        return ButtonAt(b, FTabPosition, (Horizontal() ? n.Right : n.Bottom) + 3);
    }
    return ButtonAt(b, FTabPosition, (Horizontal() ? b.Left : b.Top) + 3);
}

TRect TKvxTabBand::GetCloseButtonRect() const {
    if (!FButtons->CloseButton())
        return kNoRect;
    const TRect b = GetButtonsRect();
    // A button apart from the tabs goes after the list button, else after the scroll buttons, else
    // at the start of the area.
    if (!FCloseOnTab) {
        if (FButtons->ListButton()) {
            const TRect l = GetListButtonRect();
            return ButtonAt(b, FTabPosition, (Horizontal() ? l.Right : l.Bottom) + 2);
        }
        if (FScroller.Visible()) {
            const TRect n = GetScrollNextButtonRect();
            return ButtonAt(b, FTabPosition, (Horizontal() ? n.Right : n.Bottom) + 3);
        }
        return ButtonAt(b, FTabPosition, (Horizontal() ? b.Left : b.Top) + 3);
    }
    if (FActiveIndex < 0)
        return kNoRect;
    const TRect t = GetTabRect(FActiveIndex);
    // The active tab is scrolled out, so its close button has no place either.
    if (t.Left == -1)
        return kNoRect;
    const bool left = FCloseOnTabPosition == cpLeft;
    // Keeps the button clear of a ramped tab edge. Without ramps it stays 4 pixels from either
    // end: on a top tab from 100 to 200 it covers 104 to 122 on the left or 178 to 196 on the
    // right.
    const int L = GetLeftRoundingSpace(), R = GetRightRoundingSpace();
    if (Horizontal())
        return ButtonAt(t, FTabPosition, left ? t.Left + 4 + L : t.Right - 22 - R);
    // Rotated tabs on the left side begin at the bottom and those on the right side at the top, so
    // the "left" position means the bottom end of the former and the top end of the latter.
    if (FRotateTabLeftRight) {
        if (FTabPosition == tpLeft)
            return ButtonAt(t, tpLeft, left ? t.Bottom - 22 - L : t.Top + 4 + R);
        return ButtonAt(t, tpRight, (left ? t.Top + 22 + L : t.Bottom - 4 - R) - kButtonSize);
    }
    // Upright side tabs carry the button centred across the tab.
    TRect r;
    if (left)
        r.Left = FTabPosition == tpLeft ? t.Left + 4 : t.Left + 5;
    else
        r.Left = FTabPosition == tpLeft ? t.Right - 23 : t.Right - 21;
    r.Top = t.Top + (t.Height() - kButtonSize) / 2;
    return TRect(r.Left, r.Top, r.Left + kButtonSize, r.Top + kButtonSize);
}

bool TKvxTabBand::HasPlainTabShape() const {
    return (FStrip->Shape() == tsRectangle && FStrip->Rounding() == 1) ||
           (UnrotatedSide() && FStrip->Rounding() == 1);
}

// The extra length a ramp takes at the tab's start; rounding 3 gives 11 pixels. Other shapes and
// upright side tabs need none.
int TKvxTabBand::GetLeftRoundingSpace() const {
    const TKvxTabShape s = FStrip->Shape();
    if ((s == tsLeftRamp || s == tsLeftRightRamp) && !HasPlainTabShape() && !UnrotatedSide())
        return FStrip->Rounding() * 2 + 5;
    return 0;
}

int TKvxTabBand::GetRightRoundingSpace() const {
    const TKvxTabShape s = FStrip->Shape();
    if ((s == tsRightRamp || s == tsLeftRightRamp) && !HasPlainTabShape() && !UnrotatedSide())
        return FStrip->Rounding() * 2 + 5;
    return 0;
}

// Lays the visible tabs end to end from FromIndex and gives ToIndex's rectangle, or false with R
// at -1. UseScroll leaves out the tabs scrolled away; without it the walk asks whether ToIndex
// would fit if FromIndex came first. With tabs of 60, spacing 2, a far end of 150 and no slack,
// tab 2 would end at 184 and fails from tab 0, but fits from tab 1, ending at 122.
bool TKvxTabBand::CalcTabRect(int FromIndex, int ToIndex, TRect& R, bool UseScroll) const {
    R = kNoRect;
    if (!IsTabVisible(ToIndex) || FromIndex > ToIndex || FromIndex < 0)
        return false;
    TRect a = GetTabsRect();
    const bool horz = Horizontal();
    // In this mode tabs may run on to the end of the band area instead of stopping where the
    // buttons begin.
    if (FScrollMode) {
        const TRect area = BandArea();
        (horz ? a.Right : a.Bottom) = horz ? area.Right : area.Bottom;
    }
    int p = horz ? a.Left : a.Top;
    const int farEnd = horz ? a.Right : a.Bottom;
    int k = 0;
    for (int i = FromIndex; i <= ToIndex; ++i) {
        if (!IsTabVisible(i))
            continue;
        const int l = TabExtent(i);
        // Without scrolling, one tab past the end means failure. With it, an overrun counts only
        // for the requested tab while the scroller shows, and not when the position equals its
        // index, so a first tab wider than the band still gets a rectangle.
        if (p + l > farEnd - TabEndSlack()) {
            if (!UseScroll)
                return false;
            if (FScroller.Visible() && i == ToIndex && FScroller.Position() != ToIndex)
                return false;
        }
        // A scrolled-out tab is counted but does not advance the place. If it is the requested
        // one, the loop ends and R stays at -1.
        if (UseScroll && FScroller.Visible() && k < FScroller.Position()) {
            ++k;
            continue;
        }
        if (i == ToIndex) {
            R = horz ? TRect(p, a.Top, p + l, a.Bottom) : TRect(a.Left, p, a.Right, p + l);
            return true;
        }
        p += l + FStrip->Spacing();
        ++k;
    }
    return false;
}

// The result of CalcTabRect can be dropped because R is set to -1 before anything else.
TRect TKvxTabBand::GetTabRect(int Index) const {
    TRect r;
    CalcTabRect(0, Index, r, true);
    return r;
}

// ---- Scrolling -------------------------------------------------------------------------------------------

int TKvxTabBand::CalcScrollMax(bool& Fits) {
    Fits = false;
    int last = -1;
    for (int i = TabCount() - 1; i >= 0 && last < 0; --i)
        if (IsTabVisible(i))
            last = i;
    // With no visible tab, or just the first, there is nothing to scroll. Fits stays false, and
    // UpdateTabScroller then still arrives at a maximum of 0.
    if (last <= 0)
        return 0;
    // Counts the visible tabs that must scroll out before the last one fits: hidden tabs take no room,
    // so they are not counted, and Position keeps meaning "visible tabs scrolled out".
    int count = 0;
    for (int j = 0; j < TabCount(); ++j) {
        TRect r;
        if (CalcTabRect(j, last, r, false)) {
            Fits = true;
            return count;
        }
        if (IsTabVisible(j))
            ++count;
        // Shown as soon as the last tab fails to fit, so the tries that follow measure the room
        // left beside the scroll buttons.
        FScroller.SetVisible(true);
    }
    return 0;
}

void TKvxTabBand::UpdateTabScroller() {
    if (!FStrip || !FButtons)
        return;
    // Measuring starts without scroll buttons unless they are permanent. Otherwise buttons once
    // shown would keep taking 41 pixels and could stay after the tabs fit again.
    FScrollMode = false;
    if (!FButtons->ScrollButtonsAlways())
        FScroller.SetVisible(false);
    FScroller.SetMin(0);
    bool fits = false;
    FScroller.SetMax(CalcScrollMax(fits));
    // The last tab does not fit even on its own, so the count is repeated with the longer area. If
    // that gives 0 as well, scrolling is allowed up to the last visible tab: position 4 with five
    // of them.
    if (FScroller.Max() == 0 && !fits) {
        FScrollMode = true;
        FScroller.SetMax(CalcScrollMax(fits));
        if (FScroller.Max() == 0)
            FScroller.SetMax(std::max(0, VisibleTabCount() - 1));
    } else if (fits) {
        // After a resize or removed tabs the old position may lie past the new maximum; the search
        // below needs a valid one.
        if (FScroller.Position() > FScroller.Max())
            FScroller.SetPosition(FScroller.Max());
        // The first tab shown is the Position-th visible one.
        int first = -1, seen = 0;
        for (int i = 0; i < TabCount() && first < 0; ++i)
            if (IsTabVisible(i) && seen++ == FScroller.Position())
                first = i;
        // The first tab shown has no rectangle, so it is too long for the room beside the buttons.
        // Scroll mode gives it the longer area and is dropped again if nothing is left to scroll
        // there.
        if (first >= 0 && GetTabRect(first).Right == -1 && FScroller.Position() > 0) {
            FScrollMode = true;
            FScroller.SetMax(CalcScrollMax(fits));
            if (FScroller.Max() == 0)
                FScrollMode = false;
        }
    }
    FScroller.SetVisible(FScroller.Min() < FScroller.Max() || FButtons->ScrollButtonsAlways());
    // The maximum may have been lowered by the recount in scroll mode.
    if (FScroller.Position() > FScroller.Max())
        FScroller.SetPosition(FScroller.Max());
    // Comes last, since the button rectangles depend on the scroller's visibility and position.
    UpdateTabButtons();
}

// Moves by one visible tab. The scroll buttons' enabled state is not touched here; their click
// handler refreshes it afterwards.
void TKvxTabBand::ScrollTabsBack() {
    if (!FScroller.Visible() || !FScroller.CanGoBack())
        return;
    FScroller.SetPosition(FScroller.Position() - 1);
    TabsScrolled();
}

void TKvxTabBand::ScrollTabsForward() {
    if (!FScroller.Visible() || !FScroller.CanGoForward())
        return;
    FScroller.SetPosition(FScroller.Position() + 1);
    TabsScrolled();
}

void TKvxTabBand::TabsScrolled() {
    InvalidateTab(-1);
    RepaintContent();
}

// ---- Glow buttons ----------------------------------------------------------------------------------------

TGDIPPicture* TKvxTabBand::ScrollButtonPicture(bool Next) const {
    return Next ? FButtons->ScrollButtonNextPicture() : FButtons->ScrollButtonPrevPicture();
}

TKvxGlowButton* TKvxTabBand::PlaceButton(TKvxGlowButton*& Button, TNotifyEvent Click, const TRect& R,
                                         TGDIPPicture* Picture, const std::string& Hint, bool Enabled) {
    // The button is made on the first call and updated on later ones, so Click is used just once
    // and must not depend on values that change between calls.
    if (!Button) {
        Button = new TKvxGlowButton(this);
        Button->SetParent(this);
        Button->OnClick = std::move(Click);
    }
    // Copies the styler's appearance, which UpdateTabButtons has checked for null beforehand.
    Button->Appearance()->Assign(ButtonAppearance());
    Button->SetShowHint(true);
    Button->SetBoundsRect(R);
    Button->SetPicture(Picture);
    Button->SetHint(Hint);
    Button->SetEnabled(Enabled);
    return Button;
}

void TKvxTabBand::UpdateTabButtons() {
    // At run time no buttons are made before the band is loaded, while in the designer they appear
    // at once.
    if ((!FLoaded && !Designing()) || !FButtons || !ButtonAppearance())
        return;
    auto drop = [](TKvxGlowButton*& b) {
        // The reference is emptied before the button is freed, so the removal notice that follows
        // finds nothing to clear.
        if (TKvxGlowButton* old = std::exchange(b, nullptr))
            old->Free();
    };
    const bool anyTab = VisibleTabCount() > 0;
    // A separate close button stays when the active tab cannot be closed and is merely disabled. A
    // button on the tab is removed in that case.
    if (FButtons->CloseButton() && (ActiveTabShowsClose() || !FCloseOnTab))
        PlaceButton(
            FCloseButton, [this](TObject* s) { CloseButtonClick(s); }, GetCloseButtonRect(),
            FButtons->CloseButtonPicture(), FButtons->CloseButtonHint,
            anyTab && (FCloseOnTab || ActiveTabShowsClose()));
    else
        drop(FCloseButton);
    if (FButtons->ListButton())
        PlaceButton(
            FListButton, [this](TObject*) { ListButtonClick(); }, GetListButtonRect(),
            FButtons->ListPicture(), ListButtonHint(), anyTab);
    else
        drop(FListButton);
    if (!FScroller.Visible()) {
        drop(FScrollPrevButton);
        drop(FScrollNextButton);
        return;
    }
    for (const bool forward : {false, true}) {
        TKvxGlowButton* b = PlaceButton(
            forward ? FScrollNextButton : FScrollPrevButton,
            [this, forward](TObject*) {
                // After a step the other button may become usable or this one reach its end, and a
                // close button on the active tab moves along, so all are placed again.
                forward ? ScrollTabsForward() : ScrollTabsBack();
                UpdateTabButtons();
            },
            forward ? GetScrollNextButtonRect() : GetScrollPrevButtonRect(), ScrollButtonPicture(forward),
            forward ? FButtons->ScrollButtonNextHint : FButtons->ScrollButtonPrevHint,
            forward ? FScroller.CanGoForward() : FScroller.CanGoBack());
        b->SetRepeatClick(true);
    }
}

void TKvxTabBand::PopupTabList(TPopupMenu* Menu, const TTabListClickEvent& OnClick) {
    if (!Menu || !FButtons->ListButton())
        return;
    // Rebuilt on each call, so captions, checks and hidden tabs are current.
    Menu->Items()->Clear();
    int count = 0;
    for (int i = 0; i < TabCount(); ++i) {
        const TTabFacts tab = TabFacts(i);
        if (!tab.Shown)
            continue;
        auto* item = new TMenuItem(this);
        item->SetCaption(tab.Caption);
        item->SetRadioItem(true);
        item->SetChecked(i == FActiveIndex);
        // Carries the tab's index to ListItemClick. The item's place in the menu would differ from
        // it as soon as a tab is hidden.
        item->SetTag(i);
        if (tab.ListImageIndex != -1)
            item->SetImageIndex(tab.ListImageIndex);
        item->OnClick = [this](TObject* s) { ListItemClick(s); };
        Menu->Items()->Add(item);
        ++count;
    }
    // The menu is filled by now, but without a button there is no place to open it.
    if (!FListButton)
        return;
    TRect r = GetListButtonRect();
    // Moves the rectangle from the band's coordinates to the parent's, whose ClientToScreen is
    // used next. Without a parent the shift is taken back and the band converts the point itself.
    OffsetRect(r, Left(), Top());
    TPoint p = Horizontal() ? TPoint(r.Left, r.Bottom) : TPoint(r.Right, r.Top);
    p = Parent() ? Parent()->ClientToScreen(p) : ClientToScreen(TPoint(p.X - Left(), p.Y - Top()));
    // Below bottom tabs the menu may run off the screen, so its height is estimated per item. Ten
    // items of 20 at 900 on a screen 1080 high need 1110, so the menu moves up by 200 + 18 + 4 to
    // 678, above the button.
    if (FTabPosition == tpBottom) {
        const int menuH = GetSystemMetrics(SM_CYMENU) * count;
        if (Screen && menuH + p.Y + 10 > Screen->Height())
            p.Y -= menuH + FListButton->Height() + 4;
    }
    // A handler takes the place of the popup and gets the screen point for showing the filled menu
    // itself.
    if (OnClick)
        OnClick(this, p.X, p.Y);
    else
        Menu->Popup(p.X, p.Y);
}

void TKvxTabBand::ListItemClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    // Tabs may have gone since the menu was filled, so the stored index is tested again.
    if (item && item->Tag() >= 0 && item->Tag() < TabCount())
        ShowAndSelectTab(static_cast<int>(item->Tag()));
}

void TKvxTabBand::DrawButtonsFrame(TColor Border) {
    if (!ButtonsShown())
        return;
    TCanvas& canvas = *Canvas();
    const TRect b = GetButtonsRect();
    canvas.Pen()->SetColor(Border);
    canvas.Brush()->SetStyle(bsClear);
    canvas.RoundRect(b.Left, b.Top, b.Right, b.Bottom, 5, 5);
}

TKvxTabBand::TTabImage TKvxTabBand::TabImage(TGDIPPicture* Picture, TGDIPPicture* DisabledPicture,
                                             bool Enabled, int ImageIndex, bool EnabledLook) const {
    TTabImage image;
    // The disabled picture is used just for a disabled tab that has one; otherwise the normal
    // picture serves both.
    TGDIPPicture* pic = Enabled || DisabledPicture->Empty() ? Picture : DisabledPicture;
    // A picture comes before the image list. An empty one, or one that cannot be measured, falls
    // through to the list.
    if (!pic->Empty() && pic->MeasureImage()) {
        image.Picture = pic;
        image.Width = pic->Width();
        image.Height = pic->Height();
    } else if ((FImages || FDisabledImages) && ImageIndex >= 0) {
        if (Enabled) {
            image.List = FImages;
            image.ListEnabled = EnabledLook;
        } else if (FDisabledImages) {
            image.List = FDisabledImages;
        } else {
            // Without a list of disabled images the normal one is used and marked to be drawn
            // disabled.
            image.List = FImages;
            image.ListEnabled = false;
        }
        if (image.List) {
            image.Width = image.List->Width();
            image.Height = image.List->Height();
        }
    }
    return image;
}

TSize TKvxTabBand::MeasureCaption(const std::string& Caption, TFont* Font) const {
    if (Caption.empty())
        return TSize(0, 0);
    // A one-pixel bitmap lends its canvas for measuring, so no window is needed. It is made on
    // first use and kept.
    if (!FMeasureBitmap) {
        FMeasureBitmap = std::make_unique<TBitmap>();
        FMeasureBitmap->SetSize(1, 1);
    }
    TCanvas* canvas = FMeasureBitmap->Canvas();
    canvas->Font()->Assign(Font);
    TRect r(0, 0, 1000, 100);
    // DT_CALCRECT draws nothing and replaces the generous starting rectangle with the size of the
    // text.
    canvas->TextRect(r, Caption, DT_CALCRECT | DT_SINGLELINE);
    return TSize(r.Width(), r.Height());
}

// Moves the edge where the caption begins past the ramp: the left edge of horizontal tabs, the
// bottom of rotated left tabs and the top of rotated right ones. Upright side tabs stay as they
// are.
void TKvxTabBand::SkipRoundedStart(TRect& R) const {
    const int s = GetLeftRoundingSpace();
    if (Horizontal())
        R.Left += s;
    else if (RotatedSide() && FTabPosition == tpLeft)
        R.Bottom -= s;
    else if (RotatedSide())
        R.Top += s;
}

// Uses the same starting edges as SkipRoundedStart. HorizontalExtra counts for top and bottom tabs
// alone, and upright tabs on the right side get 3 pixels more.
void TKvxTabBand::SkipLeftMargin(TRect& Content, int HorizontalExtra) const {
    const int lm = FStrip->LeftMargin();
    if (Horizontal())
        Content.Left += lm + HorizontalExtra;
    else if (FTabPosition == tpLeft)
        (FRotateTabLeftRight ? Content.Bottom -= lm : Content.Left += lm);
    else
        (FRotateTabLeftRight ? Content.Top += lm : Content.Left += lm + 3);
}

void TKvxTabBand::ReserveCloseRoom(TRect& Content, bool Active, bool ShowsClose) const {
    if (!FButtons->CloseButton() || !FCloseOnTab || !ShowsClose)
        return;
    // An inactive tab keeps half the room; the active one all of it, on the button's side.
    const int room = Active ? (FCloseOnTabPosition == cpLeft ? 22 : 0) : 11;
    // An active tab with its button on the right needs nothing here, because just the start of the
    // content moves. Upright side tabs give way only while active, by 22 pixels on the left side
    // and 23 on the right.
    if (room == 0)
        return;
    if (Horizontal())
        Content.Left += room;
    else if (RotatedSide())
        (FTabPosition == tpLeft ? Content.Bottom -= room : Content.Top += room);
    else if (Active)
        Content.Left += FTabPosition == tpRight ? room + 1 : room;
}

// ---- Mouse -----------------------------------------------------------------------------------------------

void TKvxTabBand::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // Cleared before the tests, so a press beside the tabs leaves no tab marked as pressed.
    FDownTabIndex = -1;
    if (!GetTabsBandRect().Contains(TPoint(X, Y)))
        return;
    const int i = TabAtPos(X, Y);
    if (i < 0)
        return;
    // The choice yields a copy of the event, kept alive to the end of this method, so a handler
    // that reassigns the event does not disturb the call. The click below refers to that copy and
    // must not be run later. Other mouse buttons get an empty event.
    const TTabClickEvent& handler = Button == mbLeft    ? OnTabClick
                                    : Button == mbRight ? OnTabRightClick
                                                        : TTabClickEvent();
    std::function<void()> click;
    if (handler)
        click = [&handler, this, i] { handler(this, i); };
    const int pressed = ClickTab(i, click);
    // Selecting may have run handlers of its own that took tabs away.
    if (pressed >= 0 && pressed < TabCount())
        TabPressed(Button, pressed);
}

void TKvxTabBand::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    ClearPress();
}

void TKvxTabBand::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (Designing())
        return;
    if (!GetTabsBandRect().Contains(TPoint(X, Y))) {
        BandLeft();
        return;
    }
    // The index is negative between tabs, so HoverTab also hears that the mouse is on no tab.
    HoverTab(TabAtPos(X, Y));
}

void TKvxTabBand::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SIZE:
        // The inherited handling goes first so that the band is measured at its new size.
        TCustomControl::WndProc(Message);
        BandMoved();
        UpdateTabScroller();
        return;
    case WM_LBUTTONDBLCLK: {
        TCustomControl::WndProc(Message);
        // The coordinates are signed 16-bit halves. Without the cast a position of -1 would read
        // as 65535.
        const int x = static_cast<int16_t>(Message.LParamLo()), y = static_cast<int16_t>(Message.LParamHi());
        if (GetTabsBandRect().Contains(TPoint(x, y))) {
            const int i = TabAtPos(x, y);
            if (i >= 0 && OnTabDblClick)
                OnTabDblClick(this, i);
        }
        return;
    }
    case CM_MOUSELEAVE:
        TCustomControl::WndProc(Message);
        FHintTabIndex = -1;
        // The leave message also comes when the mouse moves onto a child button lying on a tab.
        // The hover is ended only if the cursor is really off the tabs.
        if (!Designing() && !CursorOnTabs(GetTabsRect(), FTabPosition))
            LeaveTabs();
        return;
    case CM_DESIGNHITTEST:
        if (Designing()) {
            const int x = static_cast<int16_t>(Message.LParamLo()),
                      y = static_cast<int16_t>(Message.LParamHi());
            // The high bit of GetAsyncKeyState tells that the left button is down at this moment.
            const bool held = !DesignHitNeedsButton() || (GetAsyncKeyState(VK_LBUTTON) & 0x8000);
            if (GetTabsRect().Contains(TPoint(x, y)) && held && TabAtPos(x, y) >= 0) {
                // A result of 1 hands the mouse to the control instead of the designer, so tabs
                // can be clicked while designing. Elsewhere the default handling applies.
                Message.Result = 1;
                return;
            }
        }
        break;
    case CM_DIALOGCHAR:
        for (int i = 0; i < TabCount(); ++i)
            if (IsAccel(static_cast<char32_t>(Message.WParam), TabFacts(i).Caption) && TabFacts(i).Shown &&
                CanFocus()) {
                // The first shown tab whose caption has the typed accelerator wins, and the result
                // of 1 marks the character as used. If the band cannot take focus, the character
                // goes on to the inherited handling.
                ShowAndSelectTab(i);
                Message.Result = 1;
                return;
            }
        break;
    default:
        break;
    }
    TCustomControl::WndProc(Message);
}

} // namespace ui::tabpaint
