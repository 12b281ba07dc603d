#pragma once

#include <QDateTime>
#include <QList>
#include <QTemporaryDir>

#include "environment.h"

// The program's environment with the parts that would block or reach outside replaced:
// message boxes are recorded and answered OK at once, the clock is set by the test, the
// program's folder is a fresh temporary folder and ending the program is recorded.
class TestEnvironment : public Environment {
  public:
    TestEnvironment() : clock(QDate(2010, 3, 5), QTime(14, 7, 9)) {}

    QDateTime now() const override { return clock; }
    QString programFolder() const override {
        return folderOverride.isEmpty() ? folder.path() : folderOverride;
    }
    QMap<int, QString> serialDevices() const override { return devices; }
    void endProgram() override { ++endCount; }

    QList<MessageRequest> messages;
    QDateTime clock;
    QTemporaryDir folder;
    QString folderOverride;
    QMap<int, QString> devices;
    int endCount = 0;

  protected:
    void showMessage(QWidget*, const MessageRequest& request) override { messages.append(request); }
};
