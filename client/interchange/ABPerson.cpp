/*
 * Hands both directions of a person's vCard conversion to VCardCodec, whose results return
 * unchanged.
 */
#include "interchange/ABPerson.h"

#include "interchange/VCardCodec.h"

std::optional<ABPerson> ABPerson::fromVCard(const QByteArray &card, QString *error)
{
    return VCardCodec::readCard(card, error);
}

QByteArray ABPerson::vCardRepresentation() const
{
    return VCardCodec::writeCard(*this);
}
