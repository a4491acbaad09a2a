/*
 * Carries one visual style from an application-wide styler to the form stylers, and from each of
 * those to the styleable components of its owner form or frame. A change passes through SetStyle
 * at both levels, and the form styler then walks the components and calls ApplyStyle. With
 * AutoThemeAdapt on, a notifier window's theme event makes either styler choose its style from the
 * detected colour scheme. The stylers point at each other, so registration, FreeNotification and
 * Notification must stay in step to keep those pointers valid. While a layout is loading, styles
 * are mostly just stored, and Loaded brings them into effect.
 */
#include "ui/office/KvxAppStyler.h"

#include <algorithm>
#include <iterator>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SystemServices.h"
#include "ui/drawing/KvxVersion.h"

namespace ui {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TKvxAppStyler, TComponent)
PLAT_CLASS_INFO_CREATABLE(TKvxFormStyler, TComponent)

PLAT_PROPERTIES(TKvxAppStyler) {
    props.Boolean("AutoThemeAdapt", &TKvxAppStyler::AutoThemeAdapt, &TKvxAppStyler::SetAutoThemeAdapt);
    props.Enum("Style", &TKvxAppStyler::Style, &TKvxAppStyler::SetStyle, kKVXStyleNames, tsCustom);
    props.String("Version", &TKvxAppStyler::Version, &TKvxAppStyler::SetVersion);
    props.Event("OnChange", &TKvxAppStyler::OnChange);
}

PLAT_PROPERTIES(TKvxFormStyler) {
    props.Boolean("AutoThemeAdapt", &TKvxFormStyler::AutoThemeAdapt, &TKvxFormStyler::SetAutoThemeAdapt);
    props.Enum("Style", &TKvxFormStyler::Style, &TKvxFormStyler::SetStyle, kKVXStyleNames, tsCustom);
    props.Component("AppStyle", &TKvxFormStyler::AppStyle, &TKvxFormStyler::SetAppStyle);
    props.Event("OnApplyStyle", &TKvxFormStyler::OnApplyStyle);
    props.Event("OnChange", &TKvxFormStyler::OnChange);
    props.String("Version", &TKvxFormStyler::Version, &TKvxFormStyler::SetVersion);
}

namespace {

struct TKvxAppStylerRegistrar {
    // Registers both classes during static initialisation, so that layouts can create them by
    // name.
    TKvxAppStylerRegistrar() { RegisterClasses({&TKvxAppStyler::StaticClass(), &TKvxFormStyler::StaticClass()}); }
} kvxAppStylerRegistrar;

constexpr uint32_t kStylerVersion = PackVersion(1, 2, 0, 1);

bool Designing(const TComponent* C) {
    return (C->ComponentState() & csDesigning) != 0;
}

// The style that stands for each colour-scheme code, none recognised first.
constexpr TKVXStyle kSchemeStyles[] = {tsOffice2003Classic, tsOffice2003Blue, tsOffice2003Olive,
                                       tsOffice2003Silver};
// Ties the table to the limit of 4 tested in AutoThemeStyle; a new entry needs both changed.
static_assert(std::size(kSchemeStyles) == 4);

TKVXStyle AutoThemeStyle() {
    const int scheme = DetectXPColorScheme();
    // A code outside the table falls back to the first entry: 2 gives tsOffice2003Olive, while -1
    // or 7 gives tsOffice2003Classic.
    return kSchemeStyles[scheme >= 0 && scheme < 4 ? scheme : 0];
}

} // namespace

// --- Application styler ---------------------------------------------------------------------------------

TKvxAppStyler::TKvxAppStyler(TComponent* AOwner) : TComponent(AOwner) {
    if (Designing(this))
        return;
    FNotifierWindow = new TThemeNotifierWindow(this);
    // The main form of this moment; an application without one yet leaves the window unparented, and it
    // then never hears of a theme change.
    if (Application && Application->MainForm())
        FNotifierWindow->SetParent(Application->MainForm());
    // Connected whether or not adaptation is on. ApplyAutoThemeStyle tests the flag at each event,
    // so it can be switched later without touching the window.
    FNotifierWindow->OnThemeChange = [this](TObject*) { ApplyAutoThemeStyle(); };
}

TKvxAppStyler::~TKvxAppStyler() {
    // The form stylers go on alone, keeping their style.
    const std::vector<TKvxFormStyler*> stylers = std::move(FFormStylers);
    // SetAppStyle(nullptr) calls back into UnregisterFormStyler, which erases from FFormStylers.
    // The loop therefore runs over the list moved out above, and the member is left empty for
    // those calls.
    FFormStylers.clear();
    for (TKvxFormStyler* s : stylers) {
        if (s->AppStyle() == this)
            s->SetAppStyle(nullptr);
    }
    BeforeDestruction();
}

void TKvxAppStyler::SetStyle(TKVXStyle Value) {
    if (FStyle == Value)
        return;
    FStyle = Value;
    // While loading or designing, the value is only stored and OnChange fired. Form stylers fetch
    // it in their own Loaded.
    if (!(ComponentState() & (csLoading | csDesigning))) {
        // A form styler's handlers may close forms; only those still registered are told.
        const std::vector<TKvxFormStyler*> stylers = FFormStylers;
        // The loop runs over a copy because handlers may change FFormStylers. Each pointer is
        // looked up in the live list before it is used, and the lookup compares addresses only.
        for (TKvxFormStyler* s : stylers) {
            if (std::find(FFormStylers.begin(), FFormStylers.end(), s) != FFormStylers.end())
                s->SetStyle(Value);
        }
    }
    if (OnChange)
        OnChange(this);
}

// Switching on adapts at once; switching off keeps the style reached so far.
void TKvxAppStyler::SetAutoThemeAdapt(bool Value) {
    FAutoThemeAdapt = Value;
    ApplyAutoThemeStyle();
}

std::string TKvxAppStyler::Version() const {
    return VersionText(GetVersionNr());
}

uint32_t TKvxAppStyler::GetVersionNr() const {
    return kStylerVersion;
}

// Null and repeated registrations are ignored, so each form styler is listed once and told once
// per change.
void TKvxAppStyler::RegisterFormStyler(TKvxFormStyler* AStyler) {
    if (!AStyler || std::find(FFormStylers.begin(), FFormStylers.end(), AStyler) != FFormStylers.end())
        return;
    FFormStylers.push_back(AStyler);
    // A form styler that goes leaves the list by itself.
    AStyler->FreeNotification(this);
}

void TKvxAppStyler::UnregisterFormStyler(TKvxFormStyler* AStyler) {
    FFormStylers.erase(std::remove(FFormStylers.begin(), FFormStylers.end(), AStyler), FFormStylers.end());
}

void TKvxAppStyler::ApplyAutoThemeStyle() {
    if (FAutoThemeAdapt)
        SetStyle(AutoThemeStyle());
}

void TKvxAppStyler::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TKvxAppStyler*>(Source);
    if (!src)
        return;
    // The order matters: if the source adapts to the theme, the detected style set by the second
    // call replaces the copied one.
    SetStyle(src->Style());
    SetAutoThemeAdapt(src->AutoThemeAdapt());
}

void TKvxAppStyler::Loaded() {
    TComponent::Loaded();
    // Done again after the properties are read, so the detected style wins over a Style that was
    // read after AutoThemeAdapt.
    if (FAutoThemeAdapt)
        ApplyAutoThemeStyle();
}

void TKvxAppStyler::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FNotifierWindow)
        FNotifierWindow = nullptr;
    // By address: a form styler deleted outright is no longer one when the news arrives.
    std::erase_if(FFormStylers, [&](TKvxFormStyler* s) { return static_cast<TComponent*>(s) == AComponent; });
}

// --- Form styler ----------------------------------------------------------------------------------------

TKvxFormStyler::TKvxFormStyler(TComponent* AOwner) : TComponent(AOwner) {
    if (Designing(this))
        return;
    FNotifierWindow = new TThemeNotifierWindow(this);
    // Looks up the owner chain, starting with the owner itself, for the nearest windowed control
    // to hold the notifier window. If there is none, the window stays without a parent.
    for (TComponent* o = AOwner; o; o = o->Owner()) {
        if (auto* w = dynamic_cast<TWinControl*>(o)) {
            FNotifierWindow->SetParent(w);
            break;
        }
    }
    FNotifierWindow->OnThemeChange = [this](TObject*) { ApplyAutoThemeStyle(); };
}

TKvxFormStyler::~TKvxFormStyler() {
    // A styler being designed was never registered, so it has nothing to undo. FAppStyle can be
    // used here because Notification clears it when the application styler goes first.
    if (FAppStyle && !Designing(this))
        FAppStyle->UnregisterFormStyler(this);
    BeforeDestruction();
}

void TKvxFormStyler::SetStyle(TKVXStyle Value) {
    // An equal value ends here without a walk over the components; Loaded has to work around this.
    if (FStyle == Value)
        return;
    FStyle = Value;
    // tsCustom is stored and reported through OnChange, but the components keep the look they
    // have.
    if (Value != tsCustom)
        ApplyStyleToOwner();
    if (OnChange)
        OnChange(this);
}

void TKvxFormStyler::SetAppStyle(TKvxAppStyler* Value) {
    // Leaves the former application styler first, so that only one can send styles here. Setting
    // the same one again keeps the registration, and the repeated RegisterFormStyler below does
    // nothing.
    if (FAppStyle && FAppStyle != Value)
        FAppStyle->UnregisterFormStyler(this);
    FAppStyle = Value;
    // Without an application styler the current style stays as it is.
    if (!Value)
        return;
    // Told when the application styler goes, wherever it lives.
    Value->FreeNotification(this);
    // During loading the application styler's own Style may not have been read yet, so Loaded
    // takes it over later. Registration below does not wait for that.
    if (!(ComponentState() & csLoading))
        SetStyle(Value->Style());
    if (!Designing(this))
        Value->RegisterFormStyler(this);
}

void TKvxFormStyler::SetAutoThemeAdapt(bool Value) {
    FAutoThemeAdapt = Value;
    ApplyAutoThemeStyle();
}

std::string TKvxFormStyler::Version() const {
    return VersionText(GetVersionNr());
}

uint32_t TKvxFormStyler::GetVersionNr() const {
    return kStylerVersion;
}

void TKvxFormStyler::ApplyStyleToOwner() {
    TComponent* owner = Owner();
    // For a form, only the components it owns directly are styled, not those inside its frames. A
    // styler owned by a frame also goes into nested frames. With any other owner nothing is
    // styled.
    if (dynamic_cast<TCustomForm*>(owner))
        ApplyStyleToComponents(owner, false);
    else if (dynamic_cast<TCustomFrame*>(owner))
        ApplyStyleToComponents(owner, true);
}

void TKvxFormStyler::ApplyStyleToComponents(TComponent* Container, bool IntoFrames) {
    // Copied so that a handler which changes the styler's style does not switch styles midway
    // through this container.
    const TKVXStyle style = FStyle;
    // The count taken at the start also limits the walk, so components added by handlers cannot
    // prolong it.
    const int count = Container->ComponentCount();
    // A component's handler may free components; the walk stops where the list now ends.
    for (int i = 0; i < count && i < Container->ComponentCount(); ++i) {
        TComponent* c = Container->Components(i);
        if (auto* styleable = dynamic_cast<IStyleable*>(c)) {
            // Components are styled unless OnApplyStyle sets this to false. A refusal covers that
            // one component; for a frame it does not keep the walk from entering it.
            bool allow = true;
            if (OnApplyStyle)
                OnApplyStyle(this, c, allow);
            if (allow)
                styleable->ApplyStyle(style);
        }
        if (IntoFrames && dynamic_cast<TCustomFrame*>(c))
            ApplyStyleToComponents(c, true);
    }
}

void TKvxFormStyler::ApplyAutoThemeStyle() {
    if (FAutoThemeAdapt)
        SetStyle(AutoThemeStyle());
}

void TKvxFormStyler::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TKvxFormStyler*>(Source);
    if (!src)
        return;
    // The reverse of the order in TKvxAppStyler::Assign: adaptation may set a style first, but the
    // source's style is set last and stands until the next theme event.
    SetAutoThemeAdapt(src->AutoThemeAdapt());
    SetStyle(src->Style());
}

void TKvxFormStyler::Loaded() {
    TComponent::Loaded();
    // While reading, a style reached only the components read before the styler. The whole form gets it
    // now, also when it equals the style already held: the detour over tsCustom makes the setter walk.
    const TKVXStyle target = FAppStyle ? FAppStyle->Style() : FStyle;
    // Example: when the target and FStyle are both tsOffice2003Blue, the first call stores
    // tsCustom without a walk and the second walks with blue, so OnChange fires twice. When both
    // are tsCustom, neither call does anything.
    if (target == FStyle)
        SetStyle(tsCustom);
    SetStyle(target);
    // Comes last, so with adaptation on the detected style overrides the one taken from the
    // application styler.
    if (!Designing(this))
        ApplyAutoThemeStyle();
}

void TKvxFormStyler::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FNotifierWindow)
        FNotifierWindow = nullptr;
    // Only the link is cut; the style already applied remains.
    if (AComponent == FAppStyle)
        FAppStyle = nullptr;
}

} // namespace ui
