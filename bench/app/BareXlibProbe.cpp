// bare_xlib_probe: the start-up benchmark's yardstick as a process of its own: the bare Xlib client, then
// the monotonic clock (nanoseconds, 8 bytes) written to the file descriptor given as its argument.
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

void BareXlibClient();

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    BareXlibClient();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t ns = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return write(std::atoi(argv[1]), &ns, sizeof ns) == sizeof ns ? 0 : 3;
}
