#pragma once

#include <QDate>
#include <QString>

class CorvanQueries;

// The sample practice's appointments all move to today once the sample-data
// mode is logged in, so that the calendar shows a full day whenever the
// sample is opened. Only on the sample server itself (serverIP equal to
// DemoController::serverAddress()); on any other server nothing is touched.
// Each appointment is written through the guarded update; one that cannot
// be written is logged ("Could not update appointment ") and the rest go on.
// Answers how many appointments now lie on that day; -1 when the rows could
// not be read or the server is not the sample server.
int MoveDemoAppointmentsToDay(CorvanQueries &queries, const QString &serverIP, const QDate &day);
