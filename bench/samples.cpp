/*
 * Does the arithmetic on samples and reads the machine's load. The pairwise functions match
 * entries by index and stop at the end of the shorter vector.
 */
#include "samples.h"

#include <QFile>

#include <algorithm>

namespace bench {

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    // An even count takes the mean of the middle two: 1, 2, 3, 10 gives 2.5.
    const std::size_t middle = values.size() / 2;
    const double median
        = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back()};
}

std::vector<double> ratios(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> result;
    // A floor of zero gives a ratio of 0, not infinity, which would spoil the spread.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        result.push_back(b[i] > 0 ? a[i] / b[i] : 0);
    return result;
}

std::vector<double> differences(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> result;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        result.push_back(a[i] - b[i]);
    return result;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    // The one-minute average is the first field: a line starting "0.42 0.30" gives 0.42.
    const double load = file.readLine().split(' ').value(0).toDouble(&ok);
    return ok ? load : -1;
}

QString Load::text() const
{
    return QStringLiteral("%1 to %2").arg(start, 0, 'f', 2).arg(end, 0, 'f', 2);
}

} // namespace bench
