#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// Liberation Sans has Arial's metrics; wider families such as DejaVu Sans push the
// longest texts out of their boxes.
const QStringList kStandIns{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                            QStringLiteral("Nimbus Sans"), QStringLiteral("FreeSans")};

} // namespace

void installFontSubstitutes()
{
    // The installed families as they are: hasFamily() would ask fontconfig for
    // an alias of each name, which costs milliseconds at start-up, and leave the
    // choice of its stand-in to fontconfig.
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"MS Sans Serif", "Arial", "Arial Black"}) {
        const QString name = QString::fromLatin1(family);
        if (!installed.contains(name, Qt::CaseInsensitive))
            QFont::insertSubstitutions(name, kStandIns);
    }
}

QFont designFont(const char* family, int pixels, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    // Neither shaped nor merged with fallback fonts: the texts are Latin and
    // Cyrillic, which the family holds whole, and the shaper and the search for
    // fallbacks would cost more memory and start-up time than all the rest.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
    return font;
}
