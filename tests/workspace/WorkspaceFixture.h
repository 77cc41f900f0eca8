// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program as the tests meet it: every window created by FallmassApp, bound to the recording
// balance driver, with the scripted user answering every question and the archive of series in a folder of its
// own.
#pragma once

#include "support/ScriptedPrompts.h"

#include "chart/windows/SimpleChart.h"
#include "drivers/recording/RecordingControl.h"
#include "workspace/BalanceThread.h"
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"
#include "workspace/PollingSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fm::test {

inline std::string driverCalls()
{
    char text[4096];
    RecordingSequenceText(text, sizeof text);
    return text;
}

class Workspace : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
        m_app = std::make_unique<FallmassApp>(LinkedBalanceDriver());
        RecordingReset();
    }
    void TearDown() override
    {
        form().Timer1->stop();
        m_app.reset();
        EXPECT_TRUE(prompts.messages.empty()) << "unexpected message: "
                                              << (prompts.messages.empty() ? "" : prompts.messages[0].text.toStdString());
    }

    TForm1& form() { return m_app->mainWindow(); }
    // Runs the event loop until every driver call asked for has run and its outcome is back (a few seconds
    // at most).
    bool settleBalance()
    {
        QElapsedTimer clock;
        clock.start();
        while (!form().balance().idle() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return form().balance().idle();
    }
    TMeasureData& data() { return form().Data; }
    QString archiveFolder() const { return m_dataHome.filePath("fallmass/series"); }
    // The archived series files, oldest name first, once everything handed to the writer is on disk.
    QStringList archivedFiles()
    {
        form().session().archive().flush();
        QStringList files;
        for (const QString& name : QDir(archiveFolder()).entryList({"*.dat"}, QDir::Files, QDir::Name))
            files.append(QDir(archiveFolder()).filePath(name));
        return files;
    }

    ScriptedPrompts prompts;
    QTemporaryDir m_dataHome;
    std::unique_ptr<FallmassApp> m_app;
};

}  // namespace fm::test
