// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/MainWindow.h"

#include "analysis/RunPlanning.h"
#include "chart/windows/SimpleChart.h"
#include "drivers/common/HandOver.h"
#include "prompts/Prompts.h"
#include "prompts/Regional.h"
#include "record/MeasureFiles.h"
#include "workspace/About.h"
#include "workspace/BalanceThread.h"
#include "workspace/CommandPictures.h"
#include "workspace/FileDialogFolders.h"
#include "workspace/PollingSession.h"
#include "workspace/TerminationSignals.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int MinPollSeconds = 1;
constexpr int MaxPollSeconds = 30;
constexpr int MillisecondsPerSecond = 1000;
constexpr int PictureSize = 16;
constexpr int InitialWidth = 1000;   // the size before maximizing
constexpr int InitialHeight = 700;
// The status bar's message area: its margins, the size grip and the spacing before each field to its right.
constexpr int StatusMessageMargins = 18;
constexpr int StatusSizeGrip = 16;
constexpr int StatusFieldSpacing = 8;

// One command: its handler, the picture of the image list, and where it appears.
struct Command {
    const char* name;           // the toolbar button's name, or the menu item's when there is no button
    const char* caption;        // the menu caption and the button's hint, as translated in context TForm1
    int picture;                // image list index; -1: the exit picture; -2: the current series' picture;
                                // -3: the picture of "Размер по кривой"
    void (TForm1::*handler)();
};

const Command Commands[] = {
    {"BtnOpen", QT_TRANSLATE_NOOP("TForm1", "Открыть"), 0, &TForm1::OpenClick},
    {"CurrentSeriesItem", QT_TRANSLATE_NOOP("TForm1", "Текущая серия"), -2, &TForm1::CurrentSeriesClick},
    {"BtnSave", QT_TRANSLATE_NOOP("TForm1", "Сохранить"), 1, &TForm1::SaveClick},
    {"ExitItem", QT_TRANSLATE_NOOP("TForm1", "Выход"), -1, &TForm1::ExitClick},
    {"BtnTare", QT_TRANSLATE_NOOP("TForm1", "Тарирование"), 7, &TForm1::TareClick},
    {"BtnGoACP", QT_TRANSLATE_NOOP("TForm1", "Старт"), 5, &TForm1::GoACPClick},
    {"BtnStopACP", QT_TRANSLATE_NOOP("TForm1", "Стоп"), 4, &TForm1::StopACPClick},
    {"BtnChoiceInterval", QT_TRANSLATE_NOOP("TForm1", "Выбор интервала"), 8, &TForm1::ChoiceIntervalClick},
    {"BtnSplineSmooth", QT_TRANSLATE_NOOP("TForm1", "Сглаживание сплайном"), 9, &TForm1::SplineSmoothClick},
    {"BtnTest", QT_TRANSLATE_NOOP("TForm1", "Тестовый пример"), 10, &TForm1::TestClick},
    {"BtnCalc", QT_TRANSLATE_NOOP("TForm1", "Расчет"), 2, &TForm1::CalcClick},
    {"CurveSizeItem", QT_TRANSLATE_NOOP("TForm1", "Размер по кривой"), -3, &TForm1::CurveSizeClick},
    {"BtnExcel", QT_TRANSLATE_NOOP("TForm1", "В Excel"), 3, &TForm1::ExcelClick},
    {"BtnAbout", QT_TRANSLATE_NOOP("TForm1", "О программе"), 6, &TForm1::AboutClick},
};

// Toolbar, left to right; nullptr is a separator.
const char* const ToolbarLayout[] = {"BtnOpen", "BtnSave", nullptr, "BtnTare", "BtnGoACP", "BtnStopACP", nullptr,
                                     "BtnChoiceInterval", "BtnSplineSmooth", "BtnTest", "BtnCalc", "BtnExcel",
                                     nullptr, "BtnAbout"};

struct MenuLayout {
    const char* title;
    const char* name;
    std::initializer_list<const char*> items;  // nullptr is a separator
};
const MenuLayout MenuBarLayout[] = {
    {QT_TRANSLATE_NOOP("TForm1", "Файл"), "FileMenu",
     {"BtnOpen", "CurrentSeriesItem", "BtnSave", nullptr, "ExitItem"}},
    {QT_TRANSLATE_NOOP("TForm1", "Данные"), "DataMenu", {"BtnTare", "BtnGoACP", "BtnStopACP"}},
    {QT_TRANSLATE_NOOP("TForm1", "Сервис"), "ServiceMenu",
     {"BtnChoiceInterval", "BtnSplineSmooth", "BtnTest", "BtnCalc", "CurveSizeItem", "BtnExcel"}},
    {QT_TRANSLATE_NOOP("TForm1", "Помощь"), "HelpMenu", {"BtnAbout"}},
};

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), Data(m_record.data),
      m_session(std::make_unique<fm::PollingSession>(m_record.data, fm::DefaultArchiveFolder())),
      m_balance(std::make_unique<fm::BalanceThread>())
{
    setObjectName(QStringLiteral("Form1"));
    SetCaption(QStringLiteral("Fallmass"));
    setWindowIcon(QIcon(fm::ProgramPicture(32)));
    resize(InitialWidth, InitialHeight);
    setWindowState(Qt::WindowMaximized);
    // The toolbars stay: no popup for hiding them.
    setContextMenuPolicy(Qt::PreventContextMenu);

    createControls();
    createCommands();
    // The archive is written on its own thread; the status bar follows it on this one.
    m_session->archive().setOnWritten(
        [this] { fm::CallOnThreadOf(this, [this] { ShowPollingStatus(); }, Qt::QueuedConnection); });

    // FormCreate: the program opens with the test example.
    fm::Guarded([this] { TestClick(); });
}

TForm1::~TForm1()
{
    // No further tick or sample; the balance thread ends (after the call under way) before the session,
    // whose archive then writes everything handed over.
    Timer1->stop();
    m_session->end();
    // A balance opened by "Старт" and not closed by "Стоп" is closed now, behind the call under way.
    if (m_balanceOpen && m_session->driver().bound())
        m_balance->closeAtEnd(m_session->driver());
    m_balance.reset();
}

void TForm1::createControls()
{
    ToolBar1 = new QToolBar(QStringLiteral("ToolBar1"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(PictureSize, PictureSize));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    CoolBar1 = new QToolBar(QStringLiteral("CoolBar1"), this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setMovable(false);
    CoolBar1->setFloatable(false);
    Panel1 = new QWidget(CoolBar1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(6, 0, 6, 0);
    Label1 = new QLabel(tr("Интервал опроса, с"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    SpinEdit1 = new QSpinBox(Panel1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(MinPollSeconds, MaxPollSeconds);
    SpinEdit1->setValue(MinPollSeconds);
    Label1->setBuddy(SpinEdit1);
    panelLayout->addWidget(Label1);
    panelLayout->addWidget(SpinEdit1);
    CoolBar1->addWidget(Panel1);
    addToolBar(Qt::TopToolBarArea, CoolBar1);

    SimpleChart1 = new TSimpleChart(this);
    SimpleChart1->setObjectName(QStringLiteral("SimpleChart1"));
    SimpleChart1->setSCXDrawingMode(TSCXDrawing::ByTime);
    SimpleChart1->setSCYDrawingMode(TSCYDrawing::ByFixed);
    SimpleChart1->setSCDrawingMode(TSCDrawing::ByMultiLine);
    SimpleChart1->setSCDrawingModeChange(true);
    SimpleChart1->setSCDrawingDiff(true);
    SimpleChart1->setSCXYWindowShowing(true);
    SimpleChart1->setSCMstShowing(true);
    SimpleChart1->setSCSmoothValue(0);
    SimpleChart1->setSCDrawPoints(false);
    SimpleChart1->setSCXTitle(QStringLiteral("t, mm:ss"));
    SimpleChart1->setSCYTitle(QStringLiteral("M, g"));
    SimpleChart1->setSCDrawingTimeLine(true);
    SimpleChart1->setSCGridLinesChange(true);
    setCentralWidget(SimpleChart1);

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    auto statusLabel = [this](const char* name) {
        auto* label = new QLabel(StatusBar1);
        label->setObjectName(QLatin1String(name));
        label->hide();
        return label;
    };
    // The polling line is the status bar's message: changing it every tick relays out nothing.
    BalanceSilent = statusLabel("BalanceSilent");
    BalanceSilent->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c00000; padding: 0 4px; }"));
    ArchiveFailure = statusLabel("ArchiveFailure");
    SimulationMark = statusLabel("SimulationMark");
    SimulationMark->setText(tr("Имитация весов: показания не настоящие"));
    StatusBar1->addPermanentWidget(BalanceSilent);
    StatusBar1->addPermanentWidget(ArchiveFailure);
    StatusBar1->addPermanentWidget(SimulationMark);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(MillisecondsPerSecond);
    connect(Timer1, &QTimer::timeout, this, [this] { fm::Guarded([this] { Timer1Timer(); }); });
    // The spin box reports new values, its editor also texts that are no number (which read as 1).
    auto spinChanged = [this] { fm::Guarded([this] { SpinEdit1Change(); }); };
    connect(SpinEdit1, &QSpinBox::textChanged, this, spinChanged);
    connect(SpinEdit1->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, spinChanged);
}

void TForm1::createCommands()
{
    auto actionNamed = [this](const char* name) { return findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly); };
    for (const Command& command : Commands) {
        auto* action = new QAction(QCoreApplication::translate("TForm1", command.caption), this);
        action->setObjectName(QLatin1String(command.name));
        action->setToolTip(action->text());
        action->setIcon(command.picture == -1   ? fm::ExitIcon()
                        : command.picture == -2 ? fm::CurrentSeriesIcon()
                        : command.picture == -3 ? fm::CurveSizeIcon()
                                                : fm::CommandIcon(static_cast<fm::CommandPicture>(command.picture)));
        action->setIconVisibleInMenu(true);
        const auto handler = command.handler;
        connect(action, &QAction::triggered, this, [this, handler] { fm::Guarded([this, handler] { (this->*handler)(); }); });
        addAction(action);
    }
    for (const char* name : ToolbarLayout) {
        if (!name) {
            ToolBar1->addSeparator();
            continue;
        }
        QAction* action = actionNamed(name);
        ToolBar1->addAction(action);
        ToolBar1->widgetForAction(action)->setObjectName(QLatin1String(name));
    }
    QMenuBar* menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuLayout& layout : MenuBarLayout) {
        QMenu* submenu = menu->addMenu(QCoreApplication::translate("TForm1", layout.title));
        submenu->setObjectName(QLatin1String(layout.name));
        for (const char* name : layout.items) {
            if (name)
                submenu->addAction(actionNamed(name));
            else
                submenu->addSeparator();
        }
    }
}

void TForm1::attachWindows(const FallmassWindows& windows) { m_windows = windows; }

void TForm1::setBalanceDriver(const fm::BalanceDriver& driver)
{
    m_session->setDriver(driver);
    SimulationMark->setVisible(driver.simulated);
    SetCaption(m_caption);
}

void TForm1::ShowPollingStatus()
{
    // Only what changed is set: an unchanged text costs no relayout or repaint on a tick.
    QString polling = m_session->statusText(fm::RegionalDecimalSeparator());
    if (m_session->running()) {
        // How far the run has come, for the calculation the live series plans (its N and physical inputs).
        const TMeasureData& inputs = m_session->recordFollows() ? Data : m_session->series();
        const std::string plan =
            fm::RunEstimateText(fm::EstimateRun(m_session->series(), inputs), fm::RegionalDecimalSeparator());
        if (!plan.empty())
            polling += QStringLiteral("; ") + QString::fromStdString(plan);
        // Which series the window shows: the live one, or another one while the live one goes on.
        polling = tr("В окне: %1. ").arg(m_session->recordFollows() ? tr("текущая серия") : m_shownName) + polling;
    }
    if (m_session->recordFollows())
        ShowLiveCaption();
    const QString silent = m_session->missText();
    if (BalanceSilent->text() != silent)
        BalanceSilent->setText(silent);
    BalanceSilent->setVisible(!silent.isEmpty());
    const std::optional<QString> failure = m_session->archive().failure();
    if (ArchiveFailure->text() != failure.value_or(QString())) {
        ArchiveFailure->setText(failure.value_or(QString()));
        ArchiveFailure->setToolTip(failure.value_or(QString()));
    }
    ArchiveFailure->setVisible(failure.has_value());
    m_pollingLine = polling;
    ShowPollingLine();
}

void TForm1::ShowPollingLine()
{
    // The room the status bar leaves its message: from its left margin to the first field shown on its right
    // (or the size grip). The fields' own widths are taken, as their places may not be laid out yet.
    if (!StatusBar1)
        return;  // a resize while the window is being built
    int room = StatusBar1->width() - StatusMessageMargins;
    if (StatusBar1->isSizeGripEnabled() && !isMaximized())
        room -= StatusSizeGrip;
    for (const QLabel* field : {BalanceSilent, ArchiveFailure, SimulationMark})
        if (!field->isHidden())
            room -= field->sizeHint().width() + StatusFieldSpacing;
    const QString shown = QFontMetrics(StatusBar1->font()).elidedText(m_pollingLine, Qt::ElideRight, std::max(room, 0));
    if (StatusBar1->currentMessage() != shown)
        StatusBar1->showMessage(shown);
    // The whole text stays at hand when it does not fit.
    const QString tip = shown == m_pollingLine ? QString() : m_pollingLine;
    if (StatusBar1->toolTip() != tip)
        StatusBar1->setToolTip(tip);
}

void TForm1::ShowSeries()
{
    SimpleChart1->SetData(Data.Count, TimeSeries(Data), MassSeries(Data));
    SimpleChart1->Repaint();
}

void TForm1::SetTitleFromFile(const QString& fileName)
{
    m_shownName = QFileInfo(fileName).fileName();
    SetCaption(QStringLiteral("Fallmass - ") + m_shownName);
}

void TForm1::ShowLiveCaption()
{
    const QString caption = tr("Fallmass - текущая серия (%1)").arg(m_session->seriesFileName());
    if (caption != m_caption)
        SetCaption(caption);
}

void TForm1::LeaveLiveSeries()
{
    if (!m_session->recordFollows())
        return;
    // The window keeps what it shows, a series of its own from now on: the live series' file, as changed.
    m_session->leaveRecord();
    SetTitleFromFile(m_session->seriesFileName());
    ShowPollingStatus();
}

void TForm1::SetCaption(const QString& caption)
{
    m_caption = caption;
    setWindowTitle(m_session->driver().simulated ? caption + tr(" — имитация весов") : caption);
}

int32_t TForm1::PollInterval() const
{
    bool ok = false;
    const int value = SpinEdit1->cleanText().trimmed().toInt(&ok);
    return ok ? std::clamp(value, MinPollSeconds, MaxPollSeconds) : MinPollSeconds;
}

// ---- Files (record and file formats in MeasureFiles.h) ----

void TForm1::OpenClick()
{
    fm::FileDialogSpec request;
    request.filters = {QStringLiteral("Data Files (*.dat)"), QStringLiteral("All Files (*)")};
    request.defaultSuffix = QStringLiteral("dat");
    request.acceptMissingFile = true;
    fm::PrepareOpenMeasurementDialog(request);
    const std::optional<QString> name = fm::Prompts().openFileName(this, request);
    if (!name)
        return;
    // A file that cannot be read or holds a sample that is no finite number changes nothing: record, chart
    // and title stay as they were.
    fm::OpenMeasureFile(*name, Data);
    // The window shows the file alone; the live series goes on in its own file.
    m_session->leaveRecord();
    ShowSeries();
    SetTitleFromFile(*name);
    ShowPollingStatus();
}

void TForm1::SaveClick()
{
    fm::FileDialogSpec request;
    request.filters = {QStringLiteral("Data files (*.dat)"), QStringLiteral("Text files (*.txt)"),
                    QStringLiteral("All files (*)")};
    request.defaultSuffix = QStringLiteral("dat");
    fm::PrepareSaveMeasurementDialog(request);
    const std::optional<QString> name = fm::Prompts().saveFileName(this, request);
    if (!name)
        return;
    // Any other extension than .dat and .txt, an existing file of the series archive or a failed write is
    // refused with a message; the title then stays as it was.
    fm::SaveByExtension(*name, Data, fm::RegionalDecimalSeparator());
    // While the window follows the live series, the saved file holds it up to now and the window goes on
    // growing with it: the title keeps naming the live series.
    if (m_session->recordFollows())
        return;
    SetTitleFromFile(*name);
    ShowPollingStatus();
}

void TForm1::TestClick()
{
    FillTestExample(Data);
    m_session->leaveRecord();
    ShowSeries();
    SetTitleFromFile(QStringLiteral("test.dat"));
    ShowPollingStatus();
}

void TForm1::CurrentSeriesClick()
{
    if (!ShowCurrentSeries())
        fm::ShowMessage(tr("Текущей серии нет: опрос весов ещё не начинался."), this);
}

bool TForm1::ShowCurrentSeries()
{
    if (!m_session->showSeries())
        return false;
    ShowSeries();
    if (m_session->recordFollows())
        ShowLiveCaption();
    else
        SetTitleFromFile(m_session->seriesFileName());
    ShowPollingStatus();
    return true;
}

// ---- Polling (Start, Stop, Tare and the tick in PollingCommand.cpp) ----

void TForm1::SpinEdit1Change() { Timer1->setInterval(PollInterval() * MillisecondsPerSecond); }

// ---- Window ----

void TForm1::AboutClick()
{
    if (!m_windows.AboutBox)
        throw std::logic_error(tr("Окно \"О программе\" не создано.").toStdString());
    fm::Prompts().execModal(*m_windows.AboutBox);
}

void TForm1::ExitClick() { close(); }

bool TForm1::FormCloseQuery()
{
    // The session or the system is ending the program: nobody may be there to answer.
    if (!Timer1->isActive() || fm::TerminationRequested())
        return true;
    return fm::Prompts().askYesNo(this, tr("Выход"),
                                  tr("Прием информации с АЦП не закончен.") + QStringLiteral("\n\r")
                                      + tr("Вы действительно хотите выйти?"));
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool mayClose = !Timer1->isActive();
    fm::Guarded([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The program ends here: no further tick and no further sample. The driver is called no more until the
    // window is destroyed, which closes a balance left open (TForm1::~TForm1).
    Timer1->stop();
    m_session->end();
    event->accept();
}

bool TForm1::event(QEvent* event)
{
    // The commands have no status tips; passing their empty tips on would wipe the polling line whenever the
    // pointer crosses a menu or the toolbar.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fm::Guarded([this] { SimpleChart1->Repaint(); });
    ShowPollingLine();
}
