/*
 * Implements a tabbed container of sheets, one of them active, and works out the geometry of the
 * tab row afresh each time it is needed. TabRow is the common source for painting, hit testing and
 * scrolling, so the three agree on where a tab lies. SetActivePage switches silently, while
 * ChangeActivePage, which the mouse and the keys go through, asks OnChanging first and raises
 * OnChange after. Sheet and control point at each other, so inserting, removing and destroying a
 * sheet must keep both sides in step. Tab indices count only sheets with a visible tab, page
 * indices count all of them. A variant driven by a string list keeps one sheet per string, and the
 * helpers at the end bring a field's pages to the front before focusing it.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"

namespace plat {

PLAT_CLASS_INFO_CREATABLE(TTabSheet, TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TPageControl, TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TTabControl, TPageControl)

namespace {
// The order has to follow the enum's values; the assert below checks only the number of names.
const char* const kTabPositionNames[] = {"tpTop", "tpBottom", "tpLeft", "tpRight"};
static_assert(std::size(kTabPositionNames) == tpRight + 1);
struct TPageControlRegistrar {
    TPageControlRegistrar() {
        RegisterClasses(
            {&TTabSheet::StaticClass(), &TPageControl::StaticClass(), &TTabControl::StaticClass()});
    }
} pageControlRegistrar;
// The border between the frame and the sheets.
constexpr int kSheetMargin = 4;

int MeasureText(TFont* Font, const std::string& Text) {
    return MeasuringCanvas(Font).TextWidth(Text);
}
// A capital and a letter with a descender stand for any caption, so the tab height does not depend
// on the texts.
int MeasureHeight(TFont* Font) {
    return MeasuringCanvas(Font).TextHeight("Wg");
}
} // namespace

PLAT_PROPERTIES(TTabSheet) {
    props.String("Caption", &TTabSheet::Caption, &TTabSheet::SetCaption);
    props.Boolean("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible, true);
    props.Integer("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex, -1);
    props.Event("OnShow", &TTabSheet::OnShow);
    props.Event("OnHide", &TTabSheet::OnHide);
}

PLAT_PROPERTIES(TPageControl) {
    props.Component("ActivePage", &TPageControl::ActivePage, &TPageControl::SetActivePage);
    props.Enum("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition, kTabPositionNames,
               tpTop);
    props.Boolean("HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack, false);
    props.Boolean("MultiLine", &TPageControl::MultiLine, &TPageControl::SetMultiLine, false);
    props.Integer("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight, 0);
    props.Integer("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth, 0);
    props.Boolean("TabStop", &TPageControl::TabStop, &TPageControl::SetTabStop, true);
    props.Event("OnChange", &TPageControl::OnChange);
    props.Event("OnChanging", &TPageControl::OnChanging);
}

PLAT_PROPERTIES(TTabControl) {
    props.Object("Tabs", &TTabControl::Tabs, &TTabControl::SetTabs);
}

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle |= csAcceptsControls;
    FColor = clBtnFace;
    // A sheet starts hidden; the page control shows it when it becomes the active one.
    FVisible = false;
    SetBounds(0, 0, 100, 100);
}

TTabSheet::~TTabSheet() {
    // When BeforeDestruction has run already, FPageControl is null and the page is not removed a
    // second time.
    TTabSheet::BeforeDestruction();
}

void TTabSheet::BeforeDestruction() {
    // At the delete: a sheet deleted while at work is destroyed later, when its page control may be gone.
    if (FPageControl) {
        FPageControl->RemovePage(this);
        FPageControl = nullptr;
    }
    TCustomControl::BeforeDestruction();
}

// A page control as the new parent goes through SetPageControl, which does the parenting itself;
// any other parent, null included, first takes the sheet out of its page control. While
// FSettingParent is set, both are skipped and the call goes straight to the base class, so a
// nested call cannot start the move over.
void TTabSheet::SetParent(TWinControl* AParent) {
    // Parenting a sheet to a page control (as a layout does) makes it one of its pages.
    if (!FSettingParent) {
        if (auto* pc = dynamic_cast<TPageControl*>(AParent)) {
            SetPageControl(pc);
            return;
        }
        if (FPageControl && AParent != FPageControl) {
            FPageControl->RemovePage(this);
            FPageControl = nullptr;
        }
    }
    TCustomControl::SetParent(AParent);
}

// The order matters. The sheet leaves the old list while FPageControl still names the old control,
// because RemovePage looks for a successor from the sheet's PageIndex. FPageControl names the new
// control before InsertPage, because SetActivePage ignores a page that belongs to another one.
void TTabSheet::SetPageControl(TPageControl* Value) {
    if (Value == FPageControl)
        return;
    if (FPageControl)
        FPageControl->RemovePage(this);
    FPageControl = Value;
    FSettingParent = true;
    TCustomControl::SetParent(Value);
    FSettingParent = false;
    if (Value)
        Value->InsertPage(this);
}

// Answers -1 without a page control. A sheet that names a control but is not in its list yet gets
// the page count, since the search then stops at the end.
int TTabSheet::PageIndex() const {
    if (!FPageControl)
        return -1;
    auto& p = FPageControl->FPages;
    return static_cast<int>(std::find(p.begin(), p.end(), this) - p.begin());
}

// The index is the sheet's place after the move, clamped to the list. With pages A, B, C, moving A
// to 1 erases it and inserts it at 1, which gives B, A, C. The active page is held by pointer, so
// the selection goes along with its sheet.
void TTabSheet::SetPageIndex(int Value) {
    if (!FPageControl)
        return;
    auto& p = FPageControl->FPages;
    int cur = PageIndex();
    Value = std::clamp(Value, 0, static_cast<int>(p.size()) - 1);
    if (cur == Value)
        return;
    p.erase(p.begin() + cur);
    p.insert(p.begin() + Value, this);
    FPageControl->Invalidate();
}

// With A, a B whose tab is hidden, and C, the sheet C has page index 2 but tab index 1, and B
// answers -1.
int TTabSheet::TabIndex() const {
    if (!FPageControl || !FTabVisible)
        return -1;
    auto tabs = FPageControl->VisibleTabs();
    return static_cast<int>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

// Hides or shows the tab, not the sheet: an active page stays active, only its TabIndex becomes
// -1. The layout is redone because the remaining tabs decide how much room the strip takes.
void TTabSheet::SetTabVisible(bool Value) {
    if (Value == FTabVisible)
        return;
    FTabVisible = Value;
    if (FPageControl) {
        FPageControl->LayoutPages();
        FPageControl->Invalidate();
    }
}

void TTabSheet::SetImageIndex(int Value) {
    FImageIndex = Value;
    if (FPageControl)
        FPageControl->Invalidate();
}

void TTabSheet::SetHighlighted(bool Value) {
    if (FHighlighted == Value)
        return;
    FHighlighted = Value;
    if (FPageControl)
        FPageControl->Invalidate();
}

void TTabSheet::Paint() {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

void TTabSheet::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_TEXTCHANGED && FPageControl) {
        // A longer caption can need another line of tabs, or scroll the row.
        FPageControl->LayoutPages();
        FPageControl->Invalidate();
    }
    // The base class handles the message before either event runs, and the return keeps it from
    // getting the message again below.
    if (Message.Msg == CM_SHOWINGCHANGED) {
        TCustomControl::Dispatch(Message);
        if (Showing() && OnShow)
            OnShow(this);
        else if (!Showing() && OnHide)
            OnHide(this);
        return;
    }
    TCustomControl::Dispatch(Message);
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle |= csAcceptsControls | csOpaque;
    FColor = clBtnFace;
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

// The base class destructors run after this body. A sheet destroyed then or later would otherwise
// call RemovePage on a control whose page list is gone.
TPageControl::~TPageControl() {
    for (TTabSheet* p : FPages)
        p->FPageControl = nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page) {
    FPages.push_back(Page);
    Page->FreeNotification(this);
    // The first page becomes active at once, except while loading: then the choice is left to the
    // ActivePage property, and Loaded falls back to the first page.
    if (!FActivePage && !(ComponentState() & csLoading))
        SetActivePage(Page);
    else
        Page->SetVisible(Page == FActivePage && ShowsSheets());
    LayoutPages();
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* Page) {
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    if (it == FPages.end())
        return;
    // The successor is looked for while the page is still in the list, since the search starts
    // from its index. Removing C from A, B, C wraps round to A. The search comes back to the page
    // itself when no other tab is visible, and then nothing follows it.
    TTabSheet* next = nullptr;
    if (Page == FActivePage) {
        next = FindNextPage(Page, true, true);
        if (next == Page)
            next = nullptr;
    }
    FPages.erase(it);
    Page->RemoveFreeNotification(this);
    if (Page == FActivePage) {
        // Cleared first, so that SetActivePage does not treat the leaving page as the old one,
        // hiding it and moving the focus off it. A control under destruction selects no successor.
        FActivePage = nullptr;
        if (!(ComponentState() & csDestroying))
            SetActivePage(next);
    }
    Invalidate();
}

// A sheet that went through TTabSheet::BeforeDestruction is out of the list by now and is not
// found, so it is not removed twice. Other components that announce their end are passed over the
// same way.
void TPageControl::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove) {
        auto it = std::find(FPages.begin(), FPages.end(), AComponent);
        if (it != FPages.end())
            RemovePage(*it);
    }
}

void TPageControl::Loaded() {
    TCustomControl::Loaded();
    // The first page is taken even if its tab is hidden.
    if (!FActivePage && !FPages.empty())
        SetActivePage(FPages.front());
    // Every sheet is brought in line with the selection, whatever visibility loading left it with.
    for (TTabSheet* p : FPages)
        p->SetVisible(p == FActivePage && ShowsSheets());
    LayoutPages();
}

// Null deselects, and a page of another control is ignored.
void TPageControl::SetActivePage(TTabSheet* Page) {
    if (Page && Page->FPageControl != this)
        return;
    if (Page == FActivePage)
        return;
    TTabSheet* old = FActivePage;
    FActivePage = Page;
    // The new sheet is placed and shown before the old one is hidden, so the area is not left
    // without a sheet in between. Where ShowsSheets() is false only the selection moves.
    if (Page && ShowsSheets()) {
        LayoutPages();
        Page->SetVisible(true);
        Page->BringToFront();
    }
    if (old)
        old->SetVisible(false);
    // The focus must not stay in a hidden sheet.
    if (old && Page) {
        // The active control may be the old sheet itself or anything nested in it. It passes to
        // this control, or to none when this control cannot take the focus.
        if (TCustomForm* form = GetParentForm(this)) {
            TWinControl* active = form->ActiveControl();
            if (active && (active == old || old->ContainsControl(active)))
                form->SetActiveControl(this->CanFocus() ? this : nullptr);
        }
    }
    // Whoever selects it, keyboard or code, the selected tab shows.
    ScrollTabIntoView(TabIndex());
    Invalidate();
}

int TPageControl::ActivePageIndex() const {
    return FActivePage ? FActivePage->PageIndex() : -1;
}

// An index out of range, -1 included, deselects; it is not clamped.
void TPageControl::SetActivePageIndex(int Value) {
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[Value] : nullptr);
}

void TPageControl::SetTabPosition(TTabPosition Value) {
    if (Value == FTabPosition)
        return;
    FTabPosition = Value;
    LayoutPages();
    Invalidate();
}

// Zero, which negative values become too, means measured: TabLineHeight then goes by the font.
// SetTabWidth works the same way with CaptionWidth.
void TPageControl::SetTabHeight(int Value) {
    FTabHeight = std::max(0, Value);
    LayoutPages();
    Invalidate();
}

void TPageControl::SetTabWidth(int Value) {
    FTabWidth = std::max(0, Value);
    LayoutPages();
    Invalidate();
}

void TPageControl::SetMultiLine(bool Value) {
    if (Value == FMultiLine)
        return;
    FMultiLine = Value;
    LayoutPages();
    Invalidate();
}

std::vector<TTabSheet*> TPageControl::VisibleTabs() const {
    std::vector<TTabSheet*> v;
    for (TTabSheet* p : FPages)
        if (p->FTabVisible)
            v.push_back(p);
    return v;
}

int TPageControl::TabIndex() const {
    return FActivePage ? FActivePage->TabIndex() : -1;
}

// The inverse of TTabSheet::TabIndex; null for an index that no visible tab has.
TTabSheet* TPageControl::PageOfTab(int TabIndex) const {
    auto tabs = VisibleTabs();
    return TabIndex >= 0 && TabIndex < static_cast<int>(tabs.size()) ? tabs[TabIndex] : nullptr;
}

int TPageControl::TabLineHeight() const {
    return FTabHeight > 0 ? FTabHeight : MeasureHeight(Font()) + 6;
}

// Has the order and length of VisibleTabs, so an index into the result is a tab index.
std::vector<int> TPageControl::TabWidths() const {
    std::vector<int> widths;
    for (const TTabSheet* p : FPages)
        if (p->FTabVisible)
            widths.push_back(CaptionWidth(p));
    return widths;
}

std::vector<int> TPageControl::TabLines(const std::vector<int>& Widths) const {
    // Each line takes tabs while they fit, and at least one.
    const int room = ClientWidth() - 4;
    std::vector<int> line(Widths.size());
    int current = 0, used = 0;
    for (size_t i = 0; i < Widths.size(); ++i) {
        if (used > 0 && used + Widths[i] > room) {
            ++current;
            used = 0;
        }
        line[i] = current;
        used += Widths[i];
    }
    return line;
}

int TPageControl::TabStripSize() const {
    const std::vector<int> widths = TabWidths();
    return TabStripSize(widths, FMultiLine ? TabLines(widths) : std::vector<int>());
}

// Measured across the strip: its width at the left or right, where the widest tab decides and
// Lines is not used, and its height at the top or bottom. Line numbers rise along the tabs, so the
// last one plus one is their count: three lines of 19 pixels take 3 * 19 + 2 = 59. Without tabs
// the strip takes nothing and the sheets get the whole area.
int TPageControl::TabStripSize(const std::vector<int>& Widths, const std::vector<int>& Lines) const {
    if (Widths.empty())
        return 0;
    if (FTabPosition == tpLeft || FTabPosition == tpRight)
        return *std::max_element(Widths.begin(), Widths.end()) + 2;
    const int lines = Lines.empty() ? 1 : Lines.back() + 1;
    return lines * TabLineHeight() + 2;
}

int TPageControl::CaptionWidth(const TTabSheet* Page) const {
    if (FTabWidth > 0)
        return FTabWidth;
    const std::string& text = Page->Caption();
    std::string shown;
    // An ampersand marks the access key and is not drawn, so it is not measured either: &File
    // counts as File, and A && B as A & B. One at the very end has nothing to mark and is kept.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            shown += text[++i];
            continue;
        }
        shown += text[i];
    }
    return MeasureText(Font(), shown) + 12;
}

// Places the visible tabs in client coordinates, as a column, as several stretched lines or as a
// single row that can scroll. Tabs scrolled out to the left stay in the list with rectangles
// beyond the edge, so a position in Tabs is still the tab index.
TPageControl::TTabRow TPageControl::TabRow() const {
    TTabRow row;
    const std::vector<int> widths = TabWidths();
    const int n = static_cast<int>(widths.size());
    if (n == 0)
        return row;
    const TRect c = ClientRect();
    const std::vector<int> line = FMultiLine ? TabLines(widths) : std::vector<int>(n, 0);
    const int strip = TabStripSize(widths, line);
    const int h = TabLineHeight();
    row.Tabs.reserve(n);
    // Tabs at the side are stacked from 2 pixels down and share the strip's width: with a line
    // height of 19 the second one spans 21 to 40. MultiLine changes nothing here.
    if (FTabPosition == tpLeft || FTabPosition == tpRight) {
        for (int i = 0; i < n; ++i) {
            const int top = 2 + i * h;
            row.Tabs.push_back(FTabPosition == tpLeft ? TRect(0, top, strip, top + h)
                                                      : TRect(c.Right - strip, top, c.Right, top + h));
        }
        return row;
    }
    const int lines = line.back() + 1;
    if (lines > 1) {
        // Every line is stretched to the full width, and the line of the selected tab lies next to the
        // sheets, the others following it round in their order.
        const int active = TabIndex();
        const int activeLine = active >= 0 ? line[active] : 0;
        for (int first = 0; first < n;) {
            int last = first, used = 0;
            for (; last < n && line[last] == line[first]; ++last)
                used += widths[last];
            const int count = last - first;
            const int extra = std::max(0, c.Width() - 4 - used);
            const int fromSheets = (activeLine - line[first] + lines) % lines;
            const int top =
                FTabPosition == tpTop ? 2 + (lines - 1 - fromSheets) * h : c.Bottom - strip + fromSheets * h;
            int x = 2;
            for (int i = first; i < last; ++i) {
                const int k = i - first;
                // The spare pixels are shared out as differences of rounded-down sums, so that
                // none is lost: 10 over three tabs gives 3, 3 and 4, and the line ends exactly at
                // the right margin.
                const int w = widths[i] + extra * (k + 1) / count - extra * k / count;
                row.Tabs.push_back(TRect(x, top, x + w, top + h));
                x += w;
            }
            first = last;
        }
        return row;
    }
    int total = 0;
    for (int w : widths)
        total += w;
    const int top = FTabPosition == tpTop ? 2 : c.Bottom - strip;
    const int bottom = FTabPosition == tpTop ? strip : c.Bottom - 2;
    // With MultiLine set, this point is reached only when one line holds all tabs, and that line
    // does not scroll.
    if (total > c.Width() - 4 && !FMultiLine) {
        // Two square buttons, as high as a tab less its edges, end the row.
        const int side = std::max(1, strip - 4);
        const int arrowsTop = FTabPosition == tpTop ? 2 : c.Bottom - 2 - side;
        row.Arrows = TRect(c.Right - 2 - 2 * side, arrowsTop, c.Right - 2, arrowsTop + side);
        const int room = row.Arrows.Left - 2;
        int rest = total;
        // LastFirst becomes the earliest tab from which the rest fits before the arrows, which is
        // as far as the row may scroll. With widths 100, 80, 60, 90 and a room of 200, the total
        // of 330 falls to 230 and then to 150, so it is 2. The last tab is not dropped, even if it
        // is too wide by itself.
        while (row.LastFirst < n - 1 && rest > room)
            rest -= widths[row.LastFirst++];
        // FFirstTab is only a wish and is clamped each time, so removed tabs or a wider control
        // cannot leave the row scrolled too far.
        row.First = std::clamp(FFirstTab, 0, row.LastFirst);
    }
    int x = 2;
    // Starting left of the margin puts the tab First exactly at 2: with widths 100 and 80 and
    // First 1, x starts at -98, and the first tab ends where the second begins.
    for (int i = 0; i < row.First; ++i)
        x -= widths[i];
    for (int i = 0; i < n; ++i) {
        row.Tabs.push_back(TRect(x, top, x + widths[i], bottom));
        x += widths[i];
    }
    return row;
}

TRect TPageControl::TabRect(int TabIndex) const {
    TTabRow row = TabRow();
    return TabIndex >= 0 && TabIndex < static_cast<int>(row.Tabs.size()) ? row.Tabs[TabIndex] : TRect();
}

TRect TPageControl::ScrollArrowsRect() const {
    return TabRow().Arrows;
}

// Counts from the clamped row.First instead of FFirstTab, so a stored value beyond the end does
// not swallow a step. The hot tab is forgotten because the tabs move away under a pointer that
// stands still.
void TPageControl::ScrollTabs(int Delta) {
    const TTabRow row = TabRow();
    const int first = std::clamp(row.First + Delta, 0, row.LastFirst);
    if (first == row.First)
        return;
    FFirstTab = first;
    FHotTab = -1;
    Invalidate();
}

// Scrolls no further than needed: a tab left of the row's start becomes the first one, and a tab
// reaching under the arrows moves the row on until its right edge clears them or it is the first
// itself. With widths 100, 80, 60, 90 and the arrows at 202, tab 2 ends at 242; dropping the first
// tab brings that to 142, so the row starts at tab 1.
void TPageControl::ScrollTabIntoView(int TabIndex) {
    const TTabRow row = TabRow();
    if (row.Arrows.IsEmpty() || TabIndex < 0 || TabIndex >= static_cast<int>(row.Tabs.size()))
        return;
    int first = std::min(row.First, TabIndex);
    int right = row.Tabs[TabIndex].Right;
    while (first < TabIndex && right > row.Arrows.Left) {
        right -= row.Tabs[first].Width();
        ++first;
    }
    if (first == row.First)
        return;
    FFirstTab = first;
    Invalidate();
}

int TPageControl::IndexOfTabAt(int X, int Y) const {
    const TTabRow row = TabRow();
    const TPoint p(X, Y);
    // Tabs under the arrows or scrolled out to the left are not there to click.
    if (!row.Arrows.IsEmpty() && (X >= row.Arrows.Left || X < 0))
        return -1;
    // The selected tab stands out over its neighbours, so it is found first.
    const int active = TabIndex();
    // This also fails for -1, when no tab is selected, and for a selected tab scrolled out to the
    // left.
    if (active >= row.First) {
        TRect r = row.Tabs[active];
        InflateRect(r, 2, 2);
        if (r.Contains(p))
            return active;
    }
    for (int i = row.First; i < static_cast<int>(row.Tabs.size()); ++i)
        if (row.Tabs[i].Contains(p))
            return i;
    return -1;
}

// The frame is painted round this rectangle; the sheets lie inside it by the margin that
// AdjustClientRect takes off.
TRect TPageControl::DisplayRect() const {
    TRect r = ClientRect();
    int s = TabStripSize();
    switch (FTabPosition) {
    case tpTop:
        r.Top += s;
        break;
    case tpBottom:
        r.Bottom -= s;
        break;
    case tpLeft:
        r.Left += s;
        break;
    case tpRight:
        r.Right -= s;
        break;
    }
    return r;
}

// The rectangle passed in is replaced, not adjusted, so LayoutPages can hand over an empty one.
void TPageControl::AdjustClientRect(TRect& Rect) const {
    Rect = DisplayRect();
    InflateRect(Rect, -kSheetMargin, -kSheetMargin);
}

// Has to run after whatever changes the strip's size, such as captions, font or tab position.
// Hidden sheets get the same bounds as the active one, and a control smaller than its strip and
// margins gives them size zero, not a negative one.
void TPageControl::LayoutPages() {
    TRect r;
    AdjustClientRect(r);
    for (TTabSheet* p : FPages)
        p->SetBounds(r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height()));
    ScrollTabIntoView(TabIndex());
}

void TPageControl::Resize() {
    LayoutPages();
    TCustomControl::Resize();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const {
    int n = PageCount();
    if (n == 0)
        return nullptr;
    int start = Current ? Current->PageIndex() : -1;
    // Without a current page the start is chosen so that the first step lands on an end: with
    // three pages, forward goes from 2 to 0 and backward from 0 to 2.
    if (start < 0)
        start = GoForward ? n - 1 : 0;
    int i = start;
    // The n steps visit every page and reach the starting one last, so Current itself is the
    // answer when no other page qualifies. Callers have to compare for that.
    for (int k = 0; k < n; ++k) {
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        if (!CheckTabVisible || FPages[i]->FTabVisible)
            return FPages[i];
    }
    return nullptr;
}

bool TPageControl::CanChange() {
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TPageControl::Change() {
    if (OnChange)
        OnChange(this);
}

// Null and the page already active are turned away before OnChanging is asked, so its handler is
// not bothered when there is nothing to change.
bool TPageControl::ChangeActivePage(TTabSheet* Page) {
    if (!Page || Page == FActivePage || !CanChange())
        return false;
    SetActivePage(Page);
    Change();
    return true;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
    TTabSheet* p = FindNextPage(FActivePage, GoForward, CheckTabVisible);
    if (p && p != FActivePage)
        ChangeActivePage(p);
}

void TPageControl::DrawFrame(TCanvas& Canvas, const TRect& Display) {
    TRect r = Display;
    DrawEdge(*Canvas.Handle(), r, EDGE_RAISED, BF_RECT | BF_SOFT);
}

void TPageControl::DrawTab(TCanvas& Canvas, int TabIndex, TRect Rect, bool Active, bool Hot) {
    TDeviceContext& dc = *Canvas.Handle();
    TRect r = Rect;
    if (Active)
        InflateRect(r, 2, 0);
    // The side towards the sheets gets no edge, so the tab is open there.
    uint32_t sides = FTabPosition == tpTop      ? BF_LEFT | BF_TOP | BF_RIGHT
                     : FTabPosition == tpBottom ? BF_LEFT | BF_BOTTOM | BF_RIGHT
                     : FTabPosition == tpLeft   ? BF_LEFT | BF_TOP | BF_BOTTOM
                                                : BF_RIGHT | BF_TOP | BF_BOTTOM;
    if (Active) {
        // The active tab stands out and joins the page below it.
        switch (FTabPosition) {
        // An unselected tab ends where the frame begins. The extra pixel inwards covers the
        // frame's outer line under the selected tab, which is why Paint draws the frame first; the
        // other positions do the same on their own side.
        case tpTop:
            r.Top -= 2;
            r.Bottom += 1;
            break;
        case tpBottom:
            r.Bottom += 2;
            r.Top -= 1;
            break;
        case tpLeft:
            r.Left -= 2;
            r.Right += 1;
            break;
        case tpRight:
            r.Right += 2;
            r.Left -= 1;
            break;
        }
    }
    TTabSheet* p = PageOfTab(TabIndex);
    const bool highlighted = p != nullptr && p->Highlighted();
    Canvas.Brush()->SetColor(highlighted ? clHighlight : Color());
    Canvas.FillRect(r);
    TRect edge = r;
    DrawEdge(dc, edge, EDGE_RAISED, sides | BF_SOFT);
    Canvas.Font()->Assign(Font());
    // The colours are set in rising order of precedence, so a disabled control greys its tabs,
    // highlighted ones included.
    if (highlighted)
        Canvas.Font()->SetColor(clHighlightText);
    if (Hot && !Active)
        Canvas.Font()->SetColor(clHotLight);
    if (!Enabled())
        Canvas.Font()->SetColor(clGrayText);
    // The caption is drawn without a background over the fill and the edge. The solid style has to
    // come back afterwards, since the same brush fills the next tab.
    Canvas.Brush()->SetStyle(bsClear);
    TRect t = r;
    if (FTabPosition == tpTop)
        t.Top += Active ? 1 : 2;
    Canvas.TextRect(t, p ? p->Caption() : std::string(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Canvas.Brush()->SetStyle(bsSolid);
    if (Active && Focused()) {
        TRect f = r;
        InflateRect(f, -3, -3);
        Canvas.Brush()->SetColor(Color());
        Canvas.DrawFocusRect(f);
    }
}

// The order makes the overlap: background, frame, the plain tabs, then the selected one over its
// neighbours and the frame. The scroll arrows come last.
void TPageControl::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(ClientRect());
    DrawFrame(*c, DisplayRect());
    const TTabRow row = TabRow();
    const int n = static_cast<int>(row.Tabs.size());
    const int active = TabIndex();
    {
        TDeviceContext& dc = *c->Handle();
        // The clip cuts tabs off where the arrows begin. The guard lifts it at the end of this
        // block, even if drawing raises, and so before the arrows themselves are drawn.
        const int saved = dc.SaveDC();
        ScopeGuard restore([&dc, saved]() noexcept { dc.RestoreDC(saved); });
        if (!row.Arrows.IsEmpty())
            dc.IntersectClipRect(0, 0, row.Arrows.Left, ClientHeight());
        for (int i = row.First; i < n; ++i)
            if (i != active)
                DrawTab(*c, i, row.Tabs[i], false, FHotTrack && i == FHotTab);
        if (active >= row.First)
            DrawTab(*c, active, row.Tabs[active], true, false);
    }
    if (!row.Arrows.IsEmpty())
        DrawScrollArrows(*c, row);
}

void TPageControl::DrawScrollArrows(TCanvas& Canvas, const TTabRow& Row) {
    const int half = Row.Arrows.Width() / 2;
    const TRect halves[] = {
        TRect(Row.Arrows.Left, Row.Arrows.Top, Row.Arrows.Left + half, Row.Arrows.Bottom),
        TRect(Row.Arrows.Left + half, Row.Arrows.Top, Row.Arrows.Right, Row.Arrows.Bottom)};
    // A half is live only while the row can still move its way; otherwise it is drawn inactive,
    // and not pushed even while the button is held on it.
    const bool enabled[] = {Row.First > 0, Row.First < Row.LastFirst};
    for (int i = 0; i < 2; ++i) {
        TRect r = halves[i];
        const uint32_t state = (i == 0 ? uint32_t{DFCS_SCROLLLEFT} : uint32_t{DFCS_SCROLLRIGHT}) |
                               (FPressedArrow == i && enabled[i] ? uint32_t{DFCS_PUSHED} : 0) |
                               (enabled[i] && Enabled() ? 0 : uint32_t{DFCS_INACTIVE});
        DrawFrameControl(*Canvas.Handle(), r, DFC_SCROLL, state);
    }
}

void TPageControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // Without this answer, dialog navigation would take the arrow keys that KeyDown uses to go
        // from tab to tab.
        Message.Result = DLGC_WANTARROWS;
        return;
    case CM_DIALOGKEY:
        // Ctrl+Tab and Ctrl+Shift+Tab turn the pages while the focus is on or inside the control.
        if (Message.WParam == VK_TAB && (KeyDataToShiftState(Message.LParam) & ssCtrl)) {
            TControl* focused = FindControl(GetFocus());
            if (focused == this || (focused && ContainsControl(focused))) {
                SelectNextPage(!(KeyDataToShiftState(Message.LParam) & ssShift));
                // The key counts as handled even when OnChanging refused or there is no other page
                // to go to.
                Message.Result = 1;
                return;
            }
        }
        break;
    case CM_MOUSELEAVE:
        if (FHotTab >= 0) {
            FHotTab = -1;
            Invalidate();
        }
        break;
    case CM_FONTCHANGED:
        // The base class handles the new font first, since the layout measures the tabs with
        // Font().
        TCustomControl::Dispatch(Message);
        LayoutPages();
        Invalidate();
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (const TRect arrows = ScrollArrowsRect(); arrows.Contains(TPoint(X, Y))) {
            // 0 is the left arrow, 1 the right one and -1 none, which MouseUp puts back.
            FPressedArrow = X < arrows.Left + arrows.Width() / 2 ? 0 : 1;
            ScrollTabs(FPressedArrow == 0 ? -1 : 1);
            Invalidate();
        } else if (int i = IndexOfTabAt(X, Y); i >= 0) {
            if (CanFocus() && !Focused())
                SetFocus();
            // A field on the page that refused what was typed as the focus left it took the focus back:
            // its page stays in front, for the correction.
            if (!CanFocus() || Focused())
                ChangeActivePage(PageOfTab(i));
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FPressedArrow >= 0) {
        FPressedArrow = -1;
        Invalidate();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TPageControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (FHotTrack) {
        int i = IndexOfTabAt(X, Y);
        // Redraws only when the pointer passes from one tab to another or off the tabs (-1), not
        // at each move.
        if (i != FHotTab) {
            FHotTab = i;
            Invalidate();
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TPageControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    // The base class goes first, and a key it sets to 0 matches nothing below.
    TCustomControl::KeyDown(Key, Shift);
    bool vertical = FTabPosition == tpLeft || FTabPosition == tpRight;
    if ((!vertical && (Key == VK_LEFT || Key == VK_RIGHT)) ||
        (vertical && (Key == VK_UP || Key == VK_DOWN))) {
        bool forward = Key == VK_RIGHT || Key == VK_DOWN;
        int n = static_cast<int>(VisibleTabs().size());
        // The arrows stop at the ends, where Ctrl+Tab wraps round. With no tab selected the index
        // is -1, so forward reaches tab 0, while backward gives -2 and changes nothing. The key is
        // used up either way.
        int i = TabIndex() + (forward ? 1 : -1);
        if (i >= 0 && i < n)
            ChangeActivePage(PageOfTab(i));
        Key = 0;
    }
}

// ---- TTabControl ----

TTabControl::TTabControl(TComponent* AOwner) : TPageControl(AOwner), FTabs(std::make_unique<TStringList>()) {
    // The list drives the sheets: SetTabs only assigns the strings, and this event brings the
    // sheets into line.
    FTabs->OnChange = [this](TObject*) { TabsChanged(); };
}

TTabControl::~TTabControl() {
    // Cut before the list and the base class go, so that no late change reaches TabsChanged in a
    // control that is partly destroyed.
    FTabs->OnChange = nullptr;
}

void TTabControl::SetTabs(TStrings* Value) {
    FTabs->Assign(*Value);
}

// An index that no tab has deselects, and neither OnChanging nor OnChange is raised.
void TTabControl::SetTabIndex(int Value) {
    SetActivePage(PageOfTab(Value));
}

void TTabControl::TabsChanged() {
    // One hidden sheet per tab carries its caption; the selection stays on its index where it can.
    const int selected = TabIndex();
    // Freeing a sheet takes it out of the page list, which is what ends this loop.
    while (PageCount() > FTabs->Count())
        Pages(PageCount() - 1)->Free();
    while (PageCount() < FTabs->Count())
        (new TTabSheet(nullptr))->SetPageControl(this);
    // Sheets are matched by position only: deleting the first of three strings frees the last
    // sheet and moves the captions down, so a sheet is not tied to one string.
    for (int i = 0; i < FTabs->Count(); ++i)
        Pages(i)->SetCaption(FTabs->Strings(i));
    // With three tabs and the last one selected, removing a string frees the selected sheet, and
    // RemovePage goes round to the first. The old index 2 is then out of range, and that choice
    // stands.
    if (selected >= 0 && selected < PageCount())
        SetTabIndex(selected);
    Invalidate();
}

// Brings a control into view through all the page controls around it and focuses it. The sheets
// are gathered from the inside out but selected from the outside in, so an inner page is opened on
// a page that is already in front. SetActivePage is used, so OnChanging is not asked and cannot
// refuse.
bool FocusOnItsPages(TWinControl* Control) {
    std::vector<TTabSheet*> sheets;
    for (TWinControl* p = Control->Parent(); p != nullptr; p = p->Parent())
        if (auto* sheet = dynamic_cast<TTabSheet*>(p); sheet != nullptr && sheet->PageControl() != nullptr)
            sheets.push_back(sheet);
    // A sheet whose tab is hidden would show with no tab selected, and once the user went on to another
    // tab nothing would lead back to the field: its tab shows again.
    for (auto sheet = sheets.rbegin(); sheet != sheets.rend(); ++sheet) {
        (*sheet)->SetTabVisible(true);
        (*sheet)->PageControl()->SetActivePage(*sheet);
    }
    // Asked only after the pages have been switched, because a control on a hidden sheet cannot
    // take the focus.
    if (!Control->CanFocus())
        return false;
    Control->SetFocus();
    // Asked again, as a handler run by the focus change may have sent the focus elsewhere.
    return Control->Focused();
}

bool ReturnToField(TWinControl* Field) {
    if (!FocusOnItsPages(Field))
        return false;
    // Selecting the whole text lets the next typing replace it.
    if (auto* edit = dynamic_cast<TCustomEdit*>(Field))
        edit->SelectAll();
    return true;
}

} // namespace plat
