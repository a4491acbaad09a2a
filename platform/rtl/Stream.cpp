/*
 * Moves bytes to and from files and memory behind one stream interface. The base class builds
 * exact transfers, copying and a default size from the virtual Read, Write and Seek, so a derived
 * stream gets them by supplying those three. File streams turn system call failures into
 * exceptions that name the file, and their position is the descriptor's own. Memory streams keep a
 * byte vector and a separate position, which may lie beyond the end.
 */
#include "platform/rtl/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileUtils.h"

namespace plat {

PLAT_CLASS_INFO(TStream, TObject)
PLAT_CLASS_INFO(TFileStream, TStream)
PLAT_CLASS_INFO(TMemoryStream, TStream)
PLAT_CLASS_INFO(TStringStream, TMemoryStream)

namespace {

// One system call moves at most this much, which keeps counts inside ssize_t everywhere.
constexpr int64_t kMaxTransfer = int64_t(1) << 30;

std::string FileMessage(const char* action, const std::string& fileName, const std::string& reason) {
    return std::string(action) + " file \"" + fileName + "\". " + reason;
}

[[noreturn]] void OutOfMemory() {
    throw EStreamError("Out of memory while expanding memory stream");
}

// Runs Grow, which sizes a memory stream's storage, reporting a failure as the stream's own error.
template <class F> void Expanding(F Grow) {
    // A vector throws bad_alloc when memory runs out and length_error when the size exceeds what
    // it can ever hold; callers see one error for both.
    try {
        Grow();
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    } catch (const std::length_error&) {
        OutOfMemory();
    }
}

} // namespace

// ---- TStream

int64_t TStream::Size() {
    // The size is found by seeking to the end, so the position is saved first and put back
    // afterwards. A stream that cannot seek must override this.
    const int64_t pos = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(int64_t newSize) {
    throw EStreamError("Stream size cannot be changed");
}

// Read may give fewer bytes than asked, so this repeats until all have come. If the stream ends
// early it throws, with the bytes so far already in buffer and the position moved on.
void TStream::ReadBuffer(void* buffer, int64_t count) {
    if (count < 0)
        throw EReadError("Stream read error");
    auto* p = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = Read(p + done, count - done);
        if (n <= 0)
            throw EReadError("Stream read error");
        done += n;
    }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0)
        throw EWriteError("Stream write error");
    const auto* p = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const int64_t n = Write(p + done, count - done);
        // A Write that takes nothing counts as a failure; otherwise the loop would never end.
        if (n <= 0)
            throw EWriteError("Stream write error");
        done += n;
    }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A count of 0 or less means the whole source from its beginning; a positive count starts at
    // the source's current position.
    if (count <= 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    // Copying goes in pieces of at most 65536 bytes: 150000 bytes move as 65536, 65536 and 18928.
    // If the source runs out midway, the pieces already written stay in this stream.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(count, 64 * 1024)));
    int64_t left = count;
    while (left > 0) {
        const int64_t n = std::min<int64_t>(left, static_cast<int64_t>(buffer.size()));
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        left -= n;
    }
    return count;
}

// ---- TFileStream

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : FFileName(fileName) {
    // All the bits of fmCreate must be set; a mode that shares only some of them is an ordinary
    // open.
    const bool create = (mode & fmCreate) == fmCreate;
    auto fail = [&](const std::string& reason) {
        if (create)
            throw EFCreateError(FileMessage("Cannot create", fileName, reason));
        throw EFOpenError(FileMessage("Cannot open", fileName, reason));
    };
    // The destructor does not run when a constructor throws, so the handle is closed here. The
    // error comes in as a value because close may change errno.
    auto failErrno = [&](int error) {
        if (FHandle >= 0)
            ::close(FHandle);
        FHandle = -1;
        fail(SysErrorMessage(error));
    };

    int flags = O_CLOEXEC;
    if (create) {
        // Not O_TRUNC: the file is emptied only once the share lock below is granted.
        flags |= O_RDWR | O_CREAT;
    } else {
        switch (mode & 0x3) {
        case fmOpenRead:
            flags |= O_RDONLY;
            break;
        case fmOpenWrite:
            flags |= O_WRONLY;
            break;
        case fmOpenReadWrite:
            flags |= O_RDWR;
            break;
        default:
            failErrno(EINVAL);
        }
    }
    if (fileName.empty())
        failErrno(ENOENT);
    do {
        FHandle = ::open(fileName.c_str(), flags, 0666);
    } while (FHandle < 0 && errno == EINTR);
    if (FHandle < 0)
        failErrno(errno);

    // The system lets a directory be opened for reading, so it has to be turned away here.
    struct stat st {};
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode))
        failErrno(EISDIR);

    // flock has no lock that shuts out readers alone, so denying reads takes the exclusive one.
    // These locks are advisory: they hold back only programs that also call flock. Closing the
    // handle releases them.
    int lock = 0;
    switch (mode & 0xF0) {
    case fmShareExclusive:
    case fmShareDenyRead:
        lock = LOCK_EX;
        break;
    case fmShareDenyWrite:
        lock = LOCK_SH;
        break;
    default:
        break;
    }
    if (lock != 0) {
        int rc;
        do {
            // LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK instead of waiting
            // for the other holder.
            rc = ::flock(FHandle, lock | LOCK_NB);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0) {
            const int error = errno;
            ::close(FHandle);
            FHandle = -1;
            if (error == EWOULDBLOCK)
                fail("The file is in use by another process.");
            fail(SysErrorMessage(error));
        }
    }
    if (create) {
        int rc;
        do {
            rc = ::ftruncate(FHandle, 0);
        } while (rc < 0 && errno == EINTR);
        if (rc < 0)
            failErrno(errno);
    }
}

TFileStream::~TFileStream() {
    if (FHandle >= 0)
        ::close(FHandle);
}

// Keeps reading until count is reached or the file ends, so a result below count means the end was
// met. A signal that interrupts a call only repeats it.
int64_t TFileStream::Read(void* buffer, int64_t count) {
    auto* p = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::read(FHandle, p + done, static_cast<size_t>(std::min(count - done, kMaxTransfer)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError(FileMessage("Cannot read", FFileName, SysErrorMessage(errno)));
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    while (done < count) {
        // A count of 3 GiB takes at least three calls. The system may also accept less than it was
        // offered, and the next round goes on from there.
        const ssize_t n =
            ::write(FHandle, p + done, static_cast<size_t>(std::min(count - done, kMaxTransfer)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EWriteError(FileMessage("Cannot write", FFileName, SysErrorMessage(errno)));
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int whence = origin == soBeginning ? SEEK_SET : (origin == soCurrent ? SEEK_CUR : SEEK_END);
    const off_t pos = ::lseek(FHandle, static_cast<off_t>(offset), whence);
    if (pos < 0)
        throw EStreamError(FileMessage("Cannot seek in", FFileName, SysErrorMessage(errno)));
    return pos;
}

// Asks the descriptor directly, so unlike the base version it leaves the file position alone.
int64_t TFileStream::Size() {
    struct stat st {};
    if (::fstat(FHandle, &st) != 0)
        throw EStreamError(FileMessage("Cannot read the size of", FFileName, SysErrorMessage(errno)));
    return static_cast<int64_t>(st.st_size);
}

void TFileStream::SetSize(int64_t newSize) {
    int rc;
    do {
        // A negative size fails with EINVAL without a system call and takes the same error path as
        // a failed ftruncate.
        rc = newSize < 0 ? (errno = EINVAL, -1) : ::ftruncate(FHandle, static_cast<off_t>(newSize));
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        throw EStreamError(FileMessage("Cannot change the size of", FFileName, SysErrorMessage(errno)));
    // The position ends up at the new end of the file, even after growing. A memory stream instead
    // keeps its position unless that falls past the end.
    Seek(newSize, soBeginning);
}

// ---- TMemoryStream

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    const int64_t size = Size();
    if (count <= 0 || FPosition >= size)
        return 0;
    const int64_t n = std::min(count, size - FPosition);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    // Seek allows positions far beyond the end, so position plus count could overflow; that is
    // reported as lack of memory.
    if (count > std::numeric_limits<int64_t>::max() - FPosition)
        OutOfMemory();
    const int64_t end = FPosition + count;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (end > Size()) {
        // Room first, so a failure leaves the stream as it was; doubling keeps many small writes cheap.
        Expanding([&] {
            if (static_cast<size_t>(end) > FData.capacity())
                FData.reserve(std::max(static_cast<size_t>(end), FData.capacity() * 2));
        });
        // Writing past the end fills the gap with zeros; the bytes written are appended, not zeroed
        // first and then copied over, which a large text would pay for twice.
        const auto position = static_cast<size_t>(FPosition);
        // The part of the write that falls on existing bytes. With size 10, position 8 and count
        // 5, overlap is 2: the last 3 bytes are appended, then the first 2 are copied over bytes 8
        // and 9. With position 12 the vector first grows to 12 and overlap is 0.
        const size_t overlap = position < FData.size() ? FData.size() - position : 0;
        if (position > FData.size())
            FData.resize(position);
        FData.insert(FData.end(), bytes + overlap, bytes + count);
        if (overlap > 0)
            std::memcpy(FData.data() + position, bytes, overlap);
    } else {
        std::memcpy(FData.data() + FPosition, bytes, static_cast<size_t>(count));
    }
    FPosition = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int64_t base = origin == soBeginning ? 0 : (origin == soCurrent ? FPosition : Size());
    // Throws before FPosition changes, so a refused seek leaves the stream where it was.
    if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0)
        throw EStreamError("Invalid stream position");
    // Beyond the end is allowed: the stream grows only when written there.
    FPosition = base + offset;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
    if (newSize < 0)
        throw EStreamError("Invalid stream size");
    // Bytes added by growing are zero.
    Expanding([&] { FData.resize(static_cast<size_t>(newSize)); });
    if (FPosition > newSize)
        FPosition = newSize;
}

void TMemoryStream::Reserve(int64_t capacity) {
    // Changes only the room held, not the size or position, and never shrinks it.
    if (capacity <= static_cast<int64_t>(FData.capacity()))
        return;
    Expanding([&] { FData.reserve(static_cast<size_t>(capacity)); });
}

void TMemoryStream::Clear() {
    FData.clear();
    // clear alone keeps the storage; this asks the vector to give it back.
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    source.SetPosition(0);
    const int64_t count = source.Size();
    std::vector<uint8_t> data;
    Expanding([&] { data.resize(static_cast<size_t>(count)); });
    // Read aside first, so a failed read leaves this stream as it was.
    if (count > 0)
        source.ReadBuffer(data.data(), count);
    FData.swap(data);
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    // If reading throws, the assignment does not happen and the old contents stay.
    FData = ReadAllBytes(fileName);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& dest) {
    // Writes everything from the first byte, wherever the position stands, and does not move it.
    if (!FData.empty())
        dest.WriteBuffer(FData.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
    WriteFileAtomically(fileName, FData);
}

// ---- TStringStream

TStringStream::TStringStream(const std::string& data) {
    // Filled directly instead of through Write, so the position does not move past the text.
    FData.assign(data.begin(), data.end());
}

std::string TStringStream::ReadString(int64_t count) {
    // The position may lie past the end, which would make the difference negative. For "hello" at
    // position 3, a count of 10 is cut to 2 and gives "lo".
    const int64_t available = std::max<int64_t>(Size() - FPosition, 0);
    const int64_t n = std::clamp<int64_t>(count, 0, available);
    if (n == 0)
        return std::string();
    std::string s(reinterpret_cast<const char*>(FData.data()) + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return s;
}

} // namespace plat
