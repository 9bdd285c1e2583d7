/*
 * Wraps a person view controller as a contact pane: it hides the picker button, fits the view's
 * height to the details and passes on the person to show. The guarded pointer turns null if the
 * owner deletes the controller first, so view and showPerson check it.
 */
#include "contacts/SmallContactPane.h"

#include "contacts/PersonSmallContactViewController.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

PersonSmallContactViewController *SmallContactPane::controller() const
{
    return m_controller;
}

SmallContactPane::SmallContactPane(QObject *owner)
    : m_controller(create<PersonSmallContactViewController>(owner))
{
    m_controller->setShowPersonPickerButton(false);
    // As high as the person's details need: the rest is the panel's list.
    QObject::connect(m_controller, &ContactInfoViewController::bestHeightChanged, m_controller, [this] {
        if (m_controller && m_controller->bestHeight() > 0)
            m_controller->view()->setFixedHeight(std::max(int(std::ceil(m_controller->bestHeight())),
                                                          m_controller->view()->minimumSizeHint().height()));
    });
}

SmallContactPane::~SmallContactPane()
{
    // The pointer is null when the owner has already deleted the controller; delete then does
    // nothing.
    delete m_controller.data();
}

QWidget *SmallContactPane::view()
{
    return m_controller ? m_controller->view() : nullptr;
}

void SmallContactPane::showPerson(const std::optional<CorvanPerson> &person)
{
    // The pane keeps a pointer to the contact it shows.
    m_person = person;
    // A person whose rowID tests false is shown as no contact.
    if (m_controller)
        m_controller->setCurrentContact(m_person && m_person->rowID ? &*m_person : nullptr);
}
