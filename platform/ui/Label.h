// The label: text painted on its parent, sized to its text, that can hand the focus to another control
// when its accelerator is pressed.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TextAlignment.h"

namespace plat {

class TCustomLabel : public TGraphicControl {
    PLAT_CLASS(TCustomLabel)
public:
    explicit TCustomLabel(TComponent* AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool Transparent() const { return (FControlStyle & csOpaque) == 0; }
    void SetTransparent(bool Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    void SetAutoSize(bool Value) override;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void Paint() override;
    // Draws the caption into Rect with DrawText flags (DT_CALCRECT measures instead).
    virtual void DoDrawText(TRect& Rect, uint32_t Flags);
    virtual std::string GetLabelText() const { return Caption(); }
    void AdjustBounds();
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

private:
    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
    PLAT_CLASS(TLabel)
public:
    explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// The name the user sees for a field: the caption of the label whose FocusControl it is, else of the
// label or check box just left of it on its row; else its short hint (fields laid out as a picture, such as
// four margins, have no label); else the caption of the group box it lies in; without its
// accelerator marks and a trailing ':' or '='. Empty when nothing names it.
std::string FieldName(const TControl* Field);

// Text said about a field, led by the field's name ("Angle: ..."); the text alone for a field without one.
std::string AboutField(const TControl* Field, const std::string& Text);
// Text led by a name the user sees for what it is about, where no control carries that name (a cell of a
// grid); the text alone for an empty name.
std::string AboutNamed(const std::string& Name, const std::string& Text);

} // namespace plat
