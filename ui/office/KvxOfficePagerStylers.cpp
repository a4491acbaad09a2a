/*
 * Describes the pager's styler to the property system, registers it, and holds the colour presets
 * behind its Style property. WritePagerStyle takes a style value, picks the matching rows from the
 * tables here or from the presets in tabpaint, and writes them into the styler's tab, page and
 * glow button appearances. The tables are indexed directly by the style value, so their row order
 * is part of the contract.
 */
#include "ui/office/KvxOfficePagerStylers.h"

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "ui/office/KvxTabPresets.h"

namespace ui::pager {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TKvxOfficePagerOfficeStyler, TCustomKvxOfficePagerStyler)

PLAT_PROPERTIES(TKvxOfficePagerOfficeStyler) {
    using S = TKvxOfficePagerOfficeStyler;
    // First: a streamed style writes its preset, and every colour read after it overrides the preset.
    props.Enum("Style", &S::Style, &S::SetStyle, kOfficePagerStyleNames, psOffice2003Blue);
    props.Boolean("AutoThemeAdapt", &S::AutoThemeAdapt, &S::SetAutoThemeAdapt, false);
    props.Object("PageAppearance", &S::PageAppearance, &S::SetPageAppearance);
    props.Object("TabAppearance", &S::TabAppearance, &S::SetTabAppearance);
    props.Object("GlowButtonAppearance", &S::GlowButtonAppearance, &S::SetGlowButtonAppearance);
}

namespace {

// The constructor of this static object registers the class during static initialisation, before
// main runs, so no explicit call is needed.
struct TKvxOfficePagerStylersRegistrar {
    TKvxOfficePagerStylersRegistrar() { RegisterClasses({&TKvxOfficePagerOfficeStyler::StaticClass()}); }
} kvxOfficePagerStylersRegistrar;

// Short names keep each preset on one line: N is the absence of a colour, V and R are gradient
// kinds.
constexpr TColor N = clNone;
constexpr TGDIPGradient V = ggVertical;
constexpr TGDIPGradient R = ggRadial;

// The rows below fill these fields by position, so reordering them would silently shift colours.
struct TPagePreset {
    TColor BorderColor, Color, ColorTo, ColorMirror, ColorMirrorTo;
};

// clang-format off
// Where the pager's colours differ from the tab set's.
constexpr tabpaint::TTabColorPreset kBlueTabs = {{0xE4AE88, 0xFADAC4}, false, {N, clHighlight, 0x000000, 0x60CCF9, N}, {0x000000, 0x000000, 0x000000, 0x808080}, {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0x91D0FF}, {0xFCDCC4, 0xFAF1E9, 0xFAF1E9, 0xF6EAE0}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, V, V, V, V, V, V}, {0xA3673F, 0xFFFABF, 0xFDF4ED, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}};
constexpr tabpaint::TTabColorPreset kSilver2007Tabs = {{0xDDD4D0, N}, false, {N, 0xC1BEBD, 0xC1BFBD, 0x5FCAFA, N}, {0x5C534C, 0x5C534C, 0x5C534C, 0x808080}, {0xCEE1E9, 0xDFD7D4, 0xC5D8DF, 0x8ECEE9}, {0xF8F8F4, 0xEFE7E2, 0xEFE7E2, 0xEFE7E2}, {0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0xC0C0C0}, {V, R, V, V, V, V, V}, {0xD6CDC9, 0xFFFABF, 0xF7F4F3, 0x63CCF8, 0xBDFFFF, 0xFFFBD0}};
constexpr tabpaint::TGlowFaces kSilver2007Glow = {{{0xF3F3F1, 0xF5F5F3, 0xEEEAE7, 0xF8F7F6, 0xCCCAC9}, {0xEBFDFF, 0xACECFF, 0x59DAFF, 0xA4E9FF, 0x99CEDB}, {0x76AFF1, 0x4190F3, 0x0E72F1, 0x4C9FFD, 0x45667B}, {0xB5DBFB, 0x78C7FE, 0x9FEBFD, 0x56B4FE, 0x45667B}}};

// One row for each style, in the order of the style values. The Custom row is empty and never
// read; it only keeps 2007 Silver, which follows it, at index 9.
constexpr TPagePreset kPagePresets[] = {
    /* 2003 Blue */    {0xE3B28D, 0xFDEADA, 0xFADAC4, 0xFADAC4, 0xFADAC4},
    /* 2003 Silver */  {0x927476, 0xF7F3F3, 0xE6D8D8, 0xE6D8D8, 0xE6D8D8},
    /* 2003 Olive */   {0x8CC0B1, 0xCFF0EA, 0xCFF0EA, 0xCFF0EA, 0xCFF0EA},
    /* 2003 Classic */ {0x000000, 0xFFFFFF, 0xC9D1D5, 0xC9D1D5, 0xFFFFFF},
    /* 2007 Luna */    {0xE3B28D, 0xFAF1E9, 0xEDD8C7, 0xEDD8C7, 0xFFF2E7},
    /* 2007 Obsidian */{0xB4B0AE, 0xCFC6C1, 0xC5BBB4, 0xC5BBB4, 0xECECE5},
    /* Windows XP */   {0x000000, clBtnFace, clBtnFace, clBtnFace, clBtnFace},
    /* Whidbey */      {0x000000, 0xFFFFFF, 0xD9E9EC, 0xD9E9EC, 0xFFFFFF},
    /* Custom */       {},
    /* 2007 Silver */  {0xBEBEBE, 0xF9F5F3, 0xE7DCD5, 0xE7DCD5, 0xFBFAF0},
};
// Checks the number of rows, not their order: a row put in the wrong place still compiles and
// gives a style the wrong colours.
static_assert(std::size(kPagePresets) == std::size(kOfficePagerStyleNames));

// clang-format on

void WritePagePreset(TVistaBackground& A, const TPagePreset& P) {
    A.SetBorderColor(P.BorderColor);
    A.SetColor(P.Color);
    A.SetColorTo(P.ColorTo);
    A.SetColorMirror(P.ColorMirror);
    A.SetColorMirrorTo(P.ColorMirrorTo);
    // Both gradients are reset as well, so a direction set earlier does not survive a change of
    // preset.
    A.SetGradient(ggVertical);
    A.SetGradientMirror(ggVertical);
}

} // namespace

// Stops the build if the styler's constant and the change code it stands for ever drift apart.
static_assert(TKvxOfficePagerOfficeStyler::kStyleWritten == scPageAppearance);

void WritePagerStyle(TCustomKvxOfficePagerStyler& S, TOfficePagerStyle Value) {
    // Written for psCustom too, which otherwise keeps its colours and corners as they are. The
    // classic style replaces it with 80 at the end, so that step must stay after this one.
    S.SetPageEdgeBlendPercent(50);
    if (Value != psCustom) {
        S.SetRoundedPageCorners(Value != psWindowsXP);
        // Only two styles have tab colours of their own here. 2003 Blue takes kBlueTabs but the
        // shared glow faces, 2007 Silver takes local rows for both, and a style such as 2003 Olive
        // uses the shared tables for both. Page colours come from kPagePresets in each case.
        const tabpaint::TTabColorPreset& tabs = Value == psOffice2003Blue ? kBlueTabs
                                                : Value == psOffice2007Silver
                                                    ? kSilver2007Tabs
                                                    : tabpaint::kOfficeTabPresets[Value];
        tabpaint::WriteTabColorPreset(*S.TabAppearance(), *S.TabAppearance()->BackGround(), tabs);
        WritePagePreset(*S.PageAppearance(), kPagePresets[Value]);
        tabpaint::WriteGlowFaces(*S.GlowButtonAppearance(), Value == psOffice2007Silver
                                                                ? kSilver2007Glow
                                                                : tabpaint::kOfficeGlowPresets[Value]);
        if (Value == psOffice2003Classic)
            S.SetPageEdgeBlendPercent(80);
    }
}

} // namespace ui::pager
