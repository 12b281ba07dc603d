#pragma once

#include <QWidget>

struct ChannelRow;
struct RowControls;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// Widths of the columns of a channel row, shared with the headings above the rows.
struct ChannelColumns {
    static constexpr int kCheck = 76;
    static constexpr int kStatus = 96;
    static constexpr int kAddress = 104;
    static constexpr int kPort = 72;
    static constexpr int kConnect = 74;
    static constexpr int kDisconnect = 104;
    static constexpr int kSend = 80;
    static constexpr int kStopSend = 90;
    static constexpr int kSentText = 210;
    static constexpr int kInterval = 120;
    static constexpr int kSpeed = 116;
    static constexpr int kSpacing = 4;
    static constexpr int kHeight = 24;
};

// One channel's row of controls. It shows a ChannelRow and passes the user's actions on.
// Check boxes report every change of state, not just mouse clicks, so that keyboard and
// assistive technology toggles count too.
class ChannelRowWidget : public QWidget {
    Q_OBJECT
  public:
    ChannelRowWidget(int channel, bool withAddress, QWidget* parent = nullptr);

    void display(const ChannelRow& row, const RowControls& controls, const QString& statusCaption);

    // Label colours of a status: background, then text.
    static std::pair<QColor, QColor> statusColours(int status);

  signals:
    void tickChanged(bool ticked);
    void connectClicked();
    void disconnectClicked();
    void sendClicked();
    void stopSendClicked();
    void intervalMoved(int milliseconds);
    void portEdited(const QString& text);
    void addressEdited(const QString& text);

  private:
    int m_channel;
    int m_shownStatus = -1;
    QCheckBox* m_check;
    QLabel* m_status;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port;
    QPushButton* m_connect;
    QPushButton* m_disconnect;
    QPushButton* m_send;
    QPushButton* m_stopSend;
    QLineEdit* m_sent;
    QScrollBar* m_interval;
    QLineEdit* m_speed;
};
