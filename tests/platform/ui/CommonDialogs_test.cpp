/*
 * Checks that common dialogs declared in a form's layout text are created, handed to the form's
 * fields and run as modal windows. SetUp registers the form class and its layout, and the tests
 * then build the form with NewForm and reach the dialogs through its members. A modal answer is
 * queued on the driver before Execute, because Execute returns only when the modal window has
 * finished. The parameterised suite reuses the fixture with one table row per dialog, and deletes
 * the form from inside such an answer to see how the running Execute ends.
 */
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/PrintDialog.h"

using namespace plat;

namespace {

// A form that places the dialogs in its layout, as the program's windows do.
class TfmWithDialogs : public TForm {
    PLAT_CLASS(TfmWithDialogs)
public:
    explicit TfmWithDialogs(TComponent* AOwner) : TForm(AOwner) {}
    // The pointers are null until the layout is loaded. The dialogs are destroyed together with
    // the form, so nothing here deletes them.
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;
    TPrinterSetupDialog* PrinterSetupDialog1 = nullptr;
};

PLAT_CLASS_INFO_CREATABLE(TfmWithDialogs, TForm)

PLAT_PROPERTIES(TfmWithDialogs) {
    // The strings have to match the object names in kLayout, because that is how a loaded dialog
    // finds its member. A name that differs would leave its pointer null, which the first test
    // checks before it reads any property.
    props.Field("OpenDialog1", &TfmWithDialogs::OpenDialog1);
    props.Field("SaveDialog1", &TfmWithDialogs::SaveDialog1);
    props.Field("ColorDialog1", &TfmWithDialogs::ColorDialog1);
    props.Field("FontDialog1", &TfmWithDialogs::FontDialog1);
    props.Field("PrintDialog1", &TfmWithDialogs::PrintDialog1);
    props.Field("PrinterSetupDialog1", &TfmWithDialogs::PrinterSetupDialog1);
}

// OpenDialog1 leaves out Options so that its defaults can be checked, while the other dialogs with
// options replace theirs. PrinterSetupDialog1 sets nothing and is only tested for having been
// created.
const char* const kLayout = R"(object fmWithDialogs: TfmWithDialogs
  Left = 300
  Top = 200
  Caption = 'Main'
  ClientHeight = 400
  ClientWidth = 600
  object OpenDialog1: TOpenDialog
    DefaultExt = '*.xml'
    Filter = 'XML|*.xml'
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = '*.xml'
    Filter = 'Text|*.txt|XML|*.xml'
    FilterIndex = 2
    Options = [ofOverwritePrompt, ofHideReadOnly]
    Title = 'Save chart'
  end
  object ColorDialog1: TColorDialog
    Color = clRed
    CustomColors.Strings = (
      'ColorA=00FF00')
    Options = [cdFullOpen]
  end
  object FontDialog1: TFontDialog
    MinFontSize = 6
    MaxFontSize = 30
    Options = [fdEffects, fdLimitSize]
  end
  object PrintDialog1: TPrintDialog
    Options = [poPageNums, poSelection]
    PrintRange = prSelection
  end
  object PrinterSetupDialog1: TPrinterSetupDialog
  end
end
)";

class CommonDialogsTest : public ::testing::Test {
protected:
    // Runs before each test body, so the class and its layout are known by the time NewForm asks
    // for them. The resource carries the same name as the class.
    void SetUp() override {
        RegisterClass(TfmWithDialogs::StaticClass());
        RegisterFormResource("TfmWithDialogs", kLayout);
    }
    // As a fixture member the driver is built before SetUp and outlives the test body, so queued
    // answers and pumped messages have it throughout.
    TTestDriver Driver;
};

TEST_F(CommonDialogsTest, LayoutsCreateTheDialogsWithTheirProperties) {
    auto* form = NewForm<TfmWithDialogs>(Application);
    // These are fatal checks because the expectations below read through the pointers.
    ASSERT_NE(form->OpenDialog1, nullptr);
    ASSERT_NE(form->SaveDialog1, nullptr);
    ASSERT_NE(form->ColorDialog1, nullptr);
    ASSERT_NE(form->FontDialog1, nullptr);
    ASSERT_NE(form->PrintDialog1, nullptr);
    ASSERT_NE(form->PrinterSetupDialog1, nullptr);
    EXPECT_EQ(form->OpenDialog1->Filter(), "XML|*.xml");
    EXPECT_EQ(form->OpenDialog1->Options(), ofHideReadOnly | ofEnableSizing) << "the default options";
    EXPECT_EQ(form->SaveDialog1->Options(), ofOverwritePrompt | ofHideReadOnly);
    EXPECT_EQ(form->SaveDialog1->FilterIndex(), 2);
    EXPECT_EQ(form->SaveDialog1->Title(), "Save chart");
    EXPECT_EQ(form->ColorDialog1->Color(), clRed);
    EXPECT_EQ(form->ColorDialog1->CustomColors()->Get(0), "ColorA=00FF00");
    EXPECT_EQ(form->ColorDialog1->Options(), cdFullOpen);
    EXPECT_EQ(form->FontDialog1->Options(), fdEffects | fdLimitSize);
    EXPECT_EQ(form->FontDialog1->MaxFontSize(), 30);
    EXPECT_EQ(form->PrintDialog1->Options(), poPageNums | poSelection);
    EXPECT_EQ(form->PrintDialog1->PrintRange(), prSelection);
}

TEST_F(CommonDialogsTest, DialogsShowOverTheirFormAndReportShowAndClose) {
    auto* form = NewForm<TfmWithDialogs>(Application);
    form->Show();
    Driver.Pump();
    std::vector<std::string> events;
    TColorDialog* dialog = form->ColorDialog1;
    dialog->OnShow = [&](TObject* sender) { events.push_back(sender == dialog ? "show" : "?"); };
    dialog->OnClose = [&](TObject* sender) { events.push_back(sender == dialog ? "close" : "?"); };
    TRect shown;
    // The answer runs while Execute is waiting, after OnShow and before OnClose. The bounds are
    // copied here because the window is only at hand during the answer.
    Driver.AnswerNextModal([&](TCustomForm& f) {
        events.push_back("modal");
        shown = f.BoundsRect();
        // The cancel result closes the window and is what makes Execute return false.
        f.SetModalResult(mrCancel);
    });
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(events, (std::vector<std::string>{"show", "modal", "close"}));
    TRect owner = form->BoundsRect();
    // The centres may differ by one pixel, since halving an odd sum drops the remainder: edges
    // that add up to 1201 give 600.
    EXPECT_NEAR((shown.Left + shown.Right) / 2, (owner.Left + owner.Right) / 2, 1);
    EXPECT_NEAR((shown.Top + shown.Bottom) / 2, (owner.Top + owner.Bottom) / 2, 1);
}

// Each dialog of the form, gone with it while it shows (a timer of the program frees the window), then
// confirmed by the user on what still shows: it answers cancelled, keeps nothing and tells no one. A row
// is a test of its own, so that one crash hides no other row.
struct TGoneWithFormCase {
    // Becomes both the suffix of the test name and part of a file name, so it must be unique and
    // made of letters and digits only.
    const char* Name;
    // A function rather than a pointer, because the table is built before any form exists.
    std::function<TCommonDialog*(TfmWithDialogs&)> Dialog;
    // Runs after the form has been deleted, so it may use only the shown window and must not reach
    // for the form or its dialog.
    std::function<void(TTestDriver&, TCustomForm&, const std::string& File)> Confirm;
};

class DialogGoneWithFormTest : public CommonDialogsTest,
                               public ::testing::WithParamInterface<TGoneWithFormCase> {};

// Fits the Confirm signature for dialogs that need no file, hence the unused last parameter.
void ClickOk(TTestDriver& Driver, TCustomForm& Shown, const std::string&) {
    Driver.ClickButton(&Shown, "OK");
}

const TGoneWithFormCase kGoneWithFormRows[] = {
    {"Open", [](TfmWithDialogs& F) -> TCommonDialog* { return F.OpenDialog1; },
     [](TTestDriver& Driver, TCustomForm& Shown, const std::string& File) {
         auto* edit = dynamic_cast<TEdit*>(Shown.FindComponent("FileNameEdit"));
         // A fatal check in a lambda leaves only the lambda. The failure is recorded, but the test
         // goes on behind the call.
         ASSERT_NE(edit, nullptr);
         edit->SetFocus();
         // Selecting what is there makes the typed path replace it instead of being added to it.
         edit->SelectAll();
         Driver.Type(File);
         Driver.PressKey(VK_RETURN);
     }},
    {"Colour", [](TfmWithDialogs& F) -> TCommonDialog* { return F.ColorDialog1; }, ClickOk},
    {"Font", [](TfmWithDialogs& F) -> TCommonDialog* { return F.FontDialog1; }, ClickOk},
    {"PrinterSetup", [](TfmWithDialogs& F) -> TCommonDialog* { return F.PrinterSetupDialog1; }, ClickOk},
};

TEST_P(DialogGoneWithFormTest, AnswersCancelledAndKeepsNothing) {
    const TGoneWithFormCase& row = GetParam();
    // The row name keeps the rows from sharing a file when they run side by side.
    const std::string file = ::testing::TempDir() + "lumetra-gone-dialog-" + row.Name + ".xml";
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the dialog is asked to open it.
    std::ofstream(file) << "x";
    auto* form = NewForm<TfmWithDialogs>(Application);
    form->Show();
    Driver.Pump();
    TCommonDialog* dialog = row.Dialog(*form);
    // The plain pointer dangles once the form is deleted, so this reference is what tells
    // afterwards whether the dialog is gone.
    TPersistentRef<TCommonDialog> link(dialog);
    int closed = 0;
    dialog->OnClose = [&closed](TObject*) { ++closed; };
    bool confirmed = false;
    // The form, and with it the dialog, is deleted while Execute of that same dialog is still on
    // the call stack. Execute must therefore finish without touching its own members.
    Driver.AnswerNextModal([&](TCustomForm& shown) {
        TPersistentRef<TCustomForm> stillShown(&shown);
        delete form; // as a timer would
        // Messages left behind by the deletion are handled first, so that a window closed by one
        // of them would be noticed by the next check.
        Driver.Pump();
        // If this fails, the lambda returns early and confirmed stays false, which the test body
        // then reports as well.
        ASSERT_TRUE(stillShown) << "the dialog's form has no owner and stays for the user";
        row.Confirm(Driver, shown, file);
        confirmed = true;
    });
    EXPECT_FALSE(dialog->Execute());
    EXPECT_TRUE(confirmed);
    // From here on only the link may be read, since the dialog no longer exists.
    EXPECT_TRUE(link.Lost());
    EXPECT_EQ(closed, 0);
    // Zero shows that the queued answer was used by this Execute and is not left for a later modal
    // window.
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(CommonDialogs, DialogGoneWithFormTest, ::testing::ValuesIn(kGoneWithFormRows),
                         [](const ::testing::TestParamInfo<TGoneWithFormCase>& Info) {
                             // Names the tests after their rows, such as Open or Font, instead of
                             // by index.
                             return std::string(Info.param.Name);
                         });

} // namespace
