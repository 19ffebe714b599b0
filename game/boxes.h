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
};

// QMessageBox and QInputDialog.
//
// Every box takes none of the player's clicks and none of the keys that
// answer it (Return, Enter, Escape, Space on a button) for the double-click
// interval after it shows, and no repeat of a key held down from before it showed:
// what was meant for the box that just went (a double click, a key struck
// twice or held) does not answer the next one. A screen reader's press is
// no such event, and acts at once.
//
// The name box, once answered, stays on screen until another window of the
// program has the focus, the next box opens or the bound passes: hidden
// while it has the focus, it would have the window manager give the focus
// back to its parent window, whose focused field a screen reader would then
// read before the window that follows. A window shown meanwhile is let past
// its modality, so that it may take the focus.
class QtBoxes final : public Boxes
{
public:
    static constexpr int kAnsweredBoxStaysAtMostMs = 1000;

    explicit QtBoxes(int answeredBoxStaysAtMostMs = kAnsweredBoxStaysAtMostMs);
    ~QtBoxes() override;
    QtBoxes(const QtBoxes&) = delete;
    QtBoxes& operator=(const QtBoxes&) = delete;

    bool message(QWidget* parent, BoxIcon icon, const QString& text) override;
    std::optional<QString> askName(QWidget* parent, const QString& prompt,
                                   const QString& title) override;

    // The answered box still on screen, or null.
    QDialog* answeredBox() const;

private:
    void keepUntilFocusMoves(QDialog* box);
    void removeAnsweredBox();

    int m_answeredBoxStaysAtMostMs;
    QPointer<QDialog> m_answered;
    QPointer<QObject> m_letPast; // while the answered box stands: lets windows past it
};
