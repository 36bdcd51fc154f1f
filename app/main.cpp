#include "ucalcform.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    TfrmCalc form;
    form.show();
    app.exec();
    return 0;
}
