// What the chart editor's pages do when the chart they edit, or the part of it they edit, goes while
// they show.
#pragma once

#include "platform/rtl/Persistent.h"
#include "platform/ui/Control.h"

namespace chart {

// Greys Parent's controls, at every depth, so that a page that has nothing left to edit looks so.
inline void GreyControls(plat::TWinControl* Parent) {
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        plat::TControl* control = Parent->Controls(i);
        control->SetEnabled(false);
        if (auto* inner = dynamic_cast<plat::TWinControl*>(control))
            GreyControls(inner);
    }
}

// The page greys once Link's object went: it has nothing left to edit, and a click or a key meant for
// what went reaches none of its controls. A page taken down with its editor is left alone.
inline void GreyPageWhenGone(plat::TWinControl* Page, plat::TFreeWatch& Link) {
    Link.OnFreed = [Page] {
        if (Page->ComponentState() & plat::csDestroying)
            return;
        Page->SetEnabled(false);
        GreyControls(Page);
    };
}

} // namespace chart
