// The editor of the selector tool's settings: the handles' outline and fill, their size, and whether a
// picked box may be dragged and the chart resized. Every change goes to the tool at once. The chart
// editor's tools page finds it by its class name and embeds it with the tool in its Tag.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TCheckBox;
class TEdit;
class TLabel;
class TUpDown;
} // namespace plat
namespace chart {
class TButtonColor;
class TButtonPen;
class TSelectorTool;
} // namespace chart

class TSelectorToolEditor : public chart::TTagSubjectForm<plat::TForm>, public chart::TTypedNumberFields {
    PLAT_CLASS(TSelectorToolEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;

    // The tool edited since the form was shown (from its Tag); null before, or for a Tag of 0.
    chart::TSelectorTool* Tool() const;

    void FormShow(plat::TObject* Sender);
    void ESizeChange(plat::TObject* Sender);
    void ESizeExit(plat::TObject* Sender);
    // A handle size typed and not yet taken counts now, as when its edit is left; false (the field
    // focused) when it was refused with a message. The page that embeds the editor runs it when it closes.
    bool CommitTypedNumbers() override;
    // Changes are live and there is no Cancel: what was typed counts, or keeps the editor open.
    bool CloseQuery() override;
    void CBAllowDragClick(plat::TObject* Sender);
    void CBResizeChartClick(plat::TObject* Sender);

    chart::TButtonPen* BPen = nullptr;
    chart::TButtonColor* BColor = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* ESize = nullptr;
    plat::TUpDown* UDSize = nullptr;
    plat::TCheckBox* CBAllowDrag = nullptr;
    plat::TCheckBox* CBResizeChart = nullptr;

private:
    plat::TPersistentRef<chart::TSelectorTool> FTool;
    // Set while the form fills its controls, whose click and change events must not write back.
    bool FLoading = false;
};
