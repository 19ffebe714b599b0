// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QPushButton;
class QStyle;

// The main menu, shown at start (Form2 of the design). Closing it ends the program.
class MenuWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MenuWindow(QWidget* parent = nullptr);

signals:
    void startGame();
    void showHelp();
    void showRecords();
    void endProgram();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* addButton(const char* name, const QString& caption, int top);

    QPushButton* Command1; // "Начать игру": start a game
    QPushButton* Command2; // "Помощь": help
    QPushButton* Command3; // "Рекордсмен": the record holder
    QPushButton* Command4; // "Выход": quit
    QStyle* m_buttonStyle = nullptr;
};
