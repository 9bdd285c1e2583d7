#include "contacts/TextEditorPopoverController.h"

#include <QLabel>
