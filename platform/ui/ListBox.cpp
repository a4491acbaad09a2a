/*
 * Keeps, draws and scrolls a list of rows and turns mouse and keyboard input into selection. The
 * rows, with their text, object, selection flag and cached height, live in TListBoxStrings, which
 * adjusts the list's current index, anchor and selected count itself and then asks for a refresh;
 * inside an update block that refresh waits for the outermost end. Most user input runs through
 * SelectByUser and reports through SelectionChanged, while the property setters change state
 * without reporting. FSelectedFlags must follow the Selected flags, and FTopIndex is clamped to
 * MaxTopIndex when the rows or the size change.
 */
#include "platform/ui/ListBox.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/rtl/WorkTally.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowScroll.h"

namespace plat {

PLAT_CLASS_INFO(TListBoxStrings, TStrings)
PLAT_CLASS_INFO(TCustomListBox, TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TListBox, TCustomListBox)

namespace {

const char* const kListBoxStyleNames[] = {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"};

// Ties the table's length to the last style value. The order is not checked, so a new style needs
// its name at the matching place.
static_assert(std::size(kListBoxStyleNames) == lbOwnerDrawVariable + 1);

// The line height of a font, measured once per font description.
int LineHeightOf(TFont* Font) {
    return MeasuringCanvas(Font).TextHeight("Wg");
}

// Its constructor registers the class during static initialization, so no explicit call is needed.
struct TListBoxRegistrar {
    TListBoxRegistrar() { RegisterClasses({&TListBox::StaticClass()}); }
} listBoxRegistrar;

} // namespace

PLAT_PROPERTIES(TCustomListBox) {
    props.Object("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
    props.Integer("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex, -1);
    props.Boolean("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect, false);
    props.Boolean("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect,
                  true);
    props.Enum("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle, kListBoxStyleNames, lbStandard);
    props.Integer("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight);
    props.Boolean("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, false);
    props.Enum("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle,
               kBorderStyleNames, bsSingle);
    props.Boolean("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight,
                  false);
    props.Boolean("TabStop", &TCustomListBox::TabStop, &TCustomListBox::SetTabStop, true);
    props.Event("OnDrawItem", &TCustomListBox::OnDrawItem);
    props.Event("OnMeasureItem", &TCustomListBox::OnMeasureItem);
}

// ---- TListBoxStrings ----

void TListBoxStrings::CheckIndex(int Index, bool AllowEnd) const {
    // Count() itself is a valid place to insert but not to read: with three rows, index 3 passes
    // only with AllowEnd.
    if (Index < 0 || Index > Count() || (!AllowEnd && Index == Count()))
        throw EStringListError(Format("List index out of bounds (%d)", {Index}));
}

std::string TListBoxStrings::Get(int Index) const {
    CheckIndex(Index);
    return FItems[Index].Text;
}

void TListBoxStrings::Put(int Index, const std::string& S) {
    CheckIndex(Index);
    FItems[Index].Text = S;
    Changed();
}

TObject* TListBoxStrings::GetObject(int Index) const {
    CheckIndex(Index);
    return FItems[Index].Object;
}

void TListBoxStrings::PutObject(int Index, TObject* Obj) {
    CheckIndex(Index);
    // No refresh follows, since the built-in drawing shows the text and not the object.
    FItems[Index].Object = Obj;
}

void TListBoxStrings::Insert(int Index, const std::string& S) {
    InsertObject(Index, S, nullptr);
}

void TListBoxStrings::InsertObject(int Index, const std::string& S, TObject* Obj) {
    CheckIndex(Index, true);
    TItem item;
    item.Text = S;
    item.Object = Obj;
    // Counts the shorter side of the insertion point: at index 2 of 10 rows it counts 2, at index
    // 9 it counts 1. It is taken before the insert changes the size.
    TallyMoved(std::min(static_cast<size_t>(Index), FItems.size() - static_cast<size_t>(Index)));
    FItems.insert(static_cast<size_t>(Index), std::move(item));
    TCustomListBox* lb = FListBox;
    // Rows from Index on move down by one, and the current row and anchor move with them: current
    // 4 becomes 5 on an insert at 4. The value -1 is below any valid Index and stays.
    if (lb->FItemIndex >= Index)
        ++lb->FItemIndex;
    if (lb->FAnchor >= Index)
        ++lb->FAnchor;
    Changed();
}

int TListBoxStrings::Add(const std::string& S) {
    return AddObject(S, nullptr);
}

int TListBoxStrings::AddObject(const std::string& S, TObject* Obj) {
    int index = Count();
    if (FListBox->FSorted) {
        // The search below reads the row texts directly, so they are brought up to date first. It
        // also relies on the rows already being in AnsiCompareText order. Equal texts go after the
        // present ones: a second "b" added to a, b, c lands at index 2.
        BringTextsUpToDate();
        // After the last item that does not sort above the new one, as a sorted list box inserts.
        index = static_cast<int>(std::upper_bound(FItems.begin(), FItems.end(), S,
                                                  [](const std::string& s, const TItem& it) {
                                                      return AnsiCompareText(s, it.Text) < 0;
                                                  }) -
                                 FItems.begin());
    }
    InsertObject(index, S, Obj);
    return index;
}

void TListBoxStrings::Delete(int Index) {
    CheckIndex(Index);
    // Counted off before the erase, as the row's flag is gone afterwards.
    if (FItems[Index].Selected)
        --FListBox->FSelectedFlags;
    TallyMoved(std::min(static_cast<size_t>(Index), FItems.size() - static_cast<size_t>(Index) - 1));
    FItems.erase(static_cast<size_t>(Index));
    TCustomListBox* lb = FListBox;
    // Deleting the current row leaves the list without one; no neighbour takes its place. A
    // current row further down moves up by one.
    if (lb->FItemIndex == Index)
        lb->FItemIndex = -1;
    else if (lb->FItemIndex > Index)
        --lb->FItemIndex;
    if (lb->FAnchor >= Count())
        lb->FAnchor = Count() - 1;
    Changed();
}

void TListBoxStrings::DeleteRows(const std::vector<int>& Rows) {
    // Rows must be strictly ascending, so duplicates are refused too. The whole list is checked
    // before anything changes, so an exception leaves the rows and the selection as they were.
    for (size_t k = 0; k < Rows.size(); ++k) {
        CheckIndex(Rows[k]);
        if (k > 0 && Rows[k] <= Rows[k - 1])
            throw EStringListError(
                Format("Rows to delete out of order (%d after %d)", {Rows[k], Rows[k - 1]}));
    }
    TCustomListBox* lb = FListBox;
    if (lb->FItemIndex >= 0) {
        // The position found is the number of deleted rows above the current one. With current 5
        // and rows 1, 3, 7 that is 2, so it becomes 3; if the current row is itself in the list,
        // none is current.
        const auto below = std::lower_bound(Rows.begin(), Rows.end(), lb->FItemIndex);
        lb->FItemIndex = below != Rows.end() && *below == lb->FItemIndex
                             ? -1
                             : lb->FItemIndex - static_cast<int>(below - Rows.begin());
    }
    // Closes the gaps in one pass instead of shifting the tail once per deleted row. Deleting 1
    // and 3 of five rows moves row 2 to 1 and row 4 to 2; kept ends at 3, and the moved-from rest
    // is cut off by truncate.
    size_t kept = Rows.empty() ? FItems.size() : static_cast<size_t>(Rows.front());
    auto next = Rows.begin();
    for (size_t i = kept; i < FItems.size(); ++i) {
        if (next != Rows.end() && static_cast<size_t>(*next) == i) {
            ++next;
            if (FItems[i].Selected)
                --lb->FSelectedFlags;
            continue;
        }
        FItems[kept++] = std::move(FItems[i]);
        TallyMoved(1);
    }
    FItems.truncate(kept);
    if (lb->FAnchor >= Count())
        lb->FAnchor = Count() - 1;
    Changed();
}

void TListBoxStrings::Clear() {
    FItems.clear();
    // Whatever refers to a row is reset along with the rows, before the refresh reads it.
    FListBox->FSelectedFlags = 0;
    FListBox->FItemIndex = -1;
    FListBox->FAnchor = -1;
    FListBox->FTopIndex = 0;
    Changed();
}

void TListBoxStrings::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    // The selection flags travel with their rows, so the selected count is unaffected; the current
    // index has to be redirected by hand.
    std::swap(FItems[Index1], FItems[Index2]);
    TCustomListBox* lb = FListBox;
    if (lb->FItemIndex == Index1)
        lb->FItemIndex = Index2;
    else if (lb->FItemIndex == Index2)
        lb->FItemIndex = Index1;
    Changed();
}

void TListBoxStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    // Taken out before the erase. NewIndex counts in the list as it is without the row: moving 1
    // to 3 in A B C D gives A C D B.
    TItem item = FItems[CurIndex];
    bool wasCurrent = FListBox->FItemIndex == CurIndex;
    FItems.erase(static_cast<size_t>(CurIndex));
    FItems.insert(static_cast<size_t>(NewIndex), std::move(item));
    if (wasCurrent)
        FListBox->FItemIndex = NewIndex;
    Changed();
}

void TListBoxStrings::RecountSelected() {
    // Needed after flags were written in bulk, where keeping the count step by step would be easy
    // to get wrong.
    FListBox->FSelectedFlags = static_cast<int>(
        std::count_if(FItems.begin(), FItems.end(), [](const TItem& it) { return it.Selected; }));
}

void TListBoxStrings::SetUpdateState(bool Updating) {
    FListBox->ItemsUpdating(Updating);
}

void TListBoxStrings::Changed() {
    if (FListBox->FUpdating == 0)
        FListBox->ItemsChanged();
}

// ---- TCustomListBox ----

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)) {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    FColor = clWindow;
    SetParentColor(false);
    // Replaces the inherited style flags instead of adding to them. csOpaque fits because Paint
    // fills the whole client area first.
    FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks | csOpaque;
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd() {
    TCustomControl::CreateWnd();
    // Scroll ranges worked out before the window existed could not be sent to it, so they are sent
    // now.
    UpdateScrollBar();
}

void TCustomListBox::ItemsUpdating(bool Updating) {
    // Update blocks nest: each start must have its end, and the last end does one refresh for all
    // the changes made inside.
    if (Updating)
        ++FUpdating;
    else if (--FUpdating == 0)
        ItemsChanged();
}

void TCustomListBox::ItemsChanged() {
    // For an empty list this gives -1, which is the value for no current row.
    if (FItemIndex >= Count())
        FItemIndex = Count() - 1;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::SetItemIndex(int Value) {
    // An index out of range is taken as no current row, not as an error.
    if (Value < -1 || Value >= Count())
        Value = -1;
    // In single selection the flags and their count are rewritten to match the index. In multiple
    // selection they are left alone and only the current row and anchor move.
    if (!FMultiSelect) {
        for (auto& it : FItems->FItems)
            it.Selected = false;
        if (Value >= 0)
            FItems->FItems[Value].Selected = true;
        FSelectedFlags = Value >= 0 ? 1 : 0;
    }
    // A single-selection list goes on even when the index is unchanged, so setting it again
    // scrolls the row back into view.
    if (Value == FItemIndex && FMultiSelect)
        return;
    FItemIndex = Value;
    FAnchor = Value;
    if (Value >= 0)
        MakeVisible(Value);
    Invalidate();
}

void TCustomListBox::SetMultiSelect(bool Value) {
    if (FMultiSelect == Value)
        return;
    FMultiSelect = Value;
    // Switching multiple selection on starts with nothing selected; switching it off keeps just
    // the current row.
    for (int i = 0; i < Count(); ++i)
        FItems->FItems[i].Selected = !Value && i == FItemIndex;
    FItems->RecountSelected();
    Invalidate();
}

bool TCustomListBox::Selected(int Index) const {
    FItems->CheckIndex(Index);
    if (!FMultiSelect)
        return Index == FItemIndex;
    return FItems->FItems[Index].Selected;
}

void TCustomListBox::SetSelected(int Index, bool Value) {
    FItems->CheckIndex(Index);
    if (!FMultiSelect) {
        if (Value)
            SetItemIndex(Index);
        else if (Index == FItemIndex)
            SetItemIndex(-1);
        return;
    }
    // The comparison keeps the count right: setting a flag that is already set must not add to it.
    if (FItems->FItems[Index].Selected != Value) {
        FItems->FItems[Index].Selected = Value;
        FSelectedFlags += Value ? 1 : -1;
        InvalidateItem(Index);
    }
}

int TCustomListBox::SelCount() const {
    // Single selection reports -1, which tells it apart from a multiple selection with nothing
    // selected.
    if (!FMultiSelect)
        return -1;
    FItems->BringRowsUpToDate();
    return FSelectedFlags;
}

void TCustomListBox::ClearSelection() {
    if (!FMultiSelect) {
        SetItemIndex(-1);
        return;
    }
    auto& items = FItems->FItems;
    // When the one selected row is the current one, clearing its flag spares a walk over the whole
    // list. This shortcut depends on an exact FSelectedFlags.
    if (FSelectedFlags == 1 && FItemIndex >= 0 && items[FItemIndex].Selected)
        items[FItemIndex].Selected = false;
    else if (FSelectedFlags > 0)
        for (auto& it : items)
            it.Selected = false;
    FSelectedFlags = 0;
    Invalidate();
}

void TCustomListBox::SelectAll() {
    if (!FMultiSelect)
        return;
    for (auto& it : FItems->FItems)
        it.Selected = true;
    FSelectedFlags = Count();
    Invalidate();
}

void TCustomListBox::DeleteSelected() {
    std::vector<int> rows;
    if (FMultiSelect) {
        rows.reserve(static_cast<size_t>(FSelectedFlags));
        // Collected from top to bottom, which gives the ascending order DeleteRows insists on.
        for (int i = 0; i < Count(); ++i)
            if (FItems->FItems[static_cast<size_t>(i)].Selected)
                rows.push_back(i);
    } else if (FItemIndex >= 0) {
        rows.push_back(FItemIndex);
    }
    FItems->DeleteRows(rows);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
    if (FStyle == Value)
        return;
    FStyle = Value;
    // Zero means not measured, so ItemHeightOf asks for the heights anew under the new style.
    for (auto& it : FItems->FItems)
        it.Height = 0;
    UpdateScrollBar();
    Invalidate();
}

int TCustomListBox::ItemHeight() const {
    // Until a height is set, a standard list follows its font. The minimum of 1 keeps the
    // divisions by row height valid.
    if (FStyle == lbStandard && !FItemHeightSet)
        return std::max(1, LineHeightOf(Font()));
    return FItemHeight;
}

void TCustomListBox::SetItemHeight(int Value) {
    if (Value <= 0)
        return;
    FItemHeight = Value;
    // From here on the set height also holds for lbStandard, whatever the font.
    FItemHeightSet = true;
    UpdateScrollBar();
    Invalidate();
}

void TCustomListBox::SetSorted(bool Value) {
    if (FSorted == Value)
        return;
    FSorted = Value;
    if (Value) {
        FItems->BringTextsUpToDate();
        auto& items = FItems->FItems;
        // Sorting moves rows under the current index, so the current row is remembered by text and
        // object and looked up afterwards. If several rows match both, the first becomes current.
        TObject* current = FItemIndex >= 0 ? items[FItemIndex].Object : nullptr;
        std::string currentText = FItemIndex >= 0 ? items[FItemIndex].Text : std::string();
        bool had = FItemIndex >= 0;
        // Stable, so rows whose texts compare equal keep their relative order.
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return AnsiCompareText(a.Text, b.Text) < 0; });
        if (had) {
            for (int i = 0; i < Count(); ++i)
                if (items[i].Text == currentText && items[i].Object == current) {
                    FItemIndex = i;
                    break;
                }
        }
        ItemsChanged();
    }
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is a window style applied in CreateParams, so an existing window has to be made
    // again. Without one the next creation picks it up.
    if (HandleAllocated())
        RecreateWnd();
}

void TCustomListBox::SetTopIndex(int Value) {
    Value = std::clamp(Value, 0, MaxTopIndex());
    if (Value == FTopIndex)
        return;
    FTopIndex = Value;
    // Moves just the thumb; range and page stay as UpdateScrollBar set them.
    if (HandleAllocated())
        SetScrollPos(WindowHandle(), SB_VERT, Value, true);
    Invalidate();
}

int TCustomListBox::ItemHeightOf(int Index) const {
    // Variable heights are measured on first use and cached in the row. The handler receives
    // FItemHeight as the starting value and may change it; the result is at least 1. An index
    // outside the rows gets the common height, which ItemRect uses for the place after the last
    // row.
    if (FStyle == lbOwnerDrawVariable && Index >= 0 && Index < Count()) {
        int& h = FItems->FItems[Index].Height;
        if (h <= 0) {
            int m = FItemHeight;
            const_cast<TCustomListBox*>(this)->MeasureItem(Index, m);
            h = std::max(1, m);
        }
        return h;
    }
    return ItemHeight();
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

TRect TCustomListBox::ItemArea() const {
    return ClientRect();
}

TRect TCustomListBox::ItemRect(int Index) const {
    TRect area = ItemArea();
    // Index equal to Count() is allowed and gives the place just after the last row.
    if (Index < 0 || Index > Count())
        return TRect();
    int y = 0;
    // Offsets count from the top row, so rows scrolled out above get negative ones. With rows 16
    // high and top row 5, row 7 spans 32 to 48 and row 3 spans -32 to -16.
    if (Index >= FTopIndex) {
        for (int i = FTopIndex; i < Index; ++i)
            y += ItemHeightOf(i);
    } else {
        for (int i = Index; i < FTopIndex; ++i)
            y -= ItemHeightOf(i);
    }
    return TRect(area.Left, y, area.Right, y + ItemHeightOf(Index));
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
    TRect area = ItemArea();
    // Without Existing, a point beside or below the rows gives Count(), the place for appending; a
    // point above gives -1 in both modes.
    if (Pos.X < area.Left || Pos.X >= area.Right || Pos.Y < 0)
        return Existing ? -1 : (Pos.Y < 0 ? -1 : Count());
    int y = 0;
    for (int i = FTopIndex; i < Count(); ++i) {
        int h = ItemHeightOf(i);
        if (Pos.Y < y + h)
            return i;
        y += h;
    }
    return Existing ? -1 : Count();
}

int TCustomListBox::LastFullyVisible(int First) const {
    // The result is at least First, even if that row alone is taller than the area. In an area of
    // 100 with rows of 30, three fit and the result is First + 2.
    int h = ItemArea().Height(), y = 0, last = First;
    for (int i = First; i < Count(); ++i) {
        y += ItemHeightOf(i);
        if (y > h)
            break;
        last = i;
    }
    return last;
}

int TCustomListBox::VisibleCount() const {
    // An empty list has no rows to measure, so the count comes from the common height.
    if (Count() == 0)
        return std::max(1, ClientHeight() / ItemHeight());
    return LastFullyVisible(FTopIndex) - FTopIndex + 1;
}

void TCustomListBox::MakeVisible(int Index) {
    if (Index < 0 || Index >= Count())
        return;
    if (Index < FTopIndex) {
        SetTopIndex(Index);
        return;
    }
    int top = FTopIndex;
    // Scrolls down no further than needed: with three rows fitting and top row 0, showing row 5
    // stops at top row 3. The first condition ends the loop for a row too tall to fit.
    while (top < Index && LastFullyVisible(top) < Index)
        ++top;
    SetTopIndex(top);
}

int TCustomListBox::MaxTopIndex() const {
    // Variable heights: the first item from which the rest fits; fixed heights: the same by division.
    int count = Count();
    int h = ItemArea().Height();
    if (FStyle == lbOwnerDrawVariable) {
        int y = 0;
        for (int i = count - 1; i >= 0; --i) {
            // Adds heights from the end until they overflow. With an area of 100 and five rows of
            // 40, row 2 brings the sum to 120, so the answer is 3. The limit of count - 1 covers a
            // last row that is too tall by itself.
            y += ItemHeightOf(i);
            if (y > h)
                return std::min(i + 1, count - 1);
        }
        return 0;
    }
    // Whole rows only: an area of 100 with rows of 16 makes a page of 6, so 20 rows give a highest
    // top of 14.
    int page = std::max(1, h / std::max(1, ItemHeight()));
    return std::max(0, count - page);
}

void TCustomListBox::UpdateScrollBar() {
    if (FUpdatingScrollBar)
        return;
    // The bar only narrows the client area, so the items that fit stay the same once it shows; the
    // guard keeps the WM_SIZE it brings from coming back here.
    FUpdatingScrollBar = true;
    int count = Count();
    int maxTop = MaxTopIndex();
    // Fewer rows or a taller window can leave the old top row past the new limit.
    FTopIndex = std::clamp(FTopIndex, 0, maxTop);
    if (HandleAllocated()) {
        TScrollInfo info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The thumb can travel to nMax - nPage + 1. For 20 rows and maxTop 14 the page is 6, and
        // 19 - 6 + 1 gives 14 again, so the bar and SetTopIndex end at the same row.
        info.nMax = std::max(0, count - 1);
        // A page larger than the range hides the bar.
        info.nPage = static_cast<uint32_t>(maxTop > 0 ? count - maxTop : count + 1);
        info.nPos = FTopIndex;
        SetScrollInfo(WindowHandle(), SB_VERT, info, true);
    }
    FUpdatingScrollBar = false;
}

void TCustomListBox::ScrollMessage(int Code) {
    int top = FTopIndex;
    int page = std::max(1, VisibleCount());
    // A step is one row and a page the rows now visible. The new top row comes back in top; on
    // false the list stays where it is.
    if (!ScrollRequestPosition(WindowHandle(), SB_VERT, Code, 1, page, 0, MaxTopIndex(), top))
        return;
    SetTopIndex(top);
}

bool TCustomListBox::TrackScrollBarUnderCapture(TMessage& Message) {
    // While the list holds the capture, a press on its own scroll bar arrives as a client press
    // with coordinates outside the client area. This method recognises it and returns true once it
    // has dealt with the message.
    if ((Message.Msg != WM_LBUTTONDOWN && Message.Msg != WM_LBUTTONDBLCLK) || !HandleAllocated() ||
        GetCapture() != WindowHandle())
        return false;
    // The halves are read as signed, because captured coordinates can be negative.
    TPoint p(static_cast<int16_t>(Message.LParamLo()), static_cast<int16_t>(Message.LParamHi()));
    if (ClientRect().Contains(p))
        return false;
    HWND wnd = WindowHandle();
    LPARAM screen = PointToLParam(ClientToScreen(p));
    // Asks the window which part lies under the point; a press that is not on a scroll bar is left
    // to normal handling.
    LRESULT hit = SendMessage(wnd, WM_NCHITTEST, 0, screen);
    if (hit != HTVSCROLL && hit != HTHSCROLL)
        return false;
    // The scroll bar's loop takes the capture and lets it go at the end; the list takes it back. A list
    // destroyed inside the loop took its window with it and is not touched again.
    {
        FTrackingUnderCapture = true;
        ScopeGuard tracked([this, wnd] {
            if (IsWindow(wnd))
                FTrackingUnderCapture = false;
        });
        // Returns only when the user lets go of the bar. Meanwhile the flag makes WndProc drop the
        // capture change that the loop causes.
        DefWindowProc(wnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), screen);
    }
    if (IsWindow(wnd) && GetCapture() != wnd)
        SetCapture(wnd);
    Message.Result = 0;
    return true;
}

void TCustomListBox::Resize() {
    // The height decides how many rows fit and so how far the list can scroll.
    UpdateScrollBar();
    TCustomControl::Resize();
}

void TCustomListBox::InvalidateItem(int Index) {
    Invalidate();
    (void)Index;
}

TOwnerDrawState TCustomListBox::ItemState(int Index) const {
    TOwnerDrawState s = 0;
    if (Selected(Index))
        s |= odSelected;
    if (Index == FItemIndex && Focused())
        s |= odFocused;
    if (!Enabled())
        s |= odDisabled;
    return s;
}

void TCustomListBox::PaintBackground(TCanvas& Canvas, const TRect& Rect) {
    Canvas.Brush()->SetColor(Color());
    Canvas.Brush()->SetStyle(bsSolid);
    Canvas.FillRect(Rect);
}

void TCustomListBox::Paint() {
    TCanvas* c = Canvas();
    TRect area = ItemArea();
    PaintBackground(*c, ClientRect());
    for (int i = FTopIndex; i < Count(); ++i) {
        TRect r = ItemRect(i);
        // A row that is partly visible at the bottom is still drawn; the first one wholly below
        // ends the loop.
        if (r.Top >= area.Bottom)
            break;
        TOwnerDrawState state = ItemState(i);
        // Font and brush are prepared afresh for each row, because DrawItem or its handler may
        // change them. An OnDrawItem handler therefore starts with the right colours for the row's
        // state.
        c->Font()->Assign(Font());
        if (state & odSelected) {
            c->Brush()->SetColor(clHighlight);
            c->Font()->SetColor(clHighlightText);
        } else {
            c->Brush()->SetColor(Color());
        }
        c->Brush()->SetStyle(bsSolid);
        DrawItem(i, r, state);
        // The brush goes back to the list's colour before the focus rectangle, except on the
        // selected row of a single-selection list, which keeps the highlight.
        if ((state & odFocused) && !(state & odSelected && !FMultiSelect)) {
            c->Brush()->SetColor(Color());
            c->DrawFocusRect(r);
        } else if (state & odFocused) {
            c->DrawFocusRect(r);
        }
    }
    // With no row to carry it, the focus is shown where the first row would be.
    if (Count() == 0 && Focused()) {
        TRect r(area.Left, 0, area.Right, ItemHeight());
        c->DrawFocusRect(r);
    }
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    // A handler draws the whole row, including its background. An owner-drawn list without a
    // handler falls through to the standard drawing.
    if (FStyle != lbStandard && OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas* c = Canvas();
    c->FillRect(Rect);
    if (!Enabled())
        c->Font()->SetColor(clGrayText);
    TRect t(Rect.Left + 2, Rect.Top, Rect.Right, Rect.Bottom);
    // DT_NOPREFIX shows "&" as an ordinary character, since rows have no accelerators.
    c->TextRect(t, FItems->FItems[Index].Text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// ---- Input ----

void TCustomListBox::SelectionChanged() {
    // User selection is reported as a click, from the keyboard too.
    TCustomControl::Click();
}

bool TCustomListBox::SelectByUser(int Index, TShiftState Shift, bool Toggle) {
    if (Index < 0 || Index >= Count())
        return false;
    auto& items = FItems->FItems;
    // The old flags are kept to tell whether anything really changed. The caller uses that result
    // to decide on SelectionChanged; this method does not report by itself.
    std::vector<bool> before;
    before.reserve(items.size());
    for (const auto& it : items)
        before.push_back(it.Selected);
    int oldIndex = FItemIndex;
    if (!FMultiSelect) {
        for (auto& it : items)
            it.Selected = false;
        items[Index].Selected = true;
        FAnchor = Index;
    } else if (!FExtendedSelect) {
        // Toggle is true for a press and false for keys and dragging. In this simple multiple mode
        // a press flips one row and leaves the rest alone.
        if (Toggle)
            items[Index].Selected = !items[Index].Selected;
        FAnchor = Index;
    } else if (Toggle && (Shift & ssCtrl)) {
        items[Index].Selected = !items[Index].Selected;
        FAnchor = Index;
    } else if (Shift & ssShift) {
        // The anchor stays put, so the range can grow, shrink or turn round: from anchor 3, going
        // to 6 selects 3 to 6, and then going to 2 selects 2 to 3. With Ctrl also held, rows
        // selected earlier stay selected.
        int a = FAnchor >= 0 ? FAnchor : Index;
        if (!(Shift & ssCtrl))
            for (auto& it : items)
                it.Selected = false;
        for (int i = std::min(a, Index); i <= std::max(a, Index); ++i)
            items[i].Selected = true;
    } else if (Shift & ssCtrl) {
        // Ctrl with a move key moves the focus only.
    } else {
        for (auto& it : items)
            it.Selected = false;
        items[Index].Selected = true;
        FAnchor = Index;
    }
    // The branches above write flags freely, so the count is taken afresh.
    FItems->RecountSelected();
    FItemIndex = Index;
    MakeVisible(Index);
    bool changed = oldIndex != Index;
    for (size_t i = 0; i < items.size() && !changed; ++i)
        changed = before[i] != items[i].Selected;
    Invalidate();
    return changed;
}

void TCustomListBox::WndProc(TMessage& Message) {
    // The scroll bar's loop takes the capture for a while; passing this on would make the
    // inherited code treat the list's capture as lost.
    if (FTrackingUnderCapture && Message.Msg == WM_CAPTURECHANGED)
        return;
    if (TrackScrollBarUnderCapture(Message))
        return;
    // An automatic drag starts from the item the press selects, not before it.
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode() == dmAutomatic) {
        TDragMode saved = DragMode();
        // With the mode on manual the press takes its normal course and MouseDown selects the row.
        // The mode is then restored and the drag begun by hand.
        SetDragMode(dmManual);
        TCustomControl::WndProc(Message);
        SetDragMode(saved);
        TPoint p(static_cast<int16_t>(Message.LParamLo()), static_cast<int16_t>(Message.LParamHi()));
        // A press on empty space starts no drag. Tracking is ended first, or moves during the drag
        // would go on selecting rows.
        if (ItemAtPos(p, true) >= 0) {
            FTracking = false;
            SetMouseCapture(false);
            BeginDrag(false);
        }
        return;
    }
    // Before the paint starts, so that texts written now are drawn by it rather than asking another.
    if (Message.Msg == WM_PAINT)
        FItems->BringTextsUpToDate();
    TCustomControl::WndProc(Message);
}

void TCustomListBox::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Keeps arrow keys and typed characters for the list instead of dialog navigation.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_VSCROLL:
        ScrollMessage(LOWORD(Message.WParam));
        Message.Result = 0;
        return;
    case CM_FONTCHANGED:
        // The inherited handling goes first. After it, a row height taken from the font may
        // differ, and with it the number of rows that fit.
        TCustomControl::Dispatch(Message);
        UpdateScrollBar();
        Invalidate();
        return;
    case CM_ENABLEDCHANGED:
    // The rows show whether the list has the focus. The focus goes with its window too, as when another
    // window is activated, and then no exit is sent.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(Message);
        Invalidate();
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (CanFocus() && !Focused())
        SetFocus();
    if (Button == mbLeft) {
        int i = ItemAtPos(TPoint(X, Y), true);
        if (i >= 0) {
            SelectByUser(i, Shift, true);
            // The second press of a double click does not start selecting by dragging.
            FTracking = !(Shift & ssDouble);
            // A press on a row reports even if nothing changed, unlike moves and keys.
            SelectionChanged();
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::MouseMove(TShiftState Shift, int X, int Y) {
    if (FTracking && (Shift & ssLeft)) {
        int i;
        // Outside the list the target is the row just beyond the visible ones; MakeVisible then
        // scrolls to it, so further moves keep the list going. X is clamped so that leaving
        // sideways still finds the row at that height.
        if (Y < 0)
            i = std::max(0, FTopIndex - 1);
        else if (Y >= ItemArea().Height())
            i = std::min(Count() - 1, LastFullyVisible(FTopIndex) + 1);
        else
            i = ItemAtPos(TPoint(std::clamp(X, 0, std::max(0, ItemArea().Right - 1)), Y), true);
        if (i >= 0 && i != FItemIndex) {
            bool changed;
            // Dragging acts like Shift in extended mode and selects from the anchor. In simple
            // multiple mode it moves just the current row.
            if (FMultiSelect && FExtendedSelect)
                changed = SelectByUser(i, ssShift, false);
            else if (FMultiSelect) {
                FItemIndex = i;
                changed = true;
                Invalidate();
            } else
                changed = SelectByUser(i, 0, false);
            if (changed)
                SelectionChanged();
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FTracking = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // One notch is 120 and scrolls three rows; a positive delta goes up. A delta of -240 moves 6
    // rows down, and one smaller than a notch divides to zero. SetTopIndex keeps the result in
    // range.
    SetTopIndex(FTopIndex - WheelDelta / 120 * 3);
    return true;
}

void TCustomListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // A key set to zero by the inherited handler has been used up.
    if (Key == 0 || Count() == 0)
        return;
    int cur = FItemIndex;
    int target = -2;
    // One row less than is visible, so a row of the old page stays in sight: with 6 visible, a
    // page key moves by 5.
    int page = std::max(1, VisibleCount() - 1);
    switch (Key) {
    case VK_UP:
    case VK_LEFT:
        target = cur < 0 ? 0 : std::max(0, cur - 1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        target = cur < 0 ? 0 : std::min(Count() - 1, cur + 1);
        break;
    case VK_PRIOR:
        target = std::max(0, (cur < 0 ? 0 : cur) - page);
        break;
    case VK_NEXT:
        target = std::min(Count() - 1, (cur < 0 ? 0 : cur) + page);
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = Count() - 1;
        break;
    case VK_SPACE:
        // Space flips the current row in multiple selection. Otherwise the key is left as it is,
        // so others can still use it.
        if (FMultiSelect && cur >= 0) {
            FItems->FItems[cur].Selected = !FItems->FItems[cur].Selected;
            FSelectedFlags += FItems->FItems[cur].Selected ? 1 : -1;
            FAnchor = cur;
            Invalidate();
            SelectionChanged();
            Key = 0;
        }
        return;
    default:
        return;
    }
    // Movement keys are used up even at the ends of the list, where the target equals the current
    // row.
    Key = 0;
    bool changed;
    // Here keys move the current row without touching the selection, which Space changes.
    if (FMultiSelect && !FExtendedSelect) {
        changed = target != FItemIndex;
        FItemIndex = target;
        MakeVisible(target);
        Invalidate();
    } else {
        // Shift and Ctrl count only in multiple selection; a single-selection list moves the same
        // way with or without them.
        changed = SelectByUser(target, FMultiSelect ? (Shift & (ssShift | ssCtrl)) : 0, false);
    }
    if (changed)
        SelectionChanged();
}

void TCustomListBox::KeyPress(char32_t& Key) {
    TCustomControl::KeyPress(Key);
    if (Key < 32 || Count() == 0)
        return;
    // Typing finds the next item that starts with the typed letters (typed quickly in a row).
    uint64_t now = GetTickCount64();
    // After a pause of more than a second the letters start a new search.
    if (now - FSearchTime > 1000)
        FSearch.clear();
    FSearchTime = now;
    std::string typed = FSearch;
    AppendUtf8(typed, Key);
    // A new search begins after the current row, so the same letter typed again later finds the
    // next match. A continued one begins at the current row, which may still match the longer
    // text.
    int start = FSearch.empty() ? FItemIndex + 1 : std::max(0, FItemIndex);
    FSearch = typed;
    FItems->BringTextsUpToDate();
    for (int n = 0; n < Count(); ++n) {
        // Wraps round and tries every row once: from 4 in a list of five the order is 4, 0, 1, 2,
        // 3.
        int i = (start + n) % Count();
        const std::string& text = FItems->FItems[i].Text;
        if (text.size() >= typed.size() && SameText(text.substr(0, typed.size()), typed)) {
            if (SelectByUser(i, 0, false))
                SelectionChanged();
            break;
        }
    }
    // The character is used up whether or not a row matched.
    Key = 0;
}

} // namespace plat
