// The calculator window.
#pragma once

#include "savefile.h"
#include "settings.h"
#include "themes.h"
#include "ucalcengine.h"

#include <QByteArray>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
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
class QPushButton;
class QShowEvent;
class QSplitter;
class QWidget;
class TCalcButton;
class TKeptHistory;
class THistoryModel;
struct THistoryRows;
struct TKeyDef;

// False where the platform lets no window keep itself above the others
// (Wayland).
bool CanStayOnTop();

class TfrmCalc : public QMainWindow {
    Q_OBJECT
public:
    // iniPath: the settings file, read at once and written on every change.
    TfrmCalc(QWidget* parent, const QString& iniPath);
    ~TfrmCalc() override;

    // Program start and pick mode.
    void SetPickMode(bool on);
    void SetInitialValue(const TDecimal& value);
    // Completes a pending operation as "=" would, hands the value to
    // OnResult and closes the window. Refused, with a notice above the
    // number, while the display shows an error or an operator waits for its
    // operand. A value that could not be handed over is offered again until
    // the user gives up.
    void ReturnResult();
    // Takes the value the user confirms in pick mode; a failure says why, in
    // a sentence the user reads.
    std::function<TSaveResult(const TDecimal&)> OnResult;

    // Commands.
    void ExecuteCommand(int code);
    void UpdateDisplay();
    void CopyClick();
    void PasteClick();
    // A short word above the number, also spoken, until the next key.
    void ShowNotice(const QString& text);

    // Keypad.
    void RebuildLastRow();

    // Themes.
    void ColorButtons(QWidget* container);
    void ThemeItemClick(QAction* sender);

    // History.
    void AddHistory(const TCalcStep& step);
    void HistoryListDoubleClick();
    void ClearHistoryClick();
    // Gives back the lines the last Limpiar took, until a new line is written.
    void UndoClearClick();
    void SaveHistoryClick();
    void PrintHistoryClick();
    void FontBiggerClick();
    void FontSmallerClick();
    void FontSizeClick(QAction* sender);
    QStringList HistoryLines() const;

    // Menus.
    void ShowHistoryClick();
    void EveryStepClick();
    void KeepHistoryClick();
    void StayOnTopClick();
    void Show00Click();
    void AboutClick();

    // Settings.
    void SaveSettings();
    void RestorePlacement();

    void FormChangeBounds();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Tests read the state that nothing on screen shows through this one class.
    friend class TfrmCalcProbe;

    void BuildUI();
    QPushButton* AddHistoryButton(QWidget* parent, const QString& caption,
                                  void (TfrmCalc::*handler)());
    void BuildMenus();
    QAction* AddMenuItem(QMenu* parent, const QString& caption, void (TfrmCalc::*handler)(),
                         const QKeySequence& shortcut);
    void FormClose();
    // Under a style that ignores palettes, darkens the menu bar, the history's
    // buttons and its scroll bars in a dark theme.
    void ApplyDarkParts();
    TCalcButton* AddCalcButton(QWidget* row, const TKeyDef& def);
    // Whether the View menu's options put the key on the keypad.
    bool IsShown(const TKeyDef& key) const;
    // Takes the history panel's width while it is shown.
    void TrackHistoryWidth();
    // Copies the window's bounds into the placement fields.
    void CaptureBounds();
    // Puts the window at these bounds, or only gives it their size where the
    // platform does not let a window place itself.
    void ApplyPlacement(const QRect& bounds);
    // Once on the screen: fits the window, frame included, onto the screen,
    // soon after the window manager's frame becomes known.
    void QueueFitOnScreen();
    void FitOnScreen();

    std::unique_ptr<TCalcEngine> FEngine;
    // What the settings file holds: the options and the remembered placement.
    TCalcOptions FOptions;
    TCalcTheme FTheme;
    QString FIniPath;
    // The options as the settings file last held them for this window.
    TCalcOptions FSettingsRead;
    bool FReady = false;
    bool FPickMode = false;
    // Confirmed again while the first value is being handed over.
    bool FReturningResult = false;
    // Shown above the number in place of the expression until the next key.
    QString FNotice;
    // The start's placement still waits for the window manager's frame.
    bool FFitPending = true;
    bool FFitQueued = false;
    // The frame margins the window was last fitted with, once it was.
    std::optional<QMargins> FFittedFrame;
    // Calls QueueFitOnScreen on each expose while the fit is pending.
    QPointer<QObject> FExposeWatch;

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
    QAction* FMenuEveryStep = nullptr;
    QAction* FMenuKeepHistory = nullptr;
    QAction* FMenuUndoClear = nullptr;
    QAction* FMenuStayOnTop = nullptr;
    // Gives the window the stay-on-top hint of FStayOnTop, where the
    // platform can keep a window on top.
    void ApplyStayOnTop();
    QAction* FMenuReturnResult = nullptr;
    QAction* FMenuShow00 = nullptr;
    QAction* FMenuShow000 = nullptr;
    QMenu* FMenuHistFont = nullptr;
    std::array<QAction*, ThemeCount> FMenuThemes{};
    TCalcButton* FAcceptButton = nullptr;

    // The lines behind FHistoryList.
    THistoryModel* FHistoryModel = nullptr;
    // What the last Limpiar took, while Deshacer can still give it back.
    std::unique_ptr<THistoryRows> FClearedHistory;
    // What the last Limpiar took out of the kept file, for Deshacer.
    std::optional<QByteArray> FClearedFile;
    void DropClearedHistory();
    // The kept file beside the settings; its lines fill the panel at start.
    std::unique_ptr<TKeptHistory> FKeptHistory;
    void LoadKeptHistory();
    // Shows the newest line, selected.
    void SelectLastLine();

    // BuildUI's four panels, each with what it holds.
    void BuildHistoryPanel();
    void BuildDisplayPanel();
    void BuildAcceptPanel();
    void BuildKeypadPanel();
    // Handlers and steps that only the window itself runs.
    void ReturnResultClick();
    void AfterCommand();
    void ClearNotice();
    // The box that offers to hand a result over again.
    bool AskRetryResult(const QString& problem);
    void KeypadButtonClick(TCalcButton* sender);
    // Both return true when the key was taken.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool FormKeyPress(const QString& text, Qt::KeyboardModifiers modifiers);
    // Gives a shortcut that the platform did not match to its action.
    bool TriggerMissedShortcut(const QKeyEvent& key);
    // Triggers the enabled action with that shortcut; false when there is none.
    bool TriggerShortcut(const QKeySequence& pressed);
    // Space on the focused history list; true when the key was taken.
    bool HistoryListKeyPress(QWidget* focused, const QKeyEvent& key);
    QWidget* AddKeypadRow(int perLine);
    // Rows 1 to 5 from the key table, then the bottom row (FLastRow).
    void BuildKeypadRows();
    void CalcButtonMouseDown(TCalcButton* sender, Qt::MouseButton button);
    void CalcButtonMouseUp(TCalcButton* sender, Qt::MouseButton button);
    void ApplyTheme();
    void SyncHistoryFont();
    void ExitClick();
    void Show000Click();
    void LoadSettings();
};
