/*
 * Runs the file helpers of namespace plat against real files in a temporary folder and checks what
 * is left on disk afterwards. The fixture supplies the folder as FFolder, names inside it through
 * Path() and its listing through Entries(), which is how leftover temporary files come to light.
 * Simple helpers report failure by their return value, while the reading and writing ones throw,
 * so the later tests check exception classes, message texts and the unchanged old content. Some
 * tests change state of the whole process, such as the current folder, TMPDIR or the file size
 * limit, and put it back before they end.
 */
#include "platform/rtl/FileUtils.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"

using namespace plat;

namespace {

// Goes through WriteFileAtomically, so an existing file is replaced and a failed write throws and
// ends the test instead of passing unnoticed.
void Touch(const std::string& path, const std::string& content = "x") {
    WriteFileAtomically(path, content);
}

// Files larger than the limit cannot be written while it holds: a disk that fills up half-way.
class TFileSizeLimit {
public:
    // The signal is ignored before the limit drops. By default SIGXFSZ ends the process; ignored,
    // the oversized write fails with an error that the code under test can report.
    explicit TFileSizeLimit(rlim_t bytes) {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        // Starting from a copy keeps the hard limit as it was. A process without privileges cannot
        // raise a lowered hard limit again.
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse order: the limit goes up first, so the signal's old action is not back in
    // force while the low limit still holds.
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }

private:
    // Soft and hard limit as found by the constructor, put back as a whole by the destructor.
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

} // namespace

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need no folder stand
// under the plain name FileUtils.
class FileUtilsTest : public TempFolderTest {};

TEST_F(FileUtilsTest, ExistenceSizeAndRemoval) {
    Touch(Path("file.txt"), "12345");
    ::symlink("file.txt", Path("link").c_str());
    ::symlink("nowhere", Path("dangling").c_str());
    // A folder that already exists makes the second CreateDir return false, whereas
    // ForceDirectories accepts one as success.
    ASSERT_TRUE(CreateDir(Path("dir")));
    EXPECT_FALSE(CreateDir(Path("dir")));

    EXPECT_TRUE(FileExists(Path("file.txt")));
    // Links are followed: "link" counts because file.txt is there, and "dangling" does not because
    // its target is missing.
    EXPECT_TRUE(FileExists(Path("link")));
    EXPECT_FALSE(FileExists(Path("dangling")));
    EXPECT_FALSE(FileExists(Path("dir")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(Path("dir")));
    EXPECT_FALSE(DirectoryExists(Path("file.txt")));
    EXPECT_EQ(FileSize(Path("file.txt")), 5);
    // A folder and a missing name both give -1, which keeps them apart from an empty file of size
    // 0.
    EXPECT_EQ(FileSize(Path("dir")), -1);
    EXPECT_EQ(FileSize(Path("missing")), -1);

    EXPECT_FALSE(DeleteFile(Path("dir")));
    // The link itself is deleted. It has no target, so a delete that followed links or first asked
    // FileExists would fail here.
    EXPECT_TRUE(DeleteFile(Path("dangling")));
    EXPECT_FALSE(DeleteFile(Path("missing")));
    EXPECT_TRUE(RemoveDir(Path("dir")));
    EXPECT_FALSE(DirectoryExists(Path("dir")));

    Touch(Path("other.txt"), "other");
    EXPECT_TRUE(RenameFile(Path("other.txt"), Path("file.txt"))); // replaces
    EXPECT_EQ(ReadAllText(Path("file.txt")), "other");
    // The rename above moved other.txt away, so the same source is now missing.
    EXPECT_FALSE(RenameFile(Path("other.txt"), Path("x")));
}

TEST_F(FileUtilsTest, ForceDirectoriesCreatesEveryLevel) {
    // The trailing slash must not count as one more, nameless level.
    EXPECT_TRUE(ForceDirectories(Path("a/b/c/")));
    EXPECT_TRUE(DirectoryExists(Path("a/b/c")));
    EXPECT_TRUE(ForceDirectories(Path("a/b"))); // already there
    Touch(Path("a/file"));
    // "a/file" is a regular file, so no folder can be made below it.
    EXPECT_FALSE(ForceDirectories(Path("a/file/sub")));
    EXPECT_FALSE(ForceDirectories(""));

    // The current folder belongs to the whole process. Results are kept in locals and checked
    // after the way back, so a failed check cannot leave later tests inside a folder that is about
    // to be removed.
    const std::string cwd = GetCurrentDir();
    ASSERT_EQ(::chdir(FFolder.c_str()), 0);
    const bool relative = ForceDirectories("r1/r2");
    const std::string here = GetCurrentDir();
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    EXPECT_TRUE(relative);
    EXPECT_TRUE(DirectoryExists(Path("r1/r2")));
    // GetCurrentDir gives no trailing slash, while FFolder ends in one that ExpandFileName keeps,
    // hence the added "/".
    EXPECT_EQ(here + "/", ExpandFileName(FFolder)); // mkdtemp's folder has no links in it
}

TEST_F(FileUtilsTest, FileAgeIsLocalModificationTime) {
    Touch(Path("dated"));
    tm local{};
    // tm counts years from 1900 and months from 0, so month 2 is March.
    local.tm_year = 2021 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 4;
    local.tm_hour = 5;
    local.tm_min = 6;
    local.tm_sec = 7;
    // With -1 mktime works out itself whether summer time applies on that day; a fixed value could
    // shift the result by an hour in some time zones.
    local.tm_isdst = -1;
    // The entries are access and modification time, in that order. 250000000 nanoseconds are the
    // quarter in the 7.25 seconds expected below: 18367.25 s / 86400 is about 0.212584 of a day,
    // and the tolerance of 1e-9 days is some 86 microseconds, so a result cut to whole seconds
    // fails.
    const timespec times[2] = {{mktime(&local), 250000000}, {mktime(&local), 250000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("dated").c_str(), times, 0), 0);
    // 2021-03-04 is day 44259 after 1899-12-30.
    EXPECT_NEAR(FileAge(Path("dated")), 44259 + (5 * 3600 + 6 * 60 + 7.25) / 86400.0, 1e-9);
    EXPECT_EQ(FileAge(Path("missing")), -1);
    EXPECT_EQ(FileAge(FFolder), -1);
}

TEST(FileUtils, ExpandFileNameResolvesByName) {
    // The work is done on the text, so the folders need not exist. An empty name stays empty
    // instead of becoming the current folder, ".." at the root stays at the root, and a final
    // slash survives while a final ".." leaves none.
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"/a/./b/../c", "/a/c"},
        {"/../x", "/x"},
        {"//a///b/", "/a/b/"},
        {"/a/b/..", "/a"},
        {"/", "/"},
        {"rel/../file", GetCurrentDir() + "/file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandFileName(c.in), c.out) << c.in;
}

TEST(FileUtils, MasksMatchLikeTheFileDialogs) {
    // Case is ignored and a mask has to cover the whole name. "?" stands for one character, not
    // one byte: \xC3\xA9 is two bytes but a single letter. A final ".*" also accepts a name
    // without a dot. The long run of "a" against many stars has no match, and a matcher that tried
    // every split would practically not come back.
    const struct {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"X.INI", "*.ini", true},
        {"a.ini.bak", "*.ini", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"xxaxxb", "*a*b", true},
        {"", "", true},
        {"", "*", true},
        {"a", "", false},
        {"\xC3\xA9", "?", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "a*a*a*a*a*a*a*a*a*b", false},
        {"readme", "READ*", true},
        {"notes", "n*.*", true},
        {"notes", "x*.*", false},
        {"readme", "READ*", true},
        {"chart.plv", "*.*", true},
        {"noext", "*.*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST_F(FileUtilsTest, FindFilesListsMatchingFilesOnly) {
    // Created out of order on purpose: the expected list below is sorted, with "." before the
    // letters.
    for (const char* name : {"b.txt", "a.TXT", "c.ini", ".hidden.txt"})
        Touch(Path(name));
    // The name fits "*.txt", so it is missing from the result just because it is a folder.
    ASSERT_TRUE(CreateDir(Path("folder.txt")));
    ::symlink("c.ini", Path("link.txt").c_str());
    EXPECT_EQ(FindFiles(FFolder, "*.txt"),
              (std::vector<std::string>{".hidden.txt", "a.TXT", "b.txt", "link.txt"}));
    // The mask is held against the link's own name, so link.txt is not found through its target
    // c.ini.
    EXPECT_EQ(FindFiles(FFolder, "c.*"), (std::vector<std::string>{"c.ini"}));
    EXPECT_TRUE(FindFiles(Path("missing"), "*").empty());
}

TEST(FileUtils, ProgramFileAndFolders) {
    const std::string exe = ApplicationExeName();
    EXPECT_TRUE(FileExists(exe));
    // The name the program was started by (argv[0]) names the same file.
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), program_invocation_short_name) << exe;
    EXPECT_EQ(ParamStr(0), exe);
    // Holds only if ApplicationFolder ends in a slash, so callers can append a file name directly.
    EXPECT_EQ(ApplicationFolder() + exe.substr(exe.rfind('/') + 1), exe);
    EXPECT_GE(ParamCount(), 0);
    // An index past the last argument gives an empty string, not an error.
    EXPECT_EQ(ParamStr(ParamCount() + 1), "");

    const char* old = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the text getenv returned. Afterwards the pointer
    // serves just to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(GetTempFolder(), "/var/tmp/");
    ::setenv("TMPDIR", "", 1);
    // An empty value must not turn into "/", the root folder.
    EXPECT_EQ(GetTempFolder(), "/tmp/");
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(FileUtilsTest, WritableFolderIsTriedNotGuessed) {
    EXPECT_TRUE(IsFolderWritable(FFolder));
    EXPECT_TRUE(Entries().empty()); // the probe is gone
    EXPECT_FALSE(IsFolderWritable(Path("missing")));
    // Permission bits do not stop root, so the check would fail when the tests run as root.
    if (::geteuid() != 0) {
        ::chmod(FFolder.c_str(), 0555);
        EXPECT_FALSE(IsFolderWritable(FFolder));
    }
}

TEST_F(FileUtilsTest, ReadAllBytesReadsEverything) {
    // The length is given because a string built from the bare literal would end at the zero byte,
    // after "a".
    Touch(Path("bin"), std::string("a\0b\xFF", 4));
    EXPECT_EQ(ReadAllBytes(Path("bin")), (std::vector<uint8_t>{'a', 0, 'b', 0xFF}));
    EXPECT_TRUE(ReadAllBytes(Path("bin")).size() == 4);
    Touch(Path("empty"), "");
    EXPECT_TRUE(ReadAllBytes(Path("empty")).empty());
    // Reading has to go on until the end of the data; a buffer sized by stat would stay empty
    // here.
    EXPECT_FALSE(ReadAllText("/proc/self/status").empty()); // reports size 0
    EXPECT_THROW(ReadAllBytes(Path("missing")), EFOpenError);
}

TEST_F(FileUtilsTest, AtomicWriteReplacesAndKeepsPermissions) {
    WriteFileAtomically(Path("s.ini"), std::string("first"));
    // A shorter text over a longer one: had the old file been overwritten in place without cutting
    // it, "2ndst" would remain.
    WriteFileAtomically(Path("s.ini"), std::vector<uint8_t>{'2', 'n', 'd'});
    EXPECT_EQ(ReadAllText(Path("s.ini")), "2nd");
    ::chmod(Path("s.ini").c_str(), 0640);
    WriteFileAtomically(Path("s.ini"), std::string("third"));
    struct stat st {};
    ASSERT_EQ(::stat(Path("s.ini").c_str(), &st), 0);
    // st_mode also holds the file type, which the mask removes before the comparison.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A link stays a link; the file it points to is replaced.
    ::symlink("s.ini", Path("link.ini").c_str());
    WriteFileAtomically(Path("link.ini"), std::string("through link"));
    // lstat describes the link itself; stat would follow it and see a regular file either way.
    ASSERT_EQ(::lstat(Path("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAllText(Path("s.ini")), "through link");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link.ini", "s.ini"}));
}

// What the user protected, or what is no file at all, is never replaced: the write fails naming the
// reason and leaves everything as it was.
TEST_F(FileUtilsTest, AtomicWriteRefusesWhatItMustNotReplace) {
    // Replacing a file by renaming needs write permission on the folder, not on the file, so a
    // read-only file is kept only if the writer looks at its mode. There is no geteuid condition
    // here: root must be refused as well.
    Touch(Path("read-only.ini"), "keep");
    ::chmod(Path("read-only.ini").c_str(), 0444);
    ::symlink("read-only.ini", Path("link-to-read-only.ini").c_str());
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
    ASSERT_TRUE(CreateDir(Path("folder")));
    const struct {
        const char* Name;
        const char* Reason;
    } cases[] = {
        {"read-only.ini", "The file is read-only"},
        {"link-to-read-only.ini", "The file is read-only"},
        {"pipe", "It is not a regular file"},
        {"folder", "Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            WriteFileAtomically(Path(c.Name), std::string("new"));
            ADD_FAILURE() << c.Name << " was replaced";
        } catch (const EFCreateError& e) {
            // For a link the message gives the name the caller passed, not that of the target.
            EXPECT_EQ(e.Message(), "Cannot create file \"" + Path(c.Name) + "\". " + c.Reason);
        }
    }
    EXPECT_EQ(ReadAllText(Path("read-only.ini")), "keep");
    struct stat st {};
    ASSERT_EQ(::lstat(Path("link-to-read-only.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(Path("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"folder", "link-to-read-only.ini", "pipe", "read-only.ini"}));
}

// A link whose file does not exist yet (or a chain of links, relative or absolute) leads to the file
// that is created; a name that fills a folder entry still gets its temporary file.
TEST_F(FileUtilsTest, AtomicWriteCreatesTheFileALinkNamesAndTakesLongNames) {
    ASSERT_TRUE(CreateDir(Path("real")));
    ::symlink("real/settings.ini", Path("first").c_str());
    ::symlink(Path("first").c_str(), Path("second").c_str());
    // The way is "second", by absolute path to "first", then by relative path to
    // real/settings.ini, counted from the folder "first" lies in.
    WriteFileAtomically(Path("second"), std::string("created"));
    EXPECT_EQ(ReadAllText(Path("real/settings.ini")), "created");
    struct stat st {};
    for (const char* link : {"first", "second"}) {
        ASSERT_EQ(::lstat(Path(link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"first", "real", "second"}));

    // 254 bytes, one below the usual limit of 255 for a name, so a temporary name made by
    // appending a suffix would not fit. The first write creates the file, the second replaces it.
    const std::string longName = std::string(250, 'n') + ".ini";
    WriteFileAtomically(Path(longName), std::string("long"));
    WriteFileAtomically(Path(longName), std::string("longer"));
    EXPECT_EQ(ReadAllText(Path(longName)), "longer");
    EXPECT_EQ(Entries().size(), 4u);
}

// Content written piece by piece lands whole; a writer that fails halfway leaves the old file and no
// temporary file behind.
TEST_F(FileUtilsTest, AtomicWriteThroughAStream) {
    WriteFileAtomically(Path("doc.xml"), [](TStream& out) {
        out.WriteString("first ");
        out.WriteString("and second");
        // 6 bytes of "first " and 10 of "and second".
        EXPECT_EQ(out.Position(), 16);
    });
    EXPECT_EQ(ReadAllText(Path("doc.xml")), "first and second");
    // The writer's own exception must reach the caller unchanged, not wrapped in a write error.
    EXPECT_THROW(WriteFileAtomically(Path("doc.xml"),
                                     [](TStream& out) {
                                         out.WriteString("half");
                                         throw EConvertError("the writer gave up");
                                     }),
                 EConvertError);
    EXPECT_EQ(ReadAllText(Path("doc.xml")), "first and second");
    EXPECT_EQ(Entries(), std::vector<std::string>{"doc.xml"});
}

// Megabytes go to the disk while the rest is still being written: the content still lands whole, and a
// writer that fails after several of them leaves the old file and nothing else.
TEST_F(FileUtilsTest, LargeAtomicWriteThroughAStream) {
    // Sixteen pieces make 1048336 bytes, 240 short of 1048576, so the seventeenth crosses that
    // border in the middle.
    std::string piece(65521, ' ');
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<char>('a' + i % 26);
    const int pieces = 80; // a little over five megabytes, in pieces that do not divide one evenly
    auto writeSome = [&](int count) {
        // The count is copied because the parameter is gone once the inner function runs. The
        // piece is shared, and its first byte is stamped with a letter per piece, so pieces
        // swapped or lost show up in the comparison.
        return [&piece, count](TStream& out) {
            for (int i = 0; i < count; ++i) {
                piece[0] = static_cast<char>('A' + i % 26);
                out.WriteBuffer(piece.data(), static_cast<int64_t>(piece.size()));
            }
        };
    };
    WriteFileAtomically(Path("big.xml"), writeSome(pieces));
    const std::string written = ReadAllText(Path("big.xml"));
    // Has to stop the test on a mismatch, since compare throws when its start lies beyond the end
    // of the text.
    ASSERT_EQ(written.size(), piece.size() * pieces);
    for (int i = 0; i < pieces; ++i) {
        piece[0] = static_cast<char>('A' + i % 26);
        ASSERT_EQ(written.compare(piece.size() * i, piece.size(), piece), 0) << "piece " << i;
    }

    EXPECT_THROW(WriteFileAtomically(Path("big.xml"),
                                     [&](TStream& out) {
                                         // 40 pieces, about 2.6 million bytes, are handed over
                                         // before the failure.
                                         writeSome(pieces / 2)(out);
                                         throw EConvertError("the writer gave up");
                                     }),
                 EConvertError);
    EXPECT_EQ(ReadAllText(Path("big.xml")), written);
    EXPECT_EQ(Entries(), std::vector<std::string>{"big.xml"});
}

TEST_F(FileUtilsTest, FailedAtomicWriteKeepsTheOldFile) {
    WriteFileAtomically(Path("keep.ini"), std::string("old settings"));
    {
        // The text below has 28 bytes and the limit is 8. The braces end the limit before the
        // later writes.
        TFileSizeLimit limit(8);
        try {
            WriteFileAtomically(Path("keep.ini"), std::string("new settings that do not fit"));
            ADD_FAILURE() << "write beyond the limit reported success";
        } catch (const EWriteError& e) {
            // rfind with position 0 is a test for a prefix; the system's reason after it is left
            // open.
            EXPECT_EQ(e.Message().rfind("Cannot write file \"" + Path("keep.ini") + "\". ", 0), 0u)
                << e.Message();
        }
    }
    EXPECT_EQ(ReadAllText(Path("keep.ini")), "old settings");
    EXPECT_EQ(Entries(), std::vector<std::string>{"keep.ini"});

    try {
        WriteFileAtomically(Path("none/x.ini"), std::string("x"));
        ADD_FAILURE() << "write into a missing folder reported success";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot create file \"" + Path("none/x.ini") + "\". No such file or directory");
    }
    ASSERT_TRUE(CreateDir(Path("adir")));
    EXPECT_THROW(WriteFileAtomically(Path("adir"), std::string("x")), EFCreateError);
    EXPECT_TRUE(DirectoryExists(Path("adir")));

    // keep.ini itself stays writable, but replacing it needs a new entry in the folder, which mode
    // 0555 forbids to everyone but root.
    if (::geteuid() != 0) {
        ::chmod(FFolder.c_str(), 0555);
        EXPECT_THROW(WriteFileAtomically(Path("keep.ini"), std::string("y")), EFCreateError);
        ::chmod(FFolder.c_str(), 0755);
        EXPECT_EQ(ReadAllText(Path("keep.ini")), "old settings");
    }
}
