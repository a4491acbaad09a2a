// A whole program: a window with a chart and a button that opens the chart editor on it.
#include <cstdio>

#include "chart/Chart.h"
#include "chart/Series.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotEdit.h"
#include "platform/backend/DisplayError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/StandardClasses.h"

int main() {
    int code = 0;
    try {
        plat::Application->Initialize();
        plat::RegisterStandardClasses();
        chart::RegisterChartDialogClasses();
        plat::Application->SetTitle("First program");

        plat::TForm* form = nullptr;
        plat::Application->CreateForm(form);
        form->SetCaption("First program");
        form->SetBounds(100, 100, 640, 420);
        // The form passed here is the owner, so main deletes none of these components; SetParent
        // separately places the visible ones in the window.
        auto* chart = new chart::TChart(form);
        chart->SetParent(form);
        chart->SetAlign(plat::alClient);
        auto* series = new chart::TLineSeries(form);
        series->SetTitle("Intensity");
        // Twenty points with y running 0, 7, 3, 10, 6 and so on within 0 to 10; the pattern starts
        // over at x = 11, where 77 % 11 is 0.
        for (int i = 0; i < 20; ++i)
            series->AddXY(i, (i * 7) % 11);
        chart->AddSeries(series);
        auto* edit = new plat::TButton(form);
        edit->SetParent(form);
        edit->SetAlign(plat::alBottom);
        edit->SetCaption("Edit chart...");
        auto* editor = new chart::TChartEditor(form);
        editor->SetChart(chart);
        editor->SetTitle("Chart settings");
        // Captures the pointer by value, since the click comes later, while Run handles events.
        edit->OnClick = [editor](plat::TObject*) { editor->Execute(); };

        plat::Application->Run();
    } catch (const plat::EDisplayError& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        code = 1;
    }
    // Stands after the try block so that it runs both when Run returns and after a caught display
    // error.
    plat::DoneApplication();
    return code;
}
