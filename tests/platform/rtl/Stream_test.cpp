/*
 * Exercises streams over memory, strings and files: positions and sizes, transfers that must be
 * complete or throw, copying between streams, and the locks that open files hold against each
 * other. The file tests take their folder and the Path helper from the shared temporary folder
 * fixture. ReadAll starts at the current position, so the tests rewind first when they want the
 * whole contents.
 */
#include "platform/rtl/Stream.h"

#include <cstring>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"

using namespace plat;

namespace {

// Reads from the current position to the end. The position must not lie past the size, as the
// negative difference would turn into a huge length.
std::string ReadAll(TStream& s) {
    std::string text(static_cast<size_t>(s.Size() - s.Position()), '\0');
    s.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
    return text;
}

// Hands out at most a few bytes per call and can refuse writes, like a pipe or a full disk.
class TTrickleStream : public TMemoryStream {
public:
    // With three bytes at most per call, a transfer of 10 takes four calls (3, 3, 3, 1), so a
    // caller content with one short count is caught.
    int64_t Read(void* buffer, int64_t count) override {
        return TMemoryStream::Read(buffer, std::min<int64_t>(count, 3));
    }
    // An answer of 0 means nothing was taken, which WriteBuffer has to report instead of trying
    // again for ever.
    int64_t Write(const void* buffer, int64_t count) override {
        return FAcceptWrites ? TMemoryStream::Write(buffer, std::min<int64_t>(count, 3)) : 0;
    }
    bool FAcceptWrites = true;
};

} // namespace

TEST(TMemoryStream, SeekGrowAndReadPastEnd) {
    TMemoryStream s;
    s.WriteString("abc");
    EXPECT_EQ(s.Seek(5, soCurrent), 8);
    EXPECT_EQ(s.Size(), 3); // seeking alone does not grow
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, 4), 0);
    // Written at position 8, so bytes 3 to 7 are filled with zeros and the size becomes 9.
    s.WriteString("Z");
    ASSERT_EQ(s.Size(), 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 9), std::string("abc\0\0\0\0\0Z", 9));

    s.Seek(-2, soEnd);
    EXPECT_EQ(s.Read(buf, 4), 2);
    EXPECT_EQ(s.Position(), 9);
    // Would end at 9 - 10 = -1; the seek is refused and the position stays.
    EXPECT_THROW(s.Seek(-10, soEnd), EStreamError);
    EXPECT_EQ(s.Position(), 9);

    // Cutting the size to 2 pulls the position back from 9 to the new end.
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
    s.SetPosition(0);
    EXPECT_EQ(ReadAll(s), "ab");
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

TEST(TMemoryStream, ReservedRoomKeepsContentsInPlace) {
    TMemoryStream s;
    s.WriteString("abc");
    // Room for 65536 bytes; the 3 + 60000 written here fit, so the memory must not move.
    s.Reserve(1 << 16);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Position(), 3);
    const uint8_t* memory = s.Memory();
    const std::string more(60000, 'x');
    s.WriteString(more);
    EXPECT_EQ(s.Memory(), memory);
    s.SetPosition(0);
    EXPECT_EQ(ReadAll(s), "abc" + more);
}

TEST(TStream, BufferTransfersAreAllOrError) {
    TTrickleStream s;
    s.WriteBuffer("0123456789", 10); // many short writes add up
    s.SetPosition(0);
    char buf[16] = {};
    s.ReadBuffer(buf, 10);
    EXPECT_STREQ(buf, "0123456789");

    s.SetPosition(7);
    try {
        // Only three bytes are left after position 7, so a request for four must throw.
        s.ReadBuffer(buf, 4);
        FAIL() << "short read not reported";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }
    s.FAcceptWrites = false;
    try {
        s.WriteBuffer("x", 1);
        FAIL() << "refused write not reported";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
}

TEST(TStream, CopyFromWholeSourceOrCount) {
    TStringStream source("hello world");
    source.SetPosition(6);
    TMemoryStream dest;
    EXPECT_EQ(dest.CopyFrom(source, 0), 11); // rewinds and copies all
    source.SetPosition(6);
    // A count other than 0 copies from where the source stands: the five bytes "world".
    EXPECT_EQ(dest.CopyFrom(source, 5), 5);
    dest.SetPosition(0);
    EXPECT_EQ(ReadAll(dest), "hello worldworld");
    // Three of the eleven bytes remain, fewer than the five asked for.
    source.SetPosition(8);
    EXPECT_THROW(dest.CopyFrom(source, 5), EReadError);

    // Large copies go through the buffer in pieces.
    TMemoryStream big;
    std::string data(200000, 'x');
    // The letters repeat every 26 bytes, which divides no power of two, so a piece of such a size
    // put in the wrong place would show.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26);
    big.WriteString(data);
    TMemoryStream copy;
    copy.CopyFrom(big, 0);
    copy.SetPosition(0);
    EXPECT_EQ(ReadAll(copy), data);

    TStringStream fixed("abc");
    // The qualified call skips any override and reaches the base version, which must refuse to
    // resize.
    EXPECT_THROW(static_cast<TStream&>(fixed).TStream::SetSize(1), EStreamError);
}

TEST(TStringStream, ReadsAndWritesText) {
    TStringStream s("abcdef");
    EXPECT_EQ(s.ReadString(2), "ab");
    // ReadString hands back what is left, here four characters, where ReadBuffer would throw.
    EXPECT_EQ(s.ReadString(100), "cdef");
    EXPECT_EQ(s.ReadString(1), "");
    s.SetPosition(20);
    EXPECT_EQ(s.ReadString(1), "");
    s.SetPosition(3);
    // Overwrites "def" and grows the text by one character.
    s.WriteString("XYZW");
    EXPECT_EQ(s.DataString(), "abcXYZW");
}

class TFileStreamTest : public TempFolderTest {};

TEST_F(TFileStreamTest, CreateWriteReopenAndResize) {
    {
        TFileStream f(Path("data.bin"), fmCreate);
        f.WriteString("0123456789");
        EXPECT_EQ(f.Size(), 10);
        f.SetSize(4);
        EXPECT_EQ(f.Position(), 4);
    }
    {
        TFileStream f(Path("data.bin"), fmOpenReadWrite);
        EXPECT_EQ(ReadAll(f), "0123");
        // Position 6 lies two bytes past the end, so the write leaves two zeros between "0123" and
        // "!".
        f.Seek(6, soBeginning);
        f.WriteString("!");
        EXPECT_EQ(f.Size(), 7);
        f.SetPosition(0);
        EXPECT_EQ(ReadAll(f), std::string("0123\0\0!", 7));
        f.SetPosition(0);
        char buf[8];
        EXPECT_THROW(f.ReadBuffer(buf, 8), EReadError);
    }
    {
        TFileStream f(Path("data.bin"), fmOpenRead);
        EXPECT_THROW(f.WriteString("x"), EWriteError);
    }
    { TFileStream f(Path("data.bin"), fmCreate); } // truncates
    EXPECT_EQ(FileSize(Path("data.bin")), 0);
}

TEST_F(TFileStreamTest, OpenErrorsCarryTheSystemReason) {
    // Linux lets a folder be opened for reading, so the refusal in the third case has to come from
    // the stream class itself.
    const struct {
        std::string name;
        uint16_t mode;
        std::string message;
    } cases[] = {
        {Path("missing.txt"), fmOpenRead,
         "Cannot open file \"" + Path("missing.txt") + "\". No such file or directory"},
        {Path("no/dir.txt"), fmCreate,
         "Cannot create file \"" + Path("no/dir.txt") + "\". No such file or directory"},
        {FFolder, fmOpenRead, "Cannot open file \"" + FFolder + "\". Is a directory"},
        {FFolder, fmCreate, "Cannot create file \"" + FFolder + "\". Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            TFileStream f(c.name, c.mode);
            ADD_FAILURE() << "opened " << c.name;
        } catch (const EFileStreamError& e) {
            EXPECT_EQ(e.Message(), c.message);
            // The catch takes the common base class, so the name tells whether the right one of
            // the two errors was thrown.
            EXPECT_STREQ(e.ClassName(), c.mode == fmCreate ? "EFCreateError" : "EFOpenError");
        }
    }
}

// All these streams live in one process, so the locks must hold per open file and not per process.
TEST_F(TFileStreamTest, ShareModesLockAgainstEachOther) {
    {
        TFileStream f(Path("shared.txt"), fmCreate);
        f.WriteString("keep me");
    }
    {
        TFileStream reader1(Path("shared.txt"), fmOpenRead | fmShareDenyWrite);
        TFileStream reader2(Path("shared.txt"), fmOpenRead | fmShareDenyWrite);
        TFileStream unlocked(Path("shared.txt"), fmOpenRead | fmShareDenyNone);
        try {
            TFileStream writer(Path("shared.txt"), fmOpenReadWrite | fmShareExclusive);
            ADD_FAILURE() << "exclusive open granted while others read";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file \"" + Path("shared.txt") +
                                       "\". The file is in use by another process.");
        }
        // A refused create must not empty the file it could not lock.
        EXPECT_THROW(TFileStream(Path("shared.txt"), fmCreate | fmShareExclusive), EFCreateError);
        EXPECT_EQ(ReadAll(unlocked), "keep me");
    }
    // The readers above are closed by now and their locks gone, so the exclusive open succeeds and
    // in turn keeps a reader out.
    TFileStream writer(Path("shared.txt"), fmOpenReadWrite | fmShareExclusive);
    EXPECT_THROW(TFileStream(Path("shared.txt"), fmOpenRead | fmShareDenyWrite), EFOpenError);
}

TEST_F(TFileStreamTest, MemoryStreamFilesRoundTrip) {
    TMemoryStream m;
    // The length is given because the text holds a zero byte, which would otherwise end it after
    // "bin".
    m.WriteString(std::string("bin\0ary", 7));
    m.SaveToFile(Path("m.bin"));
    TMemoryStream back;
    // Longer than the file's seven bytes, so leftovers of the old contents would show.
    back.WriteString("stale content");
    back.LoadFromFile(Path("m.bin"));
    EXPECT_EQ(back.Position(), 0);
    EXPECT_EQ(ReadAll(back), std::string("bin\0ary", 7));
    EXPECT_THROW(back.LoadFromFile(Path("missing")), EFOpenError);
    // A load that fails to open its file keeps the earlier contents.
    EXPECT_EQ(back.Size(), 7);
    EXPECT_THROW(m.SaveToFile(Path("missing/m.bin")), EFCreateError);
}
