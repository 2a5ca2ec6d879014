#include "client/finance/FCWGL_KHDZJS.h"

TCWGL_KHDZJS* CWGL_KHDZJS = nullptr;
