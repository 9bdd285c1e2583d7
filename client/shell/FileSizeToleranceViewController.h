#pragma once

#include "ui/KRViewController.h"

#include <QPointer>
#include <QString>

class KRUserDefaultsManager;
class QLabel;
class QSlider;

// Edits the size from which the media import asks before importing a file
// (the user's "patientFileSizeTolerance", in bytes), in megabytes on a
// slider; 0 means never ask. Every instance shows and writes the one
// preferences store's value.
class FileSizeToleranceViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(double toleranceValue READ toleranceValue WRITE setToleranceValue NOTIFY toleranceValueChanged)
    Q_PROPERTY(QString sliderLabel READ sliderLabel NOTIFY toleranceValueChanged)

public:
    // The shared instance (the media import's question shows its view).
    static FileSizeToleranceViewController *sharedInstance();
    explicit FileSizeToleranceViewController(QObject *parent = nullptr);
    ~FileSizeToleranceViewController() override;

    void setUp() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    KRUserDefaultsManager *sharedDefaultsManager() const;
    // Another store (tests); sharedInstance's by default.
    void setSharedDefaultsManager(KRUserDefaultsManager *defaults);

    // Megabytes: the stored bytes / 1,048,576.
    double toleranceValue() const;
    // Stores the whole number of bytes, cut toward zero.
    void setToleranceValue(double megabytes);
    // "%.2fMB", or "Never" for 0.
    QString sliderLabel() const;

    QSlider *slider() const { return m_slider; }
    QLabel *valueLabel() const { return m_valueLabel; }

signals:
    void toleranceValueChanged();

private:
    void refresh();

    QPointer<KRUserDefaultsManager> m_defaults;
    QMetaObject::Connection m_defaultsConnection;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_explanationLabel = nullptr;
    QLabel *m_valueLabel = nullptr;
    QSlider *m_slider = nullptr;
    bool m_updatingSlider = false;
};
