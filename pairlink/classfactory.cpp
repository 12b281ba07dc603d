/*
 * Implements the class factory that DllGetClassObject hands to a host. create maps a class id to a
 * factory fixed to one product, or to null, and the function table kVtbl routes each C call back
 * to the ClassFactory through self. A factory starts with one reference, owned by the caller, and
 * the release that brings the count to zero deletes it. CreateInstance checks the asked interface
 * id against the product, and LockServer only moves the module-wide lock count.
 */
#include "classfactory.h"

#include "controlobject.h"
#include "guids.h"
#include "propertypageobject.h"

const PairlinkClassFactoryVtbl ClassFactory::kVtbl = {
    &ClassFactory::addRef,
    &ClassFactory::release,
    &ClassFactory::createInstance,
    &ClassFactory::lockServer,
};

ClassFactory::ClassFactory(Product product) : PairlinkClassFactory{&kVtbl}, product_(product) {}

PairlinkClassFactory* ClassFactory::create(const PairlinkGuid& clsid) {
    if (sameGuid(clsid, PAIRLINK_CLSID_PAIRLINK)) {
        return new ClassFactory(Product::Control);
    }
    if (sameGuid(clsid, PAIRLINK_CLSID_PAIRLINKPROPPAGE)) {
        return new ClassFactory(Product::PropertyPage);
    }
    return nullptr;
}

ClassFactory* ClassFactory::self(PairlinkClassFactory* factory) {
    // The cast holds because create makes every PairlinkClassFactory this module hands out as a
    // ClassFactory.
    return static_cast<ClassFactory*>(factory);
}

uint32_t ClassFactory::addRef(PairlinkClassFactory* factory) {
    return ++self(factory)->references_;
}

uint32_t ClassFactory::release(PairlinkClassFactory* factory) {
    const uint32_t left = --self(factory)->references_;
    if (left == 0) {
        delete self(factory);
    }
    return left;
}

PairlinkResult ClassFactory::createInstance(PairlinkClassFactory* factory, const PairlinkGuid* iid,
                                            void** object) {
    if (!iid || !object) {
        return PAIRLINK_E_POINTER;
    }
    *object = nullptr;
    // *object is already null here, so each PAIRLINK_E_NOINTERFACE return below leaves the host a
    // null pointer, as the header promises.
    switch (self(factory)->product_) {
        case Product::Control:
            if (!sameGuid(*iid, PAIRLINK_IID_DPAIRLINK)) {
                return PAIRLINK_E_NOINTERFACE;
            }
            *object = ControlObject::create();
            break;
        case Product::PropertyPage:
            if (!sameGuid(*iid, PAIRLINK_IID_PROPERTYPAGE)) {
                return PAIRLINK_E_NOINTERFACE;
            }
            *object = PropertyPageObject::create();
            break;
    }
    return PAIRLINK_S_OK;
}

PairlinkResult ClassFactory::lockServer(PairlinkClassFactory*, int32_t lock) {
    ModuleUsage::lock(lock != 0);
    return PAIRLINK_S_OK;
}
