#pragma once

// The two lists of which schedule columns are in use, of a weekday schedule
// and of one date (ScheduleColumnMembershipListOf).
#include "scheduling/ScheduleColumnDateTableViewController.h"
#include "scheduling/ScheduleColumnTemplateTableViewController.h"
