#pragma once

#include <QString>

// The programs' version as set by the build, e.g. "1.0.0".
QString programVersion();
