#include "shell/FieldForm.h"

#include "uistrings/CorvanStringAdditions.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FieldForm FieldForm::build(QWidget *parent, int fieldCount)
{
    FieldForm form;
    form.layout = new QVBoxLayout(parent);
    form.layout->setContentsMargins(20, 20, 20, 16);
    form.layout->setSpacing(12);
    form.titleLabel = new QLabel(parent);
    form.titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = form.titleLabel->font();
    titleFont.setBold(true);
    form.titleLabel->setFont(titleFont);
    form.layout->addWidget(form.titleLabel);
    auto *rows = new QFormLayout;
    rows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (int field = 0; field < fieldCount; ++field) {
        auto *label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        auto *edit = new QLineEdit(parent);
        edit->setMinimumWidth(260);
        label->setBuddy(edit);
        rows->addRow(label, edit);
        form.labels << label;
        form.fields << edit;
    }
    form.layout->addLayout(rows);
    auto *buttons = new QDialogButtonBox(parent);
    form.acceptButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    form.cancelButton = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    form.acceptButton->setDefault(true);
    form.layout->addWidget(buttons);
    return form;
}

void FieldForm::insertRow(QWidget *widget) const
{
    layout->insertWidget(layout->count() - 1, widget);
}

bool FieldForm::isBlank(const QString &text)
{
    return !CorvanStringAdditions::corvanNomalizedStringFromString(text).has_value();
}
