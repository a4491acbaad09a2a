/*
 * Holds the colour sets that office status bars paint with and tells the attached bars to repaint
 * when a colour changes. A styler owns a light and a dark appearance; their setters raise
 * OnChange, which the styler turns into an Invalidate of each bar in FClients. The office styler
 * fills both appearances from a table row chosen by its style, either on request or from the
 * detected colour scheme when the system theme changes. Bars and styler can be destroyed in either
 * order: a bar that goes first is taken off the list, and a styler that goes first tells its bars.
 */
#include "ui/office/KvxOfficeStatusBarStylers.h"

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "ui/office/KvxOfficeStatusBar.h"

namespace ui::statusbar {

using namespace plat;

PLAT_CLASS_INFO(TVistaBackground, TPersistent)
PLAT_CLASS_INFO_CREATABLE(TCustomKvxOfficeStatusBarStyler, TComponent)
PLAT_CLASS_INFO_CREATABLE(TKvxOfficeStatusBarOfficeStyler, TCustomKvxOfficeStatusBarStyler)

PLAT_PROPERTIES(TVistaBackground) {
    using V = TVistaBackground;
    props.Integer("Steps", &V::Steps, &V::SetSteps, 64);
    props.Color("Color", &V::Color, &V::SetColor);
    props.Color("ColorTo", &V::ColorTo, &V::SetColorTo);
    props.Color("ColorMirror", &V::ColorMirror, &V::SetColorMirror);
    props.Color("ColorMirrorTo", &V::ColorMirrorTo, &V::SetColorMirrorTo);
    props.Color("BorderColor", &V::BorderColor, &V::SetBorderColor);
    props.Color("TextColor", &V::TextColor, &V::SetTextColor);
    props.Set("TextStyle", &V::TextStyle, &V::SetTextStyle, kFontStyleNames);
    props.Color("ColorMirrorDownTo", &V::ColorMirrorDownTo, &V::SetColorMirrorDownTo);
    props.Color("ColorHot", &V::ColorHot, &V::SetColorHot);
    props.Color("ColorMirrorDown", &V::ColorMirrorDown, &V::SetColorMirrorDown);
    props.Color("ColorDownTo", &V::ColorDownTo, &V::SetColorDownTo);
    props.Color("TextColorDown", &V::TextColorDown, &V::SetTextColorDown);
    props.Color("ColorDown", &V::ColorDown, &V::SetColorDown);
    props.Color("ColorHotTo", &V::ColorHotTo, &V::SetColorHotTo);
    props.Color("BorderColorDown", &V::BorderColorDown, &V::SetBorderColorDown);
    props.Color("ColorMirrorHot", &V::ColorMirrorHot, &V::SetColorMirrorHot);
    props.Color("BorderColorHot", &V::BorderColorHot, &V::SetBorderColorHot);
    props.Color("ColorMirrorHotTo", &V::ColorMirrorHotTo, &V::SetColorMirrorHotTo);
    props.Color("TextColorHot", &V::TextColorHot, &V::SetTextColorHot);
}

// The base publishes nothing itself. BorderColor and the two appearances are listed by the office
// styler below, so another descendant that wants them published needs a list of its own.
PLAT_PROPERTIES(TCustomKvxOfficeStatusBarStyler) {}

PLAT_PROPERTIES(TKvxOfficeStatusBarOfficeStyler) {
    using S = TKvxOfficeStatusBarOfficeStyler;
    // The default given here matches the style the constructor ends on; change the two together.
    props.Enum("Style", &S::Style, &S::SetStyle, kOfficeStatusBarStyleNames, psOffice2003Blue);
    props.Boolean("AutoThemeAdapt", &S::AutoThemeAdapt, &S::SetAutoThemeAdapt, false);
    props.Color("BorderColor", &S::BorderColor, &S::SetBorderColor);
    props.Object("PanelAppearanceLight", &S::PanelAppearanceLight, &S::SetPanelAppearanceLight);
    props.Object("PanelAppearanceDark", &S::PanelAppearanceDark, &S::SetPanelAppearanceDark);
}

namespace {

// The constructor of the one static object does the registration during static initialisation, so
// no other code has to call it.
struct TKvxOfficeStatusBarStylersRegistrar {
    TKvxOfficeStatusBarStylersRegistrar() {
        RegisterClasses({&TCustomKvxOfficeStatusBarStyler::StaticClass(),
                         &TKvxOfficeStatusBarOfficeStyler::StaticClass()});
    }
} kvxOfficeStatusBarStylersRegistrar;

// A colour a preset leaves as it was.
constexpr TColor kKeep = 0x7EEEEEEE;
// In the table clNone is a value like any other: it is written to the field, and DrawOfficeTile
// takes it as a part not to paint. Only kKeep stops a write. clBtnFace is a system colour that is
// resolved when painting, so it follows the user's settings.
constexpr TColor N = clNone;
constexpr TColor F = clBtnFace;

// In the order the setters run.
struct TAppearancePreset {
    // The table rows fill these fields by position: six normal colours, six hot ones, six pressed
    // ones. As they all have the same type, moving or inserting a field shifts the colours in
    // every row without a compile error.
    TColor Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor, TextColor;
    TColor ColorHot, ColorHotTo, ColorMirrorHot, ColorMirrorHotTo, BorderColorHot, TextColorHot;
    TColor ColorDown, ColorDownTo, ColorMirrorDown, ColorMirrorDownTo, BorderColorDown, TextColorDown;
};

// One row per style, indexed directly by the enum value, so the rows must stay in enum order. The
// static_assert after the table checks their number, not their order.
struct TStylePreset {
    // False makes SetStyle skip the row. This matters for psCustom, whose empty appearances are
    // zeros and not kKeep: written out, they would turn every colour black.
    bool Writes;
    TColor BorderColor;
    TAppearancePreset Light, Dark;
};

// A caption on the hot and pressed faces, pale yellow to orange in every style, is dark: the white of the
// dark panels of the 2003 blue and silver styles, and of both Obsidian appearances when hot, could not be
// read there.
// clang-format off
constexpr TStylePreset kPresets[] = {
    // psOffice2003Blue
    {true, 0xE4AE88,
     {0xFADDC6, 0xE2A982, 0xE2A982, 0xE2A982, 0xE3B28D, 0x000000, 0xD4FBFF, 0x63C4F7, 0x63C4F7, 0x63C4F7, 0x808080, 0x000000, 0x8CE1FA, 0x1D9AEF, 0x1D9AEF, 0x1D9AEF, 0x9C430F, 0x000000},
     {0xD38355, 0x9C430F, 0x9C430F, 0x9C430F, N,        0xFFFFFF, 0xD4FBFF, 0x63C4F7, 0x63C4F7, 0x63C4F7, 0x808080, 0x000000, 0x8CE1FA, 0x1D9AEF, 0x1D9AEF, 0x1D9AEF, 0x9C430F, 0x000000}},
    // psOffice2003Silver
    {true, 0xB39698,
     {0xF7F3F3, 0xE6D8D8, 0xE6D8D8, 0xE6D8D8, N,        0x000000, 0xD4FBFF, 0x63C4F7, 0x63C4F7, 0x63C4F7, 0x808080, kKeep,    0x8CE1FA, 0x1D9AEF, 0x1D9AEF, 0x1D9AEF, 0xB79B9D, kKeep},
     {0xE6D8D8, 0xB79B9D, 0xB79B9D, 0xB79B9D, N,        0xFFFFFF, 0xD4FBFF, 0x63C4F7, 0x63C4F7, 0x63C4F7, 0x808080, 0x000000, 0x8CE1FA, 0x1D9AEF, 0x1D9AEF, 0x1D9AEF, 0xB79B9D, 0x000000}},
    // psOffice2003Olive
    {true, 0x8CC0B1,
     {0xCFF0EA, 0x90C3B5, 0x90C3B5, 0x90C3B5, N,        0x000000, 0xD4FBFF, 0x63C4F7, 0x63C4F7, 0x63C4F7, 0x808080, 0x000000, 0x8CE1FA, 0x1D9AEF, 0x1D9AEF, 0x1D9AEF, 0x4D846E, 0x000000},
     {0x81BFAE, 0x4D846E, 0x4D846E, 0x4D846E, N,        0xFFFFFF, 0xD4FBFF, 0x63C4F7, 0x63C4F7, 0x63C4F7, 0x808080, kKeep,    0x8CE1FA, 0x1D9AEF, 0x1D9AEF, 0x1D9AEF, 0x4D846E, kKeep}},
    // psOffice2003Classic
    {true, 0xC9D1D5,
     {0xFFFFFF, 0xC9D1D5, N,        N,        N,        0x000000, 0xD2BDB6, 0xD2BDB6, 0xD2BDB6, 0xD2BDB6, 0x808080, 0x000000, 0xE2B598, 0xE2B598, N,        N,        0x000000, 0x000000},
     {0x808080, 0x808080, N,        N,        N,        0xFFFFFF, 0xD2BDB6, 0xD2BDB6, N,        N,        0x808080, 0xFFFFFF, 0xE2B598, 0xE2B598, N,        N,        0x000000, 0xFFFFFF}},
    // psOffice2007Luna
    {true, 0xB07D56,
     {0xF9E6D7, 0xF8DCC7, 0xF5D0B3, 0xF7E0CD, N,        0x612009, 0xFBFFFF, 0xC0F0FF, 0x6BD8FF, 0xA0E6FC, 0x99CEDB, 0x000000, 0x77B4F7, 0x459AF9, 0x1982F8, 0x03AEFF, 0x45667B, 0x000000},
     {0xF8DCC5, 0xF5B687, 0xEAB690, 0xC29574, N,        0x612009, 0xFBFFFF, 0xC0F0FF, 0x6BD8FF, 0xA0E6FC, 0x99CEDB, 0x612009, 0x77B4F7, 0x459AF9, 0x1982F8, 0x03AEFF, 0x45667B, 0x612009}},
    // psOffice2007Obsidian
    {true, 0x414141,
     {0x414141, 0x30302F, 0x30302F, 0x4C4C4C, N,        0xFFFFFF, 0xFBFFFF, 0xC0F0FF, 0x6BD8FF, 0xA0E6FC, 0x99CEDB, 0x000000, 0x77B4F7, 0x459AF9, 0x1982F8, 0x03AEFF, 0x45667B, 0xFFFFFF},
     {0xA19F9E, 0x635F5E, 0x635F5E, 0x534D4B, N,        0xFFFFFF, 0xFBFFFF, 0xC0F0FF, 0x6BD8FF, 0xA0E6FC, 0x99CEDB, 0x000000, 0x77B4F7, 0x459AF9, 0x1982F8, 0x03AEFF, 0x45667B, 0xFFFFFF}},
    // psWindowsXP
    {true, 0xC0C0C0,
     {F,        F,        F,        F,        N,        0x000000, 0xEFD3C6, 0xEFD3C6, N,        N,        0x808080, 0x000000, 0xB59284, 0xB59284, N,        N,        0x000000, 0x000000},
     {0xFFFFFF, F,        F,        F,        N,        0x000000, 0xEFD3C6, 0xEFD3C6, N,        N,        0x808080, 0x000000, 0xB59284, 0xB59284, N,        N,        0x000000, 0x000000}},
    // psWhidbey
    {true, 0xA8C0C0,
     {0xF5F9FA, 0xA8C0C0, N,        N,        N,        0x000000, 0xD4FBFF, 0x63C4F7, 0x63C4F7, 0x63C4F7, 0x808080, 0x000000, 0x8CE1FA, 0x1D9AEF, 0x1D9AEF, 0x1D9AEF, 0x000000, 0x000000},
     {0xEBEEEF, 0x7E9898, N,        N,        N,        0x000000, 0xD4FBFF, 0x63C4F7, 0x63C4F7, 0x63C4F7, 0x808080, kKeep,    0x8CE1FA, 0x1D9AEF, 0x1D9AEF, 0x1D9AEF, 0x000000, kKeep}},
    // psCustom: keeps every colour
    {false, kKeep, {}, {}},
    // psOffice2007Silver
    {true, 0x766A61,
     {0xEBE8E7, 0xC7BBB5, 0xB7B0AA, 0xCEC9C7, N,        0x2A2623, 0xFBFFFF, 0xC0F0FF, 0x6BD8FF, 0xA0E6FC, 0x99CEDB, 0x000000, 0x77B4F7, 0x459AF9, 0x1982F8, 0x03AEFF, 0x45667B, 0x000000},
     {0xEBE8E7, 0xC7BBB6, 0xBAB4AE, 0xAFABA5, N,        0x2A2623, 0xFBFFFF, 0xC0F0FF, 0x6BD8FF, 0xA0E6FC, 0x99CEDB, 0x612009, 0x77B4F7, 0x459AF9, 0x1982F8, 0x03AEFF, 0x45667B, 0x612009}},
};
// clang-format on
static_assert(std::size(kPresets) == psOffice2007Silver + 1);

// Goes through the public setters, so a colour that already has the value causes no notification
// and each real change causes one. Steps and the text style aren't part of a preset and stay as
// they are.
void WritePreset(TVistaBackground& A, const TAppearancePreset& P) {
    using V = TVistaBackground;
    // Pairs each value with its setter. A colour added to the preset struct needs a line here as
    // well, or it is never applied.
    const std::pair<TColor, void (V::*)(TColor)> writes[] = {
        {P.Color, &V::SetColor},
        {P.ColorTo, &V::SetColorTo},
        {P.ColorMirror, &V::SetColorMirror},
        {P.ColorMirrorTo, &V::SetColorMirrorTo},
        {P.BorderColor, &V::SetBorderColor},
        {P.TextColor, &V::SetTextColor},
        {P.ColorHot, &V::SetColorHot},
        {P.ColorHotTo, &V::SetColorHotTo},
        {P.ColorMirrorHot, &V::SetColorMirrorHot},
        {P.ColorMirrorHotTo, &V::SetColorMirrorHotTo},
        {P.BorderColorHot, &V::SetBorderColorHot},
        {P.TextColorHot, &V::SetTextColorHot},
        {P.ColorDown, &V::SetColorDown},
        {P.ColorDownTo, &V::SetColorDownTo},
        {P.ColorMirrorDown, &V::SetColorMirrorDown},
        {P.ColorMirrorDownTo, &V::SetColorMirrorDownTo},
        {P.BorderColorDown, &V::SetBorderColorDown},
        {P.TextColorDown, &V::SetTextColorDown},
    };
    for (const auto& [value, setter] : writes)
        if (value != kKeep)
            (A.*setter)(value);
}

// The style that stands for each colour-scheme code, none recognised first.
constexpr TOfficeStatusBarStyle kSchemeStyles[] = {psWindowsXP, psOffice2003Blue, psOffice2003Olive,
                                                   psOffice2003Silver};

} // namespace

// --- Panel appearance ------------------------------------------------------------------------------------

void TVistaBackground::Changed() {
    // An appearance that no styler has hooked up has no handler, and its changes then go
    // unannounced.
    if (OnChange)
        OnChange(this);
}

// The colour setters here share this path. Returning early on an equal value saves the repaint,
// and the field is stored before Changed, so a handler already reads the new colour.
void TVistaBackground::SetColour(TColor& Field, TColor Value) {
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

// Any number is accepted and stored; FillStepGradient treats zero or less as a single step.
void TVistaBackground::SetSteps(int Value) {
    if (FSteps == Value)
        return;
    FSteps = Value;
    Changed();
}

void TVistaBackground::SetColor(TColor Value) {
    SetColour(FColor, Value);
}
void TVistaBackground::SetColorTo(TColor Value) {
    SetColour(FColorTo, Value);
}
void TVistaBackground::SetColorMirror(TColor Value) {
    SetColour(FColorMirror, Value);
}
void TVistaBackground::SetColorMirrorTo(TColor Value) {
    SetColour(FColorMirrorTo, Value);
}
void TVistaBackground::SetBorderColor(TColor Value) {
    SetColour(FBorderColor, Value);
}
void TVistaBackground::SetTextColor(TColor Value) {
    SetColour(FTextColor, Value);
}
void TVistaBackground::SetColorDown(TColor Value) {
    SetColour(FColorDown, Value);
}
void TVistaBackground::SetColorDownTo(TColor Value) {
    SetColour(FColorDownTo, Value);
}
void TVistaBackground::SetColorMirrorDown(TColor Value) {
    SetColour(FColorMirrorDown, Value);
}
void TVistaBackground::SetColorMirrorDownTo(TColor Value) {
    SetColour(FColorMirrorDownTo, Value);
}
void TVistaBackground::SetBorderColorDown(TColor Value) {
    SetColour(FBorderColorDown, Value);
}
void TVistaBackground::SetTextColorDown(TColor Value) {
    SetColour(FTextColorDown, Value);
}

// Unlike the colour setters this one announces even an unchanged value. Assign depends on that:
// with a comparison here, a copy that differs only in colours would reach no bar.
void TVistaBackground::SetTextStyle(TFontStyles Value) {
    FTextStyle = Value;
    Changed();
}

// The fields are copied directly, without their setters, to avoid a notification per colour.
// OnChange isn't copied, so the target goes on reporting to its own styler. A null source or one
// of another class goes to the base class.
void TVistaBackground::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TVistaBackground*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // A new field must be added to this list by hand, or copies will silently lack it.
    FSteps = src->FSteps;
    FColor = src->FColor;
    FColorHot = src->FColorHot;
    FColorDown = src->FColorDown;
    FColorTo = src->FColorTo;
    FColorHotTo = src->FColorHotTo;
    FColorDownTo = src->FColorDownTo;
    FColorMirror = src->FColorMirror;
    FColorMirrorHot = src->FColorMirrorHot;
    FColorMirrorDown = src->FColorMirrorDown;
    FColorMirrorTo = src->FColorMirrorTo;
    FColorMirrorHotTo = src->FColorMirrorHotTo;
    FColorMirrorDownTo = src->FColorMirrorDownTo;
    FBorderColor = src->FBorderColor;
    FBorderColorHot = src->FBorderColorHot;
    FBorderColorDown = src->FBorderColorDown;
    FTextColor = src->FTextColor;
    FTextColorHot = src->FTextColorHot;
    FTextColorDown = src->FTextColorDown;
    // Through the setter, so the owner hears of the copy once.
    SetTextStyle(src->FTextStyle);
}

// --- Base styler -----------------------------------------------------------------------------------------

TCustomKvxOfficeStatusBarStyler::TCustomKvxOfficeStatusBarStyler(TComponent* AOwner)
    : TComponent(AOwner), FPanelAppearanceLight(std::make_unique<TVistaBackground>()),
      FPanelAppearanceDark(std::make_unique<TVistaBackground>()) {
    // The handlers capture this without owning it. That holds because the appearances belong to
    // this styler through unique_ptr and are destroyed along with it.
    FPanelAppearanceLight->OnChange = [this](TObject*) { NotifyClients(); };
    FPanelAppearanceDark->OnChange = [this](TObject*) { NotifyClients(); };
}

TCustomKvxOfficeStatusBarStyler::~TCustomKvxOfficeStatusBarStyler() {
    // Bars that still paint with this styler go back to their own; none may keep a dangling styler.
    while (FClients.Count() > 0) {
        // The bar is taken off the list before it is told, so the list shrinks on each pass and
        // the loop ends whatever the bar does in StylerDestroyed. Working from the end avoids
        // moving the other entries.
        TKvxOfficeStatusBar* bar = FClients[FClients.Count() - 1];
        FClients.Remove(bar);
        bar->StylerDestroyed(this);
    }
    // Runs after the list has been emptied. The derived part of the object is already gone at this
    // point, so virtual calls made from here reach this class's versions and not those of the
    // office styler.
    BeforeDestruction();
}

void TCustomKvxOfficeStatusBarStyler::SetBorderColor(TColor Value) {
    if (FBorderColor == Value)
        return;
    FBorderColor = Value;
    NotifyClients();
}

// Invalidate only marks a bar for a later repaint, so the burst of calls that a preset causes
// stays cheap. Null entries are passed over.
void TCustomKvxOfficeStatusBarStyler::NotifyClients() {
    for (int i = 0; i < FClients.Count(); ++i)
        if (TKvxOfficeStatusBar* bar = FClients[i])
            bar->Invalidate();
}

// Copies the look, not the connections: the client list stays with each styler. Each appearance
// announces itself once through its own Assign, and the border colour adds a notification only if
// it differs.
void TCustomKvxOfficeStatusBarStyler::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TCustomKvxOfficeStatusBarStyler*>(Source);
    if (!src) {
        TComponent::Assign(Source);
        return;
    }
    FAutoThemeAdapt = src->FAutoThemeAdapt;
    FPanelAppearanceLight->Assign(src->FPanelAppearanceLight.get());
    FPanelAppearanceDark->Assign(src->FPanelAppearanceDark.get());
    SetBorderColor(src->FBorderColor);
}

void TCustomKvxOfficeStatusBarStyler::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Without this a destroyed bar would stay in FClients and NotifyClients would call into it.
    // While the styler itself is being destroyed the list is left to the destructor, which is
    // emptying it.
    if (Operation == opRemove && !(ComponentState() & csDestroying))
        if (auto* bar = dynamic_cast<TKvxOfficeStatusBar*>(AComponent))
            FClients.Remove(bar);
}

// --- Office styler ---------------------------------------------------------------------------------------

TKvxOfficeStatusBarOfficeStyler::TKvxOfficeStatusBarOfficeStyler(TComponent* AOwner)
    : TCustomKvxOfficeStatusBarStyler(AOwner) {
    // Owned by this component, which therefore frees it; the field is a plain pointer and must not
    // be deleted by hand.
    FNotifierWindow = new TNotifierWindow(this);
    // Climbs the owner chain to the nearest windowed control and makes it the parent. If the chain
    // has none, as with a null owner, the notifier window stays without a parent.
    for (TComponent* o = AOwner; o; o = o->Owner()) {
        if (auto* w = dynamic_cast<TWinControl*>(o)) {
            FNotifierWindow->SetParent(w);
            break;
        }
    }
    // The handler is always attached, and ApplyAutoThemeStyle checks the setting on each event, so
    // AutoThemeAdapt can be switched at any time without hooking or unhooking.
    FNotifierWindow->OnThemeChange = [this](TObject*) { ApplyAutoThemeStyle(); };
    // The field starts at the first style, which a plain assignment would take as unchanged.
    SetStyle(psWindowsXP);
    // The blue row has no kKeep entry, so it overwrites each colour the step before has set, and a
    // new styler starts with exactly the blue preset.
    SetStyle(psOffice2003Blue);
}

// The base destructor runs next and detaches the bars; the notifier window is freed after that,
// with the owned components.
TKvxOfficeStatusBarOfficeStyler::~TKvxOfficeStatusBarOfficeStyler() = default;

// Setting the current style again does nothing, so colours edited by hand survive it. The upper
// bound protects the index into kPresets. Where a row has kKeep, the result depends on the style
// before: on reaching psOffice2003Silver the light TextColorDown stays 0xFFFFFF after
// psOffice2007Obsidian, but 0x000000 after psOffice2003Olive.
void TKvxOfficeStatusBarOfficeStyler::SetStyle(TOfficeStatusBarStyle Value) {
    if (FStyle == Value || Value > psOffice2007Silver)
        return;
    // Stored before the colours are written, so whatever the notifications below set off already
    // sees the new style.
    FStyle = Value;
    const TStylePreset& preset = kPresets[Value];
    if (preset.Writes) {
        SetBorderColor(preset.BorderColor);
        WritePreset(*PanelAppearanceLight(), preset.Light);
        WritePreset(*PanelAppearanceDark(), preset.Dark);
    }
    // The setters stay silent when the colours already match, and psCustom writes none, so this
    // call makes sure the bars hear of each change of style.
    NotifyClients();
}

void TKvxOfficeStatusBarOfficeStyler::ApplyAutoThemeStyle() {
    if (!FAutoThemeAdapt)
        return;
    const int scheme = DetectXPColorScheme();
    // A code outside 0 to 3 falls back to entry 0, psWindowsXP: 2 selects psOffice2003Olive, while
    // -1 or 7 selects psWindowsXP.
    SetStyle(kSchemeStyles[scheme >= 0 && scheme < 4 ? scheme : 0]);
}

// By now the stored properties have been read, so AutoThemeAdapt has its final value and the
// detected style can replace the stored one. In the designer this is skipped, so that the style
// chosen there isn't overwritten by that of the developer's machine.
void TKvxOfficeStatusBarOfficeStyler::Loaded() {
    TCustomKvxOfficeStatusBarStyler::Loaded();
    if (!(ComponentState() & csDesigning))
        ApplyAutoThemeStyle();
}

void TKvxOfficeStatusBarOfficeStyler::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomKvxOfficeStatusBarStyler::Notification(AComponent, Operation);
    // The window may be freed before the styler, for instance by other code; clearing the pointer
    // keeps it from dangling.
    if (Operation == opRemove && AComponent == FNotifierWindow)
        FNotifierWindow = nullptr;
}

} // namespace ui::statusbar
