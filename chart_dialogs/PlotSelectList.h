// A two-list chooser: items move between "Available" and "Selected", and the selected list can be put in
// order. Each item keeps its object (a series, say); the owner fills the lists, reads ToList afterwards
// and hears of every move through OnChange.
#pragma once

#include "platform/ui/Form.h"

namespace plat {
class TButton;
class TLabel;
class TListBox;
class TPanel;
class TSpeedButton;
class TSplitter;
} // namespace plat

namespace chart {

class TSelectListForm : public plat::TForm {
    PLAT_CLASS(TSelectListForm)
public:
    explicit TSelectListForm(plat::TComponent* AOwner);

    plat::TPanel* Panel2 = nullptr;
    plat::TLabel* L22 = nullptr;
    plat::TLabel* L24 = nullptr;
    plat::TListBox* FromList = nullptr;
    plat::TSplitter* Splitter1 = nullptr;
    plat::TPanel* Panel3 = nullptr;
    plat::TButton* BRightOne = nullptr;
    plat::TButton* BRightAll = nullptr;
    plat::TButton* BLeftOne = nullptr;
    plat::TButton* BLeftAll = nullptr;
    plat::TListBox* ToList = nullptr;
    plat::TPanel* Panel1 = nullptr;
    plat::TSpeedButton* BMoveUP = nullptr;
    plat::TSpeedButton* BMoveDown = nullptr;

    // Told after every move, once the buttons show the new state.
    plat::TNotifyEvent OnChange;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void ToListClick(plat::TObject* Sender);
    void FromListDblClick(plat::TObject* Sender);
    void ToListDblClick(plat::TObject* Sender);
    void BRightOneClick(plat::TObject* Sender);
    void BRightAllClick(plat::TObject* Sender);
    void BLeftOneClick(plat::TObject* Sender);
    void BLeftAllClick(plat::TObject* Sender);
    void BMoveUPClick(plat::TObject* Sender);

    // Owners call it after filling the lists.
    void EnableButtons();

private:
    void Changed();
};

} // namespace chart
