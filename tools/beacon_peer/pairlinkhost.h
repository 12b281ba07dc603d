#pragma once

#include <QString>

// The registration values, written to the control as the dynamic LAN window writes them.
struct Registration {
    QString serverAddress;
    QString serverPort;
    QString macAddress;
    QString myPort;
    QString clientName;
};

// Loads libpairlink.so from modulePath, creates the control by class id, sets its properties,
// calls Register and gives back Result; an error text when any of that fails.
struct RegisterOutcome {
    QString error;
    int result = 0;
};
RegisterOutcome registerThroughPairlink(const QString& modulePath, const Registration& values);
