#pragma once

#include "ui/KRWindowController.h"

class QLineEdit;
class QPushButton;

// A panel that asks for one name (a new text shortcut or shortcut group, a
// text selection saved as a shortcut). Its callers take the shared instance,
// propose a name, run it as a sheet and read nameString when it was accepted;
// every showing starts from resetPanel, so no name carries over.
class SimpleNamePanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(QString nameString READ nameString WRITE setNameString NOTIFY nameStringChanged)

public:
    explicit SimpleNamePanelController(QObject *parent = nullptr);

    void setUp() override;

    // Trimmed of surrounding white space; null when nothing is left.
    const QString &nameString() const { return m_nameString; }
    void setNameString(const QString &name);
    // A name has been given.
    bool canAccept() const override { return !m_nameString.isEmpty(); }

    // "Unknown" in the current language, selected whole in the field so that
    // typing replaces it.
    void resetPanel() override;

    QLineEdit *nameTextField() const { return m_nameTextField; }

signals:
    void nameStringChanged(const QString &nameString);

protected:
    void loadWindow() override;

private:
    QLineEdit *m_nameTextField = nullptr;
    QString m_nameString;
};
