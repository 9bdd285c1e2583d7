#pragma once

#include "ui/SimpleNamePanelController.h"

#include <QString>

// The panel in which a person names a custom detail type ("Custom Name" is
// proposed); the name is trimmed, and one must be given.
class CustomNamePanelController : public SimpleNamePanelController
{
    Q_OBJECT

public:
    explicit CustomNamePanelController(QObject *parent = nullptr);
    static CustomNamePanelController *sharedInstance();

    const QString &customName() const { return nameString(); }
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
};
