// The office styler of a tab family: the family's styler (Base) with built-in colour sets, one per suite
// style, which the family's SetStyle writes. The application's style reaches it through ApplyStyle; with
// AutoThemeAdapt it follows the desktop's colour scheme, told by a theme notifier window.
#pragma once

#include "ui/drawing/KvxStyleIF.h"
#include "ui/drawing/KvxThemeNotifier.h"
#include "ui/office/KvxTabPresets.h"

namespace ui::tabpaint {

template <class Base, class TSuiteStyle> class TFamilyOfficeStyler : public Base, public IStyleable {
public:
    TSuiteStyle Style() const { return FStyle; }
    // Writes the style's colour set (none for the custom style), then tells the clients.
    virtual void SetStyle(TSuiteStyle Value) = 0;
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
    explicit TFamilyOfficeStyler(plat::TComponent* AOwner) : Base(AOwner) {
        if (!(this->ComponentState() & plat::csDesigning))
            FNotifierWindow =
                TThemeNotifierWindow::CreateFor(this, [this](plat::TObject*) { ApplyAutoThemeStyle(); });
    }

    void Notification(plat::TComponent* AComponent, plat::TOperation Operation) override {
        Base::Notification(AComponent, Operation);
        if (Operation == plat::opRemove && AComponent == FNotifierWindow)
            FNotifierWindow = nullptr;
    }

    // Makes the setter write the first style's preset: it writes nothing for the style already held.
    void WriteFirstPreset() {
        SetStyle(static_cast<TSuiteStyle>(tsWindowsXP));
        SetStyle(static_cast<TSuiteStyle>(tsOffice2003Blue));
    }
    // Takes Value as the style; false for the style already held and for one past the last.
    bool TakeStyle(TSuiteStyle Value) {
        if (Value == FStyle || Value > static_cast<TSuiteStyle>(tsOffice2007Silver))
            return false;
        FStyle = Value;
        return true;
    }

    TSuiteStyle FStyle{};

private:
    bool FAutoThemeAdapt = false;
    TThemeNotifierWindow* FNotifierWindow = nullptr;
};

} // namespace ui::tabpaint
