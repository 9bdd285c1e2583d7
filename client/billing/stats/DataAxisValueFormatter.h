#pragma once

#include <QHash>
#include <QString>

// The labels of a bar chart's x axis: each position (a whole number) holds
// the label of its point; a position without one is labelled by its number.
class DataAxisValueFormatter
{
public:
    // A label of none is ignored.
    void addStringValue(const QString &label, double position);
    void removeStringValueForKey(double position);
    QString stringForValue(double value) const;

    // The key of a position: its whole part as decimal text.
    static QString keyForValue(double value);

private:
    QHash<QString, QString> m_dataMapper;
};
