/*
 * Draws a splitter bar and lets a double click set the size of the neighbouring control. Changes
 * of colour, glyph or grip style end in Invalidate, and Paint reads the stored values afresh, so
 * the drawing code sits behind that one method. WndProc turns mouse enter and leave messages into
 * the FHot flag, which picks the normal or the hot colours. The side the bar is aligned to decides
 * the automatic gradient direction, the axis of the grip and the edge of the neighbour that moves.
 * ApplyStyle goes through the ordinary colour setters, so a new style repaints by the same path.
 */
#include "ui/controls/KvxSplitter.h"

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Messages.h"
#include "ui/drawing/KvxGradient.h"
#include "ui/drawing/KvxVersion.h"

using namespace plat;
using namespace ui::kvxsplitter;

namespace ui {

PLAT_CLASS_INFO(TSplitterAppearance, TPersistent)
PLAT_CLASS_INFO(TKvxCustomSplitter, TSplitter)
PLAT_CLASS_INFO_CREATABLE(TKvxSplitter, TKvxCustomSplitter)

namespace {

struct TKvxSplitterRegistrar {
    // Runs while static objects are initialised; the published class is registered here, its
    // custom base is not.
    TKvxSplitterRegistrar() { RegisterClass(TKvxSplitter::StaticClass()); }
} kvxSplitterRegistrar;

// The grip runs 36 pixels along the bar; its start centres it (and goes negative on bars under 34).
constexpr int kGripLength = 36;
constexpr int kGripDots = 9;
constexpr TColor kGripGray = 0xA5A5A5;

} // namespace

PLAT_PROPERTIES(TSplitterAppearance) {
    // The last argument repeats the member initialiser in the class, so a new default has to be
    // entered in both places. Steps has no entry and can be set from code only.
    props.Color("Color", &TSplitterAppearance::Color, &TSplitterAppearance::SetColor, 0xFFFFFF);
    props.Color("ColorTo", &TSplitterAppearance::ColorTo, &TSplitterAppearance::SetColorTo, 0xC0C0C0);
    props.Enum("Direction", &TSplitterAppearance::Direction, &TSplitterAppearance::SetDirection,
               kGradientDirectionNames, gdHorizontal);
    props.Color("BorderColor", &TSplitterAppearance::BorderColor, &TSplitterAppearance::SetBorderColor,
                clNone);
    props.Color("ColorHotTo", &TSplitterAppearance::ColorHotTo, &TSplitterAppearance::SetColorHotTo,
                0x808080);
    props.Color("ColorHot", &TSplitterAppearance::ColorHot, &TSplitterAppearance::SetColorHot, 0xFFFFFF);
    props.Color("BorderColorHot", &TSplitterAppearance::BorderColorHot,
                &TSplitterAppearance::SetBorderColorHot, clNone);
    props.Enum("DirectionType", &TSplitterAppearance::DirectionType, &TSplitterAppearance::SetDirectionType,
               kDirectionTypeNames, dtAuto);
}

void TSplitterAppearance::Assign(TPersistent* Source) {
    // A null source or one of another class fails the cast and is left to the base class.
    auto* src = dynamic_cast<TSplitterAppearance*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // The fields are written directly, past SetField, so a copy does not raise one change event
    // per colour; SetAppearance invalidates once when the copy is done.
    FBorderColor = src->FBorderColor;
    FColor = src->FColor;
    FColorTo = src->FColorTo;
    FBorderColorHot = src->FBorderColorHot;
    FColorHot = src->FColorHot;
    FColorHotTo = src->FColorHotTo;
    FDirection = src->FDirection;
    FSteps = src->FSteps;
}

PLAT_PROPERTIES(TKvxCustomSplitter) {
    props.Object("Appearance", &TKvxCustomSplitter::Appearance, &TKvxCustomSplitter::SetAppearance);
    props.Integer("DefaultSize", &TKvxCustomSplitter::DefaultSize, &TKvxCustomSplitter::SetDefaultSize, 0);
    props.Object("Glyph", &TKvxCustomSplitter::Glyph, &TKvxCustomSplitter::SetGlyph);
    props.Enum("GripStyle", &TKvxCustomSplitter::GripStyle, &TKvxCustomSplitter::SetGripStyle,
               kSplitterGripStyleNames, sgDots);
    // The default text and the numbers in PackedVersion are written out separately, so a new
    // version number means changing both. The setter ignores its argument.
    props.String("Version", &TKvxCustomSplitter::Version, &TKvxCustomSplitter::SetVersion, "1.1.1.0");
    props.Boolean("ShowHint", &TKvxCustomSplitter::ShowHint, &TKvxCustomSplitter::SetShowHint);
    props.Event("OnClick", &TKvxCustomSplitter::OnClick);
    props.Event("OnDblClick", &TKvxCustomSplitter::OnDblClick);
}

TKvxCustomSplitter::TKvxCustomSplitter(TComponent* AOwner)
    : TSplitter(AOwner), FAppearance(std::make_unique<TSplitterAppearance>()),
      FGlyph(std::make_unique<TBitmap>()) {
    // Both handlers capture this, which holds because the splitter owns the two objects and they
    // are destroyed with it.
    FAppearance->OnChange = [this](TObject* s) { AppearanceChanged(s); };
    FGlyph->OnChange = [this](TObject* s) { AppearanceChanged(s); };
}

TKvxCustomSplitter::~TKvxCustomSplitter() = default;

uint32_t TKvxCustomSplitter::PackedVersion() const {
    return PackVersion(1, 1, 1, 0);
}

std::string TKvxCustomSplitter::Version() const {
    return VersionText(PackedVersion());
}

void TKvxCustomSplitter::SetAppearance(TSplitterAppearance* Value) {
    // Copies the values into the owned object instead of taking over the pointer, so the caller
    // keeps Value and the OnChange hook set in the constructor stays in place.
    FAppearance->Assign(Value);
    Invalidate();
}

void TKvxCustomSplitter::SetGlyph(TBitmap* Value) {
    FGlyph->Assign(Value);
    Invalidate();
}

void TKvxCustomSplitter::SetGripStyle(TSplitterGripStyle Value) {
    if (FGripStyle == Value)
        return;
    FGripStyle = Value;
    Invalidate();
}

void TKvxCustomSplitter::Paint() {
    TCanvas& c = *Canvas();
    // The order of drawing matters: the gradient covers the whole bar, the glyph or grip goes on
    // top of it, and the border comes last so that nothing hides it.
    TRect r = ClientRect();
    const TSplitterAppearance& a = *FAppearance;
    bool across = Align() == alTop || Align() == alBottom;
    bool along = Align() == alLeft || Align() == alRight;
    bool horizontal = false; // colour changing from left to right
    // A bar aligned alLeft is tall and narrow, so dtAuto gives it a left-to-right change and
    // dtAutoInvers a top-to-bottom one. With an alignment other than the four sides both flags are
    // false, and either automatic mode runs from top to bottom.
    switch (a.DirectionType()) {
    case dtFixed:
        horizontal = a.Direction() == gdHorizontal;
        break;
    case dtAuto:
        horizontal = along;
        break;
    case dtAutoInvers:
        horizontal = across;
        break;
    }
    GradientFill(c, FHot ? a.ColorHot() : a.Color(), FHot ? a.ColorHotTo() : a.ColorTo(), horizontal, r,
                 a.Steps(), gbBar);
    if (!FGlyph->Empty()) {
        FGlyph->SetTransparent(true);
        // Centres the glyph, then shifts it one pixel right and down: a glyph 16 wide on a bar 100
        // wide starts at 0 + 1 + 42 = 43.
        c.Draw(r.Left + 1 + (r.Width() - FGlyph->Width()) / 2,
               r.Top + 1 + (r.Height() - FGlyph->Height()) / 2, FGlyph.get());
    } else {
        DrawGrip(c, r);
    }
    TColor border = FHot ? a.BorderColorHot() : a.BorderColor();
    if (border != clNone) {
        // Rectangle fills its inside with the current brush, so the brush is cleared first or it
        // would paint over the gradient and grip. It goes back to solid for whatever uses the
        // canvas next.
        c.Brush()->SetStyle(bsClear);
        c.Pen()->SetColor(border);
        c.Rectangle(r);
        c.Brush()->SetStyle(bsSolid);
    }
}

void TKvxCustomSplitter::DrawGrip(TCanvas& c, const TRect& r) {
    bool topBottom = Align() == alTop || Align() == alBottom;
    // The grip needs a long axis to run along, and only the four side alignments give one.
    if (!topBottom && Align() != alLeft && Align() != alRight)
        return;
    int length = topBottom ? Width() : Height();
    // A bar 200 long gives (200 - 34) / 2 + 1 = 84, so the nine dots start at 84, 88 and so on up
    // to 116.
    int s = (length - 34) / 2 + 1;
    // Positions along the bar become x on a top or bottom bar and y on a side bar.
    auto at = [topBottom](int along, int across) {
        return topBottom ? TPoint(along, across) : TPoint(across, along);
    };
    // Fills two by two pixels, since FillRect leaves out the right and bottom edges. The offsets
    // are applied before the axes are swapped, so they mean the same on every side.
    auto square = [&](int along, int across, int dAlong, int dAcross, TColor color) {
        TPoint p = at(along + dAlong, across + dAcross);
        c.Brush()->SetColor(color);
        c.FillRect(TRect(p.X, p.Y, p.X + 2, p.Y + 2));
    };
    auto line = [&](int a1, int c1, int a2, int c2) {
        TPoint p1 = at(a1, c1), p2 = at(a2, c2);
        c.MoveTo(p1.X, p1.Y);
        c.LineTo(p2.X, p2.Y);
    };
    int half = topBottom ? (r.Bottom - r.Top) / 2 : (r.Right - r.Left) / 2;
    int origin = topBottom ? r.Top : r.Left;
    c.Brush()->SetStyle(bsSolid);
    switch (FGripStyle) {
    case sgDots: {
        // Each dot is built in three passes that must keep this order. For a dot at 84 with mid 3,
        // white covers 84 to 85 by 3 to 4, black then covers 83 to 84 by 2 to 3, and the shared
        // pixel (84, 3) is last set to ColorTo.
        int mid = origin + half;
        for (int i = 0; i < kGripDots; ++i)
            square(s + 4 * i, mid, 0, 0, clWhite);
        for (int i = 0; i < kGripDots; ++i)
            square(s + 4 * i, mid, -1, -1, clBlack);
        for (int i = 0; i < kGripDots; ++i) {
            TPoint p = at(s + 4 * i, mid);
            c.SetPixels(p.X, p.Y, FAppearance->ColorTo());
        }
        break;
    }
    case sgSingleLine: {
        // A side bar takes its middle one pixel nearer the start: 6 pixels thick gives 3 on a top
        // bar and 2 on a left one.
        int mid = topBottom ? origin + half : origin - 1 + half;
        c.Pen()->SetColor(clWhite);
        if (topBottom) {
            // Each LineTo goes on from where the last one ended, so the outline depends on the
            // order of the calls: the light edges first, then the shadow edges back towards the
            // start.
            line(s - 1, mid + 1, s - 1, mid - 1);
            c.LineTo(s + kGripLength + 1, mid - 1);
            c.Pen()->SetColor(clBtnShadow);
            c.LineTo(s + kGripLength + 1, mid + 1);
            c.LineTo(s, mid + 1);
        } else {
            line(s - 1, mid - 1, s + kGripLength, mid - 1);
            TPoint p = at(s + kGripLength, mid + 1);
            c.LineTo(p.X, p.Y);
            c.Pen()->SetColor(clBtnShadow);
            p = at(s, mid + 1);
            c.LineTo(p.X, p.Y);
            p = at(s, mid - 1);
            c.LineTo(p.X, p.Y);
        }
        break;
    }
    case sgDoubleLine: {
        int mid = topBottom ? origin + half : origin - 1 + half;
        c.Pen()->SetColor(kGripGray);
        line(s, mid - 1, s + kGripLength, mid - 1);
        line(s, mid + 1, s + kGripLength, mid + 1);
        break;
    }
    case sgFlatDots: {
        int mid = origin - 1 + half;
        for (int i = 0; i < kGripDots; ++i)
            square(s + 4 * i, mid, 0, 0, kGripGray);
        break;
    }
    case sgNone:
        break;
    }
}

void TKvxCustomSplitter::DblClick() {
    TSplitter::DblClick();
    // Zero, the initial value, or a negative size turns the resizing off; the inherited double
    // click above has run by then.
    if (FDefaultSize < 1)
        return;
    TControl* neighbour = FindControl();
    // CanResize gets a local copy, so the stored default stays as it is whatever the call does
    // with its argument.
    int size = FDefaultSize;
    if (!neighbour || !CanResize(size))
        return;
    TWinControl* parent = Parent();
    switch (Align()) {
    case alTop:
        neighbour->SetHeight(FDefaultSize);
        break;
    case alLeft:
        neighbour->SetWidth(FDefaultSize);
        break;
    case alBottom:
    case alRight: {
        // The far-side neighbour keeps its outer edge: it moves and shrinks (or grows) in one step.
        parent->DisableAlign();
        ScopeGuard enableAlign([parent] { parent->EnableAlign(); });
        // With the neighbour at top 400 and height 100 and a default of 60, the new top is 400 +
        // 100 - 60 = 440 and the bottom edge stays at 500. The guard turns alignment on again
        // however the block is left.
        if (Align() == alBottom)
            neighbour->SetBounds(neighbour->Left(), neighbour->Top() + neighbour->Height() - FDefaultSize,
                                 neighbour->Width(), FDefaultSize);
        else
            neighbour->SetBounds(neighbour->Left() + neighbour->Width() - FDefaultSize, neighbour->Top(),
                                 FDefaultSize, neighbour->Height());
        break;
    }
    default:
        break;
    }
}

void TKvxCustomSplitter::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        // The flag is tested before it is changed, so a repeated message causes no second repaint.
        // At design time the bar never turns hot.
        if (!(ComponentState() & csDesigning) && !FHot) {
            FHot = true;
            Invalidate();
        }
        break;
    case CM_MOUSELEAVE:
        if (FHot) {
            FHot = false;
            Invalidate();
        }
        break;
    default:
        break;
    }
    // Every message goes on to the base class, the two handled above included.
    TSplitter::WndProc(Message);
}

void TKvxCustomSplitter::ApplyStyle(TKVXStyle Style) {
    struct TLook {
        TColor Color, ColorTo, ColorHot, ColorHotTo;
    };
    constexpr TColor hot = 0xD3F8FF, hotTo = 0x76C1FF;
    TLook look{};
    switch (Style) {
    case tsOffice2003Blue:
        look = {0xFDEADA, 0xE4AE88, hot, hotTo};
        break;
    case tsOffice2003Silver:
        look = {0xECE2E1, 0xB39698, hot, hotTo};
        break;
    case tsOffice2003Olive:
        look = {0xCFF0EA, 0x8CC0B1, hot, hotTo};
        break;
    case tsOffice2003Classic:
    case tsWindowsXP:
        look = {clBtnFace, clNone, 0xD2BDB6, clNone};
        break;
    case tsOffice2007Luna:
        look = {0xFAF1E9, 0xEDD8C7, hot, hotTo};
        break;
    case tsOffice2007Obsidian:
        look = {0xCFC6C1, 0xC5BBB4, hot, hotTo};
        break;
    case tsWhidbey:
        look = {0xFFFFFF, 0xE3F0F2, hot, hotTo};
        break;
    case tsOffice2007Silver:
        look = {0xF9F5F3, 0xE7DCD5, hot, hotTo};
        break;
    case tsCustom:
        // Leaves before any setter is called, so the custom style keeps the colours now in use.
        return;
    }
    // Only the gradient colours and the direction type belong to a style; borders, grip and glyph
    // stay as they were.
    FAppearance->SetColor(look.Color);
    FAppearance->SetColorTo(look.ColorTo);
    FAppearance->SetColorHot(look.ColorHot);
    FAppearance->SetColorHotTo(look.ColorHotTo);
    FAppearance->SetDirectionType(dtAuto);
}

} // namespace ui
