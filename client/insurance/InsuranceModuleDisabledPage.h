#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The card the insurance screens show while their module is off: the
// screen's name and the button that switches the module on. The Ontario
// screen shows the same card while on, with a line of detail and the claim
// service's address above the button that opens the service's page, and
// buttons of its own beside it.
class InsuranceModuleDisabledPage : public QWidget
{
    Q_OBJECT

public:
    explicit InsuranceModuleDisabledPage(QWidget *parent = nullptr);
    ~InsuranceModuleDisabledPage() override;

    QLabel *titleLabel() const { return m_title; }
    // Hidden while it holds no text.
    QLabel *detailLabel() const { return m_detail; }
    QPushButton *enableButton() const { return m_enableButton; }
    // One line under the detail, hidden while empty: an address is never
    // broken over lines; one too long for the card loses its middle (the
    // whole shows as the tip).
    QLabel *addressLabel() const { return m_address; }
    void setAddress(const QString &address);
    // A button after the others.
    QPushButton *addButton(const QString &objectName);

private:
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    QPushButton *m_enableButton = nullptr;
    QLabel *m_address = nullptr;
    QHBoxLayout *m_buttons = nullptr;
};
