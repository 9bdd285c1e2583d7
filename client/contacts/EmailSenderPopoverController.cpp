#include "contacts/EmailSenderPopoverController.h"

#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanEmail.h"
#include "uistrings/KRDataToString.h"

EmailSenderPopoverController::EmailSenderPopoverController(QObject *parent)
    : EditorPopoverController(parent)
    , m_content(create<EmailSenderViewController>(this))
{
    setPopoverViewController(m_content);
    // The contact's card cannot open over a modal window's popover.
    connect(this, &KRPopoverController::callingViewChanged, m_content, [this] {
        if (m_content)
            m_content->setHideSMSEmailCreationButton(callingViewIsInModalWindow());
    });
}

EmailSenderPopoverController::~EmailSenderPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    delete m_content.data();
}

EmailSenderViewController *EmailSenderPopoverController::popoverEmailSenderViewController() const
{
    return qobject_cast<EmailSenderViewController *>(popoverViewController());
}
