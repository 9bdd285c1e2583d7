#pragma once

#include "ui/KRViewController.h"

#include <QString>

#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;

// The three habit codes (smoker, alcohol use, drug use) as choices; 0 is the
// unset choice.
class HabitsEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    enum Habit { Smoker, Alcohol, Drug };

    explicit HabitsEditorViewController(QObject *parent = nullptr);
    ~HabitsEditorViewController() override;

    // The codes the choices hold; 0 when unset. A stored code that has no
    // choice of its own is held as it is, with no choice marked, so that
    // accepting the editor gives it back unchanged.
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
    int m_selected[3] = {};
    QLabel *m_titles[3] = {};
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
