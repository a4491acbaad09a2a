// The Gantt series' editor on the series page's "Format" tab: bar height, connecting lines, colours and
// transparency; the bars' symbol goes to a "Gantt" tab of its own. Every change goes to the series at once.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

class TSeriesPointerEditor;

namespace plat {
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TUpDown;
} // namespace plat

namespace chart {

class TButtonColor;
class TButtonPen;
class TGanttSeries;

class TGanttSeriesEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TGanttSeriesEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;

    plat::TLabel* Label1 = nullptr;
    plat::TEdit* SEPointVertSize = nullptr;
    plat::TUpDown* UDPointVertSize = nullptr;
    TButtonPen* BConnLines = nullptr;
    plat::TGroupBox* GPLine = nullptr;
    TButtonColor* BColor = nullptr;
    plat::TCheckBox* CBColorEach = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* Edit1 = nullptr;
    plat::TUpDown* UpDown1 = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormDestroy(plat::TObject* Sender);
    void SEPointVertSizeChange(plat::TObject* Sender);
    void CBColorEachClick(plat::TObject* Sender);
    void Edit1Change(plat::TObject* Sender);
    // A typed bar height or transparency counts when its edit is left; other text is refused with a
    // message.
    void TypedNumberExit(plat::TObject* Sender);
    bool CommitTypedNumbers() override;

    TGanttSeries* Gantt() const;
    // The pointer editor of the "Gantt" tab, once the form was first shown.
    TSeriesPointerEditor* PointerEditor() const { return FPointerForm.Get(); }

private:
    // The up-down handlers write only the user's changes: not while the form is filling.
    bool Writing() const;

    // The tab's form may go with the series page's tabs before this form: the reference forgets it then.
    plat::TPersistentRef<TSeriesPointerEditor> FPointerForm;
    plat::TPersistentRef<TGanttSeries> FSeries;
    bool FLoading = false;
};

} // namespace chart
