// The property link of the generic bindings: a property read, written and
// followed by name, a catalogue text following its language, an object that
// goes away, and named bindings replaced and removed.

#include "uicontrols/PropertyLink.h"
#include "TestCatalogue.h"
#include "text/LocalizedStrings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks how a link reaches a QObject property by name, and how named bindings push such a value
// into a target object. Editor gives both kinds of property to link to: a writable one with a
// change signal, and a read-only text computed from it without one. The tests change the source
// object directly or through the link, then compare the link's value, its valueChanged count or
// the target's property. No event loop runs in between, so changes have to arrive within the call
// that makes them.
class Editor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant doctorID READ doctorID WRITE setDoctorID NOTIFY doctorIDChanged)
    Q_PROPERTY(QString summary READ summary)

public:
    QVariant doctorID() const { return m_doctorID; }
    void setDoctorID(const QVariant &doctorID)
    {
        m_doctorID = doctorID;
        // Emitted without comparing old and new value, so each call counts as one change in a
        // QSignalSpy.
        emit doctorIDChanged();
    }
    // An unset doctorID reads as "Dr 0", since toInt of an invalid QVariant is 0.
    QString summary() const { return QStringLiteral("Dr %1").arg(m_doctorID.toInt()); }

signals:
    void doctorIDChanged();

private:
    QVariant m_doctorID;
};

} // namespace

TEST(PropertyLink, ReadsWritesAndFollowsAPropertyByName)
{
    // On the heap, so that the test can destroy the object while the link to it lives on.
    auto editor = std::make_unique<Editor>();
    editor->setDoctorID(7);
    PropertyLink link(editor.get(), "doctorID");
    QSignalSpy changed(&link, &PropertyLink::valueChanged);
    EXPECT_TRUE(link.isValid());
    EXPECT_TRUE(link.isWritable());
    EXPECT_EQ(link.value(), QVariant(7));
    EXPECT_TRUE(link.setValue(9));
    EXPECT_EQ(editor->doctorID(), QVariant(9));
    // The write of 9 through the link comes back as one change; the direct write of 11 below makes
    // it two.
    EXPECT_EQ(changed.count(), 1);
    editor->setDoctorID(11);
    EXPECT_EQ(changed.count(), 2);

    // A read-only property without a change signal is read on demand.
    PropertyLink summary(editor.get(), "summary");
    EXPECT_TRUE(summary.isValid());
    EXPECT_FALSE(summary.isWritable());
    EXPECT_FALSE(summary.setValue(QStringLiteral("x")));
    EXPECT_EQ(summary.value(), QVariant(QStringLiteral("Dr 11")));

    // No such property; then the object goes.
    PropertyLink missing(editor.get(), "nothing");
    EXPECT_FALSE(missing.isValid());
    EXPECT_FALSE(missing.value().isValid());
    // The links outlive their object here. From now on they must report themselves invalid and
    // refuse writes instead of reaching for the destroyed editor.
    editor.reset();
    EXPECT_FALSE(link.isValid());
    EXPECT_FALSE(link.value().isValid());
    EXPECT_FALSE(link.setValue(3));
}

TEST(PropertyLink, ACatalogueTextFollowsTheLanguage)
{
    // The literal is split after \xa9 because a hex escape takes in all hex digits that follow it,
    // and "dec" would be read as part of it.
    TestCatalogue catalogue("\"selectDoctorTitle\" = \"Choisir un m\xc3\xa9"
                            "decin\";\n");
    LocalizedStrings &strings = catalogue.strings();

    PropertyLink link(&strings, "selectDoctorTitle");
    QSignalSpy changed(&link, &PropertyLink::valueChanged);
    EXPECT_TRUE(link.isValid());
    EXPECT_FALSE(link.isWritable());
    EXPECT_EQ(link.value(), QVariant(QStringLiteral("Select Doctor")));
    strings.setCurrentLanguageCode(QStringLiteral("fr"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(link.value(), QVariant(QStringLiteral("Choisir un médecin")));
    // The catalogue's own property is a property like any other.
    EXPECT_EQ(PropertyLink(&strings, "currentLanguageCode").value(), QVariant(QStringLiteral("fr")));
    // A name that is neither a property nor a known text gives an invalid link.
    EXPECT_FALSE(PropertyLink(&strings, "noSuchText").isValid());
}

TEST(PropertyLink, NamedBindingsPushTheirValueAndCanBeReplacedOrRemoved)
{
    Editor model;
    Editor other;
    Editor target;
    model.setDoctorID(4);
    other.setDoctorID(5);

    // "doctor" is just the name the binding is kept under; Editor has no such property. The value
    // goes from the model's doctorID to the target's doctorID.
    PropertyLink *first = Bindings::bind(&target, "doctor", &model, "doctorID", "doctorID");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Bindings::binding(&target, "doctor"), first);
    EXPECT_EQ(target.doctorID(), QVariant(4)) << "the value at once";
    model.setDoctorID(6);
    EXPECT_EQ(target.doctorID(), QVariant(6)) << "and after every change";

    // A second binding of the name replaces the first.
    PropertyLink *second = Bindings::bind(&target, "doctor", &other, "doctorID", "doctorID");
    EXPECT_EQ(Bindings::binding(&target, "doctor"), second);
    EXPECT_EQ(target.doctorID(), QVariant(5));
    // The first source still lives and still signals; the target staying at 5 shows that the
    // replaced binding no longer pushes.
    model.setDoctorID(8);
    EXPECT_EQ(target.doctorID(), QVariant(5));

    // A binding without a target property only links.
    EXPECT_NE(Bindings::bind(&target, "label", &other, "summary"), nullptr);
    EXPECT_EQ(Bindings::binding(&target, "label")->value(), QVariant(QStringLiteral("Dr 5")));

    EXPECT_TRUE(Bindings::unbind(&target, "doctor"));
    EXPECT_FALSE(Bindings::unbind(&target, "doctor"));
    EXPECT_EQ(Bindings::binding(&target, "doctor"), nullptr);
    // Unbinding leaves the last pushed value in place, so the target keeps 5 and misses the 10.
    other.setDoctorID(10);
    EXPECT_EQ(target.doctorID(), QVariant(5));
    // Without a source object no binding is made, and nothing is kept under the name.
    EXPECT_EQ(Bindings::bind(&target, "doctor", nullptr, "doctorID"), nullptr);
    EXPECT_EQ(Bindings::binding(&target, "doctor"), nullptr);
}

#include "PropertyLinkTest.moc"
