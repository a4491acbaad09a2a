/*
 * Implements a toolbar that docks in a panel, floats in a window of its own or sits freely on
 * another parent, and lays its child controls out in a line. SetParent picks the state from the
 * type of the new parent, and most layout work ends in ArrangeControls, which places the children
 * and can then resize the bar through UpdateToolBarSize. FOrderedControls holds the screen order,
 * FArrangeOrder the priority for staying visible, and FOverflowControls whatever a docked bar has
 * no room for; UpdateOverflow moves controls between bar and overflow. FArranging, FInternalResize
 * and FReparenting mark changes the toolbar makes itself, so that its own message and resize
 * handlers do not answer them as outside changes. The last part publishes the properties and
 * registers the classes that a stored layout can name.
 */
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarCustomizer.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/KvxMenus.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/toolbars/KvxCompactWindow.h"
#include "ui/toolbars/KvxFloatingWindow.h"

namespace ui {

using namespace toolbar;
using plat::TControl;
using plat::TRect;

PLAT_CLASS_INFO(TKvxCustomToolBar, plat::TCustomControl)
PLAT_CLASS_INFO(TKvxToolBarButtonDrawPosition, toolbar::TToolBarRecord)
PLAT_CLASS_INFO_CREATABLE(TKvxToolBar, TKvxCustomToolBar)

TKvxCustomToolBar::TKvxCustomToolBar(plat::TComponent* AOwner)
    : TCustomControl(AOwner), FPersistence(std::make_unique<TPersistence>(this)),
      FCompactPicture(std::make_unique<TGDIPPicture>()), FOfficeHint(std::make_unique<TKvxHintInfo>()),
      FOptionPicture(std::make_unique<TGDIPPicture>()),
      FOptionDisabledPicture(std::make_unique<TGDIPPicture>()),
      FCaptionFont(std::make_unique<plat::TFont>()) {
    // The pictures and the font belong to the toolbar through unique pointers, so the captured
    // this does not have to outlive the toolbar.
    FCompactPicture->OnChange = [this](plat::TObject*) { CompactPictureChanged(); };
    FOptionPicture->OnChange = [this](plat::TObject*) { Invalidate(); };
    FOptionDisabledPicture->OnChange = [this](plat::TObject*) { Invalidate(); };
    // The floating caption is part of the kept background.
    FCaptionFont->OnChange = [this](plat::TObject*) {
        BackgroundChanged();
        Invalidate();
    };
    SetControlStyle((ControlStyle() | plat::csAcceptsControls) & ~plat::csOpaque);
    // The internal styler is the fall-back that FCurrentStyler points to whenever no other styler
    // is chosen. FCurrentStyler is therefore set from here on, and GripDrawn and StylerChanged use
    // it without a null test.
    FInternalStyler = new TCustomKvxToolBarStyler(this);
    FInternalStyler->SetName("InternalStyler");
    FInternalStyler->RegisterStylerClient(this);
    FCurrentStyler = FInternalStyler;
    FPersistence->SetSection("UnDockedKvxToolBars");
    SetShowHint(true);
    SetDoubleBuffered(true);
    // Calls the base version directly, which leaves out the docking step of SetBounds while the
    // object is still being built. The height of 26 is also the least thickness that
    // UpdateToolBarSize and ComputeRowSize work with.
    TCustomControl::SetBounds(0, 0, 185, 26);
    Constraints()->SetMinWidth(FMinLength);
}

TKvxCustomToolBar::~TKvxCustomToolBar() {
    if (FMenu)
        FMenu->RemoveChangeListener(this);
    if (FMenuMode)
        TKvxCustomToolBar::ExitMenuMode();
    FMDIFilter.Remove();
    FMDIClientFilter.Remove();
    FFormKeyFilter.Remove();
    // Items lent to an open menu go back to their menu before the temporary popup is freed with us.
    ClearTemporaryMenu();
    // A styler that was freed earlier has already been cleared from this pointer by
    // StylerDestroyed or Notification, so a value left here still has a client entry to give back.
    if (FToolBarStyler)
        FToolBarStyler->UnregisterStylerClient(this);
    if (FDockPanel)
        FDockPanel->RemoveToolBar(this);
}

std::string TKvxCustomToolBar::Version() const {
    return VersionText(PackVersion(3, 1, 1, 0));
}

bool TKvxCustomToolBar::Loading() const {
    return ComponentState() & plat::csLoading;
}

bool TKvxCustomToolBar::Designing() const {
    return ComponentState() & plat::csDesigning;
}

bool TKvxCustomToolBar::DockLoading() const {
    return Loading();
}

// ---- Docking ----

void TKvxCustomToolBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // A size asked for from outside goes past the dock panel first, whereas one made under
    // FInternalResize does not. Docked() has to be tested before FDockPanel is read, because a
    // floating or placed toolbar has no panel to ask.
    if (!FInternalResize && Docked() && Visible() && !(FDockPanel->ComponentState() & plat::csLoading))
        FDockPanel->AdjustToolBarBounds(this, ALeft, ATop, AWidth, AHeight);
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Goes straight to the base setter, so a position that has already been settled is not handed to
// AdjustToolBarBounds again, whatever FInternalResize says.
void TKvxCustomToolBar::SetDockBounds(int Left, int Top, int Width, int Height) {
    TCustomControl::SetBounds(Left, Top, Width, Height);
}

// Packs the limits into a rectangle: Left and Top are the minimum width and height, Right and
// Bottom the maximum width and height. SetPosition relies on this order to swap the axes. Limits
// of 30 x 26 to 200 x 26 give (30, 26, 200, 26), which it passes on as (26, 30, 26, 200).
TRect TKvxCustomToolBar::DockConstraints() const {
    const plat::TSizeConstraints* c = Constraints();
    return TRect(c->MinWidth(), c->MinHeight(), c->MaxWidth(), c->MaxHeight());
}

void TKvxCustomToolBar::SetDockConstraints(int MinWidth, int MinHeight, int MaxWidth, int MaxHeight) {
    plat::TSizeConstraints* c = Constraints();
    // Maximum first: a minimum above the old maximum would otherwise be cut back.
    c->SetMaxWidth(MaxWidth);
    c->SetMaxHeight(MaxHeight);
    c->SetMinWidth(MinWidth);
    c->SetMinHeight(MinHeight);
}

void TKvxCustomToolBar::SetDockPanel(TKvxDockPanel* Value) {
    // FDockPanel follows the present panel, null included, while FLastDockPanel keeps the last
    // real one, so that a floating toolbar can still take its styler from there. The early return
    // also avoids asking the same panel for a free notification twice in a row.
    FDockPanel = Value;
    if (!Value || Value == FLastDockPanel)
        return;
    // A floating toolbar outlives the panel it came from; closing or dragging it must not go back there.
    FLastDockPanel = Value;
    Value->FreeNotification(this);
}

// Moves the toolbar to another parent and derives its state from that parent's type: a dock panel
// makes it docked, a TFloatingWindow floating, and any other parent placed. With a null parent
// this method leaves FState as it was, so the next call can still tell where the toolbar came
// from.
void TKvxCustomToolBar::SetParent(plat::TWinControl* AParent) {
    plat::TWinControl* old = Parent();
    if (old == AParent) {
        TCustomControl::SetParent(AParent);
        return;
    }
    if (!Loading() && !Designing())
        HideOptionWindow();
    auto* panel = dynamic_cast<TKvxDockPanel*>(AParent);
    // A panel that cannot take the toolbar leaves it where it is.
    if (panel && !Loading() && !CanDockOn(panel))
        return;
    // Kept for two later steps: recognising a floating toolbar that comes back to a panel, and
    // putting FState back when AddToolBar answers with a negative index.
    const TToolBarState previous = FState;
    // The old panel lets go before the parent changes, so the toolbar is not listed in two panels
    // at once.
    if (auto* from = dynamic_cast<TKvxDockPanel*>(old)) {
        from->RemoveToolBar(this);
        FDockPanel = nullptr;
    }
    if (panel && previous == tbsFloating) {
        // Handle() is asked for only when a window exists, since without one there can be no timer
        // to stop. The flag is cleared in both cases.
        if (FFloatingTimer && HandleAllocated())
            plat::KillTimer(Handle(), kFloatingTimerId);
        FFloatingTimer = false;
        // A floating toolbar can be several rows high, but a docked one takes a single row. The
        // height limits are lifted first because they would otherwise hold the bar at its old
        // height when FRowSize is applied.
        if (Horizontal()) {
            Constraints()->SetMinHeight(0);
            Constraints()->SetMaxHeight(0);
            plat::TemporaryChange<bool> resizing(FInternalResize, true);
            TCustomControl::SetBounds(Left(), Top(), Width(), FRowSize);
        }
    }
    TCustomControl::SetParent(AParent);
    // Grip, caption and corners all depend on where the toolbar lives.
    BackgroundChanged();
    Invalidate();
    if (panel) {
        // The state is set before the panel takes the toolbar in, so anything AddToolBar asks of
        // it already sees a docked one. On a refusal the old state returns, and the styler change,
        // the arranging and the OnDocked event are skipped.
        FState = tbsDocked;
        if (panel->AddToolBar(this) < 0 && !Loading()) {
            FState = previous;
            return;
        }
        // Null does not mean "no styler" here: with FParentStyler set, SetToolBarStyler looks the
        // styler up again and finds that of the new panel.
        if (FParentStyler)
            SetToolBarStyler(nullptr);
        if (FFloatingWindow && FFloatingWindow->Visible())
            FFloatingWindow->Hide();
        ArrangeControls(true);
        if (!Loading() && OnDocked)
            OnDocked(this, panel);
    } else if (dynamic_cast<TFloatingWindow*>(AParent)) {
        FState = tbsFloating;
        // Floating windows hold their controls in horizontal rows, so a toolbar that comes from a
        // side panel is turned before it is arranged.
        if (!Horizontal())
            SetPosition(daTop);
        ArrangeControls(true);
        if (!Loading() && OnUnDocked)
            OnUnDocked(this);
    } else if (AParent) {
        FState = tbsPlaced;
        ArrangeControls(true);
    }
}

// Changes the side the toolbar lies on. When that also changes its axis, the order is fixed: swap
// limits and sides, let the controls adapt, open the bar to its full length, then arrange.
void TKvxCustomToolBar::SetPosition(TDockAlign Value) {
    if (Value == FPosition)
        return;
    BackgroundChanged();
    // Has to be worked out before FPosition changes, since Horizontal() answers for the present
    // side. Going from daTop to daBottom keeps the axis and counts as no turn. A toolbar being
    // loaded is not turned either, because its stored size already fits its position.
    const bool turned = toolbar::IsHorizontal(Value) != Horizontal() && !Loading();
    FPosition = Value;
    // A toolbar that turns swaps its sides before its controls size themselves across it; otherwise
    // they would take the old length as their thickness and keep the toolbar as long as it was.
    plat::TemporaryChange<bool> positioning(FInternalResize, FInternalResize || turned);
    // A bar of 300 x 26 becomes 26 x 300 here. The base SetBounds is used because the panel must
    // not adjust this half-finished size.
    if (turned) {
        // The sides are taken before the swapped constraints clamp them.
        const int width = Width(), height = Height();
        const TRect k = DockConstraints();
        SetDockConstraints(k.Top, k.Left, k.Bottom, k.Right);
        TCustomControl::SetBounds(Left(), Top(), height, width);
    }
    for (TControl* c : FOrderedControls)
        if (auto* tc = dynamic_cast<TKvxCustomToolBarControl*>(c))
            tc->SetPosition(Value);
    // The controls may have changed size while turning. Opening the bar to FFullLength, as last
    // computed, gives them room along the new axis before ArrangeControls settles the final
    // length.
    if (turned) {
        if (Horizontal())
            TCustomControl::SetBounds(Left(), Top(), FFullLength, Height());
        else
            TCustomControl::SetBounds(Left(), Top(), Width(), FFullLength);
    }
    ArrangeControls(true);
    Invalidate();
}

void TKvxCustomToolBar::SetFullSize(bool Value) {
    if (Value == FFullSize)
        return;
    BackgroundChanged();
    FFullSize = Value;
    // A full-size toolbar keeps nothing in the overflow, so the controls come back first and a
    // docked bar then leaves its new length to the panel. Only switching the option off arranges
    // the controls from here.
    if (Value) {
        RestoreOverflow();
        if (Docked())
            FDockPanel->ToolBarFullSizeChanged(this);
    } else {
        ArrangeControls(true);
    }
    Invalidate();
}

// ---- Styler ----

void TKvxCustomToolBar::SetToolBarStyler(TCustomKvxToolBarStyler* Value) {
    // A repeated null is let through on purpose of the look-up below: with FParentStyler set it
    // means "find the parent's styler again", and that one may have changed since the last call.
    if (Value == FToolBarStyler && Value)
        return;
    if (FToolBarStyler && FToolBarStyler != FInternalStyler) {
        FToolBarStyler->UnregisterStylerClient(this);
        FToolBarStyler->RemoveFreeNotification(this);
    }
    FToolBarStyler = Value;
    // With FParentStyler set, the last dock panel's styler wins even over a given Value, and a
    // page's styler is used when Value is null. A panel styler that is already being destroyed is
    // passed over, because registering with it would leave a dead pointer behind.
    if (FParentStyler && FLastDockPanel && FLastDockPanel->CurrentStyler() &&
        !(FLastDockPanel->CurrentStyler()->ComponentState() & plat::csDestroying))
        FToolBarStyler = FLastDockPanel->CurrentStyler();
    if (FParentStyler && !Value)
        if (TCustomKvxToolBarStyler* page = PageParentStyler())
            FToolBarStyler = page;
    BackgroundChanged();
    if (FToolBarStyler) {
        FCurrentStyler = FToolBarStyler;
        FToolBarStyler->RegisterStylerClient(this);
        FToolBarStyler->FreeNotification(this);
    } else {
        FCurrentStyler = FInternalStyler;
    }
    if (Parent()) {
        for (TControl* c : FOrderedControls)
            if (auto* b = dynamic_cast<TKvxCustomToolBarButton*>(c))
                b->CalcButtonSize();
        ApplyStylerToControls();
    }
    Invalidate();
}

void TKvxCustomToolBar::SetParentStyler(bool Value) {
    // Setting true again is not a no-op: it makes the toolbar pick up the parent's styler afresh.
    // Setting false drops whatever styler was taken and ends at the internal one.
    if (!Value && Value == FParentStyler)
        return;
    FParentStyler = Value;
    SetToolBarStyler(nullptr);
}

void TKvxCustomToolBar::StylerDestroyed(TCustomKvxToolBarStyler* Styler) {
    if (Styler != FToolBarStyler)
        return;
    // Its clients list is being emptied: no unregistering, only the fall-back.
    FToolBarStyler = nullptr;
    FCurrentStyler = FInternalStyler;
    BackgroundChanged();
    if (FLastDockPanel && FLastDockPanel->CurrentStyler() == Styler)
        FLastDockPanel = FDockPanel && FDockPanel->CurrentStyler() != Styler ? FDockPanel : FLastDockPanel;
    Invalidate();
}

void TKvxCustomToolBar::ApplyStylerToControls() {
    if (!FCurrentStyler)
        return;
    // Glow buttons take their appearance from any styler. A named style is handed on only when the
    // styler is itself styleable and its child style is not tsCustom, since a custom look has no
    // style value to pass to the children.
    auto* styleable = dynamic_cast<IStyleable*>(FCurrentStyler);
    for (TControl* c : FOrderedControls) {
        if (auto* glow = dynamic_cast<TKvxGlowButton*>(c))
            glow->SetAppearance(FCurrentStyler->GlowButtonAppearance());
        if (styleable && FCurrentStyler->ChildStyle() != tsCustom)
            if (auto* s = dynamic_cast<IStyleable*>(c))
                s->ApplyStyle(FCurrentStyler->ChildStyle());
    }
}

void TKvxCustomToolBar::StylerChanged(int Code) {
    BackgroundChanged();
    if (Code == scGlowButtons)
        RefreshCompactButton();
    SetColor(FCurrentStyler->Color()->Color());
    switch (Code) {
    case scColors:
    case scGlowButtons:
        ApplyStylerToControls();
        break;
    // The grip sets the offset at which the first control starts, so changing it shifts the whole
    // line and can push the last controls past the end, or make room for some again.
    case scDragGrip:
        ArrangeControls(true);
        UpdateOverflow();
        break;
    case scMenuStyler:
        if (!Loading())
            for (TControl* c : FOrderedControls)
                if (auto* b = dynamic_cast<TKvxToolBarMenuButton*>(c))
                    b->CalcButtonSize();
        break;
    default:
        break;
    }
    Invalidate();
}

// The section is left out, so the toolbar keeps the one set in its constructor and its entries
// stay apart from those of the panel it copies from.
void TKvxCustomToolBar::CopyDockPersistence(const TPersistence* From) {
    FPersistence->SetEnabled(From->Enabled());
    FPersistence->SetKey(From->Key());
    FPersistence->SetLocation(From->Location());
}

// ---- Settings ----

void TKvxCustomToolBar::SetShowCaption(bool Value) {
    if (Value == FShowCaption)
        return;
    // The background is kept between paints and includes the caption, so a change to the caption
    // has to mark it as out of date as well as ask for a repaint.
    BackgroundChanged();
    FShowCaption = Value;
    ArrangeControls(true);
    Invalidate();
}

void TKvxCustomToolBar::SetCaptionHeight(int Value) {
    if (Value == FCaptionHeight)
        return;
    BackgroundChanged();
    FCaptionHeight = Value;
    if (FShowCaption)
        ArrangeControls(true);
    Invalidate();
}

void TKvxCustomToolBar::SetCaptionPosition(TCaptionPosition Value) {
    if (Value == FCaptionPosition)
        return;
    BackgroundChanged();
    FCaptionPosition = Value;
    if (FShowCaption)
        ArrangeControls(true);
    Invalidate();
}

void TKvxCustomToolBar::SetCaptionAlignment(plat::TAlignment Value) {
    if (Value == FCaptionAlignment)
        return;
    FCaptionAlignment = Value;
    BackgroundChanged();
    Invalidate();
}

void TKvxCustomToolBar::SetShowOptionIndicator(bool Value) {
    if (Value == FShowOptionIndicator)
        return;
    FShowOptionIndicator = Value;
    Invalidate();
}

void TKvxCustomToolBar::SetAntiAlias(TAntiAlias Value) {
    if (Value == FAntiAlias)
        return;
    FAntiAlias = Value;
    Invalidate();
}

void TKvxCustomToolBar::SetShowRightHandle(bool Value) {
    if (Value == FShowRightHandle)
        return;
    BackgroundChanged();
    FShowRightHandle = Value;
    // This is the space reserved at the end of the bar: 14 with the handle, 4 as a plain margin.
    // UpdateToolBarSize and UpdateOverflow both subtract or add it, so the controls and then the
    // whole row have to be arranged again.
    FRightHandleSize = Value ? 14 : 4;
    ArrangeControls(true);
    if (Docked() && FRowIndex >= 0 && FRowIndex < FDockPanel->RowCount())
        FDockPanel->Rows()->Rows(FRowIndex)->ArrangeRow();
    Invalidate();
}

void TKvxCustomToolBar::SetAutoArrangeButtons(bool Value) {
    if (Value == FAutoArrangeButtons)
        return;
    FAutoArrangeButtons = Value;
    // Switching it off resets the priorities to the screen order, so from then on the controls
    // nearest the end of the bar overflow first. While it is on, PromoteOverflowButton keeps
    // moving used controls to the front of that list.
    if (!Value && !Loading())
        FArrangeOrder = FOrderedControls;
}

bool TKvxCustomToolBar::FreelyPlaced() const {
    // The parent is checked too, because FState can say placed under a dock panel, for instance
    // after SetParent has restored it when the panel refused the toolbar.
    return FState == tbsPlaced && !dynamic_cast<TKvxDockPanel*>(Parent());
}

void TKvxCustomToolBar::SetAutoSize(bool Value) {
    if (Value == FAutoSizeBar)
        return;
    // Docked and floating toolbars are sized by their row or window; a stored layout is taken as it is.
    if (!Value && !Loading() && !FreelyPlaced())
        return;
    FAutoSizeBar = Value;
    // UpdateToolBarSize sets these limits while automatic sizing is on. Zero means no limit, so
    // clearing them lets the bar take any size again.
    if (!Value) {
        plat::TSizeConstraints* k = Constraints();
        k->SetMinWidth(0);
        k->SetMaxWidth(0);
        k->SetMinHeight(0);
        k->SetMaxHeight(0);
    }
    ArrangeControls(true);
}

void TKvxCustomToolBar::SetAutoPositionControls(bool Value) {
    if (Value == FAutoPositionControls)
        return;
    if (!Value && !Loading() && !FreelyPlaced())
        return;
    FAutoPositionControls = Value;
    // Automatic sizing measures the positions that automatic placing produces, so it cannot stay
    // on without it and is switched off along with it.
    if (Value)
        ArrangeControls(true);
    else
        SetAutoSize(false);
}

plat::TControl* TKvxCustomToolBar::ToolBarControl(int Index) const {
    // The index counts in screen order and includes controls that are in the overflow, which makes
    // it differ from the index that Controls() takes.
    if (Index < 0 || Index >= ToolBarControlCount())
        return nullptr;
    return FOrderedControls[Index];
}

// To is the place in the list once the control has been taken out: moving 0 to 2 in A B C D gives
// B C A D. FArrangeOrder stays as it is, so a moved control keeps its priority when space runs
// short.
void TKvxCustomToolBar::MoveToolBarControl(int From, int To) {
    const int n = ToolBarControlCount();
    if (From < 0 || From >= n || To < 0 || To >= n || From == To)
        return;
    plat::TControl* c = FOrderedControls[From];
    FOrderedControls.erase(FOrderedControls.begin() + From);
    FOrderedControls.insert(FOrderedControls.begin() + To, c);
    ArrangeControls(true);
}

void TKvxCustomToolBar::SetImages(plat::TCustomImageList* Value) {
    if (Value == FImages)
        return;
    plat::TCustomImageList* old = FImages;
    if (old)
        old->RemoveFreeNotification(this);
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    // Going from images 16 high to images 24 high makes a horizontal bar 8 higher, and removing
    // the list takes the full old height off again. The first list ever set changes nothing here,
    // as there is no old size to compare with.
    if (old && !Loading()) {
        // The thickness follows the change of image size.
        const int delta =
            Value ? (Horizontal() ? Value->Height() - old->Height() : Value->Width() - old->Width())
                  : -(Horizontal() ? old->Height() : old->Width());
        if (Horizontal())
            SetHeight(Height() + delta);
        else
            SetWidth(Width() + delta);
    }
    for (TControl* c : FOrderedControls)
        if (auto* tc = dynamic_cast<TKvxCustomToolBarControl*>(c))
            tc->CalcSize();
    ArrangeControls(true);
    Invalidate();
}

void TKvxCustomToolBar::SetDisabledImages(plat::TCustomImageList* Value) {
    if (Value == FDisabledImages)
        return;
    if (FDisabledImages)
        FDisabledImages->RemoveFreeNotification(this);
    FDisabledImages = Value;
    if (Value)
        Value->FreeNotification(this);
    // A disabled image may differ in size from the normal one.
    for (TControl* c : FOrderedControls)
        if (auto* item = dynamic_cast<TKvxCustomToolBarControl*>(c))
            item->CalcSize();
    Invalidate();
}

void TKvxCustomToolBar::SetCompactImageIndex(int Value) {
    if (Value == FCompactImageIndex)
        return;
    FCompactImageIndex = Value;
    Invalidate();
}

void TKvxCustomToolBar::ReadjustButtons(bool MenuButtonsOnly) {
    for (TControl* c : FOrderedControls) {
        auto* button = MenuButtonsOnly ? dynamic_cast<TKvxToolBarMenuButton*>(c)
                                       : dynamic_cast<TKvxCustomToolBarButton*>(c);
        if (button)
            button->CalcSize();
    }
}

// ---- Life cycle ----

void TKvxCustomToolBar::CreateWnd() {
    plat::TCustomControl::CreateWnd();
    // The form's window is made before its children's, so the menu's keys can be hooked on it now.
    if (FMenu)
        HookFormKeys();
}

void TKvxCustomToolBar::Loaded() {
    // The base call comes first because it ends the loading state, and ArrangeControls does
    // nothing while Loading() is true. The lists are then rebuilt from the stored positions, since
    // the order in which the children were read need not be their order on screen.
    TCustomControl::Loaded();
    RebuildControlLists();
    ArrangeControls(true);
    FLoadedFlag = true;
    if (OnPagerPage())
        DetectRowTops();
    HookFormKeys();
    // The hook on the form could not be set while loading.
    if (std::exchange(FAutoMDIButtons, false))
        SetAutoMDIButtons(true);
    if (FPersistence->Enabled() && !Designing())
        LoadFloatingState();
}

void TKvxCustomToolBar::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    // The checks down to the early return only drop pointers to components that are going away, so
    // they run even while the toolbar is being destroyed itself. Its destructor still reads some
    // of these pointers.
    if (Operation == plat::opRemove && AComponent == FFloatingWindow)
        FFloatingWindow = nullptr;
    if (Operation == plat::opRemove && AComponent == FLastDockPanel)
        FLastDockPanel = nullptr;
    if (Operation == plat::opRemove && AComponent == FHostForm)
        FHostForm = nullptr;
    if (Operation == plat::opRemove)
        CompactPartRemoved(AComponent);
    // A styler that goes while the toolbar is going too (a dock panel's styler freed in the same
    // teardown) must not stay behind for the destructor to unregister from.
    if (Operation == plat::opRemove && AComponent == FToolBarStyler &&
        (ComponentState() & plat::csDestroying)) {
        FToolBarStyler = nullptr;
        FCurrentStyler = FInternalStyler;
    }
    // What follows touches the child buttons, repaints or arranges again, and a toolbar in its own
    // teardown must not do that.
    if (Operation != plat::opRemove || (ComponentState() & plat::csDestroying))
        return;
    MenuBarNotification(AComponent);
    if (AComponent == FCustomizer)
        FCustomizer = nullptr;
    if (AComponent == FImages) {
        FImages = nullptr;
        // The indexes pointed into the list that went; the buttons would show another list's images.
        for (TControl* c : FOrderedControls)
            if (auto* b = dynamic_cast<TKvxCustomToolBarButton*>(c))
                b->SetImageIndex(-1);
        Invalidate();
    }
    if (AComponent == FDisabledImages) {
        FDisabledImages = nullptr;
        Invalidate();
    }
    if (AComponent == FHotButton)
        FHotButton = nullptr;
    if (AComponent == FToolBarStyler) {
        FToolBarStyler = nullptr;
        FCurrentStyler = FInternalStyler;
        BackgroundChanged();
        Invalidate();
    }
    // A control in the overflow may have another parent at the moment, in which case no
    // control-change message about it reaches the toolbar. This is where its removal is noticed.
    if (auto* c = dynamic_cast<TControl*>(AComponent))
        if (IndexOfControl(c) >= 0 || InOverflow(c))
            ControlRemoved(c);
}

void TKvxCustomToolBar::Dispatch(plat::TMessage& Message) {
    // The menu bar and the page handling see each message first, and an answer of true means that
    // it is used up.
    if (MenuBarDispatch(Message) || PageDispatch(Message))
        return;
    switch (Message.Msg) {
    case plat::WM_SETFOCUS:
        TCustomControl::Dispatch(Message);
        // The toolbar itself takes no typing: the focus goes on to its first control that can have it.
        if (plat::TWinControl* first = FirstFocusableControl(true))
            first->SetFocus();
        return;
    // WParam is the child and LParam tells whether it came or went. While FReparenting is set the
    // lists stay untouched: a control returning from the overflow is still in FOrderedControls,
    // and treating it as new could give it another place and start an arrangement in the middle of
    // UpdateOverflow.
    case plat::CM_CONTROLCHANGE:
        TCustomControl::Dispatch(Message);
        // The compact window is a popup that only hangs on the toolbar, not one of its controls.
        if (auto* c = reinterpret_cast<TControl*>(Message.WParam);
            !FReparenting && c != static_cast<TControl*>(FCompactWindow)) {
            if (Message.LParam)
                ControlInserted(c);
            else
                ControlRemoved(c);
        }
        return;
    case plat::CM_MOUSEENTER:
        TCustomControl::Dispatch(Message);
        MouseEnteredPage();
        return;
    case plat::CM_MOUSELEAVE:
        TCustomControl::Dispatch(Message);
        MouseLeftPage();
        if (FRightHandleHot || FRightHandleDown) {
            FRightHandleHot = FRightHandleDown = false;
            InvalidatePart(RightHandleRect());
        }
        if (FCaptionOptionHot || FCaptionOptionDown) {
            FCaptionOptionHot = FCaptionOptionDown = false;
            FHotFade = FDownFade = 0;
            FHotStep = FDownStep = 0;
            InvalidatePart(CaptionOptionRect());
        }
        return;
    case plat::CM_DIALOGCHAR:
        // An accelerator typed in the form: the first shown, enabled button that carries it.
        if (Enabled() && Showing())
            for (TControl* c : FOrderedControls) {
                auto* b = dynamic_cast<TKvxCustomToolBarButton*>(c);
                if (!b || !b->Visible() || !b->Enabled() ||
                    !plat::IsAccel(static_cast<char32_t>(Message.WParam), b->Caption()))
                    continue;
                // A menu button that has something to drop opens it, and any other button is
                // clicked. The result of 1 tells the form that the key is used, so it does not go
                // on looking for another control with the same accelerator.
                if (b->IsMenuButton() && (b->DropDownMenu() || b->MenuItem()))
                    DropMenuButton(b);
                else
                    b->Click();
                Message.Result = 1;
                return;
            }
        TCustomControl::Dispatch(Message);
        return;
    case plat::CM_HINTSHOW:
        // The base handling runs first so that it cannot overwrite the special text, which
        // replaces the toolbar's own hint only while the cursor is over the option handle.
        TCustomControl::Dispatch(Message);
        if (auto* info = reinterpret_cast<plat::THintInfo*>(Message.LParam);
            info && ShowHint() && FShowOptionIndicator && !Floating() && !FHintOptionButton.empty() &&
            RightHandleRect().Contains(info->CursorPos))
            info->HintStr = FHintOptionButton;
        return;
    case plat::CM_TEXTCHANGED:
    case plat::CM_ENABLEDCHANGED:
        BackgroundChanged();
        TCustomControl::Dispatch(Message);
        return;
    case plat::CM_VISIBLECHANGED:
        TCustomControl::Dispatch(Message);
        if (Docked())
            FDockPanel->ToolBarVisibilityChanged(this);
        // A floating toolbar's window shows and hides with it, and the form it came from follows that.
        if (Floating() && FFloatingWindow && !FChangingVisibility) {
            FHiddenWithForm = Visible();
            FFloatingWindow->SetVisible(Visible());
        }
        PageVisibilityChanged();
        return;
    case plat::WM_ERASEBKGND:
        // Claims that the background has been erased without drawing anything, which avoids a
        // flash between erasing and painting. Painting therefore has to cover the whole surface.
        Message.Result = 1;
        return;
    case plat::WM_TIMER:
        if (Message.WParam == kFloatingTimerId) {
            FloatingTimerTick();
            return;
        }
        TCustomControl::Dispatch(Message);
        return;
    default:
        TCustomControl::Dispatch(Message);
    }
}

void TKvxCustomToolBar::AlignControls(TControl* AControl, TRect& Rect) {
    // AControl is the child whose bounds have just changed, or null for a general realignment.
    // FArranging filters out the moves that ArrangeControls makes, as each of them would otherwise
    // start another arrangement through ControlMoved.
    TCustomControl::AlignControls(AControl, Rect);
    if (!FArranging && AControl)
        ControlMoved(AControl);
}

void TKvxCustomToolBar::Resize() {
    TCustomControl::Resize();
    // The page sets the group's height: the columns and large buttons follow it.
    if (OnPageOrCompactWindow() && !FArranging && FAutoPositionControls)
        ArrangePageGroup();
    // The row gave the toolbar another length: controls move into or out of the overflow.
    if (Docked() && !FArranging)
        UpdateOverflow();
}

// ---- Registry ----

int TKvxCustomToolBar::IndexOfControl(const TControl* Control) const {
    auto it = std::find(FOrderedControls.begin(), FOrderedControls.end(), Control);
    return it == FOrderedControls.end() ? -1 : static_cast<int>(it - FOrderedControls.begin());
}

bool TKvxCustomToolBar::InOverflow(const TControl* Control) const {
    return std::find(FOverflowControls.begin(), FOverflowControls.end(), Control) != FOverflowControls.end();
}

int TKvxCustomToolBar::PosOf(const TControl* Control) const {
    return Horizontal() ? Control->Left() : Control->Top();
}

int TKvxCustomToolBar::LenOf(const TControl* Control) const {
    return Horizontal() || Floating() ? Control->Width() : Control->Height();
}

bool TKvxCustomToolBar::IsSeparator(const TControl* Control) const {
    return dynamic_cast<const TKvxToolBarSeparator*>(Control) != nullptr;
}

// Overflow does not change a control's Visible property, so both have to be asked. At design time
// hidden controls count as shown, so that they can still be reached.
bool TKvxCustomToolBar::Shown(const TControl* Control) const {
    return (Control->Visible() || Designing()) && !InOverflow(Control);
}

void TKvxCustomToolBar::RebuildControlLists() {
    FOrderedControls.clear();
    // Controls stacked in one column of a horizontal toolbar follow each other from the top.
    auto before = [this](const TControl* A, const TControl* B) {
        if (PosOf(A) != PosOf(B))
            return PosOf(A) < PosOf(B);
        return Horizontal() && A->Top() < B->Top();
    };
    // An insertion sort that puts each control behind the last one it does not precede, so equal
    // positions keep their child order. Lefts of 50, 2 and 50 end up as 2, the first 50, then the
    // second 50.
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        auto at = FOrderedControls.begin();
        for (auto it = FOrderedControls.begin(); it != FOrderedControls.end(); ++it)
            if (!before(c, *it))
                at = it + 1;
        FOrderedControls.insert(at, c);
    }
    FArrangeOrder = FOrderedControls;
}

void TKvxCustomToolBar::ControlInserted(TControl* Control) {
    if (auto* tc = dynamic_cast<TKvxCustomToolBarControl*>(Control)) {
        // The link to the toolbar and the position are set before CalcSize, because the control
        // measures itself for the bar it is on.
        tc->FToolBar = this;
        tc->FPosition = FPosition;
        if (!Loading() && !Designing())
            tc->CalcSize();
    }
    const bool listed = IndexOfControl(Control) >= 0;
    // A control that is listed already is taken out and placed anew, unless it is the only one and
    // has no other place to go.
    if (!(listed && FOrderedControls.size() <= 1)) {
        std::erase(FOrderedControls, Control);
        auto at = FOrderedControls.end();
        // Only a control with both coordinates set is sorted in by position. Among controls at 2,
        // 40 and 80, a new one at left 50 and top 2 goes before the one at 80, whereas one at 0, 0
        // goes to the end.
        if (Control->Left() != 0 && Control->Top() != 0)
            at = std::find_if(FOrderedControls.begin(), FOrderedControls.end(),
                              [&](TControl* o) { return PosOf(o) >= PosOf(Control); });
        FOrderedControls.insert(at, Control);
    }
    // New controls join at the back of the priority list, which is where UpdateOverflow starts, so
    // they are the first to leave a bar that is too short.
    if (std::find(FArrangeOrder.begin(), FArrangeOrder.end(), Control) == FArrangeOrder.end())
        FArrangeOrder.push_back(Control);
    PageControlAdded(Control);
    ArrangeControls(true);
}

void TKvxCustomToolBar::ControlRemoved(TControl* Control) {
    // The back link is cleared only if it still points here, since the control may already have
    // been taken over by another toolbar.
    if (auto* tc = dynamic_cast<TKvxCustomToolBarControl*>(Control))
        if (tc->FToolBar == this)
            tc->FToolBar = nullptr;
    if (Control == FHotButton)
        FHotButton = nullptr;
    std::erase(FOrderedControls, Control);
    std::erase(FArrangeOrder, Control);
    std::erase(FOverflowControls, Control);
    if (!(ComponentState() & plat::csDestroying))
        ArrangeControls(true);
}

void TKvxCustomToolBar::ControlMoved(TControl* Control) {
    if (IndexOfControl(Control) < 0)
        return;
    // Dragging a control at design time changes its place in the order. It is erased first so that
    // the search does not compare it with itself. At run time the order stands, and the
    // arrangement below puts the control back in its slot.
    if (Designing() || Loading()) {
        std::erase(FOrderedControls, Control);
        auto at = std::find_if(FOrderedControls.begin(), FOrderedControls.end(),
                               [&](TControl* o) { return PosOf(o) >= PosOf(Control); });
        FOrderedControls.insert(at, Control);
    }
    ArrangeControls(true);
    UpdateOverflow();
    if (Docked() && !FInternalResize && FRowIndex >= 0 && FRowIndex < FDockPanel->RowCount())
        FDockPanel->Rows()->Rows(FRowIndex)->ArrangeRow();
}

void TKvxCustomToolBar::AddToolBarControl(TKvxCustomToolBarControl* Control) {
    if (Control->Parent() != this)
        Control->SetParent(this); // the control-change message registers it
    else if (IndexOfControl(Control) < 0)
        ControlInserted(Control);
}

void TKvxCustomToolBar::RemoveToolBarControl(TKvxCustomToolBarControl* Control) {
    // This only takes the control off the lists and leaves its parent alone.
    if (IndexOfControl(Control) >= 0 || InOverflow(Control))
        ControlRemoved(Control);
}

void TKvxCustomToolBar::HotButtonChanged(TKvxCustomToolBarButton* Button) {
    if (Button->Hot()) {
        // At most one button is hot. If SetHot reports back through this method, the old button
        // resets FHotButton to null, so the new one has to be stored after that call.
        if (FHotButton && FHotButton != Button)
            FHotButton->SetHot(false);
        FHotButton = Button;
    } else if (FHotButton == Button) {
        FHotButton = nullptr;
    }
}

// ---- Layout ----

bool TKvxCustomToolBar::GripDrawn() const {
    return FCurrentStyler->DragGripStyle() != dsNone && !Floating() && !OnPageOrCompactWindow();
}

// Puts a control 2 pixels beyond the bar's edge, where it is clipped: on a bar 26 high its top
// becomes 28. Hiding it instead would change Visible, which the overflow code reads as the wish of
// whoever set it.
void TKvxCustomToolBar::ParkControl(TControl* Control) {
    if (Horizontal() || Floating())
        Control->SetTop(Height() + 2);
    else
        Control->SetLeft(Width() + 2);
}

// Places the controls one after another. With UpdateSize false the bar keeps its length, which
// UpdateOverflow needs in order to measure what fits into the length its row gave it. Nothing
// happens while loading, or on a freely placed bar whose automatic positioning is off.
void TKvxCustomToolBar::ArrangeControls(bool UpdateSize) {
    if (Loading())
        return;
    if (!FAutoPositionControls && !Docked() && !Floating())
        return;
    if (OnPageOrCompactWindow()) {
        ArrangePageGroup();
        return;
    }
    {
        // The flag covers only this block. A resize made by UpdateToolBarSize afterwards still
        // reaches Resize, so a docked bar checks its overflow against the new length.
        plat::TemporaryChange<bool> arranging(FArranging, true);
        const int captionTop = FShowCaption && FCaptionPosition == cpTop ? FCaptionHeight + 2 : 2;
        if (Floating()) {
            int x = 2, y = FCaptionHeight + 2;
            for (TControl* c : FOrderedControls) {
                if (!c->Visible() && !Designing()) {
                    ParkControl(c);
                    continue;
                }
                // Starts a new row when the next control would cross the right margin. With a
                // width of 100 and controls 40 wide, two fit at x = 2 and 42; at 82 only 16 are
                // left, so the third goes to the next row. The test x > 2 keeps a control wider
                // than the window from leaving an empty row above it.
                if (FFloatingRows > 1 && x > 2 && Width() - x - 2 < c->Width()) {
                    x = 2;
                    y += FRowSize;
                }
                c->SetBounds(x, y, c->Width(), c->Height());
                x += c->Width();
            }
        } else {
            int along = GripOffset();
            for (TControl* c : FOrderedControls) {
                if (!Shown(c)) {
                    ParkControl(c);
                    continue;
                }
                if (Horizontal())
                    c->SetBounds(along, captionTop, c->Width(), c->Height());
                else
                    c->SetBounds(captionTop, along, c->Width(), c->Height());
                along += LenOf(c);
            }
        }
    }
    if (UpdateSize)
        UpdateToolBarSize();
    OptionOverflowChanged();
}

// Works out how long the bar must be and, when automatic sizing applies, sets its limits and size.
// FFullLength is refreshed even for floating and full-size toolbars, which then return without
// being resized.
void TKvxCustomToolBar::UpdateToolBarSize() {
    if (Loading())
        return;
    // A group on a page is as wide as its columns; its height is the page's.
    if (OnPageOrCompactWindow()) {
        if (FAutoPositionControls)
            ArrangePageGroup();
        return;
    }
    const bool horizontal = Horizontal();
    // endOfContent is where the controls now on the bar end, while needed also counts those in the
    // overflow. With an offset of 10, a handle of 14 and three buttons of 30, one of them in the
    // overflow, endOfContent comes to 70 + 14 = 84 and needed to 114, so FFullLength is 114.
    int endOfContent = 15;
    int needed = GripOffset() + FRightHandleSize;
    int thickness = 26;
    for (TControl* c : FOrderedControls) {
        if (!c->Visible() && !Designing())
            continue;
        needed += horizontal ? c->Width() : c->Height();
        // Separators do not count towards the thickness. The other controls get 4 pixels on top,
        // which makes a margin of 2 on each side.
        if (!IsSeparator(c))
            thickness = std::max(thickness, (horizontal ? c->Height() : c->Width()) + 4);
        if (!InOverflow(c))
            endOfContent = horizontal ? c->Left() + c->Width() : c->Top() + c->Height();
    }
    if (FOrderedControls.empty())
        endOfContent = FMinLength;
    else
        endOfContent += FRightHandleSize;
    FFullLength = std::max(needed, endOfContent);
    if (Floating() || FFullSize || !FAutoSizeBar)
        return;

    plat::TSizeConstraints* k = Constraints();
    const int minLen = std::min(FMinLength, endOfContent);
    // With content up to 84 and a full length of 114, a bar of 60 grows to 84 and one of 100
    // stays, as its gap may yet be filled from the overflow. With nothing in the overflow both
    // values are 114, and a bar of 200 shrinks to that.
    int length = horizontal ? Width() : Height();
    if (length < endOfContent || (length > endOfContent && length > FFullLength))
        length = endOfContent;
    if (FShowCaption)
        thickness += FCaptionHeight;
    if (horizontal) {
        // The limits across the bar are lifted so that the new thickness is not cut back, and the
        // maximum length is set before the minimum. SetBounds runs only on a real difference,
        // which is what ends the chain of resizing and arranging again.
        k->SetMinHeight(0);
        k->SetMaxHeight(0);
        k->SetMaxWidth(FFullLength);
        k->SetMinWidth(minLen);
        if (length != Width() || thickness != Height())
            SetBounds(Left(), Top(), length, thickness);
    } else {
        k->SetMinWidth(0);
        k->SetMaxWidth(0);
        k->SetMaxHeight(FFullLength);
        k->SetMinHeight(minLen);
        if (length != Height() || thickness != Width())
            SetBounds(Left(), Top(), thickness, length);
    }
}

// Computes the length without moving anything. Controls in the overflow are counted, because their
// Visible property stays true. A grip of 8, two buttons of 40 and a handle of 14 give 10 + 80 + 14
// = 104, and the result is never below FMinLength.
int TKvxCustomToolBar::ComputeFullLength() const {
    int n = GripDrawn() ? FGripSize + 2 : 2;
    for (TControl* c : FOrderedControls)
        if (c->Visible())
            n += Horizontal() || Floating() ? c->Width() : c->Height();
    return std::max(n + FRightHandleSize, FMinLength);
}

int TKvxCustomToolBar::ComputeRowSize(bool AsFloating) const {
    int maxH = 0, maxW = 0, otherH = 0, buttonW = 0;
    for (TControl* c : FOrderedControls) {
        if (IsSeparator(c))
            continue;
        maxH = std::max(maxH, c->Height());
        maxW = std::max(maxW, c->Width());
        if (dynamic_cast<TKvxCustomToolBarButton*>(c))
            buttonW = std::max(buttonW, c->Width());
        if (!dynamic_cast<TKvxCustomToolBarControl*>(c))
            otherH = std::max(otherH, c->Height());
    }
    int size;
    // Asked for the floating size, a vertical bar has to tell how high it will be once it lies
    // flat. Its buttons turn with it, so their present width counts, while foreign controls keep
    // their height. Buttons 24 wide beside a box 21 high give 24 + 4 = 28.
    if (AsFloating || Floating())
        size = Horizontal() ? maxH + 4 : std::max(otherH, buttonW) + 4;
    else
        size = (Horizontal() ? maxH : maxW) + 4;
    return std::max(size, 26);
}

// ---- Overflow ----

void TKvxCustomToolBar::ReturnFromOverflow(TControl* Control) {
    std::erase(FOverflowControls, Control);
    if (Control->Parent() != this) {
        // The control is still listed in FOrderedControls, so the flag keeps the parent change
        // from being handled as a new insertion. A control that stayed a child of the toolbar only
        // leaves the overflow list.
        plat::TemporaryChange<bool> reparenting(FReparenting, true);
        Control->SetParent(this);
    }
}

void TKvxCustomToolBar::RestoreOverflow() {
    // Works on a copy, because ReturnFromOverflow erases from the list that would otherwise be
    // walked.
    std::vector<TControl*> back(FOverflowControls);
    for (TControl* c : back)
        ReturnFromOverflow(c);
    FOverflowControls.clear();
}

// A group is the run of controls (in screen order) between two separators. When the toolbar takes
// controls away, separators that already went are passed over (PassOverflowed); when it brings them
// back, every separator bounds a group.
void TKvxCustomToolBar::GroupAround(TControl* Control, int& First, int& Last, bool PassOverflowed) const {
    // Control has to be in FOrderedControls. In A B | C D the group around C is the range 3 to 4.
    // If the separator at 2 is in the overflow and PassOverflowed is set, it no longer bounds
    // anything and the range grows to 0 to 4.
    const int i = IndexOfControl(Control);
    const int n = static_cast<int>(FOrderedControls.size());
    auto bounds = [&](int j) {
        TControl* c = FOrderedControls[j];
        return IsSeparator(c) && !(PassOverflowed && InOverflow(c));
    };
    First = i;
    while (First > 0 && !bounds(First - 1))
        --First;
    Last = i;
    while (Last < n - 1 && !bounds(Last + 1))
        ++Last;
}

// The separator just before the group, else the one just after it; null when the group has neither.
TControl* TKvxCustomToolBar::GroupSeparator(int First, int Last) const {
    if (First > 0)
        return FOrderedControls[First - 1];
    if (Last + 1 < static_cast<int>(FOrderedControls.size()))
        return FOrderedControls[Last + 1];
    return nullptr;
}

bool TKvxCustomToolBar::GroupHasShown(int First, int Last) const {
    for (int j = First; j <= Last; ++j) {
        TControl* c = FOrderedControls[j];
        if (!IsSeparator(c) && c->Visible() && !InOverflow(c))
            return true;
    }
    return false;
}

// Fits the controls of a docked bar into its present length, taking some away or bringing some
// back but never changing the length itself. It does nothing under FReparenting, since a parent
// change made further down could otherwise lead back into it.
void TKvxCustomToolBar::UpdateOverflow() {
    if (!Docked() || FReparenting || Loading())
        return;
    if (FFullSize) {
        RestoreOverflow();
        ArrangeControls(false);
        return;
    }
    const bool horizontal = Horizontal();
    auto farEdge = [&](TControl* c) { return horizontal ? c->Left() + c->Width() : c->Top() + c->Height(); };
    auto len = [&](TControl* c) { return horizontal ? c->Width() : c->Height(); };
    const int length = Length();

    // A shown control whose separator already overflowed follows it.
    TControl* last = nullptr;
    for (TControl* c : FOrderedControls)
        if (c->Visible() && !IsSeparator(c) && !InOverflow(c))
            last = c;
    // Only the nearest separator before the last shown control matters. If that one has gone, the
    // control would stand on the bar without its divider, so it goes too.
    if (last) {
        const int i = IndexOfControl(last);
        for (int j = i - 1; j >= 0; --j)
            if (IsSeparator(FOrderedControls[j])) {
                if (InOverflow(FOrderedControls[j]))
                    FOverflowControls.push_back(last);
                break;
            }
    }
    // The tests below read real coordinates, so the controls must first be placed, with overflowed
    // ones parked, for the edges to be right.
    ArrangeControls(false);

    // Ends as the last control left on the bar in screen order, separators included, so its far
    // edge is the length in use.
    TControl* V = nullptr;
    for (TControl* c : FOrderedControls)
        if (c->Visible() && !InOverflow(c))
            V = c;
    if (!V) {
        // Nothing is left on the bar, so there is no edge to measure from and the free space comes
        // from the length alone. A length of 100 with a handle of 14 and a grip of 8 leaves 78,
        // and controls come back from the end of the overflow while they fit.
        int free = length - FRightHandleSize - (GripDrawn() ? FGripSize : 0);
        while (!FOverflowControls.empty() && free >= len(FOverflowControls.back())) {
            TControl* c = FOverflowControls.back();
            free -= len(c);
            ReturnFromOverflow(c);
        }
    } else if (farEdge(V) >= length - FRightHandleSize) {
        // With a length of 200, a handle of 14 and a last edge at 210 the excess is 24, and taking
        // away one button of 30 is enough. Widths are subtracted here instead of arranging after
        // every step.
        int excess = farEdge(V) + FRightHandleSize - length;
        while (excess > 0) {
            TControl* pick = nullptr;
            // Searches from the back, so the control with the lowest priority leaves first,
            // wherever it stands on the bar.
            for (auto it = FArrangeOrder.rbegin(); it != FArrangeOrder.rend(); ++it)
                if ((*it)->Visible() && !IsSeparator(*it) && !InOverflow(*it)) {
                    pick = *it;
                    break;
                }
            if (!pick)
                break;
            FOverflowControls.push_back(pick);
            excess -= len(pick);
            int first, lastIdx;
            // Once the last shown control of a group has gone, its separator would divide nothing,
            // so it follows and its width counts too. Separators that went earlier are passed
            // over, which joins emptied groups to their neighbours and finds a separator still on
            // the bar.
            GroupAround(pick, first, lastIdx, true);
            if (!GroupHasShown(first, lastIdx))
                if (TControl* sep = GroupSeparator(first, lastIdx); sep && !InOverflow(sep)) {
                    FOverflowControls.push_back(sep);
                    excess -= len(sep);
                }
        }
    } else {
        int spare = length - FRightHandleSize - farEdge(V);
        for (;;) {
            // The control that left last comes back first, which undoes the removals in reverse.
            // If it does not fit the loop stops, even if a smaller one further down would, so that
            // the priorities hold.
            TControl* c = nullptr;
            for (auto it = FOverflowControls.rbegin(); it != FOverflowControls.rend(); ++it)
                if (!IsSeparator(*it)) {
                    c = *it;
                    break;
                }
            if (!c || spare < len(c))
                break;
            int first, lastIdx;
            GroupAround(c, first, lastIdx, false);
            TControl* sep = nullptr;
            // The separator is needed only by the first control to return to an empty group. Both
            // must fit together: with 32 spare, a button of 30 and a separator of 6 need 36, so
            // both stay in the overflow.
            if (!GroupHasShown(first, lastIdx))
                if (TControl* s = GroupSeparator(first, lastIdx); s && InOverflow(s))
                    sep = s;
            if (sep) {
                if (spare < len(c) + len(sep))
                    break;
                ReturnFromOverflow(sep);
                spare -= len(sep);
            }
            ReturnFromOverflow(c);
            spare -= len(c);
        }
    }
    // Lines up what came back and parks what went, as the loops above only changed the lists.
    ArrangeControls(false);
}

void TKvxCustomToolBar::PromoteOverflowButton(TControl* Control) {
    if (IndexOfControl(Control) < 0 || !FAutoArrangeButtons)
        return;
    // The front of this list is the last to be taken away, so a control used from the overflow now
    // stays longest. Its place on screen comes from FOrderedControls and does not change.
    std::erase(FArrangeOrder, Control);
    FArrangeOrder.insert(FArrangeOrder.begin(), Control);
    if (InOverflow(Control)) {
        int first, last;
        GroupAround(Control, first, last, false);
        // Has to be asked before the control returns, because afterwards the control itself would
        // make the group count as shown.
        const bool groupEmpty = !GroupHasShown(first, last);
        ReturnFromOverflow(Control);
        // The separator must come back with the first control of its group. UpdateOverflow would
        // otherwise find the control behind an overflowed separator and could send it straight out
        // again.
        if (TControl* sep = GroupSeparator(first, last); groupEmpty && sep && InOverflow(sep))
            ReturnFromOverflow(sep);
    }
    HideOptionWindow();
    // The bar may now be too long, and this pass makes room by taking out the controls with the
    // lowest priority.
    UpdateOverflow();
}

// ---- Published properties and registration for layouts ----

PLAT_PROPERTIES(TKvxDockPanel) {
    using P = TKvxDockPanel;
    // The quoted names are how a stored layout refers to the properties, so renaming one cuts it
    // off from layouts that already exist. A value at the end of a call is the declared default
    // and has to agree with what a new object starts with.
    props.Enum("Align", &P::Align, &P::SetAlign, kDockAlignNames, daTop);
    props.Integer("MinimumSize", &P::MinimumSize, &P::SetMinimumSize, 3);
    props.Boolean("LockHeight", &P::LockHeight, &P::SetLockHeight, false);
    props.Boolean("UseRunTimeHeight", &P::UseRunTimeHeight, &P::SetUseRunTimeHeight, false);
    props.Object("Persistence", &P::Persistence, &P::SetPersistence);
    props.String("Version", &P::Version, &P::SetVersion).Stored(false);
}

// The custom base classes publish nothing themselves, so each concrete class decides which of the
// inherited properties appear in a layout.
PLAT_PROPERTIES(TKvxCustomToolBar) {}

PLAT_PROPERTIES(TKvxToolBar) {
    using T = TKvxToolBar;
    props.String("Caption", &T::Caption, &T::SetCaption);
    props.Boolean("AutoSize", &T::AutoSize, &T::SetAutoSize, true);
    props.Boolean("ShowCaption", &T::ShowCaption, &T::SetShowCaption, false);
    props.Integer("CaptionHeight", &T::CaptionHeight, &T::SetCaptionHeight, 16);
    props.Enum("CaptionPosition", &T::CaptionPosition, &T::SetCaptionPosition, kCaptionPositionNames, cpTop);
    props.Boolean("ShowRightHandle", &T::ShowRightHandle, &T::SetShowRightHandle, true);
    props.Boolean("ShowOptionIndicator", &T::ShowOptionIndicator, &T::SetShowOptionIndicator, true);
    props.Boolean("ShowClose", &T::ShowClose, &T::SetShowClose, true);
    props.Enum("CaptionAlignment", &T::CaptionAlignment, &T::SetCaptionAlignment, plat::kAlignmentNames,
               plat::taLeftJustify);
    props.String("HintOptionButton", &T::HintOptionButton, &T::SetHintOptionButton);
    props.String("HintCloseButton", &T::HintCloseButton, &T::SetHintCloseButton);
    props.Enum("AntiAlias", &T::AntiAlias, &T::SetAntiAlias, kAntiAliasNames, aaClearType);
    props.String("CompactCaption", &T::CompactCaption, &T::SetCompactCaption);
    props.Object("CompactPicture", &T::CompactPicture, &T::SetCompactPicture);
    props.Integer("CompactImageIndex", &T::CompactImageIndex, &T::SetCompactImageIndex);
    props.String("CompactShortCutHint", &T::CompactShortCutHint, &T::SetCompactShortCutHint);
    props.Object("OfficeHint", &T::OfficeHint, &T::SetOfficeHint);
    props.Object("CaptionFont", &T::CaptionFont, &T::SetCaptionFont);
    props.Object("OptionPicture", &T::OptionPicture, &T::SetOptionPicture);
    props.Object("OptionDisabledPicture", &T::OptionDisabledPicture, &T::SetOptionDisabledPicture);
    props.Boolean("ParentOptionPicture", &T::ParentOptionPicture, &T::SetParentOptionPicture, true);
    props.Component("Images", &T::Images, &T::SetImages);
    props.Component("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
    props.Boolean("FullSize", &T::FullSize, &T::SetFullSize, false);
    props.Boolean("AutoArrangeButtons", &T::AutoArrangeButtons, &T::SetAutoArrangeButtons, true);
    props.Boolean("AutoPositionControls", &T::AutoPositionControls, &T::SetAutoPositionControls, true);
    props.Component("Menu", &T::Menu, &T::SetMenu);
    props.Boolean("AutoMDIButtons", &T::AutoMDIButtons, &T::SetAutoMDIButtons, false);
    props.Boolean("AutoOptionMenu", &T::AutoOptionMenu, &T::SetAutoOptionMenu, false);
    props.Component("OptionMenu", &T::OptionMenu, &T::SetOptionMenu);
    props.String("TextAutoOptionMenu", &T::TextAutoOptionMenu, &T::SetTextAutoOptionMenu,
                 "Add or Remove Buttons");
    props.String("TextOptionMenu", &T::TextOptionMenu, &T::SetTextOptionMenu, "Options");
    props.Boolean("AllowFloating", &T::AllowFloating, &T::SetAllowFloating);
    props.Boolean("AutoDockOnClose", &T::AutoDockOnClose, &T::SetAutoDockOnClose, false);
    props.Boolean("Locked", &T::Locked, &T::SetLocked, false);
    props.Enum("DockMode", &T::DockMode, &T::SetDockMode, kDockModeNames, dmAll);
    // The version comes from the code, so it can be read as a property but is not written to a
    // layout.
    props.String("Version", &T::Version, &T::SetVersion).Stored(false);
}

PLAT_PROPERTIES(TKvxCustomToolBarControl) {}

PLAT_PROPERTIES(TKvxToolBarSeparator) {
    using S = TKvxToolBarSeparator;
    props.Enum("SeparatorStyle", &S::SeparatorStyle, &S::SetSeparatorStyle, kSeparatorStyleNames,
               ssOffice2003);
    props.Color("LineColor", &S::LineColor, &S::SetLineColor);
    props.Enum("Position", &S::Position, &S::SetPosition, kDockAlignNames);
}

PLAT_PROPERTIES(TKvxToolBarButtonDrawPosition) {
    using D = TKvxToolBarButtonDrawPosition;
    props.Boolean("Enabled", &D::Enabled, &D::SetEnabled, false);
    props.Integer("TextX", &D::TextX, &D::SetTextX, 0);
    props.Integer("TextY", &D::TextY, &D::SetTextY, 0);
    props.Integer("ImageX", &D::ImageX, &D::SetImageX, 0);
    props.Integer("ImageY", &D::ImageY, &D::SetImageY, 0);
}

PLAT_PROPERTIES(TKvxCustomToolBarButton) {}

PLAT_PROPERTIES(TKvxToolBarButton) {
    using B = TKvxToolBarButton;
    props.String("Caption", &B::Caption, &B::SetCaption);
    props.Boolean("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp, false);
    props.Boolean("AutoSize", &B::AutoSize, &B::SetAutoSize, true);
    props.Enum("GlyphPosition", &B::GlyphPosition, &B::SetGlyphPosition, kGlyphPositionNames, gpLeft);
    props.Integer("GroupIndex", &B::GroupIndex, &B::SetGroupIndex, 0);
    props.Boolean("Down", &B::Down, &B::SetDown, false);
    props.Boolean("DropDownButton", &B::DropDownButton, &B::SetDropDownButton, false);
    props.Boolean("DropDownSplit", &B::DropDownSplit, &B::SetDropDownSplit, true);
    props.Object("Glyph", &B::Glyph, &B::SetGlyph);
    props.Object("GlyphDisabled", &B::GlyphDisabled, &B::SetGlyphDisabled);
    props.Integer("ImageIndex", &B::ImageIndex, &B::SetImageIndex, -1);
    props.Boolean("ParentStyler", &B::ParentStyler, &B::SetParentStyler, true);
    props.Enum("Position", &B::Position, &B::SetPosition, kDockAlignNames);
    props.Boolean("Shaded", &B::Shaded, &B::SetShaded, true);
    props.Object("DrawPosition", &B::DrawPosition, &B::SetDrawPosition);
    props.Object("OfficeHint", &B::OfficeHint, &B::SetOfficeHint);
    props.Object("Picture", &B::Picture, &B::SetPicture);
    props.Object("PictureDisabled", &B::PictureDisabled, &B::SetPictureDisabled);
    props.Boolean("ShowCaption", &B::ShowCaption, &B::SetShowCaption, false);
    props.Enum("Style", &B::Style, &B::SetStyle, kToolButtonStyleNames, tasButton);
    props.String("Version", &B::Version, &B::SetVersion).Stored(false);
}

// Lists its properties separately from TKvxToolBarButton and offers fewer: grouping, the pressed
// state, pictures and the button style are not published for menu buttons.
PLAT_PROPERTIES(TKvxToolBarMenuButton) {
    using B = TKvxToolBarMenuButton;
    props.String("Caption", &B::Caption, &B::SetCaption);
    props.Boolean("DropDownButton", &B::DropDownButton, &B::SetDropDownButton, false);
    props.Boolean("DropDownSplit", &B::DropDownSplit, &B::SetDropDownSplit, true);
    props.Object("Glyph", &B::Glyph, &B::SetGlyph);
    props.Integer("ImageIndex", &B::ImageIndex, &B::SetImageIndex, -1);
    props.Boolean("ParentStyler", &B::ParentStyler, &B::SetParentStyler, true);
    props.Enum("Position", &B::Position, &B::SetPosition, kDockAlignNames);
    props.Boolean("ShowCaption", &B::ShowCaption, &B::SetShowCaption, false);
    props.String("Version", &B::Version, &B::SetVersion).Stored(false);
}

namespace {
struct TKvxToolBarControlRegistrar {
    // Runs while static objects are initialised, before main, so the classes can be found by name
    // when the first layout is read. The custom bases are not registered, and the draw position
    // record is reached through its button's property.
    TKvxToolBarControlRegistrar() {
        plat::RegisterClass(TKvxDockPanel::StaticClass());
        plat::RegisterClass(TKvxToolBar::StaticClass());
        plat::RegisterClass(TKvxToolBarButton::StaticClass());
        plat::RegisterClass(TKvxToolBarMenuButton::StaticClass());
        plat::RegisterClass(TKvxToolBarSeparator::StaticClass());
    }
} kvxToolBarControlRegistrar;
} // namespace

} // namespace ui
