#include "print.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>
#include <climits>
#include <memory>

QString PrintHistoryLines(QPrinter& printer, const QStringList& lines, QWidget* progressParent) {
    printer.setDocName(QStringLiteral("Historial calculadora"));
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("la impresora no aceptó el documento");

    // A long list takes minutes: show how far it got, keep the window
    // painting (the modal dialog's updates run the event loop) and let the
    // user stop it.
    std::unique_ptr<QProgressDialog> progress;
    if (progressParent) {
        progress = std::make_unique<QProgressDialog>(
            QStringLiteral("Imprimiendo el historial..."), QStringLiteral("Cancelar"), 0,
            int(std::min<qsizetype>(lines.size(), INT_MAX)), progressParent);
        progress->setWindowTitle(QStringLiteral("Imprimir historial"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->setValue(0);
    }
    bool cancelled = false;

    QString error;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(11);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.size(Qt::TextSingleLine, QStringLiteral("Wg")).height() + 6;
    const int pageHeight = printer.height();
    const int x = 120;
    // Positions are the top of each text line; QPainter draws on the baseline.
    auto drawLine = [&](int top, const QString& text) {
        painter.drawText(x, top + metrics.ascent(), text);
    };

    font.setBold(true);
    painter.setFont(font);
    drawLine(120, QStringLiteral("Historial de operaciones"));
    font.setBold(false);
    painter.setFont(font);

    int y = 120 + 2 * lineHeight;
    bool pageFull = false;
    qsizetype done = 0;
    for (const QString& line : lines) {
        if (progress && done % 200 == 0) {
            progress->setValue(int(std::min<qsizetype>(done, INT_MAX)));
            if (progress->wasCanceled()) {
                cancelled = true;
                break;
            }
        }
        ++done;
        // The next page is started only when a line is waiting for it, so a
        // list that fills its last page exactly leaves no blank sheet.
        if (pageFull) {
            if (!printer.newPage()) {
                error = QStringLiteral("no se pudo empezar una página nueva");
                break;
            }
            y = 120;
            pageFull = false;
        }
        drawLine(y, line);
        y += lineHeight;
        pageFull = y > pageHeight - 120;
    }

    if (cancelled) {
        printer.abort();
        painter.end();
        return {};
    }
    if (!painter.end() && error.isEmpty())
        error = QStringLiteral("no se pudo terminar el documento");
    if (error.isEmpty() && printer.printerState() == QPrinter::Error)
        error = QStringLiteral("la impresora informó de un error");
    return error;
}

QString PrintHistory(QWidget* parent, const QStringList& lines) {
#ifdef Q_OS_WIN
    // Windows' print dialog does not open without a printer; Qt's own offers
    // a PDF file instead.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return QStringLiteral("no hay ninguna impresora instalada");
#endif
    QPrinter printer(QPrinter::HighResolution);
    {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return {};
    }
    return PrintHistoryLines(printer, lines, parent);
}
