#pragma once

#include <QStringList>
#include <vector>

#include "modewindow.h"

class ChannelRowWidget;
class LanChannels;
class QBoxLayout;

// How a sixteen-channel LAN window looks where the modes differ.
struct LanWindowDesign {
    QString name;  // the window's design name, e.g. "frmStatic"
    QString caption;
    QString title;               // the red title label, e.g. "DVR=Client"
    bool withAddress = false;    // a DVR address column
    QStringList statusCaptions;  // by status code
};

// The window of a multi-channel LAN mode: the channel rows, the All buttons, the log pane and
// the user text, all showing one LanChannels and passing the user's actions to it.
class LanWindow : public ModeWindow {
    Q_OBJECT
  public:
    LanWindow(Environment& environment, LanWindowDesign design, LanChannels* channels,
              QWidget* parent = nullptr);

    LanChannels& channels() const { return *m_channels; }

  protected:
    // Where a mode puts its own window controls, above the channel rows.
    QBoxLayout* topBar() const { return m_topBar; }
    void closingStep() override;

  private:
    void buildChannels(QBoxLayout* layout);
    void buildLogAndText(QBoxLayout* layout);
    void showRow(int channel);

    LanWindowDesign m_design;
    LanChannels* m_channels;
    QBoxLayout* m_topBar = nullptr;
    std::vector<ChannelRowWidget*> m_rows;
};
