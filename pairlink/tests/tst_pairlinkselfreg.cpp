/*
 * Checks the module's self-registration against an INI-style registry file kept under the user's
 * data folder. Before each test, init points HOME and XDG_DATA_HOME into a fresh temporary folder,
 * and cleanup deletes that folder, so no registry contents carry over from one test to the next.
 * readRegistry parses the file into sections in file order, findKey picks one section by path, and
 * braced turns GUIDs into the upper-case braced text used in key paths. The tests call
 * registerServer and unregisterServer, then compare the return codes and the file contents.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "pairlinkmodule.h"

namespace {

// One bracketed section of the registry file: path is the text between the brackets, and values
// maps each entry name (for example "@") to its text.
struct Key {
    QString path;
    QMap<QString, QString> values;
};

// The registry file as a list of keys in file order.
QList<Key> readRegistry(const QString& fileName) {
    // A missing or unopenable file gives an empty list, so findKey then returns an empty Key and
    // any value lookup gives an empty string.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QList<Key> keys;
    // A trailing newline leaves a last empty piece, which matches neither branch and is dropped. A
    // section line loses its first and last character, so "[CLSID\{X}]" becomes "CLSID\{X}".
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(u'[')) {
            keys.append({line.mid(1, line.size() - 2), {}});
        } else if (line.contains(u'=') && !keys.isEmpty()) {
            // The name is the text before the first '=' and the value is everything after it, so
            // "@=a=b" stores "a=b" under "@". A repeated name overwrites the earlier one, and
            // entry lines that come before any section are ignored.
            keys.last().values.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
    }
    return keys;
}

// Builds a QUuid from the GUID fields, then upper-cases its braced text so it matches the key
// paths the module writes.
QString braced(const PairlinkGuid& guid) {
    return QUuid(guid.data1, guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2],
                 guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7])
        .toString(QUuid::WithBraces)
        .toUpper();
}

// An entry the module does not own, used to check that registering and unregistering leave other
// keys untouched.
const QString kForeign = QStringLiteral(
    "[CLSID\\{00000000-1111-2222-3333-444444444444}]\n"
    "@=Someone Else's Control\n");

}  // namespace

class PairlinkSelfRegistrationTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesRegistrationData_data();
    void writesRegistrationData();
    void typeLibraryBeforeClasses();
    void registeringAgainReplaces();
    void unregisterKeepsOtherEntries();
    void unregisterDeletesFileLeftEmpty();
    void withoutXdgDataHomeUsesHome();
    void unusableRegistryFailsAtTypeLibrary_data();
    void unusableRegistryFailsAtTypeLibrary();

  private:
    // Sits under the XDG_DATA_HOME that init sets to the temporary folder's "data" subfolder.
    QString registryFile() const { return home_->path() + "/data/tillcast/pairlink-registry.ini"; }
    Key findKey(const QString& path) const;

    // Loaded once, when the test object is built. initTestCase stops the run if loading failed.
    PairlinkModule module_{PAIRLINK_MODULE_PATH};
    // Held by pointer so that init can make a new folder for each test and cleanup's reset can
    // delete it.
    std::unique_ptr<QTemporaryDir> home_;
};

void PairlinkSelfRegistrationTest::initTestCase() {
    QVERIFY2(module_.isLoaded(), qPrintable(module_.error()));
}

void PairlinkSelfRegistrationTest::init() {
    home_ = std::make_unique<QTemporaryDir>();
    QVERIFY(home_->isValid());
    // Both variables are set per test so each registration writes into that test's own folder.
    qputenv("HOME", QFile::encodeName(home_->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_->path() + "/data"));
}

void PairlinkSelfRegistrationTest::cleanup() { home_.reset(); }

// Returns the first section whose path matches, or an empty Key when none does. A missing key then
// shows up as an empty value in QCOMPARE rather than as a crash.
Key PairlinkSelfRegistrationTest::findKey(const QString& path) const {
    for (const Key& key : readRegistry(registryFile())) {
        if (key.path == path) {
            return key;
        }
    }
    return {};
}

void PairlinkSelfRegistrationTest::writesRegistrationData_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    // Each expected key path is built from the same GUID constants the module uses. The type
    // library is looked up under its version "1.0".
    const QString library = "TypeLib\\" + braced(PAIRLINK_LIBID_PAIRLINKLIB) + "\\1.0";
    const QString dispatch = "Interface\\" + braced(PAIRLINK_IID_DPAIRLINK);
    const QString events = "Interface\\" + braced(PAIRLINK_IID_DPAIRLINKEVENTS);
    const QString control = "CLSID\\" + braced(PAIRLINK_CLSID_PAIRLINK);
    const QString page = "CLSID\\" + braced(PAIRLINK_CLSID_PAIRLINKPROPPAGE);
    const QString module = QFileInfo(PAIRLINK_MODULE_PATH).absoluteFilePath();
    const QString libId = braced(PAIRLINK_LIBID_PAIRLINKLIB);

    QTest::newRow("library help string") << library << "@"
                                         << "pairlink ActiveX Control module";
    QTest::newRow("library name") << library << "Name"
                                  << "PAIRLINKLib";
    QTest::newRow("library help file") << library << "HelpFile"
                                       << "pairlink.hlp";
    // The module path is expected under the "409" subkey with a "linux" platform subkey.
    QTest::newRow("library module, US English") << library + "\\409\\linux"
                                                << "@" << module;
    QTest::newRow("library help folder") << library + "\\HELPDIR"
                                         << "@" << QFileInfo(module).absolutePath();
    QTest::newRow("dispatch name") << dispatch << "@"
                                   << "_DPairlink";
    QTest::newRow("dispatch help") << dispatch << "HelpString"
                                   << "Dispatch interface for Pairlink Control";
    QTest::newRow("dispatch hidden") << dispatch << "Hidden"
                                     << "1";
    QTest::newRow("dispatch library") << dispatch + "\\TypeLib"
                                      << "@" << libId;
    QTest::newRow("dispatch library version") << dispatch + "\\TypeLib"
                                              << "Version"
                                              << "1.0";
    QTest::newRow("events name") << events << "@"
                                 << "_DPairlinkEvents";
    QTest::newRow("events help") << events << "HelpString"
                                 << "Event interface for Pairlink Control";
    QTest::newRow("events library") << events + "\\TypeLib"
                                    << "@" << libId;
    QTest::newRow("control user type") << control << "@"
                                       << "Pairlink Control";
    QTest::newRow("control class name") << control << "Name"
                                        << "Pairlink";
    QTest::newRow("control help") << control << "HelpString"
                                  << "Pairlink Control";
    QTest::newRow("control creatable") << control << "Creatable"
                                       << "1";
    QTest::newRow("control module") << control + "\\InprocServer32"
                                    << "@" << module;
    QTest::newRow("control apartment") << control + "\\InprocServer32"
                                       << "ThreadingModel"
                                       << "Apartment";
    QTest::newRow("control progid") << control + "\\ProgID"
                                    << "@"
                                    << "PAIRLINK.PairlinkCtrl.1";
    QTest::newRow("control library") << control + "\\TypeLib"
                                     << "@" << libId;
    QTest::newRow("control version") << control + "\\Version"
                                     << "@"
                                     << "1.0";
    QTest::newRow("control toolbox bitmap") << control + "\\ToolboxBitmap32"
                                            << "@" << module + ", 1";
    // QString::number writes the value in decimal, so the expected text is "131473".
    QTest::newRow("control misc status") << control + "\\MiscStatus\\1"
                                         << "@" << QString::number(0x20191);
    QTest::newRow("progid names the control") << "PAIRLINK.PairlinkCtrl.1"
                                              << "@"
                                              << "Pairlink Control";
    QTest::newRow("progid class") << "PAIRLINK.PairlinkCtrl.1\\CLSID"
                                  << "@" << braced(PAIRLINK_CLSID_PAIRLINK);
    QTest::newRow("page name") << page << "@"
                               << "Pairlink Property Page";
    QTest::newRow("page module") << page + "\\InprocServer32"
                                 << "@" << module;
    QTest::newRow("page progid") << page + "\\ProgID"
                                 << "@"
                                 << "PAIRLINK.PairlinkPropPage.1";
    QTest::newRow("page progid class") << "PAIRLINK.PairlinkPropPage.1\\CLSID"
                                       << "@" << braced(PAIRLINK_CLSID_PAIRLINKPROPPAGE);
}

void PairlinkSelfRegistrationTest::writesRegistrationData() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, value);

    // Each data row registers afresh into an empty folder, then checks one name/value pair.
    QCOMPARE(module_.registerServer(), PAIRLINK_S_OK);
    QCOMPARE(findKey(path).values.value(name), value);
}

void PairlinkSelfRegistrationTest::typeLibraryBeforeClasses() {
    // The first key must be a TypeLib key, the control must have "Control" and "Insertable"
    // subkeys, and every TypeLib or Interface key must come before any other key.
    QCOMPARE(module_.registerServer(), PAIRLINK_S_OK);
    const QList<Key> keys = readRegistry(registryFile());
    const QString control = "CLSID\\" + braced(PAIRLINK_CLSID_PAIRLINK);
    QVERIFY(!keys.isEmpty());
    QVERIFY(keys.first().path.startsWith("TypeLib\\"));
    for (const QString& marker : {QStringLiteral("Control"), QStringLiteral("Insertable")}) {
        const auto found = std::find_if(keys.begin(), keys.end(), [&](const Key& k) {
            return k.path == control + "\\" + marker;
        });
        QVERIFY2(found != keys.end(), qPrintable(marker));
    }
    // These starting values let the final check pass when there are no class keys: firstClass
    // stays at keys.size().
    qsizetype lastTypeLibrary = -1;
    qsizetype firstClass = keys.size();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i].path.startsWith("TypeLib\\") || keys[i].path.startsWith("Interface\\")) {
            lastTypeLibrary = i;
        } else {
            // Any key that is not TypeLib or Interface counts as a class key here, including
            // ProgID keys such as "PAIRLINK.PairlinkCtrl.1".
            firstClass = std::min(firstClass, i);
        }
    }
    QVERIFY(lastTypeLibrary < firstClass);
}

void PairlinkSelfRegistrationTest::registeringAgainReplaces() {
    QCOMPARE(module_.registerServer(), PAIRLINK_S_OK);
    QFile file(registryFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray once = file.readAll();
    file.close();

    // Identical bytes after a second registration show that the sections were rewritten, not
    // appended again.
    QCOMPARE(module_.registerServer(), PAIRLINK_S_OK);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), once);
}

void PairlinkSelfRegistrationTest::unregisterKeepsOtherEntries() {
    // The file is seeded before registration, so registration has to merge its own keys with the
    // foreign one rather than replace the file.
    QVERIFY(QDir().mkpath(QFileInfo(registryFile()).absolutePath()));
    QFile file(registryFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kForeign.toUtf8());
    file.close();

    QCOMPARE(module_.registerServer(), PAIRLINK_S_OK);
    QCOMPARE(findKey("CLSID\\{00000000-1111-2222-3333-444444444444}").values.value("@"),
             "Someone Else's Control");
    QCOMPARE(module_.unregisterServer(), PAIRLINK_S_OK);

    QVERIFY(file.open(QIODevice::ReadOnly));
    // After unregistration the file must be byte-for-byte the foreign text, so only the module's
    // own keys were removed.
    QCOMPARE(QString::fromUtf8(file.readAll()), kForeign);
}

void PairlinkSelfRegistrationTest::unregisterDeletesFileLeftEmpty() {
    QCOMPARE(module_.registerServer(), PAIRLINK_S_OK);
    QVERIFY(QFile::exists(registryFile()));
    QCOMPARE(module_.unregisterServer(), PAIRLINK_S_OK);
    QVERIFY(!QFile::exists(registryFile()));
    // Unregistering when the file is already gone still reports success.
    QCOMPARE(module_.unregisterServer(), PAIRLINK_S_OK);
}

void PairlinkSelfRegistrationTest::withoutXdgDataHomeUsesHome() {
    // With XDG_DATA_HOME unset, the expected location falls back to HOME/.local/share.
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(module_.registerServer(), PAIRLINK_S_OK);
    const QString expected = home_->path() + "/.local/share/tillcast/pairlink-registry.ini";
    QVERIFY2(QFile::exists(expected), qPrintable(expected));
    QCOMPARE(module_.unregisterServer(), PAIRLINK_S_OK);
    QVERIFY(!QFile::exists(expected));
}

void PairlinkSelfRegistrationTest::unusableRegistryFailsAtTypeLibrary_data() {
    // blocker is a path relative to the temporary home, content is the text written there, and
    // unregistered is the code expected from unregisterServer.
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("unregistered");

    // A file where the data folder should be: nothing can be created below it, and there is
    // nothing to remove either.
    QTest::newRow("data folder is a file") << "data" << QByteArray("not a folder") << PAIRLINK_S_OK;
    // A registry file that is not ours to rewrite: writing it would lose what it holds.
    QTest::newRow("unreadable registry")
        << "data/tillcast/pairlink-registry.ini" << QByteArray("this is not a registry\n")
        << int(PAIRLINK_SELFREG_E_TYPELIB);
}

void PairlinkSelfRegistrationTest::unusableRegistryFailsAtTypeLibrary() {
    QFETCH(QString, blocker);
    QFETCH(QByteArray, content);
    QFETCH(int, unregistered);

    // mkpath creates the blocker's parent folder: the home itself for "data", and data/tillcast
    // for the registry row.
    const QString blockerPath = home_->path() + u'/' + blocker;
    QVERIFY(QDir().mkpath(QFileInfo(blockerPath).absolutePath()));
    QFile file(blockerPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QCOMPARE(module_.registerServer(), PAIRLINK_SELFREG_E_TYPELIB);
    // Registration fails in both rows, while the unregistration result depends on the row.
    QCOMPARE(module_.unregisterServer(), unregistered);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The blocker must still hold exactly what was written, so neither call overwrote or removed
    // it.
    QCOMPARE(file.readAll(), content);
}

QTEST_GUILESS_MAIN(PairlinkSelfRegistrationTest)
#include "tst_pairlinkselfreg.moc"
