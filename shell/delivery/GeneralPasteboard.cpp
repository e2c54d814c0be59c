/*
 * Wraps the text in fresh mime data and hands it to the clipboard, which takes ownership.
 */
#include "shell/delivery/GeneralPasteboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace GeneralPasteboard {

void setString(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    QApplication::clipboard()->setMimeData(data);
}

} // namespace GeneralPasteboard
