#include "chart_dialogs/PlotEditTools.h"

#include <string>

#include "chart/PlotCanvas.h"
#include "chart/PlotEngine.h"
#include "chart/PlotEngineAxisPanel.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotToolsGallery.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/Splitter.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TFormPlotTools, TForm)

PLAT_PROPERTIES(TFormPlotTools) {
    using F = TFormPlotTools;
    props.Field("LBTools", &F::LBTools);
    props.Field("Splitter1", &F::Splitter1);
    props.Field("PanelToolEditor", &F::PanelToolEditor);
    props.Field("PTop", &F::PTop);
    props.Field("BAdd", &F::BAdd);
    props.Field("BDelete", &F::BDelete);
    props.Field("CBActive", &F::CBActive);
    props.Field("Panel2", &F::Panel2);
    props.Field("BMoveUp", &F::BMoveUp);
    props.Field("BMoveDown", &F::BMoveDown);
    props.Field("CBShowInEditor", &F::CBShowInEditor);
    props.Field("PBottom", &F::PBottom);
    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("LBToolsClick", &F::LBToolsClick);
    props.Method("LBToolsDrawItem", &F::LBToolsDrawItem);
    props.Method("BAddClick", &F::BAddClick);
    props.Method("BDeleteClick", &F::BDeleteClick);
    props.Method("CBActiveClick", &F::CBActiveClick);
    props.Method("CBShowInEditorClick", &F::CBShowInEditorClick);
    props.Method("BMoveUpClick", &F::BMoveUpClick);
    props.Method("BMoveDownClick", &F::BMoveDownClick);
}

void DrawToolItem(TCustomListBox* ListBox, int Index, const TRect& Rect, TPlotCustomTool* Tool,
                  TOwnerDrawState State) {
    TCanvas& canvas = *ListBox->Canvas();
    const bool selected = (State & odSelected) != 0;
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(selected ? clHighlight : ListBox->Color());
    canvas.FillRect(Rect);
    if (Tool)
        DrawSeriesClassBitmap(&canvas, Tool, Rect.Left + 2, Rect.Top + 1);
    canvas.Font()->SetColor(selected ? clHighlightText : ListBox->Font()->Color());
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(Rect.Left + 22, Rect.Top + 2, ListBox->Items()->Strings(Index));
}

TFormPlotTools::TFormPlotTools(TComponent* AOwner) : TForm(AOwner) {}

void TFormPlotTools::FormCreate(TObject*) {
    LoadArrowBitmaps(BMoveUp->Glyph(), BMoveDown->Glyph());
}

void TFormPlotTools::SetSubject(TPersistent* Subject) {
    FEditedChart.Hand(Subject);
}

void TFormPlotTools::FormShow(TObject*) {
    if (TCustomAxisPanel* chart = EditedChart()) {
        PBottom->SetVisible((chart->ComponentState() & csDesigning) != 0);
        RefillToolList();
    } else if (FEditedChart.Went()) {
        // Its chart went before the page showed: there is nothing to list or add to.
        FillToolList();
        UpdateMoveButtons();
        BAdd->SetEnabled(false);
        // Shown modally, it ends as cancelled once its loop runs (which starts with no result).
        if (FormState() & fsModal)
            PostMessage(WindowHandle(), WM_CLOSE, 0, 0);
    }
    CallControlHook(this);
}

TPlotCustomTool* TFormPlotTools::SelectedTool() const {
    const int row = LBTools->ItemIndex();
    return row < 0 ? nullptr : static_cast<TPlotCustomTool*>(LBTools->Items()->Objects(row));
}

int TFormPlotTools::RowOfTool(const TPlotCustomTool* Tool) const {
    return LBTools->Items()->IndexOfObject(Tool);
}

void TFormPlotTools::SelectTool(const TPlotCustomTool* Tool) {
    const int row = RowOfTool(Tool);
    if (row == -1)
        return;
    LBTools->SetItemIndex(row);
    LBToolsClick(LBTools);
}

void TFormPlotTools::RefreshToolsPage() {
    TCustomAxisPanel* chart = EditedChart();
    if (!chart)
        return;
    if (LBTools->Items()->Count() != chart->Tools()->Count())
        RefillToolList();
    if (LBTools->ItemIndex() >= 0)
        LBToolsClick(this);
}

void TFormPlotTools::RefillToolList() {
    FillToolList();
    if (LBTools->Items()->Count() == 0) {
        UpdateMoveButtons();
        return;
    }
    LBTools->SetItemIndex(0);
    LBToolsClick(this);
}

void TFormPlotTools::FillToolList() {
    PBottom->SetCaption("");
    TStrings* rows = LBTools->Items();
    {
        rows->BeginUpdate();
        ScopeGuard endUpdate([rows] { rows->EndUpdate(); });
        rows->Clear();
        if (TCustomAxisPanel* chart = EditedChart()) {
            TChartTools* tools = chart->Tools();
            for (int i = 0; i < tools->Count(); ++i) {
                TPlotCustomTool* tool = tools->Items(i);
                if ((tool->ComponentState() & csDesigning) || tool->ShowInEditor()) {
                    rows->AddObject(tool->Description(), tool);
                    // A tool freed elsewhere leaves the list (and its editor) at once.
                    tool->FreeNotification(this);
                }
            }
        }
    }
    const bool any = rows->Count() > 0;
    CBActive->SetEnabled(any);
    BDelete->SetEnabled(any);
}

void TFormPlotTools::FreeToolEditor() {
    if (TCustomForm* editor = FToolEditor) {
        FToolEditor = nullptr;
        FToolEditorTool = nullptr;
        editor->Free();
    }
}

void TFormPlotTools::LBToolsClick(TObject*) {
    TPersistentRef<TPlotCustomTool> tool(SelectedTool());
    if (!tool)
        return;
    if (FToolEditor) {
        // The editor's close check may tell a refusal, whose loop may see this page, the tool picked or
        // the one the editor shows go (a tool that goes takes its editor along).
        const TPersistentRef<TFormPlotTools> self(this);
        const TPersistentRef<TPlotCustomTool> shown(FToolEditorTool);
        const TPersistentRef<TCustomForm> editor(FToolEditor);
        if (!ModalRun([&] { return editor->CloseQuery(); }, self, tool, shown, editor)) {
            if (!self)
                return;
            // The editor keeps its tool: back to that row, whose editor is built again.
            if (const int row = RowOfTool(shown); row >= 0) {
                LBTools->SetItemIndex(row);
                tool = SelectedTool();
            }
            if (!tool)
                return;
        }
    }
    {
        TemporaryChange loading(FLoading, true);
        CBActive->SetChecked(tool->Active());
    }
    FreeToolEditor();
    if (TCustomForm* editor = CreateRegisteredForm(tool->EditorClassName(), this)) {
        FToolEditor = editor;
        FToolEditorTool = tool.Get();
        CallControlHook(editor);
        editor->SetAlign(alClient);
        EmbedForm(editor, PanelToolEditor, tool);
    }
    const bool designing = (tool->ComponentState() & csDesigning) != 0;
    CBShowInEditor->SetVisible(designing);
    if (designing) {
        TemporaryChange loading(FLoading, true);
        CBShowInEditor->SetChecked(tool->ShowInEditor());
        CBActive->SetTop(3);
    }
    UpdateMoveButtons();
    if (PBottom->Visible())
        PBottom->SetCaption(tool->Name());
}

void TFormPlotTools::UpdateMoveButtons() {
    const int row = LBTools->ItemIndex();
    BMoveUp->SetEnabled(row > 0);
    BMoveDown->SetEnabled(row >= 0 && row < LBTools->Items()->Count() - 1);
}

void TFormPlotTools::LBToolsDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
    DrawToolItem(LBTools, Index, Rect, static_cast<TPlotCustomTool*>(LBTools->Items()->Objects(Index)),
                 State);
}

void TFormPlotTools::CBActiveClick(TObject*) {
    if (TPlotCustomTool* tool = SelectedTool(); tool && !FLoading)
        tool->SetActive(CBActive->Checked());
}

void TFormPlotTools::CBShowInEditorClick(TObject*) {
    if (TPlotCustomTool* tool = SelectedTool(); tool && !FLoading)
        tool->SetShowInEditor(CBShowInEditor->Checked());
}

void TFormPlotTools::BMoveUpClick(TObject*) {
    const int row = LBTools->ItemIndex();
    if (row > 0)
        ExchangeTools(row, row - 1);
}

void TFormPlotTools::BMoveDownClick(TObject*) {
    const int row = LBTools->ItemIndex();
    if (row >= 0 && row < LBTools->Items()->Count() - 1)
        ExchangeTools(row, row + 1);
}

void TFormPlotTools::ExchangeTools(int A, int B) {
    auto* first = static_cast<TPlotCustomTool*>(LBTools->Items()->Objects(A));
    auto* second = static_cast<TPlotCustomTool*>(LBTools->Items()->Objects(B));
    LBTools->Items()->Exchange(A, B);
    // The selection goes with the tool that moved.
    LBTools->SetItemIndex(B);
    LBTools->Invalidate();
    TCustomAxisPanel* chart = EditedChart();
    TChartTools* tools = chart->Tools();
    // Rows skip the tools hidden from the editor, so the chart's list is searched.
    tools->Exchange(tools->IndexOf(first), tools->IndexOf(second));
    // A stored form writes the tools in their components' order.
    if (first->Owner() && first->Owner() == second->Owner()) {
        const int firstIndex = first->ComponentIndex();
        const int secondIndex = second->ComponentIndex();
        first->SetComponentIndex(secondIndex);
        second->SetComponentIndex(firstIndex);
    }
    chart->Invalidate();
    UpdateMoveButtons();
}

void TFormPlotTools::BAddClick(TObject*) {
    // The gallery's loop may see the chart go, or this page with the editor that owns it and the gallery.
    TPersistentRef<TFormPlotTools> self(this);
    TPersistentRef<TCustomAxisPanel> chart(EditedChart());
    if (!chart)
        return;
    const TClassInfo* toolClass = nullptr;
    {
        TPersistentRef<TPlotToolsGallery> gallery(NewForm<TPlotToolsGallery>(Owner()));
        const auto freeGallery = FreeOnExit(gallery);
        gallery->SetPosition(Owner() ? poOwnerFormCenter : poScreenCenter);
        if (ModalRun(gallery, self, chart) != mrOk)
            return;
        toolClass = gallery->SelectedToolClass();
    }
    if (!toolClass || !toolClass->Create)
        return;
    // New tools join the owner the chart's tools have: its form, or the chart itself once it owns one
    // (and always when it has no owner, so the tool is never left without one).
    TComponent* owner = chart->Owner();
    TChartTools* tools = chart->Tools();
    for (int i = 0; i < tools->Count() && owner != chart; ++i)
        if (tools->Items(i)->Owner() == chart)
            owner = chart;
    if (!owner)
        owner = chart;
    auto* tool = static_cast<TPlotCustomTool*>(toolClass->Create(owner));
    tool->SetParentChart(chart);
    tool->SetName(MakeUniqueComponentName(owner, "ChartTool"));
    if (self->OnAddTool)
        self->OnAddTool(tool);
    self->FillToolList();
    self->LBTools->SetItemIndex(self->LBTools->Items()->Count() - 1);
    if (self->LBTools->CanFocus())
        self->LBTools->SetFocus();
    self->LBToolsClick(self);
}

void TFormPlotTools::BDeleteClick(TObject*) {
    TPersistentRef<TPlotCustomTool> tool(SelectedTool());
    if (!tool)
        return;
    // The question's loop may see the tool go (its row with it), or this page.
    TPersistentRef<TFormPlotTools> self(this);
    const std::string description = tool->Description();
    if (!ModalRun([&] { return ConfirmDeletion(description, this); }, self, tool))
        return;
    const int row = RowOfTool(tool);
    if (OnDeleteTool)
        OnDeleteTool(tool);
    // The editor goes first, with the buttons it attached to the tool's pens and gradients, and the row
    // with it: nothing that could still draw or handle an event refers to the tool when it is freed.
    FreeToolEditor();
    if (row >= 0)
        LBTools->Items()->Delete(row);
    tool->Free();
    FillToolList();
    const int count = LBTools->Items()->Count();
    LBTools->SetItemIndex(row >= 2 ? row - 1 : count - 1);
    BDelete->SetEnabled(LBTools->ItemIndex() >= 0);
    if (BDelete->Enabled())
        LBToolsClick(this);
    else
        UpdateMoveButtons();
}

void TFormPlotTools::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FToolEditor) {
        FToolEditor = nullptr;
        FToolEditorTool = nullptr;
        return;
    }
    if (!LBTools || (ComponentState() & csDestroying))
        return;
    const int row = RowOfTool(dynamic_cast<TPlotCustomTool*>(AComponent));
    if (row < 0)
        return;
    if (FToolEditor && FToolEditorTool.Get() == AComponent)
        FreeToolEditor();
    LBTools->Items()->Delete(row);
    UpdateMoveButtons();
    // The row that went may have been the selected one: its buttons have nothing left to act on.
    const bool selected = LBTools->ItemIndex() >= 0;
    BDelete->SetEnabled(selected);
    CBActive->SetEnabled(selected);
}

} // namespace chart
