#pragma once

namespace MediaPermissions {

// The rights the media store checks (see MediaPermissions.h).
struct Rights
{
    bool superuser = false;
    bool trashPatientHistory = false; // superuser or permission tag 14
    bool trashPatientMedia = false; // superuser or permission tag 35
    bool trashOfficeMedia = false; // superuser or permission tag 36
    // Deleting attachments for good follows the owner's screen: billing
    // entries and quotes, office reminders, office insurance claims.
    bool modifyBilling = false;
    bool accessOfficeReminders = false;
    bool accessOfficeInsurance = false;
    // Deleting nodes of the office file tree (superuser or permission tag 20).
    bool deleteOfficeFiles = false;
};

} // namespace MediaPermissions
