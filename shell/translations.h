// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/language.h"

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

// The languages the game speaks beside Russian (kSourceLanguage, the language
// its texts are written in): each language whose translation the program
// carries in its resources (":/i18n/torgovant_<language>.qm").
QStringList translatedLanguages();

// The translators of one language, installed while the object lives: the
// game's own (none for Russian, its texts' own language) and Qt's, which speak
// for the boxes' buttons (none for English, Qt's own language).
class LanguageTranslators
{
public:
    explicit LanguageTranslators(const QString& language);
    ~LanguageTranslators();
    LanguageTranslators(const LanguageTranslators&) = delete;
    LanguageTranslators& operator=(const LanguageTranslators&) = delete;

    QString language() const { return m_language; }
    // Whether the game's texts, and Qt's, are in the language: false for a
    // translation that could not be loaded (Qt's are a package of their own),
    // whose texts then stay in Russian, or for Qt's, in English.
    bool gameSpeaksIt() const { return m_gameSpeaksIt; }
    bool qtSpeaksIt() const { return m_qtSpeaksIt; }

private:
    QString m_language;
    QTranslator m_game;
    QTranslator m_qt;
    QTranslator m_qtMore; // what Qt's own translation lacks
    bool m_gameSpeaksIt = false;
    bool m_qtSpeaksIt = false;
};

// The game's words before its application object exists, in the language
// installDesktopLanguage() chooses: what the start says when it cannot go on
// (an argument it does not take, no display, a stuck start). The translation
// is asked directly, as none can be installed before the application object.
class EarlyWords
{
public:
    // In the desktop's language, or in `language`.
    EarlyWords();
    explicit EarlyWords(const QString& language);
    EarlyWords(const EarlyWords&) = delete;
    EarlyWords& operator=(const EarlyWords&) = delete;

    // The text `source` of `context`, as QCoreApplication::translate gives it
    // once the language is installed.
    QString operator()(const char* context, const char* source) const;

private:
    QTranslator m_game;
    bool m_translated = false;
};

// The language the desktop asks for (QLocale::system()'s UI languages), with
// its translators, for the rest of the run. Call once the application object
// exists and before the first window is built: the windows take their texts
// when they are built.
std::unique_ptr<LanguageTranslators> installDesktopLanguage();
