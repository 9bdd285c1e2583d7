// The links around a media item against the real server: its diagnoses and
// products (added once, removed one row per tag, copied and moved), and the
// groupings history events and media entries are filed in (a chart's own
// groupings only for that chart's rows). Every call over several rows
// writes all of them or none, also inside a caller's transaction.

#include "MediaTestSupport.h"

#include "database/QDTransactionScope.h"
#include "records/CorvanPatientEventEventGrouping.h"

namespace {

// The tables whose contents digest condenses. Taking it before and after a refused call shows that
// none of the four kinds of links changed.
const QStringList LinkTables {"metablob_diagnosis", "metablob_product", "patient_event_event_grouping",
                              "patient_media_grouping"};

// The helpers insert minimal rows and return them as stored, with their row IDs. If an insert
// fails, they return a record without one.
class MediaLinks : public MediaStoreTest
{
protected:
    CorvanMetablob metablob()
    {
        const std::optional<CorvanMetablob> row = queries().insertRowForMetablob(CorvanMetablob());
        EXPECT_TRUE(row);
        return row.value_or(CorvanMetablob());
    }
    CorvanDiagnosis diagnosis(const QString &name)
    {
        CorvanDiagnosis record;
        record.name = name;
        const std::optional<CorvanDiagnosis> row = queries().insertRowForDiagnosis(record);
        EXPECT_TRUE(row);
        return row.value_or(record);
    }
    CorvanProduct product(const QString &name)
    {
        CorvanProduct record;
        record.name = name;
        const std::optional<CorvanProduct> row = queries().insertRowForProduct(record);
        EXPECT_TRUE(row);
        return row.value_or(record);
    }
    qint32 patient()
    {
        const std::optional<CorvanPerson> row = queries().insertRowForPerson(CorvanPerson());
        EXPECT_TRUE(row && row->rowID);
        // A failed insert gives 0 here, after the expectation above has already marked the test as
        // failed.
        return row && row->rowID ? *row->rowID : 0;
    }
    CorvanPatientEvent event(qint32 patientID)
    {
        CorvanPatientEvent record;
        record.patientID = patientID;
        record.trash = false;
        return queries().insertRowForPatientEvent(record).value_or(record);
    }
    CorvanPatientMedia media(qint32 patientID)
    {
        CorvanPatientMedia record;
        record.patientID = patientID;
        record.trash = false;
        return queries().insertRowForPatientMedia(record).value_or(record);
    }
    // Without a patient the grouping is a system grouping, open to every chart; with one it
    // belongs to that patient's chart. The same holds for the media groupings below.
    CorvanEventGrouping eventGrouping(std::optional<qint32> patientID)
    {
        CorvanEventGrouping record;
        record.patientID = patientID;
        return queries().insertRowForEventGrouping(record).value_or(record);
    }
    CorvanGrouping grouping(std::optional<qint32> patientID)
    {
        CorvanGrouping record;
        record.patientID = patientID;
        return queries().insertRowForGrouping(record).value_or(record);
    }

    // The tag IDs of the media item, sorted ("3,5,5").
    QString diagnosesOf(const CorvanMetablob &item)
    {
        // string_agg over no rows gives NULL, which coalesce turns into an empty text, so an item
        // without tags can be compared like any other. Repeated IDs stay in the text, so double
        // links are visible.
        return scalar(
            QStringLiteral("SELECT coalesce(string_agg(diagnosis_id::text, ',' ORDER BY diagnosis_id), "
                           "'') FROM metablob_diagnosis WHERE metablob_id = %1")
                .arg(*item.rowID));
    }
    QString productsOf(const CorvanMetablob &item)
    {
        return scalar(
            QStringLiteral("SELECT coalesce(string_agg(product_id::text, ',' ORDER BY product_id), '') "
                           "FROM metablob_product WHERE metablob_id = %1")
                .arg(*item.rowID));
    }
    QString groupingsOf(const CorvanPatientEvent &patientEvent)
    {
        return scalar(QStringLiteral("SELECT coalesce(string_agg(event_grouping_id::text, ',' ORDER BY "
                                     "event_grouping_id), '') FROM patient_event_event_grouping WHERE "
                                     "patient_event_id = %1")
                          .arg(*patientEvent.rowID));
    }
    // Joins the IDs in the order given and does not sort them. Callers must list them by ascending
    // row ID to match the queries above, which here is the order in which the rows were inserted.
    static QString ids(std::initializer_list<std::optional<qint32>> list)
    {
        QStringList parts;
        for (const std::optional<qint32> &id : list)
            parts << QString::number(id.value_or(0));
        return parts.join(u',');
    }
};

TEST_F(MediaLinks, diagnosesAreAddedOnceRemovedOneRowPerTagAndMovedTogether)
{
    const CorvanMetablob item = metablob();
    const CorvanMetablob target = metablob();
    const CorvanDiagnosis d1 = diagnosis("Caries");
    const CorvanDiagnosis d2 = diagnosis("Gingivitis");
    const CorvanDiagnosis d3 = diagnosis("Fracture");
    const CorvanDiagnosis d4 = diagnosis("Abscess");
    const CorvanDiagnosis d5 = diagnosis("Erosion");
    CorvanDiagnosis missing;
    // No diagnosis has this ID, so a link to it is refused by the database. That gives a call that
    // fails halfway.
    missing.rowID = 999999;

    // Each step on the item: the call's answer and the tags afterwards.
    struct Step
    {
        // The steps build on each other: the expected tags are those left by all steps so far, so
        // a step that is moved or removed changes what the later ones must expect.
        const char *what;
        std::function<bool()> call;
        bool answer;
        QString tags;
    };
    const std::vector<Step> steps {
        {"add one", [&] { return manager->setCorvanDiagnosis(d1, item); }, true, ids({d1.rowID})},
        {"add one known, one new",
         [&] {
             return manager->setCorvanDiagnoses({d1, d2}, item);
         },
         true, ids({d1.rowID, d2.rowID})},
        {"add only known ones", [&] { return manager->setCorvanDiagnoses({d2}, item); }, true,
         ids({d1.rowID, d2.rowID})},
        {"a new one listed twice is linked twice",
         [&] {
             // The check for known tags looks at the links stored before the call, not at the list
             // itself. As d3 has no link yet, both mentions are inserted.
             return manager->setCorvanDiagnoses({d3, d3}, item);
         },
         true, ids({d1.rowID, d2.rowID, d3.rowID, d3.rowID})},
        {"a failing insert undoes the call's others",
         [&] {
             // The call writes to target, while the tags compared after each step are those of
             // item. That target kept neither d1 nor d2 is checked after the loop.
             return manager->setCorvanDiagnoses({d1, d2, missing}, target);
         },
         false, ids({d1.rowID, d2.rowID, d3.rowID, d3.rowID})},
        {"another new one listed twice",
         [&] {
             return manager->setCorvanDiagnoses({d4, d4}, item);
         },
         true, ids({d1.rowID, d2.rowID, d3.rowID, d3.rowID, d4.rowID, d4.rowID})},
        {"a tag listed twice in one removal removes one row",
         [&] {
             // The two mentions of d4 count as one, so one of its two rows stays. From d1, d2, d3,
             // d3, d4, d4 the call leaves d2, d3, d3, d4.
             return manager->removeCorvanDiagnoses({d4, d1, d4}, item);
         },
         true, ids({d2.rowID, d3.rowID, d3.rowID, d4.rowID})},
        {"removing a tag linked twice removes one row",
         [&] { return manager->removeCorvanDiagnosis(d3, item); }, true, ids({d2.rowID, d3.rowID, d4.rowID})},
        {"removing an unlinked tag passes it over",
         [&] { return manager->removeCorvanDiagnoses({missing}, item); }, true,
         ids({d2.rowID, d3.rowID, d4.rowID})},
        {"an empty list", [&] { return manager->setCorvanDiagnoses({}, item); }, false,
         ids({d2.rowID, d3.rowID, d4.rowID})},
        {"none", [&] { return manager->removeCorvanDiagnosis(std::nullopt, item); }, false,
         ids({d2.rowID, d3.rowID, d4.rowID})},
        {"a media item not stored", [&] { return manager->setCorvanDiagnoses({d1}, CorvanMetablob()); },
         false, ids({d2.rowID, d3.rowID, d4.rowID})},
        {"one known, one new",
         [&] {
             // An earlier step removed d1, so it is new again and gets a row, while d2 is still
             // linked and is passed over.
             return manager->setCorvanDiagnoses({d2, d1}, item);
         },
         true, ids({d1.rowID, d2.rowID, d3.rowID, d4.rowID})},
    };
    for (const Step &step : steps) {
        // A failed expectation does not end the loop, so the text of the step in the message tells
        // which one went wrong.
        EXPECT_EQ(step.call(), step.answer) << step.what;
        EXPECT_EQ(diagnosesOf(item), step.tags) << step.what;
    }
    EXPECT_EQ(diagnosesOf(target), QString());

    // Copying or moving from an item without diagnoses changes nothing.
    const CorvanMetablob bare = metablob();
    // With nothing to take, both calls report false, unlike the removal of an unlinked tag above,
    // which reports true.
    EXPECT_FALSE(manager->copyDiagnosesFromMetablob(bare, target));
    EXPECT_FALSE(manager->moveDiagnosesFromMetablob(bare, target));

    // A move whose removal fails leaves both items as they were.
    manager->setCorvanDiagnosis(d1, target);
    // At this point item carries d1 to d4 and target carries d1, so a move has new links to write
    // as well as old ones to delete.
    const QString before = digest(LinkTables);
    OtherWorkstation workstation(database());
    // The trigger raises an exception on each delete from the table while inserts still work. The
    // move can thus write to target but not clear item, and whatever it wrote has to be undone.
    ASSERT_TRUE(workstation.exec("CREATE FUNCTION refuse_delete() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                 "BEGIN RAISE EXCEPTION 'refused'; "
                                 "END $$; CREATE TRIGGER refuse_delete BEFORE DELETE ON metablob_diagnosis "
                                 "FOR EACH ROW EXECUTE FUNCTION "
                                 "refuse_delete()"));
    EXPECT_FALSE(manager->moveDiagnosesFromMetablob(item, target));
    EXPECT_EQ(digest(LinkTables), before);
    // The trigger must go before the last move, or that one would fail as well. It is dropped
    // ahead of the function because it depends on it.
    ASSERT_TRUE(
        workstation.exec("DROP TRIGGER refuse_delete ON metablob_diagnosis; DROP FUNCTION refuse_delete()"));

    // A move takes every link of the source, also a tag's second.
    ASSERT_TRUE(manager->setCorvanDiagnoses({d5, d5}, item));
    EXPECT_TRUE(manager->moveDiagnosesFromMetablob(item, target));
    EXPECT_EQ(diagnosesOf(item), QString());
    // Target already had d1 and does not get it twice, while both rows of d5 arrive: known links
    // are skipped, but duplicates within the source are kept.
    EXPECT_EQ(diagnosesOf(target), ids({d1.rowID, d2.rowID, d3.rowID, d4.rowID, d5.rowID, d5.rowID}));
}

TEST_F(MediaLinks, productsFollowTheSameRulesAndNestInACallersTransaction)
{
    const CorvanMetablob item = metablob();
    const CorvanMetablob target = metablob();
    const CorvanProduct p1 = product("Crown");
    const CorvanProduct p2 = product("Implant");
    CorvanProduct missing;
    missing.rowID = 999999;

    EXPECT_TRUE(manager->setCorvanProducts({p1, p2}, item));
    // The product is already linked. The call reports true all the same and writes no second row.
    EXPECT_TRUE(manager->setCorvanProduct(p1, item));
    EXPECT_EQ(productsOf(item), ids({p1.rowID, p2.rowID}));
    EXPECT_TRUE(manager->removeCorvanProducts({p2}, item));
    EXPECT_EQ(productsOf(item), ids({p1.rowID}));

    // Inside a caller's transaction a failing call undoes only its own
    // rows; the caller's work goes on and commits.
    {
        // After a failed statement PostgreSQL refuses all further work in a transaction until it
        // is rolled back, at least to a savepoint. The calls below can go on after the failure
        // just because the failing one rolls back its own part and leaves the outer transaction
        // open.
        QDTransactionScope outer(queries());
        EXPECT_TRUE(manager->setCorvanProduct(p2, target));
        EXPECT_FALSE(manager->setCorvanProducts({p1, missing}, target));
        EXPECT_TRUE(queries().transactionInProgress());
        EXPECT_TRUE(manager->copyProductsFromMetablob(item, target));
        EXPECT_TRUE(outer.commit());
    }
    // p2 comes from the call before the failing one and p1 from the copy after it, so work on both
    // sides of the failure was committed.
    EXPECT_EQ(productsOf(target), ids({p1.rowID, p2.rowID}));

    EXPECT_TRUE(manager->moveProductsFromMetablob(item, target));
    EXPECT_EQ(productsOf(item), QString());
    // Target held p1 before the move, so the link is removed from item without being doubled here.
    EXPECT_EQ(productsOf(target), ids({p1.rowID, p2.rowID}));
    EXPECT_FALSE(manager->moveProductsFromMetablob(item, target));
}

TEST_F(MediaLinks, groupingsTakeTheirOwnChartsRowsAndSystemGroupingsEveryChartsAllOrNone)
{
    const qint32 alice = patient();
    const qint32 bob = patient();
    const CorvanPatientEvent aliceEvent = event(alice);
    const CorvanPatientEvent bobEvent = event(bob);
    const CorvanEventGrouping system = eventGrouping(std::nullopt);
    const CorvanEventGrouping aliceOwn = eventGrouping(alice);
    const CorvanEventGrouping bobOwn = eventGrouping(bob);
    // A second system grouping, not used until the list cases, so that any link to it can be
    // traced to those calls.
    const CorvanEventGrouping later = eventGrouping(std::nullopt);

    struct Case
    {
        const char *what;
        CorvanPatientEvent patientEvent;
        CorvanEventGrouping grouping;
        bool answer;
    };
    // A repeated link is answered with true, like a new one. An event without a row ID is refused
    // even for a system grouping.
    for (const Case &c : {Case {"a system grouping", aliceEvent, system, true},
                          Case {"again: nothing written", aliceEvent, system, true},
                          Case {"the chart's own", aliceEvent, aliceOwn, true},
                          Case {"another chart's", aliceEvent, bobOwn, false},
                          Case {"a system grouping of another chart's event", bobEvent, system, true},
                          Case {"an event not stored", CorvanPatientEvent(), system, false}})
        EXPECT_EQ(manager->addPatientEvent(c.patientEvent, c.grouping), c.answer) << c.what;
    EXPECT_EQ(groupingsOf(aliceEvent), ids({system.rowID, aliceOwn.rowID}));

    // A list with a refused grouping leaves none of its new links.
    const QString before = digest(LinkTables);
    // later alone would be accepted for this event; it is bobOwn that makes the whole list fail.
    EXPECT_FALSE(manager->addPatientEvent(aliceEvent, QList<CorvanEventGrouping> {later, bobOwn}));
    // Each event is paired with each grouping. Three of the four pairs are allowed, but Bob's
    // event does not fit into Alice's own grouping, so none of them is written.
    EXPECT_FALSE(manager->addCorvanPatientEvents({aliceEvent, bobEvent}, {later, aliceOwn}));
    EXPECT_EQ(digest(LinkTables), before);
    EXPECT_TRUE(manager->addCorvanPatientEvents({aliceEvent, bobEvent}, {later}));
    EXPECT_EQ(groupingsOf(bobEvent), ids({system.rowID, later.rowID}));
    EXPECT_FALSE(manager->addCorvanPatientEvents({}, {later}));

    const CorvanPatientMedia aliceMedia = media(alice);
    const CorvanPatientMedia bobMedia = media(bob);
    const CorvanGrouping shared = grouping(std::nullopt);
    const CorvanGrouping bobsMedia = grouping(bob);
    const QString mediaBefore = digest(LinkTables);
    // Bob's entry comes first and fits both groupings. The refusal comes with Alice's entry and
    // Bob's grouping, by which time there may be links to undo.
    EXPECT_FALSE(manager->addCorvanMediaFiles({bobMedia, aliceMedia}, {shared, bobsMedia}));
    EXPECT_EQ(digest(LinkTables), mediaBefore);
    EXPECT_TRUE(manager->addCorvanMediaFiles({bobMedia, aliceMedia}, {shared}));
    EXPECT_TRUE(manager->addMediaFile(bobMedia, bobsMedia));
    // Three rows remain: the shared grouping for both entries, and Bob's own grouping for his
    // entry.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(*) FROM patient_media_grouping WHERE patient_media_id IN (%1, %2)")
                         .arg(*aliceMedia.rowID)
                         .arg(*bobMedia.rowID)),
              QStringLiteral("3"));
}

} // namespace
