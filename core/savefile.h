// Whole-file writes for the result, settings and history files.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

// The outcome of a file write: success, or the failure's cause in Spanish.
class [[nodiscard]] TSaveResult {
public:
    static TSaveResult Success() { return TSaveResult(); }
    static TSaveResult Failure(const QString& error);

    bool Ok() const { return FOk; }
    explicit operator bool() const { return FOk; }
    // Empty on success, never empty on failure.
    const QString& Error() const { return FError; }

private:
    bool FOk = true;
    QString FError;
};

// Writes bytes as the whole content of the file at path.
// - A regular file (or a new one) is replaced at once: a reader, a kill or a
//   full disk sees either the old content or the new, never half of it. A
//   replaced file keeps its owner, group and mode. The temporary file beside
//   it is named ".calc-tmp-XXXXXX", so it fits wherever the name itself fits;
//   this user's leftovers of killed saves in that folder are removed.
// - Where the folder takes no new file but the file itself is writable, the
//   file is written in place, under an exclusive lock, and cut to the new
//   length.
// - A FIFO, a device or another special file is opened and written, never
//   replaced.
// - A link is followed, unless someone else owns it and others can write its
//   folder. In a sticky folder that others can write (a shared spool such as
//   /tmp), neither a link nor a file of another user is written or followed.
// On any failure (no such folder, a directory in the way, a full disk, a
// failed sync, another user's file) a replaced file stays as it was.
//
// On Unix the path is followed one part at a time, and the link rule holds
// for every link on the way, folders included: where someone other than the
// user and root can change a folder, only the user's own links in it are
// followed. A new file gets 0644 less the umask, always readable and writable
// by its owner. A regular file the user may not write (for root: one without
// any write permission) is left alone. A replaced file keeps its group where
// the user may give it that group, and otherwise takes the user's own. The
// in-place write cuts the file first and holds SIGTERM, SIGINT and SIGHUP
// back until it is synced, so a stopped write leaves it empty or whole. A
// FIFO without a reader fails at once, and a reader that goes away makes the
// write fail (EPIPE) without ending the program.
//
// On Windows the path may be of any length, a file that another program holds
// open is waited for a moment, and the rules for links and shared folders are
// the system's own: see SaveWholeFileWindows.
TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes);

// SaveWholeFile for a file that is the user's alone, such as the settings: a
// new file is made 0600 and missing folders 0700, whatever the umask. Root
// makes and writes nothing in a folder of another user (a HOME that is not
// its own): it reads the file there, and saves nothing. On Windows missing
// folders are made too, and the file and folders get the permissions of the
// folder they are made in.
TSaveResult SavePrivateFile(const QString& path, const QByteArray& bytes);

// A file that SaveWholeFile writes later, whose folder is found once, now. On
// Unix the folder is opened here and the save goes into that very folder,
// even if another one has taken its name meanwhile; a folder missing now
// makes the save fail. On Windows the folder is held open here, without
// leave to delete it, until the target goes: meanwhile nobody can rename or
// remove it, so no other folder can take its name. Elsewhere the path is
// looked up at the save.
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

// The writer SaveWholeFile uses on systems that are neither Unix nor
// Windows: Qt's QSaveFile, and a locked in-place write where no temporary
// file can be made beside the file. Built everywhere so that it is tested on
// the same cases.
TSaveResult SaveWholeFilePortable(const QString& path, const QByteArray& bytes);

// The cause of a failed file operation (an errno value) in Spanish, whatever
// the locale; a value without a text of its own gets the system's.
QString FileErrorText(int error);
