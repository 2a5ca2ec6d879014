#include "client/repair/FWXYW_WXYWGL.h"

TWXYW_WXYWGL* WXYW_WXYWGL = nullptr;
