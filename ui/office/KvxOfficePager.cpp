/*
 * Lays a set of pages over one shared rectangle and lets a tab band choose which of them shows.
 * The page list and the active index are the central state; removing, moving or closing a page
 * must bring the index back in line with the list. A selection goes from SetActivePageIndex
 * through the shared band code to SelectPageIndex, which may be refused by OnChanging and
 * otherwise swaps the visible page. Rectangles are computed on request from the current size, tab
 * height and margin. Colours come from a styler, whose changes arrive in StylerChanged and lead to
 * repainting.
 */
#include "ui/office/KvxOfficePager.h"

#include <algorithm>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timer.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/office/KvxOfficePagerStylers.h"

// Stands at global scope with the qualified family name and pairs with KVX_TAB_FAMILY_DECLARE at
// the end of the header, so both have to name the same family.
KVX_TAB_FAMILY_DEFINE(ui::pager::TPagerFamily, TPagerTabSettings, TGradientBackground, TCustomTabAppearance,
                      TTabAppearance)

namespace ui::pager {

using namespace plat;

// The creatable classes are the same three that the registrar below registers. The two settings
// classes are instead built by the constructors of the objects that hold them.
PLAT_CLASS_INFO(TVistaBackground, TPersistent)
PLAT_CLASS_INFO_CREATABLE(TCustomKvxOfficePagerStyler, TComponent)
PLAT_CLASS_INFO(TPageButtonSettings, TPersistent)
PLAT_CLASS_INFO_CREATABLE(TKvxOfficePage, TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TKvxOfficePager, TKvxTabBand)

KVX_TAB_FAMILY_PROPERTIES(TPagerFamily, TPagerTabSettings, TGradientBackground, TCustomTabAppearance,
                          TTabAppearance)

PLAT_PROPERTIES(TVistaBackground) {
    using V = TVistaBackground;
    // Each default here has to equal the initial value given in the class declaration. Streaming
    // leaves out a property that holds its default, so a mismatch would make that value come back
    // as a different one.
    props.Color("BorderColor", &V::BorderColor, &V::SetBorderColor, 0x808080);
    props.Color("Color", &V::Color, &V::SetColor, 0xFFFFFF);
    props.Color("ColorTo", &V::ColorTo, &V::SetColorTo, 0xFFFFFF);
    props.Color("ColorMirror", &V::ColorMirror, &V::SetColorMirror, 0xC0C0C0);
    props.Color("ColorMirrorTo", &V::ColorMirrorTo, &V::SetColorMirrorTo, 0xFFFFFF);
    props.Enum("Gradient", &V::Gradient, &V::SetGradient, kGDIPGradientNames, ggVertical);
    props.Enum("GradientMirror", &V::GradientMirror, &V::SetGradientMirror, kGDIPGradientNames, ggVertical);
    props.Integer("Steps", &V::Steps, &V::SetSteps, 64);
}

PLAT_PROPERTIES(TPageButtonSettings) {
    using B = TPageButtonSettings;
    props.Boolean("PageListButton", &B::PageListButton, &B::SetPageListButton, false);
    props.Boolean("CloseButton", &B::CloseButton, &B::SetCloseButton, false);
    tabpaint::DeclareButtonPictureProperties(props, "NPLC", "PageListButtonPicture",
                                             &B::PageListButtonPicture, &B::SetPageListButtonPicture);
    tabpaint::DeclareButtonHintProperties(props, "PNCL", "PageListButtonHint", &B::PageListButtonHint,
                                          "Page List");
    props.Boolean("ScrollButtonsAlways", &B::ScrollButtonsAlways, &B::SetScrollButtonsAlways, false);
}

PLAT_PROPERTIES(TKvxOfficePage) {
    using P = TKvxOfficePage;
    props.String("Caption", &P::Caption, &P::SetCaption);
    props.String("WideCaption", &P::WideCaption, &P::SetWideCaption);
    props.Object("Picture", &P::Picture, &P::SetPicture);
    props.Object("DisabledPicture", &P::DisabledPicture, &P::SetDisabledPicture);
    props.Integer("ImageIndex", &P::ImageIndex, &P::SetImageIndex, -1);
    props.String("TabHint", &P::GetTabHint, &P::SetTabHint);
    props.Object("OfficeHint", &P::OfficeHint, &P::SetOfficeHint);
    props.Boolean("TabVisible", &P::TabVisible, &P::SetTabVisible, true);
    props.Boolean("TabEnabled", &P::TabEnabled, &P::SetTabEnabled, true);
    props.Boolean("ShowClose", &P::ShowClose, &P::SetShowClose, true);
    props.Integer("PageIndex", &P::PageIndex, &P::SetPageIndex).Stored(false);
    props.String("ShortCutHint", &P::GetShortCutHint, &P::SetShortCutHint);
    props.Enum("ShortCutHintPos", &P::GetShortCutHintPos, &P::SetShortCutHintPos, kShortCutHintPosNames,
               shpTop);
    props.Object("TabAppearance", &P::TabAppearance, &P::SetTabAppearance);
    props.Boolean("UseTabAppearance", &P::UseTabAppearance, &P::SetUseTabAppearance, false);
    props.Object("PageAppearance", &P::PageAppearance, &P::SetPageAppearance);
    props.Boolean("UsePageAppearance", &P::UsePageAppearance, &P::SetUsePageAppearance, false);
    props.Event("OnShow", &P::OnShow);
    props.Event("OnHide", &P::OnHide);
}

PLAT_PROPERTIES(TKvxOfficePager) {
    using T = TKvxOfficePager;
    props.Component("KvxOfficePagerStyler", &T::KvxOfficePagerStyler, &T::SetKvxOfficePagerStyler);
    props.Component("ActivePage", &T::ActivePage, &T::SetActivePage);
    tabpaint::DeclareTabBandLook(props);
    props.Boolean("FreeOnClose", &T::GetFreeOnClose, &T::SetFreeOnClose, false);
    props.Boolean("Glow", &T::GetGlow, &T::SetGlow, true);
    tabpaint::DeclareTabBandHints(props);
    props.Integer("PageMargin", &T::PageMargin, &T::SetPageMargin, 1);
    props.Component("PageListMenu", &T::PageListMenu, &T::SetPageListMenu);
    tabpaint::DeclareTabBandSides(props);
    props.Boolean("ShowTabHint", &T::GetShowTabHint, &T::SetShowTabHint, false);
    props.Boolean("ShowShortCutHints", &T::GetShowShortCutHints, &T::SetShowShortCutHints).NoDefault();
    props.Enum("TabPosition", &T::TabPosition, &T::SetTabPosition, tabpaint::kTabPositionNames, tpTop);
    props.Boolean("TabReorder", &T::GetTabReorder, &T::SetTabReorder).NoDefault();
    props.Object("TabSettings", &T::TabSettings, &T::SetTabSettings);
    // The text form of kVersionNr below; the two change together.
    props.String("Version", &T::Version, &T::SetVersion, "1.5.3.0");
    tabpaint::DeclareEvents(props, "OnChanging", &T::OnChanging, "OnChange", &T::OnChange, "OnClosePage",
                            &T::OnClosePage, "OnClosedPage", &T::OnClosedPage, "OnPageListClick",
                            &T::OnPageListClick, "OnTabMoved", &T::OnTabMoved, "OnDrawTab", &T::OnDrawTab,
                            "OnTabClick", &T::OnTabClick, "OnTabDblClick", &T::OnTabDblClick,
                            "OnTabRightClick", &T::OnTabRightClick);
    // After the pictures, whose loading sets the flags: the stored flags win.
    props.Boolean("NextPictureChanged", &T::NextPictureChanged, &T::SetNextPictureChanged).NoDefault();
    props.Boolean("PrevPictureChanged", &T::PrevPictureChanged, &T::SetPrevPictureChanged).NoDefault();
}

namespace {

struct TKvxOfficePagerRegistrar {
    // Runs during static initialisation, so the classes are known by name before a form that
    // contains them is read.
    TKvxOfficePagerRegistrar() {
        RegisterClasses({&TCustomKvxOfficePagerStyler::StaticClass(), &TKvxOfficePage::StaticClass(),
                         &TKvxOfficePager::StaticClass()});
    }
} kvxOfficePagerRegistrar;

constexpr uint32_t kVersionNr = PackVersion(1, 5, 3, 0);
// Extra tab length in pixels, added by TabExtent when the close button sits on the tab itself.
constexpr int kCloseOnTabSpace = 22;
// The answer of the rectangle methods for a tab position outside the four known ones.
// InvalidateTab recognises such a result by Left being -1, so that value has to stay.
const TRect kNoRect(-1, -1, -1, -1);

} // namespace

// ---- Settings and appearances ------------------------------------------------------------------------

void TVistaBackground::Assign(TPersistent* Source) {
    // A null source fails the cast just as a source of another class does, so both go on to the
    // base class.
    auto* s = dynamic_cast<TVistaBackground*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FSteps = s->FSteps;
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FColorMirror = s->FColorMirror;
    FColorMirrorTo = s->FColorMirrorTo;
    FBorderColor = s->FBorderColor;
    // The setters come last so that a listener they call already finds the new colours and step
    // count in place.
    SetGradient(s->FGradient);
    SetGradientMirror(s->FGradientMirror);
}

// ---- Styler ----------------------------------------------------------------------------------------------

TCustomKvxOfficePagerStyler::TCustomKvxOfficePagerStyler(TComponent* AOwner)
    : TFamilyStyler(AOwner), FPageAppearance(std::make_unique<TVistaBackground>()) {
    // Forwards an edit made directly on the page colours to the pagers using this styler. The
    // handler captures this, which is why the destructor has to take it off again.
    FPageAppearance->OnChange = [this](TObject*) { NotifyStylerClients(scPageAppearance); };
}

TCustomKvxOfficePagerStyler::~TCustomKvxOfficePagerStyler() {
    // The appearance object is destroyed after this body has run; without its handler it cannot
    // call into a styler that is already partly gone.
    FPageAppearance->OnChange = nullptr;
}

void TCustomKvxOfficePagerStyler::SetRoundedPageCorners(bool Value) {
    FRoundedPageCorners = Value;
    // In StylerChanged this code leads to a repaint but, unlike scPageAppearance, not to
    // UpdateTabButtons.
    NotifyStylerClients(scPageCorners);
}

void TCustomKvxOfficePagerStyler::Assign(TPersistent* Source) {
    // Gives null when the source is not a pager styler, and then the page colours and corners are
    // left alone. Otherwise the two calls below send their own notifications, so a pager may
    // repaint more than once for one Assign.
    auto* src = AssignTabColors<TCustomKvxOfficePagerStyler>(Source);
    if (!src)
        return;
    FPageAppearance->Assign(src->PageAppearance());
    SetRoundedPageCorners(src->RoundedPageCorners());
}

// ---- Button settings -------------------------------------------------------------------------------------

TPageButtonSettings::TPageButtonSettings()
    : TTabButtonSettings("KVXAOCLOSE", "KVXAOLIST", "KVXAOPREV", "KVXAONEXT"),
      FVerticalNextPicture(std::make_unique<TGDIPPicture>()),
      FVerticalPrevPicture(std::make_unique<TGDIPPicture>()) {
    FVerticalNextPicture->LoadFromRCData("KVXAODOWN");
    FVerticalPrevPicture->LoadFromRCData("KVXAOUP");
    // Takes the place of the picture's change handler, so it must still call Changed itself. From
    // here on a change to the picture also sets the flag, which makes ScrollButtonPicture use this
    // picture for side tabs instead of the vertical one.
    FNextPicture->OnChange = [this](TObject*) {
        NextPictureChanged = true;
        Changed();
    };
    FPrevPicture->OnChange = [this](TObject*) {
        PrevPictureChanged = true;
        Changed();
    };
}

void TPageButtonSettings::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TPageButtonSettings*>(Source))
        AssignButtons(*s);
    else
        TPersistent::Assign(Source);
}

// ---- The pager: life -------------------------------------------------------------------------------------

TKvxOfficePager::TKvxOfficePager(TComponent* AOwner) : TFamilyBand(AOwner) {
    // The pager takes child controls and does not claim to fill its whole area itself.
    SetControlStyle((ControlStyle() | csAcceptsControls) & ~csOpaque);
    AdoptInternalStyler(new TCustomKvxOfficePagerStyler(this), false);
    {
        // A throwaway styler without an owner, used just as a source of colours. The inner block
        // destroys it as soon as they have been copied.
        TKvxOfficePagerOfficeStyler preset(nullptr);
        preset.SetStyle(psOffice2007Luna);
        // The copy leaves the glow button colours at their defaults.
        InternalStyler()->Assign(&preset);
    }
    FTabSettings = std::make_unique<TPagerTabSettings>();
    FButtonSettings = std::make_unique<TPageButtonSettings>();
    // Both settings objects have to exist here and before the resize below, because the geometry
    // methods use them without a null test. BeforeDestruction undoes the attachment with
    // DetachSettings.
    AttachSettings(FTabSettings.get(), FButtonSettings.get());
    SetBounds(Left(), Top(), 400, 200);
    SetDoubleBuffered(true);
    SetShowHint(false);
    SetTabStop(false);
}

TKvxOfficePager::~TKvxOfficePager() {
    // The explicit call runs the teardown while the settings and the page list still exist. If it
    // has run before, the list is already empty and the page loop does nothing.
    BeforeDestruction();
}

void TKvxOfficePager::BeforeDestruction() {
    // Before the owned components go: the styler, the key-tip windows and the pages' links.
    UnhookForm();
    // Cuts the links from the page side, so that no page keeps a pointer to a pager that is being
    // destroyed. The glow is stopped here too, while the page can still be reached through the
    // list.
    for (int i = 0; i < FPages.Count(); ++i) {
        TKvxOfficePage* page = Pages(i);
        page->HideShortCutHint();
        page->Glow.Stop();
        page->FPager = nullptr;
    }
    FPages = TDbgList();
    FActiveIndex = -1;
    LeaveStylers();
    DetachSettings();
    TCustomControl::BeforeDestruction();
}

void TKvxOfficePager::Loaded() {
    TKvxTabBand::Loaded();
    // Opens the way for OnChanging: until this flag is set, SelectPageIndex changes pages without
    // asking the handler.
    FLoaded = true;
    UpdateTabButtons();
}

void TKvxOfficePager::SetParent(TWinControl* NewParent) {
    // Checked before the base call, so a refused parent leaves the pager where it was. Only direct
    // nesting is refused: a pager placed on a page of another pager has that page as its parent
    // and passes, and so does null.
    if (dynamic_cast<TKvxOfficePager*>(NewParent))
        throw Exception("Invalid Parent");
    TCustomControl::SetParent(NewParent);
    // A pager built in code gets no Loaded call from streaming, so its first parent marks it as
    // loaded instead. While a form is being read or designed this is skipped and Loaded does the
    // work.
    if (NewParent && !FLoaded && !(ComponentState() & (csLoading | csReading | csDesigning))) {
        FLoaded = true;
        UpdateTabButtons();
    }
}

void TKvxOfficePager::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    // Pages go first and in list order, not in child order, because BringToFront changes the child
    // order with each selection. The second loop skips pages so that none is streamed twice, and
    // takes just those other controls that Root owns.
    for (int i = 0; i < FPages.Count(); ++i)
        Proc(Pages(i));
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Owner() == Root && !dynamic_cast<TKvxOfficePage*>(c))
            Proc(c);
    }
}

void TKvxOfficePager::Notification(TComponent* AComponent, TOperation Operation) {
    TKvxTabBand::Notification(AComponent, Operation);
    // While the pager itself is being destroyed there is nothing to mend, as BeforeDestruction
    // lets go of these links.
    if (Operation != opRemove || (ComponentState() & csDestroying))
        return;
    if (AComponent == PopupMenu())
        SetPopupMenu(nullptr);
    if (AComponent == FHookedForm) {
        // The form is going away, so its saved window procedure is dropped and not put back.
        FHookedForm = nullptr;
        FSavedFormWindowProc = nullptr;
    }
    // Takes a window freed elsewhere off the list, which would otherwise be left with a dangling
    // pointer.
    auto w = std::find(FShortCutHintWindows.begin(), FShortCutHintWindows.end(), AComponent);
    if (w != FShortCutHintWindows.end())
        FShortCutHintWindows.erase(w);
}

uint32_t TKvxOfficePager::GetVersionNr() const {
    return kVersionNr;
}

// ---- Properties ----------------------------------------------------------------------------------------

void TKvxOfficePager::StylerSwitched() {
    if (!(ComponentState() & (csDestroying | csLoading)))
        for (int i = 0; i < FPages.Count(); ++i)
            Pages(i)->Invalidate();
}

TKvxOfficePage* TKvxOfficePager::ActivePage() const {
    // The index can be -1 for no selection, or lie past the end for a moment while a page is being
    // removed. Pages raises in the latter case, so the range is tested first.
    if (FActiveIndex < 0 || FActiveIndex >= FPages.Count())
        return nullptr;
    return Pages(FActiveIndex);
}

void TKvxOfficePager::SetActivePage(TKvxOfficePage* Value) {
    // Null or a page of another pager is not found in the list and leaves the selection as it is.
    const int i = IndexOfPage(Value);
    if (i >= 0)
        SetActivePageIndex(i);
}

void TKvxOfficePager::RepaintContent() {
    // The page is a control of its own and is invalidated apart from the pager.
    if (TKvxOfficePage* p = ActivePage())
        p->Invalidate();
}

void TKvxOfficePager::SetButtonSettings(TPageButtonSettings* Value) {
    FButtonSettings->Assign(Value);
    Invalidate();
    RepaintContent();
}

void TKvxOfficePager::SetPageMargin(int Value) {
    if (!tabpaint::StoreChanged(FPageMargin, Value))
        return;
    // The margin is also the band margin and the slack at the end of the tabs, so the room for
    // tabs changes with it.
    UpdateTabScroller();
    Invalidate();
}

void TKvxOfficePager::StylerChanged(int Code) {
    if (!FCurrentStyler)
        return;
    // At design time a page holds a copy of the styler's colours as long as it does not use its
    // own. The two Use flags protect colours that were set for a single page.
    if (Designing())
        for (int i = 0; i < FPages.Count(); ++i) {
            TKvxOfficePage* p = Pages(i);
            if (!p->UsePageAppearance())
                p->PageAppearance()->Assign(CurrentStyler()->PageAppearance());
            if (!p->UseTabAppearance())
                p->TabAppearance()->Assign(CurrentStyler()->TabAppearance());
        }
    Invalidate();
    RepaintContent();
    if (Code == scPageAppearance || Code == scGlowButtons)
        UpdateTabButtons();
}

// ---- Pages ---------------------------------------------------------------------------------------------

int TKvxOfficePager::AddPage(TKvxOfficePage* Page) {
    if (!Page)
        return -1;
    // Adding a listed page again makes no second entry, but parent, bounds and visibility are
    // still brought up to date and its existing index is returned.
    if (IndexOfPage(Page) < 0) {
        FPages.Add(Page);
        if (Designing() && KvxOfficePagerStyler()) {
            if (!Page->UsePageAppearance())
                Page->PageAppearance()->Assign(KvxOfficePagerStyler()->PageAppearance());
            if (!Page->UseTabAppearance())
                Page->TabAppearance()->Assign(KvxOfficePagerStyler()->TabAppearance());
        }
    }
    Page->FPager = this;
    if (Page->Parent() != this) {
        // The qualified call goes past the page's own SetParent override, since the page is
        // already in the list. The guard marks the move as the pager's doing and falls back to its
        // old value at the end of the block.
        const TemporaryChange guard(Page->FReparentGuard, true);
        Page->TCustomControl::SetParent(this);
    }
    SetPageBounds(Page);
    // Adding does not select. The first page added to an empty pager therefore stays hidden until
    // something selects it.
    if (Page != ActivePage())
        Page->SetVisible(false);
    InvalidateTab(-1);
    // Joining the pager may put the new page above the others, so the active one is raised again.
    if (TKvxOfficePage* a = ActivePage()) {
        a->BringToFront();
        a->Invalidate();
    }
    UpdateTabScroller();
    return IndexOfPage(Page);
}

void TKvxOfficePager::RemovePage(TKvxOfficePage* Page) {
    const int i = IndexOfPage(Page);
    if (i < 0)
        return;
    // Moves the selection away while the page is still listed. If no other tab can be shown, or
    // OnChanging refuses, the page stays active and is sorted out below as nothing to keep.
    if (i == FActiveIndex)
        SelectNextPage(true);
    // The page to keep selected is an object, not an index: the list shifts under the index when the
    // entry goes, and the page picked above may lie on either side of the removed one.
    TKvxOfficePage* keep = ActivePage();
    if (keep == Page)
        keep = nullptr;
    FPages.Delete(i);
    Page->FPager = nullptr;
    Page->Glow.Stop();
    const int keepIndex = keep ? IndexOfPage(keep) : -1;
    // With pages A, B, C and B active, removing B first selects C at index 2. After the deletion C
    // sits at 1, so it is selected again at its new place. Had C been active, A at 0 would have
    // been picked and nothing would need correcting.
    if (keepIndex != FActiveIndex) {
        if (keepIndex < 0)
            FActiveIndex = -1;
        else
            SetActivePageIndex(keepIndex);
    }
    if (!(ComponentState() & csDestroying)) {
        UpdateTabButtons();
        UpdateTabScroller();
    }
    InvalidateTab(-1);
    Invalidate();
    RepaintContent();
}

void TKvxOfficePager::MovePage(int FromIndex, int ToIndex) {
    if (FromIndex < 0 || FromIndex >= PageCount() || ToIndex < 0 || ToIndex >= PageCount())
        return;
    // The selection follows the page, not the position. With A, B, C and A active, a move from 0
    // to 2 gives B, C, A, and index 2 is then selected. That takes the normal selection path, so
    // the change events can fire although the same page stays in front.
    TKvxOfficePage* active = ActivePage();
    FPages.Move(FromIndex, ToIndex);
    if (active)
        SetActivePageIndex(IndexOfPage(active));
    UpdateTabScroller();
    if (OnTabMoved)
        OnTabMoved(this, FromIndex, ToIndex);
}

// ---- Selection -------------------------------------------------------------------------------------------

void TKvxOfficePager::SelectPageIndex(int Index) {
    if (Index < 0 || Index >= PageCount())
        return;
    // Choosing the active page again does nothing when there are several. A sole page goes through
    // the whole change once more, events included.
    if (Index == FActiveIndex && PageCount() > 1)
        return;
    HideShortCutHints();
    bool allow = true;
    // The handler can veto by clearing allow, and nothing has been changed yet at that point
    // except that the key tips are gone.
    if (OnChanging && FLoaded && !(ComponentState() & csDestroying))
        OnChanging(this, FActiveIndex, Index, allow);
    if (!allow)
        return;
    // After a removal or a move the stored index may name a page that was never shown: only the page
    // that really goes out of sight hears of it.
    if (FActiveIndex >= 0 && FActiveIndex < PageCount() && Pages(FActiveIndex)->Visible()) {
        TKvxOfficePage* old = Pages(FActiveIndex);
        // Hidden before the event, so OnHide finds the page out of sight. ActivePage still gives
        // the old page during that handler, because the index moves on afterwards.
        old->SetVisible(false);
        if (old->OnHide)
            old->OnHide(old);
    }
    FActiveIndex = Index;
    TKvxOfficePage* page = Pages(Index);
    page->SetVisible(true);
    page->BringToFront();
    // Raised after the index and visibility are settled, so a handler that reads ActivePage gets
    // the new page.
    if (OnChange && !(ComponentState() & (csDestroying | csLoading)))
        OnChange(this);
    UpdateTabButtons();
}

void TKvxOfficePager::SelectNextPage(bool GoForward) {
    if (FActiveIndex < 0 || PageCount() == 0)
        return;
    // Walks round the list at most once, wrapping at both ends and passing over hidden or disabled
    // tabs. With four pages, forward from 3 gives (3+1)%4 = 0 and backward from 0 gives (0+4-1)%4
    // = 3; adding the count keeps the remainder from going negative. If no other page qualifies,
    // the selection stays.
    int i = std::min(FActiveIndex, PageCount() - 1);
    for (int n = 0; n < PageCount(); ++n) {
        i = GoForward ? (i + 1) % PageCount() : (i + PageCount() - 1) % PageCount();
        if (i != FActiveIndex && Pages(i)->TabVisible() && Pages(i)->TabEnabled()) {
            SetActivePageIndex(i);
            return;
        }
    }
}

TKvxOfficePager::TTabFacts TKvxOfficePager::TabFacts(int Index) const {
    // This is how the shared band code learns about a page without knowing the page class.
    const TKvxOfficePage* page = Pages(Index);
    return {.Caption = page->Caption(),
            .Shown = page->TabVisible(),
            .Enabled = page->TabEnabled(),
            .ShowsClose = page->ShowClose()};
}

// ---- Geometry --------------------------------------------------------------------------------------------

TRect TKvxOfficePager::GetPageRect() const {
    // The band takes the full tab height on its side, and the margin is kept on the other three.
    // At 400 by 200 with tab height 30 and margin 1, top tabs give (1, 30, 399, 198) and bottom
    // tabs (1, 2, 399, 170).
    const int W = Width(), H = Height(), TH = FTabSettings->Height(), M = FPageMargin;
    switch (FTabPosition) {
    case tpTop:
        return TRect(M, TH, W - M, H - M - 1);
    case tpBottom:
        return TRect(M, M + 1, W - M, H - TH);
    case tpLeft:
        return TRect(TH, M + 1, W - M, H - M - 1);
    case tpRight:
        return TRect(M, M + 1, W - TH, H - M - 1);
    }
    return kNoRect;
}

TRect TKvxOfficePager::GetButtonsRect() const {
    const int W = Width(), H = Height(), TH = FTabSettings->Height(), O = FTabOffset;
    const int extent = ButtonsExtent();
    // The buttons end here and grow back towards the tabs by their extent. For top tabs with width
    // 400, end margin 0 and margin 1, far is 396; an extent of 60 then starts at 336. Side tabs
    // measure along the height instead. Across the band the strip is 26 pixels deep, at the edge
    // next to the page.
    const int far = (Horizontal() ? W : H) - FTabSettings->EndMargin() - FPageMargin - 3;
    const int nearEnd = far - extent;
    switch (FTabPosition) {
    case tpTop:
        return TRect(nearEnd, O + TH - 26, far, O + TH);
    case tpBottom:
        return TRect(nearEnd, H - TH - O, far, H - TH - O + 26);
    case tpLeft:
        return TRect(O + TH - 26, nearEnd, O + TH, far);
    case tpRight:
        return TRect(W - TH - O, nearEnd, W - TH - O + 26, far);
    }
    return kNoRect;
}

int TKvxOfficePager::TabExtent(int Index) const {
    TKvxOfficePage* page = Pages(Index);
    // The wide caption is measured when the narrow one is empty, so a tab with just a wide caption
    // still gets room for it.
    const plat::TSize text = MeasureCaption(!page->Caption().empty() ? page->Caption() : page->WideCaption(),
                                            CurrentStyler()->TabAppearance()->Font());
    const int tw = text.cx, th = text.cy;
    const TTabImage image = TabImage(page->Picture(), page->DisabledPicture(), page->Enabled(),
                                     page->ImageIndex(), page->TabEnabled());
    const int iw = image.Width, ih = image.Height;
    const TImagePosition ip = FTabSettings->ImagePosition();
    const bool closeOnTab = FButtonSettings->CloseButton() && FCloseOnTab && page->ShowClose();
    if (Horizontal()) {
        // With roundings of 6, margins of 4 and text 40 wide this is 6+4+40+5+4+6 = 65. An image
        // 16 wide beside the text makes it 83, and a close button on the tab 105. A fixed tab
        // width above 0 replaces the whole sum.
        int len = GetLeftRoundingSpace() + FTabSettings->LeftMargin() + tw + 5 + FTabSettings->RightMargin() +
                  GetRightRoundingSpace();
        if (ip == ipLeft || ip == ipRight)
            len += iw + 2;
        if (closeOnTab)
            len += kCloseOnTabSpace;
        return FTabSettings->Width() > 0 ? FTabSettings->Width() : len;
    }
    int len = FTabSettings->LeftMargin() + tw + 5 + FTabSettings->RightMargin();
    // Side tabs keep two sizes: len runs along the text, breadth across it. Text 13 high with an
    // image 16 high beside it gives 16+12 = 28; with the image above or below it is 13+18+12 = 43.
    int breadth = th;
    if (ip == ipLeft || ip == ipRight) {
        len += iw + 2;
        breadth = std::max(th, ih);
    } else {
        breadth += ih + 2;
    }
    breadth += 12;
    // Rotated text runs along the side band, so its length counts. Upright text crosses the band,
    // and the extent is then the breadth.
    if (FRotateTabLeftRight) {
        len += GetLeftRoundingSpace() + GetRightRoundingSpace();
        if (closeOnTab)
            len += kCloseOnTabSpace;
        return FTabSettings->Width() > 0 ? FTabSettings->Width() : len;
    }
    return FTabSettings->Width() > 0 ? FTabSettings->Width() : breadth;
}

void TKvxOfficePager::InvalidateTab(int Index) {
    if (!HandleAllocated())
        return;
    TRect r = Index >= 0 && Index < PageCount() ? GetTabRect(Index) : GetTabsBandRect();
    // An index outside the list, such as the -1 passed by AddPage and RemovePage, repaints the
    // whole band, and so does a tab that has no rectangle at the moment.
    if (r.Left == -1)
        r = GetTabsBandRect();
    InvalidateRect(Handle(), &r, true);
}

void TKvxOfficePager::SetPageBounds(TKvxOfficePage* Page) {
    if (IndexOfPage(Page) < 0)
        return;
    Page->SetBoundsRect(GetPageRect());
}

void TKvxOfficePager::UpdatePageBounds() {
    // Hidden pages are sized as well, so showing one needs no further layout.
    for (int i = 0; i < PageCount(); ++i)
        SetPageBounds(Pages(i));
}

void TKvxOfficePager::AlignControls(TControl* AControl, TRect& Rect) {
    // The base alignment goes first, so the pager's rectangle has the last word on where pages
    // lie.
    TCustomControl::AlignControls(AControl, Rect);
    UpdatePageBounds();
}

// ---- Scrolling -------------------------------------------------------------------------------------------

// ---- Glow buttons ----------------------------------------------------------------------------------------

TGDIPPicture* TKvxOfficePager::ScrollButtonPicture(bool Next) const {
    // Side tabs scroll up and down unless the horizontal pictures were replaced.
    if (!Horizontal() && !(Next ? FButtonSettings->NextPictureChanged : FButtonSettings->PrevPictureChanged))
        return Next ? FButtonSettings->VerticalNextPicture() : FButtonSettings->VerticalPrevPicture();
    return TKvxTabBand::ScrollButtonPicture(Next);
}

void TKvxOfficePager::CloseButtonClick(TObject*) {
    if (!ActivePage() || FClosingPage)
        return;
    // Keeps a second click, or a handler that calls back in here, from closing another page
    // meanwhile. The scope guard clears the flag on each way out, including a refusal or an
    // exception.
    FClosingPage = true;
    const ScopeGuard clear([this] { FClosingPage = false; });
    bool allow = true;
    if (OnClosePage)
        OnClosePage(this, FActiveIndex, allow);
    if (!allow)
        return;
    TKvxOfficePage* closed = ActivePage();
    closed->Glow.Stop();
    // Kept for OnClosedPage, because by then the page may be freed and the selection elsewhere.
    const int closedIndex = FActiveIndex;
    SelectNextPage(true);
    TKvxOfficePage* next = ActivePage();
    // With no other page to go to, the closed one is still "next"; it must not come back once freed.
    if (next == closed)
        next = nullptr;
    InvalidateTab(-1);
    if (FreeOnClose) {
        delete closed;
        // Deleting the page can shift the others, so the old index is dropped and the next page is
        // looked up again by its pointer.
        FActiveIndex = -1;
        if (next)
            SetActivePage(next);
    } else {
        // The page stays in the list with its tab hidden, so making the tab visible again can
        // bring it back.
        closed->SetTabVisible(false);
        closed->SetVisible(false);
    }
    UpdateTabScroller();
    if (TKvxOfficePage* a = ActivePage())
        a->Invalidate();
    else
        Invalidate();
    if (OnClosedPage)
        OnClosedPage(this, closedIndex);
}

void TKvxOfficePager::PageListButtonClick(TObject*) {
    PopupTabList(FListMenu, OnPageListClick);
}

} // namespace ui::pager
