// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

// The boxes, in pixels, that the two windows showing the dollar picture stretch
// it to; the picture is stored already stretched to each (dollar-WxH.png).
// CMakeLists.txt reads the boxes from this file for the resource list: keep
// each on a line of its own, in this form.
constexpr QSize kGamePictureBox{205, 293}; // 3075 x 4395 twips
constexpr QSize kHelpPictureBox{103, 160}; // 1545 x 2400 twips

constexpr QSize kPictureBoxes[] = {kGamePictureBox, kHelpPictureBox};
