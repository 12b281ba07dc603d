#pragma once

#include <QString>
#include <chrono>
#include <vector>

#include "lanchannels.h"

class QTimer;

// Sixteen channels that each connect to a DVR's address and port and send to it once the
// connection is up. A connection the DVR ends is made again at once; one that fails is tried
// again a second later. Toggling drops and re-makes the connections of chosen channels on a
// fixed period.
class ConnectingChannels : public LanChannels {
    Q_OBJECT
  public:
    static constexpr int kChannelCount = 16;
    static inline const QString kDefaultAddress = QStringLiteral("10.11.110.100");
    static constexpr std::chrono::milliseconds kRetryDelay{1000};
    static constexpr std::chrono::milliseconds kTogglePeriod{5000};
    static constexpr int kToggleSendInterval = 500;

    explicit ConnectingChannels(Environment& environment, QObject* parent = nullptr);

    void connectChannel(int channel) override;
    void disconnectChannel(int channel) override;

    // The common DVR address: every channel's own address box takes it.
    void setCommonAddress(const QString& address);
    const QString& commonAddress() const { return m_commonAddress; }

    bool isConnOn(int channel) const { return at(channel).connOn; }
    bool isToggleOn(int channel) const { return at(channel).toggleOn; }
    // Start or stop toggling on every ticked channel.
    void toggleConn();
    void unToggleConn();
    // Tests shorten the period; the program keeps kTogglePeriod.
    void setTogglePeriod(std::chrono::milliseconds period) { m_togglePeriod = period; }

  protected:
    void reconnectAfterError(int channel) override;

  private:
    struct Connection {
        bool connOn = false;
        bool toggleOn = false;
        QTimer* toggleTimer = nullptr;
        QTimer* retryTimer = nullptr;
    };
    Connection& at(int channel) { return m_connections[static_cast<std::size_t>(channel - 1)]; }
    const Connection& at(int channel) const {
        return m_connections[static_cast<std::size_t>(channel - 1)];
    }
    QString addressProblem(int channel) const;
    void toggleStep(int channel);

    QString m_commonAddress = kDefaultAddress;
    std::vector<Connection> m_connections;
    std::chrono::milliseconds m_togglePeriod = kTogglePeriod;
};
