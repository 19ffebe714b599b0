// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <optional>

class QDialog;
class QWidget;

enum class BoxIcon
{
    Information,
    Warning,
    Error,
};

// The modal boxes of the game. Every box uses its text as prompt and as title.
class Boxes
{
public:
    virtual ~Boxes() = default;

    // A box with an OK button. False when it closed because the program is ending
    // rather than by the player: the caller must then go no further.
    virtual bool message(QWidget* parent, BoxIcon icon, const QString& text) = 0;

    // A line of input with an empty initial text, which takes only the
    // characters the record file keeps. Cancel gives an empty name;
    // nullopt when the box closed because the program is ending.
    virtual std::optional<QString> askName(QWidget* parent, const QString& prompt,
                                           const QString& title) = 0;

    // To be called by whoever opens a window of the program, before activating
    // it: a box still on screen after its answer lets the window take the focus.
    virtual void letWindowTakeFocus(QWidget* window) { (void)window; }
};

// QMessageBox and QInputDialog. The name box, once answered, stays on screen
// until another window of the program has the focus, the next box opens or
// kAnsweredBoxStaysAtMostMs pass: hidden while it has the focus, it would have
// the window manager give the focus back to its parent window, whose focused
// field a screen reader would then read before the window that follows.
class QtBoxes final : public Boxes
{
public:
    static constexpr int kAnsweredBoxStaysAtMostMs = 1000;

    QtBoxes() = default;
    ~QtBoxes() override;
    QtBoxes(const QtBoxes&) = delete;
    QtBoxes& operator=(const QtBoxes&) = delete;

    bool message(QWidget* parent, BoxIcon icon, const QString& text) override;
    std::optional<QString> askName(QWidget* parent, const QString& prompt,
                                   const QString& title) override;
    void letWindowTakeFocus(QWidget* window) override;

    // The answered box still on screen, or null.
    QDialog* answeredBox() const;

private:
    void keepUntilFocusMoves(QDialog* box);
    void removeAnsweredBox();

    QPointer<QDialog> m_answered;
};
