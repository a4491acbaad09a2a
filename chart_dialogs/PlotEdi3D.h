// The chart editor's "3D" page: the chart's 3D switch and depth, the view's zoom, rotation, elevation,
// offsets, perspective, orthogonal projection and text zoom, point clipping; and six ready-made views
// to pick from as small sample charts. Every control writes to the chart at once.
#pragma once

#include <string>

#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TCheckBox;
class TEdit;
class TLabel;
class TPageControl;
class TTabSheet;
class TTrackBar;
class TUpDown;
} // namespace plat

namespace chart {

class TChartGalleryPanel;
class TCustomChart;
class TGalleryChart;
class TView3DOptions;

class TFormPlot3D : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormPlot3D)
public:
    explicit TFormPlot3D(plat::TComponent* AOwner);
    ~TFormPlot3D() override;

    static TFormPlot3D* Create(plat::TComponent* AOwner, TCustomChart* Chart);

    // Which controls apply to the chart as it is now; the "Options" tab comes to the front. The chart
    // editor runs it whenever its "3D" tab becomes active.
    void RefreshEnabled();

    // Rotation is possible: a true 3D canvas, or a first active series that is not a pie.
    bool AllowRotation = false;
    // The chart the page edits; the page greys once it goes.
    plat::TPersistentRef<TCustomChart> TheChart;

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* Tab3D = nullptr;
    plat::TCheckBox* CBView3d = nullptr;
    plat::TLabel* L13 = nullptr;
    plat::TEdit* SE3d = nullptr;
    plat::TUpDown* UD3D = nullptr;
    plat::TCheckBox* CBOrthogonal = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TEdit* EOrthoAngle = nullptr;
    plat::TUpDown* UDOrthoAngle = nullptr;
    plat::TCheckBox* CBZoomText = nullptr;
    plat::TEdit* ETextSize = nullptr;
    plat::TUpDown* UDTextSize = nullptr;
    plat::TLabel* LTextSize = nullptr;
    plat::TCheckBox* CBClipPoints = nullptr;
    plat::TLabel* L4 = nullptr;
    plat::TTrackBar* SBZoom = nullptr;
    plat::TLabel* LZoom = nullptr;
    plat::TLabel* L35 = nullptr;
    plat::TTrackBar* SBRotation = nullptr;
    plat::TLabel* LRotation = nullptr;
    plat::TLabel* L36 = nullptr;
    plat::TTrackBar* SBElevation = nullptr;
    plat::TLabel* LElevation = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TTrackBar* SBHOffset = nullptr;
    plat::TLabel* LHOffset = nullptr;
    plat::TLabel* Label3 = nullptr;
    plat::TTrackBar* SBVOffset = nullptr;
    plat::TLabel* LVOffset = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TTrackBar* SBPerspec = nullptr;
    plat::TLabel* LPerspec = nullptr;
    plat::TTabSheet* TabViews = nullptr;
    TChartGalleryPanel* ChartGalleryPanel1 = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void PageControl1Change(plat::TObject* Sender);
    void CBView3dClick(plat::TObject* Sender);
    void SE3dChange(plat::TObject* Sender);
    void CBOrthogonalClick(plat::TObject* Sender);
    void EOrthoAngleChange(plat::TObject* Sender);
    void SBZoomChange(plat::TObject* Sender);
    void SBRotationChange(plat::TObject* Sender);
    void SBElevationChange(plat::TObject* Sender);
    void SBHOffsetChange(plat::TObject* Sender);
    void SBVOffsetChange(plat::TObject* Sender);
    void SBPerspecChange(plat::TObject* Sender);
    void CBZoomTextClick(plat::TObject* Sender);
    void ETextSizeChange(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);

    // What was typed into a number field and not yet taken counts now, as when its edit is left; false
    // (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;
    void CBClipPointsClick(plat::TObject* Sender);
    void ChartGalleryPanel1ChangeChart(plat::TObject* Sender);

private:
    // The up-down that steps one of the number fields.
    // A change of a control reaches the chart only when the user made it, not while the page fills.
    bool CanWrite() const { return TheChart != nullptr && !Loading; }
    bool IsTrue3D() const;
    // The view option a track bar sets, and its value shown beside it (also while the page fills).
    void TrackBarChanged(plat::TTrackBar* Bar, plat::TLabel* Value, void (TView3DOptions::*Set)(int),
                         const char* Unit = "");
    void FillFrom3D();
    void BuildViews();
    TGalleryChart* AddView(const std::string& Caption, bool In3D);
    void SelectMatchingView();

    bool Loading = false;
    // Set on create and never cleared: every refresh brings the "Options" tab to the front.
    bool ShowOptionsFirst = false;
    // The views were built; the gallery's smoothing was FGallerySmooth before.
    bool FViewsBuilt = false;
    bool FGallerySmooth = false;
};

} // namespace chart
