#include <gtest/gtest.h>

#include <string>

#include "ui/toolbars/KvxPage.h"

using namespace plat;
using namespace ui;

namespace {

TEST(PageCaptionTest, SettersReportChangesOnly) {
    TKvxPageCaption caption;
    EXPECT_TRUE(caption.Visible());
    EXPECT_EQ(caption.Height(), 27);
    EXPECT_EQ(caption.Indent(), 100);
    EXPECT_EQ(caption.MinWidth(), 100);
    int changes = 0;
    caption.OnChange = [&](TObject*) { ++changes; };
    caption.SetHeight(27);
    caption.SetVisible(true);
    caption.SetIndent(100);
    caption.SetMinWidth(100);
    caption.SetCaption("");
    EXPECT_EQ(changes, 0) << "the same values again";
    caption.SetHeight(30);
    caption.SetVisible(false);
    caption.SetIndent(80);
    caption.SetMinWidth(50);
    caption.SetCaption("Lumetra");
    EXPECT_EQ(changes, 5);
    caption.SetRightIndent(40);
    caption.SetWideCaption("Lumetra");
    EXPECT_EQ(changes, 5) << "the pager's own bookkeeping is silent";
}

TEST(PageCaptionTest, AssignCopiesTextAndHeightSilently) {
    TKvxPageCaption from, to;
    from.SetHeight(40);
    from.SetCaption("Camera");
    int changes = 0;
    to.OnChange = [&](TObject*) { ++changes; };
    to.Assign(&from);
    EXPECT_EQ(changes, 0) << "a caption that differs in Height and text only";
    EXPECT_EQ(to.Height(), 40);
    EXPECT_EQ(to.Caption(), "Camera");

    from.SetVisible(false);
    from.SetIndent(7);
    from.SetMinWidth(9);
    to.Assign(&from);
    EXPECT_EQ(changes, 3) << "Visible, Indent and MinWidth go through their setters";
    EXPECT_FALSE(to.Visible());
    EXPECT_EQ(to.Indent(), 7);
    EXPECT_EQ(to.MinWidth(), 9);
}

} // namespace
