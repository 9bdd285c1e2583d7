#include "catalogue/PriceListInsertPanelController.h"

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

PriceListInsertPanelController::PriceListInsertPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PriceListInsertPanelController::~PriceListInsertPanelController() = default;

void PriceListInsertPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PriceListInsertPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    auto *form = new QFormLayout;
    m_nameLabel = new QLabel(panel);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameField = new QLineEdit(panel);
    m_nameField->setObjectName(QStringLiteral("priceListName"));
    m_nameField->setMinimumWidth(280);
    form->addRow(m_nameLabel, m_nameField);
    layout->addLayout(form);
    addSheetButtons(layout, [this] {
        if (saveToDatabase())
            closeWithCode(1);
    });
    connect(m_nameField, &QLineEdit::textEdited, this, &PriceListInsertPanelController::setName);
}

void PriceListInsertPanelController::setUp()
{
    if (setUpOnce())
        resetPanel();
}

void PriceListInsertPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    m_priceList = CorvanPriceList();
    m_priceList.name = text("defaultPriceListName");
    if (m_nameField) {
        m_nameField->setText(*m_priceList.name);
        m_nameField->selectAll();
        m_nameField->setFocus();
    }
    showValues();
    emit canAcceptChanged();
}

void PriceListInsertPanelController::setName(const QString &name)
{
    const bool could = canAccept();
    m_priceList.name = name;
    showValues();
    if (could != canAccept())
        emit canAcceptChanged();
}

bool PriceListInsertPanelController::canAccept() const
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(m_priceList.name).has_value();
}

QColor PriceListInsertPanelController::nameLabelColor() const
{
    return canAccept() ? QColor() : CorvanColors::corvanLabelMissingEssentialDataColor();
}

void PriceListInsertPanelController::showValues()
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

bool PriceListInsertPanelController::saveToDatabase()
{
    if (!PriceListItemTableViewController::canEditOfficePriceList(true))
        return false;
    if (!RecordValidation::validate(m_priceList))
        return false;
    CorvanPriceList list = m_priceList;
    list.name = CorvanStringAdditions::corvanNomalizedStringFromString(list.name);
    CorvanQueries *queries = queriesInstance();
    QDError error;
    if (queries && queries->insertRowForPriceList(list, &error))
        return true;
    QString message = text("commandCouldNotBeCompleted");
    if (!error.description().isEmpty())
        message += QStringLiteral("\n\n") + error.description();
    AlertPresenter::shared().runModal({text("executionErrorTitle"), message, {}});
    return false;
}
