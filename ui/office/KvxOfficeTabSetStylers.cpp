#include "ui/office/KvxOfficeTabSetStylers.h"

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "ui/office/KvxTabPresets.h"

namespace ui::tabset {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TKvxOfficeTabSetOfficeStyler, TCustomKvxOfficeTabSetStyler)

PLAT_PROPERTIES(TKvxOfficeTabSetOfficeStyler) {
    props.Boolean("AutoThemeAdapt", &TKvxOfficeTabSetOfficeStyler::AutoThemeAdapt,
                  &TKvxOfficeTabSetOfficeStyler::SetAutoThemeAdapt);
    props
        .Color("ButtonBorderColor", &TKvxOfficeTabSetOfficeStyler::ButtonBorderColor,
               &TKvxOfficeTabSetOfficeStyler::SetButtonBorderColor)
        .NoDefault();
    props.Object("GlowButtonAppearance", &TKvxOfficeTabSetOfficeStyler::GlowButtonAppearance,
                 &TKvxOfficeTabSetOfficeStyler::SetGlowButtonAppearance);
    // After the glow button colours: a streamed style writes its colours over them, while the tab
    // colours read next override its tab preset.
    props.Enum("Style", &TKvxOfficeTabSetOfficeStyler::Style, &TKvxOfficeTabSetOfficeStyler::SetStyle,
               kOfficeTabSetStyleNames, tsOffice2003Blue);
    props.Object("TabAppearance", &TKvxOfficeTabSetOfficeStyler::TabAppearance,
                 &TKvxOfficeTabSetOfficeStyler::SetTabAppearance);
}

namespace {

struct TKvxOfficeTabSetStylersRegistrar {
    TKvxOfficeTabSetStylersRegistrar() { RegisterClasses({&TKvxOfficeTabSetOfficeStyler::StaticClass()}); }
} kvxOfficeTabSetStylersRegistrar;

} // namespace

static_assert(TKvxOfficeTabSetOfficeStyler::kStyleWritten == scPreset);

void WriteTabSetStyle(TCustomKvxOfficeTabSetStyler& S, TOfficeTabSetStyle Value) {
    if (Value == tsCustom)
        return;
    const tabpaint::TTabColorPreset& tabs = tabpaint::kOfficeTabPresets[Value];
    tabpaint::WriteTabColorPreset(*S.TabAppearance(), *S.TabAppearance()->BackGround(), tabs);
    // The tab set draws as its selected highlight the colour the pagers draw as the plain one.
    S.TabAppearance()->SetHighLightColorSelected(tabs.Shadow[1]);
    tabpaint::WriteGlowFaces(*S.GlowButtonAppearance(), tabpaint::kOfficeGlowPresets[Value]);
}

} // namespace ui::tabset
