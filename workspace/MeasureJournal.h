// The on-disk copy of the record kept while polling runs, so that a crash, a kill or a power cut loses at
// most the sample in flight. The copy is a complete ".dat" measurement file that Open reads. Used by the
// polling session; nothing is ever loaded from it automatically.
//
// Making a write durable (fdatasync) takes several milliseconds on an ordinary disk, longer than a whole
// tick may take, so one writer thread of its own does the file work: a sync only hands it a snapshot of the
// record. The thread touches nothing but its own copies and the file.
#pragma once

#include "workspace/MeasureFiles.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace fm {

class MeasureJournal {
public:
    explicit MeasureJournal(QString path);
    ~MeasureJournal();  // writes the last snapshot handed over, then closes the file
    MeasureJournal(const MeasureJournal&) = delete;
    MeasureJournal& operator=(const MeasureJournal&) = delete;

    const QString& path() const { return m_path; }

    // Begins the copy anew: (re)creates the file and writes the whole record.
    void begin(const TMeasureData& record);
    // Hands the record over to be written. The writer writes only the 4 KiB blocks that changed since its
    // last write, makes them durable, and only then writes and syncs the new Count, so that the file on
    // disk always holds a consistent series. Never throws and never waits for the disk: a failure is
    // remembered (see takeFailure) and the next snapshot tries again from where the file stands.
    void sync(const TMeasureData& record);
    // Waits until everything handed over is on disk (or failed). For tests and benchmarks.
    void flush();

    // The plain-words text of the first failure since begin(), handed out once.
    std::optional<QString> takeFailure();

private:
    enum class Stage { None, Folder, Open, Size, Write, Sync };

    void post(const TMeasureData& record, bool restart);
    void run();
    bool openFile();
    bool writeChanged();
    void fail(Stage stage, int err);

    const QString m_path;
    const QByteArray m_encodedPath;
    const QByteArray m_encodedFolder;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::unique_ptr<MeasureRecord> m_pending;  // the latest snapshot not yet taken by the writer
    bool m_hasPending = false;
    bool m_restart = false;
    bool m_busy = false;
    bool m_quit = false;
    Stage m_failedStage = Stage::None;
    int m_failedErrno = 0;
    bool m_reported = false;

    // Writer thread only.
    int m_fd = -1;
    bool m_rewriteAll = true;
    std::unique_ptr<MeasureRecord> m_taken;
    std::unique_ptr<RecordImage> m_onDisk;  // what the file holds after the last successful write
    std::unique_ptr<RecordImage> m_next;

    std::thread m_writer;  // last: starts once everything above exists
};

// Where the copy is kept: $XDG_DATA_HOME/fallmass/polling.dat (the generic data folder of the user).
QString DefaultJournalPath();

}  // namespace fm
