// SPDX-License-Identifier: GPL-3.0-or-later
// The archive of polled series: every "Старт" begins a new measurement file in the data folder, and each
// sample of the series is added to it, so that no series is ever lost, whatever is done to the record in
// the window afterwards, and a crash, a kill or a power cut loses at most the sample in flight. The files
// are complete ".dat" measurement files that Open reads. Used by the polling session; nothing is ever
// loaded from them automatically.
//
// Making a write durable (fdatasync) takes several milliseconds on an ordinary disk, longer than a whole
// tick may take, so one writer thread of its own does the file work: the session only hands it snapshots
// of the series. The thread touches nothing but its own copies and the files.
#pragma once

#include "record/MeasureFiles.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fm {

class MeasureJournal {
public:
    // `folder` is created when the first series begins.
    explicit MeasureJournal(QString folder);
    ~MeasureJournal();  // writes every snapshot handed over, then closes the file
    MeasureJournal(const MeasureJournal&) = delete;
    MeasureJournal& operator=(const MeasureJournal&) = delete;

    const QString& folder() const { return m_folder; }

    // Called on the writer thread after each attempt to write (whether it worked or not), e.g. to have the
    // window show the file and the failure anew. Set it before the first begin().
    void setOnWritten(std::function<void()> onWritten) { m_onWritten = std::move(onWritten); }

    // Begins a new series: a new file `baseName`.dat in the folder, created exclusively, so that no earlier
    // file is ever replaced ("-2", "-3", ... are added to the name while it is taken), then written with
    // `series`. The file of the series before keeps everything handed over for it.
    void begin(const TMeasureData& series, const QString& baseName);
    // Hands the series over to be written into its file. The writer writes only the 4 KiB blocks that
    // changed since its last write, makes them durable, and only then writes and syncs the new Count, so
    // that the file always holds a consistent series. Never throws and never waits for the disk: after a
    // failure the next snapshot tries again from where the file stands. Does nothing before begin().
    void sync(const TMeasureData& series);
    // Waits until everything handed over is on disk (or failed). For tests and benchmarks.
    void flush();

    // The file of the present series, once created.
    std::optional<QString> file() const;
    // Why the present series is not completely on disk, in plain words naming the file and the reason;
    // nothing once a later write has brought the file up to date.
    std::optional<QString> failure() const;

private:
    enum class Stage { None, Folder, Create, Write, Sync };
    struct Job {
        bool begin = false;
        QByteArray baseName;  // encoded file name without ".dat"; begin jobs only
        std::unique_ptr<MeasureRecord> series;
    };

    void post(const TMeasureData& series, const QString* baseName);
    void run();
    void startSeries(const QByteArray& baseName);
    bool createFile();
    bool writeChanged();
    void setFailure(Stage stage, int err);

    const QString m_folder;
    const QByteArray m_encodedFolder;
    std::function<void()> m_onWritten;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;  // at most one sync per series: a newer snapshot replaces the one still waiting
    std::vector<std::unique_ptr<MeasureRecord>> m_spare;  // snapshot buffers for reuse: no allocation per tick
    bool m_begun = false;
    bool m_busy = false;
    bool m_quit = false;
    QByteArray m_file;  // the present series' file, once created
    QByteArray m_intended;  // the name it was meant to have, for messages before it exists
    Stage m_failedStage = Stage::None;
    int m_failedErrno = 0;

    // Writer thread only.
    int m_fd = -1;
    QByteArray m_baseName;
    bool m_rewriteAll = true;
    std::unique_ptr<RecordImage> m_onDisk;  // what the file holds after the last successful write
    std::unique_ptr<RecordImage> m_next;

    std::thread m_writer;  // last: starts once everything above exists
};

// The archive folder: $XDG_DATA_HOME/fallmass/series (in the generic data folder of the user).
QString DefaultArchiveFolder();
// Makes DefaultArchiveFolder() the protected folder of the process (files/ProtectedFolder.h): no writer of
// the program replaces a file in it. Fallmass and fallmass-analyze call it at start.
void ProtectArchiveFolder();

}  // namespace fm
