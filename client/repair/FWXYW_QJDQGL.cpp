#include "client/repair/FWXYW_QJDQGL.h"

TWXYW_QJDQGL* WXYW_QJDQGL = nullptr;
