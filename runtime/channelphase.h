#pragma once

#include <QString>

// Where a LAN channel stands. The row's enabled controls and its status follow from it alone.
enum class ChannelPhase {
    Unselected,  // closed, box unticked
    Selected,    // closed, ready to connect
    Waiting,     // listening for the DVR, or connecting to it
    Connected,   // connected, not sending
    Sending,     // connected and sending
    Stranded,    // closed after the DVR left, a new connection is wanted but could not start
    Registered,  // registered with the DVR, not yet listening (one-channel window)
};

// Status codes a window shows for its channels.
enum ChannelStatus : int {
    kNotConnected = 0,
    kWaiting = 1,
    kConnected = 2,
    kSending = 3,
    kRegistered = 4,
};

struct RowControls {
    bool check;    // the channel's tick box
    bool address;  // port (and address) boxes
    bool connect;
    bool disconnect;
    bool send;
    bool stopSend;
    int status;
};

constexpr RowControls controlsFor(ChannelPhase phase) {
    switch (phase) {
        //                                 check  address connect disconn send   stop   status
        case ChannelPhase::Unselected:
            return {true, false, false, false, false, false, kNotConnected};
        case ChannelPhase::Selected:
            return {true, true, true, false, false, false, kNotConnected};
        case ChannelPhase::Waiting:
            return {false, false, false, true, false, false, kWaiting};
        case ChannelPhase::Connected:
            return {false, false, false, true, true, false, kConnected};
        case ChannelPhase::Sending:
            return {false, false, false, true, false, true, kSending};
        case ChannelPhase::Stranded:
            return {false, false, false, true, false, false, kNotConnected};
        case ChannelPhase::Registered:
            return {false, false, true, false, false, false, kRegistered};
    }
    return {};
}
