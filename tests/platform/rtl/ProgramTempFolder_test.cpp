/*
 * Checks the temporary folder a program keeps for its own files: NewProgramTempSubfolder makes a
 * private subfolder in it, RemoveProgramTempFolder drops the whole of it, and
 * RemoveAbandonedProgramTempFolders clears what ended programs left. The fixture points TMPDIR at
 * the test's folder, so everything happens there. Forked children play the other programs and end
 * with exit or _exit, depending on whether their end-of-program clean-up should run. The current
 * folder is remembered across calls in the process, so a test that needs a fresh start removes it
 * first.
 */
#include "platform/rtl/ProgramTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ScopedEnv.h"
#include "TempFolder.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

class ProgramTempFolder : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        FTmpDir.emplace("TMPDIR", FFolder.c_str());
    }
    void TearDown() override {
        // Undone in reverse order: the program's folder is removed while TMPDIR still leads to the
        // place it was made in, and the base's clean-up comes last.
        RemoveProgramTempFolder();
        FTmpDir.reset();
        TempFolderTest::TearDown();
    }

    // Another program that leaves a file in its folder and ends as a crash would (without removing it),
    // or, with Normally, as a program ends that returns from main without removing it either.
    std::string FolderOfAnEndedProgram(bool Normally = false) {
        // Carries the folder's name from the child to the test. The parent must close its copy of
        // the write end, or its read loop would wait forever for the end of the data.
        int pipeEnds[2];
        EXPECT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            const std::string folder = NewProgramTempSubfolder();
            std::ofstream(folder + "attachment.bmp") << "BM";
            (void)!::write(pipeEnds[1], folder.data(), folder.size());
            ::close(pipeEnds[1]);
            // std::exit runs the handlers and static destructors of a normal end, while _exit
            // skips them as a crash would. Either way, code 1 tells the parent that no folder was
            // made.
            if (Normally)
                std::exit(folder.empty() ? 1 : 0);
            ::_exit(folder.empty() ? 1 : 0);
        }
        ::close(pipeEnds[1]);
        std::string folder;
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            folder.append(buffer, static_cast<size_t>(n));
        ::close(pipeEnds[0]);
        int status = 0;
        // After this wait the child is gone, so the returned folder belongs to a program that no
        // longer runs.
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return folder;
    }

    // Optional, so that it can be set once FFolder is known and undone at a chosen point in
    // TearDown.
    std::optional<TScopedEnv> FTmpDir;
};

TEST_F(ProgramTempFolder, EachCallerGetsAPrivateFolderThatLastsUntilTheProgramEnds) {
    const std::string first = NewProgramTempSubfolder();
    const std::string second = NewProgramTempSubfolder();
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    // Searching backwards from position 0 can match just at the start, so a result of 0 means the
    // path begins with the root.
    EXPECT_EQ(first.rfind(ProgramTempRoot(), 0), 0u) << first;
    EXPECT_EQ(ProgramTempRoot().rfind(FFolder, 0), 0u) << "inside the system's temporary folder";
    for (const std::string& folder : {ProgramTempRoot(), first}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        // The mask picks the bits for group and others: 0700 gives 0, while 0755 would give 055
        // and fail.
        EXPECT_EQ(info.st_mode & 0077, 0u) << folder << ": only its user may enter";
    }
    std::ofstream(first + "kept.txt") << "for the mail program";
    RemoveAbandonedProgramTempFolders();
    EXPECT_TRUE(fs::exists(first + "kept.txt")) << "a running program's folder stays";

    // Both subfolders go with the one program folder, and the process must then be able to start
    // again with a new one.
    RemoveProgramTempFolder();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    const std::string again = NewProgramTempSubfolder();
    EXPECT_FALSE(again.empty()) << "the next use makes a new folder";
}

TEST_F(ProgramTempFolder, TheNextStartRemovesWhatAProgramThatDiedLeft) {
    RemoveProgramTempFolder(); // the child starts without a folder, as a program of its own
    const std::string dead = FolderOfAnEndedProgram();
    ASSERT_FALSE(dead.empty());
    ASSERT_TRUE(fs::exists(dead + "attachment.bmp"));
    const std::string running = NewProgramTempSubfolder();
    ASSERT_FALSE(running.empty());

    RemoveAbandonedProgramTempFolders();
    // The name ends in a slash, so the first parent_path just drops that and the second goes up a
    // level: root/program/sub/ becomes root/program/sub, then root/program.
    EXPECT_FALSE(fs::exists(fs::path(dead).parent_path().parent_path())) << "the dead program's folder goes";
    EXPECT_TRUE(fs::exists(running)) << "the running program's stays";
}

// A program that calls neither clean-up still leaves nothing behind: its end takes its files, and its
// first use of the folder takes what a program that died left.
TEST_F(ProgramTempFolder, AProgramCleansUpWithoutBeingAsked) {
    // With no folder held, the NewProgramTempSubfolder call further down counts as this process's
    // first use, the moment when leftovers are swept.
    RemoveProgramTempFolder();
    const std::string ended = FolderOfAnEndedProgram(true);
    ASSERT_FALSE(ended.empty());
    EXPECT_FALSE(fs::exists(fs::path(ended).parent_path().parent_path())) << "gone with the program's end";

    const std::string dead = FolderOfAnEndedProgram();
    ASSERT_TRUE(fs::exists(dead + "attachment.bmp"));
    ASSERT_FALSE(NewProgramTempSubfolder().empty());
    EXPECT_FALSE(fs::exists(fs::path(dead).parent_path().parent_path())) << "gone with the first use";
}

// A forked child runs the program's end when it calls exit(); the folder it inherited is its parent's.
TEST_F(ProgramTempFolder, AForkedChildLeavesItsParentsFolder) {
    const std::string mine = NewProgramTempSubfolder();
    ASSERT_FALSE(mine.empty());
    // The closing slash makes the prefix test below compare whole names: a folder .../12/ is not
    // taken for the start of .../123/.
    const std::string parentsFolder = fs::path(mine).parent_path().parent_path().string() + "/";
    std::ofstream(mine + "attachment.bmp") << "BM";
    struct Case {
        const char* Name;
        bool AsksForAFolder;
        bool RemovesItsFolder;
    };
    for (const Case& c : {Case{"exits", false, false}, Case{"asks for a folder and exits", true, false},
                          Case{"removes its folder and exits", true, true}}) {
        SCOPED_TRACE(c.Name);
        const pid_t child = ::fork();
        if (child == 0) {
            // Stays true for the child that asks for no folder, so that case tests just what exit
            // does to the inherited one.
            bool own = true;
            if (c.AsksForAFolder) {
                const std::string folder = NewProgramTempSubfolder();
                own = !folder.empty() && folder.rfind(parentsFolder, 0) != 0;
            }
            if (c.RemovesItsFolder)
                RemoveProgramTempFolder();
            // The exit code carries the verdict back, since a check that failed inside the child
            // would be recorded in the child's copy of the test and lost with it.
            std::exit(own ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's folder is its own";
        EXPECT_TRUE(fs::exists(mine + "attachment.bmp")) << "the parent's folder stays";
    }
    RemoveAbandonedProgramTempFolders();
    EXPECT_TRUE(fs::exists(mine + "attachment.bmp")) << "the parent still holds its folder's lock";
    RemoveProgramTempFolder();
    EXPECT_FALSE(fs::exists(mine)) << "the parent removes it";
}

TEST_F(ProgramTempFolder, ARootOthersCouldEnterIsClosedAndALinkIsRefused) {
    const std::string root = ProgramTempRoot();
    // Drops the closing slash. The symbolic link made further down needs the bare name, and a path
    // ending in a slash would be followed to the link's target.
    const std::string rootName = root.substr(0, root.size() - 1);
    // mkdir's mode is cut down by the umask, so the chmod after it is what really opens the folder
    // to others.
    ASSERT_EQ(::mkdir(rootName.c_str(), 0777), 0);
    ::chmod(rootName.c_str(), 0777);
    EXPECT_FALSE(NewProgramTempSubfolder().empty());
    struct stat info {};
    ASSERT_EQ(::stat(rootName.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
    // The root has to be cleared away here so that its name is free for the link.
    RemoveProgramTempFolder();
    fs::remove_all(rootName);

    fs::create_directory(FFolder + "elsewhere");
    fs::create_directory_symlink(FFolder + "elsewhere", rootName);
    // With a link in the root's place the call answers with an empty name, and the sweep after it
    // must leave the link's target standing.
    EXPECT_EQ(NewProgramTempSubfolder(), "");
    RemoveAbandonedProgramTempFolders();
    EXPECT_TRUE(fs::exists(FFolder + "elsewhere"));
}

} // namespace
