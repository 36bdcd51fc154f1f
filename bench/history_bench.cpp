// The history on a shown window, over the first 1,000 lines and at a large
// size: the time per new line (AddHistory plus the event processing that lays
// out, scrolls and paints it); the same on a list that removes its oldest line
// for each new one (a capped history), at a cap of 1,000 and at the large
// size; the resident memory and the time to save the whole list. Each figure is taken with the
// history's own view and with Qt's QListView, as the history used before, side by side in one run.
//
//   history_bench [lines]      lines: the large size, 100,000 by default
//   history_bench batched      QListView's batched layout instead: is the new
//                              line in view once the events are processed?
#include "calcprobe.h"
#include "historyfile.h"
#include "historylistview.h"
#include "historymodel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

using TWindow = TfrmCalcProbe;

// Lines timed one by one, over the first ones and again at the large size.
constexpr int TimedCount = 1'000;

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
TPerLine Timed(int count, const std::function<void()>& addLine) {
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu = std::clock();
    for (int i = 0; i < count; ++i) {
        addLine();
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

// Qt's list view as the history had it: uniform rows, the history's delegate.
QListView* ReferenceView() {
    auto* view = new QListView;
    view->setUniformItemSizes(true);
    view->setItemDelegate(new THistoryDelegate(view));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

// The window's list replaced by Qt's list view, in the same place.
void UseReferenceView(TWindow& w) {
    QListView* reference = ReferenceView();
    reference->setModel(w.FHistoryModel);
    delete w.FHistoryList->parentWidget()->layout()->replaceWidget(w.FHistoryList, reference);
    delete w.FHistoryList;
    w.FHistoryList = reference;
    QApplication::processEvents();
}

// Lines of text, the oldest removed for each new one once `Cap` are kept, as
// a history with a cap does.
class TCappedLines : public QAbstractListModel {
public:
    int Cap = 0;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(FLines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return FLines.at(index.row());
    }
    void Append(const QString& line) {
        if (Cap > 0 && FLines.size() >= Cap) {
            beginRemoveRows(QModelIndex(), 0, 0);
            FLines.removeFirst();
            endRemoveRows();
        }
        const int row = int(FLines.size());
        beginInsertRows(QModelIndex(), row, row);
        FLines.append(line);
        endInsertRows();
    }

private:
    QStringList FLines;
};

struct TRun {
    TPerLine First;
    TPerLine Large;
    bool InView = false;
};

// AddHistory on a window: over the first lines, then at `total` lines.
TRun WindowRun(bool reference, int total, QTemporaryDir& dir, long* fullKiB, double* saveMs,
               QString* saveError) {
    TWindow w(nullptr, dir.filePath(QStringLiteral("calculadora.ini")));
    w.show();
    QApplication::processEvents();
    if (reference)
        UseReferenceView(w);
    int next = 1;
    auto add = [&] { w.AddHistory(Line(next++)); };
    TRun run;
    run.First = Timed(TimedCount, add);
    // Up to the large size straight through the model, one line at a time
    // as AddHistory appends them; one layout at the end.
    while (next <= total - TimedCount)
        w.FHistoryModel->Append(Line(next++));
    QApplication::processEvents();
    run.Large = Timed(TimedCount, add);
    run.InView = NewestLineInView(*w.FHistoryList);
    if (fullKiB) {
        *fullKiB = ResidentKiB();
        QElapsedTimer save;
        save.start();
        const QString path = dir.filePath(QStringLiteral("historial.txt"));
        *saveError = WriteHistoryFile(path, w.HistoryLines()).Error();
        *saveMs = double(save.nsecsElapsed()) / 1e6;
    }
    return run;
}

// A list of the history panel's size and font, inside a window as the panel
// is, driven as AddHistory drives it, over a model that removes its first row
// for each new one: 1,000 lines at a cap of 1,000, then at a cap of `total`.
TRun CappedRun(bool reference, int total, QSize size, const QFont& font) {
    TCappedLines model;
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    QListView* view = reference ? ReferenceView() : new THistoryListView;
    box->addWidget(view);
    view->setModel(&model);
    view->setFont(font);
    window.resize(size);
    window.show();
    QApplication::processEvents();
    int next = 1;
    auto fill = [&](int cap) {
        model.Cap = 0;
        while (model.rowCount() < cap)
            model.Append(HistoryText(HistoryPieces(Line(next++))));
        model.Cap = cap;
        QApplication::processEvents();
    };
    auto add = [&] {
        model.Append(HistoryText(HistoryPieces(Line(next++))));
        const QModelIndex last = model.index(model.rowCount() - 1);
        view->setCurrentIndex(last);
        view->scrollTo(last, QAbstractItemView::PositionAtBottom);
    };
    TRun run;
    fill(TimedCount);
    run.First = Timed(TimedCount, add);
    fill(total);
    run.Large = Timed(TimedCount, add);
    run.InView = NewestLineInView(*view) && model.rowCount() == total;
    return run;
}

// QListView's batched layout lays a list out in steps after AddHistory has
// asked for the new line to be scrolled into view.
int Batched(TWindow& w) {
    UseReferenceView(w);
    w.FHistoryList->setLayoutMode(QListView::Batched);
    for (int i = 0; i < 10'000; ++i)
        w.FHistoryModel->Append(Line(i));
    QApplication::processEvents();
    int next = 10'000;
    const TPerLine perLine = Timed(20, [&] { w.AddHistory(Line(next++)); });
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QApplication::processEvents();
    std::printf("batched layout, 10^4 lines: %.1f us CPU per line; newest line in view: %s\n",
                perLine.Cpu, NewestLineInView(*w.FHistoryList) ? "yes" : "no");
    return 0;
}

void PrintRow(const char* what, const TPerLine& ours, const TPerLine& reference) {
    std::printf("  %-34s %8.1f %8.1f   %8.1f %8.1f\n", what, ours.Cpu, ours.Wall, reference.Cpu,
                reference.Wall);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (argc > 1 && QByteArray(argv[1]) == "batched") {
        TWindow w(nullptr, dir.filePath(QStringLiteral("calculadora.ini")));
        w.show();
        QApplication::processEvents();
        return Batched(w);
    }
    const int total = argc > 1 ? std::max(2 * TimedCount, atoi(argv[1])) : 100'000;

    // The panel's list as a default window has it.
    QSize panel;
    QFont font;
    {
        TWindow w(nullptr, dir.filePath(QStringLiteral("calculadora.ini")));
        w.show();
        QApplication::processEvents();
        panel = w.FHistoryList->size();
        font = w.FHistoryList->font();
    }
    const long startKiB = ResidentKiB();
    long fullKiB = 0;
    double saveMs = 0;
    QString saveError;
    const TRun window = WindowRun(false, total, dir, &fullKiB, &saveMs, &saveError);
    const TRun windowRef = WindowRun(true, total, dir, nullptr, nullptr, nullptr);
    const TRun capped = CappedRun(false, total, panel, font);
    const TRun cappedRef = CappedRun(true, total, panel, font);

    const QByteArray at = QByteArray::number(total);
    std::printf("per line, us of CPU and clock        history view        QListView\n");
    PrintRow("window, lines 1 to 1000", window.First, windowRef.First);
    PrintRow(("window, 1000 lines at " + at).constData(), window.Large, windowRef.Large);
    PrintRow("capped at 1000, 1000 lines", capped.First, cappedRef.First);
    PrintRow(("capped at " + at + ", 1000 lines").constData(), capped.Large, cappedRef.Large);
    std::printf("  %d against 1000, CPU:     window %.2f, capped %.2f;  %.2f, %.2f\n", total,
                window.Large.Cpu / window.First.Cpu, capped.Large.Cpu / capped.First.Cpu,
                windowRef.Large.Cpu / windowRef.First.Cpu,
                cappedRef.Large.Cpu / cappedRef.First.Cpu);
    const bool inView = window.InView && windowRef.InView && capped.InView && cappedRef.InView;
    std::printf("newest line in view                %10s\n", inView ? "yes" : "NO");
    std::printf("resident memory                    %10ld KiB at start, %ld KiB at %d lines\n",
                startKiB, fullKiB, total);
    std::printf("save the whole list                %10.1f ms%s\n", saveMs,
                saveError.isEmpty() ? "" : qPrintable(QStringLiteral(" FAILED: ") + saveError));
    return saveError.isEmpty() && inView ? 0 : 1;
}
