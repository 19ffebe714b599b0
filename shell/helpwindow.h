// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

// The help window: the rules of the game beside the dollar picture (Form4 of
// the design). A fixed layout.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void inkPicture();

    QLabel* Image1; // the dollar picture
    QLabel* Label1; // the rules
    QLabel* Label2; // the authors' line
};
