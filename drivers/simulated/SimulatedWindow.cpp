// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/simulated/SimulatedWindow.h"

#include "drivers/common/NoThrow.h"
#include "drivers/simulated/SimulatedDriver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace fm {

SimulatedWindow::SimulatedWindow(SimulatedDriver& driver, QWidget* parent) : QDialog(parent), m_driver(driver)
{
    setWindowTitle(tr("Имитация весов"));
    auto* about = new QLabel(tr(
        "Весы не подключены: это имитация. Кварцевый порошок (2650 кг/м³, логнормальное распределение "
        "размеров) оседает в воде по закону Стокса на чашку весов с высоты 0,1 м. Шум около 2 мг, "
        "дискретность 1 мг. Осаждение начинается заново при каждом пуске опроса."), this);
    about->setWordWrap(true);

    m_reading = new QLabel(this);
    m_reading->setObjectName(QStringLiteral("ReadingLabel"));
    QFont big = m_reading->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    m_reading->setFont(big);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("StateLabel"));

    auto* tare = new QPushButton(tr("Тарировать"), this);
    tare->setObjectName(QStringLiteral("TareButton"));
    m_speed = new QComboBox(this);
    m_speed->setObjectName(QStringLiteral("SpeedBox"));
    for (int factor : SpeedFactors) {
        m_speed->addItem(QStringLiteral("%1×").arg(factor), factor);
        if (factor == static_cast<int>(m_driver.speed()))
            m_speed->setCurrentIndex(m_speed->count() - 1);
    }

    auto* form = new QFormLayout;
    form->addRow(tr("Показание:"), m_reading);
    form->addRow(tr("Состояние:"), m_state);
    form->addRow(tr("Ускорение:"), m_speed);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(tare, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, [this] { NoThrow([this] { reject(); }); });
    connect(tare, &QPushButton::clicked, this, [this] { NoThrow([this] { tareClicked(); }); });
    connect(m_speed, &QComboBox::currentIndexChanged, this,
            [this](int index) { NoThrow([this, index] { speedChanged(index); }); });
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] { NoThrow([this] { refresh(); }); });
    m_timer->start(RefreshMs);
    refresh();
}

void SimulatedWindow::refresh()
{
    const QLocale locale = QLocale::system();
    m_reading->setText(locale.toString(m_driver.reading(), 'f', 3) + tr(" г"));
    if (!m_driver.started())
        m_state->setText(tr("осаждение не начато: пустая чашка"));
    else
        m_state->setText(tr("%1: %2 с осаждения")
                             .arg(m_driver.connected() ? tr("опрос идёт") : tr("опрос остановлен"),
                                  locale.toString(m_driver.simulatedSeconds(), 'f', 0)));
}

void SimulatedWindow::tareClicked()
{
    m_driver.tare();
    refresh();
}

void SimulatedWindow::speedChanged(int index)
{
    if (index >= 0)
        m_driver.setSpeed(m_speed->itemData(index).toInt());
}

}  // namespace fm
