#include "startup.h"
#include "cmdline.h"
#include "qttexts.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSettings>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#include <string>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdlib>

// Where a user finds the guide: Windows has no manual pages.
#ifdef Q_OS_WIN
#define CALC_MORE_INFO "LEEME.txt, junto al programa"
#else
#define CALC_MORE_INFO "man calculadora"
#endif

#ifndef CALC_VERSION
#define CALC_VERSION "0.0.0"
#endif

namespace {

// False when the text could not be written (a full disk, a closed pipe).
bool PrintToTerminal(const QString& text) {
#ifdef Q_OS_WIN
    // A GUI program has no console of its own: use the one it was started
    // from, unless the output already goes to a file or a pipe. (The C
    // library cannot reopen a stream the program started without, so the
    // console is written through its own handle.)
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (GetFileType(out) == FILE_TYPE_UNKNOWN && AttachConsole(ATTACH_PARENT_PROCESS))
        out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // A console would read UTF-8 bytes in its own code page and garble the
    // accents: it is given the text as UTF-16. Files and pipes get UTF-8.
    DWORD mode = 0;
    if (out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode)) {
        const std::wstring wide = text.toStdWString();
        DWORD written = 0;
        return WriteConsoleW(out, wide.c_str(), DWORD(wide.size()), &written, nullptr) &&
               written == DWORD(wide.size());
    }
#endif
    const QByteArray bytes = text.toUtf8();
    const bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) ==
                         std::size_t(bytes.size());
    return std::fflush(stdout) == 0 && written;
}

QIcon WindowIcon() {
    // From the program's resources: a themed icon lookup costs start-up time.
    // Read as PNG outright: guessing the format would load every image plugin.
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/icons/%1x%1/calculadora.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// Gives the program's windows their icon once the first one is on the
// screen, so that decoding it does not delay the first window.
class TIconOnFirstExpose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // After this expose has painted the window.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    QApplication::setWindowIcon(WindowIcon());
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

QString UsageText() {
    return QStringLiteral("Uso: calculadora [--pick | -p] [--out=ARCHIVO] [--value=NÚMERO]\n"
                          "     calculadora --help | --version\n"
                          "\n"
                          "Calculadora de bolsillo con historial, memoria y temas de color.\n"
                          "\n"
                          "  --pick, -p       modo selección: \"Aceptar y devolver resultado\" (o\n"
                          "                   Ctrl+Intro) escribe el número en ARCHIVO y cierra\n"
                          "  --out=ARCHIVO    archivo de resultado del modo selección\n"
                          "  --value=NÚMERO   valor inicial, con el separador decimal regional o,\n"
                          "                   como en ARCHIVO, con \".\" (12.5)\n"
                          "  --help           muestra esta ayuda y termina\n"
                          "  --version        muestra la versión y termina\n"
                          "\n"
                          "Cualquier otro parámetro se ignora. Más información: " CALC_MORE_INFO
                          "\n");
}

QString VersionText() {
    return QStringLiteral("calculadora " CALC_VERSION "\n");
}

std::optional<int> AnswerTerminalOption(const QStringList& args) {
#ifdef Q_OS_UNIX
    // A reader that went away makes the write fail (exit 1), as a full disk
    // does, instead of killing the program.
    if (HasParam(args, QStringLiteral("--help")) || HasParam(args, QStringLiteral("--version")))
        std::signal(SIGPIPE, SIG_IGN);
#endif
    if (HasParam(args, QStringLiteral("--help")))
        return PrintToTerminal(UsageText()) ? 0 : 1;
    if (HasParam(args, QStringLiteral("--version")))
        return PrintToTerminal(VersionText()) ? 0 : 1;
    return std::nullopt;
}

void SetUpApplication(QApplication& app) {
    // Fixed, so a renamed executable keeps its settings folder.
    QCoreApplication::setApplicationName(QStringLiteral("calculadora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CALC_VERSION));
    // The desktop entry's id: Wayland's app id, and what docks match windows by.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.norvale.Calculadora"));

    app.installEventFilter(new TIconOnFirstExpose(&app));

#ifdef Q_OS_UNIX
    // Qt's file dialog keeps its state through QSettings for "QtProject"
    // (~/.config/QtProject.conf) when it goes, by a writer that follows any
    // link: root with another user's HOME would write into it. That scope
    // points at a folder that can never be made, so Qt writes nothing.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStringLiteral("/dev/null/calculadora"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStringLiteral("/dev/null/calculadora"));
#endif

    // The whole program is Spanish, so Qt's dialogs are too, whatever the
    // locale.
    QCoreApplication::installTranslator(new TQtTextsEs(&app));
}

void MarkRunning() {
#ifdef Q_OS_WIN
    // The installer must not replace files under a running copy: it looks
    // for this mutex, named after the program's folder. Several windows may
    // run at once, so it only marks, never refuses. Held until the end.
    std::wstring folder(MAX_PATH + 1, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, folder.data(), DWORD(folder.size()));
    if (length == 0 || length >= folder.size())
        return;
    folder.resize(length);
    const std::size_t slash = folder.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return;
    folder.resize(slash);
    CharLowerBuffW(folder.data(), DWORD(folder.size()));
    // A mutex's name takes no backslash after its namespace.
    for (wchar_t& c : folder)
        if (c == L'\\')
            c = L'/';
    const std::wstring name = L"Local\\NorvaleCalculadora:" + folder;
    if (name.size() < MAX_PATH)
        CreateMutexW(nullptr, FALSE, name.c_str());
#endif
}

void SetUpProcessLimits() {
#ifdef Q_OS_UNIX
    // The display libraries, the file dialog and the writer all open files:
    // a low soft limit is raised as far as the caller lets it be.
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    // Over a file size limit a write then fails (EFBIG) as on a full disk,
    // and the writer cleans up after itself, instead of the program dying.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::optional<int> RefuseTooFewFiles() {
#ifdef Q_OS_UNIX
    // Below this, Qt and GLib fail in ways of their own: a thread aborts, a
    // window maps and never paints or answers. The program then does not start.
    constexpr rlim_t Fewest = 64;
    struct rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < Fewest) {
        std::fprintf(stderr,
                     "calculadora: el límite de archivos abiertos (%llu) es demasiado bajo; "
                     "hacen falta %llu\n",
                     static_cast<unsigned long long>(files.rlim_cur),
                     static_cast<unsigned long long>(Fewest));
        return 1;
    }
#endif
    return std::nullopt;
}

namespace {

QtMessageHandler QtDefaultHandler = nullptr;

void EndOnFatal(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (QtDefaultHandler)
        QtDefaultHandler(type, context, text);
    if (type == QtFatalMsg) {
        std::fputs("calculadora: error grave, el programa termina\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

} // namespace

void EndOnFatalMessages() {
    QtDefaultHandler = qInstallMessageHandler(EndOnFatal);
}

void KeepStandardStreamsOpen() {
#ifdef Q_OS_UNIX
    // A caller may start the program with stdin, stdout or stderr closed.
    // The next file opened (the display's socket) would then take that
    // number, and Qt's warnings would go into it.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: this one, as the ones below are open.
        if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) < 0)
            // No /dev/null (a bare chroot): a folder, where writes fail at once.
            ::open("/", O_RDONLY | O_DIRECTORY);
    }
#endif
}
