// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamewindow.h"

#include "actionlabel.h"
#include "amountedit.h"
#include "assets/artwork.h"
#include "assets/pictureboxes.h"
#include "boxes.h"
#include "gamekeys.h"
#include "records/recordfile.h"
#include "rules/gamestate.h"
#include "rules/numberfield.h"
#include "rules/randomsource.h"
#include "rules/recordrule.h"
#include "ui/announcer.h"
#include "ui/design.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <cmath>
#include <utility>

namespace {

using design::FontDesign;
using design::LabelBackground;
using design::twipsRect;

constexpr QSize kClientSize = design::twipsSize(9855, 4575);
constexpr QColor kRestColour{0x00, 0x00, 0x40};
constexpr QColor kPressColour{0x80, 0x00, 0x80};

constexpr int kClockMs = 1000;
constexpr int kMarketMs = 300;
constexpr int kRepaymentMs = 1;

constexpr double kBuyPriceScale = 5;
constexpr double kSellPriceScale = 3;
constexpr double kPriceUnit = 100000;
constexpr double kFactorScale = 5;

constexpr double kCreditStep = 20000;
constexpr double kDebtCap = 60000;
constexpr double kPackageStep = 1;

constexpr double kWinningSales = 10;
constexpr double kBankruptDebt = 60000;

constexpr FontDesign kActionFont{"MS Sans Serif", 18, true}; // 13.5 pt
constexpr FontDesign kFigureFont{"MS Sans Serif", 11, true}; // 8.25 pt
constexpr FontDesign kCaptionFont{"Arial", 11, true};        // 8.25 pt
constexpr FontDesign kFieldFont{"Arial Black", 11, false};   // 8.25 pt

constexpr const char* kWon = QT_TRANSLATE_NOOP("GameWindow", "Вы выиграли!");
constexpr const char* kLost = QT_TRANSLATE_NOOP("GameWindow", "Вы проиграли!");

double number(const QLabel* field)
{
    return leadingNumber(field->text());
}

} // namespace

GameWindow::GameWindow(GameState& state, RandomSource& random, Boxes& boxes,
                       const RecordFile& records, std::function<void()> showRecordWindow,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_state(state), m_random(random), m_boxes(boxes), m_records(records),
      m_showRecordWindow(std::move(showRecordWindow))
{
    design::setWindowRole(this, QAccessible::Window);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Torgovant"));
    // The menu has the same title: a screen reader tells them apart.
    //: The game window to a screen reader: %1 is its title, Torgovant.
    setAccessibleName(tr("%1, игра").arg(windowTitle()));
    setWindowIcon(programWindowIcon());
    setFixedSize(kClientSize);
    design::paintBackground(this, design::kYellow);

    // The picture goes first so that it lies beneath everything else.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(design::twipsPlaced(7200, 480, kGamePictureBox));
    // Stretched to its box without keeping the picture's proportions.
    Image1->setPixmap(loadPicture(Image1->size()));
    Image1->setAccessibleName(tr("Знак доллара"));

    gkredit = addActionLabel("gkredit", tr("Взять кредит"), 480);
    gac = addActionLabel("gac", tr("Купить пакет акций"), 1200);
    hac = addActionLabel("hac", tr("Продать пакет акций"), 1920);
    proz = addActionLabel("proz", tr("Вложить деньги в производство"), 2640);

    // The labels that are not actions, as designed. A number field's description
    // tells a screen reader what it holds; its name stays its text, the value.
    struct Design
    {
        QLabel* GameWindow::*label;
        const char* name;
        const char* text;
        QRect twips;
        FontDesign font;
        Qt::Alignment alignment;
        const char* description; // empty for a caption
        bool red;
    };
    // clang-format off
    const Design labels[] = {
        {&GameWindow::Label9,  "Label9",  "20000",               {5760, 600, 975, 255},   kFigureFont,  Qt::AlignHCenter, QT_TR_NOOP("Сумма одного кредита"),      false},
        {&GameWindow::Label8,  "Label8",  "1000000",             {5760, 1320, 975, 255},  kFigureFont,  Qt::AlignHCenter, QT_TR_NOOP("Цена покупки пакета акций"), false},
        {&GameWindow::Label10, "Label10", "0",                   {5760, 2040, 975, 255},  kFigureFont,  Qt::AlignHCenter, QT_TR_NOOP("Цена продажи пакета акций"), false},
        {&GameWindow::Label1,  "Label1",  QT_TR_NOOP("Деньги"),  {480, 3360, 735, 255},   kCaptionFont, Qt::AlignLeft,    "",                                      false},
        {&GameWindow::denga,   "denga",   "0",                   {1320, 3360, 1215, 255}, kFieldFont,   Qt::AlignRight,   QT_TR_NOOP("Деньги"),                    true},
        {&GameWindow::Label2,  "Label2",  QT_TR_NOOP("Долг"),    {3360, 3360, 735, 255},  kCaptionFont, Qt::AlignLeft,    "",                                      false},
        {&GameWindow::dolg,    "dolg",    "0",                   {4200, 3360, 1215, 255}, kFieldFont,   Qt::AlignRight,   QT_TR_NOOP("Долг"),                      true},
        {&GameWindow::Label5,  "Label5",  QT_TR_NOOP("Акции"),   {480, 3840, 735, 255},   kCaptionFont, Qt::AlignLeft,    "",                                      false},
        {&GameWindow::ac,      "ac",      "0",                   {1320, 3840, 1215, 255}, kFieldFont,   Qt::AlignRight,   QT_TR_NOOP("Пакетов акций на руках"),    true},
        {&GameWindow::Label6,  "Label6",  QT_TR_NOOP("Продано"), {3360, 3840, 735, 255},  kCaptionFont, Qt::AlignLeft,    "",                                      false},
        {&GameWindow::prac,    "prac",    "0",                   {4200, 3840, 1215, 255}, kFieldFont,   Qt::AlignRight,   QT_TR_NOOP("Продано пакетов акций"),     true},
        {&GameWindow::time,    "time",    "165",                 {5760, 3840, 1215, 255}, kFieldFont,   Qt::AlignRight,   QT_TR_NOOP("Осталось секунд"),           true},
    };
    // clang-format on
    for (const Design& row : labels) {
        const QRect& t = row.twips;
        QLabel* label = design::addLabel(this, row.name, tr(row.text),
                                         twipsRect(t.x(), t.y(), t.width(), t.height()), row.font,
                                         row.alignment, LabelBackground::Opaque);
        label->setAccessibleDescription(tr(row.description));
        if (row.red)
            design::setTextColour(label, design::kRed);
        this->*row.label = label;
    }

    Text1 = new AmountEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(5760, 2760, 1095, 285));
    Text1->setFont(kFigureFont.font());
    Text1->setAccessibleName(tr("Сумма для вложения в производство"));
    Text1->setAccessibleDescription(
        tr("Клавиша %1 называет состояние игры")
            .arg(QKeySequence(GameKeys::kStateKey).toString(QKeySequence::NativeText)));

    announcer = new Announcer(this);

    // A screen reader reads each figure with its caption or its action.
    const std::pair<QLabel*, QWidget*> captions[] = {
        {Label1, denga},   {Label2, dolg}, {Label5, ac},   {Label6, prac},
        {gkredit, Label9}, {gac, Label8},  {hac, Label10}, {proz, Text1}};
    for (const auto& [caption, figure] : captions)
        caption->setBuddy(figure);

    auto* keys = new GameKeys(this, Text1, {gkredit, gac, hac, proz});
    connect(keys, &GameKeys::stateAsked, this, &GameWindow::announceState);

    connect(gac, &ActionLabel::mouseDown, this, &GameWindow::onGacMouseDown);
    connect(hac, &ActionLabel::mouseDown, this, &GameWindow::onHacMouseDown);
    for (ActionLabel* label : {gkredit, proz})
        connect(label, &ActionLabel::mouseDown, this, [this, label] { setPressed(label, true); });
    for (ActionLabel* label : {gkredit, gac, hac, proz})
        connect(label, &ActionLabel::mouseUp, this, [this, label] { setPressed(label, false); });
    connect(gkredit, &ActionLabel::clicked, this, &GameWindow::onGkreditClick);
    connect(proz, &ActionLabel::clicked, this, &GameWindow::onProzClick);
    connect(Text1, &QLineEdit::textChanged, this, &GameWindow::onText1Change);

    Timer1 = addTimer("Timer1", kClockMs);
    TimerProiz = addTimer("TimerProiz", kMarketMs);
    TimerKup = addTimer("TimerKup", kMarketMs);
    TimerProd = addTimer("TimerProd", kMarketMs);
    // The repayment only has work after the money or the debt changed, so it runs
    // once after each such change instead of polling every millisecond.
    TimerCredit = addTimer("TimerCredit", kRepaymentMs);
    TimerCredit->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &GameWindow::onTimer1Timer);
    connect(TimerProiz, &QTimer::timeout, this, &GameWindow::onTimerProizTimer);
    connect(TimerKup, &QTimer::timeout, this, &GameWindow::onTimerKupTimer);
    connect(TimerProd, &QTimer::timeout, this, &GameWindow::onTimerProdTimer);
    connect(TimerCredit, &QTimer::timeout, this, &GameWindow::onTimerCreditTimer);
    for (QTimer* timer : {Timer1, TimerProiz, TimerKup, TimerProd, TimerCredit})
        timer->start();

    Text1->setFocus();
}

ActionLabel* GameWindow::addActionLabel(const char* name, const QString& text, int top)
{
    auto* label = new ActionLabel(text, this);
    design::setUpLabel(label, name, twipsRect(480, top, 5055, 495), kActionFont, Qt::AlignLeft,
                       LabelBackground::Opaque);
    design::setTextColour(label, kRestColour);
    return label;
}

QTimer* GameWindow::addTimer(const char* name, int intervalMs)
{
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(intervalMs);
    return timer;
}

void GameWindow::write(QLabel* field, const QString& text)
{
    if (field->text() == text)
        return;
    field->setText(text);
    if (field == denga || field == dolg)
        TimerCredit->start();
}

void GameWindow::setPressed(ActionLabel* label, bool pressed)
{
    design::setTextColour(label, pressed ? kPressColour : kRestColour);
}

void GameWindow::onTimerKupTimer()
{
    write(Label8, signedText(std::floor(m_random.next() * kBuyPriceScale * kPriceUnit)));
}

void GameWindow::onTimerProdTimer()
{
    write(Label10, signedText(std::floor(m_random.next() * kSellPriceScale * kPriceUnit)));
}

void GameWindow::onTimerProizTimer()
{
    m_state.koef = qint16(std::floor(m_random.next() * kFactorScale));
}

void GameWindow::onTimerCreditTimer()
{
    const double d = number(dolg);
    const double m = number(denga);
    if (d < m) {
        write(denga, signedText(m - d));
        write(dolg, QStringLiteral("0"));
        if (m_pending && d > 0)
            m_pending->repaid = true;
    }
    // A repayment leaves nothing for the next check to repay: the figures stand.
    if (m_pending)
        announcePending();
}

GameWindow::Figures GameWindow::figures() const
{
    return {denga->text().trimmed(), dolg->text().trimmed(), ac->text().trimmed(),
            prac->text().trimmed()};
}

void GameWindow::announceAction(const QString& what, const Figures& before)
{
    if (m_pending)
        announcePending();
    m_pending = PendingAnnouncement{what, before};
    if (!TimerCredit->isActive())
        announcePending();
}

void GameWindow::announcePending()
{
    const PendingAnnouncement pending = *std::exchange(m_pending, std::nullopt);
    const Figures after = figures();
    // The money always, as every action moves it; the other figures when they moved.
    QStringList parts{tr("Деньги %1").arg(after.money)};
    if (after.debt != pending.before.debt)
        parts << tr("долг %1").arg(after.debt);
    if (after.shares != pending.before.shares)
        parts << tr("акций %1").arg(after.shares);
    if (after.sold != pending.before.sold)
        parts << tr("продано %1").arg(after.sold);
    QString phrase = pending.what + QStringLiteral(". ");
    if (pending.repaid)
        phrase += tr("Долг погашен.") + QLatin1Char(' ');
    announcer->announce(phrase + parts.join(QStringLiteral(", ")));
}

void GameWindow::announceState()
{
    const Figures now = figures();
    announcer->announce(tr("Деньги %1, долг %2, акций %3, продано %4, цена покупки %5, цена "
                           "продажи %6, осталось секунд %7")
                            .arg(now.money, now.debt, now.shares, now.sold,
                                 Label8->text().trimmed(), Label10->text().trimmed(),
                                 time->text().trimmed()));
}

void GameWindow::onGacMouseDown()
{
    setPressed(gac, true);
    // The price is read twice in the same way, once for the test against the
    // money and once for the test that it is not 0: both readings agree.
    const double p = number(Label8);
    const double m = number(denga);
    const double q = number(Label8);
    if (p <= m && q != 0) {
        const Figures before = figures();
        const QString price = Label8->text().trimmed();
        write(denga, signedText(number(denga) - number(Label8)));
        write(ac, signedText(number(ac) + kPackageStep));
        announceAction(tr("Куплен пакет за %1").arg(price), before);
    }
}

void GameWindow::onHacMouseDown()
{
    setPressed(hac, true);
    const double s = number(Label10);
    const double h = number(ac);
    if (s > 0 && h > 0) {
        const Figures before = figures();
        const QString price = Label10->text().trimmed();
        write(ac, signedText(number(ac) - kPackageStep));
        write(prac, signedText(number(prac) + kPackageStep));
        write(denga, signedText(number(denga) + number(Label10)));
        announceAction(tr("Продан пакет за %1").arg(price), before);
    }
}

void GameWindow::onGkreditClick()
{
    if (!(number(dolg) < kDebtCap))
        return;
    if (number(ac) == 0) {
        const Figures before = figures();
        write(dolg, signedText(number(dolg) + kCreditStep));
        write(denga, signedText(number(denga) + kCreditStep));
        announceAction(tr("Взят кредит %1").arg(signedText(kCreditStep).trimmed()), before);
    } else {
        m_boxes.message(this, BoxIcon::Error, tr("Продайте акции"));
    }
}

void GameWindow::onProzClick()
{
    const double m = number(denga);
    if (!(leadingNumber(Text1->text()) > 0 && m >= leadingNumber(Text1->text())))
        return;
    write(denga, signedText(number(denga) - leadingNumber(Text1->text())));
    // Rounded half to even (the default rounding mode) and kept whole in a double:
    // no cast to a narrower integer that could overflow.
    m_state.pribyl = std::nearbyint(leadingNumber(Text1->text()) * double(m_state.koef));
    if (m_state.pribyl == 0) {
        m_boxes.message(this, BoxIcon::Error, tr("Вы прогорели на производстве!"));
        return;
    }
    write(denga, signedText(number(denga) + m_state.pribyl));
    // The gain is above 0 here, so its text starts with the blank of its sign.
    m_boxes.message(this, BoxIcon::Warning,
                    //: %1 is the gain as the money field writes it, with a leading blank
                    //: in the place of its sign: "%1" after a word needs no blank of its own.
                    tr("Вы получили %1 за производство!").arg(signedText(m_state.pribyl)));
}

void GameWindow::onText1Change()
{
    const double m = number(denga);
    const double a = leadingNumber(Text1->text());
    if (m < a)
        Text1->setProgramText(denga->text());
}

// Holds the flag up from the box's opening to its closing, whichever way the
// code leaves, and tells whether the window outlived the box: a box can close
// because the window went, and then neither the flag nor anything else of the
// window may be touched.
class GameWindow::ClockBoxOpen
{
public:
    explicit ClockBoxOpen(GameWindow* window) : m_window(window)
    {
        m_window->m_clockBoxOpen = true;
    }
    ~ClockBoxOpen()
    {
        if (m_window)
            m_window->m_clockBoxOpen = false;
    }
    ClockBoxOpen(const ClockBoxOpen&) = delete;
    ClockBoxOpen& operator=(const ClockBoxOpen&) = delete;

    bool windowGone() const { return !m_window; }

private:
    QPointer<GameWindow> m_window;
};

GameWindow::Tick GameWindow::clockBox(BoxIcon icon, const QString& text)
{
    const ClockBoxOpen open(this);
    const bool answered = m_boxes.message(this, icon, text);
    return answered && !open.windowGone() ? Tick::GoesOn : Tick::Abandoned;
}

void GameWindow::onTimer1Timer()
{
    // A tick that falls due while a box of the clock is open would open another
    // box on top of it: it is left out, and the open box's tick goes on after it.
    if (m_clockBoxOpen)
        return;

    // Every tick runs the four blocks in order, each on the fields as they stand
    // after the ones before it; a block that stops the clock does not end the
    // tick. A's test is the only one that asks whether the clock runs: A stops
    // it before its box, so that no later tick can fire A again. B and C show
    // their box first and stop the clock once the player has closed it; their
    // tests would hold again at the next tick, which the flag above leaves out
    // while their box is open.

    // A: the tenth sale wins.
    if (number(prac) == kWinningSales && Timer1->isActive()) {
        Timer1->stop();
        if (clockBox(BoxIcon::Information, tr(kWon)) == Tick::Abandoned ||
            checkRecord() == Tick::Abandoned)
            return;
    }
    // B: bankruptcy (no shares, no money and the whole debt) loses.
    if (number(ac) == 0 && number(denga) <= 0 && number(dolg) == kBankruptDebt) {
        if (clockBox(BoxIcon::Error, tr(kLost)) == Tick::Abandoned)
            return;
        Timer1->stop();
    }
    // C: the time is out: fewer than ten sold loses, ten or more wins (with the
    // error box, unlike block A).
    if (number(time) <= 0) {
        write(time, QStringLiteral("0"));
        if (number(prac) < kWinningSales) {
            if (clockBox(BoxIcon::Error, tr(kLost)) == Tick::Abandoned)
                return;
            Timer1->stop();
        } else {
            if (clockBox(BoxIcon::Error, tr(kWon)) == Tick::Abandoned)
                return;
            Timer1->stop();
            if (checkRecord() == Tick::Abandoned)
                return;
        }
    }
    // D: the countdown, one second a tick.
    if (number(time) > 0)
        write(time, signedText(number(time) - 1));
}

GameWindow::Tick GameWindow::checkRecord()
{
    // A record that is there but cannot be read may be higher than any win:
    // no name is asked, and the player is told why nothing is stored.
    const RecordFile::Reading record = m_records.readRecord();
    if (!record.failure.isEmpty())
        return clockBox(BoxIcon::Error, tr("Рекорд не сохранён: %1").arg(record.failure));
    if (!beatsRecord(record.lines, number(denga)))
        return Tick::GoesOn;

    std::optional<QString> name;
    {
        const ClockBoxOpen open(this);
        name =
            m_boxes.askName(this, tr("Вы набрали рекордное колличество денег!"), tr("Введите имя"));
        if (open.windowGone() || !name)
            return Tick::Abandoned;
    }

    // Another copy of the game may have stored a higher record while the box was
    // open, or be storing one right now: the store re-reads under its lock.
    const double money = number(denga);
    const RecordFile::StoreResult stored =
        m_records.storeIfBetter(*name, denga->text(), [money](const QStringList& lines) {
            return beatsRecord(lines, money);
        });
    switch (stored.outcome) {
    case RecordFile::Outcome::Stored:
        // The record the player saw beside the program is not where the win
        // went: the player is told where it is, and why.
        if (!stored.elsewhere.isEmpty() &&
            clockBox(BoxIcon::Information, tr("Рекорд сохранён в %1, а не в папке игры: %2")
                                               .arg(stored.storedAt, stored.elsewhere)) ==
                Tick::Abandoned)
            return Tick::Abandoned;
        break;
    case RecordFile::Outcome::NotBetter:
        return clockBox(BoxIcon::Information,
                        tr("Рекорд не сохранён: пока вы вводили имя, был записан рекорд выше"));
    case RecordFile::Outcome::Busy:
        return clockBox(BoxIcon::Error,
                        tr("Рекорд не сохранён: файл рекорда занят другой копией игры"));
    case RecordFile::Outcome::Failed:
        return clockBox(BoxIcon::Error, tr("Рекорд не сохранён: %1").arg(stored.reason));
    }
    if (m_showRecordWindow)
        m_showRecordWindow();
    return Tick::GoesOn;
}
