// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/MeasureJournal.h"

#include "files/ProtectedFolder.h"
#include "files/SafeWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fm {

namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(fm::MeasureJournal)
};

constexpr std::size_t BlockSize = 4096;
constexpr std::size_t CountSize = sizeof(int32_t);
constexpr int MaxNameTries = 1000;  // "-2" .. "-1000" after a taken name

// 0 or the errno of the failing write.
int writeAt(int fd, const std::byte* data, std::size_t size, std::size_t offset)
{
    return WriteAll(fd, std::string_view(reinterpret_cast<const char*>(data), size), off_t(offset));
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
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0 && !makeFolders(folder.left(slash)))
        return false;
    return ::mkdir(folder.constData(), 0755) == 0 || errno == EEXIST;
}

QByteArray candidateName(const QByteArray& folder, const QByteArray& baseName, int attempt)
{
    QByteArray name = folder + '/' + baseName;
    if (attempt > 1)
        name += '-' + QByteArray::number(attempt);
    return name + ".dat";
}

// The reason in the words every writer of the system uses; EEXIST only ever means that no free name was left.
QString failureReason(int err)
{
    if (err == EEXIST)
        return Texts::tr("все подходящие имена файлов заняты");
    return QString::fromStdString(DescribeFileError(err));
}

}  // namespace

MeasureJournal::MeasureJournal(QString folder)
    : m_folder(std::move(folder)),
      m_encodedFolder(QFile::encodeName(QDir::cleanPath(m_folder))),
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

void MeasureJournal::begin(const TMeasureData& series, const QString& baseName) { post(series, &baseName); }

void MeasureJournal::sync(const TMeasureData& series) { post(series, nullptr); }

void MeasureJournal::post(const TMeasureData& series, const QString* baseName)
{
    {
        std::lock_guard lock(m_mutex);
        if (!baseName && !m_begun)
            return;
        if (!baseName && !m_jobs.empty()) {
            m_jobs.back().series->data = series;  // the newer snapshot of the same series
        } else {
            Job job;
            if (baseName) {
                job.begin = true;
                job.baseName = QFile::encodeName(*baseName);
                m_begun = true;
            }
            if (m_spare.empty()) {
                job.series = std::make_unique<MeasureRecord>();
            } else {
                job.series = std::move(m_spare.back());
                m_spare.pop_back();
            }
            job.series->data = series;
            m_jobs.push_back(std::move(job));
        }
    }
    m_wake.notify_one();
}

void MeasureJournal::flush()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

std::optional<QString> MeasureJournal::file() const
{
    std::lock_guard lock(m_mutex);
    if (m_file.isEmpty())
        return std::nullopt;
    return QFile::decodeName(m_file);
}

std::optional<QString> MeasureJournal::failure() const
{
    Stage stage;
    int err;
    QByteArray file;
    {
        std::lock_guard lock(m_mutex);
        if (m_failedStage == Stage::None)
            return std::nullopt;
        stage = m_failedStage;
        err = m_failedErrno;
        file = m_file.isEmpty() ? m_intended : m_file;
    }
    // The reason comes first: on a narrow status bar the end of a long path is what gets cut.
    const QString reason = failureReason(err);
    QString what;
    switch (stage) {
    case Stage::Folder:
        what = Texts::tr("не удается создать папку %1")
                   .arg(QDir::toNativeSeparators(QFile::decodeName(m_encodedFolder)));
        break;
    case Stage::Create:
        what = Texts::tr("не удается создать файл %1").arg(QDir::toNativeSeparators(QFile::decodeName(file)));
        break;
    case Stage::Write:
    case Stage::Sync:
    case Stage::None:
        what = Texts::tr("не удается записать файл %1").arg(QDir::toNativeSeparators(QFile::decodeName(file)));
        break;
    }
    return Texts::tr("Серия не сохраняется на диске: %1, %2. Опрос весов продолжается.").arg(reason, what);
}

void MeasureJournal::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_jobs.empty() || m_quit; });
        if (m_jobs.empty())
            break;  // quitting with nothing left to write
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();

        if (job.begin)
            startSeries(job.baseName);
        if (m_fd >= 0 || createFile()) {
            EncodeRecord(job.series->data, m_next->data());
            if (writeChanged()) {
                std::swap(m_onDisk, m_next);
                m_rewriteAll = false;
                std::lock_guard written(m_mutex);
                m_failedStage = Stage::None;
            } else {
                m_rewriteAll = true;  // the file's state is unknown now: rewrite everything next time
            }
        }
        if (m_onWritten)
            m_onWritten();

        lock.lock();
        m_spare.push_back(std::move(job.series));
        m_busy = false;
        m_done.notify_all();
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void MeasureJournal::startSeries(const QByteArray& baseName)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_baseName = baseName;
    m_rewriteAll = true;
    std::lock_guard lock(m_mutex);
    m_intended = candidateName(m_encodedFolder, baseName, 1);
    m_file.clear();
    m_failedStage = Stage::None;
}

bool MeasureJournal::createFile()
{
    if (!makeFolders(m_encodedFolder)) {
        setFailure(Stage::Folder, errno);
        return false;
    }
    // Exclusively: an earlier series, or any other file of that name, is never opened, let alone replaced;
    // a symbolic link of that name counts as taken too.
    for (int attempt = 1; attempt <= MaxNameTries; ++attempt) {
        const QByteArray name = candidateName(m_encodedFolder, m_baseName, attempt);
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd >= 0) {
            // A new file's name is durable only once its folder is synced too.
            SyncFolder(m_encodedFolder.toStdString());
            std::lock_guard lock(m_mutex);
            m_file = name;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    setFailure(Stage::Create, errno);
    return false;
}

bool MeasureJournal::writeChanged()
{
    const std::byte* next = m_next->data();
    const std::byte* onDisk = m_onDisk->data();
    const bool countChanged = m_rewriteAll || std::memcmp(next, onDisk, CountSize) != 0;

    // First everything but Count: the samples and parameters that Count will make valid.
    bool wroteBlocks = false;
    for (std::size_t at = 0; at < MeasureFileSize; at += BlockSize) {
        const std::size_t from = at == 0 ? CountSize : at;
        const std::size_t to = std::min(at + BlockSize, MeasureFileSize);
        if (!m_rewriteAll && std::memcmp(next + from, onDisk + from, to - from) == 0)
            continue;
        if (const int err = writeAt(m_fd, next + from, to - from, from); err != 0) {
            setFailure(Stage::Write, err);
            return false;
        }
        wroteBlocks = true;
    }
    if (wroteBlocks && !dataSync(m_fd)) {
        setFailure(Stage::Sync, errno);
        return false;
    }
    if (countChanged) {
        if (const int err = writeAt(m_fd, next, CountSize, 0); err != 0) {
            setFailure(Stage::Write, err);
            return false;
        }
        if (!dataSync(m_fd)) {
            setFailure(Stage::Sync, errno);
            return false;
        }
    }
    return true;
}

void MeasureJournal::setFailure(Stage stage, int err)
{
    std::lock_guard lock(m_mutex);
    m_failedStage = stage;
    m_failedErrno = err;
}

QString DefaultArchiveFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/fallmass/series");
}

void ProtectArchiveFolder() { SetProtectedFolder(QFile::encodeName(DefaultArchiveFolder()).toStdString()); }

}  // namespace fm
