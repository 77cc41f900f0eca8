// Balance polling: what Start, each tick, Stop and taring do to the measurement record and the driver.
// TForm1 owns one session and its Timer1; the session knows nothing of timers or widgets, so tests drive
// it tick by tick.
#pragma once

#include "workspace/BalanceDriver.h"
#include "workspace/MeasureData.h"
#include "workspace/MeasureJournal.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace fm {

class PollingSession {
public:
    // `record` must be 8-byte aligned for its series (a MeasureRecord's data) and outlive the session.
    PollingSession(TMeasureData& record, QString journalPath);

    void setDriver(const BalanceDriver& driver) { m_driver = driver; }
    const BalanceDriver& driver() const { return m_driver; }

    // Opens the balance (InitPondlink), begins a new series at Count 0 with the five default parameters,
    // and begins the on-disk copy anew. The old slots keep their values until overwritten.
    void start();
    // One sample: Count grows by one, Time[k] = intervalSeconds * k, GetWRes writes Mass[k]; then the copy
    // on disk is brought up to date. Returns true when the record is full and polling must stop. A record
    // that is already full (a file of 10000 samples opened while polling) takes no sample.
    bool tick(int32_t intervalSeconds);
    // Closes the balance (DonePondlink); it does not look at whether polling runs.
    void stop();
    // The driver's status and taring window; its result is not used.
    void tare();

    // A failure to keep the copy on disk, in plain words, handed out once per start.
    std::optional<QString> takeJournalFailure() { return m_journal.takeFailure(); }
    const MeasureJournal& journal() const { return m_journal; }

private:
    const BalanceDriver& boundDriver() const;

    TMeasureData& m_record;
    BalanceDriver m_driver;
    MeasureJournal m_journal;
};

}  // namespace fm
