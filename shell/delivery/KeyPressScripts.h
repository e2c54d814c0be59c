#pragma once

// The key-press scripts the application ships and the key numbers that name them.

#include <QString>
#include <QStringList>

namespace KeyPressScripts {

inline const QString kPaste = QStringLiteral("CMDV_v602.scpt");
inline const QString kChatSend = QStringLiteral("CMDE_v602.scpt");
inline const QString kEnter = QStringLiteral("Enter_v602.scpt");
inline const QString kSpace = QStringLiteral("Space_v602.scpt");
inline const QString kTab = QStringLiteral("Tab_v602.scpt");

// Key numbers the delivery uses.
constexpr qint64 kKeyNumberPaste = 5;
constexpr qint64 kKeyNumberChatSend = 6;

// 0 Enter, 1 Space, 2 Tab, 6 the chat send; every other number pastes.
QString scriptNameForKeyNumber(qint64 keyNumber);

// The scripts of this version, in the order they are copied.
QStringList currentScriptNames();
// Scripts of earlier versions, removed when the folder is granted.
QStringList oldScriptNames();

} // namespace KeyPressScripts
