/*
 * Gives C callers a session counter and a blocking registration call. A process-wide atomic count
 * of open sessions is raised by Beacon_Init and lowered by Beacon_Exit, and it never goes below
 * zero. Beacon_Register first checks that count, then checks its arguments. It form-encodes the
 * six registration texts and sends them with HttpClient as one POST to /register. The client's
 * result code is returned unchanged.
 */
#include "beacon.h"

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "formbody.h"
#include "httpclient.h"

namespace {

constexpr std::chrono::milliseconds kConnectLimit{3000};
constexpr std::chrono::milliseconds kExchangeLimit{5000};
constexpr char kRegistrationPath[] = "/register";

// Shared by every thread; Beacon_Register only goes ahead while this is above zero.
std::atomic<int32_t> openSessions{0};

bool isPort(int32_t value) { return value >= 1 && value <= 65535; }

// The address goes into the request's Host line, so it must be one word of printable text.
bool isServerAddress(std::string_view address) {
    if (address.empty()) {
        return false;
    }
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        // Space, control bytes and DEL are rejected, while bytes from 0x80 up pass.
        if (c <= ' ' || c == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int32_t Beacon_Init(void) { return ++openSessions; }

extern "C" int32_t Beacon_Exit(void) {
    int32_t open = openSessions.load();
    // A failed exchange reloads open with the current count and retries; if open is 0, the loop is
    // skipped, so Exit on a count of 0 leaves it at 0 and returns 0.
    while (open > 0 && !openSessions.compare_exchange_weak(open, open - 1)) {
    }
    return open > 0 ? open - 1 : 0;
}

extern "C" int32_t Beacon_Register(const char* serverAddress, int32_t serverPort,
                                   const char* ipAddress, int32_t ownPort, const char* macAddress,
                                   const char* userName, const char* password,
                                   const char* clientName) {
    if (openSessions.load() <= 0) {
        return BEACON_E_NOT_STARTED;
    }
    // Nothing touches the network until every text is non-null and both ports lie in 1..65535;
    // empty texts other than the server address are accepted.
    if (!serverAddress || !ipAddress || !macAddress || !userName || !password || !clientName ||
        !isServerAddress(serverAddress) || !isPort(serverPort) || !isPort(ownPort)) {
        return BEACON_E_ARGUMENTS;
    }

    FormBody form;
    form.add("ip", ipAddress);
    form.add("port", std::to_string(ownPort));
    form.add("mac", macAddress);
    form.add("user", userName);
    form.add("password", password);
    form.add("client", clientName);

    // The connection must be up within 3000 ms, and the status line must arrive within 5000 ms of
    // the start of post.
    const HttpClient client(kConnectLimit, kExchangeLimit);
    return client.post(serverAddress, serverPort, kRegistrationPath, form.text());
}
