/*
 * Lets the user pick a font in a modal form and writes the choice into the dialog's own font.
 * Execute has Build fill the form from the dialog, runs it and calls Result after an mrOk answer.
 * Name, style and size are each a TPickList, an edit and a list kept in step, and their changes
 * lead to UpdateSample, which rebuilds the sample font. Accept checks the inputs and stores the
 * size before it closes the form. Result relies on both: it takes the size from Accept and the
 * style from the sample font.
 */
#include "platform/ui/FontDialog.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"

namespace plat {

PLAT_CLASS_INFO_CREATABLE(TFontDialog, TCommonDialog)

namespace {

// The position of a name is its bit: "fdEffects" at index 2 is 1u << 2 and "fdLimitSize" at index
// 13 is 1u << 13. The assertion below requires one name for each of the 16 bits.
const char* const kFontOptionNames[] = {
    "fdAnsiOnly",       "fdTrueTypeOnly", "fdEffects",       "fdFixedPitchOnly",
    "fdForceFontExist", "fdNoFaceSel",    "fdNoOEMFonts",    "fdNoSimulations",
    "fdNoSizeSel",      "fdNoStyleSel",   "fdNoVectorFonts", "fdShowHelp",
    "fdWysiwyg",        "fdLimitSize",    "fdScalableOnly",  "fdApplyButton"};

static_assert(std::size(kFontOptionNames) == sizeof(TFontDialogOptions) * 8);

struct TFontDialogRegistrar {
    TFontDialogRegistrar() { RegisterClass(TFontDialog::StaticClass()); }
} fontDialogRegistrar;

// The order is fixed by StyleIndexOf, whose result indexes this array, and by UpdateSample, which
// reads 1 and 3 as italic and 2 and 3 as bold.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const std::pair<const char*, TColor> kColors[] = {
    {"Black", clBlack},   {"Maroon", clMaroon},   {"Green", clGreen}, {"Olive", clOlive},
    {"Navy", clNavy},     {"Purple", clPurple},   {"Teal", clTeal},   {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed},         {"Lime", clLime},   {"Yellow", clYellow},
    {"Blue", clBlue},     {"Fuchsia", clFuchsia}, {"Aqua", clAqua},   {"White", clWhite}};
constexpr int kMaxPoints = 1638;

// Bold counts 2 and italic 1, so both together give 3, "Bold Italic"; strike-out and underline are
// ignored.
int StyleIndexOf(TFontStyles Style) {
    return ((Style & fsBold) ? 2 : 0) + ((Style & fsItalic) ? 1 : 0);
}

// The sample text in the font chosen so far, centred in a sunken box.
class TFontSample : public TGraphicControl {
public:
    explicit TFontSample(TComponent* AOwner)
        : TGraphicControl(AOwner), FSampleFont(std::make_unique<TFont>()) {}
    TFont* SampleFont() { return FSampleFont.get(); }

protected:
    void Paint() override {
        TCanvas* c = Canvas();
        TRect r = ClientRect();
        c->Brush()->SetColor(clBtnFace);
        c->FillRect(r);
        c->Font()->Assign(FSampleFont.get());
        c->Brush()->SetStyle(bsClear);
        c->TextRect(r, "AaBbYyZz", DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
        c->Brush()->SetStyle(bsSolid);
    }

private:
    std::unique_ptr<TFont> FSampleFont;
};

// An edit with the list it chooses from below it: typing selects the first item that starts with the
// text, choosing an item puts it into the edit.
struct TPickList {
    TEdit* Edit = nullptr;
    TListBox* List = nullptr;
    // Set while one control updates the other. The handlers return at once during that time, so a
    // row selected for typed text does not replace that text with the full item.
    bool Syncing = false;
    TEvent<void()> OnChange;

    // Both handlers capture this, so the struct must stay at its address after Connect; as a
    // member of the form it does.
    void Connect() {
        Edit->OnChange = [this](TObject*) {
            if (Syncing)
                return;
            Syncing = true;
            // Typing "b" selects "Bold" but leaves the edit as typed; text that matches nothing
            // gives -1 and clears the selection. OnChange runs in both cases.
            List->SetItemIndex(Find(Edit->Text(), true));
            if (List->ItemIndex() >= 0)
                List->MakeVisible(List->ItemIndex());
            Syncing = false;
            if (OnChange)
                OnChange();
        };
        List->OnClick = [this](TObject*) {
            if (Syncing || List->ItemIndex() < 0)
                return;
            Syncing = true;
            Edit->SetTextProp(List->Items()->Get(List->ItemIndex()));
            Syncing = false;
            if (OnChange)
                OnChange();
        };
    }
    // The item equal to the text (or, with Prefix, the first one starting with it), ignoring case.
    int Find(const std::string& Text, bool Prefix) const {
        const std::string t = Trim(Text);
        if (t.empty())
            return -1;
        // An equal item is looked for in the whole list before any prefix, so a complete name does
        // not lose to a longer one standing earlier. Among the sizes, "2" has no equal item and
        // finds "20", the first that starts with it.
        for (int i = 0; i < List->Count(); ++i)
            if (AnsiSameText(List->Items()->Get(i), t))
                return i;
        if (Prefix)
            for (int i = 0; i < List->Count(); ++i) {
                std::string item = List->Items()->Get(i);
                if (item.size() >= t.size() && AnsiSameText(item.substr(0, t.size()), t))
                    return i;
            }
        return -1;
    }
    // Fills both controls without raising OnChange, so the caller has to refresh the sample
    // itself. Only an equal item is selected: size 13 appears in the edit with no row marked.
    void Set(const std::string& Text) {
        Syncing = true;
        Edit->SetTextProp(Text);
        List->SetItemIndex(Find(Text, false));
        if (List->ItemIndex() >= 0)
            List->MakeVisible(List->ItemIndex());
        Syncing = false;
    }
};

class TFontForm : public TDialogForm {
    PLAT_CLASS(TFontForm)
public:
    explicit TFontForm(TComponent* AOwner) : TDialogForm(AOwner) {}

    void Build(const TFontDialog& Dialog);
    // The font as chosen (after a confirmed run).
    void Result(TFont& Font) const;

private:
    TPickList& AddPick(const std::string& Prefix, const std::string& Caption, int X, int Width);
    void UpdateSample();
    void Accept();
    bool ParseSize(int& Size) const;
    int StyleIndex() const;
    TColor ChosenColor() const;
    // Tells the user what is wrong; false when the form went while the box showed, and then nothing of
    // it may be touched.
    bool Warn(const std::string& Text) {
        TPersistentRef<TFontForm> self(this);
        return ModalRun([&] { return MessageBox(WindowHandle(), Text, "Font", MB_OK | MB_ICONWARNING); },
                        self) == IDOK;
    }

    TFontDialogOptions FOptions = 0;
    // Both stay 0 without fdLimitSize, and 0 means no limit on that side.
    int FMinSize = 0, FMaxSize = 0;
    std::unique_ptr<TFont> FOriginal;
    TPickList FFace, FStyle, FSize;
    TCheckBox* FStrike = nullptr;
    TCheckBox* FUnderline = nullptr;
    TComboBox* FColor = nullptr;
    std::vector<TColor> FColorValues;
    TFontSample* FSample = nullptr;
    int FChosenSize = 8;
    // Stays -1 without the effects group. ChosenColor then also has the index -1, sees no change
    // and returns the original colour.
    int FInitialColor = -1;
};

PLAT_CLASS_INFO(TFontForm, TDialogForm)

TPickList& TFontForm::AddPick(const std::string& Prefix, const std::string& Caption, int X, int Width) {
    TPickList& pick = Prefix == "Face" ? FFace : Prefix == "Style" ? FStyle : FSize;
    pick.Edit = Add<TEdit>(Prefix + "Edit", Bounds(X, 24, Width, 21));
    pick.Edit->SetTabStop(true);
    pick.List = Add<TListBox>(Prefix + "List", Bounds(X, 46, Width, 112));
    // Tab goes from edit to edit and skips the lists.
    pick.List->SetTabStop(false);
    AddLabel(Prefix + "Label", Caption, X, 8, pick.Edit);
    pick.Connect();
    pick.OnChange = [this] { UpdateSample(); };
    return pick;
}

void TFontForm::Build(const TFontDialog& Dialog) {
    SetCaption("Font");
    FOptions = Dialog.Options();
    // The form reads the original values from this copy throughout; the dialog's font changes only
    // in Result.
    FOriginal = std::make_unique<TFont>();
    FOriginal->Assign(Dialog.Font());
    if (FOptions & fdLimitSize) {
        FMinSize = Dialog.MinFontSize();
        FMaxSize = Dialog.MaxFontSize();
    }

    AddPick("Face", "&Font:", 8, 168);
    AddPick("Style", "Font st&yle:", 184, 112);
    AddPick("Size", "&Size:", 304, 56);
    if (Screen) {
        TStrings* fonts = Screen->Fonts();
        FFace.List->Items()->BeginUpdate();
        for (int i = 0; i < fonts->Count(); ++i)
            FFace.List->Items()->Add(fonts->Get(i));
        FFace.List->Items()->EndUpdate();
    }
    for (const char* s : kStyles)
        FStyle.List->Items()->Add(s);
    // A limit of 0 leaves its side open. With limits of 10 and 14 the list offers 10, 11, 12 and
    // 14.
    for (int size : kSizes)
        if ((FMinSize <= 0 || size >= FMinSize) && (FMaxSize <= 0 || size <= FMaxSize))
            FSize.List->Items()->Add(IntToStr(size));

    auto* ok = AddButton("OKButton", "OK", Bounds(372, 24, 75, 25), mrNone);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { Accept(); };
    AddButton("CancelButton", "Cancel", Bounds(372, 55, 75, 25), mrCancel)->SetCancel(true);

    int top = 168;
    if (FOptions & fdEffects) {
        auto* effects = Add<TGroupBox>("EffectsGroup", Bounds(8, top, 168, 112));
        effects->SetCaption("Effects");
        FStrike = Add<TCheckBox>("StrikeOutCheck", Bounds(10, 20, 140, 17), effects);
        FStrike->SetCaption("Stri&keout");
        FStrike->SetTabStop(true);
        FUnderline = Add<TCheckBox>("UnderlineCheck", Bounds(10, 42, 140, 17), effects);
        FUnderline->SetCaption("&Underline");
        FUnderline->SetTabStop(true);
        FColor = Add<TComboBox>("ColorCombo", Bounds(10, 80, 146, 22), effects);
        FColor->SetStyle(csOwnerDrawFixed);
        FColor->SetTabStop(true);
        FColor->SetDropDownCount(16);
        AddLabel("ColorLabel", "&Color:", 10, 64, FColor, effects);
        for (const auto& [name, color] : kColors) {
            FColor->Items()->Add(name);
            FColorValues.push_back(color);
        }
        // Resolved to plain RGB so that a system colour can match a named one. A colour outside
        // the sixteen named ones gets a "Custom" row at index 16, and the iterator is taken anew
        // because push_back may have moved the storage.
        TColor current = ColorToRGB(FOriginal->Color());
        auto it = std::find(FColorValues.begin(), FColorValues.end(), current);
        if (it == FColorValues.end()) {
            FColor->Items()->Add("Custom");
            FColorValues.push_back(current);
            it = FColorValues.end() - 1;
        }
        FInitialColor = static_cast<int>(it - FColorValues.begin());
        FColor->SetItemIndex(FInitialColor);
        FColor->OnDrawItem = [this](TWinControl* Control, int Index, TRect Rect, TOwnerDrawState) {
            auto* owner = dynamic_cast<TCustomControl*>(Control);
            if (!owner)
                return;
            TCanvas* c = owner->Canvas();
            c->FillRect(Rect);
            if (Index < 0 || Index >= static_cast<int>(FColorValues.size()))
                return;
            TBrush saved;
            saved.Assign(c->Brush());
            TRect swatch(Rect.Left + 2, Rect.Top + 2, Rect.Left + 24, Rect.Bottom - 2);
            c->Brush()->SetColor(clBlack);
            c->FrameRect(swatch);
            InflateRect(swatch, -1, -1);
            c->Brush()->SetColor(FColorValues[Index]);
            c->FillRect(swatch);
            c->Brush()->Assign(&saved);
            c->Brush()->SetStyle(bsClear);
            TRect t(Rect.Left + 28, Rect.Top, Rect.Right, Rect.Bottom);
            c->TextRect(t, FColor->Items()->Get(Index), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            c->Brush()->SetStyle(bsSolid);
        };
        FColor->OnSelect = [this](TObject*) { UpdateSample(); };
        FStrike->OnClick = [this](TObject*) { UpdateSample(); };
        FUnderline->OnClick = [this](TObject*) { UpdateSample(); };
        FStrike->SetChecked(FOriginal->Style() & fsStrikeOut);
        FUnderline->SetChecked(FOriginal->Style() & fsUnderline);
    }
    auto* sampleGroup = Add<TGroupBox>("SampleGroup", Bounds(184, top, 263, 112));
    sampleGroup->SetCaption("Sample");
    FSample = Add<TFontSample>("Sample", Bounds(8, 18, 247, 84), sampleGroup);

    FFace.Set(FOriginal->Name());
    FStyle.Set(kStyles[StyleIndexOf(FOriginal->Style())]);
    FSize.Set(IntToStr(FOriginal->Size()));
    SetClientWidth(455);
    SetClientHeight(top + 112 + 10);
    SetActiveControl(FFace.Edit);
    UpdateSample();
}

bool TFontForm::ParseSize(int& Size) const {
    return TypedTextToInt(FSize.Edit->Text(), Size);
}

// Needs a full style name: "bo" marks the Bold row in the list but gives -1 here, so Accept
// refuses it.
int TFontForm::StyleIndex() const {
    return FStyle.Find(FStyle.Edit->Text(), false);
}

TColor TFontForm::ChosenColor() const {
    // Left as it was, a system colour stays one.
    int i = FColor ? FColor->ItemIndex() : -1;
    if (i == FInitialColor)
        return FOriginal->Color();
    return i >= 0 && i < static_cast<int>(FColorValues.size()) ? FColorValues[i] : FOriginal->Color();
}

void TFontForm::UpdateSample() {
    // Build connects the handlers of the effects before it creates the sample, so a call that
    // comes that early has nothing to update.
    if (!FSample)
        return;
    TFont* f = FSample->SampleFont();
    // Starting from the original font each time means that a blank name, an unusable size or an
    // unknown style shows the original value, not the last good one.
    f->Assign(FOriginal.get());
    std::string face = Trim(FFace.Edit->Text());
    if (!face.empty())
        f->SetName(face);
    int size = 0;
    if (ParseSize(size) && size >= 1 && size <= kMaxPoints)
        f->SetSize(size);
    TFontStyles style = 0;
    int s = StyleIndex();
    if (s == 1 || s == 3)
        style |= fsItalic;
    if (s == 2 || s == 3)
        style |= fsBold;
    if (s < 0)
        style = FOriginal->Style() & (fsBold | fsItalic);
    // Without the effects group the original strike-out and underline are carried over, since
    // Result takes its style from this font.
    if (FStrike ? FStrike->Checked() : (FOriginal->Style() & fsStrikeOut))
        style |= fsStrikeOut;
    if (FUnderline ? FUnderline->Checked() : (FOriginal->Style() & fsUnderline))
        style |= fsUnderline;
    f->SetStyle(style);
    f->SetColor(ChosenColor());
    FSample->Invalidate();
}

// Checks name, style and size in that order and stops at the first problem, with the focus put on
// its edit. A false answer from Warn means the form is gone, so each branch then returns without
// touching it again.
void TFontForm::Accept() {
    std::string face = Trim(FFace.Edit->Text());
    if (face.empty() || ((FOptions & fdForceFontExist) && FFace.Find(face, false) < 0)) {
        if (Warn("There is no font with that name.\nChoose a font from the list of fonts."))
            FFace.Edit->SetFocus();
        return;
    }
    if (StyleIndex() < 0) {
        if (Warn("There is no style of this font with that name.\nChoose a style from the list of styles."))
            FStyle.Edit->SetFocus();
        return;
    }
    // Absent limits become 1 and kMaxPoints: a minimum of 10 with no maximum accepts 10 to 1638.
    const int lo = FMinSize > 0 ? FMinSize : 1, hi = FMaxSize > 0 ? FMaxSize : kMaxPoints;
    int size = 0;
    const std::string sizeText = FSize.Edit->Text();
    std::string refusal = NoNumberReason(sizeText, true, WholeNumberFrom(lo, hi));
    if (refusal.empty() && ParseSize(size) && (size < lo || size > hi))
        refusal = OutOfRangeReason(sizeText, WholeNumberFrom(lo, hi));
    if (!refusal.empty()) {
        if (Warn("Size: " + refusal)) {
            FSize.Edit->SetFocus();
            FSize.Edit->SelectAll();
        }
        return;
    }
    FChosenSize = size;
    SetModalResult(mrOk);
}

// Call it only after Accept has set FChosenSize. A name found in the list takes the list's
// spelling, so "arial" typed for "Arial" gives "Arial"; any other name is passed on as typed,
// without surrounding blanks.
void TFontForm::Result(TFont& Font) const {
    std::string face = Trim(FFace.Edit->Text());
    int i = FFace.Find(face, false);
    Font.SetName(i >= 0 ? FFace.List->Items()->Get(i) : face);
    Font.SetSize(FChosenSize);
    // Bold, italic, strike-out and underline all come from the sample, where UpdateSample has
    // already combined them.
    Font.SetStyle(FSample->SampleFont()->Style());
    Font.SetColor(FColor ? ChosenColor() : FOriginal->Color());
}

} // namespace

// The defaults given here equal the initial values of the fields in the class, so a change to one
// side needs the same change on the other.
PLAT_PROPERTIES(TFontDialog) {
    props.Object("Font", &TFontDialog::Font, &TFontDialog::SetFont);
    props.Set("Options", &TFontDialog::Options, &TFontDialog::SetOptions, kFontOptionNames,
              TFontDialogOptions(fdEffects));
    props.Integer("MinFontSize", &TFontDialog::MinFontSize, &TFontDialog::SetMinFontSize, 0);
    props.Integer("MaxFontSize", &TFontDialog::MaxFontSize, &TFontDialog::SetMaxFontSize, 0);
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
    auto form = MakeDialogForm<TFontForm>(nullptr);
    form->Build(*this);
    if (RunModal(*form) != mrOk)
        return false;
    // A cancelled run never gets here and leaves FFont as it was. Result writes into the existing
    // object, so a pointer obtained from Font stays valid.
    form->Result(*FFont);
    return true;
}

} // namespace plat
