// The gallery a new chart tool is picked from: the registered tool classes on three tabs, tools of a
// series, tools of an axis and the others, each sorted by description.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/OwnerDrawState.h"

namespace plat {
class TButton;
class TListBox;
class TPanel;
class TTabControl;
} // namespace plat

namespace chart {

class TPlotToolsGallery : public plat::TForm {
    PLAT_CLASS(TPlotToolsGallery)
public:
    explicit TPlotToolsGallery(plat::TComponent* AOwner);

    plat::TPanel* P1 = nullptr;
    plat::TPanel* Panel1 = nullptr;
    plat::TButton* BOk = nullptr;
    plat::TButton* BCan = nullptr;
    plat::TTabControl* TabControl1 = nullptr;
    plat::TListBox* LBTool = nullptr;

    // The class of the selected row, or null.
    const plat::TClassInfo* SelectedToolClass() const;

    void FormShow(plat::TObject* Sender);
    void TabControl1Change(plat::TObject* Sender);
    void LBToolClick(plat::TObject* Sender);
    void LBToolDblClick(plat::TObject* Sender);
    void LBToolDrawItem(plat::TWinControl* Control, int Index, plat::TRect Rect, plat::TOwnerDrawState State);

private:
    void FillToolClasses();
};

} // namespace chart
