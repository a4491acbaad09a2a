// The pie series editor and the round-series editor, each embedded with its series in Tag as the series
// page embeds them: what they show, what each control writes, and what they refuse.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CompiledLocale.h"
#include "EditorPagesHost.h"
#include "ExternalTool.h"
#include "TypeEditorHost.h"
#include "chart/Chart.h"
#include "chart/PlotCanvasButtons.h"
#include "chart/SeriesPie.h"
#include "chart_dialogs/PlotCircledEdit.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotEdiLege.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotPieEdit.h"
#include "platform/rtl/Exception.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/UpDown.h"

using namespace plat;
using namespace chart;

namespace {

// The bytes of a TColor run blue, green, red from the top, so red sits in the lowest byte; the
// colour dialog test further down gets this same value from red 255, green 0, blue 0.
constexpr TColor clPieRed = 0x0000FF;

// Fixture for both editors: the base supplies Chart, Driver, Embed and AddSeries, and each test
// gets a new pie with six sample values. A test sets up Pie first and then embeds an editor on it,
// so what the editor shows must come from the series.
class PieEditors : public TTypeEditorTest {
protected:
    void SetUp() override {
        TTypeEditorTest::SetUp();
        Pie = AddSeries<TPieSeries>();
        Pie->FillSampleValues(6);
    }

    TPieSeries* Pie = nullptr;
};

// ---- Pie ---------------------------------------------------------------------------------------------

TEST_F(PieEditors, PieShowsTheSeriesWithoutChangingIt) {
    // All the properties are set before the editor exists. The first block of checks reads them
    // back from the controls, the second from the series again, which catches a change handler
    // that writes back while the fields are being filled.
    Chart->SetView3D(true);
    Pie->SetExplodeBiggest(35);
    Pie->SetAngleSize(180);
    Pie->SetDarkPen(40);
    Pie->SetDark3D(false);
    Pie->SetUsePatterns(true);
    Pie->SetAutoMarkPosition(false);
    Pie->SetMultiPie(mpDisabled);
    Pie->SetColorEachPoint(false);
    Pie->OtherSlice()->SetStyle(poBelowValue);
    Pie->OtherSlice()->SetValue(0.1 + 0.2); // no short decimal text gives this number back
    Pie->OtherSlice()->SetText("Rest");
    auto* editor = Embed<TPieSeriesEditor>(Pie);
    EXPECT_EQ(editor->SEExpBig->Text(), "35");
    EXPECT_EQ(editor->Edit1->Text(), "180");
    EXPECT_EQ(editor->Edit2->Text(), "40");
    EXPECT_FALSE(editor->CBDark3d->Checked());
    EXPECT_TRUE(editor->CBPatterns->Checked());
    EXPECT_FALSE(editor->CBMarksAutoPosition->Checked());
    // Item 1 stands for mpDisabled; PieControlsWriteAtOnce uses the same index in the other
    // direction.
    EXPECT_EQ(editor->CBMultiple->ItemIndex(), 1);
    EXPECT_FALSE(editor->CBColorEach->Checked());
    // The single colour can be chosen only while the points do not each have their own, so this
    // button is enabled exactly when ColorEachPoint is off.
    EXPECT_TRUE(editor->BColor->Enabled());
    // The index is compared with the enum value itself: the items of the list must stay in the
    // order of TPieOtherStyle.
    EXPECT_EQ(editor->CBOther->ItemIndex(), poBelowValue);
    EXPECT_EQ(editor->EOtherLabel->Text(), "Rest");
    EXPECT_EQ(editor->BPen->Pen(), Pie->PiePen());
    EXPECT_EQ(editor->BGradient->AttachedGradient(), Pie->Gradient());
    EXPECT_TRUE(editor->BGradient->NoEndColor()) << "each slice's gradient ends in its own colour";

    EXPECT_EQ(Pie->ExplodeBiggest(), 35);
    EXPECT_EQ(Pie->AngleSize(), 180);
    EXPECT_EQ(Pie->DarkPen(), 40);
    // The comparison is exact on purpose. The sum is 0.30000000000000004, so a trip through a
    // shorter text such as 0.3 would already fail here.
    EXPECT_EQ(Pie->OtherSlice()->Value(), 0.1 + 0.2) << "showing the value does not round it";
    EXPECT_EQ(Pie->OtherSlice()->StoredText(), "Rest");
}

TEST_F(PieEditors, PieControlsWriteAtOnce) {
    // The dark 3D box is enabled only in a 3D chart, so the click on it below needs this view.
    Chart->SetView3D(true);
    auto* editor = Embed<TPieSeriesEditor>(Pie);
    // The empty function means there is nothing to check between typing and leaving. TypeAndLeave
    // itself checks that the focus moved on and that no answer to a message is left waiting.
    TypeAndLeave(Driver, editor->SEExpBig, "25", false, [] {});
    EXPECT_EQ(Pie->ExplodeBiggest(), 25);
    TypeAndLeave(Driver, editor->Edit1, "270", false, [] {});
    EXPECT_EQ(Pie->AngleSize(), 270);
    TypeAndLeave(Driver, editor->Edit2, "90", false, [] {});
    EXPECT_EQ(Pie->DarkPen(), 90);
    // The field was left at 25, so one step up gives 30. Any other result would mean that the
    // up-down did not follow the typed number or steps by another amount.
    Driver.Click(editor->UDExpBig, editor->UDExpBig->ButtonRect(btNext).CenterPoint());
    EXPECT_EQ(Pie->ExplodeBiggest(), 30) << "the up-down steps by 5";

    Driver.Click(editor->CBDark3d);
    EXPECT_FALSE(Pie->Dark3D());
    Driver.Click(editor->CBPatterns);
    EXPECT_TRUE(Pie->UsePatterns());
    Driver.Click(editor->CBMarksAutoPosition);
    EXPECT_FALSE(Pie->AutoMarkPosition());
    // The item is set and the change handler called directly, so the test needs no open drop-down
    // list.
    editor->CBMultiple->SetItemIndex(1);
    editor->CBMultipleChange(editor->CBMultiple);
    EXPECT_EQ(Pie->MultiPie(), mpDisabled);

    // Brings the page with the colour controls to the front, and the pump lets it appear before
    // the mouse clicks there.
    editor->PageControl1->SetActivePage(editor->TabSheet1);
    Driver.Pump();
    Driver.Click(editor->CBColorEach);
    // Compares series and box with each other instead of with a fixed value, so the test does not
    // depend on which state comes first. The second click covers the opposite state.
    EXPECT_EQ(Pie->ColorEachPoint(), editor->CBColorEach->Checked());
    EXPECT_EQ(editor->BColor->Enabled(), !Pie->ColorEachPoint());
    Driver.Click(editor->CBColorEach);
    EXPECT_EQ(Pie->ColorEachPoint(), editor->CBColorEach->Checked());
    EXPECT_EQ(editor->BColor->Enabled(), !Pie->ColorEachPoint());
}

TEST_F(PieEditors, Dark3DOnlyInA3DChart) {
    for (bool view3D : {false, true}) {
        Chart->SetView3D(view3D);
        auto* editor = Embed<TPieSeriesEditor>(Pie);
        EXPECT_EQ(editor->CBDark3d->Enabled(), view3D);
        // Each view gets an editor of its own, embedded after SetView3D; the old one goes before
        // the next is embedded on the same series.
        editor->Free();
    }
}

TEST_F(PieEditors, GroupStyleEnablesValueAndLabel) {
    auto* editor = Embed<TPieSeriesEditor>(Pie);
    editor->PageControl1->SetActivePage(editor->TabGroup);
    Driver.Pump();
    EXPECT_FALSE(editor->EOtherValue->Enabled()) << "no grouping at first";
    EXPECT_EQ(editor->EOtherLabel->Text(), "Other");
    // StoredText is what the series holds, while the edit shows the default when that is empty.
    // Writing the shown word back would turn the default into a text of the user's.
    EXPECT_EQ(Pie->OtherSlice()->StoredText(), "") << "showing the default label does not store it";
    // The order matters: the two grouping styles switch the fields on, and poNone comes last to
    // show that they are switched off again.
    const struct {
        TPieOtherStyle Style;
        bool Enabled;
    } cases[] = {{poBelowPercent, true}, {poBelowValue, true}, {poNone, false}};
    for (const auto& c : cases) {
        editor->CBOther->SetItemIndex(c.Style);
        editor->CBOtherChange(editor->CBOther);
        EXPECT_EQ(Pie->OtherSlice()->Style(), c.Style);
        EXPECT_EQ(editor->EOtherValue->Enabled(), c.Enabled) << int(c.Style);
        EXPECT_EQ(editor->EOtherLabel->Enabled(), c.Enabled) << int(c.Style);
    }
}

TEST_F(PieEditors, OtherLabelFromItsEdit) {
    Pie->OtherSlice()->SetStyle(poBelowPercent);
    auto* editor = Embed<TPieSeriesEditor>(Pie);
    editor->PageControl1->SetActivePage(editor->TabGroup);
    Driver.Pump();
    // TypeInto does not leave the edit, so the label must reach the series while it is typed,
    // unlike the grouping value, which waits until the edit is left.
    TypeInto(Driver, editor->EOtherLabel, "Small ones");
    EXPECT_EQ(Pie->OtherSlice()->Text(), "Small ones");
}

// The value that groups slices counts when its edit is left (or the series page closes): the number shown,
// in the user's locale, or a message that says why, with the text kept and the value as it was. Taken at
// each key, "1000,5" set 1000 on the way, and the next key raised in the middle of typing.
TEST_F(PieEditors, ATypedOtherValueCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // The German settings come from a compiled locale. Where that cannot be made the whole test is
    // skipped, the rows for the neutral settings included.
    const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
    if (!german)
        SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
    const TFormatSettings neutral = FormatSettingsFromLocale("C");
    // Four hundred nines exceed the largest double, about 1.8e308, so the text is well formed in
    // both locales and still has to be refused.
    const std::string digits400(400, '9');
    struct Case {
        std::string Typed;
        // An empty optional differs from 0, which is a value that is taken. For example \"50,00\"
        // is refused under the C settings but gives 50 under the German ones, and \"1,000.5\" is
        // the reverse case, taken as 1000.5 under C only.
        std::optional<double> TakenC, TakenDe; // none: refused
    } const cases[] = {
        {"1000.5", 1000.5, {}},
        {"1000,5", {}, 1000.5},
        {"1,000.5", 1000.5, {}},
        {"1.000,5", {}, 1000.5},
        {"50,00", {}, 50},
        {"", {}, {}},
        {"0", 0, 0},
        {"-0", 0, 0},
        {".", {}, {}},
        {",", {}, {}},
        {"12abc", {}, {}},
        {digits400, {}, {}},
    };
    Pie->OtherSlice()->SetStyle(poBelowValue);
    for (const Case& c : cases) {
        // Every text runs in both locales and with both ways of committing, so the 12 rows make 48
        // rounds, each with an editor of its own.
        for (const TFormatSettings* fs : {&neutral, &*german}) {
            for (bool close : {false, true}) {
                // The text is cut to 12 characters so that the row of 400 digits does not flood
                // the trace.
                SCOPED_TRACE("'" + c.Typed.substr(0, 12) + "' with decimal '" + fs->DecimalSeparator + "', " +
                             (close ? "then the page closed" : "then the field left"));
                // Must be in force before the editor is embedded, so that the value is shown and
                // the typed text read with the same separators.
                TScopedFormatSettings locale(*fs);
                const std::optional<double> taken = fs == &neutral ? c.TakenC : c.TakenDe;
                // No row yields 7, so finding 7 afterwards proves that nothing was taken. It is
                // set anew in each round because the one before may have stored its own number.
                Pie->OtherSlice()->SetValue(7);
                auto* editor = Embed<TPieSeriesEditor>(Pie);
                editor->PageControl1->SetActivePage(editor->TabGroup);
                Driver.Pump();
                TEdit* edit = editor->EOtherValue;
                std::string message;
                if (close) {
                    // The answer has to be waiting before the commit, since the message is modal
                    // and the commit does not return until it is closed. It is queued only for a
                    // refusal; TypeAndLeave does the same for the other branch.
                    if (!taken)
                        Driver.AnswerNextModal([&](TCustomForm& box) {
                            message = dynamic_cast<TLabel*>(box.FindComponent("Message"))->Caption();
                            Driver.PressKey(VK_RETURN);
                        });
                    TypeInto(Driver, edit, c.Typed);
                    // Typing an empty text leaves the old one selected, so Delete is what really
                    // empties the field.
                    if (c.Typed.empty())
                        Driver.PressKey(VK_DELETE);
                    EXPECT_EQ(Pie->OtherSlice()->Value(), 7) << "nothing counts while the edit is typed in";
                    // Stands in for closing the page: the result is false when a typed number is
                    // refused, so a caller can tell that the page still holds a bad entry.
                    EXPECT_EQ(editor->CommitTypedNumbers(), taken.has_value());
                    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
                } else {
                    message = TypeAndLeave(Driver, edit, c.Typed, !taken, [&] {
                        EXPECT_EQ(Pie->OtherSlice()->Value(), 7)
                            << "nothing counts while the edit is typed in";
                    });
                }
                // A refused text leaves the 7 from the start of the round.
                EXPECT_EQ(Pie->OtherSlice()->Value(), taken.value_or(7));
                if (!taken) {
                    EXPECT_EQ(edit->Text(), c.Typed);
                    EXPECT_EQ(message, "Value: Incorrect value. Reason: " +
                                           (c.Typed.empty()
                                                ? "The field is empty: enter a number"
                                                : "'" + c.Typed + "' is not a valid floating point value"));
                } else {
                    EXPECT_EQ(message, "");
                }
                editor->Free();
            }
        }
    }
}

// The explosion, total angle, dark border, rotation and radii the fields show are the pie's once the edit
// is left or the page closes: "1000,5" must not leave the 100 it passes through, nor "12abc" 12. Other
// text is refused with the reason and stays.
TEST_F(PieEditors, ATypedSizeOrAngleCountsWhenCommittedOrIsRefusedWithAMessage) {
    // The order carries meaning: the fields up to DarkBorder are in the pie editor and the rest in
    // the round-series editor, and the function open below chooses the editor by that comparison.
    enum { Explode, TotalAngle, DarkBorder, Rotation, XRadius, YRadius };
    // One field of each editor goes through the full set of inputs for its range. The others need
    // only their limits and one bad text, added below.
    std::vector<TTypedNumber> rows = EveryInput(Explode, 0, 100);
    const std::vector<TTypedNumber> rotation = EveryInput(Rotation, 0, 360);
    rows.insert(rows.end(), rotation.begin(), rotation.end());
    // A row holds the field, the typed text, the value expected and the message, which is empty
    // when the number is taken. Limits belong to the range: total angle runs from 1 to 360, so 0
    // and 361 are refused. Rotation accepts 360, but the series keeps it as 0.
    rows.insert(rows.end(), {{Explode, "100", 100, ""},
                             {Explode, "-1", {}, OutOfRange("-1", 0, 100)},
                             {TotalAngle, "180", 180, ""},
                             {TotalAngle, "0", {}, OutOfRange("0", 1, 360)},
                             {TotalAngle, "361", {}, OutOfRange("361", 1, 360)},
                             {TotalAngle, "12abc", {}, NoInteger("12abc")},
                             {DarkBorder, "255", 255, ""},
                             {DarkBorder, "256", {}, OutOfRange("256", 0, 255)},
                             {DarkBorder, "12abc", {}, NoInteger("12abc")},
                             {Rotation, "360", 0, ""},
                             {XRadius, "2000", 2000, ""},
                             {XRadius, "2001", {}, OutOfRange("2001", 0, 2000)},
                             {XRadius, "12abc", {}, NoInteger("12abc")},
                             {YRadius, "80", 80, ""},
                             {YRadius, "-1", {}, OutOfRange("-1", 0, 2000)},
                             {YRadius, "12abc", {}, NoInteger("12abc")}});
    // Fewer rows for closing the page: two bad texts for each field, then one more row each, of
    // which only the last is refused, for being out of range.
    std::vector<TTypedNumber> closing;
    for (int field : {Explode, TotalAngle, DarkBorder, Rotation, XRadius, YRadius})
        closing.insert(closing.end(), {{field, "12abc", {}, NoInteger("12abc")},
                                       {field, "1000,5", {}, NoInteger("1000,5")}});
    closing.insert(closing.end(), {{Explode, "25", 25, ""},
                                   {TotalAngle, "270", 270, ""},
                                   {DarkBorder, "90", 90, ""},
                                   {Rotation, "355", 355, ""},
                                   {XRadius, "120", 120, ""},
                                   {YRadius, "2001", {}, OutOfRange("2001", 0, 2000)}});
    // Prepares one row: it puts all six properties back to known values, so no row sees what an
    // earlier one stored, embeds the editor that has the field, and returns the page, the edit, a
    // reader of the series value and the caption that messages begin with.
    const auto open = [this](int Field) -> TNumberField {
        Pie->SetExplodeBiggest(10);
        Pie->SetAngleSize(300);
        Pie->SetDarkPen(20);
        Pie->SetRotationAngle(30);
        Pie->SetCustomXRadius(40);
        Pie->SetCustomYRadius(50);
        // The readers are called after this function has returned, so they capture a copy of the
        // pointer, not a reference to a local.
        TPieSeries* pie = Pie;
        if (Field <= DarkBorder) {
            auto* page = Embed<TPieSeriesEditor>(Pie);
            if (Field == Explode)
                return {page, page->SEExpBig, [pie] { return pie->ExplodeBiggest(); }, "Explode biggest"};
            if (Field == TotalAngle)
                return {page, page->Edit1, [pie] { return pie->AngleSize(); }, "Total angle"};
            return {page, page->Edit2, [pie] { return pie->DarkPen(); }, "Dark Border"};
        }
        auto* page = Embed<TCircledSeriesEditor>(Pie);
        if (Field == Rotation)
            return {page, page->Edit1, [pie] { return pie->RotationAngle(); }, "Rotation"};
        if (Field == XRadius)
            return {page, page->Edit2, [pie] { return pie->CustomXRadius(); }, "Horizontal"};
        return {page, page->Edit3, [pie] { return pie->CustomYRadius(); }, "Vertical"};
    };
    ExpectTypedNumbers(Driver, rows, open);
    ExpectTypedNumbers(Driver, closing, open, TCommitBy::Closing);
}

// The Other slice lists the grouped points in a legend of its own, edited in the legend page as a
// dialog; the chart's legend stays as it is.
TEST_F(PieEditors, LegendButtonEditsTheOtherSlicesLegend) {
    Pie->OtherSlice()->SetStyle(poBelowPercent);
    auto* editor = Embed<TPieSeriesEditor>(Pie);
    editor->PageControl1->SetActivePage(editor->TabGroup);
    Driver.Pump();
    // Set by the answer below. Without it the test could not tell a dialog that passed its checks
    // from one that never opened.
    bool answered = false;
    // Queued before the click, because the dialog runs inside the click and control comes back
    // only when it has closed.
    Driver.AnswerNextModal([&](TCustomForm& form) {
        Driver.Pump();
        auto& page = dynamic_cast<TFormPlotLegend&>(form);
        answered = true;
        EXPECT_EQ(page.Owner(), editor);
        ASSERT_TRUE(Pie->OtherSlice()->HasLegend());
        EXPECT_EQ(page.TheLegend(), Pie->OtherSlice()->Legend());
        EXPECT_NE(page.TheLegend(), Chart->Legend());
        Driver.Click(page.CBInverted);
        TTestDriver::SavePng(*Driver.Render(form.Handle()),
                             TestOutputDir("chart-editor/pages") + "/editors2-pie-other-legend.png");
        // The dialog has no buttons: Escape leaves it, as its close button does.
        Driver.PressKey(VK_ESCAPE);
        EXPECT_EQ(form.ModalResult(), mrCancel) << "Escape leaves the dialog";
        // Sets the result again so that the dialog closes, and the click that opened it returns,
        // even when the check on Escape has failed.
        form.SetModalResult(mrCancel);
    });
    Driver.Click(editor->Button2);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(Pie->OtherSlice()->Legend()->Inverted());
    EXPECT_FALSE(Chart->Legend()->Inverted());
}

TEST_F(PieEditors, PiePicture) {
    Chart->SetView3D(true);
    auto* editor = Embed<TPieSeriesEditor>(Pie);
    SavePicture("pie");
    editor->PageControl1->SetActivePage(editor->TabGroup);
    SavePicture("pie-group");
}

// ---- Circled -----------------------------------------------------------------------------------------

TEST_F(PieEditors, CircledWritesRoundness3DAndRotation) {
    Chart->SetView3D(false);
    auto* editor = Embed<TCircledSeriesEditor>(Pie);
    EXPECT_FALSE(editor->CB3D->Checked());
    Driver.Click(editor->CBCircled);
    EXPECT_TRUE(Pie->Circled());
    Driver.Click(editor->CB3D);
    EXPECT_TRUE(Chart->View3D());
    TypeAndLeave(Driver, editor->Edit1, "355", false, [] {});
    EXPECT_EQ(Pie->RotationAngle(), 355);
    // 360 is allowed as a position, yet the series stores 0, so the two differ here. The click
    // that follows steps up from 360 and must come round to 0, not stop at the top.
    editor->UDRot->SetPosition(360);
    EXPECT_EQ(Pie->RotationAngle(), 0) << "the series keeps the angle modulo 360";
    Driver.Click(editor->UDRot, editor->UDRot->ButtonRect(btNext).CenterPoint());
    EXPECT_EQ(editor->UDRot->Position(), 0) << "the up-down wraps";
    EXPECT_EQ(Pie->RotationAngle(), 0);
}

TEST_F(PieEditors, CircledRadiusAndItsAutoBox) {
    auto* editor = Embed<TCircledSeriesEditor>(Pie);
    EXPECT_TRUE(editor->CBAutoXR->Checked());
    // A radius of 0 means automatic. Typing 120 therefore clears the box and typing 0 ticks it
    // again; further down, ticking the box writes the 0 into both the field and the series.
    TypeAndLeave(Driver, editor->Edit2, "120", false, [] {});
    EXPECT_EQ(Pie->CustomXRadius(), 120);
    EXPECT_FALSE(editor->CBAutoXR->Checked());
    TypeAndLeave(Driver, editor->Edit2, "0", false, [] {});
    EXPECT_TRUE(editor->CBAutoXR->Checked());
    TypeAndLeave(Driver, editor->Edit3, "80", false, [] {});
    EXPECT_EQ(Pie->CustomYRadius(), 80);
    EXPECT_FALSE(editor->CBAutoYR->Checked());
    Driver.Click(editor->CBAutoYR);
    EXPECT_EQ(editor->Edit3->Text(), "0");
    EXPECT_EQ(Pie->CustomYRadius(), 0);
}

// Circled passes itself on to the other pies of the chart and resets their radii; showing the editor
// must not write it back.
TEST_F(PieEditors, ShowingTheCircledEditorLeavesOtherPiesAlone) {
    auto* other = AddSeries<TPieSeries>();
    // Circled goes first because setting it resets the radius of the other pie. Only then are both
    // radii set to 90, so a write-back by the editor would show as a lost 90.
    Pie->SetCircled(true);
    Pie->SetCustomXRadius(90);
    other->SetCustomXRadius(90);
    Pie->SetCircleBackColor(clPieRed);
    auto* editor = Embed<TCircledSeriesEditor>(Pie);
    EXPECT_EQ(other->CustomXRadius(), 90);
    EXPECT_EQ(Pie->CircleBackColor(), clPieRed);
    EXPECT_EQ(editor->Edit2->Text(), "90");
    EXPECT_FALSE(editor->CBAutoXR->Checked());
}

TEST_F(PieEditors, TransparentBoxFollowsTheBackColour) {
    // Both AutoColor and clNone count as transparent, and the colour must survive being shown: an
    // editor that turned clNone into AutoColor would fail the last check.
    const struct {
        TColor Back;
        bool Checked;
    } cases[] = {{AutoColor, true}, {clNone, true}, {clPieRed, false}};
    for (const auto& c : cases) {
        Pie->SetCircleBackColor(c.Back);
        auto* editor = Embed<TCircledSeriesEditor>(Pie);
        EXPECT_EQ(editor->CBTransp->Checked(), c.Checked) << std::hex << c.Back;
        EXPECT_EQ(editor->CBTransp->Enabled(), !c.Checked) << "it is switched off only by a colour";
        EXPECT_EQ(Pie->CircleBackColor(), c.Back);
        editor->Free();
    }
}

TEST_F(PieEditors, TransparentOnWithItsBoxOffByAColourOrAGradient) {
    // Starts with both things that make the back opaque, so that one click on the box has to
    // remove the colour and the gradient together.
    Pie->SetCircleBackColor(clPieRed);
    Pie->Gradient()->SetVisible(true);
    auto* editor = Embed<TCircledSeriesEditor>(Pie);
    Driver.Click(editor->CBTransp);
    EXPECT_EQ(Pie->CircleBackColor(), AutoColor);
    EXPECT_FALSE(Pie->Gradient()->Visible());
    EXPECT_FALSE(editor->CBTransp->Enabled());

    // Answers the colour dialog by filling in its three number fields; 255, 0, 0 is clPieRed.
    Driver.AnswerNextModal([this](TCustomForm& form) {
        for (auto [name, value] :
             {std::pair{"RedEdit", 255}, std::pair{"GreenEdit", 0}, std::pair{"BlueEdit", 0}})
            dynamic_cast<TEdit*>(form.FindComponent(name))->SetTextProp(std::to_string(value));
        Driver.ClickButton(&form, "OK");
    });
    Driver.Click(editor->BBack);
    EXPECT_EQ(Pie->CircleBackColor(), clPieRed);
    EXPECT_FALSE(editor->CBTransp->Checked());
    EXPECT_TRUE(editor->CBTransp->Enabled());

    Driver.Click(editor->CBTransp);
    // The gradient has to be what clears the box. If it were already clear here, the checks after
    // the dialog would prove nothing, so the test stops.
    ASSERT_TRUE(editor->CBTransp->Checked());
    Driver.AnswerNextModal([this](TCustomForm& form) {
        auto& gradient = dynamic_cast<TPlotGradientEditor&>(form);
        // The click on the transparent box has hidden the gradient, so this one click switches it
        // on.
        Driver.Click(gradient.CBVisible);
        Driver.ClickButton(&form, "OK");
    });
    Driver.Click(editor->BGradient);
    EXPECT_TRUE(Pie->Gradient()->Visible());
    EXPECT_FALSE(editor->CBTransp->Checked());
    EXPECT_TRUE(editor->CBTransp->Enabled());
}

TEST_F(PieEditors, CircledPicture) {
    Pie->SetCustomXRadius(120);
    Embed<TCircledSeriesEditor>(Pie);
    SavePicture("circled");
}

} // namespace
