#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// One HTTP/1.0 POST over a plain TCP connection, with every wait bounded: the connection must be
// up within connectLimit and the answer's status line must arrive within exchangeLimit of the
// start of post(), name lookup included.
class HttpClient {
  public:
    HttpClient(std::chrono::milliseconds connectLimit, std::chrono::milliseconds exchangeLimit);

    // Returns BEACON_OK for a 2xx answer, otherwise one of the BEACON_E_ codes.
    int32_t post(const std::string& host, int port, const std::string& path,
                 const std::string& body) const;

  private:
    std::chrono::milliseconds connectLimit_;
    std::chrono::milliseconds exchangeLimit_;
};
