#pragma once

// Packages laid out by hand, and a hand on the keyboard for the alerts that
// the restore application runs modally.

#include "support/PropertyList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// The text of a window's label found by its object name.
inline QString labelText(QWidget *window, const char *name)
{
    auto *label = window->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

inline bool waitUntil(const std::function<bool()> &condition, int milliseconds = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline void writePropertyList(const QString &path, const QVariant &value)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(*PropertyList::serialize(value, PropertyList::Format::Xml));
}

// A package in a temporary folder, named "Corvan Backup.app" unless told.
class PackageBuilder
{
public:
    explicit PackageBuilder(const QString &name = QStringLiteral("Corvan Backup.app"))
    {
        EXPECT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath(name);
        EXPECT_TRUE(QDir().mkpath(m_path + "/Contents/MacOS"));
    }

    QString path() const { return m_path; }
    QString folder() const { return m_folder.path(); }
    QString snapshotPath(const QString &id) const { return m_path + "/Contents/Snapshots/" + id; }

    static QVariantMap info(const QString &id, const QDateTime &start, const QString &version,
                            const QStringList &doctors = {})
    {
        QVariantList active;
        for (const QString &doctor : doctors)
            active.append(QVariantMap {{"label", doctor}});
        QVariantMap info {{"snapshotID", id},
                          {"serverVersion", version},
                          {"activeDoctors", active},
                          {"backupFinishDate", start.isValid()
                                                   ? start.addSecs(60)
                                                   : QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)}};
        if (start.isValid())
            info.insert("backupStartDate", start);
        return info;
    }

    // A snapshot folder with its info and, when given, a copy of the program
    // as its utility.
    void addSnapshot(const QString &id, const QVariantMap &info, const QString &utility = QString())
    {
        ASSERT_TRUE(QDir().mkpath(snapshotPath(id)));
        writePropertyList(snapshotPath(id) + "/CorvanSnapshotInfo.plist", info);
        if (!utility.isEmpty())
            installProgram(utility, snapshotPath(id) + "/corvan_utility");
    }

    // The file-operation helper beside the application's executable.
    void addPathwright()
    {
        installProgram(QStringLiteral("/bin/true"), m_path + "/Contents/MacOS/Pathwright");
    }

    static void installProgram(const QString &source, const QString &destination)
    {
        QFile::remove(destination);
        ASSERT_TRUE(QFile::copy(source, destination)) << qPrintable(destination);
        ASSERT_TRUE(QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                           | QFile::ReadGroup | QFile::ExeGroup
                                                           | QFile::ReadOther | QFile::ExeOther));
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

// Answers every alert that comes up with the next button of its script,
// found by its title, and keeps what each alert said.
class AlertAnswerer : public QObject
{
public:
    struct Alert
    {
        QString text;
        QString informativeText;
        QStringList buttons;
        // Every text of the alert is shown as plain text.
        bool plainText = true;
    };

    explicit AlertAnswerer(QStringList answers)
        : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, &AlertAnswerer::look);
        m_timer.start(5);
    }

    const QList<Alert> &alerts() const { return m_alerts; }
    bool done() const { return m_answers.isEmpty(); }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_last)
            return;
        m_last = box;
        Alert alert {box->text(), box->informativeText(), {}};
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->text().isEmpty() && label->textFormat() != Qt::PlainText)
                alert.plainText = false;
        }
        QAbstractButton *chosen = nullptr;
        const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        for (QAbstractButton *button : box->buttons()) {
            alert.buttons.append(button->text());
            if (button->text() == answer)
                chosen = button;
        }
        m_alerts.append(alert);
        if (!chosen) {
            ADD_FAILURE() << "no button " << qPrintable(answer) << " in the alert " << qPrintable(alert.text);
            chosen = box->buttons().value(0);
        }
        // Clicked from the alert's own event loop, after this timer returns.
        QTimer::singleShot(0, chosen, &QAbstractButton::click);
    }

    QTimer m_timer;
    QStringList m_answers;
    QList<Alert> m_alerts;
    QPointer<QMessageBox> m_last;
};
