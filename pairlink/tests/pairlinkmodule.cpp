/*
 * Wraps one dlopen handle and looks up each exported entry by name at the moment it is called. The
 * control and page creators go through DllGetClassObject for a class factory, ask it for one
 * object and release the factory at once, so the caller holds only the new object. The value
 * helpers build a PairlinkValue of each type, and describe turns one into text.
 */
#include "pairlinkmodule.h"

#include <dlfcn.h>

#include "beaconrecording.h"

// RTLD_NOW resolves every symbol while loading, so an unresolved one fails here. RTLD_LOCAL keeps
// the module's symbols out of global lookup.
PairlinkModule::PairlinkModule(const char* path) : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
        // Read at once, since the next dl call would replace the message.
        error_ = QString::fromLocal8Bit(::dlerror());
    }
}

// dlsym gives null when the module does not export the name.
void* PairlinkModule::symbol(const char* name) const { return ::dlsym(handle_, name); }

PairlinkResult PairlinkModule::getClassObject(const PairlinkGuid& clsid, const PairlinkGuid& iid,
                                              void** factory) const {
    const auto entry = reinterpret_cast<PairlinkDllGetClassObjectFn>(symbol("DllGetClassObject"));
    return entry(&clsid, &iid, factory);
}

PairlinkResult PairlinkModule::canUnloadNow() const {
    return reinterpret_cast<PairlinkDllCanUnloadNowFn>(symbol("DllCanUnloadNow"))();
}

PairlinkResult PairlinkModule::registerServer() const {
    return reinterpret_cast<PairlinkDllRegisterServerFn>(symbol("DllRegisterServer"))();
}

PairlinkResult PairlinkModule::unregisterServer() const {
    return reinterpret_cast<PairlinkDllUnregisterServerFn>(symbol("DllUnregisterServer"))();
}

ControlPtr PairlinkModule::createControl() const {
    void* factoryObject = nullptr;
    if (getClassObject(PAIRLINK_CLSID_PAIRLINK, PAIRLINK_IID_CLASSFACTORY, &factoryObject) !=
        PAIRLINK_S_OK) {
        return nullptr;
    }
    auto* factory = static_cast<PairlinkClassFactory*>(factoryObject);
    void* control = nullptr;
    // A failed CreateInstance leaves control null and so yields an empty ControlPtr; unique_ptr
    // calls ControlRelease only for a non-null pointer.
    factory->vtbl->CreateInstance(factory, &PAIRLINK_IID_DPAIRLINK, &control);
    // The factory is released before returning; only the created object is handed to the caller.
    factory->vtbl->Release(factory);
    return ControlPtr(static_cast<PairlinkControl*>(control));
}

PagePtr PairlinkModule::createPropertyPage(const PairlinkGuid& clsid) const {
    void* factoryObject = nullptr;
    if (getClassObject(clsid, PAIRLINK_IID_CLASSFACTORY, &factoryObject) != PAIRLINK_S_OK) {
        return nullptr;
    }
    auto* factory = static_cast<PairlinkClassFactory*>(factoryObject);
    void* page = nullptr;
    factory->vtbl->CreateInstance(factory, &PAIRLINK_IID_PROPERTYPAGE, &page);
    factory->vtbl->Release(factory);
    return PagePtr(static_cast<PairlinkPropertyPage*>(page));
}

BeaconRecording* PairlinkModule::recording() const {
    const auto entry = reinterpret_cast<BeaconRecordingFn>(symbol("beaconRecording"));
    // Only the recording Beacon exports beaconRecording, so with any other Beacon this is null.
    return entry ? entry() : nullptr;
}

PairlinkValue textValue(const char* text) {
    // Value-initialised, so the union's bytes beyond the member set here are zero.
    PairlinkValue value{};
    value.type = PAIRLINK_VT_TEXT;
    value.u.text = text;
    return value;
}

PairlinkValue shortValue(int16_t number) {
    PairlinkValue value{};
    value.type = PAIRLINK_VT_I2;
    value.u.i2 = number;
    return value;
}

PairlinkValue longValue(int32_t number) {
    PairlinkValue value{};
    value.type = PAIRLINK_VT_I4;
    value.u.i4 = number;
    return value;
}

QString describe(const PairlinkValue& value) {
    switch (value.type) {
        case PAIRLINK_VT_I2:
            return QStringLiteral("i2 %1").arg(value.u.i2);
        case PAIRLINK_VT_I4:
            return QStringLiteral("i4 %1").arg(value.u.i4);
        case PAIRLINK_VT_TEXT:
            // The text is read as Latin-1, one character per byte.
            return QStringLiteral("text %1").arg(QString::fromLatin1(value.u.text));
        default:
            // Any other type is shown by its number, such as the EMPTY that a failed read in the
            // tests produces.
            return QStringLiteral("type %1").arg(value.type);
    }
}
