// SPDX-License-Identifier: GPL-3.0-or-later
// The search behind the driver window's "Определить": at which of the common line settings does the balance
// on a port answer its maker's command? ProbeLine is plain and blocking (tests call it against the fake
// balance); ProbeRun runs it on a thread of its own so the window stays responsive and can stop it.
#pragma once

#include "drivers/serial/BalanceProtocol.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

class QThread;

namespace fm {

struct ProbeOutcome {
    std::optional<LineSettings> line;  // the first setting at which the balance answered
    std::string reply;                 // its answer, quotable
    std::string failure;               // plain words when nothing answered (or the port did not open)
    bool stopped = false;
};

// The whole search, every candidate included, ends within this.
inline constexpr std::chrono::milliseconds ProbeBudget{9000};

// Tries recipe.candidates in order on `port` (no handshake, DTR and RTS on): listens for lines the balance
// sends on its own, then sends each command and waits for a line the recipe accepts. Returns within
// `budget` and within about 50 ms of `stop` becoming true. Settings whose turn would not fit into what is
// left of the budget are not tried.
ProbeOutcome ProbeLine(const QString& port, const ProbeRecipe& recipe, const std::atomic<bool>& stop,
                       std::chrono::milliseconds budget = ProbeBudget);

// One ProbeLine on its own thread; finished() comes on the thread that created the ProbeRun. Destroying it
// stops the search and waits for the thread.
class ProbeRun : public QObject {
    Q_OBJECT

public:
    ProbeRun(QString port, ProbeRecipe recipe, QObject* parent = nullptr);
    ~ProbeRun() override;
    void stop() { m_stop = true; }
    bool running() const;
    const ProbeOutcome& outcome() const { return m_outcome; }  // valid once finished() came

signals:
    void finished();

private:
    std::atomic<bool> m_stop{false};
    ProbeOutcome m_outcome;
    QThread* m_thread = nullptr;
};

// "9600 бод, 8N1" for the window.
QString DescribeLine(const LineSettings& line);

}  // namespace fm
