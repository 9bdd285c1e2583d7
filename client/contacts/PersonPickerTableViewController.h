#pragma once

#include "contacts/PersonPickerTableViewController_DataObject.h"
#include "records/CorvanPerson.h"
#include "results/CorvanSearchViewDataResult.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class ContactFlagPanelController;
class ContactInfoPopoverController;
class PersonPictureLoader;

// The list of the person picker: the persons whose last name begins with
// the typed text (without regard to case and accents), or a given set of
// persons; the office's own chart is never listed. The rows follow the
// database as every live list does.
class PersonPickerTableViewController
    : public KRTableViewControllerOf<PersonPickerTableViewController_DataObject>
{
    Q_OBJECT
    Q_PROPERTY(QString searchString READ searchString WRITE setSearchString NOTIFY searchStringChanged)

public:
    explicit PersonPickerTableViewController(QObject *parent = nullptr);
    ~PersonPickerTableViewController() override;

    static QString viewNibIdentifier() { return QStringLiteral("PersonPickerTableViewController"); }

    // The typed text; never null once set. The empty text drops the query
    // and empties the list at once; any other text searches last names
    // beginning with it, exactly as typed.
    const QString &searchString() const { return m_searchString; }
    void setSearchString(const QString &searchString);

    bool searchFieldHidden() const { return m_searchFieldHidden; }
    void setSearchFieldHidden(bool hidden);

    // Shows exactly these persons (those that still exist), or nothing for
    // an empty list.
    void setCorvanPersonArray(const QList<CorvanPerson> &persons);

    // The person of the first selected row in displayed order; none without
    // a selection.
    std::optional<CorvanPerson> selectedPerson() const;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;

    // Opens the flag panel of the row's person as a sheet on the list's
    // window (a click on the row's flag); nothing for an empty row. The
    // panel is made on first use and kept; it stores the flag itself.
    void showPersonFlagPanel(const std::shared_ptr<KRDataObject> &row);
    ContactFlagPanelController *contactFlagPanelController() const;
    // Shows the row's person in the contact popover (a click on the row's
    // picture), pointing at rect of the list's rows; nothing for an empty
    // row. The popover is made on first use and kept.
    void showPersonInfoPopover(const std::shared_ptr<KRDataObject> &row, const QRect &rect);
    ContactInfoPopoverController *contactInfoPopoverController() const;

    QLineEdit *searchTextField() const { return m_searchTextField; }
    // The pictures of the rows in view, loaded through one live query.
    PersonPictureLoader *pictureLoader() const { return m_pictureLoader; }

signals:
    void searchStringChanged();
    void selectedPersonChanged();

protected:
    void loadView() override;
    // Down and Up in the search field go on into the list, choosing its
    // first or last person when none is chosen.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySearchString();
    void retitle();
    void updatePlaceholder();

    QString m_searchString;
    // The persons shown instead of a search, as their brace list of row IDs.
    QString m_personRowIDs;
    bool m_searchFieldHidden = false;
    QLineEdit *m_searchTextField = nullptr;
    PersonPictureLoader *m_pictureLoader = nullptr;
    QPointer<ContactFlagPanelController> m_contactFlagPanelController;
    QPointer<ContactInfoPopoverController> m_contactInfoPopoverController;
    class KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    std::optional<qint64> m_lastSelectedRowID;
};
