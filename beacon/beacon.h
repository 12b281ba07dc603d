/* Beacon: registers a machine with a DVR's registration server.
 *
 * One registration is one HTTP/1.0 POST to the server (see README.md in this folder).
 * Beacon_Register blocks the calling thread for at most 5 seconds.
 */
#ifndef BEACON_H
#define BEACON_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(BEACON_BUILDING)
#define BEACON_API __attribute__((visibility("default")))
#else
#define BEACON_API
#endif

/* Results of Beacon_Register. */
#define BEACON_OK 0
/* A NULL text, an empty server address or a port outside 1..65535; nothing was sent. */
#define BEACON_E_ARGUMENTS (-1)
/* Beacon_Register without a Beacon_Init that has not been matched by Beacon_Exit. */
#define BEACON_E_NOT_STARTED (-2)
/* The server address does not resolve to an IPv4 or IPv6 address. */
#define BEACON_E_UNRESOLVED (-3)
/* Nothing listens at the server's port (the connection was refused). */
#define BEACON_E_REFUSED (-4)
/* No connection within 3 seconds, or no complete answer within 5 seconds of the call. */
#define BEACON_E_TIMEOUT (-5)
/* The server answered with a status other than 2xx. */
#define BEACON_E_REJECTED (-6)
/* The server closed the connection before a status line, or sent something else. */
#define BEACON_E_MALFORMED (-7)
/* Any other network failure (unreachable network, reset connection). */
#define BEACON_E_NETWORK (-8)

/* Opens a session; returns the number of open sessions. Sessions nest. */
BEACON_API int32_t Beacon_Init(void);

/* Registers clientName with the server at serverAddress:serverPort.
 * serverAddress is a host name or a numeric IPv4/IPv6 address. ipAddress may be empty; ownPort
 * is the port on which the registering machine listens for the DVR. Texts are 8-bit and
 * NUL-terminated. Returns BEACON_OK when the server accepted the registration, otherwise one
 * of the BEACON_E_ codes above. */
BEACON_API int32_t Beacon_Register(const char* serverAddress, int32_t serverPort,
                                   const char* ipAddress, int32_t ownPort, const char* macAddress,
                                   const char* userName, const char* password,
                                   const char* clientName);

/* Closes a session; returns the number of sessions still open (never below 0). */
BEACON_API int32_t Beacon_Exit(void);

#ifdef __cplusplus
}
#endif

#endif
