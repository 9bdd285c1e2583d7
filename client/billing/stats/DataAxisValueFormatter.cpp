/*
 * Keeps the labels under text keys made from a position's whole part, so adding, removing and
 * looking up meet at the same entry: 3.0 and 3.7 both use "3".
 */
#include "billing/stats/DataAxisValueFormatter.h"

#include <cmath>

QString DataAxisValueFormatter::keyForValue(double value)
{
    return QString::number(qint64(std::trunc(value)));
}

void DataAxisValueFormatter::addStringValue(const QString &label, double position)
{
    if (label.isNull())
        return;
    m_dataMapper.insert(keyForValue(position), label);
}

void DataAxisValueFormatter::removeStringValueForKey(double position)
{
    m_dataMapper.remove(keyForValue(position));
}

QString DataAxisValueFormatter::stringForValue(double value) const
{
    const QString key = keyForValue(value);
    return m_dataMapper.value(key, key);
}
