#pragma once

#include "contacts/PersonSearchCategories.h"
#include "contacts/PersonSearchTableViewController_DataObject.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "uilists/KRTableViewController.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ContactFlagPanelController;
class CorvanContact;
class KRPopUpButton;
class KRDatePicker;
class KRSortTypeAndOrderPopUpButton;
class PersonPictureLoader;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStyledItemDelegate;
class QStackedWidget;
class QTimer;
class QToolButton;

// The patient search list of the main window's search pane. The user picks
// a search category (48 numbered ones: last name begins with, phone number
// contains, birthday in a date range, patients who owe money, office staff,
// a custom query, ...), gives its argument in the argument view that the
// category shows, and the list shows the persons found as a live query that
// follows every workstation. The single selected person is the program's
// current search person (selectedPerson). The list also narrows its rows by
// a filter text and a doctor, counts them against all patients, remembers
// the last search per user and database, exports the shown persons, drags
// them out as person records and vCard files and takes vCards dropped on it.
//
// Typed text never changes what SQL runs: every argument is a parameter of a
// named search. A search whose argument is missing stops the previous query
// and empties the list, so its rows do not come back; a search replaced by
// the next keystroke is taken off the engine's queue rather than run.
//
// The shell reaches the program's side (preferences, delegate) through
// PersonSearchHost. The list opens its own panels: the new patient (then
// his card), a person's card from a row's menu, and a row's flag panel
// from its flag mark or its menu.
class PersonSearchTableViewController : public KRTableViewController
{
    Q_OBJECT
    Q_PROPERTY(
        QVariant searchCategorySelection READ searchCategorySelectionValue NOTIFY searchSettingsChanged)
    Q_PROPERTY(quint64 searchViewMode READ searchViewMode NOTIFY searchViewModeChanged)
    Q_PROPERTY(
        QVariantMap searchSettings READ searchSettings WRITE setSearchSettings NOTIFY searchSettingsChanged)
    Q_PROPERTY(QString fetchMessage READ fetchMessage NOTIFY fetchMessageChanged)
    Q_PROPERTY(QString staffButtonTitle READ staffButtonTitle NOTIFY staffButtonTitleChanged)
    Q_PROPERTY(bool canExport READ canExport WRITE setCanExport NOTIFY canExportChanged)

public:
    using Row = PersonSearchTableViewController_DataObject;
    using Mode = PersonSearchCategories::Mode;

    // The private pasteboard type of dragged persons: a keyed archive of
    // their person records.
    static const QString PersonArchivedArrayPboardType;
    static const QString VCardMimeType;

    explicit PersonSearchTableViewController(QObject *parent = nullptr);
    ~PersonSearchTableViewController() override;

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;
    QList<std::shared_ptr<PreviewItem>> selectedQuicklookItems() const override;

    // The search.
    std::optional<qint64> searchCategorySelection() const { return m_searchCategorySelection; }
    // Stores the code, shows its argument view, refreshes the choice pop-up
    // and runs the search.
    void setSearchCategorySelection(std::optional<qint64> code);
    quint64 searchViewMode() const { return m_searchViewMode; }
    void setSearchViewMode(quint64 mode);
    const PersonSearchCategories::Arguments &arguments() const { return m_arguments; }
    // Each stores its argument and runs the search.
    void setArgumentString(const std::optional<QString> &text);
    void setArgumentVariableNumber(std::optional<qint64> number);
    void setArgumentDate(std::optional<QDate> date);
    void setArgumentStartDate(std::optional<QDate> date);
    void setArgumentWeekSpan(std::optional<qint64> weeks);
    void setArgumentNumber(std::optional<qint64> rowID);
    // Builds and starts the query of the category and its arguments, or
    // empties the list.
    void performSearch();

    // The clock of the relative-day categories; the workstation's by
    // default.
    void setClock(std::function<QDateTime()> clock);

    // The custom query: the custom query editor, shown as a sheet by every
    // run of the search while the custom category is chosen; when it closes
    // its query (none: the list empties) becomes the list's.
    void showCustomQueryPanel();
    void setCustomQuery(const std::shared_ptr<QDQuery> &query);

    // The doctor filter: patients of that doctor and patients without one;
    // none shows everybody.
    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    QString staffButtonTitle() const;

    // "12 of 2,000": the rows of the query before the filters, of all
    // patients (persons without a staff row).
    QString fetchMessage() const;
    const std::shared_ptr<QDQuery> &patientCountQuery() const { return m_patientCountQuery; }

    // The person of the single selected row; none when none or several are
    // selected.
    const std::optional<CorvanPerson> &selectedPerson() const { return m_selectedPerson; }
    // Why the person shown went: set when the selected person's row left
    // the list without the user choosing another, until the selection or
    // the search changes; empty otherwise.
    const QString &leftSearchNotice() const { return m_leftSearchNotice; }

    // A person just created here, selected when the results bring him.
    void setLocallyCreatedPerson(const std::optional<CorvanPerson> &person);
    // After the new-patient panels: the new person's last name searched in
    // the default category, the person selected once found.
    void didCreateNewPatient(const CorvanPerson &person);

    // The saved search: category, database, arguments and selected rows;
    // none for all patients.
    QVariantMap searchSettings() const;
    void setSearchSettings(const QVariantMap &settings);
    // The user's saved search as it arrives with his preferences: applied
    // once, for this database (or in the sample-data mode).
    void setPersonSearchTableViewControllerSearchSettings(const QVariantMap &settings);
    bool didLoadPersonSearchTableViewControllerSearchSettings() const { return m_didLoadSearchSettings; }

    // The list's panels, each a sheet on the list's window. The new patient:
    // the new-person panel, then the new person's card to edit, then the
    // list searches and selects him.
    void showNewPatientPanel();
    // The card of that contact, editing; nothing for none.
    void showContactEditorPanelForContact(const CorvanContact *contact);
    // The flag panel of the person of that table row (the list's own panel,
    // made on first use); nothing for a row without a person.
    void showContactFlagPanelForRow(int row);
    ContactFlagPanelController *contactFlagPanelController() const { return m_contactFlagPanelController; }

    // Export of the shown persons' contact data, for users who may open
    // patient charts.
    void exportCSVFile();

    // The office's birthday range as the host answers it now: the rows
    // within it show the birthday picture. The shell calls it when the
    // office defaults change.
    void updateBirthdayDayRange();

    // Drags of rows out of the list (to other lists of the program: always;
    // to other programs: while canExport).
    bool canExport() const { return m_canExport; }
    void setCanExport(bool canExport);
    // The pasteboard of a drag of these rows: the person archive, and, for
    // other programs, the persons' vCard as data and as a file written now
    // (no file promises here). Null without the permission to open charts.
    // The vCard is the contact interchange's.
    QMimeData *mimeDataForDraggedRows(const KRDataObjectList &rows);
    const QList<CorvanPerson> &draggedPersonArray() const { return m_draggedPersonArray; }
    // Whether a drop would be taken (copy) and taking it: vCard data or
    // .vcf files, between rows, from elsewhere than this list, for users who
    // may create charts. Taking it hands the cards to the vCard import.
    bool canAcceptDrop(const QMimeData *data, bool onRow) const;
    bool acceptDrop(const QMimeData *data, bool onRow);
    // The pictures of the painted rows.
    PersonPictureLoader *pictureLoader() const { return m_pictureLoader; }

    // The argument and bar controls (for the interface and its tests).
    KRPopUpButton *searchCategoryButton() const { return m_searchCategoryButton; }
    KRPopUpButton *searchPopUpButton() const { return m_searchPopUpButton; }
    QLineEdit *argumentField() const { return m_argumentField; }
    QLineEdit *numberField() const { return m_numberField; }
    KRDatePicker *datePicker() const { return m_datePicker; }
    KRDatePicker *startDatePicker() const { return m_startDatePicker; }
    QSpinBox *weekSpanField() const { return m_weekSpanField; }
    QStackedWidget *searchViewSpace() const { return m_searchViewSpace; }
    QWidget *shownArgumentView() const;
    QLineEdit *filterField() const { return m_filterField; }
    QPushButton *staffButton() const { return m_staffButton; }
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }
    QLabel *fetchMessageLabel() const { return m_fetchMessageLabel; }
    QWidget *blobActivitySpace() const { return m_blobActivitySpace; }
    // The switch that opens and closes the transfer list (the search pane
    // connects it).
    QToolButton *blobActivityButton() const { return m_blobActivityButton; }

signals:
    void selectedPersonChanged(const std::optional<CorvanPerson> &person);
    void searchSettingsChanged();
    void searchViewModeChanged();
    void fetchMessageChanged();
    void staffButtonTitleChanged();
    void canExportChanged();
    // The new-patient button was pressed (the panel opens too).
    void newPatientRequested();
    // vCards dropped on the list, one card each, for the vCard import.
    void vCardsDropped(const QList<QByteArray> &cards);

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    bool rowPassesFilter(const KRDataObject &row) const override;
    void filterPassBegins() override;

private:
    QVariant searchCategorySelectionValue() const;
    void showArgumentView();
    void updateSearchPopupButton();
    void installQuery(const std::shared_ptr<QDQuery> &query);
    void updateAuxiliaryPredicate();
    void updateDataObjectStatus();
    void selectionDidChange();
    void selectLocallyCreatedPerson();
    void syncArgumentControls();
    // An argument changed: the controls, the search and the saved state
    // follow.
    void argumentDidChange();
    void updateVisiblePictures();
    void prepareRowTexts();
    QString vCardFileName(const QList<CorvanPerson> &persons) const;
    void showAlert(const QString &title, const QString &message) const;
    QWidget *sheetWindow() const;

    std::optional<qint64> m_searchCategorySelection;
    quint64 m_searchViewMode = 0;
    PersonSearchCategories::Arguments m_arguments;
    std::function<QDateTime()> m_clock;
    std::optional<CorvanStaff> m_currentStaff;
    std::optional<CorvanPerson> m_selectedPerson;
    QString m_leftSearchNotice;
    std::weak_ptr<QDQuery> m_selectionQuery; // the search that showed the selected person
    std::optional<CorvanPerson> m_locallyCreatedPerson;
    // The answer that holds the new patient is still being arranged.
    bool m_selectCreatedPersonWhenArranged = false;
    std::shared_ptr<QDQuery> m_patientCountQuery;
    std::shared_ptr<QDQuery> m_customQuery;
    QVariantMap m_personSearchTableViewControllerSearchSettings;
    bool m_didLoadSearchSettings = false;
    bool m_canExport = true;
    // Set while a saved state is applied, so that its setters' searches
    // are not each announced.
    bool m_applyingSettings = false;
    bool m_syncingControls = false;
    QList<CorvanPerson> m_draggedPersonArray;
    PersonPictureLoader *m_pictureLoader = nullptr;
    ContactFlagPanelController *m_contactFlagPanelController = nullptr;
    // The filter text folded once per text, not once per row.
    mutable QString m_filterText;
    mutable std::optional<QString> m_foldedFilterText;
    mutable bool m_filterHasWildcards = false;
    // The language and the moment the rows' texts are read in, once per
    // pass of the filter over the rows.
    std::optional<Row::TextMoment> m_textMoment;
    // The rows' texts are worked out in small batches while the list is idle.
    QTimer *m_prepareTimer = nullptr;
    QTimer *m_picturesTimer = nullptr;
    qsizetype m_preparedRows = 0;

    KRPopUpButton *m_searchCategoryButton = nullptr;
    KRPopUpButton *m_searchPopUpButton = nullptr;
    QLineEdit *m_argumentField = nullptr;
    QLineEdit *m_numberField = nullptr;
    KRDatePicker *m_datePicker = nullptr;
    KRDatePicker *m_startDatePicker = nullptr;
    QSpinBox *m_weekSpanField = nullptr;
    QPushButton *m_customQueryButton = nullptr;
    QStackedWidget *m_searchViewSpace = nullptr;
    QList<QWidget *> m_searchViews;
    QLineEdit *m_filterField = nullptr;
    QPushButton *m_staffButton = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QLabel *m_fetchMessageLabel = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QWidget *m_blobActivitySpace = nullptr;
    QToolButton *m_blobActivityButton = nullptr;
};
