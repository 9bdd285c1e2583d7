/*
 * Puts the policy list into a picker view and passes the person and the selection through to it.
 * The list exists only once loadView has run. Before that the getters answer nullopt and a person
 * handed in is dropped, so the person has to be set after loading.
 */
#include "insurance/InsurancePolicyPickerViewController.h"

#include "contacts/ContactInfoViewController.h"
#include "insurance/InsurancePolicyTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The picker.

InsurancePolicyPickerViewController::InsurancePolicyPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

InsurancePolicyPickerViewController::~InsurancePolicyPickerViewController() = default;

void InsurancePolicyPickerViewController::loadView()
{
    m_list = create<InsurancePolicyTableViewController>(this);
    // updateButtons reads this flag, but does nothing while the list has no buttons yet;
    // loadRecordListView calls it again at its end.
    m_list->setShowAddButton(false);
    m_list->updateButtons();
    loadPickerView(m_list, QStringLiteral("InsurancePolicyPickerViewController"), QSize(380, 360));
}

std::optional<CorvanPerson> InsurancePolicyPickerViewController::currentPerson() const
{
    return m_list ? m_list->currentPerson() : std::nullopt;
}

void InsurancePolicyPickerViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_list)
        m_list->setCurrentPerson(person);
}

std::optional<CorvanInsurancePolicy> InsurancePolicyPickerViewController::selectedInsurancePolicy() const
{
    return m_list ? m_list->selectedInsurancePolicy() : std::nullopt;
}
