#pragma once

#include "ui/KRViewController.h"
#include "ui/KRWindowController.h"

#include <QMargins>
#include <QPointer>
#include <QVBoxLayout>

// The base of the insurance panels: each is reset once its window is built,
// lays its rows out in one column named after the panel's class (the name
// the tests and the style sheet find the window by), and may take its
// window's title from a catalogue key.
class InsuranceSheetController : public KRWindowController
{
    Q_OBJECT

public:
    explicit InsuranceSheetController(QObject *parent = nullptr, const char *titleKey = nullptr);
    ~InsuranceSheetController() override;

    void setUp() override;
    // With a title key, the window's title in the language.
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    // The window's column, the window named after the panel's class.
    QVBoxLayout *sheetColumn(const QMargins &margins = QMargins(20, 16, 20, 16));

    // The panel's one view, filling the column and reporting to the panel
    // while the panel lasts.
    template<class View> View *embed(QVBoxLayout *column)
    {
        auto *embedded = create<View>(this);
        embedded->setDelegate(this);
        column->addWidget(embedded->view(), 1);
        m_embedded = embedded;
        return embedded;
    }

private:
    const char *m_titleKey;
    QPointer<KRViewController> m_embedded;
};
