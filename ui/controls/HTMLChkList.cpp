/*
 * Implements an owner-drawn list box whose rows show markup text with links, a check box, an
 * indent level or a header look. A row's extra state lives in a wrapper that the list owns and the
 * row holds as its item object. The item strings report which objects rows gain and lose, and the
 * list frees a wrapper once no row holds it, waiting for the end of an update if one is running.
 * Getters answer defaults for a row without a wrapper, and setters make one when a value differs.
 * Painting and hit testing share options and text rectangle.
 */
#include "ui/controls/HTMLChkList.h"

#include <algorithm>
#include <unordered_set>

#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Paint.h"
#include "ui/controls/XPVisualStyles.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/markup/MarkupText.h"
#include "ui/markup/PictureContainer.h"

using namespace plat;

namespace ui {

PLAT_CLASS_INFO(THTMLCheckListDataWrapper, TObject)
PLAT_CLASS_INFO_CREATABLE(THTMLCheckList, TCustomListBox)

namespace {

// The constructor of the namespace-level object below registers the class during static
// initialization, without a call from elsewhere.
struct THTMLChkListRegistrar {
    THTMLChkListRegistrar() { RegisterClass(THTMLCheckList::StaticClass()); }
} hTMLChkListRegistrar;

// The classic check box the frame controls draw.
constexpr int kCheckSize = 13;

// Theme part and states of the check box of the "button" class.
constexpr int kCheckBoxPart = 3;
constexpr int kThemeUnchecked = 1, kThemeUncheckedDisabled = 4, kThemeChecked = 5, kThemeCheckedDisabled = 8;

// Finds Marker in Text from Pos on in any letter case.
size_t FindNoCase(const std::string& Text, const std::string& Marker, size_t Pos = 0) {
    // The position found in the upper-cased copy is used as an index into Text itself, which
    // relies on UpperCase keeping the length.
    return UpperCase(Text).find(UpperCase(Marker), Pos);
}

void ReplaceNoCase(std::string& Text, const std::string& Marker, const std::string& With) {
    // The search goes on behind the inserted text, so a replacement that contained the marker
    // would not be matched again. In "a<br>b" the marker is found at 1 and the next search starts
    // at 3.
    for (size_t p = FindNoCase(Text, Marker); p != std::string::npos;
         p = FindNoCase(Text, Marker, p + With.size()))
        Text.replace(p, Marker.size(), With);
}

// Moves the text before each Open..Close section to Out and drops the section; an unclosed section and
// what follows stay in Text.
void TakeAround(std::string& Text, std::string& Out, const std::string& Open, const std::string& Close) {
    // Erasing leaves Text starting just behind the dropped section, so each search can begin at 0
    // again. With "<" and ">", "a<b>c</b>d" first gives Out "a" and Text "c</b>d", then Out "ac"
    // and Text "d".
    for (size_t p = Text.find(Open); p != std::string::npos; p = Text.find(Open)) {
        size_t end = Text.find(Close, p + Open.size());
        if (end == std::string::npos)
            return;
        Out += Text.substr(0, p);
        Text.erase(0, end + Close.size());
    }
}

} // namespace

std::string StripMarkupText(std::string Text) {
    // Breaks and rules become line ends first, because the last pass would drop them as tags.
    // "<b>One</b><br>Two" comes out as "One", a line end and "Two".
    ReplaceNoCase(Text, "<BR>", "\r\n");
    ReplaceNoCase(Text, "<HR>", "\r\n");
    std::string result;
    TakeAround(Text, result, "<z>", "</z>");
    TakeAround(Text, result, "<Z>", "</Z>");
    TakeAround(Text, result, "<", ">");
    return result + Text;
}

PLAT_PROPERTIES(THTMLCheckList) {
    // The same style that the constructor sets; the two must agree for the declared default to be
    // true of a new list.
    props.Default("Style", lbOwnerDrawFixed);
    props.Boolean("AllowGrayed", &THTMLCheckList::AllowGrayed, &THTMLCheckList::SetAllowGrayed, false);
    props.Boolean("AnchorHint", &THTMLCheckList::AnchorHint, &THTMLCheckList::SetAnchorHint, false);
    props.Boolean("ItemHint", &THTMLCheckList::ItemHint, &THTMLCheckList::SetItemHint, false);
    props.Boolean("HTMLHint", &THTMLCheckList::HTMLHint, &THTMLCheckList::SetHTMLHint, false);
    props.Boolean("Ellipsis", &THTMLCheckList::Ellipsis, &THTMLCheckList::SetEllipsis, false);
    props.Component("Images", &THTMLCheckList::Images, &THTMLCheckList::SetImages);
    props.Component("PictureContainer", &THTMLCheckList::PictureContainer,
                    &THTMLCheckList::SetPictureContainer);
    props.Integer("LineSpacing", &THTMLCheckList::LineSpacing, &THTMLCheckList::SetLineSpacing, 0);
    props.Object("SelectionColors", &THTMLCheckList::SelectionColors, &THTMLCheckList::SetSelectionColors);
    props.Color("SelectionFontColor", &THTMLCheckList::SelectionFontColor,
                &THTMLCheckList::SetSelectionFontColor, clHighlightText);
    props.Color("ShadowColor", &THTMLCheckList::ShadowColor, &THTMLCheckList::SetShadowColor, clGray);
    props.Integer("ShadowOffset", &THTMLCheckList::ShadowOffset, &THTMLCheckList::SetShadowOffset, 1);
    props.Boolean("ShowSelection", &THTMLCheckList::ShowSelection, &THTMLCheckList::SetShowSelection, true);
    props.Boolean("ShowFocus", &THTMLCheckList::ShowFocus, &THTMLCheckList::SetShowFocus, true);
    props.Color("URLColor", &THTMLCheckList::URLColor, &THTMLCheckList::SetURLColor, clBlue);
    props.Boolean("Flat", &THTMLCheckList::Flat, &THTMLCheckList::SetFlat, true);
    props.Boolean("Duplicates", &THTMLCheckList::Duplicates, &THTMLCheckList::SetDuplicates, true);
    // The text repeats the numbers packed in PackedVersion, so the two have to change together.
    props.String("Version", &THTMLCheckList::Version, &THTMLCheckList::SetVersion, "1.9.0.2");
    props.Event("OnCheckClick", &THTMLCheckList::OnCheckClick);
    props.Event("OnAnchorClick", &THTMLCheckList::OnAnchorClick);
    props.Event("OnAnchorEnter", &THTMLCheckList::OnAnchorEnter);
    props.Event("OnAnchorExit", &THTMLCheckList::OnAnchorExit);
    props.Event("OnAnchorHint", &THTMLCheckList::OnAnchorHint);
}

// The list box's item strings, telling the list which objects enter and leave its rows. Only the
// outermost call is counted, by what it did, so an operation the base class makes of others (a move
// made of a delete and an insert, say) is counted once.
class THTMLCheckList::TItemStrings : public TListBoxStrings {
public:
    explicit TItemStrings(THTMLCheckList* AList) : TListBoxStrings(AList), FList(AList) {}
    // The list is going: nothing is told any more.
    void Detach() { FList = nullptr; }
    // Inside one of the operations below: the rows are settled when it returns.
    bool Busy() const { return FDepth > 0; }

    void Put(int Index, const std::string& S) override {
        // No object is reported here. Run just raises the depth, so that calls the base makes to
        // other overrides go uncounted.
        Run([&] { TListBoxStrings::Put(Index, S); });
    }
    void PutObject(int Index, TObject* Obj) override {
        // The old object has to be read before the base call overwrites it. In a nested call it
        // stays null, and nothing is reported.
        TObject* old = Counting() ? GetObject(Index) : nullptr;
        if (Run([&] { TListBoxStrings::PutObject(Index, Obj); })) {
            // Gained first: putting back the object a row holds keeps its wrapper.
            FList->RowGained(Obj);
            FList->RowLost(old);
        }
    }
    void Insert(int Index, const std::string& S) override {
        Run([&] { TListBoxStrings::Insert(Index, S); });
    }
    void InsertObject(int Index, const std::string& S, TObject* Obj) override {
        if (Run([&] { TListBoxStrings::InsertObject(Index, S, Obj); }))
            FList->RowGained(Obj);
    }
    int Add(const std::string& S) override {
        int index = -1;
        Run([&] { index = TListBoxStrings::Add(S); });
        return index;
    }
    int AddObject(const std::string& S, TObject* Obj) override {
        int index = -1;
        if (Run([&] { index = TListBoxStrings::AddObject(S, Obj); }))
            FList->RowGained(Obj);
        return index;
    }
    void Delete(int Index) override {
        // Read while the row still exists; after the base call the index means another row or
        // none.
        TObject* old = Counting() ? GetObject(Index) : nullptr;
        if (Run([&] { TListBoxStrings::Delete(Index); }))
            FList->RowLost(old);
    }
    void DeleteRows(const std::vector<int>& Rows) override {
        // The objects are collected first and reported after the base call, so a wrapper stays
        // alive while the base still works on its row. One held by two of the rows is noted twice
        // and so loses two rows.
        std::vector<TObject*> held;
        if (Counting())
            for (int row : Rows)
                KeepIfHeld(held, row);
        if (Run([&] { TListBoxStrings::DeleteRows(Rows); }))
            for (TObject* obj : held)
                FList->RowLost(obj);
    }
    void Clear() override {
        std::vector<TObject*> held;
        if (Counting())
            for (int i = 0; i < Count(); ++i)
                KeepIfHeld(held, i);
        if (Run([&] { TListBoxStrings::Clear(); }))
            for (TObject* obj : held)
                FList->RowLost(obj);
    }
    void Exchange(int Index1, int Index2) override {
        // Swapping or moving rows leaves the number of rows per wrapper as it was, so whatever
        // deletes and inserts the base makes of it must stay uncounted.
        Run([&] { TListBoxStrings::Exchange(Index1, Index2); });
    }
    void Move(int CurIndex, int NewIndex) override {
        Run([&] { TListBoxStrings::Move(CurIndex, NewIndex); });
    }

private:
    // False inside a running operation and after Detach. Callers ask before Run raises the depth,
    // and a true answer also means that FList may be used.
    bool Counting() const { return FList && FDepth == 0; }
    // Notes the row's object when it is one of our wrappers, to be told as lost once the row went.
    void KeepIfHeld(std::vector<TObject*>& Held, int Row) const {
        if (TObject* obj = GetObject(Row); FList->OwnWrapper(obj))
            Held.push_back(obj);
    }
    // Runs the base operation; answers whether it is the outermost one, whose effect the caller
    // reports once it returned.
    template <class F> bool Run(F&& Operation) {
        // Taken before the depth goes up, since Counting would be false afterwards. If Operation
        // throws, the return is not reached and the caller reports nothing.
        const bool outermost = Counting();
        ScopedCount<int> nested(FDepth);
        Operation();
        return outermost;
    }

    THTMLCheckList* FList;
    int FDepth = 0;
};

THTMLCheckList::THTMLCheckList(TComponent* AOwner)
    : TCustomListBox(AOwner), FSelectionColors(std::make_unique<TGradientStyle>()),
      FPictureCache(std::make_unique<THTMLPictureCache>()) {
    // Set directly in the field, as the list is still being built.
    FStyle = lbOwnerDrawFixed;
    SetDoubleBuffered(true);
    // The gradient object can be edited in place without going through SetSelectionColors, so its
    // change event is what repaints the list then.
    FSelectionColors->OnChange = [this](TObject* s) { SelectionColorsChanged(s); };
    // Loaded up front because DrawCheckBox calls through this API while painting.
    HTMLXPVS().LoadThemeApi();
    // The wrappers' bookkeeping lives in the item strings; the list has no items yet.
    FItems = std::make_unique<TItemStrings>(this);
}

THTMLCheckList::~THTMLCheckList() {
    // The base classes still own the items after this destructor; they tell no one now.
    ItemStrings().Detach();
}

int THTMLCheckList::CheckWidth() {
    return kCheckSize;
}

int THTMLCheckList::CheckHeight() {
    return kCheckSize;
}

uint32_t THTMLCheckList::PackedVersion() const {
    return PackVersion(1, 9, 0, 2);
}

std::string THTMLCheckList::Version() const {
    return VersionText(PackedVersion());
}

// ---- Items ----

bool THTMLCheckList::CheckIndex(int Index) const {
    // The two ends are treated differently: an index past the end throws, a negative one answers
    // false. With three items, 3 throws, 2 is true and -1 is false, so getters give their defaults
    // for -1 and setters do nothing.
    if (Index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return Index >= 0;
}

THTMLCheckList::TItemStrings& THTMLCheckList::ItemStrings() const {
    // The cast holds because the constructor puts a TItemStrings into FItems.
    return static_cast<TItemStrings&>(*FItems);
}

THTMLCheckListDataWrapper* THTMLCheckList::OwnWrapper(const TObject* Obj) const {
    if (!Obj)
        return nullptr;
    // The address is looked up without touching the object, so a row may hold an object of any
    // other kind; it is simply not found.
    auto it = FWrappers.find(Obj);
    return it == FWrappers.end() ? nullptr : it->second.get();
}

void THTMLCheckList::RowGained(const TObject* Obj) {
    // Objects that are not the list's wrappers are not counted.
    if (auto* w = OwnWrapper(Obj))
        ++w->FRows;
}

void THTMLCheckList::RowLost(const TObject* Obj) {
    auto* w = OwnWrapper(Obj);
    // The count is lowered for every wrapper that gets here, even one already marked: from 2 to 1
    // it returns, from 1 to 0 it goes on. The FUnheld test keeps a wrapper that is dropped, taken
    // back and dropped again within one update from being listed twice.
    if (!w || --w->FRows > 0 || w->FUnheld)
        return;
    // Inside an update the rows may take the wrapper back (an Assign clears and adds them again).
    if (FItems->UpdateCount() > 0) {
        w->FUnheld = true;
        FUnheldWrappers.push_back(w);
        return;
    }
    // Erasing the entry destroys the wrapper, so w must not be used after this.
    FWrappers.erase(w);
}

void THTMLCheckList::FreeUnheldWrappers() {
    // The list is taken over and emptied before the loop, so the loop works on its own copy.
    std::vector<THTMLCheckListDataWrapper*> unheld = std::move(FUnheldWrappers);
    FUnheldWrappers.clear();
    for (THTMLCheckListDataWrapper* w : unheld) {
        w->FUnheld = false;
        // A wrapper that a row took back during the update has a count above zero again and stays;
        // just its mark is cleared.
        if (w->FRows <= 0)
            FWrappers.erase(w);
    }
}

THTMLCheckListDataWrapper* THTMLCheckList::Wrapper(int Index) const {
    if (!CheckIndex(Index))
        return nullptr;
    // Null stands for a row with default state: no wrapper, or an object that is not the list's
    // own.
    return OwnWrapper(FItems->GetObject(Index));
}

THTMLCheckListDataWrapper& THTMLCheckList::WritableWrapper(int Index) {
    if (auto* w = Wrapper(Index))
        return *w;
    auto owned = std::make_unique<THTMLCheckListDataWrapper>(this);
    THTMLCheckListDataWrapper* w = owned.get();
    // The wrapper must be in the map before PutObject, because RowGained finds it there to raise
    // its count from zero to one. Any other object the row held is replaced by it.
    FWrappers.emplace(w, std::move(owned));
    // The item strings count the row that now holds it.
    FItems->PutObject(Index, w);
    return *w;
}

void THTMLCheckList::ItemsChanged() {
    // Wrappers of deleted items go with them: the item strings free a wrapper when its last row goes,
    // or, inside an update, here at its end.
    if (!ItemStrings().Busy() && FItems->UpdateCount() == 0)
        FreeUnheldWrappers();
    // Called in either case, so the base class hears of the change even when freeing has to wait.
    // The Busy test matters because a notice sent from inside an operation comes before its gains
    // and losses are counted.
    TCustomListBox::ItemsChanged();
}

bool THTMLCheckList::GetChecked(int Index) const {
    const auto* w = Wrapper(Index);
    // A header reports unchecked whatever its stored state is; GetState still returns that state.
    return w && w->State == csChecked && !w->Header;
}

bool THTMLCheckList::GetItemEnabled(int Index) const {
    const auto* w = Wrapper(Index);
    // A row without a wrapper is enabled, which is why the wrapper stores Disabled and not its
    // opposite.
    return !w || !w->Disabled;
}

void THTMLCheckList::SetItemEnabled(int Index, bool Value) {
    // Leaving when nothing changes also means that setting a row to its default does not make a
    // wrapper for it.
    if (!CheckIndex(Index) || GetItemEnabled(Index) == Value)
        return;
    WritableWrapper(Index).Disabled = !Value;
    InvalidateCheckArea(Index);
}

TCheckState THTMLCheckList::GetState(int Index) const {
    const auto* w = Wrapper(Index);
    return w ? static_cast<TCheckState>(w->State) : csUnchecked;
}

void THTMLCheckList::SetState(int Index, TCheckState Value) {
    if (!CheckIndex(Index) || GetState(Index) == Value)
        return;
    // Changing the state from code does not raise OnCheckClick; that event comes from
    // ToggleClickCheck.
    WritableWrapper(Index).State = Value;
    InvalidateCheckArea(Index);
}

int THTMLCheckList::GetLevel(int Index) const {
    const auto* w = Wrapper(Index);
    return w ? w->Level : 0;
}

void THTMLCheckList::SetLevel(int Index, int Value) {
    if (!CheckIndex(Index) || GetLevel(Index) == Value)
        return;
    WritableWrapper(Index).Level = Value;
    // The level shifts the text as well as the box, so the whole row is repainted.
    InvalidateItem(Index);
}

bool THTMLCheckList::GetHeader(int Index) const {
    const auto* w = Wrapper(Index);
    return w && w->Header;
}

void THTMLCheckList::SetHeader(int Index, bool Value) {
    if (!CheckIndex(Index) || GetHeader(Index) == Value)
        return;
    WritableWrapper(Index).Header = Value;
    InvalidateItem(Index);
}

int THTMLCheckList::GetItemData(int Index) const {
    const auto* w = Wrapper(Index);
    return w ? w->Data : 0;
}

void THTMLCheckList::SetItemData(int Index, int Value) {
    // The number is not drawn, so no repaint is needed.
    if (CheckIndex(Index) && GetItemData(Index) != Value)
        WritableWrapper(Index).Data = Value;
}

std::string THTMLCheckList::GetItemPlainText(int Index) const {
    // Stricter than CheckIndex: a negative index throws here too.
    if (Index < 0 || Index >= Count())
        throw Exception("Item index out of range");
    return StripMarkupText(FItems->Get(Index));
}

int THTMLCheckList::CheckAreaWidth(int Index) const {
    // One cell per level plus one for the box itself, each 13 + 2 = 15 pixels wide. Level 0 takes
    // 15 pixels, level 2 takes 45, and a header, which has no box, takes none.
    return GetHeader(Index) ? 0 : (GetLevel(Index) + 1) * (CheckWidth() + 2);
}

TRect THTMLCheckList::CheckCell(int Index, const TRect& ItemRect) const {
    // The box sits in the last cell of the area, next to the text. At level 2 in a row starting at
    // 0 that is from 30 to 45.
    int area = CheckAreaWidth(Index);
    return TRect(ItemRect.Left + area - CheckWidth() - 2, ItemRect.Top, ItemRect.Left + area,
                 ItemRect.Bottom);
}

bool THTMLCheckList::VisibleItemRect(int Index, TRect& Rect) const {
    // Rows scrolled off above the top have no rectangle, and neither has a negative index as long
    // as the top index is 0 or more.
    if (Index < FTopIndex || Index >= Count())
        return false;
    // Only the rows in view are walked: a row far below them is not looked for.
    const TRect area = ItemArea();
    // Heights are added up row by row, since they may differ. With row 4 on top and rows 16 high,
    // row 6 gets y = 32 and a rectangle from 32 to 48.
    int y = 0;
    for (int i = FTopIndex; i < Index; ++i) {
        y += ItemHeightOf(i);
        if (y >= area.Height())
            return false;
    }
    Rect = TRect(area.Left, y, area.Right, y + ItemHeightOf(Index));
    return true;
}

void THTMLCheckList::InvalidateCheckArea(int Index) {
    TRect r;
    // Without a window there is nothing to repaint, and asking for the rectangle would be wasted.
    if (!HandleAllocated() || !VisibleItemRect(Index, r))
        return;
    r.Right = r.Left + CheckAreaWidth(Index);
    InvalidateRect(WindowHandle(), &r, false);
}

// ---- Painting ----

TRect THTMLCheckList::TextRect(int Index, const TRect& ItemRect) const {
    // Right and bottom move by 2 along with the top, so the rectangle is shifted down and not made
    // lower. A level 0 row of 0, 0, 200, 16 gives 17, 2, 202, 18.
    int left = ItemRect.Left + CheckAreaWidth(Index);
    return TRect(left + 2, ItemRect.Top + 2, ItemRect.Right + 2, ItemRect.Bottom + 2);
}

// What painting and hit testing pass alike, so that a link is found where it was drawn.
TMarkupOptions THTMLCheckList::MarkupOptions() const {
    TMarkupOptions o;
    o.Images = FImages;
    o.PictureContainer = FPictureContainer;
    o.PictureCache = FPictureCache.get();
    o.ShadowColor = FShadowColor;
    o.ShadowOffset = FShadowOffset;
    o.LineSpacing = FLineSpacing;
    // Ellipsis and wrapping exclude each other: a text to be cut short has to stay on its line.
    o.WordWrap = !FEllipsis;
    return o;
}

void THTMLCheckList::Paint() {
    TCanvas* c = Canvas();
    TRect area = ItemArea();
    // Starts at the top, so that an empty list has its whole area filled below.
    int bottom = area.Top;
    for (int i = FTopIndex; i < Count(); ++i) {
        TRect r = ItemRect(i);
        if (r.Top >= area.Bottom)
            break;
        // Font and brush are reset for each row because DrawItem changes both, and a selected
        // row's colors would otherwise carry over to the next.
        c->Font()->Assign(Font());
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        DrawItem(i, r, ItemState(i));
        bottom = r.Bottom;
    }
    // The rows paint just their own rectangles, so the strip under the last one is filled here.
    if (bottom < area.Bottom) {
        c->Brush()->SetColor(Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(TRect(area.Left, bottom, area.Right, area.Bottom));
    }
}

void THTMLCheckList::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    TCanvas& c = *Canvas();
    TRect row = Rect;
    bool selected = (State & odSelected) != 0;
    TColor linkColor = FURLColor;
    if (FShowSelection) {
        if (selected) {
            c.Brush()->SetColor(FSelectionColors->ColorFrom());
            c.Pen()->SetColor(FSelectionColors->BorderColor());
            c.Font()->SetColor(FSelectionFontColor);
            // Links on a selected row take the selection's font color, as URLColor might not stand
            // out against the band.
            linkColor = FSelectionFontColor;
            TRect band(0, row.Top, row.Right, row.Bottom);
            // A ColorTo of clNone asks for a plain band in ColorFrom. Rectangle also draws the
            // border with the pen set above, so FillRect is used when there is no border color.
            if (FSelectionColors->ColorTo() == clNone) {
                c.Brush()->SetStyle(bsSolid);
                if (FSelectionColors->BorderColor() == clNone)
                    c.FillRect(band);
                else
                    c.Rectangle(band);
            } else {
                DrawSelectionGradient(c, band, FSelectionColors->ColorFrom(), FSelectionColors->ColorTo(),
                                      FSelectionColors->ColorMirrorFrom(), FSelectionColors->ColorMirrorTo(),
                                      FSelectionColors->Direction(), FSelectionColors->BorderColor());
            }
        } else {
            c.Brush()->SetColor(Color());
            c.Brush()->SetStyle(bsSolid);
            c.Font()->SetColor(Font()->Color());
            c.FillRect(TRect(0, row.Top, row.Right, row.Bottom));
        }
    }
    // The box looks disabled when either the whole list or this row is disabled.
    bool enabled = Enabled() && GetItemEnabled(Index);
    if (!GetHeader(Index)) {
        TRect cell = CheckCell(Index, row);
        DrawCheckBox(c, cell, GetState(Index), enabled);
    }
    // Set after the selection's font color, so a disabled row is gray even when selected.
    if (!GetItemEnabled(Index))
        c.Font()->SetColor(clGrayText);

    TMarkupOptions o = MarkupOptions();
    o.URLColor = linkColor;
    o.Selected = selected && FShowSelection;
    // The mouse position is turned into client coordinates, the same ones the row's rectangle
    // uses.
    TPoint mouse = ScreenToClient(Mouse->CursorPos());
    o.X = mouse.X;
    o.Y = mouse.Y;
    DrawMarkupText(c, FItems->Get(Index), TextRect(Index, row), o);

    // Drawn last so that the text does not cover it. It needs ShowSelection as well as ShowFocus,
    // and the list must really have the focus.
    if ((State & odFocused) && FShowFocus && FShowSelection && Focused())
        c.DrawFocusRect(TRect(0, row.Top, row.Right, row.Bottom));
}

void THTMLCheckList::DrawCheckBox(TCanvas& Canvas, const TRect& Cell, TCheckState State, bool Enabled) {
    int w = CheckWidth(), h = CheckHeight();
    // Centers the box in its cell. In a cell 15 wide and 16 high, the 13-pixel box starts (15 -
    // 13) / 2 = 1 from the left and (16 - 13) / 2 = 1 from the top.
    int left = Cell.Left + (Cell.Width() - w) / 2, top = Cell.Top + (Cell.Height() - h) / 2;
    TRect box(left, top, left + w, top + h);
    TDeviceContext& dc = *Canvas.Handle();
    {
        int saved = 0;
        if (FFlat) {
            // A flat box shows just the inside of the picture: clipping 2 pixels off each side
            // cuts away the drawn frame and leaves 9 of 13 pixels for the mark.
            saved = dc.SaveDC();
            dc.IntersectClipRect(box.Left + 2, box.Top + 2, box.Right - 2, box.Bottom - 2);
        }
        // The clip ends with this block, also on an exception. It has to be gone before the flat
        // border is drawn, as that lies 1 pixel inside the box and so outside the clip.
        ScopeGuard restoreClip([&] {
            if (FFlat)
                dc.RestoreDC(saved);
        });
        TThemeBinding& themes = HTMLXPVS();
        bool themed = false;
        // The theme has no grayed picture among the states drawn here; a grayed box keeps the classic
        // look rather than vanishing.
        if (State != csGrayed && IsWinXPOrLater() && themes.UseThemes()) {
            // A null handle leaves themed false, and the classic drawing below takes over.
            if (HTHEME theme = themes.Api().OpenThemeData(WindowHandle(), "button")) {
                int stateId = State == csChecked ? (Enabled ? kThemeChecked : kThemeCheckedDisabled)
                                                 : (Enabled ? kThemeUnchecked : kThemeUncheckedDisabled);
                themes.Api().DrawThemeBackground(theme, &dc, kCheckBoxPart, stateId, box, nullptr);
                themes.Api().CloseThemeData(theme);
                themed = true;
            }
        }
        if (!themed) {
            // The grayed state is drawn as a checked three-state button, so it needs both flags.
            uint32_t flags = DFCS_BUTTONCHECK;
            if (State == csChecked)
                flags |= DFCS_CHECKED;
            else if (State == csGrayed)
                flags |= DFCS_CHECKED | DFCS_BUTTON3STATE;
            if (!Enabled)
                flags |= DFCS_INACTIVE;
            DrawFrameControl(dc, box, DFC_BUTTON, flags);
        }
    }
    if (FFlat) {
        // The caller goes on to draw the row's text on this canvas, so brush style and pen color
        // are put back afterwards. The clear brush keeps Rectangle from filling over the mark.
        TBrushStyle oldStyle = Canvas.Brush()->Style();
        TColor oldPen = Canvas.Pen()->Color();
        Canvas.Brush()->SetStyle(bsClear);
        Canvas.Pen()->SetColor(clBtnShadow);
        Canvas.Rectangle(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
        Canvas.Brush()->SetStyle(oldStyle);
        Canvas.Pen()->SetColor(oldPen);
    }
}

// ---- Input ----

void THTMLCheckList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomListBox::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    int index = ItemAtPos(TPoint(X, Y), true);
    if (index >= 0 && GetItemEnabled(index) && !GetHeader(index)) {
        TRect r = ItemRect(index);
        int area = CheckAreaWidth(index), cell = CheckWidth() + 2;
        // Only the box's own cell reacts, not the indent before it. At level 2 in a row starting
        // at 0, X from 30 to 44 toggles.
        if (X >= r.Left + GetLevel(index) * cell && X < r.Left + area)
            ToggleClickCheck(index);
    }
    std::string anchor;
    // The row is looked up again from the point instead of reusing index, because an OnCheckClick
    // handler may have changed the items by now.
    int at = AnchorAt(X, Y, anchor);
    if (anchor.empty())
        return;
    // Web and mail links open through the desktop; the link service refuses anything else, so a
    // file:// target opens nothing.
    if (anchor.find("://") != std::string::npos || anchor.find("mailto:") != std::string::npos)
        OpenLink(anchor);
    else if (OnAnchorClick)
        OnAnchorClick(this, at, anchor);
}

void THTMLCheckList::ToggleClickCheck(int Index) {
    if (!GetItemEnabled(Index))
        return;
    // With AllowGrayed a click goes from unchecked to grayed to checked and back to unchecked.
    // Without it grayed is left out, though a row already set to grayed still moves on to checked.
    TCheckState next = csUnchecked;
    switch (GetState(Index)) {
    case csUnchecked:
        next = FAllowGrayed ? csGrayed : csChecked;
        break;
    case csGrayed:
        next = csChecked;
        break;
    case csChecked:
        next = csUnchecked;
        break;
    }
    // The state is stored before the event, so a handler reads the new one.
    SetState(Index, next);
    ClickCheck();
}

void THTMLCheckList::ClickCheck() {
    if (OnCheckClick)
        OnCheckClick(this);
}

int THTMLCheckList::AnchorAt(int X, int Y, std::string& Anchor) {
    // Emptied first, so that callers can tell from the text alone whether a link was hit,
    // whichever way this returns.
    Anchor.clear();
    int index = ItemAtPos(TPoint(X, Y), true);
    if (index < 0 || index >= Count() || !HandleAllocated())
        return -1;
    TRect r = TextRect(index, ItemRect(index));
    TMarkupOptions o = MarkupOptions();
    // Has the markup laid out without painting it, to learn which link lies at X and Y.
    o.NoDraw = true;
    o.X = X;
    o.Y = Y;
    TMarkupResult result;
    // The same font that Paint starts each row with; with another one the text would be measured
    // differently and links would be found in the wrong place.
    Canvas()->Font()->Assign(Font());
    if (!DrawMarkupText(*Canvas(), FItems->Get(index), r, o, result))
        return -1;
    Anchor = result.LinkTarget;
    return index;
}

void THTMLCheckList::LeaveAnchor() {
    Application->CancelHint();
    SetCursor(FOldCursor);
    // The link is taken out of FAnchor before the event, so a handler already finds the list
    // without a current link.
    std::string old = std::move(FAnchor);
    FAnchor.clear();
    if (OnAnchorExit)
        OnAnchorExit(this, -1, old);
}

void THTMLCheckList::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomListBox::MouseMove(Shift, X, Y);
    if (FItemHint) {
        int index = ItemAtPos(TPoint(X, Y), true);
        // Moving to another row withdraws the hint of the row before, and -1 for no row counts as
        // a change too.
        if (index != FLastHintItem) {
            Application->CancelHint();
            FLastHintItem = index;
        }
    }
    std::string anchor;
    int index = AnchorAt(X, Y, anchor);
    if (!anchor.empty()) {
        // Further moves over the same link do nothing. Going straight from one link to another
        // raises the exit event for the old one first, then the enter event for the new one.
        if (anchor != FAnchor) {
            if (!FAnchor.empty()) {
                Application->CancelHint();
                if (OnAnchorExit)
                    OnAnchorExit(this, index, FAnchor);
            }
            // The cursor is remembered only when it is not the hand yet. On a move from link to
            // link it would otherwise save the hand itself, and the former cursor would be lost.
            if (Cursor() != crHandPoint) {
                FOldCursor = Cursor();
                SetCursor(crHandPoint);
            }
            FAnchor = anchor;
            if (OnAnchorEnter)
                OnAnchorEnter(this, index, anchor);
        }
    } else if (Cursor() == crHandPoint && !FAnchor.empty()) {
        LeaveAnchor();
    }
}

void THTMLCheckList::DoExit() {
    // Losing the focus while the mouse is over a link puts the former cursor back.
    if (Cursor() == crHandPoint)
        SetCursor(FOldCursor);
    TCustomListBox::DoExit();
}

void THTMLCheckList::WndProc(TMessage& Message) {
    if (Message.Msg == CM_HINTSHOW) {
        auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
        std::string anchor;
        // With AnchorHint off the link text stays empty, so the row's own hint gets its turn
        // below.
        int anchorItem = FAnchorHint ? AnchorAt(info->CursorPos.X, info->CursorPos.Y, anchor) : -1;
        if (!anchor.empty()) {
            if (OnAnchorHint)
                OnAnchorHint(this, anchorItem, anchor);
            info->HintStr = anchor;
            info->HintPos = ClientToScreen(TPoint(info->CursorPos.X + 10, info->CursorPos.Y - 10));
            // A rectangle of one pixel ties the hint to this very point, while a row's hint
            // further down covers the whole row.
            info->CursorRect =
                TRect(info->CursorPos.X, info->CursorPos.Y, info->CursorPos.X + 1, info->CursorPos.Y + 1);
        } else if (FItemHint) {
            int index = ItemAtPos(info->CursorPos, true);
            if (index >= 0) {
                TRect r = ItemRect(index);
                info->HintStr = FHTMLHint ? FItems->Get(index) : StripMarkupText(FItems->Get(index));
                info->HintPos = ClientToScreen(TPoint(r.Left + CheckAreaWidth(index), r.Top));
                info->CursorRect = r;
            }
        }
        Message.Result = 0;
        // The hint request is fully answered here and does not reach the base class.
        return;
    }
    TCustomListBox::WndProc(Message);
}

void THTMLCheckList::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomListBox::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    // Images and container are held by plain pointers, so they must be dropped when their
    // component goes; painting passes both on.
    if (AComponent == FImages)
        FImages = nullptr;
    if (AComponent == FPictureContainer)
        FPictureContainer = nullptr;
}

// ---- Properties ----

void THTMLCheckList::SetImages(TCustomImageList* Value) {
    // The old component is released before the new one is registered. In this order, setting the
    // same component again still ends with the notification in place.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    Invalidate();
}

void THTMLCheckList::SetPictureContainer(TPictureContainer* Value) {
    if (FPictureContainer)
        FPictureContainer->RemoveFreeNotification(this);
    FPictureContainer = Value;
    if (FPictureContainer)
        FPictureContainer->FreeNotification(this);
    Invalidate();
}

void THTMLCheckList::SetLineSpacing(int Value) {
    FLineSpacing = Value;
    Invalidate();
}

void THTMLCheckList::SetSelectionColors(TGradientStyle* Value) {
    // The list keeps its own gradient object, with its OnChange handler, and takes over the
    // settings from Value.
    FSelectionColors->Assign(Value);
    Invalidate();
}

void THTMLCheckList::SelectionColorsChanged(TObject*) {
    Invalidate();
}

void THTMLCheckList::SetSelectionFontColor(TColor Value) {
    FSelectionFontColor = Value;
    Invalidate();
}

void THTMLCheckList::SetShadowColor(TColor Value) {
    FShadowColor = Value;
    Invalidate();
}

void THTMLCheckList::SetShadowOffset(int Value) {
    FShadowOffset = Value;
    Invalidate();
}

void THTMLCheckList::SetShowSelection(bool Value) {
    FShowSelection = Value;
    Invalidate();
}

void THTMLCheckList::SetShowFocus(bool Value) {
    FShowFocus = Value;
    Invalidate();
}

void THTMLCheckList::SetURLColor(TColor Value) {
    FURLColor = Value;
    Invalidate();
}

void THTMLCheckList::SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
}

void THTMLCheckList::SetDuplicates(bool Value) {
    if (FDuplicates == Value)
        return;
    FDuplicates = Value;
    if (!Value) {
        FItems->BeginUpdate();
        // The guard ends the update even if something throws. Wrappers that lose their last row in
        // between are kept until then.
        ScopeGuard endUpdate([&] { FItems->EndUpdate(); });
        std::unordered_set<std::string> seen;
        std::vector<int> repeated;
        for (int i = 0; i < Count(); ++i) {
            // The insert fails for a text already seen in any letter case, so the first of its
            // kind stays. "One", "ONE", "Two", "one" hides rows 1 and 3.
            if (!seen.insert(UpperCase(FItems->Get(i))).second) {
                // Level and data are read now, while the row still has its wrapper. Rows are just
                // noted here, so the indexes stay valid throughout the loop.
                FHidden.push_back({FItems->Get(i), GetLevel(i), GetItemData(i)});
                repeated.push_back(i);
            }
        }
        // In one pass: the rows that stay move once, however many go before them.
        FItems->DeleteRows(repeated);
        return;
    }
    // The hidden rows are taken out of the field before any is added, so hiding duplicates later
    // starts from an empty list.
    std::vector<THidden> hidden = std::move(FHidden);
    FHidden.clear();
    for (const THidden& h : hidden) {
        // Rows come back through Add and not at their former places, so level and data are set at
        // the index it returns. Values of 0 make no wrapper.
        int i = FItems->Add(h.Text);
        SetLevel(i, h.Level);
        SetItemData(i, h.Data);
    }
}

void THTMLCheckList::ApplyStyle(TKVXStyle Style) {
    struct TLook {
        TColor Border, From, To, MirrorFrom, MirrorTo, Font;
    };
    // A ColorTo of clNone makes DrawItem paint a plain band without a gradient; this look and the
    // system one rely on that.
    constexpr TLook office2003{clNone, 0xC2EEFF, clNone, clNone, clNone, 0};
    constexpr TLook office2007{0xC0C0C0, 0xEBFDFF, 0xABEBFF, 0x69D6FF, 0x96E4FF, 0};
    constexpr TLook system{clNone, clHighlight, clNone, clNone, clNone, clHighlightText};
    // Also the look of a style that the switch does not list.
    TLook look = system;
    switch (Style) {
    case tsOffice2003Blue:
    case tsOffice2003Silver:
    case tsOffice2003Olive:
    case tsOffice2003Classic:
        look = office2003;
        break;
    case tsOffice2007Luna:
    case tsOffice2007Obsidian:
    case tsOffice2007Silver:
        look = office2007;
        break;
    case tsWindowsXP:
    case tsWhidbey:
        look = system;
        break;
    case tsCustom:
        // A custom style leaves the colors as they are set.
        return;
    }
    FSelectionColors->SetBorderColor(look.Border);
    FSelectionColors->SetColorFrom(look.From);
    FSelectionColors->SetColorTo(look.To);
    FSelectionColors->SetColorMirrorFrom(look.MirrorFrom);
    FSelectionColors->SetColorMirrorTo(look.MirrorTo);
    SetSelectionFontColor(look.Font);
}

} // namespace ui
