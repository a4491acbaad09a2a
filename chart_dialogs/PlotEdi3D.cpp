/*
 * Edits how a chart is seen in 3D, either value by value on an options page or by picking a
 * ready-made view from a gallery. FillFrom3D copies the chart into the controls while Loading is
 * set, and the handlers then write each change back once CanWrite allows it. RefreshEnabled works
 * out which controls apply, and runs again whenever the 3D or orthogonal switch changes. The
 * gallery is built when its page is first opened; picking a cell copies its view to the chart, and
 * returning to the options page refills the controls from there.
 */
#include "chart_dialogs/PlotEdi3D.h"

#include <cmath>
#include <cstdlib>

#include "chart/Chart.h"
#include "chart/PlotConst.h"
#include "chart/SeriesPie.h"
#include "chart_dialogs/ChartPageLinks.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/UpDown.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO_CREATABLE(TFormPlot3D, TForm)
PLAT_PROPERTIES(TFormPlot3D) {
    using F = TFormPlot3D;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("Tab3D", &F::Tab3D);
    props.Field("CBView3d", &F::CBView3d);
    props.Field("L13", &F::L13);
    props.Field("SE3d", &F::SE3d);
    props.Field("UD3D", &F::UD3D);
    props.Field("CBOrthogonal", &F::CBOrthogonal);
    props.Field("Label4", &F::Label4);
    props.Field("EOrthoAngle", &F::EOrthoAngle);
    props.Field("UDOrthoAngle", &F::UDOrthoAngle);
    props.Field("CBZoomText", &F::CBZoomText);
    props.Field("ETextSize", &F::ETextSize);
    props.Field("UDTextSize", &F::UDTextSize);
    props.Field("LTextSize", &F::LTextSize);
    props.Field("CBClipPoints", &F::CBClipPoints);
    props.Field("L4", &F::L4);
    props.Field("SBZoom", &F::SBZoom);
    props.Field("LZoom", &F::LZoom);
    props.Field("L35", &F::L35);
    props.Field("SBRotation", &F::SBRotation);
    props.Field("LRotation", &F::LRotation);
    props.Field("L36", &F::L36);
    props.Field("SBElevation", &F::SBElevation);
    props.Field("LElevation", &F::LElevation);
    props.Field("Label1", &F::Label1);
    props.Field("SBHOffset", &F::SBHOffset);
    props.Field("LHOffset", &F::LHOffset);
    props.Field("Label3", &F::Label3);
    props.Field("SBVOffset", &F::SBVOffset);
    props.Field("LVOffset", &F::LVOffset);
    props.Field("Label2", &F::Label2);
    props.Field("SBPerspec", &F::SBPerspec);
    props.Field("LPerspec", &F::LPerspec);
    props.Field("TabViews", &F::TabViews);
    props.Field("ChartGalleryPanel1", &F::ChartGalleryPanel1);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("FormDestroy", &F::FormDestroy);
    props.Method("PageControl1Change", &F::PageControl1Change);
    props.Method("CBView3dClick", &F::CBView3dClick);
    props.Method("SE3dChange", &F::SE3dChange);
    props.Method("CBOrthogonalClick", &F::CBOrthogonalClick);
    props.Method("EOrthoAngleChange", &F::EOrthoAngleChange);
    props.Method("SBZoomChange", &F::SBZoomChange);
    props.Method("SBRotationChange", &F::SBRotationChange);
    props.Method("SBElevationChange", &F::SBElevationChange);
    props.Method("SBHOffsetChange", &F::SBHOffsetChange);
    props.Method("SBVOffsetChange", &F::SBVOffsetChange);
    props.Method("SBPerspecChange", &F::SBPerspecChange);
    props.Method("CBZoomTextClick", &F::CBZoomTextClick);
    props.Method("ETextSizeChange", &F::ETextSizeChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
    props.Method("CBClipPointsClick", &F::CBClipPointsClick);
    props.Method("ChartGalleryPanel1ChangeChart", &F::ChartGalleryPanel1ChangeChart);
}

namespace {

// An offset beyond the track bar's reach widens it half as far again on both sides.
void ReachOffset(TTrackBar* Bar, int Offset) {
    // The range grows and is not narrowed again here. For an offset of -101 on a bar reaching 100,
    // 101 * 1.5 = 151.5 rounds to 152, and the bar then runs from -152 to 152.
    if (std::abs(Offset) > Bar->Max()) {
        const int reach = static_cast<int>(std::lround(std::abs(Offset) * 1.5));
        Bar->SetMax(reach);
        Bar->SetMin(-reach);
    }
    // Set after the widening, because a track bar holds its position inside its range and would
    // cut the offset short.
    Bar->SetPosition(Offset);
}

// A view of the gallery and the chart look the same from the same place.
bool SameView(TCustomChart* A, TCustomChart* B) {
    const TView3DOptions* a = A->View3DOptions();
    const TView3DOptions* b = B->View3DOptions();
    // These five values are the ones ChartGalleryPanel1ChangeChart copies, so a chart that has
    // just taken a view matches its cell. Zoom, offsets and perspective play no part: a zoomed
    // chart still matches.
    return A->View3D() == B->View3D() && a->Orthogonal() == b->Orthogonal() &&
           a->OrthoAngle() == b->OrthoAngle() && a->Rotation() == b->Rotation() &&
           a->Elevation() == b->Elevation();
}

} // namespace

TFormPlot3D::TFormPlot3D(TComponent* AOwner) : TForm(AOwner) {}

TFormPlot3D::~TFormPlot3D() {
    // OnDestroy is a handler of this form: it has to run while the form is still whole.
    BeforeDestruction();
}

TFormPlot3D* TFormPlot3D::Create(TComponent* AOwner, TCustomChart* Chart) {
    auto* form = NewForm<TFormPlot3D>(AOwner);
    form->TheChart = Chart;
    // Handed the form's own reference to the chart, which therefore has to be assigned first.
    GreyPageWhenGone(form, form->TheChart);
    return form;
}

void TFormPlot3D::FormCreate(TObject*) {
    SetAlign(alClient);
    // Makes RefreshEnabled bring the options page to the front while the flag is set.
    ShowOptionsFirst = true;
}

void TFormPlot3D::FormShow(TObject*) {
    if (TheChart)
        FillFrom3D();
}

void TFormPlot3D::FormDestroy(TObject*) {
    // The views are drawn plainly whatever the user chose for the series gallery; that choice is
    // the gallery's to keep, so the panel leaves with the value it came with.
    if (FViewsBuilt)
        ChartGalleryPanel1->SetSmooth(FGallerySmooth);
}

bool TFormPlot3D::IsTrue3D() const {
    return TheChart && TheChart->Canvas()->IsTrue3D();
}

void TFormPlot3D::FillFrom3D() {
    if (!TheChart)
        return;
    // Each assignment below can fire a change handler; the flag marks those changes as the form's
    // own and not the user's.
    TemporaryChange loading(Loading, true);
    CBView3d->SetChecked(TheChart->View3D());
    UD3D->SetPosition(TheChart->Chart3DPercent());
    CBClipPoints->SetChecked(TheChart->ClipPoints());
    const bool true3D = IsTrue3D();
    SBRotation->SetMin(0);
    SBRotation->SetFrequency(true3D ? 20 : 45);
    // The lower bound depends on the canvas: 0 when it draws true 3D, 270 otherwise. It is set
    // before the position, since with the bound still at 270 an elevation of 30 would be held at
    // 270.
    SBElevation->SetMin(true3D ? 0 : 270);
    SBElevation->SetFrequency(true3D ? 20 : 10);
    TView3DOptions* view = TheChart->View3DOptions();
    SBZoom->SetPosition(view->Zoom());
    CBOrthogonal->SetChecked(view->Orthogonal());
    SBRotation->SetPosition(view->Rotation());
    SBElevation->SetPosition(view->Elevation());
    // Offsets have no fixed limit, so the bar is widened when needed instead of the value being
    // cut.
    ReachOffset(SBHOffset, view->HorizOffset());
    ReachOffset(SBVOffset, view->VertOffset());
    CBZoomText->SetChecked(view->ZoomText());
    SBPerspec->SetPosition(view->Perspective());
    UDOrthoAngle->SetPosition(view->OrthoAngle());
    UDTextSize->SetPosition(view->FontZoom());
    // A track bar already at its place fires no change: its value label is set here.
    SBZoomChange(SBZoom);
    SBRotationChange(SBRotation);
    SBElevationChange(SBElevation);
    SBHOffsetChange(SBHOffset);
    SBVOffsetChange(SBVOffset);
    SBPerspecChange(SBPerspec);
    // Comes last because it may change the active page as well as what is enabled, and both should
    // find the controls filled.
    RefreshEnabled();
}

void TFormPlot3D::RefreshEnabled() {
    if (!TheChart)
        return;
    const bool true3D = IsTrue3D();
    // On a canvas without true 3D, a pie as the first active series rules out free rotation. A
    // chart with no active series gives null, which casts to null and leaves rotation allowed.
    AllowRotation = true3D || dynamic_cast<TPieSeries*>(TheChart->GetFirstActiveSeries()) == nullptr;
    if (ShowOptionsFirst && PageControl1->ActivePage() != Tab3D)
        PageControl1->SetActivePage(Tab3D);
    const bool view3D = TheChart->View3D();
    CBOrthogonal->SetEnabled(view3D && AllowRotation);
    // Without true 3D an orthogonal view has no elevation to set. Rotation needs this and the
    // orthogonal box enabled: for a pie in a non-orthogonal 3D view elevation is enabled, but the
    // box is not, so rotation stays off.
    SBElevation->SetEnabled(view3D && (true3D || !TheChart->View3DOptions()->Orthogonal()));
    SBRotation->SetEnabled(SBElevation->Enabled() && CBOrthogonal->Enabled());
    // The angle follows whether the box is enabled, not whether it is ticked, so it can be set
    // before switching to orthogonal.
    EOrthoAngle->SetEnabled(CBOrthogonal->Enabled());
    UDOrthoAngle->SetEnabled(CBOrthogonal->Enabled());
}

void TFormPlot3D::CBView3dClick(TObject*) {
    if (!CanWrite())
        return;
    TheChart->SetView3D(CBView3d->Checked());
    // Read back from the chart, so the switch has to be written first.
    RefreshEnabled();
}

void TFormPlot3D::SE3dChange(TObject*) {
    // A number being typed counts once its edit is left.
    if (CanWrite() && !SE3d->Modified())
        TheChart->SetChart3DPercent(UD3D->Position());
}

void TFormPlot3D::CBOrthogonalClick(TObject*) {
    if (!CanWrite())
        return;
    TheChart->View3DOptions()->SetOrthogonal(CBOrthogonal->Checked());
    // Elevation and rotation depend on this switch when the canvas is not true 3D.
    RefreshEnabled();
}

void TFormPlot3D::EOrthoAngleChange(TObject*) {
    if (CanWrite() && !EOrthoAngle->Modified())
        TheChart->View3DOptions()->SetOrthoAngle(UDOrthoAngle->Position());
}

// Shared by the six track bars: each handler passes its bar, its value label and the setter of the
// view option it drives.
void TFormPlot3D::TrackBarChanged(TTrackBar* Bar, TLabel* Value, void (TView3DOptions::*Set)(int),
                                  const char* Unit) {
    if (CanWrite())
        (TheChart->View3DOptions()->*Set)(Bar->Position());
    // Outside the test above, so the label follows the bar during a fill too; FillFrom3D relies on
    // this when it calls the handlers directly. A zoom of 100 reads "100%".
    Value->SetCaption(IntToStr(Bar->Position()) + Unit);
}

void TFormPlot3D::SBZoomChange(TObject*) {
    TrackBarChanged(SBZoom, LZoom, &TView3DOptions::SetZoom, "%");
}

void TFormPlot3D::SBRotationChange(TObject*) {
    TrackBarChanged(SBRotation, LRotation, &TView3DOptions::SetRotation);
}

void TFormPlot3D::SBElevationChange(TObject*) {
    TrackBarChanged(SBElevation, LElevation, &TView3DOptions::SetElevation);
}

void TFormPlot3D::SBHOffsetChange(TObject*) {
    TrackBarChanged(SBHOffset, LHOffset, &TView3DOptions::SetHorizOffset);
}

void TFormPlot3D::SBVOffsetChange(TObject*) {
    TrackBarChanged(SBVOffset, LVOffset, &TView3DOptions::SetVertOffset);
}

void TFormPlot3D::SBPerspecChange(TObject*) {
    TrackBarChanged(SBPerspec, LPerspec, &TView3DOptions::SetPerspective);
}

void TFormPlot3D::CBZoomTextClick(TObject*) {
    if (CanWrite())
        TheChart->View3DOptions()->SetZoomText(CBZoomText->Checked());
}

void TFormPlot3D::ETextSizeChange(TObject*) {
    if (CanWrite() && !ETextSize->Modified())
        TheChart->View3DOptions()->SetFontZoom(UDTextSize->Position());
}

void TFormPlot3D::TypedNumberExit(TObject* Sender) {
    // Serves the number edits of the page alike; the edit being left comes from Sender.
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && CanWrite())
        TakeTypedPosition(edit);
}

bool TFormPlot3D::CommitTypedNumbers() {
    // Names each number edit of the options page, so one added later must be listed here to be
    // taken on closing. With nothing to write, the answer is true.
    return !CanWrite() || CommitTypedPositions({SE3d, EOrthoAngle, ETextSize});
}

void TFormPlot3D::CBClipPointsClick(TObject*) {
    if (CanWrite())
        TheChart->SetClipPoints(CBClipPoints->Checked());
}

// ---- Views ----

void TFormPlot3D::PageControl1Change(TObject*) {
    if (PageControl1->ActivePage() != TabViews) {
        // A view picked in the gallery changed the chart without touching these controls, so they
        // are read afresh on the way back.
        FillFrom3D();
        return;
    }
    // Cells already there are kept, so later visits just look for the matching view again.
    if (ChartGalleryPanel1->Charts().Count() == 0)
        BuildViews();
    SelectMatchingView();
}

TGalleryChart* TFormPlot3D::AddView(const std::string& Caption, bool In3D) {
    TPlotSeriesTypes& types = PlotSeriesTypes();
    // Stands in when no series type is registered, so that a cell can still be made; otherwise the
    // first registered type is used.
    const TPlotSeriesType lineType;
    TGalleryChart* cell =
        ChartGalleryPanel1->CreateChart(types.Count() > 0 ? *types.SeriesTypeAt(0) : lineType);
    cell->BackWall()->SetTransparent(false);
    cell->Walls()->SetSize(5);
    cell->SeriesList()->ClearEverySeries();
    TStrings* title = cell->Title()->Text();
    if (title->Count() == 0)
        title->Add(Caption);
    else
        title->SetStrings(0, Caption);
    // Setup common to the three perspective views. The rotation, which tells them apart, is left
    // to the caller.
    if (In3D) {
        cell->SetView3D(true);
        cell->View3DOptions()->SetOrthogonal(false);
        // Tied to both vertical axes, the series gives the left and the right one a scale,
        // whichever side the view shows.
        for (int i = 0; i < cell->SeriesCount(); ++i)
            cell->SeriesAt(i)->SetVertAxis(aBothVertAxis);
        cell->View3DOptions()->SetElevation(360);
        cell->LeftAxis()->SetLabels(true);
    }
    return cell;
}

void TFormPlot3D::BuildViews() {
    TChartGalleryPanel* gallery = ChartGalleryPanel1;
    // Taken on the first build alone: a rebuild would find the false written below and lose the
    // user's setting, which FormDestroy has to put back.
    if (!FViewsBuilt)
        FGallerySmooth = gallery->Smooth();
    FViewsBuilt = true;
    gallery->SetSmooth(false);
    gallery->SetDisplaySub(false);
    gallery->SetFocusRotation(false);
    // Three columns by two rows hold the six views added below: the flat and the two orthogonal
    // ones, then the three perspective ones.
    gallery->SetNumCols(3);
    gallery->SetNumRows(2);

    TGalleryChart* cell = AddView(ChartText2D, false);
    cell->SetView3D(false);
    cell->LeftAxis()->SetLabels(true);

    cell = AddView(ChartTextOrthoRight, false);
    cell->View3DOptions()->SetOrthogonal(true);
    cell->LeftAxis()->SetLabels(true);

    // The left-hand orthogonal view needs more than its angle of 135: wall and series move to the
    // right side, so the axis stands where the depth leaves room.
    cell = AddView(ChartTextOrthoLeft, false);
    cell->View3DOptions()->SetOrthogonal(true);
    cell->LeftWall()->SetVisible(false);
    cell->RightWall()->SetVisible(true);
    for (int i = 0; i < cell->SeriesCount(); ++i)
        cell->SeriesAt(i)->SetVertAxis(aRightAxis);
    cell->RightAxis()->SetZPosition(0);
    cell->View3DOptions()->SetOrthoAngle(135);

    // Seen from the front, both side walls show.
    cell = AddView(ChartText3DFront, true);
    cell->LeftWall()->SetVisible(true);
    cell->RightWall()->SetVisible(true);
    cell->RightAxis()->SetZPosition(0);
    cell->View3DOptions()->SetRotation(360);

    // From here on one side wall is hidden, and the axis on that side goes to depth 100. This view
    // hides the right wall, and the next one mirrors it by hiding the left.
    cell = AddView(ChartText3DRight, true);
    cell->LeftWall()->SetVisible(true);
    cell->RightWall()->SetVisible(false);
    cell->RightAxis()->SetZPosition(100);
    cell->View3DOptions()->SetRotation(300);

    cell = AddView(ChartText3DLeft, true);
    cell->LeftWall()->SetVisible(false);
    cell->RightWall()->SetVisible(true);
    cell->RightAxis()->SetZPosition(0);
    cell->LeftAxis()->SetZPosition(100);
    cell->View3DOptions()->SetRotation(45);
}

void TFormPlot3D::SelectMatchingView() {
    if (!TheChart)
        return;
    TChartList& cells = ChartGalleryPanel1->Charts();
    // The first match wins. Should selecting it raise the change handler, the chart receives the
    // five values it already has, so its view stays the same.
    for (int i = 0; i < cells.Count(); ++i)
        if (SameView(cells.Chart(i), TheChart)) {
            ChartGalleryPanel1->SelectChart(cells.Chart(i));
            return;
        }
    // Looking at the views must not change the chart: with no view like it, none is picked.
    ChartGalleryPanel1->ClearSelection();
}

void TFormPlot3D::ChartGalleryPanel1ChangeChart(TObject*) {
    TGalleryChart* cell = ChartGalleryPanel1->SelectedChart();
    // The selection is empty after SelectMatchingView found no match and cleared it; the chart
    // then keeps its own view.
    if (!cell || !TheChart)
        return;
    // Takes over the viewpoint and leaves zoom, offsets, perspective and text size as the user set
    // them. The controls of the options page are not touched here; PageControl1Change refills
    // them.
    TheChart->SetView3D(cell->View3D());
    TView3DOptions* view = TheChart->View3DOptions();
    view->SetOrthogonal(cell->View3DOptions()->Orthogonal());
    view->SetOrthoAngle(cell->View3DOptions()->OrthoAngle());
    view->SetRotation(cell->View3DOptions()->Rotation());
    view->SetElevation(cell->View3DOptions()->Elevation());
}

} // namespace chart
