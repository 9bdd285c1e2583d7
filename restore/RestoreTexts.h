#pragma once

// Every text of the restore application: its key and its English text, the
// text used when a language's table lacks the key. LocalizedStrings turns
// each entry into an accessor named by the key.
#define CORVAN_RESTORE_TEXTS(X)                                                                              \
    X(restoreBackupTitle, "Restore Backup")                                                                  \
    X(restoreBackupConfirmationAlert,                                                                        \
      "Are you sure you want to restore this backup? Any currently installed data will be lost.")            \
    X(okTitle, "OK")                                                                                         \
    X(cancelTitle, "Cancel")                                                                                 \
    X(quitTitle, "Quit")                                                                                     \
    X(rebootTitle, "Reboot")                                                                                 \
    X(launchTitle, "Launch")                                                                                 \
    X(continueTitle, "Continue")                                                                             \
    X(tryAgainTitle, "Try Again")                                                                            \
    X(ignoreErrorsTitle, "Ignore Errors")                                                                    \
    X(goToWebsiteTitle, "Go To Website")                                                                     \
    X(couldNotStartTheRestoreProcessTitle, "Could Not Start The Restore Process")                            \
    X(couldNotStartTheRestoreProcessAlert,                                                                   \
      "There was an error starting the restore process with the proper permissions. The backup was NOT "     \
      "restored.")                                                                                           \
    X(restoreProgramNotProtectedTitle, "The Backup Cannot Be Restored")                                      \
    X(restoreProgramNotProtectedFormatAlert,                                                                 \
      "The restore program %@ of this backup, or a folder that holds it, belongs to another user or may be " \
      "changed by other users of this computer, so it is not run with administrator rights. The backup was " \
      "NOT restored.")                                                                                       \
    X(restoringDatabaseFromBackupTruncatedAlert, "Restoring database from backup...")                        \
    X(databaseRestoreCompleteTitle, "Database Restore Complete")                                             \
    X(databaseRestoreCompleteAlert,                                                                          \
      "The Corvan Server database was successfully restored. You should reboot the computer.")               \
    X(corvanServerAppNotFoundTitle, "Corvan Server App Not Found")                                           \
    X(corvanServerAppNotFoundGoToWebsiteAlert,                                                               \
      "Corvan Server was not found in your Applications folder. The Corvan Server application is needed to " \
      "manage the database. Do you wish to download the latest version from the Corvan website?")            \
    X(launchCorvanServerAppTitle, "Launch Corvan Server App")                                                \
    X(launchCorvanServerAppBeforeQuittingCorvanRestoreAlert,                                                 \
      "Launch CorvanServer before quitting CorvanRestore?")                                                  \
    X(errorRestoringDatabaseTitle, "Error Restoring The Database")                                           \
    X(errorRestoringDatabaseTryAgainIgnoreErrorsFormatAlert,                                                 \
      "There was an error restoring the backup:\n%@\nClick the <<%@>> button to try again and ignore "       \
      "errors "                                                                                              \
      "during the restore process.")                                                                         \
    X(existingDatabaseDetectedTitle, "Existing Database Server Detected")                                    \
    X(existingDatabaseDetectedContinueRestoreFormatAlert,                                                    \
      "There is already a database server running on the computer '%@' on your network.\n\nYou should only " \
      "install the Corvan server software on a single computer on the network. Are you sure you want to "    \
      "continue?")                                                                                           \
    X(restoreCorvanBackupTitle, "Restore Corvan Backup")                                                     \
    X(restoreCorvanBackupFromMultipleSnapshotAlert,                                                          \
      "This backup contains multiple sets of backup data. Which backup do you want to restore?")             \
    X(backupDateTableHeaderTitle, "Backup Date")                                                             \
    X(timeTableHeaderTitle, "Time")                                                                          \
    X(versionTableHeaderTitle, "Version")                                                                    \
    X(currentInstalledDatabaseWillBeReplacedAlert,                                                           \
      "Any currently installed Corvan database server will be replaced with the server software and data "   \
      "contained in the selected backup.")                                                                   \
    X(activeDoctorsInThisBackupTitle, "Active Doctors In This Backup")                                       \
    X(noBackupsFoundTitle, "No Backups Found")                                                               \
    X(noBackupsFoundAlert,                                                                                   \
      "No backup files were found in this package. Find a more recent backup package and try again.")        \
    X(corvanRestoreMenuItemTitle, "Corvan Restore")                                                          \
    X(aboutCorvanRestoreMenuItemTitle, "About Corvan Restore")                                               \
    X(servicesMenuItemTitle, "Services")                                                                     \
    X(hideCorvanRestoreMenuItemTitle, "Hide Corvan Restore")                                                 \
    X(hideOthersMenuItemTitle, "Hide Others")                                                                \
    X(showAllMenuItemTitle, "Show All")                                                                      \
    X(quitCorvanRestoreMenuItemTitle, "Quit Corvan Restore")                                                 \
    X(fileMenuItemTitle, "File")                                                                             \
    X(closeMenuItemTitle, "Close")                                                                           \
    X(editMenuItemTitle, "Edit")                                                                             \
    X(undoMenuItemTitle, "Undo")                                                                             \
    X(redoMenuItemTitle, "Redo")                                                                             \
    X(cutMenuItemTitle, "Cut")                                                                               \
    X(copyMenuItemTitle, "Copy")                                                                             \
    X(pasteMenuItemTitle, "Paste")                                                                           \
    X(deleteMenuItemTitle, "Delete")                                                                         \
    X(selectAllMenuItemTitle, "Select All")                                                                  \
    X(windowMenuItemTitle, "Window")                                                                         \
    X(minimizeMenuItemTitle, "Minimize")                                                                     \
    X(zoomMenuItemTitle, "Zoom")                                                                             \
    X(bringAllToFrontMenuItemTitle, "Bring All To Front")                                                    \
    X(helpMenuItemTitle, "Help")                                                                             \
    X(corvanRestoreHelpMenuItemTitle, "Corvan Restore Help")
