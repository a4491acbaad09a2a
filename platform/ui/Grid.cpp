/*
 * Draws a grid of cells with fixed rows and columns, scrolls it, tracks the current cell and
 * selection, and edits one cell at a time in a child edit control. Keys and mouse clicks end in
 * MoveCurrent, which asks whether the cell may be selected, closes the open editor, moves, scrolls
 * and repaints. FTopLeft holds the first scrolling column and row, and painting, hit testing and
 * the scroll bars are worked out from it, so it is clamped after a change of size or count. The
 * editor passes navigation keys back to the grid and stores its text through SetEditText at each
 * change and once more on closing. Closing may run handlers that destroy the grid, so its result
 * has to be looked at before the grid is touched again. The string grid adds a sparse map of texts
 * and objects behind the same editing and drawing calls.
 */
#include "platform/ui/Grid.h"

#include <algorithm>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/WorkTally.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/WindowScroll.h"

namespace plat {

PLAT_CLASS_INFO(TInplaceEdit, TCustomEdit)
PLAT_CLASS_INFO(TCustomGrid, TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TDrawGrid, TCustomGrid)
PLAT_CLASS_INFO_CREATABLE(TStringGrid, TDrawGrid)

namespace {

const char* const kGridOptionNames[] = {
    "goFixedVertLine",     "goFixedHorzLine",    "goVertLine",     "goHorzLine", "goRangeSelect",
    "goDrawFocusSelected", "goRowSizing",        "goColSizing",    "goEditing",  "goTabs",
    "goRowSelect",         "goAlwaysShowEditor", "goThumbTracking"};

// Names belong to option bits by position, so 13 names end at bit 12, which must be
// goThumbTracking. A name added or dropped without its option stops the build; two names swapped
// do not.
static_assert(TGridOptions(1) << (std::size(kGridOptionNames) - 1) == goThumbTracking);

// Used both by the constructor and as the declared default of the Options property, so the two
// cannot drift apart.
constexpr TGridOptions kDefaultOptions =
    goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;

// How close to a line the mouse must be to size a column or row.
constexpr int kSizingMargin = 2;

// The constructor of the one static object registers the two creatable grid classes while the
// program starts, before a layout can ask for them by name.
struct TGridRegistrar {
    TGridRegistrar() { RegisterClasses({&TDrawGrid::StaticClass(), &TStringGrid::StaticClass()}); }
} gridRegistrar;

} // namespace

// The last value of an entry is its default. It has to agree with what a newly constructed grid
// holds, as TabStop (true) and ParentColor (false) do with the constructor below.
PLAT_PROPERTIES(TCustomGrid) {
    props.Integer("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount, 5);
    props.Integer("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount, 5);
    props.Integer("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols, 1);
    props.Integer("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows, 1);
    props.Integer("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth, 64);
    props.Integer("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight, 24);
    props.Integer("GridLineWidth", &TCustomGrid::GridLineWidth, &TCustomGrid::SetGridLineWidth, 1);
    props.Set("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions, kGridOptionNames, kDefaultOptions);
    props.Color("FixedColor", &TCustomGrid::FixedColor, &TCustomGrid::SetFixedColor, clBtnFace);
    props.Enum("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars, kScrollStyleNames,
               ssBoth);
    props.Enum("BorderStyle", &TCustomGrid::BorderStyle, &TCustomGrid::SetBorderStyle, kBorderStyleNames,
               bsSingle);
    props.Boolean("DefaultDrawing", &TCustomGrid::DefaultDrawing, &TCustomGrid::SetDefaultDrawing, true);
    props.Boolean("TabStop", &TCustomGrid::TabStop, &TCustomGrid::SetTabStop, true);
    props.Default("ParentColor", false);
    props.Event("OnDrawCell", &TCustomGrid::OnDrawCell);
    props.Event("OnGetEditText", &TCustomGrid::OnGetEditText);
    props.Event("OnSetEditText", &TCustomGrid::OnSetEditText);
    props.Event("OnSelectCell", &TCustomGrid::OnSelectCell);
    props.Event("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged);
}

// ---- TInplaceEdit ----

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    // The grid draws the cell's surroundings, so the editor has no border. It is no tab stop
    // because only the grid gives it the focus, and it stays hidden until UpdateEditor has placed
    // it over a cell.
    SetBorderStyle(bsNone);
    SetTabStop(false);
    SetVisible(false);
}

void TInplaceEdit::CreateParams(TCreateParams& Params) {
    TCustomEdit::CreateParams(Params);
    Params.Style |= ES_AUTOHSCROLL;
}

void TInplaceEdit::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // The edit control answers first and the grid's needs are added to its bits. Without
        // DLGC_WANTARROWS the form could take the arrow keys for moving between controls, and Tab
        // is claimed only when goTabs makes it walk the cells.
        TCustomEdit::Dispatch(Message);
        Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (FGrid && (FGrid->Options() & goTabs))
            Message.Result |= DLGC_WANTTAB;
        return;
    case CM_WANTSPECIALKEY:
        // Return ends the edit; Escape only while it has an edit to end, so that a second one reaches the
        // form.
        Message.Result =
            Message.WParam == VK_RETURN || (Message.WParam == VK_ESCAPE && FGrid && FGrid->EscapeEndsEdit());
        return;
    }
    TCustomEdit::Dispatch(Message);
}

// Decides which keys belong to the text and which to the grid. The inherited call comes first so
// that a handler can take the key by setting it to 0. Keys meant for the grid run its KeyDown
// directly, which may close this editor and open it again on another cell.
void TInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomEdit::KeyDown(Key, Shift);
    if (!FGrid || Key == 0)
        return;
    bool toGrid = false;
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE:
        toGrid = true;
        break;
    case VK_TAB:
        toGrid = (FGrid->Options() & goTabs) != 0;
        break;
    case VK_LEFT:
        // With the editor always shown, Left at the start of the text moves to the previous cell.
        toGrid = (FGrid->Options() & goAlwaysShowEditor) && SelStart() == 0 && SelLength() == 0;
        break;
    // Right mirrors Left: in a text of 5 characters it leaves the cell only with the caret at 5
    // and nothing selected. Before that it moves the caret as in any edit.
    case VK_RIGHT:
        toGrid = (FGrid->Options() & goAlwaysShowEditor) && SelStart() == CharCount() && SelLength() == 0;
        break;
    // Plain Home and End move the caret within the text; only with Ctrl do they move through the
    // grid.
    case VK_HOME:
    case VK_END:
        toGrid = (Shift & ssCtrl) != 0;
        break;
    }
    if (toGrid) {
        TCustomGrid* grid = FGrid;
        grid->KeyDown(Key, Shift);
        // Cleared even when the grid left the key alone, so the edit control does not act on it as
        // well.
        Key = 0;
    }
}

// Filters characters before the edit control inserts them. Return goes to the grid, which accepts
// the edit, and is swallowed here even when the grid leaves it alone because the editor is always
// shown. Control characters such as Backspace (8) fall through every branch and keep working.
void TInplaceEdit::KeyPress(char32_t& Key) {
    TCustomEdit::KeyPress(Key);
    if (!FGrid || Key == 0)
        return;
    if (Key == U'\r') {
        FGrid->KeyPress(Key);
        Key = 0;
    } else if (Key == U'\t' || Key == 27) {
        // The key-down has already dealt with Tab and Escape; their characters must not reach the
        // text.
        Key = 0;
    } else if (Key >= 32 && (!FGrid->CanEditModify() || !FGrid->CanEditAcceptKey(Key))) {
        Key = 0;
    }
}

void TInplaceEdit::DoExit() {
    TCustomEdit::DoExit();
    // Focus that leaves for another control ends editing (unless the editor is to stay).
    if (FGrid && FGrid->EditorMode() && !(FGrid->Options() & goAlwaysShowEditor) && !FGrid->Focused())
        FGrid->AcceptEditor();
}

void TInplaceEdit::Change() {
    TCustomEdit::Change();
    // Text the grid itself loads (FLoading) must not be stored back as if the user had typed it.
    // FEditorMode is also off while ShowEditor fills the editor and during the closing store,
    // which calls UpdateText itself.
    if (FGrid && !FLoading && FGrid->FEditorMode)
        FGrid->UpdateText();
}

// ---- TCustomGrid ----

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 320, 120);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    // Assigned rather than added, so inherited styles are dropped. csOpaque fits Paint, which
    // fills the whole client area before drawing cells.
    FControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks | csOpaque;
    FOptions = kDefaultOptions;
    // Column 1 and row 1 are the first scrolling ones behind one fixed column and one fixed row,
    // the default counts.
    FCurrent = {1, 1};
    FAnchor = FCurrent;
    FTopLeft = {1, 1};
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    if (FBorderStyle == bsSingle)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomGrid::SetColCount(int Value) {
    // A grid has at least one column. Together with the fixed count staying below the column
    // count, this keeps FFixedCols..FColCount - 1 a non-empty range, which the std::clamp calls
    // below require.
    Value = std::max(1, Value);
    if (Value == FColCount)
        return;
    int old = FColCount;
    // The editor closes while the old count still holds, because UpdateText stores nothing for a
    // column outside the count. HideEditor answers false only when the grid was destroyed during
    // that store, so nothing may be touched after it.
    if (FEditorMode && !HideEditor())
        return;
    FColCount = Value;
    // Only ever shortens the list; columns beyond its end have the default width. Dropping the
    // tail means that columns added again later do not get old widths back.
    FColWidths.resize(std::min<size_t>(FColWidths.size(), Value));
    if (FFixedCols >= FColCount)
        FFixedCols = FColCount - 1;
    // Must follow the correction of FFixedCols. Going from 5 columns with 3 fixed to 2 columns
    // leaves 1 fixed, and the current cell and the anchor both land in column 1.
    FCurrent.X = std::clamp(FCurrent.X, FFixedCols, FColCount - 1);
    FAnchor.X = std::clamp(FAnchor.X, FFixedCols, FColCount - 1);
    ClampTopLeft();
    SizeChanged(old, FRowCount);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetRowCount(int Value) {
    Value = std::max(1, Value);
    if (Value == FRowCount)
        return;
    int old = FRowCount;
    // The same order as in SetColCount: store the edited text while its row exists, then shrink,
    // correct the fixed count, and only then clamp the positions.
    if (FEditorMode && !HideEditor())
        return;
    FRowCount = Value;
    FRowHeights.resize(std::min<size_t>(FRowHeights.size(), Value));
    if (FFixedRows >= FRowCount)
        FFixedRows = FRowCount - 1;
    FCurrent.Y = std::clamp(FCurrent.Y, FFixedRows, FRowCount - 1);
    FAnchor.Y = std::clamp(FAnchor.Y, FFixedRows, FRowCount - 1);
    ClampTopLeft();
    // Gets the old counts as column count, then row count; the new ones are already in the fields.
    SizeChanged(FColCount, old);
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetFixedCols(int Value) {
    if (Value < 0)
        throw EInvalidOperation("Fixed column count must not be negative");
    // At least one scrolling column has to remain, so a larger column count must be set before a
    // fixed count that needs it.
    if (Value >= FColCount)
        throw EInvalidOperation("Fixed column count must be less than column count");
    FFixedCols = Value;
    // Positions are only pushed out of the newly fixed columns: with 2 fixed columns a current
    // column of 1 becomes 2, while 4 stays 4.
    FCurrent.X = std::max(FCurrent.X, Value);
    FAnchor.X = std::max(FAnchor.X, Value);
    FTopLeft.X = std::max(FTopLeft.X, Value);
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetFixedRows(int Value) {
    if (Value < 0)
        throw EInvalidOperation("Fixed row count must not be negative");
    if (Value >= FRowCount)
        throw EInvalidOperation("Fixed row count must be less than row count");
    FFixedRows = Value;
    FCurrent.Y = std::max(FCurrent.Y, Value);
    FAnchor.Y = std::max(FAnchor.Y, Value);
    FTopLeft.Y = std::max(FTopLeft.Y, Value);
    ClampTopLeft();
    UpdateScrollBars();
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
    FDefaultColWidth = std::max(0, Value);
    // A new default discards every width set for a single column, so widths of single columns have
    // to be set after it.
    FColWidths.clear();
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
    FDefaultRowHeight = std::max(0, Value);
    FRowHeights.clear();
    RowHeightsChanged();
}

// A negative entry, like an index outside the list, stands for the default width. A stored 0 is a
// real width and hides the column.
int TCustomGrid::ColWidths(int Index) const {
    if (Index >= 0 && Index < static_cast<int>(FColWidths.size()) && FColWidths[Index] >= 0)
        return FColWidths[Index];
    return FDefaultColWidth;
}

void TCustomGrid::SetColWidths(int Index, int Value) {
    if (Index < 0 || Index >= FColCount)
        throw EListError("Grid index out of range");
    // The gap is filled with -1, so that setting column 3 to 80 in an empty list gives -1, -1, -1,
    // 80 and columns 0 to 2 still follow the default.
    if (static_cast<int>(FColWidths.size()) <= Index)
        FColWidths.resize(Index + 1, -1);
    FColWidths[Index] = std::max(0, Value);
    ColWidthsChanged();
}

int TCustomGrid::RowHeights(int Index) const {
    if (Index >= 0 && Index < static_cast<int>(FRowHeights.size()) && FRowHeights[Index] >= 0)
        return FRowHeights[Index];
    return FDefaultRowHeight;
}

// Heights are kept as widths are: a list no longer than needed, with -1 for rows that use the
// default.
void TCustomGrid::SetRowHeights(int Index, int Value) {
    if (Index < 0 || Index >= FRowCount)
        throw EListError("Grid index out of range");
    if (static_cast<int>(FRowHeights.size()) <= Index)
        FRowHeights.resize(Index + 1, -1);
    FRowHeights[Index] = std::max(0, Value);
    RowHeightsChanged();
}

void TCustomGrid::ColWidthsChanged() {
    // The order matters: the scroll bars take their position from FTopLeft and the editor its
    // place from CellRect, which also starts at FTopLeft, so it has to be valid first.
    ClampTopLeft();
    UpdateScrollBars();
    UpdateEditor();
    Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
    ClampTopLeft();
    UpdateScrollBars();
    UpdateEditor();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int Value) {
    FGridLineWidth = std::max(0, Value);
    // Line width counts in both directions. ColWidthsChanged is enough, as the clamping, scroll
    // bars and editor placement it triggers cover rows as well as columns.
    ColWidthsChanged();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
    if (Value == FOptions)
        return;
    // Selecting whole rows excludes editing (see CanEditShow), so an editor that is always shown
    // makes no sense with it and the option is dropped.
    if (Value & goRowSelect)
        Value &= ~goAlwaysShowEditor;
    FOptions = Value;
    // Taking goEditing away closes an open editor. As elsewhere, false means the grid is gone.
    if (!(FOptions & goEditing) && FEditorMode && !HideEditor())
        return;
    if ((FOptions & goAlwaysShowEditor) && (FOptions & goEditing) && Focused())
        ShowEditor();
    // Without range or row selection the selection is a single cell, which requires the anchor to
    // sit on the current cell.
    if (!(FOptions & goRangeSelect) && !(FOptions & goRowSelect))
        FAnchor = FCurrent;
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor Value) {
    FFixedColor = Value;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
    if (FScrollBars == Value)
        return;
    FScrollBars = Value;
    UpdateScrollBars();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value) {
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is an extended window style that CreateParams sets, so an existing window has to
    // be made again to show it.
    if (HandleAllocated())
        RecreateWnd();
}

// ---- Geometry ----

int TCustomGrid::FixedWidth() const {
    // Includes the line after the last fixed column. One fixed column of 64 with a line of 1 gives
    // 65, the x at which the first scrolling column starts.
    int w = 0;
    for (int i = 0; i < FFixedCols; ++i)
        w += ColWidths(i) + FGridLineWidth;
    return w;
}

int TCustomGrid::FixedHeight() const {
    int h = 0;
    for (int i = 0; i < FFixedRows; ++i)
        h += RowHeights(i) + FGridLineWidth;
    return h;
}

// Left edge of a column in client coordinates, or -1 for a column scrolled out behind the fixed
// ones. With one fixed column, widths of 64, lines of 1 and FTopLeft.X = 3, column 5 starts at 65
// + 2 * 65 = 195. The result may lie beyond the right edge; CellRect checks that.
int TCustomGrid::ColLeft(int ACol) const {
    if (ACol < FFixedCols) {
        int x = 0;
        for (int i = 0; i < ACol; ++i)
            x += ColWidths(i) + FGridLineWidth;
        return x;
    }
    if (ACol < FTopLeft.X)
        return -1;
    int x = FixedWidth();
    TallyVisited(ACol - FTopLeft.X);
    for (int i = FTopLeft.X; i < ACol; ++i)
        x += ColWidths(i) + FGridLineWidth;
    return x;
}

// The row counterpart of ColLeft, with the same -1 for rows scrolled out above.
int TCustomGrid::RowTop(int ARow) const {
    if (ARow < FFixedRows) {
        int y = 0;
        for (int i = 0; i < ARow; ++i)
            y += RowHeights(i) + FGridLineWidth;
        return y;
    }
    if (ARow < FTopLeft.Y)
        return -1;
    int y = FixedHeight();
    TallyVisited(ARow - FTopLeft.Y);
    for (int i = FTopLeft.Y; i < ARow; ++i)
        y += RowHeights(i) + FGridLineWidth;
    return y;
}

// Answers an empty rectangle for a cell that does not exist, is scrolled away or starts beyond the
// client area; Paint and UpdateEditor rely on that to skip or hide it. A cell that is partly in
// view keeps its full size, and the grid lines are not part of the rectangle.
TRect TCustomGrid::CellRect(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        return TRect();
    int x = ColLeft(ACol), y = RowTop(ARow);
    TRect client = ClientRect();
    if (x < 0 || y < 0 || x >= client.Right || y >= client.Bottom)
        return TRect();
    return TRect(x, y, x + ColWidths(ACol), y + RowHeights(ARow));
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

// Finds the cell under a client position by adding up sizes, first over the fixed part and then
// from the first scrolling column or row. A line counts with the cell before it: with a fixed
// column of 64 and a line of 1, x = 64 is still column 0 and x = 65 is column FTopLeft.X. Both
// coordinates are -1 when either direction finds nothing, as in the empty area after the last
// cell.
TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
    TGridCoord none{-1, -1};
    if (X < 0 || Y < 0)
        return none;
    auto find = [this](int pos, int fixed, int first, int count, bool cols) {
        int edge = 0;
        for (int i = 0; i < fixed; ++i) {
            edge += (cols ? ColWidths(i) : RowHeights(i)) + FGridLineWidth;
            if (pos < edge)
                return i;
        }
        for (int i = first; i < count; ++i) {
            edge += (cols ? ColWidths(i) : RowHeights(i)) + FGridLineWidth;
            if (pos < edge)
                return i;
        }
        return -1;
    };
    TRect client = ClientRect();
    if (X >= client.Right || Y >= client.Bottom)
        return none;
    int c = find(X, FFixedCols, FTopLeft.X, FColCount, true);
    int r = find(Y, FFixedRows, FTopLeft.Y, FRowCount, false);
    if (c < 0 || r < 0)
        return none;
    return {c, r};
}

// Counts the scrolling columns that are completely in view; the line after the last one may be cut
// off. With 129 pixels of room and columns of 64 + 1, the second leaves -1, which still counts,
// while 128 pixels would give only one. The answer is at least 1 when there are scrolling columns,
// so paging always advances.
int TCustomGrid::VisibleColCount() const {
    int room = ClientWidth() - FixedWidth(), n = 0;
    for (int i = FTopLeft.X; i < FColCount; ++i) {
        room -= ColWidths(i) + FGridLineWidth;
        if (room < -FGridLineWidth)
            break;
        ++n;
    }
    return std::max(n, FColCount > FFixedCols ? 1 : 0);
}

int TCustomGrid::VisibleRowCount() const {
    int room = ClientHeight() - FixedHeight(), n = 0;
    for (int i = FTopLeft.Y; i < FRowCount; ++i) {
        room -= RowHeights(i) + FGridLineWidth;
        if (room < -FGridLineWidth)
            break;
        ++n;
    }
    return std::max(n, FRowCount > FFixedRows ? 1 : 0);
}

// Finds the furthest scroll position: the first column or row from which the last one still fits.
// It walks back from the end as long as there is room, and one line width is added because the
// last line need not show. With 100 pixels for rows of 24 + 1, 10 rows and 1 fixed, 101 falls to
// 76, 51, 26 and 1, and the answer is 6.
int TCustomGrid::MaxTopLeft(bool Vertical) const {
    int count = Vertical ? FRowCount : FColCount;
    int fixed = Vertical ? FFixedRows : FFixedCols;
    int room = (Vertical ? ClientHeight() - FixedHeight() : ClientWidth() - FixedWidth()) + FGridLineWidth;
    int top = count - 1;
    room -= (Vertical ? RowHeights(top) : ColWidths(top)) + FGridLineWidth;
    while (top > fixed) {
        int size = (Vertical ? RowHeights(top - 1) : ColWidths(top - 1)) + FGridLineWidth;
        if (size > room)
            break;
        room -= size;
        --top;
    }
    return std::max(top, fixed);
}

// Keeps FTopLeft between the fixed count and the furthest useful position. It does not report a
// change; callers that owe an OnTopLeftChanged compare the values before and after.
void TCustomGrid::ClampTopLeft() {
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, MaxTopLeft(false)));
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, MaxTopLeft(true)));
}

// ---- Scrolling ----

void TCustomGrid::SetTopRow(int Value) {
    // Any value may be passed in. The comparison comes after the clamping, so scrolling further at
    // either end raises no event and repaints nothing.
    TGridCoord old = FTopLeft;
    FTopLeft.Y = Value;
    ClampTopLeft();
    if (!(old == FTopLeft))
        TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int Value) {
    TGridCoord old = FTopLeft;
    FTopLeft.X = Value;
    ClampTopLeft();
    if (!(old == FTopLeft))
        TopLeftChanged();
}

// The event comes last, when the scroll bars and the editor already match the new position.
void TCustomGrid::TopLeftChanged() {
    UpdateScrollBars();
    UpdateEditor();
    Invalidate();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

int TCustomGrid::FirstShowing(bool Vertical, int Index, int From) const {
    // Walked back from Index over the room it leaves: a page of columns or rows, however far Index is.
    int room = Vertical ? ClientHeight() - FixedHeight() - RowHeights(Index)
                        : ClientWidth() - FixedWidth() - ColWidths(Index);
    // Example: client width 300, fixed width 65, columns of 64 + 1, Index 8. The room is 171, then
    // 106, then 41, which is too little for another column, so the answer is 6. It never goes
    // below From, so a cell already in view causes no scrolling.
    int first = Index;
    while (first > From) {
        TallyVisited(1);
        const int size = (Vertical ? RowHeights(first - 1) : ColWidths(first - 1)) + FGridLineWidth;
        if (size > room)
            break;
        room -= size;
        --first;
    }
    return first;
}

// Scrolls as little as possible: a cell before the first visible one becomes the first, a cell
// beyond the far edge is brought in just far enough to show completely. A fixed column or row is
// in view already and leaves its direction alone.
void TCustomGrid::ScrollIntoView(int ACol, int ARow) {
    TGridCoord saved = FTopLeft;
    if (ACol >= FFixedCols)
        FTopLeft.X = ACol < FTopLeft.X ? ACol : FirstShowing(false, ACol, FTopLeft.X);
    if (ARow >= FFixedRows)
        FTopLeft.Y = ARow < FTopLeft.Y ? ARow : FirstShowing(true, ARow, FTopLeft.Y);
    ClampTopLeft();
    if (!(saved == FTopLeft))
        TopLeftChanged();
}

void TCustomGrid::UpdateScrollBars() {
    // A bar that appears or goes changes the client size, which can lead back here through Resize;
    // the flag stops that recursion. Before the window exists there are no bars to set.
    if (!HandleAllocated() || FUpdatingScrollBars)
        return;
    FUpdatingScrollBars = true;
    // Showing one bar narrows the room for the other: settle in two passes.
    for (int pass = 0; pass < 2; ++pass) {
        for (bool vertical : {true, false}) {
            bool allowed = vertical ? (FScrollBars == ssVertical || FScrollBars == ssBoth)
                                    : (FScrollBars == ssHorizontal || FScrollBars == ssBoth);
            int fixed = vertical ? FFixedRows : FFixedCols;
            int count = vertical ? FRowCount : FColCount;
            TScrollInfo info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = fixed;
            info.nMax = std::max(fixed, count - 1);
            int maxTop = MaxTopLeft(vertical);
            // The page is chosen so that the last position a bar can reach is MaxTopLeft: with 10
            // rows, 1 fixed and a furthest position of 6, the range is 1 to 9, the page 4 and the
            // end 9 - 4 + 1 = 6. A page that covers the whole range hides the bar; count + 1 does
            // so on purpose for a bar that ScrollBars excludes.
            info.nPage = allowed ? static_cast<uint32_t>(count - maxTop) : static_cast<uint32_t>(count + 1);
            info.nPos = vertical ? FTopLeft.Y : FTopLeft.X;
            SetScrollInfo(Handle(), vertical ? SB_VERT : SB_HORZ, info, true);
        }
        // The pass may have changed the client size and with it the furthest position, so the
        // second pass has to start from a valid one.
        ClampTopLeft();
    }
    FUpdatingScrollBars = false;
}

void TCustomGrid::ScrollMessage(bool Vertical, int Code) {
    int pos = Vertical ? FTopLeft.Y : FTopLeft.X;
    int page = Vertical ? VisibleRowCount() : VisibleColCount();
    int fixed = Vertical ? FFixedRows : FFixedCols;
    // Without goThumbTracking the grid ignores the thumb while it is being dragged and moves only
    // on the other scroll codes.
    if (Code == SB_THUMBTRACK && !(FOptions & goThumbTracking))
        return;
    if (!ScrollRequestPosition(Handle(), Vertical ? SB_VERT : SB_HORZ, Code, 1, std::max(1, page), fixed,
                               MaxTopLeft(Vertical), pos))
        return;
    if (Vertical)
        SetTopRow(pos);
    else
        SetLeftCol(pos);
}

void TCustomGrid::Resize() {
    ClampTopLeft();
    UpdateScrollBars();
    UpdateEditor();
    TCustomControl::Resize();
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos))
        return true;
    // A positive delta scrolls towards the top, hence the subtraction. The wheel counts as handled
    // even at the end of the grid, where the position no longer changes.
    SetTopRow(FTopLeft.Y - WheelScrollLines(WheelDelta));
    return true;
}

// ---- Current cell and selection ----

TGridRect TCustomGrid::Selection() const {
    TGridRect r;
    // With whole rows selected the columns of anchor and current cell do not matter: all scrolling
    // columns belong to the selection. Without goRangeSelect it is the current row alone, wherever
    // the anchor is.
    if (FOptions & goRowSelect) {
        r.Left = FFixedCols;
        r.Right = FColCount - 1;
        r.Top = std::min(FAnchor.Y, FCurrent.Y);
        r.Bottom = std::max(FAnchor.Y, FCurrent.Y);
        if (!(FOptions & goRangeSelect))
            r.Top = r.Bottom = FCurrent.Y;
        return r;
    }
    // The anchor may lie on any side of the current cell. Anchor {3, 5} and current {1, 2} give
    // columns 1 to 3 and rows 2 to 5.
    r.Left = std::min(FAnchor.X, FCurrent.X);
    r.Right = std::max(FAnchor.X, FCurrent.X);
    r.Top = std::min(FAnchor.Y, FCurrent.Y);
    r.Bottom = std::max(FAnchor.Y, FCurrent.Y);
    return r;
}

// Sets the selection without asking OnSelectCell and without a Click. Values outside the scrolling
// cells are clamped rather than refused. The current cell becomes the top left corner and the
// anchor the bottom right one, so a later extension with Shift moves the top left.
void TCustomGrid::SetSelection(TGridRect Value) {
    auto clampCol = [this](int c) { return std::clamp(c, FFixedCols, FColCount - 1); };
    auto clampRow = [this](int r) { return std::clamp(r, FFixedRows, FRowCount - 1); };
    if (FEditorMode && !HideEditor())
        return;
    FAnchor = {clampCol(Value.Right), clampRow(Value.Bottom)};
    FCurrent = {clampCol(Value.Left), clampRow(Value.Top)};
    if (!(FOptions & (goRangeSelect | goRowSelect)))
        FAnchor = FCurrent;
    ScrollIntoView(FCurrent.X, FCurrent.Y);
    Invalidate();
}

void TCustomGrid::SetCol(int Value) {
    if (Value == FCurrent.X)
        return;
    FocusCell(Value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int Value) {
    if (Value == FCurrent.Y)
        return;
    FocusCell(FCurrent.X, Value, true);
}

void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
    MoveCurrent(ACol, ARow, MoveAnchor, true);
}

// The way by which keys, mouse and the Col and Row properties change the current cell. An index
// outside the scrolling cells raises an exception, so callers clamp or check first. A refusal by
// SelectCell or by the editor leaves everything as it was. MoveAnchor = false keeps the anchor and
// thereby extends the selection.
void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show) {
    if (ACol < FFixedCols || ACol >= FColCount || ARow < FFixedRows || ARow >= FRowCount)
        throw EInvalidOperation("Grid index out of range");
    if (!SelectCell(ACol, ARow))
        return;
    bool moved = !(FCurrent == TGridCoord{ACol, ARow});
    // Must come before FCurrent changes, while the editor still belongs to its cell. False means a
    // refused text or a grid that is gone; in both cases nothing more may happen here.
    if (moved && !AcceptEditor())
        return;
    FCurrent = {ACol, ARow};
    if (MoveAnchor || !(FOptions & (goRangeSelect | goRowSelect)))
        FAnchor = FCurrent;
    if (Show)
        ScrollIntoView(ACol, ARow);
    Invalidate();
    // Click tells of a changed cell for keyboard moves too, and only once the new cell, selection
    // and scroll position are in place.
    if (moved)
        Click();
    // AcceptEditor closed the editor of the old cell and handed the focus back to the grid, so
    // Focused() holds here and the editor opens again on the new cell.
    if ((FOptions & goAlwaysShowEditor) && (FOptions & goEditing) && Focused())
        ShowEditor();
}

bool TCustomGrid::SelectCell(int ACol, int ARow) {
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, can);
    return can;
}

void TCustomGrid::MoveBy(int DCol, int DRow, TShiftState Shift) {
    bool extend = (Shift & ssShift) && (FOptions & goRangeSelect);
    // Clamping lets callers pass whole pages: from row 95 of 100, a page of 10 ends at row 99. At
    // an edge a plain move then does nothing, not even asking OnSelectCell.
    int c = std::clamp(FCurrent.X + DCol, FFixedCols, FColCount - 1);
    int r = std::clamp(FCurrent.Y + DRow, FFixedRows, FRowCount - 1);
    if (c == FCurrent.X && r == FCurrent.Y && !extend)
        return;
    MoveCurrent(c, r, !extend, true);
}

// ---- Editing ----

bool TCustomGrid::CanEditShow() {
    // The editor is a child window, so the grid needs its own window first. Fixed cells are never
    // edited.
    return (FOptions & goEditing) && !(FOptions & goRowSelect) && HandleAllocated() &&
           FCurrent.X >= FFixedCols && FCurrent.Y >= FFixedRows;
}

std::string TCustomGrid::GetEditText(int ACol, int ARow) {
    std::string s;
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, s);
    return s;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

TInplaceEdit* TCustomGrid::CreateEditor() {
    // Owned by the grid, so it is freed along with it. ShowEditor calls this once, when an editor
    // is first needed, and reuses the result for every cell.
    return new TInplaceEdit(this);
}

// Turning the mode off stores the text without asking CanEditAccept; AcceptEditor is the way that
// checks.
void TCustomGrid::SetEditorMode(bool Value) {
    if (Value)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::ShowEditor() {
    if (FEditorMode || !CanEditShow())
        return;
    if (!FInplaceEdit) {
        FInplaceEdit = CreateEditor();
        FInplaceEdit->FGrid = this;
        FInplaceEdit->Font()->Assign(Font());
        FInplaceEdit->SetParent(this);
    }
    // Scrolling comes first, because UpdateEditor below hides the editor of a cell that is not in
    // view.
    ScrollIntoView(FCurrent.X, FCurrent.Y);
    FEditCol = FCurrent.X;
    FEditRow = FCurrent.Y;
    // Setting the text triggers Change. The flag keeps that from storing the cell's own text back
    // and raising OnSetEditText for an edit that nobody made.
    FInplaceEdit->FLoading = true;
    // Kept for the whole edit: Escape restores this text, and EscapeEndsEdit compares with it.
    FEditStartText = GetEditText(FEditCol, FEditRow);
    FInplaceEdit->SetText(FEditStartText);
    FInplaceEdit->FLoading = false;
    // The same edit control serves one cell after another; without this, Undo could bring in the
    // text of the previous cell.
    FInplaceEdit->ClearUndo();
    FInplaceEdit->SetReadOnly(!CanEditModify());
    // Has to be set before UpdateEditor, which does nothing outside editor mode. The focus follows
    // only after that, since a hidden control cannot take it.
    FEditorMode = true;
    UpdateEditor();
    FInplaceEdit->SelectAll();
    if (Focused() && FInplaceEdit->CanFocus())
        FInplaceEdit->SetFocus();
    InvalidateCell(FEditCol, FEditRow);
}

// Replaces the text during an edit without storing it. FEditStartText is left alone, so Escape
// still goes back to what the cell held when the editor opened.
void TCustomGrid::LoadEditorText(const std::string& Value) {
    FInplaceEdit->FLoading = true;
    FInplaceEdit->SetText(Value);
    FInplaceEdit->FLoading = false;
}

void TCustomGrid::ShowEditorChar(char32_t Key) {
    ShowEditor();
    if (!FEditorMode)
        return;
    // With everything selected, the typed character replaces the old text, as opposed to F2 or
    // Return, which open the editor for changing it.
    FInplaceEdit->SelectAll();
    FInplaceEdit->Perform(WM_CHAR, Key, 0);
}

void TCustomGrid::UpdateText() {
    // FEditCol and FEditRow are -1 while no cell is being edited. They are used rather than
    // FCurrent, so the text goes to the cell the editor was opened on.
    if (FInplaceEdit && FEditCol >= 0 && FEditRow >= 0 && FEditCol < FColCount && FEditRow < FRowCount)
        SetEditText(FEditCol, FEditRow, FInplaceEdit->Text());
}

// Closes the editor and stores its text, without any check. Answers true also when no editor was
// open, and false only when a handler of the store destroyed the grid.
bool TCustomGrid::HideEditor() {
    if (!FEditorMode)
        return true;
    // Cleared before anything else: handing the focus back below makes the editor run DoExit,
    // which would otherwise call AcceptEditor in the middle of closing.
    FEditorMode = false;
    bool hadFocus = FInplaceEdit->Focused();
    // The closing store runs with the editor already closed, so a derived grid can tell it apart.
    const TPersistentRef<TCustomGrid> self(this);
    // Needs FEditCol and FEditRow, so they are reset only after it. A handler behind it may free
    // the grid, which the reference then shows.
    UpdateText();
    if (!self)
        return false;
    int c = FEditCol, r = FEditRow;
    FEditCol = FEditRow = -1;
    // The grid takes the focus back before the editor is hidden, so that it does not move to some
    // other control. An editor that had no focus leaves it where it is.
    if (hadFocus && CanFocus())
        SetFocus();
    FInplaceEdit->SetVisible(false);
    InvalidateCell(c, r);
    return true;
}

// Closes the editor if CanEditAccept agrees to its text. Callers go on only when this is true, so
// a refused text holds the user in its cell.
bool TCustomGrid::AcceptEditor() {
    if (!FEditorMode)
        return true;
    // The focus that leaves the editor for the refusal's message ends nothing.
    if (FCheckingEdit)
        return false;
    // A refusal's message runs a modal loop, in which the grid may go: it then answers that nothing was
    // accepted and is not touched again.
    const TPersistentRef<TCustomGrid> self(this);
    bool accepted = false;
    {
        FCheckingEdit = true;
        // Clears the flag on every way out, an exception from the check included, and only while
        // the grid still exists. Left set, it would make every later attempt to leave the editor
        // fail.
        ScopeGuard checked([&self]() noexcept {
            if (self)
                self->FCheckingEdit = false;
        });
        accepted = ModalRun([&] { return CanEditAccept(FEditCol, FEditRow, FInplaceEdit->Text()); }, self);
    }
    if (!self)
        return false;
    if (accepted) {
        HideEditor();
        return true;
    }
    // After a refusal the editor gets the focus back with its text selected, ready to be typed
    // over.
    if (FInplaceEdit->CanFocus())
        FInplaceEdit->SetFocus();
    FInplaceEdit->SelectAll();
    return false;
}

// Places the editor over its cell after scrolling, sizing or a change of widths. A cell out of
// view only hides it: the edit goes on, and the editor reappears when the cell does.
void TCustomGrid::UpdateEditor() {
    if (!FInplaceEdit || !FEditorMode)
        return;
    TRect r = CellRect(FEditCol, FEditRow);
    if (r.IsEmpty()) {
        FInplaceEdit->SetVisible(false);
        return;
    }
    TRect client = ClientRect();
    // Cut to the client area: a cell from 260 to 324 in a client area 300 wide gets an editor 40
    // wide.
    r.Right = std::min(r.Right, client.Right);
    r.Bottom = std::min(r.Bottom, client.Bottom);
    FInplaceEdit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    FInplaceEdit->SetVisible(true);
}

// ---- Painting ----

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
    (void)ACol;
    (void)ARow;
    // Repaints the whole grid whichever cell is named, which is why InvalidateCol and
    // InvalidateRow can pass 0 for the other index.
    Invalidate();
}

void TCustomGrid::InvalidateCol(int ACol) {
    InvalidateCell(ACol, 0);
}

void TCustomGrid::InvalidateRow(int ARow) {
    InvalidateCell(0, ARow);
}

TGridDrawState TCustomGrid::CellState(int ACol, int ARow) const {
    TGridDrawState s = 0;
    // A fixed cell has this one state; it is never focused or selected, even if the selection
    // spans its row.
    if (ACol < FFixedCols || ARow < FFixedRows)
        return gdFixed;
    bool current = ACol == FCurrent.X && ARow == FCurrent.Y;
    if (current && Focused())
        s |= gdFocused;
    if (Selection().Contains(ACol, ARow)) {
        // The focused cell shows as selected only with goDrawFocusSelected (or whole-row selection).
        if (!current || (FOptions & (goDrawFocusSelected | goRowSelect)) || !Focused())
            s |= gdSelected;
        // While the editor has the focus the grid itself does not, so the test above would mark
        // the cell selected and paint highlight colours around the editor.
        if (current && FEditorMode)
            s &= ~gdSelected;
    }
    return s;
}

void TCustomGrid::DrawFixedCellFrame(TCanvas& Canvas, TRect ARect, int ACol, int ARow) {
    (void)ACol;
    (void)ARow;
    if (!(FOptions & (goFixedVertLine | goFixedHorzLine)))
        return;
    TRect r = ARect;
    uint32_t flags = 0;
    // Vertical line options draw the left and right edges of the raised frame, horizontal ones the
    // top and bottom.
    if (FOptions & goFixedVertLine)
        flags |= BF_LEFT | BF_RIGHT;
    if (FOptions & goFixedHorzLine)
        flags |= BF_TOP | BF_BOTTOM;
    DrawEdge(*Canvas.Handle(), r, BDR_RAISEDINNER, flags);
}

void TCustomGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TCustomGrid::Paint() {
    TCanvas* c = Canvas();
    TRect client = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(client);
    int lw = FGridLineWidth;
    // Paints a block of cells, both ends included. An empty range such as 0 to -1, which a grid
    // without fixed rows produces, paints nothing.
    auto paintRange = [&](int rowFirst, int rowLast, int colFirst, int colLast) {
        for (int r = rowFirst; r <= rowLast; ++r) {
            for (int col = colFirst; col <= colLast; ++col) {
                TRect rect = CellRect(col, r);
                if (rect.IsEmpty())
                    continue;
                TGridDrawState state = CellState(col, r);
                // Font and brush are set afresh for each cell, because the highlight colours or an
                // OnDrawCell handler may have changed them for the cell before.
                c->Font()->Assign(Font());
                c->Brush()->SetStyle(bsSolid);
                if (state & gdFixed)
                    c->Brush()->SetColor(FFixedColor);
                else if (state & gdSelected) {
                    c->Brush()->SetColor(clHighlight);
                    c->Font()->SetColor(clHighlightText);
                } else
                    c->Brush()->SetColor(Color());
                if (FDefaultDrawing)
                    c->FillRect(rect);
                // Comes after the background and before the frame, focus rectangle and lines, so
                // custom drawing covers the former and stays beneath the latter.
                DrawCell(col, r, rect, state);
                if (FDefaultDrawing && (state & gdFixed))
                    DrawFixedCellFrame(*c, rect, col, r);
                if (FDefaultDrawing && (state & gdFocused) && !FEditorMode && !(FOptions & goRowSelect)) {
                    c->Brush()->SetColor(Color());
                    c->Font()->SetColor(clWindowText);
                    c->DrawFocusRect(rect);
                }
                // Grid lines to the right of and below the cell.
                if (lw > 0) {
                    // Lines lie outside the cell's rectangle. For (65, 25, 129, 49) and a width of
                    // 1, the vertical line fills x 129 to 130 down to y 50 and the horizontal one
                    // y 49 to 50 across to x 130, so the corner between the cells is covered as
                    // well.
                    bool fixed = (state & gdFixed) != 0;
                    TColor line = fixed ? clWindowFrame : clBtnFace;
                    c->Brush()->SetColor(line);
                    bool vert = fixed ? (FOptions & goFixedVertLine) : (FOptions & goVertLine);
                    bool horz = fixed ? (FOptions & goFixedHorzLine) : (FOptions & goHorzLine);
                    if (vert)
                        c->FillRect(TRect(rect.Right, rect.Top, rect.Right + lw, rect.Bottom + lw));
                    if (horz)
                        c->FillRect(TRect(rect.Left, rect.Bottom, rect.Right + lw, rect.Bottom + lw));
                }
            }
        }
    };
    // One row past the completely visible ones, for the row cut off by the bottom edge: from top
    // row 1 with 4 visible, rows 1 to 5 are painted. If that row is out of view, its empty
    // rectangle skips it.
    int lastRow = FTopLeft.Y + VisibleRowCount();
    int lastCol = FTopLeft.X + VisibleColCount();
    lastRow = std::min(lastRow, FRowCount - 1);
    lastCol = std::min(lastCol, FColCount - 1);
    // The corner, the fixed rows, the fixed columns and the scrolling cells are painted
    // separately, since the columns between the fixed ones and FTopLeft.X are scrolled out.
    paintRange(0, FFixedRows - 1, 0, FFixedCols - 1);
    paintRange(0, FFixedRows - 1, FTopLeft.X, lastCol);
    paintRange(FTopLeft.Y, lastRow, 0, FFixedCols - 1);
    paintRange(FTopLeft.Y, lastRow, FTopLeft.X, lastCol);
}

// ---- Input ----

void TCustomGrid::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (FOptions & goTabs)
            Message.Result |= DLGC_WANTTAB;
        return;
    case CM_WANTSPECIALKEY:
        // Return opens and ends edits; Escape with no edit open is the form's.
        Message.Result = (Message.WParam == VK_RETURN && (FOptions & goEditing)) ||
                         (Message.WParam == VK_ESCAPE && EscapeEndsEdit());
        return;
    case WM_VSCROLL:
    case WM_HSCROLL:
        ScrollMessage(Message.Msg == WM_VSCROLL, LOWORD(Message.WParam));
        Message.Result = 0;
        return;
    case WM_SIZE:
        // The inherited handling comes first, so that the clamping and the editor work with the
        // new client size.
        TCustomControl::Dispatch(Message);
        ClampTopLeft();
        UpdateEditor();
        return;
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        // The editor holds a copy of the font made when it was created, so a later change has to
        // be passed on.
        if (FInplaceEdit)
            FInplaceEdit->Font()->Assign(Font());
        Invalidate();
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomGrid::DoEnter() {
    TCustomControl::DoEnter();
    if ((FOptions & goAlwaysShowEditor) && (FOptions & goEditing))
        ShowEditor();
    Invalidate();
}

void TCustomGrid::DoExit() {
    // Leaving for the editor must not close it; the editor closes itself when the focus leaves it.
    TCustomControl::DoExit();
    Invalidate();
}

bool TCustomGrid::SizingAt(int X, int Y, bool& Vertical, int& Index) const {
    // The lines of the fixed columns (rows) and of those in view: the walk ends at the client's edge.
    auto lineAt = [this](int Pos, bool Rows, int& Found) {
        const int fixed = Rows ? FFixedRows : FFixedCols;
        const int count = Rows ? FRowCount : FColCount;
        const int first = Rows ? FTopLeft.Y : FTopLeft.X;
        const int extent = Rows ? ClientHeight() : ClientWidth();
        int edge = 0;
        // After the last fixed column or row the walk jumps to the first one in view: with 1 fixed
        // and FTopLeft.X = 4 it visits 0, 4, 5 and so on. With nothing fixed it starts at the
        // first in view.
        for (int i = fixed > 0 ? 0 : first; i < count && edge <= extent;
             i = i + 1 == fixed ? std::max(fixed, first) : i + 1) {
            TallyVisited(1);
            const int line = edge + (Rows ? RowHeights(i) : ColWidths(i));
            // With a column of 64 and a line of 1, positions 62 to 67 take hold of column 0. Where
            // the margins of narrow columns overlap, the earlier one wins because the walk meets
            // it first.
            if (Pos >= line - kSizingMargin && Pos <= line + FGridLineWidth + kSizingMargin) {
                Found = i;
                return true;
            }
            edge = line + FGridLineWidth;
        }
        return false;
    };
    // Columns are sized by their lines within the fixed rows, rows by theirs within the fixed
    // columns. Without fixed rows FixedHeight is 0 and no point of the client area qualifies. In
    // the corner, column lines are tried first.
    if ((FOptions & goColSizing) && Y < FixedHeight() && lineAt(X, false, Index)) {
        Vertical = false;
        return true;
    }
    if ((FOptions & goRowSizing) && X < FixedWidth() && lineAt(Y, true, Index)) {
        Vertical = true;
        return true;
    }
    return false;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Noted before SetFocus below, so that the click which brings the focus to the grid does not
    // open the editor too.
    bool wasFocused = Focused() || (FInplaceEdit && FInplaceEdit->Focused());
    if (CanFocus() && !Focused() && !(FInplaceEdit && FInplaceEdit->Focused()))
        SetFocus();
    if (Button == mbLeft) {
        bool vertical = false;
        int index = -1;
        if (SizingAt(X, Y, vertical, index)) {
            if (FEditorMode && !HideEditor())
                return;
            FGridState = vertical ? gsRowSizing : gsColSizing;
            // The column or row, the mouse position and the size at the start stay fixed for the
            // whole drag; MouseMove works out each new size from them.
            FSizingIndex = index;
            FSizingStart = vertical ? Y : X;
            FSizingPos = vertical ? RowHeights(index) : ColWidths(index);
        } else {
            TGridCoord cell = MouseCoord(X, Y);
            if (cell.X >= FFixedCols && cell.Y >= FFixedRows) {
                // Compared before MoveCurrent, after which the clicked cell normally is the
                // current one.
                bool same = cell == FCurrent;
                if ((Shift & ssShift) && (FOptions & goRangeSelect)) {
                    MoveCurrent(cell.X, cell.Y, false, true);
                } else {
                    MoveCurrent(cell.X, cell.Y, true, true);
                    // A click on the current cell of a focused grid opens the editor on release.
                    FClickedCurrent = same && wasFocused && (FOptions & goEditing);
                }
                // A click that could not leave the editor's cell (the editor kept a refused text) starts
                // no selection: the mouse moving on would only ask again.
                if ((FOptions & (goRangeSelect | goRowSelect)) && !(FEditorMode && !(FCurrent == cell)))
                    FGridState = gsSelecting;
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    switch (FGridState) {
    case gsSelecting: {
        TRect client = ClientRect();
        // The captured mouse also reports positions outside the grid. They are brought to the
        // nearest edge, since MouseCoord would find no cell there.
        int cx = std::clamp(X, 0, std::max(0, client.Right - 1));
        int cy = std::clamp(Y, 0, std::max(0, client.Bottom - 1));
        TGridCoord cell = MouseCoord(cx, cy);
        // Below the client area each mouse move takes the selection one row further than the
        // current row, and above the scrolling rows to the row just before the first visible one.
        // MoveCurrent scrolls that row into view, so dragging past an edge scrolls the grid.
        if (Y >= client.Bottom && FCurrent.Y + 1 < FRowCount)
            cell = {cell.X >= 0 ? cell.X : FCurrent.X, FCurrent.Y + 1};
        else if (Y < FixedHeight() && FCurrent.Y > FFixedRows && FTopLeft.Y > FFixedRows)
            cell = {cell.X >= 0 ? cell.X : FCurrent.X, FTopLeft.Y - 1};
        if (cell.X >= FFixedCols && cell.Y >= FFixedRows && !(cell == FCurrent)) {
            FClickedCurrent = false;
            MoveCurrent(cell.X, cell.Y, false, true);
        }
        break;
    }
    case gsColSizing:
        // Reckoned from the start of the drag, so nothing adds up: width 64, pressed at 130, gives
        // 84 at 150. At 50 it would be -16 and becomes 0.
        SetColWidths(FSizingIndex, std::max(0, FSizingPos + X - FSizingStart));
        break;
    case gsRowSizing:
        SetRowHeights(FSizingIndex, std::max(0, FSizingPos + Y - FSizingStart));
        break;
    case gsNormal: {
        bool vertical = false;
        int index;
        bool sizing = SizingAt(X, Y, vertical, index);
        TCursor want = sizing ? (vertical ? crVSplit : crHSplit) : crDefault;
        // Only the default cursor and the two sizing cursors are replaced; one that the program
        // has set stays.
        if (Cursor() != want && (Cursor() == crDefault || Cursor() == crHSplit || Cursor() == crVSplit))
            SetCursor(want);
        break;
    }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FGridState = gsNormal;
    // The editor opens on release and only over the same cell. MouseMove clears the flag when a
    // drag reaches another cell, so selecting a range never starts an edit.
    if (FClickedCurrent && Button == mbLeft) {
        FClickedCurrent = false;
        if (MouseCoord(X, Y) == FCurrent)
            ShowEditor();
    }
    FSizingIndex = -1;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::DblClick() {
    TCustomControl::DblClick();
}

// Handles the navigation keys, including those the editor passes on. A handler may take a key
// first by setting it to 0. Keys used here are set to 0 at the end, while the early returns leave
// a key for others to handle.
void TCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    bool ctrl = (Shift & ssCtrl) != 0;
    bool rowSelect = (FOptions & goRowSelect) != 0;
    int page = std::max(1, VisibleRowCount());
    switch (Key) {
    case VK_UP:
        MoveBy(0, -1, Shift);
        break;
    case VK_DOWN:
        MoveBy(0, 1, Shift);
        break;
    case VK_LEFT:
        // With whole rows selected there is no current column to see, so Left and Right scroll the
        // view instead.
        if (rowSelect)
            SetLeftCol(FTopLeft.X - 1);
        else
            MoveBy(-1, 0, Shift);
        break;
    case VK_RIGHT:
        if (rowSelect)
            SetLeftCol(FTopLeft.X + 1);
        else
            MoveBy(1, 0, Shift);
        break;
    case VK_PRIOR:
        MoveBy(0, -page, Shift);
        break;
    case VK_NEXT:
        MoveBy(0, page, Shift);
        break;
    case VK_HOME:
        // Ctrl+Home goes to the first scrolling cell in two moves, the row first and then the
        // column. From row 7 with 1 fixed row, the first move is 1 - 7 = -6.
        if (ctrl || rowSelect)
            MoveBy(0, FFixedRows - FCurrent.Y, Shift);
        if (!rowSelect)
            MoveBy(FFixedCols - FCurrent.X, 0, Shift);
        break;
    case VK_END:
        if (ctrl || rowSelect)
            MoveBy(0, FRowCount - 1 - FCurrent.Y, Shift);
        if (!rowSelect)
            MoveBy(FColCount - 1 - FCurrent.X, 0, Shift);
        break;
    case VK_TAB:
        // Without goTabs, or with Alt or Ctrl, the key stays unhandled and the grid does not move.
        if (!(FOptions & goTabs) || (Shift & (ssAlt | ssCtrl)))
            return;
        {
            // Tab walks the cells row by row; it stops at the first and the last cell.
            int c = FCurrent.X, r = FCurrent.Y;
            // With 5 columns and 1 fixed, Tab goes from {4, 2} to {1, 3} and Shift+Tab from {1, 3}
            // back to {4, 2}.
            if (Shift & ssShift) {
                if (--c < FFixedCols) {
                    c = FColCount - 1;
                    --r;
                }
            } else if (++c >= FColCount) {
                c = FFixedCols;
                ++r;
            }
            if (rowSelect)
                c = FCurrent.X;
            if (r >= FFixedRows && r < FRowCount)
                MoveCurrent(c, r, true, true);
        }
        break;
    case VK_F2:
        if (FOptions & goEditing)
            ShowEditor();
        break;
    case VK_ESCAPE:
        if (FEditorMode && FInplaceEdit) {
            // Escape takes back what was typed since the editor opened.
            if (FInplaceEdit->Text() != FEditStartText)
                FInplaceEdit->SetText(FEditStartText);
            // HideEditor stores the restored text as it closes. An editor that stays open has to
            // store it here, so that the cell matches what the editor shows.
            if (!(FOptions & goAlwaysShowEditor))
                HideEditor();
            else
                UpdateText();
        } else
            return;
        break;
    default:
        return;
    }
    Key = 0;
}

bool TCustomGrid::EscapeEndsEdit() const {
    // An editor always shown has nothing to end once it shows the cell's own text.
    return FEditorMode && FInplaceEdit &&
           (!(FOptions & goAlwaysShowEditor) || FInplaceEdit->Text() != FEditStartText);
}

void TCustomGrid::KeyPress(char32_t& Key) {
    TCustomControl::KeyPress(Key);
    if (Key == 0)
        return;
    if (Key == U'\r') {
        // With the editor always shown, Return has nothing to open or close and is left to the
        // caller.
        if (!(FOptions & goEditing) || (FOptions & goAlwaysShowEditor))
            return;
        if (FEditorMode)
            AcceptEditor();
        else
            ShowEditor();
        Key = 0;
        return;
    }
    if (!FEditorMode && (FOptions & goEditing) && Key >= 32 && CanEditAcceptKey(Key)) {
        // The character is taken even when the cell turns out not to be editable. It is copied
        // first, as clearing Key would lose it.
        char32_t k = Key;
        Key = 0;
        if (CanEditShow() && CanEditModify())
            ShowEditorChar(k);
    }
}

// ---- TStringGrid ----

std::string TStringGrid::Cells(int ACol, int ARow) const {
    // Only cells with a text or an object have an entry. Any other index, even one outside the
    // grid, reads as empty text.
    auto it = FCells.find({ACol, ARow});
    return it == FCells.end() ? std::string() : it->second.Text;
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
    // Only negative indexes are refused; the counts are not checked, so a cell beyond them can be
    // filled.
    if (ACol < 0 || ARow < 0)
        throw EListError("Grid index out of range");
    auto it = FCells.find({ACol, ARow});
    if (it == FCells.end()) {
        if (Value.empty())
            return;
        it = FCells.emplace(std::make_pair(ACol, ARow), TCell{}).first;
    }
    it->second.Text = Value;
    // Keeps the map sparse: an entry goes once it has neither text nor object. An object alone
    // keeps it, so clearing the text does not lose the object.
    if (Value.empty() && !it->second.Object)
        FCells.erase(it);
    InvalidateCell(ACol, ARow);
    // Code that changes the cell being edited shows in the editor.
    if (FEditorMode && FInplaceEdit && ACol == Col() && ARow == Row() && FInplaceEdit->Text() != Value)
        LoadEditorText(Value);
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
    auto it = FCells.find({ACol, ARow});
    return it == FCells.end() ? nullptr : it->second.Object;
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
    if (ACol < 0 || ARow < 0)
        throw EListError("Grid index out of range");
    auto it = FCells.find({ACol, ARow});
    if (it == FCells.end()) {
        if (!Value)
            return;
        it = FCells.emplace(std::make_pair(ACol, ARow), TCell{}).first;
    }
    // Just the pointer is kept; an object replaced here is not freed. Nothing is repainted, as
    // objects do not show in the drawing.
    it->second.Object = Value;
    if (!Value && it->second.Text.empty())
        FCells.erase(it);
}

void TStringGrid::DrawCell(int ACol, int ARow, TRect ARect, TGridDrawState AState) {
    // The text is drawn before the inherited call raises OnDrawCell, so a handler can paint over
    // it. Without DefaultDrawing the handler draws everything.
    if (DefaultDrawing()) {
        auto it = FCells.find({ACol, ARow});
        if (it != FCells.end() && !it->second.Text.empty())
            Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, it->second.Text);
    }
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

std::string TStringGrid::GetEditText(int ACol, int ARow) {
    // The handler starts from the stored text and may change what the editor shows, for instance
    // leaving out formatting.
    std::string s = Cells(ACol, ARow);
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, s);
    return s;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
    auto it = FCells.find({ACol, ARow});
    std::string old = it == FCells.end() ? std::string() : it->second.Text;
    if (old != Value) {
        // Written straight to the map rather than through SetCells, as the text comes from the
        // editor and need not be loaded into it again.
        FCells[{ACol, ARow}].Text = Value;
        InvalidateCell(ACol, ARow);
    }
    // Called even when the text is unchanged, so OnSetEditText also hears of the closing store,
    // with the text it got at the last keystroke.
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

} // namespace plat
