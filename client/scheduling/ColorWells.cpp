#include "scheduling/ColorWells.h"

#include "access/CorvanQueries.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
