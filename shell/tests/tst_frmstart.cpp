/*
 * GUI tests of the start window against a TestEnvironment. init builds a fresh window before every
 * test with factories that record the caption they open and return a plain ModeWindow. Tests click
 * options and buttons, then check recorded messages, end calls, opened captions and visibility.
 * cleanup destroys the window before the environment it refers to.
 */
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "frmstart.h"
#include "modecaptions.h"
#include "modewindow.h"
#include "testenvironment.h"

class TestFrmStart : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void layoutMatchesDesign();
    void nextWithoutChoiceWarnsAndChangesNothing();
    void nextOpensChosenWindow_data();
    void nextOpensChosenWindow();
    void changedChoiceOpensOnlySecond();
    void exitEndsAtOnce();
    void closingStartWindowEnds();
    void closingModeWindowEndsWithoutStartWindow();

  private:
    // Looks widgets up by the object names the design table sets.
    QRadioButton* option(const char* name) { return m_start->findChild<QRadioButton*>(name); }
    QPushButton* button(const char* name) { return m_start->findChild<QPushButton*>(name); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FrmStart> m_start;
    QStringList m_opened;
};

void TestFrmStart::init() {
    m_env = std::make_unique<TestEnvironment>();
    m_opened.clear();
    ModeWindowFactories factories;
    // Captions in Mode order, matching the factory indexes FrmStart uses.
    const std::array<QString, kModeCount> captions{kStaticListenCaption, kDynamicCaption,
                                                   kStaticConnectCaption, kSerialCaption};
    for (int i = 0; i < kModeCount; ++i) {
        // The caption is captured by value so each factory keeps its own after the loop moves on.
        factories[i] = [this, caption = captions[i]] {
            m_opened << caption;
            return std::make_unique<ModeWindow>(*m_env, caption);
        };
    }
    m_start = std::make_unique<FrmStart>(*m_env, factories);
    m_start->show();
    // Waits until the window is on screen so mouse clicks reach real geometry.
    QVERIFY(QTest::qWaitForWindowExposed(m_start.get()));
}

void TestFrmStart::cleanup() {
    // The window goes first because it and its mode window hold a reference to the environment.
    m_start.reset();
    m_env.reset();
}

void TestFrmStart::layoutMatchesDesign() {
    QCOMPARE(m_start->windowTitle(), QString("Tillcast v2.5- Quillon"));
    // The twips size 4935 by 6270 divided by 15.
    QCOMPARE(m_start->size(), QSize(329, 418));
    QCOMPARE(m_start->minimumSize(), m_start->maximumSize());
    // Checks the effect of the customised window flags: no minimise or maximise button.
    QVERIFY(!(m_start->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(m_start->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(m_start->palette().color(QPalette::Window), QColor(224, 224, 224));

    struct Expected {
        const char* name;
        QString caption;
        QRect geometry;
    };
    // Each pixel rectangle is the twips design divided by 15; for example, 840, 600, 3495, 375
    // gives 56, 40, 233, 25.
    const QList<Expected> controls{
        {"OptionStatic", "Static Tillcast (DVR = Client)", {56, 40, 233, 25}},
        {"OptionDynamic", "Dynamic Tillcast (DVR = Client)", {56, 104, 233, 25}},
        {"OptionClientSta", "Static Tillcast (DVR = Server)", {56, 168, 233, 25}},
        {"OptionRS232", "RS232 Simulator", {56, 232, 233, 25}},
        {"NextButton", "Next", {64, 296, 81, 25}},
        {"ExitButton", "Exit", {184, 296, 81, 25}},
    };
    for (const Expected& e : controls) {
        auto* widget = m_start->findChild<QAbstractButton*>(e.name);
        QVERIFY2(widget, e.name);
        QCOMPARE(widget->text(), e.caption);
        QCOMPARE(widget->accessibleName(), e.caption);
        QCOMPARE(widget->geometry(), e.geometry);
    }
    QCOMPARE(option("OptionStatic")->font().pointSizeF(), 8.25);
    QCOMPARE(button("NextButton")->font().pointSizeF(), 9.75);
    auto* logo = m_start->findChild<QLabel*>("Image1");
    QVERIFY(logo && !logo->pixmap().isNull());
    QCOMPARE(logo->geometry(), QRect(112, 336, 103, 43));
    QVERIFY(!logo->accessibleName().isEmpty());

    // Tab order: Static, Dynamic, Next, Exit, Client, RS232.
    QStringList order;
    QWidget* w = option("OptionStatic");
    for (int i = 0; i < 6; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        order << w->objectName();
    }
    QCOMPARE(order, QStringList({"OptionStatic", "OptionDynamic", "NextButton", "ExitButton",
                                 "OptionClientSta", "OptionRS232"}));
    // Focus alone must not check an option, so no mode starts out chosen.
    for (const char* name : {"OptionStatic", "OptionDynamic", "OptionClientSta", "OptionRS232"})
        QVERIFY(!option(name)->isChecked());
}

void TestFrmStart::nextWithoutChoiceWarnsAndChangesNothing() {
    QTest::mouseClick(button("NextButton"), Qt::LeftButton);
    // Exactly one warning box, which TestEnvironment records instead of blocking.
    QCOMPARE(m_env->messages.size(), 1);
    const MessageRequest& box = m_env->messages.first();
    QCOMPARE(box.prompt, QString("Select one of the options"));
    QCOMPARE(box.caption, QString("Quillon - POS LAN Simulator"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(m_start->isVisible());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!m_start->isServStatic() && !m_start->isServDynamic() && !m_start->isClientStatic() &&
            !m_start->isRS232());
    QCOMPARE(m_env->endCount, 0);
}

void TestFrmStart::nextOpensChosenWindow_data() {
    QTest::addColumn<QString>("optionName");
    QTest::addColumn<QString>("caption");
    QTest::newRow("static listen") << "OptionStatic" << kStaticListenCaption;
    QTest::newRow("dynamic") << "OptionDynamic" << kDynamicCaption;
    QTest::newRow("static connect") << "OptionClientSta" << kStaticConnectCaption;
    QTest::newRow("serial") << "OptionRS232" << kSerialCaption;
}

void TestFrmStart::nextOpensChosenWindow() {
    QFETCH(QString, optionName);
    QFETCH(QString, caption);
    // findChild takes a char pointer, so the QString name is converted.
    QTest::mouseClick(option(qPrintable(optionName)), Qt::LeftButton);
    QTest::mouseClick(button("NextButton"), Qt::LeftButton);
    // The start window is hidden once Next opens a mode window.
    QVERIFY(!m_start->isVisible());
    QCOMPARE(m_opened, QStringList{caption});
    QWidget* window = m_start->modeWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), caption);
    // The mode window must not block other windows.
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QVERIFY(m_env->messages.isEmpty());
}

void TestFrmStart::changedChoiceOpensOnlySecond() {
    QTest::mouseClick(option("OptionStatic"), Qt::LeftButton);
    QVERIFY(m_start->isServStatic());
    QTest::mouseClick(option("OptionRS232"), Qt::LeftButton);
    QVERIFY(m_start->isRS232());
    QVERIFY(!m_start->isServStatic() && !m_start->isServDynamic() && !m_start->isClientStatic());
    QVERIFY(!option("OptionStatic")->isChecked());
    // Clicking an already checked radio option emits no toggled signal, so the mode stays RS232.
    QTest::mouseClick(option("OptionRS232"), Qt::LeftButton);  // again: no change
    QVERIFY(m_start->isRS232());
    QTest::mouseClick(button("NextButton"), Qt::LeftButton);
    // Only the last choice's factory runs, once.
    QCOMPARE(m_opened, QStringList{kSerialCaption});
}

void TestFrmStart::exitEndsAtOnce() {
    QTest::mouseClick(option("OptionDynamic"), Qt::LeftButton);
    QTest::mouseClick(button("ExitButton"), Qt::LeftButton);
    // Exit ends at once, even with a mode chosen, and opens nothing.
    QCOMPARE(m_env->endCount, 1);
    QVERIFY(m_env->messages.isEmpty());
    QVERIFY(m_opened.isEmpty());
}

void TestFrmStart::closingStartWindowEnds() {
    // close() goes through closeEvent, which calls endProgram.
    m_start->close();
    QCOMPARE(m_env->endCount, 1);
    QVERIFY(m_env->messages.isEmpty());
}

void TestFrmStart::closingModeWindowEndsWithoutStartWindow() {
    QTest::mouseClick(option("OptionClientSta"), Qt::LeftButton);
    QTest::mouseClick(button("NextButton"), Qt::LeftButton);
    // Closing the mode window ends the program; the start window stays hidden.
    m_start->modeWindow()->close();
    QCOMPARE(m_env->endCount, 1);
    QVERIFY(!m_start->isVisible());
}

// Widgets need a full GUI application, unlike the aux tests.
QTEST_MAIN(TestFrmStart)
#include "tst_frmstart.moc"
