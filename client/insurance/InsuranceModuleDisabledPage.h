#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The card the insurance screens show while their module is off: the
// screen's name and the button that switches the module on. The Ontario
// screen shows the same card while on, with a line of detail above the
// button that opens the claim service's page.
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

private:
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    QPushButton *m_enableButton = nullptr;
};
