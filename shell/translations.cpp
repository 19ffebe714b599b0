// SPDX-License-Identifier: GPL-3.0-or-later
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

namespace {

const QString kTranslations = QStringLiteral(":/i18n");
const QString kGamePrefix = QStringLiteral("torgovant_");
// The language Qt's own texts are written in.
const QString kQtSourceLanguage = QStringLiteral("en");

} // namespace

QStringList translatedLanguages()
{
    // Picked by hand: a name filter is a wildcard, which QDir matches through
    // a compiled regular expression, and PCRE2's pages cost more memory than
    // everything else the choice of the language does.
    const QString suffix = QStringLiteral(".qm");
    QStringList languages;
    const QStringList files = QDir(kTranslations).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (file.startsWith(kGamePrefix) && file.endsWith(suffix) &&
            file.size() > kGamePrefix.size() + suffix.size())
            languages.append(file.mid(kGamePrefix.size()).chopped(suffix.size()));
    }
    return languages;
}

LanguageTranslators::LanguageTranslators(const QString& language) : m_language(language)
{
    if (language == kSourceLanguage) {
        m_gameSpeaksIt = true;
    } else if (m_game.load(kGamePrefix + language, kTranslations)) {
        m_gameSpeaksIt = QCoreApplication::installTranslator(&m_game);
    }
    if (language == kQtSourceLanguage) {
        m_qtSpeaksIt = true;
    } else if (m_qt.load(QStringLiteral("qtbase_") + language,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        m_qtSpeaksIt = QCoreApplication::installTranslator(&m_qt);
    }
}

LanguageTranslators::~LanguageTranslators()
{
    // Removing a translator that was never installed does nothing.
    QCoreApplication::removeTranslator(&m_qt);
    QCoreApplication::removeTranslator(&m_game);
}

std::unique_ptr<LanguageTranslators> installDesktopLanguage()
{
    return std::make_unique<LanguageTranslators>(
        chooseLanguage(QLocale::system().uiLanguages(), translatedLanguages()));
}
