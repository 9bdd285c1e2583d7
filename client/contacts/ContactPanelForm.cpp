#include "contacts/ContactPanelForm.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ContactPanelForm ContactPanelForm::build(QWidget *panel)
{
    ContactPanelForm built;
    built.layout = new QVBoxLayout(panel);
    built.titleLabel = plainLabel(panel);
    QFont bold = built.titleLabel->font();
    bold.setBold(true);
    built.titleLabel->setFont(bold);
    built.layout->addWidget(built.titleLabel);
    built.form = new QFormLayout;
    built.form->setLabelAlignment(Qt::AlignRight);
    built.layout->addLayout(built.form, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    built.cancelButton = new QPushButton(panel);
    built.acceptButton = new QPushButton(panel);
    built.acceptButton->setDefault(true);
    buttons->addWidget(built.cancelButton);
    buttons->addWidget(built.acceptButton);
    built.layout->addLayout(buttons);
    return built;
}

QLabel *ContactPanelForm::plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *ContactPanelForm::addRow(QWidget *field) const
{
    QLabel *label = plainLabel(field->parentWidget());
    form->addRow(label, field);
    return label;
}

void ContactPanelForm::setLabelColor(QLabel *label, const QColor &color)
{
    // An empty palette resolves nothing, so the label follows its window's.
    QPalette palette;
    if (color.isValid())
        palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
