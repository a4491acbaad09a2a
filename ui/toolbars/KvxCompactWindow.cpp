#include "ui/toolbars/KvxCompactWindow.h"

#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"

namespace ui {

PLAT_CLASS_INFO_CREATABLE(TKvxGlowMenuButton, TKvxCustomGlowButton)

const plat::UINT CompactWinHideMessage = plat::RegisterWindowMessage("TBCompactWinHide");

// ---- TKvxGlowMenuButton ----

TKvxGlowMenuButton::TKvxGlowMenuButton(plat::TComponent* AOwner) : TKvxCustomGlowButton(AOwner) {
    SetDropDownButton(true);
    SetBounds(Left(), Top(), 32, Height());
}

PLAT_PROPERTIES(TKvxGlowMenuButton) {
    using B = TKvxGlowMenuButton;
    props.Object("Appearance", &B::Appearance, &B::SetAppearance);
    props.Enum("Layout", &B::Layout, &B::SetLayout, kButtonLayoutNames, blGlyphLeft);
    props.Boolean("DropDownButton", &B::DropDownButton, &B::SetDropDownButton, false);
    props.Enum("DropDownPosition", &B::DropDownPosition, &B::SetDropDownPosition, kDropDownPositionNames,
               dpRight);
    props.Boolean("DropDownSplit", &B::DropDownSplit, &B::SetDropDownSplit, true);
    props.Component("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu);
    props.Event("OnDropDown", &B::OnDropDown);
}

} // namespace ui
