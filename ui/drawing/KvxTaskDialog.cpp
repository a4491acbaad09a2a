/*
 * Shows a task dialog as an ordinary form and gives its modal result back. ShowEmulatedTaskDialog
 * creates the form, BuildDialog makes its controls from the component's properties, and the form
 * then runs modally. ArrangeControls places everything from top to bottom and records the text
 * heights and band position that Paint and AnchorAt read, so it has to run after a change of text,
 * width or expansion. What the user does goes back to the component as events, RadioButtonResult,
 * VerifyResult and InputText. Handlers may free the component or the form, hence the references
 * that go null and are tested after callbacks.
 */
#include "ui/drawing/KvxTaskDialog.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/GdiTypes.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/OpenLink.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemIcons.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "ui/drawing/KvxStyleIF.h"
#include "ui/drawing/KvxVersion.h"
#include "ui/drawing/TaskDialog.h"
#include "ui/markup/MarkupText.h"

namespace ui {

using namespace plat;

namespace {

constexpr TColor kInstructionColor = 0xC45300;
constexpr TColor kLinkBorderColor = 0xFFE16C;
constexpr TColor kBandColor = 0xF0F0F0;
constexpr TColor kBandLineColor = 0xDFDFDF;
constexpr TColor kFrameColor = 0x808080;

// One row per common button: its control name, its caption and the modal result it ends the dialog
// with.
struct TCommonButtonInfo {
    const char* Name;
    const char* Caption;
    int Result;
};
// The Close button answers 3 and reads "&Abort", as the emulated dialog always did.
const TCommonButtonInfo kCommonButtons[] = {
    {"OK", "OK", 1},         {"Yes", "&Yes", 6},     {"No", "&No", 7},
    {"Cancel", "Cancel", 2}, {"Retry", "&Retry", 4}, {"Abort", "&Abort", 3},
};
// Rows are reached by the TCommonButton value, so they must stand in the order of the enum. This
// check catches a missing row but not two swapped ones.
static_assert(std::size(kCommonButtons) == cbClose + 1);

// System icon per main icon; tiBlank and tiShield only reserve the place (their pictures are drawn apart).
const int kMainIcons[] = {IDI_INFORMATION, IDI_WARNING, IDI_QUESTION, IDI_ERROR,
                          IDI_INFORMATION, 0,           IDI_ERROR};
static_assert(std::size(kMainIcons) == tiShield + 1);
// Indexed by the footer icon value. The 0 in the first place means no icon: BuildDialog then makes
// no marker and the footer text starts at the margin.
const int kFooterIcons[] = {0, IDI_WARNING, IDI_QUESTION, IDI_ERROR, IDI_INFORMATION, IDI_SHIELD};
static_assert(std::size(kFooterIcons) == tfiShield + 1);

// Plain dialog text, wrapped between words; a word too long for the line (a number of 400 digits, a path)
// breaks where the line is full, so that the dialog stays as wide as its text column.
constexpr uint32_t kDialogTextFormat = DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL;

// Measured once per process and kind, as the first dialog showing it found it.
int gCommonButtonWidths[cbClose + 1] = {};

// The Windows rounding of a * b / c (halves away from zero).
int MulDiv(int a, int b, int c) {
    // A zero divisor gives -1, as the Windows function does.
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, since two large int factors would overflow.
    int64_t p = static_cast<int64_t>(a) * b;
    // Works on absolute values and adds half the divisor before dividing. For 10 * 7 / 4 this is
    // (70 + 2) / 4 = 18, and -10 * 7 / 4 gives -18 once the sign is back.
    int64_t q = (std::abs(p) + std::abs(static_cast<int64_t>(c)) / 2) / std::abs(static_cast<int64_t>(c));
    return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

// 52 letters. ComputeMetrics divides the width of this text by 52, so the two must change
// together.
const std::string kAveCharText = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A text as the markup renderer gets it: "\n" escapes and line feeds become <br>.
std::string MarkupBreaks(const std::string& Text) {
    return StringReplace(StringReplace(Text, "\\n", "<br>", rfReplaceAll), "\n", "<br>", rfReplaceAll);
}

// A text as plain drawing gets it: "\n" escapes become line breaks.
std::string PlainBreaks(const std::string& Text) {
    return StringReplace(Text, "\\n", "\r", rfReplaceAll);
}

// The one set of options for measuring, drawing and finding links. Callers add MeasureOnly, or
// NoDraw with a point; other differences could move the links away from where they are drawn.
TMarkupOptions DialogMarkupOptions() {
    TMarkupOptions o;
    o.ShadowColor = 0x808080;
    o.HoverColor = clNone;
    o.HoverFontColor = clNone;
    o.URLColor = 0xFF0000;
    o.Scale = 1.0;
    return o;
}

// "Editor.exe" gives "Editor". Without an Application object the title is empty.
std::string ApplicationTitleFromExe() {
    std::string name = ExtractFileName(Application ? Application->ExeName() : std::string());
    return ChangeFileExt(name, "");
}

// The main icon: a system icon, the caller's icon, or a blank or shield picture in the icon's place.
class TTaskDialogImage : public TGraphicControl {
public:
    TTaskDialogImage(TComponent* AOwner, TCustomKvxTaskDialog* Dialog)
        : TGraphicControl(AOwner), FDialog(Dialog) {}

protected:
    // Reads the dialog at each painting, so a changed icon needs no new control. The caller's own
    // icon goes before the Icon property. The size of 32 matches the bounds BuildDialog gives this
    // control.
    void Paint() override {
        TCustomKvxTaskDialog* d = FDialog;
        if (!d)
            return;
        TCanvas& c = *Canvas();
        if (!d->CustomIcon()->Empty()) {
            c.StretchDraw(TRect(0, 0, 32, 32), d->CustomIcon());
        } else if (d->Icon() == tiBlank) {
            c.Brush()->SetStyle(bsSolid);
            c.Brush()->SetColor(clWhite);
            c.FillRect(TRect(0, 0, 32, 32));
        } else if (d->Icon() == tiShield) {
            DrawIconEx(c.Handle(), 0, 0, LoadIcon(IDI_SHIELD), 32, 32);
        } else if (HICON icon = LoadIcon(kMainIcons[d->Icon()])) {
            DrawIconEx(c.Handle(), 0, 0, icon, 32, 32);
        }
    }

private:
    // Goes null when the dialog is freed, so a form still on screen paints nothing here and does
    // not read a freed object.
    TPersistentRef<TCustomKvxTaskDialog> FDialog;
};

} // namespace

void OpenHyperlink(const std::string& Url) {
    // The desktop's handler with the link as one argument; it refuses what is not a web or mail link.
    OpenLink(Url);
}

// ---- The component -------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TCustomKvxTaskDialog, plat::TComponent)

TCustomKvxTaskDialog::TCustomKvxTaskDialog(TComponent* AOwner) : TComponent(AOwner) {
    // The lists and the icon exist from the start, because building and painting the form use them
    // without a null check.
    FCustomIcon = std::make_unique<TIcon>();
    FCustomButtons = std::make_unique<TStringList>();
    FRadioButtons = std::make_unique<TStringList>();
    FInputItems = std::make_unique<TStringList>();
}

TCustomKvxTaskDialog::~TCustomKvxTaskDialog() = default;

std::string TCustomKvxTaskDialog::Version() const {
    return VersionText(PackVersion(1, 5, 0, 6));
}

// The two -1 values stand for no given position, which leaves the choice to DialogPosition.
int TCustomKvxTaskDialog::Execute() {
    return ShowEmulatedTaskDialog(this, -1, -1);
}

// MessageForm is set while the dialog shows. A text changed by a handler is therefore laid out at
// once, and one set beforehand is just stored for BuildDialog.
void TCustomKvxTaskDialog::TextChanged() {
    if (TKvxMessageForm* form = MessageForm)
        form->UpdateDialog();
}

// An unchanged text returns early, which spares a visible dialog a new layout. The three setters
// below work the same way.
void TCustomKvxTaskDialog::SetInstruction(const std::string& Value) {
    if (FInstruction == Value)
        return;
    FInstruction = Value;
    TextChanged();
}

void TCustomKvxTaskDialog::SetContent(const std::string& Value) {
    if (FContent == Value)
        return;
    FContent = Value;
    TextChanged();
}

void TCustomKvxTaskDialog::SetExpandedText(const std::string& Value) {
    if (FExpandedText == Value)
        return;
    FExpandedText = Value;
    TextChanged();
}

void TCustomKvxTaskDialog::SetFooter(const std::string& Value) {
    if (FFooter == Value)
        return;
    FFooter = Value;
    TextChanged();
}

// The control stays the caller's. The free notification lets Notification drop the pointer if the
// control is destroyed first.
void TCustomKvxTaskDialog::SetInputControl(TWinControl* Value) {
    if (FInputControl == Value)
        return;
    if (FInputControl)
        FInputControl->RemoveFreeNotification(this);
    FInputControl = Value;
    if (FInputControl)
        FInputControl->FreeNotification(this);
}

void TCustomKvxTaskDialog::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FInputControl && !(ComponentState() & csDestroying))
        FInputControl = nullptr;
}

// BuildDialog makes and fills its push buttons through this method and the SetButton methods
// below. Those act on a TButton and silently leave a control of another class alone.
TWinControl* TCustomKvxTaskDialog::CreateButton(TComponent* AOwner) {
    return new TButton(AOwner);
}

TWinControl* TCustomKvxTaskDialog::CreateRadioButton(TComponent* AOwner) {
    return new TRadioButton(AOwner);
}

// The caption is not set here; BuildDialog passes it to SetControlText afterwards. The font takes
// the form's font name but a fixed size of 8.
void TCustomKvxTaskDialog::InitRadioButton(TCustomForm* Form, TWinControl* Radio, TNotifyEvent OnClick,
                                           int Index) {
    Radio->SetName("Radio" + std::to_string(Index));
    Radio->SetParent(Form);
    Radio->Font()->SetName(Form->Canvas()->Font()->Name());
    Radio->Font()->SetSize(8);
    Radio->OnClick = std::move(OnClick);
}

void TCustomKvxTaskDialog::SetRadioChecked(TWinControl* Radio, bool Checked) {
    if (auto* r = dynamic_cast<TRadioButton*>(Radio))
        r->SetChecked(Checked);
}

void TCustomKvxTaskDialog::SetControlText(TWinControl* Control, const std::string& Text) {
    Control->SetCaption(Text);
}

void TCustomKvxTaskDialog::SetButtonCaption(TWinControl* Button, const std::string& Caption) {
    if (auto* b = dynamic_cast<TButton*>(Button))
        b->SetCaption(Caption);
}

void TCustomKvxTaskDialog::SetButtonCancel(TWinControl* Button, bool Cancel) {
    if (auto* b = dynamic_cast<TButton*>(Button))
        b->SetCancel(Cancel);
}

void TCustomKvxTaskDialog::SetButtonDefault(TWinControl* Button, bool Default) {
    if (auto* b = dynamic_cast<TButton*>(Button))
        b->SetDefault(Default);
}

void TCustomKvxTaskDialog::SetButtonModalResult(TWinControl* Button, int Result) {
    if (auto* b = dynamic_cast<TButton*>(Button))
        b->SetModalResult(Result);
}

// A control that is no TButton reports 0, which is no modal result.
int TCustomKvxTaskDialog::GetButtonModalResult(TWinControl* Button) {
    auto* b = dynamic_cast<TButton*>(Button);
    return b ? b->ModalResult() : 0;
}

namespace {

// What both dialog classes publish.
template <class D> void PublishDialogTexts(TPropertyBuilder<D>& props) {
    props.String("Title", &D::Title, &D::SetTitle);
    props.String("Instruction", &D::Instruction, &D::SetInstruction);
    props.String("Content", &D::Content, &D::SetContent);
    props.Enum("Icon", &D::Icon, &D::SetIcon, kTaskDialogIconNames, tiBlank);
    props.Object("CustomIcon", &D::CustomIcon, &D::SetCustomIcon);
    props.Set("CommonButtons", &D::CommonButtons, &D::SetCommonButtons, kCommonButtonNames,
              TCommonButtons(0));
    // Layouts always carry it, whatever its value.
    props.Integer("DefaultButton", &D::DefaultButton, &D::SetDefaultButton);
    props.Object("CustomButtons", &D::CustomButtons, &D::SetCustomButtons);
    props.Enum("DialogPosition", &D::DialogPosition, &D::SetDialogPosition, kTaskDialogPositionNames,
               dpScreenCenter);
    props.String("ExpandedText", &D::ExpandedText, &D::SetExpandedText);
    props.String("ExpandControlText", &D::ExpandControlText, &D::SetExpandControlText);
    props.String("CollapsControlText", &D::CollapsControlText, &D::SetCollapsControlText);
    props.String("Footer", &D::Footer, &D::SetFooter);
    props.Enum("FooterIcon", &D::FooterIcon, &D::SetFooterIcon, kTaskDialogFooterIconNames, tfiBlank);
    props.String("VerificationText", &D::VerificationText, &D::SetVerificationText);
    props.Boolean("ApplicationIsParent", &D::ApplicationIsParent, &D::SetApplicationIsParent, true);
    props.String("Version", &D::Version, &D::SetVersion);
    props.Event("OnDialogCreated", &D::OnDialogCreated);
    props.Event("OnDialogClose", &D::OnDialogClose);
    props.Event("OnDialogButtonClick", &D::OnDialogButtonClick);
    props.Event("OnDialogVerifyClick", &D::OnDialogVerifyClick);
}

} // namespace

PLAT_CLASS_INFO_CREATABLE(TKvxTaskDialog, TCustomKvxTaskDialog)

PLAT_PROPERTIES(TKvxTaskDialog) {
    using D = TKvxTaskDialog;
    PublishDialogTexts(props);
    props.Object("RadioButtons", &D::RadioButtons, &D::SetRadioButtons);
    props.Integer("DefaultRadioButton", &D::DefaultRadioButton, &D::SetDefaultRadioButton);
    props.Set("Options", &D::Options, &D::SetOptions, kTaskDialogOptionNames, TTaskDialogOptions(0));
    props.Enum("NonNativeDialog", &D::NonNativeDialog, &D::SetNonNativeDialog, kNonNativeDialogNames,
               nndAuto);
    props.Integer("NonNativeMinFormWidth", &D::NonNativeMinFormWidth, &D::SetNonNativeMinFormWidth, 350);
    props.Integer("ProgressBarMin", &D::ProgressBarMin, &D::SetProgressBarMin, 0);
    props.Integer("ProgressBarMax", &D::ProgressBarMax, &D::SetProgressBarMax, 100);
    props.Event("OnDialogRadioClick", &D::OnDialogRadioClick);
    props.Event("OnDialogHyperlinkClick", &D::OnDialogHyperlinkClick);
    props.Event("OnDialogTimer", &D::OnDialogTimer);
    props.Event("OnDialogProgress", &D::OnDialogProgress);
}

PLAT_CLASS_INFO_CREATABLE(TKvxInputTaskDialog, TCustomKvxTaskDialog)

PLAT_PROPERTIES(TKvxInputTaskDialog) {
    using D = TKvxInputTaskDialog;
    PublishDialogTexts(props);
    // The stream default is the value the constructor gives, so that an input type of none is stored.
    props.Enum("InputType", &D::InputType, &D::SetInputType, kInputTypeNames, itEdit);
    props.String("InputText", &D::InputText, &D::SetInputText);
    props.Object("InputItems", &D::InputItems, &D::SetInputItems);
    props.Component("InputControl", &D::InputControl, &D::SetInputControl);
    props.Event("OnDialogInputSetText", &D::OnDialogInputSetText);
    props.Event("OnDialogInputGetText", &D::OnDialogInputGetText);
}

namespace {
struct TKvxTaskDialogRegistrar {
    // Makes both classes known by name, so that a stored layout can create them.
    TKvxTaskDialogRegistrar() {
        RegisterClass(TKvxTaskDialog::StaticClass());
        RegisterClass(TKvxInputTaskDialog::StaticClass());
    }
} kvxTaskDialogRegistrar;
} // namespace

TKvxInputTaskDialog::TKvxInputTaskDialog(TComponent* AOwner) : TCustomKvxTaskDialog(AOwner) {
    // Replaces the whole option set, so cancelling is the one option switched on at first.
    SetOptions(OptionBit(doAllowDialogCancel));
    SetInputType(itEdit);
}

int TKvxInputTaskDialog::Execute() {
    return ShowEmulatedTaskDialog(this, -1, -1);
}

// ---- Showing -------------------------------------------------------------------------------------------

namespace {

TKvxMessageForm* CreateEmulatedDialogForm(TCustomKvxTaskDialog* Dialog) {
    TComponent* owner = Application;
    if (!Dialog->ApplicationIsParent()) {
        // Without the application as parent, the form that owns the dialog owns the message form
        // too. A dialog owned by something else, or by nothing, ends in the exception before a
        // form is created.
        owner = dynamic_cast<TCustomForm*>(Dialog->Owner());
        if (!owner)
            throw EInvalidCast("Invalid class typecast");
    }
    auto* form = NewForm<TKvxMessageForm>(owner);
    // Frees the form if BuildDialog throws; once it is built, Dismiss leaves it to the caller.
    ScopeGuard freeUnfinished([form] { form->Free(); });
    // A dialog that can be minimised needs a border and icons for it; the others get a plain
    // dialog border without caption icons.
    if (Dialog->HasOption(doAllowMinimize)) {
        form->SetBorderStyle(bsSingle);
        form->SetBorderIcons(biSystemMenu | biMinimize);
    } else {
        form->SetBorderStyle(bsDialog);
        form->SetBorderIcons(0);
    }
    form->SetKeyPreview(true);
    // Set before BuildDialog, which uses it as the lower limit of the width.
    form->MinFormWidth = Dialog->NonNativeMinFormWidth();
    form->BuildDialog(Dialog);
    freeUnfinished.Dismiss();
    return form;
}

} // namespace

// Writes the arguments into the dialog's own properties, so they are still there after the call.
int ExecuteMessage(TCustomKvxTaskDialog& Dialog, const std::string& Title, const std::string& Instruction,
                   TCommonButtons Buttons, TTaskDialogIcon Icon, const std::string& Content) {
    Dialog.SetCommonButtons(Buttons);
    Dialog.SetIcon(Icon);
    Dialog.SetTitle(Title);
    Dialog.SetInstruction(Instruction);
    Dialog.SetContent(Content);
    return Dialog.Execute();
}

int ShowEmulatedTaskDialog(TCustomKvxTaskDialog* Dialog, int X, int Y) {
    // Without a dialog the answer is -1, which matches none of the button results.
    if (!Dialog)
        return -1;
    // The handlers and timers that run while the form shows may free the dialog, or the owner form
    // together with the message form it owns: neither is touched once it went.
    TPersistentRef<TCustomKvxTaskDialog> dialog(Dialog);
    TPersistentRef<TKvxMessageForm> form(CreateEmulatedDialogForm(Dialog));
    // From here on the text setters of the dialog reach the visible form.
    Dialog->MessageForm = form;
    // Runs on each way out, exceptions included. It is declared after the two references, so these
    // are still alive when it asks them. The link from the dialog is cut before the form is freed.
    ScopeGuard done([&dialog, &form] {
        if (TCustomKvxTaskDialog* d = dialog)
            d->MessageForm = nullptr;
        if (TKvxMessageForm* f = form)
            f->Free();
    });
    // The handler runs before the form shows and may free the dialog or the form; the answer is
    // then the same as for Cancel.
    if (Dialog->OnDialogCreated) {
        Dialog->OnDialogCreated(Dialog);
        if (!dialog || !form)
            return mrCancel;
        if (TProgressBar* bar = form->ProgressBar(); bar && Dialog->HasOption(doProgressBar)) {
            bar->SetMin(Dialog->ProgressBarMin());
            bar->SetMax(Dialog->ProgressBarMax());
        }
    }
    form->SetColor(clWhite);
    // A coordinate of 0 or more is taken as given, and a negative one keeps what BuildDialog set.
    if (X >= 0)
        form->SetLeft(X);
    if (Y >= 0)
        form->SetTop(Y);
    // Centring over the owner applies when neither coordinate was given. With an owner at left 100
    // and 800 wide, a form 400 wide starts at 100 + 400 / 2 = 300. An owner that is no form leaves
    // the dialog where BuildDialog put it.
    if (X < 0 && Y < 0 && Dialog->DialogPosition() == dpOwnerFormCenter) {
        if (auto* owner = dynamic_cast<TCustomForm*>(Dialog->Owner())) {
            TRect r = owner->BoundsRect();
            form->SetBounds(r.Left + (r.Width() - form->Width()) / 2,
                            r.Top + (r.Height() - form->Height()) / 2, form->Width(), form->Height());
        }
    }
    return ModalRun(form, dialog);
}

// ---- The form ------------------------------------------------------------------------------------------

PLAT_CLASS_INFO(TKvxMessageForm, plat::TForm)

TKvxMessageForm::TKvxMessageForm(TComponent* AOwner) : TForm(AOwner) {
    // The system's message-box font; this desktop uses its menu font for it.
    if (Screen)
        Font()->Assign(Screen->MenuFont());
    else
        Font()->SetName("Tahoma");
    Font()->SetColor(clWindowText);
    SetColor(clWhite);
    // The place comes from the SetBounds calls in BuildDialog and ShowEmulatedTaskDialog and not
    // from an automatic position.
    SetPosition(poDesigned);
    // Texts are measured on the canvas of this small bitmap, which works before the form has a
    // window and leaves the canvas used for painting undisturbed.
    FMeasure = std::make_unique<TBitmap>();
    FMeasure->SetSize(1, 1);
    // A value not below the client height means no band, because Paint compares the two.
    FBandTop = Height();
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

TKvxMessageForm::~TKvxMessageForm() = default;

void TKvxMessageForm::BeforeDestruction() {
    // Children go with their parent: the caller's control must leave before this form takes it along.
    GiveBackInputControl();
    TForm::BeforeDestruction();
}

// Takes the borrowed control off the form. DoClose and BeforeDestruction both call it, and the
// second call finds another parent and returns.
void TKvxMessageForm::GiveBackInputControl() {
    TWinControl* control = FCustomInput;
    if (!control || control->Parent() != this)
        return;
    control->Hide();
    TWinControl* home = FOldParent;
    // A former parent that is being destroyed is not used; the control is then left without a
    // parent.
    control->SetParent(home && !(home->ComponentState() & csDestroying) ? home : nullptr);
}

// Turns dialog units into pixels for the current font. If the 52 letters measure 364 by 13, a
// character is 7 wide, which gives margins of 14 and 13, spacings of 18 and 16, a button height of
// 23 and 7 between buttons. Layout and painting use these fields, so this runs first in
// BuildDialog, ArrangeControls and UpdateDialog.
void TKvxMessageForm::ComputeMetrics() {
    TCanvas& c = *FMeasure->Canvas();
    c.Font()->Assign(Font());
    TSize extent = c.TextExtent(kAveCharText);
    int width = extent.cx / 52, height = extent.cy;
    FHorzMargin = MulDiv(8, width, 4);
    FVertMargin = MulDiv(8, height, 8);
    FHorzSpacing = MulDiv(10, width, 4);
    FVertSpacing = MulDiv(10, height, 8);
    FButtonHeight = MulDiv(14, height, 8);
    FButtonSpacing = MulDiv(4, width, 4);
}

// Width goes in as the wrapping width, where 0 stands for 1000, and comes out as the width used.
// An empty text sets both values to 0, so callers must set Width again before another call.
void TKvxMessageForm::MeasureText(const std::string& Text, int& Height, int& Width) {
    if (Text.empty()) {
        Height = 0;
        Width = 0;
        return;
    }
    TCanvas& c = *FMeasure->Canvas();
    c.Font()->Assign(Font());
    TRect r(0, 0, Width == 0 ? 1000 : Width, 100);
    c.TextRect(r, Text, DT_CALCRECT | kDialogTextFormat);
    Height = r.Height();
    Width = r.Width();
}

// For captions on one line. Unlike MeasureText it lets "&" mark an accelerator, so that character
// adds no width. An empty text measures 0.
int TKvxMessageForm::MeasureSingleLine(const std::string& Text) {
    TCanvas& c = *FMeasure->Canvas();
    c.Font()->Assign(Font());
    TRect r(0, 0, 1000, 100);
    c.TextRect(r, Text.empty() ? std::string(" ") : Text, DT_CALCRECT | DT_SINGLELINE);
    return Text.empty() ? 0 : r.Width();
}

// Finds the size of a text the way DrawDialogText would draw it, so both must treat line breaks
// and fonts alike. In the markup case Width is the longest line, which may be wider than Rect;
// ArrangeControls widens the form for that.
void TKvxMessageForm::MeasureDialogText(const std::string& Text, bool Markup, const TRect& Rect, int& Width,
                                        int& Height) {
    if (Markup) {
        TCanvas& c = *FMeasure->Canvas();
        c.Font()->Assign(Font());
        TMarkupOptions o = DialogMarkupOptions();
        o.MeasureOnly = true;
        TMarkupResult result;
        DrawMarkupText(c, MarkupBreaks(Text), Rect, o, result);
        Width = result.MaxLineWidth;
        Height = result.TotalHeight;
    } else {
        Width = Rect.Width();
        MeasureText(PlainBreaks(Text), Height, Width);
    }
}

// Draws on a clear background, so that white and band colour show through behind the text.
void TKvxMessageForm::DrawDialogText(const std::string& Text, bool Markup, const TRect& Rect) {
    TCanvas& c = *Canvas();
    c.Font()->Assign(Font());
    c.Brush()->SetStyle(bsClear);
    if (Markup) {
        DrawMarkupText(c, MarkupBreaks(Text), Rect, DialogMarkupOptions());
    } else {
        TRect r = Rect;
        c.TextRect(r, PlainBreaks(Text), kDialogTextFormat);
    }
}

// Makes the controls once, from top to bottom, and collects the widths they need. The vertical
// places given here are provisional: after the client width is set, ArrangeControls works out the
// final ones. The texts can change later through UpdateDialog, which reuses these controls.
void TKvxMessageForm::BuildDialog(TCustomKvxTaskDialog* Dialog) {
    FDialog = Dialog;
    // Nothing of the dialog is left to answer to: the form ends as the Cancel button would end it.
    FDialog.OnFreed = [this] { SetModalResult(mrCancel); };
    const TCommonButtons common = Dialog->CommonButtons();
    const bool commandLinks = Dialog->HasOption(doCommandLinks) || Dialog->HasOption(doCommandLinksNoIcon);
    const bool linkIcons = !Dialog->HasOption(doCommandLinksNoIcon);
    const bool allowCancel = Dialog->HasOption(doAllowDialogCancel);
    const int defaultButton = Dialog->DefaultButton();
    TCanvas& measure = *FMeasure->Canvas();
    ComputeMetrics();

    // Caption.
    SetCaption(Dialog->Title().empty() ? ApplicationTitleFromExe() : Dialog->Title());
    // The form has to be wide enough for its caption; minWidth grows further as links, radio
    // buttons and the verification box are made.
    int minWidth = Caption().empty() ? 0 : MeasureSingleLine(Caption()) + 50;

    // Default and cancel kinds.
    auto has = [common](TCommonButton b) { return (common & CommonButtonBit(b)) != 0; };
    // Starting values for the cases below that do not set them.
    int defaultKind = cbOK; // -1: none
    int cancelKind = cbOK;
    // The cases 1, 2, 6 and 7 are results from kCommonButtons, 0 lets the dialog choose, and -1
    // asks for no default at all. With Yes and No shown and a value of 0, Yes becomes the default
    // and No the cancel button.
    switch (defaultButton) {
    case -1:
        defaultKind = -1;
        break;
    case 0:
        defaultKind = has(cbOK) ? cbOK : has(cbYes) ? cbYes : cbRetry;
        cancelKind = has(cbCancel) ? cbCancel : has(cbNo) ? cbNo : cbOK;
        break;
    case 1:
        defaultKind = has(cbOK) ? cbOK : cbYes;
        break;
    case 2:
        defaultKind = has(cbCancel) ? cbCancel : cbNo;
        break;
    case 6:
        if (has(cbYes))
            defaultKind = cbYes;
        break;
    case 7:
        if (has(cbNo))
            defaultKind = cbNo;
        break;
    default:
        break;
    }

    // Common buttons.
    int commonRow = 0;
    // Makes one common button and adds its width to the row. Captions are measured once per
    // process and kind, then kept in gCommonButtonWidths.
    auto addCommon = [&](TCommonButton kind, int padding, bool forceDefault) {
        const TCommonButtonInfo& info = kCommonButtons[kind];
        if (gCommonButtonWidths[kind] == 0)
            gCommonButtonWidths[kind] = MeasureSingleLine(info.Caption) + padding;
        TWinControl* button = Dialog->CreateButton(this);
        FCommonButtons.push_back(button);
        button->SetName(info.Name);
        button->SetParent(this);
        Dialog->SetButtonCaption(button, info.Caption);
        Dialog->SetButtonModalResult(button, info.Result);
        // When cancelling is allowed, the Cancel button answers Esc, and so does the kind chosen
        // above. In a Yes and No dialog with DefaultButton 0 that is No.
        if (allowCancel && (info.Result == 2 || kind == cancelKind))
            Dialog->SetButtonCancel(button, true);
        if (forceDefault || (defaultButton != -1 && kind == defaultKind)) {
            Dialog->SetButtonDefault(button, true);
            // The default button moves to the front of the tab order.
            button->SetTabOrder(0);
        }
        button->SetWidth(std::max(60, gCommonButtonWidths[kind]));
        button->SetHeight(FButtonHeight);
        commonRow += button->Width() + FButtonSpacing;
        // With DefaultButton -1 the buttons are left out of the tab order.
        button->SetTabStop(defaultButton != -1);
    };
    // Goes through the kinds in enum order, which ArrangeControls later keeps from left to right.
    for (int k = cbOK; k <= cbClose; ++k)
        if (has(static_cast<TCommonButton>(k)))
            addCommon(static_cast<TCommonButton>(k), 16, false);

    // Custom buttons or command links.
    int customRow = 0;
    TStrings* customs = Dialog->CustomButtons();
    // Command links stand below each other with a heading and a smaller text; ordinary custom
    // buttons share the row of the common ones. Both kinds go into FCustomButtons and count their
    // results from 100.
    if (commandLinks) {
        TFont heading, text;
        heading.Assign(Font());
        heading.SetSize(11);
        heading.SetStyle(fsBold);
        text.Assign(Font());
        int linkWidth = 0;
        for (int i = 0; i < customs->Count(); ++i) {
            std::string caption = customs->Get(i);
            int h = 0, w = 0;
            MeasureCommandLinkText(measure, caption, &heading, true, h, w, 0, &text);
            // Grows over the loop, so it ends as the width of the widest link. The width given to
            // a single link here is provisional, as ArrangeControls stretches the links to the
            // margin.
            linkWidth = std::max(linkWidth, w + 26);
            // Links with arrows leave room for the icon column of 32 and its spacing on the left.
            minWidth = std::max(minWidth, linkIcons ? 2 * FHorzMargin + linkWidth + FHorzSpacing + 32
                                                    : linkWidth + FHorzMargin);
            auto* link = new TTaskDialogButton(this);
            link->SetName("Button" + std::to_string(i));
            link->SetParent(this);
            link->SetCaption(caption);
            text.SetColor(kInstructionColor);
            heading.SetColor(kInstructionColor);
            link->Font()->Assign(&text);
            link->SetHeadingFont(&heading);
            // The place in the list decides the result: the third link ends the dialog with 102.
            link->ModalResult = 100 + i;
            link->BorderColorHot = kLinkBorderColor;
            link->BorderColorDown = kLinkBorderColor;
            link->SetWidth(std::max(60, linkWidth));
            link->FocusOnHover = defaultButton != -1;
            measure.Font()->Assign(&text);
            // Tall enough for the measured text, for an ordinary button, and for one text line
            // with 20 pixels around it.
            link->SetHeight(std::max(h, std::max(FButtonHeight, measure.TextHeight("gh") + 20)));
            if (linkIcons) {
                TBitmap b;
                LoadTaskDialogPicture(b, "TD_ARW");
                link->SetPicture(&b);
                LoadTaskDialogPicture(b, "TD_ARWHOT");
                link->SetPictureHot(&b);
                LoadTaskDialogPicture(b, "TD_ARWDOWN");
                link->SetPictureDown(&b);
                LoadTaskDialogPicture(b, "TD_ARWDIS");
                link->SetPictureDisabled(&b);
            }
            link->SetTabStop(defaultButton != -1);
            link->OnClick = [this](TObject* s) { CommandLinkClick(s); };
            FCustomButtons.push_back(link);
        }
    } else {
        for (int i = 0; i < customs->Count(); ++i) {
            std::string caption = customs->Get(i);
            int width = MeasureSingleLine(caption) + 16;
            TWinControl* button = Dialog->CreateButton(this);
            button->SetName("Button" + std::to_string(i));
            button->SetParent(this);
            Dialog->SetButtonCaption(button, caption);
            Dialog->SetButtonModalResult(button, 100 + i);
            // DefaultButton names a custom button by its result, so 101 is the second one.
            if (100 + i == defaultButton)
                Dialog->SetButtonDefault(button, true);
            button->SetWidth(std::max(60, width));
            button->SetHeight(FButtonHeight);
            // The modal result ends the dialog, while this handler reports the click to
            // OnDialogButtonClick.
            button->OnClick = [this](TObject* s) { CommandLinkClick(s); };
            customRow += button->Width() + FButtonSpacing;
            button->SetTabStop(defaultButton != -1);
            FCustomButtons.push_back(button);
        }
    }

    // A dialog always has a way out: one OK button.
    if (FCommonButtons.empty() && FCustomButtons.empty())
        addCommon(cbOK, 8, true);

    // Instruction.
    const int iconId = kMainIcons[Dialog->Icon()];
    // Decides whether the icon column exists. The instruction and command links move right by its
    // 32 pixels and the spacing when it does.
    const bool hasIcon = iconId != 0 || !Dialog->CustomIcon()->Empty();
    TFont instrFont;
    instrFont.Assign(Font());
    instrFont.SetSize(11);
    instrFont.SetStyle(fsBold);
    // The instruction wraps at half the screen width, or at 960 when there is no screen object.
    TRect instrRect(0, 0, Screen ? Screen->Width() / 2 : 960, 0);
    measure.Font()->Assign(&instrFont);
    // An empty instruction has no width but keeps the height of one line, because radio buttons
    // and the verification box take their height from this rectangle.
    if (!Dialog->Instruction().empty())
        measure.TextRect(instrRect, Dialog->Instruction(), DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    else
        instrRect = TRect(0, 0, 0, measure.TextHeight("gh"));
    int headerWidth = instrRect.Width();
    if (hasIcon)
        headerWidth = instrRect.Width() + FHorzSpacing + 32;

    if (hasIcon) {
        auto* image = new TTaskDialogImage(this, Dialog);
        image->SetName("Image");
        image->SetParent(this);
        image->SetBounds(FHorzMargin, FVertMargin, 32, 32);
        FImage = image;
    }

    // Made even for an empty instruction. ArrangeControls hides it then, and a text set while the
    // dialog shows can still appear in it.
    FInstr = new TLabel(this);
    FInstr->SetName("Instr");
    FInstr->SetParent(this);
    FInstr->SetAutoSize(false);
    FInstr->SetWordWrap(true);
    // The text was measured with DT_NOPREFIX, so an ampersand has to be drawn as it is as well.
    FInstr->SetShowAccelChar(false);
    FInstr->SetTransparent(true);
    FInstr->Font()->Assign(&instrFont);
    FInstr->Font()->SetColor(kInstructionColor);
    FInstr->SetCaption(Dialog->Instruction());
    int instrLeft = hasIcon ? FHorzMargin + FHorzSpacing + 32 : FHorzMargin;
    FInstr->SetBounds(instrLeft, FVertMargin, instrRect.Width(), instrRect.Height());
    int y = FVertMargin + FInstr->Height() + FVertSpacing;
    // Radio buttons, and command links beside an icon, line up with the instruction from this
    // value.
    FContentLeft = instrLeft;

    // One timer ticks ten times a second for both OnDialogTimer and OnDialogProgress.
    if (Dialog->HasOption(doTimer)) {
        FTimer = new TTimer(this);
        FTimer->SetInterval(100);
        FTimer->OnTimer = [this](TObject* s) { TimerTick(s); };
    }
    if (Dialog->HasOption(doProgressBar)) {
        FProgressBar = new TProgressBar(this);
        FProgressBar->SetName("ProgressBar");
        FProgressBar->SetParent(this);
        FProgressBar->SetBounds(FHorzMargin, y, std::max(0, ClientWidth() - 2 * FHorzMargin), 12);
        // The bar keeps its own range until the dialog is created with a handler for that (see
        // ShowEmulatedTaskDialog), as a native dialog would.
        FProgressBar->SetPosition(0);
        // The bar needs ticks even without doTimer; a timer made above is shared, so a tick is not
        // handled twice.
        if (!FTimer) {
            FTimer = new TTimer(this);
            FTimer->SetInterval(100);
            FTimer->OnTimer = [this](TObject* s) { TimerTick(s); };
        }
    }

    // Radio buttons.
    TStrings* radios = Dialog->RadioButtons();
    if (radios->Count() > 0) {
        const bool noDefault = Dialog->HasOption(doNoDefaultRadioButton);
        Dialog->RadioButtonResult = noDefault ? 0 : Dialog->DefaultRadioButton();
        for (int i = 0; i < radios->Count(); ++i) {
            TWinControl* radio = Dialog->CreateRadioButton(this);
            FRadioButtons.push_back(radio);
            Dialog->InitRadioButton(
                this, radio, [this](TObject* s) { RadioClick(s); }, i);
            radio->SetParentColor(true);
            // Indented by one margin from the instruction. ArrangeControls keeps this left edge
            // and changes the top and the width.
            int left = FContentLeft + FHorzMargin;
            radio->SetBounds(left, y, std::max(0, Width() - left - 4), instrRect.Height());
            minWidth = std::max(minWidth, left + MeasureSingleLine(radios->Get(i)) + FHorzMargin + 20);
            Dialog->SetControlText(radio, radios->Get(i));
            // Radio buttons are numbered from 200. A DefaultRadioButton of 201 checks the second
            // one, a value below 1 checks the first, and doNoDefaultRadioButton leaves them all
            // clear.
            bool checked = false;
            if (!noDefault)
                checked = Dialog->DefaultRadioButton() < 1 ? i == 0 : 200 + i == Dialog->DefaultRadioButton();
            Dialog->SetRadioChecked(radio, checked);
        }
    }

    // Expanded text and its button.
    if (!Dialog->ExpandedText().empty()) {
        // A first measuring with the right edge at 300, made for the width of the form.
        // ArrangeControls measures again once the real width is known.
        MeasureDialogText(Dialog->ExpandedText(), Dialog->HasOption(doHyperlinks),
                          TRect(FHorzMargin, y, 300, y + 26), FExpandedWidth, FExpandedHeight);
        FExpandButton = new TTaskDialogButton(this);
        FExpandButton->SetName("ExpandButton");
        FExpandButton->SetParent(this);
        // With no modal result a click on this button does not end the dialog.
        FExpandButton->ModalResult = 0;
        FExpandButton->SetBounds(0, 0, 19, 19);
        FExpandButton->SetTabStop(true);
        FExpandButton->OnClick = [this](TObject*) { ToggleExpanded(); };
        TBitmap b;
        LoadTaskDialogPicture(b, "TD_COLP");
        FExpandButton->SetPicture(&b);
        LoadTaskDialogPicture(b, "TD_COLPHOT");
        FExpandButton->SetPictureHot(&b);
        LoadTaskDialogPicture(b, "TD_COLPDOWN");
        FExpandButton->SetPictureDown(&b);
    }

    // Verification box.
    int verificationWidth = 0;
    if (!Dialog->VerificationText().empty()) {
        FVerification = new TCheckBox(this);
        FVerification->SetName("Verification");
        FVerification->SetParent(this);
        FVerification->SetCaption(Dialog->VerificationText());
        // The width is kept by ArrangeControls, so it has to hold box and caption from the start.
        int captionWidth = MeasureSingleLine(Dialog->VerificationText()) + 20; // the box beside the caption
        FVerification->SetBounds(FHorzMargin, y, captionWidth, instrRect.Height());
        FVerification->SetColor(kBandColor);
        FVerification->SetChecked(Dialog->HasOption(doVerifyChecked));
        // What is reported is what the box shows, also when it is never clicked.
        Dialog->VerifyResult = FVerification->Checked();
        FVerification->OnClick = [this](TObject* s) { VerificationClick(s); };
        FVerification->SetTabStop(true);
        verificationWidth = 2 * FVertSpacing + captionWidth;
        minWidth = std::max(minWidth, FHorzMargin + captionWidth);
    }

    // Footer.
    if (!Dialog->Footer().empty()) {
        // The footer is read as markup whether or not doHyperlinks is set. This size serves the
        // width calculation and is measured again in ArrangeControls.
        MeasureDialogText(Dialog->Footer(), true, TRect(FHorzMargin, y, 300, y + 26), FFooterWidth,
                          FFooterHeight);
        FFooterIconId = kFooterIcons[Dialog->FooterIcon()];
        if (FFooterIconId != 0) {
            auto* marker = new TGraphicControl(this);
            marker->SetName("FooterImage");
            // The marker stays invisible; Paint draws the icon itself. Its existence tells
            // ArrangeControls, Paint and AnchorAt to leave 20 pixels for the icon.
            marker->SetVisible(false);
            marker->SetParent(this);
            marker->SetBounds(FHorzMargin, y, 16, 16);
            FFooterImage = marker;
        }
    }

    int rowWidth = commonRow + customRow + verificationWidth;
    // Counts the wider of the two labels, so the dialog keeps its width when it is expanded or
    // collapsed.
    if (FExpandButton)
        rowWidth += std::max(MeasureSingleLine(Dialog->CollapsControlText()),
                             MeasureSingleLine(Dialog->ExpandControlText())) +
                    FExpandButton->Width() + 2 * FHorzSpacing;

    if (Dialog->Content().empty())
        y -= 20;

    // Input control.
    const int inputLeft = instrLeft;
    const int inputWidth = std::max(0, ClientWidth() - inputLeft);
    // Fills at most one of the input fields. ArrangeControls takes the one that is not null, and
    // DoShow and ReadBackInput choose by the same InputType.
    switch (Dialog->InputType()) {
    case itEdit:
        FEdit = new TEdit(this);
        FEdit->SetParent(this);
        FEdit->SetTabStop(true);
        FEdit->SetTextProp(Dialog->InputText());
        FEdit->SetBounds(inputLeft, y + 20, inputWidth, 20);
        break;
    case itMemo:
        FMemo = new TMemo(this);
        FMemo->SetParent(this);
        FMemo->SetTabStop(true);
        // Enter goes to the default button and does not start a new line in the memo.
        FMemo->SetWantReturns(false);
        FMemo->SetTextProp(Dialog->InputText());
        FMemo->SetBounds(inputLeft, y + 20, inputWidth, 60);
        break;
    case itComboEdit:
    case itComboList:
        FCombo = new TComboBox(this);
        FCombo->SetParent(this);
        FCombo->SetTabStop(true);
        FCombo->Items()->Assign(Dialog->InputItems());
        if (Dialog->InputType() == itComboList) {
            FCombo->SetStyle(csDropDownList);
            // A text that is not among the items gives -1, and the list starts without a choice.
            FCombo->SetItemIndex(FCombo->Items()->IndexOf(Dialog->InputText()));
        } else {
            FCombo->SetTextProp(Dialog->InputText());
        }
        FCombo->SetBounds(inputLeft, y + 20, inputWidth, 20);
        break;
    case itDate:
        FDatePicker = new TDateTimePicker(this);
        FDatePicker->SetParent(this);
        FDatePicker->SetTabStop(true);
        FDatePicker->SetBounds(inputLeft, y + 20, FDatePicker->Width(), FDatePicker->Height());
        break;
    case itCustom:
        if (TWinControl* control = Dialog->InputControl()) {
            // The control is borrowed. Its parent is remembered before the form takes it over, so
            // that GiveBackInputControl can return it.
            FCustomInput = control;
            FOldParent = control->Parent();
            control->SetParent(this);
            control->SetBounds(inputLeft, y + 20, control->Width(), control->Height());
            control->Show();
            // A handler puts the text into the control in its own way; without one the text
            // becomes the control's caption.
            if (Dialog->OnDialogInputSetText)
                Dialog->OnDialogInputSetText(Dialog, Dialog->InputText());
            else
                control->SetCaption(Dialog->InputText());
        }
        break;
    case itNone:
        break;
    }

    // Width: what the rows, header and footer need, within the screen.
    int width = std::max({rowWidth, headerWidth, FFooterWidth}) + 2 * FHorzMargin;
    width = std::max(width, 2 * FHorzMargin + FExpandedWidth);
    width = std::max(width, minWidth);
    width = std::max(width, MinFormWidth);
    if (Screen)
        width = std::min(width, Screen->Width() - 2 * GetSystemMetrics(SM_CYEDGE));
    SetClientWidth(width);

    if (Dialog->InputType() == itCustom && Dialog->InputControl()) {
        // The caller's control is narrowed when it would reach past the client area, but it is not
        // widened.
        TWinControl* control = Dialog->InputControl();
        if (control->Width() > ClientWidth() - inputLeft)
            control->SetWidth(ClientWidth() - inputLeft);
    } else if (FEdit || FMemo || FCombo) {
        TWinControl* input = FEdit   ? static_cast<TWinControl*>(FEdit)
                             : FMemo ? static_cast<TWinControl*>(FMemo)
                                     : FCombo;
        // The initial client width was a guess; an input spans to the right margin.
        input->SetWidth(std::max(0, ClientWidth() - inputLeft - FHorzMargin));
    }
    if (FProgressBar)
        FProgressBar->SetWidth(ClientWidth() - 2 * FHorzMargin);

    // The client width has to be final here, since the wrapping of the texts and so their heights
    // depend on it.
    ArrangeControls();
    // Set directly, so that SetExpanded(false) sees a change, puts in the other pictures and lays
    // out the collapsed dialog.
    FExpanded = true;
    if (FExpandButton)
        SetExpanded(Dialog->HasOption(doExpandedDefault));

    // Centred on the screen with the final size; ShowEmulatedTaskDialog may move the form
    // afterwards.
    if (Screen)
        SetBounds(Screen->Width() / 2 - Width() / 2, Screen->Height() / 2 - Height() / 2, Width(), Height());
}

// Worked out from the icon, the instruction label and FContentHeight, so it is right after
// ArrangeControls has placed and measured them. Paint and AnchorAt both use it, which keeps links
// where they are drawn.
TRect TKvxMessageForm::ContentRect() const {
    int left = FImage ? FImage->BoundsRect().Right + FHorzSpacing : FHorzMargin;
    int top = !FInstr || FInstr->Caption().empty() ? FVertMargin : FInstr->BoundsRect().Bottom + FVertSpacing;
    return TRect(left, top, ClientWidth() - FHorzMargin, top + FContentHeight);
}

// Shares the left and right edge of the content. FExpandedTop is set while the text is expanded,
// so callers test FExpanded before using this.
TRect TKvxMessageForm::ExpandedTextRect() const {
    TRect r = ContentRect();
    return TRect(r.Left, FExpandedTop, r.Right, FExpandedTop + FExpandedHeight);
}

// Counted from the bottom edge: with a client height of 300 and a footer 26 high, it starts at 300
// - 26 - 10 = 264.
TRect TKvxMessageForm::FooterRect() const {
    return TRect(FHorzMargin, ClientHeight() - FFooterHeight - 10, ClientWidth() - FHorzMargin,
                 ClientHeight());
}

// Lays the dialog out from scratch, with y as the top of the next row. The order of the blocks is
// the order on screen: instruction, content, input, progress bar, radio buttons, expanded text,
// links or buttons, footer. It may widen the form and sets its height at the end.
void TKvxMessageForm::ArrangeControls() {
    TCustomKvxTaskDialog* d = FDialog;
    if (!d)
        return;
    ComputeMetrics();
    const bool markup = d->HasOption(doHyperlinks);
    const bool commandLinks = d->HasOption(doCommandLinks) || d->HasOption(doCommandLinksNoIcon);
    const bool hasCaption = !FInstr->Caption().empty();

    int y = FVertMargin;
    if (hasCaption)
        y += FInstr->Height() + FVertSpacing;
    // The label exists even without a text, so it has to be hidden when empty and shown again once
    // a text arrives.
    FInstr->SetVisible(hasCaption);

    TWinControl* input = FEdit                        ? static_cast<TWinControl*>(FEdit)
                         : FMemo                      ? static_cast<TWinControl*>(FMemo)
                         : FCombo                     ? static_cast<TWinControl*>(FCombo)
                         : FDatePicker                ? static_cast<TWinControl*>(FDatePicker)
                         : d->InputType() == itCustom ? d->InputControl()
                                                      : nullptr;
    if (!d->Content().empty()) {
        // Just the left and right edges are used; top and bottom still rest on the height of the
        // previous layout and are replaced.
        TRect r = ContentRect();
        r.Top = y;
        r.Bottom = y + 26;
        MeasureDialogText(d->Content(), markup, r, FContentWidth, FContentHeight);
        // Markup can hold a line that does not wrap. With a column of 300 and a line of 340 the
        // client area grows by 40.
        if (r.Width() < FContentWidth)
            SetClientWidth(ClientWidth() + FContentWidth - r.Width());
        int h = FContentHeight;
        // Without an instruction the content stands beside the icon, and the next row must not
        // start before the icon ends.
        if (!hasCaption && FImage)
            h = std::max(h, FImage->Height());
        y += h + FVertSpacing;
        if (input)
            input->SetTop(y - 10);
    } else {
        FContentWidth = FContentHeight = 0;
        if (FRadioButtons.empty() && !commandLinks)
            y += FVertSpacing;
        if (!hasCaption && FImage)
            y += FVertSpacing + FVertMargin;
    }

    // Adds the room the input takes. Below a content text an edit starts at y - 10 and is 20 high,
    // so it ends at y + 10, and the next row follows at y + 30. A custom control adds its own
    // height and 10.
    switch (d->InputType()) {
    case itEdit:
    case itComboEdit:
    case itComboList:
    case itDate:
        y += 30;
        break;
    case itMemo:
        y += 70;
        break;
    case itCustom:
        y += d->InputControl() ? d->InputControl()->Height() + 10 : 30;
        break;
    case itNone:
        break;
    }

    if (FProgressBar) {
        // The bar starts at the left margin, so it has to stay clear of the icon above it.
        if (FImage)
            y = std::max(y, FImage->BoundsRect().Bottom + 3);
        FProgressBar->SetTop(y);
        y += FProgressBar->Height() + FVertSpacing;
    }

    for (TWinControl* radio : FRadioButtons) {
        radio->SetBounds(radio->Left(), y, std::max(0, ClientWidth() - radio->Left() - FHorzMargin),
                         radio->Height());
        y += radio->Height() + 4;
    }
    // The last radio button added a gap of 4; this turns it into the normal spacing.
    if (!FRadioButtons.empty())
        y += FVertSpacing - 4;

    // The text is measured again at the present width, because the form may have changed since the
    // last layout. Collapsed, it takes no room.
    if (FExpandButton && FExpanded) {
        TRect r = ContentRect();
        r.Top = y;
        r.Bottom = y + 26;
        MeasureDialogText(d->ExpandedText(), markup, r, FExpandedWidth, FExpandedHeight);
        FExpandedTop = y;
        y += FExpandedHeight + FVertSpacing;
    }

    // 0 means no band until a row below claims one; Paint draws it for values above 0 and below
    // the client height.
    FBandTop = 0;
    int customRow = 0;
    // Links are stacked with 2 pixels between them and stretch to the right margin. The band then
    // starts under the last one.
    if (commandLinks) {
        for (TWinControl* link : FCustomButtons) {
            int left = FImage ? FContentLeft : link->Left();
            link->SetBounds(left, y, std::max(0, ClientWidth() - left - FHorzMargin), link->Height());
            y += link->Height() + 2;
        }
        FBandTop = y;
        y += FVertSpacing;
    } else {
        for (TWinControl* b : FCustomButtons)
            customRow += b->Width();
        // Gaps lie between the buttons, so three buttons have two.
        if (!FCustomButtons.empty())
            customRow += (static_cast<int>(FCustomButtons.size()) - 1) * FButtonSpacing;
    }

    // Starts one gap below zero to cancel the one the loop adds too much: two buttons of 60 with a
    // gap of 7 give -7 + 67 + 67 = 127.
    int commonRow = -FButtonSpacing;
    for (TWinControl* b : FCommonButtons)
        commonRow += b->Width() + FButtonSpacing;
    int verificationWidth = FVerification ? 2 * FVertSpacing + FVerification->Width() : 0;
    (void)verificationWidth;
    // Left edge of the first button, chosen so that the row ends near the right margin. The custom
    // buttons come first and the common ones follow.
    int x = ClientWidth() - customRow - commonRow - FHorzSpacing - 4;
    int h = 0;
    // From here bottom tracks the height the form needs, while y moves on to the top of the
    // footer.
    int bottom = y;

    // Stands at the left end of the button row; Paint writes its label beside it.
    if (FExpandButton) {
        FExpandButton->SetBounds(FVertMargin, y, FExpandButton->Width(), FExpandButton->Height());
        h = std::max(h, FExpandButton->Height());
    }
    // Goes under the expand button when there is one, because h holds just that button's height at
    // this point.
    if (FVerification)
        FVerification->SetBounds(FVertMargin + 3, y + h, FVerification->Width(), FVerification->Height());

    bool anyButton = false;
    // Moves x on by one button and a gap and remembers the tallest control of the row.
    auto place = [&](TWinControl* b) {
        b->SetBounds(x, y, b->Width(), b->Height());
        x += b->Width() + FButtonSpacing;
        h = std::max(h, b->Height());
        anyButton = true;
    };
    if (!commandLinks)
        for (TWinControl* b : FCustomButtons)
            place(b);
    for (TWinControl* b : FCommonButtons)
        place(b);
    // A row of push buttons is what the band is for, so it replaces the start set under the
    // command links.
    if (anyButton)
        FBandTop = y;

    // The verification box may reach lower than the buttons beside it, so the taller of the two
    // decides how far the row goes.
    if (FVerification) {
        bottom += std::max(h, FVerification->Height() + FVertSpacing);
        y += std::max(h + FVertSpacing, FVerification->Height() + FVertSpacing);
    } else {
        bottom += h;
        if (h > 0)
            y += h + FVertSpacing;
    }

    if (!d->Footer().empty()) {
        // The text starts 20 pixels further right when a footer icon is there, as it does in Paint
        // and AnchorAt.
        TRect r(FFooterImage ? FHorzMargin + 20 : FHorzMargin, y, Width() - FHorzMargin, y + 100);
        MeasureDialogText(d->Footer(), true, r, FFooterWidth, FFooterHeight);
        if (FFooterImage)
            FFooterImage->SetTop(y);
        // The footer takes at least the 20 pixels of its icon, even with a shorter text.
        bottom += std::max(FFooterHeight, FFooterImage ? 20 : 0) + FVertSpacing;
    }

    SetClientHeight(FVertMargin + bottom);
    // Without push buttons there is no band: the form's full height is not below the client
    // height, and Paint skips it.
    if (FCommonButtons.empty() && (commandLinks || FCustomButtons.empty()))
        FBandTop = Height();
    // With doExpandedFooter the band starts at the expanded text, which then appears as part of
    // the lower area.
    if (FExpandButton && FExpanded && d->HasOption(doExpandedFooter))
        FBandTop = FExpandedTop;
    Invalidate();
}

// Changes the button's pictures, lays the dialog out with or without the expanded text and
// repaints. The same value again does nothing, so BuildDialog sets the field itself before its
// first call.
void TKvxMessageForm::SetExpanded(bool Value) {
    if (FExpanded == Value)
        return;
    if (FExpandButton) {
        const char* names[3] = {"TD_EXP", "TD_EXPHOT", "TD_EXPDOWN"};
        const char* expanding[3] = {"TD_COLP", "TD_COLPHOT", "TD_COLPDOWN"};
        // Picks the three pictures for the new state: normal, under the mouse and pressed.
        const char* const* set = Value ? expanding : names;
        TBitmap b;
        LoadTaskDialogPicture(b, set[0]);
        FExpandButton->SetPicture(&b);
        LoadTaskDialogPicture(b, set[1]);
        FExpandButton->SetPictureHot(&b);
        LoadTaskDialogPicture(b, set[2]);
        FExpandButton->SetPictureDown(&b);
    }
    FExpanded = Value;
    ArrangeControls();
    Repaint();
}

void TKvxMessageForm::ToggleExpanded() {
    if (FExpandButton)
        SetExpanded(!FExpanded);
}

// Fits the visible dialog to changed texts; the component calls it through TextChanged. It makes
// no new controls but works out the width from those BuildDialog made, then has ArrangeControls
// place them. The form may become narrower as well as wider.
void TKvxMessageForm::UpdateDialog() {
    TCustomKvxTaskDialog* d = FDialog;
    if (!d)
        return;
    ComputeMetrics();
    int width = Caption().empty() ? 0 : MeasureSingleLine(Caption()) + 50;
    int rows = 0;
    for (TWinControl* b : FCommonButtons)
        rows += b->Width() + FButtonSpacing;
    const bool commandLinks = d->HasOption(doCommandLinks) || d->HasOption(doCommandLinksNoIcon);
    if (!commandLinks)
        for (TWinControl* b : FCustomButtons)
            rows += b->Width() + FButtonSpacing;
    if (FVerification)
        rows += 2 * FVertSpacing + FVerification->Width();
    if (FExpandButton)
        rows +=
            std::max(MeasureSingleLine(d->CollapsControlText()), MeasureSingleLine(d->ExpandControlText())) +
            FExpandButton->Width() + 2 * FHorzSpacing;

    TCanvas& measure = *FMeasure->Canvas();
    // Measured in the label's own bold font, not the form's, or the size would not fit the text.
    measure.Font()->Assign(FInstr->Font());
    TRect instrRect(0, 0, Screen ? Screen->Width() / 2 : 960, 0);
    if (!d->Instruction().empty())
        measure.TextRect(instrRect, d->Instruction(), DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    else
        instrRect = TRect(0, 0, 0, measure.TextHeight("gh"));
    int header = instrRect.Width() + (FImage ? FHorzSpacing + 32 : 0);
    for (size_t i = 0; i < FRadioButtons.size(); ++i)
        width = std::max(width, FRadioButtons[i]->Left() + MeasureSingleLine(FRadioButtons[i]->Caption()) +
                                    FHorzMargin + 20);
    if (FVerification)
        width = std::max(width, FHorzMargin + FVerification->Width());
    // An emptied footer sets its size to 0, so that the old width no longer holds the form open.
    if (!d->Footer().empty())
        MeasureDialogText(d->Footer(), true, TRect(FHorzMargin, 0, 300, 26), FFooterWidth, FFooterHeight);
    else
        FFooterWidth = FFooterHeight = 0;

    FInstr->SetCaption(d->Instruction());
    FInstr->SetBounds(FInstr->Left(), FInstr->Top(), instrRect.Width(), instrRect.Height());
    // The radio choice shown stays the one reported: a text update does not reset it.
    int client = std::max({2 * FHorzMargin + std::max({header, rows, FFooterWidth}), width, MinFormWidth});
    // Set before ArrangeControls, which wraps the texts to this width.
    SetClientWidth(client);
    if (FProgressBar)
        FProgressBar->SetWidth(ClientWidth() - 2 * FHorzMargin);
    ArrangeControls();
    Repaint();
}

// ---- Painting ------------------------------------------------------------------------------------------

void TKvxMessageForm::Paint() {
    // Draws what has no control of its own: the band, the content, the expanded text, the label of
    // the expand button and the footer. The places come from the last ArrangeControls. The band is
    // painted first because the texts lie on top of it.
    TCanvas& c = *Canvas();
    TCustomKvxTaskDialog* d = FDialog;
    if (!d)
        return;
    const int width = ClientWidth(), height = ClientHeight();
    if (FBandTop > 0 && FBandTop < height) {
        // The band begins half a spacing above the row: with FBandTop 200 and a spacing of 16 the
        // line is at 192.
        int top = FBandTop - FVertSpacing / 2;
        c.Brush()->SetStyle(bsSolid);
        c.Brush()->SetColor(kBandColor);
        c.FillRect(TRect(0, top, width, height));
        c.Pen()->SetColor(kBandLineColor);
        c.MoveTo(0, top);
        c.LineTo(width, top);
        // Before system version 6 the dialog also gets a frame line inside its edge. The clear
        // brush keeps the rectangle from covering what is drawn.
        if (!IsVistaOrLater()) {
            c.Pen()->SetColor(kFrameColor);
            c.Brush()->SetStyle(bsClear);
            c.Rectangle(1, 1, width - 1, height - 1);
        }
    }
    const bool markup = d->HasOption(doHyperlinks);
    if (!d->Content().empty())
        DrawDialogText(d->Content(), markup, ContentRect());
    if (FExpandButton && FExpanded)
        DrawDialogText(d->ExpandedText(), markup, ExpandedTextRect());
    if (FExpandButton) {
        TRect b = FExpandButton->BoundsRect();
        // The label runs from beside the button to the right edge and is centred on the button's
        // height.
        TRect r(b.Right + FHorzSpacing - 5, b.Top, width, b.Bottom);
        c.Font()->Assign(Font());
        c.Brush()->SetStyle(bsClear);
        c.TextRect(r, FExpanded ? d->ExpandControlText() : d->CollapsControlText(),
                   DT_SINGLELINE | DT_VCENTER);
    }
    if (!d->Footer().empty()) {
        TRect r = FooterRect();
        // A grey line with a white one below it separates the footer from the row above.
        int lineY = r.Top - FVertSpacing;
        c.Pen()->SetColor(kBandLineColor);
        c.MoveTo(2, lineY);
        c.LineTo(width - 3, lineY);
        c.Pen()->SetColor(clWhite);
        c.MoveTo(2, lineY + 1);
        c.LineTo(width - 3, lineY + 1);
        if (FFooterImage) {
            if (HICON icon = LoadIcon(FFooterIconId))
                DrawIconEx(c.Handle(), r.Left, r.Top, icon, 16, 16);
            r.Left += 20;
        }
        c.Font()->Assign(Font());
        c.Brush()->SetStyle(bsClear);
        DrawMarkupText(c, MarkupBreaks(d->Footer()), r, DialogMarkupOptions());
    }
}

// ---- Interaction ---------------------------------------------------------------------------------------

std::string TKvxMessageForm::AnchorAt(int X, int Y) {
    // Returns the link target under a point, or an empty text. It runs the markup again without
    // drawing, with the font, rectangle and options Paint uses, so the places agree.
    TCustomKvxTaskDialog* d = FDialog;
    if (!d)
        return {};
    struct TArea {
        TRect Rect;
        const std::string* Text;
        bool Markup;
    };
    // Shifted past the icon just as Paint shifts the text.
    TRect footer = FooterRect();
    if (FFooterImage)
        footer.Left += 20;
    // The footer is markup in any case, the other two texts with doHyperlinks. The expanded text
    // counts while it is shown, since its rectangle is out of date when collapsed.
    const TArea areas[] = {
        {footer, &d->Footer(), !d->Footer().empty()},
        {ContentRect(), &d->Content(), d->HasOption(doHyperlinks)},
        {ExpandedTextRect(), &d->ExpandedText(), d->HasOption(doHyperlinks) && FExpandButton && FExpanded},
    };
    // The first area that holds the point decides, even if there is no link at that spot.
    for (const TArea& a : areas) {
        if (!a.Markup || !a.Rect.Contains(TPoint(X, Y)))
            continue;
        TCanvas& c = *FMeasure->Canvas();
        c.Font()->Assign(Font());
        TMarkupOptions o = DialogMarkupOptions();
        o.NoDraw = true;
        o.X = X;
        o.Y = Y;
        TMarkupResult result;
        if (DrawMarkupText(c, MarkupBreaks(*a.Text), a.Rect, o, result))
            return result.LinkTarget;
        return {};
    }
    return {};
}

void TKvxMessageForm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TForm::MouseDown(Button, Shift, X, Y);
    std::string anchor = AnchorAt(X, Y);
    // Read after the inherited call, which may run a handler that frees the dialog.
    TCustomKvxTaskDialog* d = FDialog;
    if (anchor.empty() || !d)
        return;
    // A handler gets every link and decides what it means. Without one, links containing "://" are
    // opened, so a link such as "help" does nothing.
    if (d->OnDialogHyperlinkClick)
        d->OnDialogHyperlinkClick(d, anchor);
    else if (anchor.find("://") != std::string::npos)
        OpenHyperlink(anchor);
}

void TKvxMessageForm::MouseMove(TShiftState Shift, int X, int Y) {
    TForm::MouseMove(Shift, X, Y);
    std::string anchor = AnchorAt(X, Y);
    if (!anchor.empty()) {
        // FAnchor remembers the link under the mouse, so the cursor is set on entering a link or
        // changing to another and not at each move.
        if (Cursor() == crDefault || anchor != FAnchor) {
            FAnchor = anchor;
            SetCursor(crHandPoint);
        }
    } else if (Cursor() == crHandPoint) {
        FAnchor.clear();
        SetCursor(crDefault);
    }
}

// Alt+F4 is swallowed by clearing the key, so it does not close the dialog. Ctrl+C just beeps
// here; the copying is done in KeyDown.
void TKvxMessageForm::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
    if (Key == VK_F4 && (Shift & ssAlt))
        Key = 0;
    else if (Key == 'C' && (Shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl)
        MessageBeep(0);
}

// The inherited call comes first and runs OnKeyDown, which may clear the key. Ctrl+C without Shift
// or Alt then copies title, instruction and content on separate lines.
void TKvxMessageForm::KeyDown(uint16_t& Key, TShiftState Shift) {
    TForm::KeyDown(Key, Shift);
    TCustomKvxTaskDialog* d = FDialog;
    if (d && Key == 'C' && (Shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl)
        Clipboard()->SetAsText(d->Title() + "\r\n" + d->Instruction() + "\r\n" + d->Content());
}

// Offers a typed character to the command links, then to the label of the expand button, then to
// the inherited handling. The label is drawn text and no control, so its accelerator has to be
// tested here. A result of 1 marks the character as used.
void TKvxMessageForm::CMDialogChar(TMessage& Message) {
    TCustomKvxTaskDialog* d = FDialog;
    if (!d) {
        TForm::Dispatch(Message);
        return;
    }
    const char32_t ch = static_cast<char32_t>(Message.WParam);
    if (d->HasOption(doCommandLinks) || d->HasOption(doCommandLinksNoIcon)) {
        for (TWinControl* link : FCustomButtons) {
            if (IsAccel(ch, link->Caption()) && link->CanFocus()) {
                // The cast relies on BuildDialog, which fills FCustomButtons with
                // TTaskDialogButton objects under these two options.
                static_cast<TTaskDialogButton*>(link)->Click();
                Message.Result = 1;
                return;
            }
        }
    }
    if (FExpandButton && IsAccel(ch, FExpanded ? d->ExpandControlText() : d->CollapsControlText())) {
        ToggleExpanded();
        Message.Result = 1;
        return;
    }
    TForm::Dispatch(Message);
    // Character 27 is Esc. It closes the form when nothing else has used it and the dialog may be
    // cancelled.
    if (Message.Result == 0 && ch == 27 && d->HasOption(doAllowDialogCancel)) {
        Close();
        Message.Result = 1;
    }
}

void TKvxMessageForm::Dispatch(TMessage& Message) {
    // CMDialogChar passes unused characters to TForm::Dispatch and not back to this method, so
    // there is no loop.
    if (Message.Msg == CM_DIALOGCHAR) {
        CMDialogChar(Message);
        return;
    }
    // The dialog stays above the windows it was opened over, whichever of them the user clicks. The
    // form's own activation handling still runs: the focus bookkeeping of this platform rests on it.
    if (Message.Msg == WM_ACTIVATE && HandleAllocated())
        SetWindowPos(WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TForm::Dispatch(Message);
}

// Serves both command links and custom push buttons. The place of the sender in the list gives the
// number reported, so the second button reports 101, the same as its modal result.
void TKvxMessageForm::CommandLinkClick(TObject* Sender) {
    TCustomKvxTaskDialog* d = FDialog;
    auto it = std::find(FCustomButtons.begin(), FCustomButtons.end(), Sender);
    if (d && it != FCustomButtons.end() && d->OnDialogButtonClick)
        d->OnDialogButtonClick(d, 100 + static_cast<int>(it - FCustomButtons.begin()));
}

void TKvxMessageForm::RadioClick(TObject* Sender) {
    TCustomKvxTaskDialog* d = FDialog;
    auto it = std::find(FRadioButtons.begin(), FRadioButtons.end(), Sender);
    if (!d || it == FRadioButtons.end())
        return;
    // Stored before the event, so the handler finds the new choice in the dialog. The first radio
    // button is 200.
    d->RadioButtonResult = 200 + static_cast<int>(it - FRadioButtons.begin());
    if (d->OnDialogRadioClick)
        d->OnDialogRadioClick(d, d->RadioButtonResult);
}

void TKvxMessageForm::VerificationClick(TObject*) {
    TCustomKvxTaskDialog* d = FDialog;
    if (!d)
        return;
    // Updated before the event for the same reason as the radio result.
    d->VerifyResult = FVerification->Checked();
    if (d->OnDialogVerifyClick)
        d->OnDialogVerifyClick(d, d->VerifyResult);
}

void TKvxMessageForm::TimerTick(TObject*) {
    // The timer handler may free the dialog, or the owner form and this form with it.
    TPersistentRef<TKvxMessageForm> self(this);
    if (TCustomKvxTaskDialog* d = FDialog; d && d->OnDialogTimer)
        d->OnDialogTimer(d);
    // The form may have been freed or be on its way out; its fields are not touched then.
    if (!self || self->Going())
        return;
    // Read again, because the timer handler may have freed the dialog while the form lives on.
    TCustomKvxTaskDialog* d = FDialog;
    if (d && FProgressBar && d->OnDialogProgress) {
        int pos = FProgressBar->Position();
        TTaskDialogProgressState state = tpsNormal;
        // The handler gets the present position and may change it. The state it sets is not used
        // afterwards.
        d->OnDialogProgress(d, pos, state);
        // The progress handler may free the form too, and the bar goes with it.
        if (self)
            FProgressBar->SetPosition(pos);
    }
}

// Chooses the control that has the focus first. An input control is set after the default custom
// button, so it wins when both are there.
void TKvxMessageForm::DoShow() {
    TForm::DoShow();
    TCustomKvxTaskDialog* d = FDialog;
    if (!d)
        return;
    // Turns the button number into a list index: 101 gives 1. Numbers of common buttons give a
    // negative index and are skipped.
    int index = d->DefaultButton() - 100;
    if (index >= 0 && index < static_cast<int>(FCustomButtons.size()) && FCustomButtons[index]->CanFocus())
        SetActiveControl(FCustomButtons[index]);
    TWinControl* input = nullptr;
    switch (d->InputType()) {
    case itEdit:
        input = FEdit;
        break;
    case itMemo:
        input = FMemo;
        break;
    case itComboEdit:
    case itComboList:
        input = FCombo;
        break;
    case itDate:
        input = FDatePicker;
        break;
    case itCustom:
        input = d->InputControl();
        break;
    case itNone:
        break;
    }
    if (input)
        SetActiveControl(input);
}

// Asks the dialog whether it may close and reads the input back. A refusal sets caNone, and the
// form stays open with its input control in place.
void TKvxMessageForm::DoClose(TCloseAction& Action) {
    TPersistentRef<TKvxMessageForm> self(this);
    bool canClose = true;
    if (TCustomKvxTaskDialog* d = FDialog; d && d->OnDialogClose)
        d->OnDialogClose(d, canClose);
    // Tested before a member is used again, since the handler may have freed the form.
    if (!self)
        return;
    // The input is read back before anything is taken apart; a refused close keeps it all in place. A
    // dialog that went has nothing to read it into and cannot refuse.
    if (TCustomKvxTaskDialog* d = FDialog) {
        // Done on a refused close as well, so InputText holds what the user has entered so far.
        ReadBackInput(*d);
        if (!canClose) {
            Action = caNone;
            return;
        }
    }
    // Returned before the inherited close, because closing may lead to the form being freed with
    // its children.
    GiveBackInputControl();
    TForm::DoClose(Action);
}

// Copies the user's input into InputText. The input fields are used without a null check, since
// BuildDialog made the one that belongs to this InputType; the type must therefore stay the same
// while the form shows.
void TKvxMessageForm::ReadBackInput(TCustomKvxTaskDialog& Dialog) {
    TCustomKvxTaskDialog* d = &Dialog;
    switch (d->InputType()) {
    case itEdit:
        d->SetInputText(FEdit->Text());
        break;
    case itMemo:
        d->SetInputText(FMemo->Text());
        break;
    case itDate:
        // A date comes back as text in the format of DateToStr.
        d->SetInputText(DateToStr(FDatePicker->Date()));
        break;
    case itComboEdit:
    case itComboList:
        d->SetInputText(FCombo->Text());
        break;
    case itCustom:
        if (TWinControl* control = d->InputControl()) {
            std::string text;
            // A handler reads the control in its own way. Without one the caption is taken, cut to
            // its first 255 characters.
            if (d->OnDialogInputGetText)
                d->OnDialogInputGetText(this, text);
            else
                text = control->Caption().substr(0, 255);
            d->SetInputText(text);
        }
        break;
    case itNone:
        break;
    }
}

} // namespace ui
