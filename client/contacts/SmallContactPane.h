#pragma once

#include "mediabrowser/MediaBrowserHost.h"

#include <QPointer>

class PersonSmallContactViewController;

// The person's small contact pane as the media browser's chart panels
// show it: no person picker of its own (the panels have theirs).
class SmallContactPane : public MediaBrowserHost::ContactPane
{
public:
    explicit SmallContactPane(QObject *owner);
    ~SmallContactPane() override;

    QWidget *view() override;
    void showPerson(const std::optional<CorvanPerson> &person) override;

    PersonSmallContactViewController *controller() const;

private:
    QPointer<PersonSmallContactViewController> m_controller;
    std::optional<CorvanPerson> m_person;
};
