// The module's four entries, the only symbols it exports.

#include <dlfcn.h>

#include <QFileInfo>

#include "classfactory.h"
#include "guids.h"
#include "moduleusage.h"
#include "pairlink.h"
#include "selfregistration.h"

namespace {

// Finds the file this module was loaded from by asking dladdr which object holds
// DllRegisterServer; gives an empty string when the lookup fails.
QString modulePath() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || !info.dli_fname) {
        return {};
    }
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

SelfRegistration selfRegistration() {
    return SelfRegistration(SelfRegistration::defaultRegistryFileName(), modulePath());
}

}  // namespace

// iid must be the factory interface. On any failure *factory stays null, and a known class yields
// a new factory with one reference that the caller must Release.
extern "C" PairlinkResult DllGetClassObject(const PairlinkGuid* clsid, const PairlinkGuid* iid,
                                            void** factory) {
    if (!clsid || !iid || !factory) {
        return PAIRLINK_E_POINTER;
    }
    *factory = nullptr;
    if (!sameGuid(*iid, PAIRLINK_IID_CLASSFACTORY)) {
        return PAIRLINK_E_NOINTERFACE;
    }
    *factory = ClassFactory::create(*clsid);
    return *factory ? PAIRLINK_S_OK : PAIRLINK_CLASS_E_CLASSNOTAVAILABLE;
}

// Factories hold a ModuleUsage too, so a live factory also keeps this answer at PAIRLINK_S_FALSE.
extern "C" PairlinkResult DllCanUnloadNow(void) {
    return ModuleUsage::inUse() ? PAIRLINK_S_FALSE : PAIRLINK_S_OK;
}

// Each call builds a fresh SelfRegistration for the per-user registry file and this module's path.
extern "C" PairlinkResult DllRegisterServer(void) { return selfRegistration().registerServer(); }

extern "C" PairlinkResult DllUnregisterServer(void) {
    return selfRegistration().unregisterServer();
}
