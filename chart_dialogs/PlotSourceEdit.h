// The base of the editors that fill a series from somewhere else: a choice of source at the top and an
// "&Apply" button. Nothing reaches the series before "&Apply"; leaving with changes pending asks whether
// to apply them.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TLabel;
class TPanel;
} // namespace plat

namespace chart {

class TChartSeries;
class TComboFlat;

class TBaseSourceEditor : public TTagSubjectForm<plat::TForm> {
    PLAT_CLASS(TBaseSourceEditor)
public:
    explicit TBaseSourceEditor(plat::TComponent* AOwner);

    // The series from the Tag when the form was shown; null once the series is freed.
    TChartSeries* EditedSeries() const { return FEditedSeries.Get(); }

    plat::TPanel* Pan = nullptr;
    plat::TLabel* LLabel = nullptr;
    TComboFlat* CBSources = nullptr;
    plat::TButton* BApply = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormCloseQuery(plat::TObject* Sender, bool& CanClose);
    void CBSourcesChange(plat::TObject* Sender);

protected:
    plat::TPersistentRef<TChartSeries> FEditedSeries;
};

} // namespace chart
