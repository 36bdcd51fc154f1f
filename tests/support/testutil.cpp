#include "testutil.h"

#include "calcbutton.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

QString TestArtifactDir() {
    QString dir = qEnvironmentVariable("CALC_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/calc-test-artifacts");
    QDir().mkpath(dir);
    return dir;
}

TCalcButton* KeyNamed(QWidget* window, const QString& name) {
    for (TCalcButton* key : window->findChildren<TCalcButton*>())
        if (key->accessibleName() == name && key->isVisible())
            return key;
    return nullptr;
}

void PressKeys(QWidget* window, const QStringList& names) {
    for (const QString& name : names) {
        TCalcButton* key = KeyNamed(window, name);
        ASSERT_NE(key, nullptr) << "no key named " << name.toStdString();
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

QAction* MenuItem(QWidget* window, const QString& text) {
    for (QAction* item : window->findChildren<QAction*>())
        if (item->text() == text)
            return item;
    return nullptr;
}

QString DisplayText(QWidget* window) {
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (edit->accessibleName().startsWith(QStringLiteral("Resultado")))
            return edit->text();
    return QString();
}

QListView* HistoryList(QWidget* window) {
    return window->findChild<QListView*>();
}
