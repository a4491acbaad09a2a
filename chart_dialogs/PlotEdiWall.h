// The chart editor's "Walls" page: the chart's left, right, bottom and back walls one tab at a time
// (size, colour, border, pattern, gradient, transparency, dark 3D sides, visibility, auto-hide), the
// chart's walls switch and one size for all walls. Every change goes to the chart at once.
#pragma once

#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TPanel;
class TTabControl;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonColor;
class TButtonGradient;
class TButtonPen;
class TCustomChart;
class TCustomChartWall;

class TFormPlotWall : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormPlotWall)
public:
    using TForm::TForm;

    // The page for a wall of a chart (the wall's owner), its layout loaded.
    static TFormPlotWall* Create(plat::TComponent* AOwner, TCustomChartWall* Wall);

    plat::TPanel* Panel1 = nullptr;
    plat::TCheckBox* CBView3dWalls = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* EAllSize = nullptr;
    plat::TUpDown* UDAllSize = nullptr;
    plat::TTabControl* TabSubWalls = nullptr;
    plat::TLabel* L33 = nullptr;
    plat::TEdit* SEWallSize = nullptr;
    plat::TUpDown* UDWallSize = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UDTransp = nullptr;
    TButtonColor* BWallColor = nullptr;
    TButtonPen* BWallPen = nullptr;
    plat::TButton* BWallBrush = nullptr;
    TButtonGradient* BGradient = nullptr;
    plat::TCheckBox* CBTransp = nullptr;
    plat::TCheckBox* CBDark3D = nullptr;
    plat::TCheckBox* CBVisible = nullptr;
    plat::TCheckBox* CBAutoHide = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void TabSubWallsChange(plat::TObject* Sender);
    void CBView3dWallsClick(plat::TObject* Sender);
    void EAllSizeChange(plat::TObject* Sender);
    void SEWallSizeChange(plat::TObject* Sender);
    void Edit1Change(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);

    // What was typed into a number field and not yet taken counts now, as when its edit is left; false
    // (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;
    void BGradientClick(plat::TObject* Sender);
    void BWallBrushClick(plat::TObject* Sender);
    void CBTranspClick(plat::TObject* Sender);
    void CBDark3DClick(plat::TObject* Sender);
    void CBVisibleClick(plat::TObject* Sender);
    void CBAutoHideClick(plat::TObject* Sender);

    TCustomChartWall* TheWall() const { return FWall; }

private:
    // The up-down that steps one of the number fields.
    TCustomChart* Chart() const;
    // The chart's wall of a tab: left, right, bottom, back.
    TCustomChartWall* WallOfTab(int Tab) const;
    void FillWall();
    // The handlers act on the user's changes: the page shows and is not filling its controls.
    bool Editing() const;

    bool FLoading = true;
    // The page greys once the wall goes with its chart.
    plat::TPersistentRef<TCustomChartWall> FWall;
};

} // namespace chart
