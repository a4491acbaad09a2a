// The editor of an annotation tool (a text box on a chart): its text, alignment and cursor, where it
// sits, its size and its callout. Every change goes to the tool at once; there is no OK or Cancel. The
// chart window shows it modally for a selected text box; the chart editor's tools page finds it by its
// class name and embeds it.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TMemo;
class TPageControl;
class TTabSheet;
class TUpDown;
} // namespace plat
namespace chart {
class TAnnotationTool;
class TButtonPen;
class TComboFlat;
class TFormPlotShape;
} // namespace chart

class TAnnotationToolEdit : public chart::TTagSubjectForm<plat::TForm>, public chart::TTypedNumberFields {
    PLAT_CLASS(TAnnotationToolEdit)
public:
    using TTagSubjectForm::TTagSubjectForm;

    // The tool the form edits since it was shown (from its Tag); null before, or for a Tag of 0.
    chart::TAnnotationTool* Tool() const { return FTool.Get(); }
    // The shape editor whose four pages follow the form's own: the box's frame, colours, font, gradient
    // and shadow.
    chart::TFormPlotShape* ShapeEditor() const { return FShapeEditor.Get(); }

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void EFormatChange(plat::TObject* Sender);
    void CBTextAlignChange(plat::TObject* Sender);
    void CBCursorChange(plat::TObject* Sender);
    void CBPosChange(plat::TObject* Sender);
    void CBCustPosClick(plat::TObject* Sender);
    void ECustLeftChange(plat::TObject* Sender);
    void ECustTopChange(plat::TObject* Sender);
    void CBUnitsChange(plat::TObject* Sender);
    void CBAutoSizeClick(plat::TObject* Sender);
    void ECustWidthChange(plat::TObject* Sender);
    void ECustHeightChange(plat::TObject* Sender);
    void BCalloutPointerClick(plat::TObject* Sender);
    void EXChange(plat::TObject* Sender);
    void EYChange(plat::TObject* Sender);
    void EZChange(plat::TObject* Sender);
    void EArrowDistChange(plat::TObject* Sender);
    void CBHeadChange(plat::TObject* Sender);
    void Edit1Change(plat::TObject* Sender);
    void TypedNumberExit(plat::TObject* Sender);
    bool CloseQuery() override;

    // What was typed into a number field of the tool's own and not yet taken counts now, as when its edit
    // is left; false (the field focused) when it was refused with a message.
    bool CommitTypedNumbers() override;

    plat::TPageControl* PageControl1 = nullptr;
    plat::TTabSheet* TabOptions = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TMemo* MemoText = nullptr;
    plat::TLabel* Label3 = nullptr;
    chart::TComboFlat* CBTextAlign = nullptr;
    plat::TLabel* Label9 = nullptr;
    chart::TComboFlat* CBCursor = nullptr;
    plat::TTabSheet* TabPosition = nullptr;
    plat::TLabel* Label2 = nullptr;
    chart::TComboFlat* CBPos = nullptr;
    plat::TCheckBox* CBCustPos = nullptr;
    plat::TLabel* Label4 = nullptr;
    plat::TEdit* ECustLeft = nullptr;
    plat::TUpDown* UDLeft = nullptr;
    plat::TLabel* Label5 = nullptr;
    plat::TEdit* ECustTop = nullptr;
    plat::TUpDown* UDTop = nullptr;
    plat::TLabel* Label13 = nullptr;
    chart::TComboFlat* CBUnits = nullptr;
    plat::TTabSheet* TabSize = nullptr;
    plat::TCheckBox* CBAutoSize = nullptr;
    plat::TLabel* Label14 = nullptr;
    plat::TEdit* ECustWidth = nullptr;
    plat::TUpDown* UDWidth = nullptr;
    plat::TLabel* Label15 = nullptr;
    plat::TEdit* ECustHeight = nullptr;
    plat::TUpDown* UDHeight = nullptr;
    plat::TTabSheet* TabCallout = nullptr;
    chart::TButtonPen* BCalloutPen = nullptr;
    plat::TButton* BCalloutPointer = nullptr;
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TLabel* Label6 = nullptr;
    plat::TEdit* EX = nullptr;
    plat::TLabel* Label7 = nullptr;
    plat::TEdit* EY = nullptr;
    plat::TLabel* Label8 = nullptr;
    plat::TEdit* EZ = nullptr;
    plat::TLabel* Label10 = nullptr;
    plat::TEdit* EArrowDist = nullptr;
    plat::TUpDown* UDArrowDist = nullptr;
    plat::TLabel* Label11 = nullptr;
    chart::TComboFlat* CBHead = nullptr;
    plat::TLabel* Label12 = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UDHeadSize = nullptr;

private:
    // A number field's change reaches the tool when the user stepped it, not while the editor fills
    // nor while a number is being typed (which counts when the edit is left).
    bool Takes(plat::TEdit* Edit) const;
    bool CommitTypedNumber(plat::TEdit* Edit);
    // Custom edits enabled with the custom position; they show the place while it is on.
    void RefreshPositionControls();
    // Size edits enabled while the size is not automatic; they show the size then.
    void RefreshSizeControls();
    // A callout position edit's text as a number, or Current when the text is none.
    static int EditInteger(const plat::TEdit* Edit, int Current);
    // The handlers of the callout edits write only to a form on screen: filling them at show writes
    // nothing back.
    bool CalloutEditable() const;

    // Set while the form fills its own controls, so their change handlers leave the tool alone.
    bool FUpdating = true;
    plat::TPersistentRef<chart::TFormPlotShape> FShapeEditor;
    plat::TPersistentRef<chart::TAnnotationTool> FTool;
};
