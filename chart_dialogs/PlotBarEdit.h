// The "Format" page of the series page for bar series: the bars' shape, border, pattern, colour,
// gradient, tick lines, bevel and dark 3D sides, and on a second sheet their width, offset, depth, side
// margins and mark position. How the bar series of a chart share their place is edited on a "Stack" page
// beside it. Every control writes to the series at once.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPageControl;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonColor;
class TButtonPen;
class TComboFlat;
class TCustomBarSeries;

class TBarSeriesEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TBarSeriesEditor)
public:
    explicit TBarSeriesEditor(plat::TComponent* AOwner);
    ~TBarSeriesEditor() override;

    // The series handed, taken when the form was shown; null before.
    TCustomBarSeries* Series() const;
    // The editor of the "Stack" page, or null.
    plat::TCustomForm* StackForm() const { return FStackForm.Get(); }

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabSheet1 = nullptr;
    plat::TLabel* LStyle = nullptr;
    TComboFlat* CBBarStyle = nullptr;
    TButtonPen* BBarPen = nullptr;
    plat::TButton* BBarBrush = nullptr;
    plat::TGroupBox* GroupBox2 = nullptr;
    plat::TCheckBox* CBColorEach = nullptr;
    TButtonColor* BBarColor = nullptr;
    plat::TButton* BGradient = nullptr;
    TButtonPen* BTickLines = nullptr;
    plat::TLabel* LBevel = nullptr;
    plat::TEdit* EBevel = nullptr;
    plat::TUpDown* UDBevel = nullptr;
    plat::TCheckBox* CBDarkBar = nullptr;
    plat::TTabSheet* TabSheet2 = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* SEBarwidth = nullptr;
    plat::TUpDown* UDBarWidth = nullptr;
    plat::TLabel* Label3 = nullptr;
    plat::TEdit* SEBarOffset = nullptr;
    plat::TUpDown* UDBarOffset = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UDDepth = nullptr;
    plat::TCheckBox* CBBarSideMargins = nullptr;
    plat::TCheckBox* CBMarksAutoPosition = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void CBBarStyleChange(plat::TObject* Sender);
    void BBarBrushClick(plat::TObject* Sender);
    void CBColorEachClick(plat::TObject* Sender);
    void CBDarkBarClick(plat::TObject* Sender);
    void BGradientClick(plat::TObject* Sender);
    void EBevelChange(plat::TObject* Sender);
    void SEBarwidthChange(plat::TObject* Sender);
    void SEBarOffsetChange(plat::TObject* Sender);
    void Edit1Change(plat::TObject* Sender);
    void CBBarSideMarginsClick(plat::TObject* Sender);
    void CBMarksAutoPositionClick(plat::TObject* Sender);
    // A typed bevel, width, offset or depth counts when its edit is left; other text is refused with a
    // message.
    void TypedNumberExit(plat::TObject* Sender);
    bool CommitTypedNumbers() override;

private:
    // The handlers act on the user's changes only: not before a series is shown, nor while the controls
    // are filled from it (an up-down clamps what it shows, which must not be written back).
    bool CanWrite() const { return FSeries.Target() && !FBusy; }
    // The gradient is drawn by the rectangle styles only, the bevel by the bevel style only.
    void EnableStyleControls();
    void EnableColor();

    plat::TPersistentRef<plat::TCustomForm> FStackForm;
    plat::TPersistentRef<TCustomBarSeries> FSeries;
    bool FBusy = false;
    bool FStackAdded = false;
};

} // namespace chart
