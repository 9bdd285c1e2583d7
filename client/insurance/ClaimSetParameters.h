#pragma once

#include "insurance/HIPAA.h"

#include <QDateTime>

// What a transaction set is numbered and addressed with.
struct ClaimSetParameters
{
    // ST02 and SE02.
    quint64 controlSequence = 1;
    // BHT02 "00" for an original, "18" for a reissue.
    bool originalTransmission = true;
    // NM109 of the submitter and of the receiver.
    X12Value senderIdentifier;
    X12Value receiverIdentifier;
    // The number of the set's first HL segment.
    quint64 sequenceNumber = 1;
    // The claim frequency code of CLM05.
    quint64 claimFrequency = 1;
    // BHT04 and BHT05.
    QDateTime date;
};
