// A dialog or editor page that is handed its subject (the chart, series, tool or gradient it edits):
// by SetSubject from code that holds the object, or through its Tag, where a program puts a live
// component's address. The subject is watched from the moment it is handed, not from the show, since a
// program's timer may free it in between; the form reads it only through TagSubject, never from Tag.
#pragma once

#include <cstdint>

#include "platform/rtl/Component.h"
#include "platform/ui/Form.h"
#include "platform/ui/ModalRun.h"

namespace chart {

// A form that shows or edits one object it is handed.
class TSubjectForm {
public:
    // Hands the form its subject (null for none) and puts the object's address into Tag as a number,
    // where programs that read Tag back find it.
    virtual void SetSubject(plat::TPersistent* Subject) = 0;

protected:
    ~TSubjectForm() = default;
};

// Hands Form the object it is to show: to a form that takes a subject, by SetSubject; to any other, as
// the number in its Tag.
void HandSubject(plat::TCustomForm* Form, plat::TObject* Object);

template <class TBase> class TTagSubjectForm : public TBase, public TSubjectForm {
public:
    using TBase::TBase;

    // A Tag that is a live component's address hands that component; any other number hands nothing.
    void SetTag(intptr_t Value) override {
        TBase::SetTag(Value);
        FTagSubject.Take(*this, Value);
    }

    void SetSubject(plat::TPersistent* Subject) override {
        TBase::SetTag(reinterpret_cast<intptr_t>(static_cast<plat::TObject*>(Subject)));
        FTagSubject.Hand(Subject);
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
    // The subject handed as a T; null when none was handed, it is no T or it went.
    template <class T> T* TagSubject() const { return FTagSubject.template As<T>(); }
    bool TagSubjectWent() const { return FTagSubject.Went(); }

private:
    plat::TTagSubject FTagSubject;
};

} // namespace chart
