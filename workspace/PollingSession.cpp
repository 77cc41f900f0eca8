#include "workspace/PollingSession.h"

#include <stdexcept>

namespace fm {

PollingSession::PollingSession(TMeasureData& record, QString journalPath)
    : m_record(record), m_journal(std::move(journalPath))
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
    m_journal.begin(m_record);
}

bool PollingSession::tick(int32_t intervalSeconds)
{
    const BalanceDriver& driver = boundDriver();
    if (m_record.Count >= MaxSamples || m_record.Count < 0)
        return true;
    const int32_t k = ++m_record.Count;
    m_record.Time[k - 1] = double(int64_t(intervalSeconds) * k);
    driver.readWeight(MassSeries(m_record) + (k - 1));
    m_journal.sync(m_record);
    return m_record.Count >= MaxSamples;
}

void PollingSession::stop() { boundDriver().done(); }

void PollingSession::tare() { static_cast<void>(boundDriver().statusWindow()); }

}  // namespace fm
