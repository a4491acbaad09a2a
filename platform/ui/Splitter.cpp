/*
 * Resizes a neighbouring control while the user drags the bar. MouseDown picks the neighbour and
 * works out the largest size it may take, MouseMove turns the pointer's distance from the start
 * into a new size, and MouseUp applies the last accepted size. With rsUpdate the size is also
 * applied during the drag. FControl is set just for the length of a drag, and a null value makes
 * the other handlers do nothing.
 */
#include "platform/ui/Splitter.h"

#include <algorithm>

#include "platform/rtl/PropertyInfo.h"

namespace plat {

namespace {
const char* const kResizeStyleNames[] = {"rsNone", "rsLine", "rsUpdate", "rsPattern"};
static_assert(std::size(kResizeStyleNames) == rsPattern + 1);
} // namespace

PLAT_CLASS_INFO_CREATABLE(TSplitter, TGraphicControl)

PLAT_PROPERTIES(TSplitter) {
    props.Integer("MinSize", &TSplitter::MinSize, &TSplitter::SetMinSize, 30);
    props.Enum("ResizeStyle", &TSplitter::ResizeStyle, &TSplitter::SetResizeStyle, kResizeStyleNames,
               rsPattern);
    props.Boolean("AutoSnap", &TSplitter::AutoSnap, &TSplitter::SetAutoSnap, true);
    props.Event("OnMoved", &TSplitter::OnMoved);
    props.Event("OnCanResize", &TSplitter::OnCanResize);
    // Defaults of inherited properties, equal to what the constructor sets; change both together.
    props.Default("Align", static_cast<int>(alLeft));
    props.Default("Width", 3);
}

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
    SetParentColor(true);
}

void TSplitter::RequestAlign() {
    TGraphicControl::RequestAlign();
    // The cursor follows Align, so one set by hand is replaced whenever this runs.
    SetCursor(Horizontal() ? crVSplit : crHSplit);
}

// The neighbour must be visible, have the same Align and touch the splitter exactly. With alLeft,
// a panel at 0 with width 150 matches a splitter at 150, but not one at 151. The first match in
// the parent's order wins, and the caller does not own it.
TControl* TSplitter::FindControl() const {
    TWinControl* parent = Parent();
    if (!parent || Align() == alNone || Align() == alClient || Align() == alCustom)
        return nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        bool touches = false;
        switch (Align()) {
        case alLeft:
            touches = c->Left() + c->Width() == Left();
            break;
        case alRight:
            touches = c->Left() == Left() + Width();
            break;
        case alTop:
            touches = c->Top() + c->Height() == Top();
            break;
        case alBottom:
            touches = c->Top() == Top() + Height();
            break;
        default:
            break;
        }
        if (touches)
            return c;
    }
    return nullptr;
}

int TSplitter::Clamp(int NewSize) const {
    // FMaxSize can fall below FMinSize when the parent is cramped, and std::clamp needs ordered
    // bounds. With a minimum of 30 and a maximum of -10, the result is 30.
    return std::clamp(NewSize, FMinSize, std::max(FMinSize, FMaxSize));
}

// A handler may change NewSize as well as refuse it. MouseMove clamps before this call, so a
// changed size is used as the handler left it.
bool TSplitter::CanResize(int& NewSize) {
    bool accept = true;
    if (OnCanResize)
        OnCanResize(this, NewSize, accept);
    return accept;
}

void TSplitter::ApplySize(int NewSize) {
    // An unchanged size ends here without OnMoved, so a plain click on the bar, or the release
    // after an rsUpdate drag that already applied the size, raises no event.
    if (!FControl || NewSize == SizeOf(FControl))
        return;
    if (Horizontal())
        FControl->SetHeight(NewSize);
    else
        FControl->SetWidth(NewSize);
    // The parent lays its children out again so that the splitter and the rest follow the new
    // size.
    if (TWinControl* parent = Parent())
        parent->Realign();
    if (OnMoved)
        OnMoved(this);
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FControl = FindControl();
    if (!FControl)
        return;
    // The control may be freed before the button comes up; the drag then sizes nothing.
    FControl->FreeNotification(this);
    // Kept in the parent's coordinates because the splitter itself moves during an rsUpdate drag,
    // which would shift its own coordinates under the pointer.
    FDownPos = ClientToParent(TPoint(X, Y));
    FStartSize = FNewSize = SizeOf(FControl);
    // The room: the splitter may move until the rest of the parent's side is MinSize wide.
    TWinControl* parent = Parent();
    TRect area = parent->ClientRect();
    parent->AdjustClientRect(area);
    int far = Horizontal() ? area.Bottom : area.Right;
    int nearEdge = Horizontal() ? area.Top : area.Left;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible() || c == this || c == FControl)
            continue;
        // Only controls aligned to the opposite side narrow the room; the nearest of their edges
        // counts.
        switch (Align()) {
        case alLeft:
            if (c->Align() == alRight)
                far = std::min(far, c->Left());
            break;
        case alRight:
            if (c->Align() == alLeft)
                nearEdge = std::max(nearEdge, c->Left() + c->Width());
            break;
        case alTop:
            if (c->Align() == alBottom)
                far = std::min(far, c->Top());
            break;
        case alBottom:
            if (c->Align() == alTop)
                nearEdge = std::max(nearEdge, c->Top() + c->Height());
            break;
        default:
            break;
        }
    }
    int room = (Align() == alLeft)    ? far - (Left() + Width())
               : (Align() == alTop)   ? far - (Top() + Height())
               : (Align() == alRight) ? Left() - nearEdge
                                      : Top() - nearEdge;
    // With alLeft, a panel of 100, a splitter of 3 and a client area 400 wide, room is 400 - 103 =
    // 297. At MinSize 30 the maximum is 367, which puts the splitter's end at 370 and leaves 30.
    FMaxSize = FStartSize + room - FMinSize;
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FControl || !(Shift & ssLeft))
        return;
    TPoint p = ClientToParent(TPoint(X, Y));
    int delta = Horizontal() ? p.Y - FDownPos.Y : p.X - FDownPos.X;
    // On the right and bottom the control grows as the pointer moves towards zero: a move from 300
    // to 280 turns -20 into +20, so 100 becomes 120.
    if (Align() == alRight || Align() == alBottom)
        delta = -delta;
    int size = Clamp(FStartSize + delta);
    // A refused size leaves FNewSize at the last accepted one, which MouseUp then applies.
    if (!CanResize(size))
        return;
    FNewSize = size;
    if (FResizeStyle == rsUpdate)
        ApplySize(FNewSize);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !FControl)
        return;
    ApplySize(FNewSize);
    // OnMoved may have freed it.
    if (FControl)
        FControl->RemoveFreeNotification(this);
    FControl = nullptr;
}

void TSplitter::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl)
        FControl = nullptr;
}

void TSplitter::Paint() {
    TCanvas& c = *Canvas();
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(Color());
    c.FillRect(ClientRect());
}

} // namespace plat
