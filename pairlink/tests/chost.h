/* A host written in C against pairlink.h alone. */
#ifndef CHOST_H
#define CHOST_H

#include "pairlink.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct CHostOutcome {
    /* NULL when every step went as the host expected, otherwise the step that did not. */
    const char* failedStep;
    PairlinkResult failedWith;
    /* Result read after Register. */
    int16_t result;
} CHostOutcome;

/* Loads the module, creates the control by class id, writes every property as a text (as the
 * dynamic LAN window does), reads each back, calls Register, reads Result and releases it all. */
CHostOutcome runCHost(const char* modulePath);

#ifdef __cplusplus
}
#endif

#endif
