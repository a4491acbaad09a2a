// The "Format" page of the series page for fast-line series: the pen editor working on the series' line
// pen, whose colour is the series colour, plus drawing every point, stairs and skipping null points.
// Every control writes to the series at once.
#pragma once

#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/TagSubjectForm.h"

namespace plat {
class TCheckBox;
class TGroupBox;
} // namespace plat

namespace chart {

class TFastLineSeries;

class TFastLineSeriesEditor : public TTagSubjectForm<TPenDialog> {
    PLAT_CLASS(TFastLineSeriesEditor)
public:
    explicit TFastLineSeriesEditor(plat::TComponent* AOwner);

    // The series handed, taken when the form was shown; null before.
    TFastLineSeries* Series() const { return FSeries.Get(); }

    plat::TCheckBox* CBDrawAll = nullptr;
    plat::TGroupBox* GBStair = nullptr;
    plat::TCheckBox* CBStairs = nullptr;
    plat::TCheckBox* CBInvStairs = nullptr;
    plat::TCheckBox* CBNulls = nullptr;

    void FormShow(plat::TObject* Sender);
    void BColorClick(plat::TObject* Sender);
    void CBDrawAllClick(plat::TObject* Sender);
    void CBStairsClick(plat::TObject* Sender);
    void CBInvStairsClick(plat::TObject* Sender);
    void CBNullsClick(plat::TObject* Sender);

private:
    bool CanWrite() const { return FSeries.Target() && !FLoadingSeries; }

    plat::TPersistentRef<TFastLineSeries> FSeries;
    bool FLoadingSeries = false;
};

} // namespace chart
