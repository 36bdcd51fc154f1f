// The calculator window, its keypad keys, colour themes and the number text
// that stands between the engine's plain numbers and what the user reads.
#pragma once

#include "ucalcengine.h"

#include <QFrame>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;
class QSplitter;
class QWidget;
class THistoryModel;

// ---------------------------------------------------------------- number text

// The regional decimal and thousands separators. Either may be several UTF-16
// units (U+202F, U+2019, U+00A0, direction marks); Thousands is empty when the
// locale has none.
struct TNumberFormat {
    QString Decimal = QStringLiteral(".");
    QString Thousands = QStringLiteral(",");

    // The user's settings, read from QLocale::system() on every call.
    static TNumberFormat System();
    // System(), unless a test has put another format in place.
    static TNumberFormat Current();
    static void SetOverride(std::optional<TNumberFormat> format);
};

QString GroupThousands(const QString& s);
QString GroupThousands(const QString& s, const TNumberFormat& format);
QString GroupNumbersInText(const QString& line);
QString GroupNumbersInText(const QString& line, const TNumberFormat& format);
bool TryParseNumber(const QString& s, double& value);
bool TryParseNumber(const QString& s, double& value, const TNumberFormat& format);

// ---------------------------------------------------------------- themes

// 0x00BBGGRR: red in the low byte.
using TColor = quint32;
constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
QColor ToQColor(TColor c);

struct TCalcTheme {
    QString Name;
    TColor FormBg = 0;
    TColor DisplayBg = 0;
    TColor DisplayText = 0;
    TColor DisplayInfoText = 0;
    TColor DigitBg = 0;
    TColor DigitText = 0;
    TColor OperatorBg = 0;
    TColor OperatorText = 0;
    TColor FunctionBg = 0;
    TColor FunctionText = 0;
    TColor MemoryBg = 0;
    TColor MemoryText = 0;
    TColor ClearBg = 0;
    TColor ClearText = 0;
    TColor EqualsBg = 0;
    TColor EqualsText = 0;
    TColor HistoryBg = 0;
    TColor HistoryText = 0;
};

QString ThemeName(int index);
TCalcTheme GetTheme(int index);

// ---------------------------------------------------------------- keypad

enum TCalcButtonKind : qint32 {
    bkDigit = 0,
    bkOperator = 1,
    bkFunction = 2,
    bkMemory = 3,
    bkClear = 4,
    bkEquals = 5,
};

// Command codes of the keypad and the keyboard.
enum : int {
    cmdDigit0 = 0,
    cmdDigit9 = 9,
    cmdDecimal = 100,
    cmdAdd = 101,
    cmdSubtract = 102,
    cmdMultiply = 103,
    cmdDivide = 104,
    cmdEquals = 105,
    cmdSign = 106,
    cmdPercent = 107,
    cmdSqrt = 108,
    cmdSquare = 109,
    cmdReciprocal = 110,
    cmdClearEntry = 111,
    cmdClear = 112,
    cmdClearAll = 113,
    cmdBackspace = 114,
    cmdDoubleZero = 115,
    cmdTripleZero = 116,
    cmdMemClear = 120,
    cmdMemRecall = 121,
    cmdMemStore = 122,
    cmdMemAdd = 123,
    cmdMemSubtract = 124,
};

// One keypad key: a panel with a 1 px bevel, a centred caption and the
// colours of its kind, painted by the key itself so that every Qt style shows
// the theme's exact RGB values.
class TCalcButton : public QFrame {
    Q_OBJECT
public:
    explicit TCalcButton(QWidget* parent = nullptr);

    qint32 FCommand = -1;
    qint32 FKind = bkDigit;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    // Face and caption colours.
    void SetColors(TColor face, TColor text);
    TColor FaceColor() const { return FFace; }
    TColor TextColor() const { return FText; }
    bool Lowered() const;
    void SetLowered(bool lowered);

signals:
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);
    // Left button pressed and released on this key.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString FCaption;
    TColor FFace = RGBColor(240, 240, 240);
    TColor FText = 0;
    bool FLeftDown = false;
};

// ---------------------------------------------------------------- window

inline constexpr std::array<int, 10> HistFontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24};

// Pure placement rule: the saved bounds pulled onto the virtual desktop.
QRect PlaceOnDesktop(const QRect& saved, const QSize& minimum, const QRect& desktop);
// First start: the built-in size, shrunk to the available screen area (never
// below the minimum), centred and pulled fully onto it.
QRect FirstPlacement(const QSize& size, const QSize& minimum, const QRect& available);

// The result file's text: the number with "." and CR LF.
QByteArray ResultFileText(double value);
// Writes the result file atomically; false on any failure (nothing reported).
bool WriteResultFile(const QString& path, double value);

// Writes the lines, each followed by CR LF, UTF-8 without BOM, atomically.
// Returns an empty string on success, otherwise the failure's text.
QString WriteHistoryFile(const QString& path, const QStringList& lines);
// Prints the history on an already configured printer. Returns an empty
// string on success, otherwise the failure's text.
QString PrintHistoryLines(QPrinter& printer, const QStringList& lines);

class TfrmCalc : public QMainWindow {
    Q_OBJECT
public:
    // iniPath empty: the executable's own path with ".ini" as extension.
    explicit TfrmCalc(QWidget* owner = nullptr, const QString& iniPath = QString());
    ~TfrmCalc() override;

    // Program start and pick mode.
    void SetPickMode(bool on);
    void SetInitialValue(double value);
    void ReturnResult();
    void ReturnResultClick();
    // The result file named on the command line (kept also outside pick mode).
    void SetOutFile(const QString& path);

    // Commands.
    void ExecuteCommand(int code);
    void AfterCommand();
    void UpdateDisplay();
    void KeypadButtonClick(TCalcButton* sender);
    // Both return true when the key was taken.
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    bool FormKeyPress(const QString& text, Qt::KeyboardModifiers shift);
    // Gives a keypad shortcut that the platform did not match to its action.
    bool TriggerKeypadShortcut(const QKeyEvent& key);
    // The keys of the keypad functions without a character of their own, and
    // Space on the history list; true when the key was taken.
    bool FormExtraKey(QWidget* focused, const QKeyEvent& key);
    void CopyClick();
    void PasteClick();

    // Keypad.
    QWidget* AddKeypadRow(int perLine);
    TCalcButton* AddCalcButton(QWidget* row, const QString& caption, int kind, int command,
                               const QString& hint);
    void RebuildLastRow();
    // Rows 1 to 5 from the key table, then the bottom row (FLastRow).
    void BuildKeypadRows();
    void CalcButtonMouseDown(TCalcButton* sender, Qt::MouseButton button);
    void CalcButtonMouseUp(TCalcButton* sender, Qt::MouseButton button);

    // Themes.
    void ApplyTheme();
    void ColorButtons(QWidget* container);
    void ThemeItemClick(QAction* sender);

    // History.
    void AddHistory(const QString& line);
    void HistoryListDoubleClick();
    void ClearHistoryClick();
    void SaveHistoryClick();
    void PrintHistoryClick();
    void SyncHistoryFont();
    void FontBiggerClick();
    void FontSmallerClick();
    void FontSizeClick(QAction* sender);
    QStringList HistoryLines() const;

    // Menus.
    void ExitClick();
    void ShowHistoryClick();
    void Show00Click();
    void Show000Click();
    void AboutClick();

    // Settings.
    void LoadSettings();
    void SaveSettings();
    void RestorePlacement();
    // The rectangle enclosing all monitors.
    virtual QRect VirtualDesktop() const;

    void FormChangeBounds();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void BuildUI();
    QPushButton* AddHistoryButton(QWidget* parent, const QString& caption,
                                  void (TfrmCalc::*handler)());
    void BuildMenus();
    QAction* AddMenuItem(QMenu* parent, const QString& caption, void (TfrmCalc::*handler)(),
                         const QKeySequence& shortcut);
    void FormClose();
    // Copies the window's bounds into the placement fields.
    void CaptureBounds();

    std::unique_ptr<TCalcEngine> FEngine;
    TCalcTheme FTheme;
    qint32 FThemeIndex = 0;
    bool FShowHistory = true;
    bool FShow00 = false;
    bool FShow000 = false;
    qint32 FHistFontSize = 10;
    qint32 FHistWidth = 230;
    QString FIniPath;
    qint32 FWinLeft = 0;
    qint32 FWinTop = 0;
    qint32 FWinWidth = 0;
    qint32 FWinHeight = 0;
    bool FWinMaximized = false;
    bool FHasPlacement = false;
    bool FReady = false;
    bool FPickMode = false;
    QString FOutFile;

    QWidget* FMainPanel = nullptr;
    QWidget* FDisplayPanel = nullptr;
    QWidget* FInfoPanel = nullptr;
    QWidget* FKeypadPanel = nullptr;
    QWidget* FLastRow = nullptr;
    QWidget* FHistoryPanel = nullptr;
    QWidget* FHistoryTitlePanel = nullptr;
    QWidget* FHistoryButtonsPanel = nullptr;
    QWidget* FAcceptPanel = nullptr;
    QLineEdit* FDisplayEdit = nullptr;
    QLabel* FExprLabel = nullptr;
    QLabel* FMemoryLabel = nullptr;
    QLabel* FHistoryTitle = nullptr;
    QListView* FHistoryList = nullptr;
    QSplitter* FSplitter = nullptr;
    QMenuBar* FMainMenu = nullptr;
    QAction* FMenuShowHistory = nullptr;
    QAction* FMenuReturnResult = nullptr;
    QAction* FMenuShow00 = nullptr;
    QAction* FMenuShow000 = nullptr;
    QMenu* FMenuHistFont = nullptr;
    std::array<QAction*, 6> FMenuThemes{};
    TCalcButton* FAcceptButton = nullptr;

    // The lines behind FHistoryList.
    THistoryModel* FHistoryModel = nullptr;
};
