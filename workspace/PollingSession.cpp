// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/PollingSession.h"

#include "numeric/NumberText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace fm {

namespace {

// Gives the texts below a tr() with the translation context of fm::PollingSession.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(fm::PollingSession)
};

constexpr int64_t secondsPerMinute = 60;

// mm:ss; the minutes go on past 99 (a whole series at 30 s lasts 5000 minutes).
QString minutesAndSeconds(int64_t seconds)
{
    // Both parts are padded to two digits: 125 seconds give 02:05.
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
        throw std::logic_error(Texts::tr("Драйвер весов не подключен.").toStdString());
    return m_driver;
}

void PollingSession::begin()
{
    m_record.Count = 0;
    SetDefaultParameters(m_record);

    std::memset(&m_series->data, 0, sizeof m_series->data);
    SetDefaultParameters(m_series->data);
    // A new number makes tickets handed out for the previous series stale, so take() drops their
    // late readings.
    ++m_seriesId;
    m_elapsedSeconds = 0;
    m_missesInRow = 0;
    m_misses = 0;
    m_missedSeconds = 0;
    m_answerFault.clear();
    QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    if (m_driver.simulated)
        name += QStringLiteral("-sim");
    // Kept as the name to show while the archive has no file to name.
    m_seriesName = name + QStringLiteral(".dat");
    m_archive.begin(m_series->data, name);
    m_started = true;
    m_running = true;
    m_recordFollows = true;
}

bool PollingSession::showSeries()
{
    if (!m_started)
        return false;
    // A record that already follows got its samples in take(), and copying would overwrite
    // parameters changed in it since.
    if (!m_recordFollows)
        std::memcpy(&m_record, &m_series->data, sizeof m_record);
    // Once polling has ended no more samples come, so the copy stands on its own.
    m_recordFollows = m_running;
    return true;
}

QString PollingSession::seriesFileName() const
{
    if (!m_started)
        return {};
    const std::optional<QString> file = m_archive.file();
    return file ? QFileInfo(*file).fileName() : m_seriesName;
}

SampleTicket PollingSession::advance(int32_t intervalSeconds)
{
    // Time is the sum of the intervals, not a clock reading, and it advances on ticks without a
    // reading too: with an interval of 10 and a miss on the second of three ticks, the samples
    // stand at 10 and 30.
    if (m_running)
        m_elapsedSeconds += intervalSeconds;
    return {m_seriesId, m_elapsedSeconds};
}

bool PollingSession::take(const SampleTicket& ticket, std::optional<double> reading, const QString& answerFault)
{
    // A reading may arrive after end() or after a newer begin(); in neither case may it touch the
    // series.
    if (!m_running || ticket.series != m_seriesId)
        return false;
    TMeasureData& series = m_series->data;
    if (series.Count >= MaxSamples)
        return true;
    // NaN and infinity count as no reading, so they never enter the series.
    if (!reading || !std::isfinite(*reading)) {
        // With the last sample at 20 seconds and misses at 30 and 40, the run is 2 and the missed
        // time is 40 - 20 = 20 seconds.
        ++m_missesInRow;
        ++m_misses;
        m_answerFault = answerFault;
        // Since the last reading, or since Start.
        m_missedSeconds = ticket.seconds - (series.Count > 0 ? int64_t(TimeSeries(series)[series.Count - 1]) : 0);
        return false;
    }
    m_missesInRow = 0;
    m_missedSeconds = 0;
    m_answerFault.clear();
    const double time = double(ticket.seconds);
    // The record has its own count, which can differ from that of the series, so its bounds are
    // checked separately.
    if (m_recordFollows && m_record.Count >= 0 && m_record.Count < MaxSamples) {
        const int32_t k = ++m_record.Count;
        m_record.Time[k - 1] = time;
        m_record.Mass[k - 1] = *reading;
    }
    const int32_t n = ++series.Count;
    TimeSeries(series)[n - 1] = time;
    MassSeries(series)[n - 1] = *reading;
    // Called after the count and both values are in place, because the archive is handed the whole
    // series.
    m_archive.sync(series);
    // True tells the caller to stop, already on the sample that fills the series.
    return series.Count >= MaxSamples;
}

// Does a whole poll in the calling thread, whereas the window runs advance() and take() on either
// side of its balance thread.
bool PollingSession::tick(int32_t intervalSeconds)
{
    const BalanceDriver& driver = boundDriver();
    const SampleTicket ticket = advance(intervalSeconds);
    const BalanceReading reading = ReadBalance(driver);
    return take(ticket, reading.grams, reading.answerFault);
}

void PollingSession::end()
{
    m_running = false;
    m_recordFollows = false;
}

void PollingSession::tare() { static_cast<void>(boundDriver().statusWindow()); }

QString PollingSession::missText() const
{
    if (!m_running || m_missesInRow == 0)
        return {};
    // A balance that answers, only not with a weight, is no silent one: the reason helps more.
    if (!m_answerFault.isEmpty())
        return Texts::tr("Нет показаний %1 раз подряд: %2").arg(QString::number(m_missesInRow), m_answerFault);
    return Texts::tr("Весы не отвечают: нет показаний %1 раз подряд").arg(m_missesInRow);
}

QString PollingSession::statusText(char sep) const
{
    if (!m_started)
        return {};
    const TMeasureData& series = m_series->data;
    const std::optional<QString> file = m_archive.file();
    if (m_running) {
        QString text = Texts::tr("Опрос весов: измерений %1, время %2")
                           .arg(QString::number(series.Count), minutesAndSeconds(m_elapsedSeconds));
        // While the balance gives nothing, an old reading would pass for a new one.
        if (series.Count > 0 && m_missesInRow == 0)
            text += Texts::tr(", показание %1 г")
                        .arg(QString::fromStdString(FormatGeneral(MassSeries(series)[series.Count - 1], sep)));
        if (file)
            text += Texts::tr(", файл %1").arg(QFileInfo(*file).fileName());
        return text;
    }
    // The path comes last, after everything counted, so that nothing runs on from it.
    QString counted = Texts::tr("измерений %1").arg(series.Count);
    // This is the total over the series, whereas the count in a row goes back to 0 with each
    // accepted reading.
    if (m_misses > 0)
        counted += Texts::tr(", опросов без показания весов: %1").arg(m_misses);
    if (!file)
        return Texts::tr("Опрос остановлен (%1).").arg(counted);
    const QString where = QDir::toNativeSeparators(*file);
    if (m_archive.failure())
        return Texts::tr("Опрос остановлен. Серия (%1) сохранена не полностью: %2").arg(counted, where);
    return Texts::tr("Опрос остановлен. Серия (%1) сохранена: %2").arg(counted, where);
}

}  // namespace fm
