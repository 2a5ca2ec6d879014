#include "client/repair/FWXYW_YWGZXX.h"

TWXYW_YWGZXX* WXYW_YWGZXX = nullptr;
