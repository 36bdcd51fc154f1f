/*
 * Finds the calculator window's parts by searching its child widgets for a spoken name, caption,
 * object name or type, then works them through simulated clicks, key presses and triggered
 * actions. The lookups keep no state and search again on each call, so they follow keys that
 * appear or hide; most answer null, empty, 0 or -1 when nothing matches, and the acting helpers
 * turn a missing key or item into a test failure. ModalDriver stands apart: its timer ticks inside
 * the event loop of a modal dialog and hands each new dialog to the next queued step, such as
 * those built by ExpectBox and AnswerResultBox.
 */
#include "testutil.h"

#include "calcbutton.h"
#include "run.h"
#include "themes.h"
#include "window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// An empty variable counts as unset. The folder is made on every call; mkpath accepts one that
// already exists.
QString TestArtifactDir() {
    QString dir = qEnvironmentVariable("CALC_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/calc-test-artifacts");
    QDir().mkpath(dir);
    return dir;
}

TCalcButton* KeyNamed(QWidget* window, const QString& name) {
    // isVisibleTo() asks whether the key would show if the window did, so this works before show()
    // and still passes over keys switched off.
    for (TCalcButton* key : window->findChildren<TCalcButton*>())
        if (key->accessibleName() == name && key->isVisibleTo(window))
            return key;
    return nullptr;
}

void PressKeys(QWidget* window, const QStringList& names) {
    for (const QString& name : names) {
        TCalcButton* key = KeyNamed(window, name);
        // ASSERT leaves only this function: the remaining keys are not clicked, but the calling
        // test runs on.
        ASSERT_NE(key, nullptr) << "no key named " << name.toStdString();
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

QAction* MenuItem(QWidget* window, const QString& text) {
    for (QAction* item : window->findChildren<QAction*>())
        // The key name after a tab is a hint, not part of the caption.
        if (item->text() == text || item->text().section(u'\t', 0, 0) == text)
            return item;
    return nullptr;
}

namespace {

// The first T whose spoken name begins with prefix: names that carry a state
// ("Resultado: 15", "Memoria en uso") are found by their fixed part.
template <typename T> T* SpokenNameStarting(QWidget* window, const QString& prefix) {
    // T narrows the search as much as the prefix does: asking for a QLabel starting with "Memoria"
    // passes over keys whose spoken names begin alike.
    for (T* widget : window->findChildren<T*>())
        if (widget->accessibleName().startsWith(prefix))
            return widget;
    return nullptr;
}

} // namespace

QLineEdit* DisplayField(QWidget* window) {
    return SpokenNameStarting<QLineEdit>(window, QStringLiteral("Resultado"));
}

QString DisplayText(QWidget* window) {
    QLineEdit* display = DisplayField(window);
    return display ? display->text() : QString();
}

QString ExpressionText(QWidget* window) {
    auto* label = Part<QLabel>(window, QStringLiteral("expression"));
    return label ? label->text() : QString();
}

QLabel* MemoryIndicator(QWidget* window) {
    return SpokenNameStarting<QLabel>(window, QStringLiteral("Memoria"));
}

QStringList HistoryLines(QWidget* window) {
    QStringList lines;
    // Reads the model and not the view, so rows scrolled out of sight are included.
    if (QListView* list = HistoryList(window))
        for (int row = 0; row < list->model()->rowCount(); ++row)
            lines << list->model()->index(row, 0).data().toString();
    return lines;
}

int HistoryFontSize(QWidget* window) {
    QListView* list = HistoryList(window);
    // 0 means there is no list; Qt itself answers -1 for a font whose size was set in pixels.
    return list ? list->font().pointSize() : 0;
}

QList<TCalcButton*> KeypadKeys(QWidget* window) {
    QList<TCalcButton*> keys;
    if (QWidget* keypad = Part(window, QStringLiteral("keypad")))
        for (TCalcButton* key : keypad->findChildren<TCalcButton*>())
            if (key->isVisibleTo(window))
                keys << key;
    return keys;
}

TCalcButton* AcceptButton(QWidget* window) {
    QWidget* panel = Part(window, QStringLiteral("acceptPanel"));
    return panel ? panel->findChild<TCalcButton*>() : nullptr;
}

QSplitter* Splitter(QWidget* window) {
    return window->findChild<QSplitter*>();
}

int ThemeInForce(QWidget* window) {
    // Relies on the menu captions being exactly what ThemeName() returns; the first ticked one
    // wins.
    for (int index = 0; index < ThemeCount; ++index)
        if (QAction* item = MenuItem(window, ThemeName(index)); item && item->isChecked())
            return index;
    return -1;
}

void ChooseTheme(QWidget* window, int index) {
    QAction* item = MenuItem(window, ThemeName(index));
    ASSERT_NE(item, nullptr) << "no theme " << index;
    item->trigger();
}

void ChooseHistoryFontSize(QWidget* window, int size) {
    QAction* item = MenuItem(window, QString::number(size) + QStringLiteral(" pt"));
    ASSERT_NE(item, nullptr) << "no font size " << size;
    item->trigger();
}

QMenu* MenuNamed(QWidget* window, const QString& title) {
    for (QMenu* menu : window->findChildren<QMenu*>())
        if (menu->title() == title)
            return menu;
    return nullptr;
}

QListView* HistoryList(QWidget* window) {
    return window->findChild<QListView*>();
}

void SendResultsTo(TfrmCalc* window, const QString& path) {
    // Cleared first, so that an empty path really disconnects a window that had an earlier target.
    window->OnResult = nullptr;
    if (!path.isEmpty())
        window->OnResult = [session = std::make_shared<TPickSession>(path)](
                               const TDecimal& value) { return session->Deliver(value); };
}

void TypeKeys(QWidget* target, const QString& keys) {
    for (QChar c : keys) {
        switch (c.unicode()) {
        case '\n':
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case 0x1b:
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        case 0x7f:
            QTest::keyClick(target, Qt::Key_Delete);
            break;
        case '\b':
            QTest::keyClick(target, Qt::Key_Backspace);
            break;
        default:
            // toLatin1() turns a character outside Latin-1 into 0, so such keys must be sent with
            // QTest::sendKeyEvent instead.
            QTest::keyClick(target, c.toLatin1());
        }
    }
}

namespace {

// Far longer than any step takes, even on a loaded machine.
constexpr qint64 DialogWatchdogMs = 30000;

} // namespace

// The driver must exist before the call that opens a dialog, as that call blocks in its own event
// loop, where the timer keeps ticking. The timer is a member, so no tick outlives the captured
// this.
ModalDriver::ModalDriver(std::initializer_list<Step> steps) : FSteps(steps) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    FTimer.start(5);
}

void ModalDriver::Tick() {
    QWidget* w = QApplication::activeModalWidget();
    if (w != FOpen) {
        // The clock restarts whenever another dialog comes to the front, also when a nested box
        // closes and the one below returns: the limit is for one uninterrupted stay.
        FOpen = w;
        FOpenFor.start();
    } else if (w && FOpenFor.elapsed() > DialogWatchdogMs) {
        ADD_FAILURE() << "a dialog was left open: " << w->windowTitle().toStdString() << " ("
                      << w->metaObject()->className() << ")";
        // Restarted so that a dialog that refuses to close is reported again after another 30
        // seconds, not on each 5 ms tick.
        FOpenFor.start();
        w->close();
        return;
    }
    // A dialog seen once (still open under a box it opened) is not new.
    if (!w || FSeen.contains(w))
        return;
    // Kept as a QPointer, which turns null when the dialog dies: a later dialog at the same
    // address still counts as new.
    FSeen << w;
    if (FSteps.empty()) {
        // Only counted, not failed: a test that cares has to check Unexpected itself.
        ++Unexpected;
        w->close();
        return;
    }
    // Copied and removed before it runs, so that a box opened by this step gets the following one.
    // With steps A and B, a box that A opens is answered by B.
    const Step step = FSteps.front();
    FSteps.pop_front();
    // Run outside this timer's slot: a step may open a nested modal box, and a
    // timer is not delivered again while its slot is running.
    QTimer::singleShot(0, w, [step, w] { step(w); });
}

ModalDriver::Step ExpectBox(const QString& text, QString* seen) {
    return [text, seen](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        EXPECT_NE(box, nullptr);
        // A dialog of the wrong kind is closed too, or the code that opened it would stay blocked
        // until the watchdog steps in.
        if (!box) {
            w->close();
            return;
        }
        // With seen given, text is ignored. The pointer is kept in the step, so the string must
        // live until the step has run.
        if (seen)
            *seen = box->text();
        else
            EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    };
}

ModalDriver::Step AnswerResultBox(bool retry, QString* seen, std::function<void()> before) {
    return [retry, seen, before](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        EXPECT_NE(box, nullptr);
        if (!box) {
            w->close();
            return;
        }
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Calculadora"));
        if (seen)
            *seen = box->text();
        QStringList captions;
        for (QAbstractButton* b : box->buttons())
            captions << b->text();
        // The order of buttons() is not what is tested; sorting makes the comparison independent
        // of it.
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("Cancelar"), QStringLiteral("Reintentar")}));
        EXPECT_TRUE(box->defaultButton() &&
                    box->defaultButton()->text() == QStringLiteral("Reintentar"));
        // Runs while the box is still open, so a test can change conditions, such as making the
        // file writable, before the retry happens.
        if (before)
            before();
        // Answers by keyboard: Return presses the default button checked above, Escape the one
        // that cancels.
        QTest::keyClick(box, retry ? Qt::Key_Return : Qt::Key_Escape);
    };
}

bool RunningUnderWine() {
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function and the one of Windows does not, so finding it is enough;
    // it is never called.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}
