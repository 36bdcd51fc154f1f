// The Windows side of the public writer: the work is SaveWholeFileWindows's.
#include "savefile.h"
#include "winfilewriter.h"

#include <qt_windows.h>

#include <algorithm>

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    return SaveWholeFileWindows(path, bytes);
}

// Made like any other file: the folder's permissions decide who reads it.
TSaveResult SavePrivateFile(const QString& path, const QByteArray& bytes) {
    return SaveWholeFileWindows(path, bytes, TWinFolders::Create);
}

namespace {

// A handle that closes itself.
struct TOwnHandle {
    HANDLE H = INVALID_HANDLE_VALUE;
    ~TOwnHandle() {
        if (H != INVALID_HANDLE_VALUE)
            CloseHandle(H);
    }
};

bool ReadAt(HANDLE file, qint64 offset, char* into, DWORD size) {
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD read = 0;
    return ReadFile(file, into, size, &read, &at) && read == size;
}

// Where a last line that a killed write left without its end begins: just
// after the last "\n"; size when the file ends with one. -1 on failure.
qint64 TornTailStart(HANDLE file, qint64 size) {
    char chunk[4096];
    if (size == 0)
        return 0;
    if (!ReadAt(file, size - 1, chunk, 1))
        return -1;
    if (chunk[0] == '\n')
        return size;
    for (qint64 end = size; end > 0;) {
        const qint64 from = std::max<qint64>(0, end - qint64(sizeof chunk));
        if (!ReadAt(file, from, chunk, DWORD(end - from)))
            return -1;
        for (qint64 i = end - from; i-- > 0;)
            if (chunk[i] == '\n')
                return from + i + 1;
        end = from;
    }
    return 0;
}

} // namespace

TSaveResult AppendPrivateLines(const QString& path, const QByteArray& lines) {
    const QString longPath = WindowsLongPath(path);
    if (longPath.isEmpty())
        return TSaveResult::Failure(WindowsErrorText(ERROR_PATH_NOT_FOUND));
    const auto* name = reinterpret_cast<LPCWSTR>(longPath.utf16());
    // Append rights without write rights: every write lands at the end,
    // whoever else appends meanwhile.
    TOwnHandle file{CreateFileW(name, FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.H == INVALID_HANDLE_VALUE)
        return TSaveResult::Failure(WindowsErrorText(GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.H, &size))
        return TSaveResult::Failure(WindowsErrorText(GetLastError()));
    const qint64 keep = TornTailStart(file.H, size.QuadPart);
    if (keep < 0)
        return TSaveResult::Failure(WindowsErrorText(GetLastError()));
    if (keep < size.QuadPart) {
        // Cutting takes write rights, which the append handle lacks.
        TOwnHandle cut{CreateFileW(name, GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
        LARGE_INTEGER at{};
        at.QuadPart = keep;
        if (cut.H == INVALID_HANDLE_VALUE || !SetFilePointerEx(cut.H, at, nullptr, FILE_BEGIN) ||
            !SetEndOfFile(cut.H))
            return TSaveResult::Failure(WindowsErrorText(GetLastError()));
    }
    DWORD written = 0;
    if (!WriteFile(file.H, lines.constData(), DWORD(lines.size()), &written, nullptr) ||
        written != DWORD(lines.size()))
        return TSaveResult::Failure(WindowsErrorText(GetLastError()));
    return TSaveResult::Success();
}

TPrivateFileLock::TPrivateFileLock(const QString& path) {
    const QString lockPath = WindowsLongPath(path + QStringLiteral(".lock"));
    if (lockPath.isEmpty())
        return;
    const HANDLE file =
        CreateFileW(reinterpret_cast<LPCWSTR>(lockPath.utf16()), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // As long as a save waits for a file that another program holds.
    for (int waited = 0;; waited += 20) {
        OVERLAPPED whole{};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &whole)) {
            FHandle = file;
            FState = Held;
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION || waited >= 10000) {
            FState = error == ERROR_LOCK_VIOLATION ? Busy : Unavailable;
            CloseHandle(file);
            return;
        }
        Sleep(20);
    }
}

TPrivateFileLock::~TPrivateFileLock() {
    // Closing the handle releases the lock.
    if (FHandle)
        CloseHandle(HANDLE(FHandle));
}

// The path is made absolute from the current folder of now, and its folder
// held open (shared for reading and writing, not for deleting) so that it
// cannot be renamed or removed before the save.
TSaveTarget::TSaveTarget(const QString& path) : FPath(WindowsLongPath(path)) {
    if (FPath.isEmpty()) {
        FPath = path;
        return;
    }
    // Devices ("\\.\...") have no folder to hold.
    const qsizetype slash = FPath.lastIndexOf(u'\\');
    if (!FPath.startsWith(QStringLiteral("\\\\?\\")) || slash < 0)
        return;
    QString folder = FPath.left(slash);
    if (folder.endsWith(u':'))
        folder += u'\\'; // a drive's root
    const HANDLE held = CreateFileW(reinterpret_cast<LPCWSTR>(folder.utf16()), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        FError = WindowsErrorText(GetLastError());
    else
        FHeldFolder = held;
}

TSaveTarget::~TSaveTarget() {
    if (FHeldFolder)
        CloseHandle(HANDLE(FHeldFolder));
}

TSaveResult TSaveTarget::Save(const QByteArray& bytes) const {
    if (!FError.isEmpty())
        return TSaveResult::Failure(FError);
    return SaveWholeFile(FPath, bytes);
}
