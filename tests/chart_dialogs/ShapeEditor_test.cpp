#include "chart_dialogs/PlotCustomShapeEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartLegend.h"
#include "chart/PlotCanvasButtons.h"
#include "chart_dialogs/PlotBrushDlg.h"
#include "chart_dialogs/PlotEdiFont.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/PageHost.h"

using namespace plat;
using namespace chart;

namespace {

// A host form with a page of its own and a chart whose legend box is the shape edited.
class ShapeEditorTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    TPageHost Page{"Host", 290, 240};
    TForm* Host = Page.Form;
    TPageControl* Pages = Page.Pages;
    TTabSheet* HostPage = Page.Sheet;
    chart::TChart* Chart = nullptr;

    void SetUp() override {
        RegisterStandardClasses();
        Host->SetCaption("Legend");
        Chart = new chart::TChart(Host);
    }

    TPlotCustomShape* Shape() { return Chart->Legend(); }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < Pages->PageCount(); ++i)
            captions.push_back(Pages->Pages(i)->Caption());
        return captions;
    }
};

TEST_F(ShapeEditorTest, PagesMoveToTheHostAndStillEditTheShape) {
    TFormPlotShape* editor = InsertShapeEditorTabs(Pages, Shape());
    Driver.Pump();
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Host", "Format", "Text", "Gradient", "Shadow"}));
    EXPECT_EQ(Pages->ActivePage(), HostPage);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(editor->Owner(), Host);

    Pages->SetActivePage(editor->TabFormat);
    Driver.Pump();
    Driver.Click(editor->CBRound);
    EXPECT_EQ(Shape()->ShapeStyle(), chart::fosRoundRectangle);
    Driver.Click(editor->CBTransparent);
    EXPECT_TRUE(Shape()->Transparent());
    TypeInto(Driver, editor->EShadowTransp, "35");
    EXPECT_EQ(Shape()->Transparency(), 35);

    // The pages of the embedded editors edit the shape's gradient, font and shadow.
    EXPECT_EQ(editor->GradientEditor()->Gradient(), Shape()->Gradient());
    Pages->SetActivePage(editor->TabGradient);
    Driver.Pump();
    Driver.Click(editor->GradientEditor()->CBVisible);
    EXPECT_TRUE(Shape()->Gradient()->Visible());
    EXPECT_EQ(editor->FontEditor()->EditedFont(), Shape()->Font());
    EXPECT_EQ(editor->ShadowEditor()->Shadow(), Shape()->Shadow());
    Pages->SetActivePage(editor->TabShadow);
    Driver.Pump();
    TypeInto(Driver, editor->ShadowEditor()->Edit1, "11");
    EXPECT_EQ(Shape()->Shadow()->HorizSize(), 11);

    // The pattern button edits the shape's brush.
    Pages->SetActivePage(editor->TabFormat);
    Driver.AnswerNextModal([this](TCustomForm& form) {
        auto& brush = dynamic_cast<TBrushDialog&>(form);
        EXPECT_EQ(brush.TheBrush, Shape()->Brush());
        brush.LStyle->SetItemIndex(bsDiagCross);
        brush.LStyleClick(&brush);
        Driver.ClickButton(&form, "OK");
    });
    Driver.Click(editor->Button6);
    EXPECT_EQ(Shape()->Brush()->Style(), bsDiagCross);
}

TEST_F(ShapeEditorTest, BevelSizeIsEnabledOnlyWithABevel) {
    Shape()->SetBevel(bvNone);
    TFormPlotShape* editor = InsertShapeEditorTabs(Pages, Shape());
    Pages->SetActivePage(editor->TabFormat);
    Driver.Pump();
    EXPECT_FALSE(editor->EBevWidth->Enabled());
    EXPECT_FALSE(editor->UDBevW->Enabled());

    struct {
        const char* Item;
        TBevelCut Bevel;
        bool SizeEnabled;
    } const steps[] = {{"Raised", bvRaised, true}, {"None", bvNone, false}, {"Lowered", bvLowered, true}};
    for (const auto& step : steps) {
        editor->CBBevel->SetFocus();
        editor->CBBevel->SetItemIndex(editor->CBBevel->Items()->IndexOf(step.Item));
        editor->CBBevelChange(editor->CBBevel);
        EXPECT_EQ(Shape()->Bevel(), step.Bevel) << step.Item;
        EXPECT_EQ(editor->EBevWidth->Enabled(), step.SizeEnabled) << step.Item;
        EXPECT_EQ(editor->UDBevW->Enabled(), step.SizeEnabled) << step.Item;
    }
    TypeInto(Driver, editor->EBevWidth, "6");
    EXPECT_EQ(Shape()->BevelWidth(), 6);
}

TEST_F(ShapeEditorTest, LoadingAShapeWritesNothingBack) {
    TFormPlotShape* editor = InsertShapeEditorTabs(Pages, nullptr);
    Driver.Pump();
    // Values the up-downs cannot show: loading must leave them as they are.
    Shape()->SetBevel(bvLowered);
    Shape()->SetBevelWidth(250);
    Shape()->Shadow()->SetHorizSize(1800);
    Shape()->Font()->SetInterCharSize(-300);
    editor->SetShape(Shape());
    Driver.Pump();
    EXPECT_EQ(Shape()->BevelWidth(), 250);
    EXPECT_EQ(Shape()->Shadow()->HorizSize(), 1800);
    EXPECT_EQ(Shape()->Font()->InterCharSize(), -300);
}

TEST_F(ShapeEditorTest, ShownAsItsOwnFormInAParent) {
    Shape()->SetBevel(bvRaised);
    Shape()->SetBevelWidth(3);
    Shape()->SetColor(clYellow);
    HostPage->SetCaption("Shape");
    TFormPlotShape* editor = CreateShapeEditor(Host, Shape(), HostPage);
    Driver.Pump();
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->PC1->ActivePage(), editor->TabFormat);
    EXPECT_EQ(editor->CBBevel->ItemIndex(), static_cast<int>(bvRaised));
    EXPECT_EQ(editor->UDBevW->Position(), 3);
    EXPECT_EQ(editor->BBackColor->SymbolColor(), clYellow);

    // A host's own "visible" box and colour button reach the shape through the published handlers.
    auto* visible = new TCheckBox(Host);
    visible->SetChecked(false);
    editor->CBVisibleChecked(visible);
    EXPECT_FALSE(Shape()->Visible());
    editor->CBTransparent->SetChecked(true);
    editor->BColorClick(editor->BBackColor);
    EXPECT_FALSE(editor->CBTransparent->Checked());
    TTestDriver::SavePng(*Driver.Render(Host), TestOutputDir("chart-dialogs") + "/shape-editor.png");
}

} // namespace
