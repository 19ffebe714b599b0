// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>

class ActionLabel;
enum class BoxIcon;
class AmountEdit;
class Boxes;
class QKeyEvent;
class QLabel;
class QTimer;
class RandomSource;
class RecordFile;
struct GameState;

// Whether `money` beats the record whose file holds `recordLines`.
bool beatsRecord(const QStringList& recordLines, double money);

// Form1: one game. Its whole state is the text of its number fields plus the
// GameState it is handed; every handler reads the fields it needs, computes and
// writes them back.
class GameWindow : public QWidget
{
    Q_OBJECT
public:
    GameWindow(GameState& state, RandomSource& random, Boxes& boxes, const RecordFile& records,
               std::function<void()> showRecordWindow, QWidget* parent = nullptr);

    // Event handlers, public so that tests can drive each one on its own.
    void onTimerKupTimer();
    void onTimerProdTimer();
    void onTimerProizTimer();
    void onTimerCreditTimer();
    void onTimer1Timer();
    void onGacMouseDown();
    void onHacMouseDown();
    void onGkreditClick();
    void onProzClick();
    void onText1Change();
    // The record check of a won game. False when a box it showed closed because
    // the window or the program went: the tick must then go no further.
    bool checkRecord();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    ActionLabel* addActionLabel(const char* name, const QString& text, int top);
    QTimer* addTimer(const char* name, int intervalMs);

    // Writes a number field. An unchanged text is left alone; a change of the
    // money or the debt schedules the repayment check.
    void write(QLabel* field, const QString& text);
    void setPressed(ActionLabel* label, bool pressed);
    // The action whose key `key` is, or none.
    ActionLabel* actionForKey(int key) const;
    // Acts on an action's key: true when `event` is one, consumed.
    bool actionKey(QKeyEvent* event);
    // Shows a box of the clock. False when the program is ending.
    bool clockBox(BoxIcon icon, const QString& text);

    GameState& m_state;
    RandomSource& m_random;
    Boxes& m_boxes;
    const RecordFile& m_records;
    std::function<void()> m_showRecordWindow;
    bool m_clockBoxOpen = false;
    QSet<int> m_heldKeys;

    ActionLabel* gkredit;
    ActionLabel* gac;
    ActionLabel* hac;
    ActionLabel* proz;
    QLabel* Label9;
    QLabel* Label8;
    QLabel* Label10;
    AmountEdit* Text1;
    QLabel* Label1;
    QLabel* denga;
    QLabel* Label2;
    QLabel* dolg;
    QLabel* Label5;
    QLabel* ac;
    QLabel* Label6;
    QLabel* prac;
    QLabel* time;
    QLabel* Image1;
    QTimer* Timer1;
    QTimer* TimerProiz;
    QTimer* TimerKup;
    QTimer* TimerProd;
    QTimer* TimerCredit;
};
