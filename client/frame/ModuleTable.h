#pragma once
// The module table: every module the menu opens, by its name (the menu
// caption, also the permission row's module name), with its opening style
// and how its window is made, and its place in the permission editor with
// the captions of its operations. CL_DaKaiMoKuai is a look-up in this table;
// the permission editor draws its tree from it.
#include "client/kit/Frame.h"

#include <QObject>
#include <QString>
#include <QStringList>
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

    // The permission editor's node of the module: under root ("【系统维护】")
    // and, when given, the sub-group ("公司财务"). A module without a root
    // has no node, so no row can be saved for it and only the super
    // administrator opens it.
    QString root;
    QString group;
    // The captions of its operations, flag position 1, 2, ... in order;
    // none: the row alone grants the module.
    QStringList operations;

    ModuleEntry withOperations(const QStringList& captions) const {
        ModuleEntry e = *this;
        e.operations = captions;
        return e;
    }
};

const QVector<ModuleEntry>& moduleTable();
// nullptr when no module has that name.
const ModuleEntry* findModule(const QString& module);
// The module of the permission editor's node of that name: nullptr for a
// group node, a further leaf or a module without a node.
const ModuleEntry* findGrantableModule(const QString& module);
