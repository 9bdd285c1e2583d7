#pragma once

#include "ui/KRViewController.h"

class QLabel;

// A main screen whose subsystem is not part of the program yet: it keeps the
// screen's place in the main window (made once, kept, switched, guarded like
// every screen) and says plainly that the screen is not available, under
// the screen's name. It shows no data.
class UnbuiltScreenViewController : public KRViewController
{
    Q_OBJECT

public:
    // titleKey: the catalogue key of the screen's name.
    explicit UnbuiltScreenViewController(const QString &titleKey, QObject *parent = nullptr);
    ~UnbuiltScreenViewController() override;

    const QString &titleKey() const { return m_titleKey; }
    QString title() const;
    QString message() const;

    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadView() override;

private:
    void retranslate();

    QString m_titleKey;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
};
