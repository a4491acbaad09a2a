/*
 * Ties a glow button to a data set: a click can ask for confirmation, then runs the navigation or
 * editing call chosen by the button type, while the button's enabled state and picture follow the
 * data. Link events reach UpdateEnabled, which turns the data set's condition into bits, tests
 * them against the button's disable mask and reloads the glyph. Clicks go through ExecuteAction,
 * where dialogs and handlers may destroy the button, so it is tracked through a persistent
 * reference. While the component is loading, glyph and state updates wait for Loaded.
 */
#include "ui/drawing/DBKvxGlowButton.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GfxResources.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ModalRun.h"

namespace ui {

namespace {

// The bitmap resource of each action; Append shares Insert's.
constexpr const char* kActionGlyphs[] = {
    nullptr,       "DBIMGFIRST",  "DBIMGPRIOR", "DBIMGNEXT", "DBIMGLAST",   "DBIMGINSERT",
    "DBIMGINSERT", "DBIMGDELETE", "DBIMGEDIT",  "DBIMGPOST", "DBIMGCANCEL", "DBIMGREFRESH",
};
// Checks only the number of entries. Their order must also follow the button type enumeration,
// because LoadActionGlyph indexes the table by type.
static_assert(std::size(kActionGlyphs) == dbRefresh + 1);

// Conditions that disable each button type, indexed by type. A button is disabled as soon as one
// listed condition holds: Prior on the first of several records, while browsing, meets drBOF and
// is disabled; on a middle record it meets none and stays enabled.
constexpr TDBBDisableControls kPresets[] = {
    0, // dbCustom keeps what it has
    DisableBit(drBOF) | DisableBit(drEditing) | DisableBit(drEmpty),
    DisableBit(drBOF) | DisableBit(drEditing) | DisableBit(drEmpty),
    DisableBit(drEOF) | DisableBit(drEditing) | DisableBit(drEmpty),
    DisableBit(drEOF) | DisableBit(drEditing) | DisableBit(drEmpty),
    DisableBit(drReadonly) | DisableBit(drEditing),
    DisableBit(drReadonly) | DisableBit(drEditing),
    DisableBit(drReadonly) | DisableBit(drEditing) | DisableBit(drEmpty),
    DisableBit(drReadonly) | DisableBit(drEditing) | DisableBit(drEmpty),
    DisableBit(drNotEditing),
    DisableBit(drNotEditing),
    DisableBit(drEditing),
};
static_assert(std::size(kPresets) == dbRefresh + 1);

constexpr const char* kDeleteQuestion = "Delete record?";

} // namespace

// ---- Data link -------------------------------------------------------------------------------------------

void TDBGlowButtonDataLink::ActiveChanged() {
    // The null sender is harmless because the lambda the button installs ignores its argument.
    if (OnActiveChanged)
        OnActiveChanged(nullptr);
}

void TDBGlowButtonDataLink::DataSetChanged() {
    if (OnDataSetChanged)
        OnDataSetChanged(nullptr);
}

void TDBGlowButtonDataLink::EditingChanged() {
    if (OnEditingChanged)
        OnEditingChanged(nullptr);
}

// ---- Button ----------------------------------------------------------------------------------------------

PLAT_CLASS_INFO_CREATABLE(TDBKvxGlowButton, TKvxCustomGlowButton)

PLAT_PROPERTIES(TDBKvxGlowButton) {
    using B = TDBKvxGlowButton;
    props.Object("Appearance", &B::Appearance, &B::SetAppearance);
    props.Enum("Layout", &B::Layout, &B::SetLayout, kButtonLayoutNames, blGlyphLeft);
    props.Boolean("AutoDisable", &B::AutoDisable, &B::SetAutoDisable, true);
    props.Boolean("ConfirmAction", &B::ConfirmAction, &B::SetConfirmAction, false);
    props.String("ConfirmActionString", &B::ConfirmActionString, &B::SetConfirmActionString);
    props.Component("DataSource", &B::DataSource, &B::SetDataSource);
    // Changing the type to anything but dbCustom overwrites DisableControl, so a mask of one's own
    // has to be assigned after the type.
    props.Enum("DBButtonType", &B::DBButtonType, &B::SetDBButtonType, kDBGlowButtonTypeNames, dbCustom);
    props.Set("DisableControl", &B::DisableControl, &B::SetDisableControl, kDBBDisableControlNames,
              TDBBDisableControls(0));
    props.Event("OnBeforeAction", &B::OnBeforeAction);
    props.Event("OnAfterAction", &B::OnAfterAction);
    props.Event("OnGetConfirm", &B::OnGetConfirm);
    props.Event("OnGetEnabled", &B::OnGetEnabled);
    props.Event("OnEnabledChanged", &B::OnEnabledChanged);
}

namespace {
// Registers the class during static initialization, through the constructor of the one instance
// below.
struct TDBKvxGlowButtonRegistrar {
    TDBKvxGlowButtonRegistrar() { plat::RegisterClass(TDBKvxGlowButton::StaticClass()); }
} dBKvxGlowButtonRegistrar;
} // namespace

TDBKvxGlowButton::TDBKvxGlowButton(plat::TComponent* AOwner) : TKvxCustomGlowButton(AOwner) {
    FDataLink = std::make_unique<TDBGlowButtonDataLink>();
    // One handler serves all three link events, since UpdateEnabled recomputes everything from the
    // current state. It captures this, so the link must not outlive the button.
    auto changed = [this](plat::TObject*) { DataChanged(this); };
    FDataLink->OnActiveChanged = changed;
    FDataLink->OnDataSetChanged = changed;
    FDataLink->OnEditingChanged = changed;
    // Default way of asking; AskConfirmation calls whatever this member holds and expects a modal
    // result back.
    Confirm = [](const std::string& Question, plat::TMsgDlgButtons Buttons, int HelpCtx) {
        return plat::MessageDlg(Question, plat::mtConfirmation, Buttons, HelpCtx);
    };
}

TDBKvxGlowButton::~TDBKvxGlowButton() {
    // Ends the link, and the callbacks that captured this, before the remaining members are
    // destroyed.
    FDataLink.reset();
}

void TDBKvxGlowButton::DataChanged(plat::TObject*) {
    UpdateEnabled();
}

void TDBKvxGlowButton::SetConfirmActionString(const std::string& Value) {
    FConfirmActionString = Value;
}

void TDBKvxGlowButton::SetDataSource(TDataSource* Value) {
    FDataLink->SetDataSource(Value);
    // Asks to be told when the source is destroyed, so that Notification can detach the link from
    // it.
    if (Value)
        Value->FreeNotification(this);
    if (!(ComponentState() & plat::csLoading))
        UpdateEnabled();
}

void TDBKvxGlowButton::SetDBButtonType(TDBGlowButtonType Value) {
    if (FDBButtonType == Value)
        return;
    // Only an empty text gets the default question; one set earlier is kept. Whether it is asked
    // at all still depends on ConfirmAction.
    if (Value == dbDelete && FConfirmActionString.empty())
        FConfirmActionString = kDeleteQuestion;
    FDBButtonType = Value;
    if (!(ComponentState() & (plat::csReading | plat::csLoading)))
        LoadActionGlyph();
    UpdateDisableControls();
}

void TDBKvxGlowButton::UpdateDisableControls() {
    // dbCustom leaves the mask as it was, including one left by the previous type.
    if (FDBButtonType != dbCustom)
        FDisableControl = kPresets[FDBButtonType];
}

void TDBKvxGlowButton::Loaded() {
    TKvxCustomGlowButton::Loaded();
    // Called explicitly because UpdateEnabled returns before its own glyph load at design time or
    // when AutoDisable is off.
    LoadActionGlyph();
    UpdateEnabled();
}

void TDBKvxGlowButton::Notification(plat::TComponent* AComponent, plat::TOperation Operation) {
    TKvxCustomGlowButton::Notification(AComponent, Operation);
    if (Operation != plat::opRemove)
        return;
    if (FDataLink && AComponent == FDataLink->DataSource())
        FDataLink->SetDataSource(nullptr);
    if (AComponent == FGlyphs)
        FGlyphs = nullptr;
}

void TDBKvxGlowButton::Dispatch(plat::TMessage& Message) {
    TKvxCustomGlowButton::Dispatch(Message);
    // With AutoDisable on, a change of Enabled from outside is recomputed from the data. FUpdating
    // keeps the change made by UpdateEnabled itself from re-entering it.
    if (Message.Msg == plat::CM_ENABLEDCHANGED && !FUpdating &&
        !(ComponentState() & (plat::csLoading | plat::csDestroying)))
        UpdateEnabled();
}

void TDBKvxGlowButton::Click() {
    // The inherited click may run code that frees this button, so the action is started only if it
    // still exists.
    plat::TPersistentRef<TDBKvxGlowButton> self(this);
    TKvxCustomGlowButton::Click();
    if (self)
        ExecuteAction();
}

void TDBKvxGlowButton::GetConfirmText(std::string& Question, plat::TMsgDlgButtons& Buttons, int& HelpCtx) {
    // Leaves the question empty, which AskConfirmation takes as consent; OnGetConfirm is not
    // called then.
    if (!FConfirmAction)
        return;
    Question = FConfirmActionString;
    Buttons = plat::TMsgDlgButtons{plat::mbOK, plat::mbCancel};
    HelpCtx = 0;
    if (OnGetConfirm)
        OnGetConfirm(this, Question, Buttons, HelpCtx);
}

bool TDBKvxGlowButton::AskConfirmation() {
    std::string question;
    plat::TMsgDlgButtons buttons;
    int helpCtx = 0;
    GetConfirmText(question, buttons, helpCtx);
    // An OnGetConfirm handler can also skip the dialog by clearing the question.
    if (question.empty())
        return true;
    const int answer = Confirm(question, buttons, helpCtx);
    // mrYes counts too, because the handler may replace the OK and Cancel buttons.
    return answer == plat::mrOk || answer == plat::mrYes;
}

void TDBKvxGlowButton::DoBeforeAction(bool& DoAction) {
    if (OnBeforeAction && !(ComponentState() & plat::csDesigning))
        OnBeforeAction(this, DoAction);
}

void TDBKvxGlowButton::ExecuteAction() {
    // The question runs a modal loop and the handlers run the caller's code: either may free this button
    // (its form closed, a timer), and a button that went does nothing more.
    plat::TPersistentRef<TDBKvxGlowButton> self(this);
    if (!plat::ModalRun([this] { return AskConfirmation(); }, self))
        return;
    // A custom button starts with false; if OnBeforeAction sets it to true, no data set call
    // follows, but OnAfterAction still runs.
    bool doAction = FDBButtonType != dbCustom;
    DoBeforeAction(doAction);
    if (!self)
        return;
    TDataSource* source = DataSource();
    if (doAction && source && source->State() != dsInactive) {
        TKvxDataSet* ds = source->DataSet();
        try {
            switch (FDBButtonType) {
            case dbCustom:
                break;
            case dbFirst:
                ds->First();
                break;
            case dbPrior:
                ds->Prior();
                break;
            case dbNext:
                ds->Next();
                break;
            case dbLast:
                ds->Last();
                break;
            case dbInsert:
                ds->Insert();
                break;
            case dbAppend:
                ds->Append();
                break;
            case dbDelete:
                ds->Delete();
                break;
            case dbEdit:
                ds->Edit();
                break;
            case dbPost:
                ds->Post();
                break;
            case dbCancel:
                ds->Cancel();
                break;
            case dbRefresh:
                ds->Refresh();
                break;
            }
        } catch (...) {
            // The handler decides whether the failure goes on to the caller.
            bool showException = true;
            // Without a handler, or with the button gone, showException stays true and the
            // exception is rethrown.
            if (self && OnAfterAction)
                OnAfterAction(this, showException);
            if (showException)
                throw;
            // Leaves here so that OnAfterAction does not run a second time below.
            return;
        }
    }
    // Also reached when the source is missing or inactive. The flag passed to the handler has no
    // effect here, as there is no exception to rethrow.
    if (doAction && self && OnAfterAction) {
        bool showException = false;
        OnAfterAction(this, showException);
    }
}

void TDBKvxGlowButton::UpdateEnabled() {
    if ((ComponentState() & (plat::csDesigning | plat::csDestroying)) || !FAutoDisable)
        return;
    FUpdating = true;
    // Clears the flag on every way out, including an exception from a handler.
    plat::ScopeGuard done([this] { FUpdating = false; });
    const bool before = Enabled();
    // Without an active data set the button is disabled, and OnGetEnabled is not consulted.
    bool enabled = false;
    if (FDataLink->Active()) {
        TKvxDataSet* ds = FDataLink->DataSet();
        TDBBDisableControls state = 0;
        if (ds->Bof())
            state |= DisableBit(drBOF);
        if (ds->Eof())
            state |= DisableBit(drEOF);
        if (!ds->CanModify())
            state |= DisableBit(drReadonly);
        // Being at both ends at once is how an empty data set is recognized.
        if (ds->Bof() && ds->Eof())
            state |= DisableBit(drEmpty);
        state |= FDataLink->Editing() ? DisableBit(drEditing) : DisableBit(drNotEditing);
        // drEvent is not a data condition but a request to call OnGetEnabled, so it is taken out
        // of the test. The handler then receives the computed result and may override it.
        enabled = (FDisableControl & ~DisableBit(drEvent) & state) == 0;
        if ((FDisableControl & DisableBit(drEvent)) && OnGetEnabled)
            OnGetEnabled(this, enabled);
    }
    SetEnabled(enabled);
    if (Enabled() != before && OnEnabledChanged)
        OnEnabledChanged(this);
    // The picture depends on the enabled state, so it is loaded after SetEnabled.
    LoadActionGlyph();
}

void TDBKvxGlowButton::LoadActionGlyph() {
    // Image lists assigned to the button take precedence over the built-in glyphs, and dbCustom
    // has no resource name to load.
    if ((ComponentState() & plat::csLoading) || Images() || (!Enabled() && DisabledImages()) ||
        FDBButtonType == dbCustom)
        return;
    if (!FGlyphs) {
        FGlyphs = new plat::TImageList(this);
        SetInternalImages(FGlyphs);
    }
    // Keeps a single picture in the list, so index 0 is the current one.
    FGlyphs->Clear();
    plat::TBitmap glyph;
    // A trailing D selects the disabled picture: a disabled First button loads DBIMGFIRSTD.
    plat::LoadBitmapResource(glyph, std::string(kActionGlyphs[FDBButtonType]) + (Enabled() ? "" : "D"));
    glyph.SetTransparent(true);
    FGlyphs->AddMasked(&glyph, plat::clFuchsia);
    SetImageIndex(0);
    Invalidate();
}

} // namespace ui
