#pragma once

#include "database/QDResult.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "records/CorvanPatientEvent.h"
#include "ui/KRViewController.h"

#include <QPointer>

class QLabel;
class QPushButton;

// The trash of the media tab and of the patient history: the trashed rows
// it is handed (patient media entries and history events), a count with an
// empty or full trash picture, and two actions on the selection: take it
// out of the trash, or delete it for good (the media store asks first and
// checks the rights). Nothing can be dropped or imported into it.
class MetablobTrashViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool hasFiles READ hasFiles NOTIFY contentChanged)
    Q_PROPERTY(bool hasSelectedFiles READ hasSelectedFiles NOTIFY contentChanged)

public:
    explicit MetablobTrashViewController(QObject *parent = nullptr);
    ~MetablobTrashViewController() override;

    static QString viewNibIdentifier() { return QStringLiteral("MetablobTrashViewController"); }

    // Keeps the patient media rows, then the history event rows; rows of
    // any other kind are left out (logged when nothing is kept).
    const QDResultList &queryDesignerResultsArray() const { return m_results; }
    void setQueryDesignerResultsArray(const QDResultList &results);

    bool hasFiles() const;
    bool hasSelectedFiles() const;
    // "No Items", "1 Item", "%@ Items".
    QString filesString() const;

    double zoomValue() const;
    void setZoomValue(double value);

    // The selection leaves the trash.
    void removeFromTrash();
    // The selection is deleted for good, after the media store's question.
    void permanentlyDelete();

    MetablobBrowserViewController *browserViewController() const { return m_browser; }
    QLabel *filesLabel() const { return m_filesLabel; }
    QPushButton *restoreButton() const { return m_restoreButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void contentChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The history entries among the selected items.
    QList<CorvanPatientEvent> selectedPatientEvents() const;
    void updateHeader();
    void fitTwoItems();

    QDResultList m_results;
    QPointer<MetablobBrowserViewController> m_browser;
    QLabel *m_trashImage = nullptr;
    QLabel *m_filesLabel = nullptr;
    QPushButton *m_restoreButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
};
