/*
 * Reads and edits ini text as a list of lines, each keeping its raw text, so comments, blank lines
 * and unreadable lines survive an edit next to them. A lookup goes through an index of line
 * numbers that is built on first use and dropped whenever lines are added, removed or parsed anew.
 * The typed reads and writes convert to and from strings and rest on ReadString and WriteString.
 * The file class keeps the parsed document between calls: a read first calls Refresh, which loads
 * the file again unless its time stamps show that it cannot have changed. A single edit refreshes,
 * marks the kept state as unknown, changes the document and stores the whole text.
 */
#include "platform/rtl/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/StringUtils.h"

namespace plat {

PLAT_CLASS_INFO(TCustomIniFile, TObject)
PLAT_CLASS_INFO(TIniFile, TCustomIniFile)

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Cuts blanks and control characters, which are the bytes up to ' ', from both ends. The cast to
// unsigned matters where char is signed: bytes of UTF-8 letters from 0x80 up would be negative
// there and would be cut off too.
std::string_view Trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// The value as the file holds it: one pair of enclosing quotes is taken off when reading, so a value that
// would lose blanks or quotes on the way back gets an extra pair.
std::string EncodeValue(std::string_view value) {
    if (value.empty())
        return std::string();
    const bool blankEdge =
        static_cast<unsigned char>(value.front()) <= ' ' || static_cast<unsigned char>(value.back()) <= ' ';
    // A value that already has matching quotes around it gets a second pair: "a" is written as
    // ""a"", and DecodeValue takes off just the outer one. A lone quote character is left as it
    // is, since DecodeValue needs two characters to see a pair.
    const bool quoted = value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back();
    if (blankEdge || quoted)
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

std::string DecodeValue(std::string_view raw) {
    // Trimming comes before the quotes are taken off, so blanks around the quotes go and blanks
    // inside them stay. Quotes that do not match, as in 'a", are part of the value.
    std::string_view v = Trimmed(raw);
    if (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

// ---- TIniDocument ----

TIniDocument::TLine TIniDocument::ParseLine(std::string_view raw) {
    TLine line;
    line.Raw = std::string(raw);
    const std::string_view t = Trimmed(raw);
    // Blank lines, comments and lines without a usable "name=" keep the kind a new TLine has. They
    // matter through Raw alone, which Serialize writes back.
    if (t.empty() || t.front() == ';')
        return line;
    if (t.front() == '[') {
        const size_t close = t.find(']');
        // A header without ']' still ends the section before it. Entries below it belong to no
        // section until the next good header, rather than being counted to the wrong one.
        if (close == std::string_view::npos) {
            line.Kind = TLineKind::BrokenSection;
            return line;
        }
        line.Kind = TLineKind::Section;
        // With close at the index of ']', close - 1 is the length of the name: "[Main] x" has
        // close = 5 and gives the 4 characters "Main". Text after the bracket is kept in Raw but
        // has no part in the name.
        line.Name = std::string(Trimmed(t.substr(1, close - 1)));
        line.Key = AnsiCaseKey(line.Name);
        return line;
    }
    // The first '=' divides the line, so "a=b=c" is key a with value "b=c". This is why CheckKey
    // refuses '=' in a key while CheckValue lets it pass.
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return line;
    const std::string_view name = Trimmed(t.substr(0, eq));
    if (name.empty())
        return line;
    line.Kind = TLineKind::Entry;
    line.Name = std::string(name);
    line.Key = AnsiCaseKey(line.Name);
    line.Value = DecodeValue(t.substr(eq + 1));
    return line;
}

void TIniDocument::Parse(std::string_view text) {
    FLines.clear();
    FIndexed = false;
    // substr stops at the end of a shorter text, so this also holds for an empty file. The mark is
    // remembered for Serialize and removed here, as it would otherwise stick to the first line and
    // hide a section header there.
    FBom = text.substr(0, kBom.size()) == kBom;
    if (FBom)
        text.remove_prefix(kBom.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        FLines.push_back(ParseLine(text.substr(pos, end - pos)));
        pos = end + 1;
        // "\r\n" counts as one break, and a lone '\r' or '\n' as one too. For "a\r\nb" the break
        // is found at 1, pos becomes 2, and the '\n' there moves it on to 3. A break at the very
        // end of the text adds no empty line.
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
}

std::string TIniDocument::Serialize() const {
    std::string out;
    if (FBom)
        out += kBom;
    for (const TLine& line : FLines) {
        out += line.Raw;
        // Each line gets "\r\n", the last one included, whatever breaks the parsed text had.
        // Storing a file with plain '\n' breaks therefore changes them throughout.
        out += "\r\n";
    }
    return out;
}

// Walks the lines themselves instead of the index, so it also reaches keys that occur again and
// blocks whose header is repeated. The index hides those, because it keeps the first occurrence of
// a key. Calls f with rising line numbers, which DeleteKey relies on.
template <class F> void TIniDocument::ForEachEntry(std::string_view section, F&& f) const {
    const std::string key = AnsiCaseKey(Trimmed(section));
    bool inside = false;
    for (size_t i = 0; i < FLines.size(); ++i) {
        const TLine& line = FLines[i];
        if (line.Kind == TLineKind::Section)
            inside = line.Key == key;
        else if (line.Kind == TLineKind::BrokenSection)
            inside = false;
        else if (inside && line.Kind == TLineKind::Entry)
            f(i);
    }
}

// Maps section and key names to positions in FLines. Whoever inserts, removes or replaces lines
// must reset FIndexed, or the positions point at other lines. Blocks with the same name are merged
// into one entry whose Header is the first of them.
void TIniDocument::BuildIndex() const {
    if (FIndexed)
        return;
    FSections.clear();
    FSectionOrder.clear();
    TSectionIndex* current = nullptr;
    for (size_t i = 0; i < FLines.size(); ++i) {
        const TLine& line = FLines[i];
        if (line.Kind == TLineKind::Section) {
            const auto [it, added] = FSections.try_emplace(line.Key);
            if (added) {
                it->second.Header = i;
                FSectionOrder.push_back(i);
            }
            // Set at each header, also for a repeated one, so that later blocks add their keys to
            // the section's one entry.
            current = &it->second;
        } else if (line.Kind == TLineKind::BrokenSection) {
            current = nullptr;
        } else if (current && line.Kind == TLineKind::Entry) {
            // The first line with a given key wins: with "x=1" and later "x=2" in the same
            // section, reads give 1 and the second line is left out of Keys.
            if (current->ByKey.try_emplace(line.Key, i).second)
                current->Keys.push_back(i);
        }
    }
    FIndexed = true;
}

const TIniDocument::TSectionIndex* TIniDocument::FindSection(std::string_view section) const {
    BuildIndex();
    const auto it = FSections.find(AnsiCaseKey(Trimmed(section)));
    return it == FSections.end() ? nullptr : &it->second;
}

// Returns a pointer into FLines, or null if the section or key is missing. It is good until lines
// are added or removed.
const TIniDocument::TLine* TIniDocument::FindEntry(std::string_view section, std::string_view ident) const {
    const TSectionIndex* index = FindSection(section);
    if (!index)
        return nullptr;
    const auto it = index->ByKey.find(AnsiCaseKey(Trimmed(ident)));
    return it == index->ByKey.end() ? nullptr : &FLines[it->second];
}

// Leaves value untouched when the key is missing. A key with nothing after '=' is found and gives
// an empty string.
bool TIniDocument::ReadValue(std::string_view section, std::string_view ident, std::string& value) const {
    const TLine* entry = FindEntry(section, ident);
    if (entry)
        value = entry->Value;
    return entry != nullptr;
}

bool TIniDocument::ValueExists(std::string_view section, std::string_view ident) const {
    return FindEntry(section, ident) != nullptr;
}

bool TIniDocument::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

std::vector<std::string> TIniDocument::SectionNames() const {
    BuildIndex();
    std::vector<std::string> names;
    names.reserve(FSectionOrder.size());
    for (size_t i : FSectionOrder)
        names.push_back(FLines[i].Name);
    return names;
}

std::vector<std::pair<std::string, std::string>> TIniDocument::Values(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> values;
    if (const TSectionIndex* index = FindSection(section)) {
        values.reserve(index->Keys.size());
        for (size_t i : index->Keys)
            values.emplace_back(FLines[i].Name, FLines[i].Value);
    }
    return values;
}

std::vector<std::string> TIniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const TSectionIndex* index = FindSection(section)) {
        names.reserve(index->Keys.size());
        for (size_t i : index->Keys)
            names.push_back(FLines[i].Name);
    }
    return names;
}

int TIniDocument::InsertionPoint(std::string_view section) const {
    const TSectionIndex* index = FindSection(section);
    if (!index)
        return -1;
    // The block runs to the next header; new entries go after its last non-blank line, so blank lines
    // that separate it from the next section stay where they are.
    size_t last = index->Header;
    for (size_t j = last + 1; j < FLines.size(); ++j) {
        if (FLines[j].Kind == TLineKind::Section || FLines[j].Kind == TLineKind::BrokenSection)
            break;
        if (!Trimmed(FLines[j].Raw).empty())
            last = j;
    }
    return static_cast<int>(last);
}

std::string TIniDocument::CheckSection(std::string_view section) {
    if (HasLineBreak(section))
        return "a section name cannot hold a line break";
    if (section.find(']') != std::string_view::npos)
        return "a section name cannot hold ']'";
    return std::string();
}

std::string TIniDocument::CheckKey(std::string_view ident) {
    // The checks look at the trimmed name because that is what WriteValue puts into the file. The
    // characters refused here would make ParseLine read the line back as a comment, a header or a
    // different key.
    const std::string_view t = Trimmed(ident);
    if (t.empty())
        return "a key name cannot be empty";
    if (HasLineBreak(t))
        return "a key name cannot hold a line break";
    if (t.find('=') != std::string_view::npos)
        return "a key name cannot hold '='";
    if (t.front() == ';' || t.front() == '[')
        return "a key name cannot start with ';' or '['";
    return std::string();
}

std::string TIniDocument::CheckValue(std::string_view value) {
    if (HasLineBreak(value))
        return "a value cannot hold a line break";
    return std::string();
}

void TIniDocument::AddSection(std::string_view section) {
    if (SectionExists(section))
        return;
    // Sets the new header off with one blank line, unless the document is empty or already ends in
    // a blank line.
    if (!FLines.empty() && !Trimmed(FLines.back().Raw).empty())
        FLines.push_back(TLine{});
    FLines.push_back(ParseLine("[" + std::string(Trimmed(section)) + "]"));
    FIndexed = false;
}

// Section, key and value must have passed the Check functions, as they do in WriteString. A
// section named "a]b" would be parsed back as "a", and InsertionPoint would then not find the one
// just added.
void TIniDocument::WriteValue(std::string_view section, std::string_view ident, std::string_view value) {
    const std::string encoded = EncodeValue(value);
    // Changes the line that ReadValue would return; later lines with the same key stay as they
    // are. Blanks around '=' are not kept: "Key = 1" becomes "Key=2".
    if (const TLine* found = FindEntry(section, ident)) {
        // Name and place stay, so the index does too.
        TLine& line = FLines[static_cast<size_t>(found - FLines.data())];
        line.Raw = line.Name + "=" + encoded;
        line.Value = std::string(value);
        return;
    }
    // After this the section exists, so InsertionPoint cannot give -1 for a checked name. It also
    // builds the index again if a header was added.
    AddSection(section);
    const int at = InsertionPoint(section);
    FLines.insert(FLines.begin() + at + 1, ParseLine(std::string(Trimmed(ident)) + "=" + encoded));
    FIndexed = false;
}

bool TIniDocument::DeleteKey(std::string_view section, std::string_view ident) {
    std::vector<size_t> doomed;
    const std::string key = AnsiCaseKey(Trimmed(ident));
    // Takes all lines with this key, not just the one in the index. If a second "x=" line stayed,
    // its value would come to light once the first was gone.
    ForEachEntry(section, [&](size_t i) {
        if (FLines[i].Key == key)
            doomed.push_back(i);
    });
    if (doomed.empty())
        return false;
    // One pass, so that deleting a key that occurs many times costs no more than one rewrite.
    size_t next = 0, kept = 0;
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (next < doomed.size() && doomed[next] == i) {
            ++next;
            continue;
        }
        // Until the first deleted line, kept equals i; moving a line onto itself could lose its
        // text.
        if (kept != i)
            FLines[kept] = std::move(FLines[i]);
        ++kept;
    }
    FLines.resize(kept);
    FIndexed = false;
    return true;
}

// Removes the header and everything up to the next header, comments and blank lines included, for
// each block with this name. The lines are moved to a new list even if none match, so the list is
// put back in either case.
bool TIniDocument::EraseSection(std::string_view section) {
    std::vector<TLine> kept;
    kept.reserve(FLines.size());
    const std::string key = AnsiCaseKey(Trimmed(section));
    bool inside = false, erased = false;
    for (TLine& line : FLines) {
        if (line.Kind == TLineKind::Section)
            inside = line.Key == key;
        else if (line.Kind == TLineKind::BrokenSection)
            inside = false;
        if (inside)
            erased = true;
        else
            kept.push_back(std::move(line));
    }
    FLines = std::move(kept);
    FIndexed = false;
    return erased;
}

// ---- TCustomIniFile ----

bool TCustomIniFile::TryParseInteger(const std::string& rawText, int& value) {
    const std::string text = Trim(rawText);
    int64_t v = 0;
    if (text.empty() || !TryStrToInt64(text, v))
        return false;
    // Recognises the prefixes "$" and "0x", for which values above INT32_MAX are taken as a bit
    // pattern: "$FFFFFFFF" gives -1. The same number in decimal, 4294967295, is out of range and
    // refused.
    const bool hex =
        text[0] == '$' || (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
    // Hexadecimal settings such as colours may use all 32 bits.
    if (hex && v > INT32_MAX && v <= UINT32_MAX) {
        value = static_cast<int>(static_cast<uint32_t>(v));
        return true;
    }
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) {
    int value = 0;
    // Asking with an empty default makes a missing key and an empty value look alike. Both give
    // defaultValue, as does text that is no number or does not fit.
    return TryParseInteger(ReadString(section, ident, std::string()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) {
    // Any number other than 0 counts as true. Text that does not parse as a number gives
    // defaultValue, not false.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& section, const std::string& ident, double defaultValue) {
    const std::string text = Trim(ReadString(section, ident, std::string()));
    double value = 0;
    if (text.empty() || !TextToFloatEitherSeparator(text, value, FormatSettings()))
        return defaultValue;
    return value;
}

void TCustomIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
    WriteString(section, ident, FloatToStr(value));
}

// ---- TIniFile ----

namespace {

// How long after a file's time stamps a change may still leave them as they were. Stamps with a fraction
// of a second come from file systems that stamp in steps of at most 10 ms, on a clock that advances in
// kernel ticks of a few milliseconds; whole seconds may mean steps of one or two seconds (FAT, ext3).
int64_t StampStep(int64_t modified, int64_t changed) {
    constexpr int64_t kSecond = 1'000'000'000;
    // One stamp with a fraction is enough to take the short step of 100 ms. If both are whole
    // seconds the step is 3 s, which leaves room above steps of two seconds.
    return modified % kSecond != 0 || changed % kSecond != 0 ? kSecond / 10 : 3 * kSecond;
}

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t WallClockNs() {
    // The real-time clock is needed because the result is compared with file time stamps, which
    // count from the same epoch. A monotonic clock could not be compared with them.
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
}

// Reads a whole file; returns 0 or the errno of the failure. before and after are the file's state when
// the read began and ended.
int ReadWholeFile(const std::string& fileName, std::string& data, struct stat& before, struct stat& after) {
    data.clear();
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    // Both states are taken from the open descriptor, not the path, so they describe the file
    // being read even if another is renamed over it meanwhile.
    if (::fstat(fd, &before) != 0) {
        err = errno;
    } else if (S_ISDIR(before.st_mode)) {
        // A directory can be opened for reading, so it is turned away here with its own error.
        err = EISDIR;
    } else {
        // The size is just a hint for the buffer. The loop reads until the end of the file, so one
        // that grows or reports no size is still read whole.
        if (S_ISREG(before.st_mode) && before.st_size > 0)
            data.reserve(static_cast<size_t>(before.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                data.append(buffer, static_cast<size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                // The error is saved at once because the close below may change errno. A read
                // interrupted by a signal does not get here and is tried again.
                err = errno;
                break;
            }
        }
        if (err == 0 && ::fstat(fd, &after) != 0)
            err = errno;
    }
    ::close(fd);
    return err;
}

} // namespace

// Device and inode are part of the stamp, so a file replaced by another is noticed even if size
// and times agree.
TIniFile::TFileStamp TIniFile::StampOf(const struct ::stat& st) {
    return TFileStamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// Brings FDocument in line with the file and returns 0 or the errno of the failed read. The read
// is skipped if the stamp is the same and was already older than one step when the file was last
// read. With a step of 100 ms, a file stamped at 10.50 s and read at 10.55 s is read again, as a
// later change could bear the same stamp; read at 10.70 s, it is trusted.
int TIniFile::Refresh() const {
    struct stat st {};
    if (FKnown && ::stat(FileName().c_str(), &st) == 0 && StampOf(st) == FStamp &&
        std::max(FStamp.Modified, FStamp.Changed) + StampStep(FStamp.Modified, FStamp.Changed) < FVerifiedAt)
        return 0;

    // Taken before reading: whatever changes the file later gets stamps less than one step before it.
    const int64_t readAt = WallClockNs();
    std::string data;
    struct stat before {};
    struct stat after {};
    const int err = ReadWholeFile(FileName(), data, before, after);
    if (err != 0) {
        // After a failed read the document is empty, so reads return their defaults instead of
        // values from a file that is gone.
        FKnown = false;
        FDocument = TIniDocument();
        FText.clear();
        return err;
    }
    // Parsing is skipped when the text is the same. If FKnown is false it must be done anyway,
    // because FDocument may hold changes that never reached the file.
    if (!FKnown || data != FText) {
        FDocument.Parse(data);
        FText = std::move(data);
    }
    FKnown = true;
    FStamp = StampOf(before);
    // Changed while being read: what was read may be torn, so it is read again next time.
    FVerifiedAt = StampOf(after) == FStamp ? readAt : INT64_MIN;
    return 0;
}

void TIniFile::RefreshForUpdate() const {
    const int err = Refresh();
    // A missing file or folder counts as an empty document, which the write may then create. Other
    // failures, such as a lack of permission, must stop the update: storing would replace contents
    // that were never read.
    if (err != 0 && err != ENOENT && err != ENOTDIR)
        WriteError(std::string("the file cannot be read (") + std::strerror(err) + ")");
}

void TIniFile::Store() const {
    const std::string text = FDocument.Serialize();
    try {
        // Replaces the file a symbolic link points to, not the link.
        WriteFileAtomically(FileName(), text);
    } catch (const Exception& e) {
        WriteError(e.Message());
    }
    // Another program may write between the rename and this look, so the kept text counts as what the
    // file holds only once a read has seen it there.
    struct stat st {};
    FKnown = ::stat(FileName().c_str(), &st) == 0;
    FText = text;
    FStamp = StampOf(st);
    // No stamp plus step is below this value, so the next Refresh reads the file. If it finds the
    // text just written, it keeps FDocument without parsing and sets the real time of the check.
    FVerifiedAt = INT64_MIN;
}

TIniDocument TIniFile::LoadDocument() const {
    Refresh();
    return FDocument;
}

TIniDocument TIniFile::LoadDocumentForUpdate() const {
    RefreshForUpdate();
    return FDocument;
}

void TIniFile::WriteError(const std::string& reason) const {
    throw EIniFileException("Unable to write to " + FileName() + ": " + reason);
}

// Takes doc as the complete new contents and does not read the file first, unlike the edits of
// single keys and sections below.
void TIniFile::SaveDocument(const TIniDocument& doc) const {
    // Until the write succeeds the kept document no longer stands for the file.
    FKnown = false;
    FDocument = doc;
    Store();
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) {
    Refresh();
    std::string value;
    return FDocument.ReadValue(section, ident, value) ? value : defaultValue;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
    // All checks run before the file is read or changed, so a refused name or value leaves both
    // the file and the kept document alone. The first reason found is thrown.
    for (const std::string& reason : {TIniDocument::CheckSection(section), TIniDocument::CheckKey(ident),
                                      TIniDocument::CheckValue(value)})
        if (!reason.empty())
            WriteError(reason);
    RefreshForUpdate();
    // From here FDocument is ahead of the file. If Store throws, the next Refresh parses the
    // file's text again and so drops the change that was not saved.
    FKnown = false;
    FDocument.WriteValue(section, ident, value);
    Store();
}

void TIniFile::ReadSection(const std::string& section, TStrings& strings) {
    Refresh();
    // The list is cleared even if the section or the file is missing, so the caller then gets an
    // empty list. A key that occurs more than once is listed once.
    strings.BeginUpdate();
    strings.Clear();
    for (const std::string& name : FDocument.KeyNames(section))
        strings.Add(name);
    strings.EndUpdate();
}

void TIniFile::ReadSections(TStrings& strings) {
    Refresh();
    strings.BeginUpdate();
    strings.Clear();
    for (const std::string& name : FDocument.SectionNames())
        strings.Add(name);
    strings.EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& strings) {
    Refresh();
    strings.BeginUpdate();
    strings.Clear();
    // Values come without their enclosing quotes, so these lines can differ from those in the
    // file.
    for (const auto& [name, value] : FDocument.Values(section))
        strings.Add(name + "=" + value);
    strings.EndUpdate();
}

void TIniFile::EraseSection(const std::string& section) {
    RefreshForUpdate();
    FKnown = false;
    // The file is written only if something was removed. Otherwise FKnown stays false, which
    // merely makes the next call read and parse the file again.
    if (FDocument.EraseSection(section))
        Store();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
    RefreshForUpdate();
    FKnown = false;
    if (FDocument.DeleteKey(section, ident))
        Store();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) {
    Refresh();
    // A key with an empty value exists, although ReadInteger and ReadFloat give their default for
    // it.
    return FDocument.ValueExists(section, ident);
}

bool TIniFile::SectionExists(const std::string& section) {
    Refresh();
    return FDocument.SectionExists(section);
}

} // namespace plat
