// Digital and analog channel counts by model name, published in DICount, DOCount and AICount.
#pragma once

#include <QString>

// Looks the model name up (whole name, case-sensitive) and sets the counts its model group
// names; a count the group does not name keeps its value. A name of no group sets DICount and
// DOCount to 0 and leaves AICount alone.
void SetChannelCounts(const QString &modelName);
