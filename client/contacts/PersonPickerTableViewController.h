#pragma once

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

// One row of the person picker: a person found by a last-name search, with
// the chart count and staff mark of the search row.
class PersonPickerTableViewController_DataObject
    : public KRDataObjectOf<PersonPickerTableViewController_DataObject, CorvanSearchViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanSearchViewDataResult &result);

    const CorvanSearchViewDataResult *corvanSearchViewDataResult() const { return result(); }
    // The row's person; none while the row is empty.
    const CorvanPerson *corvanPerson() const;

    // The media item of the person's picture; none without one.
    std::optional<qint32> imageMetablobID() const;
    // The person's picture as loaded (null until it has arrived); the
    // default thumbnail of the contact only when the person has no picture.
    QImage contactImage(const QImage &loadedPicture = QImage()) const;
    QString fullNameString() const;
    // "DOB: <date>" in the current language; none without a birth date.
    std::optional<QString> dobString() const;
    // Up to three lines: the full name and the company (the company first
    // for a company), then dobString.
    QString infoString() const;
    // The flag of the person's flag type, the white flag also without one.
    QImage flagTypeImage() const;
    // True while the chart count is unknown, else whether it is not 0.
    bool hasChartData() const;
    // The staff colour for staff members, the inactive-chart colour for an
    // empty chart, else none.
    std::optional<QColor> hasChartDataColor() const;

    // contactImage, fullNameString, dobString, infoString, flagTypeImage,
    // hasChartData, hasChartDataColor, corvanContact.* and the sort keys;
    // other keys as the base reads them.
    QVariant valueForKey(const QString &key) const override;
    // Record number, full name, date of birth.
    std::optional<QStringList> csvFriendlyStringData() const override;
};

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

private:
    void applySearchString();
    void retitle();
    void updateVisiblePictures();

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
