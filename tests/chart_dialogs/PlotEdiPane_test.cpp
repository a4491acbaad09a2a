/*
 * Checks the panel page of the chart editor in both directions: opening it must show the chart's
 * panel settings without changing them, and its controls must then write to the chart. Tests set
 * the chart first and open the page afterwards, since a change made behind an open page shows once
 * the page is shown again. Bevels, border sizes and the back image are edited by the page's own
 * controls, while the gradient, shadow and border pen are the chart's objects handed to embedded
 * editors or a button. Answers to modal dialogs are queued before the click that opens them.
 */
#include "chart_dialogs/PlotEdiPane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/PlotCanvasButtons.h"
#include "chart/PlotConst.h"
#include "chart_dialogs/PlotEdiGrad.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "chart_dialogs/PlotShadowEditor.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UpDown.h"
#include "tests/chart_dialogs/EditorPagesHost.h"

using namespace plat;
using namespace chart;

namespace {

class PanelPageTest : public EditorPageTest {
protected:
    TFormPlotPanel* Open() {
        TFormPlotPanel* page = TFormPlotPanel::Create(Host.Form, Chart);
        Embed(page);
        return page;
    }

    void ShowTab(TFormPlotPanel* Page, TTabSheet* Tab) {
        Page->PageControl1->SetActivePage(Tab);
        Driver.Pump();
    }

    // Hands the bitmap over to the chart, which is what enables the back image controls; an open
    // page notices when it is shown again.
    void GiveBackImage() {
        auto picture = std::make_unique<TBitmap>(16, 16);
        Chart->BackImage()->SetGraphic(std::move(picture));
    }

    // The colour button's dialog answered with the pure red of its swatches.
    void ChooseRed(TButtonColor* Button) {
        // The answer has to be queued first, because the click below does not return until the
        // dialog has closed.
        Driver.AnswerNextModal([this](TCustomForm& form) {
            Driver.Click(dynamic_cast<TControl*>(form.FindComponent("BasicColors")), TPoint(12, 31));
            Driver.PressKey(VK_RETURN);
        });
        Driver.Click(Button);
        // None left pending proves that the dialog did open and took the answer.
        EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    }
};

TEST_F(PanelPageTest, ShowsThePanelWithoutWritingItBack) {
    Chart->SetBevelInner(bvRaised);
    Chart->SetBevelOuter(bvLowered);
    Chart->SetBevelWidth(3);
    Chart->SetBorderWidth(250); // beyond the up-down's 100
    Chart->SetBorderRound(12);
    Chart->BackImage()->SetMode(pbmTile);
    Chart->BackImage()->SetLeft(7);
    TFormPlotPanel* page = Open();
    EXPECT_EQ(page->PageControl1->ActivePage(), page->TabBack);
    // The bevel lists run none, lowered, raised, so bvRaised is row 2 and bvLowered row 1.
    EXPECT_EQ(page->CBInner->ItemIndex(), 2);
    EXPECT_EQ(page->CBOuter->ItemIndex(), 1);
    EXPECT_EQ(page->SEPanelWi->Text(), "3");
    // The edit shows the limit of 100, yet the chart must still have its 250 at the end of the
    // test.
    EXPECT_EQ(page->SEPanelBor->Text(), "100");
    EXPECT_EQ(page->ERound->Text(), "12");
    EXPECT_EQ(page->RGBitmap->ItemIndex(), static_cast<int>(pbmTile));
    EXPECT_EQ(page->ELeft->Text(), "7");
    // The same objects, not copies, so that an edit in the embedded editors reaches the chart
    // directly.
    EXPECT_EQ(page->BBorder->Pen(), Chart->Border());
    EXPECT_EQ(page->GradientEditor()->Gradient(), Chart->Gradient());
    EXPECT_EQ(page->ShadowEditor()->Shadow(), Chart->Shadow());
    EXPECT_EQ(Chart->BorderWidth(), 250);
    EXPECT_EQ(Chart->BevelInner(), bvRaised);
    EXPECT_EQ(Chart->BackImage()->Mode(), pbmTile);
}

TEST_F(PanelPageTest, DefaultColourFollowsTheChartsColour) {
    // clBtnFace is what the box counts as the default. While the chart has that colour the box is
    // ticked and disabled, since unticking it would name no other colour.
    Chart->SetColor(clBtnFace);
    TFormPlotPanel* page = Open();
    EXPECT_TRUE(page->CBColorDef->Checked());
    EXPECT_FALSE(page->CBColorDef->Enabled());

    ChooseRed(page->BPanelColor);
    EXPECT_EQ(Chart->Color(), RGB(255, 0, 0));
    EXPECT_FALSE(page->CBColorDef->Checked());
    EXPECT_TRUE(page->CBColorDef->Enabled());

    Driver.Click(page->CBColorDef);
    EXPECT_EQ(Chart->Color(), clBtnFace);
    EXPECT_TRUE(page->CBColorDef->Checked());
    EXPECT_FALSE(page->CBColorDef->Enabled());
    // clBtnFace is a system colour index, so it is resolved to its RGB value before it is compared
    // with the button's colour.
    EXPECT_EQ(page->BPanelColor->SymbolColor(), ColorToRGB(clBtnFace));
}

TEST_F(PanelPageTest, BackImageControlsNeedAPicture) {
    TFormPlotPanel* page = Open();
    for (TControl* control :
         {static_cast<TControl*>(page->RGBitmap), static_cast<TControl*>(page->CBImageInside),
          static_cast<TControl*>(page->CBTransp)})
        EXPECT_FALSE(control->Enabled()) << control->Name();
    EXPECT_EQ(page->BBrowseImage->Caption(), ChartTextBrowse);

    GiveBackImage();
    ShowAgain(page);
    EXPECT_TRUE(page->RGBitmap->Enabled());
    EXPECT_TRUE(page->CBImageInside->Enabled());
    EXPECT_TRUE(page->CBTransp->Enabled());
    EXPECT_EQ(page->BBrowseImage->Caption(), ChartTextClear);

    // Only a custom image has a place of its own.
    struct {
        int Row;
        TPlotBackImageMode Mode;
        bool PlaceEditable;
    } const modes[] = {{3, pbmCustom, true}, {1, pbmTile, false}, {3, pbmCustom, true}};
    // The order custom, tile, custom switches the place fields on, off and on again, and ends in
    // custom mode, without which the edits below would be disabled.
    for (const auto& m : modes) {
        Driver.Click(page->RGBitmap->Buttons(m.Row));
        EXPECT_EQ(Chart->BackImage()->Mode(), m.Mode);
        EXPECT_EQ(page->ELeft->Enabled(), m.PlaceEditable) << m.Row;
        EXPECT_EQ(page->UDTop->Enabled(), m.PlaceEditable) << m.Row;
    }
    Leave(page->ELeft, "12");
    Leave(page->ETop, "30");
    EXPECT_EQ(Chart->BackImage()->Left(), 12);
    EXPECT_EQ(Chart->BackImage()->Top(), 30);
    Driver.Click(page->CBImageInside);
    EXPECT_TRUE(Chart->BackImage()->Inside());
    Driver.Click(page->CBTransp);
    EXPECT_TRUE(Chart->BackImageTransp());

    // With an image set the same button clears it instead of browsing, so no file dialog needs an
    // answer here.
    Driver.Click(page->BBrowseImage);
    EXPECT_EQ(Chart->BackImage()->Graphic(), nullptr);
    EXPECT_EQ(page->BBrowseImage->Caption(), ChartTextBrowse);
    EXPECT_FALSE(page->RGBitmap->Enabled());
    EXPECT_FALSE(page->CBTransp->Enabled());
}

TEST_F(PanelPageTest, BorderControlsWriteTheChart) {
    TFormPlotPanel* page = Open();
    ShowTab(page, page->TabBorders);
    Leave(page->SEPanelBor, "6");
    EXPECT_EQ(Chart->BorderWidth(), 6);
    Leave(page->SEPanelWi, "4");
    EXPECT_EQ(Chart->BevelWidth(), 4);
    Leave(page->ERound, "15");
    EXPECT_EQ(Chart->BorderRound(), 15);
    Choose(page->CBInner, 1);
    EXPECT_EQ(Chart->BevelInner(), bvLowered);
    Choose(page->CBOuter, 2);
    EXPECT_EQ(Chart->BevelOuter(), bvRaised);
    Choose(page->CBOuter, 0);
    EXPECT_EQ(Chart->BevelOuter(), bvNone);

    // The embedded editors edit the chart's gradient and shadow.
    ShowTab(page, page->TabGradient);
    Driver.Click(page->GradientEditor()->CBVisible);
    EXPECT_TRUE(Chart->Gradient()->Visible());
    ShowTab(page, page->TabShadow);
    // A typed size counts once its edit is left.
    Type(page->ShadowEditor()->Edit1, "9");
    Driver.PressKey(VK_TAB);
    Driver.Pump();
    EXPECT_EQ(Chart->Shadow()->HorizSize(), 9);
}

// A number typed into a field counts when the field is left, as the whole number shown: "1000,5" must not
// leave the rounding of 10 it passes through, nor "12abc" 12. Other text is refused with the reason.
TEST_F(PanelPageTest, ATypedNumberCountsWhenItsEditIsLeftOrIsRefusedWithAMessage) {
    // Field numbers shared by the rows and the switch below.
    enum { Round, Separation, Width, Left, Top };
    std::vector<TTypedNumber> rows = EveryInput(Round, 0, 10000);
    // Separation starts at 0 and Width at 1, so "0" is taken by one and refused by the other. A
    // comma has to group three digits: "1,500" is 1500, while "50,00" is no integer.
    rows.insert(rows.end(), {{Round, "1,500", 1500, ""},
                             {Separation, "101", {}, OutOfRange("101", 0, 100)},
                             {Separation, "0", 0, ""},
                             {Width, "0", {}, OutOfRange("0", 1, 100)},
                             {Width, "12abc", {}, NoInteger("12abc")},
                             {Width, "100", 100, ""},
                             {Left, "50,00", {}, NoInteger("50,00")},
                             {Left, "100", 100, ""},
                             {Top, "", {}, EmptyField(0, 100)}});
    ExpectTypedNumbers(Driver, rows, [this](int Field) {
        // The starting values match none of the numbers accepted in the rows listed above, so a
        // field that was never written is noticed.
        Chart->SetBorderRound(7);
        Chart->SetBorderWidth(3);
        Chart->SetBevelWidth(2);
        // Left and Top can be typed into only with an image in custom mode, so both are arranged
        // before the page opens.
        GiveBackImage();
        Chart->BackImage()->SetMode(pbmCustom);
        Chart->BackImage()->SetLeft(5);
        Chart->BackImage()->SetTop(6);
        TFormPlotPanel* page = Open();
        // Left and Top are on the background tab the page opens with; the other fields need the
        // borders tab in front to take the focus.
        if (Field == Left || Field == Top)
            return TNumberField{page, Field == Left ? page->ELeft : page->ETop,
                                [this, Field] {
                                    return Field == Left ? Chart->BackImage()->Left()
                                                         : Chart->BackImage()->Top();
                                },
                                Field == Left ? "Left" : "Top"};
        ShowTab(page, page->TabBorders);
        switch (Field) {
        case Round:
            return TNumberField{page, page->ERound, [this] { return Chart->BorderRound(); }, "Round border"};
        case Separation:
            return TNumberField{page, page->SEPanelBor, [this] { return Chart->BorderWidth(); },
                                "Separation"};
        default:
            return TNumberField{page, page->SEPanelWi, [this] { return Chart->BevelWidth(); }, "Width"};
        }
    });
}

TEST_F(PanelPageTest, PicturesOfItsTabs) {
    UI_HEADLESS_ONLY(Driver);
    TFormPlotPanel* page = Open();
    const std::pair<TTabSheet*, const char*> shots[] = {{page->TabBack, "panel-background"},
                                                        {page->TabBorders, "panel-borders"},
                                                        {page->TabGradient, "panel-gradient"},
                                                        {page->TabShadow, "panel-shadow"}};
    for (const auto& [tab, name] : shots) {
        ShowTab(page, tab);
        Picture(name);
    }
}

} // namespace
