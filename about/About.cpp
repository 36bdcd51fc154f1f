#include "About.h"
#include "ui_AboutF.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

// The banner lives in a static library: make sure its resource is linked in.
static void InitAboutResources() {
    Q_INIT_RESOURCE(about);
}

namespace {

int Scaled(int v, double scale) {
    return qRound(v * scale);
}

// Geometry and the form's "pixelHeight" font sizes are 120 dpi numbers.
void ScaleWidget(QWidget* w, double scale) {
    const QRect g = w->geometry();
    w->setGeometry(Scaled(g.x(), scale), Scaled(g.y(), scale), Scaled(g.width(), scale),
                   Scaled(g.height(), scale));
    const QVariant height = w->property("pixelHeight");
    if (height.isValid()) {
        QFont f = w->font();
        f.setPixelSize(qMax(1, Scaled(height.toInt(), scale)));
        w->setFont(f);
    }
}

} // namespace

double TAboutF::ScreenScale(const QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() / 120.0 : 0.8;
}

TAboutF::TAboutF(QWidget* owner, double scale) : QDialog(owner) {
    InitAboutResources();
    Ui::AboutF form;
    form.setupUi(this);
    AceptarBtn = form.AceptarBtn;
    GralesM = form.GralesM;
    Image1 = form.Image1;
    Memo1 = form.Memo1;

    if (scale <= 0)
        scale = ScreenScale(owner);
    for (QWidget* w : {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(GralesM),
                       static_cast<QWidget*>(AceptarBtn), static_cast<QWidget*>(Image1)})
        ScaleWidget(w, scale);
    resize(Scaled(width(), scale), Scaled(height(), scale));

    // System colours are only known at run time: both boxes sit on the
    // scroll-bar grey; the title takes the window text colour, the contacts black.
    const QColor face = palette().color(QPalette::Button);
    QPalette title = Memo1->palette();
    title.setColor(QPalette::Base, face);
    title.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    Memo1->setPalette(title);
    QPalette contacts = GralesM->palette();
    contacts.setColor(QPalette::Base, face);
    contacts.setColor(QPalette::Text, Qt::black);
    GralesM->setPalette(contacts);

    // Centre of the desktop the dialog opens on, not of its owner.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    Memo1->setFocus();
}

void TAboutF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Where the frame is known once the window exists (Windows), the whole
    // window, title bar included, goes to the centre.
    if (FCentred)
        return;
    FCentred = true;
    if (QScreen* at = screen(); at && frameGeometry().size() != size())
        move(at->availableGeometry().center() - QRect(QPoint(), frameGeometry().size()).center());
}
