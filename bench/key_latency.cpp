// Keystroke-to-screen latency of an X11 program: starts it, waits for its
// window, then sends keys through XTest and times each press to the first
// Damage event on that window, that is, until the server has the new pixels.
//   key_latency [--keys=N] [--settle=MS] -- PROGRAM [ARGS...]
// The keys alternate a digit and BackSpace, so every press changes the text
// and the text never grows. Prints one latency in microseconds per line;
// presses that damaged nothing within a second print "miss".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Waits up to timeoutMs for an event that match() accepts; the event is left in ev.
template <typename Match> bool WaitFor(Display* dpy, XEvent& ev, int timeoutMs, Match match) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (XPending(dpy)) {
            XNextEvent(dpy, &ev);
            if (match(ev))
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        poll(&fd, 1, int(left));
    }
}

void Drain(Display* dpy) {
    XEvent ev;
    while (XPending(dpy))
        XNextEvent(dpy, &ev);
}

} // namespace

int main(int argc, char* argv[]) {
    int keys = 200;
    int settleMs = 40;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg.rfind("--keys=", 0) == 0)
            keys = std::atoi(arg.c_str() + 7);
        else if (arg.rfind("--settle=", 0) == 0)
            settleMs = std::atoi(arg.c_str() + 9);
        else
            break;
    }
    if (first >= argc || keys <= 0) {
        std::fprintf(stderr, "usage: key_latency [--keys=N] [--settle=MS] -- PROGRAM [ARGS...]\n");
        return 2;
    }

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    int damageEvent = 0, damageError = 0, xtestEvent = 0, xtestError = 0, major = 0, minor = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError) ||
        !XTestQueryExtension(dpy, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const pid_t child = fork();
    if (child == 0) {
        // The program's own chatter would mix with the figures.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[first], argv + first);
        _exit(127);
    }
    auto fail = [&](const char* message) {
        std::fprintf(stderr, "%s\n", message);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return 1;
    };

    XEvent ev;
    if (!WaitFor(dpy, ev, 30000,
                 [](const XEvent& e) { return e.type == MapNotify && !e.xmap.override_redirect; }))
        return fail("no window");
    const Window window = ev.xmap.window;

    // Let the first paint finish, then take the keyboard focus.
    usleep(500 * 1000);
    XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    XSync(dpy, False);
    usleep(200 * 1000);

    const Damage damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
    const KeyCode backspace = XKeysymToKeycode(dpy, XK_BackSpace);
    auto isDamage = [&](const XEvent& e) { return e.type == damageEvent + XDamageNotify; };
    // Clears the damage and waits until the window stays quiet for settleMs.
    auto settle = [&] {
        do {
            XDamageSubtract(dpy, damage, None, None);
            XSync(dpy, False);
        } while (WaitFor(dpy, ev, settleMs, isDamage));
        Drain(dpy);
    };
    settle();

    // The first two keys warm the program's key path up and are not reported.
    int misses = 0;
    for (int i = -2; i < keys; ++i) {
        const KeyCode code = i % 2 == 0 ? XKeysymToKeycode(dpy, XK_1 + (i + 2) / 2 % 9) : backspace;
        const auto start = Clock::now();
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XFlush(dpy);
        const bool damaged = WaitFor(dpy, ev, 1000, isDamage);
        const double micros = MicrosSince(start);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        XFlush(dpy);
        if (i >= 0 && damaged)
            std::printf("%.0f\n", micros);
        if (i >= 0 && !damaged) {
            std::printf("miss\n");
            ++misses;
        }
        settle();
    }
    std::fflush(stdout);

    XDamageDestroy(dpy, damage);
    XCloseDisplay(dpy);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return misses == keys ? 1 : 0;
}
