#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the recording Beacon has been called with. A test reaches it through dlsym
// ("beaconRecording") on the module that loaded the recording Beacon.
struct BeaconRecording {
    struct Registration {
        std::string serverAddress;
        int32_t serverPort = 0;
        std::string ipAddress;
        int32_t ownPort = 0;
        std::string macAddress;
        std::string userName;
        std::string password;
        std::string clientName;
    };

    int initCalls = 0;
    int exitCalls = 0;
    std::vector<Registration> registrations;
    // What Beacon_Register returns.
    int32_t answer = 0;
};

using BeaconRecordingFn = BeaconRecording* (*)();
