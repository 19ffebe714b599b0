// SPDX-License-Identifier: GPL-3.0-or-later
#include "design.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QWidget>

namespace design {

namespace {

// Liberation Sans has Arial's metrics; wider families such as DejaVu Sans push
// the longest texts out of their boxes.
const QStringList kStandIns{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                            QStringLiteral("Nimbus Sans"), QStringLiteral("FreeSans")};

} // namespace

QFont FontDesign::font() const
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    // Neither shaped nor merged with fallback fonts: the texts are Latin and
    // Cyrillic, which the family holds whole, and the shaper and the search for
    // fallbacks would cost memory and start-up time for nothing they show.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
    return font;
}

void installFontSubstitutes()
{
    // The installed families as they are: hasFamily() would ask fontconfig for
    // an alias of each name, which costs time at start-up, and leave the
    // choice of its stand-in to fontconfig.
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"MS Sans Serif", "Arial", "Arial Black"}) {
        const QString name = QString::fromLatin1(family);
        if (!installed.contains(name, Qt::CaseInsensitive))
            QFont::insertSubstitutions(name, kStandIns);
    }
}

QPalette usualPalette(const QWidget* window, const QColor& background)
{
    // The usual light scheme of the window's style, every colour pinned, so
    // that none comes from the desktop's palette; the design's "default" text
    // is that scheme's black.
    QPalette palette = window->style()->standardPalette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            palette.setColor(g, r, palette.color(g, r));
        }
    }
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    palette.setColor(QPalette::Window, background);
    return palette;
}

void paintBackground(QWidget* window, const QColor& background)
{
    window->setPalette(usualPalette(window, background));
    window->setAutoFillBackground(true);
}

void keepLeftToRight(QLineEdit* edit)
{
    // QLineEdit::setLayoutDirection leaves its text's own direction as it
    // was; the direction key, as a keyboard sends it, sets that.
    QKeyEvent direction(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &direction);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setUpLabel(QLabel* label, const char* name, QRect box, const FontDesign& font,
                Qt::Alignment alignment, LabelBackground background)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setGeometry(box);
    label->setFont(font.font());
    label->setAlignment(alignment | Qt::AlignTop);
    label->setWordWrap(true);
    label->setAutoFillBackground(background == LabelBackground::Opaque);
}

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, QRect box,
                 const FontDesign& font, Qt::Alignment alignment, LabelBackground background)
{
    auto* label = new QLabel(text, parent);
    setUpLabel(label, name, box, font, alignment, background);
    return label;
}

} // namespace design
