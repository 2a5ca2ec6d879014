#pragma once

class QCoreApplication;

namespace ui {

// Puts the program into the Chinese locale whatever the machine's: dates,
// calendars and numbers through QLocale's default, and the toolkit's own
// buttons and dialogs through Qt's Chinese translation (qtbase_zh_CN,
// from the system's Qt translations). Call once, before any window is made.
// Returns false, after one warning, when the translation is not installed;
// the program then runs with the toolkit's English texts.
bool useChineseLocale(QCoreApplication& app);

} // namespace ui
