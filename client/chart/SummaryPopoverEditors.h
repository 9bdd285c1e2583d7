#pragma once

#include "ui/KRPopoverController.h"
#include "ui/KRViewController.h"

#include <QPointer>
#include <QString>

#include <optional>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The popovers of the chart summary: they only hold values; the summary
// reads them back on accept and writes the patient's row itself.
//
// Unlike the base popover, a click outside closes them as a cancel, like
// Escape: only the OK button may lead to a write.
class SummaryEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    using KRPopoverController::KRPopoverController;

    void popoverDidClose(ResizingPopover *popover) override;
};

// A titled plain text.
class TextEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit TextEditorViewController(QObject *parent = nullptr);
    ~TextEditorViewController() override;

    QString titleString() const { return m_titleString; }
    void setTitleString(const QString &title);
    // Never null: a null text is set as the empty one.
    QString stringValue() const;
    void setStringValue(const QString &value);

    void setCurrentLanguageCode(const QString &languageCode) override;

    QLabel *titleLabel() const { return m_titleLabel; }
    QPlainTextEdit *textView() const { return m_textView; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    QString m_titleString;
    QLabel *m_titleLabel = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

class TextEditorPopoverController : public SummaryEditorPopoverController
{
    Q_OBJECT

public:
    explicit TextEditorPopoverController(QObject *parent = nullptr);
    ~TextEditorPopoverController() override;

    TextEditorViewController *popoverTextEditorViewController() const;
    QString titleString() const;
    void setTitleString(const QString &title);
    QString stringValue() const;
    void setStringValue(const QString &value);

private:
    QPointer<TextEditorViewController> m_content;
};

// The three habit codes (smoker, alcohol use, drug use) as choices; 0 is the
// unset choice.
class HabitsEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    enum Habit { Smoker, Alcohol, Drug };

    explicit HabitsEditorViewController(QObject *parent = nullptr);
    ~HabitsEditorViewController() override;

    // The codes the choices show; 0 when unset.
    int selectedValue(Habit habit) const;
    void setSelectedValue(Habit habit, int code);
    // The chosen code, none when unset; setting none selects 0.
    std::optional<qint32> smokerValue() const { return value(Smoker); }
    std::optional<qint32> alcoholValue() const { return value(Alcohol); }
    std::optional<qint32> drugValue() const { return value(Drug); }
    void setSmokerValue(std::optional<qint32> code) { setSelectedValue(Smoker, code.value_or(0)); }
    void setAlcoholValue(std::optional<qint32> code) { setSelectedValue(Alcohol, code.value_or(0)); }
    void setDrugValue(std::optional<qint32> code) { setSelectedValue(Drug, code.value_or(0)); }

    // The codes each habit offers (without the unset 0), and the name of a
    // code in the editor's language.
    static QList<int> codes(Habit habit);
    QString valueLabel(Habit habit, int code) const;

    void setCurrentLanguageCode(const QString &languageCode) override;

    QButtonGroup *choices(Habit habit) const { return m_groups[habit]; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    std::optional<qint32> value(Habit habit) const;

    QButtonGroup *m_groups[3] = {};
    QLabel *m_titles[3] = {};
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

class HabitsEditorPopoverController : public SummaryEditorPopoverController
{
    Q_OBJECT

public:
    explicit HabitsEditorPopoverController(QObject *parent = nullptr);
    ~HabitsEditorPopoverController() override;

    HabitsEditorViewController *popoverHabitsEditorViewController() const;
    std::optional<qint32> smokerValue() const;
    std::optional<qint32> alcoholValue() const;
    std::optional<qint32> drugValue() const;
    void setSmokerValue(std::optional<qint32> code);
    void setAlcoholValue(std::optional<qint32> code);
    void setDrugValue(std::optional<qint32> code);

private:
    QPointer<HabitsEditorViewController> m_content;
};
