/*
 * Holds a recipient's optional name and address and hands them out by key to the list's columns,
 * sorting and search. A missing value stays unset in the fields and turns into a localized
 * placeholder only in the display texts.
 */
#include "messaging/VCardEmailTableViewController_DataObject.h"

#include "text/LocalizedStrings.h"

VCardEmailTableViewController_DataObject::VCardEmailTableViewController_DataObject(
    std::optional<QString> personLabel, std::optional<QString> emailString)
    : m_personLabel(std::move(personLabel))
    , m_emailString(std::move(emailString))
{ }

QString VCardEmailTableViewController_DataObject::nameAndEmailString() const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return m_personLabel.value_or(strings->textForKey(QStringLiteral("nameNotSet"))) + QLatin1Char('\n')
           + m_emailString.value_or(strings->textForKey(QStringLiteral("emailNotSet")));
}

QVariant VCardEmailTableViewController_DataObject::valueForKey(const QString &key) const
{
    // An unset name gives an invalid QVariant here, while displayName gives the placeholder, so
    // sorting and display can differ.
    if (key == QLatin1String("personLabel"))
        return m_personLabel ? QVariant(*m_personLabel) : QVariant();
    if (key == QLatin1String("emailString"))
        return m_emailString ? QVariant(*m_emailString) : QVariant();
    if (key == QLatin1String("displayName"))
        return m_personLabel.value_or(
            LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("nameNotSet")));
    if (key == QLatin1String("nameAndEmailString"))
        return nameAndEmailString();
    // Keys not known here are left to the base class.
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> VCardEmailTableViewController_DataObject::csvFriendlyStringData() const
{
    // Unset values become empty fields, not placeholders, and the first field stays empty to keep
    // the columns in place.
    return QStringList {QString(), m_personLabel.value_or(QString()), m_emailString.value_or(QString())};
}
