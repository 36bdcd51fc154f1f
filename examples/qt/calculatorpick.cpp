#include "calculatorpick.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// The start value as the calculator reads it: its decimal separator is the
// user's (QLocale::system() is where the calculator takes it from too, not
// any default the caller set); grouping is refused, so none is added.
QString StartValueArgument(double value) {
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    return QStringLiteral("--value=") + text;
}

} // namespace

CalculatorPick::CalculatorPick(QObject* parent) : QObject(parent) {}

CalculatorPick::~CalculatorPick() {
    // QProcess's destructor ends a calculator still open, whose value nobody
    // would read; its finished() must not reach this half-destroyed object.
    if (m_process)
        m_process->disconnect(this);
}

void CalculatorPick::setProgram(const QString& program) {
    m_program = program;
}

void CalculatorPick::start(std::optional<double> startValue) {
    if (m_process)
        return;
    // A folder of its own for each call: no result file from an earlier call
    // can be read as this one's, and no other caller writes there.
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        // Reported from the event loop, as every other outcome.
        const QString reason = tr("no temporary folder: %1").arg(m_folder->errorString());
        QMetaObject::invokeMethod(
            this, [this, reason] { fail(reason); }, Qt::QueuedConnection);
        return;
    }
    QStringList args{QStringLiteral("--pick"),
                     QStringLiteral("--out=") + m_folder->filePath(QStringLiteral("result.txt"))};
    if (startValue)
        args.append(StartValueArgument(*startValue));

    m_process = new QProcess(this);
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, &CalculatorPick::finish);
    // Queued: a program that is not found is reported inside start().
    connect(
        m_process, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            // A crash also ends in finished(); only a failed start does not.
            if (error == QProcess::FailedToStart && m_process)
                fail(tr("cannot start %1: %2").arg(m_program, m_process->errorString()));
        },
        Qt::QueuedConnection);
    m_process->start(m_program, args);
}

void CalculatorPick::finish(int exitCode, QProcess::ExitStatus exitStatus) {
    const QString message = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed();
    if (exitStatus == QProcess::CrashExit)
        return fail(tr("%1 crashed").arg(m_program));
    if (exitCode == 1)
        return fail(message.isEmpty() ? tr("no display available for the calculator") : message);
    if (exitCode == 2)
        return fail(tr("the calculator could not write the value"));
    if (exitCode != 0)
        return fail(tr("%1 ended with status %2").arg(m_program).arg(exitCode));

    QFile file(m_folder->filePath(QStringLiteral("result.txt")));
    if (!file.exists()) {
        // Cancelling writes nothing.
        cleanUp();
        emit cancelled();
        return;
    }
    // One line: the number with "." and CR LF.
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString number = QString::fromLatin1(text.chopped(text.endsWith("\r\n") ? 2 : 0));
    bool ok = text.endsWith("\r\n");
    if (ok)
        number.toDouble(&ok);
    if (!ok)
        return fail(
            tr("unexpected result file: %1").arg(QString::fromLatin1(text.toPercentEncoding())));
    cleanUp();
    emit picked(number);
}

void CalculatorPick::fail(const QString& reason) {
    cleanUp();
    emit failed(reason);
}

void CalculatorPick::cleanUp() {
    if (m_process) {
        // Not deleted here: this may run inside one of its signals.
        m_process->deleteLater();
        m_process = nullptr;
    }
    m_folder.reset();
}
