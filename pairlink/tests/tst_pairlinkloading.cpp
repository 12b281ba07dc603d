#include <dlfcn.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Nothing in this process may load a Beacon before these tests: the loader would then take the
// one already loaded instead of looking beside the module.
class PairlinkLoadingTest : public QObject {
    Q_OBJECT

  private slots:
    void loadsOnlyWithBeaconBesideIt();
};

void PairlinkLoadingTest::loadsOnlyWithBeaconBesideIt() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString module = folder.filePath("libpairlink.so");
    QVERIFY(QFile::copy(PAIRLINK_MODULE_PATH, module));

    QVERIFY(!::dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL));
    const QString error = QString::fromLocal8Bit(::dlerror());
    QVERIFY2(error.contains("libbeacon.so"), qPrintable(error));

    QVERIFY(QFile::copy(BEACON_MODULE_PATH, folder.filePath("libbeacon.so")));
    void* handle = ::dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(handle, ::dlerror());
    for (const char* entry :
         {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"}) {
        QVERIFY2(::dlsym(handle, entry), entry);
    }
    ::dlclose(handle);
}

QTEST_GUILESS_MAIN(PairlinkLoadingTest)
#include "tst_pairlinkloading.moc"
