// The main window: construction order, component tree and bounds tracking.
#include "window.h"
#include "calcbutton.h"
#include "fitwidgets.h"
#include "historyfile.h"
#include "historylistview.h"
#include "historymodel.h"
#include "numbertext.h"
#include "settings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>

namespace {

// The window's built-in and smallest sizes, the main panel's narrowest width
// and the handle between the panels.
constexpr QSize DefaultFormSize(660, 480);
constexpr QSize MinFormSize(440, 380);
constexpr int MinMainPanelWidth = 300;
constexpr int SplitterHandleWidth = 5;
// The history panel may be narrower than a saved width, so that beside the
// narrowest main panel and the handle it still fits a window of the minimum
// width, right edge included.
constexpr int MinHistPanelWidth = MinFormSize.width() - MinMainPanelWidth - SplitterHandleWidth;

// A container that paints its own background and has no frame.
QWidget* NewPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    return panel;
}

QBoxLayout* NewBox(QBoxLayout::Direction direction, QWidget* parent, int spacing = 0) {
    auto* box = new QBoxLayout(direction, parent);
    box->setSpacing(spacing);
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

void SetBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

} // namespace

TfrmCalc::TfrmCalc(QWidget* parent, const QString& iniPath) : QMainWindow(parent) {
    FEngine = std::make_unique<TCalcEngine>(TNumberFormat::Current().Decimal.toStdString());
    FIniPath = iniPath;

    LoadSettings();
    FEngine->SetRecordEveryStep(FOptions.FEveryStep);
    FTheme = GetTheme(FOptions.FThemeIndex);
    BuildUI();
    ApplyStayOnTop();
    ApplyTheme();
    SyncHistoryFont();
    FKeptHistory = std::make_unique<TKeptHistory>(FIniPath);
    if (FOptions.FKeepHistory)
        LoadKeptHistory();
    UpdateDisplay();
    RestorePlacement();

    if (!FOptions.FHasPlacement)
        CaptureBounds();
    FDisplayEdit->setFocus();
    FReady = true;
}

TfrmCalc::~TfrmCalc() {
    qApp->removeEventFilter(this);
    FEngine.reset();
}

void TfrmCalc::BuildUI() {
    // The window itself, centred until RestorePlacement says otherwise.
    setWindowTitle(QStringLiteral("Calculadora"));
    setMinimumSize(MinFormSize);
    QRect area;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    setGeometry(FirstPlacement(DefaultFormSize, minimumSize(), area));

    // An application-wide event filter: every key press meant for this window
    // passes FormKeyDown/FormKeyPress before the focused widget sees it.
    qApp->installEventFilter(this);

    BuildMenus();

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setHandleWidth(SplitterHandleWidth);
    FSplitter->setOpaqueResize(true);
    FSplitter->setChildrenCollapsible(false);
    setCentralWidget(FSplitter);

    // Created before the history panel so that it sits at the left.
    FMainPanel = NewPanel(FSplitter);
    // Object names let tests and style sheets find the parts of the window.
    FMainPanel->setObjectName(QStringLiteral("mainPanel"));
    FMainPanel->setMinimumWidth(MinMainPanelWidth);
    auto* mainBox = NewBox(QBoxLayout::TopToBottom, FMainPanel);

    BuildHistoryPanel();
    FSplitter->addWidget(FMainPanel);
    FSplitter->addWidget(FHistoryPanel);

    // The handle between the panels.
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 0);
    FSplitter->handle(1)->setToolTip(
        QStringLiteral("Arrastre para cambiar el ancho del historial"));
    FSplitter->setSizes({qMax(MinMainPanelWidth,
                              DefaultFormSize.width() - SplitterHandleWidth - FOptions.FHistWidth),
                         FOptions.FHistWidth});
    connect(FSplitter, &QSplitter::splitterMoved, this, [this] { TrackHistoryWidth(); });

    BuildDisplayPanel();
    BuildAcceptPanel();
    BuildKeypadPanel();
    mainBox->addWidget(FDisplayPanel);
    mainBox->addWidget(FKeypadPanel, 1);
    mainBox->addWidget(FAcceptPanel);

    BuildKeypadRows();

    // Hiding the panel hides its splitter handle with it.
    FHistoryPanel->setVisible(FOptions.FShowHistory);
}

// The history panel: title strip, list, button strip.
void TfrmCalc::BuildHistoryPanel() {
    FHistoryPanel = NewPanel(FSplitter);
    FHistoryPanel->setObjectName(QStringLiteral("historyPanel"));
    FHistoryPanel->setMinimumWidth(MinHistPanelWidth);
    auto* historyBox = NewBox(QBoxLayout::TopToBottom, FHistoryPanel);

    FHistoryTitlePanel = NewPanel(FHistoryPanel);
    FHistoryTitlePanel->setObjectName(QStringLiteral("historyTitlePanel"));
    FHistoryTitlePanel->setFixedHeight(28);
    auto* titleBox = NewBox(QBoxLayout::LeftToRight, FHistoryTitlePanel);
    FHistoryTitle = new QLabel(QStringLiteral("Historial"), FHistoryTitlePanel);
    FHistoryTitle->setObjectName(QStringLiteral("historyTitle"));
    FHistoryTitle->setAlignment(Qt::AlignCenter);
    SetBold(FHistoryTitle);
    titleBox->addWidget(FHistoryTitle);

    // Made before the buttons, so that Tab reaches the list first: Tab then
    // Space must never land on Limpiar.
    FHistoryModel = new THistoryModel(this);
    auto* historyList = new THistoryListView(FHistoryPanel);
    historyList->OnDoubleClick = [this] { HistoryListDoubleClick(); };
    FHistoryList = historyList;
    FHistoryList->setModel(FHistoryModel);
    FHistoryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FHistoryList->setToolTip(QStringLiteral("Doble clic: recupera el resultado"));
    FHistoryList->setAccessibleName(QStringLiteral("Historial"));

    FHistoryButtonsPanel = NewPanel(FHistoryPanel);
    FHistoryButtonsPanel->setObjectName(QStringLiteral("historyButtonsPanel"));
    FHistoryButtonsPanel->setFixedHeight(36);
    auto* buttonsBox = NewBox(QBoxLayout::LeftToRight, FHistoryButtonsPanel, 3);
    buttonsBox->setContentsMargins(3, 4, 3, 4);
    buttonsBox->setAlignment(Qt::AlignTop);
    AddHistoryButton(FHistoryButtonsPanel, QStringLiteral("Limpiar"), &TfrmCalc::ClearHistoryClick);
    AddHistoryButton(FHistoryButtonsPanel, QStringLiteral("Guardar"), &TfrmCalc::SaveHistoryClick);
    AddHistoryButton(FHistoryButtonsPanel, QStringLiteral("Imprimir"),
                     &TfrmCalc::PrintHistoryClick);

    historyBox->addWidget(FHistoryTitlePanel);
    historyBox->addWidget(FHistoryList, 1);
    historyBox->addWidget(FHistoryButtonsPanel);
}

// The display: memory indicator and pending expression above the number.
void TfrmCalc::BuildDisplayPanel() {
    FDisplayPanel = NewPanel(FMainPanel);
    FDisplayPanel->setObjectName(QStringLiteral("displayPanel"));
    FDisplayPanel->setFixedHeight(100);
    auto* displayBox = NewBox(QBoxLayout::TopToBottom, FDisplayPanel);

    FInfoPanel = NewPanel(FDisplayPanel);
    FInfoPanel->setObjectName(QStringLiteral("infoPanel"));
    FInfoPanel->setFixedHeight(22);
    auto* infoBox = NewBox(QBoxLayout::LeftToRight, FInfoPanel);
    FMemoryLabel = new QLabel(FInfoPanel);
    FMemoryLabel->setFixedWidth(40);
    FMemoryLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetBold(FMemoryLabel);
    FExprLabel = new TElidingLabel(FInfoPanel);
    FExprLabel->setObjectName(QStringLiteral("expression"));
    FExprLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FExprLabel->setMinimumWidth(0);
    FExprLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    infoBox->addSpacing(10);
    infoBox->addWidget(FMemoryLabel);
    infoBox->addWidget(FExprLabel, 1);
    infoBox->addSpacing(12);

    FDisplayEdit = new TDisplayEdit(FDisplayPanel);
    FDisplayEdit->setReadOnly(true);
    FDisplayEdit->setFrame(false);
    // Holds the keyboard focus, so that Space or Enter never lands on a
    // history button; still not reached with Tab.
    FDisplayEdit->setFocusPolicy(Qt::ClickFocus);
    FDisplayEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FDisplayEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    FDisplayEdit->setAccessibleName(QStringLiteral("Resultado"));
    QFont displayFont = FDisplayEdit->font();
    displayFont.setPointSize(30);
    displayFont.setBold(false);
    FDisplayEdit->setFont(displayFont);
    FDisplayEdit->setText(QStringLiteral("0"));

    displayBox->addWidget(FInfoPanel);
    displayBox->addWidget(FDisplayEdit, 1);
}

// The pick-mode accept strip, hidden until SetPickMode shows it.
void TfrmCalc::BuildAcceptPanel() {
    FAcceptPanel = NewPanel(FMainPanel);
    FAcceptPanel->setObjectName(QStringLiteral("acceptPanel"));
    FAcceptPanel->setFixedHeight(46);
    auto* acceptBox = NewBox(QBoxLayout::TopToBottom, FAcceptPanel);
    acceptBox->setContentsMargins(5, 5, 5, 5);
    FAcceptButton = new TCalcButton(FAcceptPanel);
    FAcceptButton->FKind = bkEquals;
    FAcceptButton->SetCaption(QStringLiteral("Aceptar y devolver resultado"));
    SetBold(FAcceptButton);
    FAcceptButton->setCursor(Qt::PointingHandCursor);
    // Its keyboard key, shown and spoken as the keypad's keys give theirs.
    FAcceptButton->setToolTip(QStringLiteral("Tecla: Ctrl+Intro"));
    FAcceptButton->setAccessibleDescription(FAcceptButton->toolTip());
    FAcceptButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    connect(FAcceptButton, &TCalcButton::clicked, this, &TfrmCalc::ReturnResultClick);
    connect(FAcceptButton, &TCalcButton::mouseDown, this,
            [this](Qt::MouseButton button) { CalcButtonMouseDown(FAcceptButton, button); });
    connect(FAcceptButton, &TCalcButton::mouseUp, this,
            [this](Qt::MouseButton button) { CalcButtonMouseUp(FAcceptButton, button); });
    acceptBox->addWidget(FAcceptButton);
    FAcceptPanel->hide();
}

// The keypad: one row per line, rows stretched evenly. The keys come with
// BuildKeypadRows.
void TfrmCalc::BuildKeypadPanel() {
    FKeypadPanel = NewPanel(FMainPanel);
    FKeypadPanel->setObjectName(QStringLiteral("keypad"));
    auto* keypadBox = NewBox(QBoxLayout::TopToBottom, FKeypadPanel, 5);
    // Set once here, before the keys exist: they inherit it at creation
    // instead of resolving and propagating a font of their own, key by key.
    QFont keyFont = FKeypadPanel->font();
    keyFont.setPointSize(13);
    keyFont.setBold(true);
    FKeypadPanel->setFont(keyFont);
    keypadBox->setContentsMargins(5, 5, 5, 5);
}

QPushButton* TfrmCalc::AddHistoryButton(QWidget* parent, const QString& caption,
                                        void (TfrmCalc::*handler)()) {
    auto* button = new TFitButton(caption, parent);
    // Equal widths whatever the caption; the button keeps its own height.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A click does not take the keyboard focus; Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, this, handler);
    if (auto* box = qobject_cast<QBoxLayout*>(parent->layout()))
        box->addWidget(button, 1);
    return button;
}

void TfrmCalc::FormChangeBounds() {
    if (!FReady)
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    CaptureBounds();
}

void TfrmCalc::CaptureBounds() {
    const QRect bounds = geometry();
    FOptions.FWinLeft = bounds.left();
    FOptions.FWinTop = bounds.top();
    FOptions.FWinWidth = bounds.width();
    FOptions.FWinHeight = bounds.height();
    FOptions.FHasPlacement = true;
}

void TfrmCalc::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FormChangeBounds();
    // The window manager's frame may have come with it.
    QueueFitOnScreen();
}

void TfrmCalc::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormChangeBounds();
    QueueFitOnScreen();
}
