#pragma once

#include <QPointer>
#include <atomic>

#include "moduleusage.h"
#include "pairlink.h"

class PairlinkPropPage;

// The property page as a host sees it: builds the page widget into the host's frame on Activate.
class PropertyPageObject : public PairlinkPropertyPage {
  public:
    static PairlinkPropertyPage* create();

  private:
    PropertyPageObject();
    ~PropertyPageObject();

    static PropertyPageObject* self(PairlinkPropertyPage* page);
    static uint32_t addRef(PairlinkPropertyPage* page);
    static uint32_t release(PairlinkPropertyPage* page);
    static PairlinkResult activate(PairlinkPropertyPage* page, void* parent, void** widget);
    static PairlinkResult deactivate(PairlinkPropertyPage* page);

    static const PairlinkPropertyPageVtbl kVtbl;

    ModuleUsage usage_;
    std::atomic<uint32_t> references_{1};
    // The host's frame may delete the widget with itself before we do.
    QPointer<PairlinkPropPage> widget_;
};
