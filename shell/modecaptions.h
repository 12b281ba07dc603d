/*
 * Window titles of the four mode windows, in Mode order. The tests compare these to each opened
 * window's title.
 */
#pragma once

#include <QString>

// Captions of the four mode windows.
inline const QString kStaticListenCaption =
    QStringLiteral("Static LAN (DVR= Client POS=Server) - Tillcast 2.5");
inline const QString kDynamicCaption =
    QStringLiteral("Dynamic LAN (DVR=Client POS=Server) - Tillcast 2.5");
inline const QString kStaticConnectCaption =
    QStringLiteral("Static LAN (DVR=Server POS=Client) - Tillcast 2.5");
inline const QString kSerialCaption = QStringLiteral("RS232 Simulator - Tillcast 2.5");
