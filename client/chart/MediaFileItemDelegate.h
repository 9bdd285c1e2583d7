#pragma once

#include <QtGlobal>

class MediaFileItem;

// The panels that show import items, told of an item's changes and of the
// end of its upload. Every message is optional: the item tells a party only
// when it overrides the message (answersMessage).
class MediaFileItemDelegate
{
public:
    enum Message { DidUpdate = 1, DidUploadWithSuccess = 2, DidUploadWithFailure = 4 };
    // The messages the party answers (an OR of Message).
    virtual int answeredMessages() const = 0;
    virtual void mediaFileItemDidUpdate(MediaFileItem *item) { Q_UNUSED(item); }
    virtual void mediaFileItemDidUploadWithSuccess(MediaFileItem *item) { Q_UNUSED(item); }
    virtual void mediaFileItemDidUploadWithFailure(MediaFileItem *item) { Q_UNUSED(item); }

protected:
    ~MediaFileItemDelegate() = default;
};
