// Every place of the tree that runs a modal loop (a dialog, a question, an input box, or a routine that
// runs one), named by its file and the function it runs in, with what that function holds across the
// loop. While a dialog shows, timers and messages run and anything may go; a new place is written
// against the rule (what is read afterwards is held by a link, see platform/ui/ModalRun.h) only when it
// is seen, so a place missing from the list, or a row whose place went, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/ui/ModalPlaces.h"

namespace {

namespace fs = std::filesystem;

fs::path ProjectRoot() {
    return fs::path(LUMETRA_TEST_DATA).parent_path().parent_path();
}

// The folders whose handlers run dialogs: the platform's own dialogs, the component set, the chart
// engine and its dialogs, and the program.
const char* const kFolders[] = {"platform/ui", "ui", "chart", "chart_dialogs", "analysis", "app", "program"};

// The routines of the platform that run a modal loop themselves. A dialog component's Execute is told
// by the name of what it is called on.
const char* const kPlatformRoutines[] = {"ShowModal",  "ShowModalAt",      "MessageDlg",      "MessageDlgPos",
                                         "MessageBox", "ShowMessage",      "InputQuery",      "InputBox",
                                         "ModalRun",   "ShowValueRefusal", "RefuseFieldValue"};
// The sources that make the platform's message boxes and modal forms themselves.
const char* const kPrimitives[] = {"platform/ui/MessageDialog.cpp", "platform/ui/Form.cpp"};
// Routines that install a hook which runs a dialog later, when a handler calls it: the hook's code is
// the place, in the installer, and the installer's callers run nothing.
const std::set<std::string> kHookInstallers = {"InstallGalleryHooks"};
const std::regex
    kDialogExecute(R"(\b\w*(Dialog|dialog|Dlg|dlg|Previewer|Editor)\w*(\d*)\s*(->|\.)\s*Execute\s*\(\s*\))");

// A line with its comments and the contents of its string and character literals blanked out, so that
// a message's words never read as a call.
std::string CodeOnly(const std::string& Line, bool& InBlockComment) {
    std::string out;
    for (size_t i = 0; i < Line.size(); ++i) {
        if (InBlockComment) {
            if (Line.compare(i, 2, "*/") == 0) {
                InBlockComment = false;
                ++i;
            }
            continue;
        }
        if (Line.compare(i, 2, "//") == 0)
            break;
        if (Line.compare(i, 2, "/*") == 0) {
            InBlockComment = true;
            ++i;
            continue;
        }
        const char c = Line[i];
        if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < Line.size() && Line[i] != c; ++i)
                if (Line[i] == '\\')
                    ++i;
            out += c;
            continue;
        }
        out += c;
    }
    return out;
}

// The (qualified) name a definition that starts this line gives, the name before its first '(';
// empty when the line starts no function.
std::string DefinedName(const std::string& Code) {
    const size_t first = Code.find_first_not_of(" \t");
    if (first == std::string::npos || Code[first] == '#' || Code[first] == '}' || Code[first] == '{')
        return {};
    const std::string code = Code.substr(first);
    static const std::set<std::string> notFunctions = {
        "namespace", "class",  "struct", "using", "static_assert", "template", "enum",
        "extern",    "return", "if",     "for",   "while",         "switch",   "case",
        "else",      "do",     "delete", "throw", "new",           "catch"};
    size_t word = 0;
    while (word < code.size() && (std::isalnum(static_cast<unsigned char>(code[word])) || code[word] == '_'))
        ++word;
    if (notFunctions.count(code.substr(0, word)))
        return {};
    static const std::regex definition(
        R"(^(?:[\w:<>,*&~]+\s+[*&]*)*((?:[A-Za-z_]\w*::)*~?[A-Za-z_]\w*)\s*\([^;{]*(\{.*)?$)");
    std::smatch m;
    if (code.find('(') == std::string::npos || code.find('=') < code.find('(') ||
        !std::regex_search(code, m, definition))
        return {};
    const std::string name = m[1].str();
    // A macro at file level (a class record, a registration) is no function.
    if (std::all_of(name.begin(), name.end(), [](char c) {
            return std::isupper(static_cast<unsigned char>(c)) || c == '_' ||
                   std::isdigit(static_cast<unsigned char>(c));
        }))
        return {};
    return name;
}

// The name of the class a line opens ("class TFoo : public TBar {"), or empty.
std::string ClassName(const std::string& Code) {
    static const std::regex opening(R"(^\s*(?:class|struct)\s+(?:\[\[\w+\]\]\s+)?([A-Za-z_]\w*)[^;]*$)");
    std::smatch m;
    return std::regex_search(Code, m, opening) ? m[1].str() : std::string();
}

// The names a line calls: every identifier followed by '(' but the statements' own words.
std::vector<std::string> CalledNames(const std::string& Code) {
    static const std::set<std::string> keywords = {
        "if",    "for",      "while",       "switch",       "return",          "sizeof",
        "catch", "decltype", "static_cast", "dynamic_cast", "reinterpret_cast"};
    std::vector<std::string> names;
    for (size_t i = 0; i < Code.size();) {
        if (!std::isalpha(static_cast<unsigned char>(Code[i])) && Code[i] != '_') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < Code.size() && (std::isalnum(static_cast<unsigned char>(Code[end])) || Code[end] == '_'))
            ++end;
        size_t next = end;
        while (next < Code.size() && Code[next] == ' ')
            ++next;
        if (next < Code.size() && Code[next] == '(' && !keywords.count(Code.substr(i, end - i)))
            names.push_back(Code.substr(i, end - i));
        i = end;
    }
    return names;
}

std::string Unqualified(const std::string& Name) {
    const size_t colon = Name.rfind("::");
    return colon == std::string::npos ? Name : Name.substr(colon + 2);
}

struct TSourceLine {
    std::string File;     // relative to the project root
    std::string Function; // the function the line runs in, empty outside any
    std::vector<std::string> Calls;
    bool ShowsDialog = false; // calls a dialog component's Execute
    bool Defines = false;     // the line that starts its function
};

// The lines of one source, each with the function it lies in. Braces are followed to tell a function's
// body from a class's, so that a method written inside its class counts as Class::Method.
std::vector<TSourceLine> ReadSource(const fs::path& Path, const std::string& Relative) {
    enum class TScope { Namespace, Class, Function, Block };
    struct TOpen {
        TScope Scope;
        std::string Name;
    };
    std::vector<TOpen> open;
    std::vector<TSourceLine> lines;
    std::ifstream in(Path);
    std::string line;
    bool inComment = false;
    TOpen pending{TScope::Block, ""};
    bool hasPending = false;
    auto current = [&]() -> std::string {
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            if (it->Scope == TScope::Function)
                return it->Name;
        return {};
    };
    auto classPrefix = [&]() -> std::string {
        std::string prefix;
        for (const TOpen& o : open)
            if (o.Scope == TScope::Class)
                prefix += o.Name + "::";
        return prefix;
    };
    while (std::getline(in, line)) {
        const std::string code = CodeOnly(line, inComment);
        TSourceLine l{Relative, {}, CalledNames(code), false, false};
        if (code.find("Execute") != std::string::npos)
            l.ShowsDialog = std::regex_search(code, kDialogExecute);
        const bool atTop =
            open.empty() || open.back().Scope == TScope::Namespace || open.back().Scope == TScope::Class;
        if (atTop && !hasPending) {
            if (std::string name = ClassName(code); !name.empty()) {
                pending = {TScope::Class, name};
                hasPending = true;
            } else if (code.find("namespace") != std::string::npos && code.find('{') != std::string::npos) {
                pending = {TScope::Namespace, ""};
                hasPending = true;
            } else if (std::string fn = DefinedName(code); !fn.empty()) {
                pending = {TScope::Function, classPrefix() + fn};
                hasPending = true;
                l.Defines = true;
            }
        }
        for (char c : code) {
            if (c == '{') {
                if (hasPending) {
                    open.push_back(pending);
                    hasPending = false;
                } else {
                    open.push_back({TScope::Block, ""});
                }
            } else if (c == '}') {
                if (!open.empty())
                    open.pop_back();
            } else if (c == ';' && hasPending && (open.empty() || open.back().Scope != TScope::Function)) {
                hasPending = false; // a declaration, not a definition
            }
        }
        l.Function = l.Defines ? pending.Name : current();
        if (l.Defines && l.Function.empty())
            l.Function = current();
        lines.push_back(std::move(l));
    }
    return lines;
}

std::vector<TSourceLine> ReadTree() {
    std::vector<TSourceLine> lines;
    const fs::path root = ProjectRoot();
    for (const char* folder : kFolders) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && entry.path().extension() == ".cpp")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            const std::string relative = fs::relative(path, root).generic_string();
            if (std::find(std::begin(kPrimitives), std::end(kPrimitives), relative) != std::end(kPrimitives))
                continue;
            auto source = ReadSource(path, relative);
            lines.insert(lines.end(), std::make_move_iterator(source.begin()),
                         std::make_move_iterator(source.end()));
        }
    }
    return lines;
}

// Every (file, function) that runs a modal loop: one that calls a platform routine above, shows a
// dialog component, or calls a free routine of the tree that does (found again until none is added).
std::set<std::pair<std::string, std::string>> PlacesInTree() {
    const std::vector<TSourceLine> lines = ReadTree();
    std::set<std::string> routines(std::begin(kPlatformRoutines), std::end(kPlatformRoutines));
    std::set<std::pair<std::string, std::string>> places;
    for (bool grew = true; grew;) {
        grew = false;
        for (const TSourceLine& l : lines) {
            if (l.Function.empty())
                continue;
            // The line that defines a routine names it without calling it.
            const std::string defined = l.Defines ? Unqualified(l.Function) : std::string();
            const bool calls =
                l.ShowsDialog || std::any_of(l.Calls.begin(), l.Calls.end(), [&](const std::string& c) {
                    return c != defined && routines.count(c) != 0;
                });
            if (!calls || !places.insert({l.File, l.Function}).second)
                continue;
            grew = true;
            // A free routine that runs a dialog makes its callers places too; one that only installs a
            // routine that does as a hook runs none itself.
            if (l.Function.find("::") == std::string::npos && !kHookInstallers.count(l.Function))
                routines.insert(l.Function);
        }
    }
    return places;
}

TEST(ModalPlaces, EveryPlaceThatRunsAModalLoopHasItsRowAndEveryRowItsPlace) {
    const auto inTree = PlacesInTree();
    std::set<std::pair<std::string, std::string>> listed;
    for (const modal_places::TModalPlace& row : modal_places::kModalPlaces) {
        EXPECT_TRUE(listed.insert({row.File, row.Handler}).second)
            << "listed twice: " << row.File << " " << row.Handler;
        EXPECT_FALSE(std::string(row.Holds).empty())
            << row.File << " " << row.Handler << " says nothing of what it holds";
    }
    std::ostringstream missing, gone;
    for (const auto& place : inTree)
        if (!listed.count(place))
            missing << "    {\"" << place.first << "\", \"" << place.second << "\", \"\"},\n";
    for (const auto& place : listed)
        if (!inTree.count(place))
            gone << "    " << place.first << " " << place.second << "\n";
    EXPECT_TRUE(missing.str().empty())
        << "places that run a modal loop without a row (say what each holds across "
           "it, and hold it by a link):\n"
        << missing.str();
    EXPECT_TRUE(gone.str().empty()) << "rows whose place no longer runs a modal loop:\n" << gone.str();
}

// The scanner itself: what counts as a place and what does not.
TEST(ModalPlaces, TheScannerTellsCallsFromWordsAndDefinitions) {
    bool inComment = false;
    EXPECT_EQ(CodeOnly(R"x(    Say("ShowMessage(x)"); // ShowModal())x", inComment), R"x(    Say(""); )x");
    EXPECT_EQ(DefinedName("void TfmChart::btn_integralClick(TObject*) {"), "TfmChart::btn_integralClick");
    EXPECT_EQ(DefinedName("bool ConfirmDeletion(const std::string& Name, plat::TControl* Owner) {"),
              "ConfirmDeletion");
    EXPECT_EQ(DefinedName("TChartEditForm::~TChartEditForm() {"), "TChartEditForm::~TChartEditForm");
    EXPECT_EQ(DefinedName("PLAT_CLASS_INFO(TfmChart, TForm)"), "");
    EXPECT_EQ(DefinedName("    ShowModal();"), "");
    EXPECT_EQ(DefinedName("namespace {"), "");
    EXPECT_EQ(DefinedName("    void Warn(const std::string& Text) { MessageBox(nullptr, Text); }"), "Warn");
    EXPECT_EQ(DefinedName("    if (dialog->ShowModal() != mrOk)"), "");
    EXPECT_EQ(CalledNames("    if (dialog->ShowModal () != mrOk && FShowModalResult)"),
              (std::vector<std::string>{"ShowModal"}));
    EXPECT_TRUE(std::regex_search("    if (!SaveDialog1->Execute())", kDialogExecute));
    EXPECT_FALSE(std::regex_search("    action->Execute();", kDialogExecute));
}

} // namespace
