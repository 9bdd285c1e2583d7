#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanPriceListPackage.h"
#include "ui/KRViewController.h"

#include <optional>

class CorvanPriceListPackageResult;
class QLabel;
class QLineEdit;
class QPushButton;

// Renames one package. It follows the package row while open: a name
// typed here stays over a change made elsewhere, and Accept writes only a
// changed name, guarded by the row as last read.
class PriceListPackageEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PriceListPackageEditorViewController(QObject *parent = nullptr);
    ~PriceListPackageEditorViewController() override;

    const std::optional<CorvanPriceListPackage> &currentPriceListPackage() const
    {
        return m_currentPriceListPackage;
    }
    void setCurrentPriceListPackage(const std::optional<CorvanPriceListPackage> &package);
    const std::optional<CorvanPriceListPackage> &fetchedPriceListPackage() const { return m_fetched; }
    const std::optional<CorvanPriceListPackage> &editedPriceListPackage() const { return m_edited; }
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

    std::optional<CorvanPriceListPackage> m_currentPriceListPackage;
    std::optional<CorvanPriceListPackage> m_fetched;
    std::optional<CorvanPriceListPackage> m_edited;
    QDTypedQuery<CorvanPriceListPackageResult> m_viewQuery;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
