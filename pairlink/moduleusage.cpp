/*
 * Keeps two process-wide counts, one moved by each ModuleUsage's life and one by LockServer; inUse
 * is true while either count is positive.
 */
#include "moduleusage.h"

#include <atomic>

namespace {

std::atomic<int> liveObjects{0};
std::atomic<int> locks{0};

}  // namespace

ModuleUsage::ModuleUsage() { ++liveObjects; }

ModuleUsage::~ModuleUsage() { --liveObjects; }

void ModuleUsage::lock(bool locked) {
    if (locked) {
        ++locks;
    } else {
        // An unlock with no lock held does nothing: the loop decrements only a positive count and
        // retries when another thread changed it first.
        int held = locks.load();
        while (held > 0 && !locks.compare_exchange_weak(held, held - 1)) {
        }
    }
}

bool ModuleUsage::inUse() { return liveObjects.load() > 0 || locks.load() > 0; }
