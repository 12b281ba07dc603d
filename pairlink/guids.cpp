/*
 * Compares ids field by field and formats them through QUuid.
 */
#include "guids.h"

#include <QUuid>
#include <cstring>

bool sameGuid(const PairlinkGuid& a, const PairlinkGuid& b) {
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

QString guidText(const PairlinkGuid& guid) {
    const QUuid uuid(guid.data1, guid.data2, guid.data3, guid.data4[0], guid.data4[1],
                     guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6],
                     guid.data4[7]);
    // QUuid prints lower-case hex, so toUpper gives the upper-case registry form shown in the
    // header.
    return uuid.toString(QUuid::WithBraces).toUpper();
}
