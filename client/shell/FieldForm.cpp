/*
 * Builds the common form of title and rows inside a parent widget and hands back plain pointers to
 * its parts; the parent owns the widgets.
 */
#include "shell/FieldForm.h"

#include "ui/PlainLabels.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The parent should have no layout yet, as Qt does not replace one. A count of 0 gives the title
// alone.
FieldForm FieldForm::build(QWidget *parent, int fieldCount)
{
    FieldForm form;
    form.layout = new QVBoxLayout(parent);
    form.layout->setContentsMargins(20, 20, 20, 16);
    form.layout->setSpacing(12);
    form.titleLabel = boldLabel(parent);
    form.layout->addWidget(form.titleLabel);
    auto *rows = new QFormLayout;
    rows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (int field = 0; field < fieldCount; ++field) {
        QLabel *label = plainLabel(parent);
        auto *edit = new QLineEdit(parent);
        edit->setMinimumWidth(260);
        label->setBuddy(edit);
        rows->addRow(label, edit);
        // Both lists grow together, so labels[i] names fields[i].
        form.labels << label;
        form.fields << edit;
    }
    form.layout->addLayout(rows);
    return form;
}

bool FieldForm::isBlank(const QString &text)
{
    return !CorvanStringAdditions::corvanNomalizedStringFromString(text).has_value();
}
