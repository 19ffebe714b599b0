// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class RecordFile;

// The record window, which shows the current record (Form3 of the design). Its
// Load reads the record file once, when the window is built; a missing line
// leaves the label's design text. The holder of the record shipped with the
// game, "Нет лидера", is the design text too, and is shown in the game's
// language; every other line is shown as stored.
class RecordWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RecordWindow(const RecordFile& records, QWidget* parent = nullptr);

private:
    void onForm3Load(const RecordFile& records);

    QLabel* nik;    // the record holder's name (nik, nickname)
    QLabel* Label1; // the record money
};
