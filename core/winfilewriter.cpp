#include "winfilewriter.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <qt_windows.h>
#include <utility>

namespace {

// How long a file that another program holds open or locks is waited for:
// long enough for a caller to finish reading the last result, short enough
// that the user does not take the program for hung.
constexpr int HeldWaitMs = 2500;
constexpr int HeldStepMs = 50;

const QString TempPrefix = QStringLiteral(".calc-tmp-");
constexpr qsizetype TempRandomLength = 6;

const wchar_t* Wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

TSaveResult Failed(DWORD error) {
    return TSaveResult::Failure(WindowsErrorText(error));
}

// A handle that closes itself.
class THandle {
public:
    explicit THandle(HANDLE handle = INVALID_HANDLE_VALUE) : FHandle(handle) {}
    THandle(THandle&& other) noexcept
        : FHandle(std::exchange(other.FHandle, INVALID_HANDLE_VALUE)) {}
    THandle& operator=(THandle&& other) noexcept {
        std::swap(FHandle, other.FHandle);
        return *this;
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle() { Close(); }

    HANDLE Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != INVALID_HANDLE_VALUE; }
    void Close() {
        if (FHandle != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(FHandle, INVALID_HANDLE_VALUE));
    }

private:
    HANDLE FHandle;
};

THandle Open(const QString& path, DWORD access, DWORD share, DWORD disposition,
             DWORD flags = FILE_ATTRIBUTE_NORMAL) {
    return THandle(::CreateFileW(Wide(path), access, share, nullptr, disposition, flags, nullptr));
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteAll(HANDLE file, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        if (!::WriteFile(file, data, DWORD(std::min<qsizetype>(left, 1 << 30)), &written, nullptr))
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// The length of the "\\?\" or "\\.\" in front of a path.
constexpr qsizetype PrefixLength = 4;

// Why a folder cannot be reached: a part of the path is a file (a folder was
// expected there), or it is missing. The drive or share itself is not looked
// at.
DWORD MissingFolderCause(QString folder) {
    while (folder.lastIndexOf(u'\\') >= PrefixLength) {
        const DWORD attributes = ::GetFileAttributesW(Wide(folder));
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_PATH_NOT_FOUND : ERROR_DIRECTORY;
        folder.truncate(folder.lastIndexOf(u'\\'));
    }
    return ERROR_PATH_NOT_FOUND;
}

// Makes the folder and the missing ones above it. 0 or the cause of the
// failure; a file in the way is found by the save that follows.
DWORD MakeFolders(const QString& folder) {
    if (::CreateDirectoryW(Wide(folder), nullptr))
        return 0;
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS)
        return 0;
    const qsizetype slash = folder.lastIndexOf(u'\\');
    if (error != ERROR_PATH_NOT_FOUND || slash < PrefixLength)
        return error;
    if (const DWORD above = MakeFolders(folder.left(slash)))
        return above;
    if (::CreateDirectoryW(Wide(folder), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    return ::GetLastError();
}

// The file a link leads to, in "\\?\" form; empty, with the error, when it
// leads nowhere.
QString FinalPath(const QString& link, DWORD& error) {
    const THandle file = Open(link, 0, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!file) {
        error = ::GetLastError();
        return {};
    }
    QString out(MAX_PATH, Qt::Uninitialized);
    for (;;) {
        const DWORD n =
            ::GetFinalPathNameByHandleW(file.Get(), reinterpret_cast<wchar_t*>(out.data()),
                                        DWORD(out.size()), FILE_NAME_NORMALIZED);
        if (n == 0) {
            error = ::GetLastError();
            return {};
        }
        if (n < DWORD(out.size())) {
            out.truncate(n);
            return out;
        }
        out.resize(n);
    }
}

// 0 when the user may write the existing file; otherwise why not. A file
// that another program holds open counts as writable: the replace waits.
DWORD WriteDenied(const QString& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return ERROR_ACCESS_DENIED;
    if (Open(path, FILE_WRITE_DATA, ShareAll, OPEN_EXISTING))
        return 0;
    const DWORD error = ::GetLastError();
    return error == ERROR_ACCESS_DENIED ? error : 0;
}

// The move failed because another program has the file open (or locked): it
// may work in a moment. A file open without leave to delete it gives a
// sharing violation or, on the replace, access denied; to tell the latter
// from a real denial, the file is opened for deletion the way the replace
// does.
bool HeldByAnother(DWORD error, const QString& target) {
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return true;
    if (error != ERROR_ACCESS_DENIED)
        return false;
    if (Open(target, DELETE, ShareAll, OPEN_EXISTING))
        return true;
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

bool IsTempName(const QString& name) {
    return name.size() == TempPrefix.size() + TempRandomLength &&
           name.startsWith(TempPrefix, Qt::CaseInsensitive);
}

// Temporaries of earlier saves that were killed before the move. A running
// save holds its own open, so opening it with no sharing fails and it stays.
void RemoveLeftovers(const QString& folder) {
    WIN32_FIND_DATAW found;
    const QString pattern = folder + u'\\' + TempPrefix + u'*';
    const HANDLE find = ::FindFirstFileExW(Wide(pattern), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (IsTempName(name) && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // Gone as this handle closes.
            const THandle leftover = Open(folder + u'\\' + name, DELETE, 0, OPEN_EXISTING,
                                          FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT);
        }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}

// A new temporary in the folder. It stays open through the move, so that a
// concurrent save does not take it for a leftover; it is shared for reading
// and for the move's rename.
THandle CreateTemp(const QString& folder, DWORD attributes, QString& temp, DWORD& error) {
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + u'\\' + TempPrefix;
        for (qsizetype i = 0; i < TempRandomLength; ++i)
            temp += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof(chars) - 1))]);
        THandle file =
            Open(temp, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW, attributes);
        if (file)
            return file;
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return THandle();
    }
    return THandle();
}

// Writes a device (NUL, CON, COM1, a named pipe) as it is: no length to cut,
// nothing to flush, nothing to replace.
// Writes to a device opened for overlapped writes, each write waited for until
// the deadline: a pipe whose reader takes nothing never hangs the confirm. A
// device that ignores the flag writes at once, as before. ERROR_TIMEOUT when
// the deadline passes.
bool WriteAllBounded(HANDLE device, const QByteArray& bytes, const QDeadlineTimer& deadline) {
    const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        return false;
    const THandle done(event);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        OVERLAPPED request{};
        request.hEvent = done.Get();
        DWORD written = 0;
        if (!::WriteFile(device, data, DWORD(std::min<qsizetype>(left, 1 << 30)), &written,
                         &request)) {
            if (::GetLastError() != ERROR_IO_PENDING)
                return false;
            if (::WaitForSingleObject(done.Get(), DWORD(deadline.remainingTime())) !=
                WAIT_OBJECT_0) {
                ::CancelIoEx(device, &request);
                // The request may not be left behind on the stack.
                ::GetOverlappedResult(device, &request, &written, TRUE);
                ::SetLastError(ERROR_TIMEOUT);
                return false;
            }
            if (!::GetOverlappedResult(device, &request, &written, FALSE))
                return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// How long a reader that takes nothing is waited for, as long as a lock is.
constexpr int ReaderWaitMs = 10000;

TSaveResult WriteDevice(const QString& path, const QByteArray& bytes) {
    const QDeadlineTimer deadline(ReaderWaitMs);
    const THandle device = Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
    if (!device || !WriteAllBounded(device.Get(), bytes, deadline))
        return Failed(::GetLastError());
    return TSaveResult::Success();
}

// Writes an existing file where it is: lock, cut, write, flush. Cut first:
// a write stopped half-way leaves the start of the new content, never the new
// content followed by the old.
TSaveResult WriteInPlace(const QString& path, const QByteArray& bytes) {
    const QDeadlineTimer deadline(HeldWaitMs);
    THandle file;
    for (;;) {
        // Shared for writing: another save waits for the lock, not the open.
        file = Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
        if (file)
            break;
        const DWORD error = ::GetLastError();
        if (error != ERROR_SHARING_VIOLATION || deadline.hasExpired())
            return Failed(error);
        QThread::msleep(HeldStepMs);
    }
    for (;;) {
        OVERLAPPED whole{};
        if (::LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                         MAXDWORD, MAXDWORD, &whole))
            break;
        const DWORD error = ::GetLastError();
        // Where the file system has no locks, the write goes ahead unlocked.
        if (error != ERROR_LOCK_VIOLATION)
            break;
        if (deadline.hasExpired())
            return Failed(ERROR_LOCK_VIOLATION);
        QThread::msleep(HeldStepMs);
    }
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN) ||
        !::SetEndOfFile(file.Get()) || !WriteAll(file.Get(), bytes) ||
        !::FlushFileBuffers(file.Get()))
        return Failed(::GetLastError());
    // Closing the handle releases the lock.
    return TSaveResult::Success();
}

// Replaces the file with a flushed temporary. InPlace: the folder takes no
// new file, or the old one may not be replaced; the caller may write it
// where it is instead.
enum class TReplace { Done, Failed, InPlace };

TReplace ReplaceAtomically(const QString& folder, const QString& target, DWORD oldAttributes,
                           const QByteArray& bytes, DWORD& error) {
    RemoveLeftovers(folder);
    // The attributes a user sets by hand go over to the new content.
    const DWORD kept =
        oldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    const bool exists = oldAttributes != INVALID_FILE_ATTRIBUTES;
    QString temp;
    THandle file = CreateTemp(folder, exists && kept ? kept : FILE_ATTRIBUTE_NORMAL, temp, error);
    if (!file) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            error = MissingFolderCause(folder);
        return exists && (error == ERROR_ACCESS_DENIED || error == ERROR_FILENAME_EXCED_RANGE)
                   ? TReplace::InPlace
                   : TReplace::Failed;
    }
    // A failed flush means the bytes may never reach the disk: the old file
    // must stay.
    if (!WriteAll(file.Get(), bytes) || !::FlushFileBuffers(file.Get())) {
        error = ::GetLastError();
        file.Close();
        ::DeleteFileW(Wide(temp));
        return TReplace::Failed;
    }
    // A rename in one step on every file system. ReplaceFileW would keep the
    // old file's permissions too, but Wine's moves the old file aside first.
    const QDeadlineTimer deadline(HeldWaitMs);
    bool held = false;
    for (;;) {
        if (::MoveFileExW(Wide(temp), Wide(target),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return TReplace::Done;
        error = ::GetLastError();
        held = HeldByAnother(error, target);
        if (!held || deadline.hasExpired())
            break;
        QThread::msleep(HeldStepMs);
    }
    file.Close();
    ::DeleteFileW(Wide(temp));
    if (held) {
        error = error == ERROR_LOCK_VIOLATION ? ERROR_LOCK_VIOLATION : ERROR_SHARING_VIOLATION;
        return TReplace::Failed;
    }
    return exists && error == ERROR_ACCESS_DENIED ? TReplace::InPlace : TReplace::Failed;
}

} // namespace

QString WindowsLongPath(const QString& path) {
    if (path.isEmpty() || path.contains(QChar(0)))
        return {};
    if (path.startsWith(u"\\\\?\\"))
        return path;
    QString full(MAX_PATH, Qt::Uninitialized);
    for (;;) {
        const DWORD n = ::GetFullPathNameW(Wide(path), DWORD(full.size()),
                                           reinterpret_cast<wchar_t*>(full.data()), nullptr);
        if (n == 0)
            return {};
        if (n < DWORD(full.size())) {
            full.truncate(n);
            break;
        }
        full.resize(n);
    }
    // Devices (NUL, COM1, "\\.\pipe\…") are not files: no prefix.
    if (full.startsWith(u"\\\\.\\") || full.startsWith(u"\\\\?\\"))
        return full;
    if (full.startsWith(u"\\\\"))
        return QStringLiteral("\\\\?\\UNC\\") + full.mid(2);
    return QStringLiteral("\\\\?\\") + full;
}

TSaveResult SaveWholeFileWindows(const QString& path, const QByteArray& bytes,
                                 TWinFolders folders) {
    if (path.isEmpty())
        return Failed(ERROR_FILE_NOT_FOUND);
    QString target = WindowsLongPath(path);
    if (target.isEmpty())
        return Failed(ERROR_INVALID_NAME);
    if (target.startsWith(u"\\\\.\\"))
        return WriteDevice(target, bytes);
    qsizetype slash = target.lastIndexOf(u'\\');
    if (slash == target.size() - 1) {
        // "C:\Datos\": a folder's name.
        const DWORD attributes = ::GetFileAttributesW(Wide(target));
        return Failed(attributes != INVALID_FILE_ATTRIBUTES &&
                              (attributes & FILE_ATTRIBUTE_DIRECTORY)
                          ? WinErrorFolderInTheWay
                          : ERROR_INVALID_NAME);
    }
    if (folders == TWinFolders::Create)
        if (const DWORD error = MakeFolders(target.left(slash)))
            return Failed(error == ERROR_PATH_NOT_FOUND ? MissingFolderCause(target.left(slash))
                                                        : error);

    DWORD attributes = ::GetFileAttributesW(Wide(target));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_PATH_NOT_FOUND)
            return Failed(MissingFolderCause(target.left(slash)));
        if (error != ERROR_FILE_NOT_FOUND)
            return Failed(error);
    } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link: the file it leads to is the one replaced.
        DWORD error = 0;
        target = FinalPath(target, error);
        if (target.isEmpty())
            return Failed(error);
        slash = target.lastIndexOf(u'\\');
        attributes = ::GetFileAttributesW(Wide(target));
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return Failed(::GetLastError());
    }
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failed(WinErrorFolderInTheWay);
    if (exists)
        if (const DWORD denied = WriteDenied(target, attributes))
            return Failed(denied);

    DWORD error = 0;
    switch (ReplaceAtomically(target.left(slash), target, attributes, bytes, error)) {
    case TReplace::Done:
        return TSaveResult::Success();
    case TReplace::InPlace:
        return WriteInPlace(target, bytes);
    case TReplace::Failed:
        break;
    }
    return Failed(error);
}

QString WindowsErrorText(unsigned long error) {
    struct TText {
        DWORD Error;
        const char* Text;
    };
    // The failures a file write can meet, in the window's words.
    static const TText texts[] = {
        {ERROR_ACCESS_DENIED, "Permiso denegado"},
        {ERROR_SHARING_VIOLATION, "Otro programa tiene el archivo abierto"},
        {ERROR_LOCK_VIOLATION, "Otro programa tiene el archivo bloqueado"},
        {ERROR_DISK_FULL, "No queda espacio en el disco"},
        {ERROR_HANDLE_DISK_FULL, "No queda espacio en el disco"},
        {ERROR_PATH_NOT_FOUND, "No existe la carpeta"},
        {ERROR_FILE_NOT_FOUND, "No existe el archivo"},
        {ERROR_INVALID_DRIVE, "No existe la unidad"},
        {ERROR_DIRECTORY, "Una parte de la ruta no es una carpeta"},
        {WinErrorFolderInTheWay, "Es una carpeta"},
        {ERROR_FILENAME_EXCED_RANGE, "Nombre de archivo demasiado largo"},
        {ERROR_INVALID_NAME, "Nombre de archivo no válido"},
        {ERROR_BAD_PATHNAME, "Ruta no válida"},
        {ERROR_WRITE_PROTECT, "El disco está protegido contra escritura"},
        {ERROR_NOT_READY, "El dispositivo no está listo"},
        {ERROR_FILE_EXISTS, "El archivo ya existe"},
        {ERROR_ALREADY_EXISTS, "El archivo ya existe"},
        {ERROR_DELETE_PENDING, "El archivo se está borrando"},
        {ERROR_BAD_NETPATH, "No se encuentra la ruta de red"},
        {ERROR_BAD_NET_NAME, "No se encuentra el recurso compartido de red"},
        {ERROR_NETNAME_DELETED, "Se ha perdido la conexión de red"},
        {ERROR_IO_DEVICE, "Error de entrada/salida"},
        {ERROR_CRC, "Error de datos en el disco"},
        {ERROR_FILE_TOO_LARGE, "Archivo demasiado grande"},
        {ERROR_TOO_MANY_OPEN_FILES, "Demasiados archivos abiertos"},
        {ERROR_NOT_ENOUGH_MEMORY, "No hay memoria suficiente"},
        {ERROR_OUTOFMEMORY, "No hay memoria suficiente"},
        {ERROR_BROKEN_PIPE, "Tubería rota"},
        {ERROR_NO_DATA, "Tubería rota"},
        {ERROR_PIPE_BUSY, "La tubería está ocupada"},
        {ERROR_TIMEOUT, "El destino no ha aceptado los datos en 10 segundos"},
        {ERROR_INVALID_PARAMETER, "Argumento no válido"},
    };
    for (const TText& t : texts)
        if (t.Error == error)
            return QString::fromUtf8(t.Text);

    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = n ? QString::fromWCharArray(buffer, int(n)) : QString();
    ::LocalFree(buffer);
    text = text.trimmed();
    // The system's messages end in a full stop; the window's own do not.
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("Error %1").arg(error) : text;
}
