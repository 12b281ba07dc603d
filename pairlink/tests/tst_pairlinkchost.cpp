/*
 * Runs the C host against the module built with the recording Beacon. It checks what reached
 * Beacon: one session opened and closed, one registration carrying the host's values, and the
 * Result the host read back.
 */
#include <QTest>

#include "beaconrecording.h"
#include "chost.h"
#include "pairlinkmodule.h"

class PairlinkCHostTest : public QObject {
    Q_OBJECT

  private slots:
    void hostInCRegisters();
};

void PairlinkCHostTest::hostInCRegisters() {
    // Loaded here too, only to reach the recording Beacon that the C host's module calls.
    const PairlinkModule module(PAIRLINK_RECORDING_MODULE_PATH);
    QVERIFY2(module.isLoaded(), qPrintable(module.error()));
    // Both this handle and runCHost open the same path, so the loader hands back the module
    // already loaded and both reach one recording. This handle stays open, so runCHost's dlclose
    // does not unload it.
    BeaconRecording* recording = module.recording();
    QVERIFY(recording);
    // 65535 is 0xFFFF in its low 16 bits, so Result reads back as -1.
    recording->answer = 65535;

    const CHostOutcome outcome = runCHost(PAIRLINK_RECORDING_MODULE_PATH);
    QVERIFY2(!outcome.failedStep,
             qPrintable(QStringLiteral("%1: 0x%2")
                            .arg(QString::fromLatin1(outcome.failedStep))
                            .arg(quint32(outcome.failedWith), 8, 16, QLatin1Char('0'))));
    QCOMPARE(outcome.result, -1);

    QCOMPARE(recording->initCalls, 1);
    QCOMPARE(recording->exitCalls, 1);
    // One control was created and released, so there is one session and one registration.
    QCOMPARE(recording->registrations.size(), 1u);
    const BeaconRecording::Registration& r = recording->registrations.front();
    QCOMPARE(QString::fromStdString(r.serverAddress), "192.168.1.50");
    QCOMPARE(r.serverPort, 8000);
    QCOMPARE(QString::fromStdString(r.ipAddress), "");
    QCOMPARE(r.ownPort, 2001);
    QCOMPARE(QString::fromStdString(r.clientName), "till1");
}

QTEST_GUILESS_MAIN(PairlinkCHostTest)
#include "tst_pairlinkchost.moc"
