/*
 * Holds one set of panel settings, fills it from a table of built-in looks, and lays out and
 * scrolls the child panels of a group. A notifying change to a setting, or to its caption, font or
 * status bar, runs through Changed to the styler's OnChange, which hands the whole set to the
 * panels linked to it; BeginUpdate and EndUpdate fold many changes into one such push. The group
 * works apart from the styler: its bar's position and visibility decide where panels go, and the
 * panels' sizes decide whether the bar shows, so a counter keeps the two steps from re-entering
 * each other.
 */
#include "ui/controls/KvxPanelStyler.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Messages.h"
#include "ui/controls/XPVisualStyles.h"
#include "ui/drawing/KvxThemeNotifier.h"

using namespace plat;

namespace ui {

using namespace kvxpanel;

// Not creatable by class name, unlike the two below: settings objects are made by the styler and
// group constructors as parts of their owner.
PLAT_CLASS_INFO(TKvxPanelSettings, TPersistent)
PLAT_CLASS_INFO_CREATABLE(TKvxPanelStyler, TComponent)
PLAT_CLASS_INFO_CREATABLE(TKvxPanelGroup, TKvxPanel)

// ---- Settings -------------------------------------------------------------------------------------------

PLAT_PROPERTIES(TKvxPanelSettings) {
    using S = TKvxPanelSettings;
    // The quoted names are what a saved form refers to, so odd spellings such as Collaps have to
    // stay; renaming one would cut existing forms off from the value. None of these entries passes
    // a default, unlike the tables of the styler and the group.
    props.Boolean("AnchorHint", &S::AnchorHint, &S::SetAnchorHint);
    props.Boolean("AutoHideChildren", &S::AutoHideChildren, &S::SetAutoHideChildren);
    props.Enum("BevelInner", &S::BevelInner, &S::SetBevelInner, kBevelCutNames);
    props.Enum("BevelOuter", &S::BevelOuter, &S::SetBevelOuter, kBevelCutNames);
    props.Integer("BevelWidth", &S::BevelWidth, &S::SetBevelWidth);
    props.Color("BorderColor", &S::BorderColor, &S::SetBorderColor);
    props.Boolean("BorderShadow", &S::BorderShadow, &S::SetBorderShadow);
    props.Enum("BorderStyle", &S::BorderStyle, &S::SetBorderStyle, kBorderStyleNames);
    props.Integer("BorderWidth", &S::BorderWidth, &S::SetBorderWidth);
    props.Boolean("CanMove", &S::CanMove, &S::SetCanMove);
    props.Boolean("CanSize", &S::CanSize, &S::SetCanSize);
    // Caption, Font and StatusBar are objects owned by the settings. Their setters assign into the
    // existing object, so the pointer read here stays the same for the life of the settings.
    props.Object("Caption", &S::Caption, &S::SetCaption);
    props.Boolean("Collaps", &S::Collaps, &S::SetCollaps);
    props.Color("CollapsColor", &S::CollapsColor, &S::SetCollapsColor);
    props.Integer("CollapsDelay", &S::CollapsDelay, &S::SetCollapsDelay);
    props.Integer("CollapsSteps", &S::CollapsSteps, &S::SetCollapsSteps);
    props.Color("Color", &S::Color, &S::SetColor);
    props.Color("ColorTo", &S::ColorTo, &S::SetColorTo);
    props.Color("ColorMirror", &S::ColorMirror, &S::SetColorMirror);
    props.Color("ColorMirrorTo", &S::ColorMirrorTo, &S::SetColorMirrorTo);
    props.Integer("Cursor", &S::Cursor, &S::SetCursor);
    props.Object("Font", &S::Font, &S::SetFont);
    props.Boolean("FixedTop", &S::FixedTop, &S::SetFixedTop);
    props.Boolean("FixedLeft", &S::FixedLeft, &S::SetFixedLeft);
    props.Boolean("FixedHeight", &S::FixedHeight, &S::SetFixedHeight);
    props.Boolean("FixedWidth", &S::FixedWidth, &S::SetFixedWidth);
    props.Integer("Height", &S::Height, &S::SetHeight);
    props.String("Hint", &S::Hint, &S::SetHint).NoDefault();
    props.Boolean("Hover", &S::Hover, &S::SetHover);
    props.Color("HoverColor", &S::HoverColor, &S::SetHoverColor);
    props.Color("HoverFontColor", &S::HoverFontColor, &S::SetHoverFontColor);
    props.Integer("Indent", &S::Indent, &S::SetIndent);
    props.Integer("TopIndent", &S::TopIndent, &S::SetTopIndent);
    props.Color("ShadowColor", &S::ShadowColor, &S::SetShadowColor);
    props.Integer("ShadowOffset", &S::ShadowOffset, &S::SetShadowOffset);
    props.Boolean("ShowHint", &S::ShowHint, &S::SetShowHint);
    props.Boolean("ShowMoveCursor", &S::ShowMoveCursor, &S::SetShowMoveCursor);
    props.Object("StatusBar", &S::StatusBar, &S::SetStatusBar);
    props.String("Text", &S::Text, &S::SetText).NoDefault();
    props.Enum("TextVAlign", &S::TextVAlign, &S::SetTextVAlign, kTextVAlignmentNames);
    props.Color("URLColor", &S::URLColor, &S::SetURLColor);
    props.Integer("Width", &S::Width, &S::SetWidth);
}

// The three sub-objects report their own edits to Changed, so editing the caption directly reaches
// the panels as a plain setting does, and an open batch holds it back in the same way. The
// handlers capture this, which is sound because the settings own the sub-objects.
TKvxPanelSettings::TKvxPanelSettings()
    : FCaption(std::make_unique<TPanelCaption>()), FFont(std::make_unique<TFont>()),
      FStatusBar(std::make_unique<TPanelStatusBar>()) {
    FCaption->OnChange = [this](TObject*) { Changed(); };
    FStatusBar->OnChange = [this](TObject*) { Changed(); };
    FFont->OnChange = [this](TObject*) { Changed(); };
}

TKvxPanelSettings::~TKvxPanelSettings() = default;

// Drops the notice while a batch is open rather than recording it; EndUpdate makes up for that by
// calling here once at the end.
void TKvxPanelSettings::Changed() {
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

// Batches nest: after two BeginUpdate calls the first EndUpdate goes from 2 to 1 and stays quiet,
// the second reaches 0 and notifies. The notice goes out even if no value changed, and this is
// also what carries silent settings such as Color to the panels. A call without a matching
// BeginUpdate is ignored, so the count cannot turn negative.
void TKvxPanelSettings::EndUpdate() {
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0)
        Changed();
}

void TKvxPanelSettings::SetCaption(TPanelCaption* Value) {
    // The whole caption, text and visibility included: these settings stand for a panel of their own.
    if (!Value || Value == FCaption.get())
        return;
    // Assign and the five setters after it may each raise the caption's OnChange; the batch turns
    // them into a single notice.
    BeginUpdate();
    FCaption->Assign(Value);
    FCaption->SetText(Value->Text());
    FCaption->SetVisible(Value->Visible());
    FCaption->SetPosition(Value->Position());
    FCaption->SetTopIndent(Value->TopIndent());
    FCaption->SetMinMaxCaption(Value->MinMaxCaption());
    EndUpdate();
}

// Assigns into the owned font instead of replacing it, so pointers handed out by Font() stay valid
// and the handler set in the constructor stays in place.
void TKvxPanelSettings::SetFont(TFont* Value) {
    FFont->Assign(Value);
}

// Works like SetFont: the owned status bar takes over the values and keeps its identity.
void TKvxPanelSettings::SetStatusBar(TPanelStatusBar* Value) {
    FStatusBar->Assign(Value);
}

// ---- Styler ---------------------------------------------------------------------------------------------

namespace {

// Layouts create the styler and the group by class name.
struct TKvxPanelStylerRegistrar {
    // Runs during static initialisation, by way of the one object declared together with the
    // struct, so both classes are registered without an explicit call.
    TKvxPanelStylerRegistrar() { RegisterClasses({&TKvxPanelGroup::StaticClass(), &TKvxPanelStyler::StaticClass()}); }
} kvxPanelStylerRegistrar;

// Marks a preset field that SetStyle leaves as it is. Zero could not serve for this: it is a real
// caption indent in psFlat and means hidden in CaptionVisible.
constexpr int kKeep = INT_MIN;

// The rows of kPresets list their values by position, so a new field needs its value at the same
// place in each filled row. Fields holding kKeep make the result depend on the preset before:
// psKVX sets caption height 20 and indent 4 and shows the caption; psClassic applied after it
// hides the caption but leaves 20 and 4 in place.
struct TPanelPreset {
    // Of these colours only FontColor may be kKeep, as in psXP; SetStyle writes the others without
    // a test.
    TColor Color, ColorTo, ColorMirror, ColorMirrorTo, FontColor;
    TBevelCut BevelOuter;
    TColor BorderColor;
    bool BorderShadow;
    TColor CollapsColor;
    TColor CaptionColor, CaptionColorTo;
    TGradientDirection CaptionGradient;
    TColor CaptionFontColor;
    int CaptionHeight, CaptionIndent, CaptionVisible; // kKeep, or the value (visibility 0/1)
    TShadeType ShadeType;
    int ShadeGrain, ShadeLight;
    TColor StatusColor, StatusColorTo;
    int StatusGradient; // kKeep or a TGradientDirection
    TColor StatusBorderColor;
    TBorderStyle StatusBorderStyle;
    bool StatusBevelInner;
    TColor StatusFontColor;
};

// One row per preset, in the order of TKvxPanelStyle; psCustom writes nothing.
constexpr TPanelPreset kPresets[] = {
    // psXP
    {clWhite,     0xE3F0F2, clNone,       clNone,          kKeep,    bvNone,   clGray, true,     clBtnFace,
     clHighlight, clBlue,   gdHorizontal, clHighlightText, 20,       2,        kKeep,  stNormal, kKeep,
     kKeep,       0xE3F0F2, clWhite,      kKeep,           clSilver, bsSingle, false,  clBlack},
    // psFlat
    {clBtnFace, clNone,    clNone,      clNone, clWindowText, bvNone,          clGray,
     false,     clBtnFace, clHighlight, clNone, gdHorizontal, clHighlightText, 20,
     0,         kKeep,     stNormal,    kKeep,  kKeep,        clBtnFace,       clNone,
     kKeep,     clSilver,  bsSingle,    false,  clBlack},
    // psKVX
    {clWhite, 0xE4E4E4, clNone,       clNone,  clWindowText, bvNone,   clGray, true,     clBtnFace,
     clWhite, clNone,   gdHorizontal, clBlack, 20,           4,        1,      stRMetal, 32,
     255,     0xDEDEDE, 0xA9A9A9,     kKeep,   clWhite,      bsSingle, false,  clBlack},
    // psClassic
    {clBtnFace, clNone,    clNone,       clNone,  clWindowText, bvRaised, clGray, false,    clBtnFace,
     clWhite,   clNone,    gdHorizontal, clBlack, kKeep,        kKeep,    0,      stNormal, 32,
     255,       clBtnFace, clNone,       kKeep,   clNone,       bsNone,   true,   clBlack},
    // psOffice2003Blue
    {0xFDEADA, 0xE4AE88, clNone,     clNone,  clWindowText, bvNone,   clGray, false,    clHighlight,
     0xD68759, 0x933803, gdVertical, clWhite, kKeep,        kKeep,    kKeep,  stNormal, 32,
     255,      0xE08F65, 0xF9DBC4,   kKeep,   clNone,       bsSingle, false,  clWhite},
    // psOffice2003Olive
    {0xCFF0EA, 0x8CC0B1, clNone,     clNone,  clWindowText, bvNone,   clGray, false,    clHighlight,
     0xC6EFE7, 0x94BDB5, gdVertical, clBlack, kKeep,        kKeep,    kKeep,  stNormal, 32,
     255,      0x80B0A1, 0xD3E4E3,   kKeep,   clNone,       bsSingle, false,  clBlack},
    // psOffice2003Silver
    {0xECE2E1, 0xB39698, clNone,     clNone,  clWindowText, bvNone,   clGray, false,    clHighlight,
     0xEFE7E7, 0xAA8888, gdVertical, clBlack, kKeep,        kKeep,    kKeep,  stNormal, 32,
     255,      0xBFA8A9, 0xDECFCF,   kKeep,   clNone,       bsSingle, false,  clBlack},
    // psOffice2003Classic: what psXP writes
    {clWhite,     0xE3F0F2, clNone,       clNone,          kKeep,    bvNone,   clGray, true,     clBtnFace,
     clHighlight, clBlue,   gdHorizontal, clHighlightText, 20,       2,        kKeep,  stNormal, kKeep,
     kKeep,       0xE3F0F2, clWhite,      kKeep,           clSilver, bsSingle, false,  clBlack},
    // psOffice2007Luna
    {0xFAF1E9, 0xEDD8C7, 0xEDD8C7,   0xFFF2E7,   0x723708, bvNone,   0xFFD2AF, false,    clHighlight,
     0xFFEFE3, 0xFFD2AF, gdVertical, clBlack,    kKeep,    kKeep,    kKeep,    stNormal, 32,
     255,      0xF7E3D3, 0xF5D0B3,   gdVertical, 0xFFD2AF, bsSingle, false,    0x723708},
    // psOffice2007Obsidian
    {0xCFC6C1, 0xC5BBB4, 0xC5BBB4,   0xECECE5,   0x723708, bvNone,   0xFFD2AF, false,    clHighlight,
     0xB8B8B6, 0xA0A09E, gdVertical, clWhite,    kKeep,    kKeep,    kKeep,    stNormal, 32,
     255,      0xA19F9E, 0x534D4B,   gdVertical, clBlack,  bsSingle, false,    clWhite},
    // psWhidbey
    {clWhite,  0xE3F0F2, clNone,     clNone,  kKeep,    bvNone,   clGray, true,     clBtnFace,
     0xF3F7F8, 0xACC3C3, gdVertical, clBlack, 20,       2,        kKeep,  stNormal, kKeep,
     kKeep,    0xE3F0F2, clWhite,    kKeep,   clSilver, bsSingle, false,  clBlack},
    // psWindowsXP
    {clBtnFace, clNone,    clNone,       clNone,          clWindowText, bvRaised, clGray, false,    clBtnFace,
     clWhite,   clNone,    gdHorizontal, clHighlightText, kKeep,        kKeep,    0,      stNormal, 32,
     255,       clBtnFace, clNone,       kKeep,           clNone,       bsNone,   true,   clBlack},
    // psCustom (never written)
    {},
    // psOffice2007Silver
    {0xF9F5F3, 0xE7DCD5, 0xE7DCD5,   0xFBFAF0,   0x723708, bvNone,   0xFFD2AF, false,    clHighlight,
     0xF8F7F6, 0xE8E0DB, gdVertical, clBlack,    kKeep,    kKeep,    kKeep,    stNormal, 32,
     255,      0xFAEEEB, 0xE5DBD7,   gdVertical, clBlack,  bsSingle, false,    0x723708},
};
// SetStyle indexes the table by enum value, so values 0 to 13 need 14 rows. The empty psCustom row
// has to stay, because it keeps psOffice2007Silver at index 13. The check counts rows only and
// does not notice two of them swapped.
static_assert(std::size(kPresets) == psOffice2007Silver + 1);

} // namespace

PLAT_PROPERTIES(TKvxPanelStyler) {
    using S = TKvxPanelStyler;
    // Settings are read before Style, so the preset covers the streamed values it names.
    props.Object("Settings", &S::Settings);
    // The last argument is the property's default and matches the initial value of the member in
    // the class. Change the two together, or a property left out of a form as default would come
    // back with another value.
    props.Boolean("AutoThemeAdapt", &S::AutoThemeAdapt, &S::SetAutoThemeAdapt, false);
    props.String("Comments", &S::Comments, &S::SetComments);
    props.Enum("Style", &S::Style, &S::SetStyle, kKvxPanelStyleNames, psXP);
}

// Applies psXP at once, so a new styler does not show the bare field defaults: BorderStyle, for
// instance, starts as bsSingle and is bsNone after this call.
TKvxPanelStyler::TKvxPanelStyler(TComponent* AOwner)
    : TComponent(AOwner), FSettings(std::make_unique<TKvxPanelSettings>()) {
    FSettings->OnChange = [this](TObject*) { UpdatePanels(); };
    SetStyle(psXP);
    // Climbs the owner chain and parents the notifier to the nearest windowed control. If the
    // chain has none, FNotifier stays null and the styler gets no theme notices.
    for (TComponent* c = AOwner; c; c = c->Owner()) {
        if (auto* win = dynamic_cast<TWinControl*>(c)) {
            auto* notifier = new TThemeNotifierWindow(this);
            // Hooked up whatever AutoThemeAdapt says; ApplyAutoThemeStyle tests the flag itself,
            // so it can be switched later without rewiring.
            notifier->OnThemeChange = [this](TObject*) { ApplyAutoThemeStyle(); };
            notifier->SetParent(win);
            FNotifier = notifier;
            break;
        }
    }
}

TKvxPanelStyler::~TKvxPanelStyler() = default;

// Goes through SetStyle, so the panels get the new look in one push. No suite style leads to psXP,
// psFlat, psKVX or psClassic.
void TKvxPanelStyler::ApplyStyle(TKVXStyle Style) {
    switch (Style) {
    case tsOffice2003Blue:
        SetStyle(psOffice2003Blue);
        break;
    case tsOffice2003Silver:
        SetStyle(psOffice2003Silver);
        break;
    case tsOffice2003Olive:
        SetStyle(psOffice2003Olive);
        break;
    case tsOffice2003Classic:
        SetStyle(psOffice2003Classic);
        break;
    case tsOffice2007Luna:
        SetStyle(psOffice2007Luna);
        break;
    case tsOffice2007Obsidian:
        SetStyle(psOffice2007Obsidian);
        break;
    case tsWindowsXP:
        SetStyle(psWindowsXP);
        break;
    case tsWhidbey:
        SetStyle(psWhidbey);
        break;
    case tsOffice2007Silver:
        SetStyle(psOffice2007Silver);
        break;
    // FStyle keeps its value as well, so the styler does not turn to psCustom here.
    case tsCustom:
        break;
    }
}

// Carries over the style but not single edits made to the source's settings: SetStyle writes the
// preset afresh into this styler. From a psCustom source only the style name arrives, and the
// settings here stay as they were.
void TKvxPanelStyler::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TKvxPanelStyler*>(Source);
    if (!src) {
        TComponent::Assign(Source);
        return;
    }
    FAutoThemeAdapt = src->FAutoThemeAdapt;
    FComments = src->FComments;
    SetStyle(src->FStyle);
}

// Applies the preset even when Value is already the current style, which resets hand edits to the
// fields the preset writes. Settings outside the preset, such as Text, Indent or the sizes, are
// not touched.
void TKvxPanelStyler::SetStyle(TKvxPanelStyle Value) {
    FStyle = Value;
    // Has to come before the table lookup: the psCustom row is all zeros and would otherwise
    // overwrite the settings.
    if (Value == psCustom)
        return;
    const TPanelPreset& p = kPresets[Value];
    TKvxPanelSettings& s = *FSettings;
    TPanelCaption& c = *s.Caption();
    TPanelStatusBar& b = *s.StatusBar();
    // Without the batch, each notifying setter below would push the whole set to the panels, half
    // old and half new. FStyle is stored already, so a panel that asks for Style() during the
    // final push sees the new one.
    s.BeginUpdate();
    s.SetColor(p.Color);
    s.SetColorTo(p.ColorTo);
    s.SetColorMirror(p.ColorMirror);
    s.SetColorMirrorTo(p.ColorMirrorTo);
    if (p.FontColor != kKeep)
        s.Font()->SetColor(p.FontColor);
    s.SetBevelInner(bvNone);
    s.SetBevelOuter(p.BevelOuter);
    s.SetBorderColor(p.BorderColor);
    s.SetBorderShadow(p.BorderShadow);
    s.SetBorderStyle(bsNone);
    s.SetCollapsColor(p.CollapsColor);
    c.SetColor(p.CaptionColor);
    c.SetColorTo(p.CaptionColorTo);
    c.SetGradientDirection(p.CaptionGradient);
    c.Font()->SetColor(p.CaptionFontColor);
    if (p.CaptionHeight != kKeep)
        c.SetHeight(p.CaptionHeight);
    if (p.CaptionIndent != kKeep)
        c.SetIndent(p.CaptionIndent);
    if (p.CaptionVisible != kKeep)
        c.SetVisible(p.CaptionVisible != 0);
    c.SetShadeType(p.ShadeType);
    // The table holds an int to leave room for kKeep, so the narrowing may happen only after this
    // test; the one real value in use, 32, fits into eight bits.
    if (p.ShadeGrain != kKeep)
        c.SetShadeGrain(static_cast<uint8_t>(p.ShadeGrain));
    if (p.ShadeLight != kKeep)
        c.SetShadeLight(p.ShadeLight);
    b.SetColor(p.StatusColor);
    b.SetColorTo(p.StatusColorTo);
    // Only the three Office 2007 presets name a direction. A later psXP therefore leaves the
    // status bar at the vertical gradient they set.
    if (p.StatusGradient != kKeep)
        b.SetGradientDirection(static_cast<TGradientDirection>(p.StatusGradient));
    b.SetBorderColor(p.StatusBorderColor);
    b.SetBorderStyle(p.StatusBorderStyle);
    b.SetBevelInner(p.StatusBevelInner);
    b.Font()->SetColor(p.StatusFontColor);
    s.EndUpdate();
}

// Looks only at the direct components of the styler's owner, so a linked panel owned by something
// else is not reached. While the form is loading, changes just collect in the settings and nothing
// is pushed.
void TKvxPanelStyler::UpdatePanels() {
    if ((ComponentState() & csLoading) || !Owner())
        return;
    TComponent* owner = Owner();
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* panel = dynamic_cast<TCustomKvxPanel*>(owner->Components(i));
            panel && panel->Styler() == this)
            panel->ApplySettings(FSettings.get());
}

// Replaces the current Style, a hand-picked one included, once AutoThemeAdapt is on. A result
// other than 1, 2 or 3 falls back to psXP.
void TKvxPanelStyler::ApplyAutoThemeStyle() {
    if (!FAutoThemeAdapt)
        return;
    switch (DetectXPColorScheme()) {
    case 1:
        SetStyle(psOffice2003Blue);
        break;
    case 2:
        SetStyle(psOffice2003Olive);
        break;
    case 3:
        SetStyle(psOffice2003Silver);
        break;
    default:
        SetStyle(psXP);
        break;
    }
}

// Skipped in the designer, where it would replace the Style read from the form with one picked
// from the desktop.
void TKvxPanelStyler::Loaded() {
    TComponent::Loaded();
    if (!(ComponentState() & csDesigning))
        ApplyAutoThemeStyle();
}

// ---- Group ----------------------------------------------------------------------------------------------

PLAT_PROPERTIES(TKvxPanelGroup) {
    using G = TKvxPanelGroup;
    // These defaults repeat the initial values of the group's members and have to change along
    // with them.
    props.Enum("GroupStyle", &G::GroupStyle, &G::SetGroupStyle, kGroupStyleNames, gsVertical);
    props.Integer("Columns", &G::Columns, &G::SetColumns, 1);
    props.Integer("HorzPadding", &G::HorzPadding, &G::SetHorzPadding, 8);
    props.Integer("VertPadding", &G::VertPadding, &G::SetVertPadding, 8);
    props.Boolean("ScrollSmooth", &G::ScrollSmooth, &G::SetScrollSmooth, false);
    props.Object("DefaultPanel", &G::DefaultPanel);
}

// The bar belongs to the group and stays hidden until UpdateScrollBar finds more content than
// fits. OnChange is set last, so the set-up calls before it cannot start a layout.
TKvxPanelGroup::TKvxPanelGroup(TComponent* AOwner)
    : TKvxPanel(AOwner), FDefaultPanel(std::make_unique<TKvxPanelSettings>()) {
    FScrollBar = new TScrollBar(this);
    FScrollBar->SetTabStop(false);
    FScrollBar->SetSmallChange(2);
    FScrollBar->SetLargeChange(20);
    FScrollBar->SetVisible(false);
    FScrollBar->SetKind(sbVertical);
    FScrollBar->SetAlign(alRight);
    FScrollBar->SetParent(this);
    FScrollBar->OnChange = [this](TObject*) { ScrollChanged(); };
}

TKvxPanelGroup::~TKvxPanelGroup() {
    // Panels freed before the group (a closed FreeOnClose panel) left the list through Notification.
    std::vector<TCustomKvxPanel*> panels;
    // Emptying the member first means that a Notification arriving during the deletes cannot erase
    // from the list being walked.
    panels.swap(FLoadedPanels);
    for (TCustomKvxPanel* p : panels) {
        // Ends the subscription made in Loaded, as the group needs no word of a removal it carries
        // out itself.
        p->RemoveFreeNotification(this);
        delete p;
    }
}

// Keeps FLoadedPanels free of dangling pointers: Loaded subscribes to each listed panel, and one
// that is freed early is dropped here, so the destructor does not delete it twice. For a component
// not in the list the erase does nothing.
void TKvxPanelGroup::Notification(TComponent* AComponent, TOperation Operation) {
    TKvxPanel::Notification(AComponent, Operation);
    if (Operation == opRemove)
        std::erase(FLoadedPanels, AComponent);
}

// The order comes from where the panels stand now, so moving a panel changes its place in the next
// layout. Hidden panels are included; callers that add up sizes test Visible() themselves.
std::vector<TCustomKvxPanel*> TKvxPanelGroup::Panels(bool ByLeft) const {
    std::vector<TCustomKvxPanel*> panels;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* p = dynamic_cast<TCustomKvxPanel*>(Controls(i)))
            panels.push_back(p);
    // Stable, so panels on the same line keep their child order.
    std::stable_sort(panels.begin(), panels.end(), [ByLeft](TCustomKvxPanel* a, TCustomKvxPanel* b) {
        return ByLeft ? a->Left() < b->Left() : a->Top() < b->Top();
    });
    return panels;
}

// Does nothing while loading, when positions are still being read, or while a layout is already
// running.
void TKvxPanelGroup::Arrange() {
    if ((ComponentState() & csLoading) || FArranging || FUpdateCount > 0)
        return;
    FArranging = true;
    // Moving a child can call back into StateChanged; with the count above zero both Arrange and
    // UpdateScrollBar then return at once. The guard below restores both fields however the
    // function is left.
    ++FUpdateCount;
    ScopeGuard done([this] {
        --FUpdateCount;
        FArranging = false;
    });
    const bool bar = FScrollBar->Visible();
    if (FGroupStyle == gsVertical) {
        const auto panels = Panels(false);
        // Scrolling is done by starting higher: at bar position 30 with padding 8 and no caption,
        // the first row begins at -22.
        int y = FVertPadding - (bar ? FScrollBar->Position() : 0) +
                (PanelCaption()->Visible() ? PanelCaption()->Height() : 0);
        const int barWidth = bar ? FScrollBar->Width() : 0;
        const int W = Width() - barWidth;
        // With width 300, padding 8, two columns and no bar, each panel is (300 - 16) / 2 = 142
        // wide and the columns start at 8 and 8 + 292 / 2 = 154. A visible bar 16 wide is taken
        // off first, which gives 134, 8 and 146.
        const int colWidth = (Width() - 2 * FHorzPadding - barWidth) / FColumns;
        int i = 1;
        for (TCustomKvxPanel* p : panels) {
            const int left = FHorzPadding + ((W - FHorzPadding) / FColumns) * ((i - 1) % FColumns);
            p->SetBounds(left, y, colWidth, p->Height());
            // Only the panel in the last column moves y on, so its height sets the step to the
            // next row. With two columns, heights of 100 and padding 8, the third panel lands at 8
            // + 100 + 8 = 116.
            if (p->Visible() && i % FColumns == 0)
                y += p->Height() + FVertPadding;
            ++i;
        }
    } else {
        const auto panels = Panels(true);
        // The bar's position counts pixels here as well, this time along x. Panels keep their
        // width and are stretched to the free height, and a hidden one takes no room in the row.
        int x = FHorzPadding - (bar ? FScrollBar->Position() : 0);
        const int h = Height() - 2 * FVertPadding - (bar ? FScrollBar->Height() : 0);
        for (TCustomKvxPanel* p : panels) {
            p->SetBounds(x, FVertPadding, p->Width(), h);
            if (p->Visible())
                x += p->Width() + FHorzPadding;
        }
    }
    for (TCustomKvxPanel* p : Panels(false))
        p->Invalidate();
    Invalidate();
}

// Compares the length of the content with the group's size and shows the bar only if the content
// is longer. It returns early while Arrange is moving panels, and before the bar exists.
void TKvxPanelGroup::UpdateScrollBar() {
    if (FUpdateCount > 0 || !FScrollBar)
        return;
    if (FGroupStyle == gsVertical) {
        FScrollBar->SetKind(sbVertical);
        FScrollBar->SetAlign(alRight);
        FScrollBar->SetWidth(16);
        int content = FVertPadding;
        // Counted over all children, the bar included; the rule the layouts were made with.
        for (int k = 1; k <= ControlCount(); ++k) {
            auto* p = dynamic_cast<TCustomKvxPanel*>(Controls(k - 1));
            if (p && p->Visible() && k % FColumns == 0)
                content += p->Height() + FVertPadding;
        }
        // With one column, three visible panels of height 100 and padding 8, content is 8 + 3 *
        // 108 = 332, so a group 300 high shows the bar and one 340 high does not.
        const bool show = content > 0 && content > Height();
        if (show) {
            // The page size is cleared before the range changes and set again afterwards, so the
            // old page is never weighed against the new maximum. The new page fits, since show
            // means that content exceeds Height().
            FScrollBar->SetPageSize(0);
            FScrollBar->SetParams(std::min(FScrollBar->Position(), content), 0, content);
            FScrollBar->SetPageSize(Height());
            FScrollBar->SetLargeChange(Height() / 3);
        }
        FScrollBar->SetVisible(show);
    } else {
        FScrollBar->SetKind(sbHorizontal);
        FScrollBar->SetAlign(alBottom);
        FScrollBar->SetHeight(16);
        int content = FHorzPadding;
        // Hidden panels add nothing, which matches the way Arrange steps x in a row.
        for (TCustomKvxPanel* p : Panels(true))
            if (p->Visible())
                content += p->Width() + FHorzPadding;
        const bool show = content > Width();
        if (show) {
            FScrollBar->SetPageSize(0);
            FScrollBar->SetParams(std::min(FScrollBar->Position(), content), 0, content);
            FScrollBar->SetPageSize(Width());
            FScrollBar->SetLargeChange(Width() / 3);
        }
        FScrollBar->SetVisible(show);
    }
    FScrollBar->Invalidate();
}

// Keeps the view from running past the end of the content and then lays out again. With a maximum
// of 332 and a page of 300 the limit is 32, so a thumb dragged to 50 goes back to 32.
void TKvxPanelGroup::ScrollChanged() {
    const int limit = FScrollBar->Max() - FScrollBar->PageSize();
    if (FScrollBar->Position() > limit)
        FScrollBar->SetPosition(std::max(0, limit));
    Arrange();
}

// The bar comes first because Arrange reads its visibility, size and position.
void TKvxPanelGroup::UpdateGroup() {
    UpdateScrollBar();
    Arrange();
}

// Places the panels with the bar as it stands and then measures the content again. A call that
// comes from inside a running Arrange has no effect, because both steps return early.
void TKvxPanelGroup::StateChanged() {
    Arrange();
    UpdateScrollBar();
}

void TKvxPanelGroup::SetGroupStyle(TGroupStyle Value) {
    FGroupStyle = Value;
    UpdateGroup();
}

// Values below 1 are ignored, as FColumns is a divisor and a modulus in the layout and in the
// bar's measuring.
void TKvxPanelGroup::SetColumns(int Value) {
    if (Value < 1)
        return;
    FColumns = Value;
    UpdateGroup();
    UpdateScrollBar();
}

void TKvxPanelGroup::SetHorzPadding(int Value) {
    FHorzPadding = Value;
    Arrange();
}

void TKvxPanelGroup::SetVertPadding(int Value) {
    FVertPadding = Value;
    Arrange();
}

// The base call comes first so that Width() and Height() already give the new size when the layout
// reads them.
void TKvxPanelGroup::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TKvxPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    // A pure move keeps the size and so needs no new layout, as child positions are relative to
    // the group.
    if (FLastSize.cx != AWidth || FLastSize.cy != AHeight) {
        FLastSize = {AWidth, AHeight};
        if (FScrollBar) {
            Arrange();
            UpdateScrollBar();
        }
    }
}

// While the bar is hidden the base class handles the wheel. Otherwise the message counts as
// handled, and the new position leads to a layout through the bar's OnChange.
bool TKvxPanelGroup::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (!FScrollBar->Visible())
        return TKvxPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
    // With the small change of 2 set in the constructor, one wheel message scrolls 4 pixels, down
    // for a negative delta.
    const int step = 2 * FScrollBar->SmallChange();
    FScrollBar->SetPosition(FScrollBar->Position() + (WheelDelta < 0 ? step : -step));
    return true;
}

void TKvxPanelGroup::Loaded() {
    TKvxPanel::Loaded();
    // Widening by one and going back sends two real size changes through SetBounds, which would
    // skip a call with an unchanged size.
    SetWidth(Width() + 1);
    SetWidth(Width() - 1);
    UpdateScrollBar();
    Arrange();
    // Takes stock of the panels that came with the form, which the destructor will delete.
    // Clearing first prevents duplicates should this run again, and panels added later do not
    // enter the list.
    FLoadedPanels.clear();
    for (TCustomKvxPanel* p : Panels(false)) {
        FLoadedPanels.push_back(p);
        p->FreeNotification(this);
    }
}

} // namespace ui
