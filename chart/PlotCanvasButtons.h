// The small controls every chart editor is built from: push buttons that show a sample of what they edit
// at their right end and open its editor, and the combo box with a flat look.
#pragma once

#include <functional>
#include <string>

#include "chart/PlotCanvas.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"

namespace chart {

// A push button attached to an object it shows and edits (a pen, a gradient, an object with a colour
// property). The button does not own the object; the object may be freed while the button lives, and the
// button forgets it then (a TPersistentRef that the free clears), so it never draws or edits a freed
// object.
class TPlotButton : public plat::TButton {
    PLAT_CLASS(TPlotButton)
public:
    explicit TPlotButton(plat::TComponent* AOwner);

    // Attaching null changes nothing (the old property stays); an empty name attaches no property.
    void AttachTo(plat::TPersistent* Instance, const std::string& PropertyName);
    plat::TPersistent* Instance() const { return FInstance.Get(); }
    // The published property a colour button reads and writes, or null.
    const plat::TPropInfo* Property() const { return FInstance ? FProperty : nullptr; }

    // Where the sample is drawn: 19 to 6 pixels from the right end, the middle half of the height.
    plat::TRect SymbolRect() const;

protected:
    virtual void DrawSymbol(TPlotCanvas& Canvas);
    void Paint() override;

private:
    plat::TPersistentRef<plat::TPersistent> FInstance;
    const plat::TPropInfo* FProperty = nullptr;
};

// A button that shows a colour swatch and runs the colour dialog: the colour of the attached property,
// or the button's own colour without one; OnQueryColor, when assigned, supplies the colour instead.
class TButtonColor : public TPlotButton {
    PLAT_CLASS(TButtonColor)
public:
    explicit TButtonColor(plat::TComponent* AOwner);

    TColor SymbolColor() const;
    void SetSymbolColor(TColor Value);

    // Runs the colour dialog; OnClick fires only when the colour changed, and the button and the object
    // it was attached to are still there.
    void Click() override;

    plat::TEvent<TColor()> OnQueryColor;

protected:
    void DrawSymbol(TPlotCanvas& Canvas) override;

private:
    TColor FColor = 0;
};

// A combo box drawn flat (in the face colour, without the sunken look) while the mouse is outside and it
// has no focus.
class TComboFlat : public plat::TComboBox {
    PLAT_CLASS(TComboFlat)
public:
    explicit TComboFlat(plat::TComponent* AOwner);

    // The width of the dropped list: never narrower than the combo.
    int DropDownWidth() const { return DroppedWidth(); }
    void SetDropDownWidth(int Value);
    bool IsDropDownWidthStored() const { return DropDownWidth() != Width(); }
    bool MouseInside() const { return FMouseInside; }

protected:
    void Paint() override;
    void Dispatch(plat::TMessage& Message) override;

private:
    bool FMouseInside = false;
};

} // namespace chart
