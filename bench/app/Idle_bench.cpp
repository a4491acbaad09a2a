// The program idle after menus and toolbars were used: idle_probe on a fresh Xvfb (started here through
// xvfb-run) opens the main window, the live window with its camera closed and a chart window, has a
// user drop the File menu and leave a toolbar button fast, and then counts over ten seconds how often
// the GUI thread wakes up. Counters per second: "wakeups" (goal: at most 5), the status bar clock's
// "clock_wakeups" counted apart, and "context_switches", the GUI thread's voluntary context switches
// (every wait and every round trip to the X server, the clock's included).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

extern "C" char** environ;

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

void BM_IdleAfterMenusAndToolbars(benchmark::State& state) {
    if (!OnPath("xvfb-run")) {
        state.SkipWithError("xvfb-run is missing: it starts the X server this benchmark needs");
        return;
    }
    char name[] = "/tmp/lumetra-idle-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) {
        state.SkipWithError("no temporary file for the probe's figures");
        return;
    }
    close(fd);
    double wakeups = 0, clock = 0, switches = 0;
    bool measured = false;
    for (auto _ : state) {
        char* args[] = {const_cast<char*>("xvfb-run"),
                        const_cast<char*>("-a"),
                        const_cast<char*>("-s"),
                        const_cast<char*>("-screen 0 1920x1080x24"),
                        const_cast<char*>(IDLE_PROBE),
                        name,
                        nullptr};
        pid_t pid = 0;
        int status = 0;
        if (posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, args, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            break;
        std::ifstream figures(name);
        measured = static_cast<bool>(figures >> wakeups >> clock >> switches);
    }
    unlink(name);
    if (!measured) {
        state.SkipWithError("idle_probe did not run to its figures (see its error stream)");
        return;
    }
    state.counters["wakeups"] = wakeups;
    state.counters["clock_wakeups"] = clock;
    state.counters["context_switches"] = switches;
}
BENCHMARK(BM_IdleAfterMenusAndToolbars)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
