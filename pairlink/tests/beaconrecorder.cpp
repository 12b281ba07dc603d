// A Beacon that records its calls instead of registering anywhere.

#include "beacon.h"
#include "beaconrecording.h"

namespace {

// One recording for each loaded copy of this library; it keeps counting across every control until
// a test resets it.
BeaconRecording recording;

}  // namespace

extern "C" BEACON_API BeaconRecording* beaconRecording() { return &recording; }

// Returns the number of Beacon_Init calls so far, this one included.
extern "C" int32_t Beacon_Init(void) { return ++recording.initCalls; }

extern "C" int32_t Beacon_Exit(void) {
    ++recording.exitCalls;
    // Returns how many Beacon_Init calls are still unmatched, e.g. 2 inits and 1 exit give 1.
    return recording.initCalls - recording.exitCalls;
}

extern "C" int32_t Beacon_Register(const char* serverAddress, int32_t serverPort,
                                   const char* ipAddress, int32_t ownPort, const char* macAddress,
                                   const char* userName, const char* password,
                                   const char* clientName) {
    // Each C string is copied into the std::string fields, so the record outlives the caller's
    // buffers.
    recording.registrations.push_back({serverAddress, serverPort, ipAddress, ownPort, macAddress,
                                       userName, password, clientName});
    // Returns whatever the test put in answer, 0 after a reset.
    return recording.answer;
}
