#pragma once

#include "contacts/ContactDetailTableRowView.h"
#include "contacts/ContactDetailTableViewController_DataObject.h"
#include "database/QDResult.h"
#include "ui/MobileViewController.h"
#include "uistrings/AttributedString.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <variant>

class CorvanContact;
class QDQuery;
class QLabel;

// The phones, e-mail addresses, websites and postal addresses of one contact
// of the five kinds as a short column of lines: one line joining all phones,
// one joining all e-mail addresses, one joining all websites, then one per
// postal address. It is fed by its host (queriesDidUpdate) or runs the four
// live queries of a contact itself (setCurrentContact); both end in the same
// rendering. It reports the height its rows need and whether lines had to be
// dropped to keep a fixed number of rows.
class ContactDetailTableViewController : public MobileViewController
{
    Q_OBJECT
    Q_PROPERTY(bool canShowMoreRows READ canShowMoreRows NOTIFY canShowMoreRowsChanged)
    Q_PROPERTY(double bestHeight READ bestHeight NOTIFY bestHeightChanged)
    Q_PROPERTY(quint64 fixedNumberOfRows READ fixedNumberOfRows WRITE setFixedNumberOfRows NOTIFY
                   fixedNumberOfRowsChanged)

public:
    using DataObject = ContactDetailTableViewController_DataObject;

    // The space between two rows, also added below the last one.
    static constexpr int IntercellSpacing = 2;

    explicit ContactDetailTableViewController(QObject *parent = nullptr);
    ~ContactDetailTableViewController() override;

    // The contact whose details the table queries itself; null when fed from
    // outside.
    const CorvanContact *currentContact() const { return m_currentContact.get(); }
    // Replaces the four own queries by the contact's and starts them; when
    // synchronous, first fetches all four at once and renders them (an error
    // in any of them renders nothing; the live queries still start).
    void setCurrentContact(const CorvanContact *contact, bool synchronously = false);

    // Renders the detail rows of the four lists (rows of the detail queries
    // of any owner kind; other rows and null lists give nothing).
    void queriesDidUpdate(const std::optional<QDResultList> &phoneResults,
                          const std::optional<QDResultList> &addressResults,
                          const std::optional<QDResultList> &emailResults,
                          const std::optional<QDResultList> &websiteResults);

    // 0: as many rows as lines; N: exactly N rows, surplus lines dropped.
    quint64 fixedNumberOfRows() const { return m_fixedNumberOfRows; }
    // Stores the value and applies the current contact again.
    void setFixedNumberOfRows(quint64 rows);
    bool canShowMoreRows() const { return m_canShowMoreRows; }
    double bestHeight() const { return m_bestHeight; }

    // The font of the e-mail and website lines.
    const QFont &textFont() const { return m_textFont; }
    void setTextFont(const QFont &font);
    QFont smallTextFont() const;
    // Phone numbers formatted by the phone-number library for the region of
    // the workstation (the user's preference, which the host passes on).
    bool automaticallyFormatPhoneNumbers() const { return m_automaticallyFormatPhoneNumbers; }
    void setAutomaticallyFormatPhoneNumbers(bool format) { m_automaticallyFormatPhoneNumbers = format; }

    const QList<DataObject> &items() const { return m_items; }
    // The row under the pointer; -1 for none.
    int selectedRow() const { return m_selectedRow; }
    // The row views, in order.
    QList<ContactDetailTableRowView *> rowViews() const { return m_rowViews; }
    int rowHeight() const;

    const std::shared_ptr<QDQuery> &phoneQuery() const { return m_phoneQuery; }
    const std::shared_ptr<QDQuery> &addressQuery() const { return m_addressQuery; }
    const std::shared_ptr<QDQuery> &emailQuery() const { return m_emailQuery; }
    const std::shared_ptr<QDQuery> &websiteQuery() const { return m_websiteQuery; }

    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);
    void setCurrentLanguageCode(const QString &languageCode) override;
    void resetActiveQueries() override;
    void abortActiveQueries() override;

    // Height of all rows: the bottom of the last row plus the intercell
    // spacing; 0 without rows.
    void updateBestHeight();

signals:
    void canShowMoreRowsChanged(bool canShowMoreRows);
    void bestHeightChanged(double bestHeight);
    void fixedNumberOfRowsChanged(quint64 fixedNumberOfRows);
    void itemsChanged();
    void currentContactChanged();
    void selectedRowChanged(int row);

protected:
    void loadView() override;

private:
    void renderOwnQueries();
    void setItems(QList<DataObject> items);
    void setCanShowMoreRows(bool canShowMoreRows);
    void selectRow(ContactDetailTableRowView *row, bool inside);
    void clearQueries();

    std::unique_ptr<CorvanContact> m_currentContact;
    std::shared_ptr<QDQuery> m_phoneQuery;
    std::shared_ptr<QDQuery> m_addressQuery;
    std::shared_ptr<QDQuery> m_emailQuery;
    std::shared_ptr<QDQuery> m_websiteQuery;
    QList<DataObject> m_items;
    QList<ContactDetailTableRowView *> m_rowViews;
    QPointer<QWidget> m_tableView;
    QFont m_textFont;
    quint64 m_fixedNumberOfRows = 0;
    double m_bestHeight = 0.0;
    int m_selectedRow = -1;
    bool m_canShowMoreRows = false;
    bool m_automaticallyFormatPhoneNumbers = false;
};
