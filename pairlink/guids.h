#pragma once

#include <QString>

#include "pairlink.h"

bool sameGuid(const PairlinkGuid& a, const PairlinkGuid& b);

// The registry form: "{6532BD63-4A0D-4F1D-AEA2-4E4987AC621F}".
QString guidText(const PairlinkGuid& guid);
