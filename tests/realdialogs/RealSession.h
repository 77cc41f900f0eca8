// SPDX-License-Identifier: GPL-3.0-or-later
// The program at its real dialogs (support/RealDialogs.h): started, shown and bound to the recording balance,
// with the dialogs' folder memory in a folder of the test's own.
#pragma once

#include "support/AppFixture.h"
#include "support/RealDialogs.h"

#include "drivers/recording/RecordingControl.h"

#include <QTemporaryDir>

namespace fm::test {

// The program as started: every window created, the main window shown, the recording balance bound.
class RealSession : public AppFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_files.isValid() && m_configHome.isValid());
        qputenv("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());  // the dialogs' folder memory
        RecordingReset();
        ASSERT_NO_FATAL_FAILURE(AppFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(show());
    }
    // The program started again: a new set of windows, shown.
    void restart()
    {
        start(driver());
        ASSERT_NO_FATAL_FAILURE(show());
    }
    QString file(const char* name) const { return m_files.filePath(QLatin1String(name)); }

    RealDialogs user;
    QTemporaryDir m_configHome;
    QTemporaryDir m_files;
};

}  // namespace fm::test
