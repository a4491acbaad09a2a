// LUMETRA_UNITY_ALONE: takes the toolbar records' names in with a using-directive; beside the menus' in one unit they are ambiguous.
#include "ui/toolbars/KvxToolBarRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/SystemServices.h"

using namespace plat;
using namespace ui;
using namespace ui::toolbar;

namespace {

// Counts the change events of one record.
template <class R> struct TWatched {
    // The handler captures this, so a TWatched must stay where it was built; a copy or move would
    // leave the event counting into the old object. It is attached after the record is
    // constructed, so nothing raised during construction is counted. The sender must be the outer
    // record even when a nested record was written.
    TWatched() {
        Record.OnChange = [this](TObject* Sender) {
            EXPECT_EQ(Sender, &Record);
            ++Fired;
        };
    }
    R Record;
    int Fired = 0;
};

// One row of the table: Run is stored, not executed, until the loop calls it, and Expected is the
// exact number of events, so a second, superfluous event fails as well.
struct TChangeCase {
    const char* What;
    std::function<int()> Run; // performs the write, returns the events seen
    int Expected;
};

// Wraps a write so that each call of the result builds its own record, which keeps one row from
// changing the starting values of another. The action is captured by value because the parameter
// is gone by the time the closure runs.
template <class R> std::function<int()> Write(std::function<void(R&)> Action) {
    return [Action] {
        TWatched<R> w;
        Action(w.Record);
        return w.Fired;
    };
}

TEST(ToolBarRecords, SettersNotifyOnlyWhereTheRecordSaysSo) {
    // Equal writes differ by record: the gradient background raises an event for its own colour,
    // while the mirror and the button compare first and stay quiet. Among the zeros are real
    // changes too, such as the hot border of a button, so a zero does not prove that nothing was
    // stored.
    const TChangeCase cases[] = {
        // Gradient backgrounds announce every write, equal or not.
        {"gradient same colour", Write<TGradientBackground>([](auto& r) { r.SetColor(r.Color()); }), 1},
        {"gradient same steps", Write<TGradientBackground>([](auto& r) { r.SetSteps(64); }), 1},
        {"gradient direction", Write<TGradientBackground>([](auto& r) { r.SetDirection(gdVertical); }), 1},
        {"mirror same colour", Write<TMirrorGradient>([](auto& r) { r.SetColor(r.Color()); }), 0},
        {"mirror new colour", Write<TMirrorGradient>([](auto& r) { r.SetColorMirror(1); }), 1},
        {"persistence key", Write<TPersistence>([](auto& r) { r.SetKey("a"); }), 1},
        {"persistence same section", Write<TPersistence>([](auto& r) { r.SetSection(""); }), 0},
        {"persistence section case", Write<TPersistence>([](auto& r) {
             // Two events for "A" followed by "a" mean that the section is compared with case; a
             // case-blind comparison would give 1.
             r.SetSection("A");
             r.SetSection("a");
         }),
         2},
        {"persistence location", Write<TPersistence>([](auto& r) { r.SetLocation(plIniFile); }), 1},
        {"button same colour", Write<TButtonAppearance>([](auto& r) { r.SetColor(r.Color()); }), 0},
        {"button checked colour", Write<TButtonAppearance>([](auto& r) { r.SetColorChecked(5); }), 1},
        {"button checked border", Write<TButtonAppearance>([](auto& r) { r.SetBorderCheckedColor(5); }), 1},
        {"button hot border", Write<TButtonAppearance>([](auto& r) { r.SetBorderHotColor(5); }), 0},
        {"button down border", Write<TButtonAppearance>([](auto& r) { r.SetBorderDownColor(5); }), 0},
        {"button per-look directions", Write<TButtonAppearance>([](auto& r) {
             // GradientDirectionHot starts as gdVertical, so at least the first write is a real
             // change and still raises nothing.
             r.SetGradientDirectionHot(gdHorizontal);
             r.SetGradientDirectionDown(gdHorizontal);
             r.SetGradientDirectionChecked(gdHorizontal);
         }),
         0},
        {"button identical font", Write<TButtonAppearance>([](auto& r) {
             // The font handed over has the same contents as the record's own, yet one event is
             // expected: the font setter does not compare.
             TFont same;
             same.Assign(r.CaptionFont());
             r.SetCaptionFont(&same);
         }),
         1},
        {"button system font", Write<TButtonAppearance>([](auto& r) { r.SetSystemFont(false); }), 0},
        {"container line", Write<TContainerAppearance>([](auto& r) { r.SetLine3D(false); }), 1},
        {"vista same colour", Write<TVistaBackground>([](auto& r) { r.SetColor(clWhite); }), 0},
        {"vista gradient", Write<TVistaBackground>([](auto& r) { r.SetGradient(ggRadial); }), 1},
        {"page shadow", Write<TVistaPageBackground>([](auto& r) {
             // Both writes together must give 0, so a single event from either setter fails the
             // row.
             r.SetShadowColor(1);
             r.SetHighLightColor(2);
         }),
         0},
        {"caption text colour", Write<TVistaTextBackground>([](auto& r) { r.SetTextColor(1); }), 1},
        {"tab plain colours", Write<TTabAppearance>([](auto& r) {
             // These plain colours are stored in silence, unlike the text colour and the
             // background, which do announce themselves.
             r.SetBorderColorHot(1);
             r.SetShadowColor(1);
             r.SetHighLightColor(1);
             r.SetHighLightColorHot(1);
             r.SetHighLightColorSelected(1);
             r.SetHighLightColorSelectedHot(1);
             r.SetHighLightColorDown(1);
         }),
         0},
        {"tab background write", Write<TTabAppearance>([](auto& r) { r.BackGround()->SetColor(clWhite); }),
         1},
        {"group nested caption",
         Write<TGroupAppearance>([](auto& r) { r.CaptionAppearance()->SetCaptionColor(1); }), 1},
        {"group nested page, tab, toolbar", Write<TGroupAppearance>([](auto& r) {
             // Three nested records are written once each and the group passes each change on, 1 +
             // 1 + 1 = 3. The toolbar row below is the opposite: its gradient fires for itself,
             // but the record around it forwards nothing.
             r.PageAppearance()->SetBorderColor(1);
             r.TabAppearance()->SetColorHot(1);
             r.ToolBarAppearance()->SetBorderColorHot(1);
         }),
         3},
        {"toolbar gradients unwired", Write<TToolBarAppearance>([](auto& r) { r.Color()->SetColor(1); }), 0},
        {"qat same steps", Write<TQATAppearance>([](auto& r) { r.SetSteps(64); }), 0},
        {"tab settings height", Write<TKTBTabSettings>([](auto& r) { r.SetHeight(30); }), 1},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all differing rows, each
    // under its What text.
    for (const auto& c : cases)
        EXPECT_EQ(c.Run(), c.Expected) << c.What;
}

// Fixes which values Assign carries over and which remain the target's own. A property added to
// the button record has to be placed on one side or the other here.
TEST(ToolBarRecords, ButtonAssignCopiesColoursButNotFontOrPerLookDirections) {
    TButtonAppearance src;
    src.SetColor(0x010101);
    src.SetColorTo(0x020202);
    src.SetColorHot(0x030303);
    src.SetColorCheckedTo(0x040404);
    src.SetCaptionTextColorDown(0x050505);
    src.SetGradientDirection(gdHorizontal);
    src.SetBorderHotColor(0x060606);
    src.SetBorderCheckedColor(0x070707);
    // Differs from the default gdVertical on purpose: if Assign began to copy it, the check
    // further down would see gdHorizontal.
    src.SetGradientDirectionHot(gdHorizontal);
    src.CaptionFont()->SetName("Courier New");
    src.SetSystemFont(false);

    TWatched<TButtonAppearance> dst;
    // The face is read from the target before the copy instead of being written as a literal,
    // because the default face depends on the system version.
    const std::string face = dst.Record.CaptionFont()->Name();
    dst.Record.Assign(&src);
    // No event, although SetBorderCheckedColor raises one when called directly: the copy must not
    // announce the single values.
    EXPECT_EQ(dst.Fired, 0);
    EXPECT_EQ(dst.Record.Color(), 0x010101);
    EXPECT_EQ(dst.Record.ColorTo(), 0x020202);
    EXPECT_EQ(dst.Record.ColorHot(), 0x030303);
    EXPECT_EQ(dst.Record.ColorCheckedTo(), 0x040404);
    EXPECT_EQ(dst.Record.CaptionTextColorDown(), 0x050505);
    EXPECT_EQ(dst.Record.GradientDirection(), gdHorizontal);
    EXPECT_EQ(dst.Record.BorderHotColor(), 0x060606);
    EXPECT_EQ(dst.Record.BorderCheckedColor(), 0x070707);
    EXPECT_EQ(dst.Record.GradientDirectionHot(), gdVertical);
    EXPECT_EQ(dst.Record.CaptionFont()->Name(), face);
    EXPECT_TRUE(dst.Record.SystemFont());

    // Other sources change nothing and raise nothing, as for the gradient and the persistence.
    TGradientBackground other;
    // A source of another kind is ignored, not refused, so the target keeps the colour copied just
    // before.
    EXPECT_NO_THROW(dst.Record.Assign(&other));
    EXPECT_EQ(dst.Record.Color(), 0x010101);
    TPersistence persistence;
    EXPECT_NO_THROW(persistence.Assign(&other));
    EXPECT_NO_THROW(other.Assign(&persistence));
    EXPECT_EQ(other.Color(), clWhite);
}

// The system version is shared by the whole process, so the guard puts the saved one back even if
// the test leaves early.
TEST(ToolBarRecords, SystemFontFollowsTheSystemWhenSwitchedBackOn) {
    const TSystemVersion saved = GetSystemVersion();
    plat::ScopeGuard restore([&] { SetSystemVersion(saved); });
    // Has to come before the records are built, since they take their font face from the version
    // in force at construction.
    SetSystemVersion({5, 1, 2600});

    TButtonAppearance button;
    TVistaTextBackground caption;
    TTabAppearance tab;
    TGroupAppearance group;
    EXPECT_EQ(button.CaptionFont()->Name(), "Tahoma");
    for (TFont* font : {caption.Font(), tab.Font(), group.Font()}) {
        EXPECT_EQ(font->Name(), "Tahoma");
        EXPECT_EQ(font->Size(), 8);
    }

    // The records already exist when the version changes, so the new face can appear only if
    // SetSystemFont(true) asks for the system font again.
    SetSystemVersion({6, 0, 6000});
    // The flag goes off first, so that the later true is a change. The second false comes after
    // the rename and shows that writing off leaves the face alone; then on replaces Arial with the
    // face of the new version. The font pointer belongs to the record and must stay the same
    // object throughout.
    const auto cycle = [](auto& record, TFont* font) {
        record.SetSystemFont(false);
        font->SetName("Arial");
        record.SetSystemFont(false);
        EXPECT_EQ(font->Name(), "Arial"); // off keeps the face
        record.SetSystemFont(true);
        EXPECT_EQ(font->Name(), "Segoe UI");
    };
    cycle(button, button.CaptionFont());
    cycle(caption, caption.Font());
    cycle(tab, tab.Font());
    cycle(group, group.Font());
}

// Two sources, two results: a plain gradient has no mirror to give, so the target's mirror stays,
// while a gradient of the same kind replaces it.
TEST(ToolBarRecords, GradientAssignmentsKeepOrCopyTheMirror) {
    TGradientBackground plain;
    plain.SetColor(0x111111);
    plain.SetColorTo(clNone);
    plain.SetDirection(gdVertical);
    plain.SetSteps(16);

    TWatched<TVistaGradientBackground> vista;
    // Marks the mirror with a colour that the copy must not touch. This is a real change from
    // white, and since the count below is 0, a mirror write does not reach the owner's event
    // either.
    vista.Record.Mirror()->SetColor(0x222222);
    vista.Record.Assign(&plain);
    EXPECT_EQ(vista.Fired, 0);
    EXPECT_EQ(vista.Record.Color(), 0x111111);
    EXPECT_EQ(vista.Record.ColorTo(), clNone);
    EXPECT_EQ(vista.Record.Direction(), gdVertical);
    EXPECT_EQ(vista.Record.Steps(), 16);
    EXPECT_EQ(vista.Record.Mirror()->Color(), 0x222222);

    TVistaGradientBackground other;
    other.Mirror()->SetColorMirrorTo(0x333333);
    vista.Record.Assign(&other);
    EXPECT_EQ(vista.Record.Mirror()->ColorMirrorTo(), 0x333333);
    // White is the other mirror's untouched default and replaces 0x222222, so the mirror is copied
    // as a whole and not just where the source was edited.
    EXPECT_EQ(vista.Record.Mirror()->Color(), clWhite);

    // The mirror refuses a stranger loudly, unlike the gradients.
    TMirrorGradient mirror;
    // The plain gradient holds a colour pair too, but that does not make it a valid source for a
    // mirror.
    EXPECT_THROW(mirror.Assign(&plain), EConvertError);
}

// Key, Section and Location each raise an event when set to something new, but Assign stores them
// without one.
TEST(ToolBarRecords, PersistenceAssignCopiesAllFourSilently) {
    TPersistence src;
    src.SetKey("layout.ini");
    src.SetSection("Dock");
    src.SetLocation(plIniFile);
    src.SetEnabled(true);
    TWatched<TPersistence> dst;
    dst.Record.Assign(&src);
    EXPECT_EQ(dst.Fired, 0);
    EXPECT_EQ(dst.Record.Key(), "layout.ini");
    EXPECT_EQ(dst.Record.Section(), "Dock");
    EXPECT_EQ(dst.Record.Location(), plIniFile);
    EXPECT_TRUE(dst.Record.Enabled());
}

// Every record kind here has its own copying rule, so the expected counts cannot be carried over
// from one to another.
TEST(ToolBarRecords, AssignmentsNotifyOnlyThroughTheirLastSetters) {
    // A tab appearance copies everything; the text colour and the background copy each notify once.
    TTabAppearance tabSrc;
    tabSrc.SetTextColor(0x123456);
    tabSrc.SetShadowColor(0x654321);
    tabSrc.BackGround()->SetColorTo(0x777777);
    TWatched<TTabAppearance> tab;
    tab.Record.Assign(&tabSrc);
    EXPECT_EQ(tab.Fired, 2);
    EXPECT_EQ(tab.Record.TextColor(), 0x123456);
    EXPECT_EQ(tab.Record.ShadowColor(), 0x654321);
    EXPECT_EQ(tab.Record.BackGround()->ColorTo(), 0x777777);

    // Equal gradient kinds: the two-half background copies its colours without a word.
    TVistaBackground vistaSrc;
    vistaSrc.SetColor(1);
    vistaSrc.SetShadowColor(2);
    TWatched<TVistaBackground> vista;
    vista.Record.Assign(&vistaSrc);
    EXPECT_EQ(vista.Fired, 0);
    EXPECT_EQ(vista.Record.Color(), 1);
    EXPECT_EQ(vista.Record.ShadowColor(), 2);

    // The quick-access record keeps its Steps.
    TQATAppearance qatSrc;
    // The default is 64, so 8 would show up in the target if Steps were copied.
    qatSrc.SetSteps(8);
    qatSrc.SetFullSizeColorTo(9);
    qatSrc.SetBorderColor(10);
    TWatched<TQATAppearance> qat;
    qat.Record.Assign(&qatSrc);
    // Two colours differ from the defaults, yet the whole copy gives one event.
    EXPECT_EQ(qat.Fired, 1);
    EXPECT_EQ(qat.Record.Steps(), 64);
    EXPECT_EQ(qat.Record.BorderColor(), 10);

    // A group keeps its toolbar appearance.
    TGroupAppearance groupSrc;
    // The target's toolbar border starts as clNone and must still be clNone afterwards, while the
    // caption's colour from the same source does arrive.
    groupSrc.ToolBarAppearance()->SetBorderColor(0x0A0A0A);
    groupSrc.CaptionAppearance()->SetCaptionTextColor(0x0B0B0B);
    groupSrc.SetTextColor(0x0C0C0C);
    TGroupAppearance group;
    group.Assign(&groupSrc);
    EXPECT_EQ(group.ToolBarAppearance()->BorderColor(), clNone);
    EXPECT_EQ(group.CaptionAppearance()->CaptionTextColor(), 0x0B0B0B);
    EXPECT_EQ(group.TextColor(), 0x0C0C0C);

    // Tab settings copy five metrics but keep the spacing.
    TKTBTabSettings settingsSrc;
    // The default spacing is 4, so reading 4 after the copy shows that the 9 was left behind.
    settingsSrc.SetSpacing(9);
    settingsSrc.SetEndMargin(7);
    TKTBTabSettings settings;
    settings.Assign(&settingsSrc);
    EXPECT_EQ(settings.Spacing(), 4);
    EXPECT_EQ(settings.EndMargin(), 7);

    // A container appearance copies through its setters.
    TContainerAppearance containerSrc;
    containerSrc.SetLineColor(3);
    TWatched<TContainerAppearance> container;
    container.Record.Assign(&containerSrc);
    EXPECT_EQ(container.Fired, 1);
    EXPECT_EQ(container.Record.LineColor(), 3);
}

// Each of the seven kinds is tried once as the target and must throw EConvertError. The button,
// the gradient background and the persistence record are absent because they ignore a foreign
// source quietly.
TEST(ToolBarRecords, RecordsOfOtherKindsAreRefused) {
    TCaptionAppearance caption;
    TQATAppearance qat;
    TVistaBackground vista;
    TGroupAppearance group;
    TKTBTabSettings settings;
    TContainerAppearance container;
    TToolBarAppearance toolbar;
    EXPECT_THROW(caption.Assign(&qat), EConvertError);
    EXPECT_THROW(qat.Assign(&caption), EConvertError);
    EXPECT_THROW(vista.Assign(&group), EConvertError);
    EXPECT_THROW(group.Assign(&vista), EConvertError);
    EXPECT_THROW(settings.Assign(&container), EConvertError);
    EXPECT_THROW(container.Assign(&toolbar), EConvertError);
    EXPECT_THROW(toolbar.Assign(&settings), EConvertError);
}

// The list stores addresses, not values, so the integers have to outlive it and the checks compare
// pointers.
TEST(ToolBarRecords, CheckedListReportsReadsAndWritesPastTheEnd) {
    int a = 1, b = 2, c = 3;
    TDbgList<int> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    EXPECT_EQ(list[2], &c);
    // A try block instead of EXPECT_THROW, because the message is checked too: reads and writes
    // have different texts. If the access returns, ADD_FAILURE reports it.
    try {
        (void)list[3];
        ADD_FAILURE() << "read past the end";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "Index out of bounds in list read access");
    }
    try {
        // With three entries the valid indexes are 0 to 2. Index 3 equals the count, and Put does
        // not treat it as an append.
        list.Put(3, &a);
        ADD_FAILURE() << "write past the end";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "Index out of bounds in list write access");
    }
    EXPECT_THROW((void)list[-1], EListError);
    list.Put(0, &c);
    TDbgList<int> copy;
    copy.Add(&b);
    // CopyFrom replaces the contents: one entry before and three copied give 3, not 4. The count
    // is asserted first because the reads after it would throw on a shorter list.
    copy.CopyFrom(list);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy[0], &c);
    EXPECT_EQ(copy[2], &c);
}

// A bound that would cross the other one has no effect: a maximum of -1 leaves 0, and a minimum of
// 6 over a maximum of 5 leaves 0.
TEST(ToolBarRecords, ScrollerBoundsNeverCross) {
    TKTBTabScroller s;
    s.SetMax(-1);
    EXPECT_EQ(s.Max(), 0);
    s.SetMax(5);
    s.SetMin(6);
    EXPECT_EQ(s.Min(), 0);
    s.SetPosition(3);
    EXPECT_TRUE(s.CanGoBack());
    EXPECT_TRUE(s.CanGoForward());
    // The maximum is itself a valid position, and from there no step forward remains.
    s.SetPosition(5);
    EXPECT_FALSE(s.CanGoForward());
}

TEST(ToolBarRecords, TabGroupsCoverValidRangesAndAssignKeepsTheLook) {
    TTabGroups groups(nullptr);
    int changes = 0;
    groups.OnChange = [&](TObject*) { ++changes; };
    // With four pages the ranges are, in order: reversed, starting below zero, ending past the
    // last page, and two valid ones that overlap on tabs 1 and 2.
    struct {
        int Start, End;
    } const ranges[] = {{2, 1}, {-1, 3}, {1, 9}, {1, 2}, {0, 3}};
    for (const auto& r : ranges) {
        auto* g = groups.Add();
        g->SetTabIndexStart(r.Start);
        g->SetTabIndexEnd(r.End);
    }
    const int pages = 4;
    // Tab 1 lies in both groups 3 and 4 and gets 3, so the lower index wins; tab 0 lies only in
    // group 4. The page count is passed with the question, so {1, 9} would be judged anew for a
    // longer row.
    const int expected[] = {4, 3, 3, 4}; // tab -> group; the first three ranges group nothing
    for (int tab = 0; tab < pages; ++tab)
        EXPECT_EQ(groups.GroupOfTab(tab, pages), expected[tab]) << tab;

    // Drops whatever the set-up above raised, so that the count covers the nested colour write
    // alone.
    changes = 0;
    groups.Items(0)->GroupAppearance()->SetColor(1);
    EXPECT_EQ(changes, 1);

    TTabGroupItem* src = groups.Items(3);
    src->SetCaption("Tools");
    src->SetDefaultAppearance(false);
    src->SetCaptionAlignment(taCenter);
    src->GroupAppearance()->SetBorderColor(5);
    // Item 0 still holds the reversed range {2, 1}; the copy brings 1 and 2 along with the
    // caption, but leaves the alignment, the appearance and its default flag as they were.
    TTabGroupItem* dst = groups.Items(0);
    dst->Assign(src);
    EXPECT_EQ(dst->Caption(), "Tools");
    EXPECT_EQ(dst->TabIndexStart(), 1);
    EXPECT_EQ(dst->TabIndexEnd(), 2);
    EXPECT_TRUE(dst->DefaultAppearance());
    EXPECT_EQ(dst->CaptionAlignment(), taLeftJustify);
    EXPECT_NE(dst->GroupAppearance()->BorderColor(), 5);
}

} // namespace
