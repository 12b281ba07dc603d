#pragma once

#include <QDialog>

// "About Pairlink Control": the module's icon, its name and version, a notice and OK.
class AboutDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AboutDialog(QWidget* parent = nullptr);
};
