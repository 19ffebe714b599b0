#include "fonts.h"

#include <QFont>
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
    for (const char* family : {"MS Sans Serif", "Arial", "Arial Black"}) {
        const QString name = QString::fromLatin1(family);
        if (!QFontDatabase::hasFamily(name))
            QFont::insertSubstitutions(name, kStandIns);
    }
}
