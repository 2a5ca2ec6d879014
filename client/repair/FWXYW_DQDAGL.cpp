#include "client/repair/FWXYW_DQDAGL.h"

TWXYW_DQDAGL* WXYW_DQDAGL = nullptr;
