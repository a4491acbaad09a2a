// The gradient editor: visibility, direction, colours, balance and radial offset of one gradient, with
// named presets, a live preview and a gallery of the directions. It works on the gradient at once; as a
// dialog it puts the gradient back on Cancel, embedded in another editor every change is final. The
// gradient button shows a gradient as its sample and opens the editor for it.
#pragma once

#include <memory>

#include "chart/PlotCanvas.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotProcsPanel.h"
#include "chart_dialogs/TagSubjectForm.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TGroupBox;
class TLabel;
class TListBox;
class TPageControl;
class TPanel;
class TScrollBar;
class TTabSheet;
class TTrackBar;
} // namespace plat

namespace chart {

class TChartGalleryPanel;

// A panel that draws nothing but its back: its own gradient, border and shadow.
class TPreviewGradient : public TCustomPlotPanelExtended {
    PLAT_CLASS(TPreviewGradient)
public:
    using TCustomPlotPanelExtended::TCustomPlotPanelExtended;
    void DrawChart(const TRect& Rect) override;
};

class TPlotGradientEditor : public TTagSubjectForm<plat::TForm> {
    PLAT_CLASS(TPlotGradientEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;
    ~TPlotGradientEditor() override;

    // The editor as a page of another form: no OK and Cancel, every change final.
    static TPlotGradientEditor* CreateEmbedded(plat::TComponent* AOwner, TCustomPlotGradient* Gradient);

    virtual void RefreshControls();
    virtual void RefreshPreview();
    // Loads a gradient into the controls; a dialog keeps a copy of it for Cancel.
    virtual void SetGradient(TCustomPlotGradient* Gradient);

    TCustomPlotGradient* Gradient() const { return FGradient; }
    bool NoEndColor() const { return FNoEndColor; }
    void SetNoEndColor(bool Value) { FNoEndColor = Value; }
    bool Changed() const { return FChanged; }
    TPreviewGradient* Preview() const { return FPreview; }

    plat::TPanel* Panel2 = nullptr;
    plat::TCheckBox* CBVisible = nullptr;
    plat::TLabel* Label1 = nullptr;
    TComboFlat* CBDirection = nullptr;
    plat::TPanel* Panel1 = nullptr;
    plat::TButton* BOk = nullptr;
    plat::TButton* BCancel = nullptr;
    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabSheet3 = nullptr;
    plat::TListBox* Gallery = nullptr;
    plat::TTabSheet* TabSheet1 = nullptr;
    TButtonColor* BStart = nullptr;
    TButtonColor* BMid = nullptr;
    TButtonColor* BEnd = nullptr;
    plat::TButton* BSwap = nullptr;
    plat::TCheckBox* CBMid = nullptr;
    plat::TTabSheet* TabSheet2 = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TScrollBar* SBBalance = nullptr;
    plat::TLabel* LabelBalance = nullptr;
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TTrackBar* TrackBar1 = nullptr;
    plat::TLabel* LRadialX = nullptr;
    plat::TLabel* Label3 = nullptr;
    plat::TTrackBar* TrackBar2 = nullptr;
    plat::TLabel* LRadialY = nullptr;
    plat::TTabSheet* TabSheet4 = nullptr;
    TChartGalleryPanel* Directions = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void CBVisibleClick(plat::TObject* Sender);
    void CBDirectionChange(plat::TObject* Sender);
    void DirectionsChangeChart(plat::TObject* Sender);
    void BStartClick(plat::TObject* Sender);
    void BMidClick(plat::TObject* Sender);
    void BEndClick(plat::TObject* Sender);
    void CBMidClick(plat::TObject* Sender);
    void BSwapClick(plat::TObject* Sender);
    void SBBalanceChange(plat::TObject* Sender);
    void TrackBar1Change(plat::TObject* Sender);
    void TrackBar2Change(plat::TObject* Sender);
    void GalleryClick(plat::TObject* Sender);
    void BCancelClick(plat::TObject* Sender);

private:
    void BuildDirectionGallery();
    void RecolorDirections();
    void EnableControls();
    void EnableMiddleAndRadial();
    void ChangeDirection(TGradientDirection Direction);
    void ApplyPreset(int Number);

    std::unique_ptr<TCustomPlotGradient> FBackup;
    bool FChanged = false;
    bool FNoEndColor = false;
    bool FLoading = false;
    TPreviewGradient* FPreview = nullptr;
    // The gradient of some element, which may be freed while the editor shows.
    plat::TPersistentRef<TCustomPlotGradient> FGradient;
};

// A button that shows the attached gradient as its sample and opens the gradient editor for it.
class TButtonGradient : public TPlotButton {
    PLAT_CLASS(TButtonGradient)
public:
    using TPlotButton::TPlotButton;

    void AttachGradient(TPlotGradient* Gradient);
    TPlotGradient* AttachedGradient() const;
    // Passed to the editor: the gradient ends in a colour supplied elsewhere.
    bool NoEndColor() const { return FNoEndColor; }
    void SetNoEndColor(bool Value) { FNoEndColor = Value; }
    // The editor while it shows, else null.
    TPlotGradientEditor* Editor() const { return FEditor.Get(); }

    void Click() override;

protected:
    void DrawSymbol(TPlotCanvas& Canvas) override;

private:
    // The editor belongs to the button's form, which may free it while it shows.
    plat::TPersistentRef<TPlotGradientEditor> FEditor;
    bool FNoEndColor = false;
};

// A gradient editor made as a dialog of the owner's form, for the gradient.
TPlotGradientEditor* CreateGradientEditor(plat::TComponent* AOwner, TCustomPlotGradient* Gradient,
                                          bool NoEndColor, bool HideVisible);
// True when the editor was closed with OK on a gradient still there; Cancel leaves the gradient as it was.
bool ShowGradientEditor(plat::TComponent* AOwner, TCustomPlotGradient* Gradient, bool NoEndColor = false,
                        bool HideVisible = false);

} // namespace chart
