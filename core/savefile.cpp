#include "savefile.h"
#include "nativepath.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
#include <QRandomGenerator>
#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <utility>
#endif

TSaveResult TSaveResult::Failure(const QString& error) {
    TSaveResult result;
    result.FOk = false;
    result.FError = error.isEmpty() ? QStringLiteral("Error desconocido") : error;
    return result;
}

QString FileErrorText(int error) {
    struct TText {
        int Error;
        const char* Text;
    };
    // The failures a file write can meet; the window's texts carry no accents.
    static const TText texts[] = {
        {EACCES, "Permiso denegado"},
        {EPERM, "Operacion no permitida"},
        {EROFS, "Sistema de archivos de solo lectura"},
        {ENAMETOOLONG, "Nombre de archivo demasiado largo"},
        {ENOSPC, "No queda espacio en el disco"},
#ifdef EDQUOT
        {EDQUOT, "Cuota de disco superada"},
#endif
        {EISDIR, "Es una carpeta"},
        {ENOTDIR, "Una parte de la ruta no es una carpeta"},
        {ENOENT, "No existe el archivo o la carpeta"},
        {EEXIST, "El archivo ya existe"},
        {EIO, "Error de entrada/salida"},
        {ELOOP, "Demasiados niveles de enlaces simbolicos"},
        {EFBIG, "Archivo demasiado grande"},
        {EMFILE, "Demasiados archivos abiertos"},
        {ENFILE, "Demasiados archivos abiertos en el sistema"},
        {EBUSY, "Dispositivo o recurso ocupado"},
#ifdef ETXTBSY
        {ETXTBSY, "Archivo de texto ocupado"},
#endif
        {EPIPE, "Tuberia rota"},
        {ENXIO, "No existe el dispositivo o la direccion"},
        {ENODEV, "No existe el dispositivo"},
        {EINVAL, "Argumento no valido"},
        {ENOMEM, "No hay memoria suficiente"},
        {EXDEV, "Enlace entre dispositivos no valido"},
#ifdef ESTALE
        {ESTALE, "Referencia de archivo caducada"},
#endif
        {EAGAIN, "Recurso no disponible temporalmente"},
    };
    for (const TText& t : texts)
        if (t.Error == error)
            return QString::fromLatin1(t.Text);
    return qt_error_string(error);
}

namespace {

const QString LockedText = QStringLiteral("Otro programa tiene el archivo bloqueado");

TSaveResult Failed(int error) {
    return TSaveResult::Failure(FileErrorText(error));
}

// Waits for an exclusive lock on the whole open file. False when another
// program holds it for longer than any save takes; true also where the file
// system has no locks, so the write goes ahead unlocked.
bool LockWholeFile(int fd) {
    const QDeadlineTimer deadline(10000);
    for (;;) {
#ifdef Q_OS_WIN
        OVERLAPPED whole{};
        if (LockFileEx(HANDLE(_get_osfhandle(fd)),
                       LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                       &whole))
            return true;
        if (GetLastError() != ERROR_LOCK_VIOLATION)
            return true;
#else
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
#endif
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

// Writes an existing file where it is: lock, write, cut to the new length.
TSaveResult WriteInPlacePortable(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // No truncation on opening: a concurrent writer may still hold the lock.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return TSaveResult::Failure(file.errorString());
    if (!LockWholeFile(file.handle()))
        return TSaveResult::Failure(LockedText);
    if (file.write(bytes) != bytes.size() || !file.resize(bytes.size()))
        return TSaveResult::Failure(file.errorString());
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(HANDLE(_get_osfhandle(file.handle()))))
        return TSaveResult::Failure(qt_error_string(int(GetLastError())));
#else
    if (::fsync(file.handle()) != 0)
        return Failed(errno);
#endif
    return TSaveResult::Success();
}

} // namespace

TSaveResult SaveWholeFilePortable(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (info.isDir())
        return Failed(EISDIR);
    if (info.exists() && !info.isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
            file.write(bytes) != bytes.size())
            return TSaveResult::Failure(file.errorString());
        return TSaveResult::Success();
    }
    QSaveFile file(path);
    // Qt's own fallback writes in place unlocked, and only where the folder
    // denies access: a name too long for the temporary needs it too.
    file.setDirectWriteFallback(false);
    // Unbuffered: a failed write (full disk) must show here, not be lost in a
    // flush inside commit() that would swap a truncated file in.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (info.isFile())
            return WriteInPlacePortable(path, bytes);
        // A new file has no old content to keep: written directly.
        QFile direct(path);
        if (!direct.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return TSaveResult::Failure(file.errorString());
        if (direct.write(bytes) != bytes.size()) {
            const QString error = direct.errorString();
            direct.remove();
            return TSaveResult::Failure(error);
        }
        return TSaveResult::Success();
    }
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return TSaveResult::Failure(error);
    }
    if (!file.commit()) {
        // Written and synced, but the temporary could not take the name (on
        // Linux Qt names it only here, "<name>.XXXXXX", too long beside a
        // long name). The file is as it was: write it in place.
        if (file.error() != QFileDevice::WriteError && info.isFile())
            return WriteInPlacePortable(path, bytes);
        return TSaveResult::Failure(file.errorString());
    }
    return TSaveResult::Success();
}

#ifdef Q_OS_UNIX

namespace {

// Temporaries are named by this prefix and six random characters, in the
// folder of the file they replace.
const char TempPrefix[] = ".calc-tmp-";
constexpr qsizetype TempRandomLength = 6;
// Earlier versions named them "<name>.calc-tmp-XXXXXX".

const QString ForeignFileText =
    QStringLiteral("El archivo es de otro usuario en una carpeta compartida");
const QString ForeignLinkText =
    QStringLiteral("El enlace es de otro usuario en una carpeta que otros pueden modificar");

// A file descriptor that closes itself.
class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    TFd(TFd&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
    TFd& operator=(TFd&& other) noexcept {
        std::swap(FFd, other.FFd);
        return *this;
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() {
        if (FFd >= 0)
            ::close(FFd);
    }
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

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

// Others than this user can add, remove or rename entries in the folder.
bool OthersMayWrite(const struct stat& folder) {
    return folder.st_uid != ::geteuid() || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Why the entry must be neither written nor followed, if it must not. In a
// shared sticky folder anyone may have put any name there beforehand, so
// only the user's own entries count. Elsewhere a link that someone else owns
// and can change may lead anywhere, even to a file only root may write.
std::optional<QString> Refusal(const struct stat& folder, const struct stat& entry) {
    if (entry.st_uid == ::geteuid())
        return std::nullopt;
    if ((folder.st_mode & S_ISVTX) && (folder.st_mode & (S_IWGRP | S_IWOTH)))
        return ForeignFileText;
    if (S_ISLNK(entry.st_mode) && entry.st_uid != 0 && OthersMayWrite(folder))
        return ForeignLinkText;
    return std::nullopt;
}

int OpenFolder(int base, const QByteArray& folder) {
    int fd = ::openat(base, folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    // A folder that may be written but not listed.
    if (fd < 0 && errno == EACCES)
        fd = ::openat(base, folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    return fd;
}

// The entry a save writes: a name in an open folder, reached by following
// the links on the way. Working inside the folder keeps every call within
// the system's limits for any path the system accepts at all.
struct TDestination {
    TFd Folder;
    struct stat FolderStat {};
    QByteArray Name;
    bool Exists = false;
    struct stat Stat {};
};

TSaveResult Resolve(const QByteArray& path, TDestination& out) {
    QByteArray next = path;
    TFd base;
    for (int hops = 0;; ++hops) {
        const qsizetype slash = next.lastIndexOf('/');
        const QByteArray folder = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : next.left(slash);
        out.Name = next.mid(slash + 1);
        // A link's relative target counts from the link's own folder.
        TFd folderFd(OpenFolder(base.Get() >= 0 ? base.Get() : AT_FDCWD, folder));
        if (folderFd.Get() < 0 || ::fstat(folderFd.Get(), &out.FolderStat) != 0)
            return Failed(errno);
        if (out.Name.isEmpty())
            return Failed(EISDIR);
        if (::fstatat(folderFd.Get(), out.Name.constData(), &out.Stat, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return Failed(errno);
            out.Exists = false;
            out.Folder = std::move(folderFd);
            return TSaveResult::Success();
        }
        if (const std::optional<QString> refusal = Refusal(out.FolderStat, out.Stat))
            return TSaveResult::Failure(*refusal);
        if (!S_ISLNK(out.Stat.st_mode)) {
            out.Exists = true;
            out.Folder = std::move(folderFd);
            return TSaveResult::Success();
        }
        if (hops == 40)
            return Failed(ELOOP);
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlinkat(folderFd.Get(), out.Name.constData(), target.data(),
                                       size_t(target.size()));
        if (n < 0)
            return Failed(errno);
        if (n >= target.size())
            return Failed(ENAMETOOLONG);
        target.truncate(n);
        next = target;
        base = std::move(folderFd);
    }
}

// Writes the file that is there, without replacing it: special files, and
// regular files in folders that take no new file. A regular file is locked
// for the write and cut to the new length, so that two writers never mix.
TSaveResult WriteInPlace(int folder, const QByteArray& name, const QByteArray& bytes,
                         const struct stat* folderStat) {
    // No O_CREAT: only a file that exists is written this way. No O_TRUNC:
    // another writer may hold the lock. A FIFO blocks here until the caller
    // opens it for reading, as FIFOs do.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (folderStat ? O_NOFOLLOW : 0);
    int fd;
    do
        fd = ::openat(folder, name.constData(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Failed(errno);
    TFd file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Failed(errno);
    // The name may have been swapped for another file since it was looked at.
    if (folderStat)
        if (const std::optional<QString> refusal = Refusal(*folderStat, st))
            return TSaveResult::Failure(*refusal);
    const bool regular = S_ISREG(st.st_mode);
    if (regular && !LockWholeFile(fd))
        return TSaveResult::Failure(LockedText);
    if (!WriteAll(fd, bytes))
        return Failed(errno);
    // Pipes, terminals and devices have no length and nothing to sync.
    if (regular && (::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0))
        return Failed(errno);
    if (::close(file.Release()) != 0 && errno != EINTR)
        return Failed(errno);
    return TSaveResult::Success();
}

bool IsTempName(QByteArrayView entry, const QByteArray& ownPrefix) {
    const qsizetype shortLength = qsizetype(sizeof(TempPrefix) - 1) + TempRandomLength;
    return (entry.size() == shortLength && entry.startsWith(TempPrefix)) ||
           (entry.size() == ownPrefix.size() + TempRandomLength && entry.startsWith(ownPrefix));
}

// This user's temporaries of earlier saves that were killed before the
// rename. One that a running save still holds is locked and stays.
void RemoveLeftovers(int folder, const QByteArray& name) {
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    const QByteArray ownPrefix = name + TempPrefix;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempName(QByteArrayView(entry->d_name), ownPrefix))
            continue;
        const TFd fd(::openat(folder, entry->d_name,
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat st {};
        if (fd.Get() >= 0 && ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new temporary in the folder, locked until the rename so that a
// concurrent save does not take it for a leftover. -1 with errno on failure.
int CreateTemp(int folder, QByteArray& name) {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TempPrefix;
        for (qsizetype i = 0; i < TempRandomLength; ++i)
            name += chars[QRandomGenerator::global()->bounded(int(sizeof(chars) - 1))];
        TFd fd(::openat(folder, name.constData(),
                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
        if (fd.Get() < 0) {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return -1;
        }
        ::flock(fd.Get(), LOCK_EX);
        // A clean-up elsewhere may have taken it before the lock.
        struct stat st {};
        if (::fstat(fd.Get(), &st) == 0 && st.st_nlink > 0)
            return fd.Release();
    }
    errno = EEXIST;
    return -1;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

enum class TReplace { Done, Failed, InPlace };

// Writes a temporary beside the destination, syncs it and renames it over
// the destination. InPlace: the folder takes no new file, or the new file
// could not be given the old one's owner; the caller may write the file
// itself instead.
TReplace ReplaceAtomically(const TDestination& dest, const QByteArray& bytes, int& error) {
    const int folder = dest.Folder.Get();
    RemoveLeftovers(folder, dest.Name);

    QByteArray temp;
    const TFd fd(CreateTemp(folder, temp));
    if (fd.Get() < 0) {
        error = errno;
        return (error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG)
                   ? TReplace::InPlace
                   : TReplace::Failed;
    }

    const struct stat* old = dest.Exists ? &dest.Stat : nullptr;
    TReplace outcome = TReplace::Failed;
    error = 0;
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
        ::fchown(fd.Get(), old->st_uid, old->st_gid) != 0) {
        error = errno;
        outcome = TReplace::InPlace;
    } else if (::fchmod(fd.Get(), old ? (old->st_mode & 07777) : NewFileMode()) != 0 ||
               !WriteAll(fd.Get(), bytes) || ::fsync(fd.Get()) != 0) {
        // A failed sync means the data may never reach the disk: the old
        // file must stay.
        error = errno;
    } else if (::renameat(folder, temp.constData(), folder, dest.Name.constData()) != 0) {
        error = errno;
        // A sticky folder lets only the owner replace the file.
        if (old && (error == EPERM || error == EACCES))
            outcome = TReplace::InPlace;
    } else {
        outcome = TReplace::Done;
    }
    if (outcome != TReplace::Done) {
        ::unlinkat(folder, temp.constData(), 0);
    } else {
        // The new name's entry on disk; the file is in place either way. A
        // folder that cannot be listed cannot be synced either.
        ::fsync(folder);
    }
    return outcome;
}

} // namespace

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        return Failed(ENOENT);
    const QByteArray native = EncodeNativePath(path);
    // The names that stand for a process's own descriptors (/dev/stdout) are
    // written, never replaced.
    if (native.startsWith("/dev/std") || native.startsWith("/dev/fd/") ||
        native.startsWith("/proc/"))
        return WriteInPlace(AT_FDCWD, native, bytes, nullptr);

    TDestination dest;
    if (TSaveResult resolved = Resolve(native, dest); !resolved)
        return resolved;
    if (dest.Exists && S_ISDIR(dest.Stat.st_mode))
        return Failed(EISDIR);
    if (dest.Exists && !S_ISREG(dest.Stat.st_mode))
        return WriteInPlace(dest.Folder.Get(), dest.Name, bytes, &dest.FolderStat);

    int error = 0;
    switch (ReplaceAtomically(dest, bytes, error)) {
    case TReplace::Done:
        return TSaveResult::Success();
    case TReplace::InPlace:
        if (dest.Exists)
            return WriteInPlace(dest.Folder.Get(), dest.Name, bytes, &dest.FolderStat);
        break;
    case TReplace::Failed:
        break;
    }
    return Failed(error);
}

#else

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    return SaveWholeFilePortable(path, bytes);
}

#endif
