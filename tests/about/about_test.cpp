// The About box: form geometry at two pixel densities, keyboard behaviour and
// a fresh dialog on every showing.
#include "About.h"
#include "testutil.h"
#include "window.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// One control of the form, by object name, with its expected rectangle at scale 1.0 (120 dpi) and
// at 0.8 (96 dpi). Position and size are rounded one by one: Memo1's 7, 167, 448, 58 become 5.6,
// 133.6, 358.4, 46.4, and so 6, 134, 358, 46.
struct Geometry {
    const char* name;
    QRect at120;
    QRect at96;
};

// The form's numbers and what a 96 dpi screen turns them into.
const Geometry kControls[] = {
    {"Memo1", {7, 167, 448, 58}, {6, 134, 358, 46}},
    {"GralesM", {7, 229, 447, 140}, {6, 183, 358, 112}},
    {"AceptarBtn", {176, 375, 94, 38}, {141, 300, 75, 30}},
    {"Image1", {8, 8, 440, 153}, {6, 6, 352, 122}},
};

QWidget* Control(TAboutF& dlg, const char* name) {
    auto* w = dlg.findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Splits on the line feed that toPlainText puts between blocks. Empty lines are kept, so the line
// counts and indexes the tests use include them.
QStringList Lines(const QTextEdit* edit) {
    return edit->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

TEST(AboutDialog, FormAt120DpiKeepsItsNumbers) {
    // At scale 1.0 nothing is rounded, so a difference here means the form's own numbers changed
    // and not the scaling.
    TAboutF dlg(nullptr, 1.0);
    EXPECT_EQ(dlg.size(), QSize(464, 425));
    for (const Geometry& c : kControls)
        EXPECT_EQ(Control(dlg, c.name)->geometry(), c.at120) << c.name;
    EXPECT_EQ(dlg.Memo1->font().pixelSize(), 16);
    EXPECT_EQ(dlg.GralesM->font().pixelSize(), 17);
}

TEST(AboutDialog, FormAt96DpiIsScaledByFourFifths) {
    TAboutF dlg(nullptr, 96.0 / 120.0);
    // 464 x 0.8 is 371.2 and 425 x 0.8 is exactly 340. The font sizes follow the same rule: 16
    // gives 12.8 and so 13, 17 gives 13.6 and so 14.
    EXPECT_EQ(dlg.size(), QSize(371, 340));
    for (const Geometry& c : kControls)
        EXPECT_EQ(Control(dlg, c.name)->geometry(), c.at96) << c.name;
    EXPECT_EQ(dlg.Memo1->font().pixelSize(), 13);
    EXPECT_EQ(dlg.GralesM->font().pixelSize(), 14);
}

// All four contact lines shown whole, whatever face the system gives for the
// form's font: nothing left to scroll to in the box.
TEST(AboutDialog, ContactLinesFitTheirBox) {
    // The scales are 0.8, 1.0 and 1.6, the last being a 96 dpi form at double size.
    for (double scale : {96.0 / 120.0, 1.0, 2.0 * 96.0 / 120.0}) {
        SCOPED_TRACE(scale);
        TAboutF dlg(nullptr, scale);
        dlg.show();
        // The scroll range is only meaningful once the window is up and its text laid out, so the
        // checks wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(dlg.GralesM->verticalScrollBar()->maximum(), 0)
            << "text " << dlg.GralesM->document()->size().height() << " px high in a box of "
            << dlg.GralesM->viewport()->height();
        // The box must not reach the button either, should it have been made taller to fit.
        // QRect's bottom() is the last row inside: at scale 1.0 the form's numbers give 229 + 140
        // - 1 = 368, above the button's 375.
        EXPECT_LT(dlg.GralesM->geometry().bottom(), dlg.AceptarBtn->y());
    }
}

TEST(AboutDialog, OpensAtTheCentreOfTheDesktop) {
    QWidget owner;
    // The owner sits in a corner, its centre near (110, 85), so a dialog centred on its owner
    // instead of the desktop would fail the check.
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    TAboutF dlg(&owner, 1.0);
    dlg.show();
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The whole window as the user sees it, frame included where the
    // platform knows it.
    const QPoint off = dlg.frameGeometry().center() - centre;
    // A few pixels are allowed, since halving odd sizes and frame widths rounds.
    EXPECT_LE(qAbs(off.x()), 3);
    EXPECT_LE(qAbs(off.y()), 3);
}

TEST(AboutDialog, DefaultScaleFollowsTheScreen) {
    // The form's numbers are for 120 dpi, hence the divisor: a screen reporting 96 dpi gives 0.8
    // and a width of 371.
    const double expected = QGuiApplication::primaryScreen()->logicalDotsPerInchX() / 120.0;
    EXPECT_DOUBLE_EQ(TAboutF::ScreenScale(nullptr), expected);
    TAboutF dlg;
    EXPECT_EQ(dlg.width(), qRound(464 * expected));
}

TEST(AboutDialog, TextsPictureAndSettings) {
    TAboutF dlg(nullptr, 1.0);
    EXPECT_EQ(dlg.windowTitle(), "Acerca de NorvaleCalculadora");

    const QStringList title = Lines(dlg.Memo1);
    // An ASSERT, not an EXPECT, because the next lines index into the list.
    ASSERT_EQ(title.size(), 2);
    EXPECT_EQ(title[0], "Norvale");
    EXPECT_FALSE(title[1].isEmpty());
    EXPECT_FALSE(dlg.Memo1->isReadOnly());
    EXPECT_TRUE(dlg.Memo1->font().bold());
    // QFont::family() gives the name that was asked for, not the face the system put in its place,
    // so this holds without the font installed.
    EXPECT_EQ(dlg.Memo1->font().family(), "MS Sans Serif");
    EXPECT_EQ(dlg.Memo1->alignment(), Qt::AlignHCenter);

    const QStringList contacts = Lines(dlg.GralesM);
    ASSERT_EQ(contacts.size(), 4);
    EXPECT_TRUE(contacts[0].contains('@'));
    EXPECT_TRUE(contacts[1].isEmpty());
    EXPECT_FALSE(contacts[2].isEmpty());
    EXPECT_FALSE(contacts[3].isEmpty());
    EXPECT_TRUE(dlg.GralesM->isReadOnly());
    // Reached by a click (to copy an address), never by Tab.
    EXPECT_EQ(dlg.GralesM->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(dlg.GralesM->palette().color(QPalette::Text), QColor(Qt::black));

    EXPECT_EQ(dlg.AceptarBtn->text(), "Aceptar");
    // With neither flag set, Enter in another control cannot press this button; the keyboard test
    // below depends on it.
    EXPECT_FALSE(dlg.AceptarBtn->autoDefault());
    EXPECT_FALSE(dlg.AceptarBtn->isDefault());

    const QPixmap banner = dlg.Image1->pixmap();
    // The picture keeps its full resolution and the label shrinks it to its own 440 x 153, which
    // is why hasScaledContents must stay on.
    EXPECT_EQ(banner.size(), QSize(1232, 450));
    EXPECT_TRUE(banner.hasAlphaChannel());
    EXPECT_TRUE(dlg.Image1->hasScaledContents());
    EXPECT_EQ(dlg.Image1->focusPolicy(), Qt::NoFocus);

    // Leaves a picture for a person to look at; whether it was saved is not checked.
    dlg.grab().save(TestArtifactDir() + "/about.png");
}

TEST(AboutDialog, TabSkipsTheContactBoxAndEnterMakesANewLine) {
    TAboutF dlg(nullptr, 1.0);
    dlg.show();
    // focusWidget() is null while no window of the application is active, so the focus checks need
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(QApplication::focusWidget(), dlg.Memo1);

    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        // Each Enter must add one text block and leave the dialog open. result() is still
        // Rejected, its starting value, so nothing was accepted on the way.
        const int before = dlg.Memo1->document()->blockCount();
        QTest::keyClick(dlg.Memo1, enter);
        EXPECT_EQ(dlg.Memo1->document()->blockCount(), before + 1);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }

    // Tab has to move the focus and not be typed into the editable Memo1. The round has only two
    // stops, since GralesM takes focus by click alone.
    QTest::keyClick(dlg.Memo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg.AceptarBtn);
    QTest::keyClick(dlg.AceptarBtn, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dlg.Memo1);
}

// As every dialog on every desktop does.
TEST(AboutDialog, EscapeClosesItWhereverTheFocusIs) {
    // A fresh dialog for each control, as the Escape before has closed the last one. Both text
    // boxes must let the key through to the dialog.
    for (const char* name : {"Memo1", "GralesM", "AceptarBtn"}) {
        SCOPED_TRACE(name);
        TAboutF dlg(nullptr, 1.0);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QWidget* widget = Control(dlg, name);
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
        QTest::keyClick(widget, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST(AboutDialog, AceptarAccepts) {
    TAboutF dlg(nullptr, 1.0);
    dlg.show();
    QTest::mouseClick(dlg.AceptarBtn, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(AboutDialog, EveryShowingIsAFreshDialog) {
    QTemporaryDir dir;
    TfrmCalc form(nullptr, dir.filePath("calc.ini"));
    form.show();

    QList<QPointer<TAboutF>> seen;
    QList<QStringList> titles;
    // Runs while the dialog is open. The title is read before typing, so the second showing would
    // reveal text left over from the first.
    auto inside = [&](TAboutF& dlg) {
        seen << QPointer<TAboutF>(&dlg);
        titles << Lines(dlg.Memo1);
        EXPECT_EQ(dlg.parentWidget(), &form);
        EXPECT_TRUE(dlg.isModal());
        QTest::keyClicks(dlg.Memo1, "texto nuevo");
    };

    for (int i = 0; i < 2; ++i) {
        // Set up before AboutClick, because its step has to act on the dialog while that call is
        // still showing it.
        ModalDriver driver({[&](QWidget* w) {
            auto* dlg = qobject_cast<TAboutF*>(w);
            ASSERT_NE(dlg, nullptr);
            inside(*dlg);
            dlg->AceptarBtn->click();
        }});
        form.AboutClick();
        EXPECT_EQ(driver.Unexpected, 0);
    }

    // seen and titles are filled together, so this also covers the indexes into titles below.
    ASSERT_EQ(seen.size(), 2);
    for (const QPointer<TAboutF>& dlg : seen)
        EXPECT_TRUE(dlg.isNull()) << "the dialog outlived its showing";
    EXPECT_EQ(titles[0], titles[1]);
    EXPECT_EQ(titles[1].value(0), "Norvale");
    // Opening the About box must not by itself cause the settings file to be written; the form is
    // still open at this point.
    EXPECT_FALSE(QFile::exists(dir.filePath("calc.ini")));
}
