#include "client/repair/FWXYW_QTYWJD.h"

TWXYW_QTYWJD* WXYW_QTYWJD = nullptr;
