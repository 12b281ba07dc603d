#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "channelphase.h"
#include "sendchannel.h"

class ActivityLog;
class Environment;
class SocketEndpoint;
class UserText;

// What a LAN window's channels show beside their state.
struct ChannelRow {
    ChannelPhase phase = ChannelPhase::Unselected;
    bool ticked = false;
    QString port;
    QString address;
    bool intervalEnabled = false;
    bool intervalVisible = true;
    int interval = 50;  // the interval scroll bar's value
    QString speedText;
    QString sentText;
    QString disconnectCaption;
};

// How one LAN window differs from the others.
struct LanTraits {
    QString logFilePrefix;
    // The channel field of a log line.
    std::function<QString(int channel)> logChannelField = [](int channel) {
        return QStringLiteral("POS #") + QString::number(channel) + QStringLiteral(": ");
    };
    // The counting line of a channel for a sequence number, without CR LF.
    std::function<QString(int channel, int seqNo)> countingLine;
    bool resetSeqNoOnStart = true;
    // Whether Stop Send logs "Stop Transmiting" also when nothing was being sent.
    bool alwaysLogStop = false;
};

// The channels of a LAN window without their widgets: the endpoints, text queues, send pacing
// and the log, with the operations the window's buttons, the endpoint events and the timers
// run. A mode supplies how its channels connect and disconnect.
class LanChannels : public QObject {
    Q_OBJECT
  public:
    static inline const QString kDisconnectCaption = QStringLiteral("Disconnect");
    static inline const QString kStopConnectingCaption = QStringLiteral("Stop Connecting");
    static constexpr int kConnectInterval = 1000;

    LanChannels(Environment& environment, int channelCount, LanTraits traits,
                QObject* parent = nullptr);
    ~LanChannels() override;

    int count() const { return static_cast<int>(m_channels.size()); }
    // Channels are numbered from 1.
    const ChannelRow& row(int channel) const { return at(channel).row; }
    RowControls controls(int channel) const { return controlsFor(row(channel).phase); }
    SocketEndpoint& endpoint(int channel) const { return *at(channel).endpoint; }
    const SendChannel& sender(int channel) const { return *at(channel).sender; }
    ActivityLog& log() const { return *m_log; }
    UserText& userText() const { return *m_userText; }
    Environment& environment() const { return m_environment; }

    // The channel's tick box was clicked.
    void setTicked(int channel, bool ticked);
    // "Enable All": every channel whose box is enabled follows.
    void setAllTicked(bool ticked);
    void setPortText(int channel, const QString& text);
    void setAddressText(int channel, const QString& text);

    virtual void connectChannel(int channel) = 0;
    virtual void disconnectChannel(int channel) = 0;
    void connectAll();
    void disconnectAll();

    void startSend(int channel);
    void stopSend(int channel);
    void sendAll();
    void stopSendAll();
    // The interval scroll bar moved (or the program moved it).
    void setInterval(int channel, int milliseconds);

    void AddLog(int channel, const QString& message);
    // The window closes: the log is flushed.
    void closing();

  signals:
    void rowChanged(int channel);

  protected:
    ChannelRow& rowOf(int channel) { return at(channel).row; }
    SendChannel& senderOf(int channel) { return *at(channel).sender; }
    void setPhase(int channel, ChannelPhase phase);
    void changed(int channel) { emit rowChanged(channel); }
    // The interval scroll bar is enabled and shows `milliseconds`.
    void enableInterval(int channel, int milliseconds);
    // The connection is up: the row shows it and sending starts.
    void peerConnected(int channel);
    // Sending stops, `message` is logged and the endpoint closes; a new connection is wanted.
    void dropConnection(int channel, const QString& message);
    // The message for a port that is not a usable number; empty when it is fine.
    QString portProblem(int channel) const;
    // The log text of an endpoint error.
    static QString errorText(int number, const QString& description);

    virtual void reconnectAfterError(int channel) { connectChannel(channel); }

  private:
    struct Channel {
        ChannelRow row;
        SocketEndpoint* endpoint = nullptr;
        SendChannel* sender = nullptr;
    };
    Channel& at(int channel) { return m_channels[static_cast<std::size_t>(channel - 1)]; }
    const Channel& at(int channel) const {
        return m_channels[static_cast<std::size_t>(channel - 1)];
    }

    void onLineDue(int channel, const QString& text);
    void transmitError(int channel);

    Environment& m_environment;
    LanTraits m_traits;
    UserText* m_userText;
    ActivityLog* m_log;
    std::vector<Channel> m_channels;
};
