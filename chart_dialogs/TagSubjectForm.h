// A dialog or editor page that is handed its subject (the chart, series, tool or gradient it edits) by
// SetSubject, from code that holds the object. The subject is watched from the moment it is handed, not
// from the show, since a program's timer may free it in between. Tag stays the program's number: the
// form never reads it.
#pragma once

#include <cstdint>

#include "platform/rtl/Component.h"
#include "platform/ui/Form.h"
#include "platform/ui/ModalRun.h"

namespace chart {

// A form that shows or edits one object it is handed.
class TSubjectForm {
public:
    // Hands the form its subject (null for none). Tag is left as the program set it.
    virtual void SetSubject(plat::TPersistent* Subject) = 0;

protected:
    ~TSubjectForm() = default;
};

// Hands a form that this code made the object it is to show, by SetSubject, and puts the object's address
// into the form's Tag as a number, where a program that looks at an editor page finds what it shows; no
// form reads it back as an address. A form the program made and hands a subject to gets SetSubject alone.
void HandSubject(plat::TCustomForm* Form, plat::TObject* Object);

template <class TBase> class TTagSubjectForm : public TBase, public TSubjectForm {
public:
    using TBase::TBase;

    void SetSubject(plat::TPersistent* Subject) override { FTagSubject.Hand(Subject); }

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
