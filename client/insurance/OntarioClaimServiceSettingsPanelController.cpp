/*
 * Shows the workstation's claim service settings in a form, checks them while they are edited and
 * saves them on accept. Each edit goes through updateFault() and canAcceptChanged(), so the
 * message below the form and the state of accepting follow the fields. resetPanel() fills the form
 * and save() writes it back. Both end with an empty password field and m_passwordEdited false, the
 * state in which a stored password is left as it is.
 */
#include "insurance/OntarioClaimServiceSettingsPanelController.h"

#include "insurance/CabMDServiceSettings.h"
#include "ui/Window.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// An empty field unsets its address; anything else must be https.
bool acceptableAddress(const QLineEdit *field)
{
    // Blanks alone count as empty, since the text is trimmed before either test.
    const QString text = field->text().trimmed();
    return text.isEmpty() || !CabMDServiceSettings::httpsAddress(text).isEmpty();
}

} // namespace

OntarioClaimServiceSettingsPanelController::OntarioClaimServiceSettingsPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

void OntarioClaimServiceSettingsPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("OntarioClaimServiceSettingsPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    auto *form = new QFormLayout;
    // The inner lambda captures only this, because it runs long after the locals that row holds by
    // reference are gone.
    const auto row = [&](QLabel *&label, QLineEdit *&field, const char *name) {
        label = plainLabel(panel);
        field = new QLineEdit(panel);
        field->setObjectName(QString::fromLatin1(name));
        field->setMinimumWidth(340);
        form->addRow(label, field);
        connect(field, &QLineEdit::textChanged, this, [this] {
            // Any change of a field, the password included, withdraws the message of a failed
            // save.
            m_saveFailed = false;
            updateFault();
            emit canAcceptChanged();
        });
    };
    row(m_signInPageLabel, m_signInPage, "signInPageField");
    row(m_serviceAddressLabel, m_serviceAddress, "serviceAddressField");
    row(m_apiKeyLabel, m_apiKey, "apiKeyField");
    row(m_passwordLabel, m_password, "passwordField");
    m_signInPage->setPlaceholderText(QStringLiteral("https://"));
    m_serviceAddress->setPlaceholderText(QStringLiteral("https://"));
    m_password->setEchoMode(QLineEdit::Password);
    // textEdited comes from the user's typing only, not from clear() or setText(), so resetting
    // the form never counts as entering a password. The check is repeated here because it depends
    // on the flag just set.
    connect(m_password, &QLineEdit::textEdited, this, [this] {
        m_passwordEdited = true;
        updateFault();
        emit canAcceptChanged();
    });
    layout->addLayout(form);
    m_fault = plainLabel(panel);
    m_fault->setObjectName(QStringLiteral("faultLabel"));
    m_fault->setWordWrap(true);
    layout->addWidget(m_fault);
    layout->addStretch(1);
    // The sheet closes only after a successful save; otherwise it stays open with the entries in
    // place.
    addSheetButtons(layout, [this] {
        if (canAccept() && save())
            KRWindowController::accept();
    });
    retranslate();
}

void OntarioClaimServiceSettingsPanelController::setUp()
{
    if (setUpOnce())
        resetPanel();
}

// The flags are reset after the fields, and retranslate() comes last so that the placeholder and
// the fault are worked out from the final state. m_saveFailed needs its own reset, as setText()
// with an unchanged text emits no textChanged.
void OntarioClaimServiceSettingsPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    if (!m_signInPage)
        return;
    const CabMDServiceSettings settings = CabMDServiceSettings::fromWorkstation();
    // What is known of the password is only whether one is kept.
    m_passwordKept = !settings.password.isEmpty();
    m_signInPage->setText(settings.signInPage.toString());
    m_serviceAddress->setText(settings.baseURL.toString());
    m_apiKey->setText(settings.apiKey);
    m_password->clear();
    m_passwordEdited = false;
    m_saveFailed = false;
    retranslate();
    emit canAcceptChanged();
}

bool OntarioClaimServiceSettingsPanelController::canAccept() const
{
    if (!m_signInPage)
        return false;
    // An untouched password field passes even with no key. A typed password with a key of blanks
    // only is refused, because the key is trimmed to nothing.
    return acceptableAddress(m_signInPage) && acceptableAddress(m_serviceAddress)
           && !(m_passwordEdited && !m_password->text().isEmpty() && m_apiKey->text().trimmed().isEmpty());
}

bool OntarioClaimServiceSettingsPanelController::save()
{
    // Checked here as well as in the accept handler, since save() is public and can be called
    // directly.
    if (!m_signInPage || !canAccept())
        return false;
    CabMDServiceSettings settings;
    settings.signInPage = CabMDServiceSettings::httpsAddress(m_signInPage->text());
    settings.baseURL = CabMDServiceSettings::httpsAddress(m_serviceAddress->text());
    settings.apiKey = m_apiKey->text().trimmed();
    // Passing nullopt means the password was not touched. A field typed in and then emptied passes
    // an empty string instead, and m_passwordKept becomes false below.
    if (!CabMDServiceSettings::saveToWorkstation(
            settings, m_passwordEdited ? std::optional<QString>(m_password->text()) : std::nullopt)) {
        m_saveFailed = true;
        updateFault();
        return false;
    }
    // A password is kept under a key only.
    if (settings.apiKey.isEmpty())
        m_passwordKept = false;
    else if (m_passwordEdited)
        m_passwordKept = !m_password->text().isEmpty();
    // Cleared before the signal, so that listeners to settingsSaved() find no typed password left
    // in the panel.
    m_password->clear();
    m_passwordEdited = false;
    emit settingsSaved();
    return true;
}

void OntarioClaimServiceSettingsPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base takes the new language first, then the texts are fetched again.
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void OntarioClaimServiceSettingsPanelController::retranslate()
{
    if (!m_signInPage)
        return;
    // The title drops the dots of its text: "Settings..." becomes "Settings".
    window()->setWindowTitle(text("claimServiceSettingsTitle").remove(QLatin1String("...")));
    m_signInPageLabel->setText(text("claimServiceSignInPageFieldLabel"));
    m_serviceAddressLabel->setText(text("claimServiceAddressLabel"));
    m_apiKeyLabel->setText(text("claimServiceAPIKeyLabel"));
    m_passwordLabel->setText(text("passwordLabel"));
    m_password->setPlaceholderText(m_passwordKept ? text("claimServicePasswordKeptPlaceholder") : QString());
    updateFault();
}

// Shows one fault at a time: a failed save first, then an address, then a password without a key.
// The last two mirror the conditions of canAccept() and must change together with them. The label
// is hidden when there is nothing to say.
void OntarioClaimServiceSettingsPanelController::updateFault()
{
    if (!m_fault)
        return;
    QString fault;
    if (m_saveFailed)
        fault = text("claimServicePasswordNotKeptLabel");
    else if (!acceptableAddress(m_signInPage) || !acceptableAddress(m_serviceAddress))
        fault = text("claimServiceAddressNotHttpsLabel");
    else if (m_passwordEdited && !m_password->text().isEmpty() && m_apiKey->text().trimmed().isEmpty())
        fault = text("claimServicePasswordNeedsKeyLabel");
    m_fault->setText(fault);
    m_fault->setVisible(!fault.isEmpty());
}
