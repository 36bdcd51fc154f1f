// A main window with a menu bar, a line edit and a 6 x 5 grid of push
// buttons: what any Qt program of this kind pays before doing its own work.
//   bareqt [--size=WIDTHxHEIGHT] [--editable] [--texts]
// Without --size the window takes its own size hint. --editable lets the line
// edit take typing (with a steady cursor) for the keystroke benchmark.
// --texts shows the calculator's texts in its fonts (the key captions in bold
// 13 pt, the display in 30 pt, a bold title and three buttons beside them):
// what the content alone costs, drawn by plain Qt widgets.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QSize size;
    bool editable = false;
    bool texts = false;
    for (const QString& arg : app.arguments().mid(1)) {
        if (arg.startsWith(QLatin1String("--size="))) {
            const QStringList parts = arg.mid(7).split(QLatin1Char('x'));
            if (parts.size() == 2)
                size = QSize(parts[0].toInt(), parts[1].toInt());
        } else if (arg == QLatin1String("--editable")) {
            editable = true;
        } else if (arg == QLatin1String("--texts")) {
            texts = true;
        }
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    if (size.isValid())
        window.resize(size);

    static const char* const English[] = {"&File", "&Edit", "&View", "&Help"};
    static const char* const Spanish[] = {"&Archivo", "&Edición", "&Ver", "A&yuda"};
    for (const char* title : texts ? Spanish : English) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(title));
        menu->addAction(QStringLiteral("Item"));
    }

    auto* central = new QWidget(&window);
    auto* column = new QVBoxLayout(central);
    auto* edit = new QLineEdit(QStringLiteral("0"), central);
    edit->setReadOnly(!editable);
    column->addWidget(edit);
    static const char* const Captions[30] = {
        "MC", "MR", "MS", "M+",     "M-",      "C",      "CT", "CE", "\u232B", "\u00F7",
        "7",  "8",  "9",  "\u00D7", "\u221A",  "4",      "5",  "6",  "\u2212", "%",
        "1",  "2",  "3",  "+",      "x\u00B2", "\u00B1", "0",  ".",  "=",      "1/x"};
    if (texts) {
        QFont display = edit->font();
        display.setPointSize(30);
        edit->setFont(display);
        auto* title = new QLabel(QStringLiteral("Historial"), central);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
        auto* strip = new QHBoxLayout;
        for (const char* caption : {"Limpiar", "Guardar", "Imprimir"})
            strip->addWidget(new QPushButton(QString::fromLatin1(caption), central));
        column->addLayout(strip);
    }
    QFont keyFont = central->font();
    keyFont.setPointSize(13);
    keyFont.setBold(true);
    auto* grid = new QGridLayout;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col) {
            auto* button = new QPushButton(texts ? QString::fromUtf8(Captions[row * 5 + col])
                                                 : QString::number(row * 5 + col),
                                           central);
            if (texts)
                button->setFont(keyFont);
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
