#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class Environment;
class QRadioButton;
class QPushButton;

// The four ways of feeding text to a DVR, in the order Next tests them.
enum class Mode { ServStatic, ServDynamic, ClientStatic, RS232 };
constexpr int kModeCount = 4;

using ModeWindowFactory = std::function<std::unique_ptr<QWidget>()>;
using ModeWindowFactories = std::array<ModeWindowFactory, kModeCount>;

// The start window: the user picks a mode and Next opens that mode's window.
class FrmStart : public QWidget {
    Q_OBJECT
  public:
    FrmStart(Environment& environment, ModeWindowFactories factories, QWidget* parent = nullptr);
    ~FrmStart() override;

    // The mode flags; at most one is true.
    bool isServStatic() const { return m_mode == Mode::ServStatic; }
    bool isServDynamic() const { return m_mode == Mode::ServDynamic; }
    bool isClientStatic() const { return m_mode == Mode::ClientStatic; }
    bool isRS232() const { return m_mode == Mode::RS232; }

    // The mode window Next opened, if any.
    QWidget* modeWindow() const { return m_modeWindow.get(); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void choose(Mode mode);
    void next();

    Environment& m_environment;
    ModeWindowFactories m_factories;
    std::optional<Mode> m_mode;
    std::array<QRadioButton*, kModeCount> m_options{};
    std::unique_ptr<QWidget> m_modeWindow;
};
