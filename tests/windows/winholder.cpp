// Another Windows program holding one of the calculator's files, for the
// tests under Wine: `winholder FILE` keeps FILE open, shared for reading
// only, as a running program keeps its exe and DLLs. It prints "listo" once
// it holds it, then waits to be killed.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2)
        return 2;
    const HANDLE held = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "winholder: error %lu\n", GetLastError());
        return 1;
    }
    std::puts("listo");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
