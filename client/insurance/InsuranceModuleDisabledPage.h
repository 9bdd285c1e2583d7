#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The page the insurance screens show while their module is off: a card
// with the screen's name and the button that switches the module on.
class InsuranceModuleDisabledPage : public QWidget
{
    Q_OBJECT

public:
    explicit InsuranceModuleDisabledPage(QWidget *parent = nullptr);
    ~InsuranceModuleDisabledPage() override;

    QLabel *titleLabel() const { return m_title; }
    QPushButton *enableButton() const { return m_enableButton; }

private:
    QLabel *m_title = nullptr;
    QPushButton *m_enableButton = nullptr;
};
