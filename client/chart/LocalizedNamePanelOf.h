#pragma once

#include "ui/KRWindowController.h"
#include "ui/Window.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

// The window of the names of one owner in further languages: the list
// (a LocalizedNameListOf) fills it above a Done button. Callers take the
// shared instance, set the owner on its list and run it as a sheet on their
// window.
template<class List> class LocalizedNamePanelOf : public KRWindowController
{
public:
    using KRWindowController::KRWindowController;

    List *nameList() const { return m_list; }
    QWidget *holderView() const { return m_holderView; }

    void setCurrentLanguageCode(const QString &languageCode) override
    {
        KRWindowController::setCurrentLanguageCode(languageCode);
        window()->setWindowTitle(text(List::NameKind::panelTitleKey));
    }

protected:
    void loadWindow() override
    {
        m_list = create<List>();
        m_list->setParent(this);
        Window *window = this->window();
        auto *layout = new QVBoxLayout(window);
        m_holderView = new QWidget(window);
        auto *holderLayout = new QVBoxLayout(m_holderView);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->addWidget(m_list->view());
        layout->addWidget(m_holderView, 1);
        addSheetButtons(layout, {}, "doneLabel", nullptr);
        window->resize(460, 360);
    }

private:
    QPointer<List> m_list;
    QWidget *m_holderView = nullptr;
};
