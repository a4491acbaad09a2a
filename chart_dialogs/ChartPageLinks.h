// What the chart editor's pages do when the chart they edit, or the part of it they edit, goes while
// they show.
#pragma once

#include "platform/rtl/Persistent.h"
#include "platform/ui/Control.h"

namespace chart {

// The page greys once Link's object went: it has nothing left to edit, and a click or a key meant for
// what went reaches none of its controls. A page taken down with its editor is left alone.
inline void GreyPageWhenGone(plat::TWinControl* Page, plat::TFreeWatch& Link) {
    Link.OnFreed = [Page] {
        if (!(Page->ComponentState() & plat::csDestroying))
            Page->SetEnabled(false);
    };
}

} // namespace chart
