/*
 * Builds the registry keys the module needs and writes them into a RegistryFile in two steps. Each
 * Step names the trees it owns and the keys to put there. replace loads the file, removes those
 * trees, appends the keys and saves, so registering twice replaces the keys instead of doubling
 * them, and unregistering passes the same trees with no keys. The type library step runs before
 * the class step, and a failure in either ends the call with that step's own result code. Class
 * ids, interface ids and the library id become key names through guidText.
 */
#include "selfregistration.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "guids.h"

namespace {

const QString kDefault = QStringLiteral("@");
const QString kTypeLibVersion = QStringLiteral("1.0");
// The locale of the type library's texts, US English, as the registry names it.
const QString kTypeLibLocale = QStringLiteral("409");
const QString kControlProgId = QStringLiteral("PAIRLINK.PairlinkCtrl.1");
const QString kPageProgId = QStringLiteral("PAIRLINK.PairlinkPropPage.1");
const QString kControlUserType = QStringLiteral("Pairlink Control");
const QString kPageName = QStringLiteral("Pairlink Property Page");
// OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
// OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE
constexpr int kMiscStatus = 0x20191;

// Joins with one backslash, e.g. under(under("TypeLib", libId), "1.0") gives
// "TypeLib\<libId>\1.0".
QString under(const QString& parent, const QString& child) { return parent + u'\\' + child; }

}  // namespace

SelfRegistration::SelfRegistration(QString registryFileName, QString modulePath)
    : registryFileName_(std::move(registryFileName)), modulePath_(std::move(modulePath)) {}

QString SelfRegistration::defaultRegistryFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tillcast/pairlink-registry.ini");
}

SelfRegistration::Step SelfRegistration::typeLibraryStep() const {
    const QString libId = guidText(PAIRLINK_LIBID_PAIRLINKLIB);
    // The tree removed is this one version key with everything below it, so keys for other
    // versions under the same library id stay.
    const QString library = under(under(QStringLiteral("TypeLib"), libId), kTypeLibVersion);
    const QString dispatch = under(QStringLiteral("Interface"), guidText(PAIRLINK_IID_DPAIRLINK));
    const QString events =
        under(QStringLiteral("Interface"), guidText(PAIRLINK_IID_DPAIRLINKEVENTS));
    // Shared by the TypeLib subkeys of both interfaces: each names the library id and the version
    // it belongs to.
    const QList<RegistryFile::Value> inLibrary = {{kDefault, libId},
                                                  {QStringLiteral("Version"), kTypeLibVersion}};
    return {
        {library, dispatch, events},
        {
            {library,
             {{kDefault, QStringLiteral("pairlink ActiveX Control module")},
              {QStringLiteral("Name"), QStringLiteral("PAIRLINKLib")},
              {QStringLiteral("HelpFile"), QStringLiteral("pairlink.hlp")}}},
            {under(under(library, kTypeLibLocale), QStringLiteral("linux")),
             {{kDefault, modulePath_}}},
            {under(library, QStringLiteral("HELPDIR")),
             {{kDefault, QFileInfo(modulePath_).absolutePath()}}},
            {dispatch,
             {{kDefault, QStringLiteral("_DPairlink")},
              {QStringLiteral("HelpString"),
               QStringLiteral("Dispatch interface for Pairlink Control")},
              {QStringLiteral("Hidden"), QStringLiteral("1")}}},
            {under(dispatch, QStringLiteral("TypeLib")), inLibrary},
            {events,
             {{kDefault, QStringLiteral("_DPairlinkEvents")},
              {QStringLiteral("HelpString"),
               QStringLiteral("Event interface for Pairlink Control")}}},
            {under(events, QStringLiteral("TypeLib")), inLibrary},
        },
    };
}

SelfRegistration::Step SelfRegistration::classStep() const {
    const QString control = under(QStringLiteral("CLSID"), guidText(PAIRLINK_CLSID_PAIRLINK));
    const QString page = under(QStringLiteral("CLSID"), guidText(PAIRLINK_CLSID_PAIRLINKPROPPAGE));
    // Used for the InprocServer32 key of both the control and the page: the module path plus the
    // threading model.
    const QList<RegistryFile::Value> server = {
        {kDefault, modulePath_}, {QStringLiteral("ThreadingModel"), QStringLiteral("Apartment")}};
    return {
        {control, kControlProgId, page, kPageProgId},
        {
            {control,
             {{kDefault, kControlUserType},
              {QStringLiteral("Name"), QStringLiteral("Pairlink")},
              {QStringLiteral("HelpString"), QStringLiteral("Pairlink Control")},
              {QStringLiteral("Creatable"), QStringLiteral("1")}}},
            {under(control, QStringLiteral("Control")), {}},
            {under(control, QStringLiteral("Insertable")), {}},
            {under(control, QStringLiteral("InprocServer32")), server},
            {under(control, QStringLiteral("ProgID")), {{kDefault, kControlProgId}}},
            {under(control, QStringLiteral("TypeLib")),
             {{kDefault, guidText(PAIRLINK_LIBID_PAIRLINKLIB)}}},
            {under(control, QStringLiteral("Version")), {{kDefault, kTypeLibVersion}}},
            {under(control, QStringLiteral("ToolboxBitmap32")),
             {{kDefault, modulePath_ + QStringLiteral(", 1")}}},
            {under(control, QStringLiteral("MiscStatus")), {{kDefault, QStringLiteral("0")}}},
            {under(under(control, QStringLiteral("MiscStatus")), QStringLiteral("1")),
             {{kDefault, QString::number(kMiscStatus)}}},
            {kControlProgId, {{kDefault, kControlUserType}}},
            {under(kControlProgId, QStringLiteral("CLSID")),
             {{kDefault, guidText(PAIRLINK_CLSID_PAIRLINK)}}},
            {under(kControlProgId, QStringLiteral("Insertable")), {}},
            {page, {{kDefault, kPageName}}},
            {under(page, QStringLiteral("InprocServer32")), server},
            {under(page, QStringLiteral("ProgID")), {{kDefault, kPageProgId}}},
            {kPageProgId, {{kDefault, kPageName}}},
            {under(kPageProgId, QStringLiteral("CLSID")),
             {{kDefault, guidText(PAIRLINK_CLSID_PAIRLINKPROPPAGE)}}},
        },
    };
}

// Each call loads and saves the file on its own, so when the class step fails after the type
// library step, the type library keys stay written.
bool SelfRegistration::replace(const QStringList& trees,
                               const QList<RegistryFile::Key>& keys) const {
    RegistryFile file(registryFileName_);
    // A file that cannot be read stops here before anything is saved, so its contents are not
    // overwritten.
    if (!file.load()) {
        return false;
    }
    for (const QString& tree : trees) {
        file.removeTree(tree);
    }
    for (const RegistryFile::Key& key : keys) {
        file.add(key);
    }
    return file.save();
}

PairlinkResult SelfRegistration::registerServer() const {
    // Each step is built only when it is reached, and a failed type library step keeps the class
    // step from running.
    if (const Step typeLibrary = typeLibraryStep(); !replace(typeLibrary.trees, typeLibrary.keys)) {
        return PAIRLINK_SELFREG_E_TYPELIB;
    }
    if (const Step classes = classStep(); !replace(classes.trees, classes.keys)) {
        return PAIRLINK_SELFREG_E_CLASS;
    }
    return PAIRLINK_S_OK;
}

PairlinkResult SelfRegistration::unregisterServer() const {
    // With no keys to add, a file left with no keys at all is deleted by RegistryFile::save.
    if (!replace(typeLibraryStep().trees, {})) {
        return PAIRLINK_SELFREG_E_TYPELIB;
    }
    if (!replace(classStep().trees, {})) {
        return PAIRLINK_SELFREG_E_CLASS;
    }
    return PAIRLINK_S_OK;
}
