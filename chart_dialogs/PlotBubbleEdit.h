// The bubble series' editor on the series page's "Format" tab: the point symbol editor for the bubbles'
// symbol with the series' transparency; a bubble's size comes from its radius value, so neither the
// symbol's size nor its visibility is offered. Every change goes to the series at once.
#pragma once

#include "chart_dialogs/PlotPoEdi.h"

namespace plat {
class TEdit;
class TLabel;
class TUpDown;
} // namespace plat

namespace chart {

class TBubbleSeries;

class TBubbleSeriesEditor : public TSeriesPointerEditor {
    PLAT_CLASS(TBubbleSeriesEditor)
public:
    using TSeriesPointerEditor::TSeriesPointerEditor;

    // The layout adds to the pointer editor's, which is read first.
    void AfterConstruction() override;

    plat::TLabel* Label4 = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UDTransp = nullptr;

    void FormShow(plat::TObject* Sender);
    void Edit1Change(plat::TObject* Sender);
    bool CommitTypedNumbers() override;

    // The series whose pointer is edited, once shown.
    TBubbleSeries* Bubbles() const;

protected:
private:
    plat::TPersistentRef<TBubbleSeries> FBubbles;
    bool FLoading = false;
};

} // namespace chart
