/*
 * Turns a tab's stored colours into the set it is painted in, and copies and blends those colours.
 * TabStateColors is the centre: it picks a base face and text for the tab's state through
 * FaceColors, then lays the selected border, a running fade and the pressed border over it, in
 * that order. The fades go through BlendFaceColors, and TTabStateRules decides the points where
 * tab families differ. PaintBandBackground stands apart and draws the band behind the tabs
 * straight onto a canvas.
 */
#include "ui/office/KvxTabAppearance.h"

namespace ui::tabpaint {

using namespace plat;

// The fields are written past Write, so OnChange does not run and a caller that needs a repaint
// asks for it itself. A null source fails the cast and is ignored too.
void TBandGradient::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TBandGradient*>(Source);
    if (!src)
        return;
    FColor = src->FColor;
    FColorTo = src->FColorTo;
    FDirection = src->FDirection;
    FSteps = src->FSteps;
}

std::unique_ptr<TFont> MakeTahomaFont() {
    auto font = std::make_unique<TFont>();
    font->SetName("Tahoma");
    font->SetSize(8);
    font->SetStyle(0);
    return font;
}

// Takes over the font. AssignColors and SetFont use it without a null test, so it must not be
// null.
TTabAppearanceColors::TTabAppearanceColors(std::unique_ptr<TFont> Font) : FFont(std::move(Font)) {}

TTabAppearanceColors::~TTabAppearanceColors() = default;

// The setters come last, so a listener they call finds the other colours and the font already
// copied. Where both text colours are equal already, the setters stay silent.
void TTabAppearanceColors::AssignColors(const TTabAppearanceColors& s) {
    FBorderColor = s.FBorderColor;
    FBorderColorHot = s.FBorderColorHot;
    FBorderColorSelected = s.FBorderColorSelected;
    FBorderColorSelectedHot = s.FBorderColorSelectedHot;
    FBorderColorDisabled = s.FBorderColorDisabled;
    FBorderColorDown = s.FBorderColorDown;
    FColor = s.FColor;
    FColorTo = s.FColorTo;
    FColorSelected = s.FColorSelected;
    FColorSelectedTo = s.FColorSelectedTo;
    FColorDisabled = s.FColorDisabled;
    FColorDisabledTo = s.FColorDisabledTo;
    FColorHot = s.FColorHot;
    FColorHotTo = s.FColorHotTo;
    FColorMirror = s.FColorMirror;
    FColorMirrorTo = s.FColorMirrorTo;
    FColorMirrorHot = s.FColorMirrorHot;
    FColorMirrorHotTo = s.FColorMirrorHotTo;
    FColorMirrorSelected = s.FColorMirrorSelected;
    FColorMirrorSelectedTo = s.FColorMirrorSelectedTo;
    FColorMirrorDisabled = s.FColorMirrorDisabled;
    FColorMirrorDisabledTo = s.FColorMirrorDisabledTo;
    FGradient = s.FGradient;
    FGradientMirror = s.FGradientMirror;
    FGradientHot = s.FGradientHot;
    FGradientMirrorHot = s.FGradientMirrorHot;
    FGradientSelected = s.FGradientSelected;
    FGradientMirrorSelected = s.FGradientMirrorSelected;
    FGradientDisabled = s.FGradientDisabled;
    FGradientMirrorDisabled = s.FGradientMirrorDisabled;
    FTextColorSelected = s.FTextColorSelected;
    FTextColorDisabled = s.FTextColorDisabled;
    FShadowColor = s.FShadowColor;
    FHighLightColor = s.FHighLightColor;
    FHighLightColorHot = s.FHighLightColorHot;
    FHighLightColorSelected = s.FHighLightColorSelected;
    FHighLightColorSelectedHot = s.FHighLightColorSelectedHot;
    FHighLightColorDown = s.FHighLightColorDown;
    FFont->Assign(s.FFont.get());
    SetTextColor(s.FTextColor);
    SetTextColorHot(s.FTextColorHot);
}

// The values are matched to TFaceColors by position: main start and end, mirror start and end,
// border, then the two gradients. Swapping two colours would still compile.
TFaceColors TTabAppearanceColors::FaceColors(TTabFaceState State) const {
    switch (State) {
    case tfsHot:
        return {FColorHot,       FColorHotTo,  FColorMirrorHot,   FColorMirrorHotTo,
                FBorderColorHot, FGradientHot, FGradientMirrorHot};
    case tfsSelected:
        return {FColorSelected,       FColorSelectedTo,  FColorMirrorSelected,   FColorMirrorSelectedTo,
                FBorderColorSelected, FGradientSelected, FGradientMirrorSelected};
    case tfsDisabled:
        return {FColorDisabled,       FColorDisabledTo,  FColorMirrorDisabled,   FColorMirrorDisabledTo,
                FBorderColorDisabled, FGradientDisabled, FGradientMirrorDisabled};
    // Normal shares the return after the switch with a value outside the four states.
    case tfsNormal:
        break;
    }
    return {FColor, FColorTo, FColorMirror, FColorMirrorTo, FBorderColor, FGradient, FGradientMirror};
}

TColor TTabAppearanceColors::TextColorOf(TTabFaceState State) const {
    switch (State) {
    case tfsHot:
        return FTextColorHot;
    case tfsSelected:
        return FTextColorSelected;
    case tfsDisabled:
        return FTextColorDisabled;
    case tfsNormal:
        break;
    }
    return FTextColor;
}

// Percent 100 gives From and 0 gives To. Each field is read just before it is written, so Face may
// be the same object as From or To.
void BlendFaceColors(TFaceColors& Face, const TFaceColors& From, const TFaceColors& To, int Percent) {
    Face.Color = MixColors(From.Color, To.Color, Percent);
    Face.ColorTo = MixColors(From.ColorTo, To.ColorTo, Percent);
    Face.ColorMirror = MixColors(From.ColorMirror, To.ColorMirror, Percent);
    Face.ColorMirrorTo = MixColors(From.ColorMirrorTo, To.ColorMirrorTo, Percent);
    Face.BorderColor = MixColors(From.BorderColor, To.BorderColor, Percent);
}

TFaceColors BandFace(TColor Color, TColor ColorTo, TColor MirrorTo) {
    TFaceColors f;
    f.Color = Color;
    f.ColorTo = ColorTo;
    f.ColorMirror = Color;
    f.ColorMirrorTo = MirrorTo;
    f.BorderColor = Color;
    return f;
}

TTabStateColors TabStateColors(const TTabAppearanceColors& A, const TBandGradient& Band, const TTabState& S,
                               const TTabStateRules& Rules) {
    TTabStateColors c;
    TFaceColors& f = c.Face;
    c.Text = A.TextColor();
    c.HighLight = Rules.SelectedHighLight ? A.HighLightColorSelected() : A.HighLightColor();
    // A disabled tab takes the disabled face only while unselected tabs have faces. With
    // ShowNonSelected off, a disabled selected tab falls through to the selected face and text.
    const bool disabledFace = !S.Enabled && S.ShowNonSelected;
    if (disabledFace) {
        f = A.FaceColors(tfsDisabled);
        c.Text = A.TextColorDisabled();
    } else if (S.Selected) {
        f = A.FaceColors(tfsSelected);
        c.Text = A.TextColorSelected();
    } else if (S.Hot) {
        f = A.FaceColors(tfsHot);
        c.Text = A.TextColorHot();
        c.HighLight = A.HighLightColorHot();
    } else if (S.ShowNonSelected) {
        f = A.FaceColors(tfsNormal);
    } else {
        // No colours here, since just the caption shows on the band. A hover fade further down
        // fills them in.
        f = {plat::clNone, plat::clNone,    plat::clNone,         plat::clNone,
             plat::clNone, A.GradientHot(), A.GradientMirrorHot()};
        c.PaintFace = false;
        if (!S.Enabled)
            c.Text = A.TextColorDisabled();
    }
    if (S.Selected) {
        // Without HotOverDisabled, a selected tab on the disabled face keeps the border and
        // highlight it has.
        if (S.Hot && (Rules.HotOverDisabled || !disabledFace)) {
            f.BorderColor = A.BorderColorSelectedHot();
            c.HighLight = A.HighLightColorSelectedHot();
        }
        // The selection fade runs from the selected face at SelectLevel 100 to the hot face at 0.
        // With GlowFromShownBorder the border starts from the one just chosen, which may be the
        // selected-hot one.
        if (S.Glowing && S.GlowState == 1) {
            TFaceColors from = A.FaceColors(tfsSelected);
            if (Rules.GlowFromShownBorder)
                from.BorderColor = f.BorderColor;
            BlendFaceColors(f, from, A.FaceColors(tfsHot), S.SelectLevel);
        } else if (S.Glowing && S.GlowState == 0) {
            // HoverLevel is the share of the selected-hot border: 100 shows it fully, 0 leaves the
            // plain selected one.
            f.BorderColor = MixColors(A.BorderColorSelectedHot(), A.BorderColorSelected(), S.HoverLevel);
        }
        // Comes after hover and fade so that the pressed border wins over both.
        if (S.Down) {
            f.BorderColor = A.BorderColorDown();
            c.HighLight = A.HighLightColorDown();
        }
    } else if (S.Glowing && S.GlowState == 0) {
        // The hot colours blended into the normal ones, or into the band's, by the hover level.
        const TFaceColors into = S.ShowNonSelected
                                     ? A.FaceColors(tfsNormal)
                                     : BandFace(Band.Color(), Band.FarColor(),
                                                Rules.BandFarMirror ? Band.FarColor() : Band.Color());
        BlendFaceColors(f, A.FaceColors(tfsHot), into, S.HoverLevel);
        if (!S.ShowNonSelected || Rules.HotGradientOverNormal) {
            f.Gradient = A.GradientHot();
            f.GradientMirror = A.GradientMirrorHot();
        }
        // A tab without a face of its own needs one painted while the fade runs.
        c.PaintFace = true;
    }
    return c;
}

void PaintBandBackground(plat::TCanvas& Canvas, const TBandGradient& Back, const plat::TRect& R) {
    // Without Color nothing is painted, even where ColorTo is set.
    if (Back.Color() != plat::clNone && Back.ColorTo() != plat::clNone) {
        DrawSteppedGradient(Canvas, Back.Color(), Back.ColorTo(), Back.Steps(), R,
                            Back.Direction() == gdHorizontal);
    } else if (Back.Color() != plat::clNone) {
        Canvas.Brush()->SetStyle(plat::bsSolid);
        Canvas.Brush()->SetColor(Back.Color());
        Canvas.Pen()->SetColor(Back.Color());
        Canvas.FillRect(R);
    }
}

} // namespace ui::tabpaint
