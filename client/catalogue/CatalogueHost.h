#pragma once

#include "documents/MergeEnvironment.h"
#include "ui/SharedHost.h"

#include <QString>
#include <QUrl>

// What the catalogue needs of the program above it: the logged-in staff
// member's rights, asked inside every write at the moment it is made (the
// program's permission model). The shell installs it at start (setShared);
// until then nobody has any right, so nothing is written on a guess.
class CatalogueHost : public SharedHost<CatalogueHost>
{
public:
    struct Rights
    {
        bool superuser = false;
        // Price lists, their items, packages and groups.
        bool editOfficePriceList = false;
        // Diagnoses and their names.
        bool editOfficeDiagnosis = false;
        // Products and their names.
        bool editOfficeProduct = false;
    };

    virtual ~CatalogueHost();

    virtual Rights rights() const { return {}; }
    // The workstation's values a printout merges with (texts, locale, taxes,
    // staff), read on the main thread when the printout is asked for.
    virtual MergeEnvironment mergeEnvironment() const { return {}; }
    // The member's choice not to be told again how items reach a package
    // (by dragging them from the price lists' window).
    virtual bool dragFromPriceListAlertSuppressed() const { return false; }
    virtual void setDragFromPriceListAlertSuppressed(bool) { }
    // The office's name of tax 1 or 2, as its preferences hold it (the
    // catalogue's default name until the shell is there).
    virtual QString taxName(int tax) const;
    // The public ICD-10 lookup page the diagnosis list opens (a setting of
    // the program; only an https address is ever opened).
    virtual QUrl icd10LookupPage() const
    {
        return QUrl(QStringLiteral("https://www.cms.gov/medicare-coverage-database/search.aspx"));
    }
    // Opens the page in the default web browser; false when none opened it.
    virtual bool openWebPage(const QUrl &page);
};
