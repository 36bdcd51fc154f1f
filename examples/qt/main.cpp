// calc_pick_qt [START_VALUE]: asks for a number with the calculator and
// prints it, or "cancelled". START_VALUE is written with "." (12.5). The
// calculator is $CALCULADORA, or calculadora found on PATH.
#include "calculatorpick.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);

    std::optional<double> startValue;
    if (argc > 1) {
        bool ok = false;
        startValue = QString::fromLocal8Bit(argv[1]).toDouble(&ok);
        if (!ok) {
            std::fprintf(stderr, "calc_pick_qt: not a number: %s\n", argv[1]);
            return 1;
        }
    }

    CalculatorPick pick;
    pick.setProgram(qEnvironmentVariable("CALCULADORA", QStringLiteral("calculadora")));
    QObject::connect(&pick, &CalculatorPick::picked, &app, [](const QString& number) {
        std::printf("%s\n", qPrintable(number));
        QCoreApplication::exit(0);
    });
    QObject::connect(&pick, &CalculatorPick::cancelled, &app, [] {
        std::printf("cancelled\n");
        QCoreApplication::exit(0);
    });
    QObject::connect(&pick, &CalculatorPick::failed, &app, [](const QString& reason) {
        std::fprintf(stderr, "calc_pick_qt: %s\n", qPrintable(reason));
        QCoreApplication::exit(1);
    });
    pick.start(startValue);

    // The caller's own work goes on while the calculator is open.
    QTimer::singleShot(0, &app, [] {
        std::fprintf(stderr, "calc_pick_qt: waiting for the calculator; events still flow\n");
    });
    return app.exec();
}
