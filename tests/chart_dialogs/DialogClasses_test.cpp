// Every test of the dialogs runs with their classes registered, as the program registers them at start.
#include <gtest/gtest.h>

#include "chart_dialogs/ChartDialogsClasses.h"
#include "platform/rtl/ClassRegistry.h"

namespace {

class TDialogClasses : public ::testing::Environment {
public:
    void SetUp() override { chart::RegisterChartDialogClasses(); }
};

const auto* const kDialogClasses = ::testing::AddGlobalTestEnvironment(new TDialogClasses);

// The editors a tools page embeds are found by the names their tools give, in any program that
// registers the dialogs, whether or not it uses the editors otherwise.
TEST(DialogClasses, ToolEditorsAreFoundByName) {
    for (const char* name : {"TAnnotationToolEdit", "TSelectorToolEditor", "TSeriesPointerEditor"})
        EXPECT_NE(plat::GetClass(name), nullptr) << name;
}

} // namespace
