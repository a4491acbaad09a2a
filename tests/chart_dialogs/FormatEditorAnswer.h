// How the tests of the pages that open the format editor answer it: as a user does, with OK.
#pragma once

#include "chart_dialogs/PlotFormatting.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/UpDown.h"

// The next format editor is closed with OK, as it opened or after asking for two fixed decimals.
inline void AnswerFormatEditorWithOk(plat::TTestDriver& Driver, bool TwoFixedDecimals) {
    Driver.AnswerNextModal([&Driver, TwoFixedDecimals](plat::TCustomForm& form) {
        auto& editor = dynamic_cast<chart::TFormatEditor&>(form);
        if (TwoFixedDecimals) {
            editor.UpDown1->SetPosition(2);
            if (!editor.CBFixedDecimals->Checked())
                Driver.Click(editor.CBFixedDecimals);
        }
        Driver.ClickButton(&editor, "OK");
    });
}
