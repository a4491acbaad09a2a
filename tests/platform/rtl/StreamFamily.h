// A small family of components with a property of every kind, shared by the property and stream tests.
// Several files of one test program include it: the class records are inline, and each file's property
// registration fills the same table the same way.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Types.h"

namespace family {

using namespace plat;

enum TShape { stRect, stCircle, stTriangle };
// Kept in the order of TShape, so that a value finds its own name: stCircle is 1 and entry 1 is
// "stCircle".
inline const char* const kShapeNames[] = {"stRect", "stCircle", "stTriangle"};
enum TSide { sdLeft, sdTop, sdRight, sdBottom };
// Kept in the order of TSide, for the same reason.
inline const char* const kSideNames[] = {"sdLeft", "sdTop", "sdRight", "sdBottom"};
using TSides = uint32_t;

// Names of components in the order Loaded reached them ("a->b" when a's Buddy was b by then).
inline std::vector<std::string> gLoaded;

class TPen : public TPersistent {
    PLAT_CLASS(TPen)
public:
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    TColor Color() const { return FColor; }
    void SetColor(TColor v) { FColor = v; }

private:
    // These start values equal the defaults registered below. Change both together, or a new pen
    // no longer holds its declared default.
    int FWidth = 1;
    TColor FColor = clBlack;
};
inline PLAT_CLASS_INFO(TPen, TPersistent) PLAT_PROPERTIES(TPen) {
    props.Integer("Width", &TPen::Width, &TPen::SetWidth, 1);
    props.Color("Color", &TPen::Color, &TPen::SetColor, clBlack);
}

// A collection item whose properties are plain fields: the registration passes the same member
// pointer for reading and for writing.
class TMark : public TCollectionItem {
    PLAT_CLASS(TMark)
public:
    explicit TMark(TCollection* c) : TCollectionItem(c) {}
    std::string Text;
    double Value = 0;
    TShape Shape = stRect;
};
inline PLAT_CLASS_INFO(TMark, TCollectionItem) PLAT_PROPERTIES(TMark) {
    props.String("Text", &TMark::Text, &TMark::Text);
    props.Float("Value", &TMark::Value, &TMark::Value);
    props.Enum("Shape", &TMark::Shape, &TMark::Shape, kShapeNames, stRect);
}

class TWidget : public TComponent {
    PLAT_CLASS(TWidget)
public:
    explicit TWidget(TComponent* owner)
        : TComponent(owner), FMarks(this, TCollectionItemClass::Of<TMark>()) {}
    // Called here because virtual calls made from a base destructor no longer reach the overrides
    // of TWidget, and its members are gone by then.
    ~TWidget() override { BeforeDestruction(); }

    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    TPen* Pen() { return &FPen; }
    TOwnedCollection* Marks() { return &FMarks; }
    TWidget* Buddy() const { return FBuddy; }
    // Leaves the old buddy's notification list before joining the new one's, so setting the same
    // buddy twice still ends registered. Null just clears the reference.
    void SetBuddy(TWidget* w) {
        if (FBuddy)
            FBuddy->RemoveFreeNotification(this);
        FBuddy = w;
        if (w)
            w->FreeNotification(this);
    }
    std::string Version() const { return "1.0.0.0"; }

    int64_t Big = 0;
    double Ratio = 0;
    std::string Caption;
    bool Visible = true;
    TShape Shape = stRect;
    TSides Sides = 0;
    TColor Color = clBtnFace;
    char Accel = 0;
    int Secret = 0;
    TNotifyEvent OnClick;
    plat::TEvent<void(TObject* Sender, int& Value)> OnMeasure;
    std::vector<uint8_t> Data;
    std::vector<std::string> Extra;
    TComponent* ParentComp = nullptr;

    // True even while ParentComp is null; the parent is only recorded, so that a test can look at
    // it.
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override { return ParentComp; }
    void SetParentComponent(TComponent* c) override { ParentComp = c; }

    // Appends to gLoaded, which is shared and which nothing in this header empties. A widget whose
    // buddy is not set yet logs its name alone.
    void Loaded() override {
        TComponent::Loaded();
        gLoaded.push_back(Name() + (FBuddy ? "->" + FBuddy->Name() : std::string()));
    }
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        // The pointer is cleared directly, since SetBuddy would call back into the component that
        // is going away.
        if (op == opRemove && c == FBuddy)
            FBuddy = nullptr;
    }
    // Adds two entries that are not in the property table: Data as raw bytes and Extra as a list
    // of strings. Each gets a reader, a writer and a flag that is true only when there is
    // something to write.
    void DefineProperties(TFiler& filer) override {
        TComponent::DefineProperties(filer);
        filer.DefineBinaryProperty(
            "Data",
            [this](TStream& s) {
                // Takes the whole size of the stream as the size of Data, so the stream must hold
                // these bytes alone and stand at its start.
                Data.resize(static_cast<size_t>(s.Size()));
                s.ReadBuffer(Data.data(), static_cast<int64_t>(Data.size()));
            },
            [this](TStream& s) { s.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size())); },
            !Data.empty());
        filer.DefineProperty(
            "Extra",
            [this](TReader& r) {
                // Reading replaces the strings already held; without this they would be kept in
                // front of the new ones.
                Extra.clear();
                r.ReadListBegin();
                while (!r.EndOfList())
                    Extra.push_back(r.ReadString());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                // No count is written: the end mark alone tells the reader above when to stop.
                w.WriteListBegin();
                for (const auto& e : Extra)
                    w.WriteString(e);
                w.WriteListEnd();
            },
            !Extra.empty());
    }

protected:
    // Protected so that TPanelWidget can start from another width.
    int FWidth = 64;

private:
    TPen FPen;
    TOwnedCollection FMarks;
    TWidget* FBuddy = nullptr;
};
inline PLAT_CLASS_INFO_CREATABLE(TWidget, TComponent) PLAT_PROPERTIES(TWidget) {
    props.Integer("Width", &TWidget::Width, &TWidget::SetWidth, 64);
    props.Int64("Big", &TWidget::Big, &TWidget::Big, 0);
    props.Float("Ratio", &TWidget::Ratio, &TWidget::Ratio);
    props.String("Caption", &TWidget::Caption, &TWidget::Caption);
    props.Boolean("Visible", &TWidget::Visible, &TWidget::Visible, true);
    props.Enum("Shape", &TWidget::Shape, &TWidget::Shape, kShapeNames, stRect);
    props.Set("Sides", &TWidget::Sides, &TWidget::Sides, kSideNames, 0);
    props.Color("Color", &TWidget::Color, &TWidget::Color, clBtnFace);
    props.Char("Accel", &TWidget::Accel, &TWidget::Accel, '\0');
    // Can be read and set like the others, but is marked as not stored.
    props.Integer("Secret", &TWidget::Secret, &TWidget::Secret, 0).Stored(false);
    // No setter, which makes Version a read-only property.
    props.String("Version", &TWidget::Version, nullptr);
    props.Object("Pen", &TWidget::Pen);
    props.Collection("Marks", &TWidget::Marks);
    // Goes through SetBuddy and not straight to the field, so that a reference set by name also
    // registers for the buddy's removal.
    props.Component("Buddy", &TWidget::Buddy, &TWidget::SetBuddy);
    props.Event("OnClick", &TWidget::OnClick);
    props.Event("OnMeasure", &TWidget::OnMeasure);
}

// A wider widget without an accelerator.
class TPanelWidget : public TWidget {
    PLAT_CLASS(TPanelWidget)
public:
    // Has to agree with the default of 200 registered below, as 64 does for TWidget.
    explicit TPanelWidget(TComponent* owner) : TWidget(owner) { FWidth = 200; }
};
inline PLAT_CLASS_INFO_CREATABLE(TPanelWidget, TWidget) PLAT_PROPERTIES(TPanelWidget) {
    // Both lines refer to properties registered by TWidget; the class adds none of its own.
    props.Default("Width", 200);
    props.Hide("Accel");
}

class TTestForm : public TComponent {
    PLAT_CLASS(TTestForm)
public:
    explicit TTestForm(TComponent* owner) : TComponent(owner) {}
    ~TTestForm() override { BeforeDestruction(); }
    void btn_okClick(TObject* Sender) { Clicks.push_back(Sender); }
    void MeasureIt(TObject*, int& value) { value = 42; }
    // Takes the int by value where OnMeasure passes a reference, and has one parameter more than
    // btn_okClick, so it fits neither kind of event used here.
    void Wrong(TObject*, int) {}
    void Loaded() override {
        TComponent::Loaded();
        gLoaded.push_back(Name());
    }
    // Registered as a field under its own name, so it can be set by that name; the form does not
    // delete it itself.
    TWidget* btn_ok = nullptr;
    std::vector<TObject*> Clicks;
};
inline PLAT_CLASS_INFO_CREATABLE(TTestForm, TComponent) PLAT_PROPERTIES(TTestForm) {
    props.Field("btn_ok", &TTestForm::btn_ok);
    props.Method("btn_okClick", &TTestForm::btn_okClick);
    props.Method("MeasureIt", &TTestForm::MeasureIt);
    props.Method("Wrong", &TTestForm::Wrong);
}

// TPen and TMark are left out: a pen is a member of its widget, and marks are made by a collection
// that was told their class.
inline void RegisterFamily() {
    RegisterClasses({&TWidget::StaticClass(), &TPanelWidget::StaticClass(), &TTestForm::StaticClass()});
}

} // namespace family
