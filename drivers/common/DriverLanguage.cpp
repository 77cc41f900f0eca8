// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/common/DriverLanguage.h"

#include "drivers/common/HandOver.h"
#include "texts/Texts.h"

#include <QCoreApplication>
#include <QThread>
#include <QTranslator>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

namespace fm {

namespace {

std::mutex g_lock;
// Loaded once and kept for the library's whole life: a text may be translated by it on any thread at any
// time, and the application may still hold it when the library's static objects go.
QTranslator* g_translator = nullptr;  // under g_lock; lives on the application's thread
bool g_english = false;               // under g_lock: what the application should have installed
std::atomic<bool> g_followed{false};
// What the library's fm::TranslateText reads from, or null for the texts as written.
std::atomic<const QTranslator*> g_texts{nullptr};
bool g_onApplication = false;  // the application's thread only

// The library's texts without Qt (the reply parsers' reasons) are translated by its own translation
// directly, not through the application's list: they are made on the balance's thread, which must not
// depend on when the application's thread gets round to installing it.
std::string TranslateDriverText(const char* context, const char* source)
{
    if (const QTranslator* translator = g_texts.load(std::memory_order_acquire)) {
        const QString text = translator->translate(context, source);
        if (!text.isEmpty())
            return text.toStdString();
    }
    return source;
}

// Makes the application's translator list match g_english. Installing sends the application a
// LanguageChange event, which its widgets take on the application's thread only.
void ApplyOnApplicationThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QTranslator* translator = nullptr;
    bool english = false;
    {
        const std::lock_guard lock(g_lock);
        translator = g_translator;
        english = g_english;
    }
    if (!translator || english == g_onApplication)
        return;
    if (english)
        QCoreApplication::installTranslator(translator);
    else
        QCoreApplication::removeTranslator(translator);
    g_onApplication = english;
}

}  // namespace

void FollowApplicationLanguage(const char* translation)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    g_followed.store(true);
    const bool wanted = app->property(LanguageProperty).toString() == QLatin1String("en");
    {
        const std::lock_guard lock(g_lock);
        if (wanted && !g_translator) {
            auto translator = std::make_unique<QTranslator>();
            if (!translator->load(QStringLiteral(":/i18n/drivers/%1_en.qm").arg(QLatin1String(translation))))
                return;  // no translation built in: the texts stay as written
            if (translator->thread() != app->thread())
                translator->moveToThread(app->thread());
            g_translator = translator.release();
        }
        g_english = wanted && g_translator;
        g_texts.store(g_english ? g_translator : nullptr, std::memory_order_release);
    }
    SetTextTranslator(wanted ? &TranslateDriverText : nullptr);
    if (QThread::currentThread() == app->thread()) {
        ApplyOnApplicationThread();
        return;
    }
    // Never waited for: the application's thread may itself be waiting for this call (Fallmass's balance
    // thread, which makes the calls, is waited for when the program closes). Until it is installed, the
    // texts of the driver's Qt side stay as written; its texts without Qt are translated already.
    CallOnThreadOf(app, [] { ApplyOnApplicationThread(); }, Qt::QueuedConnection);
}

void FollowApplicationLanguageOnce(const char* translation)
{
    if (!g_followed.load())
        FollowApplicationLanguage(translation);
}

}  // namespace fm
