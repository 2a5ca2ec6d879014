#pragma once
// The dial request. The client cannot dial: the telephone box belongs to
// the monitor, which watches the shared settings file QVDESKID.ini (in the
// working folder the two programs share). A request writes the number and
// then the request flag into section BrivonJK, so the monitor, which reads
// the flag first, never sees a flag before its number; then the
// dialling-status window follows the call.
#include "monitor/SharedFile.h"
#include "platform/ui/Dialogs.h"

#include <QString>

// The longest number a dial request carries.
constexpr int kDialNumberMax = SharedFile::kNumberMax;

// Whether number may go to the monitor as a dial request: what a telephone
// takes (SharedFile::numberAllowed: digits, '*', '#', '+', grouped by
// blanks, '-' or parentheses, at most kDialNumberMax dialled); empty passes:
// the monitor dials nothing.
bool dialNumberAllowed(const QString& number);

// A number that is not allowed is refused first (SharedFile::numberRule(),
// caption "您好", warning) and nothing is asked or written.
// Asks whether the handset is off hook ("您是否确定电话已摘机，如没有摘机将不能拨出电话",
// no caption); on Yes writes HaoMa = number, then KaiQi = "Yes", and shows
// the dialling-status window modally. Without the settings file it tells
// missingText (caption "您好", missingIcon) and writes nothing. Returns
// whether the request was written. The number goes as given, also empty;
// the monitor dials its dialled characters.
bool CL_BoHao(const QString& HaoMa, const QString& missingText = QStringLiteral("配置文件不存在"),
              ui::Icon missingIcon = ui::Icon::Warning);
