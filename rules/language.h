// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Russian, the language the game's texts are written in.
inline const QString kSourceLanguage = QStringLiteral("ru");

// The language to speak, from the desktop's UI languages, best first, in the
// form QLocale::uiLanguages() gives them ("en-GB", "ru", "C"): the first one
// that is Russian or one of `translated`. Russian when none is, as for "C",
// for an empty list and for every language the game has no translation for.
QString chooseLanguage(const QStringList& uiLanguages, const QStringList& translated);
