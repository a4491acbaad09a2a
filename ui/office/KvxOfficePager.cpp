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

namespace ui::pager {

using namespace plat;

PLAT_CLASS_INFO(TPagerTabSettings, TPersistent)
PLAT_CLASS_INFO(TGradientBackground, TPersistent)
PLAT_CLASS_INFO(TCustomTabAppearance, TPersistent)
PLAT_CLASS_INFO(TTabAppearance, TCustomTabAppearance)
PLAT_CLASS_INFO(TVistaBackground, TPersistent)
PLAT_CLASS_INFO_CREATABLE(TCustomKvxOfficePagerStyler, TComponent)
PLAT_CLASS_INFO(TPageButtonSettings, TPersistent)
PLAT_CLASS_INFO_CREATABLE(TKvxOfficePage, TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TKvxOfficePager, TCustomControl)

PLAT_PROPERTIES(TPagerTabSettings) {
    // The streamed default is the value a new object holds, so no stored margin is lost on reading.
    tabpaint::DeclareTabStripSettingsProperties(props, 4);
}

PLAT_PROPERTIES(TGradientBackground) {
    tabpaint::DeclareBandGradientProperties(props, false);
}

PLAT_PROPERTIES(TCustomTabAppearance) {
    tabpaint::DeclareTabAppearanceProperties(props, {});
}

PLAT_PROPERTIES(TTabAppearance) {
    props.Object("BackGround", &TTabAppearance::BackGround, &TTabAppearance::SetBackGround);
}

PLAT_PROPERTIES(TVistaBackground) {
    using V = TVistaBackground;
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
    props.Object("ScrollButtonNextPicture", &B::ScrollButtonNextPicture, &B::SetScrollButtonNextPicture)
        .Stored(&B::IsNextPictureStored);
    props.Object("ScrollButtonPrevPicture", &B::ScrollButtonPrevPicture, &B::SetScrollButtonPrevPicture)
        .Stored(&B::IsPrevPictureStored);
    props.Object("PageListButtonPicture", &B::PageListButtonPicture, &B::SetPageListButtonPicture)
        .Stored(&B::IsListPictureStored);
    props.Object("CloseButtonPicture", &B::CloseButtonPicture, &B::SetCloseButtonPicture)
        .Stored(&B::IsClosePictureStored);
    props.String("ScrollButtonPrevHint", &B::ScrollButtonPrevHint, &B::ScrollButtonPrevHint, "Previous");
    props.String("ScrollButtonNextHint", &B::ScrollButtonNextHint, &B::ScrollButtonNextHint, "Next");
    props.String("CloseButtonHint", &B::CloseButtonHint, &B::CloseButtonHint, "Close");
    props.String("PageListButtonHint", &B::PageListButtonHint, &B::PageListButtonHint, "Page List");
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
    props.Enum("AntiAlias", &T::AntiAlias, &T::SetAntiAlias, kAntiAliasNames, aaClearType);
    props.Object("ButtonSettings", &T::ButtonSettings, &T::SetButtonSettings);
    props.Boolean("CloseOnTab", &T::CloseOnTab, &T::SetCloseOnTab, false);
    props.Enum("CloseOnTabPosition", &T::CloseOnTabPosition, &T::SetCloseOnTabPosition, kCloseOnTabPosNames,
               cpRight);
    props.Component("DisabledImages", &T::DisabledImages, &T::SetDisabledImages);
    props.Boolean("FreeOnClose", &T::GetFreeOnClose, &T::SetFreeOnClose, false);
    props.Boolean("Glow", &T::GetGlow, &T::SetGlow, true);
    props.Component("Images", &T::Images, &T::SetImages);
    props.Object("OfficeHint", &T::OfficeHint, &T::SetOfficeHint);
    props.Integer("PageMargin", &T::PageMargin, &T::SetPageMargin, 1);
    props.Component("PageListMenu", &T::PageListMenu, &T::SetPageListMenu);
    props.Boolean("RotateTabLeftRight", &T::RotateTabLeftRight, &T::SetRotateTabLeftRight, true);
    props.Boolean("ShowNonSelectedTabs", &T::ShowNonSelectedTabs, &T::SetShowNonSelectedTabs, false);
    props.Boolean("ShowTabHint", &T::GetShowTabHint, &T::SetShowTabHint, false);
    props.Boolean("ShowShortCutHints", &T::GetShowShortCutHints, &T::SetShowShortCutHints).NoDefault();
    props.Enum("TabPosition", &T::TabPosition, &T::SetTabPosition, tabpaint::kTabPositionNames, tpTop);
    props.Boolean("TabReorder", &T::GetTabReorder, &T::SetTabReorder).NoDefault();
    props.Object("TabSettings", &T::TabSettings, &T::SetTabSettings);
    props.String("Version", &T::Version, &T::SetVersion, "1.5.3.0");
    props.Event("OnChanging", &T::OnChanging);
    props.Event("OnChange", &T::OnChange);
    props.Event("OnClosePage", &T::OnClosePage);
    props.Event("OnClosedPage", &T::OnClosedPage);
    props.Event("OnPageListClick", &T::OnPageListClick);
    props.Event("OnTabMoved", &T::OnTabMoved);
    props.Event("OnDrawTab", &T::OnDrawTab);
    props.Event("OnTabClick", &T::OnTabClick);
    props.Event("OnTabDblClick", &T::OnTabDblClick);
    props.Event("OnTabRightClick", &T::OnTabRightClick);
    // After the pictures, whose loading sets the flags: the stored flags win.
    props.Boolean("NextPictureChanged", &T::NextPictureChanged, &T::SetNextPictureChanged).NoDefault();
    props.Boolean("PrevPictureChanged", &T::PrevPictureChanged, &T::SetPrevPictureChanged).NoDefault();
}

namespace {

struct TRegistrar {
    TRegistrar() {
        RegisterClasses({&TCustomKvxOfficePagerStyler::StaticClass(), &TKvxOfficePage::StaticClass(),
                         &TKvxOfficePager::StaticClass()});
    }
} registrar;

constexpr uint32_t kVersionNr = PackVersion(1, 5, 3, 0);
constexpr int kCloseOnTabSpace = 22;
const TRect kNoRect(-1, -1, -1, -1);

} // namespace

// ---- Settings and appearances ------------------------------------------------------------------------

TPagerTabSettings::TPagerTabSettings() : TTabStripSettings(false) {}

void TPagerTabSettings::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TPagerTabSettings*>(Source))
        AssignSettings(*src);
    else
        TPersistent::Assign(Source);
}

TCustomTabAppearance::TCustomTabAppearance() : TTabAppearanceColors(tabpaint::MakeTahomaFont()) {}

void TCustomTabAppearance::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TCustomTabAppearance*>(Source))
        AssignColors(*s);
    else
        TPersistent::Assign(Source);
}

TTabAppearance::TTabAppearance() : FBackGround(std::make_unique<TGradientBackground>()) {
    FBackGround->OnChange = [this](TObject*) { Changed(); };
}

void TTabAppearance::Assign(TPersistent* Source) {
    TCustomTabAppearance::Assign(Source);
    if (auto* s = dynamic_cast<TTabAppearance*>(Source))
        FBackGround->Assign(s->FBackGround.get());
}

void TVistaBackground::Assign(TPersistent* Source) {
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
    SetGradient(s->FGradient);
    SetGradientMirror(s->FGradientMirror);
}

// ---- Styler ----------------------------------------------------------------------------------------------

TCustomKvxOfficePagerStyler::TCustomKvxOfficePagerStyler(TComponent* AOwner)
    : TComponent(AOwner), FTabAppearance(std::make_unique<TTabAppearance>()),
      FPageAppearance(std::make_unique<TVistaBackground>()),
      FGlowButtonAppearance(std::make_unique<TGlowButtonAppearance>()) {
    FTabAppearance->OnChange = [this](TObject*) { NotifyStylerClients(scTabAppearance); };
    FPageAppearance->OnChange = [this](TObject*) { NotifyStylerClients(scPageAppearance); };
    FGlowButtonAppearance->OnChange = [this](TObject*) { NotifyStylerClients(scGlowButtons); };
}

TCustomKvxOfficePagerStyler::~TCustomKvxOfficePagerStyler() {
    FDestroying = true;
    // Pagers that still use this styler go back to their internal one, in the designer and at run time
    // alike: a pager must never be left pointing at a freed styler. Each reset unregisters its pager.
    while (FClients.Count() > 0) {
        auto* client = static_cast<TKvxOfficePager*>(FClients.Items(0));
        FClients.Remove(client);
        if (client->KvxOfficePagerStyler() == this && !(client->ComponentState() & csDestroying))
            client->SetKvxOfficePagerStyler(nullptr);
    }
    FTabAppearance->OnChange = nullptr;
    FPageAppearance->OnChange = nullptr;
    FGlowButtonAppearance->OnChange = nullptr;
}

void TCustomKvxOfficePagerStyler::SetRoundedPageCorners(bool Value) {
    FRoundedPageCorners = Value;
    NotifyStylerClients(scPageCorners);
}

void TCustomKvxOfficePagerStyler::RegisterStylerClient(TKvxOfficePager* Client) {
    FClients.Add(Client);
}

void TCustomKvxOfficePagerStyler::UnregisterStylerClient(TKvxOfficePager* Client) {
    FClients.Remove(Client);
}

void TCustomKvxOfficePagerStyler::NotifyStylerClients(int Code) {
    if (FDestroying || (ComponentState() & csDestroying))
        return;
    const int n = FClients.Count();
    // A client may leave the list while it is told; the bounds-tested read then stops the walk early.
    for (int i = 0; i < n && i < FClients.Count(); ++i)
        if (auto* client = static_cast<TKvxOfficePager*>(FClients.Items(i)))
            client->StylerChanged(Code);
}

void TCustomKvxOfficePagerStyler::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TCustomKvxOfficePagerStyler*>(Source);
    if (!src) {
        TComponent::Assign(Source);
        return;
    }
    FTabAppearance->Assign(src->TabAppearance());
    FPageAppearance->Assign(src->PageAppearance());
    SetRoundedPageCorners(src->RoundedPageCorners());
}

void TCustomKvxOfficePagerStyler::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && !FDestroying && !(ComponentState() & csDestroying))
        FClients.Remove(static_cast<void*>(dynamic_cast<TKvxOfficePager*>(AComponent)));
}

// ---- Button settings -------------------------------------------------------------------------------------

TPageButtonSettings::TPageButtonSettings()
    : TTabButtonSettings("KVXAOCLOSE", "KVXAOLIST", "KVXAOPREV", "KVXAONEXT"),
      FVerticalNextPicture(std::make_unique<TGDIPPicture>()),
      FVerticalPrevPicture(std::make_unique<TGDIPPicture>()) {
    FVerticalNextPicture->LoadFromRCData("KVXAODOWN");
    FVerticalPrevPicture->LoadFromRCData("KVXAOUP");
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

TKvxOfficePager::TKvxOfficePager(TComponent* AOwner) : TKvxTabBand(AOwner) {
    SetControlStyle((ControlStyle() | csAcceptsControls) & ~csOpaque);
    FInternalStyler = new TCustomKvxOfficePagerStyler(this);
    FInternalStyler->SetName("InternalStyler");
    {
        TKvxOfficePagerOfficeStyler preset(nullptr);
        preset.SetStyle(psOffice2007Luna);
        // The copy leaves the glow button colours at their defaults.
        FInternalStyler->Assign(&preset);
    }
    FCurrentStyler = FInternalStyler;
    FTabSettings = std::make_unique<TPagerTabSettings>();
    FButtonSettings = std::make_unique<TPageButtonSettings>();
    AttachSettings(FTabSettings.get(), FButtonSettings.get());
    SetBounds(Left(), Top(), 400, 200);
    SetDoubleBuffered(true);
    SetShowHint(false);
    SetTabStop(false);
}

TKvxOfficePager::~TKvxOfficePager() {
    BeforeDestruction();
}

void TKvxOfficePager::BeforeDestruction() {
    // Before the owned components go: the styler, the key-tip windows and the pages' links.
    UnhookForm();
    for (int i = 0; i < FPages.Count(); ++i) {
        TKvxOfficePage* page = Pages(i);
        page->HideShortCutHint();
        page->FreeGlowTimer();
        page->FPager = nullptr;
    }
    FPages = TDbgList();
    FActiveIndex = -1;
    if (FPagerStyler)
        std::exchange(FPagerStyler, nullptr)->UnregisterStylerClient(this);
    FCurrentStyler = FInternalStyler;
    DetachSettings();
    TCustomControl::BeforeDestruction();
}

void TKvxOfficePager::Loaded() {
    TKvxTabBand::Loaded();
    FLoaded = true;
    UpdateTabButtons();
}

void TKvxOfficePager::SetParent(TWinControl* NewParent) {
    if (dynamic_cast<TKvxOfficePager*>(NewParent))
        throw Exception("Invalid Parent");
    TCustomControl::SetParent(NewParent);
    if (NewParent && !FLoaded && !(ComponentState() & (csLoading | csReading | csDesigning))) {
        FLoaded = true;
        UpdateTabButtons();
    }
}

void TKvxOfficePager::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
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
    if (Operation != opRemove || (ComponentState() & csDestroying))
        return;
    if (AComponent == FPagerStyler)
        SetKvxOfficePagerStyler(nullptr);
    if (AComponent == FInternalStyler)
        FInternalStyler = nullptr;
    if (AComponent == PopupMenu())
        SetPopupMenu(nullptr);
    if (AComponent == FHookedForm) {
        FHookedForm = nullptr;
        FSavedFormWindowProc = nullptr;
    }
    auto w = std::find(FShortCutHintWindows.begin(), FShortCutHintWindows.end(), AComponent);
    if (w != FShortCutHintWindows.end())
        FShortCutHintWindows.erase(w);
}

std::string TKvxOfficePager::Version() const {
    return VersionText(GetVersionNr());
}

uint32_t TKvxOfficePager::GetVersionNr() const {
    return kVersionNr;
}

// ---- Properties ----------------------------------------------------------------------------------------

void TKvxOfficePager::SetKvxOfficePagerStyler(TCustomKvxOfficePagerStyler* Value) {
    if (Value == FPagerStyler && Value)
        return;
    if (FPagerStyler && FPagerStyler != FInternalStyler) {
        FPagerStyler->UnregisterStylerClient(this);
        FPagerStyler->RemoveFreeNotification(this);
    }
    FPagerStyler = Value;
    FCurrentStyler = Value ? Value : FInternalStyler;
    if (Value) {
        Value->RegisterStylerClient(this);
        Value->FreeNotification(this);
    }
    if (!(ComponentState() & (csDestroying | csLoading)))
        for (int i = 0; i < FPages.Count(); ++i)
            Pages(i)->Invalidate();
    StylerChanged(0);
    Invalidate();
}

TKvxOfficePage* TKvxOfficePager::ActivePage() const {
    if (FActiveIndex < 0 || FActiveIndex >= FPages.Count())
        return nullptr;
    return Pages(FActiveIndex);
}

void TKvxOfficePager::SetActivePage(TKvxOfficePage* Value) {
    const int i = IndexOfPage(Value);
    if (i >= 0)
        SetActivePageIndex(i);
}

void TKvxOfficePager::RepaintContent() {
    if (TKvxOfficePage* p = ActivePage())
        p->Invalidate();
}

void TKvxOfficePager::SetButtonSettings(TPageButtonSettings* Value) {
    FButtonSettings->Assign(Value);
    Invalidate();
    RepaintContent();
}

void TKvxOfficePager::SetPageMargin(int Value) {
    if (FPageMargin == Value)
        return;
    FPageMargin = Value;
    UpdateTabScroller();
    Invalidate();
}

void TKvxOfficePager::StylerChanged(int Code) {
    if (!FCurrentStyler)
        return;
    if (Designing())
        for (int i = 0; i < FPages.Count(); ++i) {
            TKvxOfficePage* p = Pages(i);
            if (!p->UsePageAppearance())
                p->PageAppearance()->Assign(FCurrentStyler->PageAppearance());
            if (!p->UseTabAppearance())
                p->TabAppearance()->Assign(FCurrentStyler->TabAppearance());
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
    if (IndexOfPage(Page) < 0) {
        FPages.Add(Page);
        if (Designing() && FPagerStyler) {
            if (!Page->UsePageAppearance())
                Page->PageAppearance()->Assign(FPagerStyler->PageAppearance());
            if (!Page->UseTabAppearance())
                Page->TabAppearance()->Assign(FPagerStyler->TabAppearance());
        }
    }
    Page->FPager = this;
    if (Page->Parent() != this) {
        const TemporaryChange guard(Page->FReparentGuard, true);
        Page->TCustomControl::SetParent(this);
    }
    SetPageBounds(Page);
    if (Page != ActivePage())
        Page->SetVisible(false);
    InvalidateTab(-1);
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
    if (i == FActiveIndex)
        SelectNextPage(true);
    // The page to keep selected is an object, not an index: the list shifts under the index when the
    // entry goes, and the page picked above may lie on either side of the removed one.
    TKvxOfficePage* keep = ActivePage();
    if (keep == Page)
        keep = nullptr;
    FPages.Delete(i);
    Page->FPager = nullptr;
    const int keepIndex = keep ? IndexOfPage(keep) : -1;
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
    if (Index == FActiveIndex && PageCount() > 1)
        return;
    HideShortCutHints();
    bool allow = true;
    if (OnChanging && FLoaded && !(ComponentState() & csDestroying))
        OnChanging(this, FActiveIndex, Index, allow);
    if (!allow)
        return;
    // After a removal or a move the stored index may name a page that was never shown: only the page
    // that really goes out of sight hears of it.
    if (FActiveIndex >= 0 && FActiveIndex < PageCount() && Pages(FActiveIndex)->Visible()) {
        TKvxOfficePage* old = Pages(FActiveIndex);
        old->SetVisible(false);
        if (old->OnHide)
            old->OnHide(old);
    }
    FActiveIndex = Index;
    TKvxOfficePage* page = Pages(Index);
    page->SetVisible(true);
    page->BringToFront();
    if (OnChange && !(ComponentState() & (csDestroying | csLoading)))
        OnChange(this);
    UpdateTabButtons();
}

void TKvxOfficePager::SelectNextPage(bool GoForward) {
    if (FActiveIndex < 0 || PageCount() == 0)
        return;
    int i = std::min(FActiveIndex, PageCount() - 1);
    for (int n = 0; n < PageCount(); ++n) {
        i = GoForward ? (i + 1) % PageCount() : (i + PageCount() - 1) % PageCount();
        if (i != FActiveIndex && Pages(i)->TabVisible() && Pages(i)->TabEnabled()) {
            SetActivePageIndex(i);
            return;
        }
    }
}

bool TKvxOfficePager::TabShown(int Index) const {
    return Pages(Index)->TabVisible();
}

bool TKvxOfficePager::TabEnabledAt(int Index) const {
    return Pages(Index)->TabEnabled();
}

bool TKvxOfficePager::TabShowsCloseAt(int Index) const {
    return Pages(Index)->ShowClose();
}

const std::string& TKvxOfficePager::TabCaption(int Index) const {
    return Pages(Index)->Caption();
}

TGlowButtonAppearance* TKvxOfficePager::ButtonAppearance() const {
    return FCurrentStyler ? FCurrentStyler->GlowButtonAppearance() : nullptr;
}

int TKvxOfficePager::TabNeighbourSide(int Index) const {
    if (Index < 0 || Index >= PageCount() || Index == FActiveIndex || FActiveIndex < 0)
        return 0;
    for (int i = FActiveIndex - 1; i >= 0; --i)
        if (IsTabVisible(i)) {
            if (i == Index)
                return -1;
            break;
        }
    for (int j = FActiveIndex + 1; j < PageCount(); ++j)
        if (IsTabVisible(j))
            return j == Index ? 1 : 0;
    return 0;
}

// ---- Geometry --------------------------------------------------------------------------------------------

TRect TKvxOfficePager::GetPageRect() const {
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
    int extent = 3;
    if (FScroller.Visible())
        extent += 41;
    if (FButtonSettings->PageListButton())
        extent += 21;
    if (FButtonSettings->CloseButton() && !FCloseOnTab)
        extent += 21;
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
    int tw = 0, th = 0;
    if (!page->Caption().empty() || !page->WideCaption().empty()) {
        if (!FMeasureBitmap) {
            FMeasureBitmap = std::make_unique<TBitmap>();
            FMeasureBitmap->SetSize(1, 1);
        }
        TCanvas* canvas = FMeasureBitmap->Canvas();
        canvas->Font()->Assign(FCurrentStyler->TabAppearance()->Font());
        TRect r(0, 0, 1000, 100);
        const std::string text = !page->Caption().empty() ? page->Caption() : page->WideCaption();
        canvas->TextRect(r, text, DT_CALCRECT | DT_SINGLELINE);
        tw = r.Width();
        th = r.Height();
    }
    int iw = 0, ih = 0;
    TGDIPPicture* pic =
        page->Enabled() || page->DisabledPicture()->Empty() ? page->Picture() : page->DisabledPicture();
    if (!pic->Empty() && pic->MeasureImage()) {
        iw = pic->Width();
        ih = pic->Height();
    } else if ((FImages || FDisabledImages) && page->ImageIndex() >= 0) {
        TCustomImageList* list = page->Enabled() ? FImages : (FDisabledImages ? FDisabledImages : FImages);
        if (list) {
            iw = list->Width();
            ih = list->Height();
        }
    }
    const TImagePosition ip = FTabSettings->ImagePosition();
    const bool closeOnTab = FButtonSettings->CloseButton() && FCloseOnTab && page->ShowClose();
    if (Horizontal()) {
        int len = GetLeftRoundingSpace() + FTabSettings->LeftMargin() + tw + 5 + FTabSettings->RightMargin() +
                  GetRightRoundingSpace();
        if (ip == ipLeft || ip == ipRight)
            len += iw + 2;
        if (closeOnTab)
            len += kCloseOnTabSpace;
        return FTabSettings->Width() > 0 ? FTabSettings->Width() : len;
    }
    int len = FTabSettings->LeftMargin() + tw + 5 + FTabSettings->RightMargin();
    int breadth = th;
    if (ip == ipLeft || ip == ipRight) {
        len += iw + 2;
        breadth = std::max(th, ih);
    } else {
        breadth += ih + 2;
    }
    breadth += 12;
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
    for (int i = 0; i < PageCount(); ++i)
        SetPageBounds(Pages(i));
}

void TKvxOfficePager::AlignControls(TControl* AControl, TRect& Rect) {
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
    FClosingPage = true;
    const ScopeGuard clear([this] { FClosingPage = false; });
    bool allow = true;
    if (OnClosePage)
        OnClosePage(this, FActiveIndex, allow);
    if (!allow)
        return;
    TKvxOfficePage* closed = ActivePage();
    closed->FreeGlowTimer();
    const int closedIndex = FActiveIndex;
    SelectNextPage(true);
    TKvxOfficePage* next = ActivePage();
    // With no other page to go to, the closed one is still "next"; it must not come back once freed.
    if (next == closed)
        next = nullptr;
    InvalidateTab(-1);
    if (FreeOnClose) {
        delete closed;
        FActiveIndex = -1;
        if (next)
            SetActivePage(next);
    } else {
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
