// The chart editor's "Tools" page: the chart's tools in drawing order, with commands to add one from the
// tool gallery, delete, switch on and off and reorder them, and beside the list the editor form of the
// selected tool (found by the name its class gives, in the class registry). The editor dialog embeds it
// handed the chart, watched from then on, and follows added and deleted tools through the two
// hooks.
#pragma once

#include <functional>

#include "chart_dialogs/TagSubjectForm.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"
#include "platform/ui/OwnerDrawState.h"

namespace plat {
class TButton;
class TCheckBox;
class TCustomListBox;
class TListBox;
class TPanel;
class TSpeedButton;
class TSplitter;
} // namespace plat

namespace chart {

class TCustomAxisPanel;
class TPlotCustomTool;

using TToolEvent = plat::TEvent<void(TPlotCustomTool* Tool)>;

// A row of a list of tools: the gallery picture of the tool's class and the text, selected rows in the
// system's highlight colours. Shared by the tools page and the tool gallery.
void DrawToolItem(plat::TCustomListBox* ListBox, int Index, const plat::TRect& Rect, TPlotCustomTool* Tool,
                  plat::TOwnerDrawState State);

class TFormPlotTools : public plat::TForm, public TSubjectForm {
    PLAT_CLASS(TFormPlotTools)
public:
    explicit TFormPlotTools(plat::TComponent* AOwner);

    plat::TListBox* LBTools = nullptr;
    plat::TSplitter* Splitter1 = nullptr;
    plat::TPanel* PanelToolEditor = nullptr;
    plat::TPanel* PTop = nullptr;
    plat::TButton* BAdd = nullptr;
    plat::TButton* BDelete = nullptr;
    plat::TCheckBox* CBActive = nullptr;
    plat::TPanel* Panel2 = nullptr;
    plat::TSpeedButton* BMoveUp = nullptr;
    plat::TSpeedButton* BMoveDown = nullptr;
    plat::TCheckBox* CBShowInEditor = nullptr;
    plat::TPanel* PBottom = nullptr;

    // After the page added a tool, and before it frees one.
    TToolEvent OnAddTool;
    TToolEvent OnDeleteTool;

    // The chart handed by SetSubject; null once it went.
    TCustomAxisPanel* EditedChart() const { return FEditedChart.As<TCustomAxisPanel>(); }
    void SetSubject(plat::TPersistent* Subject) override;
    // The tool of the selected row, or null.
    TPlotCustomTool* SelectedTool() const;
    // The editor form of the selected tool on PanelToolEditor, or null.
    plat::TCustomForm* ToolEditor() const { return FToolEditor; }

    // Refills the list when the chart's tools changed elsewhere, and shows the selected tool again.
    void RefreshToolsPage();
    // Selects the row of Tool and shows its editor; nothing when the list does not hold it.
    void SelectTool(const TPlotCustomTool* Tool);

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void LBToolsClick(plat::TObject* Sender);
    void LBToolsDrawItem(plat::TWinControl* Control, int Index, plat::TRect Rect,
                         plat::TOwnerDrawState State);
    void BAddClick(plat::TObject* Sender);
    void BDeleteClick(plat::TObject* Sender);
    void CBActiveClick(plat::TObject* Sender);
    void CBShowInEditorClick(plat::TObject* Sender);
    void BMoveUpClick(plat::TObject* Sender);
    void BMoveDownClick(plat::TObject* Sender);

protected:
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override;

private:
    void RefillToolList();
    void FillToolList();
    void UpdateMoveButtons();
    void ExchangeTools(int A, int B);
    void FreeToolEditor();
    int RowOfTool(const TPlotCustomTool* Tool) const;

    plat::TTagSubject FEditedChart;
    plat::TCustomForm* FToolEditor = nullptr;
    // The tool FToolEditor shows.
    plat::TPersistentRef<TPlotCustomTool> FToolEditorTool;
    // Set while the page shows a tool's settings, so the check boxes do not write them back.
    bool FLoading = false;
};

} // namespace chart
