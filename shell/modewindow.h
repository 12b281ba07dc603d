#pragma once

#include <QWidget>

class Environment;

// A window the start window opens for one mode. Closing it runs the window's own closing
// step and then ends the program; the start window never comes back.
class ModeWindow : public QWidget {
    Q_OBJECT
  public:
    ModeWindow(Environment& environment, const QString& caption, QWidget* parent = nullptr);

  protected:
    Environment& environment() const { return m_environment; }
    virtual void closingStep() {}
    void closeEvent(QCloseEvent* event) override;

  private:
    Environment& m_environment;
};
