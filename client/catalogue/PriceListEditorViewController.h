#pragma once

#include "database/QDTypedQuery.h"
#include "records/CorvanPriceList.h"
#include "ui/KRViewController.h"

#include <optional>

class CorvanPriceListResult;
class QLabel;
class QLineEdit;
class QPushButton;

// Renames one price list. It follows the list's row while open: a name
// typed here stays over a change made elsewhere, and Accept writes only a
// changed name, guarded by the row as last read.
class PriceListEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PriceListEditorViewController(QObject *parent = nullptr);
    ~PriceListEditorViewController() override;

    const std::optional<CorvanPriceList> &currentPriceList() const { return m_currentPriceList; }
    void setCurrentPriceList(const std::optional<CorvanPriceList> &priceList);
    const std::optional<CorvanPriceList> &fetchedPriceList() const { return m_fetched; }
    const std::optional<CorvanPriceList> &editedPriceList() const { return m_edited; }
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

protected:
    void loadView() override;

private:
    void rowsArrived();
    void showValues();

    std::optional<CorvanPriceList> m_currentPriceList;
    std::optional<CorvanPriceList> m_fetched;
    std::optional<CorvanPriceList> m_edited;
    QDTypedQuery<CorvanPriceListResult> m_viewQuery;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
