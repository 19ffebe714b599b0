// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ActionLabel;
enum class BoxIcon;
class AmountEdit;
class Announcer;
class Boxes;
class QLabel;
class QTimer;
class RandomSource;
class RecordFile;
struct GameState;

// The game window, where one game is played (Form1 of the design). Its whole
// state is the text of its number fields plus the GameState it is handed; every
// handler reads the fields it needs, computes and writes them back. The members
// keep the design's transliterated Russian names, which the tests and screen
// readers find the controls by; each one's meaning is beside it.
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

    // What remains of a clock tick once a box it showed has closed: a box that
    // closed because the window or the program went leaves nothing to run.
    enum class Tick
    {
        GoesOn,
        Abandoned,
    };
    // The record check of a won game.
    Tick checkRecord();

    // Speaks the whole state: money, debt, shares, sold, both prices, seconds left.
    void announceState();

private:
    ActionLabel* addActionLabel(const char* name, const QString& text, int top);
    QTimer* addTimer(const char* name, int intervalMs);

    // Writes a number field. An unchanged text is left alone; a change of the
    // money or the debt schedules the repayment check.
    void write(QLabel* field, const QString& text);
    void setPressed(ActionLabel* label, bool pressed);
    // The player's figures as they stand, for what an action changed.
    struct Figures
    {
        QString money;
        QString debt;
        QString shares;
        QString sold;
    };
    Figures figures() const;
    // Speaks what an action did: `what` and its figures, with any other that
    // changed since `before`. While a repayment is due, after it, so that the
    // phrase gives the figures the player is left with.
    void announceAction(const QString& what, const Figures& before);
    void announcePending();
    // Shows a box of the clock.
    Tick clockBox(BoxIcon icon, const QString& text);
    // Marks a box of the clock open while it lives.
    class ClockBoxOpen;

    GameState& m_state;
    RandomSource& m_random;
    Boxes& m_boxes;
    const RecordFile& m_records;
    std::function<void()> m_showRecordWindow;
    bool m_clockBoxOpen = false; // set only by a ClockBoxOpen
    struct PendingAnnouncement
    {
        QString what;
        Figures before;
        bool repaid = false;
    };
    std::optional<PendingAnnouncement> m_pending;

    ActionLabel* gkredit; // "Взять кредит": take a credit
    ActionLabel* gac;     // "Купить пакет акций": buy a share package
    ActionLabel* hac;     // "Продать пакет акций": sell a share package
    ActionLabel* proz; // "Вложить деньги в производство": invest in production
    QLabel* Label9;       // the amount of one credit, beside gkredit
    QLabel* Label8;       // the buy price of a package, beside gac
    QLabel* Label10;      // the sell price of a package, beside hac
    AmountEdit* Text1;    // the amount to invest, beside proz
    QLabel* Label1;       // caption "Деньги" (money)
    QLabel* denga;        // money
    QLabel* Label2;       // caption "Долг" (debt)
    QLabel* dolg;         // debt
    QLabel* Label5;       // caption "Акции" (shares)
    QLabel* ac;           // share packages held
    QLabel* Label6;       // caption "Продано" (sold)
    QLabel* prac;         // share packages sold
    QLabel* time;         // seconds left
    QLabel* Image1;       // the dollar picture
    Announcer* announcer; // speaks the actions' results to screen readers; not seen
    QTimer* Timer1;       // the game clock: the countdown and the game's end
    QTimer* TimerProiz;   // a new production factor (koef)
    QTimer* TimerKup;     // a new buy price (kupit', to buy)
    QTimer* TimerProd;    // a new sell price (prodat', to sell)
    QTimer* TimerCredit;  // the debt repaid once the money exceeds it
};
