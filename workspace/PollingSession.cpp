// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/PollingSession.h"

#include "numeric/NumberText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <stdexcept>

namespace fm {

namespace {

constexpr int64_t secondsPerMinute = 60;

// mm:ss; the minutes go on past 99 (a whole series at 30 s lasts 5000 minutes).
QString minutesAndSeconds(int64_t seconds)
{
    return QStringLiteral("%1:%2")
        .arg(seconds / secondsPerMinute, 2, 10, QLatin1Char('0'))
        .arg(seconds % secondsPerMinute, 2, 10, QLatin1Char('0'));
}

}  // namespace

PollingSession::PollingSession(TMeasureData& record, QString archiveFolder)
    : m_record(record), m_archive(std::move(archiveFolder))
{
}

const BalanceDriver& PollingSession::boundDriver() const
{
    if (!m_driver.bound())
        throw std::logic_error("Драйвер весов не подключен.");
    return m_driver;
}

void PollingSession::start()
{
    boundDriver().init();
    m_record.Count = 0;
    SetDefaultParameters(m_record);

    std::memset(&m_series->data, 0, sizeof m_series->data);
    SetDefaultParameters(m_series->data);
    m_elapsedSeconds = 0;
    QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    if (m_driver.simulated)
        name += QStringLiteral("-sim");
    m_archive.begin(m_series->data, name);
    m_started = true;
    m_running = true;
}

bool PollingSession::tick(int32_t intervalSeconds)
{
    const BalanceDriver& driver = boundDriver();
    TMeasureData& series = m_series->data;
    if (m_record.Count >= MaxSamples || m_record.Count < 0 || series.Count >= MaxSamples)
        return true;
    m_elapsedSeconds += intervalSeconds;
    const double time = double(m_elapsedSeconds);
    const int32_t k = ++m_record.Count;
    m_record.Time[k - 1] = time;
    double* mass = MassSeries(m_record) + (k - 1);
    driver.readWeight(mass);

    const int32_t n = ++series.Count;
    TimeSeries(series)[n - 1] = time;
    MassSeries(series)[n - 1] = *mass;
    m_archive.sync(series);
    return m_record.Count >= MaxSamples || series.Count >= MaxSamples;
}

void PollingSession::stop()
{
    m_running = false;
    boundDriver().done();
}

void PollingSession::tare() { static_cast<void>(boundDriver().statusWindow()); }

QString PollingSession::statusText(char sep) const
{
    if (!m_started)
        return {};
    const TMeasureData& series = m_series->data;
    const std::optional<QString> file = m_archive.file();
    if (m_running) {
        QString text = QStringLiteral("Опрос весов: измерений %1, время %2")
                           .arg(series.Count)
                           .arg(minutesAndSeconds(m_elapsedSeconds));
        if (series.Count > 0)
            text += QStringLiteral(", показание %1 г")
                        .arg(QString::fromStdString(FormatGeneral(MassSeries(series)[series.Count - 1], sep)));
        if (file)
            text += QStringLiteral(", файл ") + QFileInfo(*file).fileName();
        return text;
    }
    const QString count = QString::number(series.Count);
    if (!file)
        return QStringLiteral("Опрос остановлен (измерений %1).").arg(count);
    const QString where = QDir::toNativeSeparators(*file);
    if (m_archive.failure())
        return QStringLiteral("Опрос остановлен. Серия (измерений %1) сохранена не полностью: %2").arg(count, where);
    return QStringLiteral("Опрос остановлен. Серия (измерений %1) сохранена: %2").arg(count, where);
}

}  // namespace fm
