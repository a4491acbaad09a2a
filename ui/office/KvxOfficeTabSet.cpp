/*
 * Implements the tab set control: its styler, its tab collection, its button settings, and the
 * layout, painting, selection, closing and dragging of tabs. A changed tab property goes from the
 * item through its collection to the control, which either repaints or also recomputes its buttons
 * and scroller. Painting takes colours from the current styler, or from the tab itself where it
 * has its own appearance. FActiveIndex is shared by nearly all of this: it is a position, not an
 * identity, so code that removes or moves tabs keeps a pointer to the right item and looks its
 * index up again afterwards.
 */
#include "ui/office/KvxOfficeTabSet.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/gfx/Region.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/office/KvxOfficeTabSetStylers.h"

KVX_TAB_FAMILY_DEFINE(ui::tabset::TTabSetFamily, TTabSetTabSettings, TGradientBackground,
                      TCustomTabAppearance, TTabAppearance)

namespace ui::tabset {

using namespace plat;
using tabpaint::MixColors;

PLAT_CLASS_INFO_CREATABLE(TCustomKvxOfficeTabSetStyler, TComponent)
PLAT_CLASS_INFO(TOfficeTabCollectionItem, TCollectionItem)
PLAT_CLASS_INFO(TOfficeTabCollection, TCollection)
PLAT_CLASS_INFO(TTabSetButtonSettings, TPersistent)
PLAT_CLASS_INFO_CREATABLE(TDummyHintControl, TControl)
PLAT_CLASS_INFO_CREATABLE(TKvxCustomOfficeTabSet, TKvxTabBand)

KVX_TAB_FAMILY_PROPERTIES(TTabSetFamily, TTabSetTabSettings, TGradientBackground, TCustomTabAppearance,
                          TTabAppearance)

PLAT_PROPERTIES(TOfficeTabCollectionItem) {
    using I = TOfficeTabCollectionItem;
    props.String("Caption", &I::Caption, &I::SetCaption);
    props.Boolean("Enabled", &I::Enabled, &I::SetEnabled, true);
    props.Boolean("Visible", &I::Visible, &I::SetVisible, true);
    props.Integer("ImageIndex", &I::ImageIndex, &I::SetImageIndex, -1);
    props.Object("DisabledPicture", &I::DisabledPicture, &I::SetDisabledPicture);
    props.Object("Picture", &I::Picture, &I::SetPicture);
    props.Object("OfficeHint", &I::OfficeHint, &I::SetOfficeHint);
    props.Integer("Tag", &I::TagProp, &I::SetTagProp, 0);
    props.Boolean("ShowClose", &I::ShowClose, &I::SetShowClose, true);
    props.Object("TabAppearance", &I::TabAppearance, &I::SetTabAppearance);
    props.Boolean("UseTabAppearance", &I::UseTabAppearance, &I::SetUseTabAppearance, false);
}

PLAT_PROPERTIES(TTabSetButtonSettings) {
    using B = TTabSetButtonSettings;
    props.Boolean("CloseButton", &B::CloseButton, &B::SetCloseButton, false);
    props.Boolean("TabListButton", &B::TabListButton, &B::SetTabListButton, false);
    props.Boolean("ScrollButtonsAlways", &B::ScrollButtonsAlways, &B::SetScrollButtonsAlways, false);
    tabpaint::DeclareButtonPictureProperties(props, "CLPN", "TabListButtonPicture", &B::TabListButtonPicture,
                                             &B::SetTabListButtonPicture);
    tabpaint::DeclareButtonHintProperties(props, "CLPN", "TabListButtonHint", &B::TabListButtonHint,
                                          "TabList");
}

PLAT_PROPERTIES(TDummyHintControl) {
    props.Object("OfficeHint", &TDummyHintControl::OfficeHint, &TDummyHintControl::SetOfficeHint);
}

PLAT_PROPERTIES(TKvxCustomOfficeTabSet) {
    using T = TKvxCustomOfficeTabSet;
    props.Component("KvxOfficeTabSetStyler", &T::KvxOfficeTabSetStyler, &T::SetKvxOfficeTabSetStyler);
    tabpaint::DeclareTabBandLook(props);
    props.Boolean("Glow", &T::Glow, &T::SetGlow, true);
    tabpaint::DeclareTabBandHints(props);
    props.Component("TabListMenu", &T::TabListMenu, &T::SetTabListMenu);
    tabpaint::DeclareTabBandSides(props);
    props.Boolean("ShowTabHint", &T::ShowTabHint, &T::SetShowTabHint, false);
    props.Enum("TabPosition", &T::TabPosition, &T::SetTabPosition, tabpaint::kTabPositionNames, tpTop);
    props.Boolean("TabRearrange", &T::TabRearrange, &T::SetTabRearrange, false);
    props.Object("TabSettings", &T::TabSettings, &T::SetTabSettings);
    props.String("Version", &T::Version, &T::SetVersion, "1.3.2.2");
    tabpaint::DeclareEvents(props, "OnChange", &T::OnChange, "OnChanging", &T::OnChanging, "OnTabClick",
                            &T::OnTabClick, "OnTabRightClick", &T::OnTabRightClick, "OnTabDblClick",
                            &T::OnTabDblClick, "OnTabClose", &T::OnTabClose, "OnTabListClick",
                            &T::OnTabListClick, "OnTabMoved", &T::OnTabMoved, "OnDrawTab", &T::OnDrawTab);
}

namespace {

// The constructor of this file-level object runs during static initialisation, so both classes are
// registered by name without anyone calling a setup function.
struct TKvxOfficeTabSetRegistrar {
    TKvxOfficeTabSetRegistrar() {
        RegisterClasses(
            {&TCustomKvxOfficeTabSetStyler::StaticClass(), &TKvxCustomOfficeTabSet::StaticClass()});
    }
} kvxOfficeTabSetRegistrar;

constexpr uint32_t kVersionNr = PackVersion(1, 3, 2, 2);
// Pixels that TabLength adds along a tab that shows its own close button.
constexpr int kCloseOnTabSpace = 22;

// Accepts null and answers false for it, so an owner need not be tested first.
bool IsDesigning(const TComponent* C) {
    return C && (C->ComponentState() & csDesigning) != 0;
}

} // namespace

// ---- Styler ----------------------------------------------------------------------------------------------

TCustomKvxOfficeTabSetStyler::TCustomKvxOfficeTabSetStyler(TComponent* AOwner) : TFamilyStyler(AOwner) {}

TCustomKvxOfficeTabSetStyler::~TCustomKvxOfficeTabSetStyler() {
    // Called while the object is still a complete styler; once the base destructor runs, virtual
    // calls no longer reach this class.
    BeforeDestruction();
}

void TCustomKvxOfficeTabSetStyler::SetButtonBorderColor(TColor Value) {
    // Setting the same colour again notifies nobody. The code sent is scAppearance, for which the
    // tab set's StylerChanged repaints but does not rebuild its buttons.
    if (tabpaint::StoreChanged(FButtonBorderColor, Value))
        NotifyStylerClients(scAppearance);
}

void TCustomKvxOfficeTabSetStyler::Assign(TPersistent* Source) {
    // The shared colours are copied by the helper, which hands back the source only if it is a
    // styler of this kind. The border colour then goes through its setter, so clients hear of it
    // only when it really differs.
    if (auto* src = AssignTabColors<TCustomKvxOfficeTabSetStyler>(Source))
        SetButtonBorderColor(src->ButtonBorderColor());
}

// ---- Tabs ------------------------------------------------------------------------------------------------

TOfficeTabCollectionItem::TOfficeTabCollectionItem(TCollection* Collection)
    : TCollectionItem(Collection), FTabAppearance(std::make_unique<TTabAppearance>()) {
    // Counts from one for the user: the item at index 0 is captioned "TabItem1".
    FCaption = "TabItem" + std::to_string(Index() + 1);
    FDisabledPicture->OnChange = [this](TObject*) { ItemChanged(); };
    FPicture->OnChange = [this](TObject*) { ItemChanged(); };
    FTabAppearance->OnChange = [this](TObject*) { ItemChanged(); };
    TKvxCustomOfficeTabSet* set = TabSet();
    if (!set)
        return;
    // The first tab of an empty set becomes active by a direct write, not through SelectTabIndex,
    // so neither OnChanging nor OnChange is raised for it.
    if (set->FActiveIndex < 0 && Index() == 0)
        set->FActiveIndex = 0;
    set->UpdateTabScroller();
    // In the designer a tab without its own look holds a copy of the styler's, so switching
    // UseTabAppearance on starts from what is already on screen. StylerChanged refreshes these
    // copies later.
    if (IsDesigning(set) && !FUseTabAppearance)
        FTabAppearance->Assign(set->CurrentStyler()->TabAppearance());
    set->Invalidate();
}

TOfficeTabCollectionItem::~TOfficeTabCollectionItem() {
    // The handlers capture this item, so they are taken off before its members are destroyed;
    // otherwise a late change of a picture or appearance would call into a half-destroyed tab.
    FDisabledPicture->OnChange = nullptr;
    FPicture->OnChange = nullptr;
    FTabAppearance->OnChange = nullptr;
}

TKvxCustomOfficeTabSet* TOfficeTabCollectionItem::TabSet() const {
    // Gives null for an item that sits in no TOfficeTabCollection, or in one built without an
    // owner. The methods here that dereference the result test it first.
    auto* c = dynamic_cast<TOfficeTabCollection*>(Collection());
    return c ? c->TabSet() : nullptr;
}

void TOfficeTabCollectionItem::ItemChanged(TObject*) {
    if (TKvxCustomOfficeTabSet* set = TabSet())
        set->Invalidate();
}

void TOfficeTabCollectionItem::Relayout() {
    // Used for changes that alter a tab's length or presence, such as caption, image, visibility
    // or close button. Changes that only affect colours go straight to ItemChanged, which repaints
    // without recomputing the layout.
    if (TKvxCustomOfficeTabSet* set = TabSet()) {
        set->UpdateTabButtons();
        set->UpdateTabScroller();
    }
    ItemChanged();
}

void TOfficeTabCollectionItem::SetCaption(const std::string& Value) {
    // There is no test for an equal value, so assigning the same caption still recomputes the
    // layout; the image index behaves the same way.
    FCaption = Value;
    Relayout();
}

void TOfficeTabCollectionItem::SetEnabled(bool Value) {
    if (tabpaint::StoreChanged(FEnabled, Value))
        ItemChanged();
}

void TOfficeTabCollectionItem::SetVisible(bool Value) {
    if (tabpaint::StoreChanged(FVisible, Value))
        Relayout();
}

void TOfficeTabCollectionItem::SetImageIndex(int Value) {
    FImageIndex = Value;
    Relayout();
}

void TOfficeTabCollectionItem::SetShowClose(bool Value) {
    if (tabpaint::StoreChanged(FShowClose, Value))
        Relayout();
}

void TOfficeTabCollectionItem::SetUseTabAppearance(bool Value) {
    // A repaint is enough, because TabLength measures every caption with the styler's font,
    // whether or not the tab has its own appearance.
    if (tabpaint::StoreChanged(FUseTabAppearance, Value))
        ItemChanged();
}

void TOfficeTabCollectionItem::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TOfficeTabCollectionItem*>(Source);
    // Sources of another class are left to the base, which decides how to treat them.
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    FCaption = s->FCaption;
    FVisible = s->FVisible;
    FEnabled = s->FEnabled;
    FOfficeHint->Assign(s->FOfficeHint.get());
    FPicture->Assign(s->FPicture.get());
    FDisabledPicture->Assign(s->FDisabledPicture.get());
    FImageIndex = s->FImageIndex;
    Tag = s->Tag;
    SetShowClose(s->FShowClose);
}

std::string TOfficeTabCollectionItem::DisplayName() const {
    // The index is shown counting from zero, unlike the default caption: the first tab, captioned
    // "Home", reads "Tab 0 : Home".
    return "Tab " + std::to_string(Index()) + " : " + FCaption;
}

void TOfficeTabCollectionItem::GlowFadeStep(TObject*) {
    tabpaint::TTabRow::StepGlow(Glow, TabSet(), Index(), Index());
}

TOfficeTabCollection::TOfficeTabCollection(TKvxCustomOfficeTabSet* Owner)
    : TCollection(TCollectionItemClass::Of<TOfficeTabCollectionItem>()), FOwner(Owner) {}

TPersistent* TOfficeTabCollection::GetOwner() const {
    return FOwner;
}

void TOfficeTabCollection::Delete(int Index) {
    TKvxCustomOfficeTabSet* set = FOwner;
    if (!set)
        return;
    // An active tab hands the selection to a neighbour before it is deleted. If no other tab is
    // visible and enabled, the active index still equals Index afterwards, nothing is remembered,
    // and the set ends with no active tab.
    if (Index == set->ActiveTabIndex())
        set->SelectAdjacentTab();
    // Deletion shifts the later indexes, so the active tab is remembered as an object. With tabs
    // A, B, C and B active, deleting B first selects C at 2; C is remembered and, once B is gone,
    // becomes active again at index 1.
    TCollectionItem* remembered = nullptr;
    const int active = set->ActiveTabIndex();
    if (active >= 0 && active < Count() && active != Index)
        remembered = TCollection::Items(active);
    TCollection::Delete(Index);
    if (remembered) {
        // The old number is dropped first, since after the deletion it may belong to another tab
        // or to none.
        set->FActiveIndex = -1;
        set->SetActiveTabIndex(remembered->Index());
    } else {
        set->FActiveIndex = -1;
        set->SetActiveTabIndex(-1);
    }
    set->UpdateTabScroller();
    set->Invalidate();
}

void TOfficeTabCollection::Move(int FromIndex, int ToIndex) {
    // Indexes outside the collection, and a move onto the same place, are ignored without an
    // error.
    if (FromIndex < 0 || FromIndex >= Count() || ToIndex < 0 || ToIndex >= Count() || FromIndex == ToIndex)
        return;
    // FActiveIndex is not adjusted here. A caller that moves tabs has to point it at the right tab
    // again, as DragDrop does.
    TCollection::Items(FromIndex)->SetIndex(ToIndex);
    if (FOwner) {
        FOwner->UpdateTabScroller();
        FOwner->Invalidate();
    }
}

// ---- Button settings and the hint carrier ----------------------------------------------------------------

TTabSetButtonSettings::TTabSetButtonSettings()
    : TTabButtonSettings("KVXTSCLOSE", "KVXTSLIST", "KVXTSPREV", "KVXTSNEXT") {}

void TTabSetButtonSettings::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TTabSetButtonSettings*>(Source))
        AssignButtons(*s);
    else
        TPersistent::Assign(Source);
}

TDummyHintControl::TDummyHintControl(TComponent* AOwner)
    : TControl(AOwner), FOfficeHint(std::make_unique<TKvxHintInfo>()) {
    // Never meant to be seen: it exists so that WndProc can pass the hint system a control that
    // carries the hovered tab's OfficeHint.
    SetVisible(false);
}

TDummyHintControl::~TDummyHintControl() = default;

// ---- The control: life -----------------------------------------------------------------------------------

TKvxCustomOfficeTabSet::TKvxCustomOfficeTabSet(TComponent* AOwner) : TFamilyBand(AOwner) {
    SetControlStyle(ControlStyle() & ~csOpaque);
    // The styler comes before the tabs, because a tab created in the designer reads
    // CurrentStyler() in its constructor. It is owned by this control and goes with it.
    AdoptInternalStyler(new TCustomKvxOfficeTabSetStyler(this), true);
    FTabs = std::make_unique<TOfficeTabCollection>(this);
    FTabSettings = std::make_unique<TTabSetTabSettings>();
    FButtonSettings = std::make_unique<TTabSetButtonSettings>();
    AttachSettings(FTabSettings.get(), FButtonSettings.get());
    SetShowHint(false);
    SetDoubleBuffered(true);
    SetBounds(Left(), Top(), 300, 27);
    FDummyHintControl = new TDummyHintControl(this);
    // True only for a control newly placed in the designer. When the owner is being loaded, the
    // stored form supplies the tabs. The tabs are not added here but in CreateWnd, because their
    // captions are built from Name().
    FAddDesignTabs = IsDesigning(this) && AOwner && !(AOwner->ComponentState() & (csLoading | csReading));
    {
        // A temporary styler without an owner, used only as a source of colours and destroyed at
        // the end of this block.
        TKvxOfficeTabSetOfficeStyler preset(nullptr);
        preset.SetStyle(tsOffice2007Luna);
        // The tab colours only: an assignment leaves the glow button colours at their defaults.
        InternalStyler()->Assign(&preset);
    }
}

TKvxCustomOfficeTabSet::~TKvxCustomOfficeTabSet() {
    // Covers destruction that did not pass through Free; when it did, FLetGo is already set and
    // the teardown is not repeated.
    BeforeDestruction();
}

void TKvxCustomOfficeTabSet::BeforeDestruction() {
    // Runs from Free and again from the destructor; the owned components are gone after the first.
    if (std::exchange(FLetGo, true)) {
        TCustomControl::BeforeDestruction();
        return;
    }
    // Before the owned components go: the internal styler and the glow buttons are among them, and a
    // dying tab must not find its tab set half gone.
    LeaveStylers();
    if (FTabs)
        FTabs->Clear();
    DetachSettings();
    TCustomControl::BeforeDestruction();
}

void TKvxCustomOfficeTabSet::CreateWnd() {
    TCustomControl::CreateWnd();
    if (FAddDesignTabs) {
        // Cleared before the tabs are added, so a window that is created again later does not get
        // three more.
        FAddDesignTabs = false;
        // For a control named "TabSet1" the captions become "TabSet11", "TabSet12" and "TabSet13".
        for (const char* n : {"1", "2", "3"})
            FTabs->Add()->SetCaption(Name() + n);
        SetActiveTabIndex(0);
    }
}

void TKvxCustomOfficeTabSet::Loaded() {
    TKvxTabBand::Loaded();
    FinishLoading();
}

void TKvxCustomOfficeTabSet::FinishLoading() {
    // While loading, properties arrive one at a time; the buttons and then the scroller are
    // computed again here, with every property in place.
    FLoaded = true;
    UpdateTabButtons();
    UpdateTabScroller();
}

uint32_t TKvxCustomOfficeTabSet::GetVersionNr() const {
    return kVersionNr;
}

// ---- Properties ----------------------------------------------------------------------------------------

void TKvxCustomOfficeTabSet::SetButtonSettings(TTabSetButtonSettings* Value) {
    FButtonSettings->Assign(Value);
    Invalidate();
}

void TKvxCustomOfficeTabSet::StylerChanged(int Code) {
    // Only the designer keeps the per-tab copies in step with the styler, and tabs that use their
    // own appearance are left alone. At run time AppearanceFor reads the styler directly, so no
    // copy is needed.
    if (Designing()) {
        for (int i = 0; i < FTabs->Count(); ++i)
            if (!FTabs->Items(i)->UseTabAppearance())
                FTabs->Items(i)->TabAppearance()->Assign(CurrentStyler()->TabAppearance());
    }
    Invalidate();
    // Only a new preset or changed glow button colours affect the buttons themselves; other codes
    // need no more than the repaint above.
    if (Code == scPreset || Code == scGlowButtons)
        UpdateTabButtons();
}

// ---- Selection -------------------------------------------------------------------------------------------

void TKvxCustomOfficeTabSet::SelectTabIndex(int Index) {
    // An index out of range, or the tab already active, ends quietly before any event is raised,
    // so -1 cannot be used here to clear the selection.
    if (Index < 0 || Index >= FTabs->Count() || Index == FActiveIndex)
        return;
    bool allow = true;
    // OnChanging sees the old and the new index while FActiveIndex still holds the old one, and
    // may refuse by clearing allow; without a handler the change goes ahead.
    DoChanging(FActiveIndex, Index, allow);
    if (!allow)
        return;
    // Stored before OnChange is raised, so the handler already reads the new active tab.
    FActiveIndex = Index;
    DoChange();
    UpdateTabButtons();
}

void TKvxCustomOfficeTabSet::DoChanging(int FromTab, int ToTab, bool& AllowChange) {
    if (OnChanging)
        OnChanging(this, FromTab, ToTab, AllowChange);
}

void TKvxCustomOfficeTabSet::DoChange() {
    if (OnChange)
        OnChange(this);
}

void TKvxCustomOfficeTabSet::SelectAdjacentTab() {
    if (FActiveIndex < 0)
        return;
    // A tab qualifies only if it is visible, enabled and not the current one.
    auto candidate = [this](int i) {
        return i != FActiveIndex && IsTabVisible(i) && FTabs->Items(i)->Enabled();
    };
    // Tabs after the active one are preferred, nearest first, and only then those before it. With
    // four tabs, tab 1 active and tab 2 disabled, tab 3 is chosen; if tab 3 is hidden too, tab 0
    // is. If none qualifies, the selection stays as it is.
    for (int i = FActiveIndex + 1; i < FTabs->Count(); ++i)
        if (candidate(i)) {
            SetActiveTabIndex(i);
            return;
        }
    // The minimum keeps the search inside the collection even if the active index lies beyond its
    // end.
    for (int i = std::min(FActiveIndex, FTabs->Count()) - 1; i >= 0; --i)
        if (candidate(i)) {
            SetActiveTabIndex(i);
            return;
        }
}

int TKvxCustomOfficeTabSet::TabCount() const {
    // FTabs is still null while the constructor adopts the internal styler, and a count asked for
    // at that time is 0.
    return FTabs ? FTabs->Count() : 0;
}

const void* TKvxCustomOfficeTabSet::TabIdentity(int Index) const {
    // The item's address stays the same when tabs are moved, whereas its index does not.
    return FTabs->Items(Index);
}

TKvxCustomOfficeTabSet::TTabFacts TKvxCustomOfficeTabSet::TabFacts(int Index) const {
    const TOfficeTabCollectionItem* tab = FTabs->Items(Index);
    return {tab->Caption(), tab->Visible(), tab->Enabled(), tab->ShowClose(), tab->ImageIndex()};
}

// ---- Close protocol --------------------------------------------------------------------------------------

bool TKvxCustomOfficeTabSet::AskTabClose(int TabIndex, TCloseAction&) {
    if (FActiveIndex < 0)
        return false;
    // Closing is allowed unless an OnTabClose handler refuses. The close action is not touched
    // here, so the caller's value stands.
    bool allow = true;
    if (OnTabClose)
        OnTabClose(this, TabIndex, allow);
    return allow;
}

// Does nothing in this class, so the action chosen by CloseButtonClick passes through unchanged.
void TKvxCustomOfficeTabSet::ApplyCloseAction(TOfficeTabCollectionItem*, TCloseAction&) {}

void TKvxCustomOfficeTabSet::CloseButtonClick(TObject*) {
    if (FActiveIndex < 0 || FActiveIndex >= FTabs->Count())
        return;
    // With the two hooks as defined in this class, the action stays caFree to the end: the tab is
    // then deleted in MDI mode and hidden otherwise.
    TCloseAction action = caFree;
    if (!AskTabClose(FActiveIndex, action) || action == caNone)
        return;
    TOfficeTabCollectionItem* closed = FTabs->Items(FActiveIndex);
    // The selection moves while the closing tab still exists and still has its index. If no
    // neighbour qualifies, the closing tab remains the active one and nowActive below is the same
    // object as closed.
    SelectAdjacentTab();
    TOfficeTabCollectionItem* nowActive =
        FActiveIndex >= 0 && FActiveIndex < FTabs->Count() ? FTabs->Items(FActiveIndex) : nullptr;
    InvalidateTab(-1);
    ApplyCloseAction(closed, action);
    // Deleting the item shifts the tabs after it, so the index is cleared and then read afresh
    // from the surviving item. Closing tab 1 of 0 to 2 selects tab 2, which has index 1 after the
    // deletion. Once deleted, closed is only compared as a pointer, never dereferenced.
    if (FMDIMode && action == caFree) {
        delete closed;
        FActiveIndex = -1;
        if (nowActive && nowActive != closed)
            SetActiveTabIndex(nowActive->Index());
    } else if (action != caMinimize) {
        // Every action still possible here except caMinimize hides the tab, including caFree
        // outside MDI mode. The item stays in the collection and can be made visible again.
        closed->SetVisible(false);
    }
    UpdateTabScroller();
}

// ---- Geometry --------------------------------------------------------------------------------------------

TRect TKvxCustomOfficeTabSet::GetButtonsRect() const {
    const TRect c = ClientRect();
    const int h = FTabSettings->Height();
    const int extent = ButtonsExtent();
    TRect r;
    // The buttons sit at the far end of the band, 4 pixels plus the end margin from the edge. In a
    // client area 300 wide with no end margin and an extent of 40, they run from 256 to 296.
    if (Horizontal()) {
        r.Top = FTabPosition == tpTop ? c.Top + FTabOffset : c.Bottom - h - FTabOffset;
        r.Bottom = r.Top + h;
        r.Right = c.Right - FTabSettings->EndMargin() - 4;
        r.Left = r.Right - extent;
    } else {
        r.Left = FTabPosition == tpLeft ? c.Left + FTabOffset : c.Right - h - FTabOffset;
        r.Right = r.Left + h;
        r.Bottom = c.Bottom - FTabSettings->EndMargin() - 4;
        r.Top = r.Bottom - extent;
        // On a side band with unrotated tabs the buttons take a strip 26 pixels wide instead of
        // the full tab height. A left band from 0 to 100 puts it at 74 to 100, a right band at the
        // band's left edge.
        if (!FRotateTabLeftRight) {
            if (FTabPosition == tpLeft)
                r.Left = r.Right - 26;
            else
                r.Right = r.Left + 26;
        }
    }
    return r;
}

int TKvxCustomOfficeTabSet::TabLength(int Index) const {
    // A fixed width overrides all measuring, whatever the caption, image or close button would
    // need.
    if (FTabSettings->Width() > 0)
        return FTabSettings->Width();
    TOfficeTabCollectionItem* tab = FTabs->Items(Index);
    const plat::TSize text = MeasureCaption(tab->Caption(), CurrentStyler()->TabAppearance()->Font());
    const int w = text.cx, hc = text.cy;
    const TTabImage image =
        TabImage(tab->Picture(), tab->DisabledPicture(), tab->Enabled(), tab->ImageIndex(), true);
    const int wi = image.Width, hi = image.Height;
    const TImagePosition ip = FTabSettings->ImagePosition();
    // Unrotated tabs on a side are stacked, so their length is a height. With text 13 high and an
    // image 16 high, it is 16 + 12 = 28 side by side, or 13 + 16 + 2 + 12 = 43 with the image
    // above or below.
    if (UnrotatedSide())
        return (ip == ipTop || ip == ipBottom ? hc + hi + 2 : std::max(hc, hi)) + 12;
    // With no rounding space, margins of 4 and a caption 40 wide, this gives 4 + 40 + 5 + 4 = 53.
    // An image 16 wide beside the text makes it 71, and a close button on the tab makes it 93.
    int l = GetLeftRoundingSpace() + FTabSettings->LeftMargin() + w + 5 + FTabSettings->RightMargin() +
            GetRightRoundingSpace();
    if (ip == ipLeft || ip == ipRight)
        l += wi + 2;
    if (FButtonSettings->CloseButton() && FCloseOnTab && tab->ShowClose())
        l += kCloseOnTabSpace;
    return l;
}

void TKvxCustomOfficeTabSet::InvalidateTabsArea() {
    if (!HandleAllocated())
        return;
    const TRect r = GetTabsRect();
    InvalidateRect(Handle(), &r, true);
}

void TKvxCustomOfficeTabSet::InvalidateTab(int Index) {
    if (!HandleAllocated())
        return;
    // An index that names no tab, usually -1 from the callers here, stands for the whole tab area.
    if (Index < 0 || Index >= FTabs->Count()) {
        InvalidateTabsArea();
        return;
    }
    TRect t = GetTabRect(Index);
    // The active tab with a close button is invalidated as four rectangles around the button,
    // leaving the button itself out. For a tab 100 by 26 with the button from (80, 6) to (94, 20),
    // they are the part left of 80, the strips above and below the button, and the part right of
    // 94.
    if (Index == FActiveIndex && FCloseOnTab && ActiveTabShowsClose()) {
        const TRect b = GetCloseButtonRect();
        TRegion region = CreateRectRgn(0, 0, 0, 0);
        auto add = [&region](int l, int t2, int r, int btm) {
            TRegion piece = CreateRectRgn(l, t2, r, btm);
            CombineRgn(region, region, piece, RGN_OR);
        };
        // The pieces are cut along the tab's length, so for rotated tabs the full-size ones lie
        // above and below the button instead of to its left and right.
        if (!RotatedSide()) {
            add(t.Left, t.Top, b.Left, t.Bottom);
            add(b.Left, t.Top, b.Right, b.Top);
            add(b.Left, b.Bottom, b.Right, t.Bottom);
            add(b.Right, t.Top, t.Right, t.Bottom);
        } else {
            add(t.Left, t.Top, t.Right, b.Top);
            add(t.Left, b.Top, b.Left, b.Bottom);
            add(b.Right, b.Top, t.Right, b.Bottom);
            add(t.Left, b.Bottom, t.Right, t.Bottom);
        }
        InvalidateRgn(Handle(), &region, true);
        return;
    }
    // Plain tabs are invalidated 2 pixels past one end, so what is painted just beyond the tab is
    // refreshed with it.
    if (HasPlainTabShape()) {
        if (Horizontal())
            t.Right += 2;
        else if (FTabPosition == tpRight || !FRotateTabLeftRight)
            t.Bottom += 2;
        else
            t.Top -= 2;
    }
    InvalidateRect(Handle(), &t, true);
}

// ---- Painting --------------------------------------------------------------------------------------------

TCustomTabAppearance* TKvxCustomOfficeTabSet::AppearanceFor(int Index) const {
    TOfficeTabCollectionItem* tab = FTabs->Items(Index);
    // A tab's own appearance decides its face, text and font only; the band behind the tabs and
    // the caption measuring keep to the styler.
    if (tab->UseTabAppearance())
        return tab->TabAppearance();
    return CurrentStyler()->TabAppearance();
}

void TKvxCustomOfficeTabSet::Paint() {
    TCustomControl::Paint();
    DrawTabs();
    if (CurrentStyler()->ButtonBorderColor() != clNone)
        DrawButtonsFrame(CurrentStyler()->ButtonBorderColor());
}

void TKvxCustomOfficeTabSet::DrawTabs() {
    TCanvas& canvas = *Canvas();
    const TRect r = ClientRect();
    // The background goes down first, because DrawTab reads the band's pixels back from the canvas
    // to shape the tab corners.
    tabpaint::PaintBandBackground(canvas, *CurrentStyler()->TabAppearance()->BackGround(), r);
    for (int i = 0; i < FTabs->Count(); ++i)
        DrawTab(i);
}

void TKvxCustomOfficeTabSet::TabsScrolled() {
    if (FScrollMode)
        Invalidate();
    else
        InvalidateTab(-1);
}

namespace {

// A colour read back from the canvas, or none when the point lies outside what the canvas holds.
struct TSample {
    bool Valid = false;
    TColor Color = clNone;
};

TSample SamplePixel(TCanvas& Canvas, int X, int Y) {
    const TColor c = Canvas.Pixels(X, Y);
    if (c == CLR_INVALID)
        return {};
    return {true, c};
}

void RestorePixel(TCanvas& Canvas, const TSample& S, int X, int Y) {
    if (S.Valid)
        Canvas.SetPixels(X, Y, S.Color);
}

} // namespace

// Draws one tab in layers: the face, its corners and edge effects, then either the OnDrawTab
// handler or the image and caption. A tab that touches the active one ends by drawing the active
// tab again; in that call the tab is the selected one, so the recursion stops after one level.
void TKvxCustomOfficeTabSet::DrawTab(int Index) {
    if (Index < 0 || Index >= FTabs->Count())
        return;
    TRect R = GetTabRect(Index);
    // A tab whose left and right edges are both negative lies wholly off the left side and is not
    // drawn.
    if (R.Left < 0 && R.Right < 0)
        return;
    TCanvas& canvas = *Canvas();
    TOfficeTabCollectionItem* tab = FTabs->Items(Index);
    TCustomTabAppearance& A = *AppearanceFor(Index);
    // Taken from the styler even when the tab has its own appearance, since this is the band that
    // the tab has to blend into.
    TGradientBackground* back = CurrentStyler()->TabAppearance()->BackGround();
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    // Only a fixed width can be too short for the caption; otherwise TabLength has already made
    // room for it.
    const bool ellipsis = FTabSettings->Width() > 0 && !FTabSettings->WordWrap();

    const bool selected = Index == FActiveIndex;
    const tabpaint::TTabState state{.Enabled = tab->Enabled(),
                                    .Selected = selected,
                                    .Hot = Index == FHotTabIndex,
                                    .Down = Index == FDownTabIndex && !Designing(),
                                    .ShowNonSelected = FShowNonSelectedTabs,
                                    .Glowing = tab->Glow.Running(),
                                    .GlowState = tab->Glow.State,
                                    .HoverLevel = tab->Glow.Level,
                                    .SelectLevel = tab->Glow.ClickLevel};
    const tabpaint::TTabStateColors colors =
        tabpaint::TabStateColors(A, *back, state, TTabSetFamily::StateRules);
    const tabpaint::TFaceColors& f = colors.Face;
    const TColor text = colors.Text;
    const TColor highlight = colors.HighLight;
    const bool paintBack = colors.PaintFace;

    // The font is assigned before its colour is set, because the assignment brings the
    // appearance's own colour with it.
    canvas.Font()->Assign(A.Font());
    canvas.Font()->SetColor(text);

    const bool plain = HasPlainTabShape();
    if (paintBack) {
        const TKvxTabShape shape = UnrotatedSide() ? tsRectangle : FTabSettings->Shape();
        // The band's pixels at the outer corners, put back after the face so its corners stay round.
        TSample s[4];
        TPoint sp[4];
        int ns = 0;
        switch (FTabPosition) {
        case tpTop:
            sp[0] = {L, T}, sp[1] = {Rt - 1, T}, ns = 2;
            break;
        case tpBottom:
            sp[0] = {L, B - 2}, sp[1] = {Rt - 1, B - 1}, sp[2] = {L, T}, sp[3] = {Rt - 1, T}, ns = 4;
            break;
        case tpLeft:
            sp[0] = {L, T}, sp[1] = {L, B - 1}, ns = 2;
            break;
        case tpRight:
            sp[0] = {Rt, T}, sp[1] = {Rt, B - 1}, ns = 2;
            break;
        }
        // The samples have to be taken before the face is drawn, which overwrites these very
        // pixels.
        for (int i = 0; i < ns; ++i)
            s[i] = SamplePixel(canvas, sp[i].X, sp[i].Y);

        const int W = Rt - L, H = B - T;
        TBitmap bmp;
        // The face is built in a bitmap of its own. Top and left tabs get one 4 pixels short on
        // the side towards the page, so a tab 60 by 26 at the top has a face 60 by 22 and the band
        // shows through below. The lower bound of 1 keeps the bitmap from becoming empty on very
        // small tabs.
        TRect dr(0, 0, W, H);
        switch (FTabPosition) {
        case tpTop:
            bmp.SetSize(W, std::max(1, H - 4));
            break;
        case tpBottom:
            bmp.SetSize(W, H);
            break;
        case tpLeft:
            bmp.SetSize(std::max(1, W - 4), H);
            break;
        case tpRight:
            bmp.SetSize(W, H);
            // The face is laid out from 4 pixels left of the bitmap, so its first 4 columns are
            // cut off while the bitmap still covers the full tab.
            dr = TRect(-4, 0, W, H);
            break;
        }
        TCanvas& bc = *bmp.Canvas();
        if (plain) {
            tabpaint::PaintTabFace(bc, dr, f, std::string(), A.Font(), FTabSettings->ImagePosition(),
                                   Enabled(), false, FAntiAlias, true, FTabPosition);
        } else {
            tabpaint::PaintShapeInBitmap(bmp, dr, f, shape, FTabSettings->Rounding(), FRotateTabLeftRight,
                                         FTabPosition);
        }
        canvas.Draw(L, T, &bmp);

        if (plain) {
            // Three pixels at each sampled corner: the corner and its neighbours along the edges.
            auto corner = [&](const TSample& smp, int x, int y, int dx, int dy) {
                RestorePixel(canvas, smp, x, y);
                RestorePixel(canvas, smp, x + dx, y);
                RestorePixel(canvas, smp, x, y + dy);
            };
            // The steps passed to corner point into the tab, so each corner loses the pixel itself
            // and one neighbour along either edge.
            switch (FTabPosition) {
            case tpTop:
                corner(s[0], L, T, 1, 1);
                corner(s[1], Rt - 1, T, -1, 1);
                break;
            case tpBottom:
                corner(s[2], L, T, 1, 1);
                corner(s[3], Rt - 1, T, -1, 1);
                // The lower corners are written out one by one: s[0] was sampled a row above the
                // bottom edge, yet its colour fills all three pixels of the lower left corner.
                RestorePixel(canvas, s[0], L, B - 2);
                RestorePixel(canvas, s[0], L + 1, B - 1);
                RestorePixel(canvas, s[0], L, B - 1);
                RestorePixel(canvas, s[1], Rt - 1, B - 1);
                RestorePixel(canvas, s[1], Rt - 2, B - 1);
                RestorePixel(canvas, s[1], Rt - 1, B - 2);
                break;
            case tpLeft:
                corner(s[0], L, T, 1, 1);
                corner(s[1], L, B - 1, 1, -1);
                break;
            case tpRight:
                corner(s[0], Rt, T, -1, 1);
                corner(s[1], Rt, B - 1, -1, -1);
                break;
            }
            // While a hover fade runs, the weight of the light edge follows the glow level up to
            // 20: level 8 gives 8 and level 35 gives 20. In every other state it is 50.
            const int light = tab->Glow.Running() && tab->Glow.State == tabpaint::TTabFade::kHover
                                  ? std::min(20, tab->Glow.Level)
                                  : 50;
            tabpaint::DrawTabLight(canvas, R, FTabPosition, MixColors(0xFFFFFF, f.Color, light), true, false);
            if (A.ShadowColor() != clNone)
                tabpaint::DrawTabShadow(canvas, R, FTabPosition, A.ShadowColor(),
                                        MixColors(A.ShadowColor(), back->Color(), 40), FRotateTabLeftRight,
                                        false);
            if (highlight != clNone)
                tabpaint::DrawTabHighlight(canvas, R, FTabPosition, f, highlight);
        }
    }

    // The handler gets the canvas with the face painted and the font set, and takes over the
    // content: the tab's own image and caption are then not drawn.
    if (OnDrawTab) {
        OnDrawTab(this, &canvas, Index, R);
        return;
    }

    // Content rectangle.
    TRect cr = R;
    if (!plain)
        SkipRoundedStart(cr);
    // These steps narrow cr one after another, so the image and caption below share only what
    // remains.
    SkipLeftMargin(cr, 2);
    ReserveCloseRoom(cr, selected, tab->ShowClose());

    // Image.
    const TTabImage image =
        TabImage(tab->Picture(), tab->DisabledPicture(), tab->Enabled(), tab->ImageIndex(), true);
    const int iw = image.Width, ih = image.Height;
    const bool hasImage = iw > 0 && ih > 0;
    const TImagePosition ip = FTabSettings->ImagePosition();
    TPoint at;
    // A first position, made before the caption's extent is known; AlignImageToCaption corrects it
    // once the caption has been drawn.
    if (hasImage)
        at = tabpaint::PlaceTabImage(cr, R, iw, ih, ip, FTabPosition, RotatedSide(),
                                     FTabSettings->RightMargin(), false);

    // Caption.
    canvas.Brush()->SetStyle(bsClear);
    TRect tr = cr;
    if (UnrotatedSide()) {
        tabpaint::DrawTabCaption(canvas, taLeftJustify, cr, tab->Caption(), canvas.Font(), tab->Enabled(),
                                 true, FAntiAlias, tpTop, true, tr);
    } else if (RotatedSide() && (FTabPosition == tpLeft || FAntiAlias == aaNone)) {
        if (!tab->Caption().empty()) {
            const int length = tabpaint::DrawSideCaption(canvas, cr, tab->Caption(), FTabPosition, tr);
            // The caption's extent is recorded as a span of its drawn length starting at
            // cr.Bottom, which is what the image alignment works from. With cr.Bottom at 80 and a
            // length of 45, it runs from 80 to 125.
            tr.Top = cr.Bottom;
            tr.Bottom = cr.Bottom + length;
        }
    } else {
        tabpaint::DrawTabCaption(canvas, taLeftJustify, cr, tab->Caption(), canvas.Font(), tab->Enabled(),
                                 true, FAntiAlias, FTabPosition, ellipsis, tr);
    }

    // The image comes after the caption because its final place depends on tr, the rectangle the
    // caption took up.
    if (hasImage) {
        tabpaint::AlignImageToCaption(at, tr, cr, iw, ih, ip, FTabPosition, UnrotatedSide(), false);
        // A picture of the tab's own is preferred; the image list is used only when there is none.
        if (image.Picture)
            canvas.Draw(at.X, at.Y, image.Picture);
        else if (image.List)
            image.List->Draw(&canvas, at.X, at.Y, tab->ImageIndex(), image.ListEnabled);
    }

    // The active tab lies over its neighbours: its edges and shadow are drawn again after them.
    if (!selected && TabNeighbourSide(Index) != 0)
        DrawTab(FActiveIndex);
}

// ---- Interaction -----------------------------------------------------------------------------------------

void TKvxCustomOfficeTabSet::StartTabGlow(int Index, int Step, int State) {
    StartGlow(FTabs->Items(Index), Step, State);
}

void TKvxCustomOfficeTabSet::TabClickSelected(int OldIndex, int Index) {
    InvalidateTab(OldIndex);
    // The newly selected tab is invalidated here only when glow is off.
    if (!FGlow)
        InvalidateTab(Index);
}

void TKvxCustomOfficeTabSet::TabPressed(TMouseButton Button, int) {
    // The drag does not begin at once but after the mouse has moved 6 pixels, so an ordinary click
    // still only selects.
    if (FTabRearrange && Button == mbLeft)
        BeginDrag(false, 6);
}

void TKvxCustomOfficeTabSet::BandLeft() {
    if (!FGlow && FHotTabIndex >= 0 && FHotTabIndex < FTabs->Count()) {
        // The hot index is cleared before the repaint, so the tab is drawn in its normal state;
        // the old value is kept only to know which tab to invalidate.
        const int h = std::exchange(FHotTabIndex, -1);
        InvalidateTab(h);
    }
}

void TKvxCustomOfficeTabSet::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    TCustomControl::DragOver(Source, X, Y, State, Accept);
    // Drags from other controls, and all drags while rearranging is off, keep the answer the base
    // class gave.
    if (Source != this || !FTabRearrange)
        return;
    // A drag of this control's own is accepted only over an actual tab, not over the empty part of
    // the band.
    Accept = GetTabsBandRect().Contains(TPoint(X, Y)) && TabAtPos(X, Y) >= 0;
}

void TKvxCustomOfficeTabSet::DragDrop(TObject* Source, int X, int Y) {
    TCustomControl::DragDrop(Source, X, Y);
    if (Source != this || !FTabRearrange)
        return;
    const int t = TabAtPos(X, Y);
    // A drop beside the tabs, or back onto the active tab, changes nothing and raises no event.
    if (t < 0 || t == FActiveIndex || FActiveIndex < 0 || FTabs->Count() == 0)
        return;
    // The tab that moves is the active one, held by pointer because its index is about to change.
    // Dropping A of A, B, C, D onto index 2 gives B, C, A, D, with A active at 2 and OnTabMoved
    // reporting 0 and 2.
    TOfficeTabCollectionItem* moved = FTabs->Items(FActiveIndex);
    const int from = FActiveIndex;
    FTabs->Move(from, t);
    // After the move the old number belongs to a different tab, so it is dropped before the moved
    // tab is selected at its new place.
    FActiveIndex = -1;
    SetActiveTabIndex(moved->Index());
    // Raised last, so the handler finds the tabs in their new order and the moved tab selected.
    if (OnTabMoved)
        OnTabMoved(this, from, t);
}

void TKvxCustomOfficeTabSet::TabListButtonClick(TObject*) {
    PopupTabList(FListMenu, OnTabListClick);
}

void TKvxCustomOfficeTabSet::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    // Hint requests are answered entirely here and do not reach the base class.
    case CM_HINTSHOW: {
        auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
        if (info) {
            if (FShowTabHint) {
                if (FHintTabIndex >= 0 && FHintTabIndex < FTabs->Count()) {
                    // The hidden carrier control is given the hint of the tab under the mouse and
                    // stands in as the hint's control. With no valid hint tab, the request is left
                    // as it came.
                    FDummyHintControl->SetOfficeHint(FTabs->Items(FHintTabIndex)->OfficeHint());
                    info->HintControl = FDummyHintControl;
                }
            } else {
                // With tab hints off, the text is emptied so that the control's own hint does not
                // appear over the tabs.
                info->HintStr.clear();
            }
        }
        return;
    }
    default:
        break;
    }
    TKvxTabBand::WndProc(Message);
}

} // namespace ui::tabset
