/*
 * Implements a header row whose sections are pressed like buttons and resized by dragging their
 * right edges. Each section holds its width and limits, and positions come from summing the widths
 * before it, so one width change moves everything to its right. Changes to sections reach the
 * control through the collection's Update, which repaints and may end a drag or press. A mouse
 * press starts either a drag (FTracking) or a click (FDown, FPressed), with -1 meaning none; moves
 * update it, and the release or a loss of capture ends it.
 */
#include "platform/ui/Header.h"

#include <algorithm>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"

namespace plat {

PLAT_CLASS_INFO(THeaderSection, TCollectionItem)
PLAT_CLASS_INFO(THeaderSections, TOwnedCollection)
PLAT_CLASS_INFO_CREATABLE(THeaderControl, TCustomControl)

namespace {
const char* const kSectionStyleNames[] = {"hsText", "hsOwnerDraw"};
// The table is indexed by enum value. The assertion ties its length to hsOwnerDraw being the last
// style, so a style added after that one must extend both.
static_assert(std::size(kSectionStyleNames) == hsOwnerDraw + 1);
// Registration happens in the constructor of a static object, so it runs with the program's static
// initialisation.
struct THeaderRegistrar {
    THeaderRegistrar() { RegisterClass(THeaderControl::StaticClass()); }
} headerRegistrar;
} // namespace

// The defaults repeat the field initialisers in the class and must change together with them.
// MaxWidth and MinWidth stand before Width: set in this order, a width is clamped against its own
// limits rather than the initial ones.
PLAT_PROPERTIES(THeaderSection) {
    props.Enum("Alignment", &THeaderSection::Alignment, &THeaderSection::SetAlignment, kAlignmentNames,
               taLeftJustify);
    props.Boolean("AllowClick", &THeaderSection::AllowClick, &THeaderSection::SetAllowClick, true);
    props.Integer("MaxWidth", &THeaderSection::MaxWidth, &THeaderSection::SetMaxWidth, 10000);
    props.Integer("MinWidth", &THeaderSection::MinWidth, &THeaderSection::SetMinWidth, 0);
    props.Enum("Style", &THeaderSection::Style, &THeaderSection::SetStyle, kSectionStyleNames, hsText);
    props.String("Text", &THeaderSection::Text, &THeaderSection::SetText);
    props.Integer("Width", &THeaderSection::Width, &THeaderSection::SetWidth);
}

PLAT_PROPERTIES(THeaderControl) {
    // Matches the alignment the constructor sets.
    props.Default("Align", static_cast<int>(alTop));
    props.Collection("Sections", &THeaderControl::Sections);
    props.Event("OnDrawSection", &THeaderControl::OnDrawSection);
    props.Event("OnSectionClick", &THeaderControl::OnSectionClick);
    props.Event("OnSectionResize", &THeaderControl::OnSectionResize);
    props.Event("OnSectionTrack", &THeaderControl::OnSectionTrack);
}

// ---- THeaderSection ----

THeaderSection::THeaderSection(TCollection* Collection) : TCollectionItem(Collection) {}

void THeaderSection::SetText(const std::string& Value) {
    if (FText != Value) {
        FText = Value;
        Changed(false);
    }
}

void THeaderSection::SetWidth(int Value) {
    // std::clamp needs its upper bound to be no less than its lower one, hence the inner max.
    Value = std::clamp(Value, FMinWidth, std::max(FMinWidth, FMaxWidth));
    if (FWidth != Value) {
        FWidth = Value;
        Changed(true);
    }
}

// Raising the minimum pushes the maximum up with it, then the current width is clamped again. With
// width 50 and maximum 60, a minimum of 80 makes all three 80.
void THeaderSection::SetMinWidth(int Value) {
    FMinWidth = std::max(0, Value);
    if (FMaxWidth < FMinWidth)
        FMaxWidth = FMinWidth;
    SetWidth(FWidth);
}

// Here the minimum wins: a smaller maximum is raised to it.
void THeaderSection::SetMaxWidth(int Value) {
    FMaxWidth = std::max(FMinWidth, Value);
    SetWidth(FWidth);
}

void THeaderSection::SetAlignment(TAlignment Value) {
    if (FAlignment != Value) {
        FAlignment = Value;
        Changed(false);
    }
}

void THeaderSection::SetStyle(THeaderSectionStyle Value) {
    if (FStyle != Value) {
        FStyle = Value;
        Changed(false);
    }
}

// Nothing is cached; the widths of the preceding sections are added on each call. With widths 50,
// 70 and 30, the section at index 2 starts at 120. A section outside a collection is at 0.
int THeaderSection::Left() const {
    int x = 0;
    TCollection* c = Collection();
    if (!c)
        return 0;
    for (int i = 0; i < Index(); ++i)
        x += static_cast<THeaderSection*>(c->Items(i))->FWidth;
    return x;
}

std::string THeaderSection::DisplayName() const {
    return FText.empty() ? TCollectionItem::DisplayName() : FText;
}

void THeaderSection::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<THeaderSection*>(Source);
    if (!src) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The fields are copied directly, not through the setters, so the limits cannot clamp a
    // half-copied state and the collection is notified once.
    FText = src->FText;
    FMinWidth = src->FMinWidth;
    FMaxWidth = src->FMaxWidth;
    FWidth = src->FWidth;
    FAlignment = src->FAlignment;
    FStyle = src->FStyle;
    FAllowClick = src->FAllowClick;
    Changed(true);
}

// ---- THeaderSections ----

THeaderSections::THeaderSections(THeaderControl* HeaderControl)
    : TOwnedCollection(HeaderControl, TCollectionItemClass::Of<THeaderSection>()),
      FHeaderControl(HeaderControl) {}

// The changed item is ignored: a new width shifts all later sections, so the whole row is
// repainted.
void THeaderSections::Update(TCollectionItem*) {
    if (FHeaderControl) {
        FHeaderControl->CancelTracking();
        FHeaderControl->Invalidate();
    }
}

// ---- THeaderControl ----

THeaderControl::THeaderControl(TComponent* AOwner)
    : TCustomControl(AOwner), FSections(std::make_unique<THeaderSections>(this)) {
    SetBounds(0, 0, 250, 17);
    SetAlign(alTop);
    FColor = clBtnFace;
    FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csOpaque;
}

THeaderControl::~THeaderControl() {
    // The sections go while the control's other members still exist, since the list can call back
    // into it. CancelTracking tests FSections because it is null by then.
    FSections.reset();
}

void THeaderControl::CancelTracking() {
    // A section list that changes under a drag or a press ends it (its indexes may mean other sections).
    if (FSections &&
        (FTracking >= FSections->Count() || FPressed >= FSections->Count() || FDown >= FSections->Count())) {
        // Cleared before the capture is let go, so the resulting capture message finds no drag to
        // finish and raises no track or resize events.
        FTracking = FPressed = FDown = -1;
        SetMouseCapture(false);
    }
}

TRect THeaderControl::SectionRect(int Index) const {
    if (Index < 0 || Index >= FSections->Count())
        return TRect();
    THeaderSection* s = FSections->Items(Index);
    int left = s->Left();
    return TRect(left, 0, left + s->Width(), ClientHeight());
}

// The strict comparison keeps the first match, so ties go to the rightmost section. With widths
// 50, 0 and 50, X = 52 is 2 pixels from both dividers at 50 and gives index 1, the empty section.
// A distance of DividerGrip still counts.
int THeaderControl::DividerAt(int X) const {
    // The nearest divider within reach; from the right so a section squeezed to nothing can still be
    // pulled open again.
    int best = -1, bestDistance = DividerGrip + 1;
    for (int i = FSections->Count() - 1; i >= 0; --i) {
        int d = std::abs(X - FSections->Items(i)->Right());
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Each section includes its left edge but not its right, so an empty one is never hit: with widths
// 50, 0 and 50, X = 50 gives index 2.
int THeaderControl::SectionAt(int X) const {
    int x = 0;
    for (int i = 0; i < FSections->Count(); ++i) {
        int w = FSections->Items(i)->Width();
        if (X >= x && X < x + w)
            return i;
        x += w;
    }
    return -1;
}

void THeaderControl::SectionClick(THeaderSection* Section) {
    if (OnSectionClick)
        OnSectionClick(this, Section);
}

void THeaderControl::SectionResize(THeaderSection* Section) {
    if (OnSectionResize)
        OnSectionResize(this, Section);
}

void THeaderControl::SectionTrack(THeaderSection* Section, int Width, TSectionTrackState State) {
    if (OnSectionTrack)
        OnSectionTrack(this, Section, Width, State);
}

void THeaderControl::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_LBUTTONUP) {
        // The release lets the mouse go before MouseUp runs; that is no cancellation.
        FReleasing = true;
        TCustomControl::Dispatch(Message);
        FReleasing = false;
        return;
    }
    // The base class handles the message first, so the capture test below sees the outcome. An
    // interrupted drag keeps the width reached so far and still reports its end and the resize; an
    // interrupted press is dropped without a click.
    if ((Message.Msg == WM_CANCELMODE || Message.Msg == WM_CAPTURECHANGED) && !FReleasing) {
        TCustomControl::Dispatch(Message);
        if (FTracking >= 0 && !MouseCapture()) {
            THeaderSection* s = FSections->Items(FTracking);
            FTracking = -1;
            SectionTrack(s, s->Width(), tsTrackEnd);
            SectionResize(s);
        }
        if (FPressed >= 0 || FDown >= 0) {
            FPressed = FDown = -1;
            Invalidate();
        }
        return;
    }
    TCustomControl::Dispatch(Message);
}

void THeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // Dividers are tested before sections, so a press within the grip distance resizes and never
    // clicks.
    int divider = DividerAt(X);
    if (divider >= 0) {
        THeaderSection* s = FSections->Items(divider);
        FTracking = divider;
        // Keeps the divider from jumping to the pointer. Grabbed at X = 103 with the edge at 100,
        // the offset is 3; moving to 123 with the section's left at 50 gives a width of 70.
        FTrackOffset = X - s->Right();
        FTrackStartWidth = s->Width();
        SectionTrack(s, s->Width(), tsTrackBegin);
        return;
    }
    int index = SectionAt(X);
    if (index >= 0 && FSections->Items(index)->AllowClick()) {
        FDown = FPressed = index;
        Invalidate();
    }
}

void THeaderControl::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (FTracking >= 0) {
        THeaderSection* s = FSections->Items(FTracking);
        int width = X - FTrackOffset - s->Left();
        width = std::clamp(width, s->MinWidth(), std::max(s->MinWidth(), s->MaxWidth()));
        // The handler may change the width it is offered.
        SectionTrack(s, width, tsTrackMove);
        // The handler may have altered the section list and thereby ended the drag through
        // CancelTracking.
        if (FTracking >= 0 && FTracking < FSections->Count())
            s->SetWidth(width);
        // Repaints at once so the divider keeps up with the pointer.
        Update();
        return;
    }
    if (FDown >= 0) {
        // FDown remembers where the press began while FPressed follows the pointer: sliding off
        // releases the look of the section, sliding back presses it again.
        int over = SectionAt(X) == FDown && Y >= 0 && Y < ClientHeight() ? FDown : -1;
        if (over != FPressed) {
            FPressed = over;
            Invalidate();
        }
        return;
    }
    TCursor want = DividerAt(X) >= 0 ? crHSplit : crDefault;
    // Only the default and split cursors are swapped; any other cursor set on the control is left
    // alone.
    if (Cursor() != want && (Cursor() == crDefault || Cursor() == crHSplit))
        SetCursor(want);
}

void THeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FTracking >= 0) {
        THeaderSection* s = FSections->Items(FTracking);
        // Cleared before the events, so handlers run with no drag in progress. The width is the
        // one set by the last move; the release position is not used.
        FTracking = -1;
        int width = s->Width();
        SectionTrack(s, width, tsTrackEnd);
        SectionResize(s);
    } else if (Button == mbLeft && FDown >= 0) {
        int index = FDown;
        bool inside = FPressed == index;
        // The press is reset before the click handler runs, and the index is checked against the
        // count before use.
        FDown = FPressed = -1;
        Invalidate();
        if (inside && index < FSections->Count())
            SectionClick(FSections->Items(index));
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// The sections and the rest together cover the client area, which csOpaque requires because the
// background is not erased first.
void THeaderControl::Paint() {
    TCanvas& c = *Canvas();
    int x = 0;
    for (int i = 0; i < FSections->Count(); ++i) {
        THeaderSection* s = FSections->Items(i);
        TRect r(x, 0, x + s->Width(), ClientHeight());
        if (s->Width() > 0)
            DrawSection(c, s, r, i == FPressed);
        x += s->Width();
    }
    if (x < ClientWidth())
        PaintRest(c, TRect(x, 0, ClientWidth(), ClientHeight()));
}

void THeaderControl::DrawSection(TCanvas& Canvas, THeaderSection* Section, const TRect& Rect, bool Pressed) {
    if (Section->Style() == hsOwnerDraw && OnDrawSection) {
        // The canvas is shared by all sections, so its font and brush are set afresh for each
        // handler call.
        Canvas.Font()->Assign(Font());
        Canvas.Brush()->SetColor(Color());
        Canvas.Brush()->SetStyle(bsSolid);
        OnDrawSection(this, Section, Rect, Pressed);
        return;
    }
    PaintSection(Canvas, Section, Rect, Pressed);
}

void THeaderControl::PaintSection(TCanvas& Canvas, THeaderSection* Section, const TRect& Rect, bool Pressed) {
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(Color());
    Canvas.FillRect(Rect);
    TRect edge = Rect;
    if (Pressed)
        DrawEdge(*Canvas.Handle(), edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    else
        DrawEdge(*Canvas.Handle(), edge, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // Reached for an owner-drawn section with no handler: it gets background and frame but no
    // text.
    if (Section->Style() == hsOwnerDraw)
        return;
    // Measured from the full rectangle, not the adjusted edge: a section from 100 to 160 has its
    // text between 106 and 154. Pressing shifts it one pixel right and down.
    TRect text(Rect.Left + 6, Rect.Top, Rect.Right - 6, Rect.Bottom);
    if (Pressed)
        OffsetRect(text, 1, 1);
    uint32_t align = Section->Alignment() == taCenter         ? DT_CENTER
                     : Section->Alignment() == taRightJustify ? DT_RIGHT
                                                              : DT_LEFT;
    Canvas.Font()->Assign(Font());
    // A clear brush leaves the background just painted showing behind the text; solid is restored
    // afterwards for later drawing.
    Canvas.Brush()->SetStyle(bsClear);
    Canvas.TextRect(text, Section->Text(),
                    align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    Canvas.Brush()->SetStyle(bsSolid);
}

// Drawn like a raised section without text, so the row looks continuous up to the right end.
void THeaderControl::PaintRest(TCanvas& Canvas, const TRect& Rect) {
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.Brush()->SetColor(Color());
    Canvas.FillRect(Rect);
    TRect edge = Rect;
    DrawEdge(*Canvas.Handle(), edge, EDGE_RAISED, BF_RECT);
}

} // namespace plat
