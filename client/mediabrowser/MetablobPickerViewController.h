#pragma once

#include "database/QDTypedQuery.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPerson.h"
#include "results/CorvanPatientMediaBrowserViewDataResult.h"
#include "ui/KRViewController.h"
#include <QLabel>
#include <QPushButton>

#include <QList>
#include <QPointer>

#include <memory>

#include <optional>

// The content of the media picker: the name of the person (and a button
// that chooses another chart) above a grid of that person's media (the entries in the trash too), from a live
// query, so that another workstation's changes show while the sheet is open. It imports nothing and takes no
// drops.
class MetablobPickerViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit MetablobPickerViewController(QObject *parent = nullptr);
    ~MetablobPickerViewController() override;

    static QString viewNibIdentifier() { return QStringLiteral("MetablobPickerViewController"); }

    // The person shown: a record with only its row ID is enough; none (or
    // one without a row ID) shows nothing. currentPerson is that person's
    // record as stored, once read (none while there is none to read).
    const std::optional<CorvanPerson> &currentPerson() const { return m_fetchedPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    const std::optional<CorvanPerson> &currentContact() const { return m_currentContact; }

    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows);

    bool hasFilesSelected() const;
    QList<CorvanMetablob> selectedCorvanMetablobs() const;
    QList<MetablobDataObject *> selectedEditableImageMetablobDataObjects() const;

    MetablobBrowserViewController *browserViewController() const { return m_browser; }
    // The person's name, shown where the program has no small contact pane
    // (MediaBrowserHost); else the pane shows the person.
    QLabel *headerLabel() const { return m_header; }
    MediaBrowserHost::ContactPane *contactPane() const { return m_contactPane.get(); }
    // Chooses another chart (through the program's person picker) and shows
    // its media; shown where the program has a person picker.
    QPushButton *chooseChartButton() const { return m_chooseChartButton; }
    void showPersonPickerPanel();

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void selectionChanged();

protected:
    void loadView() override;

private:
    void showPerson();
    void updateHeader();

    std::optional<CorvanPerson> m_currentContact;
    std::optional<CorvanPerson> m_fetchedPerson;
    bool m_allowsMultipleSelection = false;
    QDTypedQuery<CorvanPatientMediaBrowserViewDataResult> m_viewQuery;
    QPointer<MetablobBrowserViewController> m_browser;
    QPointer<QLabel> m_header;
    QPointer<QPushButton> m_chooseChartButton;
    std::unique_ptr<MediaBrowserHost::ContactPane> m_contactPane;
};
