// The version words of a module's version letters (the record's Suffix), shown behind the
// description of the module in the list and on its map line.
#pragma once

#include <QString>

// The text of the first rule that the suffix meets: its first three characters "FRC", its first
// two "RC", "FC" or "FR", its first character "R", "C" or "F", its first two "BL", in this order
// ("  (Fast-mode version)" for "F"); empty when none applies.
QString VersionWordsText(const QString &suffix);
