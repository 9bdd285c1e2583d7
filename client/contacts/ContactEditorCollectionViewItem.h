#pragma once

#include "contacts/ContactDetailTypeMenuItem.h"
#include "uilists/KRCollectionViewItem.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QToolButton;

// The view of one row: the type pop-up, the value fields of its kind, and
// the add and delete controls. It forwards its controls' actions to the
// editor that owns its list.
class ContactEditorCollectionViewItem : public KRCollectionViewItem
{
    Q_OBJECT

public:
    explicit ContactEditorCollectionViewItem(QObject *parent = nullptr);

    QComboBox *popUpButton() const { return m_popUpButton; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }
    // The row's value fields by name ("number", "URL", "street1", ...).
    QLineEdit *field(const QString &name) const;
    QList<QLineEdit *> fields() const { return m_fields; }

    // Builds the row view: the pop-up, a field per name, the controls.
    void build(const QStringList &fieldNames, const QStringList &placeholders);
    // Shows a copy of the menu and selects the item of the tag (none when no
    // item has it).
    void setPopUpMenu(const ContactDetailTypeMenu &menu, qint64 typeValue);
    // Hands every field's pending text to the row (the street lines are
    // taken when editing ends); true.
    bool commitEditing();

signals:
    void typeSelectionChanged(ContactEditorCollectionViewItem *item, qint64 tag);
    void deleteMyRow(ContactEditorCollectionViewItem *item);
    void addNewRow(ContactEditorCollectionViewItem *item);
    void fieldEdited(ContactEditorCollectionViewItem *item, const QString &field, const QString &text);
    void fieldEditingFinished(ContactEditorCollectionViewItem *item, const QString &field,
                              const QString &text);

private:
    QComboBox *m_popUpButton = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QList<QLineEdit *> m_fields;
    QStringList m_fieldNames;
    bool m_settingMenu = false;
};
