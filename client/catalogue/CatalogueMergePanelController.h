#pragma once

#include "ui/KRWindowController.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class CorvanQueries;
class QDError;
class QPushButton;

// What the windows that fold duplicate catalogue records into one share:
// the check list of the records to merge above the button that picks the
// master, Merge (after a confirmation) and Done. A merge runs every ticked
// record's part in one transaction, or none; only a superuser merges. The
// window keeps its ticks and master between merges.
class CatalogueMergePanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit CatalogueMergePanelController(QObject *parent = nullptr);
    ~CatalogueMergePanelController() override;

    // Something is ticked, the master has a row ID and is not ticked itself.
    bool canAccept() const override;
    // Merge: asks, then merges the ticked records into the master.
    void mergePressed();

    QPushButton *masterButton() const { return m_masterButton; }
    QWidget *slaveViewSpace() const { return m_slaveViewSpace; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    // The master as the window shows it; none while none is picked.
    struct Master
    {
        std::optional<qint32> rowID;
        std::optional<QString> name;
        std::optional<QString> code;
    };

    // The window's title and the master button's text without a master.
    virtual const char *mergeTitleKey() const = 0;
    virtual const char *selectMasterKey() const = 0;
    // Makes the check list (once, with the window) and answers its view;
    // the list announces its ticks through tickedChanged.
    virtual QWidget *createChecklistView() = 0;
    virtual void showMasterPopover(QWidget *sender) = 0;
    virtual QList<std::optional<qint32>> tickedRowIDs() const = 0;
    virtual std::optional<Master> master() const = 0;
    // Merges the ticked records into the master, rights checked.
    virtual void mergeTicked() = 0;

    void loadWindow() override;
    // The master's name, else its code, else "name not set"; the select
    // text without a master.
    QString masterButtonTitle() const;
    // The subclass calls these when its master or ticks change.
    void masterChanged();
    void tickedChanged() { emit canAcceptChanged(); }

    // Merges the records of the row IDs into the master's: moveOne(i) does
    // the i-th record's part on the open transaction (a savepoint inside a
    // caller's). True only when all were merged and the work stands; with
    // checkPermissions a user who is not a superuser is refused once,
    // before anything is written. Refusals are reported.
    bool
    mergeRows(const QList<std::optional<qint32>> &rowIDs, const std::optional<qint32> &masterID,
              bool checkPermissions,
              const std::function<bool(CorvanQueries &queries, qsizetype index, QDError &error)> &moveOne);

private:
    bool refusedForPermissions(bool checkPermissions);

    QPushButton *m_masterButton = nullptr;
    QWidget *m_slaveViewSpace = nullptr;
};

namespace CatalogueMerge {

// Points each of a merged record's media tags at the master, except where
// the master already tags that media item: that tag goes. tagOf answers a
// row's tag (an optional: none to skip), owner points a tag's copy at the master.
// The developer log names a tag that could not be moved as a metablob row of
// the kind, when one is given ("diagnosis"), else as a media tag row.
template<class Rows, class TagOf, class Owner, class Update, class Delete>
bool moveTags(const Rows &tags, const Rows &masterTags, TagOf tagOf, Owner owner, Update update,
              Delete remove, const char *kind = nullptr)
{
    QSet<qint32> taggedByMaster;
    for (const auto &row : masterTags)
        if (const auto tag = tagOf(*row); tag && tag->metablobID)
            taggedByMaster.insert(*tag->metablobID);
    for (const auto &row : tags) {
        const auto tag = tagOf(*row);
        if (!tag)
            continue;
        if (tag->metablobID && taggedByMaster.contains(*tag->metablobID)) {
            if (!remove(*tag)) {
                qWarning("Corvan Developer Alert: could not delete the media tag row %d",
                         tag->rowID.value_or(0));
                return false;
            }
            continue;
        }
        auto moved = *tag;
        owner(moved);
        if (!update(*tag, moved)) {
            if (kind)
                qWarning("Corvan Developer Alert: could not update the metablob %s row %d with its copy "
                         "pointed at the master (media item %d)",
                         kind, tag->rowID.value_or(0), moved.metablobID.value_or(0));
            else
                qWarning("Corvan Developer Alert: could not point the media tag row %d at the master",
                         tag->rowID.value_or(0));
            return false;
        }
        if (tag->metablobID)
            taggedByMaster.insert(*tag->metablobID);
    }
    return true;
}

// Points the names per language the master lacks at it; the others stay
// and go with the merged record.
template<class Rows, class NameOf, class Owner, class Update>
bool moveNamesTheMasterLacks(const Rows &names, const Rows &masterNames, NameOf nameOf, Owner owner,
                             Update update)
{
    QSet<QString> masterLanguages;
    for (const auto &row : masterNames)
        if (const auto name = nameOf(*row))
            masterLanguages.insert(name->languageCode.value_or(QString()));
    for (const auto &row : names) {
        const auto name = nameOf(*row);
        if (!name)
            continue;
        const QString language = name->languageCode.value_or(QString());
        if (masterLanguages.contains(language))
            continue;
        auto moved = *name;
        owner(moved);
        if (!update(*name, moved)) {
            qWarning("Corvan Developer Alert: could not point the localized name row %d at the master",
                     name->rowID.value_or(0));
            return false;
        }
        masterLanguages.insert(language);
    }
    return true;
}

} // namespace CatalogueMerge
