#include "platform/rtl/ProgramTempFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

const char* const kLockName = "/.lock";
const char* const kProgramPrefix = "run-";

void RemoveFolder(const std::string& Folder) {
    std::error_code ignored;
    fs::remove_all(fs::path(Folder).lexically_normal(), ignored);
}

struct TProgramFolder {
    std::mutex Lock;
    std::string Path; // with a trailing '/'; "" while there is none
    int LockHandle = -1;
    // The process that made the folder. A forked child inherits Path and runs this object's destructor
    // when it calls exit(), while its parent still uses the folder.
    pid_t Creator = 0;

    // The caller holds Lock.
    void Remove() {
        if (Path.empty())
            return;
        if (Creator == ::getpid())
            RemoveFolder(Path);
        // A child's copy of the lock's handle goes without freeing the lock: its parent holds the lock
        // through its own handle.
        ::close(LockHandle);
        Path.clear();
        LockHandle = -1;
    }
    // A process that inherited the folder leaves it to its maker and, asked for one, makes its own.
    void ForgetInherited() {
        if (!Path.empty() && Creator != ::getpid())
            Remove();
    }
    // A program that ends without asking still takes its files along: no program has to remember to.
    ~TProgramFolder() { Remove(); }
};

TProgramFolder& ProgramFolderState() {
    static TProgramFolder state;
    return state;
}

std::string RootFolder() {
    return GetTempFolder() + "lumetra-" + std::to_string(::geteuid());
}

// The root is ours alone: a link, another user's folder or one others may enter would let them see or
// swap the files.
bool IsOwnFolder(const std::string& Folder) {
    struct stat info {};
    return ::lstat(Folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool MakeRootFolder(const std::string& Root) {
    if (::mkdir(Root.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    if (!IsOwnFolder(Root))
        return false;
    struct stat info {};
    return ::lstat(Root.c_str(), &info) == 0 &&
           ((info.st_mode & 077) == 0 || ::chmod(Root.c_str(), 0700) == 0);
}

int OpenLockFile(const std::string& FileName, bool Create) {
    int handle;
    do {
        handle = ::open(FileName.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (Create ? O_CREAT : 0), 0600);
    } while (handle < 0 && errno == EINTR);
    return handle;
}

// Takes the file's lock; Wait false gives up at once when another holder has it.
bool Lock(int Handle, bool Wait) {
    int result;
    do {
        result = ::flock(Handle, LOCK_EX | (Wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// The root's own lock keeps a start's clean-up away from a program folder that is being made, before
// its lock is taken.
class TRootLock {
public:
    explicit TRootLock(const std::string& Root) : FHandle(OpenLockFile(Root + kLockName, true)) {
        if (FHandle >= 0 && !Lock(FHandle, true)) {
            ::close(FHandle);
            FHandle = -1;
        }
    }
    ~TRootLock() {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    TRootLock(const TRootLock&) = delete;
    TRootLock& operator=(const TRootLock&) = delete;
    bool Held() const { return FHandle >= 0; }

private:
    int FHandle;
};

// Removes the folders of the programs that have ended; the caller holds the root's lock.
void RemoveAbandonedFolders(const std::string& Root) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(Root, error)) {
        if (entry.path().filename().string().rfind(kProgramPrefix, 0) != 0)
            continue;
        const std::string folder = entry.path().string();
        // A lock that can be taken has no holder: its program has ended. A folder without a lock file is
        // one whose program died while making it.
        const int handle = OpenLockFile(folder + kLockName, false);
        if (handle < 0 && errno != ENOENT)
            continue;
        ScopeGuard release([handle] {
            if (handle >= 0)
                ::close(handle);
        });
        if (handle >= 0 && !Lock(handle, false))
            continue;
        RemoveFolder(folder);
    }
}

} // namespace

std::string ProgramTempRoot() {
    return RootFolder() + "/";
}

std::string NewProgramTempSubfolder() {
    TProgramFolder& state = ProgramFolderState();
    std::lock_guard<std::mutex> guard(state.Lock);
    state.ForgetInherited();
    if (state.Path.empty()) {
        const std::string root = RootFolder();
        if (!MakeRootFolder(root))
            return std::string();
        TRootLock rootLock(root);
        if (!rootLock.Held())
            return std::string();
        // What programs that died left goes with the first use, so no program has to call for it.
        RemoveAbandonedFolders(root);
        std::string folder = root + "/" + kProgramPrefix + "XXXXXX";
        if (!::mkdtemp(folder.data()))
            return std::string();
        const int handle = OpenLockFile(folder + kLockName, true);
        if (handle < 0 || !Lock(handle, false)) {
            if (handle >= 0)
                ::close(handle);
            RemoveFolder(folder);
            return std::string();
        }
        state.Path = folder + "/";
        state.LockHandle = handle;
        state.Creator = ::getpid();
    }
    std::string subfolder = state.Path + "XXXXXX";
    if (!::mkdtemp(subfolder.data()))
        return std::string();
    return subfolder + "/";
}

void RemoveProgramTempFolder() {
    TProgramFolder& state = ProgramFolderState();
    std::lock_guard<std::mutex> guard(state.Lock);
    state.Remove();
}

void RemoveAbandonedProgramTempFolders() {
    const std::string root = RootFolder();
    // Most starts find no root: a program that never mailed anything made none.
    if (!IsOwnFolder(root))
        return;
    TRootLock rootLock(root);
    if (rootLock.Held())
        RemoveAbandonedFolders(root);
}

} // namespace plat
