// The chart editor's "Titles" page: one of the chart's four titles at a time (text, alignment,
// visibility, frame fitting, custom position), and its box through the shape editor's pages. Every change
// goes to the title at once.
#pragma once

#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextAlignment.h"

namespace plat {
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TPageControl;
class TPanel;
class TTabSheet;
class TUpDown;
} // namespace plat

namespace chart {

class TChartTitle;
class TComboFlat;
class TCustomChart;
class TFormPlotShape;

// The rows of the editors' alignment combos, "Left", "Center", "Right".
int TextAlignmentRow(plat::TAlignment Alignment);
plat::TAlignment TextAlignmentOfRow(int Row);

class TFormPlotTitle : public plat::TForm, public TTypedNumberFields {
    PLAT_CLASS(TFormPlotTitle)
public:
    using TForm::TForm;

    // The page for the title of the chart, its layout loaded and the shape editor's pages added.
    static TFormPlotTitle* Create(plat::TComponent* AOwner, TChartTitle* Title, TCustomChart* Chart);

    plat::TPanel* Panel1 = nullptr;
    TComboFlat* CBTitles = nullptr;
    plat::TPageControl* PageControlTitle = nullptr;
    plat::TTabSheet* TabSheet1 = nullptr;
    plat::TPanel* Panel2 = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TCheckBox* CBVisible = nullptr;
    plat::TCheckBox* CBAdjust = nullptr;
    plat::TLabel* Label2 = nullptr;
    TComboFlat* CBAlign = nullptr;
    plat::TMemo* MText = nullptr;
    plat::TTabSheet* TabSheet2 = nullptr;
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TCheckBox* CBCustPos = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TEdit* ECustLeft = nullptr;
    plat::TUpDown* UDLeft = nullptr;
    plat::TLabel* Label5 = nullptr;
    plat::TEdit* ECustTop = nullptr;
    plat::TUpDown* UDTop = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    // Also run by the editor's tree after it chose a title.
    void CBTitlesChange(plat::TObject* Sender);
    void MTextChange(plat::TObject* Sender);
    void CBVisibleClick(plat::TObject* Sender);
    void CBAdjustClick(plat::TObject* Sender);
    void CBAlignChange(plat::TObject* Sender);
    void CBCustPosClick(plat::TObject* Sender);
    void ECustLeftChange(plat::TObject* Sender);
    void ECustTopChange(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);

    // What was typed into a number field and not yet taken counts now, as when its edit is left; false
    // (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;

    TCustomChart* TheChart() const { return FChart; }
    TChartTitle* TheTitle() const { return FTitle; }
    // The title the page edits; the editor's tree sets it before selecting its row in CBTitles.
    void SetTheTitle(TChartTitle* Title) { FTitle = Title; }
    TFormPlotShape* ShapeEditor() const { return FShapeEditor; }

private:
    // The chart's title of a CBTitles row.
    TChartTitle* TitleOfRow(int Row) const;
    void FillTitle();
    void EnableCustomPosition();

    // From creation until the first show, and while controls are filled: their events are not the user's.
    bool FLoading = true;
    // While the memo is filled from the title: its change is not the user's.
    bool FSettingText = false;
    // The page greys once its chart goes, and its titles with it.
    plat::TPersistentRef<TCustomChart> FChart;
    plat::TPersistentRef<TChartTitle> FTitle;
    TFormPlotShape* FShapeEditor = nullptr;
};

} // namespace chart
