#pragma once

#include "lanwindow.h"

class ConnectingChannels;

// Static LAN with the DVR as server: sixteen channels connect to the DVRs.
class FrmStaticClient : public LanWindow {
    Q_OBJECT
  public:
    explicit FrmStaticClient(Environment& environment, QWidget* parent = nullptr);

    ConnectingChannels& connecting() const { return *m_connecting; }

  private:
    ConnectingChannels* m_connecting;
};
