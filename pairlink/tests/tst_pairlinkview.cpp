/*
 * Loads the Pairlink module once and drives one of its controls through the function table,
 * checking Draw on a real painter, the about box as a modal dialog, and the property page's
 * widget. initTestCase stops the run if loading failed. cleanup runs after every test function and
 * requires the module to report it can unload, so each test must let go of every control and page
 * it made.
 */
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "pairlinkmodule.h"

namespace {

// Fills the image before Draw, so any pixel outside the bounds that lost this colour was painted
// by the control.
const QColor kOutside(Qt::red);
// Pen and brush handed to Draw; the control must draw with them and leave them set on the painter
// afterwards.
const QColor kPen(Qt::black);
const QColor kBrush(Qt::blue);

// What the about dialog showed while it was open.
struct AboutSeen {
    // Filled in by the timer while the dialog runs, because the dialog is gone once Call returns.
    QString title;
    QString version;
    QString notice;
    QString button;
    bool buttonIsDefault = false;
    bool hasIcon = false;
    QSize size;
};

}  // namespace

class PairlinkViewTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();

    void drawFillsWhiteAndTouchesEverySide_data();
    void drawFillsWhiteAndTouchesEverySide();
    void drawRefusesBadArguments();
    void aboutBoxIsModalUntilClosed();
    void propertyPageFromTheControlsList();

  private:
    PairlinkModule module_{PAIRLINK_RECORDING_MODULE_PATH};
};

void PairlinkViewTest::initTestCase() { QVERIFY2(module_.isLoaded(), qPrintable(module_.error())); }

void PairlinkViewTest::cleanup() { QCOMPARE(module_.canUnloadNow(), PAIRLINK_S_OK); }

void PairlinkViewTest::drawFillsWhiteAndTouchesEverySide_data() {
    QTest::addColumn<QRect>("bounds");

    // For "wide", right() is 109, bottom() is 69 and center() is (59, 39).
    QTest::newRow("wide") << QRect(10, 10, 100, 60);
    QTest::newRow("tall") << QRect(5, 20, 41, 90);
    QTest::newRow("at the origin") << QRect(0, 0, 64, 64);
}

void PairlinkViewTest::drawFillsWhiteAndTouchesEverySide() {
    QFETCH(QRect, bounds);

    const ControlPtr control = module_.createControl();
    QImage image(140, 120, QImage::Format_RGB32);
    image.fill(kOutside);
    {
        // The painter lives only in this block, so painting has ended before any pixel is read.
        QPainter painter(&image);
        painter.setPen(QPen(kPen, 1));
        painter.setBrush(kBrush);
        const PairlinkRect rect{bounds.x(), bounds.y(), bounds.width(), bounds.height()};
        QCOMPARE(control->vtbl->Draw(control.get(), &painter, &rect), PAIRLINK_S_OK);
        QCOMPARE(painter.pen().color(), kPen);
        QCOMPARE(painter.brush().color(), kBrush);
    }
    const QPoint centre = bounds.center();
    const auto at = [&](int x, int y) { return image.pixelColor(x, y); };

    // QRect's right() and bottom() are inclusive, so these are the box's own corner pixels; they
    // must stay white, outside the drawn shape.
    QCOMPARE(at(bounds.left(), bounds.top()), QColor(Qt::white));
    QCOMPARE(at(bounds.right(), bounds.top()), QColor(Qt::white));
    QCOMPARE(at(bounds.left(), bounds.bottom()), QColor(Qt::white));
    QCOMPARE(at(bounds.right(), bounds.bottom()), QColor(Qt::white));
    // The brush shows at the middle and the pen at the middle of each edge, so the shape reaches
    // all four sides.
    QCOMPARE(at(centre.x(), centre.y()), kBrush);
    QCOMPARE(at(centre.x(), bounds.top()), kPen);
    QCOMPARE(at(centre.x(), bounds.bottom()), kPen);
    QCOMPARE(at(bounds.left(), centre.y()), kPen);
    QCOMPARE(at(bounds.right(), centre.y()), kPen);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (!bounds.contains(x, y) && at(x, y) != kOutside) {
                QFAIL(qPrintable(
                    QStringLiteral("painted outside the bounds at %1,%2").arg(x).arg(y)));
            }
        }
    }
}

void PairlinkViewTest::drawRefusesBadArguments() {
    const ControlPtr control = module_.createControl();
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    const PairlinkRect good{0, 0, 10, 10};
    const PairlinkRect negative{0, 0, -4, 10};
    // A null painter or rectangle gives PAIRLINK_E_POINTER, and a negative width gives
    // PAIRLINK_E_INVALIDARG.
    QCOMPARE(control->vtbl->Draw(control.get(), nullptr, &good), PAIRLINK_E_POINTER);
    QCOMPARE(control->vtbl->Draw(control.get(), &painter, nullptr), PAIRLINK_E_POINTER);
    QCOMPARE(control->vtbl->Draw(control.get(), &painter, &negative), PAIRLINK_E_INVALIDARG);
}

void PairlinkViewTest::aboutBoxIsModalUntilClosed() {
    const ControlPtr control = module_.createControl();
    AboutSeen seen;
    QPointer<QDialog> dialog;
    QTimer closer;
    // Call does not return until the dialog closes, so the timer, served by the dialog's own event
    // loop, looks for the active modal widget every 10 ms.
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        // Stopped at once so a later tick cannot overwrite dialog while the click is handled,
        // which keeps the final check aimed at this dialog.
        closer.stop();
        seen.title = dialog->windowTitle();
        const auto* version = dialog->findChild<QLabel*>(QStringLiteral("versionLabel"));
        const auto* notice = dialog->findChild<QLabel*>(QStringLiteral("noticeLabel"));
        const auto* icon = dialog->findChild<QLabel*>(QStringLiteral("iconLabel"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
        seen.version = version ? version->text() : QString();
        seen.notice = notice ? notice->text() : QString();
        seen.hasIcon = icon && !icon->pixmap().isNull();
        seen.size = dialog->size();
        if (ok) {
            seen.button = ok->text();
            seen.buttonIsDefault = ok->isDefault();
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            // Without an OK button the dialog is still closed so that Call returns; the button
            // checks then fail.
            dialog->reject();
        }
    });
    closer.start();

    QCOMPARE(control->vtbl->Call(control.get(), PAIRLINK_DISPID_ABOUTBOX), PAIRLINK_S_OK);
    QCOMPARE(seen.title, "About Pairlink Control");
    QCOMPARE(seen.version, "Pairlink Control, Version 1.0");
    QVERIFY(!seen.notice.isEmpty());
    QVERIFY(seen.hasIcon);
    QCOMPARE(seen.button, "OK");
    QVERIFY(seen.buttonIsDefault);
    QCOMPARE(seen.size, QSize(390, 89));
    // The QPointer is null only if the dialog was deleted before Call returned.
    QVERIFY2(!dialog, "the dialog outlives the call");
}

void PairlinkViewTest::propertyPageFromTheControlsList() {
    const ControlPtr control = module_.createControl();
    const PairlinkGuid* pages = nullptr;
    int32_t count = 0;
    // The control hands back its list of page identifiers and their number; exactly one page is
    // expected.
    QCOMPARE(control->vtbl->GetPropertyPages(control.get(), &pages, &count), PAIRLINK_S_OK);
    QCOMPARE(count, 1);

    // Released by hand below: the test watches the last reference go.
    PairlinkPropertyPage* page = module_.createPropertyPage(pages[0]).release();
    QVERIFY(page);

    QWidget frame;
    void* widgetObject = nullptr;
    QCOMPARE(page->vtbl->Activate(page, &frame, &widgetObject), PAIRLINK_S_OK);
    // QPointer turns null when the widget is deleted, which is how Deactivate and Release are
    // checked.
    QPointer<QWidget> widget = static_cast<QWidget*>(widgetObject);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), &frame);
    QCOMPARE(widget->windowTitle(), "General");
    QCOMPARE(widget->size(), QSize(375, 101));
    const auto* note = widget->findChild<QLabel*>(QStringLiteral("noteLabel"));
    QVERIFY(note);
    QCOMPARE(note->text(),
             "TODO: Place controls to manipulate properties of Pairlink Control on this dialog.");
    QCOMPARE(note->geometry(), QRect(11, 41, 344, 26));

    QCOMPARE(page->vtbl->Deactivate(page), PAIRLINK_S_OK);
    QVERIFY(!widget);

    // Activated again so that releasing the last reference must also destroy a live widget.
    QCOMPARE(page->vtbl->Activate(page, &frame, &widgetObject), PAIRLINK_S_OK);
    widget = static_cast<QWidget*>(widgetObject);
    page->vtbl->Release(page);
    QVERIFY2(!widget, "the page is destroyed with its last reference");
}

QTEST_MAIN(PairlinkViewTest)
#include "tst_pairlinkview.moc"
