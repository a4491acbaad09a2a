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

    TSuiteStyle FStyle{};

private:
    bool FAutoThemeAdapt = false;
    TThemeNotifierWindow* FNotifierWindow = nullptr;
};

} // namespace ui::tabpaint
