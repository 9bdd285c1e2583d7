#pragma once

#include "ui/KRViewController.h"

class InsuranceClaimAttachmentViewController;
class InsuranceModuleSwitch;
class QBoxLayout;
class QLabel;
class QPushButton;
class USInsuranceClaimTableViewController;

// What the insurance screens share: the switch between the offer to turn
// the module on (or to take its items off the toolbar) and the screen
// itself, following the office's preference live, and the claim list with
// its New and Duplicate Selected Claim buttons.
class USInsuranceModuleViewController : public KRViewController
{
    Q_OBJECT

public:
    ~USInsuranceModuleViewController() override;

    bool insuranceModuleEnabled() const { return m_insuranceModuleEnabled; }
    // Follows the office's preference; the content switches at once.
    void setInsuranceModuleEnabled(bool enabled);

    USInsuranceClaimTableViewController *insuranceClaimTableViewController() const { return m_claims; }
    QWidget *moduleEnabledView() const { return m_enabledView; }
    QWidget *moduleDisabledView() const { return m_disabledView; }
    QPushButton *enableModuleButton() const { return m_enableButton; }
    // The disabled page's offer to take the insurance items off the toolbar.
    QPushButton *modifyToolbarButton() const { return m_modifyToolbarButton; }
    QPushButton *newClaimButton() const { return m_newClaimButton; }
    QPushButton *duplicateClaimButton() const { return m_duplicateClaimButton; }
    // The documents attached to the one selected claim; none while no claim
    // or several are selected.
    InsuranceClaimAttachmentViewController *insuranceClaimAttachmentViewController() const
    {
        return m_attachments;
    }

    void setCurrentLanguageCode(const QString &languageCode) override;

    // Asks whether to take the insurance items off the toolbar; unless the
    // answer is Cancel, opens the toolbar's customisation palette, where the
    // user takes them off. Nothing is changed here.
    void modifyToolbar();

signals:
    // The disabled page's button: the office's preference is to be set on.
    void enableModuleRequested();

protected:
    // titleKey names the screen on the disabled page.
    USInsuranceModuleViewController(const char *titleKey, QObject *parent);

    // Builds the two pages into view() and answers the enabled one, for the
    // screen to fill.
    QWidget *loadModuleSwitch(const QString &objectName);
    // The screen's claim list (made in its mode by the screen, kept as
    // m_claims) and its New and Duplicate buttons, added to buttonRow; the
    // list's view is the screen's to place.
    void loadClaims(USInsuranceClaimTableViewController *claims, QWidget *buttonParent,
                    QBoxLayout *buttonRow);
    // The attachment view of the claim list's one selected claim (after
    // loadClaims), in a split beside the given view, for the screen to place.
    QWidget *loadAttachmentsBeside(QWidget *beside, QWidget *parent);
    // The module's texts; screens extend it with their own.
    virtual void retranslate();
    // Shows the page that fits the module's switch; screens extend it.
    virtual void updateView();

    USInsuranceClaimTableViewController *m_claims = nullptr;
    QPushButton *m_newClaimButton = nullptr;
    QPushButton *m_duplicateClaimButton = nullptr;
    InsuranceClaimAttachmentViewController *m_attachments = nullptr;

private:
    const char *m_titleKey;
    bool m_insuranceModuleEnabled = false;
    InsuranceModuleSwitch *m_stack = nullptr;
    QWidget *m_enabledView = nullptr;
    QWidget *m_disabledView = nullptr;
    QPushButton *m_enableButton = nullptr;
    QPushButton *m_modifyToolbarButton = nullptr;
    QLabel *m_disabledTitle = nullptr;
};
