// The chart window's modal places as rows of a table: each row frees the frame, the text box or the
// window itself from inside the dialog's loop, as a program's timer would, then answers the dialog as the
// user would. Nothing may be computed on what went, nothing may crash, and the window (when it stays)
// shows what it still holds. Each row is a test of its own: <Holder>_<What>_<How>.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/UnitIntegralOptions.h"
#include "analysis/UnitLoadSample.h"
#include "analysis/UnitMemo.h"
#include "analysis/UnitMovingAvSettings.h"
#include "analysis/UnitPeakSettings.h"
#include "analysis/UnitSGFilterParams.h"
#include "chart/PlotLisB.h"
#include "chart/PlotSelectorTool.h"
#include "chart_dialogs/PlotAnnToolEdit.h"
#include "chart_dialogs/PlotEdit.h"
#include "chart_dialogs/PlotPrevi.h"
#include "platform/gfx/Printer.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Memo.h"
#include "platform/ui/RichEdit.h"
#include "tests/analysis/ChartWindowFixture.h"
#include "ui/controls/HTMLChkList.h"
#include "ui/controls/KvxEdit.h"
#include "ui/controls/KvxFileNameEdit.h"

using namespace plat;
using namespace chart;

namespace modal_links {

using chart_window_test::ChartWindowTest;

// What goes while the dialog shows.
enum class TWhat { Frame, Window, TextBox, Dialog };

inline const char* WhatName(TWhat What) {
    switch (What) {
    case TWhat::Frame:
        return "Frame";
    case TWhat::Window:
        return "Window";
    case TWhat::TextBox:
        return "TextBox";
    case TWhat::Dialog:
        return "Dialog";
    }
    return "?";
}

class ModalLinksTest;

struct TModalCase {
    const char* Holder; // the command, as the window names its handler
    TWhat What;
    std::function<void(ModalLinksTest&)> Run;
};

std::string CaseName(const ::testing::TestParamInfo<TModalCase>& Info) {
    return std::string(Info.param.Holder) + "_" + WhatName(Info.param.What) + "_FreedFromTimer";
}

std::ostream& operator<<(std::ostream& os, const TModalCase& Case) {
    return os << Case.Holder << ", " << WhatName(Case.What);
}

// A printer without queues: printing goes to a PDF file that is asked for.
class TNoQueues : public TPrintSpooler {
public:
    std::vector<std::string> Printers(int& defaultIndex) override {
        defaultIndex = -1;
        return {};
    }
    void Submit(const TPrintJob&) override {}
};

// A chart window with two frames of 64 points, both selected, the first the current one.
class ModalLinksTest : public ChartWindowTest, public ::testing::WithParamInterface<TModalCase> {
public:
    using ChartWindowTest::ClickToolButton;
    using ChartWindowTest::Driver;
    using ChartWindowTest::Form;
    using ChartWindowTest::Live;
    using ChartWindowTest::MdiFrame;

    void SetUp() override {
        ChartWindowTest::SetUp();
        SavedPrinter = SetPrinter(std::make_unique<TPrinter>(std::make_unique<TNoQueues>()));
        Dir = (std::filesystem::temp_directory_path() /
               ("lumetra-modal-" + std::to_string(::getpid()) + "-" +
                CaseName(::testing::TestParamInfo<TModalCase>(GetParam(), 0))))
                  .string();
        std::filesystem::create_directories(Dir);
        std::vector<double> a, b;
        for (int i = 0; i < 64; ++i) {
            a.push_back(100 + 80 * std::sin(i / 5.0));
            b.push_back(50 + 30 * std::cos(i / 7.0));
        }
        A = LoadLive(a);
        B = LoadLive(b);
        ASSERT_TRUE(A && B);
        TChartListBox* list = Form->ChartListBox1;
        for (int i = 0; i < list->Count(); ++i)
            list->SetSelected(i, true);
        list->SetItemIndex(0);
        ASSERT_EQ(Form->CurrentFrame(), A);
        Driver.Pump();
        FramesBefore = Form->FrameCount();
    }
    void TearDown() override {
        ChartWindowTest::TearDown();
        SetPrinter(std::move(SavedPrinter));
        std::filesystem::remove_all(Dir);
    }

    // Answers the next modal form: Free runs inside its loop, as a timer would, then Answer works the form
    // as the user would, when the form is still there.
    void AnswerAfter(std::function<void()> Free, std::function<void(TCustomForm&)> Answer) {
        Driver.AnswerNextModal([this, Free, Answer](TCustomForm& form) {
            TPersistentRef<TCustomForm> shown(&form);
            Driver.Pump();
            Free();
            Driver.Pump();
            if (shown)
                Answer(form);
        });
    }
    // Submits the dialog after Free ran; a title dialog that asks for a constant gets 2, which every
    // command can compute with.
    void SubmitAfter(std::function<void()> Free) {
        AnswerAfter(Free, [this](TCustomForm& form) {
            if (auto* titles = dynamic_cast<TfmNewTitle*>(&form); titles && titles->ed_constant->Visible())
                titles->ed_constant->SetFloatValue(2);
            Driver.ClickButton(&form, "Submit");
        });
    }

    void FreeWindow() {
        Form->Free();
        Form = nullptr;
    }
    void FreeFrame() {
        A->Free();
        A = nullptr;
    }
    std::function<void()> Freeing(TWhat What) {
        return [this, What] {
            if (What == TWhat::Window)
                FreeWindow();
            else
                FreeFrame();
        };
    }

    // The command answered, with its dialog gone: nothing of it is left to answer, and what the window
    // still holds is what it held, without a frame made or a report added from what went.
    void ExpectNothingDone(TWhat What) {
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        Driver.Pump();
        if (What == TWhat::Window) {
            EXPECT_EQ(Form, nullptr);
            EXPECT_EQ(MdiFrame->MDIChildCount(), 0);
            ASSERT_TRUE(Driver.Render(MdiFrame));
            return;
        }
        ASSERT_NE(Form, nullptr);
        ASSERT_EQ(Form->FrameCount(), FramesBefore - (What == TWhat::Frame ? 1 : 0));
        EXPECT_EQ(Form->Frame(0), B);
        EXPECT_EQ(Form->NextFrameNumber(), 3) << "no frame number was counted";
        EXPECT_EQ(Form->re_result->Lines()->Count(), 0) << Form->re_result->Lines()->Text();
        ASSERT_TRUE(Driver.Render(Form));
    }

    std::unique_ptr<TPrinter> SavedPrinter;
    std::string Dir;
    TChartSeries* A = nullptr;
    TChartSeries* B = nullptr;
    int FramesBefore = 0;
};

TEST_P(ModalLinksTest, Row) {
    GetParam().Run(*this);
}

// A command run from the toolbar's handler, its dialog submitted after What went.
TModalCase Command(const char* Holder, TWhat What, void (TfmChart::*Handler)(TObject*)) {
    return {Holder, What, [What, Handler](ModalLinksTest& T) {
                T.SubmitAfter(T.Freeing(What));
                (T.Form->*Handler)(nullptr);
                T.ExpectNothingDone(What);
            }};
}

// The rows of one command: its frame goes, and its window goes.
void AddCommand(std::vector<TModalCase>& Rows, const char* Holder, void (TfmChart::*Handler)(TObject*)) {
    Rows.push_back(Command(Holder, TWhat::Frame, Handler));
    Rows.push_back(Command(Holder, TWhat::Window, Handler));
}

std::vector<TModalCase> Rows() {
    std::vector<TModalCase> rows;
    AddCommand(rows, "MovingAverage", &TfmChart::btn_movingaverageClick);
    AddCommand(rows, "SavitzkyGolay", &TfmChart::btn_sgfilterClick);
    AddCommand(rows, "FindPeaks", &TfmChart::btn_findpeaksClick);
    AddCommand(rows, "Integral", &TfmChart::btn_integralClick);
    AddCommand(rows, "Derivative", &TfmChart::btn_derivativeClick);
    AddCommand(rows, "AddFrames", &TfmChart::btn_addframesClick);
    AddCommand(rows, "SubtractFrames", &TfmChart::btn_subtractframesClick);
    AddCommand(rows, "AverageFrames", &TfmChart::btn_averageframesClick);
    AddCommand(rows, "AddConstant", &TfmChart::btn_addconstantClick);
    AddCommand(rows, "SubtractConstant", &TfmChart::btn_subtractconstantClick);
    AddCommand(rows, "MultiplyConstant", &TfmChart::btn_multiplyconstantClick);
    AddCommand(rows, "DivideConstant", &TfmChart::btn_divideconstantClick);
    // Delete's question: Yes after the current frame (or the window) went.
    for (TWhat what : {TWhat::Frame, TWhat::Window})
        rows.push_back({"Delete", what, [what](ModalLinksTest& T) {
                            T.AnswerAfter(T.Freeing(what),
                                          [&T](TCustomForm& form) { T.Driver.ClickButton(&form, "Yes"); });
                            T.Form->btn_deleteClick(nullptr);
                            EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
                            if (what == TWhat::Window) {
                                T.ExpectNothingDone(what);
                                return;
                            }
                            // The frame that went is not deleted twice, and the one left stays.
                            ASSERT_EQ(T.Form->FrameCount(), 1);
                            EXPECT_EQ(T.Form->Frame(0), T.B);
                            ASSERT_TRUE(T.Driver.Render(T.Form));
                        }});
    // Load's title: the window goes while the title is asked.
    rows.push_back({"LoadTitle", TWhat::Window, [](ModalLinksTest& T) {
                        T.Live.SetFrame(std::vector<double>(64, 7));
                        T.SubmitAfter([&T] { T.FreeWindow(); });
                        T.Form->btn_loadClick(nullptr);
                        T.ExpectNothingDone(TWhat::Window);
                    }});
    // Import: a document of the window's frames, both ticked, imported after the window went.
    rows.push_back({"ImportFrames", TWhat::Window, [](ModalLinksTest& T) {
                        const std::string file = T.Dir + "/frames.xml";
                        ASSERT_TRUE(T.Form->SaveChartDocument(file));
                        T.AnswerAfter([&T] { T.FreeWindow(); },
                                      [&T, file](TCustomForm& form) {
                                          auto& dialog = dynamic_cast<TfmImportSample&>(form);
                                          dialog.ed_fname->SetFileName(file);
                                          ui::THTMLCheckList* list = dialog.SampleCheckList;
                                          for (int i = 0; i < list->Items()->Count(); ++i)
                                              list->SetState(i, ui::csChecked);
                                          ASSERT_EQ(dialog.CheckedFrames().size(), 2u);
                                          T.Driver.ClickButton(&form, "Import");
                                      });
                        T.Form->btn_importsampleClick(nullptr);
                        T.ExpectNothingDone(TWhat::Window);
                    }});
    // A text box's text, submitted after the window went.
    rows.push_back({"TextBoxAdd", TWhat::Window, [](ModalLinksTest& T) {
                        T.AnswerAfter([&T] { T.FreeWindow(); },
                                      [&T](TCustomForm& form) {
                                          dynamic_cast<TfmMemo&>(form).Memo->Lines()->Add("note");
                                          T.Driver.ClickButton(&form, "Submit");
                                      });
                        T.Form->mi_textboxaddClick(nullptr);
                        T.ExpectNothingDone(TWhat::Window);
                    }});
    // A text box's editor, closed after the box (or the window with it) went.
    for (TWhat what : {TWhat::TextBox, TWhat::Window})
        rows.push_back({"TextBoxEdit", what, [what](ModalLinksTest& T) {
                            T.SubmitAfter([] {});
                            T.Form->mi_textboxaddClick(nullptr);
                            TAnnotationTool* box = T.Form->ChartTool5->PickedAnnotation();
                            ASSERT_NE(box, nullptr);
                            ASSERT_NE(box, T.Form->ChartTool3);
                            const int tools = T.Form->Chart1->Tools()->Count();
                            T.AnswerAfter(
                                [&T, what, box] {
                                    if (what == TWhat::Window)
                                        T.FreeWindow();
                                    else
                                        box->Free();
                                },
                                [&T](TCustomForm& form) {
                                    form.Close();
                                    T.Driver.Pump();
                                });
                            T.Form->Chart1DblClick(nullptr);
                            if (what == TWhat::Window) {
                                T.ExpectNothingDone(what);
                                return;
                            }
                            EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
                            EXPECT_EQ(T.Form->Chart1->Tools()->Count(), tools - 1);
                            EXPECT_EQ(T.Form->ChartTool5->PickedAnnotation(), nullptr);
                            ASSERT_TRUE(T.Driver.Render(T.Form));
                        }});
    // The result area's export and its print to a PDF file, the file named after the window went.
    struct TFileCommand {
        const char* Holder;
        const char* File;
        void (TfmChart::*Handler)(TObject*);
    };
    for (const TFileCommand command : {TFileCommand{"ResultExport", "report.rtf", &TfmChart::mi_exportClick},
                                       TFileCommand{"ResultPrint", "report.pdf", &TfmChart::mi_printClick}})
        rows.push_back({command.Holder, TWhat::Window, [command](ModalLinksTest& T) {
                            const std::string file = T.Dir + "/" + command.File;
                            T.AnswerAfter([&T] { T.FreeWindow(); },
                                          [&T, file](TCustomForm& form) {
                                              auto* edit =
                                                  dynamic_cast<TEdit*>(form.FindComponent("FileNameEdit"));
                                              ASSERT_NE(edit, nullptr);
                                              edit->SetTextProp(file);
                                              edit->SetFocus();
                                              T.Driver.PressKey(VK_RETURN);
                                          });
                            (T.Form->*command.Handler)(nullptr);
                            T.ExpectNothingDone(TWhat::Window);
                            EXPECT_FALSE(std::filesystem::exists(file));
                        }});
    // The print preview, opened from the toolbar and closed with its own Close after the window went.
    rows.push_back({"PrintPreviewClose", TWhat::Window, [](ModalLinksTest& T) {
                        T.AnswerAfter([&T] { T.FreeWindow(); },
                                      [&T](TCustomForm& form) { T.Driver.ClickButton(&form, "Close"); });
                        T.ClickToolButton(T.Form->btn_printpreview);
                        T.ExpectNothingDone(TWhat::Window);
                    }});
    // The chart editor and the print preview the window carries: the dialog itself (a form of no owner,
    // which a program finds among the screen's forms) or the window goes while it shows.
    for (TWhat what : {TWhat::Dialog, TWhat::Window})
        for (const bool preview : {false, true})
            rows.push_back({preview ? "ChartPreviewerExecute" : "ChartEditorExecute", what,
                            [what, preview](ModalLinksTest& T) {
                                T.AnswerAfter(
                                    [&T, what] {
                                        if (what == TWhat::Window)
                                            T.FreeWindow();
                                    },
                                    [&T, what](TCustomForm& form) {
                                        if (what == TWhat::Dialog) {
                                            form.Free();
                                            T.Driver.Pump();
                                            return;
                                        }
                                        form.Close();
                                    });
                                if (preview)
                                    T.Form->ChartPreviewer1->Execute();
                                else
                                    T.Form->ChartEditor1->Execute();
                                if (what == TWhat::Window) {
                                    T.ExpectNothingDone(what);
                                    return;
                                }
                                EXPECT_EQ(T.Driver.PendingModalAnswers(), 0);
                                EXPECT_EQ(T.Form->ChartPreviewer1->PreviewForm(), nullptr);
                                ASSERT_EQ(T.Form->FrameCount(), 2);
                                EXPECT_EQ(T.Form->Frame(0), T.A);
                                EXPECT_EQ(T.Form->Frame(1), T.B);
                                T.Driver.Pump();
                                ASSERT_TRUE(T.Driver.Render(T.Form));
                            }});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(ChartWindow, ModalLinksTest, ::testing::ValuesIn(Rows()), CaseName);

} // namespace modal_links
