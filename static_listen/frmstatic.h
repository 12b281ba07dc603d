#pragma once

#include "lanwindow.h"

class ListeningChannels;

// Static LAN with the DVR as client: sixteen channels listen and the DVRs connect to them.
class FrmStatic : public LanWindow {
    Q_OBJECT
  public:
    explicit FrmStatic(Environment& environment, QWidget* parent = nullptr);
};
