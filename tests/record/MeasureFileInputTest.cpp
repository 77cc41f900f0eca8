// SPDX-License-Identifier: GPL-3.0-or-later
// What "Открыть" reads: regular files only, whatever bytes their names are made of. Each refusal is checked
// in a child process with an alarm, so a read that waits for ever fails the test instead of hanging it.
#include "record/MeasureFiles.h"
#include "support/ChildProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned ChildSeconds = 20;

std::unique_ptr<MeasureRecord> testExample()
{
    auto r = std::make_unique<MeasureRecord>();
    FillTestExample(r->data);
    return r;
}

struct LoadOutcome {
    bool finished = false;   // the child returned within its time
    bool refused = false;    // FileError thrown
    bool unchanged = false;  // the record kept every byte
    std::string message;
};

// Runs LoadMeasureFileAt in a child: a load that blocks is ended by the alarm and reported as not finished.
LoadOutcome loadInChild(const QByteArray& systemPath)
{
    const fm::test::ChildRun run = fm::test::RunChild(
        [&] {
            auto r = testExample();
            auto before = testExample();
            std::string report;
            try {
                fm::LoadMeasureFileAt(systemPath, r->data);
                report = "loaded";
            } catch (const fm::FileError& e) {
                report = std::string("refused\n") + e.what();
            }
            report.insert(0, std::memcmp(&r->data, &before->data, sizeof(TMeasureData)) == 0 ? "1" : "0");
            return report;
        },
        ChildSeconds);
    const std::string& report = run.report;

    LoadOutcome outcome;
    outcome.finished = run.exited;
    if (!outcome.finished || report.empty())
        return outcome;
    outcome.unchanged = report[0] == '1';
    outcome.refused = report.compare(1, 7, "refused") == 0;
    if (outcome.refused)
        outcome.message = report.substr(9);
    return outcome;
}

class MeasureFileInput : public testing::Test {
protected:
    QByteArray path(const char* name) const { return QFile::encodeName(m_dir.path()) + '/' + name; }
    QTemporaryDir m_dir;
};

// A FIFO as input would block "Открыть" and fallmass-analyze for ever (the open waits for a writer); a
// device or a socket is no measurement either. Each is refused by name and kind, and nothing changes.
TEST_F(MeasureFileInput, NotRegularFilesAreRefusedAtOnceNamingTheFileAndTheKind)
{
    const QByteArray fifo = path("p.dat");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);

    const QByteArray socketPath = path("s.dat");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(std::size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    const QByteArray link = path("link-to-fifo.dat");
    ASSERT_EQ(::symlink(fifo.constData(), link.constData()), 0);

    struct Case {
        QByteArray path;
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {fifo, "p.dat", "именованный канал"},
        {link, "link-to-fifo.dat", "именованный канал"},
        {socketPath, "s.dat", "сокет"},
        {"/dev/zero", "/dev/zero", "устройство"},
        {"/dev/null", "/dev/null", "устройство"},
        {QFile::encodeName(m_dir.path()), "", "папка"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const LoadOutcome outcome = loadInChild(c.path);
        ASSERT_TRUE(outcome.finished) << "the load did not return";
        EXPECT_TRUE(outcome.refused);
        EXPECT_TRUE(outcome.unchanged);
        EXPECT_NE(outcome.message.find(c.name), std::string::npos) << outcome.message;
        EXPECT_NE(outcome.message.find(c.kind), std::string::npos) << outcome.message;
    }
    ::close(listener);
}

// Qt spells names in UTF-8 and turns any other byte into U+FFFD, so a name such as one written under a
// Windows-1251 locale could not be opened. The bytes of the name reach the system as they are.
TEST_F(MeasureFileInput, NamesThatAreNotUtf8OpenAndAreShownDecoded)
{
    auto saved = testExample();
    saved->data.Count = 123;
    const QByteArray plain = path("plain.dat");
    fm::SaveMeasureFile(QFile::decodeName(plain), saved->data);
    const QByteArray cp1251 = path("\xef\xf0\xee\xe1\xe0.dat");  // "проба" in Windows-1251
    ASSERT_EQ(::rename(plain.constData(), cp1251.constData()), 0);

    auto r = std::make_unique<MeasureRecord>();
    fm::LoadMeasureFileAt(cp1251, r->data);
    EXPECT_EQ(std::memcmp(&r->data, &saved->data, sizeof(TMeasureData)), 0);

    // A missing name of that kind is refused with a readable message naming the folder it was looked for in.
    try {
        fm::LoadMeasureFileAt(path("\xff\xfe.dat"), r->data);
        ADD_FAILURE() << "no error";
    } catch (const fm::FileError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(m_dir.path())) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("файл не найден"))) << e.what();
    }
    ::unlink(cp1251.constData());  // QTemporaryDir cannot see such a name to remove it
}

}  // namespace
