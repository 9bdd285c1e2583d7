#pragma once

#include "billing/stats/OfficeStatsSearchTableViewController_DataObject.h"
#include "uicontrols/DateRangeListOf.h"
#include "uilists/KRTableViewController.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class DatePopoverController;
class KRPopUpButton;
class KRSortTypeAndOrderPopUpButton;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The list half of the office statistics: the user picks a category, a
// doctor, a period and, for some categories, a product or a piece of a
// product's name; the category's named query is the list's live query, one
// row per chart point. The list publishes the titles of its two columns,
// the number of shown points, the smallest and largest y value and the sum
// of the y values (when a sum means something for the category). The
// period, its quick ranges (all years from 1970) and the year steps are the
// shared date-range list's: a new period runs one search.
class OfficeStatsSearchTableViewController : public DateRangeListOf<KRTableViewController>
{
    Q_OBJECT

public:
    // The argument a category takes.
    enum SearchViewMode : unsigned { NoArgument = 0, TextArgument = 1, ProductArgument = 4 };

    explicit OfficeStatsSearchTableViewController(QObject *parent = nullptr);
    ~OfficeStatsSearchTableViewController() override;

    const std::optional<qint64> &searchCategorySelection() const { return m_category; }
    void setSearchCategorySelection(const std::optional<qint64> &tag);
    unsigned searchViewMode() const { return m_searchViewMode; }
    void setSearchViewMode(unsigned mode);
    const std::optional<QString> &argumentString() const { return m_argumentString; }
    void setArgumentString(const std::optional<QString> &text);
    const std::optional<qint64> &argumentNumber() const { return m_argumentNumber; }
    void setArgumentNumber(const std::optional<qint64> &productID);
    const std::optional<qint64> &staffID() const { return m_staffID; }
    void setStaffID(const std::optional<qint64> &staffID);
    QString startDateString() const;
    QString endDateString() const;
    int yearStepperValue() const { return m_yearStepperValue; }
    void setYearStepperValue(int value);

    void performSearch();

    const QString &xAxisTableHeaderTitle() const { return m_xTitle; }
    const QString &yAxisTableHeaderTitle() const { return m_yTitle; }
    // 0 bar, 1 pie.
    unsigned preferredGraphType() const { return m_preferredGraphType; }
    bool hasValidSumOfYValues() const { return m_hasValidSum; }
    // Over the shown rows.
    qsizetype totalNumberOnXCoordinate() const { return controllerArrangedObjects().size(); }
    QVariant minimumValueOnYCoordinate() const;
    QVariant maximumValueOnYCoordinate() const;
    QVariant totalSumOfValuesOnYCoordinate() const;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override
    {
        return std::make_shared<OfficeStatsSearchTableViewController_DataObject>();
    }

    KRPopUpButton *searchCategoryButton() const { return m_categoryButton; }
    KRPopUpButton *staffPopUpButton() const { return m_staffButton; }
    KRPopUpButton *searchPopUpButton() const { return m_productButton; }
    QLineEdit *argumentField() const { return m_argumentField; }
    QPushButton *startDateButton() const { return m_startButton; }
    QPushButton *endDateButton() const { return m_endButton; }

signals:
    void searchChanged();

protected:
    void loadView() override;
    void dateRangeDidChange() override;
    std::optional<QDateTime> earliestRangeDate() const override;
    std::optional<std::optional<qint64>> rowIDForResult(const QDResult &) const override
    {
        return std::optional<std::optional<qint64>>(std::optional<qint64>());
    }

private:
    void showDates();
    // The two columns with the category's titles.
    void showColumns();
    void showDatePicker(QWidget *sender, bool start);
    QString text(const char *key) const;

    std::optional<qint64> m_category;
    unsigned m_searchViewMode = NoArgument;
    std::optional<QString> m_argumentString;
    std::optional<qint64> m_argumentNumber;
    std::optional<qint64> m_staffID;
    int m_yearStepperValue = 100;
    QString m_xTitle;
    QString m_yTitle;
    unsigned m_preferredGraphType = 0;
    bool m_hasValidSum = false;
    bool m_loading = false;

    KRPopUpButton *m_categoryButton = nullptr;
    KRPopUpButton *m_staffButton = nullptr;
    KRPopUpButton *m_productButton = nullptr;
    QLineEdit *m_argumentField = nullptr;
    QStackedWidget *m_argumentSpace = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_endButton = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPointer<DatePopoverController> m_datePopover;
};
