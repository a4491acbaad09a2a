// The one way a handler runs a modal dialog, question or input box and then goes on. While the dialog
// shows, the program's timers and messages run, and anything may be freed: the handler's own control,
// the chart it works on, the list row it started from, the dialog itself with its owner. So a handler
// holds what it needs after the dialog by links (TPersistentRef), hands them to ModalRun, and reads
// nothing else it took before the dialog: no raw pointer, list row's object, position or Tag.
//
//     TPersistentRef<TChartEditForm> self(this);
//     TPersistentRef<TCustomChart> chart(FTheChart);
//     std::string name;
//     if (!ModalRun([&] { return InputQuery(caption, prompt, name); }, self, chart))
//         return; // cancelled, or the editor or the chart went while the question showed
//     chart->SeriesList()->AddNamedGroup(name);
//
// A form made for the run is shown through its own link, which counts as held:
//
//     TPersistentRef<TBrushDialog> dialog(CreateEditorDialog<TBrushDialog>(Owner));
//     const auto freeDialog = FreeOnExit(dialog);
//     if (ModalRun(dialog, brush) != mrOk)
//         return;
#pragma once

#include <concepts>
#include <type_traits>

#include "platform/rtl/Persistent.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"

namespace plat {

// What a modal run answers when it was cancelled: the modal result or message box ID of Cancel (both 2),
// or false for a question answered by true or false.
template <class TAnswer> struct TModalCancelled;
template <> struct TModalCancelled<int> { static constexpr int Value = mrCancel; };
template <> struct TModalCancelled<bool> { static constexpr bool Value = false; };

// Runs Show (a form's ShowModal, a message box, a question, an input box, a dialog component's Execute
// or a routine that runs one) and answers what it answered, or the cancelled answer when any of Held
// that held an object before the run lost it while the dialog showed. A link that was empty before the
// run is not asked of. A Show that answers nothing (a message that is only told) makes the run answer
// whether everything held is still there.
template <class TShow, class... TLinks>
requires std::invocable<TShow&>
auto ModalRun(TShow&& Show, const TLinks&... Held) {
    static_assert((std::is_base_of_v<TFreeWatch, TLinks> && ...),
                  "what a handler holds across a modal dialog is held by a link, not a pointer");
    using TAnswer = std::remove_cvref_t<decltype(Show())>;
    const bool heldBefore[] = {true, (Held.Target() != nullptr)...};
    auto whole = [&] {
        bool kept = true;
        int i = 1;
        ((kept = kept && (!heldBefore[i++] || Held.Target() != nullptr)), ...);
        return kept;
    };
    if constexpr (std::is_void_v<TAnswer>) {
        Show();
        return whole();
    } else {
        TAnswer answer = Show();
        return whole() ? answer : TModalCancelled<TAnswer>::Value;
    }
}

// Shows the form Dialog links to modally; the form counts as held, so a form freed while it showed (with
// its owner) answers Cancel. Answers mrCancel, without showing anything, when the form is gone already.
template <class TDialog, class... TLinks>
requires std::derived_from<TDialog, TCustomForm>
int ModalRun(const TPersistentRef<TDialog>& Dialog, const TLinks&... Held) {
    if (!Dialog)
        return mrCancel;
    return ModalRun([&Dialog] { return Dialog->ShowModal(); }, Dialog, Held...);
}

} // namespace plat
