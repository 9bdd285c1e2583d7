#pragma once

#include "messaging/MemoryListTableViewController.h"

#include <QString>

#include <optional>

// One recipient of the bulk e-mail: a display name and one normalized
// address, in memory only.
class VCardEmailTableViewController_DataObject : public MemoryListRow
{
public:
    VCardEmailTableViewController_DataObject(std::optional<QString> personLabel,
                                             std::optional<QString> emailString);

    const std::optional<QString> &personLabel() const { return m_personLabel; }
    const std::optional<QString> &emailString() const { return m_emailString; }
    // The name ("name not set" without one), a line break, the address
    // ("email not set" without one).
    QString nameAndEmailString() const;
    QVariant valueForKey(const QString &key) const override;
    // The empty record number, the name, the address.
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    std::optional<QString> m_personLabel;
    std::optional<QString> m_emailString;
};
