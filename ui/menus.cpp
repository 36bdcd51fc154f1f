#include "ucalcform.h"

#include <QAction>
#include <QMenu>

// Placeholder; replaced by the real menus.
void TfrmCalc::BuildMenus() {}
QAction* TfrmCalc::AddMenuItem(QMenu* parent, const QString& caption, void (TfrmCalc::*handler)(),
                               const QKeySequence& shortcut) {
    QAction* item = parent->addAction(caption);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, handler);
    return item;
}
void TfrmCalc::ExitClick() { close(); }
void TfrmCalc::ShowHistoryClick() {}
void TfrmCalc::Show00Click() {}
void TfrmCalc::Show000Click() {}
void TfrmCalc::AboutClick() {}
