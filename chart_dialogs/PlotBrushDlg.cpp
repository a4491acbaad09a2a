#include "chart_dialogs/PlotBrushDlg.h"

#include <iterator>

#include "chart/PlotCanvas.h"
#include "chart/PlotConst.h"
#include "chart/PlotProcsServices.h"
#include "chart_dialogs/PlotPenDlg.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphic.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"

using namespace plat;

namespace chart {

PLAT_CLASS_INFO_CREATABLE(TBrushDialog, TForm)

PLAT_PROPERTIES(TBrushDialog) {
    props.Field("LStyle", &TBrushDialog::LStyle);
    props.Field("BColor", &TBrushDialog::BColor);
    props.Field("Button2", &TBrushDialog::Button2);
    props.Field("Button3", &TBrushDialog::Button3);
    props.Field("GroupBox2", &TBrushDialog::GroupBox2);
    props.Field("Image1", &TBrushDialog::Image1);
    props.Field("Button1", &TBrushDialog::Button1);
    props.Field("ImageMetal", &TBrushDialog::ImageMetal);
    props.Field("ImageWood", &TBrushDialog::ImageWood);
    props.Field("ImageStone", &TBrushDialog::ImageStone);
    props.Field("ImageClouds", &TBrushDialog::ImageClouds);
    props.Field("ImageGrass", &TBrushDialog::ImageGrass);
    props.Field("ImageFire", &TBrushDialog::ImageFire);
    props.Field("ImageSnow", &TBrushDialog::ImageSnow);
    props.Method("FormCreate", &TBrushDialog::FormCreate);
    props.Method("FormShow", &TBrushDialog::FormShow);
    props.Method("FormClose", &TBrushDialog::FormClose);
    props.Method("LStyleClick", &TBrushDialog::LStyleClick);
    props.Method("LStyleDrawItem", &TBrushDialog::LStyleDrawItem);
    props.Method("Button1Click", &TBrushDialog::Button1Click);
    props.Method("Button3Click", &TBrushDialog::Button3Click);
}

namespace {

// The list's items: the eight hatch styles of the platform's brush in its order, then the patterns, then
// the textures.
constexpr int FirstPatternItem = bsDiagCross + 1;
constexpr int FirstTextureItem = FirstPatternItem + BrushPatternCount;
constexpr int NoneItem = bsClear;

// The textures' resources, in the order of the list's last items and of the form's hidden images.
constexpr const char* TextureResources[] = {"PlotTextureMetal",  "PlotTextureWood",  "PlotTextureStone",
                                            "PlotTextureClouds", "PlotTextureGrass", "PlotTextureFire",
                                            "PlotTextureSnow"};
constexpr int TextureCount = static_cast<int>(std::size(TextureResources));

} // namespace

bool LoadBrushPattern(TBitmap* Bitmap, int Number) {
    if (Number < 1 || Number > BrushPatternCount)
        return false;
    if (!LoadBitmapResource(Bitmap, "PlotBrush" + std::to_string(Number), std::string()))
        return false;
    Bitmap->SetTransparentColor(clWhite);
    Bitmap->SetTransparent(true);
    return true;
}

TBrushDialog::TBrushDialog(TComponent* AOwner) : TForm(AOwner) {}

TBrushDialog::~TBrushDialog() = default;

void TBrushDialog::FormCreate(TObject*) {
    SetBorderStyle(bsDialog);
    // The textures are drawn by the resource tool; the hidden images hold them for the list.
    TImage* textures[] = {ImageMetal, ImageWood, ImageStone, ImageClouds, ImageGrass, ImageFire, ImageSnow};
    static_assert(std::size(textures) == std::size(TextureResources));
    for (int i = 0; i < TextureCount; ++i) {
        TBitmap bitmap;
        if (LoadBitmapResource(&bitmap, TextureResources[i], std::string()))
            textures[i]->Picture()->Assign(&bitmap);
    }
}

std::unique_ptr<TBitmap> TBrushDialog::ItemBitmap(int Index) const {
    if (Index < FirstPatternItem)
        return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    if (Index < FirstTextureItem) {
        LoadBrushPattern(bitmap.get(), Index - FirstPatternItem + 1);
        return bitmap;
    }
    const TImage* textures[] = {ImageMetal, ImageWood, ImageStone, ImageClouds,
                                ImageGrass, ImageFire, ImageSnow};
    const int texture = Index - FirstTextureItem;
    if (texture < TextureCount && textures[texture]->Picture()->Graphic())
        bitmap->Assign(textures[texture]->Picture()->Graphic());
    return bitmap;
}

void TBrushDialog::FormShow(TObject*) {
    FBackup = std::make_unique<TChartBrush>();
    if (!TheBrush)
        return;
    FBackup->Assign(TheBrush);
    LStyle->SetItemIndex(TheBrush->HasImage() && TheBrush->Image()->Graphic() ? -1 : TheBrush->Style());
    BColor->AttachTo(TheBrush, "Color");
    RefreshImage();
    EnableColor();
}

void TBrushDialog::FormClose(TObject*, TCloseAction&) {
    FBackup.reset();
}

void TBrushDialog::RefreshImage() {
    if (!TheBrush)
        return;
    TGraphic* shown = nullptr;
    if (TheBrush->HasImage() && TheBrush->Image()->Graphic())
        shown = TheBrush->Image()->Graphic();
    else if (TheBrush->Bitmap())
        shown = TheBrush->Bitmap();
    Button1->SetTag(shown ? 1 : 0);
    Button1->SetCaption(shown ? ChartTextClear : ChartTextBrowse);
    Image1->Picture()->SetGraphic(shown);
}

void TBrushDialog::EnableColor() {
    BColor->SetEnabled(TheBrush && TheBrush->Style() != bsClear);
}

void TBrushDialog::LStyleClick(TObject*) {
    const int item = LStyle->ItemIndex();
    if (!TheBrush || item < 0)
        return;
    if (item < FirstPatternItem) {
        TheBrush->SetStyle(static_cast<TBrushStyle>(item));
        TheBrush->SetImage(nullptr);
    } else if (std::unique_ptr<TBitmap> bitmap = ItemBitmap(item)) {
        TheBrush->Image()->Assign(bitmap.get());
    }
    RefreshImage();
    EnableColor();
}

void TBrushDialog::Button1Click(TObject*) {
    if (!TheBrush)
        return;
    LStyle->SetItemIndex(TheBrush->Style());
    if (Button1->Tag() == 1) {
        TheBrush->SetImage(nullptr);
        // The platform bitmap belongs to whoever set it: the brush only lets go of it.
        TheBrush->SetBitmap(nullptr);
    } else {
        // The brush may go while the file dialog shows, and this dialog with the form that owns it.
        const TPersistentRef<TBrushDialog> self(this);
        const TPersistentRef<TChartBrush> brush(TheBrush);
        std::string fileName;
        if (!ModalRun(
                [&] {
                    fileName = AskPictureFileName(this);
                    return true;
                },
                self, brush))
            return;
        if (!fileName.empty()) {
            TPicture* picture = brush->Image();
            picture->LoadFromFile(fileName);
            TGraphic* graphic = picture->Graphic();
            if (graphic && !graphic->Is<TBitmap>()) {
                // The brush fills with a bitmap: other kinds of picture are drawn into one once.
                auto bitmap = std::make_unique<TBitmap>(picture->Width(), picture->Height());
                bitmap->Canvas()->Draw(0, 0, graphic);
                picture->SetGraphic(std::unique_ptr<TGraphic>(std::move(bitmap)));
            }
        }
    }
    RefreshImage();
}

void TBrushDialog::Button3Click(TObject*) {
    if (TheBrush && FBackup)
        TheBrush->Assign(FBackup.get());
    SetModalResult(mrCancel);
}

void TBrushDialog::LStyleDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
    TCanvas* canvas = LStyle->Canvas();
    canvas->FillRect(Rect);
    if (Index != NoneItem) {
        if (Index < FirstPatternItem) {
            canvas->Brush()->SetStyle(static_cast<TBrushStyle>(Index));
            canvas->Brush()->SetColor(clBlack);
        }
        TDeviceContext* dc = canvas->Handle();
        dc->SetBkColor(ColorToRGB(clWhite));
        dc->SetBkMode(TRANSPARENT);
        const TColor oldText = dc->SetTextColor(ColorToRGB(clBlack));
        const TRect sample(Rect.Left + 2, Rect.Top + 2, Rect.Left + 16, Rect.Bottom - 2);
        if (Index < FirstPatternItem) {
            canvas->FillRect(sample);
        } else if (std::unique_ptr<TBitmap> bitmap = ItemBitmap(Index)) {
            // The sample is smaller than the pattern: picking every n-th row would drop the one-pixel
            // lines of the fine patterns, so the shrink averages the pixels it covers.
            bitmap->SetTransparent(false);
            bitmap->SetPixelFormat(pf24bit);
            const int oldMode = dc->SetStretchBltMode(HALFTONE);
            ScopeGuard restoreMode([dc, oldMode] { dc->SetStretchBltMode(oldMode); });
            canvas->StretchDraw(sample, bitmap.get());
        }
        dc->SetTextColor(oldText);
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(Rect.Left + 20, Rect.Top, LStyle->Items()->Strings(Index));
}

bool ShowBrushDialog(TComponent* Owner, TChartBrush* Brush) {
    // The dialog belongs to the owner's form, which may be freed while it shows.
    TPersistentRef<TBrushDialog> dialog(CreateEditorDialog<TBrushDialog>(Owner));
    const auto freeDialog = FreeOnExit(dialog);
    const TPersistentRef<TChartBrush> brush(Brush);
    dialog->TheBrush = Brush;
    CallControlHook(dialog);
    return ModalRun(dialog, brush) == mrOk;
}

bool RunFontDialog(TComponent* Owner, TFont* Font) {
    // The font's element may be freed while the dialog shows.
    TPersistentRef<TFont> font(Font);
    // Owned by no component: the owner may be freed while the dialog shows, and must not take it along.
    TFontDialog dialog(nullptr);
    dialog.SetFont(Font);
    if (!ModalRun([&] { return dialog.Execute(); }, font))
        return false;
    font->Assign(dialog.Font());
    return true;
}

std::string AskPictureFileName(TComponent* Owner) {
    // Owned by no component: the owner may be freed while the dialog shows, and must not take it along.
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(TPicture::FileFilter());
    return dialog.Execute() ? dialog.FileName() : std::string();
}

void ToggleBackImage(TComponent* Owner, TPicture* Picture) {
    if (Picture->Graphic()) {
        Picture->Assign(nullptr);
        return;
    }
    // The picture's element may be freed while the file dialog shows.
    TPersistentRef<TPicture> picture(Picture);
    std::string fileName;
    if (ModalRun(
            [&] {
                fileName = AskPictureFileName(Owner);
                return true;
            },
            picture) &&
        !fileName.empty())
        picture->LoadFromFile(fileName);
}

} // namespace chart
