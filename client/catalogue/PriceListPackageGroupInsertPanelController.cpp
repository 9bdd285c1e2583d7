#include "catalogue/PriceListPackageGroupInsertPanelController.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PriceListPackageGroupInsertPanelController::PriceListPackageGroupInsertPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PriceListPackageGroupInsertPanelController::~PriceListPackageGroupInsertPanelController() = default;

void PriceListPackageGroupInsertPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PriceListPackageGroupInsertPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    auto *form = new QFormLayout;
    m_nameLabel = new QLabel(panel);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameField = new QLineEdit(panel);
    m_nameField->setObjectName(QStringLiteral("priceListPackageGroupName"));
    m_nameField->setMinimumWidth(280);
    form->addRow(m_nameLabel, m_nameField);
    layout->addLayout(form);
    addSheetButtons(layout, [this] {
        if (saveToDatabase())
            closeWithCode(1);
    });
    connect(m_nameField, &QLineEdit::textEdited, this, &PriceListPackageGroupInsertPanelController::setName);
}

void PriceListPackageGroupInsertPanelController::setUp()
{
    if (setUpOnce())
        resetPanel();
}

void PriceListPackageGroupInsertPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    m_group = CorvanPriceListPackageGroup();
    m_group.name = text("defaultPriceListPackageGroupName");
    if (m_nameField) {
        m_nameField->setText(*m_group.name);
        m_nameField->selectAll();
        m_nameField->setFocus();
    }
    showValues();
    emit canAcceptChanged();
}

void PriceListPackageGroupInsertPanelController::setName(const QString &name)
{
    const bool could = canAccept();
    m_group.name = name;
    showValues();
    if (could != canAccept())
        emit canAcceptChanged();
}

bool PriceListPackageGroupInsertPanelController::canAccept() const
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(m_group.name).has_value();
}

QColor PriceListPackageGroupInsertPanelController::nameLabelColor() const
{
    return canAccept() ? QColor() : CorvanColors::corvanLabelMissingEssentialDataColor();
}

void PriceListPackageGroupInsertPanelController::showValues()
{
    if (!m_nameLabel)
        return;
    m_nameLabel->setText(text("nameLabel"));
    QPalette palette = m_nameLabel->parentWidget()->palette();
    if (canAccept())
        m_nameLabel->setPalette(palette);
    else {
        palette.setColor(QPalette::WindowText, CorvanColors::corvanLabelMissingEssentialDataColor(palette));
        m_nameLabel->setPalette(palette);
    }
}

bool PriceListPackageGroupInsertPanelController::saveToDatabase()
{
    if (!PriceListItemTableViewController::canEditOfficePriceList(true))
        return false;
    if (!RecordValidation::validate(m_group))
        return false;
    CorvanPriceListPackageGroup group = m_group;
    group.name = CorvanStringAdditions::corvanNomalizedStringFromString(group.name);
    CorvanQueries *queries = queriesInstance();
    QDError error;
    if (queries && queries->insertRowForPriceListPackageGroup(group, &error))
        return true;
    QString message = text("commandCouldNotBeCompleted");
    if (!error.description().isEmpty())
        message += QStringLiteral("\n\n") + error.description();
    AlertPresenter::shared().runModal({text("executionErrorTitle"), message, {}});
    return false;
}
