/*
 * Moves values between an annotation tool and the controls of its editor, in both directions.
 * FormShow takes the tool from the form's Tag and fills the controls, and from then on the change
 * handlers write single properties straight to the tool. A stepped number goes through its up-down
 * at once, while a typed one waits until TypedNumberExit or CommitTypedNumbers passes it to
 * CommitTypedNumber. FUpdating marks the times when the form itself fills controls, and the
 * handlers of the text and of the place and size numbers test it. The shape pages are inserted at
 * creation and get their shape at show.
 */
#include "chart_dialogs/PlotAnnToolEdit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotProcsServices.h"
#include "chart/PlotTools.h"
#include "chart_dialogs/PlotCustomShapeEditor.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPoEdi.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;

PLAT_CLASS_INFO_CREATABLE(TAnnotationToolEdit, TForm)

PLAT_PROPERTIES(TAnnotationToolEdit) {
    using F = TAnnotationToolEdit;
    props.Field("PageControl1", &F::PageControl1);
    props.Field("TabOptions", &F::TabOptions);
    props.Field("Label1", &F::Label1);
    props.Field("MemoText", &F::MemoText);
    props.Field("Label3", &F::Label3);
    props.Field("CBTextAlign", &F::CBTextAlign);
    props.Field("Label9", &F::Label9);
    props.Field("CBCursor", &F::CBCursor);
    props.Field("TabPosition", &F::TabPosition);
    props.Field("Label2", &F::Label2);
    props.Field("CBPos", &F::CBPos);
    props.Field("CBCustPos", &F::CBCustPos);
    props.Field("Label4", &F::Label4);
    props.Field("ECustLeft", &F::ECustLeft);
    props.Field("UDLeft", &F::UDLeft);
    props.Field("Label5", &F::Label5);
    props.Field("ECustTop", &F::ECustTop);
    props.Field("UDTop", &F::UDTop);
    props.Field("Label13", &F::Label13);
    props.Field("CBUnits", &F::CBUnits);
    props.Field("TabSize", &F::TabSize);
    props.Field("CBAutoSize", &F::CBAutoSize);
    props.Field("Label14", &F::Label14);
    props.Field("ECustWidth", &F::ECustWidth);
    props.Field("UDWidth", &F::UDWidth);
    props.Field("Label15", &F::Label15);
    props.Field("ECustHeight", &F::ECustHeight);
    props.Field("UDHeight", &F::UDHeight);
    props.Field("TabCallout", &F::TabCallout);
    props.Field("BCalloutPen", &F::BCalloutPen);
    props.Field("BCalloutPointer", &F::BCalloutPointer);
    props.Field("GroupBox1", &F::GroupBox1);
    props.Field("Label6", &F::Label6);
    props.Field("EX", &F::EX);
    props.Field("Label7", &F::Label7);
    props.Field("EY", &F::EY);
    props.Field("Label8", &F::Label8);
    props.Field("EZ", &F::EZ);
    props.Field("Label10", &F::Label10);
    props.Field("EArrowDist", &F::EArrowDist);
    props.Field("UDArrowDist", &F::UDArrowDist);
    props.Field("Label11", &F::Label11);
    props.Field("CBHead", &F::CBHead);
    props.Field("Label12", &F::Label12);
    props.Field("Edit1", &F::Edit1);
    props.Field("UDHeadSize", &F::UDHeadSize);

    props.Method("FormCreate", &F::FormCreate);
    props.Method("FormShow", &F::FormShow);
    props.Method("EFormatChange", &F::EFormatChange);
    props.Method("CBTextAlignChange", &F::CBTextAlignChange);
    props.Method("CBCursorChange", &F::CBCursorChange);
    props.Method("CBPosChange", &F::CBPosChange);
    props.Method("CBCustPosClick", &F::CBCustPosClick);
    props.Method("ECustLeftChange", &F::ECustLeftChange);
    props.Method("ECustTopChange", &F::ECustTopChange);
    props.Method("CBUnitsChange", &F::CBUnitsChange);
    props.Method("CBAutoSizeClick", &F::CBAutoSizeClick);
    props.Method("ECustWidthChange", &F::ECustWidthChange);
    props.Method("ECustHeightChange", &F::ECustHeightChange);
    props.Method("BCalloutPointerClick", &F::BCalloutPointerClick);
    props.Method("EXChange", &F::EXChange);
    props.Method("EYChange", &F::EYChange);
    props.Method("EZChange", &F::EZChange);
    props.Method("EArrowDistChange", &F::EArrowDistChange);
    props.Method("CBHeadChange", &F::CBHeadChange);
    props.Method("Edit1Change", &F::Edit1Change);
    props.Method("TypedNumberExit", &F::TypedNumberExit);
}

namespace {

// Up-down positions are 16-bit, as the buttons keep them.
int PositionOf(TUpDown* UpDown) {
    // The cast brings back the sign: a position held as 65535 reads as -1, while 300 stays 300.
    return static_cast<int16_t>(UpDown->Position());
}

// The up-down and the text of its edit, without waiting for the up-down to write it.
void ShowNumber(TUpDown* UpDown, TEdit* Edit, int Value) {
    UpDown->SetPosition(Value);
    Edit->SetTextProp(std::to_string(Value));
}

// The editor's number fields: each edit and the up-down that steps it; the callout's target point has
// no up-down and takes any whole number.
struct TAnnotationNumberField {
    TEdit* TAnnotationToolEdit::*Edit;
    // Null when the edit stands alone. CommitTypedNumber chooses by this between taking an up-down
    // position and parsing a whole number.
    TUpDown* TAnnotationToolEdit::*UpDown;
};
// A new number field needs a row here: CommitTypedNumber reports success for an edit it does not
// find and takes nothing from it, and CommitTypedNumbers collects its edits from this table alone.
const TAnnotationNumberField kAnnotationNumberFields[] = {
    {&TAnnotationToolEdit::ECustLeft, &TAnnotationToolEdit::UDLeft},
    {&TAnnotationToolEdit::ECustTop, &TAnnotationToolEdit::UDTop},
    {&TAnnotationToolEdit::ECustWidth, &TAnnotationToolEdit::UDWidth},
    {&TAnnotationToolEdit::ECustHeight, &TAnnotationToolEdit::UDHeight},
    {&TAnnotationToolEdit::EX, nullptr},
    {&TAnnotationToolEdit::EY, nullptr},
    {&TAnnotationToolEdit::EZ, nullptr},
    {&TAnnotationToolEdit::EArrowDist, &TAnnotationToolEdit::UDArrowDist},
    {&TAnnotationToolEdit::Edit1, &TAnnotationToolEdit::UDHeadSize},
};

// Indexed by the combo's item, so the order must match the one FormShow selects by: 0 left, 1
// centre, 2 right.
constexpr TAlignment kTextAlignments[] = {taLeftJustify, taCenter, taRightJustify};

} // namespace

void TAnnotationToolEdit::FormCreate(TObject*) {
    // Stays set after creation. FormShow is what clears it, once the controls hold the tool's
    // values.
    FUpdating = true;
    // Aligned for the tools page that embeds it; a modal use turns this off again.
    SetAlign(alClient);
    // No shape can be given yet, because the tool is known only when the form is shown; FormShow
    // hands it over with SetShape.
    FShapeEditor = InsertShapeEditorTabs(PageControl1, nullptr);
    // Chosen after the shape pages are in, so the form opens on its own options whatever page the
    // insertion left active.
    PageControl1->SetActivePage(TabOptions);
}

void TAnnotationToolEdit::FormShow(TObject*) {
    // Declared first so that it runs last: the flag is cleared after the control hook has run, and
    // also when filling throws. With no tool the flag is cleared as well, so the handlers need
    // their own test of FTool.
    ScopeGuard filled([this] { FUpdating = false; });
    FUpdating = true;
    FTool = TagSubject<TAnnotationTool>();
    if (FTool) {
        FShapeEditor->SetShape(FTool->Shape());
        // The memo breaks lines at a carriage return alone, so the text goes in as it is.
        MemoText->SetTextProp(FTool->Text());
        CBPos->SetItemIndex(FTool->Position());
        // Any unit other than pixels shows as item 0, percent. CBUnitsChange reads the same two
        // numbers back.
        CBUnits->SetItemIndex(FTool->PositionUnits() == muPixels ? 1 : 0);
        const TAlignment alignment = FTool->TextAlignment();
        CBTextAlign->SetItemIndex(alignment == taLeftJustify ? 0 : alignment == taCenter ? 1 : 2);

        TPlotShapePosition* shape = FTool->Shape();
        CBCustPos->SetChecked(shape->CustomPosition());
        // Filled even when the position is not custom, so the disabled edits show the box's
        // present place instead of numbers left from an earlier tool.
        ShowNumber(UDLeft, ECustLeft, shape->Left());
        ShowNumber(UDTop, ECustTop, shape->Top());

        CBAutoSize->SetChecked(FTool->AutoSize());
        ShowNumber(UDWidth, ECustWidth, FTool->Width());
        ShowNumber(UDHeight, ECustHeight, FTool->Height());

        TAnnotationCallout* callout = FTool->Callout();
        BCalloutPen->AttachPen(callout->Arrow());
        EX->SetTextProp(std::to_string(callout->XPosition()));
        EY->SetTextProp(std::to_string(callout->YPosition()));
        EZ->SetTextProp(std::to_string(callout->ZPosition()));
        UDArrowDist->SetPosition(callout->Distance());
        CBHead->SetItemIndex(callout->ArrowHead());
        UDHeadSize->SetPosition(callout->ArrowHeadSize());

        FillCursorCombo(CBCursor, FTool->Cursor());

        // Run after the fill, since these set which edits are enabled. They put FUpdating back to
        // the value they found, here true, so the rest of the show stays guarded.
        RefreshPositionControls();
        RefreshSizeControls();
    }
    // Whatever the hook does to texts (translating them, say), the cursor names are the cursors' own.
    CallControlHookExcept(this, {CBCursor});
}

// Needs a tool: FTool is used without a test, so callers check it first.
void TAnnotationToolEdit::RefreshPositionControls() {
    // Setting the up-downs below can change their edits, and the flag keeps those changes from
    // being written back to the tool. The old value returns at the end, so a call from a click
    // handler ends with the flag false and one from FormShow with it true.
    TemporaryChange<bool> updating(FUpdating, true);
    const bool custom = FTool->Shape()->CustomPosition();
    for (TControl* control :
         {static_cast<TControl*>(ECustLeft), static_cast<TControl*>(ECustTop), static_cast<TControl*>(UDLeft),
          static_cast<TControl*>(UDTop), static_cast<TControl*>(CBUnits)})
        control->SetEnabled(custom);
    CBCustPos->SetChecked(custom);
    // With a preset place the edits keep their last numbers, merely greyed.
    if (custom) {
        UDLeft->SetPosition(FTool->Shape()->Left());
        UDTop->SetPosition(FTool->Shape()->Top());
    }
}

// Needs a tool, as RefreshPositionControls does. The enabling is the other way round here: the
// edits are open while the automatic size is off.
void TAnnotationToolEdit::RefreshSizeControls() {
    TemporaryChange<bool> updating(FUpdating, true);
    const bool automatic = FTool->AutoSize();
    for (TControl* control : {static_cast<TControl*>(ECustWidth), static_cast<TControl*>(ECustHeight),
                              static_cast<TControl*>(UDWidth), static_cast<TControl*>(UDHeight)})
        control->SetEnabled(!automatic);
    CBAutoSize->SetChecked(automatic);
    if (!automatic) {
        UDWidth->SetPosition(FTool->Width());
        UDHeight->SetPosition(FTool->Height());
    }
}

void TAnnotationToolEdit::EFormatChange(TObject*) {
    if (FUpdating || !FTool)
        return;
    // Chart texts break lines at a carriage return alone.
    std::string text = MemoText->Text();
    // A memo line end of carriage return and line feed loses its second half: "a\r\nb" reaches the
    // tool as "a\rb".
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    FTool->SetText(text);
}

void TAnnotationToolEdit::CBTextAlignChange(TObject*) {
    const int index = CBTextAlign->ItemIndex();
    // An index of -1, no item selected, is turned away here before it can index the array.
    if (FTool && index >= 0 && index < static_cast<int>(std::size(kTextAlignments)))
        FTool->SetTextAlignment(kTextAlignments[index]);
}

void TAnnotationToolEdit::CBCursorChange(TObject*) {
    // The item's name and not its index picks the cursor, so the order in which FillCursorCombo
    // lists the names does not matter here.
    const int index = CBCursor->ItemIndex();
    if (FTool && index >= 0)
        FTool->SetCursor(CursorFromName(FTool->Cursor(), CBCursor->Items()->Strings(index)));
}

void TAnnotationToolEdit::CBPosChange(TObject*) {
    const int index = CBPos->ItemIndex();
    // The index is cast straight to the enumeration, so the combo's items must follow its order
    // from ppLeftTop to ppRightBottom.
    if (!FTool || index < ppLeftTop || index > ppRightBottom)
        return;
    FTool->SetPosition(static_cast<TAnnotationPosition>(index));
    // Picking a preset place ends the custom one. The refresh then reads that back from the shape,
    // unticks the box and greys the edits.
    FTool->Shape()->SetCustomPosition(false);
    RefreshPositionControls();
}

void TAnnotationToolEdit::CBCustPosClick(TObject*) {
    if (!FTool)
        return;
    FTool->Shape()->SetCustomPosition(CBCustPos->Checked());
    RefreshPositionControls();
}

void TAnnotationToolEdit::ECustLeftChange(TObject*) {
    // The custom test keeps a change of the edit from writing a left place while a preset one is
    // in force. The number comes from the up-down, not from the edit's text.
    if (Takes(ECustLeft) && FTool && FTool->Shape()->CustomPosition())
        FTool->SetLeft(PositionOf(UDLeft));
}

void TAnnotationToolEdit::ECustTopChange(TObject*) {
    if (Takes(ECustTop) && FTool && FTool->Shape()->CustomPosition())
        FTool->SetTop(PositionOf(UDTop));
}

void TAnnotationToolEdit::CBUnitsChange(TObject*) {
    if (!FTool)
        return;
    switch (CBUnits->ItemIndex()) {
    case 1:
        FTool->SetPositionUnits(muPixels);
        break;
    case 0:
        // The units change before the up-downs are capped, so a write that the capping sets off is
        // already meant as a percentage. The capping does not convert: an up-down at 250 goes to
        // 100, and one at 40 stays at 40.
        FTool->SetPositionUnits(muPercent);
        // A percentage beyond 100 would put the box outside the chart.
        for (TUpDown* upDown : {UDLeft, UDTop})
            if (PositionOf(upDown) > 100)
                upDown->SetPosition(100);
        break;
    // No selection leaves the tool's units as they were.
    default:
        break;
    }
}

void TAnnotationToolEdit::CBAutoSizeClick(TObject*) {
    if (!FTool)
        return;
    FTool->SetAutoSize(CBAutoSize->Checked());
    // Reads the size back from the tool, so when the automatic size is switched off the edits
    // start from the size the tool has then.
    RefreshSizeControls();
}

void TAnnotationToolEdit::ECustWidthChange(TObject*) {
    // A width is written only while the size is not automatic, the same state in which
    // RefreshSizeControls enables this edit.
    if (Takes(ECustWidth) && FTool && !FTool->AutoSize())
        FTool->SetWidth(PositionOf(UDWidth));
}

void TAnnotationToolEdit::ECustHeightChange(TObject*) {
    if (Takes(ECustHeight) && FTool && !FTool->AutoSize())
        FTool->SetHeight(PositionOf(UDHeight));
}

void TAnnotationToolEdit::BCalloutPointerClick(TObject*) {
    if (FTool)
        ShowCalloutPointerEditor(this, FTool->Callout());
}

bool TAnnotationToolEdit::CalloutEditable() const {
    return FTool && Showing();
}

int TAnnotationToolEdit::EditInteger(const TEdit* Edit, int Current) {
    int value = 0;
    // Text that is no whole number, such as an empty edit or a lone "-", gives Current, so the
    // caller writes back the value the callout already has.
    return TryStrToInt(Edit->Text(), value) ? value : Current;
}

void TAnnotationToolEdit::EXChange(TObject*) {
    // Text the user is still typing is passed over. It gets here once CommitTypedNumber has parsed
    // it and put it back as the edit's text, which this handler then reads.
    if (CalloutEditable() && !EX->Modified())
        FTool->Callout()->SetXPosition(EditInteger(EX, FTool->Callout()->XPosition()));
}

void TAnnotationToolEdit::EYChange(TObject*) {
    if (CalloutEditable() && !EY->Modified())
        FTool->Callout()->SetYPosition(EditInteger(EY, FTool->Callout()->YPosition()));
}

void TAnnotationToolEdit::EZChange(TObject*) {
    if (CalloutEditable() && !EZ->Modified())
        FTool->Callout()->SetZPosition(EditInteger(EZ, FTool->Callout()->ZPosition()));
}

void TAnnotationToolEdit::EArrowDistChange(TObject*) {
    if (CalloutEditable() && !EArrowDist->Modified())
        FTool->Callout()->SetDistance(PositionOf(UDArrowDist));
}

void TAnnotationToolEdit::CBHeadChange(TObject*) {
    const int index = CBHead->ItemIndex();
    // The combo's items must follow the enumeration from ahNone to ahSolid, because the index is
    // cast to it; -1 for no selection fails the test.
    if (CalloutEditable() && index >= ahNone && index <= ahSolid)
        FTool->Callout()->SetArrowHead(static_cast<TArrowHeadStyle>(index));
}

void TAnnotationToolEdit::Edit1Change(TObject*) {
    if (CalloutEditable() && !Edit1->Modified())
        FTool->Callout()->SetArrowHeadSize(PositionOf(UDHeadSize));
}

bool TAnnotationToolEdit::Takes(TEdit* Edit) const {
    return !FUpdating && FTool && !Edit->Modified();
}

// Returns false only when a typed number was refused. The field's row in the table decides the
// way: an up-down's edit goes to TakeTypedPosition, and the target point's edits are parsed here
// and reach the tool through their own change handlers.
bool TAnnotationToolEdit::CommitTypedNumber(TEdit* Edit) {
    // Nothing can be taken without a tool or during a fill, and that counts as success so that it
    // does not hold up closing.
    if (FUpdating || !FTool)
        return true;
    for (const TAnnotationNumberField& f : kAnnotationNumberFields) {
        if (this->*f.Edit != Edit)
            continue;
        if (f.UpDown != nullptr)
            return TakeTypedPosition(Edit, this->*f.UpDown);
        // Unedited text already matches what was shown or taken, so it is not parsed again.
        if (!Edit->Modified())
            return true;
        int value = 0;
        if (!ReadTypedInteger(Edit, value))
            return false;
        // The edit shows the number as the tool keeps it ("-0" as 0); the same text fires no change.
        const std::string before = Edit->Text();
        Edit->SetTextProp(std::to_string(value));
        // Typing "007" puts "7" in the edit, the text differs, and the change event carries 7 to
        // the callout. Typing "12" puts the same "12" back, no event comes, and without this call
        // the number would stay in the edit and never reach the callout.
        if (Edit->Text() == before && Edit->OnChange)
            Edit->OnChange(Edit);
        return true;
    }
    // An edit without a row has nothing to commit.
    return true;
}

void TAnnotationToolEdit::TypedNumberExit(TObject* Sender) {
    // The result is dropped, since leaving a field is not a question that can be answered no. A
    // sender that is not an edit is ignored.
    if (auto* edit = dynamic_cast<TEdit*>(Sender))
        CommitTypedNumber(edit);
}

bool TAnnotationToolEdit::CommitTypedNumbers() {
    std::vector<TEdit*> edits;
    // The edits go in table order, place first and head size last.
    for (const auto& f : kAnnotationNumberFields)
        edits.push_back(this->*f.Edit);
    return CommitEachEdit(edits, [this](TEdit* Edit) { return CommitTypedNumber(Edit); });
}

// The form's own close check is asked only after LiveEditorMayClose has agreed, so a refusal there
// ends the matter.
bool TAnnotationToolEdit::CloseQuery() {
    // The shape pages' fields are the editor's too.
    return LiveEditorMayClose(this) && TForm::CloseQuery();
}
