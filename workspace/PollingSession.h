// SPDX-License-Identifier: GPL-3.0-or-later
// Balance polling: what Start, each tick, Stop and taring do to the measurement record, the driver and the
// archive of series. TForm1 owns one session and its Timer1; the session knows nothing of timers or
// widgets, so tests drive it tick by tick.
#pragma once

#include "record/MeasureData.h"
#include "record/MeasureJournal.h"
#include "workspace/BalanceDriver.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace fm {

class PollingSession {
public:
    // `record` must be 8-byte aligned for its series (a MeasureRecord's data) and outlive the session.
    // Every series polled is kept in its own file in `archiveFolder`.
    PollingSession(TMeasureData& record, QString archiveFolder);

    void setDriver(const BalanceDriver& driver) { m_driver = driver; }
    const BalanceDriver& driver() const { return m_driver; }

    // Opens the balance (InitPondlink), begins a new series at Count 0 with the five default parameters,
    // and a new archive file named by the local start time, "2026-12-17_14-03-22.dat" ("...-sim.dat" from
    // the simulated balance). The record's old slots keep their values until overwritten.
    void start();
    // One sample: Count grows by one; its time is the time of the sample before (0 at Start) plus
    // `intervalSeconds`, the interval in effect now, so that a changed interval moves no earlier time;
    // GetWRes writes Mass[Count]. The sample also goes to the series and its archive file, whatever the
    // record held meanwhile. Returns true when polling must stop: the record or the series is full. A
    // record that is already full (a file of 10000 samples opened while polling) takes no sample.
    bool tick(int32_t intervalSeconds);
    // Closes the balance (DonePondlink); it does not look at whether polling runs.
    void stop();
    // The driver's status and taring window; its result is not used.
    void tare();

    bool running() const { return m_running; }
    // The balance's samples of the present series (the last one once stopped), exactly as archived.
    const TMeasureData& series() const { return m_series->data; }
    MeasureJournal& archive() { return m_archive; }
    const MeasureJournal& archive() const { return m_archive; }

    // The line that shows polling: while it runs the sample count, the time of the last sample (mm:ss),
    // the last reading in g (written with `sep`) and the archive file's name; once stopped, that the series
    // was kept and where. Empty before the first Start.
    QString statusText(char sep) const;

private:
    const BalanceDriver& boundDriver() const;

    TMeasureData& m_record;
    BalanceDriver m_driver;
    std::unique_ptr<MeasureRecord> m_series = std::make_unique<MeasureRecord>();
    int64_t m_elapsedSeconds = 0;  // time of the series' last sample
    bool m_started = false;
    bool m_running = false;
    MeasureJournal m_archive;
};

}  // namespace fm
