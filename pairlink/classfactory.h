#pragma once

#include <atomic>

#include "moduleusage.h"
#include "pairlink.h"

// Makes the objects of one class of the module: the control or its property page.
class ClassFactory : public PairlinkClassFactory {
  public:
    enum class Product { Control, PropertyPage };

    // Null when the module has no class with that id.
    static PairlinkClassFactory* create(const PairlinkGuid& clsid);

  private:
    explicit ClassFactory(Product product);
    ~ClassFactory() = default;

    static ClassFactory* self(PairlinkClassFactory* factory);
    static uint32_t addRef(PairlinkClassFactory* factory);
    static uint32_t release(PairlinkClassFactory* factory);
    static PairlinkResult createInstance(PairlinkClassFactory* factory, const PairlinkGuid* iid,
                                         void** object);
    static PairlinkResult lockServer(PairlinkClassFactory* factory, int32_t lock);

    static const PairlinkClassFactoryVtbl kVtbl;

    ModuleUsage usage_;
    std::atomic<uint32_t> references_{1};
    const Product product_;
};
