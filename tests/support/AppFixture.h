// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the tests of its windows start it: every window created by FallmassApp and bound to the
// balance driver the test links, with the archive of series in a folder of the test's own. Whoever answers
// the questions (ScriptedPrompts or RealDialogs) is a member of the derived fixture, so it is in place
// before the windows are created and outlives them.
#pragma once

#include "chart/windows/SimpleChart.h"
#include "workspace/FallmassApp.h"
#include "workspace/LinkedDriver.h"
#include "workspace/MainWindow.h"
#include "workspace/PollingSession.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace fm::test {

class AppFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dataHome.isValid());
        qputenv("XDG_DATA_HOME", m_dataHome.path().toLocal8Bit());
        start(driver());
    }
    // Polling stopped, a box still open closed, the windows gone: what a test leaves behind cannot reach
    // the next one.
    void TearDown() override
    {
        if (m_app)
            form().Timer1->stop();
        for (QMessageBox* box : openBoxes())
            delete box;
        m_app.reset();
    }

    // The driver the program is started with: the build the test links, bound at load time.
    virtual BalanceDriver driver() { return LinkedBalanceDriver(); }
    // The program started (again): a new set of windows.
    void start(const BalanceDriver& balance)
    {
        m_app.reset();
        m_app = std::make_unique<FallmassApp>(balance);
    }
    // The main window shown and laid out, as the user sees it.
    void show()
    {
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    }

    TForm1& form() { return m_app->mainWindow(); }
    // A command as the user starts it: a click on its toolbar button.
    void click(const char* button)
    {
        auto* b = form().findChild<QToolButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The message boxes on the screen now.
    static QList<QMessageBox*> openBoxes()
    {
        QList<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                boxes.append(box);
        return boxes;
    }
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

    QTemporaryDir m_dataHome;
    std::unique_ptr<FallmassApp> m_app;
};

}  // namespace fm::test
