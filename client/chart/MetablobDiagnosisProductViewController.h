#pragma once

#include "chart/MetablobDiagnosisTableViewController.h"
#include "chart/MetablobProductTableViewController.h"
#include "records/CorvanMetablob.h"
#include "ui/KRViewController.h"

#include <QPointer>

#include <optional>

class QLabel;

// The two lists side by side; as tall as the taller list needs, never
// lower than its designed height.
class MetablobDiagnosisProductViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit MetablobDiagnosisProductViewController(QObject *parent = nullptr);
    ~MetablobDiagnosisProductViewController() override;

    MetablobDiagnosisTableViewController *metablobDiagnosisTableViewController() const { return m_diagnoses; }
    MetablobProductTableViewController *metablobProductTableViewController() const { return m_products; }
    // Both lists show the media item's links.
    void setCurrentMetablob(const std::optional<CorvanMetablob> &metablob);
    QWidget *diagnosisViewSpace() const { return m_diagnosisViewSpace; }
    QWidget *productViewSpace() const { return m_productViewSpace; }
    double minHeight() const { return m_minHeight; }
    double bestHeight() const;

    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadView() override;

private:
    QWidget *m_diagnosisViewSpace = nullptr;
    QWidget *m_productViewSpace = nullptr;
    // What each list holds, above it.
    QLabel *m_diagnosisTitle = nullptr;
    QLabel *m_productTitle = nullptr;
    QPointer<MetablobDiagnosisTableViewController> m_diagnoses;
    QPointer<MetablobProductTableViewController> m_products;
    double m_minHeight = 40.0;
};
