// The chart window's analysis commands (the "Toolbox" toolbar) and its result area.
#include <algorithm>
#include <cmath>
#include <ranges>
#include <vector>

#include "analysis/ChartReport.h"
#include "analysis/FrameAccess.h"
#include "analysis/UnitChart.h"
#include "analysis/UnitIntegral.h"
#include "analysis/UnitIntegralOptions.h"
#include "analysis/UnitMath.h"
#include "analysis/UnitMovingAvSettings.h"
#include "analysis/UnitPeakSettings.h"
#include "analysis/UnitSGFilter.h"
#include "analysis/UnitSGFilterParams.h"
#include "chart/Chart.h"
#include "chart/PlotLisB.h"
#include "chart/Series.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/RichEdit.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxSpin.h"

using namespace plat;
using namespace chart;
using namespace analysis;

// ---- Helpers ----

TChartSeries* TfmChart::SelectedCurrentFrame() {
    // Null both when nothing is selected in the list and when there is no current frame, so a
    // caller needs only one null test. Commands built on it then end silently, without a message.
    return ChartListBox1->HasSelection() ? CurrentFrame() : nullptr;
}

// The counter moves here, at the moment a frame is really made. Commands therefore call this last,
// after the dialog and every refusal, so a cancelled command neither uses up a number nor leaves
// an empty frame in the chart.
TLineSeries* TfmChart::AddComputedFrame(const std::string& Title) {
    ++FNextFrameNumber;
    return NewFrame(Title);
}

// Writes the frame's name in the colour of its curve. Dialogs are shared between calls, so this
// has to run before each showing, or the label would still name the frame of an earlier command.
void TfmChart::ShowFrameTitle(TLabel* Label, TChartSeries* Frame) {
    Label->SetCaption(Frame->Title());
    Label->Font()->SetColor(Frame->SeriesColor());
}

// Shows an error box with OK as its one button: Instruction is the headline, Content the reason.
// It does not stop the command, so the caller has to return by itself.
void TfmChart::RefuseCommand(const std::string& Instruction, const std::string& Content) {
    ShowMessageDialog("ERROR", Instruction, ui::CommonButtonBit(ui::cbOK), ui::tiError, Content);
}

// Takes the number formats from the axes, x from the bottom one and y from the left one, so
// figures in a report read like those on the chart. The order in the braces decides which format
// goes to which value.
TReportFormats TfmChart::ReportFormats() const {
    return {Chart1->BottomAxis()->AxisValuesFormat(), Chart1->LeftAxis()->AxisValuesFormat()};
}

void TfmChart::AddResultSeparator() {
    // The namespace has to be spelled out: inside the class the plain name finds this method
    // itself, which hides the free function of the same name. The same holds for AddResultLine
    // below.
    analysis::AddResultSeparator(*re_result);
}

void TfmChart::AddResultLine(const std::string& Text, TColor Color, TFontStyles Style) {
    analysis::AddResultLine(*re_result, Text, Color, Style);
}

// Heads the block with the frame's title and colour, so reports on several frames in the one
// result area can be matched to their curves.
void TfmChart::AddReport(TChartSeries* Frame, const TReportLines& Lines) {
    AddResultBlock(*re_result, Frame->Title(), Frame->SeriesColor(), Lines);
}

// ---- Commands that add a frame ----

// Each command holds the window and the frames it works on by links across its dialog: a program's
// timer may free either while the dialog shows, and then the command computes nothing.

void TfmChart::btn_movingaverageClick(TObject*) {
    const TPersistentRef<TChartSeries> current(SelectedCurrentFrame());
    if (!current)
        return;
    const TPersistentRef<TfmChart> self(this);
    const TPersistentRef<Tfmmovingavsettings> dialog(SharedDialog<Tfmmovingavsettings>());
    ShowFrameTitle(dialog->lb_sampletitle, current);
    dialog->ed_samplename->SetTextProp(ProposedTitle());
    // Both links must be passed here, because the code below uses the window and the frame without
    // testing them again. Anything but mrOk ends the command before a frame is made.
    if (ModalRun(dialog, self, current) != mrOk)
        return;
    // The name is taken as typed, also empty; the width, inside its range, as the dialog let it pass.
    const std::string title = dialog->ed_samplename->Text();
    const int m = dialog->ed_smoothpxlcnt->Value();
    // Turns the count m from the dialog into an odd width, which has a middle point: m = 3 gives 2
    // * 3 + 1 = 7 points, and m = 0 would give 1, the point alone.
    MovingAverage(current, AddComputedFrame(title), 2 * m + 1);
}

void TfmChart::btn_sgfilterClick(TObject*) {
    const TPersistentRef<TChartSeries> current(SelectedCurrentFrame());
    if (!current)
        return;
    const TPersistentRef<TfmChart> self(this);
    const TPersistentRef<TfmSGFilterParams> dialog(SharedDialog<TfmSGFilterParams>());
    ShowFrameTitle(dialog->lb_sampletitle, current);
    dialog->ed_samplename->SetTextProp(ProposedTitle());
    // The dialog needs the number of points before it shows, since it judges by it whether the
    // parameters fit this frame.
    dialog->SetFramePoints(static_cast<int64_t>(frame::YOf(current).size()));
    if (ModalRun(dialog, self, current) != mrOk)
        return;
    // Parameters the filter cannot compute on this frame were refused by the dialog: a frame made
    // from them would hold zeros that look like a result.
    const std::string title = dialog->ed_samplename->Text();
    const int nl = dialog->ed_nl->IntegerValue();
    const int nr = dialog->ed_nr->IntegerValue();
    const int ld = dialog->ed_ld->IntegerValue();
    const int m = dialog->ed_m->IntegerValue();
    // The filter takes m before ld, the reverse of the order in which they are read above. All
    // four are int, so the compiler would not notice a swap.
    SavGolFilter(current, AddComputedFrame(title), nl, nr, m, ld);
}

namespace {

using TFrameLinks = std::vector<TPersistentRef<TChartSeries>>;

// Builds one link per frame, in the same order. It has to be called before a dialog shows, while
// the plain pointers are still known to be good.
TFrameLinks LinksTo(const std::vector<TChartSeries*>& Frames) {
    return TFrameLinks(Frames.begin(), Frames.end());
}

// The frames as the links hold them; empty when any of them went, as a command on fewer frames than
// the user chose would give another result.
std::vector<TChartSeries*> HeldFrames(const TFrameLinks& Links) {
    // A link whose frame was freed tests as null, and one such link is enough to give up the whole
    // set.
    if (std::ranges::any_of(Links, [](const TPersistentRef<TChartSeries>& f) { return !f; }))
        return {};
    // Keeps the order of the links, as a subtraction, unlike a sum, can depend on which frame
    // comes first.
    std::vector<TChartSeries*> frames;
    for (const TPersistentRef<TChartSeries>& f : Links)
        frames.push_back(f);
    return frames;
}

} // namespace

void TfmChart::btn_addframesClick(TObject*) {
    const TFrameLinks frames = LinksTo(SelectedFrames());
    // Two frames are the least that can be combined. The check also gives an empty result of
    // HeldFrames a single meaning below: a frame was lost, not that none was chosen.
    if (frames.size() < 2)
        return;
    const TPersistentRef<TfmChart> self(this);
    std::string title = ProposedTitle();
    // AskTitle gets the proposed title and changes it in place through the captured reference.
    // Just the window is passed to be watched; the frames are many and are tested by HeldFrames
    // afterwards.
    if (!ModalRun([&] { return AskTitle(title); }, self))
        return;
    // The frames are tested before AddComputedFrame runs, so losing one during the dialog leaves
    // no empty frame behind and uses up no number.
    if (const std::vector<TChartSeries*> held = HeldFrames(frames); !held.empty())
        AddFrames(held, AddComputedFrame(title));
}

void TfmChart::btn_subtractframesClick(TObject*) {
    const TFrameLinks frames = LinksTo(SelectedFrames());
    if (frames.size() < 2)
        return;
    const TPersistentRef<TfmChart> self(this);
    std::string title = ProposedTitle();
    bool onlyPositive = false;
    // The lambda fills both title and onlyPositive. They are locals of this method, which is fine
    // because ModalRun returns only after the dialog is done with them.
    if (!ModalRun([&] { return AskTitleAndPositive(title, onlyPositive); }, self))
        return;
    if (const std::vector<TChartSeries*> held = HeldFrames(frames); !held.empty())
        SubtractFrames(held, AddComputedFrame(title), onlyPositive);
}

void TfmChart::btn_averageframesClick(TObject*) {
    const TFrameLinks frames = LinksTo(SelectedFrames());
    if (frames.size() < 2)
        return;
    const TPersistentRef<TfmChart> self(this);
    std::string title = ProposedTitle();
    if (!ModalRun([&] { return AskTitle(title); }, self))
        return;
    if (const std::vector<TChartSeries*> held = HeldFrames(frames); !held.empty())
        AverageFrames(held, AddComputedFrame(title));
}

void TfmChart::btn_addconstantClick(TObject*) {
    const TPersistentRef<TChartSeries> current(SelectedCurrentFrame());
    if (!current)
        return;
    const TPersistentRef<TfmChart> self(this);
    std::string title = ProposedTitle();
    double c = 0;
    // Here one frame is worked on, so its link goes to ModalRun together with the window's, and no
    // HeldFrames step is needed afterwards.
    if (!ModalRun([&] { return AskTitleAndConstant(title, c); }, self, current))
        return;
    AddConstant(current, AddComputedFrame(title), c);
}

void TfmChart::btn_subtractconstantClick(TObject*) {
    const TPersistentRef<TChartSeries> current(SelectedCurrentFrame());
    if (!current)
        return;
    const TPersistentRef<TfmChart> self(this);
    std::string title = ProposedTitle();
    bool onlyPositive = false;
    double c = 0;
    if (!ModalRun([&] { return AskTitleConstantAndPositive(title, onlyPositive, c); }, self, current))
        return;
    SubtractConstant(current, AddComputedFrame(title), onlyPositive, c);
}

void TfmChart::btn_multiplyconstantClick(TObject*) {
    const TPersistentRef<TChartSeries> current(SelectedCurrentFrame());
    if (!current)
        return;
    const TPersistentRef<TfmChart> self(this);
    std::string title = ProposedTitle();
    double c = 0;
    if (!ModalRun([&] { return AskTitleAndConstant(title, c); }, self, current))
        return;
    MultiplyConstant(current, AddComputedFrame(title), c);
}

void TfmChart::btn_divideconstantClick(TObject*) {
    const TPersistentRef<TChartSeries> current(SelectedCurrentFrame());
    if (!current)
        return;
    const TPersistentRef<TfmChart> self(this);
    std::string title = ProposedTitle();
    double c = 0;
    if (!ModalRun([&] { return AskTitleAndConstant(title, c); }, self, current))
        return;
    // Refused before the frame exists: an empty frame left behind would only confuse, and the frame
    // number stays for the next try.
    if (c == 0) {
        // A negative zero compares equal to 0 and is refused as well.
        RefuseCommand("Unable to divide the Frame", "The constant is 0: division by zero");
        return;
    }
    DivideConstant(current, AddComputedFrame(title), c);
}

void TfmChart::btn_derivativeClick(TObject*) {
    // Works on the current frame even when the list has no selection, unlike the other commands on
    // one frame, which go through SelectedCurrentFrame.
    const TPersistentRef<TChartSeries> current(CurrentFrame());
    if (!current)
        return;
    // The step comes from the frame's first and last x; a frame that gives none (no points, one point,
    // equal ends, or values that are not numbers) cannot be differentiated, so say so before asking for
    // a title.
    const double h = DerivativeStep(current);
    // Both tests are needed: 0 is a finite number, while infinity and NaN are not equal to 0. A
    // negative step passes.
    if (h == 0 || !std::isfinite(h)) {
        RefuseCommand("Unable to differentiate the Frame",
                      "The first and last x of the frame give no step to differentiate with");
        return;
    }
    const TPersistentRef<TfmChart> self(this);
    std::string title = ProposedTitle();
    if (!ModalRun([&] { return AskTitle(title); }, self, current))
        return;
    DerivativeFrame(current, AddComputedFrame(title), h);
}

// ---- Commands that report ----

void TfmChart::btn_findpeaksClick(TObject*) {
    const TPersistentRef<TChartSeries> current(SelectedCurrentFrame());
    if (!current)
        return;
    const TPersistentRef<TfmChart> self(this);
    const TPersistentRef<TfmPeakSettings> dialog(SharedDialog<TfmPeakSettings>());
    ShowFrameTitle(dialog->lb_sampletitle, current);
    if (ModalRun(dialog, self, current) != mrOk)
        return;
    // The settings are copied out of the dialog only after OK, so a cancelled dialog leaves the
    // peaks already found on the frame as they are.
    PeakSettings settings;
    settings.Threshold = dialog->ed_threshold->FloatValue();
    settings.MinPeak = dialog->ed_minpeak->FloatValue();
    settings.MinDistance = dialog->ed_minpeakdistance->FloatValue();
    settings.WantedCount = dialog->ed_nopeaks->IntegerValue();
    settings.Highest = dialog->cb_highestpeaks->Checked();
    TPeaksObject* peaks = PeaksOf(current);
    if (!peaks)
        return;
    // The search puts its result into the frame's own peaks object, which is read back below for
    // the report. The frame is repainted so the chart shows the new peaks.
    FindPeaks(current, settings, peaks);
    current->Repaint();

    const auto x = frame::XOf(current);
    const auto y = frame::YOf(current);
    std::vector<TReportPeak> found;
    for (int k = 0; k < peaks->PeakCount(); ++k) {
        // The peaks are indices into the frame's points. The cast turns a negative one into a huge
        // unsigned number, so the single test against the size drops it as well as one past the
        // end: -1 fails just like x.size().
        const size_t i = static_cast<size_t>(peaks->PeakAt(k));
        if (i < x.size())
            found.push_back({x[i], y[i]});
    }
    // With no peaks found the report is still written, from an empty list, so the user sees that
    // the command ran.
    AddReport(current, PeaksReport(found, ReportFormats()));
}

void TfmChart::btn_stddeviationClick(TObject*) {
    // A plain pointer is enough here and in the RMS command, as no dialog runs between fetching
    // the frame and using it.
    TChartSeries* current = SelectedCurrentFrame();
    int start = 0, end = 0;
    double xStart = 0, xEnd = 0;
    // A frame without points has no range to report on.
    if (!current || !GetRangeIndices(start, end, xStart, xEnd))
        return;
    double deviation = 0, mean = 0, maximum = 0, minimum = 0;
    // Results come back through the last four arguments in the order deviation, mean, maximum,
    // minimum, while the report takes maximum, minimum, mean, deviation. All are double, so a
    // mix-up would compile.
    SeriesStatistics(current, start, end, deviation, mean, maximum, minimum);
    AddReport(current, DeviationReport(xStart, xEnd, maximum, minimum, mean, deviation, ReportFormats()));
}

void TfmChart::btn_rmsClick(TObject*) {
    TChartSeries* current = SelectedCurrentFrame();
    int start = 0, end = 0;
    double xStart = 0, xEnd = 0;
    if (!current || !GetRangeIndices(start, end, xStart, xEnd))
        return;
    // The indices select the points to compute on, while the x values serve to name the range in
    // the report.
    AddReport(current, RmsReport(xStart, xEnd, SeriesRms(current, start, end), ReportFormats()));
}

void TfmChart::btn_integralClick(TObject*) {
    const TPersistentRef<TChartSeries> current(SelectedCurrentFrame());
    double xStart = 0, xEnd = 0;
    if (!current || !GetRangeX(xStart, xEnd))
        return;
    const TPersistentRef<TfmChart> self(this);
    const TPersistentRef<TfmIntegralOptions> dialog(SharedDialog<TfmIntegralOptions>());
    ShowFrameTitle(dialog->lb_sampletitle, current);
    const std::string exponent = IntToStr(FXMultiplier);
    dialog->lb_multiplier->SetCaption("x1E" + exponent);
    // The edits show x divided by a power of ten. With FXMultiplier = 3 the text "1E3" gives p =
    // 1000, so an x of 2500 shows as 2.5; with -3 it is "1E-3", and 0.002 shows as 2.
    const double p = StrToFloat("1E" + exponent);
    dialog->ed_xstart->SetFloatValue(xStart / p);
    dialog->ed_xend->SetFloatValue(xEnd / p);
    // The dialog gets the frame's x values along with p, as it has to compare them with limits
    // typed in scaled units.
    dialog->SetFrameRange(frame::XOf(current), p);
    if (ModalRun(dialog, self, current) != mrOk)
        return;
    // The frame's values as they are now: they may have changed while the dialog showed.
    const auto x = frame::XOf(current);
    // Read after the dialog on purpose. The emptiness test that follows must stay ahead of front()
    // and back(), which are undefined on an empty range.
    const auto y = frame::YOf(current);
    if (x.empty())
        return;
    // The dialog refused an x beyond the frame; what is left is the rounding of the edits' decimals.
    const auto [low, high] = std::minmax(x.front(), x.back());
    // Scales back to the frame's units, then clamps. If an end at 1234.5678 were shown as 1.235
    // with p = 1000, it would come back as 1235 and be pulled to 1234.5678. Sorting the ends with
    // minmax keeps this valid for x running downwards, since clamp needs low <= high.
    xStart = std::clamp(dialog->ed_xstart->FloatValue() * p, low, high);
    xEnd = std::clamp(dialog->ed_xend->FloatValue() * p, low, high);
    const double eps = dialog->ed_stepsize->FloatValue();
    // Both rules run on the same limits and step, each with its own status. A failure of one does
    // not stop the other, and the report receives both statuses.
    TIntegralResult trapezoid, simpson;
    trapezoid.Status = IntegrateTrapezoid(x, y, xStart, xEnd, trapezoid.Value, eps);
    simpson.Status = IntegrateSimpson(x, y, xStart, xEnd, simpson.Value, eps);
    AddReport(current, IntegralReport(xStart, xEnd, trapezoid, simpson, ReportFormats()));
}

// ---- The result area's menu ----

void TfmChart::PopupMenu2Popup(TObject*) {
    // Runs each time the menu opens, so the items follow the state of the result area at that
    // moment. Copy depends on a selection, not on there being lines; Print stays enabled even for
    // an empty area.
    const bool hasLines = re_result->Lines()->Count() > 0;
    mi_selectall->SetEnabled(hasLines);
    mi_clear->SetEnabled(hasLines);
    mi_export->SetEnabled(hasLines);
    mi_copy->SetEnabled(re_result->SelLength() > 0);
    mi_print->SetEnabled(true);
}

void TfmChart::mi_selectallClick(TObject*) {
    re_result->SelectAll();
}

void TfmChart::mi_copyClick(TObject*) {
    re_result->CopyToClipboard();
}

void TfmChart::mi_clearClick(TObject*) {
    // Removes all reports at once, without asking first.
    re_result->Lines()->Clear();
}

void TfmChart::mi_exportClick(TObject*) {
    const TPersistentRef<TfmChart> self(this);
    TPersistentRef<TSaveDialog> dialog(new TSaveDialog(nullptr));
    // This dialog is made for one export and has no owner, so it is freed here on every way out.
    // The name is still read from it in time, as the release comes at the end of the method.
    const auto freeDialog = FreeOnExit(dialog);
    dialog->SetFilter("RichEdit|*.rtf");
    dialog->SetDefaultExt("*.rtf");
    // Adds the overwrite question to the options already set instead of replacing them.
    dialog->SetOptions(dialog->Options() | ofOverwritePrompt);
    if (ModalRun([&] { return dialog->Execute(); }, self, dialog))
        ExportResult(dialog->FileName());
}

void TfmChart::ExportResult(const std::string& FileName) {
    // The report is written as RTF whatever the area is set to, so colours and styles reach the file.
    WriteFileAtomically(FileName, re_result->RtfText());
}

void TfmChart::mi_printClick(TObject*) {
    // Without a print queue the report goes to a PDF file, asked for here.
    const TPersistentRef<TfmChart> self(this);
    // The window is watched during the choice of output because its result area and caption are
    // used right after it.
    if (ModalRun([] { return ChoosePrintOutput(); }, self))
        re_result->Print(Caption());
}

void TfmChart::PublishAnalysisCommands(TPropertyBuilder<TfmChart>& props) {
    using F = TfmChart;
    // Each handler is registered under its own name as text. The compiler checks the method
    // pointer but not the string, so renaming a handler means changing both, and a new one needs
    // its own line here to be found by name.
    props.Method("btn_movingaverageClick", &F::btn_movingaverageClick);
    props.Method("btn_findpeaksClick", &F::btn_findpeaksClick);
    props.Method("btn_addframesClick", &F::btn_addframesClick);
    props.Method("btn_subtractframesClick", &F::btn_subtractframesClick);
    props.Method("btn_sgfilterClick", &F::btn_sgfilterClick);
    props.Method("btn_averageframesClick", &F::btn_averageframesClick);
    props.Method("btn_addconstantClick", &F::btn_addconstantClick);
    props.Method("btn_subtractconstantClick", &F::btn_subtractconstantClick);
    props.Method("btn_multiplyconstantClick", &F::btn_multiplyconstantClick);
    props.Method("btn_divideconstantClick", &F::btn_divideconstantClick);
    props.Method("btn_derivativeClick", &F::btn_derivativeClick);
    props.Method("btn_integralClick", &F::btn_integralClick);
    props.Method("btn_stddeviationClick", &F::btn_stddeviationClick);
    props.Method("btn_rmsClick", &F::btn_rmsClick);
    props.Method("PopupMenu2Popup", &F::PopupMenu2Popup);
    props.Method("mi_selectallClick", &F::mi_selectallClick);
    props.Method("mi_copyClick", &F::mi_copyClick);
    props.Method("mi_clearClick", &F::mi_clearClick);
    props.Method("mi_exportClick", &F::mi_exportClick);
    props.Method("mi_printClick", &F::mi_printClick);
}
