// The glow button's colour set, its style schemes, its properties, painting and fades.
#include "ui/drawing/KvxGlowButton.h"

#include <algorithm>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ParentBackground.h"
#include "platform/ui/Timer.h"

namespace ui {

using plat::TColor;
using plat::TPoint;
using plat::TRect;

// Time between two fade ticks, shared by all glow buttons of the program. StartFadeTimer reads it
// each time it starts a fade, so a new value takes hold with the next fade and leaves a running
// one as it is. It is cast to an unsigned type there, so it must not be negative.
int FadeTimerInterval = 30;

// ---- Appearance ------------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TGlowButtonAppearance, plat::TPersistent)

PLAT_PROPERTIES(TGlowButtonAppearance) {
    using A = TGlowButtonAppearance;
    // The last argument is the stream default: a value equal to it is left out of the form, and
    // the reader relies on the constructor having set it. Each default here must therefore match
    // the constructor's value, as 0xC0C0C0 does in both places. Changing one without the other
    // would give old forms a different colour after loading.
    props.Color("BorderColor", &A::BorderColor, &A::SetBorderColor, 0xC0C0C0);
    props.Color("BorderColorHot", &A::BorderColorHot, &A::SetBorderColorHot, 0xFF0000);
    props.Color("BorderColorDown", &A::BorderColorDown, &A::SetBorderColorDown, 0x800000);
    props.Color("BorderColorChecked", &A::BorderColorChecked, &A::SetBorderColorChecked, 0xFF0000);
    props.Color("BorderColorDisabled", &A::BorderColorDisabled, &A::SetBorderColorDisabled, 0x808080);
    props.Color("Color", &A::Color, &A::SetColor, 0xFFFFFF);
    props.Color("ColorTo", &A::ColorTo, &A::SetColorTo, 0xFFFFFF);
    // The colours of the other looks have no stream default: a form always writes them.
    props.Color("ColorChecked", &A::ColorChecked, &A::SetColorChecked);
    props.Color("ColorCheckedTo", &A::ColorCheckedTo, &A::SetColorCheckedTo);
    props.Color("ColorDisabled", &A::ColorDisabled, &A::SetColorDisabled);
    props.Color("ColorDisabledTo", &A::ColorDisabledTo, &A::SetColorDisabledTo);
    props.Color("ColorDown", &A::ColorDown, &A::SetColorDown);
    props.Color("ColorDownTo", &A::ColorDownTo, &A::SetColorDownTo);
    props.Color("ColorHot", &A::ColorHot, &A::SetColorHot);
    props.Color("ColorHotTo", &A::ColorHotTo, &A::SetColorHotTo);
    props.Color("ColorMirror", &A::ColorMirror, &A::SetColorMirror, 0xC0C0C0);
    props.Color("ColorMirrorTo", &A::ColorMirrorTo, &A::SetColorMirrorTo, 0xFFFFFF);
    props.Color("ColorMirrorHot", &A::ColorMirrorHot, &A::SetColorMirrorHot);
    props.Color("ColorMirrorHotTo", &A::ColorMirrorHotTo, &A::SetColorMirrorHotTo);
    props.Color("ColorMirrorDown", &A::ColorMirrorDown, &A::SetColorMirrorDown);
    props.Color("ColorMirrorDownTo", &A::ColorMirrorDownTo, &A::SetColorMirrorDownTo);
    props.Color("ColorMirrorChecked", &A::ColorMirrorChecked, &A::SetColorMirrorChecked);
    props.Color("ColorMirrorCheckedTo", &A::ColorMirrorCheckedTo, &A::SetColorMirrorCheckedTo);
    props.Color("ColorMirrorDisabled", &A::ColorMirrorDisabled, &A::SetColorMirrorDisabled);
    props.Color("ColorMirrorDisabledTo", &A::ColorMirrorDisabledTo, &A::SetColorMirrorDisabledTo);
    // The gradient kinds follow the same rule as the border colours: the default must equal what
    // the constructor sets. Mind GradientMirrorChecked, which is ggVertical while GradientChecked
    // is ggRadial.
    props.Enum("Gradient", &A::Gradient, &A::SetGradient, kGDIPGradientNames, ggVertical);
    props.Enum("GradientMirror", &A::GradientMirror, &A::SetGradientMirror, kGDIPGradientNames, ggVertical);
    props.Enum("GradientHot", &A::GradientHot, &A::SetGradientHot, kGDIPGradientNames, ggRadial);
    props.Enum("GradientMirrorHot", &A::GradientMirrorHot, &A::SetGradientMirrorHot, kGDIPGradientNames,
               ggRadial);
    props.Enum("GradientDown", &A::GradientDown, &A::SetGradientDown, kGDIPGradientNames, ggRadial);
    props.Enum("GradientMirrorDown", &A::GradientMirrorDown, &A::SetGradientMirrorDown, kGDIPGradientNames,
               ggRadial);
    props.Enum("GradientChecked", &A::GradientChecked, &A::SetGradientChecked, kGDIPGradientNames, ggRadial);
    props.Enum("GradientMirrorChecked", &A::GradientMirrorChecked, &A::SetGradientMirrorChecked,
               kGDIPGradientNames, ggVertical);
    props.Enum("GradientDisabled", &A::GradientDisabled, &A::SetGradientDisabled, kGDIPGradientNames,
               ggRadial);
    props.Enum("GradientMirrorDisabled", &A::GradientMirrorDisabled, &A::SetGradientMirrorDisabled,
               kGDIPGradientNames, ggRadial);
    // Paint consults this only when the button does not take its parent's font; it then replaces
    // the font's name and keeps the rest.
    props.Boolean("SystemFont", &A::SystemFont, &A::SetSystemFont, true);
}

// Sets the values which the stream defaults above promise. OnChange is still empty while this
// runs, so no change is reported from here; the button attaches its handler after construction.
TGlowButtonAppearance::TGlowButtonAppearance() {
    SetColor(0xFFFFFF);
    SetColorTo(0xFFFFFF);
    SetColorMirror(0xC0C0C0);
    SetColorMirrorTo(0xFFFFFF);
    SetColorHot(0xF5F0E1);
    SetColorHotTo(0xF9D2B2);
    SetColorMirrorHot(0xF5C8AD);
    SetColorMirrorHotTo(0xFFF8F4);
    // The pressed looks are the hot ones a tenth darker in red and green.
    SetColorDown(DarkenColorRGB(0xF5F0E1, -10, -10, 0));
    SetColorDownTo(DarkenColorRGB(0xF9D2B2, -10, -10, 0));
    SetColorMirrorDown(DarkenColorRGB(0xF5C8AD, -10, -10, 0));
    SetColorMirrorDownTo(DarkenColorRGB(0xFFF8F4, -10, -10, 0));
    // The checked fills use the same inputs as the pressed ones, so by default the two looks share
    // their four colours. They differ in the border, 0xFF0000 against 0x800000, and in the mirror
    // gradient, vertical against radial.
    SetColorChecked(DarkenColorRGB(0xF5F0E1, -10, -10, 0));
    SetColorCheckedTo(DarkenColorRGB(0xF9D2B2, -10, -10, 0));
    SetColorMirrorChecked(DarkenColorRGB(0xF5C8AD, -10, -10, 0));
    SetColorMirrorCheckedTo(DarkenColorRGB(0xFFF8F4, -10, -10, 0));
    // Derived from literal copies of the normal colours set at the top, with all three channels
    // lowered alike. When a normal colour there changes, the matching literal here has to change
    // with it.
    SetColorDisabled(DarkenColorRGB(0xFFFFFF, -5, -5, -5));
    SetColorDisabledTo(DarkenColorRGB(0xFFFFFF, -5, -5, -5));
    SetColorMirrorDisabled(DarkenColorRGB(0xC0C0C0, -5, -5, -5));
    SetColorMirrorDisabledTo(DarkenColorRGB(0xFFFFFF, -5, -5, -5));
    SetBorderColor(0xC0C0C0);
    SetBorderColorHot(0xFF0000);
    SetBorderColorDown(0x800000);
    SetBorderColorChecked(0xFF0000);
    SetBorderColorDisabled(0x808080);
    SetGradient(ggVertical);
    SetGradientMirror(ggVertical);
    SetGradientHot(ggRadial);
    SetGradientMirrorHot(ggRadial);
    SetGradientDown(ggRadial);
    SetGradientMirrorDown(ggRadial);
    SetGradientChecked(ggRadial);
    SetGradientMirrorChecked(ggVertical);
    SetGradientDisabled(ggRadial);
    SetGradientMirrorDisabled(ggRadial);
    SetSystemFont(true);
}

// The appearance may live without a listener, as it does during its own constructor, so the
// handler is tested before the call.
void TGlowButtonAppearance::Changed() {
    if (OnChange)
        OnChange(this);
}

// Copies value by value and keeps this object's own OnChange. A source of another type, or a null
// one, fails the cast and goes to the base class instead.
void TGlowButtonAppearance::Assign(plat::TPersistent* Source) {
    auto* src = dynamic_cast<TGlowButtonAppearance*>(Source);
    if (!src) {
        plat::TPersistent::Assign(Source);
        return;
    }
    // Through the setters, so that each value that changes is reported once.
    for (TGlowLookKind k : {glNormal, glHot, glDown, glChecked, glDisabled}) {
        Store(FLooks[k].Color, src->FLooks[k].Color);
        Store(FLooks[k].ColorTo, src->FLooks[k].ColorTo);
        Store(FLooks[k].ColorMirror, src->FLooks[k].ColorMirror);
        Store(FLooks[k].ColorMirrorTo, src->FLooks[k].ColorMirrorTo);
    }
    // Borders and gradients follow once the fills of the five looks are done. A listener called in
    // the middle sees new fills beside old borders, so it should do no more than ask for a repaint
    // or copy single colours.
    for (int k = 0; k < kGlowLookCount; ++k)
        Store(FLooks[k].BorderColor, src->FLooks[k].BorderColor);
    for (int k = 0; k < kGlowLookCount; ++k) {
        Store(FLooks[k].Gradient, src->FLooks[k].Gradient);
        Store(FLooks[k].GradientMirror, src->FLooks[k].GradientMirror);
    }
    Store(FSystemFont, src->FSystemFont);
}

// ---- Style schemes ---------------------------------------------------------------------------------------

namespace {

// How a style writes its hot, down and checked looks: the warm set before or after the normal colours
// (with or without the checked border), the Windows XP set, or nothing at all.
enum TSchemeKind { skWarmBefore, skWarmAfter, skWarmCheckedAfter, skWindowsXP, skUnchanged };

// One row of the style table. The five colours belong to the normal look; the hot, down and
// checked looks come from the set that Kind selects. A skUnchanged row has zeros there which are
// not read.
struct TStyleScheme {
    TSchemeKind Kind;
    TColor Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor;
};

// ApplyStyle indexes this table directly with the style's value, so the rows must stand in the
// order of the enumeration. The names behind the rows are the only guide to that order: two
// swapped rows would still compile.
constexpr TStyleScheme kStyleSchemes[] = {
    {skWarmBefore, 0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0, 0xE0B99B},       // tsOffice2003Blue
    {skWarmBefore, 0xE6E9E2, 0xE6D8D8, 0xE6E9E2, 0xC8B2B3, 0x927476},       // tsOffice2003Silver
    {skWarmBefore, 0xCFF0EA, 0xCFF0EA, 0xCFF0EA, 0x8CC0B1, 0x8CC0B1},       // tsOffice2003Olive
    {skWarmAfter, 0xFFFFFF, 0xC9D1D5, 0xFFFFFF, 0xC9D1D5, 0x000000},        // tsOffice2003Classic
    {skWarmCheckedAfter, 0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0, 0xE0B99B}, // tsOffice2007Luna
    {skWarmCheckedAfter, 0xDFDED6, 0xE4E2DB, 0xD7D5CE, 0xE7E5E0, 0xC0BCB2}, // tsOffice2007Obsidian
    {skWindowsXP, 0xFFFFFF, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC},        // tsWindowsXP
    {skWarmBefore, 0xFFFFFF, 0xDFEDF0, 0xDFEDF0, 0xDFEDF0, 0x99A8AC},       // tsWhidbey
    {skUnchanged, 0, 0, 0, 0, 0},                                           // tsCustom
    {skWarmCheckedAfter, 0xF3F3F1, 0xF5F5F3, 0xEEEAE7, 0xF8F7F6, 0xCCCAC9}, // tsOffice2007Silver
};
// Checks the number of rows, not their order, and takes tsOffice2007Silver as the last style. A
// style added after it needs both a new row and its own name in this assertion, or its index would
// run past the table.
static_assert(std::size(kStyleSchemes) == tsOffice2007Silver + 1);

// Writes the hot, down and checked looks and leaves the normal and disabled ones alone. Without
// checkedBorder the checked border keeps what was there before: going from tsWindowsXP to
// tsOffice2003Blue leaves it at 0x000000, while going there from tsOffice2007Luna leaves 0x45667B.
void WriteWarmSet(TGlowButtonAppearance& a, bool checkedBorder) {
    a.SetColorHot(0xEBFDFF);
    a.SetColorHotTo(0xACECFF);
    a.SetColorMirrorHot(0x59DAFF);
    a.SetColorMirrorHotTo(0xA4E9FF);
    a.SetBorderColorHot(0x99CEDB);
    a.SetGradientHot(ggVertical);
    a.SetGradientMirrorHot(ggVertical);
    a.SetColorDown(0x76AFF1);
    a.SetColorDownTo(0x4190F3);
    a.SetColorMirrorDown(0x0E72F1);
    a.SetColorMirrorDownTo(0x4C9FFD);
    a.SetBorderColorDown(0x45667B);
    a.SetGradientDown(ggVertical);
    a.SetGradientMirrorDown(ggVertical);
    a.SetColorChecked(0xB5DBFB);
    a.SetColorCheckedTo(0x78C7FE);
    a.SetColorMirrorChecked(0x9FEBFD);
    a.SetColorMirrorCheckedTo(0x56B4FE);
    if (checkedBorder)
        a.SetBorderColorChecked(0x45667B);
    a.SetGradientChecked(ggVertical);
    a.SetGradientMirrorChecked(ggVertical);
}

// Within each look the four fill colours are equal, so the faces come out flat and the vertical
// gradients have no visible effect. Unlike the warm set, this one sets the checked border in every
// case.
void WriteWindowsXPSet(TGlowButtonAppearance& a) {
    // A reference to a system colour rather than a fixed RGB value, so the hot and pressed borders
    // follow the user's colour scheme. It has to be resolved before it is used as an RGB value.
    const TColor highlight = TColor(0x8000000D);
    a.SetColorHot(0xEFD3C6);
    a.SetColorHotTo(0xEFD3C6);
    a.SetColorMirrorHot(0xEFD3C6);
    a.SetColorMirrorHotTo(0xEFD3C6);
    a.SetBorderColorHot(highlight);
    a.SetGradientHot(ggVertical);
    a.SetGradientMirrorHot(ggVertical);
    a.SetColorDown(0xB59284);
    a.SetColorDownTo(0xB59284);
    a.SetColorMirrorDown(0xB59284);
    a.SetColorMirrorDownTo(0xB59284);
    a.SetBorderColorDown(highlight);
    a.SetGradientDown(ggVertical);
    a.SetGradientMirrorDown(ggVertical);
    a.SetColorChecked(0xB9D8DC);
    a.SetColorCheckedTo(0xB9D8DC);
    a.SetColorMirrorChecked(0xB9D8DC);
    a.SetColorMirrorCheckedTo(0xB9D8DC);
    a.SetBorderColorChecked(0x000000);
    a.SetGradientChecked(ggVertical);
    a.SetGradientMirrorChecked(ggVertical);
}

// Touches the normal look only. None of its properties is written by the warm or the Windows XP
// set, which is why those sets can be combined with it in either order.
void WriteNormalSet(TGlowButtonAppearance& a, const TStyleScheme& s) {
    a.SetColor(s.Color);
    a.SetColorTo(s.ColorTo);
    a.SetColorMirror(s.ColorMirror);
    a.SetColorMirrorTo(s.ColorMirrorTo);
    a.SetBorderColor(s.BorderColor);
    a.SetGradient(ggVertical);
    a.SetGradientMirror(ggVertical);
}

} // namespace

void TKvxCustomGlowButton::ApplyStyle(TKVXStyle Style) {
    // Style is not range checked, so it must be one of the enumerators the table covers. The style
    // itself is not remembered here; only its colours reach the appearance, and colours the user
    // changed in the looks it covers are overwritten. The disabled look is not part of a scheme
    // and keeps its values.
    const TStyleScheme& s = kStyleSchemes[Style];
    TGlowButtonAppearance& a = *FAppearance;
    // The sets write separate properties, so before and after differ only in the order in which
    // changes are reported, not in the colours left at the end. The real differences between the
    // kinds are the checked border and the set that is chosen.
    switch (s.Kind) {
    case skWarmBefore:
        WriteWarmSet(a, false);
        WriteNormalSet(a, s);
        break;
    case skWarmAfter:
    case skWarmCheckedAfter:
        WriteNormalSet(a, s);
        WriteWarmSet(a, s.Kind == skWarmCheckedAfter);
        break;
    case skWindowsXP:
        WriteNormalSet(a, s);
        WriteWindowsXPSet(a);
        break;
    case skUnchanged:
        break;
    }
    // Changes made above already lead here through AppearanceChanged. These two calls also cover
    // the case where no value differed, as with tsCustom.
    Invalidate();
    RefreshHintColors();
}

// ---- Action link -----------------------------------------------------------------------------------------

// The button follows its action's caption, state, hint and image.
class TGlowButtonActionLink : public plat::TBasicActionLink {
public:
    explicit TGlowButtonActionLink(TKvxCustomGlowButton* Button)
        : TBasicActionLink(Button), FButton(Button) {}
    // Later changes of the action arrive here and go through the button's ordinary setters, so
    // they have the same effects as an assignment by the program. SetImageIndex passes a negative
    // index on too, whereas SetAction skips one when it first copies the action's values.
    void SetCaption(const std::string& Value) override { FButton->SetCaption(Value); }
    void SetEnabled(bool Value) override { FButton->SetEnabled(Value); }
    void SetVisible(bool Value) override { FButton->SetVisible(Value); }
    void SetHint(const std::string& Value) override { FButton->SetHint(Value); }
    void SetImageIndex(int Value) override { FButton->SetImageIndex(Value); }

private:
    // Not owned. The button owns this link and releases it at the start of its destructor, so the
    // pointer stays valid for the link's whole life.
    TKvxCustomGlowButton* FButton;
};

// ---- Published properties --------------------------------------------------------------------------------

PLAT_CLASS_INFO(TKvxCustomGlowButton, plat::TCustomControl)

PLAT_PROPERTIES(TKvxCustomGlowButton) {
    using B = TKvxCustomGlowButton;
    // Painted by the button itself; a colour or a buffering switch of the platform would mean nothing.
    props.Hide("Color");
    props.Hide("ParentColor");
    props.Hide("DoubleBuffered");
    props.Hide("BorderWidth");
    props.String("Caption", &B::Caption, &B::SetCaption);
    props.Component("Action", &B::Action, &B::SetAction);
    props.Enum("AntiAlias", &B::AntiAlias, &B::SetAntiAlias, kAntiAliasNames, aaClearType);
    props.Enum("BorderStyle", &B::BorderStyle, &B::SetBorderStyle, plat::kBorderStyleNames, plat::bsSingle);
    props.Boolean("Cancel", &B::Cancel, &B::SetCancel, false);
    props.Boolean("Default", &B::Default, &B::SetDefault, false);
    props.Component("DisabledImages", &B::DisabledImages, &B::SetDisabledImages);
    props.Object("DisabledPicture", &B::DisabledPicture, &B::SetDisabledPicture);
    props.Enum("FocusType", &B::FocusType, &B::SetFocusType, kFocusTypeNames, ftBorder);
    props.Component("HotImages", &B::HotImages, &B::SetHotImages);
    props.Object("HotPicture", &B::HotPicture, &B::SetHotPicture);
    // Negative means no image from a list: Paint and PrepareFace test for an index of 0 or more.
    props.Integer("ImageIndex", &B::ImageIndex, &B::SetImageIndex, -1);
    props.Component("Images", &B::Images, &B::SetImages);
    props.Integer("InitRepeatPause", &B::InitRepeatPause, &B::SetInitRepeatPause, 400);
    props.Integer("MarginHorz", &B::MarginHorz, &B::SetMarginHorz, 1);
    props.Integer("MarginVert", &B::MarginVert, &B::SetMarginVert, 1);
    props.Integer("ModalResult", &B::ModalResult, &B::SetModalResult, 0);
    props.Object("Notes", &B::Notes, &B::SetNotes);
    props.Object("NotesFont", &B::NotesFont, &B::SetNotesFont);
    props.Object("OfficeHint", &B::OfficeHint, &B::SetOfficeHint);
    props.Object("Picture", &B::Picture, &B::SetPicture);
    props.Enum("Position", &B::Position, &B::SetPosition, kButtonPositionNames, bpStandalone);
    props.Boolean("RepeatClick", &B::RepeatClick, &B::SetRepeatClick, false);
    props.Integer("RepeatPause", &B::RepeatPause, &B::SetRepeatPause, 100);
    props.Boolean("Rounded", &B::Rounded, &B::SetRounded, true);
    props.String("ShortCutHint", &B::ShortCutHint, &B::SetShortCutHint);
    props.Enum("ShortCutHintPos", &B::ShortCutHintPos, &B::SetShortCutHintPos, kShortCutHintPosNames, shpTop);
    props.Boolean("ShowCaption", &B::ShowCaption, &B::SetShowCaption, true);
    props.Boolean("ShowDisabled", &B::ShowDisabled, &B::SetShowDisabled, true);
    props.Integer("Spacing", &B::Spacing, &B::SetSpacing, 2);
    props.Boolean("Transparent", &B::Transparent, &B::SetTransparent, false);
    props.Enum("Trimming", &B::Trimming, &B::SetTrimming, kStringTrimmingNames, StringTrimmingNone);
    props.String("Version", &B::Version, &B::SetVersion);
    props.Boolean("WordWrap", &B::WordWrap, &B::SetWordWrap, true);
    props.Event("OnMouseEnter", &B::OnMouseEnter);
    props.Event("OnMouseLeave", &B::OnMouseLeave);
    props.Event("OnDrawButton", &B::OnDrawButton);
}

// The creatable class adds no behaviour in these tables; it publishes grouping, appearance, layout
// and drop-down properties whose setters belong to the base class. Another descendant can publish
// a different choice.
PLAT_CLASS_INFO_CREATABLE(TKvxGlowButton, TKvxCustomGlowButton)

PLAT_PROPERTIES(TKvxGlowButton) {
    using B = TKvxGlowButton;
    props.Boolean("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp, false);
    props.Object("Appearance", &B::Appearance, &B::SetAppearance);
    props.Boolean("Down", &B::Down, &B::SetDown, false);
    props.Integer("GroupIndex", &B::GroupIndex, &B::SetGroupIndex, 0);
    props.Enum("Layout", &B::Layout, &B::SetLayout, kButtonLayoutNames, blGlyphLeft);
    // No fixed default is given here: IsStyleStored decides at the time of writing whether the
    // value goes into the form.
    props.Enum("Style", &B::Style, &B::SetStyle, kKvxButtonStyleNames).Stored(&B::IsStyleStored);
    props.Enum("MaxButtonSizeState", &B::MaxButtonSizeState, &B::SetMaxButtonSizeState, kButtonSizeStateNames,
               bsLarge);
    props.Enum("MinButtonSizeState", &B::MinButtonSizeState, &B::SetMinButtonSizeState, kButtonSizeStateNames,
               bsGlyph);
    props.Boolean("DropDownButton", &B::DropDownButton, &B::SetDropDownButton, false);
    props.Enum("DropDownPosition", &B::DropDownPosition, &B::SetDropDownPosition, kDropDownPositionNames,
               dpRight);
    props.Enum("DropDownDirection", &B::DropDownDirection, &B::SetDropDownDirection, kDropDownDirectionNames,
               ddDown);
    props.Boolean("DropDownSplit", &B::DropDownSplit, &B::SetDropDownSplit, true);
    props.Component("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu);
    props.Event("OnDropDown", &B::OnDropDown);
}

namespace {
// Registers the class during static initialisation, so that a form being loaded can find it by
// name. RegisterClass must therefore work before the program's own start-up code has run.
struct TKvxGlowButtonRegistrar {
    TKvxGlowButtonRegistrar() { plat::RegisterClass(TKvxGlowButton::StaticClass()); }
} kvxGlowButtonRegistrar;
} // namespace

// ---- Construction ----------------------------------------------------------------------------------------

TKvxCustomGlowButton::TKvxCustomGlowButton(plat::TComponent* AOwner) : plat::TCustomControl(AOwner) {
    // The rest of the class uses these parts without testing for null, so they have to exist
    // before SetBounds or anything else that might measure or paint. The handlers may capture this
    // because the button owns the parts and outlives them.
    FAppearance = std::make_unique<TGlowButtonAppearance>();
    FAppearance->OnChange = [this](plat::TObject* s) { AppearanceChanged(s); };
    FPicture = std::make_unique<TGDIPPicture>();
    FPicture->OnChange = [this](plat::TObject* s) { PictureChanged(s); };
    // Has no change handler, unlike the other two pictures. It is shown only under the pointer,
    // and a new hot picture is picked up by the next paint.
    FHotPicture = std::make_unique<TGDIPPicture>();
    FDisabledPicture = std::make_unique<TGDIPPicture>();
    FDisabledPicture->OnChange = [this](plat::TObject* s) { PictureChanged(s); };
    FOfficeHint = std::make_unique<TKvxHintInfo>();
    FNotes = std::make_unique<plat::TStringList>();
    FNotes->OnChange = [this](plat::TObject*) { Invalidate(); };
    FNotesFont = std::make_unique<plat::TFont>();
    // Name and size are set before the handler is attached, so the defaults do not ask for a
    // repaint of a button under construction.
    FNotesFont->SetName("Tahoma");
    FNotesFont->SetSize(8);
    FNotesFont->OnChange = [this](plat::TObject*) { Invalidate(); };
    SetBounds(0, 0, 100, 41);
    SetDoubleBuffered(true);
}

TKvxCustomGlowButton::~TKvxCustomGlowButton() {
    // The link calls back into the button, so it goes while the button is still whole instead of
    // waiting for the members to be destroyed.
    FActionLink.reset();
}

std::string TKvxCustomGlowButton::Version() const {
    const uint32_t v = PackedVersion();
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." +
           std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

// Answers for the focus border only. With ftHot the focus is shown by the hot look, which Paint
// chooses by itself.
bool TKvxCustomGlowButton::ShowsFocus() const {
    return IsFocusedWindow() && (FFocusType == ftBorder || FFocusType == ftHotBorder);
}

bool TKvxCustomGlowButton::IsFocusedWindow() const {
    // The handle is tested first, so asking before the window exists answers false and does not
    // reach Focused.
    return HandleAllocated() && Focused();
}

// ---- Setters ---------------------------------------------------------------------------------------------

void TKvxCustomGlowButton::SetAntiAlias(TAntiAlias Value) {
    if (FAntiAlias == Value)
        return;
    FAntiAlias = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetAutoSize(bool Value) {
    if (AutoSize() == Value)
        return;
    // The base class stores the value first because measuring depends on it: Paint applies a
    // measured size only while AutoSize is on.
    plat::TCustomControl::SetAutoSize(Value);
    UpdateSize();
}

void TKvxCustomGlowButton::SetBorderStyle(plat::TBorderStyle Value) {
    FBorderStyle = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetDefault(bool Value) {
    FDefault = Value;
    // Made default while no glow button has the focus, it takes Enter at once rather than after the
    // next focus change.
    plat::TCustomForm* form = plat::GetParentForm(this);
    // A button without a parent form counts as having no focused glow button, so FActive follows
    // Value. When a glow button does have the focus, FActive keeps its value here, and CreateWnd
    // sets it from FDefault when a window is made.
    if (!dynamic_cast<TKvxCustomGlowButton*>(form ? form->ActiveControl() : nullptr))
        FActive = Value;
}

void TKvxCustomGlowButton::SetDisabledImages(plat::TCustomImageList* Value) {
    FDisabledImages = Value;
    // The lists belong to others. This asks the list to announce its removal, upon which
    // Notification clears the pointer; without it the button would go on drawing from a freed
    // list. A list that was replaced earlier may still announce itself, but it matches no pointer
    // any more and changes nothing.
    if (Value)
        Value->FreeNotification(this);
    Invalidate();
}

void TKvxCustomGlowButton::SetHotImages(plat::TCustomImageList* Value) {
    // No repaint is requested, unlike with the other lists: the hot list shows only under the
    // pointer and is read anew by each paint.
    FHotImages = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TKvxCustomGlowButton::SetImages(plat::TCustomImageList* Value) {
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    Invalidate();
}

void TKvxCustomGlowButton::SetImageIndex(int Value) {
    FImageIndex = Value;
    // A different image, or none, can change the measured size, so this goes through UpdateSize
    // and not just a repaint. There is no test for an equal value.
    UpdateSize();
}

void TKvxCustomGlowButton::SetDisabledPicture(TGDIPPicture* Value) {
    FDisabledPicture->Assign(Value);
    Invalidate();
}

void TKvxCustomGlowButton::SetHotPicture(TGDIPPicture* Value) {
    FHotPicture->Assign(Value);
}

void TKvxCustomGlowButton::SetPicture(TGDIPPicture* Value) {
    // Copies the contents into the button's own picture. The size follows through the picture's
    // OnChange, which leads to PictureChanged.
    FPicture->Assign(Value);
}

void TKvxCustomGlowButton::SetMarginHorz(int Value) {
    if (FMarginHorz == Value)
        return;
    FMarginHorz = Value;
    UpdateSize();
}

void TKvxCustomGlowButton::SetMarginVert(int Value) {
    if (FMarginVert == Value)
        return;
    FMarginVert = Value;
    UpdateSize();
}

plat::TStrings* TKvxCustomGlowButton::Notes() const {
    return FNotes.get();
}

void TKvxCustomGlowButton::SetNotes(plat::TStrings* Value) {
    // The lines are copied into the button's own list, so the caller keeps the list it passed, and
    // the pointer Notes returns stays the same for the button's life.
    FNotes->Assign(Value);
    Invalidate();
}

void TKvxCustomGlowButton::SetNotesFont(plat::TFont* Value) {
    FNotesFont->Assign(Value);
    Invalidate();
}

void TKvxCustomGlowButton::SetOfficeHint(TKvxHintInfo* Value) {
    FOfficeHint->Assign(Value);
}

void TKvxCustomGlowButton::SetPosition(TButtonPosition Value) {
    FPosition = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetRounded(bool Value) {
    if (FRounded == Value)
        return;
    FRounded = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetShowCaption(bool Value) {
    FShowCaption = Value;
    UpdateSize();
    Invalidate();
}

void TKvxCustomGlowButton::SetShowDisabled(bool Value) {
    FShowDisabled = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetSpacing(int Value) {
    if (FSpacing == Value)
        return;
    FSpacing = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetTrimming(StringTrimming Value) {
    if (FTrimming == Value)
        return;
    FTrimming = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetWordWrap(bool Value) {
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetWideCaption(const std::string& Value) {
    if (FWideCaption == Value)
        return;
    FWideCaption = Value;
    UpdateSize();
}

void TKvxCustomGlowButton::SetAppearance(TGlowButtonAppearance* Value) {
    // Copies the values; the object passed stays with the caller, and the button keeps its own
    // with its handler attached.
    FAppearance->Assign(Value);
    RefreshHintColors();
}

void TKvxCustomGlowButton::SetLayout(TButtonLayout Value) {
    FLayout = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetDropDownButton(bool Value) {
    if (FDropDownButton == Value)
        return;
    FDropDownButton = Value;
    // The drop-down part takes 13 more pixels when Paint works out an automatic size, so switching
    // it changes the size as well as the face.
    AdjustSize();
    Invalidate();
}

void TKvxCustomGlowButton::SetDropDownPosition(TDropDownPosition Value) {
    if (FDropDownPosition == Value)
        return;
    FDropDownPosition = Value;
    // Position matters to the size only while the part is shown: at the bottom it adds to the
    // height, elsewhere to the width.
    if (FDropDownButton)
        AdjustSize();
    Invalidate();
}

void TKvxCustomGlowButton::SetDropDownDirection(TDropDownDirection Value) {
    if (FDropDownDirection == Value)
        return;
    FDropDownDirection = Value;
    Invalidate();
}

void TKvxCustomGlowButton::SetDropDownMenu(plat::TPopupMenu* Value) {
    FDropDownMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

plat::TBasicAction* TKvxCustomGlowButton::Action() const {
    return FActionLink ? FActionLink->Action() : nullptr;
}

void TKvxCustomGlowButton::SetAction(plat::TBasicAction* Value) {
    // Null drops the link but leaves caption, hint, image and the other copied values as the
    // action last set them.
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = std::make_unique<TGlowButtonActionLink>(this);
    // An existing link is reused for the new action. The link passes on later changes, so the
    // present values are copied below by hand. An action that is not a TCustomAction is linked
    // without copying anything, and a negative image index leaves the button's own image in place.
    FActionLink->SetAction(Value);
    Value->FreeNotification(this);
    if (auto* a = dynamic_cast<plat::TCustomAction*>(Value)) {
        SetCaption(a->Caption());
        SetEnabled(a->Enabled());
        SetHint(a->Hint());
        SetVisible(a->Visible());
        if (a->ImageIndex() >= 0)
            SetImageIndex(a->ImageIndex());
    }
}

void TKvxCustomGlowButton::AppearanceChanged(plat::TObject*) {
    Invalidate();
    RefreshHintColors();
}

void TKvxCustomGlowButton::PictureChanged(plat::TObject*) {
    UpdateSize();
}

void TKvxCustomGlowButton::RefreshHintColors() {
    // The window need not exist, and then there is nothing to update. Otherwise this keeps its
    // gradient in step with the normal look, from white to the face colour.
    if (!FShortCutHintWindow)
        return;
    FShortCutHintWindow->SetColor(0xFFFFFF);
    FShortCutHintWindow->SetColorTo(FAppearance->Color());
}

void TKvxCustomGlowButton::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    // The button holds plain pointers to parts and components it may lose at any time. Each one is
    // compared with the component that is going and cleared, and the tests are separate because
    // one list can serve in several roles at once.
    plat::TCustomControl::Notification(AComponent, Operation);
    if (Operation != plat::opRemove)
        return;
    // The face showed a picture of the list that went: it is drawn again without it.
    for (plat::TCustomImageList** list : {&FImages, &FDisabledImages, &FHotImages, &FInternalImages})
        if (*list == AComponent) {
            *list = nullptr;
            // A button being destroyed itself must not ask for another paint.
            if (!(ComponentState() & plat::csDestroying))
                Invalidate();
        }
    if (AComponent == FDropDownMenu)
        FDropDownMenu = nullptr;
    // Owned parts go before the button's own destructor runs.
    if (AComponent == FFadeTimer) {
        // Both fields are cleared together. If FFadeRunning stayed true, StartFadeTimer would
        // return at once and not make a new timer.
        FFadeTimer = nullptr;
        FFadeRunning = false;
    }
    if (AComponent == FRepeatTimer)
        FRepeatTimer = nullptr;
    if (AComponent == FShortCutHintWindow)
        FShortCutHintWindow = nullptr;
    // Without this the link would keep pointing at a freed action, which PrepareFace asks for on
    // each paint.
    if (FActionLink && AComponent == FActionLink->Action())
        FActionLink.reset();
}

void TKvxCustomGlowButton::Assign(plat::TPersistent* Source) {
    // Another kind of source, or null, is ignored without an error. Appearance, layout, the
    // drop-down settings, Down and the group are not copied.
    auto* src = dynamic_cast<TKvxCustomGlowButton*>(Source);
    if (!src)
        return;
    SetAlign(src->Align());
    // Must come before the caption, image index and visibility: it copies the action's values into
    // the button, and the later lines then put back what the source button really shows.
    SetAction(src->Action());
    SetAnchors(src->Anchors());
    SetAntiAlias(src->AntiAlias());
    SetAutoSize(src->AutoSize());
    SetBorderStyle(src->BorderStyle());
    SetCancel(src->Cancel());
    SetCaption(src->Caption());
    SetConstraints(src->Constraints());
    SetDefault(src->Default());
    SetFont(src->Font());
    SetImageIndex(src->ImageIndex());
    // The image lists are shared components of the form: the button takes the same lists, never a copy
    // of their images into lists it does not own (nor into a list it does not have).
    SetImages(src->Images());
    SetDisabledImages(src->DisabledImages());
    SetDisabledPicture(src->DisabledPicture());
    SetDragMode(src->DragMode());
    SetFocusType(src->FocusType());
    SetHotImages(src->HotImages());
    SetHotPicture(src->HotPicture());
    SetMarginVert(src->MarginVert());
    SetMarginHorz(src->MarginHorz());
    SetModalResult(src->ModalResult());
    SetNotes(src->Notes());
    SetNotesFont(src->NotesFont());
    SetOfficeHint(src->OfficeHint());
    // Set after the font, so the source's own flag has the last word whatever assigning a font
    // does to it.
    SetParentFont(src->ParentFont());
    SetPicture(src->Picture());
    SetPopupMenu(src->PopupMenu());
    SetPosition(src->Position());
    SetInitRepeatPause(src->InitRepeatPause());
    SetRepeatPause(src->RepeatPause());
    SetRepeatClick(src->RepeatClick());
    SetRounded(src->Rounded());
    SetShortCutHint(src->ShortCutHint());
    SetShortCutHintPos(src->ShortCutHintPos());
    SetShowCaption(src->ShowCaption());
    SetShowDisabled(src->ShowDisabled());
    SetSpacing(src->Spacing());
    SetTransparent(src->Transparent());
    SetTrimming(src->Trimming());
    SetWordWrap(src->WordWrap());
    SetShowHint(src->ShowHint());
    // Follows SetShowHint for the same reason as the font flag: the source's flag is applied last.
    SetParentShowHint(src->ParentShowHint());
    SetTabOrder(src->TabOrder());
    SetTabStop(src->TabStop());
    SetVisible(src->Visible());
}

// ---- Window ----------------------------------------------------------------------------------------------

void TKvxCustomGlowButton::CreateWnd() {
    plat::TCustomControl::CreateWnd();
    // Runs whenever the window is created, so a button whose window is made again starts from its
    // Default setting and not from the last focus state.
    FActive = FDefault;
}

void TKvxCustomGlowButton::Loaded() {
    plat::TCustomControl::Loaded();
    // Down is streamed before GroupIndex, so the value read is applied only now, when the group
    // and the other properties are complete.
    if (FLoadedDown != FDown)
        SetDown(FLoadedDown);
    FIsVista = IsVistaOrLater();
}

int TKvxCustomGlowButton::LargeButtonHeight() {
    // The handler receives the height by reference and may replace it; without one the button's
    // present height is the answer.
    int h = Height();
    if (OnLargeButtonHeight)
        OnLargeButtonHeight(this, h);
    return h;
}

int TKvxCustomGlowButton::CornerStyle() {
    // The starting value used when no handler changes it. Paint asks again each time, so a handler
    // can vary its answer between paints.
    int style = 5;
    if (OnCornerStyle)
        OnCornerStyle(this, style);
    return style;
}

// ---- Painting --------------------------------------------------------------------------------------------

void TKvxCustomGlowButton::PaintParentBackground(bool CornersOnly) {
    plat::TCanvas* c = Canvas();
    // Two uses: the whole client area before the face is drawn, for a transparent button at rest,
    // and only the corners after it. The drawing goes through the raw handle, behind the canvas's
    // back, so each path ends with Refresh to make the canvas select its own objects again.
    if (!CornersOnly) {
        const TRect r = ClientRect();
        plat::DrawParentBackground(this, c->Handle(), &r);
        c->Refresh();
        return;
    }
    // A middle button joins a neighbour on both sides and has no free corners to restore.
    if (FPosition == bpMiddle) {
        c->Refresh();
        return;
    }
    // A standalone button passes true twice, bpLeft true then false, bpRight false then true, so
    // only sides that do not join a neighbour are restored.
    plat::DrawParentCorners(this, c->Handle(), FPosition != bpRight, FPosition != bpLeft);
    c->Refresh();
}

void TKvxCustomGlowButton::PrepareFace(TGlowFaceParams& P, bool ForQuery) {
    // Fills in what does not depend on the chosen look; Paint adds look, font, overlay, rectangle
    // and glyph size. With ForQuery set it changes nothing in the button, so it can be called
    // outside a paint.
    const bool enabled = Enabled();
    // Glyph lists: the disabled list while disabled, the hot list under the pointer.
    if (enabled || !FDisabledImages) {
        // A disabled button without a list of its own uses the ordinary one with EnabledImage
        // false, which leaves the disabled drawing to the painter. Pictures from FDisabledImages
        // count as enabled, since they already have the disabled look and must not be altered
        // twice.
        P.Images = FMouseOver && FHotImages ? FHotImages : FImages;
        P.EnabledImage = enabled;
    } else {
        P.Images = FDisabledImages;
        P.EnabledImage = true;
    }
    if (!P.Images) {
        // The internal list is the last resort, used when the choice above gave no list.
        P.Images = FInternalImages;
        P.EnabledImage = true;
    }
    P.ImageIndex = FImageIndex;
    // The disabled picture comes first, then the hot one, then the normal one. An empty picture is
    // passed over, so a disabled button without its own picture still shows one of the others.
    if (!enabled && !FDisabledPicture->Empty())
        P.Picture = FDisabledPicture.get();
    else if (FMouseOver && !FHotPicture->Empty())
        P.Picture = FHotPicture.get();
    else
        P.Picture = FPicture.get();
    // With captions off both texts stay empty, so measuring leaves out their room as well.
    if (FShowCaption) {
        P.Caption = Caption();
        P.WideCaption = FWideCaption;
    }
    // Gives 0 when there is no drop-down part or the button is neither under the pointer nor
    // pressed, 2 when the pointer is on the part itself, and 1 otherwise.
    P.DropDownState = (FMouseInside || FPressed) && FDropDownButton ? (FDropDownHot ? 2 : 1) : 0;
    const bool focused = IsFocusedWindow();
    P.FocusBorder = focused && (FFocusType == ftBorder || FFocusType == ftHotBorder);
    // A transparent button leaves out its background only while it is at rest: not hot, not
    // showing focus by the hot look, not pressed. This reads FPaintState, so Paint has to settle
    // the state before it calls here.
    P.SkipBackground = FTransparent && !FHot &&
                       !(focused && (FFocusType == ftHot || FFocusType == ftHotBorder)) &&
                       FPaintState != psPressed;
    // Glyphs of the action's list.
    if (auto* a = dynamic_cast<plat::TCustomAction*>(Action());
        a && a->ImageIndex() >= 0 && a->Images() && (!ForQuery || a->ImageIndex() == FImageIndex)) {
        // The action's list replaces the lists chosen above. A query takes it only if the action's
        // index equals the button's; otherwise it would describe an image that has not been
        // painted yet.
        P.Images = a->Images();
        P.EnabledImage = enabled;
        if (!ForQuery) {
            // Writes the field directly, because SetImageIndex would call UpdateSize in the middle
            // of a paint.
            FImageIndex = a->ImageIndex();
            P.ImageIndex = FImageIndex;
        }
    }
    P.Layout = FLayout;
    P.DropDownButton = FDropDownButton;
    P.Enabled = enabled;
    P.DropDownPosition = FDropDownPosition;
    P.AntiAlias = FAntiAlias;
    P.Hot = FHot;
    P.Position = FPosition;
    P.DropDownSplit = FDropDownSplit;
    P.SingleBorder = HasSingleBorder();
    P.WordWrap = FWordWrap;
    P.Rounded = FRounded;
    P.ArrowDown = FDropDownDirection == ddDown;
    P.Spacing = FSpacing;
    P.Trimming = FTrimming;
    P.Notes = FNotes.get();
    P.NotesFont = FNotesFont.get();
    P.Down = FDown;
}

void TKvxCustomGlowButton::Paint() {
    // The order matters. The paint state is settled first, then the look is chosen and mixed with
    // a running fade, and whole-look overrides come last. Only then is the face measured and
    // drawn. The parent's corners go on top at the end, so what an OnDrawButton handler paints
    // there may be covered.
    plat::TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    const bool enabled = Enabled();

    // The parent shows behind a transparent button at rest.
    if (FTransparent && !FHot)
        PaintParentBackground(false);

    // Paint state.
    if (!enabled) {
        // FPressing is dropped too, so a button disabled in mid-press does not go on with that
        // press once it is enabled again.
        FPaintState = psDisabled;
        FPressing = false;
    } else if (FPaintState == psDisabled) {
        // On being enabled, a button that is down in a group returns to latched; others start from
        // normal.
        FPaintState = FDown && FGroupIndex != 0 ? psLatched : psNormal;
    }
    if (FStyle == bsCheck && FDown)
        FPaintState = psPressed;

    // The look.
    const TGlowButtonAppearance& a = *FAppearance;
    // Both tests are needed: a disabled check button that is down has just been set to psPressed,
    // and the state alone would miss it. With ShowDisabled off, a disabled button takes one of the
    // ordinary looks below.
    const bool disabledLook = (FPaintState == psDisabled || !enabled) && FShowDisabled;
    TGlowFaceParams P;
    TGlowLook look;
    if (disabledLook) {
        look = a.Look(glDisabled);
    } else if (FPaintState == psPressed && FStyle == bsButton) {
        look = a.Look(glDown);
        P.SplitLook = true;
    } else if (FPaintState == psLatched || (FPaintState == psPressed && FStyle == bsCheck)) {
        look = a.Look(glChecked);
        // A press on a checked button fades between the checked and down fills. The checked border
        // stays, because only the four fill colours are mixed.
        if (FadeRunning() &&
            (FMouseInside || (FStyle == bsButton && (FGroupIndex <= 0 || FPaintState == psPressed)))) {
            const TGlowLook& down = a.Look(glDown);
            look.Color = MixColors(look.Color, down.Color, FDownPct);
            look.ColorTo = MixColors(look.ColorTo, down.ColorTo, FDownPct);
            look.ColorMirror = MixColors(look.ColorMirror, down.ColorMirror, FDownPct);
            look.ColorMirrorTo = MixColors(look.ColorMirrorTo, down.ColorMirrorTo, FDownPct);
        }
    } else if (FMouseOver) {
        look = a.Look(glHot);
        P.SplitLook = true;
    } else {
        look = a.Look(glNormal);
    }

    // Fades: colours only, the gradient kinds stay those of the look chosen above.
    auto mixInto = [&look](const TGlowLook& one, const TGlowLook& other, int pct, bool border) {
        look.Color = MixColors(one.Color, other.Color, pct);
        look.ColorTo = MixColors(one.ColorTo, other.ColorTo, pct);
        look.ColorMirror = MixColors(one.ColorMirror, other.ColorMirror, pct);
        look.ColorMirrorTo = MixColors(one.ColorMirrorTo, other.ColorMirrorTo, pct);
        // The check style passes false, so its border stays that of the look already chosen while
        // the fills change.
        if (border)
            look.BorderColor = MixColors(one.BorderColor, other.BorderColor, pct);
    };
    // At most one mix applies. Hovering mixes hot and normal, but not for transparent, latched or
    // checked buttons. A press mixes down and checked for the check style, and down and hot for
    // others; a latched button was already handled above.
    if (FadeRunning()) {
        if (!FDownFade && !FTransparent && FPaintState != psLatched &&
            !(FStyle == bsCheck && FPaintState == psPressed))
            mixInto(a.Look(glHot), a.Look(glNormal), FHotPct, true);
        else if (FStyle == bsCheck && FDownFade)
            mixInto(a.Look(glDown), a.Look(glChecked), FDownPct, false);
        else if (FDownFade && FPaintState != psLatched)
            mixInto(a.Look(glDown), a.Look(glHot), FDownPct, true);
    }

    // Glyphs, captions and the drop-down state.
    PrepareFace(P, false);
    // A pressed button in a joined row keeps the normal border colour. The two overrides below
    // replace the whole look, border included, so this has no effect when one of them applies.
    if (FPosition != bpStandalone && FPressed)
        look.BorderColor = a.BorderColor();

    // The disabled look wins over fades; a focused button may show the hot look.
    if (disabledLook)
        look = a.Look(glDisabled);
    // Left out during a press fade, so that a button focused by the click can still show its
    // pressed colours.
    if (IsFocusedWindow() && (FFocusType == ftHot || FFocusType == ftHotBorder) && !FDownFade) {
        look = a.Look(glHot);
        P.SplitLook = true;
    }
    P.Look = look;

    // Font.
    plat::TFont font;
    // Works on a copy, so swapping the name neither alters the button's own font nor reports a
    // change. P points at this local and at the overlay below, so P must not be kept beyond this
    // call.
    font.Assign(Font());
    if (!ParentFont() && a.SystemFont())
        font.SetName(IsVistaOrLater() ? "Segoe UI" : "Tahoma");
    P.Font = &font;

    // Overlay.
    plat::TBitmap overlay;
    // Starts as a single pixel, so that PaintOverlay receives a valid bitmap even if it draws
    // nothing.
    overlay.SetSize(1, 1);
    PaintOverlay(&overlay);
    P.Overlay = &overlay;

    // Size states and auto size.
    if (AutoSize() && (FSizeState == bsGlyph || FSizeState == bsLabel)) {
        // The two small states use a fixed 16 by 16 glyph. An image from a list then takes the
        // place of the picture; this changes P only, so the picture returns with the large state.
        P.GlyphSize = TPoint(16, 16);
        if (P.Images && P.ImageIndex >= 0)
            P.Picture = nullptr;
    }
    // Cleared before measuring, so a glyph-only button also shrinks to the width of its glyph. The
    // button's own caption is untouched.
    if (FSizeState == bsGlyph) {
        P.Caption.clear();
        P.WideCaption.clear();
    }
    P.R = client;
    FCornerStyle = CornerStyle();
    if (FForceMeasure || (FSizeDirty && AutoSize())) {
        // Measures with a copy, so MeasureOnly does not reach the real drawing below.
        TGlowFaceParams measure = P;
        measure.MeasureOnly = true;
        const TPoint size = DrawGlowButtonFace(canvas, measure);
        if (AutoSize()) {
            // With spacing 2, margins of 1 and a measured face of 60 by 20, the width is 6 + 60 +
            // 2 + 2 = 70 and the height 4 + 20 + 2 = 26. A drop-down part on the right makes the
            // width 83; at the bottom it makes the height 39.
            int w = 3 * FSpacing + size.X + 2 * FMarginHorz + 2;
            int h = 2 * FSpacing + size.Y + 2 * FMarginVert;
            if (FDropDownButton) {
                if (FDropDownPosition == dpBottom)
                    h += 13;
                else
                    w += 13;
            }
            // The handlers get the size by reference after the sum is done. OnLargeButtonHeight
            // may replace the height, and OnInternalAutoSize comes last and can overrule both
            // values.
            if (FSizeState == bsLarge && OnLargeButtonHeight)
                OnLargeButtonHeight(this, h);
            if (OnInternalAutoSize)
                OnInternalAutoSize(this, w, h);
            // A new size paints again; this paint still finishes the face it started.
            if (w != Width() || h != Height())
                SetBounds(Left(), Top(), w, h);
        }
        // Cleared after SetBounds, so a mark set during that resize is dropped as well and does
        // not start another round of measuring.
        FSizeDirty = false;
    }

    // The face.
    DrawGlowButtonFace(canvas, P);

    // Afterwards.
    AfterPaint();
    // Runs after the face, so the handler draws over it. Pressed wins over hot, and a latched
    // button without the pointer is reported as gsNormal.
    if (OnDrawButton)
        OnDrawButton(this, canvas, client, FPaintState == psPressed ? gsDown : FHot ? gsHot : gsNormal);

    // The parent's look in the corners outside the rounded border.
    if (Parent() && !(FTransparent && !FHot && FPaintState != psPressed && !FMouseOver))
        PaintParentBackground(true);
}

// ---- Fades -----------------------------------------------------------------------------------------------

void TKvxCustomGlowButton::StartFadeTimer() {
    // The ticks read FFadeKind and FFadeStep afresh, so a caller that changes them during a fade
    // redirects the running timer and needs no restart.
    if (FFadeRunning)
        return;
    if (!FFadeTimer) {
        // Made with the first fade and owned by the button as a component. It is kept disabled
        // until its handler is attached.
        FFadeTimer = new plat::TTimer(this);
        FFadeTimer->SetEnabled(false);
        FFadeTimer->OnTimer = [this](plat::TObject* s) { FadeTimerTick(s); };
    }
    FFadeTimer->SetInterval(static_cast<uint32_t>(FadeTimerInterval));
    FFadeTimer->SetEnabled(true);
    FFadeRunning = true;
}

void TKvxCustomGlowButton::FadeTimerTick(plat::TObject*) {
    // Selects the percentage this fade moves: the press fade has its own, so it does not disturb
    // the hover one. FFadeStep must not be 0 while a kind is set, or neither end test below would
    // be met and the timer would keep ticking.
    int& pct = FFadeKind == fkPressed ? FDownPct : FHotPct;
    if (FFadeKind != fkNone)
        pct += FFadeStep;
    // Ends only beyond the limits. From 90 a step of 15 gives 105, which is cut to 100 and ends
    // the fade. A fade that lands exactly on 100 is painted at 100 first and ends with the next
    // tick.
    if (FFadeKind == fkNone || (pct > 100 && FFadeStep > 0) || (pct < 0 && FFadeStep < 0)) {
        if (FFadeKind != fkNone)
            pct = std::clamp(pct, 0, 100);
        // Only a press fade running back to 0 ends the pressed phase. One that has risen to 100
        // keeps FDownFade set, so the way back can still follow.
        if (FFadeKind == fkPressed && FFadeStep < 0) {
            FDownFade = false;
            FLeavePressed = false;
        }
        FFadeKind = fkNone;
        // The timer stays for the next fade; only its running state ends, without a further repaint.
        FFadeTimer->SetEnabled(false);
        FFadeRunning = false;
        return;
    }
    Invalidate();
}

void TKvxCustomGlowButton::SetAllowAllUp(bool Value) {
    if (FAllowAllUp == Value)
        return;
    // Stored before UpdateExclusive runs, so that it works with the new value.
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TKvxCustomGlowButton::SetGroupIndex(int Value) {
    if (FGroupIndex == Value)
        return;
    // 0 means that the button is in no group: Paint returns a button that is down to the latched
    // state only for another index. As above, the index is stored before UpdateExclusive is
    // called.
    FGroupIndex = Value;
    UpdateExclusive();
}

} // namespace ui
