// A main window with a menu bar, a line edit and a 6 x 5 grid of push
// buttons: what any Qt program of this kind pays before doing its own work.
#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(660, 480);

    for (const char* title : {"&File", "&Edit", "&View", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("Item"));
    }

    auto* central = new QWidget(&window);
    auto* column = new QVBoxLayout(central);
    auto* edit = new QLineEdit(QStringLiteral("0"), central);
    edit->setReadOnly(true);
    column->addWidget(edit);
    auto* grid = new QGridLayout;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col)
            grid->addWidget(new QPushButton(QString::number(row * 5 + col), central), row, col);
    column->addLayout(grid, 1);
    window.setCentralWidget(central);

    window.show();
    return app.exec();
}
