#include "messaging/TextGatewaySettingsPanelController.h"

#include "messaging/KRSMSSenderManager.h"
#include "ui/Window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The arguments as one line that QProcess::splitCommand reads back into the
// same arguments: a word with blanks or quotes is quoted, and a quote in it
// is written as three.
QString joinedCommand(const QStringList &arguments)
{
    QStringList words;
    for (const QString &argument : arguments) {
        if (!argument.isEmpty() && !argument.contains(QLatin1Char(' '))
            && !argument.contains(QLatin1Char('\t')) && !argument.contains(QLatin1Char('"')))
            words << argument;
        else
            words << QLatin1Char('"')
                         + QString(argument).replace(QLatin1String("\""), QLatin1String("\"\"\""))
                         + QLatin1Char('"');
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

TextGatewaySettingsPanelController::TextGatewaySettingsPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

KRSMSSenderManager *TextGatewaySettingsPanelController::manager() const
{
    return m_manager ? m_manager : &KRSMSSenderManager::sharedInstance();
}

void TextGatewaySettingsPanelController::setManager(KRSMSSenderManager *manager)
{
    m_manager = manager;
    resetPanel();
}

void TextGatewaySettingsPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("TextGatewaySettingsPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    auto *columns = new QHBoxLayout;
    auto *listColumn = new QVBoxLayout;
    m_list = new QListWidget(panel);
    m_list->setFixedWidth(150);
    listColumn->addWidget(m_list, 1);
    auto *listButtons = new QHBoxLayout;
    m_add = new QPushButton(panel);
    m_remove = new QPushButton(panel);
    for (QPushButton *button : {m_add, m_remove}) {
        button->setAutoDefault(false);
        listButtons->addWidget(button);
    }
    listColumn->addLayout(listButtons);
    columns->addLayout(listColumn);
    auto *form = new QFormLayout;
    const auto row = [&](QLabel *&label, QWidget *field) {
        label = new QLabel(panel);
        label->setTextFormat(Qt::PlainText);
        form->addRow(label, field);
    };
    m_name = new QLineEdit(panel);
    m_name->setMinimumWidth(300);
    row(m_nameLabel, m_name);
    m_kind = new QComboBox(panel);
    m_kind->addItems({QString(), QString()});
    row(m_kindLabel, m_kind);
    m_command = new QLineEdit(panel);
    m_command->setPlaceholderText(QStringLiteral("/usr/local/bin/send-sms {number} {text}"));
    row(m_commandLabel, m_command);
    m_url = new QLineEdit(panel);
    m_url->setPlaceholderText(QStringLiteral("https://"));
    row(m_urlLabel, m_url);
    m_token = new QLineEdit(panel);
    m_token->setEchoMode(QLineEdit::Password);
    row(m_tokenLabel, m_token);
    m_maxLength = new QSpinBox(panel);
    m_maxLength->setRange(0, 100000);
    row(m_maxLengthLabel, m_maxLength);
    m_fault = new QLabel(panel);
    m_fault->setTextFormat(Qt::PlainText);
    m_fault->setWordWrap(true);
    form->addRow(QString(), m_fault);
    columns->addLayout(form, 1);
    layout->addLayout(columns, 1);
    auto *regionForm = new QFormLayout;
    m_region = new QLineEdit(panel);
    m_region->setMaxLength(2);
    m_region->setFixedWidth(60);
    m_regionLabel = new QLabel(panel);
    m_regionLabel->setTextFormat(Qt::PlainText);
    regionForm->addRow(m_regionLabel, m_region);
    layout->addLayout(regionForm);
    addSheetButtons(layout, [this] {
        save();
        KRWindowController::accept();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_showing)
            return;
        takeFields();
        showGateway(row);
    });
    connect(m_add, &QPushButton::clicked, this, &TextGatewaySettingsPanelController::addGateway);
    connect(m_remove, &QPushButton::clicked, this, &TextGatewaySettingsPanelController::removeGateway);
    for (QLineEdit *field : {m_name, m_command, m_url})
        connect(field, &QLineEdit::textEdited, this, [this] {
            takeFields();
            updateFields();
        });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] {
        if (m_showing)
            return;
        takeFields();
        updateFields();
    });
    connect(m_token, &QLineEdit::textEdited, this, [this](const QString &token) {
        if (m_shown >= 0)
            m_typedTokens.insert(m_shown, token);
    });
    retranslate();
}

void TextGatewaySettingsPanelController::setUp()
{
    if (setUpOnce())
        resetPanel();
}

void TextGatewaySettingsPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    if (!m_list)
        return;
    m_gateways = manager()->gateways();
    m_typedTokens.clear();
    m_shown = -1;
    m_region->setText(manager()->region());
    m_showing = true;
    m_list->clear();
    for (const TextGatewaySettings &gateway : std::as_const(m_gateways))
        m_list->addItem(gateway.name);
    m_showing = false;
    showGateway(m_gateways.isEmpty() ? -1 : 0);
}

void TextGatewaySettingsPanelController::showGateway(int row)
{
    m_showing = true;
    m_shown = row >= 0 && row < m_gateways.size() ? row : -1;
    const TextGatewaySettings gateway = m_shown >= 0 ? m_gateways.at(m_shown) : TextGatewaySettings();
    m_list->setCurrentRow(m_shown);
    m_name->setText(gateway.name);
    m_kind->setCurrentIndex(gateway.kind == TextGatewaySettings::Kind::Http ? 1 : 0);
    m_command->setText(joinedCommand(gateway.command));
    m_url->setText(gateway.url);
    m_token->setText(m_typedTokens.value(m_shown));
    m_maxLength->setValue(gateway.maxLength);
    m_showing = false;
    updateFields();
}

void TextGatewaySettingsPanelController::takeFields()
{
    if (m_shown < 0 || m_shown >= m_gateways.size())
        return;
    TextGatewaySettings &gateway = m_gateways[m_shown];
    gateway.name = m_name->text().trimmed();
    gateway.kind =
        m_kind->currentIndex() == 1 ? TextGatewaySettings::Kind::Http : TextGatewaySettings::Kind::Command;
    // Split as a shell would quote, but nothing runs through a shell: each
    // word becomes one argument.
    gateway.command = QProcess::splitCommand(m_command->text());
    gateway.url = m_url->text().trimmed();
    gateway.maxLength = m_maxLength->value();
    if (QListWidgetItem *item = m_list->item(m_shown))
        item->setText(gateway.name);
}

void TextGatewaySettingsPanelController::updateFields()
{
    const bool shown = m_shown >= 0;
    const bool http = m_kind->currentIndex() == 1;
    for (QWidget *field : std::initializer_list<QWidget *> {m_name, m_kind, m_token, m_maxLength, m_remove})
        field->setEnabled(shown);
    m_command->setEnabled(shown && !http);
    m_url->setEnabled(shown && http);
    m_fault->setText(shown ? m_gateways.at(m_shown).fault() : QString());
}

QList<TextGatewaySettings> TextGatewaySettingsPanelController::panelGateways()
{
    takeFields();
    return m_gateways;
}

void TextGatewaySettingsPanelController::addGateway()
{
    takeFields();
    TextGatewaySettings gateway;
    gateway.name = text("textGatewayTitle");
    m_gateways.append(gateway);
    m_showing = true;
    m_list->addItem(gateway.name);
    m_showing = false;
    showGateway(int(m_gateways.size()) - 1);
    m_name->setFocus();
    m_name->selectAll();
}

void TextGatewaySettingsPanelController::removeGateway()
{
    if (m_shown < 0)
        return;
    const int removed = m_shown;
    m_gateways.removeAt(removed);
    // The typed tokens follow their gateways' rows.
    QHash<int, QString> tokens;
    for (auto it = m_typedTokens.cbegin(); it != m_typedTokens.cend(); ++it)
        if (it.key() != removed)
            tokens.insert(it.key() > removed ? it.key() - 1 : it.key(), it.value());
    m_typedTokens = tokens;
    m_showing = true;
    delete m_list->takeItem(removed);
    m_showing = false;
    m_shown = -1;
    showGateway(std::min(removed, int(m_gateways.size()) - 1));
}

void TextGatewaySettingsPanelController::save()
{
    const QList<TextGatewaySettings> gateways = panelGateways();
    QHash<QString, QString> tokens;
    for (auto it = m_typedTokens.cbegin(); it != m_typedTokens.cend(); ++it)
        if (it.key() < gateways.size() && !gateways.at(it.key()).name.isEmpty())
            tokens.insert(gateways.at(it.key()).name, it.value());
    manager()->setRegion(m_region->text().trimmed().toUpper());
    manager()->setGateways(gateways, tokens);
    m_typedTokens.clear();
    m_token->clear();
}

void TextGatewaySettingsPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void TextGatewaySettingsPanelController::retranslate()
{
    if (!m_list)
        return;
    window()->setWindowTitle(text("textGatewaySettingsTitle").remove(QLatin1String("...")));
    m_nameLabel->setText(text("nameLabel"));
    m_kindLabel->setText(text("sendThroughLabel"));
    m_kind->setItemText(0, text("gatewayCommandTitle"));
    m_kind->setItemText(1, text("gatewayWebServiceTitle"));
    m_commandLabel->setText(text("gatewayCommandLabel"));
    m_urlLabel->setText(text("gatewayAddressLabel"));
    m_tokenLabel->setText(text("gatewayTokenLabel"));
    m_maxLengthLabel->setText(text("gatewayMaxLengthLabel"));
    m_regionLabel->setText(text("phoneRegionLabel"));
    m_add->setText(text("add"));
    m_remove->setText(text("removeLabel"));
}
