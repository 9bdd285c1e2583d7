/*
 * Builds one self-contained value for a merge by reading the shared services in turn: data layer,
 * localized strings, preferences, globals and the locale data. Services reached through a pointer
 * may be absent, and the fields they would fill then keep their defaults. The globals and the
 * locale data are reached by reference and are read without a test.
 */
#include "shell/PrintoutMergeContext.h"

#include "access/CorvanQueries.h"
#include "documents/CatalogueMergeTexts.h"
#include "documents/KRDataToLocale.h"
#include "shell/KRUserDefaultsManager.h"
#include "text/LocalizedStrings.h"
#include "ui/DataLayerSource.h"
#include "uicontrols/Globals.h"

#include <QLocale>

PrintoutMergeContext PrintoutMergeContext::current()
{
    PrintoutMergeContext context;
    // Without a data layer the pointer stays null. A QPointer also turns null when its object is
    // deleted, so a user of the context has to test it at the time of use.
    if (DataLayerSource *source = DataLayerSource::sharedInstance())
        context.queries = source->queriesInstance();
    MergeEnvironment &environment = context.environment;
    environment.texts = std::make_shared<CatalogueMergeTexts>();
    environment.workstationLocale = QLocale::system();
    if (const LocalizedStrings *strings = LocalizedStrings::sharedInstance())
        environment.workstationLanguageCode = strings->currentLanguageCode();
    if (KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance()) {
        environment.tax1 = {preferences->tax1Name(), preferences->tax1Rate(),
                            preferences->tax1RatePercentString()};
        environment.tax2 = {preferences->tax2Name(), preferences->tax2Rate(),
                            preferences->tax2RatePercentString()};
        environment.automaticallyFormatPhoneNumbers =
            preferences->automaticallyFormatPhoneNumbersPreference();
        // The office's own texts, or the catalogue's when it set none.
        environment.appointmentEmailConfirmationSubject = preferences->appointmentEmailConfirmationSubject();
        environment.appointmentEmailConfirmationMessage = preferences->appointmentEmailConfirmationMessage();
    }
    const Globals &globals = Globals::sharedInstance();
    // Rows that are not there become an empty list, so a merge cannot tell missing rows from an
    // office without staff. The locations below follow the same rule.
    environment.staff = globals.allStaffRows().value_or(QList<CorvanStaff>());
    environment.locations = globals.allLocationRows().value_or(QList<CorvanLocation>());
    KRDataToLocale::sharedInstance().snapshotInto(environment);
    return context;
}
