// Which vector instructions the processor offers, for code that picks its widest way at run time (the
// code for the wider ways is built with a target attribute of its own, so the program still runs on any
// x86-64 processor, and on others the answers are all no).
#pragma once

namespace plat {

#if defined(__x86_64__) || defined(__i386__)
inline bool CpuHasAvx() {
    return __builtin_cpu_supports("avx");
}
inline bool CpuHasAvx2() {
    return __builtin_cpu_supports("avx2");
}
inline bool CpuHasAvx512() {
    return __builtin_cpu_supports("avx512f");
}
#else
inline bool CpuHasAvx() {
    return false;
}
inline bool CpuHasAvx2() {
    return false;
}
inline bool CpuHasAvx512() {
    return false;
}
#endif

} // namespace plat
