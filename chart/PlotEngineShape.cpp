/*
 * Draws the framed boxes of the chart and keeps their settings. A base layer owns brush, pen and
 * visibility, the next adds fill, gradient, bevel, shadow and transparency, and the last a
 * position chosen by the user. Setters such as SetColor store a value that differs and call
 * Repaint, while changes inside the brush, pen, font, shadow or gradient get there through
 * CanvasChanged. DrawShapeRect paints shadow, fill, outline and bevel in that order, so later
 * parts cover earlier ones. Assign copies a class's own fields first and then hands the source to
 * its base class.
 */
#include "chart/PlotEngineShape.h"

#include <algorithm>
#include <cmath>

#include "chart/PlotProcsPanel.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"

namespace chart {

using namespace plat;

PLAT_CLASS_INFO(TPlotCustomShapeBrushPen, TPersistent)
PLAT_CLASS_INFO(TPlotCustomShape, TPlotCustomShapeBrushPen)
PLAT_CLASS_INFO(TPlotShape, TPlotCustomShape)
PLAT_CLASS_INFO(TPlotCustomShapePosition, TPlotCustomShape)

namespace {
// Indexed by the TTextFormat value, so the order must follow the enum. The assertion below catches
// a missing or extra name, but not two swapped ones.
const char* const kTextFormatNames[] = {"ttfNormal", "ttfHtml"};
static_assert(std::size(kTextFormatNames) == ttfHtml + 1);
// Shared by the outline and the gradient fill, so that both follow the same rounded corner.
constexpr int RoundCornerSize = 16;
} // namespace

// --- Brush and pen ----------------------------------------------------------------------------------

TPlotCustomShapeBrushPen::TPlotCustomShapeBrushPen(TCustomPlotPanel* Parent,
                                                   std::unique_ptr<TChartBrush> Brush)
    : FBrush(std::move(Brush)) {
    // A virtual call from a constructor runs this class's SetParent, even when a descendant
    // overrides it.
    SetParent(Parent);
    const TNotifyEvent changed = plat::BindMethod<&TPlotCustomShapeBrushPen::CanvasChanged>(this);
    if (!FBrush)
        FBrush = std::make_unique<TChartBrush>();
    // A brush handed in by the caller gets this handler in place of the one it had, so its changes
    // repaint this shape.
    FBrush->OnChange = changed;
    FPen = std::make_unique<TChartPen>(changed);
}

TPlotCustomShapeBrushPen::~TPlotCustomShapeBrushPen() = default;

void TPlotCustomShapeBrushPen::SetParent(TCustomPlotPanel* Value) {
    // Neither the old nor the new panel is repainted here; that is left to whoever moves the
    // shape.
    FParent = Value;
}

void TPlotCustomShapeBrushPen::SetVisible(bool Value) {
    ChangeField(FVisible, Value);
}

void TPlotCustomShapeBrushPen::CanvasChanged(TObject*) {
    Repaint();
}

void TPlotCustomShapeBrushPen::Repaint() {
    // A shape without a panel still accepts every change; the new values simply show once it has a
    // parent and is drawn.
    if (FParent == nullptr)
        return;
    if (FDrawnOverChart)
        FParent->InvalidateTools();
    else
        FParent->Invalidate();
}

// Copies the look only: the parent and the drawn-over-chart flag stay as they are, because they
// say where this shape lives. A source of an unrelated class is left to TPersistent.
void TPlotCustomShapeBrushPen::Assign(TPersistent* Source) {
    auto* shape = dynamic_cast<TPlotCustomShapeBrushPen*>(Source);
    if (shape == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FBrush->Assign(shape->FBrush.get());
    FPen->Assign(shape->FPen.get());
    SetVisible(shape->FVisible);
}

// Publishes nothing itself, since descendants publish the same pen under different names.
PLAT_PROPERTIES(TPlotCustomShapeBrushPen) {}

// --- Shape ------------------------------------------------------------------------------------------

TPlotCustomShape::TPlotCustomShape(TCustomPlotPanel* Parent, std::unique_ptr<TChartBrush> Brush)
    : TPlotCustomShapeBrushPen(Parent, std::move(Brush)) {
    const TNotifyEvent changed = plat::BindMethod<&TPlotCustomShape::CanvasChanged>(this);
    FShadow = std::make_unique<TPlotShadow>(changed);
    // Runs this class's InitShadow even if a descendant overrides it, because the descendant is
    // not constructed yet. The call in SetShadow does reach the override.
    InitShadow(FShadow.get());
    FFont = std::make_unique<TPlotFont>(changed);
}

TPlotCustomShape::~TPlotCustomShape() = default;

void TPlotCustomShape::InitShadow(TPlotShadow* Shadow) {
    Shadow->SetColor(clBlack);
    Shadow->SetBothSizes(3);
    Shadow->SetDefaultColor(clBlack);
    Shadow->SetDefaultSize(3);
}

std::unique_ptr<TPlotGradient> TPlotCustomShape::CreateGradient() {
    return std::make_unique<TPlotGradient>();
}

void TPlotCustomShape::SetBevel(TBevelCut Value) {
    if (FBevel != Value) {
        FBevel = Value;
        Repaint();
    }
}

void TPlotCustomShape::SetBevelWidth(int Value) {
    if (FBevelWidth != Value) {
        FBevelWidth = Value;
        Repaint();
    }
}

void TPlotCustomShape::SetColor(TColor Value) {
    ChangeField(FColor, Value);
}

// Creates the gradient on first use and hooks up its change handler here, so an override of
// CreateGradient only has to choose the class. Code that must not create one tests FGradient or
// HasGradient instead.
TPlotGradient* TPlotCustomShape::Gradient() {
    if (!FGradient) {
        FGradient = CreateGradient();
        FGradient->OnChange = [this](TObject* s) { CanvasChanged(s); };
    }
    return FGradient.get();
}

// Null drops the gradient and repaints only if there was one. Any other value is copied into the
// gradient this shape owns; the caller keeps its own object.
void TPlotCustomShape::SetGradient(TPlotGradient* Value) {
    if (Value == nullptr) {
        if (FGradient) {
            FGradient.reset();
            Repaint();
        }
        return;
    }
    Gradient()->Assign(Value);
}

// After a null has been assigned, Shadow() returns null until another shadow is set, so users of
// FShadow have to check it first.
void TPlotCustomShape::SetShadow(TPlotShadow* Value) {
    if (Value == nullptr) {
        if (FShadow) {
            FShadow.reset();
            Repaint();
        }
        return;
    }
    if (!FShadow) {
        FShadow = std::make_unique<TPlotShadow>([this](TObject* s) { CanvasChanged(s); });
        // Sets the starting values and stored defaults before the source is copied over them.
        InitShadow(FShadow.get());
    }
    FShadow->Assign(Value);
}

void TPlotCustomShape::SetShapeStyle(TChartObjectShapeStyle Value) {
    if (FShapeStyle != Value) {
        FShapeStyle = Value;
        Repaint();
    }
}

void TPlotCustomShape::SetTextFormat(TTextFormat Value) {
    if (FTextFormat != Value) {
        FTextFormat = Value;
        Repaint();
    }
}

void TPlotCustomShape::SetTransparent(bool Value) {
    ChangeField(FTransparent, Value);
}

void TPlotCustomShape::SetTransparency(int Value) {
    // Clamped before the comparison, so setting 150 on a shape already at 100 counts as no change
    // and does not repaint.
    Value = std::clamp(Value, 0, 100);
    if (FTransparency != Value) {
        FTransparency = Value;
        Repaint();
    }
}

// Corners must have room for four points. Positive angles turn counter-clockwise on screen, where
// Y grows downwards. For a rectangle 0,0,100,40 and 90 degrees the centre is 50,20; the top-left
// corner has dx -50 and dy -20 and lands at 50-20, 20+50, which is 30,70.
void TPlotCustomShape::RotatedCorners(const TRect& Rect, int Angle, TPoint* Corners) {
    const int cx = (Rect.Left + Rect.Right) / 2;
    const int cy = (Rect.Top + Rect.Bottom) / 2;
    const double a = Angle * 0.017453292519943295;
    const double s = std::sin(a), c = std::cos(a);
    const TPoint in[4] = {TPoint(Rect.Left, Rect.Top), TPoint(Rect.Right, Rect.Top),
                          TPoint(Rect.Right, Rect.Bottom), TPoint(Rect.Left, Rect.Bottom)};
    for (int i = 0; i < 4; ++i) {
        const double dx = in[i].X - cx, dy = in[i].Y - cy;
        // The offset from the centre is rounded, not the sum, so each corner is within half a
        // pixel of its exact place along either axis.
        Corners[i] = TPoint(cx + RoundToInt(dx * c + dy * s), cy + RoundToInt(-dx * s + dy * c));
    }
}

// Uses whatever pen and brush the caller has set, which lets the shadow and the box share it.
// Corners is read only for angles of 1 and up. Z and the plain rectangle apply on a true-3D
// canvas, where the rounded style is not used.
void TPlotCustomShape::DrawOutline(TCanvas3D& Canvas, const TRect& Rect, int Angle, int Z,
                                   const TPoint* Corners) {
    if (Angle < 1) {
        if (Canvas.IsTrue3D())
            Canvas.RectangleWithZ(Rect, Z);
        else if (FShapeStyle == fosRoundRectangle)
            Canvas.DrawRoundRect(Rect, RoundCornerSize, RoundCornerSize);
        else
            Canvas.DrawRectangle(Rect);
    } else {
        Canvas.Polygon(Corners, 3);
    }
}

void TPlotCustomShape::DrawShadow(TCanvas3D& Canvas, const TRect& Rect, int Angle, int Z) {
    if (Angle == 0 && FShapeStyle == fosRectangle) {
        const bool flat = !Canvas.IsTrue3D();
        if (flat)
            Canvas.DisableRotation();
        // Turns rotation back on when the block is left, even by an exception, and only if it was
        // turned off here.
        ScopeGuard enableRotation([&Canvas, flat] {
            if (flat)
                Canvas.EnableRotation();
        });
        FShadow->DrawRect(Canvas, Rect, Z);
    }
    if (FTransparency <= 0)
        return;
    int h = FShadow->HorizSize();
    int v = FShadow->VertSize();
    // With a visible frame the shadow moves out by the pen width as well: sizes 3 and 3 with a pen
    // 2 wide give an offset of 5 and 5.
    if (std::max(h, v) > 0 && Pen()->Visible()) {
        h += Pen()->Width();
        v += Pen()->Width();
    }
    TRect moved = Rect;
    OffsetRect(moved, h, v);
    // The shadow is a fill without an outline. Pen and brush are left changed, which is why
    // DrawShapeRect sets its own after this call.
    Canvas.Pen()->SetStyle(psClear);
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(FShadow->Color());
    std::unique_ptr<TPlotBlend> blend;
    if (FShadow->Transparency() > 0)
        blend = Canvas.BeginBlend(moved, FShadow->Transparency());
    TPoint corners[4];
    // The corners are worked out again from the moved rectangle, since those of the box would put
    // the shadow right beneath it.
    if (Angle >= 1)
        RotatedCorners(moved, Angle, corners);
    DrawOutline(Canvas, moved, Angle, Z, corners);
    if (blend)
        Canvas.EndBlend(std::move(blend));
}

// Visible is not tested here, so an owner that wants the box hidden has to skip the call.
void TPlotCustomShape::DrawShapeRect(const TRect& Rect, int Angle, int Z) {
    if (FTransparent || FParent == nullptr)
        return;
    TCanvas3D& canvas = *FParent->DrawCanvas();
    TPoint corners[4];
    if (Angle != 0)
        RotatedCorners(Rect, Angle, corners);
    std::unique_ptr<TPlotBlend> blend;
    // Opened before anything is painted, so shadow, fill, outline and bevel all fade together. A
    // rotated box reaches beyond Rect, hence the bounds of its corners.
    if (FTransparency > 0)
        blend = canvas.BeginBlend(Angle == 0 ? Rect : PolygonBounds(corners, 4), FTransparency);
    // Closes the blend on every way out. It is declared after blend and so runs before that
    // pointer is destroyed.
    ScopeGuard endBlend([&] {
        if (blend)
            canvas.EndBlend(std::move(blend));
    });
    // Drawn first so that the box covers it. A shadow with both sizes zero, or a box with a clear
    // brush, gets none.
    if (FShadow && (FShadow->HorizSize() != 0 || FShadow->VertSize() != 0) && Brush()->Style() != bsClear)
        DrawShadow(canvas, Rect, Angle, Z);
    // Tests the field, because calling Gradient() would create one for every box drawn.
    if (FGradient && FGradient->Visible()) {
        if (Angle < 1) {
            FGradient->FillRectangle(canvas, Rect, FShapeStyle == fosRoundRectangle ? RoundCornerSize : 0);
        } else {
            // The gradient fills an upright rectangle, so it is painted over the bounds of the
            // rotated box and clipped to its four corners. The clip must be lifted before the
            // outline is drawn.
            TPoint clip[4] = {corners[0], corners[1], corners[2], corners[3]};
            canvas.ClipPolygon(clip, 4);
            FGradient->FillRectangle(canvas, PolygonBounds(corners, 4));
            canvas.UnClip();
        }
        // The outline call below also fills, and a solid brush would paint over the gradient.
        canvas.Brush()->SetStyle(bsClear);
    } else {
        canvas.UseChartBrushWithColor(Brush(), FColor);
    }
    canvas.UseChartPen(Pen());
    DrawOutline(canvas, Rect, Angle, Z, corners);
    if (Angle == 0) {
        // The bevel follows an upright rectangle, so rotated boxes go without it. It works on a
        // copy because Rect is const.
        TRect bevel = Rect;
        FParent->DrawBevel(FBevel, bevel, FBevelWidth, 0);
    }
}

// ShapeBounds and the default for Transparent are not copied. A source that is only a
// TPlotCustomShapeBrushPen skips this block and still passes on brush, pen and visibility.
void TPlotCustomShape::Assign(TPersistent* Source) {
    if (auto* shape = dynamic_cast<TPlotCustomShape*>(Source)) {
        FBevel = shape->FBevel;
        FBevelWidth = shape->FBevelWidth;
        FColor = shape->FColor;
        FFont->Assign(shape->FFont.get());
        // Goes through the setter because the source may have no gradient; null then removes this
        // shape's own. The shadow below works the same way.
        SetGradient(shape->FGradient.get());
        FShapeStyle = shape->FShapeStyle;
        SetShadow(shape->FShadow.get());
        FTextFormat = shape->FTextFormat;
        FTransparent = shape->FTransparent;
        FTransparency = shape->FTransparency;
    }
    TPlotCustomShapeBrushPen::Assign(Source);
}

void TPlotCustomShape::DefineProperties(TFiler& Filer) {
    TPlotCustomShapeBrushPen::DefineProperties(Filer);
    // ShadowColor and ShadowSize are read but never written: they have no writer and report no
    // data. Their values end up in the Shadow object.
    Filer.DefineProperty(
        "ShadowColor",
        [this](TReader& r) {
            TColor colour = clBlack;
            // The colour may be stored as a name or as a number. An unknown name leaves the
            // shadow's colour unchanged.
            if (r.NextValue() == vaIdent) {
                const std::string ident = r.ReadIdent();
                if (!IdentToColor(ident.c_str(), colour))
                    return;
            } else {
                colour = static_cast<TColor>(r.ReadInteger());
            }
            if (FShadow)
                FShadow->SetColor(colour);
        },
        nullptr, false);
    Filer.DefineProperty(
        "ShadowSize",
        [this](TReader& r) {
            // One number sets both the horizontal and the vertical size.
            const int size = r.ReadInteger();
            if (FShadow)
                FShadow->SetBothSizes(size);
        },
        nullptr, false);
}

PLAT_PROPERTIES(TPlotCustomShape) {
    props.Object("Brush", &TPlotCustomShape::Brush, &TPlotCustomShape::SetBrush);
    props.Object("Frame", &TPlotCustomShape::Frame, &TPlotCustomShape::SetFrame);
    props.Boolean("Visible", &TPlotCustomShape::Visible, &TPlotCustomShape::SetVisible, true);
    props.Enum("Bevel", &TPlotCustomShape::Bevel, &TPlotCustomShape::SetBevel, kBevelCutNames, bvNone);
    props.Integer("BevelWidth", &TPlotCustomShape::BevelWidth, &TPlotCustomShape::SetBevelWidth, 2);
    props.Color("Color", &TPlotCustomShape::Color, &TPlotCustomShape::SetColor, clWhite);
    props.Object("Font", &TPlotCustomShape::Font, &TPlotCustomShape::SetFont);
    // HasGradient only looks at the field, so asking whether to store the gradient does not create
    // it.
    props.Object("Gradient", &TPlotCustomShape::Gradient, &TPlotCustomShape::SetGradient)
        .Stored(&TPlotCustomShape::HasGradient);
    props.Object("Shadow", &TPlotCustomShape::Shadow, &TPlotCustomShape::SetShadow);
    props.Enum("ShapeStyle", &TPlotCustomShape::ShapeStyle, &TPlotCustomShape::SetShapeStyle,
               kShapeStyleNames, fosRectangle);
    props.Enum("TextFormat", &TPlotCustomShape::TextFormat, &TPlotCustomShape::SetTextFormat,
               kTextFormatNames, ttfNormal);
    // Compared with a default that each owner can set, so a part that is normally transparent
    // stores the value only when it is not.
    props.Boolean("Transparent", &TPlotCustomShape::Transparent, &TPlotCustomShape::SetTransparent)
        .Stored(&TPlotCustomShape::IsTransparentStored);
    props.Integer("Transparency", &TPlotCustomShape::Transparency, &TPlotCustomShape::SetTransparency, 0);
}

PLAT_PROPERTIES(TPlotShape) {}

// --- Position ---------------------------------------------------------------------------------------

void TPlotCustomShapePosition::SetCustomPosition(bool Value) {
    ChangeField(FCustomPosition, Value);
}

// Switches to a custom position even when Value equals the present Left, which pins an
// automatically placed box where it stands. SetTop does the same.
void TPlotCustomShapePosition::SetLeft(int Value) {
    SetCustomPosition(true);
    ChangeField(ShapeBounds().Left, Value);
}

void TPlotCustomShapePosition::SetTop(int Value) {
    SetCustomPosition(true);
    ChangeField(ShapeBounds().Top, Value);
}

void TPlotCustomShapePosition::Assign(TPersistent* Source) {
    if (auto* shape = dynamic_cast<TPlotCustomShapePosition*>(Source)) {
        FCustomPosition = shape->FCustomPosition;
        // The coordinates of an automatically placed source are just its last layout, so only the
        // flag is taken and this shape keeps its own bounds.
        if (FCustomPosition) {
            ShapeBounds().Left = shape->ShapeBounds().Left;
            ShapeBounds().Top = shape->ShapeBounds().Top;
        }
    }
    TPlotCustomShape::Assign(Source);
}

PLAT_PROPERTIES(TPlotCustomShapePosition) {
    props
        .Boolean("CustomPosition", &TPlotCustomShapePosition::CustomPosition,
                 &TPlotCustomShapePosition::SetCustomPosition)
        .Stored(&TPlotCustomShapePosition::IsCustomPositionStored);
    // A laid-out box has no place of its own: writing it would read back as a custom position.
    props.Integer("Left", &TPlotCustomShapePosition::Left, &TPlotCustomShapePosition::SetLeft, 0)
        .Stored(&TPlotCustomShapePosition::CustomPosition);
    props.Integer("Top", &TPlotCustomShapePosition::Top, &TPlotCustomShapePosition::SetTop, 0)
        .Stored(&TPlotCustomShapePosition::CustomPosition);
}

} // namespace chart
