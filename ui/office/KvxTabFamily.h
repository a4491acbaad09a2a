// The records each tab family (the tab set's, the pager's) publishes under its own class names: the tab
// metrics, the band background and the tab colours. A family is a tag type that gives the defaults
// where the families differ:
//   static constexpr bool RefuseLargeRounding;         whether Rounding refuses values past 8
//   static constexpr plat::TColor HighLightColorSelected; clNone keeps the colours' own default
//   static constexpr int StartMarginDefault;           the StartMargin default the stream leaves out
//   static constexpr bool GradientEvent;               whether the band background publishes OnChange
//   static constexpr TTabAppearanceStreaming Colors;   how the tab colours stream
// Each family's .cpp defines StaticClass for its four records; its header declares them.
#pragma once

#include <memory>

#include "platform/rtl/Component.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/office/KvxTabBand.h"
#include "ui/office/KvxTabStrip.h"

namespace ui::tabpaint {

// The shared names each family's namespace shows as its own.
namespace family {
using tabpaint::cpLeft;
using tabpaint::cpRight;
using tabpaint::gdHorizontal;
using tabpaint::gdVertical;
using tabpaint::ipBottom;
using tabpaint::ipLeft;
using tabpaint::ipRight;
using tabpaint::ipTop;
using tabpaint::kCloseOnTabPosNames;
using tabpaint::kGradientDirectionNames;
using tabpaint::TCloseOnTabPos;
using tabpaint::TDbgList;
using tabpaint::TGradientDirection;
using tabpaint::TImagePosition;
using tabpaint::TKvxTabShape;
using tabpaint::tsLeftRamp;
using tabpaint::tsLeftRightRamp;
using tabpaint::tsRectangle;
using tabpaint::tsRightRamp;
using tabpaint::TTabRounding;
} // namespace family

template <class Family> class TFamilyTabSettings : public TTabStripSettings {
    PLAT_CLASS(TFamilyTabSettings)
public:
    TFamilyTabSettings() : TTabStripSettings(Family::RefuseLargeRounding) {}
    void Assign(plat::TPersistent* Source) override {
        if (auto* src = dynamic_cast<TFamilyTabSettings*>(Source))
            AssignSettings(*src);
        else
            plat::TPersistent::Assign(Source);
    }
};

// Every write notifies, equal or not.
template <class Family> class TFamilyBandGradient : public TBandGradient { PLAT_CLASS(TFamilyBandGradient) };

template <class Family> class TFamilyTabColors : public TTabAppearanceColors {
    PLAT_CLASS(TFamilyTabColors)
public:
    TFamilyTabColors() : TTabAppearanceColors(MakeTahomaFont()) {
        if constexpr (Family::HighLightColorSelected != plat::clNone)
            SetHighLightColorSelected(Family::HighLightColorSelected);
    }
    // Copies every value; only the two text colours notify.
    void Assign(plat::TPersistent* Source) override {
        if (auto* s = dynamic_cast<TFamilyTabColors*>(Source))
            AssignColors(*s);
        else
            plat::TPersistent::Assign(Source);
    }
};

template <class Family> class TFamilyTabAppearance : public TFamilyTabColors<Family> {
    PLAT_CLASS(TFamilyTabAppearance)
public:
    using TBackGround = TFamilyBandGradient<Family>;
    TFamilyTabAppearance() : FBackGround(std::make_unique<TBackGround>()) {
        FBackGround->OnChange = [this](plat::TObject*) { this->Changed(); };
    }
    TBackGround* BackGround() const { return FBackGround.get(); }
    void SetBackGround(TBackGround* Value) { FBackGround->Assign(Value); }
    void Assign(plat::TPersistent* Source) override {
        TFamilyTabColors<Family>::Assign(Source);
        if (auto* s = dynamic_cast<TFamilyTabAppearance*>(Source))
            FBackGround->Assign(s->FBackGround.get());
    }

private:
    std::unique_ptr<TBackGround> FBackGround;
};

// A family's styler: the tab colours it hands its clients besides the glow button colours.
template <class Family> class TFamilyStyler : public TTabBandStyler {
public:
    using TAppearance = TFamilyTabAppearance<Family>;

    ~TFamilyStyler() override {
        LetClientsGo();
        FTabAppearance->OnChange = nullptr;
    }

    TAppearance* TabAppearance() const { return FTabAppearance.get(); }
    void SetTabAppearance(TAppearance* Value) { FTabAppearance->Assign(Value); }

protected:
    explicit TFamilyStyler(plat::TComponent* AOwner)
        : TTabBandStyler(AOwner), FTabAppearance(std::make_unique<TAppearance>()) {
        FTabAppearance->OnChange = [this](plat::TObject*) { NotifyStylerClients(kStylerTabAppearance); };
    }

    // Source as a styler of type S with its tab colours copied here; else null, Source handed on.
    template <class S> S* AssignTabColors(plat::TPersistent* Source) {
        auto* src = dynamic_cast<S*>(Source);
        if (!src)
            plat::TComponent::Assign(Source);
        else
            FTabAppearance->Assign(src->TabAppearance());
        return src;
    }

private:
    std::unique_ptr<TAppearance> FTabAppearance;
};

// A family's control: the band with its stylers as the family's styler type S.
template <class S> class TFamilyBand : public TKvxTabBand {
public:
    // The assigned styler, else the internal one.
    S* CurrentStyler() const { return static_cast<S*>(FCurrentStyler); }
    S* InternalStyler() const { return static_cast<S*>(FInternalStyler); }

protected:
    using TKvxTabBand::TKvxTabBand;
    S* AssignedStyler() const { return static_cast<S*>(FAssignedStyler); }
};

} // namespace ui::tabpaint

// The class records of a family's four records, declared in its header and defined in its .cpp, both at
// global scope, under the names the family publishes them by.
#define KVX_TAB_FAMILY_DECLARE(Family)                                                                       \
    template <> const ::plat::TClassInfo& ::ui::tabpaint::TFamilyTabSettings<Family>::StaticClass();         \
    template <> const ::plat::TClassInfo& ::ui::tabpaint::TFamilyBandGradient<Family>::StaticClass();        \
    template <> const ::plat::TClassInfo& ::ui::tabpaint::TFamilyTabColors<Family>::StaticClass();           \
    template <> const ::plat::TClassInfo& ::ui::tabpaint::TFamilyTabAppearance<Family>::StaticClass();

#define KVX_TAB_FAMILY_RECORD(Record, Family, Name, Parent)                                                  \
    template <> const ::plat::TClassInfo& ::ui::tabpaint::Record<Family>::StaticClass() {                    \
        static const ::plat::TClassInfo info{#Name, &Parent::StaticClass(), nullptr, nullptr};               \
        return info;                                                                                         \
    }

#define KVX_TAB_FAMILY_DEFINE(Family, Settings, Gradient, Colors, Appearance)                                \
    KVX_TAB_FAMILY_RECORD(TFamilyTabSettings, Family, Settings, ::plat::TPersistent)                         \
    KVX_TAB_FAMILY_RECORD(TFamilyBandGradient, Family, Gradient, ::plat::TPersistent)                        \
    KVX_TAB_FAMILY_RECORD(TFamilyTabColors, Family, Colors, ::plat::TPersistent)                             \
    KVX_TAB_FAMILY_RECORD(TFamilyTabAppearance, Family, Appearance, ::ui::tabpaint::TFamilyTabColors<Family>)

// The published properties of a family's four records, declared in the family's namespace.
#define KVX_TAB_FAMILY_PROPERTIES(Family, Settings, Gradient, ColorRecord, Appearance)                       \
    PLAT_PROPERTIES(Settings) {                                                                              \
        ::ui::tabpaint::DeclareTabStripSettingsProperties(props, Family::StartMarginDefault);                \
    }                                                                                                        \
    PLAT_PROPERTIES(Gradient) {                                                                              \
        ::ui::tabpaint::DeclareBandGradientProperties(props, Family::GradientEvent);                         \
    }                                                                                                        \
    PLAT_PROPERTIES(ColorRecord) {                                                                           \
        ::ui::tabpaint::DeclareTabAppearanceProperties(props, Family::Colors);                               \
    }                                                                                                        \
    PLAT_PROPERTIES(Appearance) {                                                                            \
        props.Object("BackGround", &Appearance::BackGround, &Appearance::SetBackGround);                     \
    }
