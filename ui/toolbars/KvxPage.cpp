#include "ui/toolbars/KvxPage.h"

#include "platform/rtl/PropertyInfo.h"

namespace ui {

PLAT_CLASS_INFO(TKvxPageCaption, plat::TPersistent)

// ---- TKvxPageCaption ----

void TKvxPageCaption::Assign(plat::TPersistent* Source) {
    auto* from = dynamic_cast<TKvxPageCaption*>(Source);
    if (!from) {
        plat::TPersistent::Assign(Source);
        return;
    }
    FCaption = from->FCaption;
    FHeight = from->FHeight;
    SetVisible(from->FVisible);
    SetIndent(from->FIndent);
    SetMinWidth(from->FMinWidth);
}

PLAT_PROPERTIES(TKvxPageCaption) {
    using C = TKvxPageCaption;
    props.Boolean("Visible", &C::Visible, &C::SetVisible, true);
    props.Integer("Height", &C::Height, &C::SetHeight, 27);
    props.String("Caption", &C::Caption, &C::SetCaption);
    props.Integer("Indent", &C::Indent, &C::SetIndent, 100);
    props.Integer("MinWidth", &C::MinWidth, &C::SetMinWidth, 100);
}

} // namespace ui
