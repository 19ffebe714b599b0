// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

// Where a suite finds what its build made and the sources it reads: at run
// time, never written into the suite at compile time, so that a clone in
// another folder finds the suite already compiled in ccache.

// A file the build made, by its path from the suite's own folder (tests/).
inline QString builtBesideTheSuite(const QString& path)
{
    return QCoreApplication::applicationDirPath() + u'/' + path;
}

// A folder of the sources, by its path from their top: CTest tells the suite
// where they are (TORGOVANT_SOURCE_DIR).
inline QString sourceFolder(const QString& path)
{
    const QString top = qEnvironmentVariable("TORGOVANT_SOURCE_DIR");
    if (top.isEmpty())
        qFatal("TORGOVANT_SOURCE_DIR names no source folder: run the suite through ctest");
    return top + u'/' + path;
}

// Where the suites keep their screenshots (TORGOVANT_SCREENSHOTS, as the
// end-to-end harness does), else screenshots/ in the working folder.
inline QString screenshotFolder()
{
    return qEnvironmentVariable("TORGOVANT_SCREENSHOTS", QStringLiteral("screenshots"));
}
