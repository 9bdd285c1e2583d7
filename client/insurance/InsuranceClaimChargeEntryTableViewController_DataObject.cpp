/*
 * Holds one charge line of a claim being entered and answers what its row of controls shows:
 * texts, label colours and whether the line can be saved. Edits pass through one function that
 * compares the charge before and after, announces a real change to observers and then tells the
 * delegate if one of the seven essential values differs. Label colours and the save check both
 * rest on the same test for missing essentials, so they cannot disagree. Values are computed from
 * the charge on request, and a lookup by name gives access to them.
 */
#include "insurance/InsuranceClaimChargeEntryTableViewController_DataObject.h"

#include "insurance/InsuranceListTexts.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>

namespace {

// Positions in the array returned by missingEssentials, whose entries must stay in this order.
// Procedure is 4, for example, and entry 4 tests interventionCode.
enum Essential { StartDate, EndDate, PlaceOfService, Diagnosis, Procedure, UnitCharge, Units };

// Text made up only of spaces counts as missing, just like an absent value.
bool chargeEntryTextMissing(const std::optional<QString> &text)
{
    return !text || text->trimmed().isEmpty();
}

} // namespace

InsuranceClaimChargeEntryTableViewController_DataObject::
    InsuranceClaimChargeEntryTableViewController_DataObject() = default;

InsuranceClaimChargeEntryTableViewController_DataObject::
    ~InsuranceClaimChargeEntryTableViewController_DataObject()
{
    m_delegate = nullptr;
}

// Replaces the whole charge and announces it even when the new one is equal. The delegate is not
// called on this path, so a caller that depends on its reaction has to update that state itself.
void InsuranceClaimChargeEntryTableViewController_DataObject::setInsuranceClaimCharge(
    const std::optional<CorvanInsuranceClaimCharge> &charge)
{
    m_charge = charge;
    announce(KRDataObjectObserver::Change::DataResult);
}

// Runs the edit on the stored charge in place; without a charge the edit is never called.
void InsuranceClaimChargeEntryTableViewController_DataObject::editInsuranceClaimCharge(
    const std::function<void(CorvanInsuranceClaimCharge &)> &edit)
{
    if (!m_charge)
        return;
    // The copy is needed because the edit overwrites the original. An edit that leaves all values
    // equal ends without any notice.
    const CorvanInsuranceClaimCharge before = *m_charge;
    edit(*m_charge);
    if (*m_charge == before)
        return;
    announce(KRDataObjectObserver::Change::DataResult);
    const CorvanInsuranceClaimCharge &after = *m_charge;
    // These are the fields missingEssentials tests, so the two lists must change together. A new
    // modifier or second diagnosis is announced to observers but does not reach the delegate, as
    // it cannot alter canSave.
    const bool essentialChanged =
        before.serviceStart != after.serviceStart || before.serviceEnd != after.serviceEnd
        || before.servicePlace != after.servicePlace || before.diagnosisCode1 != after.diagnosisCode1
        || before.interventionCode != after.interventionCode || before.charge != after.charge
        || before.daysUnits != after.daysUnits;
    if (essentialChanged && m_delegate)
        m_delegate->dataObjectDidUpdate(this);
}

std::array<bool, 7> InsuranceClaimChargeEntryTableViewController_DataObject::missingEssentials(
    const std::optional<CorvanInsuranceClaimCharge> &charge)
{
    // Without a charge everything counts as missing, which makes canSave false and colours all
    // seven labels.
    if (!charge)
        return {true, true, true, true, true, true, true};
    return {!charge->serviceStart,
            !charge->serviceEnd,
            chargeEntryTextMissing(charge->servicePlace),
            chargeEntryTextMissing(charge->diagnosisCode1),
            chargeEntryTextMissing(charge->interventionCode),
            !charge->charge,
            !charge->daysUnits};
}

// Reads the stored text as a whole number: " 11 " gives 11, while "11A" or blank text gives no
// value.
std::optional<qint32> InsuranceClaimChargeEntryTableViewController_DataObject::servicePlaceNumber() const
{
    if (!m_charge || !m_charge->servicePlace)
        return std::nullopt;
    bool ok = false;
    const qint32 number = m_charge->servicePlace->trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(number) : std::nullopt;
}

void InsuranceClaimChargeEntryTableViewController_DataObject::setServicePlaceNumber(
    std::optional<qint32> number)
{
    // No number clears the field, which then counts as missing. Going through the edit function
    // brings the change check and notices along.
    editInsuranceClaimCharge([&](CorvanInsuranceClaimCharge &charge) {
        charge.servicePlace = number ? std::optional<QString>(QString::number(*number)) : std::nullopt;
    });
}

QString
InsuranceClaimChargeEntryTableViewController_DataObject::dateString(const std::optional<QDate> &date) const
{
    if (!date)
        return text("selectDateTitle");
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The formatter takes a date with a time. Noon exists on days when a clock change skips
    // midnight, and lies well away from both neighbouring days.
    return KRDataToString::mediumStyleDateStringForDate(QDateTime(*date, QTime(12, 0)),
                                                        strings ? strings->currentLanguageCode() : QString());
}

QString InsuranceClaimChargeEntryTableViewController_DataObject::startDateString() const
{
    return dateString(m_charge ? m_charge->serviceStart : std::nullopt);
}

QString InsuranceClaimChargeEntryTableViewController_DataObject::endDateString() const
{
    return dateString(m_charge ? m_charge->serviceEnd : std::nullopt);
}

// No value means the essential is present and the label needs no special colour. The index must be
// 0 to 6, as it is used unchecked.
std::optional<QColor> InsuranceClaimChargeEntryTableViewController_DataObject::colorFor(int essential) const
{
    if (!missingEssentials(m_charge)[size_t(essential)])
        return std::nullopt;
    return CorvanColors::corvanLabelMissingEssentialDataColor();
}

std::optional<QColor> InsuranceClaimChargeEntryTableViewController_DataObject::startDateLabelColor() const
{
    return colorFor(StartDate);
}

std::optional<QColor> InsuranceClaimChargeEntryTableViewController_DataObject::endDateLabelColor() const
{
    return colorFor(EndDate);
}

std::optional<QColor>
InsuranceClaimChargeEntryTableViewController_DataObject::placeOfServiceLabelColor() const
{
    return colorFor(PlaceOfService);
}

std::optional<QColor> InsuranceClaimChargeEntryTableViewController_DataObject::diagnosisLabelColor() const
{
    return colorFor(Diagnosis);
}

std::optional<QColor> InsuranceClaimChargeEntryTableViewController_DataObject::procedureLabelColor() const
{
    return colorFor(Procedure);
}

std::optional<QColor> InsuranceClaimChargeEntryTableViewController_DataObject::unitChargeLabelColor() const
{
    return colorFor(UnitCharge);
}

std::optional<QColor> InsuranceClaimChargeEntryTableViewController_DataObject::unitsLabelColor() const
{
    return colorFor(Units);
}

bool InsuranceClaimChargeEntryTableViewController_DataObject::canSave() const
{
    const std::array<bool, 7> missing = missingEssentials(m_charge);
    return std::none_of(missing.begin(), missing.end(), [](bool gap) { return gap; });
}

QString InsuranceClaimChargeEntryTableViewController_DataObject::text(const char *key) const
{
    return InsuranceListTexts::text(sharedLocalizedStrings(), key);
}

QVariant InsuranceClaimChargeEntryTableViewController_DataObject::valueForKey(const QString &key) const
{
    using Row = InsuranceClaimChargeEntryTableViewController_DataObject;
    // Built once, on the first call, and shared by all rows: it stores member functions rather
    // than texts, so each lookup calls the getter on this row and gets its current text.
    static const QHash<QString, QString (Row::*)() const> texts = {
        {QStringLiteral("startDateString"), &Row::startDateString},
        {QStringLiteral("endDateString"), &Row::endDateString},
        {QStringLiteral("startDateLabel"), &Row::startDateLabel},
        {QStringLiteral("endDateLabel"), &Row::endDateLabel},
        {QStringLiteral("placeOfServiceLabel"), &Row::placeOfServiceLabel},
        {QStringLiteral("typeOfServiceLabel"), &Row::typeOfServiceLabel},
        {QStringLiteral("diagnosisICDLabel"), &Row::diagnosisICDLabel},
        {QStringLiteral("diagnosis2Label"), &Row::diagnosis2Label},
        {QStringLiteral("diagnosis3Label"), &Row::diagnosis3Label},
        {QStringLiteral("diagnosis4Label"), &Row::diagnosis4Label},
        {QStringLiteral("procedureCPTLabel"), &Row::procedureCPTLabel},
        {QStringLiteral("modifier1Label"), &Row::modifier1Label},
        {QStringLiteral("modifier2Label"), &Row::modifier2Label},
        {QStringLiteral("modifier3Label"), &Row::modifier3Label},
        {QStringLiteral("modifier4Label"), &Row::modifier4Label},
        {QStringLiteral("unitChargeLabel"), &Row::unitChargeLabel},
        {QStringLiteral("unitsLabel"), &Row::unitsLabel},
        {QStringLiteral("familyPlanLabel"), &Row::familyPlanLabel},
        {QStringLiteral("emgLabel"), &Row::emgLabel},
        {QStringLiteral("cobLabel"), &Row::cobLabel},
    };
    if (const auto found = texts.constFind(key); found != texts.cend())
        return (this->*found.value())();
    if (key == QLatin1String("canSave"))
        return canSave();
    if (key == QLatin1String("showAddButton"))
        return showAddButton();
    if (key == QLatin1String("servicePlaceNumber")) {
        const std::optional<qint32> number = servicePlaceNumber();
        // An invalid QVariant stands for no number, which keeps it distinct from a stored 0.
        return number ? QVariant(*number) : QVariant();
    }
    // Names not handled above go to the base class, so a new text getter needs its entry in the
    // table to be found here.
    return KRDataObject::valueForKey(key);
}
