/*
 * Any form gets the object's address in Tag; a TSubjectForm first gets the object itself, null
 * unless a TPersistent.
 */
#include "chart_dialogs/TagSubjectForm.h"

namespace chart {

void HandSubject(plat::TCustomForm* Form, plat::TObject* Object) {
    if (auto* taker = dynamic_cast<TSubjectForm*>(Form))
        taker->SetSubject(dynamic_cast<plat::TPersistent*>(Object));
    Form->SetTag(reinterpret_cast<intptr_t>(Object));
}

} // namespace chart
