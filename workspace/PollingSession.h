// SPDX-License-Identifier: GPL-3.0-or-later
// Balance polling: what Start, each tick, Stop and taring do to the measurement record and the archive of
// series. TForm1 owns one session, its Timer1 and the balance thread that calls the driver; the session
// knows nothing of timers, threads or widgets, so tests drive it tick by tick.
#pragma once

#include "record/MeasureData.h"
#include "record/MeasureJournal.h"
#include "workspace/BalanceDriver.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace fm {

// One tick's place in a series: which series it belongs to and the time its sample carries.
struct SampleTicket {
    std::uint64_t series = 0;
    int64_t seconds = 0;
};

class PollingSession {
public:
    // `record` must be 8-byte aligned for its series (a MeasureRecord's data) and outlive the session.
    // Every series polled is kept in its own file in `archiveFolder`.
    PollingSession(TMeasureData& record, QString archiveFolder);

    void setDriver(const BalanceDriver& driver) { m_driver = driver; }
    const BalanceDriver& driver() const { return m_driver; }
    // The driver; throws when none is bound.
    const BalanceDriver& boundDriver() const;

    // Begins a new series at Count 0 with the five default parameters, and a new archive file named by the
    // local start time, "2026-12-17_14-03-22.dat" ("...-sim.dat" from the simulated balance). The record
    // becomes that series (Count 0, the default parameters; its old slots keep their values until
    // overwritten) and follows it. Opening the balance (InitPondlink) is the caller's.
    void begin();
    // One tick, in two steps so that the balance may be read elsewhere meanwhile. advance: the elapsed time
    // grows by `intervalSeconds`, the interval in effect now, so that a changed interval moves no earlier
    // time; the ticket carries that time. take: with a reading, the sample goes to the series and its
    // archive file, and to the record while the record follows the series; without one (nullopt) nothing is
    // added and the tick counts as a miss, `answerFault` being the driver's reason when the balance answered
    // but not with a weight (BalanceReading). A ticket of an earlier series, or one taken after end(), is
    // dropped. Returns true when polling must stop: the series is full.
    SampleTicket advance(int32_t intervalSeconds);
    bool take(const SampleTicket& ticket, std::optional<double> reading, const QString& answerFault = {});
    // Both steps with GetWRes called on this thread.
    bool tick(int32_t intervalSeconds);
    // The series takes no more samples. Closing the balance (DonePondlink) is the caller's.
    void end();
    // The driver's status and taring window; its result is not used.
    void tare();

    // The record in the window holds either the present series or another one (a file, the test example,
    // a series cut or smoothed), never a mix. While it follows the series, each reading is appended to it
    // too; otherwise readings go to the series and its file only.
    bool recordFollows() const { return m_recordFollows; }
    // The record holds something else from now on (called once the window has put it there).
    void leaveRecord() { m_recordFollows = false; }
    // The record becomes the present (or last) series, exactly as archived, and follows it while polling
    // runs. False, changing nothing, before the first Start.
    bool showSeries();
    // The name of the present (or last) series' file, without its folder ("2026-12-17_14-03-22.dat"), also
    // before the writer has created it; empty before the first Start.
    QString seriesFileName() const;

    bool running() const { return m_running; }
    // The balance's samples of the present series (the last one once stopped), exactly as archived.
    const TMeasureData& series() const { return m_series->data; }
    MeasureJournal& archive() { return m_archive; }
    const MeasureJournal& archive() const { return m_archive; }
    // Ticks of the present series that gave no reading: in a row up to now (0 once a reading came), in all,
    // and the seconds the present run of them has lasted.
    int32_t missesInRow() const { return m_missesInRow; }
    int32_t misses() const { return m_misses; }
    int64_t missedSeconds() const { return m_missedSeconds; }

    // The line that shows polling: while it runs the sample count, the time of the last tick (mm:ss), the
    // last reading in g (written with `sep`) and the archive file's name; once stopped, that the series
    // was kept and where, and how many ticks gave no reading. Empty before the first Start.
    QString statusText(char sep) const;
    // While ticks give no reading, "Весы не отвечают: нет показаний N раз подряд", or, when the balance
    // answered the latest of them in a way the driver names (answerFault), "Нет показаний N раз подряд:
    // <reason>"; empty otherwise.
    QString missText() const;
    // The driver's reason for the latest tick's miss when the balance answered; empty otherwise.
    const QString& answerFault() const { return m_answerFault; }

private:
    TMeasureData& m_record;
    BalanceDriver m_driver;
    std::unique_ptr<MeasureRecord> m_series = std::make_unique<MeasureRecord>();
    std::uint64_t m_seriesId = 0;
    int64_t m_elapsedSeconds = 0;  // time of the series' last tick
    int32_t m_missesInRow = 0;
    int32_t m_misses = 0;
    int64_t m_missedSeconds = 0;
    QString m_answerFault;
    bool m_started = false;
    bool m_running = false;
    bool m_recordFollows = false;
    QString m_seriesName;  // the name the series' file is meant to have
    MeasureJournal m_archive;
};

}  // namespace fm
