/*
 * Keeps a copy of a measurement record on disk from a background thread. post() copies the
 * caller's record into a pending slot under the mutex and wakes run(), which swaps that slot for
 * its own, encodes the record into a file image and lets writeChanged() store the blocks that
 * differ from the last image written. The mutex guards the pending slot, the flags and the failure
 * state, while the file descriptor and the images belong to the writer. takeFailure() turns the
 * first failure into text.
 */
#include "workspace/MeasureJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fm {

namespace {

constexpr std::size_t blockSize = 4096;
constexpr std::size_t countSize = sizeof(int32_t);

// pwrite may store fewer bytes than asked, so the loop goes on from where it stopped. On false,
// errno holds the reason for the caller to report.
bool writeAll(int fd, const std::byte* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A zero return sets no errno, and the caller passes errno to fail(), so a reason is
            // supplied here.
            errno = EIO;
            return false;
        }
        data += n;
        size -= std::size_t(n);
        offset += n;
    }
    return true;
}

bool dataSync(int fd)
{
    int rc;
    do
        rc = ::fdatasync(fd);
    while (rc < 0 && errno == EINTR);
    return rc == 0;
}

// mkdir -p without Qt, for the writer thread.
bool makeFolders(const QByteArray& folder)
{
    struct stat st{};
    // An existing path that is no directory fails with ENOTDIR, set in the comma expression, so
    // the caller still finds a reason in errno.
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    const qsizetype slash = folder.lastIndexOf('/');
    // Parents come first: for /a/b/c with only /a present, the calls make /a/b and then /a/b/c. A
    // slash at position 0 ends the recursion.
    if (slash > 0 && !makeFolders(folder.left(slash)))
        return false;
    return ::mkdir(folder.constData(), 0755) == 0 || errno == EEXIST;
}

// A new file's name is durable only once its folder is synced too.
void syncFolder(const QByteArray& folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

MeasureJournal::MeasureJournal(QString path)
    : m_path(std::move(path)),
      m_encodedPath(QFile::encodeName(m_path)),
      m_encodedFolder(QFile::encodeName(QFileInfo(m_path).absolutePath())),
      m_pending(std::make_unique<MeasureRecord>()),
      m_taken(std::make_unique<MeasureRecord>()),
      m_onDisk(std::make_unique<RecordImage>()),
      m_next(std::make_unique<RecordImage>()),
      m_writer([this] { run(); })
{
}

MeasureJournal::~MeasureJournal()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_one();
    m_writer.join();
}

void MeasureJournal::begin(const TMeasureData& record) { post(record, true); }

void MeasureJournal::sync(const TMeasureData& record) { post(record, false); }

void MeasureJournal::post(const TMeasureData& record, bool restart)
{
    {
        std::lock_guard lock(m_mutex);
        // Overwrites a snapshot the writer has not taken yet: if three arrive during one slow
        // write, just the third is written next.
        m_pending->data = record;
        m_hasPending = true;
        // The flag stays set through later sync() calls until the writer takes it, so a begin()
        // overtaken by a sync() still reopens the file.
        if (restart) {
            m_restart = true;
            m_failedStage = Stage::None;
            m_reported = false;
        }
    }
    m_wake.notify_one();
}

void MeasureJournal::flush()
{
    std::unique_lock lock(m_mutex);
    // Both conditions are needed: the pending flag drops when the writer takes a snapshot, with
    // the disk work still ahead.
    m_done.wait(lock, [this] { return !m_hasPending && !m_busy; });
}

void MeasureJournal::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_hasPending || m_quit; });
        // A pending snapshot wins over quitting, so the last one is still handled before the loop
        // ends.
        if (!m_hasPending)
            break;  // quitting with nothing left to write
        // Swapping pointers keeps the lock short; the old buffer becomes the slot for the next
        // post().
        std::swap(m_pending, m_taken);
        m_hasPending = false;
        const bool restart = std::exchange(m_restart, false);
        m_busy = true;
        lock.unlock();

        if (restart && m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        if ((m_fd >= 0 || openFile())) {
            EncodeRecord(m_taken->data, m_next->data());
            if (writeChanged()) {
                std::swap(m_onDisk, m_next);
                m_rewriteAll = false;
            } else {
                m_rewriteAll = true;  // the file's state is unknown now: rewrite everything next time
            }
        }

        lock.lock();
        m_busy = false;
        m_done.notify_all();
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool MeasureJournal::openFile()
{
    if (!makeFolders(m_encodedFolder)) {
        fail(Stage::Folder, errno);
        return false;
    }
    struct stat st{};
    // Asked before open(), because O_CREAT would make the file and hide that its name is new.
    const bool existed = ::stat(m_encodedPath.constData(), &st) == 0;
    m_fd = ::open(m_encodedPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        fail(Stage::Open, errno);
        return false;
    }
    if (::ftruncate(m_fd, off_t(MeasureFileSize)) != 0) {
        fail(Stage::Size, errno);
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    if (!existed)
        syncFolder(m_encodedFolder);
    m_rewriteAll = true;
    return true;
}

bool MeasureJournal::writeChanged()
{
    const std::byte* next = m_next->data();
    const std::byte* onDisk = m_onDisk->data();
    const bool countChanged = m_rewriteAll || std::memcmp(next, onDisk, countSize) != 0;

    // First everything but Count: the samples and parameters that Count will make valid.
    bool wroteBlocks = false;
    for (std::size_t at = 0; at < MeasureFileSize; at += blockSize) {
        // The first block leaves out the count: with a 4-byte count and 4096-byte blocks it covers
        // bytes 4 to 4095.
        const std::size_t from = at == 0 ? countSize : at;
        const std::size_t to = std::min(at + blockSize, MeasureFileSize);
        if (!m_rewriteAll && std::memcmp(next + from, onDisk + from, to - from) == 0)
            continue;
        if (!writeAll(m_fd, next + from, to - from, off_t(from))) {
            fail(Stage::Write, errno);
            return false;
        }
        wroteBlocks = true;
    }
    // The samples must be durable before the count is written; otherwise a power cut could leave a
    // count covering samples that were not stored.
    if (wroteBlocks && !dataSync(m_fd)) {
        fail(Stage::Sync, errno);
        return false;
    }
    if (countChanged) {
        if (!writeAll(m_fd, next, countSize, 0)) {
            fail(Stage::Write, errno);
            return false;
        }
        if (!dataSync(m_fd)) {
            fail(Stage::Sync, errno);
            return false;
        }
    }
    return true;
}

void MeasureJournal::fail(Stage stage, int err)
{
    std::lock_guard lock(m_mutex);
    // Later failures do not replace the first one; a restart in post() clears it.
    if (m_failedStage != Stage::None)
        return;
    m_failedStage = stage;
    m_failedErrno = err;
}

std::optional<QString> MeasureJournal::takeFailure()
{
    Stage stage;
    int err;
    {
        std::lock_guard lock(m_mutex);
        if (m_failedStage == Stage::None || m_reported)
            return std::nullopt;
        m_reported = true;
        stage = m_failedStage;
        err = m_failedErrno;
    }
    QString what;
    switch (stage) {
    case Stage::Folder: what = QStringLiteral("не удается создать папку"); break;
    case Stage::Open: what = QStringLiteral("не удается открыть файл"); break;
    case Stage::Size: what = QStringLiteral("не удается задать размер файла"); break;
    case Stage::Write: what = QStringLiteral("ошибка записи"); break;
    case Stage::Sync:
    case Stage::None: what = QStringLiteral("ошибка записи на диск"); break;
    }
    return QStringLiteral("Копия измерения на диске (%1) не сохраняется: %2 (%3). Опрос весов продолжается.")
        .arg(QDir::toNativeSeparators(m_path), what, QString::fromLocal8Bit(std::strerror(err)));
}

QString DefaultJournalPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/fallmass/polling.dat");
}

}  // namespace fm
