/*
 * Builds one channel's row of fixed-width controls in column order and passes their signals on as
 * the row's own. display() then puts a ChannelRow and its RowControls onto those widgets, and it
 * is written to be called often: text is set only when it differs, the scroll bar's signals are
 * blocked while it is updated, and the status label is restyled only when its status changes. The
 * address box exists only for rows built withAddress, so m_address may be null, and each use
 * checks it.
 */
#include "channelrowwidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "channelphase.h"
#include "lanchannels.h"

namespace {

using C = ChannelColumns;

// Names a per-channel control: its design name with the channel, and what a screen reader says.
template <typename W>
W* named(W* widget, const char* name, int channel, const QString& spoken, int width) {
    // For channel 3, the port box is named "txtPort_3" and is read aloud as "Port channel 3".
    widget->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(channel));
    widget->setAccessibleName(spoken + QStringLiteral(" channel ") + QString::number(channel));
    // Widths come from ChannelColumns, which the headings use too, so rows and headings line up.
    widget->setFixedSize(width, C::kHeight);
    return widget;
}

QLineEdit* readOnlyBox(QWidget* parent, bool centred) {
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    // Click focus keeps read-only boxes out of the Tab order while still letting the user select
    // and copy their text.
    box->setFocusPolicy(Qt::ClickFocus);
    if (centred) box->setAlignment(Qt::AlignCenter);
    return box;
}

void setTextKeepingCursor(QLineEdit* box, const QString& text) {
    // setText moves the cursor to the end and drops any selection, so unchanged text is left
    // alone.
    if (box->text() != text) box->setText(text);
}

}  // namespace

// Connected and Sending share one colour pair; kNotConnected and any value not listed get the
// default pair.
std::pair<QColor, QColor> ChannelRowWidget::statusColours(int status) {
    switch (status) {
        case kWaiting:
            return {QColor(0xFF, 0xFF, 0x00), Qt::black};
        case kConnected:
        case kSending:
            return {QColor(0x00, 0xFF, 0x00), Qt::black};
        case kRegistered:
            return {QColor(0x00, 0x00, 0xFF), Qt::white};
        default:
            return {QColor(0xFF, 0x00, 0x00), Qt::white};
    }
}

ChannelRowWidget::ChannelRowWidget(int channel, bool withAddress, QWidget* parent)
    : QWidget(parent), m_channel(channel) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(C::kSpacing);

    // Zero-padded to two digits: channel 3 gives "Static 03".
    const QString caption = QStringLiteral("Static %1").arg(channel, 2, 10, QLatin1Char('0'));
    m_check = named(new QCheckBox(caption, this), "CheckStatic", channel, caption, C::kCheck);
    m_status = named(new QLabel(this), "lbStatus", channel, QStringLiteral("Status"), C::kStatus);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFrameShape(QFrame::Box);
    m_status->setAutoFillBackground(true);
    if (withAddress) {
        m_address =
            named(new QLineEdit(this), "txtIP", channel, QStringLiteral("DVR's IP"), C::kAddress);
        m_address->setAlignment(Qt::AlignCenter);
    }
    m_port = named(new QLineEdit(this), "txtPort", channel,
                   withAddress ? QStringLiteral("DVR's Port") : QStringLiteral("Port"), C::kPort);
    m_port->setAlignment(Qt::AlignCenter);
    m_connect = named(new QPushButton(QStringLiteral("Connect"), this), "cmdConnect", channel,
                      QStringLiteral("Connect"), C::kConnect);
    // No caption yet: display sets both the text and the spoken name from row.disconnectCaption.
    m_disconnect =
        named(new QPushButton(this), "cmdDisconnect", channel, QString(), C::kDisconnect);
    m_send = named(new QPushButton(QStringLiteral("Start Send"), this), "cmdSend", channel,
                   QStringLiteral("Start Send"), C::kSend);
    m_stopSend = named(new QPushButton(QStringLiteral("Stop Send"), this), "cmdStopSend", channel,
                       QStringLiteral("Stop Send"), C::kStopSend);
    m_sent = named(readOnlyBox(this, false), "txtStatic", channel, QStringLiteral("Text Sent"),
                   C::kSentText);
    m_interval = named(new QScrollBar(Qt::Horizontal, this), "HScroll1", channel,
                       QStringLiteral("Interval"), C::kInterval);
    // The same 50 to 10000 ms range that LanChannels clamps to.
    m_interval->setRange(50, 10000);
    m_interval->setSingleStep(50);
    m_interval->setPageStep(1000);
    // The scroll bar keeps its place when display hides it, so the speed box does not slide left.
    QSizePolicy keepPlace = m_interval->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_interval->setSizePolicy(keepPlace);
    m_speed = named(readOnlyBox(this, true), "txtSpeed", channel,
                    QStringLiteral("Interval in milliseconds"), C::kSpeed);

    for (QWidget* w : std::initializer_list<QWidget*>{m_check, m_status, m_address, m_port,
                                                      m_connect, m_disconnect, m_send, m_stopSend,
                                                      m_sent, m_interval, m_speed}) {
        // m_address is null in rows without an address box and is skipped.
        if (w) layout->addWidget(w);
    }
    layout->addStretch();

    // toggled fires on any change of state: mouse, keyboard, or setChecked in display when
    // row.ticked differs.
    connect(m_check, &QCheckBox::toggled, this, &ChannelRowWidget::tickChanged);
    connect(m_connect, &QPushButton::clicked, this, &ChannelRowWidget::connectClicked);
    connect(m_disconnect, &QPushButton::clicked, this, &ChannelRowWidget::disconnectClicked);
    connect(m_send, &QPushButton::clicked, this, &ChannelRowWidget::sendClicked);
    connect(m_stopSend, &QPushButton::clicked, this, &ChannelRowWidget::stopSendClicked);
    connect(m_interval, &QScrollBar::valueChanged, this, &ChannelRowWidget::intervalMoved);
    // textEdited fires only for the user's edits, not for setText in display, so showing a row
    // never echoes back as an edit.
    connect(m_port, &QLineEdit::textEdited, this, &ChannelRowWidget::portEdited);
    if (m_address)
        connect(m_address, &QLineEdit::textEdited, this, &ChannelRowWidget::addressEdited);
}

void ChannelRowWidget::display(const ChannelRow& row, const RowControls& controls,
                               const QString& statusCaption) {
    m_check->setChecked(row.ticked);
    m_check->setEnabled(controls.check);

    // Rows are shown again at every line sent; restyle only when the status changes.
    if (controls.status != m_shownStatus) {
        // m_shownStatus starts at -1, so the first display always styles the label.
        m_shownStatus = controls.status;
        const auto [background, text] = statusColours(controls.status);
        m_status->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; }")
                                    .arg(background.name(), text.name()));
    }
    m_status->setText(statusCaption);
    m_status->setAccessibleDescription(statusCaption);

    if (m_address) {
        setTextKeepingCursor(m_address, row.address);
        m_address->setEnabled(controls.address);
    }
    setTextKeepingCursor(m_port, row.port);
    m_port->setEnabled(controls.address);
    m_connect->setEnabled(controls.connect);
    m_disconnect->setText(row.disconnectCaption);
    m_disconnect->setAccessibleName(row.disconnectCaption + QStringLiteral(" channel ") +
                                    QString::number(m_channel));
    m_disconnect->setEnabled(controls.disconnect);
    m_send->setEnabled(controls.send);
    m_stopSend->setEnabled(controls.stopSend);
    setTextKeepingCursor(m_sent, row.sentText);

    // Blocks intervalMoved until display returns, so setting the value from the row is not
    // reported back as a move.
    const QSignalBlocker quiet(m_interval);
    m_interval->setValue(row.interval);
    m_interval->setEnabled(row.intervalEnabled);
    m_interval->setVisible(row.intervalVisible);
    setTextKeepingCursor(m_speed, row.speedText);
}
