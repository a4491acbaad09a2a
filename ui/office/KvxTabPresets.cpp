/*
 * Holds the built-in colours of tabs and glow buttons as two constant tables with one row per
 * style, and copies a chosen row into appearance records through their setters. DesktopSchemeStyle
 * turns the detected desktop scheme into a style that can pick a row, and WriteTabColorPreset and
 * WriteGlowFaces do the copying. The writers keep no state and pair colours with setters purely by
 * position, so the order of values in a row and of rows in a table carries the meaning. A colour
 * equal to kKeepColor is skipped, except in the tab background, which is written directly.
 */
#include "ui/office/KvxTabPresets.h"

#include "ui/drawing/KvxThemeNotifier.h"

namespace ui::tabpaint {

using namespace plat;

namespace {

// N is written like any other colour and so replaces what the record held, whereas kKeepColor
// leaves the old value standing. The two are not interchangeable in a row.
constexpr TColor N = clNone;
constexpr TGDIPGradient V = ggVertical;
constexpr TGDIPGradient Rad = ggRadial;

} // namespace

// clang-format off
const TTabColorPreset kOfficeTabPresets[] = {
    /* 2003 Blue      */ {{0xE4AE88, 0xFADAC4}, false, {N, clHighlight, 0xE3B28D, 0x60CCF9, N}, {0x000000, 0x000000, 0x000000, 0x808080}, {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF}, {0xFEF6F0, 0xFAF1E9, 0xFAF1E9, 0xF6EAE0}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, V, V, V, V, V, V}, {0xEBBFA4, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    /* 2003 Silver    */ {{0xE6D8D8, 0xE6D8D8}, false, {N, 0x927476, 0x927476, 0x60CCF9, N}, {0x000000, 0x000000, 0x000000, 0x808080}, {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF}, {0x927476, 0xF7F3F3, 0xE6D8D8, 0xF7F3F3}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, V, V, V, V, V, V}, {0xBCADA7, 0xF0EAEA, 0xF7F4F3, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    /* 2003 Olive     */ {{0x8CC0B1, 0xCFF0EA}, false, {N, 0x000000, 0x000000, 0x60CCF9, N}, {0x000000, 0x000000, 0x000000, 0x808080}, {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF}, {0x8CC0B1, 0xCFF0EA, 0xCFF0EA, 0xCFF0EA}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, V, V, V, V, V, V}, {0x648C82, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    /* 2003 Classic   */ {{0xC9D1D5, 0xFFFFFF}, false, {N, 0xE3B28D, 0x000000, 0x60CCF9, N}, {0x000000, 0x000000, 0x000000, 0x808080}, {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF}, {0xC9D1D5, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, V, V, V, V, V, V}, {0xA1A7AA, 0xFFFABF, 0xF7F4F3, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    /* 2007 Luna      */ {{0xFFDBBF, N}, false, {N, 0xEABC99, 0xE3B28D, 0x60CCF9, N}, {0x8B4215, 0x8B4215, 0x8B4215, 0x808080}, {0xDDE5E4, 0xFFDEC5, 0xD5DFDD, 0xA3D3E1}, {0xFEF6F0, 0xFAF1E9, 0xFAF1E9, 0xF6EAE0}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, Rad, V, V, V, V, V}, {0xE8C7AE, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    /* 2007 Obsidian  */ {{0x535353, 0x3A3A3A}, true, {N, 0x969C9E, 0xE3B28D, 0x60CCF9, N}, {0xFFFFFF, 0xFFFFFF, 0x000000, 0x808080}, {0x5B7078, 0x959697, 0x43575F, 0x18AEED}, {0xEFEEED, 0xEFEEED, 0xD2D2CE, 0xD2D2CE}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, Rad, Rad, V, V, V, V}, {0x000000, 0x959899, 0x959899, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    /* Windows XP     */ {{clBtnFace, clBtnFace}, false, {N, clHighlight, 0x000000, clHighlight, N}, {0x000000, 0x000000, 0x000000, 0x808080}, {0xEFD3C6, 0xEFD3C6, 0xEFD3C6, 0xEFD3C6}, {0xEFD3C6, clBtnFace, clBtnFace, clBtnFace}, {0xFFFFFF, clBtnFace, 0xFFFFFF, clBtnFace}, {V, V, V, V, V, V, V}, {0xBFA99E, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    /* Whidbey        */ {{0x859D9D, 0xADC4C4}, false, {N, 0xE3B28D, 0x000000, 0x60CCF9, N}, {0xFFFFFF, 0x000000, 0x000000, 0x808080}, {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF}, {0xADC4C4, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, V, V, V, V, V, V}, {0x648C82, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
    /* Custom         */ {},
    /* 2007 Silver    */ {{0xDDD4D0, N}, false, {N, 0xC1BEBD, 0xFFFAC1, 0x60CCF9, N}, {0x5C534C, 0x5C534C, 0x5C534C, 0x808080}, {0xDDE5E4, 0xFFDEC5, 0xD5DFDD, 0xA3D3E1}, {0xF6F6F6, 0xF6F6F6, 0xF6F6F6, 0xEFE6E1}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, Rad, V, V, V, V, V}, {0xD6CDC9, 0xFFFABF, 0xF7F4F3, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}},
};
// The assertion compares only the number of rows with the number of style names, so two swapped
// rows would still compile and give each style the other's colours. The empty Custom row is needed
// to hold its place: without it 2007 Silver would move down one index. Its members are all zero,
// which is not the same as kKeepColor, so writing that row would overwrite colours rather than
// keep them.
static_assert(std::size(kOfficeTabPresets) == std::size(kKVXStyleNames));

// Rows stand in the same style order as the tab table. Where the last value of the checked look is
// kKeepColor, the checked border is not written: applying 2007 Luna and then 2003 Blue to one
// record leaves that border at Luna's 0x45667B.
const TGlowFaces kOfficeGlowPresets[] = {
    /* 2003 Blue      */ {{{0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0, 0xE0B99B}, {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB}, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B}, {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE, kKeepColor}}},
    /* 2003 Silver    */ {{{0xEDD4C0, 0xE6D8D8, 0xEDD4C0, 0xC8B2B3, 0x927476}, {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF, 0x99CEDB}, {0x4E91FE, 0x4E91FE, 0x4E91FE, 0x91D3FF, 0x45667B}, {0x4E91FE, 0x4E91FE, 0x4E91FE, 0x91D3FF, kKeepColor}}},
    /* 2003 Olive     */ {{{0xCFF0EA, 0xCFF0EA, 0xCFF0EA, 0x8CC0B1, 0x8CC0B1}, {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF, 0x99CEDB}, {0x4E91FE, 0x4E91FE, 0x4E91FE, 0x91D3FF, 0x45667B}, {0x4E91FE, 0x4E91FE, 0x4E91FE, 0x91D3FF, kKeepColor}}},
    /* 2003 Classic   */ {{{0xFFFFFF, 0xC9D1D5, 0xFFFFFF, 0xC9D1D5, 0x000000}, {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB}, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B}, {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE, kKeepColor}}},
    /* 2007 Luna      */ {{{0xEEDBC8, 0xF6DDC9, 0xEDD4C0, 0xF7E1D0, 0xE0B99B}, {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB}, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B}, {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE, 0x45667B}}},
    /* 2007 Obsidian  */ {{{0xDFDED6, 0xE4E2DB, 0xD7D5CE, 0xE7E5E0, 0xC0BCB2}, {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB}, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B}, {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE, 0x45667B}}},
    /* Windows XP     */ {{{0xFFFFFF, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC}, {0xEFD3C6, 0xEFD3C6, 0xEFD3C6, 0xEFD3C6, clHighlight}, {0xB59284, 0xB59284, 0xB59284, 0xB59284, clHighlight}, {0xB9D8DC, 0xB9D8DC, 0xB9D8DC, 0xB9D8DC, 0x000000}}},
    /* Whidbey        */ {{{0xFFFFFF, 0xDFEDF0, 0xDFEDF0, 0xDFEDF0, 0x99A8AC}, {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB}, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B}, {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE, kKeepColor}}},
    /* Custom         */ {},
    /* 2007 Silver    */ {{{0xF3F3F1, 0xF2F2F0, 0xF8F7F6, 0xEEEAE7, 0xCAC7C6}, {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB}, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B}, {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE, 0x45667B}}},
};
// A new style needs a row in this table as well as in the tab table; either assertion stops the
// build when one is forgotten.
static_assert(std::size(kOfficeGlowPresets) == std::size(kKVXStyleNames));
// clang-format on

TKVXStyle DesktopSchemeStyle() {
    // By scheme: none recognised, blue, olive green, silver.
    constexpr TKVXStyle kSchemeStyles[] = {tsWindowsXP, tsOffice2003Blue, tsOffice2003Olive,
                                           tsOffice2003Silver};
    // The result is used as an index into kSchemeStyles, so the order of that array has to follow
    // the numbers DetectXPColorScheme returns.
    const int scheme = DetectXPColorScheme();
    // Any number outside 0 to 3 falls back to entry 0. A scheme of 2 gives tsOffice2003Olive,
    // while -1 or 4 gives tsWindowsXP instead of reading outside the array.
    return kSchemeStyles[scheme >= 0 && scheme < 4 ? scheme : 0];
}

// Copies one row into the tab colours A and the separate band gradient BackGround. Each group of
// colours goes through the put helper, which matches the nth value with the nth setter; the
// gradients have their own setters and are written one by one.
void WriteTabColorPreset(TTabAppearanceColors& A, TBandGradient& BackGround, const TTabColorPreset& P) {
    using T = TTabAppearanceColors;
    // These two calls bypass PutPresetColor, so kKeepColor in a background slot would be stored as
    // a colour. Use it only in the groups passed to put.
    BackGround.SetColor(P.BackGround[0]);
    BackGround.SetColorTo(P.BackGround[1]);
    // False means "leave the direction alone", not "horizontal": a gradient that is already
    // vertical stays so when a row with false is written to it.
    if (P.BackGroundVertical)
        BackGround.SetDirection(gdVertical);
    // Setters in the order of their rows in the preset.
    using TSetter = void (T::*)(TColor);
    // The lambda is generic because the groups have different lengths. The setter list drives the
    // loop and the index into Colors is not checked, so a list must not be longer than its group;
    // a shorter one would silently drop the last colours.
    auto put = [&A](const auto& Colors, std::initializer_list<TSetter> Setters) {
        size_t i = 0;
        for (TSetter s : Setters)
            PutPresetColor(A, s, Colors[i++]);
    };
    // In the 2003 Silver row this makes the normal and disabled borders clNone, the hot and
    // selected ones 0x927476 and the selected hot one 0x60CCF9.
    put(P.Borders, {&T::SetBorderColor, &T::SetBorderColorHot, &T::SetBorderColorSelected,
                    &T::SetBorderColorSelectedHot, &T::SetBorderColorDisabled});
    // Text has no selected hot entry, so its fourth value is the disabled colour, while the fourth
    // value of Borders is the selected hot one.
    put(P.Text, {&T::SetTextColor, &T::SetTextColorHot, &T::SetTextColorSelected, &T::SetTextColorDisabled});
    put(P.Hot, {&T::SetColorHot, &T::SetColorHotTo, &T::SetColorMirrorHot, &T::SetColorMirrorHotTo});
    put(P.Selected, {&T::SetColorSelected, &T::SetColorSelectedTo, &T::SetColorMirrorSelected,
                     &T::SetColorMirrorSelectedTo});
    put(P.Disabled, {&T::SetColorDisabled, &T::SetColorDisabledTo, &T::SetColorMirrorDisabled,
                     &T::SetColorMirrorDisabledTo});
    // The normal state has no mirror gradient in the row, which puts the mirrors at indexes 2, 4
    // and 6. In 2007 Luna only index 1 is radial, so just the hot upper gradient changes; 2007
    // Obsidian also has index 2 radial and changes the hot mirror with it.
    A.SetGradient(P.Gradients[0]);
    A.SetGradientHot(P.Gradients[1]);
    A.SetGradientMirrorHot(P.Gradients[2]);
    A.SetGradientSelected(P.Gradients[3]);
    A.SetGradientMirrorSelected(P.Gradients[4]);
    A.SetGradientDisabled(P.Gradients[5]);
    A.SetGradientMirrorDisabled(P.Gradients[6]);
    // Only the first value is a shadow; the other five are highlights for the different states, so
    // inserting a value at the front would shift them all.
    put(P.Shadow,
        {&T::SetShadowColor, &T::SetHighLightColor, &T::SetHighLightColorHot, &T::SetHighLightColorSelected,
         &T::SetHighLightColorSelectedHot, &T::SetHighLightColorDown});
}

// Leaves the normal look of A untouched, so a caller with its own normal colours can use this
// routine alone. States must arrive as hot, down, checked, because the position alone selects the
// setters.
void WriteGlowStates(TGlowButtonAppearance& A, const std::array<TGlowFace, 3>& States) {
    using G = TGlowButtonAppearance;
    using TSetter = void (G::*)(TColor);
    // Rows follow the order of States and columns the order of a TGlowFace, so States[1][4]
    // reaches SetBorderColorDown. Both dimensions must grow together with those types, since the
    // loops below take their limits from States and not from this table.
    static constexpr TSetter kSetters[3][5] = {
        {&G::SetColorHot, &G::SetColorHotTo, &G::SetColorMirrorHot, &G::SetColorMirrorHotTo,
         &G::SetBorderColorHot},
        {&G::SetColorDown, &G::SetColorDownTo, &G::SetColorMirrorDown, &G::SetColorMirrorDownTo,
         &G::SetBorderColorDown},
        {&G::SetColorChecked, &G::SetColorCheckedTo, &G::SetColorMirrorChecked, &G::SetColorMirrorCheckedTo,
         &G::SetBorderColorChecked},
    };
    for (size_t s = 0; s < States.size(); ++s)
        for (size_t i = 0; i < States[s].size(); ++i)
            PutPresetColor(A, kSetters[s][i], States[s][i]);
    // The gradients are set unconditionally, even for a look whose colours are all kKeepColor.
    A.SetGradientHot(ggVertical);
    A.SetGradientMirrorHot(ggVertical);
    A.SetGradientDown(ggVertical);
    A.SetGradientMirrorDown(ggVertical);
    A.SetGradientChecked(ggVertical);
    A.SetGradientMirrorChecked(ggVertical);
}

// Writes the normal look itself and hands the other three to WriteGlowStates, so the skipping of
// kKeepColor is the same for all four.
void WriteGlowFaces(TGlowButtonAppearance& A, const TGlowFaces& Faces) {
    using G = TGlowButtonAppearance;
    PutPresetColor(A, &G::SetColor, Faces[0][0]);
    PutPresetColor(A, &G::SetColorTo, Faces[0][1]);
    PutPresetColor(A, &G::SetColorMirror, Faces[0][2]);
    PutPresetColor(A, &G::SetColorMirrorTo, Faces[0][3]);
    PutPresetColor(A, &G::SetBorderColor, Faces[0][4]);
    A.SetGradient(ggVertical);
    A.SetGradientMirror(ggVertical);
    // The looks move down by one index here: Faces[1], the hot look, becomes States[0], and
    // Faces[3], the checked look, becomes States[2].
    WriteGlowStates(A, {Faces[1], Faces[2], Faces[3]});
}

} // namespace ui::tabpaint
