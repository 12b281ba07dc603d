/*
 * Builds the widgets of a multi-channel LAN window around one LanChannels and keeps them in step
 * with it. The window takes the model as a child. It lays out a title bar with an empty slot for
 * mode controls, a headings row, one ChannelRowWidget per channel, an All row, and the log and
 * user-text area. Clicks and edits go to the model's per-channel or all-channel operations. The
 * model answers with rowChanged, and showRow repaints only that row from the model's ChannelRow
 * and controls.
 */
#include "lanwindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "activitylog.h"
#include "channelrowwidget.h"
#include "lanchannels.h"
#include "logo.h"
#include "usertext.h"

namespace {

using C = ChannelColumns;

// Gives the widget its design name and the name screen readers speak, and returns the same pointer
// so a fresh new can be wrapped in one call.
template <typename W>
W* named(W* widget, const char* name, const QString& spoken) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(spoken);
    return widget;
}

// The caption doubles as the spoken name, and the fixed width makes the button line up under its
// column in the channel rows.
QPushButton* windowButton(QWidget* parent, const char* name, const QString& caption, int width) {
    auto* button = named(new QPushButton(caption, parent), name, caption);
    button->setFixedWidth(width);
    return button;
}

// A heading takes the exact width of its column so that, with rowLayout's spacing, the headings
// sit over the row widgets below.
QLabel* heading(QWidget* parent, const QString& text, int width) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(width);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// With no margins and the column spacing, a row's width is the sum of its column widths plus one
// spacing per gap.
QHBoxLayout* rowLayout() {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(C::kSpacing);
    return layout;
}

// The text box holds lines separated by LF; the channels send them separated by CR LF.
QString toBoxText(const QString& text) {
    // For example "A\r\nB" becomes "A\nB"; a CR that is not followed by LF is left as it is.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString fromBoxText(const QString& text) {
    return QString(text).replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace

// The base class is built before the members, so design.caption is read before m_design takes the
// design by move.
LanWindow::LanWindow(Environment& environment, LanWindowDesign design, LanChannels* channels,
                     QWidget* parent)
    : ModeWindow(environment, design.caption, parent),
      m_design(std::move(design)),
      m_channels(channels) {
    setObjectName(m_design.name);
    // The window owns the model from here on, so the model is deleted with the window.
    m_channels->setParent(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(2);

    auto* top = new QHBoxLayout;
    auto* logo = named(new QLabel(this), "Image1", QStringLiteral("Tillcast logo"));
    logo->setFixedSize(103, 43);
    logo->setPixmap(brandLogo(logo->size()));
    top->addWidget(logo);
    top->addSpacing(24);
    auto* title = named(new QLabel(m_design.title, this), "lbTitle", m_design.title);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(
        QStringLiteral("QLabel { background-color: #FFFFFF; color: #FF0000; padding: 2px 16px; }"));
    QFont titleFont = title->font();
    titleFont.setPointSize(16);
    titleFont.setBold(true);
    title->setFont(titleFont);
    top->addWidget(title);
    top->addSpacing(24);
    // Left empty here; topBar() hands it to a mode, and the stretch after it keeps the mode's
    // controls next to the title.
    m_topBar = new QHBoxLayout;
    top->addLayout(m_topBar);
    top->addStretch();
    layout->addLayout(top);

    buildChannels(layout);
    buildLogAndText(layout);

    // Connected before the first painting so no change is missed; the loop then shows each row's
    // starting state, which needs m_rows already filled by buildChannels.
    connect(m_channels, &LanChannels::rowChanged, this, &LanWindow::showRow);
    for (int channel = 1; channel <= m_channels->count(); ++channel) showRow(channel);
}

void LanWindow::buildChannels(QBoxLayout* layout) {
    // The Actions heading spans the four buttons and the three gaps between them.
    const int actionsWidth =
        C::kConnect + C::kDisconnect + C::kSend + C::kStopSend + 3 * C::kSpacing;
    auto* headings = rowLayout();
    headings->addSpacing(C::kCheck);
    headings->addWidget(heading(this, QStringLiteral("Status"), C::kStatus));
    if (m_design.withAddress)
        headings->addWidget(heading(this, QStringLiteral("DVR's IP"), C::kAddress));
    headings->addWidget(
        heading(this, m_design.withAddress ? QStringLiteral("DVR's Port") : QStringLiteral("Port"),
                C::kPort));
    headings->addWidget(heading(this, QStringLiteral("Actions"), actionsWidth));
    headings->addWidget(heading(this, QStringLiteral("Text Sent"), C::kSentText));
    headings->addWidget(
        heading(this, QStringLiteral("Interval"), C::kInterval + C::kSpeed + C::kSpacing));
    headings->addStretch();
    layout->addLayout(headings);

    for (int channel = 1; channel <= m_channels->count(); ++channel) {
        auto* row = new ChannelRowWidget(channel, m_design.withAddress, this);
        LanChannels* model = m_channels;
        // Each lambda captures its channel number by value; the model is the context object, so
        // these connections go away when the model does.
        connect(row, &ChannelRowWidget::tickChanged, model,
                [model, channel](bool ticked) { model->setTicked(channel, ticked); });
        connect(row, &ChannelRowWidget::connectClicked, model,
                [model, channel] { model->connectChannel(channel); });
        connect(row, &ChannelRowWidget::disconnectClicked, model,
                [model, channel] { model->disconnectChannel(channel); });
        connect(row, &ChannelRowWidget::sendClicked, model,
                [model, channel] { model->startSend(channel); });
        connect(row, &ChannelRowWidget::stopSendClicked, model,
                [model, channel] { model->stopSend(channel); });
        connect(row, &ChannelRowWidget::intervalMoved, model,
                [model, channel](int value) { model->setInterval(channel, value); });
        connect(row, &ChannelRowWidget::portEdited, model,
                [model, channel](const QString& text) { model->setPortText(channel, text); });
        connect(row, &ChannelRowWidget::addressEdited, model,
                [model, channel](const QString& text) { model->setAddressText(channel, text); });
        layout->addWidget(row);
        // Rows are stored in channel order, so channel n sits at index n - 1 as showRow expects.
        m_rows.push_back(row);
    }

    auto* all = rowLayout();
    auto* enableAll = named(new QCheckBox(QStringLiteral("Enable All"), this), "CheckStaticAll",
                            QStringLiteral("Enable All"));
    all->addWidget(enableAll);
    // The buttons stand under their own columns whatever the width of "Enable All".
    const int beforeConnect = C::kCheck + C::kStatus + C::kPort + 3 * C::kSpacing +
                              (m_design.withAddress ? C::kAddress + C::kSpacing : 0);
    // beforeConnect is the tick box, status and port columns with a gap each, plus the address
    // column and its gap when shown; taking off the box's width and the gap after it leaves
    // Connect at that same distance from the left edge.
    all->addSpacing(beforeConnect - enableAll->sizeHint().width() - C::kSpacing);
    auto* connectAll =
        windowButton(this, "cmdConnectAll", QStringLiteral("ConnectAll"), C::kConnect);
    auto* disconnectAll =
        windowButton(this, "cmdDisconnectAll", QStringLiteral("DisconnectAll"), C::kDisconnect);
    auto* sendAll = windowButton(this, "cmdSendAll", QStringLiteral("Send All"), C::kSend);
    auto* stopSendAll =
        windowButton(this, "cmdStopSendAll", QStringLiteral("Stop Send All"), C::kStopSend);
    for (QWidget* w : {static_cast<QWidget*>(connectAll), static_cast<QWidget*>(disconnectAll),
                       static_cast<QWidget*>(sendAll), static_cast<QWidget*>(stopSendAll)})
        all->addWidget(w);
    all->addStretch();
    layout->addSpacing(2);
    layout->addLayout(all);

    LanChannels* model = m_channels;
    // toggled fires on every change of the box, whether clicked or set by code, and passes the new
    // state to the model.
    connect(enableAll, &QCheckBox::toggled, model, [model](bool on) { model->setAllTicked(on); });
    connect(connectAll, &QPushButton::clicked, model, &LanChannels::connectAll);
    connect(disconnectAll, &QPushButton::clicked, model, &LanChannels::disconnectAll);
    connect(sendAll, &QPushButton::clicked, model, &LanChannels::sendAll);
    connect(stopSendAll, &QPushButton::clicked, model, &LanChannels::stopSendAll);
}

void LanWindow::buildLogAndText(QBoxLayout* layout) {
    auto* bottom = new QHBoxLayout;

    auto* logColumn = new QVBoxLayout;
    logColumn->addWidget(new QLabel(QStringLiteral("Logs:"), this));
    auto* pane = named(new QPlainTextEdit(this), "txtLog", QStringLiteral("Logs"));
    pane->setReadOnly(true);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    logColumn->addWidget(pane);
    auto* logButtons = new QHBoxLayout;
    auto* clearLogs = windowButton(this, "cmdClearLogs", QStringLiteral("Clear Logs"), 90);
    // The box has no text of its own: the label beside it is its buddy, and the accessible name
    // carries the words. It is checked before the toggled connection below exists, so this
    // starting state sends nothing to the log.
    auto* saveLog = named(new QCheckBox(this), "Check1", QStringLiteral("Enable Saving Log"));
    saveLog->setChecked(true);
    auto* saveLabel = new QLabel(QStringLiteral("Enable Saving Log"), this);
    saveLabel->setBuddy(saveLog);
    logButtons->addWidget(clearLogs);
    logButtons->addSpacing(16);
    logButtons->addWidget(saveLog);
    logButtons->addWidget(saveLabel);
    logButtons->addStretch();
    logColumn->addLayout(logButtons);
    // The log column takes three parts of the spare width to the text frame's two.
    bottom->addLayout(logColumn, 3);

    auto* frame = new QGroupBox(QStringLiteral("User Configurable Text"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* frameLayout = new QVBoxLayout(frame);
    auto* enableText = named(new QCheckBox(QStringLiteral("Enable User Configurable Text"), frame),
                             "EnableUserConfig", QStringLiteral("Enable User Configurable Text"));
    auto* input =
        named(new QPlainTextEdit(frame), "txtInput", QStringLiteral("User Configurable Text"));
    input->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Filled before textChanged is connected, so loading the model's text does not write it back.
    input->setPlainText(toBoxText(m_channels->userText().text()));
    frameLayout->addWidget(enableText);
    frameLayout->addWidget(input);
    bottom->addWidget(frame, 2);
    // Stretch 1 against the other items' 0 gives this area the window's spare height.
    layout->addLayout(bottom, 1);

    ActivityLog& log = m_channels->log();
    // Each appended line is added to the pane, which is then scrolled to its last line.
    connect(&log, &ActivityLog::appended, pane, [pane](const QString& line) {
        pane->appendPlainText(line);
        pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    });
    connect(&log, &ActivityLog::cleared, pane, &QPlainTextEdit::clear);
    connect(clearLogs, &QPushButton::clicked, &log, &ActivityLog::clear);
    connect(saveLog, &QCheckBox::toggled, &log, &ActivityLog::setSaveEnabled);

    UserText& text = m_channels->userText();
    connect(enableText, &QCheckBox::toggled, &text, &UserText::setEnabled);
    // Every edit hands the whole box text, converted to CR LF, to UserText.
    connect(input, &QPlainTextEdit::textChanged, &text,
            [&text, input] { text.setText(fromBoxText(input->toPlainText())); });
}

// QStringList::value gives an empty caption when the status code is past the end of the design's
// list.
void LanWindow::showRow(int channel) {
    const ChannelRow& row = m_channels->row(channel);
    const RowControls controls = m_channels->controls(channel);
    m_rows[static_cast<std::size_t>(channel - 1)]->display(
        row, controls, m_design.statusCaptions.value(controls.status));
}

void LanWindow::closingStep() { m_channels->closing(); }
