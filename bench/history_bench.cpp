// The history on a shown window, at 1,000 and at 1,000,000 lines: the time
// per new line (AddHistory plus the event processing that lays out, scrolls
// and paints it), the resident memory and the time to save the whole list.
//
//   history_bench [lines]      lines: the large size, 1,000,000 by default
//   history_bench batched      Qt's batched layout instead: is the new line
//                              in view once the events are processed?
#include "calcprobe.h"
#include "historyfile.h"
#include "historymodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

using TWindow = TfrmCalcProbe;

constexpr int SmallLines = 1'000;

// The step i + 1 = i + 1.
TCalcStep Line(int i) {
    return {skOperation, opAdd, TDecimal::FromInt(i), TDecimal::FromInt(1),
            TDecimal::FromInt(i + 1)};
}

struct TPerLine {
    double Cpu = 0;  // microseconds of the process's CPU time
    double Wall = 0; // microseconds on the clock
};

// The cost of one line over `count` lines, each followed by the event loop's
// turn, as when a user completes operations one by one. CPU time is what
// stays comparable on a loaded machine.
TPerLine TimedLines(TfrmCalc& w, int& next, int count) {
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu = std::clock();
    for (int i = 0; i < count; ++i) {
        w.AddHistory(Line(next++));
        QApplication::processEvents();
    }
    return {double(std::clock() - cpu) * 1e6 / CLOCKS_PER_SEC / count,
            double(timer.nsecsElapsed()) / count / 1e3};
}

long ResidentKiB() {
#ifdef __linux__
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
#endif
    return -1;
}

bool NewestLineInView(const QListView& list) {
    const QModelIndex last = list.model()->index(list.model()->rowCount() - 1, 0);
    return list.viewport()->rect().contains(list.visualRect(last));
}

// Qt's batched layout lays a list out in steps after AddHistory has asked for
// the new line to be scrolled into view.
int Batched(TWindow& w) {
    w.FHistoryList->setLayoutMode(QListView::Batched);
    for (int i = 0; i < 10'000; ++i)
        w.FHistoryModel->Append(Line(i));
    QApplication::processEvents();
    int next = 10'000;
    const TPerLine perLine = TimedLines(w, next, 20);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QApplication::processEvents();
    std::printf("batched layout, 10^4 lines: %.1f us CPU per line; newest line in view: %s\n",
                perLine.Cpu, NewestLineInView(*w.FHistoryList) ? "yes" : "no");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TWindow w(nullptr, dir.filePath(QStringLiteral("calculadora.ini")));
    w.show();
    QApplication::processEvents();
    if (argc > 1 && QByteArray(argv[1]) == "batched")
        return Batched(w);
    const int total = argc > 1 ? std::max(2 * SmallLines, atoi(argv[1])) : 1'000'000;
    const long startKiB = ResidentKiB();

    int next = 1;
    const TPerLine small = TimedLines(w, next, SmallLines);

    // Up to the large size straight through the model, one line at a time
    // as AddHistory appends them; one layout at the end.
    const int samples = 20;
    while (next <= total - samples)
        w.FHistoryModel->Append(Line(next++));
    QApplication::processEvents();
    const TPerLine large = TimedLines(w, next, samples);
    const long fullKiB = ResidentKiB();
    const bool inView = NewestLineInView(*w.FHistoryList);

    QElapsedTimer save;
    save.start();
    const QString path = dir.filePath(QStringLiteral("historial.txt"));
    const QString error = WriteHistoryFile(path, w.HistoryLines()).Error();
    const double saveMs = double(save.nsecsElapsed()) / 1e6;

    std::printf("per line, AddHistory + events: CPU and clock\n");
    std::printf("  lines 1 to %d  %12.1f us %12.1f us\n", SmallLines, small.Cpu, small.Wall);
    std::printf("  at %d lines %12.1f us %12.1f us\n", total, large.Cpu, large.Wall);
    std::printf("newest line in view        %10s\n", inView ? "yes" : "NO");
    std::printf("resident memory            %10ld KiB at start, %ld KiB at %d lines\n", startKiB,
                fullKiB, total);
    std::printf("save the whole list        %10.1f ms, %lld bytes%s\n", saveMs,
                static_cast<long long>(QFile(path).size()),
                error.isEmpty() ? "" : qPrintable(QStringLiteral(" FAILED: ") + error));
    return error.isEmpty() && inView ? 0 : 1;
}
