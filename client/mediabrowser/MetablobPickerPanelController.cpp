/*
 * Puts a media picker into a sheet with buttons, and passes the chart in and the selection out.
 * The picker is made in loadWindow and held by a QPointer, so the methods here test it and answer
 * with empty values while it is absent.
 */
#include "mediabrowser/MetablobPickerPanelController.h"

#include "mediabrowser/MetablobPickerViewController.h"
#include "ui/KRViewController.h"
#include "ui/Window.h"

#include <QPushButton>
#include <QVBoxLayout>

MetablobPickerPanelController::MetablobPickerPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

MetablobPickerPanelController::~MetablobPickerPanelController()
{
    deleteEmbeddedViewController(m_picker);
}

void MetablobPickerPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(windowNibIdentifier());
    panel->resize(640, 520);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    m_pickerSpace = new QWidget(panel);
    auto *spaceLayout = new QVBoxLayout(m_pickerSpace);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pickerSpace, 1);
    m_picker = create<MetablobPickerViewController>();
    m_picker->setDelegate(this);
    spaceLayout->addWidget(m_picker->view());

    // The outer layout fills from the top, so the buttons, added last, come below the picker.
    addSheetButtons(layout);
}

std::optional<CorvanPerson> MetablobPickerPanelController::currentPerson() const
{
    return m_picker ? m_picker->currentPerson() : std::nullopt;
}

void MetablobPickerPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_picker)
        m_picker->setCurrentPerson(person);
}

QList<CorvanMetablob> MetablobPickerPanelController::selectedCorvanMetablobs() const
{
    return m_picker ? m_picker->selectedCorvanMetablobs() : QList<CorvanMetablob>();
}

QList<MetablobDataObject *> MetablobPickerPanelController::selectedEditableImageMetablobDataObjects() const
{
    return m_picker ? m_picker->selectedEditableImageMetablobDataObjects() : QList<MetablobDataObject *>();
}

// Setting the same person again is not a wasted call: the picker does not compare it with the one
// it has, so the record and the media query are read afresh.
void MetablobPickerPanelController::refreshInterface()
{
    // The person shown again, read on the new connection.
    if (m_picker)
        m_picker->setCurrentPerson(m_picker->currentContact());
}
