/*
 * Drives the gradient editor, both as a modal dialog and embedded in a form, and the button that
 * opens it, then checks the gradient object behind them. Tests that use the dialog prepare the
 * chart's gradient and pass a callback to a fixture helper, which queues it as the answer to the
 * next modal form before opening the editor. The callback runs while the dialog is open and sees
 * live edits; checks after the call see what OK or Cancel left behind. The embedded and button
 * tests do without that helper, because they create or open the editor in another way.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart/Chart.h"
#include "chart/ChartWalls.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotGalleryPanel.h"
#include "platform/testing/TestDriver.h"
#include "platform/testing/TestOutput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/StandardClasses.h"
#include "platform/ui/TrackBar.h"

using namespace plat;
using namespace chart;

namespace {

class GradientEditorTest : public ::testing::Test {
protected:
    // The chart fills a form that is shown and pumped before a test body starts, so clicks and
    // pixel reads work on controls that are already on screen.
    void SetUp() override {
        RegisterStandardClasses();
        Host = NewForm<TForm>(Application);
        Host->SetBounds(50, 50, 400, 300);
        Chart = new TChart(Host);
        Chart->SetParent(Host);
        Chart->SetAlign(alClient);
        Host->Show();
        Driver.Pump();
    }
    // The panel's gradient: its changes repaint the chart, as a user's edits do.
    TPlotGradient* Edited() { return Chart->Gradient(); }

    // Opens the editor on the chart's gradient, lets Steps work on it and closes it with the button.
    bool RunEditor(const std::function<void(TPlotGradientEditor&)>& Steps, const std::string& Close,
                   bool NoEndColor = false) {
        // Queued before the editor opens, because the call below returns only once the dialog has
        // been closed. The cast to a reference throws if some other form turns up.
        Driver.AnswerNextModal([&](TCustomForm& form) {
            auto& editor = dynamic_cast<TPlotGradientEditor&>(form);
            Steps(editor);
            Driver.ClickButton(&editor, Close);
        });
        const bool ok = ShowGradientEditor(Host, Edited(), NoEndColor);
        // Without this check, a dialog that never opened would skip Steps and the expectations
        // inside it, and the test could still pass.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
        return ok;
    }
    static bool On(TControl* Control) { return Control->Enabled(); }

    TTestDriver Driver;
    TForm* Host = nullptr;
    TChart* Chart = nullptr;
};

TEST_F(GradientEditorTest, CancelPutsTheGradientBackAndOkKeepsTheChanges) {
    TPlotGradient* g = Edited();
    g->SetVisible(true);
    g->SetDirection(gdLeftRight);
    g->SetStartColor(clRed);
    g->SetEndColor(clBlue);
    g->SetBalance(30);
    int notified = 0;
    // The handler found here is called on from the counting one, so the chart keeps hearing of
    // changes while the test counts them.
    auto change = g->OnChange;
    g->OnChange = [&](TObject* Sender) {
        ++notified;
        if (change)
            change(Sender);
    };
    // These steps run twice, first cancelled and then accepted. That works because Cancel restores
    // the starting state, so the swap turns red to blue and the click unchecks No Middle both
    // times.
    auto edit = [&](TPlotGradientEditor& e) {
        Driver.Click(e.BSwap);
        Driver.Click(e.CBMid);
        EXPECT_EQ(g->StartColor(), clBlue) << "the editor works on the gradient at once";
        // The direction gallery sits on another tab, which has to be in front and laid out before
        // the centre of one of its cells can be clicked.
        e.PageControl1->SetActivePage(e.TabSheet4);
        Driver.Pump();
        TGalleryChart* radial = e.Directions->Charts().Chart(gdRadial);
        Driver.Click(radial, TPoint(radial->Width() / 2, radial->Height() / 2));
        EXPECT_EQ(g->Direction(), gdRadial);
    };
    EXPECT_FALSE(RunEditor(edit, "Cancel"));
    EXPECT_EQ(g->Direction(), gdLeftRight);
    EXPECT_EQ(g->StartColor(), clRed);
    EXPECT_EQ(g->EndColor(), clBlue);
    EXPECT_EQ(g->Balance(), 30);
    EXPECT_EQ(g->GetMidColor(), clNone);
    EXPECT_GT(notified, 0) << "the chart hears of the restored gradient";

    EXPECT_TRUE(RunEditor(edit, "OK"));
    EXPECT_EQ(g->Direction(), gdRadial);
    EXPECT_EQ(g->StartColor(), clBlue);
    EXPECT_EQ(g->GetMidColor(), clWhite) << "unchecking No Middle on a gradient without one gives white";

    // Cancel without a change leaves the gradient alone.
    notified = 0;
    EXPECT_FALSE(RunEditor([](TPlotGradientEditor&) {}, "Cancel"));
    EXPECT_EQ(notified, 0);
}

TEST_F(GradientEditorTest, TheDirectionDecidesWhichControlsAreEnabled) {
    // The expected flags follow a pattern. Colours is on when the gradient is visible or has no
    // end colour; Radial depends on the direction alone, so an invisible radial gradient still has
    // its track bars enabled. Middle needs Colours and a linear direction, except that NoEndColor
    // keeps it on for a radial one, as the last row shows.
    struct Case {
        bool Visible;
        bool NoEndColor;
        TGradientDirection Direction;
        bool Colours; // direction, start, end, swap, presets
        bool Middle;  // No Middle and Middle
        bool Radial;  // the two track bars
    } cases[] = {
        {false, false, gdTopBottom, false, false, false}, {false, true, gdTopBottom, true, true, false},
        {true, false, gdTopBottom, true, true, false},    {true, false, gdDiagonalUp, true, true, false},
        {true, false, gdRadial, true, false, true},       {true, false, gdFromCenter, true, false, false},
        {true, false, gdFromTopLeft, true, false, false}, {true, false, gdFromBottomLeft, true, false, false},
        {false, false, gdRadial, false, false, true},     {true, true, gdRadial, true, true, true},
    };
    for (const Case& c : cases) {
        // The rows share the same expectations, so the trace is what tells which row failed.
        SCOPED_TRACE(testing::Message() << "visible " << c.Visible << ", no end colour " << c.NoEndColor
                                        << ", direction " << int(c.Direction));
        Edited()->SetVisible(c.Visible);
        Edited()->SetDirection(c.Direction);
        // Closing with Cancel is enough, as the checks run while the dialog is open and each row
        // sets visibility and direction afresh.
        RunEditor(
            [&](TPlotGradientEditor& e) {
                // The list type is spelled out because the controls are pointers to different
                // classes, from which a plain braced list could not deduce one element type. BEnd
                // is expected to be enabled even in the NoEndColor rows, where it is hidden.
                for (TControl* control :
                     std::initializer_list<TControl*>{e.CBDirection, e.BStart, e.BEnd, e.BSwap, e.Gallery})
                    EXPECT_EQ(On(control), c.Colours) << control->Name();
                EXPECT_EQ(On(e.CBMid), c.Middle);
                EXPECT_EQ(On(e.BMid), c.Middle);
                EXPECT_EQ(On(e.TrackBar1), c.Radial);
                EXPECT_EQ(On(e.TrackBar2), c.Radial);
                EXPECT_EQ(e.BEnd->Visible(), !c.NoEndColor);
                // The gallery holds its charts in the order of the direction values, so the index
                // of the selected chart can be compared with the direction itself.
                EXPECT_EQ(e.Directions->Charts().IndexOf(e.Directions->SelectedChart()), int(c.Direction));
            },
            "Cancel", c.NoEndColor);
    }
}

TEST_F(GradientEditorTest, ChoosingADirectionEnablesItsControls) {
    Edited()->SetVisible(true);
    Edited()->SetDirection(gdTopBottom);
    RunEditor(
        [&](TPlotGradientEditor& e) {
            // Sets the index and then calls the handler directly, so the test does not depend on
            // SetItemIndex raising the change event. Item indexes equal direction values here too.
            e.CBDirection->SetItemIndex(gdRadial);
            e.CBDirectionChange(e.CBDirection);
            EXPECT_TRUE(On(e.TrackBar1));
            EXPECT_FALSE(On(e.CBMid));
            // A choice in the combo box must also move the selection in the gallery on the other
            // tab.
            EXPECT_EQ(e.Directions->Charts().IndexOf(e.Directions->SelectedChart()), int(gdRadial));
            e.CBDirection->SetItemIndex(gdFromCenter);
            e.CBDirectionChange(e.CBDirection);
            EXPECT_FALSE(On(e.TrackBar1));
            EXPECT_FALSE(On(e.BMid));
            // Going back to a linear direction proves that the middle controls disabled by the two
            // earlier choices are enabled again.
            e.CBDirection->SetItemIndex(gdLeftRight);
            e.CBDirectionChange(e.CBDirection);
            EXPECT_TRUE(On(e.BMid));
        },
        "OK");
    EXPECT_EQ(Edited()->Direction(), gdLeftRight);
}

TEST_F(GradientEditorTest, PresetsSetColoursDirectionAndBalance) {
    Edited()->SetVisible(true);
    // Starts with a middle colour so that the Hot preset has one to remove; otherwise a checked No
    // Middle box would prove nothing.
    Edited()->SetMidColor(clGreen);
    RunEditor(
        [&](TPlotGradientEditor& e) {
            e.PageControl1->SetActivePage(e.TabSheet3);
            Driver.Pump();
            // A failed ASSERT returns from this callback only, so the helper still clicks OK and
            // the dialog closes.
            ASSERT_EQ(e.Gallery->Items()->Count(), 17);
            EXPECT_EQ(e.Gallery->Items()->Strings(0), "Ace") << "the list is sorted";
            const int hot = e.Gallery->Items()->IndexOf("Hot");
            e.Gallery->SetItemIndex(hot);
            e.GalleryClick(e.Gallery);
            EXPECT_TRUE(e.CBMid->Checked()) << "Hot has no middle colour";
            EXPECT_EQ(e.LabelBalance->Caption(), "50 %");
            // Ace follows Hot to show that a preset with a middle colour unchecks No Middle again
            // and moves the balance from 50 to 74, in both the scroll bar and its label.
            const int ace = e.Gallery->Items()->IndexOf("Ace");
            e.Gallery->SetItemIndex(ace);
            e.GalleryClick(e.Gallery);
            EXPECT_EQ(e.SBBalance->Position(), 74);
            EXPECT_EQ(e.LabelBalance->Caption(), "74 %");
            EXPECT_EQ(e.CBDirection->ItemIndex(), int(gdBottomTop));
            EXPECT_FALSE(e.CBMid->Checked());
        },
        "OK");
    // The last preset chosen wins: the gradient holds Ace's colours, and neither the green set at
    // the start nor Hot's missing middle remains.
    EXPECT_EQ(Edited()->StartColor(), TColor(0x000000));
    EXPECT_EQ(Edited()->GetMidColor(), TColor(0xFF8080));
    EXPECT_EQ(Edited()->Direction(), gdBottomTop);
    EXPECT_EQ(Edited()->Balance(), 74);
}

TEST_F(GradientEditorTest, EmbeddedItHasNoButtonsAndFollowsTheGradientItIsGiven) {
    TPlotGradient first;
    first.SetVisible(true);
    first.SetDirection(gdRadial);
    first.SetRadialX(-120);
    // Left at its defaults, which the later checks rely on: it is not visible, so CBVisible is
    // unchecked and the direction box disabled.
    TPlotGradient second;
    TPlotGradientEditor* e = TPlotGradientEditor::CreateEmbedded(Host, &first);
    // Taken before the form is shown, so the later comparison covers both showing the editor and
    // switching its gradient.
    const int height = e->Height();
    e->Show();
    Driver.Pump();
    EXPECT_FALSE(e->BOk->Visible());
    EXPECT_FALSE(e->Panel1->Visible());
    EXPECT_EQ(e->Gradient(), &first);
    EXPECT_EQ(e->TrackBar1->Position(), -120);
    EXPECT_EQ(e->LRadialX->Caption(), "-120");
    e->SetGradient(&second);
    EXPECT_EQ(e->Gradient(), &second);
    EXPECT_FALSE(e->CBVisible->Checked());
    EXPECT_FALSE(On(e->CBDirection));
    EXPECT_EQ(e->Height(), height);
    // Freed here, while both local gradients still exist, because the editor refers to one of them
    // until it is gone.
    e->Free();
}

TEST_F(GradientEditorTest, TheGradientButtonShowsItsGradientAndEditsIt) {
    auto* button = new TButtonGradient(Host);
    button->SetParent(Host);
    button->SetBounds(10, 10, 75, 25);
    button->SetCaption("&Gradient...");
    TPlotGradient* g = Edited();
    g->SetVisible(true);
    g->SetDirection(gdLeftRight);
    g->SetStartColor(clRed);
    g->SetEndColor(clBlue);
    button->AttachGradient(g);
    Driver.Pump();
    const TRect r = button->SymbolRect();
    EXPECT_EQ(Driver.Pixel(button, r.Left, r.Top), clBlack) << "a visible gradient is framed in black";
    // The sample runs from one colour to the other across the rectangle.
    const TColor left = Driver.Pixel(button, r.Left + 2, (r.Top + r.Bottom) / 2);
    // The right edge of a rectangle is exclusive, so both samples lie two pixels inside it: for a
    // rectangle from 0 to 20 they read columns 2 and 17, clear of the black frame.
    const TColor right = Driver.Pixel(button, r.Right - 3, (r.Top + r.Bottom) / 2);
    auto reddish = [](TColor c) { return GetRValue(c) > GetBValue(c); };
    // Only requires that the two ends differ, leaving open which of them is the red one.
    EXPECT_NE(reddish(left), reddish(right));

    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    Driver.AnswerNextModal([&](TCustomForm& form) {
        auto& e = dynamic_cast<TPlotGradientEditor&>(form);
        EXPECT_EQ(e.Gradient(), g);
        // The button exposes its editor only while the dialog is open; after the click has been
        // handled, Editor is null again.
        EXPECT_EQ(button->Editor(), &e);
        Driver.Click(e.BSwap);
        Driver.ClickButton(&e, "OK");
    });
    Driver.Click(button);
    // OnClick still fires, exactly once, for a click that also opens the editor.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g->StartColor(), clBlue);
    EXPECT_EQ(button->Editor(), nullptr);
}

TEST_F(GradientEditorTest, TheGradientButtonLetsGoOfAFreedGradient) {
    auto* button = new TButtonGradient(Host);
    button->SetParent(Host);
    button->SetBounds(10, 10, 75, 25);
    // Visible on purpose: a visible gradient would get the black frame, so its absence below shows
    // that the button no longer draws one.
    Edited()->SetVisible(true);
    button->AttachGradient(Edited());
    Driver.Pump();
    Chart->SetGradient(nullptr); // frees the panel's gradient
    // Lets the button repaint before its corner pixel is read.
    Driver.Pump();
    EXPECT_EQ(button->AttachedGradient(), nullptr);
    const TRect r = button->SymbolRect();
    EXPECT_NE(Driver.Pixel(button, r.Left, r.Top), clBlack) << "no sample of the freed gradient";
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    Driver.Click(button);
    EXPECT_EQ(clicks, 1) << "a plain click, no editor";
    EXPECT_EQ(button->Editor(), nullptr);
}

TEST_F(GradientEditorTest, Pictures) {
    TPlotGradient* g = Edited();
    g->SetVisible(true);
    g->SetDirection(gdTopBottom);
    g->SetStartColor(0xDDDFD2);
    g->SetMidColor(0xF50A97);
    g->SetEndColor(0x0B80F4);
    RunEditor(
        [&](TPlotGradientEditor& e) {
            Driver.Pump();
            TTestDriver::SavePng(*Driver.Render(&e), TestOutputDir("chart-dialogs") + "/gradient-colors.png");
            e.PageControl1->SetActivePage(e.TabSheet4);
            Driver.Pump();
            TGalleryChart* cell = e.Directions->Charts().Chart(gdDiagonalUp);
            Driver.Click(cell, TPoint(cell->Width() / 2, cell->Height() / 2));
            Driver.Pump();
            TTestDriver::SavePng(*Driver.Render(&e),
                                 TestOutputDir("chart-dialogs") + "/gradient-directions.png");
            // Each swatch shows its own direction in the gradient's colours.
            for (int d = 0; d <= gdDiagonalDown; ++d) {
                // The loop counter is both the gallery index and the expected direction, so this
                // also checks the order of the gallery. The start colour is still the one set
                // above, since the click changed the direction alone.
                TGalleryChart* swatch = e.Directions->Charts().Chart(d);
                EXPECT_EQ(swatch->BackWall()->Gradient()->Direction(), d);
                EXPECT_EQ(swatch->BackWall()->Gradient()->StartColor(), TColor(0xDDDFD2));
            }
        },
        "OK");
    EXPECT_EQ(g->Direction(), gdDiagonalUp);
}

} // namespace
