// Colour themes on the window: how they are painted and what choosing one
// from the menu does.
#include "calcbutton.h"
#include "decimaltext.h"
#include "testutil.h"
#include "themes.h"
#include "window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Whatever the colour, the screen gets its red, green and blue as given.
TEST(ThemeColours, ReachTheScreenAsTheirRedGreenAndBlue) {
    // The unequal channels of {1, 2, 3} expose a red and blue swap, which black, white and pure
    // green would let through.
    const QColor colours[] = {{0, 120, 215}, {255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                              {1, 2, 3},     {255, 255, 255}, {0, 0, 0}};
    for (const QColor& c : colours)
        EXPECT_EQ(ToQColor(RGBColor(c.red(), c.green(), c.blue())), c) << c.name().toStdString();
    // The round trip above would also pass if both conversions were wrong in matching ways, so one
    // theme colour is checked against literal channels.
    EXPECT_EQ(ToQColor(GetTheme(0).EqualsBg), QColor(0, 120, 215));
}

// Each test gets a new temporary folder and a shown window built on a settings path inside it. The
// window has to be on the screen, because the tests measure scroll positions, grab pixels and
// drive the menu.
class ThemeWindowTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can use Form without
    // checking it.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Form = std::make_unique<TfrmCalc>(nullptr, IniPath());
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // Destroys the window while the settings folder and the number format still exist.
    void TearDown() override { Form.reset(); }

    QString IniPath() const { return Dir.filePath(QStringLiteral("calc.ini")); }

    // Through the menu item, as the user does it.
    void Choose(int index) {
        // Events are processed afterwards so that repaints and layout requests posted by the
        // change are done before a test looks at the window.
        ChooseTheme(Form.get(), index);
        QCoreApplication::processEvents();
    }

    // The theme in force, as the ticked item of the menu says.
    QString TickedTheme() const {
        // Returns the first ticked item, and an empty string when none is ticked. It does not
        // notice a second tick, so the test of choosing a theme also checks that the old item lost
        // its own.
        for (QAction* item : MenuNamed(Form.get(), QStringLiteral("&Apariencia"))->actions())
            if (item->isChecked())
                return item->text();
        return QString();
    }

    TCalcButton* Key(const QString& caption) {
        // The caption must match exactly. No match gives null, which callers assert against before
        // using the key.
        for (TCalcButton* key : KeypadKeys(Form.get()))
            if (key->Caption() == caption)
                return key;
        return nullptr;
    }

    // Members are built in this order, so the separators are set before a window formats its first
    // number and outlive the window.
    ScopedNumberFormat Format{QStringLiteral("."), QStringLiteral(",")};
    QTemporaryDir Dir;
    std::unique_ptr<TfrmCalc> Form;
};

// The folder is new and holds no calc.ini, so the window falls back to theme 0.
TEST_F(ThemeWindowTest, OpensInSistemaWithoutSettings) {
    EXPECT_EQ(TickedTheme(), ThemeName(0));
    EXPECT_EQ(TickedTheme(), QStringLiteral("Sistema"));
    EXPECT_EQ(DisplayField(Form.get())->palette().color(QPalette::Base), QColor(255, 255, 255));
    TCalcButton* equals = Key(QStringLiteral("="));
    ASSERT_NE(equals, nullptr);
    EXPECT_EQ(ToQColor(equals->FaceColor()), QColor(0, 120, 215));
    EXPECT_EQ(ToQColor(equals->TextColor()), QColor(255, 255, 255));
}

TEST_F(ThemeWindowTest, ChoosingAThemeColoursEveryPartAndSavesTheChoice) {
    Choose(2);
    const TCalcTheme t = GetTheme(2);
    EXPECT_EQ(TickedTheme(), ThemeName(2));
    EXPECT_EQ(TickedTheme(), QStringLiteral("Oscuro"));
    EXPECT_TRUE(MenuItem(Form.get(), ThemeName(2))->isChecked());
    EXPECT_FALSE(MenuItem(Form.get(), ThemeName(0))->isChecked());

    // Colours are read from the widget's palette, which shows what was assigned but not what gets
    // painted; PaintedColoursMatchThePalette covers the pixels.
    auto window = [](QWidget* w) { return w->palette().color(QPalette::Window); };
    // The casts give the list a single element type, since the form has a class of its own.
    for (QWidget* panel :
         {static_cast<QWidget*>(Form.get()), Part(Form.get(), QStringLiteral("mainPanel")),
          Part(Form.get(), QStringLiteral("keypad")),
          Part(Form.get(), QStringLiteral("displayPanel")),
          Part(Form.get(), QStringLiteral("infoPanel")),
          Part(Form.get(), QStringLiteral("acceptPanel")),
          Part(Form.get(), QStringLiteral("historyButtonsPanel")),
          Part(Form.get(), QStringLiteral("lastRow"))}) {
        EXPECT_EQ(window(panel), ToQColor(t.FormBg)) << panel->objectName().toStdString();
        // A child widget does not paint its Window colour unless this is set, so the palette alone
        // could be right while the panel still showed something else.
        EXPECT_TRUE(panel->autoFillBackground());
    }
    // The history side has its own background, apart from the FormBg of the panels above.
    EXPECT_EQ(window(Part(Form.get(), QStringLiteral("historyPanel"))), ToQColor(t.HistoryBg));
    EXPECT_EQ(window(Part(Form.get(), QStringLiteral("historyTitlePanel"))), ToQColor(t.HistoryBg));
    EXPECT_EQ(DisplayField(Form.get())->palette().color(QPalette::Base), ToQColor(t.DisplayBg));
    EXPECT_EQ(DisplayField(Form.get())->palette().color(QPalette::Text), ToQColor(t.DisplayText));
    EXPECT_EQ(Part(Form.get(), QStringLiteral("expression"))->palette().color(QPalette::WindowText),
              ToQColor(t.DisplayInfoText));
    EXPECT_EQ(MemoryIndicator(Form.get())->palette().color(QPalette::WindowText),
              ToQColor(t.DisplayInfoText));
    EXPECT_EQ(
        Part(Form.get(), QStringLiteral("historyTitle"))->palette().color(QPalette::WindowText),
        ToQColor(t.HistoryText));
    EXPECT_EQ(HistoryList(Form.get())->palette().color(QPalette::Base), ToQColor(t.HistoryBg));
    EXPECT_EQ(HistoryList(Form.get())->palette().color(QPalette::Text), ToQColor(t.HistoryText));

    // The accept button wears the "=" colours even while hidden.
    EXPECT_EQ(AcceptButton(Form.get())->FaceColor(), t.EqualsBg);
    EXPECT_EQ(AcceptButton(Form.get())->TextColor(), t.EqualsText);

    QFile ini(IniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The window is still open, so the choice itself wrote the file and not the closing.
    EXPECT_TRUE(ini.readAll().contains("Tema=2"));
}

TEST_F(ThemeWindowTest, ChoosingTheThemeInForceStillWritesTheSettings) {
    Choose(4);
    // The first choice has written the file. With it removed, only the second, unchanged choice
    // can bring it back.
    ASSERT_TRUE(QFile::remove(IniPath()));
    Choose(4);
    EXPECT_TRUE(QFile::exists(IniPath()));
    EXPECT_EQ(TickedTheme(), ThemeName(4));
}

TEST_F(ThemeWindowTest, ColorButtonsTouchesOnlyKeysAndReachesNestedOnes) {
    // A tree outside the window, so choosing a theme does not reach it and whatever colours its
    // keys get come from the direct ColorButtons call. The box owns the widgets below and deletes
    // them.
    QWidget box;
    auto* label = new QLabel(QStringLiteral("x"), &box);
    const QPalette labelPalette = label->palette();
    // A plain container between the box and a key: the key is found only if the walk goes deeper
    // than direct children.
    auto* inner = new QWidget(&box);
    auto* nested = new TCalcButton(inner);
    nested->FKind = bkClear;
    auto* odd = new TCalcButton(&box);
    odd->FKind = 42; // outside the known kinds: digit colours
    // A key whose parent is itself a key, so the walk must not stop at the first key it colours.
    auto* insideKey = new TCalcButton(odd);
    insideKey->FKind = bkMemory;

    Choose(3);
    Form->ColorButtons(&box);
    const TCalcTheme t = GetTheme(3);
    EXPECT_EQ(nested->FaceColor(), t.ClearBg);
    EXPECT_EQ(nested->TextColor(), t.ClearText);
    EXPECT_EQ(odd->FaceColor(), t.DigitBg);
    EXPECT_EQ(odd->TextColor(), t.DigitText);
    EXPECT_EQ(insideKey->FaceColor(), t.MemoryBg);
    EXPECT_EQ(label->palette(), labelPalette);
    // A container that is merely passed through stays as it was, without the background fill the
    // window's own panels get.
    EXPECT_FALSE(inner->autoFillBackground());
}

// Windows' own style paints the menu bar, push buttons and scroll bars light
// whatever the palette: there a dark theme gives them Fusion and colours of
// its own, and a light theme gives the default look back. Elsewhere they
// always keep the default look.
TEST_F(ThemeWindowTest, PartsWithoutThemeColours) {
#ifdef Q_OS_WIN
    const bool ownLookInDark = true;
#else
    const bool ownLookInDark = false;
#endif
    auto* bar = Form->findChild<QMenuBar*>();
    QPushButton* clear = nullptr;
    // The button is picked by its caption, since the window has several push buttons.
    for (QPushButton* button : Form->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Limpiar"))
            clear = button;
    auto* list = Form->findChild<QListView*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(list, nullptr);
    QScrollBar* scroll = list->verticalScrollBar();

    // Dark after light, dark after dark and light after dark.
    for (int i : {2, 0, 3, 5, 1, 4, 3, 0}) {
        Choose(i);
        const TCalcTheme t = GetTheme(i);
        const bool own = ownLookInDark && IsDarkTheme(t);
        for (QWidget* part : {static_cast<QWidget*>(bar), static_cast<QWidget*>(clear),
                              static_cast<QWidget*>(scroll)}) {
            SCOPED_TRACE(t.Name.toStdString() + " " + part->metaObject()->className());
            // Qt sets this attribute when a widget is given a style of its own and clears it when
            // that style is taken away, so it tells the two cases apart even where the application
            // style is Fusion too.
            EXPECT_EQ(part->testAttribute(Qt::WA_SetStyle), own);
            if (own) {
                EXPECT_EQ(part->style()->name().toLower(), QStringLiteral("fusion"));
                EXPECT_EQ(part->palette().color(QPalette::ButtonText), ToQColor(t.DigitText));
                // Lightness runs from 0 to 255, so below 128 is the dark half.
                EXPECT_LT(part->palette().color(QPalette::Window).lightness(), 128);
            } else {
                // Pointer equality: the part must use the application's style object itself, not
                // another instance of the same style.
                EXPECT_EQ(part->style(), QApplication::style());
                EXPECT_EQ(part->palette().color(QPalette::Button),
                          QApplication::palette(part).color(QPalette::Button));
            }
        }
        if (!own) {
            // Palettes pass from parent to child and the form's Window colour is the theme's
            // FormBg, so this shows that FormBg does not leak into the menu bar.
            EXPECT_EQ(bar->palette().color(QPalette::Window),
                      QApplication::palette(bar).color(QPalette::Window));
        }
    }
}

// A user reading back through a long history keeps the line in view.
TEST_F(ThemeWindowTest, ChoosingAThemeKeepsTheHistoryWhereItWasScrolled) {
    // Adds 1 + 0 = 1 up to 200 + 0 = 200, far more lines than fit, so the list has to scroll.
    for (int i = 1; i <= 200; ++i)
        Form->AddHistory(OpStep(std::to_string(i), opAdd, "0", std::to_string(i)));
    QScrollBar* bar = HistoryList(Form.get())->verticalScrollBar();
    // The list lays out its rows in the event loop, so the scroll range is not dependable before
    // this.
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 100);
    // The maximum is over 100, so the middle is at least 50 from the top. A jump to either end
    // would therefore change the value.
    const int middle = bar->maximum() / 2;
    bar->setValue(middle);
    QCoreApplication::processEvents();
    // Three changes in a row, each against the same starting value, so a small shift that adds up
    // would show as well.
    for (int theme : {2, 5, 0}) {
        SCOPED_TRACE(theme);
        Choose(theme);
        EXPECT_EQ(bar->value(), middle);
    }
}

// Pixels on screen, not properties: the window is grabbed in every theme.
TEST_F(ThemeWindowTest, PaintedColoursMatchThePalette) {
    TCalcButton* digit = Key(QStringLiteral("7"));
    TCalcButton* equals = Key(QStringLiteral("="));
    ASSERT_NE(digit, nullptr);
    ASSERT_NE(equals, nullptr);

    // Goes through theme indexes 0 to 5, with the same key objects throughout.
    for (int i = 0; i < 6; ++i) {
        Choose(i);
        const TCalcTheme t = GetTheme(i);
        SCOPED_TRACE(t.Name.toStdString());
        // grab renders the form with its children into an image, so windows lying over it on the
        // desktop do not matter.
        const QImage shot = Form->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        QString file = ThemeName(i);
        file.replace(' ', '-');
        // Kept for looking at by eye: theme 2, "Oscuro", becomes theme-2-Oscuro.png. The result of
        // save is ignored, so a picture that cannot be written does not fail the test.
        shot.save(
            QDir(TestArtifactDir()).filePath(QStringLiteral("theme-%1-%2.png").arg(i).arg(file)));

        // Takes a point in the widget's own coordinates and moves it to the form's, since the
        // image covers the whole form. The result is used directly as an image pixel, which needs
        // a device pixel ratio of 1.
        auto at = [&](QWidget* w, QPoint p) { return shot.pixelColor(w->mapTo(Form.get(), p)); };
        // The keypad panel's margin shows the window colour.
        EXPECT_EQ(at(Part(Form.get(), QStringLiteral("keypad")), {2, 2}), ToQColor(t.FormBg));
        // Left of the right-aligned number.
        EXPECT_EQ(at(DisplayField(Form.get()), {4, DisplayField(Form.get())->height() / 2}),
                  ToQColor(t.DisplayBg));
        // Four pixels in from the left is past the edge line at x = 0, so this samples the face.
        EXPECT_EQ(at(digit, {4, digit->height() / 2}), ToQColor(t.DigitBg));
        EXPECT_EQ(at(equals, {4, equals->height() / 2}), ToQColor(t.EqualsBg));

        // A raised key: lit along its top and left, shaded along its bottom
        // and right, the shade winning the two corners where they meet.
        const int w = digit->width(), h = digit->height();
        const int face = ToQColor(t.DigitBg).lightness();
        for (QPoint lit : {QPoint(w / 2, 0), QPoint(0, h / 2), QPoint(0, 0)})
            EXPECT_GT(at(digit, lit).lightness(), face) << lit.x() << "," << lit.y();
        // The shade may equal the face, while the lit edge must be strictly lighter: a black face
        // has lightness 0 and cannot be shaded any further.
        for (QPoint shaded :
             {QPoint(w / 2, h - 1), QPoint(w - 1, h / 2), QPoint(w - 1, 0), QPoint(0, h - 1)})
            EXPECT_LE(at(digit, shaded).lightness(), face) << shaded.x() << "," << shaded.y();
        // The face colour starts one pixel in from the corner, so the edge is a single pixel
        // thick.
        EXPECT_EQ(at(digit, {1, 1}), ToQColor(t.DigitBg));

        // The "=" caption is drawn in the theme's caption colour.
        const QRect r(equals->mapTo(Form.get(), QPoint(0, 0)), equals->size());
        // Smoothed glyph edges blend into the face, so it is enough to find one pixel of the exact
        // caption colour. The search covers the whole key, both end rows and columns included, and
        // stops at the first hit.
        bool captionFound = false;
        for (int y = r.top(); y <= r.bottom() && !captionFound; ++y)
            for (int x = r.left(); x <= r.right() && !captionFound; ++x)
                captionFound = shot.pixelColor(x, y) == ToQColor(t.EqualsText);
        EXPECT_TRUE(captionFound);
    }
}

} // namespace
