/*
 * Keeps a toolbar's layout in an INI file and applies it to the live controls. When the form has
 * loaded, the designed layout goes to a section whose name ends in "Org", and then the
 * customization in the plain section is applied. After the dialog is accepted with changes the
 * plain section is applied again; a reset goes back to the "Org" section and erases the plain one.
 * Stored entries find their controls by name. Controls that a customization leaves out are
 * detached and remembered in FRemoved, not freed, so that a reset can bring them back.
 */
#include "ui/toolbars/KvxToolBarCustomizer.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/IniFile.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpeedButton.h"
#include "ui/drawing/KvxGlowButton.h"
#include "ui/toolbars/CustomizerU.h"
#include "ui/toolbars/KvxToolBarControl.h"
#include "ui/toolbars/KvxToolBarStore.h"

namespace ui {

using namespace toolbar;

PLAT_CLASS_INFO_CREATABLE(TKvxToolBarCustomizer, plat::TComponent)

namespace {

// The class keys are written in capitals because LoadCustomization passes the stored text through
// UpperCase before comparing. A key with a small letter in it would match no entry.
constexpr const char* kButtonClass = "KVXTOOLBARBUTTON";
constexpr const char* kSeparatorClass = "KVXTOOLBARSEPARATOR";
constexpr const char* kGlowButtonClass = "KVXCUSTOMGLOWBUTTON";

// Gives the class key stored with an entry. A control of any other kind yields "-1", for which
// LoadCustomization creates nothing: such a control keeps its place if it is found by name and is
// skipped otherwise.
std::string ClassKey(const plat::TControl* Control) {
    if (dynamic_cast<const TKvxToolBarButton*>(Control))
        return kButtonClass;
    if (dynamic_cast<const TKvxToolBarSeparator*>(Control))
        return kSeparatorClass;
    if (dynamic_cast<const TKvxCustomGlowButton*>(Control))
        return kGlowButtonClass;
    return "-1";
}

// Entries count from 0, and the property keys hang on this one: the first control has its name
// under "Name0" and its caption under "Name0.Caption".
std::string Entry(int I) {
    return "Name" + std::to_string(I);
}

// The property keys of the initial layout; toolbar buttons and glow buttons carry the same five.
template <class TButton>
void WriteButtonKeys(plat::TIniFile& Ini, const std::string& Section, const std::string& Key, TButton& B) {
    Ini.WriteInteger(Section, Key + ".ImageIndex", B.ImageIndex());
    Ini.WriteInteger(Section, Key + ".Visible", B.Visible() ? 1 : 0);
    Ini.WriteInteger(Section, Key + ".ShowCaption", B.ShowCaption() ? 1 : 0);
    Ini.WriteString(Section, Key + ".Caption", B.Caption());
    Ini.WriteString(Section, Key + ".Hint", B.Hint());
}

// The present value of each property is the default for its key, so a missing key leaves the
// property as it is. The two flags read differently: a stored 2 makes the button visible but turns
// ShowCaption off, since that one asks for exactly 1.
template <class TButton>
void ReadButtonKeys(plat::TIniFile& Ini, const std::string& Section, const std::string& Key, TButton& B) {
    B.SetImageIndex(Ini.ReadInteger(Section, Key + ".ImageIndex", B.ImageIndex()));
    B.SetVisible(Ini.ReadInteger(Section, Key + ".Visible", B.Visible() ? 1 : 0) != 0);
    B.SetShowCaption(Ini.ReadInteger(Section, Key + ".ShowCaption", B.ShowCaption() ? 1 : 0) == 1);
    B.SetCaption(Ini.ReadString(Section, Key + ".Caption", B.Caption()));
    B.SetHint(Ini.ReadString(Section, Key + ".Hint", B.Hint()));
}

} // namespace

// Stores the caption with each space turned into an underscore, so "Open File" reads back as
// "Open_File".
void TKTBCommand::SetCaption(const std::string& Value) {
    FCaption = Value;
    std::replace(FCaption.begin(), FCaption.end(), ' ', '_');
}

TKvxToolBarCustomizer::TKvxToolBarCustomizer(plat::TComponent* AOwner) : TComponent(AOwner) {}

TKvxToolBarCustomizer::~TKvxToolBarCustomizer() = default;

TKvxToolBar* TKvxToolBarCustomizer::KvxToolBar() const {
    return FToolBar;
}

plat::TCustomImageList* TKvxToolBarCustomizer::LargeImages() const {
    return FLargeImages;
}

plat::TCustomImageList* TKvxToolBarCustomizer::SmallImages() const {
    return FSmallImages;
}

// Links both sides. The old toolbar is released only while it still points to this customizer, so
// one that another customizer has taken over keeps its new link. FToolBar is set before
// SetCustomizer is called, so a call back with the same toolbar returns at once.
void TKvxToolBarCustomizer::SetKvxToolBar(TKvxToolBar* Value) {
    if (Value == FToolBar.Get())
        return;
    if (FToolBar && FToolBar->Customizer() == this)
        FToolBar->SetCustomizer(nullptr);
    FToolBar = Value;
    if (Value)
        Value->SetCustomizer(this);
}

void TKvxToolBarCustomizer::SetLargeImages(plat::TCustomImageList* Value) {
    FLargeImages = Value;
}

void TKvxToolBarCustomizer::SetSmallImages(plat::TCustomImageList* Value) {
    FSmallImages = Value;
}

// Returns a copy made of plain pointers, without the references that have become null. Callers can
// therefore change FRemoved or the controls' parents while they walk the result.
std::vector<plat::TControl*> TKvxToolBarCustomizer::RemovedControls() const {
    std::vector<plat::TControl*> live;
    for (plat::TControl* c : FRemoved)
        if (c)
            live.push_back(c);
    return live;
}

// Compares by address. A null argument would match a reference that has become null, so pass a
// live control.
bool TKvxToolBarCustomizer::IsCreatedGlowButton(const plat::TControl* Control) const {
    return std::any_of(
        FCreatedGlowButtons.begin(), FCreatedGlowButtons.end(),
        [Control](const plat::TPersistentRef<plat::TControl>& g) { return g.Get() == Control; });
}

// The order matters: the designed layout must be written before a customization changes the
// toolbar, or a reset would return to the customized state. Controls created from the store are
// not on the toolbar yet at this point, so they stay out of the initial layout.
void TKvxToolBarCustomizer::Loaded() {
    TComponent::Loaded();
    if (FToolBar && !(ComponentState() & plat::csDesigning)) {
        SaveInitialLayout();
        // A damaged store leaves the toolbar as designed; the form still opens and says why.
        try {
            LoadCustomization();
        } catch (const plat::EIniFileException&) {
            plat::Application->HandleException(this);
        }
    }
}

// The gate for everything that reads or writes the store. At design time it is false, so working
// in a form designer leaves the file alone. Past this check FToolBar is set, and the methods
// behind it rely on that.
bool TKvxToolBarCustomizer::Usable() const {
    return FEnablePersistence && !FFileName.empty() && FToolBar && !(ComponentState() & plat::csDesigning);
}

// Looks through the toolbar's present controls without regard to case and returns the first match.
// An empty name finds nothing, so unnamed controls cannot be matched by an entry without a name.
plat::TControl* TKvxToolBarCustomizer::FindToolBarControl(const std::string& Name) const {
    if (Name.empty() || !FToolBar)
        return nullptr;
    for (int i = 0; i < FToolBar->ToolBarControlCount(); ++i)
        if (plat::SameText(FToolBar->ToolBarControl(i)->Name(), Name))
            return FToolBar->ToolBarControl(i);
    return nullptr;
}

// Finds a name for a new control that is free on the toolbar, among its components and among those
// of its owner. A free, valid stored name is kept. If "Btn" is taken, "Btn1" is tried, then
// "Btn2"; an empty or invalid stored name falls back to Base, giving "KvxGlowButton1" and so on.
// FToolBar must be set.
std::string TKvxToolBarCustomizer::UsableName(const std::string& Stored, const std::string& Base) const {
    auto taken = [&](const std::string& name) {
        return FToolBar->FindComponent(name) || FindToolBarControl(name) ||
               (FToolBar->Owner() && FToolBar->Owner()->FindComponent(name));
    };
    if (plat::IsValidIdent(Stored) && !taken(Stored))
        return Stored;
    const std::string base = plat::IsValidIdent(Stored) ? Stored : Base;
    for (int n = 1;; ++n)
        if (!taken(base + std::to_string(n)))
            return base + std::to_string(n);
}

// Detaches a control without freeing it and notes it once in FRemoved. RestoreInitialLayout undoes
// this, so a change to how controls are detached here needs its counterpart there.
void TKvxToolBarCustomizer::TakeOff(plat::TControl* Control) {
    Control->SetParent(nullptr);
    if (auto* tc = dynamic_cast<TKvxCustomToolBarControl*>(Control))
        tc->SetKvxToolBar(nullptr);
    if (std::none_of(FRemoved.begin(), FRemoved.end(),
                     [Control](const plat::TPersistentRef<plat::TControl>& r) { return r.Get() == Control; }))
        FRemoved.emplace_back(Control);
}

// Moves the controls of Order to the front of the toolbar in that sequence; others end up behind
// them. With A, B, C on the toolbar and C, A in Order, C goes to 0, A to 1, and B is last. A
// negative GlyphPosition leaves the glyphs alone, and other values are clamped, so a stored 7
// becomes 3.
void TKvxToolBarCustomizer::PlaceInOrder(const std::vector<plat::TControl*>& Order, int GlyphPosition) {
    for (int i = 0; i < static_cast<int>(Order.size()); ++i) {
        // The index is looked up anew in each round because earlier moves shift the controls. A
        // control that is not on the toolbar gives a negative index and is not moved.
        const int at = FToolBar->IndexOfToolBarControl(Order[i]);
        if (i < FToolBar->ToolBarControlCount() && at >= 0)
            FToolBar->MoveToolBarControl(at, i);
        if (GlyphPosition < 0)
            continue;
        if (auto* b = dynamic_cast<TKvxToolBarButton*>(Order[i]))
            b->SetGlyphPosition(static_cast<TGlyphPosition>(std::clamp(GlyphPosition, 0, 3)));
        else if (auto* g = dynamic_cast<TKvxCustomGlowButton*>(Order[i]))
            g->SetLayout(static_cast<TButtonLayout>(std::clamp(GlyphPosition, 0, 3)));
    }
}

// Asking for large images without a large list falls back to the small one. Where the list needed
// is missing too, the toolbar keeps the images it has.
void TKvxToolBarCustomizer::ApplyImages(bool Large) {
    if (Large && FLargeImages)
        FToolBar->SetImages(FLargeImages);
    else if (FSmallImages)
        FToolBar->SetImages(FSmallImages);
}

// Writes the toolbar as it stands into the "Org" section. The section is not erased first: if an
// earlier run stored eight controls and this one has five, the keys from "Name5" on stay in the
// file, but the new count keeps them from being read.
void TKvxToolBarCustomizer::SaveInitialLayout() {
    if (!Usable())
        return;
    plat::TIniFile ini(ResolveStoreFileName(FFileName));
    const std::string s = Section() + "Org";
    ini.WriteString(s, "KTBCaption", FToolBar->Caption());
    // One glyph position stands for the whole toolbar, taken from the first toolbar button, or 0
    // if there is none. PlaceInOrder later gives that one value to all the buttons it handles.
    int glyph = 0;
    for (int i = 0; i < FToolBar->ToolBarControlCount(); ++i)
        if (auto* b = dynamic_cast<TKvxToolBarButton*>(FToolBar->ToolBarControl(i))) {
            glyph = b->GlyphPosition();
            break;
        }
    ini.WriteInteger(s, "GlyphPosition", glyph);
    // The check for a large list comes first because a toolbar without images would otherwise
    // equal a missing large list and be stored as showing large icons.
    ini.WriteInteger(s, "LargeIcon", FLargeImages && FToolBar->Images() == FLargeImages ? 1 : 0);
    ini.WriteInteger(s, "ToolBarItemCount", FToolBar->ToolBarControlCount());
    for (int i = 0; i < FToolBar->ToolBarControlCount(); ++i) {
        plat::TControl* c = FToolBar->ToolBarControl(i);
        const std::string key = Entry(i);
        ini.WriteString(s, key, c->Name());
        ini.WriteString(s, key + ".ClassName", ClassKey(c));
        // The initial layout keeps every property a customization may change, whatever the dialog edits.
        if (auto* b = dynamic_cast<TKvxToolBarButton*>(c))
            WriteButtonKeys(ini, s, key, *b);
        else if (auto* g = dynamic_cast<TKvxCustomGlowButton*>(c))
            WriteButtonKeys(ini, s, key, *g);
    }
}

// Writes the plain section from the given items and leaves the toolbar itself untouched;
// LoadCustomization applies the result. Values whose setting is off are left out here and not read
// there, so the conditions in both methods must stay in step.
void TKvxToolBarCustomizer::SaveCustomization(const std::string& Caption, int GlyphPosition, bool LargeIcon,
                                              const std::vector<TKTBItemProp>& Items) {
    if (!Usable())
        return;
    plat::TIniFile ini(ResolveStoreFileName(FFileName));
    const std::string s = Section();
    // Erasing first removes the entries of a longer earlier list, and also values whose setting
    // has been turned off since.
    ini.EraseSection(s);
    if (DialogSettings.EditCaption)
        ini.WriteString(s, "KTBCaption", Caption);
    if (DialogSettings.EditGlyphPosition)
        ini.WriteInteger(s, "GlyphPosition", GlyphPosition);
    if (DialogSettings.LargeIcon && FLargeImages)
        ini.WriteInteger(s, "LargeIcon", LargeIcon ? 1 : 0);
    ini.WriteInteger(s, "ToolBarItemCount", static_cast<int>(Items.size()));
    for (int i = 0; i < static_cast<int>(Items.size()); ++i) {
        const TKTBItemProp& item = Items[i];
        const std::string key = Entry(i);
        // An item with a live control is stored under that control's present name, which is what
        // FindToolBarControl looks for; an item without one uses the name it carries.
        ini.WriteString(s, key, item.Control ? item.Control->Name() : item.Name);
        const std::string cls = item.Control      ? ClassKey(item.Control)
                                : item.Separator  ? kSeparatorClass
                                : item.GlowButton ? kGlowButtonClass
                                                  : kButtonClass;
        ini.WriteString(s, key + ".ClassName", cls);
        // Separators and controls of unknown class have no button properties, so their entry ends
        // with name and class.
        if (cls == kSeparatorClass || cls == "-1")
            continue;
        // LoadCustomization uses this number as an index into FCommands. Stored buttons find their
        // command again only as long as the commands keep their order.
        if (item.FromCommand)
            ini.WriteInteger(s, key + ".CommandID", item.CommandIndex);
        if (ButtonProperties.Glyph) {
            ini.WriteInteger(s, key + ".ImageIndex", item.ImageIndex);
            ini.WriteInteger(s, key + ".ForceImageIndex", item.ForceImageIndex ? 1 : 0);
        }
        if (ButtonProperties.Visible)
            ini.WriteInteger(s, key + ".Visible", item.Visible ? 1 : 0);
        if (ButtonProperties.ShowCaption)
            ini.WriteInteger(s, key + ".ShowCaption", item.ShowCaption ? 1 : 0);
        if (ButtonProperties.Caption)
            ini.WriteString(s, key + ".Caption", item.Caption);
        if (ButtonProperties.Hint)
            ini.WriteString(s, key + ".Hint", item.Hint);
    }
}

// Applies the plain section in steps: each entry is resolved to a control, found or newly created,
// and given its stored properties; the controls are put in order; whatever no entry claimed is
// taken off. It can run repeatedly on the same toolbar, because controls already there are reused.
void TKvxToolBarCustomizer::LoadCustomization() {
    if (!Usable())
        return;
    plat::TIniFile ini(ResolveStoreFileName(FFileName));
    const std::string s = Section();
    // A damaged store is refused before anything of it is applied.
    const int count = StoredEntryCount(ini, s, "ToolBarItemCount", -1);
    if (DialogSettings.EditCaption)
        FToolBar->SetCaption(ini.ReadString(s, "KTBCaption", FToolBar->Caption()));
    // With the setting off, -1 tells PlaceInOrder to keep the glyph positions. With it on, a
    // missing key counts as 0.
    const int glyph = DialogSettings.EditGlyphPosition ? ini.ReadInteger(s, "GlyphPosition", 0) : -1;
    const bool large = DialogSettings.LargeIcon && FLargeImages && ini.ReadInteger(s, "LargeIcon", 0) != 0;
    // A negative count means that no layout is stored, so the controls stay as they are. A count
    // of 0 is different: it goes on with an empty order, and every control is taken off.
    if (count < 0) {
        ApplyImages(large);
        return;
    }
    std::vector<plat::TControl*> order;
    for (int i = 0; i < count; ++i) {
        const std::string key = Entry(i);
        const std::string name = ini.ReadString(s, key, "");
        const std::string cls = plat::UpperCase(ini.ReadString(s, key + ".ClassName", ""));
        // An entry without a class claims no control, so a control of that name is taken off below
        // unless another entry claims it.
        if (cls.empty())
            continue;
        const int command = ini.ReadInteger(s, key + ".CommandID", -1);
        // With three commands, 0 to 2 are valid. A missing key reads as -1 and a number left from
        // a longer command list is out of range; both count as no command.
        const bool validCommand = command >= 0 && command < static_cast<int>(FCommands.size());
        // Without a name the entry can only stand for a button made from a command.
        if (name.empty() && !validCommand)
            continue;
        plat::TControl* c = FindToolBarControl(name);
        // The stored class and command matter only when a control has to be created. One that is
        // found keeps its own type and click handler, whatever the entry says.
        if (!c) {
            if (cls == kButtonClass) {
                auto* b = new TKvxToolBarButton(FToolBar);
                b->SetName(UsableName(name, "KvxToolBarButton"));
                b->SetKvxToolBar(FToolBar);
                if (validCommand) {
                    b->OnClick = FCommands[command].OnExecute;
                    FCommands[command].ItemIndex = command;
                }
                c = b;
            } else if (cls == kGlowButtonClass) {
                auto* g = new TKvxGlowButton(FToolBar);
                g->SetName(UsableName(name, "KvxGlowButton"));
                // The glow button is given a plat::TImageList, so the cast passes over a toolbar
                // that has no list or one of another kind.
                if (auto* list = dynamic_cast<plat::TImageList*>(FToolBar->Images()))
                    g->SetImages(list);
                g->SetBounds(0, 0, 23, 22);
                g->SetAutoSize(true);
                g->SetParent(FToolBar);
                if (validCommand) {
                    g->OnClick = FCommands[command].OnExecute;
                    FCommands[command].ItemIndex = command;
                }
                // Remembered so that the stored image index is applied to glow buttons made here
                // and not to those placed by design.
                FCreatedGlowButtons.emplace_back(g);
                c = g;
            } else if (cls == kSeparatorClass) {
                auto* sep = new TKvxToolBarSeparator(FToolBar);
                sep->SetName(UsableName(name, "KvxToolBarSeparator"));
                sep->SetKvxToolBar(FToolBar);
                c = sep;
            }
        }
        // No control comes out of an unknown class. When two entries name the same control the
        // first one wins; a second place in the order would move the control again and overwrite
        // its properties.
        if (!c || std::find(order.begin(), order.end(), c) != order.end())
            continue;
        if (auto* b = dynamic_cast<TKvxToolBarButton*>(c)) {
            // As in ReadButtonKeys, the present value is the default, but here each property also
            // depends on its own switch in ButtonProperties.
            if (ButtonProperties.Glyph)
                b->SetImageIndex(ini.ReadInteger(s, key + ".ImageIndex", b->ImageIndex()));
            if (ButtonProperties.Visible)
                b->SetVisible(ini.ReadInteger(s, key + ".Visible", b->Visible() ? 1 : 0) != 0);
            if (ButtonProperties.ShowCaption)
                b->SetShowCaption(ini.ReadInteger(s, key + ".ShowCaption", b->ShowCaption() ? 1 : 0) == 1);
            if (ButtonProperties.Caption)
                b->SetCaption(ini.ReadString(s, key + ".Caption", b->Caption()));
            if (ButtonProperties.Hint)
                b->SetHint(ini.ReadString(s, key + ".Hint", b->Hint()));
        }
        if (auto* g = dynamic_cast<TKvxCustomGlowButton*>(c)) {
            if (ButtonProperties.Glyph && IsCreatedGlowButton(c))
                g->SetImageIndex(ini.ReadInteger(s, key + ".ImageIndex", g->ImageIndex()));
            if (ButtonProperties.Visible)
                g->SetVisible(ini.ReadInteger(s, key + ".Visible", g->Visible() ? 1 : 0) != 0);
            if (ButtonProperties.ShowCaption)
                g->SetShowCaption(ini.ReadInteger(s, key + ".ShowCaption", g->ShowCaption() ? 1 : 0) == 1);
            if (ButtonProperties.Caption)
                g->SetCaption(ini.ReadString(s, key + ".Caption", g->Caption()));
            if (ButtonProperties.Hint)
                g->SetHint(ini.ReadString(s, key + ".Hint", g->Hint()));
        }
        order.push_back(c);
    }
    PlaceInOrder(order, glyph);
    // What the layout did not name leaves the toolbar; skipped entries take no place of their own.
    std::vector<plat::TControl*> rest;
    // The leftover controls are gathered before any is taken off, because TakeOff changes the list
    // this loop indexes.
    for (int i = 0; i < FToolBar->ToolBarControlCount(); ++i)
        if (std::find(order.begin(), order.end(), FToolBar->ToolBarControl(i)) == order.end())
            rest.push_back(FToolBar->ToolBarControl(i));
    for (plat::TControl* c : rest)
        TakeOff(c);
    ApplyImages(large);
}

// Brings back the removed controls, gives those named in the "Org" section their stored properties
// and order, frees the rest, and then drops the customization. Unlike LoadCustomization it creates
// nothing: a designed control that has been freed meanwhile is skipped.
void TKvxToolBarCustomizer::RestoreInitialLayout() {
    if (!Usable())
        return;
    plat::TIniFile ini(ResolveStoreFileName(FFileName));
    const std::string s = Section() + "Org";
    // Without a stored initial layout the count is 0 and the controls stay untouched, but the
    // images are still set and the customization is still erased.
    const int count = StoredEntryCount(ini, s, "ToolBarItemCount", 0);
    FToolBar->SetCaption(ini.ReadString(s, "KTBCaption", FToolBar->Caption()));
    const int glyph = DialogSettings.EditGlyphPosition ? ini.ReadInteger(s, "GlyphPosition", 0) : -1;
    const bool large = ini.ReadInteger(s, "LargeIcon", 0) != 0;
    if (count > 0) {
        for (plat::TControl* c : RemovedControls()) {
            // Mirrors TakeOff: toolbar controls rejoin through their toolbar link, other controls
            // such as glow buttons through their parent. This must come before the name search,
            // which sees only what is on the toolbar.
            if (auto* tc = dynamic_cast<TKvxCustomToolBarControl*>(c))
                tc->SetKvxToolBar(FToolBar);
            else
                c->SetParent(FToolBar);
        }
        FRemoved.clear();
        std::vector<plat::TControl*> order;
        for (int i = 0; i < count; ++i) {
            const std::string key = Entry(i);
            plat::TControl* c = FindToolBarControl(ini.ReadString(s, key, ""));
            if (!c || std::find(order.begin(), order.end(), c) != order.end())
                continue;
            // A customization changes glow buttons as well as buttons; a reset takes both back.
            if (auto* b = dynamic_cast<TKvxToolBarButton*>(c))
                ReadButtonKeys(ini, s, key, *b);
            else if (auto* g = dynamic_cast<TKvxCustomGlowButton*>(c))
                ReadButtonKeys(ini, s, key, *g);
            order.push_back(c);
        }
        PlaceInOrder(order, glyph);
        std::vector<plat::TControl*> extra;
        for (int i = 0; i < FToolBar->ToolBarControlCount(); ++i)
            if (std::find(order.begin(), order.end(), FToolBar->ToolBarControl(i)) == order.end())
                extra.push_back(FToolBar->ToolBarControl(i));
        // These are freed, not taken off, since the initial layout does not know them. That covers
        // buttons made by a customization, but also a control that other code put on the toolbar
        // after the form was loaded.
        for (plat::TControl* c : extra)
            c->Free();
    }
    ApplyImages(large);
    // Comes last, so an exception further up leaves the stored customization in place. The "Org"
    // section stays, and the next load finds no customization and keeps the toolbar as designed.
    ini.EraseSection(Section());
}

// Sets up the dialog from the options, places it near the toolbar, runs it and acts on the result.
// An accepted dialog is applied by reading the store, so its changes must have been saved there
// before it closes.
void TKvxToolBarCustomizer::ShowCustomizeDialog() {
    if (!FToolBar)
        return;
    // The dialog is modal and goes with this customizer, which may be freed while it shows.
    plat::TPersistentRef<TKvxToolBarCustomizer> self(this);
    plat::TPersistentRef<TKvxToolBar> toolBar(FToolBar);
    plat::TPersistentRef<TCustomizerForm> dialog(new TCustomizerForm(this));
    TCustomizerForm* dlg = dialog;
    // Covers every way out below, the early returns included.
    const auto freeDialog = plat::FreeOnExit(dialog);
    dlg->SetCustomizer(this);
    dlg->SetCaption(DialogSettings.Caption);
    dlg->SetCaptionEditVisible(DialogSettings.EditCaption);
    dlg->SetGlyphPositionEditVisible(DialogSettings.EditGlyphPosition);
    dlg->ChkLargeIcon->SetVisible(DialogSettings.LargeIcon && FLargeImages);
    dlg->CmBxIcon->SetEnabled(DialogSettings.EditGlyph);
    dlg->FillDialog();

    dlg->TopButton->SetVisible(Options.ReOrder);
    dlg->UpButton->SetVisible(Options.ReOrder);
    dlg->DownButton->SetVisible(Options.ReOrder);
    dlg->BottomButton->SetVisible(Options.ReOrder);
    // New buttons are made from commands, so without commands there is nothing to add.
    dlg->AddButton->SetVisible(Options.AddButton && !FCommands.empty());
    dlg->AddGlowButton->SetVisible(Options.AddGlowButton);
    dlg->SeparatorButton->SetVisible(Options.AddSeparator);
    dlg->DeleteButton->SetVisible(Options.Delete);
    dlg->ClearButton->SetVisible(Options.DeleteAll);
    dlg->BtnEdit->SetVisible(Options.EditButton);
    // The shown buttons of the side column close up without gaps.
    int top =
        Options.ReOrder ? dlg->BottomButton->Top() + dlg->BottomButton->Height() : dlg->TopButton->Top();
    // Hidden buttons take no height. If the column starts at 100 and AddButton is 25 high with
    // AddGlowButton hidden, SeparatorButton lands at 125. Without the reorder buttons the column
    // starts where TopButton would be.
    for (plat::TSpeedButton* b : {dlg->AddButton, dlg->AddGlowButton, dlg->SeparatorButton, dlg->DeleteButton,
                                  dlg->ClearButton, dlg->BtnEdit})
        if (b->Visible()) {
            b->SetTop(top);
            top += b->Height();
        }

    // The wanted place is just below the toolbar's right end. Left and Top are relative to the
    // parent, so the point is converted to screen coordinates before it is compared with the work
    // area.
    plat::TPoint at(FToolBar->Left() + FToolBar->Width() - 12, FToolBar->Top() + FToolBar->Height() + 1);
    if (FToolBar->Parent())
        at = FToolBar->Parent()->ClientToScreen(at);
    const plat::TRect work = plat::Screen->WorkAreaRect();
    // Moves the dialog up when it would pass the lower edge: with a bottom of 1040, a height of
    // 400 and a Y of 700, it goes to 638.
    if (at.Y + dlg->Height() + 2 > work.Bottom)
        at.Y = work.Bottom - dlg->Height() - 2;
    // Beside a toolbar docked on the right the dialog moves to the toolbar's left so as not to
    // cover it; otherwise it is set against the right edge of the work area.
    if (at.X + dlg->Width() > work.Right)
        at.X = FToolBar->Position() == toolbar::daRight
                   ? FToolBar->ClientToScreen(plat::TPoint(0, 0)).X - dlg->Width()
                   : work.Right - dlg->Width();
    // What x and y hold after OnCanShow places the dialog, so a handler can move it as well as
    // refuse it.
    int x = at.X, y = at.Y;
    bool canShow = true;
    // The handlers run the caller's code, which may free this customizer and the dialog with it.
    if (OnCanShow)
        OnCanShow(this, x, y, canShow);
    // The reference is tested, not dlg, because the plain pointer would still look valid after the
    // dialog was freed.
    if (!canShow || !dialog)
        return;
    dlg->SetBounds(x, y, dlg->Width(), dlg->Height());
    if (OnBeforeDisplay)
        OnBeforeDisplay(this);
    // A customizer, toolbar or dialog that went while the dialog showed ends it as if cancelled.
    const int result = plat::ModalRun(dialog, self, toolBar);
    // Must come before any member is touched: if the customizer went during the modal run, its
    // fields and handlers are gone too.
    if (!self || !toolBar)
        return;
    // Accepting without changes does nothing, and OnAfterPost runs only after the new layout has
    // been applied.
    if (result == plat::mrOk && dialog->Modified()) {
        LoadCustomization();
        if (OnAfterPost)
            OnAfterPost(this);
    } else if (result == 9) {
        // A result of 9 is the dialog's request to go back to the initial layout; OnAfterPost is
        // not called for it.
        RestoreInitialLayout();
    }
}

PLAT_PROPERTIES(TKvxToolBarCustomizer) {
    using C = TKvxToolBarCustomizer;
    props.Boolean("EnablePersistence", &C::EnablePersistence, &C::SetEnablePersistence);
    props.String("FileName", &C::FileName, &C::SetFileName, ".\\untitled.ini");
    // Goes through SetKvxToolBar, so setting the property also links the toolbar back to this
    // customizer.
    props.Component("KvxToolBar", &C::KvxToolBar, &C::SetKvxToolBar);
    props.Component("LargeImages", &C::LargeImages, &C::SetLargeImages);
    props.Component("SmallImages", &C::SmallImages, &C::SetSmallImages);
}

} // namespace ui
