// A reader of the tree's C++ sources that finds every function which runs a modal loop, for
// ModalPlaces_test.cpp. It reads as much of the language as the tree uses; where it cannot tell, it
// counts a call as one that may run a dialog. Its rules:
//  - Sources: every .h and .cpp of the folders it is given. Comments, string and character literals
//    (raw ones too) and preprocessor lines are dropped before anything is read.
//  - Functions: every definition, free or member, written out of its class or inline in its class body
//    (a template's too). A lambda, a local class or any block inside a function belongs to that function.
//  - Roots: a call by the name of a platform routine that runs a modal loop (ShowModal, MessageDlg,
//    InputQuery, ModalRun, ...), whatever it is called on, is a modal call. The platform's own makers of
//    those loops (the primitives) are not read.
//  - Calls are bound as the compiler binds them, by name and by the declared type of the object they are
//    made on: `this`, a parameter, a local (an `auto` takes the type it is made from, a range-for's the
//    container's), a member of the function's class or of its bases, a variable at namespace level, or
//    what a member or routine is declared to return, through chains like `a->B()->C()`. A link, a smart
//    pointer or a container counts as the class it holds. A call reaches the nearest member of that name
//    up the class's bases. The object may be of a class derived from the one it is declared as: when that
//    member is virtual (the class or a base declares it so, or a derived class overrides it) or none is
//    defined there (a pure virtual member), the call reaches every member of that name in a class derived
//    from it too, but for the members the caller names as unfollowed. It reaches the nearest one alone
//    when qualified (`Base::M()`), made on an object held by value or made right there (`T().M()`), or
//    on `this` in its class's constructor or destructor (outside a lambda stored to run later). An object
//    whose type cannot be told (an element of a container of unknown type, a parenthesized expression)
//    reaches every member of that name in the tree. An unqualified call in a member reaches its class's
//    member of that name, else every free routine of that name; `new T` and `T(...)` reach T's
//    constructors. So a dialog component is told by its declared type whatever it is named: its Execute
//    reaches the dialog's own. A nested class defined outside its enclosing one (`class A::B`) is B.
//  - Member pointers: a call through one, `(this->*p)()` or `(obj.*p)()`, reaches every member whose
//    address is taken (`&C::M`) in a class related to the object's (any class, when that is unknown).
//  - Lambdas: a lambda stored to run later (assigned to a member, an object's event or a global hook, or
//    handed to a routine that queues it) runs its calls later. A modal call in one makes its function a
//    place, whose callers it does not make places: the dialog is charged to the function that wrote the
//    lambda. Any other lambda runs where it is written.
//  - A function is a place when it makes a modal call; it makes one when it calls a root or a function
//    that makes one outside a stored lambda, found again until none is added. A modal call outside every
//    function the reader found is reported, so that a shape it cannot read fails rather than passes.
//  - Through ModalRun: a place whose every modal call is ModalRun or a platform routine that uses it, lies
//    inside a ModalRun call's parentheses, or calls only places that are through ModalRun themselves.
//  - Read after the loop: for each other modal call, the names read after it up to the end of the
//    function or of the lambda it is in, or up to the first return or throw met on the way: variables and
//    members, not what is called, a type, a namespace, an enumerator or a constant, nor what is declared
//    after the call. (What a loop's body reads before the call is not counted.)
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace modal_scan {

struct TToken {
    std::string Text;
    int Line = 0;
};

inline bool IsIdentStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
inline bool IsIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
inline bool IsIdent(const std::string& t) {
    return !t.empty() && IsIdentStart(t[0]);
}

// The source's tokens, without comments, literals' contents (a literal reads as one token "" or '')
// and preprocessor lines.
inline std::vector<TToken> Tokenize(const std::string& Text) {
    std::vector<TToken> out;
    const size_t n = Text.size();
    out.reserve(n / 4);
    int line = 1;
    bool lineStart = true;
    for (size_t i = 0; i < n;) {
        const char c = Text[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) { // a preprocessor line, with its continuations
            while (i < n && Text[i] != '\n') {
                if (Text[i] == '\\' && i + 1 < n && Text[i + 1] == '\n') {
                    ++line;
                    i += 2;
                    continue;
                }
                if (Text.compare(i, 2, "/*") == 0) {
                    const size_t end = Text.find("*/", i + 2);
                    for (size_t k = i; k < std::min(end, n); ++k)
                        line += Text[k] == '\n';
                    i = end == std::string::npos ? n : end + 2;
                    continue;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (Text.compare(i, 2, "//") == 0) {
            while (i < n && Text[i] != '\n')
                ++i;
            continue;
        }
        if (Text.compare(i, 2, "/*") == 0) {
            const size_t end = Text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? n : end + 2;
            for (; i < stop; ++i)
                line += Text[i] == '\n';
            continue;
        }
        if (IsIdentStart(c)) {
            size_t end = i;
            while (end < n && IsIdentChar(Text[end]))
                ++end;
            std::string word = Text.substr(i, end - i);
            // A raw string: R"delim( ... )delim", with any encoding prefix.
            if (end < n && Text[end] == '"' && !word.empty() && word.back() == 'R' &&
                (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
                const size_t open = Text.find('(', end);
                const std::string close = ")" + Text.substr(end + 1, open - end - 1) + "\"";
                const size_t stop = Text.find(close, open);
                const size_t after = stop == std::string::npos ? n : stop + close.size();
                for (size_t k = i; k < after; ++k)
                    line += Text[k] == '\n';
                out.push_back({"\"\"", line});
                i = after;
                continue;
            }
            out.push_back({std::move(word), line});
            i = end;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(Text[i + 1])))) {
            size_t end = i + 1;
            while (end < n && (IsIdentChar(Text[end]) || Text[end] == '.' || Text[end] == '\'' ||
                               ((Text[end] == '+' || Text[end] == '-') &&
                                (Text[end - 1] == 'e' || Text[end - 1] == 'E' || Text[end - 1] == 'p'))))
                ++end;
            out.push_back({"0", line});
            i = end;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t k = i + 1;
            for (; k < n && Text[k] != c && Text[k] != '\n'; ++k)
                if (Text[k] == '\\')
                    ++k;
            out.push_back({c == '"' ? "\"\"" : "''", line});
            i = k + 1;
            continue;
        }
        static const char* const kLong[] = {"->*", "...", "::", "->", ".*", "<<", "&&", "||", "==", "!=",
                                            "<=",  ">=",  "+=", "-=", "*=", "/=", "|=", "&=", "++", "--"};
        std::string punct(1, c);
        if (i + 1 < n && std::ispunct(static_cast<unsigned char>(Text[i + 1])))
            for (const char* p : kLong)
                if (Text.compare(i, std::char_traits<char>::length(p), p) == 0) {
                    punct = p;
                    break;
                }
        out.push_back({punct, line});
        i += punct.size();
    }
    return out;
}

inline bool IsKeyword(const std::string& t) {
    static const std::set<std::string> words = {"if",
                                                "for",
                                                "while",
                                                "switch",
                                                "return",
                                                "sizeof",
                                                "catch",
                                                "decltype",
                                                "alignas",
                                                "alignof",
                                                "noexcept",
                                                "requires",
                                                "static_assert",
                                                "static_cast",
                                                "const_cast",
                                                "dynamic_cast",
                                                "reinterpret_cast",
                                                "void",
                                                "int",
                                                "bool",
                                                "char",
                                                "double",
                                                "float",
                                                "long",
                                                "short",
                                                "unsigned",
                                                "signed",
                                                "auto",
                                                "const",
                                                "constexpr",
                                                "static",
                                                "inline",
                                                "virtual",
                                                "explicit",
                                                "new",
                                                "delete",
                                                "throw",
                                                "typename",
                                                "template",
                                                "class",
                                                "struct",
                                                "union",
                                                "enum",
                                                "namespace",
                                                "using",
                                                "operator",
                                                "this",
                                                "true",
                                                "false",
                                                "nullptr",
                                                "do",
                                                "else",
                                                "case",
                                                "default",
                                                "break",
                                                "continue",
                                                "goto",
                                                "override",
                                                "final",
                                                "mutable",
                                                "volatile",
                                                "friend",
                                                "public",
                                                "private",
                                                "protected",
                                                "typedef",
                                                "extern",
                                                "try",
                                                "co_await",
                                                "co_return",
                                                "consteval",
                                                "constinit",
                                                "concept",
                                                "typeid",
                                                "thread_local",
                                                "register",
                                                "__attribute__"};
    return words.count(t) != 0;
}

// The token that closes the bracket Opening at or after token From (for template brackets, the end
// of the declaration when it is none).
inline size_t Skip(const std::vector<TToken>& T, size_t From, const char* Opening, const char* Closing) {
    int depth = 0;
    for (size_t k = From; k < T.size(); ++k) {
        if (T[k].Text == Opening)
            ++depth;
        else if (T[k].Text == Closing && --depth == 0)
            return k;
        else if (std::string(Opening) == "<" && (T[k].Text == ";" || T[k].Text == "{"))
            return k - 1;
    }
    return T.size() - 1;
}

struct TFunction {
    std::string File;
    std::string Name;  // as the place is named: Class::Method or Routine
    std::string Class; // the class it is a member of, empty for a free routine
    std::string Short; // the name without its class
    size_t Params = 0; // the token that opens its parameters
    size_t Open = 0;   // the token that opens its body
    size_t Close = 0;  // the token that closes it
};

struct TSource {
    std::string File;
    std::vector<TToken> Tokens;
};

struct TClass {
    std::vector<std::string> Bases;
    std::vector<std::pair<size_t, size_t>> Bodies; // (source, open token) of each definition
    std::vector<size_t> BodyCloses;
};

class TTree;
inline std::vector<std::tuple<size_t, size_t, bool>> LambdasOf(const TTree& Tree, size_t F);

// What the reader found in the tree.
class TTree {
public:
    std::vector<TSource> Sources;
    std::vector<TFunction> Functions;
    std::vector<size_t> FunctionSource; // the source of each function
    std::map<std::string, TClass> Classes;
    std::set<std::string> Namespaces;
    std::set<std::string> Enumerators;
    std::multimap<std::string, size_t> ByShort; // name without class -> functions
    std::map<std::pair<std::string, std::string>, std::vector<size_t>> ByMember; // (class, name)
    std::set<std::pair<std::string, std::string>> AddressTaken;                  // &C::M
    std::vector<std::string> Unplaced; // modal calls outside every function found
    std::set<std::string> Roots;       // the platform's routines that run a modal loop
    std::set<std::string> Deferrers;   // routines that queue the lambda they are handed
    std::set<std::string> Unfollowed;  // virtual members whose overrides a call does not reach

    void Add(std::string File, const std::string& Text) {
        Sources.push_back({std::move(File), Tokenize(Text)});
    }

    // Reads the structure of every source added: classes, functions, enumerators.
    void Read() {
        for (size_t s = 0; s < Sources.size(); ++s)
            ReadStructure(s);
        for (size_t f = 0; f < Functions.size(); ++f) {
            ByShort.insert({Functions[f].Short, f});
            if (!Functions[f].Class.empty())
                ByMember[{Functions[f].Class, Functions[f].Short}].push_back(f);
        }
        for (const TSource& src : Sources) {
            const auto& t = src.Tokens;
            for (size_t i = 0; i + 3 < t.size(); ++i)
                if (t[i].Text == "&" && IsIdent(t[i + 1].Text) && t[i + 2].Text == "::" &&
                    IsIdent(t[i + 3].Text) && (i + 4 >= t.size() || t[i + 4].Text != "("))
                    AddressTaken.insert({t[i + 1].Text, t[i + 3].Text});
        }
        for (const auto& [name, cls] : Classes)
            for (const std::string& base : cls.Bases)
                Derived[base].insert(name);
    }

    // The functions a call at token I of function F may run; Roots are the platform's modal routines.
    std::vector<size_t> Callees(size_t F, size_t I) const {
        const TFunction& fn = Functions[F];
        const auto& t = Sources[FunctionSource[F]].Tokens;
        const std::string& name = t[I].Text;
        std::vector<size_t> out;
        auto addAll = [&](const std::vector<size_t>& v) { out.insert(out.end(), v.begin(), v.end()); };
        const std::string before = I > 0 ? t[I - 1].Text : std::string();
        if (before == "." || before == "->") {
            const std::string cls = ReceiverClass(F, I - 1);
            if (cls == "?") {
                for (auto [it, end] = ByShort.equal_range(name); it != end; ++it)
                    if (!Functions[it->second].Class.empty())
                        out.push_back(it->second);
            } else if (!cls.empty()) {
                addAll(LookUp(cls, name, !ExactReceiver(F, I - 1)));
            }
            return out;
        }
        if (before == "::" && I >= 2 && IsIdent(t[I - 2].Text)) {
            const std::string& q = t[I - 2].Text;
            if (Classes.count(q)) {
                addAll(LookUp(q, name, false));
                if (q == name) // T::T(...)
                    addAll(Constructors(q));
                return out;
            }
            if (!Namespaces.count(q) && q != "plat")
                return out;
        }
        if (!fn.Class.empty() && before != "::") {
            addAll(LookUp(fn.Class, name, !InOwnStructor(F, I)));
            if (!out.empty())
                return out;
        }
        for (auto [it, end] = ByShort.equal_range(name); it != end; ++it)
            if (Functions[it->second].Class.empty())
                out.push_back(it->second);
        if (Classes.count(name))
            addAll(Constructors(name));
        return out;
    }

    // The members a call through a member pointer at token I of function F may run.
    std::vector<size_t> PointerCallees(size_t F, size_t I) const {
        const std::string cls = ReceiverClass(F, I);
        if (cls.empty())
            return {};
        std::set<std::string> kin;
        if (cls != "?")
            kin = Relatives(cls);
        std::vector<size_t> out;
        for (const auto& [cls, member] : AddressTaken)
            if (kin.empty() || kin.count(cls))
                for (size_t g : LookUp(cls, member, true))
                    out.push_back(g);
        return out;
    }

    // Whether the object before token Arrow (a '.' or '->') of function F is of the very class it is
    // declared as, so that a call on it reaches no override below: `this` in its class's constructor or
    // destructor, an object made right there (`T(...)`), a variable held by value.
    bool ExactReceiver(size_t F, size_t Arrow) const {
        const auto& t = Sources[FunctionSource[F]].Tokens;
        if (Arrow < 2)
            return false;
        const size_t end = Arrow - 1;
        const std::string& w = t[end].Text;
        const std::string& before = t[end - 1].Text;
        if (w == "this")
            return InOwnStructor(F, end);
        if (t[Arrow].Text != ".")
            return false;
        if (w == ")") {
            const size_t open = Matching(t, end, "(", ")");
            return open >= 2 && Classes.count(t[open - 1].Text) && t[open - 2].Text != "." &&
                   t[open - 2].Text != "->" && t[open - 2].Text != "::";
        }
        if (!IsIdent(w) || before == "." || before == "->" || before == "::")
            return false;
        const TFunction& fn = Functions[F];
        bool byValue = false;
        if (!DeclaredType(t, fn.Params, end, w, F, 0, &byValue).empty())
            return byValue;
        return !fn.Class.empty() && !MemberType(fn.Class, w, &byValue).empty() && byValue;
    }

    // Whether token I of function F runs while F constructs or destroys its own class's object, where a
    // virtual call reaches the class's own member: F is a constructor or destructor and I lies in no
    // lambda stored to run later.
    bool InOwnStructor(size_t F, size_t I) const {
        const TFunction& fn = Functions[F];
        if (fn.Class.empty() || (fn.Short != fn.Class && fn.Short != "~" + fn.Class))
            return false;
        for (const auto& [open, close, stored] : LambdasOf(*this, F))
            if (stored && I > open && I < close)
                return false;
        return true;
    }

    // The class the object before token Arrow (a '.' or '->') is declared as: a class name, "" for a
    // type the tree does not define, "?" when it cannot be told.
    std::string ReceiverClass(size_t F, size_t Arrow) const {
        if (Arrow == 0)
            return "?";
        return Known(ExprType(F, Arrow - 1, 0));
    }

    // The type of the expression of function F that ends at token End: "?" when it cannot be told.
    std::string ExprType(size_t F, size_t End, int Depth) const {
        const TFunction& fn = Functions[F];
        const auto& t = Sources[FunctionSource[F]].Tokens;
        if (Depth > 12 || End <= fn.Params)
            return "?";
        const std::string& w = t[End].Text;
        const std::string before = t[End - 1].Text;
        if (w == "this")
            return fn.Class.empty() ? "?" : fn.Class;
        if (IsIdent(w)) {
            if (before == "." || before == "->") {
                const std::string cls = Known(ExprType(F, End - 2, Depth + 1));
                if (cls.empty())
                    return "";
                if (cls == "?")
                    return "?";
                std::string type = MemberType(cls, w);
                return type.empty() ? "?" : type;
            }
            if (before == "::")
                return "?";
            std::string type = DeclaredType(t, fn.Params, End, w, F, Depth);
            if (type.empty() && !fn.Class.empty())
                type = MemberType(fn.Class, w);
            if (type.empty())
                if (auto g = Globals.find(w); g != Globals.end())
                    type = TypeBefore(Sources[g->second.first].Tokens, g->second.second);
            return type.empty() ? "?" : type;
        }
        if (w == "]") {
            const size_t open = Matching(t, End, "[", "]");
            return open == 0 ? "?" : ExprType(F, open - 1, Depth + 1);
        }
        if (w != ")")
            return "?";
        const size_t open = Matching(t, End, "(", ")");
        if (open == 0)
            return "?";
        const std::string& callee = t[open - 1].Text;
        if (callee == ">") { // static_cast<T*>(x), Make<T>(...)
            const size_t less = Matching(t, open - 1, "<", ">");
            if (less == 0)
                return "?";
            for (size_t a = less; a < open; ++a)
                if (Classes.count(t[a].Text))
                    return t[a].Text;
            for (size_t a = less; a < open; ++a)
                if (IsIdent(t[a].Text) && !IsKeyword(t[a].Text) && t[a + 1].Text != "::")
                    return t[a].Text;
            return "?";
        }
        if (!IsIdent(callee) || IsKeyword(callee))
            return "?";
        const std::string via = t[open - 2].Text;
        if (via == "." || via == "->") {
            const std::string cls = Known(ExprType(F, open - 3, Depth + 1));
            if (cls.empty())
                return "";
            return cls == "?" ? ReturnTypeAnywhere(callee) : ReturnType(cls, callee);
        }
        if (via == "::" && Classes.count(t[open - 3].Text))
            return ReturnType(t[open - 3].Text, callee);
        if (!fn.Class.empty()) {
            std::string type = ReturnType(fn.Class, callee);
            if (type != "?")
                return type;
        }
        if (Classes.count(callee))
            return callee;
        return FreeReturnType(callee);
    }

private:
    std::map<std::string, std::set<std::string>> Derived;
    std::map<std::string, std::set<std::string>> VirtualIn; // member name -> classes that mark it virtual
    mutable std::map<std::string, std::set<std::string>> DescendantsOf;
    mutable std::map<std::tuple<std::string, std::string, bool>, std::vector<size_t>> LookUps;
    // (class, member) -> its declared type, and whether the member holds its object by value
    mutable std::map<std::pair<std::string, std::string>, std::pair<std::string, bool>> MemberTypes;
    using TPlace = std::pair<size_t, size_t>;                                       // (source, token)
    std::map<std::pair<std::string, std::string>, std::vector<TPlace>> MemberDecls; // declared names
    std::map<std::string, std::vector<TPlace>> DeclsByName;                         // members by name
    std::map<std::string, std::vector<TPlace>> FreeDecls;                           // free routines by name
    std::map<std::string, TPlace> Globals; // variables at namespace level

    std::vector<size_t> Constructors(const std::string& Cls) const {
        auto it = ByMember.find({Cls, Cls});
        return it == ByMember.end() ? std::vector<size_t>{} : it->second;
    }

    // The class and what it derives from, nearest first.
    std::vector<std::string> Ancestry(const std::string& Cls) const {
        std::vector<std::string> out{Cls};
        for (size_t i = 0; i < out.size(); ++i)
            if (auto it = Classes.find(out[i]); it != Classes.end())
                for (const std::string& base : it->second.Bases)
                    if (std::find(out.begin(), out.end(), base) == out.end())
                        out.push_back(base);
        return out;
    }

    // The classes derived from the class, at any depth.
    const std::set<std::string>& Descendants(const std::string& Cls) const {
        if (auto hit = DescendantsOf.find(Cls); hit != DescendantsOf.end())
            return hit->second;
        std::set<std::string>& out = DescendantsOf[Cls];
        std::vector<std::string> todo{Cls};
        while (!todo.empty()) {
            const std::string c = todo.back();
            todo.pop_back();
            if (auto it = Derived.find(c); it != Derived.end())
                for (const std::string& d : it->second)
                    if (out.insert(d).second)
                        todo.push_back(d);
        }
        return out;
    }

    // The class, all it derives from and all that derives from it.
    std::set<std::string> Relatives(const std::string& Cls) const {
        std::set<std::string> out = Descendants(Cls);
        for (const std::string& c : Ancestry(Cls))
            out.insert(c);
        return out;
    }

    // Member Name of Cls: the nearest definition up its bases, as the compiler binds it. With Virtual (the
    // object may be of a class derived from Cls), when the member is virtual or Cls and its bases define
    // none (a pure virtual member, one defined outside the tree), every definition in a class derived
    // from Cls as well, but for the Unfollowed members.
    std::vector<size_t> LookUp(const std::string& Cls, const std::string& Name, bool Virtual) const {
        const auto key = std::make_tuple(Cls, Name, Virtual);
        if (auto hit = LookUps.find(key); hit != LookUps.end())
            return hit->second;
        std::vector<size_t> out;
        for (const std::string& c : Ancestry(Cls))
            if (auto it = ByMember.find({c, Name}); it != ByMember.end()) {
                out = it->second;
                break;
            }
        if (Virtual && !Unfollowed.count(Name) && (out.empty() || IsVirtual(Cls, Name))) {
            const std::set<std::string>& below = Descendants(Cls);
            for (auto [it, end] = ByShort.equal_range(Name); it != end; ++it)
                if (below.count(Functions[it->second].Class))
                    out.push_back(it->second);
        }
        return LookUps[key] = out;
    }

    // Whether member Name of Cls is virtual: Cls or a base declares it virtual, or a class derived from
    // Cls declares that it overrides it (its virtual declaration may lie outside the tree).
    bool IsVirtual(const std::string& Cls, const std::string& Name) const {
        auto it = VirtualIn.find(Name);
        if (it == VirtualIn.end())
            return false;
        for (const std::string& c : Ancestry(Cls))
            if (it->second.count(c))
                return true;
        for (const std::string& d : Descendants(Cls))
            if (it->second.count(d))
                return true;
        return false;
    }

    // The type the tokens before the declared name at token Name give: the class a link, a smart
    // pointer or a container holds, "?" when they name none.
    std::string TypeBefore(const std::vector<TToken>& T, size_t Name) const {
        size_t k = Name;
        while (k > 0 && (T[k - 1].Text == "*" || T[k - 1].Text == "&" || T[k - 1].Text == "&&" ||
                         T[k - 1].Text == "const"))
            --k;
        if (k == 0)
            return "?";
        const std::string& prev = T[k - 1].Text;
        if (prev == ">") {
            const size_t less = Matching(T, k - 1, "<", ">");
            for (size_t a = less; a < k; ++a)
                if (Classes.count(T[a].Text))
                    return T[a].Text;
            return less > 0 && IsIdent(T[less - 1].Text) ? T[less - 1].Text : "?";
        }
        if (IsIdent(prev) && (!IsKeyword(prev) || prev == "void" || prev == "int" || prev == "bool" ||
                              prev == "double" || prev == "char"))
            return prev;
        return "?";
    }

    // The type a declaration of Name in tokens [From, To) gives it; empty when none declares it. An
    // `auto` takes the type of what it is made from, in function F. ByValue tells whether the declaration
    // holds an object of the type itself, not a pointer, a reference or a wrapper of one.
    std::string DeclaredType(const std::vector<TToken>& T, size_t From, size_t To, const std::string& Name,
                             size_t F = SIZE_MAX, int Depth = 0, bool* ByValue = nullptr) const {
        for (size_t i = To; i-- > From;) {
            if (T[i].Text != Name || i == 0 || i + 1 >= T.size())
                continue;
            const std::string& next = T[i + 1].Text;
            if (next != ";" && next != "=" && next != "(" && next != "{" && next != "," && next != ")" &&
                next != ":" && next != "[")
                continue;
            size_t k = i;
            while (k > 0 && (T[k - 1].Text == "*" || T[k - 1].Text == "&" || T[k - 1].Text == "&&" ||
                             T[k - 1].Text == "const"))
                --k;
            if (k == 0)
                continue;
            const std::string& prev = T[k - 1].Text;
            if (prev == "auto") {
                if (F == SIZE_MAX)
                    return "?";
                if (next == "=") { // auto x = <expression>;
                    size_t end = i + 2;
                    for (int depth = 0; end < To; ++end) {
                        const std::string& w = T[end].Text;
                        if (w == "(" || w == "[" || w == "{")
                            ++depth;
                        else if ((w == ")" || w == "]" || w == "}") && --depth < 0)
                            break;
                        else if (depth == 0 && (w == ";" || w == ","))
                            break;
                    }
                    if (T[i + 2].Text == "new" && i + 3 < T.size() && Classes.count(T[i + 3].Text))
                        return T[i + 3].Text;
                    return end > i + 2 ? ExprType(F, end - 1, Depth + 1) : "?";
                }
                if (next == ":") { // for (auto* x : <container>)
                    size_t end = i + 2;
                    for (int depth = 1; end < To; ++end) {
                        if (T[end].Text == "(")
                            ++depth;
                        else if (T[end].Text == ")" && --depth == 0)
                            break;
                    }
                    return end > i + 2 ? ExprType(F, end - 1, Depth + 1) : "?";
                }
                return "?";
            }
            if (prev == ",") { // the second or a later name of `T a, b;`: the type of the first
                const size_t first = FirstDeclarator(T, From, k - 1);
                const std::string type = first == SIZE_MAX ? std::string("?") : TypeBefore(T, first);
                if (type != "?")
                    return type;
                continue;
            }
            if (prev == ">" || (IsIdent(prev) && !IsKeyword(prev)) || prev == "void" || prev == "int" ||
                prev == "bool" || prev == "double" || prev == "char") {
                if (ByValue)
                    *ByValue = prev != ">" && std::all_of(T.begin() + k, T.begin() + i,
                                                          [](const TToken& w) { return w.Text == "const"; });
                return TypeBefore(T, i);
            }
        }
        return {};
    }

    // The first name declared by the declaration whose ',' is at token Comma, SIZE_MAX when it is none.
    static size_t FirstDeclarator(const std::vector<TToken>& T, size_t From, size_t Comma) {
        size_t start = Comma;
        int depth = 0;
        while (start > From) {
            const std::string& w = T[start - 1].Text;
            if (w == ">" || w == ")")
                ++depth;
            else if (w == "<" || w == "(")
                --depth;
            if (depth < 0)
                return SIZE_MAX; // an argument list
            if (depth == 0 && (w == ";" || w == "{" || w == "}" || w == ":"))
                break;
            --start;
        }
        depth = 0;
        for (size_t k = start; k < Comma; ++k) {
            const std::string& w = T[k].Text;
            if (w == "<" || w == "(")
                ++depth;
            else if (w == ">" || w == ")")
                --depth;
            else if (depth == 0 && IsIdent(w) && !IsKeyword(w) && k > start) {
                const std::string& next = T[k + 1].Text;
                if (next == "," || next == "=" || next == "[" || next == "{")
                    return k;
            }
        }
        return SIZE_MAX;
    }

    // "" for a type the tree does not define, the class for one it does, "?" for one not told.
    std::string Known(const std::string& Type) const {
        if (Type == "?" || Classes.count(Type))
            return Type;
        return {};
    }

    // The return type member Name of Cls (or of a base) is declared with.
    std::string ReturnType(const std::string& Cls, const std::string& Name) const {
        for (const std::string& c : Ancestry(Cls))
            if (auto it = MemberDecls.find({c, Name}); it != MemberDecls.end())
                return TypeBefore(Sources[it->second.front().first].Tokens, it->second.front().second);
        return "?";
    }

    // The return type of every member named Name, when they agree.
    std::string ReturnTypeAnywhere(const std::string& Name) const {
        auto it = DeclsByName.find(Name);
        if (it == DeclsByName.end())
            return "";
        std::string type;
        for (const auto& [src, tok] : it->second) {
            const std::string one = TypeBefore(Sources[src].Tokens, tok);
            if (!type.empty() && one != type)
                return "?";
            type = one;
        }
        return type.empty() ? "?" : type;
    }

    std::string FreeReturnType(const std::string& Name) const {
        auto it = FreeDecls.find(Name);
        if (it == FreeDecls.end())
            return "?";
        return TypeBefore(Sources[it->second.front().first].Tokens, it->second.front().second);
    }

    static size_t Matching(const std::vector<TToken>& T, size_t Close, const char* Opening,
                           const char* Closing) {
        int depth = 0;
        for (size_t k = Close + 1; k-- > 0;) {
            if (T[k].Text == Closing)
                ++depth;
            else if (T[k].Text == Opening && --depth == 0)
                return k;
            if (std::string(Opening) == "<" && (T[k].Text == ";" || T[k].Text == "{" || T[k].Text == "}"))
                return 0;
        }
        return 0;
    }

    // The declared type of member Name of Cls or of its bases; ByValue tells whether it holds its object.
    std::string MemberType(const std::string& Cls, const std::string& Name, bool* ByValue = nullptr) const {
        const auto key = std::make_pair(Cls, Name);
        auto hit = MemberTypes.find(key);
        if (hit == MemberTypes.end())
            hit = MemberTypes.emplace(key, FindMemberType(Cls, Name)).first;
        if (ByValue)
            *ByValue = hit->second.second;
        return hit->second.first;
    }
    std::pair<std::string, bool> FindMemberType(const std::string& Cls, const std::string& Name) const {
        for (const std::string& c : Ancestry(Cls)) {
            auto it = Classes.find(c);
            if (it == Classes.end())
                continue;
            for (size_t b = 0; b < it->second.Bodies.size(); ++b) {
                const auto [src, open] = it->second.Bodies[b];
                bool byValue = false;
                std::string type = DeclaredType(Sources[src].Tokens, open, it->second.BodyCloses[b], Name,
                                                SIZE_MAX, 0, &byValue);
                if (!type.empty())
                    return {type, byValue};
            }
        }
        return {};
    }

    enum class TScope { Namespace, Class, Enum, Function, Block, Init };
    struct TOpen {
        TScope Scope;
        std::string Name;
        size_t Function = 0;
    };

    void ReadStructure(size_t S) {
        const auto& t = Sources[S].Tokens;
        std::vector<TOpen> open;
        size_t stmt = 0;
        auto atTop = [&] {
            return open.empty() || open.back().Scope == TScope::Namespace ||
                   open.back().Scope == TScope::Class;
        };
        auto classPrefix = [&] {
            std::string prefix;
            for (const TOpen& o : open)
                if (o.Scope == TScope::Class)
                    prefix += o.Name + "::";
            return prefix;
        };
        auto innerClass = [&] {
            for (auto it = open.rbegin(); it != open.rend(); ++it)
                if (it->Scope == TScope::Class)
                    return it->Name;
            return std::string();
        };
        for (size_t i = 0; i < t.size(); ++i) {
            const std::string& tok = t[i].Text;
            if (tok == "{") {
                if (!atTop()) {
                    const TScope parent = open.back().Scope;
                    open.push_back(
                        {parent == TScope::Function || parent == TScope::Block ? TScope::Block : TScope::Init,
                         ""});
                    continue;
                }
                OpenAtTop(S, stmt, i, open, classPrefix(), innerClass());
                if (open.back().Scope == TScope::Namespace || open.back().Scope == TScope::Class)
                    stmt = i + 1;
                continue;
            }
            if (tok == "}") {
                if (!open.empty()) {
                    const TOpen closed = open.back();
                    open.pop_back();
                    if (closed.Scope == TScope::Function)
                        Functions[closed.Function].Close = i;
                    if (closed.Scope == TScope::Class) {
                        auto& bodies = Classes[closed.Name];
                        bodies.BodyCloses.resize(bodies.Bodies.size(), i);
                        bodies.BodyCloses.back() = i;
                    }
                    if (closed.Scope == TScope::Init && !open.empty() && open.back().Scope == TScope::Enum)
                        continue;
                    // A brace of a constructor's initializer list leaves the declaration going on.
                    if (closed.Name == "initializer")
                        continue;
                }
                if (atTop())
                    stmt = i + 1;
                continue;
            }
            if (!open.empty() && open.back().Scope != TScope::Function &&
                open.back().Scope != TScope::Block && !atTop() && Roots.count(tok) && i + 1 < t.size() &&
                t[i + 1].Text == "(")
                Unplaced.push_back(Sources[S].File + ":" + std::to_string(t[i].Line) + " " + tok);
            if (!open.empty() && open.back().Scope == TScope::Enum) {
                if (IsIdent(tok) && (t[i - 1].Text == "{" || t[i - 1].Text == ","))
                    Enumerators.insert(tok);
                continue;
            }
            if (atTop() && tok == ";")
                Declare(S, stmt, i, open.empty() ? std::string() : innerClass());
            if (atTop() && (tok == ";" || (tok == ":" && i > 0 &&
                                           (t[i - 1].Text == "public" || t[i - 1].Text == "private" ||
                                            t[i - 1].Text == "protected"))))
                stmt = i + 1;
        }
    }

    // The first token of the declaration from Stmt to End past its leading macros (ALL_CAPS(...)),
    // attributes and template heads.
    static size_t DeclarationStart(const std::vector<TToken>& t, size_t Stmt, size_t I) {
        size_t b = Stmt;
        // Leading macros (ALL_CAPS(...)), attributes and template heads.
        for (bool more = true; more && b < I;) {
            more = false;
            const std::string& w = t[b].Text;
            if (IsIdent(w) && b + 1 < I && t[b + 1].Text == "(" &&
                std::all_of(w.begin(), w.end(), [](char c) {
                    return std::isupper(static_cast<unsigned char>(c)) || c == '_' ||
                           std::isdigit(static_cast<unsigned char>(c));
                })) {
                b = Skip(t, b + 1, "(", ")") + 1;
                more = true;
            } else if (w == "template" && b + 1 < I && t[b + 1].Text == "<") {
                b = Skip(t, b + 1, "<", ">") + 1;
                more = true;
            } else if (w == "[" && b + 1 < I && t[b + 1].Text == "[") {
                b = Skip(t, b, "[", "]") + 1;
                more = true;
            }
        }
        return b;
    }

    // Notes member Name of Cls as virtual when its declaration in the class, tokens [From, To), says so.
    void NoteVirtual(const std::vector<TToken>& t, size_t From, size_t To, const std::string& Cls,
                     const std::string& Name) {
        for (size_t k = From; k < To; ++k)
            if (t[k].Text == "virtual" || t[k].Text == "override" || t[k].Text == "final") {
                VirtualIn[Name].insert(Cls);
                return;
            }
    }

    // Notes the declaration from Stmt to the ';' at End, at namespace level or in class Cls: a member
    // function's or a free routine's return type, a variable at namespace level.
    void Declare(size_t S, size_t Stmt, size_t End, const std::string& Cls) {
        const auto& t = Sources[S].Tokens;
        const size_t b = DeclarationStart(t, Stmt, End);
        if (b >= End || t[b].Text == "using" || t[b].Text == "typedef" || t[b].Text == "friend")
            return;
        size_t stop = End;
        for (size_t k = b; k < End; ++k)
            if (t[k].Text == "=" || t[k].Text == "{" || t[k].Text == "(" || t[k].Text == "[" ||
                t[k].Text == ":") {
                stop = k;
                break;
            }
        if (stop == b || !IsIdent(t[stop - 1].Text) || IsKeyword(t[stop - 1].Text))
            return;
        const size_t name = stop - 1;
        if (stop < End && t[stop].Text == "(") {
            if (name > 0 && t[name - 1].Text == "::")
                return;
            if (!Cls.empty()) {
                MemberDecls[{Cls, t[name].Text}].push_back({S, name});
                DeclsByName[t[name].Text].push_back({S, name});
                NoteVirtual(t, b, End, Cls, t[name].Text);
            } else {
                FreeDecls[t[name].Text].push_back({S, name});
            }
        } else if (Cls.empty() && name > b) {
            Globals[t[name].Text] = {S, name};
        }
    }

    // Opens the brace at token I met at namespace or class level, with its declaration from token Stmt.
    void OpenAtTop(size_t S, size_t Stmt, size_t I, std::vector<TOpen>& Open, const std::string& Prefix,
                   const std::string& Inner) {
        const auto& t = Sources[S].Tokens;
        size_t b = DeclarationStart(t, Stmt, I);
        auto has = [&](const std::string& w) {
            for (size_t k = b; k < I; ++k)
                if (t[k].Text == w)
                    return k;
            return I;
        };
        const size_t firstParen = has("(");
        const size_t firstEq = has("=");
        if (b < I && t[b].Text == "namespace") {
            for (size_t k = b + 1; k < I; ++k)
                if (IsIdent(t[k].Text))
                    Namespaces.insert(t[k].Text);
            Open.push_back({TScope::Namespace, ""});
            return;
        }
        if (b < I && t[b].Text == "extern") {
            Open.push_back({TScope::Namespace, ""});
            return;
        }
        if (has("enum") < firstParen) {
            Open.push_back({TScope::Enum, ""});
            return;
        }
        const size_t cls = std::min({has("class"), has("struct"), has("union")});
        if (cls < I && cls < firstParen && firstEq == I) {
            size_t k = cls + 1;
            while (k < I && (t[k].Text == "[" || t[k].Text == "alignas")) {
                k = t[k].Text == "[" ? Skip(t, k, "[", "]") + 1 : Skip(t, k + 1, "(", ")") + 1;
            }
            while (k + 2 < I && IsIdent(t[k].Text) && t[k + 1].Text == "::" && IsIdent(t[k + 2].Text))
                k += 2; // a nested class defined outside its enclosing class: A::B is B
            const std::string name = k < I && IsIdent(t[k].Text) ? t[k].Text : std::string("<anonymous>");
            TClass& c = Classes[name];
            const size_t colon = [&] {
                for (size_t j = k; j < I; ++j)
                    if (t[j].Text == ":")
                        return j;
                return I;
            }();
            for (size_t j = colon + 1; j < I; ++j)
                if (IsIdent(t[j].Text) && !IsKeyword(t[j].Text) && t[j].Text != name &&
                    (j + 1 >= I || t[j + 1].Text != "::"))
                    c.Bases.push_back(t[j].Text);
            c.Bodies.push_back({S, I});
            Open.push_back({TScope::Class, name});
            return;
        }
        if (firstParen == I || firstEq < firstParen) {
            Open.push_back({TScope::Init, ""});
            return;
        }
        // A function: the name before the first '(' that follows a name, not a keyword.
        size_t p = b;
        for (; p < I; ++p) {
            if (t[p].Text == "operator") {
                size_t q = p + 1;
                if (q < I && t[q].Text == "(")
                    q += 2;
                while (q < I && t[q].Text != "(")
                    ++q;
                p = q;
                break;
            }
            if (t[p].Text == "(" && p > b && IsIdent(t[p - 1].Text) && !IsKeyword(t[p - 1].Text))
                break;
        }
        if (p >= I) {
            Open.push_back({TScope::Init, ""});
            return;
        }
        // Inside a constructor's initializer list, a brace after a member's name is its initializer.
        const size_t closeParams = Skip(t, p, "(", ")");
        for (size_t k = closeParams + 1; k < I; ++k)
            if (t[k].Text == ":" && (IsIdent(t[I - 1].Text) && !IsKeyword(t[I - 1].Text))) {
                Open.push_back({TScope::Init, "initializer"});
                return;
            }
        size_t nameStart = p - 1;
        std::string shortName = t[p - 1].Text;
        for (size_t k = b; k < p; ++k)
            if (t[k].Text == "operator") {
                nameStart = k;
                shortName.clear();
                for (size_t q = k; q < p; ++q)
                    shortName += t[q].Text;
            }
        if (nameStart > b && t[nameStart - 1].Text == "~") {
            --nameStart;
            shortName = "~" + shortName;
        }
        std::vector<std::string> qualifiers;
        while (nameStart >= b + 2 && t[nameStart - 1].Text == "::") {
            size_t q = nameStart - 2;
            if (t[q].Text == ">" && q > b) {
                int depth = 0;
                for (; q > b; --q) {
                    if (t[q].Text == ">")
                        ++depth;
                    else if (t[q].Text == "<" && --depth == 0)
                        break;
                }
                --q;
            }
            if (!IsIdent(t[q].Text))
                break;
            qualifiers.insert(qualifiers.begin(), t[q].Text);
            nameStart = q;
        }
        std::string cls2 = Inner;
        std::string name = Prefix;
        for (const std::string& q : qualifiers)
            if (!Namespaces.count(q) && q != "plat" && q != "std") {
                name += q + "::";
                cls2 = q;
            }
        if (cls2.empty()) {
            FreeDecls[shortName].push_back({S, nameStart});
        } else {
            MemberDecls[{cls2, shortName}].push_back({S, nameStart});
            DeclsByName[shortName].push_back({S, nameStart});
            if (qualifiers.empty())
                NoteVirtual(t, b, I, cls2, shortName);
        }
        TFunction fn{Sources[S].File, name + shortName, cls2, shortName, p, I, I};
        Functions.push_back(fn);
        FunctionSource.push_back(S);
        Open.push_back({TScope::Function, "", Functions.size() - 1});
    }
};

// A call in a function: its name's token and the functions it may run.
struct TCall {
    size_t Token = 0;
    bool Root = false;           // a platform routine that runs a modal loop
    bool ThroughPointer = false; // a call through a member pointer
    std::vector<size_t> Callees;
    bool Deferred = false; // in a lambda stored to run later
    size_t ScopeEnd = 0;   // the end of the innermost lambda body around it, or of the function
};

// The token after the template arguments that open at token I ('<'), or I when they are no template's.
inline size_t AfterTemplateArguments(const std::vector<TToken>& T, size_t I) {
    int depth = 0;
    for (size_t k = I; k < T.size() && k < I + 24; ++k) {
        const std::string& w = T[k].Text;
        if (w == "<")
            ++depth;
        else if (w == ">" && --depth == 0)
            return k + 1;
        else if (w == "(" || w == ")" || w == ";" || w == "{" || w == "&&" || w == "||" || w == "=")
            return I;
    }
    return I;
}

inline std::vector<TCall> DirectCallsOf(const TTree& Tree, size_t F);

// The lambda bodies of function F: (open, close, stored). A lambda is stored when it is assigned to
// something that is not a local being declared (a member, an event of an object, a global hook): it
// runs later, not in this function's frame.
inline std::vector<std::tuple<size_t, size_t, bool>> LambdasOf(const TTree& Tree, size_t F) {
    const TFunction& fn = Tree.Functions[F];
    const auto& t = Tree.Sources[Tree.FunctionSource[F]].Tokens;
    std::vector<std::tuple<size_t, size_t, bool>> out;
    for (size_t i = fn.Open + 1; i < fn.Close; ++i) {
        if (t[i].Text != "[" || t[i + 1].Text == "[")
            continue;
        const std::string& prev = t[i - 1].Text;
        if (!(prev == "=" || prev == "(" || prev == "," || prev == "{" || prev == "return" || prev == "?" ||
              prev == ":"))
            continue; // an index, not a lambda
        size_t k = Skip(t, i, "[", "]");
        while (k < fn.Close && t[k].Text != "{" && t[k].Text != ";")
            ++k;
        if (k >= fn.Close || t[k].Text != "{")
            continue;
        const size_t close = std::min(Skip(t, k, "{", "}"), fn.Close);
        // Handed to a routine that queues it, it runs later too.
        bool stored = prev == "(" && i >= 2 && Tree.Deferrers.count(t[i - 2].Text);
        if (prev == "=") {
            const std::string& target = t[i - 2].Text;
            const std::string& before = t[i - 3].Text;
            const bool declared =
                IsIdent(target) && (IsIdent(before) || before == ">" || before == "*" || before == "&");
            stored = !declared && target != "]";
        }
        out.emplace_back(k, close, stored);
    }
    return out;
}

// The calls function F makes.
inline std::vector<TCall> CallsOf(const TTree& Tree, size_t F) {
    const TFunction& fn = Tree.Functions[F];
    std::vector<TCall> calls = DirectCallsOf(Tree, F);
    const auto lambdas = LambdasOf(Tree, F);
    for (TCall& c : calls) {
        c.ScopeEnd = fn.Close;
        size_t innermost = 0;
        for (const auto& [open, close, stored] : lambdas)
            if (c.Token > open && c.Token < close) {
                c.Deferred = c.Deferred || stored;
                if (open >= innermost) {
                    innermost = open;
                    c.ScopeEnd = close;
                }
            }
    }
    return calls;
}

// The calls function F makes, where they are.
inline std::vector<TCall> DirectCallsOf(const TTree& Tree, size_t F) {
    const TFunction& fn = Tree.Functions[F];
    const auto& t = Tree.Sources[Tree.FunctionSource[F]].Tokens;
    std::vector<TCall> calls;
    for (size_t i = fn.Params; i < fn.Close; ++i) {
        const std::string& w = t[i].Text;
        if ((w == "->*" || w == ".*") && i + 3 < fn.Close && IsIdent(t[i + 1].Text) && t[i + 2].Text == ")" &&
            t[i + 3].Text == "(") {
            calls.push_back({i + 2, false, true, Tree.PointerCallees(F, i)});
            continue;
        }
        if (i < fn.Open || !IsIdent(w) || IsKeyword(w))
            continue;
        size_t next = i + 1;
        if (next < fn.Close && t[next].Text == "<")
            next = AfterTemplateArguments(t, next);
        const bool constructed = i > 0 && t[i - 1].Text == "new";
        if (next >= fn.Close || (t[next].Text != "(" && !(constructed && Tree.Classes.count(w))))
            continue;
        if (Tree.Roots.count(w)) {
            calls.push_back({i, true, false, {}});
            continue;
        }
        TCall call{i, false, false, Tree.Callees(F, i)};
        call.Callees.erase(std::remove(call.Callees.begin(), call.Callees.end(), F), call.Callees.end());
        if (!call.Callees.empty())
            calls.push_back(std::move(call));
    }
    return calls;
}

// Which functions run a modal loop, and how.
struct TModality {
    std::vector<std::vector<TCall>> Calls;
    std::vector<bool> Modal;           // a place: it makes a modal call, now or in a stored lambda
    std::vector<bool> ModalNow;        // its callers run a modal loop when they call it
    std::vector<bool> ThroughModalRun; // every modal call it makes runs through ModalRun

    bool IsModalCall(const TCall& Call) const {
        if (Call.Root)
            return true;
        return std::any_of(Call.Callees.begin(), Call.Callees.end(), [&](size_t g) { return ModalNow[g]; });
    }
};

// The token that closes the parentheses which open at token Open.
inline size_t Closing(const std::vector<TToken>& T, size_t Open, size_t End) {
    return std::min(Skip(T, Open, "(", ")"), End);
}

// The modal calls of function F, each with whether it runs through ModalRun: it is ModalRun or a
// routine that uses it, it lies inside the parentheses of a call of one, or it runs only functions that
// run through ModalRun themselves.
inline std::vector<std::pair<const TCall*, bool>> ModalCalls(const TTree& Tree, const TModality& M, size_t F,
                                                             const std::set<std::string>& ModalRunners) {
    const auto& t = Tree.Sources[Tree.FunctionSource[F]].Tokens;
    std::vector<std::pair<size_t, size_t>> runs;
    for (const TCall& c : M.Calls[F])
        if (c.Root && ModalRunners.count(t[c.Token].Text))
            runs.push_back({c.Token, Closing(t, c.Token + 1, Tree.Functions[F].Close)});
    std::vector<std::pair<const TCall*, bool>> out;
    for (const TCall& c : M.Calls[F]) {
        if (!M.IsModalCall(c))
            continue;
        const bool inRun = std::any_of(runs.begin(), runs.end(),
                                       [&](auto r) { return c.Token >= r.first && c.Token <= r.second; });
        const bool viaRun = !c.Root && std::all_of(c.Callees.begin(), c.Callees.end(), [&](size_t g) {
            return !M.ModalNow[g] || M.ThroughModalRun[g];
        });
        out.push_back({&c, inRun || viaRun});
    }
    return out;
}

// Modal functions, found again until none is added. ModalRunners are the platform routines that run
// their dialog through ModalRun themselves.
inline TModality Analyse(const TTree& Tree, const std::set<std::string>& ModalRunners) {
    TModality m;
    const size_t n = Tree.Functions.size();
    m.Calls.resize(n);
    std::vector<std::vector<size_t>> callers(n);
    for (size_t f = 0; f < n; ++f) {
        m.Calls[f] = CallsOf(Tree, f);
        for (const TCall& c : m.Calls[f])
            for (size_t g : c.Callees)
                callers[g].push_back(f);
    }
    m.Modal.assign(n, false);
    m.ModalNow.assign(n, false);
    std::vector<size_t> todo;
    for (size_t f = 0; f < n; ++f)
        todo.push_back(f);
    while (!todo.empty()) {
        const size_t f = todo.back();
        todo.pop_back();
        bool now = false, any = false;
        for (const TCall& c : m.Calls[f])
            if (m.IsModalCall(c)) {
                any = true;
                now = now || !c.Deferred;
            }
        m.Modal[f] = m.Modal[f] || any;
        if (now && !m.ModalNow[f]) {
            m.ModalNow[f] = true;
            todo.insert(todo.end(), callers[f].begin(), callers[f].end());
        }
    }
    // Through ModalRun, taken as true until a modal call of the function or of one it relies on is not.
    m.ThroughModalRun = m.Modal;
    for (bool shrank = true; shrank;) {
        shrank = false;
        for (size_t f = 0; f < n; ++f) {
            if (!m.ThroughModalRun[f])
                continue;
            const auto calls = ModalCalls(Tree, m, f, ModalRunners);
            if (!std::all_of(calls.begin(), calls.end(), [](auto c) { return c.second; })) {
                m.ThroughModalRun[f] = false;
                shrank = true;
            }
        }
    }
    return m;
}

// The names function F reads after each modal call that does not run through ModalRun, up to the end
// of the function or of the lambda the call is in: variables and members, not the names of functions,
// types, namespaces, constants or of what is declared after.
inline void ReadsBetween(const TTree& Tree, const std::vector<TToken>& t, size_t from, size_t end,
                         std::set<std::string>& reads);

// Where what runs after a call at token From ends: at the first return or throw statement met in the
// call's block or a block around it, else at End. (A loop may run its body again; what the body reads
// before the call is not counted.)
inline size_t RegionEnd(const std::vector<TToken>& t, size_t From, size_t End) {
    int depth = 0;
    for (size_t i = From; i < End; ++i) {
        const std::string& w = t[i].Text;
        if (w == "{")
            ++depth;
        else if (w == "}")
            depth = std::max(0, depth - 1);
        else if (depth == 0 && (w == "return" || w == "throw")) {
            for (int inner = 0; i < End; ++i) {
                if (t[i].Text == "(" || t[i].Text == "{" || t[i].Text == "[")
                    ++inner;
                else if (t[i].Text == ")" || t[i].Text == "}" || t[i].Text == "]")
                    --inner;
                else if (inner == 0 && t[i].Text == ";")
                    return i;
            }
            return End;
        }
    }
    return End;
}

inline std::set<std::string> ReadsAfter(const TTree& Tree, const TModality& M, size_t F,
                                        const std::set<std::string>& ModalRunners) {
    std::set<std::string> reads;
    const auto& t = Tree.Sources[Tree.FunctionSource[F]].Tokens;
    for (const auto& [call, viaRun] : ModalCalls(Tree, M, F, ModalRunners))
        if (!viaRun) {
            const size_t from = Closing(t, call->Token + 1, call->ScopeEnd) + 1;
            ReadsBetween(Tree, t, from, RegionEnd(t, from, call->ScopeEnd), reads);
        }
    return reads;
}

inline void ReadsBetween(const TTree& Tree, const std::vector<TToken>& t, size_t from, size_t end,
                         std::set<std::string>& reads) {
    std::set<std::string> declared;
    for (size_t i = from; i < end; ++i) {
        const std::string& w = t[i].Text;
        if (!IsIdent(w) || IsKeyword(w) || declared.count(w))
            continue;
        const std::string prev = t[i - 1].Text;
        const std::string& next = t[i + 1].Text;
        if (prev == "." || prev == "->" || prev == "::" || prev == ".*" || prev == "->*" || next == "::" ||
            prev == "goto")
            continue;
        const bool declaration = (IsIdent(prev) && !IsKeyword(prev)) || prev == "auto" || prev == "*" ||
                                 prev == "&" || prev == "&&" || prev == ">";
        if (declaration && (next == "=" || next == ";" || next == "{" || next == "(" || next == ":" ||
                            next == "," || next == ")" || next == "[")) {
            if (!(prev == "*" || prev == "&" || prev == "&&" || prev == ">") || next != ")") {
                declared.insert(w);
                continue;
            }
        }
        if (next == "(" || Tree.Classes.count(w) || Tree.Namespaces.count(w) || Tree.Enumerators.count(w) ||
            Tree.ByShort.count(w))
            continue;
        // Types, constants and enumerators of the libraries the tree uses.
        const bool type = w.size() > 1 && w[0] == 'T' && std::isupper(static_cast<unsigned char>(w[1]));
        const bool constant =
            (w.size() > 1 && w[0] == 'k' && std::isupper(static_cast<unsigned char>(w[1]))) ||
            std::all_of(w.begin(), w.end(), [](char c) {
                return std::isupper(static_cast<unsigned char>(c)) || c == '_' ||
                       std::isdigit(static_cast<unsigned char>(c));
            });
        size_t lower = 0;
        while (lower < w.size() && std::islower(static_cast<unsigned char>(w[lower])))
            ++lower;
        const bool enumerator = lower >= 2 && lower <= 3 && lower < w.size() &&
                                std::isupper(static_cast<unsigned char>(w[lower]));
        if (type || constant || enumerator || w == "std" || w == "size_t")
            continue;
        reads.insert(w);
    }
}

} // namespace modal_scan
