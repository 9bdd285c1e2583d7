#include "contacts/SMSSenderPopoverController.h"

#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanPhone.h"
#include "uistrings/KRDataToString.h"

SMSSenderPopoverController::SMSSenderPopoverController(QObject *parent)
    : EditorPopoverController(parent)
    , m_content(create<SMSSenderViewController>(this))
{
    setPopoverViewController(m_content);
    // The contact's card cannot open over a modal window's popover.
    connect(this, &KRPopoverController::callingViewChanged, m_content, [this] {
        if (m_content)
            m_content->setHideSMSEmailCreationButton(callingViewIsInModalWindow());
    });
}

SMSSenderPopoverController::~SMSSenderPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    delete m_content.data();
}

SMSSenderViewController *SMSSenderPopoverController::popoverSMSSenderViewController() const
{
    return qobject_cast<SMSSenderViewController *>(popoverViewController());
}
