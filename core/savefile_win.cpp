// The Windows side of the public writer: the work is SaveWholeFileWindows's.
#include "savefile.h"
#include "winfilewriter.h"

#include <qt_windows.h>

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    return SaveWholeFileWindows(path, bytes);
}

// Made like any other file: the folder's permissions decide who reads it.
TSaveResult SavePrivateFile(const QString& path, const QByteArray& bytes) {
    return SaveWholeFileWindows(path, bytes, TWinFolders::Create);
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
