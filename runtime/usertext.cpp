/*
 * Holds the user's text block together with its line count, starts from a built-in default block,
 * and emits textChanged on every setText.
 */
#include "usertext.h"

#include "auxfunction.h"

// Going through setText counts the lines of the default block as well, and its textChanged comes
// before any receiver can be connected.
UserText::UserText(QObject* parent) : QObject(parent) { setText(defaultText()); }

QString UserText::defaultText() {
    return QStringLiteral(
        "----------------------------\r\n"
        "Quillon\r\n"
        "POS (Point of Sales) Integration:\r\n"
        "View and Record the texts sent \r\n"
        "by a cashier or other devices in the DVR.\r\n"
        "Connection Types:\r\n"
        "1. via LAN.\r\n"
        "2. via RS-232 (Serial Com Port)\r\n"
        "Contact sales@tillcast.example\r\n"
        "for more information.\r\n");
}

void UserText::setText(const QString& text) {
    m_text = text;
    // Recounted on every setText so the stored count matches the text just set.
    m_lineCount = AuxFunction::CountLines(text);
    emit textChanged(m_text);
}
