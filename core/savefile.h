// Whole-file writes for the result, settings and history files.
#pragma once

#include <QByteArray>
#include <QString>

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
TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes);

// The writer SaveWholeFile uses on Windows: Qt's QSaveFile, and a locked
// in-place write where no temporary file can be made beside the file. Built
// everywhere so that it is tested on the same cases.
TSaveResult SaveWholeFilePortable(const QString& path, const QByteArray& bytes);

// The cause of a failed file operation (an errno value) in Spanish, whatever
// the locale; a value without a text of its own gets the system's.
QString FileErrorText(int error);
