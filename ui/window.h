// The calculator window.
#pragma once

#include "themes.h"
#include "ucalcengine.h"

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <array>
#include <memory>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QWidget;
class TCalcButton;
class THistoryModel;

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
