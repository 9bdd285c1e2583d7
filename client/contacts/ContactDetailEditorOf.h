#pragma once

#include "contacts/ContactDetailEditorViewController.h"

// The editor of one detail family; the family's rules come from
// ContactDetailFamily<Detail>.
template<class Detail> class ContactDetailEditorOf : public ContactDetailEditorViewController
{
public:
    using Row = ContactDetailEditorRow<Detail>;

    explicit ContactDetailEditorOf(QObject *parent = nullptr)
        : ContactDetailEditorViewController(parent)
    { }

    void setCurrentContact(const CorvanContact *contact) override;
    bool saveChangesToDatabase() override;
    void discardEditing() override;
    void addNewRow() override;
    void deleteRow(int index) override;
    void typeSelectionChangedInRow(int index, qint64 tag) override;
    int rowCount() const override { return int(m_items.size()); }
    QLineEdit *focusRowOfType(qint32 type, bool firstStandsIn, const QStringList &fields) override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);
    // The menus and the fields' prompts in the new language.
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The rows in display order (stored rows by row ID, new rows after them).
    const std::vector<std::shared_ptr<Row>> &items() const { return m_items; }
    std::optional<qint32> rowIDOf(const Row &row) const;
    bool hasValidData(const Row &row) const;
    bool hasBeenEdited(const Row &row) const;

protected:
    void loadTypeItems() override;
    void showRow(ContactEditorCollectionViewItem *item, int index) override;
    void fieldEdited(int index, const QString &field, const QString &text) override;
    void fieldEditingFinished(int index, const QString &field, const QString &text) override;
    QStringList fieldNames() const override;
    QStringList fieldPlaceholders() const override;

private:
    std::shared_ptr<Row> makeRow(std::unique_ptr<Detail> stored);
    // A custom type name shows as its own menu item and is kept under the
    // kind's "other" code.
    void applyCustomName(Row &row);
    void setItems(std::vector<std::shared_ptr<Row>> items);
    void updateItems();

    std::vector<std::shared_ptr<Row>> m_items;
};

extern template class ContactDetailEditorOf<CorvanAddress>;
extern template class ContactDetailEditorOf<CorvanEmail>;
extern template class ContactDetailEditorOf<CorvanPhone>;
extern template class ContactDetailEditorOf<CorvanWebsite>;
