// Whole-file writes for the result, settings and history files.
#pragma once

#include <QByteArray>
#include <QString>

// The outcome of a file write: success, or the failure's text as the system
// words it.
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
//   it is named "<name>.calc-tmp-XXXXXX"; leftovers of killed saves of the
//   same file are removed.
// - Where the folder takes no new file but the file itself is writable, the
//   file is written in place.
// - A FIFO, a device or another special file is opened and written, never
//   replaced.
// On any failure (no such folder, a directory in the way, a full disk, a
// failed sync) a replaced file stays as it was.
TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes);

// File names as the system spells them. On Unix a name is a string of bytes:
// bytes that are not UTF-8 travel inside a QString as the lone surrogates
// U+DC80..U+DCFF, so that a path given on the command line reaches the file
// system unchanged.
QString DecodeNativePath(const QByteArray& bytes);
QByteArray EncodeNativePath(const QString& path);
