#pragma once

#include <QDateTime>
#include <QMap>
#include <QMessageBox>
#include <QString>

class QWidget;

inline const QString kProgramTitle = QStringLiteral("Tillcast 2.5");

struct MessageRequest {
    QString prompt;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// What the program takes from the machine it runs on: the message box, the clock, its own
// folder, the serial devices and the way the program ends. The running program uses the real
// ones; tests replace them where the real thing would block or cannot run here.
class Environment {
  public:
    virtual ~Environment() = default;

    // A modal warning box with one OK button; an empty caption shows the program's title.
    void warn(QWidget* parent, const QString& prompt, const QString& caption = {});

    virtual QDateTime now() const;
    virtual QString programFolder() const;
    // Serial port number (1..16) to device path.
    virtual QMap<int, QString> serialDevices() const;
    // Ends the program at once: no window's closing step runs.
    virtual void endProgram();

  protected:
    virtual void showMessage(QWidget* parent, const MessageRequest& request);
};
