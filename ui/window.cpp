#include "ucalcform.h"
#include "historymodel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>

// Placeholder; replaced by the real window construction.
TfrmCalc::TfrmCalc(QWidget* owner, const QString& iniPath) : QMainWindow(owner) {
    FEngine = std::make_unique<TCalcEngine>();
    FIniPath = iniPath;
    FHistoryModel = new THistoryModel(this);
    FReady = true;
}
TfrmCalc::~TfrmCalc() = default;
void TfrmCalc::BuildUI() {}
QPushButton* TfrmCalc::AddHistoryButton(QWidget* parent, const QString& caption,
                                        void (TfrmCalc::*handler)()) {
    auto* button = new QPushButton(caption, parent);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}
void TfrmCalc::FormChangeBounds() {}
void TfrmCalc::moveEvent(QMoveEvent* event) { QMainWindow::moveEvent(event); }
void TfrmCalc::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }
