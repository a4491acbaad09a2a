// The pager styler with its built-in colour sets, one per suite style, that the application's style
// reaches through the form stylers.
#pragma once

#include <cstdint>
#include <iterator>

#include "ui/drawing/KvxStyleIF.h"
#include "ui/drawing/KvxThemeNotifier.h"
#include "ui/office/KvxOfficePager.h"
#include "ui/office/KvxTabOfficeStyler.h"

namespace ui::pager {

// The suite styles by ordinal.
enum TOfficePagerStyle : uint8_t {
    psOffice2003Blue,
    psOffice2003Silver,
    psOffice2003Olive,
    psOffice2003Classic,
    psOffice2007Luna,
    psOffice2007Obsidian,
    psWindowsXP,
    psWhidbey,
    psCustom,
    psOffice2007Silver,
};
inline constexpr const char* kOfficePagerStyleNames[] = {
    "psOffice2003Blue", "psOffice2003Silver",   "psOffice2003Olive", "psOffice2003Classic",
    "psOffice2007Luna", "psOffice2007Obsidian", "psWindowsXP",       "psWhidbey",
    "psCustom",         "psOffice2007Silver",
};
static_assert(std::size(kOfficePagerStyleNames) == psOffice2007Silver + 1);
static_assert(std::size(kOfficePagerStyleNames) == std::size(kKVXStyleNames));

// Writes a suite style's tab, page and glow button colours and its page corners and edge blend.
void WritePagerStyle(TCustomKvxOfficePagerStyler& S, TOfficePagerStyle Value);

class TKvxOfficePagerOfficeStyler
    : public tabpaint::TFamilyOfficeStyler<TCustomKvxOfficePagerStyler, TOfficePagerStyle, WritePagerStyle> {
    PLAT_CLASS(TKvxOfficePagerOfficeStyler)
public:
    using TFamilyOfficeStyler::TFamilyOfficeStyler;
};

} // namespace ui::pager
