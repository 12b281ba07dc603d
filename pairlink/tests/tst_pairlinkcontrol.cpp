/*
 * Drives the control module the way a host would, through PairlinkModule, with the recording
 * Beacon in place of a real one. Each test can therefore read what Beacon_Init, Beacon_Exit and
 * Beacon_Register received, and choose what Register gets back. init clears the recording before
 * each test, and cleanup requires the module to report it can unload afterwards, so every test
 * must release every object it made. The tests cover defaults, conversions and refusals, the
 * modified flag, what Register hands over and keeps, Beacon sessions per instance, saved state,
 * the class factory and the windows that need a QApplication.
 */
#include <QTest>
#include <array>
#include <cstring>

#include "beaconrecording.h"
#include "pairlinkmodule.h"

namespace {

// Gives the value read, or a value typed EMPTY when GetProperty fails, so describe shows a "type"
// text that no successful read produces and the comparison fails where the call did.
PairlinkValue read(PairlinkControl* control, PairlinkDispId dispid) {
    PairlinkValue value{};
    const PairlinkResult result = control->vtbl->GetProperty(control, dispid, &value);
    if (result != PAIRLINK_S_OK) {
        value.type = PAIRLINK_VT_EMPTY;
    }
    return value;
}

// Gives describe's form, e.g. "i2 80" or "text till1", so each row compares one string whatever
// the type.
QString readText(PairlinkControl* control, PairlinkDispId dispid) {
    return describe(read(control, dispid));
}

PairlinkResult put(PairlinkControl* control, PairlinkDispId dispid, const PairlinkValue& value) {
    return control->vtbl->PutProperty(control, dispid, &value);
}

PairlinkResult call(PairlinkControl* control, PairlinkDispId dispid) {
    return control->vtbl->Call(control, dispid);
}

// IsModified answers with a result code; S_OK means modified, and every other code counts as not
// modified.
bool isModified(PairlinkControl* control) {
    return control->vtbl->IsModified(control) == PAIRLINK_S_OK;
}

// Writes what the dynamic LAN window writes, all as texts.
void putAsHost(PairlinkControl* control) {
    // A failing QCOMPARE returns from this helper only, but the test is already marked failed.
    // IPAddr is not written here and keeps its value.
    QCOMPARE(put(control, PAIRLINK_DISPID_REGSVRADDR, textValue("192.168.1.50")), PAIRLINK_S_OK);
    QCOMPARE(put(control, PAIRLINK_DISPID_REGSVRPORT, textValue("8000")), PAIRLINK_S_OK);
    QCOMPARE(put(control, PAIRLINK_DISPID_ETHERADDR, textValue("00:1A:2B:3C:4D:5E")),
             PAIRLINK_S_OK);
    QCOMPARE(put(control, PAIRLINK_DISPID_USERNAME, textValue("ixdfnwvisv")), PAIRLINK_S_OK);
    QCOMPARE(put(control, PAIRLINK_DISPID_USERPASS, textValue("secret")), PAIRLINK_S_OK);
    QCOMPARE(put(control, PAIRLINK_DISPID_MYPORT, textValue("2001")), PAIRLINK_S_OK);
    QCOMPARE(put(control, PAIRLINK_DISPID_CLIENTNAME, textValue("till1")), PAIRLINK_S_OK);
}

// The arguments in the order Beacon_Register received them.
QString describe(const BeaconRecording::Registration& r) {
    // Empty fields leave nothing between the bars; a fresh instance gives "|80||0||||".
    return QStringList{
        QString::fromStdString(r.serverAddress), QString::number(r.serverPort),
        QString::fromStdString(r.ipAddress),     QString::number(r.ownPort),
        QString::fromStdString(r.macAddress),    QString::fromStdString(r.userName),
        QString::fromStdString(r.password),      QString::fromStdString(r.clientName)}
        .join(u'|');
}

// The six text properties; textOf127IsHandedOverWhole fills them with the letters a to f in this
// order.
constexpr std::array kTextDispIds = {PAIRLINK_DISPID_REGSVRADDR, PAIRLINK_DISPID_IPADDR,
                                     PAIRLINK_DISPID_ETHERADDR,  PAIRLINK_DISPID_USERNAME,
                                     PAIRLINK_DISPID_USERPASS,   PAIRLINK_DISPID_CLIENTNAME};

}  // namespace

// Compares the raw bytes of two GUIDs; QCOMPARE on a GUID in listsOnePropertyPage needs it.
bool operator==(const PairlinkGuid& a, const PairlinkGuid& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Lets addColumn<PairlinkGuid> and QFETCH carry GUIDs in data rows.
Q_DECLARE_METATYPE(PairlinkGuid)

class PairlinkControlTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void valuesAtCreation_data();
    void valuesAtCreation();
    void putConverts_data();
    void putConverts();
    void putRefusesWhatDoesNotConvert_data();
    void putRefusesWhatDoesNotConvert();
    void membersOfTheWrongKind_data();
    void membersOfTheWrongKind();
    void putMarksModifiedRegisterDoesNot();

    void registerHandsValuesInOrder();
    void registerOnFreshInstance();
    void resultKeepsLow16Bits_data();
    void resultKeepsLow16Bits();
    void everyRegisterCallsBeaconAgain();
    void textOf127IsHandedOverWhole();
    void longerTextIsRefusedAndNothingCalled_data();
    void longerTextIsRefusedAndNothingCalled();
    void beaconSessionPerInstance();

    void saveHoldsVersionOnly();
    void loadChecksVersion_data();
    void loadChecksVersion();

    void classFactoryRefuses_data();
    void classFactoryRefuses();
    void unloadOnlyWhenUnused();
    void listsOnePropertyPage();
    void windowsNeedAnApplication();

  private:
    // Loaded when the test object is built, so initTestCase can only report a failed dlopen, using
    // the error text saved at that time.
    PairlinkModule module_{PAIRLINK_RECORDING_MODULE_PATH};
    BeaconRecording* recording_ = nullptr;
};

void PairlinkControlTest::initTestCase() {
    QVERIFY2(module_.isLoaded(), qPrintable(module_.error()));
    // Points into the module's recording Beacon; it stays valid for the whole run because the
    // module stays loaded.
    recording_ = module_.recording();
    QVERIFY(recording_);
}

// Resets the counts, the registrations and answer, so each test starts with no Beacon calls and
// with Register answering 0.
void PairlinkControlTest::init() { *recording_ = {}; }

// Fails any test that leaves a control, page, factory or server lock alive.
void PairlinkControlTest::cleanup() { QCOMPARE(module_.canUnloadNow(), PAIRLINK_S_OK); }

void PairlinkControlTest::valuesAtCreation_data() {
    QTest::addColumn<int>("dispid");
    QTest::addColumn<QString>("expected");

    // "text " with its trailing space is describe's form for an empty text.
    QTest::newRow("RegSvrAddr") << PAIRLINK_DISPID_REGSVRADDR << "text ";
    // RegSvrPort is the only property that starts at a value other than empty or 0.
    QTest::newRow("RegSvrPort") << PAIRLINK_DISPID_REGSVRPORT << "i2 80";
    QTest::newRow("IPAddr") << PAIRLINK_DISPID_IPADDR << "text ";
    QTest::newRow("EtherAddr") << PAIRLINK_DISPID_ETHERADDR << "text ";
    QTest::newRow("UserName") << PAIRLINK_DISPID_USERNAME << "text ";
    QTest::newRow("UserPass") << PAIRLINK_DISPID_USERPASS << "text ";
    QTest::newRow("Result") << PAIRLINK_DISPID_RESULT << "i2 0";
    QTest::newRow("MyPort") << PAIRLINK_DISPID_MYPORT << "i2 0";
    QTest::newRow("ClientName") << PAIRLINK_DISPID_CLIENTNAME << "text ";
}

void PairlinkControlTest::valuesAtCreation() {
    QFETCH(int, dispid);
    QFETCH(QString, expected);

    const ControlPtr control = module_.createControl();
    QVERIFY(control);
    QCOMPARE(readText(control.get(), dispid), expected);
    // Creating a control does not mark it modified.
    QVERIFY(!isModified(control.get()));
}

void PairlinkControlTest::putConverts_data() {
    QTest::addColumn<int>("dispid");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");

    const int text = PAIRLINK_VT_TEXT;
    const int i2 = PAIRLINK_VT_I2;
    const int i4 = PAIRLINK_VT_I4;
    // Each row puts one value of the given type. Texts become i2 for number properties, and
    // numbers become decimal text for text properties.
    QTest::newRow("MyPort from digits")
        << PAIRLINK_DISPID_MYPORT << text << QByteArray("2001") << 0 << "i2 2001";
    QTest::newRow("RegSvrPort from digits")
        << PAIRLINK_DISPID_REGSVRPORT << text << QByteArray("8080") << 0 << "i2 8080";
    // "0080" is read as decimal 80, not refused.
    QTest::newRow("leading zeros")
        << PAIRLINK_DISPID_REGSVRPORT << text << QByteArray("0080") << 0 << "i2 80";
    // 32767 and -32768 are the ends of the int16 range; the next value past each is refused in
    // putRefusesWhatDoesNotConvert.
    QTest::newRow("highest text") << PAIRLINK_DISPID_MYPORT << text << QByteArray("32767") << 0
                                  << "i2 32767";
    QTest::newRow("lowest text") << PAIRLINK_DISPID_MYPORT << text << QByteArray("-32768") << 0
                                 << "i2 -32768";
    QTest::newRow("i2 to port") << PAIRLINK_DISPID_REGSVRPORT << i2 << QByteArray() << 554
                                << "i2 554";
    // An i4 inside the int16 range is narrowed without change, -7 to i2 -7.
    QTest::newRow("i4 in range to port")
        << PAIRLINK_DISPID_MYPORT << i4 << QByteArray() << -7 << "i2 -7";
    // Result is writable, even though Register also sets it.
    QTest::newRow("Result is writable")
        << PAIRLINK_DISPID_RESULT << text << QByteArray("12") << 0 << "i2 12";
    QTest::newRow("text to text") << PAIRLINK_DISPID_CLIENTNAME << text << QByteArray("till 1") << 0
                                  << "text till 1";
    QTest::newRow("i2 to text") << PAIRLINK_DISPID_USERNAME << i2 << QByteArray() << -42
                                << "text -42";
    QTest::newRow("i4 to text") << PAIRLINK_DISPID_IPADDR << i4 << QByteArray() << 100000
                                << "text 100000";
    // The null QByteArray's constData gives an empty C string, which is stored as empty text; a
    // value typed EMPTY is refused instead.
    QTest::newRow("empty text to text")
        << PAIRLINK_DISPID_USERPASS << text << QByteArray() << 0 << "text ";
}

void PairlinkControlTest::putConverts() {
    QFETCH(int, dispid);
    QFETCH(int, type);
    QFETCH(QByteArray, text);
    QFETCH(int, number);
    QFETCH(QString, expected);

    const ControlPtr control = module_.createControl();
    PairlinkValue value{};
    value.type = type;
    // Only the union member that matches the type is filled; the other bytes stay zero from
    // value{}.
    if (type == PAIRLINK_VT_TEXT) {
        value.u.text = text.constData();
    } else if (type == PAIRLINK_VT_I2) {
        value.u.i2 = static_cast<int16_t>(number);
    } else {
        value.u.i4 = number;
    }
    QCOMPARE(put(control.get(), dispid, value), PAIRLINK_S_OK);
    // Overwriting the source bytes after the put shows that the control kept its own copy of the
    // text, not the caller's pointer.
    text.fill('x');
    QCOMPARE(readText(control.get(), dispid), expected);
}

void PairlinkControlTest::putRefusesWhatDoesNotConvert_data() {
    QTest::addColumn<int>("dispid");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("number");

    const int text = PAIRLINK_VT_TEXT;
    const int port = PAIRLINK_DISPID_REGSVRPORT;
    // Each row is a value a port refuses: letters, empty text, a leading blank, a plus sign, a
    // lone minus or a decimal point.
    QTest::newRow("letters") << port << text << QByteArray("80a") << 0;
    QTest::newRow("empty text") << port << text << QByteArray("") << 0;
    QTest::newRow("leading blank") << port << text << QByteArray(" 80") << 0;
    QTest::newRow("plus sign") << port << text << QByteArray("+80") << 0;
    QTest::newRow("minus only") << port << text << QByteArray("-") << 0;
    QTest::newRow("decimal point") << port << text << QByteArray("80.0") << 0;
    QTest::newRow("text above range") << port << text << QByteArray("32768") << 0;
    // MyPort is also an i2, so 65535 is out of range there as well.
    QTest::newRow("port above 32767") << PAIRLINK_DISPID_MYPORT << text << QByteArray("65535") << 0;
    QTest::newRow("text below range") << port << text << QByteArray("-32769") << 0;
    // Far more digits than any integer type holds are refused, not wrapped.
    QTest::newRow("many digits") << port << text << QByteArray("184467440737095516160") << 0;
    // i4 values outside the int16 range are refused, not truncated; truncating 40000 would have
    // given -25536.
    QTest::newRow("i4 above range") << port << int(PAIRLINK_VT_I4) << QByteArray() << 40000;
    QTest::newRow("i4 below range") << port << int(PAIRLINK_VT_I4) << QByteArray() << -40000;
    // EMPTY is refused by a number property and by a text property alike, and an unknown type such
    // as 99 is refused too.
    QTest::newRow("empty to port") << port << int(PAIRLINK_VT_EMPTY) << QByteArray() << 0;
    QTest::newRow("empty to text")
        << PAIRLINK_DISPID_USERNAME << int(PAIRLINK_VT_EMPTY) << QByteArray() << 0;
    QTest::newRow("unknown type") << PAIRLINK_DISPID_USERNAME << 99 << QByteArray() << 0;
}

void PairlinkControlTest::putRefusesWhatDoesNotConvert() {
    QFETCH(int, dispid);
    QFETCH(int, type);
    QFETCH(QByteArray, text);
    QFETCH(int, number);

    const ControlPtr control = module_.createControl();
    // Recorded before the put, to show that a refused put changes nothing and leaves the control
    // unmodified.
    const QString before = readText(control.get(), dispid);
    PairlinkValue value{};
    value.type = type;
    if (type == PAIRLINK_VT_TEXT) {
        value.u.text = text.constData();
    } else {
        // For EMPTY and the unknown type the number still fills i4, so the refusal can only come
        // from the type.
        value.u.i4 = number;
    }
    QCOMPARE(put(control.get(), dispid, value), PAIRLINK_DISP_E_TYPEMISMATCH);
    QCOMPARE(readText(control.get(), dispid), before);
    QVERIFY(!isModified(control.get()));
}

void PairlinkControlTest::membersOfTheWrongKind_data() {
    QTest::addColumn<QString>("access");
    QTest::addColumn<int>("dispid");

    // Ids 0 and 11 name no member. Register and AboutBox are methods that cannot be read or
    // written, Result is a property that cannot be called, and the negative id names nothing.
    QTest::newRow("read dispid 0") << "get" << 0;
    QTest::newRow("read dispid 11") << "get" << 11;
    QTest::newRow("read Register") << "get" << PAIRLINK_DISPID_REGISTER;
    QTest::newRow("read AboutBox") << "get" << PAIRLINK_DISPID_ABOUTBOX;
    QTest::newRow("write dispid 11") << "put" << 11;
    QTest::newRow("write Register") << "put" << PAIRLINK_DISPID_REGISTER;
    QTest::newRow("call a property") << "call" << PAIRLINK_DISPID_RESULT;
    QTest::newRow("call dispid 0") << "call" << 0;
    QTest::newRow("call dispid -553") << "call" << -553;
}

void PairlinkControlTest::membersOfTheWrongKind() {
    QFETCH(QString, access);
    QFETCH(int, dispid);

    const ControlPtr control = module_.createControl();
    // Holds "1" so that a put would succeed if the member accepted it.
    PairlinkValue value = textValue("1");
    PairlinkResult result = PAIRLINK_S_OK;
    if (access == "get") {
        result = control->vtbl->GetProperty(control.get(), dispid, &value);
    } else if (access == "put") {
        result = put(control.get(), dispid, value);
    } else {
        result = call(control.get(), dispid);
    }
    QCOMPARE(result, PAIRLINK_DISP_E_MEMBERNOTFOUND);
    QVERIFY(!isModified(control.get()));
    // No refused access reaches Beacon.
    QVERIFY(recording_->registrations.empty());
}

void PairlinkControlTest::putMarksModifiedRegisterDoesNot() {
    const ControlPtr control = module_.createControl();
    // 80 is already RegSvrPort's value, yet the put still marks the control modified.
    QCOMPARE(put(control.get(), PAIRLINK_DISPID_REGSVRPORT, shortValue(80)), PAIRLINK_S_OK);
    QVERIFY2(isModified(control.get()), "writing the value it already had");

    std::array<uint8_t, PAIRLINK_SAVED_STATE_SIZE> state{};
    // Save clears the modified flag.
    QCOMPARE(control->vtbl->Save(control.get(), state.data()), PAIRLINK_S_OK);
    QVERIFY(!isModified(control.get()));

    // Register changes Result, here to 7, without marking the control modified.
    recording_->answer = 7;
    QCOMPARE(call(control.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_S_OK);
    QCOMPARE(readText(control.get(), PAIRLINK_DISPID_RESULT), "i2 7");
    QVERIFY(!isModified(control.get()));

    QCOMPARE(put(control.get(), PAIRLINK_DISPID_USERNAME, textValue("x")), PAIRLINK_S_OK);
    QVERIFY(isModified(control.get()));
}

void PairlinkControlTest::registerHandsValuesInOrder() {
    const ControlPtr control = module_.createControl();
    putAsHost(control.get());
    QCOMPARE(put(control.get(), PAIRLINK_DISPID_IPADDR, textValue("10.0.0.9")), PAIRLINK_S_OK);

    QCOMPARE(call(control.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_S_OK);
    QCOMPARE(recording_->registrations.size(), 1u);
    // The order is Beacon_Register's parameter order: server address, server port, own address,
    // own port, MAC address, user, password, client name. It is not dispid order.
    QCOMPARE(describe(recording_->registrations.front()),
             "192.168.1.50|8000|10.0.0.9|2001|00:1A:2B:3C:4D:5E|ixdfnwvisv|secret|till1");
}

void PairlinkControlTest::registerOnFreshInstance() {
    const ControlPtr control = module_.createControl();
    QCOMPARE(call(control.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_S_OK);
    QCOMPARE(recording_->registrations.size(), 1u);
    // A fresh instance hands over RegSvrPort 80, MyPort 0 and six empty texts.
    QCOMPARE(describe(recording_->registrations.front()), "|80||0||||");
}

void PairlinkControlTest::resultKeepsLow16Bits_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");

    // Result keeps the low 16 bits of Beacon's int32 answer as a signed value: 65535 (0xFFFF)
    // gives -1, 65536 (0x10000) gives 0, 32768 (0x8000) gives -32768, 0x12345678 gives 0x5678
    // (22136) and INT32_MIN (0x80000000) gives 0.
    QTest::newRow("accepted") << 0 << 0;
    QTest::newRow("small negative") << -5 << -5;
    QTest::newRow("-1") << -1 << -1;
    QTest::newRow("65535") << 65535 << -1;
    QTest::newRow("65536") << 65536 << 0;
    QTest::newRow("32768") << 32768 << -32768;
    QTest::newRow("high bits dropped") << 0x12345678 << 0x5678;
    QTest::newRow("lowest int32") << int(INT32_MIN) << 0;
}

void PairlinkControlTest::resultKeepsLow16Bits() {
    QFETCH(int, answer);
    QFETCH(int, result);

    const ControlPtr control = module_.createControl();
    // Result is set to 99 first, so a Register that left Result alone could not match any row.
    QCOMPARE(put(control.get(), PAIRLINK_DISPID_RESULT, shortValue(99)), PAIRLINK_S_OK);
    recording_->answer = answer;
    QCOMPARE(call(control.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_S_OK);
    QCOMPARE(readText(control.get(), PAIRLINK_DISPID_RESULT), QStringLiteral("i2 %1").arg(result));
}

void PairlinkControlTest::everyRegisterCallsBeaconAgain() {
    const ControlPtr control = module_.createControl();
    putAsHost(control.get());
    recording_->answer = 1;
    QCOMPARE(call(control.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_S_OK);
    // The second Register hands over the new MyPort, so values are read at each call and not kept
    // from the first.
    QCOMPARE(put(control.get(), PAIRLINK_DISPID_MYPORT, textValue("2002")), PAIRLINK_S_OK);
    recording_->answer = 2;
    QCOMPARE(call(control.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_S_OK);

    QCOMPARE(recording_->registrations.size(), 2u);
    QCOMPARE(recording_->registrations.at(0).ownPort, 2001);
    QCOMPARE(recording_->registrations.at(1).ownPort, 2002);
    // Result holds the answer of the latest Register.
    QCOMPARE(readText(control.get(), PAIRLINK_DISPID_RESULT), "i2 2");
}

void PairlinkControlTest::textOf127IsHandedOverWhole() {
    const ControlPtr control = module_.createControl();
    // Each text is PAIRLINK_MAX_TEXT long and made of its own letter, so an argument handed to the
    // wrong place would show.
    QByteArray texts[kTextDispIds.size()];
    for (std::size_t i = 0; i < kTextDispIds.size(); ++i) {
        texts[i] = QByteArray(PAIRLINK_MAX_TEXT, char('a' + i));
        QCOMPARE(put(control.get(), kTextDispIds[i], textValue(texts[i].constData())),
                 PAIRLINK_S_OK);
    }
    QCOMPARE(call(control.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_S_OK);
    QCOMPARE(recording_->registrations.size(), 1u);
    // RegSvrPort 80 and MyPort 0 keep their defaults and sit between the texts in Beacon_Register
    // order.
    const QStringList expected = {texts[0], "80",     texts[1], "0",
                                  texts[2], texts[3], texts[4], texts[5]};
    QCOMPARE(describe(recording_->registrations.front()), expected.join(u'|'));
}

void PairlinkControlTest::longerTextIsRefusedAndNothingCalled_data() {
    QTest::addColumn<int>("dispid");
    QTest::addColumn<int>("length");

    // 128 is one past the length textOf127IsHandedOverWhole shows accepted; 4096 is far beyond it.
    QTest::newRow("RegSvrAddr 128") << PAIRLINK_DISPID_REGSVRADDR << 128;
    QTest::newRow("IPAddr 128") << PAIRLINK_DISPID_IPADDR << 128;
    QTest::newRow("EtherAddr 128") << PAIRLINK_DISPID_ETHERADDR << 128;
    QTest::newRow("UserName 128") << PAIRLINK_DISPID_USERNAME << 128;
    QTest::newRow("UserPass 128") << PAIRLINK_DISPID_USERPASS << 128;
    QTest::newRow("ClientName 128") << PAIRLINK_DISPID_CLIENTNAME << 128;
    QTest::newRow("ClientName 4096") << PAIRLINK_DISPID_CLIENTNAME << 4096;
}

void PairlinkControlTest::longerTextIsRefusedAndNothingCalled() {
    QFETCH(int, dispid);
    QFETCH(int, length);

    const ControlPtr control = module_.createControl();
    putAsHost(control.get());
    recording_->answer = 5;
    // A first Register with answer 5 succeeds, leaving Result 5 and one registration.
    QCOMPARE(call(control.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_S_OK);

    const QByteArray tooLong(length, 'x');
    // Put accepts the long text and reads it back whole, so length is checked only when Register
    // runs.
    QCOMPARE(put(control.get(), dispid, textValue(tooLong.constData())), PAIRLINK_S_OK);
    QCOMPARE(readText(control.get(), dispid), "text " + QString::fromLatin1(tooLong));
    recording_->answer = 9;
    // Register refuses before calling Beacon: registrations stays at 1, and Result keeps 5 instead
    // of taking the new answer 9.
    QCOMPARE(call(control.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_E_TEXTTOOLONG);
    QCOMPARE(recording_->registrations.size(), 1u);
    QCOMPARE(readText(control.get(), PAIRLINK_DISPID_RESULT), "i2 5");
}

void PairlinkControlTest::beaconSessionPerInstance() {
    ControlPtr first = module_.createControl();
    // Each control creation calls Beacon_Init once.
    QCOMPARE(recording_->initCalls, 1);
    ControlPtr second = module_.createControl();
    QCOMPARE(recording_->initCalls, 2);
    QCOMPARE(recording_->exitCalls, 0);

    // An AddRef and Release pair leaves the count as it was, so Beacon_Exit is not called.
    first->vtbl->AddRef(first.get());
    first->vtbl->Release(first.get());
    QCOMPARE(recording_->exitCalls, 0);

    // The final release of the first control ends its session, while the second control's session
    // stays open and its Register still works.
    first.reset();
    QCOMPARE(recording_->exitCalls, 1);
    QCOMPARE(call(second.get(), PAIRLINK_DISPID_REGISTER), PAIRLINK_S_OK);
    second.reset();
    QCOMPARE(recording_->initCalls, 2);
    QCOMPARE(recording_->exitCalls, 2);
    // The only registration comes from the second control.
    QCOMPARE(recording_->registrations.size(), 1u);
}

void PairlinkControlTest::saveHoldsVersionOnly() {
    ControlPtr control = module_.createControl();
    putAsHost(control.get());
    std::array<uint8_t, PAIRLINK_SAVED_STATE_SIZE> state{};
    QCOMPARE(control->vtbl->Save(control.get(), state.data()), PAIRLINK_S_OK);
    // Save writes only these four version bytes, whatever the properties hold; loadChecksVersion
    // names them 1.0.
    QCOMPARE(state, (std::array<uint8_t, PAIRLINK_SAVED_STATE_SIZE>{0x00, 0x00, 0x01, 0x00}));

    // Loading keeps whatever the properties hold, in a re-created control and in a used one.
    const ControlPtr recreated = module_.createControl();
    // Loading into a new control leaves its defaults, so no property is restored from saved state.
    QCOMPARE(recreated->vtbl->Load(recreated.get(), state.data(), int32_t(state.size())),
             PAIRLINK_S_OK);
    QCOMPARE(readText(recreated.get(), PAIRLINK_DISPID_REGSVRPORT), "i2 80");
    QCOMPARE(readText(recreated.get(), PAIRLINK_DISPID_MYPORT), "i2 0");
    QCOMPARE(readText(recreated.get(), PAIRLINK_DISPID_USERNAME), "text ");

    QCOMPARE(put(control.get(), PAIRLINK_DISPID_USERNAME, textValue("changed")), PAIRLINK_S_OK);
    // Loading into a used control keeps "changed" and clears the modified flag.
    QCOMPARE(control->vtbl->Load(control.get(), state.data(), int32_t(state.size())),
             PAIRLINK_S_OK);
    QCOMPARE(readText(control.get(), PAIRLINK_DISPID_USERNAME), "text changed");
    QVERIFY(!isModified(control.get()));
}

void PairlinkControlTest::loadChecksVersion_data() {
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<int>("expected");

    // The row names give the version each four bytes stand for: 1.3 is accepted as well as 1.0,
    // while 2.0 and 0.1 are refused. Three or five bytes are refused as invalid before any version
    // check.
    QTest::newRow("1.0") << QByteArray("\x00\x00\x01\x00", 4) << PAIRLINK_S_OK;
    QTest::newRow("1.3") << QByteArray("\x03\x00\x01\x00", 4) << PAIRLINK_S_OK;
    QTest::newRow("2.0") << QByteArray("\x00\x00\x02\x00", 4) << PAIRLINK_E_UNKNOWNVERSION;
    QTest::newRow("0.1") << QByteArray("\x01\x00\x00\x00", 4) << PAIRLINK_E_UNKNOWNVERSION;
    QTest::newRow("short") << QByteArray("\x00\x00\x01", 3) << PAIRLINK_E_INVALIDARG;
    QTest::newRow("long") << QByteArray("\x00\x00\x01\x00\x00", 5) << PAIRLINK_E_INVALIDARG;
}

void PairlinkControlTest::loadChecksVersion() {
    QFETCH(QByteArray, state);
    QFETCH(int, expected);

    const ControlPtr control = module_.createControl();
    // The put marks the control modified, so a successful Load can be seen to clear the flag.
    QCOMPARE(put(control.get(), PAIRLINK_DISPID_MYPORT, textValue("2001")), PAIRLINK_S_OK);
    const auto* bytes = reinterpret_cast<const uint8_t*>(state.constData());
    QCOMPARE(control->vtbl->Load(control.get(), bytes, int32_t(state.size())), expected);
    // Only a successful Load clears the flag, and MyPort keeps 2001 in every case.
    QCOMPARE(isModified(control.get()), expected != PAIRLINK_S_OK);
    QCOMPARE(readText(control.get(), PAIRLINK_DISPID_MYPORT), "i2 2001");
}

void PairlinkControlTest::classFactoryRefuses_data() {
    QTest::addColumn<PairlinkGuid>("clsid");
    QTest::addColumn<PairlinkGuid>("factoryIid");
    QTest::addColumn<PairlinkGuid>("objectIid");
    QTest::addColumn<int>("expected");

    // A class id the module does not know.
    const PairlinkGuid unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    QTest::newRow("unknown class") << unknown << PAIRLINK_IID_CLASSFACTORY << PAIRLINK_IID_DPAIRLINK
                                   << int(PAIRLINK_CLASS_E_CLASSNOTAVAILABLE);
    // The library id names no class.
    QTest::newRow("library id as class")
        << PAIRLINK_LIBID_PAIRLINKLIB << PAIRLINK_IID_CLASSFACTORY << PAIRLINK_IID_DPAIRLINK
        << int(PAIRLINK_CLASS_E_CLASSNOTAVAILABLE);
    // This row fails at DllGetClassObject itself; the three rows after it get a factory and fail
    // at CreateInstance.
    QTest::newRow("factory asked for the dispatch interface")
        << PAIRLINK_CLSID_PAIRLINK << PAIRLINK_IID_DPAIRLINK << PAIRLINK_IID_DPAIRLINK
        << int(PAIRLINK_E_NOINTERFACE);
    QTest::newRow("control asked for the event interface")
        << PAIRLINK_CLSID_PAIRLINK << PAIRLINK_IID_CLASSFACTORY << PAIRLINK_IID_DPAIRLINKEVENTS
        << int(PAIRLINK_E_NOINTERFACE);
    QTest::newRow("control asked for a page")
        << PAIRLINK_CLSID_PAIRLINK << PAIRLINK_IID_CLASSFACTORY << PAIRLINK_IID_PROPERTYPAGE
        << int(PAIRLINK_E_NOINTERFACE);
    QTest::newRow("page asked for a control")
        << PAIRLINK_CLSID_PAIRLINKPROPPAGE << PAIRLINK_IID_CLASSFACTORY << PAIRLINK_IID_DPAIRLINK
        << int(PAIRLINK_E_NOINTERFACE);
}

void PairlinkControlTest::classFactoryRefuses() {
    QFETCH(PairlinkGuid, clsid);
    QFETCH(PairlinkGuid, factoryIid);
    QFETCH(PairlinkGuid, objectIid);
    QFETCH(int, expected);

    // Starts pointing at itself, not null, so the later null check proves that a failing call
    // clears the out-parameter.
    void* factoryObject = &factoryObject;
    const PairlinkResult got = module_.getClassObject(clsid, factoryIid, &factoryObject);
    if (got != PAIRLINK_S_OK) {
        // Only rows that fail at DllGetClassObject end here.
        QCOMPARE(got, expected);
        QCOMPARE(factoryObject, nullptr);
        return;
    }
    auto* factory = static_cast<PairlinkClassFactory*>(factoryObject);
    void* object = &object;
    const PairlinkResult created = factory->vtbl->CreateInstance(factory, &objectIid, &object);
    factory->vtbl->Release(factory);
    QCOMPARE(created, expected);
    QCOMPARE(object, nullptr);
    // A refused CreateInstance must not open a Beacon session.
    QCOMPARE(recording_->initCalls, 0);
}

void PairlinkControlTest::unloadOnlyWhenUnused() {
    // Nothing is alive yet, so the module can unload.
    QCOMPARE(module_.canUnloadNow(), PAIRLINK_S_OK);
    void* factoryObject = nullptr;
    QCOMPARE(
        module_.getClassObject(PAIRLINK_CLSID_PAIRLINK, PAIRLINK_IID_CLASSFACTORY, &factoryObject),
        PAIRLINK_S_OK);
    auto* factory = static_cast<PairlinkClassFactory*>(factoryObject);
    // A factory that is still held keeps the module loaded on its own.
    QCOMPARE(module_.canUnloadNow(), PAIRLINK_S_FALSE);

    QCOMPARE(factory->vtbl->LockServer(factory, 1), PAIRLINK_S_OK);
    void* object = nullptr;
    QCOMPARE(factory->vtbl->CreateInstance(factory, &PAIRLINK_IID_DPAIRLINK, &object),
             PAIRLINK_S_OK);
    ControlPtr control(static_cast<PairlinkControl*>(object));
    factory->vtbl->Release(factory);
    // The live control and the lock both keep the module loaded.
    QCOMPARE(module_.canUnloadNow(), PAIRLINK_S_FALSE);

    control.reset();
    // After the last object is released, the lock alone still keeps the module loaded.
    QCOMPARE(module_.canUnloadNow(), PAIRLINK_S_FALSE);
    // The lock is released through a factory obtained anew, and then that factory is released too;
    // only after both does the module answer S_OK.
    QCOMPARE(
        module_.getClassObject(PAIRLINK_CLSID_PAIRLINK, PAIRLINK_IID_CLASSFACTORY, &factoryObject),
        PAIRLINK_S_OK);
    factory = static_cast<PairlinkClassFactory*>(factoryObject);
    QCOMPARE(factory->vtbl->LockServer(factory, 0), PAIRLINK_S_OK);
    factory->vtbl->Release(factory);
    QCOMPARE(module_.canUnloadNow(), PAIRLINK_S_OK);
}

void PairlinkControlTest::listsOnePropertyPage() {
    const ControlPtr control = module_.createControl();
    const PairlinkGuid* pages = nullptr;
    int32_t count = 0;
    QCOMPARE(control->vtbl->GetPropertyPages(control.get(), &pages, &count), PAIRLINK_S_OK);
    // Exactly one page, and its class id is the property page's.
    QCOMPARE(count, 1);
    QCOMPARE(pages[0], PAIRLINK_CLSID_PAIRLINKPROPPAGE);
}

void PairlinkControlTest::windowsNeedAnApplication() {
    const ControlPtr control = module_.createControl();
    // QTEST_GUILESS_MAIN creates only a QCoreApplication, so AboutBox refuses with
    // PAIRLINK_E_NOGUI.
    QCOMPARE(call(control.get(), PAIRLINK_DISPID_ABOUTBOX), PAIRLINK_E_NOGUI);

    const PagePtr page = module_.createPropertyPage(PAIRLINK_CLSID_PAIRLINKPROPPAGE);
    QVERIFY(page);
    // Starts pointing at itself, so the null check below proves that Activate cleared it before
    // refusing.
    void* widget = &widget;
    QCOMPARE(page->vtbl->Activate(page.get(), nullptr, &widget), PAIRLINK_E_NOGUI);
    QCOMPARE(widget, nullptr);
}

// Runs without a QApplication, which windowsNeedAnApplication depends on.
QTEST_GUILESS_MAIN(PairlinkControlTest)
#include "tst_pairlinkcontrol.moc"
