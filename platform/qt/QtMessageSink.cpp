// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtMessageSink.h"

#include <QMessageBox>

namespace platform {

namespace {
QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon toQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void QtMessageSink::show(std::string_view text, std::string_view caption, MessageIcon icon) {
    QMessageBox box(toQtIcon(icon), toQString(caption), toQString(text), QMessageBox::Ok);
    box.exec();
}

} // namespace platform
