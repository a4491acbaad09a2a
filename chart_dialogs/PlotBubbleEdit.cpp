/*
 * Edits a bubble series' transparency on top of the inherited pointer editor: FormShow finds the
 * series and loads its value, and Edit1Change writes changes back.
 */
#include "chart_dialogs/PlotBubbleEdit.h"

#include "chart/PlotEngineMarks.h"
#include "chart/SeriesBubble.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/FormText.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TBubbleSeriesEditor, TSeriesPointerEditor)

PLAT_PROPERTIES(TBubbleSeriesEditor) {
    using F = TBubbleSeriesEditor;
    props.Field("Label4", &F::Label4);
    props.Field("Edit1", &F::Edit1);
    props.Field("UDTransp", &F::UDTransp);
    props.Method("FormShow", &F::FormShow);
    props.Method("Edit1Change", &F::Edit1Change);
}

void TBubbleSeriesEditor::AfterConstruction() {
    // Looked up under the base class's name; without such a resource this step is skipped.
    if (const std::string* base = FindFormResource(TSeriesPointerEditor::StaticClass().Name))
        ReadComponentFromText(*base, this);
    TSeriesPointerEditor::AfterConstruction();
}

void TBubbleSeriesEditor::FormShow(TObject* Sender) {
    TSeriesPointerEditor::FormShow(Sender);
    if (!Pointer())
        return;
    // Null for a series of another kind, which leaves the transparency handlers idle.
    FBubbles = dynamic_cast<TBubbleSeries*>(Pointer()->Series());
    if (FBubbles) {
        // Keeps an Edit1Change raised by this load from writing back to the series.
        TemporaryChange loading(FLoading, true);
        UDTransp->SetPosition(FBubbles->Transparency());
    }
    CBDrawPoint->SetVisible(false);
}

void TBubbleSeriesEditor::Edit1Change(TObject*) {
    // Text still marked as modified is left to CommitTypedNumbers.
    if (!FLoading && FBubbles && !Edit1->Modified())
        FBubbles->SetTransparency(UDTransp->Position());
}

bool TBubbleSeriesEditor::CommitTypedNumbers() {
    // A refusal by the base stops here, before Edit1 is committed; without a bubble series the
    // base's answer stands.
    return TSeriesPointerEditor::CommitTypedNumbers() && (!FBubbles || CommitTypedPositions({Edit1}));
}

TBubbleSeries* TBubbleSeriesEditor::Bubbles() const {
    return FBubbles.Get();
}

} // namespace chart
