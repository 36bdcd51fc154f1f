// Asks the user for a number with the Norvale calculator in pick mode,
// without blocking the caller's event loop.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

class CalculatorPick : public QObject {
    Q_OBJECT

public:
    explicit CalculatorPick(QObject* parent = nullptr);
    ~CalculatorPick() override;

    // The calculator: a path, or a name looked up on PATH ("calculadora").
    void setProgram(const QString& program);
    // Opens the calculator showing startValue (0 without one) and returns at
    // once; one of the three signals below follows. One pick at a time.
    void start(std::optional<double> startValue = std::nullopt);

signals:
    // The confirmed number with "." as decimal separator ("25", "-0.05",
    // "1.23456789012346E15"); QString::toDouble reads it under any locale.
    void picked(const QString& number);
    // The user closed the window without confirming.
    void cancelled();
    // The calculator could not start, found no display, or could not write.
    void failed(const QString& reason);

private:
    void finish(int exitCode, QProcess::ExitStatus exitStatus);
    void fail(const QString& reason);
    void cleanUp();

    QString m_program = QStringLiteral("calculadora");
    QProcess* m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
};
