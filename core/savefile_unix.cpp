// The writer of Unix systems: the path is followed one part at a time from an
// open folder, and the file is replaced by a synced temporary beside it or,
// where that cannot be, written in place under a lock.
#include "nativepath.h"
#include "savefile.h"

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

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

// openat, again when a signal cuts it short: -1 and errno on failure.
int OpenAt(int folder, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do
        fd = ::openat(folder, name, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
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

// How long a reader that takes nothing (a full pipe nobody reads, a terminal
// whose output is stopped) is waited for, as long as a lock is.
constexpr int ReaderWaitMs = 10000;
const QString ReaderGoneText = QStringLiteral("El destino no ha aceptado los datos en 10 segundos");

// Writes all of bytes to a pipe, terminal or device, waiting for room with
// poll until the deadline, so that the descriptor's own flags (which a caller
// may share) never need to change: a write no larger than PIPE_BUF into a
// pipe that has room never blocks. ETIMEDOUT when the deadline passes.
bool WriteAllBounded(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        struct pollfd room {
            fd, POLLOUT, 0
        };
        const int ready = ::poll(&room, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        if (ready == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        const ssize_t n = ::write(fd, data, size_t(std::min<qsizetype>(left, PIPE_BUF)));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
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

// A walk along a path one part at a time from an open folder: each folder is
// opened without following a link, and each link met, in a folder part as in
// the last one, is read and followed only where Refusal allows it. The parts
// still to walk are a stack, the next one last, so a link's target simply
// goes on top of what remains.
class TPathWalk {
public:
    explicit TPathWalk(TWalk walk)
        : FWalk(walk), FStayHome(walk == TWalk::Private && ::geteuid() == 0) {}
    TPathWalk(const TPathWalk&) = delete;
    TPathWalk& operator=(const TPathWalk&) = delete;

    // Enters the folder the walk starts from: "/" for an absolute path, else
    // start, by default the working folder. 0 or the cause of the failure.
    int Begin(const QByteArray& path, int start) {
        const int first = path.startsWith('/') ? OpenFolder(AT_FDCWD, "/")
                          : start >= 0         ? ::fcntl(start, F_DUPFD_CLOEXEC, 0)
                                               : OpenFolder(AT_FDCWD, ".");
        if (const int error = Enter(first))
            return error;
        Push(path);
        return 0;
    }

    bool Done() const { return FParts.isEmpty(); }

    TSaveResult TakePart(TDestination& out, bool folderOnly);

    // Hands the folder reached over to out.
    void Finish(TDestination& out) {
        out.Folder = std::move(FFolder);
        out.FolderStat = FFolderStat;
    }

private:
    int Enter(int fd);
    void Push(const QByteArray& path);
    TSaveResult FollowLink(int at, const char* self, const struct stat& link);

    const TWalk FWalk;
    // Root saving a private file enters only root's own folders.
    const bool FStayHome;
    TFd FFolder;
    struct stat FFolderStat {};
    QList<QByteArray> FParts;
    int FLinks = 0;
    int FMade = 0;
};

// Enters the open folder fd (or fails with the errno of its opening). 0 or the
// cause of the failure.
int TPathWalk::Enter(int fd) {
    if (fd < 0)
        return errno;
    FFolder = TFd(fd);
    if (::fstat(fd, &FFolderStat) != 0)
        return errno;
    return FStayHome && FFolderStat.st_uid != 0 ? EPERM : 0;
}

// Puts the parts of path on top of the ones still to walk. A path that ends
// with "/" names a folder: an empty last part stands for it.
void TPathWalk::Push(const QByteArray& path) {
    const QList<QByteArray> split = path.split('/');
    for (qsizetype i = split.size() - 1; i >= 0; --i)
        if (!split[i].isEmpty() || (i == split.size() - 1 && i > 0))
            FParts.append(split[i]);
}

// Takes the next part of the path. "." stays, ".." enters the real parent of
// the folder reached so far. A missing folder is made where the walk may
// make folders (at most 40 times, should it keep vanishing); a folder is
// entered; a link is followed. The last part, present or missing, becomes
// out.Name, judged by Refusal; as "." or ".." it is a folder, wanted only
// when folderOnly.
TSaveResult TPathWalk::TakePart(TDestination& out, bool folderOnly) {
    const QByteArray name = FParts.takeLast();
    const bool last = FParts.isEmpty();
    if (name.isEmpty() || name == "." || name == "..") {
        if (name == "..")
            if (const int error = Enter(OpenFolder(FFolder.Get(), "..")))
                return Failed(error);
        if (last && !folderOnly)
            return Failed(EISDIR);
        return TSaveResult::Success();
    }
    struct stat st {};
#ifdef O_PATH
    // The entry itself, so that what is checked is what is read or entered.
    const TFd entry(::openat(FFolder.Get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    const int at = entry.Get();
    const char* const self = "";
    if (entry.Get() < 0 || ::fstat(entry.Get(), &st) != 0) {
#else
    const int at = FFolder.Get();
    const char* const self = name.constData();
    if (::fstatat(FFolder.Get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
#endif
        if (errno != ENOENT)
            return Failed(errno);
        if (last) {
            out.Name = name;
            out.Exists = false;
            return TSaveResult::Success();
        }
        if (FWalk != TWalk::Private || ++FMade > 40)
            return Failed(ENOENT);
        if (const int error = MakeFolder(FFolder.Get(), name))
            return Failed(error);
        FParts.append(name);
        return TSaveResult::Success();
    }
    if (S_ISLNK(st.st_mode))
        return FollowLink(at, self, st);
    if (last) {
        // The rule for files is the last part's; a folder on the way is
        // judged by the links that lead to it.
        if (const std::optional<QString> refusal = Refusal(FFolderStat, st))
            return TSaveResult::Failure(*refusal);
        out.Name = name;
        out.Exists = true;
        out.Stat = st;
        return TSaveResult::Success();
    }
    if (!S_ISDIR(st.st_mode))
        return Failed(ENOTDIR);
    if (const int error = Enter(OpenFolder(at, *self ? self : ".")))
        return Failed(error);
    return TSaveResult::Success();
}

// Follows the link found in the folder reached (at and self name it): only
// where Refusal allows it, at most 40 in a walk as the system does, and not
// to an empty or over-long target. A dangling link is followed like any
// other, so its target is made only where a link to an existing file would
// be followed. A relative target counts from the link's own folder.
TSaveResult TPathWalk::FollowLink(int at, const char* self, const struct stat& link) {
    if (const std::optional<QString> refusal = Refusal(FFolderStat, link))
        return TSaveResult::Failure(*refusal);
    if (++FLinks > 40)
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
    if (target.startsWith('/'))
        if (const int error = Enter(OpenFolder(AT_FDCWD, "/")))
            return Failed(error);
    Push(target);
    return TSaveResult::Success();
}

// Follows path with a TPathWalk from the folder start (by default the working
// folder) or "/". folderOnly: the path names a folder, which becomes
// out.Folder.
TSaveResult Resolve(const QByteArray& path, TDestination& out, TWalk walk, int start = -1,
                    bool folderOnly = false) {
    TPathWalk along(walk);
    if (const int error = along.Begin(path, start))
        return Failed(error);
    if (along.Done() && !folderOnly)
        return Failed(EISDIR);
    while (!along.Done())
        if (TSaveResult step = along.TakePart(out, folderOnly); !step)
            return step;
    along.Finish(out);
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
    // fails at once (ENXIO) instead of waiting for one for ever, and a reader
    // that takes nothing is waited for only so long.
    const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (folderStat ? O_NOFOLLOW : 0);
    const int fd = OpenAt(folder, name.constData(), flags);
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
    if (!S_ISREG(st.st_mode)) {
        // Pipes, terminals and devices have no length and nothing to sync.
        const TPipeSignalHeld pipeSignal;
        if (!WriteAllBounded(fd, bytes, QDeadlineTimer(ReaderWaitMs)))
            return errno == ETIMEDOUT ? TSaveResult::Failure(ReaderGoneText) : Failed(errno);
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

// The caller's own descriptor that native names, if it names one:
// /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N, with N open and
// inherited. The program's own descriptors (the display's socket...) are all
// close-on-exec, so they never count. Any other name is walked.
std::optional<int> CallersDescriptor(const QByteArray& native) {
    int fd = -1;
    if (native == "/dev/stdout") {
        fd = 1;
    } else if (native == "/dev/stderr") {
        fd = 2;
    } else {
        QByteArray number;
        for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"})
            if (native.startsWith(prefix))
                number = native.mid(qsizetype(std::strlen(prefix)));
        if (number.isEmpty() || number.size() > 9 ||
            !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        fd = number.toInt();
    }
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0 || (flags & FD_CLOEXEC))
        return std::nullopt;
    return fd;
}

// Writes through a duplicate of the caller's descriptor, never by opening
// the name again: the caller's offset and O_APPEND (a ">>" log keeps what it
// held) and its flags, which it shares, stay as they are.
TSaveResult WriteToCallersDescriptor(int callers, const QByteArray& bytes) {
    const TFd fd(::fcntl(callers, F_DUPFD_CLOEXEC, 0));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0)
        return Failed(errno);
    if (S_ISDIR(st.st_mode))
        return Failed(EISDIR);
    const TPipeSignalHeld pipeSignal;
    if (!WriteAllBounded(fd.Get(), bytes, QDeadlineTimer(ReaderWaitMs)))
        return errno == ETIMEDOUT ? TSaveResult::Failure(ReaderGoneText) : Failed(errno);
    return TSaveResult::Success();
}

// Saves under native, followed from the folder start (by default the working
// folder) when it is relative.
TSaveResult Save(const QByteArray& native, const QByteArray& bytes, TWalk walk, int start = -1) {
    if (native.isEmpty())
        return Failed(ENOENT);
    if (const std::optional<int> callers = CallersDescriptor(native))
        return WriteToCallersDescriptor(*callers, bytes);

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

// Cuts what follows the last "\n" of the open file of size bytes: a line
// that a killed write left without its end.
bool CutTornTail(int fd, off_t size) {
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) != 1)
        return false;
    if (last == '\n')
        return true;
    char chunk[4096];
    for (off_t end = size; end > 0;) {
        const off_t from = std::max<off_t>(0, end - off_t(sizeof chunk));
        if (::pread(fd, chunk, size_t(end - from), from) != end - from)
            return false;
        for (off_t i = end - from; i-- > 0;)
            if (chunk[i] == '\n')
                return ::ftruncate(fd, from + i + 1) == 0;
        end = from;
    }
    return ::ftruncate(fd, 0) == 0;
}

} // namespace

TSaveResult AppendPrivateLines(const QString& path, const QByteArray& lines) {
    const QByteArray native = EncodeNativePath(path);
    if (native.isEmpty())
        return Failed(ENOENT);
    TDestination dest;
    if (TSaveResult resolved = Resolve(native, dest, TWalk::Private); !resolved)
        return resolved;
    if (dest.Exists && !S_ISREG(dest.Stat.st_mode))
        return Failed(S_ISDIR(dest.Stat.st_mode) ? EISDIR : EINVAL);
    // No O_TRUNC and never a temporary: what is there stays, and every
    // write lands at the end, whoever else appends meanwhile.
    const int fd =
        OpenAt(dest.Folder.Get(), dest.Name.constData(),
               O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return Failed(errno);
    TFd file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Failed(errno);
    if (!S_ISREG(st.st_mode))
        return Failed(EINVAL);
    // The name may have been swapped for another file since it was looked at.
    if (const std::optional<QString> refusal = Refusal(dest.FolderStat, st))
        return TSaveResult::Failure(*refusal);
    // Made just now: the user's alone, whatever the umask.
    if (!dest.Exists && st.st_size == 0 && st.st_uid == ::geteuid())
        ::fchmod(fd, 0600);
    if (!CutTornTail(fd, st.st_size) || !WriteAll(fd, lines))
        return Failed(errno);
    if (::close(file.Release()) != 0 && errno != EINTR)
        return Failed(errno);
    return TSaveResult::Success();
}

TSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
    return Save(EncodeNativePath(path), bytes, TWalk::Shared);
}

TSaveResult SavePrivateFile(const QString& path, const QByteArray& bytes) {
    return Save(EncodeNativePath(path), bytes, TWalk::Private);
}

TPrivateFileLock::TPrivateFileLock(const QString& path) {
    const QByteArray native = EncodeNativePath(path);
    if (native.isEmpty())
        return;
    TDestination dest;
    if (!Resolve(native + ".lock", dest, TWalk::Private))
        return;
    if (dest.Exists && !S_ISREG(dest.Stat.st_mode))
        return;
    TFd fd(::openat(dest.Folder.Get(), dest.Name.constData(),
                    O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
    struct stat st {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
        return;
    if (!LockWholeFile(fd.Get())) {
        FState = Busy;
        return;
    }
    FFd = fd.Release();
    FState = Held;
}

TPrivateFileLock::~TPrivateFileLock() {
    // Closing the last descriptor releases the lock.
    if (FFd >= 0)
        ::close(FFd);
}

TSaveTarget::TSaveTarget(const QString& path) : FPath(path) {
    const QByteArray native = EncodeNativePath(path);
    // The caller's descriptor is written through at the save; it has no folder.
    if (native.isEmpty() || CallersDescriptor(native))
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
