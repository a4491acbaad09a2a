/*
 * Shows series types, or the variants of one type, as a grid of small charts and lets mouse or
 * keys pick one. CreateGalleryPage and FillSubTypes both fill the grid through CreateChart, and a
 * cell's place follows from its index in FCharts. UpdateSelected moves the highlight and reports
 * it; GetSeriesClass hands out the class, the function and the variant number kept in the cell's
 * Tag. A cell can open a modal pop-up with a second panel, whose choice is written back into that
 * cell. FSelectedChart points into FCharts, so it is dropped before the list is cleared.
 */
#include "chart_dialogs/PlotGalleryPanel.h"

#include <algorithm>

#include "chart/ChartLegend.h"
#include "chart/ChartWalls.h"
#include "chart/PlotEngineAxis.h"
#include "chart/PlotProcs.h"
#include "chart/PlotProcsServices.h"
#include "chart/Series.h"
#include "chart/SeriesUtils.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PaintBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TGalleryChart, TCustomChart)
PLAT_CLASS_INFO_CREATABLE(TChartGalleryPanel, TCustomPanelNoCaption)

namespace {

constexpr const char* kSmoothSetting = "SmoothGallery";
constexpr TColor kNavy = 0x800000;
constexpr TColor kGrey = 0x808080;
// The focused cell is turned 10 degrees away from the others; FocusChart and UnFocusChart switch
// between the two values.
constexpr int kRotationPlain = 335;
constexpr int kRotationFocused = 345;

} // namespace

PLAT_PROPERTIES(TChartGalleryPanel) {
    props.Boolean("DisplaySub", &TChartGalleryPanel::DisplaySub, &TChartGalleryPanel::SetDisplaySub, true);
    props.Boolean("FocusRotation", &TChartGalleryPanel::FocusRotation, &TChartGalleryPanel::SetFocusRotation,
                  true);
    props.Integer("NumRows", &TChartGalleryPanel::NumRows, &TChartGalleryPanel::SetNumRows, 3);
    props.Integer("NumCols", &TChartGalleryPanel::NumCols, &TChartGalleryPanel::SetNumCols, 4);
    props.Boolean("Smooth", &TChartGalleryPanel::Smooth, &TChartGalleryPanel::SetSmooth, false);
    props.Boolean("View3D", &TChartGalleryPanel::View3D, &TChartGalleryPanel::SetView3D, true);
    props.Event("OnChangeChart", &TChartGalleryPanel::OnChangeChart);
    props.Event("OnSelectedChart", &TChartGalleryPanel::OnSelectedChart);
    props.Event("OnSubSelected", &TChartGalleryPanel::OnSubSelected);
}

// --- Cells ------------------------------------------------------------------------------------------

TGalleryChart::TGalleryChart(plat::TComponent* AOwner) : TCustomChart(AOwner) {
    Legend()->SetVisible(false);
    LeftAxis()->SetLabels(false);
    BottomAxis()->SetLabels(false);
    Title()->Font()->SetColor(kNavy);
    Zoom()->SetAnimated(true);
    View3DOptions()->SetOrthogonal(false);
    View3DOptions()->SetZoom(90);
    View3DOptions()->SetPerspective(55);
    // The owner is asked here and not GalleryPanel(), which goes by the parent: CreateChart sets
    // the parent only after this constructor has returned.
    if (auto* panel = dynamic_cast<TChartGalleryPanel*>(AOwner); panel && panel->FocusRotation()) {
        View3DOptions()->SetRotation(kRotationPlain);
        View3DOptions()->SetElevation(350);
    }
    SetChart3DPercent(100);
    SetClipPoints(false);
    Frame()->SetVisible(false);
    SetBevelOuter(plat::bvNone);
    SetBevelWidth(2);
    for (TChartWall* wall : {LeftWall(), BottomWall()}) {
        wall->SetColor(plat::clWhite);
        wall->SetSize(4);
        wall->Pen()->SetColor(kGrey);
    }
    OnAfterDraw = [this](plat::TObject* Sender) { ChartAfterDraw(Sender); };
}

TChartGalleryPanel* TGalleryChart::GalleryPanel() const {
    return dynamic_cast<TChartGalleryPanel*>(Parent());
}

// SmoothPass turns the axis labels on and leaves them on, so switching smoothing off has to hide
// them again.
void TGalleryChart::SetSmooth(bool Value) {
    FSmooth = Value;
    if (!Value) {
        LeftAxis()->SetLabels(false);
        BottomAxis()->SetLabels(false);
    }
    Invalidate();
}

// Bottom left corner of the marker area, moved in past border and shadow. With a height of 100, a
// border of 2 and a shadow of 3 it is (6, 95); a smoothed cell halves the insets with integer
// division and gets (5, 98).
TPoint TGalleryChart::MarkerAnchor() const {
    const int border = Border()->Visible() ? Border()->Width() : 0;
    const int shadow = Shadow()->MaxSize() > 0 ? Shadow()->MaxSize() : 0;
    int x = 4 + border;
    int y = border + shadow;
    if (FSmooth) {
        x = 4 + border / 2;
        y /= 2;
    }
    return TPoint(x, Height() - y);
}

// The 12 by 12 square above the anchor that SelectChart tests the mouse against. It is larger than
// the 7 by 4 triangle of DrawMarker and encloses it, so the marker is easier to hit.
TRect TGalleryChart::MarkerRect() const {
    const TPoint a = MarkerAnchor();
    return TRect(a.X, a.Y - 12, a.X + 12, a.Y);
}

void TGalleryChart::DrawMarker() {
    const TPoint a = MarkerAnchor();
    const TPoint points[3] = {TPoint(a.X, a.Y - 8), TPoint(a.X + 7, a.Y - 8), TPoint(a.X + 3, a.Y - 4)};
    TPlotCanvas3D* c = Canvas();
    c->Brush()->SetStyle(plat::bsSolid);
    c->Brush()->SetColor(plat::clBlack);
    c->Pen()->SetStyle(plat::psClear);
    c->Pen()->SetMode(plat::pmNotXor);
    c->Polygon(points, 2);
    // Puts the pen back to plain copying, so that what is drawn next on this canvas is not
    // combined with the pixels below.
    c->Pen()->SetMode(plat::pmCopy);
}

// Smoothing comes first because it replaces the whole picture, and the marker would be lost under
// it. FDrawing is set while SmoothPass renders the chart again, which keeps that inner drawing
// from starting another pass. A visible gradient is the sign of the focused cell, so the marker
// shows on that one alone.
void TGalleryChart::ChartAfterDraw(plat::TObject*) {
    if (FSmooth && !FDrawing)
        SmoothPass();
    if (FDrawing || !HasGradient() || !Gradient()->Visible())
        return;
    if (TChartGalleryPanel* panel = GalleryPanel(); panel && panel->DisplaySub())
        DrawMarker();
}

// Renders the chart at four times its width and height and shrinks the result onto the cell's back
// bitmap. A cell of 100 by 80 is drawn at 400 by 320, so 16 pixels are blended into one.
void TGalleryChart::SmoothPass() {
    if (Width() < 4 || Height() < 4)
        return;
    // The pass changes the axes, the margin and the title for the large picture and puts them back: none
    // of it asks for another paint.
    const bool oldRepaint = RepaintEnabled();
    SetRepaintEnabled(false);
    // Declared before the other guard and in the outer block, so repainting comes back last, after
    // the title, margin and label fonts have been restored.
    plat::ScopeGuard repaint([this, oldRepaint] { SetRepaintEnabled(oldRepaint); });
    const int leftSize = LeftAxis()->LabelsFont()->Size();
    const int bottomSize = BottomAxis()->LabelsFont()->Size();
    {
        FDrawing = true;
        LeftAxis()->SetLabels(true);
        BottomAxis()->SetLabels(true);
        // The labels are drawn at double size to stay readable after the reduction.
        LeftAxis()->LabelsFont()->SetSize(leftSize * 2);
        BottomAxis()->LabelsFont()->SetSize(bottomSize * 2);
        const bool titleVisible = Title()->Visible();
        const TRect titleRect = Title()->GetShapeRect();
        const int oldTop = MarginTop();
        // The title is left out of the large picture. The guard below draws it straight onto the
        // cell at normal size, so its text does not go through the reduction.
        Title()->SetVisible(false);
        SetMarginTop(30);
        std::unique_ptr<plat::TBitmap> big;
        // Runs after the stretch, which would otherwise cover the title, and also when rendering
        // throws. The custom position holds the title to the rectangle it had before the pass;
        // FDrawing is cleared last, once nothing more is drawn.
        plat::ScopeGuard restore([&] {
            big.reset();
            Title()->SetVisible(titleVisible);
            Title()->SetShapeBounds(titleRect);
            Title()->SetCustomPosition(true);
            Title()->DrawTitle();
            Title()->SetCustomPosition(false);
            SetMarginTop(oldTop);
            FDrawing = false;
        });
        big = RenderToBitmap(Color(), TRect(0, 0, Width() * 4, Height() * 4), plat::pf24bit);
        TPlotCanvas3D* c = Canvas();
        // The canvas is set up for the cell's own size again after the large render, so that its
        // bitmap is the target of the stretch. Without a bitmap nothing is copied.
        c->InitWindow(TCustomControl::Canvas(), View3DOptions(), Color(), View3D(),
                      TRect(0, 0, Width(), Height()));
        if (plat::TBitmap* target = c->Bitmap())
            SmoothStretch(big.get(), target, true);
    }
    LeftAxis()->LabelsFont()->SetSize(leftSize);
    BottomAxis()->LabelsFont()->SetSize(bottomSize);
}

// Draws on the control's own canvas, over the finished picture and without a repaint. Leaving
// draws the same lines in the cell's colour to wipe them out. Disabled cells carry another
// original cursor and get no frame.
void TGalleryChart::DrawHoverFrame(bool Entering) {
    if (FOriginalCursor != plat::crHandPoint || !HandleAllocated())
        return;
    plat::TCanvas* c = TCustomControl::Canvas();
    const TRect r = ClientRect();
    c->Brush()->SetStyle(plat::bsClear);
    c->Pen()->SetStyle(plat::psSolid);
    c->Pen()->SetWidth(1);
    auto line = [c](TColor Colour, TPoint A, TPoint B, TPoint C) {
        c->Pen()->SetColor(Colour);
        c->MoveTo(A.X, A.Y);
        c->LineTo(B.X, B.Y);
        c->LineTo(C.X, C.Y);
    };
    const TColor light = Entering ? plat::clWhite : Color();
    const TColor dark = Entering ? kGrey : Color();
    line(light, TPoint(r.Left, r.Bottom - 1), TPoint(r.Left, r.Top), TPoint(r.Right - 1, r.Top));
    line(dark, TPoint(r.Right - 1, r.Top), TPoint(r.Right - 1, r.Bottom - 1),
         TPoint(r.Left - 1, r.Bottom - 1));
}

void TGalleryChart::Dispatch(plat::TMessage& Message) {
    // The inherited handling goes first, so the frame lands on top of whatever that draws.
    TCustomChart::Dispatch(Message);
    if (Message.Msg == plat::CM_MOUSEENTER)
        DrawHoverFrame(true);
    else if (Message.Msg == plat::CM_MOUSELEAVE)
        DrawHoverFrame(false);
}

// The list owns its cells: they are deleted here, and pointers to them held elsewhere dangle
// afterwards. Callers reset the selection first.
void TChartList::Clear() {
    for (int i = 0; i < Count(); ++i)
        delete Chart(i);
    TList::Clear();
}

// --- Panel ------------------------------------------------------------------------------------------

TChartGalleryPanel::TChartGalleryPanel(plat::TComponent* AOwner) : TCustomPanelNoCaption(AOwner) {
    FSmooth = ReadEditorBoolSetting(kSmoothSetting, false);
    // Remembered so that BeforeDestruction writes the setting back only if it differs from the
    // stored one.
    FSmoothAtStart = FSmooth;
    // The panel is its own target for variants until a pop-up opens; ShowSubGallery points this at
    // the inner panel and back again when it ends.
    FSubGalleryPanel = this;
    SetParentColor(true);
}

TChartGalleryPanel::~TChartGalleryPanel() = default;

void TChartGalleryPanel::BeforeDestruction() {
    if (FSmooth != FSmoothAtStart)
        WriteEditorBoolSetting(kSmoothSetting, FSmooth);
    // The cells are child controls too: they go here, before the parent frees its children.
    FSelectedChart = nullptr;
    FCharts.Clear();
    TCustomPanelNoCaption::BeforeDestruction();
}

int TChartGalleryPanel::BorderSize() const {
    return BevelWidth() + BorderWidth();
}

void TChartGalleryPanel::SetNumRows(int Value) {
    FNumRows = Value;
    Relayout();
}

void TChartGalleryPanel::SetNumCols(int Value) {
    FNumCols = Value;
    Relayout();
}

// The first series makes the switch for its chart. The margins follow after it because they depend
// on the chart's View3D.
void TChartGalleryPanel::SetView3D(bool Value) {
    if (FView3D == Value)
        return;
    FView3D = Value;
    for (int i = 0; i < FCharts.Count(); ++i) {
        TGalleryChart* chart = FCharts.Chart(i);
        if (chart->SeriesCount() > 0)
            chart->SeriesAt(0)->GallerySwitch3D(Value);
        ApplyMargins(chart);
    }
}

void TChartGalleryPanel::SetSmooth(bool Value) {
    // A value read while the form loads is ignored, so the stored user setting from the
    // constructor stands.
    if ((ComponentState() & plat::csLoading) != 0 || FSmooth == Value)
        return;
    FSmooth = Value;
    for (int i = 0; i < FCharts.Count(); ++i)
        FCharts.Chart(i)->SetSmooth(Value);
}

// Splits the panel less one border width evenly, dropping the remainder: 402 wide with a border of
// 2 and 4 columns gives cells of 100. A row or column count of zero or less gives empty cells
// instead of a division by zero.
void TChartGalleryPanel::ComputeSize() {
    if (FNumRows > 0 && FNumCols > 0) {
        const int b = BorderSize();
        FCellHeight = (Height() - b) / FNumRows;
        FCellWidth = (Width() - b) / FNumCols;
    } else {
        FCellHeight = 0;
        FCellWidth = 0;
    }
}

// Cells fill the grid row by row: with 4 columns, index 6 is column 2, row 1. The chart must be in
// FCharts and the column count above zero; the callers see to both.
void TChartGalleryPanel::ChartPosition(TGalleryChart* Chart, int& Col, int& Row) const {
    const int index = FCharts.IndexOf(Chart);
    Col = index % FNumCols;
    Row = index / FNumCols;
}

void TChartGalleryPanel::PlaceChart(TGalleryChart* Chart) {
    if (FNumCols <= 0 || FNumRows <= 0)
        return;
    int col = 0, row = 0;
    ChartPosition(Chart, col, row);
    const int b = BorderSize();
    const int left = b + col * FCellWidth;
    const int top = b + row * FCellHeight;
    // Each cell stops short of the next one. With a border of 2 and cells of 100, column 1 starts
    // at 102 and is 99 wide, so it covers 102 to 200 and column 2 starts at 202.
    const int right = left + std::min(FCellWidth, Width() - b) - 1;
    const int bottom = top + std::min(FCellHeight, Height() - b) - 1;
    Chart->SetBounds(left, top, right - left, bottom - top);
    ApplyAxisLabels(Chart);
}

void TChartGalleryPanel::Relayout() {
    ComputeSize();
    for (int i = 0; i < FCharts.Count(); ++i)
        PlaceChart(FCharts.Chart(i));
}

void TChartGalleryPanel::Resize() {
    TCustomPanelNoCaption::Resize();
    Relayout();
}

// Labels appear only when the form is maximized, where the cells have room for them. The form is
// found through the parent, so CreateChart calls this after setting it.
void TChartGalleryPanel::ApplyAxisLabels(TGalleryChart* Chart) const {
    if (!Chart->AxisVisible())
        return;
    const plat::TCustomForm* form = plat::GetParentForm(Chart);
    const bool maximized = form && form->WindowState() == plat::wsMaximized;
    Chart->LeftAxis()->SetLabels(maximized);
    Chart->BottomAxis()->SetLabels(Chart->LeftAxis()->Labels());
}

void TChartGalleryPanel::ApplyMargins(TGalleryChart* Chart) const {
    const int margin = Chart->View3D() ? 4 : 5;
    Chart->SetMarginTop(margin);
    Chart->SetMarginBottom(margin);
    Chart->SetMarginLeft(margin);
    Chart->SetMarginRight(margin);
}

void TChartGalleryPanel::CreateGalleryPage(const std::string& Page) {
    const TPlotSeriesTypes& types = PlotSeriesTypes();
    // FFunctionsGallery decides which half of a page shows: entries with a function class or
    // entries without one, never both together.
    auto matches = [&](const TPlotSeriesType& Type) {
        return Type.GalleryPageText() == Page && (Type.FunctionClass != nullptr) == FFunctionsGallery;
    };
    int count = 0;
    for (int i = 0; i < types.Count(); ++i)
        count += matches(*types.SeriesTypeAt(i)) ? 1 : 0;
    // Every cell has to lie inside the panel, so a page gets as many rows as its types fill.
    const int needed = count > 0 ? (count - 1) / FNumCols + 1 : 0;
    // Coming from 3 rows of 4 columns, 13 types exceed the 8 of the first two rows and get 4 rows,
    // while 5 types keep 3 rows.
    FNumRows = count > (FNumRows - 1) * FNumCols ? needed : 3;
    // Covers a count that fits in fewer rows than before but in more than 3: coming from 5 rows of
    // 4, 14 types would get 3 rows above and are raised to 4 here.
    FNumRows = std::max(FNumRows, needed);
    ComputeSize();
    FSelectedChart = nullptr;
    FCharts.Clear();
    for (int i = 0; i < types.Count(); ++i)
        if (matches(*types.SeriesTypeAt(i)))
            CreateChart(*types.SeriesTypeAt(i));
    // Starts on the cell whose class is exactly that of the current series, passing over cells
    // that show a function. If none matches, UpdateSelected takes the first enabled cell.
    if (FCurrentSeries)
        for (int i = 0; i < FCharts.Count() && !FSelectedChart; ++i) {
            TGalleryChart* chart = FCharts.Chart(i);
            if (chart->SeriesCount() > 0 &&
                &chart->SeriesAt(0)->ClassType() == &FCurrentSeries->ClassType() &&
                chart->SeriesAt(0)->FunctionType() == nullptr)
                FSelectedChart = chart;
        }
    UpdateSelected();
}

TGalleryChart* TChartGalleryPanel::CreateChart(const TPlotSeriesType& Type) {
    // An entry without a series class, as a function may be, is shown with line series.
    const plat::TClassInfo& seriesClass = Type.SeriesClass ? *Type.SeriesClass : TLineSeries::StaticClass();
    auto* chart = new TGalleryChart(this);
    chart->SetColor(Color());
    // Keeps the half-built cell from painting; repainting is switched on again once everything is
    // set.
    chart->SetRepaintEnabled(false);
    // Has to come before PlaceChart, which works out the position from the cell's index in the
    // list.
    FCharts.Add(chart);
    // A description is the user's data: it shows as it stands, never as markup.
    chart->Title()->SetTextFormat(ttfNormal);
    chart->Title()->SetCaption(SubstituteChar(Type.DescriptionText(), '\r', '\n'));
    chart->SetParent(this);
    chart->SetName(MakeUniqueComponentName(chart->Owner(), "PlotGalleryChart"));
    PlaceChart(chart);
    // At least one series is made, since the code below uses SeriesAt(0) without a check.
    for (int i = 0; i < std::max(1, Type.NumGallerySeries); ++i)
        CreateNewSeries(nullptr, chart, seriesClass, Type.FunctionClass);
    const bool disabled =
        FCheckSeries && FCurrentSeries && !chart->SeriesAt(0)->GalleryAccepts(FCurrentSeries);
    if (disabled) {
        // This cursor is also the mark of a disabled cell: UpdateSelected passes over it and
        // KeyDown will not move onto it. No click handlers are set either.
        chart->SetCursor(plat::crNo);
        chart->SetOriginalCursor(plat::crNo);
        chart->Title()->Font()->SetColor(kGrey);
        for (TChartWall* wall : {chart->LeftWall(), chart->BottomWall()})
            wall->Pen()->SetColor(kGrey);
        for (TChartAxis* axis : {chart->LeftAxis(), chart->BottomAxis()}) {
            axis->Axis()->SetWidth(1);
            axis->Axis()->SetColor(plat::clWhite);
        }
    } else {
        chart->SetCursor(plat::crHandPoint);
        chart->SetOriginalCursor(plat::crHandPoint);
        chart->OnClick = [this, chart](plat::TObject*) { SelectChart(chart); };
        // Focus reached with Tab selects as well. When FocusChart itself sets the focus, the cell
        // is already the selected one, so this does not start a second update.
        chart->OnEnter = [this, chart](plat::TObject*) { SelectChart(chart); };
        chart->OnDblClick = [this, chart](plat::TObject*) {
            FSelectedChart = chart;
            if (OnSelectedChart)
                OnSelectedChart(this);
        };
    }
    chart->SeriesAt(0)->GallerySwitch3D(FView3D);
    if (Type.FunctionClass && Type.FunctionClass->Create) {
        // The function object is made without an owner, used once to calculate over the whole
        // chart, and freed at the end of the block. Plain series prepare themselves instead and
        // are told whether the cell is enabled.
        std::unique_ptr<plat::TObject> function(Type.FunctionClass->Create(nullptr));
        if (auto* f = dynamic_cast<TPlotFunction*>(function.get()))
            f->CalculateMany(chart);
    } else {
        for (int i = 0; i < chart->SeriesCount(); ++i)
            chart->SeriesAt(i)->PrepareForGallery(!disabled);
    }
    ApplyMargins(chart);
    ApplyAxisLabels(chart);
    chart->SetSmooth(FSmooth);
    // Cells hold the focus, so they pass their keys on to the panel. In a pop-up the form previews
    // the keys and hands them to the panel itself.
    if (!FIsSubGallery)
        chart->OnKeyDown = [this](plat::TObject* Sender, uint16_t& Key, plat::TShiftState Shift) {
            ChartKeyDown(Sender, Key, Shift);
        };
    chart->SetRepaintEnabled(true);
    return chart;
}

void TChartGalleryPanel::ChartKeyDown(plat::TObject*, uint16_t& Key, plat::TShiftState Shift) {
    KeyDown(Key, Shift);
}

// The visible gradient is more than decoration: UnFocusChart uses it to tell whether there is
// anything to undo, and ChartAfterDraw to decide on the marker.
void TChartGalleryPanel::FocusChart(TGalleryChart* Chart) {
    Chart->Gradient()->SetVisible(true);
    Chart->Gradient()->SetDirection(gdFromTopLeft);
    Chart->Gradient()->SetStartColor(plat::clSilver);
    Chart->Gradient()->SetEndColor(plat::clWhite);
    if (FFocusRotation) {
        Chart->View3DOptions()->SetRotation(kRotationFocused);
        if (Chart->SeriesCount() > 0)
            Chart->SeriesAt(0)->GallerySwitch3D(FView3D);
    }
    TPlotFont* font = Chart->Title()->Font();
    font->SetStyle(plat::fsBold);
    font->SetColor(plat::clBlack);
    font->SetSize(9);
    Chart->SetBevelOuter(plat::bvRaised);
    if (Chart->Showing() && Chart->CanFocus())
        Chart->SetFocus();
}

void TChartGalleryPanel::UnFocusChart(TGalleryChart* Chart) {
    // A cell that was not highlighted is left alone, which also keeps the grey title of a disabled
    // cell from turning navy.
    if (!Chart->HasGradient() || !Chart->Gradient()->Visible())
        return;
    Chart->Gradient()->SetVisible(false);
    Chart->SetBevelOuter(plat::bvNone);
    TPlotFont* font = Chart->Title()->Font();
    font->SetStyle(0);
    font->SetColor(kNavy);
    font->SetSize(ChartDefaultFontSize());
    if (FFocusRotation) {
        Chart->View3DOptions()->SetRotation(kRotationPlain);
        if (Chart->SeriesCount() > 0)
            Chart->SeriesAt(0)->GallerySwitch3D(FView3D);
    }
}

// Without a selection the first enabled cell is taken; if all are disabled, nothing is selected
// and no event is raised. OnChangeChart is also raised when the selection is the same as before,
// for instance after the pop-up closes.
void TChartGalleryPanel::UpdateSelected() {
    if (!FSelectedChart)
        for (int i = 0; i < FCharts.Count() && !FSelectedChart; ++i)
            if (FCharts.Chart(i)->Cursor() != plat::crNo)
                FSelectedChart = FCharts.Chart(i);
    if (FSelectedChart) {
        FocusChart(FSelectedChart);
        if (OnChangeChart)
            OnChangeChart(this);
    }
    for (int i = 0; i < FCharts.Count(); ++i)
        if (FCharts.Chart(i) != FSelectedChart)
            UnFocusChart(FCharts.Chart(i));
}

void TChartGalleryPanel::SelectChart(TGalleryChart* Chart) {
    if (Chart != FSelectedChart) {
        // Set before UpdateSelected, so that an OnEnter caused by its SetFocus finds this cell
        // already selected.
        FSelectedChart = Chart;
        UpdateSelected();
    }
    if (!FDisplaySub || !FSelectedChart)
        return;
    TPoint mouse;
    // The pointer's present screen position is converted to the cell's coordinates, as neither
    // OnClick nor OnEnter carries one. On the marker, the pop-up with the variants opens.
    if (plat::GetCursorPos(mouse) &&
        FSelectedChart->MarkerRect().Contains(FSelectedChart->ScreenToClient(mouse)))
        ShowSubGallery();
}

// Raises no OnChangeChart, and GetSeriesClass returns false until a cell is selected again.
void TChartGalleryPanel::ClearSelection() {
    FSelectedChart = nullptr;
    for (int i = 0; i < FCharts.Count(); ++i)
        UnFocusChart(FCharts.Chart(i));
}

// With nothing selected the three results stay untouched. FunctionClass is null for a plain
// series, and SubIndex is the cell's variant number. FSampleSeries then points at the cell's own
// series, which the cell goes on owning.
bool TChartGalleryPanel::GetSeriesClass(const plat::TClassInfo*& SeriesClass,
                                        const plat::TClassInfo*& FunctionClass, int& SubIndex) {
    if (!FSelectedChart || FSelectedChart->SeriesCount() == 0)
        return false;
    FSampleSeries = FSelectedChart->SeriesAt(0);
    SeriesClass = &FSampleSeries->ClassType();
    FunctionClass = FSampleSeries->FunctionType() ? &FSampleSeries->FunctionType()->ClassType() : nullptr;
    SubIndex = FSelectedChart->Tag();
    return true;
}

void TChartGalleryPanel::KeyDown(uint16_t& Key, plat::TShiftState Shift) {
    TCustomPanelNoCaption::KeyDown(Key, Shift);
    if (!FSelectedChart || FNumCols <= 0)
        return;
    // The arrows stop at the edges of the grid and do not wrap. Enter confirms the selection, and
    // Alt with Down opens the variants instead of moving.
    int col = 0, row = 0;
    ChartPosition(FSelectedChart, col, row);
    switch (Key) {
    case plat::VK_RETURN:
        if (OnSelectedChart)
            OnSelectedChart(this);
        return;
    case plat::VK_LEFT:
        if (col > 0)
            --col;
        break;
    case plat::VK_UP:
        if (row > 0)
            --row;
        break;
    case plat::VK_RIGHT:
        if (col < FNumCols - 1)
            ++col;
        break;
    case plat::VK_DOWN:
        if ((Shift & plat::ssAlt) != 0) {
            if (FDisplaySub)
                ShowSubGallery();
            return;
        }
        if (row < FNumRows - 1)
            ++row;
        break;
    default:
        return;
    }
    const int index = row * FNumCols + col;
    // The last row may be partly empty: with 5 cells in 4 columns, Down from column 1 gives index
    // 5, and the selection stays where it is. It also stays when the target is disabled.
    if (index < FCharts.Count() && FCharts.Chart(index)->Cursor() == plat::crHandPoint)
        SelectChart(FCharts.Chart(index));
}

void TChartGalleryPanel::Dispatch(plat::TMessage& Message) {
    // Without this answer a Windows dialog takes the arrow keys to move the focus between
    // controls.
    if (Message.Msg == plat::WM_GETDLGCODE) {
        Message.Result = plat::DLGC_WANTARROWS;
        return;
    }
    TCustomPanelNoCaption::Dispatch(Message);
}

// --- Sub-gallery ------------------------------------------------------------------------------------

TGalleryChart* TChartGalleryPanel::AddSubChart(const std::string& Description) {
    // Points at the caller's string just while the cell is built and is cleared right after, so no
    // pointer to a temporary name is left behind.
    FTempType->Description = &Description;
    // Taken before the cell is added, so it equals the new cell's position: the first variant is
    // 0. The same number selects the variant and is kept in the Tag.
    const int index = FSubGalleryPanel->Charts().Count();
    TGalleryChart* cell = FSubGalleryPanel->CreateChart(*FTempType);
    FTempType->Description = nullptr;
    if (cell->SeriesCount() > 0)
        cell->SeriesAt(0)->ApplyGallerySubType(index);
    cell->SetTag(index);
    return cell;
}

// Fills Target, which may be this panel or the one in the pop-up, with a cell per variant. A
// sample series of the class names the variants through a callback; if none can be made, Target
// ends up empty.
void TChartGalleryPanel::FillSubTypes(TChartGalleryPanel* Target, const plat::TClassInfo& SeriesClass) {
    FSubGalleryPanel = Target;
    std::unique_ptr<plat::TObject> sample(SeriesClass.Create ? SeriesClass.Create(nullptr) : nullptr);
    FSampleSeries = dynamic_cast<TChartSeries*>(sample.get());
    FTempType = std::make_unique<TPlotSeriesType>();
    FTempType->SeriesClass = &SeriesClass;
    FTempType->NumGallerySeries = 1;
    // Declared after the sample and so run before the sample is freed, which leaves FSampleSeries
    // null and not dangling.
    plat::ScopeGuard dropSample([this] {
        FSampleSeries = nullptr;
        FTempType.reset();
    });
    Target->FSelectedChart = nullptr;
    Target->Charts().Clear();
    Target->ComputeSize();
    if (FSampleSeries)
        FSampleSeries->AddGallerySubTypes([this](const std::string& Name) { AddSubChart(Name); });
}

void TChartGalleryPanel::ShowSubTypes(const plat::TClassInfo& SeriesClass) {
    FNumRows = 3;
    // The cells are variants already, so they offer no marker and no further pop-up.
    FDisplaySub = false;
    FillSubTypes(this, SeriesClass);
    UpdateSelected();
}

void TChartGalleryPanel::SubGalleryChosen(plat::TObject*) {
    // The variant belongs to the cell the pop-up opened under, not to whatever is selected by now.
    TGalleryChart* outer = FSubGalleryCell;
    TGalleryChart* inner = FSubGalleryPanel->SelectedChart();
    // The cell was freed while the pop-up showed, so there is nowhere to put the choice.
    if (!outer) {
        FSubGalleryForm->SetModalResult(plat::mrCancel);
        return;
    }
    if (!inner)
        return;
    const int index = FSubGalleryPanel->Charts().IndexOf(inner);
    outer->SetTag(index);
    if (index > 0) {
        for (int i = 0; i < outer->SeriesCount(); ++i)
            outer->SeriesAt(i)->ApplyGallerySubType(index);
    } else if (outer->SeriesCount() > 0) {
        // Variant 0 gets fresh series, so nothing of a variant applied earlier remains. Class and
        // count are read first, because FreeAllSeries destroys the series they come from.
        const plat::TClassInfo& cls = outer->SeriesAt(0)->ClassType();
        const int count = outer->SeriesCount();
        outer->FreeAllSeries();
        for (int i = 0; i < count; ++i)
            CreateNewSeries(nullptr, outer, cls);
        outer->SeriesAt(0)->GallerySwitch3D(FSubGalleryPanel->View3D());
        for (int i = 0; i < outer->SeriesCount(); ++i)
            outer->SeriesAt(i)->PrepareForGallery(true);
    }
    FSubGalleryForm->SetModalResult(plat::mrOk);
}

void TChartGalleryPanel::ShowSubGallery() {
    if (!FSelectedChart || FSelectedChart->SeriesCount() == 0)
        return;
    if (FSubGalleryForm)
        delete FSubGalleryForm.Get();
    TGalleryChart* selected = FSelectedChart;
    // The highlight moves into the pop-up; UpdateSelected in the guard below brings it back to the
    // cell afterwards.
    UnFocusChart(selected);

    auto* form = plat::NewForm<plat::TForm>(this);
    FSubGalleryForm = form;
    FSubGalleryCell = selected;
    // The pop-up is modal: the gallery may be freed while it shows, and the pop-up with it; the cell it
    // opened under may go with a new page, and the pop-up itself may be freed.
    const plat::TPersistentRef<TChartGalleryPanel> self(this);
    const plat::TPersistentRef<plat::TForm> popup(form);
    const plat::TPersistentRef<TGalleryChart> cell(selected);
    // Runs on every way out, exceptions included. If the gallery itself is gone, its members must
    // not be touched; otherwise a remaining pop-up is freed and the panel becomes its own target
    // again.
    plat::ScopeGuard freeForm([this, &self] {
        if (!self)
            return;
        if (FSubGalleryForm)
            delete FSubGalleryForm.Get();
        FSubGalleryCell = nullptr;
        FSubGalleryPanel = this;
        UpdateSelected();
    });
    form->SetBorderStyle(plat::bsNone);
    form->SetPosition(plat::poDesigned);
    form->SetKeyPreview(true);
    const TPoint at = selected->ClientToScreen(TPoint(0, selected->Height()));
    // The pop-up starts at the gallery's size, which sets the size of its cells, and is cut down
    // to the rows it needs further below.
    form->SetBounds(at.X, at.Y, Width(), Height());

    auto* strip = new plat::TPanel(form);
    strip->SetParent(form);
    strip->SetAlign(plat::alTop);
    strip->SetHeight(12);
    strip->SetBevelOuter(plat::bvNone);
    // A click on the strip or its arrow closes with mrOk but leaves the cell's series and Tag as
    // they were.
    strip->OnClick = [form](plat::TObject*) { form->SetModalResult(plat::mrOk); };
    auto* arrow = new plat::TPaintBox(form);
    arrow->SetParent(strip);
    arrow->SetBounds(4, 2, 8, 8);
    arrow->OnPaint = [arrow](plat::TObject*) {
        plat::TCanvas* c = arrow->Canvas();
        c->Brush()->SetStyle(plat::bsSolid);
        c->Brush()->SetColor(plat::clBlack);
        c->Pen()->SetColor(plat::clBlack);
        const TPoint points[3] = {TPoint(0, 8), TPoint(4, 0), TPoint(9, 8)};
        c->Polygon(points);
    };
    arrow->OnClick = [form](plat::TObject*) { form->SetModalResult(plat::mrOk); };

    auto* inner = new TChartGalleryPanel(form);
    inner->SetIsSubGallery(true);
    inner->SetDisplaySub(false);
    // Set directly in the fields: the inner panel has no cells to update yet, and CreateChart
    // reads both values.
    inner->FView3D = FView3D;
    inner->FSmooth = FSmooth;
    inner->SetParent(form);
    inner->SetAlign(plat::alClient);
    inner->SetHeight(form->ClientHeight());
    // Comes from a double-click or Enter in the pop-up; a single click there just moves the
    // selection.
    inner->OnSelectedChart = [this](plat::TObject* Sender) { SubGalleryChosen(Sender); };
    FSubGalleryPanel = inner;
    form->OnKeyDown = [form, inner](plat::TObject*, uint16_t& Key, plat::TShiftState Shift) {
        if (Key == plat::VK_ESCAPE)
            form->SetModalResult(plat::mrCancel);
        else
            inner->KeyDown(Key, Shift);
        // The key ends here, so the focused cell does not handle it a second time.
        Key = 0;
    };

    FillSubTypes(inner, selected->SeriesAt(0)->ClassType());
    inner->ComputeSize();
    const int cols = inner->NumCols();
    // Rounds up: 5 variants in 4 columns give (5 + 3) / 4 = 2 rows, and no variants still give 1.
    // The cell height used next dates from before SetNumRows, so cells of 100 make the form 208
    // high.
    const int rows = std::max(1, (inner->Charts().Count() + cols - 1) / cols);
    form->SetHeight(rows * inner->CellHeight() + 8);
    inner->SetNumRows(rows);
    inner->UpdateSelected();

    // The pop-up stays on the screen.
    TPoint place(form->Left(), form->Top());
    // Moves the pop-up back inside the right edge with 2 pixels to spare: at 1800 with a width of
    // 400 on a screen of 1920 it goes to 1518. The bottom edge is treated likewise.
    if (place.X + form->Width() > plat::Screen->Width())
        place.X = plat::Screen->Width() - form->Width() - 2;
    if (place.Y + form->Height() > plat::Screen->Height())
        place.Y = plat::Screen->Height() - form->Height() - 2;

    // The handler runs before the guard above, so the cell already carries its new variant but the
    // highlight is not back yet.
    if (plat::ModalRun([&] { return plat::ShowModalAt(form, place); }, self, popup, cell) == plat::mrOk &&
        OnSubSelected)
        OnSubSelected(this);
}

} // namespace chart
