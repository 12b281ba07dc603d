#pragma once

#include <QString>
#include <memory>

#include "pairlink.h"

struct BeaconRecording;

struct ControlRelease {
    void operator()(PairlinkControl* control) const { control->vtbl->Release(control); }
};
using ControlPtr = std::unique_ptr<PairlinkControl, ControlRelease>;

struct PageRelease {
    void operator()(PairlinkPropertyPage* page) const { page->vtbl->Release(page); }
};
using PagePtr = std::unique_ptr<PairlinkPropertyPage, PageRelease>;

// The module loaded with dlopen, reached only through its exported entries, as a host reaches
// it. It stays loaded for the rest of the process: Qt keeps pointers into it once its widgets
// have been used.
class PairlinkModule {
  public:
    explicit PairlinkModule(const char* path);
    PairlinkModule(const PairlinkModule&) = delete;
    PairlinkModule& operator=(const PairlinkModule&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    QString error() const { return error_; }

    PairlinkResult getClassObject(const PairlinkGuid& clsid, const PairlinkGuid& iid,
                                  void** factory) const;
    PairlinkResult canUnloadNow() const;
    PairlinkResult registerServer() const;
    PairlinkResult unregisterServer() const;

    // Null when the class factory fails.
    ControlPtr createControl() const;
    // A property page made by the class factory of `clsid`; null when that fails.
    PagePtr createPropertyPage(const PairlinkGuid& clsid) const;
    // Null unless the module was loaded beside the recording Beacon.
    BeaconRecording* recording() const;

  private:
    void* symbol(const char* name) const;

    void* handle_ = nullptr;
    QString error_;
};

PairlinkValue textValue(const char* text);
PairlinkValue shortValue(int16_t number);
PairlinkValue longValue(int32_t number);
// "i2 80", "text 2001": what a value holds, for comparisons in tests.
QString describe(const PairlinkValue& value);
