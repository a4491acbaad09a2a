/*
 * Runs the dialog in which a user rearranges a toolbar. FillDialog copies the toolbar's controls
 * into FEntries, the click handlers change that working list, and OkClick turns it into item
 * records for the customizer's SaveCustomization. FEntries and the rows of LstBxToolBarItems run
 * in parallel, so a change to the vector is followed by RefreshList. Toolbar controls can be freed
 * while the dialog is open: their references then post a message, and DropLostEntries removes the
 * rows. The customizer has to be set before FillDialog is called.
 */
#include "ui/toolbars/CustomizerU.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/CustomizerBtnU.h"
#include "ui/toolbars/KvxToolBarControl.h"

namespace ui {

PLAT_CLASS_INFO_CREATABLE(TCustomizerForm, plat::TForm)

namespace {

// Private messages the form posts to itself, numbered above WM_USER to keep clear of the system's
// own. The values must differ, as Dispatch tells them apart by number.
constexpr plat::UINT kDropLostEntriesMessage = plat::WM_USER + 0x0C21;
constexpr plat::UINT kEditMessage = plat::WM_USER + 0x0C22;

template <class T>
T* MakeCustomizerControl(plat::TForm* Form, plat::TWinControl* Parent, int L, int T_, int W, int H) {
    auto* c = new T(Form);
    c->SetParent(Parent);
    c->SetBounds(L, T_, W, H);
    return c;
}

} // namespace

TCustomizerForm::TCustomizerForm(plat::TComponent* AOwner) : TForm(AOwner) {
    SetCaption("CustomizerForm");
    SetBorderStyle(plat::bsToolWindow);
    SetBorderIcons(plat::biSystemMenu);
    SetClientWidth(387);
    SetClientHeight(363);
    GroupBox1 = MakeCustomizerControl<plat::TGroupBox>(this, this, 9, 3, 369, 253);
    LblToolbarItems = MakeCustomizerControl<plat::TLabel>(this, GroupBox1, 9, 10, 70, 13);
    LblToolbarItems->SetCaption("Toolbar Items:");
    LstBxToolBarItems = MakeCustomizerControl<plat::TListBox>(this, GroupBox1, 7, 26, 162, 219);
    LblCommands = MakeCustomizerControl<plat::TLabel>(this, GroupBox1, 201, 10, 60, 13);
    LblCommands->SetCaption("Commands:");
    LstBxCommand = MakeCustomizerControl<plat::TListBox>(this, GroupBox1, 199, 26, 162, 193);
    CmBxIcon = MakeCustomizerControl<plat::TComboBox>(this, GroupBox1, 199, 223, 162, 22);
    CmBxIcon->SetStyle(plat::csOwnerDrawFixed);
    CmBxIcon->SetItemHeight(16);
    CmBxIcon->OnDrawItem = [this](plat::TWinControl*, int Index, plat::TRect Rect, plat::TOwnerDrawState) {
        DrawIconEntry(Index, Rect);
    };
    // Entries show the toolbar's own pictures next to their names.
    LstBxToolBarItems->SetStyle(plat::lbOwnerDrawFixed);
    LstBxToolBarItems->SetItemHeight(20);
    LstBxToolBarItems->OnDrawItem = [this](plat::TWinControl*, int Index, plat::TRect Rect,
                                           plat::TOwnerDrawState) { DrawToolBarItem(Index, Rect); };

    // One row per side button: the member to fill, its top, its texts and its handler. The tops
    // step by 22, the button height, so the column has no gaps. A null Action marks a button whose
    // handler is assigned after the loop; AddClick, for one, takes an argument and doesn't fit the
    // pointer type.
    const struct {
        plat::TSpeedButton** Button;
        int Top;
        const char* Caption;
        const char* Hint;
        void (TCustomizerForm::*Action)();
    } side[] = {
        {&TopButton, 26, "\xE2\x86\x91\xE2\x86\x91",
         "Move currently selected item to the beginning of the list", &TCustomizerForm::TopClick},
        {&UpButton, 48, "\xE2\x86\x91", "Move currently selected item up one place",
         &TCustomizerForm::UpClick},
        {&DownButton, 70, "\xE2\x86\x93", "Move selected item down one place", &TCustomizerForm::DownClick},
        {&BottomButton, 92, "\xE2\x86\x93\xE2\x86\x93", "Move selected item to the end of the list",
         &TCustomizerForm::BottomClick},
        {&AddButton, 114, "+", "Insert command", nullptr},
        {&AddGlowButton, 136, "G", "Insert GlowButton", nullptr},
        {&SeparatorButton, 158, "|", "Insert Separator", &TCustomizerForm::SeparatorClick},
        {&DeleteButton, 180, "x", "Delete currently selected item", &TCustomizerForm::DeleteClick},
        {&ClearButton, 202, "C", "Clear all toolbar items", &TCustomizerForm::ClearClick},
        {&BtnEdit, 224, "E", "Clear all toolbar items", nullptr},
    };
    for (const auto& s : side) {
        auto* b = MakeCustomizerControl<plat::TSpeedButton>(this, GroupBox1, 173, s.Top, 23, 22);
        b->SetFlat(true);
        b->SetCaption(s.Caption);
        b->SetHint(s.Hint);
        if (s.Action)
            b->OnClick = [this, a = s.Action](plat::TObject*) { (this->*a)(); };
        *s.Button = b;
    }
    AddButton->OnClick = [this](plat::TObject*) { AddClick(false); };
    AddGlowButton->OnClick = [this](plat::TObject*) { AddClick(true); };
    BtnEdit->OnClick = [this](plat::TObject*) { PostEdit(); };

    GroupBox2 = MakeCustomizerControl<plat::TGroupBox>(this, this, 9, 258, 369, 65);
    LblCaption = MakeCustomizerControl<plat::TLabel>(this, GroupBox2, 7, 20, 37, 13);
    LblCaption->SetCaption("Caption");
    EdtCaption = MakeCustomizerControl<plat::TEdit>(this, GroupBox2, 64, 16, 103, 21);
    LblGlphPos = MakeCustomizerControl<plat::TLabel>(this, GroupBox2, 200, 21, 70, 13);
    LblGlphPos->SetCaption("Glyph Position");
    CmBxGlphPos = MakeCustomizerControl<plat::TComboBox>(this, GroupBox2, 301, 16, 60, 21);
    CmBxGlphPos->SetStyle(plat::csDropDownList);
    for (const char* s : {"Left", "Top", "Right", "Bottom"})
        CmBxGlphPos->Items()->Add(s);
    ChkLargeIcon = MakeCustomizerControl<plat::TCheckBox>(this, GroupBox2, 7, 43, 97, 17);
    ChkLargeIcon->SetCaption("Large Icon");
    BtnOk = MakeCustomizerControl<plat::TButton>(this, this, 122, 333, 75, 25);
    BtnOk->SetCaption("&OK");
    BtnOk->SetDefault(true);
    // OK has no modal result of its own: OkClick saves first and then sets mrOk. Cancel and Reset
    // close through their results and save nothing here.
    BtnOk->OnClick = [this](plat::TObject*) { OkClick(); };
    BtnCancel = MakeCustomizerControl<plat::TButton>(this, this, 197, 333, 75, 25);
    BtnCancel->SetCaption("&Cancel");
    BtnCancel->SetCancel(true);
    BtnCancel->SetModalResult(plat::mrCancel);
    BtnReset = MakeCustomizerControl<plat::TButton>(this, this, 303, 334, 75, 25);
    BtnReset->SetCaption("&Reset");
    BtnReset->SetModalResult(9);

    LstBxToolBarItems->OnClick = [this](plat::TObject*) { UpdateButtons(); };
    LstBxToolBarItems->OnDblClick = [this](plat::TObject*) {
        if (BtnEdit->Enabled() && BtnEdit->Visible())
            PostEdit();
    };
    LstBxCommand->OnClick = [this](plat::TObject*) {
        const int c = LstBxCommand->ItemIndex();
        if (c >= 0 && FCustomizer && c < static_cast<int>(FCustomizer->Commands().size())) {
            // The last entry of CmBxIcon stands for no icon, so it isn't an image number. With 5
            // images the box has 6 entries: image 4 selects entry 4, while -1 or 5 selects entry
            // 5.
            const int image = FCustomizer->Commands()[c].ItemIndex;
            CmBxIcon->SetItemIndex(image >= 0 && image < CmBxIcon->Items()->Count() - 1
                                       ? image
                                       : CmBxIcon->Items()->Count() - 1);
        }
        UpdateButtons();
    };
    EdtCaption->OnChange = [this](plat::TObject*) { Mark(); };
    CmBxGlphPos->OnChange = [this](plat::TObject*) { Mark(); };
    ChkLargeIcon->OnClick = [this](plat::TObject*) { Mark(); };
}

// Notes a change by the user. While FInitializing is set the call does nothing, so FillDialog can
// write to the fields without their handlers counting that as a change.
void TCustomizerForm::Mark() {
    if (!FInitializing)
        FModified = true;
}

// ArrangeSettingsGroup takes the edit's visibility as its input, so this has to be set before
// FillDialog to shape the layout.
void TCustomizerForm::SetCaptionEditVisible(bool Value) {
    EdtCaption->SetVisible(Value);
    LblCaption->SetVisible(Value);
}

void TCustomizerForm::SetGlyphPositionEditVisible(bool Value) {
    CmBxGlphPos->SetVisible(Value);
    LblGlphPos->SetVisible(Value);
}

// Hooks the references of entries that have a control. RefreshList calls this on each rebuild, so
// entries added or moved since the last time are covered too.
void TCustomizerForm::WatchEntries() {
    for (TEntry& e : FEntries)
        if (e.Prop.Control)
            e.Prop.Control.OnFreed = [this] {
                // The row isn't erased here, because that would destroy the reference whose
                // callback is running. Without a window handle nothing is posted; OkClick calls
                // DropLostEntries itself, so the entry still goes before saving.
                if (HandleAllocated())
                    plat::PostMessage(Handle(), kDropLostEntriesMessage, 0, 0);
            };
}

void TCustomizerForm::DropLostEntries() {
    // Rows stay put while the button dialog is open; EditClick clears the flag and calls this
    // itself once it has dealt with its row.
    if (FEditing)
        return;
    const size_t before = FEntries.size();
    // Lost() is the test, not an empty Control: entries added in this dialog have no control
    // either, but never had one and must stay.
    std::erase_if(FEntries, [](const TEntry& e) { return e.Prop.Control.Lost(); });
    if (FEntries.size() == before)
        return;
    RefreshList();
    UpdateButtons();
}

// Defers EditClick to the message queue, so the click handler that asked for it has returned
// before the modal dialog opens.
void TCustomizerForm::PostEdit() {
    plat::PostMessage(Handle(), kEditMessage, 0, 0);
}

void TCustomizerForm::Dispatch(plat::TMessage& Message) {
    if (Message.Msg == kDropLostEntriesMessage) {
        DropLostEntries();
        return;
    }
    if (Message.Msg == kEditMessage) {
        // The form may be freed while EditClick runs, so no member is touched after it.
        EditClick();
        return;
    }
    TForm::Dispatch(Message);
}

// Rebuilds the list box from FEntries and keeps the selected position, not the selected entry, so
// callers that moved an entry call Select afterwards. The position is cut to the last row: with
// row 4 selected and 3 entries left it becomes 2, and with none left -1, no selection.
void TCustomizerForm::RefreshList() {
    WatchEntries();
    const int keep = LstBxToolBarItems->ItemIndex();
    LstBxToolBarItems->Items()->Clear();
    for (const TEntry& e : FEntries)
        LstBxToolBarItems->Items()->Add(e.Text);
    LstBxToolBarItems->SetItemIndex(std::min(keep, static_cast<int>(FEntries.size()) - 1));
}

void TCustomizerForm::Select(int Index) {
    LstBxToolBarItems->SetItemIndex(Index);
    UpdateButtons();
}

// Loads the dialog from the customizer and its toolbar, and returns at once without either. The
// rows hold copies of the button properties, so editing a row leaves the button alone until
// OkClick saves.
void TCustomizerForm::FillDialog() {
    if (!FCustomizer || !FCustomizer->KvxToolBar())
        return;
    TKvxToolBar* bar = FCustomizer->KvxToolBar();
    plat::TCustomImageList* images = bar->Images();
    FEntries.clear();
    for (plat::TControl* c : bar->OrderedControls()) {
        TEntry e;
        if (auto* b = dynamic_cast<TKvxToolBarButton*>(c)) {
            e.HasRecord = true;
            e.Prop.Control = b;
            e.Prop.Caption = b->Caption();
            e.Prop.Hint = b->Hint();
            e.Prop.Visible = b->Visible();
            e.Prop.ImageIndex = b->ImageIndex();
            e.Prop.ShowCaption = b->ShowCaption();
            e.Text = b->Caption();
        } else if (dynamic_cast<TKvxToolBarSeparator*>(c)) {
            e.HasRecord = true;
            e.Prop.Control = c;
            e.Prop.Separator = true;
            e.Text = "Separator";
        } else {
            // Other controls get no record. OkClick finds the control again by this text, so it
            // must stay the control's name.
            e.Text = c->Name();
        }
        // The counter isn't reset when the list is refilled, so EditClick can't mistake a new row
        // for the one it was editing.
        e.Id = ++FLastEntryId;
        FEntries.push_back(std::move(e));
    }
    RefreshList();
    LstBxCommand->Items()->Clear();
    for (const TKTBCommand& cmd : FCustomizer->Commands())
        LstBxCommand->Items()->Add(cmd.Caption());
    CmBxIcon->Items()->Clear();
    const int imageCount = images ? images->Count() : 0;
    if (imageCount > 0)
        CmBxIcon->SetItemHeight(images->Height() + 3);
    for (int i = 0; i < imageCount; ++i)
        CmBxIcon->Items()->Add("");
    CmBxIcon->Items()->Add(FCustomizer->DialogSettings.GlyphEditNoneIconCaption);
    CmBxIcon->SetVisible(imageCount > 0 && FCustomizer->DialogSettings.EditGlyphVisible);
    // The command list takes over the icon box's space when that is hidden: 26 + 219 = 245, the
    // same bottom edge as the box at 223 + 22.
    LstBxCommand->SetHeight(CmBxIcon->Visible() ? 193 : 219);
    EdtCaption->SetTextProp(bar->Caption());
    CmBxGlphPos->SetItemIndex(0);
    for (plat::TControl* c : bar->OrderedControls())
        if (auto* b = dynamic_cast<TKvxToolBarButton*>(c)) {
            CmBxGlphPos->SetItemIndex(b->GlyphPosition());
            break;
        }
    // The first test keeps the box unchecked when neither the customizer nor the toolbar has an
    // image list, where the comparison alone would find two nulls equal.
    ChkLargeIcon->SetChecked(FCustomizer->LargeImages() && bar->Images() == FCustomizer->LargeImages());
    if (LstBxCommand->Items()->Count() > 0) {
        LstBxCommand->SetItemIndex(0);
        // Called by hand to bring CmBxIcon in line with the command just selected in code.
        if (LstBxCommand->OnClick)
            LstBxCommand->OnClick(LstBxCommand);
    }
    if (!FEntries.empty())
        LstBxToolBarItems->SetItemIndex(0);
    const auto& bp = FCustomizer->ButtonProperties;
    // With none of these allowed the button dialog has nothing to change, so UpdateButtons keeps
    // the edit button off.
    FEditable = bp.Caption || bp.Hint || bp.Glyph || bp.ShowCaption || bp.Visible;
    ArrangeSettingsGroup();
    UpdateButtons();
    FInitializing = false;
}

void TCustomizerForm::ArrangeSettingsGroup() {
    const bool caption = EdtCaption->Visible(), glyph = CmBxGlphPos->Visible(),
               large = ChkLargeIcon->Visible();
    LblCaption->SetVisible(caption);
    LblGlphPos->SetVisible(glyph);
    if (large)
        ChkLargeIcon->SetBounds(50, 43, ChkLargeIcon->Width(), ChkLargeIcon->Height());
    if (!caption) {
        if (glyph) {
            LblGlphPos->SetLeft(6);
            // With a label 70 wide the box lands at 6 + 70 + 5 = 81. The later step that puts the
            // label 5 left of the box then gives 81 - 5 - 70 = 6, the same place.
            CmBxGlphPos->SetLeft(LblGlphPos->Left() + LblGlphPos->Width() + 5);
            if (large)
                ChkLargeIcon->SetBounds(200, 19, ChkLargeIcon->Width(), ChkLargeIcon->Height());
        } else if (large) {
            ChkLargeIcon->SetBounds(7, 16, ChkLargeIcon->Width(), ChkLargeIcon->Height());
        }
    } else if (!glyph && large) {
        ChkLargeIcon->SetBounds(200, 19, ChkLargeIcon->Width(), ChkLargeIcon->Height());
    }
    if (caption)
        EdtCaption->SetLeft(LblCaption->Left() + LblCaption->Width() + 5);
    if (glyph)
        LblGlphPos->SetLeft(CmBxGlphPos->Left() - 5 - LblGlphPos->Width());
    const bool any = caption || glyph || large;
    // The visibility test makes the shrinking happen once; a second pass would cut the form again.
    // With a group height of 65 the client height goes from 363 to 298 and the OK button from 333
    // to 268.
    if (!any && GroupBox2->Visible()) {
        GroupBox2->SetVisible(false);
        const int h = GroupBox2->Height();
        SetClientHeight(ClientHeight() - h);
        BtnOk->SetTop(BtnOk->Top() - h);
        BtnCancel->SetTop(BtnCancel->Top() - h);
        BtnReset->SetTop(BtnOk->Top());
    }
}

// A row with a live control is editable when that control is a toolbar button. A row with a record
// but no control was added in this dialog, and is editable unless it is a separator.
bool TCustomizerForm::SelectedEditable() const {
    const int i = LstBxToolBarItems->ItemIndex();
    if (i < 0 || i >= static_cast<int>(FEntries.size()) || !FEntries[i].HasRecord)
        return false;
    const TKTBItemProp& p = FEntries[i].Prop;
    return p.Control ? dynamic_cast<TKvxToolBarButton*>(p.Control.Get()) != nullptr : !p.Separator;
}

// Has to follow a change of the selection or of FEntries. ReOrder limits the four moves alone;
// adding and deleting don't depend on it.
void TCustomizerForm::UpdateButtons() {
    const int i = LstBxToolBarItems->ItemIndex(), n = static_cast<int>(FEntries.size());
    const bool reorder = FCustomizer && FCustomizer->Options.ReOrder;
    BtnEdit->SetEnabled(FEditable && SelectedEditable());
    TopButton->SetEnabled(i > 0 && reorder);
    UpButton->SetEnabled(i > 0 && reorder);
    DownButton->SetEnabled(i >= 0 && i < n - 1 && reorder);
    BottomButton->SetEnabled(i >= 0 && i < n - 1 && reorder);
    AddButton->SetEnabled(LstBxCommand->ItemIndex() >= 0);
    AddGlowButton->SetEnabled(LstBxCommand->ItemIndex() >= 0);
    DeleteButton->SetEnabled(i >= 0);
    ClearButton->SetEnabled(n > 0);
}

void TCustomizerForm::Exchange(int A, int B) {
    std::swap(FEntries[A], FEntries[B]);
    RefreshList();
}

// Takes the entry out and puts it back, so the entries between shift by one and keep their order.
// To counts positions after the removal: moving entry 1 of 5 to 4 inserts at the end of the
// remaining 4.
void TCustomizerForm::MoveEntry(int From, int To) {
    TEntry e = std::move(FEntries[From]);
    FEntries.erase(FEntries.begin() + From);
    FEntries.insert(FEntries.begin() + To, std::move(e));
    RefreshList();
    Select(To);
    Mark();
}

void TCustomizerForm::TopClick() {
    const int i = LstBxToolBarItems->ItemIndex();
    if (i > 0)
        MoveEntry(i, 0);
}

void TCustomizerForm::BottomClick() {
    const int i = LstBxToolBarItems->ItemIndex(), n = static_cast<int>(FEntries.size());
    if (i >= 0 && i < n - 1)
        MoveEntry(i, n - 1);
}

// Swaps the selected entry with the one above. From the first row it goes round: of 4 entries,
// index 0 trades places with index 3 while 1 and 2 stay. Without a selection the call just selects
// the last row.
void TCustomizerForm::UpClick() {
    const int i = LstBxToolBarItems->ItemIndex(), n = static_cast<int>(FEntries.size());
    if (n == 0)
        return;
    if (i < 0) {
        Select(n - 1);
        return;
    }
    const int to = i == 0 ? n - 1 : i - 1;
    Exchange(i, to);
    Select(to);
    Mark();
}

void TCustomizerForm::DownClick() {
    const int i = LstBxToolBarItems->ItemIndex(), n = static_cast<int>(FEntries.size());
    if (n == 0)
        return;
    if (i < 0) {
        Select(0);
        return;
    }
    const int to = i == n - 1 ? 0 : i + 1;
    Exchange(i, to);
    Select(to);
    Mark();
}

// Puts the new entry below the selected one, or at the end when nothing or the last row is
// selected. With 4 entries, selection 1 gives position 2, while 3 or -1 gives 4.
void TCustomizerForm::Insert(TEntry Entry) {
    const int i = LstBxToolBarItems->ItemIndex(), n = static_cast<int>(FEntries.size());
    const int at = i < 0 || i >= n - 1 ? n : i + 1;
    Entry.Id = ++FLastEntryId;
    FEntries.insert(FEntries.begin() + at, std::move(Entry));
    RefreshList();
    Select(at);
    Mark();
}

plat::TCustomImageList* TCustomizerForm::ToolBarImages() const {
    return FCustomizer && FCustomizer->KvxToolBar() ? FCustomizer->KvxToolBar()->Images() : nullptr;
}

// Paints the row's picture, if it has one, and the text to its right. x starts at 2, grows by the
// picture's slot and then by 8: with toolbar images 16 wide the text begins at 2 + 24 + 8 = 34,
// for a separator at 2 + 8 + 8 = 18, and for a row without a record at 10.
void TCustomizerForm::DrawToolBarItem(int Index, plat::TRect Rect) {
    plat::TCanvas* c = LstBxToolBarItems->Canvas();
    c->FillRect(Rect);
    if (Index < 0 || Index >= static_cast<int>(FEntries.size()))
        return;
    const TEntry& e = FEntries[Index];
    plat::TCustomImageList* images = ToolBarImages();
    const int slot = images ? images->Width() + 8 : 0;
    int x = 2;
    auto listImage = [&](plat::TCustomImageList* list, int image) {
        // An image number outside the list draws nothing, but the callers still add the slot, so
        // the texts line up.
        if (list && image >= 0 && image < list->Count())
            list->Draw(c, Rect.Left + 2, Rect.Top + 2, image);
    };
    plat::TControl* control = e.HasRecord ? e.Prop.Control.Get() : nullptr;
    if (auto* button = dynamic_cast<TKvxToolBarButton*>(control)) {
        if (!button->Glyph()->Empty()) {
            button->Glyph()->SetTransparent(true);
            c->Draw(Rect.Left + 2, Rect.Top + 2, button->Glyph());
            x += button->Glyph()->Width();
        } else {
            listImage(images, e.Prop.ImageIndex);
            x += slot;
        }
    } else if (auto* glow = dynamic_cast<TKvxCustomGlowButton*>(control)) {
        listImage(glow->Images(), e.Prop.ImageIndex);
        x += glow->Images() ? glow->Images()->Width() + 8 : 0;
    } else if (e.HasRecord && e.Prop.Separator) {
        x += 8;
    } else if (e.HasRecord && !control) {
        listImage(images, e.Prop.ImageIndex);
        x += slot;
    }
    x += 8;
    c->Brush()->SetStyle(plat::bsClear);
    c->TextOut(Rect.Left + x, Rect.Top + (Rect.Height() - c->TextHeight("Wg")) / 2, e.Text);
    c->Brush()->SetStyle(plat::bsSolid);
}

void TCustomizerForm::DrawIconEntry(int Index, plat::TRect Rect) {
    plat::TCanvas* c = CmBxIcon->Canvas();
    c->FillRect(Rect);
    plat::TCustomImageList* images = ToolBarImages();
    const int count = images ? images->Count() : 0;
    if (Index >= 0 && Index < count) {
        images->Draw(c, Rect.Left + 2, Rect.Top + 2, Index);
    } else if (Index == count && Index < CmBxIcon->Items()->Count()) {
        c->Brush()->SetStyle(plat::bsClear);
        c->TextOut(Rect.Left + 4, Rect.Top + (Rect.Height() - c->TextHeight("Wg")) / 2,
                   CmBxIcon->Items()->Strings(Index));
        c->Brush()->SetStyle(plat::bsSolid);
    }
}

// Records the chosen command as a new row; no control is made here. CommandIndex is a position in
// the customizer's list, which the rows of LstBxCommand match because FillDialog adds them in that
// order.
void TCustomizerForm::AddClick(bool Glow) {
    const int c = LstBxCommand->ItemIndex();
    if (c < 0 || !FCustomizer || c >= static_cast<int>(FCustomizer->Commands().size()))
        return;
    const TKTBCommand& cmd = FCustomizer->Commands()[c];
    TEntry e;
    e.HasRecord = true;
    e.Prop.FromCommand = true;
    e.Prop.CommandIndex = c;
    const int icon = CmBxIcon->ItemIndex();
    e.Prop.ImageIndex = icon >= 0 && icon < CmBxIcon->Items()->Count() - 1 ? icon : -1;
    e.Prop.ForceImageIndex = true;
    e.Prop.Caption = e.Prop.Hint = e.Prop.Name = e.Text = cmd.Caption();
    e.Prop.GlowButton = Glow;
    Insert(std::move(e));
}

void TCustomizerForm::SeparatorClick() {
    // The first free name, checked against the toolbar and against separators added in this dialog.
    auto taken = [&](const std::string& name) {
        // A separator deleted from the list is still on the toolbar until OkClick saves, so its
        // name counts as taken.
        if (FCustomizer && FCustomizer->FindToolBarControl(name))
            return true;
        return std::any_of(FEntries.begin(), FEntries.end(), [&](const TEntry& e) {
            return e.HasRecord && !e.Prop.Control && plat::SameText(e.Prop.Name, name);
        });
    };
    std::string name;
    // With number 1 on the toolbar and number 2 added in this dialog, the new separator gets 3.
    for (int n = 1;; ++n) {
        name = "KvxToolBarSeparator" + std::to_string(n);
        if (!taken(name))
            break;
    }
    TEntry e;
    e.HasRecord = true;
    e.Prop.Separator = true;
    e.Prop.Name = e.Prop.Caption = name;
    e.Text = "Separator";
    Insert(std::move(e));
}

// Drops the row and leaves the control alone. The selection keeps its position or moves to the new
// last row: deleting index 3 of 4 entries selects 2, and deleting the sole entry gives -1.
void TCustomizerForm::DeleteClick() {
    const int i = LstBxToolBarItems->ItemIndex();
    if (i < 0 || i >= static_cast<int>(FEntries.size()))
        return;
    FEntries.erase(FEntries.begin() + i);
    RefreshList();
    Select(std::min(i, static_cast<int>(FEntries.size()) - 1));
    Mark();
}

void TCustomizerForm::ClearClick() {
    // The customizer that owns this form may free it while the question shows.
    plat::TPersistentRef<TCustomizerForm> self(this);
    const auto ask = [] {
        return plat::MessageDlg("Are you sure that you want to clear ToolBar?", plat::mtConfirmation,
                                plat::mbYesNo, 0);
    };
    if (plat::ModalRun(ask, self) != plat::mrYes)
        return;
    FEntries.clear();
    RefreshList();
    UpdateButtons();
    Mark();
}

void TCustomizerForm::EditClick() {
    const int i = LstBxToolBarItems->ItemIndex();
    if (!SelectedEditable() || !FCustomizer)
        return;
    // Refers into FEntries, so it serves to fill the dialog and must not be used after the modal
    // run.
    const TKTBItemProp& p = FEntries[i].Prop;
    const int editedId = FEntries[i].Id;
    // The button dialog is modal and goes with this one: the customizer that owns both, the toolbar and
    // the edited button may all be freed while it shows, and so may the dialog. The edited row is found
    // again by its Id afterwards.
    plat::TPersistentRef<TCustomizerForm> self(this);
    plat::TPersistentRef<TCusBtnForm> dialog(new TCusBtnForm(this));
    TCusBtnForm* dlg = dialog;
    const auto freeDialog = plat::FreeOnExit(dialog);
    FEditing = true;
    // Clears the flag when an exception leaves the scope as well; left set, it would keep
    // DropLostEntries from removing rows. The form may be gone by then, hence the test.
    plat::ScopeGuard endEditing([this, &self] {
        if (self)
            FEditing = false;
    });
    dlg->SetCustomizer(FCustomizer);
    dlg->SetCaption("Customize Button");
    // A copy, because bp.Glyph is read again after the modal run, when the customizer may have
    // been freed.
    const auto bp = FCustomizer->ButtonProperties;
    plat::TCustomImageList* images = ToolBarImages();
    dlg->CmBxGlyph->SetVisible(false);
    if (bp.Glyph && images) {
        for (int k = 0; k < images->Count(); ++k)
            dlg->CmBxGlyph->Items()->Add("");
        dlg->CmBxGlyph->Items()->Add(FCustomizer->DialogSettings.GlyphEditNoneIconCaption);
        dlg->CmBxGlyph->SetVisible(true);
        if (p.ImageIndex >= 0 && p.ImageIndex < dlg->CmBxGlyph->Items()->Count())
            dlg->CmBxGlyph->SetItemIndex(p.ImageIndex);
    }
    dlg->EdtBtnCaption->SetTextProp(p.Caption);
    dlg->EdtBtnHint->SetTextProp(p.Hint);
    dlg->ChkBtnShowCap->SetChecked(p.ShowCaption);
    dlg->ChkBtnVis->SetChecked(p.Visible);
    dlg->EdtBtnCaption->SetEnabled(bp.Caption);
    dlg->EdtBtnHint->SetVisible(bp.Hint);
    dlg->LblHint->SetVisible(bp.Hint);
    dlg->LblIcon->SetVisible(dlg->CmBxGlyph->Visible());
    dlg->ChkBtnShowCap->SetVisible(bp.ShowCaption);
    dlg->ChkBtnVis->SetVisible(bp.Visible);
    if (!bp.ShowCaption && bp.Visible)
        dlg->ChkBtnVis->SetBounds(139, 11, dlg->ChkBtnVis->Width(), dlg->ChkBtnVis->Height());
    const plat::TPoint at = ClientToScreen(plat::TPoint(75, 120));
    dlg->SetBounds(at.X, at.Y, dlg->Width(), dlg->Height());
    const int before = dlg->CmBxGlyph->ItemIndex();
    const bool ok = plat::ModalRun(dialog, self) == plat::mrOk;
    if (!self)
        return;
    // Has to be cleared before the DropLostEntries call at the end, which would otherwise return
    // at once.
    FEditing = false;
    const auto entry = std::find_if(FEntries.begin(), FEntries.end(),
                                    [editedId](const TEntry& e) { return e.Id == editedId; });
    // A button that went while its dialog showed takes no edit.
    if (ok && entry != FEntries.end() && !entry->Prop.Control.Lost()) {
        TKTBItemProp& edited = entry->Prop;
        edited.Caption = dialog->EdtBtnCaption->Text();
        edited.Hint = dialog->EdtBtnHint->Text();
        edited.Visible = dialog->ChkBtnVis->Checked();
        edited.ShowCaption = dialog->ChkBtnShowCap->Checked();
        if (bp.Glyph && dialog->CmBxGlyph->Visible() && dialog->CmBxGlyph->Enabled()) {
            const int sel = dialog->CmBxGlyph->ItemIndex();
            // An unchanged choice leaves the flag as it was, so one set by AddClick survives the
            // edit.
            if (sel != before)
                edited.ForceImageIndex = true;
            edited.ImageIndex = sel < 0 || sel == dialog->CmBxGlyph->Items()->Count() - 1 ? -1 : sel;
        }
        // For a new command entry this text also becomes its name in OkClick.
        entry->Text = edited.Caption;
        RefreshList();
        FModified = true;
    }
    // Runs after OK and Cancel alike, since messages about controls freed during the dialog had no
    // effect while FEditing was set.
    DropLostEntries();
}

void TCustomizerForm::OkClick() {
    // Has to come first: the loop below takes an empty Control on a non-separator as a new item,
    // and a row whose button was freed would look just the same.
    DropLostEntries();
    if (FCustomizer) {
        std::vector<TKTBItemProp> items;
        for (const TEntry& e : FEntries) {
            TKTBItemProp p = e.Prop;
            if (!e.HasRecord) {
                // Another kind of control: kept by its name, nothing more.
                p = TKTBItemProp();
                p.Name = e.Text;
                p.Control = FCustomizer->FindToolBarControl(e.Text);
            } else if (!p.Control && !p.Separator) {
                p.Name = e.Text;
            }
            items.push_back(p);
        }
        FCustomizer->SaveCustomization(EdtCaption->Visible() ? EdtCaption->Text() : std::string(),
                                       CmBxGlphPos->Visible() ? CmBxGlphPos->ItemIndex() : 0,
                                       ChkLargeIcon->Visible() && ChkLargeIcon->Checked(), items);
    }
    SetModalResult(plat::mrOk);
}

} // namespace ui
