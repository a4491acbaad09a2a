// A form whose title area is drawn by a ribbon pager placed on it: no system caption, a thin rounded
// outline of its own, sizing from its edges and corners through its own hit-testing, a maximized window
// kept to the monitor's work area, and the pager folded to its caption bar while the form is narrow.
#pragma once

#include "platform/ui/Form.h"

namespace ui {

class TKvxToolBarPager;

class TKvxToolBarForm : public plat::TForm {
    PLAT_CLASS(TKvxToolBarForm)
public:
    explicit TKvxToolBarForm(plat::TComponent* AOwner);

    static constexpr int kRegionInset = 3;
    static constexpr int kCornerEllipse = 18;
    static constexpr int kBorderTopLeft = 3;
    static constexpr int kBorderBottomRight = 12;
    static constexpr int kCornerZone = 20;
    static constexpr int kCollapseWidth = 300;

    void AdjustClientRect(plat::TRect& Rect) const override;
    // The hit code of a point in client coordinates, as the sizing border answers it.
    int FrameHitTest(plat::TPoint P, int DefaultHit) const;
    // The colour the outline is drawn in: grey, or the caption text colour of the pager on the form.
    plat::TColor OutlineColor() const;

protected:
    void CreateParams(plat::TCreateParams& Params) override;
    void Paint() override;
    void Dispatch(plat::TMessage& Message) override;

private:
    TKvxToolBarPager* FirstPager() const;
    void WMGetMinMaxInfo(plat::TMessage& Message);
    void WMSize(plat::TMessage& Message);
};

} // namespace ui
