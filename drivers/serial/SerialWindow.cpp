// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/serial/SerialWindow.h"

#include "drivers/common/HandOver.h"
#include "drivers/common/NoThrow.h"
#include "drivers/serial/Probe.h"
#include "drivers/serial/SerialBalance.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace fm {

namespace {

constexpr int Bauds[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400};

QComboBox* combo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void selectData(QComboBox* box, const QVariant& value)
{
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
}

template <class Slot>
void guardedClick(QPushButton* button, QObject* context, Slot slot)
{
    QObject::connect(button, &QPushButton::clicked, context, [slot] { NoThrow(slot); });
}

}  // namespace

SerialWindow::SerialWindow(SerialBalance& balance, QWidget* parent) : QDialog(parent), m_balance(balance)
{
    const QString make = QString::fromStdString(balance.protocol().make());
    setWindowTitle(tr("Весы %1").arg(make));

    auto* makeLabel = new QLabel(tr("Драйвер весов %1 (RS-232 или USB)").arg(make), this);
    makeLabel->setObjectName(QStringLiteral("MakeLabel"));

    m_port = combo(this, "PortBox");
    m_port->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        m_port->addItem(info.description().isEmpty() ? info.systemLocation()
                                                     : QStringLiteral("%1 (%2)").arg(info.systemLocation(), info.description()),
                        info.systemLocation());
    m_baud = combo(this, "BaudBox");
    for (int b : Bauds)
        m_baud->addItem(QString::number(b), b);
    m_dataBits = combo(this, "DataBitsBox");
    m_dataBits->addItem(QStringLiteral("7"), 7);
    m_dataBits->addItem(QStringLiteral("8"), 8);
    m_parity = combo(this, "ParityBox");
    m_parity->addItem(tr("нет"), static_cast<int>(Parity::None));
    m_parity->addItem(tr("чёт"), static_cast<int>(Parity::Even));
    m_parity->addItem(tr("нечёт"), static_cast<int>(Parity::Odd));
    m_stopBits = combo(this, "StopBitsBox");
    m_stopBits->addItem(QStringLiteral("1"), 1);
    m_stopBits->addItem(QStringLiteral("2"), 2);
    m_handshake = combo(this, "HandshakeBox");
    m_handshake->addItem(tr("нет"), static_cast<int>(Handshake::None));
    m_handshake->addItem(QStringLiteral("RTS/CTS"), static_cast<int>(Handshake::Hardware));
    m_handshake->addItem(QStringLiteral("XON/XOFF"), static_cast<int>(Handshake::Software));
    auto* apply = new QPushButton(tr("Применить"), this);
    apply->setObjectName(QStringLiteral("ApplyButton"));

    auto* line = new QGroupBox(tr("Порт"), this);
    auto* lineForm = new QFormLayout(line);
    lineForm->addRow(tr("Порт:"), m_port);
    lineForm->addRow(tr("Скорость, бод:"), m_baud);
    lineForm->addRow(tr("Биты данных:"), m_dataBits);
    lineForm->addRow(tr("Чётность:"), m_parity);
    lineForm->addRow(tr("Стоп-биты:"), m_stopBits);
    lineForm->addRow(tr("Управление потоком:"), m_handshake);
    lineForm->addRow(apply);
    if (!balance.protocol().probeRecipe().candidates.empty()) {
        m_probeButton = new QPushButton(tr("Определить"), this);
        m_probeButton->setObjectName(QStringLiteral("ProbeButton"));
        m_probeButton->setToolTip(tr("Подобрать скорость и чётность, при которых весы отвечают (до 10 с)"));
        m_probeState = new QLabel(this);
        m_probeState->setObjectName(QStringLiteral("ProbeLabel"));
        m_probeState->setWordWrap(true);
        lineForm->addRow(m_probeButton);
        lineForm->addRow(m_probeState);
        guardedClick(m_probeButton, this, [this] { probeClicked(); });
    }

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("StateLabel"));
    m_fault = new QLabel(this);
    m_fault->setObjectName(QStringLiteral("FaultLabel"));
    m_fault->setWordWrap(true);
    m_reading = new QLabel(this);
    m_reading->setObjectName(QStringLiteral("ReadingLabel"));
    QFont big = m_reading->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    m_reading->setFont(big);
    auto* stateForm = new QFormLayout;
    stateForm->addRow(tr("Показание:"), m_reading);
    stateForm->addRow(tr("Связь:"), m_state);
    stateForm->addRow(tr("Сбой:"), m_fault);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* tare = buttons->addButton(tr("Тарировать"), QDialogButtonBox::ActionRole);
    tare->setObjectName(QStringLiteral("TareButton"));
    auto* zero = buttons->addButton(tr("Обнулить"), QDialogButtonBox::ActionRole);
    zero->setObjectName(QStringLiteral("ZeroButton"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel);
    layout->addWidget(line);
    layout->addLayout(stateForm);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, [this] { NoThrow([this] { reject(); }); });
    guardedClick(apply, this, [this] { applyClicked(); });
    guardedClick(tare, this, [this] { m_balance.tare(); });
    guardedClick(zero, this, [this] { m_balance.zero(); });
    connect(&m_balance, &SerialBalance::changed, this, [this] { NoThrow([this] { refresh(); }); });
    m_timer = new QTimer(this);
    // While the probe has the port, the live reading waits: a request would open the port again.
    const auto askLive = [this] {
        NoThrow([this] {
            if (!m_probe)
                m_balance.requestLive();
        });
    };
    connect(m_timer, &QTimer::timeout, this, askLive);
    m_timer->start(LiveRequestMs);

    loadSettings();
    refresh();
    QTimer::singleShot(0, this, askLive);
}

SerialWindow::~SerialWindow() = default;

void SerialWindow::probeClicked()
{
    if (m_probe) {
        m_probe->stop();
        return;
    }
    if (m_balance.status().session) {
        m_probeState->setText(tr("Во время опроса весов определять настройки нельзя: сначала «Стоп»"));
        fitToText();
        return;
    }
    // The probe needs the port to itself: the live reading pauses until it is done.
    m_timer->stop();
    // The port belongs to the balance's thread: it is let go there, and the window waits for that.
    const Qt::ConnectionType how =
        m_balance.thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
    CallOnThreadOf(
        &m_balance,
        [this] {
            NoThrow([this] {
                m_balance.settle(SerialBalance::CallBudgetMs);
                m_balance.closePort();
            });
        },
        how);
    const int i = m_port->findText(m_port->currentText());
    const QString port = i >= 0 ? m_port->itemData(i).toString() : m_port->currentText().trimmed();
    m_probe = std::make_unique<ProbeRun>(port, m_balance.protocol().probeRecipe());
    connect(m_probe.get(), &ProbeRun::finished, this, [this] { NoThrow([this] { probeFinished(); }); });
    m_probeButton->setText(tr("Остановить"));
    m_probeState->setText(tr("Определяю настройки порта %1...").arg(port));
    fitToText();
}

void SerialWindow::probeFinished()
{
    const ProbeOutcome outcome = m_probe->outcome();
    m_probe.reset();
    m_probeButton->setText(tr("Определить"));
    if (outcome.line) {
        // The handshake cannot be heard on the line: it stays as chosen.
        selectData(m_baud, outcome.line->baud);
        selectData(m_dataBits, outcome.line->dataBits);
        selectData(m_parity, static_cast<int>(outcome.line->parity));
        selectData(m_stopBits, outcome.line->stopBits);
        m_probeState->setText(tr("Весы ответили при %1: «%2». Нажмите «Применить».")
                                  .arg(DescribeLine(*outcome.line), QString::fromStdString(outcome.reply)));
    } else {
        m_probeState->setText(QString::fromStdString(outcome.failure));
    }
    fitToText();
    m_timer->start(LiveRequestMs);
}

void SerialWindow::fitToText()
{
    // A wrapped text grows taller with its words; the window grows with it, so no line is cut off.
    if (!layout())
        return;
    layout()->activate();
    if (const int needed = heightForWidth(width()); needed > height())
        resize(width(), needed);
}

void SerialWindow::loadSettings()
{
    const PortSettings s = m_balance.settings();
    if (!s.port.isEmpty()) {
        const int i = m_port->findData(s.port);
        if (i >= 0)
            m_port->setCurrentIndex(i);
        else
            m_port->setEditText(s.port);
    }
    selectData(m_baud, s.line.baud);
    selectData(m_dataBits, s.line.dataBits);
    selectData(m_parity, static_cast<int>(s.line.parity));
    selectData(m_stopBits, s.line.stopBits);
    selectData(m_handshake, static_cast<int>(s.line.handshake));
}

void SerialWindow::applyClicked()
{
    PortSettings s;
    const int i = m_port->findText(m_port->currentText());
    s.port = i >= 0 ? m_port->itemData(i).toString() : m_port->currentText().trimmed();
    s.line.baud = m_baud->currentData().toInt();
    s.line.dataBits = m_dataBits->currentData().toInt();
    s.line.parity = static_cast<Parity>(m_parity->currentData().toInt());
    s.line.stopBits = m_stopBits->currentData().toInt();
    s.line.handshake = static_cast<Handshake>(m_handshake->currentData().toInt());
    m_balance.applySettings(s);
}

void SerialWindow::refresh()
{
    const BalanceStatus& st = m_balance.status();
    const QLocale locale = QLocale::system();
    if (st.live)
        m_reading->setText(tr("%1 г, %2")
                               .arg(locale.toString(*st.live, 'f', 4),
                                    st.liveStable ? tr("стабильно") : tr("нестабильно")));
    else
        m_reading->setText(tr("нет показания"));
    m_state->setText(st.portOpen ? tr("порт %1 открыт").arg(st.portName)
                                 : tr("порт закрыт"));
    // Once readings come again the fault is over; the count stays.
    if (st.lastFault.isEmpty())
        m_fault->setText(st.faults == 0 ? tr("нет")
                                        : tr("нет (прежних сбоев: %1)").arg(st.faults));
    else
        m_fault->setText(tr("%1 (всего сбоев: %2)").arg(st.lastFault, QString::number(st.faults)));
    fitToText();
}

}  // namespace fm
