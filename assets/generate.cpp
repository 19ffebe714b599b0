// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the image files of assets/ from their drawings: run after changing them.
#include "artwork.h"
#include "pictureboxes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

// Draws the stretched pictures, the full dollar picture and the icons, and saves them into the
// folder named by the first argument, or else the current one. `ok` links the steps: after the
// first failure the && skips all later drawing and saving, and the exit code is 1.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = true;
    for (const QSize box : kPictureBoxes) {
        for (const int scale : {1, 2})
            ok = ok && stretchedPicture(box, scale)
                           .save(folder.filePath(stretchedPictureFile(box, scale)));
    }
    ok = ok && dollarPicture(1).save(folder.filePath(QStringLiteral("dollar.png"))) &&
         dollarPicture(2).save(folder.filePath(QStringLiteral("dollar@2x.png")));
    for (const int size : kIconSizes)
        ok = ok && programIcon(size).save(folder.filePath(programIconFile(size)));
    QFile svg(folder.filePath(QStringLiteral("icon.svg")));
    ok = ok && svg.open(QIODevice::WriteOnly) && svg.write(programIconSvg()) > 0;
    if (!ok)
        std::fprintf(stderr, "could not write the images into %s\n", argv[argc > 1 ? 1 : 0]);
    return ok ? 0 : 1;
}
