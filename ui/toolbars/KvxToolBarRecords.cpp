/*
 * Registers class information and named properties for the toolbar and tab group appearance
 * records, and implements how those records copy themselves, choose fonts and report changes.
 * Copying goes through Assign, which tests the source's type with dynamic_cast and then writes
 * plain fields directly or through setters. Nested records and fonts are copied by value into
 * objects the target already owns, so hooks wired in the constructors stay attached. Change
 * notices travel upwards: a nested record's OnChange calls its parent's Changed, a TTabGroupItem
 * hears its group appearance that way, and the item passes the notice to the TTabGroups that holds
 * it.
 */
#include "ui/toolbars/KvxToolBarRecords.h"

#include "platform/rtl/PropertyInfo.h"
#include "ui/drawing/KvxStyleIF.h"

namespace ui::toolbar {

using namespace plat;

// The second name is the parent class. These links form the chain that IsOfClassNamed climbs, so
// the pair has to match the real inheritance for name tests against a base class to succeed.
PLAT_CLASS_INFO(TToolBarRecord, TPersistent)
PLAT_CLASS_INFO(TGradientBackground, TToolBarRecord)
PLAT_CLASS_INFO(TMirrorGradient, TToolBarRecord)
PLAT_CLASS_INFO(TVistaGradientBackground, TGradientBackground)
PLAT_CLASS_INFO(TPersistence, TToolBarRecord)
PLAT_CLASS_INFO(TButtonAppearance, TToolBarRecord)
PLAT_CLASS_INFO(TContainerAppearance, TToolBarRecord)
PLAT_CLASS_INFO(TVistaBackground, TToolBarRecord)
PLAT_CLASS_INFO(TVistaPageBackground, TVistaBackground)
PLAT_CLASS_INFO(TVistaTextBackground, TVistaBackground)
PLAT_CLASS_INFO(TCustomTabAppearance, TToolBarRecord)
PLAT_CLASS_INFO(TTabAppearance, TCustomTabAppearance)
PLAT_CLASS_INFO(TCaptionAppearance, TToolBarRecord)
PLAT_CLASS_INFO(TToolBarAppearance, TToolBarRecord)
PLAT_CLASS_INFO(TGroupAppearance, TToolBarRecord)
PLAT_CLASS_INFO(TQATAppearance, TToolBarRecord)
PLAT_CLASS_INFO(TKTBTabSettings, TToolBarRecord)
PLAT_CLASS_INFO(TTabGroupItem, TCollectionItem)
PLAT_CLASS_INFO(TTabGroups, TOwnedCollection)

PLAT_PROPERTIES(TToolBarRecord) {}

PLAT_PROPERTIES(TGradientBackground) {
    using R = TGradientBackground;
    props.Integer("Steps", &R::Steps, &R::SetSteps, 64);
    props.Color("Color", &R::Color, &R::SetColor);
    props.Color("ColorTo", &R::ColorTo, &R::SetColorTo);
    props.Enum("Direction", &R::Direction, &R::SetDirection, kGradientDirectionNames);
}

PLAT_PROPERTIES(TMirrorGradient) {
    using R = TMirrorGradient;
    props.Color("ColorTo", &R::ColorTo, &R::SetColorTo);
    props.Color("Color", &R::Color, &R::SetColor);
    props.Color("ColorMirrorTo", &R::ColorMirrorTo, &R::SetColorMirrorTo);
    props.Color("ColorMirror", &R::ColorMirror, &R::SetColorMirror);
}

// Only the addition is listed here; Steps, Color, ColorTo and Direction are declared in the list
// of the parent, TGradientBackground.
PLAT_PROPERTIES(TVistaGradientBackground) {
    using R = TVistaGradientBackground;
    props.Object("Mirror", &R::Mirror, &R::SetMirror);
}

PLAT_PROPERTIES(TPersistence) {
    using R = TPersistence;
    props.String("Key", &R::Key, &R::SetKey);
    props.String("Section", &R::Section, &R::SetSection);
    props.Enum("Location", &R::Location, &R::SetLocation, kPersistenceLocationNames);
    props.Boolean("Enabled", &R::Enabled, &R::SetEnabled);
}

PLAT_PROPERTIES(TButtonAppearance) {
    using R = TButtonAppearance;
    props.Color("ColorHot", &R::ColorHot, &R::SetColorHot, 0xD2BDB6);
    props.Color("ColorTo", &R::ColorTo, &R::SetColorTo, clNone);
    props.Color("Color", &R::Color, &R::SetColor, clNone);
    props.Color("ColorHotTo", &R::ColorHotTo, &R::SetColorHotTo, clNone);
    props.Color("ColorDownTo", &R::ColorDownTo, &R::SetColorDownTo, clNone);
    props.Color("ColorDown", &R::ColorDown, &R::SetColorDown, 0xB59285);
    props.Color("BorderDownColor", &R::BorderDownColor, &R::SetBorderDownColor, 0x6A240A);
    props.Color("BorderColor", &R::BorderColor, &R::SetBorderColor, clNone);
    props.Color("BorderHotColor", &R::BorderHotColor, &R::SetBorderHotColor, 0x6A240A);
    props.Enum("GradientDirection", &R::GradientDirection, &R::SetGradientDirection, kGradientDirectionNames,
               gdVertical);
    props.Color("ColorChecked", &R::ColorChecked, &R::SetColorChecked, 0xD8D5D4);
    props.Color("ColorCheckedTo", &R::ColorCheckedTo, &R::SetColorCheckedTo, clNone);
    props.Color("CaptionTextColorChecked", &R::CaptionTextColorChecked, &R::SetCaptionTextColorChecked, 0);
    props.Color("CaptionTextColor", &R::CaptionTextColor, &R::SetCaptionTextColor, 0);
    props.Color("CaptionTextColorHot", &R::CaptionTextColorHot, &R::SetCaptionTextColorHot, 0);
    props.Color("CaptionTextColorDown", &R::CaptionTextColorDown, &R::SetCaptionTextColorDown, 0);
    props.Color("BorderCheckedColor", &R::BorderCheckedColor, &R::SetBorderCheckedColor, 0x6A240A);
    props.Object("CaptionFont", &R::CaptionFont, &R::SetCaptionFont);
    props.Enum("GradientDirectionDown", &R::GradientDirectionDown, &R::SetGradientDirectionDown,
               kGradientDirectionNames, gdVertical);
    props.Enum("GradientDirectionHot", &R::GradientDirectionHot, &R::SetGradientDirectionHot,
               kGradientDirectionNames, gdVertical);
    props.Enum("GradientDirectionChecked", &R::GradientDirectionChecked, &R::SetGradientDirectionChecked,
               kGradientDirectionNames, gdVertical);
    props.Boolean("SystemFont", &R::SystemFont, &R::SetSystemFont, true);
}

PLAT_PROPERTIES(TContainerAppearance) {
    using R = TContainerAppearance;
    props.Boolean("Line3D", &R::Line3D, &R::SetLine3D);
    props.Color("LineColor", &R::LineColor, &R::SetLineColor);
}

PLAT_PROPERTIES(TVistaBackground) {
    using R = TVistaBackground;
    props.Integer("Steps", &R::Steps, &R::SetSteps, 64);
    props.Color("Color", &R::Color, &R::SetColor);
    props.Color("ColorTo", &R::ColorTo, &R::SetColorTo);
    props.Color("ColorMirror", &R::ColorMirror, &R::SetColorMirror);
    props.Color("ColorMirrorTo", &R::ColorMirrorTo, &R::SetColorMirrorTo);
    props.Color("BorderColor", &R::BorderColor, &R::SetBorderColor);
    props.Enum("GradientMirror", &R::GradientMirror, &R::SetGradientMirror, kGDIPGradientNames);
    props.Enum("Gradient", &R::Gradient, &R::SetGradient, kGDIPGradientNames);
}

// Both colours are stored in TVistaBackground, whose Assign copies them; this class is the one
// that lists them as properties.
PLAT_PROPERTIES(TVistaPageBackground) {
    using R = TVistaPageBackground;
    props.Color("ShadowColor", &R::ShadowColor, &R::SetShadowColor);
    props.Color("HighLightColor", &R::HighLightColor, &R::SetHighLightColor);
}

PLAT_PROPERTIES(TVistaTextBackground) {
    using R = TVistaTextBackground;
    props.Color("TextColor", &R::TextColor, &R::SetTextColor);
    props.Object("Font", &R::Font, &R::SetFont);
    props.Boolean("SystemFont", &R::SystemFont, &R::SetSystemFont, true);
}

PLAT_PROPERTIES(TCustomTabAppearance) {
    using A = TCustomTabAppearance;
    // The tab properties come from a shared tabpaint helper, so a change there affects whatever
    // else uses it. SystemFont is added separately because its setter belongs to this class.
    tabpaint::DeclareTabAppearanceProperties(props, {.Defaults = false, .HotFirst = true});
    props.Boolean("SystemFont", &A::SystemFont, &A::SetSystemFont, true);
}

PLAT_PROPERTIES(TTabAppearance) {
    using A = TTabAppearance;
    // The background object is created and hooked up in TCustomTabAppearance, but it is listed as
    // a property from this class on. A plain TCustomTabAppearance, such as the one inside
    // TGroupAppearance, therefore has a background without listing it here.
    props.Object("BackGround", &A::BackGround, &A::SetBackGround);
}

PLAT_PROPERTIES(TCaptionAppearance) {
    using R = TCaptionAppearance;
    props.Color("CaptionColor", &R::CaptionColor, &R::SetCaptionColor);
    props.Color("CaptionColorTo", &R::CaptionColorTo, &R::SetCaptionColorTo, clNone);
    props.Color("CaptionColorHot", &R::CaptionColorHot, &R::SetCaptionColorHot, clNone);
    props.Color("CaptionColorHotTo", &R::CaptionColorHotTo, &R::SetCaptionColorHotTo, clNone);
    props.Color("CaptionTextColor", &R::CaptionTextColor, &R::SetCaptionTextColor, clWhite);
    props.Color("CaptionTextColorHot", &R::CaptionTextColorHot, &R::SetCaptionTextColorHot, clWhite);
    props.Color("CaptionBorderColor", &R::CaptionBorderColor, &R::SetCaptionBorderColor, clNone);
    props.Color("CaptionBorderColorHot", &R::CaptionBorderColorHot, &R::SetCaptionBorderColorHot, clNone);
}

PLAT_PROPERTIES(TToolBarAppearance) {
    using R = TToolBarAppearance;
    props.Object("Color", &R::Color, &R::SetColor);
    props.Object("ColorHot", &R::ColorHot, &R::SetColorHot);
    props.Color("BorderColor", &R::BorderColor, &R::SetBorderColor, clNone);
    props.Color("BorderColorHot", &R::BorderColorHot, &R::SetBorderColorHot, clNone);
}

PLAT_PROPERTIES(TGroupAppearance) {
    using R = TGroupAppearance;
    props.Color("Color", &R::Color, &R::SetColor);
    props.Color("ColorTo", &R::ColorTo, &R::SetColorTo);
    props.Color("ColorMirror", &R::ColorMirror, &R::SetColorMirror);
    props.Color("ColorMirrorTo", &R::ColorMirrorTo, &R::SetColorMirrorTo);
    props.Color("BorderColor", &R::BorderColor, &R::SetBorderColor);
    props.Color("TextColor", &R::TextColor, &R::SetTextColor);
    props.Enum("Gradient", &R::Gradient, &R::SetGradient, kGDIPGradientNames);
    props.Enum("GradientMirror", &R::GradientMirror, &R::SetGradientMirror, kGDIPGradientNames);
    props.Object("CaptionAppearance", &R::CaptionAppearance, &R::SetCaptionAppearance);
    props.Object("PageAppearance", &R::PageAppearance, &R::SetPageAppearance);
    props.Object("ToolBarAppearance", &R::ToolBarAppearance, &R::SetToolBarAppearance);
    props.Object("TabAppearance", &R::TabAppearance, &R::SetTabAppearance);
    props.Object("Font", &R::Font, &R::SetFont);
    props.Boolean("SystemFont", &R::SystemFont, &R::SetSystemFont, true);
}

PLAT_PROPERTIES(TQATAppearance) {
    using R = TQATAppearance;
    props.Integer("Steps", &R::Steps, &R::SetSteps, 64);
    props.Color("Color", &R::Color, &R::SetColor);
    props.Color("ColorTo", &R::ColorTo, &R::SetColorTo);
    props.Color("BorderColor", &R::BorderColor, &R::SetBorderColor);
    props.Color("FullSizeColor", &R::FullSizeColor, &R::SetFullSizeColor);
    props.Color("FullSizeColorTo", &R::FullSizeColorTo, &R::SetFullSizeColorTo);
    props.Color("FullSizeBorderColor", &R::FullSizeBorderColor, &R::SetFullSizeBorderColor);
}

PLAT_PROPERTIES(TKTBTabSettings) {
    using R = TKTBTabSettings;
    props.Integer("LeftMargin", &R::LeftMargin, &R::SetLeftMargin, 4);
    props.Integer("RightMargin", &R::RightMargin, &R::SetRightMargin, 4);
    props.Integer("Height", &R::Height, &R::SetHeight, 26);
    props.Integer("StartMargin", &R::StartMargin, &R::SetStartMargin, 60);
    props.Integer("EndMargin", &R::EndMargin, &R::SetEndMargin);
    props.Integer("Spacing", &R::Spacing, &R::SetSpacing, 4);
}

PLAT_PROPERTIES(TTabGroupItem) {
    using R = TTabGroupItem;
    props.String("Caption", &R::Caption, &R::SetCaption);
    props.Integer("ImageIndex", &R::ImageIndex, &R::SetImageIndex);
    props.Integer("TabIndexStart", &R::TabIndexStart, &R::SetTabIndexStart);
    props.Integer("TabIndexEnd", &R::TabIndexEnd, &R::SetTabIndexEnd);
    props.Boolean("DefaultAppearance", &R::DefaultAppearance, &R::SetDefaultAppearance);
    props.Object("GroupAppearance", &R::GroupAppearance, &R::SetGroupAppearance);
    props.Enum("CaptionAlignment", &R::CaptionAlignment, &R::SetCaptionAlignment, kAlignmentNames);
}

PLAT_PROPERTIES(TTabGroups) {}

// Segoe UI ships with Windows from Vista on, so older systems get Tahoma. The constructors and
// StoreSystemFont share this choice, which keeps a new record and one switched back to the system
// font on the same face.
std::string SystemFontName() {
    return IsVistaOrLater() ? "Segoe UI" : "Tahoma";
}

// Climbs from the object's own class to the root and compares names by exact, case-sensitive text,
// so a base class name matches too. For a TVistaTextBackground, "TVistaBackground" matches on the
// second step, while "TGradientBackground" runs off the end of the chain and gives false. A null
// object also gives false.
bool IsOfClassNamed(const TObject* Object, std::string_view ClassName) {
    if (!Object)
        return false;
    for (const TClassInfo* c = &Object->ClassType(); c; c = c->Parent)
        if (ClassName == c->Name)
            return true;
    return false;
}

namespace {

// Builds a fresh font that the caller owns: system face, size 8, no style flags. Each record needs
// its own instance, because later font assignments write into it in place.
std::unique_ptr<TFont> MakeSystemFont() {
    auto font = std::make_unique<TFont>();
    font->SetName(SystemFontName());
    font->SetSize(8);
    font->SetStyle(0);
    return font;
}

// The SystemFont rule the records share: switching it on renames the font; nothing is announced.
void StoreSystemFont(bool& Field, bool Value, TFont& Font) {
    // The test looks at the flag and not at the font. If the flag is already true, setting it
    // again leaves a font that was renamed by hand alone; it takes a switch to false and back to
    // true to restore the system name.
    if (Field == Value)
        return;
    Field = Value;
    // Switching off keeps the current name, since no earlier name is remembered. Size and style
    // are untouched in both directions.
    if (Value)
        Font.SetName(SystemFontName());
}

} // namespace

// --- Gradients -------------------------------------------------------------------------------------------

void TMirrorGradient::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TMirrorGradient*>(Source);
    // The cast yields null for a null source as well as for another type, so both cases are handed
    // to the base class. Other Assign methods here with this fallback behave the same way.
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = src->FColor;
    FColorTo = src->FColorTo;
    FColorMirror = src->FColorMirror;
    FColorMirrorTo = src->FColorMirrorTo;
}

// The parent handles the shared gradient part first. The mirror is copied only if the source is of
// this class too, so a plain TGradientBackground as source leaves the present mirror colours
// alone. The colours go into this record's own mirror object; the pointer is never shared.
void TVistaGradientBackground::Assign(TPersistent* Source) {
    TGradientBackground::Assign(Source);
    if (auto* src = dynamic_cast<TVistaGradientBackground*>(Source))
        FMirror->Assign(src->FMirror.get());
}

void TPersistence::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TPersistence*>(Source);
    // A null source or one of another type is ignored silently here and leaves the record as it
    // was, instead of being passed to the base class.
    if (!src)
        return;
    FLocation = src->FLocation;
    FKey = src->FKey;
    FSection = src->FSection;
    FEnabled = src->FEnabled;
}

// --- Button and container looks --------------------------------------------------------------------------

TButtonAppearance::TButtonAppearance() : FCaptionFont(std::make_unique<TFont>()) {
    // Sets only the face name, so size and style stay as TFont creates them, unlike the fonts
    // built by MakeSystemFont.
    FCaptionFont->SetName(SystemFontName());
}

void TButtonAppearance::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TButtonAppearance*>(Source);
    // As in TPersistence, an unsuitable or null source is dropped without any effect.
    if (!src)
        return;
    FColor = src->FColor;
    FColorTo = src->FColorTo;
    FColorHot = src->FColorHot;
    FColorHotTo = src->FColorHotTo;
    FColorDown = src->FColorDown;
    FColorDownTo = src->FColorDownTo;
    FColorChecked = src->FColorChecked;
    FColorCheckedTo = src->FColorCheckedTo;
    FCaptionTextColor = src->FCaptionTextColor;
    FCaptionTextColorHot = src->FCaptionTextColorHot;
    FCaptionTextColorDown = src->FCaptionTextColorDown;
    FCaptionTextColorChecked = src->FCaptionTextColorChecked;
    FGradientDirection = src->FGradientDirection;
    FBorderColor = src->FBorderColor;
    FBorderHotColor = src->FBorderHotColor;
    FBorderDownColor = src->FBorderDownColor;
    FBorderCheckedColor = src->FBorderCheckedColor;
}

// Copies the value into the owned font, so the caller keeps its own object and may free it
// afterwards. Changed is called on each call, even if the new font equals the old one. The
// SystemFont flag is not altered.
void TButtonAppearance::SetCaptionFont(TFont* Value) {
    FCaptionFont->Assign(Value);
    Changed();
}

void TButtonAppearance::SetSystemFont(bool Value) {
    StoreSystemFont(FSystemFont, Value, *FCaptionFont);
}

void TContainerAppearance::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TContainerAppearance*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Both values go through their setters, so whatever a setter does on a change also happens
    // during a copy. Writing the fields directly would bypass that.
    SetLineColor(src->FLineColor);
    SetLine3D(src->FLine3D);
}

// --- Two-half backgrounds --------------------------------------------------------------------------------

tabpaint::TFaceColors TVistaBackground::FaceColors() const {
    tabpaint::TFaceColors f;
    f.Color = Color();
    f.ColorTo = ColorTo();
    f.ColorMirror = ColorMirror();
    f.ColorMirrorTo = ColorMirrorTo();
    f.BorderColor = BorderColor();
    f.Gradient = Gradient();
    f.GradientMirror = GradientMirror();
    return f;
}

void TVistaBackground::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TVistaBackground*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // The cast is to this base class, so differing descendants can be assigned to each other, for
    // example a text background to a page background. The shadow and highlight colours are copied
    // for the same reason: they live at this level.
    FSteps = src->FSteps;
    FColor = src->FColor;
    FColorTo = src->FColorTo;
    FColorMirror = src->FColorMirror;
    FColorMirrorTo = src->FColorMirrorTo;
    FBorderColor = src->FBorderColor;
    FShadowColor = src->FShadowColor;
    FHighLightColor = src->FHighLightColor;
    // The gradient modes come last and use their setters, so anything a setter triggers finds the
    // colours already copied.
    SetGradient(src->FGradient);
    SetGradientMirror(src->FGradientMirror);
}

TVistaTextBackground::TVistaTextBackground() : FFont(MakeSystemFont()) {}

// The base call copies the shared colours from any TVistaBackground. Text colour and font follow
// only if the source has them; otherwise this record keeps its own. The font is copied by value,
// so both records go on owning separate fonts.
void TVistaTextBackground::Assign(TPersistent* Source) {
    TVistaBackground::Assign(Source);
    if (auto* src = dynamic_cast<TVistaTextBackground*>(Source)) {
        SetTextColor(src->FTextColor);
        FFont->Assign(src->FFont.get());
    }
}

void TVistaTextBackground::SetSystemFont(bool Value) {
    StoreSystemFont(FSystemFont, Value, *FFont);
}

// --- Tabs, captions, groups ------------------------------------------------------------------------------

TCustomTabAppearance::TCustomTabAppearance()
    : TTabAppearanceColors(MakeSystemFont()), FBackGround(std::make_unique<TGradientBackground>()) {
    // The hook captures a bare this. That holds because the background is owned by this record and
    // goes away with it. Code that replaces the object instead of assigning into it would have to
    // set the hook again, or background edits would no longer reach Changed.
    FBackGround->OnChange = [this](TObject*) { Changed(); };
}

void TCustomTabAppearance::SetSystemFont(bool Value) {
    // The font is held by the TTabAppearanceColors base, which received it from MakeSystemFont in
    // the constructor. It is dereferenced here without a test, so it must exist for the whole life
    // of the record.
    StoreSystemFont(FSystemFont, Value, *Font());
}

void TCustomTabAppearance::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TCustomTabAppearance*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // The colours are copied before the background, because the background's hook calls Changed
    // while its own copy is still running. A listener reacting to those early notices already sees
    // the new tab colours.
    AssignColors(*src);
    // The background announces every write, so an assignment always reaches the owner once more.
    FBackGround->Assign(src->FBackGround.get());
    Changed();
}

void TCaptionAppearance::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TCaptionAppearance*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    FCaptionColor = src->FCaptionColor;
    FCaptionColorTo = src->FCaptionColorTo;
    FCaptionTextColor = src->FCaptionTextColor;
    FCaptionBorderColor = src->FCaptionBorderColor;
    FCaptionBorderColorHot = src->FCaptionBorderColorHot;
    FCaptionColorHot = src->FCaptionColorHot;
    // The last two values go through setters after the other six fields are in place, so a
    // reaction to either setter does not meet the old values of those six.
    SetCaptionColorHotTo(src->FCaptionColorHotTo);
    SetCaptionTextColorHot(src->FCaptionTextColorHot);
}

TToolBarAppearance::TToolBarAppearance()
    : FColor(std::make_unique<TGradientBackground>()), FColorHot(std::make_unique<TGradientBackground>()) {
    // Clears both ends of the hot gradient, so a new record starts without hot colours, while the
    // normal gradient keeps the initial values of TGradientBackground.
    FColorHot->SetColor(clNone);
    FColorHot->SetColorTo(clNone);
}

void TToolBarAppearance::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TToolBarAppearance*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Both gradients are copied into the existing objects. The source keeps ownership of its own,
    // and the two records can be changed independently afterwards.
    FColor->Assign(src->FColor.get());
    FColorHot->Assign(src->FColorHot.get());
    FBorderColor = src->FBorderColor;
    FBorderColorHot = src->FBorderColorHot;
}

TGroupAppearance::TGroupAppearance()
    : FCaptionAppearance(std::make_unique<TCaptionAppearance>()),
      FPageAppearance(std::make_unique<TVistaPageBackground>()),
      FToolBarAppearance(std::make_unique<TToolBarAppearance>()),
      FTabAppearance(std::make_unique<TCustomTabAppearance>()), FFont(MakeSystemFont()) {
    // One handler serves the four nested looks, so a listener learns that the group changed but
    // not which part. It links a longer chain: an edit to the tab background reaches the tab
    // appearance, then this group, then the owning TTabGroupItem and finally TTabGroups.
    auto forward = [this](TObject*) { Changed(); };
    FCaptionAppearance->OnChange = forward;
    FPageAppearance->OnChange = forward;
    FToolBarAppearance->OnChange = forward;
    FTabAppearance->OnChange = forward;
}

void TGroupAppearance::SetSystemFont(bool Value) {
    StoreSystemFont(FSystemFont, Value, *FFont);
}

void TGroupAppearance::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TGroupAppearance*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // The nested looks come first, and their copies can send notices through the hooks; the tab
    // appearance calls Changed at the end of its Assign in any case. At that moment the group's
    // own colours below still hold their old values.
    FCaptionAppearance->Assign(src->FCaptionAppearance.get());
    FPageAppearance->Assign(src->FPageAppearance.get());
    FTabAppearance->Assign(src->FTabAppearance.get());
    FSteps = src->FSteps;
    FColor = src->FColor;
    FColorTo = src->FColorTo;
    FColorMirror = src->FColorMirror;
    FColorMirrorTo = src->FColorMirrorTo;
    FBorderColor = src->FBorderColor;
    FTextColor = src->FTextColor;
    FFont->Assign(src->FFont.get());
    // The setters run after the colours, text colour and font are copied, so a notice they cause
    // comes when those values are already new.
    SetGradient(src->FGradient);
    SetGradientMirror(src->FGradientMirror);
}

void TQATAppearance::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TQATAppearance*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    FBorderColor = src->FBorderColor;
    FColor = src->FColor;
    FColorTo = src->FColorTo;
    FFullSizeBorderColor = src->FFullSizeBorderColor;
    FFullSizeColor = src->FFullSizeColor;
    // The one value written through its setter, and deliberately last in order: the fields above
    // are in place by the time the setter runs.
    SetFullSizeColorTo(src->FFullSizeColorTo);
}

// --- Pager tab metrics and groups ------------------------------------------------------------------------

void TKTBTabSettings::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TKTBTabSettings*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Each value passes through its setter, so the copy acts like a series of single edits, and a
    // listener may see some metrics new and others still old.
    SetLeftMargin(src->FLeftMargin);
    SetRightMargin(src->FRightMargin);
    SetHeight(src->FHeight);
    SetStartMargin(src->FStartMargin);
    SetEndMargin(src->FEndMargin);
}

TTabGroupItem::TTabGroupItem(TCollection* Collection)
    : TCollectionItem(Collection), FGroupAppearance(std::make_unique<TGroupAppearance>()) {
    // The hook calls the item's own GroupChanged, not the collection directly, because the
    // collection is looked up afresh for each notice. The appearance is owned by the item, so the
    // captured this stays valid while the hook can fire.
    FGroupAppearance->OnChange = [this](TObject*) { GroupChanged(); };
}

// Without a collection, or in one that is not a TTabGroups, the cast gives null and the notice is
// dropped. An item can therefore be changed while it stands alone.
void TTabGroupItem::GroupChanged() {
    if (auto* groups = dynamic_cast<TTabGroups*>(Collection()))
        groups->GroupChanged();
}

// Takes the field by reference so that one routine can serve different integer fields. An equal
// value returns early and sends no notice. The range is not checked: -1, or a start above the end,
// is stored as given, and Covers rejects it later.
void TTabGroupItem::StoreInt(int& Field, int Value) {
    if (Field == Value)
        return;
    Field = Value;
    GroupChanged();
}

void TTabGroupItem::SetCaption(const std::string& Value) {
    if (FCaption == Value)
        return;
    // The value is stored before the notice goes out, so a listener that reads the caption back
    // gets the new text. The setters below keep the same order.
    FCaption = Value;
    GroupChanged();
}

void TTabGroupItem::SetDefaultAppearance(bool Value) {
    if (FDefaultAppearance == Value)
        return;
    FDefaultAppearance = Value;
    GroupChanged();
}

void TTabGroupItem::SetCaptionAlignment(TAlignment Value) {
    if (FCaptionAlignment == Value)
        return;
    FCaptionAlignment = Value;
    GroupChanged();
}

void TTabGroupItem::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TTabGroupItem*>(Source);
    if (!src) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The setters are used so that the groups hear of the change. An unchanged caption sends
    // nothing; a changed one is announced before the image index and tab range have been copied.
    SetCaption(src->FCaption);
    SetImageIndex(src->FImageIndex);
    SetTabIndexStart(src->FTabIndexStart);
    SetTabIndexEnd(src->FTabIndexEnd);
}

bool TTabGroupItem::Covers(int TabIndex, int PageCount) const {
    // An invalid range covers nothing; it is not clipped. With start 2 and end 4, five pages make
    // tabs 2, 3 and 4 match, but with four pages the end lies outside and no tab matches, not even
    // tab 2. Start equal to end is a valid group of one tab. With no pages the answer is always
    // false.
    if (FTabIndexStart < 0 || FTabIndexEnd < 0 || FTabIndexStart > FTabIndexEnd || FTabIndexEnd >= PageCount)
        return false;
    return TabIndex >= FTabIndexStart && TabIndex <= FTabIndexEnd;
}

// The class reference tells the collection to create TTabGroupItem objects, the type whose Covers
// is called in GroupOfTab.
TTabGroups::TTabGroups(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TCollectionItemClass::Of<TTabGroupItem>()) {}

// Searches in collection order, so the first group wins where ranges overlap; -1 means no group.
// With groups 0 to 2 and 2 to 5 and six pages, tab 2 gives 0 and tab 3 gives 1. With five pages
// the second range is invalid, so tab 3 gives -1.
int TTabGroups::GroupOfTab(int TabIndex, int PageCount) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Covers(TabIndex, PageCount))
            return i;
    return -1;
}

// The item argument is ignored, so a change to one item and a change to the whole collection lead
// to the same notice as an edit reported by an item itself.
void TTabGroups::Update(TCollectionItem*) {
    GroupChanged();
}

} // namespace ui::toolbar
