// SPDX-License-Identifier: GPL-3.0-or-later
// A user at the real dialogs, for tests of every area: it installs Qt's own implementation of fm::Prompts()
// (real message boxes, input boxes, Qt's file dialog widget and the windows' real modal loops) and answers
// each modal window as it opens, by finding the active modal widget and typing and clicking into it with
// Qt's test input. The test lists the windows it expects, in order, each with what the user does in it.
// Fails the test on a window it did not expect, on a window that never came and on steps left unused.
#pragma once

#include "prompts/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace fm::test {

class RealDialogs final {
public:
    // What the user does in one window; `window` is the active modal widget, already shown.
    using Action = std::function<void(QWidget& window)>;

    RealDialogs() : m_prompts(MakeQtPrompts(false))
    {
        SetPrompts(m_prompts.get());
        m_poll.setInterval(PollMilliseconds);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { look(); });
        m_poll.start();
    }
    ~RealDialogs()
    {
        m_poll.stop();
        SetPrompts(nullptr);
        if (!m_steps.empty())
            ADD_FAILURE() << "RealDialogs: " << m_steps.size() << " window(s) never opened, the first \""
                          << m_steps.front().title.toStdString() << "\"";
    }
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

    // The next modal window must carry this title; the action answers it. Steps are taken in order.
    void expect(const QString& title, Action action) { m_steps.push_back({title, std::move(action)}); }

    // Runs a command that opens modal windows, answering them as listed; returns when the command ends.
    void run(const std::function<void()>& command)
    {
        command();
        EXPECT_TRUE(m_steps.empty()) << "RealDialogs: the command ended with windows still expected";
    }
    bool done() const { return m_steps.empty(); }
    // Titles of the windows answered so far, in order.
    const std::vector<QString>& seen() const { return m_seen; }

    // ---- what a user does inside a window ----

    // The button of a message box or a button box with this standard role, clicked with the mouse.
    static void clickStandard(QWidget& window, QDialogButtonBox::StandardButton which)
    {
        QAbstractButton* button = standardButton(window, which);
        ASSERT_NE(button, nullptr) << "no such standard button in \"" << window.windowTitle().toStdString() << "\"";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QAbstractButton* standardButton(QWidget& window, QDialogButtonBox::StandardButton which)
    {
        if (auto* box = qobject_cast<QMessageBox*>(&window))
            return box->button(QMessageBox::StandardButton(int(which)));
        for (QDialogButtonBox* buttons : window.findChildren<QDialogButtonBox*>())
            if (QAbstractButton* button = buttons->button(which))
                return button;
        return nullptr;
    }
    // Replaces the text of a line edit as a user does: select all, type.
    static void retype(QLineEdit& edit, const QString& text)
    {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClicks(&edit, text);
    }
    // In Qt's file dialog: chooses a file type by its filter text, types the name and presses Enter.
    static void typeFileName(QWidget& window, const QString& name, const QString& filter = {})
    {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        ASSERT_NE(dialog, nullptr) << "not a file dialog: \"" << window.windowTitle().toStdString() << "\"";
        if (!filter.isEmpty()) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            const int index = types->findText(filter);
            ASSERT_GE(index, 0) << filter.toStdString();
            types->setCurrentIndex(index);
            emit types->activated(index);
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        retype(*edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The filters a file dialog offers, in order.
    static QStringList fileTypes(QWidget& window)
    {
        auto* types = window.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QStringList texts;
        if (types)
            for (int i = 0; i < types->count(); ++i)
                texts.append(types->itemText(i));
        return texts;
    }

private:
    static constexpr int PollMilliseconds = 10;
    static constexpr qint64 PatienceMilliseconds = 10000;

    struct Step {
        QString title;
        Action action;
    };

    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || m_acting) {
            m_waiting.invalidate();
            return;
        }
        if (m_steps.empty() || modal->windowTitle() != m_steps.front().title) {
            // A window closing after an answer may still be the active one for a moment.
            if (!m_waiting.isValid())
                m_waiting.start();
            if (m_waiting.elapsed() < PatienceMilliseconds)
                return;
            ADD_FAILURE() << "RealDialogs: unexpected window \"" << modal->windowTitle().toStdString() << "\""
                          << (m_steps.empty() ? std::string() : ", expected \"" + m_steps.front().title.toStdString() + "\"");
            m_waiting.invalidate();
            modal->close();
            return;
        }
        m_waiting.invalidate();
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        m_seen.push_back(step.title);
        // The answer runs from its own event, so that a window it opens in turn (a question of the file
        // dialog) finds this timer free to answer that one too.
        m_acting = true;
        QPointer<QWidget> window(modal);
        QTimer::singleShot(0, &m_poll, [this, window, action = std::move(step.action)] {
            m_acting = false;
            if (window)
                action(*window);
        });
    }

    std::unique_ptr<UserPrompts> m_prompts;
    QTimer m_poll;
    QElapsedTimer m_waiting;
    std::deque<Step> m_steps;
    std::vector<QString> m_seen;
    bool m_acting = false;
};

}  // namespace fm::test
