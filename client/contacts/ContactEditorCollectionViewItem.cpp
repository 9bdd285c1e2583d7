#include "contacts/ContactEditorCollectionViewItem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

ContactEditorCollectionViewItem::ContactEditorCollectionViewItem(QObject *parent)
    : KRCollectionViewItem(parent)
{ }

QLineEdit *ContactEditorCollectionViewItem::field(const QString &name) const
{
    const qsizetype index = m_fieldNames.indexOf(name);
    return index < 0 ? nullptr : m_fields.at(index);
}

void ContactEditorCollectionViewItem::build(const QStringList &fieldNames, const QStringList &placeholders)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("ContactEditorRowView"));
    auto *grid = new QGridLayout(view);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    m_popUpButton = new QComboBox(view);
    m_popUpButton->setObjectName(QStringLiteral("typePopUp"));
    // One width in every editor, so that the editors stacked in the contact
    // editor line up.
    m_popUpButton->setFixedWidth(140);
    grid->addWidget(m_popUpButton, 0, 0, Qt::AlignTop);
    m_fieldNames = fieldNames;
    // One line per value; an address puts city, state and postal code on
    // one line under its two street lines.
    const bool address = fieldNames.size() > 2;
    for (qsizetype index = 0; index < fieldNames.size(); ++index) {
        auto *edit = new QLineEdit(view);
        edit->setObjectName(fieldNames.at(index));
        edit->setPlaceholderText(placeholders.value(index));
        // A field never narrower than its prompt.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + 16);
        m_fields.append(edit);
        if (!address)
            grid->addWidget(edit, 0, 1, 1, 3);
        else if (index < 2)
            grid->addWidget(edit, int(index), 1, 1, 3);
        else if (index < 5)
            grid->addWidget(edit, 2, int(index) - 1);
        else
            grid->addWidget(edit, 3, 1, 1, 3);
        const QString name = fieldNames.at(index);
        connect(edit, &QLineEdit::textEdited, this,
                [this, name](const QString &text) { emit fieldEdited(this, name, text); });
        connect(edit, &QLineEdit::editingFinished, this,
                [this, name, edit] { emit fieldEditingFinished(this, name, edit->text()); });
    }
    m_addButton = new QToolButton(view);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setText(QStringLiteral("+"));
    m_deleteButton = new QToolButton(view);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setText(QStringLiteral("\u2212"));
    // The add control shows on the last row only; the others keep its place.
    QSizePolicy keepPlace = m_addButton->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_addButton->setSizePolicy(keepPlace);
    grid->addWidget(m_deleteButton, 0, 4, Qt::AlignTop);
    grid->addWidget(m_addButton, 0, 5, Qt::AlignTop);
    // City, state and postal code share a line: the state and the postal
    // code each as wide as their prompts, the city wider.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 2);
    view->resize(view->sizeHint());
    setView(view);

    connect(m_popUpButton, &QComboBox::activated, this, [this](int index) {
        if (!m_settingMenu)
            emit typeSelectionChanged(this, m_popUpButton->itemData(index).toLongLong());
    });
    connect(m_addButton, &QToolButton::clicked, this, [this] { emit addNewRow(this); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { emit deleteMyRow(this); });
}

void ContactEditorCollectionViewItem::setPopUpMenu(const ContactDetailTypeMenu &menu, qint64 typeValue)
{
    if (!m_popUpButton)
        return;
    m_settingMenu = true;
    m_popUpButton->clear();
    for (const ContactDetailTypeMenuItem &item : menu) {
        if (item.isSeparator)
            m_popUpButton->insertSeparator(m_popUpButton->count());
        else
            m_popUpButton->addItem(item.title, item.tag);
    }
    m_popUpButton->setCurrentIndex(m_popUpButton->findData(typeValue));
    m_settingMenu = false;
}

bool ContactEditorCollectionViewItem::commitEditing()
{
    for (qsizetype index = 0; index < m_fields.size(); ++index)
        emit fieldEditingFinished(this, m_fieldNames.at(index), m_fields.at(index)->text());
    return true;
}
