// The Windows file writer behind SaveWholeFile and SavePrivateFile there
// (savefile_win.cpp). Built on Windows only.
#pragma once

#include "saveresult.h"

#include <QByteArray>
#include <QString>

// The form of a path that Win32 calls take at any length: made absolute the
// Windows way (drive-relative paths, "..", "/" and trailing dots or blanks
// included), then "\\?\C:\…" or "\\?\UNC\server\share\…". A path already in
// "\\?\" form stays as it is; a device (NUL, CON, COM1, "\\.\pipe\…") stays a
// "\\.\" path. Empty when the path is empty or the system refuses it.
QString WindowsLongPath(const QString& path);

// What a save may do on the way to the file.
enum class TWinFolders {
    MustExist, // the result and history files
    Create     // the settings: missing folders are made
};

// Writes bytes as the whole content of the file at path.
// - A regular file (or a new one) is replaced at once: the bytes go to a
//   temporary ".calc-tmp-XXXXXX" in the same folder, are flushed to the disk
//   (FlushFileBuffers), and the temporary is moved over the file
//   (MoveFileExW, replacing, write-through). It takes the old file's
//   attributes (hidden, system, archive) but, as any new file, the folder's
//   permissions. On any failure the temporary goes and the file stays as it
//   was. Temporaries left by killed saves in that folder are removed, except
//   ones that a running save still holds open.
// - A file that another program holds open without letting it be replaced,
//   or locks, is tried again for a moment; if it is still held, the save fails
//   and the file stays as it was.
// - A read-only file, or one the user may not write, is left alone.
// - Where the folder takes no new file (or the old one may not be replaced)
//   but the file itself is writable, it is written in place: opened, locked,
//   cut, written and flushed.
// - A device (NUL, COM1, a named pipe) is opened and written, never replaced.
// - A link to a file is followed: the file it names is replaced.
// Failures are told in Spanish (WindowsErrorText).
TSaveResult SaveWholeFileWindows(const QString& path, const QByteArray& bytes,
                                 TWinFolders folders = TWinFolders::MustExist);

// The cause of a failed Windows file operation (a GetLastError() value) in
// Spanish, whatever the system's language; a value without a text of its own
// gets the system's message.
QString WindowsErrorText(unsigned long error);

// ERROR_DIRECTORY_NOT_SUPPORTED, missing from MinGW's headers: the error told
// when a folder stands where the file should be.
constexpr unsigned long WinErrorFolderInTheWay = 336;
