#pragma once

#include "platform/TextMessageGateway.h"
#include "ui/KRWindowController.h"

#include <QHash>
#include <QList>

class KRSMSSenderManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// The workstation's text-message gateways, where the messages application's
// services used to be set up: each gateway a name and either a program run
// without a shell (its arguments as typed, "{number}", "{text}" and
// "{file}" each a whole argument) or a web service's address; its token
// (kept in the password store, and only when typed), the longest text it
// takes and its time-out; and the region numbers without a country code are
// read in. Accept saves them.
class TextGatewaySettingsPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit TextGatewaySettingsPanelController(QObject *parent = nullptr);

    void setUp() override;
    // Shows the manager's gateways; the token fields stay empty, which keeps
    // the stored tokens.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    KRSMSSenderManager *manager() const;
    void setManager(KRSMSSenderManager *manager);

    // The gateways as the panel holds them, the one shown included.
    QList<TextGatewaySettings> panelGateways();
    void addGateway();
    void removeGateway();
    void save();

    QListWidget *gatewayList() const { return m_list; }
    QLineEdit *nameField() const { return m_name; }
    QComboBox *kindButton() const { return m_kind; }
    QLineEdit *commandField() const { return m_command; }
    QLineEdit *urlField() const { return m_url; }
    QLineEdit *tokenField() const { return m_token; }
    QSpinBox *maxLengthField() const { return m_maxLength; }
    QLineEdit *regionField() const { return m_region; }
    QLabel *faultLabel() const { return m_fault; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }

protected:
    void loadWindow() override;

private:
    void retranslate();
    void showGateway(int row);
    void takeFields();
    void updateFields();

    KRSMSSenderManager *m_manager = nullptr;
    QList<TextGatewaySettings> m_gateways;
    // Tokens typed in this session, by the gateway's row.
    QHash<int, QString> m_typedTokens;
    int m_shown = -1;
    bool m_showing = false;
    QListWidget *m_list = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_kindLabel = nullptr;
    QComboBox *m_kind = nullptr;
    QLabel *m_commandLabel = nullptr;
    QLineEdit *m_command = nullptr;
    QLabel *m_urlLabel = nullptr;
    QLineEdit *m_url = nullptr;
    QLabel *m_tokenLabel = nullptr;
    QLineEdit *m_token = nullptr;
    QLabel *m_maxLengthLabel = nullptr;
    QSpinBox *m_maxLength = nullptr;
    QLabel *m_regionLabel = nullptr;
    QLineEdit *m_region = nullptr;
    QLabel *m_fault = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
};
