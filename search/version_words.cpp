/*
 * Maps a module's version letters to the words shown after its description, using the first prefix
 * rule that matches; "FR2" is tested against "FRC", "RC" and "FC" before "FR" matches it.
 */
#include "search/version_words.h"

QString VersionWordsText(const QString &suffix)
{
    static const struct {
        const char *letters;
        const char *text;
    } rules[] = {
        {"FRC", "  (Fast-mode, robust and current-input version)"},
        {"RC", "  (Robust and current-input version)"},
        {"FC", "  (Fast-mode and current-input version)"},
        {"FR", "  (Fast-mode and robust version)"},
        {"R", "  (Robust version)"},
        {"C", "  (Current-input version)"},
        {"F", "  (Fast-mode version)"},
        {"BL", "  (Break-line detection version)"},
    };
    for (const auto &rule : rules)
        if (suffix.startsWith(QLatin1String(rule.letters)))
            return QString::fromLatin1(rule.text);
    // An empty suffix, or one that no rule starts, gives an empty string.
    return QString();
}
