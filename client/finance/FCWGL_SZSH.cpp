#include "client/finance/FCWGL_SZSH.h"

TCWGL_SZSH* CWGL_SZSH = nullptr;
