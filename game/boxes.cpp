#include "boxes.h"

#include <QDialog>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

// Runs the dialog modally. False when the event loop was ended from outside
// (QCoreApplication::exit while the box is open) instead of by the player.
bool runModal(QDialog& dialog)
{
    bool answered = false;
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
        answered = true;
        loop.quit();
    });
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    return answered;
}

QMessageBox::Icon toQt(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Error:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

bool QtBoxes::message(QWidget* parent, BoxIcon icon, const QString& text)
{
    QMessageBox box(toQt(icon), text, text, QMessageBox::Ok, parent);
    return runModal(box);
}

std::optional<QString> QtBoxes::askName(QWidget* parent, const QString& prompt,
                                        const QString& title)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    if (!runModal(box))
        return std::nullopt;
    return box.result() == QDialog::Accepted ? box.textValue() : QString();
}
