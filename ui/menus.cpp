// The main menu bar and the handlers that belong to the menu alone.
#include "About.h"
#include "historyfile.h"
#include "historymodel.h"
#include "settings.h"
#include "themes.h"
#include "window.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>

namespace {

// The menu bar is the QObject parent of every menu; `into` is where it shows.
QMenu* AddSubmenu(QMenuBar* menuBar, QWidget* into, const QString& caption) {
    auto* menu = new QMenu(caption, menuBar);
    if (auto* bar = qobject_cast<QMenuBar*>(into))
        bar->addMenu(menu);
    else
        qobject_cast<QMenu*>(into)->addMenu(menu);
    return menu;
}

QActionGroup* RadioGroup(QObject* parent) {
    auto* group = new QActionGroup(parent);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    return group;
}

QKeySequence Ctrl(Qt::Key key, Qt::KeyboardModifiers extra = Qt::NoModifier) {
    return QKeySequence(QKeyCombination(Qt::ControlModifier | extra, key));
}

} // namespace

QAction* TfrmCalc::AddMenuItem(QMenu* parent, const QString& caption, void (TfrmCalc::*handler)(),
                               const QKeySequence& shortcut) {
    auto* item = new QAction(caption, FMainMenu);
    item->setShortcut(shortcut);
    if (handler)
        connect(item, &QAction::triggered, this, handler);
    parent->addAction(item);
    return item;
}

void TfrmCalc::BuildMenus() {
    FMainMenu = new QMenuBar(this);
    setMenuBar(FMainMenu);

    QMenu* file = AddSubmenu(FMainMenu, FMainMenu, QStringLiteral("&Archivo"));
    AddMenuItem(file, QStringLiteral("&Guardar historial..."), &TfrmCalc::SaveHistoryClick,
                Ctrl(Qt::Key_S));
    AddMenuItem(file, QStringLiteral("&Imprimir historial..."), &TfrmCalc::PrintHistoryClick,
                Ctrl(Qt::Key_P));
    file->addSeparator();
    // Qt writes every shortcut in the key column, with the program's key
    // names; an item's text is its caption alone, which is also its spoken name.
    FMenuReturnResult = AddMenuItem(file, QStringLiteral("&Devolver resultado"),
                                    &TfrmCalc::ReturnResultClick, Ctrl(Qt::Key_Return));
    // The keypad Enter arrives as Key_Enter with the keypad modifier.
    FMenuReturnResult->setShortcuts(
        {Ctrl(Qt::Key_Return), Ctrl(Qt::Key_Enter, Qt::KeypadModifier)});
    FMenuReturnResult->setEnabled(false);
    file->addSeparator();
    AddMenuItem(file, QStringLiteral("&Salir"), &TfrmCalc::ExitClick, Ctrl(Qt::Key_Q));

    QMenu* edit = AddSubmenu(FMainMenu, FMainMenu, QStringLiteral("&Edición"));
    // Only what Limpiar took can be undone; until then the item is greyed.
    FMenuUndoClear =
        AddMenuItem(edit, QStringLiteral("&Deshacer"), &TfrmCalc::UndoClearClick, Ctrl(Qt::Key_Z));
    FMenuUndoClear->setEnabled(false);
    edit->addSeparator();
    AddMenuItem(edit, QStringLiteral("&Copiar"), &TfrmCalc::CopyClick, Ctrl(Qt::Key_C));
    AddMenuItem(edit, QStringLiteral("&Pegar"), &TfrmCalc::PasteClick, Ctrl(Qt::Key_V));

    QMenu* view = AddSubmenu(FMainMenu, FMainMenu, QStringLiteral("&Ver"));
    FMenuShowHistory = AddMenuItem(view, QStringLiteral("Mostrar &historial"),
                                   &TfrmCalc::ShowHistoryClick, Ctrl(Qt::Key_H));
    FMenuShowHistory->setCheckable(true);
    FMenuShowHistory->setChecked(FOptions.FShowHistory);
    FMenuEveryStep =
        AddMenuItem(view, QStringLiteral("Anotar &cada paso"), &TfrmCalc::EveryStepClick, {});
    FMenuEveryStep->setCheckable(true);
    FMenuEveryStep->setChecked(FOptions.FEveryStep);
    FMenuKeepHistory =
        AddMenuItem(view, QStringLiteral("Conser&var historial"), &TfrmCalc::KeepHistoryClick, {});
    FMenuKeepHistory->setCheckable(true);
    FMenuKeepHistory->setChecked(FOptions.FKeepHistory);
    AddMenuItem(view, QStringLiteral("&Limpiar historial"), &TfrmCalc::ClearHistoryClick, {});

    FMenuHistFont = AddSubmenu(FMainMenu, view, QStringLiteral("Le&tra del historial"));
    // The keypad's keys first, as the menu shows them; the main keyboard's + and
    // - work as well (+ is Mayús+= on a US keyboard, see TriggerMissedShortcut).
    AddMenuItem(FMenuHistFont, QStringLiteral("&Aumentar"), &TfrmCalc::FontBiggerClick, {})
        ->setShortcuts({Ctrl(Qt::Key_Plus, Qt::KeypadModifier), Ctrl(Qt::Key_Plus)});
    AddMenuItem(FMenuHistFont, QStringLiteral("&Disminuir"), &TfrmCalc::FontSmallerClick, {})
        ->setShortcuts({Ctrl(Qt::Key_Minus, Qt::KeypadModifier), Ctrl(Qt::Key_Minus)});
    FMenuHistFont->addSeparator();
    // Unticked here: SyncHistoryFont ticks the size in force.
    QActionGroup* sizes = RadioGroup(FMainMenu);
    for (int size : HistFontSizes) {
        QAction* item =
            AddMenuItem(FMenuHistFont, QString::number(size) + QStringLiteral(" pt"), nullptr, {});
        item->setCheckable(true);
        item->setData(size);
        sizes->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { FontSizeClick(item); });
    }

    view->addSeparator();
    FMenuShow00 =
        AddMenuItem(view, QStringLiteral("Mostrar botón &00"), &TfrmCalc::Show00Click, {});
    FMenuShow00->setCheckable(true);
    FMenuShow00->setChecked(FOptions.FShow00);
    FMenuShow000 =
        AddMenuItem(view, QStringLiteral("&Mostrar botón 000"), &TfrmCalc::Show000Click, {});
    FMenuShow000->setCheckable(true);
    FMenuShow000->setChecked(FOptions.FShow000);
    view->addSeparator();
    FMenuStayOnTop =
        AddMenuItem(view, QStringLiteral("&Siempre visible"), &TfrmCalc::StayOnTopClick, {});
    FMenuStayOnTop->setCheckable(true);
    FMenuStayOnTop->setChecked(FOptions.FStayOnTop);
    // Wayland lets no client keep itself above others; the stored choice stays.
    FMenuStayOnTop->setVisible(CanStayOnTop());
    view->addSeparator();

    QMenu* looks = AddSubmenu(FMainMenu, view, QStringLiteral("&Apariencia"));
    QActionGroup* themes = RadioGroup(FMainMenu);
    for (int index = 0; index < int(FMenuThemes.size()); ++index) {
        QAction* item = AddMenuItem(looks, ThemeName(index), nullptr, {});
        item->setCheckable(true);
        item->setData(index);
        item->setChecked(index == FOptions.FThemeIndex);
        themes->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { ThemeItemClick(item); });
        FMenuThemes[index] = item;
    }

    QMenu* help = AddSubmenu(FMainMenu, FMainMenu, QStringLiteral("A&yuda"));
    AddMenuItem(help, QStringLiteral("&Acerca de..."), &TfrmCalc::AboutClick, {});
}

void TfrmCalc::ExitClick() {
    close();
}

void TfrmCalc::ShowHistoryClick() {
    FOptions.FShowHistory = !FOptions.FShowHistory;
    FMenuShowHistory->setChecked(FOptions.FShowHistory);
    if (!FOptions.FShowHistory)
        TrackHistoryWidth();
    // The splitter hides its handle with the panel and gives the panel its
    // former width back when it returns.
    FHistoryPanel->setVisible(FOptions.FShowHistory);
    // Lay a returning panel out now, so the width saved is the one on screen.
    if (FOptions.FShowHistory)
        FSplitter->refresh();
    SaveSettings();
}

void TfrmCalc::EveryStepClick() {
    FOptions.FEveryStep = !FOptions.FEveryStep;
    FMenuEveryStep->setChecked(FOptions.FEveryStep);
    FEngine->SetRecordEveryStep(FOptions.FEveryStep);
    SaveSettings();
}

void TfrmCalc::KeepHistoryClick() {
    FOptions.FKeepHistory = !FOptions.FKeepHistory;
    FMenuKeepHistory->setChecked(FOptions.FKeepHistory);
    if (FOptions.FKeepHistory) {
        // The file goes on from what the panel shows, as if it had been kept
        // all along; the panel holds no more than the file gives back.
        FHistoryModel->KeepNewest(FOptions.FHistoryMax);
        // A file that cannot be written: the option holds for this run.
        (void)FKeptHistory->Append(FHistoryModel->Lines());
    }
    SaveSettings();
}

void TfrmCalc::StayOnTopClick() {
    FOptions.FStayOnTop = !FOptions.FStayOnTop;
    FMenuStayOnTop->setChecked(FOptions.FStayOnTop);
    ApplyStayOnTop();
    SaveSettings();
}

// Flips one of the optional bottom-row keys, ticks its item and rebuilds the row.
static void ToggleExtraKey(TfrmCalc& form, bool& option, QAction* item) {
    option = !option;
    item->setChecked(option);
    form.RebuildLastRow();
    form.SaveSettings();
}

void TfrmCalc::Show00Click() {
    ToggleExtraKey(*this, FOptions.FShow00, FMenuShow00);
}

void TfrmCalc::Show000Click() {
    ToggleExtraKey(*this, FOptions.FShow000, FMenuShow000);
}

void TfrmCalc::AboutClick() {
    // A fresh dialog every time, so nothing typed into it survives.
    TAboutF about(this);
    about.exec();
}
