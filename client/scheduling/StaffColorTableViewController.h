#pragma once

#include "scheduling/ColorListOf.h"
#include "scheduling/StaffColorTableViewController_DataObject.h"

#include <optional>

class StaffColorTableViewController : public ColorListOf<StaffColorTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit StaffColorTableViewController(QObject *parent = nullptr);
    ~StaffColorTableViewController() override;

    void refreshInterface() override;
    std::optional<CorvanStaff> selectedStaff() const { return selectedRecord(); }
    // Inactive staff are listed only while this is on (off at start). The
    // office's own staff row (1) is never listed.
    bool showDisabled() const { return m_showDisabled; }
    void setShowDisabled(bool show);
    void updateAuxiliaryPredicate();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    const char *nameTitleKey() const override { return "labelLabel"; }

private:
    bool m_showDisabled = false;
};
