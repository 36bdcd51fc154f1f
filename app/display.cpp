#include "display.h"

#include <QList>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

struct THeldMessage {
    QtMsgType Type;
    const char* File;
    int Line;
    const char* Function;
    const char* Category;
    QString Text;
};

QList<THeldMessage> HeldMessages;

#ifdef Q_OS_UNIX
// Standard error held back in a temporary file while a platform is tried:
// the display libraries write lines of their own there (libwayland's
// "error: XDG_RUNTIME_DIR is invalid or not set in the environment." is no
// Qt message), and a start that finds no display prints one line only.
class TStderrHold {
public:
    void Begin() {
        std::fflush(stderr);
        FHeld = std::tmpfile();
        if (!FHeld)
            return;
        FSaved = ::dup(2);
        if (FSaved < 0 || ::dup2(::fileno(FHeld), 2) < 0) {
            if (FSaved >= 0)
                ::close(FSaved);
            FSaved = -1;
            std::fclose(FHeld);
            FHeld = nullptr;
        }
    }

    // Where standard error went before Begin.
    int Original() const { return FSaved >= 0 ? FSaved : 2; }

    // Standard error back where it was; what was held is written to it when
    // keep is true, dropped otherwise.
    void End(bool keep) {
        if (FSaved < 0)
            return;
        std::fflush(stderr);
        ::dup2(FSaved, 2);
        ::close(FSaved);
        FSaved = -1;
        const int held = ::fileno(FHeld);
        if (keep && ::lseek(held, 0, SEEK_SET) == 0) {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::read(held, buffer, sizeof buffer)) > 0)
                if (::write(2, buffer, size_t(n)) < 0)
                    break;
        }
        std::fclose(FHeld);
        FHeld = nullptr;
    }

private:
    std::FILE* FHeld = nullptr;
    int FSaved = -1;
};
#else
// Windows' platform plugin writes nothing of its own to standard error.
class TStderrHold {
public:
    void Begin() {}
    void End(bool) {}
    int Original() const { return 2; }
};
#endif

TStderrHold HeldStderr;

const char NoDisplayText[] = "calculadora: no hay pantalla disponible\n";

// A display that accepts the connection and never answers holds the start
// for ever: past a bound the start is given up as if there were no display.
class TDisplayWatchdog {
public:
    TDisplayWatchdog()
        : FThread([this] {
              std::unique_lock<std::mutex> lock(FMutex);
              if (FCondition.wait_for(lock, std::chrono::seconds(4), [this] { return FDone; }))
                  return;
              // The held standard error is not to be shown: the line goes
              // where standard error went before.
              const int out = HeldStderr.Original();
#ifdef Q_OS_UNIX
              [[maybe_unused]] const ssize_t written =
                  ::write(out, NoDisplayText, std::strlen(NoDisplayText));
#else
              (void)out;
              std::fputs(NoDisplayText, stderr);
              std::fflush(stderr);
#endif
              std::_Exit(NoDisplayExitCode);
          }) {
    }
    ~TDisplayWatchdog() {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FDone = true;
        }
        FCondition.notify_one();
        FThread.join();
    }
    TDisplayWatchdog(const TDisplayWatchdog&) = delete;
    TDisplayWatchdog& operator=(const TDisplayWatchdog&) = delete;

private:
    std::mutex FMutex;
    std::condition_variable FCondition;
    bool FDone = false;
    std::thread FThread;
};

// Qt ends a start without a usable platform with a fatal message, after
// warnings of its own; the fatal one never returns here.
void HoldWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        HeldStderr.End(false);
        std::fputs(NoDisplayText, stderr);
        std::fflush(stderr);
        std::_Exit(NoDisplayExitCode);
    }
    HeldMessages.append(
        {type, context.file, context.line, context.function, context.category, text});
}

} // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(HoldWhileOpening);
    HeldStderr.Begin();
    std::unique_ptr<QApplication> app;
    {
        const TDisplayWatchdog watchdog;
        app = std::make_unique<QApplication>(argc, argv);
    }
    HeldStderr.End(true);
    qInstallMessageHandler(previous);
    for (const THeldMessage& m : std::as_const(HeldMessages))
        previous(m.Type, QMessageLogContext(m.File, m.Line, m.Function, m.Category), m.Text);
    HeldMessages.clear();
    return app;
}
