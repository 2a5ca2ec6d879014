#include "client/repair/FWXYW_QJDQXX.h"

TWXYW_QJDQXX* WXYW_QJDQXX = nullptr;
