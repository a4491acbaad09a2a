// A dialog or editor page that is handed its subject (the chart, series, tool or gradient it edits)
// through its Tag. The subject is watched from the moment it is handed, not from the show, since a
// program's timer may free it in between; the form reads it only through TagSubject.
#pragma once

#include <cstdint>

#include "platform/rtl/Component.h"
#include "platform/ui/Form.h"
#include "platform/ui/ModalRun.h"

namespace chart {

template <class TBase> class TTagSubjectForm : public TBase {
public:
    using TBase::TBase;

    void SetTag(intptr_t Value) override {
        TBase::SetTag(Value);
        FTagSubject.Take(*this, Value);
    }

    // A subject that went before the show leaves nothing to show: the dialog answers Cancel without
    // showing. One that goes while the dialog shows makes it answer Cancel however the user closed it.
    int ShowModal() override {
        if (FTagSubject.Went())
            return plat::mrCancel;
        plat::TPersistentRef<plat::TCustomForm> self(this);
        const int answer = plat::ModalRun([this] { return TBase::ShowModal(); }, self);
        return answer != plat::mrCancel && FTagSubject.Went() ? plat::mrCancel : answer;
    }

protected:
    // The subject handed through Tag as a T; null when none was handed, it is no T or it went.
    template <class T> T* TagSubject() const { return FTagSubject.template As<T>(); }
    bool TagSubjectWent() const { return FTagSubject.Went(); }

private:
    plat::TTagSubject FTagSubject;
};

} // namespace chart
