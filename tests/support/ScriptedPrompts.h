// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted stand-in for the user, for tests of every area: it installs itself as fm::Prompts() for its
// lifetime, records every message box and question, answers questions from queues filled by the test, and
// fails the test (ADD_FAILURE) on a question it has no answer for and on answers left unused at the end.
#pragma once

#include "prompts/Prompts.h"

#include <QDialog>
#include <QString>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace fm::test {

class ScriptedPrompts final : public UserPrompts {
public:
    struct Message {
        QString caption;
        QString text;
        MessageIcon icon = MessageIcon::None;
    };
    struct Question {  // a Yes/No box or an input box as it was asked
        QString caption;
        QString text;
        QString defaultText;
    };
    // Answers a modal window: may read or change the dialog, returns its result (QDialog::Accepted, ...).
    using ModalAnswer = std::function<int(QDialog&)>;

    ScriptedPrompts() { SetPrompts(this); }
    ~ScriptedPrompts() override
    {
        SetPrompts(nullptr);
        if (m_checkUnused && (!yesNo.empty() || !inputs.empty() || !openFiles.empty() || !saveFiles.empty() ||
                              !modals.empty()))
            ADD_FAILURE() << "ScriptedPrompts: answers left unused (yes/no " << yesNo.size() << ", input "
                          << inputs.size() << ", open " << openFiles.size() << ", save " << saveFiles.size()
                          << ", modal " << modals.size() << ")";
    }
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // Queues of answers, consumed front first.
    std::deque<bool> yesNo;
    std::deque<std::optional<QString>> inputs;   // nullopt: the user cancels (the default text is returned)
    std::deque<std::optional<QString>> openFiles;  // nullopt: Cancel
    std::deque<std::optional<QString>> saveFiles;  // nullopt: Cancel
    std::deque<ModalAnswer> modals;

    // What was shown and asked, in order.
    std::vector<Message> messages;
    std::vector<Question> questions;
    std::vector<FileDialogSpec> fileDialogs;
    std::vector<QString> modalTitles;

    // Texts of all messages, for compact EXPECT_EQs.
    std::vector<QString> messageTexts() const
    {
        std::vector<QString> texts;
        for (const Message& m : messages)
            texts.push_back(m.text);
        return texts;
    }
    void clear()
    {
        messages.clear();
        questions.clear();
        fileDialogs.clear();
        modalTitles.clear();
    }
    void setCheckUnusedAnswers(bool check) { m_checkUnused = check; }

    void message(QWidget*, const QString& caption, const QString& text, MessageIcon icon) override
    {
        messages.push_back({caption, text, icon});
    }
    bool askYesNo(QWidget*, const QString& caption, const QString& text) override
    {
        questions.push_back({caption, text, {}});
        if (yesNo.empty()) {
            ADD_FAILURE() << "ScriptedPrompts: unexpected Yes/No question \"" << caption.toStdString() << "\": "
                          << text.toStdString();
            return false;
        }
        const bool answer = yesNo.front();
        yesNo.pop_front();
        return answer;
    }
    QString inputBox(QWidget*, const QString& caption, const QString& prompt, const QString& defaultText) override
    {
        questions.push_back({caption, prompt, defaultText});
        if (inputs.empty()) {
            ADD_FAILURE() << "ScriptedPrompts: unexpected input box \"" << caption.toStdString() << "\"";
            return defaultText;
        }
        const std::optional<QString> answer = inputs.front();
        inputs.pop_front();
        return answer.value_or(defaultText);
    }
    std::optional<QString> openFileName(QWidget*, const FileDialogSpec& request) override
    {
        return nextFile(openFiles, request, "open");
    }
    std::optional<QString> saveFileName(QWidget*, const FileDialogSpec& request) override
    {
        return nextFile(saveFiles, request, "save");
    }
    // A modeless box is recorded as a message; whether one is open, and how often one was closed.
    bool modelessNotice(QWidget*, const QString& caption, const QString& text, MessageIcon icon) override
    {
        messages.push_back({caption, text, icon});
        modelessOpen = true;
        return true;
    }
    void closeModelessNotice() override
    {
        if (modelessOpen)
            ++modelessClosed;
        modelessOpen = false;
    }
    bool modelessOpen = false;
    int modelessClosed = 0;

    int execModal(QDialog& dialog) override
    {
        modalTitles.push_back(dialog.windowTitle());
        if (modals.empty()) {
            ADD_FAILURE() << "ScriptedPrompts: unexpected modal window \"" << dialog.windowTitle().toStdString()
                          << "\"";
            return QDialog::Rejected;
        }
        ModalAnswer answer = std::move(modals.front());
        modals.pop_front();
        const int result = answer(dialog);
        dialog.setResult(result);
        return result;
    }

private:
    std::optional<QString> nextFile(std::deque<std::optional<QString>>& queue, const FileDialogSpec& request,
                                    const char* kind)
    {
        fileDialogs.push_back(request);
        if (queue.empty()) {
            ADD_FAILURE() << "ScriptedPrompts: unexpected " << kind << " file dialog \"" << request.title.toStdString()
                          << "\"";
            return std::nullopt;
        }
        std::optional<QString> answer = queue.front();
        queue.pop_front();
        return answer;
    }

    bool m_checkUnused = true;
};

}  // namespace fm::test
