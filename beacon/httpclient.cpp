/*
 * Sends one HTTP/1.0 POST and reduces the outcome to a BEACON_ code. post fixes one deadline at
 * its start and passes it through four steps: an asynchronous name lookup, a non-blocking connect
 * to each resolved address in turn, a send loop and a read of the answer's first line. Every wait
 * polls with the time that remains before that deadline. The connect step gets the earlier of the
 * connect limit and the overall deadline. FileDescriptor closes the socket on every return path.
 */
#include "httpclient.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "beacon.h"

namespace {

using Clock = std::chrono::steady_clock;

// If this many bytes arrive with no line end, the answer counts as malformed.
constexpr std::size_t kMaxStatusLine = 1024;

class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Swapping hands the old descriptor to other, so it is closed when other is destroyed.
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

int millisecondsLeft(Clock::time_point end) {
    // Rounding up keeps 0.3 ms left from becoming a zero timeout, which would make poll return at
    // once; once the deadline has passed, the result is clamped to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// True when fd is ready for events (or has failed) before end.
bool waitFor(int fd, short events, Clock::time_point end) {
    for (;;) {
        pollfd entry{fd, events, 0};
        // Error and hang-up conditions also make poll report the descriptor ready, so callers read
        // the real outcome from SO_ERROR or recv.
        const int ready = ::poll(&entry, 1, millisecondsLeft(end));
        if (ready > 0) {
            return true;
        }
        // An interrupted poll is retried with the time that is left, so signals do not shorten or
        // lengthen the wait.
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// The gaicb keeps pointers into host, service and hints, so all four live together in one heap
// block whose address does not change.
struct Lookup {
    std::string host;
    std::string service;
    addrinfo hints{};
    gaicb request{};
};

using Addresses = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

// The system resolver can take far longer than a registration may, so the lookup runs
// asynchronously and is abandoned at the deadline.
int32_t lookUp(const std::string& host, int port, Clock::time_point end, Addresses& addresses) {
    auto lookup = std::make_unique<Lookup>();
    lookup->host = host;
    lookup->service = std::to_string(port);
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV fits because the service is always the decimal port text.
    lookup->hints.ai_flags = AI_NUMERICSERV;
    lookup->request.ar_name = lookup->host.c_str();
    lookup->request.ar_service = lookup->service.c_str();
    lookup->request.ar_request = &lookup->hints;

    gaicb* requests[] = {&lookup->request};
    if (::getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) {
        return BEACON_E_UNRESOLVED;
    }
    for (;;) {
        const int state = ::gai_error(&lookup->request);
        if (state != EAI_INPROGRESS) {
            if (state != 0) {
                return BEACON_E_UNRESOLVED;
            }
            // The address list is owned by addresses from here on and is freed by freeaddrinfo.
            addresses.reset(lookup->request.ar_result);
            return BEACON_OK;
        }
        const int left = millisecondsLeft(end);
        if (left == 0) {
            break;
        }
        // For example, 2500 ms left gives a timespec of 2 s and 500000000 ns.
        const timespec wait{left / 1000, (left % 1000) * 1'000'000L};
        ::gai_suspend(requests, 1, &wait);
    }
    switch (::gai_cancel(&lookup->request)) {
        case EAI_NOTCANCELED:
            // The resolver still writes into the request when it finishes: it must outlive us.
            lookup.release();
            break;
        // The lookup finished just before the cancel, so any result it produced is freed here,
        // because nobody will use it.
        case EAI_ALLDONE:
            if (::gai_error(&lookup->request) == 0) {
                ::freeaddrinfo(lookup->request.ar_result);
            }
            break;
        default:
            break;
    }
    return BEACON_E_TIMEOUT;
}

int32_t connectToAny(const addrinfo* addresses, Clock::time_point end, FileDescriptor& connected) {
    int32_t failure = BEACON_E_NETWORK;
    // Addresses are tried in the resolver's order, and the deadline is shared by all of them.
    for (const addrinfo* address = addresses; address; address = address->ai_next) {
        FileDescriptor candidate(::socket(address->ai_family,
                                          address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                          address->ai_protocol));
        // An address whose socket cannot be created is skipped.
        if (!candidate.valid()) {
            continue;
        }
        int error =
            ::connect(candidate.get(), address->ai_addr, address->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            if (!waitFor(candidate.get(), POLLOUT, end)) {
                // A timeout ends the whole attempt; later addresses are not tried.
                return BEACON_E_TIMEOUT;
            }
            socklen_t size = sizeof error;
            // After POLLOUT, SO_ERROR holds the connect's real result, which is 0 on success.
            if (::getsockopt(candidate.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
                error = errno;
            }
        }
        if (error == 0) {
            connected = std::move(candidate);
            return BEACON_OK;
        }
        // Only the last failing address decides the code: a refusal there gives BEACON_E_REFUSED,
        // and anything else gives BEACON_E_NETWORK.
        failure = error == ECONNREFUSED ? BEACON_E_REFUSED : BEACON_E_NETWORK;
    }
    return failure;
}

int32_t sendAll(int fd, std::string_view data, Clock::time_point end) {
    while (!data.empty()) {
        // MSG_NOSIGNAL makes a closed peer show up as an error return instead of raising SIGPIPE.
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent >= 0) {
            // Partial sends shrink the view, so the next send picks up where this one stopped.
            data.remove_prefix(static_cast<std::size_t>(sent));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLOUT, end)) {
                return BEACON_E_TIMEOUT;
            }
        } else if (errno != EINTR) {
            return BEACON_E_NETWORK;
        }
    }
    return BEACON_OK;
}

// "HTTP/1.0 200 OK" gives 200; anything that is not an HTTP status line gives nothing.
std::optional<int> parseStatusLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    constexpr std::string_view kPrefix = "HTTP/";
    if (line.substr(0, kPrefix.size()) != kPrefix) {
        return std::nullopt;
    }
    line.remove_prefix(kPrefix.size());
    // After "HTTP/", the text must be digit '.' digit, a space and three digits, then the end or a
    // space; "HTTP/1.0 20 OK" fails because line[6] is a space.
    if (line.size() < 7 || !isDigit(line[0]) || line[1] != '.' || !isDigit(line[2]) ||
        line[3] != ' ' || !isDigit(line[4]) || !isDigit(line[5]) || !isDigit(line[6]) ||
        (line.size() > 7 && line[7] != ' ')) {
        return std::nullopt;
    }
    return (line[4] - '0') * 100 + (line[5] - '0') * 10 + (line[6] - '0');
}

int32_t readStatus(int fd, Clock::time_point end, int& status) {
    std::string received;
    for (;;) {
        const auto lineEnd = received.find('\n');
        if (lineEnd != std::string::npos) {
            received.resize(lineEnd);
            break;
        }
        // The check comes before each recv, so up to 511 bytes past the limit can be read before
        // the answer is rejected.
        if (received.size() > kMaxStatusLine) {
            return BEACON_E_MALFORMED;
        }
        char chunk[512];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            received.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0) {
            // When the peer closes, whatever has arrived is parsed; an empty answer gives
            // BEACON_E_MALFORMED.
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLIN, end)) {
                return BEACON_E_TIMEOUT;
            }
        } else if (errno != EINTR) {
            return BEACON_E_NETWORK;
        }
    }
    const auto parsed = parseStatusLine(received);
    if (!parsed) {
        return BEACON_E_MALFORMED;
    }
    status = *parsed;
    return BEACON_OK;
}

std::string hostHeader(const std::string& host, int port) {
    // Any colon marks an IPv6 literal, which needs brackets; for example, "::1" on port 8080 gives
    // "[::1]:8080", while port 80 is left out.
    const bool ipv6Literal = host.find(':') != std::string::npos;
    std::string header = ipv6Literal ? "[" + host + "]" : host;
    if (port != 80) {
        header += ':' + std::to_string(port);
    }
    return header;
}

}  // namespace

HttpClient::HttpClient(std::chrono::milliseconds connectLimit,
                       std::chrono::milliseconds exchangeLimit)
    : connectLimit_(connectLimit), exchangeLimit_(exchangeLimit) {}

int32_t HttpClient::post(const std::string& host, int port, const std::string& path,
                         const std::string& body) const {
    const auto start = Clock::now();
    // Lookup time counts against both limits; with 3000/5000 ms, a 1 s lookup leaves 2 s to
    // connect.
    const auto end = start + exchangeLimit_;

    Addresses addresses(nullptr, &freeaddrinfo);
    if (const int32_t found = lookUp(host, port, end, addresses); found != BEACON_OK) {
        return found;
    }
    FileDescriptor connection;
    if (const int32_t connected =
            connectToAny(addresses.get(), std::min(start + connectLimit_, end), connection);
        connected != BEACON_OK) {
        return connected;
    }

    const std::string request = "POST " + path + " HTTP/1.0\r\nHost: " + hostHeader(host, port) +
                                "\r\nUser-Agent: Beacon/1.0"
                                "\r\nContent-Type: application/x-www-form-urlencoded"
                                "\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    if (const int32_t sent = sendAll(connection.get(), request, end); sent != BEACON_OK) {
        return sent;
    }
    int status = 0;
    // Only the status line is read; headers and body that follow are left unread when the
    // connection closes.
    if (const int32_t answered = readStatus(connection.get(), end, status); answered != BEACON_OK) {
        return answered;
    }
    return status >= 200 && status <= 299 ? BEACON_OK : BEACON_E_REJECTED;
}
