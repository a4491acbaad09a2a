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

struct TRegistrar {
    TRegistrar() { RegisterClasses({&TKvxOfficeTabSetOfficeStyler::StaticClass()}); }
} registrar;

} // namespace

TKvxOfficeTabSetOfficeStyler::TKvxOfficeTabSetOfficeStyler(TComponent* AOwner) : TFamilyOfficeStyler(AOwner) {
    WriteFirstPreset();
}

void TKvxOfficeTabSetOfficeStyler::SetStyle(TOfficeTabSetStyle Value) {
    if (!TakeStyle(Value))
        return;
    if (Value != tsCustom) {
        const tabpaint::TTabColorPreset& tabs = tabpaint::kOfficeTabPresets[Value];
        tabpaint::WriteTabColorPreset(*TabAppearance(), *TabAppearance()->BackGround(), tabs);
        // The tab set draws as its selected highlight the colour the pagers draw as the plain one.
        TabAppearance()->SetHighLightColorSelected(tabs.Shadow[1]);
        tabpaint::WriteGlowFaces(*GlowButtonAppearance(), tabpaint::kOfficeGlowPresets[Value]);
    }
    NotifyStylerClients(scPreset);
}

} // namespace ui::tabset
