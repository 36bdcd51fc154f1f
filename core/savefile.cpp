#include "savefile.h"
#include "nativepath.h"
#include "winfilewriter.h"

#include <QDeadlineTimer>
#include <QDir>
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
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <optional>
#include <pthread.h>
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
    // The failures a file write can meet, in the window's words.
    static const TText texts[] = {
        {EACCES, "Permiso denegado"},
        {EPERM, "Operación no permitida"},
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
        {ELOOP, "Demasiados niveles de enlaces simbólicos"},
        {EFBIG, "Archivo demasiado grande"},
        {EMFILE, "Demasiados archivos abiertos"},
        {ENFILE, "Demasiados archivos abiertos en el sistema"},
        {EBUSY, "Dispositivo o recurso ocupado"},
#ifdef ETXTBSY
        {ETXTBSY, "Archivo de texto ocupado"},
#endif
        {EPIPE, "Tubería rota"},
        {ENXIO, "No existe el dispositivo o la dirección"},
        {ENODEV, "No existe el dispositivo"},
        {EINVAL, "Argumento no válido"},
        {ENOMEM, "No hay memoria suficiente"},
        {EXDEV, "Enlace entre dispositivos no válido"},
#ifdef ESTALE
        {ESTALE, "Referencia de archivo caducada"},
#endif
        {EAGAIN, "Recurso no disponible temporalmente"},
    };
    for (const TText& t : texts)
        if (t.Error == error)
            return QString::fromUtf8(t.Text);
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

// Someone other than this user and root can add, remove or rename entries in
// the folder.
bool OthersMayChange(const struct stat& folder) {
    return (folder.st_uid != ::geteuid() && folder.st_uid != 0) ||
           (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Why the entry must be neither written nor followed, if it must not. In a
// shared sticky folder anyone may have put any name there beforehand, so
// only the user's own entries count. Where others may change the folder, a
// link counts only when it is the user's own and has no second name: whoever
// may rename entries there can give any link, root's too, the name being
// saved, and a second name of a link may have been made anywhere.
std::optional<QString> Refusal(const struct stat& folder, const struct stat& entry) {
    const bool own = entry.st_uid == ::geteuid();
    if (!own && (folder.st_mode & S_ISVTX) && (folder.st_mode & (S_IWGRP | S_IWOTH)))
        return ForeignFileText;
    if (S_ISLNK(entry.st_mode) && OthersMayChange(folder) && (!own || entry.st_nlink > 1))
        return ForeignLinkText;
    return std::nullopt;
}

// A folder named in base, never through a link there. A folder that may be
// searched but not listed opens for path use only.
int OpenFolder(int base, const char* name) {
    int fd = ::openat(base, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
#ifdef O_PATH
    if (fd < 0 && errno == EACCES)
        fd = ::openat(base, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
#endif
    return fd;
}

// What a save of the path may do on the way to the file.
enum class TWalk {
    Shared, // the result and history files: folders must exist
    Private // the settings: missing folders are made, root stays in its own
};

// The entry a save writes: a name in an open folder, reached one part of the
// path at a time. Working inside the folder keeps every call within the
// system's limits for any path the system accepts at all.
struct TDestination {
    TFd Folder;
    struct stat FolderStat {};
    QByteArray Name;
    bool Exists = false;
    struct stat Stat {};
};

// Makes the missing folder name in folder, 0700 whatever the umask. 0 or the
// cause of the failure.
int MakeFolder(int folder, const QByteArray& name) {
    if (::mkdirat(folder, name.constData(), 0700) != 0)
        return errno == EEXIST ? 0 : errno;
    // The umask may have taken the owner's own permissions away. Never
    // through a link: a name in a shared folder may change hands meanwhile.
    if (::fchmodat(folder, name.constData(), 0700, AT_SYMLINK_NOFOLLOW) != 0 &&
        (errno == ENOTSUP || errno == EOPNOTSUPP)) {
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            ::fchmodat(folder, name.constData(), 0700, 0);
    }
    return 0;
}

// Follows path one part at a time from the folder start (by default the
// working folder) or "/": each folder is opened without following a link, and
// each link met, in a folder part as in the last one, is read and followed
// only where Refusal allows it (at most 40 links, as the system does). A
// dangling link is followed like any other, so its target is made only where
// a link to an existing file would be followed. ".." is the real parent of
// the folder reached so far. folderOnly: the path names a folder, which
// becomes out.Folder.
TSaveResult Resolve(const QByteArray& path, TDestination& out, TWalk walk, int start = -1,
                    bool folderOnly = false) {
    const bool stayHome = walk == TWalk::Private && ::geteuid() == 0;
    TFd folder;
    struct stat folderStat {};
    // Enters a folder; as root, for a private file, only one of root's own.
    const auto enter = [&](int fd) -> int {
        if (fd < 0)
            return errno;
        folder = TFd(fd);
        if (::fstat(fd, &folderStat) != 0)
            return errno;
        return stayHome && folderStat.st_uid != 0 ? EPERM : 0;
    };
    // The parts still to walk, the next one last. A path that ends with "/"
    // names a folder: an empty last part stands for it.
    QList<QByteArray> parts;
    const auto push = [&parts](const QByteArray& p) {
        const QList<QByteArray> split = p.split('/');
        for (qsizetype i = split.size() - 1; i >= 0; --i)
            if (!split[i].isEmpty() || (i == split.size() - 1 && i > 0))
                parts.append(split[i]);
    };
    const int first = path.startsWith('/') ? OpenFolder(AT_FDCWD, "/")
                      : start >= 0         ? ::fcntl(start, F_DUPFD_CLOEXEC, 0)
                                           : OpenFolder(AT_FDCWD, ".");
    if (const int error = enter(first))
        return Failed(error);
    push(path);
    if (parts.isEmpty() && !folderOnly)
        return Failed(EISDIR);
    int links = 0;
    int made = 0;
    while (!parts.isEmpty()) {
        const QByteArray name = parts.takeLast();
        const bool last = parts.isEmpty();
        if (name.isEmpty() || name == "." || name == "..") {
            if (name == "..")
                if (const int error = enter(OpenFolder(folder.Get(), "..")))
                    return Failed(error);
            if (last && !folderOnly)
                return Failed(EISDIR);
            continue;
        }
        struct stat st {};
#ifdef O_PATH
        // The entry itself, so that what is checked is what is read or entered.
        TFd entry(::openat(folder.Get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        const int at = entry.Get();
        const char* const self = "";
        if (entry.Get() < 0 || ::fstat(entry.Get(), &st) != 0) {
#else
        const int at = folder.Get();
        const char* const self = name.constData();
        if (::fstatat(folder.Get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
#endif
            if (errno != ENOENT)
                return Failed(errno);
            if (last) {
                out.Name = name;
                out.Exists = false;
                break;
            }
            // A folder that keeps vanishing as it is made ends the walk too.
            if (walk != TWalk::Private || ++made > 40)
                return Failed(ENOENT);
            if (const int error = MakeFolder(folder.Get(), name))
                return Failed(error);
            parts.append(name);
            continue;
        }
        // The rule for files is the last part's; a folder on the way is
        // judged by the links that lead to it.
        if (S_ISLNK(st.st_mode) || last)
            if (const std::optional<QString> refusal = Refusal(folderStat, st))
                return TSaveResult::Failure(*refusal);
        if (S_ISLNK(st.st_mode)) {
            if (++links > 40)
                return Failed(ELOOP);
            QByteArray target(PATH_MAX, '\0');
            const ssize_t n = ::readlinkat(at, self, target.data(), size_t(target.size()));
            if (n < 0)
                return Failed(errno);
            if (n >= target.size())
                return Failed(ENAMETOOLONG);
            if (n == 0)
                return Failed(ENOENT);
            target.truncate(n);
            // A relative target counts from the link's own folder.
            if (target.startsWith('/'))
                if (const int error = enter(OpenFolder(AT_FDCWD, "/")))
                    return Failed(error);
            push(target);
            continue;
        }
        if (last) {
            out.Name = name;
            out.Exists = true;
            out.Stat = st;
            break;
        }
        if (!S_ISDIR(st.st_mode))
            return Failed(ENOTDIR);
        if (const int error = enter(OpenFolder(at, *self ? self : ".")))
            return Failed(error);
    }
    out.Folder = std::move(folder);
    out.FolderStat = folderStat;
    return TSaveResult::Success();
}

// A reader of a FIFO that goes away makes the write fail with EPIPE instead of
// ending the program: SIGPIPE is held back in this thread while the object
// lives, and one that the write raised is taken back.
class TPipeSignalHeld {
public:
    TPipeSignalHeld() {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &FPipe, &FOld);
        sigset_t pending;
        FWasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
    }
    ~TPipeSignalHeld() {
        sigset_t pending;
        int taken = 0;
        if (!FWasPending && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE))
            ::sigwait(&FPipe, &taken);
        ::pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
    }
    TPipeSignalHeld(const TPipeSignalHeld&) = delete;
    TPipeSignalHeld& operator=(const TPipeSignalHeld&) = delete;

private:
    sigset_t FPipe;
    sigset_t FOld;
    bool FWasPending = false;
};

// SIGTERM, SIGINT and SIGHUP wait while a file is cut and written in place,
// so that a request to stop leaves it empty or whole, never half old and half
// new. One that arrives meanwhile, in any thread, takes effect when the
// object goes. A signal the program ignores stays ignored.
class TStopSignalsHeld {
public:
    TStopSignalsHeld() : FLock(Mutex) {
        for (std::size_t i = 0; i < std::size(Signals); ++i) {
            Arrived[i] = 0;
            struct sigaction held {};
            held.sa_handler = Note;
            sigemptyset(&held.sa_mask);
            held.sa_flags = SA_RESTART;
            FHeld[i] = ::sigaction(Signals[i], nullptr, &FOld[i]) == 0 &&
                       FOld[i].sa_handler != SIG_IGN &&
                       ::sigaction(Signals[i], &held, nullptr) == 0;
        }
    }
    ~TStopSignalsHeld() {
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            if (FHeld[i])
                ::sigaction(Signals[i], &FOld[i], nullptr);
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            if (FHeld[i] && Arrived[i])
                ::raise(Signals[i]);
    }
    TStopSignalsHeld(const TStopSignalsHeld&) = delete;
    TStopSignalsHeld& operator=(const TStopSignalsHeld&) = delete;

private:
    static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};
    static inline volatile sig_atomic_t Arrived[std::size(Signals)] = {};
    // The handlers are the process's: one holder at a time.
    static inline std::mutex Mutex;

    static void Note(int signal) {
        for (std::size_t i = 0; i < std::size(Signals); ++i)
            if (Signals[i] == signal)
                Arrived[i] = 1;
    }

    std::lock_guard<std::mutex> FLock;
    struct sigaction FOld[std::size(Signals)]{};
    bool FHeld[std::size(Signals)]{};
};

// Writes the file that is there, without replacing it: special files, and
// regular files in folders that take no new file. A regular file is locked,
// cut, written and synced, so that two writers never mix.
TSaveResult WriteInPlace(int folder, const QByteArray& name, const QByteArray& bytes,
                         const struct stat* folderStat) {
    // No O_CREAT: only a file that exists is written this way. No O_TRUNC:
    // another writer may hold the lock. O_NONBLOCK: a FIFO without a reader
    // fails at once (ENXIO) instead of waiting for one for ever.
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (folderStat ? O_NOFOLLOW : 0);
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
    // The reader is there: from now on writes wait for it as usual.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return Failed(errno);
    if (!S_ISREG(st.st_mode)) {
        // Pipes, terminals and devices have no length and nothing to sync.
        const TPipeSignalHeld pipeSignal;
        if (!WriteAll(fd, bytes))
            return Failed(errno);
    } else {
        if (!LockWholeFile(fd))
            return TSaveResult::Failure(LockedText);
        const TStopSignalsHeld stopSignals;
        if (::ftruncate(fd, 0) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0)
            return Failed(errno);
    }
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

// The process's umask, read without changing it where the system tells it:
// another thread may be making a file meanwhile.
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            bool ok = false;
            if (line.startsWith("Umask:")) {
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A new file is readable and writable by its owner whatever the umask: one
// the user could not read back or replace would be of no use.
mode_t NewFileMode(TWalk walk) {
    return walk == TWalk::Private ? mode_t(0600) : ((0644 & ~CurrentUmask()) | 0600);
}

// 0 when the user may write the file; for root, when anyone may. Otherwise
// why not: a file without write permission is left as it is.
int WriteDenied(const TDestination& dest) {
    if (::geteuid() == 0)
        return (dest.Stat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) ? 0 : EACCES;
    return ::faccessat(dest.Folder.Get(), dest.Name.constData(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

enum class TReplace { Done, Failed, InPlace };

// Writes a temporary beside the destination, syncs it and renames it over
// the destination. InPlace: the folder takes no new file (or the old one may
// not be replaced by this user); the caller may write the file itself
// instead.
TReplace ReplaceAtomically(const TDestination& dest, const QByteArray& bytes, TWalk walk,
                           int& error) {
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
    // The old owner and group where the user may give them (root may), else
    // the old group alone (a group the user is in), else the user's own: a
    // whole new file is worth more than its old group.
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) &&
        ::fchown(fd.Get(), old->st_uid, old->st_gid) != 0 &&
        ::fchown(fd.Get(), uid_t(-1), old->st_gid) != 0)
        ::fchown(fd.Get(), uid_t(-1), ::getegid());
    TReplace outcome = TReplace::Failed;
    error = 0;
    if (::fchmod(fd.Get(), old ? (old->st_mode & 07777) : NewFileMode(walk)) != 0 ||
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

// The names that stand for a process's own descriptors (/dev/stdout): they are
// written, never replaced.
bool NamesADescriptor(const QByteArray& native) {
    return native.startsWith("/dev/std") || native.startsWith("/dev/fd/") ||
           native.startsWith("/proc/");
}

// Saves under native, followed from the folder start (by default the working
// folder) when it is relative.
TSaveResult Save(const QByteArray& native, const QByteArray& bytes, TWalk walk, int start = -1) {
    if (native.isEmpty())
        return Failed(ENOENT);
    if (NamesADescriptor(native))
        return WriteInPlace(AT_FDCWD, native, bytes, nullptr);

    TDestination dest;
    if (TSaveResult resolved = Resolve(native, dest, walk, start); !resolved)
        return resolved;
    if (dest.Exists && S_ISDIR(dest.Stat.st_mode))
        return Failed(EISDIR);
    if (dest.Exists && !S_ISREG(dest.Stat.st_mode))
        return WriteInPlace(dest.Folder.Get(), dest.Name, bytes, &dest.FolderStat);
    if (dest.Exists)
        if (const int denied = WriteDenied(dest))
            return Failed(denied);

    int error = 0;
    switch (ReplaceAtomically(dest, bytes, walk, error)) {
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

} // namespace

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    return Save(EncodeNativePath(path), bytes, TWalk::Shared);
}

TSaveResult SavePrivateFile(const QString& path, const QByteArray& bytes) {
    return Save(EncodeNativePath(path), bytes, TWalk::Private);
}

TSaveTarget::TSaveTarget(const QString& path) : FPath(path) {
    const QByteArray native = EncodeNativePath(path);
    if (native.isEmpty() || NamesADescriptor(native))
        return;
    const qsizetype slash = native.lastIndexOf('/');
    FName = native.mid(slash + 1);
    TDestination folder;
    const TSaveResult found = Resolve(slash < 0 ? QByteArray(".") : native.left(slash + 1), folder,
                                      TWalk::Shared, -1, true);
    if (found)
        FFolder = folder.Folder.Release();
    else
        FError = found.Error();
}

TSaveTarget::~TSaveTarget() {
    if (FFolder >= 0)
        ::close(FFolder);
}

TSaveResult TSaveTarget::Save(const QByteArray& bytes) const {
    if (!FError.isEmpty())
        return TSaveResult::Failure(FError);
    if (FFolder < 0)
        return SaveWholeFile(FPath, bytes);
    // The last part alone, from the folder found at the start.
    return ::Save(FName, bytes, TWalk::Shared, FFolder);
}

#elif defined(Q_OS_WIN)

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    return SaveWholeFileWindows(path, bytes);
}

// Made like any other file: the folder's permissions decide who reads it.
TSaveResult SavePrivateFile(const QString& path, const QByteArray& bytes) {
    return SaveWholeFileWindows(path, bytes, TWinFolders::Create);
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

#else

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    return SaveWholeFilePortable(path, bytes);
}

TSaveResult SavePrivateFile(const QString& path, const QByteArray& bytes) {
    // A file in the user's configuration folder may be the first one there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return SaveWholeFile(path, bytes);
}

TSaveTarget::TSaveTarget(const QString& path) : FPath(path) {}

#endif

#if !defined(Q_OS_UNIX) && !defined(Q_OS_WIN)

TSaveTarget::~TSaveTarget() = default;

TSaveResult TSaveTarget::Save(const QByteArray& bytes) const {
    return SaveWholeFile(FPath, bytes);
}

#endif
