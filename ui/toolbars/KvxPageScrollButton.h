// The small arrow button that shifts a ribbon pager's tab row or a page's row of toolbars by one step.
// It paints a glow-style face whose outer corners follow where it sits (at the left or right end of a
// strip) and shows the parent's background through the corners it rounds off.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Control.h"
#include "ui/drawing/KvxGlowButton.h"

namespace ui {

namespace toolbar {

// The small glow-style buttons of the pager family (scroll buttons, quick access toolbar buttons) share
// their look. The colour set of one state; an end button (CornerShape not 0) pressed keeps its resting
// border so it still joins the strip beside it.
TGlowLook SmallButtonLook(const TGlowButtonAppearance& A, bool Enabled, bool Down, bool Hot,
                          uint8_t CornerShape);
// The face over R with its corners rounded per CornerShape (0 all, 1 left, 2 none, 3 right).
void DrawSmallButtonFace(plat::TCanvas& C, const plat::TRect& R, const TGlowLook& Look, plat::TFont* Font,
                         bool Enabled, uint8_t CornerShape);
// The arrow of a Width x Height button: 0 points left, 2 right; any other value draws nothing.
void DrawSmallButtonArrow(plat::TCanvas& C, int Width, int Height, uint8_t Arrow, plat::TColor BorderColor);

} // namespace toolbar

class TKvxPageScrollButton : public plat::TCustomControl {
    PLAT_CLASS(TKvxPageScrollButton)
public:
    // Which corners are rounded: all four, the left ones, none, or the right ones.
    enum TCornerShape : uint8_t { csAllCorners, csLeftCorners, csNoCorners, csRightCorners };
    enum TArrow : uint8_t { arLeft = 0, arRight = 2 };

    explicit TKvxPageScrollButton(plat::TComponent* AOwner);
    ~TKvxPageScrollButton() override;

    // A scroll button for one end of a row of Parent, with that end's corners and arrow, calling Click.
    static TKvxPageScrollButton* ForEnd(plat::TWinControl* Parent, bool Right, std::function<void()> Click);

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
    // Shows the parent's background through the corners the face rounds off.
    void PaintParentCorners();

    bool FHot = false;
    std::unique_ptr<TGlowButtonAppearance> FAppearance;
    uint8_t FCornerShape = csAllCorners;
    bool FDown = false;
    uint8_t FArrow = arLeft;
};

} // namespace ui
