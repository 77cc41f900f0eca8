// SPDX-License-Identifier: GPL-3.0-or-later
// The polling status line's estimate of the run, on a settling curve polled through the recording driver.
#include "WorkspaceFixture.h"

#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>

#include <cmath>

namespace fm::test {
namespace {

// A log-normal powder (geometric sd 1.5) of quartz in water over 0.1 m whose median particle takes 500 s to
// fall: the mass of 3 g on the pan at t, worked out from Stokes' law for a homogeneous suspension.
double SettledMass(double t)
{
    const double medianTime = 500.0;
    const double s = std::log(1.5);
    const double z = std::log(std::sqrt(medianTime / t)) / s;
    const auto phi = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    return 3.0 * (1.0 - phi(z) + t / medianTime * std::exp(2.0 * s * s) * phi(z - 2.0 * s));
}

TEST_F(Workspace, PollingStatusSaysWhenTheRunIsLongEnoughForThePlannedPoints)
{
    // Every 20 s: about ten readings before the pan holds half of the powder, as the rule asks.
    form().SpinEdit1->setValue(20);
    form().GoACPClick();
    data().SubstanceDensity = 2650.0;  // the densities of the powder polled; N stays at its default of 10
    const auto pollUntil = [&](int seconds) {
        while (data().Count * 20 < seconds) {
            RecordingQueueReading(std::round(SettledMass((data().Count + 1) * 20.0) * 1000.0) / 1000.0);
            form().Timer1Timer();
            // The reading comes back from the balance thread through the event loop.
            if (!settleBalance()) {
                ADD_FAILURE() << "the reading did not come back";
                break;
            }
        }
        return form().PollingLine();
    };

    const QString early = pollUntil(600);
    EXPECT_TRUE(early.contains("; осаждение: прирост ")) << early.toStdString();
    EXPECT_TRUE(early.endsWith("; серия коротка для расчета")) << early.toStdString();

    const QString settled = pollUntil(2000);  // four median settling times
    EXPECT_TRUE(settled.contains(QRegularExpression("; серия достаточна для расчета при N от \\d+ \\(задано 10\\)$")))
        << settled.toStdString();
    data().CalcPoints = 100;  // the operator plans 100 points in the parameters dialog
    form().ShowPollingStatus();
    EXPECT_TRUE(form().PollingLine().endsWith("; серия достаточна для расчета"))
        << form().PollingLine().toStdString();

    form().StopACPClick();
    EXPECT_FALSE(form().PollingLine().contains("осаждение")) << "only while polling runs";
}

}  // namespace
}  // namespace fm::test
