/*
 * Drives the chart window's text box commands through simulated input: adding a box, opening its
 * editor from the menu or by double click, and leaving it. A modal dialog holds up the command
 * that opens it, so each test queues an answer with Driver.AnswerNextModal first and then gives
 * the command; the answer runs inside the dialog and must end it. The number of answers still
 * pending afterwards tells whether a dialog came up at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "analysis/ChartDocument.h"
#include "analysis/UnitMemo.h"
#include "chart/PlotSelectorTool.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "platform/backend/InputCodes.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UpDown.h"
#include "tests/analysis/ChartWindowFixture.h"
#include "ui/drawing/KvxMenus.h"

using namespace plat;
using namespace chart;
using namespace chart_window_test;

namespace {

class ChartTextBoxEdit : public ChartWindowTest {
protected:
    // A text box added as the user adds one: it is picked afterwards.
    TAnnotationTool* AddBox(const std::string& Text) {
        // Queued before the click below, because mi_textboxaddClick does not get past the memo
        // dialog until this answer has set its result.
        Driver.AnswerNextModal([&](TCustomForm& dialog) {
            Driver.Pump();
            static_cast<TfmMemo&>(dialog).Memo->Lines()->Add(Text);
            dialog.SetModalResult(mrOk);
        });
        Form->mi_textboxaddClick(nullptr);
        Driver.Pump();
        return Form->ChartTool5->PickedAnnotation();
    }

    // The popup handler is what refreshes the item's enabled state, so it is run on every call;
    // reading Enabled() alone would give the state from the last time the menu came up.
    bool EditEnabled() {
        Form->PopupMenu1->SetPopupComponent(Form->Chart1);
        Form->PopupMenu1Popup(nullptr);
        return Form->mi_textboxedit->Enabled();
    }

    // The next editor that comes up gets this done and is closed with its close box.
    void InEditor(std::function<void(TAnnotationToolEdit&)> Work) {
        // Work is captured by value because InEditor returns before the editor opens, when its
        // parameter is already gone. What the passed lambda itself refers to must live until the
        // command has run.
        Driver.AnswerNextModal([this, Work](TCustomForm& dialog) {
            Driver.Pump();
            auto* editor = dynamic_cast<TAnnotationToolEdit*>(&dialog);
            ASSERT_NE(editor, nullptr);
            Work(*editor);
            Driver.Pump();
            dialog.Close();
        });
    }

    // Ctrl+A selects the old content so that the typed text replaces it. The control needs the
    // focus first, as keys go to the focused one, and its page must be the active one.
    static void TypeOver(TTestDriver& Driver, TWinControl* Control, const std::string& Text) {
        Control->SetFocus();
        Driver.PressKey('A', modControl);
        Driver.Type(Text);
        Driver.Pump();
    }
};

TEST_F(ChartTextBoxEdit, EditIsEnabledExactlyWithAPickedTextBox) {
    EXPECT_FALSE(EditEnabled()) << "nothing picked";
    TAnnotationTool* box = AddBox("Road");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(EditEnabled());
    Form->ChartTool5->DropSelection();
    EXPECT_FALSE(EditEnabled());
    // A picked annotation alone is not enough: ChartTool3 is an annotation too, but neither Edit
    // nor Delete may be offered for it.
    Form->ChartTool5->PickAnnotation(Form->ChartTool3);
    EXPECT_FALSE(EditEnabled()) << "the nearest-point readout is no text box";
    EXPECT_FALSE(Form->mi_textboxdelete->Enabled());

    // Without a picked box the command opens nothing.
    InEditor([](TAnnotationToolEdit&) {});
    Form->mi_textboxeditClick(nullptr);
    // The answer queued above is still waiting, which shows that no dialog opened.
    EXPECT_EQ(Driver.PendingModalAnswers(), 1);
}

TEST_F(ChartTextBoxEdit, EditChangesTextAndPlaceAndTheSavedDocumentHoldsThem) {
    LoadLive({1, 2, 3});
    TAnnotationTool* box = AddBox("Road");
    ASSERT_NE(box, nullptr);
    InEditor([&](TAnnotationToolEdit& editor) {
        EXPECT_EQ(editor.BorderStyle(), bsDialog);
        EXPECT_EQ(editor.Align(), alNone);
        EXPECT_EQ(editor.Position(), poScreenCenter);
        EXPECT_EQ(editor.Tool(), box);
        EXPECT_EQ(editor.Owner(), nullptr);
        // The ampersand and the tag are characters with a meaning in XML; they must come back
        // unchanged from the saved file.
        TypeOver(Driver, editor.MemoText, "Peak & <b>");
        Driver.PressKey(VK_RETURN);
        Driver.Type("second");
        editor.PageControl1->SetActivePage(editor.TabPosition);
        TypeOver(Driver, editor.ECustLeft, "120");
        TypeOver(Driver, editor.ECustTop, "45");
        // A size typed here lasts only while the editor is open.
        editor.PageControl1->SetActivePage(editor.TabSize);
        // The click turns automatic sizing off, as the check below confirms, before a width is
        // typed.
        Driver.Click(editor.CBAutoSize);
        TypeOver(Driver, editor.ECustWidth, "300");
        EXPECT_FALSE(box->AutoSize());
    });
    // Also brings the menu item's state up to date for the Click that follows.
    ASSERT_TRUE(EditEnabled());
    Form->mi_textboxedit->Click();
    Driver.Pump();
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    // The Return typed in the memo is held as a single \r in the box's text.
    EXPECT_EQ(box->Text(), "Peak & <b>\rsecond");
    EXPECT_EQ(box->Left(), 120);
    EXPECT_EQ(box->Top(), 45);
    EXPECT_TRUE(box->AutoSize());

    const std::string dir = TestOutputDir("analysis") + "/chart-text-box-edit";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(Form->SaveChartDocument(dir + "/edited.xml"));
    // Reading the file back into a separate document shows what was really written, not what the
    // window still holds.
    TChartDocument saved;
    ASSERT_TRUE(ReadChartDocument(dir + "/edited.xml", saved));
    ASSERT_EQ(saved.TextBoxes.size(), 1u);
    EXPECT_EQ(saved.TextBoxes[0].Text, "Peak & <b>\rsecond");
    EXPECT_EQ(saved.TextBoxes[0].Left, 120);
    EXPECT_EQ(saved.TextBoxes[0].Top, 45);
}

TEST_F(ChartTextBoxEdit, DoubleClickOnABoxOpensItsEditor) {
    TAnnotationTool* box = AddBox("Road");
    ASSERT_NE(box, nullptr);
    Form->Chart1->Repaint();
    Driver.Pump();
    // The rectangle is taken after a repaint, so it belongs to the box as drawn; its middle is a
    // point sure to hit the box.
    const TRect r = box->Geometry().Rect;
    const TPoint inside((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    InEditor([&](TAnnotationToolEdit& editor) {
        EXPECT_EQ(editor.Tool(), box);
        TypeOver(Driver, editor.MemoText, "Edited");
    });
    Driver.DoubleClick(Form->Chart1, inside);
    Driver.Pump();
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(box->Text(), "Edited");
    EXPECT_EQ(Form->ChartTool5->PickedAnnotation(), box);

    // A release after the double click drags nothing: the box stays where it was.
    const int left = box->Left(), top = box->Top();
    // The pointer moves 40 right and 30 down before the release. Had the double click left a drag
    // going, the box would follow.
    Driver.MoveTo(TTestDriver::ScreenPoint(Form->Chart1, TPoint(inside.X + 40, inside.Y + 30)));
    Driver.Release(TTestDriver::ScreenPoint(Form->Chart1, TPoint(inside.X + 40, inside.Y + 30)));
    Driver.Pump();
    EXPECT_EQ(box->Left(), left);
    EXPECT_EQ(box->Top(), top);
}

// The editor has no Cancel: Escape leaves it, from the box's text as from a number field it refused, without
// a word; what the editor took stays with the box and the refused text counts nowhere.
TEST_F(ChartTextBoxEdit, EscapeLeavesTheEditor) {
    TAnnotationTool* box = AddBox("Road");
    ASSERT_NE(box, nullptr);
    const int left = box->Left();
    std::string refusal;
    const std::pair<const char*, std::function<void(TAnnotationToolEdit&)>> cases[] = {
        {"from its text",
         [this](TAnnotationToolEdit& editor) { TypeOver(Driver, editor.MemoText, "Edited"); }},
        {"after a refused number",
         [this, &refusal](TAnnotationToolEdit& editor) {
             editor.PageControl1->SetActivePage(editor.TabPosition);
             // The refusal opens a message on top of the editor, so its answer must be queued
             // before Tab leaves the field and sets off the check of 55x.
             Driver.AnswerNextModal([this, &refusal](TCustomForm& message) {
                 refusal = dynamic_cast<TLabel*>(message.FindComponent("Message"))->Caption();
                 Driver.PressKey(VK_RETURN);
             });
             TypeOver(Driver, editor.ECustLeft, "55x");
             Driver.PressKey(VK_TAB);
             Driver.Pump();
             EXPECT_EQ(refusal, "Left: Incorrect value. Reason: '55x' is not a valid integer value");
         }},
    };
    for (const auto& [where, work] : cases) {
        SCOPED_TRACE(where);
        bool closed = false;
        std::string unexpected;
        // The init-capture gives the lambda its own copy of the case's function rather than a
        // reference to the structured binding.
        Driver.AnswerNextModal([&, work = work](TCustomForm& dialog) {
            Driver.Pump();
            work(dynamic_cast<TAnnotationToolEdit&>(dialog));
            // A trap for a message that should not come. If Escape raises one, its text is kept
            // for the failure report and Return dismisses it so the test can go on.
            Driver.AnswerNextModal([this, &unexpected](TCustomForm& message) {
                unexpected = dynamic_cast<TLabel*>(message.FindComponent("Message"))->Caption();
                Driver.PressKey(VK_RETURN);
            });
            Driver.PressKey(VK_ESCAPE);
            Driver.Pump();
            closed = dialog.ModalResult() == mrCancel;
            // Should Escape not close it, the test closes it, to go on.
            if (!closed)
                dialog.SetModalResult(mrCancel);
        });
        Form->mi_textboxeditClick(nullptr);
        Driver.Pump();
        EXPECT_TRUE(closed) << "Escape closes the editor";
        // Exactly one answer left means the trap was not used. Withdrawing it also keeps it from
        // answering the editor of the next case.
        EXPECT_EQ(Driver.WithdrawModalAnswers(), 1) << "a message on the way out: " << unexpected;
    }
    // The text from the first case has outlived both Escapes, while 55x from the second never
    // reached the box.
    EXPECT_EQ(box->Text(), "Edited");
    EXPECT_EQ(box->Left(), left) << "the refused text counts nowhere";
}

} // namespace
