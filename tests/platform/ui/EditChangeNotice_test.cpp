// The edit and the memo tell every change of their text exactly once, and the handler already sees the
// new text: a caller that copies the text in OnChange (an axis title, a setting written on close) must
// never be one change behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing/TestDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Memo.h"

using namespace plat;

namespace {

class EditChangeNotice : public ::testing::Test {
protected:
    void SetUp() override {
        Form = NewForm<TForm>(Application);
        Form->SetBounds(100, 100, 400, 300);
        Form->Show();
        Driver.Pump();
    }

    // Keys as a user presses them: '\1' is Ctrl+A, '\x18' Ctrl+X, '\x16' Ctrl+V, '\x1a' Ctrl+Z, '\b'
    // Backspace, '\x7f' Delete; everything else is typed.
    void Press(const std::string& keys) {
        static const struct {
            char Code;
            uint16_t Key;
            uint32_t Modifiers;
        } kKeys[] = {{'\1', 'A', modControl},   {'\x18', 'X', modControl}, {'\x16', 'V', modControl},
                     {'\x1a', 'Z', modControl}, {'\b', VK_BACK, 0},        {'\x7f', VK_DELETE, 0}};
        for (char k : keys) {
            auto key =
                std::find_if(std::begin(kKeys), std::end(kKeys), [k](const auto& e) { return e.Code == k; });
            if (key != std::end(kKeys))
                Driver.PressKey(key->Key, key->Modifiers);
            else
                Driver.Type(std::string(1, k));
        }
    }

    TTestDriver Driver;
    TForm* Form = nullptr;
};

TEST_F(EditChangeNotice, EveryChangeOfTheTextIsToldOnceWithTheNewText) {
    struct Case {
        const char* Name;
        const char* Start;
        const char* Keys;
        std::vector<std::string> Seen; // the text at each OnChange, in order
    } cases[] = {
        {"the first key replacing everything", "Pixel", "\1W", {"W"}},
        {"further keys after it", "Pixel", "\1Wa", {"W", "Wa"}},
        {"erasing everything", "Pixel", "\1\b", {""}},
        {"deleting everything", "Pixel", "\1\x7f", {""}},
        {"cutting everything", "Pixel", "\1\x18", {""}},
        {"pasting over everything", "Pixel", "\1\x16", {"clip"}},
        {"typing at the end", "ab", "c\b", {"abc", "ab"}},
        {"undoing a replacement", "Pixel", "\1W\x1a", {"W", "Pixel"}},
        {"keys that change nothing", "", "\1\b\x7f\x18", {}},
    };
    for (bool memo : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(memo ? "memo: " : "edit: ") + c.Name);
            TCustomEdit* edit = memo ? static_cast<TCustomEdit*>(new TMemo(Form)) : new TEdit(Form);
            edit->SetParent(Form);
            edit->SetBounds(10, 10, 200, memo ? 80 : 21);
            edit->SetTextProp(c.Start);
            std::vector<std::string> seen;
            edit->OnChange = [&](TObject*) { seen.push_back(edit->Text()); };
            edit->SetFocus();
            Driver.Pump();
            edit->SetSelStart(edit->CharCount());
            Clipboard()->SetAsText("clip");
            Press(c.Keys);
            EXPECT_EQ(seen, c.Seen);
            edit->Free();
        }
    }
}

TEST_F(EditChangeNotice, SettingTheTextTellsOnlyARealChange) {
    auto* edit = new TEdit(Form);
    edit->SetParent(Form);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetTextProp("Pixel");
    edit->SetTextProp("Pixel");
    EXPECT_EQ(changes, 1);
    edit->SetTextProp("");
    EXPECT_EQ(changes, 2);
}

} // namespace
