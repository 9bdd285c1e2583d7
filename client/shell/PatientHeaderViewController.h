#pragma once

#include "ui/KRViewController.h"

class QLabel;
class QToolButton;

// The patient header above the patient screens in its least form: the
// contacts screens' paging header over the search selection is not part of
// the program yet, so this header shows that no patient is selected, with
// the size button that switches between the big and the small header. It
// asks for the height of its type (bestHeight) and tells its size delegate
// when the size button is pressed.
class PatientHeaderViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(double bestHeight READ bestHeight NOTIFY bestHeightChanged)

public:
    // 0 pages through big contact views, 1 through small ones.
    enum ContactViewType : quint64 { BigContactView = 0, SmallContactView = 1 };

    explicit PatientHeaderViewController(QObject *parent = nullptr);
    ~PatientHeaderViewController() override;

    quint64 contactViewType() const { return m_contactViewType; }
    void setContactViewType(quint64 type);
    // The height the header wants for its type, in points.
    double bestHeight() const;

    // Ends the header's links (it is being replaced).
    void stopBindings();
    bool isStopped() const { return m_stopped; }

    QToolButton *sizeActionButton() const { return m_sizeButton; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void bestHeightChanged(double height);
    // The size button was pressed (the size delegate switches the type).
    void sizeActionButtonPressed(PatientHeaderViewController *header);

protected:
    void loadView() override;

private:
    void retranslate();

    quint64 m_contactViewType = BigContactView;
    bool m_stopped = false;
    QLabel *m_title = nullptr;
    QToolButton *m_sizeButton = nullptr;
};
