/*
 * Draws and runs a combo box whose parts follow its style: an edit as text part, a child list
 * shown below it, or a list dropped in a pop-up window. Keys typed in the edit and keys typed in
 * the combo itself meet in HandleListKey, which moves the selection or opens and closes the list.
 * A choice made by mouse or key ends in UserSelect, the one path that fires the click and select
 * events, while SetItemIndex changes the selection silently. FText, FItemIndex and the edit's text
 * are kept in step, with FSettingText marking changes that come from the combo and not from
 * typing. The dropped list works on a copy of the items taken each time it opens, and its choice
 * is read back when it closes.
 */
#include "platform/ui/ComboBox.h"

#include <algorithm>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FrameControls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PopupDispatch.h"
#include "platform/ui/SystemMetrics.h"

namespace plat {

PLAT_CLASS_INFO(TCustomComboBox, TCustomControl)
PLAT_CLASS_INFO_CREATABLE(TComboBox, TCustomComboBox)

namespace {
const char* const kComboStyleNames[] = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                        "csOwnerDrawVariable"};
// The names are looked up by the enum's value, so a style added without its name, or a name
// without its style, stops the build here instead of shifting the names in streamed forms.
static_assert(std::size(kComboStyleNames) == csOwnerDrawVariable + 1);
struct TComboBoxRegistrar {
    TComboBoxRegistrar() { RegisterClass(TComboBox::StaticClass()); }
} comboBoxRegistrar;

// Measures a capital and a letter with a descender, so the result covers the height that ordinary
// text takes in this font.
int LineHeightOf(TFont* Font) {
    return MeasuringCanvas(Font).TextHeight("Wg");
}
} // namespace

PLAT_PROPERTIES(TCustomComboBox) {
    props.Enum("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle, kComboStyleNames, csDropDown);
    props.Object("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems);
    props.Integer("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex, -1);
    props.String("Text", &TCustomComboBox::Text, &TCustomComboBox::SetTextProp);
    props.Integer("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount, 8);
    props.Integer("DropDownWidth", &TCustomComboBox::DropDownWidth, &TCustomComboBox::SetDropDownWidth, 0);
    props.Integer("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight);
    props.Boolean("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted, false);
    props.Integer("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength, 0);
    props.Boolean("AutoComplete", &TCustomComboBox::AutoComplete, &TCustomComboBox::SetAutoComplete, false);
    props.Boolean("TabStop", &TCustomComboBox::TabStop, &TCustomComboBox::SetTabStop, true);
    props.Event("OnChange", &TCustomComboBox::OnChange);
    props.Event("OnSelect", &TCustomComboBox::OnSelect);
    props.Event("OnDropDown", &TCustomComboBox::OnDropDown);
    props.Event("OnCloseUp", &TCustomComboBox::OnCloseUp);
    props.Event("OnDrawItem", &TCustomComboBox::OnDrawItem);
    props.Event("OnMeasureItem", &TCustomComboBox::OnMeasureItem);
}

// The dropped list: a pop-up list box that holds the mouse while shown, follows the pointer, and
// closes on a choice or on a press anywhere else.
class TComboDropList : public TCustomListBox {
    PLAT_CLASS(TComboDropList)
public:
    // The list has no owner because the combo holds it in a unique_ptr. The pop-up gets two
    // callbacks: one hands mouse messages to ListMouse, the other closes the list without
    // accepting when the pop-up is dismissed from outside.
    explicit TComboDropList(TCustomComboBox* Combo)
        : TCustomListBox(nullptr), FCombo(Combo),
          FPopup(
              *this, [this](TMessage& m, TPoint p) { ListMouse(m, p); },
              [Combo] { Combo->CloseDropDown(false); }) {
        FVisible = false;
        SetTabStop(false);
        FBorderStyle = bsNone;
    }
    TPopupDispatch& Popup() { return FPopup; }
    const TPopupDispatch& Popup() const { return FPopup; }
    // A part of its combo box, and at work for it: a handler that frees the combo box (or its form)
    // from the list's choice leaves both readable until the choice is done.
    TComponent* GetParentComponent() const override { return FCombo; }

protected:
    void CreateParams(TCreateParams& Params) override {
        TCustomListBox::CreateParams(Params);
        TPopupDispatch::AdjustParams(Params);
    }
    // The sender given to the handler is the list itself, so a handler has to draw on the sender's
    // canvas here. For the text field of the closed combo the sender is the combo. Without a
    // handler, or in another style, the list box draws its plain text.
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override {
        if ((FCombo->FStyle == csOwnerDrawFixed || FCombo->FStyle == csOwnerDrawVariable) &&
            FCombo->OnDrawItem) {
            FCombo->OnDrawItem(this, Index, Rect, State);
            return;
        }
        TCustomListBox::DrawItem(Index, Rect, State);
    }
    // The sender is the combo, as it is when SetDroppedDown measures the rows to find the height
    // of the pop-up. Both must get the same answers from the handler, or the pop-up would not fit
    // its rows.
    void MeasureItem(int Index, int& Height) override {
        if (FCombo->OnMeasureItem)
            FCombo->OnMeasureItem(FCombo, Index, Height);
    }
    // Only the row the pointer or the keys rest on is marked. No focus flag is given, since the
    // keyboard focus stays with the combo or its edit while the list is shown.
    TOwnerDrawState ItemState(int Index) const override { return Index == ItemIndex() ? odSelected : 0; }
    // The pop-up sees each message first, and only what it does not take reaches the list box.
    void Dispatch(TMessage& Message) override {
        if (!FPopup.Dispatch(Message))
            TCustomListBox::Dispatch(Message);
    }

private:
    // Presses on the scroll bar never get here: the list box runs its bar for them.
    void ListMouse(TMessage& Message, TPoint P) {
        // The index is negative when the pointer is on no item. Such moves keep the last
        // highlight, and a release there leaves the list open.
        int i = ItemAtPos(P, true);
        if (Message.Msg == WM_MOUSEMOVE) {
            if (i >= 0 && i != ItemIndex())
                SetItemIndex(i);
        } else if (Message.Msg == WM_LBUTTONUP) {
            if (i >= 0) {
                // The highlight must be set before closing, because CloseDropDown reads the choice
                // from the list's ItemIndex.
                SetItemIndex(i);
                FCombo->CloseDropDown(true);
            }
        }
    }
    TCustomComboBox* FCombo;
    TPopupDispatch FPopup;
};

PLAT_CLASS_INFO(TComboDropList, TCustomListBox)

// ---- TCustomComboBox ----

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    FColor = clWindow;
    SetParentColor(false);
    FControlStyle = csCaptureMouse | csSetCaption | csDoubleClicks | csOpaque;
    FItems->OnChange = [this](TObject* s) { ItemsChanged(s); };
    MakeParts();
}

TCustomComboBox::~TCustomComboBox() {
    // The list goes first, while the combo it points back to still has all its members.
    FDropList.reset();
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // In the simple style the client area holds the edit and the list side by side, so no edge is
    // put around the whole; Paint draws a sunken edge around the text part instead.
    if (FStyle != csSimple)
        Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Brings the child parts into line with FStyle: makes those the style needs, deletes those it does
// not, and leaves fitting ones alone. It can therefore run from the constructor and again after
// each change of style.
void TCustomComboBox::MakeParts() {
    if (HasEdit() && !FEdit) {
        FEdit = new TEdit(this);
        FEdit->SetBorderStyle(bsNone);
        FEdit->SetParent(this);
        FEdit->SetMaxLength(FMaxLength);
        // The text is set before OnChange is connected, so making the edit does not run
        // EditChanged and fires no change event for a text that was there already.
        FEdit->SetTextProp(FText);
        FEdit->OnChange = [this](TObject* s) { EditChanged(s); };
        // The edit passes the list keys to the combo.
        TWndMethod editProc = FEdit->WindowProc;
        // The edit's own window procedure is wrapped, not replaced. A lost focus is looked at
        // first and still passed on, while a key that HandleListKey takes ends here with a zero
        // result and never reaches the edit, so an arrow key does not also move the caret.
        FEdit->WindowProc = [this, editProc](TMessage& m) {
            if (m.Msg == WM_KILLFOCUS)
                FocusLeaving(reinterpret_cast<HWND>(m.WParam));
            if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) {
                uint16_t key = static_cast<uint16_t>(m.WParam);
                if (HandleListKey(key, KeyDataToShiftState(m.LParam))) {
                    m.Result = 0;
                    return;
                }
            }
            editProc(m);
        };
    } else if (!HasEdit() && FEdit) {
        delete FEdit;
        FEdit = nullptr;
    }
    if (FStyle == csSimple && !FSimpleList) {
        FSimpleList = new TListBox(this);
        FSimpleList->SetParent(this);
        FSimpleList->SetTabStop(false);
        FSimpleList->Items()->Assign(FItems.get());
        FSimpleList->OnClick = [this](TObject*) { UserSelect(FSimpleList->ItemIndex()); };
    } else if (FStyle != csSimple && FSimpleList) {
        delete FSimpleList;
        FSimpleList = nullptr;
    }
    LayoutParts();
}

TCustomListBox* TCustomComboBox::ListPart() const {
    return FSimpleList ? FSimpleList : FDropList.get();
}

// Without an explicit height the plain styles follow the font, at least one pixel. The owner-drawn
// styles use the stored height, 16 until set, because the font says nothing about what a handler
// draws.
int TCustomComboBox::ItemHeight() const {
    if (FItemHeightSet || FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable)
        return FItemHeight;
    return std::max(1, LineHeightOf(Font()));
}

void TCustomComboBox::SetItemHeight(int Value) {
    if (Value > 0) {
        FItemHeight = Value;
        FItemHeightSet = true;
        Invalidate();
    }
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
    if (Value == FStyle)
        return;
    // The style must be stored before MakeParts, which reads it. The window is then made anew,
    // since CreateParams gives it another edge for csSimple.
    FStyle = Value;
    MakeParts();
    if (HandleAllocated())
        RecreateWnd();
    Invalidate();
}

void TCustomComboBox::SetSorted(bool Value) {
    if (FSorted == Value)
        return;
    FSorted = Value;
    // Sorting moves the items, so the selected one is remembered by its text and looked up again
    // afterwards; with equal items the index can end on another one of the same text.
    std::string current = FItemIndex >= 0 ? FItems->Get(FItemIndex) : std::string();
    FItems->SetSorted(Value);
    if (FItemIndex >= 0)
        FItemIndex = FItems->IndexOf(current);
}

void TCustomComboBox::SetMaxLength(int Value) {
    FMaxLength = std::max(0, Value);
    if (FEdit)
        FEdit->SetMaxLength(FMaxLength);
}

void TCustomComboBox::ItemsChanged(TObject*) {
    // An index past the new end selects nothing: with item 4 of five chosen, removing one leaves
    // four items, 0 to 3, and the index becomes -1. The child list of the simple style holds a
    // copy and has to be filled again.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    if (FSimpleList)
        FSimpleList->Items()->Assign(FItems.get());
    Invalidate();
}

void TCustomComboBox::SetItemIndex(int Value) {
    if (Value < -1 || Value >= FItems->Count())
        Value = -1;
    FItemIndex = Value;
    // The flag makes EditChanged return at once, so setting the edit's text here neither searches
    // the items again nor fires OnChange.
    FSettingText = true;
    FText = Value >= 0 ? FItems->Get(Value) : std::string();
    if (FEdit)
        FEdit->SetTextProp(FText);
    FSettingText = false;
    if (FSimpleList)
        FSimpleList->SetItemIndex(Value);
    Invalidate();
}

std::string TCustomComboBox::GetText() const {
    return FEdit ? FEdit->Text() : FText;
}

void TCustomComboBox::SetText(const std::string& Value) {
    if (!HasEdit()) {
        // A list combo can only show one of its items.
        int i = FItems->IndexOf(Value);
        if (i >= 0)
            SetItemIndex(i);
        else if (Value.empty())
            SetItemIndex(-1);
        return;
    }
    // With an edit any text is allowed, and the index follows it: the first item equal to the
    // text, or -1. When the edit's text differs, setting it runs EditChanged, which finds the same
    // index and fires the change event.
    FText = Value;
    int i = -1;
    for (int k = 0; k < FItems->Count(); ++k)
        if (FItems->Get(k) == Value) {
            i = k;
            break;
        }
    FItemIndex = i;
    if (FEdit && FEdit->Text() != Value)
        FEdit->SetTextProp(Value); // fires OnChange through the edit
    Invalidate();
}

// Runs for typing and for texts set through SetText. The whole text must equal an item for the
// index to point at it, so while "Red" is being typed the index stays -1 until the last letter,
// unless a shorter item matches on the way.
void TCustomComboBox::EditChanged(TObject*) {
    if (FSettingText)
        return;
    FText = FEdit->Text();
    FItemIndex = -1;
    for (int k = 0; k < FItems->Count(); ++k)
        if (FItems->Get(k) == FText) {
            FItemIndex = k;
            break;
        }
    Change();
}

int TCustomComboBox::SelStart() const {
    return FEdit ? FEdit->SelStart() : 0;
}
void TCustomComboBox::SetSelStart(int Value) {
    if (FEdit)
        FEdit->SetSelStart(Value);
}
int TCustomComboBox::SelLength() const {
    return FEdit ? FEdit->SelLength() : 0;
}
void TCustomComboBox::SetSelLength(int Value) {
    if (FEdit)
        FEdit->SetSelLength(Value);
}
void TCustomComboBox::SelectAll() {
    if (FEdit)
        FEdit->SelectAll();
}

void TCustomComboBox::Clear() {
    FItems->Clear();
    SetItemIndex(-1);
}

void TCustomComboBox::Change() {
    if (OnChange)
        OnChange(this);
}

// OnChange stands in only where no OnSelect is set, so one choice never fires both from here.
void TCustomComboBox::Select() {
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown() {
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::UserSelect(int Index) {
    // The simple list reports its ItemIndex on a click, which can be -1, so an index outside the
    // items is dropped before any event. Below, the text is already set when the handlers run, so
    // they can read the new selection.
    if (Index < 0 || Index >= FItems->Count())
        return;
    SetItemIndex(Index);
    if (FEdit)
        FEdit->SelectAll();
    Click();
    Select();
}

TRect TCustomComboBox::ButtonRect() const {
    if (FStyle == csSimple)
        return TRect();
    TRect c = ClientRect();
    // The strip is limited to the client width: with a strip of 17 in a client 10 wide the button
    // takes all 10 and the text area shrinks to nothing, never to a negative width.
    return TRect(c.Right - std::clamp(ButtonStripWidth(), 0, c.Width()), c.Top, c.Right, c.Bottom);
}

int TCustomComboBox::ButtonStripWidth() const {
    return GetSystemMetrics(SM_CXVSCROLL);
}

TRect TCustomComboBox::TextRect() const {
    TRect c = ClientRect();
    if (FStyle == csSimple)
        return TRect(0, 0, c.Right, std::min(c.Bottom, ItemHeight() + 6));
    return TRect(c.Left, c.Top, ButtonRect().Left, c.Bottom);
}

void TCustomComboBox::LayoutParts() {
    TRect t = TextRect();
    if (FEdit) {
        // Centres the edit in the text area. With an area 17 high and a line of 13 the edit gets
        // min(17, 15) = 15 and starts (17 - 15) / 2 = 1 pixel down.
        int h = std::min(t.Height(), LineHeightOf(Font()) + 2);
        FEdit->SetBounds(t.Left + 1, t.Top + (t.Height() - h) / 2, std::max(0, t.Width() - 2), h);
    }
    if (FSimpleList) {
        TRect c = ClientRect();
        FSimpleList->SetBounds(0, t.Bottom, c.Width(), std::max(0, c.Height() - t.Bottom));
    }
}

void TCustomComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    LayoutParts();
}

void TCustomComboBox::Resize() {
    LayoutParts();
    TCustomControl::Resize();
}

void TCustomComboBox::Loaded() {
    TCustomControl::Loaded();
    // Setting the index again once loading is done takes the shown text from the item. Styles with
    // an edit are left out, because this would overwrite their own text with the item's.
    if (FItemIndex >= 0 && FItemIndex < FItems->Count() && !HasEdit())
        SetItemIndex(FItemIndex);
}

bool TCustomComboBox::DroppedDown() const {
    return FDropList && FDropList->Popup().Open();
}

void TCustomComboBox::SetDroppedDown(bool Value) {
    if (FStyle == csSimple || Value == DroppedDown())
        return;
    if (!Value) {
        CloseDropDown(false);
        return;
    }
    // OnDropDown runs before the items are copied and counted, so a handler may fill the list at
    // the last moment.
    DropDown();
    if (!FDropList)
        FDropList = std::make_unique<TComboDropList>(this);
    TComboDropList* list = FDropList.get();
    list->Font()->Assign(Font());
    list->SetStyle(FStyle == csOwnerDrawVariable ? lbOwnerDrawVariable : lbOwnerDrawFixed);
    list->SetItemHeight(ItemHeight());
    list->Items()->Assign(FItems.get());
    // At least one row is shown even for an empty list. With 3 items and a drop-down count of 8,
    // three rows are measured; at 13 pixels each the pop-up becomes 3 * 13 + 2 = 41 high.
    int count = std::max(1, std::min(FDropDownCount, FItems->Count()));
    int h = 0;
    for (int i = 0; i < count; ++i) {
        int ih = ItemHeight();
        if (FStyle == csOwnerDrawVariable && OnMeasureItem && i < FItems->Count())
            OnMeasureItem(this, i, ih);
        h += ih;
    }
    h += 2;
    list->Popup().Show(*this, TSize{DroppedWidth(), h});
    list->SetItemIndex(FItemIndex);
    list->MakeVisible(FItemIndex);
    Invalidate();
}

void TCustomComboBox::CloseDropDown(bool Accept) {
    if (!DroppedDown())
        return;
    // The choice is read before the pop-up hides, and when Hide returns false neither the choice
    // nor OnCloseUp follows. An accepted choice is made before OnCloseUp, so that handler already
    // sees the new item.
    int chosen = FDropList->ItemIndex();
    if (!FDropList->Popup().Hide())
        return;
    Invalidate();
    if (Accept && chosen >= 0)
        UserSelect(chosen);
    CloseUp();
}

void TCustomComboBox::MoveSelection(int Delta, bool ToEnd) {
    int n = FItems->Count();
    if (n == 0)
        return;
    // While the list is open the move starts from its highlight and changes only that, with no
    // events until the list is closed with a choice. Closed, the move selects at once.
    int cur = DroppedDown() ? FDropList->ItemIndex() : FItemIndex;
    int next;
    if (ToEnd)
        next = Delta < 0 ? 0 : n - 1;
    else
        next = std::clamp(cur < 0 ? (Delta > 0 ? 0 : n - 1) : cur + Delta, 0, n - 1);
    if (DroppedDown()) {
        FDropList->SetItemIndex(next);
        return;
    }
    if (next != FItemIndex)
        UserSelect(next);
}

// Returns true for a key that the list has used up, which the caller then keeps from going
// further. KeyDown calls it when the combo has the focus, the hook on the edit when the edit has
// it.
bool TCustomComboBox::HandleListKey(uint16_t Key, TShiftState Shift) {
    if (FStyle == csSimple) {
        if (Key == VK_UP || Key == VK_DOWN) {
            MoveSelection(Key == VK_UP ? -1 : 1, false);
            return true;
        }
        return false;
    }
    bool dropped = DroppedDown();
    // Must come before the plain arrows below, which would otherwise move the selection. Closing
    // this way accepts the highlighted row; Escape is the key that drops it.
    if (Key == VK_F4 || ((Shift & ssAlt) && (Key == VK_DOWN || Key == VK_UP))) {
        if (dropped)
            CloseDropDown(true);
        else
            SetDroppedDown(true);
        return true;
    }
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
        MoveSelection(Key == VK_UP ? -1 : 1, false);
        return true;
    case VK_PRIOR:
    case VK_NEXT:
        // A page is one row less than the list shows, so with a count of 8 the step is 7 and one
        // row stays in view.
        MoveSelection((Key == VK_PRIOR ? -1 : 1) * std::max(1, FDropDownCount - 1), false);
        return true;
    case VK_RETURN:
        if (dropped) {
            CloseDropDown(true);
            return true;
        }
        return false;
    case VK_ESCAPE:
        if (dropped) {
            CloseDropDown(false);
            return true;
        }
        return false;
    case VK_HOME:
    case VK_END:
        // With an edit and a closed list these keys belong to the caret and are left to the edit.
        if (!HasEdit() || dropped) {
            MoveSelection(Key == VK_HOME ? -1 : 1, true);
            return true;
        }
        return false;
    }
    return false;
}

void TCustomComboBox::KeyDown(uint16_t& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // OnKeyDown has run by now and may have set the key to zero, which keeps the list from using
    // it.
    if (Key && HandleListKey(Key, Shift))
        Key = 0;
}

void TCustomComboBox::KeyPress(char32_t& Key) {
    TCustomControl::KeyPress(Key);
    if (HasEdit() || Key < 32)
        return;
    // A list combo selects the next item starting with the typed character.
    std::string typed;
    AppendUtf8(typed, Key);
    int n = FItems->Count();
    int start = DroppedDown() ? FDropList->ItemIndex() : FItemIndex;
    for (int k = 1; k <= n; ++k) {
        // Starts after the current item and wraps round. With five items and nothing selected, k =
        // 1 gives (-1 + 1 + 5) % 5 = 0; from item 4 it gives 0 as well. The last step comes back
        // to the current item, so a sole match stays.
        int i = (start + k + n) % n;
        std::string s = FItems->Get(i);
        if (s.size() >= typed.size() && SameText(s.substr(0, typed.size()), typed)) {
            if (DroppedDown())
                FDropList->SetItemIndex(i);
            else if (i != FItemIndex)
                UserSelect(i);
            break;
        }
    }
    // The character is used up even when no item matches.
    Key = 0;
}

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FStyle != csSimple) {
        if (FEdit && FEdit->CanFocus())
            FEdit->SetFocus();
        else if (CanFocus() && !Focused())
            SetFocus();
        // The focus has been moved above, before the list opens. A list combo opens from a press
        // anywhere on it, an edit combo only from its button. The capture taken for this press is
        // given up first, since the pop-up holds the mouse itself.
        if (!HasEdit() || ButtonRect().Contains(TPoint(X, Y))) {
            SetMouseCapture(false);
            SetDroppedDown(!DroppedDown());
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomComboBox::DoEnter() {
    // The combo hands the focus on to its edit, so entering by Tab ends with the text selected and
    // ready to be typed over.
    if (FEdit && FEdit->CanFocus()) {
        FEdit->SetFocus();
        FEdit->SelectAll();
    }
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomComboBox::FocusLeaving(HWND To) {
    // Another form or window taking the focus sends no exit, yet the list must not stay open over it.
    bool ours = To && ((HandleAllocated() && To == WindowHandle()) ||
                       (FEdit && FEdit->HandleAllocated() && To == FEdit->WindowHandle()) ||
                       (FDropList && FDropList->HandleAllocated() && To == FDropList->WindowHandle()));
    // Moves among the combo, its edit and its list keep the list open. A null window, as when
    // another program takes over, does not count as ours and closes it.
    if (!ours)
        CloseDropDown(false);
}

void TCustomComboBox::DoExit() {
    CloseDropDown(false);
    Invalidate();
    TCustomControl::DoExit();
}

void TCustomComboBox::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // CNKeyDown and CNChar ask for this: it keeps the arrow keys and characters here instead
        // of letting the form use them for moving the focus or for accelerators.
        Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case CM_CANCELMODE:
        CloseDropDown(false);
        break;
    case WM_KILLFOCUS: {
        TCustomControl::Dispatch(Message);
        HWND to = reinterpret_cast<HWND>(Message.WParam);
        FocusLeaving(to);
        if (!(FEdit && FEdit->HandleAllocated() && to == FEdit->WindowHandle()))
            Invalidate();
        return;
    }
    case CM_FONTCHANGED:
        TCustomControl::Dispatch(Message);
        // The edit's font is set before the layout, whose edit height comes from the line height
        // of the combo's font.
        if (FEdit)
            FEdit->Font()->Assign(Font());
        LayoutParts();
        return;
    case CM_ENABLEDCHANGED:
        TCustomControl::Dispatch(Message);
        if (FEdit)
            FEdit->SetEnabled(Enabled());
        Invalidate();
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    if ((FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) && OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas* c = Canvas();
    // The area is filled even for index -1, so an empty selection clears what was shown before.
    // Brush and font are taken as the caller has set them.
    c->FillRect(Rect);
    if (Index >= 0) {
        TRect t(Rect.Left + 2, Rect.Top, Rect.Right, Rect.Bottom);
        c->TextRect(t, FItems->Get(Index), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

void TCustomComboBox::PaintText(TCanvas& Canvas, const TRect& Rect) {
    if (HasEdit())
        return; // the edit part draws itself
    TRect r = Rect;
    InflateRect(r, -1, -1);
    bool focused = Focused() && !DroppedDown();
    // Only a shown item is highlighted; an empty list field looks like an empty edit with the focus.
    bool highlighted = focused && FItemIndex >= 0;
    Canvas.Font()->Assign(Font());
    if (highlighted) {
        Canvas.Brush()->SetColor(clHighlight);
        Canvas.Font()->SetColor(clHighlightText);
    } else {
        Canvas.Brush()->SetColor(Color());
    }
    if (!Enabled())
        Canvas.Font()->SetColor(clGrayText);
    TOwnerDrawState s = odComboBoxEdit | (highlighted ? odSelected : 0) | (focused ? odFocused : 0) |
                        (Enabled() ? 0 : odDisabled);
    DrawItem(FItemIndex, r, s);
    if (focused) {
        // The brush may still hold the highlight colour from above, so the control's own colour is
        // put back before the focus frame is drawn.
        Canvas.Brush()->SetColor(Color());
        Canvas.DrawFocusRect(r);
    }
}

void TCustomComboBox::PaintButton(TCanvas& Canvas, const TRect& Rect, bool Pressed) {
    TRect r = Rect;
    DrawFrameControl(*Canvas.Handle(), r, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (Pressed ? DFCS_PUSHED | DFCS_FLAT : 0) |
                         (Enabled() ? 0 : uint32_t{DFCS_INACTIVE}));
}

void TCustomComboBox::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(FStyle == csSimple ? clBtnFace : (Enabled() ? Color() : clBtnFace));
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(ClientRect());
    if (FStyle == csSimple) {
        TRect t = TextRect();
        c->Brush()->SetColor(Color());
        c->FillRect(t);
        DrawEdge(*c->Handle(), t, EDGE_SUNKEN, BF_RECT);
        return;
    }
    PaintText(*c, TextRect());
    PaintButton(*c, ButtonRect(), DroppedDown());
}

} // namespace plat
