/*
 * Checks small helpers shared by the chart editors: turning cursor values into names and back,
 * finding the form a dialog belongs to, placing an editor in a tab sheet, asking before a
 * deletion, and filling or moving list entries. Name conversions, format presets and arrow glyphs
 * are tested without a window; the rest runs on a form that the fixture shows before each test and
 * deletes afterwards. The modal question is answered by a callback queued on the driver
 * beforehand, because the call that opens it does not return until it closes.
 */
#include "chart_dialogs/PlotPenDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chart/PlotConst.h"
#include "chart/PlotProcs.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/StringList.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;

namespace {

// ---- Cursor names ------------------------------------------------------------------------------------

TEST(EditorCursorNames, NamesAndCursors) {
    // Current is the fallback: an unknown name gives it back, which the crCross row proves because
    // its answer cannot be mistaken for a default. Names match whatever their case, so "sizeall"
    // finds crSizeAll.
    struct TCase {
        TCursor Current;
        const char* Name;
        TCursor Expected;
    };
    for (const TCase& c :
         {TCase{crDefault, "PlotHand", crPlotHand}, TCase{crDefault, "HandPoint", crHandPoint},
          TCase{crArrow, "sizeall", crSizeAll}, TCase{crDefault, "Size", crSizeAll},
          TCase{crCross, "NoSuchCursor", crCross}, TCase{crDefault, "None", crDefault}})
        EXPECT_EQ(CursorFromName(c.Current, c.Name), c.Expected) << c.Name;

    // A leading "cr" is cut and anything else passes through unchanged, so "Default" stays whole
    // and a bare "cr" leaves an empty name.
    for (auto [ident, name] : {std::pair{"crNo", "No"}, std::pair{"Default", "Default"},
                               std::pair{"crPlotHand", "PlotHand"}, std::pair{"cr", ""}})
        EXPECT_EQ(CursorNameFromIdent(ident), name) << ident;

    std::string ident;
    EXPECT_TRUE(IdentFromCursor(crPlotHand, ident));
    EXPECT_EQ(ident, "crPlotHand");
    EXPECT_TRUE(IdentFromCursor(crSize, ident));
    EXPECT_EQ(ident, "crSizeAll") << "a value with two names answers the first";
    // A value outside the table is reported by the result alone; what ident holds afterwards is
    // not part of the contract checked here.
    EXPECT_FALSE(IdentFromCursor(12345, ident));
    TCursor cursor = crDefault;
    EXPECT_TRUE(CursorFromIdent("crPlotHand", cursor));
    EXPECT_EQ(cursor, crPlotHand);
    EXPECT_FALSE(CursorFromIdent("PlotHand", cursor)) << "identifiers carry their prefix";
}

// Tests create their controls with Form as owner and do not delete them one by one; TearDown
// deletes just the form.
class EditorUtilitiesTest : public ::testing::Test {
protected:
    TTestDriver Driver;
    TForm* Form = nullptr;
    // Keeps the objects whose addresses go into a page's Tag. Fixture members are destroyed after
    // TearDown, so these lists outlive the form and its pages.
    std::vector<std::unique_ptr<TStringList>> Owned;

    void SetUp() override {
        Form = new TForm(Application);
        Form->SetBounds(200, 150, 400, 300);
        Form->Show();
    }
    void TearDown() override { delete Form; }
};

TEST_F(EditorUtilitiesTest, CursorComboListsTheTableThenPlotHand) {
    auto* combo = new TComboFlat(Form);
    combo->SetParent(Form);
    // This entry must be gone from the expected names: filling replaces the list instead of adding
    // to it.
    combo->Items()->Add("stale");
    FillCursorCombo(combo, crPlotHand);
    std::vector<std::string> names;
    for (int i = 0; i < combo->Items()->Count(); ++i)
        names.push_back(combo->Items()->Strings(i));
    const std::vector<std::string> expected = {
        "Default", "Arrow",     "Cross", "IBeam",     "SizeNESW", "SizeNS", "SizeNWSE",  "SizeWE",
        "UpArrow", "HourGlass", "Drag",  "NoDrop",    "HSplit",   "VSplit", "MultiDrag", "SQLWait",
        "No",      "AppStart",  "Help",  "HandPoint", "SizeAll",  "Size",   "PlotHand"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(combo->Text(), "PlotHand");

    struct TCase {
        TCursor Cursor;
        int Index;
    };
    for (const TCase& c :
         {TCase{crDefault, 0}, TCase{crHelp, 18}, TCase{crSize, 20}, TCase{12345, -1}, TCase{crNone, -1}}) {
        // The same combo is refilled on each pass, so a steady count of 23 (22 table names and
        // PlotHand) shows nothing piles up. crSize selects 20, the entry "SizeAll", and not 21,
        // "Size", because both names share one value and the first wins. Values without an entry
        // leave nothing selected, even after a pass that selected something.
        FillCursorCombo(combo, c.Cursor);
        EXPECT_EQ(combo->ItemIndex(), c.Index) << c.Cursor;
        EXPECT_EQ(combo->Items()->Count(), 23);
    }
}

// ---- Dialog helpers ----------------------------------------------------------------------------------

TEST_F(EditorUtilitiesTest, EditorDialogsBelongToTheOwnersForm) {
    auto* button = new TButton(Form);
    button->SetParent(Form);
    EXPECT_EQ(GetOwnerForm(button), Form);
    EXPECT_EQ(GetOwnerForm(Form), Form);
    EXPECT_EQ(GetOwnerForm(nullptr), nullptr);
    // With no owner to climb to, the component itself is the answer, so a result that is not null
    // need not be a form.
    auto* component = new TComponent(nullptr);
    EXPECT_EQ(GetOwnerForm(component), component);
    delete component;

    // The button is resolved to its form before it becomes the owner. The unique_ptr deletes the
    // dialog at the end of the test body, before TearDown deletes its owner.
    std::unique_ptr<TForm> owned(CreateEditorDialog<TForm>(button));
    EXPECT_EQ(owned->Owner(), Form);
    EXPECT_EQ(owned->Position(), poOwnerFormCenter);
    EXPECT_EQ(owned->BorderStyle(), bsDialog);
    std::unique_ptr<TForm> free(CreateEditorDialog<TForm>(nullptr));
    EXPECT_EQ(free->Owner(), nullptr);
    EXPECT_EQ(free->Position(), poScreenCenter);
}

TEST_F(EditorUtilitiesTest, EmbeddedFormSitsInItsParent) {
    // The form's client height against the sheet's, and the top it gets.
    struct TCase {
        int HeightOverSheet;
        int Top;
    };
    // The rows fit a top of half the height difference, in either direction, capped at 4: a form 4
    // lower than the sheet gets 4 / 2 = 2, 1 lower rounds down to 0, while 150 lower and 200
    // higher both stop at 4.
    for (const TCase& c : {TCase{200, 4}, TCase{-4, 2}, TCase{-1, 0}, TCase{0, 0}, TCase{-150, 4}}) {
        auto* pages = new TPageControl(Form);
        pages->SetParent(Form);
        pages->SetBounds(0, 0, 380, 240);
        auto* first = new TTabSheet(Form);
        first->SetPageControl(pages);
        auto* hidden = new TTabSheet(Form);
        hidden->SetPageControl(pages);
        pages->SetActivePage(first);
        Driver.Pump();
        // The second sheet has to be inactive, or the later checks on showing a form in a hidden
        // sheet would prove nothing.
        ASSERT_FALSE(hidden->Visible());
        const int sheetHeight = hidden->ClientHeight();
        ASSERT_GT(sheetHeight, 50);

        auto* page = new TForm(Form);
        auto* object = new TStringList;
        Owned.emplace_back(object);
        // Without its border the form's client is all of it.
        page->SetBounds(0, 0, 200, sheetHeight + c.HeightOverSheet);
        int shown = 0;
        page->OnShow = [&](TObject*) { ++shown; };
        EmbedFormInSheetFor(page, hidden, object);
        // The expected top is worked out from the client height, so the row is meaningful only if
        // embedding has left that height as planned.
        ASSERT_EQ(page->ClientHeight(), sheetHeight + c.HeightOverSheet);
        EXPECT_EQ(page->Parent(), hidden);
        EXPECT_EQ(page->Left(), 4);
        EXPECT_EQ(page->Top(), c.Top) << c.HeightOverSheet;
        EXPECT_EQ(page->Tag(), reinterpret_cast<intptr_t>(object));
        EXPECT_EQ(page->BorderStyle(), bsNone);
        EXPECT_EQ(page->BorderIcons(), 0);
        EXPECT_TRUE(page->ParentColor());
        EXPECT_EQ(shown, 1) << "a form put into a hidden sheet still shows";
        EXPECT_FALSE(hidden->Visible()) << "the sheet stays hidden";
        // The page control lives on until the form goes, so it is hidden before the next pass puts
        // another at the same place.
        pages->Hide();
    }
}

TEST_F(EditorUtilitiesTest, DeletionIsConfirmedNextToTheControl) {
    auto* button = new TButton(Form);
    button->SetParent(Form);
    button->SetBounds(30, 40, 75, 25);
    Driver.Pump();
    struct TCase {
        const char* Answer;
        bool Result;
    };
    for (const TCase& c : {TCase{"Yes", true}, TCase{"No", false}}) {
        const char* answer = c.Answer;
        std::string asked;
        TPoint at;
        // Runs inside ConfirmDeletion, while the question is open, so asked and at are filled by
        // the time that call returns. The position has to be read here, before the click closes
        // the form.
        Driver.AnswerNextModal([&, answer](TCustomForm& form) {
            auto* label = dynamic_cast<TLabel*>(form.FindComponent("Message"));
            // A missing label gives an empty text, which fails the comparison below instead of
            // crashing inside the callback.
            asked = label ? label->Caption() : "";
            at = form.BoundsRect().TopLeft();
            Driver.ClickButton(&form, answer);
        });
        EXPECT_EQ(ConfirmDeletion("Series1", button), c.Result) << answer;
        EXPECT_EQ(asked, "Delete Series1 ?");
        const TPoint origin = button->ClientOrigin();
        // The question opens 20 to the right of and 30 below the control's client origin, in
        // screen coordinates.
        EXPECT_EQ(at, TPoint(origin.X + 20, origin.Y + 30));
    }
}

TEST_F(EditorUtilitiesTest, ControlsShowAndHideTogether) {
    auto* a = new TButton(Form);
    auto* b = new TLabel(Form);
    // A null entry is skipped, so the controls listed after it are still reached.
    SetControlsVisible(false, {a, nullptr, b});
    EXPECT_FALSE(a->Visible());
    EXPECT_FALSE(b->Visible());
    SetControlsVisible(true, {a, b});
    EXPECT_TRUE(a->Visible() && b->Visible());
}

// ---- Lists -------------------------------------------------------------------------------------------

TEST_F(EditorUtilitiesTest, ItemsMoveWithTheirObjects) {
    auto* from = new TListBox(Form);
    auto* to = new TListBox(Form);
    from->SetParent(Form);
    to->SetParent(Form);
    // Needed for items 1 and 3 to be selected at the same time.
    from->SetMultiSelect(true);
    TStringList objects[4];
    for (int i = 0; i < 4; ++i)
        from->Items()->AddObject("item" + std::to_string(i), &objects[i]);
    to->Items()->Add("kept");
    from->SetSelected(1, true);
    from->SetSelected(3, true);
    // Moved items are appended in their source order: the target becomes kept, item1, item3 and
    // the source closes up to item0, item2.
    MoveSelectedItems(from, to);
    ASSERT_EQ(to->Items()->Count(), 3);
    EXPECT_EQ(to->Items()->Strings(1), "item1");
    EXPECT_EQ(to->Items()->Objects(1), &objects[1]);
    EXPECT_EQ(to->Items()->Strings(2), "item3");
    ASSERT_EQ(from->Items()->Count(), 2);
    EXPECT_EQ(from->Items()->Strings(1), "item2");

    // The remaining two follow, giving kept, item1, item3, item0, item2, so index 4 must carry the
    // object of item2.
    MoveAllItems(from->Items(), to->Items());
    EXPECT_EQ(from->Items()->Count(), 0);
    ASSERT_EQ(to->Items()->Count(), 5);
    EXPECT_EQ(to->Items()->Strings(3), "item0");
    EXPECT_EQ(to->Items()->Objects(4), &objects[2]);
}

TEST(EditorLists, ValueFormatPresetsFollowTheDefaultFormat) {
    TStringList list;
    list.Add("first");
    // Presets are added behind what the list already holds, unlike the cursor combo, which is
    // cleared first.
    AddValueFormatPresets(&list);
    const std::vector<std::string> expected = {
        "first", ChartTextValueFormat, "0",         "0.0", "0.#", "#.#", "#,##0.00;(#,##0.00)",
        "00e-0", "#.0 \"x10\" E+0",    "#.# x10E-#"};
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Strings(i), expected[i]);
    // The expected list uses the same constant and would follow a change to it, so its text is
    // pinned separately.
    EXPECT_EQ(ChartTextValueFormat, "#,##0.###");
}

TEST(EditorLists, ArrowGlyphsPointUpAndDown) {
    TBitmap up, down;
    LoadArrowBitmaps(&up, &down);
    for (TBitmap* b : {&up, &down}) {
        EXPECT_EQ(b->Width(), 24);
        EXPECT_EQ(b->Height(), 14);
    }
    // The left glyph's ink: the up arrow's head is in its upper half, the down arrow's in its lower.
    auto inkIn = [](TBitmap& b, int y) {
        int n = 0;
        for (int x = 0; x < 12; ++x)
            n += b.Canvas()->Pixels(x, y) == clBlack;
        return n;
    };
    int upTop = 0, upBottom = 0, downTop = 0, downBottom = 0;
    // Rows are taken in pairs from both ends, y and 13 - y, so 0 to 6 make the upper half and 13
    // down to 7 the lower, and each of the 14 rows is counted once.
    for (int y = 0; y < 7; ++y) {
        upTop += inkIn(up, y);
        downTop += inkIn(down, y);
        upBottom += inkIn(up, 13 - y);
        downBottom += inkIn(down, 13 - y);
    }
    EXPECT_GT(upTop, 0);
    EXPECT_GT(downTop, 0);
    EXPECT_GT(upTop, upBottom);
    EXPECT_LT(downTop, downBottom);
}

} // namespace
