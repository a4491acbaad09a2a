// The chart window's documents: saving and loading chart documents, importing frames from them,
// copying frames into a new window, and the export dispatcher of Save Chart.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis/ChartDocument.h"
#include "analysis/ChartExport.h"
#include "analysis/FrameAccess.h"
#include "analysis/UnitChart.h"
#include "analysis/UnitLoadSample.h"
#include "analysis/UnitTypes.h"
#include "chart/Chart.h"
#include "chart/PlotLisB.h"
#include "chart/PlotSelectorTool.h"
#include "chart/PlotTools.h"
#include "chart/Series.h"
#include "platform/rtl/FreeMemory.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ModalRun.h"
#include "ui/toolbars/KvxToolBarControl.h"

using namespace plat;
using namespace chart;
using analysis::TPeaksObject;

namespace {

void AddPeaks(TPeaksObject* Peaks, const std::vector<int>& Maxima, const std::vector<int>& Minima) {
    for (int index : Maxima)
        Peaks->AddPeak(index);
    for (int index : Minima)
        Peaks->AddValley(index);
}

} // namespace

// ---- Chart documents ----

TChartDocument TfmChart::ChartDocument() const {
    TChartDocument doc;
    TChartAxis* bottom = Chart1->BottomAxis();
    TChartAxis* left = Chart1->LeftAxis();
    doc.XAxis = {bottom->Title()->Caption(), bottom->AxisValuesFormat()};
    doc.XMultiplier = FXMultiplier;
    doc.XInverted = bottom->Inverted();
    doc.YAxis = {left->Title()->Caption(), left->AxisValuesFormat()};
    doc.ReferenceMax = FReferenceMax;
    doc.Relative = RelativeMode();
    for (int f = 0; f < FrameCount(); ++f) {
        TChartSeries* source = Frame(f);
        TChartDocumentFrame frame;
        frame.Title = source->Title();
        frame.Color = static_cast<int32_t>(source->SeriesColor());
        const auto x = analysis::frame::XOf(source);
        const auto y = analysis::frame::YOf(source);
        frame.X.assign(x.begin(), x.end());
        frame.Y.assign(y.begin(), y.end());
        frame.MaxYValue = y.empty() ? 0 : *std::max_element(y.begin(), y.end());
        if (const TPeaksObject* peaks = PeaksOf(source)) {
            for (int k = 0; k < peaks->PeakCount(); ++k)
                frame.Maxima.push_back(peaks->PeakAt(k));
            for (int k = 0; k < peaks->ValleyCount(); ++k)
                frame.Minima.push_back(peaks->ValleyAt(k));
        }
        doc.Frames.push_back(std::move(frame));
    }
    TChartTools* tools = Chart1->Tools();
    for (int i = 0; i < tools->Count(); ++i) {
        TPlotCustomTool* tool = tools->Items(i);
        // Only the user's boxes: the nearest-point label is one of the window's own tools.
        if (&tool->ClassType() != &TAnnotationTool::StaticClass() || tool == ChartTool3)
            continue;
        auto* box = static_cast<TAnnotationTool*>(tool);
        doc.TextBoxes.push_back({box->Shape()->Left(), box->Shape()->Top(), box->Text()});
    }
    return doc;
}

bool TfmChart::SaveChartDocument(const std::string& FileName) {
    if (FrameCount() == 0)
        return false;
    THourGlassCursor hourGlass;
    // The document is a copy of every frame, and its text is as large again: given back once both went.
    ScopeGuard returnMemory([] { ReturnFreeMemory(); });
    // A copy the chart editor made since the chart last drew is saved as a frame of its own.
    AdoptFrames();
    WriteChartDocument(ChartDocument(), FileName);
    return true;
}

bool TfmChart::LoadChartDocument(const std::string& FileName) {
    THourGlassCursor hourGlass;
    // The file is read whole before the window changes, so a file that fails to parse leaves it as
    // it was.
    TChartDocument doc;
    if (!ReadChartDocument(FileName, doc))
        return false;
    return LoadChartDocument(std::move(doc));
}

bool TfmChart::LoadChartDocument(TChartDocument Handed) {
    // Once the document has gone as well as the frames it replaced: either may be as large as the
    // window's frames. The document is taken into a local made after this guard, so it goes before the
    // guard runs, whether the caller's argument is destroyed here or only after the call.
    ScopeGuard returnMemory([] { ReturnFreeMemory(); });
    const TChartDocument Document = std::move(Handed);
    if (NearestFollows(CurrentFrame()) || ChartTool2->Active())
        mi_nearestnoneClick(nullptr);
    ChartTool5->DropSelection();
    while (FrameCount() > 0) {
        TChartSeries* frame = Frame(FrameCount() - 1);
        ReleaseFrame(frame);
        delete frame;
    }

    TChartAxis* bottom = Chart1->BottomAxis();
    TChartAxis* left = Chart1->LeftAxis();
    bottom->Title()->SetCaption(Document.XAxis.Title);
    bottom->SetAxisValuesFormat(Document.XAxis.Format);
    SetXMultiplier(Document.XMultiplier);
    bottom->SetInverted(Document.XInverted);
    left->Title()->SetCaption(Document.YAxis.Title);
    left->SetAxisValuesFormat(Document.YAxis.Format);
    FReferenceMax = Document.ReferenceMax;
    FAbsoluteValues.clear();
    btn_relative->SetDown(Document.Relative);

    // The reader keeps one point count, but a document made in memory may not: the first whole frame
    // decides.
    size_t count = 0;
    std::vector<TChartDocumentFrameEntry> leftOut = Document.LeftOut;
    for (const TChartDocumentFrame& source : Document.Frames) {
        if (source.X.empty() || source.X.size() != source.Y.size() ||
            (count != 0 && source.X.size() != count)) {
            leftOut.push_back({source.Title, static_cast<int64_t>(source.X.size()),
                               !source.X.empty() && source.X.size() == source.Y.size()});
            continue;
        }
        count = source.X.size();
        TLineSeries* frame = NewFrame(source.Title);
        frame->SetSeriesColor(static_cast<TColor>(source.Color));
        // Arrays of the frame's own size, which the series takes whole: a document of many short
        // frames would otherwise hold a step of unused entries per frame.
        analysis::frame::AppendPoints(frame, std::vector<double>(source.X), std::vector<double>(source.Y));
        AddPeaks(PeaksOf(frame), source.Maxima, source.Minima);
    }
    for (const TChartDocumentTextBox& box : Document.TextBoxes)
        AddTextBox(box.Text, box.Left, box.Top);
    Chart1->Repaint();
    // The frames that came are kept; the user learns which did not and why, and which values were
    // set to 0.
    std::string note;
    if (Document.FramesMismatch)
        NoteFramesMismatch(note, *Document.FramesMismatch);
    for (const TChartDocumentFrameEntry& entry : leftOut)
        NoteLeftOutFrame(note, entry, static_cast<int64_t>(count));
    const bool framesLeftOut = !note.empty();
    for (const TChartDocumentFrame& source : Document.Frames)
        NoteUnreadValues(note, source.Title, source.Unread);
    if (!note.empty())
        ShowMessageDialog("Load Chart",
                          framesLeftOut ? "Not every frame was loaded" : "Not every value was read",
                          ui::CommonButtonBit(ui::cbOK), ui::tiWarning, note);
    return true;
}

TAnnotationTool* TfmChart::AddTextBox(const std::string& Text, int Left, int Top) {
    auto* box = new TAnnotationTool(this);
    box->SetText(Text);
    box->SetParentChart(Chart1);
    box->Shape()->SetCustomPosition(true);
    box->Shape()->SetLeft(Left);
    box->Shape()->SetTop(Top);
    // The selector stays the last tool, so it draws its handles over every box.
    TChartTools* tools = Chart1->Tools();
    const int boxAt = tools->IndexOf(box), selectorAt = tools->IndexOf(ChartTool5);
    if (boxAt >= 0 && selectorAt >= 0 && boxAt != selectorAt) {
        tools->Exchange(boxAt, selectorAt);
        const int boxIndex = box->ComponentIndex(), selectorIndex = ChartTool5->ComponentIndex();
        box->SetComponentIndex(selectorIndex);
        ChartTool5->SetComponentIndex(boxIndex);
    }
    return box;
}

// ---- Frame import ----

int TfmChart::ImportFrame(const std::string& FileName, int Position) {
    int unread = 0;
    return ImportFrame(FileName, Position, unread);
}

int TfmChart::ImportFrame(const std::string& FileName, int Position, int& Unread) {
    THourGlassCursor hourGlass;
    return ImportFrame(TChartDocumentFrameReader(FileName), Position, Unread);
}

int TfmChart::ImportFrame(const TChartDocumentFrameReader& Reader, int Position, int& Unread) {
    const std::vector<int> unread = ImportFrames(Reader, std::span<const int>(&Position, 1));
    if (unread.front() < 0)
        return 0;
    Unread = unread.front();
    return 1;
}

std::vector<int> TfmChart::ImportFrames(const TChartDocumentFrameReader& Reader,
                                        std::span<const int> Positions) {
    std::vector<int> unread(Positions.size(), -1);
    // All are read before any is added: a relative window rescales its frames once, to the largest
    // maximum of them all, not once for each frame that beats the ones before it.
    std::vector<TChartDocumentFrame> sources(Positions.size());
    // The window keeps one point count, whatever the file holds now; the first frame into an empty
    // window sets it.
    int64_t required = FrameCount() > 0 ? analysis::frame::PointCount(Frame(0)) : 0;
    size_t next = 0;
    auto read = [&](size_t i) {
        if (!Reader.Read(Positions[i], required, sources[i]))
            return false;
        unread[i] = sources[i].Unread;
        required = static_cast<int64_t>(sources[i].Y.size());
        return true;
    };
    // An empty window has no frames to rescale: the first frame goes in as percent of the reference
    // the window has, and only the later ones can move it.
    if (FrameCount() == 0)
        for (; next < Positions.size();)
            if (read(next++)) {
                AddImportedFrame(std::move(sources[next - 1]));
                break;
            }
    double largest = FReferenceMax;
    for (size_t i = next; i < Positions.size(); ++i)
        if (read(i) && RelativeMode()) {
            // The frame's own largest value decides, not the one its file claims.
            const std::vector<double>& y = sources[i].Y;
            const double m = *std::max_element(y.begin(), y.end());
            if (m > largest && IsReferenceMax(m))
                largest = m;
        }
    if (RelativeMode() && largest > FReferenceMax)
        RescaleRelative(true, largest);
    for (size_t i = next; i < Positions.size(); ++i)
        if (unread[i] >= 0)
            AddImportedFrame(std::move(sources[i]));
    return unread;
}

void TfmChart::AddImportedFrame(TChartDocumentFrame&& Source) {
    TLineSeries* frame = NewFrame(Source.Title);
    frame->SetSeriesColor(static_cast<TColor>(Source.Color));
    std::vector<double> y = std::move(Source.Y);
    std::vector<double> absolute;
    if (RelativeMode() && FReferenceMax > NoReferenceMax) {
        absolute = y;
        for (double& v : y)
            v = v * 100 / FReferenceMax;
    }
    analysis::frame::AppendPoints(frame, std::move(Source.X), std::move(y));
    if (!absolute.empty())
        KeepAbsoluteValues(frame, std::move(absolute));
    AddPeaks(PeaksOf(frame), Source.Maxima, Source.Minima);
}

void TfmChart::btn_importsampleClick(TObject*) {
    // The dialog is shared by the windows and owned by the application; a program's timer may free it or
    // this window while it shows.
    const TPersistentRef<TfmChart> self(this);
    const TPersistentRef<TfmImportSample> dialog(SharedDialog<TfmImportSample>());
    dialog->Reset();
    dialog->FRequiredPointCount = FrameCount() > 0 ? analysis::frame::PointCount(Frame(0)) : 0;
    if (ModalRun(dialog, self) != mrOk)
        return;
    // Without a file chosen, or with nothing ticked, there is nothing to read: the file is not opened.
    const std::vector<int> positions = dialog->CheckedFrames();
    if (positions.empty())
        return;
    const std::string fileName = dialog->FileName();
    // A ticked frame can still be turned away: the first one imported into an empty window sets the
    // point count the others must have, and the file may have changed since it was listed.
    std::string note;
    bool framesLeftOut = false;
    {
        THourGlassCursor hourGlass;
        // Parsed once for all the ticked frames.
        const TChartDocumentFrameReader reader(fileName);
        const int64_t required = FrameCount() > 0 ? analysis::frame::PointCount(Frame(0)) : 0;
        const std::vector<int> unread = ImportFrames(reader, positions);
        // The point count a left-out frame missed: the window's, or the first imported frame's.
        int64_t fitted = required;
        for (size_t i = 0; i < positions.size(); ++i) {
            const int position = positions[i];
            if (unread[i] >= 0) {
                NoteUnreadValues(note, dialog->ListedFrame(position).Title, unread[i]);
                if (fitted == 0)
                    fitted = analysis::frame::PointCount(Frame(0));
                continue;
            }
            framesLeftOut = true;
            NoteLeftOutFrame(note, dialog->ListedFrame(position), fitted);
        }
        Chart1->Repaint();
    }
    if (!note.empty())
        ShowMessageDialog("Import Frame",
                          framesLeftOut ? "Not every ticked frame was imported" : "Not every value was read",
                          ui::CommonButtonBit(ui::cbOK), ui::tiWarning, note);
}

// ---- Copying frames to a new window ----

void TfmChart::CopytonewChart1Click(TObject*) {
    if (!IsFrameSelected() || !FMainWindow)
        return;
    SendMessage(FMainWindow, WM_USER + 1, 0, 0);
}

void TfmChart::CopyFramesFrom(TfmChart* Source) {
    if (!Source || Source == this || !Source->IsFrameSelected())
        return;
    TChartAxis* bottom = Chart1->BottomAxis();
    TChartAxis* left = Chart1->LeftAxis();
    bottom->Title()->SetCaption(Source->Chart1->BottomAxis()->Title()->Caption());
    left->Title()->SetCaption(Source->Chart1->LeftAxis()->Title()->Caption());
    bottom->SetAxisValuesFormat(Source->Chart1->BottomAxis()->AxisValuesFormat());
    left->SetAxisValuesFormat(Source->Chart1->LeftAxis()->AxisValuesFormat());
    SetXMultiplier(Source->FXMultiplier);

    const bool relative = Source->RelativeMode();
    for (TChartSeries* from : Source->SelectedFrames()) {
        const auto x = analysis::frame::XOf(from);
        const auto y = analysis::frame::YOf(from);
        if (x.empty())
            continue;
        TLineSeries* frame = NewFrame(from->Title());
        frame->SetSeriesColor(from->SeriesColor());
        ++FNextFrameNumber;
        std::vector<double> absolute = analysis::frame::FrameArray(y);
        if (relative)
            Source->WriteAbsoluteValues(from, absolute);
        analysis::frame::AppendPoints(frame, analysis::frame::FrameArray(x), std::move(absolute));
        if (const TPeaksObject* peaks = PeaksOf(from)) {
            TPeaksObject* copy = PeaksOf(frame);
            for (int k = 0; k < peaks->PeakCount(); ++k)
                copy->AddPeak(peaks->PeakAt(k));
            for (int k = 0; k < peaks->ValleyCount(); ++k)
                copy->AddValley(peaks->ValleyAt(k));
        }
    }
    Chart1->Repaint();
}

// ---- Save Chart ----

bool ExportChart(TfmChart* Form, const std::string& FileName, int ExportCode) {
    if (!Form || FileName.empty())
        return false;
    if (!Form->IsFrameSelected()) {
        // Save Chart would otherwise end as if it had saved, also after the user agreed to replace a file.
        Form->ShowMessageDialog("Save Chart", "Nothing was saved", ui::CommonButtonBit(ui::cbOK),
                                ui::tiWarning,
                                Form->FrameCount() > 0 ? "Select the frames to save in the frame list."
                                                       : "The chart has no frames to save.");
        return false;
    }
    TChart* chart = Form->Chart1;
    // Data exports take the current frame; without one an exporter would take every frame instead.
    TChartSeries* current = Form->CurrentFrame();
    if (ExportCode >= 1 && ExportCode <= 3 && !current)
        return false;
    ExportChartAs(chart, current, FileName, ExportCode,
                  [Form](const std::string& Name) { Form->SaveChartDocument(Name); });
    return true;
}
