// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

// Form4: the rules of the game beside the dollar picture. A fixed layout.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void inkPicture();

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
};
