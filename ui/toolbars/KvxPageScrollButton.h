// The small arrow button that shifts a ribbon pager's tab row or a page's row of toolbars by one step.
// It paints a glow-style face whose outer corners follow where it sits (at the left or right end of a
// strip) and shows the parent's background through the corners it rounds off.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Control.h"
#include "ui/drawing/KvxGlowButton.h"

namespace ui {

class TKvxPageScrollButton : public plat::TCustomControl {
    PLAT_CLASS(TKvxPageScrollButton)
public:
    // Which corners are rounded: all four, the left ones, none, or the right ones.
    enum TCornerShape : uint8_t { csAllCorners, csLeftCorners, csNoCorners, csRightCorners };
    enum TArrow : uint8_t { arLeft = 0, arRight = 2 };

    explicit TKvxPageScrollButton(plat::TComponent* AOwner);
    ~TKvxPageScrollButton() override;

    TGlowButtonAppearance* Appearance() const { return FAppearance.get(); }
    uint8_t CornerShape() const { return FCornerShape; }
    // Stored only: the owner places the button and repaints it.
    void SetCornerShape(uint8_t Value) { FCornerShape = Value; }
    uint8_t Arrow() const { return FArrow; }
    void SetArrow(uint8_t Value);
    bool Hot() const { return FHot; }
    bool IsDown() const { return FDown; }

    plat::TNotifyEvent OnMouseEnter;
    plat::TNotifyEvent OnMouseLeave;

protected:
    void Paint() override;
    void Dispatch(plat::TMessage& Message) override;
    void MouseDown(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;
    void MouseUp(plat::TMouseButton Button, plat::TShiftState Shift, int X, int Y) override;

private:
    bool Designing() const;
    void MouseEntered();
    void MouseLeft();
    void PaintArrow(plat::TCanvas& Canvas, plat::TColor BorderColor);
    // Shows the parent's background through the corners the face rounds off.
    void PaintParentCorners();

    bool FHot = false;
    std::unique_ptr<TGlowButtonAppearance> FAppearance;
    uint8_t FCornerShape = csAllCorners;
    bool FDown = false;
    uint8_t FArrow = arLeft;
};

} // namespace ui
