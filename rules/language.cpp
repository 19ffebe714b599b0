// SPDX-License-Identifier: GPL-3.0-or-later
#include "language.h"

#include <QLocale>

QString chooseLanguage(const QStringList& uiLanguages, const QStringList& translated)
{
    // By the language alone: "en-GB" and "en-Latn-US" take the one English
    // translation, and "ru" with any territory is the game's own. QLocale("C")
    // and names it cannot read are no language at all.
    const QStringList spoken = QStringList{kSourceLanguage} + translated;
    for (const QString& name : uiLanguages) {
        const QLocale::Language wanted = QLocale(name).language();
        if (wanted == QLocale::C || wanted == QLocale::AnyLanguage)
            continue;
        for (const QString& language : spoken) {
            if (QLocale(language).language() == wanted)
                return language;
        }
    }
    return kSourceLanguage;
}
