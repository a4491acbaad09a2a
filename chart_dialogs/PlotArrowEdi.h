// The arrow series' editor on the series page's "Format" tab: border and pattern of the arrows, the
// head's width and height, colours, and the body's width in percent of the head. Every change goes to
// the series at once.
#pragma once

#include "chart_dialogs/TagSubjectForm.h"
#include "chart_dialogs/TypedNumbers.h"
#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TScrollBar;
class TUpDown;
} // namespace plat

namespace chart {

class TArrowSeries;
class TButtonColor;
class TButtonPen;

class TArrowSeriesEditor : public TTagSubjectForm<plat::TForm>, public TTypedNumberFields {
    PLAT_CLASS(TArrowSeriesEditor)
public:
    using TTagSubjectForm::TTagSubjectForm;

    TButtonPen* BPen = nullptr;
    plat::TButton* BBrush = nullptr;
    plat::TLabel* Label1 = nullptr;
    plat::TEdit* SEArrowWidth = nullptr;
    plat::TUpDown* UDArrowWidth = nullptr;
    plat::TLabel* Label2 = nullptr;
    plat::TEdit* SEArrowHeight = nullptr;
    plat::TUpDown* UDArrowHeight = nullptr;
    plat::TGroupBox* GroupBox1 = nullptr;
    plat::TCheckBox* CBColorEach = nullptr;
    TButtonColor* BArrowColor = nullptr;
    plat::TLabel* Label3 = nullptr;
    plat::TScrollBar* SBPercent = nullptr;
    plat::TLabel* LPercent = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void CBColorEachClick(plat::TObject* Sender);
    void BBrushClick(plat::TObject* Sender);
    void SEArrowWidthChange(plat::TObject* Sender);
    void SEArrowHeightChange(plat::TObject* Sender);
    void SBPercentChange(plat::TObject* Sender);
    // A typed arrow size counts when its edit is left; other text is refused with a message.
    void TypedNumberExit(plat::TObject* Sender);
    bool CommitTypedNumbers() override;

    TArrowSeries* Arrows() const { return FSeries.Get(); }

private:
    // The size handlers write only the user's changes: not while the form is filling.
    bool Writing() const;
    void ShowPercent();

    plat::TPersistentRef<TArrowSeries> FSeries;
    bool FLoading = false;
};

} // namespace chart
