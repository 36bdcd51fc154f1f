#include "calcbutton.h"
#include "calcprobe.h"
#include "historymodel.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    QString IniPath() const { return Dir.filePath(QStringLiteral("calc.ini")); }

    void WriteIni(const QByteArray& text) {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    TfrmCalcProbe& Open() {
        Form = std::make_unique<TfrmCalcProbe>(nullptr, IniPath());
        Form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        return *Form;
    }

    ScopedNumberFormat Format{QStringLiteral("."), QStringLiteral(",")};
    QTemporaryDir Dir;
    std::unique_ptr<TfrmCalcProbe> Form;
};

TEST_F(WindowTest, FirstStartIsCentredAtItsDefaultSizeAndRemembersThoseBounds) {
    // Construction alone, before anything is shown.
    TfrmCalcProbe form(nullptr, IniPath());
    EXPECT_TRUE(form.FReady);
    EXPECT_FALSE(form.FPickMode);
    EXPECT_EQ(form.FIniPath, IniPath());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Calculadora"));
    EXPECT_EQ(form.geometry().size(), QSize(660, 480));
    EXPECT_EQ(form.minimumSize(), QSize(440, 380));

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form.geometry().center(), screen.center());

    EXPECT_TRUE(form.FHasPlacement);
    EXPECT_EQ(QRect(form.FWinLeft, form.FWinTop, form.FWinWidth, form.FWinHeight), form.geometry());
    EXPECT_FALSE(QFile::exists(IniPath())) << "building the window writes no settings";
}

TEST_F(WindowTest, WithoutAnIniPathTheSettingsLieBesideTheExecutable) {
    TfrmCalcProbe form;
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    EXPECT_EQ(form.FIniPath, exe.absolutePath() + "/" + exe.completeBaseName() + ".ini");
}

TEST_F(WindowTest, ComponentTreeHasTheFixedSizesTextsAndHints) {
    TfrmCalcProbe& f = Open();

    EXPECT_EQ(f.centralWidget(), f.FSplitter);
    ASSERT_EQ(f.FSplitter->count(), 2);
    EXPECT_EQ(f.FSplitter->widget(0), f.FMainPanel);
    EXPECT_EQ(f.FSplitter->widget(1), f.FHistoryPanel);
    EXPECT_EQ(f.FSplitter->handleWidth(), 5);
    EXPECT_EQ(f.FSplitter->handle(1)->toolTip(),
              QStringLiteral("Arrastre para cambiar el ancho del historial"));

    EXPECT_EQ(f.FHistoryPanel->width(), 230);
    EXPECT_EQ(f.FHistoryTitlePanel->height(), 28);
    EXPECT_EQ(f.FHistoryTitle->text(), QStringLiteral("Historial"));
    EXPECT_TRUE(f.FHistoryTitle->font().bold());
    EXPECT_EQ(f.FHistoryTitle->alignment(), Qt::AlignCenter);
    EXPECT_EQ(f.FHistoryButtonsPanel->height(), 36);
    EXPECT_EQ(f.FHistoryButtonsPanel->y() + 36, f.FHistoryPanel->height()) << "at the bottom";
    EXPECT_EQ(f.FHistoryList->toolTip(), QStringLiteral("Doble clic: recupera el resultado"));
    EXPECT_EQ(f.FHistoryList->model(), static_cast<QAbstractItemModel*>(f.FHistoryModel));
    EXPECT_EQ(f.FHistoryList->y(), 28);
    EXPECT_EQ(f.FHistoryList->geometry().bottom() + 1, f.FHistoryButtonsPanel->y());

    // Three buttons of equal width between 3 px margins, 4 px from the top.
    const auto buttons = f.FHistoryButtonsPanel->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 3);
    QStringList captions;
    for (QPushButton* b : buttons)
        captions << b->text();
    EXPECT_EQ(captions, QStringList({"Limpiar", "Guardar", "Imprimir"}));
    EXPECT_EQ(buttons[0]->x(), 3);
    EXPECT_EQ(buttons[0]->y(), 4);
    EXPECT_EQ(buttons[2]->geometry().right() + 1, f.FHistoryButtonsPanel->width() - 3);
    EXPECT_LE(qAbs(buttons[0]->width() - buttons[1]->width()), 1);
    EXPECT_LE(qAbs(buttons[1]->width() - buttons[2]->width()), 1);
    EXPECT_EQ(buttons[1]->x() - buttons[0]->geometry().right() - 1, 3);

    EXPECT_EQ(f.FDisplayPanel->geometry(), QRect(0, 0, f.FMainPanel->width(), 100));
    EXPECT_EQ(f.FInfoPanel->geometry(), QRect(0, 0, f.FMainPanel->width(), 22));
    EXPECT_EQ(f.FMemoryLabel->geometry(), QRect(10, 0, 40, 22));
    EXPECT_TRUE(f.FMemoryLabel->font().bold());
    EXPECT_EQ(f.FExprLabel->geometry().right() + 1, f.FInfoPanel->width() - 12);
    EXPECT_EQ(f.FExprLabel->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(f.FDisplayEdit->geometry(), QRect(0, 22, f.FMainPanel->width(), 78));

    QLineEdit* d = f.FDisplayEdit;
    EXPECT_TRUE(d->isReadOnly());
    EXPECT_FALSE(d->hasFrame());
    EXPECT_EQ(d->focusPolicy() & Qt::TabFocus, 0) << "not a tab stop";
    EXPECT_TRUE(d->alignment() & Qt::AlignRight);
    EXPECT_EQ(d->font().pointSize(), 30);
    EXPECT_FALSE(d->font().bold());
    EXPECT_EQ(d->text(), QStringLiteral("0"));
    EXPECT_EQ(d->accessibleName(), QStringLiteral("Resultado: 0"));

    // The keypad fills the rest below the display with a 5 px margin.
    EXPECT_EQ(f.FKeypadPanel->y(), 100);
    EXPECT_EQ(f.FKeypadPanel->geometry().bottom() + 1, f.FMainPanel->height());
    EXPECT_EQ(f.FKeypadPanel->layout()->spacing(), 5);
    EXPECT_EQ(f.FKeypadPanel->layout()->contentsMargins(), QMargins(5, 5, 5, 5));

    EXPECT_TRUE(f.FAcceptPanel->isHidden());
    EXPECT_EQ(f.FAcceptButton->Caption(), QStringLiteral("Aceptar y devolver resultado"));
    EXPECT_EQ(f.FAcceptButton->FKind, bkEquals);
    EXPECT_EQ(f.FAcceptButton->FCommand, -1);
    EXPECT_TRUE(f.FAcceptButton->font().bold());
    EXPECT_EQ(f.FAcceptButton->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(WindowTest, AcceptStripSitsAtTheBottomOfTheCalculatorArea) {
    TfrmCalcProbe& f = Open();
    f.SetPickMode(true);
    QCoreApplication::processEvents();
    f.FMainPanel->layout()->activate();
    EXPECT_EQ(f.FAcceptPanel->height(), 46);
    EXPECT_EQ(f.FAcceptPanel->geometry().bottom() + 1, f.FMainPanel->height());
    EXPECT_EQ(f.FKeypadPanel->geometry().bottom() + 1, f.FAcceptPanel->y());
    EXPECT_EQ(f.FAcceptButton->geometry(), f.FAcceptPanel->rect().adjusted(5, 5, -5, -5));
}

TEST_F(WindowTest, HiddenHistoryLeavesTheWholeAreaToTheCalculator) {
    WriteIni("[Opciones]\r\nHistorial=0\r\n");
    TfrmCalcProbe& f = Open();
    EXPECT_FALSE(f.FShowHistory);
    EXPECT_FALSE(f.FHistoryPanel->isVisible());
    EXPECT_FALSE(f.FSplitter->handle(1)->isVisible());
    EXPECT_EQ(f.FMainPanel->width(), f.FSplitter->width());
    EXPECT_NE(f.FHistoryList, nullptr);
}

TEST_F(WindowTest, SizeLimitsOfWindowAndPanels) {
    TfrmCalcProbe& f = Open();
    f.resize(200, 200);
    EXPECT_EQ(f.size(), QSize(440, 380));

    EXPECT_EQ(f.FMainPanel->minimumWidth(), 300);
    EXPECT_EQ(f.FHistoryPanel->minimumWidth(), 135);
    EXPECT_FALSE(f.FSplitter->childrenCollapsible());
    EXPECT_TRUE(f.FSplitter->opaqueResize());

    f.resize(900, 480);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.FHistoryPanel->width(), 230) << "the history keeps its width when the window grows";

    // Drag the handle far in each direction.
    QSplitterHandle* handle = f.FSplitter->handle(1);
    const QPoint grip = handle->rect().center();
    for (int dx : {-2000, 2000}) {
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(dx, 0)),
                         handle->mapToGlobal(QPointF(grip + QPoint(dx, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(dx, 0));
        QCoreApplication::processEvents();
        if (dx < 0)
            EXPECT_EQ(f.FMainPanel->width(), 300);
        else
            EXPECT_EQ(f.FHistoryPanel->width(), 135);
    }
}

TEST_F(WindowTest, BoundsAreCapturedOnlyInTheNormalState) {
    TfrmCalcProbe& f = Open();
    f.setGeometry(50, 60, 500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(QRect(f.FWinLeft, f.FWinTop, f.FWinWidth, f.FWinHeight), QRect(50, 60, 500, 400));

    f.showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.isMaximized());
    f.FormChangeBounds();
    EXPECT_EQ(QRect(f.FWinLeft, f.FWinTop, f.FWinWidth, f.FWinHeight), QRect(50, 60, 500, 400));

    f.showNormal();
    QCoreApplication::processEvents();
    f.setGeometry(70, 80, 520, 410);
    QCoreApplication::processEvents();
    EXPECT_EQ(QRect(f.FWinLeft, f.FWinTop, f.FWinWidth, f.FWinHeight), QRect(70, 80, 520, 410));
}

} // namespace
