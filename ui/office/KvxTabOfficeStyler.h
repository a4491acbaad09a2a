// The office styler of a tab family: the family's styler (Base) with built-in colour sets, one per suite
// style, which the family's Write puts into the styler's records (none for the custom style). The
// application's style reaches it through ApplyStyle; with AutoThemeAdapt it follows the desktop's colour
// scheme, told by a theme notifier window.
#pragma once

#include "ui/drawing/KvxStyleIF.h"
#include "ui/drawing/KvxThemeNotifier.h"
#include "ui/office/KvxTabPresets.h"

namespace ui::tabpaint {

template <class Base, class TSuiteStyle, void (*Write)(Base&, TSuiteStyle)>
class TFamilyOfficeStyler : public Base, public IStyleable {
public:
    // The detour makes the setter write the first style's colour set: it writes nothing for the style
    // already held.
    explicit TFamilyOfficeStyler(plat::TComponent* AOwner) : Base(AOwner) {
        if (!(this->ComponentState() & plat::csDesigning))
            FNotifierWindow =
                TThemeNotifierWindow::CreateFor(this, [this](plat::TObject*) { ApplyAutoThemeStyle(); });
        SetStyle(static_cast<TSuiteStyle>(tsWindowsXP));
        SetStyle(static_cast<TSuiteStyle>(tsOffice2003Blue));
    }

    TSuiteStyle Style() const { return FStyle; }
    // What a written style tells the clients; each family names the code after what it repaints.
    static constexpr int kStyleWritten = 2;

    // Writes the style's colour set (none for the custom style), then tells the clients.
    void SetStyle(TSuiteStyle Value) {
        if (Value == FStyle || Value > static_cast<TSuiteStyle>(tsOffice2007Silver))
            return;
        FStyle = Value;
        Write(*this, Value);
        this->NotifyStylerClients(kStyleWritten);
    }
    bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
    void SetAutoThemeAdapt(bool Value) { FAutoThemeAdapt = Value; }
    void ApplyAutoThemeStyle() {
        if (FAutoThemeAdapt)
            SetStyle(static_cast<TSuiteStyle>(DesktopSchemeStyle()));
    }
    TThemeNotifierWindow* NotifierWindow() const { return FNotifierWindow; }

    void ApplyStyle(TKVXStyle Value) override { SetStyle(static_cast<TSuiteStyle>(Value)); }
    void Loaded() override {
        Base::Loaded();
        if (!(this->ComponentState() & plat::csDesigning))
            ApplyAutoThemeStyle();
    }

protected:
    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override {
        Base::Notification(AComponent, Operation);
        if (Operation == plat::opRemove && AComponent == FNotifierWindow)
            FNotifierWindow = nullptr;
    }

    TSuiteStyle FStyle{};

private:
    bool FAutoThemeAdapt = false;
    TThemeNotifierWindow* FNotifierWindow = nullptr;
};

} // namespace ui::tabpaint
