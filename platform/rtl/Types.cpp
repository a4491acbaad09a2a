/*
 * Shifts, grows and joins rectangles, translates colour values to palette entries and names, and
 * turns doubles into 64-bit integers. Colours rest on two constant tables: one is indexed by the
 * low byte of a system colour, the other is searched from the top, by value in one direction and
 * by name in the other. Both integer conversions first make the double whole and then pass it
 * through one shared range check. Nothing here changes state between calls; results leave through
 * return values and reference parameters.
 */
#include "platform/rtl/Types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace plat {

void OffsetRect(TRect& r, int dx, int dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

// Each side moves by the full amount, so the width changes by twice dx. Negative amounts shrink,
// and too large a shrink crosses the sides instead of stopping at zero: Left 0, Right 10 with dx
// -6 gives Left 6, Right 4, which IsEmpty reports as empty.
void InflateRect(TRect& r, int dx, int dy) {
    r.Left -= dx;
    r.Right += dx;
    r.Top -= dy;
    r.Bottom += dy;
}

// An empty operand is left out, since its coordinates would otherwise stretch the result:
// (0,0,0,0) with (10,10,20,20) gives (10,10,20,20), not (0,0,20,20). dst may be the same object as
// a or b, because the new value is complete before it is assigned.
bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
    if (a.IsEmpty()) {
        dst = b.IsEmpty() ? TRect() : b;
    } else if (b.IsEmpty()) {
        dst = a;
    } else {
        dst = TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                    std::max(a.Bottom, b.Bottom));
    }
    return !dst.IsEmpty();
}

bool PtInRect(const TRect& r, TPoint p) { return r.Contains(p); }

namespace {

// The classic palette: what system colours stand for when no theme is in play.
constexpr TColor kSystemPalette[31] = {
    RGB(200, 200, 200), // scroll bar
    RGB(0, 128, 128),   // desktop
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // gray text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // 3D dark shadow
    RGB(212, 208, 200), // 3D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
    RGB(181, 181, 181), // (unused slot)
    RGB(0, 0, 128),     // hot light
    RGB(166, 202, 240), // gradient active caption
    RGB(192, 192, 192), // gradient inactive caption
    RGB(49, 106, 197),  // menu highlight
    RGB(212, 208, 200), // menu bar
};

struct ColorName {
    TColor color;
    const char* name;
};

// Each value stands here once, so a name found for a colour leads back to that colour. The aliases
// clLtGray and clDkGray have no entry: their values come out as clSilver and clGray, and their own
// names are not recognised.
constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// Folds only A to Z, independent of the locale. Both pointers must be non-null.
bool SameTextAscii(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char ca = (*a >= 'A' && *a <= 'Z') ? char(*a + 32) : *a;
        char cb = (*b >= 'A' && *b <= 'Z') ? char(*b + 32) : *b;
        if (ca != cb)
            return false;
    }
    // At least one text has ended here; they are equal only if both have, so "clRed" does not
    // match "clRedX".
    return *a == *b;
}

int64_t Saturate(double v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    // The bound is 2^63, one above the largest int64_t, which a double cannot hold exactly. Hence
    // >=: 2^63 itself must not reach the cast.
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

} // namespace

TColor ColorToRGB(TColor c) {
    if (IsSystemColor(c)) {
        // Only the low byte counts: clBtnFace is 0x8000000F, so index 15, RGB(212, 208, 200).
        // clNone and clDefault have other high bytes and pass through unchanged.
        int index = c & 0xFF;
        // The byte can reach 255 but the table ends at 30; higher indexes become black.
        if (index < int(sizeof(kSystemPalette) / sizeof(kSystemPalette[0])))
            return kSystemPalette[index];
        return clBlack;
    }
    return c;
}

// Matches the exact value, so a plain colour equal to a palette entry does not get the system
// name. On success name points to a string literal, which the caller must not free; on failure it
// is left untouched.
bool ColorToIdent(TColor c, const char*& name) {
    for (const auto& entry : kColorNames) {
        if (entry.color == c) {
            name = entry.name;
            return true;
        }
    }
    return false;
}

// Letter case is ignored, so "CLRED" gives clRed. An unknown name leaves c as it was.
bool IdentToColor(const char* name, TColor& c) {
    for (const auto& entry : kColorNames) {
        if (SameTextAscii(entry.name, name)) {
            c = entry.color;
            return true;
        }
    }
    return false;
}

// nearbyint follows the thread's current floating-point rounding mode; halves go to even only
// while that is the default one.
int64_t Round(double v) { return Saturate(std::nearbyint(v)); }

int64_t Trunc(double v) { return Saturate(std::trunc(v)); }

// The fraction keeps the sign of v: -2.75 gives -0.75. An infinite v gives NaN.
double Frac(double v) { return v - std::trunc(v); }

// Stays a double, so unlike Trunc it neither saturates nor turns NaN into 0.
double Int(double v) { return std::trunc(v); }

} // namespace plat
