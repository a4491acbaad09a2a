// The tab set styler with its built-in colour sets, one per suite style, that the application's style
// reaches through the form stylers.
#pragma once

#include "ui/drawing/KvxStyleIF.h"
#include "ui/office/KvxAppStyler.h"
#include "ui/office/KvxOfficeTabSet.h"
#include "ui/office/KvxTabOfficeStyler.h"

namespace ui::tabset {

// The tab set's styles are the suite styles themselves, under the same names and ordinals.
using TOfficeTabSetStyle = TKVXStyle;
using enum TKVXStyle;
inline constexpr const auto& kOfficeTabSetStyleNames = kKVXStyleNames;

// Writes a suite style's tab and glow button colours.
void WriteTabSetStyle(TCustomKvxOfficeTabSetStyler& S, TOfficeTabSetStyle Value);

class TKvxOfficeTabSetOfficeStyler
    : public tabpaint::TFamilyOfficeStyler<TCustomKvxOfficeTabSetStyler, TOfficeTabSetStyle,
                                           WriteTabSetStyle> {
    PLAT_CLASS(TKvxOfficeTabSetOfficeStyler)
public:
    using TFamilyOfficeStyler::TFamilyOfficeStyler;
};

} // namespace ui::tabset
