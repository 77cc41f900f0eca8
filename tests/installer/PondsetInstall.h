// SPDX-License-Identifier: GPL-3.0-or-later
// What the Pondset tests share: a temporary program folder with the test builds of two makes and an empty
// driver folder (the PondsetInstall fixture, which also runs the window with its messages captured), the
// expected failure texts, and helpers that wait for the event loop or look at processes in /proc.
#pragma once

#include "installer/DriverFiles.h"
#include "installer/InstallerWindow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

namespace pondsettest {

using pondset::DriverFolders;
using pondset::TForm1;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline const QString PondsetTitle = QStringLiteral("Balance Drivers Config");

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray Build(const char* path)
{
    const QByteArray bytes = ReadAll(QString::fromUtf8(path));
    EXPECT_FALSE(bytes.isEmpty()) << path;
    return bytes;
}

inline QString FailureText(const QString& source, const QString& target, const QString& reason)
{
    return QStringLiteral("Не удалось скопировать файл \n") + source + "->" + target + "!\n" + reason;
}

// Missing rights keep the classic advice.
inline QString RightsText(const QString& source, const QString& target)
{
    return FailureText(source, target,
                       QStringLiteral("Возможно Вы не обладаете правами администратора.\n"
                                      "Попробуйте скопировать файл вручную."));
}

// Every other reason is named, and the operator learns that the driver in place stays.
inline QString ReasonText(const QString& source, const QString& target, const QString& reason)
{
    return FailureText(source, target, reason + QStringLiteral("\nУстановленный драйвер не изменен."));
}

// The refusal of a build, as the message names it.
inline QString RefusedText(const QString& source, const QString& target, const QString& reason)
{
    return ReasonText(source, target, QStringLiteral("Сборка драйвера отклонена: ") + reason + u'.');
}

// An install run with the given checker and nothing else of the window's (no stop request, no waiting note).
inline pondset::InstallControl Checked(const QString& checker)
{
    pondset::InstallControl control;
    control.checker = checker;
    return control;
}

// Runs the event loop until `done` holds or `limit` has passed; true when it holds.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s)
{
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The ids a misbehaving build noted, one a line.
inline std::vector<pid_t> NotedPids(const QString& pidFile)
{
    std::vector<pid_t> pids;
    for (const QByteArray& line : ReadAll(pidFile).split('\n')) {
        if (const int pid = line.toInt(); pid > 0)
            pids.push_back(pid_t(pid));
    }
    return pids;
}

// The processes of a session that are still running (not zombies).
inline std::vector<pid_t> RunningInSession(pid_t session)
{
    std::vector<pid_t> running;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (name.toInt() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // State, parent, process group, session: fields 3 to 6 of stat.
        if (fields.size() > 3 && fields[3].toInt() == session && fields[0] != "Z" && fields[0] != "X")
            running.push_back(pid_t(name.toInt()));
    }
    return running;
}

// True once the process is gone or only waits to be reaped by its new parent.
inline bool ProcessEnded(pid_t pid)
{
    return WaitFor(
        [pid] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return true;
            const QByteArray line = stat.readAll();
            const qsizetype end = line.lastIndexOf(')');
            return end >= 0 && line.mid(end + 2, 1) == "Z";
        },
        5s);
}

// Another Pondset installing into the folder: it holds the lock file there, and removes it when done.
class OtherPondset {
public:
    explicit OtherPondset(const QString& driverFolder)
        : m_path(QFile::encodeName(driverFolder + ".libpondlink.so.lock"))
        , m_fd(::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX), 0);
    }
    ~OtherPondset() { done(); }
    void done()
    {
        if (m_fd >= 0) {
            ::unlink(m_path.constData());
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    QByteArray m_path;
    int m_fd;
};

// A program folder with both makes' builds and an empty target folder, and a form that records its messages.
class PondsetInstall : public ::testing::Test {
protected:
    void SetUp() override { makeTree(QStringLiteral("program")); }

    void makeTree(const QString& relativeProgramFolder)
    {
        ASSERT_TRUE(m_root.isValid());
        // A target folder of its own, so its listing shows exactly what the copy left there.
        // The checker is copied in, as it is installed beside Pondset.
        const QString program = m_root.path() + '/' + relativeProgramFolder;
        m_folders = {program + '/', program + "-system/", program + "/pondset-check"};
        for (const pondset::Make& make : pondset::Makes)
            ASSERT_TRUE(QDir().mkpath(m_folders.program + make.folder));
        ASSERT_TRUE(QDir().mkpath(m_folders.target));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PONDSET_CHECK), m_folders.checker));
        WriteAll(ohausSource(), m_ohaus);
        WriteAll(vibraSource(), m_vibra);
    }

    QString ohausSource() const { return m_folders.program + "WOhaus/libpondlink.so"; }
    QString vibraSource() const { return m_folders.program + "WVibra/libpondlink.so"; }
    QString target() const { return m_folders.target + "libpondlink.so"; }

    // One run of the program: the window opens, the operator picks a row (-1: none) and presses Install.
    // `activeAtBox` receives what the window said was active when the last box came up.
    QStringList runInstall(int row, bool* installed = nullptr, QString* activeAtBox = nullptr)
    {
        TForm1 form(m_folders);
        QStringList texts;
        form.setMessageSink([&texts, &form, activeAtBox](const QString& caption, const QString& text) {
            EXPECT_EQ(caption, PondsetTitle);
            texts << text;
            if (activeAtBox)
                *activeAtBox = form.ActiveLabel->text();
        });
        form.show();
        if (row < 0)
            form.ListBox->clearSelection();
        else
            form.ListBox->setCurrentRow(row);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(WaitFor([&form] { return !form.isVisible(); })) << "the window closes after every attempt";
        if (installed)
            *installed = form.installed();
        return texts;
    }

    QStringList driverFolderEntries() const
    {
        return QDir(m_folders.target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_root;
    DriverFolders m_folders;
    const QByteArray m_ohaus = Build(TEST_DRIVER_OHAUS);
    const QByteArray m_vibra = Build(TEST_DRIVER_VIBRA);
};

}  // namespace pondsettest
