/*
 * Holds menus as trees of items, converts shortcuts to and from text, and draws items in the
 * classic look. Each TMenu owns a root item that is not itself shown as an entry; only that root
 * points at the menu, so items find their menu by climbing parents. An item's setters report
 * through TMenuItem::MenuChanged to TMenu::MenuChanged, which tells OnChange, then the listeners,
 * then calls UpdateItems. Parents free their children, while Remove merely detaches them. Key
 * messages enter at TMenu::IsShortCut and end in TMenuItem::Click, which runs the linked action or
 * OnClick.
 */
#include "platform/ui/Menu.h"

#include <algorithm>
#include <cctype>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FrameControls.h"
#include "platform/gfx/TextLayout.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemMetrics.h"

namespace plat {

// ---- Shortcuts -----------------------------------------------------------------------------------------

namespace {

struct TKeyName {
    uint16_t Key;
    const char* Name;
};

// Keys whose names cannot be computed from their code. The table serves both directions, so names
// must differ even when case is ignored, or text would resolve to the lower key code.
const TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},    {VK_TAB, "Tab"},        {VK_RETURN, "Enter"},  {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},  {VK_PRIOR, "PgUp"},     {VK_NEXT, "PgDn"},     {VK_END, "End"},
    {VK_HOME, "Home"},    {VK_LEFT, "Left"},      {VK_UP, "Up"},         {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},    {VK_INSERT, "Ins"},     {VK_DELETE, "Del"},    {VK_MULTIPLY, "Num *"},
    {VK_ADD, "Num +"},    {VK_SUBTRACT, "Num -"}, {VK_DECIMAL, "Num ."}, {VK_DIVIDE, "Num /"},
    {VK_OEM_1, ";"},      {VK_OEM_PLUS, "="},     {VK_OEM_COMMA, ","},   {VK_OEM_MINUS, "-"},
    {VK_OEM_PERIOD, "."}, {VK_OEM_2, "/"},        {VK_OEM_3, "`"},       {VK_OEM_4, "["},
    {VK_OEM_5, "\\"},     {VK_OEM_6, "]"},        {VK_OEM_7, "'"},
};

// Letters, digits, F1 to F24 and the number pad are computed, VK_F1 + 11 giving "F12"; the rest
// come from the table. An empty result means the key has no name, which callers test for.
std::string KeyName(uint16_t key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F1 + 23)
        return std::string("F").append(std::to_string(key - VK_F1 + 1));
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return "Num " + std::to_string(key - VK_NUMPAD0);
    for (const TKeyName& k : kKeyNames)
        if (k.Key == key)
            return k.Name;
    return {};
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    // The length check keeps std::equal inside b. The casts matter because tolower is undefined
    // for negative char values, which bytes above 127 can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

TShortCut ShortCut(uint16_t Key, uint16_t Shift) {
    // The key takes the low byte and the modifier flags are added above it; ShortCutToKey relies
    // on this split to take them apart again.
    TShortCut sc = Key & 0xFF;
    if (Shift & ssShift)
        sc |= scShift;
    if (Shift & ssCtrl)
        sc |= scCtrl;
    if (Shift & ssAlt)
        sc |= scAlt;
    return sc;
}

void ShortCutToKey(TShortCut ShortCut, uint16_t& Key, uint16_t& Shift) {
    Key = ShortCut & 0xFF;
    Shift = 0;
    if (ShortCut & scShift)
        Shift |= ssShift;
    if (ShortCut & scCtrl)
        Shift |= ssCtrl;
    if (ShortCut & scAlt)
        Shift |= ssAlt;
}

std::string ShortCutToText(TShortCut ShortCut) {
    // A key without a name gives empty text even when modifiers are set. The modifier order is
    // fixed, so Ctrl, Shift and S give "Shift+Ctrl+S".
    std::string name = KeyName(ShortCut & 0xFF);
    if (name.empty())
        return {};
    std::string s;
    if (ShortCut & scShift)
        s += "Shift+";
    if (ShortCut & scCtrl)
        s += "Ctrl+";
    if (ShortCut & scAlt)
        s += "Alt+";
    return s + name;
}

TShortCut TextToShortCut(const std::string& Text) {
    std::string rest = Text;
    TShortCut mods = 0;
    // Strips prefixes in whatever order they come, until a full round finds none: "ctrl+shift+s"
    // loses "ctrl+" in the first round and "shift+" in the second, leaving "s".
    for (bool again = true; again;) {
        again = false;
        for (auto [prefix, bit] :
             {std::pair<const char*, TShortCut>{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}}) {
            std::string p = prefix;
            // Strictly longer, so that something remains for the key; a bare "Ctrl+" is left whole
            // and ends as scNone.
            if (rest.size() > p.size() && EqualNoCase(rest.substr(0, p.size()), p)) {
                mods |= bit;
                rest = rest.substr(p.size());
                again = true;
            }
        }
    }
    // Tries each key code through KeyName, which makes this the inverse of ShortCutToText without
    // a second table.
    for (uint16_t key = 1; key < 256; ++key) {
        std::string n = KeyName(key);
        if (!n.empty() && EqualNoCase(n, rest))
            return static_cast<TShortCut>(mods | key);
    }
    return scNone;
}

std::string EscapeHotkeys(const std::string& Text) {
    // Doubles each ampersand so that it shows as a character instead of marking a hotkey: "R&D"
    // becomes "R&&D".
    std::string s;
    s.reserve(Text.size());
    for (char c : Text) {
        if (c == '&')
            s += '&';
        s += c;
    }
    return s;
}

std::string StripHotkey(const std::string& Caption) {
    // Undoes both uses of the ampersand: "&File" becomes "File" and "A && B" becomes "A & B". A
    // single one at the end is dropped.
    std::string s;
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&') {
            if (i + 1 < Caption.size() && Caption[i + 1] == '&')
                s += '&', ++i;
            continue;
        }
        s += Caption[i];
    }
    return s;
}

namespace menu_detail {
// The open menus forget an item that goes away.
void ItemDestroying(TMenuItem* item);
} // namespace menu_detail

// ---- Action link of menu items -------------------------------------------------------------------------

class TMenuItemActionLink : public TBasicActionLink {
public:
    // Passes the action's changes on to the item's own setters, so they take the same path as
    // direct changes. The item owns the link, which is why a plain pointer back is enough.
    explicit TMenuItemActionLink(TMenuItem* Item) : TBasicActionLink(Item), FItem(Item) {}
    void SetCaption(const std::string& Value) override { FItem->SetCaption(Value); }
    void SetChecked(bool Value) override { FItem->SetChecked(Value); }
    void SetEnabled(bool Value) override { FItem->SetEnabled(Value); }
    void SetVisible(bool Value) override { FItem->SetVisible(Value); }
    void SetHint(const std::string& Value) override { FItem->SetHint(Value); }
    void SetImageIndex(int Value) override { FItem->SetImageIndex(Value); }
    void SetShortCut(TShortCut Value) override { FItem->SetShortCut(Value); }
    void SetGroupIndex(int Value) override { FItem->SetGroupIndex(Value); }

private:
    TMenuItem* FItem;
};

// ---- Items ---------------------------------------------------------------------------------------------

namespace {
// Each list follows the order of its enum; the assertions stop the build when the list's length
// and the enum's last value no longer agree.
const char* const kBreakNames[] = {"mbNone", "mbBreak", "mbBarBreak"};
static_assert(std::size(kBreakNames) == mbBarBreak + 1);
const char* const kAutoFlagNames[] = {"maAutomatic", "maManual", "maParent"};
static_assert(std::size(kAutoFlagNames) == maParent + 1);
const char* const kPopupAlignmentNames[] = {"paLeft", "paRight", "paCenter"};
static_assert(std::size(kPopupAlignmentNames) == paCenter + 1);
} // namespace

PLAT_CLASS_INFO_CREATABLE(TMenuItem, TComponent)

PLAT_PROPERTIES(TMenuItem) {
    props.Component("Action", &TMenuItem::Action, &TMenuItem::SetAction);
    props.Boolean("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck, false);
    props.Enum("AutoLineReduction", &TMenuItem::AutoLineReduction, &TMenuItem::SetAutoLineReduction,
               kAutoFlagNames, maParent);
    props.Enum("Break", &TMenuItem::Break, &TMenuItem::SetBreak, kBreakNames, mbNone);
    props.String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    // Checked, GroupIndex and RadioItem may be set in any order, since each of their setters
    // applies the radio rule again.
    props.Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false);
    props.Boolean("Default", &TMenuItem::Default, &TMenuItem::SetDefault, false);
    props.Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true);
    props.Integer("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, 0);
    props.String("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
    props.Integer("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex, -1);
    props.Boolean("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem, false);
    props.Integer("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut, 0);
    props.Component("SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages);
    props.Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true);
    props.Event("OnClick", &TMenuItem::OnClick);
    props.Event("OnMeasureItem", &TMenuItem::OnMeasureItem);
    props.Event("OnDrawItem", &TMenuItem::OnDrawItem);
    props.Event("OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem);
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    // Covers an item destroyed without a prior call. A second run finds no parent, children or
    // link left to release.
    TMenuItem::BeforeDestruction();
}

void TMenuItem::BeforeDestruction() {
    // Open menus let go of the item first, while it is still whole and in its place in the tree.
    menu_detail::ItemDestroying(this);
    if (FParent)
        FParent->Remove(this);
    while (!FItems.empty()) {
        TMenuItem* child = FItems.back();
        FItems.pop_back();
        // The child is already out of the list; with its parent still set, its own
        // BeforeDestruction would call Remove here, which throws for an item it cannot find.
        child->FParent = nullptr;
        child->Free();
    }
    FActionLink.reset();
    TComponent::BeforeDestruction();
}

void TMenuItem::MenuChanged(bool Rebuild) {
    // Items in a tree without a menu change silently. Rebuild is true for changes to content or
    // structure, such as caption, visibility or position, and false for state such as checked or
    // enabled.
    if (TMenu* m = GetParentMenu())
        m->MenuChanged(this, this, Rebuild);
}

void TMenuItem::SetCaption(const std::string& Value) {
    if (Value == FCaption)
        return;
    FCaption = Value;
    MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut Value) {
    if (Value == FShortCut)
        return;
    FShortCut = Value;
    MenuChanged(true);
}

void TMenuItem::TurnSiblingsOff() {
    if (!FParent)
        return;
    // Only checked radio items of the same group under the same parent are touched. The flag is
    // written directly, not through SetChecked, and each item switched off sends its own notice.
    for (TMenuItem* s : FParent->FItems)
        if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex && s->FChecked) {
            s->FChecked = false;
            s->MenuChanged(false);
        }
}

void TMenuItem::SetChecked(bool Value) {
    if (Value == FChecked)
        return;
    FChecked = Value;
    // Siblings go off before this item's notice is sent, so whoever hears that notice finds one
    // checked item in the group.
    if (Value && FRadioItem)
        TurnSiblingsOff();
    MenuChanged(false);
}

void TMenuItem::SetRadioItem(bool Value) {
    if (Value == FRadioItem)
        return;
    FRadioItem = Value;
    if (Value && FChecked)
        TurnSiblingsOff();
    MenuChanged(false);
}

void TMenuItem::SetGroupIndex(int Value) {
    if (Value == FGroupIndex)
        return;
    FGroupIndex = Value;
    if (FRadioItem && FChecked)
        TurnSiblingsOff();
    MenuChanged(false);
}

void TMenuItem::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    MenuChanged(false);
}

void TMenuItem::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    FVisible = Value;
    MenuChanged(true);
}

void TMenuItem::SetDefault(bool Value) {
    if (Value == FDefault)
        return;
    // One default item per sub-menu.
    if (Value && FParent)
        for (TMenuItem* s : FParent->FItems)
            s->FDefault = false;
    FDefault = Value;
    MenuChanged(true);
}

void TMenuItem::SetBreak(TMenuBreak Value) {
    if (Value == FBreak)
        return;
    FBreak = Value;
    MenuChanged(true);
}

void TMenuItem::SetImageIndex(int Value) {
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    MenuChanged(true);
}

TBitmap* TMenuItem::Bitmap() {
    // Created on first request, so merely asking brings an empty bitmap into being. HasBitmap is
    // the test that does not, and it treats an empty bitmap as none.
    if (!FBitmap)
        FBitmap = std::make_unique<TBitmap>();
    return FBitmap.get();
}

bool TMenuItem::HasBitmap() const {
    return FBitmap && !FBitmap->Empty();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
    if (Value)
        Bitmap()->Assign(Value);
    else
        FBitmap.reset();
    MenuChanged(true);
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
    FSubMenuImages = Value;
    // Asks to be told when the list is destroyed, so that Notification can clear the pointer
    // before it dangles.
    if (Value)
        Value->FreeNotification(this);
    MenuChanged(true);
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FSubMenuImages)
        FSubMenuImages = nullptr;
}

TBasicAction* TMenuItem::Action() const {
    return FActionLink ? FActionLink->Action() : nullptr;
}

void TMenuItem::SetAction(TBasicAction* Value) {
    // Dropping the action ends the link, but the item keeps the caption, state and other values it
    // took from it.
    if (!Value) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink)
        FActionLink = std::make_unique<TMenuItemActionLink>(this);
    // An existing link is pointed at the new action rather than replaced. Actions that are not a
    // TCustomAction are linked too, but have no properties copied below.
    FActionLink->SetAction(Value);
    // The item takes the action's properties now and follows them from here on.
    if (auto* a = dynamic_cast<TCustomAction*>(Value)) {
        SetCaption(a->Caption());
        SetShortCut(a->ShortCut());
        SetEnabled(a->Enabled());
        SetVisible(a->Visible());
        SetChecked(a->Checked());
        SetHint(a->Hint());
        SetImageIndex(a->ImageIndex());
        SetGroupIndex(a->GroupIndex());
    }
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EMenuError("Menu index out of range");
    return FItems[static_cast<size_t>(Index)];
}

int TMenuItem::MenuIndex() const {
    return FParent ? FParent->IndexOf(this) : -1;
}

void TMenuItem::SetMenuIndex(int Value) {
    if (!FParent)
        return;
    TMenuItem* p = FParent;
    int count = p->Count();
    // Out-of-range positions are clamped, not refused. The target is the index after removal:
    // moving A in A, B, C to 2 leaves B, C, then inserts at the end, giving B, C, A.
    Value = std::clamp(Value, 0, count - 1);
    if (Value == MenuIndex())
        return;
    auto& v = p->FItems;
    v.erase(v.begin() + MenuIndex());
    v.insert(v.begin() + Value, this);
    MenuChanged(true);
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item)
        return;
    // An item has one parent at a time, since the parent frees it; it must be removed before it
    // can go elsewhere.
    if (Item->FParent)
        throw EMenuError("Menu inserted twice");
    if (Index < 0 || Index > Count())
        throw EMenuError("Menu index out of range");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    // An item may arrive already checked, so the radio rule is applied to its new siblings; this
    // needs FParent set first.
    if (Item->FRadioItem && Item->FChecked)
        Item->TurnSiblingsOff();
    MenuChanged(true);
}

void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end())
        throw EMenuError("Sub-menu is not in menu");
    // Detaches without freeing: from here on the item belongs to the caller, and its later changes
    // no longer reach this menu.
    FItems.erase(it);
    Item->FParent = nullptr;
    MenuChanged(true);
}

void TMenuItem::Delete(int Index) {
    TMenuItem* item = Items(Index);
    // Removing first clears the parent, so the item's destruction does not try to remove it again.
    // A bad index has already thrown in Items.
    Remove(item);
    item->Free();
}

void TMenuItem::Clear() {
    while (!FItems.empty())
        Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
    // Hotkey marks and case do not count, so "open" finds "&Open". Only direct children are
    // searched, and the first match wins.
    std::string want = StripHotkey(ACaption);
    for (TMenuItem* i : FItems)
        if (EqualNoCase(StripHotkey(i->FCaption), want))
            return i;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
    // Only the root has FMenu set, by the TMenu constructor; a tree that hangs on no menu gives
    // null.
    const TMenuItem* i = this;
    while (i->FParent)
        i = i->FParent;
    return i->FMenu;
}

TCustomImageList* TMenuItem::GetImageList() const {
    // Starts at the parent because SubMenuImages serves an item's children, not the item itself.
    // The nearest list on the way up wins, and the menu's Images are the last resort.
    for (const TMenuItem* p = FParent; p; p = p->FParent)
        if (p->FSubMenuImages)
            return p->FSubMenuImages;
    TMenu* m = GetParentMenu();
    return m ? m->Images() : nullptr;
}

TComponent* TMenuItem::GetParentComponent() const {
    // The root item is internal, so top-level items name the menu as their parent.
    // SetParentComponent makes the reverse step by adding to the menu's root.
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
    // Insert refuses an item that still has a parent, so it is detached first. A value that is
    // neither menu nor item leaves it without one.
    if (FParent)
        FParent->Remove(this);
    if (auto* menu = dynamic_cast<TMenu*>(Value))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent*) {
    // Iterates over a copy, so Proc may add or remove items without upsetting the loop.
    for (TMenuItem* i : std::vector<TMenuItem*>(FItems))
        Proc(i);
}

void TMenuItem::InitiateAction() {
    if (FActionLink)
        FActionLink->Update();
}

void TMenuItem::Click() {
    if (!FEnabled)
        return;
    // An action that checks itself is left to do so; otherwise the state would flip twice. A radio
    // item is always set to checked, while others toggle. This happens before the handlers, so
    // they see the new state.
    if (FAutoCheck && !(Action() && dynamic_cast<TCustomAction*>(Action()) &&
                        static_cast<TCustomAction*>(Action())->AutoCheck()))
        SetChecked(!FChecked || FRadioItem);
    if (FActionLink && FActionLink->Action()) {
        // With an action linked, OnClick is only the fallback for when Execute reports that
        // nothing was done.
        if (!FActionLink->Execute() && OnClick)
            OnClick(this);
        return;
    }
    if (OnClick)
        OnClick(this);
}

// Sizes of the classic look.
namespace {
constexpr int kArrowColumn = 16; // right of the text: the sub-menu arrow

// The width of the column left of the text: at least 16 for a mark, more for wider images, plus 6
// of spacing. Images 24 wide give 30, and no images give 22.
int CheckColumn(const TMenuItem* item) {
    TCustomImageList* images = item->GetImageList();
    int w = 16;
    if (images)
        w = std::max(w, images->Width());
    return w + 6;
}
} // namespace

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height, bool TopLevel) {
    // The sizes come in already filled and stay as they are unless a handler changes them.
    if (OnMeasureItem)
        OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel) {
    // The first handler assigned takes over completely: the advanced event, then the plain one,
    // then the built-in drawing.
    if (OnAdvancedDrawItem) {
        OnAdvancedDrawItem(this, ACanvas, ARect, State);
        return;
    }
    if (OnDrawItem) {
        OnDrawItem(this, ACanvas, ARect, (State & odSelected) != 0);
        return;
    }
    DrawItem(ACanvas, ARect, State, TopLevel);
}

void TMenuItem::DrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel) {
    TDeviceContext* dc = ACanvas->Handle();
    dc->SelectFont(ACanvas->Font()->Handle());
    bool selected = (State & odSelected) != 0;
    bool disabled = (State & odDisabled) != 0;
    if (TopLevel) {
        dc->FillSolidRect(ARect, clBtnFace);
        TRect r = ARect;
        if (selected)
            DrawEdge(*dc, r, BDR_SUNKENOUTER, BF_RECT);
        else if (State & odHotLight)
            DrawEdge(*dc, r, BDR_RAISEDINNER, BF_RECT);
        TRect t = ARect;
        // Text moves one pixel down and right with the sunken edge, so the entry looks pressed.
        if (selected)
            OffsetRect(t, 1, 1);
        dc->SetBkMode(TRANSPARENT);
        uint32_t fmt = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        // The engraved look of disabled text: a light copy one pixel off goes down first and the
        // dark one over it, so the order matters.
        if (disabled) {
            TRect s = t;
            OffsetRect(s, 1, 1);
            dc->SetTextColor(clBtnHighlight);
            DrawText(*dc, FCaption, s, fmt);
            dc->SetTextColor(clBtnShadow);
        } else {
            dc->SetTextColor(clMenuText);
        }
        DrawText(*dc, FCaption, t, fmt);
        return;
    }
    if (IsLine()) {
        dc->FillSolidRect(ARect, clMenu);
        // A separator is two one-pixel rows, dark above light, around the middle: a rectangle from
        // 0 to 8 uses rows 3 and 4.
        int y = (ARect.Top + ARect.Bottom) / 2 - 1;
        dc->FillSolidRect(TRect(ARect.Left + 1, y, ARect.Right - 1, y + 1), clBtnShadow);
        dc->FillSolidRect(TRect(ARect.Left + 1, y + 1, ARect.Right - 1, y + 2), clBtnHighlight);
        return;
    }
    TColor back = selected ? clHighlight : clMenu;
    TColor text = selected ? clHighlightText : clMenuText;
    dc->FillSolidRect(ARect, back);
    int col = CheckColumn(this);
    TRect cell(ARect.Left, ARect.Top, ARect.Left + col, ARect.Bottom);
    TCustomImageList* images = GetImageList();
    // The index may lie outside the list, for instance after the list was exchanged; such an item
    // is drawn as if it had no image.
    bool image = images && FImageIndex >= 0 && FImageIndex < images->Count();
    if (image) {
        int x = cell.Left + (cell.Width() - images->Width()) / 2;
        int y = cell.Top + (cell.Height() - images->Height()) / 2;
        // The image takes the place of the check mark, so a sunken frame around it shows the
        // checked state instead.
        if (FChecked) {
            TRect box(x - 1, y - 1, x + images->Width() + 1, y + images->Height() + 1);
            DrawEdge(*dc, box, BDR_SUNKENOUTER, BF_RECT);
        }
        images->Draw(ACanvas, x, y, FImageIndex, !disabled);
    } else if (HasBitmap()) {
        int x = cell.Left + (cell.Width() - FBitmap->Width()) / 2;
        int y = cell.Top + (cell.Height() - FBitmap->Height()) / 2;
        ACanvas->Draw(x, y, FBitmap.get());
    } else if (FChecked) {
        TColor mark = disabled ? clGrayText : text;
        int cx = (cell.Left + cell.Right) / 2, cy = (cell.Top + cell.Bottom) / 2;
        if (FRadioItem) {
            // A round dot six pixels across.
            static const int rows[6][2] = {{2, 4}, {1, 5}, {1, 5}, {1, 5}, {1, 5}, {2, 4}};
            // Each pair is widened by one pixel on both sides: {2, 4} fills cx - 2 up to cx + 2,
            // four pixels, and {1, 5} fills six.
            for (int i = 0; i < 6; ++i)
                dc->FillSolidRect(
                    TRect(cx - 3 + rows[i][0] - 1, cy - 3 + i, cx - 3 + rows[i][1] + 1, cy - 2 + i), mark);
        } else {
            // A tick: three pixels thick, down-right then up-right.
            for (int i = 0; i < 7; ++i) {
                int x = cx - 3 + i;
                // For i from 0 to 6 the top edge runs cy - 1, cy, cy + 1, cy, cy - 1, cy - 2, cy -
                // 3, with the low point at i = 2.
                int y = i < 3 ? cy - 1 + i : cy + 1 - (i - 2);
                dc->FillSolidRect(TRect(x, y, x + 1, y + 3), mark);
            }
        }
    }
    dc->SetBkMode(TRANSPARENT);
    // Declared out here because the font must live as long as it is selected into the device
    // context.
    std::unique_ptr<TFont> bold;
    if (State & odDefault) {
        bold = std::make_unique<TFont>();
        bold->Assign(ACanvas->Font());
        bold->SetStyle(bold->Style() | fsBold);
        dc->SelectFont(bold->Handle());
    }
    TRect t(ARect.Left + col, ARect.Top, ARect.Right - kArrowColumn, ARect.Bottom);
    std::string sc = ShortCutToText(FShortCut);
    auto drawText = [&](TColor c, int dx) {
        dc->SetTextColor(c);
        TRect r = t;
        OffsetRect(r, dx, dx);
        // An ampersand in the caption marks the hotkey, while the shortcut below is drawn
        // literally. Both share one rectangle, the caption at its left and the shortcut at its
        // right.
        DrawText(*dc, FCaption, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!sc.empty())
            DrawText(*dc, sc, r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    };
    // The light offset copy suits only the plain menu background; on the selection colour,
    // disabled text is drawn once in grey.
    if (disabled && !selected) {
        drawText(clBtnHighlight, 1);
        drawText(clBtnShadow, 0);
    } else {
        drawText(disabled ? clGrayText : text, 0);
    }
    // The canvas font goes back in before the bold one is destroyed at the end of the method.
    if (bold)
        dc->SelectFont(ACanvas->Font()->Handle());
    bool hasSub = false;
    // Hidden children do not count, so an item whose children are all hidden shows no arrow.
    for (TMenuItem* i : FItems)
        hasSub = hasSub || i->FVisible;
    if (hasSub) {
        // A solid triangle pointing right, four pixels wide and seven high.
        TColor c = disabled ? clGrayText : text;
        int x = ARect.Right - kArrowColumn / 2 - 2, y = (ARect.Top + ARect.Bottom) / 2 - 3;
        // Each column is two pixels shorter than the one before: heights 7, 5, 3 and 1.
        for (int i = 0; i < 4; ++i)
            dc->FillSolidRect(TRect(x + i, y + i, x + i + 1, y + 7 - i), c);
    }
}

// ---- Menus ---------------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TMenu, TComponent)

PLAT_PROPERTIES(TMenu) {
    props.Component("Images", &TMenu::Images, &TMenu::SetImages);
    props.Boolean("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw, false);
    props.Event("OnChange", &TMenu::OnChange);
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    // Makes the tree part of this menu: GetParentMenu ends at this pointer, and without it changes
    // to items would go unreported.
    FItems->FMenu = this;
    InstallFormMenuHooks();
}

TMenu::~TMenu() {
    TMenu::BeforeDestruction();
}

void TMenu::BeforeDestruction() {
    if (FItems) {
        // The items go while the root still knows the menu, so their removal is reported. Cutting
        // the pointer afterwards keeps the root from reaching the menu later.
        FItems->Clear();
        FItems->FMenu = nullptr;
    }
    TComponent::BeforeDestruction();
}

void TMenu::SetImages(TCustomImageList* Value) {
    FImages = Value;
    if (Value)
        Value->FreeNotification(this);
    // A null source means that the menu as a whole changed, not one item.
    MenuChanged(this, nullptr, true);
}

void TMenu::SetOwnerDraw(bool Value) {
    if (Value == FOwnerDraw)
        return;
    FOwnerDraw = Value;
    MenuChanged(this, nullptr, true);
}

void TMenu::SetDropDownFrame(TDropDownFrame Value) {
    // Refreshes the items only; OnChange and the listeners are not told of a new frame.
    FDropDownFrame = std::move(Value);
    UpdateItems();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        MenuChanged(this, nullptr, true);
    }
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
    FItems->GetChildren(Proc, Root);
}

TMenuItem* TMenu::FindItem(TShortCut ShortCut) const {
    // Items without a shortcut hold this value too, so searching for it would hit the first of
    // them.
    if (ShortCut == scNone)
        return nullptr;
    // Goes depth first, testing an item before its children, so with duplicate shortcuts the one
    // earliest in menu order wins. The std::function gives the lambda a name by which to call
    // itself.
    std::function<TMenuItem*(TMenuItem*)> walk = [&](TMenuItem* p) -> TMenuItem* {
        for (int i = 0; i < p->Count(); ++i) {
            TMenuItem* c = p->Items(i);
            if (c->ShortCut() == ShortCut)
                return c;
            if (TMenuItem* f = walk(c))
                return f;
        }
        return nullptr;
    };
    return walk(FItems.get());
}

bool TMenu::IsShortCut(TMessage& Message) {
    TShortCut sc = ShortCutFromKeyMessage(Message);
    TMenuItem* item = FindItem(sc);
    if (!item)
        return false;
    // Every item on the way must be enabled; the actions of the way get their update first.
    for (TMenuItem* p = item; p && p->Parent(); p = p->Parent()) {
        // The update may itself disable the item, hence the order of these two steps. The loop
        // stops below the root, which has no parent. A disabled step returns false, leaving the
        // message unhandled.
        p->InitiateAction();
        if (!p->Enabled())
            return false;
    }
    item->Click();
    return true;
}

void TMenu::MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) {
    if (OnChange)
        OnChange(Sender, Source, Rebuild);
    // A listener may remove itself or others while it is told.
    const auto listeners = FChangeListeners;
    for (const auto& [key, handler] : listeners)
        if (std::any_of(FChangeListeners.begin(), FChangeListeners.end(),
                        [k = key](const auto& l) { return l.first == k; }))
            handler(Sender, Source, Rebuild);
    UpdateItems();
}

void TMenu::AddChangeListener(const void* Key, TMenuChangeEvent Handler) {
    // A key stands for one listener, so adding it again replaces the handler instead of calling
    // both.
    RemoveChangeListener(Key);
    FChangeListeners.emplace_back(Key, std::move(Handler));
}

void TMenu::RemoveChangeListener(const void* Key) {
    std::erase_if(FChangeListeners, [Key](const auto& l) { return l.first == Key; });
}

PLAT_CLASS_INFO_CREATABLE(TMainMenu, TMenu)
PLAT_CLASS_INFO_CREATABLE(TPopupMenu, TMenu)

PLAT_PROPERTIES(TPopupMenu) {
    props.Enum("Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment, kPopupAlignmentNames, paLeft);
    props.Boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup, true);
    props.Event("OnPopup", &TPopupMenu::OnPopup);
    props.Event("OnClose", &TPopupMenu::OnClose);
}

std::vector<TCustomForm*> TMainMenu::Forms() const {
    std::vector<TCustomForm*> out;
    // Looks the forms up afresh on each call, so no list has to be kept when a form changes its
    // menu.
    if (Screen)
        for (int i = 0; i < Screen->CustomFormCount(); ++i)
            if (Screen->CustomForms(i)->Menu() == this)
                out.push_back(Screen->CustomForms(i));
    return out;
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
    if (FPopupComponent == Value)
        return;
    // The old component is released from its notice before the new one is asked for its own;
    // Notification then clears the pointer if that component is destroyed first.
    if (FPopupComponent)
        FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
    if (OnPopup)
        OnPopup(Sender);
}

namespace {
// The constant exists for its initialiser, which registers the classes during static
// initialisation. TMenu is absent because it is not declared creatable.
const bool kMenuClassesRegistered = [] {
    RegisterClasses({&TMenuItem::StaticClass(), &TMainMenu::StaticClass(), &TPopupMenu::StaticClass()});
    return true;
}();
} // namespace

} // namespace plat
