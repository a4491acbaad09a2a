// Every place of the tree that runs a modal loop (a dialog, a question, an input box, or a routine that
// runs one, however it is reached), named by its file and the function it runs in, with what that
// function reads after the loop. While a dialog shows, timers and messages run and anything may go; a
// new place is written against the rule (what is read afterwards is held by a link, see
// platform/ui/ModalRun.h) only when it is seen, so a place missing from the list, a row whose place
// went, or a row that says less than its place reads fails here. How the sources are read, and what
// counts as reaching a dialog, is told in ModalScan.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/ui/ModalPlaces.h"
#include "tests/platform/ui/ModalScan.h"

namespace {

namespace fs = std::filesystem;

fs::path ProjectRoot() {
    return fs::path(LUMETRA_TEST_DATA).parent_path().parent_path();
}

// The folders whose code runs dialogs: the platform's own dialogs, the component set, the chart
// engine and its dialogs, and the program.
const char* const kFolders[] = {"platform/ui", "ui", "chart", "chart_dialogs", "analysis", "app", "program"};

// The routines of the platform that run a modal loop themselves, whatever they are called on.
const std::set<std::string> kPlatformRoutines = {
    "ShowModal",  "ShowModalAt", "MessageDlg", "MessageDlgPos",    "MessageBox",      "ShowMessage",
    "InputQuery", "InputBox",    "ModalRun",   "ShowValueRefusal", "RefuseFieldValue"};
// Of those, the ones that run their dialog through ModalRun, holding what they read after by links.
const std::set<std::string> kModalRunners = {"ModalRun", "RefuseFieldValue"};
// The sources that make the platform's message boxes, modal forms and ModalRun themselves.
const std::set<std::string> kPrimitives = {"platform/ui/MessageDialog.cpp", "platform/ui/Form.cpp",
                                           "platform/ui/ModalRun.h"};
// Routines that queue the lambda they are handed: it runs later, from the message loop.
const std::set<std::string> kDeferrers = {"QueueInMainThread"};
// A chart tells its listeners of every change through this pure virtual member. The series editor's
// page answers a removed series by closing its data source editor, whose close check may refuse with a
// message; following every chart event there would make every change of a chart a place. The page's
// handler is listed; the events' senders are not.
const std::set<std::string> kUnfollowed = {"HandleChartEvent"};

using TSources = std::vector<std::pair<std::string, std::string>>; // (path from the root, text)

const TSources& TreeSources() {
    static const TSources sources = [] {
        TSources out;
        const fs::path root = ProjectRoot();
        std::vector<fs::path> files;
        for (const char* folder : kFolders)
            for (const auto& entry : fs::recursive_directory_iterator(root / folder))
                if (entry.is_regular_file() &&
                    (entry.path().extension() == ".cpp" || entry.path().extension() == ".h"))
                    files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            std::string relative = fs::relative(path, root).generic_string();
            if (kPrimitives.count(relative))
                continue;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            out.emplace_back(std::move(relative), text.str());
        }
        return out;
    }();
    return sources;
}

struct TPlace {
    bool ThroughModalRun = true;
    std::set<std::string> Reads;
    std::set<std::string> Unheld; // what it reads after its loop that it does not hold
};
using TPlaces = std::map<std::pair<std::string, std::string>, TPlace>;

struct TScanned {
    TPlaces Places;
    std::vector<std::string> Unplaced;
};

// Whether function F holds Name, read after its loop, as its own: a parameter or a local that is a
// link or a value. A pointer or reference it declares, or a name it does not declare (a member read
// through this, a global), is not held.
bool Held(const modal_scan::TTree& Tree, size_t F, const std::string& Name) {
    const auto& fn = Tree.Functions[F];
    const auto& t = Tree.Sources[Tree.FunctionSource[F]].Tokens;
    for (size_t i = fn.Params; i < fn.Close; ++i) {
        if (t[i].Text != Name || i < 2)
            continue;
        const std::string& next = t[i + 1].Text;
        if (next != "=" && next != ";" && next != "(" && next != "{" && next != "," && next != ")" &&
            next != ":" && next != "[")
            continue;
        const std::string& prev = t[i - 1].Text;
        if (prev == "*" || prev == "&" || prev == "&&")
            return false;
        if (prev == ">" || (modal_scan::IsIdent(prev) && prev != "return" && prev != "case"))
            return true;
    }
    return false;
}

TScanned Scan(const TSources& Sources) {
    modal_scan::TTree tree;
    tree.Roots = kPlatformRoutines;
    tree.Deferrers = kDeferrers;
    tree.Unfollowed = kUnfollowed;
    for (const auto& [path, text] : Sources)
        tree.Add(path, text);
    tree.Read();
    const modal_scan::TModality modality = modal_scan::Analyse(tree, kModalRunners);
    TScanned out;
    out.Unplaced = tree.Unplaced;
    for (size_t f = 0; f < tree.Functions.size(); ++f) {
        if (!modality.Modal[f])
            continue;
        // Overloads share a row.
        TPlace& place = out.Places[{tree.Functions[f].File, tree.Functions[f].Name}];
        place.ThroughModalRun = place.ThroughModalRun && modality.ThroughModalRun[f];
        if (modality.ThroughModalRun[f])
            continue;
        for (const std::string& name : modal_scan::ReadsAfter(tree, modality, f, kModalRunners)) {
            place.Reads.insert(name);
            if (!Held(tree, f, name))
                place.Unheld.insert(name);
        }
    }
    return out;
}

// A row's holds text: "ModalRun", "reads nothing", or "reads " and the names, split by ", ".
std::string HoldsText(const TPlace& Place) {
    if (Place.ThroughModalRun)
        return "ModalRun";
    if (Place.Reads.empty())
        return "reads nothing";
    std::string text = "reads ";
    for (const std::string& name : Place.Reads)
        text += (text.size() > 6 ? ", " : "") + name;
    return text;
}

// What is wrong between the places of the tree and the rows, one line each.
std::vector<std::string> Problems(const TScanned& Tree, const std::vector<modal_places::TModalPlace>& Rows) {
    std::vector<std::string> problems;
    std::set<std::pair<std::string, std::string>> listed;
    for (const modal_places::TModalPlace& row : Rows) {
        const std::pair<std::string, std::string> key{row.File, row.Handler};
        if (!listed.insert(key).second)
            problems.push_back("listed twice: " + key.first + " " + key.second);
        auto place = Tree.Places.find(key);
        if (place == Tree.Places.end()) {
            problems.push_back("a row whose place runs no modal loop: " + key.first + " " + key.second);
            continue;
        }
        const std::string holds = HoldsText(place->second);
        if (holds != row.Holds)
            problems.push_back("a row that does not say what its place does: " + key.first + " " +
                               key.second + " says \"" + row.Holds + "\", the place: \"" + holds + "\"");
        for (const std::string& name : place->second.Unheld)
            problems.push_back("reads " + name + " after its loop, not held by a link: " + key.first + " " +
                               key.second);
    }
    for (const auto& [key, place] : Tree.Places)
        if (!listed.count(key))
            problems.push_back("no row: {\"" + key.first + "\", \"" + key.second + "\", \"" +
                               HoldsText(place) + "\"},");
    for (const std::string& where : Tree.Unplaced)
        problems.push_back("a modal call outside every function the reader found: " + where);
    return problems;
}

const std::vector<modal_places::TModalPlace> kRows(std::begin(modal_places::kModalPlaces),
                                                   std::end(modal_places::kModalPlaces));

std::string Lines(const std::vector<std::string>& Problems) {
    std::string text;
    for (const std::string& p : Problems)
        text += "    " + p + "\n";
    return text;
}

TEST(ModalPlaces, EveryPlaceHasItsRowAndEveryRowSaysWhatItsPlaceReadsAfterTheLoop) {
    const auto problems = Problems(Scan(TreeSources()), kRows);
    EXPECT_TRUE(problems.empty())
        << "a place runs its dialog through ModalRun, or reads after it nothing but "
           "links and values of its own; the list must say which:\n"
        << Lines(problems);
}

// Each shape a place can take, added to a copy of the tree: the check names the new place, and a row
// that says less than its place does is refused.
TEST(ModalPlaces, TheCheckNamesEachShapeOfPlaceAddedToTheTree) {
    TSources sources = TreeSources();
    auto append = [&](const std::string& Path, const std::string& Code) {
        for (auto& [path, text] : sources)
            if (path == Path) {
                text += Code;
                return;
            }
        sources.emplace_back(Path, Code);
    };
    // A modal loop in a header, in an inline member.
    append("chart_dialogs/InjectedTag.h", R"(
namespace chart {
template <class TBase> class TInjectedTagForm : public TBase {
public:
    int ShowModal() override {
        if (!FSubject)
            return 2;
        return TBase::ShowModal();
    }
    int Ask() { return plat::MessageDlg("?", plat::mtConfirmation, {plat::mbYes}, 0); }
};
})");
    // A member that reaches a dialog through another member of its class, and one that calls that.
    append("analysis/UnitChartView.cpp", R"(
void TfmChart::InjectedRefusal(TObject*) {
    RefuseCommand("none");
    Chart1->Invalidate();
}
void TfmChart::InjectedClick(TObject* Sender) {
    InjectedRefusal(Sender);
})");
    // A dialog component named like none, known by its declared type in a header; and a modal run
    // through a member pointer.
    append("app/InjectedPicture.h", R"(
class TInjectedPictureDialog : public plat::TOpenDialog {};
class TInjectedForm : public plat::TForm {
    TInjectedPictureDialog* OpenPic;
    plat::TEdit* Field;
    void Pick();
    void Ask();
    void Step(void (TInjectedForm::*Run)());
    void Go();
};)");
    append("app/InjectedPicture.cpp", R"(
void TInjectedForm::Pick() {
    if (OpenPic->Execute())
        Field->SetTextProp(OpenPic->FileName());
}
void TInjectedForm::Ask() {
    plat::ShowMessage("!");
}
void TInjectedForm::Step(void (TInjectedForm::*Run)()) {
    (this->*Run)();
    Field->Clear();
}
void TInjectedForm::Go() {
    Step(&TInjectedForm::Ask);
}
void TInjectedForm::Rename(plat::TEdit* Target) {
    std::string name;
    if (plat::InputQuery("Rename", "Name", name))
        Target->SetTextProp(name);
})");
    // A virtual member with a body of its own, overridden by one that asks: a call through the base's
    // type, in the base or on an object declared as the base, may reach the override, and so may a lambda
    // a constructor stores. A call bound to the base's own member is not a place: qualified, on an object
    // held by value or made right there, on this while it is destroyed (or made), or to a member that is
    // not virtual.
    append("app/InjectedPicker.h", R"(
class TInjectedPicker : public plat::TForm {
public:
    TInjectedPicker() {
        Pick();
        OnClick = [this](TObject*) { Pick(); };
    }
    ~TInjectedPicker() { Pick(); }
    virtual void Pick() {}
    void Show() {}
    void Key(int Code) {
        if (Code == 0)
            Pick();
    }
    void Plain() { TInjectedPicker::Pick(); }
};
class TInjectedFilePicker : public TInjectedPicker {
public:
    void Pick() override { plat::ShowMessage("none"); }
    void Show() { plat::ShowMessage("none"); }
};
class TInjectedPickerUser {
    TInjectedPicker* Picker;
    TInjectedPicker Own;
    void Use() { Picker->Pick(); }
    void UseOwn() {
        Own.Pick();
        Picker->Show();
        TInjectedPicker().Pick();
    }
};)");
    const TScanned scanned = Scan(sources);
    for (const char* bound : {"TInjectedPicker::Plain", "TInjectedPicker::Pick",
                              "TInjectedPicker::~TInjectedPicker", "TInjectedPickerUser::UseOwn"})
        EXPECT_FALSE(scanned.Places.count({"app/InjectedPicker.h", bound})) << bound;
    struct TCase {
        const char* File;
        const char* Handler;
        const char* Holds;
    };
    const TCase cases[] = {
        {"chart_dialogs/InjectedTag.h", "TInjectedTagForm::ShowModal", "reads nothing"},
        {"chart_dialogs/InjectedTag.h", "TInjectedTagForm::Ask", "reads nothing"},
        {"analysis/UnitChartView.cpp", "TfmChart::InjectedRefusal", "ModalRun"},
        {"analysis/UnitChartView.cpp", "TfmChart::InjectedClick", "ModalRun"},
        {"app/InjectedPicker.h", "TInjectedPicker::TInjectedPicker", "reads nothing"},
        {"app/InjectedPicker.h", "TInjectedPicker::Key", "reads nothing"},
        {"app/InjectedPicker.h", "TInjectedFilePicker::Pick", "reads nothing"},
        {"app/InjectedPicker.h", "TInjectedFilePicker::Show", "reads nothing"},
        {"app/InjectedPicker.h", "TInjectedPickerUser::Use", "reads nothing"},
        {"app/InjectedPicture.cpp", "TInjectedForm::Pick", "reads Field, OpenPic"},
        {"app/InjectedPicture.cpp", "TInjectedForm::Ask", "reads nothing"},
        {"app/InjectedPicture.cpp", "TInjectedForm::Step", "reads Field"},
        {"app/InjectedPicture.cpp", "TInjectedForm::Go", "reads nothing"},
        {"app/InjectedPicture.cpp", "TInjectedForm::Rename", "reads Target, name"},
    };
    const auto problems = Problems(scanned, kRows);
    for (const TCase& c : cases) {
        const std::string missing =
            std::string("no row: {\"") + c.File + "\", \"" + c.Handler + "\", \"" + c.Holds + "\"},";
        EXPECT_NE(std::find(problems.begin(), problems.end(), missing), problems.end())
            << missing << " not among\n"
            << Lines(problems);
    }
    // With their rows, what the shapes read after their loops without holding it is still told (a member
    // through this, a parameter that is a pointer); so is a row that says less than its place does.
    std::vector<modal_places::TModalPlace> rows = kRows;
    for (const TCase& c : cases)
        rows.push_back({c.File, c.Handler, c.Holds});
    const std::vector<std::string> unheld = {
        "reads Field after its loop, not held by a link: app/InjectedPicture.cpp TInjectedForm::Pick",
        "reads OpenPic after its loop, not held by a link: app/InjectedPicture.cpp TInjectedForm::Pick",
        "reads Field after its loop, not held by a link: app/InjectedPicture.cpp TInjectedForm::Step",
        "reads Target after its loop, not held by a link: app/InjectedPicture.cpp TInjectedForm::Rename"};
    EXPECT_EQ(Lines(Problems(scanned, rows)), Lines(unheld));
    rows[rows.size() - 2].Holds = "ModalRun";
    rows[rows.size() - 5].Holds = "reads OpenPic";
    const auto untrue = Problems(scanned, rows);
    EXPECT_EQ(untrue.size(), unheld.size() + 2) << Lines(untrue);
}

// The reader itself: what is code, what defines a function, what a name's type is.
TEST(ModalPlaces, TheReaderTellsCodeDefinitionsAndTypes) {
    const auto tokens =
        modal_scan::Tokenize("Say(\"ShowMessage(x)\"); // ShowModal()\n"
                             "auto r = R\"y(MessageDlg())y\"; /* InputBox() */ int n = 1'000;\n"
                             "#define ASK() ShowModal()\n");
    std::string text;
    for (const auto& t : tokens)
        text += t.Text + " ";
    EXPECT_EQ(text, "Say ( \"\" ) ; auto r = \"\" ; int n = 0 ; ");

    modal_scan::TTree tree;
    tree.Add("a.h", R"(
namespace plat { class TForm { public: virtual int ShowModal(); }; }
class TBox : public plat::TForm {
public:
    TBox(int A) : FA{A}, FB(A) { Build(); }
    void Build() {}
    plat::TForm* Owner() const { return FOwner; }
    plat::TForm *FOwner, *FOther;
    int FA, FB;
};
PLAT_CLASS_INFO(TBox, TForm)
void TBox::Run(TBox& Other) {
    auto* box = new TBox(1);
    for (auto* b : FList) b->Build();
    box->Owner()->ShowModal();
    FOther->ShowModal();
}
static auto gAsk = [](plat::TForm* F) { return F->ShowModal(); };
class TBox::TPart final : public plat::TForm {};
)");
    tree.Roots = {"ShowModal"};
    tree.Read();
    // A modal call in no function the reader knows is told, not lost.
    EXPECT_EQ(tree.Unplaced, std::vector<std::string>{"a.h:18 ShowModal"});
    std::set<std::string> names;
    for (const auto& f : tree.Functions)
        names.insert(f.Name);
    EXPECT_EQ(names, (std::set<std::string>{"TBox::TBox", "TBox::Build", "TBox::Owner", "TBox::Run"}));
    EXPECT_EQ(tree.Classes.at("TBox").Bases, std::vector<std::string>{"TForm"});
    EXPECT_EQ(tree.Classes.at("TPart").Bases, std::vector<std::string>{"TForm"});
    size_t run = 0;
    while (tree.Functions[run].Name != "TBox::Run")
        ++run;
    const auto& t = tree.Sources[0].Tokens;
    std::vector<std::string> receivers;
    for (size_t i = tree.Functions[run].Open; i < tree.Functions[run].Close; ++i)
        if (t[i].Text == "->")
            receivers.push_back(tree.ReceiverClass(run, i));
    // b (of an unknown list), box, box->Owner(), FOther (the second name of a declaration)
    EXPECT_EQ(receivers, (std::vector<std::string>{"?", "TBox", "TForm", "TForm"}));
}

} // namespace
