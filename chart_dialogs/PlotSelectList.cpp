/*
 * Moves items between two list boxes and lets the user reorder the second one. The lists
 * themselves hold all the state; the handlers shift entries and then go through Changed, which
 * first works out the enabled buttons and then tells the owner. A double-click reuses the handler
 * of the matching one-item button, so both ways of moving behave alike.
 */
#include "chart_dialogs/PlotSelectList.h"

#include "chart_dialogs/PlotPenDlg.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TSelectListForm, TForm)

PLAT_PROPERTIES(TSelectListForm) {
    using F = TSelectListForm;
    props.Field("Panel2", &F::Panel2);
    props.Field("L22", &F::L22);
    props.Field("L24", &F::L24);
    props.Field("FromList", &F::FromList);
    props.Field("Splitter1", &F::Splitter1);
    props.Field("Panel3", &F::Panel3);
    props.Field("BRightOne", &F::BRightOne);
    props.Field("BRightAll", &F::BRightAll);
    props.Field("BLeftOne", &F::BLeftOne);
    props.Field("BLeftAll", &F::BLeftAll);
    props.Field("ToList", &F::ToList);
    props.Field("Panel1", &F::Panel1);
    props.Field("BMoveUP", &F::BMoveUP);
    props.Field("BMoveDown", &F::BMoveDown);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("ToListClick", &F::ToListClick);
    props.Method("FromListDblClick", &F::FromListDblClick);
    props.Method("ToListDblClick", &F::ToListDblClick);
    props.Method("BRightOneClick", &F::BRightOneClick);
    props.Method("BRightAllClick", &F::BRightAllClick);
    props.Method("BLeftOneClick", &F::BLeftOneClick);
    props.Method("BLeftAllClick", &F::BLeftAllClick);
    props.Method("BMoveUPClick", &F::BMoveUPClick);
}

namespace {

// Embedded, the form may be hidden while its owner fills it; focus goes only where it can.
void FocusIfPossible(TWinControl* Control) {
    // Setting the focus is skipped, not put off: a form that cannot take it now gets no second try
    // from here.
    if (Control->CanFocus())
        Control->SetFocus();
}

} // namespace

TSelectListForm::TSelectListForm(TComponent* AOwner) : TForm(AOwner) {}

void TSelectListForm::FormCreate(TObject*) {
    SetAlign(alClient);
    LoadArrowBitmaps(BMoveUP->Glyph(), BMoveDown->Glyph());
}

void TSelectListForm::FormShow(TObject*) {
    EnableButtons();
    // With both lists empty the focus goes to ToList.
    FocusIfPossible(FromList->Items()->Count() > 0 ? FromList : ToList);
}

void TSelectListForm::EnableButtons() {
    const bool from = FromList->Items()->Count() > 0, to = ToList->Items()->Count() > 0;
    BRightOne->SetEnabled(from);
    BRightAll->SetEnabled(from);
    BLeftOne->SetEnabled(to);
    BLeftAll->SetEnabled(to);
    // With no current row ItemIndex is -1, and both tests below fail. With three rows, row 0
    // enables only the down button, row 1 both, and row 2 only the up button.
    const int current = ToList->ItemIndex();
    BMoveUP->SetEnabled(current > 0);
    BMoveDown->SetEnabled(current >= 0 && current < ToList->Items()->Count() - 1);
}

void TSelectListForm::Changed() {
    EnableButtons();
    if (OnChange)
        OnChange(this);
}

void TSelectListForm::ToListClick(TObject*) {
    EnableButtons();
}

void TSelectListForm::BRightOneClick(TObject*) {
    MoveSelectedItems(FromList, ToList);
    Changed();
    // Changed has just disabled the right-hand buttons if the last item left, so the focus moves
    // to the list that still has something to act on.
    if (FromList->Items()->Count() == 0)
        FocusIfPossible(ToList);
}

void TSelectListForm::BRightAllClick(TObject*) {
    MoveAllItems(FromList->Items(), ToList->Items());
    Changed();
}

void TSelectListForm::BLeftOneClick(TObject*) {
    MoveSelectedItems(ToList, FromList);
    Changed();
    if (ToList->Items()->Count() == 0)
        FocusIfPossible(FromList);
}

void TSelectListForm::BLeftAllClick(TObject*) {
    MoveAllItems(ToList->Items(), FromList->Items());
    Changed();
}

void TSelectListForm::FromListDblClick(TObject*) {
    BRightOneClick(this);
    // The selection is set after the move has already gone through Changed, so the up and down
    // buttons still reflect the earlier row; the second EnableButtons brings them in line.
    // OnChange is not fired again.
    ToList->SetItemIndex(ToList->Items()->Count() - 1);
    EnableButtons();
}

void TSelectListForm::ToListDblClick(TObject*) {
    BLeftOneClick(this);
}

void TSelectListForm::BMoveUPClick(TObject* Sender) {
    // Any sender other than BMoveUP counts as down. From row 2, up gives target 1 and down gives
    // target 3, which the range check refuses in a list of three.
    const int step = Sender == BMoveUP ? -1 : 1;
    const int current = ToList->ItemIndex(), target = current + step;
    // The buttons are disabled at the ends, but a click can come from code as well.
    if (current < 0 || target < 0 || target >= ToList->Items()->Count())
        return;
    ToList->Items()->Exchange(current, target);
    // The selection follows the moved item, so repeated clicks carry the same item along. It has
    // to be set before Changed, which reads ItemIndex to decide whether a further step is
    // possible.
    ToList->SetItemIndex(target);
    FocusIfPossible(ToList);
    Changed();
}

} // namespace chart
