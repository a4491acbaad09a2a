// The persistent records all tab families share: the notifying record base, the two-colour band
// gradient and the colours of a tab in each of its states. The tab set, the office pager and the ribbon
// pager each keep their own classes under their own names (their registry names and streamed properties
// differ); those classes derive from these and declare their properties through
// DeclareTabAppearanceProperties, so a colour is held, copied, streamed and turned into a face once.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>

#include "platform/gfx/Canvas.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/PropertyInfo.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/office/KvxTabPaint.h"

namespace ui::tabpaint {

// A value with a getter and a setter that stores a differing value and tells the record's owner.
#define KVX_RECORD_NOTIFYING(Type, Name, Init)                                                               \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(Type Value) {                                                                             \
        this->Store(F##Name, Value);                                                                         \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name = Init;
// A value written straight into its field: the owner sees it at its next repaint.
#define KVX_RECORD_PLAIN(Type, Name, Init)                                                                   \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(Type Value) {                                                                             \
        F##Name = Value;                                                                                     \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name = Init;

// Writes Value into Field; true when that changed it, so a setter refreshes only after a real change.
template <class T> bool StoreChanged(T& Field, const T& Value) {
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

// Base of the records: one change event that the owner sets right after creating the record.
class TTabRecord : public plat::TPersistent {
public:
    plat::TNotifyEvent OnChange;

protected:
    void Changed() {
        if (OnChange)
            OnChange(this);
    }
    template <class T> void Store(T& Field, T Value) {
        if (StoreChanged(Field, Value))
            Changed();
    }
};

enum TGradientDirection : uint8_t { gdHorizontal, gdVertical };
inline constexpr const char* kGradientDirectionNames[] = {"gdHorizontal", "gdVertical"};
static_assert(std::size(kGradientDirectionNames) == gdVertical + 1);

// A two-colour gradient in steps, the band behind the tabs. Every write notifies, equal or not: owners
// use a write as "repaint now". Each family derives its own TGradientBackground from it.
class TBandGradient : public TTabRecord {
public:
    plat::TColor Color() const { return FColor; }
    void SetColor(plat::TColor Value) { Write(FColor, Value); }
    plat::TColor ColorTo() const { return FColorTo; }
    void SetColorTo(plat::TColor Value) { Write(FColorTo, Value); }
    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection Value) { Write(FDirection, Value); }
    int Steps() const { return FSteps; }
    void SetSteps(int Value) { Write(FSteps, Value); }
    // Copies the four values silently; other sources are ignored.
    void Assign(plat::TPersistent* Source) override;

    // ColorTo, or Color where ColorTo is none: the far colour a blend towards the band uses.
    plat::TColor FarColor() const { return FColorTo != plat::clNone ? FColorTo : FColor; }

private:
    template <class T> void Write(T& Field, T Value) {
        Field = Value;
        Changed();
    }
    plat::TColor FColor = 0xFFFFFF;
    plat::TColor FColorTo = plat::clBtnFace;
    TGradientDirection FDirection = gdHorizontal;
    int FSteps = 64;
};

// The band gradient's published properties; WithEvent publishes its change event as well.
template <class B> void DeclareBandGradientProperties(plat::TPropertyBuilder<B>& props, bool WithEvent) {
    props.Color("Color", &B::Color, &B::SetColor, 0xFFFFFF);
    props.Color("ColorTo", &B::ColorTo, &B::SetColorTo, plat::clBtnFace);
    props.Enum("Direction", &B::Direction, &B::SetDirection, kGradientDirectionNames, gdHorizontal);
    props.Integer("Steps", &B::Steps, &B::SetSteps, 64);
    if (WithEvent)
        props.Event("OnChange", &B::OnChange);
}

// Fills R with the band's gradient, or with its colour where it has no far colour; none paints nothing.
void PaintBandBackground(plat::TCanvas& Canvas, const TBandGradient& Back, const plat::TRect& R);

// The states a tab face is painted in.
enum TTabFaceState : uint8_t { tfsNormal, tfsHot, tfsSelected, tfsDisabled };

// The colours of a tab in each state, with mirror halves, its text colours and caption font. The shadow
// and highlight colours and the hot border are plain fields.
class TTabAppearanceColors : public TTabRecord {
public:
    KVX_RECORD_NOTIFYING(plat::TColor, BorderColor, plat::clBtnFace)
    KVX_RECORD_PLAIN(plat::TColor, BorderColorHot, 0xFF0000)
    KVX_RECORD_NOTIFYING(plat::TColor, BorderColorSelected, plat::clBtnFace)
    KVX_RECORD_NOTIFYING(plat::TColor, BorderColorSelectedHot, plat::clNone)
    KVX_RECORD_NOTIFYING(plat::TColor, BorderColorDisabled, plat::clNone)
    KVX_RECORD_NOTIFYING(plat::TColor, BorderColorDown, plat::clNone)
    KVX_RECORD_NOTIFYING(plat::TColor, Color, plat::clBtnFace)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorTo, 0xFFFFFF)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorSelected, 0xFFFFFF)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorSelectedTo, plat::clBtnFace)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorDisabled, plat::clNone)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorDisabledTo, plat::clNone)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorHot, 0x00FFFF)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorHotTo, plat::clNone)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirror, 0xFFFFFF)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirrorTo, 0xFFFFFF)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirrorHot, plat::clNone)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirrorHotTo, plat::clNone)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirrorSelected, 0xFFFFFF)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirrorSelectedTo, 0xFFFFFF)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirrorDisabled, plat::clNone)
    KVX_RECORD_NOTIFYING(plat::TColor, ColorMirrorDisabledTo, plat::clNone)
    KVX_RECORD_NOTIFYING(TGDIPGradient, Gradient, ggVertical)
    KVX_RECORD_NOTIFYING(TGDIPGradient, GradientMirror, ggVertical)
    KVX_RECORD_NOTIFYING(TGDIPGradient, GradientHot, ggVertical)
    KVX_RECORD_NOTIFYING(TGDIPGradient, GradientMirrorHot, ggVertical)
    KVX_RECORD_NOTIFYING(TGDIPGradient, GradientSelected, ggVertical)
    KVX_RECORD_NOTIFYING(TGDIPGradient, GradientMirrorSelected, ggVertical)
    KVX_RECORD_NOTIFYING(TGDIPGradient, GradientDisabled, ggVertical)
    KVX_RECORD_NOTIFYING(TGDIPGradient, GradientMirrorDisabled, ggVertical)
    KVX_RECORD_NOTIFYING(plat::TColor, TextColor, 0xFF0000)
    KVX_RECORD_NOTIFYING(plat::TColor, TextColorHot, 0xFF0000)
    KVX_RECORD_NOTIFYING(plat::TColor, TextColorSelected, 0xFF0000)
    KVX_RECORD_NOTIFYING(plat::TColor, TextColorDisabled, 0xFFFFFF)
    KVX_RECORD_PLAIN(plat::TColor, ShadowColor, 0xE8C7AE)
    KVX_RECORD_PLAIN(plat::TColor, HighLightColor, 0xFFFABF)
    KVX_RECORD_PLAIN(plat::TColor, HighLightColorHot, 0xFDF4ED)
    KVX_RECORD_PLAIN(plat::TColor, HighLightColorSelected, 0x63CCF8)
    KVX_RECORD_PLAIN(plat::TColor, HighLightColorSelectedHot, 0xBDFFFF)
    KVX_RECORD_PLAIN(plat::TColor, HighLightColorDown, 0xFFFBD0)

public:
    plat::TFont* Font() const { return FFont.get(); }
    void SetFont(plat::TFont* Value) { FFont->Assign(Value); }

    // The face colours (upper and mirror gradients, border) of a state; the border of the hot state is
    // BorderColorHot.
    TFaceColors FaceColors(TTabFaceState State) const;
    // The text colour of a state.
    plat::TColor TextColorOf(TTabFaceState State) const;

protected:
    // Font is the caption font a new record starts with.
    explicit TTabAppearanceColors(std::unique_ptr<plat::TFont> Font);
    ~TTabAppearanceColors() override;
    // Copies every colour, gradient and the font silently, then the two text colours through their
    // setters, so a copy notifies at most twice.
    void AssignColors(const TTabAppearanceColors& Source);

private:
    std::unique_ptr<plat::TFont> FFont;
};

// A Tahoma 8 font, the caption font the office tab records start with.
std::unique_ptr<plat::TFont> MakeTahomaFont();

// Sets the five colours of Face (main, mirror and border) to From's blended into To's (MixColors, Percent
// of From); Face's gradients stay.
void BlendFaceColors(TFaceColors& Face, const TFaceColors& From, const TFaceColors& To, int Percent);
// The face of the band behind the tabs, as a hover fades into it: Color for the starts and the border,
// ColorTo and MirrorTo for the ends.
TFaceColors BandFace(plat::TColor Color, plat::TColor ColorTo, plat::TColor MirrorTo);

// Where a family's tab colours for a state depart from the others'.
struct TTabStateRules {
    // The highlight of a tab in no particular state: the selected one's, else the plain one.
    bool SelectedHighLight = false;
    // Whether the hot border of the selected tab also shows over the disabled face.
    bool HotOverDisabled = true;
    // Whether the selection fade starts from the border shown rather than the selected one.
    bool GlowFromShownBorder = true;
    // Whether the band a hover fades into keeps its far colour for the mirror's end too.
    bool BandFarMirror = false;
    // Whether a hover fading into the normal face takes the hot gradients.
    bool HotGradientOverNormal = true;
};

// A tab's state as its colours depend on it; the fade runs while Glowing, with State 0 the hover (at
// HoverLevel) and 1 the selection (at SelectLevel).
struct TTabState {
    bool Enabled = true;
    bool Selected = false;
    bool Hot = false;
    bool Down = false;
    bool ShowNonSelected = false;
    bool Glowing = false;
    int GlowState = 2;
    int HoverLevel = 0;
    int SelectLevel = 0;
};

// The colours a tab is painted in; without PaintFace only the caption shows on the band.
struct TTabStateColors {
    TFaceColors Face;
    plat::TColor Text = plat::clNone;
    plat::TColor HighLight = plat::clNone;
    bool PaintFace = true;
};
TTabStateColors TabStateColors(const TTabAppearanceColors& A, const TBandGradient& Band, const TTabState& S,
                               const TTabStateRules& Rules);

// How a family streams its tab colours.
struct TTabAppearanceStreaming {
    // Whether the properties carry defaults; without, every value is written.
    bool Defaults = true;
    // Whether HighLightColor is published.
    bool HighLightColor = true;
    // The default written for HighLightColorSelected.
    plat::TColor HighLightColorSelected = 0x63CCF8;
    // Whether the hot colours come before the selected ones (and the font last, with no default).
    bool HotFirst = false;
};

// Declares the tab colours, gradients, text colours, shadow and highlight colours and the font.
template <class A>
void DeclareTabAppearanceProperties(plat::TPropertyBuilder<A>& props, const TTabAppearanceStreaming& How) {
    auto color = [&](const char* Name, auto Get, auto Set, plat::TColor Default) {
        if (How.Defaults)
            props.Color(Name, Get, Set, static_cast<int32_t>(Default));
        else
            props.Color(Name, Get, Set);
    };
    auto gradient = [&](const char* Name, auto Get, auto Set) {
        if (How.Defaults)
            props.Enum(Name, Get, Set, kGDIPGradientNames, ggVertical);
        else
            props.Enum(Name, Get, Set, kGDIPGradientNames);
    };
    auto selected = [&] {
        color("ColorSelected", &A::ColorSelected, &A::SetColorSelected, 0xFFFFFF);
        color("ColorSelectedTo", &A::ColorSelectedTo, &A::SetColorSelectedTo, plat::clBtnFace);
        color("ColorDisabled", &A::ColorDisabled, &A::SetColorDisabled, plat::clNone);
        color("ColorDisabledTo", &A::ColorDisabledTo, &A::SetColorDisabledTo, plat::clNone);
    };
    auto hot = [&] {
        color("ColorHot", &A::ColorHot, &A::SetColorHot, 0x00FFFF);
        color("ColorHotTo", &A::ColorHotTo, &A::SetColorHotTo, plat::clNone);
    };
    color("BorderColor", &A::BorderColor, &A::SetBorderColor, plat::clBtnFace);
    color("BorderColorHot", &A::BorderColorHot, &A::SetBorderColorHot, 0xFF0000);
    color("BorderColorSelected", &A::BorderColorSelected, &A::SetBorderColorSelected, plat::clBtnFace);
    color("BorderColorSelectedHot", &A::BorderColorSelectedHot, &A::SetBorderColorSelectedHot, plat::clNone);
    color("BorderColorDisabled", &A::BorderColorDisabled, &A::SetBorderColorDisabled, plat::clNone);
    color("BorderColorDown", &A::BorderColorDown, &A::SetBorderColorDown, plat::clNone);
    color("Color", &A::Color, &A::SetColor, plat::clBtnFace);
    color("ColorTo", &A::ColorTo, &A::SetColorTo, 0xFFFFFF);
    if (How.HotFirst) {
        hot();
        selected();
    } else {
        selected();
        hot();
    }
    color("ColorMirror", &A::ColorMirror, &A::SetColorMirror, 0xFFFFFF);
    color("ColorMirrorTo", &A::ColorMirrorTo, &A::SetColorMirrorTo, 0xFFFFFF);
    color("ColorMirrorHot", &A::ColorMirrorHot, &A::SetColorMirrorHot, plat::clNone);
    color("ColorMirrorHotTo", &A::ColorMirrorHotTo, &A::SetColorMirrorHotTo, plat::clNone);
    color("ColorMirrorSelected", &A::ColorMirrorSelected, &A::SetColorMirrorSelected, 0xFFFFFF);
    color("ColorMirrorSelectedTo", &A::ColorMirrorSelectedTo, &A::SetColorMirrorSelectedTo, 0xFFFFFF);
    color("ColorMirrorDisabled", &A::ColorMirrorDisabled, &A::SetColorMirrorDisabled, plat::clNone);
    color("ColorMirrorDisabledTo", &A::ColorMirrorDisabledTo, &A::SetColorMirrorDisabledTo, plat::clNone);
    if (!How.HotFirst)
        props.Object("Font", &A::Font, &A::SetFont);
    gradient("Gradient", &A::Gradient, &A::SetGradient);
    gradient("GradientMirror", &A::GradientMirror, &A::SetGradientMirror);
    gradient("GradientHot", &A::GradientHot, &A::SetGradientHot);
    gradient("GradientMirrorHot", &A::GradientMirrorHot, &A::SetGradientMirrorHot);
    gradient("GradientSelected", &A::GradientSelected, &A::SetGradientSelected);
    gradient("GradientMirrorSelected", &A::GradientMirrorSelected, &A::SetGradientMirrorSelected);
    gradient("GradientDisabled", &A::GradientDisabled, &A::SetGradientDisabled);
    gradient("GradientMirrorDisabled", &A::GradientMirrorDisabled, &A::SetGradientMirrorDisabled);
    color("TextColor", &A::TextColor, &A::SetTextColor, 0xFF0000);
    color("TextColorHot", &A::TextColorHot, &A::SetTextColorHot, 0xFF0000);
    color("TextColorSelected", &A::TextColorSelected, &A::SetTextColorSelected, 0xFF0000);
    color("TextColorDisabled", &A::TextColorDisabled, &A::SetTextColorDisabled, 0xFFFFFF);
    color("ShadowColor", &A::ShadowColor, &A::SetShadowColor, 0xE8C7AE);
    if (How.HighLightColor)
        color("HighLightColor", &A::HighLightColor, &A::SetHighLightColor, 0xFFFABF);
    color("HighLightColorHot", &A::HighLightColorHot, &A::SetHighLightColorHot, 0xFDF4ED);
    color("HighLightColorSelected", &A::HighLightColorSelected, &A::SetHighLightColorSelected,
          How.HighLightColorSelected);
    color("HighLightColorSelectedHot", &A::HighLightColorSelectedHot, &A::SetHighLightColorSelectedHot,
          0xBDFFFF);
    color("HighLightColorDown", &A::HighLightColorDown, &A::SetHighLightColorDown, 0xFFFBD0);
    if (How.HotFirst)
        props.Object("Font", &A::Font, &A::SetFont);
}

} // namespace ui::tabpaint
