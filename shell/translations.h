// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// Qt's own Russian texts for the boxes' buttons ("Отмена"): the game
// speaks Russian whatever the desktop's language. False when Qt's translations
// are not installed; the buttons then keep Qt's English.
bool installRussianTranslations(QCoreApplication& app);
