/*
 * Builds a sheet's button row and wires the clicks, returning plain pointers to buttons that the
 * box owns as their parent.
 */
#include "ui/SheetButtons.h"

#include <QBoxLayout>
#include <QDialogButtonBox>

SheetButtons SheetButtons::add(QBoxLayout *layout, const QObject *receiver, Action onAccept, Action onCancel)
{
    SheetButtons buttons;
    buttons.box = new QDialogButtonBox(layout->parentWidget());
    buttons.accept = buttons.box->addButton(QString(), QDialogButtonBox::AcceptRole);
    buttons.accept->setDefault(true);
    QObject::connect(buttons.accept, &QPushButton::clicked, receiver, std::move(onAccept));
    // An empty action gets no button, since calling an empty std::function throws; cancel then
    // stays null.
    if (onCancel) {
        buttons.cancel = buttons.box->addButton(QString(), QDialogButtonBox::RejectRole);
        QObject::connect(buttons.cancel, &QPushButton::clicked, receiver, std::move(onCancel));
    }
    layout->addWidget(buttons.box);
    return buttons;
}
