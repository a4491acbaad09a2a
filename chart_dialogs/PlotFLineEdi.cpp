/*
 * Loads a fast-line series into the page's check boxes when the page is shown and writes each
 * click back to it. FormShow takes the series from the tag subject and sets FLoadingSeries while
 * it fills the controls. The check box handlers ask CanWrite first, so neither loading nor a click
 * without a series writes anything.
 */
#include "chart_dialogs/PlotFLineEdi.h"

#include "chart/Series.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TFastLineSeriesEditor, TPenDialog)

PLAT_PROPERTIES(TFastLineSeriesEditor) {
    using F = TFastLineSeriesEditor;
    props.Field("CBDrawAll", &F::CBDrawAll);
    props.Field("GBStair", &F::GBStair);
    props.Field("CBStairs", &F::CBStairs);
    props.Field("CBInvStairs", &F::CBInvStairs);
    props.Field("CBNulls", &F::CBNulls);
    props.Method("FormShow", &F::FormShow);
    props.Method("BColorClick", &F::BColorClick);
    props.Method("CBDrawAllClick", &F::CBDrawAllClick);
    props.Method("CBStairsClick", &F::CBStairsClick);
    props.Method("CBInvStairsClick", &F::CBInvStairsClick);
    props.Method("CBNullsClick", &F::CBNullsClick);
}

TFastLineSeriesEditor::TFastLineSeriesEditor(TComponent* AOwner) : TTagSubjectForm(AOwner) {}

void TFastLineSeriesEditor::FormShow(TObject* Sender) {
    FSeries = TagSubject<TFastLineSeries>();
    if (FSeries) {
        // Setting a check box may raise its click handler, which would write half-loaded settings
        // back to the series.
        TemporaryChange loading(FLoadingSeries, true);
        // The pen is handed over before the inherited FormShow runs, so the pen dialog finds it in
        // place.
        SetThePen(FSeries->LinePen());
        CBDrawAll->SetChecked(FSeries->DrawAllPoints());
        CBStairs->SetChecked(FSeries->Stairs());
        CBInvStairs->SetChecked(FSeries->InvertedStairs());
        // Inverting has a meaning just while stairs are drawn; CBStairsClick keeps the same rule.
        CBInvStairs->SetEnabled(FSeries->Stairs());
        CBNulls->SetChecked(FSeries->IgnoreNulls());
    }
    TPenDialog::FormShow(Sender);
}

void TFastLineSeriesEditor::BColorClick(TObject* Sender) {
    TPenDialog::BColorClick(Sender);
    // Runs after the inherited handler, so it is the pen's new colour that reaches the series.
    if (FSeries && ThePen())
        FSeries->SetSeriesColor(ThePen()->Color());
    CBStyle->Repaint();
}

void TFastLineSeriesEditor::CBDrawAllClick(TObject*) {
    if (CanWrite())
        FSeries->SetDrawAllPoints(CBDrawAll->Checked());
}

void TFastLineSeriesEditor::CBStairsClick(TObject*) {
    if (!CanWrite())
        return;
    FSeries->SetStairs(CBStairs->Checked());
    CBInvStairs->SetEnabled(CBStairs->Checked());
}

void TFastLineSeriesEditor::CBInvStairsClick(TObject*) {
    if (CanWrite())
        FSeries->SetInvertedStairs(CBInvStairs->Checked());
}

void TFastLineSeriesEditor::CBNullsClick(TObject*) {
    if (CanWrite())
        FSeries->SetIgnoreNulls(CBNulls->Checked());
}

} // namespace chart
