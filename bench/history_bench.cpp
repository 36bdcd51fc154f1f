// A million history lines on a shown window: the cost of one more line must
// not grow with the list. Prints the time per line at 1,000 and at 1,000,000
// lines (AddHistory plus the event processing that follows it), the time to
// save the whole list and the resident memory.
#include "history.h"
#include "historymodel.h"
#include "window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

struct TWindow : TfrmCalc {
    using TfrmCalc::TfrmCalc;
    QListView* List() const { return FHistoryList; }
};

constexpr int PlainViewLines = 20'000;
int TotalLines = 1'000'000;
constexpr int Sample = 1'000;

QString Line(int i) {
    return QStringLiteral("%1 + 1 = %2").arg(i).arg(i + 1);
}

// Nanoseconds per line over Sample lines, each followed by the event loop's
// turn (layout, painting), as when a user completes operations one by one.
double TimedLines(TfrmCalc& w, int& next) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Sample; ++i) {
        w.AddHistory(Line(next++));
        QApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / Sample;
}

// The view alone, side by side: nanoseconds per line (append, select, scroll,
// events) once the list holds `lines` lines.
template <class View> double ViewPerLine(int lines) {
    THistoryModel model;
    View view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(230, 400);
    view.show();
    for (int i = 0; i < lines - Sample; ++i)
        model.Append(Line(i));
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Sample; ++i) {
        model.Append(Line(i));
        const QModelIndex last = model.index(model.rowCount() - 1);
        view.setCurrentIndex(last);
        view.scrollTo(last, QAbstractItemView::PositionAtBottom);
        QApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / Sample;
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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        TotalLines = std::max(3 * Sample, QString::fromLocal8Bit(argv[1]).toInt());
    QTemporaryDir dir;
    TWindow w(nullptr, dir.filePath(QStringLiteral("calculadora.ini")));
    w.show();
    QApplication::processEvents();
    if (!dynamic_cast<THistoryListView*>(w.List())) {
        // A plain QListView lays out the whole list again for every line.
        std::printf("the history list is not a THistoryListView: measuring %d lines only\n",
                    PlainViewLines);
        TotalLines = std::min(TotalLines, PlainViewLines);
    }
    const long baseKiB = ResidentKiB();

    int next = 1;
    const double first = TimedLines(w, next);

    // Fill up to the last sample in bulk, letting the event loop run now and then.
    QElapsedTimer fill;
    fill.start();
    while (next <= TotalLines - Sample) {
        w.AddHistory(Line(next++));
        if (next % 10'000 == 0)
            QApplication::processEvents();
    }
    QApplication::processEvents();
    const double bulk = double(fill.nsecsElapsed()) / (TotalLines - 2 * Sample);
    const double last = TimedLines(w, next);
    const long fullKiB = ResidentKiB();

    QElapsedTimer save;
    save.start();
    const QString error =
        WriteHistoryFile(dir.filePath(QStringLiteral("historial.txt")), w.HistoryLines());
    const double saveMs = double(save.nsecsElapsed()) / 1e6;
    const qint64 fileBytes = QFile(dir.filePath(QStringLiteral("historial.txt"))).size();

    std::printf("lines in list                  %d\n", int(w.HistoryLines().size()));
    std::printf("per line, lines 1..1000        %8.1f us (AddHistory + events)\n", first / 1e3);
    std::printf("per line, bulk fill            %8.1f us (AddHistory only)\n", bulk / 1e3);
    std::printf("per line, last 1000 lines       %8.1f us (AddHistory + events)\n", last / 1e3);
    std::printf("ratio last/first               %8.2f\n", last / first);
    std::printf("save the whole list            %8.1f ms, %lld bytes%s\n", saveMs,
                static_cast<long long>(fileBytes),
                error.isEmpty() ? "" : qPrintable(QStringLiteral(" FAILED: ") + error));
    std::printf("resident memory                %8ld KiB at start, %ld KiB full\n", baseKiB,
                fullKiB);

    std::printf("\nview alone, per line (append, select, scroll, events):\n");
    std::printf("%-18s %12s %12s %8s\n", "view", "at 1,000", "at 100,000", "ratio");
    const double plainSmall = ViewPerLine<QListView>(Sample);
    const double plainLarge = ViewPerLine<QListView>(100'000);
    const double ownSmall = ViewPerLine<THistoryListView>(Sample);
    const double ownLarge = ViewPerLine<THistoryListView>(100'000);
    std::printf("%-18s %9.1f us %9.1f us %8.2f\n", "QListView", plainSmall / 1e3, plainLarge / 1e3,
                plainLarge / plainSmall);
    std::printf("%-18s %9.1f us %9.1f us %8.2f\n", "THistoryListView", ownSmall / 1e3,
                ownLarge / 1e3, ownLarge / ownSmall);
    return error.isEmpty() ? 0 : 1;
}
