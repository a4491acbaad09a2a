// The line, fast-line, area and bar editors on the chart editor's series page: the page finds each by
// the name its series class gives, and the tabs each adds ("Point", "Gradient", "Stack") stand in their
// place, edit the series shown and go when another series is shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SeriesPageFixture.h"
#include "chart/Chart.h"
#include "chart/PlotConst.h"
#include "chart/Series.h"
#include "chart/SeriesArea.h"
#include "chart/SeriesBar.h"
#include "chart_dialogs/ChartDialogsClasses.h"
#include "chart_dialogs/PlotAreaEdit.h"
#include "chart_dialogs/PlotBarEdit.h"
#include "chart_dialogs/PlotCustEdit.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotEdiSeri.h"
#include "chart_dialogs/PlotFLineEdi.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/PlotStackBarEdit.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/StandardClasses.h"

using namespace plat;
using namespace chart;

namespace {

// Runs the series page over one chart that holds a line, a fast-line, an area and a bar series,
// and checks which editor and tabs the page carries after each switch. SetUp builds the series and
// fills the page's combo; a test then shows a series with Open, finds a tab by its caption and the
// form on it by its class, and works the form's controls against the series. A tab or form found
// this way belongs to the series shown at that moment, so it has to be looked up again after the
// next Open.
class SeriesPageTypeEditors : public SeriesPageFixture {
protected:
    SeriesPageTypeEditors() : SeriesPageFixture(440, 340) {}
    void SetUp() override {
        SeriesPageFixture::SetUp();
        // The base fixture registers only the standard controls. The type editors are created by
        // class name, so their classes have to be known before the first Open.
        RegisterChartDialogClasses();
        Chart->SetView3D(false);
        Line = AddSeries<TLineSeries>("Line");
        Fast = AddSeries<TFastLineSeries>("Fast");
        Area = AddSeries<TAreaSeries>("Area");
        Bar = AddSeries<TBarSeries>("Bar");
        // Embed copies the chart's series into the combo once, so it comes after the four are
        // added. A series added later has to be put into the combo by the test itself.
        Embed();
    }

    // Hidden tabs are left out, and the order is that of the pages.
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < Page->PageSeries->PageCount(); ++i)
            if (Page->PageSeries->Pages(i)->TabVisible())
                captions.push_back(Page->PageSeries->Pages(i)->Caption());
        return captions;
    }
    // The captions up to "General": the type editor's own tabs.
    std::vector<std::string> TypeTabs() const {
        std::vector<std::string> captions = Captions();
        // Cutting the list also ends the loop: with Format, Point, General, Marks the resize at i
        // = 2 leaves two captions, and i = 3 is past the end. Without a "General" tab the whole
        // list comes back.
        for (size_t i = 0; i < captions.size(); ++i)
            if (captions[i] == "General")
                captions.resize(i);
        return captions;
    }

    // Looks only at the sheet's direct children and gives the first that is a T or derived from
    // it, or null.
    template <class T> T* FormOn(TTabSheet* Sheet) const {
        for (int i = 0; i < Sheet->ControlCount(); ++i)
            if (auto* form = dynamic_cast<T*>(Sheet->Controls(i)))
                return form;
        return nullptr;
    }
    // Unlike Captions this also finds a hidden tab, so a null result means that no page has the
    // caption at all.
    TTabSheet* Tab(const std::string& Caption) const {
        for (int i = 0; i < Page->PageSeries->PageCount(); ++i)
            if (Page->PageSeries->Pages(i)->Caption() == Caption)
                return Page->PageSeries->Pages(i);
        return nullptr;
    }

    void Save(const std::string& Name) {
        TTestDriver::SavePng(*Driver.Render(Host),
                             TestOutputDir("chart-editor/pages") + "/editors1-" + Name + ".png");
    }

    TLineSeries* Line = nullptr;
    TFastLineSeries* Fast = nullptr;
    TAreaSeries* Area = nullptr;
    TBarSeries* Bar = nullptr;
};

TEST_F(SeriesPageTypeEditors, EachSeriesGetsItsEditorAndItsOwnTabs) {
    using TTabs = std::vector<std::string>;
    struct TCase {
        TChartSeries* Series;
        const TClassInfo& Editor;
        TTabs Tabs;
    };
    // Neighbouring rows name different series, so each Open has to replace the editor and tabs of
    // the row before.
    const TCase cases[] = {
        {Line, TCustomSeriesEditor::StaticClass(), TTabs{"Format", ChartTextPoint}},
        {Fast, TFastLineSeriesEditor::StaticClass(), TTabs{"Format"}},
        {Area, TAreaSeriesEditor::StaticClass(),
         TTabs{"Format", ChartTextPoint, ChartTextSubGalleryGradient}},
        {Bar, TBarSeriesEditor::StaticClass(), TTabs{"Format", ChartTextSubGalleryStack}},
        // Back again: the tabs of the series shown before are gone, none doubled.
        {Area, TAreaSeriesEditor::StaticClass(),
         TTabs{"Format", ChartTextPoint, ChartTextSubGalleryGradient}},
        {Line, TCustomSeriesEditor::StaticClass(), TTabs{"Format", ChartTextPoint}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Series->Title());
        Open(c.Series);
        // More than one control would mean that the previous editor is still on the sheet, and
        // Controls(0) below could then be the wrong one.
        ASSERT_EQ(Page->TheTabSheet->ControlCount(), 1);
        TControl* editor = Page->TheTabSheet->Controls(0);
        // Comparing the addresses of the class records asks for exactly this class; a dynamic_cast
        // would also accept a derived editor.
        EXPECT_EQ(&editor->ClassType(), &c.Editor);
        EXPECT_EQ(reinterpret_cast<TObject*>(editor->Tag()), c.Series);
        EXPECT_EQ(TypeTabs(), c.Tabs);
    }
}

TEST_F(SeriesPageTypeEditors, PointTabEditsTheSeriesSymbols) {
    Open(Line);
    TTabSheet* tab = Tab(ChartTextPoint);
    ASSERT_NE(tab, nullptr);
    auto* point = FormOn<TSeriesPointerEditor>(tab);
    ASSERT_NE(point, nullptr);
    // The form stands on the tab, but the page owns it and the line editor refers to the same
    // form.
    EXPECT_EQ(point->Owner(), Page);
    EXPECT_EQ(FormOn<TCustomSeriesEditor>(Page->TheTabSheet)->PointForm(), point);
    Page->PageSeries->SetActivePage(tab);
    Driver.Pump();
    EXPECT_EQ(point->Pointer(), Line->Pointer());
    // The starting state is read rather than assumed, so the click only has to flip it.
    const bool visible = Line->Pointer()->Visible();
    Driver.Click(point->CBDrawPoint);
    EXPECT_NE(Line->Pointer()->Visible(), visible);
    Save("line-point");
}

TEST_F(SeriesPageTypeEditors, GradientTabOfAnAreaEditsItsGradientWithoutOkAndCancel) {
    Open(Area);
    TTabSheet* tab = Tab(ChartTextSubGalleryGradient);
    ASSERT_NE(tab, nullptr);
    // Format is page 0 and Point is page 1, which makes Gradient page 2.
    EXPECT_EQ(tab->PageIndex(), 2) << "right after the Point tab";
    auto* gradient = FormOn<TPlotGradientEditor>(tab);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(FormOn<TAreaSeriesEditor>(Page->TheTabSheet)->GradientForm(), gradient);
    EXPECT_EQ(gradient->Gradient(), Area->Gradient());
    EXPECT_FALSE(gradient->BOk->Visible());
    EXPECT_FALSE(gradient->BCancel->Visible());
    Page->PageSeries->SetActivePage(tab);
    Driver.Pump();
    Driver.Click(gradient->CBVisible);
    // There is no OK to confirm the change, so the click alone has to reach the area's gradient.
    EXPECT_TRUE(Area->Gradient()->Visible());
    Save("area-gradient");
}

TEST_F(SeriesPageTypeEditors, StackTabOfABarEditsTheSeriesAndGoesWithIt) {
    auto* other = AddSeries<TBarSeries>("Other bar");
    // The combo was filled in SetUp, before this series existed.
    Page->CBSeries->Items()->AddObject(other->Title(), other);
    Open(Bar);
    TTabSheet* tab = Tab(ChartTextSubGalleryStack);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->PageIndex(), 1);
    auto* stack = FormOn<TStackBarSeriesEditor>(tab);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(FormOn<TBarSeriesEditor>(Page->TheTabSheet)->StackForm(), stack);
    Page->PageSeries->SetActivePage(tab);
    Driver.Pump();
    EXPECT_EQ(stack->Series(), Bar);
    // The enumeration value serves as the button index, so the radio buttons have to stay in the
    // order of the enumeration.
    Driver.Click(stack->RGMultiBar->Buttons(mbStacked));
    EXPECT_EQ(Bar->MultiBar(), mbStacked);
    // Stacking holds for the bar series of the chart together: setting it through one bar changes
    // the other too.
    EXPECT_EQ(other->MultiBar(), mbStacked);
    Save("bar-stack");

    // Another bar series: a Stack tab of its own, the active tab kept.
    Open(other);
    EXPECT_EQ(TypeTabs(), (std::vector<std::string>{"Format", ChartTextSubGalleryStack}));
    EXPECT_EQ(Page->PageSeries->ActivePage()->Caption(), ChartTextSubGalleryStack);
    // The earlier tab and stack pointers belong to the first bar's editor, so the form is looked
    // up afresh on the active page.
    EXPECT_EQ(FormOn<TStackBarSeriesEditor>(Page->PageSeries->ActivePage())->Series(), other);
}

TEST_F(SeriesPageTypeEditors, RemovingTheShownAreaFreesItsEditorAndTabs) {
    Open(Area);
    ASSERT_NE(Tab(ChartTextSubGalleryGradient), nullptr);
    const int index = Page->CBSeries->Items()->IndexOfObject(Area);
    Page->CBSeries->Items()->Delete(index);
    // The index of the line is looked up after the deletion, because removing an item shifts those
    // behind it. The combo already points at the line when the area is freed, and the page has to
    // move there without a call to Open.
    Page->CBSeries->SetItemIndex(Page->CBSeries->Items()->IndexOfObject(Line));
    Area->Free();
    Area = nullptr;
    Driver.Pump();
    EXPECT_EQ(Page->EditedSeries, Line);
    EXPECT_EQ(TypeTabs(), (std::vector<std::string>{"Format", ChartTextPoint}));
    EXPECT_EQ(Tab(ChartTextSubGalleryGradient), nullptr);
}

} // namespace
