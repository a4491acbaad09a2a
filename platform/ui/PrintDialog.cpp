/*
 * Builds and runs the modal print and printer setup forms and carries their answers to the shared
 * printer object. Both forms start from the same printer box, to which one adds range, copies and
 * print-to-file and the other paper and orientation. Each Execute creates a form, calls Build,
 * runs it and takes the answers over only after mrOk, so a cancel changes neither the dialog nor
 * the printer. The print form checks its input before it closes, while the setup form has nothing
 * to check. The free functions near the end pick a printer and a PDF file name for jobs started
 * without the print dialog.
 */
#include "platform/ui/PrintDialog.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Printer.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Label.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"

namespace plat {

PLAT_CLASS_INFO_CREATABLE(TPrintDialog, TCommonDialog)
PLAT_CLASS_INFO_CREATABLE(TPrinterSetupDialog, TCommonDialog)

namespace {

// Entry i names the bit 1 << i, so the order is part of the meaning: poSelection at index 2 is the
// value 4. Bits without a constant in the header still need their name here to keep the later ones
// in place.
const char* const kPrintOptionNames[] = {"poPrintToFile", "poPageNums", "poSelection",
                                         "poWarning",     "poHelp",     "poDisablePrintToFile"};

// Six names put the last one at 1 << 5 = 32. This catches a name added or dropped, but not two
// names swapped.
static_assert(TPrintDialogOptions(1) << (std::size(kPrintOptionNames) - 1) == poDisablePrintToFile);
// Indexed by the enum's value, so the order is that of TPrintRange, with the selection before the
// page numbers.
const char* const kPrintRangeNames[] = {"prAllPages", "prSelection", "prPageNums"};
static_assert(std::size(kPrintRangeNames) == prPageNums + 1);

// The constructor of the one static object does the registration during static initialization, so
// no other code has to call it.
struct TPrintDialogRegistrar {
    TPrintDialogRegistrar() {
        RegisterClasses({&TPrintDialog::StaticClass(), &TPrinterSetupDialog::StaticClass()});
    }
} printDialogRegistrar;

// The upper limit for the initial value, the up-down and the check in Accept; all three have to
// agree, or the form would offer a number that it then refuses.
constexpr int kMaxCopies = 9999;

struct TPaper {
    const char* Name;
    // A point is 1/72 inch: 210 mm / 25.4 * 72 = 595.276.
    double Width, Height; // points, portrait
};
const TPaper kPapers[] = {{"A4 (210 x 297 mm)", 595.276, 841.89},  {"A3 (297 x 420 mm)", 841.89, 1190.551},
                          {"A5 (148 x 210 mm)", 419.528, 595.276}, {"Letter (8.5 x 11 in)", 612, 792},
                          {"Legal (8.5 x 14 in)", 612, 1008},      {"Executive (7.25 x 10.5 in)", 522, 756},
                          {"Tabloid (11 x 17 in)", 792, 1224}};

// Only the last entry counts, and only under the PDF name, so a queue elsewhere in the list is not
// taken for it. The test for a negative index comes first and keeps Get from being called with
// nothing selected or with an empty list.
bool IsPdfEntry(int Index) {
    TStrings* printers = Printer()->Printers();
    return Index >= 0 && Index == printers->Count() - 1 && printers->Get(Index) == PdfFilePrinterName;
}

// The printer box both dialogs start with: the printer list and what is known of the chosen one.
class TPrinterForm : public TDialogForm {
public:
    explicit TPrinterForm(TComponent* AOwner) : TDialogForm(AOwner) {}

protected:
    // Creates the group under the name "PrinterGroup", by which TPrintForm::Build finds it again
    // to put its check box inside. It ends in a virtual call, so an override of PrinterChanged
    // runs before the derived form has made its own controls.
    void AddPrinterGroup(int Width, int Height) {
        auto* group = Add<TGroupBox>("PrinterGroup", Bounds(8, 6, Width, Height));
        group->SetCaption("Printer");
        FPrinters = Add<TComboBox>("PrinterCombo", Bounds(70, 18, Width - 78 - 8, 21), group);
        FPrinters->SetStyle(csDropDownList);
        FPrinters->SetTabStop(true);
        FPrinters->SetDropDownCount(12);
        AddLabel("PrinterLabel", "&Name:", 10, 22, FPrinters, group);
        AddLabel("WhereCaption", "Where:", 10, 48, nullptr, group);
        FWhere = AddLabel("WhereLabel", "", 70, 48, nullptr, group);
        TStrings* names = Printer()->Printers();
        for (int i = 0; i < names->Count(); ++i)
            FPrinters->Items()->Add(names->Get(i));
        int index = Printer()->PrinterIndex();
        // With no printer chosen yet the list starts at its first entry; the printer object itself
        // is not changed by that.
        FPrinters->SetItemIndex(index >= 0 ? index : 0);
        FPrinters->OnSelect = [this](TObject*) { PrinterChanged(); };
        // Sets the "Where" text for the entry the form opens with.
        PrinterChanged();
    }
    virtual void PrinterChanged() {
        FWhere->SetCaption(IsPdfEntry(FPrinters->ItemIndex()) ? "A PDF file" : "Print queue");
    }

    TComboBox* FPrinters = nullptr;
    TLabel* FWhere = nullptr;
};

class TPrintForm : public TPrinterForm {
    PLAT_CLASS(TPrintForm)
public:
    explicit TPrintForm(TComponent* AOwner) : TPrinterForm(AOwner) {}

    // Creates the controls and fills them from Dialog. To be called once, before the form is run,
    // since Accept and PrinterIndex use the controls it makes.
    void Build(const TPrintDialog& Dialog);

    // Answers, once confirmed.
    TPrintRange Range = prAllPages;
    // From and To count only when Range is prPageNums; otherwise they may hold leftovers of an
    // earlier attempt.
    int From = 0, To = 0, Copies = 1;
    bool Collate = false, ToFile = false;
    std::string FileName;
    int PrinterIndex() const { return FPrinters->ItemIndex(); }

private:
    void PrinterChanged() override;
    // Checks the input and fills the answers above; the form closes only when everything passed.
    void Accept();
    // Tells the user what is wrong; false when the form went while the box showed, and then nothing of
    // it may be touched.
    bool Warn(const std::string& Text) {
        // The reference has to exist before the box opens, as it is what lets ModalRun notice that
        // the form was destroyed meanwhile.
        TPersistentRef<TPrintForm> self(this);
        return ModalRun([&] { return MessageBox(WindowHandle(), Text, "Print", MB_OK | MB_ICONWARNING); },
                        self) == IDOK;
    }

    // The dialog's limits as given, where 0 stands for no limit; Accept turns them into a usable
    // range.
    int FMinPage = 0, FMaxPage = 0;
    TRadioButton* FAll = nullptr;
    TRadioButton* FPages = nullptr;
    TRadioButton* FSelection = nullptr;
    TEdit* FFrom = nullptr;
    TEdit* FTo = nullptr;
    TEdit* FCopies = nullptr;
    TCheckBox* FCollate = nullptr;
    // Stays null when the options lack poPrintToFile, so each use tests it first.
    TCheckBox* FToFile = nullptr;
};

PLAT_CLASS_INFO(TPrintForm, TDialogForm)

void TPrintForm::Build(const TPrintDialog& Dialog) {
    SetCaption("Print");
    const int w = 424;
    const TPrintDialogOptions options = Dialog.Options();
    FMinPage = Dialog.MinPage();
    FMaxPage = Dialog.MaxPage();
    AddPrinterGroup(w - 16, 76);
    if (options & poPrintToFile) {
        FToFile = Add<TCheckBox>("PrintToFileCheck", Bounds(w - 16 - 110, 47, 100, 17),
                                 dynamic_cast<TWinControl*>(FindComponent("PrinterGroup")));
        FToFile->SetCaption("Print to fi&le");
        FToFile->SetTabStop(true);
        FToFile->SetChecked(Dialog.PrintToFile());
        // Disabling the box leaves its check as it is: a caller can preset PrintToFile and keep
        // the user from changing it, and Accept still counts it.
        FToFile->SetEnabled(!(options & poDisablePrintToFile));
    }

    auto* range = Add<TGroupBox>("RangeGroup", Bounds(8, 88, 200, 104));
    range->SetCaption("Print range");
    FAll = Add<TRadioButton>("AllRadio", Bounds(10, 20, 120, 17), range);
    FAll->SetCaption("&All");
    FPages = Add<TRadioButton>("PagesRadio", Bounds(10, 46, 56, 17), range);
    FPages->SetCaption("Pa&ges");
    FFrom = Add<TEdit>("FromEdit", Bounds(102, 44, 32, 21), range);
    AddLabel("FromLabel", "&from:", 70, 48, FFrom, range);
    FTo = Add<TEdit>("ToEdit", Bounds(160, 44, 32, 21), range);
    AddLabel("ToLabel", "&to:", 140, 48, FTo, range);
    FSelection = Add<TRadioButton>("SelectionRadio", Bounds(10, 74, 120, 17), range);
    FSelection->SetCaption("&Selection");
    for (TWinControl* c : std::initializer_list<TWinControl*>{FAll, FPages, FFrom, FTo, FSelection})
        c->SetTabStop(true);
    const bool pages = options & poPageNums, selection = options & poSelection;
    FPages->SetEnabled(pages);
    FFrom->SetEnabled(pages);
    FTo->SetEnabled(pages);
    FSelection->SetEnabled(selection);
    // A page of 0 or less means none was given and leaves the edit empty.
    if (Dialog.FromPage() > 0)
        FFrom->SetTextProp(IntToStr(Dialog.FromPage()));
    if (Dialog.ToPage() > 0)
        FTo->SetTextProp(IntToStr(Dialog.ToPage()));
    TPrintRange initial = Dialog.PrintRange();
    // A range the options do not allow would select a disabled button, so it falls back to all
    // pages.
    if ((initial == prPageNums && !pages) || (initial == prSelection && !selection))
        initial = prAllPages;
    (initial == prPageNums ? FPages : initial == prSelection ? FSelection : FAll)->SetChecked(true);
    // Typing a page number chooses the page range.
    auto choosePages = [this](TObject*) {
        // The focus test limits this to the user's typing; a text set by code does not switch the
        // range.
        if (FFrom->Focused() || FTo->Focused())
            FPages->SetChecked(true);
    };
    // Attached after the initial texts are in, so that filling the edits cannot disturb the range
    // chosen above.
    FFrom->OnChange = choosePages;
    FTo->OnChange = choosePages;

    auto* copies = Add<TGroupBox>("CopiesGroup", Bounds(216, 88, w - 224, 104));
    copies->SetCaption("Copies");
    FCopies = Add<TEdit>("CopiesEdit", Bounds(120, 20, 46, 21), copies);
    FCopies->SetTabStop(true);
    // The dialog's default of 0 copies shows as 1, and a value above the limit shows as 9999.
    FCopies->SetTextProp(IntToStr(std::clamp(Dialog.Copies(), 1, kMaxCopies)));
    auto* updown = Add<TUpDown>("CopiesUpDown", Bounds(166, 20, 16, 21), copies);
    updown->SetMin(1);
    updown->SetMax(kMaxCopies);
    updown->SetAssociate(FCopies);
    AddLabel("CopiesLabel", "Number of &copies:", 10, 24, FCopies, copies);
    FCollate = Add<TCheckBox>("CollateCheck", Bounds(10, 56, 120, 17), copies);
    FCollate->SetCaption("C&ollate");
    FCollate->SetTabStop(true);
    FCollate->SetChecked(Dialog.Collate());

    // mrNone keeps the button from closing the form by itself; the click goes to Accept, which
    // sets mrOk once the input is good.
    auto* ok = AddButton("OKButton", "OK", Bounds(w - 8 - 75 - 6 - 75, 202, 75, 25), mrNone);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { Accept(); };
    AddButton("CancelButton", "Cancel", Bounds(w - 8 - 75, 202, 75, 25), mrCancel)->SetCancel(true);
    SetClientWidth(w);
    SetClientHeight(236);
    SetActiveControl(ok);
    // The call made by AddPrinterGroup came before FToFile existed, so the check box gets its
    // initial visibility here.
    PrinterChanged();
}

void TPrintForm::PrinterChanged() {
    TPrinterForm::PrinterChanged();
    // The PDF entry always writes a file.
    if (FToFile && FPrinters)
        FToFile->SetVisible(!IsPdfEntry(FPrinters->ItemIndex()));
}

// Works through range, copies and file name in turn and returns at the first problem, leaving the
// form open. Answers are written along the way, which does no harm because Execute reads them only
// after mrOk. After each box or dialog shown here the form may be gone, so a failed Warn or
// ModalRun is followed by a plain return.
void TPrintForm::Accept() {
    // Without limits (0 and 0) this gives 1 to 2147483647; with 5 and 20 it gives 5 to 20.
    int lo = std::max(1, FMinPage), hi = FMaxPage > 0 ? FMaxPage : 0x7FFFFFFF;
    Range = FPages->Checked() ? prPageNums : FSelection->Checked() ? prSelection : prAllPages;
    if (Range == prPageNums) {
        auto page = [&](TEdit* edit, int& value) {
            if (TryStrToInt(Trim(edit->Text()), value) && value >= lo && value <= hi)
                return true;
            // Both limits are named only when there is an upper one. The edit is touched only
            // after Warn answers true, because otherwise it may have gone with the form.
            if (Warn(FMaxPage > 0 ? Format("This value is not within the page range.\nEnter a number between "
                                           "%d and %d.",
                                           {lo, hi})
                                  : Format("Enter a page number of %d or more.", {lo}))) {
                edit->SetFocus();
                edit->SelectAll();
            }
            return false;
        };
        // The second edit is not looked at once the first has failed: the user gets one message at
        // a time, and a form destroyed during the first is not touched again.
        if (!page(FFrom, From) || !page(FTo, To))
            return;
        // Equal numbers pass and stand for a single page.
        if (From > To) {
            if (Warn("The first page to print comes after the last one.\nEnter a first page no greater than "
                     "the last.")) {
                FFrom->SetFocus();
                FFrom->SelectAll();
            }
            return;
        }
    }
    if (!TryStrToInt(Trim(FCopies->Text()), Copies) || Copies < 1 || Copies > kMaxCopies) {
        if (Warn(Format("Enter a number of copies between 1 and %d.", {kMaxCopies}))) {
            FCopies->SetFocus();
            FCopies->SelectAll();
        }
        return;
    }
    Collate = FCollate->Checked();
    // The box is hidden for the PDF entry, so a check left in it from another printer does not
    // count there; the PDF entry asks for a file through the test below instead.
    ToFile = FToFile && FToFile->Visible() && FToFile->Checked();
    // An empty name is an answer too: Execute hands it to the printer, where it replaces the name
    // of an earlier job.
    FileName.clear();
    if (IsPdfEntry(FPrinters->ItemIndex()) || ToFile) {
        // The file dialog is modal too: the form may go while it shows.
        TPersistentRef<TPrintForm> self(this);
        // A local takes the name, so nothing is written into the form before ModalRun has
        // confirmed that it still exists.
        std::string fileName;
        if (!ModalRun([&fileName] { return AskPdfFileName(fileName); }, self))
            return; // back to the print dialog, or gone
        FileName = fileName;
    }
    SetModalResult(mrOk);
}

class TPrinterSetupForm : public TPrinterForm {
    PLAT_CLASS(TPrinterSetupForm)
public:
    explicit TPrinterSetupForm(TComponent* AOwner) : TPrinterForm(AOwner) {}

    void Build();
    // Writes the choices to the printer object; called after the form was confirmed.
    void Apply();

private:
    TComboBox* FPaper = nullptr;
    // Width and height in points of the item with the same index in FPaper; whatever adds an item
    // there must add its size here.
    std::vector<std::pair<double, double>> FPaperSizes;
    TRadioButton* FPortrait = nullptr;
    TRadioButton* FLandscape = nullptr;
};

PLAT_CLASS_INFO(TPrinterSetupForm, TDialogForm)

void TPrinterSetupForm::Build() {
    SetCaption("Print Setup");
    const int w = 424;
    AddPrinterGroup(w - 16, 76);

    auto* paper = Add<TGroupBox>("PaperGroup", Bounds(8, 88, 260, 64));
    paper->SetCaption("Paper");
    FPaper = Add<TComboBox>("PaperCombo", Bounds(58, 24, 190, 21), paper);
    FPaper->SetStyle(csDropDownList);
    FPaper->SetTabStop(true);
    AddLabel("PaperLabel", "Si&ze:", 10, 28, FPaper, paper);
    double pw = Printer()->PaperWidth(), ph = Printer()->PaperHeight();
    int current = -1;
    for (const TPaper& p : kPapers) {
        // A difference below one point counts as equal, so a printer that reports 595 x 842 is
        // shown as A4 (595.276 x 841.89). Only the portrait order is compared; a size with its
        // sides swapped is listed as custom.
        if (std::abs(p.Width - pw) < 1 && std::abs(p.Height - ph) < 1)
            current = static_cast<int>(FPaperSizes.size());
        FPaper->Items()->Add(p.Name);
        FPaperSizes.emplace_back(p.Width, p.Height);
    }
    // For example 612 x 1296 points shows as "Custom (216 x 457 mm)". The exact size in points is
    // kept beside the rounded text, so confirming the form unchanged does not alter the paper.
    if (current < 0) {
        // A size none of the list has stays available as it is.
        FPaper->Items()->Add(Format("Custom (%.0f x %.0f mm)", {pw * 25.4 / 72, ph * 25.4 / 72}));
        FPaperSizes.emplace_back(pw, ph);
        current = static_cast<int>(FPaperSizes.size()) - 1;
    }
    FPaper->SetItemIndex(current);

    auto* orientation = Add<TGroupBox>("OrientationGroup", Bounds(276, 88, w - 284, 64));
    orientation->SetCaption("Orientation");
    FPortrait = Add<TRadioButton>("PortraitRadio", Bounds(10, 18, 120, 17), orientation);
    FPortrait->SetCaption("P&ortrait");
    FLandscape = Add<TRadioButton>("LandscapeRadio", Bounds(10, 40, 120, 17), orientation);
    FLandscape->SetCaption("L&andscape");
    FPortrait->SetTabStop(true);
    FLandscape->SetTabStop(true);
    (Printer()->Orientation() == poLandscape ? FLandscape : FPortrait)->SetChecked(true);

    // There is no input to check, so OK closes the form directly and Execute then calls Apply.
    auto* ok = AddButton("OKButton", "OK", Bounds(w - 8 - 75 - 6 - 75, 162, 75, 25), mrOk);
    ok->SetDefault(true);
    AddButton("CancelButton", "Cancel", Bounds(w - 8 - 75, 162, 75, 25), mrCancel)->SetCancel(true);
    SetClientWidth(w);
    SetClientHeight(196);
    SetActiveControl(FPrinters);
}

void TPrinterSetupForm::Apply() {
    TPrinter* printer = Printer();
    // A combo box without a selection leaves the printer's own setting as it is.
    if (FPrinters->ItemIndex() >= 0)
        printer->SetPrinterIndex(FPrinters->ItemIndex());
    int paper = FPaper->ItemIndex();
    if (paper >= 0)
        printer->SetPaperSize(FPaperSizes[paper].first, FPaperSizes[paper].second);
    printer->SetOrientation(FLandscape->Checked() ? poLandscape : poPortrait);
}

} // namespace

// FileName is written only on success; after a cancel it still holds what the caller had in it.
bool AskPdfFileName(std::string& FileName) {
    TSaveDialog ask(nullptr);
    ask.SetTitle("Print to File");
    ask.SetFilter("PDF files (*.pdf)|*.pdf|All files|*");
    ask.SetDefaultExt("pdf");
    ask.SetOptions(ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofNoChangeDir);
    if (!ask.Execute())
        return false;
    FileName = ask.FileName();
    return true;
}

int EnsurePrinterChosen() {
    TPrinter* printer = Printer();
    // The PDF entry is the last one in the list, hence Count() - 1. A printer already chosen is
    // left alone.
    if (printer->PrinterIndex() < 0 && printer->Printers()->Count() > 0)
        printer->SetPrinterIndex(printer->Printers()->Count() - 1);
    return printer->PrinterIndex();
}

bool ChoosePrintOutput() {
    TPrinter* printer = Printer();
    EnsurePrinterChosen();
    std::string fileName;
    // A cancel leaves the printer's file name as it was, though EnsurePrinterChosen may already
    // have chosen an entry.
    if (printer->PrintsToPdfFile() && !AskPdfFileName(fileName))
        return false;
    // For a queue the name is empty here, which clears the file name of an earlier job so that
    // this one goes to the queue.
    printer->SetFileName(fileName);
    return true;
}

// The last argument of each entry equals the field's initial value in the header; change the two
// together.
PLAT_PROPERTIES(TPrintDialog) {
    props.Boolean("Collate", &TPrintDialog::Collate, &TPrintDialog::SetCollate, false);
    props.Integer("Copies", &TPrintDialog::Copies, &TPrintDialog::SetCopies, 0);
    props.Integer("FromPage", &TPrintDialog::FromPage, &TPrintDialog::SetFromPage, 0);
    props.Integer("MinPage", &TPrintDialog::MinPage, &TPrintDialog::SetMinPage, 0);
    props.Integer("MaxPage", &TPrintDialog::MaxPage, &TPrintDialog::SetMaxPage, 0);
    props.Set("Options", &TPrintDialog::Options, &TPrintDialog::SetOptions, kPrintOptionNames,
              TPrintDialogOptions(0));
    props.Enum("PrintRange", &TPrintDialog::PrintRange, &TPrintDialog::SetPrintRange, kPrintRangeNames,
               prAllPages);
    props.Boolean("PrintToFile", &TPrintDialog::PrintToFile, &TPrintDialog::SetPrintToFile, false);
    props.Integer("ToPage", &TPrintDialog::ToPage, &TPrintDialog::SetToPage, 0);
}

TPrintDialog::TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

bool TPrintDialog::Execute() {
    auto form = MakeDialogForm<TPrintForm>(nullptr);
    form->Build(*this);
    if (RunModal(*form) != mrOk)
        return false;
    FPrintRange = form->Range;
    // Another range leaves the dialog's page numbers alone, so they are offered again the next
    // time.
    if (FPrintRange == prPageNums) {
        FFromPage = form->From;
        FToPage = form->To;
    }
    FCopies = form->Copies;
    FCollate = form->Collate;
    FPrintToFile = form->ToFile;
    TPrinter* printer = Printer();
    // The printer is changed only here, after the form was confirmed; going through the list in
    // the form has no effect on it.
    printer->SetPrinterIndex(form->PrinterIndex());
    printer->SetFileName(form->FileName);
    printer->SetCopies(FCopies);
    return true;
}

bool TPrinterSetupDialog::Execute() {
    auto form = MakeDialogForm<TPrinterSetupForm>(nullptr);
    form->Build();
    if (RunModal(*form) != mrOk)
        return false;
    form->Apply();
    return true;
}

} // namespace plat
