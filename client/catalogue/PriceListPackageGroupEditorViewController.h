#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanPriceListPackageGroup.h"
#include "ui/KRViewController.h"

#include <optional>

class CorvanPriceListPackageGroupResult;
class QLabel;
class QLineEdit;
class QPushButton;

// Renames one package group. It follows the group row while open: a name
// typed here stays over a change made elsewhere, and Accept writes only a
// changed name, guarded by the row as last read.
class PriceListPackageGroupEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupEditorViewController(QObject *parent = nullptr);
    ~PriceListPackageGroupEditorViewController() override;

    const std::optional<CorvanPriceListPackageGroup> &currentPriceListPackageGroup() const
    {
        return m_currentPriceListPackageGroup;
    }
    void setCurrentPriceListPackageGroup(const std::optional<CorvanPriceListPackageGroup> &group);
    const std::optional<CorvanPriceListPackageGroup> &fetchedPriceListPackageGroup() const
    {
        return m_fetched;
    }
    const std::optional<CorvanPriceListPackageGroup> &editedPriceListPackageGroup() const { return m_edited; }
    void setEditedName(const QString &name);

    bool canAccept() const override;
    QColor nameLabelColor() const;
    bool saveChangesToDatabase();
    void acceptPressed();

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLineEdit *nameField() const { return m_nameField; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    void rowsArrived();
    void showValues();

    std::optional<CorvanPriceListPackageGroup> m_currentPriceListPackageGroup;
    std::optional<CorvanPriceListPackageGroup> m_fetched;
    std::optional<CorvanPriceListPackageGroup> m_edited;
    QDTypedQuery<CorvanPriceListPackageGroupResult> m_viewQuery;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
