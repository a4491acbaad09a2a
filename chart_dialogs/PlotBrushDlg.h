// The brush editor of the chart dialogs (hatch styles, twelve fine patterns, seven textures, a picture
// from a file, the colour) and the font and open-picture dialogs the other editors ask through.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"
#include "platform/ui/OwnerDrawState.h"

namespace plat {
class TBitmap;
class TButton;
class TFont;
class TGroupBox;
class TImage;
class TListBox;
class TPicture;
} // namespace plat

namespace chart {

class TButtonColor;
class TChartBrush;

// The number of fine patterns the editor offers.
inline constexpr int BrushPatternCount = 12;

// Loads the fine pattern Number (1 to BrushPatternCount) from the program's bitmap resource "PlotBrush"
// + Number and makes its white see-through; False when there is no such resource.
bool LoadBrushPattern(plat::TBitmap* Bitmap, int Number);

class TBrushDialog : public plat::TForm {
    PLAT_CLASS(TBrushDialog)
public:
    explicit TBrushDialog(plat::TComponent* AOwner);
    ~TBrushDialog() override;

    plat::TListBox* LStyle = nullptr;
    TButtonColor* BColor = nullptr;
    plat::TButton* Button2 = nullptr;
    plat::TButton* Button3 = nullptr;
    plat::TGroupBox* GroupBox2 = nullptr;
    plat::TImage* Image1 = nullptr;
    plat::TButton* Button1 = nullptr;
    plat::TImage* ImageMetal = nullptr;
    plat::TImage* ImageWood = nullptr;
    plat::TImage* ImageStone = nullptr;
    plat::TImage* ImageClouds = nullptr;
    plat::TImage* ImageGrass = nullptr;
    plat::TImage* ImageFire = nullptr;
    plat::TImage* ImageSnow = nullptr;

    void FormCreate(plat::TObject* Sender);
    void FormShow(plat::TObject* Sender);
    void FormClose(plat::TObject* Sender, plat::TCloseAction& Action);
    void LStyleClick(plat::TObject* Sender);
    void LStyleDrawItem(plat::TWinControl* Control, int Index, plat::TRect Rect, plat::TOwnerDrawState State);
    void Button1Click(plat::TObject* Sender);
    void Button3Click(plat::TObject* Sender);

    // The brush edited; set before showing. It empties when the brush's element is freed while the
    // dialog shows, and the dialog then edits nothing.
    plat::TPersistentRef<TChartBrush> TheBrush;

private:
    // The picture an item of the list stands for (a pattern or a texture), or null for the hatch styles.
    std::unique_ptr<plat::TBitmap> ItemBitmap(int Index) const;
    void RefreshImage();
    void EnableColor();
    // The brush as it was at show, put back by Cancel.
    std::unique_ptr<TChartBrush> FBackup;
};

// Edits the brush in a modal brush editor; True when closed with OK and the brush is still there.
bool ShowBrushDialog(plat::TComponent* Owner, TChartBrush* Brush);

// The font and file dialogs below show over the active form and belong to no component, whoever asks:
// an owner freed while one shows must not take it along.

// The platform's font dialog on a copy of the font; True (and the font changed) when confirmed while
// the font is still there.
bool RunFontDialog(plat::TComponent* Owner, plat::TFont* Font);

// The name of a picture file the user picks, or empty when cancelled.
std::string AskPictureFileName(plat::TComponent* Owner);

// Clears a picture that holds a graphic; otherwise loads one from a file the user picks.
void ToggleBackImage(plat::TComponent* Owner, plat::TPicture* Picture);

} // namespace chart
