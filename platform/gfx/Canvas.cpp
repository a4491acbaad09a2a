/*
 * Turns drawing calls on a canvas into operations on a device context, keeping the pen, brush and
 * font as attribute objects whose device handles are built on demand. An attribute change drops
 * the cached handle where needed and calls OnChange, through which the canvas clears the matching
 * bit in FState. The next operation calls RequiredState() with the bits it depends on, and only
 * the cleared ones are realised again. Operations that alter the picture run Changing(),
 * RequiredState(), the device call and Changed() in that order; measuring and reading skip the
 * notifications. The current position is kept in FPenPos, outside the context.
 */
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FontManager.h"
#include "platform/gfx/FrameControls.h"
#include "platform/gfx/TextLayout.h"
#include "platform/rtl/PropertyInfo.h"

namespace plat {

PLAT_CLASS_INFO(TPen, TPersistent)
PLAT_CLASS_INFO(TBrush, TPersistent)
PLAT_CLASS_INFO(TFont, TPersistent)
PLAT_CLASS_INFO(TCanvas, TPersistent)

// Defaults are the ones a new object has, so an untouched attribute writes nothing. Colour comes before
// style: setting a colour makes a clear brush solid again.
PLAT_PROPERTIES(TPen) {
    props.Color("Color", &TPen::Color, &TPen::SetColor, clBlack);
    props.Enum("Mode", &TPen::Mode, &TPen::SetMode, kPenModeNames, pmCopy);
    props.Enum("Style", &TPen::Style, &TPen::SetStyle, kPenStyleNames, psSolid);
    props.Integer("Width", &TPen::Width, &TPen::SetWidth, 1);
}

// The pattern bitmap is not among the stored properties, so a pattern set in code does not travel
// with the brush's colour and style.
PLAT_PROPERTIES(TBrush) {
    props.Color("Color", &TBrush::Color, &TBrush::SetColor, clWhite);
    props.Enum("Style", &TBrush::Style, &TBrush::SetStyle, kBrushStyleNames, bsSolid);
}

// Size is read (layouts may give it) but never written: Height says the same without rounding.
PLAT_PROPERTIES(TFont) {
    // A stored font writes all of itself: a value equal to the class default may still differ from the
    // parent's font that the control would otherwise take on reading.
    props.Integer("Charset", &TFont::Charset, &TFont::SetCharset, DEFAULT_CHARSET).NoDefault();
    props.Color("Color", &TFont::Color, &TFont::SetColor, clWindowText).NoDefault();
    props.Integer("Height", &TFont::Height, &TFont::SetHeight, -11).NoDefault();
    props.String("Name", &TFont::Name, &TFont::SetName, "MS Sans Serif").NoDefault();
    props.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, kFontPitchNames, fpDefault);
    props.Integer("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    props.Set("Style", &TFont::Style, &TFont::SetStyle, kFontStyleNames, TFontStyles(0)).NoDefault();
}

int PenModeToRop2(TPenMode mode) {
    // Indexed by the ordinal of TPenMode, so the order must follow the enum: pmXor is 14 and picks
    // R2_XORPEN.
    static const int rops[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                               R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                               R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                               R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    // This catches a missing or surplus entry, but not two entries that have changed places.
    static_assert(std::size(rops) == pmNotXor + 1);
    // A value outside the enum, such as one cast from an integer, falls back to plain copying
    // instead of indexing past the table.
    return mode >= pmBlack && mode <= pmNotXor ? rops[mode] : R2_COPYPEN;
}

// ---- TPen ----

TPen::TPen() = default;

// The handle is dropped before the notification, so a handler that calls Handle() gets a pen built
// from the new values.
void TPen::Changed() {
    FHandle.reset();
    if (OnChange)
        OnChange(this);
}

void TPen::SetColor(TColor value) {
    if (value != FColor) {
        FColor = value;
        Changed();
    }
}

// A negative width is ignored and leaves the pen as it was; zero is accepted.
void TPen::SetWidth(int value) {
    if (value >= 0 && value != FWidth) {
        FWidth = value;
        Changed();
    }
}

void TPen::SetStyle(TPenStyle value) {
    if (value != FStyle) {
        FStyle = value;
        Changed();
    }
}

void TPen::SetMode(TPenMode value) {
    if (value != FMode) {
        FMode = value;
        // The mode is a context setting, not part of the pen object: the handle stays.
        if (OnChange)
            OnChange(this);
    }
}

HPEN TPen::Handle() {
    if (!FHandle) {
        // From psSolid to psInsideFrame the ordinals equal the PS_* values (psDot and PS_DOT are
        // both 2), so a cast is enough. Reordering the enum would silently change the line styles.
        uint32_t style = FStyle == psClear ? PS_NULL : static_cast<uint32_t>(FStyle);
        // CreatePen has no alternate style; it exists only for extended cosmetic pens, whose width
        // must be 1, so FWidth plays no part here.
        if (FStyle == psAlternate) {
            FHandle = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, TLogBrush{BS_SOLID, FColor, 0});
        } else {
            FHandle = CreatePen(style, FWidth, FColor);
        }
    }
    return FHandle;
}

// Notifies directly and not through Changed(), which would discard the handle just stored. The
// colour, width and style fields keep their old values and do not describe the given pen.
void TPen::SetHandle(HPEN pen) {
    FHandle = std::move(pen);
    if (OnChange)
        OnChange(this);
}

void TPen::Assign(TPersistent* source) {
    if (auto* p = dynamic_cast<TPen*>(source)) {
        // The comparison has to come before the copying, which makes both sides equal. The single
        // notification at the end replaces up to four from the setters.
        bool changed = p->FColor != FColor || p->FWidth != FWidth || p->FStyle != FStyle || p->FMode != FMode;
        FColor = p->FColor;
        FWidth = p->FWidth;
        FStyle = p->FStyle;
        FMode = p->FMode;
        if (changed)
            Changed();
        return;
    }
    // A null source or one of another class fails the cast and ends up here.
    TPersistent::Assign(source);
}

// ---- TBrush ----

TBrush::TBrush() = default;

void TBrush::Changed() {
    FHandle.reset();
    if (OnChange)
        OnChange(this);
}

void TBrush::SetColor(TColor value) {
    // Setting a colour on a clear brush makes it solid, as users of a canvas expect: also the colour the
    // brush already has, since a painter that sets its fill colour cannot know that the last painter
    // cleared the brush after using that same colour.
    if (value == FColor && FStyle != bsClear)
        return;
    // Example: a clear white brush given white again becomes solid white, while a solid white
    // brush given white has already returned above without notifying.
    FColor = value;
    if (FStyle == bsClear)
        FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle value) {
    if (value != FStyle) {
        FStyle = value;
        Changed();
    }
}

// Only the pointer is compared, so setting the same bitmap again keeps the cached brush. The
// bitmap must stay alive while it is set, because Handle() looks into it.
void TBrush::SetBitmap(TBitmap* value) {
    if (value != FBitmap) {
        FBitmap = value;
        Changed();
    }
}

HBRUSH TBrush::Handle() {
    if (!FHandle) {
        // An empty bitmap counts as no pattern, and the style and colour decide instead.
        if (FBitmap && !FBitmap->Empty()) {
            FHandle = CreatePatternBrush(FBitmap->Surface(), FBitmap->Monochrome());
        } else {
            switch (FStyle) {
            case bsSolid:
                FHandle = CreateSolidBrush(FColor);
                break;
            case bsClear:
                FHandle = GetStockBrush(NULL_BRUSH);
                break;
            default:
                // The hatch styles follow bsHorizontal in the order of the HS_* constants, so the
                // difference is the hatch index: bsHorizontal gives 0 and bsDiagCross gives 5.
                FHandle = CreateHatchBrush(static_cast<uint32_t>(FStyle - bsHorizontal), FColor);
                break;
            }
        }
    }
    return FHandle;
}

// As with the pen, going through Changed() would throw the new handle away.
void TBrush::SetHandle(HBRUSH brush) {
    FHandle = std::move(brush);
    if (OnChange)
        OnChange(this);
}

void TBrush::Assign(TPersistent* source) {
    if (auto* b = dynamic_cast<TBrush*>(source)) {
        bool changed = b->FColor != FColor || b->FStyle != FStyle || b->FBitmap != FBitmap;
        // The fields are copied directly because SetColor() would turn a clear brush into a solid
        // one.
        FColor = b->FColor;
        FStyle = b->FStyle;
        FBitmap = b->FBitmap;
        if (changed)
            Changed();
        return;
    }
    TPersistent::Assign(source);
}

// ---- TFont ----

TFont::TFont() = default;

void TFont::Changed() {
    FHandle.reset();
    if (OnChange)
        OnChange(this);
}

// An empty name is ignored, so the font keeps the face it had.
void TFont::SetName(const std::string& value) {
    if (!value.empty() && value != FName) {
        FName = value;
        Changed();
    }
}

// The sign is flipped because a negative height stands for a positive point size: -11 pixels at 96
// per inch is -8.25, which rounds to -8 and is returned as 8.
int TFont::Size() const {
    return -static_cast<int>(std::lround(FHeight * 72.0 / FPixelsPerInch));
}

void TFont::SetSize(int value) {
    // A point size from a document can be any int; its pixel height must still be one.
    const double pixels = std::min(std::abs(value * double(FPixelsPerInch) / 72.0), double(INT_MAX));
    // 8 points at 96 pixels per inch is 10.67, rounded to 11 and stored as height -11. A negative
    // size gives a positive height, so -8 is stored as 11. Rounding the magnitude first makes both
    // signs round alike.
    SetHeight(value < 0 ? static_cast<int>(std::lround(pixels)) : -static_cast<int>(std::lround(pixels)));
}

void TFont::SetHeight(int value) {
    if (value != FHeight) {
        FHeight = value;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles value) {
    if (value != FStyle) {
        FStyle = value;
        Changed();
    }
}

void TFont::SetColor(TColor value) {
    if (value != FColor) {
        FColor = value;
        // The colour is applied as the text colour; the font object stays.
        if (OnChange)
            OnChange(this);
    }
}

void TFont::SetOrientation(int value) {
    if (value != FOrientation) {
        FOrientation = value;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch value) {
    if (value != FPitch) {
        FPitch = value;
        Changed();
    }
}

void TFont::SetCharset(uint8_t value) {
    if (value != FCharset) {
        FCharset = value;
        Changed();
    }
}

// One angle fills both Escapement and Orientation, so the characters turn with the baseline. The
// style bits are tested one by one: a style of 5 gives bold and underline without italic.
TLogFont TFont::LogFont() const {
    TLogFont lf;
    lf.Height = FHeight;
    lf.Escapement = FOrientation;
    lf.Orientation = FOrientation;
    lf.Weight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.Italic = FStyle & fsItalic;
    lf.Underline = FStyle & fsUnderline;
    lf.StrikeOut = FStyle & fsStrikeOut;
    lf.CharSet = FCharset;
    lf.PitchAndFamily = FPitch == fpFixed      ? FIXED_PITCH
                        : FPitch == fpVariable ? VARIABLE_PITCH
                                               : DEFAULT_PITCH;
    lf.FaceName = FName;
    return lf;
}

HFONT TFont::Handle() {
    if (!FHandle)
        FHandle = CreateFontIndirect(LogFont());
    return FHandle;
}

// Adopts the given font and reads its description back into the fields. A null handle changes
// nothing, and the resolution stays as it was, so Size() interprets the new height at the current
// FPixelsPerInch.
void TFont::SetHandle(HFONT font) {
    if (!font)
        return;
    const TLogFont& lf = font->LogFont;
    FName = lf.FaceName.empty() ? FName : lf.FaceName;
    FHeight = lf.Height;
    FOrientation = lf.Escapement;
    // Weights have a finer scale than the single bold bit: 600 and above count as bold, so 700
    // sets it and 500 does not. A later rebuild from the fields uses FW_BOLD or FW_NORMAL, not the
    // exact weight.
    FStyle = static_cast<TFontStyles>((lf.Weight >= 600 ? fsBold : 0) | (lf.Italic ? fsItalic : 0) |
                                      (lf.Underline ? fsUnderline : 0) | (lf.StrikeOut ? fsStrikeOut : 0));
    FCharset = lf.CharSet;
    // The low two bits hold the pitch and the higher ones the font family: 0x22 leaves 2, which is
    // VARIABLE_PITCH.
    int pitch = lf.PitchAndFamily & 3;
    FPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
    // The given font itself is kept and returned by Handle() until a property that drops it
    // changes.
    FHandle = std::move(font);
    if (OnChange)
        OnChange(this);
}

// FPixelsPerInch is not copied; the height is converted to this font's resolution instead. A
// height of -11 from a font at 96 becomes -13.75 at 120, rounded to -14.
void TFont::Assign(TPersistent* source) {
    if (auto* f = dynamic_cast<TFont*>(source)) {
        bool changed = f->FName != FName || f->FHeight != FHeight || f->FStyle != FStyle ||
                       f->FColor != FColor || f->FOrientation != FOrientation || f->FPitch != FPitch ||
                       f->FCharset != FCharset;
        FName = f->FName;
        // The size in points carries over between resolutions.
        FHeight =
            f->FPixelsPerInch == FPixelsPerInch
                ? f->FHeight
                : static_cast<int>(std::lround(f->FHeight * double(FPixelsPerInch) / f->FPixelsPerInch));
        FStyle = f->FStyle;
        FColor = f->FColor;
        FOrientation = f->FOrientation;
        FPitch = f->FPitch;
        FCharset = f->FCharset;
        if (changed)
            Changed();
        return;
    }
    TPersistent::Assign(source);
}

// ---- TCanvas ----

TCanvas::TCanvas(TDeviceContext* dc) : FHandle(dc) {
    if (dc)
        FState = csHandleValid;
    // The handlers only clear a bit; nothing is selected until an operation needs it. Each
    // attribute has a single OnChange slot, so code that replaces it through Pen(), Brush() or
    // Font() cuts the canvas off from later changes.
    FPen.OnChange = [this](TObject*) { FState &= ~csPenValid; };
    FBrush.OnChange = [this](TObject*) { FState &= ~csBrushValid; };
    FFont.OnChange = [this](TObject*) { FState &= ~csFontValid; };
}

TCanvas::~TCanvas() = default;

// A new context has none of the canvas's objects selected, so their bits are cleared along with
// the switch. Passing the current context again keeps them; Refresh() is the call for a context
// whose selections were changed from outside.
void TCanvas::SetHandle(TDeviceContext* dc) {
    if (dc != FHandle) {
        FHandle = dc;
        FState = dc ? unsigned(csHandleValid) : 0u;
    }
}

void TCanvas::RequiredState(unsigned state) {
    // Only what is asked for and not yet valid remains: a request for 7 (handle, pen, brush) with
    // FState at 3 leaves 4, so just the brush is selected.
    unsigned need = state & ~FState;
    if (!need)
        return;
    // The context comes first because the steps below dereference it. The base CreateHandle() does
    // nothing, so a canvas with no context and no override throws here; the bit stays clear and
    // the next operation tries again.
    if (need & csHandleValid) {
        CreateHandle();
        if (!FHandle)
            throw EInvalidOperation("Canvas does not allow drawing");
        FState |= csHandleValid;
    }
    if (need & csFontValid) {
        FHandle->SelectFont(FFont.Handle());
        FHandle->SetTextColor(ColorToRGB(FFont.Color()));
        FState |= csFontValid;
    }
    if (need & csPenValid) {
        FHandle->SelectPen(FPen.Handle());
        // The pen mode lives in the context and not in the pen, so it has to be set together with
        // the selection.
        FHandle->SetROP2(PenModeToRop2(FPen.Mode()));
        FState |= csPenValid;
    }
    if (need & csBrushValid) {
        FHandle->SelectBrush(FBrush.Handle());
        if (FBrush.Style() == bsSolid && !FBrush.Bitmap()) {
            FHandle->SetBkColor(ColorToRGB(FBrush.Color()));
            FHandle->SetBkMode(OPAQUE);
        } else {
            // Outside a plain solid brush the background is left showing through, in hatch gaps
            // and behind text. The background colour becomes the inverse of the brush colour, cut
            // to 24 bits: 0x0000FF gives 0xFFFF00.
            FHandle->SetBkColor(~ColorToRGB(FBrush.Color()) & 0x00FFFFFF);
            FHandle->SetBkMode(TRANSPARENT);
        }
        FState |= csBrushValid;
    }
}

// The caller may draw on the returned context directly, so Changing() runs first. No Changed()
// follows, and OnChange stays silent about such drawing. Pen, brush or font changes made
// afterwards reach the context only with the next realising call.
TDeviceContext* TCanvas::Handle() {
    Changing();
    RequiredState(csAllValid);
    return FHandle;
}

void TCanvas::Changing() {
    if (OnChanging)
        OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange)
        OnChange(this);
}

void TCanvas::Refresh() {
    // Keeps the handle bit and clears the pen, brush and font bits.
    FState &= csHandleValid;
}

void TCanvas::MoveTo(int x, int y) {
    RequiredState(csHandleValid);
    FHandle->MoveToEx(x, y);
    FPenPos = TPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    // Runs before the state is realised, so an attribute that an OnChanging handler alters is
    // still picked up by this operation.
    Changing();
    // The brush is needed even for a line, because its step sets the background colour and mode
    // that govern the gaps of a dashed pen.
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    // The position is set again from FPenPos, since the context may have been replaced or moved by
    // other code since the last MoveTo().
    FHandle->MoveToEx(FPenPos.X, FPenPos.Y);
    FHandle->LineTo(x, y);
    FPenPos = TPoint(x, y);
    Changed();
}

// Starts at the first point given, not at PenPos(), and leaves PenPos() unchanged.
void TCanvas::Polyline(std::span<const TPoint> points) {
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    FHandle->Polyline(points.data(), static_cast<int>(points.size()));
    Changed();
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    FHandle->Polygon(points.data(), static_cast<int>(points.size()));
    Changed();
}

// The first point is the start, and each curve takes three more, two controls and an end: 7 points
// make 2 curves.
void TCanvas::PolyBezier(std::span<const TPoint> points) {
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    FHandle->PolyBezier(points.data(), static_cast<int>(points.size()));
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    FHandle->Rectangle(x1, y1, x2, y2);
    Changed();
}

// The last pair is the width and height of the ellipse that rounds the corners, not a third point.
void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    FHandle->RoundRect(x1, y1, x2, y2, x3, y3);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    FHandle->Ellipse(x1, y1, x2, y2);
    Changed();
}

// The first two points bound the ellipse. The last two set the directions from its centre in which
// the arc starts and ends, so they need not lie on the curve; Pie() and Chord() take the same
// arguments.
void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    FHandle->Arc(x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    FHandle->Pie(x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Changing();
    RequiredState(csHandleValid | csPenValid | csBrushValid);
    FHandle->Chord(x1, y1, x2, y2, x3, y3, x4, y4);
    Changed();
}

void TCanvas::FillRect(const TRect& r) {
    Changing();
    // The pen takes no part in filling, so a pending pen change stays pending.
    RequiredState(csHandleValid | csBrushValid);
    FHandle->FillRect(r, FBrush.Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect& r) {
    Changing();
    RequiredState(csHandleValid | csBrushValid);
    FHandle->FrameRect(r, FBrush.Handle());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
    Changing();
    RequiredState(csHandleValid | csBrushValid);
    plat::DrawFocusRect(*FHandle, r);
    Changed();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    Changing();
    // The text colour comes with the font, but the background behind the characters comes with the
    // brush.
    RequiredState(csHandleValid | csFontValid | csBrushValid);
    FHandle->ExtTextOut(x, y, 0, nullptr, text);
    // Text of width 25 drawn at x 10 leaves the pen at 35, so a following LineTo() or TextOut() at
    // PenPos() continues from there.
    MoveTo(x + FHandle->TextExtent(text).cx, y);
    Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    Changing();
    RequiredState(csHandleValid | csFontValid | csBrushValid);
    uint32_t options = ETO_CLIPPED;
    if (FBrush.Style() != bsClear)
        options |= ETO_OPAQUE;
    FHandle->ExtTextOut(x, y, options, &rect, text);
    Changed();
}

void TCanvas::TextRect(TRect& rect, const std::string& text, TTextFormat format) {
    // Measuring changes no pixels, so both notifications are skipped, but the font must still be
    // realised for the result to be right.
    bool measuring = format & DT_CALCRECT;
    if (!measuring)
        Changing();
    RequiredState(csHandleValid | csFontValid | csBrushValid);
    plat::DrawText(*FHandle, text, rect, format);
    if (!measuring)
        Changed();
}

TSize TCanvas::TextExtent(const std::string& text) {
    RequiredState(csHandleValid | csFontValid);
    return FHandle->TextExtent(text);
}

bool TCanvas::HasGlyphs(const std::string& text) {
    RequiredState(csHandleValid | csFontValid);
    // The question goes to the font selected in the context, so an unrealised font change would
    // give an answer about the previous font.
    return FHandle->RealizedFont()->HasGlyphs(text);
}

int TCanvas::TextHeight(const std::string&) {
    RequiredState(csHandleValid | csFontValid);
    return FHandle->TextHeight();
}

// Draws at natural size; a null or empty graphic is skipped before a context is demanded. The
// graphic draws through this canvas, and no notification is sent from here.
void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (!graphic || graphic->Empty())
        return;
    RequiredState(csHandleValid);
    graphic->Draw(*this, TRect(x, y, x + graphic->Width(), y + graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    if (!graphic)
        return;
    RequiredState(csHandleValid);
    graphic->Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
    if (!canvas)
        return;
    Changing();
    // Raster operations in FCopyMode may combine the brush with the pixels, so it must be current
    // before the copy.
    RequiredState(csHandleValid | csBrushValid);
    // Handle() also fires OnChanging on the source canvas, although it is only read.
    TDeviceContext* src = canvas->Handle();
    FHandle->StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), src, source.Left, source.Top,
                        source.Width(), source.Height(), FCopyMode);
    Changed();
}

// Reading a pixel sends no notification, but it still creates the context when there is none.
TColor TCanvas::Pixels(int x, int y) {
    RequiredState(csHandleValid);
    return FHandle->GetPixel(x, y);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    Changing();
    RequiredState(csHandleValid);
    FHandle->SetPixel(x, y, ColorToRGB(color));
    Changed();
}

TRect TCanvas::ClipRect() {
    RequiredState(csHandleValid);
    TRect r;
    FHandle->GetClipBox(r);
    return r;
}

// The drawing methods do not take this lock themselves; callers put Lock() and Unlock() around a
// whole sequence. The count changes only while the mutex is held, hence after locking here and
// before unlocking in Unlock().
void TCanvas::Lock() {
    FLock.lock();
    ++FLockCount;
}

void TCanvas::Unlock() {
    --FLockCount;
    FLock.unlock();
}

// Does not wait: on false nothing was taken and Unlock() must not be called, while true needs a
// matching Unlock() from the same thread.
bool TCanvas::TryLock() {
    if (!FLock.try_lock())
        return false;
    ++FLockCount;
    return true;
}

} // namespace plat
