/*
 * Builds the chart control on top of the axis panel: it creates and frees the titles, walls and
 * legend, answers questions about them, and turns mouse input into events, zooming and panning. A
 * press goes to the base class, then to the tools, then to the hit test, whose answer picks the
 * event to raise; what no handler claims on an axis, series, title or the plotting area starts a
 * zoom or pan. The shared CancelMouse flag carries the verdict between these stages, so it has to
 * be set or cleared before a handler runs. The legend pointer also serves as the mark that the
 * parts still exist. The remaining code makes room for the 3D walls in the chart rectangle, and
 * copies and streams the parts.
 */
#include "chart/Chart.h"

#include <algorithm>

#include "chart/PlotConst.h"
#include "chart/PlotEngineMarks.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TCustomChart, TCustomAxisPanel)
PLAT_CLASS_INFO_CREATABLE(TChart, TCustomChart)

bool PlotMouseWheelScroll = true;
std::function<void(TCustomChart* Chart)> PlotNewChartHook;

namespace {

// The namespace-scope object below registers TChart from its constructor during static
// initialisation, so no start-up code has to make the call.
struct TChartRegistrar {
    TChartRegistrar() { RegisterClass(TChart::StaticClass()); }
} chartRegistrar;
} // namespace

// --- Construction -----------------------------------------------------------------------------------

TCustomChart::TCustomChart(TComponent* AOwner) : TCustomAxisPanel(AOwner) {
    // Repainting stays off until the last part is built; text and properties set in between could
    // otherwise ask for a repaint of a chart that still has null parts.
    SetRepaintEnabled(false);
    FTitle = std::make_unique<TChartTitle>(this);
    if (ComponentState() & csDesigning)
        FTitle->Text()->Add(ClassName());
    SetScrollMouseButton(mbRight);
    FSubTitle = std::make_unique<TChartTitle>(this);
    FFoot = std::make_unique<TChartFootTitle>(this);
    FSubFoot = std::make_unique<TChartFootTitle>(this);
    FWalls = std::make_unique<TChartWalls>(this);
    FLegend = std::make_unique<TChartLegend>(this);
    SetRepaintEnabled(true);
    // The hook comes last so that it meets a complete chart. It is skipped while the owner is
    // loading, because the chart then comes from a stream; a chart without an owner counts as
    // newly made.
    if ((ComponentState() & csDesigning) && PlotNewChartHook &&
        (AOwner == nullptr || (AOwner->ComponentState() & csLoading) == 0))
        PlotNewChartHook(this);
}

// Covers a chart that is destroyed without an earlier BeforeDestruction call. Inside a destructor
// the virtual call resolves to this class, and a repeated call ends at the FLegend test.
TCustomChart::~TCustomChart() {
    BeforeDestruction();
}

void TCustomChart::BeforeDestruction() {
    // A null FLegend means that the parts are already gone, so a second call only passes through
    // to the base class.
    if (!FLegend) {
        TCustomAxisPanel::BeforeDestruction();
        return;
    }
    // Repainting is not switched on again: from here the parts disappear one after the other.
    SetRepaintEnabled(false);
    // Series and tools leave first: they may still ask the chart about its parts while they go.
    TCustomAxisPanel::BeforeDestruction();
    FSubTitle.reset();
    FTitle.reset();
    FSubFoot.reset();
    FFoot.reset();
    // Once the walls are gone BackWall() answers null, but the left, right and bottom wall getters
    // dereference FWalls and must not be called any more.
    FWalls.reset();
    // Has to stay the last part released, since its null pointer tells the next call that the
    // teardown is complete.
    FLegend.reset();
}

// Completes the link made by the legend's SetSeries, which asks for the free notification on the
// chart's behalf. FLegend is tested because a removal can be reported while the chart is being
// built or torn down.
void TCustomChart::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TCustomAxisPanel::Notification(AComponent, Operation);
    if (Operation == plat::opRemove && FLegend && AComponent != nullptr && FLegend->Series() == AComponent)
        FLegend->SetSeries(nullptr);
}

void TCustomChart::SetFrame(TChartPen* Value) {
    // Without a back wall there is no pen to receive the value, and it is dropped.
    if (BackWall() != nullptr)
        BackWall()->SetPen(Value);
}

// --- Queries ----------------------------------------------------------------------------------------

TChartSeries* TCustomChart::GetFirstActiveSeries() const {
    // The lowest index wins, the same rule by which the legend picks a series when none was chosen
    // for it.
    for (int i = 0; i < SeriesCount(); ++i)
        if (SeriesAt(i)->Active())
            return SeriesAt(i);
    return nullptr;
}

std::string TCustomChart::GetAxisTitle(TChartAxis* Axis) {
    if (Axis == nullptr)
        return std::string();
    const std::string& caption = Axis->Title()->Caption();
    // A caption set by the user wins over the default names that follow.
    if (!caption.empty())
        return caption;
    // The two depth axes are recognised by identity before the side tests; further down they would
    // be named after the left, right, top or bottom side.
    if (Axis == DepthAxis())
        return ChartTextDepthRight;
    if (Axis == DepthTopAxis())
        return ChartTextDepthTop;
    // Horizontal and OtherSide together give the four plain names: a horizontal axis on the other
    // side is the top axis, a vertical one there is the right axis.
    if (Axis->Horizontal())
        return Axis->OtherSide() ? ChartTextTopAxis : ChartTextBottomAxis;
    return Axis->OtherSide() ? ChartTextRightAxis : ChartTextLeftAxis;
}

std::string TCustomChart::LegendTextOf(TChartSeries* Series, int Index) {
    // An empty series asked for its last value arrives here with index 0 - 1 = -1 and gets an
    // empty text.
    if (Series == nullptr || Index < 0 || Index >= Series->Count())
        return std::string();
    // The text style comes from the series' own legend if it has one, then from the chart's
    // legend, and is ltsLeftValue when neither exists.
    TCustomChartLegend* legend = Series->CustomLegend();
    if (legend == nullptr)
        legend = FLegend.get();
    std::string text = Series->LegendItemText(Index, legend != nullptr ? legend->TextStyle() : ltsLeftValue);
    // A carriage return inside a label would break the single row the legend draws, so it becomes
    // a space.
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

std::string TCustomChart::DoGetLegendText(TLegendStyle Style, int Index, const std::string& Text) {
    // The handler edits this copy by reference; the caller's text stays as it was, and without a
    // handler it comes back unchanged.
    std::string text = Text;
    if (OnGetLegendText)
        OnGetLegendText(this, Style, Index, text);
    return text;
}

bool TCustomChart::IsFreeSeriesColor(TColor Color, bool CheckPanelColors, TChartSeries* ExceptSeries) {
    if (SeriesWithColor(Color, ExceptSeries) > 0)
        return false;
    // The panel and the back wall count only on request, so that a new series does not vanish
    // against them. A missing back wall is no clash.
    if (CheckPanelColors &&
        (Color == this->Color() || (BackWall() != nullptr && Color == BackWall()->Color())))
        return false;
    return true;
}

void TCustomChart::GetValueSourceNames(TChartSeries* Series, TStrings* Names) {
    if (Series == nullptr || Names == nullptr)
        return;
    // The cast fails both for a missing source and for one that is not a series; in either case
    // Names is left alone. Otherwise the names are appended behind what the list already holds.
    auto* source = dynamic_cast<TChartSeries*>(Series->DataSource());
    if (source == nullptr)
        return;
    TChartValueLists& lists = source->ValuesList();
    for (int i = 0; i < lists.Count(); ++i)
        Names->Add(lists.ValueListAt(i)->Name());
}

TChartClickedPart TCustomChart::FindClickedPart(int X, int Y, bool SeriesWithEventsOnly) {
    TChartClickedPart result;
    if (!FLegend)
        return result;
    // A legend that is not drawn keeps the rows of its last layout: they are not there to click.
    const bool legendShown = FLegend->Visible() && FLegend->WillDraw();
    // A legend placed by hand can lie over the plot, so it is asked before the series. A docked
    // legend waits until the series and axes have been tried.
    if (legendShown && FLegend->CustomPosition()) {
        const int row = FLegend->RowAtPoint(X, Y);
        if (row >= 0) {
            result.Part = cpLegend;
            result.PointIndex = row;
            return result;
        }
    }
    // Running backwards lets the highest index win where series overlap.
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        TChartSeries* s = SeriesAt(i);
        if (!s->Active())
            continue;
        // When only clickable series are wanted, one without events is passed over and whatever
        // lies behind it can be found. A chart-level OnClickSeries makes all active series
        // clickable.
        if (SeriesWithEventsOnly && !s->HasClickEvents() && !OnClickSeries)
            continue;
        int index = s->PointAtPixel(X, Y);
        if (index >= 0) {
            result.Part = cpSeries;
            result.PointIndex = index;
            result.ASeries = s;
            return result;
        }
        // Marks are tried before the next lower series, so a mark of series 2 beats a point of
        // series 1 under the same pixel.
        if (s->Marks() != nullptr && s->Marks()->Visible()) {
            index = s->Marks()->Clicked(X, Y);
            if (index >= 0) {
                result.Part = cpSeriesMarks;
                result.PointIndex = index;
                result.ASeries = s;
                return result;
            }
        }
    }
    for (int i = 0; i < Axes()->Count(); ++i) {
        TChartAxis* axis = Axes()->AxisAt(i);
        if (axis->Clicked(X, Y)) {
            result.Part = cpAxis;
            result.AAxis = axis;
            return result;
        }
    }
    if (legendShown && !FLegend->CustomPosition()) {
        const int row = FLegend->RowAtPoint(X, Y);
        if (row >= 0) {
            result.Part = cpLegend;
            result.PointIndex = row;
            return result;
        }
    }
    const std::pair<TChartTitle*, TChartClickedPartStyle> titles[4] = {{FTitle.get(), cpTitle},
                                                                       {FSubTitle.get(), cpSubTitle},
                                                                       {FFoot.get(), cpFoot},
                                                                       {FSubFoot.get(), cpSubFoot}};
    for (const auto& [title, part] : titles) {
        if (title->TitleClicked(X, Y)) {
            result.Part = part;
            return result;
        }
    }
    // The plotting area counts only with at least one active series; on an empty chart the answer
    // stays cpNone.
    if (RectContainsXY(ChartRect(), X, Y) && ActiveSeriesCount() > 0)
        result.Part = cpChartRect;
    return result;
}

// --- Mouse ------------------------------------------------------------------------------------------

bool TCustomChart::ToolsMouseEvent(TChartMouseEventKind Kind, TMouseButton Button, TShiftState Shift, int X,
                                   int Y) {
    TChartTools* tools = Tools();
    // The flag is tested before the first tool too, so a cancel already set keeps all tools out.
    // Count is read again on each pass because a handler may remove tools.
    for (int i = 0; i < tools->Count() && !CancelMouse(); ++i) {
        TPlotCustomTool* tool = tools->Items(i);
        // The tool raises its events in the chart's message: one that frees it goes once that is done.
        const plat::TComponentAtWork toolAtWork(tool);
        if (tool->Active())
            tool->ChartMouseEvent(Kind, Button, Shift, X, Y);
    }
    return CancelMouse();
}

bool TCustomChart::ClickBackground(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!OnClickBackground)
        return false;
    // Set beforehand, so having a handler is enough to claim the click; the handler clears
    // CancelMouse to let it through.
    SetCancelMouse(true);
    OnClickBackground(this, Button, Shift, X, Y);
    return CancelMouse();
}

void TCustomChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomAxisPanel::MouseDown(Button, Shift, X, Y);
    // A listener in the base class may have claimed the press, or a drag may already be running; a
    // second one must not start on top of it.
    if (CancelMouse() || Zoom()->Active() || Panning()->Active())
        return;
    SetCancelMouse(false);
    if (ToolsMouseEvent(cmeDown, Button, Shift, X, Y)) {
        // The tool's claim ends with this press and must not leak into the next event.
        SetCancelMouse(false);
        return;
    }
    const TChartClickedPart part = FindClickedPart(X, Y, true);
    bool handled = false;
    switch (part.Part) {
    case cpLegend:
        // The check box reacts first. If OnClickLegend is assigned it still runs, and its verdict
        // replaces the one from the check box.
        handled = FLegend->CheckBoxClick(part.PointIndex);
        if (OnClickLegend) {
            SetCancelMouse(true);
            OnClickLegend(this, Button, Shift, X, Y);
            handled = CancelMouse();
        }
        break;
    case cpAxis:
        if (OnClickAxis) {
            SetCancelMouse(true);
            OnClickAxis(this, part.AAxis, Button, Shift, X, Y);
            handled = CancelMouse();
        }
        // An axis click that nobody claimed may still be the start of a drag.
        if (!handled)
            StartZoomOrPan(Button, Shift, X, Y);
        break;
    case cpSeries: {
        TChartSeries* series = part.ASeries;
        // The chart raises the series' events: a handler that frees the series leaves it readable until
        // the chart is done with the click.
        const plat::TComponentAtWork seriesAtWork(series);
        // The series' own handlers work the other way round from the chart's: the flag starts
        // cleared, and they must set it to claim the click.
        SetCancelMouse(false);
        // A double click raises OnDblClick alone; without that handler OnClick is not raised in
        // its place.
        if (Shift & ssDouble) {
            if (series->OnDblClick)
                series->OnDblClick(series, part.PointIndex, Button, Shift, X, Y);
        } else if (series->OnClick) {
            series->OnClick(series, part.PointIndex, Button, Shift, X, Y);
        }
        handled = CancelMouse();
        // The chart's handler runs after the series' own, and its verdict overrides the earlier
        // one.
        if (OnClickSeries) {
            SetCancelMouse(true);
            OnClickSeries(this, series, part.PointIndex, Button, Shift, X, Y);
            handled = CancelMouse();
        }
        if (!handled)
            StartZoomOrPan(Button, Shift, X, Y);
        break;
    }
    case cpTitle:
    case cpSubTitle:
    case cpFoot:
    case cpSubFoot: {
        TChartTitle* title = part.Part == cpTitle      ? FTitle.get()
                             : part.Part == cpSubTitle ? FSubTitle.get()
                             : part.Part == cpFoot     ? FFoot.get()
                                                       : FSubFoot.get();
        if (OnClickTitle) {
            SetCancelMouse(true);
            OnClickTitle(this, title, Button, Shift, X, Y);
            handled = CancelMouse();
        }
        if (!handled)
            StartZoomOrPan(Button, Shift, X, Y);
        break;
    }
    case cpChartRect:
        handled = ClickBackground(Button, Shift, X, Y);
        if (!handled)
            StartZoomOrPan(Button, Shift, X, Y);
        break;
    // Series marks and empty places have no event in this switch; they reach the background
    // handler below.
    default:
        break;
    }
    if (!handled)
        ClickBackground(Button, Shift, X, Y);
    SetCancelMouse(false);
}

void TCustomChart::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomAxisPanel::MouseMove(Shift, X, Y);
    // A listener that set CancelMouse stops the tools and the drag as well.
    if ((ComponentState() & csDesigning) == 0 && ToolsMouseEvent(cmeMove, mbLeft, Shift, X, Y))
        return;
    // Zooming is looked at before panning, so one move drives at most one of them. The cursor is
    // restored only when no drag is running and no series lies under the pointer.
    if (Zoom()->Active()) {
        ZoomDragMove(X, Y);
    } else if (Panning()->Active()) {
        PanStep(X, Y);
    } else if (!CheckMouseOverSeries(X, Y)) {
        SetCursor(SavedCursor());
    }
}

void TCustomChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A cancel left over from an earlier event would keep the tools from seeing this release.
    SetCancelMouse(false);
    TCustomAxisPanel::MouseUp(Button, Shift, X, Y);
    // A drag always ends with its button, whatever the listeners said.
    ZoomDragEnd(Button, X, Y);
    Panning()->SetActive(false);
    // Tools hear of the release after the drag has ended, and not at all if a listener in the base
    // call set CancelMouse.
    ToolsMouseEvent(cmeUp, Button, Shift, X, Y);
}

bool TCustomChart::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    return TCustomAxisPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
}

bool TCustomChart::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    // The answer is the base class's alone: the axes scroll whether or not it handled the wheel,
    // and scrolling does not change the result.
    const bool handled = TCustomAxisPanel::DoMouseWheelDown(Shift, MousePos);
    if (PlotMouseWheelScroll)
        WheelScroll(1);
    return handled;
}

bool TCustomChart::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    const bool handled = TCustomAxisPanel::DoMouseWheelUp(Shift, MousePos);
    if (PlotMouseWheelScroll)
        WheelScroll(-1);
    return handled;
}

void TCustomChart::WheelScroll(int Sign) {
    for (int i = 0; i < Axes()->Count(); ++i) {
        TChartAxis* axis = Axes()->AxisAt(i);
        // The depth axes run into the screen, not up and down.
        if (axis->Horizontal() || axis->IsDepthAxis())
            continue;
        // The step follows the visible range: an axis from 0 to 200 moves by 200 * 3 * 0.01 = 6,
        // upwards in value for Sign 1 and downwards for -1.
        axis->ScrollBy(Sign * (axis->Maximum() - axis->Minimum()) * 3 * 0.01, false);
    }
}

// --- Drawing ----------------------------------------------------------------------------------------

TColor TCustomChart::GetBackColor() {
    TChartBackWall* wall = BackWall();
    // The panel shows through a transparent or missing back wall, so its colour is the one behind
    // the series.
    if (wall == nullptr || wall->Transparent())
        return Color();
    return wall->Color();
}

void TCustomChart::CalcWallsRect() {
    TCustomAxisPanel::CalcWallsRect();
    // Only the orthogonal 3D view takes the depth of the box out of the chart rectangle here.
    if (!FWalls || !View3D() || !View3DOptions()->Orthogonal())
        return;
    const int s = SeriesUseAxes() ? BackWall()->Size() : 0;
    if (!CustomChartRect()) {
        TRect& r = ChartRectRef();
        // The depth leans to the right for angles up to 90 and to the left beyond, and that side
        // gives up the room. With Width3D -20, a back wall of 3 and a visible right wall of 4,
        // Right loses 20 + 3 and then 4 + 1, 28 in all.
        if (View3DOptions()->OrthoAngle() <= 90) {
            r.Right -= std::abs(Width3D()) + s;
            if (RightWall()->Visible())
                r.Right -= RightWall()->Size() + 1;
        } else {
            r.Left += std::abs(Width3D()) + s;
            if (LeftWall()->Visible())
                r.Left += LeftWall()->Size() + 1;
        }
        r.Top += s + std::abs(Height3D());
    }
    // Runs for a custom rectangle too; only the shrinking above is skipped for it.
    UpdateChartDimensions();
}

int TCustomChart::WallSizeOf(TChartAxis* Axis) {
    // Without the 3D view or its walls nothing is drawn that an axis would have to clear.
    if (!FWalls || !View3D() || !View3DWalls())
        return 0;
    // Axes other than left, bottom and right, such as the top and depth axes, are measured against
    // the back wall.
    TCustomChartWall* wall = BackWall();
    if (Axis == LeftAxis())
        wall = LeftWall();
    else if (Axis == BottomAxis())
        wall = BottomWall();
    else if (Axis == RightAxis())
        wall = RightWall();
    return wall->Visible() ? wall->Size() : 0;
}

void TCustomChart::DrawLegendSymbolRect(const TRect& Rect) {
    TLegendSymbol* symbol = FLegend ? FLegend->Symbol() : nullptr;
    // The symbol takes over when it has a gradient or shadow of its own. It is filled with the
    // colour the caller left in the canvas brush, so the brush must be set before this call.
    if (symbol != nullptr && symbol->DrawsItself())
        symbol->Draw(DrawCanvas()->Brush()->Color(), Rect);
    else
        TCustomAxisPanel::DrawLegendSymbolRect(Rect);
}

// --- Copying and streaming --------------------------------------------------------------------------

void TCustomChart::Assign(TPersistent* Source) {
    if (auto* chart = dynamic_cast<TCustomChart*>(Source)) {
        SetColorPaletteIndex(chart->ColorPaletteIndex());
        FFoot->Assign(chart->FFoot.get());
        FLegend->Assign(chart->FLegend.get());
        SetScrollMouseButton(chart->ScrollMouseButton());
        FSubFoot->Assign(chart->FSubFoot.get());
        FSubTitle->Assign(chart->FSubTitle.get());
        FTitle->Assign(chart->FTitle.get());
        FWalls->Assign(chart->FWalls.get());
    }
    // Runs for any source, so one that is not a chart still gets the base class's treatment.
    TCustomAxisPanel::Assign(Source);
}

void TCustomChart::ReadBackColor(TReader& Reader) {
    TColor colour = clSilver;
    // The colour may be streamed as a name or as a number. An unknown name leaves the wall as it
    // is.
    if (Reader.NextValue() == vaIdent) {
        const std::string ident = Reader.ReadIdent();
        if (!IdentToColor(ident.c_str(), colour))
            return;
    } else {
        colour = static_cast<TColor>(Reader.ReadInteger());
    }
    BackWall()->SetColor(colour);
    // Outside loading, the brush is made solid so that the new colour shows; during loading its
    // style is left alone.
    if (Parent() != nullptr && (ComponentState() & csLoading) == 0)
        BackWall()->Brush()->SetStyle(bsSolid);
}

void TCustomChart::DefineProperties(TFiler& Filer) {
    TCustomAxisPanel::DefineProperties(Filer);
    // Read only: there is no writer, so BackColor is accepted from a stream but not written back.
    Filer.DefineProperty(
        "BackColor", [this](TReader& r) { ReadBackColor(r); }, nullptr, false);
    Filer.DefineProperty(
        "ColorPaletteIndex",
        [this](TReader& r) {
            // The index is stored first and the palette applied only above 0, matching the writer,
            // which leaves out an index of 0 or less.
            const int index = r.ReadInteger();
            SetColorPaletteIndex(index);
            if (index > 0)
                ApplyColorPalette(*this, index);
        },
        [this](TWriter& w) { w.WriteInteger(ColorPaletteIndex()); }, ColorPaletteIndex() > 0);
}

void TCustomChart::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    TCustomAxisPanel::GetChildren(
        [&](TComponent* Child) {
            // Tools come after the series, in tool order.
            if (dynamic_cast<TPlotCustomTool*>(Child) == nullptr)
                Proc(Child);
        },
        Root);
    // Supplies the tools that the filter above held back, so none is reported twice.
    for (int i = 0; i < Tools()->Count(); ++i)
        Proc(Tools()->Items(i));
}

// Publishes nothing itself; TChart decides which properties are visible and streamed.
PLAT_PROPERTIES(TCustomChart) {}

PLAT_PROPERTIES(TChart) {
    props.Object("BackWall", &TChart::BackWall, &TChart::SetBackWall);
    props.Object("BottomWall", &TChart::BottomWall, &TChart::SetBottomWall);
    props.Object("Foot", &TChart::Foot, &TChart::SetFoot);
    // The back wall's pen under a second name; the back wall streams it.
    props.Object("Frame", &TChart::Frame, &TChart::SetFrame).Stored(false);
    props.Object("LeftWall", &TChart::LeftWall, &TChart::SetLeftWall);
    props.Object("Legend", &TChart::Legend, &TChart::SetLegend);
    props.Object("RightWall", &TChart::RightWall, &TChart::SetRightWall);
    // The default must agree with the button set in the constructor, or an untouched chart would
    // stream it wrongly.
    props.Enum("ScrollMouseButton", &TChart::ScrollMouseButton, &TChart::SetScrollMouseButton,
               kMouseButtonNames, mbRight);
    props.Object("SubFoot", &TChart::SubFoot, &TChart::SetSubFoot);
    props.Object("SubTitle", &TChart::SubTitle, &TChart::SetSubTitle);
    props.Object("Title", &TChart::Title, &TChart::SetTitle);
    props.Event("OnAllowScroll", &TChart::OnAllowScroll);
    props.Event("OnClickAxis", &TChart::OnClickAxis);
    props.Event("OnClickBackground", &TChart::OnClickBackground);
    props.Event("OnClickLegend", &TChart::OnClickLegend);
    props.Event("OnClickSeries", &TChart::OnClickSeries);
    props.Event("OnClickTitle", &TChart::OnClickTitle);
    props.Event("OnGetLegendPos", &TChart::OnGetLegendPos);
    props.Event("OnGetLegendRect", &TChart::OnGetLegendRect);
    props.Event("OnGetLegendText", &TChart::OnGetLegendText);
}

} // namespace chart
