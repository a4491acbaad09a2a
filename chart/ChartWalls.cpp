// Walls and titles, and the chart's steps that draw them: the titles and legend around the plotting
// area, the walls behind the series and those in front of them.
#include "chart/ChartWalls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/Chart.h"
#include "chart/PlotHtml.h"
#include "platform/rtl/PropertyInfo.h"

namespace chart {

using namespace plat;

// Holds the settings of a chart's walls and titles and draws them in two passes around the series.
// The first DrawTitlesAndLegend call lets each title without its own position cut its room off the
// shared chart rectangle, so whatever reads that rectangle later fits into what is left.
// DrawBackWalls then draws the walls that lie behind the series. The second DrawTitlesAndLegend
// call draws what stands in front, using the same projection tests with the opposite outcome, so
// no wall is drawn in both passes. Each wall method opens a blend, sets pen and brush through
// PrepareWall and only then draws a thin face or a solid box.
PLAT_CLASS_INFO(TCustomChartWall, TPlotCustomShape)
PLAT_CLASS_INFO(TChartWall, TCustomChartWall)
PLAT_CLASS_INFO(TChartBackWall, TChartWall)
PLAT_CLASS_INFO(TChartRightWall, TChartWall)
PLAT_CLASS_INFO(TChartWalls, TPersistent)
PLAT_CLASS_INFO(TChartTitle, TPlotCustomShapePosition)
PLAT_CLASS_INFO(TChartFootTitle, TChartTitle)

int ChartTitleDistance = 5;

namespace {

// Draws flat (rotation off) until the scope ends, also when it ends by an exception.
class TFlatDrawing {
public:
    explicit TFlatDrawing(TCanvas3D& Canvas) : FCanvas(Canvas) { Canvas.DisableRotation(); }
    ~TFlatDrawing() { FCanvas.EnableRotation(); }
    // A copy would switch rotation back on in its own destructor, while the first object's scope
    // is still drawing flat.
    TFlatDrawing(const TFlatDrawing&) = delete;
    TFlatDrawing& operator=(const TFlatDrawing&) = delete;

private:
    TCanvas3D& FCanvas;
};

// Ends a blend when the scope ends.
class TWallBlend {
public:
    // With a transparency of 0 no blend is begun and FBlend stays null, so the destructor has
    // nothing to end. Construct it before the first drawing call it should cover, with a rectangle
    // that encloses all of that drawing.
    TWallBlend(TPlotCanvas& Canvas, const TRect& Rect, int Transparency) : FCanvas(Canvas) {
        if (Transparency > 0)
            FBlend = Canvas.BeginBlend(Rect, Transparency);
    }
    ~TWallBlend() {
        if (FBlend)
            FCanvas.EndBlend(std::move(FBlend));
    }
    TWallBlend(const TWallBlend&) = delete;
    TWallBlend& operator=(const TWallBlend&) = delete;

private:
    TPlotCanvas& FCanvas;
    std::unique_ptr<TPlotBlend> FBlend;
};

// Needed because projected corners can come in any order on screen: (10,5) and (4,9) give left 4,
// top 5, right 10, bottom 9. Points[0] is read before the loop, so Count must be at least 1.
TRect BoundsOfPoints(const TPoint* Points, int Count) {
    TRect r(Points[0].X, Points[0].Y, Points[0].X, Points[0].Y);
    for (int i = 1; i < Count; ++i) {
        r.Left = std::min(r.Left, Points[i].X);
        r.Top = std::min(r.Top, Points[i].Y);
        r.Right = std::max(r.Right, Points[i].X);
        r.Bottom = std::max(r.Bottom, Points[i].Y);
    }
    return r;
}

std::vector<std::string> WallTextLines(const TStrings& Text) {
    std::vector<std::string> lines;
    lines.reserve(Text.Count());
    for (int i = 0; i < Text.Count(); ++i)
        lines.push_back(Text.Strings(i));
    return lines;
}

// The break tag goes only between lines, so one line comes back unchanged and an empty list gives
// an empty text.
std::string MarkupOf(const std::vector<std::string>& Lines) {
    std::string text;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0)
            text += "<br>";
        text += Lines[i];
    }
    return text;
}
} // namespace

// --- Walls ------------------------------------------------------------------------------------------

TCustomChartWall::TCustomChartWall(TCustomPlotPanel* Parent) : TPlotCustomShape(Parent) {
    InitColor(AutoColor);
}

// Colour and default change together, so a colour set here counts as the wall's own default and
// not as a user's choice. Constructors use it for that; SetColor alone leaves the default as it
// was.
void TCustomChartWall::InitColor(TColor Value) {
    SetColor(Value);
    FDefaultColor = Value;
}

// With a parent, the field and the new value go through the panel's setter helper. A wall without
// a parent has no panel to go through, so the field is written directly. SetDark3D and SetSize
// work the same way.
void TCustomChartWall::SetAutoHide(bool Value) {
    if (FParent != nullptr)
        FParent->SetBooleanField(FAutoHide, Value);
    else
        FAutoHide = Value;
}

void TCustomChartWall::SetDark3D(bool Value) {
    if (FParent != nullptr)
        FParent->SetBooleanField(FDark3D, Value);
    else
        FDark3D = Value;
}

void TCustomChartWall::SetSize(int Value) {
    if (FParent != nullptr)
        FParent->SetIntegerField(FSize, Value);
    else
        FSize = Value;
}

// The wall's own fields are written directly, past the setters. The base class runs for any
// source, so a shape that is not a wall can still hand over the common shape settings.
void TCustomChartWall::Assign(TPersistent* Source) {
    if (auto* wall = dynamic_cast<TCustomChartWall*>(Source)) {
        FAutoHide = wall->FAutoHide;
        FDark3D = wall->FDark3D;
        FSize = wall->FSize;
    }
    TPlotCustomShape::Assign(Source);
}

PLAT_PROPERTIES(TCustomChartWall) {
    props.Hide("Frame");
    props.Hide("Bevel");
    props.Hide("BevelWidth");
    props.Hide("Font");
    props.Hide("Shadow");
    props.Hide("ShapeStyle");
    props.Hide("TextFormat");
    props.Boolean("AutoHide", &TCustomChartWall::AutoHide, &TCustomChartWall::SetAutoHide, false);
    // Colour and visibility have no fixed default here because the walls differ: the back wall
    // starts silver and the right wall starts hidden. The Stored predicates decide for each object
    // instead.
    props.Color("Color", &TCustomChartWall::Color, &TCustomChartWall::SetColor)
        .Stored(&TCustomChartWall::IsColorStored);
    props.Boolean("Dark3D", &TCustomChartWall::Dark3D, &TCustomChartWall::SetDark3D, true);
    props.Object("Pen", &TCustomChartWall::Pen, &TCustomChartWall::SetPen);
    props.Integer("Size", &TCustomChartWall::Size, &TCustomChartWall::SetSize, 0);
    props.Boolean("Visible", &TCustomChartWall::Visible, &TCustomChartWall::SetVisible)
        .Stored(&TCustomChartWall::IsVisibleStored);
}

PLAT_PROPERTIES(TChartWall) {}

// Runs after the base constructor has set AutoColor, so InitColor replaces both the colour and its
// default. Transparency is likewise set as value and default, which keeps a new back wall at its
// defaults.
TChartBackWall::TChartBackWall(TCustomPlotPanel* Parent) : TChartWall(Parent) {
    InitColor(clSilver);
    SetTransparent(true);
    SetDefaultTransparent(true);
}

PLAT_PROPERTIES(TChartBackWall) {}

TChartRightWall::TChartRightWall(TCustomPlotPanel* Parent) : TChartWall(Parent) {
    InitColor(clSilver);
    SetVisible(false);
    SetDefaultVisible(false);
}

PLAT_PROPERTIES(TChartRightWall) {}

TChartWalls::TChartWalls(TCustomPlotPanel* Chart)
    : FChart(Chart), FBack(std::make_unique<TChartBackWall>(Chart)),
      FBottom(std::make_unique<TChartWall>(Chart)), FLeft(std::make_unique<TChartWall>(Chart)),
      FRight(std::make_unique<TChartRightWall>(Chart)) {
    // Bottom and left are plain TChartWall objects that still carry AutoColor, so their own
    // colours are given here, as defaults too.
    FBottom->InitColor(clWhite);
    FLeft->InitColor(0x80FFFF);
}

TChartWalls::~TChartWalls() = default;

void TChartWalls::SetSize(int Value) {
    FLeft->SetSize(Value);
    FRight->SetSize(Value);
    FBack->SetSize(Value);
    FBottom->SetSize(Value);
}

// Copies wall by wall into the existing objects, so the four walls keep their identity and
// pointers to them stay valid. A source of another type, or null, goes to the base class and none
// of the walls is touched.
void TChartWalls::Assign(TPersistent* Source) {
    auto* walls = dynamic_cast<TChartWalls*>(Source);
    if (walls == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FBack->Assign(walls->FBack.get());
    FBottom->Assign(walls->FBottom.get());
    FLeft->Assign(walls->FLeft.get());
    FRight->Assign(walls->FRight.get());
}

PLAT_PROPERTIES(TChartWalls) {
    props.Object("Back", &TChartWalls::Back, &TChartWalls::SetBack);
    props.Object("Bottom", &TChartWalls::Bottom, &TChartWalls::SetBottom);
    props.Object("Left", &TChartWalls::Left, &TChartWalls::SetLeft);
    props.Object("Right", &TChartWalls::Right, &TChartWalls::SetRight);
}

// --- Titles -----------------------------------------------------------------------------------------

TChartTitle::TChartTitle(TCustomPlotPanel* Parent)
    : TPlotCustomShapePosition(Parent), FText(std::make_unique<TStringList>()) {
    // Lines edited directly through Text() repaint the title as well, without passing through
    // SetText.
    FText->OnChange = [this](TObject*) { Repaint(); };
    SetTransparent(true);
    SetDefaultTransparent(true);
    Font()->SetColor(clBlue);
    Font()->SetDefaultColor(clBlue);
}

TChartTitle::~TChartTitle() {
    // The handler captures this, so it is detached before the members go; a late change notice
    // would otherwise call Repaint on a title that is being destroyed.
    FText->OnChange = nullptr;
}

void TChartTitle::SetAdjustFrame(bool Value) {
    if (FParent != nullptr)
        FParent->SetBooleanField(FAdjustFrame, Value);
    else
        FAdjustFrame = Value;
}

void TChartTitle::SetAlignment(TAlignment Value) {
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Repaint();
}

// Null stands for no lines. Nothing happens when the new lines equal the present ones, or when
// null meets an already empty title, which saves a repaint.
void TChartTitle::SetText(TStrings* Value) {
    if (Value == nullptr ? FText->Count() == 0 : FText->Equals(*Value))
        return;
    if (Value == nullptr)
        FText->Clear();
    else
        FText->Assign(*Value);
    Repaint();
}

// A lone carriage return thus counts as a line break too. The repaint comes from the OnChange
// handler of FText, so there is no call for it here.
void TChartTitle::SetCaption(const std::string& Value) {
    std::string text = Value;
    std::replace(text.begin(), text.end(), '\r', '\n');
    FText->SetText(text);
}

std::string TChartTitle::Caption() const {
    std::string text;
    for (int i = 0; i < FText->Count(); ++i) {
        if (i > 0)
            text += '\n';
        text += FText->Strings(i);
    }
    return text;
}

// Tests against the box that the last DrawTitle left in ShapeBounds. All four edges count as
// inside: a box from 10 to 50 is hit at X 50 and missed at 51.
bool TChartTitle::TitleClicked(int X, int Y) const {
    // A title without lines was never laid out: its box is stale or empty.
    if (!Visible() || FText->Count() == 0)
        return false;
    const TRect& r = ShapeBounds();
    return X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom;
}

// Lays out the box, draws it with its lines and then takes its room from the chart rectangle, so
// the order in which titles are drawn decides how they stack. Take a top title with rectangle top
// 10, two lines of height 16 and a frame of 1: the box runs from 10 to 44, and with a distance of
// 5 and no shadow the rectangle's top moves to 50.
void TChartTitle::DrawTitle() {
    if (!Visible() || FText->Count() == 0 || FParent == nullptr)
        return;
    TCustomPlotPanel& chart = *FParent;
    TPlotCanvas3D& canvas = *chart.DrawCanvas();
    TChartPen* frame = Frame();
    // The frame counts only when it is visible and has a real colour. A bevel replaces its width
    // and is not added to it: frame 1 with bevel width 2 gives 2.
    int fw = frame->Visible() && frame->Color() != AutoColor ? frame->Width() : 0;
    if (Bevel() != bvNone)
        fw = BevelWidth();
    const bool custom = CustomPosition();
    // A reference to the stored bounds, not a copy: every change below is what Draw paints and
    // what TitleClicked later tests.
    TRect& r = ShapeBounds();
    if (!custom) {
        r = chart.ChartRect();
        if (FOnTop)
            r.Top += fw;
    }
    canvas.UseFont(Font());
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    const int lh = canvas.FontHeight();
    const std::vector<std::string> lines = WallTextLines(*FText);
    const int n = static_cast<int>(lines.size());
    // A title at its own position always grows down from its top, even a foot title. Otherwise a
    // foot title keeps its bottom and grows upward.
    if (FOnTop || custom)
        r.Bottom = r.Top + n * lh;
    else
        r.Top = r.Bottom - n * lh;
    // Makes room for the frame around the lines. A custom position is left as it was set, since
    // widening the stored bounds here would shift the title at every drawing.
    if (!custom)
        r = TRect(r.Left - fw, r.Top - fw, r.Right + fw, r.Bottom + fw);
    const int wW = canvas.TextWidth("W");
    if (FAdjustFrame) {
        int widest = 0;
        for (const std::string& line : lines)
            widest = std::max(widest, canvas.TextWidth(line));
        // Half a W is left free on either side of the widest line. With W 12, frame 1 and a widest
        // line of 100 the box is 113 wide.
        const int a = wW + fw + widest;
        switch (FAlignment) {
        case taLeftJustify:
            r.Right = r.Left + a;
            break;
        case taRightJustify:
            r.Left = r.Right - a;
            break;
        case taCenter: {
            // A custom title has only a meaningful left edge, so the right one is derived first
            // and the centring then returns to the same place. With left 50 and width 113, right
            // is 163, the centre 106 and half the width 56, which gives 50 to 162.
            if (custom)
                r.Right = r.Left + a;
            const int c = (r.Left + r.Right) / 2;
            const int h = a / 2;
            r.Left = c - h;
            r.Right = c + h;
            break;
        }
        }
    }
    // Must follow the whole layout, as the box is painted from the bounds computed above, and
    // precede the text, which it would otherwise cover.
    Draw();
    canvas.SetBackMode(TRANSPARENT);
    // The box may have changed the font through a markup; the lines use the title font.
    canvas.UseFont(Font());
    canvas.SetTextAlign(TA_LEFT | TA_TOP);
    auto lineY = [&](int i) { return FOnTop ? r.Top + i * lh + fw : r.Bottom - lh - i * lh - fw; };
    if (TextFormat() == ttfHtml) {
        DrawChartMarkup(canvas, r.Left + wW / 2, lineY(0), MarkupOf(lines));
    } else {
        for (int i = 0; i < n; ++i) {
            const std::string& line = lines[i];
            int x = 0;
            switch (FAlignment) {
            case taLeftJustify:
                x = r.Left + wW / 2;
                break;
            case taRightJustify:
                // Measured for each line, so lines of different length all end half a W before the
                // right edge.
                x = r.Right - canvas.TextWidth(line) - wW / 2;
                break;
            case taCenter:
                x = (r.Left + r.Right) / 2 - canvas.TextWidth(line) / 2;
                break;
            }
            canvas.TextOut(x, lineY(i), line);
        }
    }
    // A title at its own position floats over the chart and takes no room from the plotting area.
    if (custom)
        return;
    int gap = ChartTitleDistance + fw;
    // A transparent title reserves no room for a shadow.
    if (!Transparent())
        gap += Shadow()->VertSize();
    // A chart rectangle set by the user is not shrunk. For a foot title the bottom of the box
    // still lies below its lines, so their height is subtracted too: bottom 301, gap 6 and two
    // lines of 16 give 263.
    if (!chart.CustomChartRect()) {
        if (FOnTop)
            chart.ChartRectRef().Top = r.Bottom + gap;
        else
            chart.ChartRectRef().Bottom = r.Bottom - gap - n * lh;
    }
    chart.UpdateChartDimensions();
}

void TChartTitle::Assign(TPersistent* Source) {
    if (auto* title = dynamic_cast<TChartTitle*>(Source)) {
        FAdjustFrame = title->FAdjustFrame;
        FAlignment = title->FAlignment;
        FText->Assign(*title->FText);
    }
    TPlotCustomShapePosition::Assign(Source);
}

PLAT_PROPERTIES(TChartTitle) {
    props.Boolean("AdjustFrame", &TChartTitle::AdjustFrame, &TChartTitle::SetAdjustFrame, true);
    props.Enum("Alignment", &TChartTitle::Alignment, &TChartTitle::SetAlignment, kAlignmentNames, taCenter);
    props.Object("Text", &TChartTitle::Text, &TChartTitle::SetText);
}

// Clearing FOnTop is what makes DrawTitle start from the bottom of the chart rectangle and stack
// upward; the rest only changes the font and its defaults.
TChartFootTitle::TChartFootTitle(TCustomPlotPanel* Parent) : TChartTitle(Parent) {
    FOnTop = false;
    Font()->SetColor(clRed);
    Font()->SetDefaultColor(clRed);
    Font()->SetStyle(fsItalic);
    Font()->SetDefaultStyle(fsItalic);
}

PLAT_PROPERTIES(TChartFootTitle) {}

// --- The chart's steps ------------------------------------------------------------------------------

void TCustomChart::DrawTitlesAndLegend(bool BeforeSeries) {
    if (!FLegend)
        return; // the parts are gone already
    // The order matters because each title takes its room first: the subtitle ends up below the
    // title, and the sub-foot above the foot.
    TChartTitle* titles[4] = {FTitle.get(), FSubTitle.get(), FFoot.get(), FSubFoot.get()};
    {
        // The inner block ends the flat drawing before the walls and grids further down, which
        // need rotation on again.
        TFlatDrawing flat(*DrawCanvas());
        if (BeforeSeries) {
            auto drawTitles = [&] {
                for (TChartTitle* t : titles)
                    if (!t->CustomPosition())
                        t->DrawTitle();
            };
            // A side legend goes first, so the titles are laid out over the width it leaves. A top
            // or bottom legend goes after them and lands between the titles and the plotting area.
            // A legend at its own position waits for the second pass.
            if (FLegend->CustomPosition() || !FLegend->WillDraw()) {
                drawTitles();
            } else if (FLegend->IsVertical()) {
                FLegend->Draw();
                drawTitles();
            } else {
                drawTitles();
                FLegend->Draw();
            }
        } else {
            // Parts at their own position are drawn after the series, so that the series do not
            // cover them. Titles come last and lie over the legend.
            if (FLegend->CustomPosition() && FLegend->WillDraw())
                FLegend->Draw();
            for (TChartTitle* t : titles)
                if (t->CustomPosition())
                    t->DrawTitle();
        }
    }
    if (BeforeSeries || !View3D() || !SeriesUseAxes())
        return;

    // The walls and grids that stand in front of the series.
    auto wallInFront = [&](TCustomChartWall* Wall) {
        // AutoHide leaves out a wall only when it stands in front of the series; DrawBackWalls
        // does not ask for it.
        return Wall->Visible() && View3DWalls() && !Wall->AutoHide();
    };
    const TRect& cr = ChartRect();
    // The exact opposite of the test in DrawBackWalls, so the right wall falls into one pass only.
    // The grid is drawn even when the wall itself is left out.
    if (!WallFacesViewer(cr.Right)) {
        if (wallInFront(RightWall()))
            DrawRightWall();
        DrawAxisGrid(RightAxis());
    }
    if (WallFacesViewer(cr.Left)) {
        if (wallInFront(LeftWall()))
            DrawLeftWall();
        DrawAxisGrid(LeftAxis());
    }
    // The back wall is in front when the chart is seen from behind. Its grids are drawn before it
    // here, while the side walls above come before theirs.
    if (IsFaceHidden(Width3D())) {
        DrawAxisGrid(TopAxis());
        DrawAxisGrid(BottomAxis());
        if (wallInFront(BackWall()))
            DrawBackWall();
    }
}

// Does nothing for a missing or hidden axis or an invisible grid, so callers need no checks. It
// uses the tick positions the axis holds at that moment.
void TCustomChart::DrawAxisGrid(TChartAxis* Axis) {
    if (Axis == nullptr || !Axis->IsShown() || !Axis->Grid()->Visible())
        return;
    DrawCanvas()->UseChartPen(Axis->Grid());
    DrawCanvas()->Brush()->SetStyle(bsClear);
    for (int pixel : Axis->TickPositions())
        Axis->DrawGridLine(pixel);
}

// Paints over what is already there, so the order counts: right, back, left, then bottom wall.
// Without walls, or when the series use no axes, nothing is drawn.
void TCustomChart::DrawBackWalls() {
    if (!FWalls || !SeriesUseAxes())
        return;
    const TRect& cr = ChartRect();
    if (View3D() && View3DWalls() && RightWall()->Visible() && WallFacesViewer(cr.Right))
        DrawRightWall();
    // View3D is not asked for here because DrawBackWall has a flat form for charts without depth.
    if (View3DWalls() && BackWall()->Visible() && !IsFaceHidden(Width3D()))
        DrawBackWall();
    if (View3D() && View3DWalls()) {
        if (LeftWall()->Visible() && !WallFacesViewer(cr.Left))
            DrawLeftWall();
        if (BottomWall()->Visible())
            DrawBottomWall();
        if (IsFaceHidden(0)) {
            DrawAxisGrid(DepthAxis());
            DrawAxisGrid(DepthTopAxis());
        }
    }
}

// Projects three corners of the upright plane at X (top front, bottom front, bottom back) and
// judges by the direction in which they turn on screen. The result is the plane's orientation, so
// callers read it oppositely: true puts the right wall behind the series but the left wall in
// front. A true 3D canvas skips the projection and answers true.
bool TCustomChart::WallFacesViewer(int X) {
    TPlotCanvas3D& c = *DrawCanvas();
    if (c.IsTrue3D())
        return true;
    const TRect& cr = ChartRect();
    const int bottom = cr.Bottom + WallSizeOf(BottomAxis());
    const TPoint p0 = c.Calc3DPoint(X, cr.Top, 0);
    const TPoint p1 = c.Calc3DPoint(X, bottom, 0);
    const TPoint p2 = c.Calc3DPoint(X, bottom, BackWall()->Size() + Width3D());
    return IsBackFacing(p0, p1, p2);
}

// Call it after any gradient fill and before WallShaded, which reads the brush style set here.
void TCustomChart::PrepareWall(TCustomChartWall* Wall) {
    TPlotCanvas3D& c = *DrawCanvas();
    c.UseChartPen(Wall->Pen());
    if (Wall->Transparent())
        c.Brush()->SetStyle(bsClear);
    else
        SetCanvasBrush(Wall->Color(), Wall->Brush(), GetBackColor());
}

namespace {
// Dark 3D shading applies to a filled wall without a picture.
bool WallShaded(TCustomChartWall* Wall, TPlotCanvas& Canvas) {
    // Looks at the canvas brush and not at the wall's transparency, so the answer is right only
    // after PrepareWall has run for the same wall.
    return Wall->Dark3D() && Canvas.Brush()->Style() != bsClear && !Wall->Brush()->HasImage();
}

// HasGradient is asked first, so Gradient() is called only when there is one.
bool WallGradient(TCustomChartWall* Wall) {
    return Wall->HasGradient() && Wall->Gradient()->Visible() && !Wall->Transparent();
}
} // namespace

// Three forms: a flat rectangle without 3D, a thin face at the full depth, or a solid box when the
// wall has a size. The back image follows in each case, after the blend has ended, so the wall's
// transparency does not fade it.
void TCustomChart::DrawBackWall() {
    TCustomChartWall* wall = BackWall();
    TPlotCanvas3D& c = *DrawCanvas();
    const TRect& cr = ChartRect();
    if (!View3D()) {
        const TRect r(cr.Left, cr.Top, cr.Right + 1, cr.Bottom + 1);
        TWallBlend blend(c, r, wall->Transparency());
        if (WallGradient(wall))
            wall->Gradient()->FillRectangle(c, r);
        PrepareWall(wall);
        // PrepareWall has just set the wall's fill; without clearing it the rectangle would cover
        // the gradient. Only the outline is still wanted.
        if (WallGradient(wall))
            c.Brush()->SetStyle(bsClear);
        c.DrawRectangle(r);
    } else if (View3DWalls()) {
        const int w3 = Width3D();
        if (wall->Size() < 1) {
            const TPoint face[4] = {TPoint(cr.Left, cr.Top), TPoint(cr.Right, cr.Top),
                                    TPoint(cr.Right, cr.Bottom), TPoint(cr.Left, cr.Bottom)};
            TWallBlend blend(c, c.RectBounds3D(cr, w3), wall->Transparency());
            if (WallGradient(wall))
                wall->Gradient()->FillPlane(c, face, w3);
            PrepareWall(wall);
            if (WallGradient(wall))
                c.Brush()->SetStyle(bsClear);
            c.RectangleWithZ(cr, w3);
        } else {
            // The thickness follows the sign of the depth, so the box always grows away from the
            // series: depth 30 and size 5 fill 30 to 35, depth -30 fills -30 to -35.
            const int size = w3 < 0 ? -wall->Size() : wall->Size();
            // Widened by the left and bottom wall sizes, so the back wall also closes the corners
            // behind those walls.
            const TRect box(cr.Left - WallSizeOf(LeftAxis()), cr.Top, cr.Right,
                            cr.Bottom + WallSizeOf(BottomAxis()));
            TWallBlend blend(c, c.RectBounds3D(box, w3), wall->Transparency());
            PrepareWall(wall);
            c.Cube(box.Left, box.Right, box.Top, box.Bottom, w3, w3 + size, WallShaded(wall, c));
        }
    }
    if (HasBackImage() && BackImage()->Inside() && BackImage()->Graphic() != nullptr) {
        TRect r = cr;
        // Moves the image one pixel in from the left and top, so it does not cover the wall's
        // outline there.
        if (wall->Pen()->Visible()) {
            ++r.Left;
            ++r.Top;
        }
        DrawBackImage(r, Width3D());
    }
}

// Reaches down past the plotting area by the bottom wall's thickness, so the two walls meet at the
// corner. A wall without size is one upright face.
void TCustomChart::DrawLeftWall() {
    TCustomChartWall* wall = LeftWall();
    TPlotCanvas3D& c = *DrawCanvas();
    const TRect& cr = ChartRect();
    const int bottom = cr.Bottom + WallSizeOf(BottomAxis());
    const int w3 = Width3D();
    if (wall->Size() <= 0) {
        TPoint face[4] = {c.Calc3DPoint(cr.Left, cr.Top, 0), c.Calc3DPoint(cr.Left, cr.Top, w3),
                          c.Calc3DPoint(cr.Left, bottom, w3), c.Calc3DPoint(cr.Left, bottom, 0)};
        // The blend must cover the face as it appears on screen, so its area comes from the
        // projected corners and not from the chart rectangle.
        TWallBlend blend(c, BoundsOfPoints(face, 4), wall->Transparency());
        PrepareWall(wall);
        c.VertRectangle3D(cr.Left, cr.Top, bottom, 0, w3);
    } else {
        // Thickness grows outward and leaves the plotting area whole: left edge 40 with size 5
        // gives a box from 35 to 40.
        const TRect box(cr.Left - wall->Size(), cr.Top, cr.Left, bottom);
        TWallBlend blend(c, c.RectBounds3D(box, 0), wall->Transparency());
        PrepareWall(wall);
        c.Cube(box.Left, box.Right, box.Top, box.Bottom, 0, w3, WallShaded(wall, c));
    }
}

void TCustomChart::DrawRightWall() {
    if (!SeriesUseAxes())
        return;
    TCustomChartWall* wall = RightWall();
    TPlotCanvas3D& c = *DrawCanvas();
    const TRect& cr = ChartRect();
    const int bottom = cr.Bottom + WallSizeOf(BottomAxis());
    const int w3 = Width3D();
    if (wall->Size() <= 0) {
        TPoint face[4] = {c.Calc3DPoint(cr.Right, cr.Top, 0), c.Calc3DPoint(cr.Right, cr.Top, w3 + 1),
                          c.Calc3DPoint(cr.Right, bottom, w3 + 1), c.Calc3DPoint(cr.Right, bottom, 0)};
        TWallBlend blend(c, BoundsOfPoints(face, 4), wall->Transparency());
        PrepareWall(wall);
        c.VertRectangle3D(cr.Right, cr.Top, bottom, 0, w3 + 1);
    } else {
        // A solid right wall also covers the edge of a visible back wall: depth 30 with a back
        // wall of size 5 gives 35. A hidden back wall adds nothing.
        const int depth = w3 + (BackWall()->Visible() ? BackWall()->Size() : 0);
        const TRect box(cr.Right, cr.Top, cr.Right + wall->Size(), bottom);
        TWallBlend blend(c, c.RectBounds3D(box, 0), wall->Transparency());
        PrepareWall(wall);
        c.Cube(box.Left, box.Right, box.Top, box.Bottom, 0, depth, WallShaded(wall, c));
    }
}

void TCustomChart::DrawBottomWall() {
    TCustomChartWall* wall = BottomWall();
    TPlotCanvas3D& c = *DrawCanvas();
    const TRect& cr = ChartRect();
    const int w3 = Width3D();
    int left = cr.Left;
    // Here the left wall would stand in front and AutoHide leaves it out, so the floor is extended
    // to the left over the strip that wall would have taken.
    if (LeftWall()->Visible() && LeftWall()->AutoHide() && WallFacesViewer(cr.Left))
        left -= WallSizeOf(LeftAxis());
    const int y = cr.Bottom + (c.IsTrue3D() ? 1 : 0);
    if (wall->Size() < 1) {
        TPoint face[4] = {c.Calc3DPoint(left, y, 0), c.Calc3DPoint(cr.Right, y, 0),
                          c.Calc3DPoint(cr.Right, y, w3), c.Calc3DPoint(left, y, w3)};
        TWallBlend blend(c, BoundsOfPoints(face, 4), wall->Transparency());
        PrepareWall(wall);
        c.HorizRectangle3D(left, y, cr.Right, 0, w3);
    } else {
        // The thickness goes downward from the foot of the plotting area, so the top face of the
        // box stays level with it.
        const TRect box(left, y, cr.Right, y + wall->Size());
        TWallBlend blend(c, c.RectBounds3D(box, 0), wall->Transparency());
        PrepareWall(wall);
        c.Cube(box.Left, box.Right, box.Top, box.Bottom, 0, w3, WallShaded(wall, c));
    }
}

} // namespace chart
