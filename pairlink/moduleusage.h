#pragma once

// What keeps the module in use: every live object holds a ModuleUsage, and a factory's
// LockServer adds locks. DllCanUnloadNow answers from these counts.
class ModuleUsage {
  public:
    ModuleUsage();
    ~ModuleUsage();
    ModuleUsage(const ModuleUsage&) = delete;
    ModuleUsage& operator=(const ModuleUsage&) = delete;

    static void lock(bool locked);
    static bool inUse();
};
