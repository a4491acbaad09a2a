/*
 * Edits one wall at a time and passes values both ways between the controls and FWall. FormShow
 * picks the tab of the wall the page was made for and FillWall copies that wall into the controls;
 * a tab change swaps FWall and fills again. The control handlers go the other way, from a control
 * to the wall. FLoading keeps the two directions apart: it starts true, falls at the first
 * FormShow and is raised again during each fill, so that values set by code are not written back.
 * The wall may go with its chart, so FWall is tested before use.
 */
#include "chart_dialogs/PlotEdiWall.h"

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/ChartPageLinks.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TFormPlotWall, TForm)

PLAT_PROPERTIES(TFormPlotWall) {
    using F = TFormPlotWall;
    props.Field("Panel1", &F::Panel1);
    props.Field("CBView3dWalls", &F::CBView3dWalls);
    props.Field("Label2", &F::Label2);
    props.Field("EAllSize", &F::EAllSize);
    props.Field("UDAllSize", &F::UDAllSize);
    props.Field("TabSubWalls", &F::TabSubWalls);
    props.Field("L33", &F::L33);
    props.Field("SEWallSize", &F::SEWallSize);
    props.Field("UDWallSize", &F::UDWallSize);
    props.Field("Label1", &F::Label1);
    props.Field("Edit1", &F::Edit1);
    props.Field("UDTransp", &F::UDTransp);
    props.Field("BWallColor", &F::BWallColor);
    props.Field("BWallPen", &F::BWallPen);
    props.Field("BWallBrush", &F::BWallBrush);
    props.Field("BGradient", &F::BGradient);
    props.Field("CBTransp", &F::CBTransp);
    props.Field("CBDark3D", &F::CBDark3D);
    props.Field("CBVisible", &F::CBVisible);
    props.Field("CBAutoHide", &F::CBAutoHide);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("TabSubWallsChange", &F::TabSubWallsChange);
    props.Method("CBView3dWallsClick", &F::CBView3dWallsClick);
    props.Method("EAllSizeChange", &F::EAllSizeChange);
    props.Method("SEWallSizeChange", &F::SEWallSizeChange);
    props.Method("Edit1Change", &F::Edit1Change);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
    props.Method("BGradientClick", &F::BGradientClick);
    props.Method("BWallBrushClick", &F::BWallBrushClick);
    props.Method("CBTranspClick", &F::CBTranspClick);
    props.Method("CBDark3DClick", &F::CBDark3DClick);
    props.Method("CBVisibleClick", &F::CBVisibleClick);
    props.Method("CBAutoHideClick", &F::CBAutoHideClick);
}

// The wall is handed over after NewForm returns, so whatever runs while the form is being made
// finds FWall empty; the controls are filled from it in FormShow.
TFormPlotWall* TFormPlotWall::Create(TComponent* AOwner, TCustomChartWall* Wall) {
    auto* page = NewForm<TFormPlotWall>(AOwner);
    page->FWall = Wall;
    return page;
}

void TFormPlotWall::FormCreate(TObject*) {
    FLoading = true;
    GreyPageWhenGone(this, FWall);
    SetAlign(alClient);
    // The order of these captions is the numbering WallOfTab decodes: 0 left, 1 right, 2 bottom, 3
    // back. A tab put in between shifts both.
    TStrings* tabs = TabSubWalls->Tabs();
    tabs->Add("Left");
    tabs->Add("Right");
    tabs->Add("Bottom");
    tabs->Add("Back");
}

TCustomChart* TFormPlotWall::Chart() const {
    return FWall ? dynamic_cast<TCustomChart*>(FWall->ParentChart()) : nullptr;
}

TCustomChartWall* TFormPlotWall::WallOfTab(int Tab) const {
    TCustomChart* chart = Chart();
    if (!chart)
        return nullptr;
    switch (Tab) {
    case 0:
        return chart->LeftWall();
    case 1:
        return chart->RightWall();
    case 2:
        return chart->BottomWall();
    case 3:
        return chart->BackWall();
    default:
        return nullptr;
    }
}

bool TFormPlotWall::Editing() const {
    return FWall && !FLoading;
}

void TFormPlotWall::FormShow(TObject*) {
    if (!FWall)
        return;
    // The back wall's tab, 3, stands unless one of the first three walls is FWall. For the right
    // wall, i = 1 matches and the tab becomes 1.
    int tab = 3;
    for (int i = 0; i < 3; ++i)
        if (WallOfTab(i) == FWall)
            tab = i;
    TabSubWalls->SetTabIndex(tab);
    {
        TemporaryChange<bool> loading(FLoading, true);
        UDAllSize->SetPosition(FWall->Size());
        FillWall();
    }
    // The guard above put back the value from before the block, which on the first show is still
    // true; from here on the handlers take the user's changes.
    FLoading = false;
}

void TFormPlotWall::FillWall() {
    if (!FWall)
        return;
    // Setting the controls can run their change handlers, which would write half-filled values
    // back to the wall. Called from FormShow, the guard restores true and the page stays loading
    // until that method ends.
    TemporaryChange<bool> loading(FLoading, true);
    if (TCustomChart* chart = Chart())
        CBView3dWalls->SetChecked(chart->View3DWalls());
    UDWallSize->SetPosition(FWall->Size());
    CBTransp->SetChecked(FWall->Transparent());
    CBDark3D->SetChecked(FWall->Dark3D());
    // Dark sides need a wall with thickness: size 0 disables the box, size 1 enables it.
    // SEWallSizeChange keeps the same rule.
    CBDark3D->SetEnabled(FWall->Size() > 0);
    CBVisible->SetChecked(FWall->Visible());
    CBAutoHide->SetChecked(FWall->AutoHide());
    UDTransp->SetPosition(FWall->Transparency());
    BWallPen->AttachPen(FWall->Pen());
    BGradient->AttachGradient(FWall->Gradient());
    // The bottom wall never faces the viewer, so it cannot hide itself.
    CBAutoHide->SetVisible(FWall != WallOfTab(2));
    BWallColor->AttachTo(FWall, "Color");
    BWallColor->Invalidate();
}

// WallOfTab answers null for a lost chart or an unknown tab; then FWall and the controls stay as
// they are.
void TFormPlotWall::TabSubWallsChange(TObject*) {
    if (TCustomChartWall* wall = WallOfTab(TabSubWalls->TabIndex())) {
        FWall = wall;
        FillWall();
    }
}

void TFormPlotWall::CBView3dWallsClick(TObject*) {
    if (!FLoading && Chart())
        Chart()->SetView3DWalls(CBView3dWalls->Checked());
}

void TFormPlotWall::EAllSizeChange(TObject*) {
    // A number being typed counts once its edit is left.
    if (!Editing() || EAllSize->Modified())
        return;
    if (TCustomChart* chart = Chart())
        chart->Walls()->SetSize(UDAllSize->Position());
    // The shown wall took the common size too, so its own size field and the dark sides box are
    // read again.
    FillWall();
}

void TFormPlotWall::SEWallSizeChange(TObject*) {
    if (!Editing() || SEWallSize->Modified())
        return;
    FWall->SetSize(UDWallSize->Position());
    CBDark3D->SetEnabled(FWall->Size() > 0);
}

void TFormPlotWall::Edit1Change(TObject*) {
    if (Editing() && !Edit1->Modified())
        FWall->SetTransparency(UDTransp->Position());
}

void TFormPlotWall::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && Editing())
        TakeTypedPosition(edit);
}

bool TFormPlotWall::CommitTypedNumbers() {
    // Nothing to take counts as success: a page not yet shown, or one whose wall went, does not
    // hold up the caller.
    return !Editing() || CommitTypedPositions({EAllSize, SEWallSize, Edit1});
}

void TFormPlotWall::BGradientClick(TObject*) {
    // A visible gradient shows only on an opaque wall.
    if (!FWall || !FWall->Gradient()->Visible())
        return;
    // The wall is made opaque first, then the box follows under the loading flag so that
    // CBTranspClick does not set the wall a second time.
    FWall->SetTransparent(false);
    TemporaryChange<bool> loading(FLoading, true);
    CBTransp->SetChecked(false);
}

void TFormPlotWall::BWallBrushClick(TObject*) {
    const TPersistentRef<TCustomChartWall> wall(FWall);
    if (!wall)
        return;
    // Nothing is read after the dialog: it watches the brush itself.
    const TPersistentRef<TFormPlotWall> self(this);
    ModalRun([&] { return ShowBrushDialog(this, wall->Brush()); }, self, wall);
}

void TFormPlotWall::CBTranspClick(TObject*) {
    if (!FLoading && FWall)
        FWall->SetTransparent(CBTransp->Checked());
}

void TFormPlotWall::CBDark3DClick(TObject*) {
    if (!FLoading && FWall)
        FWall->SetDark3D(CBDark3D->Checked());
}

void TFormPlotWall::CBVisibleClick(TObject*) {
    if (!FLoading && FWall)
        FWall->SetVisible(CBVisible->Checked());
}

void TFormPlotWall::CBAutoHideClick(TObject*) {
    if (!FLoading && FWall)
        FWall->SetAutoHide(CBAutoHide->Checked());
}

} // namespace chart
