/*
 * Checks that controls can show their parent's painting behind them, in whole, in part or at
 * single corner pixels. The parent is a panel whose colour depends on the position, and the same
 * function that paints it also gives the expected colours, so a background drawn with the wrong
 * origin fails the comparison. Test points inside a child are turned into panel coordinates by
 * adding the child's position. Forms are deleted while the driver still exists.
 */
#include "platform/ui/ParentBackground.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Form.h"

using namespace plat;

namespace {

// One colour for each 5 by 5 cell: (63, 47) gives red 60 and green 45. Coordinates must stay below
// 256 to fit a colour byte, which holds for the 250 by 200 panel. The fixed blue part keeps the
// gradient apart from pure red and black.
TColor GradientAt(int x, int y) {
    return RGB((x / 5) * 5, (y / 5) * 5, 128);
}

// A panel painted with a two-way gradient, so any shift of the origin shows.
class TGradientPanel : public TCustomControl {
public:
    explicit TGradientPanel(TComponent* owner) : TCustomControl(owner) {}

protected:
    void Paint() override {
        TDeviceContext* dc = Canvas()->Handle();
        for (int y = 0; y < Height(); y += 5)
            for (int x = 0; x < Width(); x += 5)
                dc->FillSolidRect(TRect(x, y, x + 5, y + 5), GradientAt(x, y));
    }
};

// A label with a window of its own whose background is its parent's.
class TTransparentLabel : public TCustomControl {
public:
    // The added style flag is what asks for the parent's background; Paint itself fills nothing.
    explicit TTransparentLabel(TComponent* owner) : TCustomControl(owner) {
        SetControlStyle(ControlStyle() | csParentBackground);
    }

protected:
    void Paint() override {
        // With a clear brush the text leaves the pixels between its strokes alone. A solid brush
        // would cover the background there.
        Canvas()->Brush()->SetStyle(bsClear);
        Canvas()->TextOut(2, 2, "Label");
    }
};

// A graphic control that shows its parent only in its left half.
class THalfTransparentBox : public TGraphicControl {
public:
    explicit THalfTransparentBox(TComponent* owner) : TGraphicControl(owner) {}

protected:
    // Fills the whole box red first and then lays the parent over the left half. The other order
    // would hide the parent again.
    void Paint() override {
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(ClientRect());
        TRect left(0, 0, Width() / 2, Height());
        DrawParentBackground(this, Canvas()->Handle(), &left);
    }
};

// A red box that shows its parent in the corner pixels of the sides it is told to.
class TCorneredBox : public TCustomControl {
public:
    TCorneredBox(TComponent* owner, bool left, bool right)
        : TCustomControl(owner), FLeft(left), FRight(right) {}

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(ClientRect());
        DrawParentCorners(this, Canvas()->Handle(), FLeft, FRight);
    }

private:
    bool FLeft, FRight;
};

} // namespace

TEST(ParentBackgroundTest, CornersShowTheParentOnlyAtTheSidesAsked) {
    TTestDriver driver;
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    auto* panel = new TGradientPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 250, 200);
    struct Case {
        bool Left, Right;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    std::vector<TCorneredBox*> boxes;
    for (const Case& c : cases) {
        boxes.push_back(new TCorneredBox(form, c.Left, c.Right));
        boxes.back()->SetParent(panel);
        // The new box is already counted, so the left edges are 60, 100, 140 and 180, and the last
        // box ends at 192, inside the panel.
        boxes.back()->SetBounds(20 + 40 * static_cast<int>(boxes.size()), 30, 12, 22);
    }
    form->Show();
    driver.Pump();
    for (size_t i = 0; i < boxes.size(); ++i) {
        TCorneredBox* b = boxes[i];
        auto shows = [&](int x, int y) {
            return driver.Pixel(b, x, y) == GradientAt(b->Left() + x, b->Top() + y);
        };
        EXPECT_EQ(shows(0, 0), cases[i].Left) << i;
        EXPECT_EQ(shows(0, 21), cases[i].Left) << i;
        EXPECT_EQ(shows(11, 0), cases[i].Right) << i;
        EXPECT_EQ(shows(11, 21), cases[i].Right) << i;
        // Four of these points touch a corner pixel and one lies in the middle. All must stay red,
        // so a corner is one pixel and no more.
        for (TPoint inner : {TPoint(1, 0), TPoint(0, 1), TPoint(10, 21), TPoint(11, 20), TPoint(5, 10)})
            EXPECT_EQ(driver.Pixel(b, inner.X, inner.Y), clRed) << i << " at " << inner.X << "," << inner.Y;
    }
    delete form;
}

TEST(ParentBackgroundTest, TransparentControlsShowTheGradientBehindThem) {
    TTestDriver driver;
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    auto* panel = new TGradientPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 250, 200);
    auto* label = new TTransparentLabel(form);
    label->SetParent(panel);
    label->SetBounds(63, 47, 80, 24);
    auto* box = new THalfTransparentBox(form);
    box->SetParent(panel);
    box->SetBounds(150, 120, 40, 30);
    form->Show();
    driver.Pump();
    TTestDriver::SavePng(*driver.Render(form->Handle()), "parent-background.png");

    // Away from its text, the label shows exactly what lies under it.
    for (TPoint p : {TPoint(78, 20), TPoint(2, 21), TPoint(60, 1)})
        EXPECT_EQ(driver.Pixel(label, p.X, p.Y), GradientAt(63 + p.X, 47 + p.Y)) << p.X << "," << p.Y;
    // Counts black pixels in the label's left part, as each comparison adds 0 or 1. More than ten
    // are asked for, not an exact number, because the shapes depend on the font.
    int dark = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            dark += driver.Pixel(label, x, y) == clBlack;
    EXPECT_GT(dark, 10) << "the text is drawn over the background";
    // One pixel left of and above the label's corner at (63, 47).
    EXPECT_EQ(driver.Pixel(panel, 62, 46), GradientAt(62, 46)) << "nothing outside the label changed";

    // The box: the parent's look in the asked-for half only.
    EXPECT_EQ(driver.Pixel(panel, 151, 121), GradientAt(151, 121));
    // The box starts at 150 and is 40 wide, so 169 is the last column showing the parent and 170
    // the first red one. It is read through the panel, on which a graphic control draws.
    EXPECT_EQ(driver.Pixel(panel, 169, 149), GradientAt(169, 149));
    EXPECT_EQ(driver.Pixel(panel, 170, 121), clRed);
    EXPECT_EQ(driver.Pixel(panel, 189, 149), clRed);
    delete form;
}
