#pragma once

#include "ui/KRViewController.h"
#include "uicontrols/LanguagePickerPopoverController.h"

#include <QString>

#include <optional>

class LanguageListTableViewController;
class QPushButton;
class QWidget;

// Picks one language code from the language list, optionally none at all,
// optionally with a cancel button. Accepting (a double click, the accept
// button, the none button) goes through accept(), which tells the hosting
// popover; its holder then reads selectedLanguageCode. It is the content of
// the language picker popover of client/ui, which the shell's UiHost makes
// for every popover.
class LanguagePickerViewController : public KRViewController, public LanguagePickerContent
{
    Q_OBJECT
    Q_PROPERTY(bool canSelectNilValue READ canSelectNilValue WRITE setCanSelectNilValue)
    Q_PROPERTY(bool canCancelValue READ canCancelValue WRITE setCanCancelValue)

public:
    explicit LanguagePickerViewController(QObject *parent = nullptr);
    ~LanguagePickerViewController() override;

    void setUp() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    LanguageListTableViewController *languageListTableViewController() const { return m_list; }
    std::optional<QString> selectedLanguageCode() const override;
    void selectItemsWithLanguageCodes(const QStringList &codes, bool includeCurrentSelection) override;
    void setLanguageCodesToHide(const QStringList &codes) override;

    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can) override;
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can);

    // The none button: clears the selection and accepts.
    void selectNonePressed();
    // Shows or hides the none and cancel rows.
    void tileWithAnimation(bool animate);

    QWidget *nilValueView() const { return m_nilValueView; }
    QWidget *cancelView() const { return m_cancelView; }
    QPushButton *selectNoneButton() const { return m_selectNoneButton; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void selectedLanguageCodeChanged();

private:
    void retranslate();

    LanguageListTableViewController *m_list = nullptr;
    QWidget *m_nilValueView = nullptr;
    QWidget *m_cancelView = nullptr;
    QPushButton *m_selectNoneButton = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_canSelectNilValue = true;
    bool m_canCancelValue = true;
};
