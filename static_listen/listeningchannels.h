#pragma once

#include "lanchannels.h"

// Sixteen channels that each listen on their own port for a DVR and send to it once it
// connects; when it leaves, or the endpoint fails, the channel listens again at once.
class ListeningChannels : public LanChannels {
    Q_OBJECT
  public:
    static constexpr int kChannelCount = 16;

    explicit ListeningChannels(Environment& environment, QObject* parent = nullptr);

    void connectChannel(int channel) override;
    void disconnectChannel(int channel) override;

  private:
    void acceptRequest(int channel, long requestId);
};
