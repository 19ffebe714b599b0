// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows and their controls where the design draws them, in twips (1440
// to the inch, 15 to a pixel at 96 dots per inch). Typed in from the design,
// never read from the product's own layout, so that every suite comparing the
// windows with it checks the product from outside. The unit suites and the
// end-to-end harness read their boxes from here alone.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstring>

namespace oracle {

constexpr int kTwipsPerPixel = 15;

constexpr int pixels(int twips)
{
    return twips / kTwipsPerPixel;
}

struct WindowTwips
{
    const char* window; // object name
    QSize client;
    QPoint place; // where the design puts it on the screen; (-1, -1): the window manager's choice
};

struct ControlTwips
{
    const char* window;
    const char* control;
    QRect box; // in the window's client area
};

constexpr QPoint kPlacedByTheManager{-1, -1};

// clang-format off
constexpr WindowTwips kWindows[] = {
    {"Form1", {9855, 4575}, kPlacedByTheManager}, // the game
    {"Form2", {4830, 3975}, kPlacedByTheManager}, // the menu
    {"Form3", {9870, 750},  {2430, 1080}},        // the record holder
    {"Form4", {9630, 2340}, kPlacedByTheManager}, // the help
};

constexpr ControlTwips kControls[] = {
    {"Form1", "gkredit", {480, 480, 5055, 495}},
    {"Form1", "gac",     {480, 1200, 5055, 495}},
    {"Form1", "hac",     {480, 1920, 5055, 495}},
    {"Form1", "proz",    {480, 2640, 5055, 495}},
    {"Form1", "Label9",  {5760, 600, 975, 255}},
    {"Form1", "Label8",  {5760, 1320, 975, 255}},
    {"Form1", "Label10", {5760, 2040, 975, 255}},
    {"Form1", "Text1",   {5760, 2760, 1095, 285}},
    {"Form1", "Label1",  {480, 3360, 735, 255}},
    {"Form1", "denga",   {1320, 3360, 1215, 255}},
    {"Form1", "Label2",  {3360, 3360, 735, 255}},
    {"Form1", "dolg",    {4200, 3360, 1215, 255}},
    {"Form1", "Label5",  {480, 3840, 735, 255}},
    {"Form1", "ac",      {1320, 3840, 1215, 255}},
    {"Form1", "Label6",  {3360, 3840, 735, 255}},
    {"Form1", "prac",    {4200, 3840, 1215, 255}},
    {"Form1", "time",    {5760, 3840, 1215, 255}},
    {"Form1", "Image1",  {7200, 480, 3075, 4395}},
    {"Form2", "Command1", {120, 120, 4575, 855}},
    {"Form2", "Command2", {120, 1080, 4575, 855}},
    {"Form2", "Command3", {120, 2040, 4575, 855}},
    {"Form2", "Command4", {120, 3000, 4575, 855}},
    {"Form3", "nik",     {120, 120, 5535, 495}},
    {"Form3", "Label1",  {5880, 120, 3855, 495}},
    {"Form4", "Image1",  {120, 0, 1545, 2400}},
    {"Form4", "Label1",  {1680, 0, 7935, 1695}},
    {"Form4", "Label2",  {1680, 1920, 7935, 255}},
};
// clang-format on

constexpr QSize pixels(QSize twips)
{
    return {pixels(twips.width()), pixels(twips.height())};
}

constexpr QRect pixels(QRect twips)
{
    return {pixels(twips.x()), pixels(twips.y()), pixels(twips.width()), pixels(twips.height())};
}

inline const WindowTwips* findWindow(const char* window)
{
    for (const WindowTwips& w : kWindows)
        if (std::strcmp(w.window, window) == 0)
            return &w;
    return nullptr;
}

// The client size of `window` in pixels; an empty size for a window the design lacks.
inline QSize windowSize(const char* window)
{
    const WindowTwips* w = findWindow(window);
    return w ? pixels(w->client) : QSize();
}

// Where the design places `window` on the screen, in pixels.
inline QPoint windowPlace(const char* window)
{
    const WindowTwips* w = findWindow(window);
    return w && w->place != kPlacedByTheManager ? QPoint(pixels(w->place.x()), pixels(w->place.y()))
                                                : kPlacedByTheManager;
}

// The box of `control` in `window`, in pixels; an empty box for a control the design lacks.
inline QRect controlBox(const char* window, const char* control)
{
    for (const ControlTwips& c : kControls)
        if (std::strcmp(c.window, window) == 0 && std::strcmp(c.control, control) == 0)
            return pixels(c.box);
    return {};
}

// The boxes of every control of `window`, in pixels, in the order above.
inline QList<QRect> controlBoxes(const char* window)
{
    QList<QRect> boxes;
    for (const ControlTwips& c : kControls)
        if (std::strcmp(c.window, window) == 0)
            boxes.append(pixels(c.box));
    return boxes;
}

} // namespace oracle
