#pragma once

#include "records/CorvanDiagnosis.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPatientEvent.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class CorvanQueries;
class QDQuery;

// What a new history entry of a chart is proposed from: the chart's events
// (the staff member and location of the earliest-created event that names
// one) and its diagnosis and product tags (those of the newest day). The two
// panels that write history events from files, the history's import panel
// and the print-to-chart sheet, each hold one; it runs the chart's three
// live queries. Main thread.
class ChartHistoryDefaults : public QObject
{
    Q_OBJECT

public:
    explicit ChartHistoryDefaults(QObject *parent = nullptr);
    ~ChartHistoryDefaults() override;

    // Starts the queries of the chart on the data layer (none: drops them).
    void setPatientRowID(CorvanQueries *queries, std::optional<qint32> patientRowID);

    // Every query answered at least once.
    bool isLoaded() const;
    // The chart's events, oldest-created first.
    QList<CorvanPatientEvent> orderedPatientEventRows() const;
    std::optional<CorvanStaff> lastPatientEventStaff() const;
    std::optional<CorvanLocation> lastPatientEventLocation() const;
    // The tags of the newest day with tags, newest first, a tag given twice
    // that day listed twice.
    QList<CorvanDiagnosis> recentDiagnoses() const;
    QList<CorvanProduct> recentProducts() const;

signals:
    void resultsChanged();

private:
    std::shared_ptr<QDQuery> m_patientEventQuery;
    std::shared_ptr<QDQuery> m_diagnosisHistoryQuery;
    std::shared_ptr<QDQuery> m_productHistoryQuery;
};
