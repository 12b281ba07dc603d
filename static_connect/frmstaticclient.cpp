/*
 * Builds the window for the mode in which each channel connects out to a DVR. The constructor
 * gives LanWindow a new ConnectingChannels, keeps a typed pointer to it, and adds to the top bar a
 * common address box and two toggle buttons. The signals of these controls call straight into that
 * model, so the window itself holds no connection state.
 */
#include "frmstaticclient.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "connectingchannels.h"
#include "modecaptions.h"

namespace {

LanWindowDesign design() {
    // The four captions are what a row's status label shows; the tests expect "Not Connected" at
    // start and "Sending" once a channel sends.
    return {QStringLiteral("frmStaticClient"),
            kStaticConnectCaption,
            QStringLiteral("DVR=Server"),
            true,
            {QStringLiteral("Not Connected"), QStringLiteral("Connecting"),
             QStringLiteral("Connected"), QStringLiteral("Sending")}};
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(caption);
    return b;
}

}  // namespace

FrmStaticClient::FrmStaticClient(Environment& environment, QWidget* parent)
    : LanWindow(environment, design(), new ConnectingChannels(environment), parent),
      m_connecting(static_cast<ConnectingChannels*>(&channels())) {
    auto* label = new QLabel(QStringLiteral("IP of the DVR"), this);
    auto* common = new QLineEdit(m_connecting->commonAddress(), this);
    common->setObjectName(QStringLiteral("DVRIPTotal"));
    common->setAccessibleName(QStringLiteral("IP of the DVR"));
    common->setAlignment(Qt::AlignCenter);
    common->setFixedWidth(130);
    common->setStyleSheet(QStringLiteral("QLineEdit { color: #0000FF; }"));
    label->setBuddy(common);
    auto* toggle = button(this, "ToggleConn", QStringLiteral("Start Toggle Connections"));
    auto* untoggle = button(this, "UnToggleConn", QStringLiteral("Stop Toggle Connections"));

    topBar()->addWidget(label);
    topBar()->addWidget(common);
    topBar()->addSpacing(32);
    topBar()->addWidget(toggle);
    topBar()->addWidget(untoggle);

    ConnectingChannels* model = m_connecting;
    // textChanged fires on every keystroke, so each channel's address follows partial text too:
    // typing "10.0" sets all sixteen boxes to "10.0".
    connect(common, &QLineEdit::textChanged, model, &ConnectingChannels::setCommonAddress);
    connect(toggle, &QPushButton::clicked, model, &ConnectingChannels::toggleConn);
    connect(untoggle, &QPushButton::clicked, model, &ConnectingChannels::unToggleConn);
}
