// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's polling handlers: "Старт", "Стоп", "Тарирование" and the poll timer's tick, each a
// call into the polling session (PollingSession.h) and the balance thread, and the box about a balance that
// gives no readings.
#include "workspace/MainWindow.h"

#include "chart/windows/SimpleChart.h"
#include "prompts/Prompts.h"
#include "workspace/BalanceDriver.h"
#include "workspace/BalanceThread.h"
#include "workspace/PollingSession.h"

#include <QTimer>

namespace {

// The box after a run of ticks without a reading: this many ticks, lasting this long at least.
constexpr int32_t missNoticeTicks = 2;
constexpr int64_t missNoticeSeconds = 10;

}  // namespace

void TForm1::GoACPClick()
{
    const fm::BalanceDriver& driver = m_session->boundDriver();
    // Behind any reading still under way: the driver sees its calls in the order they were made.
    m_balance->init(driver);
    m_balanceOpen = true;
    m_session->begin();  // the window shows the new series from now on
    CloseMissNotice();
    SimpleChart1->ClearData();
    Timer1->start();
    ShowLiveCaption();
    ShowPollingStatus();
}

void TForm1::StopACPClick()
{
    // The series just ended is shown, whatever the window showed meanwhile (a window that followed it
    // holds it already, with any inputs "Расчет" set).
    if (!StopPolling())
        ShowCurrentSeries();
}

bool TForm1::StopPolling()
{
    const bool followed = m_session->recordFollows();
    Timer1->stop();
    m_session->end();  // a reading still under way is dropped when it comes back
    m_balance->done(m_session->boundDriver());
    m_balanceOpen = false;
    CloseMissNotice();
    if (followed)
        SetTitleFromFile(m_session->seriesFileName());
    ShowPollingStatus();
    return followed;
}

void TForm1::CloseMissNotice()
{
    if (m_missNoticeShown)
        fm::Prompts().closeModelessNotice();
    m_missNoticeShown = false;
}

void TForm1::TareClick() { m_session->tare(); }

void TForm1::Timer1Timer()
{
    const fm::SampleTicket ticket = m_session->advance(PollInterval());
    // A sample is drawn, and a failure to draw it repeats on every sample: its box must neither wait for OK
    // nor come again per sample. A tick without a reading draws nothing and leaves that count alone.
    auto take = [this, ticket](fm::BalanceReading reading) {
        if (reading.grams)
            m_ticks.run([this, ticket, reading] { TakeReading(ticket, reading); });
        else
            fm::Guarded([this, ticket, reading] { TakeReading(ticket, reading); });
    };
    // The reading asked for by an earlier tick has not come back: this tick has none, and no later call
    // may pass for it. The balance said nothing new, so the reason known so far stands.
    if (!m_balance->read(m_session->boundDriver(), take))
        take({std::nullopt, m_session->answerFault()});
}

void TForm1::TakeReading(const fm::SampleTicket& ticket, const fm::BalanceReading& reading)
{
    const int32_t before = Data.Count;
    const bool follows = m_session->recordFollows();
    const bool full = m_session->take(ticket, reading.grams, reading.answerFault);
    // Only a window that shows the live series changes. A tick without a reading changes nothing on the
    // chart, except that the first ticks of a series show it empty rather than the curve shown before
    // "Старт".
    const bool redraw = follows && (Data.Count != before || Data.Count == 0);
    // The box about a silent balance goes once readings come again.
    if (m_session->missesInRow() == 0)
        CloseMissNotice();
    ShowPollingStatus();
    // Modeless: "Стоп", the menus and "Тарирование" stay within reach while it is open.
    if (!m_missNoticeShown && m_session->running() && m_session->missesInRow() >= missNoticeTicks
        && m_session->missedSeconds() >= missNoticeSeconds)
        m_missNoticeShown = fm::Prompts().modelessNotice(this, fm::ApplicationTitle(), MissNoticeText(),
                                                         fm::MessageIcon::Warning);
    try {
        if (redraw)
            ShowSeries();
    } catch (...) {
        if (full)
            StopPolling();
        throw;
    }
    if (full)
        StopPolling();
}

QString TForm1::MissNoticeText() const
{
    const QString misses = QString::number(m_session->missesInRow());
    if (m_session->answerFault().isEmpty())
        return tr("Весы не отвечают: нет показаний %1 раз подряд.\n\n"
                  "Возможные причины: кабель весов не подключен или отошёл; выбран не тот порт; настройки линии "
                  "(скорость, чётность, стоп-биты) в окне \"Тарирование\" не совпадают с настройками весов; весы "
                  "выключены.\n\nОпрос продолжается; отсчёты без показания в серию не попадают.")
            .arg(misses);
    // The balance answers, but not with a weight the driver can read, and the driver says why.
    return tr("Нет показаний %1 раз подряд: %2.\n\n"
              "Весы отвечают, но их ответ не читается как вес; исправьте причину на весах или в окне "
              "\"Тарирование\".\n\nОпрос продолжается; отсчёты без показания в серию не попадают.")
        .arg(misses, m_session->answerFault());
}
