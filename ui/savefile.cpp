#include "savefile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#include <QSaveFile>
#endif

TSaveResult TSaveResult::Failure(const QString& error) {
    TSaveResult result;
    result.FOk = false;
    result.FError = error.isEmpty() ? QStringLiteral("error desconocido") : error;
    return result;
}

#ifdef Q_OS_UNIX
namespace {

// Bytes that may start a well-formed UTF-8 sequence, and its length; 0 when
// the bytes at p are not one.
qsizetype Utf8SequenceLength(const QByteArray& b, qsizetype p) {
    const auto at = [&](qsizetype i) { return i < b.size() ? quint8(b[i]) : quint8(0); };
    const quint8 c = at(p);
    const auto cont = [&](qsizetype i) { return (at(i) & 0xC0) == 0x80; };
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(p + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const quint8 c1 = at(p + 1);
        // No overlong forms, no encoded surrogates.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
            return 0;
        return cont(p + 1) && cont(p + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const quint8 c1 = at(p + 1);
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
            return 0;
        return cont(p + 1) && cont(p + 2) && cont(p + 3) ? 4 : 0;
    }
    return 0;
}

} // namespace
#endif

QString DecodeNativePath(const QByteArray& bytes) {
#ifdef Q_OS_UNIX
    QString out;
    out.reserve(bytes.size());
    qsizetype p = 0;
    while (p < bytes.size()) {
        qsizetype q = p;
        qsizetype n = 0;
        while (q < bytes.size() && (n = Utf8SequenceLength(bytes, q)) > 0)
            q += n;
        out += QString::fromUtf8(bytes.constData() + p, q - p);
        if (q < bytes.size()) {
            out += QChar(char16_t(0xDC00 + quint8(bytes[q])));
            ++q;
        }
        p = q;
    }
    return out;
#else
    return QFile::decodeName(bytes);
#endif
}

QByteArray EncodeNativePath(const QString& path) {
#ifdef Q_OS_UNIX
    QByteArray out;
    out.reserve(path.size());
    qsizetype from = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        const bool paired = i > 0 && QChar::isHighSurrogate(path[i - 1].unicode());
        if (c >= 0xDC80 && c <= 0xDCFF && !paired) {
            out += QStringView(path).sliced(from, i - from).toUtf8();
            out += char(c - 0xDC00);
            from = i + 1;
        }
    }
    out += QStringView(path).sliced(from).toUtf8();
    return out;
#else
    return QFile::encodeName(path);
#endif
}

#ifdef Q_OS_UNIX

namespace {

const char TempInfix[] = ".calc-tmp-";

TSaveResult Failed(int error) {
    return TSaveResult::Failure(qt_error_string(error));
}

bool WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(left, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// Writes the file that is there, without replacing it: special files, and
// regular files in folders that take no new file.
TSaveResult WriteInPlace(const QByteArray& path, const QByteArray& bytes) {
    // No O_CREAT: only a file that exists is written this way. A FIFO
    // blocks here until the caller opens it for reading, as FIFOs do.
    int fd;
    do
        fd = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Failed(errno);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int error = 0;
    if (!WriteAll(fd, bytes))
        error = errno;
    // Pipes, terminals and devices have nothing to sync.
    else if (regular && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error ? Failed(error) : TSaveResult::Success();
}

// Temporaries of earlier saves of this file that were killed before the
// rename. One that a running save still holds is locked and stays.
void RemoveLeftovers(const QByteArray& folder, const QByteArray& name) {
    const QByteArray prefix = name + TempInfix;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (entryName.size() != prefix.size() + 6 || !entryName.startsWith(prefix))
            continue;
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

enum class TReplace { Done, Failed, InPlace };

// Writes a temporary beside target, syncs it and renames it over target.
// InPlace: the folder takes no new file, or the new file could not be given
// the old one's owner; the caller may write the file itself instead.
TReplace ReplaceAtomically(const QByteArray& target, const struct stat* old,
                           const QByteArray& bytes, int& error) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : target.left(std::max<qsizetype>(slash, 1));
    const QByteArray name = slash < 0 ? target : target.mid(slash + 1);
    RemoveLeftovers(folder, name);

    QByteArray temp = folder + '/' + name + TempInfix + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = errno;
        return (error == EACCES || error == EPERM || error == EROFS) ? TReplace::InPlace
                                                                     : TReplace::Failed;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Held until the rename: a concurrent save does not take it for a leftover.
    ::flock(fd, LOCK_EX);

    TReplace outcome = TReplace::Failed;
    error = 0;
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
        ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        error = errno;
        outcome = TReplace::InPlace;
    } else if (::fchmod(fd, old ? (old->st_mode & 07777) : NewFileMode()) != 0 ||
               !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        // A failed sync means the data may never reach the disk: the old
        // file must stay.
        error = errno;
    } else if (::rename(temp.constData(), target.constData()) != 0) {
        error = errno;
        // A sticky folder lets only the owner replace the file.
        if (old && (error == EPERM || error == EACCES))
            outcome = TReplace::InPlace;
    } else {
        outcome = TReplace::Done;
    }
    if (outcome != TReplace::Done)
        ::unlink(temp.constData());
    ::close(fd);
    if (outcome == TReplace::Done) {
        // The new name's entry on disk; the file is in place either way.
        const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            ::fsync(dirFd);
            ::close(dirFd);
        }
    }
    return outcome;
}

} // namespace

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        return Failed(ENOENT);
    const QByteArray native = EncodeNativePath(path);
    struct stat st {};
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return Failed(EISDIR);
    // Special files, and the names under /dev and /proc that stand for a
    // process's own descriptors (/dev/stdout), are written, never replaced.
    if (exists && (!S_ISREG(st.st_mode) || native.startsWith("/dev/std") ||
                   native.startsWith("/dev/fd/") || native.startsWith("/proc/")))
        return WriteInPlace(native, bytes);

    // A link is followed: the file it names is replaced, the link stays.
    QByteArray target = native;
    if (exists) {
        if (char* real = ::realpath(native.constData(), nullptr)) {
            target = real;
            ::free(real);
        }
    }
    int error = 0;
    switch (ReplaceAtomically(target, exists ? &st : nullptr, bytes, error)) {
    case TReplace::Done:
        return TSaveResult::Success();
    case TReplace::InPlace:
        if (exists)
            return WriteInPlace(target, bytes);
        break;
    case TReplace::Failed:
        break;
    }
    return Failed(error);
}

#else

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            file.write(bytes) != bytes.size())
            return TSaveResult::Failure(file.errorString());
        return TSaveResult::Success();
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // Unbuffered: a failed write (full disk) must show here, not be lost in a
    // flush inside commit() that would swap a truncated file in.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return TSaveResult::Failure(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return TSaveResult::Failure(error);
    }
    if (!file.commit())
        return TSaveResult::Failure(file.errorString());
    return TSaveResult::Success();
}

#endif
