/*
 * Edits one chart title at a time through a page whose controls write straight to that title.
 * Create builds the page and binds it to a chart and a title; the first FormShow picks the
 * matching combo row, fills the controls and lets user changes through. Choosing another row swaps
 * the current title and refills the controls, the memo and the embedded shape editor. Filling
 * raises the same change events as the user does, so a shared loading flag keeps the write
 * handlers quiet meanwhile. Typed positions wait until their edit is left or CommitTypedNumbers
 * runs.
 */
#include "chart_dialogs/PlotEdiTitl.h"

#include <iterator>

#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/ChartPageLinks.h"
#include "chart_dialogs/PlotCustomShapeEditor.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TFormPlotTitle, TForm)

PLAT_PROPERTIES(TFormPlotTitle) {
    using F = TFormPlotTitle;
    props.Field("Panel1", &F::Panel1);
    props.Field("CBTitles", &F::CBTitles);
    props.Field("PageControlTitle", &F::PageControlTitle);
    props.Field("TabSheet1", &F::TabSheet1);
    props.Field("Panel2", &F::Panel2);
    props.Field("Label1", &F::Label1);
    props.Field("CBVisible", &F::CBVisible);
    props.Field("CBAdjust", &F::CBAdjust);
    props.Field("Label2", &F::Label2);
    props.Field("CBAlign", &F::CBAlign);
    props.Field("MText", &F::MText);
    props.Field("TabSheet2", &F::TabSheet2);
    props.Field("GroupBox1", &F::GroupBox1);
    props.Field("CBCustPos", &F::CBCustPos);
    props.Field("Label4", &F::Label4);
    props.Field("ECustLeft", &F::ECustLeft);
    props.Field("UDLeft", &F::UDLeft);
    props.Field("Label5", &F::Label5);
    props.Field("ECustTop", &F::ECustTop);
    props.Field("UDTop", &F::UDTop);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("CBTitlesChange", &F::CBTitlesChange);
    props.Method("MTextChange", &F::MTextChange);
    props.Method("CBVisibleClick", &F::CBVisibleClick);
    props.Method("CBAdjustClick", &F::CBAdjustClick);
    props.Method("CBAlignChange", &F::CBAlignChange);
    props.Method("CBCustPosClick", &F::CBCustPosClick);
    props.Method("ECustLeftChange", &F::ECustLeftChange);
    props.Method("ECustTopChange", &F::ECustTopChange);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

namespace {

// Indexed by combo row, so the order must match the rows; both conversions below read this one
// table.
constexpr TAlignment kAlignmentOfRow[] = {taLeftJustify, taCenter, taRightJustify};

} // namespace

// Searches the table for the alignment; one that is not listed gives -1, which CBAlignChange
// ignores as a row.
int TextAlignmentRow(TAlignment Alignment) {
    for (int row = 0; row < static_cast<int>(std::size(kAlignmentOfRow)); ++row)
        if (kAlignmentOfRow[row] == Alignment)
            return row;
    return -1;
}

// Row 2 gives taRightJustify, while -1 or 3 falls outside the table and gives taLeftJustify.
TAlignment TextAlignmentOfRow(int Row) {
    return Row >= 0 && Row < static_cast<int>(std::size(kAlignmentOfRow)) ? kAlignmentOfRow[Row]
                                                                          : taLeftJustify;
}

TFormPlotTitle* TFormPlotTitle::Create(TComponent* AOwner, TChartTitle* Title, TCustomChart* Chart) {
    auto* page = NewForm<TFormPlotTitle>(AOwner);
    page->FChart = Chart;
    page->FTitle = Title;
    // FChart has to be assigned before this, since it is the chart being watched.
    GreyPageWhenGone(page, page->FChart);
    page->FSettingText = false;
    page->FShapeEditor = InsertShapeEditorTabs(page->PageControlTitle, Title);
    // Selected again after the shape editor's tabs went in, so the page opens on its own first
    // tab.
    page->PageControlTitle->SetActivePage(page->TabSheet1);
    return page;
}

void TFormPlotTitle::FormCreate(TObject*) {
    FLoading = true;
    SetBorderStyle(bsNone);
    PageControlTitle->SetActivePage(TabSheet1);
}

void TFormPlotTitle::FormShow(TObject*) {
    // Without a title FLoading stays true, so the write handlers remain inactive.
    if (!FTitle)
        return;
    // Row 3, the foot, is what remains when none of the three comparisons matches. The numbering
    // must agree with TitleOfRow.
    int row = 3;
    if (FChart && FTitle == FChart->Title())
        row = 0;
    else if (FChart && FTitle == FChart->SubTitle())
        row = 1;
    else if (FChart && FTitle == FChart->SubFoot())
        row = 2;
    CBTitles->SetItemIndex(row);
    FillTitle();
    // Cleared here because FillTitle puts back the value it found, which is still true on the
    // first show.
    FLoading = false;
}

TChartTitle* TFormPlotTitle::TitleOfRow(int Row) const {
    if (!FChart)
        return nullptr;
    switch (Row) {
    case 0:
        return FChart->Title();
    case 1:
        return FChart->SubTitle();
    case 2:
        return FChart->SubFoot();
    case 3:
        return FChart->Foot();
    default:
        return nullptr;
    }
}

// Copies the current title into the controls. It uses FShapeEditor unchecked, so the page must
// have come from Create.
void TFormPlotTitle::FillTitle() {
    if (!FTitle)
        return;
    TemporaryChange<bool> loading(FLoading, true);
    CBAlign->SetItemIndex(TextAlignmentRow(FTitle->Alignment()));
    CBVisible->SetChecked(FTitle->Visible());
    CBAdjust->SetChecked(FTitle->AdjustFrame());
    CBCustPos->SetChecked(FTitle->CustomPosition());
    UDLeft->SetPosition(FTitle->Left());
    UDTop->SetPosition(FTitle->Top());
    EnableCustomPosition();
    {
        TemporaryChange<bool> settingText(FSettingText, true);
        MText->Lines()->Assign(*FTitle->Text());
    }
    FShapeEditor->SetShape(FTitle);
}

// Enables the position fields only for a custom position and then reloads them from the title, so
// they start from where it is now.
void TFormPlotTitle::EnableCustomPosition() {
    TemporaryChange<bool> loading(FLoading, true);
    const bool custom = FTitle && FTitle->CustomPosition();
    SetControlsEnabled(custom, {ECustLeft, ECustTop, UDLeft, UDTop});
    if (custom) {
        UDLeft->SetPosition(FTitle->Left());
        UDTop->SetPosition(FTitle->Top());
    }
}

void TFormPlotTitle::CBTitlesChange(TObject*) {
    if (!FChart)
        return;
    // A row that yields no title, such as -1 for no selection, leaves the current one in place.
    if (TChartTitle* title = TitleOfRow(CBTitles->ItemIndex())) {
        FTitle = title;
        FillTitle();
    }
}

void TFormPlotTitle::MTextChange(TObject*) {
    if (FSettingText || FLoading || !FTitle)
        return;
    // Equal text is not written back, which spares the title a needless change.
    if (!FTitle->Text()->Equals(*MText->Lines()))
        FTitle->SetText(MText->Lines());
}

void TFormPlotTitle::CBVisibleClick(TObject*) {
    if (!FLoading && FTitle)
        FTitle->SetVisible(CBVisible->Checked());
}

void TFormPlotTitle::CBAdjustClick(TObject*) {
    if (!FLoading && FTitle)
        FTitle->SetAdjustFrame(CBAdjust->Checked());
}

void TFormPlotTitle::CBAlignChange(TObject*) {
    const int row = CBAlign->ItemIndex();
    if (!FLoading && FTitle && row >= 0)
        FTitle->SetAlignment(TextAlignmentOfRow(row));
}

void TFormPlotTitle::CBCustPosClick(TObject*) {
    if (FLoading || !FTitle)
        return;
    // The title must be changed first, because EnableCustomPosition reads the state from it and
    // not from the check box.
    FTitle->SetCustomPosition(CBCustPos->Checked());
    EnableCustomPosition();
}

void TFormPlotTitle::ECustLeftChange(TObject*) {
    // A number being typed counts once its edit is left.
    if (FLoading || !FTitle || !FTitle->CustomPosition() || ECustLeft->Modified())
        return;
    // With the title at 40, a step to 41 is written, while a change event that leaves 40 writes
    // nothing.
    if (UDLeft->Position() != FTitle->Left())
        FTitle->SetLeft(UDLeft->Position());
}

void TFormPlotTitle::ECustTopChange(TObject*) {
    if (FLoading || !FTitle || !FTitle->CustomPosition() || ECustTop->Modified())
        return;
    if (UDTop->Position() != FTitle->Top())
        FTitle->SetTop(UDTop->Position());
}

void TFormPlotTitle::TypedNumberExit(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender); edit && !FLoading && FTitle)
        TakeTypedPosition(edit);
}

bool TFormPlotTitle::CommitTypedNumbers() {
    // While loading or without a title there is nothing to take, which counts as success.
    return FLoading || !FTitle || CommitTypedPositions({ECustLeft, ECustTop});
}

} // namespace chart
