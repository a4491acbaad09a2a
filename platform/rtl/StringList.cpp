/*
 * Keeps lists of text lines, optionally paired with object pointers, and converts them to and from
 * plain text, delimited text, Name=Value pairs, streams and files. TStrings builds these
 * conversions on a few virtual storage calls such as Count, Get, Insert, Delete and Clear.
 * TStringList supplies the storage as a vector and brackets its edits with Changing and Changed.
 * BeginUpdate and EndUpdate nest through one counter, and the events fire only while that counter
 * is zero. THashedStringList hooks Changed to mark its two lookup indexes stale and rebuilds them
 * on the next lookup.
 */
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <string_view>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/MergeSort.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringUtils.h"
#include "platform/rtl/WorkTally.h"

namespace plat {

PLAT_CLASS_INFO(TStrings, TPersistent)
PLAT_CLASS_INFO(TStringList, TStrings)
PLAT_CLASS_INFO(THashedStringList, TStringList)

namespace {

const char* const kSortedListError = "Operation not allowed on sorted list";
const char* const kDuplicateError = "String list does not allow duplicates";

// Mirrors what SplitDelimited treats as the end of a bare item. Without strict mode, "a b" needs
// quotes because the blank would split it in two; in strict mode it stays bare.
bool NeedsQuotes(const std::string& s, char delimiter, char quote, bool strict) {
    for (char c : s) {
        // The cast matters where char is signed: bytes of 0x80 and up would be negative there and
        // count as blanks.
        if (c == quote || c == delimiter || c == '\0' || (!strict && static_cast<unsigned char>(c) <= ' '))
            return true;
    }
    return false;
}

bool IsBlank(char c) {
    return c != '\0' && static_cast<unsigned char>(c) <= ' ';
}

// Calls Line with each line of a text that breaks lines with CR LF, LF or CR; a final line break starts
// no other line.
template <class F> void ForEachTextLine(const std::string& text, F&& Line) {
    // Traced on "a\r\nb\n": the lines are "a" and "b", and start then equals n, so no third line
    // follows. An empty text gives no lines at all.
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        // The view points into text, so Line must copy whatever it wants to keep.
        Line(std::string_view(text).substr(start, end - start));
        // Steps over the LF of a CR LF pair; otherwise each such pair would yield an extra empty
        // line.
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

} // namespace

// ---- TStrings

void TStrings::Error(const char* message, int64_t data) const {
    std::string text(message);
    // Only the first %d is replaced. Messages without one go out unchanged, which is why callers
    // pass 0 as data for them.
    const size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(data));
    throw EStringListError(text);
}

// The limit is exclusive: reading passes Count(), while inserting passes Count() + 1 so that the
// place after the last line is accepted.
void TStrings::CheckIndex(int index, int limit) const {
    if (index < 0 || index >= limit)
        Error("List index out of bounds (%d)", index);
}

void TStrings::Put(int index, const std::string& s) {
    // Fetched before Delete, which removes the line together with its object; InsertObject then
    // puts both back at the same index.
    TObject* obj = GetObject(index);
    BeginUpdate();
    Delete(index);
    InsertObject(index, s, obj);
    EndUpdate();
}

// The default for lists that store text only: there is no object to return, and PutObject drops
// what it is given.
TObject* TStrings::GetObject(int index) const {
    return nullptr;
}

void TStrings::PutObject(int index, TObject* obj) {}

void TStrings::InsertObject(int index, const std::string& s, TObject* obj) {
    Insert(index, s);
    PutObject(index, obj);
}

int TStrings::Add(const std::string& s) {
    // Taken before Insert, when the count is still the index the new line will get.
    const int index = Count();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const std::string& s, TObject* obj) {
    // Uses the index Add returns rather than the old count, since an override may place the line
    // elsewhere.
    const int index = Add(s);
    PutObject(index, obj);
    return index;
}

void TStrings::AddStrings(const TStrings& strings) {
    // Copied first: the source may be this list.
    std::vector<std::pair<std::string, TObject*>> items;
    items.reserve(static_cast<size_t>(strings.Count()));
    for (int i = 0; i < strings.Count(); ++i)
        items.emplace_back(strings.Get(i), strings.GetObject(i));
    BeginUpdate();
    // Ends the update on the way out even when AddObject throws, for example on a refused
    // duplicate, so the counter stays balanced.
    ScopeGuard endUpdate([this] { EndUpdate(); });
    for (const auto& [s, obj] : items)
        AddObject(s, obj);
}

void TStrings::Assign(const TStrings& source) {
    // Assigning a list to itself must stop here, because Clear would empty the source before it is
    // read.
    if (&source == this)
        return;
    BeginUpdate();
    ScopeGuard endUpdate([this] { EndUpdate(); });
    Clear();
    FNameValueSeparator = source.FNameValueSeparator;
    FDelimiter = source.FDelimiter;
    FQuoteChar = source.FQuoteChar;
    FStrictDelimiter = source.FStrictDelimiter;
    FLineBreak = source.FLineBreak;
    // Copies object pointers, not the objects, so both lists then refer to the same ones. The
    // lines go through AddObject, so a sorted target orders them and applies its duplicate rule.
    AddStrings(source);
}

void TStrings::Assign(TPersistent* Source) {
    if (auto* strings = dynamic_cast<TStrings*>(Source)) {
        Assign(*strings);
        return;
    }
    // Reached when Source is null or not a string list; the base class decides what happens then.
    TPersistent::Assign(Source);
}

void TStrings::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Strings",
        [this](TReader& reader) {
            // Read aside first: a damaged list leaves the lines as they were.
            std::vector<std::string> lines;
            reader.ReadListBegin();
            while (!reader.EndOfList())
                lines.push_back(reader.ReadString());
            reader.ReadListEnd();
            // The lines are complete at this point, so the old content can go. The update makes
            // clearing and adding count as one change.
            BeginUpdate();
            ScopeGuard endUpdate([this] { EndUpdate(); });
            Clear();
            for (const std::string& line : lines)
                Add(line);
        },
        [this](TWriter& writer) {
            writer.WriteListBegin();
            for (int i = 0; i < Count(); ++i)
                writer.WriteString(Get(i));
            writer.WriteListEnd();
        },
        Count() > 0);
}

bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        // An exact comparison, unlike IndexOf: "Abc" and "abc" differ here even in a list that
        // ignores case.
        if (Get(i) != other.Get(i))
            return false;
    }
    return true;
}

void TStrings::Exchange(int index1, int index2) {
    // Both lines and both objects are read before the first write. Put keeps the object already at
    // its index, so the objects have to be swapped by separate PutObject calls.
    const std::string s1 = Get(index1);
    const std::string s2 = Get(index2);
    TObject* o1 = GetObject(index1);
    TObject* o2 = GetObject(index2);
    BeginUpdate();
    Put(index1, s2);
    PutObject(index1, o2);
    Put(index2, s1);
    PutObject(index2, o1);
    EndUpdate();
}

void TStrings::Move(int curIndex, int newIndex) {
    CheckIndex(curIndex, Count());
    CheckIndex(newIndex, Count());
    if (curIndex == newIndex)
        return;
    const std::string s = Get(curIndex);
    TObject* obj = GetObject(curIndex);
    BeginUpdate();
    Delete(curIndex);
    // newIndex is the final position, counted after the removal. With a b c d, Move(0, 2) leaves b
    // c d, then inserts at 2 and gives b c a d.
    InsertObject(newIndex, s, obj);
    EndUpdate();
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const {
    return AnsiCompareText(a, b);
}

int TStrings::IndexOf(const std::string& s) const {
    for (int i = 0; i < Count(); ++i) {
        if (CompareStrings(Get(i), s) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string line = Get(i);
        // The name ends at the first separator, and lines without one are skipped. The first
        // matching line wins when a name occurs more than once.
        const size_t sep = line.find(FNameValueSeparator);
        if (sep != std::string::npos && CompareStrings(line.substr(0, sep), name) == 0)
            return i;
    }
    return -1;
}

// Compares pointers, so searching for nullptr finds the first line without an object.
int TStrings::IndexOfObject(const TObject* obj) const {
    for (int i = 0; i < Count(); ++i) {
        TallyVisited(1);
        if (GetObject(i) == obj)
            return i;
    }
    return -1;
}

std::string TStrings::Names(int index) const {
    const std::string line = Get(index);
    const size_t sep = line.find(FNameValueSeparator);
    return sep == std::string::npos ? std::string() : line.substr(0, sep);
}

// An empty result means either that no line has the name or that its value is empty; IndexOfName
// tells the two apart.
std::string TStrings::Values(const std::string& name) const {
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStrings::SetValues(const std::string& name, const std::string& value) {
    const int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0)
            Delete(index);
    } else if (index < 0) {
        Add(name + FNameValueSeparator + value);
    } else {
        // The line is rebuilt with the name as passed in. When case is ignored, setting "color" to
        // 2 turns "Color=1" into "color=2". Put raises on a sorted TStringList, so there an
        // existing name can be removed but not given a new value this way.
        Put(index, name + FNameValueSeparator + value);
    }
}

std::string TStrings::ValueFromIndex(int index) const {
    const std::string line = Get(index);
    const size_t sep = line.find(FNameValueSeparator);
    // Everything after the first separator belongs to the value: "a=b=c" gives "b=c".
    return sep == std::string::npos ? std::string() : line.substr(sep + 1);
}

void TStrings::SetValueFromIndex(int index, const std::string& value) {
    CheckIndex(index, Count());
    if (value.empty())
        Delete(index);
    else
        Put(index, Names(index) + FNameValueSeparator + value);
}

std::string TStrings::JoinDelimited(char delimiter, char quote) const {
    const int n = Count();
    // A lone empty item is written as "" so that reading it back gives one item, not none.
    if (n == 1 && Get(0).empty())
        return std::string(2, quote);
    std::string text;
    for (int i = 0; i < n; ++i) {
        const std::string s = Get(i);
        text += NeedsQuotes(s, delimiter, quote, FStrictDelimiter) ? AnsiQuotedStr(s, quote) : s;
        // No delimiter follows the last item, so a trailing delimiter in the result stands for an
        // empty last item: "a" and "" give "a,".
        if (i < n - 1)
            text += delimiter;
    }
    return text;
}

// Outside strict mode blanks separate items just as the delimiter does. Traced with comma and
// double quote, the text a "b ""c""", gives three items: a, then b "c", then an empty one for the
// trailing comma.
void TStrings::SplitDelimited(const std::string& text, char delimiter, char quote) {
    const size_t n = text.size();
    const bool strict = FStrictDelimiter;
    size_t p = 0;
    auto skipBlanks = [&] {
        if (!strict)
            while (p < n && IsBlank(text[p]))
                ++p;
    };
    BeginUpdate();
    ScopeGuard endUpdate([this] { EndUpdate(); });
    Clear();
    // Leading blanks must go before the loop tests the text, so a text of blanks alone gives no
    // items outside strict mode.
    skipBlanks();
    while (p < n) {
        std::string item;
        if (text[p] == quote) {
            ++p;
            // Delimiters and blanks are ordinary characters inside quotes. An item whose closing
            // quote is absent runs to the end of the text.
            while (p < n) {
                if (text[p] == quote) {
                    // A doubled quote stands for one literal quote; a single one closes the item.
                    if (p + 1 < n && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const size_t start = p;
            while (p < n && text[p] != delimiter && (strict || !IsBlank(text[p])))
                ++p;
            item.assign(text, start, p - start);
        }
        Add(item);
        skipBlanks();
        if (p < n && text[p] == delimiter) {
            ++p;
            // Text that ends right after a delimiter has one more, empty item, which the loop
            // would not reach because p is already n.
            if (p == n)
                Add(std::string());
            skipBlanks();
        }
    }
}

std::string TStrings::CommaText() const {
    // The delimiter and quote are fixed here whatever Delimiter and QuoteChar say, but
    // StrictDelimiter still decides whether blanks cause quoting.
    return JoinDelimited(',', '"');
}

void TStrings::SetCommaText(const std::string& text) {
    SplitDelimited(text, ',', '"');
}

std::string TStrings::DelimitedText() const {
    return JoinDelimited(FDelimiter, FQuoteChar);
}

void TStrings::SetDelimitedText(const std::string& text) {
    SplitDelimited(text, FDelimiter, FQuoteChar);
}

std::string TStrings::Text() const {
    std::string text;
    for (int i = 0; i < Count(); ++i) {
        text += Get(i);
        // The last line gets a break too. That keeps an empty list (no text) apart from a list
        // with one empty line (a single break).
        text += FLineBreak;
    }
    return text;
}

void TStrings::SetText(const std::string& text) {
    BeginUpdate();
    ScopeGuard endUpdate([this] { EndUpdate(); });
    Clear();
    ForEachTextLine(text, [this](std::string_view line) { Add(std::string(line)); });
}

void TStrings::BeginUpdate() {
    // The state is announced while the counter is still zero, because TStringList::Changing stays
    // silent once it is above zero. EndUpdate lowers the counter first for the same reason.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the counter cannot go negative.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream& stream) {
    // Reads from the current position to the end, not from the start. A position beyond the end
    // gives a negative size, which is taken as empty text.
    const int64_t size = stream.Size() - stream.Position();
    std::string text(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    if (!text.empty())
        stream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
    // Drops a UTF-8 byte order mark, which would otherwise become part of the first line. On a
    // text shorter than three bytes compare just reports a difference.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    SetText(text);
}

void TStrings::LoadFromFile(const std::string& fileName) {
    // The file is read in full before the list is touched, so a failed read leaves the lines as
    // they were.
    std::string text = ReadAllText(fileName);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    SetText(text);
}

void TStrings::SaveToStream(TStream& stream) const {
    stream.WriteString(Text());
}

void TStrings::SaveToFile(const std::string& fileName) const {
    WriteFileAtomically(fileName, Text());
}

// ---- TStringList

TStringList::TStringList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}

TStringList::~TStringList() {
    // With the handlers cleared first, nothing that runs while the objects are freed can send an
    // event from a list being destroyed.
    OnChange = nullptr;
    OnChanging = nullptr;
    if (FOwnsObjects) {
        for (TItem& item : FItems)
            delete item.FObject;
    }
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange)
        OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(this);
}

void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

std::string TStringList::Get(int index) const {
    CheckIndex(index, Count());
    return FItems[static_cast<size_t>(index)].FString;
}

void TStringList::Put(int index, const std::string& s) {
    // New text could belong at another place in the order, so a sorted list refuses to replace a
    // line; delete it and add the new one instead.
    if (FSorted)
        Error(kSortedListError, 0);
    CheckIndex(index, Count());
    // Compared exactly, so a change of case alone still counts as a change.
    if (FItems[static_cast<size_t>(index)].FString == s)
        return;
    Changing();
    FItems[static_cast<size_t>(index)].FString = s;
    Changed();
}

void TStringList::SetText(const std::string& text) {
    // Text that gives the lines the list holds, none of which carries an object, changes nothing: the
    // list tells of no change, so those who follow it do not redo their work for nothing.
    size_t index = 0;
    bool same = true;
    ForEachTextLine(text, [&](std::string_view line) {
        // Once same is false the list is no longer examined, but index keeps counting lines. The
        // bounds test comes before the access because the text may have more lines than the list.
        same = same && index < FItems.size() && FItems[index].FObject == nullptr &&
               FItems[index].FString == line;
        ++index;
    });
    // The count must match as well: for a list of a and b, the text "a" agrees on its one line,
    // but index ends at 1, not 2, so the list is reloaded.
    if (same && index == FItems.size())
        return;
    TStrings::SetText(text);
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index, Count());
    return FItems[static_cast<size_t>(index)].FObject;
}

void TStringList::PutObject(int index, TObject* obj) {
    CheckIndex(index, Count());
    Changing();
    TObject*& slot = FItems[static_cast<size_t>(index)].FObject;
    // Storing the pointer already in the slot must not free it. Objects play no part in the order,
    // so this is allowed on a sorted list too.
    if (FOwnsObjects && slot != obj)
        delete slot;
    slot = obj;
    Changed();
}

void TStringList::Insert(int index, const std::string& s) {
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const std::string& s, TObject* obj) {
    if (FSorted)
        Error(kSortedListError, 0);
    CheckIndex(index, Count() + 1);
    InsertItem(index, s, obj);
}

// Makes no checks of its own: InsertObject has ruled out a sorted list and verified the index, and
// AddObject passes an index that keeps the order.
void TStringList::InsertItem(int index, const std::string& s, TObject* obj) {
    Changing();
    // Counts the items that shift up, so it must run before the insertion: inserting at 1 into
    // four items counts 3.
    TallyMoved(FItems.size() - static_cast<size_t>(index));
    FItems.insert(FItems.begin() + index, TItem{s, obj});
    Changed();
}

int TStringList::Add(const std::string& s) {
    return AddObject(s, nullptr);
}

int TStringList::AddObject(const std::string& s, TObject* obj) {
    int index = Count();
    // Find sets index even when it finds nothing, and then it is the place where s belongs. An
    // unsorted list skips this step, so it appends and never looks at Duplicates.
    if (FSorted && Find(s, index)) {
        switch (FDuplicates) {
        case dupIgnore:
            // The line already present stays with the object it has; obj is not stored.
            return index;
        case dupError:
            // Error does not return, so this case cannot run on into dupAccept.
            Error(kDuplicateError, 0);
        case dupAccept:
            // After the equal lines already there, so equal lines keep the order they came in.
            while (index < Count() && CompareStrings(FItems[static_cast<size_t>(index)].FString, s) == 0)
                ++index;
            break;
        }
    }
    InsertItem(index, s, obj);
    return index;
}

void TStringList::Delete(int index) {
    CheckIndex(index, Count());
    Changing();
    // Saved before the erase takes the slot away. The object is freed afterwards, so its
    // destructor no longer finds it in the list.
    TObject* obj = FItems[static_cast<size_t>(index)].FObject;
    TallyMoved(FItems.size() - static_cast<size_t>(index) - 1);
    FItems.erase(FItems.begin() + index);
    if (FOwnsObjects)
        delete obj;
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty())
        return;
    Changing();
    std::vector<TItem> old;
    // The items move to a local vector first, so the list is already empty while the objects'
    // destructors run.
    old.swap(FItems);
    if (FOwnsObjects) {
        for (TItem& item : old)
            delete item.FObject;
    }
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    if (FSorted)
        Error(kSortedListError, 0);
    Changing();
    // Swaps whole items, so each object stays with its line.
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    CheckIndex(curIndex, Count());
    CheckIndex(newIndex, Count());
    if (curIndex == newIndex)
        return;
    if (FSorted)
        Error(kSortedListError, 0);
    Changing();
    // One rotation shifts the lines in between by one place and carries the objects along. With a
    // b c d, Move(0, 2) gives b c a d and Move(3, 1) gives a d b c.
    auto first = FItems.begin();
    if (curIndex < newIndex)
        std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
    else
        std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
    Changed();
}

// Sorting, Find and the lookups share this comparison; a sorted list searched with a different one
// from that which ordered it would miss lines.
int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
    return FCaseSensitive ? CompareStr(a, b) : AnsiCompareText(a, b);
}

bool TStringList::Find(const std::string& s, int& index) const {
    int lo = 0, hi = Count();
    // Narrows down to the first line not less than s. In a c c e, searching c ends at 1, the first
    // of the equals; searching d ends at 3 and reports not found. An empty list gives index 0 and
    // false.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareStrings(FItems[static_cast<size_t>(mid)].FString, s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && CompareStrings(FItems[static_cast<size_t>(lo)].FString, s) == 0;
}

int TStringList::IndexOf(const std::string& s) const {
    if (FSorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (CompareStrings(FItems[i].FString, s) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Goes line by line even in a sorted list, whose order is that of whole lines rather than of
// names.
int TStringList::IndexOfName(const std::string& name) const {
    const char sep = NameValueSeparator();
    for (size_t i = 0; i < FItems.size(); ++i) {
        const std::string& line = FItems[i].FString;
        const size_t at = line.find(sep);
        if (at != std::string::npos && CompareStrings(line.substr(0, at), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void TStringList::SortItems(const std::function<int(int, int)>& compare) {
    if (FItems.size() < 2)
        return;
    // Indices are sorted, not items, so the comparison sees the list unchanged while it runs.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    detail::MergeSort(order, [&](int a, int b) { return compare(a, b) < 0; });
    // Told only once the order is known, so a comparison that throws leaves the list untouched and
    // sends no event.
    Changing();
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    // Each index occurs once in order, so moving the items out is enough and no line is copied.
    for (int i : order)
        sorted.push_back(std::move(FItems[static_cast<size_t>(i)]));
    FItems.swap(sorted);
    Changed();
}

void TStringList::SortByText() {
    SortItems([this](int a, int b) {
        return CompareStrings(FItems[static_cast<size_t>(a)].FString, FItems[static_cast<size_t>(b)].FString);
    });
}

void TStringList::Sort() {
    if (!FSorted)
        SortByText();
}

void TStringList::CustomSort(TStringListSortCompare compare) {
    if (FSorted)
        Error(kSortedListError, 0);
    if (compare)
        SortItems([this, compare](int a, int b) { return compare(*this, a, b); });
}

void TStringList::SetSorted(bool value) {
    if (value == FSorted)
        return;
    // Sorts before the flag is set, so handlers called from the sort still see Sorted as false.
    // Equal lines already present are kept, whatever Duplicates says; clearing the flag later
    // leaves the order as it is.
    if (value)
        SortByText();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == FCaseSensitive)
        return;
    // Set before sorting because CompareStrings reads it. An unsorted list keeps its order and
    // sends no event.
    FCaseSensitive = value;
    if (FSorted)
        SortByText();
}

// ---- THashedStringList

std::string THashedStringList::Key(const std::string& s) const {
    // Two lines must share a key exactly when CompareStrings calls them equal, hence the
    // lower-casing when case is ignored.
    return CaseSensitive() ? s : AnsiLowerCase(s);
}

void THashedStringList::Changed() {
    // Marked stale before the base class calls OnChange, so a lookup made in the handler rebuilds
    // the index. This also happens inside an update, where only the event is held back.
    FValueHashValid = false;
    FNameHashValid = false;
    TStringList::Changed();
}

void THashedStringList::UpdateValueHash() const {
    if (FValueHashValid && FValueHashCaseSensitive == CaseSensitive())
        return;
    FValueHash.clear();
    FValueHashUsable = true;
    for (int i = 0; i < Count() && FValueHashUsable; ++i) {
        const std::string line = Get(i);
        FValueHashUsable = CaseSensitive() || IsValidUtf8(line);
        // emplace keeps the entry already there, so the lowest index wins: "A", "b", "a" gives a
        // at 0 and b at 1, matching a search from the front.
        FValueHash.emplace(Key(line), i);
    }
    // Also set when the build stopped at an unusable line, so later lookups go straight to the
    // plain search instead of retrying before the next change.
    FValueHashValid = true;
    FValueHashCaseSensitive = CaseSensitive();
}

void THashedStringList::UpdateNameHash() const {
    if (FNameHashValid && FNameHashCaseSensitive == CaseSensitive() && FHashSeparator == NameValueSeparator())
        return;
    FNameHash.clear();
    FNameHashUsable = true;
    const char sep = NameValueSeparator();
    for (int i = 0; i < Count() && FNameHashUsable; ++i) {
        const std::string line = Get(i);
        const size_t at = line.find(sep);
        if (at == std::string::npos)
            continue;
        const std::string name = line.substr(0, at);
        // Only the name is tested, so invalid UTF-8 in a value does not turn the index off.
        FNameHashUsable = CaseSensitive() || IsValidUtf8(name);
        FNameHash.emplace(Key(name), i);
    }
    FNameHashValid = true;
    FNameHashCaseSensitive = CaseSensitive();
    FHashSeparator = sep;
}

int THashedStringList::IndexOf(const std::string& s) const {
    UpdateValueHash();
    // The searched text needs a dependable key as well; if it has none, the base class compares
    // line by line, or by binary search when sorted.
    if (!FValueHashUsable || (!CaseSensitive() && !IsValidUtf8(s)))
        return TStringList::IndexOf(s);
    const auto it = FValueHash.find(Key(s));
    return it == FValueHash.end() ? -1 : it->second;
}

int THashedStringList::IndexOfName(const std::string& name) const {
    UpdateNameHash();
    if (!FNameHashUsable || (!CaseSensitive() && !IsValidUtf8(name)))
        return TStringList::IndexOfName(name);
    const auto it = FNameHash.find(Key(name));
    return it == FNameHash.end() ? -1 : it->second;
}

} // namespace plat
