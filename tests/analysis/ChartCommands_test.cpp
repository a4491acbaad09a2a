#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "analysis/UnitIntegralOptions.h"
#include "analysis/UnitMovingAvSettings.h"
#include "analysis/UnitPeakSettings.h"
#include "analysis/UnitSGFilterParams.h"
#include "analysis/UnitTypes.h"
#include "chart/PlotLisB.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RichEdit.h"
#include "tests/CompiledLocale.h"
#include "tests/ExternalTool.h"
#include "tests/analysis/ChartWindowFixture.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxOfficeButtons.h"
#include "ui/controls/KvxSpin.h"
#include "ui/toolbars/KvxToolBarControl.h"

using namespace plat;
using namespace chart;
using namespace chart_window_test;

namespace {

namespace fs = std::filesystem;

// A printer with no queues of its own, so nothing can reach a real one.
class TNoQueues : public TPrintSpooler {
public:
    std::vector<std::string> Printers(int& defaultIndex) override {
        defaultIndex = -1;
        return {};
    }
    void Submit(const TPrintJob&) override { throw EPrinter("no queue here"); }
};

std::string ReadFile(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct TShownTask {
    bool Shown = false;
    std::string Title, Instruction, Content;
};

// An input for a number field, under the C and the de_DE separators: the value the command takes, or
// the message Submit is refused with.
struct TExpected {
    std::optional<double> Value;
    std::string Message;
    // A refusal of the field alone is led by the field's name; one about fields together names them itself.
    bool Named = true;
};
struct TInput {
    std::string Typed;
    TExpected C, German;
};
TExpected Takes(double Value) {
    return {Value, ""};
}
TExpected RefusesTogether(const std::string& Message) {
    return {std::nullopt, Message, false};
}
TExpected Refuses(const std::string& Message) {
    return {std::nullopt, Message};
}

class ChartCommands : public ChartWindowTest {
protected:
    // Two frames over x = 0 .. 4; the window's next proposal is then "FRAME 3".
    void LoadTwoFrames() {
        A = LoadLive({1, 2, 3, 4, 5});
        B = LoadLive({5, 1, 0, 2, 2});
        ASSERT_TRUE(A && B);
        Paint();
    }

    // The rows become the selection, the first of them the current frame.
    void Select(const std::vector<TChartSeries*>& Frames) {
        TChartListBox* list = Form->ChartListBox1;
        list->UnselectAll();
        for (int i = 0; i < list->Count(); ++i)
            for (TChartSeries* f : Frames)
                if (list->SeriesAtIndex(i) == f)
                    list->SetSelected(i, true);
        for (int i = 0; i < list->Count(); ++i)
            if (!Frames.empty() && list->SeriesAtIndex(i) == Frames.front())
                list->SetItemIndex(i);
    }

    // Draws the window, which settles the frames' visible ranges the reports use.
    void Paint() {
        Driver.Pump();
        Driver.Render(Form);
    }

    // What a parameter dialog made of a text typed (or pasted, where the field takes no such keys) into
    // one of its number fields and Submit: the text the field showed and, when Submit was refused, the
    // message, whether the dialog stayed open (the user then gives up on it) and the text it kept.
    struct TSubmitted {
        std::string Typed, Message, Left;
        bool Stayed = false;
    };
    TSubmitted TypeAndSubmit(void (TfmChart::*Command)(TObject*), TCustomEdit* (*FieldOf)(TCustomForm&),
                             const std::string& Typed, bool Refused, bool Pasted = false) {
        TSubmitted out;
        TCustomForm* dialog = nullptr;
        TCustomEdit* field = nullptr;
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.Pump();
            dialog = &form;
            field = FieldOf(form);
            Driver.Click(field);
            field->SelectAll();
            Driver.PressKey(VK_BACK);
            if (Pasted) {
                Clipboard()->SetAsText(Typed);
                Driver.PressKey('V', modControl);
            } else {
                Driver.Type(Typed);
            }
            out.Typed = field->Text();
            Driver.ClickButton(&form, "Submit");
        });
        if (Refused)
            Driver.AnswerNextModal([&](TCustomForm& box) {
                auto* text = dynamic_cast<TLabel*>(box.FindComponent("Message"));
                if (!text) {
                    ADD_FAILURE() << "no message came up: " << box.Caption();
                    box.SetModalResult(mrCancel);
                    return;
                }
                out.Message = text->Caption();
                Driver.ClickButton(&box, "OK");
                out.Stayed = dialog && dialog->Visible();
                if (field)
                    out.Left = field->Text();
                if (dialog)
                    PostMessage(dialog->Handle(), WM_CLOSE, 0, 0);
            });
        (Form->*Command)(nullptr);
        Driver.Pump();
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        return out;
    }

    // What a command may change: every frame's values and the result area.
    struct TState {
        std::vector<std::vector<double>> Xs, Ys;
        std::vector<std::string> Lines;
        bool operator==(const TState&) const = default;
    };
    TState State() const {
        TState out;
        for (int i = 0; i < Form->FrameCount(); ++i) {
            TChartSeries* f = Form->Frame(i);
            std::vector<double> x;
            for (int k = 0; k < f->Count(); ++k)
                x.push_back(f->XValues()->Items(k));
            out.Xs.push_back(x);
            out.Ys.push_back(YsOf(f));
        }
        out.Lines = ResultLines();
        return out;
    }

    // Types every input into the field of Command's dialog and submits, under both locales. A refused
    // input must bring its message up, keep its text (in the field's own form) and the dialog open, and
    // leave every frame and the result area as they were; for a taken one Taken checks what the command
    // made of the value, given the state before. Prepare, when given, sets the dialog's other fields
    // before each input, in the locale of the moment.
    void RunInputs(void (TfmChart::*Command)(TObject*), TCustomEdit* (*FieldOf)(TCustomForm&),
                   const std::string& Name, const std::vector<TInput>& Inputs,
                   const std::function<void(double Value, const TState& Before)>& Taken,
                   const std::function<void()>& Prepare = nullptr) {
        static const std::optional<TFormatSettings> german = testlocale::Settings("de_DE.UTF-8");
        if (!german)
            SKIP_WITHOUT_TOOL("localedef or the locale sources (package locales) are not available");
        const TFormatSettings neutral = FormatSettingsFromLocale("C");
        const TFormatSettings saved = FormatSettings();
        ScopeGuard restore([&] { FormatSettings() = saved; });
        for (const TFormatSettings* locale : {&neutral, &*german}) {
            FormatSettings() = *locale;
            for (const TInput& in : Inputs) {
                const TExpected& expected = locale == &neutral ? in.C : in.German;
                SCOPED_TRACE("'" + in.Typed.substr(0, 20) + "' with decimal '" + locale->DecimalSeparator +
                             "'");
                if (Prepare)
                    Prepare();
                const TState before = State();
                const TSubmitted done = TypeAndSubmit(Command, FieldOf, in.Typed, !expected.Value);
                if (expected.Value) {
                    Taken(*expected.Value, before);
                    continue;
                }
                EXPECT_EQ(done.Message, expected.Named ? Name + ": " + expected.Message : expected.Message);
                EXPECT_TRUE(done.Stayed) << "Submit closed the dialog";
                double typed = 0, left = 0;
                if (done.Left != done.Typed) { // the field may show a number it holds in its own form
                    EXPECT_TRUE(TypedTextToFloat(done.Typed, typed) && TypedTextToFloat(done.Left, left) &&
                                typed == left)
                        << "'" << done.Left << "' kept for '" << done.Typed << "'";
                }
                EXPECT_TRUE(State() == before) << "a refused input changed a frame or the result area";
            }
        }
    }

    // Runs a command whose own dialog comes up; Fill sets its controls, then it is submitted (or
    // cancelled). Returns whether a dialog came up at all.
    template <class TDialog>
    bool WithDialog(const std::function<void()>& Command, const std::function<void(TDialog&)>& Fill,
                    bool Submit = true) {
        bool shown = false;
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.Pump();
            auto* dialog = dynamic_cast<TDialog*>(&form);
            ASSERT_NE(dialog, nullptr) << "another dialog came up: " << form.Caption();
            shown = true;
            if (Fill)
                Fill(*dialog);
            form.SetModalResult(Submit ? mrOk : mrCancel);
        });
        Command();
        Driver.Pump();
        EXPECT_TRUE(shown) << "the command's dialog did not come up";
        return shown;
    }

    // Any dialog from here on is a failure; PendingModalAnswers() stays 1 while none came up.
    void ExpectNoDialog() {
        Driver.AnswerNextModal([](TCustomForm& form) {
            ADD_FAILURE() << "unexpected dialog: " << form.Caption();
            form.SetModalResult(mrCancel);
        });
    }

    TShownTask WithTaskDialog(const std::function<void()>& Command) {
        TShownTask shown;
        Driver.AnswerNextModal([&](TCustomForm& form) {
            Driver.Pump();
            shown.Shown = true;
            shown.Title = Form->KvxTaskDialog1->Title();
            shown.Instruction = Form->KvxTaskDialog1->Instruction();
            shown.Content = Form->KvxTaskDialog1->Content();
            form.SetModalResult(mrOk);
        });
        Command();
        Driver.Pump();
        return shown;
    }

    std::vector<std::string> ResultLines() const {
        std::vector<std::string> out;
        for (int i = 0; i < Form->re_result->Lines()->Count(); ++i)
            out.push_back(Form->re_result->Lines()->Get(i));
        return out;
    }

    TChartSeries* Last() const { return Form->Frame(Form->FrameCount() - 1); }

    TChartSeries* A = nullptr;
    TChartSeries* B = nullptr;
};

void ExpectValues(const std::vector<double>& Actual, const std::vector<double>& Expected) {
    ASSERT_EQ(Actual.size(), Expected.size());
    for (size_t i = 0; i < Actual.size(); ++i)
        EXPECT_NEAR(Actual[i], Expected[i], 1e-9) << "point " << i;
}

// A computed frame keeps no room for points it does not have: a window of many short frames would
// otherwise hold far more than their points.
void ExpectArraysOfItsOwnSize(TChartSeries* Frame) {
    EXPECT_EQ(Frame->XValues()->Capacity(), Frame->Count());
    EXPECT_EQ(Frame->YValues()->Capacity(), Frame->Count());
}

TEST_F(ChartCommands, FrameCommandsAddTheirResultUnderTheTitleGivenAndCountIt) {
    LoadTwoFrames();
    struct TCase {
        const char* Name;
        std::vector<TChartSeries*> Selection;
        std::function<void()> Run;
        std::vector<double> Expected;
    };
    auto constant = [&](void (TfmChart::*Command)(TObject*), double C, bool OnlyPositive = false) {
        return [=, this] {
            WithDialog<TfmNewTitle>([&] { (Form->*Command)(nullptr); },
                                    [&](TfmNewTitle& d) {
                                        Proposed = d.ed_samplename->Text();
                                        d.ed_samplename->SetTextProp("result");
                                        d.ed_constant->SetFloatValue(C);
                                        d.cb_positivevalues->SetChecked(OnlyPositive);
                                    });
        };
    };
    auto titled = [&](void (TfmChart::*Command)(TObject*), bool OnlyPositive = false) {
        return [=, this] {
            WithDialog<TfmNewTitle>([&] { (Form->*Command)(nullptr); },
                                    [&](TfmNewTitle& d) {
                                        Proposed = d.ed_samplename->Text();
                                        d.ed_samplename->SetTextProp("result");
                                        d.cb_positivevalues->SetChecked(OnlyPositive);
                                    });
        };
    };
    const std::vector<TCase> cases{
        {"moving average",
         {B},
         [&] {
             WithDialog<Tfmmovingavsettings>([&] { Form->btn_movingaverageClick(nullptr); },
                                             [&](Tfmmovingavsettings& d) {
                                                 Proposed = d.ed_samplename->Text();
                                                 EXPECT_EQ(d.lb_sampletitle->Caption(), "FRAME 2");
                                                 EXPECT_EQ(d.lb_sampletitle->Font()->Color(),
                                                           B->SeriesColor());
                                                 d.ed_samplename->SetTextProp("result");
                                                 d.ed_smoothpxlcnt->SetValue(1);
                                             });
         },
         {5, 2, 1, 4.0 / 3, 2}},
        // A window of one point each side with degree 0 is the plain mean; at the ends the missing
        // points are left out without reweighting.
        {"Savitzky-Golay",
         {A},
         [&] {
             WithDialog<TfmSGFilterParams>([&] { Form->btn_sgfilterClick(nullptr); },
                                           [&](TfmSGFilterParams& d) {
                                               Proposed = d.ed_samplename->Text();
                                               EXPECT_EQ(d.lb_sampletitle->Caption(), "FRAME 1");
                                               d.ed_samplename->SetTextProp("result");
                                               d.ed_nl->SetIntegerValue(1);
                                               d.ed_nr->SetIntegerValue(1);
                                               d.ed_m->SetIntegerValue(0);
                                               d.ed_ld->SetIntegerValue(0);
                                           });
         },
         {1, 2, 3, 4, 3}},
        {"add frames", {A, B}, titled(&TfmChart::btn_addframesClick), {6, 3, 3, 6, 7}},
        {"subtract frames, only positive",
         {A, B},
         titled(&TfmChart::btn_subtractframesClick, true),
         {0, 1, 3, 2, 3}},
        // The selected frames count in list order, whichever was picked first.
        {"subtract frames", {B, A}, titled(&TfmChart::btn_subtractframesClick), {-4, 1, 3, 2, 3}},
        {"average frames", {A, B}, titled(&TfmChart::btn_averageframesClick), {3, 1.5, 1.5, 3, 3.5}},
        {"add constant", {A}, constant(&TfmChart::btn_addconstantClick, 10), {11, 12, 13, 14, 15}},
        {"subtract constant, only positive",
         {A},
         constant(&TfmChart::btn_subtractconstantClick, 3, true),
         {0, 0, 0, 1, 2}},
        {"multiply constant", {B}, constant(&TfmChart::btn_multiplyconstantClick, -2), {-10, -2, 0, -4, -4}},
        {"divide constant", {A}, constant(&TfmChart::btn_divideconstantClick, 4), {0.25, 0.5, 0.75, 1, 1.25}},
    };
    int expectedNumber = 3;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Select(c.Selection);
        const int before = Form->FrameCount();
        Proposed.clear();
        c.Run();
        EXPECT_EQ(Proposed, "FRAME " + std::to_string(expectedNumber));
        ASSERT_EQ(Form->FrameCount(), before + 1);
        EXPECT_EQ(Last()->Title(), "result");
        ExpectValues(YsOf(Last()), c.Expected);
        ExpectArraysOfItsOwnSize(Last());
        EXPECT_EQ(Form->NextFrameNumber(), ++expectedNumber);
    }
}

TEST_F(ChartCommands, DerivativeUsesTheFrameWidthOverItsPointCountAsStep) {
    std::vector<double> y;
    for (int i = 0; i < 100; ++i)
        y.push_back(2.0 * i);
    TChartSeries* ramp = LoadLive(y);
    Paint();
    Select({ramp});
    WithTitle([&] { Form->btn_derivativeClick(nullptr); }, "slope");
    ASSERT_EQ(Form->FrameCount(), 2);
    EXPECT_EQ(Proposed, "FRAME 2");
    EXPECT_EQ(Last()->Title(), "slope");
    const std::vector<double> d = YsOf(Last());
    ASSERT_EQ(d.size(), 100u);
    for (size_t i = 2; i < 98; ++i)
        EXPECT_NEAR(d[i], 2, 1e-6) << i;
    ExpectArraysOfItsOwnSize(Last());
    EXPECT_EQ(Form->NextFrameNumber(), 3);
}

TEST_F(ChartCommands, CancelOrAnEmptyTitleChangesNothingButMovingAverageTakesAnyName) {
    LoadTwoFrames();
    Select({A, B});
    WithTitle([&] { Form->btn_addframesClick(nullptr); }, nullptr, false);
    WithTitle([&] { Form->btn_averageframesClick(nullptr); }, "");
    Select({A});
    WithTitle([&] { Form->btn_multiplyconstantClick(nullptr); }, "");
    WithDialog<TfmSGFilterParams>([&] { Form->btn_sgfilterClick(nullptr); }, nullptr, false);
    EXPECT_EQ(Form->FrameCount(), 2);
    EXPECT_EQ(Form->NextFrameNumber(), 3);

    // These two take the name as typed, also empty.
    WithDialog<Tfmmovingavsettings>([&] { Form->btn_movingaverageClick(nullptr); },
                                    [](Tfmmovingavsettings& d) { d.ed_samplename->SetTextProp(""); });
    WithDialog<TfmSGFilterParams>([&] { Form->btn_sgfilterClick(nullptr); },
                                  [](TfmSGFilterParams& d) {
                                      d.ed_samplename->SetTextProp("");
                                      d.ed_nl->SetIntegerValue(1); // a window the 5 points hold
                                      d.ed_nr->SetIntegerValue(1);
                                      d.ed_ld->SetIntegerValue(0);
                                      d.ed_m->SetIntegerValue(0);
                                  });
    ASSERT_EQ(Form->FrameCount(), 4);
    EXPECT_EQ(Form->Frame(2)->Title(), "");
    EXPECT_EQ(Form->Frame(3)->Title(), "");
    EXPECT_EQ(Form->NextFrameNumber(), 5);
}

TEST_F(ChartCommands, CommandsWithoutFramesDoNothingAndAskNothing) {
    ExpectNoDialog();
    for (auto command :
         {&TfmChart::btn_movingaverageClick, &TfmChart::btn_sgfilterClick, &TfmChart::btn_addframesClick,
          &TfmChart::btn_subtractframesClick, &TfmChart::btn_averageframesClick,
          &TfmChart::btn_addconstantClick, &TfmChart::btn_subtractconstantClick,
          &TfmChart::btn_multiplyconstantClick, &TfmChart::btn_divideconstantClick,
          &TfmChart::btn_derivativeClick, &TfmChart::btn_findpeaksClick, &TfmChart::btn_stddeviationClick,
          &TfmChart::btn_rmsClick, &TfmChart::btn_integralClick})
        (Form->*command)(nullptr);
    Driver.Pump();
    EXPECT_EQ(Driver.PendingModalAnswers(), 1);
    EXPECT_EQ(Form->FrameCount(), 0);
    EXPECT_EQ(Form->NextFrameNumber(), 1);
    EXPECT_EQ(Form->re_result->Lines()->Count(), 0);
}

TEST_F(ChartCommands, CommandsWithoutTheirSelectionDoNothingAndAskNothing) {
    LoadTwoFrames();
    ExpectNoDialog();
    // One frame selected is not enough for the sums of frames.
    Select({A});
    for (auto command : {&TfmChart::btn_addframesClick, &TfmChart::btn_subtractframesClick,
                         &TfmChart::btn_averageframesClick})
        (Form->*command)(nullptr);
    // The commands on one frame need a selection.
    Form->ChartListBox1->UnselectAll();
    Form->ChartListBox1->SetItemIndex(-1);
    for (auto command :
         {&TfmChart::btn_movingaverageClick, &TfmChart::btn_sgfilterClick, &TfmChart::btn_addconstantClick,
          &TfmChart::btn_divideconstantClick, &TfmChart::btn_findpeaksClick, &TfmChart::btn_stddeviationClick,
          &TfmChart::btn_rmsClick, &TfmChart::btn_integralClick})
        (Form->*command)(nullptr);
    Driver.Pump();
    EXPECT_EQ(Driver.PendingModalAnswers(), 1);
    EXPECT_EQ(Form->FrameCount(), 2);
    EXPECT_EQ(Form->NextFrameNumber(), 3);
    EXPECT_EQ(Form->re_result->Lines()->Count(), 0);
}

TEST_F(ChartCommands, DivisionByZeroIsRefusedBeforeAFrameExists) {
    LoadTwoFrames();
    Select({A});
    TShownTask refusal;
    Driver.AnswerNextModal([](TCustomForm& dialog) {
        auto* titles = dynamic_cast<TfmNewTitle*>(&dialog);
        ASSERT_NE(titles, nullptr);
        titles->ed_constant->SetFloatValue(0);
        dialog.SetModalResult(mrOk);
    });
    Driver.AnswerNextModal([&](TCustomForm& dialog) {
        Driver.Pump();
        refusal.Shown = true;
        refusal.Title = Form->KvxTaskDialog1->Title();
        refusal.Instruction = Form->KvxTaskDialog1->Instruction();
        refusal.Content = Form->KvxTaskDialog1->Content();
        dialog.SetModalResult(mrOk);
    });
    Form->btn_divideconstantClick(nullptr);
    Driver.Pump();
    EXPECT_TRUE(refusal.Shown);
    EXPECT_EQ(refusal.Title, "ERROR");
    EXPECT_EQ(refusal.Instruction, "Unable to divide the Frame");
    EXPECT_EQ(refusal.Content, "The constant is 0: division by zero");
    EXPECT_EQ(Form->FrameCount(), 2);
    EXPECT_EQ(Form->NextFrameNumber(), 3) << "the frame number stays for the next try";
}

std::string NotFloat(const std::string& Text) {
    return "'" + Text + "' is not a valid floating point value";
}
std::string NotWhole(const std::string& Text) {
    return "'" + Text + "' is not a valid integer value";
}
const std::string kEmptyFloat = "The field is empty: enter a number";
const std::string kEmptyWhole = "The field is empty: enter a whole number";
const std::string kDigits400(400, '9');

// What a float field without a range makes of the inputs: each locale reads its own separators, a
// thousands separator only where it groups three digits, and a separator alone in an empty field is the
// start of "0." in the locale that has it as its decimal separator. Letters other than the exponent's
// are no keys of the field. `Minus` is what "-0" comes to: -0 in a signed field, else 0 ("-" is no key).
// A field of 2 decimals takes no third one: "1.000,5" typed under C shows "1.00,".
std::vector<TInput> FloatInputs(double Minus, int Precision) {
    const bool two = Precision == 2;
    return {
        {"1000.5", Takes(1000.5), Refuses(NotFloat("1000.5"))},
        {"1000,5", Refuses(NotFloat("1000,5")), Takes(1000.5)},
        {"1,000.5", Takes(1000.5), Refuses(NotFloat(two ? "1,00." : "1,000.5"))},
        {"1.000,5", Refuses(NotFloat(two ? "1.00," : "1.000,5")), Takes(1000.5)},
        {"50,00", Refuses(NotFloat("50,00")), Takes(50)},
        {"", Refuses(kEmptyFloat), Refuses(kEmptyFloat)},
        {"0", Takes(0), Takes(0)},
        {"-0", Takes(Minus), Takes(Minus)},
        {".", Takes(0), Refuses(NotFloat("."))},
        {",", Refuses(NotFloat(",")), Takes(0)},
        {"12abc", Takes(12), Takes(12)},
        {"1e3", Takes(1000), Takes(1000)},
        {"2e308", Refuses(NotFloat("2e308")), Refuses(NotFloat("2e308"))}, // just beyond a double
        {kDigits400, Refuses(NotFloat(kDigits400)), Refuses(NotFloat(kDigits400))},
    };
}

// The constant of the four constant commands, a signed float: the frame made is the selected frame with
// the constant applied, value by value; a refused constant makes none. Dividing by 0 is refused by the
// command itself.
TEST_F(ChartCommands, EachConstantTypedIsAppliedAsShownOrRefusedWithItsReason) {
    LoadTwoFrames();
    const struct {
        void (TfmChart::*Command)(TObject*);
        double (*Apply)(double Y, double C);
    } commands[] = {
        {&TfmChart::btn_addconstantClick, [](double y, double c) { return y + c; }},
        {&TfmChart::btn_subtractconstantClick, [](double y, double c) { return y - c; }},
        {&TfmChart::btn_multiplyconstantClick, [](double y, double c) { return y * c; }},
        {&TfmChart::btn_divideconstantClick, [](double y, double c) { return y / c; }},
    };
    for (const auto& command : commands) {
        Select({A});
        RunInputs(
            command.Command,
            [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmNewTitle&>(form).ed_constant; },
            "Constant", FloatInputs(-0.0, 11),
            [&](double c, const TState& before) {
                const bool divisionByZero = command.Command == &TfmChart::btn_divideconstantClick && c == 0;
                ASSERT_EQ(Form->FrameCount(), before.Ys.size() + (divisionByZero ? 0 : 1));
                TState now = State();
                if (!divisionByZero) {
                    std::vector<double> expected;
                    for (double y : before.Ys[0])
                        expected.push_back(command.Apply(y, c));
                    ExpectValues(now.Ys.back(), expected);
                    EXPECT_EQ(now.Xs.back(), before.Xs[0]);
                    now.Xs.pop_back();
                    now.Ys.pop_back();
                }
                EXPECT_TRUE(now == before) << "the frames there were changed";
                Select({A});
            });
    }
}

// The constant commands share one dialog. Left by one command with the focus in Constant, it opens for
// the next with the focus in its first field, the title: a title typed at once is the title, and none of
// its digits becomes the constant.
TEST_F(ChartCommands, TheSharedDialogOpensWithTheFocusOnItsFirstField) {
    LoadTwoFrames();
    Select({A});
    WithDialog<TfmNewTitle>([&] { Form->btn_multiplyconstantClick(nullptr); },
                            [&](TfmNewTitle& d) {
                                Driver.Click(d.ed_constant);
                                d.ed_constant->SelectAll();
                                Driver.Type("2");
                                ASSERT_EQ(TTestDriver::FocusedControl(), d.ed_constant);
                            });
    Select({A});
    const std::vector<double> ys = YsOf(A);
    WithDialog<TfmNewTitle>([&] { Form->btn_addconstantClick(nullptr); },
                            [&](TfmNewTitle& d) {
                                EXPECT_EQ(TTestDriver::FocusedControl(), d.ed_samplename);
                                Driver.Type("ob4");
                            });
    EXPECT_EQ(Last()->Title(), "ob4");
    ExpectValues(YsOf(Last()), ys);
}

// The moving average's half width m, a spin edit from 1 to 1000 that takes no separator key: what is
// typed outside the range, or nothing, is refused with the range instead of being limited to it.
TEST_F(ChartCommands, EachMovingAverageWidthTypedIsAppliedOrRefusedWithTheRange) {
    LoadTwoFrames();
    Select({B});
    const auto outside = [](const std::string& Shown) {
        return Refuses("'" + Shown + "' is out of range: enter a whole number from 1 to 1000");
    };
    const std::vector<TInput> inputs{
        {"1000.5", outside("10005"), outside("10005")},
        {"1000,5", outside("10005"), outside("10005")},
        {"1,000.5", outside("10005"), outside("10005")},
        {"1.000,5", outside("10005"), outside("10005")},
        {"50,00", outside("5000"), outside("5000")},
        {"", Refuses(kEmptyWhole + " from 1 to 1000"), Refuses(kEmptyWhole + " from 1 to 1000")},
        {"0", outside("0"), outside("0")},
        {"-0", outside("0"), outside("0")},
        {".", Refuses(kEmptyWhole + " from 1 to 1000"), Refuses(kEmptyWhole + " from 1 to 1000")},
        {",", Refuses(kEmptyWhole + " from 1 to 1000"), Refuses(kEmptyWhole + " from 1 to 1000")},
        {"12abc", Takes(12), Takes(12)},
        {"1000", Takes(1000), Takes(1000)},
        {"1001", outside("1001"), outside("1001")},
        {kDigits400, Refuses(NotWhole(kDigits400)), Refuses(NotWhole(kDigits400))},
    };
    RunInputs(
        &TfmChart::btn_movingaverageClick,
        [](TCustomForm& form) -> TCustomEdit* {
            return dynamic_cast<Tfmmovingavsettings&>(form).ed_smoothpxlcnt;
        },
        "m", inputs,
        [&](double m, const TState& before) {
            ASSERT_EQ(Form->FrameCount(), before.Ys.size() + 1);
            // The mean of the points from i - r to i + r, the window narrowed at both ends.
            const std::vector<double>& y = before.Ys[1];
            const int n = static_cast<int>(y.size());
            std::vector<double> expected;
            for (int i = 0; i < n; ++i) {
                const int r = std::min({static_cast<int>(m), i, n - 1 - i});
                double sum = 0;
                for (int k = i - r; k <= i + r; ++k)
                    sum += y[k];
                expected.push_back(sum / (2 * r + 1));
            }
            ExpectValues(YsOf(Last()), expected);
            Select({B});
        });
}

// What an integer field without a range makes of the inputs: it takes digits only, so the separators
// and letters typed are left out of what it shows.
std::vector<TInput> WholeInputs() {
    return {
        {"1000.5", Takes(10005), Takes(10005)},
        {"1000,5", Takes(10005), Takes(10005)},
        {"1,000.5", Takes(10005), Takes(10005)},
        {"1.000,5", Takes(10005), Takes(10005)},
        {"50,00", Takes(5000), Takes(5000)},
        {"", Refuses(kEmptyWhole), Refuses(kEmptyWhole)},
        {"0", Takes(0), Takes(0)},
        {"-0", Takes(0), Takes(0)},
        {".", Refuses(kEmptyWhole), Refuses(kEmptyWhole)},
        {",", Refuses(kEmptyWhole), Refuses(kEmptyWhole)},
        {"12abc", Takes(12), Takes(12)},
        {"2147483648", Refuses(NotWhole("2147483648")), Refuses(NotWhole("2147483648"))}, // just beyond
        {kDigits400, Refuses(NotWhole(kDigits400)), Refuses(NotWhole(kDigits400))},
    };
}

// Savitzky-Golay on a frame of 64 points with 16 points right and degree 0, which makes every point the
// plain mean of its window, the points beyond the frame left out without reweighting. Points Left is
// taken as shown where the window fits the frame; a window wider than the frame, or an empty field, is
// refused with the reason, and so are the other fields when empty or not fitting the rest.
TEST_F(ChartCommands, EachSavitzkyGolayParameterTypedIsAppliedOrRefusedWithItsReason) {
    std::vector<double> y;
    for (int i = 0; i < 64; ++i)
        y.push_back((i * i) % 17);
    TChartSeries* frame = LoadLive(y);
    Paint();
    auto* dialog = SharedDialog<TfmSGFilterParams>();
    const auto reset = [&] {
        dialog->ed_nl->SetIntegerValue(16);
        dialog->ed_nr->SetIntegerValue(16);
        dialog->ed_ld->SetIntegerValue(0);
        dialog->ed_m->SetIntegerValue(0);
        Select({frame});
    };
    const auto wider = [](int Window) {
        return RefusesTogether("The window of Points Left + Points Right + 1 = " + std::to_string(Window) +
                               " points is wider than the frame's 64 points");
    };
    const std::vector<TInput> left{
        {"1000.5", wider(10022), wider(10022)},
        {"1000,5", wider(10022), wider(10022)},
        {"1,000.5", wider(10022), wider(10022)},
        {"1.000,5", wider(10022), wider(10022)},
        {"50,00", wider(5017), wider(5017)},
        {"", Refuses(kEmptyWhole), Refuses(kEmptyWhole)},
        {"0", Takes(0), Takes(0)},
        {"-0", Takes(0), Takes(0)},
        {".", Refuses(kEmptyWhole), Refuses(kEmptyWhole)},
        {",", Refuses(kEmptyWhole), Refuses(kEmptyWhole)},
        {"12abc", Takes(12), Takes(12)},
        {"47", Takes(47), Takes(47)},
        {"48", wider(65), wider(65)},
        {kDigits400, Refuses(NotWhole(kDigits400)), Refuses(NotWhole(kDigits400))},
    };
    reset();
    RunInputs(
        &TfmChart::btn_sgfilterClick,
        [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmSGFilterParams&>(form).ed_nl; },
        "Points Left", left,
        [&](double nl, const TState& before) {
            ASSERT_EQ(Form->FrameCount(), before.Ys.size() + 1);
            const int n = static_cast<int>(y.size()), l = static_cast<int>(nl), window = l + 17;
            std::vector<double> expected;
            for (int i = 0; i < n; ++i) {
                double sum = 0;
                for (int k = std::max(i - l, 0); k <= std::min(i + 16, n - 1); ++k)
                    sum += y[k];
                expected.push_back(sum / window);
            }
            ExpectValues(YsOf(Last()), expected);
            Select({frame});
        });
    const struct {
        const char* Name;
        TCustomEdit* (*FieldOf)(TCustomForm&);
        std::vector<TInput> Inputs;
    } others[] = {
        {"Points Right",
         [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmSGFilterParams&>(form).ed_nr; },
         {{"", Refuses(kEmptyWhole), Refuses(kEmptyWhole)}, {"48", wider(65), wider(65)}}},
        {"Degree",
         [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmSGFilterParams&>(form).ed_m; },
         {{"", Refuses(kEmptyWhole), Refuses(kEmptyWhole)},
          {"33",
           RefusesTogether(
               "A Degree of 33 needs a window of at least 34 points; Points Left + Points Right + 1 is 33"),
           RefusesTogether(
               "A Degree of 33 needs a window of at least 34 points; Points Left + Points Right + 1 is "
               "33")}}},
        {"Derivative",
         [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmSGFilterParams&>(form).ed_ld; },
         {{"", Refuses(kEmptyWhole), Refuses(kEmptyWhole)},
          {"1", RefusesTogether("The Derivative 1 is above the Degree 0"),
           RefusesTogether("The Derivative 1 is above the Degree 0")}}},
    };
    for (const auto& field : others) {
        SCOPED_TRACE(field.Name);
        reset();
        RunInputs(&TfmChart::btn_sgfilterClick, field.FieldOf, field.Name, field.Inputs,
                  [](double, const TState&) { ADD_FAILURE() << "taken"; });
    }
}

// Find Peaks: each of its four fields takes the value it shows, which is then what the command reads,
// and a refused input neither marks a peak nor reports one.
TEST_F(ChartCommands, EachPeakSettingTypedIsAppliedOrRefusedWithItsReason) {
    TChartSeries* frame = LoadLive({0, 5000, 0, 3000, 0, 200, 0});
    Paint();
    auto* dialog = SharedDialog<TfmPeakSettings>();
    const struct {
        const char* Name;
        TCustomEdit* (*FieldOf)(TCustomForm&);
        bool Whole;
        int Precision;
    } fields[] = {
        {"Threshold",
         [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmPeakSettings&>(form).ed_threshold; },
         false, 2},
        {"Min. Peak",
         [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmPeakSettings&>(form).ed_minpeak; },
         false, 2},
        {"No. of Peaks",
         [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmPeakSettings&>(form).ed_nopeaks; },
         true, 0},
        {"Min. Distance",
         [](TCustomForm& form) -> TCustomEdit* {
             return dynamic_cast<TfmPeakSettings&>(form).ed_minpeakdistance;
         },
         false, 11},
    };
    Select({frame});
    for (const auto& field : fields) {
        SCOPED_TRACE(field.Name);
        RunInputs(
            &TfmChart::btn_findpeaksClick, field.FieldOf, field.Name,
            field.Whole ? WholeInputs() : FloatInputs(0, field.Precision),
            [&](double v, const TState& before) {
                auto* edit = static_cast<ui::TKvxEdit*>(field.FieldOf(*dialog));
                EXPECT_EQ(field.Whole ? edit->IntegerValue() : edit->FloatValue(), v);
                const TState now = State();
                EXPECT_GT(now.Lines.size(), before.Lines.size()) << "nothing reported";
                EXPECT_EQ(now.Ys, before.Ys);
                EXPECT_EQ(now.Xs, before.Xs);
            },
            [&] {
                dialog->ed_threshold->SetFloatValue(100);
                dialog->ed_minpeak->SetFloatValue(1000);
                dialog->ed_nopeaks->SetIntegerValue(0);
                dialog->ed_minpeakdistance->SetFloatValue(0);
            });
    }
}

// The integral of y = x over x = 0 .. 63: X(Start) and X(End) take what they show inside the frame and
// refuse an x beyond it rather than cut it to the frame; Step Size, the tolerance, takes every form it
// shows, "1E-6" among them, and refuses 0. The integral reported is (b² - a²) / 2.
TEST_F(ChartCommands, EachIntegralOptionTypedIsAppliedOrRefusedWithItsReason) {
    std::vector<double> y;
    for (int i = 0; i < 64; ++i)
        y.push_back(i);
    TChartSeries* frame = LoadLive(y);
    Paint();
    Form->Chart1->BottomAxis()->SetAxisValuesFormat("0.###");
    auto* dialog = SharedDialog<TfmIntegralOptions>();
    dialog->ed_stepsize->SetFloatValue(1e-6);
    Select({frame});
    const auto outside = [](const char* Name, const std::string& Shown, char Decimal) {
        const std::string d(1, Decimal);
        return RefusesTogether(std::string(Name) + " " + Shown +
                               " lies outside the frame, whose x runs from 0" + d + "00 to 63" + d + "00");
    };
    const auto xInputs = [&](const char* Name) -> std::vector<TInput> {
        return {
            {"1000.5", outside(Name, "1000.5", '.'), Refuses(NotFloat("1000.5"))},
            {"1000,5", Refuses(NotFloat("1000,5")), outside(Name, "1000,5", ',')},
            {"1,000.5", outside(Name, "1,000.5", '.'), Refuses(NotFloat("1,00."))},
            {"1.000,5", Refuses(NotFloat("1.00,")), outside(Name, "1.000,5", ',')},
            {"50,00", Refuses(NotFloat("50,00")), Takes(50)},
            {"", Refuses(kEmptyFloat), Refuses(kEmptyFloat)},
            {"0", Takes(0), Takes(0)},
            {"-0", Takes(0), Takes(0)},
            {".", Takes(0), Refuses(NotFloat("."))},
            {",", Refuses(NotFloat(",")), Takes(0)},
            {"12abc", Takes(12), Takes(12)},
            {"63", Takes(63), Takes(63)},
            {"64", outside(Name, "64", '.'), outside(Name, "64", ',')},
            {kDigits400, Refuses(NotFloat(kDigits400)), Refuses(NotFloat(kDigits400))},
        };
    };
    const auto reported = [&](double a, double b, const TState& before) {
        const std::vector<std::string> lines = ResultLines();
        ASSERT_EQ(lines.size(), before.Lines.size() + (before.Lines.empty() ? 7 : 8));
        const std::vector<std::string> block(lines.end() - 7, lines.end());
        const std::string integral = "Integral=" + FormatFloat("0.###", (b * b - a * a) / 2);
        EXPECT_EQ(block, (std::vector<std::string>{"FRAME 1", "X(Start)=" + FormatFloat("0.###", a),
                                                   "X(End)=" + FormatFloat("0.###", b), "trapeziodal rule:",
                                                   integral, "Simpson's rule:", integral}));
        EXPECT_EQ(State().Ys, before.Ys);
        Select({frame});
    };
    RunInputs(
        &TfmChart::btn_integralClick,
        [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmIntegralOptions&>(form).ed_xstart; },
        "X(Start)", xInputs("X(Start)"), [&](double a, const TState& before) { reported(a, 63, before); });
    RunInputs(
        &TfmChart::btn_integralClick,
        [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmIntegralOptions&>(form).ed_xend; },
        "X(End)", xInputs("X(End)"), [&](double b, const TState& before) { reported(0, b, before); });
    const TExpected notAbove0 = RefusesTogether("The Step Size must be above 0");
    const std::vector<TInput> steps{
        {"1000.5", Takes(1000.5), Refuses(NotFloat("1000.5"))},
        {"1000,5", Refuses(NotFloat("1000,5")), Takes(1000.5)},
        {"1,000.5", Takes(1000.5), Refuses(NotFloat("1,000.5"))},
        {"1.000,5", Refuses(NotFloat("1.000,5")), Takes(1000.5)},
        {"50,00", Refuses(NotFloat("50,00")), Takes(50)},
        {"", Refuses(kEmptyFloat), Refuses(kEmptyFloat)},
        {"0", notAbove0, notAbove0},
        {"-0", notAbove0, notAbove0},
        {".", notAbove0, Refuses(NotFloat("."))},
        {",", Refuses(NotFloat(",")), notAbove0},
        {"12abc", Takes(12), Takes(12)},
        {"1e3", Takes(1000), Takes(1000)},
        {"1E-6", Takes(1e-6), Takes(1e-6)},
        {kDigits400, Refuses(NotFloat(kDigits400)), Refuses(NotFloat(kDigits400))},
    };
    RunInputs(
        &TfmChart::btn_integralClick,
        [](TCustomForm& form) -> TCustomEdit* { return dynamic_cast<TfmIntegralOptions&>(form).ed_stepsize; },
        "Step Size", steps,
        [&](double eps, const TState& before) {
            EXPECT_DOUBLE_EQ(dialog->ed_stepsize->FloatValue(), eps);
            reported(0, 63, before);
        });
}

// The moving average's width is a spin edit, which takes no separator key: a width pasted that is no
// number is refused like a constant, with the reason, not read as the narrowest width. Grouped by threes it
// is the width it shows.
TEST_F(ChartCommands, AMovingAverageWidthThatIsNoNumberIsRefusedAndAddsNothing) {
    const TFormatSettings saved = FormatSettings();
    ScopeGuard restore([&] { FormatSettings() = saved; });
    FormatSettings() = FormatSettingsFromLocale("C");
    LoadTwoFrames();
    Select({A});
    const struct {
        const char* Typed;
        int Width; // 0: refused
    } cases[] = {{"1,0", 0}, {"2.5", 0}, {"1,00", 0}, {"1,000", 1000}, {"2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        const int frames = Form->FrameCount();
        const TSubmitted done = TypeAndSubmit(
            &TfmChart::btn_movingaverageClick,
            [](TCustomForm& form) -> TCustomEdit* {
                return dynamic_cast<Tfmmovingavsettings&>(form).ed_smoothpxlcnt;
            },
            c.Typed, c.Width == 0, true);
        EXPECT_EQ(done.Typed, c.Typed);
        ExpectValues(YsOf(A), {1, 2, 3, 4, 5});
        if (c.Width != 0) {
            ASSERT_EQ(Form->FrameCount(), frames + 1);
            EXPECT_EQ(SharedDialog<Tfmmovingavsettings>()->ed_smoothpxlcnt->Value(), c.Width);
            Select({A});
        } else {
            EXPECT_EQ(Form->FrameCount(), frames) << "no frame for a refused width";
            EXPECT_TRUE(done.Stayed) << "Submit closed the dialog";
            EXPECT_EQ(done.Message, std::string("m: '") + c.Typed + "' is not a valid integer value");
        }
    }
}

TEST_F(ChartCommands, ADerivativeWithoutAStepIsRefusedBeforeTheTitleIsAsked) {
    const double nan = std::nan("");
    struct TCase {
        const char* Name;
        std::vector<double> X;
    };
    const std::vector<TCase> cases{
        {"no point", {}},
        {"one point", {3}},
        {"equal first and last x", {5, 5}},
        {"x not a number", {0, 1, nan}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLineSeries* frame = Form->NewFrame(c.Name);
        for (double x : c.X)
            frame->AddXY(x, 1);
        Select({frame});
        const int frames = Form->FrameCount();
        // Exactly one dialog, the task dialog: a title dialog after it would find no answer.
        TShownTask shown = WithTaskDialog([&] { Form->btn_derivativeClick(nullptr); });
        EXPECT_TRUE(shown.Shown);
        EXPECT_EQ(shown.Title, "ERROR");
        EXPECT_EQ(shown.Instruction, "Unable to differentiate the Frame");
        EXPECT_EQ(Form->FrameCount(), frames);
        EXPECT_EQ(Form->NextFrameNumber(), 1);
    }
}

TEST_F(ChartCommands, ReportsGoToTheResultAreaInBlocks) {
    LoadTwoFrames();
    Select({B});
    Form->Chart1->BottomAxis()->SetAxisValuesFormat("0");
    Form->Chart1->LeftAxis()->SetAxisValuesFormat("0");
    // Band off, unzoomed: the whole frame.
    Form->btn_stddeviationClick(nullptr);
    Form->btn_rmsClick(nullptr);
    // The band from 0.6 to 3.4 covers points 1 .. 3 (halves to even: 0.6 -> 1, 3.4 -> 3).
    Form->ChartTool4->SetActive(true);
    Form->ChartTool4->SetStartValue(3.4);
    Form->ChartTool4->SetEndValue(0.6);
    Form->btn_stddeviationClick(nullptr);
    const std::vector<std::string> expected{
        "FRAME 2",     "X(Start)=0", "X(End)=4", "Max=5",      "Min=0",    "PP=5",  "Mean=2",
        "Deviation=2", "",           "FRAME 2",  "X(Start)=0", "X(End)=4", "RMS=3", "",
        "FRAME 2",     "X(Start)=1", "X(End)=3", "Max=2",      "Min=0",    "PP=2",  "Mean=1",
        "Deviation=1",
    };
    EXPECT_EQ(ResultLines(), expected);
}

TEST_F(ChartCommands, ZoomedReportsCountOnlyThePointsTheAxisShows) {
    LoadTwoFrames();
    Select({B});
    Form->Chart1->LeftAxis()->SetAxisValuesFormat("0");
    // The line runs on to x = 4, past the right edge at 3.4; the report ends at the last point shown.
    Form->Chart1->BottomAxis()->SetAxisRange(0.5, 3.4);
    Paint();
    Form->btn_stddeviationClick(nullptr);
    // From 2.2 to 2.8 the axis shows no point, only the line on to x = 3: nothing to report on.
    Form->Chart1->BottomAxis()->SetAxisRange(2.2, 2.8);
    Paint();
    Form->btn_stddeviationClick(nullptr);
    Form->btn_rmsClick(nullptr);
    const std::vector<std::string> expected{"FRAME 2", "X(Start)=1", "X(End)=3", "Max=2",
                                            "Min=0",   "PP=2",       "Mean=1",   "Deviation=1"};
    EXPECT_EQ(ResultLines(), expected);
}

TEST_F(ChartCommands, FindPeaksMarksTheFrameAndListsItsPeaks) {
    LoadLive({0, 5000, 0, 3000, 0, 200, 0});
    Paint();
    Select({Form->Frame(0)});
    WithDialog<TfmPeakSettings>([&] { Form->btn_findpeaksClick(nullptr); },
                                [&](TfmPeakSettings& d) {
                                    EXPECT_EQ(d.lb_sampletitle->Caption(), "FRAME 1");
                                    d.ed_threshold->SetFloatValue(100);
                                    d.ed_minpeak->SetFloatValue(1000);
                                    d.ed_nopeaks->SetIntegerValue(0);
                                    d.ed_minpeakdistance->SetFloatValue(0);
                                    d.cb_highestpeaks->SetChecked(false);
                                });
    analysis::TPeaksObject* peaks = TfmChart::PeaksOf(Form->Frame(0));
    ASSERT_EQ(peaks->PeakCount(), 2);
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{"FRAME 1", "Number of Peaks: 2", "1.  5000.00 @ 1",
                                                       "2.  3000.00 @ 3"}));
    std::string mark;
    Form->Frame(0)->OnGetMarkText(Form->Frame(0), 1, mark);
    EXPECT_EQ(mark, "5000.00 @ 1");

    // The settings stay for the next time; Cancel reports nothing.
    WithDialog<TfmPeakSettings>(
        [&] { Form->btn_findpeaksClick(nullptr); },
        [](TfmPeakSettings& d) { EXPECT_DOUBLE_EQ(d.ed_threshold->FloatValue(), 100); }, false);
    EXPECT_EQ(ResultLines().size(), 4u);
}

TEST_F(ChartCommands, IntegralTakesTheRangeScaledByTheExponent) {
    Live.XMultiplier = -1;
    TChartSeries* frame = LoadLive({0, 1, 2, 3, 4});
    Paint();
    Select({frame});
    Form->Chart1->BottomAxis()->SetAxisValuesFormat("0.###");
    std::string label, start, end;
    WithDialog<TfmIntegralOptions>([&] { Form->btn_integralClick(nullptr); },
                                   [&](TfmIntegralOptions& d) {
                                       label = d.lb_multiplier->Caption();
                                       start = d.ed_xstart->Text();
                                       end = d.ed_xend->Text();
                                       // Typed in tenths: 10 is x = 1, and 40 the last point.
                                       d.ed_xstart->SetFloatValue(10);
                                       d.ed_xend->SetFloatValue(40);
                                   });
    EXPECT_EQ(label, "x1E-1");
    EXPECT_EQ(start, FormatFloat("0.00", 0));
    EXPECT_EQ(end, FormatFloat("0.00", 40)) << "the visible range over 10^-1";
    // The integral of y = x from 1 to 4 is 7.5.
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{"FRAME 1", "X(Start)=1", "X(End)=4",
                                                       "trapeziodal rule:", "Integral=7.5",
                                                       "Simpson's rule:", "Integral=7.5"}));
}

TEST_F(ChartCommands, AnXExponentFromADocumentIsHeldWhereTenToItScalesTheIntegral) {
    for (const auto& [stored, heldValue] : {std::pair{400, 30}, std::pair{-400, -30}}) {
        const int held = heldValue; // a lambda may not capture a structured binding in clang 14
        SCOPED_TRACE(stored);
        TChartDocument doc;
        doc.XMultiplier = stored;
        TChartDocumentFrame frame;
        frame.Title = "doc";
        frame.X = {0, 1, 2};
        frame.Y = {1, 1, 1};
        doc.Frames = {frame};
        ASSERT_TRUE(Form->LoadChartDocument(doc));
        EXPECT_EQ(Form->XMultiplier(), held);
        Paint();
        Select({Form->Frame(0)});
        std::string label;
        double end = 0;
        WithDialog<TfmIntegralOptions>([&] { Form->btn_integralClick(nullptr); },
                                       [&](TfmIntegralOptions& d) {
                                           label = d.lb_multiplier->Caption();
                                           end = d.ed_xend->FloatValue() * std::pow(10.0, held);
                                       });
        EXPECT_EQ(label, "x1E" + std::to_string(held));
        if (held < 0) {
            EXPECT_NEAR(end, 2, 1e-9) << "the range's end, shown over 10^" << held;
        }
    }
}

TEST_F(ChartCommands, AFrameWithoutPointsIsReadForNothing) {
    LoadLive({1, 2, 3});
    // A frame that holds no points (as a chart document may bring one).
    TChartSeries* empty = Form->NewFrame("EMPTY");
    Paint();
    Select({empty});
    Form->btn_stddeviationClick(nullptr);
    Form->btn_rmsClick(nullptr);
    Form->btn_integralClick(nullptr);
    EXPECT_EQ(Form->re_result->Lines()->Count(), 0) << "no range, no report";
    WithDialog<TfmPeakSettings>([&] { Form->btn_findpeaksClick(nullptr); }, nullptr);
    EXPECT_EQ(ResultLines(), (std::vector<std::string>{"EMPTY", "Number of Peaks: 0"}));
    TShownTask shown = WithTaskDialog([&] { Form->btn_derivativeClick(nullptr); });
    EXPECT_TRUE(shown.Shown);
    EXPECT_EQ(Form->FrameCount(), 2);
}

} // namespace

namespace {

TEST_F(ChartCommands, ToolboxButtonsAndResultMenuAreBoundByTheLayout) {
    for (auto* button :
         {Form->btn_movingaverage, Form->btn_findpeaks, Form->btn_addframes, Form->btn_subtractframes,
          Form->btn_sgfilter, Form->btn_averageframes, Form->btn_addconstant, Form->btn_subtractconstant,
          Form->btn_multiplyconstant, Form->btn_divideconstant, Form->btn_derivative, Form->btn_integral,
          Form->btn_stddeviation, Form->btn_rms})
        EXPECT_TRUE(button->OnClick != nullptr) << button->Name();
    for (TMenuItem* item :
         {Form->mi_selectall, Form->mi_copy, Form->mi_clear, Form->mi_export, Form->mi_print})
        EXPECT_TRUE(item->OnClick != nullptr) << item->Name();
    EXPECT_TRUE(Form->PopupMenu2->OnPopup != nullptr);

    // A click on the toolbar reaches the command.
    LoadTwoFrames();
    Select({A});
    WithDialog<Tfmmovingavsettings>([&] { Driver.Click(Form->btn_movingaverage); }, nullptr);
    EXPECT_EQ(Form->FrameCount(), 3);
}

TEST_F(ChartCommands, ResultMenuSelectsCopiesClearsAndPrints) {
    TRichEdit* area = Form->re_result;
    auto popup = [&] { Form->PopupMenu2->OnPopup(Form->PopupMenu2); };
    popup();
    EXPECT_FALSE(Form->mi_selectall->Enabled());
    EXPECT_FALSE(Form->mi_copy->Enabled());
    EXPECT_FALSE(Form->mi_clear->Enabled());
    EXPECT_FALSE(Form->mi_export->Enabled());
    EXPECT_TRUE(Form->mi_print->Enabled());

    LoadTwoFrames();
    Select({A});
    Form->Chart1->LeftAxis()->SetAxisValuesFormat("0");
    Form->btn_rmsClick(nullptr);
    popup();
    EXPECT_TRUE(Form->mi_selectall->Enabled());
    EXPECT_FALSE(Form->mi_copy->Enabled()) << "nothing selected yet";
    EXPECT_TRUE(Form->mi_clear->Enabled());
    EXPECT_TRUE(Form->mi_export->Enabled());

    Form->mi_selectall->Click();
    EXPECT_EQ(area->SelLength(), area->Document().Length());
    popup();
    EXPECT_TRUE(Form->mi_copy->Enabled());
    Form->mi_copy->Click();
    EXPECT_EQ(Clipboard()->AsText(), "FRAME 1\r\nX(Start)=0\r\nX(End)=4\r\nRMS=3\r\n");

    // Printed under the window's caption; without a print queue into the PDF file asked for.
    std::unique_ptr<TPrinter> saved = SetPrinter(std::make_unique<TPrinter>(std::make_unique<TNoQueues>()));
    ScopeGuard restore([&] { SetPrinter(std::move(saved)); });
    const std::string pdfName = TestOutputDir("app") + "/report.pdf";
    std::remove(pdfName.c_str());
    Driver.AnswerNextModal([&](TCustomForm& save) {
        auto* name = dynamic_cast<TEdit*>(save.FindComponent("FileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->SetTextProp(pdfName);
        Driver.ClickButton(&save, "Save");
    });
    Form->mi_print->Click();
    EXPECT_EQ(Driver.PendingModalAnswers(), 0) << "the PDF file was not asked for";
    const std::string pdf = ReadFile(pdfName);
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find(Form->Caption()), std::string::npos);

    Form->mi_clear->Click();
    EXPECT_EQ(area->Lines()->Count(), 0);
    // The next report starts at the top again, without an empty line before it.
    Form->btn_rmsClick(nullptr);
    EXPECT_EQ(area->Lines()->Get(0), "FRAME 1");
}

// LibreOffice's reading of an RTF file: each text run with the CSS of its character style, from the
// file converted to XHTML. Empty when LibreOffice cannot convert it.
std::vector<std::pair<std::string, std::string>> StyledRunsByLibreOffice(const std::string& RtfFile,
                                                                         const std::string& WorkDir) {
    const std::string command = "cd '" + WorkDir + "' && soffice -env:UserInstallation=file://" + WorkDir +
                                "/profile --headless --convert-to 'html:XHTML Writer File:UTF8' '" + RtfFile +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    const std::string html = ReadFile(WorkDir + "/" + fs::path(RtfFile).stem().string() + ".html");
    std::map<std::string, std::string> css;
    const std::regex rule(R"(\.(T\d+)\s*\{([^}]*)\})");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), rule); it != std::sregex_iterator(); ++it)
        css[(*it)[1]] = (*it)[2];
    std::vector<std::pair<std::string, std::string>> runs;
    const std::regex span(R"re(<span class="(T\d+)">([^<]*)</span>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), span); it != std::sregex_iterator(); ++it)
        runs.emplace_back((*it)[2], css[(*it)[1]]);
    return runs;
}

TEST_F(ChartCommands, ExportWritesTheReportAsRtfThatLibreOfficeShowsWithItsColoursAndStyles) {
    LoadTwoFrames();
    Select({A});
    Form->Chart1->BottomAxis()->SetAxisValuesFormat("0");
    Form->Chart1->LeftAxis()->SetAxisValuesFormat("0");
    A->SetSeriesColor(0x0000FF); // red
    Form->btn_rmsClick(nullptr);
    WithDialog<TfmIntegralOptions>([&] { Form->btn_integralClick(nullptr); }, nullptr);
    // Set to plain text, the area's lines would save as text; the export keeps the formatting anyway.
    Form->re_result->SetPlainText(true);

    const std::string name = TestOutputDir("app") + "/report.rtf";
    fs::remove(name);
    std::string filter;
    Driver.AnswerNextModal([&](TCustomForm& dialog) {
        Driver.Pump();
        auto* edit = dynamic_cast<TEdit*>(dialog.FindComponent("FileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->SetFocus();
        edit->SelectAll();
        Driver.Type(name);
        Driver.PressKey(VK_RETURN);
    });
    Form->mi_exportClick(nullptr);
    Driver.Pump();
    // The window as the user sees it with the two reports.
    TTestDriver::SavePng(*Driver.Render(Form), TestOutputDir("app") + "/chart-report.png");
    const std::string rtf = ReadFile(name);
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf.substr(0, 80);
    EXPECT_NE(rtf.find("trapeziodal rule:"), std::string::npos);

    const std::string soffice = testtool::FindProgram("soffice");
    if (soffice.empty())
        SKIP_WITHOUT_TOOL("LibreOffice is not installed");
    std::error_code ec;
    if (!fs::exists(fs::canonical(soffice, ec).parent_path() / "libswlo.so"))
        SKIP_WITHOUT_TOOL("LibreOffice Writer is not installed");
    std::string dir = (fs::temp_directory_path() / "lumetra-report-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    ScopeGuard cleanup([&] { fs::remove_all(dir, ec); });
    const auto runs = StyledRunsByLibreOffice(name, dir);
    if (runs.empty())
        SKIP_WITHOUT_TOOL("this LibreOffice cannot convert text documents (no Writer)");
    auto styleOf = [&](const std::string& text) {
        for (const auto& [t, style] : runs)
            if (t == text)
                return style;
        ADD_FAILURE() << "LibreOffice shows no run \"" << text << "\"";
        return std::string();
    };
    const std::string title = styleOf("FRAME 1");
    EXPECT_NE(title.find("color:#ff0000"), std::string::npos) << title;
    EXPECT_NE(title.find("font-weight:bold"), std::string::npos) << title;
    EXPECT_NE(title.find("text-decoration:underline"), std::string::npos) << title;
    const std::string heading = styleOf("trapeziodal rule:");
    EXPECT_NE(heading.find("color:#000000"), std::string::npos) << heading;
    EXPECT_NE(heading.find("font-weight:bold"), std::string::npos) << heading;
    EXPECT_NE(heading.find("font-style:italic"), std::string::npos) << heading;
    EXPECT_EQ(heading.find("text-decoration:underline"), std::string::npos) << heading;
}

} // namespace
