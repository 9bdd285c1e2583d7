#pragma once

#include "interchange/KRContactManager.h"
#include "ui/KRWindowController.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class VCardConversionPanelControllerDelegate;

// The choice of the detail kinds that go into the CSV contact list: one box
// per kind (phones, addresses, e-mail addresses, websites, messaging
// accounts), all ticked after a reset. A kind left out gets no columns at
// all. The choices stay between runs until the next reset.
class ContactDataExportPickerPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(bool phoneSelected READ phoneSelected WRITE setPhoneSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool addressSelected READ addressSelected WRITE setAddressSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool emailSelected READ emailSelected WRITE setEmailSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool websiteSelected READ websiteSelected WRITE setWebsiteSelected NOTIFY selectionChanged)
    Q_PROPERTY(
        bool messagingSelected READ messagingSelected WRITE setMessagingSelected NOTIFY selectionChanged)

public:
    explicit ContactDataExportPickerPanelController(QObject *parent = nullptr);

    void setUp() override;
    // Every kind ticked.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    bool phoneSelected() const { return m_selected[0]; }
    bool addressSelected() const { return m_selected[1]; }
    bool emailSelected() const { return m_selected[2]; }
    bool websiteSelected() const { return m_selected[3]; }
    bool messagingSelected() const { return m_selected[4]; }
    void setPhoneSelected(bool selected) { setSelected(0, selected); }
    void setAddressSelected(bool selected) { setSelected(1, selected); }
    void setEmailSelected(bool selected) { setSelected(2, selected); }
    void setWebsiteSelected(bool selected) { setSelected(3, selected); }
    void setMessagingSelected(bool selected) { setSelected(4, selected); }

    // The box of a kind (0 phones ... 4 messaging), and the buttons.
    QCheckBox *checkBox(int kind) const { return m_boxes[kind]; }
    QPushButton *exportButton() const { return acceptButton(); }

    // The program's contact-data export of the persons among the contacts:
    // the export permission (else the "Invalid Permissions" alert and a
    // beep), this picker as a sheet on the window, a save panel for a CSV
    // file on the desktop, then the CSV contact list of the persons with the
    // kinds chosen, through the export sheet. An export that cannot start is
    // told ("Problem Exporting"). The delegate (optional) hears the export's
    // outcome.
    static void exportContactDataForCorvanPersons(QWidget *window, const KRContactList &contacts,
                                                  VCardConversionPanelControllerDelegate *delegate = nullptr);

signals:
    void selectionChanged();

protected:
    void loadWindow() override;

private:
    void setSelected(int kind, bool selected);
    void retranslate();

    bool m_selected[5] = {true, true, true, true, true};
    QLabel *m_titleLabel = nullptr;
    QCheckBox *m_boxes[5] = {};
};
