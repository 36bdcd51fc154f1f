// What another Windows program does to the calculator's files, for the tests
// under Wine:
//   winholder hold FILE   keeps FILE open, shared for reading only, as a
//                         running program keeps its exe and DLLs
//   winholder pipe NAME   makes the pipe \\.\pipe\NAME without a buffer,
//                         takes its writer, and never reads
// It prints "listo" once it holds what it was asked to, then waits to be
// killed.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 3)
        return 2;
    const std::wstring what = argv[1];
    HANDLE held = INVALID_HANDLE_VALUE;
    if (what == L"hold") {
        held = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    } else if (what == L"pipe") {
        const std::wstring name = std::wstring(L"\\\\.\\pipe\\") + argv[2];
        held = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0,
                                0, 0, nullptr);
    }
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "winholder: error %lu\n", GetLastError());
        return 1;
    }
    std::puts("listo");
    std::fflush(stdout);
    if (what == L"pipe")
        ConnectNamedPipe(held, nullptr);
    Sleep(INFINITE);
    return 0;
}
