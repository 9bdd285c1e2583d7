#pragma once

#include "ui/ConnectionAware.h"
#include "ui/KRPopoverController.h"

#include <QPointer>
#include <QString>

// A popover whose content edits one titled text. It makes its content once,
// keeps it (and so the last text) for its life, and hands the title and the
// text through to it. Base is the popover class, KRPopoverController or one
// derived from it; Content a view controller with titleString and
// stringValue and their setters.
template<class Base, class Content> class TextContentPopoverController : public Base
{
public:
    explicit TextContentPopoverController(QObject *parent = nullptr)
        : Base(parent)
        , m_content(create<Content>())
    {
        this->setPopoverViewController(m_content);
    }
    ~TextContentPopoverController() override
    {
        this->closeWithReturnCode(Base::Cancel);
        this->setPopoverViewController(nullptr);
        delete m_content.data();
    }

    // The content while it is this popover's.
    Content *textContent() const { return qobject_cast<Content *>(this->popoverViewController()); }

    QString titleString() const
    {
        Content *content = textContent();
        return content ? content->titleString() : QString();
    }
    void setTitleString(const QString &title)
    {
        if (Content *content = textContent())
            content->setTitleString(title);
    }
    QString stringValue() const
    {
        Content *content = textContent();
        return content ? content->stringValue() : QString();
    }
    void setStringValue(const QString &value)
    {
        if (Content *content = textContent())
            content->setStringValue(value);
    }

private:
    QPointer<Content> m_content;
};
