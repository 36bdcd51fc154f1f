// A main window with a menu bar, a line edit and a 6 x 5 grid of push
// buttons: what any Qt program of this kind pays before doing its own work.
//   bareqt [--size=WIDTHxHEIGHT] [--editable]
// Without --size the window takes its own size hint. --editable lets the line
// edit take typing (with a steady cursor) for the keystroke benchmark.
#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QSize size;
    bool editable = false;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg.startsWith(QLatin1String("--size="))) {
            const QStringList parts = arg.mid(7).split(QLatin1Char('x'));
            if (parts.size() == 2)
                size = QSize(parts[0].toInt(), parts[1].toInt());
        } else if (arg == QLatin1String("--editable")) {
            editable = true;
        }
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    if (size.isValid())
        window.resize(size);

    for (const char* title : {"&File", "&Edit", "&View", "&Help"}) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        menu->addAction(QStringLiteral("Item"));
    }

    auto* central = new QWidget(&window);
    auto* column = new QVBoxLayout(central);
    auto* edit = new QLineEdit(QStringLiteral("0"), central);
    edit->setReadOnly(!editable);
    column->addWidget(edit);
    auto* grid = new QGridLayout;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col) {
            auto* button = new QPushButton(QString::number(row * 5 + col), central);
            // Keys go to the line edit, as they go to the calculator's display.
            button->setFocusPolicy(editable ? Qt::NoFocus : Qt::StrongFocus);
            grid->addWidget(button, row, col);
        }
    column->addLayout(grid, 1);
    window.setCentralWidget(central);

    if (editable) {
        // A blinking cursor would damage the window between keys.
        QApplication::setCursorFlashTime(0);
        edit->setFocus();
    }
    window.show();
    return app.exec();
}
