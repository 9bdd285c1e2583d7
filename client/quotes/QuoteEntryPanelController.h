#pragma once

#include "contacts/PersonSmallContactViewController.h"
#include "quotes/QuoteChargeAddingSheet.h"
#include "quotes/QuoteChargeEntryTableViewController.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class DatePickerButton;
class QDQuery;
class QLabel;
class QLineEdit;
class QPushButton;
class StaffPickerButton;

// The sheet in which a new quote is written for one patient: the patient's
// contact header, the staff member responsible (the patient's doctor unless
// another is picked), the expiry (a preference's number of 30-day months
// from the moment the sheet is reset), an optional comment and the charges,
// added from products, price-list items and packages. Accepting stores the
// quote and all its charges as one change: a failure at any of them leaves
// no quote, and the sheet stays open with everything entered.
class QuoteEntryPanelController : public QuoteChargeAddingSheet
{
    Q_OBJECT

public:
    explicit QuoteEntryPanelController(QObject *parent = nullptr);
    ~QuoteEntryPanelController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    // Takes a copy, and the patient's doctor as the staff member.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    // The patient as read from the database; none until read.
    std::optional<CorvanPerson> fetchedPerson() const;
    std::optional<CorvanStaff> currentStaff() const;
    // Only the staff member's row ID counts.
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    QString staffButtonTitle() const;

    const QDateTime &expiryDate() const { return m_expiryDate; }
    void setExpiryDate(const QDateTime &date);
    QString expiryDateString() const;
    const std::optional<QString> &comment() const { return m_comment; }
    void setComment(const std::optional<QString> &comment);

    bool hasPriceListItems() const;
    bool hasPriceListPackageItems() const;

    bool canAccept() const override;
    // Stores the quote and its charges in one transaction (a savepoint
    // inside someone else's); empties the charge list when it succeeds.
    bool saveToDatabase();

    // Without price-list items (or packages) to pick, an alert instead,
    // and the way to the price lists.
    void showProductPriceListPickerPopover(QWidget *sender) override;
    void showPackagePickerPopover(QWidget *sender) override;

    // The moment a reset counts the expiry from; the wall clock unless set.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QuoteChargeEntryTableViewController *quoteChargeEntryTableViewController() const { return m_list; }
    PersonSmallContactViewController *personSmallContactViewController() const { return m_header; }
    StaffPickerButton *staffButton() const { return m_staffButton; }
    DatePickerButton *expiryButton() const { return m_expiryButton; }
    QLineEdit *commentField() const { return m_commentField; }
    QLabel *patientLabel() const { return m_patientLabel; }
    QLabel *staffLabel() const { return m_staffLabel; }
    QLabel *expiryLabel() const { return m_expiryLabel; }

protected:
    void loadWindow() override;
    QuoteChargeListController *chargeList() const override;

private:
    void updateInterface();
    void cancelAndShowPriceLists();
    void runAlert(const char *title, const char *message);

    std::optional<CorvanPerson> m_currentPerson;
    QDateTime m_expiryDate;
    std::optional<QString> m_comment;
    std::function<QDateTime()> m_clock;
    std::shared_ptr<QDQuery> m_priceListQuery;
    std::shared_ptr<QDQuery> m_packageQuery;
    bool m_updating = false;

    QPointer<QuoteChargeEntryTableViewController> m_list;
    QPointer<PersonSmallContactViewController> m_header;
    StaffPickerButton *m_staffButton = nullptr;
    DatePickerButton *m_expiryButton = nullptr;
    QLineEdit *m_commentField = nullptr;
    QLabel *m_patientLabel = nullptr;
    QLabel *m_staffLabel = nullptr;
    QLabel *m_expiryLabel = nullptr;
    QLabel *m_commentLabel = nullptr;
};
