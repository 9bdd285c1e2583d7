#include "ui/MessageBoxAlertPresenter.h"

#include "text/LocalizedStrings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A message box for the alert; its buttons carry their answers.
QMessageBox *messageBoxFor(const AlertPresenter::Alert &alert, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.messageText);
    box->setInformativeText(alert.informativeText);
    // Both texts carry names and file names from records. The box's text
    // format reaches only its main label (Qt 6.4): the informative one would
    // render HTML found in a name and hand a link in it to the desktop.
    for (QLabel *label : box->findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    switch (alert.style) {
    case AlertPresenter::Style::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case AlertPresenter::Style::Informational:
        box->setIcon(QMessageBox::Information);
        break;
    case AlertPresenter::Style::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    }
    const QStringList titles =
        alert.buttonTitles.isEmpty() ? QStringList {QStringLiteral("OK")} : alert.buttonTitles;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString cancel = strings ? strings->textForKey(QStringLiteral("cancel")) : QString();
    QPushButton *escape = nullptr;
    QPushButton *last = nullptr;
    for (qsizetype k = 0; k < titles.size(); ++k) {
        QPushButton *button = box->addButton(titles.at(k), QMessageBox::ActionRole);
        button->setProperty("alertResponse", int(AlertPresenter::FirstButtonReturn + k));
        if (k == 0)
            box->setDefaultButton(button);
        if (!cancel.isEmpty() && titles.at(k).compare(cancel, Qt::CaseInsensitive) == 0)
            escape = button;
        last = button;
    }
    // Escape presses the button titled Cancel, else the last one, the one
    // that answers no; a message box finds no escape button among buttons
    // that all act, and would ignore the key.
    box->setEscapeButton(escape ? escape : last);
    return box;
}

int responseOf(const QMessageBox *box)
{
    const QAbstractButton *clicked = box->clickedButton();
    // Escape without a button: the last button, the one that cancels.
    return clicked ? clicked->property("alertResponse").toInt()
                   : AlertPresenter::FirstButtonReturn + int(box->buttons().size()) - 1;
}

} // namespace

int MessageBoxAlertPresenter::runModal(const Alert &alert)
{
    QMessageBox *box = messageBoxFor(alert, nullptr);
    box->exec();
    const int response = responseOf(box);
    delete box;
    return response;
}

AlertPresenter::Answer MessageBoxAlertPresenter::runModalWithCheckBox(const Alert &alert,
                                                                      const QString &suppressionButtonTitle,
                                                                      QWidget *accessoryView)
{
    QMessageBox *box = messageBoxFor(alert, nullptr);
    if (!suppressionButtonTitle.isEmpty())
        box->setCheckBox(new QCheckBox(suppressionButtonTitle, box));
    if (accessoryView) {
        // Below everything else, across the box.
        if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
            grid->addWidget(accessoryView, grid->rowCount(), 0, 1, grid->columnCount());
    }
    box->exec();
    Answer answer {responseOf(box), box->checkBox() && box->checkBox()->isChecked()};
    if (accessoryView) // the caller's: it outlives the box
        accessoryView->setParent(nullptr);
    delete box;
    return answer;
}

void MessageBoxAlertPresenter::beginSheetModal(const Alert &alert, QWidget *window,
                                               std::function<void(int response)> block)
{
    QMessageBox *box = messageBoxFor(alert, window ? window->window() : nullptr);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, block = std::move(block)] {
        const int response = responseOf(box);
        box->deleteLater();
        if (block)
            block(response);
    });
    box->show();
}
