// The print preview's sheet: where the paper and the chart land for client and page sizes, what a press
// takes hold of, how drags change the chart's print margins, the not-XOR margin lines and printing.
#include "chart_dialogs/PlotPreviewPanel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ExternalTool.h"
#include "chart/Chart.h"
#include "chart/PlotTools.h"
#include "platform/gfx/PixelLine.h"
#include "platform/gfx/PngImage.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"

using namespace plat;
using namespace chart;

namespace {

// The print queues a test machine offers; nothing is ever sent to them.
class TFakeQueues : public TPrintSpooler {
public:
    explicit TFakeQueues(std::vector<std::string> Names) : FNames(std::move(Names)) {}
    std::vector<std::string> Printers(int& defaultIndex) override {
        defaultIndex = FNames.empty() ? -1 : 0;
        return FNames;
    }
    void Submit(const TPrintJob&) override { throw EPrinter("no job leaves a test"); }

private:
    std::vector<std::string> FNames;
};

std::string ReadFile(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PreviewPanelTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    std::unique_ptr<TPrinter> SavedPrinter;
    TForm* Form = nullptr;
    TPlotPreviewPanel* Preview = nullptr;
    TChart* Chart = nullptr;

    void SetUp() override {
        UsePrinter({"Office"});
        Form = NewForm<TForm>(Application);
        Form->SetBounds(0, 0, 700, 560);
        Chart = new TChart(Form);
        Chart->SetParent(Form);
        Chart->SetBounds(0, 0, 400, 300);
        Chart->SetVisible(false);
        Preview = new TPlotPreviewPanel(Form);
        Preview->SetParent(Form);
        Preview->SetBounds(0, 0, 600, 500);
        Preview->SetBevelOuter(bvNone);
        Form->Show();
        Driver.Pump();
    }

    void TearDown() override {
        delete Form;
        SetPrinter(std::move(SavedPrinter));
    }

    // The program's printer becomes one with these queues (and the PDF file entry), A4 at 600 pixels
    // per inch, portrait.
    TPrinter* UsePrinter(std::vector<std::string> Queues) {
        auto printer = std::make_unique<TPrinter>(std::make_unique<TFakeQueues>(std::move(Queues)));
        TPrinter* p = printer.get();
        std::unique_ptr<TPrinter> old = SetPrinter(std::move(printer));
        if (!SavedPrinter)
            SavedPrinter = std::move(old);
        return p;
    }

    // Shows the chart on a drawn sheet with these print margins.
    void ShowChart(const TRect& Margins) {
        Chart->SetPrintProportional(false);
        Chart->SetPrintMargins(Margins);
        Preview->SetPanel(Chart);
        Driver.Render(Preview);
    }
    TPoint At(int X, int Y) { return TTestDriver::ScreenPoint(Preview, TPoint(X, Y)); }
};

TEST_F(PreviewPanelTest, SheetTakesThePageProportionsInsideTheClientArea) {
    struct TCase {
        int ClientW, ClientH;
        TPlotPreviewPanelOrientation Orientation;
        TRect Paper;
    };
    // A4 is 4961 by 7016 printer pixels. A client relatively wider than the page gets a sheet 80 % of
    // its height high, from 10 % down, centred across; a narrower one 80 % of its width; the tenths are
    // rounded to the even neighbour on halves (45 / 10 = 4.5 -> 4, 35 / 10 = 3.5 -> 4).
    const TCase cases[] = {
        {600, 500, ppoPortrait, TRect(158, 50, 441, 450)}, {600, 500, ppoLandscape, TRect(60, 80, 540, 419)},
        {300, 600, ppoPortrait, TRect(30, 130, 270, 469)}, {45, 600, ppoPortrait, TRect(4, 274, 40, 325)},
        {300, 35, ppoPortrait, TRect(140, 4, 160, 32)},    {0, 0, ppoPortrait, TRect(0, 0, 0, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.ClientW << " x " << c.ClientH << " orientation " << c.Orientation);
        Preview->SetBounds(0, 0, c.ClientW, c.ClientH);
        Preview->SetOrientation(c.Orientation);
        EXPECT_EQ(Preview->CalcPaperRect(), c.Paper);
        EXPECT_EQ(Printer()->Orientation(), c.Orientation == ppoLandscape ? poLandscape : poPortrait);
    }
}

TEST_F(PreviewPanelTest, WithoutAUsablePrinterTheSheetHasTheScreenProportions) {
    // No queue and the PDF file entry not chosen: the printer cannot tell its page.
    UsePrinter({});
    Preview->SetOrientation(ppoLandscape);
    Chart->SetPrintProportional(false);
    Chart->SetPrintMargins(TRect(10, 20, 30, 5));
    Preview->SetPanel(Chart);
    // 1920 x 1080 fitted to 600 x 500: 480 wide, 270 high.
    const TRect paper = Preview->CalcPaperRect();
    EXPECT_EQ(paper, TRect(60, 115, 540, 385));
    EXPECT_EQ(Preview->CalcChartRect(paper), TRect(60 + 48, 115 + 54, 540 - 144, 385 - 14));
}

TEST_F(PreviewPanelTest, APressTakesHoldOfCornerEdgeOrWholeChart) {
    ShowChart(TRect(20, 20, 20, 20));
    const TRect c = Preview->PreviewChartRect();
    const int midX = (c.Left + c.Right) / 2, midY = (c.Top + c.Bottom) / 2;
    struct TCase {
        int X, Y;
        bool AllowMove, AllowResize;
        TPreviewDragPart Part;
    };
    const TCase cases[] = {
        // Within 4 pixels of a corner a corner wins over the edges.
        {c.Left + 4, c.Top - 4, true, true, pdpTopLeft},
        {c.Right - 3, c.Top + 2, true, true, pdpTopRight},
        {c.Left, c.Bottom + 4, true, true, pdpBottomLeft},
        {c.Right + 1, c.Bottom - 1, true, true, pdpBottomRight},
        {c.Left - 4, midY, true, true, pdpLeft},
        {c.Right + 4, midY, true, true, pdpRight},
        {midX, c.Top, true, true, pdpTop},
        {midX, c.Bottom - 4, true, true, pdpBottom},
        // 5 pixels away is no longer near.
        {c.Left - 5, midY, true, true, pdpNone},
        // An edge is found along its whole line, also beside the chart.
        {c.Left, c.Bottom + 40, true, true, pdpLeft},
        {midX, midY, true, true, pdpMove},
        {midX, midY, false, true, pdpNone},
        {c.Left, midY, true, false, pdpNone},
        {midX, midY, true, false, pdpMove},
        {c.Left + 1, c.Top, false, false, pdpNone},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << t.X - c.Left << ", " << t.Y - c.Top << ") from the chart's top left, move "
                     << t.AllowMove << " resize " << t.AllowResize);
        Preview->SetAllowMove(t.AllowMove);
        Preview->SetAllowResize(t.AllowResize);
        EXPECT_EQ(Preview->HitTest(t.X, t.Y), t.Part);
    }
}

TEST_F(PreviewPanelTest, DraggingAnEdgeSetsThePrintMarginsAtEveryMove) {
    ShowChart(TRect(20, 20, 20, 20));
    Chart->SetPrintProportional(true);
    // A printer is installed, so the next drawing would make the margins proportional again; the drag
    // switches that off.
    const TRect p = Preview->PaperRect();
    const TRect c = Preview->PreviewChartRect();
    std::vector<TRect> reported;
    Preview->OnChangeMargins = [&](TObject* Sender, bool DisableProportional, const TRect& Margins) {
        EXPECT_EQ(Sender, Preview);
        EXPECT_TRUE(DisableProportional);
        reported.push_back(Margins);
    };
    const int midY = (c.Top + c.Bottom) / 2;
    const int w = p.Right - p.Left;
    Driver.Drag(At(c.Left, midY), At(p.Left + w / 10, midY), 3);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported.back().Left, 10);
    EXPECT_EQ(Chart->PrintMargins(), reported.back());
    EXPECT_FALSE(Chart->PrintProportional());
    EXPECT_EQ(Preview->DragPart(), pdpNone);
    Driver.Render(Preview);
    EXPECT_EQ(Preview->PreviewChartRect().Left, p.Left + w / 10);
}

TEST_F(PreviewPanelTest, MovingAgainstTheRightEdgeNarrowsAgainstTheLeftEdgeStops) {
    ShowChart(TRect(20, 20, 20, 20));
    const TRect p = Preview->PaperRect();
    const TRect c = Preview->PreviewChartRect();
    const int midX = (c.Left + c.Right) / 2, midY = (c.Top + c.Bottom) / 2;
    // Past the right edge: the right side stays at the sheet's edge, the left follows the mouse.
    Driver.Drag(At(midX, midY), At(midX + (p.Right - c.Right) + 30, midY), 2);
    Driver.Render(Preview);
    TRect moved = Preview->PreviewChartRect();
    EXPECT_EQ(moved.Right, p.Right);
    EXPECT_EQ(moved.Left, c.Left + (p.Right - c.Right) + 30);
    EXPECT_EQ(Chart->PrintMargins().Right, 0);
    // Far to the left: the chart stops at the left edge with the width it had.
    const TRect before = moved;
    const int x = (before.Left + before.Right) / 2;
    Driver.Drag(At(x, midY), At(x - (before.Left - p.Left) - 40, midY), 2);
    Driver.Render(Preview);
    moved = Preview->PreviewChartRect();
    EXPECT_EQ(moved.Left, p.Left);
    EXPECT_EQ(moved.Right - moved.Left, before.Right - before.Left);
}

TEST_F(PreviewPanelTest, ADragOnACollapsedSheetLeavesTheMarginsAlone) {
    ShowChart(TRect(12, 14, 16, 18));
    const TRect c = Preview->PreviewChartRect();
    bool reported = false;
    Preview->OnChangeMargins = [&](TObject*, bool, const TRect&) { reported = true; };
    Driver.Press(At(c.Left, c.Top));
    ASSERT_EQ(Preview->DragPart(), pdpTopLeft);
    // The window collapses to nothing across while the mouse is held: the sheet has no width, and its
    // one column is where the mouse goes next.
    Preview->SetBounds(0, 0, 0, 200);
    Driver.Render(Form);
    const TRect p = Preview->PaperRect();
    ASSERT_EQ(p.Left, p.Right);
    Driver.MoveTo(At(p.Left, p.Top));
    Driver.Release(At(p.Left, p.Top));
    EXPECT_EQ(Chart->PrintMargins(), TRect(12, 14, 16, 18));
    EXPECT_FALSE(reported);
}

TEST_F(PreviewPanelTest, ADraggedImageLooksAsTheSheetDrawnAfresh) {
    Chart->SetBounds(0, 0, 300, 200);
    Preview->SetDragImage(true);
    Preview->SetAsBitmap(true);
    ShowChart(TRect(20, 20, 20, 20));
    const TRect c = Preview->PreviewChartRect();
    const int midX = (c.Left + c.Right) / 2, midY = (c.Top + c.Bottom) / 2;
    Driver.Press(At(midX, midY));
    for (int step : {-25, -50, 15}) {
        SCOPED_TRACE(step);
        Driver.MoveTo(At(midX + step, midY + step / 5));
        auto dragged = Driver.Render(Preview);
        // Drawn from the margins, which are whole percentages of the sheet.
        ASSERT_NEAR(Preview->PreviewChartRect().Left, c.Left + step, 2);
        // The same sheet drawn from nothing.
        const TPreviewDragPart part = Preview->DragPart();
        Driver.Release(At(midX + step, midY + step / 5));
        Preview->Invalidate();
        auto fresh = Driver.Render(Preview);
        for (int y = 0; y < Preview->Height(); ++y)
            for (int x = 0; x < Preview->Width(); ++x)
                ASSERT_EQ(TTestDriver::PixelOf(*dragged, x, y), TTestDriver::PixelOf(*fresh, x, y))
                    << x << ", " << y;
        ASSERT_EQ(part, pdpMove);
        Driver.Press(At(midX + step, midY + step / 5));
    }
    Driver.Release(At(midX, midY));
}

TEST_F(PreviewPanelTest, MarginLinesDrawnTwiceLeaveTheSheetAsItWas) {
    ShowChart(TRect(20, 20, 20, 20));
    auto before = Driver.Render(Preview);
    Preview->DrawMarginLines();
    auto once = Driver.Render(Preview);
    const TRect c = Preview->PreviewChartRect();
    const TRect p = Preview->PaperRect();
    // The lines are drawn on the sheet as it stands: they vanish from where they were.
    int changed = 0;
    for (int y = p.Top + 1; y < p.Bottom; ++y)
        changed += TTestDriver::PixelOf(*before, c.Left - 1, y) != TTestDriver::PixelOf(*once, c.Left - 1, y);
    EXPECT_GT(changed, (p.Bottom - p.Top) / 4);
    Preview->DrawMarginLines();
    auto twice = Driver.Render(Preview);
    for (int y = 0; y < Preview->Height(); ++y)
        for (int x = 0; x < Preview->Width(); ++x)
            ASSERT_EQ(TTestDriver::PixelOf(*twice, x, y), TTestDriver::PixelOf(*before, x, y))
                << x << ", " << y;
}

TEST_F(PreviewPanelTest, PrintsTheChartsIntoAPdfFile) {
    TPrinter* printer = UsePrinter({});
    printer->SetPrinterIndex(printer->Printers()->IndexOf(PdfFilePrinterName));
    const std::string file = TestOutputDir("chart-dialogs") + "/preview-panel-print.pdf";
    printer->SetFileName(file);
    std::remove(file.c_str());
    Chart->SetName("PrintedChart");
    ShowChart(TRect(20, 20, 20, 20));
    Preview->SetOrientation(ppoLandscape);
    int afterDraw = 0;
    Preview->OnAfterDraw = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Preview);
        EXPECT_TRUE(Printer()->Printing()) << "fired while the job is still open";
        ++afterDraw;
    };
    for (bool asBitmap : {false, true}) {
        Preview->SetAsBitmap(asBitmap);
        afterDraw = 0;
        Preview->Print();
        EXPECT_EQ(afterDraw, 1);
        const std::string pdf = ReadFile(file);
        ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
        EXPECT_NE(pdf.find("PrintedChart"), std::string::npos) << "the job is titled after the chart";
        EXPECT_EQ(printer->Orientation(), poLandscape);
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }
}

// The box of the pixels of one colour in a picture, empty when there are none.
TRect InkBox(const TPixelImage& Image, TColor Colour, const TRect& Within) {
    TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = std::max(0, Within.Top); y < std::min(Image.Height, Within.Bottom); ++y)
        for (int x = std::max(0, Within.Left); x < std::min(Image.Width, Within.Right); ++x)
            if (PixelToColor(Image.At(x, y) & 0x00FFFFFF) == Colour) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.Left == INT32_MAX ? TRect() : box;
}

std::string Describe(const TRect& R) {
    return "(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) +
           ", " + std::to_string(R.Bottom) + ")";
}

// A printed annotation sits on the chart where the chart on screen has it, grown with the chart: the
// printed page, rasterised by another program, has its text inside the chart's printed rectangle, in
// the chart's corner at any print resolution.
TEST_F(PreviewPanelTest, PrintedAnnotationSitsOnTheChartAtItsScale) {
    const std::string pdftoppm = testtool::FindProgram("pdftoppm");
    if (pdftoppm.empty())
        SKIP_WITHOUT_TOOL("pdftoppm (poppler-utils) is not installed");
    TPrinter* printer = UsePrinter({});
    printer->SetPrinterIndex(printer->Printers()->IndexOf(PdfFilePrinterName));
    const std::string dir = TestOutputDir("chart-dialogs");
    Chart->Legend()->SetVisible(false);
    Chart->Title()->SetVisible(false);
    auto* note = new TAnnotationTool(Chart);
    note->SetParentChart(Chart);
    note->SetText("Peak");
    note->Shape()->Font()->SetColor(clRed);
    note->Shape()->Font()->SetSize(14);
    note->SetPosition(ppRightBottom);
    const TRect onScreen = note->Geometry().Rect;
    // Margins that keep the chart's shape, so that its text keeps its size against the chart.
    ShowChart(Chart->ProportionalPrintMargins());
    struct TCase {
        const char* Name;
        bool AsBitmap;
        int Resolution;
    };
    const TCase cases[] = {{"drawn", false, 0}, {"bitmap", true, 0}, {"drawn-larger", false, -50}};
    constexpr int kDpi = 60; // a tenth of the printer's pixels
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string name = std::string("print-annotation-") + c.Name;
        printer->SetFileName(dir + "/" + name + ".pdf");
        Preview->SetAsBitmap(c.AsBitmap);
        Chart->SetPrintResolution(c.Resolution);
        Preview->Print();
        const std::string command = "'" + pdftoppm + "' -r " + std::to_string(kDpi) + " -png -singlefile '" +
                                    dir + "/" + name + ".pdf' '" + dir + "/" + name + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        TPngImage png;
        ASSERT_NO_THROW(png.LoadFromFile(dir + "/" + name + ".png"));
        const TPixelImage& page = png.Image();

        const TRect area = Chart->PrinterPageArea();
        const double toPage = double(page.Width) / printer->PageWidth();
        const TRect printed(RoundToInt(area.Left * toPage), RoundToInt(area.Top * toPage),
                            RoundToInt(area.Right * toPage), RoundToInt(area.Bottom * toPage));
        // The chart is laid out at its size grown by the resolution's percentage, then fitted to the area.
        const int lw = Chart->Width() - MulDiv(Chart->Width(), c.Resolution, 100);
        const int lh = Chart->Height() - MulDiv(Chart->Height(), c.Resolution, 100);
        const double sx = double(printed.Width()) / lw, sy = double(printed.Height()) / lh;
        // The box keeps 6 pixels from the chart's right and bottom edges.
        const TRect box(printed.Left + RoundToInt((lw - 6 - onScreen.Width()) * sx),
                        printed.Top + RoundToInt((lh - 6 - onScreen.Height()) * sy),
                        printed.Left + RoundToInt((lw - 6) * sx), printed.Top + RoundToInt((lh - 6) * sy));
        const TRect ink = InkBox(page, clRed, TRect(0, 0, page.Width, page.Height));
        ASSERT_FALSE(ink.IsEmpty()) << "no annotation on the page";
        const std::string where = "box " + Describe(box) + " ink " + Describe(ink);
        EXPECT_GE(ink.Left, box.Left - 1) << where;
        EXPECT_GE(ink.Top, box.Top - 1) << where;
        EXPECT_LE(ink.Right, box.Right + 1) << where;
        EXPECT_LE(ink.Bottom, box.Bottom + 1) << where;
        EXPECT_NEAR(ink.Left, box.Left + 4 * sx, 2) << where;
        EXPECT_GT(ink.Height(), box.Height() / 2) << where;
        // The chart's back is left unpainted on paper, also when the chart goes as a picture.
        const TPoint middle((printed.Left + printed.Right) / 2, (printed.Top + printed.Bottom) / 2);
        EXPECT_EQ(PixelToColor(page.At(middle.X, middle.Y) & 0x00FFFFFF), clWhite);
    }
}

TEST_F(PreviewPanelTest, AChartThatGoesAwayLeavesTheSheetEmpty) {
    ShowChart(TRect(20, 20, 20, 20));
    delete Chart;
    Chart = nullptr;
    EXPECT_EQ(Preview->Panel(), nullptr);
    Driver.Render(Preview);
    EXPECT_EQ(Preview->PreviewChartRect(), Preview->CalcChartRect(Preview->PaperRect()));
    const TRect p = Preview->PaperRect();
    const int w = p.Right - p.Left;
    EXPECT_EQ(Preview->PreviewChartRect().Left - p.Left, MulDiv(15, w, 100));
}

} // namespace
