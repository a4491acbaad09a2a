// The editors that take their subject from their Tag at show, one row each: how the editor is made, the
// component it edits (made in a chart, or a chart of its own on a form), the object it is handed (that
// component or a part of it) and what it holds once shown.
#pragma once

#include <cstdint>
#include <functional>

#include "chart/Chart.h"
#include "chart/PlotFunctions.h"
#include "chart/PlotSelectorTool.h"
#include "chart/PlotTools.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesArrow.h"
#include "chart/SeriesBar.h"
#include "chart/SeriesGantt.h"
#include "chart/SeriesPie.h"
#include "chart/SeriesShape.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "chart_dialogs/PlotAreaEdit.h"
#include "chart_dialogs/PlotArrowEdi.h"
#include "chart_dialogs/PlotBarEdit.h"
#include "chart_dialogs/PlotBaseFuncEdit.h"
#include "chart_dialogs/PlotCircledEdit.h"
#include "chart_dialogs/PlotCustEdit.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotFLineEdi.h"
#include "chart_dialogs/PlotGanttEdi.h"
#include "chart_dialogs/PlotPieEdit.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/PlotSelectorToolEditor.h"
#include "chart_dialogs/PlotShapeEdi.h"
#include "chart_dialogs/PlotSourceEdit.h"
#include "chart_dialogs/PlotStackBarEdit.h"
#include "chart_dialogs/PlotSymbolEditor.h"
#include "chart_dialogs/TagSubjectForm.h"
#include "platform/ui/Form.h"

namespace tag_editors {

using plat::TComponent;
using plat::TCustomForm;
using plat::TObject;

// One row drives an editor through a whole round: Make builds the form, MakeOwner builds a
// component, Subject picks from that component the object to hand over, and Held reads back what
// the form ended up with. The callables of a row belong together: Subject may cast its argument to
// the class that the same row's MakeOwner creates, so never mix them between rows.
struct TTagEditor {
    // Also becomes the parameter name of a GoogleTest case, so it must be unique in the table and
    // use only letters, digits and underscores.
    const char* Editor;
    // Cannot identify a row: BarSeries, LineSeries and PieSeries each stand in two.
    const char* What;
    std::function<TCustomForm*()> Make;
    // Makes the component that goes: in Chart, or a chart of its own on Form.
    std::function<TComponent*(plat::TForm* Form, chart::TChart* Chart)> MakeOwner;
    // May return a part of the component, which is not to be freed by itself: a caller ends the
    // subject's life by freeing the component.
    std::function<TObject*(TComponent*)> Subject;
    // The tests take null to mean that the form holds no subject.
    std::function<TObject*(TCustomForm&)> Held;
};

// The form is made without an owner, so whoever calls the result must delete it.
template <class TEditor> std::function<TCustomForm*()> Editor() {
    return [] { return plat::NewForm<TEditor>(nullptr); };
}

// Each call of the result makes a new series, owned by Form and added to Chart, which must not be
// null.
template <class TSeries> std::function<TComponent*(plat::TForm*, chart::TChart*)> SeriesOwner() {
    return [](plat::TForm* Form, chart::TChart* Chart) -> TComponent* {
        auto* series = new TSeries(Form);
        // Gives the points (0,3), (1,4), (2,3) and (3,4), so the series is not empty when an
        // editor opens on it.
        for (int i = 0; i < 4; ++i)
            series->AddXY(i, 3 + i % 2);
        Chart->AddSeries(series);
        return series;
    };
}

template <class TTool> std::function<TComponent*(plat::TForm*, chart::TChart*)> ToolOwner() {
    return [](plat::TForm* Form, chart::TChart* Chart) -> TComponent* {
        auto* tool = new TTool(Form);
        tool->SetParentChart(Chart);
        return tool;
    };
}

// Has the signature of MakeOwner but ignores the chart passed in, so freeing what it returns
// leaves the caller's chart alone.
inline TComponent* ChartOwner(plat::TForm* Form, chart::TChart*) {
    auto* chart = new chart::TChart(Form);
    chart->SetParent(Form);
    chart->SetBounds(0, 0, 200, 150);
    return chart;
}

inline TObject* Itself(TComponent* Owner) {
    return Owner;
}

// TEditor is deduced from the member pointer, so for an inherited getter it is the base class that
// declares it. TResult must be a complete type for its pointer to convert to TObject*.
template <class TEditor, class TResult>
std::function<TObject*(TCustomForm&)> Holds(TResult* (TEditor::*Get)() const) {
    // The cast is to a reference: a form of the wrong class throws std::bad_cast instead of
    // yielding a null that would pass for "holds nothing". The outer parentheses are needed
    // because a call binds tighter than .* does.
    return [Get](TCustomForm& form) -> TObject* { return (dynamic_cast<TEditor&>(form).*Get)(); };
}

// TagForms keeps references to these rows in its lambdas, so the table must outlive the tests. In
// the PlotGradientEditor row, SeriesOwner makes a TBarSeries, Subject casts the component back to
// that class and returns its Gradient(), and Held asks the editor for its gradient. The
// BaseFunctionEditor row makes a function owned by Form and leaves the chart untouched.
inline const TTagEditor kTagEditors[] = {
    {"StackBarSeriesEditor", "BarSeries", Editor<chart::TStackBarSeriesEditor>(),
     SeriesOwner<chart::TBarSeries>(), Itself, Holds(&chart::TStackBarSeriesEditor::Series)},
    {"BarSeriesEditor", "BarSeries", Editor<chart::TBarSeriesEditor>(), SeriesOwner<chart::TBarSeries>(),
     Itself, Holds(&chart::TBarSeriesEditor::Series)},
    {"CustomSeriesEditor", "LineSeries", Editor<chart::TCustomSeriesEditor>(),
     SeriesOwner<chart::TLineSeries>(), Itself, Holds(&chart::TCustomSeriesEditor::Series)},
    {"AreaSeriesEditor", "AreaSeries", Editor<chart::TAreaSeriesEditor>(), SeriesOwner<chart::TAreaSeries>(),
     Itself, Holds(&chart::TAreaSeriesEditor::Series)},
    {"ArrowSeriesEditor", "ArrowSeries", Editor<chart::TArrowSeriesEditor>(),
     SeriesOwner<chart::TArrowSeries>(), Itself, Holds(&chart::TArrowSeriesEditor::Arrows)},
    {"GanttSeriesEditor", "GanttSeries", Editor<chart::TGanttSeriesEditor>(),
     SeriesOwner<chart::TGanttSeries>(), Itself, Holds(&chart::TGanttSeriesEditor::Gantt)},
    {"PieSeriesEditor", "PieSeries", Editor<chart::TPieSeriesEditor>(), SeriesOwner<chart::TPieSeries>(),
     Itself, Holds(&chart::TPieSeriesEditor::Pie)},
    {"CircledSeriesEditor", "PieSeries", Editor<chart::TCircledSeriesEditor>(),
     SeriesOwner<chart::TPieSeries>(), Itself, Holds(&chart::TCircledSeriesEditor::Circled)},
    {"FastLineSeriesEditor", "FastLineSeries", Editor<chart::TFastLineSeriesEditor>(),
     SeriesOwner<chart::TFastLineSeries>(), Itself, Holds(&chart::TFastLineSeriesEditor::Series)},
    {"ChartShapeEditor", "ShapeSeries", Editor<chart::TChartShapeEditor>(), SeriesOwner<chart::TChartShape>(),
     Itself, Holds(&chart::TChartShapeEditor::Shape)},
    {"BaseSourceEditor", "LineSeries", Editor<chart::TBaseSourceEditor>(), SeriesOwner<chart::TLineSeries>(),
     Itself, Holds(&chart::TBaseSourceEditor::EditedSeries)},
    {"SeriesPointerEditor", "PointSeries", Editor<::TSeriesPointerEditor>(),
     SeriesOwner<chart::TPointSeries>(), Itself, Holds(&::TSeriesPointerEditor::Pointer)},
    {"PlotGradientEditor", "BarGradient", Editor<chart::TPlotGradientEditor>(),
     SeriesOwner<chart::TBarSeries>(),
     [](TComponent* Owner) -> TObject* { return static_cast<chart::TBarSeries*>(Owner)->Gradient(); },
     Holds(&chart::TPlotGradientEditor::Gradient)},
    {"SymbolEditor", "LegendSymbol", Editor<chart::TSymbolEditor>(), ChartOwner,
     [](TComponent* Owner) -> TObject* { return static_cast<chart::TChart*>(Owner)->Legend()->Symbol(); },
     Holds(&chart::TSymbolEditor::TheSymbol)},
    {"SelectorToolEditor", "SelectorTool", Editor<::TSelectorToolEditor>(), ToolOwner<chart::TSelectorTool>(),
     Itself, Holds(&::TSelectorToolEditor::Tool)},
    {"AnnotationToolEdit", "AnnotationTool", Editor<::TAnnotationToolEdit>(),
     ToolOwner<chart::TAnnotationTool>(), Itself, Holds(&::TAnnotationToolEdit::Tool)},
    {"BaseFunctionEditor", "AddFunction", Editor<chart::TBaseFunctionEditor>(),
     [](plat::TForm* Form, chart::TChart*) -> TComponent* { return new chart::TAddPlotFunction(Form); },
     Itself, Holds(&chart::TBaseFunctionEditor::TheFunction)},
};

// Hands Editor its subject as a program would: by SetSubject.
inline void HandAsAProgramWould(TCustomForm& Editor, TObject* Subject) {
    chart::HandSubject(&Editor, Subject);
}

} // namespace tag_editors
