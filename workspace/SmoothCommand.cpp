// SPDX-License-Identifier: GPL-3.0-or-later
// "Сглаживание сплайном": every mass is replaced by the value of a smoothing spline with the weight R the
// operator types.
#include "record/IntervalCut.h"
#include "record/SmoothingWeight.h"
#include "workspace/MainWindow.h"

#include "numeric/NumberText.h"
#include "numeric/SmoothFuncs.h"
#include "prompts/Prompts.h"
#include "prompts/Regional.h"

#include <algorithm>
#include <vector>

void TForm1::SplineSmoothClick()
{
    const QString defaultText = QString::fromStdString(fm::FormatGeneral(10, fm::RegionalDecimalSeparator()));
    const QString answer =
        fm::Prompts().inputBox(this, tr("Сглаживание сплайном"), QStringLiteral("R = "), defaultText);
    const double r = fm::ParseSmoothingWeight(answer.toStdString());

    // The spline is built on a copy of the masses: a fault while it is built leaves the record and the
    // chart as they were.
    const int32_t n = fm::CheckedCount(Data);
    const double* mass = MassSeries(Data);
    std::vector<double> smoothed(mass, mass + n);
    fm::SmoothSeries(n, TimeSeries(Data), smoothed.data(), r);
    std::copy(smoothed.begin(), smoothed.end(), MassSeries(Data));
    LeaveLiveSeries();
    ShowSeries();
}
