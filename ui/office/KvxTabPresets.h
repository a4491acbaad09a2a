// The built-in colour sets of the tab families' stylers, in one place: the tab colours of a preset and
// the glow button looks, as data rows and the routines that write a row into the records. The tab set
// and the office pager read their rows here (the pager overrides the few it paints differently); the
// ribbon pager's styler writes its tab colours with the same routine.
#pragma once

#include <array>
#include <cstddef>

#include "platform/rtl/Types.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/drawing/KvxStyleIF.h"
#include "ui/office/KvxTabAppearance.h"

namespace ui::tabpaint {

// A colour a preset leaves as it was.
inline constexpr plat::TColor kKeepColor = 0x7EEEEEEE;

template <size_t C> using TPresetColors = std::array<plat::TColor, C>;
template <size_t C> using TPresetGradients = std::array<TGDIPGradient, C>;

// Writes Value through Setter unless the preset keeps the property.
template <class O, class S> void PutPresetColor(O& Object, S Setter, plat::TColor Value) {
    if (Value != kKeepColor)
        (Object.*Setter)(Value);
}

// The tab colours of a preset.
struct TTabColorPreset {
    TPresetColors<2> BackGround;
    bool BackGroundVertical;                  // only then is the direction written
    TPresetColors<5> Borders;                 // normal, hot, selected, selected hot, disabled
    TPresetColors<4> Text;                    // normal, hot, selected, disabled
    TPresetColors<4> Hot, Selected, Disabled; // Color, ColorTo, ColorMirror, ColorMirrorTo
    TPresetGradients<7> Gradients;            // normal, hot, mirror hot, selected, mirror selected, ...
    TPresetColors<6> Shadow;                  // shadow, highlight, hot, selected, selected hot, down
};

// The four glow looks (normal, hot, down, checked) of a preset, each Color, ColorTo, ColorMirror,
// ColorMirrorTo and border.
using TGlowFace = TPresetColors<5>;
using TGlowFaces = std::array<TGlowFace, 4>;

void WriteTabColorPreset(TTabAppearanceColors& A, TBandGradient& BackGround, const TTabColorPreset& P);
// The hot, down and checked looks, all with vertical gradients.
void WriteGlowStates(TGlowButtonAppearance& A, const std::array<TGlowFace, 3>& States);
// All four looks, all with vertical gradients.
void WriteGlowFaces(TGlowButtonAppearance& A, const TGlowFaces& Faces);

// The office tab families' rows by TKVXStyle; tsCustom writes nothing and its row is never read.
extern const TTabColorPreset kOfficeTabPresets[tsOffice2007Silver + 1];
extern const TGlowFaces kOfficeGlowPresets[tsOffice2007Silver + 1];

} // namespace ui::tabpaint
