/*
 * Sets up a title line above a form inside the given panel and returns plain pointers to them. The
 * panel owns the layouts, so copying the struct copies no widgets; addRow needs a struct that came
 * from build, as form is null before.
 */
#include "contacts/ContactPanelForm.h"

#include "ui/KRWindowController.h"
#include "ui/PlainLabels.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

ContactPanelForm ContactPanelForm::build(QWidget *panel)
{
    ContactPanelForm built;
    built.layout = new QVBoxLayout(panel);
    built.titleLabel = boldLabel(panel);
    built.layout->addWidget(built.titleLabel);
    built.form = new QFormLayout;
    built.form->setLabelAlignment(Qt::AlignRight);
    built.layout->addLayout(built.form, 1);
    return built;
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
    // Without a valid colour the palette stays empty, which drops a colour set earlier.
    if (color.isValid())
        palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
