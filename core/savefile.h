// Whole-file writes for the result, settings and history files. One writer
// per system: savefile_unix.cpp, or savefile_win.cpp over winfilewriter.cpp.
#pragma once

#include "saveresult.h"

#include <QByteArray>
#include <QString>
#include <utility>

// Writes bytes as the whole content of the file at path: a regular file is
// replaced at once, so a reader, a kill or a full disk sees either the old
// content or the new; a FIFO or a device is written, never replaced; on any
// failure a replaced file stays as it was. What it follows, writes in place
// or refuses, on each system, is in docs/robustness.md ("The file writer").
TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes);

// SaveWholeFile for a file that is the user's alone, such as the settings: a
// new file is made 0600 and missing folders 0700, whatever the umask. Root
// makes and writes nothing in a folder of another user (a HOME that is not
// its own): it reads the file there, and saves nothing. On Windows missing
// folders are made too, and the file and folders get the permissions of the
// folder they are made in.
TSaveResult SavePrivateFile(const QString& path, const QByteArray& bytes);

// Adds lines, each ended by "\n", at the end of a private file in one write
// (O_APPEND; FILE_APPEND_DATA on Windows), so that a kill loses at most the
// lines of this write and another program's appends are never overwritten.
// A last line that a killed write left without its "\n" is cut off first,
// so that the new lines do not run on from it. The file is never replaced:
// where it is missing, it is made as SavePrivateFile makes it.
TSaveResult AppendPrivateLines(const QString& path, const QByteArray& lines);

// An exclusive lock for a read, merge and replace of a private file (the
// settings) that another copy of the program may run at the same time: the
// lock file is path + ".lock", beside it, made where SavePrivateFile would
// make path and nowhere else. The constructor waits for the lock as long as
// a save waits for a locked file (10 s); the destructor releases it.
class TPrivateFileLock {
public:
    enum TState {
        Held,        // this object holds the lock
        Unavailable, // no lock file can be made or opened there: go on unlocked
        Busy         // another program held it for the whole wait
    };

    explicit TPrivateFileLock(const QString& path);
    ~TPrivateFileLock();
    TPrivateFileLock(const TPrivateFileLock&) = delete;
    TPrivateFileLock& operator=(const TPrivateFileLock&) = delete;

    TState State() const { return FState; }

private:
    TState FState = Unavailable;
    // Unix: the lock file's descriptor or -1; Windows: its HANDLE or null.
    int FFd = -1;
    void* FHandle = nullptr;
};

// A file that SaveWholeFile writes later, whose folder is found once, now. On
// Unix the folder is opened here and the save goes into that very folder,
// even if another one has taken its name meanwhile; a folder missing now
// makes the save fail. On Windows the folder is held open here, without
// leave to delete it, until the target goes: meanwhile nobody can rename or
// remove it, so no other folder can take its name.
class TSaveTarget {
public:
    TSaveTarget() = default;
    explicit TSaveTarget(const QString& path);
    ~TSaveTarget();
    TSaveTarget(TSaveTarget&& other) noexcept { *this = std::move(other); }
    TSaveTarget& operator=(TSaveTarget&& other) noexcept {
        std::swap(FPath, other.FPath);
        std::swap(FFolder, other.FFolder);
        std::swap(FName, other.FName);
        std::swap(FError, other.FError);
        std::swap(FHeldFolder, other.FHeldFolder);
        return *this;
    }
    TSaveTarget(const TSaveTarget&) = delete;
    TSaveTarget& operator=(const TSaveTarget&) = delete;

    TSaveResult Save(const QByteArray& bytes) const;

private:
    QString FPath;
    // The open folder and the last part of the path in it; -1: the path is
    // looked up at the save, unless FError says why the folder was not found.
    int FFolder = -1;
    QByteArray FName;
    QString FError;
    // Windows: the folder's handle (a HANDLE), or null.
    void* FHeldFolder = nullptr;
};
