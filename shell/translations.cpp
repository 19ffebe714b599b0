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
        // Asked first, as installed last: it holds only what Qt's lacks.
        if (m_qtMore.load(QStringLiteral("qtbase_more_") + language, kTranslations))
            QCoreApplication::installTranslator(&m_qtMore);
    }
}

LanguageTranslators::~LanguageTranslators()
{
    // Removing a translator that was never installed does nothing.
    QCoreApplication::removeTranslator(&m_qtMore);
    QCoreApplication::removeTranslator(&m_qt);
    QCoreApplication::removeTranslator(&m_game);
}

namespace {

QString desktopLanguage()
{
    return chooseLanguage(QLocale::system().uiLanguages(), translatedLanguages());
}

} // namespace

EarlyWords::EarlyWords() : EarlyWords(desktopLanguage()) {}

EarlyWords::EarlyWords(const QString& language)
{
    m_translated =
        language != kSourceLanguage && m_game.load(kGamePrefix + language, kTranslations);
}

QString EarlyWords::operator()(const char* context, const char* source) const
{
    const QString translated = m_translated ? m_game.translate(context, source) : QString();
    return translated.isEmpty() ? QString::fromUtf8(source) : translated;
}

std::unique_ptr<LanguageTranslators> installDesktopLanguage()
{
    return std::make_unique<LanguageTranslators>(desktopLanguage());
}
