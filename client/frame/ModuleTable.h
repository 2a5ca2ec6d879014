#pragma once
// The module table: every module the menu opens, by its name (the menu
// caption, also the permission row's module name), with its opening style
// and how its window is made. CL_DaKaiMoKuai is a look-up in this table.
#include "client/kit/Frame.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class TQV;

enum class OpenStyle {
    Modal,  // a new instance, shown modally, freed after
    Mdi,    // single-instance MDI child; an open one is left as it is
    Start,  // the long-lived instance made at start-up, shown modeless
    New,    // a new top-level window each time, owned by the main window
};

struct ModuleEntry {
    QString module;
    OpenStyle style;
    QString windowClass;
    // Opens the module in its style inside/over the main window. Returns the
    // window shown (nullptr for a modal one, which is gone by then).
    std::function<QWidget*(TQV*)> open;
};

const QVector<ModuleEntry>& moduleTable();
// nullptr when no module has that name.
const ModuleEntry* findModule(const QString& module);
