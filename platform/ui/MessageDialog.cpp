/*
 * Builds and runs modal message boxes and a one-line input prompt out of the platform's own forms
 * and controls. MessageDlgPos and MessageBox each translate their arguments into a
 * TMessageContent, CreateMessageForm lays that out as a form, and RunMessageForm shows it and
 * turns the modal result into the answer. The content must outlive the run, because its button
 * list is read again afterwards. Static initialization also installs a handler that shows
 * exceptions through MessageBox. InputQuery skips this path and lays out its own form.
 */
#include "platform/ui/MessageDialog.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemIcons.h"

namespace plat {

namespace {

// The three button tables are indexed by TMsgDlgBtn. The asserts catch a missing entry but not a
// wrong order, so a new button must go into the same position in each of them.
const char* const kButtonCaptions[] = {"&Yes",   "&No",     "OK",   "Cancel",     "&Abort",
                                       "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All"};

static_assert(std::size(kButtonCaptions) == mbYesToAll + 1);
const char* const kButtonNames[] = {"Yes",   "No",     "OK",  "Cancel",  "Abort",
                                    "Retry", "Ignore", "All", "NoToAll", "YesToAll"};
static_assert(std::size(kButtonNames) == mbYesToAll + 1);
const int kButtonResults[] = {mrYes,   mrNo,     mrOk,  mrCancel,  mrAbort,
                              mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll};
static_assert(std::size(kButtonResults) == mbYesToAll + 1);
// Indexed by TMsgDlgType; the null entry for mtCustom makes DialogContent use the application
// title instead.
const char* const kTypeCaptions[] = {"Warning", "Error", "Information", "Confirm", nullptr};
static_assert(std::size(kTypeCaptions) == mtCustom + 1);

constexpr int kMargin = 12; // around the content
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;    // between the icon and the text
constexpr int kButtonsGap = 16; // between the text and the buttons
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonSpacing = 6;
constexpr int kMaxTextWidth = 440; // longer lines wrap

// The icon of a message dialog.
class TMessageIcon : public TGraphicControl {
public:
    TMessageIcon(TComponent* AOwner, TMsgDlgType Type) : TGraphicControl(AOwner), FType(Type) {}

protected:
    void Paint() override { DrawMessageIcon(*Canvas(), 0, 0, FType); }

private:
    TMsgDlgType FType;
};

// The text of a message dialog: a word too long for a line (a number of 400 digits, a path) breaks
// where the line is full instead of running out of the box.
class TMessageText : public TLabel {
public:
    using TLabel::TLabel;

protected:
    void DoDrawText(TRect& Rect, uint32_t Flags) override {
        TLabel::DoDrawText(Rect, Flags | DT_EDITCONTROL);
    }
};

class TMessageForm : public TDialogForm {
    PLAT_CLASS(TMessageForm)
public:
    explicit TMessageForm(TComponent* AOwner) : TDialogForm(AOwner) {}
};

PLAT_CLASS_INFO(TMessageForm, TDialogForm)

std::string ApplicationTitle() {
    // An explicit title wins; otherwise the name of the executable is used without folder and
    // extension, so a program file Editor.exe gives "Editor". Without an Application object the
    // file name is taken from an empty string.
    if (Application && !Application->Title().empty())
        return Application->Title();
    std::string name = ExtractFileName(Application ? Application->ExeName() : std::string());
    return ChangeFileExt(name, "");
}

// What a message form shows, independent of which function asked for it. Both indexes count
// positions in Buttons, not TMsgDlgBtn values, so they must be set to match the final order of
// that list.
struct TMessageContent {
    std::string Text;
    std::string Caption;
    bool HasIcon = false;
    TMsgDlgType IconType = mtCustom;
    std::vector<TMsgDlgBtn> Buttons;
    int DefaultIndex = 0; // in Buttons
    int CancelIndex = -1; // the button Escape presses, -1 for none
    int HelpContext = 0;
};

// Builds the form: icon and wrapped text on top, the buttons centred below.
TDialogFormPtr<TMessageForm> CreateMessageForm(const TMessageContent& Content) {
    auto form = MakeDialogForm<TMessageForm>(nullptr);
    form->SetCaption(Content.Caption);
    form->SetHelpContext(Content.HelpContext);
    if (Content.CancelIndex < 0)
        form->SetBorderIcons(0); // nothing to answer a close with

    // The text column is half the work area, held between 200 and 440: a work area 800 wide gives
    // 400, one 1920 wide gives 440, and one 300 wide gives 200.
    int maxText = kMaxTextWidth;
    if (Screen)
        maxText = std::max(200, std::min(kMaxTextWidth, Screen->WorkAreaWidth() / 2));
    TSize text = form->MeasureText(Content.Text, maxText, false, true);
    int iconWidth = Content.HasIcon ? kIconSize + kIconGap : 0;
    if (Screen) {
        // A text too long for a readable column takes the screen's width, and the box stays on the screen
        // (the frame around the client area is left out).
        const int frame = form->Height() - form->ClientHeight();
        // The height left for text once the frame, both margins, the gap and the button row are
        // taken off. With a work area of 1040 and a frame of 30 that is 1040 - 30 - 24 - 16 - 23 =
        // 947.
        const int room = Screen->WorkAreaHeight() - frame - 2 * kMargin - kButtonsGap - kButtonHeight;
        if (text.cy > room) {
            const int widest =
                Screen->WorkAreaWidth() - (form->Width() - form->ClientWidth()) - 2 * kMargin - iconWidth;
            // Measuring again at the greater width wraps into fewer lines; the max keeps the
            // column from becoming narrower than in the first attempt.
            text = form->MeasureText(Content.Text, std::max(maxText, widest), false, true);
            // If the text is still too tall its height is cut to the room there is, and the inner
            // max keeps that from going negative on a very low screen.
            text.cy = std::min(text.cy, std::max(room, 0));
        }
    }
    int contentHeight = std::max(Content.HasIcon ? kIconSize : 0, text.cy);

    std::vector<int> widths;
    int buttonsWidth = 0;
    for (TMsgDlgBtn b : Content.Buttons) {
        // Buttons share a minimum width of 75 and grow for long captions: a caption 100 wide gives
        // a button of 116.
        int w = std::max(kButtonWidth, form->MeasureText(kButtonCaptions[b]).cx + 16);
        widths.push_back(w);
        buttonsWidth += w;
    }
    // Gaps lie only between buttons, so three buttons of 75 take 225 + 12 = 237. The max avoids a
    // negative gap for an empty list.
    buttonsWidth += kButtonSpacing * std::max(0, static_cast<int>(Content.Buttons.size()) - 1);

    // The wider of the two rows decides, so a short text with many buttons still leaves room for
    // all of them.
    int clientWidth = std::max(iconWidth + text.cx, buttonsWidth) + 2 * kMargin;
    int buttonsTop = kMargin + contentHeight + kButtonsGap;
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(buttonsTop + kButtonHeight + kMargin);

    if (Content.HasIcon) {
        auto* icon = new TMessageIcon(form.get(), Content.IconType);
        icon->SetName("Image");
        icon->SetParent(form.get());
        icon->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
    }
    // A short text sits level with the middle of the icon.
    int textTop = kMargin + (Content.HasIcon && text.cy < kIconSize ? (kIconSize - text.cy) / 2 : 0);
    // The top computed above puts a text 16 high at 12 + 8 = 20 beside the icon; a text as tall as
    // the icon or taller starts at the margin.
    auto* label = form->Add<TMessageText>("Message", Bounds(kMargin + iconWidth, textTop, text.cx, text.cy));
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    // An ampersand in the message is shown as it is, instead of underlining the next character.
    label->SetShowAccelChar(false);
    label->SetCaption(Content.Text);
    // Set again after the caption and the wrapping, so that the measured size is the one that
    // stands.
    label->SetBounds(kMargin + iconWidth, textTop, text.cx, text.cy);

    // Centres the whole row: a client width of 300 and a row of 237 start at 31.
    int x = (clientWidth - buttonsWidth) / 2;
    for (size_t i = 0; i < Content.Buttons.size(); ++i) {
        TMsgDlgBtn b = Content.Buttons[i];
        auto* button = form->AddButton(kButtonNames[b], kButtonCaptions[b],
                                       Bounds(x, buttonsTop, widths[i], kButtonHeight), kButtonResults[b]);
        // The default button also gets the initial focus, so Enter and Space agree on the answer
        // when the box opens.
        if (static_cast<int>(i) == Content.DefaultIndex) {
            button->SetDefault(true);
            form->SetActiveControl(button);
        }
        // Not an alternative to the test above: a lone OK button is both default and cancel.
        if (static_cast<int>(i) == Content.CancelIndex)
            button->SetCancel(true);
        x += widths[i] + kButtonSpacing;
    }
    return form;
}

// The result of a message form: closing it counts as the button Escape presses.
int RunMessageForm(TMessageForm& Form, const TMessageContent& Content) {
    int result = Form.ShowModal();
    // A Yes/No box that is closed reports mrNo, since No is its cancel button. Content must be the
    // one the form was built from, or the index points at another button.
    if (result == mrCancel && Content.CancelIndex >= 0)
        result = kButtonResults[Content.Buttons[Content.CancelIndex]];
    return result;
}

// Turns the set of buttons into an ordered list and picks the default and cancel buttons by fixed
// preferences, since the caller names neither.
TMessageContent DialogContent(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                              int HelpCtx) {
    TMessageContent content;
    content.Text = Msg;
    content.Caption = kTypeCaptions[DlgType] ? kTypeCaptions[DlgType] : ApplicationTitle();
    content.HasIcon = DlgType != mtCustom;
    content.IconType = DlgType;
    content.HelpContext = HelpCtx;
    // An empty set would leave a box that offers no answer, so it becomes a single OK.
    if (Buttons.Empty())
        Buttons = mbOK;
    // Buttons appear in enumeration order, whatever order the caller wrote them in.
    for (int b = mbYes; b <= mbYesToAll; ++b)
        if (Buttons.Contains(static_cast<TMsgDlgBtn>(b)))
            content.Buttons.push_back(static_cast<TMsgDlgBtn>(b));
    // Gives the position in the list, or -1 for a button that is not in it; the fallbacks below
    // rely on the -1.
    auto indexOf = [&](TMsgDlgBtn b) {
        auto it = std::find(content.Buttons.begin(), content.Buttons.end(), b);
        return it == content.Buttons.end() ? -1 : static_cast<int>(it - content.Buttons.begin());
    };
    // Preference is OK, Yes, Retry, then the first button. Abort, Retry and Ignore give index 1,
    // while No and Cancel give index 0.
    content.DefaultIndex = indexOf(mbOK);
    if (content.DefaultIndex < 0)
        content.DefaultIndex = indexOf(mbYes);
    if (content.DefaultIndex < 0)
        content.DefaultIndex = indexOf(mbRetry);
    if (content.DefaultIndex < 0)
        content.DefaultIndex = 0;
    // Preference is Cancel, No, then OK. With none of them, as for Abort, Retry and Ignore, the
    // index stays -1 and the form loses its border icons.
    content.CancelIndex = indexOf(mbCancel);
    if (content.CancelIndex < 0)
        content.CancelIndex = indexOf(mbNo);
    if (content.CancelIndex < 0)
        content.CancelIndex = indexOf(mbOK);
    return content;
}

// Messages go to a message box once the dialogs are part of the program.
const bool kExceptionBoxInstalled = [] {
    // Runs while this unit's statics are initialized; the constant exists only to trigger the
    // call.
    SetShowExceptionHandler([](Exception& E) {
        std::string msg = E.Message();
        // Completes the sentence, so "Disk full" becomes "Disk full."; an empty message stays
        // empty, and the test for that must come first because back() needs a character.
        if (!msg.empty() && msg.back() != '.')
            msg += '.';
        MessageBox(nullptr, msg, ApplicationTitle(), MB_OK | MB_ICONSTOP);
    });
    return true;
}();

} // namespace

void DrawMessageIcon(TCanvas& Canvas, int X, int Y, TMsgDlgType DlgType) {
    // In the order of TMsgDlgType; the 0 for mtCustom means nothing is drawn, as does an icon that
    // fails to load.
    static const int kIcons[] = {IDI_WARNING, IDI_ERROR, IDI_INFORMATION, IDI_QUESTION, 0};
    static_assert(std::size(kIcons) == mtCustom + 1);
    if (HICON icon = kIcons[DlgType] ? LoadIcon(kIcons[DlgType]) : nullptr)
        DrawIconEx(Canvas.Handle(), X, Y, icon, kIconSize, kIconSize);
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
    // Negative coordinates leave the box centred.
    return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

int MessageDlgPos(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X,
                  int Y) {
    TMessageContent content = DialogContent(Msg, DlgType, Buttons, HelpCtx);
    auto form = CreateMessageForm(content);
    // Centring comes first because an axis passed as negative keeps its centred position: X = 100
    // with Y = -1 moves the box sideways only.
    form->CentreOver(nullptr);
    if (X >= 0 || Y >= 0)
        form->PlaceAt(TPoint(X >= 0 ? X : form->Left(), Y >= 0 ? Y : form->Top()));
    return RunMessageForm(*form, content);
}

void ShowMessage(const std::string& Msg) {
    MessageDlg(Msg, mtCustom, mbOK, 0);
}

// Wording is the format template and Reason its single argument.
void ShowValueRefusal(const std::string& Name, const std::string& Reason, const std::string& Wording) {
    MessageDlg(AboutNamed(Name, Format(Wording, {Reason})), mtError, {mbOK}, 0);
}

bool RefuseFieldValue(TWinControl* Field, const std::string& Reason, const std::string& Wording) {
    // The field, with the dialog it is on, may be freed while the message shows.
    const TPersistentRef<TWinControl> field(Field);
    // The name is looked up inside the callback, through the tracked reference rather than the raw
    // pointer.
    ModalRun([&] { ShowValueRefusal(FieldName(field), Reason, Wording); }, field);
    // Tested only after the message has closed, since the field can disappear during it. The
    // result is false either way, so a validation routine can return this call directly.
    if (field)
        ReturnToField(field);
    return false;
}

// Flags packs three independent choices, the icon, the set of buttons and the default button, and
// each is masked out and decoded separately.
int MessageBox(HWND Owner, const std::string& Text, const std::string& Caption, uint32_t Flags) {
    TMessageContent content;
    content.Text = Text;
    content.Caption = Caption.empty() ? std::string("Error") : Caption;
    switch (Flags & MB_ICONMASK) {
    case MB_ICONHAND:
        content.HasIcon = true;
        content.IconType = mtError;
        break;
    case MB_ICONQUESTION:
        content.HasIcon = true;
        content.IconType = mtConfirmation;
        break;
    case MB_ICONEXCLAMATION:
        content.HasIcon = true;
        content.IconType = mtWarning;
        break;
    case MB_ICONASTERISK:
        content.HasIcon = true;
        content.IconType = mtInformation;
        break;
    // Without a known icon flag the box keeps HasIcon false and the text starts at the margin.
    default:
        break;
    }
    switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        content.Buttons = {mbOK, mbCancel};
        content.CancelIndex = 1;
        break;
    case MB_ABORTRETRYIGNORE:
        // CancelIndex stays -1 here, so Escape has no button to press and the box must be answered
        // with one of the three.
        content.Buttons = {mbAbort, mbRetry, mbIgnore};
        break;
    case MB_YESNOCANCEL:
        content.Buttons = {mbYes, mbNo, mbCancel};
        content.CancelIndex = 2;
        break;
    case MB_YESNO:
        content.Buttons = {mbYes, mbNo};
        content.CancelIndex = 1;
        break;
    case MB_RETRYCANCEL:
        content.Buttons = {mbRetry, mbCancel};
        content.CancelIndex = 1;
        break;
    default:
        content.Buttons = {mbOK};
        content.CancelIndex = 0;
        break;
    }
    // The default button number sits in bits 8 and up: MB_DEFBUTTON2 is 0x100 and gives index 1. A
    // number beyond the list, such as 2 for a Yes/No box, falls back to the first button.
    int def = static_cast<int>((Flags & MB_DEFMASK) >> 8);
    content.DefaultIndex = def < static_cast<int>(content.Buttons.size()) ? def : 0;

    auto form = CreateMessageForm(content);
    // Filled only for an owner that is a live, visible window. An owner at left 100 and 400 wide
    // puts a form 300 wide at 150; in other cases the form is centred without an owner.
    TRect ownerRect;
    if (Owner && IsWindow(Owner) && IsWindowVisible(Owner) && GetWindowRect(Owner, ownerRect))
        form->PlaceAt(TPoint(ownerRect.Left + (ownerRect.Width() - form->Width()) / 2,
                             ownerRect.Top + (ownerRect.Height() - form->Height()) / 2));
    else
        form->CentreOver(nullptr);
    return RunMessageForm(*form, content);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags) {
    HWND owner = nullptr;
    // A form without an allocated window handle is passed over, leaving the owner null.
    if (Screen && Screen->ActiveCustomForm() && Screen->ActiveCustomForm()->HandleAllocated())
        owner = Screen->ActiveCustomForm()->WindowHandle();
    // The qualification is needed: a plain MessageBox here would find this member, which takes no
    // owner.
    return plat::MessageBox(owner, Text, Caption, Flags);
}

// ---- The input box ----

namespace {

class TInputForm : public TDialogForm {
    PLAT_CLASS(TInputForm)
public:
    explicit TInputForm(TComponent* AOwner) : TDialogForm(AOwner) {}
};

PLAT_CLASS_INFO(TInputForm, TDialogForm)

} // namespace

// Value supplies the initial text and receives the result. It is written only when the form ends
// with mrOk, so cancelling leaves it as it was.
bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value) {
    auto form = MakeDialogForm<TInputForm>(nullptr);
    form->SetCaption(ACaption);
    const int clientWidth = 270, editWidth = clientWidth - 2 * kMargin;
    TSize prompt = form->MeasureText(APrompt, editWidth);
    auto* label = form->Add<TLabel>("Prompt", Bounds(kMargin, 10, prompt.cx, prompt.cy));
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetCaption(APrompt);
    label->SetBounds(kMargin, 10, prompt.cx, prompt.cy);
    int editTop = 10 + prompt.cy + 4;
    auto* edit = form->Add<TEdit>("Value", Bounds(kMargin, editTop, editWidth, 21));
    edit->SetTabStop(true);
    edit->SetMaxLength(255);
    edit->SetTextProp(Value);
    label->SetFocusControl(edit);
    // Positions follow from the prompt's height: a prompt 13 high puts the edit at 27, the buttons
    // at 62 and the client height at 97.
    int buttonsTop = editTop + 21 + 14;
    // The pair is centred with a gap of 6: OK starts at 135 - 75 - 3 = 57 and Cancel at 138.
    auto* ok = form->AddButton(
        "OK", "OK", Bounds(clientWidth / 2 - kButtonWidth - 3, buttonsTop, kButtonWidth, 25), mrOk);
    ok->SetDefault(true);
    auto* cancel = form->AddButton("Cancel", "Cancel",
                                   Bounds(clientWidth / 2 + 3, buttonsTop, kButtonWidth, 25), mrCancel);
    cancel->SetCancel(true);
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(buttonsTop + 25 + 10);
    form->SetActiveControl(edit);
    // With the edit focused and its text selected, typing replaces the suggested value at once.
    edit->SelectAll();

    TCustomForm* over = Screen ? Screen->ActiveCustomForm() : nullptr;
    // A hidden active form is not used as the anchor; null is passed as if there were none.
    form->CentreOver(over && over->Visible() ? over : nullptr);
    if (form->ShowModal() != mrOk)
        return false;
    Value = edit->Text();
    return true;
}

// Cancelling returns Default, so the caller cannot tell it from accepting the default unchanged;
// InputQuery makes that difference visible.
std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& Default) {
    std::string value = Default;
    return InputQuery(ACaption, APrompt, value) ? value : Default;
}

} // namespace plat
