// The extended chart panel: zoom and pan state machines, the rubber band, and the panel background.
#include <algorithm>
#include <cstdlib>

#include "chart/PlotProcsPanel.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"

namespace chart {

using namespace plat;

// Adds mouse zooming, panning and a painted background to the base chart panel, along with the
// settings objects that hold their options and their streaming. A drag enters through
// StartZoomOrPan, which arms the zoom object, the panning object or both; ZoomDragMove and PanStep
// then update their end points, and ZoomDragEnd chooses between ZoomRect and UndoZoom. The zoom
// steps share the corners X0, Y0, X1, Y1 and must call DrawZoomRectangle in pairs, since a second
// draw removes the first. Painting runs from DrawPanelBack through FillBackground to
// DrawBackImage. Brush, pen, gradient and picture are created on first request, so code that only
// wants to know whether one exists tests the field instead of calling the getter.
PLAT_CLASS_INFO(TPlotZoomBrush, TChartBrush)
PLAT_CLASS_INFO(TPlotZoomPen, TChartPen)
PLAT_CLASS_INFO(TPlotZoom, TZoomPanning)
PLAT_CLASS_INFO(TBackImage, TPicture)
PLAT_CLASS_INFO(TCustomPlotPanelExtended, TCustomPlotPanel)

TShiftState PlotPanKeyState = 0;

namespace {
const char* const kPanningModeNames[] = {"pmNone", "pmHorizontal", "pmVertical", "pmBoth"};
// The names are listed in enum order, and this check ties their number to the last enum value:
// four names, so pmBoth must be 3. It catches a missing name but not two swapped ones.
static_assert(std::size(kPanningModeNames) == pmBoth + 1);
const char* const kZoomDirectionNames[] = {"tzdHorizontal", "tzdVertical", "tzdBoth"};
static_assert(std::size(kZoomDirectionNames) == tzdBoth + 1);
const char* const kBackImageModeNames[] = {"pbmStretch", "pbmTile", "pbmCenter", "pbmCustom"};
static_assert(std::size(kBackImageModeNames) == pbmCustom + 1);
const char* const kShiftNames[] = {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"};
// Set elements are bits, so the check shifts instead of counting: seven names put the last one at
// 1 << 6, which must equal ssDouble.
static_assert(TShiftState(1) << (std::size(kShiftNames) - 1) == ssDouble);
} // namespace

// --- Zoom settings ----------------------------------------------------------------------------------

TPlotZoomBrush::TPlotZoomBrush(TNotifyEvent ChangeHandler) : TChartBrush(nullptr) {
    SetColor(clWhite);
    SetStyle(bsClear);
    // Attached last, so setting the initial colour and style cannot reach the handler.
    OnChange = std::move(ChangeHandler);
}

PLAT_PROPERTIES(TPlotZoomBrush) {
    // These defaults repeat what the constructor sets; change both together.
    props.Default("Color", clWhite);
    props.Default("Style", bsClear);
}

TPlotZoomPen::TPlotZoomPen(TNotifyEvent ChangeHandler) : TChartPen(nullptr) {
    SetColor(clWhite);
    OnChange = std::move(ChangeHandler);
}

PLAT_PROPERTIES(TPlotZoomPen) {
    props.Default("Color", clWhite);
}

TPlotZoom::TPlotZoom() = default;
TPlotZoom::~TPlotZoom() = default;

TPlotZoomBrush* TPlotZoom::Brush() {
    if (!FBrush)
        FBrush = std::make_unique<TPlotZoomBrush>();
    return FBrush.get();
}

// The zoom settings keep their own brush and copy Value into it, so the caller still owns Value.
// Null destroys the brush, and pointers obtained earlier from Brush() then dangle.
void TPlotZoom::SetBrush(TPlotZoomBrush* Value) {
    if (Value == nullptr)
        FBrush.reset();
    else
        Brush()->Assign(Value);
}

TPlotZoomPen* TPlotZoom::Pen() {
    if (!FPen)
        FPen = std::make_unique<TPlotZoomPen>();
    return FPen.get();
}

// Works as SetBrush does: null drops the pen, anything else is copied into the pen owned here.
void TPlotZoom::SetPen(TPlotZoomPen* Value) {
    if (Value == nullptr)
        FPen.reset();
    else
        Pen()->Assign(Value);
}

void TPlotZoom::Assign(TPersistent* Source) {
    auto* zoom = dynamic_cast<TPlotZoom*>(Source);
    // A source of another type, or null, is left to the base class to deal with.
    if (zoom == nullptr) {
        TZoomPanning::Assign(Source);
        return;
    }
    FAllow = zoom->FAllow;
    FAnimated = zoom->FAnimated;
    FAnimatedSteps = zoom->FAnimatedSteps;
    // Passes the raw field rather than calling Brush() on the source, so copying does not create a
    // brush there. A source without a brush removes the one here too.
    SetBrush(zoom->FBrush.get());
    FDirection = zoom->FDirection;
    FKeyShift = zoom->FKeyShift;
    FMouseButton = zoom->FMouseButton;
    SetPen(zoom->FPen.get());
}

PLAT_PROPERTIES(TPlotZoom) {
    props.Boolean("Allow", &TPlotZoom::Allow, &TPlotZoom::SetAllow, true);
    props.Boolean("Animated", &TPlotZoom::Animated, &TPlotZoom::SetAnimated, false);
    props.Integer("AnimatedSteps", &TPlotZoom::AnimatedSteps, &TPlotZoom::SetAnimatedSteps, 8);
    // The Stored condition looks at whether a brush exists, because the getter itself would create
    // one. Pen below follows the same rule.
    props.Object("Brush", &TPlotZoom::Brush, &TPlotZoom::SetBrush).Stored(&TPlotZoom::HasBrush);
    props.Enum("Direction", &TPlotZoom::Direction, &TPlotZoom::SetDirection, kZoomDirectionNames, tzdBoth);
    props.Set("KeyShift", &TPlotZoom::KeyShift, &TPlotZoom::SetKeyShift, kShiftNames, TShiftState(0));
    props.Integer("MinimumPixels", &TPlotZoom::MinimumPixels, &TPlotZoom::SetMinimumPixels, 16);
    props.Enum("MouseButton", &TPlotZoom::MouseButton, &TPlotZoom::SetMouseButton, kMouseButtonNames, mbLeft);
    props.Object("Pen", &TPlotZoom::Pen, &TPlotZoom::SetPen).Stored(&TPlotZoom::HasPen);
    props.Boolean("UpLeftZooms", &TPlotZoom::UpLeftZooms, &TPlotZoom::SetUpLeftZooms, false);
}

// --- Background picture -----------------------------------------------------------------------------

void TBackImage::Changed() {
    if (OnChange)
        OnChange(this);
}

void TBackImage::SetInside(bool Value) {
    // Notifies only on a real change, so assigning the same value again causes no repaint. The
    // other placement setters keep the same rule.
    if (FInside != Value) {
        FInside = Value;
        Changed();
    }
}

void TBackImage::SetLeft(int Value) {
    if (FLeft != Value) {
        FLeft = Value;
        Changed();
    }
}

void TBackImage::SetMode(TPlotBackImageMode Value) {
    if (FMode != Value) {
        FMode = Value;
        Changed();
    }
}

void TBackImage::SetTop(int Value) {
    if (FTop != Value) {
        FTop = Value;
        Changed();
    }
}

void TBackImage::Assign(TPersistent* Source) {
    // The placement fields are written directly, without a notification for each, and are in place
    // before the base class copies the picture. Any other kind of source supplies only the picture
    // and leaves the placement as it was.
    if (auto* image = dynamic_cast<TBackImage*>(Source)) {
        FInside = image->FInside;
        FLeft = image->FLeft;
        FMode = image->FMode;
        FTop = image->FTop;
    }
    TPicture::Assign(Source);
}

PLAT_PROPERTIES(TBackImage) {
    props.Boolean("Inside", &TBackImage::Inside, &TBackImage::SetInside, false);
    props.Integer("Left", &TBackImage::Left, &TBackImage::SetLeft, 0);
    props.Enum("Mode", &TBackImage::Mode, &TBackImage::SetMode, kBackImageModeNames, pbmStretch);
    props.Integer("Top", &TBackImage::Top, &TBackImage::SetTop, 0);
}

// --- Extended panel ---------------------------------------------------------------------------------

TCustomPlotPanelExtended::TCustomPlotPanelExtended(TComponent* AOwner)
    : TCustomPlotPanel(AOwner), FZoom(std::make_unique<TPlotZoom>()) {}

TCustomPlotPanelExtended::~TCustomPlotPanelExtended() = default;

void TCustomPlotPanelExtended::SetAllowPanning(TPanningMode Value) {
    if (FAllowPanning != Value) {
        FAllowPanning = Value;
        Invalidate();
    }
}

// Created on first use with a handler that redraws this panel. The handler captures the panel,
// which owns the gradient.
TPlotGradient* TCustomPlotPanelExtended::Gradient() {
    if (!FGradient)
        FGradient = std::make_unique<TPlotGradient>([this](TObject*) { Redraw(); });
    return FGradient.get();
}

void TCustomPlotPanelExtended::SetGradient(TPlotGradient* Value) {
    if (Value == nullptr) {
        FGradient.reset();
        // A destroyed gradient can no longer report a change, so the repaint has to be requested
        // here. SetBackImage does the same for the picture.
        Invalidate();
    } else {
        Gradient()->Assign(Value);
    }
}

TBackImage* TCustomPlotPanelExtended::BackImage() {
    if (!FBackImage) {
        FBackImage = std::make_unique<TBackImage>();
        FBackImage->OnChange = [this](TObject*) { Redraw(); };
    }
    return FBackImage.get();
}

void TCustomPlotPanelExtended::SetBackImage(TBackImage* Value) {
    if (Value == nullptr) {
        FBackImage.reset();
        Invalidate();
    } else {
        BackImage()->Assign(Value);
    }
}

bool TCustomPlotPanelExtended::BackImageTransp() const {
    // Tests the field directly so that asking does not create a picture; without a picture or
    // graphic the answer is false.
    return FBackImage && FBackImage->Graphic() != nullptr && FBackImage->Graphic()->Transparent();
}

void TCustomPlotPanelExtended::SetBackImageTransp(bool Value) {
    if (FBackImage && FBackImage->Graphic() != nullptr)
        FBackImage->Graphic()->SetTransparent(Value);
}

// --- Background -------------------------------------------------------------------------------------

void TCustomPlotPanelExtended::FillBackground(const TRect& Rect) {
    TPlotCanvas3D& c = *DrawCanvas();
    // A visible gradient replaces the solid colour altogether, so Color and the printing switch
    // are not consulted.
    if (FGradient && FGradient->Visible()) {
        FGradient->FillRectangle(c, Rect);
        return;
    }
    // On paper the solid fill is painted only if PlotPaintBackWhenPrinting is set. With clNone
    // nothing is filled, and what was there before stays.
    if ((!Printing() || PlotPaintBackWhenPrinting) && Color() != clNone) {
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(Color());
        c.FillRect(Rect);
    }
}

bool TCustomPlotPanelExtended::BackgroundCovers(const TRect& Rect) const {
    // Only the corner gradients are known to paint every pixel of their rectangle exactly once, opaquely.
    if (!FGradient || !FGradient->Visible() || Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
        return false;
    return FGradient->Direction() == gdFromTopLeft || FGradient->Direction() == gdFromBottomLeft;
}

bool TCustomPlotPanelExtended::PaintsWholeBack() {
    // A gradient may leave rounded corners or blend; only the plain solid fill is known to cover all.
    return !(FGradient && FGradient->Visible()) && !Printing() && Color() != clNone;
}

void TCustomPlotPanelExtended::DrawPanelBack(const TRect& Rect) {
    TPlotCanvas3D& c = *DrawCanvas();
    TRect r = Rect;
    c.DisableRotation();
    // The guard turns rotation back on however the method is left, including by an exception from
    // a drawing call.
    ScopeGuard enableRotation([&c] { c.EnableRotation(); });
    TPlotShadow* shadow = Shadow();
    if (shadow->MaxSize() > 0) {
        c.Brush()->SetStyle(bsSolid);
        // The area beside the panel body must look like what lies behind the panel, hence the
        // parent's colour; a panel without a parent falls back to its own.
        c.Brush()->SetColor(Parent() != nullptr ? Parent()->Brush()->Color() : Color());
        // From here on r is the panel body without the shadow, and the background, image and
        // border below all use it. A 200 by 100 panel with a 4 by 4 shadow has a body of 196 by
        // 96.
        r.Right -= shadow->HorizSize();
        r.Bottom -= shadow->VertSize();
        // Where the background paints over all it lies on, only the strips the shadow falls on need the
        // parent's colour: painting the whole panel twice is a good part of opening a large one.
        if (shadow->HorizSize() >= 0 && shadow->VertSize() >= 0 && BackgroundCovers(r)) {
            // For that panel the strips are (196, 0, 200, 100) and (0, 96, 196, 100), so the
            // corner is filled once. They lie only to the right and below, which is why negative
            // shadow sizes take the full fill instead.
            c.FillRect(TRect(r.Right, Rect.Top, Rect.Right, Rect.Bottom));
            c.FillRect(TRect(Rect.Left, r.Bottom, r.Right, Rect.Bottom));
        } else {
            c.FillRect(Rect);
        }
        // Drawn before the background, so the body covers whatever part of the shadow falls under
        // it.
        shadow->DrawForRect(c, r);
    }
    FillBackground(r);
    // A picture marked Inside is skipped at this point; one that is drawn goes over the fill but
    // under the border and bevels.
    if (FBackImage && FBackImage->Graphic() != nullptr && !FBackImage->Inside())
        DrawBackImage(r, 0);
    DrawBorderAndBevels(r);
}

void TCustomPlotPanelExtended::DrawBackImage(const TRect& Rect, int Depth) {
    if (!FBackImage || FBackImage->Graphic() == nullptr)
        return;
    TGraphic* graphic = FBackImage->Graphic();
    TPlotCanvas3D& c = *DrawCanvas();
    const bool orthogonal = View3DOptions()->Orthogonal();
    // Moves a rectangle to its screen position at the given depth; with the 3D view off, the
    // result is shifted one pixel down.
    auto projected = [&](const TRect& R) {
        TRect p = c.CalcRect3D(R, Depth);
        if (!View3D()) {
            ++p.Top;
            ++p.Bottom;
        }
        return p;
    };
    // Stretching fits the picture to the rectangle, so this mode returns before any clipping is
    // set up.
    if (FBackImage->Mode() == pbmStretch) {
        if (Depth < 1)
            c.StretchDraw(Rect, graphic);
        else if (orthogonal)
            c.StretchDraw(projected(Rect), graphic);
        else
            c.DrawPicture3D(Rect, graphic, Depth);
        return;
    }
    const bool clip = ClippingAllowed();
    // The other modes can draw past the rectangle. Tiles 40 wide in a width of 100 start at 0, 40
    // and 80, so the last would overhang by 20.
    if (clip) {
        if (Depth == 0)
            c.ClipRectangle(Rect);
        else
            c.ClipCube(Rect, 0, Width3D());
    }
    // Uses the clip flag saved above, so UnClip runs exactly when a clip was set, on every way
    // out.
    ScopeGuard unclip([&c, clip] {
        if (clip)
            c.UnClip();
    });
    TRect r = Rect;
    if (Depth > 0 && orthogonal)
        r = projected(Rect);
    const int w = r.Right - r.Left;
    const int h = r.Bottom - r.Top;
    const int iw = graphic->Width();
    const int ih = graphic->Height();
    switch (FBackImage->Mode()) {
    case pbmTile:
        // An empty graphic has to be ruled out, because a step of zero would keep these loops from
        // ever ending.
        if (iw > 0 && ih > 0)
            for (int y = 0; y < h; y += ih)
                for (int x = 0; x < w; x += iw) {
                    if (Depth > 0 && !orthogonal)
                        c.DrawPicture3D(TRect(r.Left + x, r.Top + y, r.Left + x + iw, r.Top + y + ih),
                                        graphic, Depth);
                    else
                        c.DrawGraphic(r.Left + x, r.Top + y, graphic);
                }
        break;
    case pbmCustom:
        // The picture may leave part of the area bare, so the background is painted first.
        // Centring does likewise.
        FillBackground(Rect);
        c.DrawGraphic(Rect.Left + FBackImage->Left(), Rect.Top + FBackImage->Top(), graphic);
        break;
    case pbmCenter: {
        FillBackground(Rect);
        // Half the size difference, negative when the picture is smaller. With w = 100 and iw =
        // 40, dx is -30, so the left edge moves in by 30 and the right edge by 30, leaving 40. A
        // picture 140 wide gives 20 and extends that far on both sides.
        const int dx = (iw - w) / 2;
        const int dy = (ih - h) / 2;
        r.Left -= dx;
        r.Right += dx;
        r.Top -= dy;
        r.Bottom += dy;
        if (Depth < 1 || orthogonal)
            c.DrawGraphic(r.Left, r.Top, graphic);
        else
            c.DrawPicture3D(r, graphic, Depth);
        break;
    }
    default:
        break;
    }
}

// --- Zoom and panning -------------------------------------------------------------------------------

void TCustomPlotPanelExtended::UndoZoom() {
    // The handler runs before FZoomed is cleared, so the flag still has its old value while the
    // handler works.
    if (OnUndoZoom)
        OnUndoZoom(this);
    Invalidate();
    FZoomed = false;
}

void TCustomPlotPanelExtended::ZoomRect() {}

bool TCustomPlotPanelExtended::StartZoomOrPan(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // A handler of the click freed the chart: it has left the screen, and no drag starts on it.
    if (DestructionStarted() || !SeriesUseAxes())
        return false;
    bool started = false;
    TPlotZoom& zoom = *FZoom;
    const TRect& chart = ChartRect();
    // The required keys must all be held, but extra ones do no harm. An empty KeyShift therefore
    // matches any state.
    if (zoom.Allow() && Button == zoom.MouseButton() && (Shift & zoom.KeyShift()) == zoom.KeyShift()) {
        // A one-way zoom ignores the pointer on the other axis: the start is pinned to one chart
        // edge here and the end to the opposite edge after Activate, so the band spans the whole
        // chart that way.
        if (zoom.Direction() == tzdVertical)
            X = chart.Left;
        if (zoom.Direction() == tzdHorizontal)
            Y = chart.Top;
        zoom.Activate(X, Y);
        if (zoom.Direction() == tzdVertical)
            zoom.X1 = chart.Right;
        if (zoom.Direction() == tzdHorizontal)
            zoom.Y1 = chart.Bottom;
        // The first draw puts the band on screen; from now on each move must erase it before
        // drawing it elsewhere.
        DrawZoomRectangle();
        started = true;
    }
    // Tested independently of zooming, so if both use the same button and their keys match, one
    // press starts both.
    if (FAllowPanning != pmNone && Button == FScrollMouseButton &&
        (Shift & PlotPanKeyState) == PlotPanKeyState) {
        Panning()->Activate(X, Y);
        started = true;
    }
    if (started)
        SetCursor(SavedCursor());
    return started;
}

void TCustomPlotPanelExtended::DrawZoomRectangle() {
    TPlotCanvas3D& c = *DrawCanvas();
    TPlotZoom& zoom = *FZoom;
    // Only the low 24 bits take part, keeping the subtraction and the exclusive-ors within the
    // three colour channels.
    const TColor back = ColorToRGB(GetBackColor()) & 0xFFFFFF;
    // Cancels the effect of NotXor over the background, so the band shows there in the pen's own
    // colour. With a background of C0C0C0 the mask is 3F3F3F; a white pen becomes C0C0C0, and
    // NotXor over C0C0C0 yields FFFFFF again.
    const TColor mask = 0xFFFFFF - back;
    const bool clearBrush = !zoom.HasBrush() || zoom.Brush()->Style() == bsClear;
    if (zoom.HasBrush())
        SetCanvasBrush((ColorToRGB(zoom.Brush()->Color()) & 0xFFFFFF) ^ mask, zoom.Brush(), back);
    else
        c.Brush()->SetStyle(bsClear);
    // Unlike the brush, the pen is always needed, so this call creates it if there is none.
    TPlotZoomPen* pen = zoom.Pen();
    // Drawn twice at the same place the band erases itself.
    pen->SetMode(pmNotXor);
    c.UseChartPenWithColor(pen, (ColorToRGB(pen->Color()) & 0xFFFFFF) ^ mask);
    // Without a fill, the gaps of a broken line must let the chart show through instead of being
    // painted in the background colour.
    if (clearBrush)
        c.SetBackMode(TRANSPARENT);
    c.Rectangle(zoom.X0, zoom.Y0, zoom.X1, zoom.Y1);
}

void TCustomPlotPanelExtended::ZoomDragMove(int X, int Y) {
    TPlotZoom& zoom = *FZoom;
    if (!zoom.Active())
        return;
    if (zoom.Direction() == tzdVertical)
        X = ChartRect().Right;
    if (zoom.Direction() == tzdHorizontal)
        Y = ChartRect().Bottom;
    // An unmoved corner needs no work, which spares an erase and redraw of the same band.
    if (X == zoom.X1 && Y == zoom.Y1)
        return;
    // Erases the band at its old corners, so it must come before X1 and Y1 change.
    DrawZoomRectangle();
    zoom.X1 = X;
    zoom.Y1 = Y;
    DrawZoomRectangle();
}

void TCustomPlotPanelExtended::ZoomDragEnd(TMouseButton Button, int X, int Y) {
    TPlotZoom& zoom = *FZoom;
    if (!zoom.Active() || Button != zoom.MouseButton())
        return;
    zoom.SetActive(false);
    // Removes the band while X1 and Y1 still hold the corners it was last drawn with; the release
    // point is stored only afterwards.
    DrawZoomRectangle();
    // Takes the canvas pen out of NotXor mode, so later drawing replaces pixels instead of
    // combining with them.
    DrawCanvas()->Pen()->SetMode(pmCopy);
    if (zoom.Direction() != tzdVertical)
        zoom.X1 = X;
    if (zoom.Direction() != tzdHorizontal)
        zoom.Y1 = Y;
    const int minimum = zoom.MinimumPixels();
    // Each axis the direction uses must exceed the minimum: with 16, a drag of 16 pixels is
    // ignored and one of 17 counts. With tzdBoth, 100 across and 10 down does not count.
    const bool counts = (zoom.Direction() == tzdVertical || std::abs(zoom.X1 - zoom.X0) > minimum) &&
                        (zoom.Direction() == tzdHorizontal || std::abs(zoom.Y1 - zoom.Y0) > minimum);
    if (counts) {
        // When both axes zoom, only the horizontal movement decides: a drag to the right zooms and
        // one to the left undoes, unless UpLeftZooms makes both zoom.
        const bool forward = zoom.Direction() == tzdVertical ? zoom.Y1 > zoom.Y0 : zoom.X1 > zoom.X0;
        if (zoom.UpLeftZooms() || forward)
            ZoomRect();
        else
            UndoZoom();
    }
    // Runs for ignored drags as well, after the band has been removed.
    Invalidate();
}

void TCustomPlotPanelExtended::PanStep(int X, int Y) {
    TZoomPanning& pan = *Panning();
    if (!pan.Active())
        return;
    // Leaving the chart area ends the pan for good; coming back does not resume it, and a new
    // press is needed.
    if (!RectContainsXY(ChartRect(), X, Y)) {
        pan.SetActive(false);
        return;
    }
    // Only the current point is recorded here; the chart is not scrolled by this method.
    pan.X1 = X;
    pan.Y1 = Y;
}

// --- Copying and streaming --------------------------------------------------------------------------

void TCustomPlotPanelExtended::Assign(TPersistent* Source) {
    if (auto* panel = dynamic_cast<TCustomPlotPanelExtended*>(Source)) {
        // Hands over the raw pointers, so nothing is created in the source, and a picture or
        // gradient it lacks is removed here as well.
        SetBackImage(panel->FBackImage.get());
        SetGradient(panel->FGradient.get());
        FAllowPanning = panel->FAllowPanning;
        // Copies into the existing zoom object, which stays owned by this panel, as the
        // constructor always makes one.
        FZoom->Assign(panel->FZoom.get());
    }
    TCustomPlotPanel::Assign(Source);
}

void TCustomPlotPanelExtended::DefineProperties(TFiler& Filer) {
    TCustomPlotPanel::DefineProperties(Filer);
    // These three names are accepted on reading and passed on to the zoom object. They have no
    // writer, since Zoom streams the values itself.
    Filer.DefineProperty(
        "AllowZoom", [this](TReader& r) { FZoom->SetAllow(r.ReadBoolean()); }, nullptr, false);
    Filer.DefineProperty(
        "AnimatedZoom", [this](TReader& r) { FZoom->SetAnimated(r.ReadBoolean()); }, nullptr, false);
    Filer.DefineProperty(
        "AnimatedZoomSteps", [this](TReader& r) { FZoom->SetAnimatedSteps(r.ReadInteger()); }, nullptr,
        false);
    const TRect& m = PrintMargins();
    // Margins are written only if at least one side is not 15, the same value the reader starts
    // from.
    const bool differs = m.Left != 15 || m.Top != 15 || m.Right != 15 || m.Bottom != 15;
    Filer.DefineProperty(
        "PrintMargins",
        [this](TReader& r) {
            int v[4] = {15, 15, 15, 15};
            r.ReadListBegin();
            // Sides absent from a short list keep 15: a list of 5 and 10 gives 5, 10, 15, 15.
            for (int i = 0; i < 4 && !r.EndOfList(); ++i)
                v[i] = r.ReadInteger();
            // Surplus entries are skipped so that ReadListEnd finds the end of the list and the
            // reader stays in step.
            while (!r.EndOfList())
                r.SkipValue();
            r.ReadListEnd();
            SetPrintMargins(TRect(v[0], v[1], v[2], v[3]));
        },
        [this](TWriter& w) {
            const TRect& pm = PrintMargins();
            w.WriteListBegin();
            // The order left, top, right, bottom must match the order in which the reader fills
            // its array.
            w.WriteInteger(pm.Left);
            w.WriteInteger(pm.Top);
            w.WriteInteger(pm.Right);
            w.WriteInteger(pm.Bottom);
            w.WriteListEnd();
        },
        differs);
}

PLAT_PROPERTIES(TCustomPlotPanelExtended) {
    props.Enum("AllowPanning", &TCustomPlotPanelExtended::AllowPanning,
               &TCustomPlotPanelExtended::SetAllowPanning, kPanningModeNames, pmBoth);
    props.Object("BackImage", &TCustomPlotPanelExtended::BackImage, &TCustomPlotPanelExtended::SetBackImage)
        .Stored(&TCustomPlotPanelExtended::HasBackImage);
    // BackImage streams these two; reading them would also create the picture while writing.
    props
        .Boolean("BackImageInside", &TCustomPlotPanelExtended::BackImageInside,
                 &TCustomPlotPanelExtended::SetBackImageInside, false)
        .Stored(false);
    props
        .Enum("BackImageMode", &TCustomPlotPanelExtended::BackImageMode,
              &TCustomPlotPanelExtended::SetBackImageMode, kBackImageModeNames, pbmStretch)
        .Stored(false);
    // The setter has no effect until there is a graphic, so this has to be read after BackImage.
    props.Boolean("BackImageTransp", &TCustomPlotPanelExtended::BackImageTransp,
                  &TCustomPlotPanelExtended::SetBackImageTransp, false);
    props.Object("Gradient", &TCustomPlotPanelExtended::Gradient, &TCustomPlotPanelExtended::SetGradient)
        .Stored(&TCustomPlotPanelExtended::HasGradient);
    props.Object("Zoom", &TCustomPlotPanelExtended::Zoom, &TCustomPlotPanelExtended::SetZoom);
    props.Event("OnAfterDraw", &TCustomPlotPanelExtended::OnAfterDraw);
    props.Event("OnScroll", &TCustomPlotPanelExtended::OnScroll);
    props.Event("OnUndoZoom", &TCustomPlotPanelExtended::OnUndoZoom);
    props.Event("OnZoom", &TCustomPlotPanelExtended::OnZoom);
}

} // namespace chart
